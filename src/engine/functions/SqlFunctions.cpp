// Oracle's built-in functions as SQLite application-defined functions (see SqlFunctions.h).
//
// Every function body may throw EngineError; the guard around it turns the error into the SQLite
// error text "ORA-nnnnn: message" that the engine reports with its code. Arguments are read with
// Oracle's implicit conversions (a text where a number is expected goes through TO_NUMBER, a
// number where a text is expected through TO_CHAR), numbers are returned as INTEGER when whole
// and as REAL otherwise, and an empty text is always returned as NULL.
#include "engine/functions/SqlFunctions.h"
#include "engine/core/EngineError.h"

#include "engine/functions/FormatModels.h"
#include "engine/functions/OraRegex.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <string>

namespace engine {

namespace {

// 128-bit integers carry exact decimal arithmetic past 64 bits.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// ---------------------------------------------------------------------------------------------
// Errors and the guard

[[noreturn]] void invalidNumber()
{
    fail(1722, QStringLiteral("invalid number"));
}

[[noreturn]] void outOfRange(const QString &argument)
{
    fail(1428, QStringLiteral("argument '%1' is out of range").arg(argument));
}

[[noreturn]] void inconsistentTypes(const char *expected, const char *got)
{
    fail(932,
        QStringLiteral("inconsistent datatypes: expected %1 got %2")
            .arg(QLatin1String(expected), QLatin1String(got)));
}

void reportError(sqlite3_context *ctx, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

// Strict functions return NULL as soon as one argument is NULL, as most of Oracle's do.
template<Function F, bool Strict>
void guarded(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (Strict) {
        for (int i = 0; i < argc; ++i) {
            if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
                sqlite3_result_null(ctx);
                return;
            }
        }
    }
    try {
        F(ctx, argc, argv);
    } catch (const EngineError &e) {
        reportError(ctx, e.message());
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception &e) {
        reportError(ctx, QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------------------------------------
// Session

SessionEnv &envOf(sqlite3_context *ctx)
{
    return *static_cast<SessionEnv *>(sqlite3_user_data(ctx));
}

NlsSettings nlsOf(const SessionEnv &env)
{
    NlsSettings nls;
    if (env.nlsNumericCharacters.size() >= 2) {
        nls.decimal = env.nlsNumericCharacters[0];
        nls.group = env.nlsNumericCharacters[1];
    }
    nls.currency = env.nlsCurrency;
    nls.dualCurrency = env.nlsCurrency;
    if (env.nlsTerritory == QLatin1String("AMERICA"))
        return nls;
    try {
        nls.applyParameterText(QStringLiteral("NLS_ISO_CURRENCY = '%1'").arg(env.nlsTerritory));
    } catch (const EngineError &) {
        // An unknown territory keeps the American code.
    }
    return nls;
}

OraDateTime fromQDateTime(const QDateTime &value)
{
    const QTime time = value.time();
    OraDateTime v
        = OraDateTime::fromJulianDay(value.date().toJulianDay(), time.msecsSinceStartOfDay() / 1000);
    v.nanos = time.msec() * 1000000;
    return v;
}

// Wall-clock values travel in a UTC QDateTime so that no time-zone rule shifts them.
QDateTime toQDateTime(const OraDateTime &v)
{
    return QDateTime(
        QDate::fromJulianDay(v.julianDay()), QTime(v.hour, v.minute, v.second, v.nanos / 1000000), Qt::UTC);
}

OraDateTime statementTime(const SessionEnv &env)
{
    // Read once per statement, when first asked for: SYSDATE is the same in every row, and the
    // local clock is not cheap to read.
    if (!env.statementTime.isValid())
        env.statementTime = QDateTime::currentDateTime();
    return fromQDateTime(env.statementTime);
}

// ---------------------------------------------------------------------------------------------
// Arguments

int typeOf(sqlite3_value *v)
{
    return sqlite3_value_type(v);
}

std::string_view utf8Of(sqlite3_value *v)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

QString hexOf(sqlite3_value *v)
{
    const QByteArray bytes(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

Decimal decimalArg(sqlite3_context *ctx, sqlite3_value *v)
{
    switch (typeOf(v)) {
    case SQLITE_INTEGER:
        return Decimal::fromInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d))
            invalidNumber();
        return Decimal::fromDouble(d);
    }
    case SQLITE_TEXT: {
        const QChar dec = envOf(ctx).nlsNumericCharacters.isEmpty() ? QLatin1Char('.')
                                                                    : envOf(ctx).nlsNumericCharacters[0];
        const std::optional<Decimal> d
            = Decimal::parse(utf8Of(v), dec.unicode() < 128 ? char(dec.unicode()) : '.');
        if (!d)
            invalidNumber();
        return *d;
    }
    case SQLITE_BLOB:
        inconsistentTypes("NUMBER", "BINARY");
    default:
        return {};
    }
}

double doubleArg(sqlite3_context *ctx, sqlite3_value *v)
{
    switch (typeOf(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default:
        return decimalArg(ctx, v).toDouble();
    }
}

// An argument Oracle reads as an integer: fractions are cut off.
qint64 integerArg(sqlite3_context *ctx, sqlite3_value *v)
{
    if (typeOf(v) == SQLITE_INTEGER)
        return sqlite3_value_int64(v);
    const Decimal d = decimalArg(ctx, v).truncatedTo(0);
    if (const std::optional<qint64> i = d.toInt64())
        return *i;
    return d.negative ? std::numeric_limits<qint64>::min() / 2 : std::numeric_limits<qint64>::max() / 2;
}

QString numberTextOf(sqlite3_context *ctx, sqlite3_value *v)
{
    const SessionEnv &env = envOf(ctx);
    return numberText(decimalArg(ctx, v),
        env.nlsNumericCharacters.isEmpty() ? QLatin1Char('.') : env.nlsNumericCharacters[0]);
}

// A character argument: numbers as TO_CHAR shows them, RAW as its hexadecimal text.
QString stringArg(sqlite3_context *ctx, sqlite3_value *v)
{
    switch (typeOf(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return numberTextOf(ctx, v);
    case SQLITE_BLOB:
        return hexOf(v);
    case SQLITE_NULL:
        return {};
    default: {
        const std::string_view s = utf8Of(v);
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    }
}

std::string utf8Arg(sqlite3_context *ctx, sqlite3_value *v)
{
    if (typeOf(v) == SQLITE_TEXT)
        return std::string(utf8Of(v));
    return stringArg(ctx, v).toStdString();
}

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

// A DATE or TIMESTAMP argument. A text that is not in storage form is converted with the session's
// NLS_DATE_FORMAT, as Oracle converts a string where it expects a date.
OraDateTime dateArg(sqlite3_context *ctx, sqlite3_value *v, bool *isTimestamp = nullptr)
{
    switch (typeOf(v)) {
    case SQLITE_TEXT: {
        bool fraction = false;
        if (std::optional<OraDateTime> d = parseStorageDateTime(utf8Of(v), &fraction)) {
            if (isTimestamp)
                *isTimestamp = fraction;
            return *d;
        }
        if (isTimestamp)
            *isTimestamp = false;
        const SessionEnv &env = envOf(ctx);
        const std::string_view s = utf8Of(v);
        return parseDateTime(
            QString::fromUtf8(s.data(), qsizetype(s.size())), env.nlsDateFormat, false, statementTime(env));
    }
    case SQLITE_BLOB:
        inconsistentTypes("DATE", "BINARY");
    default:
        inconsistentTypes("DATE", "NUMBER");
    }
}

// ---------------------------------------------------------------------------------------------
// Results

void resultText(sqlite3_context *ctx, const QString &text)
{
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultUtf8(sqlite3_context *ctx, const std::string &text)
{
    if (text.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void resultBlob(sqlite3_context *ctx, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void resultDouble(sqlite3_context *ctx, double v)
{
    if (std::isnan(v))
        invalidNumber();
    if (!std::isfinite(v))
        fail(1426, QStringLiteral("numeric overflow"));
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18)
        sqlite3_result_int64(ctx, qint64(v));
    else
        sqlite3_result_double(ctx, v);
}

void resultDecimal(sqlite3_context *ctx, const Decimal &d)
{
    if (const std::optional<qint64> i = d.toInt64())
        sqlite3_result_int64(ctx, *i);
    else
        resultDouble(ctx, d.toDouble());
}

// Rounds a result to the 15 digits a double shows, where Oracle's decimal arithmetic is exact.
double round15(double v)
{
    return std::isfinite(v) ? Decimal::fromDouble(v).toDouble() : v;
}

void resultDate(sqlite3_context *ctx, const OraDateTime &v)
{
    checkDateRange(v);
    resultUtf8(ctx, dateStorageText(v));
}

void resultTimestamp(sqlite3_context *ctx, const OraDateTime &v)
{
    checkDateRange(v);
    resultUtf8(ctx, timestampStorageText(v));
}

// ---------------------------------------------------------------------------------------------
// Characters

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

// ---------------------------------------------------------------------------------------------
// Regular expressions

struct CachedRegex
{
    QString pattern;
    QString flags;
    QRegularExpression re;
};

// Compiles once per statement: the compiled pattern hangs on the pattern argument.
const QRegularExpression &regexArg(
    sqlite3_context *ctx, sqlite3_value **argv, int patternIndex, const QString &flags)
{
    const QString pattern = stringArg(ctx, argv[patternIndex]);
    if (auto *cached = static_cast<CachedRegex *>(sqlite3_get_auxdata(ctx, patternIndex))) {
        if (cached->pattern == pattern && cached->flags == flags)
            return cached->re;
    }
    auto fresh
        = std::make_unique<CachedRegex>(CachedRegex {pattern, flags, compileOracleRegex(pattern, flags)});
    sqlite3_set_auxdata(
        ctx, patternIndex, fresh.release(), [](void *p) { delete static_cast<CachedRegex *>(p); });
    if (auto *kept = static_cast<CachedRegex *>(sqlite3_get_auxdata(ctx, patternIndex)))
        return kept->re;
    // SQLite keeps no auxiliary data for a pattern that is not constant; compile it per call.
    thread_local QRegularExpression local;
    local = compileOracleRegex(pattern, flags);
    return local;
}

QString flagsArg(sqlite3_context *ctx, int argc, sqlite3_value **argv, int index)
{
    return argc > index ? stringArg(ctx, argv[index]) : QString();
}

qsizetype utf16Offset(const QString &s, qint64 codePoint)
{
    qsizetype i = 0;
    for (qint64 n = 0; n < codePoint && i < s.size(); ++n)
        i += s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
    return i;
}

qint64 codePointIndex(const QString &s, qsizetype offset)
{
    qint64 n = 0;
    for (qsizetype i = 0; i < offset && i < s.size(); ++i)
        n += s[i].isLowSurrogate() ? 0 : 1;
    return n;
}

qint64 positiveArg(sqlite3_context *ctx, int argc, sqlite3_value **argv, int index, qint64 fallback)
{
    if (argc <= index)
        return fallback;
    const qint64 v = integerArg(ctx, argv[index]);
    if (v < 1)
        outOfRange(QString::number(v));
    return v;
}

// The occurrence-th match at or after the character position, invalid when there is none.
QRegularExpressionMatch nthMatch(
    const QRegularExpression &re, const QString &s, qint64 position, qint64 occurrence)
{
    const qsizetype start = utf16Offset(s, position - 1);
    if (position - 1 > codePointIndex(s, s.size()))
        return {};
    QRegularExpressionMatchIterator it = re.globalMatch(s, start);
    qint64 n = 0;
    while (it.hasNext()) {
        QRegularExpressionMatch m = it.next();
        if (++n == occurrence)
            return m;
    }
    return {};
}

void fnRegexpLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 2));
    sqlite3_result_int(ctx, re.match(stringArg(ctx, argv[0])).hasMatch() ? 1 : 0);
}

void fnRegexpSubstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString s = stringArg(ctx, argv[0]);
    const qint64 position = positiveArg(ctx, argc, argv, 2, 1);
    const qint64 occurrence = positiveArg(ctx, argc, argv, 3, 1);
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 4));
    const qint64 group = argc > 5 ? integerArg(ctx, argv[5]) : 0;
    if (group < 0 || group > 9)
        outOfRange(QString::number(group));
    const QRegularExpressionMatch m = nthMatch(re, s, position, occurrence);
    if (!m.hasMatch() || group > re.captureCount()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, m.captured(int(group)));
}

void fnRegexpInstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString s = stringArg(ctx, argv[0]);
    const qint64 position = positiveArg(ctx, argc, argv, 2, 1);
    const qint64 occurrence = positiveArg(ctx, argc, argv, 3, 1);
    const qint64 option = argc > 4 ? integerArg(ctx, argv[4]) : 0;
    if (option != 0 && option != 1)
        outOfRange(QString::number(option));
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 5));
    const qint64 group = argc > 6 ? integerArg(ctx, argv[6]) : 0;
    if (group < 0 || group > 9)
        outOfRange(QString::number(group));
    const QRegularExpressionMatch m = nthMatch(re, s, position, occurrence);
    if (!m.hasMatch() || group > re.captureCount() || m.capturedStart(int(group)) < 0) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    const qsizetype offset = option == 0 ? m.capturedStart(int(group)) : m.capturedEnd(int(group));
    sqlite3_result_int64(ctx, codePointIndex(s, offset) + 1);
}

void fnRegexpReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = stringArg(ctx, argv[0]);
    if (typeOf(argv[1]) == SQLITE_NULL) {
        resultText(ctx, s);
        return;
    }
    for (int i = 3; i < argc; ++i) {
        if (typeOf(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const QString replacement = argc > 2 ? stringArg(ctx, argv[2]) : QString();
    const qint64 position = positiveArg(ctx, argc, argv, 3, 1);
    const qint64 occurrence = argc > 4 ? integerArg(ctx, argv[4]) : 0;
    if (occurrence < 0)
        outOfRange(QString::number(occurrence));
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 5));
    const qsizetype start = utf16Offset(s, position - 1);
    QString out = s.left(start);
    qsizetype copied = start;
    qint64 n = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(s, start);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ++n;
        if (occurrence != 0 && n != occurrence)
            continue;
        out += s.mid(copied, m.capturedStart() - copied);
        out += expandOracleReplacement(replacement, m);
        copied = m.capturedEnd();
        if (occurrence != 0)
            break;
    }
    out += s.mid(copied);
    resultText(ctx, out);
}

