// The LOCAL instance as a client sees it: login, Oracle SQL, transactions between sessions,
// sequences, ROWID, EXPLAIN PLAN, DBMS_OUTPUT and breaking a running call. Each suite works on
// a fresh, seeded instance file of its own.
#include "engine/LocalEngine.h"

#include "LocalTestDb.h"
#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {

// Runs SQL and session calls against one seeded instance file and compares the rows as text and
// the failures by their Oracle error number. Tests open sessions through connect() or log one in
// on s_path; rows(), value() and errorCode() then run a statement and hand back its result set, a
// single value, or an error number that is 0 on success. The instance is shared by the tests of
// the suite, so work that would upset another test's counts is rolled back, dropped or revoked
// before a test ends. Expected figures rest on the seeded SCOTT and HR schemas: 14 employees, four
// departments, 107 HR employees. DDL commits, so what it creates needs an explicit drop, while
// plain row changes need just a rollback.
class LocalDb : public LocalTestDb
{
};

// ---------------------------------------------------------------- login

TEST_F(LocalDb, LoginChecksUserPasswordLockAndPrivilege)
{
    // The cases separate who is asking from what is asked for. A wrong password, an unknown user
    // and an empty name give the same 1017, so the error does not tell which part was wrong. SCOTT
    // with the right password but in SysDba mode gets 1031: the credentials pass and the privilege
    // is what fails.
    struct Case {
        const char *user, *password;
        LocalSession::Mode mode;
        int code; // 0: logs in
    } cases[] = {
        {"scott", "tiger", LocalSession::Mode::Normal, 0}, // names and passwords without regard to case
        {"SCOTT", "wrong", LocalSession::Mode::Normal, 1017},
        {"NOBODY", "x", LocalSession::Mode::Normal, 1017},
        {"", "", LocalSession::Mode::Normal, 1017},
        {"SCOTT", "TIGER", LocalSession::Mode::SysDba, 1031},
        {"SYS", "CHANGE_ON_INSTALL", LocalSession::Mode::SysDba, 0},
        {"SYSTEM", "MANAGER", LocalSession::Mode::Normal, 0},
    };
    for (const Case &c : cases) {
        // A new session per case, so that loggedIn() below reflects this login and not an earlier
        // one that succeeded.
        LocalSession s;
        // Stays 0 unless login() throws, which is how a successful case matches its expected code.
        int code = 0;
        try {
            s.login(s_path, QString::fromLatin1(c.user), QString::fromLatin1(c.password), c.mode);
        } catch (const EngineError &e) {
            code = e.code();
        }
        EXPECT_EQ(code, c.code) << c.user << "/" << c.password;
        EXPECT_EQ(s.loggedIn(), c.code == 0);
    }
    // Neither new user is granted CREATE SESSION, so LOCKED_ONE has two reasons to be refused.
    // Expecting 28000 for it fixes the order of the checks: the lock is reported before the
    // missing privilege.
    auto system = connect(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    system->execute(QStringLiteral("create user locked_one identified by pw account lock"));
    system->execute(QStringLiteral("create user no_session identified by pw"));
    // The same object takes both attempts: after the first login is refused, a second one on it
    // must still run and report its own error.
    LocalSession s;
    try {
        s.login(s_path, QStringLiteral("LOCKED_ONE"), QStringLiteral("pw"));
        // Reached only when login() returns normally. ADD_FAILURE does not leave the test, so the
        // second user is still tried.
        ADD_FAILURE() << "a locked account logged in";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), 28000);
    }
    try {
        s.login(s_path, QStringLiteral("NO_SESSION"), QStringLiteral("pw"));
        ADD_FAILURE() << "a user without CREATE SESSION logged in";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), 1045);
    }
}

// ---------------------------------------------------------------- queries

TEST_F(LocalDb, ClassicOuterJoinAndAnsiJoins)
{
    auto s = connect();
    // The (+) stands on the DEPT side, so employees are the preserved rows. Every one of the 14
    // has a department, so the count shows that the join neither loses nor doubles a row.
    const auto r = rows(*s, QStringLiteral("select ename, dname from emp e, dept d where e.deptno = d.deptno(+) order by 1"));
    // An ASSERT, because first() and last() below may not be called on an empty list.
    ASSERT_EQ(r.size(), 14);
    EXPECT_EQ(r.first(), (QStringList{QStringLiteral("ADAMS"), QStringLiteral("RESEARCH")}));
    EXPECT_EQ(r.last(), (QStringList{QStringLiteral("WARD"), QStringLiteral("SALES")}));
    // The department without employees survives the outer join, on either side and in ANSI form.
    for (const char *sql : {"select d.dname, e.ename from emp e, dept d where e.deptno(+) = d.deptno and d.deptno = 40",
                            "select d.dname, e.ename from dept d left outer join emp e on e.deptno = d.deptno where d.deptno = 40",
                            "select d.dname, e.ename from emp e right join dept d using (deptno) where deptno = 40"}) {
        EXPECT_EQ(rows(*s, QString::fromLatin1(sql)), (QList<QStringList>{{QStringLiteral("OPERATIONS"), QStringLiteral("NULL")}})) << sql;
    }
    // The filter is on a column of the joined table: DALLAS is department 20, which has five
    // employees.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from emp e join dept d on d.deptno = e.deptno where d.loc = 'DALLAS'")),
              QStringLiteral("5"));
    // An unqualified (+) column of an inline view without an alias.
    EXPECT_EQ(rows(*s, QStringLiteral("select d, n from (select deptno d from dept), (select deptno e, count(*) n from emp group by deptno) "
                                      "where d = e(+) and d = 40")),
              (QList<QStringList>{{QStringLiteral("40"), QStringLiteral("NULL")}}));
}

TEST_F(LocalDb, HierarchicalQueries)
{
    auto s = connect();
    // START WITH picks KING, the one row without a manager, and PRIOR EMPNO = MGR steps from a
    // manager to the subordinates. ORDER SIBLINGS BY sorts within one parent and keeps the tree
    // order, which a plain ORDER BY would destroy.
    const auto r = rows(*s, QStringLiteral("select level, ename, sys_connect_by_path(ename, '/') from emp start with mgr is null "
                                           "connect by prior empno = mgr order siblings by ename"));
    // Must stop the test on a mismatch, since the loop below indexes the expected list by the row
    // number.
    ASSERT_EQ(r.size(), 14);
    // Depth first: each row's subordinates follow it, siblings in name order.
    const QStringList expected = {"1 KING /KING", "2 BLAKE /KING/BLAKE", "3 ALLEN /KING/BLAKE/ALLEN", "3 JAMES /KING/BLAKE/JAMES",
                                  "3 MARTIN /KING/BLAKE/MARTIN", "3 TURNER /KING/BLAKE/TURNER", "3 WARD /KING/BLAKE/WARD",
                                  "2 CLARK /KING/CLARK", "3 MILLER /KING/CLARK/MILLER", "2 JONES /KING/JONES", "3 FORD /KING/JONES/FORD",
                                  "4 SMITH /KING/JONES/FORD/SMITH", "3 SCOTT /KING/JONES/SCOTT", "4 ADAMS /KING/JONES/SCOTT/ADAMS"};
    for (int i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i].join(QLatin1Char(' ')), expected[i]);
    // With no PRIOR and no START WITH, the single row of DUAL is its own child until LEVEL passes
    // the limit, which makes the query a row generator. InterruptBreaksALongQuery relies on the
    // same form for a long run.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from dual connect by level <= 1000")), QStringLiteral("1000"));
    // The walk starts at JONES, not at the root. Two branches lead down, FORD to SMITH and SCOTT
    // to ADAMS, and just the ends of those branches are leaves; JONES, FORD and SCOTT have
    // subordinates and drop out.
    EXPECT_EQ(rows(*s, QStringLiteral("select ename from emp where connect_by_isleaf = 1 start with ename = 'JONES' "
                                      "connect by prior empno = mgr order by 1")),
              (QList<QStringList>{{QStringLiteral("ADAMS")}, {QStringLiteral("SMITH")}}));
}

