// The schema browser opened from the main window and driven as a user drives it: the tree of
// kinds with its counts, lazy filling and refresh, the panes it shows, its popups, the schema
// selector and the session it works on.
#include "BrowserTestSupport.h"
#include "ObjectPanesTestSupport.h"

#include "browser/BrowserQueries.h"
#include "browser/CreateCommands.h"
#include "browser/frmSchemaBrowserList.h"
#include "browser/synonyms/frmSynonyms.h"
#include "browser/views/frmViewProperties.h"
#include "dbaccess/DBQuery.h"
#include "shell/OraBarConn.h"
#include "shell/ShellRunnerUi.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>

using namespace browsertest;

namespace {

// Adds nothing to its base and only gives the tests below a suite name of their own.
class SchemaBrowserTest : public BrowserTest
{
};

TEST_F(SchemaBrowserTest, OpensForTheActiveConnectionWithTheThreeRoots)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TBarConnection *c = mainFrm->ActiveConnection();
    // UseCount goes up by one with each browser opened on the connection and down when one closes.
    // The checks below follow it from 1 to 2 and back to 1.
    EXPECT_EQ(c->UseCount, 1);
    EXPECT_EQ(b->Session(), c->Session.get()); // the only window shares the connection's session
    EXPECT_EQ(b->windowTitle(), server() + QStringLiteral("/SCOTT - Schema Browser"));
    EXPECT_TRUE(mainFrm->WindowCaptions().contains(b->windowTitle()));
    EXPECT_EQ(b->SchemaName, QStringLiteral("SCOTT"));
    EXPECT_EQ(b->SchemaSelector()->currentText(), QStringLiteral("SCOTT"));
    QTreeWidget *t = b->Tree();
    ASSERT_EQ(t->topLevelItemCount(), 3);
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("Schema"));
    // The numbers of kinds under the three roots are fixed, so adding or removing a kind means
    // changing these checks as well.
    EXPECT_EQ(t->topLevelItem(0)->childCount(), 12);
    EXPECT_EQ(t->topLevelItem(1)->childCount(), 3);
    EXPECT_EQ(t->topLevelItem(2)->childCount(), 5);
    // The count in brackets appears only after a kind was read, so the bare caption shows that
    // opening the browser did not fill this one.
    EXPECT_EQ(t->topLevelItem(1)->child(0)->text(0), QStringLiteral("Users")); // unfilled: no count
    const QString log = b->Output()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Connection established with host \"") + server()))
        << log.toStdString();
    EXPECT_LT(log.indexOf(QStringLiteral("Oracle Version: ")),
        log.indexOf(QStringLiteral("Connection-User: SCOTT")));

    // A second browser on the same connection works on a session of its own.
    TSchemaBrowserFrm *second = openBrowser();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(c->UseCount, 2);
    // The first browser uses the connection's session, so the second has to open and connect
    // another one.
    EXPECT_TRUE(second->OwnSession());
    EXPECT_NE(second->Session(), c->Session.get());
    EXPECT_TRUE(second->Session()->connected());
    // The browser sits inside an MDI sub window, which is its parent widget. Closing that is what
    // a user does, and it must give the use back at once.
    second->parentWidget()->close();
    EXPECT_EQ(c->UseCount, 1);
}

}

