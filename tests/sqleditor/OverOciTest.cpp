// The SQL editor over the OCI driver and the stand-in client (tests/ocistandin): a page opens its
// session through OCI, shows a query's rows, and keeps a change uncommitted until it is committed;
// the procedure runner shows a REF CURSOR that comes back through OCI.
#include "SQLEditorTestSupport.h"

#include "sqleditor/ResultGridModel.h"
#include "sqleditor/frmProcedureRun.h"

#include "shell/OraBarConn.h"

#include <QAction>

using namespace sqledtest;

namespace {

// Runs the SQL editor and the procedure runner on a connection that names a host and a service
// instead of a LOCAL file. The base fixture first connects to the LOCAL database; SetUp here then
// names the client in ORACLE_HOME, hands it the same editor.db and connects a second time, so the
// tests work on the connection made last. One test goes through an editor page and its result
// grid, the other creates a procedure on the session and reads the grid of its cursor. Both count
// on the emp and dept rows of SCOTT.
class OverOciTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Both variables are in place before ConnectClick, so the client is already named when the
        // second connection opens.
        qputenv("ORACLE_HOME", VELMORA_OCI_STANDIN_HOME);
        qputenv("VELMORA_STANDIN_DB", folder().filePath(QStringLiteral("editor.db")).toLocal8Bit());
        mainFrm->SetLoginFunction([](QWidget *) {
            return shelltest::LocalLogin(
                QStringLiteral("dbhost:1521/orcl"), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
        });
        mainFrm->ConnectClick();
    }
    void TearDown() override
    {
        // The main window closes first, while ORACLE_HOME still names the client its connection
        // was opened with.
        EditorTest::TearDown();
        qunsetenv("ORACLE_HOME");
    }
};

TEST_F(OverOciTest, APageRunsItsStatementsThroughOci)
{
    ASSERT_NE(mainFrm->ActiveConnection(), nullptr);
    TSQLEditorFrm *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("dbhost:1521/orcl/SCOTT")))
        << editor->windowTitle().toStdString();
    TSQLEditorFrameFrm *page = editor->ActivePage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Session()->serverVersion().contains(QStringLiteral("stand-in")));

    typeText(page, QStringLiteral("select ename, sal from emp where deptno = 10 order by ename"));
    execute(editor);
    ASSERT_EQ(page->ResultModel()->rowCount(), 3);
    EXPECT_EQ(page->ResultModel()->CellText(0, 0), QStringLiteral("CLARK"));
    // Ordered by name, department 10 is CLARK, KING, MILLER, so row 1, column 1 is the salary of
    // KING.
    EXPECT_EQ(page->ResultModel()->CellText(1, 1), QStringLiteral("5000"));

    typeText(page, QStringLiteral("update emp set sal = sal + 1 where deptno = 10"));
    execute(editor);
    EXPECT_TRUE(page->Session()->inTransaction());
    EXPECT_TRUE(editor->Command(QStringLiteral("btnCommit"))->isEnabled());
    // Puts the salaries back: the tests of one run share the database file.
    editor->Command(QStringLiteral("btnRollback"))->trigger();
    EXPECT_FALSE(page->Session()->inTransaction());
}

TEST_F(OverOciTest, TheRunnerShowsACursorThatComesBackThroughOci)
{
    ASSERT_NE(mainFrm->ActiveConnection(), nullptr);
    OraSession *session = mainFrm->ActiveConnection()->Session.get();
    session->executeStatement(
        QStringLiteral("CREATE OR REPLACE PROCEDURE scott.p_oci_rc(p_rc OUT SYS_REFCURSOR) IS\nBEGIN\n"
                       "  OPEN p_rc FOR SELECT dname FROM dept ORDER BY dname;\nEND;"));
    TProcedureRunFrm run;
    // The unquoted name p_oci_rc is stored in capitals, so the runner is asked for it in capitals
    // too.
    ASSERT_TRUE(run.Init(session, QStringLiteral("SCOTT"), QStringLiteral("P_OCI_RC"), ctProcedure));
    ASSERT_TRUE(run.ExecuteClick());
    TResultGridModel *grid = run.CursorGrid(QStringLiteral("P_RC"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("ACCOUNTING"));
}

} // namespace
