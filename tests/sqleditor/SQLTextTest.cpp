// The widget-free parts of the SQL editor: the highlighter's token colours, and the plan table
// filled from PLAN_TABLE rows and shown as a tree.
#include "common/TestSupport.h"
#include "platform/RecordTable.h"
#include "sqleditor/PlanTable.h"
#include "sqleditor/ResultGridModel.h"
#include "sqleditor/SQLHighlighter.h"

#include <QDateTime>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The kind each character of the text is coloured as, one letter a character: k keyword,
// s string, q quoted name, n number, c comment, . plain; lines separated by '|'.
QString colours(const QString &text)
{
    QTextDocument doc;
    TSQLHighlighter h(&doc);
    doc.setPlainText(text);
    h.rehighlight(); // a new highlighter colours the document later, from the event loop
    const struct
    {
        TSQLHighlighter::TokenKind Kind;
        char Letter;
    } kinds[] = {{TSQLHighlighter::Keyword, 'k'}, {TSQLHighlighter::String, 's'},
        {TSQLHighlighter::QuotedName, 'q'}, {TSQLHighlighter::Number, 'n'}, {TSQLHighlighter::Comment, 'c'}};
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A block's length counts its separator, so one less is the number of characters shown.
        // What no format range covers stays a dot.
        QString line(b.length() - 1, QLatin1Char('.'));
        for (const QTextLayout::FormatRange &r : b.layout()->formats()) {
            // Stays '?' when a range has a format of none of the five kinds, so an unexpected
            // colour fails the comparison instead of passing as plain text.
            char letter = '?';
            // The kind is found by comparing formats, so each kind needs a format of its own: of
            // two equal ones the later in the table would win.
            for (const auto &k : kinds)
                if (h.FormatOf(k.Kind) == r.format)
                    letter = k.Letter;
            // The bound on the line's size keeps a range that reaches past the text from writing
            // outside the string.
            for (int i = r.start; i < r.start + r.length && i < line.size(); ++i)
                line[i] = QLatin1Char(letter);
        }
        lines << line;
    }
    return lines.join(QLatin1Char('|'));
}

