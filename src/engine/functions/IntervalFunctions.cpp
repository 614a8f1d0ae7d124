// The interval functions (SqlFunctions.h): datetime arithmetic with intervals, the difference of
// two timestamps, EXTRACT from an interval, NUMTODSINTERVAL, NUMTOYMINTERVAL, TO_DSINTERVAL,
// TO_YMINTERVAL, an interval's display text and the store rule of interval columns. Intervals
// arrive as the INTEGER months or microseconds of core/Interval.h.
#include "engine/core/Interval.h"
#include "engine/functions/FunctionSupport.h"

#include <cmath>
#include <cstdlib>

namespace engine::builtin {

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The result of datetime arithmetic: a DATE, a TIMESTAMP, or one with the zone it came with.
void resultDatetime(
    sqlite3_context *ctx, const OraDateTime &v, bool timestamp, const QString &zone = QString())
{
    if (!zone.isEmpty()) {
        checkDateRange(v);
        resultUtf8(ctx, timestampStorageText(v) + ' ' + zone.toStdString());
        return;
    }
    if (timestamp) {
        resultTimestamp(ctx, v);
        return;
    }
    OraDateTime d = v;
    d.nanos = 0;
    resultDate(ctx, d);
}

// An interval argument: its INTEGER, or a text read as the interval it spells.
qint64 intervalArg(sqlite3_context *ctx, sqlite3_value *v, bool yearMonth)
{
    switch (typeOf(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT:
        return std::llround(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const QString text = stringArg(ctx, v);
        // A column of TEXT affinity (a view's, a union's) may hand the INTEGER back as text.
        bool whole = false;
        const qint64 n = text.toLongLong(&whole);
        if (whole)
            return n;
        return yearMonth ? parseYearMonthText(text) : parseDaySecondText(text);
    }
    default:
        inconsistentTypes(yearMonth ? "INTERVAL YEAR TO MONTH" : "INTERVAL DAY TO SECOND", "BINARY");
    }
}

// ora_dt_add_ds(datetime, microseconds): DATE or TIMESTAMP plus a DAY TO SECOND interval.
void fnAddDaySecond(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool timestamp = false;
    const OraDateTime d = dateArg(ctx, argv[0], &timestamp);
    const qint64 add = intervalArg(ctx, argv[1], false);
    const qint64 micros = d.totalSeconds() * kMicrosPerSecond + d.nanos / 1000 + add;
    const qint64 seconds = floorDiv(micros, kMicrosPerSecond);
    OraDateTime r = OraDateTime::fromTotalSeconds(seconds);
    r.nanos = int((micros - seconds * kMicrosPerSecond) * 1000);
    resultDatetime(ctx, r, timestamp, zoneOfValue(argv[0]));
}

// ora_dt_add_ym(datetime, months): unlike ADD_MONTHS, a day the target month lacks is an error.
void fnAddYearMonth(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool timestamp = false;
    OraDateTime d = dateArg(ctx, argv[0], &timestamp);
    const qint64 months = intervalArg(ctx, argv[1], true);
    const qint64 index = qint64(astronomicalYear(d.year)) * 12 + (d.month - 1) + months;
    const qint64 year = floorDiv(index, 12);
    const int month = int(index - year * 12) + 1;
    if (year < -4712 || year > 9999)
        yearOutOfRange();
    d.year = oracleYear(int(year));
    d.month = month;
    if (!OraDateTime::validYear(d.year))
        yearOutOfRange();
    if (d.day > OraDateTime::lastDayOfMonth(d.year, d.month))
        fail(1839, QStringLiteral("date not valid for month specified"));
    resultDatetime(ctx, d, timestamp, zoneOfValue(argv[0]));
}

// ora_dt_diff(a, b): a - b of two datetimes, at least one a TIMESTAMP, in microseconds.
void fnDatetimeDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Values with time zones differ as instants.
    const OraDateTime a = valueInUtc(ctx, argv[0]), b = valueInUtc(ctx, argv[1]);
    const qint64 micros
        = (a.totalSeconds() - b.totalSeconds()) * kMicrosPerSecond + (a.nanos - b.nanos) / 1000;
    sqlite3_result_int64(ctx, micros);
}

// ora_extract_interval(field, value, yearMonth)
void fnExtractInterval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString field = stringArg(ctx, argv[0]).trimmed().toUpper();
    const bool ym = integerArg(ctx, argv[2]) != 0;
    const qint64 v = intervalArg(ctx, argv[1], ym);
    const qint64 sign = v < 0 ? -1 : 1;
    const qint64 a = std::llabs(v);
    if (ym) {
        if (field == QLatin1String("YEAR"))
            sqlite3_result_int64(ctx, sign * (a / 12));
        else if (field == QLatin1String("MONTH"))
            sqlite3_result_int64(ctx, sign * (a % 12));
        else
            fail(30076, QStringLiteral("invalid extract field for extract source"));
        return;
    }
    const qint64 seconds = a % kMicrosPerDay / kMicrosPerSecond;
    if (field == QLatin1String("DAY"))
        sqlite3_result_int64(ctx, sign * (a / kMicrosPerDay));
    else if (field == QLatin1String("HOUR"))
        sqlite3_result_int64(ctx, sign * (seconds / 3600));
    else if (field == QLatin1String("MINUTE"))
        sqlite3_result_int64(ctx, sign * (seconds / 60 % 60));
    else if (field == QLatin1String("SECOND")) {
        const qint64 micros = a % (60 * kMicrosPerSecond);
        if (micros % kMicrosPerSecond == 0)
            sqlite3_result_int64(ctx, sign * (micros / kMicrosPerSecond));
        else
            resultDecimal(ctx,
                Decimal::parse(QStringLiteral("%1%2.%3")
                                   .arg(sign < 0 ? QStringLiteral("-") : QString())
                                   .arg(micros / kMicrosPerSecond)
                                   .arg(micros % kMicrosPerSecond, 6, 10, QLatin1Char('0'))
                                   .toStdString())
                    .value());
    } else
        fail(30076, QStringLiteral("invalid extract field for extract source"));
}

