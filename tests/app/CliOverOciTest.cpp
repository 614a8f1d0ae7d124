// velmora-cli over the OCI driver and the stand-in client (tests/ocistandin): the same commands
// on the same database give the same output through OCI as through LOCAL itself.
#include "app/CliCommands.h"

#include "app/CliTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each command runs twice on one database file, first by the LOCAL login and then by the
// host-style one. The second run is compared with the first, not with fixed text, so failing
// commands are held to the same status and messages too.
TEST(CliOverOci, SqlAndDdlPrintWhatTheyPrintOverLocal)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("cli-oci.db"));
    // Both variables have to be set before the first run over OCI. VELMORA_STANDIN_DB carries the
    // same path that the LOCAL login names.
    qputenv("ORACLE_HOME", VELMORA_OCI_STANDIN_HOME);
    qputenv("VELMORA_STANDIN_DB", db.toLocal8Bit());
    const QString local = QStringLiteral("SCOTT/TIGER@LOCAL:") + db;
    const QString overOci = QStringLiteral("SCOTT/TIGER@dbhost:1521/orcl");
    // ASSERT rather than EXPECT, because without the file both routes could fail alike and every
    // comparison below would still pass.
    ASSERT_EQ(clitest::Capture(
                  {QStringLiteral("sql"), local, QStringLiteral("-c"), QStringLiteral("select 1 from dual")})
                  .status,
        0); // makes and seeds the file

    // The login is left out here. None of these changes a table, so the first run cannot alter
    // what the second one prints.
    const QList<QStringList> commands = {
        {QStringLiteral("sql"), QStringLiteral("-c"),
            QStringLiteral(
                "select empno, ename, sal, comm, hiredate from emp where deptno = 30 order by empno")},
        {QStringLiteral("sql"), QStringLiteral("-c"), QStringLiteral("select * from no_such_table")},
        {QStringLiteral("sql"), QStringLiteral("-c"),
            QStringLiteral("variable rc refcursor\nvariable n number\n"
                           "exec open :rc for select deptno, dname from dept order by deptno\n"
                           "exec :n := 7\nprint rc\nprint n\nprint rc\n")},
        {QStringLiteral("ddl"), QStringLiteral("SCOTT.EMP")},
        {QStringLiteral("ddl"), QStringLiteral("SCOTT.NO_SUCH_TABLE")},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        QStringList viaLocal = command, viaOci = command;
        // Index 1 is just after the subcommand: {ddl, SCOTT.EMP} becomes {ddl, login, SCOTT.EMP}.
        viaLocal.insert(1, local);
        viaOci.insert(1, overOci);
        const clitest::CliRun a = clitest::Capture(viaLocal);
        const clitest::CliRun b = clitest::Capture(viaOci);
        EXPECT_EQ(b.status, a.status);
        EXPECT_EQ(b.out, a.out);
        EXPECT_EQ(b.err, a.err);
    }
    // The environment belongs to the whole process, so ORACLE_HOME would otherwise stay set for
    // the tests that run later.
    qunsetenv("ORACLE_HOME");
}

} // namespace
