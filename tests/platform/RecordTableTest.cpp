#include "platform/RecordTable.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The SQL history table: the shape the program keeps its recall list in.
class HistoryTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.addFieldDef(QStringLiteral("HISTORY_ID"), FieldType::Integer);
        t.addFieldDef(QStringLiteral("CONNECTION"), FieldType::String, 100);
        t.addFieldDef(QStringLiteral("LAST_EXEC"), FieldType::DateTime);
        t.addFieldDef(QStringLiteral("SQL"), FieldType::Memo);
        t.open();
        add(QStringLiteral("LOCAL / SCOTT"), QDateTime(QDate(2026, 1, 2), QTime(10, 0)), QStringLiteral("select * from emp"));
        add(QStringLiteral("LOCAL / HR"), QDateTime(QDate(2026, 1, 1), QTime(9, 0)), QStringLiteral("select * from jobs"));
        add(QStringLiteral("PROD / SCOTT"), QDateTime(QDate(2026, 1, 3), QTime(8, 0)), QStringLiteral("delete from EMP where 1=0"));
        add(QStringLiteral("LOCAL / SCOTT"), {}, QStringLiteral("commit"));
    }

    void add(const QString &conn, const QDateTime &when, const QString &sql)
    {
        t.appendRecord({1, conn, when.isValid() ? QVariant(when) : QVariant(), sql});
    }

    QStringList column(const char *field)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.text(QString::fromLatin1(field));
        return out;
    }

    RecordTable t;
};

TEST_F(HistoryTable, AppendEditDeleteAndCursor)
{
    EXPECT_EQ(t.recordCount(), 4);
    t.first();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.text(QStringLiteral("sql")), QStringLiteral("select * from emp"));
    t.next();
    t.edit();
    t.setValue(QStringLiteral("SQL"), QStringLiteral("select 1 from dual"));
    t.post();
    EXPECT_EQ(t.currentRow(), 1);
    t.remove();
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(column("SQL"), (QStringList{QStringLiteral("select * from emp"), QStringLiteral("delete from EMP where 1=0"),
                                          QStringLiteral("commit")}));
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.isNull(QStringLiteral("LAST_EXEC")));
}

TEST_F(HistoryTable, CancelDropsTheBufferAndEditNeedsEditMode)
{
    t.first();
    t.edit();
    t.setValue(QStringLiteral("SQL"), QStringLiteral("changed"));
    EXPECT_EQ(t.text(QStringLiteral("SQL")), QStringLiteral("changed"));
    t.cancel();
    EXPECT_EQ(t.text(QStringLiteral("SQL")), QStringLiteral("select * from emp"));
    EXPECT_THROW(t.setValue(QStringLiteral("SQL"), QStringLiteral("x")), DataSetError);
    EXPECT_THROW(t.value(QStringLiteral("NO_SUCH_FIELD")), DataSetError);
    t.edit();
    EXPECT_THROW(t.setValue(QStringLiteral("HISTORY_ID"), QStringLiteral("abc")), DataSetError);
}

TEST_F(HistoryTable, InsertGoesBeforeTheCurrentRow)
{
    t.first();
    t.next();
    t.insert();
    t.setValue(QStringLiteral("SQL"), QStringLiteral("inserted"));
    t.post();
    EXPECT_EQ(column("SQL").at(1), QStringLiteral("inserted"));
}

TEST_F(HistoryTable, IndexOrdersRowsAndKeepsOrderOnPost)
{
    t.setIndexFieldNames(QStringLiteral("LAST_EXEC"));
    // Null first, then by time.
    EXPECT_EQ(column("SQL"), (QStringList{QStringLiteral("commit"), QStringLiteral("select * from jobs"),
                                          QStringLiteral("select * from emp"), QStringLiteral("delete from EMP where 1=0")}));
    add(QStringLiteral("X"), QDateTime(QDate(2026, 1, 2), QTime(12, 0)), QStringLiteral("new"));
    EXPECT_EQ(t.text(QStringLiteral("SQL")), QStringLiteral("new"));
    EXPECT_EQ(t.currentRow(), 3);
    t.setIndexFieldNames(QStringLiteral("CONNECTION;LAST_EXEC"));
    EXPECT_EQ(column("CONNECTION").first(), QStringLiteral("LOCAL / HR"));
}