void fnRegexpCount(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString s = stringArg(ctx, argv[0]);
    const qint64 position = positiveArg(ctx, argc, argv, 2, 1);
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 3));
    if (position - 1 > codePointIndex(s, s.size())) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    qint64 n = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(s, utf16Offset(s, position - 1));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    sqlite3_result_int64(ctx, n);
}

// ---------------------------------------------------------------------------------------------
// Numbers

void fnNum(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (typeOf(argv[0])) {
    case SQLITE_INTEGER:
        sqlite3_result_value(ctx, argv[0]);
        break;
    case SQLITE_FLOAT:
        resultDouble(ctx, sqlite3_value_double(argv[0]));
        break;
    default:
        resultDecimal(ctx, decimalArg(ctx, argv[0]));
    }
}

// The integer significand and the power of ten of a decimal of at most 18 digits.
bool scaled(const Decimal &d, Int128 &mantissa, int &exponent)
{
    if (d.digits.size() > 18)
        return false;
    mantissa = 0;
    for (char c : d.digits)
        mantissa = mantissa * 10 + (c - '0');
    if (d.negative)
        mantissa = -mantissa;
    exponent = d.point - int(d.digits.size());
    return true;
}

Decimal fromScaled(Int128 mantissa, int exponent)
{
    Decimal d;
    d.negative = mantissa < 0;
    UInt128 m = mantissa < 0 ? UInt128(-mantissa) : UInt128(mantissa);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m);
    d.digits = digits;
    d.point = int(digits.size()) + exponent;
    d.normalize();
    return d;
}

