// The dynamic performance views of the LOCAL instance and session control: V$SESSION lists the
// sessions connected to the file, V$SQL counts what they ran, V$LOCK and V$TRANSACTION show open
// transactions, V$PARAMETER follows ALTER SESSION and ALTER SYSTEM, the memory views agree with
// each other, and ALTER SYSTEM KILL SESSION ends a session. Each suite works on a fresh, seeded
// instance file of its own.
#include "engine/runtime/LocalDynamicViews.h"
#include "engine/LocalEngine.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <pwd.h>
#include <unistd.h>

using namespace engine;

namespace {

// The suite's tests share one instance file, so what a test commits, grants or sets with ALTER
// SYSTEM is still there for the tests after it. That is why tests roll back, delete their
// committed rows or put parameters back before they end. Sessions are owned by each test's local
// pointers and leave V$SESSION when those are destroyed; tests that expect an exact number of
// sessions depend on this.
class DynamicViews : public ::testing::Test
{
protected:
    // Runs once, before the suite's first test. It only chooses a path in a new private directory
    // and makes no database there, so the first login of the run is given a file that does not
    // exist yet. The helper process started further down gets a directory of its own here too, but
    // logs in to the path it finds in its environment.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->filePath(QStringLiteral("local.db"));
    }
    static void TearDownTestSuite()
    {
        // Destroying the QTemporaryDir also removes the directory and the instance file in it. By
        // now the sessions of the tests are gone, as they live no longer than the test that made
        // them.
        delete s_dir;
        s_dir = nullptr;
    }