TEST_F(LocalDb, RownumLimitsBeforeOrdering)
{
    auto s = connect();
    // The sort happens inside the inline view, so ROWNUM counts rows that are already ordered.
    // FORD and SCOTT both earn 3000; the second sort key, ENAME, makes their order definite.
    EXPECT_EQ(rows(*s, QStringLiteral("select ename from (select ename from emp order by sal desc, ename) where rownum <= 3")),
              (QList<QStringList>{{QStringLiteral("KING")}, {QStringLiteral("FORD")}, {QStringLiteral("SCOTT")}}));
    EXPECT_EQ(rows(*s, QStringLiteral("select count(*) from emp where rownum < 5")), (QList<QStringList>{{QStringLiteral("4")}}));
    // ROWNUM is given to rows that pass the other conditions. The first employee, 7369, is in
    // department 20, so numbering before the DEPTNO test would leave no row here instead of one.
    EXPECT_EQ(rows(*s, QStringLiteral("select ename from emp where rownum = 1 and deptno = 30")).size(), 1);
    // The first candidate gets number 1, fails the condition and gives the number back, so the
    // next candidate is 1 again and no row can ever pass.
    EXPECT_TRUE(rows(*s, QStringLiteral("select ename from emp where rownum > 1")).isEmpty());
    // ROWNUM is given before ORDER BY: the first five rows, then sorted.
    const auto r = rows(*s, QStringLiteral("select empno from emp where rownum <= 5 order by empno desc"));
    // The five numbers are the lowest in the table, so the expectation also rests on EMP being
    // read in the order of its employee numbers when nothing asks for another order.
    EXPECT_EQ(r, (QList<QStringList>{{"7654"}, {"7566"}, {"7521"}, {"7499"}, {"7369"}}));
}

TEST_F(LocalDb, BuiltInFunctionsAndOracleSemantics)
{
    auto s = connect();
    // Each expression is evaluated on the row of employee 7369: SMITH, salary 800, no commission,
    // department 20, hired on 17 December 1980. In the formatted salary the three leading blanks
    // are the sign position, the unused thousands digit and its comma. 9007199254740993 is 2 to
    // the power 53 plus 1, which a double cannot hold, and 0.1 + 0.2 would show a tail in binary
    // floating point; both therefore demand exact number handling.
    struct Case {
        const char *expr;
        const char *expected;
    } cases[] = {
        {"decode(deptno, 10, 'TEN', 20, 'TWENTY', 'OTHER')", "TWENTY"},
        {"decode(comm, null, 'none', 'some')", "none"}, // DECODE matches NULL with NULL
        {"nvl(comm, -1)", "-1"},
        {"nvl2(comm, 'y', 'n')", "n"},
        {"to_char(hiredate, 'DD-MON-YYYY')", "17-DEC-1980"},
        {"to_char(hiredate)", "17-DEC-80"},
        {"to_char(sal, '9,999.99')", "   800.00"},
        {"'x' || null || 'y'", "xy"},
        {"ename || ' joined ' || hiredate", "SMITH joined 17-DEC-80"},
        {"length('')", "NULL"}, // '' is NULL
        {"0.1 + 0.2", "0.3"},
        {"12.50", "12.5"},
        {"7 / 2", "3.5"},
        {"9007199254740993 + 0", "9007199254740993"},
        {"add_months(hiredate, 1)", "1981-01-17 00:00:00"},
        {"hiredate + 1.5", "1980-12-18 12:00:00"},
        {"trunc(months_between(date '1981-12-17', hiredate))", "12"},
        {"upper(substr(initcap(ename), 2, 3))", "MIT"},
        {"case when sal > 1000 then 'high' else 'low' end", "low"},
        {"greatest(1, 5, 3)", "5"},
        {"user", "SCOTT"},
        {"(select count(*) from emp e2 where e2.deptno = emp.deptno)", "5"},
    };
    // A date selected as such is read back as year-month-day with the time, while TO_CHAR and
    // concatenation go through the session's NLS_DATE_FORMAT. That is why the cases hold both
    // 1981-01-17 00:00:00 and 17-DEC-80.
    for (const Case &c : cases)
        EXPECT_EQ(value(*s, QStringLiteral("select %1 from emp where empno = 7369").arg(QLatin1String(c.expr))), QLatin1String(c.expected))
            << c.expr;
    // Changes the format for this session alone, so other tests, which open their own sessions,
    // keep the default.
    s->execute(QStringLiteral("alter session set nls_date_format = 'YYYY/MM/DD'"));
    EXPECT_EQ(value(*s, QStringLiteral("select to_char(hiredate) from emp where empno = 7369")), QStringLiteral("1980/12/17"));
    // The literal is converted to a date implicitly, and it matches the format just set, not the
    // default one. SMITH is the only employee hired before 1981.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from emp where hiredate < '1981/01/01'")), QStringLiteral("1"));
}

TEST_F(LocalDb, GroupingSetOperationsAndAnalytics)
{
    auto s = connect();
    // HAVING filters after grouping: department 10 has three employees, fails the test for more
    // than three, and is missing from the result.
    EXPECT_EQ(rows(*s, QStringLiteral("select deptno, count(*), sum(sal) from emp group by deptno having count(*) > 3 order by 1")),
              (QList<QStringList>{{"20", "5", "10875"}, {"30", "6", "9400"}}));
    // MINUS also removes duplicates; department 40 is the one without employees.
    EXPECT_EQ(rows(*s, QStringLiteral("select deptno from dept minus select deptno from emp")), (QList<QStringList>{{"40"}}));
    // UNION drops the repeated jobs among the 14 employees: five distinct jobs and four department
    // names give 9. UNION ALL would give 18.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from (select job from emp union select dname from dept)")), QStringLiteral("9"));
    // The ORDER BY refers to the analytic column by position, so ranks must have been worked out
    // before the final sort.
    EXPECT_EQ(rows(*s, QStringLiteral("select ename, rank() over (partition by deptno order by sal desc) from emp where deptno = 10 order by 2")),
              (QList<QStringList>{{"KING", "1"}, {"CLARK", "2"}, {"MILLER", "3"}}));
    // NULLs sort last ascending and first descending, as in Oracle.
    EXPECT_EQ(value(*s, QStringLiteral("select nvl(to_char(comm), 'null') from emp order by comm")), QStringLiteral("0"));
    // With the direction turned round, the employees without a commission come first, so the first
    // value is the NVL substitute instead of TURNER's 0.
    EXPECT_EQ(value(*s, QStringLiteral("select nvl(to_char(comm), 'null') from emp order by comm desc")), QStringLiteral("null"));
}