Int128 power10(int n)
{
    Int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

void fnDiv(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_INTEGER && typeOf(argv[1]) == SQLITE_INTEGER) {
        const qint64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        if (b == 0)
            fail(1476, QStringLiteral("divisor is equal to zero"));
        if (b != -1 && a % b == 0) {
            sqlite3_result_int64(ctx, a / b);
            return;
        }
    }
    const Decimal a = decimalArg(ctx, argv[0]), b = decimalArg(ctx, argv[1]);
    if (b.isZero())
        fail(1476, QStringLiteral("divisor is equal to zero"));
    // When the quotient has a short decimal expansion Oracle's result is exact (0.3 / 0.1 = 3);
    // find it, otherwise the double quotient is as close as this instance gets.
    Int128 ma = 0, mb = 0;
    int ea = 0, eb = 0;
    if (scaled(a, ma, ea) && scaled(b, mb, eb)) {
        for (int k = 0; k <= 19; ++k) {
            const Int128 numerator = ma * power10(k);
            if (numerator % mb == 0) {
                const Int128 q = numerator / mb;
                const Decimal d = fromScaled(q, ea - eb - k);
                if (d.digits.size() <= 15) {
                    resultDecimal(ctx, d);
                    return;
                }
                break;
            }
        }
    }
    resultDouble(ctx, a.toDouble() / b.toDouble());
}

int decimalsArg(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 2)
        return 0;
    return int(std::clamp<qint64>(integerArg(ctx, argv[1]), -400, 400));
}

void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int decimals = decimalsArg(ctx, argc, argv);
    if (typeOf(argv[0]) == SQLITE_INTEGER && decimals >= 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    resultDecimal(ctx, decimalArg(ctx, argv[0]).roundedTo(decimals));
}

void fnTrunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int decimals = decimalsArg(ctx, argc, argv);
    if (typeOf(argv[0]) == SQLITE_INTEGER && decimals >= 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    resultDecimal(ctx, decimalArg(ctx, argv[0]).truncatedTo(decimals));
}

// MOD and REMAINDER in exact decimal arithmetic, so that MOD(0.3, 0.1) is 0 as in Oracle. Both
// operands are brought to a common power of ten; a dividend far larger than the divisor is reduced
// modulo twice the divisor, which keeps the parity of the quotient that REMAINDER's tie needs.
std::optional<Decimal> decimalModulo(const Decimal &a, const Decimal &b, bool nearest)
{
    Int128 ma = 0, mb = 0;
    int ea = 0, eb = 0;
    if (!scaled(a, ma, ea) || !scaled(b, mb, eb))
        return std::nullopt;
    const int exponent = std::min(ea, eb);
    if (eb - exponent > 18)
        return a; // the divisor's magnitude exceeds the dividend's: the quotient is 0
    const Int128 ay = (mb < 0 ? -mb : mb) * power10(eb - exponent);
    const Int128 twice = 2 * ay;
    // |x| mod 2|y| without forming x = ma * 10^(ea - exponent)
    Int128 r2 = (ma < 0 ? -ma : ma) % twice;
    Int128 factor = 10 % twice;
    for (int k = ea - exponent; k > 0; k >>= 1) {
        if (k & 1)
            r2 = r2 * factor % twice;
        factor = factor * factor % twice;
    }
    const bool oddQuotient = r2 >= ay;
    Int128 r = r2 % ay;
    if (nearest && (2 * r > ay || (2 * r == ay && oddQuotient)))
        r -= ay;
    return fromScaled(ma < 0 ? -r : r, exponent);
}

void fnMod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_INTEGER && typeOf(argv[1]) == SQLITE_INTEGER) {
        const qint64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        sqlite3_result_int64(ctx, b == 0 ? a : b == -1 ? 0 : a % b);
        return;
    }
    const Decimal a = decimalArg(ctx, argv[0]), b = decimalArg(ctx, argv[1]);
    if (b.isZero()) {
        resultDecimal(ctx, a);
        return;
    }
    if (const std::optional<Decimal> r = decimalModulo(a, b, false))
        resultDecimal(ctx, *r);
    else
        resultDouble(ctx, round15(std::fmod(a.toDouble(), b.toDouble())));
}

// REMAINDER takes the quotient to the nearest integer, the even one on a tie.
void fnRemainder(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal a = decimalArg(ctx, argv[0]), b = decimalArg(ctx, argv[1]);
    if (b.isZero())
        fail(1476, QStringLiteral("divisor is equal to zero"));
    if (const std::optional<Decimal> r = decimalModulo(a, b, true))
        resultDecimal(ctx, *r);
    else
        resultDouble(ctx, round15(std::remainder(a.toDouble(), b.toDouble())));
}

void fnCeil(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const Decimal d = decimalArg(ctx, argv[0]);
    const Decimal t = d.truncatedTo(0);
    resultDouble(ctx, t.toDouble() + (d.isInteger() || d.negative ? 0.0 : 1.0));
}

void fnFloor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const Decimal d = decimalArg(ctx, argv[0]);
    const Decimal t = d.truncatedTo(0);
    resultDouble(ctx, t.toDouble() - (d.isInteger() || !d.negative ? 0.0 : 1.0));
}

void fnAbs(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_INTEGER
        && sqlite3_value_int64(argv[0]) != std::numeric_limits<qint64>::min()) {
        sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
        return;
    }
    Decimal d = decimalArg(ctx, argv[0]);
    d.negative = false;
    resultDecimal(ctx, d);
}

void fnSign(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal d = decimalArg(ctx, argv[0]);
    sqlite3_result_int(ctx, d.isZero() ? 0 : d.negative ? -1 : 1);
}

void fnPower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal base = decimalArg(ctx, argv[0]), exponent = decimalArg(ctx, argv[1]);
    const double a = base.toDouble(), b = exponent.toDouble();
    if (base.negative && !exponent.isInteger())
        outOfRange(numberText(base));
    if (base.isZero() && exponent.negative)
        outOfRange(numberText(base));
    const double r = std::pow(a, b);
    resultDouble(ctx, exponent.isInteger() ? round15(r) : r);
}

void fnSqrt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal d = decimalArg(ctx, argv[0]);
    if (d.negative)
        outOfRange(numberText(d));
    resultDouble(ctx, std::sqrt(d.toDouble()));
}

void fnExp(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultDouble(ctx, std::exp(doubleArg(ctx, argv[0])));
}

void fnLn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal d = decimalArg(ctx, argv[0]);
    if (d.negative || d.isZero())
        outOfRange(numberText(d));
    resultDouble(ctx, std::log(d.toDouble()));
}

void fnLog(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal base = decimalArg(ctx, argv[0]), x = decimalArg(ctx, argv[1]);
    if (base.negative || base.isZero() || base.compare(Decimal::fromInt(1)) == 0)
        outOfRange(numberText(base));
    if (x.negative || x.isZero())
        outOfRange(numberText(x));
    resultDouble(ctx, round15(std::log(x.toDouble()) / std::log(base.toDouble())));
}

void fnBitand(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int64(ctx, integerArg(ctx, argv[0]) & integerArg(ctx, argv[1]));
}

// GREATEST and LEAST: the first argument decides whether the others compare as numbers or texts,
// and the result has that kind.
void extreme(sqlite3_context *ctx, int argc, sqlite3_value **argv, int wanted)
{
    const int first = typeOf(argv[0]);
    if (first == SQLITE_INTEGER || first == SQLITE_FLOAT) {
        Decimal best = decimalArg(ctx, argv[0]);
        int bestIndex = 0;
        for (int i = 1; i < argc; ++i) {
            const Decimal d = decimalArg(ctx, argv[i]);
            if (d.compare(best) == wanted) {
                best = d;
                bestIndex = i;
            }
        }
        const int t = typeOf(argv[bestIndex]);
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
            sqlite3_result_value(ctx, argv[bestIndex]);
        else
            resultDecimal(ctx, best);
        return;
    }
    std::string best = utf8Arg(ctx, argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string s = utf8Arg(ctx, argv[i]);
        const int c = s.compare(best);
        if ((c < 0 ? -1 : c > 0 ? 1 : 0) == wanted)
            best = s;
    }
    resultUtf8(ctx, best);
}

