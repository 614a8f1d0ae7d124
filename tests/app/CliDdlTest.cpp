// velmora-cli ddl as a script sees it: the table's script on standard output, a clear message and
// exit status 1 for a table that is not there, 2 for arguments it cannot read.
#include "app/CliCommands.h"

#include "app/CliTestSupport.h"
#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using clitest::CliRun;

// Each test hands an argument list to clitest::Capture and checks the exit status, the standard
// output and the standard error that come back. The login strings all name one ddl.db in a
// temporary folder made once for the suite, so what one call changes through the sql command is
// there for the ddl calls after it. SCOTT.EMP is used without being created here; tests that need
// a grant or further tables make them first and stop at once when that fails.
class CliDdl : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder and the database in it.
        delete s_dir;
        s_dir = nullptr;
    }
    // Gives a connect string such as SCOTT/TIGER@LOCAL:/tmp/x/ddl.db. It reads s_dir, so it must
    // not be called before SetUpTestSuite has run or after the teardown.
    static QString login(const char *user = "SCOTT/TIGER")
    {
        return QString::fromLatin1(user) + QStringLiteral("@LOCAL:")
            + s_dir->filePath(QStringLiteral("ddl.db"));
    }
    inline static QTemporaryDir *s_dir = nullptr;
};

TEST_F(CliDdl, EmpWithItsKeyForeignKeyAndGrants)
{
    // Without this grant the script would have no GRANT line for HR, which the list of pieces
    // below expects and which also marks where the definition ends further down.
    const CliRun setup = clitest::Capture(
        {QStringLiteral("sql"), login(), QStringLiteral("-c"), QStringLiteral("grant select on emp to hr;")});
    ASSERT_EQ(setup.status, 0) << setup.err.toStdString();

    for (const char *name : {"SCOTT.EMP", "scott.emp"}) {
        const CliRun r = clitest::Capture({QStringLiteral("ddl"), login(), QString::fromLatin1(name)});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, QString());
        // This pins the CRLF line ends, the two-blank indent and the blanks that pad a column
        // name, so a change of layout fails here even when the SQL stays valid.
        EXPECT_TRUE(
            r.out.startsWith(QStringLiteral("CREATE TABLE SCOTT.EMP\r\n(\r\n  EMPNO    NUMBER(4),\r\n")))
            << r.out.toStdString();
        // The pieces are only looked for, so their order and the text between them are free.
        for (const char *piece : {"ALTER TABLE SCOTT.EMP", "PK_EMP", "PRIMARY KEY", "FK_DEPTNO",
                 "FOREIGN KEY", "REFERENCES SCOTT.DEPT", "GRANT SELECT on SCOTT.EMP TO HR;\r\n"})
            EXPECT_TRUE(r.out.contains(QString::fromLatin1(piece))) << piece << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith(QStringLiteral("\r\n")));
    }

    // Another user who may see the table gets its definition, read under its owner.
    const CliRun other
        = clitest::Capture({QStringLiteral("ddl"), login("SYSTEM/MANAGER"), QStringLiteral("SCOTT.EMP")});
    EXPECT_EQ(other.status, 0);
    // Cuts at the first GRANT and trims the line end left before it, so that only the table and
    // its constraints are compared.
    const QString own = clitest::Capture({QStringLiteral("ddl"), login(), QStringLiteral("SCOTT.EMP")}).out;
    // The grants it shows are those the user may see; everything before them is the same.
    const QString definition = own.left(own.indexOf(QStringLiteral("GRANT "))).trimmed();
    // An empty definition would be a prefix of any output, so this makes sure the comparison below
    // has something to compare.
    EXPECT_TRUE(definition.contains(QStringLiteral("PRIMARY KEY")));
    EXPECT_TRUE(other.out.startsWith(definition)) << other.out.toStdString();
}

TEST_F(CliDdl, QuotedNamesOnTheCommandLine)
{
    const CliRun setup = clitest::Capture({QStringLiteral("sql"), login(), QStringLiteral("-c"),
        QStringLiteral("create table \"MixedTab\" (\"lower col\" number);\n"
                       "create table \"a.b\" (a number);")});
    ASSERT_EQ(setup.status, 0) << setup.err.toStdString() << setup.out.toStdString();
    struct Case
    {
        const char *name;
        // Only the first case reaches past the opening line: it also pins the quoted column and
        // that the last column has no comma after it.
        const char *head;
    } cases[] = {
        {"SCOTT.\"MixedTab\"", "CREATE TABLE SCOTT.\"MixedTab\"\r\n(\r\n  \"lower col\" NUMBER\r\n)"},
        {"\"SCOTT\".\"MixedTab\"", "CREATE TABLE SCOTT.\"MixedTab\"\r\n"},
        {"scott.\"a.b\"", "CREATE TABLE SCOTT.\"a.b\"\r\n"},
    };
    for (const Case &c : cases) {
        const CliRun r = clitest::Capture({QStringLiteral("ddl"), login(), QString::fromLatin1(c.name)});
        EXPECT_EQ(r.status, 0) << c.name << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QString::fromLatin1(c.head))) << r.out.toStdString();
    }
    // Unquoted, the name is read in upper case, as Oracle reads it.
    const CliRun upper = clitest::Capture({QStringLiteral("ddl"), login(), QStringLiteral("SCOTT.MixedTab")});
    // The name is well formed and merely not found, hence 1 and not 2.
    EXPECT_EQ(upper.status, 1);
    EXPECT_TRUE(upper.err.contains(QStringLiteral("table SCOTT.MIXEDTAB does not exist")))
        << upper.err.toStdString();
}

TEST_F(CliDdl, FailuresAndTheirExitStatus)
{
    // Status 1 is for what the database answers: no such table, or a refused login, whose ORA-
    // message comes without the program's name in front. Status 2 is for arguments that cannot be
    // read: a name without an owner, none at all, a quote left open, an empty quoted name, or a
    // doubled quote inside one.
    struct Case
    {
        QStringList args;
        int status;
        const char *err; // the start of what is printed on standard error
    } cases[] = {
        {{QStringLiteral("ddl"), login(), QStringLiteral("SCOTT.NO_SUCH_TABLE")}, 1,
            "velmora-cli ddl: table SCOTT.NO_SUCH_TABLE does not exist, or you may not see it\n"},
        {{QStringLiteral("ddl"), login("SCOTT/WRONG"), QStringLiteral("SCOTT.EMP")}, 1, "ORA-01017"},
        {{QStringLiteral("ddl"), login(), QStringLiteral("EMP")}, 2,
            "velmora-cli ddl: 'EMP' is not OWNER.NAME\n"},
        {{QStringLiteral("ddl")}, 2, "Usage: velmora-cli ddl"},
        {{QStringLiteral("ddl"), login(), QStringLiteral("SCOTT.\"EMP")}, 2,
            "velmora-cli ddl: 'SCOTT.\"EMP' is not OWNER.NAME\n"},
        {{QStringLiteral("ddl"), login(), QStringLiteral("SCOTT.\"\"")}, 2,
            "velmora-cli ddl: 'SCOTT.\"\"' is not OWNER.NAME\n"},
        {{QStringLiteral("ddl"), login(), QStringLiteral("SCOTT.\"A\"\"B\"")}, 2,
            "velmora-cli ddl: 'SCOTT.\"A\"\"B\"' is not OWNER.NAME\n"},
    };
    for (const Case &c : cases) {
        const CliRun r = clitest::Capture(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.err))) << r.err.toStdString();
        // A failed run leaves standard output empty, so a script that redirects it never gets half
        // a definition.
        EXPECT_EQ(r.out, QString());
    }
}

} // namespace