TEST_F(LocalDb, ErrorsCarryOracleCodes)
{
    auto s = connect();
    // Codes are the ORA numbers without prefix, and 0 means the statement must succeed. Near
    // neighbours are set side by side: an aggregate beside a plain column gives 937 without GROUP
    // BY but 979 with one. The two cases with 0 select an expression that is grouped by, or one
    // built on a grouped column, while upper(ename) grouped by JOB is refused. The three 920 cases
    // use a bare column where a condition is required, in WHERE, before AND, and in a join's ON.
    struct Case {
        const char *sql;
        int code;
    } cases[] = {
        {"selec * from emp", 900},
        {"select nosuch from emp", 904},
        {"select * from emp where (sal > 1", 907},
        {"select * from emp where sal # 1", 911},
        {"insert into dept (deptno dname) values (1, 'x')", 917},
        {"select ename emp", 923},
        {"select * from emp order by 1 garbage garbage", 933},
        {"select * from emp where", 936},
        {"select * from nosuch", 942},
        {"select * from hr.employees", 942}, // not granted to SCOTT
        {"insert into dept values (10, 'X', 'Y')", 1},
        {"insert into emp (empno) values (null)", 1400},
        {"insert into dept values (50, 'A NAME TOO LONG', 'X')", 12899},
        {"select to_number('abc') from dual", 1722},
        {"select to_date('2024-13-01', 'YYYY-MM-DD') from dual", 1843},
        {"insert into emp (empno, deptno) values (1, 99)", 2291},
        {"delete from dept where deptno = 10", 2292},
        {"select 1/0 from dual", 1476},
        {"select 'abc from dual", 1756},
        {"select e.ename from emp e, dept e2 where deptno = 10", 918},
        {"insert into dept values (1, 'x')", 947},
        {"select * from emp where empno = :1", 1008},
        {"select ename, count(*) from emp", 937},
        {"select deptno, job, count(*) from emp group by deptno", 979},
        {"select * from emp group by deptno", 979},
        {"select ename from emp where ename and deptno = 10", 920},
        {"select ename from emp where sal", 920},
        {"select ename from emp e join dept d on d.deptno", 920},
        {"select to_number(to_char(hiredate, 'yyyy')) from emp group by to_char(hiredate, 'yyyy')", 0},
        {"select upper(job) || '-' || count(*) from emp group by job", 0},
        {"select upper(ename) from emp group by job", 979},
    };
    // The cases run in one session without a rollback between them, so a failing statement must
    // leave the session fit for the next one.
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code) << c.sql;
    // None of the failures left anything behind.
    s->rollback();
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from dept")), QStringLiteral("4"));
}

// ---------------------------------------------------------------- transactions

TEST_F(LocalDb, SessionsSeeOnlyCommittedWork)
{
    // Two sessions on the same instance file: A does the work and B serves as the outside
    // observer.
    auto a = connect();
    auto b = connect();
    qint64 n = 0;
    // The binds are passed as a variable even when there are none, because execute() can write OUT
    // values back into them.
    std::vector<EngineBind> none;
    a->execute(QStringLiteral("insert into dept values (60, 'TEST', 'ROME')"), none, &n);
    EXPECT_EQ(n, 1);
    // A sees its own uncommitted row. The next check asks B the same question and must get 0 until
    // the commit.
    EXPECT_EQ(value(*a, QStringLiteral("select count(*) from dept where deptno = 60")), QStringLiteral("1"));
    EXPECT_EQ(value(*b, QStringLiteral("select count(*) from dept where deptno = 60")), QStringLiteral("0"));
    a->execute(QStringLiteral("commit"));
    EXPECT_EQ(value(*b, QStringLiteral("select count(*) from dept where deptno = 60")), QStringLiteral("1"));

    a->execute(QStringLiteral("update dept set loc = 'MILAN' where deptno = 60"));
    // The savepoint lies between the update and the delete, so rolling back to it returns the row
    // with LOC still MILAN. The full rollback afterwards also takes back the update and shows the
    // committed ROME.
    a->execute(QStringLiteral("savepoint before_delete"));
    a->execute(QStringLiteral("delete from dept where deptno = 60"));
    a->execute(QStringLiteral("rollback to before_delete"));
    EXPECT_EQ(value(*a, QStringLiteral("select loc from dept where deptno = 60")), QStringLiteral("MILAN"));
    a->execute(QStringLiteral("rollback"));
    EXPECT_EQ(value(*a, QStringLiteral("select loc from dept where deptno = 60")), QStringLiteral("ROME"));
    // A savepoint name that was never set gives 1086.
    EXPECT_EQ(errorCode(*a, QStringLiteral("rollback to never_made")), 1086);

    // DDL commits the work before it.
    a->execute(QStringLiteral("delete from dept where deptno = 60"));
    // CREATE TABLE ends the transaction, so B no longer sees department 60 although A never ran
    // COMMIT. This also leaves DEPT at its seeded four rows for the tests that count them.
    a->execute(QStringLiteral("create table scratch (x number)"));
    EXPECT_EQ(value(*b, QStringLiteral("select count(*) from dept where deptno = 60")), QStringLiteral("0"));
    a->execute(QStringLiteral("drop table scratch"));
}

TEST_F(LocalDb, CachedStatementsFollowOtherSessionsDdl)
{
    // A repeats one query text while B changes the table under it; A runs no DDL itself and has to
    // notice the change made in another session.
    auto a = connect();
    auto b = connect();
    b->execute(QStringLiteral("create table cache_probe (x number)"));
    b->execute(QStringLiteral("insert into cache_probe values (1)"));
    b->execute(QStringLiteral("commit"));
    const QString query = QStringLiteral("select * from cache_probe");
    EXPECT_EQ(rows(*a, query), QList<QStringList> {{QStringLiteral("1")}});
    // The same text a second time, so that a statement kept from the first run can be used again
    // before the table changes.
    EXPECT_EQ(rows(*a, query), QList<QStringList> {{QStringLiteral("1")}});
    // The existing row takes the default, 2, for the new column. A's next run must expand the star
    // again and return two columns; a plan kept from before would return one.
    b->execute(QStringLiteral("alter table cache_probe add (y number default 2)"));
    EXPECT_EQ(rows(*a, query), (QList<QStringList> {{QStringLiteral("1"), QStringLiteral("2")}}));

    // A cursor opened and left unfetched does not disturb the statements run after it.
    std::vector<EngineBind> none;
    // Holds the cursor open without fetching while the next statement runs on the same session and
    // table.
    auto open = a->execute(query, none);
    EXPECT_EQ(value(*a, QStringLiteral("select count(*) from cache_probe")), QStringLiteral("1"));
    std::vector<std::vector<QVariant>> data;
    // Reads the cursor to its end, after the other statement has run, to show that it still
    // delivers its one row.
    while (open->fetch(10, &data)) { }
    EXPECT_EQ(data.size(), 1u);
    open.reset();
    b->execute(QStringLiteral("drop table cache_probe"));
    // A's kept statement must not outlive the table: the error is the usual 942, the same as for a
    // name that never existed.
    EXPECT_EQ(errorCode(*a, query), 942);
}