void fnGreatest(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    extreme(ctx, argc, argv, 1);
}

void fnLeast(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    extreme(ctx, argc, argv, -1);
}

void fnNvl2(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, typeOf(argv[0]) != SQLITE_NULL ? argv[1] : argv[2]);
}

// ---------------------------------------------------------------------------------------------
// Dates

int astronomical(int year)
{
    return year < 0 ? year + 1 : year;
}

int oracleYear(int astronomicalYear)
{
    return astronomicalYear <= 0 ? astronomicalYear - 1 : astronomicalYear;
}

void fnSysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    OraDateTime now = statementTime(envOf(ctx));
    now.nanos = 0;
    resultDate(ctx, now);
}

void fnSystimestamp(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultTimestamp(ctx, statementTime(envOf(ctx)));
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *date = argv[0], *days = argv[1];
    // number + date is as good as date + number
    if (typeOf(date) != SQLITE_TEXT && typeOf(days) == SQLITE_TEXT)
        std::swap(date, days);
    const OraDateTime d = dateArg(ctx, date);
    const double n = doubleArg(ctx, days);
    if (!std::isfinite(n) || std::fabs(n) > 1e8)
        fail(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    const qint64 seconds = d.totalSeconds() + std::llround(n * 86400.0);
    resultDate(ctx, OraDateTime::fromTotalSeconds(seconds));
}

void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const OraDateTime a = dateArg(ctx, argv[0]), b = dateArg(ctx, argv[1]);
    const double seconds = double(a.totalSeconds() - b.totalSeconds()) + double(a.nanos - b.nanos) / 1e9;
    resultDouble(ctx, seconds / 86400.0);
}

OraDateTime addMonths(const OraDateTime &d, qint64 months)
{
    if (std::llabs(months) > 200000)
        fail(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    const qint64 index = qint64(astronomical(d.year)) * 12 + (d.month - 1) + months;
    const qint64 year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    OraDateTime r = d;
    r.year = oracleYear(int(year));
    r.month = int(index - year * 12) + 1;
    checkDateRange(r);
    // The last day of a month maps to the last day of the target month.
    const int last = OraDateTime::lastDayOfMonth(r.year, r.month);
    if (d.day == OraDateTime::lastDayOfMonth(d.year, d.month) || d.day > last)
        r.day = last;
    return r;
}

void fnAddMonths(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    OraDateTime d = dateArg(ctx, argv[0]);
    d.nanos = 0;
    resultDate(ctx, addMonths(d, integerArg(ctx, argv[1])));
}

void fnMonthsBetween(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const OraDateTime a = dateArg(ctx, argv[0]), b = dateArg(ctx, argv[1]);
    const qint64 months
        = (qint64(astronomical(a.year)) * 12 + a.month) - (qint64(astronomical(b.year)) * 12 + b.month);
    const bool aLast = a.day == OraDateTime::lastDayOfMonth(a.year, a.month);
    const bool bLast = b.day == OraDateTime::lastDayOfMonth(b.year, b.month);
    if (a.day == b.day || (aLast && bLast)) {
        sqlite3_result_int64(ctx, months);
        return;
    }
    // Oracle counts the rest in months of 31 days, time of day included.
    const double rest = (a.day - b.day) / 31.0 + (a.secondsOfDay() - b.secondsOfDay()) / (86400.0 * 31.0);
    resultDouble(ctx, round15(double(months) + rest));
}

void fnLastDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    OraDateTime d = dateArg(ctx, argv[0]);
    d.day = OraDateTime::lastDayOfMonth(d.year, d.month);
    d.nanos = 0;
    resultDate(ctx, d);
}

void fnNextDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    static const char *const days[]
        = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
    OraDateTime d = dateArg(ctx, argv[0]);
    const QString name = stringArg(ctx, argv[1]).trimmed().toUpper();
    int wanted = -1;
    for (int i = 0; i < 7 && wanted < 0; ++i) {
        // The abbreviation is enough; whatever follows it is ignored.
        if (name.startsWith(QLatin1String(days[i], 3)))
            wanted = i;
    }
    if (wanted < 0)
        fail(1846, QStringLiteral("not a valid day of the week"));
    int ahead = (wanted - d.dayOfWeek() + 7) % 7;
    if (ahead == 0)
        ahead = 7;
    d.nanos = 0;
    resultDate(ctx, OraDateTime::fromTotalSeconds(d.totalSeconds() + qint64(ahead) * 86400));
}

enum class DateUnit {
    Century,
    Year,
    IsoYear,
    Quarter,
    Month,
    WeekOfYear,
    IsoWeek,
    WeekOfMonth,
    Day,
    Week,
    Hour,
    Minute
};

DateUnit dateUnitOf(const QString &format)
{
    static const QHash<QString, DateUnit> units = [] {
        QHash<QString, DateUnit> h;
        const struct
        {
            const char *names;
            DateUnit unit;
        } groups[] = {
            {"CC SCC", DateUnit::Century},
            {"SYYYY YYYY YEAR SYEAR YYY YY Y", DateUnit::Year},
            {"IYYY IYY IY I", DateUnit::IsoYear},
            {"Q", DateUnit::Quarter},
            {"MONTH MON MM RM", DateUnit::Month},
            {"WW", DateUnit::WeekOfYear},
            {"IW", DateUnit::IsoWeek},
            {"W", DateUnit::WeekOfMonth},
            {"DDD DD J", DateUnit::Day},
            {"DAY DY D", DateUnit::Week},
            {"HH HH12 HH24", DateUnit::Hour},
            {"MI", DateUnit::Minute},
        };
        for (const auto &g : groups) {
            for (const QString &name : QString::fromLatin1(g.names).split(QLatin1Char(' ')))
                h.insert(name, g.unit);
        }
        return h;
    }();
    const QString f = format.trimmed().toUpper();
    const auto it = units.constFind(f);
    if (it != units.constEnd())
        return *it;
    // Elements finer than a minute are format elements all the same, just not for ROUND and TRUNC.
    static const QStringList finer
        = QStringLiteral("SS SSSSS FF AM PM A.M. P.M. AD BC A.D. B.C. X TS DL DS FM FX")
              .split(QLatin1Char(' '));
    if (finer.contains(f))
        fail(1899, QStringLiteral("bad precision specifier"));
    fail(1821, QStringLiteral("date format not recognized"));
}

OraDateTime startOfDay(qint64 jdn)
{
    return OraDateTime::fromJulianDay(jdn);
}

OraDateTime isoYearStart(int isoYear)
{
    const OraDateTime jan4 {isoYear, 1, 4};
    const qint64 jdn = jan4.julianDay();
    return startOfDay(jdn - ((jdn % 7) + 7) % 7);
}

int isoYearOf(const OraDateTime &d)
{
    const qint64 jdn = d.julianDay();
    return OraDateTime::fromJulianDay(jdn - ((jdn % 7) + 7) % 7 + 3).year;
}

OraDateTime truncateDate(const OraDateTime &d, DateUnit unit)
{
    const qint64 jdn = d.julianDay();
    OraDateTime r = startOfDay(jdn);
    switch (unit) {
    case DateUnit::Century: {
        const int a = std::abs(d.year);
        const int first = (a - 1) / 100 * 100 + 1;
        return OraDateTime {d.year < 0 ? -first : first, 1, 1};
    }
    case DateUnit::Year:
        return OraDateTime {d.year, 1, 1};
    case DateUnit::IsoYear:
        return isoYearStart(isoYearOf(d));
    case DateUnit::Quarter:
        return OraDateTime {d.year, (d.month - 1) / 3 * 3 + 1, 1};
    case DateUnit::Month:
        return OraDateTime {d.year, d.month, 1};
    case DateUnit::WeekOfYear:
        return startOfDay(jdn - (d.dayOfYear() - 1) % 7);
    case DateUnit::WeekOfMonth:
        return startOfDay(jdn - (d.day - 1) % 7);
    case DateUnit::IsoWeek:
        return startOfDay(jdn - ((jdn % 7) + 7) % 7);
    case DateUnit::Week:
        return startOfDay(jdn - d.dayOfWeek());
    case DateUnit::Day:
        return r;
    case DateUnit::Hour:
        r.hour = d.hour;
        return r;
    case DateUnit::Minute:
        r.hour = d.hour;
        r.minute = d.minute;
        return r;
    }
    return r;
}