// NUMTODSINTERVAL(n, 'DAY' | 'HOUR' | 'MINUTE' | 'SECOND')
void fnNumToDsInterval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const double n = doubleArg(ctx, argv[0]);
    const IntervalUnit unit = intervalUnitOf(stringArg(ctx, argv[1]).trimmed());
    double perUnit = 0;
    switch (unit) {
    case IntervalUnit::Day:
        perUnit = double(kMicrosPerDay);
        break;
    case IntervalUnit::Hour:
        perUnit = 3600.0 * kMicrosPerSecond;
        break;
    case IntervalUnit::Minute:
        perUnit = 60.0 * kMicrosPerSecond;
        break;
    case IntervalUnit::Second:
        perUnit = double(kMicrosPerSecond);
        break;
    default:
        fail(1760, QStringLiteral("illegal argument for function"));
    }
    const double micros = std::round(n * perUnit);
    if (!std::isfinite(micros) || std::fabs(micros) >= 9.2e18)
        fail(1873, QStringLiteral("the leading precision of the interval is too small"));
    sqlite3_result_int64(ctx, qint64(micros));
}

// NUMTOYMINTERVAL(n, 'YEAR' | 'MONTH'): a fraction of a month is dropped.
void fnNumToYmInterval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const double n = doubleArg(ctx, argv[0]);
    const IntervalUnit unit = intervalUnitOf(stringArg(ctx, argv[1]).trimmed());
    if (unit != IntervalUnit::Year && unit != IntervalUnit::Month)
        fail(1760, QStringLiteral("illegal argument for function"));
    const double months = std::trunc(unit == IntervalUnit::Year ? n * 12 : n);
    if (!std::isfinite(months) || std::fabs(months) >= 1.2e10)
        fail(1873, QStringLiteral("the leading precision of the interval is too small"));
    sqlite3_result_int64(ctx, qint64(months));
}

void fnToDsInterval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int64(ctx, parseDaySecondText(stringArg(ctx, argv[0])));
}

void fnToYmInterval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int64(ctx, parseYearMonthText(stringArg(ctx, argv[0])));
}

// ora_interval_text(value, yearMonth, leading, fraction): the text Oracle prints.
void fnIntervalText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const bool ym = integerArg(ctx, argv[1]) != 0;
    const qint64 v = intervalArg(ctx, argv[0], ym);
    const int leading = int(integerArg(ctx, argv[2]));
    resultText(
        ctx, ym ? yearMonthText(v, leading) : daySecondText(v, leading, int(integerArg(ctx, argv[3]))));
}

// ora_store_interval(value, yearMonth, leading, fraction, column): what an interval column keeps.
void fnStoreInterval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool ym = integerArg(ctx, argv[1]) != 0;
    qint64 v = intervalArg(ctx, argv[0], ym);
    if (!ym)
        v = roundIntervalFraction(v, int(integerArg(ctx, argv[3])));
    checkIntervalPrecision(v, ym, int(integerArg(ctx, argv[2])));
    sqlite3_result_int64(ctx, v);
}

// ora_day_key(datetime): the day number with the time as its fraction, a numeric key that orders
// as the datetime does and measures days.
void fnDayKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const OraDateTime d = valueInUtc(ctx, argv[0]);
    sqlite3_result_double(ctx, double(d.julianDay()) + (d.secondsOfDay() + d.nanos / 1e9) / 86400.0);
}

// ora_month_key(datetime): the month number times 32, plus the day and the time as its fraction:
// n months before a date is its key less n * 32.
void fnMonthKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const OraDateTime d = valueInUtc(ctx, argv[0]);
    const double month = double(qint64(astronomicalYear(d.year)) * 12 + d.month - 1);
    sqlite3_result_double(ctx, month * 32 + d.day + (d.secondsOfDay() + d.nanos / 1e9) / 86400.0);
}

constexpr ScalarDef kFunctions[] = {
    {"ora_day_key", 1, 1, strict<fnDayKey>, true},
    {"ora_month_key", 1, 1, strict<fnMonthKey>, true},
    {"ora_dt_add_ds", 2, 2, strict<fnAddDaySecond>, true},
    {"ora_dt_add_ym", 2, 2, strict<fnAddYearMonth>, true},
    {"ora_dt_diff", 2, 2, strict<fnDatetimeDiff>, true},
    {"ora_extract_interval", 3, 3, strict<fnExtractInterval>, true},
    {"ora_numtodsinterval", 2, 2, strict<fnNumToDsInterval>, true},
    {"ora_numtoyminterval", 2, 2, strict<fnNumToYmInterval>, true},
    {"ora_to_dsinterval", 1, 1, strict<fnToDsInterval>, true},
    {"ora_to_yminterval", 1, 1, strict<fnToYmInterval>, true},
    {"ora_interval_text", 4, 4, strict<fnIntervalText>, true},
    {"ora_store_interval", 5, 5, loose<fnStoreInterval>, true},
};

} // namespace

std::span<const ScalarDef> intervalFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