    // The caller owns the session, and its lifetime is the connection: resetting the pointer or
    // leaving the scope logs out. Each call makes a separate session, so two calls with the same
    // user give two SIDs.
    static std::unique_ptr<LocalSession> connect(const QString &user, const QString &password)
    {
        auto s = std::make_unique<LocalSession>();
        s->login(s_path, user, password);
        return s;
    }
    static std::unique_ptr<LocalSession> system()
    {
        return connect(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    }
    static std::unique_ptr<LocalSession> scott()
    {
        return connect(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    }

    // Every row as display texts ("NULL" for a null).
    static QList<QStringList> rows(LocalSession &s, const QString &sql, std::vector<EngineBind> binds = {})
    {
        // Runs the statement and reads its cursor to the end. A statement without a cursor gives
        // an empty list, just as a query without rows does, so the two cannot be told apart here.
        // The fetch loop has no body because the batches of up to 100 rows are gathered in data,
        // which is turned into text afterwards.
        auto cursor = s.execute(sql, binds);
        QList<QStringList> out;
        if (!cursor)
            return out;
        std::vector<std::vector<QVariant>> data;
        while (cursor->fetch(100, &data)) { }
        for (const auto &r : data) {
            QStringList cells;
            // An invalid QVariant is a null and has to be tested before the type is looked at.
            // Bytes become lower-case hex, so 0x0A 0xFF reads "0aff"; other values use their own
            // text form. A column holding the text NULL would look the same as a null.
            for (const QVariant &v : r)
                cells << (v.isValid() ? v.typeId() == QMetaType::QByteArray
                            ? QString::fromLatin1(v.toByteArray().toHex())
                            : v.toString()
                                      : QStringLiteral("NULL"));
            out << cells;
        }
        return out;
    }

    static QString value(LocalSession &s, const QString &sql, std::vector<EngineBind> binds = {})
    {
        // Gives the first cell of the first row. No row at all gives an empty string, while a row
        // whose cell is null gives "NULL"; the lock test polls on that difference.
        const auto r = rows(s, sql, std::move(binds));
        return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
    }

    static int errorCode(LocalSession &s, const QString &sql)
    {
        // Goes through rows() and not a bare execute, so an error raised while fetching is caught
        // as well as one raised at the start. 0 means that no EngineError came; an exception of
        // another type passes through and fails the test.
        try {
            rows(s, sql);
        } catch (const EngineError &e) {
            return e.code();
        }
        return 0;
    }

    // Asks the session itself, so this is a statement run in that session: it replaces the
    // session's last statement and adds to its execution count. Take the SID before running a
    // statement whose traces in V$SESSION are to be checked.
    static QString sidOf(LocalSession &s)
    {
        return value(s, QStringLiteral("select sys_context('USERENV', 'SID') from dual"));
    }

    static QTemporaryDir *s_dir;
    static QString s_path;
};

QTemporaryDir *DynamicViews::s_dir = nullptr;
QString DynamicViews::s_path;

// ---------------------------------------------------------------- sessions

// A session started where the environment names no user (a service, a container) still shows the
// account it runs under.
TEST_F(DynamicViews, OsUserIsTheAccountWhenTheEnvironmentNamesNone)
{
    // The values are copied before the variables are removed, and put back straight after the
    // login, since the environment belongs to the whole process and later tests use it. Only
    // scott()'s login runs without them. isNull, not isEmpty, decides what to restore: a variable
    // that was set but empty comes back empty, and one that was not set stays unset.
    const QByteArray user = qgetenv("USER"), logname = qgetenv("LOGNAME");
    qunsetenv("USER");
    qunsetenv("LOGNAME");
    auto sc = scott();
    if (!user.isNull())
        qputenv("USER", user);
    if (!logname.isNull())
        qputenv("LOGNAME", logname);
    const passwd *account = getpwuid(getuid());
    // getpwuid returns null when the user id has no account entry; the test stops here because
    // pw_name is read through the pointer below.
    ASSERT_NE(account, nullptr);
    auto sys = system();
    EXPECT_EQ(value(*sys, QStringLiteral("select osuser from v$session where sid = ") + sidOf(*sc)),
        QString::fromLocal8Bit(account->pw_name));
}

TEST_F(DynamicViews, SessionListsTheConnectedSessionsWithTheirUsers)
{
    auto sys = system();
    auto sc = scott();
    const QString scottSid = sidOf(*sc);
    const QString systemSid = sidOf(*sys);
    ASSERT_NE(scottSid, systemSid);
    // This has to come after sidOf(*sc), so that it is SCOTT's latest statement when PREV_SQL_ID
    // is checked below. Reading it to the end leaves the session idle, hence the INACTIVE expected
    // later.
    rows(*sc, QStringLiteral("select ename from emp where empno = 7839"));

    const auto list = rows(*sys,
        QStringLiteral("select sid, serial#, username, status, type, osuser, machine, program, schemaname "
                       "from v$session where username is not null order by sid"));
    // Two, because the username filter drops the background processes and the sessions of earlier
    // tests were closed with those tests. The size is an assertion that stops the test, as the
    // rows are picked apart below.
    ASSERT_EQ(list.size(), 2);
    // Keyed by SID so that the checks don't depend on which of the two sessions got the lower
    // number. The indexes that follow are positions in the select list: 2 is USERNAME, 3 is
    // STATUS, 8 is SCHEMANAME.
    QHash<QString, QStringList> bySid;
    for (const QStringList &r : list)
        bySid.insert(r[0], r);
    ASSERT_TRUE(bySid.contains(scottSid));
    ASSERT_TRUE(bySid.contains(systemSid));
    EXPECT_EQ(bySid[scottSid][2], QStringLiteral("SCOTT"));
    EXPECT_EQ(bySid[scottSid][3], QStringLiteral("INACTIVE"));
    EXPECT_EQ(bySid[systemSid][2], QStringLiteral("SYSTEM"));
    EXPECT_EQ(bySid[systemSid][3], QStringLiteral("ACTIVE")); // it is running this query
    EXPECT_EQ(bySid[scottSid][4], QStringLiteral("USER"));
    EXPECT_FALSE(bySid[scottSid][5].isEmpty()); // OSUSER: the account running the program
    EXPECT_EQ(bySid[scottSid][7], QCoreApplication::applicationName());
    EXPECT_EQ(bySid[scottSid][8], QStringLiteral("SCOTT"));

    // The idle session's last statement is its previous one, found in V$SQL and its text view.
    const QString prevSql
        = value(*sys, QStringLiteral("select prev_sql_id from v$session where sid = ") + scottSid);
    EXPECT_EQ(value(*sys, QStringLiteral("select sql_text from v$sql where sql_id = '%1'").arg(prevSql)),
        QStringLiteral("select ename from emp where empno = 7839"));
    // An idle session has a previous statement but no current one, so the current hash value is 0
    // while PREV_SQL_ID still leads to the text.
    EXPECT_EQ(value(*sys, QStringLiteral("select sql_hash_value from v$session where sid = ") + scottSid),
        QStringLiteral("0"));
    // The uneven spaces and mixed case are part of the test, as the statement must be understood
    // in that form. value() reads only the first piece, which is enough here: the text sought has
    // 40 characters, and a piece holds 64.
    EXPECT_EQ(value(*sys,
                  QStringLiteral(" select sql_text  from V$sqltext_with_newlines  where address = (select "
                                 "prev_sql_addr    from   "
                                 "V$session   where username = 'SCOTT'   and sid = %1)  ORDER BY piece ")
                      .arg(scottSid)),
        QStringLiteral("select ename from emp where empno = 7839"));
    // The session browser's statement information: the V$SQL row of the session's statement,
    // here the very query that asks.
    const QString information = QStringLiteral(
        "select sql_text from v$sql WHERE (address,hash_value) = (SELECT sql_address,sql_hash_value  "
        "FROM v$session where sid = %1 ) ")
                                    .arg(systemSid);
    // The query looks for its own text, with the SID already filled in, so the result must equal
    // the string that was sent. It works only if a statement is in V$SQL, and is its session's
    // current statement, while it is still running.
    EXPECT_EQ(value(*sys, information), information);
    // The pair on the left needs a subquery of two columns. With one column the answer is
    // ORA-00947, not enough values, which shows that the row comparison above is really checked
    // for its width.
    EXPECT_EQ(errorCode(*sys, QStringLiteral("select 1 from dual where (1, 2) = (select 1 from dual)")), 947);
    // Background processes are there too, as on a server, and every session has its process.
    EXPECT_GT(
        value(*sys, QStringLiteral("select count(*) from v$session where type = 'BACKGROUND'")).toInt(), 0);
    // The join must neither lose nor double a session: one without a process would make the first
    // count smaller, and an address shared by two processes would make it larger. Nobody logs in
    // or out between the two counts.
    EXPECT_EQ(
        value(*sys, QStringLiteral("select count(*) from v$session s, v$process p where s.paddr = p.addr")),
        value(*sys, QStringLiteral("select count(*) from v$session")));

    // A session that logs out leaves the list.
    sc.reset();
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$session where sid = ") + scottSid),
        QStringLiteral("0"));
}

TEST_F(DynamicViews, ViewsNeedTheDictionaryPrivilege)
{
    auto sc = scott();
    // The same refusal is expected for the V$ name, the V_$ name with and without its owner, and
    // the GV$ name. The code is 942, table or view does not exist, and not 1031: to a user without
    // the privilege the view looks absent.
    for (const char *view :
        {"v$session", "V_$SESSION", "SYS.V_$SESSION", "gv$session", "v$sql", "v$parameter", "v$lock"})
        EXPECT_EQ(errorCode(*sc, QStringLiteral("select count(*) from ") + QLatin1String(view)), 942) << view;
    auto sys = system();
    // The grant stays in the shared file for the rest of the suite. It goes to HR and not to
    // SCOTT, whose lack of the privilege is what the loop above checks.
    sys->execute(QStringLiteral("grant select any dictionary to hr"));
    auto hr = connect(QStringLiteral("HR"), QStringLiteral("HR"));
    EXPECT_EQ(errorCode(*hr, QStringLiteral("select count(*) from v$session")), 0);
}

// ---------------------------------------------------------------- kill

TEST_F(DynamicViews, KillSessionEndsTheSessionAndUndoesItsWork)
{
    auto sys = system();
    auto victim = scott();
    // The SID and serial number are read while the victim can still answer, because after the kill
    // its calls fail. The serial number tells this session from another one that may get the same
    // SID.
    const QString sid = sidOf(*victim);
    const QString serial = value(*sys, QStringLiteral("select serial# from v$session where sid = ") + sid);
    // Left uncommitted on purpose: the open transaction holds the write lock and a row, and the
    // checks below look for the loss of both.
    victim->execute(QStringLiteral("insert into dept (deptno, dname, loc) values (77, 'KILLED', 'NOWHERE')"));

    sys->execute(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2' IMMEDIATE").arg(sid, serial));

    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$session where sid = ") + sid),
        QStringLiteral("0"));
    // The victim learns of the kill from its next call, which fails with ORA-00028, your session
    // has been killed. loggedIn() is asked after that call.
    EXPECT_EQ(errorCode(*victim, QStringLiteral("select 1 from dual")), 28);
    EXPECT_FALSE(victim->loggedIn());
    // Its transaction is gone, and with it the write lock: another session can write at once.
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from scott.dept where deptno = 77")),
        QStringLiteral("0"));
    auto other = scott();
    // Setting a column to itself takes the write lock without changing data, so success shows that
    // the lock is free. The rollback gives it back, leaving the session connected for the checks
    // that follow.
    other->execute(QStringLiteral("update dept set loc = loc where deptno = 10"));
    other->rollback();