namespace {

// The rows another query counts, for the kind captions.
qint64 countOf(OraSession *session, const QString &sql)
{
    // The query is wrapped as a subquery, so it must be a plain select without a closing
    // semicolon. Run on the browser's session, it sees the same dictionary rows as the user.
    OraQuery q(session);
    q.setSQL(QStringLiteral("select count(*) from (") + sql + QLatin1Char(')'));
    q.open();
    return q.rowValue(0, 0).toLongLong();
}

TEST_F(SchemaBrowserTest, EachKindCountsItsObjectsWhenFirstExpanded)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // One kind with its caption and an independent query for the number of objects it should show.
    struct TCase
    {
        int Kind;
        const char *Caption;
        const char *CountQuery; // written apart from the browser's list queries
    };
    const TCase cases[] = {
        {okTables, "Tables", "select table_name from all_tables where owner = 'SCOTT'"},
        {okViews, "Views", "select view_name from all_views where owner = 'SCOTT'"},
        {okIndexes, "Indexes", "select index_name from all_indexes where owner = 'SCOTT'"},
        {okTriggers, "Triggers", "select trigger_name from all_triggers where owner = 'SCOTT'"},
        {okPackages, "Packages",
            "select 1 from all_objects where owner = 'SCOTT' and object_type = 'PACKAGE'"},
        {okProcedures, "Procedures",
            "select 1 from all_objects where owner = 'SCOTT' and object_type = 'PROCEDURE'"},
        {okFunctions, "Functions",
            "select 1 from all_objects where owner = 'SCOTT' and object_type = 'FUNCTION'"},
        {okTypes, "Types", "select 1 from all_objects where owner = 'SCOTT' and object_type = 'TYPE'"},
        {okPublicSynonyms, "Public Synonyms", "select 1 from all_synonyms where owner = 'PUBLIC'"},
        {okUsers, "Users", "select username from all_users"},
        {okTablespaces, "Tablespaces", "select tablespace_name from user_tablespaces"},
    };
    for (const TCase &c : cases) {
        QTreeWidgetItem *node = b->KindNode(c.Kind);
        ASSERT_NE(node, nullptr) << c.Caption;
        // Expanding the node is what reads the list. The read is finished when the call returns,
        // so caption and children can be checked straight away.
        node->setExpanded(true);
        const qint64 n = countOf(b->Session(), QLatin1String(c.CountQuery));
        // With four tables, for example, the caption has to read "Tables [4]" and the node has to
        // have four children.
        EXPECT_EQ(node->text(0), QLatin1String(c.Caption) + QStringLiteral(" [%1]").arg(n)) << c.Caption;
        EXPECT_EQ(node->childCount(), n) << c.Caption;
    }
    // The tree took no input while a list was read, and takes it again.
    EXPECT_FALSE(b->Busy());
    // The seed's own tables are there, in name order.
    QTreeWidgetItem *tables = b->KindNode(okTables);
    // Only a lower bound, because other tests or the schema itself may hold more tables than the
    // ones named below.
    EXPECT_GE(tables->childCount(), 4);
    QStringList names;
    for (int i = 0; i < tables->childCount(); ++i)
        names << tables->child(i)->text(0);
    EXPECT_TRUE(names.contains(QStringLiteral("EMP")) && names.contains(QStringLiteral("DEPT")));
    // A sorted copy equal to the names as they were read shows that the tree itself is in order.
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);

    // Kinds without a list, or whose list the user may not read, read [0] with no expander.
    for (int kind : {int(okRedoLogGroups), int(okControlFiles), int(okRoles)}) {
        QTreeWidgetItem *node = b->KindNode(kind);
        node->setExpanded(true);
        EXPECT_EQ(node->text(0), ObjectKindCaption(kind) + QStringLiteral(" [0]"));
        EXPECT_EQ(node->childCount(), 0);
        // With nothing below it the node must offer no expander, or a user could open it again and
        // again and find nothing.
        EXPECT_EQ(node->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    }
}

