// The character functions (SqlFunctions.h): SUBSTR, INSTR, LENGTH, case, padding, trimming,
// REPLACE, TRANSLATE, CHR, ASCII, concatenation, REVERSE and SOUNDEX, counted in characters
// (code points), not in UTF-16 units.
#include "engine/functions/FunctionSupport.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <algorithm>
#include <string>

namespace engine::builtin {

namespace {

std::u32string codePoints(const QString &s)
{
    std::u32string out;
    out.reserve(size_t(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, s[i + 1]));
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

QString fromCodePoints(const std::u32string &s, size_t from = 0, size_t count = std::u32string::npos)
{
    const std::u32string part = s.substr(std::min(from, s.size()), count);
    return QString::fromUcs4(part.data(), qsizetype(part.size()));
}

void fnSubstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const std::u32string s = codePoints(stringArg(ctx, argv[0]));
    const qint64 length = qint64(s.size());
    qint64 pos = integerArg(ctx, argv[1]);
    if (pos == 0)
        pos = 1;
    else if (pos < 0)
        pos = length + pos + 1;
    if (pos < 1 || pos > length) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 count = length - pos + 1;
    if (argc > 2) {
        const qint64 len = integerArg(ctx, argv[2]);
        if (len < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        count = std::min(count, len);
    }
    resultText(ctx, fromCodePoints(s, size_t(pos - 1), size_t(count)));
}

void fnInstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const std::u32string s = codePoints(stringArg(ctx, argv[0]));
    const std::u32string sub = codePoints(stringArg(ctx, argv[1]));
    const qint64 pos = argc > 2 ? integerArg(ctx, argv[2]) : 1;
    const qint64 occurrence = argc > 3 ? integerArg(ctx, argv[3]) : 1;
    if (occurrence < 1)
        outOfRange(QString::number(occurrence));
    const qint64 n = qint64(s.size()), m = qint64(sub.size());
    qint64 found = 0;
    if (pos > 0) {
        for (qint64 i = pos - 1; i + m <= n; ++i) {
            if (s.compare(size_t(i), size_t(m), sub) == 0 && ++found == occurrence) {
                sqlite3_result_int64(ctx, i + 1);
                return;
            }
        }
    } else if (pos < 0) {
        // A negative position counts from the end and searches backwards from there.
        for (qint64 i = std::min(n + pos, n - m); i >= 0; --i) {
            if (s.compare(size_t(i), size_t(m), sub) == 0 && ++found == occurrence) {
                sqlite3_result_int64(ctx, i + 1);
                return;
            }
        }
    }
    sqlite3_result_int64(ctx, 0);
}

void fnLength(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_TEXT) {
        qint64 count = 0;
        for (char c : utf8Of(argv[0]))
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        sqlite3_result_int64(ctx, count);
        return;
    }
    sqlite3_result_int64(ctx, qint64(codePoints(stringArg(ctx, argv[0])).size()));
}

void fnLengthb(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_BLOB)
        sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    else
        sqlite3_result_int64(ctx, qint64(utf8Arg(ctx, argv[0]).size()));
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, stringArg(ctx, argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, stringArg(ctx, argv[0]).toLower());
}

void fnInitcap(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QString s = stringArg(ctx, argv[0]).toLower();
    bool wordStart = true;
    for (QChar &c : s) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    resultText(ctx, s);
}

void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool left)
{
    const std::u32string s = codePoints(stringArg(ctx, argv[0]));
    qint64 n = integerArg(ctx, argv[1]);
    const std::u32string filler = argc > 2 ? codePoints(stringArg(ctx, argv[2])) : std::u32string(U" ");
    if (n < 1 || filler.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    n = std::min<qint64>(n, 32767); // the longest character value PL/SQL knows
    if (qint64(s.size()) >= n) {
        resultText(ctx, fromCodePoints(s, 0, size_t(n)));
        return;
    }
    std::u32string padding;
    for (qint64 i = 0; i < n - qint64(s.size()); ++i)
        padding.push_back(filler[size_t(i) % filler.size()]);
    resultText(ctx, fromCodePoints(left ? padding + s : s + padding));
}

void fnLpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad(ctx, argc, argv, true);
}

void fnRpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad(ctx, argc, argv, false);
}

QString trimmed(const QString &text, const std::u32string &set, bool leading, bool trailing)
{
    const std::u32string s = codePoints(text);
    size_t begin = 0, end = s.size();
    if (leading) {
        while (begin < end && set.find(s[begin]) != std::u32string::npos)
            ++begin;
    }
    if (trailing) {
        while (end > begin && set.find(s[end - 1]) != std::u32string::npos)
            --end;
    }
    return fromCodePoints(s, begin, end - begin);
}

void fnLtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const std::u32string set = argc > 1 ? codePoints(stringArg(ctx, argv[1])) : std::u32string(U" ");
    resultText(ctx, trimmed(stringArg(ctx, argv[0]), set, true, false));
}

void fnRtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const std::u32string set = argc > 1 ? codePoints(stringArg(ctx, argv[1])) : std::u32string(U" ");
    resultText(ctx, trimmed(stringArg(ctx, argv[0]), set, false, true));
}

void fnTrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString spec
        = typeOf(argv[0]) == SQLITE_NULL ? QStringLiteral("BOTH") : stringArg(ctx, argv[0]).toUpper();
    std::u32string set = U" ";
    if (typeOf(argv[1]) != SQLITE_NULL) {
        set = codePoints(stringArg(ctx, argv[1]));
        if (set.size() != 1)
            fail(30001, QStringLiteral("trim set should have only one character"));
    }
    const bool leading = spec != QLatin1String("TRAILING");
    const bool trailing = spec != QLatin1String("LEADING");
    resultText(ctx, trimmed(stringArg(ctx, argv[2]), set, leading, trailing));
}

void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = stringArg(ctx, argv[0]);
    if (typeOf(argv[1]) != SQLITE_NULL) {
        const QString to = argc > 2 && typeOf(argv[2]) != SQLITE_NULL ? stringArg(ctx, argv[2]) : QString();
        s.replace(stringArg(ctx, argv[1]), to);
    }
    resultText(ctx, s);
}

void fnTranslate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::u32string s = codePoints(stringArg(ctx, argv[0]));
    const std::u32string from = codePoints(stringArg(ctx, argv[1]));
    const std::u32string to = codePoints(stringArg(ctx, argv[2]));
    std::u32string out;
    for (char32_t c : s) {
        const size_t at = from.find(c);
        if (at == std::u32string::npos)
            out.push_back(c);
        else if (at < to.size())
            out.push_back(to[at]);
        // characters of 'from' beyond the end of 'to' are removed
    }
    resultText(ctx, fromCodePoints(out));
}

// CHR and ASCII work on the character's encoding in the database character set, AL32UTF8:
// CHR(50089) is 'é'. Codes that are no UTF-8 sequence are taken as code points instead.
void fnChr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const qint64 n = integerArg(ctx, argv[0]);
    if (n < 0 || n > 0xFFFFFFFFLL)
        outOfRange(QString::number(n));
    if (n < 128) {
        const char c = char(n);
        sqlite3_result_text(ctx, &c, 1, SQLITE_TRANSIENT);
        return;
    }
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const int b = int((n >> shift) & 0xFF);
        if (b || !bytes.isEmpty())
            bytes.append(char(b));
    }
    QString text = QString::fromUtf8(bytes);
    if (text.size() != 1 && !(text.size() == 2 && text[0].isHighSurrogate())) {
        const char32_t codePoint = char32_t(n);
        text = n <= 0x10FFFF ? QString::fromUcs4(&codePoint, 1) : QString();
    }
    if (text.isEmpty() || text.contains(QChar::ReplacementCharacter))
        outOfRange(QString::number(n));
    resultText(ctx, text);
}

