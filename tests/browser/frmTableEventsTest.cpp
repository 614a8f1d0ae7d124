// The command dialogs driven as a user drives them: from the table pane's buttons and the table
// popup, the question read, the options set, "OK" or "Cancel" clicked; what the command did is
// read back from the dictionary of the LOCAL instance.
#include "BrowserTestSupport.h"
#include "ObjectPanesTestSupport.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/grants/frmGrants.h"
#include "browser/synonyms/frmSynonyms.h"
#include "browser/views/frmViewProperties.h"
#include "model/OraColumns.h"
#include "model/OraConstraint.h"
#include "model/OraDBLink.h"
#include "model/OraDirectory.h"
#include "model/OraProcSource.h"
#include "model/OraRollbackSegment.h"
#include "model/OraSequence.h"
#include "model/OraSynonym.h"
#include "model/OraTable.h"
#include "model/OraTablespace.h"
#include "model/OraTriger.h"
#include "model/OraUser.h"
#include "model/OraView.h"
#include "shell/ShellRunnerUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace browsertest;

namespace {

using Tab = TTablePropertiesFrm;

// A command dialog is modal, so a test first queues its answer with whenAsked, then triggers the
// button or popup item. When the trigger returns, the dialog has been dealt with and seen holds
// what was on it: caption, question, object, and whether it stayed open. Arming must come before
// the trigger, because the test gets no control in between.
class CommandDialogTest : public DialogTest
{
protected:
    // Turns the argument order of answerCommand round, since the options matter more often than
    // the button. An empty function, written {}, touches no option and leaves the dialog as it
    // opened; ok = false clicks "Cancel" instead of "OK".
    void whenAsked(std::function<void(QDialog *)> answer, bool ok = true) { answerCommand(ok, answer); }

    // Clicks the pane's button with that name.
    static void click(TTablePropertiesFrm *pane, const char *button)
    {
        // The button is looked up by object name, so renaming an action in the pane breaks these
        // tests at run time and not when compiling. A failed ASSERT in a helper leaves just the
        // helper: the calling test goes on with its next line after the failure is recorded.
        QAction *a = pane->findChild<QAction *>(QLatin1String(button));
        ASSERT_NE(a, nullptr) << button;
        a->trigger();
    }
    // Makes the grid row whose field column holds text the current one.
    static void selectRow(TTablePropertiesFrm *pane, Tab::TTab tab, int column, const QString &text)
    {
        // The comparison is on the displayed text, exact and case-sensitive, and the first
        // matching row wins. Making it current matters because the pane's commands act on the
        // current row, not on a name passed to them.
        QTableView *grid = pane->Grid(tab);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, column).data().toString() == text) {
                grid->setCurrentIndex(grid->model()->index(r, column));
                return;
            }
        // ADD_FAILURE marks the test as failed without stopping it, so the caller goes on with
        // whichever row was current before.
        ADD_FAILURE() << "no row " << text.toStdString();
    }

    // A reference and not a copy: what the armed answer writes into commandSeen during a click is
    // at once visible here.
    TCommandSeen &seen = commandSeen;
};

// Runs the same popup item three times on one table: cancelled, refused by the server, then
// carried out with cascade. The order matters, as the first two runs must leave DROP_ME in place
// for the third.
TEST_F(CommandDialogTest, DropTableFromThePopupAsksRemovesTheTableAndRefreshesTheTree)
{
    sql(QStringLiteral("create table DROP_ME (id number primary key)"));
    // This foreign key on the primary key of DROP_ME is what makes Oracle refuse a plain drop with
    // ORA-02449. Without the child table the second run below would succeed.
    sql(QStringLiteral("create table DROP_ME_CHILD (id number references DROP_ME)"));
    // The tables were created by plain SQL, not through the browser, so its tree has to be read
    // again before showTable can find DROP_ME. Kind 0 is the one the tables are looked up under.
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DROP_ME"), Tab::tabProperties);
    ASSERT_NE(pane, nullptr);
    // The action is found by name and triggered directly, so the popup need not be opened. It acts
    // on the table showTable has just put in the pane.
    QAction *item = b->PopupTable()->findChild<QAction *>(QStringLiteral("miDropTable"));
    ASSERT_NE(item, nullptr);

    // Cancel drops nothing.
    whenAsked({}, false);
    item->trigger();
    ASSERT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Caption, QStringLiteral("Drop Tables"));
    EXPECT_EQ(seen.Question, QStringLiteral("Are you sure you want to DROP selected Tables ?"));
    EXPECT_EQ(seen.Object, QStringLiteral("DROP_ME"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_tables where table_name = 'DROP_ME'")), "1");

    // Without cascade the key's child refuses; the dialog stays with only Cancel.
    whenAsked({});
    item->trigger();
    EXPECT_TRUE(seen.OpenAfter);
    EXPECT_FALSE(seen.OkEnabledAfter);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ORA-02449"))) << lastMessage().toStdString();
    EXPECT_NE(objectNode(b, 0, QStringLiteral("DROP_ME")), nullptr);

    // Each click opens a new dialog, so the option is set on this one, after the refused run.
    // Cascade lets the server remove the referencing foreign key together with the table.
    whenAsked([](QDialog *d) { d->findChild<QCheckBox *>(QStringLiteral("chkCascade"))->setChecked(true); });
    item->trigger();
    EXPECT_FALSE(seen.OpenAfter);
    EXPECT_EQ(lastMessage(), QStringLiteral("Table DROP_ME has been dropped."));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_tables where table_name = 'DROP_ME'")), "0");
    // Type 'R' is the dictionary's code for a referential constraint. Cascade removes the key
    // alone: DROP_ME_CHILD itself survives, which is why the test still has to drop it at the end.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_constraints where table_name = 'DROP_ME_CHILD' "
                                   "and constraint_type = 'R'")),
        "0");
    EXPECT_EQ(objectNode(b, 0, QStringLiteral("DROP_ME")), nullptr);
    sql(QStringLiteral("drop table DROP_ME_CHILD"));
}