TEST_F(SchemaBrowserTest, ExpandingAgainKeepsTheListAndRefreshReadsItAgain)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    QTreeWidgetItem *tables = b->KindNode(okTables);
    tables->setExpanded(true);
    const int before = tables->childCount();

    // Despite its name this is the browser's own session. The statement goes straight to it, past
    // the browser, so the tree has no way to notice the new table.
    OraSession *other = b->Session();
    other->executeStatement(QStringLiteral("create table BIG_EMP (id number)"));
    tables->setExpanded(false);
    tables->setExpanded(true);
    // Collapsing and expanding must reuse the list read first, so the count stays as it was
    // although BIG_EMP now exists.
    EXPECT_EQ(tables->childCount(), before); // not read again

    // EMP selected: the refresh finds EMP again, not BIG_EMP, whose name contains it.
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("EMP"), TTablePropertiesFrm::tabProperties);
    ASSERT_NE(pane, nullptr);
    // The refresh builds new child nodes, so the selection has to be found again by name. BIG_EMP
    // sorts before EMP and contains it, which would catch a search for part of a name.
    b->RefreshKind(okTables);
    EXPECT_EQ(tables->childCount(), before + 1);
    ASSERT_NE(b->Tree()->currentItem(), nullptr);
    EXPECT_EQ(b->Tree()->currentItem()->text(0), QStringLiteral("EMP"));
    EXPECT_EQ(b->ObjectName, QStringLiteral("EMP"));
    EXPECT_EQ(pane->ObjectName, QStringLiteral("EMP"));
    // The pane has to be the same object as before, so the refresh neither closes nor replaces
    // what the user is looking at.
    EXPECT_EQ(b->CurrentPane, pane);
    // Dropped past the browser as well, so the tree still lists the table until the popup's
    // refresh below brings the count back to its old value.
    other->executeStatement(QStringLiteral("drop table BIG_EMP"));

    // "Refresh Objects" of the kind popup refreshes the kind of the pane shown.
    b->NodeClick(tables, true);
    ASSERT_EQ(b->LastPopup(), b->PopupSchema());
    b->PopupSchema()->findChild<QAction *>(QStringLiteral("miRefreshObjects"))->trigger();
    EXPECT_EQ(tables->childCount(), before);
}

TEST_F(SchemaBrowserTest, ASchemaChangeClosesThePaneAndForgetsTheOldPanes)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(showTable(b, QStringLiteral("EMP"), TTablePropertiesFrm::tabColumns), nullptr);
    // The change throws the tree away and builds a new one, so node pointers from before it must
    // not be used. The test therefore asks for the Tables node again below.
    b->SetSchema(QStringLiteral("HR"));
    EXPECT_EQ(b->SchemaName, QStringLiteral("HR"));
    EXPECT_TRUE(b->CurrentPane.isNull());
    // Both pointers have to be cleared. A pane remembered from the old schema could otherwise be
    // taken for one that is already loaded.
    EXPECT_TRUE(b->LastLoadedPane.isNull());
    ASSERT_EQ(b->Tree()->topLevelItemCount(), 3);
    QTreeWidgetItem *tables = b->KindNode(okTables);
    // No count and no children: the kind is unread for HR, and nothing of SCOTT's list is carried
    // over.
    EXPECT_EQ(tables->text(0), QStringLiteral("Tables"));
    EXPECT_EQ(tables->childCount(), 0);
    // The next click works on the new tree's panes.
    b->NodeClick(tables);
    auto *list = qobject_cast<TSchemaBrowserListFrm *>(b->CurrentPane.data());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Description(), QStringLiteral("Tables"));
    // isHidden reports whether the pane itself was hidden, whatever the state of its parents, so
    // this holds even if the main window is not on screen.
    EXPECT_FALSE(list->isHidden());
}

