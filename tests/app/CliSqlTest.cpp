// velmora-cli as a script sees it: what it prints and the exit status it ends with.
#include "app/CliCommands.h"

#include "app/CliTestSupport.h"
#include "common/TestSupport.h"

#include "engine/LocalEngine.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using clitest::CliRun;

CliRun runCli(const QStringList &args)
{
    return clitest::Capture(args);
}

class CliSql : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString login(const char *user = "SCOTT/TIGER")
    {
        return QString::fromLatin1(user) + QStringLiteral("@LOCAL:")
            + s_dir->filePath(QStringLiteral("cli.db"));
    }
    static QTemporaryDir *s_dir;
};

QTemporaryDir *CliSql::s_dir = nullptr;

TEST_F(CliSql, PrintsTheClassicResultAsSqlPlusDoes)
{
    const CliRun r = runCli({QStringLiteral("sql"), login(), QStringLiteral("-c"),
        QStringLiteral("select ename, dname from emp e, dept d where e.deptno = d.deptno(+) and e.ename like "
                       "'A%' order by 1")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out,
        QStringLiteral("\n"
                       "ENAME      DNAME\n"
                       "---------- --------------\n"
                       "ADAMS      RESEARCH\n"
                       "ALLEN      SALES\n"
                       "\n"
                       "2 rows selected.\n\n"));
}

TEST_F(CliSql, FeedbackErrorsAndExitStatus)
{
    const QString script = QStringLiteral("create table cli_t (id number(3), d date);\n"
                                          "insert into cli_t values (1, date '2024-02-29');\n"
                                          "select * from nosuch;\n"
                                          "select id, d from cli_t;\n"
                                          "set serveroutput on\n"
                                          "begin\n  dbms_output.put_line('hi; there');\nend;\n/\n"
                                          "rollback;\n"
                                          "drop table cli_t;\n");
    const CliRun r = runCli({QStringLiteral("sql"), login(), QStringLiteral("-c"), script});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("ORA-00942: table or view does not exist\n"));
    EXPECT_EQ(r.out,
        QStringLiteral("\nTable created.\n\n"
                       "\n1 row inserted.\n\n"
                       "\n        ID D\n---------- ---------\n         1 29-FEB-24\n\n1 row selected.\n\n"
                       "\nPL/SQL procedure successfully completed.\n\nhi; there\n"
                       "\nRollback complete.\n\n"
                       "\nTable dropped.\n\n"));

    const CliRun stop = runCli({QStringLiteral("sql"), login(), QStringLiteral("--stop-on-error"),
        QStringLiteral("-c"), QStringLiteral("select 1/0 from dual; select 'never' from dual;")});
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.err, QStringLiteral("ORA-01476: divisor is equal to zero\n"));
    EXPECT_FALSE(stop.out.contains(QStringLiteral("never")));
}

TEST_F(CliSql, CsvAndConnectionFailures)
{
    const CliRun csv = runCli({QStringLiteral("sql"), login(), QStringLiteral("--csv"), QStringLiteral("-c"),
        QStringLiteral("select deptno, dname || ', ' || loc place from dept where deptno <= 20 order by 1")});
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(
        csv.out, QStringLiteral("DEPTNO,PLACE\n10,\"ACCOUNTING, NEW YORK\"\n20,\"RESEARCH, DALLAS\"\n"));

    const CliRun denied = runCli({QStringLiteral("sql"), login("SCOTT/nope"), QStringLiteral("-c"),
        QStringLiteral("select 1 from dual")});
    EXPECT_EQ(denied.status, 1);
    EXPECT_EQ(denied.err, QStringLiteral("ORA-01017: invalid username/password; logon denied\n"));

    const CliRun sysdba = runCli({QStringLiteral("sql"), login("SYS/change_on_install"), QStringLiteral("AS"),
        QStringLiteral("SYSDBA"), QStringLiteral("-c"), QStringLiteral("select user from dual")});
    EXPECT_EQ(sysdba.status, 0);
    EXPECT_TRUE(sysdba.out.contains(QStringLiteral("\nSYS\n")));

    EXPECT_EQ(runCli({QStringLiteral("sql"), login(), QStringLiteral("-f"),
                         s_dir->filePath(QStringLiteral("missing.sql"))})
                  .status,
        2);
    EXPECT_EQ(runCli({QStringLiteral("nonsense")}).status, 2);
    EXPECT_EQ(runCli({QStringLiteral("--version")}).status, 0);
}

// A query in another process reads the committed rows while this one holds an update, and
// does not wait for it.
TEST_F(CliSql, ReaderInAnotherProcessDoesNotWaitForAWriter)
{
    ASSERT_EQ(
        runCli({QStringLiteral("sql"), login(), QStringLiteral("-c"), QStringLiteral("select 1 from dual;")})
            .status,
        0);
    engine::LocalSession writer;
    writer.login(s_dir->filePath(QStringLiteral("cli.db")), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    writer.execute(QStringLiteral("update emp set sal = sal + 1000"));
    writer.execute(QStringLiteral("lock table dept in exclusive mode"));
    QProcess reader;
    reader.start(QStringLiteral(VELMORA_CLI_PROGRAM),
        {QStringLiteral("sql"), login(), QStringLiteral("--csv"), QStringLiteral("-c"),
            QStringLiteral("select sum(sal) from emp; select count(*) from dept;")});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(
        QString::fromUtf8(reader.readAllStandardOutput()), QStringLiteral("SUM(SAL)\n29025\nCOUNT(*)\n4\n"));
    writer.rollback();
}

} // namespace