OraDateTime roundDate(const OraDateTime &d, DateUnit unit)
{
    const OraDateTime t = truncateDate(d, unit);
    auto after = [&](qint64 seconds) { return OraDateTime::fromTotalSeconds(t.totalSeconds() + seconds); };
    const qint64 elapsed = d.totalSeconds() - t.totalSeconds();
    switch (unit) {
    case DateUnit::Century: {
        const int a = std::abs(d.year);
        return (a - 1) % 100 >= 50 ? addMonths(t, 1200) : t;
    }
    case DateUnit::Year:
        return d.month >= 7 ? addMonths(t, 12) : t;
    case DateUnit::IsoYear: {
        const int isoYear = isoYearOf(d);
        return d.year == isoYear && d.month >= 7 ? isoYearStart(isoYear + 1) : t;
    }
    case DateUnit::Quarter: {
        const int inQuarter = (d.month - 1) % 3;
        return inQuarter == 2 || (inQuarter == 1 && d.day >= 16) ? addMonths(t, 3) : t;
    }
    case DateUnit::Month:
        return d.day >= 16 ? addMonths(t, 1) : t;
    case DateUnit::WeekOfYear:
    case DateUnit::WeekOfMonth:
    case DateUnit::IsoWeek:
    case DateUnit::Week:
        return elapsed * 2 >= 7 * 86400 ? after(7 * 86400) : t;
    case DateUnit::Day:
        return elapsed * 2 >= 86400 ? after(86400) : t;
    case DateUnit::Hour:
        return elapsed * 2 >= 3600 ? after(3600) : t;
    case DateUnit::Minute:
        return elapsed * 2 >= 60 ? after(60) : t;
    }
    return t;
}

void fnRoundDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    OraDateTime d = dateArg(ctx, argv[0]);
    d.nanos = 0;
    resultDate(ctx, roundDate(d, argc > 1 ? dateUnitOf(stringArg(ctx, argv[1])) : DateUnit::Day));
}

void fnTruncDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    OraDateTime d = dateArg(ctx, argv[0]);
    d.nanos = 0;
    resultDate(ctx, truncateDate(d, argc > 1 ? dateUnitOf(stringArg(ctx, argv[1])) : DateUnit::Day));
}

void fnExtract(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString field = stringArg(ctx, argv[0]).trimmed().toUpper();
    bool timestamp = false;
    const OraDateTime d = dateArg(ctx, argv[1], &timestamp);
    auto badField = [] { fail(30076, QStringLiteral("invalid extract field for extract source")); };
    if (field == QLatin1String("YEAR"))
        sqlite3_result_int64(ctx, d.year);
    else if (field == QLatin1String("MONTH"))
        sqlite3_result_int64(ctx, d.month);
    else if (field == QLatin1String("DAY"))
        sqlite3_result_int64(ctx, d.day);
    else if (!timestamp) // a DATE has no time fields for EXTRACT
        badField();
    else if (field == QLatin1String("HOUR"))
        sqlite3_result_int64(ctx, d.hour);
    else if (field == QLatin1String("MINUTE"))
        sqlite3_result_int64(ctx, d.minute);
    else if (field == QLatin1String("SECOND"))
        resultDecimal(ctx,
            Decimal::parse(
                QStringLiteral("%1.%2").arg(d.second).arg(d.nanos, 9, 10, QLatin1Char('0')).toStdString())
                .value());
    else
        badField();
}

// ---------------------------------------------------------------------------------------------
// Conversions

NlsSettings nlsArg(sqlite3_context *ctx, int argc, sqlite3_value **argv, int index)
{
    NlsSettings nls = nlsOf(envOf(ctx));
    if (argc > index)
        nls.applyParameterText(stringArg(ctx, argv[index]));
    return nls;
}

void fnToCharNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // TO_CHAR of a character value returns it unchanged.
    if (argc == 1 && typeOf(argv[0]) == SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const NlsSettings nls = nlsArg(ctx, argc, argv, 2);
    const QString format = argc > 1 ? stringArg(ctx, argv[1]) : QString();
    resultText(ctx, formatNumberModel(decimalArg(ctx, argv[0]), format, nls));
}

void toCharDateTime(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool asTimestamp)
{
    const SessionEnv &env = envOf(ctx);
    bool timestamp = false;
    const OraDateTime d = dateArg(ctx, argv[0], &timestamp);
    timestamp = timestamp || asTimestamp;
    nlsArg(ctx, argc, argv, 2);
    const QString format = argc > 1 ? stringArg(ctx, argv[1])
        : timestamp                 ? env.nlsTimestampFormat
                                    : env.nlsDateFormat;
    resultText(ctx, formatDateTime(d, format, timestamp, 6));
}

void fnToCharDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    toCharDateTime(ctx, argc, argv, false);
}

void fnToCharTimestamp(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    toCharDateTime(ctx, argc, argv, true);
}

OraDateTime toDateTime(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool timestamp)
{
    const SessionEnv &env = envOf(ctx);
    nlsArg(ctx, argc, argv, 2);
    const QString defaultFormat = timestamp ? env.nlsTimestampFormat : env.nlsDateFormat;
    QString text = stringArg(ctx, argv[0]);
    if (argc == 1 && typeOf(argv[0]) == SQLITE_TEXT) {
        // A datetime value given to TO_DATE goes through its text in the session format, as Oracle
        // converts it implicitly.
        bool fraction = false;
        if (const std::optional<OraDateTime> d = parseStorageDateTime(utf8Of(argv[0]), &fraction))
            text = formatDateTime(*d, defaultFormat, timestamp, 6);
    }
    return parseDateTime(
        text, argc > 1 ? stringArg(ctx, argv[1]) : defaultFormat, timestamp, statementTime(env));
}

void fnToDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    resultDate(ctx, toDateTime(ctx, argc, argv, false));
}

void fnToTimestamp(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    resultTimestamp(ctx, toDateTime(ctx, argc, argv, true));
}

void fnToNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int t = typeOf(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const NlsSettings nls = nlsArg(ctx, argc, argv, 2);
    resultDecimal(
        ctx, parseNumberModel(stringArg(ctx, argv[0]), argc > 1 ? stringArg(ctx, argv[1]) : QString(), nls));
}

QByteArray hexToRaw(const QString &text)
{
    QString hex = text;
    if (hex.size() % 2)
        hex.prepend(QLatin1Char('0'));
    for (QChar c : hex) {
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            fail(1465, QStringLiteral("invalid hex number"));
    }
    return QByteArray::fromHex(hex.toLatin1());
}

void fnRawToHex(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_BLOB)
        resultText(ctx, hexOf(argv[0]));
    else
        resultText(ctx, QString::fromLatin1(hexToRaw(stringArg(ctx, argv[0])).toHex().toUpper()));
}

void fnHexToRaw(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_BLOB)
        sqlite3_result_value(ctx, argv[0]);
    else
        resultBlob(ctx, hexToRaw(stringArg(ctx, argv[0])));
}

void fnToClob(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_BLOB)
        inconsistentTypes("CHAR", "BINARY");
    resultText(ctx, stringArg(ctx, argv[0]));
}

// ---------------------------------------------------------------------------------------------
// Environment

void fnUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, envOf(ctx).user);
}

// ora_constraint_violated(tag, message, initially deferred): raised by the triggers of a
// deferrable constraint. A deferred constraint notes the breach for COMMIT; an immediate one
// fails the statement with the message.
void fnConstraintViolated(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    SessionEnv &env = envOf(ctx);
    const QString tag = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    bool deferred = sqlite3_value_int(argv[2]) != 0;
    if (env.constraintsAll >= 0)
        deferred = env.constraintsAll == 1;
    if (const auto it = env.constraintModes.constFind(tag); it != env.constraintModes.constEnd())
        deferred = *it;
    if (!deferred) {
        reportError(ctx, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1]))));
        return;
    }
    env.pendingConstraints.insert(tag);
    sqlite3_result_null(ctx);
}

