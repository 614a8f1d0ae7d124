// The display formatter against the server's own TO_CHAR: every date of a table in every format
// of a table, and a table of numbers, each compared with what `select to_char(...) from dual`
// gives on a LOCAL instance of the suite's own.
#include "dbaccess/DisplayFormat.h"

#include "common/TestSupport.h"
#include "dbaccess/Util.h"
#include "platform/oracle/OraSession.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

class DisplayFormatTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_session = new OraSession;
        s_session->setConnectString(
            QStringLiteral("scott/tiger@LOCAL:") + s_dir->filePath(QStringLiteral("display.db")));
        s_session->connect();
    }
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    static QString firstValue(const QString &sql, const QVariant &bind = QVariant())
    {
        OraQuery q(s_session);
        q.setSQL(sql);
        if (bind.isValid())
            q.setParam(QStringLiteral("v"), bind);
        q.open();
        return q.text(0);
    }

    // The server's value for a date: written by its Julian day number, which QDate and the
    // server count alike on either side of the calendar reform.
    static QString serverDate(const QDateTime &d, bool timestamp = false)
    {
        const QString text
            = QString::number(d.date().toJulianDay()) + d.time().toString(QStringLiteral(" HH:mm:ss"));
        if (!timestamp)
            return QStringLiteral("to_date('") + text + QStringLiteral("', 'J HH24:MI:SS')");
        return QStringLiteral("to_timestamp('") + text + d.time().toString(QStringLiteral(".zzz"))
            + QStringLiteral("', 'J HH24:MI:SS.FF3')");
    }

    // The server's text of `to_char(date, 'format')`.
    static QString toChar(const QDateTime &d, const QString &format, bool timestamp = false)
    {
        return firstValue(QStringLiteral("select to_char(") + serverDate(d, timestamp) + QStringLiteral(", ")
            + QuoteLiteral(format) + QStringLiteral(") from dual"));
    }

    // The server's text of `to_char(n)`.
    static QString toChar(double n) { return firstValue(QStringLiteral("select to_char(:v) from dual"), n); }

    static QTemporaryDir *s_dir;
    static OraSession *s_session;
};

QTemporaryDir *DisplayFormatTest::s_dir = nullptr;
OraSession *DisplayFormatTest::s_session = nullptr;

QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Days of every month and weekday, both halves of the day, midnight and noon, short years, and
// the Julian calendar before 15 October 1582, where QDate counts in the Gregorian one: its
// 14 October 1582 is the server's 4 October, its 10 March 1500 the server's leap day 29 February.
const QDateTime kDates[] = {at(2024, 3, 5), at(1999, 12, 31, 23, 59, 58), at(2000, 1, 1, 12, 5, 9),
    at(2023, 2, 28, 0, 0, 1), at(2024, 2, 29, 12, 0, 0), at(2021, 5, 16, 11, 59, 59),
    at(2022, 6, 7, 13, 1, 2), at(2019, 7, 10, 6, 30, 0), at(2018, 8, 23, 18, 45, 15), at(2017, 9, 1, 9, 9, 9),
    at(2016, 10, 14, 21, 0, 0), at(2015, 11, 20, 3, 4, 5), at(2014, 1, 4, 15, 16, 17),
    at(1582, 10, 15, 8, 0, 0), at(1582, 10, 14), at(1500, 3, 10), at(987, 7, 4, 1, 2, 3),
    at(45, 6, 1, 10, 11, 12), at(9999, 12, 31, 23, 59, 59)};

const char *const kFormats[]
    = {"DD-MON-RR", "DD-MON-YYYY HH24:MI:SS", "YYYY-MM-DD HH24:MI:SS", "DD.MM.YYYY", "MM/DD/YY HH:MI AM",
        "RRRR/MON/DD", "Mon DD, YYYY", "mon dd yyyy hh12:mi pm", "Day DD Month YYYY", "fmDay, Month DD, YYYY",
        "DY dy Dy MONTH month", "HH12:MI:SS P.M. a.m.", "\"Quarter \"Q\", week \"WW\"/\"W", "J DDD D",
        "SSSSS", "RRRR-MM-DD\"T\"HH24:MI:SS", "FMDD-MON-YYYY FMHH24:MI", "FMMM/DD/YYYY HH:MI:SS",
        "Y,YYY YYY Y CC", "SYYYY AD b.c. A.D.", "dd/mm/yyyy hh24:mi", "FXDD-MM-YYYY", "DD;MM;YYYY (HH24)",
        "YYYYMMDDHH24MISS", "MM/DD/YY HH:MI", "DD-MON-YYYY HH24:MI:SS AM", "fmMon DD, YYYY"};

