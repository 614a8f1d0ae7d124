// The table pane on SCOTT's tables, as the schema browser shows it: what each tab reads, the
// data grid's cached edits and the questions before anything would drop them, the filter and
// the sort, and the grid's exports.
#include "BrowserTestSupport.h"

#include "browser/BrowserQueries.h"
#include "browser/tables/TableDataModel.h"
#include "browser/tables/frmTableFind.h"
#include "browser/tables/frmTableSort.h"

#include "shell/OraBarConn.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QXmlStreamReader>

using namespace browsertest;

namespace {

using Tab = TTablePropertiesFrm;

// Drives the schema browser's table pane against a live Oracle schema and checks what the user
// would see, with the fixture's static helpers doing the shared work. A test opens the browser,
// shows a table on a given tab, acts through the pane's or dialog's own methods, then compares
// grid, messages, files and database. Grid rows are looked up by DEPTNO, and a second session
// reads what was really committed. Edits stay in the data model until Commit, so a test that
// commits a change to DEPT's rows also puts the old value back before it ends.
class TablePaneTest : public BrowserTest
{
protected:
    // The texts of one column of a grid, top to bottom.
    static QStringList columnTexts(QTableView *grid, int column)
    {
        // Reads the display role straight from the model, so the result is what a cell shows, not
        // the stored value behind it. A column that a delegate puts into words gives its raw text
        // here.
        QStringList out;
        QAbstractItemModel *m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column).data().toString();
        return out;
    }
    // The grid column whose header reads the caption; -1 when none does.
    static int columnOf(QTableView *grid, const QString &caption)
    {
        // The search runs over the model's columns, not the visible ones, so the hidden ROWID
        // column counts too and the result can be used directly as a model column. If two headers
        // read the same, the leftmost wins.
        QAbstractItemModel *m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        return -1;
    }
    // What another session sees of DEPT: what has been committed.
    static QString committedLoc(int deptno)
    {
        // A session of its own is the point: Oracle shows it no uncommitted change of the
        // browser's session. An edit that is merely cached or applied without a commit still reads
        // as the old LOC. An absent DEPTNO gives a null QString. The query is declared after the
        // session it points to, so it is destroyed first.
        OraSession other;
        other.setConnectString(QStringLiteral("SCOTT/TIGER@") + server());
        other.connect();
        OraQuery q(&other);
        q.setSQL(QStringLiteral("select loc from dept where deptno = %1").arg(deptno));
        q.open();
        return q.isEmpty() ? QString() : q.text(0);
    }
    // The data grid row of DEPT with that DEPTNO.
    static int deptRow(TTablePropertiesFrm *pane, int deptno)
    {
        // The comparison uses the model's current values, cached edits included: a row whose
        // DEPTNO was just typed as 50 is found under 50, not under its stored number. The tests
        // search again before most steps instead of keeping a row number over a re-read.
        TTableDataModel *m = pane->DataModel();
        const int f = 1; // DEPTNO follows ROWID
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->Value(r, f).toInt() == deptno)
                return r;
        return -1;
    }
    // Types into a cell through the model, with no editor widget. The row is made current first
    // because CancelRow, PostRow and their like take no row argument. The edit is left unposted,
    // so a caller that needs it posted must call PostRow. The fatal assertion needs a void
    // function and leaves only this helper: the calling test runs on after a failure.
    static void edit(TTablePropertiesFrm *pane, int row, int field, const QString &text)
    {
        TTableDataModel *m = pane->DataModel();
        pane->DataGrid()->setCurrentIndex(m->index(row, field));
        ASSERT_TRUE(m->setData(m->index(row, field), text));
    }
};

