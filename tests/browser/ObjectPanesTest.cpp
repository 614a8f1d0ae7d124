// The panes and dialogs of views, triggers, synonyms, database links and directories on LOCAL,
// driven as a user does: each kind is created through its dialog, read back from the dictionary,
// altered, read back again and dropped from its pane, and the pane shows its fields and script.
#include "ObjectPanesTestSupport.h"

#include "browser/BrowserQueries.h"
#include "browser/directories/frmDirectoryProperties.h"
#include "browser/grants/frmGrants.h"
#include "browser/links/frmDatabaseLinkProperties.h"
#include "browser/storage/frmStorageProperties.h"
#include "browser/synonyms/frmSynonymProperties.h"
#include "browser/synonyms/frmSynonyms.h"
#include "browser/tables/QueryDataGrid.h"
#include "browser/tables/frmTableFind.h"
#include "browser/tables/frmTableSort.h"
#include "browser/triggers/frmTriggerProperties.h"
#include "browser/users/frmUserProperties.h"
#include "browser/views/frmViewProperties.h"
#include "model/OraDBLink.h"
#include "model/OraGrants.h"
#include "model/OraTriger.h"
#include "model/OraUser.h"
#include "model/OraView.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace browsertest;

namespace {

// Drives the object panes from end to end: a test typically creates an object by SQL, refreshes
// its kind in the tree, shows its pane and triggers the pane's commands, then checks the
// dictionary, the tree and the pane. Commands open modal dialogs, so what should happen inside one
// is handed to onDialog, or to answerCommand for the confirming command dialogs, before the
// trigger; driven and commandSeen tell afterwards whether the dialog came up. The refusal tests
// build their dialogs directly and collect the warnings. The database is shared by the test
// program, so object names must not clash between tests.
class ObjectPanesTest : public ObjectPaneTest
{
};

// One kind's round trip: the dialog that creates, what the dictionary then says, the alter and
// what it changes, the pane's field and script, the drop command.
struct TKindCase
{
    // Put into the trace of a failure, since all kinds go through the same checks.
    const char *Label;
    int Kind;
    QString Name;
    // Object name of a command on the pane, as given to Command(); a pane of the kind must already
    // be showing to reach it.
    const char *CreateCommand;
    std::function<void(TObjectDetailDlg *)> FillCreate;
    QString CreatedSql; // gives a non-empty first value once the object exists
    // Null for a kind without an alter step, such as the synonym; FillAlter, AlteredSql and
    // AlteredValue are then empty and not used.
    const char *AlterCommand;
    std::function<void(TObjectDetailDlg *)> FillAlter;
    QString AlteredSql;
    QString AlteredValue;
    const char *Field;
    QString FieldValue; // after the alter
    QString ScriptPart;
    const char *DropCommand;
};

TEST_F(ObjectPanesTest, EachKindIsCreatedAlteredShownAndDropped)
{
    // Every pane needs an object of its kind to be shown first: its Create command sits on it.
    ASSERT_TRUE(exec(QStringLiteral("create view V_SEED as select 1 x from dual")));
    ASSERT_TRUE(exec(QStringLiteral("create synonym SYN_SEED for dept")));
    ASSERT_TRUE(exec(
        QStringLiteral("create database link LNK_SEED connect to scott identified by tiger using 'seed'")));
    ASSERT_TRUE(exec(QStringLiteral("create or replace directory DIR_SEED as '/tmp/seed'")));

    // Object names are written in capitals because they are compared with dictionary values, where
    // Oracle stores unquoted names in capitals.
    const TKindCase cases[] = {
        {"view", okViews, QStringLiteral("V_DEPTS"), "btnCreateView",
            [](TObjectDetailDlg *d) {
                setText(d, "edtViewName", QStringLiteral("V_DEPTS"));
                child<QPlainTextEdit>(d, "edtSQLQuery")
                    ->setPlainText(QStringLiteral("select deptno, dname from dept"));
            },
            QStringLiteral("select view_name from all_views where view_name = 'V_DEPTS'"), "btnAlterView",
            [](TObjectDetailDlg *d) {
                // The alter adds a third column, so the column count of V_DEPTS goes from 2 to the
                // expected 3.
                child<QPlainTextEdit>(d, "edtSQLQuery")
                    ->setPlainText(QStringLiteral("select deptno, dname, loc from dept"));
            },
            QStringLiteral("select count(*) from all_tab_columns where table_name = 'V_DEPTS'"),
            QStringLiteral("3"), "edtViewName", QStringLiteral("V_DEPTS"),
            QStringLiteral("CREATE OR REPLACE  VIEW SCOTT.V_DEPTS"), "btnDropView"},
        {"synonym", okSynonyms, QStringLiteral("SYN_EMP"), "btnCreateSynonym",
            [](TObjectDetailDlg *d) {
                auto *objects = child<QListWidget>(d, "lbObjects");
                const auto found = objects->findItems(QStringLiteral("EMP"), Qt::MatchExactly);
                // A failed ASSERT in a lambda leaves only the lambda: the test goes on to Execute
                // with the failure recorded.
                ASSERT_FALSE(found.isEmpty());
                objects->setCurrentItem(found.first());
                setText(d, "edtSynonymName", QStringLiteral("SYN_EMP"));
            },
            QStringLiteral("select table_name from all_synonyms where synonym_name = 'SYN_EMP'"), nullptr, {},
            {}, {}, "edtObjectName", QStringLiteral("EMP"), QStringLiteral("SYNONYM SCOTT.SYN_EMP"),
            "btnDropSynonym"},
        {"database link", okDatabaseLinks, QStringLiteral("LNK_NEW"), "btnCreateDBLink",
            [](TObjectDetailDlg *d) {
                setText(d, "edtLinkName", QStringLiteral("LNK_NEW"));
                setText(d, "edtHostName", QStringLiteral("orcl"));
                setText(d, "edtUserName", QStringLiteral("SCOTT"));
                setText(d, "edtPassword", QStringLiteral("tiger"));
            },
            QStringLiteral("select host from all_db_links where db_link = 'LNK_NEW'"), "btnAlterDBLink",
            [](TObjectDetailDlg *d) {
                setText(d, "edtHostName", QStringLiteral("orcl2"));
                // The password is typed again, because the alter dialog opens without it and
                // refuses to run until it is given.
                setText(d, "edtPassword", QStringLiteral("tiger"));
            },
            QStringLiteral("select host from all_db_links where db_link = 'LNK_NEW'"),
            QStringLiteral("orcl2"), "edtHost", QStringLiteral("orcl2"),
            QStringLiteral("CREATE DATABASE LINK LNK_NEW"), "btnDropDBLink"},
        {"directory", okDirectories, QStringLiteral("DIR_NEW"), "btnCreateDirectory",
            [](TObjectDetailDlg *d) {
                setText(d, "edtName", QStringLiteral("DIR_NEW"));
                setText(d, "edtPath", QStringLiteral("/tmp/one"));
            },
            QStringLiteral("select directory_path from all_directories where directory_name = 'DIR_NEW'"),
            "btnAlterDirectory",
            [](TObjectDetailDlg *d) { setText(d, "edtPath", QStringLiteral("/tmp/two")); },
            QStringLiteral("select directory_path from all_directories where directory_name = 'DIR_NEW'"),
            QStringLiteral("/tmp/two"), "edtPath", QStringLiteral("/tmp/two"),
            QStringLiteral("DIRECTORY DIR_NEW"), "btnDropDirectory"},
    };
    // One seed for each case, in the order of cases: the loop pairs them by position through n, so
    // a new kind needs its seed in the same place.
    const QString seeds[] = {QStringLiteral("V_SEED"), QStringLiteral("SYN_SEED"), QStringLiteral("LNK_SEED"),
        QStringLiteral("DIR_SEED")};
    int n = 0;
    for (const TKindCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // The seeds were made by SQL behind the tree's back, so the kind is read again before its
        // node is looked for.
        browser->RefreshKind(c.Kind);
        auto *pane = show<TObjectPropertiesFrm>(c.Kind, seeds[n++]);
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->Command(c.CreateCommand), nullptr);
        // The handler is set before the trigger, because trigger returns only once the modal
        // dialog has closed. Holding c by reference works since the dialog runs within this pass
        // of the loop.
        onDialog<TObjectDetailDlg>([&c](TObjectDetailDlg *d) {
            c.FillCreate(d);
            EXPECT_TRUE(d->Execute());
        });
        pane->Command(c.CreateCommand)->trigger();
        EXPECT_TRUE(driven);
        // The runner's last message is added to a failure, so a statement that was refused shows
        // its reason in the test output.
        EXPECT_FALSE(value(c.CreatedSql).isEmpty())
            << (runnerMessages.empty() ? std::string() : runnerMessages.back().Text.toStdString());
        ASSERT_TRUE(inTree(c.Kind, c.Name));

        pane = show<TObjectPropertiesFrm>(c.Kind, c.Name);
        ASSERT_NE(pane, nullptr);
        if (c.AlterCommand) {
            onDialog<TObjectDetailDlg>([&c](TObjectDetailDlg *d) {
                c.FillAlter(d);
                EXPECT_TRUE(d->Execute());
            });
            pane->Command(c.AlterCommand)->trigger();
            EXPECT_TRUE(driven);
            EXPECT_EQ(value(c.AlteredSql), c.AlteredValue);
            // The pane is shown again so that its field and script are read after the alter, not
            // from what it loaded before.
            pane = show<TObjectPropertiesFrm>(c.Kind, c.Name);
            ASSERT_NE(pane, nullptr);
        }
        EXPECT_EQ(pane->FieldText(c.Field), c.FieldValue);
        EXPECT_TRUE(pane->ScriptText().contains(c.ScriptPart)) << pane->ScriptText().toStdString();
        EXPECT_FALSE(pane->Description().isEmpty());

        // Queued before the trigger for the same reason as onDialog; with no arguments it clicks
        // OK.
        answerCommand();
        pane->Command(c.DropCommand)->trigger();
        EXPECT_TRUE(commandSeen.Shown);
        // The creation query is used in reverse: it gave a value while the object existed and must
        // give none after the drop.
        EXPECT_TRUE(value(c.CreatedSql).isEmpty());
        EXPECT_FALSE(inTree(c.Kind, c.Name));
    }
}

