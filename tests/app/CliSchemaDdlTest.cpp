// velmora-cli ddl --type and --schema as a script sees them: the script on standard output, exit
// status 1 with a message for an object that is not there, 2 for arguments it cannot read.
#include "app/CliCommands.h"

#include "app/CliTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using clitest::CliRun;

// The tests share one directory and, through login(), one schema.db in it. What a test commits,
// such as the sequence cli_seq, is still there for the tests that run after it.
class CliSchemaDdl : public ::testing::Test
{
protected:
    // The directory is made once for the suite, since a member of the fixture would be made anew
    // for each test. Deleting it in TearDownTestSuite removes the database file with it.
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Gives for example SCOTT/TIGER@LOCAL:<directory>/schema.db. It reads s_dir, so it can be
    // called only between the suite's set-up and tear-down.
    static QString login(const char *user = "SCOTT/TIGER")
    {
        return QString::fromLatin1(user) + QStringLiteral("@LOCAL:")
            + s_dir->filePath(QStringLiteral("schema.db"));
    }
    // Puts the subcommand and the login in front, so callers pass only what follows them. A
    // different user changes the credentials, not the file.
    static CliRun ddl(const QStringList &rest, const char *user = "SCOTT/TIGER")
    {
        return clitest::Capture(QStringList({QStringLiteral("ddl"), login(user)}) + rest);
    }
    inline static QTemporaryDir *s_dir = nullptr;
};

TEST_F(CliSchemaDdl, OneObjectOfAKind)
{
    // The sequence is made by a run of its own. DDL commits by itself, so the separate login of
    // the next run finds it.
    const CliRun setup = clitest::Capture({QStringLiteral("sql"), login(), QStringLiteral("-c"),
        QStringLiteral("create sequence cli_seq start with 3 increment by 2;")});
    ASSERT_EQ(setup.status, 0) << setup.err.toStdString();
    // Kind and name are given in lower case and the script must come back in upper case, with the
    // START and INCREMENT values from the set-up.
    const CliRun seq
        = ddl({QStringLiteral("--type"), QStringLiteral("sequence"), QStringLiteral("scott.cli_seq")});
    EXPECT_EQ(seq.status, 0) << seq.err.toStdString();
    EXPECT_TRUE(seq.out.startsWith(
        QStringLiteral("CREATE SEQUENCE SCOTT.CLI_SEQ\r\n  START WITH 3\r\n  INCREMENT BY 2\r\n")))
        << seq.out.toStdString();

    // Here the option follows the object name, so both orders are covered. Asking for PACKAGE must
    // bring the body as well, and the closing slash lets SQL*Plus run the last unit.
    const CliRun code
        = ddl({QStringLiteral("SCOTT.EMP_MGMT"), QStringLiteral("--type"), QStringLiteral("PACKAGE")});
    EXPECT_EQ(code.status, 0) << code.err.toStdString();
    EXPECT_TRUE(code.out.contains(QStringLiteral("CREATE OR REPLACE PACKAGE BODY SCOTT.EMP_MGMT")));
    EXPECT_TRUE(code.out.endsWith(QStringLiteral("\r\n/\r\n"))) << code.out.toStdString();

    // HR is read through SYSTEM, not SCOTT. The password appears as a placeholder that has to be
    // filled in before the script can run.
    const CliRun user
        = ddl({QStringLiteral("--type"), QStringLiteral("USER"), QStringLiteral("HR")}, "SYSTEM/MANAGER");
    EXPECT_EQ(user.status, 0) << user.err.toStdString();
    EXPECT_TRUE(user.out.startsWith(QStringLiteral("CREATE USER HR IDENTIFIED BY <password>\r\n")));
}

TEST_F(CliSchemaDdl, WholeSchema)
{
    const CliRun r = ddl({QStringLiteral("--schema"), QStringLiteral("scott")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    for (const char *piece : {"-- TABLE SCOTT.EMP\r\nCREATE TABLE SCOTT.EMP", "-- foreign keys of SCOTT\r\n",
             "-- PACKAGE SCOTT.EMP_MGMT\r\n", "-- TRIGGER SCOTT.EMP_BIU\r\n"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(piece))) << piece;
    // Compares where the two headings first appear: a cluster has to exist before a table can be
    // created in it.
    EXPECT_LT(r.out.indexOf(QStringLiteral("-- CLUSTER SCOTT.EMP_DEPT_CLU")),
        r.out.indexOf(QStringLiteral("-- TABLE SCOTT.DEPT_BUDGET")));
}

TEST_F(CliSchemaDdl, MistakesAreNamed)
{
    // Status 2 goes with arguments that cannot be read, status 1 with a well-formed request for an
    // object that is not found. The last case differs from the second only in having an owner
    // before the name.
    const struct
    {
        QStringList args;
        int status;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--type"), QStringLiteral("widget"), QStringLiteral("SCOTT.X")}, 2,
            "velmora-cli ddl: 'widget' is not a kind of object"},
        {{QStringLiteral("--type"), QStringLiteral("VIEW"), QStringLiteral("X")}, 2,
            "velmora-cli ddl: 'X' is not OWNER.NAME"},
        {{QStringLiteral("--type")}, 2, "velmora-cli ddl: --type needs a kind"},
        {{QStringLiteral("--schema"), QStringLiteral("SCOTT"), QStringLiteral("--type"),
             QStringLiteral("VIEW")},
            2, "velmora-cli ddl: --type and --schema do not go together"},
        {{QStringLiteral("--type"), QStringLiteral("VIEW"), QStringLiteral("SCOTT.NONE")}, 1,
            "velmora-cli ddl: view SCOTT.NONE does not exist, or you may not see it"},
    };
    for (const auto &c : cases) {
        const CliRun r = ddl(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        // Only the start is compared, so more text may follow the message. Standard output must
        // stay empty, or a script redirected to a file would contain something other than DDL.
        EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.message))) << r.err.toStdString();
        EXPECT_EQ(r.out, QString()) << c.message;
    }
}

} // namespace