TEST_F(TablePaneTest, EmpShowsWhatEachTabReads)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("EMP"), Tab::tabProperties);
    ASSERT_NE(pane, nullptr);
    // The tab count is a fatal check because the steps below switch tabs by number; with a
    // different count they could land on the wrong page.
    ASSERT_EQ(pane->Tabs()->count(), 15);
    EXPECT_EQ(pane->Tabs()->tabText(10), QStringLiteral("Partions"));
    EXPECT_EQ(pane->FieldText("TABLE_NAME"), QStringLiteral("EMP"));
    EXPECT_EQ(pane->FieldText("OWNER"), QStringLiteral("SCOTT"));
    EXPECT_FALSE(pane->FieldText("TABLESPACE_NAME").isEmpty());

    // One tab with a grid column and values that must be in it. The values are a subset, not the
    // full list: further triggers, grants or dependants in the schema don't fail the case.
    struct TCase
    {
        int Tab;
        const char *Caption; // a grid column
        QStringList Expected; // values that column holds
    };
    const TCase cases[] = {
        {Tab::tabColumns, "Column Name",
            {"EMPNO", "ENAME", "JOB", "MGR", "HIREDATE", "SAL", "COMM", "DEPTNO"}},
        {Tab::tabIndexes, "Index Name", {"PK_EMP", "EMP_JOB_BIX"}},
        {Tab::tabKeys, "Key Name", {"PK_EMP"}},
        {Tab::tabForeignKeys, "Foreign Key Name", {"FK_DEPTNO"}},
        {Tab::tabTriggers, "Trigger Name", {"EMP_AUDIT_AD", "EMP_BIU"}},
        {Tab::tabGrants, "Grant To", {"APP_READER", "APP_WRITER"}},
        {Tab::tabUsedBy, "Object Name", {"EMP_BIU", "EMP_MGMT"}},
    };
    for (const TCase &c : cases) {
        // Changing the tab is what makes the pane fill that tab's grid, and the values are read
        // right after it, so the load has to be finished when setCurrentIndex returns.
        pane->Tabs()->setCurrentIndex(c.Tab);
        QTableView *grid = pane->Grid(Tab::TTab(c.Tab));
        ASSERT_NE(grid, nullptr) << c.Caption;
        const int column = columnOf(grid, QLatin1String(c.Caption));
        ASSERT_GE(column, 0) << c.Caption;
        const QStringList values = columnTexts(grid, column);
        for (const QString &v : c.Expected)
            EXPECT_TRUE(values.contains(v)) << c.Caption << ": " << v.toStdString() << " in "
                                            << values.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_TRUE(messages.empty()) << lastMessage().toStdString();

    // The details below the grids follow the selected row.
    pane->Tabs()->setCurrentIndex(Tab::tabKeys);
    // The test selects no row itself, so this also checks that the pane makes a row current when
    // the tab opens and fills the details from it.
    EXPECT_EQ(pane->DetailText("listViewKeys"), QStringLiteral("EMPNO 0"));
    {
        QTableView *keys = pane->Grid(Tab::tabKeys);
        // The model keeps the raw key type and the column's delegate turns it into words while
        // painting. The test therefore passes the raw value through displayText; reading the
        // cell's own text would not show the wording.
        EXPECT_EQ(static_cast<QStyledItemDelegate *>(keys->itemDelegateForColumn(1))
                      ->displayText(keys->model()->index(0, 1).data(), QLocale()),
            QStringLiteral("Primary Key"));
    }
    EXPECT_TRUE(pane->DetailText("edtKeys").contains(QStringLiteral("PRIMARY KEY")))
        << pane->DetailText("edtKeys").toStdString();
    pane->Tabs()->setCurrentIndex(Tab::tabForeignKeys);
    EXPECT_EQ(pane->DetailText("lviewForeignKeys"), QStringLiteral("DEPTNO 0"));
    EXPECT_TRUE(pane->DetailText("lblReferencedTable").contains(QStringLiteral("DEPT")));
    pane->Tabs()->setCurrentIndex(Tab::tabIndexes);
    EXPECT_TRUE(pane->DetailText("redtIndexDDL").contains(QStringLiteral("INDEX")))
        << pane->DetailText("redtIndexDDL").toStdString();
    EXPECT_TRUE(pane->DetailText("lblIndexInfo").contains(QStringLiteral("Index Name : ")));
    pane->Tabs()->setCurrentIndex(Tab::tabTriggers);
    // The prefix stops at EMP_ on purpose: EMP_AUDIT_AD and EMP_BIU both fit it, so the check
    // doesn't depend on which trigger is listed first.
    EXPECT_TRUE(
        pane->DetailText("editTriggers").startsWith(QStringLiteral("CREATE OR REPLACE TRIGGER SCOTT.EMP_")))
        << pane->DetailText("editTriggers").toStdString();
    EXPECT_TRUE(pane->DetailText("editTriggers").contains(QStringLiteral("BEGIN")));
    pane->Tabs()->setCurrentIndex(Tab::tabScripts);
    EXPECT_TRUE(pane->ScriptText().contains(QStringLiteral("CREATE TABLE SCOTT.EMP")))
        << pane->ScriptText().toStdString();
    // A table without partitions shows empty partition grids, no error.
    pane->Tabs()->setCurrentIndex(Tab::tabPartitions);
    EXPECT_EQ(pane->Grid(Tab::tabPartitions)->model()->rowCount(), 0);
    EXPECT_TRUE(messages.empty()) << lastMessage().toStdString();
}

TEST_F(TablePaneTest, TheCommentTabShowsTheTablesComment)
{
    // The comment is set before the pane opens, so the pane reads it on its first load. COMMENT is
    // DDL, which Oracle commits by itself, so no commit follows.
    mainFrm->ActiveConnection()->Session->executeStatement(
        QStringLiteral("comment on table BONUS is 'Yearly bonus per employee'"));
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("BONUS"), Tab::tabComment);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->DetailText("editComment"), QStringLiteral("Yearly bonus per employee"));
    // The script page must carry the comment as well, which shows that the generated DDL takes in
    // more than the CREATE TABLE statement.
    pane->Tabs()->setCurrentIndex(Tab::tabScripts);
    EXPECT_TRUE(pane->ScriptText().contains(QStringLiteral("Yearly bonus per employee")))
        << pane->ScriptText().toStdString();
}

TEST_F(TablePaneTest, APartitionedTableListsItsPartitions)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("SALES_HISTORY"), Tab::tabPartitions);
    ASSERT_NE(pane, nullptr);
    QTableView *grid = pane->Grid(Tab::tabPartitions);
    // Unlike the subset checks on EMP, this compares the whole list and its order: SALES_2023,
    // SALES_2024, then SALES_MAX.
    EXPECT_EQ(columnTexts(grid, columnOf(grid, QStringLiteral("Partition Name"))),
        (QStringList {"SALES_2023", "SALES_2024", "SALES_MAX"}));
    pane->Tabs()->setCurrentIndex(Tab::tabSubpartitions);
    EXPECT_GT(pane->Grid(Tab::tabSubpartitions)->model()->rowCount(), 0);
    EXPECT_TRUE(messages.empty()) << lastMessage().toStdString();
}

// The column comments come from the table's own owner, not from the login user's table of the
// same name.
TEST_F(TablePaneTest, ColumnCommentsAreTheTableOwners)
{
    // Taken before the second login, while SCOTT's connection is still the active one. After
    // ConnectClick below, ActiveConnection() gives SYSTEM's connection instead.
    OraSession *scott = mainFrm->ActiveConnection()->Session.get();
    // The doubled quote is SQL's way to write one quote inside a literal, so the stored comment is
    // "name of SCOTT's employee", as expected further down.
    scott->executeStatement(QStringLiteral("comment on column EMP.ENAME is 'name of SCOTT''s employee'"));
    // Stands in for the login dialog, so ConnectClick gets SYSTEM's login at once and doesn't wait
    // for a user.
    mainFrm->SetLoginFunction([](QWidget *) {
        return shelltest::LocalLogin(server(), QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    });
    mainFrm->ConnectClick();
    OraSession *system = mainFrm->ActiveConnection()->Session.get();
    // A decoy: SYSTEM gets its own EMP with an ENAME column and a different comment. A lookup by
    // table name alone, or in the login user's own tables, could then return "SYSTEM's own" and
    // fail the test.
    system->executeStatement(QStringLiteral("create table EMP (empno number, ename varchar2(10))"));
    system->executeStatement(QStringLiteral("comment on column EMP.ENAME is 'SYSTEM''s own'"));

    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // The browser works on SYSTEM's connection here, so the schema has to be switched before EMP
    // is looked up in the tree. Otherwise the pane could show the decoy table.
    b->SetSchema(QStringLiteral("SCOTT"));
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("EMP"), Tab::tabColumns);
    ASSERT_NE(pane, nullptr);
    QTableView *grid = pane->Grid(Tab::tabColumns);
    const int row
        = columnTexts(grid, columnOf(grid, QStringLiteral("Column Name"))).indexOf(QStringLiteral("ENAME"));
    ASSERT_GE(row, 0);
    // The comment box follows the grid's current row, so ENAME's row is made current before the
    // box is read. Any column of that row would do.
    grid->setCurrentIndex(grid->model()->index(row, 0));
    EXPECT_EQ(pane->DetailText("editColumnComment"), QStringLiteral("name of SCOTT's employee"));
    system->executeStatement(QStringLiteral("drop table EMP"));
}

