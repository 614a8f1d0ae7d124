#include "engine/sql/SqlLexer.h"

#include <array>

namespace engine {

namespace {

// Character classes of the ASCII range, where nearly every statement stays.
enum : unsigned char { kSpace = 1, kLetter = 2, kDigit = 4, kIdentExtra = 8 };

constexpr std::array<unsigned char, 128> kClasses = [] {
    std::array<unsigned char, 128> c{};
    for (int i = 'a'; i <= 'z'; ++i)
        c[size_t(i)] = kLetter;
    for (int i = 'A'; i <= 'Z'; ++i)
        c[size_t(i)] = kLetter;
    for (int i = '0'; i <= '9'; ++i)
        c[size_t(i)] = kDigit;
    c[size_t('_')] = c[size_t('$')] = c[size_t('#')] = kIdentExtra;
    for (char w : {' ', '\t', '\n', '\r', '\v', '\f'})
        c[size_t(w)] = kSpace;
    return c;
}();

bool isSpace(QChar c)
{
    return c.unicode() < 128 ? (kClasses[c.unicode()] & kSpace) != 0 : c.isSpace();
}

bool identStart(QChar c)
{
    return c.unicode() < 128 ? (kClasses[c.unicode()] & kLetter) != 0 : c.isLetter();
}

bool identPart(QChar c)
{
    return c.unicode() < 128 ? (kClasses[c.unicode()] & (kLetter | kDigit | kIdentExtra)) != 0 : c.isLetterOrNumber();
}

bool isDigit(QChar c)
{
    return c.unicode() < 128 ? (kClasses[c.unicode()] & kDigit) != 0 : c.isDigit();
}

} // namespace

namespace {

// Writes texts into the list's store, or beside it when the store is full.
class Keeper
{
public:
    Keeper(TokenList &list, qsizetype capacity) : m_list(list)
    {
        m_list.store = QString(capacity, Qt::Uninitialized);
        m_buf = m_list.store.data();
        m_capacity = capacity;
    }
    // Room for n characters in the store; every token's text is at most as long as the
    // statement's characters it came from, so the store never runs out.
    QChar *reserve(qsizetype n)
    {
        Q_ASSERT(m_used + n <= m_capacity);
        QChar *at = m_buf + m_used;
        m_used += n;
        return at;
    }
    QStringView keep(const QChar *text, qsizetype n)
    {
        if (m_used + n <= m_capacity) {
            QChar *at = m_buf + m_used;
            std::copy(text, text + n, at);
            m_used += n;
            return QStringView(at, n);
        }
        return keep(QString(text, n));
    }
    QStringView keep(QString text)
    {
        if (m_used + text.size() <= m_capacity)
            return keep(text.constData(), text.size());
        m_list.overflow.push_back(std::move(text));
        return QStringView(m_list.overflow.back()); // a QString's characters stay put when it moves
    }

private:
    TokenList &m_list;
    QChar *m_buf;
    qsizetype m_capacity;
    qsizetype m_used = 0;
};

} // namespace

TokenList tokenize(const QString &sql)
{
    TokenList list;
    std::vector<Token> &out = list.tokens;
    out.reserve(size_t(sql.size() / 3 + 8));
    Keeper keeper(list, sql.size());
    const QChar *s = sql.constData();
    const int n = int(sql.size());
    int i = 0;
    bool space = false;
    while (i < n) {
        const QChar c = s[i];
        if (isSpace(c)) {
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
                t.text = QStringView(s + j + 3, k - j - 3);
                i = k + 2;
                t.end = i;
                out.push_back(t);
                continue;
            }
            if ((c == QLatin1Char('n') || c == QLatin1Char('N')) && s[i + 1] == QLatin1Char('\'')) {
                ++i; // N'...' is an ordinary literal here
                t.pos = i;
            }
        }
        const QChar d = s[i];
        if (d == QLatin1Char('\'')) {
            // Most literals hold no doubled quote: the text between the quotes as it stands.
            int k = i + 1;
            while (k < n && s[k] != QLatin1Char('\''))
                ++k;
            if (k < n && !(k + 1 < n && s[k + 1] == QLatin1Char('\''))) {
                t.type = Token::String;
                t.text = QStringView(s + i + 1, k - i - 1);
                i = k + 1;
            } else {
                QString text;
                k = i + 1;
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
                t.text = keeper.keep(std::move(text));
                i = k + 1;
            }
        } else if (d == QLatin1Char('"')) {
            const qsizetype e = sql.indexOf(QLatin1Char('"'), i + 1);
            if (e < 0)
                throw EngineError(1740, QStringLiteral("missing double quote in identifier"));
            if (e == i + 1)
                throw EngineError(1741, QStringLiteral("illegal zero-length identifier"));
            t.type = Token::QuotedIdent;
            t.text = QStringView(s + i + 1, e - i - 1);
            i = int(e) + 1;
        } else if (identStart(d)) {
            int k = i + 1;
            bool ascii = d.unicode() < 128;
            bool lower = d.unicode() >= u'a' && d.unicode() <= u'z';
            while (k < n && identPart(s[k])) {
                const char16_t u = s[k].unicode();
                ascii = ascii && u < 128;
                lower = lower || (u >= u'a' && u <= u'z');
                ++k;
            }
            t.type = Token::Ident;
            const int len = k - i;
            if (!ascii) {
                t.text = keeper.keep(sql.mid(i, len).toUpper());
            } else if (!lower) {
                t.text = QStringView(s + i, len); // already as Oracle reads it
            } else {
                QChar *to = keeper.reserve(len);
                for (int m = i; m < k; ++m) {
                    const char16_t u = s[m].unicode();
                    to[m - i] = QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
                }
                t.text = QStringView(to, len);
            }
            i = k;
        } else if (isDigit(d) || (d == QLatin1Char('.') && i + 1 < n && isDigit(s[i + 1]))) {
            int k = i;
            while (k < n && isDigit(s[k]))
                ++k;
            // "1..5" is not a number followed by ".": leave the range to the caller.
            if (k < n && s[k] == QLatin1Char('.') && !(k + 1 < n && s[k + 1] == QLatin1Char('.'))) {
                ++k;
                while (k < n && isDigit(s[k]))
                    ++k;
            }
            if (k < n && (s[k] == QLatin1Char('e') || s[k] == QLatin1Char('E'))) {
                int m = k + 1;
                if (m < n && (s[m] == QLatin1Char('+') || s[m] == QLatin1Char('-')))
                    ++m;
                if (m < n && isDigit(s[m])) {
                    while (m < n && isDigit(s[m]))
                        ++m;
                    k = m;
                }
            }
            t.type = Token::Number;
            t.text = QStringView(s + i, k - i);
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
                t.text = QStringView(s + k + 1, e - k - 1);
                k = int(e) + 1;
            } else {
                while (k < n && identPart(s[k]))
                    ++k;
                t.text = keeper.keep(sql.mid(i + 1, k - i - 1).toUpper());
            }
            t.type = Token::Bind;
            i = k;
        } else {
            // Operators: the longest one that starts here.
            static const QString two[] = {QStringLiteral("||"), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("^="),
                                          QStringLiteral("~="), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral(":="),
                                          QStringLiteral("=>"), QStringLiteral("..")};
            static const QString oneChars = QStringLiteral("(),.;+-*/=<>@%[]:|?");
            static const QString notEqual = QStringLiteral("<>");
            static const QString outerJoin = QStringLiteral("(+)");
            static const std::array<bool, 128> twoStarts = [] {
                std::array<bool, 128> starts{};
                for (const QString &op : two)
                    starts[op[0].unicode()] = true;
                return starts;
            }();
            static const std::array<qint8, 128> oneIndex = [] {
                std::array<qint8, 128> index;
                index.fill(-1);
                for (qsizetype k = 0; k < oneChars.size(); ++k)
                    index[oneChars[k].unicode()] = qint8(k);
                return index;
            }();
            bool found = false;
            if (d == QLatin1Char('(') && i + 2 < n && s[i + 1] == QLatin1Char('+') && s[i + 2] == QLatin1Char(')')) {
                t.type = Token::Op;
                t.text = outerJoin;
                i += 3;
                found = true;
            }
            if (!found && i + 1 < n && d.unicode() < 128 && twoStarts[d.unicode()]) {
                for (const QString &op : two) {
                    if (op[0] == d && op[1] == s[i + 1]) {
                        t.type = Token::Op;
                        t.text = op == QLatin1String("^=") || op == QLatin1String("~=") ? QStringView(notEqual) : QStringView(op);
                        i += 2;
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                const qsizetype at = d.unicode() < 128 ? oneIndex[d.unicode()] : -1;
                if (at >= 0) {
                    t.type = Token::Op;
                    t.text = QStringView(oneChars).mid(at, 1);
                    ++i;
                    found = true;
                }
            }
            if (!found)
                throw EngineError(911, QStringLiteral("invalid character"));
        }
        t.end = i;
        out.push_back(t);
    }
    Token e;
    e.type = Token::End;
    e.pos = e.end = n;
    e.spaceBefore = space;
    out.push_back(e);
    return list;
}

} // namespace engine