    // A session that no longer exists, or a malformed one.
    EXPECT_EQ(errorCode(*sys, QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(sid, serial)), 30);
    // Text that is not a SID and a serial number gives ORA-00026, while the well-formed pair of a
    // session that has ended gave ORA-00030 above.
    EXPECT_EQ(errorCode(*sys, QStringLiteral("ALTER SYSTEM KILL SESSION 'x'")), 26);
    // Both numbers are right here, so the one reason left for refusing is that the session is the
    // caller's own: ORA-00027.
    EXPECT_EQ(
        errorCode(*sys,
            QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'")
                .arg(sidOf(*sys),
                    value(*sys, QStringLiteral("select serial# from v$session where sid = ") + sidOf(*sys)))),
        27);
    // Killing needs ALTER SYSTEM.
    const QString otherSid = sidOf(*other);
    // The serial number 1 is not looked up and need not be right. Expecting 1031 and not 30 means
    // that the missing privilege is reported ahead of a mismatch.
    EXPECT_EQ(errorCode(*other, QStringLiteral("ALTER SYSTEM KILL SESSION '%1,1'").arg(sidOf(*sys))), 1031);

    // DISCONNECT SESSION ends it the same way; the serial number must match.
    const QString otherSerial
        = value(*sys, QStringLiteral("select serial# from v$session where sid = ") + otherSid);
    // A serial number one too high, 8 for a session that has 7, must be refused with ORA-00030 and
    // leave the session connected. The next statement, with the right number, depends on that.
    EXPECT_EQ(errorCode(*sys,
                  QStringLiteral("ALTER SYSTEM DISCONNECT SESSION '%1,%2' IMMEDIATE")
                      .arg(otherSid)
                      .arg(otherSerial.toInt() + 1)),
        30);
    sys->execute(
        QStringLiteral("ALTER SYSTEM DISCONNECT SESSION '%1,%2' IMMEDIATE").arg(otherSid, otherSerial));
    EXPECT_EQ(errorCode(*other, QStringLiteral("select 1 from dual")), 28);

    // POST_TRANSACTION lets an open transaction finish: its commit keeps the work, then the
    // session is gone.
    auto finishing = scott();
    const QString fSid = sidOf(*finishing);
    const QString fSerial = value(*sys, QStringLiteral("select serial# from v$session where sid = ") + fSid);
    // The transaction has to be open before the DISCONNECT, as POST_TRANSACTION is about letting
    // an open one finish.
    finishing->execute(
        QStringLiteral("insert into dept (deptno, dname, loc) values (78, 'FINISHED', 'HERE')"));
    sys->execute(
        QStringLiteral("ALTER SYSTEM DISCONNECT SESSION '%1,%2' POST_TRANSACTION").arg(fSid, fSerial));
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$session where sid = ") + fSid),
        QStringLiteral("1"));
    // A second change after the DISCONNECT shows that the session can go on working inside its
    // transaction. The commit then ends both, and the value THERE found afterwards proves that the
    // later change was kept too.
    finishing->execute(QStringLiteral("update dept set loc = 'THERE' where deptno = 78"));
    finishing->commit();
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$session where sid = ") + fSid),
        QStringLiteral("0"));
    EXPECT_EQ(errorCode(*finishing, QStringLiteral("select 1 from dual")), 28);
    EXPECT_EQ(
        value(*sys, QStringLiteral("select loc from scott.dept where deptno = 78")), QStringLiteral("THERE"));
    // The row was committed, so a rollback cannot remove it; it is deleted and committed here to
    // give later tests the seeded table back.
    sys->execute(QStringLiteral("delete from scott.dept where deptno = 78"));
    sys->commit();
}

