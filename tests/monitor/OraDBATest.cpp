// The DBA console's statements on LOCAL, without windows: every statement of every page runs,
// the mended ones carry their mend, and the value literals of the parameter dialog.
#include "MonitorTestSupport.h"

#include "monitor/OraDBA.h"
#include "monitor/OraSessions.h"
#include "monitor/frmDBASystemParameters.h"

namespace {

using namespace OraDBA;

// One SYSTEM session serves the whole suite: it is opened before the first test and released after
// the last. The statements run through it read the server's views; the test that leaves
// uncommitted work opens a session of its own, so its transaction does not mix with this one.
class OraDBATest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sys = montest::connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    }
    static void TearDownTestSuite() { sys.reset(); }
    // Runs sql with binds by place; the ORA- message, or empty.
    static QString run(const QString &sql, const QVariantList &binds, int *rows = nullptr)
    {
        OraQuery q(sys.get());
        try {
            // The text is set first because the parameter list used below comes from it.
            q.setSQL(sql);
            // Binds are matched by place and the loop stops at the shorter list. A page with two
            // binds can thus pass both to each of its lists: a statement with one placeholder
            // takes the first value and ignores the second.
            for (int i = 0; i < binds.size() && i < q.params().size(); ++i)
                q.params()[i].value = binds[i];
            q.open();
            // Fetching to the end makes recordCount() cover the whole result, and brings out
            // errors that the server raises only on a later row.
            q.fetchAll();
            // On an error this is not reached and the caller's number keeps its old value, which
            // is why callers start it at 0.
            if (rows)
                *rows = q.recordCount();
        } catch (const OraError &e) {
            return e.message();
        }
        return QString();
    }
    static std::shared_ptr<OraSession> sys;
};
std::shared_ptr<OraSession> OraDBATest::sys;

// Gives a detail's bind a value of a type its column can be compared with: text for the
// tablespace, raw bytes for the two address fields, a number for the rest. The values need not
// match a row, because the test asks only that the statement runs without an error.
QVariant sampleBind(const QString &field)
{
    if (field == QLatin1String("TABLESPACE_NAME"))
        return QStringLiteral("USERS");
    if (field == QLatin1String("ADDRESS") || field == QLatin1String("PREV_SQL_ADDR"))
        return QByteArray(8, '\0');
    return qint64(1);
}

TEST_F(OraDBATest, EveryStatementOfEveryPageRuns)
{
    int statements = 0;
    for (const TGroup &g : Groups())
        for (const TPage &p : g.Pages) {
            QVariantList pageBinds;
            for (const QString &b : p.Binds)
                pageBinds << (b == QLatin1String("row1") ? QVariant(qint64(10))
                                                         : QVariant(QStringLiteral("physical reads")));
            for (const TList &l : p.Lists) {
                // The Top Sql page has its statement built from the chosen sort item, so the test
                // asks the builder for it instead of taking the list's own text.
                const QString sql
                    = p.Name == QLatin1String("Top Sql") ? TopSqlSQL(QStringLiteral("Buffer gets")) : l.SQL;
                if (sql.isEmpty())
                    continue;
                ++statements;
                EXPECT_EQ(run(sql, pageBinds), QString())
                    << g.Name.toStdString() << " / " << p.Name.toStdString();
            }
            for (const TDetail &d : p.Details) {
                QVariantList binds;
                for (const QString &f : d.Binds)
                    binds << sampleBind(f);
                for (const TList &l : d.Lists) {
                    // The detail's TempSQL is run beside each of its lists with the same binds,
                    // and counted each time: two filled lists and a TempSQL make four statements.
                    for (const QString &sql : {l.SQL, d.TempSQL})
                        if (!sql.isEmpty()) {
                            ++statements;
                            EXPECT_EQ(run(sql, binds), QString())
                                << p.Name.toStdString() << " / " << d.Name.toStdString();
                        }
                }
            }
        }
    // A floor, not an exact count: it fails the test when the groups come back empty or nearly so
    // and the loops above had little to run.
    EXPECT_GT(statements, 50);
    EXPECT_EQ(run(StatusSummarySQL(), {}), QString());
    int parts = 0;
    EXPECT_EQ(run(StatusSgaSQL(), {}, &parts), QString());
    EXPECT_EQ(parts, 7);
}