TEST_F(DisplayFormatTest, DatesShowAsToCharShowsThem)
{
    // The dates as the server reads them back: the same days and times as the QDateTimes.
    for (const QDateTime &d : kDates) {
        OraQuery q(s_session);
        q.setSQL(QStringLiteral("select ") + serverDate(d) + QStringLiteral(" from dual"));
        q.open();
        ASSERT_EQ(q.value(0).toDateTime().date(), d.date()) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(q.value(0).toDateTime().time(), d.time()) << d.toString(Qt::ISODate).toStdString();
    }
    for (const char *f : kFormats) {
        const QString format = QLatin1String(f);
        const TDateDisplayFormat model(format);
        ASSERT_TRUE(model.IsValid()) << f;
        for (const QDateTime &d : kDates)
            EXPECT_EQ(model.Format(d), toChar(d, format))
                << f << " " << d.toString(Qt::ISODate).toStdString();
    }
}

// Every day from the first whole Gregorian year to past 2400 (its leap days and the century
// years that are not) shows as the calendar has it, in every field a format takes from the date.
TEST_F(DisplayFormatTest, EveryGregorianDayShowsItsOwnDate)
{
    const TDateDisplayFormat model(QStringLiteral("YYYY-MM-DD DDD"));
    ASSERT_TRUE(model.IsValid());
    const QDate first(1583, 1, 1), last(2401, 3, 1);
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const QString want = d.toString(QStringLiteral("yyyy-MM-dd "))
            + QStringLiteral("%1").arg(d.dayOfYear(), 3, 10, QLatin1Char('0'));
        const QString got = model.Format(QDateTime(d, QTime(12, 0), Qt::UTC));
        if (got != want) {
            ADD_FAILURE() << got.toStdString() << " for " << want.toStdString();
            break;
        }
    }
}

TEST_F(DisplayFormatTest, FractionsOfTimestamps)
{
    const QDateTime d = at(2024, 3, 5, 14, 7, 9, 250);
    for (const char *f : {"HH24:MI:SS.FF3", "SS.FF1 FF2 FF6 FF9", "FF5"}) {
        const TDateDisplayFormat model(QLatin1String(f), TDateDisplayFormat::TValueKind::Timestamp);
        ASSERT_TRUE(model.IsValid()) << f;
        EXPECT_EQ(model.Format(d), toChar(d, QLatin1String(f), true)) << f;
    }
    // FF without a count shows the digits of the type.
    EXPECT_EQ(
        TDateDisplayFormat(QStringLiteral("SS.FF"), TDateDisplayFormat::TValueKind::Timestamp).Format(d, 3),
        QStringLiteral("09.250"));
    // A DATE has no fraction: Oracle refuses FF in its format, and so does the formatter.
    EXPECT_FALSE(TDateDisplayFormat(QStringLiteral("HH24:MI:SS.FF3")).IsValid());
}

// The elements the formatter leaves to the caller's plain form, and models that are not ones.
TEST_F(DisplayFormatTest, ModelsNotKnownGiveNothing)
{
    const char *const formats[] = {"", "DDTH", "DDSP", "IYYY-IW", "DL", "DS", "TS", "YEAR", "RM",
        "HH24:MI TZH", "\"unclosed", "DD-MON-YY X", "DD-MM-YY 1"};
    for (const char *f : formats) {
        EXPECT_FALSE(TDateDisplayFormat(QLatin1String(f)).IsValid()) << f;
        EXPECT_FALSE(FormatDisplayDate(kDates[0], QLatin1String(f)).has_value()) << f;
    }
    EXPECT_EQ(FormatDisplayDate(kDates[0], QStringLiteral("DD-MON-RR")), QStringLiteral("05-MAR-24"));
}

TEST_F(DisplayFormatTest, NumbersShowAsToCharShowsThem)
{
    const double numbers[] = {0, 1, -1, 7, -42, 1250, 0.5, -0.5, 1234.5, 0.004, -0.004, 1234567.89, 1e14,
        999999999999999, 1e15, -1e15, 123456789012345678.0, 1e20, 1e38, 1e39, 1e40, -1e40, 1.5e100, 9.99e125,
        1e-5, 1e-38, 1e-39, 1e-40, -1e-40, 1.23456789012345e-100, 1.0 / 3, -2.0 / 3, 0.1 + 0.2,
        123456789.123456789, -98765.4321, 3.14159265358979, 2.5e-7, 6.02214076e23, 4503599627370497.0};
    for (double n : numbers)
        EXPECT_EQ(FormatDisplayNumber(n), toChar(n)) << n;
}

// The forms TO_CHAR is known for, written out.
TEST_F(DisplayFormatTest, NumberFormsWrittenOut)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0.5, ".5"}, {-0.5, "-.5"}, {1234.5, "1234.5"}, {1250, "1250"}, {-0.0, "0"},
        {1e20, "100000000000000000000"}, {1.0 / 3, ".333333333333333"},
        {1e40, "1.0000000000000000000000000000000000E+40"},
        {-1e-40, "-1.000000000000000000000000000000000E-40"},
        {1.5e100, "1.500000000000000000000000000000000E+100"},
        {std::numeric_limits<double>::quiet_NaN(), "Nan"}, {HUGE_VAL, "Inf"}, {-HUGE_VAL, "-Inf"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatDisplayNumber(c.value), QLatin1String(c.text)) << c.value;
}

} // namespace
