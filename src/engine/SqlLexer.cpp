#include "engine/SqlLexer.h"

namespace engine {

namespace {

bool identStart(QChar c)
{
    return c.isLetter();
}

bool identPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> out;
    out.reserve(size_t(sql.size() / 4 + 4));
    const QChar *s = sql.constData();
    const int n = int(sql.size());
    int i = 0;
    bool space = false;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            space = true;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            space = true;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : int(e) + 2; // an unclosed comment runs to the end, as in Oracle
            space = true;
            continue;
        }
        Token t;
        t.pos = i;
        t.spaceBefore = space;
        space = false;

        // q'[...]', nq'[...]', N'...'
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q') || c == QLatin1Char('n') || c == QLatin1Char('N'))
            && i + 1 < n) {
            int j = i;
            if ((c == QLatin1Char('n') || c == QLatin1Char('N')) && (s[j + 1] == QLatin1Char('q') || s[j + 1] == QLatin1Char('Q')))
                ++j;
            const bool isQ = s[j] == QLatin1Char('q') || s[j] == QLatin1Char('Q');
            if (isQ && j + 2 < n && s[j + 1] == QLatin1Char('\'')) {
                const QChar open = s[j + 2];
                QChar close = open;
                if (open == QLatin1Char('['))
                    close = QLatin1Char(']');
                else if (open == QLatin1Char('('))
                    close = QLatin1Char(')');
                else if (open == QLatin1Char('{'))
                    close = QLatin1Char('}');
                else if (open == QLatin1Char('<'))
                    close = QLatin1Char('>');
                int k = j + 3;
                while (k + 1 < n && !(s[k] == close && s[k + 1] == QLatin1Char('\'')))
                    ++k;
                if (k + 1 >= n)
                    throw EngineError(1756, QStringLiteral("quoted string not properly terminated"));
                t.type = Token::String;
                t.text = sql.mid(j + 3, k - j - 3);
                i = k + 2;
                t.end = i;
                out.push_back(std::move(t));
                continue;
            }
            if ((c == QLatin1Char('n') || c == QLatin1Char('N')) && s[i + 1] == QLatin1Char('\'')) {
                ++i; // N'...' is an ordinary literal here
                t.pos = i;
            }
        }
        const QChar d = s[i];
        if (d == QLatin1Char('\'')) {
            QString text;
            int k = i + 1;
            bool closed = false;
            while (k < n) {
                if (s[k] == QLatin1Char('\'')) {
                    if (k + 1 < n && s[k + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        k += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                text += s[k++];
            }
            if (!closed)
                throw EngineError(1756, QStringLiteral("quoted string not properly terminated"));
            t.type = Token::String;
            t.text = text;
            i = k + 1;
        } else if (d == QLatin1Char('"')) {
            const qsizetype e = sql.indexOf(QLatin1Char('"'), i + 1);
            if (e < 0)
                throw EngineError(1740, QStringLiteral("missing double quote in identifier"));
            if (e == i + 1)
                throw EngineError(1741, QStringLiteral("illegal zero-length identifier"));
            t.type = Token::QuotedIdent;
            t.text = sql.mid(i + 1, e - i - 1);
            i = int(e) + 1;
        } else if (identStart(d)) {
            int k = i + 1;
            bool ascii = d.unicode() < 128;
            while (k < n && identPart(s[k])) {
                ascii = ascii && s[k].unicode() < 128;
                ++k;
            }
            t.type = Token::Ident;
            if (ascii) {
                // The common case, upper-cased in one pass without a second string.
                t.text = QString(k - i, Qt::Uninitialized);
                QChar *out = t.text.data();
                for (int m = i; m < k; ++m) {
                    const char16_t c = s[m].unicode();
                    out[m - i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
                }
            } else {
                t.text = sql.mid(i, k - i).toUpper();
            }
            i = k;
        } else if (d.isDigit() || (d == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            int k = i;
            while (k < n && s[k].isDigit())
                ++k;
            // "1..5" is not a number followed by ".": leave the range to the caller.
            if (k < n && s[k] == QLatin1Char('.') && !(k + 1 < n && s[k + 1] == QLatin1Char('.'))) {
                ++k;
                while (k < n && s[k].isDigit())
                    ++k;
            }
            if (k < n && (s[k] == QLatin1Char('e') || s[k] == QLatin1Char('E'))) {
                int m = k + 1;
                if (m < n && (s[m] == QLatin1Char('+') || s[m] == QLatin1Char('-')))
                    ++m;
                if (m < n && s[m].isDigit()) {
                    while (m < n && s[m].isDigit())
                        ++m;
                    k = m;
                }
            }
            t.type = Token::Number;
            t.text = sql.mid(i, k - i);
            // 1.5f and 2d: BINARY_FLOAT / BINARY_DOUBLE literals read as numbers.
            if (k < n && (s[k] == QLatin1Char('f') || s[k] == QLatin1Char('F') || s[k] == QLatin1Char('d')
                          || s[k] == QLatin1Char('D'))
                && !(k + 1 < n && identPart(s[k + 1])))
                ++k;
            i = k;
        } else if (d == QLatin1Char(':') && i + 1 < n && (identPart(s[i + 1]) || s[i + 1] == QLatin1Char('"'))) {
            int k = i + 1;
            if (s[k] == QLatin1Char('"')) {
                const qsizetype e = sql.indexOf(QLatin1Char('"'), k + 1);
                if (e < 0)
                    throw EngineError(1740, QStringLiteral("missing double quote in identifier"));
                t.text = sql.mid(k + 1, e - k - 1);
                k = int(e) + 1;
            } else {
                while (k < n && identPart(s[k]))
                    ++k;
                t.text = sql.mid(i + 1, k - i - 1).toUpper();
            }
            t.type = Token::Bind;
            i = k;
        } else {
            // Operators: the longest one that starts here.
            static const QString two[] = {QStringLiteral("||"), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("^="),
                                          QStringLiteral("~="), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral(":="),
                                          QStringLiteral("=>"), QStringLiteral("..")};
            static const QString oneChars = QStringLiteral("(),.;+-*/=<>@%[]:|?");
            // One shared string per operator character: a token copies it without allocating.
            static const std::vector<QString> oneTexts = [] {
                std::vector<QString> texts;
                for (const QChar ch : oneChars)
                    texts.emplace_back(ch);
                return texts;
            }();
            bool found = false;
            if (d == QLatin1Char('(') && i + 2 < n && s[i + 1] == QLatin1Char('+') && s[i + 2] == QLatin1Char(')')) {
                t.type = Token::Op;
                t.text = QStringLiteral("(+)");
                i += 3;
                found = true;
            }
            if (!found && i + 1 < n) {
                for (const QString &op : two) {
                    if (op[0] == d && op[1] == s[i + 1]) {
                        t.type = Token::Op;
                        t.text = op;
                        i += 2;
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                const qsizetype at = oneChars.indexOf(d);
                if (at >= 0) {
                    t.type = Token::Op;
                    t.text = oneTexts[size_t(at)];
                    ++i;
                    found = true;
                }
            }
            if (!found)
                throw EngineError(911, QStringLiteral("invalid character"));
            if (t.text == QLatin1String("^=") || t.text == QLatin1String("~="))
                t.text = QStringLiteral("<>");
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    Token e;
    e.type = Token::End;
    e.pos = e.end = n;
    e.spaceBefore = space;
    out.push_back(e);
    return out;
}

} // namespace engine