TEST_F(ObjectPanesTest, AViewMadeInTheDialogReturnsRowsAndShowsItsColumns)
{
    ASSERT_TRUE(exec(QStringLiteral("create view V_FIRST as select 1 x from dual")));
    browser->RefreshKind(okViews);
    auto *pane = show<TViewPropertiesFrm>(okViews, QStringLiteral("V_FIRST"));
    ASSERT_NE(pane, nullptr);
    onDialog<TViewDetailFrm>([](TViewDetailFrm *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Create View"));
        setText(d, "edtViewName", QStringLiteral("V_EMP10"));
        child<QPlainTextEdit>(d, "edtSQLQuery")
            ->setPlainText(QStringLiteral("select empno, ename as emp_name from emp where deptno = 10"));
        // The restriction box, the check option and its name work together: the script must carry
        // both WITH CHECK OPTION and the constraint name.
        child<QCheckBox>(d, "cbRestrictQuery")->setChecked(true);
        child<QRadioButton>(d, "rbCheckOption")->setChecked(true);
        setText(d, "edtCheckOption", QStringLiteral("V_CHK"));
        // The script is on the last page, which is shown first so that DDLText is read with
        // everything filled in above.
        d->Pages()->setCurrentIndex(d->Pages()->count() - 1);
        EXPECT_TRUE(d->DDLText().contains(QStringLiteral("WITH CHECK OPTION")));
        EXPECT_TRUE(d->DDLText().contains(QStringLiteral("CONSTRAINT V_CHK")));
        EXPECT_TRUE(d->Execute());
    });
    pane->Command("btnCreateView")->trigger();
    // The expected count is queried from emp, so no number is fixed here. The next check rules out
    // that both sides are merely 0.
    EXPECT_EQ(value(QStringLiteral("select count(*) from V_EMP10")),
        value(QStringLiteral("select count(*) from emp where deptno = 10")));
    EXPECT_NE(value(QStringLiteral("select count(*) from V_EMP10")), QStringLiteral("0"));

    pane = show<TViewPropertiesFrm>(okViews, QStringLiteral("V_EMP10"));
    ASSERT_NE(pane, nullptr);
    // The alias in the query becomes the column name, in capitals as Oracle stores an unquoted
    // name: ename as emp_name shows as EMP_NAME.
    EXPECT_EQ(gridColumn(pane->Grid("gridColumns"), QStringLiteral("Column Name")),
        (QStringList {QStringLiteral("EMPNO"), QStringLiteral("EMP_NAME")}));
    // The data page reads the view's rows when shown.
    for (int i = 0; i < pane->Tabs()->count(); ++i)
        if (pane->Tabs()->widget(i)->objectName() == QLatin1String("tsViewData"))
            pane->Tabs()->setCurrentIndex(i);
    EXPECT_EQ(QString::number(pane->DataGrid()->Grid()->model()->rowCount()),
        value(QStringLiteral("select count(*) from emp where deptno = 10")));
}

