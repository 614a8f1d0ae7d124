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

// The kinds named by two words are told as SQL*Plus tells them.
TEST_F(CliSql, FeedbackNamesKindsOfTwoWords)
{
    const QString script = QStringLiteral("create table cli_mv_t (id number primary key);\n"
                                          "create materialized view log on cli_mv_t;\n"
                                          "create materialized view cli_mv as select id from cli_mv_t;\n"
                                          "drop materialized view cli_mv;\n"
                                          "drop materialized view log on cli_mv_t;\n"
                                          "drop table cli_mv_t;\n");
    const CliRun r = runCli({QStringLiteral("sql"), login(), QStringLiteral("-c"), script});
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out,
        QStringLiteral(
            "\nTable created.\n\n\nMaterialized view log created.\n\n\nMaterialized view created.\n\n"
            "\nMaterialized view dropped.\n\n\nMaterialized view log dropped.\n\n\nTable dropped.\n\n"));
}

TEST_F(CliSql, StoredCodeWithErrorsIsAWarning)
{
    const QString script
        = QStringLiteral("create or replace procedure cli_bad is\nbegin\n  nothing_here := 1;\nend;\n/\n"
                         "create or replace package cli_pkg as procedure p; end;\n/\n"
                         "create or replace package body cli_pkg as procedure p is begin null; end; end;\n/\n"
                         "select line, position from user_errors where name = 'CLI_BAD';\n"
                         "drop procedure cli_bad;\ndrop package cli_pkg;\n");
    const CliRun r = runCli({QStringLiteral("sql"), login(), QStringLiteral("-c"), script});
    EXPECT_EQ(r.err, QString());
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("\nWarning: Procedure created with compilation errors.\n\n"
                                                "\nPackage created.\n\n\nPackage body created.\n\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("         3          3"))) << r.out.toStdString();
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

// The SQL*Plus commands install scripts use, each with what it prints and the exit status.
TEST_F(CliSql, SqlPlusCommandsOfInstallScripts)
{
    QFile inner(s_dir->filePath(QStringLiteral("inner.sql")));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.write("PROMPT inner &&who\nselect '&tab' t from dual;\n");
    inner.close();
    const QString spool = s_dir->filePath(QStringLiteral("run.lst"));
    struct Case
    {
        QString script;
        QString out, err;
        int status;
    };
    const Case cases[] = {
        {QStringLiteral("REM a remark\nPROMPT Hello there\n-- a comment\nselect 1 n from dual;\n"),
            QStringLiteral("Hello there\n\n         N\n----------\n         1\n\n1 row selected.\n\n"),
            QString(), 0},
        // Substitution, with the old and new lines while VERIFY is on, and inside a nested script.
        {QStringLiteral("DEFINE tab = dept\nselect count(*) c from &tab;\nSET VERIFY OFF\nSET FEEDBACK "
                        "OFF\nDEFINE who = 'me'\n@@%1\n")
                .arg(inner.fileName()),
            QStringLiteral("old   1: select count(*) c from &tab\nnew   1: select count(*) c from dept\n\n   "
                           "      C\n----------\n"
                           "         4\n\n1 row selected.\n\ninner me\n\nT\n----\ndept\n\n"),
            QString(), 0},
        {QStringLiteral("SET DEFINE OFF\nselect 'a&b' v from dual;\n"),
            QStringLiteral("\nV\n---\na&b\n\n1 row selected.\n\n"), QString(), 0},
        // Unknown commands and options are reported and the script goes on.
        {QStringLiteral("frobnicate now\nSET BOGUS ON\nSET PAGESIZE 50\nCOLUMN ename FORMAT a10\nselect 2 n "
                        "from dual;\n"),
            QStringLiteral("\n         N\n----------\n         2\n\n1 row selected.\n\n"),
            QStringLiteral("SP2-0734: unknown command beginning \"frobnicate now\" - rest of line ignored.\n"
                           "SP2-0158: unknown SET option \"BOGUS\"\n"),
            0},
        // WHENEVER SQLERROR EXIT stops at the first error, with its code, and rolls back when told.
        {QStringLiteral(
             "WHENEVER SQLERROR EXIT 3 ROLLBACK\nSET FEEDBACK OFF\ninsert into dept values (50, 'X', 'Y');\n"
             "select * from nosuch;\nselect 'never' from dual;\n"),
            QString(), QStringLiteral("ORA-00942: table or view does not exist\n"), 3},
        {QStringLiteral("WHENEVER SQLERROR EXIT SQL.SQLCODE\nselect 1/0 from dual;\n"), QString(),
            QStringLiteral("ORA-01476: divisor is equal to zero\n"), 1476 % 256},
        {QStringLiteral("select 'before' b from dual;\nEXIT 7\nselect 'after' from dual;\n"),
            QStringLiteral("\nB\n------\nbefore\n\n1 row selected.\n\n"), QString(), 7},
        {QStringLiteral("SPOOL %1\nPROMPT into the spool\nSPOOL OFF\nPROMPT not spooled\n").arg(spool),
            QStringLiteral("into the spool\nnot spooled\n"), QString(), 0},
        {QStringLiteral("SET SERVEROUTPUT ON\nEXEC dbms_output.put_line('from exec')\n"),
            QStringLiteral("\nPL/SQL procedure successfully completed.\n\nfrom exec\n"), QString(), 0},
        {QStringLiteral("@%1\n").arg(s_dir->filePath(QStringLiteral("missing"))), QString(),
            QStringLiteral("SP2-0310: unable to open file \"%1.sql\"\n")
                .arg(s_dir->filePath(QStringLiteral("missing"))),
            1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        const CliRun r = runCli({QStringLiteral("sql"), login(), QStringLiteral("-c"), c.script});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
    }
    EXPECT_EQ(runCli({QStringLiteral("sql"), login(), QStringLiteral("--csv"), QStringLiteral("-c"),
                         QStringLiteral("select count(*) from dept where deptno = 50;")})
                  .out,
        QStringLiteral("COUNT(*)\n0\n"));
    QFile spooled(spool);
    ASSERT_TRUE(spooled.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(spooled.readAll()), QStringLiteral("into the spool\n"));
}

// Standard input is read statement by statement: the answer to the first comes before the
// second is written.
TEST_F(CliSql, StandardInputRunsEachStatementAsItArrives)
{
    QProcess cli;
    cli.start(QStringLiteral(VELMORA_CLI_PROGRAM), {QStringLiteral("sql"), login(), QStringLiteral("--csv")});
    ASSERT_TRUE(cli.waitForStarted());
    cli.write("select 'first' a from dual;\n");
    QByteArray got;
    while (!got.contains("first\n") && cli.waitForReadyRead(30000))
        got += cli.readAllStandardOutput();
    EXPECT_EQ(got, QByteArray("A\nfirst\n"));
    cli.write("select 'second' b from dual;\nexit 5\n");
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.readAllStandardOutput(), QByteArray("B\nsecond\n"));
    EXPECT_EQ(cli.exitCode(), 5);
}

// A variable not defined is asked for, and a script on standard input gives its value on the next line.
TEST_F(CliSql, UndefinedVariableTakesTheNextLineOfStandardInput)
{
    QProcess cli;
    cli.start(QStringLiteral(VELMORA_CLI_PROGRAM), {QStringLiteral("sql"), login(), QStringLiteral("--csv")});
    ASSERT_TRUE(cli.waitForStarted());
    cli.write("SET VERIFY OFF\nselect '&what' w from dual;\nhello\nselect 'after' a from dual;\n");
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.readAllStandardOutput(), QByteArray("Enter value for what: W\nhello\nA\nafter\n"));
    EXPECT_EQ(cli.exitCode(), 0);
}

// Rows are printed as they are fetched, batch after batch, and counted.
TEST_F(CliSql, LongResultsArePrintedWhole)
{
    const CliRun r = runCli({QStringLiteral("sql"), login(), QStringLiteral("-c"),
        QStringLiteral("select level n from dual connect by level <= 1234;")});
    EXPECT_EQ(r.status, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(3).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(lines.value(3 + 1233).trimmed(), QStringLiteral("1234"));
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\n1234 rows selected.\n\n")));
}

} // namespace

namespace {

// VARIABLE declares bind variables, a block or EXEC fills them (a REFCURSOR by OPEN), and PRINT
// shows a scalar as a one-row result and a cursor's rows as a query's, once.
TEST_F(CliSql, BindVariablesAndRefCursorsPrintAsSqlPlusPrintsThem)
{
    const QString script = QStringLiteral(
        "variable rc refcursor\n"
        "variable n number\n"
        "var s varchar2(8)\n"
        "create or replace procedure cli_rc(p_rc out sys_refcursor) is\nbegin\n"
        "  open p_rc for select ename, sal from emp where deptno = 10 order by ename;\nend;\n/\n"
        "exec cli_rc(:rc)\n"
        "begin\n  :n := 42;\n  :s := 'hello';\nend;\n/\n"
        "print rc\n"
        "print n :s\n"
        "select ename from emp where sal > :n * 50 and deptno = 10 order by 1;\n"
        "print rc\n"
        "print nope\n"
        "var s\n"
        "var t varchar2\n");
    const CliRun r = runCli({QStringLiteral("sql"), login(), QStringLiteral("-c"), script});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
        QStringLiteral("\nProcedure created.\n\n"
                       "\nPL/SQL procedure successfully completed.\n\n"
                       "\nPL/SQL procedure successfully completed.\n\n"
                       "\nENAME             SAL\n---------- ----------\n"
                       "CLARK            2450\nKING             5000\nMILLER           1300\n\n"
                       "3 rows selected.\n\n"
                       "\n         N\n----------\n        42\n\n"
                       "\nS\n--------\nhello\n\n"
                       "\nENAME\n----------\nCLARK\nKING\n\n2 rows selected.\n\n"
                       "variable   S\ndatatype   VARCHAR2(8)\n"));
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("ERROR:\nORA-24338: statement handle not executed\n\n\n"
                                                "SP2-0625: Error printing variable \"rc\"\n"
                                                "SP2-0552: Bind variable \"NOPE\" not declared.\n"
                                                "Usage: VAR[IABLE]")))
        << r.err.toStdString();
}

} // namespace