// The triggers of a table are found by the table's owner: one that another schema owns on the
// table is listed too.
TEST_F(TablePaneTest, TriggersOfAnotherOwnerOnTheTableAreListed)
{
    mainFrm->SetLoginFunction([](QWidget *) {
        return shelltest::LocalLogin(server(), QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    });
    mainFrm->ConnectClick();
    OraSession *system = mainFrm->ActiveConnection()->Session.get();
    // The trigger belongs to SYSTEM while its table belongs to SCOTT, so a lookup by trigger owner
    // SCOTT would miss it. Its body does nothing, so updates of EMP act as before while it exists.
    system->executeStatement(QStringLiteral("create or replace trigger SYSTEM.EMP_WATCH before update on "
                                            "SCOTT.EMP for each row begin null; end;"));

    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    b->SetSchema(QStringLiteral("SCOTT"));
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("EMP"), Tab::tabTriggers);
    ASSERT_NE(pane, nullptr);
    QTableView *grid = pane->Grid(Tab::tabTriggers);
    // The names are copied out of the grid first, so the trigger can be dropped before the checks:
    // a failed expectation then can't leave it behind on SCOTT's table.
    const QStringList names = columnTexts(grid, columnOf(grid, QStringLiteral("Trigger Name")));
    system->executeStatement(QStringLiteral("drop trigger SYSTEM.EMP_WATCH"));
    EXPECT_TRUE(names.contains(QStringLiteral("EMP_WATCH"))) << names.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("EMP_BIU")));
    EXPECT_TRUE(messages.empty()) << lastMessage().toStdString();
}

TEST_F(TablePaneTest, PostedEditsReachTheTableOnCommitAndCancelledOnesNever)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DEPT"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    TTableDataModel *m = pane->DataModel();
    // DEPT holds departments 10, 20, 30 and 40. The field numbers used with it are 0 for ROWID, 1
    // for DEPTNO, 2 for DNAME and 3 for LOC.
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_TRUE(pane->DataGrid()->isColumnHidden(0)); // ROWID
    EXPECT_EQ(pane->DataStatus(), QStringLiteral("Row   1 of   4 total rows"));

    const int row = deptRow(pane, 40);
    ASSERT_GE(row, 0);
    edit(pane, row, 3, QStringLiteral("SALEM"));
    // Cancels the row while its edit is still unposted. The old LOC comes back in the grid, and
    // the Commit that follows has nothing to write but still reports success.
    pane->CancelRow();
    EXPECT_FALSE(pane->DataChanged());
    EXPECT_EQ(m->Value(row, 3).toString(), QStringLiteral("BOSTON"));
    EXPECT_TRUE(pane->Commit());
    EXPECT_EQ(committedLoc(40), QStringLiteral("BOSTON"));

    edit(pane, row, 3, QStringLiteral("SALEM"));
    // Posting closes the row's edit and moves it to the cache. DataChanged() becomes true, yet the
    // database is not touched until Commit.
    pane->PostRow();
    EXPECT_TRUE(pane->DataChanged());
    EXPECT_EQ(committedLoc(40), QStringLiteral("BOSTON")); // cached, not yet applied
    EXPECT_TRUE(pane->Commit());
    EXPECT_FALSE(pane->DataChanged());
    EXPECT_EQ(committedLoc(40), QStringLiteral("SALEM"));

    // Insert and delete go the same way; Rollback drops them.
    pane->InsertRow();
    // InsertRow makes the new row current, and that is how the test learns its position; nothing
    // here assumes that it is first or last.
    const int fresh = pane->DataGrid()->currentIndex().row();
    edit(pane, fresh, 1, QStringLiteral("50"));
    edit(pane, fresh, 2, QStringLiteral("TESTING"));
    pane->Rollback();
    EXPECT_EQ(m->rowCount(), 4);
    pane->InsertRow();
    edit(pane, pane->DataGrid()->currentIndex().row(), 1, QStringLiteral("50"));
    // Commit is called without PostRow: it must take in the row still being edited, or the new
    // department 50 would be lost. DNAME and LOC were left unfilled.
    EXPECT_TRUE(pane->Commit());
    EXPECT_EQ(m->rowCount(), 5);
    // The row is searched by its DEPTNO again because its place in the grid after the commit is
    // not assumed. DeleteRow then acts on the current row and, like the insert, needs a Commit to
    // reach the table.
    pane->DataGrid()->setCurrentIndex(m->index(deptRow(pane, 50), 1));
    pane->DeleteRow();
    EXPECT_TRUE(pane->Commit());
    EXPECT_EQ(m->rowCount(), 4);

    // A value that is no number for DEPTNO is refused and the row stays as it was.
    EXPECT_FALSE(m->setData(m->index(row, 1), QStringLiteral("forty")));
    EXPECT_FALSE(pane->DataChanged());

    // The SALEM edit was committed and outlives this test, so BOSTON is put back for the tests
    // that read department 40 later.
    edit(pane, row, 3, QStringLiteral("BOSTON"));
    EXPECT_TRUE(pane->Commit());
    EXPECT_EQ(committedLoc(40), QStringLiteral("BOSTON"));
    EXPECT_TRUE(messages.empty()) << lastMessage().toStdString();
}