// The view's data page as the table pane's: a WHERE filter in any case, the sort dialog on a
// header click behind the filter, the popup's find and count, and no edits.
TEST_F(ObjectPanesTest, TheViewsDataPageFiltersSortsAndCounts)
{
    ASSERT_TRUE(exec(QStringLiteral("create view V_DATA as select deptno, dname from dept")));
    browser->RefreshKind(okViews);
    auto *pane = show<TViewPropertiesFrm>(okViews, QStringLiteral("V_DATA"));
    ASSERT_NE(pane, nullptr);
    // The page is found by its object name, so a page added or moved does not break the test;
    // making it current loads the rows.
    for (int i = 0; i < pane->Tabs()->count(); ++i)
        if (pane->Tabs()->widget(i)->objectName() == QLatin1String("tsViewData"))
            pane->Tabs()->setCurrentIndex(i);
    TQueryDataGrid *data = pane->DataGrid();
    QTableView *grid = data->Grid();
    // Reads a column from top to bottom in the order shown, so one comparison covers both the
    // filter and the sort.
    const auto column = [grid](int c) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    };
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(data->Status(), QStringLiteral("Row   1 of   4 total rows"));
    EXPECT_EQ(data->Filter()->placeholderText(), QStringLiteral("Enter where clause"));
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);

    // The condition lacks the word where, so it is refused with a message and the 4 rows shown
    // stay as they were.
    data->Filter()->setText(QStringLiteral("deptno > 10"));
    data->ApplyFilter();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(lastMessage(), QStringLiteral("You must enter first word equel WHERE clause"));
    EXPECT_EQ(grid->model()->rowCount(), 4);

    data->Filter()->setText(QStringLiteral("Where deptno > 10"));
    data->ApplyFilter();
    // The filter is added as typed, capital W included, after two blanks; the refused text before
    // it has left no trace.
    EXPECT_EQ(data->QueryText(), QStringLiteral("select * from SCOTT.V_DATA  Where deptno > 10"));
    EXPECT_EQ(column(0), (QStringList {"20", "30", "40"}));

    // The header click asks the sort dialog, preset to the column's order.
    onDialog<TTableSortFrm>([](TTableSortFrm *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Table Sort Options"));
        EXPECT_EQ(child<QLabel>(d, "lblColumn")->text(), QStringLiteral("DNAME"));
        EXPECT_TRUE(child<QRadioButton>(d, "rbRemoveSort")->isChecked());
        child<QRadioButton>(d, "rbSortDesc")->setChecked(true);
        child<QPushButton>(d, "btnOk")->click();
    });
    // Emitting the header's signal stands in for a mouse click; section 1 is DNAME, the second
    // column of the view.
    Q_EMIT grid->horizontalHeader()->sectionClicked(1);
    EXPECT_TRUE(driven);
    EXPECT_EQ(data->QueryText(),
        QStringLiteral("select * from SCOTT.V_DATA  Where deptno > 10 ORDER BY DNAME desc \r\n"));
    // Department 10 is filtered out and the other three names run in descending order, so the sort
    // is added to the filter and does not replace it.
    EXPECT_EQ(column(1), (QStringList {"SALES", "RESEARCH", "OPERATIONS"}));
    // Cancel leaves the order as it is.
    onDialog<TTableSortFrm>([](TTableSortFrm *d) {
        // The dialog now opens with the order in force, where the first time it had the remove
        // choice preset.
        EXPECT_TRUE(child<QRadioButton>(d, "rbSortDesc")->isChecked());
        child<QRadioButton>(d, "rbRemoveSort")->setChecked(true);
        d->reject();
    });
    Q_EMIT grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(data->SortClause(), QStringLiteral(" ORDER BY DNAME desc \r\n"));

    messages.clear();
    data->Popup()->findChild<QAction *>(QStringLiteral("miRecordCount"))->trigger();
    // The count is that of the whole view: it says 4 although the filter leaves 3 rows in the
    // grid, as the status below shows.
    EXPECT_EQ(lastMessage(), QStringLiteral("Record count : 4"));
    onDialog<TTableFindFrm>([](TTableFindFrm *d) {
        d->ValueBox()->setText(QStringLiteral("RESEARCH"));
        EXPECT_TRUE(d->AddClick());
        // The result is a row counted from 0: in the sorted rows SALES, RESEARCH, OPERATIONS the
        // match is the second one.
        EXPECT_EQ(d->OkClick(), 1);
    });
    // The search starts with row 0 current, so finding row 1 current afterwards proves that the
    // selection moved.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    data->Popup()->findChild<QAction *>(QStringLiteral("miFindData"))->trigger();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(data->Status(), QStringLiteral("Row   2 of   3 total rows"));

    // "Save As..." writes the rows shown, in their order, in the format of the name chosen.
    QTemporaryDir out;
    // The browser's save dialog is replaced by a function that returns fileAnswer, so the name has
    // to be set before the action is triggered.
    fileAnswer = out.filePath(QStringLiteral("v_data.txt"));
    data->Popup()->findChild<QAction *>(QStringLiteral("miSaveAs"))->trigger();
    QFile saved(fileAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Department 10 is missing and SALES comes first, so the file follows the grid's filter and
    // sort; it starts with a line of column names and ends its lines with CR LF.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()),
        QStringLiteral("DEPTNO,DNAME\r\n30,SALES\r\n20,RESEARCH\r\n40,OPERATIONS\r\n"));
    // The database outlives this test, so the view is removed for the tests that follow.
    exec(QStringLiteral("drop view V_DATA"));
}

