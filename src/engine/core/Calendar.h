// Oracle's calendar: a datetime value as civil fields, Julian before 15 October 1582 and Gregorian
// from then on, years -4712 to 9999 without a year 0. Day numbers (Oracle's J), weekdays, ISO
// weeks and month arithmetic live here, and so do the storage texts of dates and timestamps
// (EngineTypes.h). The format models (FormatModels.h) and the date functions build on it.
#pragma once

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A datetime value of Oracle's calendar. nanos is kept for timestamps; a DATE has none.
struct OraDateTime
{
    int year = 1; // -4712..9999, never 0
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int nanos = 0;

    qint64 julianDay() const; // Oracle's J: 2451545 is 1 January 2000
    int secondsOfDay() const { return hour * 3600 + minute * 60 + second; }
    qint64 totalSeconds() const { return julianDay() * 86400 + secondsOfDay(); }
    int dayOfWeek() const; // 0 = Sunday .. 6 = Saturday
    int dayOfYear() const;
    static OraDateTime fromJulianDay(qint64 jdn, int secondsOfDay = 0);
    static OraDateTime fromTotalSeconds(qint64 seconds)
    {
        return fromJulianDay(seconds / 86400, int(seconds % 86400));
    }
    static bool validYear(int year) { return year >= -4712 && year <= 9999 && year != 0; }
    static int lastDayOfMonth(int year, int month);
    bool operator==(const OraDateTime &) const = default;
};

// The day number (J) of a civil date of Oracle's calendar.
qint64 julianDayOf(int year, int month, int day);
bool isLeapYear(int year);

// Oracle's years have no year 0 (1 BC is -1); astronomical years count 1 BC as 0.
int astronomicalYear(int year);
int oracleYear(int astronomicalYear);

// ISO 8601 week and year of a day, the ISO year alone, and the Monday its first week starts on.
void isoWeek(const OraDateTime &value, int &isoYear, int &week);
int isoYearOf(const OraDateTime &value);
OraDateTime isoYearStart(int isoYear);

// ADD_MONTHS: the last day of a month maps to the last day of the target month, a day past the
// target month's end to that end. Throws ORA-01841 when the result leaves the range of years.
OraDateTime addMonths(const OraDateTime &value, qint64 months);

// Throws ORA-01841 when the value left Oracle's range of years.
void checkDateRange(const OraDateTime &value);
// Throws ORA-01841, the error of a year outside Oracle's range.
[[noreturn]] void yearOutOfRange();

// Storage texts (EngineTypes.h): 'YYYY-MM-DD HH24:MI:SS' and 'YYYY-MM-DD HH24:MI:SS.FFFFFF'.
// Reading also takes a date without time and fractions of 1 to 9 digits; hasFraction tells a
// timestamp text. A TIMESTAMP WITH TIME ZONE of another zone than the session's is its local
// time followed by a blank and the zone ("+02:00", "Europe/Oslo"): zone receives that, else
// stays empty.
std::optional<OraDateTime> parseStorageDateTime(
    std::string_view text, bool *hasFraction = nullptr, std::string_view *zone = nullptr);
std::string dateStorageText(const OraDateTime &value);
std::string timestampStorageText(const OraDateTime &value);

} // namespace engine