// A failed apply keeps every edit: nothing the user typed is lost.
TEST_F(TablePaneTest, AFailedCommitKeepsTheEdits)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DEPT"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    const int row = deptRow(pane, 10);
    // Department 10 is renumbered to 20, which exists. The model accepts it as a valid number, and
    // only the server refuses it at Commit because of the primary key.
    edit(pane, row, 1, QStringLiteral("20")); // the primary key of another row
    EXPECT_FALSE(pane->Commit());
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ORA-"))) << lastMessage().toStdString();
    EXPECT_TRUE(pane->DataChanged());
    // The grid must still show the typed 20 in the same row, so the user can correct it and commit
    // again. Rollback is what finally drops the edit.
    EXPECT_EQ(pane->DataModel()->Value(row, 1).toInt(), 20);
    pane->Rollback();
    EXPECT_FALSE(pane->DataChanged());
}

// Every path that would drop cached edits asks first; Cancel keeps them where they are.
TEST_F(TablePaneTest, EveryPathThatWouldDropEditsAsksFirst)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DEPT"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    const QString asked = QStringLiteral("Table DEPT has been modified. Save changes ?");
    // Path names the case in failure messages, and Do performs the step that would lose the edit.
    // The lambdas hold references to the test's locals, so they are usable only inside this test.
    struct TCase
    {
        const char *Path;
        std::function<void()> Do;
    };
    const TCase cases[] = {
        {"sort", [&] { pane->SortColumn(2, 1); }},
        {"filter",
            [&] {
                pane->DataFilter()->setText(QStringLiteral("where deptno > 10"));
                pane->ApplyFilter();
            }},
        {"refresh", [&] { pane->RefreshData(); }},
        {"tab change", [&] { pane->Tabs()->setCurrentIndex(Tab::tabColumns); }},
        {"another table", [&] { b->NodeClick(objectNode(b, okTables, QStringLiteral("EMP"))); }},
        {"closing the window", [&] { b->parentWidget()->close(); }},
    };
    for (const TCase &c : cases) {
        // Both are set in each round: the emptied list lets the check below prove that exactly one
        // question came, and Cancel has to be the answer to it.
        questions.clear();
        question = QMessageBox::Cancel;
        // The edit is not posted, so the question must come for a row still being typed, not just
        // for cached rows. Department 30 also satisfies the filter case's "where deptno > 10", so
        // it would be in the grid even with that filter in force.
        edit(pane, deptRow(pane, 30), 3, QStringLiteral("BOISE"));
        c.Do();
        EXPECT_EQ(questions, QStringList {asked}) << c.Path;
        EXPECT_TRUE(pane->DataChanged()) << c.Path;
        // After Cancel nothing may have moved: the typed value, the tab, the pane in front, the
        // empty sort and the open window are each checked, since each path above would change one
        // of them.
        EXPECT_EQ(pane->DataModel()->Value(deptRow(pane, 30), 3).toString(), QStringLiteral("BOISE"))
            << c.Path;
        EXPECT_EQ(pane->Tabs()->currentIndex(), int(Tab::tabData)) << c.Path;
        EXPECT_EQ(b->CurrentPane, pane) << c.Path;
        EXPECT_TRUE(pane->SortClause().isEmpty()) << c.Path;
        EXPECT_FALSE(b->parentWidget()->isHidden()) << c.Path;
        // Drops the kept edit, so the next case starts from an unmodified row and its one question
        // belongs to its own step.
        pane->Rollback();
    }

    // No discards the edits and goes on: the sort runs.
    question = QMessageBox::No;
    edit(pane, deptRow(pane, 30), 3, QStringLiteral("BOISE"));
    // The arguments are a grid column and an order: 1 is ascending, 2 descending, and 0 removes
    // the sort, as a later test does. Column 2 is DNAME, hence "ORDER BY DNAME asc".
    pane->SortColumn(2, 1);
    EXPECT_FALSE(pane->DataChanged());
    EXPECT_EQ(pane->SortClause(), QStringLiteral(" ORDER BY DNAME asc \r\n"));
    EXPECT_EQ(committedLoc(30), QStringLiteral("CHICAGO"));
    // Yes applies them first.
    question = QMessageBox::Yes;
    edit(pane, deptRow(pane, 30), 3, QStringLiteral("BOISE"));
    // With Yes the edit has to be committed before the rows are read again. BOISE must therefore
    // be visible to the second session, and the sort must have changed to descending as well.
    pane->SortColumn(2, 2);
    EXPECT_EQ(pane->SortClause(), QStringLiteral(" ORDER BY DNAME desc \r\n"));
    EXPECT_EQ(committedLoc(30), QStringLiteral("BOISE"));
    // Puts back the LOC that the Yes answer replaced; the commit above is permanent.
    edit(pane, deptRow(pane, 30), 3, QStringLiteral("CHICAGO"));
    EXPECT_TRUE(pane->Commit());
}

// Closing the main window asks once for the browser's edited rows with the other windows' work;
// Yes applies them before the window goes.
TEST_F(TablePaneTest, TheMainWindowsCloseQuestionNamesEditedRows)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DEPT"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    edit(pane, deptRow(pane, 20), 3, QStringLiteral("AUSTIN"));
    QStringList asked;
    // Replaces the main window's closing question and records each text, so the size check below
    // proves that it was asked once and not once for each window.
    mainFrm->SetCloseQuestion([&asked](QWidget *, const QString &text) {
        asked << text;
        return QMessageBox::Yes;
    });
    EXPECT_TRUE(mainFrm->close());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("DEPT"))) << asked.first().toStdString();
    EXPECT_EQ(committedLoc(20), QStringLiteral("AUSTIN"));
    // The main window has been closed, so DALLAS is put back through a session of the test's own.
    // An UPDATE, unlike DDL, needs the explicit commit to be seen by others; the export test
    // expects DALLAS for department 20.
    OraSession s;
    s.setConnectString(QStringLiteral("SCOTT/TIGER@") + server());
    s.connect();
    s.executeStatement(QStringLiteral("update dept set loc = 'DALLAS' where deptno = 20"));
    s.commit();
}