// The view node's popup reaches the triggers of the view: each item asks in the command dialog.
TEST_F(ObjectPanesTest, TheViewPopupSwitchesTheViewsTriggers)
{
    ASSERT_TRUE(exec(QStringLiteral("create view V_TRG as select deptno, dname from dept")));
    ASSERT_TRUE(exec(
        QStringLiteral("create trigger V_TRG_IO instead of insert on V_TRG for each row begin null; end;")));
    browser->RefreshKind(okViews);
    auto *pane = show<TViewPropertiesFrm>(okViews, QStringLiteral("V_TRG"));
    ASSERT_NE(pane, nullptr);
    const QString status = QStringLiteral("select status from user_triggers where trigger_name = 'V_TRG_IO'");
    const struct
    {
        const char *Item;
        const char *Caption;
        const char *Status;
    } cases[] = {{"miViewDisableAllTriggers", "Disable All Triggers Views", "DISABLED"},
        {"miViewEnableAllTriggers", "Enable All Triggers Views", "ENABLED"}};
    // Disabling comes first: a new trigger is enabled, so both steps change the status. In the
    // other order the first step would pass even without an effect.
    for (const auto &c : cases) {
        QAction *item = pane->KindPopup->findChild<QAction *>(QLatin1String(c.Item));
        ASSERT_NE(item, nullptr) << c.Item;
        answerCommand();
        item->trigger();
        EXPECT_EQ(commandSeen.Caption, QLatin1String(c.Caption));
        // The command dialog names the view and not its trigger, since the command is meant for
        // all triggers of the view.
        EXPECT_EQ(commandSeen.Object, QStringLiteral("V_TRG"));
        EXPECT_EQ(value(status), QLatin1String(c.Status));
    }
    exec(QStringLiteral("drop view V_TRG"));
}