TEST_F(SchemaBrowserTest, PopupsOfferOnlyCommandsThatWork)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // Collects the captions a user would see, in menu order, leaving out separators and hidden
    // items.
    auto visibleActions = [](QMenu *menu) {
        QStringList out;
        for (QAction *a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                out << a->text();
        return out;
    };
    b->NodeClick(b->KindNode(okRedoLogGroups), true);
    ASSERT_EQ(b->LastPopup(), b->PopupSchema());
    // Redo log groups have no create dialog and no export, so the refresh has to be the one
    // command left.
    EXPECT_EQ(visibleActions(b->PopupSchema()), QStringList {QStringLiteral("Refresh Objects")});

    QTreeWidgetItem *emp = objectNode(b, okTables, QStringLiteral("EMP"));
    ASSERT_NE(emp, nullptr);
    b->NodeClick(emp, true);
    ASSERT_EQ(b->LastPopup(), b->PopupTable());
    // The first entry is a heading with the object's name and no command, which is why the loop
    // below leaves it out of the check.
    EXPECT_EQ(b->PopupTable()->actions().first()->text(), QStringLiteral("EMP"));
    // Every command it offers is enabled: none is shown dead.
    const QList<QMenu *> menus {
        b->PopupTable(), b->PopupTable()->findChild<QMenu *>(QStringLiteral("miExport"))};
    for (QMenu *menu : menus)
        for (QAction *a : menu->actions())
            if (a->isVisible() && !a->isSeparator() && a != b->PopupTable()->actions().first()) {
                // An entry that opens a submenu counts as working. The Export submenu is in the
                // list too, so its own entries are checked in the same way.
                EXPECT_TRUE(a->isEnabled() || a->menu()) << a->text().toStdString();
            }

    // The objects of kinds without a pane of their own show their kind's list.
    QTreeWidgetItem *privilege = objectNode(b, okSysPrivs, QStringLiteral("CREATE SESSION"));
    ASSERT_NE(privilege, nullptr);
    b->NodeClick(privilege, true);
    auto *list = qobject_cast<TSchemaBrowserListFrm *>(b->CurrentPane.data());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Description(), QStringLiteral("CREATE SESSION"));
    // The pane is the list of the kind, as the column heading shows, while its description names
    // the clicked privilege.
    EXPECT_EQ(list->Grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Privilege"));
    // The node was clicked with the popup flag, yet there is no menu for it, and the table's menu
    // from before must not be remembered.
    EXPECT_EQ(b->LastPopup(), nullptr);
}

TEST_F(SchemaBrowserTest, ClickingANodeShowsItsPaneAndNamesItInTheCaptions)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    QTreeWidgetItem *tables = b->KindNode(okTables);
    b->NodeClick(tables);
    auto *list = qobject_cast<TSchemaBrowserListFrm *>(b->CurrentPane.data());
    ASSERT_NE(list, nullptr);
    // The headings are those a user reads. The name stands in column 1, not in column 0.
    EXPECT_EQ(list->Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Table Name"));
    EXPECT_GT(list->Grid()->model()->rowCount(), 3);
    EXPECT_FALSE(list->Footer().isEmpty());

    QTreeWidgetItem *dept = objectNode(b, okTables, QStringLiteral("DEPT"));
    b->NodeClick(dept);
    EXPECT_EQ(b->ObjectPanelCaption(), QStringLiteral("DEPT"));
    EXPECT_EQ(b->windowTitle(), server() + QStringLiteral("/SCOTT - Schema Browser (DEPT)"));
    // The title is shown in three places: the browser, its MDI sub window and the main window's
    // list of captions. All three must follow the selected object.
    EXPECT_EQ(b->parentWidget()->windowTitle(), b->windowTitle());
    EXPECT_TRUE(mainFrm->WindowCaptions().contains(b->windowTitle()))
        << mainFrm->WindowCaptions().join(QLatin1Char(',')).toStdString();
    // The list pane is hidden and not deleted when another pane takes its place, so the pointer
    // taken above is still good here.
    EXPECT_TRUE(list->isHidden());
    auto *pane = qobject_cast<TTablePropertiesFrm *>(b->CurrentPane.data());
    ASSERT_NE(pane, nullptr);
    // The creation time between the two parts differs from one database to the next, so only the
    // text around it is compared.
    EXPECT_TRUE(pane->Description().startsWith(QStringLiteral("DEPT ( Created: ")))
        << pane->Description().toStdString();
    EXPECT_TRUE(pane->Description().contains(QStringLiteral(" Status: VALID )")));
}

