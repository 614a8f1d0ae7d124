// Oracle's two interval types as the engine keeps them: INTERVAL YEAR TO MONTH as a whole number
// of months, INTERVAL DAY TO SECOND as a whole number of microseconds (the resolution of the
// engine's timestamps), both stored as SQLite INTEGERs so they compare, sort and add natively.
// Here are the readers of interval literals and of TO_DSINTERVAL / TO_YMINTERVAL texts, and the
// display text Oracle prints ("+01-02", "+03 04:05:06.700000").
#pragma once

#include <QString>
#include <QStringView>

namespace engine {

enum class IntervalUnit { Year, Month, Day, Hour, Minute, Second, None };

IntervalUnit intervalUnitOf(QStringView word); // None for a word that is no interval field
inline bool yearToMonth(IntervalUnit leading)
{
    return leading == IntervalUnit::Year || leading == IntervalUnit::Month;
}

constexpr qint64 kMicrosPerSecond = 1000000;
constexpr qint64 kMicrosPerDay = 86400 * kMicrosPerSecond;

// The value of INTERVAL 'text' leading[(precision)] [TO trailing]: months or microseconds.
// Throws ORA-01867 for a text that does not fit the fields and ORA-01873 when the leading field
// has more digits than its precision allows.
qint64 parseIntervalLiteral(
    const QString &text, IntervalUnit leading, IntervalUnit trailing, int leadingPrecision);

// TO_DSINTERVAL's and TO_YMINTERVAL's texts: the SQL form ("1 02:03:04.5", "1-2") or ISO 8601
// ("P1DT2H3M4.5S", "P1Y2M"). Throws ORA-01867 for anything else.
qint64 parseDaySecondText(const QString &text);
qint64 parseYearMonthText(const QString &text);

// Throws ORA-01873 when the value's days (or years) need more than precision digits.
void checkIntervalPrecision(qint64 value, bool yearMonth, int precision);

// Microseconds rounded to the given digits of fractional seconds (0 to 6).
qint64 roundIntervalFraction(qint64 micros, int digits);

// As Oracle prints them: "+01-02" and "+000000001 02:03:04.000000"; a fraction of more than six
// digits is the microseconds followed by zeros.
QString yearMonthText(qint64 months, int leadingPrecision);
QString daySecondText(qint64 micros, int leadingPrecision, int fractionDigits);

} // namespace engine