TEST_F(LocalDb, BlockedWriterFailsWithResourceBusy)
{
    auto a = connect();
    auto b = connect();
    // A leaves its transaction open on employee 7369. B's update then fails although it touches a
    // different row, 7499, so an open write keeps out another session's write more broadly than by
    // row. It fails at once with 54 (resource busy) and does not wait for A.
    a->execute(QStringLiteral("update emp set sal = sal + 1 where empno = 7369"));
    EXPECT_EQ(errorCode(*b, QStringLiteral("update emp set sal = sal + 1 where empno = 7499")), 54);
    // Readers are never blocked, and see the committed value.
    EXPECT_EQ(value(*b, QStringLiteral("select sal from emp where empno = 7369")), QStringLiteral("800"));
    // Ending A's transaction is what lets B write. B repeats an update on the same employee and
    // now gets 0.
    a->rollback();
    EXPECT_EQ(errorCode(*b, QStringLiteral("update emp set sal = sal where empno = 7499")), 0);
    b->rollback();
}

TEST_F(LocalDb, FailedStatementIsUndoneAloneInsideTheTransaction)
{
    auto s = connect();
    // Left uncommitted on purpose: the test is whether this row survives the failure of the next
    // statement in the same transaction.
    s->execute(QStringLiteral("insert into dept values (70, 'KEEP', 'X')"));
    // The first branch yields 11, 21, 31, 41 and 71, which are free; the added 10 is a duplicate
    // and raises error 1. Rows stored before the duplicate must go too, so the count is the four
    // seeded departments plus department 70, which is 5.
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into dept select deptno + 1, dname, loc from dept union all select 10, 'DUP', 'X' from dual")), 1);
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from dept")), QStringLiteral("5"));
    s->rollback();
}

// ---------------------------------------------------------------- binds, sequences, ROWID

TEST_F(LocalDb, BindVariablesInAndOut)
{
    auto s = connect();
    // Bind names are given in upper case while the SQL writes :deptno and :MinSal, so names must
    // match without regard to case. Department 30 has three salaries of at least 1500: 1600, 2850
    // and exactly 1500, which also checks the limit itself.
    std::vector<EngineBind> binds{{QStringLiteral("DEPTNO"), qint64(30), {}, false}, {QStringLiteral("MINSAL"), 1500.0, {}, false}};
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from emp where deptno = :deptno and sal >= :MinSal"), binds),
              QStringLiteral("3"));
    // A null QString is stored as NULL, as the read-back of LOC shows.
    std::vector<EngineBind> ins{{QStringLiteral("N"), qint64(80), {}, false},
                                {QStringLiteral("NAME"), QStringLiteral("BOUND"), {}, false},
                                {QStringLiteral("LOC"), QString(), {}, false}};
    s->execute(QStringLiteral("insert into dept values (:n, :name, :loc)"), ins);
    EXPECT_EQ(rows(*s, QStringLiteral("select dname, loc from dept where deptno = 80")),
              (QList<QStringList>{{QStringLiteral("BOUND"), QStringLiteral("NULL")}}));
    // A QDateTime at midnight must equal a stored DATE without any text format coming into it. Two
    // employees were hired on 3 December 1981.
    std::vector<EngineBind> when{{QStringLiteral("D"), QDateTime(QDate(1981, 12, 3), QTime(0, 0)), {}, false}};
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from emp where hiredate = :d"), when), QStringLiteral("2"));
    s->rollback();
}

// A bind that is a column's whole value is checked and converted as it is bound; the result
// must be the one the column's store rules give any other value.
TEST_F(LocalDb, BoundValuesFollowTheColumnsStoreRules)
{
    auto s = connect();
    // X is NOT NULL so that the later check has a column to violate; the case inserts fill it with
    // 0. N takes four digits before the point, V counts bytes, and NV counts characters.
    s->execute(QStringLiteral("create table bound_t (n number(5,1), i number(3), c char(4), v varchar2(5), "
                              "nv nvarchar2(2), x number not null)"));
    // One value bound to one column. The same column appears with different Qt types, because
    // text, integers, doubles, booleans and dates must end in the same stored form.
    struct Case {
        const char *column;
        QVariant value;
        const char *stored; // as read back, or null when an error is expected
        int error;
    };
    // The limits are tried on both sides. NUMBER(5,1) accepts 9999 and refuses 10000, NUMBER(3)
    // accepts 999 and -999 and refuses 1000 and -1000. Text is trimmed and rounded on its way into
    // a number, so ' 12.46 ' becomes 12.5, and CHAR(4) is padded to its full length for text and
    // numbers alike.
    const Case cases[] = {
        {"N", QStringLiteral(" 12.46 "), "12.5", 0},
        {"N", 1234.5, "1234.5", 0},
        {"N", 12345.0, nullptr, 1438},
        {"N", QStringLiteral("abc"), nullptr, 1722},
        {"N", QString(), "NULL", 0},
        {"I", qint64(999), "999", 0},
        {"I", qint64(1000), nullptr, 1438},
        {"I", qint64(-999), "-999", 0},
        {"I", qint64(-1000), nullptr, 1438},
        {"N", qint64(9999), "9999", 0},
        {"N", qint64(10000), nullptr, 1438},
        {"I", true, "1", 0},
        {"I", QVariant(QMetaType::fromType<qlonglong>()), "NULL", 0}, // typed but unset, as an OUT bind starts
        {"C", QStringLiteral("ab"), "ab  ", 0},
        {"C", qint64(12), "12  ", 0},
        {"V", QStringLiteral("abcdef"), nullptr, 12899},
        {"V", QStringLiteral("\u00e9\u00e9\u00e9"), nullptr, 12899}, // six bytes
        {"V", 2.5, "2.5", 0},
        {"V", QDate(2024, 1, 31), nullptr, -1}, // any outcome but a crash
        {"NV", QStringLiteral("\u00e9\u00e9"), "\u00e9\u00e9", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.value.toString().toStdString());
        std::vector<EngineBind> binds{{QStringLiteral("VAL"), c.value, {}, false}};
        // The column name goes into the text because a bind can stand for a value but not for an
        // identifier.
        const QString sql = QStringLiteral("insert into bound_t (%1, x) values (:val, 0)").arg(QLatin1String(c.column));
        int code = 0;
        try {
            s->execute(sql, binds);
        } catch (const EngineError &e) {
            code = e.code();
            // For an over-long value the message must also name the owner, table and column in
            // upper case, not just carry the code.
            if (c.error == 12899) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("\"SCOTT\".\"BOUND_T\".\"%1\"").arg(QLatin1String(c.column))))
                    << e.text().toStdString();
            }
        }
        // A negative expected code turns this comparison off, so the date case accepts success as
        // well as any EngineError.
        if (c.error >= 0) {
            EXPECT_EQ(code, c.error);
        }
        // Reads the table without a condition, which works because it holds at most the row of
        // this case.
        if (c.stored) {
            EXPECT_EQ(value(*s, QStringLiteral("select %1 from bound_t").arg(QLatin1String(c.column))),
                      QString::fromUtf8(c.stored));
        }
        // Empties the table for the next case. Without it, value() could read a row left by an
        // earlier one.
        s->execute(QStringLiteral("delete from bound_t"));
    }
    // NOT NULL still holds for a bound NULL, and a bind used twice is stored by each column's rules.
    std::vector<EngineBind> nothing{{QStringLiteral("X"), QString(), {}, false}};
    try {
        s->execute(QStringLiteral("insert into bound_t (x) values (:x)"), nothing);
        ADD_FAILURE() << "NULL went into a NOT NULL column";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), 1400);
    }
    // One bind feeds two columns. 7.25 is rounded to 7.3 for NUMBER(5,1) but becomes the text 7.25
    // in V, so the conversion for one column must not alter the value the other receives.
    std::vector<EngineBind> twice{{QStringLiteral("A"), 7.25, {}, false}};
    s->execute(QStringLiteral("insert into bound_t (n, v, x) values (:a, :a, 0)"), twice);
    EXPECT_EQ(rows(*s, QStringLiteral("select n, v from bound_t")),
              (QList<QStringList>{{QStringLiteral("7.3"), QStringLiteral("7.25")}}));
    // The row just inserted is what this update acts on; with an empty table no value would be
    // stored and no length checked.
    std::vector<EngineBind> upd{{QStringLiteral("V"), QStringLiteral("toolong"), {}, false}};
    try {
        s->execute(QStringLiteral("update bound_t set v = :v"), upd);
        ADD_FAILURE() << "an over-long value was stored by UPDATE";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), 12899);
    }
    // Ends the transaction so that the rows go first; the table itself was committed by its CREATE
    // and has to be dropped.
    s->rollback();
    s->execute(QStringLiteral("drop table bound_t"));
}