// The connection button's menu offers the browser as the Database menu does.
TEST_F(SchemaBrowserTest, TheConnectionButtonsMenuOpensIt)
{
    auto *menu = mainFrm->findChild<QMenu *>(QStringLiteral("pmConnection"));
    ASSERT_NE(menu, nullptr);
    QAction *command = nullptr;
    // Only the menu's direct entries are searched, and by object name, so a changed caption does
    // not break the test.
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String("miSchemaBrowser"))
            command = a;
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isVisible());
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    // The command must open one browser, found as a child of the main window without the test's
    // own helper.
    EXPECT_EQ(mainFrm->findChildren<TSchemaBrowserFrm *>().size(), 1);
}

TEST_F(SchemaBrowserTest, SchemaDDLScriptsEveryTableAndACancelWritesNothing)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    QTemporaryDir out;
    // The path is set in advance as the answer to the question for a file name, so no file dialog
    // waits for a user.
    fileAnswer = out.filePath(QStringLiteral("scott.sql"));
    // This callback is asked once the export starts, and its false stands for a user who cancels.
    // The export then returns false, leaves no file and says so in the log.
    b->SetExportStarted([] { return false; });
    EXPECT_FALSE(b->ExportSchemaDDL());
    EXPECT_FALSE(QFile::exists(fileAnswer));
    EXPECT_TRUE(b->Output()->toPlainText().contains(QStringLiteral("cancelled")));

    // Without the callback the same export runs to its end and writes to the path given above.
    b->SetExportStarted(nullptr);
    ASSERT_TRUE(b->ExportSchemaDDL()) << lastMessage().toStdString();
    const QString script = QString::fromUtf8(testsupport::readAll(fileAnswer));
    // Every table has its part (a queue table or a materialized view's table says what scripts it),
    // and the other kinds follow.
    QTreeWidgetItem *tables = b->KindNode(okTables);
    // The kind is read on expansion, and before that it would have no children and the loop below
    // would check nothing.
    tables->setExpanded(true);
    for (int i = 0; i < tables->childCount(); ++i)
        EXPECT_TRUE(script.contains(QStringLiteral("SCOTT.") + tables->child(i)->text(0))
            || tables->child(i)->text(0).startsWith(QStringLiteral("MLOG$_"))) // the log's own statement
            << tables->child(i)->text(0).toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE OR REPLACE TRIGGER SCOTT.EMP_BIU")));
    EXPECT_TRUE(script.contains(QStringLiteral("PACKAGE")));
    EXPECT_TRUE(script.contains(QStringLiteral("-- MATERIALIZED VIEW LOG SCOTT.DEPT")))
        << script.toStdString();
    // Comparing the positions shows that DEPT is created before EMP, an order the script needs if
    // EMP refers to DEPT and the script is run from top to bottom.
    EXPECT_LT(script.indexOf(QStringLiteral("CREATE TABLE SCOTT.DEPT")),
        script.indexOf(QStringLiteral("CREATE TABLE SCOTT.EMP")));

    // Offered on the Tables kind only.
    QAction *command = b->PopupSchema()->findChild<QAction *>(QStringLiteral("miExportSchemaDDL"));
    // The action is looked up once. Its visibility is set anew each time the popup is asked for,
    // so each check follows a click on the kind it is about.
    b->NodeClick(b->KindNode(okTables), true);
    EXPECT_TRUE(command->isVisible());
    b->NodeClick(b->KindNode(okViews), true);
    EXPECT_FALSE(command->isVisible());
}