void fnUid(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, envOf(ctx).uid);
}

QString languageText(const SessionEnv &env)
{
    return env.nlsLanguage + QLatin1Char('_') + env.nlsTerritory + QStringLiteral(".AL32UTF8");
}

void fnUserenv(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const SessionEnv &env = envOf(ctx);
    const QString p = stringArg(ctx, argv[0]).trimmed().toUpper();
    if (p == QLatin1String("SESSIONID") || p == QLatin1String("SID"))
        sqlite3_result_int64(ctx, env.sid);
    else if (p == QLatin1String("ENTRYID"))
        sqlite3_result_int64(ctx, 0);
    else if (p == QLatin1String("INSTANCE"))
        sqlite3_result_int64(ctx, 1);
    else if (p == QLatin1String("SCHEMAID"))
        sqlite3_result_int64(ctx, env.uid);
    else if (p == QLatin1String("TERMINAL"))
        resultText(ctx, env.terminal);
    else if (p == QLatin1String("LANGUAGE"))
        resultText(ctx, languageText(env));
    else if (p == QLatin1String("LANG"))
        resultText(ctx, QStringLiteral("US"));
    else if (p == QLatin1String("ISDBA"))
        resultText(ctx,
            env.user.compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0 ? QStringLiteral("TRUE")
                                                                             : QStringLiteral("FALSE"));
    else if (p == QLatin1String("CLIENT_INFO"))
        resultText(ctx, env.clientInfo);
    else
        fail(2003, QStringLiteral("invalid USERENV parameter"));
}

std::optional<QString> userenvValue(const SessionEnv &env, const QString &p)
{
    const QString none;
    const QHash<QString, QString> values = {
        {QStringLiteral("ACTION"), env.action},
        {QStringLiteral("AUTHENTICATED_IDENTITY"), env.user},
        {QStringLiteral("AUTHENTICATION_METHOD"), QStringLiteral("PASSWORD")},
        {QStringLiteral("AUDITED_CURSORID"), none},
        {QStringLiteral("BG_JOB_ID"), none},
        {QStringLiteral("CDB_NAME"), none},
        {QStringLiteral("CLIENT_IDENTIFIER"), none},
        {QStringLiteral("CLIENT_INFO"), env.clientInfo},
        {QStringLiteral("CLIENT_PROGRAM_NAME"), env.program},
        {QStringLiteral("CON_ID"), QStringLiteral("0")},
        {QStringLiteral("CON_NAME"), env.dbName},
        {QStringLiteral("CURRENT_BIND"), none},
        {QStringLiteral("CURRENT_EDITION_NAME"), QStringLiteral("ORA$BASE")},
        {QStringLiteral("CURRENT_SCHEMA"), env.schema.isEmpty() ? env.user : env.schema},
        {QStringLiteral("CURRENT_SCHEMAID"), QString::number(env.uid)},
        {QStringLiteral("CURRENT_SQL"), none},
        {QStringLiteral("CURRENT_USER"), env.user},
        {QStringLiteral("CURRENT_USERID"), QString::number(env.uid)},
        {QStringLiteral("DATABASE_ROLE"), QStringLiteral("PRIMARY")},
        {QStringLiteral("DB_DOMAIN"), none},
        {QStringLiteral("DB_NAME"), env.dbName},
        {QStringLiteral("DB_UNIQUE_NAME"), env.dbName},
        {QStringLiteral("DBLINK_INFO"), none},
        {QStringLiteral("ENTERPRISE_IDENTITY"), none},
        {QStringLiteral("ENTRYID"), QStringLiteral("0")},
        {QStringLiteral("FG_JOB_ID"), QStringLiteral("0")},
        {QStringLiteral("GLOBAL_CONTEXT_MEMORY"), QStringLiteral("0")},
        {QStringLiteral("GLOBAL_UID"), none},
        {QStringLiteral("HOST"), env.host},
        {QStringLiteral("IDENTIFICATION_TYPE"), QStringLiteral("LOCAL")},
        {QStringLiteral("INSTANCE"), QStringLiteral("1")},
        {QStringLiteral("INSTANCE_NAME"), env.instanceName},
        {QStringLiteral("IP_ADDRESS"), none},
        {QStringLiteral("ISDBA"),
            env.user.compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0 ? QStringLiteral("TRUE")
                                                                             : QStringLiteral("FALSE")},
        {QStringLiteral("LANG"), QStringLiteral("US")},
        {QStringLiteral("LANGUAGE"), languageText(env)},
        {QStringLiteral("MODULE"), env.module},
        {QStringLiteral("NETWORK_PROTOCOL"), none},
        {QStringLiteral("NLS_CALENDAR"), QStringLiteral("GREGORIAN")},
        {QStringLiteral("NLS_CURRENCY"), env.nlsCurrency},
        {QStringLiteral("NLS_DATE_FORMAT"), env.nlsDateFormat},
        {QStringLiteral("NLS_DATE_LANGUAGE"), env.nlsDateLanguage},
        {QStringLiteral("NLS_SORT"), QStringLiteral("BINARY")},
        {QStringLiteral("NLS_TERRITORY"), env.nlsTerritory},
        {QStringLiteral("OS_USER"), env.osUser},
        {QStringLiteral("PLATFORM_SLASH"), QStringLiteral("/")},
        {QStringLiteral("POLICY_INVOKER"), none},
        {QStringLiteral("PROXY_ENTERPRISE_IDENTITY"), none},
        {QStringLiteral("PROXY_USER"), none},
        {QStringLiteral("PROXY_USERID"), none},
        {QStringLiteral("SERVER_HOST"), env.host},
        {QStringLiteral("SERVICE_NAME"), env.dbName},
        {QStringLiteral("SESSION_EDITION_ID"), QStringLiteral("134")},
        {QStringLiteral("SESSION_EDITION_NAME"), QStringLiteral("ORA$BASE")},
        {QStringLiteral("SESSION_USER"), env.user},
        {QStringLiteral("SESSION_USERID"), QString::number(env.uid)},
        {QStringLiteral("SESSIONID"), QString::number(env.sid)},
        {QStringLiteral("SID"), QString::number(env.sid)},
        {QStringLiteral("STATEMENTID"), none},
        {QStringLiteral("TERMINAL"), env.terminal},
    };
    const auto it = values.constFind(p);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

void fnSysContext(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString ns = stringArg(ctx, argv[0]).trimmed().toUpper();
    const QString p = stringArg(ctx, argv[1]).trimmed().toUpper();
    if (ns != QLatin1String("USERENV")) {
        // A context no package has set holds nothing.
        sqlite3_result_null(ctx);
        return;
    }
    const std::optional<QString> value = userenvValue(envOf(ctx), p);
    if (!value)
        fail(2003, QStringLiteral("invalid USERENV parameter"));
    qint64 length = argc > 2 ? integerArg(ctx, argv[2]) : 256;
    if (length < 1 || length > 4000)
        length = 256;
    QString text = *value;
    if (text.toUtf8().size() > length)
        text = QString::fromUtf8(text.toUtf8().left(length));
    resultText(ctx, text);
}

void fnSysGuid(sqlite3_context *ctx, int, sqlite3_value **)
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    sqlite3_result_blob(ctx, words, sizeof words, SQLITE_TRANSIENT);
}

// ---------------------------------------------------------------------------------------------
// ROWID: object id (6), file (3), block (6), row (3) in Oracle's base-64 digits. The SQLite rowid
// is split over them so that every 64-bit rowid survives: bits 0-11 and 48-53 in the row field,
// 12-47 in the block, 54-63 in the file field above a base of 1, so a rowid below 2^54 always
// shows file "AAB" as Oracle's first data file would.

const char kRowidDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void appendBase64(std::string &out, quint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(kRowidDigits[(value >> (6 * i)) & 63]);
}