void fnAscii(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::string s = utf8Arg(ctx, argv[0]);
    if (s.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto lead = static_cast<unsigned char>(s[0]);
    const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    qint64 code = 0;
    for (size_t i = 0; i < len && i < s.size(); ++i)
        code = (code << 8) | static_cast<unsigned char>(s[i]);
    sqlite3_result_int64(ctx, code);
}

void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (typeOf(argv[i]) != SQLITE_NULL)
            out += utf8Arg(ctx, argv[i]);
    }
    resultUtf8(ctx, out);
}

void fnReverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    std::u32string s = codePoints(stringArg(ctx, argv[0]));
    std::reverse(s.begin(), s.end());
    resultText(ctx, fromCodePoints(s));
}

void fnSoundex(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    static const char codes[] = "01230120022455012623010202"; // A..Z
    const QString s = stringArg(ctx, argv[0]).toUpper();
    QString out;
    char last = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            continue;
        const char code = codes[c.unicode() - 'A'];
        if (out.isEmpty()) {
            out += c;
            last = code;
            continue;
        }
        // H and W do not separate letters of one code; vowels do.
        if (c == QLatin1Char('H') || c == QLatin1Char('W'))
            continue;
        if (code == '0') {
            last = 0;
            continue;
        }
        if (code != last)
            out += QLatin1Char(code);
        last = code;
        if (out.size() == 4)
            break;
    }
    if (out.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, out.leftJustified(4, QLatin1Char('0')));
}

// UNISTR: \xxxx is the UTF-16 code unit xxxx, \\ a backslash; ORA-30186 for any other backslash.
void fnUnistr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString in = stringArg(ctx, argv[0]);
    QString out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != QLatin1Char('\\')) {
            out += in[i];
            continue;
        }
        if (i + 1 < in.size() && in[i + 1] == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            ++i;
            continue;
        }
        bool ok = false;
        const uint unit = in.mid(i + 1, 4).toUInt(&ok, 16);
        if (!ok || in.mid(i + 1, 4).size() != 4)
            fail(30186,
                QStringLiteral("'\\' must be followed by four hexadecimal characters or another '\\'"));
        out += QChar(char16_t(unit));
        i += 4;
    }
    resultText(ctx, out);
}

// ASCIISTR: ASCII as it is, a backslash as \005C, any other character as \ and its UTF-16 code
// units in hexadecimal.
void fnAsciistr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString in = stringArg(ctx, argv[0]);
    QString out;
    for (const QChar c : in) {
        if (c.unicode() < 128 && c != QLatin1Char('\\'))
            out += c;
        else
            out += QStringLiteral("\\%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
    }
    resultText(ctx, out);
}

constexpr ScalarDef kFunctions[] = {
    {"ora_unistr", 1, 1, strict<fnUnistr>, true},
    {"ora_asciistr", 1, 1, strict<fnAsciistr>, true},
    {"ora_substr", 2, 3, strict<fnSubstr>, true},
    {"ora_instr", 2, 4, strict<fnInstr>, true},
    {"ora_length", 1, 1, strict<fnLength>, true},
    {"ora_lengthb", 1, 1, strict<fnLengthb>, true},
    {"ora_upper", 1, 1, strict<fnUpper>, true},
    {"ora_lower", 1, 1, strict<fnLower>, true},
    {"ora_initcap", 1, 1, strict<fnInitcap>, true},
    {"ora_lpad", 2, 3, strict<fnLpad>, true},
    {"ora_rpad", 2, 3, strict<fnRpad>, true},
    {"ora_ltrim", 1, 2, strict<fnLtrim>, true},
    {"ora_rtrim", 1, 2, strict<fnRtrim>, true},
    {"ora_trim", 3, 3, loose<fnTrim>, true},
    {"ora_replace", 2, 3, loose<fnReplace>, true},
    {"ora_translate", 3, 3, strict<fnTranslate>, true},
    {"ora_chr", 1, 1, strict<fnChr>, true},
    {"ora_ascii", 1, 1, strict<fnAscii>, true},
    {"ora_concat", 2, -1, loose<fnConcat>, true},
    {"ora_reverse", 1, 1, strict<fnReverse>, true},
    {"ora_soundex", 1, 1, strict<fnSoundex>, true},
};

} // namespace

std::span<const ScalarDef> characterFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