TEST(SQLHighlighterTest, ColoursTokensAsAReaderSplitsThem)
{
    struct TCase
    {
        const char *Text;
        const char *Expected;
    };
    // Each expected letter stands under one character of the text. 'a''b' gives six s, because the
    // doubled quote stays inside one string; 12.5e-3 gives seven n, because the sign belongs to
    // the number. The two texts with a line break check that an open comment or string carries on
    // into the next line, and select_list that a keyword inside a longer name stays plain.
    const TCase cases[] = {
        {"select x from t", "kkkkkk...kkkk.."},
        {"SELECT 'a''b' FROM dual", "kkkkkk.ssssss.kkkk....."},
        {"x := 12.5e-3; -- done", ".....nnnnnnn..ccccccc"},
        {"emp1 \"Mixed Name\"", ".....qqqqqqqqqqqq"},
        {"begin /* a */ null; end;", "kkkkk.ccccccc.kkkk..kkk."},
        {"a /* open\nstill */ where", "..ccccccc|cccccccc.kkkkk"},
        {"'it\nends' or", "sss|sssss.kk"},
        {"select_list selected", "...................."},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(colours(QLatin1String(c.Text)), QLatin1String(c.Expected)) << c.Text;
}

// PLAN_TABLE rows as the server gives them, in a table of the same shape.
void planTableRows(RecordTable &t)
{
    // The order of these definitions matters: the records below give their values by position.
    t.addFieldDef(QStringLiteral("ID"), FieldType::Integer);
    t.addFieldDef(QStringLiteral("PARENT_ID"), FieldType::Integer);
    t.addFieldDef(QStringLiteral("POSITION"), FieldType::Integer);
    t.addFieldDef(QStringLiteral("OPERATION"), FieldType::String);
    t.addFieldDef(QStringLiteral("OPTIONS"), FieldType::String);
    t.addFieldDef(QStringLiteral("OPTIMIZER"), FieldType::String);
    t.addFieldDef(QStringLiteral("OBJECT_OWNER"), FieldType::String);
    t.addFieldDef(QStringLiteral("OBJECT_NAME"), FieldType::String);
    t.addFieldDef(QStringLiteral("COST"), FieldType::Float);
    t.addFieldDef(QStringLiteral("CARDINALITY"), FieldType::Float);
    t.addFieldDef(QStringLiteral("BYTES"), FieldType::Float);
    t.open();
    // The statement itself has no parent, so its PARENT_ID is NULL; the other steps name the ID of
    // the step they feed.
    t.appendRecord({0, QVariant(), 5, QStringLiteral("SELECT STATEMENT"), QVariant(),
        QStringLiteral("ALL_ROWS"), QVariant(), QVariant(), 5.0, 14.0, 532.0});
    t.appendRecord({1, 0, 1, QStringLiteral("HASH JOIN"), QVariant(), QVariant(), QVariant(), QVariant(), 4.0,
        14.0, 532.0});
    t.appendRecord({2, 1, 1, QStringLiteral("TABLE ACCESS"), QStringLiteral("FULL"),
        QStringLiteral("ANALYZED"), QStringLiteral("SCOTT"), QStringLiteral("DEPT"), 2.0, 4.0, QVariant()});
    t.appendRecord({3, 1, 2, QStringLiteral("TABLE ACCESS"), QStringLiteral("FULL"), QVariant(),
        QStringLiteral("SCOTT"), QStringLiteral("EMP"), 2.0, 14000.0, 1250.0});
}

// Takes four plan rows through the copy and then through the tree. The copy joins operation and
// options into STEP_NAME, owner and object into "SCOTT.DEPT", and shows cost, cardinality and
// bytes in thousands: a cost of 5 becomes 0.005, 14000 rows become 14 and 1250 bytes become 1.25.
TEST(PlanTableTest, CopiesStepsWithNamesObjectsAndThousands)
{
    RecordTable source;
    planTableRows(source);
    RecordTable plan;
    DefinePlanTable(plan);
    CopyPlanRows(source, plan);
    ASSERT_EQ(plan.recordCount(), 4);
    struct TRow
    {
        qint64 Id, Parent;
        const char *Step;
        const char *Object;
        double Cost;
    };
    // A parent of 0 in the first row fits a stored 0 as well as a NULL, since an empty QVariant
    // also reads as 0 through toLongLong.
    const TRow expected[] = {
        {0, 0, "SELECT STATEMENT  Optinizer Mode=ALL_ROWS", "", 0.005},
        {1, 0, "HASH JOIN", "", 0.004},
        {2, 1, "TABLE ACCESS FULL", "SCOTT.DEPT", 0.002}, // the optimizer mode only on step 0
        {3, 1, "TABLE ACCESS FULL", "SCOTT.EMP", 0.002},
    };
    for (int r = 0; r < 4; ++r) {
        plan.setCurrentRow(r);
        EXPECT_EQ(plan.value(QStringLiteral("ID")).toLongLong(), expected[r].Id);
        EXPECT_EQ(plan.value(QStringLiteral("PARENT_ID")).toLongLong(), expected[r].Parent);
        EXPECT_EQ(plan.text(QStringLiteral("STEP_NAME")), QLatin1String(expected[r].Step));
        EXPECT_EQ(plan.text(QStringLiteral("OBJECT_NAME")), QLatin1String(expected[r].Object));
        // Compared with a small tolerance, because values such as 0.005 have no exact binary form.
        EXPECT_DOUBLE_EQ(plan.value(QStringLiteral("COST")).toDouble(), expected[r].Cost);
    }
    plan.setCurrentRow(3);
    EXPECT_DOUBLE_EQ(plan.value(QStringLiteral("CARDINALITY")).toDouble(), 14.0);
    EXPECT_DOUBLE_EQ(plan.value(QStringLiteral("BYTES")).toDouble(), 1.25);
    plan.setCurrentRow(2);
    EXPECT_TRUE(plan.isNull(QStringLiteral("BYTES"))); // no estimate is no zero estimate

    QTreeWidget tree;
    FillPlanTree(plan, &tree);
    // Only step 0 stands at the top. The join hangs below it and the two table accesses below the
    // join, DEPT before EMP as in the rows.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *top = tree.topLevelItem(0);
    // In the tree, column 0 holds the step with its object, column 2 the cost, column 3 the
    // cardinality and column 4 the bytes.
    EXPECT_EQ(top->text(2), QStringLiteral("0.005"));
    ASSERT_EQ(top->childCount(), 1);
    QTreeWidgetItem *join = top->child(0);
    ASSERT_EQ(join->childCount(), 2);
    EXPECT_EQ(join->child(0)->text(0), QStringLiteral("TABLE ACCESS FULL SCOTT.DEPT"));
    EXPECT_EQ(join->child(1)->text(3), QStringLiteral("14"));
    EXPECT_EQ(join->child(1)->text(4), QStringLiteral("1.25"));
}

// The grid shows dates as the server's TO_CHAR shows them (the formatter is compared with the
// server in tests/dbaccess/DisplayFormatTest.cpp): padded names, 12-hour clocks, short years and
// the Julian calendar before 1582, whose 29 June 987 QDate calls 4 July.
TEST(ResultGridModelTest, DatesShowAsTheSessionFormatsThem)
{
    RecordTable t;
    t.addFieldDef(QStringLiteral("D"), FieldType::DateTime);
    t.open();
    // Each date has its own edge: midnight with a one-digit day and month, the last seconds of a
    // year, noon on the first day of 2000, and a year of three digits before the calendar change.
    const QDateTime dates[]
        = {QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0)), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)),
            QDateTime(QDate(2000, 1, 1), QTime(12, 5, 9)), QDateTime(QDate(987, 7, 4), QTime(1, 2, 3))};
    for (const QDateTime &d : dates)
        t.appendRecord({d});
    // The text at index i belongs to the date at index i. Midnight reads 12:00 with HH but
    // 00:00:00 with HH24. Day and Month are filled with blanks to nine characters, so Tuesday is
    // followed by two blanks of its own and the one in the format. The fm prefix removes blanks
    // and leading zeros, which turns 05 into 5 and 0987 into 987.
    const struct
    {
        const char *format;
        const char *texts[4];
    } cases[] = {
        {"DD-MON-RR", {"05-MAR-24", "31-DEC-99", "01-JAN-00", "29-JUN-87"}},
        {"YYYY-MM-DD HH24:MI:SS",
            {"2024-03-05 00:00:00", "1999-12-31 23:59:58", "2000-01-01 12:05:09", "0987-06-29 01:02:03"}},
        {"DD.MM.YYYY", {"05.03.2024", "31.12.1999", "01.01.2000", "29.06.0987"}},
        {"MM/DD/YY HH:MI", {"03/05/24 12:00", "12/31/99 11:59", "01/01/00 12:05", "06/29/87 01:02"}},
        {"RRRR/MON/DD", {"2024/MAR/05", "1999/DEC/31", "2000/JAN/01", "0987/JUN/29"}},
        {"Day DD Month YYYY",
            {"Tuesday   05 March     2024", "Friday    31 December  1999", "Saturday  01 January   2000",
                "Wednesday 29 June      0987"}},
        {"DD-MON-YYYY HH24:MI:SS AM",
            {"05-MAR-2024 00:00:00 AM", "31-DEC-1999 23:59:58 PM", "01-JAN-2000 12:05:09 PM",
                "29-JUN-0987 01:02:03 AM"}},
        {"fmMon DD, YYYY", {"Mar 5, 2024", "Dec 31, 1999", "Jan 1, 2000", "Jun 29, 987"}},
    };
    TResultGridModel m;
    for (const auto &c : cases) {
        m.SetDataSet(&t, QLatin1String(c.format));
        for (int r = 0; r < t.recordCount(); ++r)
            EXPECT_EQ(m.CellText(r, 0), QLatin1String(c.texts[r]))
                << c.format << " " << dates[r].toString(Qt::ISODate).toStdString();
    }
    // No format, or one with an element the grid does not know: the plain form.
    for (const char *format : {"", "DDTH-MON-YYYY"}) {
        // One unknown element puts the whole format aside: for DDTH-MON-YYYY the day, month and
        // year are not laid out by the known elements either.
        m.SetDataSet(&t, QLatin1String(format));
        EXPECT_EQ(m.CellText(1, 0), QStringLiteral("1999-12-31 23:59:58")) << format;
    }
}