TEST_F(TablePaneTest, DuplicateRowAndRecordCount)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DEPT"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    TTableDataModel *m = pane->DataModel();
    pane->DataGrid()->setCurrentIndex(m->index(deptRow(pane, 30), 2));
    pane->DuplicateRow();
    ASSERT_EQ(m->rowCount(), 5);
    const int copy = pane->DataGrid()->currentIndex().row();
    // The copy counts as a new row: it takes over the values, such as SALES from department 30,
    // but has no ROWID because no stored row stands behind it yet.
    EXPECT_EQ(m->RowState(copy), TTableDataModel::rsInserted);
    EXPECT_FALSE(m->RowId(copy).isValid());
    EXPECT_EQ(m->Value(copy, 2).toString(), QStringLiteral("SALES"));
    // The copy was never committed, so Rollback just takes it away and the count goes from 5 back
    // to 4.
    pane->Rollback();
    EXPECT_EQ(m->rowCount(), 4);
    pane->ShowRecordCount();
    EXPECT_EQ(lastMessage(), QStringLiteral("Record count : 4"));
}

// What a cell editor starts from reads back as the same value: opening and leaving a cell
// changes nothing, for texts, numbers, decimals and dates alike.
TEST_F(TablePaneTest, ACellEditorsTextReadsBackUnchanged)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("EMP"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    TTableDataModel *m = pane->DataModel();
    ASSERT_GT(m->rowCount(), 0);
    // Starts at 1 because field 0 is the ROWID, the row's key and not something to edit. For the
    // others, the edit role's text is written back unchanged, as an editor does when it is left
    // without typing.
    for (int f = 1; f < m->columnCount(); ++f) {
        const QModelIndex cell = m->index(0, f);
        const QVariant before = m->Value(0, f);
        EXPECT_TRUE(m->setData(cell, cell.data(Qt::EditRole))) << m->Fields()[f].name.toStdString();
        EXPECT_EQ(m->Value(0, f), before) << m->Fields()[f].name.toStdString();
    }
    // Writing back an equal value must succeed without marking the row as modified. Otherwise just
    // walking through cells would bring up the save question.
    EXPECT_FALSE(pane->DataChanged());
    // A date typed as the editor shows it is taken as that date.
    int hired = -1;
    for (int f = 0; f < m->columnCount(); ++f)
        if (m->Fields()[f].name == QLatin1String("HIREDATE"))
            hired = f;
    ASSERT_GE(hired, 0);
    EXPECT_TRUE(m->setData(m->index(0, hired), QStringLiteral("1999-12-31")));
    EXPECT_EQ(m->Value(0, hired).toDateTime().date(), QDate(1999, 12, 31));
    // Text that is no date is refused by setData. If it were taken, the failure message would show
    // the field's type and the value that was stored.
    EXPECT_FALSE(m->setData(m->index(0, hired), QStringLiteral("no date")))
        << fieldTypeName(m->Fields()[hired].type).toStdString()
        << m->Value(0, hired).toString().toStdString();
    pane->Rollback();
}

TEST_F(TablePaneTest, TheFilterNeedsWhereAndKeepsTheSort)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DEPT"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->DataFilter()->placeholderText(), QStringLiteral("Enter where clause"));
    // The sort is set before the filter, so the query text below shows whether it survives
    // ApplyFilter.
    pane->SortColumn(1, 2); // descending
    pane->DataFilter()->setText(QStringLiteral("deptno > 20"));
    pane->ApplyFilter();
    // A filter that doesn't begin with "where" is turned down before any query runs, so the grid
    // keeps its four rows.
    EXPECT_EQ(lastMessage(), QStringLiteral("You must enter first word equel WHERE clause"));
    EXPECT_EQ(pane->DataModel()->rowCount(), 4);

    pane->DataFilter()->setText(QStringLiteral("where deptno > 20"));
    pane->ApplyFilter();
    // The filter text goes in as typed and the sort clause brings its own leading space and line
    // end. The alias x is needed because Oracle doesn't allow a bare * next to another select item
    // such as ROWID.
    EXPECT_EQ(pane->DataQueryText(),
        QStringLiteral("select ROWID, x.* from SCOTT.DEPT x where deptno > 20 ORDER BY DEPTNO desc \r\n"));
    EXPECT_EQ(columnTexts(pane->DataGrid(), 1), (QStringList {"40", "30"}));
    pane->SortColumn(1, 0);
    EXPECT_TRUE(pane->SortClause().isEmpty());
}

// A header click asks the sort dialog, preset to the column's order; "Ok" reads the rows again
// in the order chosen, "Cancel" keeps them.
TEST_F(TablePaneTest, TheHeaderClickSortsThroughTheSortDialog)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DEPT"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    int dname = -1;
    for (int f = 0; f < pane->DataModel()->Fields().size(); ++f)
        if (pane->DataModel()->Fields()[f].name == QLatin1String("DNAME"))
            dname = f;
    ASSERT_GE(dname, 0);
    // Each case starts from the order the case before it left, so they can't be reordered:
    // ascending chosen in the first is the preset of the second. The third cancels, so the fourth
    // still finds descending preset.
    struct TCase
    {
        const char *Preset; // the button checked when the dialog comes up
        const char *Choice; // nullptr: Cancel
        QStringList Names;
    };
    const TCase cases[] = {
        {"rbRemoveSort", "rbSortAsc", {"ACCOUNTING", "OPERATIONS", "RESEARCH", "SALES"}},
        {"rbSortAsc", "rbSortDesc", {"SALES", "RESEARCH", "OPERATIONS", "ACCOUNTING"}},
        {"rbSortDesc", nullptr, {"SALES", "RESEARCH", "OPERATIONS", "ACCOUNTING"}},
        {"rbSortDesc", "rbRemoveSort", {"ACCOUNTING", "RESEARCH", "SALES", "OPERATIONS"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Choice ? c.Choice : "Cancel");
        bool asked = false;
        // The sort dialog is modal and holds up the signal below until it closes, so the clicks
        // are queued beforehand. The zero timer fires in the dialog's own event loop. Without a
        // dialog, asked stays false and the check after the signal fails instead of the test
        // hanging.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TTableSortFrm *>(QApplication::activeModalWidget());
            if (!d)
                return;
            asked = true;
            EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("lblColumn"))->text(), QStringLiteral("DNAME"));
            EXPECT_TRUE(d->findChild<QRadioButton *>(QLatin1String(c.Preset))->isChecked());
            if (!c.Choice) {
                d->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
                return;
            }
            d->findChild<QRadioButton *>(QLatin1String(c.Choice))->setChecked(true);
            d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        // Emits the header's own signal rather than simulating a mouse click, so the test needs no
        // pixel position. By the time it returns, the dialog is closed and the rows have been read
        // again.
        Q_EMIT pane->DataGrid()->horizontalHeader()->sectionClicked(dname);
        EXPECT_TRUE(asked);
        EXPECT_EQ(columnTexts(pane->DataGrid(), dname), c.Names);
    }
}