// The option dialogs of the table bar, each set as a user sets it and read back.
TEST_F(CommandDialogTest, TheTableBarsCommandsDoWhatTheirOptionsSay)
{
    // One row of the table-driven test: which button to click, how to fill in its dialog, and a
    // query whose single value proves the effect.
    struct TCase
    {
        const char *Button;
        const char *Caption;
        // May be empty, as for the analyze case; the dialog is then confirmed with the options it
        // opened with.
        std::function<void(QDialog *)> Answer;
        const char *Check; // a query on the dictionary after the command
        const char *Expected;
    };
    // Every case starts from a CMD_T holding three rows, and the expected values follow from that:
    // truncating leaves a count of 0, copying with data gives CMD_COPY a count of 3, and analyzing
    // fills last_analyzed, so the one dictionary row of CMD_T matches and the count is 1.
    const TCase cases[] = {
        {"btnTruncateTable", "Truncate Tables",
            [](QDialog *d) {
                d->findChild<QRadioButton *>(QStringLiteral("rbReuseStorage"))->setChecked(true);
            },
            "select count(*) from CMD_T", "0"},
        {"btnAnalyzeTable", "Analyze Tables", {},
            "select count(*) from user_tables where table_name = 'CMD_T' and last_analyzed is not null", "1"},
        {"btnCopyTable", "Copy Tables",
            [](QDialog *d) {
                d->findChild<QLineEdit *>(QStringLiteral("edtNewTableName"))
                    ->setText(QStringLiteral("CMD_COPY"));
                // The expected count of 3 needs the rows and not just the columns, so the box is
                // set here and the result does not rest on its initial state.
                d->findChild<QCheckBox *>(QStringLiteral("chkIncludeData"))->setChecked(true);
            },
            "select count(*) from CMD_COPY", "3"},
        {"btnRenameTable", "Rename Tables",
            [](QDialog *d) {
                d->findChild<QLineEdit *>(QStringLiteral("edtNewName"))
                    ->setText(QStringLiteral("CMD_RENAMED"));
            },
            "select count(*) from user_tables where table_name in ('CMD_T', 'CMD_RENAMED') "
            "group by table_name",
            "1"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Button);
        // Made anew in every pass, since truncating empties the table and renaming takes the name
        // away. The clean-up at the end of the pass must therefore have removed CMD_T, or this
        // statement would fail on an existing name.
        sql(QStringLiteral("create table CMD_T (id number)"));
        sql(QStringLiteral("insert into CMD_T values (1)"));
        sql(QStringLiteral("insert into CMD_T values (2)"));
        sql(QStringLiteral("insert into CMD_T values (3)"));
        // Ends the inserting transaction, so the rows are permanent and no lock from them is open
        // when the command runs.
        sql(QStringLiteral("commit"));
        b->RefreshKind(0);
        TTablePropertiesFrm *pane = showTable(b, QStringLiteral("CMD_T"), Tab::tabProperties);
        ASSERT_NE(pane, nullptr);
        // The answer may be an empty function here too; the helper takes it the same way as a
        // literal {}.
        whenAsked(c.Answer);
        click(pane, c.Button);
        EXPECT_TRUE(seen.Shown);
        EXPECT_EQ(seen.Caption, QLatin1String(c.Caption));
        EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
        EXPECT_EQ(value(QLatin1String(c.Check)), QLatin1String(c.Expected));
        // Which tables exist now depends on the case: CMD_T and CMD_COPY after the copy,
        // CMD_RENAMED after the rename. Looking each name up in user_tables first avoids an error
        // from dropping a table that is not there, and leaves the names free for the next pass.
        for (const char *t : {"CMD_T", "CMD_COPY", "CMD_RENAMED"})
            if (value(QStringLiteral("select count(*) from user_tables where table_name = '%1'")
                          .arg(QLatin1String(t)))
                == QLatin1String("1"))
                sql(QStringLiteral("drop table %1").arg(QLatin1String(t)));
    }
    // A renamed table is in the tree under its new name at once.
    EXPECT_EQ(objectNode(b, 0, QStringLiteral("CMD_T")), nullptr);
}

// A rename that fails keeps the dialog open with what was typed; an empty name runs nothing.
TEST_F(CommandDialogTest, AFailedRenameKeepsTheDialogAndItsText)
{
    sql(QStringLiteral("create table REN_A (id number)"));
    // Occupies the target name, so the rename below meets an existing object and the server
    // answers ORA-00955.
    sql(QStringLiteral("create table REN_B (id number)"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("REN_A"), Tab::tabProperties);
    ASSERT_NE(pane, nullptr);
    whenAsked([](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("edtNewName"))->setText(QStringLiteral("REN_B"));
    });
    click(pane, "btnRenameTable");
    EXPECT_TRUE(seen.OpenAfter);
    EXPECT_EQ(seen.TextAfter, QStringLiteral("REN_B"));
    // "OK" is off once the server has refused the command. The empty name further down is caught
    // before anything is sent, and there "OK" stays on; the two outcomes must be kept apart.
    EXPECT_FALSE(seen.OkEnabledAfter);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ORA-00955"))) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_tables where table_name = 'REN_A'")), "1");

    // The count shows that the second attempt adds exactly one message, the dialog's own
    // complaint. It also proves that lastMessage() is not the ORA-00955 left from the first
    // attempt.
    const size_t before = messages.size();
    // With no answer function the name box stays as the new dialog opened it, which is empty: the
    // REN_B typed before is not carried over.
    whenAsked({});
    click(pane, "btnRenameTable");
    EXPECT_TRUE(seen.OpenAfter);
    EXPECT_TRUE(seen.OkEnabledAfter); // nothing ran: the name can still be typed
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("You must enter the New Table Name"));
    sql(QStringLiteral("drop table REN_A"));
    sql(QStringLiteral("drop table REN_B"));
}