TEST_F(OraDBATest, TopSqlSortsByTheChosenExpression)
{
    struct Case
    {
        const char *text;
        const char *expression;
    };
    // The item text is the lookup key and has to agree with the sort list to the letter; an
    // unknown text gives an empty expression. The decodes keep the divisor from being zero: no
    // executions gives 0, no buffer gets gives a hit ratio of 100. With 200 gets and 50 disk reads
    // the ratio is (200 - 50) / 200 * 100 = 75.
    const Case cases[] = {{"Buffer gets", "buffer_gets"}, {"First load time", "first_load_time"},
        {"Bufferr gets/execution", "decode(executions, 0, 0, buffer_gets/executions)"},
        {"Hit ratio", "DECODE (buffer_gets, 0, 100, ((buffer_gets - disk_reads) / buffer_gets) * 100 )"},
        {"no such item", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(TopSqlSortExpression(QLatin1String(c.text)), QLatin1String(c.expression)) << c.text;
    EXPECT_EQ(TopSqlSortItems().size(), 15);
    // At most the number less one statements, each with its child cursor named.
    int rows = 0;
    EXPECT_EQ(run(TopSqlSQL(QStringLiteral("Executions")), {qint64(3)}, &rows), QString());
    EXPECT_LE(rows, 2);
    EXPECT_TRUE(TopSqlSQL(QStringLiteral("Sorts")).contains(QStringLiteral("child_number")));
    const TPage *sql = FindPage(QStringLiteral("Top"), QStringLiteral("Top Sql"));
    ASSERT_NE(sql, nullptr);
    for (const TDetail &d : sql->Details)
        if (d.Name == QLatin1String("Explain Plan") || d.Name == QLatin1String("SQL Stats")) {
            // One statement can have several child cursors, each with its own plan and figures.
            // Without the child number these details would mix the rows of all of them.
            EXPECT_TRUE(d.Binds.contains(QStringLiteral("CHILD_NUMBER"))) << d.Name.toStdString();
            EXPECT_TRUE(d.Lists[0].SQL.contains(QStringLiteral("child_number = :pChild")));
        }
}

// The segment statistics offered for sorting are the ones the server has.
TEST_F(OraDBATest, TopSegmentSortItemsAreStatisticNames)
{
    for (const QString &name : TopSegmentSortItems()) {
        int rows = 0;
        // A name the server does not know raises no error, it just finds no row. So the row count
        // is checked as well, and rownum = 1 makes it exactly 1 for a known name.
        EXPECT_EQ(
            run(QStringLiteral("select 1 from v$segment_statistics where statistic_name = :s and rownum = 1"),
                {name}, &rows),
            QString());
        EXPECT_EQ(rows, 1) << name.toStdString();
    }
}

// Locks join an object only for TM locks: a TX lock's ID1 is an undo segment, no object.
TEST_F(OraDBATest, OnlyTMLocksNameAnObject)
{
    // For a lock of another type the DECODE gives null, which equals no object_id; the outer join
    // then keeps the lock and leaves its object empty.
    EXPECT_TRUE(OraSessions::LocksSQL(QStringLiteral("7"))
                    .contains(QStringLiteral("DECODE (lk.TYPE, 'TM', lk.id1) = ob.object_id (+)")));
    const TPage *locks = FindPage(QStringLiteral("Waits"), QStringLiteral("Locks"));
    ASSERT_NE(locks, nullptr);
    EXPECT_TRUE(locks->Details[0].Lists[0].SQL.contains(
        QStringLiteral("DECODE (l.TYPE, 'TM', l.id1) = DO.object_id(+)")));
    EXPECT_TRUE(StatusSummarySQL().contains(QStringLiteral("DECODE (l.TYPE, 'TM', l.id1) = o.object_id")));
}

TEST_F(OraDBATest, SessionStatementsPasteOnlyNumbers)
{
    struct Case
    {
        QString built;
        const char *expected;
    };
    // The texts are compared whole, blanks included. An argument that is not a number turns into
    // -1, as "1' x" and "1 or 1=1" show, while a user name keeps its text with the quote doubled:
    // O'HARA becomes 'O''HARA'.
    const Case cases[] = {
        {OraSessions::KillSQL(QStringLiteral("12"), QStringLiteral("345")),
            "ALTER SYSTEM KILL SESSION '12,345' IMMEDIATE"},
        {OraSessions::DisconnectSQL(QStringLiteral("12"), QStringLiteral("345")),
            "ALTER SYSTEM DISCONNECT SESSION '12,345' POST_TRANSACTION"},
        {OraSessions::KillSQL(QStringLiteral("1' x"), QStringLiteral("2")),
            "ALTER SYSTEM KILL SESSION '-1,2' IMMEDIATE"},
        {OraSessions::WaitsSQL(QStringLiteral("1 or 1=1")),
            " SELECT  SID, SEQ#,EVENT,WAIT_TIME,SECONDS_IN_WAIT, STATE    FROM v$session_wait   WHERE  sid = "
            "-1"},
        {OraSessions::PreviousTextSQL(QStringLiteral("O'HARA"), QStringLiteral("9")),
            " select sql_text  from V$sqltext_with_newlines  where address = (select prev_sql_addr    from   "
            "V$session   where username = 'O''HARA'   and sid = 9)  ORDER BY piece "},
        {OraSessions::ExplainSQL(QStringLiteral("SYS1"), QStringLiteral("select 1 from dual")),
            "EXPLAIN PLAN SET STATEMENT_ID = 'SYS1' into PLAN_TABLE FOR select 1 from dual"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.built, QLatin1String(c.expected));
}

// The explain goes inside a savepoint: the plan rows go, the session's own work stays.
TEST_F(OraDBATest, ExplainKeepsTheSessionsTransaction)
{
    auto scott = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    // Left uncommitted on purpose: if the explain rolled back the whole transaction and not just
    // to its savepoint, the count of department 77 below would be 0.
    scott->executeStatement(QStringLiteral("insert into dept values (77, 'KEPT', 'HERE')"));
    const auto steps
        = OraSessions::ExplainText(scott.get(), QStringLiteral("select * from emp where deptno = 10"));
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps[0].ID, 0);
    // The optimizer text, spelled as the code spells it, belongs to the step with ID 0 alone, and
    // there exactly when the step's name holds an equals sign.
    for (const OraSessions::TPlanStep &s : steps)
        EXPECT_EQ(s.StepName.contains(QStringLiteral("Optinizer Mode=")),
            s.ID == 0 && s.StepName.contains(QLatin1Char('=')));
    EXPECT_EQ(montest::value(*scott, QStringLiteral("select count(*) from dept where deptno = 77")),
        QStringLiteral("1"));
    EXPECT_EQ(montest::value(*scott, QStringLiteral("select count(*) from plan_table")), QStringLiteral("0"));
    EXPECT_TRUE(OraSessions::ExplainText(scott.get(), QStringLiteral(" \r\n\t")).isEmpty());
    // A statement that cannot be explained does not throw: it comes back as a single step whose
    // name is the ORA- message, and the inserted row has to survive this path too.
    const auto failed = OraSessions::ExplainText(scott.get(), QStringLiteral("no statement at all"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].StepName.startsWith(QStringLiteral("ORA-")));
    EXPECT_EQ(montest::value(*scott, QStringLiteral("select count(*) from dept where deptno = 77")),
        QStringLiteral("1"));
    // Takes department 77 out again, since the database file is shared by the tests of this
    // program.
    scott->rollback();
}

// Day and hour of the undo statistics come from the date itself, not through a text.
TEST_F(OraDBATest, UndoStatsAndLogSwitchesReadTheRightViews)
{
    const TPage *undo = FindPage(QStringLiteral("Undo"), QStringLiteral("Undo Stats"));
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->Lists[0].SQL.contains(QStringLiteral("to_date")));
    OraQuery q(sys.get());
    q.setSQL(undo->Lists[0].SQL);
    q.open();
    ASSERT_FALSE(q.isEmpty());
    // The column must arrive as a date value whose day is today; a text rebuilt into a date could
    // lose or swap its parts.
    EXPECT_EQ(q.value(0).toDateTime().date(), QDate::currentDate());
    const TPage *switches = FindPage(QStringLiteral("Redo"), QStringLiteral("Log Switch History"));
    ASSERT_NE(switches, nullptr);
    EXPECT_TRUE(switches->Lists[0].SQL.contains(QStringLiteral("FROM v$log_history")));
}

// A temporary tablespace lists its temp files, whatever its name; a full data file is listed.
TEST_F(OraDBATest, TablespaceFilesFollowTheContents)
{
    int rows = 0;
    EXPECT_EQ(run(TablespaceFilesSQL(true), {QStringLiteral("TEMP_BATCH")}, &rows), QString());
    EXPECT_GE(rows, 1);
    EXPECT_EQ(run(TablespaceFilesSQL(false), {QStringLiteral("SYSTEM")}, &rows), QString());
    EXPECT_GE(rows, 1);
    // A full file has no row on the dfs side, so without the outer join it would drop out of the
    // list.
    EXPECT_TRUE(TablespaceFilesSQL(false).contains(QStringLiteral("ddf.file_id = dfs.file_id(+)")));
    // One row per tablespace: temp files of different maximum sizes do not split it.
    int all = 0, names = 0;
    const TPage *spaces = FindPage(QStringLiteral("Storage"), QStringLiteral("Tablespace"));
    ASSERT_NE(spaces, nullptr);
    EXPECT_EQ(run(spaces->Lists[0].SQL, {}, &all), QString());
    EXPECT_EQ(run(QStringLiteral("select tablespace_name from dba_tablespaces"), {}, &names), QString());
    EXPECT_EQ(all, names);
}

TEST(ParameterValueLiteral, StringsAreTrimmedAndQuoted)
{
    struct Case
    {
        const char *typed;
        const char *sent;
    };
    // Blanks and line ends around the input go first. Numbers, sizes such as 64M and TRUE are sent
    // bare, and a value already in quotes stays as it is. Other text is quoted with inner quotes
    // doubled, and a comma list is split so that each part gets its own quotes: one pair around
    // the whole list would make it a single value.
    const Case cases[] = {{"DD-MON-RR\r\n", "'DD-MON-RR'"}, {" 300 ", "300"}, {"64M", "64M"},
        {"TRUE", "TRUE"}, {"'YYYY-MM-DD'", "'YYYY-MM-DD'"}, {"ALL_ROWS", "'ALL_ROWS'"}, {"it's", "'it''s'"},
        {"/u01/a, /u01/b", "'/u01/a', '/u01/b'"}};
    for (const Case &c : cases)
        EXPECT_EQ(ParameterValueLiteral(QLatin1String(c.typed)), QLatin1String(c.sent)) << c.typed;
}

} // namespace