TEST_F(TablePaneTest, ExportsWriteFilesOtherProgramsRead)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DEPT"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    QTemporaryDir out;
    QString error;

    // The file name's extension picks the format: .txt gives comma-separated lines here, and
    // .html, .xml and .xlsx below give the other three.
    ASSERT_TRUE(pane->ExportGrid(out.filePath(QStringLiteral("dept.txt")), &error)) << error.toStdString();
    const QString csv = QString::fromUtf8(testsupport::readAll(out.filePath(QStringLiteral("dept.txt"))));
    // The header begins with DEPTNO, so the hidden ROWID column is left out of the export. Lines
    // end in CR LF.
    EXPECT_TRUE(csv.startsWith(QStringLiteral("DEPTNO,DNAME,LOC\r\n10,ACCOUNTING,NEW YORK\r\n")))
        << csv.toStdString();

    ASSERT_TRUE(pane->ExportGrid(out.filePath(QStringLiteral("dept.html")), &error)) << error.toStdString();
    const QString html = QString::fromUtf8(testsupport::readAll(out.filePath(QStringLiteral("dept.html"))));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>DNAME</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>ACCOUNTING</td>")));

    ASSERT_TRUE(pane->ExportGrid(out.filePath(QStringLiteral("dept.xml")), &error)) << error.toStdString();
    QXmlStreamReader xml(testsupport::readAll(out.filePath(QStringLiteral("dept.xml"))));
    QStringList names;
    // Collects the text of elements whose NAME attribute is DNAME; an element without that
    // attribute yields an empty value and is passed over. The loop also ends on malformed XML, so
    // hasError() has to be checked afterwards.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement
            && xml.attributes().value(QStringLiteral("NAME")) == QStringLiteral("DNAME"))
            names << xml.readElementText();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(names, (QStringList {"ACCOUNTING", "RESEARCH", "SALES", "OPERATIONS"}));

    // The workbook is a zip of XML parts: its strings and its numbers are where a spreadsheet
    // program looks for them.
    const QString xlsx = out.filePath(QStringLiteral("dept.xlsx"));
    ASSERT_TRUE(pane->ExportGrid(xlsx, &error)) << error.toStdString();
    // Prints one member of the workbook through the external unzip program. If the program or the
    // member is absent the result is empty, and the checks on it fail.
    auto part = [&](const char *name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QLatin1String(name)});
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    };
    const QString strings = part("xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains(QStringLiteral("<t>ACCOUNTING</t>"))) << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("<t>DNAME</t>")));
    const QString sheet = part("xl/worksheets/sheet1.xml");
    // A text cell would hold an index into the shared strings. This sheet has 3 captions, 4 names
    // and 4 places, 11 strings with indexes 0 to 10, so a 40 can only be DEPTNO itself stored as a
    // number.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>40</v>"))) << sheet.toStdString();

    // The INSERT script of the selected rows, owner and table named.
    pane->DataGrid()->setCurrentIndex(pane->DataModel()->index(deptRow(pane, 20), 1));
    const QString sql = pane->CreateSQLForSelectedRows();
    EXPECT_TRUE(sql.startsWith(QStringLiteral("INSERT INTO SCOTT.DEPT\r\n  ( DEPTNO, DNAME, LOC ) \r\nVALUES "
                                              "\r\n  ( 20, 'RESEARCH', 'DALLAS' ); ")))
        << sql.toStdString();
}

TEST_F(TablePaneTest, TheTablePopupExportsDDLAndData)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    QTreeWidgetItem *dept = objectNode(b, okTables, QStringLiteral("DEPT"));
    b->NodeClick(dept, true);
    QTemporaryDir out;
    QMenu *exportMenu = b->PopupTable()->findChild<QMenu *>(QStringLiteral("miExport"));
    ASSERT_NE(exportMenu, nullptr);
    // Runs one export action from start to end: fileAnswer is the reply the file dialog would
    // give, so it must be set before the trigger. The return value is the written file's content,
    // empty if there is no file.
    auto run = [&](const char *action, const char *file) {
        fileAnswer = out.filePath(QLatin1String(file));
        exportMenu->findChild<QAction *>(QLatin1String(action))->trigger();
        return QString::fromUtf8(testsupport::readAll(fileAnswer));
    };
    EXPECT_TRUE(run("miExportDDL", "dept.sql").contains(QStringLiteral("CREATE TABLE SCOTT.DEPT")));
    const QString inserts = run("miExportData", "dept_rows.sql");
    EXPECT_EQ(inserts.count(QStringLiteral("INSERT INTO SCOTT.DEPT")), 4) << inserts.toStdString();
    EXPECT_TRUE(run("miExportDataCSV", "dept.csv").startsWith(QStringLiteral("DEPTNO,DNAME,LOC\r\n")));
    // A cancelled data export writes nothing.
    b->SetExportStarted([] { return false; });
    EXPECT_TRUE(run("miExportData", "never.sql").isEmpty());
    // An empty result from run() fits an empty file as well as none, so the file's absence is
    // checked separately.
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("never.sql"))));
    b->SetExportStarted(nullptr);
    EXPECT_TRUE(messages.empty()) << lastMessage().toStdString();
    EXPECT_TRUE(b->Output()->toPlainText().contains(QStringLiteral("dept_rows.sql")));
}