void fnRowid(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const quint64 object = quint64(integerArg(ctx, argv[0])) & ((quint64(1) << 36) - 1);
    const quint64 rowid = quint64(integerArg(ctx, argv[1]));
    const quint64 row = (rowid & 0xFFF) | (((rowid >> 48) & 0x3F) << 12);
    const quint64 block = (rowid >> 12) & ((quint64(1) << 36) - 1);
    const quint64 file = (rowid >> 54) + 1;
    std::string text;
    appendBase64(text, object, 6);
    appendBase64(text, file, 3);
    appendBase64(text, block, 6);
    appendBase64(text, row, 3);
    resultUtf8(ctx, text);
}

void fnRowidRow(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::string_view text = typeOf(argv[0]) == SQLITE_TEXT ? utf8Of(argv[0]) : std::string_view();
    if (text.size() != 18) {
        sqlite3_result_null(ctx);
        return;
    }
    quint64 fields[4] = {0, 0, 0, 0};
    const int widths[4] = {6, 3, 6, 3};
    size_t at = 0;
    for (int f = 0; f < 4; ++f) {
        for (int i = 0; i < widths[f]; ++i) {
            const char *p = std::strchr(kRowidDigits, text[at++]);
            if (!p || !*p) {
                sqlite3_result_null(ctx);
                return;
            }
            fields[f] = fields[f] << 6 | quint64(p - kRowidDigits);
        }
    }
    const quint64 file = fields[1], block = fields[2], row = fields[3];
    if (file < 1 || file > 1024) {
        sqlite3_result_null(ctx);
        return;
    }
    const quint64 rowid = ((file - 1) << 54) | ((row >> 12) << 48) | (block << 12) | (row & 0xFFF);
    sqlite3_result_int64(ctx, qint64(rowid));
}

// ---------------------------------------------------------------------------------------------
// Aggregates; each also runs as a window function, so every one can take a row back out.

template<typename Step>
void guardedStep(sqlite3_context *ctx, Step step)
{
    try {
        step();
    } catch (const EngineError &e) {
        reportError(ctx, e.message());
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    }
}

struct Moments
{
    qint64 count;
    double mean;
    double m2;
};

void momentsStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        const double x = doubleArg(ctx, argv[0]);
        auto *m = static_cast<Moments *>(sqlite3_aggregate_context(ctx, sizeof(Moments)));
        if (!m)
            throw std::bad_alloc();
        ++m->count;
        const double delta = x - m->mean;
        m->mean += delta / double(m->count);
        m->m2 += delta * (x - m->mean);
    });
}

void momentsInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        const double x = doubleArg(ctx, argv[0]);
        auto *m = static_cast<Moments *>(sqlite3_aggregate_context(ctx, sizeof(Moments)));
        if (!m || m->count == 0)
            return;
        if (--m->count == 0) {
            m->mean = m->m2 = 0;
            return;
        }
        const double delta = x - m->mean;
        m->mean -= delta / double(m->count);
        m->m2 -= delta * (x - m->mean);
    });
}

void momentsResult(sqlite3_context *ctx, bool standardDeviation)
{
    auto *m = static_cast<Moments *>(sqlite3_aggregate_context(ctx, 0));
    if (!m || m->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // One row gives 0, as Oracle's sample variance does.
    const double variance = m->count == 1 ? 0.0 : std::max(0.0, m->m2 / double(m->count - 1));
    guardedStep(ctx, [&] { resultDouble(ctx, round15(standardDeviation ? std::sqrt(variance) : variance)); });
}

void stddevValue(sqlite3_context *ctx)
{
    momentsResult(ctx, true);
}

void varianceValue(sqlite3_context *ctx)
{
    momentsResult(ctx, false);
}

template<typename T>
T *heapState(sqlite3_context *ctx, bool create)
{
    auto **slot = static_cast<T **>(sqlite3_aggregate_context(ctx, create ? int(sizeof(T *)) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new T();
    return *slot;
}

template<typename T>
void freeHeapState(sqlite3_context *ctx)
{
    auto **slot = static_cast<T **>(sqlite3_aggregate_context(ctx, 0));
    if (slot) {
        delete *slot;
        *slot = nullptr;
    }
}

using MedianState = std::vector<double>;

void medianStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        const double x = doubleArg(ctx, argv[0]);
        heapState<MedianState>(ctx, true)->push_back(x);
    });
}

void medianInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        const double x = doubleArg(ctx, argv[0]);
        MedianState *s = heapState<MedianState>(ctx, false);
        if (!s)
            return;
        const auto it = std::find(s->begin(), s->end(), x);
        if (it != s->end())
            s->erase(it);
    });
}

void medianValue(sqlite3_context *ctx)
{
    MedianState *s = heapState<MedianState>(ctx, false);
    if (!s || s->empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    MedianState v = *s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : round15((v[n / 2 - 1] + v[n / 2]) / 2.0);
    guardedStep(ctx, [&] { resultDouble(ctx, median); });
}

void medianFinal(sqlite3_context *ctx)
{
    medianValue(ctx);
    freeHeapState<MedianState>(ctx);
}

struct ListaggState
{
    std::deque<std::string> items;
    std::string separator;
    bool separatorSet = false;
};

void listaggStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        ListaggState *s = heapState<ListaggState>(ctx, true);
        if (!s->separatorSet && argc > 1) {
            s->separator = typeOf(argv[1]) == SQLITE_NULL ? std::string() : utf8Arg(ctx, argv[1]);
            s->separatorSet = true;
        }
        s->items.push_back(utf8Arg(ctx, argv[0]));
    });
}

void listaggInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    ListaggState *s = heapState<ListaggState>(ctx, false);
    if (s && !s->items.empty())
        s->items.pop_front();
}