// One statement run many times keeps its bound texts between calls: each run must store its
// own value, whatever the lengths and kinds of the values before it, and an open cursor must
// keep the values it was opened with while the same query runs again.
TEST_F(LocalDb, ARepeatedStatementBindsEachCallsOwnValues)
{
    auto s = connect();
    s->execute(QStringLiteral("create table rebind_t (id number(4), c char(3), v varchar2(6), nv nvarchar2(3))"));
    // The text stays identical for all the calls, which is what allows the prepared statement to
    // be used again.
    const QString insert = QStringLiteral("insert into rebind_t values (:id, :c, :v, :nv)");
    struct Case {
        QVariant c, v, nv;
        int error;
    };
    // Long values are followed by short ones, text by a number, and values by NULL, so a leftover
    // from the call before would show. 'ééé' is six bytes and just fits VARCHAR2(6). The two
    // failing cases are followed by good ones, which must not inherit anything from the failed
    // call.
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("longer"), QStringLiteral("ééé"), 0},
        {QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("x"), 0},
        {QStringLiteral("xy"), QStringLiteral("ééé"), QString(), 0},
        {QString(), QStringLiteral("toolong"), QStringLiteral("ab"), 12899},
        {QStringLiteral("q"), qint64(42), QStringLiteral("z"), 0},
        {QStringLiteral("abcd"), QStringLiteral("ok"), QStringLiteral("ok"), 12899},
        {QStringLiteral(""), QStringLiteral("tail"), QStringLiteral("é"), 0},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(id);
        // The id rises even when the insert fails, so cases four and six leave gaps and the rows
        // read back are 1, 2, 3, 5 and 7.
        std::vector<EngineBind> binds{{QStringLiteral("ID"), qint64(++id), {}, false}, {QStringLiteral("C"), c.c, {}, false},
                                      {QStringLiteral("V"), c.v, {}, false}, {QStringLiteral("NV"), c.nv, {}, false}};
        int code = 0;
        try {
            s->execute(insert, binds);
        } catch (const EngineError &e) {
            code = e.code();
        }
        EXPECT_EQ(code, c.error);
    }
    // NVL turns the NULLs of C and NV into a dash. The null QString and the empty string both come
    // back that way, since Oracle treats '' as NULL.
    EXPECT_EQ(rows(*s, QStringLiteral("select id, nvl(c, '-'), v, nvl(nv, '-') from rebind_t order by id")),
              (QList<QStringList>{{"1", "abc", "longer", "ééé"},
                                  {"2", "a  ", "s", "x"},
                                  {"3", "xy ", "ééé", "-"},
                                  {"5", "q  ", "42", "z"},
                                  {"7", "-", "tail", "é"}}));

    // A cursor opened with one text, then the same query with another before the first fetch.
    const QString query = QStringLiteral("select id from rebind_t where v = :v");
    std::vector<EngineBind> first{{QStringLiteral("V"), QStringLiteral("longer"), {}, false}};
    // Opened for 'longer', which is row 1, and not fetched until two things have happened: the
    // same text has run with another value, and the caller's own bind has been changed.
    auto open = s->execute(query, first);
    std::vector<EngineBind> second{{QStringLiteral("V"), QStringLiteral("s"), {}, false}};
    EXPECT_EQ(value(*s, query, second), QStringLiteral("2"));
    // Overwrites the variable the cursor was opened with. The cursor must still return row 1;
    // following the caller's variable would give row 7.
    first[0].value = QStringLiteral("tail");
    std::vector<std::vector<QVariant>> got;
    open->fetch(10, &got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0].toString(), QStringLiteral("1"));
    open.reset();
    // A new run does take the changed value: 'tail' is row 7.
    EXPECT_EQ(value(*s, query, first), QStringLiteral("7"));
    s->rollback();
    s->execute(QStringLiteral("drop table rebind_t"));
}

TEST_F(LocalDb, SequencesAreNotUndoneByRollback)
{
    auto s = connect();
    // Before the sequence exists the error is 2289. Once it exists but this session has not yet
    // called NEXTVAL, CURRVAL gives 8002 instead.
    EXPECT_EQ(errorCode(*s, QStringLiteral("select seq_t.currval from dual")), 2289);
    s->execute(QStringLiteral("create sequence seq_t start with 10 increment by 5"));
    EXPECT_EQ(errorCode(*s, QStringLiteral("select seq_t.currval from dual")), 8002);
    EXPECT_EQ(value(*s, QStringLiteral("select seq_t.nextval from dual")), QStringLiteral("10"));
    EXPECT_EQ(value(*s, QStringLiteral("select seq_t.currval from dual")), QStringLiteral("10"));
    // Takes 15. The rollback removes the row but does not return the number, so the next call
    // gives 20.
    s->execute(QStringLiteral("insert into dept values (seq_t.nextval, 'SEQ', 'X')"));
    s->rollback();
    EXPECT_EQ(value(*s, QStringLiteral("select seq_t.nextval from dual")), QStringLiteral("20"));
    // A second session draws from the same counter and gets 25. It names the owner explicitly, as
    // a session of another user would have to.
    auto other = connect();
    EXPECT_EQ(value(*other, QStringLiteral("select scott.seq_t.nextval from dual")), QStringLiteral("25"));
    s->execute(QStringLiteral("drop sequence seq_t"));
    // HR's sequence with NOCACHE through a grant.
    auto hr = connect(QStringLiteral("HR"), QStringLiteral("HR"));
    EXPECT_EQ(value(*hr, QStringLiteral("select employees_seq.nextval from dual")), QStringLiteral("207"));
}