TEST_F(DynamicViews, KillBreaksACallThatIsRunning)
{
    auto sys = system();
    auto victim = scott();
    const QString sid = sidOf(*victim);
    const QString serial = value(*sys, QStringLiteral("select serial# from v$session where sid = ") + sid);
    // Written in the thread and read after join(), which orders the two, so a plain int is enough.
    // The SID and serial number are fetched beforehand, since from the thread's start on the
    // victim is in use there.
    int code = 0;
    std::thread t([&] {
        try {
            victim->execute(QStringLiteral("begin dbms_lock.sleep(20); end;"));
        } catch (const EngineError &e) {
            code = e.code();
        }
    });
    // Wait until it is seen running.
    QElapsedTimer clock;
    // The clock covers the polling and the kill together. Polling gives up after 5 seconds and the
    // kill is sent even then, so a session that is not seen as ACTIVE cannot hang the loop.
    clock.start();
    while (value(*sys, QStringLiteral("select status from v$session where sid = ") + sid)
            != QLatin1String("ACTIVE")
        && clock.elapsed() < 5000)
        QThread::msleep(20);
    sys->execute(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2' IMMEDIATE").arg(sid, serial));
    t.join();
    EXPECT_EQ(code, 28);
    // The sleep alone takes 20 seconds. Ending within 10, of which up to 5 may go to polling,
    // shows that the kill broke the call and did not wait for it to return.
    EXPECT_LT(clock.elapsed(), 10000);
}

// A session of another process on the same file: listed, and killed from here. The other
// process is this test program again, running the helper below.
TEST_F(DynamicViews, SessionsOfAnotherProcessAreListedAndCanBeKilled)
{
    auto sys = system();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The path travels in the environment, as the child makes a different temporary directory in
    // its own SetUpTestSuite. Without it the helper would skip itself and READY would not be
    // printed.
    env.insert(QStringLiteral("VELMORA_HELPER_DB"), s_path);
    child.setProcessEnvironment(env);
    // Both arguments are needed: googletest passes over tests whose names begin with DISABLED_
    // unless told otherwise, and the filter keeps the child from running the whole suite, this
    // test included.
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=DynamicViews.DISABLED_HelperSession")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Output may arrive in parts, so it is collected and searched as a whole. The loop ends on
    // READY, after 30 seconds, or when the child has exited; the assertion below then tells which
    // output there was.
    while (!out.contains("READY") && clock.elapsed() < 30000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("READY")) << out.toStdString();
    const auto hr = rows(
        *sys, QStringLiteral("select sid, serial#, process, status from v$session where username = 'HR'"));
    ASSERT_EQ(hr.size(), 1);
    // The PROCESS column must hold the child's process id, which proves that the row belongs to
    // the other process and not to an HR session opened here.
    EXPECT_EQ(hr[0][2], QString::number(child.processId()));
    sys->execute(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2' IMMEDIATE").arg(hr[0][0], hr[0][1]));
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$session where username = 'HR'")),
        QStringLiteral("0"));
    // The child ends by itself once a call of its session fails. Its last output is read after it
    // has finished, so the KILLED line cannot be missed by reading too early.
    ASSERT_TRUE(child.waitForFinished(30000));
    out += child.readAllStandardOutput();
    EXPECT_TRUE(out.contains("KILLED 28")) << out.toStdString();
}

// The other process's side: an HR session that keeps calling until it is killed.
TEST_F(DynamicViews, DISABLED_HelperSession)
{
    // In an ordinary run the variable is not set, so the helper does nothing even when disabled
    // tests are asked for.
    const QString path = qEnvironmentVariable("VELMORA_HELPER_DB");
    if (path.isEmpty())
        GTEST_SKIP();
    LocalSession s;
    s.login(path, QStringLiteral("HR"), QStringLiteral("HR"));
    // The login is done before READY is printed, so the parent finds the session in V$SESSION. The
    // flush is needed because output to a pipe is held in a buffer, and the parent would wait for
    // a line still sitting there.
    std::printf("READY\n");
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    // Calls once every 50 ms or so, since a kill shows itself in a failing call. The limit of 20
    // seconds ends the helper if no kill comes, within the 30 seconds the parent waits for it; the
    // parent then fails for want of the KILLED line.
    while (clock.elapsed() < 20000) {
        try {
            rows(s, QStringLiteral("select 1 from dual"));
        } catch (const EngineError &e) {
            std::printf("KILLED %d\n", e.code());
            std::fflush(stdout);
            return;
        }
        QThread::msleep(50);
    }
}

// ---------------------------------------------------------------- SQL area

// A loop of calls of one statement, then another, then the first again: each statement's
// executions and rows are its own, as another session sees them.
TEST_F(DynamicViews, SqlCountsALoopOfCallsAndTheStatementsAroundIt)
{
    auto sys = system();
    auto sc = scott();
    sc->execute(QStringLiteral("create table counted_t (id number(6), name varchar2(10))"));
    // The comments inside the statements make their texts unlike those of other tests, so the
    // counts in V$SQL begin at zero for this test. The texts must stay the same from call to call,
    // as they are the key the counts are looked up by.
    const QString insert = QStringLiteral("insert into counted_t values (:id, :name) /* looped */");
    const QString update = QStringLiteral("update counted_t set name = 'B' where id <= 2 /* between */");
    std::vector<EngineBind> binds(2);
    binds[0].name = QStringLiteral("ID");
    binds[1].name = QStringLiteral("NAME");
    // Runs the one insert text with new bind values for each id, both ends included, so loop(1, 5)
    // makes five executions of one row each.
    auto loop = [&](int from, int to) {
        for (int id = from; id <= to; ++id) {
            binds[0].value = qint64(id);
            binds[1].value = QStringLiteral("A");
            qint64 changed = 0;
            sc->execute(insert, binds, &changed);
            EXPECT_EQ(changed, 1);
        }
    };
    // Gives executions and rows as "5/5". If the text has no entry or several, it returns the
    // number of rows found, so that a failure says what went wrong. The text is passed as a bind
    // because the update contains quotes.
    auto counts = [&](LocalSession &reader, const QString &text) {
        const auto r
            = rows(reader, QStringLiteral("select executions, rows_processed from v$sql where sql_text = :t"),
                {EngineBind {QStringLiteral("T"), text, OraType(), false}});
        return r.size() == 1 ? r[0].join(QLatin1Char('/')) : QStringLiteral("%1 rows").arg(r.size());
    };
    // The inserts run 5, then 2, then 1 times, and the count must go on from 5 to 7 to 8 across
    // the change of statement. Each update touches ids 1 and 2, so two of them make "2/4". SCOTT's
    // transaction stays open meanwhile: the counts are visible to SYSTEM before a commit.
    loop(1, 5);
    EXPECT_EQ(counts(*sys, insert), QStringLiteral("5/5"));
    sc->execute(update);
    sc->execute(update);
    loop(6, 7);
    EXPECT_EQ(counts(*sys, insert), QStringLiteral("7/7"));
    EXPECT_EQ(counts(*sys, update), QStringLiteral("2/4"));
    loop(8, 8);
    EXPECT_EQ(counts(*sys, insert), QStringLiteral("8/8"));
    // Drops the inserted rows; the table itself stays in the shared file.
    sc->rollback();
}

TEST_F(DynamicViews, SqlCountsExecutionsRowsAndParses)
{
    auto sys = system();
    auto sc = scott();
    const QString text = QStringLiteral("select empno from emp where deptno = 10 /* counted */");
    // Department 10 has three employees, so three runs give 3 executions and 9 rows. rows() reads
    // each result to its end, which is why END_OF_FETCH_COUNT is 3 as well.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows(*sc, text).size(), 3);
    const auto r = rows(*sys,
        QStringLiteral(
            "select executions, rows_processed, parse_calls, first_load_time, parsing_schema_name, "
            "command_type, fetches, end_of_fetch_count, buffer_gets, elapsed_time, sql_id, hash_value "
            "from v$sql where sql_text = '%1'")
            .arg(text));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0], QStringLiteral("3"));
    EXPECT_EQ(r[0][1], QStringLiteral("9"));
    EXPECT_EQ(r[0][2], QStringLiteral("1")); // parsed once, the cursor reused
    EXPECT_NE(r[0][3], QStringLiteral("NULL"));
    EXPECT_EQ(r[0][4], QStringLiteral("SCOTT"));
    EXPECT_EQ(r[0][5], QStringLiteral("3"));
    EXPECT_EQ(r[0][7], QStringLiteral("3"));
    // A lower bound of one buffer per execution, because the exact number depends on how the rows
    // are reached.
    EXPECT_GE(r[0][8].toLongLong(), 3);
    EXPECT_EQ(r[0][10].size(), 13);

    // DML counts the rows it changed; V$SQLAREA adds the children up.
    sc->execute(QStringLiteral("update emp set sal = sal where deptno = 20"));
    // The work is undone but stays counted: the query below still expects the 5 rows of department
    // 20.
    sc->rollback();
    EXPECT_EQ(value(*sys,
                  QStringLiteral("select rows_processed from v$sqlarea where sql_text = 'update emp set sal "
                                 "= sal where deptno = 20'")),
        QStringLiteral("5"));
    // The pieces of a text with line breaks keep them.
    const QString multi = QStringLiteral("select dname\nfrom dept\nwhere deptno = 40");
    rows(*sc, multi);
    QString joined;
    // The inner query finds the statement's hash value by its full text, passed as a bind since it
    // contains line breaks; the outer one reads the pieces in order. Joined without a separator
    // they must give the very text, so a break lost or turned into a space would show.
    for (const QStringList &p : rows(*sys,
             QStringLiteral(
                 "select sql_text from v$sqltext_with_newlines where hash_value = %1 order by piece")
                 .arg(value(*sys, QStringLiteral("select hash_value from v$sql where sql_fulltext = :t"),
                     {EngineBind {QStringLiteral("T"), multi, OraType(), false}}))))
        joined += p[0];
    EXPECT_EQ(joined, multi);
    // The session's statistics count the same work.
    const QString execs = value(*sys,
        QStringLiteral("select value from v$sesstat st, v$statname sn where st.statistic# = sn.statistic# "
                       "and sn.name = 'execute count' and st.sid = ")
            + sidOf(*sc));
    // Five is the least this test has run in the session: three selects, the update and the select
    // with line breaks. The call that asks for the SID comes on top, so the number is not checked
    // exactly.
    EXPECT_GE(execs.toInt(), 5);
}