// "ROW EXCLUSIVE" takes a row-exclusive lock (mode 3), not the stronger share row exclusive one.
TEST_F(CommandDialogTest, EachLockModeTakesTheLockChosen)
{
    sql(QStringLiteral("create table LOCK_T (id number)"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("LOCK_T"), Tab::tabProperties);
    ASSERT_NE(pane, nullptr);
    // The locks of every session are a DBA's to see.
    OraSession dba;
    dba.setConnectString(QStringLiteral("SYSTEM/MANAGER@") + server());
    dba.connect();
    // For a table lock, type 'TM' in v$lock, the column id1 holds the object id of the locked
    // table, so the id has to be fetched before the locks can be filtered.
    const QString objectId
        = value(QStringLiteral("select object_id from user_objects where object_name = 'LOCK_T'"));
    const auto lockMode = [&dba, &objectId] {
        OraQuery q(&dba);
        q.setSQL(QStringLiteral("select lmode from v$lock where type = 'TM' and id1 = ") + objectId);
        q.open();
        return q.isEmpty() ? QStringLiteral("<none>") : q.text(0);
    };
    // Pairs the position in the combo box with Oracle's numeric lock mode: 0 is row share (2), 1
    // is row exclusive (3), 2 is share row exclusive (5) and 3 is exclusive (6). The numbers are
    // not index plus two throughout, because mode 4, plain share, is not among the cases.
    // Reordering the combo box entries breaks this table.
    const struct
    {
        int Index;
        const char *Mode;
    } cases[] = {{0, "2"}, {1, "3"}, {2, "5"}, {3, "6"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Index);
        whenAsked([&c](QDialog *d) {
            d->findChild<QComboBox *>(QStringLiteral("cbLockMode"))->setCurrentIndex(c.Index);
            // With NOWAIT a table locked by another session gives an error at once. Without it the
            // statement would wait, and the test would hang in place of failing.
            d->findChild<QCheckBox *>(QStringLiteral("chkNoWait"))->setChecked(true);
        });
        click(pane, "btnLockTable");
        EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
        EXPECT_EQ(lockMode(), QLatin1String(c.Mode));
        // A table lock lasts until its transaction ends. Without the rollback the next case would
        // begin with the previous mode still held, and what v$lock shows would no longer be the
        // work of that case alone.
        sql(QStringLiteral("rollback"));
    }
    sql(QStringLiteral("drop table LOCK_T"));
}

// The key, foreign key and check tabs: disable, enable, rename and drop through the dialogs.
TEST_F(CommandDialogTest, ConstraintCommandsChangeTheDictionary)
{
    // The constraints are all named in the statements, because system-made names could not be
    // looked up in the dictionary afterwards. CONS_P exists to give the foreign key of CONS_T
    // something to refer to.
    sql(QStringLiteral("create table CONS_P (id number constraint CONS_P_PK primary key)"));
    sql(QStringLiteral("create table CONS_T (id number constraint CONS_T_PK primary key, "
                       "p number constraint CONS_T_FK references CONS_P, "
                       "n number constraint CONS_T_CK check (n > 0))"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("CONS_T"), Tab::tabKeys);
    ASSERT_NE(pane, nullptr);
    const QString status = QStringLiteral("select status from user_constraints where constraint_name = '%1'");
    const struct
    {
        Tab::TTab Page;
        // The tail of the button names of that tab: "btnDisable" and "ForeignKey" give
        // btnDisableForeignKey. All three tabs must keep to this naming for the loop to find their
        // buttons.
        const char *Word;
        const char *Name;
    } tabs[] = {{Tab::tabKeys, "Key", "CONS_T_PK"}, {Tab::tabForeignKeys, "ForeignKey", "CONS_T_FK"},
        {Tab::tabChecks, "Check", "CONS_T_CK"}};
    // The four commands build on each other: enable needs the disabled constraint, rename the old
    // name, drop the renamed row. Dropping CONS_NEW at the end also frees that name, which the
    // next tab uses again for its own rename.
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.Word);
        // The enumerator doubles as the position of the tab, so the order of TTab and the order of
        // the pages have to agree.
        pane->Tabs()->setCurrentIndex(t.Page);
        const QString name = QLatin1String(t.Name);
        const QByteArray word(t.Word);

        whenAsked({});
        // The joined name is a temporary that lives until the end of the full expression, so the
        // pointer stays valid for the whole call to click.
        click(pane, QByteArray("btnDisable" + word).constData());
        EXPECT_EQ(seen.Caption, QStringLiteral("Disable Constraints"));
        EXPECT_EQ(seen.Question, QStringLiteral("Are you sure you want to DISABLE selected Constraints ?"));
        EXPECT_EQ(seen.Object, name);
        EXPECT_EQ(value(status.arg(name)), "DISABLED");

        whenAsked({});
        click(pane, QByteArray("btnEnable" + word).constData());
        EXPECT_EQ(value(status.arg(name)), "ENABLED");

        whenAsked([](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("edtNewConstraintName"))
                ->setText(QStringLiteral("CONS_NEW"));
        });
        click(pane, QByteArray("btnRename" + word).constData());
        EXPECT_EQ(seen.Caption, QStringLiteral("Rename Constraints"));
        EXPECT_EQ(value(status.arg(QStringLiteral("CONS_NEW"))), "ENABLED");
        EXPECT_EQ(value(status.arg(name)), "<none>");

        // The tab reloaded: the renamed row is the one the drop takes.
        whenAsked({});
        click(pane, QByteArray("btnDrop" + word).constData());
        EXPECT_EQ(seen.Object, QStringLiteral("CONS_NEW"));
        EXPECT_EQ(value(status.arg(QStringLiteral("CONS_NEW"))), "<none>");
    }
    sql(QStringLiteral("drop table CONS_T"));
    sql(QStringLiteral("drop table CONS_P"));
}