// "Find Data..." on EMP's grid: conditions on one or more fields, exact or by their beginning,
// with or without regard to case; the grid's cursor goes to the first row found and stays where
// it was when none matches.
TEST_F(TablePaneTest, FindDataLocatesTheFirstMatchingRow)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("EMP"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    TTableDataModel *m = pane->DataModel();
    const int ename = columnOf(pane->DataGrid(), QStringLiteral("ENAME"));
    const int job = columnOf(pane->DataGrid(), QStringLiteral("JOB"));
    ASSERT_GE(ename, 0);
    ASSERT_GE(job, 0);
    QAction *find = pane->findChild<QMenu *>(QStringLiteral("popData"))
                        ->findChild<QAction *>(QStringLiteral("miFindData"));
    ASSERT_NE(find, nullptr);
    // A search and the employee it should stop at. Several conditions must hold together: CLERK
    // and department 30 lead to JAMES, while PRESIDENT and 30 match nobody. "MAR" finds MARTIN
    // only with Partial set.
    struct TCase
    {
        const char *Name;
        QList<std::pair<const char *, const char *>> Conditions; // field, value
        bool CaseInsensitive;
        bool Partial;
        const char *Found; // the ENAME of the row found; nullptr when none matches
    };
    const TCase cases[] = {
        {"exact", {{"ENAME", "KING"}}, false, false, "KING"},
        {"case matters", {{"ENAME", "king"}}, false, false, nullptr},
        {"case ignored", {{"ENAME", "king"}}, true, false, "KING"},
        {"beginning only when partial", {{"ENAME", "MAR"}}, false, false, nullptr},
        {"partial", {{"ENAME", "MAR"}}, false, true, "MARTIN"},
        {"partial, case ignored", {{"ENAME", "mil"}}, true, true, "MILLER"},
        {"two fields", {{"JOB", "CLERK"}, {"DEPTNO", "30"}}, false, false, "JAMES"},
        {"two fields, none both", {{"JOB", "PRESIDENT"}, {"DEPTNO", "30"}}, false, false, nullptr},
    };
    for (const TCase &c : cases) {
        // The cursor starts on the first row, in the JOB column.
        pane->DataGrid()->setCurrentIndex(m->index(0, job));
        messages.clear();
        bool ran = false;
        QStringList preselected;
        // Queued before the menu action because the find dialog is modal and blocks trigger(). If
        // no dialog comes up, the assertion leaves just this lambda and ran stays false, which the
        // test checks afterwards.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TTableFindFrm *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            ran = true;
            for (QListWidgetItem *item : d->FieldList()->selectedItems())
                preselected << item->text();
            for (const auto &[field, value] : c.Conditions) {
                // Adding makes one condition for each selected field, and the dialog opens with
                // the cursor's column selected. Without clearing, ENAME = KING would bring JOB =
                // KING along and nothing would match.
                d->FieldList()->clearSelection();
                const auto items = d->FieldList()->findItems(QLatin1String(field), Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1) << field;
                items.first()->setSelected(true);
                d->ValueBox()->setText(QLatin1String(value));
                d->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
                EXPECT_TRUE(d->ValueBox()->text().isEmpty());
            }
            d->CaseInsensitive()->setChecked(c.CaseInsensitive);
            d->PartialKey()->setChecked(c.Partial);
            d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            // A successful search closes the dialog by itself. After a failed one it has to be
            // rejected here, or trigger() would never return.
            if (d->isVisible()) // nothing found: the dialog stays for another try
                d->reject();
        });
        find->trigger();
        ASSERT_TRUE(ran) << c.Name;
        EXPECT_EQ(preselected, QStringList {QStringLiteral("JOB")}) << c.Name;
        const QModelIndex at = pane->DataGrid()->currentIndex();
        if (c.Found) {
            EXPECT_TRUE(messages.empty()) << c.Name << ": " << lastMessage().toStdString();
            EXPECT_EQ(m->index(at.row(), ename).data().toString(), QLatin1String(c.Found)) << c.Name;
            // The cursor moves to the row found but keeps its column: it started in JOB and must
            // still be there, even when the search was on ENAME.
            EXPECT_EQ(at.column(), job) << c.Name;
        } else {
            EXPECT_EQ(lastMessage(), QStringLiteral("No records match your search criteria.")) << c.Name;
            EXPECT_EQ(at.row(), 0) << c.Name;
        }
    }
}

// The dialog's own checks: a condition needs a value, Delete takes the selected one away, and
// every selected field gets a condition of its own.
TEST_F(TablePaneTest, FindDialogConditions)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("EMP"), Tab::tabData);
    ASSERT_NE(pane, nullptr);
    // Built directly and never shown, so its click methods can be called in turn without a modal
    // loop. The second argument is the field selected at the start, ENAME.
    TTableFindFrm d(pane->DataModel(), QStringLiteral("ENAME"));
    // Sends the dialog's messages to the fixture's list, so lastMessage() sees them and no box
    // waits for a click.
    d.SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
        messages.push_back({icon, text});
    });
    // ROWID is the grid's key, not a field to search.
    EXPECT_TRUE(d.FieldList()->findItems(QStringLiteral("ROWID"), Qt::MatchExactly).isEmpty());
    EXPECT_FALSE(d.AddClick());
    EXPECT_EQ(lastMessage(), QStringLiteral("You must enter Field Value"));
    EXPECT_EQ(d.Conditions()->count(), 0);
    // JOB joins ENAME in the selection, so a single Add with one value creates two conditions.
    d.FieldList()->findItems(QStringLiteral("JOB"), Qt::MatchExactly).first()->setSelected(true);
    d.ValueBox()->setText(QStringLiteral("A=B"));
    EXPECT_TRUE(d.AddClick());
    ASSERT_EQ(d.Conditions()->count(), 2);
    EXPECT_EQ(d.Conditions()->item(0)->text(), QStringLiteral("ENAME=A=B"));
    EXPECT_EQ(d.Conditions()->item(1)->text(), QStringLiteral("JOB=A=B"));
    d.Conditions()->setCurrentRow(0);
    d.DeleteClick();
    ASSERT_EQ(d.Conditions()->count(), 1);
    EXPECT_EQ(d.Conditions()->item(0)->text(), QStringLiteral("JOB=A=B"));
    // The value is everything after the first "=": no employee's job is "A=B".
    messages.clear();
    // OkClick returns -1 when no row matches. Splitting the condition at the last "=" would look
    // for a field called "JOB=A" instead.
    EXPECT_EQ(d.OkClick(), -1);
    EXPECT_EQ(lastMessage(), QStringLiteral("No records match your search criteria."));
}