// The statement runners write what they report to the Output log of the active browser, newest
// line first.
TEST_F(SchemaBrowserTest, RunnersWriteToTheActiveBrowsersOutput)
{
    // Lives as long as the test, and its message boxes go to the fixture's list, so the failing
    // statement below opens no box.
    TShellRunnerUi ui(mainFrm.get());
    ui.SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
        messages.push_back({icon, text});
    });
    // Has to come before the statements, since ExecSQLAndWait reports through the runner that is
    // installed when it runs.
    ui.Install();
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // The log written to is that of the active sub window, so the browser must be the active one
    // before anything is run.
    ASSERT_EQ(mainFrm->MdiArea()->activeSubWindow(), b->parentWidget());
    // The table does not exist, so the call returns false and the database's error is logged in
    // place of a message.
    EXPECT_FALSE(ExecSQLAndWait(QStringLiteral("drop table NO_SUCH_TABLE"), QString(), b->Session()));
    EXPECT_TRUE(ExecSQLAndWait(QStringLiteral("create table LOGGED_T (id number)"),
        QStringLiteral("Table LOGGED_T created."), b->Session()));
    EXPECT_TRUE(ExecSQLAndWait(
        QStringLiteral("drop table LOGGED_T"), QStringLiteral("Table LOGGED_T dropped."), b->Session()));
    const QStringList lines = b->Output()->toPlainText().split(QLatin1Char('\n'));
    // The log also holds the lines written on connecting, so there may be more than three, but the
    // newest are at the top.
    ASSERT_GE(lines.size(), 3);
    // The statements ran as failed drop, create, drop, so the lines read drop, create, error. Each
    // line has something before the arrow, hence endsWith and not equality.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" -> Table LOGGED_T dropped."))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" -> Table LOGGED_T created.")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral(" -> ORA-00942"))) << lines[2].toStdString();
}

// A second browser whose own session cannot connect says why and opens nothing.
TEST_F(SchemaBrowserTest, AnOwnSessionThatCannotConnectOpensNothing)
{
    // This browser takes the connection's session, so that the next one has to open its own.
    ASSERT_NE(openBrowser(), nullptr);
    TBarConnection *c = mainFrm->ActiveConnection();
    const QString password = c->Session->password();
    // The open session keeps working. The wrong password takes effect when the second browser logs
    // in with it.
    c->Session->setPassword(QStringLiteral("WRONG"));
    TSchemaBrowserFrm *second = openBrowser();
    // Put back before any check, so that an assertion that stops the test cannot leave the
    // connection with the wrong password.
    c->Session->setPassword(password);
    EXPECT_EQ(second, nullptr);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ORA-01017"))) << lastMessage().toStdString();
    // The failed attempt must not keep a use of the connection, so the count is still that of the
    // first browser.
    EXPECT_EQ(c->UseCount, 1);
    EXPECT_EQ(mainFrm->findChildren<TSchemaBrowserFrm *>().size(), 1);
}

TEST_F(SchemaBrowserTest, ConnectedTimeRestartsAfterADay)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    struct TCase
    {
        int Seconds;
        const char *Shown;
    };
    // The clock shows the seconds left over after whole days: 86400 is exactly one day and reads
    // 00:00:00, and 90061 is a day plus 3661 seconds, which reads 01:01:01.
    for (const TCase &c : {TCase {59, "Connected: 00:00:59"}, TCase {3600, "Connected: 01:00:00"},
             TCase {86400, "Connected: 00:00:00"}, TCase {90061, "Connected: 01:01:01"}}) {
        // The tick adds one second before it writes the status text, so the counter is set one
        // short. For 3600 it goes from 3599 to 3600 and shows 01:00:00.
        b->ConnectedSeconds = c.Seconds - 1;
        b->ConnectedTimeTick();
        EXPECT_EQ(mainFrm->StatusText(1), QLatin1String(c.Shown));
    }
}

} // namespace