TEST_F(HistoryTable, Locate)
{
    EXPECT_TRUE(t.locate(QStringLiteral("CONNECTION"), QStringLiteral("PROD / SCOTT")));
    EXPECT_EQ(t.currentRow(), 2);
    EXPECT_FALSE(t.locate(QStringLiteral("CONNECTION"), QStringLiteral("prod / scott")));
    EXPECT_EQ(t.currentRow(), 2); // a failed locate does not move
    EXPECT_TRUE(t.locate(QStringLiteral("connection"), QStringLiteral("prod"), {true, true}));
    EXPECT_TRUE(t.locate(QStringLiteral("CONNECTION;SQL"), {QStringLiteral("LOCAL / SCOTT"), QStringLiteral("commit")}));
    EXPECT_EQ(t.currentRow(), 3);
    EXPECT_TRUE(t.locate(QStringLiteral("HISTORY_ID"), QStringLiteral("1")));
    EXPECT_EQ(t.currentRow(), 0);
}

struct FilterCase {
    const char *expression;
    int rows;
};

TEST_F(HistoryTable, FilterExpressions)
{
    const FilterCase cases[] = {
        {"CONNECTION = 'LOCAL / SCOTT'", 2},
        {"connection = 'local / scott'", 0}, // case-sensitive by default
        {"SQL = '*emp*'", 1},
        {"SQL = '*from*'", 3},
        {"SQL = 'select*'", 2},
        {"SQL <> 'select*'", 2},
        {"SQL = '*'", 4},
        {"(CONNECTION = 'LOCAL*') and (SQL = '*jobs')", 1},
        {"CONNECTION = 'PROD*' or SQL = 'commit'", 2},
        {"not (CONNECTION = 'LOCAL*')", 1},
        {"LAST_EXEC >= '2026-01-02T00:00:00' and LAST_EXEC <= '2026-01-03T00:00:00'", 1},
        {"LAST_EXEC is null", 1},
        {"LAST_EXEC IS NOT NULL", 3},
        {"HISTORY_ID = 1", 4},
        {"HISTORY_ID > 1", 0},
        {"[SQL] = 'commit'", 1},
        {"SQL = 'it''s'", 0},
    };
    for (const FilterCase &c : cases) {
        t.setFilter(QString::fromUtf8(c.expression));
        t.setFiltered(true);
        EXPECT_EQ(t.recordCount(), c.rows) << c.expression;
    }
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);
}

TEST_F(HistoryTable, FilterOptionsAndAppendUnderFilter)
{
    t.setFilterCaseInsensitive(true);
    t.setFilter(QStringLiteral("SQL = '*EMP*'"));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    add(QStringLiteral("X"), {}, QStringLiteral("hidden by the filter"));
    EXPECT_EQ(t.recordCount(), 2);
    add(QStringLiteral("X"), {}, QStringLiteral("update emp"));
    EXPECT_EQ(t.recordCount(), 3);
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 6);
}

