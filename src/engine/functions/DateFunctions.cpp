// The date functions (SqlFunctions.h): the statement's clock, date arithmetic, ADD_MONTHS,
// MONTHS_BETWEEN, LAST_DAY, NEXT_DAY, ROUND and TRUNC to a format element, and EXTRACT.
#include "engine/functions/FunctionSupport.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace engine::builtin {

namespace {

// Also serves ora_current_date. The clock value comes from the session environment, and its
// fraction is cleared because a DATE holds whole seconds.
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
    // Two texts are not swapped: the first is then read as the date and the second goes through
    // the number conversion.
    sqlite3_value *date = argv[0], *days = argv[1];
    // number + date is as good as date + number
    if (typeOf(date) != SQLITE_TEXT && typeOf(days) == SQLITE_TEXT)
        std::swap(date, days);
    const OraDateTime d = dateArg(ctx, date);
    const double n = doubleArg(ctx, days);
    // Must come before the rounding below: llround has no defined result for NaN or infinity,
    // while 1e8 days is 8.64e12 seconds and fits easily in a qint64.
    if (!std::isfinite(n) || std::fabs(n) > 1e8)
        yearOutOfRange();
    // Day fractions such as 1/24 have no exact double, so the product is rounded to the nearest
    // second instead of cut; 0.5 adds 43200 seconds. Any fraction of a second in the date is
    // dropped.
    const qint64 seconds = d.totalSeconds() + std::llround(n * 86400.0);
    resultDate(ctx, OraDateTime::fromTotalSeconds(seconds));
}

void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const OraDateTime a = dateArg(ctx, argv[0]), b = dateArg(ctx, argv[1]);
    // Whole seconds are subtracted as integers, then the fractions, whose difference may be
    // negative: 10.2 s less 9.7 s is 1 - 0.5 = 0.5 s.
    const double seconds = double(a.totalSeconds() - b.totalSeconds()) + double(a.nanos - b.nanos) / 1e9;
    resultDouble(ctx, seconds / 86400.0);
}

void fnAddMonths(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    OraDateTime d = dateArg(ctx, argv[0]);
    d.nanos = 0;
    // integerArg cuts the month count to a whole number, so 1.9 adds one month.
    resultDate(ctx, addMonths(d, integerArg(ctx, argv[1])));
}

void fnMonthsBetween(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const OraDateTime a = dateArg(ctx, argv[0]), b = dateArg(ctx, argv[1]);
    // Months are counted on astronomical years, which include a year 0, so the difference stays
    // right between BC and AD dates.
    const qint64 months = (qint64(astronomicalYear(a.year)) * 12 + a.month)
        - (qint64(astronomicalYear(b.year)) * 12 + b.month);
    const bool aLast = a.day == OraDateTime::lastDayOfMonth(a.year, a.month);
    const bool bLast = b.day == OraDateTime::lastDayOfMonth(b.year, b.month);
    // Equal days, or two month ends, give a whole number and the time of day is ignored: 28
    // February 2023 against 31 January 2023 is exactly 1.
    if (a.day == b.day || (aLast && bLast)) {
        sqlite3_result_int64(ctx, months);
        return;
    }
    // Oracle counts the rest in months of 31 days, time of day included.
    const double rest = (a.day - b.day) / 31.0 + (a.secondsOfDay() - b.secondsOfDay()) / (86400.0 * 31.0);
    // The rest may be negative and then takes from the month count: 1 March against 31 January,
    // both at midnight, is 2 - 30/31, about 1.032.
    resultDouble(ctx, round15(double(months) + rest));
}

void fnLastDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    OraDateTime d = dateArg(ctx, argv[0]);
    // Only the day changes, so the time of day carries over into the result.
    d.day = OraDateTime::lastDayOfMonth(d.year, d.month);
    d.nanos = 0;
    resultDate(ctx, d);
}

void fnNextDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The order matters: an index here is compared with dayOfWeek(), which counts from Sunday as
    // 0.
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
    // Adding 7 keeps the dividend from going negative: from a Friday (5) to Monday (1) is (1 - 5 +
    // 7) % 7 = 3 days. The result is strictly later than the date, so Friday asked for on a Friday
    // gives 7, not 0.
    int ahead = (wanted - d.dayOfWeek() + 7) % 7;
    if (ahead == 0)
        ahead = 7;
    d.nanos = 0;
    resultDate(ctx, OraDateTime::fromTotalSeconds(d.totalSeconds() + qint64(ahead) * 86400));
}

// The units ROUND and TRUNC work in. The week units differ in where a week starts: WeekOfYear on
// the weekday of 1 January, WeekOfMonth on that of the 1st, IsoWeek on Monday, Week on Sunday.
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