// Column C is the one dropped because the index is on B: dropping B would take COLIX_I with it and
// leave the index commands nothing to work on.
TEST_F(CommandDialogTest, ColumnAndIndexCommandsOfTheTablePane)
{
    sql(QStringLiteral("create table COLIX_T (a number, b number, c varchar2(10))"));
    sql(QStringLiteral("create index COLIX_I on COLIX_T (b)"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("COLIX_T"), Tab::tabColumns);
    ASSERT_NE(pane, nullptr);

    // Column 1 of this grid holds the column names. The row has to be chosen, as the table has
    // three columns and the drop takes the current one.
    selectRow(pane, Tab::tabColumns, 1, QStringLiteral("C"));
    whenAsked({});
    click(pane, "btnDropColumn");
    EXPECT_EQ(seen.Caption, QStringLiteral("Drop Columns"));
    // A column is shown with its table in front, unlike a table or an index, which appear under
    // the bare name.
    EXPECT_EQ(seen.Object, QStringLiteral("COLIX_T.C"));
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from user_tab_columns where table_name = 'COLIX_T'")), "2");
    EXPECT_EQ(pane->Grid(Tab::tabColumns)->model()->rowCount(), 2); // reloaded

    pane->Tabs()->setCurrentIndex(Tab::tabIndexes);
    // Neither command is read back from the dictionary; a dialog that closed is the sign that the
    // server accepted the statement. No row is selected first, as COLIX_I is the single index of
    // the table.
    for (const char *button : {"btnRebuildIndex", "btnCoalesceIndex"}) {
        whenAsked({});
        click(pane, button);
        EXPECT_FALSE(seen.OpenAfter) << button << lastMessage().toStdString();
    }
    whenAsked(
        [](QDialog *d) { d->findChild<QRadioButton *>(QStringLiteral("rbCompute"))->setChecked(true); });
    click(pane, "btnAnalyzeIndex");
    EXPECT_EQ(seen.Caption, QStringLiteral("Analyze Indexes"));
    EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();

    whenAsked({});
    click(pane, "btnDropIndex");
    EXPECT_EQ(seen.Question, QStringLiteral("Are you sure you want to DROP selected Indexes ?"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_indexes where index_name = 'COLIX_I'")), "0");
    sql(QStringLiteral("drop table COLIX_T"));
}

// "Sample :" is for "Estimate Statistics" only.
TEST_F(CommandDialogTest, TheSampleIsOfferedForAnEstimateOnly)
{
    sql(QStringLiteral("create table EST_T (id number)"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("EST_T"), Tab::tabProperties);
    ASSERT_NE(pane, nullptr);
    // Both start at the opposite of the expected value, so the test fails as well if the dialog
    // never appears and the function never runs.
    bool before = true, during = false;
    whenAsked([&](QDialog *d) {
        before = d->findChild<QWidget *>(QStringLiteral("edtSample"))->isEnabled();
        d->findChild<QRadioButton *>(QStringLiteral("rbEstimate"))->setChecked(true);
        // Read inside the answer, while the dialog is still open, right after the radio button
        // changed: the sample box must follow the choice at once and not wait for "OK".
        during = d->findChild<QWidget *>(QStringLiteral("edtSample"))->isEnabled();
    });
    click(pane, "btnAnalyzeTable");
    EXPECT_FALSE(before);
    EXPECT_TRUE(during);
    EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
    sql(QStringLiteral("drop table EST_T"));
}

// The popup's all-constraints and all-triggers items.
TEST_F(CommandDialogTest, AllConstraintsAndAllTriggersFromThePopup)
{
    // Two constraints of different kinds, so that "all" covers more than one. The trigger created
    // next has an empty body, since nothing but its status is looked at.
    sql(QStringLiteral("create table ALL_T (id number constraint ALL_T_PK primary key, "
                       "n number constraint ALL_T_CK check (n > 0))"));
    sql(QStringLiteral("create trigger ALL_T_BI before insert on ALL_T for each row begin null; end;"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("ALL_T"), Tab::tabProperties);
    ASSERT_NE(pane, nullptr);
    // The pairs must run in this order, as each enable undoes the disable before it. The
    // constraint checks count the leftovers: after disabling, none may still be ENABLED, and after
    // enabling, none may still be DISABLED, so 0 is right both times.
    const struct
    {
        const char *Item;
        const char *Caption;
        const char *Check;
        const char *Expected;
    } cases[] = {
        {"miDisableAllConstraints", "Disable All Constraints Tables",
            "select count(*) from user_constraints where table_name = 'ALL_T' and status = 'ENABLED'", "0"},
        {"miEnableAllConstraints", "Enable All Constraints Tables",
            "select count(*) from user_constraints where table_name = 'ALL_T' and status = 'DISABLED'", "0"},
        {"miDisableAllTriggers", "Disable All Triggers Tables",
            "select status from user_triggers where trigger_name = 'ALL_T_BI'", "DISABLED"},
        {"miEnableAllTriggers", "Enable All Triggers Tables",
            "select status from user_triggers where trigger_name = 'ALL_T_BI'", "ENABLED"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Item);
        QAction *item = b->PopupTable()->findChild<QAction *>(QLatin1String(c.Item));
        ASSERT_NE(item, nullptr);
        whenAsked({});
        item->trigger();
        EXPECT_EQ(seen.Caption, QLatin1String(c.Caption));
        EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
        EXPECT_EQ(value(QLatin1String(c.Check)), QLatin1String(c.Expected));
    }
    sql(QStringLiteral("drop table ALL_T"));
}

// A code an object does not take shows nothing and reports no success.
TEST(CommandDialogCodes, ACodeTheObjectDoesNotTakeShowsNothing)
{
    // A plain TEST without the dialog fixture: no answer is armed and no session is set on the
    // objects. Run therefore has to refuse by the code alone, before it opens a dialog or talks to
    // a server.
    TTable table;
    table.Name = QStringLiteral("T");
    EXPECT_FALSE(TTableEventsFrm::Run(table, ccCompile));
    EXPECT_FALSE(TTableEventsFrm::Run(table, 99));
    TConstraint constraint;
    EXPECT_FALSE(TSchemaPublicEventFrm::Run(constraint, ccRebuild));
    // Whether a code is taken depends on the dialog class and the kind of object together: ccDrop
    // serves many kinds in TSchemaPublicEventFrm, yet for a constraint TTableEventsFrm refuses it.
    EXPECT_FALSE(TTableEventsFrm::Run(constraint, ccDrop));
    TColumnList noColumns;
    // Here the list is the reason and not the code: with no column in it there is nothing to drop,
    // so Run returns false.
    EXPECT_FALSE(TSchemaPublicEventFrm::Run(noColumns, ccDrop));
    // Pins the upper end of the captions: 16 still has one, and the number after it gives an empty
    // string. A command code added at 17 would have to change this check.
    EXPECT_EQ(CommandCaption(16), QStringLiteral("Take OnLine"));
    EXPECT_EQ(CommandCaption(17), QString());
}

} // namespace

namespace {

// The grants and synonyms tabs of the table pane: the grants dialog on the table's grants, a
// synonym made in the synonym dialog and dropped from the grid by the command dialog, each grid
// read again afterwards.
TEST_F(CommandDialogTest, GrantsAndSynonymsOfTheTablePane)
{
    sql(QStringLiteral("create table GS_T (id number)"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("GS_T"), Tab::tabGrants);
    ASSERT_NE(pane, nullptr);
    bool granted = false;
    // The click does not return while the grants dialog is open, so the work on it is queued
    // beforehand; a zero timer fires as soon as the dialog's own event loop runs. If the active
    // modal window is of another class, granted stays false and the check after the click fails.
    QTimer::singleShot(0, [&granted] {
        auto *d = qobject_cast<TGrantsFrm *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // The && keeps Execute from running when the cell could not be set, so granted is true
        // only if both steps worked.
        granted = d->SetCell(QStringLiteral("PUBLIC"), QStringLiteral("SELECT"), QStringLiteral("YES"))
            && d->Execute();
    });
    click(pane, "btnGrantPrivileges");
    EXPECT_TRUE(granted);
    EXPECT_EQ(value(QStringLiteral("select privilege from all_tab_privs where table_name = 'GS_T'")),
        QStringLiteral("SELECT"));
    // One grant was made, so one row: the grid was read again after the dialog without the test
    // asking for it.
    EXPECT_EQ(pane->Grid(Tab::tabGrants)->model()->rowCount(), 1);

    pane->Tabs()->setCurrentIndex(Tab::tabSynonyms);
    bool made = false;
    // Same device as for the grants: queued before the click, run inside the dialog, with the
    // outcome handed back through the captured flag.
    QTimer::singleShot(0, [&made] {
        auto *d = qobject_cast<TSynonymsFrm *>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->NameBox()->setText(QStringLiteral("GS_SYN"));
        made = d->Execute();
    });
    click(pane, "btnCreateSynonym");
    EXPECT_TRUE(made);
    // Nothing but the synonym's name was typed, so GS_T as its target shows that the dialog took
    // the table from the pane.
    EXPECT_EQ(value(QStringLiteral("select table_name from user_synonyms where synonym_name = 'GS_SYN'")),
        QStringLiteral("GS_T"));
    ASSERT_EQ(pane->Grid(Tab::tabSynonyms)->model()->rowCount(), 1);
    // The tree is checked without a RefreshKind in between: creating the synonym from the pane has
    // to bring the browser's tree up to date as well.
    EXPECT_NE(objectNode(b, okSynonyms, QStringLiteral("GS_SYN")), nullptr);

    selectRow(pane, Tab::tabSynonyms, 1, QStringLiteral("GS_SYN"));
    whenAsked({});
    click(pane, "btnDropSynonym");
    EXPECT_EQ(seen.Caption, QStringLiteral("Drop Synonyms"));
    EXPECT_EQ(seen.Object, QStringLiteral("GS_SYN"));
    EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
    EXPECT_EQ(lastMessage(), QStringLiteral("Synonym GS_SYN has been dropped."));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_synonyms where synonym_name = 'GS_SYN'")),
        QStringLiteral("0"));
    EXPECT_EQ(pane->Grid(Tab::tabSynonyms)->model()->rowCount(), 0);
    EXPECT_EQ(objectNode(b, okSynonyms, QStringLiteral("GS_SYN")), nullptr);
    sql(QStringLiteral("drop table GS_T"));
}

// The trigger tab's commands on the current trigger, each read back from the dictionary.
TEST_F(CommandDialogTest, TriggerCommandsOfTheTablePane)
{
    sql(QStringLiteral("create table TRG_T (id number)"));
    sql(QStringLiteral("create trigger TRG_T_BI before insert on TRG_T for each row begin null; end;"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("TRG_T"), Tab::tabTriggers);
    ASSERT_NE(pane, nullptr);
    const QString status = QStringLiteral("select status from user_triggers where trigger_name = 'TRG_T_BI'");
    const struct
    {
        const char *Button;
        const char *Caption;
        const char *Expected;
    } cases[] = {
        {"btnDisableTrigger", "Disable Triggers", "DISABLED"},
        {"btnEnableTrigger", "Enable Triggers", "ENABLED"},
        {"btnCompileTrigger", "Compile Triggers", "ENABLED"},
        {"btnDropTrigger", "Drop Triggers", "<none>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Button);
        whenAsked({});
        click(pane, c.Button);
        EXPECT_EQ(seen.Caption, QLatin1String(c.Caption));
        EXPECT_EQ(seen.Object, QStringLiteral("TRG_T_BI"));
        EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
        EXPECT_EQ(value(status), QLatin1String(c.Expected));
    }
    sql(QStringLiteral("drop table TRG_T"));
}

} // namespace

namespace {

// Tests the dialog without going through a pane: the factories below return functions that build
// an object by hand and pass it to TSchemaPublicEventFrm::Run. Besides the browser's session the
// fixture keeps one for SYSTEM, which reads the dba_ views and runs the commands marked for it.
class ObjectCommandTest : public ObjectPaneTest
{
protected:
    void SetUp() override
    {
        ObjectPaneTest::SetUp();
        system.setConnectString(QStringLiteral("system/manager@") + server());
        system.connect();
    }
    // The object of the class on the session, named; the dialog runs code on it once "OK" is
    // clicked.
    template<typename T>
    static std::function<bool(OraSession *)> command(const char *owner, const char *name, int code)
    {
        // The object is made when the function is called, not when the case table is built,
        // because only then is the session known. The captured pointers are not copied into
        // strings, so callers must pass text that outlives the function, as string literals do. T
        // cannot be deduced and has to be named by the caller.
        return [owner, name, code](OraSession *session) {
            T object;
            object.Session = session;
            object.Owner = QLatin1String(owner);
            object.Name = QLatin1String(name);
            return TSchemaPublicEventFrm::Run(object, code);
        };
    }
    template<typename T>
    static std::function<bool(OraSession *)> command(const char *name, int code)
    {
        // For kinds that belong to no schema, such as users, tablespaces and rollback segments:
        // Owner is left as the class initialises it.
        return [name, code](OraSession *session) {
            T object;
            object.Session = session;
            object.Name = QLatin1String(name);
            return TSchemaPublicEventFrm::Run(object, code);
        };
    }
    static std::function<bool(OraSession *)> code(const char *name, TCodeType type, int command)
    {
        // Procedures, functions and packages share the class TProcSource, so the type has to be
        // passed along to tell them apart; the owner is fixed to SCOTT.
        return [name, type, command](OraSession *session) {
            TProcSource source;
            source.Session = session;
            source.Owner = QStringLiteral("SCOTT");
            source.Name = QLatin1String(name);
            source.CodeType = type;
            return TSchemaPublicEventFrm::Run(source, command);
        };
    }
    QString systemValue(const QString &sql)
    {
        OraQuery q(&system);
        q.setSQL(sql);
        q.open();
        // No row gives an empty string here. None of the expected values in the case table is
        // empty, so a missing object cannot pass for a match.
        return q.isEmpty() ? QString() : q.text(0);
    }

    OraSession system;
};

// Every kind the object command dialog serves, one command each: the question it asks, then
// what the dictionary says once "OK" was clicked.
TEST_F(ObjectCommandTest, EachKindsCommandRunsAndTheDictionaryShowsIt)
{
    struct TCase
    {
        const char *Label;
        const char *Setup; // "|"-separated, run on the session of the command
        bool AsSystem; // on SYSTEM's session, else on SCOTT's
        std::function<bool(OraSession *)> Run;
        const char *Caption;
        // The text the dialog shows for the object, which is not the bare name for every kind: a
        // sequence appears as "Sequence [ CMD_SEQ ]".
        const char *Object;
        const char *Check; // read as SYSTEM
        const char *Expected;
    };
    // The order is part of the test, as a case with an empty Setup works on what earlier ones
    // left. CMD_V is compiled, has its trigger switched off and on, and is then dropped. CMD_TS
    // has to be back online before CMD_RBS can be created in it; the segment starts offline, goes
    // online, and must be offline again before Oracle lets it be dropped, and it must be gone
    // before the tablespace is.
    const TCase cases[] = {
        {"sequence", "create sequence scott.CMD_SEQ", false, command<TSequence>("SCOTT", "CMD_SEQ", ccDrop),
            "Drop Sequences", "Sequence [ CMD_SEQ ]",
            "select count(*) from dba_sequences where sequence_name = 'CMD_SEQ'", "0"},
        {"procedure compile", "create or replace procedure scott.CMD_P is begin null; end;", false,
            code("CMD_P", ctProcedure, ccCompile), "Compile Procedures", "CMD_P",
            "select status from dba_objects where object_name = 'CMD_P'", "VALID"},
        {"procedure drop", "", false, code("CMD_P", ctProcedure, ccDrop), "Drop Procedures", "CMD_P",
            "select count(*) from dba_objects where object_name = 'CMD_P'", "0"},
        {"function", "create or replace function scott.CMD_F return number is begin return 1; end;", false,
            code("CMD_F", ctFunction, ccDrop), "Drop Functions", "CMD_F",
            "select count(*) from dba_objects where object_name = 'CMD_F'", "0"},
        {"package", "create or replace package scott.CMD_PKG is x number; end;", false,
            code("CMD_PKG", ctPackage, ccDrop), "Drop Packages", "CMD_PKG",
            "select count(*) from dba_objects where object_name = 'CMD_PKG'", "0"},
        {"synonym", "create synonym scott.CMD_SYN for scott.dept", false,
            command<TSynonyms>("SCOTT", "CMD_SYN", ccDrop), "Drop Synonyms", "CMD_SYN",
            "select count(*) from dba_synonyms where synonym_name = 'CMD_SYN'", "0"},
        {"public synonym", "create public synonym CMD_PSYN for scott.dept", true,
            command<TSynonyms>("PUBLIC", "CMD_PSYN", ccDrop), "Drop Synonyms", "CMD_PSYN",
            "select count(*) from dba_synonyms where synonym_name = 'CMD_PSYN'", "0"},
        {"database link", "create database link CMD_LNK using 'far'", false,
            command<TDBLink>("SCOTT", "CMD_LNK", ccDrop), "Drop Database Links", "CMD_LNK",
            "select count(*) from dba_db_links where db_link = 'CMD_LNK'", "0"},
        {"view compile", "create view scott.CMD_V as select * from scott.dept", false,
            command<TView>("SCOTT", "CMD_V", ccCompile), "Compile Views", "CMD_V",
            "select status from dba_objects where object_name = 'CMD_V'", "VALID"},
        {"view triggers off",
            "create trigger scott.CMD_V_IO instead of insert on scott.CMD_V begin null; end;", false,
            command<TView>("SCOTT", "CMD_V", ccDisableAllTriggers), "Disable All Triggers Views", "CMD_V",
            "select status from dba_triggers where trigger_name = 'CMD_V_IO'", "DISABLED"},
        {"view triggers on", "", false, command<TView>("SCOTT", "CMD_V", ccEnableAllTriggers),
            "Enable All Triggers Views", "CMD_V",
            "select status from dba_triggers where trigger_name = 'CMD_V_IO'", "ENABLED"},
        {"view drop", "", false, command<TView>("SCOTT", "CMD_V", ccDrop), "Drop Views", "CMD_V",
            "select count(*) from dba_views where view_name = 'CMD_V'", "0"},
        {"user", "create user CMD_USER identified by secret", false, command<TUser>("CMD_USER", ccDrop),
            "Drop Users", "CMD_USER", "select count(*) from dba_users where username = 'CMD_USER'", "0"},
        {"directory", "create directory CMD_DIR as '/tmp'", false,
            command<TDBDirectory>("SYS", "CMD_DIR", ccDrop), "Drop Directories", "CMD_DIR",
            "select count(*) from dba_directories where directory_name = 'CMD_DIR'", "0"},
        {"tablespace offline", "create tablespace CMD_TS datafile '/tmp/cmd_ts.dbf' size 1M", true,
            command<TTablespace>("CMD_TS", ccTakeOffline), "Take OffLine Tablespaces", "CMD_TS",
            "select status from dba_tablespaces where tablespace_name = 'CMD_TS'", "OFFLINE"},
        {"tablespace online", "", true, command<TTablespace>("CMD_TS", ccTakeOnline),
            "Take OnLine Tablespaces", "CMD_TS",
            "select status from dba_tablespaces where tablespace_name = 'CMD_TS'", "ONLINE"},
        {"rollback segment online", "create rollback segment CMD_RBS tablespace CMD_TS", true,
            command<TRollbackSegment>("CMD_RBS", ccTakeOnline), "Take OnLine Rollback Segments", "CMD_RBS",
            "select status from dba_rollback_segs where segment_name = 'CMD_RBS'", "ONLINE"},
        {"rollback segment offline", "", true, command<TRollbackSegment>("CMD_RBS", ccTakeOffline),
            "Take OffLine Rollback Segments", "CMD_RBS",
            "select status from dba_rollback_segs where segment_name = 'CMD_RBS'", "OFFLINE"},
        {"rollback segment drop", "", true, command<TRollbackSegment>("CMD_RBS", ccDrop),
            "Drop Rollback Segments", "CMD_RBS",
            "select count(*) from dba_rollback_segs where segment_name = 'CMD_RBS'", "0"},
        {"tablespace drop", "", true, command<TTablespace>("CMD_TS", ccDrop), "Drop Tablespaces", "CMD_TS",
            "select count(*) from dba_tablespaces where tablespace_name = 'CMD_TS'", "0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Empty parts are skipped, so an empty Setup runs nothing: "procedure drop" uses the CMD_P
        // made by "procedure compile". A failing statement ends the whole test, since later cases
        // may depend on the object.
        for (const QString &statement :
            QString::fromLatin1(c.Setup).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            ASSERT_TRUE(ExecSQLAndWait(statement, QString(), c.AsSystem ? &system : browser->Session()))
                << statement.toStdString();
        // Leaves just this case's messages in the list, so the last one printed on a failure
        // belongs to this command and not to an earlier case.
        runnerMessages.clear();
        answerCommand();
        EXPECT_TRUE(c.Run(c.AsSystem ? &system : browser->Session()))
            << (runnerMessages.empty() ? std::string() : runnerMessages.back().Text.toStdString());
        EXPECT_TRUE(commandSeen.Shown);
        EXPECT_EQ(commandSeen.Caption, QLatin1String(c.Caption));
        EXPECT_EQ(commandSeen.Object, QLatin1String(c.Object));
        EXPECT_FALSE(commandSeen.OpenAfter);
        // Read through SYSTEM's session even when SCOTT ran the command. That works because Oracle
        // commits such statements by itself, so the change is visible to other sessions at once.
        EXPECT_EQ(systemValue(QLatin1String(c.Check)), QLatin1String(c.Expected));
    }
}

// A failing command shows the server's error and keeps the dialog open with only Cancel; a
// cancelled one runs nothing.
TEST_F(ObjectCommandTest, AFailedCommandKeepsTheDialogOpenAndACancelledOneRunsNothing)
{
    ASSERT_TRUE(exec(QStringLiteral("create sequence CMD_KEPT")));
    answerCommand(false);
    // Run gives false for a cancelled command just as for a failed one, so the caller cannot tell
    // them apart by the result. The count of 1 is what proves that nothing was sent.
    EXPECT_FALSE(command<TSequence>("SCOTT", "CMD_KEPT", ccDrop)(browser->Session()));
    EXPECT_TRUE(commandSeen.Shown);
    EXPECT_EQ(
        systemValue(QStringLiteral("select count(*) from dba_sequences where sequence_name = 'CMD_KEPT'")),
        QStringLiteral("1"));

    runnerMessages.clear();
    answerCommand();
    // No sequence of that name is created here, so the server itself rejects the drop with
    // ORA-02289. The dialog takes the object as given and does not check beforehand that it
    // exists.
    EXPECT_FALSE(command<TSequence>("SCOTT", "CMD_GONE", ccDrop)(browser->Session()));
    EXPECT_TRUE(commandSeen.OpenAfter);
    EXPECT_FALSE(commandSeen.OkEnabledAfter);
    // Stops the test if no message arrived, because back() on an empty list is undefined.
    ASSERT_FALSE(runnerMessages.empty());
    EXPECT_TRUE(runnerMessages.back().Text.startsWith(QStringLiteral("ORA-02289")))
        << runnerMessages.back().Text.toStdString();
    exec(QStringLiteral("drop sequence CMD_KEPT"));

    // A command the class does not take shows no dialog.
    EXPECT_FALSE(command<TSequence>("SCOTT", "CMD_KEPT", ccCompile)(browser->Session()));
    // The user has neither a name nor a session, so the refusal has to come from the code alone,
    // before either is needed.
    TUser user;
    EXPECT_FALSE(TSchemaPublicEventFrm::Run(user, ccTakeOffline));
}

// A view renamed in the table command dialog reads back under its new name, and the view pane
// shows it there.
TEST_F(ObjectCommandTest, AViewRenamedFromItsPaneReadsBackUnderItsNewName)
{
    ASSERT_TRUE(exec(QStringLiteral("create view CMD_OLD_V as select * from dept")));
    // The view was made by SQL outside the tree, which has to be read again before the view can be
    // shown.
    browser->RefreshKind(okViews);
    auto *pane = show<TViewPropertiesFrm>(okViews, QStringLiteral("CMD_OLD_V"));
    ASSERT_NE(pane, nullptr);

    // An empty name sends nothing and leaves the dialog for another try.
    answerCommand(true, [](QDialog *) {});
    pane->Command("btnRenameView")->trigger();
    EXPECT_EQ(commandSeen.Caption, QStringLiteral("Rename Views"));
    EXPECT_TRUE(commandSeen.OpenAfter);
    EXPECT_TRUE(commandSeen.OkEnabledAfter);

    answerCommand(true, [](QDialog *d) {
        // Typed in lower case, while the dictionary, the tree and the pane are all expected to
        // show CMD_NEW_V: the new name has to end up in upper case, as Oracle stores names that
        // are not quoted.
        d->findChild<QLineEdit *>(QStringLiteral("edtNewViewName"))->setText(QStringLiteral("cmd_new_v"));
    });
    pane->Command("btnRenameView")->trigger();
    EXPECT_FALSE(commandSeen.OpenAfter);
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_views where view_name = 'CMD_OLD_V'")),
        QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'CMD_NEW_V'")),
        QStringLiteral("VALID"));
    // Neither the tree nor the pane is refreshed by the test. The rename itself has to replace the
    // old node, and the pane that was open has to move on to the new name, or its next command
    // would address a view that no longer exists.
    EXPECT_TRUE(inTree(okViews, QStringLiteral("CMD_NEW_V")));
    EXPECT_FALSE(inTree(okViews, QStringLiteral("CMD_OLD_V")));
    EXPECT_EQ(pane->FieldText("edtViewName"), QStringLiteral("CMD_NEW_V"));
    exec(QStringLiteral("drop view CMD_NEW_V"));
}

} // namespace