// "Export Data" of several tables chosen in the tree at once: the first to the chosen file, the
// others beside it under their own names; existing files are replaced only when the user says
// so, and a cancel at any table writes no file at all.
TEST_F(TablePaneTest, SeveralSelectedTablesExportTheirDataEach)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    const QStringList names {QStringLiteral("DEPT"), QStringLiteral("EMP"), QStringLiteral("SALGRADE")};
    // DEPT picked, then the others added to the selection as a Ctrl click does: each becomes
    // current (its pane shows) and the earlier ones stay selected.
    QTreeWidget *tree = b->Tree();
    for (int i = 0; i < names.size(); ++i) {
        QTreeWidgetItem *node = objectNode(b, okTables, names[i]);
        ASSERT_NE(node, nullptr) << names[i].toStdString();
        tree->setCurrentItem(
            node, 0, i == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
    }
    EXPECT_EQ(b->ObjectName, QStringLiteral("SALGRADE"));
    // The order matters as well as the content: the first table gets the file name the user chose,
    // so DEPT must come first.
    ASSERT_EQ(b->SelectedTables(), names);
    QMenu *exportMenu = b->PopupTable()->findChild<QMenu *>(QStringLiteral("miExport"));
    ASSERT_NE(exportMenu, nullptr);
    // Counts a table's rows through a separate session, so the expected number comes from the
    // database and not from the export being checked.
    auto rowsOf = [](const QString &table) {
        OraSession s;
        s.setConnectString(QStringLiteral("SCOTT/TIGER@") + server());
        s.connect();
        OraQuery q(&s);
        q.setSQL(QStringLiteral("select count(*) from ") + table);
        q.open();
        return q.text(0).toInt();
    };
    struct TCase
    {
        const char *Action;
        const char *Chosen;
        const char *Extension;
        const char *RowMark; // what each row of a table writes once
    };
    const TCase cases[] = {
        {"miExportData", "first.sql", ".sql", "INSERT INTO SCOTT."},
        {"miExportDataCSV", "first.csv", ".csv", "\r\n"},
    };
    for (const TCase &c : cases) {
        QTemporaryDir out;
        fileAnswer = out.filePath(QLatin1String(c.Chosen));
        exportMenu->findChild<QAction *>(QLatin1String(c.Action))->trigger();
        EXPECT_TRUE(messages.empty()) << c.Action << ": " << lastMessage().toStdString();
        for (int i = 0; i < names.size(); ++i) {
            const QString file = i == 0 ? fileAnswer : out.filePath(names[i] + QLatin1String(c.Extension));
            const QString text = QString::fromUtf8(testsupport::readAll(file));
            // A CSV file has its header line besides the rows.
            const int header = QLatin1String(c.Extension) == QLatin1String(".csv") ? 1 : 0;
            // The mark is counted, not just looked for. DEPT with 4 rows must give 4 INSERT
            // statements, and in CSV 5 line ends, one of them from the header.
            EXPECT_EQ(text.count(QLatin1String(c.RowMark)), rowsOf(names[i]) + header)
                << c.Action << " " << file.toStdString();
            if (header == 0) {
                EXPECT_TRUE(text.contains(QStringLiteral("INSERT INTO SCOTT.") + names[i]))
                    << file.toStdString();
            }
        }
    }

    QTemporaryDir out;
    fileAnswer = out.filePath(QStringLiteral("first.sql"));
    // Cancelled at the second table: not even the first table's file is written.
    int started = 0;
    // The first call gives 1 < 2 and lets DEPT start, the second gives 2 < 2 and cancels at EMP.
    // The count of exactly 2 below shows that SALGRADE was not asked for any more.
    b->SetExportStarted([&started] { return ++started < 2; });
    exportMenu->findChild<QAction *>(QStringLiteral("miExportData"))->trigger();
    b->SetExportStarted(nullptr);
    EXPECT_EQ(started, 2);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(b->Output()->toPlainText().contains(QStringLiteral("nothing was written")));

    // A file of another table already there: No keeps it and writes nothing, Yes replaces it.
    {
        // The inner block destroys the QFile at its end, which closes it and flushes its text to
        // disk before the export looks at the file.
        QFile mine(out.filePath(QStringLiteral("EMP.sql")));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("my own script");
    }
    questions.clear();
    question = QMessageBox::No;
    exportMenu->findChild<QAction *>(QStringLiteral("miExportData"))->trigger();
    // One question only: first.sql and SALGRADE.sql don't exist yet, since the cancelled run wrote
    // nothing, so EMP.sql is the single file in the way.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(QStringLiteral("EMP.sql")));
    EXPECT_EQ(testsupport::readAll(out.filePath(QStringLiteral("EMP.sql"))), QByteArray("my own script"));
    // The chosen file was free to write, yet it must be missing too: a No for one table's file
    // stops the export of all three.
    EXPECT_FALSE(QFile::exists(fileAnswer));
    question = QMessageBox::Yes;
    exportMenu->findChild<QAction *>(QStringLiteral("miExportData"))->trigger();
    EXPECT_TRUE(QString::fromUtf8(testsupport::readAll(out.filePath(QStringLiteral("EMP.sql"))))
                    .contains(QStringLiteral("INSERT INTO SCOTT.EMP")));
    EXPECT_TRUE(QFile::exists(fileAnswer));
    EXPECT_TRUE(messages.empty()) << lastMessage().toStdString();
}

} // namespace