TEST_F(ObjectPanesTest, TheViewDialogRefusesWhatIsMissing)
{
    struct Case
    {
        QString Name, Query, Warning;
    };
    // Each case leaves out one thing only, so the single expected warning tells which check
    // refused.
    const Case cases[] = {
        {QString(), QStringLiteral("select 1 from dual"), QStringLiteral("View Name must be specified")},
        {QStringLiteral("V_X"), QString(), QStringLiteral("SQL Query must be specified")},
    };
    for (const Case &c : cases) {
        TView view;
        view.Session = browser->Session();
        view.Owner = QStringLiteral("SCOTT");
        TViewDetailFrm d(&view);
        QStringList warnings;
        // The dialog is driven without being shown and its message box is replaced, so a warning
        // is recorded instead of waiting for a click.
        d.SetMessageBox([&](QWidget *, QMessageBox::Icon, const QString &text) { warnings << text; });
        setText(&d, "edtViewName", c.Name);
        child<QPlainTextEdit>(&d, "edtSQLQuery")->setPlainText(c.Query);
        EXPECT_FALSE(d.Execute());
        EXPECT_EQ(warnings, QStringList {c.Warning});
    }
    // The name box takes letters, digits and underscores only.
    TView view;
    view.Session = browser->Session();
    TViewDetailFrm d(&view);
    auto *name = child<QLineEdit>(&d, "edtViewName");
    for (const QString &bad : {QStringLiteral("A B"), QStringLiteral("A.B"), QStringLiteral("A\"")}) {
        QString text = bad;
        int pos = 0;
        // Anything but Acceptable will do, since a validator may answer either Invalid or
        // Intermediate for a text it does not take.
        EXPECT_NE(name->validator()->validate(text, pos), QValidator::Acceptable) << bad.toStdString();
    }
    QString good = QStringLiteral("V_1a");
    int pos = 0;
    EXPECT_EQ(name->validator()->validate(good, pos), QValidator::Acceptable);
}

TEST_F(ObjectPanesTest, GrantingSelectOnATableThroughTheGrantDialog)
{
    ASSERT_TRUE(exec(QStringLiteral("create view V_GRANTED as select * from dept")));
    browser->RefreshKind(okViews);
    auto *pane = show<TViewPropertiesFrm>(okViews, QStringLiteral("V_GRANTED"));
    ASSERT_NE(pane, nullptr);
    onDialog<TGrantsFrm>([](TGrantsFrm *d) {
        // A view offers its own privileges only.
        EXPECT_TRUE(d->Cell(QStringLiteral("PUBLIC"), QStringLiteral("ALTER")).isEmpty());
        // An empty cell means the privilege is not offered, NO means it is offered but not
        // granted, so the two checks differ on purpose.
        EXPECT_EQ(d->Cell(QStringLiteral("PUBLIC"), QStringLiteral("SELECT")), QStringLiteral("NO"));
        // GRANTABLE is a grant with the right to pass it on, hence WITH GRANT OPTION in the script
        // and YES in the dictionary below.
        EXPECT_TRUE(
            d->SetCell(QStringLiteral("PUBLIC"), QStringLiteral("SELECT"), QStringLiteral("GRANTABLE")));
        d->Pages()->setCurrentIndex(1);
        EXPECT_TRUE(d->DDLText().contains(
            QStringLiteral("GRANT SELECT on SCOTT.V_GRANTED TO PUBLIC WITH GRANT OPTION")))
            << d->DDLText().toStdString();
        EXPECT_TRUE(d->Execute());
    });
    pane->Command("btnGrantPrivileges")->trigger();
    EXPECT_TRUE(driven);
    EXPECT_EQ(
        value(QStringLiteral(
            "select grantable from all_tab_privs where table_name = 'V_GRANTED' and grantee = 'PUBLIC'")),
        QStringLiteral("YES"));
    EXPECT_EQ(gridColumn(pane->Grid("gridGrants"), QStringLiteral("Grant To")),
        QStringList {QStringLiteral("PUBLIC")});

    // Cancelling leaves the shown grant list as it was.
    onDialog<TGrantsFrm>([](TGrantsFrm *d) {
        EXPECT_EQ(d->Cell(QStringLiteral("PUBLIC"), QStringLiteral("SELECT")), QStringLiteral("GRANTABLE"));
        // Going from GRANTABLE to NO turns into a REVOKE on the script page. Execute is not
        // called, so the statement is only shown.
        d->SetCell(QStringLiteral("PUBLIC"), QStringLiteral("SELECT"), QStringLiteral("NO"));
        d->Pages()->setCurrentIndex(1);
        EXPECT_TRUE(d->DDLText().contains(QStringLiteral("REVOKE SELECT")));
    });
    pane->Command("btnGrantPrivileges")->trigger();
    // Items(0) is read next, so an empty list has to stop the test here. The YES that follows
    // shows that the edit in the dialog did not reach the pane's own list.
    ASSERT_GT(pane->View()->Grants->Count(), 0);
    EXPECT_EQ(pane->View()->Grants->Items(0)->Grantable, QStringLiteral("YES"));
}

