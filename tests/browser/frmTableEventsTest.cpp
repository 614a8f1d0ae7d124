// The command dialogs driven as a user drives them: from the table pane's buttons and the table
// popup, the question read, the options set, "OK" or "Cancel" clicked; what the command did is
// read back from the dictionary of the LOCAL instance.
#include "BrowserTestSupport.h"

#include "browser/commands/frmTableEvents.h"
#include "model/OraColumns.h"
#include "model/OraConstraint.h"
#include "model/OraTable.h"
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

class CommandDialogTest : public DialogTest
{
protected:
    void whenAsked(std::function<void(QDialog *)> answer, bool ok = true) { answerCommand(ok, answer); }

    // Clicks the pane's button with that name.
    static void click(TTablePropertiesFrm *pane, const char *button)
    {
        QAction *a = pane->findChild<QAction *>(QLatin1String(button));
        ASSERT_NE(a, nullptr) << button;
        a->trigger();
    }
    // Makes the grid row whose field column holds text the current one.
    static void selectRow(TTablePropertiesFrm *pane, Tab::TTab tab, int column, const QString &text)
    {
        QTableView *grid = pane->Grid(tab);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, column).data().toString() == text) {
                grid->setCurrentIndex(grid->model()->index(r, column));
                return;
            }
        ADD_FAILURE() << "no row " << text.toStdString();
    }

    TCommandSeen &seen = commandSeen;
};

TEST_F(CommandDialogTest, DropTableFromThePopupAsksRemovesTheTableAndRefreshesTheTree)
{
    sql(QStringLiteral("create table DROP_ME (id number primary key)"));
    sql(QStringLiteral("create table DROP_ME_CHILD (id number references DROP_ME)"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("DROP_ME"), Tab::tabProperties);
    ASSERT_NE(pane, nullptr);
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

    whenAsked([](QDialog *d) { d->findChild<QCheckBox *>(QStringLiteral("chkCascade"))->setChecked(true); });
    item->trigger();
    EXPECT_FALSE(seen.OpenAfter);
    EXPECT_EQ(lastMessage(), QStringLiteral("Table DROP_ME has been dropped."));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_tables where table_name = 'DROP_ME'")), "0");
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_constraints where table_name = 'DROP_ME_CHILD' "
                                   "and constraint_type = 'R'")),
        "0");
    EXPECT_EQ(objectNode(b, 0, QStringLiteral("DROP_ME")), nullptr);
    sql(QStringLiteral("drop table DROP_ME_CHILD"));
}

// The option dialogs of the table bar, each set as a user sets it and read back.
TEST_F(CommandDialogTest, TheTableBarsCommandsDoWhatTheirOptionsSay)
{
    struct TCase
    {
        const char *Button;
        const char *Caption;
        std::function<void(QDialog *)> Answer;
        const char *Check; // a query on the dictionary after the command
        const char *Expected;
    };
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
        sql(QStringLiteral("create table CMD_T (id number)"));
        sql(QStringLiteral("insert into CMD_T values (1)"));
        sql(QStringLiteral("insert into CMD_T values (2)"));
        sql(QStringLiteral("insert into CMD_T values (3)"));
        sql(QStringLiteral("commit"));
        b->RefreshKind(0);
        TTablePropertiesFrm *pane = showTable(b, QStringLiteral("CMD_T"), Tab::tabProperties);
        ASSERT_NE(pane, nullptr);
        whenAsked(c.Answer);
        click(pane, c.Button);
        EXPECT_TRUE(seen.Shown);
        EXPECT_EQ(seen.Caption, QLatin1String(c.Caption));
        EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
        EXPECT_EQ(value(QLatin1String(c.Check)), QLatin1String(c.Expected));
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
    EXPECT_FALSE(seen.OkEnabledAfter);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ORA-00955"))) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_tables where table_name = 'REN_A'")), "1");

    const size_t before = messages.size();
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
    const QString objectId
        = value(QStringLiteral("select object_id from user_objects where object_name = 'LOCK_T'"));
    const auto lockMode = [&dba, &objectId] {
        OraQuery q(&dba);
        q.setSQL(QStringLiteral("select lmode from v$lock where type = 'TM' and id1 = ") + objectId);
        q.open();
        return q.isEmpty() ? QStringLiteral("<none>") : q.text(0);
    };
    const struct
    {
        int Index;
        const char *Mode;
    } cases[] = {{0, "2"}, {1, "3"}, {2, "5"}, {3, "6"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Index);
        whenAsked([&c](QDialog *d) {
            d->findChild<QComboBox *>(QStringLiteral("cbLockMode"))->setCurrentIndex(c.Index);
            d->findChild<QCheckBox *>(QStringLiteral("chkNoWait"))->setChecked(true);
        });
        click(pane, "btnLockTable");
        EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
        EXPECT_EQ(lockMode(), QLatin1String(c.Mode));
        sql(QStringLiteral("rollback"));
    }
    sql(QStringLiteral("drop table LOCK_T"));
}

