/*
 * Reads a datetime format model into a list of elements once, then writes values through that
 * list, and separately gives numbers their text. The constructor goes through the model from left
 * to right and marks it valid only after reaching its end, so IsValid has to be asked before
 * Format walks the elements. Format starts from the Julian day number: civilOf turns it into year,
 * month and day, and the weekday and day of the year are counted from the same number.
 * FormatDisplayNumber shares no state with the dates and works on a string of decimal digits and
 * an exponent.
 */
#include "dbaccess/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QTime>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

// A new element needs a name in the constructor's table and a case in Format; one that shows the
// time of day also belongs in the test that sets m_showsTimeOfDay.
enum class TDateDisplayFormat::TKind : int {
    Literal, // punctuation and quoted text, shown as written
    FillMode, // FM: toggles blank and zero padding
    Exact, // FX: only matters when a text is read
    SignedYear,
    Year4,
    YearComma,
    Year3,
    Year2,
    Year1,
    Century,
    Quarter,
    Month,
    MonthName,
    MonthAbbrev,
    WeekOfYear,
    WeekOfMonth,
    DayOfYear,
    Day,
    DayOfWeek,
    DayName,
    DayAbbrev,
    JulianDay,
    Hour12,
    Hour24,
    Minute,
    Second,
    SecondOfDay,
    Meridian,
    MeridianDots,
    Era,
    EraDots,
    Fraction,
};