TEST_F(ObjectPanesTest, TheGrantGridOffersThePrivilegesOfTheKind)
{
    // String lists are equal only in the same order, so the order of the privileges counts too;
    // for tables just their number, 12, is checked.
    EXPECT_EQ(TGrantsFrm::PrivilegesOfKind(okSequences),
        (QStringList {QStringLiteral("SELECT"), QStringLiteral("ALTER")}));
    EXPECT_EQ(TGrantsFrm::PrivilegesOfKind(okProcedures),
        (QStringList {QStringLiteral("DEBUG"), QStringLiteral("EXECUTE")}));
    EXPECT_EQ(TGrantsFrm::PrivilegesOfKind(okTables).size(), 12);
}

TEST_F(ObjectPanesTest, ASynonymMadeFromAViewPaneAndDroppedFromItsGrid)
{
    ASSERT_TRUE(exec(QStringLiteral("create view V_SYN as select * from dept")));
    browser->RefreshKind(okViews);
    auto *pane = show<TViewPropertiesFrm>(okViews, QStringLiteral("V_SYN"));
    ASSERT_NE(pane, nullptr);
    onDialog<TSynonymsFrm>([](TSynonymsFrm *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Create Synonym for V_SYN"));
        EXPECT_EQ(d->TypeBox()->currentText(), QStringLiteral("View"));
        ASSERT_NE(d->Objects()->currentItem(), nullptr);
        // The dialog opens with the view it was called for already selected, so a name is the only
        // thing left to enter.
        EXPECT_EQ(d->Objects()->currentItem()->text(), QStringLiteral("V_SYN"));
        // No name: the DDL page is refused.
        d->Pages()->setCurrentIndex(1);
        // The switch to page 1 does not take hold while the name is empty, which leaves page 0
        // current.
        EXPECT_EQ(d->Pages()->currentIndex(), 0);
        d->NameBox()->setText(QStringLiteral("V_SYN_ALIAS"));
        EXPECT_TRUE(d->Execute());
    });
    pane->Command("btnCreateSynonym")->trigger();
    EXPECT_EQ(value(QStringLiteral("select table_name from all_synonyms where synonym_name = 'V_SYN_ALIAS'")),
        QStringLiteral("V_SYN"));
    EXPECT_EQ(gridColumn(pane->Grid("gridSynonyms"), QStringLiteral("Synonym Name")),
        QStringList {QStringLiteral("V_SYN_ALIAS")});
    EXPECT_TRUE(inTree(okSynonyms, QStringLiteral("V_SYN_ALIAS")));

    // The drop acts on the current row of the grid, so the synonym has to be selected first.
    pane->Grid("gridSynonyms")->setCurrentIndex(pane->Grid("gridSynonyms")->model()->index(0, 0));
    answerCommand();
    pane->Command("btnDropSynonym")->trigger();
    EXPECT_EQ(commandSeen.Object, QStringLiteral("V_SYN_ALIAS"));
    EXPECT_TRUE(
        value(QStringLiteral("select table_name from all_synonyms where synonym_name = 'V_SYN_ALIAS'"))
            .isEmpty());
    EXPECT_TRUE(gridColumn(pane->Grid("gridSynonyms"), QStringLiteral("Synonym Name")).isEmpty());
}

TEST_F(ObjectPanesTest, ALinkIsNotAlteredWithoutItsPasswordNorMadeForAnotherSchema)
{
    ASSERT_TRUE(exec(QStringLiteral(
        "create public database link LNK_PUB connect to scott identified by tiger using 'pub'")));
    TDBLink link;
    link.Session = browser->Session();
    link.Name = QStringLiteral("LNK_PUB");
    link.Owner = QStringLiteral("PUBLIC");
    // Load reads the link from the dictionary, so session, name and owner are set before it;
    // AlterMode then makes the dialog treat it as an existing link.
    ASSERT_TRUE(link.Load());
    link.AlterMode = true;
    {
        TDatabaseLinkDetailFrm d(&link);
        QStringList warnings;
        d.SetMessageBox([&](QWidget *, QMessageBox::Icon, const QString &text) { warnings << text; });
        EXPECT_TRUE(child<QCheckBox>(&d, "cbPublic")->isChecked());
        // The password box stays empty for a loaded link. An alter drops the link and creates it
        // anew, so it cannot go ahead until the user types the password.
        EXPECT_TRUE(child<QLineEdit>(&d, "edtPassword")->text().isEmpty());
        EXPECT_FALSE(d.Execute());
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("Password must be specified")));
        setText(&d, "edtPassword", QStringLiteral("tiger"));
        d.Pages()->setCurrentIndex(1);
        // An alter is scripted as a drop followed by a create. Execute is not called again after
        // the password is set, so LNK_PUB itself stays as it was.
        EXPECT_TRUE(d.DDLText().startsWith(QStringLiteral("DROP PUBLIC DATABASE LINK LNK_PUB;")));
        EXPECT_TRUE(d.DDLText().contains(QStringLiteral("CREATE PUBLIC DATABASE LINK LNK_PUB")));
        EXPECT_FALSE(d.DDLText().contains(QStringLiteral("<pwd>")));
    }
    TDBLink other;
    other.Session = browser->Session();
    TDatabaseLinkDetailFrm d(&other);
    QStringList warnings;
    d.SetMessageBox([&](QWidget *, QMessageBox::Icon, const QString &text) { warnings << text; });
    setText(&d, "edtLinkName", QStringLiteral("LNK_HR"));
    // Oracle does not let one user create a private link in another user's schema, so SCOTT asking
    // for HR has to be refused in the dialog, with the schema named in the warning.
    setText(&d, "lcDBLinkSchema", QStringLiteral("HR"));
    setText(&d, "edtHostName", QStringLiteral("orcl"));
    child<QCheckBox>(&d, "cbCurrentUser")->setChecked(true);
    // A link for the current user carries no fixed user name, so the box for it is disabled.
    EXPECT_FALSE(child<QLineEdit>(&d, "edtUserName")->isEnabled());
    const size_t before = runnerMessages.size();
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(runnerMessages.size(), before); // nothing was sent
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains(QStringLiteral("HR")));
    EXPECT_TRUE(value(QStringLiteral("select db_link from all_db_links where db_link = 'LNK_HR'")).isEmpty());
}

} // namespace

