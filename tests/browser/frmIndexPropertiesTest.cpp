// The index pane shown for a node of the Indexes kind: the attributes, columns, partitions and
// script of the index, and its commands run through their dialogs, read back from the dictionary.
#include "ObjectPanesTestSupport.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/indexes/frmIndexProperties.h"
#include "browser/indexes/frmTableIndexes.h"
#include "model/OraIndex.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace browsertest;

namespace {

class IndexPaneTest : public ObjectPaneTest
{
protected:
    TIndexPropertiesFrm *showIndex(const QString &name)
    {
        // The indexes are created by SQL behind the browser's back, so the branch is read again
        // before the node is looked up.
        browser->RefreshKind(okIndexes);
        return show<TIndexPropertiesFrm>(okIndexes, name);
    }
    // Clicks "OK" of the command dialog the next command opens.
    void confirmCommand()
    {
        // Call this before each trigger, as the command waits for its dialog to close. A dialog
        // that has the compute choice gets it set; the others are just confirmed.
        onDialog<QDialog>([](QDialog *d) {
            if (auto *compute = d->findChild<QRadioButton *>(QStringLiteral("rbCompute")))
                compute->setChecked(true);
            if (auto *ok = d->findChild<QPushButton *>(QStringLiteral("btnOK")))
                ok->click();
        });
    }
};

TEST_F(IndexPaneTest, ShowsTheIndexItsColumnsAndScript)
{
    ASSERT_TRUE(exec(QStringLiteral("create table IXP_T (a number, b varchar2(10))")));
    // The attributes differ from Oracle's defaults where they can, such as PCTFREE 20 against 10,
    // so a field that shows a default is noticed.
    ASSERT_TRUE(exec(QStringLiteral("create unique index IXP_T_AB on IXP_T (a, b) nologging pctfree 20 "
                                    "tablespace users")));
    TIndexPropertiesFrm *pane = showIndex(QStringLiteral("IXP_T_AB"));
    ASSERT_NE(pane, nullptr);
    // The creation time follows this start and changes from run to run, so the rest is not
    // compared.
    EXPECT_TRUE(pane->Description().startsWith(QStringLiteral("IXP_T_AB ( Created: ")))
        << pane->Description().toStdString();
    // Field texts are compared as the pane spells them, not as the dictionary does: NO in the
    // logging column reads "No Logging".
    const struct
    {
        const char *Field, *Text;
    } fields[] = {{"edtIndexName", "IXP_T_AB"}, {"edtIndexType", "NORMAL"}, {"edtUniqueness", "Uniqe"},
        {"edtKeyCompression", "No Compress"}, {"edtLogging", "No Logging"}, {"edtPctFree", "20"},
        {"edtTablespace", "USERS"}};
    for (const auto &f : fields)
        EXPECT_EQ(pane->FieldText(f.Field), QLatin1String(f.Text)) << f.Field;
    EXPECT_FALSE(pane->ParallelShown());
    EXPECT_TRUE(pane->PartitionText().isEmpty());
    EXPECT_EQ(
        gridColumn(pane->Grid("gridIndexColumns"), QStringLiteral("Column Name")), QStringList({"A", "B"}));
    // Uniqueness belongs to the index, so the grid repeats it on both column rows.
    EXPECT_EQ(gridColumn(pane->Grid("gridIndexColumns"), QStringLiteral("Is Uniqe")),
        QStringList({"UNIQUE", "UNIQUE"}));
    EXPECT_EQ(pane->Grid("gridPartitions")->model()->rowCount(), 0);
    // The comparison stops after the logging clause; what follows in the script is not checked
    // here.
    EXPECT_TRUE(pane->ScriptText().startsWith(
        QStringLiteral("CREATE UNIQUE INDEX SCOTT.IXP_T_AB\n   ON SCOTT.IXP_T (A,B)\n   NOLOGGING")))
        << pane->ScriptText().toStdString();
    ASSERT_TRUE(exec(QStringLiteral("drop table IXP_T")));
}

TEST_F(IndexPaneTest, ShowsThePartitionsOfALocalIndex)
{
    // Uses an index that the database already has; its partition names must match the three listed
    // below.
    TIndexPropertiesFrm *pane = showIndex(QStringLiteral("SALES_HISTORY_DATE_IX"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->PartitionText(), "This table has 3 Range partitions");
    EXPECT_EQ(gridColumn(pane->Grid("gridPartitions"), QStringLiteral("Partition Name")),
        QStringList({"SALES_2023", "SALES_2024", "SALES_MAX"}));
    EXPECT_TRUE(pane->ScriptText().contains(QStringLiteral("\nLOCAL \n")));
}

TEST_F(IndexPaneTest, FunctionBasedAndParallelIndexes)
{
    ASSERT_TRUE(exec(QStringLiteral("create table IXP_F (a number, b varchar2(10))")));
    // One index covers both features: upper(b) makes it function-based and parallel 4 gives it a
    // degree to show.
    ASSERT_TRUE(exec(QStringLiteral("create index IXP_F_UP on IXP_F (upper(b)) parallel 4")));
    TIndexPropertiesFrm *pane = showIndex(QStringLiteral("IXP_F_UP"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->FieldText("edtIndexType"), "FUNCTION-BASED NORMAL");
    // The index of the first test has no parallel clause and hides this part of the pane.
    EXPECT_TRUE(pane->ParallelShown());
    EXPECT_EQ(pane->FieldText("edtDegree"), "4");
    ASSERT_TRUE(exec(QStringLiteral("drop table IXP_F")));
}

TEST_F(IndexPaneTest, CommandsRunAndTheirOutcomeShows)
{
    ASSERT_TRUE(exec(QStringLiteral("create table IXP_C (a number, b number)")));
    ASSERT_TRUE(exec(QStringLiteral("create index IXP_C_A on IXP_C (a)")));
    TIndexPropertiesFrm *pane = showIndex(QStringLiteral("IXP_C_A"));
    ASSERT_NE(pane, nullptr);

    // Alter: the dialog on the loaded index; the pane reads it again.
    onDialog<TTableIndexesFrm>([](TTableIndexesFrm *d) {
        EXPECT_TRUE(d->AlterMode());
        // Entry 2 of the logging box is no logging, which the dictionary stores as NO.
        d->findChild<QComboBox *>(QStringLiteral("cbLogging"))->setCurrentIndex(2);
        d->findChild<QPushButton *>(QStringLiteral("btnExecute"))->click();
    });
    pane->Command("btnAlterIndex")->trigger();
    EXPECT_TRUE(driven);
    EXPECT_EQ(value(QStringLiteral("select logging from user_indexes where index_name = 'IXP_C_A'")), "NO");
    // The pane is not shown again in between, so the new text proves that the command itself had
    // the pane read the index anew.
    EXPECT_EQ(pane->FieldText("edtLogging"), "No Logging");

    for (const char *command : {"btnRebuildIndex", "btnCoalesceIndex", "btnAnalyzeIndex"}) {
        SCOPED_TRACE(command);
        // Emptied for each command, so that the message checked below belongs to this one and not
        // to the one before.
        runnerMessages.clear();
        // Set up anew on each pass, before the trigger that opens the dialog.
        confirmCommand();
        pane->Command(command)->trigger();
        EXPECT_TRUE(driven);
        ASSERT_FALSE(runnerMessages.empty());
        // The icon separates the outcomes: a refused statement would not be reported as
        // information.
        EXPECT_EQ(runnerMessages.back().Icon, QMessageBox::Information)
            << runnerMessages.back().Text.toStdString();
    }

    // Create: a new index of the pane's schema; the kind is read again.
    onDialog<TTableIndexesFrm>([](TTableIndexesFrm *d) {
        EXPECT_FALSE(d->AlterMode());
        // The table is chosen first, because the grid of columns is filled from it.
        d->findChild<QComboBox *>(QStringLiteral("lcIndexTable"))->setCurrentText(QStringLiteral("IXP_C"));
        d->findChild<QLineEdit *>(QStringLiteral("edtIndexName"))->setText(QStringLiteral("IXP_C_B"));
        auto *columns = d->findChild<QTableWidget *>(QStringLiteral("gridTableColumns"));
        // Rows count from 0, so row 1 is the second column of IXP_C, b; AddColumn takes the
        // current row.
        columns->setCurrentCell(1, 0);
        d->AddColumn();
        d->findChild<QPushButton *>(QStringLiteral("btnExecute"))->click();
    });
    pane->Command("btnCreateIndex")->trigger();
    EXPECT_TRUE(driven);
    // No refresh is called here, so the node shows that the create command read the tree again.
    EXPECT_TRUE(inTree(okIndexes, QStringLiteral("IXP_C_B")));

    // Drop: gone from the dictionary and the tree.
    pane = showIndex(QStringLiteral("IXP_C_A"));
    // The pane is fetched again for IXP_C_A, since the create command reread the branch and the
    // drop must work on the index that is shown.
    ASSERT_NE(pane, nullptr);
    confirmCommand();
    pane->Command("btnDropIndex")->trigger();
    EXPECT_TRUE(driven);
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_indexes where index_name = 'IXP_C_A'")), "0");
    EXPECT_FALSE(inTree(okIndexes, QStringLiteral("IXP_C_A")));
    // Dropping the table also removes IXP_C_B, the index left from the create step.
    ASSERT_TRUE(exec(QStringLiteral("drop table IXP_C")));
}

// An index gone since the tree was read shows its name and nothing else.
TEST_F(IndexPaneTest, AnIndexNoLongerThereShowsNothing)
{
    ASSERT_TRUE(exec(QStringLiteral("create table IXP_G (a number)")));
    ASSERT_TRUE(exec(QStringLiteral("create index IXP_G_A on IXP_G (a)")));
    // The order makes the case: the tree is read while the index exists and the index is dropped
    // afterwards, which leaves a node without an object.
    browser->RefreshKind(okIndexes);
    QTreeWidgetItem *node = objectNode(browser, okIndexes, QStringLiteral("IXP_G_A"));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(exec(QStringLiteral("drop index IXP_G_A")));
    // The node is clicked directly, as showIndex would refresh the branch and the node would be
    // gone.
    browser->NodeClick(node);
    auto *pane = qobject_cast<TIndexPropertiesFrm *>(browser->CurrentPane.data());
    ASSERT_NE(pane, nullptr);
    // The pane still comes up for the node, but its fields stay empty, the name field included.
    EXPECT_EQ(pane->FieldText("edtIndexName"), "");
    EXPECT_EQ(pane->ScriptText(), "");
    // Emptied so that the check after the drop command sees messages of that command alone.
    runnerMessages.clear();
    pane->Command("btnDropIndex")->trigger(); // nothing to drop: no dialog comes up
    EXPECT_TRUE(runnerMessages.empty());
    ASSERT_TRUE(exec(QStringLiteral("drop table IXP_G")));
}

} // namespace