// ---------------------------------------------------------------- locks

TEST_F(DynamicViews, LockShowsTheLocksOfAnOpenTransactionUntilCommit)
{
    auto sys = system();
    auto sc = scott();
    const QString sid = sidOf(*sc);
    const QString empId = value(*sys,
        QStringLiteral("select object_id from dba_objects where owner = 'SCOTT' and object_name = 'EMP' "
                       "and object_type = 'TABLE'"));
    // Changes no data but opens a transaction, which is what puts the session into V$LOCK and
    // V$TRANSACTION.
    sc->execute(QStringLiteral("update emp set comm = comm where empno = 7369"));

    // Ordering by type puts TM before TX, and the indexes below rely on it. The TM row is the lock
    // on the table, with the object id in ID1 and mode 3, row exclusive; the TX row is the
    // transaction's own, in mode 6, exclusive.
    const auto locks = rows(*sys,
        QStringLiteral("select type, id1, lmode, request from v$lock where sid = %1 order by type").arg(sid));
    ASSERT_EQ(locks.size(), 2);
    EXPECT_EQ(
        locks[0], (QStringList {QStringLiteral("TM"), empId, QStringLiteral("3"), QStringLiteral("0")}));
    EXPECT_EQ(locks[1][0], QStringLiteral("TX"));
    EXPECT_EQ(locks[1][2], QStringLiteral("6"));
    // The session browser's lock query names the object.
    const auto browser = rows(*sys,
        QStringLiteral(
            "SELECT lk.SID, se.username, DECODE (lk.TYPE, 'TX', 'Transaction', 'TM', 'DML', lk.TYPE) "
            "lock_type, ob.owner, ob.object_name FROM v$lock lk, dba_objects ob, v$session se "
            "WHERE lk.TYPE IN ('TM', 'UL', 'TX') AND lk.SID = se.SID AND lk.id1 = ob.object_id (+) "
            "AND lk.TYPE = 'TM' AND lk.SID = ")
            + sid);
    // One row, as the query keeps the TM lock alone; its ID1 is an object id that can be joined to
    // DBA_OBJECTS.
    ASSERT_EQ(browser.size(), 1);
    EXPECT_EQ(browser[0],
        (QStringList {sid, QStringLiteral("SCOTT"), QStringLiteral("DML"), QStringLiteral("SCOTT"),
            QStringLiteral("EMP")}));
    // The transaction, tied to its session.
    EXPECT_EQ(
        value(*sys,
            QStringLiteral("select s.sid from v$transaction t, v$session s where t.ses_addr = s.saddr")),
        sid);
    EXPECT_NE(value(*sys, QStringLiteral("select taddr from v$session where sid = ") + sid),
        QStringLiteral("NULL"));

    sc->commit();
    // The commit must clear the locks and the transaction together. The count over V$TRANSACTION
    // is not limited to this session, so it also relies on SYSTEM having read without writing.
    EXPECT_EQ(
        value(*sys, QStringLiteral("select count(*) from v$lock where sid = ") + sid), QStringLiteral("0"));
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$transaction")), QStringLiteral("0"));
    // Exactly 1, since the session is new and has committed once. Another commit added to this
    // test in that session would change the number.
    EXPECT_EQ(value(*sys,
                  QStringLiteral(
                      "select value from v$sesstat st, v$statname sn where st.statistic# = sn.statistic# "
                      "and sn.name = 'user commits' and st.sid = ")
                      + sid),
        QStringLiteral("1"));
}

