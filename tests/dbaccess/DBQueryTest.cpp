// Statement jobs and the blocking runners against a LOCAL instance of the suite's own.
#include "dbaccess/DBQuery.h"

#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

// Status names in GoogleTest's failure messages, with the number the history stores.
void PrintTo(TJobStatus status, std::ostream *os)
{
    *os << "TJobStatus(" << int(status) << ')';
}

namespace {

class Recorder : public TRunnerUi
{
public:
    void ShowError(const QString &m) override { errors << m; }
    void ShowInformation(const QString &m) override { infos << m; }
    void LogToBrowser(const QString &m) override { log << m; }
    QStringList errors, infos, log;
};

class DBQueryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { SetRunnerUi(&ui); }
    void TearDown() override { SetRunnerUi(nullptr); }

    static std::unique_ptr<OraSession> session(const QString &login = QStringLiteral("scott/tiger"), bool connect = true)
    {
        auto s = std::make_unique<OraSession>();
        s->setConnectString(login + QStringLiteral("@LOCAL:") + s_dir->filePath(QStringLiteral("jobs.db")));
        if (connect)
            s->connect();
        return s;
    }

    Recorder ui;
    static QTemporaryDir *s_dir;
};

QTemporaryDir *DBQueryTest::s_dir = nullptr;

// The SQL editor's history keeps the numbers: a history written by an earlier run must read the
// same.
TEST(JobStatus, StoredNumbersStayAsTheyAre)
{
    EXPECT_EQ(int(TJobStatus::NotFinished), 0);
    EXPECT_EQ(int(TJobStatus::Succeeded), 1);
    EXPECT_EQ(int(TJobStatus::ConnectFailed), 2);
    EXPECT_EQ(int(TJobStatus::StatementFailed), 3);
    EXPECT_EQ(int(TJobStatus::Cancelled), 4);
}

TEST_F(DBQueryTest, StatusOfEachPath)
{
    auto s = session();
    struct Case {
        const char *sql;
        TJobStatus status;
        bool resultSet;
        const char *message;
    } cases[] = {
        {"select ename from emp order by 1", TJobStatus::Succeeded, true, "SUCCESS"},
        {"select * from nosuch", TJobStatus::StatementFailed, false,
            "ORA-00942: table or view does not exist"},
        {"update emp set sal = sal where deptno = 10", TJobStatus::Succeeded, false, "SUCCESS"},
        {"create table job_t (x number);\ncreate table job_t (y number);", TJobStatus::StatementFailed, false,
            "ORA-00955: name is already used by an existing object"},
        {"drop table job_t", TJobStatus::Succeeded, false, "SUCCESS"},
        // INTO OUTFILE makes a SELECT a plain statement, which then fails on the server.
        {"select * from emp into outfile 'x'", TJobStatus::StatementFailed, false,
            "ORA-00933: SQL command not properly ended"},
    };
    for (const Case &c : cases) {
        auto job = StartDBQuery(QString::fromLatin1(c.sql), s.get());
        job->WaitForFinished();
        const TThreadResult r = job->Result();
        EXPECT_EQ(r.Status, c.status) << c.sql;
        EXPECT_EQ(r.Message, QString::fromLatin1(c.message)) << c.sql;
        EXPECT_EQ(r.SQL, QString::fromLatin1(c.sql));
        EXPECT_EQ(job->HasResultSet(), c.resultSet) << c.sql;
        EXPECT_NE(r.ThreadID, 0);
    }
    auto update = StartDBQuery(QStringLiteral("update emp set sal = sal where deptno = 10"), s.get());
    update->WaitForFinished();
    EXPECT_EQ(update->RowsAffected(), 3);
    s->rollback();
}

TEST_F(DBQueryTest, ConnectingFailureIsConnectFailed)
{
    auto s = session(QStringLiteral("scott/wrong"), false);
    auto job = StartDBQuery(QStringLiteral("select 1 from dual"), s.get());
    job->WaitForFinished();
    EXPECT_EQ(job->Status(), TJobStatus::ConnectFailed);
    EXPECT_EQ(job->ResultMessage(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    // A disconnected session is connected again before the statement.
    auto good = session(QStringLiteral("scott/tiger"), false);
    auto again = StartDBQuery(QStringLiteral("select 1 from dual"), good.get());
    again->WaitForFinished();
    EXPECT_EQ(again->Status(), TJobStatus::Succeeded);
    EXPECT_TRUE(good->connected());
}

TEST_F(DBQueryTest, CancelBreaksTheCallAndKeepsStatusNotFinished)
{
    auto s = session();
    auto job = StartDBQuery(QStringLiteral("select count(*) from dual connect by level <= 2000000000"), s.get());
    QElapsedTimer timer;
    timer.start();
    while (job->ThreadID() == 0)
        QThread::msleep(1);
    QThread::msleep(100);
    job->Cancel();
    EXPECT_TRUE(job->Cancelled());
    EXPECT_EQ(job->Status(), TJobStatus::NotFinished);
    EXPECT_FALSE(job->HasResultSet());
    // The session stays usable.
    auto next = StartDBQuery(QStringLiteral("select count(*) from dept"), s.get());
    next->WaitForFinished();
    EXPECT_EQ(next->Status(), TJobStatus::Succeeded);
}

TEST_F(DBQueryTest, WaitKeepsTheEventLoopTurning)
{
    auto s = session();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks]() { ++ticks; });
    timer.start(10);
    auto job = StartDBQuery(QStringLiteral("begin dbms_lock.sleep(0.5); end;"), s.get());
    job->WaitForFinished();
    EXPECT_EQ(job->Status(), TJobStatus::Succeeded);
    EXPECT_GE(ticks, 2); // timers fired while the caller waited
}

