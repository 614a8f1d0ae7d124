// The built-in functions' common ground (FunctionSupport.h): errors, the session's clock and NLS
// settings, reading arguments and setting results; the one loop that registers every family's
// table on a connection; and the format models for callers outside SQL (SqlFunctions.h).
#include "engine/functions/SqlFunctions.h"
#include "engine/functions/FunctionSupport.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace builtin {

// ---------------------------------------------------------------------------------------------
// Errors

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
    // SQLite copies the message during the call, so the local buffer may go afterwards.
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// ---------------------------------------------------------------------------------------------
// Session

NlsSettings nlsOf(const SessionEnv &env)
{
    NlsSettings nls;
    // Two characters are needed, decimal first and group second; a shorter setting leaves both
    // defaults of NlsSettings in place.
    if (env.nlsNumericCharacters.size() >= 2) {
        nls.decimal = env.nlsNumericCharacters[0];
        nls.group = env.nlsNumericCharacters[1];
    }
    nls.currency = env.nlsCurrency;
    nls.dualCurrency = env.nlsCurrency;
    if (env.nlsTerritory == QLatin1String("AMERICA"))
        return nls;
    try {
        // The territory goes through the parser of NLS parameter texts, which throws for a name it
        // does not know.
        nls.applyParameterText(QStringLiteral("NLS_ISO_CURRENCY = '%1'").arg(env.nlsTerritory));
    } catch (const EngineError &) {
        // An unknown territory keeps the American code.
    }
    return nls;
}

OraDateTime fromQDateTime(const QDateTime &value)
{
    const QTime time = value.time();
    // Whole seconds and the fraction travel apart: 13:00:00.250 passes 46800 here and 250000000
    // nanoseconds on the next line.
    OraDateTime v
        = OraDateTime::fromJulianDay(value.date().toJulianDay(), time.msecsSinceStartOfDay() / 1000);
    v.nanos = time.msec() * 1000000;
    return v;
}

// Wall-clock values travel in a UTC QDateTime so that no time-zone rule shifts them.
QDateTime toQDateTime(const OraDateTime &v)
{
    // QTime holds milliseconds, so the division cuts finer digits: 123456789 nanoseconds become
    // 123 ms.
    return QDateTime(
        QDate::fromJulianDay(v.julianDay()), QTime(v.hour, v.minute, v.second, v.nanos / 1000000), Qt::UTC);
}

// An invalid env.statementTime means "not read yet". Once filled, the time stays until that field
// is made invalid again, so a new statement needs it cleared to see a new time.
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