namespace {

TEST_F(ObjectPanesTest, TheUserPaneShowsTheAccountItsRolesAndQuotas)
{
    // The account is set up through asSystem, as creating users needs rights beyond the schema's
    // own; the browser's session only looks at the result.
    ASSERT_TRUE(asSystem(QStringLiteral(
        "create user PANE_U identified by \"pw\" default tablespace USERS quota 5M on USERS")));
    ASSERT_TRUE(asSystem(QStringLiteral("grant connect to PANE_U")));
    browser->RefreshKind(okUsers);
    auto *pane = show<TObjectPropertiesFrm>(okUsers, QStringLiteral("PANE_U"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->FieldText("edtUserName"), QStringLiteral("PANE_U"));
    EXPECT_EQ(pane->FieldText("edtDefaultTablespace"), QStringLiteral("USERS"));
    EXPECT_TRUE(pane->ScriptText().contains(QStringLiteral("CREATE USER PANE_U")))
        << pane->ScriptText().toStdString();
    const QStringList roles = gridColumn(pane->Grid("gridRoles"), QStringLiteral("Role Name"));
    const QStringList granted = gridColumn(pane->Grid("gridRoles"), QStringLiteral("Granted"));
    // Guards the next line: indexOf gives -1 for a missing role, and at(-1) would be out of range.
    // Both lists have one entry per grid row, so a position in one serves for the other.
    ASSERT_TRUE(roles.contains(QStringLiteral("CONNECT")));
    EXPECT_EQ(granted.at(roles.indexOf(QStringLiteral("CONNECT"))), QStringLiteral("YES"));
    const QStringList spaces = gridColumn(pane->Grid("gridQuotas"), QStringLiteral("Tablespace"));
    ASSERT_TRUE(spaces.contains(QStringLiteral("USERS")));
    // The quota of 5M is shown as the bare number 5, in megabytes.
    EXPECT_EQ(gridColumn(pane->Grid("gridQuotas"), QStringLiteral("Quota"))
                  .at(spaces.indexOf(QStringLiteral("USERS"))),
        QStringLiteral("5"));
}

TEST_F(ObjectPanesTest, AUserMadeInTheDialogLogsInWithItsRolesAndQuota)
{
    // The seed user only provides a pane from which to reach the create command; the dialog opens
    // in create mode.
    ASSERT_TRUE(asSystem(QStringLiteral("create user PANE_SEED identified by \"pw\"")));
    browser->RefreshKind(okUsers);
    auto *pane = show<TUserPropertiesFrm>(okUsers, QStringLiteral("PANE_SEED"));
    ASSERT_NE(pane, nullptr);
    onDialog<TUserDetailFrm>([](TUserDetailFrm *d) {
        EXPECT_TRUE(d->CreateMode());
        setText(d, "edtUserName", QStringLiteral("PANE_NEW"));
        setText(d, "edtNewPassword", QStringLiteral("Secret#1"));
        setText(d, "edtConfirmPassword", QStringLiteral("Secret#1"));
        setText(d, "lcTablespace", QStringLiteral("USERS"));
        // A row is addressed by its name, not its number: grid 0 holds the roles, and its column 1
        // is the one whose tick the alter dialog below checks for a role that is held.
        d->SetCell(0, QStringLiteral("CONNECT"), 1, QStringLiteral("YES"));
        d->SetCell(0, QStringLiteral("CONNECT"), 3, QStringLiteral("YES"));
        // Grid 2 holds the quotas, with the amount in column 2 and its unit in column 3: 10 and MB
        // become QUOTA 10M.
        d->SetCell(2, QStringLiteral("USERS"), 2, QStringLiteral("10"));
        d->SetCell(2, QStringLiteral("USERS"), 3, QStringLiteral("MB"));
        d->Pages()->setCurrentIndex(d->Pages()->count() - 1);
        EXPECT_TRUE(d->DDLText().contains(QStringLiteral("QUOTA 10M ON USERS")))
            << d->DDLText().toStdString();
        EXPECT_TRUE(d->Execute());
    });
    pane->Command("btnCreateUser")->trigger();
    EXPECT_TRUE(driven);
    // A session of its own logs in with the new password, which proves more than a dictionary row
    // would: the account, the password and the right to connect all have to work.
    OraSession login;
    login.setConnectString(QStringLiteral("PANE_NEW/Secret#1@") + server());
    EXPECT_NO_THROW(login.connect());
    EXPECT_EQ(value(QStringLiteral("select granted_role from dba_role_privs where grantee = 'PANE_NEW'")),
        QStringLiteral("CONNECT"));
    EXPECT_EQ(value(QStringLiteral("select tablespace_name from dba_ts_quotas where username = 'PANE_NEW'")),
        QStringLiteral("USERS"));

    pane = show<TUserPropertiesFrm>(okUsers, QStringLiteral("PANE_NEW"));
    ASSERT_NE(pane, nullptr);
    onDialog<TUserDetailFrm>([](TUserDetailFrm *d) {
        EXPECT_FALSE(d->CreateMode());
        // The roles and quota it holds are ticked; an open account is not "expired".
        EXPECT_EQ(d->Grid(0)->item(d->RowOf(0, QStringLiteral("CONNECT")), 1)->checkState(), Qt::Checked);
        EXPECT_FALSE(child<QCheckBox>(d, "chkPasswordExpired")->isChecked());
        child<QCheckBox>(d, "chkAccountLocked")->setChecked(true);
        d->Pages()->setCurrentIndex(d->Pages()->count() - 1);
        // Only the lock was changed, so the script must neither expire the password nor set a new
        // one.
        EXPECT_FALSE(d->DDLText().contains(QStringLiteral("PASSWORD EXPIRE"))) << d->DDLText().toStdString();
        EXPECT_FALSE(d->DDLText().contains(QStringLiteral("IDENTIFIED BY")));
        EXPECT_TRUE(d->Execute());
    });
    pane->Command("btnAlterUser")->trigger();
    EXPECT_TRUE(value(QStringLiteral("select account_status from dba_users where username = 'PANE_NEW'"))
                    .startsWith(QStringLiteral("LOCKED")));

    pane = show<TUserPropertiesFrm>(okUsers, QStringLiteral("PANE_NEW"));
    ASSERT_NE(pane, nullptr);
    answerCommand();
    pane->Command("btnDropUser")->trigger();
    EXPECT_EQ(commandSeen.Caption, QStringLiteral("Drop Users"));
    EXPECT_TRUE(
        value(QStringLiteral("select username from dba_users where username = 'PANE_NEW'")).isEmpty());
    EXPECT_FALSE(inTree(okUsers, QStringLiteral("PANE_NEW")));
}

TEST_F(ObjectPanesTest, TheUserDialogRefusesWhatIsMissing)
{
    struct Case
    {
        QString Name, Password, Confirm, Warning;
    };
    // Each case gets past the checks before the one it is aimed at. The last pair, a and A,
    // differs only in case, so the comparison has to be case-sensitive.
    const Case cases[] = {
        {QString(), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("User Name must be specified")},
        {QStringLiteral("U1"), QString(), QString(), QStringLiteral("Password must be specified")},
        {QStringLiteral("U1"), QStringLiteral("a"), QStringLiteral("A"),
            QStringLiteral("Passwords do not match")},
    };
    for (const Case &c : cases) {
        TUser user;
        user.Session = browser->Session();
        TUserDetailFrm d(&user);
        QStringList warnings;
        d.SetMessageBox([&](QWidget *, QMessageBox::Icon, const QString &text) { warnings << text; });
        setText(&d, "edtUserName", c.Name);
        setText(&d, "edtNewPassword", c.Password);
        setText(&d, "edtConfirmPassword", c.Confirm);
        EXPECT_FALSE(d.Execute());
        EXPECT_EQ(warnings, QStringList {c.Warning});
    }
}

} // namespace

namespace {

TEST_F(ObjectPanesTest, TheTablespacePaneShowsItsSettingsAndItsKindOfFiles)
{
    struct Case
    {
        QString Name, Contents, FileKind;
    };
    // One tablespace of each sort: its contents decide whether the files are DATAFILE or TEMPFILE,
    // in the file list as well as in the script.
    const Case cases[] = {{QStringLiteral("USERS"), QStringLiteral("Permanent"), QStringLiteral("DATAFILE")},
        {QStringLiteral("TEMP"), QStringLiteral("Temporary"), QStringLiteral("TEMPFILE")}};
    for (const Case &c : cases) {
        auto *pane = show<TTablespacePropertiesFrm>(okTablespaces, c.Name);
        ASSERT_NE(pane, nullptr) << c.Name.toStdString();
        EXPECT_EQ(pane->FieldText("edtName"), c.Name);
        EXPECT_EQ(pane->FieldText("edtContents"), c.Contents);
        EXPECT_EQ(pane->Description(), c.Name);
        EXPECT_TRUE(pane->ScriptText().contains(c.Name)) << pane->ScriptText().toStdString();
        // With an empty file list item(0, 4) would be null, so the test stops here instead of
        // dereferencing it.
        ASSERT_GT(pane->Files()->rowCount(), 0) << c.Name.toStdString();
        EXPECT_EQ(pane->Files()->item(0, 4)->text(), c.FileKind);
        EXPECT_TRUE(pane->ScriptText().contains(c.FileKind)) << pane->ScriptText().toStdString();
        EXPECT_NE(pane->Command("btnCreateTablespace"), nullptr);
        EXPECT_NE(pane->Command("btnAlterTablespace"), nullptr);
    }
}

} // namespace