TEST_F(DynamicViews, ASessionWaitingForALockShowsWhoBlocksIt)
{
    auto sys = system();
    auto holder = scott();
    auto waiter = scott();
    // Read before the thread starts, because from then on the waiter is busy in its call and
    // cannot be asked.
    const QString holderSid = sidOf(*holder), waiterSid = sidOf(*waiter);
    holder->execute(QStringLiteral("update emp set sal = sal where empno = 7369"));
    int code = 0;
    std::thread t([&] {
        try {
            // Another row than the holder's, and still it waits: what the holder has is the write
            // lock, which a second writer needs whichever row it changes.
            waiter->execute(QStringLiteral("update emp set sal = sal where empno = 7499"));
        } catch (const EngineError &e) {
            code = e.code();
        }
    });
    QElapsedTimer clock;
    clock.start();
    QString lockwait;
    // Polls for the wait to show. The checks that follow, down to the event name, must also run
    // while the waiter is still waiting, because it gives up by itself; slow steps added between
    // them could miss the state.
    while (clock.elapsed() < 2500) {
        lockwait = value(*sys, QStringLiteral("select sid from v$session where lockwait is not null"));
        if (!lockwait.isEmpty())
            break;
        QThread::msleep(20);
    }
    EXPECT_EQ(lockwait, waiterSid);
    EXPECT_EQ(value(*sys, QStringLiteral("select blocking_session from v$session where sid = ") + waiterSid),
        holderSid);
    // The two sides of one wait: the waiter asks for the lock in mode 6, and the holder's row has
    // BLOCK set to 1.
    EXPECT_EQ(
        value(*sys, QStringLiteral("select request from v$lock where type = 'TX' and sid = ") + waiterSid),
        QStringLiteral("6"));
    EXPECT_EQ(
        value(*sys, QStringLiteral("select block from v$lock where type = 'TX' and sid = ") + holderSid),
        QStringLiteral("1"));
    EXPECT_EQ(value(*sys, QStringLiteral("select event from v$session_wait where sid = ") + waiterSid),
        QStringLiteral("enq: TX - row lock contention"));
    // The holder does not let go, so the thread ends when the waiter's own wait runs out with
    // ORA-00054. After join() the code can be read, and the session must no longer have LOCKWAIT
    // set.
    t.join();
    EXPECT_EQ(code, 54); // the holder kept its lock past the wait
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$session where lockwait is not null")),
        QStringLiteral("0"));
    holder->rollback();
}

// ---------------------------------------------------------------- parameters

TEST_F(DynamicViews, ParametersFollowAlterSessionAndAlterSystem)
{
    // Two sessions of the same user, so a difference between what they see comes from the scope of
    // the setting and not from privileges.
    auto sys = system();
    auto other = system();
    const QString optimizer = QStringLiteral("select value from v$parameter where name = 'optimizer_mode'");
    EXPECT_EQ(value(*sys, optimizer), QStringLiteral("ALL_ROWS"));
    sys->execute(QStringLiteral("ALTER SESSION SET optimizer_mode = FIRST_ROWS"));
    EXPECT_EQ(value(*sys, optimizer), QStringLiteral("FIRST_ROWS"));
    EXPECT_EQ(value(*sys, QStringLiteral("select ismodified from v$parameter where name = 'optimizer_mode'")),
        QStringLiteral("MODIFIED"));
    EXPECT_EQ(value(*other, optimizer), QStringLiteral("ALL_ROWS")); // a session's own setting

    const QString cursors
        = QStringLiteral("select value, update_comment from v$parameter where name = 'open_cursors'");
    // The doubled quote in the comment must be stored as a single one, "it's more". The mixed
    // case, the extra spaces and the sid clause are there to be accepted by the parser.
    sys->execute(QStringLiteral(
        "ALTER SYSTEM SET open_cursors = 500 Comment = 'it''s more' SCOPE = MEMORY  sid='*' "));
    // value(0) on the list gives an empty row when the query finds nothing, so the check fails
    // with a message and doesn't read past the end.
    EXPECT_EQ(
        rows(*other, cursors).value(0), (QStringList {QStringLiteral("500"), QStringLiteral("it's more")}));
    EXPECT_EQ(
        value(*other, QStringLiteral("select isdefault from v$system_parameter where name = 'open_cursors'")),
        QStringLiteral("FALSE"));
    // SCOPE = both changes the running instance and the server parameter file, and both are
    // checked: the display value keeps the form 2G, while the file's view gives the bytes, 2 *
    // 1024 * 1024 * 1024 = 2147483648.
    sys->execute(QStringLiteral("ALTER SYSTEM SET sga_target = 2G SCOPE = both sid='*'"));
    EXPECT_EQ(
        value(*other, QStringLiteral("select display_value from v$parameter where name = 'sga_target'")),
        QStringLiteral("2G"));
    EXPECT_EQ(value(*other, QStringLiteral("select value from v$spparameter where name = 'sga_target'")),
        QStringLiteral("2147483648"));

    // The order matters: the second case writes 400 for processes to the server parameter file,
    // and the checks after the loop look for it there. The refused cases must leave the running
    // value alone, hence 300 in V$PARAMETER beside 400 in V$SPPARAMETER.
    struct Case
    {
        const char *sql;
        int code;
    } cases[] = {
        {"ALTER SYSTEM SET processes = 400 SCOPE = MEMORY", 2095}, // static: only the server file
        {"ALTER SYSTEM SET processes = 400 SCOPE = spfile ", 0},
        {"ALTER SESSION SET processes = 10", 2095},
        {"ALTER SESSION SET open_cursors = 10", 2095},
        {"ALTER SYSTEM SET sort_area_size = 131072", 2096}, // deferred: needs DEFERRED
        {"ALTER SYSTEM SET sort_area_size = 131072 DEFERRED", 0},
        {"ALTER SYSTEM SET optimizer_mode = SOMETIMES", 96},
        {"ALTER SYSTEM SET no_such_parameter = 1", 2065},
        {"ALTER SESSION SET no_such_parameter = 1", 2248},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*sys, QString::fromLatin1(c.sql)), c.code) << c.sql;
    EXPECT_EQ(value(*sys, QStringLiteral("select value from v$parameter where name = 'processes'")),
        QStringLiteral("300"));
    EXPECT_EQ(value(*sys, QStringLiteral("select value from v$spparameter where name = 'processes'")),
        QStringLiteral("400"));
    // RESET takes the entry out of the file, so that the parameter counts as not specified there.
    sys->execute(QStringLiteral("ALTER SYSTEM RESET processes SCOPE = SPFILE"));
    EXPECT_EQ(value(*sys, QStringLiteral("select isspecified from v$spparameter where name = 'processes'")),
        QStringLiteral("FALSE"));

    // The DBA browser's parameter list reads the global views.
    EXPECT_GT(
        rows(*sys,
            QStringLiteral(
                "SELECT   i.instance_name INSTANCE, p.NAME, p.VALUE VALUE, DECODE (p.isdefault, 'TRUE', "
                "'YES', "
                "'FALSE', 'NO') \"DEFAULT\" FROM gv$parameter p, gv$instance i WHERE NAME NOT LIKE 'nls%' "
                "AND (i.inst_id = p.inst_id) ORDER BY p.NAME, i.instance_name "))
            .size(),
        40);
    auto sc = scott();
    EXPECT_EQ(errorCode(*sc, QStringLiteral("ALTER SYSTEM SET open_cursors = 400")), 1031);
    // Both settings were made for the whole instance and would stay in the shared file, so they
    // are set again for the tests that follow.
    sys->execute(QStringLiteral("ALTER SYSTEM SET open_cursors = 300"));
    sys->execute(QStringLiteral("ALTER SYSTEM SET sga_target = 1G"));
}

