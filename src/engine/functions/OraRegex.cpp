// Pattern translation from Oracle's regular-expression dialect to PCRE (see OraRegex.h).
#include "engine/functions/OraRegex.h"
#include "engine/core/EngineError.h"

#include "engine/core/EngineTypes.h"

namespace engine {

namespace {

// Rewrites a pattern into PCRE text in one pass from left to right, compiles it, and expands the
// replacement text of a match. compileOracleRegex reads the flags first, because two of them
// change the translation, then has translate walk the pattern and hand each bracket expression to
// bracketExpression, which moves the shared index past it. If the compiled result is invalid,
// reportPatternError scans the original pattern and the engine's message to choose an Oracle error
// number. No state is kept between calls.
QString escaped(QChar c)
{
    return QRegularExpression::escape(QString(c));
}

// A bracket expression from '[' at i; returns the PCRE text and moves i past the closing ']'.
QString bracketExpression(const QString &p, qsizetype &i)
{
    QString out = QStringLiteral("[");
    ++i;
    if (i < p.size() && p[i] == QLatin1Char('^')) {
        out += QLatin1Char('^');
        ++i;
    }
    // A ']' right after the opening bracket is a member, not the end.
    if (i < p.size() && p[i] == QLatin1Char(']')) {
        // Escaped so that PCRE reads it as a member too, also after a '^': []a] becomes [\]a] and
        // [^]a] becomes [^\]a].
        out += QStringLiteral("\\]");
        ++i;
    }
    while (i < p.size()) {
        const QChar c = p[i];
        if (c == QLatin1Char(']')) {
            ++i;
            return out + QLatin1Char(']');
        }
        if (c == QLatin1Char('[') && i + 1 < p.size()) {
            const QChar kind = p[i + 1];
            if (kind == QLatin1Char(':') || kind == QLatin1Char('=') || kind == QLatin1Char('.')) {
                // The closing mark repeats the kind, so [: ends at :] and [= at =]. The search
                // starts after the two opening characters.
                const QString close = QString(kind) + QLatin1Char(']');
                const qsizetype end = p.indexOf(close, i + 2);
                if (end < 0)
                    fail(12726, "unmatched bracket in regular expression");
                const QString name = p.mid(i + 2, end - i - 2);
                if (kind == QLatin1Char(':')) {
                    out += QStringLiteral("[:") + name + QStringLiteral(":]");
                } else {
                    // Equivalence and collating classes of one character stand for it alone.
                    if (name.size() != 1)
                        fail(kind == QLatin1Char('=') ? 12730 : 12731,
                            kind == QLatin1Char('=') ? "invalid equivalence class in regular expression"
                                                     : "invalid collation class in regular expression");
                    // Escaping keeps a special character a plain member: [[.-.]] becomes [\-],
                    // where a bare '-' could form a range with its neighbours.
                    out += escaped(name[0]);
                }
                // end points at the kind character of the closing mark, so 2 more skips it and its
                // ']'. The outer bracket is still open and the loop goes on.
                i = end + 2;
                continue;
            }
        }
        // Without the added backslash PCRE would read [\d] as the digits; as [\\d] it matches a
        // backslash or the letter d.
        if (c == QLatin1Char('\\') || c == QLatin1Char('['))
            out += QLatin1Char('\\');
        out += c;
        ++i;
    }
    fail(12726, "unmatched bracket in regular expression");
}

// Copies the pattern through except for bracket expressions, '$' and, with the x flag, white
// space. Everything else keeps its meaning in PCRE, so it is not parsed further.
QString translate(const QString &p, bool multiline, bool extended)
{
    QString out;
    qsizetype i = 0;
    while (i < p.size()) {
        const QChar c = p[i];
        // A backslash and the character after it are copied as a pair, so \$ is not rewritten and
        // \[ does not open a bracket. A lone backslash at the end is copied alone; i then passes
        // the end and the loop stops.
        if (c == QLatin1Char('\\')) {
            out += c;
            if (i + 1 < p.size())
                out += p[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('[')) {
            out += bracketExpression(p, i);
            continue;
        }
        // White space is dropped here and the extended option of QRegularExpression is not set, so
        // '#' does not start a comment. Escaped spaces and those inside brackets were consumed by
        // the branches above and stay.
        if (extended && c.isSpace()) {
            ++i;
            continue;
        }
        // POSIX '$' ends the string; PCRE's would also match before a final newline.
        if (c == QLatin1Char('$') && !multiline)
            out += QStringLiteral("\\z");
        else
            out += c;
        ++i;
    }
    return out;
}

// To be called only for an expression that failed to compile, since every path ends in an error.
// Parentheses are counted first, on the pattern as the user wrote it; escaped ones and those in
// brackets do not count.
void reportPatternError(const QString &pattern, const QRegularExpression &re)
{
    int depth = 0;
    bool escape = false, inBracket = false;
    for (QChar c : pattern) {
        if (escape) {
            escape = false;
            continue;
        }
        if (c == QLatin1Char('\\') && !inBracket)
            escape = true;
        else if (c == QLatin1Char('[') && !inBracket)
            inBracket = true;
        else if (c == QLatin1Char(']') && inBracket)
            inBracket = false;
        else if (!inBracket && c == QLatin1Char('('))
            ++depth;
        else if (!inBracket && c == QLatin1Char(')'))
            --depth;
    }
    if (depth != 0)
        fail(12725, "unmatched parentheses in regular expression");
    const QString message = re.errorString().toLower();
    if (message.contains(QLatin1String("reference")))
        fail(12727, "invalid back reference in regular expression");
    // Must come before the test for "class": PCRE's message for [z-a] speaks of a range out of
    // order in a character class and contains both words.
    if (message.contains(QLatin1String("range")))
        fail(12728, "invalid range in regular expression");
    if (message.contains(QLatin1String("class")))
        fail(12729, "invalid character class in regular expression");
    if (message.contains(QLatin1String("quantifier")) || message.contains(QLatin1String("{")))
        fail(12732, "invalid interval value in regular expression");
    fail(12722, "regular expression internal error");
}

} // namespace

QRegularExpression compileOracleRegex(const QString &pattern, const QString &flags)
{
    bool caseInsensitive = false, dotAll = false, multiline = false, extended = false;
    // Flags are applied from left to right, so the last of i and c wins: "ic" is case-sensitive
    // and "ci" is not. No flags at all means case-sensitive.
    for (QChar f : flags) {
        switch (f.unicode()) {
        case 'i':
            caseInsensitive = true;
            break;
        case 'c':
            caseInsensitive = false;
            break;
        case 'n':
            dotAll = true;
            break;
        case 'm':
            multiline = true;
            break;
        case 'x':
            extended = true;
            break;
        default:
            fail(1760, "illegal argument for function");
        }
    }
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    if (dotAll)
        options |= QRegularExpression::DotMatchesEverythingOption;
    if (multiline)
        options |= QRegularExpression::MultilineOption;
    // The limit counts UTF-16 units of the pattern as given, before translation lengthens it: 512
    // pass and 513 fail.
    if (pattern.size() > 512)
        fail(12733, "regular expression too long");
    QRegularExpression re(translate(pattern, multiline, extended), options);
    if (!re.isValid())
        reportPatternError(pattern, re);
    re.optimize();
    return re;
}

QString expandOracleReplacement(const QString &replacement, const QRegularExpressionMatch &match)
{
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == QLatin1Char('\\') && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            // Only one digit is read, so \10 is group 1 followed by a 0. A group that took no part
            // in the match, or does not exist, adds nothing.
            if (next >= QLatin1Char('1') && next <= QLatin1Char('9')) {
                out += match.captured(next.digitValue());
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                out += next;
                ++i;
                continue;
            }
        }
        // A backslash before any other character, or at the very end, lands here and is kept as it
        // stands.
        out += c;
    }
    return out;
}

} // namespace engine