QString hexOf(sqlite3_value *v)
{
    const QByteArray bytes(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Converts by the value's storage class. NULL lands in the default branch and gives a default
// Decimal, not an error, so a caller that must tell NULL apart has to test for it first.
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
        // Decimal::parse takes the decimal character as a char, so one outside ASCII falls back to
        // '.'. With ',' set, "1,5" is read as 1.5.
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

// Integers and reals skip Decimal, so an infinite real passes through here although decimalArg
// refuses it; texts, blobs and NULL follow decimalArg's rules.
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

qint64 integerArg(sqlite3_context *ctx, sqlite3_value *v)
{
    if (typeOf(v) == SQLITE_INTEGER)
        return sqlite3_value_int64(v);
    // The fraction is cut, not rounded: 2.7 counts as 2.
    const Decimal d = decimalArg(ctx, v).truncatedTo(0);
    if (const std::optional<qint64> i = d.toInt64())
        return *i;
    // A number beyond 64 bits saturates at half the limit, which leaves callers room to add or
    // subtract a position without overflow: 1e30 gives 4611686018427387903.
    return d.negative ? std::numeric_limits<qint64>::min() / 2 : std::numeric_limits<qint64>::max() / 2;
}

namespace {

QString numberTextOf(sqlite3_context *ctx, sqlite3_value *v)
{
    const SessionEnv &env = envOf(ctx);
    return numberText(decimalArg(ctx, v),
        env.nlsNumericCharacters.isEmpty() ? QLatin1Char('.') : env.nlsNumericCharacters[0]);
}

} // namespace

// Numbers are written with the session's decimal character and blobs as upper case hex. NULL gives
// an empty QString, so the result cannot show whether the argument was NULL.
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
    // A text is copied byte for byte, which spares it the trip through UTF-16 and back.
    if (typeOf(v) == SQLITE_TEXT)
        return std::string(utf8Of(v));
    return stringArg(ctx, v).toStdString();
}

// Reads a text in two attempts, storage form first, then the session's date format. NULL ends in
// the default branch and raises the NUMBER error, so it has to be filtered out before the call.
OraDateTime dateArg(sqlite3_context *ctx, sqlite3_value *v, bool *isTimestamp)
{
    switch (typeOf(v)) {
    case SQLITE_TEXT: {
        bool fraction = false;
        // Storage form goes first so that a value from a column reads the same whatever
        // nlsDateFormat says.
        if (std::optional<OraDateTime> d = parseStorageDateTime(utf8Of(v), &fraction)) {
            if (isTimestamp)
                *isTimestamp = fraction;
            return *d;
        }
        // A text read by the session's date format counts as a DATE, so the flag is set to false
        // before the parse.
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
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; utf8 is destroyed when this function
    // returns.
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
    // Whole values are stored as integers, so 3.0 becomes 3. The bound lies just under 2^63 (about
    // 9.223e18), which keeps the cast in range; 1e19 stays a real.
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

double round15(double v)
{
    // The trip through Decimal drops the digits fromDouble does not keep; infinity and NaN bypass
    // it.
    return std::isfinite(v) ? Decimal::fromDouble(v).toDouble() : v;
}

void resultDate(sqlite3_context *ctx, const OraDateTime &v)
{
    // The check comes before the text is built, so a date outside the range raises an error
    // instead of reaching storage.
    checkDateRange(v);
    resultUtf8(ctx, dateStorageText(v));
}

void resultTimestamp(sqlite3_context *ctx, const OraDateTime &v)
{
    checkDateRange(v);
    resultUtf8(ctx, timestampStorageText(v));
}

} // namespace builtin

using namespace builtin;

// Each function gets env as its user data, with no destructor, so env must outlive the
// connection's use of these functions. The first refusal ends the work, and functions registered
// before it stay registered.
bool registerOracleFunctions(sqlite3 *db, SessionEnv *env, QString *error)
{
    auto refused = [&](const char *name) {
        // The message is read right after the refusal, since a later call on db may replace it;
        // error may be null.
        if (error)
            *error = QStringLiteral("cannot register %1: %2")
                         .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    };
    const std::span<const ScalarDef> families[] = {characterFunctions(), regexFunctions(), numberFunctions(),
        dateFunctions(), intervalFunctions(), conversionFunctions(), miscFunctions(), randomFunctions(),
        timeZoneFunctions(), jsonFunctions(), cycleFunctions(), statisticFunctions()};
    for (const std::span<const ScalarDef> family : families) {
        for (const ScalarDef &f : family) {
            // SQLite may evaluate a deterministic function once for constant arguments and reuse
            // the result. The random functions carry false here, or repeated draws could collapse
            // into one.
            const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
            // A function of any number of arguments is one registration with -1.
            const int first = f.maxArgs < 0 ? -1 : f.minArgs;
            const int last = f.maxArgs < 0 ? -1 : f.maxArgs;
            // SQLite tells functions apart by name and argument count, so minArgs 1 and maxArgs 3
            // make three registrations, and other counts are refused by SQLite itself. For -1 the
            // loop runs once.
            for (int n = first; n <= last; ++n) {
                if (sqlite3_create_function_v2(db, f.name, n, flags, env, f.fn, nullptr, nullptr, nullptr)
                    != SQLITE_OK)
                    return refused(f.name);
            }
        }
    }
    for (const std::span<const AggregateDef> family : {aggregateFunctions(), statisticAggregates()}) {
        for (const AggregateDef &a : family) {
            // The value and inverse callbacks let the aggregates also run with OVER and a moving
            // frame, where rows leave as well as enter.
            if (sqlite3_create_window_function(db, a.name, a.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, env,
                    a.step, a.final, a.value, a.inverse, nullptr)
                != SQLITE_OK)
                return refused(a.name);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The format models outside SQL

QString formatDate(const QDateTime &value, const QString &format, const SessionEnv &env)
{
    OraDateTime v = fromQDateTime(value);
    // A DATE has whole seconds, so the milliseconds of the QDateTime are dropped before
    // formatting.
    v.nanos = 0;
    return formatDateTime(v, format.isEmpty() ? env.nlsDateFormat : format, false, 0);
}

QString formatTimestamp(
    const QDateTime &value, int fractionDigits, const QString &format, const SessionEnv &env)
{
    // Nanoseconds have nine digits, hence the upper limit: a request for 12 gives 9. The QDateTime
    // supplies milliseconds, so digits after the third are zeros.
    return formatDateTime(fromQDateTime(value), format.isEmpty() ? env.nlsTimestampFormat : format, true,
        std::clamp(fractionDigits, 0, 9));
}

QString formatNumber(double value, const QString &format, const SessionEnv &env)
{
    // NaN and the infinities are answered here, whatever the format, before the conversion to
    // Decimal.
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    return formatNumberModel(Decimal::fromDouble(value), format, nlsOf(env));
}

QString formatNumberText(qint64 value, const QString &format, const SessionEnv &env)
{
    // Starts from the integer itself, so values above 2^53 keep digits that formatNumber's double
    // would round away.
    return formatNumberModel(Decimal::fromInt(value), format, nlsOf(env));
}

QDateTime parseDate(const QString &text, const QString &format, const SessionEnv &env)
{
    const OraDateTime v
        = parseDateTime(text, format.isEmpty() ? env.nlsDateFormat : format, false, statementTime(env));
    // Checked before the conversion, so the caller gets an error and not a QDateTime outside the
    // range.
    checkDateRange(v);
    return toQDateTime(v);
}

double parseNumber(const QString &text, const QString &format, const SessionEnv &env)
{
    // The result is a double, so whole numbers above 2^53 may be rounded.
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

std::optional<QDateTime> dateFromStorage(std::string_view utf8)
{
    std::string_view zone;
    const std::optional<OraDateTime> v = parseStorageDateTime(utf8, nullptr, &zone);
    if (!v)
        return std::nullopt;
    // Without a zone the result is the wall-clock time carried in UTC, and its UTC label says
    // nothing about where the time was taken.
    if (zone.empty())
        return toQDateTime(*v);
    // A TIMESTAMP WITH TIME ZONE of its own zone: the same local time, in that zone.
    const TimeZone z = timeZoneNamed(QString::fromUtf8(zone.data(), qsizetype(zone.size())));
    const QDateTime local = toQDateTime(*v);
    // Date and time are taken over unchanged, not converted: 12:00 stored with +02:00 stays 12:00
    // and gets that offset. A valid region wins over the fixed offset.
    return QDateTime(local.date(), local.time(), z.region.isValid() ? z.region : QTimeZone(z.fixedOffset));
}

std::optional<QDateTime> dateFromStorage(const QString &text)
{
    // The temporary std::string lives until the end of this full expression, so the view stays
    // valid throughout the call, and the returned QDateTime does not refer to it.
    return dateFromStorage(std::string_view(text.toStdString()));
}

} // namespace engine
