// Sessions, queries and scripts of the access layer, against a LOCAL instance of the suite's own.
#include "platform/oracle/OraSession.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class OraSessionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString server() { return QStringLiteral("LOCAL:") + s_dir->filePath(QStringLiteral("access.db")); }

    static std::unique_ptr<OraSession> connect(const QString &user = QStringLiteral("scott/tiger"))
    {
        auto s = std::make_unique<OraSession>();
        s->setConnectString(user + QLatin1Char('@') + server());
        s->connect();
        return s;
    }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *OraSessionTest::s_dir = nullptr;

TEST_F(OraSessionTest, ConnectStringAndLoginErrors)
{
    OraSession s;
    s.setConnectString(QStringLiteral("scott/ti@ger@LOCAL:/some/file.db"));
    EXPECT_EQ(s.userName(), QStringLiteral("scott"));
    EXPECT_EQ(s.password(), QStringLiteral("ti@ger"));
    EXPECT_EQ(s.server(), QStringLiteral("LOCAL:/some/file.db"));
    EXPECT_FALSE(s.connectString().contains(QStringLiteral("ti@ger"))); // the password is never shown

    OraSession bad;
    bad.setConnectString(QStringLiteral("scott/wrong@") + server());
    try {
        bad.connect();
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const OraError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    EXPECT_FALSE(bad.connected());

    auto good = connect();
    EXPECT_TRUE(good->connected());
    EXPECT_FALSE(good->serverVersion().isEmpty());
    good->disconnect();
    EXPECT_FALSE(good->connected());
    OraQuery q(good.get());
    q.setSQL(QStringLiteral("select 1 from dual"));
    try {
        q.open();
        ADD_FAILURE() << "a query ran on a closed session";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 3114);
    }
}

TEST_F(OraSessionTest, OtherServersNeedAnOracleClient)
{
    OraSession s;
    s.setConnectString(QStringLiteral("scott/tiger@dbhost:1521:ORCL"));
    try {
        s.connect();
        ADD_FAILURE() << "connected without a client";
    } catch (const OraError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Oracle client"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("LOCAL")));
    }
    EXPECT_FALSE(s.connected());
}

TEST_F(OraSessionTest, QueryFetchesInBatchesOnDemand)
{
    auto s = connect();
    OraQuery q(s.get());
    q.setFetchSize(5);
    q.setSQL(QStringLiteral("select empno, ename, hiredate, sal from emp order by empno"));
    q.open();
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.fieldDef(1).name, QStringLiteral("ENAME"));
    EXPECT_EQ(q.fieldDef(1).type, FieldType::String);
    EXPECT_EQ(q.fieldDef(1).size, 10);
    EXPECT_EQ(q.fieldDef(2).type, FieldType::DateTime);
    EXPECT_EQ(q.text(QStringLiteral("ENAME")), QStringLiteral("SMITH"));
    q.setCurrentRow(7); // past the first batch: fetched as the cursor moves
    EXPECT_EQ(q.recordCount(), 10);
    q.last();
    EXPECT_EQ(q.recordCount(), 14);
    EXPECT_EQ(q.value(QStringLiteral("ENAME")).toString(), QStringLiteral("MILLER"));
    EXPECT_TRUE(q.fetchError().isEmpty());
}

TEST_F(OraSessionTest, BindsAndOutParameters)
{
    auto s = connect();
    OraQuery q(s.get());
    q.setSQL(QStringLiteral("select count(*) from emp where deptno = :pDept and job = :pJob -- :notABind\n and ':x' = ':x'"));
    ASSERT_EQ(q.params().size(), 2);
    q.setParam(QStringLiteral(":pDept"), 20);
    q.setParam(QStringLiteral("PJOB"), QStringLiteral("CLERK"));
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_THROW(q.paramByName(QStringLiteral("missing")), DataSetError);

    OraQuery block(s.get());
    block.setSQL(QStringLiteral("begin dbms_output.enable(null); dbms_output.put_line('line one'); end;"));
    block.execute();
    block.setSQL(QStringLiteral("begin dbms_output.get_line(:LINE, :STATUS); end;"));
    block.setOutParam(QStringLiteral("LINE"), FieldType::String, 255);
    block.setOutParam(QStringLiteral("STATUS"), FieldType::Integer);
    block.execute();
    EXPECT_FALSE(block.isActive());
    EXPECT_EQ(block.paramValue(QStringLiteral("LINE")).toString(), QStringLiteral("line one"));
    EXPECT_EQ(block.paramValue(QStringLiteral("STATUS")).toInt(), 0);
    block.execute();
    EXPECT_EQ(block.paramValue(QStringLiteral("STATUS")).toInt(), 1);
}

TEST_F(OraSessionTest, ExecuteReportsRowsAndDoesNotCommit)
{
    auto a = connect();
    auto b = connect();
    OraQuery q(a.get());
    q.setSQL(QStringLiteral("update emp set sal = sal * 2 where deptno = 10"));
    q.execute();
    EXPECT_EQ(q.rowsProcessed(), 3);
    EXPECT_FALSE(q.isActive());
    OraQuery check(b.get());
    check.setSQL(QStringLiteral("select sum(sal) from emp where deptno = 10"));
    check.open();
    EXPECT_EQ(check.value(0).toInt(), 8750);
    a->rollback();
    OraQuery notQuery(a.get());
    notQuery.setSQL(QStringLiteral("commit"));
    EXPECT_THROW(notQuery.open(), OraError); // open needs a result set
}

