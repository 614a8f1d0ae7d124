// The datetime and number format models through the C++ API of SqlFunctions.h: TO_CHAR of dates,
// timestamps and numbers, TO_DATE and TO_NUMBER, the storage texts.
#include "engine/functions/SqlFunctions.h"

#include <gtest/gtest.h>

using engine::EngineError;
using engine::SessionEnv;

// Failures show texts as texts.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The statement time stands in for the current time, so results that depend on today's date stay
// the same whenever the tests run.
SessionEnv sessionAt(const QDateTime &now)
{
    SessionEnv env;
    env.user = QStringLiteral("SCOTT");
    env.statementTime = now;
    return env;
}

// The year and month of this moment fill in what a parsed text leaves out: "2023" read with YYYY
// becomes 1 March 2023, and "47049" read with SSSSS becomes 13:04:09 on 1 March 2024. Changing it
// changes those expectations and the centuries chosen by RR.
const SessionEnv kEnv = sessionAt(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 45, 123)));

// The expected values are built in UTC because QDateTime compares instants: a local time would
// equal the parsed value only on machines whose zone is UTC, and some local times don't exist on
// days when the clock changes.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// The error of a call as "ORA-nnnnn", or "no error".
template<typename F>
QString errorCode(F call)
{
    try {
        call();
    } catch (const EngineError &e) {
        // Nine characters are "ORA-" and the five digits. Other exception types aren't caught, so
        // they reach the test framework as failures of their own.
        return e.message().left(9);
    }
    return QStringLiteral("no error");
}