void listaggValue(sqlite3_context *ctx)
{
    ListaggState *s = heapState<ListaggState>(ctx, false);
    if (!s || s->items.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string out;
    for (size_t i = 0; i < s->items.size(); ++i) {
        if (i)
            out += s->separator;
        out += s->items[i];
    }
    // LISTAGG returns a VARCHAR2, so it has that type's limit.
    if (out.size() > 4000) {
        reportError(
            ctx, EngineError(1489, QStringLiteral("result of string concatenation is too long")).message());
        return;
    }
    resultUtf8(ctx, out);
}

void listaggFinal(sqlite3_context *ctx)
{
    listaggValue(ctx);
    freeHeapState<ListaggState>(ctx);
}

// ---------------------------------------------------------------------------------------------
// Registration

struct ScalarDef
{
    const char *name;
    int minArgs;
    int maxArgs; // -1: any number from minArgs on
    Function fn;
    bool deterministic;
};

#define STRICT(f) &guarded<f, true>
#define LOOSE(f) &guarded<f, false>

const ScalarDef kScalars[] = {
    {"ora_substr", 2, 3, STRICT(fnSubstr), true},
    {"ora_instr", 2, 4, STRICT(fnInstr), true},
    {"ora_length", 1, 1, STRICT(fnLength), true},
    {"ora_lengthb", 1, 1, STRICT(fnLengthb), true},
    {"ora_upper", 1, 1, STRICT(fnUpper), true},
    {"ora_lower", 1, 1, STRICT(fnLower), true},
    {"ora_initcap", 1, 1, STRICT(fnInitcap), true},
    {"ora_lpad", 2, 3, STRICT(fnLpad), true},
    {"ora_rpad", 2, 3, STRICT(fnRpad), true},
    {"ora_ltrim", 1, 2, STRICT(fnLtrim), true},
    {"ora_rtrim", 1, 2, STRICT(fnRtrim), true},
    {"ora_trim", 3, 3, LOOSE(fnTrim), true},
    {"ora_replace", 2, 3, LOOSE(fnReplace), true},
    {"ora_translate", 3, 3, STRICT(fnTranslate), true},
    {"ora_chr", 1, 1, STRICT(fnChr), true},
    {"ora_ascii", 1, 1, STRICT(fnAscii), true},
    {"ora_concat", 2, -1, LOOSE(fnConcat), true},
    {"ora_reverse", 1, 1, STRICT(fnReverse), true},
    {"ora_soundex", 1, 1, STRICT(fnSoundex), true},
    {"ora_regexp_like", 2, 3, STRICT(fnRegexpLike), true},
    {"ora_regexp_substr", 2, 6, STRICT(fnRegexpSubstr), true},
    {"ora_regexp_instr", 2, 7, STRICT(fnRegexpInstr), true},
    {"ora_regexp_replace", 2, 6, LOOSE(fnRegexpReplace), true},
    {"ora_regexp_count", 2, 4, STRICT(fnRegexpCount), true},
    {"ora_num", 1, 1, STRICT(fnNum), true},
    {"ora_div", 2, 2, STRICT(fnDiv), true},
    {"ora_round", 1, 2, STRICT(fnRound), true},
    {"ora_trunc", 1, 2, STRICT(fnTrunc), true},
    {"ora_mod", 2, 2, STRICT(fnMod), true},
    {"ora_remainder", 2, 2, STRICT(fnRemainder), true},
    {"ora_ceil", 1, 1, STRICT(fnCeil), true},
    {"ora_floor", 1, 1, STRICT(fnFloor), true},
    {"ora_abs", 1, 1, STRICT(fnAbs), true},
    {"ora_sign", 1, 1, STRICT(fnSign), true},
    {"ora_power", 2, 2, STRICT(fnPower), true},
    {"ora_sqrt", 1, 1, STRICT(fnSqrt), true},
    {"ora_exp", 1, 1, STRICT(fnExp), true},
    {"ora_ln", 1, 1, STRICT(fnLn), true},
    {"ora_log", 2, 2, STRICT(fnLog), true},
    {"ora_bitand", 2, 2, STRICT(fnBitand), true},
    {"ora_greatest", 1, -1, STRICT(fnGreatest), true},
    {"ora_least", 1, -1, STRICT(fnLeast), true},
    {"ora_nvl2", 3, 3, LOOSE(fnNvl2), true},
    {"ora_sysdate", 0, 0, LOOSE(fnSysdate), false},
    {"ora_systimestamp", 0, 0, LOOSE(fnSystimestamp), false},
    {"ora_current_date", 0, 0, LOOSE(fnSysdate), false},
    {"ora_current_timestamp", 0, 0, LOOSE(fnSystimestamp), false},
    {"ora_date_add", 2, 2, STRICT(fnDateAdd), true},
    {"ora_date_diff", 2, 2, STRICT(fnDateDiff), true},
    {"ora_add_months", 2, 2, STRICT(fnAddMonths), true},
    {"ora_months_between", 2, 2, STRICT(fnMonthsBetween), true},
    {"ora_last_day", 1, 1, STRICT(fnLastDay), true},
    {"ora_next_day", 2, 2, STRICT(fnNextDay), true},
    {"ora_round_date", 1, 2, STRICT(fnRoundDate), true},
    {"ora_trunc_date", 1, 2, STRICT(fnTruncDate), true},
    {"ora_extract", 2, 2, STRICT(fnExtract), true},
    {"ora_to_char_number", 1, 3, STRICT(fnToCharNumber), true},
    {"ora_to_char_date", 1, 3, STRICT(fnToCharDate), true},
    {"ora_to_char_timestamp", 1, 3, STRICT(fnToCharTimestamp), true},
    {"ora_to_date", 1, 3, STRICT(fnToDate), true},
    {"ora_to_timestamp", 1, 3, STRICT(fnToTimestamp), true},
    {"ora_to_number", 1, 3, STRICT(fnToNumber), true},
    {"ora_rawtohex", 1, 1, STRICT(fnRawToHex), true},
    {"ora_hextoraw", 1, 1, STRICT(fnHexToRaw), true},
    {"ora_to_blob", 1, 1, STRICT(fnHexToRaw), true},
    {"ora_to_clob", 1, 1, STRICT(fnToClob), true},
    {"ora_user", 0, 0, LOOSE(fnUser), false},
    {"ora_constraint_violated", 3, 3, LOOSE(fnConstraintViolated), false},
    {"ora_uid", 0, 0, LOOSE(fnUid), false},
    {"ora_userenv", 1, 1, STRICT(fnUserenv), false},
    {"ora_sys_context", 2, 3, STRICT(fnSysContext), false},
    {"ora_sys_guid", 0, 0, LOOSE(fnSysGuid), false},
    {"ora_rowid", 2, 2, STRICT(fnRowid), true},
    {"ora_rowid_row", 1, 1, STRICT(fnRowidRow), true},
};

#undef STRICT
#undef LOOSE

struct AggregateDef
{
    const char *name;
    int args;
    void (*step)(sqlite3_context *, int, sqlite3_value **);
    void (*final)(sqlite3_context *);
    void (*value)(sqlite3_context *);
    void (*inverse)(sqlite3_context *, int, sqlite3_value **);
};

const AggregateDef kAggregates[] = {
    {"ora_stddev", 1, momentsStep, stddevValue, stddevValue, momentsInverse},
    {"ora_variance", 1, momentsStep, varianceValue, varianceValue, momentsInverse},
    {"ora_median", 1, medianStep, medianFinal, medianValue, medianInverse},
    {"ora_listagg", 1, listaggStep, listaggFinal, listaggValue, listaggInverse},
    {"ora_listagg", 2, listaggStep, listaggFinal, listaggValue, listaggInverse},
};

} // namespace

bool registerOracleFunctions(sqlite3 *db, SessionEnv *env, QString *error)
{
    auto refused = [&](const char *name) {
        if (error)
            *error = QStringLiteral("cannot register %1: %2")
                         .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    };
    for (const ScalarDef &f : kScalars) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (f.maxArgs < 0) {
            if (sqlite3_create_function_v2(db, f.name, -1, flags, env, f.fn, nullptr, nullptr, nullptr)
                != SQLITE_OK)
                return refused(f.name);
            continue;
        }
        for (int n = f.minArgs; n <= f.maxArgs; ++n) {
            if (sqlite3_create_function_v2(db, f.name, n, flags, env, f.fn, nullptr, nullptr, nullptr)
                != SQLITE_OK)
                return refused(f.name);
        }
    }
    for (const AggregateDef &a : kAggregates) {
        if (sqlite3_create_window_function(db, a.name, a.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, env,
                a.step, a.final, a.value, a.inverse, nullptr)
            != SQLITE_OK)
            return refused(a.name);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The format models outside SQL

QString formatDate(const QDateTime &value, const QString &format, const SessionEnv &env)
{
    OraDateTime v = fromQDateTime(value);
    v.nanos = 0;
    return formatDateTime(v, format.isEmpty() ? env.nlsDateFormat : format, false, 0);
}

QString formatTimestamp(
    const QDateTime &value, int fractionDigits, const QString &format, const SessionEnv &env)
{
    return formatDateTime(fromQDateTime(value), format.isEmpty() ? env.nlsTimestampFormat : format, true,
        std::clamp(fractionDigits, 0, 9));
}

QString formatNumber(double value, const QString &format, const SessionEnv &env)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    return formatNumberModel(Decimal::fromDouble(value), format, nlsOf(env));
}

QString formatNumberText(qint64 value, const QString &format, const SessionEnv &env)
{
    return formatNumberModel(Decimal::fromInt(value), format, nlsOf(env));
}

QDateTime parseDate(const QString &text, const QString &format, const SessionEnv &env)
{
    const OraDateTime v
        = parseDateTime(text, format.isEmpty() ? env.nlsDateFormat : format, false, statementTime(env));
    checkDateRange(v);
    return toQDateTime(v);
}

double parseNumber(const QString &text, const QString &format, const SessionEnv &env)
{
    return parseNumberModel(text, format, nlsOf(env)).toDouble();
}

QString dateToStorage(const QDateTime &value)
{
    OraDateTime v = fromQDateTime(value);
    return QString::fromStdString(dateStorageText(v));
}

QString timestampToStorage(const QDateTime &value)
{
    return QString::fromStdString(timestampStorageText(fromQDateTime(value)));
}

std::optional<QDateTime> dateFromStorage(const QString &text)
{
    const std::optional<OraDateTime> v = parseStorageDateTime(text.toStdString());
    if (!v)
        return std::nullopt;
    return toQDateTime(*v);
}

} // namespace engine