namespace {

// ---- the calendar Oracle counts in ----

// Julian calendar up to 4 October 1582, Gregorian from 15 October 1582 (JDN 2299161). Years
// before 1 AD are negative, with no year 0, as QDate has them.
constexpr qint64 kGregorianStart = 2299161;

// Month and Day count from 1, so Format subtracts 1 before it indexes kMonthNames.
struct TCivilDate
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

// Counts the year from March, so that the leap day comes last and (153 * m + 2) / 5 gives the days
// before month m. The years are first made continuous: 1 BC, held as -1, becomes 0. For 4 October
// 1582, a is 0, y is 6382 and m is 7, which gives 4 + 214 + 2329430 + 1595 - 32083 = 2299160, the
// day before kGregorianStart.
qint64 julianCalendarToJdn(int year, int month, int day)
{
    const qint64 astronomical = year < 0 ? year + 1 : year;
    const qint64 a = (14 - month) / 12;
    const qint64 y = astronomical + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
}

// The two branches meet at the calendar change: 2299160 gives 4 October 1582 and 2299161 gives 15
// October 1582.
TCivilDate civilOf(qint64 jdn)
{
    if (jdn >= kGregorianStart) {
        // The Gregorian calendar's day, month and year in integer steps (a grid formats every
        // date cell it shows; Qt's calendar machinery costs several times this).
        const qint64 f = jdn + 1401 + (((4 * jdn + 274277) / 146097) * 3) / 4 - 38;
        // For day 2451545, f is 2452959, e is 9811839 and h is 1532; that gives month 1, day 1 and
        // year 6715 - 4716 + 1 = 2000.
        const qint64 e = 4 * f + 3;
        const qint64 h = 5 * ((e % 1461) / 4) + 2;
        const int month = int((h / 153 + 2) % 12) + 1;
        return {int(e / 1461 - 4716 + (14 - month) / 12), month, int((h % 153) / 5 + 1)};
    }
    const qint64 c = jdn + 32082;
    const qint64 d = (4 * c + 3) / 1461;
    const qint64 e = c - 1461 * d / 4;
    const qint64 m = (5 * e + 2) / 153;
    // Months count from March here, so m / 10 is 1 for January and February, which belong to the
    // next year. The return then moves year 0 and below down by one, so 0 comes out as -1, which
    // is 1 BC.
    const int astronomical = int(d - 4800 + m / 10);
    return {astronomical <= 0 ? astronomical - 1 : astronomical, int(m + 3 - 12 * (m / 10)),
        int(e - (153 * m + 2) / 5 + 1)};
}

qint64 jdnOf(const TCivilDate &date)
{
    // The boundary must agree with kGregorianStart in civilOf, or the day of the year would be
    // counted across two different calendars.
    const bool gregorian = date.Year > 1582
        || (date.Year == 1582 && (date.Month > 10 || (date.Month == 10 && date.Day >= 15)));
    return gregorian ? QDate(date.Year, date.Month, date.Day).toJulianDay()
                     : julianCalendarToJdn(date.Year, date.Month, date.Day);
}

// ---- names and their case ----

const char *const kMonthNames[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
    "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Sunday comes first because Format's dayOfWeek is 0 for Sunday.
const char *const kDayNames[]
    = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// A name follows the model's letters: a lower-case first letter gives lower case, an upper-case
// first and a lower-case second letter give a capital, anything else upper case.
bool upperCaseOf(const QString &written)
{
    // Only the first two letters count and other characters are passed over: "MON" and "A.M." give
    // true, "Mon" and "mon" give false. A text without letters counts as upper case.
    QChar first, second;
    for (QChar c : written) {
        if (!c.isLetter())
            continue;
        if (first.isNull()) {
            first = c;
        } else {
            second = c;
            break;
        }
    }
    return first.isNull() || (first.isUpper() && (second.isNull() || second.isUpper()));
}

// Expects upperName in capitals. For JAN written as "Mon" it lowers the name to "jan" and raises
// the first letter, giving "Jan". A letter after a non-letter starts a new word, so a model's
// "P.m." gives "P.M.".
QString inCaseOf(const QString &upperName, const QString &written)
{
    QChar first, second;
    for (QChar c : written) {
        if (!c.isLetter())
            continue;
        if (first.isNull()) {
            first = c;
        } else {
            second = c;
            break;
        }
    }
    if (first.isNull() || (first.isUpper() && (second.isNull() || second.isUpper())))
        return upperName;
    QString text = upperName.toLower();
    if (first.isUpper()) {
        bool wordStart = true;
        for (QChar &c : text) {
            if (c.isLetter() && wordStart)
                c = c.toUpper();
            wordStart = !c.isLetter();
        }
    }
    return text;
}

} // namespace

// A refused model leaves the constructor early, with m_valid still false and perhaps some elements
// already stored.
TDateDisplayFormat::TDateDisplayFormat(const QString &format, TValueKind kind)
{
    struct TName
    {
        const char *Text;
        TKind Kind;
    };
    // Longest names first, so that HH24 is not read as HH and 24, nor MONTH as MON and TH.
    static const TName names[] = {{"SYYYY", TKind::SignedYear}, {"SSSSS", TKind::SecondOfDay},
        {"MONTH", TKind::MonthName}, {"Y,YYY", TKind::YearComma}, {"A.M.", TKind::MeridianDots},
        {"P.M.", TKind::MeridianDots}, {"A.D.", TKind::EraDots}, {"B.C.", TKind::EraDots},
        {"YYYY", TKind::Year4}, {"RRRR", TKind::Year4}, {"HH24", TKind::Hour24}, {"HH12", TKind::Hour12},
        {"YYY", TKind::Year3}, {"DDD", TKind::DayOfYear}, {"MON", TKind::MonthAbbrev},
        {"DAY", TKind::DayName}, {"YY", TKind::Year2}, {"RR", TKind::Year2}, {"MM", TKind::Month},
        {"MI", TKind::Minute}, {"DD", TKind::Day}, {"DY", TKind::DayAbbrev}, {"HH", TKind::Hour12},
        {"SS", TKind::Second}, {"AM", TKind::Meridian}, {"PM", TKind::Meridian}, {"AD", TKind::Era},
        {"BC", TKind::Era}, {"CC", TKind::Century}, {"WW", TKind::WeekOfYear}, {"FF", TKind::Fraction},
        {"FM", TKind::FillMode}, {"FX", TKind::Exact}, {"Y", TKind::Year1}, {"Q", TKind::Quarter},
        {"W", TKind::WeekOfMonth}, {"D", TKind::DayOfWeek}, {"J", TKind::JulianDay}};

    // Names are matched in the upper-case copy, while each element keeps the original letters,
    // from which Format takes the case of its names.
    const QString upper = format.toUpper();
    const int n = int(format.size());
    int i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c == QLatin1Char('"')) {
            // Quoted text is not searched for elements, so a quoted "day" stays that word. Without
            // a closing quote the model is refused.
            const int close = int(format.indexOf(QLatin1Char('"'), i + 1));
            if (close < 0)
                return;
            m_elements.push_back({TKind::Literal, format.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            // The comma of Y,YYY and the dots of A.M. do not arrive here, because those names are
            // matched whole from their first letter.
            m_elements.push_back({TKind::Literal, QString(c)});
            ++i;
            continue;
        }
        const TName *found = nullptr;
        for (const TName &name : names) {
            // The first match wins, so the order of the table decides: DDD is tried before DD, and
            // DD before D.
            if (QStringView(upper).mid(i).startsWith(QLatin1String(name.Text))) {
                found = &name;
                break;
            }
        }
        if (!found)
            return; // an element this formatter does not know
        const int length = int(qstrlen(found->Text));
        TElement element {found->Kind, format.mid(i, length)};
        i += length;
        if (found->Kind == TKind::Fraction) {
            if (kind == TValueKind::Date)
                return;
            // At most one digit is taken. A 0 is left for the next round, where no name begins
            // with a digit, so FF0 makes the model invalid.
            if (i < n && format[i] >= QLatin1Char('1') && format[i] <= QLatin1Char('9'))
                element.Digits = format[i++].digitValue();
        }
        m_elements.push_back(element);
    }
    // Reached only when the whole model was read; an empty one has no elements and stays invalid.
    m_valid = !m_elements.empty();
    for (const TElement &e : m_elements)
        m_showsTimeOfDay = m_showsTimeOfDay || e.Kind == TKind::Hour12 || e.Kind == TKind::Hour24
            || e.Kind == TKind::Minute || e.Kind == TKind::Second || e.Kind == TKind::SecondOfDay
            || e.Kind == TKind::Meridian || e.Kind == TKind::MeridianDots || e.Kind == TKind::Fraction;
}

QString TDateDisplayFormat::Format(const QDateTime &value, int fractionDigits) const
{
    const QDate date = value.date();
    const QTime time = value.time();
    const qint64 jdn = date.toJulianDay();
    const TCivilDate civil = civilOf(jdn);
    // The digits are always those of the absolute year, as number() needs a value that is not
    // negative; the sign or the era element tells BC from AD.
    const int year = std::abs(civil.Year);
    const int hour = time.hour();
    // 1 January is counted in the calendar of its own date, so the year of the change has no jump:
    // 4 October 1582 is day 277 and 15 October is day 278.
    auto dayOfYear = [&] { return int(jdn - jdnOf({civil.Year, 1, 1}) + 1); }; // seldom asked for
    // Day 2451545, 1 January 2000, gives 2451546 % 7 = 6, a Saturday. The second modulo keeps the
    // index within 0 to 6 for negative day numbers too.
    const int dayOfWeek = int(((jdn + 1) % 7 + 7) % 7); // 0 for Sunday

    // True after an FM, which switches the padding off until the next FM.
    bool fill = false;
    QString out;
    out.reserve(32);
    // Numbers are zero-padded to their width, names blank-padded to the longest name, both
    // only outside fill mode.
    auto number = [&](qint64 n, int width) {
        // Digits written straight into the text: a grid formats every date cell it shows.
        char digits[20];
        // Digits are collected from the lowest and written back in reverse. The loop runs at least
        // once, so 0 gives "0"; 7 at width 2 gives "07", or "7" after FM, and a number wider than
        // its width is not cut.
        int count = 0;
        do {
            digits[count++] = char('0' + n % 10);
            n /= 10;
        } while (n > 0);
        for (int k = count; !fill && k < width; ++k)
            out += QLatin1Char('0');
        while (count > 0)
            out += QLatin1Char(digits[--count]);
    };
    auto name = [&](QLatin1StringView upperName, const QString &written, int width) {
        // Upper case, what format models mostly ask for, goes in as it is.
        if (upperCaseOf(written))
            out += upperName;
        else
            out += inCaseOf(QString(upperName), written);
        // MAY at width 9 gets six blanks; the meridian and era names pass width 0 and get none.
        for (qsizetype k = upperName.size(); !fill && k < width; ++k)
            out += QLatin1Char(' ');
    };
    for (const TElement &e : m_elements) {
        switch (e.Kind) {
        case TKind::Literal:
            out += e.Text;
            break;
        case TKind::FillMode:
            fill = !fill;
            break;
        case TKind::Exact:
            break;
        case TKind::SignedYear:
            // The sign takes a place of its own: 44 BC gives "-0044" and 2024 gives " 2024", whose
            // blank is dropped after FM.
            out += civil.Year < 0 ? QStringLiteral("-") : fill ? QString() : QStringLiteral(" ");
            number(year, 4);
            break;
        case TKind::Year4:
            number(year, 4);
            break;
        case TKind::YearComma: {
            QString text = QString::number(year);
            // Zeros go in before the comma, so year 44 becomes "0044" and then "0,044"; after FM
            // it stays "44", too short for a comma.
            if (!fill && text.size() < 4)
                text = QString(4 - text.size(), QLatin1Char('0')) + text;
            if (text.size() > 3)
                text.insert(text.size() - 3, QLatin1Char(','));
            out += text;
            break;
        }
        case TKind::Year3:
            number(year % 1000, 3);
            break;
        case TKind::Year2:
            number(year % 100, 2);
            break;
        case TKind::Year1:
            number(year % 10, 1);
            break;
        case TKind::Century:
            // A century ends with its hundredth year: 2000 gives 20 and 2001 gives 21.
            number((year + 99) / 100, 2);
            break;
        case TKind::Quarter:
            number((civil.Month - 1) / 3 + 1, 1);
            break;
        case TKind::Month:
            number(civil.Month, 2);
            break;
        case TKind::MonthName:
            name(QLatin1String(kMonthNames[civil.Month - 1]), e.Text, 9);
            break;
        case TKind::MonthAbbrev:
            name(QLatin1StringView(kMonthNames[civil.Month - 1], 3), e.Text, 3);
            break;
        case TKind::WeekOfYear:
            // Weeks are blocks of seven days from 1 January, whatever its weekday: day 7 is in
            // week 1, day 8 in week 2 and day 365 in week 53.
            number((dayOfYear() - 1) / 7 + 1, 2);
            break;
        case TKind::WeekOfMonth:
            number((civil.Day - 1) / 7 + 1, 1);
            break;
        case TKind::DayOfYear:
            number(dayOfYear(), 3);
            break;
        case TKind::Day:
            number(civil.Day, 2);
            break;
        case TKind::DayOfWeek:
            number(dayOfWeek + 1, 1);
            break;
        case TKind::DayName:
            name(QLatin1String(kDayNames[dayOfWeek]), e.Text, 9);
            break;
        case TKind::DayAbbrev:
            name(QLatin1StringView(kDayNames[dayOfWeek], 3), e.Text, 3);
            break;
        case TKind::JulianDay:
            number(jdn, 7);
            break;
        case TKind::Hour12:
            // Hours 0 and 12 both show as 12, and 13 shows as 01.
            number(hour % 12 == 0 ? 12 : hour % 12, 2);
            break;
        case TKind::Hour24:
            number(hour, 2);
            break;
        case TKind::Minute:
            number(time.minute(), 2);
            break;
        case TKind::Second:
            number(time.second(), 2);
            break;
        case TKind::SecondOfDay:
            number(time.msecsSinceStartOfDay() / 1000, 5);
            break;
        case TKind::Meridian:
            name(hour >= 12 ? QLatin1StringView("PM") : QLatin1StringView("AM"), e.Text, 0);
            break;
        case TKind::MeridianDots:
            name(hour >= 12 ? QLatin1StringView("P.M.") : QLatin1StringView("A.M."), e.Text, 0);
            break;
        case TKind::Era:
            name(civil.Year < 0 ? QLatin1StringView("BC") : QLatin1StringView("AD"), e.Text, 0);
            break;
        case TKind::EraDots:
            name(civil.Year < 0 ? QLatin1StringView("B.C.") : QLatin1StringView("A.D."), e.Text, 0);
            break;
        case TKind::Fraction: {
            // QDateTime holds milliseconds: the digits past them are zeros.
            const int digits = e.Digits ? e.Digits : fractionDigits;
            // Milliseconds are scaled to nine digits and cut from the left: 5 ms is "005000000",
            // which three digits show as "005". The largest value, 999000000, fits an int.
            out += QStringLiteral("%1").arg(time.msec() * 1000000, 9, 10, QLatin1Char('0')).left(digits);
            break;
        }
        }
    }
    return out;
}

std::optional<QString> FormatDisplayDate(const QDateTime &value, const QString &format)
{
    // The model is read anew on each call and as one for a Date, so FF gives no text here.
    const TDateDisplayFormat model(format);
    if (!model.IsValid())
        return std::nullopt;
    return model.Format(value);
}

// ---- numbers ----

QString FormatDisplayNumber(double value)
{
    // NaN and the infinities must leave first: to_chars writes them without an exponent, and the
    // code below relies on finding the 'e'.
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    // Whole numbers, by far the most common, need no digit string of their own.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));

    // The 15 significant digits a double holds faithfully, and the power of ten of the first.
    char buffer[32];
    // Precision 14 means one digit before the point and 14 after it. The sum 0.1 + 0.2 is thus
    // rounded to 3.00000000000000e-01 and ends up as ".3".
    const std::to_chars_result r
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string text(buffer, r.ptr);
    const bool negative = text.front() == '-';
    const size_t e = text.find('e');
    std::string digits;
    for (size_t k = negative ? 1 : 0; k < e; ++k) {
        if (text[k] != '.')
            digits += text[k];
    }
    // The last digit always stays, so the digit string is never empty.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::atoi(text.c_str() + e + 1);
    // With the digits 12345, an exponent of 3 puts the point after four digits, "1234.5". For 0.05
    // point is -1, which puts one zero between the point and the 5.
    const int point = exponent + 1; // digits before the decimal point

    QString plain = negative ? QStringLiteral("-") : QString();
    const int count = int(digits.size());
    if (point <= 0)
        plain += QLatin1Char('.') + QString(-point, QLatin1Char('0')) + QString::fromLatin1(digits);
    else if (point >= count)
        plain += QString::fromLatin1(digits) + QString(point - count, QLatin1Char('0'));
    else
        plain += QString::fromLatin1(digits.substr(0, size_t(point))) + QLatin1Char('.')
            + QString::fromLatin1(digits.substr(size_t(point)));
    // The sign counts as a character: 1e39 has 40 and stays plain, while -1e39 and 1e40 have 41
    // and go on.
    if (plain.size() <= 40)
        return plain;

    // Past 40 characters Oracle switches to scientific notation filled to exactly 40; the
    // mantissa's decimals (32 at the least) always hold the 15 digits, so nothing is rounded.
    const int exponentWidth = std::abs(exponent) >= 100 ? 5 : 4;
    // Takes off the sign, the first digit with its point, and the exponent. 1e40 leaves 40 - 0 - 2
    // - 4 = 34 decimals; a negative number with a three-digit exponent leaves 32.
    const int decimals = 40 - (negative ? 1 : 0) - 2 - exponentWidth;
    QString scientific = negative ? QStringLiteral("-") : QString();
    scientific += QLatin1Char(digits[0]) + QLatin1Char('.');
    scientific += QString::fromLatin1(digits.substr(1)).leftJustified(decimals, QLatin1Char('0'));
    scientific += QStringLiteral("E%1%2")
                      .arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                      .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    return scientific;
}