TEST_F(OraSessionTest, ScriptStopsAtTheFirstFailingStatement)
{
    auto s = connect();
    OraScript script(s.get());
    script.setSQL(QStringLiteral("create table script_t (x number);\n"
                                 "begin\n  dbms_output.put_line('a;b');\nend;\n/\n"
                                 "create table script_t (y number);\n"
                                 "create table never_made (z number);"));
    try {
        script.execute();
        ADD_FAILURE() << "the script ran through";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 955);
    }
    EXPECT_EQ(script.statementsRun(), 2);
    EXPECT_EQ(s->executeStatement(QStringLiteral("drop table script_t")), 0);
    OraQuery q(s.get());
    q.setSQL(QStringLiteral("select * from never_made"));
    EXPECT_THROW(q.open(), OraError);
}

TEST_F(OraSessionTest, BreakStopsARunningCallFromAnotherThread)
{
    auto s = connect();
    std::atomic<bool> started{false};
    std::thread breaker([&]() {
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        s->breakExecution();
    });
    OraQuery q(s.get());
    q.setSQL(QStringLiteral("select count(*) from dual connect by level <= 2000000000"));
    started = true;
    try {
        q.open();
        ADD_FAILURE() << "the query was not broken";
    } catch (const OraError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-01013: user requested cancel of current operation"));
    }
    breaker.join();
    q.setSQL(QStringLiteral("select count(*) from dept"));
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 4);
}

TEST_F(OraSessionTest, TwoThreadsShareOneSession)
{
    auto s = connect();
    std::atomic<int> failures{0};
    std::thread worker([&]() {
        for (int i = 0; i < 200; ++i) {
            try {
                OraQuery q(s.get());
                q.setSQL(QStringLiteral("select ename from emp where empno = :e"));
                q.setParam(QStringLiteral("E"), 7369);
                q.open();
                if (q.value(0).toString() != QLatin1String("SMITH"))
                    ++failures;
            } catch (...) {
                ++failures;
            }
        }
    });
    for (int i = 0; i < 200; ++i) {
        OraQuery q(s.get());
        q.setFetchSize(3);
        q.setSQL(QStringLiteral("select dname from dept order by deptno"));
        q.open();
        q.last();
        if (q.recordCount() != 4)
            ++failures;
    }
    worker.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(FindBindNames, SkipsQuotesCommentsAndAssignments)
{
    struct Case {
        const char *sql;
        std::vector<const char *> names;
    } cases[] = {
        {"select * from t where a = :pOwner and b = :pName and c = :pOwner", {"pOwner", "pName"}},
        {"select ':x', \":y\" from t -- :z\n/* :w */ where d = :v", {"v"}},
        {"begin :r := f(:a); x := 1; end;", {"r", "a"}},
        {"select to_char(d, 'HH24:MI:SS'), a::int from t", {}},
        {"create or replace trigger t before insert on x for each row begin :new.a := :old.a; end;", {}},
        {"begin dbms_output.get_line(:LINE, :STATUS); end;", {"LINE", "STATUS"}},
    };
    for (const Case &c : cases) {
        QStringList want;
        for (const char *n : c.names)
            want << QString::fromLatin1(n);
        EXPECT_EQ(FindBindNames(QString::fromLatin1(c.sql)), want) << c.sql;
    }
}

} // namespace

namespace {

// On LOCAL a cursor value goes back into a later block as an IN OUT bind and goes on where it
// stood, a bind the block OPENs comes back a cursor whatever its declared type, and an OUT bind
// of the cursor type gets a cursor of its own at every run.
TEST_F(OraSessionTest, RefCursorValuesGoBackIntoBlocks)
{
    auto s = connect();
    OraQuery open(s.get());
    open.setSQL(QStringLiteral("begin open :rc for select deptno from dept order by deptno; end;"));
    open.execute();
    ASSERT_TRUE(isCursorValue(open.paramValue(QStringLiteral("rc"))));

    OraQuery fetch(s.get());
    fetch.setSQL(QStringLiteral("begin fetch :rc into :n; end;"));
    fetch.setParam(QStringLiteral("rc"), open.paramValue(QStringLiteral("rc")), FieldType::Cursor);
    fetch.paramByName(QStringLiteral("rc")).direction = ParamDirection::InOut;
    fetch.setOutParam(QStringLiteral("n"), FieldType::Integer);
    fetch.execute();
    EXPECT_EQ(fetch.paramValue(QStringLiteral("n")).toInt(), 10);

    OraQuery rows(s.get());
    rows.openCursor(fetch.paramValue(QStringLiteral("rc")));
    rows.fetchAll();
    ASSERT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(rows.rowValue(0, 0).toInt(), 20);

    // Run again with its OUT cursor: a new cursor, not the one the last run left.
    OraQuery again(s.get());
    again.setSQL(QStringLiteral("begin if :rc is null then open :rc for select 1 from dual; end if; end;"));
    again.setOutParam(QStringLiteral("rc"), FieldType::Cursor);
    for (int run = 0; run < 2; ++run) {
        again.execute();
        rows.openCursor(again.paramValue(QStringLiteral("rc")));
        rows.fetchAll();
        EXPECT_EQ(rows.recordCount(), 1) << "run " << run;
    }
    try {
        rows.openCursor(QVariant(42));
        ADD_FAILURE() << "a number opened as a cursor";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 24338);
    }
}

} // namespace
