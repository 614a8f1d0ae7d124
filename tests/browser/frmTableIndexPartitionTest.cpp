// The partition dialog on a partition in memory: what it shows of a new and of a defined
// partition, what "Ok" writes back, the warnings that keep it open, and the subpartition names
// that "Add" gives.
#include "browser/indexes/frmTableIndexPartition.h"
#include "model/OraPartitions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Test fixture that records the dialog's warnings as text instead of showing message boxes, so a
// test can call Accept without waiting for a user and then compare what was said.
class PartitionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook is static, so it serves every dialog a test creates, and the lambda writes into
        // this fixture through the captured `this`.
        TTableIndexPartitionFrm::SetMessageBox(
            [this](QWidget *, QMessageBox::Icon, const QString &text) { warnings << text; });
    }
    // GoogleTest destroys the fixture after each test, so the lambda must be dropped here or the
    // static hook would keep a dangling `this`.
    void TearDown() override { TTableIndexPartitionFrm::SetMessageBox({}); }

    // A partition as the index dialog's "Add.." makes it: key columns bounded by MAXVALUE.
    static std::unique_ptr<TIndexPartition> fresh(const QStringList &columns)
    {
        auto p = std::make_unique<TIndexPartition>();
        p->Position = 1;
        for (const QString &c : columns)
            p->AddKeyColumn({c, QStringLiteral("NUMBER"), QStringLiteral("MAXVALUE")});
        return p;
    }
    // Finds a widget by its Qt object name, so renaming one in the dialog fails here with the
    // missing name. ASSERT_NE would not compile in a function that returns a value.
    template<typename T>
    static T *child(QWidget *d, const char *name)
    {
        T *w = d->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Reads one grid column from top to bottom. Each cell must hold an item, because
    // QTableWidget::item returns null for a cell that was never filled.
    static QStringList column(QTableWidget *grid, int c)
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->item(r, c)->text();
        return texts;
    }

    QStringList warnings;
};

TEST_F(PartitionDialogTest, NewPartitionShowsMaxvalueAndOkWritesItBack)
{
    auto p = fresh({QStringLiteral("ID"), QStringLiteral("DT")});
    TTableIndexPartitionFrm d;
    d.Open(p.get());
    auto *grid = child<QTableWidget>(&d, "gridColumns");
    EXPECT_EQ(column(grid, 0), QStringList({"ID", "DT"}));
    EXPECT_EQ(column(grid, 2), QStringList({"MAXVALUE", "MAXVALUE"}));
    EXPECT_TRUE(grid->isEnabled());
    // The partition sets neither value; a new one is shown with "0", while a defined one shows an
    // unset value as empty text.
    EXPECT_EQ(child<QLineEdit>(&d, "edtPctFree")->text(), "0");
    EXPECT_EQ(child<QLineEdit>(&d, "edtInitial")->text(), "0");

    child<QLineEdit>(&d, "edtPartitionName")->setText(QStringLiteral("p1"));
    // Only the first bound is changed, so HighValue must join the typed 100 and the untouched
    // MAXVALUE in key column order: "100,MAXVALUE".
    grid->item(0, 2)->setText(QStringLiteral("100"));
    child<QLineEdit>(&d, "edtPctFree")->setText(QStringLiteral("20"));
    child<QComboBox>(&d, "lcTablespace")->setCurrentText(QStringLiteral("users"));
    // The index stands for an enum value: entry 2 must come back as lmNoLogging here and as bpKeep
    // in the buffer pool box, so reordering either list breaks this test.
    child<QComboBox>(&d, "cbLogging")->setCurrentIndex(2);
    child<QComboBox>(&d, "cbBufferPool")->setCurrentIndex(2);
    ASSERT_TRUE(d.Accept()) << warnings.join('|').toStdString();
    EXPECT_TRUE(warnings.isEmpty());
    // Typed in lower case, the name and the tablespace are both stored in upper case.
    EXPECT_EQ(p->Name, "P1");
    EXPECT_EQ(p->HighValue, "100,MAXVALUE");
    EXPECT_EQ(p->KeyColumn(0).BoundValue, "100");
    EXPECT_EQ(p->KeyColumn(1).ColumnName, "DT");
    EXPECT_EQ(p->PhysicalAttributes.PctFree, "20");
    EXPECT_EQ(p->PhysicalAttributes.Tablespace, "USERS");
    EXPECT_EQ(p->PhysicalAttributes.BufferPool, bpKeep);
    EXPECT_EQ(p->Logging, lmNoLogging);
}