// ---------------------------------------------------------------- memory and the rest

TEST_F(DynamicViews, SgaStatAddsUpToSga)
{
    auto sys = system();
    // Two sizes, so that the views have to agree because they follow the target and not because
    // they hold matching fixed numbers. The total is read anew after each change.
    for (const char *target : {"1G", "3G"}) {
        sys->execute(
            QStringLiteral("ALTER SYSTEM SET sga_target = %1 SCOPE = MEMORY").arg(QLatin1String(target)));
        const QString total = value(*sys, QStringLiteral("select sum(value) from v$sga"));
        EXPECT_EQ(value(*sys, QStringLiteral("select sum(bytes) from v$sgastat")), total) << target;
        // Three ways of cutting the same memory: the whole, the part that belongs to a pool, and
        // the buffer cache. V$BUFFER_POOL gives megabytes, so 600 there has to match 600 * 1048576
        // = 629145600 bytes.
        EXPECT_EQ(value(*sys, QStringLiteral("select sum(bytes) from v$sgastat where pool is not null")),
            value(*sys, QStringLiteral("select value from v$sga where name = 'Variable Size'")));
        EXPECT_EQ(value(*sys, QStringLiteral("select bytes from v$sgastat where name = 'buffer_cache'")),
            value(*sys,
                QStringLiteral("select current_size * 1048576 from v$buffer_pool where name = 'DEFAULT'")));
    }
    sys->execute(QStringLiteral("ALTER SYSTEM SET sga_target = 1G"));
}

TEST_F(DynamicViews, EveryViewAnswersASystemQuery)
{
    auto sys = system();
    auto sc = scott();
    sc->execute(QStringLiteral("update dept set loc = loc where deptno = 10")); // a transaction to show
    // The names come from the engine's own list of views, so a view added there is tested without
    // a change here. Each is asked for as V$, as V_$ and with its owner, and as GV$ if the list
    // marks it global.
    for (const DynamicView &v : dynamicViews()) {
        QStringList names {QStringLiteral("V$") + v.name, QStringLiteral("SYS.V_$") + v.name,
            QStringLiteral("V_$") + v.name};
        if (v.global)
            names << QStringLiteral("GV$") + v.name;
        for (const QString &name : names) {
            try {
                auto cursor = sys->execute(QStringLiteral("select * from ") + name);
                ASSERT_TRUE(cursor) << name.toStdString();
                // The expected width is counted from the definition's column list, which is
                // separated by a comma and a space: "a, b, c" has two separators and so three
                // columns. A GV$ view has one more, for the instance. A list written without the
                // space after a comma would be counted short.
                EXPECT_EQ(cursor->columns().size(),
                    v.columns.count(QStringLiteral(", ")) + 1
                        + (name.startsWith(QLatin1String("GV")) ? 1 : 0))
                    << name.toStdString();
                std::vector<std::vector<QVariant>> data;
                // The rows are thrown away, but reading to the end brings out errors that arise
                // while rows are produced.
                while (cursor->fetch(100, &data)) { }
            } catch (const EngineError &e) {
                // An error is recorded with the view's name and the loop goes on, so that one run
                // reports the views that fail together.
                ADD_FAILURE() << name.toStdString() << ": " << e.message().toStdString();
            }
        }
    }
    sc->rollback();
}

// ---------------------------------------------------------------- redo and undo

TEST_F(DynamicViews, SwitchLogfileMovesTheCurrentLogOnAndRecordsTheSwitch)
{
    auto sys = system();
    const auto logs = [&] {
        return rows(*sys, QStringLiteral("select group#, sequence#, status from v$log order by group#"));
    };
    const QString current = QStringLiteral("select group#, sequence# from v$log where status = 'CURRENT'");
    const auto before = rows(*sys, current);
    ASSERT_EQ(before.size(), 1);
    // The starting sequence and the length of the history are read and not assumed, and later
    // checks are relative to them. With a sequence of 10 at the start, the first switch gives 11
    // and the three further ones end at 14.
    const qint64 seq = before[0][1].toLongLong();
    const qint64 switches = value(*sys, QStringLiteral("select count(*) from v$log_history")).toLongLong();

    sys->execute(QStringLiteral("alter system switch logfile"));
    const auto after = rows(*sys, current);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0][1].toLongLong(), seq + 1);
    // Three groups in a ring: from group 1 the next is 1 % 3 + 1 = 2, and from group 3 it is 3 % 3
    // + 1 = 1.
    EXPECT_EQ(after[0][0].toInt(), before[0][0].toInt() % 3 + 1); // the groups are used in turn
    // The log left is still being checkpointed; the switch is in the history, stamped now.
    EXPECT_EQ(value(*sys, QStringLiteral("select status from v$log where sequence# = %1").arg(seq)),
        QStringLiteral("ACTIVE"));
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$log_history")).toLongLong(), switches + 1);
    // The newest entry of the history is the log just left, not the current one, so it carries the
    // old sequence.
    EXPECT_EQ(value(*sys, QStringLiteral("select max(sequence#) from v$log_history")).toLongLong(), seq);
    // 1/1440 of a day is one minute: the log left must have been closed within the last minute,
    // and not before it was opened.
    EXPECT_EQ(value(*sys,
                  QStringLiteral("select count(*) from v$log where sequence# = %1 and next_time >= "
                                 "sysdate - 1/1440 and first_time <= next_time")
                      .arg(seq)),
        QStringLiteral("1"));
    // The history tells when the current log began.
    EXPECT_EQ(value(*sys,
                  QStringLiteral("select count(*) from v$log l, v$log_history h where l.status = 'CURRENT' "
                                 "and h.sequence# = l.sequence# - 1 and h.next_change# = l.first_change#")),
        QStringLiteral("1"));

    sys->execute(QStringLiteral("alter system checkpoint"));
    // The checkpoint is what takes the old log from ACTIVE to INACTIVE, so this has to be asked
    // after it and before the loop below uses the groups again.
    EXPECT_EQ(value(*sys, QStringLiteral("select status from v$log where sequence# = %1").arg(seq)),
        QStringLiteral("INACTIVE"));

    // Round the three groups: each holds one of the last three sequences.
    for (int i = 0; i < 3; ++i)
        sys->execute(QStringLiteral("ALTER SYSTEM SWITCH ALL LOGFILE"));
    // Each switch overwrites the group whose turn it is. After one switch and three more, the
    // groups hold seq + 2 to seq + 4; they are sorted because the query returns them by group, and
    // which group holds the newest depends on where the ring began.
    const auto round = logs();
    ASSERT_EQ(round.size(), 3);
    QList<qint64> seqs;
    for (const QStringList &r : round)
        seqs << r[1].toLongLong();
    std::sort(seqs.begin(), seqs.end());
    EXPECT_EQ(seqs, (QList<qint64> {seq + 2, seq + 3, seq + 4}));
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$log where status = 'CURRENT'")),
        QStringLiteral("1"));
    // One switch at the start and three in the loop make four new entries.
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$log_history")).toLongLong(), switches + 4);
    // Another session of the instance sees the same logs.
    auto other = system();
    EXPECT_EQ(
        value(*other, QStringLiteral("select sequence# from v$log where status = 'CURRENT'")).toLongLong(),
        seq + 4);

    // Mistyped or incomplete statements must fail without switching, and the valid last case is a
    // checkpoint, which does not switch either. The final check of the test relies on this: the
    // sequence is still seq + 4.
    const struct
    {
        const char *sql;
        int code;
    } errors[] = {
        {"alter system switch", 2000},
        {"alter system switch logfiles", 2000},
        {"alter system switch logfile now", 933},
        {"alter system checkpoint soon", 933},
        {"alter system checkpoint global", 0},
    };
    for (const auto &e : errors)
        EXPECT_EQ(errorCode(*sys, QString::fromLatin1(e.sql)), e.code) << e.sql;
    // Switching needs ALTER SYSTEM.
    auto sc = scott();
    EXPECT_EQ(errorCode(*sc, QStringLiteral("alter system switch logfile")), 1031);
    EXPECT_EQ(
        value(*sys, QStringLiteral("select sequence# from v$log where status = 'CURRENT'")).toLongLong(),
        seq + 4);
}