// Days the grid has shown before come back with their own text, also days that share a place
// in what the grid remembers (1024 days apart), and a format with the time of day shows each
// time, not the first of its day.
TEST(ResultGridModelTest, RepeatedDaysShowTheirOwnText)
{
    RecordTable t;
    t.addFieldDef(QStringLiteral("D"), FieldType::DateTime);
    t.open();
    // UTC has no summer time, so adding days or seconds moves the value by exactly that much on a
    // machine in any time zone.
    const QDateTime base(QDate(2024, 3, 5), QTime(8, 30), Qt::UTC);
    // The dates that lie 1024 or 2048 days from the base compete with it for one place, and the
    // base comes back as the third row after another day has taken that place. The row one hour
    // later is the same day with another time, so it tells the two formats apart.
    const QList<QDateTime> dates
        = {base, base.addDays(1024), base, base.addSecs(3600), base.addDays(-1024), base.addDays(2048)};
    for (const QDateTime &d : dates)
        t.appendRecord({d});
    TResultGridModel m;
    for (const char *format : {"DD-MON-YYYY", "DD-MON-YYYY HH24:MI"}) {
        m.SetDataSet(&t, QLatin1String(format));
        // The expected text comes from the formatter called directly, outside the grid and what
        // the grid remembers.
        const TDateDisplayFormat model {QString::fromLatin1(format)};
        // The second pass asks for days the first has already shown, so remembered text is checked
        // as well as new text.
        for (int pass = 0; pass < 2; ++pass)
            for (int r = 0; r < t.recordCount(); ++r)
                EXPECT_EQ(m.CellText(r, 0), model.Format(dates[r])) << format << " row " << r;
    }
}