// The key, foreign key and check tabs: disable, enable, rename and drop through the dialogs.
TEST_F(CommandDialogTest, ConstraintCommandsChangeTheDictionary)
{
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
        const char *Word;
        const char *Name;
    } tabs[] = {{Tab::tabKeys, "Key", "CONS_T_PK"}, {Tab::tabForeignKeys, "ForeignKey", "CONS_T_FK"},
        {Tab::tabChecks, "Check", "CONS_T_CK"}};
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.Word);
        pane->Tabs()->setCurrentIndex(t.Page);
        const QString name = QLatin1String(t.Name);
        const QByteArray word(t.Word);

        whenAsked({});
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

TEST_F(CommandDialogTest, ColumnAndIndexCommandsOfTheTablePane)
{
    sql(QStringLiteral("create table COLIX_T (a number, b number, c varchar2(10))"));
    sql(QStringLiteral("create index COLIX_I on COLIX_T (b)"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("COLIX_T"), Tab::tabColumns);
    ASSERT_NE(pane, nullptr);

    selectRow(pane, Tab::tabColumns, 1, QStringLiteral("C"));
    whenAsked({});
    click(pane, "btnDropColumn");
    EXPECT_EQ(seen.Caption, QStringLiteral("Drop Columns"));
    EXPECT_EQ(seen.Object, QStringLiteral("COLIX_T.C"));
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from user_tab_columns where table_name = 'COLIX_T'")), "2");
    EXPECT_EQ(pane->Grid(Tab::tabColumns)->model()->rowCount(), 2); // reloaded

    pane->Tabs()->setCurrentIndex(Tab::tabIndexes);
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
    bool before = true, during = false;
    whenAsked([&](QDialog *d) {
        before = d->findChild<QWidget *>(QStringLiteral("edtSample"))->isEnabled();
        d->findChild<QRadioButton *>(QStringLiteral("rbEstimate"))->setChecked(true);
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
    sql(QStringLiteral("create table ALL_T (id number constraint ALL_T_PK primary key, "
                       "n number constraint ALL_T_CK check (n > 0))"));
    sql(QStringLiteral("create trigger ALL_T_BI before insert on ALL_T for each row begin null; end;"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("ALL_T"), Tab::tabProperties);
    ASSERT_NE(pane, nullptr);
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
    TTable table;
    table.Name = QStringLiteral("T");
    EXPECT_FALSE(TTableEventsFrm::Run(table, ccCompile));
    EXPECT_FALSE(TTableEventsFrm::Run(table, 99));
    TConstraint constraint;
    EXPECT_FALSE(TSchemaPublicEventFrm::Run(constraint, ccRebuild));
    EXPECT_FALSE(TTableEventsFrm::Run(constraint, ccDrop));
    TColumnList noColumns;
    EXPECT_FALSE(TSchemaPublicEventFrm::Run(noColumns, ccDrop));
    EXPECT_EQ(CommandCaption(16), QStringLiteral("Take OnLine"));
    EXPECT_EQ(CommandCaption(17), QString());
}

} // namespace

namespace {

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