TEST(FormatModels, FormatsDatesElementByElement)
{
    // The single-digit day, the short month name and the afternoon hour make padding and the
    // 12-hour clock visible. SSSSS, for example, is 13 * 3600 + 4 * 60 + 9 = 47049.
    const QDateTime d = at(2023, 1, 5, 13, 4, 9); // a Thursday
    // Day and Month are padded to nine characters, the length of the longest English name, and RM
    // to four. FM is a switch, not a prefix of one element: it holds for all that follows until
    // the next FM turns padding on again, so "fmDay, fmDD" gives an unpadded day name but "05".
    // The letter case of a name follows the letter case of its element.
    struct Case
    {
        const char *format;
        const char *expected;
    } cases[] = {
        {"DD-MON-RR", "05-JAN-23"},
        {"YYYY-MM-DD HH24:MI:SS", "2023-01-05 13:04:09"},
        {"Day, DD Month YYYY", "Thursday , 05 January   2023"},
        {"FMDay, DD Month YYYY", "Thursday, 5 January 2023"},
        {"fmDay, fmDD Month YYYY", "Thursday, 05 January   2023"},
        {"DY dy Dy MON mon Mon DAY", "THU thu Thu JAN jan Jan THURSDAY "},
        {"HH:MI:SS AM", "01:04:09 PM"},
        {"HH12 a.m. P.M.", "01 p.m. P.M."},
        {"DDTH DDth FMDDth", "05TH 05th 5th"},
        {"DDSP Ddsp ddspth DdSPTH", "FIVE Five fifth Fifth"},
        {"J", "2459950"},
        {"Q WW IW W D DDD", "1 01 01 1 5 005"},
        {"CC SCC", "21  21"},
        {"YEAR Year", "TWENTY TWENTY-THREE Twenty Twenty-Three"},
        {"SSSSS", "47049"},
        {"RM rm FMRM", "I    i    I"},
        {"\"Quarter \"Q", "Quarter 1"},
        {"Y,YYY YYY YY Y", "2,023 023 23 3"},
        {"SYYYY AD B.C.", " 2023 AD A.D."},
        {"DL", "Thursday, January 05, 2023"},
        {"DS TS", "01/05/2023 01:04:09 PM"},
        {"YYYY/MM/DD;HH24.MI.SS", "2023/01/05;13.04.09"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine::formatDate(d, QLatin1String(c.format), kEnv), QLatin1String(c.expected))
            << c.format;
}

TEST(FormatModels, IsoWeekAndYearAroundNewYear)
{
    // WW counts blocks of seven days from 1 January, while IW counts weeks from Monday and gives a
    // week to the year that holds its Thursday. So 30 December 2024, a Monday and day 365, is WW
    // 53 ((365 - 1) / 7 + 1) but already week 1 of ISO year 2025. D counts from Sunday as 1.
    struct Case
    {
        QDateTime date;
        const char *expected;
    } cases[] = {
        {at(2023, 1, 1), "2022-52 2023-01 1"}, // a Sunday still in the last ISO week of 2022
        {at(2024, 12, 30), "2025-01 2024-53 2"},
        {at(2021, 1, 4), "2021-01 2021-01 2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            engine::formatDate(c.date, QStringLiteral("IYYY-IW YYYY-WW D"), kEnv), QLatin1String(c.expected));
}

TEST(FormatModels, FormatsTimestampsWithFractions)
{
    // The second argument is the precision that a bare FF shows: 123 milliseconds become .123000
    // with 6 and 12 with 2, cut off and not rounded up. A digit after FF overrides it. An empty
    // format selects the default timestamp model.
    const QDateTime t = at(2023, 1, 5, 13, 4, 9, 123);
    EXPECT_EQ(engine::formatTimestamp(t, 6, QString(), kEnv), QStringLiteral("05-JAN-23 01.04.09.123000 PM"));
    EXPECT_EQ(engine::formatTimestamp(t, 6, QStringLiteral("HH24:MI:SS.FF3"), kEnv),
        QStringLiteral("13:04:09.123"));
    EXPECT_EQ(engine::formatTimestamp(t, 9, QStringLiteral("SSXFF"), kEnv), QStringLiteral("09.123000000"));
    EXPECT_EQ(engine::formatTimestamp(t, 2, QStringLiteral("FF FF1"), kEnv), QStringLiteral("12 1"));
}

TEST(FormatModels, RejectsFormatsADateCannotShow)
{
    const QDateTime d = at(2023, 1, 5);
    // Each model has one reason to be refused: fractions and time zones belong to timestamps, ABC
    // is no element, the quote is never closed, and a bare digit can't serve as literal text.
    for (const char *format : {"YYYY-MM-DD HH:MI:SS.FF", "ABC", "YYYY TZH", "\"open", "YYYY 2"})
        EXPECT_EQ(errorCode([&] { engine::formatDate(d, QLatin1String(format), kEnv); }),
            QStringLiteral("ORA-01821"))
            << format;
}

TEST(FormatModels, ParsesDatesLeniently)
{
    // Reading forgives more than writing. Punctuation may differ or be missing on either side, MON
    // and MONTH each take short and full names as well as numbers, and the text may end before the
    // time elements, which then become midnight. A missing day becomes 1. FX withdraws this
    // leniency, and FM after it allows unpadded numbers again. With the session in 2024, "99" is
    // 1999 under RR but 2099 under YY, while four digits are taken as written by both.
    struct Case
    {
        const char *text;
        const char *format;
        QDateTime expected;
    } cases[] = {
        {"05-JAN-23", "DD-MON-RR", at(2023, 1, 5)},
        {"05-JAN-99", "DD-MON-RR", at(1999, 1, 5)},
        {"05-JAN-49", "DD-MON-RR", at(2049, 1, 5)},
        {"05-JAN-99", "DD-MON-YY", at(2099, 1, 5)},
        {"05-JAN-2023", "DD-MON-RR", at(2023, 1, 5)},
        {"05-JAN-2023", "DD-MON-YY", at(2023, 1, 5)},
        {"5/1/2023", "DD-MM-YYYY", at(2023, 1, 5)},
        {"20230105", "YYYY-MM-DD", at(2023, 1, 5)},
        {"2023-01-05", "YYYYMMDD", at(2023, 1, 5)},
        {"05-january-2023", "DD-MON-YYYY", at(2023, 1, 5)},
        {"05-Jan-2023", "DD-MONTH-YYYY", at(2023, 1, 5)},
        {"05-01-2023", "DD-MON-YYYY", at(2023, 1, 5)},
        {"  05 jan 2023  ", "DD-MON-YYYY", at(2023, 1, 5)},
        {"2023-01-05 13:04:09", "YYYY-MM-DD HH24:MI:SS", at(2023, 1, 5, 13, 4, 9)},
        {"2023-01-05 01:04:09 PM", "YYYY-MM-DD HH:MI:SS AM", at(2023, 1, 5, 13, 4, 9)},
        {"2023-01-05 12:00:00 a.m.", "YYYY-MM-DD HH:MI:SS AM", at(2023, 1, 5)},
        {"2023-01-05", "YYYY-MM-DD HH24:MI:SS", at(2023, 1, 5)},
        {"2023", "YYYY", at(2023, 3, 1)},
        {"2459950", "J", at(2023, 1, 5)},
        {"2023 005", "YYYY DDD", at(2023, 1, 5)},
        {"47049", "SSSSS", at(2024, 3, 1, 13, 4, 9)},
        {"Thursday 05-Jan-2023", "Day DD-Mon-YYYY", at(2023, 1, 5)},
        {"5th January 2023", "DDth Month YYYY", at(2023, 1, 5)},
        {"2023-01-05T10:11:12", "YYYY-MM-DD\"T\"HH24:MI:SS", at(2023, 1, 5, 10, 11, 12)},
        {"V 2023", "RM YYYY", at(2023, 5, 1)},
        {"05-01-2023", "FXDD-MM-YYYY", at(2023, 1, 5)},
        {"5-1-2023", "FXFMDD-MM-YYYY", at(2023, 1, 5)},
        {"1-3-23", "DD-MM-RRRR", at(2023, 3, 1)},
        {"2301", "RRMM", at(2023, 1, 1)},
        {"230105", "YYMMDD", at(2023, 1, 5)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine::parseDate(QLatin1String(c.text), QLatin1String(c.format), kEnv), c.expected)
            << c.text << " / " << c.format;
}

TEST(FormatModels, DateParsingErrorsCarryOraclesCodes)
{
    // Neighbouring cases separate codes that are easily confused. Day 32 can't occur in any month
    // (01847), while 30 February is only wrong for its month (01839). QQ and IW are known elements
    // that can't be used for input (01820), while FF isn't valid for a date at all (01821).
    // Elements that repeat or contradict each other have codes of their own: in "10 3600" the
    // seconds mean one o'clock, against hour 10. Day 366 fails because 2023 isn't a leap year.
    struct Case
    {
        const char *text;
        const char *format;
        const char *code;
    } cases[] = {
        {"2023-13-01", "YYYY-MM-DD", "ORA-01843"},
        {"05-XYZ-2023", "DD-MON-YYYY", "ORA-01843"},
        {"2023-02-30", "YYYY-MM-DD", "ORA-01839"},
        {"2023-01-32", "YYYY-MM-DD", "ORA-01847"},
        {"2023-01-05 25:00", "YYYY-MM-DD HH24:MI", "ORA-01850"},
        {"2023-01-05 13:00", "YYYY-MM-DD HH:MI", "ORA-01849"},
        {"2023-01-05 10:61", "YYYY-MM-DD HH24:MI", "ORA-01851"},
        {"2023-01-05 10:10:60", "YYYY-MM-DD HH24:MI:SS", "ORA-01852"},
        {"2023-01-05 xyz", "YYYY-MM-DD", "ORA-01830"},
        {"2023-01-05x", "YYYY-MM-DD", "ORA-01830"},
        {"2023-01", "YYYY-MM-DD", "ORA-01840"},
        {"abcd-01-05", "YYYY-MM-DD", "ORA-01858"},
        {"2023x01x05", "YYYY-MM-DD", "ORA-01861"},
        {"0000-01-05", "YYYY-MM-DD", "ORA-01841"},
        {"2023-01-05", "YYYY-MM-DD HH24:MI:SS.FF", "ORA-01821"},
        {"2023-01-05", "YYYY-MM-DD QQ", "ORA-01820"},
        {"2023 1", "YYYY IW", "ORA-01820"},
        {"2023-01-05-01", "YYYY-MM-DD-MM", "ORA-01810"},
        {"2023 23", "YYYY RR", "ORA-01812"},
        {"01 JAN", "MM MON", "ORA-01816"},
        {"10 PM", "HH24 AM", "ORA-01818"},
        {"5-1-2023", "FXDD-MM-YYYY", "ORA-01862"},
        {"05/01/2023", "FXDD-MM-YYYY", "ORA-01861"},
        {"11 XM", "HH AM", "ORA-01855"},
        {"Someday 05", "Day DD", "ORA-01846"},
        {"9999999", "J", "ORA-01854"},
        {"2023 367", "YYYY DDD", "ORA-01848"},
        {"2023 366", "YYYY DDD", "ORA-01848"},
        {"99999", "SSSSS", "ORA-01853"},
        {"10 3600", "HH24 SSSSS", "ORA-01836"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(errorCode([&] { engine::parseDate(QLatin1String(c.text), QLatin1String(c.format), kEnv); }),
            QLatin1String(c.code))
            << c.text << " / " << c.format;
    }
}

TEST(FormatModels, DatesSurviveEveryModelBothWays)
{
    // None of these values has milliseconds, since the models below stop at seconds and would lose
    // them. They cover both ends of the year range, a leap day, and midnight and noon, where the
    // 12-hour clock writes 12 instead of 0.
    const QDateTime dates[] = {at(2023, 1, 5, 13, 4, 9), at(1999, 12, 31, 23, 59, 59), at(2000, 2, 29),
        at(1, 1, 1, 0, 0, 1), at(9999, 12, 31, 12, 0, 0)};
    // Each model must carry the full date and time, or the round trip couldn't restore the value;
    // a new one with a two-digit year would fail for year 1 and 9999.
    const char *const formats[] = {
        "YYYY-MM-DD HH24:MI:SS",
        "DD-MON-YYYY HH:MI:SS AM",
        "J SSSSS",
        "fmMonth DD, YYYY HH24:MI:SS",
        "DD.MM.RRRR HH24.MI.SS",
        "YYYYDDD HH24MISS",
        "Day DD-Mon-YYYY \"at\" HH24:MI:SS",
        "DDTH \"of\" MONTH YYYY, HH12:MI:SS P.M.",
        "FXYYYY-MM-DD HH24:MI:SS",
        "SYYYY-MM-DD HH24:MI:SS",
    };
    for (const QDateTime &d : dates) {
        for (const char *format : formats) {
            // The same model writes and reads, so a mistake made alike in both directions would
            // cancel out here. The tests against fixed texts are the ones that catch it.
            const QString text = engine::formatDate(d, QLatin1String(format), kEnv);
            EXPECT_EQ(engine::parseDate(text, QLatin1String(format), kEnv), d)
                << format << " / " << text.toStdString();
        }
    }
}

TEST(FormatModels, RrTakesTheCenturyNearestTheCurrentYear)
{
    // The half of the century decides, not the distance in years. In a year ending in 00 to 49,
    // digits 50 to 99 mean the previous century, so 2024 reads "50" as 1950 although 2050 is
    // closer. In a year ending in 50 to 99, digits 00 to 49 mean the next century, so 2075 reads
    // "23" as 2123. Otherwise the current century stays.
    struct Case
    {
        int currentYear;
        const char *twoDigits;
        int expectedYear;
    } cases[] = {
        {2024, "23", 2023},
        {2024, "49", 2049},
        {2024, "50", 1950},
        {2024, "99", 1999},
        {2075, "23", 2123},
        {2075, "60", 2060},
        {1999, "05", 2005},
        {1999, "98", 1998},
    };
    for (const Case &c : cases) {
        const SessionEnv env = sessionAt(QDateTime(QDate(c.currentYear, 6, 1), QTime(0, 0)));
        const QDateTime d = engine::parseDate(QLatin1String(c.twoDigits), QStringLiteral("RR"), env);
        EXPECT_EQ(d.date().year(), c.expectedYear) << c.currentYear << " " << c.twoDigits;
    }
}

TEST(FormatModels, OracleCalendarIsJulianBefore1582)
{
    // 4 October 1582 (Julian) is followed by 15 October 1582 (Gregorian).
    const QDateTime lastJulian
        = engine::parseDate(QStringLiteral("1582-10-04"), QStringLiteral("YYYY-MM-DD"), kEnv);
    const QDateTime firstGregorian
        = engine::parseDate(QStringLiteral("1582-10-15"), QStringLiteral("YYYY-MM-DD"), kEnv);
    // QDate counts in the Gregorian calendar throughout, so the parser has to convert the Julian
    // date to the day it really was. Had it stored 4 October unchanged, the distance would be 11
    // days.
    EXPECT_EQ(lastJulian.date().daysTo(firstGregorian.date()), 1);
    EXPECT_EQ(engine::formatDate(lastJulian, QStringLiteral("YYYY-MM-DD J"), kEnv),
        QStringLiteral("1582-10-04 2299160"));
    // 29 February 1500 exists only in the Julian calendar, because the Gregorian one has no leap
    // day in a century year that 400 doesn't divide. Getting it back shows that both directions
    // convert.
    EXPECT_EQ(engine::formatDate(
                  engine::parseDate(QStringLiteral("1500-02-29"), QStringLiteral("YYYY-MM-DD"), kEnv),
                  QStringLiteral("YYYY-MM-DD"), kEnv),
        QStringLiteral("1500-02-29"));
}

TEST(FormatModels, FormatsNumbersWithModels)
{
    // A plain model's result is as wide as the model plus one place for the sign: "9,990.00" gives
    // nine characters, and a number that doesn't fit gives nine "#". FM drops the blanks and the
    // zeros at trailing 9s but keeps those at 0s. V99 multiplies by 100, so 3040 reads 304000.
    // Roman numerals fill 15 places and stop below 4000. Halves round away from zero on the
    // decimal digits: the double for 2.675 lies slightly below it, yet 2.68 is expected.
    struct Case
    {
        double value;
        const char *format;
        const char *expected;
    } cases[] = {
        {1234.5, "9,990.00", " 1,234.50"},
        {234.5, "9,990.00", "   234.50"},
        {0.5, "9,990.00", "     0.50"},
        {-1234.5, "9,990.00", "-1,234.50"},
        {123456, "9,990.00", "#########"},
        {12.5, "FM999.99", "12.5"},
        {12, "FM999.99", "12."},
        {0.5, "FM999.99", ".5"},
        {12.5, "FM990.00", "12.50"},
        {1234.5, "$99,999.99", "  $1,234.50"},
        {-1234.5, "$99,999.99", " -$1,234.50"},
        {42, "0000", " 0042"},
        {42, "9099", "  042"},
        {-42, "S9999", "  -42"},
        {42, "S9999", "  +42"},
        {42, "9999S", "  42+"},
        {-42, "9999MI", "  42-"},
        {42, "9999MI", "  42 "},
        {-42, "9999PR", "  <42>"},
        {42, "9999PR", "   42 "},
        {12345.678, "99.99EEEE", "  1.23E+04"},
        {0.00012, "9.9EEEE", " 1.2E-04"},
        {-0.00012, "FM9.9EEEE", "-1.2E-04"},
        {1e123, "9.9EEEE", " 1.0E+123"},
        {12345, "9EEEE", " 1E+04"},
        {255, "XXXX", "   FF"},
        {255, "xx", " ff"},
        {255, "0XXX", "00FF"},
        {255, "FMXXXX", "FF"},
        {12.5, "XX", "  D"},
        {256, "XX", "###"},
        {-1, "XX", "###"},
        {12345, "999", "####"},
        {0, "9999", "    0"},
        {0, "99.99", "   .00"},
        {0.1, "90.99", "  0.10"},
        {-0.2, "99.99", "  -.20"},
        {0.4, "999", "   0"},
        {0.5, "999", "   1"},
        {0, "B9999", "     "},
        {0.5, "B90.99", "   .50"},
        {3040, "99999V99", "  304000"},
        {1990, "FMRN", "MCMXC"},
        {14, "rn", "            xiv"},
        {4000, "RN", "###############"},
        {123.456, "TM9", "123.456"},
        {123.456, "TM", "123.456"},
        {123.456, "TME", "1.23456E+02"},
        {1234.5, "FML9,999.99", "$1,234.5"},
        {1234.5, "FMC9,990.00", "USD1,234.50"},
        {2.675, "9.99", " 2.68"},
        {-2.5, "9", "-3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine::formatNumber(c.value, QLatin1String(c.format), kEnv), QLatin1String(c.expected))
            << c.value << " / " << c.format;
}

TEST(FormatModels, NumbersWithoutModelReadAsOracleShowsThem)
{
    // Fifteen significant digits are shown, which hides binary noise: 0.1 + 0.2 is stored as
    // 0.30000000000000004 and reads .3. The zero before the point is dropped, and very large or
    // very small values switch to an exponent.
    struct Case
    {
        double value;
        const char *expected;
    } cases[] = {
        {0.3, ".3"},
        {-0.5, "-.5"},
        {12.50, "12.5"},
        {0.1 + 0.2, ".3"},
        {100, "100"},
        {1e-5, ".00001"},
        {1.0 / 3.0, ".333333333333333"},
        {2.0 / 3.0, ".666666666666667"},
        {1e40, "1.0000000000000000000000000000000000E+40"},
        {1.5e-45, "1.5000000000000000000000000000000000E-45"},
        {123456789012345.0, "123456789012345"},
        {0, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine::formatNumber(c.value, QString(), kEnv), QLatin1String(c.expected)) << c.value;
    // Eighteen digits are more than a double can hold exactly, so this value would come back
    // changed if it passed through one on its way to text.
    EXPECT_EQ(
        engine::formatNumberText(123456789012345678, QString(), kEnv), QStringLiteral("123456789012345678"));
    EXPECT_EQ(engine::formatNumberText(-9, QStringLiteral("S0000"), kEnv), QStringLiteral("-0009"));
}

TEST(FormatModels, NumericCharactersComeFromTheSession)
{
    SessionEnv env = kEnv;
    // The first character is the decimal sign and the second the group separator. D and G in a
    // model, and numbers without a model, follow this setting; a literal comma or point in a model
    // stays as written, which is why "9,990.00" still gives 1,234.50.
    env.nlsNumericCharacters = QStringLiteral(",.");
    EXPECT_EQ(engine::formatNumber(1234.5, QStringLiteral("9G990D00"), env), QStringLiteral(" 1.234,50"));
    EXPECT_EQ(engine::formatNumber(1234.5, QStringLiteral("9,990.00"), env), QStringLiteral(" 1,234.50"));
    EXPECT_EQ(engine::formatNumber(0.5, QString(), env), QStringLiteral(",5"));
    EXPECT_DOUBLE_EQ(engine::parseNumber(QStringLiteral("1,5"), QString(), env), 1.5);
}

TEST(FormatModels, RejectsBadNumberModels)
{
    // The value 1 would fit in any sound model, so the error can only come from the model itself.
    // Most of these use known elements in a wrong place, number or combination, such as a comma
    // after the decimal point, MI in the middle or V together with a point.
    for (const char *format :
        {",999", "99.9.9", "9,99.9,9", "9MI9", "PR99", "99S9", "ABC", "$$99", "99.9V9", "9X", "S", "99EEEE9"})
        EXPECT_EQ(errorCode([&] { engine::formatNumber(1, QLatin1String(format), kEnv); }),
            QStringLiteral("ORA-01481"))
            << format;
}

TEST(FormatModels, ParsesNumbersWithModels)
{
    // V works in reverse here: "12345" with 999V99 is divided by 100 and gives 123.45. A trailing
    // minus, or angle brackets under PR, makes the value negative, and an empty model reads plain
    // or exponent notation.
    struct Case
    {
        const char *text;
        const char *format;
        double expected;
    } cases[] = {
        {"1,234.50", "9,999.99", 1234.5},
        {"$1,234", "$9,999", 1234},
        {"FF", "XX", 255},
        {"ff", "XXXX", 255},
        {"12-", "99MI", -12},
        {"12", "99MI", 12},
        {"<12>", "99PR", -12},
        {"+12", "S99", 12},
        {"12-", "99S", -12},
        {"1.5E+03", "9.9EEEE", 1500},
        {"  42  ", "999", 42},
        {"-42", "999", -42},
        {"12345", "999V99", 123.45},
        {"1.5e3", "", 1500},
        {" -.5 ", "", -0.5},
        {"123.456", "TM9", 123.456},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(
            engine::parseNumber(QLatin1String(c.text), QLatin1String(c.format), kEnv), c.expected)
            << c.text << " / " << c.format;
    // Each entry is a text and its model, parted by the bar; nothing after the bar means no model.
    // Surplus digits are an error, not rounded away: "1234.567" has one decimal too many for
    // 9999.99.
    for (const char *bad :
        {"12345|999", "1,234|9999", "1234.567|9999.99", "abc|", "1e|", ".|", "GG|XX", "1-2|99MI"}) {
        // The split keeps empty parts, and parts[1] relies on that: "abc|" still yields two
        // entries, the second one empty.
        const QStringList parts = QString::fromLatin1(bad).split(QLatin1Char('|'));
        EXPECT_EQ(
            errorCode([&] { engine::parseNumber(parts[0], parts[1], kEnv); }), QStringLiteral("ORA-01722"))
            << bad;
    }
}

TEST(FormatModels, StorageTextsRoundTrip)
{
    // The 250 milliseconds tell the two storage forms apart: the date text drops them, the
    // timestamp text writes them as six digits. The one reader takes both forms, and a date alone
    // as midnight.
    const QDateTime d = at(2023, 1, 5, 13, 4, 9, 250);
    EXPECT_EQ(engine::dateToStorage(d), QStringLiteral("2023-01-05 13:04:09"));
    EXPECT_EQ(engine::timestampToStorage(d), QStringLiteral("2023-01-05 13:04:09.250000"));
    EXPECT_EQ(engine::dateFromStorage(QStringLiteral("2023-01-05 13:04:09.250000")), d);
    EXPECT_EQ(engine::dateFromStorage(QStringLiteral("2023-01-05 13:04:09")), at(2023, 1, 5, 13, 4, 9));
    EXPECT_EQ(engine::dateFromStorage(QStringLiteral("2023-01-05")), at(2023, 1, 5));
    // Storage texts have one fixed shape, so a month without its leading zero is refused here
    // although parseDate would take it. A bad text gives an empty optional, not an EngineError,
    // and callers must check for it before using the value.
    for (const char *bad : {"", "2023-1-05 00:00:00", "2023-02-30 00:00:00", "2023-01-05 24:00:00",
             "0000-01-01 00:00:00", "2023-01-05 00:00:00x", "yesterday"})
        EXPECT_FALSE(engine::dateFromStorage(QLatin1String(bad)).has_value()) << bad;
}

} // namespace