namespace {

class CreateCommandTest : public ObjectPaneTest
{
protected:
    // The create items the kind node's popup shows.
    QStringList createItems(int kind)
    {
        // The click with the popup flag also prepares the menu for the kind, so a test can trigger
        // an item right after calling this.
        browser->NodeClick(browser->KindNode(kind), true);
        QStringList out;
        // If the click brought up no menu or another one, this marker is returned, so that the
        // failure cannot be mistaken for a kind without create items.
        if (browser->LastPopup() != browser->PopupSchema())
            return {QStringLiteral("<no kind popup>")};
        for (QAction *a : browser->PopupSchema()->actions())
            if (a->isVisible() && a->objectName().startsWith(QLatin1String("miCreate")) && !a->isSeparator())
                out << a->objectName();
        return out;
    }
};

// A kind whose create dialog is there offers it on its node, the others offer none; one call
// offers a new dialog, and taking it away hides the item again.
TEST_F(CreateCommandTest, TheKindNodeOffersItsCreateDialogOrNothing)
{
    // The expected names stand in the order of the menu, because the lists are compared whole. An
    // empty list means that the kind offers no create command.
    const struct
    {
        int Kind;
        QStringList Items;
    } cases[] = {
        {okTables,
            {QStringLiteral("miCreateTable"), QStringLiteral("miCreateMaterializedView"),
                QStringLiteral("miCreateMaterializedViewLog")}},
        {okViews, {QStringLiteral("miCreateView")}},
        {okIndexes, {QStringLiteral("miCreateIndex")}},
        {okTriggers, {QStringLiteral("miCreateTrigger")}},
        {okSequences, {QStringLiteral("miCreateSequence")}},
        {okSynonyms, {QStringLiteral("miCreateSynonym")}},
        {okPublicSynonyms, {QStringLiteral("miCreatePublicSynonym")}},
        {okDatabaseLinks, {QStringLiteral("miCreateDBLink")}},
        {okUsers, {QStringLiteral("miCreateUser")}},
        {okRoles, {}},
        {okSysPrivs, {}},
        {okDirectories, {QStringLiteral("miCreateDirectory")}},
        {okTablespaces, {QStringLiteral("miCreateTablespace")}},
        {okRollbackSegments, {QStringLiteral("miCreateRollbackSegment")}},
        {okRedoLogGroups, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(createItems(c.Kind), c.Items) << KindDisplayCaption(c.Kind).toStdString();

    // A dialog hooked in later: offered on its kind, run by the item, the kind read again; taken
    // away, its item is hidden again.
    int runs = 0;
    // The command stands for a dialog that made something: it counts its runs and returns true. It
    // refers to a local of this test, so it is removed again before the test ends.
    SetCreateCommand(okRoles, [&runs](TSchemaBrowserFrm *) { return ++runs > 0; });
    // The browser is already open, so the item has to appear on the next popup without a new
    // browser.
    EXPECT_EQ(createItems(okRoles), QStringList {QStringLiteral("miCreateRole")});
    browser->PopupSchema()->findChild<QAction *>(QStringLiteral("miCreateRole"))->trigger();
    EXPECT_EQ(runs, 1);
    // An empty command takes the entry away. The hook is set by a free function and not on the
    // browser, so leaving it would affect later tests.
    SetCreateCommand(okRoles, {});
    EXPECT_TRUE(createItems(okRoles).isEmpty());
}

// "Create View" on the Views node opens the view dialog for the browser's schema; the view made
// there shows in the tree at once.
TEST_F(CreateCommandTest, CreateViewOnTheKindNodeMakesTheViewAndRefreshesTheKind)
{
    // Besides checking the item, this call right clicks the Views node, so the popup is set up for
    // views when the item is triggered below.
    ASSERT_EQ(createItems(okViews), QStringList {QStringLiteral("miCreateView")});
    onDialog<TViewDetailFrm>([](TViewDetailFrm *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Create View"));
        // The schema comes from the browser, which is why the test types only a name and a query.
        EXPECT_EQ(child<QComboBox>(d, "lcViewSchema")->currentText(), QStringLiteral("SCOTT"));
        setText(d, "edtViewName", QStringLiteral("V_FROM_KIND"));
        child<QPlainTextEdit>(d, "edtSQLQuery")->setPlainText(QStringLiteral("select * from dept"));
        EXPECT_TRUE(d->Execute());
    });
    browser->PopupSchema()->findChild<QAction *>(QStringLiteral("miCreateView"))->trigger();
    // Shows that the dialog came up and was driven, without which the checks inside the callback
    // would never have run.
    EXPECT_TRUE(driven);
    // The dictionary is asked first, so a failure tells a view that was not made from one that the
    // tree does not show.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_views where view_name = 'V_FROM_KIND'")),
        QStringLiteral("1"));
    EXPECT_TRUE(inTree(okViews, QStringLiteral("V_FROM_KIND")));

    // A cancelled dialog makes nothing and reads nothing again.
    onDialog<TViewDetailFrm>([](TViewDetailFrm *d) { d->reject(); });
    // CreateObject is the call behind the menu items. Its result tells whether something was made,
    // so a rejected dialog has to give false.
    EXPECT_FALSE(browser->CreateObject(okViews));
    EXPECT_TRUE(driven);
    exec(QStringLiteral("drop view V_FROM_KIND"));
}

// "Create PublicSynonym" on its node: the synonym dialog starts public, its statement names no
// schema, and the synonym shows under Public Synonyms, not under the schema's.
TEST_F(CreateCommandTest, APublicSynonymMadeOnItsNodeTakesNoSchema)
{
    // SCOTT needs both privileges, one to make the synonym and one to drop it at the end. They are
    // granted by the system user, as SCOTT cannot grant them to himself.
    ASSERT_TRUE(asSystem(QStringLiteral("grant create public synonym, drop public synonym to scott")));
    ASSERT_EQ(createItems(okPublicSynonyms), QStringList {QStringLiteral("miCreatePublicSynonym")});
    // Filled inside the dialog and compared after it has closed, so it is declared out here.
    QString ddl;
    onDialog<TSynonymsFrm>([&ddl](TSynonymsFrm *d) {
        EXPECT_TRUE(d->PublicBox()->isChecked());
        d->NameBox()->setText(QStringLiteral("PUB_DEPT"));
        // An exact match is needed, since other objects may have DEPT as a part of their name.
        const QList<QListWidgetItem *> dept
            = d->Objects()->findItems(QStringLiteral("DEPT"), Qt::MatchExactly);
        // Inside the callback a failed assertion leaves only the callback and not the test, but it
        // keeps first() from being called on an empty list.
        ASSERT_EQ(dept.size(), 1);
        d->Objects()->setCurrentItem(dept.first());
        EXPECT_TRUE(d->Execute());
        ddl = d->DDLText();
    });
    browser->PopupSchema()->findChild<QAction *>(QStringLiteral("miCreatePublicSynonym"))->trigger();
    EXPECT_TRUE(driven);
    // The new name stands without a schema, since a public synonym belongs to none, while the
    // table it points to is qualified.
    EXPECT_EQ(ddl.trimmed(), QStringLiteral("CREATE PUBLIC SYNONYM PUB_DEPT FOR SCOTT.DEPT;"));
    EXPECT_EQ(value(QStringLiteral("select owner from all_synonyms where synonym_name = 'PUB_DEPT'")),
        QStringLiteral("PUBLIC"));
    EXPECT_TRUE(inTree(okPublicSynonyms, QStringLiteral("PUB_DEPT")));
    // The synonym has to be missing here, because the kind for the schema lists only synonyms
    // owned by it.
    EXPECT_FALSE(inTree(okSynonyms, QStringLiteral("PUB_DEPT")));
    // The synonym is dropped before the privileges are revoked. In the other order SCOTT could no
    // longer drop it, and it would stay in the database.
    exec(QStringLiteral("drop public synonym PUB_DEPT"));
    asSystem(QStringLiteral("revoke create public synonym, drop public synonym from scott"));
}

} // namespace