TEST_F(DynamicViews, UndoTablespaceHoldsSystemManagedUndoSegmentsThatTransactionsUse)
{
    auto sys = system();
    const auto undo = rows(*sys,
        QStringLiteral("select segment_id, segment_name, owner, status from dba_rollback_segs where "
                       "tablespace_name = 'UNDOTBS1' order by segment_id"));
    ASSERT_EQ(undo.size(), 10);
    // The segments are numbered 1 to 10 without a gap, and each name carries the number of its
    // segment: for 3 it is _SYSSMU3_, ten digits and a dollar sign. In the pattern the escaped
    // dollar is that sign, and the last one marks the end.
    for (int i = 0; i < undo.size(); ++i) {
        EXPECT_EQ(undo[i][0], QString::number(i + 1));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^_SYSSMU%1_\\d{10}\\$$").arg(i + 1))
                        .match(undo[i][1])
                        .hasMatch())
            << undo[i][1].toStdString();
        EXPECT_EQ(undo[i][2], QStringLiteral("PUBLIC"));
        EXPECT_EQ(undo[i][3], QStringLiteral("ONLINE"));
    }
    // V$ROLLNAME and V$ROLLSTAT: the segments online, the dictionary's own ones kept beside them.
    const QString online = QStringLiteral(
        "select segment_id || ' ' || segment_name from dba_rollback_segs where status = 'ONLINE' order by 1");
    // Both sides are sorted by the joined text, in which "10 " comes before "2 ", so the lists can
    // be compared row by row. Sorting one of them by number would break the comparison.
    EXPECT_EQ(rows(*sys, QStringLiteral("select usn || ' ' || name from v$rollname order by 1")),
        rows(*sys, online));
    EXPECT_EQ(rows(*sys, QStringLiteral("select usn from v$rollstat order by usn")),
        rows(*sys,
            QStringLiteral("select segment_id from dba_rollback_segs where status = 'ONLINE' order by 1")));
    EXPECT_EQ(value(*sys, QStringLiteral("select count(*) from v$rollname where name = 'SYSTEM'")),
        QStringLiteral("1"));
    EXPECT_EQ(value(*sys,
                  QStringLiteral("select count(*) from dba_segments where segment_type = 'TYPE2 UNDO' and "
                                 "tablespace_name = 'UNDOTBS1'")),
        QStringLiteral("10"));

    // An open transaction holds a slot in one of them, counted in its V$ROLLSTAT row.
    auto sc = scott();
    const QString sid = sidOf(*sc);
    sc->execute(QStringLiteral("update dept set loc = loc where deptno = 10"));
    // Follows the transaction from its session to the undo segment it uses and on to that
    // segment's statistics. The single row means that the segment number in V$TRANSACTION is known
    // to both other views and lies in UNDOTBS1.
    const auto txn = rows(*sys,
        QStringLiteral(
            "select drs.segment_name, rs.xacts from v$transaction t, v$session s, "
            "dba_rollback_segs drs, v$rollstat rs where t.ses_addr = s.saddr and t.xidusn = "
            "drs.segment_id and rs.usn = t.xidusn and drs.tablespace_name = 'UNDOTBS1' and s.sid = ")
            + sid);
    ASSERT_EQ(txn.size(), 1);
    EXPECT_TRUE(txn[0][0].startsWith(QLatin1String("_SYSSMU"))) << txn[0][0].toStdString();
    EXPECT_GE(txn[0][1].toInt(), 1);
    sc->rollback();
    EXPECT_EQ(value(*sys,
                  QStringLiteral("select count(*) from v$transaction t, v$session s where t.ses_addr = "
                                 "s.saddr and s.sid = ")
                      + sid),
        QStringLiteral("0"));
    // The sum runs over the whole instance, so it is 0 only if no session has a transaction open;
    // SYSTEM has only read here, and SCOTT has rolled back.
    EXPECT_EQ(value(*sys, QStringLiteral("select sum(xacts) from v$rollstat")), QStringLiteral("0"));
}

} // namespace
