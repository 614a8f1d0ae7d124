// Oracle's calendar (see Calendar.h): Julian up to 4 October 1582, Gregorian from 15 October 1582,
// converted through the day number; and the storage texts of dates and timestamps.
#include "engine/core/Calendar.h"
#include "engine/core/EngineError.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

constexpr qint64 kGregorianStart = 2299161; // JDN of 15 October 1582

void jdnToCivil(qint64 jdn, int &year, int &month, int &day)
{
    qint64 b = 0, c = 0;
    if (jdn >= kGregorianStart) {
        const qint64 a = jdn + 32044;
        b = (4 * a + 3) / 146097;
        c = a - 146097 * b / 4;
    } else {
        c = jdn + 32082;
    }
    const qint64 d = (4 * c + 3) / 1461;
    const qint64 e = c - 1461 * d / 4;
    const qint64 m = (5 * e + 2) / 153;
    day = int(e - (153 * m + 2) / 5 + 1);
    month = int(m + 3 - 12 * (m / 10));
    year = oracleYear(int(100 * b + d - 4800 + m / 10));
}

} // namespace

int astronomicalYear(int year)
{
    return year < 0 ? year + 1 : year;
}

int oracleYear(int astronomicalYear)
{
    return astronomicalYear <= 0 ? astronomicalYear - 1 : astronomicalYear;
}

qint64 julianDayOf(int year, int month, int day)
{
    const qint64 a = (14 - month) / 12;
    const qint64 y = qint64(astronomicalYear(year)) + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    if (gregorian)
        return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
}

bool isLeapYear(int year)
{
    const int a = astronomicalYear(year);
    if (year <= 1582)
        return ((a % 4) + 4) % 4 == 0;
    return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}

qint64 OraDateTime::julianDay() const
{
    return julianDayOf(year, month, day);
}

OraDateTime OraDateTime::fromJulianDay(qint64 jdn, int secondsOfDay)
{
    OraDateTime v;
    jdnToCivil(jdn, v.year, v.month, v.day);
    v.hour = secondsOfDay / 3600;
    v.minute = secondsOfDay / 60 % 60;
    v.second = secondsOfDay % 60;
    return v;
}

int OraDateTime::dayOfWeek() const
{
    return int(((julianDay() + 1) % 7 + 7) % 7);
}

int OraDateTime::dayOfYear() const
{
    return int(julianDay() - julianDayOf(year, 1, 1) + 1);
}

int OraDateTime::lastDayOfMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    return days[(month - 1) % 12];
}

void isoWeek(const OraDateTime &v, int &isoYear, int &week)
{
    const qint64 jdn = v.julianDay();
    const qint64 mondayBased = ((jdn % 7) + 7) % 7; // JDN 0 was a Monday
    const qint64 thursday = jdn - mondayBased + 3;
    int y = 0, m = 0, d = 0;
    jdnToCivil(thursday, y, m, d);
    isoYear = y;
    week = int((thursday - julianDayOf(y, 1, 1)) / 7 + 1);
}

int isoYearOf(const OraDateTime &value)
{
    int isoYear = 0, week = 0;
    isoWeek(value, isoYear, week);
    return isoYear;
}

OraDateTime isoYearStart(int isoYear)
{
    const OraDateTime jan4 {isoYear, 1, 4};
    const qint64 jdn = jan4.julianDay();
    return OraDateTime::fromJulianDay(jdn - ((jdn % 7) + 7) % 7);
}

OraDateTime addMonths(const OraDateTime &d, qint64 months)
{
    if (std::llabs(months) > 200000)
        yearOutOfRange();
    const qint64 index = qint64(astronomicalYear(d.year)) * 12 + (d.month - 1) + months;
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

void checkDateRange(const OraDateTime &value)
{
    if (!OraDateTime::validYear(value.year))
        yearOutOfRange();
}

void yearOutOfRange()
{
    fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
}

// ---------------------------------------------------------------------------------------------
// Storage texts

std::optional<OraDateTime> parseStorageDateTime(
    std::string_view text, bool *hasFraction, std::string_view *zone)
{
    if (zone)
        *zone = {};
    // The zone after the time: a blank after the one between date and time.
    const size_t first = text.find(' ');
    if (const size_t blank = text.rfind(' '); first != std::string_view::npos && blank > first) {
        const std::string_view z = text.substr(blank + 1);
        if (z.empty()
            || !(z[0] == '+' || z[0] == '-' || (z[0] >= 'A' && z[0] <= 'Z') || (z[0] >= 'a' && z[0] <= 'z')))
            return std::nullopt;
        if (zone)
            *zone = z;
        text = text.substr(0, blank);
    }
    size_t i = 0;
    auto number = [&](int minDigits, int maxDigits, int &out) {
        const size_t start = i;
        int v = 0;
        while (i < text.size() && i - start < size_t(maxDigits) && text[i] >= '0' && text[i] <= '9')
            v = v * 10 + (text[i++] - '0');
        out = v;
        return i - start >= size_t(minDigits);
    };
    auto expect = [&](char c) {
        if (i < text.size() && text[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    OraDateTime v;
    const bool bc = expect('-');
    if (!number(4, 4, v.year) || !expect('-') || !number(2, 2, v.month) || !expect('-')
        || !number(2, 2, v.day))
        return std::nullopt;
    if (bc)
        v.year = -v.year;
    if (hasFraction)
        *hasFraction = false;
    if (i < text.size()) {
        if (!(expect(' ') || expect('T')) || !number(2, 2, v.hour) || !expect(':') || !number(2, 2, v.minute)
            || !expect(':') || !number(2, 2, v.second))
            return std::nullopt;
        if (expect('.')) {
            const size_t start = i;
            int frac = 0;
            if (!number(1, 9, frac))
                return std::nullopt;
            for (size_t n = i - start; n < 9; ++n)
                frac *= 10;
            v.nanos = frac;
            if (hasFraction)
                *hasFraction = true;
        }
        if (i != text.size())
            return std::nullopt;
    }
    if (!OraDateTime::validYear(v.year) || v.month < 1 || v.month > 12 || v.day < 1
        || v.day > OraDateTime::lastDayOfMonth(v.year, v.month) || v.hour > 23 || v.minute > 59
        || v.second > 59)
        return std::nullopt;
    return v;
}

std::string dateStorageText(const OraDateTime &v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%04d-%02d-%02d %02d:%02d:%02d", v.year < 0 ? "-" : "", std::abs(v.year),
        v.month, v.day, v.hour, v.minute, v.second);
    return buf;
}

std::string timestampStorageText(const OraDateTime &v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, ".%06d", v.nanos / 1000);
    return dateStorageText(v) + buf;
}

} // namespace engine