TEST_F(DBQueryTest, RunnersReportAndReturn)
{
    auto s = session();
    EXPECT_TRUE(ExecSQLAndWait(QStringLiteral("create table runner_t (x number)"), QStringLiteral("Table RUNNER_T has been created."), s.get()));
    EXPECT_EQ(ui.infos, QStringList{QStringLiteral("Table RUNNER_T has been created.")});
    EXPECT_EQ(ui.log, QStringList{QStringLiteral("Table RUNNER_T has been created.")});
    EXPECT_FALSE(ExecSQLAndWait(QStringLiteral("create table runner_t (x number)"), QStringLiteral("never shown"), s.get()));
    EXPECT_EQ(ui.errors, QStringList{QStringLiteral("ORA-00955: name is already used by an existing object")});
    EXPECT_TRUE(ExecSQLAndWait(QStringLiteral("drop table runner_t"), QString(), s.get()));
    EXPECT_EQ(ui.infos.size(), 1); // silent statements show nothing

    qint64 count = -1;
    EXPECT_TRUE(ExecSQLCount(QStringLiteral("select count(*) from emp"), QString(), s.get(), count));
    EXPECT_EQ(count, 14);
    count = -1;
    EXPECT_TRUE(ExecSQLCount(QStringLiteral("select COUNT(*) from emp"), QString(), s.get(), count));
    EXPECT_EQ(count, -1); // only the lower-case spelling counts

    std::unique_ptr<OraQuery> target;
    EXPECT_TRUE(OpenSQLInto(QStringLiteral("select dname from dept order by 1"), QString(), target, s.get()));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->thread(), QThread::currentThread());
    target->last();
    EXPECT_EQ(target->recordCount(), 4);
    EXPECT_EQ(target->text(0), QStringLiteral("SALES"));
}

TEST_F(DBQueryTest, UpdateStaysUncommittedAndSessionsAreSerialised)
{
    auto s = session();
    auto other = session();
    EXPECT_TRUE(ExecSQLAndWait(QStringLiteral("update dept set loc = 'ROME' where deptno = 10"), QString(), s.get()));
    qint64 n = -1;
    ExecSQLCount(QStringLiteral("select count(*) from dept where loc = 'ROME'"), QString(), other.get(), n);
    EXPECT_EQ(n, 0);
    // A job and the caller's own call on one session run one after the other.
    auto job = StartDBQuery(QStringLiteral("begin dbms_lock.sleep(0.2); end;"), s.get());
    while (job->ThreadID() == 0)
        QThread::msleep(1);
    OraQuery q(s.get());
    q.setSQL(QStringLiteral("select loc from dept where deptno = 10"));
    q.open();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ROME"));
    job->WaitForFinished();
    EXPECT_EQ(job->Status(), TJobStatus::Succeeded);
    s->rollback();
}

TEST_F(DBQueryTest, AScriptStopsAtItsFirstFailingStatement)
{
    auto s = session();
    auto job = StartDBQuery(QStringLiteral("create table stop_a (x number);\ncreate table stop_a (x number);\n"
                                           "create table stop_b (x number)"),
        s.get());
    job->WaitForFinished();
    EXPECT_EQ(job->Status(), TJobStatus::StatementFailed);
    EXPECT_EQ(job->ResultMessage(), QStringLiteral("ORA-00955: name is already used by an existing object"));
    EXPECT_EQ(job->RowsAffected(), 0);
    // The first statement ran, the one after the failure never did.
    qint64 n = -1;
    EXPECT_TRUE(ExecSQLCount(
        QStringLiteral("select count(*) from user_tables where table_name in ('STOP_A', 'STOP_B')"), QString(),
        s.get(), n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(ExecSQLAndWait(QStringLiteral("drop table stop_a"), QString(), s.get()));
}

// Two jobs on one session at once: the session lets one call in at a time, so together they take
// at least as long as both calls one after the other, whichever gets in first.
TEST_F(DBQueryTest, TwoJobsOnOneSessionRunOneAfterTheOther)
{
    auto s = session();
    QElapsedTimer clock;
    clock.start();
    auto first = StartDBQuery(QStringLiteral("begin dbms_lock.sleep(0.25); end;"), s.get());
    auto second = StartDBQuery(QStringLiteral("begin dbms_lock.sleep(0.25); end;"), s.get());
    first->WaitForFinished();
    second->WaitForFinished();
    EXPECT_EQ(first->Status(), TJobStatus::Succeeded);
    EXPECT_EQ(second->Status(), TJobStatus::Succeeded);
    EXPECT_GE(clock.elapsed(), 480);
    EXPECT_NE(first->ThreadID(), second->ThreadID());
}

// Cancelling a job that still waits for its session leaves the call under way there alone: it
// belongs to another job.
TEST_F(DBQueryTest, CancelOfAWaitingJobSparesTheRunningOne)
{
    auto s = session();
    auto running = StartDBQuery(QStringLiteral("begin dbms_lock.sleep(0.4); end;"), s.get());
    while (running->ThreadID() == 0)
        QThread::msleep(1);
    auto waiting = StartDBQuery(QStringLiteral("select count(*) from dept"), s.get());
    while (waiting->ThreadID() == 0)
        QThread::msleep(1);
    waiting->Cancel();
    EXPECT_EQ(waiting->Status(), TJobStatus::NotFinished);
    running->WaitForFinished();
    EXPECT_EQ(running->Status(), TJobStatus::Succeeded) << running->Result().Message.toStdString();
}

} // namespace