// Matches the whole element, ignoring case and outer blanks. It returns a unit or throws, with one
// error for elements too fine to round to and another for unknown text.
DateUnit dateUnitOf(const QString &format)
{
    // Built once, on the first call. The names in a group must be parted by exactly one space,
    // since a double space would register the empty string as a format.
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

// Returns the first moment of the unit that holds d. roundDate builds on it, so a change to a
// unit's start here also moves its rounding.
OraDateTime truncateDate(const OraDateTime &d, DateUnit unit)
{
    const qint64 jdn = d.julianDay();
    OraDateTime r = startOfDay(jdn);
    switch (unit) {
    case DateUnit::Century: {
        const int a = std::abs(d.year);
        // A century runs from a year ending in 01, hence the shift by one: 2000 gives 1999 / 100 *
        // 100 + 1 = 1901, and 2001 gives 2001.
        const int first = (a - 1) / 100 * 100 + 1;
        return OraDateTime {d.year < 0 ? -first : first, 1, 1};
    }
    case DateUnit::Year:
        return OraDateTime {d.year, 1, 1};
    case DateUnit::IsoYear:
        // The start can fall in the calendar year before: 30 December 2024 opens ISO year 2025.
        return isoYearStart(isoYearOf(d));
    case DateUnit::Quarter:
        // Integer division finds the quarter's first month: November gives 10 / 3 * 3 + 1 = 10.
        return OraDateTime {d.year, (d.month - 1) / 3 * 3 + 1, 1};
    case DateUnit::Month:
        return OraDateTime {d.year, d.month, 1};
    case DateUnit::WeekOfYear:
        // Goes back to the latest day that lies a multiple of 7 after 1 January: day 10 goes back
        // 9 % 7 = 2 days, to day 8.
        return startOfDay(jdn - (d.dayOfYear() - 1) % 7);
    case DateUnit::WeekOfMonth:
        return startOfDay(jdn - (d.day - 1) % 7);
    case DateUnit::IsoWeek:
        // A Julian day number divisible by 7 is a Monday. The second modulo keeps the step back
        // from 0 to 6 even for a negative day number.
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

// Finds the start of d's unit, then returns it or the start of the next one. Units from a month up
// decide by calendar fields, the shorter ones by elapsed seconds, with the exact half rounding up.
OraDateTime roundDate(const OraDateTime &d, DateUnit unit)
{
    const OraDateTime t = truncateDate(d, unit);
    auto after = [&](qint64 seconds) { return OraDateTime::fromTotalSeconds(t.totalSeconds() + seconds); };
    const qint64 elapsed = d.totalSeconds() - t.totalSeconds();
    switch (unit) {
    case DateUnit::Century: {
        const int a = std::abs(d.year);
        // The second half begins with a year ending in 51: 1950 stays at 1901, 1951 moves on to
        // 2001.
        return (a - 1) % 100 >= 50 ? addMonths(t, 1200) : t;
    }
    case DateUnit::Year:
        return d.month >= 7 ? addMonths(t, 12) : t;
    case DateUnit::IsoYear: {
        const int isoYear = isoYearOf(d);
        // The year test covers late December days that already belong to the next ISO year: 30
        // December 2024 stays at the start of 2025 instead of moving on to 2026.
        return d.year == isoYear && d.month >= 7 ? isoYearStart(isoYear + 1) : t;
    }
    case DateUnit::Quarter: {
        const int inQuarter = (d.month - 1) % 3;
        // The middle of a quarter is the 16th of its second month: 15 November gives 1 October, 16
        // November gives 1 January.
        return inQuarter == 2 || (inQuarter == 1 && d.day >= 16) ? addMonths(t, 3) : t;
    }
    case DateUnit::Month:
        return d.day >= 16 ? addMonths(t, 1) : t;
    case DateUnit::WeekOfYear:
    case DateUnit::WeekOfMonth:
    case DateUnit::IsoWeek:
    case DateUnit::Week:
        // Doubling the elapsed time keeps the test in integers. The turn comes at 3.5 days, noon
        // of the fourth day, so the short week of at most three days that ends a month rounds
        // down.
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
    // The fraction is dropped before rounding, so 11:59:59.9 still counts as before noon.
    d.nanos = 0;
    resultDate(ctx, roundDate(d, argc > 1 ? dateUnitOf(stringArg(ctx, argv[1])) : DateUnit::Day));
}

void fnTruncDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    OraDateTime d = dateArg(ctx, argv[0]);
    d.nanos = 0;
    resultDate(ctx, truncateDate(d, argc > 1 ? dateUnitOf(stringArg(ctx, argv[1])) : DateUnit::Day));
}

// EXTRACT(TIMEZONE_HOUR | TIMEZONE_MINUTE | TIMEZONE_REGION | TIMEZONE_ABBR FROM value): of a
// value with a time zone only.
void extractZoneField(sqlite3_context *ctx, const QString &field, sqlite3_value *v)
{
    const QString zone = zoneOfValue(v);
    if (zone.isEmpty())
        fail(30076, QStringLiteral("invalid extract field for extract source"));
    const OraDateTime local = dateArg(ctx, v);
    // A region's offset can change with summer time, so it is looked up for this value's own local
    // time.
    const int offset = zoneOffsetAt(local, zone);
    const bool region = !(zone.startsWith(QLatin1Char('+')) || zone.startsWith(QLatin1Char('-')));
    // Division and remainder both truncate toward zero, so hour and minute share the offset's
    // sign: -19800 seconds gives -5 and -30.
    if (field == QLatin1String("TIMEZONE_HOUR"))
        sqlite3_result_int64(ctx, offset / 3600);
    else if (field == QLatin1String("TIMEZONE_MINUTE"))
        sqlite3_result_int64(ctx, offset % 3600 / 60);
    else if (field == QLatin1String("TIMEZONE_REGION"))
        resultText(ctx, region ? zone.toUpper() : QStringLiteral("UNKNOWN"));
    else if (field == QLatin1String("TIMEZONE_ABBR"))
        resultText(ctx, region ? zoneAbbreviation(local, zone) : QStringLiteral("UNK"));
    else
        fail(30076, QStringLiteral("invalid extract field for extract source"));
}

void fnExtract(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString field = stringArg(ctx, argv[0]).trimmed().toUpper();
    // Zone fields branch off first because they need the local time and zone, which the conversion
    // to UTC below would lose.
    if (field.startsWith(QLatin1String("TIMEZONE_"))) {
        extractZoneField(ctx, field, argv[1]);
        return;
    }
    bool timestamp = false;
    // Called only for the flag that tells a TIMESTAMP from a DATE; the date it returns is not
    // used.
    dateArg(ctx, argv[1], &timestamp);
    // A value with a time zone gives its fields in UTC, as Oracle's EXTRACT does.
    const OraDateTime d = valueInUtc(ctx, argv[1]);
    // A DATE has no time fields for EXTRACT.
    static const struct
    {
        const char *name;
        int OraDateTime::*value;
        bool time;
    } fields[] = {{"YEAR", &OraDateTime::year, false}, {"MONTH", &OraDateTime::month, false},
        {"DAY", &OraDateTime::day, false}, {"HOUR", &OraDateTime::hour, true},
        {"MINUTE", &OraDateTime::minute, true}, {"SECOND", &OraDateTime::second, true}};
    const auto f = std::find_if(std::begin(fields), std::end(fields),
        [&](const auto &candidate) { return field == QLatin1String(candidate.name); });
    // The end test must come first, as f may only be dereferenced when a field was found.
    if (f == std::end(fields) || (f->time && !timestamp))
        fail(30076, QStringLiteral("invalid extract field for extract source"));
    if (f->value != &OraDateTime::second) {
        sqlite3_result_int64(ctx, d.*(f->value));
        return;
    }
    // The fraction is padded to nine digits to keep its place value: 5 seconds and 7000000
    // nanoseconds become 5.007000000, where unpadded text would read as 5.7. Going through text
    // also avoids a double's rounding.
    resultDecimal(ctx,
        Decimal::parse(
            QStringLiteral("%1.%2").arg(d.second).arg(d.nanos, 9, 10, QLatin1Char('0')).toStdString())
            .value());
}

// The strict entries return NULL for a NULL argument before their body runs, so the bodies above
// do not test for it. The clock functions have no arguments to test and are marked not
// deterministic, since their result changes between statements.
constexpr ScalarDef kFunctions[] = {
    {"ora_sysdate", 0, 0, loose<fnSysdate>, false},
    {"ora_systimestamp", 0, 0, loose<fnSystimestamp>, false},
    {"ora_current_date", 0, 0, loose<fnSysdate>, false},
    {"ora_date_add", 2, 2, strict<fnDateAdd>, true},
    {"ora_date_diff", 2, 2, strict<fnDateDiff>, true},
    {"ora_add_months", 2, 2, strict<fnAddMonths>, true},
    {"ora_months_between", 2, 2, strict<fnMonthsBetween>, true},
    {"ora_last_day", 1, 1, strict<fnLastDay>, true},
    {"ora_next_day", 2, 2, strict<fnNextDay>, true},
    {"ora_round_date", 1, 2, strict<fnRoundDate>, true},
    {"ora_trunc_date", 1, 2, strict<fnTruncDate>, true},
    {"ora_extract", 2, 2, strict<fnExtract>, true},
};

} // namespace

// The span refers to the static table, so it stays valid for the life of the program.
std::span<const ScalarDef> dateFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