// Each warning names what is wrong and leaves the partition as it was.
TEST_F(PartitionDialogTest, WrongValuesWarnAndChangeNothing)
{
    struct TCase
    {
        const char *Name;
        const char *Bound;
        const char *PctFree;
        const char *Warning;
    };
    // Each row spoils one field and keeps the other two valid, so exactly one warning is expected;
    // 120, for instance, is above the limit of 99.
    const TCase cases[] = {
        {"", "10", "0", "Partition Name must be specified"},
        {"P1", "", "0", "Upper bound required for columns."},
        {"P1", "10", "120", "Percent Free must be between 0 and 99"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Warning);
        // The fixture lives through the whole loop, so the previous case's warning has to be
        // removed.
        warnings.clear();
        auto p = fresh({QStringLiteral("ID")});
        TTableIndexPartitionFrm d;
        d.Open(p.get());
        child<QLineEdit>(&d, "edtPartitionName")->setText(QLatin1String(c.Name));
        child<QTableWidget>(&d, "gridColumns")->item(0, 2)->setText(QLatin1String(c.Bound));
        child<QLineEdit>(&d, "edtPctFree")->setText(QLatin1String(c.PctFree));
        EXPECT_FALSE(d.Accept());
        EXPECT_EQ(warnings, QStringList(QLatin1String(c.Warning)));
        // In the last case the name and bound are valid and only the percentage is wrong, yet
        // neither is stored: Accept has to check everything before it writes anything.
        EXPECT_TRUE(p->Name.isEmpty());
        EXPECT_EQ(p->KeyColumn(0).BoundValue, "MAXVALUE");
        // What was typed is still there.
        EXPECT_EQ(child<QLineEdit>(&d, "edtPartitionName")->text(), QLatin1String(c.Name));
    }
}

// Names go on from the highest given, so a deleted row's name is not given again.
TEST_F(PartitionDialogTest, SubpartitionNamesCountOnPastTheHighest)
{
    auto p = fresh({QStringLiteral("ID")});
    TTableIndexPartitionFrm d;
    d.Open(p.get());
    // The name comes first because it is the prefix of the generated names: P1 gives P1SUB_1.
    child<QLineEdit>(&d, "edtPartitionName")->setText(QStringLiteral("P1"));
    auto *quantity = child<QSpinBox>(&d, "edtQuantity");
    auto *grid = child<QTableWidget>(&d, "gridSubpartitions");
    quantity->setValue(3);
    d.AddSubpartitions();
    EXPECT_EQ(column(grid, 0), QStringList({"P1SUB_1", "P1SUB_2", "P1SUB_3"}));
    quantity->setValue(2);
    d.AddSubpartitions();
    EXPECT_EQ(column(grid, 0).mid(3), QStringList({"P1SUB_4", "P1SUB_5"}));
    // The delete button works on the current row; row 1 holds P1SUB_2.
    grid->setCurrentCell(1, 0);
    child<QPushButton>(&d, "btnDeleteSubpartition")->click();
    quantity->setValue(1);
    d.AddSubpartitions();
    // Four rows are left and the highest number is 5, so the next is 6. Numbering by row count
    // would give P1SUB_5 a second time.
    EXPECT_EQ(column(grid, 0), QStringList({"P1SUB_1", "P1SUB_3", "P1SUB_4", "P1SUB_5", "P1SUB_6"}));
    grid->item(0, 1)->setText(QStringLiteral("users"));
    ASSERT_TRUE(d.Accept());
    ASSERT_EQ(p->SubpartitionCount(), 5);
    EXPECT_EQ(p->Subpartition(0).SubpartitionName, "P1SUB_1");
    EXPECT_EQ(p->Subpartition(0).SubpartitionTablespace, "USERS");
    EXPECT_EQ(p->Subpartition(4).SubpartitionName, "P1SUB_6");
}

// The partition has no name either, but the one warning expected is about the columns, and no row
// is added.
TEST_F(PartitionDialogTest, AddWithoutKeyColumnsWarns)
{
    TIndexPartition p;
    TTableIndexPartitionFrm d;
    d.Open(&p);
    d.AddSubpartitions();
    EXPECT_EQ(warnings, QStringList("You must select partition columns."));
    EXPECT_EQ(child<QTableWidget>(&d, "gridSubpartitions")->rowCount(), 0);
}

// A defined partition shows its own values and keeps its bounds and subpartitions.
TEST_F(PartitionDialogTest, DefinedPartitionKeepsItsBounds)
{
    auto p = fresh({QStringLiteral("ID")});
    p->Name = QStringLiteral("P_OLD");
    // The column's bound and HighValue are set to the same 50, since the partition stores the
    // bound in both places.
    p->KeyColumns[0].BoundValue = QStringLiteral("50");
    p->HighValue = QStringLiteral("50");
    p->PhysicalAttributes.PctFree = QStringLiteral("15");
    p->AddSubpartition({QStringLiteral("S1"), QStringLiteral("USERS"), QString()});
    TTableIndexPartitionFrm d;
    d.Open(p.get());
    EXPECT_FALSE(child<QTableWidget>(&d, "gridColumns")->isEnabled());
    EXPECT_FALSE(d.findChild<QWidget *>(QStringLiteral("tsHashSubpartition"))->isEnabled());
    EXPECT_EQ(child<QLineEdit>(&d, "edtPctFree")->text(), "15");
    // A value the partition does not set stays unset.
    EXPECT_EQ(child<QLineEdit>(&d, "edtInitial")->text(), "");
    ASSERT_TRUE(d.Accept());
    EXPECT_EQ(p->HighValue, "50");
    EXPECT_TRUE(p->PhysicalAttributes.InitialExtent.isEmpty());
    // Accept must leave the existing subpartition in place, neither dropping it nor adding it
    // again, even though its tab is disabled.
    ASSERT_EQ(p->SubpartitionCount(), 1);
    EXPECT_EQ(p->Subpartition(0).SubpartitionName, "S1");
}

} // namespace