TEST_F(LocalDb, RowidIsStableAndUpdatesItsRow)
{
    auto s = connect();
    const QString rowid = value(*s, QStringLiteral("select rowid from emp where empno = 7788"));
    // 18 characters is the length of Oracle's extended ROWID. The test stops here if the form is
    // wrong, since the value is used as a key below.
    ASSERT_EQ(rowid.size(), 18);
    EXPECT_EQ(value(*s, QStringLiteral("select rowid from emp where empno = 7788")), rowid);
    std::vector<EngineBind> b{{QStringLiteral("OLD_ROWID"), rowid, {}, false}};
    qint64 n = 0;
    // The ROWID goes in as bound text and must find exactly its row, which is how a client can
    // write back an edited row without knowing the key.
    s->execute(QStringLiteral("update emp set comm = 42 where rowid = :OLD_ROWID"), b, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(value(*s, QStringLiteral("select ename from emp where comm = 42")), QStringLiteral("SCOTT"));
    // The same ROWID also works as a literal and through a table alias.
    EXPECT_EQ(value(*s, QStringLiteral("select x.ename from emp x where x.rowid = '%1'").arg(rowid)), QStringLiteral("SCOTT"));
    s->rollback();
}

// ---------------------------------------------------------------- plan, output, break

TEST_F(LocalDb, ExplainPlanFillsThePlanTableInTheTransaction)
{
    auto s = connect();
    s->execute(QStringLiteral("explain plan set statement_id = 'T1' into plan_table for "
                              "select e.ename from emp e, dept d where e.deptno = d.deptno and d.deptno = 10 order by 1"));
    const auto plan = rows(*s, QStringLiteral("select id, parent_id, operation, options, object_name from plan_table "
                                              "where statement_id = 'T1' order by id"));
    // At least three steps: the statement itself and one access for each of the two tables. Sort
    // and join steps may add to that, so the number is left open.
    ASSERT_GE(plan.size(), 3);
    EXPECT_EQ(plan[0][2], QStringLiteral("SELECT STATEMENT"));
    EXPECT_EQ(plan[0][1], QStringLiteral("NULL"));
    bool emp = false, dept = false;
    for (const QStringList &r : plan) {
        emp = emp || r[4] == QLatin1String("EMP");
        // Either name is accepted because the query needs nothing but DEPTNO from DEPT, so the
        // primary key's index alone can answer it.
        dept = dept || r[4] == QLatin1String("DEPT") || r[4] == QLatin1String("PK_DEPT");
    }
    EXPECT_TRUE(emp && dept);
    // The plan rows belong to the session's transaction like any other insert, and the rollback
    // must remove them.
    s->execute(QStringLiteral("rollback"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from plan_table")), QStringLiteral("0"));
}

// A join of three tables shows as two join steps, left-deep, each over its two inputs, the
// steps numbered parents first with their depth, as Oracle's plan reads.
TEST_F(LocalDb, ExplainPlanShowsEachJoinAsAStep)
{
    auto s = connect();
    s->execute(QStringLiteral("explain plan set statement_id = 'J3' into plan_table for "
                              "select e.ename, d.dname, g.grade from emp e, dept d, salgrade g "
                              "where e.deptno = d.deptno and e.sal between g.losal and g.hisal"));
    // The root has no parent, and NVL turns that NULL into -1, so the loop can tell it from step
    // 0. Ordering by id matters as well: it brings a parent's depth into the table before a child
    // looks it up.
    const auto plan = rows(*s, QStringLiteral("select id, nvl(parent_id, -1), depth, operation, options, object_name "
                                              "from plan_table where statement_id = 'J3' order by id"));
    // Six is the least possible: the statement, two joins and three table accesses.
    ASSERT_GE(plan.size(), 6);
    QHash<int, int> depth, children;
    QStringList joins, tables;
    for (const QStringList &r : plan) {
        const int id = r[0].toInt(), parent = r[1].toInt();
        depth[id] = r[2].toInt();
        if (parent >= 0) {
            EXPECT_LT(parent, id) << "parents come first";
            EXPECT_EQ(depth[id], depth[parent] + 1) << r.join(QLatin1Char(' ')).toStdString();
            ++children[parent];
        }
        // Either join method counts, since the choice belongs to the planner and the test is about
        // the shape of the tree.
        if (r[3] == QLatin1String("NESTED LOOPS") || r[3] == QLatin1String("HASH JOIN"))
            joins << r[0];
        if (r[3] == QLatin1String("TABLE ACCESS"))
            tables << r[5];
    }
    ASSERT_EQ(joins.size(), 2);
    EXPECT_EQ(plan[1][0], joins[0]); // the last join is the statement's input
    EXPECT_EQ(plan[1][1], QStringLiteral("0"));
    // The upper join has the lower join and one table beneath it, the lower join two tables. A
    // step hung under the wrong parent would break one of the two counts.
    for (const QString &j : joins)
        EXPECT_EQ(children[j.toInt()], 2) << j.toStdString();
    // Sorted because the order in which the tables are joined is the planner's choice too.
    tables.sort();
    EXPECT_EQ(tables, (QStringList{QStringLiteral("DEPT"), QStringLiteral("EMP"), QStringLiteral("SALGRADE")}));
    s->execute(QStringLiteral("rollback"));
}

TEST_F(LocalDb, DbmsOutputRoundTrip)
{
    auto s = connect();
    // Output written before ENABLE is discarded, so this line must not turn up among the lines
    // read below.
    s->execute(QStringLiteral("begin dbms_output.put_line('not enabled'); end;"));
    // PUT keeps its text in the open line until PUT_LINE completes it: 'a' and 'b' || 1 arrive as
    // the single line ab1.
    s->execute(QStringLiteral("begin dbms_output.enable(1000); dbms_output.put('a'); dbms_output.put_line('b' || 1); "
                              "dbms_output.put_line(user); end;"));
    // The final true marks both as OUT binds; execute() writes the line and the status back into
    // this vector on each call.
    std::vector<EngineBind> b{{QStringLiteral("LINE"), {}, {}, true}, {QStringLiteral("STATUS"), {}, {}, true}};
    QStringList got;
    // Two calls fetch the two lines, and the third finds the buffer empty and sets the status to
    // 1. The break keeps that status in place for the check after the loop, and the fixed limit
    // ends the loop even if the status never changes.
    for (int i = 0; i < 3; ++i) {
        s->execute(QStringLiteral("begin dbms_output.get_line(:LINE, :STATUS); end;"), b);
        if (b[1].value.toInt() != 0)
            break;
        got << b[0].value.toString();
    }
    EXPECT_EQ(got, (QStringList{QStringLiteral("ab1"), QStringLiteral("SCOTT")}));
    EXPECT_EQ(b[1].value.toInt(), 1);
    // A call to an unknown package fails as a PL/SQL compilation error, 6550, and not with an
    // error of plain SQL.
    EXPECT_EQ(errorCode(*s, QStringLiteral("begin no_such.proc(1); end;")), 6550);
}

TEST_F(LocalDb, InterruptBreaksALongQuery)
{
    auto s = connect();
    // interrupt() has to come from another thread, because this one is held inside the query until
    // it ends. The pause lets the query get under way first.
    std::thread breaker([&s]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        s->interrupt();
    });
    QElapsedTimer timer;
    timer.start();
    const int code = errorCode(*s, QStringLiteral("select count(*) from dual connect by level <= 1000000000"));
    // Joined before any check. The thread uses the session by reference, and a std::thread
    // destroyed while still joinable ends the whole program.
    breaker.join();
    EXPECT_EQ(code, 1013);
    // The session stays usable.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from dept")), QStringLiteral("4"));
}

TEST_F(LocalDb, PrivilegesFollowGrants)
{
    auto scott = connect();
    auto hr = connect(QStringLiteral("HR"), QStringLiteral("HR"));
    // Without any privilege the table is reported as not existing (942). Once SELECT is granted
    // its existence is no secret, so the DELETE further down gets 1031 instead.
    EXPECT_EQ(errorCode(*scott, QStringLiteral("select count(*) from hr.employees")), 942);
    hr->execute(QStringLiteral("grant select on employees to scott"));
    EXPECT_EQ(value(*scott, QStringLiteral("select count(*) from hr.employees")), QStringLiteral("107"));
    EXPECT_EQ(errorCode(*scott, QStringLiteral("delete from hr.employees")), 1031);
    // Takes the grant back, which other tests count on: ErrorsCarryOracleCodes expects 942 for
    // this same table.
    hr->execute(QStringLiteral("revoke select on employees from scott"));
    EXPECT_EQ(errorCode(*scott, QStringLiteral("select count(*) from hr.employees")), 942);
    EXPECT_EQ(value(*hr, QStringLiteral("select count(*) from emp_details_view")), QStringLiteral("106"));
    // HR can read the view, yet an update through it is refused for lack of privilege.
    EXPECT_EQ(errorCode(*hr, QStringLiteral("update emp_details_view set salary = 1")), 1031);
}

// A grant option goes only with a REVOKE: granting the privilege again without it keeps it.
TEST_F(LocalDb, AGrantOptionStaysUntilRevoked)
{
    auto hr = connect(QStringLiteral("HR"), QStringLiteral("HR"));
    const QString grantable = QStringLiteral(
        "select grantable from all_tab_privs where table_name = 'REGIONS' and grantee = 'SCOTT'");
    // The second, plain grant comes while the option is in force and must not clear it, so
    // GRANTABLE stays YES. After a revoke the same plain grant starts from nothing and shows NO.
    hr->execute(QStringLiteral("grant select on regions to scott with grant option"));
    hr->execute(QStringLiteral("grant select on regions to scott"));
    EXPECT_EQ(value(*hr, grantable), QStringLiteral("YES"));
    hr->execute(QStringLiteral("revoke select on regions from scott"));
    hr->execute(QStringLiteral("grant select on regions to scott"));
    EXPECT_EQ(value(*hr, grantable), QStringLiteral("NO"));
    // Leaves SCOTT without any right to HR's tables; DictionaryViewsShowWhatTheDdlRecorded expects
    // to find none of them in SCOTT's ALL_TABLES.
    hr->execute(QStringLiteral("revoke select on regions from scott"));
}

TEST_F(LocalDb, ConstraintsAndDefaultsOfCreatedTables)
{
    auto s = connect();
    // REFERENCES DEPT names no column and so means its primary key. The constraints here are
    // partly named and partly unnamed, and both kinds must be enforced.
    s->execute(QStringLiteral("create table orders (id number(6) constraint orders_pk primary key, "
                              "status char(3) default 'NEW' not null, amount number(7,2) check (amount >= 0), "
                              "placed date default sysdate, deptno number(2) references dept on delete cascade)"));
    // STATUS and PLACED are left out so that their defaults apply, and 10.555 is rounded to two
    // decimals, 10.56. The row belongs to department 40, which no employee refers to, so the
    // delete below can go through.
    s->execute(QStringLiteral("insert into orders (id, amount, deptno) values (1, 10.555, 40)"));
    EXPECT_EQ(rows(*s, QStringLiteral("select status, amount, placed is not null from orders")),
              (QList<QStringList>{{QStringLiteral("NEW"), QStringLiteral("10.56"), QStringLiteral("1")}}));
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into orders (id, amount) values (2, -1)")), 2290);
    // Seven digits in a NUMBER(6) are refused; unlike extra decimals, extra leading digits are not
    // rounded away.
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into orders (id, amount) values (1234567, 1)")), 1438);
    // Setting a NOT NULL column to NULL by UPDATE is 1407, where an INSERT gives 1400.
    EXPECT_EQ(errorCode(*s, QStringLiteral("update orders set status = null")), 1407);
    s->execute(QStringLiteral("delete from dept where deptno = 40"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from orders")), QStringLiteral("0")); // cascaded
    // Brings back department 40 along with undoing the order, so DEPT has its four rows again
    // before the ALTER statements below commit.
    s->rollback();
    // Constraints added later keep their names in the errors too.
    s->execute(QStringLiteral("alter table orders add (discount number(3) constraint disc_ck check (discount between 0 and 100))"));
    s->execute(QStringLiteral("alter table orders add constraint orders_amount_uk unique (amount)"));
    // 101 lies just past the upper limit of the check that was added with the column.
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into orders (id, amount, discount) values (3, 1, 101)")), 2290);
    s->execute(QStringLiteral("insert into orders (id, amount) values (4, 5)"));
    // The id is new, so the duplicate that raises error 1 is the amount 5, caught by the unique
    // constraint added afterwards.
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into orders (id, amount) values (5, 5)")), 1);
    s->rollback();
    EXPECT_EQ(errorCode(*s, QStringLiteral("create table orders (x number)")), 955);
    // EMP and ORDERS both refer to DEPT, so the drop is refused with 2449 and the table stays.
    EXPECT_EQ(errorCode(*s, QStringLiteral("drop table dept")), 2449);
    s->execute(QStringLiteral("drop table orders"));
    EXPECT_EQ(errorCode(*s, QStringLiteral("select * from orders")), 942);
}

TEST_F(LocalDb, MergeInsertSelectViewsAndSynonyms)
{
    auto s = connect();
    s->execute(QStringLiteral("create table emp_copy as select * from emp where deptno = 10"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from emp_copy")), QStringLiteral("3"));
    qint64 n = 0;
    std::vector<EngineBind> none;
    // Department 10's three rows match and get one more on the salary; department 20's five are
    // inserted unchanged. The count is therefore 3 + 5 = 8, and the sum 8750 + 3 + 10875 = 19628.
    s->execute(QStringLiteral("merge into emp_copy t using (select empno, ename, sal from emp where deptno in (10, 20)) src "
                              "on (t.empno = src.empno) when matched then update set t.sal = src.sal + 1 "
                              "when not matched then insert (empno, ename, sal) values (src.empno, src.ename, src.sal)"),
               none, &n);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(rows(*s, QStringLiteral("select count(*), sum(sal) from emp_copy")), (QList<QStringList>{{"8", "19628"}}));
    // Copies the six employees of department 30 without a salary. They bring the table to 14 rows
    // but stay out of the view below, because NULL > 2900 is not true.
    s->execute(QStringLiteral("insert into emp_copy (empno, ename) select empno + 1000, lower(ename) from emp where deptno = 30"), none, &n);
    EXPECT_EQ(n, 6);
    // KING's 60012 is 5001 * 12, which shows that the view reads the merged value and not the one
    // in EMP.
    s->execute(QStringLiteral("create or replace view rich as select empno, ename, sal * 12 annual from emp_copy where sal > 2900"));
    EXPECT_EQ(rows(*s, QStringLiteral("select ename, annual from rich order by annual desc, ename")),
              (QList<QStringList>{{"KING", "60012"}, {"FORD", "36000"}, {"SCOTT", "36000"}, {"JONES", "35700"}}));
    s->execute(QStringLiteral("create synonym staff for emp_copy"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from staff")), QStringLiteral("14"));
    auto system = connect(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    system->execute(QStringLiteral("create public synonym everyone_dept for scott.dept"));
    // A public synonym gives a name but no rights, so HR needs this grant to read the table behind
    // it.
    s->execute(QStringLiteral("grant select on dept to hr"));
    auto hr = connect(QStringLiteral("HR"), QStringLiteral("HR"));
    EXPECT_EQ(value(*hr, QStringLiteral("select count(*) from everyone_dept")), QStringLiteral("4"));
    // A view whose table is gone is INVALID and fails when it is used, as Oracle's does.
    s->execute(QStringLiteral("drop synonym staff"));
    s->execute(QStringLiteral("drop table emp_copy"));
    // The view itself still exists, so the error is 4063 (the view has errors) and not the 942 of
    // a missing object.
    EXPECT_EQ(errorCode(*s, QStringLiteral("select * from rich")), 4063);
    EXPECT_EQ(value(*s, QStringLiteral("select status from user_objects where object_name = 'RICH'")), QStringLiteral("INVALID"));
    s->execute(QStringLiteral("drop view rich"));
    system->execute(QStringLiteral("drop public synonym everyone_dept"));
    // With the synonym gone the name means nothing to HR, although the grant on DEPT itself still
    // stands.
    EXPECT_EQ(errorCode(*hr, QStringLiteral("select count(*) from everyone_dept")), 942);
}

TEST_F(LocalDb, DictionaryViewsShowWhatTheDdlRecorded)
{
    auto s = connect();
    // The storage clauses are there to be read back from the dictionary: 128K appears as 131072
    // and 1M as 1048576 bytes, and NOLOGGING as NO.
    s->execute(QStringLiteral("create table dict_t (id number(5) constraint dict_pk primary key, name varchar2(20 char) not null, "
                              "made date default sysdate) pctfree 20 tablespace users storage (initial 128K next 1M) nologging"));
    s->execute(QStringLiteral("comment on table dict_t is 'Dictionary test'"));
    s->execute(QStringLiteral("create index dict_name_ix on dict_t (upper(name) desc)"));
    EXPECT_EQ(rows(*s, QStringLiteral("select tablespace_name, pct_free, initial_extent, next_extent, logging from all_tables "
                                      "where owner = 'SCOTT' and table_name = 'DICT_T'")),
              (QList<QStringList>{{"USERS", "20", "131072", "1048576", "NO"}}));
    // The fixed lengths are Oracle's own, 22 for NUMBER and 7 for DATE. CHAR_USED is C because the
    // column was declared in characters, and a default is returned as the text that was written.
    EXPECT_EQ(rows(*s, QStringLiteral("select column_name, data_type, data_length, data_precision, nullable, char_used, data_default "
                                      "from user_tab_columns where table_name = 'DICT_T' order by column_id")),
              (QList<QStringList>{{"ID", "NUMBER", "22", "5", "N", "NULL", "NULL"},
                                  {"NAME", "VARCHAR2", "20", "NULL", "N", "C", "NULL"},
                                  {"MADE", "DATE", "7", "NULL", "Y", "NULL", "sysdate"}}));
    // The primary key's index carries the name of the constraint, as it does in Oracle when no
    // index is named.
    EXPECT_EQ(rows(*s, QStringLiteral("select c.constraint_name, c.constraint_type, cc.column_name, c.index_name from user_constraints c "
                                      "join user_cons_columns cc on cc.constraint_name = c.constraint_name "
                                      "where c.table_name = 'DICT_T' and c.constraint_type = 'P'")),
              (QList<QStringList>{{"DICT_PK", "P", "ID", "DICT_PK"}}));
    // Indexing an expression makes the index function-based, and the expression is kept in the
    // case it was typed in.
    EXPECT_EQ(rows(*s, QStringLiteral("select i.index_type, i.uniqueness, e.column_expression from user_indexes i "
                                      "join user_ind_expressions e on e.index_name = i.index_name where i.index_name = 'DICT_NAME_IX'")),
              (QList<QStringList>{{"FUNCTION-BASED NORMAL", "NONUNIQUE", "upper(name)"}}));
    EXPECT_EQ(value(*s, QStringLiteral("select comments from user_tab_comments where table_name = 'DICT_T'")),
              QStringLiteral("Dictionary test"));
    EXPECT_EQ(value(*s, QStringLiteral("select object_type from user_objects where object_name = 'DICT_NAME_IX'")), QStringLiteral("INDEX"));
    // ALL_ views show only what the user may see; DBA_ views need the DBA role.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from all_tables where owner = 'HR'")), QStringLiteral("0"));
    // For a user without the DBA role the view appears not to exist, the same 942 as for a table
    // one may not see.
    EXPECT_EQ(errorCode(*s, QStringLiteral("select count(*) from dba_tables")), 942);
    auto system = connect(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    // SYSTEM finds HR's seven tables both here and in ALL_TABLES, where SCOTT just found none: the
    // same view gives different rows according to who asks.
    EXPECT_EQ(value(*system, QStringLiteral("select count(*) from dba_tables where owner = 'HR'")), QStringLiteral("7"));
    EXPECT_EQ(value(*system, QStringLiteral("select count(*) from sys.all_tables where owner = 'HR'")), QStringLiteral("7"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from all_users where username in ('SCOTT', 'HR')")), QStringLiteral("2"));
    s->execute(QStringLiteral("drop table dict_t"));
    // Dropping the table must take its two indexes with it; their names also begin with DICT and
    // would be counted here.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from user_objects where object_name like 'DICT%'")), QStringLiteral("0"));
}

} // namespace