// What the grid paints is the cell's text (the null text for a NULL), for every kind of value,
// for days shown before and for the row being edited.
TEST(ResultGridModelTest, PaintedTextIsTheCellText)
{
    RecordTable t;
    t.addFieldDef(QStringLiteral("N"), FieldType::LargeInt);
    t.addFieldDef(QStringLiteral("S"), FieldType::String);
    t.addFieldDef(QStringLiteral("D"), FieldType::DateTime);
    t.addFieldDef(QStringLiteral("T"), FieldType::Timestamp);
    t.addFieldDef(QStringLiteral("F"), FieldType::Float);
    t.open();
    const QDate day(2024, 3, 5);
    t.appendRecord({qint64(42), QStringLiteral("KING"), QDateTime(day, QTime(8, 30), Qt::UTC),
        QDateTime(day, QTime(8, 30, 1, 250), Qt::UTC), 2.5});
    // An empty string stands next to real NULLs in this row. Which of the two texts it should get
    // is left to IsNullCell in the comparison below.
    t.appendRecord({QVariant(), QString(QLatin1String("")), QDateTime(day, QTime(23, 0), Qt::LocalTime),
        QVariant(), -0.5});
    t.appendRecord({-7, QStringLiteral("M\u00fcller"), QDateTime(day.addDays(1024), QTime(0, 0), Qt::UTC),
        QDateTime(day, QTime(1, 2), Qt::OffsetFromUTC, 3600), QVariant()});
    // The extremes: the smallest 64-bit integer, letters outside Latin-1, a plain QDate in a
    // timestamp field and a float of 21 digits.
    t.appendRecord({std::numeric_limits<qint64>::min(), QStringLiteral("\u0141\u00f3d\u017a"),
        QDateTime(day, QTime(12, 0), Qt::UTC), QDate(2020, 1, 1), 1e20});
    TResultGridModel m;
    for (const char *format : {"DD-MON-RR", "YYYY-MM-DD HH24:MI:SS", ""}) {
        m.SetDataSet(&t, QLatin1String(format));
        for (int pass = 0; pass < 2; ++pass)
            for (int r = 0; r < t.recordCount(); ++r)
                for (int c = 0; c < m.columnCount(); ++c)
                    EXPECT_EQ(m.data(m.index(r, c)).toString(),
                        m.IsNullCell(r, c) ? TResultGridModel::NullText() : m.CellText(r, c))
                        << format << " row " << r << " column " << c;
    }
    // The model is not given the table again, so it has to follow the edit by itself: the changed
    // values show while the row is being edited, and the stored ones return after cancel.
    t.setCurrentRow(0);
    t.edit();
    t.setValue(1, QStringLiteral("QUEEN"));
    t.setValue(0, QVariant());
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("QUEEN"));
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), TResultGridModel::NullText());
    t.cancel();
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("KING"));
}

// The rules under test: no zero before the decimal point (0.004 shows as .004 and -0.5 as -.5), a
// third cut to 15 digits, 1e20 written out in full, and an exponent for 1e40.
TEST(ResultGridModelTest, NumbersShowAsToCharShowsThem)
{
    RecordTable t;
    t.addFieldDef(QStringLiteral("N"), FieldType::Float);
    t.open();
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {1250, "1250"}, {0.004, ".004"}, {-0.5, "-.5"},
        {1234567.89, "1234567.89"}, {1e20, "100000000000000000000"}, {1.0 / 3, ".333333333333333"},
        {1e40, "1.0000000000000000000000000000000000E+40"}};
    for (const auto &c : cases)
        t.appendRecord({c.value});
    TResultGridModel m;
    // No date format is passed, since the table has only a number column.
    m.SetDataSet(&t);
    for (int r = 0; r < t.recordCount(); ++r)
        EXPECT_EQ(m.CellText(r, 0), QLatin1String(cases[r].text)) << cases[r].value;
}

} // namespace