TEST_F(HistoryTable, BadFilterIsRefusedAndLeavesTheFilterOff)
{
    const char *bad[] = {"SQL = 'unterminated", "NOPE = 'x'", "SQL 'x'", "(SQL = 'x'", "SQL = 'x' and", "SQL = 'x' junk"};
    for (const char *expression : bad) {
        t.setFilter(QString::fromLatin1(expression));
        try {
            t.setFiltered(true);
            ADD_FAILURE() << "accepted: " << expression;
        } catch (const DataSetError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_FALSE(t.filtered()) << expression;
        EXPECT_EQ(t.recordCount(), 4) << expression;
    }
}

TEST_F(HistoryTable, FileRoundTripKeepsFieldsRowsAndTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SQLRecall.txt"));
    t.edit();
    t.setValue(QStringLiteral("SQL"), QStringLiteral("select 'It''s'\r\nfrom dual -- ünïcödé"));
    t.post();
    QString error;
    ASSERT_TRUE(t.saveToFile(path, &error)) << error.toStdString();

    RecordTable back;
    ASSERT_TRUE(back.loadFromFile(path, &error)) << error.toStdString();
    ASSERT_EQ(back.fieldCount(), 4);
    EXPECT_EQ(back.fieldDef(1).size, 100);
    EXPECT_EQ(back.fieldDef(2).type, FieldType::DateTime);
    ASSERT_EQ(back.recordCount(), 4);
    for (int row = 0; row < 4; ++row)
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(back.rowValue(row, f), t.rowValue(row, f)) << row << "," << f;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SQLRecall.txt")});
}

TEST_F(HistoryTable, DamagedOrForeignFileIsRefusedAndLeavesTableAndFileUntouched)
{
    QTemporaryDir dir;
    const QByteArray damaged[] = {
        "",
        "not json at all",
        "{\"format\":\"something-else\",\"version\":1,\"fields\":[],\"rows\":[]}",
        "{\"format\":\"velmora-table\",\"version\":99,\"fields\":[{\"name\":\"A\",\"type\":\"String\"}],\"rows\":[]}",
        "{\"format\":\"velmora-table\",\"version\":1,\"fields\":[{\"name\":\"A\",\"type\":\"Weird\"}],\"rows\":[]}",
        "{\"format\":\"velmora-table\",\"version\":1,\"fields\":[{\"name\":\"A\",\"type\":\"Integer\"}],\"rows\":[[1,2]]}",
        "{\"format\":\"velmora-table\",\"version\":1,\"fields\":[{\"name\":\"A\",\"type\":\"Date\"}],\"rows\":[[\"31.02.2026\"]]}",
        "{\"format\":\"velmora-table\",\"version\":1,\"fields\":[{\"name\":\"A\",\"type\":\"Integer\"}],\"rows\":[[\"x\"]]}",
    };
    int n = 0;
    for (const QByteArray &bytes : damaged) {
        const QString path = dir.filePath(QStringLiteral("f%1").arg(n++));
        ASSERT_TRUE(testsupport::writeAll(path, bytes));
        QString error;
        EXPECT_FALSE(t.loadFromFile(path, &error)) << bytes.constData();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_EQ(t.recordCount(), 4);
        EXPECT_EQ(t.fieldCount(), 4);
        EXPECT_EQ(testsupport::readAll(path), bytes);
    }
    QString error;
    EXPECT_FALSE(t.loadFromFile(dir.filePath(QStringLiteral("missing")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(RecordTable, LoadKeepsAFilterInForce)
{
    QTemporaryDir dir;
    RecordTable a;
    a.addFieldDef(QStringLiteral("NAME"), FieldType::String, 30);
    a.open();
    for (const char *name : {"EMP", "DEPT", "EMP_HIST"})
        a.appendRecord({QString::fromLatin1(name)});
    const QString path = dir.filePath(QStringLiteral("t.json"));
    ASSERT_TRUE(a.saveToFile(path));

    RecordTable b;
    b.addFieldDef(QStringLiteral("NAME"), FieldType::String, 30);
    b.open();
    b.setFilter(QStringLiteral("NAME = 'EMP*'"));
    b.setFiltered(true);
    ASSERT_TRUE(b.loadFromFile(path));
    EXPECT_EQ(b.recordCount(), 2);
}

TEST(RecordTable, LargeIntegersAndBinarySurviveTheFile)
{
    QTemporaryDir dir;
    RecordTable a;
    a.addFieldDef(QStringLiteral("N"), FieldType::LargeInt);
    a.addFieldDef(QStringLiteral("B"), FieldType::Blob);
    a.addFieldDef(QStringLiteral("D"), FieldType::Date);
    a.open();
    a.appendRecord({QVariant(qint64(9007199254740993LL)), QByteArray("\x00\x01\xff", 3), QDate(2026, 12, 16)});
    const QString path = dir.filePath(QStringLiteral("t.json"));
    ASSERT_TRUE(a.saveToFile(path));
    RecordTable b;
    ASSERT_TRUE(b.loadFromFile(path));
    b.first();
    EXPECT_EQ(b.value(QStringLiteral("N")).toLongLong(), 9007199254740993LL);
    EXPECT_EQ(b.value(QStringLiteral("B")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(b.value(QStringLiteral("D")).toDate(), QDate(2026, 12, 16));
}

TEST(DataSetDisplay, DatesAndNumbersFollowTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(displayTextOf(FieldType::Float, 1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(displayTextOf(FieldType::Integer, qint64(1234567)), QStringLiteral("1234567"));
    EXPECT_EQ(displayTextOf(FieldType::Date, QDate(2026, 12, 16)), QStringLiteral("16.12.26"));
    EXPECT_EQ(displayTextOf(FieldType::String, QVariant()), QString());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(displayTextOf(FieldType::Float, 1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(displayTextOf(FieldType::Date, QDate(2026, 12, 16)), QStringLiteral("12/16/26"));
    QLocale::setDefault(saved);
}

TEST(DataSetValues, CoercionToFieldTypes)
{
    bool ok = false;
    EXPECT_EQ(coerceValue(FieldType::Integer, QStringLiteral(" 42 "), &ok), QVariant(qint64(42)));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(coerceValue(FieldType::Integer, QStringLiteral(""), &ok).isValid());
    EXPECT_TRUE(ok);
    coerceValue(FieldType::Integer, 1.5, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(coerceValue(FieldType::Date, QStringLiteral("2026-12-16"), &ok), QVariant(QDate(2026, 12, 16)));
    EXPECT_EQ(coerceValue(FieldType::String, QStringLiteral(""), &ok), QVariant(QString()));
}

} // namespace
