// The index dialog on a LOCAL instance, driven through its controls: the DDL page's text, what
// Execute leaves in the dictionary, the column order the moves give, the partitions defined on
// the "Partitions" page, the warnings that send nothing, and a failed Execute that keeps what was
// typed. Then the ways in: the schema browser's and the table pane's commands.
#include "BrowserTestSupport.h"

#include "browser/BrowserQueries.h"

#include "browser/indexes/frmTableIndexPartition.h"
#include "browser/indexes/frmTableIndexes.h"
#include "model/OraIndex.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

using namespace browsertest;

namespace {

// Drives the index dialog control by control against a live Oracle session and checks three
// things: the DDL text, the warnings and what the data dictionary holds afterwards. A test makes
// its own table, calls open(), sets controls by object name, then reads ddl() or runs execute();
// both need the dialog that open() built. Message boxes and questions are replaced by hooks that
// record texts in the fixture, so no test waits for a person. Modal dialogs are handled by arming
// a zero timer before the click that opens them. The derived fixture further down reaches the
// dialog through the browser's own commands instead of open().
class IndexDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The question hook belongs to the class, not to one dialog, and captures this fixture, so
        // TearDown has to clear it. The answer is read from the question member at the moment of
        // asking, which lets a test switch to No halfway through.
        TTableIndexesFrm::SetQuestion([this](QWidget *, const QString &text) {
            questions << text;
            return question == QMessageBox::Yes;
        });
        // Set on the class because partition dialogs are created inside the index dialog, where a
        // test has no instance to set a hook on.
        TTableIndexPartitionFrm::SetMessageBox(
            [this](QWidget *, QMessageBox::Icon icon, const QString &text) {
                messages.push_back({icon, text});
            });
    }
    void TearDown() override
    {
        // Both class-wide hooks hold a pointer to this fixture and would outlive it, so they are
        // emptied before anything else is taken down.
        TTableIndexesFrm::SetQuestion({});
        TTableIndexPartitionFrm::SetMessageBox({});
        // The dialog works on the raw pointer to index and so goes first. Both go before the base
        // TearDown, because the index uses the session of the browser b.
        dialog.reset();
        index.reset();
        DialogTest::TearDown();
    }

public:
    // The dialog for a new index on SCOTT.table, or for the index of that name, loaded.
    TTableIndexesFrm *open(const QString &table, const QString &name = QString())
    {
        index = std::make_unique<TTableIndex>();
        // Load() takes no arguments, so owner, table, session and name are put in the object
        // before it is called.
        index->Owner = QStringLiteral("SCOTT");
        index->TableOwner = QStringLiteral("SCOTT");
        index->TableName = table;
        index->Session = b->Session();
        // The empty name is the switch between the two modes: nothing is loaded and the dialog
        // opens as "Create Index"; with a name the index is read first and the dialog opens to
        // alter it.
        if (!name.isEmpty()) {
            index->Name = name;
            index->Load();
        }
        dialog = std::make_unique<TTableIndexesFrm>(index.get(), b);
        // This hook is set on the instance, so each open() has to set it again. It feeds the same
        // messages list as the partition dialog's hook, and lastMessage() therefore serves for
        // both.
        dialog->SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
            messages.push_back({icon, text});
        });
        // Shown without a modal loop, so control returns to the test and it can go on working the
        // controls and asking isVisible().
        dialog->show();
        return dialog.get();
    }
    template<typename T>
    T *child(const char *name) const
    {
        // findChild matches derived classes too, so a test may ask for QWidget or QAbstractButton
        // when the exact type does not matter. A name that is not found is reported with the name
        // itself.
        T *w = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void setText(const char *name, const QString &text) { child<QLineEdit>(name)->setText(text); }
    // setChecked works on a disabled button as well and emits toggled, not clicked. One helper
    // serves check boxes and radio buttons through their common base.
    void tick(const char *name, bool on = true) { child<QAbstractButton>(name)->setChecked(on); }
    // Unlike setChecked, click() does nothing on a disabled button, so a click that should have an
    // effect also needs the button to be enabled.
    void click(const char *name) { child<QPushButton>(name)->click(); }
    // Makes the grid's row holding text the current one.
    void select(const char *grid, const QString &text)
    {
        // The match is exact, case included, on column 0. If no row matches, the current row stays
        // as it was and a following button click acts on that one.
        auto *g = child<QTableWidget>(grid);
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 0)->text() == text)
                g->setCurrentCell(r, 0);
    }
    QStringList column(const char *grid, int c = 0)
    {
        auto *g = child<QTableWidget>(grid);
        QStringList texts;
        for (int r = 0; r < g->rowCount(); ++r)
            texts << g->item(r, c)->text();
        return texts;
    }
    // Shows the DDL page and reads it, its line ends as the script has them.
    QString ddl()
    {
        QTabWidget *pages = dialog->Pages();
        // Going to page 0 first forces a page change even when the DDL page is already up; without
        // it a second call in the same test would read the text built for the first one.
        pages->setCurrentIndex(0); // the text is built as the page comes up
        pages->setCurrentIndex(pages->count() - 1);
        // The text widget gives bare line feeds. Turning them into CR LF lets the expected strings
        // be written as they stand in the script.
        return dialog->DDLText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    bool execute()
    {
        // Emptied first so that lastMessage() afterwards can only come from this run. The
        // questions list is left alone.
        messages.clear();
        click("btnExecute");
        // Accepted means the dialog closed itself after a successful run; a warning, an Oracle
        // error or an alter without changes gives false.
        return dialog->result() == QDialog::Accepted;
    }
    void pick(const char *box, const QString &text)
    {
        auto *c = child<QComboBox>(box);
        // findText returns -1 for a text that is not offered, and index -1 clears the selection,
        // so a misspelt choice shows up as a wrong DDL text and not as an error here.
        c->setCurrentIndex(c->findText(text));
    }
    // Gives one string per row with the cells joined by a bar, in the order of the query. An empty
    // result is an empty list. Queries that join their columns in SQL yield the same form.
    QStringList rows(const QString &query)
    {
        OraQuery q(b->Session());
        q.setSQL(query);
        q.open();
        q.fetchAll();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << q.text(i);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // When the partition dialog comes up: lets fill set its controls and clicks "Ok".
    void whenPartitionShown(std::function<void(QDialog *)> fill)
    {
        // The timer fires in the next event loop to run, which is the partition dialog's own modal
        // loop. It must be armed before the click, since the click returns only when that dialog
        // has closed.
        QTimer::singleShot(0, [fill] {
            auto *d = qobject_cast<TTableIndexPartitionFrm *>(QApplication::activeModalWidget());
            // When no partition dialog came up the callback leaves quietly, and the test's later
            // check of the partition grid tells of it.
            if (!d)
                return;
            fill(d);
            d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            // If "Ok" was refused the dialog is still open; rejecting it ends the modal loop,
            // which would otherwise hold the test for good.
            if (d->isVisible())
                d->reject();
        });
    }
    static std::function<void(QDialog *)> partition(const QString &name, const QStringList &bounds)
    {
        // Name and bounds are captured by value because the function runs from the timer, after
        // the arguments given here are gone.
        return [name, bounds](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("edtPartitionName"))->setText(name);
            auto *grid = d->findChild<QTableWidget *>(QStringLiteral("gridColumns"));
            // Bounds go into column 2, one row per partition column; the loop stops at the shorter
            // of the two, so extra bounds are dropped and extra rows keep their text.
            for (int r = 0; r < bounds.size() && r < grid->rowCount(); ++r)
                grid->item(r, 2)->setText(bounds.at(r));
        };
    }

    std::unique_ptr<TTableIndex> index;
    // Declared after index so that it is also destroyed first if TearDown does not get to reset
    // it.
    std::unique_ptr<TTableIndexesFrm> dialog;
};

TEST_F(IndexDialogTest, CreateThroughTheControlsShowsTheTextAndMakesTheIndex)
{
    sql(QStringLiteral("create table IXD_T (a number, b varchar2(10), c date)"));
    open(QStringLiteral("IXD_T"));
    EXPECT_EQ(dialog->windowTitle(), "Create Index");
    // The left grid starts with the table's columns in table order and loses a column as it is
    // added to the index, so only A is left after C and B have gone over.
    EXPECT_EQ(column("gridTableColumns"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(child<QComboBox>("cbPartitionClause")->count(), 2); // no "Local" for a plain table
    EXPECT_EQ(child<QLineEdit>("edtPctFree")->text(), "10");
    // Typed in lower case on purpose: the DDL and the dictionary both show IXD_T_CB.
    setText("edtIndexName", QStringLiteral("ixd_t_cb"));
    // C is added before B, against the table's order, so that "(C,B)" can only come from the order
    // of adding.
    select("gridTableColumns", QStringLiteral("C"));
    click("btnAddColumn");
    select("gridTableColumns", QStringLiteral("B"));
    click("btnAddColumn");
    EXPECT_EQ(column("gridTableColumns"), QStringList({"A"}));
    tick("rbUnique");
    pick("cbLogging", QStringLiteral("No Logging"));
    child<QLineEdit>("edtPctFree")->setText(QStringLiteral("20"));
    child<QComboBox>("lcTablespace")->setCurrentText(QStringLiteral("USERS"));
    EXPECT_EQ(ddl(),
        "CREATE UNIQUE INDEX SCOTT.IXD_T_CB\r\n   ON SCOTT.IXD_T (C,B)\r\n   NOLOGGING\r\n   NOPARALLEL\r\n"
        "   TABLESPACE  USERS\r\n   PCTFREE   20\r\n;");
    ASSERT_TRUE(execute()) << lastMessage().toStdString();
    EXPECT_EQ(rows(QStringLiteral("select column_name from user_ind_columns where index_name = 'IXD_T_CB' "
                                  "order by column_position")),
        QStringList({"C", "B"}));
    // Reads each setting back from the dictionary: No Logging is stored as NO, and the 20 replaces
    // the 10 the dialog starts with.
    EXPECT_EQ(rows(QStringLiteral("select uniqueness || '|' || logging || '|' || tablespace_name || '|' || "
                                  "pct_free from user_indexes where index_name = 'IXD_T_CB'")),
        QStringList("UNIQUE|NO|USERS|20"));
    sql(QStringLiteral("drop table IXD_T"));
}

// ">" numbers a new column past the highest SORT; "Up" and "Dw" move one between its neighbours.
TEST_F(IndexDialogTest, ColumnMovesKeepTheOrderTheUserGave)
{
    sql(QStringLiteral("create table IXD_S (a number, b number, c number)"));
    open(QStringLiteral("IXD_S"));
    click("btnAddAllColumns");
    // Each added column gets the highest number so far plus 10, which leaves room between
    // neighbours for later moves.
    EXPECT_EQ(dialog->IndexColumnSorts(), QStringList({"A=10", "B=20", "C=30"}));
    select("gridIndexColumns", QStringLiteral("C"));
    click("btnColumnUp");
    // Up places C one below the column it passes: B has 20, so C gets 19 and lands between A=10
    // and B=20.
    EXPECT_EQ(dialog->IndexColumnSorts(), QStringList({"A=10", "C=19", "B=20"}));
    select("gridIndexColumns", QStringLiteral("A"));
    click("btnColumnDown");
    // Down places A one above the column it passes: C has 19, so A gets 20. That equals B's
    // number, and A still has to come before B.
    EXPECT_EQ(dialog->IndexColumnSorts(), QStringList({"C=19", "A=20", "B=20"}));
    // B goes back and comes again: last, not among the others.
    select("gridIndexColumns", QStringLiteral("B"));
    click("btnRemoveColumn");
    select("gridIndexColumns", QStringLiteral("C"));
    click("btnRemoveColumn");
    EXPECT_EQ(dialog->IndexColumnSorts(), QStringList({"A=20"}));
    select("gridTableColumns", QStringLiteral("C"));
    click("btnAddColumn");
    // The highest number left is A's 20, so C gets 30; its earlier 19 is not remembered.
    EXPECT_EQ(dialog->IndexColumnSorts(), QStringList({"A=20", "C=30"}));
    click("btnRemoveAllColumns");
    EXPECT_TRUE(dialog->IndexColumnSorts().isEmpty());
    EXPECT_EQ(column("gridTableColumns").size(), 3);
    sql(QStringLiteral("drop table IXD_S"));
}

TEST_F(IndexDialogTest, EnablingRules)
{
    sql(QStringLiteral("create table IXD_E (a number)"));
    open(QStringLiteral("IXD_E"));
    // Unique is ticked before Bitmap so that there is a choice to be overruled: a bitmap index
    // cannot be unique, and the radio button has to fall back to non-unique.
    tick("rbUnique");
    tick("chkBitmap");
    EXPECT_TRUE(child<QRadioButton>("rbNonUnique")->isChecked());
    for (const char *name : {"chkReverse", "chkNoSorted"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(child<QWidget>("rgKeyCompression")->isEnabled());
    // Bitmap is taken off again so that the controls found disabled below are disabled by Primary
    // alone.
    tick("chkBitmap", false);
    // Parallel and statistics are ticked while they are still enabled, so that Primary has
    // something to cancel: the text must then say NOPARALLEL and have no COMPUTE STATISTICS line.
    tick("chkParallel");
    tick("chkComputeStatistics");
    tick("rbPrimary");
    for (const char *name : {"chkParallel", "edtDegree", "edtInstances", "chkComputeStatistics", "chkOnline",
             "chkReverse", "rgKeyCompression"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    click("btnAddAllColumns");
    setText("edtIndexName", QStringLiteral("IXD_E_A"));
    // The disabled boxes are unticked when the text is built.
    EXPECT_EQ(ddl(), "CREATE  INDEX SCOTT.IXD_E_A\r\n   ON SCOTT.IXD_E (A)\r\n   NOPARALLEL;");
    // Has to follow ddl(), because building the text is what takes the tick away. The two spaces
    // in "CREATE  INDEX" are the empty place of the UNIQUE or BITMAP word.
    EXPECT_FALSE(child<QCheckBox>("chkParallel")->isChecked());
    sql(QStringLiteral("drop table IXD_E"));
}

// Each wrong value is named in a warning; nothing is sent and everything typed stays.
TEST_F(IndexDialogTest, WrongValuesWarnAndSendNothing)
{
    sql(QStringLiteral("create table IXD_W (a number, b number)"));
    struct TCase
    {
        // Takes the fixture as a parameter, so the table can be written once and filled in against
        // whichever dialog is open at the time.
        std::function<void(IndexDialogTest &)> Fill;
        const char *Warning;
    };
    const auto named = [](IndexDialogTest &t) { t.setText("edtIndexName", QStringLiteral("IXD_W_X")); };
    // Builds on named by capturing a copy of it. The add button is clicked without a select(), so
    // it relies on the grid having a current row when the dialog opens; without one the warning
    // would be about missing columns.
    const auto withColumn = [named](IndexDialogTest &t) {
        named(t);
        t.click("btnAddColumn");
    };
    // Each case leaves a single thing wrong, so the result does not depend on the order of the
    // dialog's checks. The numbers lie beyond the upper limits: 150 against 99, 300 against 255,
    // and 3 compressed columns for an index of one column, where the limit is 1.
    const TCase cases[] = {
        {[](IndexDialogTest &t) { t.click("btnAddColumn"); }, "Index Name must be specified"},
        {named, "Index Columns must be required"},
        {[withColumn](IndexDialogTest &t) {
             withColumn(t);
             t.tick("chkFunction");
         },
            "Index Function must be required"},
        {[withColumn](IndexDialogTest &t) {
             withColumn(t);
             t.pick("cbPartitionClause", QStringLiteral("Global"));
         },
            "You must name the parttions for a globally partitioned index."},
        {[withColumn](IndexDialogTest &t) {
             withColumn(t);
             t.setText("edtPctFree", QStringLiteral("150"));
         },
            "Percent Free must be between 0 and 99"},
        {[withColumn](IndexDialogTest &t) {
             withColumn(t);
             t.setText("edtIniTrans", QStringLiteral("300"));
         },
            "Initial Trans must be between 0 and 255"},
        {[withColumn](IndexDialogTest &t) {
             withColumn(t);
             t.tick("rbCompress");
             t.setText("edtCompressColumns", QStringLiteral("3"));
         },
            "Key Compression columns must be between 0 and 1"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Warning);
        // A fresh dialog for each case, so values left by one case cannot raise the warning of the
        // next.
        open(QStringLiteral("IXD_W"));
        c.Fill(*this);
        // Taken before Execute for comparison afterwards; in the first case it is the empty text.
        const QString typed = child<QLineEdit>("edtIndexName")->text();
        EXPECT_FALSE(execute());
        EXPECT_EQ(lastMessage(), QLatin1String(c.Warning));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(child<QLineEdit>("edtIndexName")->text(), typed);
        // The table has no index of its own, so a count of 0 shows that no statement got through.
        EXPECT_EQ(value(QStringLiteral("select count(*) from user_indexes where table_name = 'IXD_W'")), "0");
        // The DDL page is refused as well.
        dialog->Pages()->setCurrentIndex(dialog->Pages()->count() - 1);
        // Opening the DDL page runs into the same kind of refusal as Execute, so the dialog must
        // not end up on its last page.
        EXPECT_NE(dialog->Pages()->currentIndex(), dialog->Pages()->count() - 1);
    }
    sql(QStringLiteral("drop table IXD_W"));
}

TEST_F(IndexDialogTest, AFailedExecuteShowsTheErrorAndKeepsTheInput)
{
    sql(QStringLiteral("create table IXD_F (a number, b number)"));
    // The existing index is on B and the new one on A, which leaves the name as the only clash. On
    // the same column Oracle could complain about the column list instead.
    sql(QStringLiteral("create index IXD_F_TAKEN on IXD_F (b)"));
    open(QStringLiteral("IXD_F"));
    setText("edtIndexName", QStringLiteral("IXD_F_TAKEN"));
    select("gridTableColumns", QStringLiteral("A"));
    click("btnAddColumn");
    pick("cbLogging", QStringLiteral("Logging"));
    EXPECT_FALSE(execute());
    // ORA-00955 says that the name is already used by an existing object, so the dialog passed its
    // own checks and the refusal came from the server.
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ORA-00955"))) << lastMessage().toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(child<QLineEdit>("edtIndexName")->text(), "IXD_F_TAKEN");
    EXPECT_EQ(column("gridIndexColumns"), QStringList("A"));
    EXPECT_EQ(child<QComboBox>("cbLogging")->currentText(), "Logging");
    // Mended, it runs.
    setText("edtIndexName", QStringLiteral("IXD_F_A"));
    // Runs in the same dialog without another open(), which shows that a failed run leaves it fit
    // for a second one.
    EXPECT_TRUE(execute()) << lastMessage().toStdString();
    sql(QStringLiteral("drop table IXD_F"));
}

// An index whose columns load as expressions (function-based, descending) is altered all the
// same: its columns are not checked against the table's.
TEST_F(IndexDialogTest, AlterOfFunctionBasedAndDescendingIndexes)
{
    sql(QStringLiteral("create table IXD_A (a number, b varchar2(10))"));
    sql(QStringLiteral("create index IXD_A_UP on IXD_A (upper(b))"));
    // Oracle keeps a descending column as an expression under a hidden column name, so this index
    // loads in the same way as the one on upper(b).
    sql(QStringLiteral("create index IXD_A_DESC on IXD_A (a desc)"));
    for (const char *name : {"IXD_A_UP", "IXD_A_DESC"}) {
        SCOPED_TRACE(name);
        open(QStringLiteral("IXD_A"), QLatin1String(name));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Alter Index ") + QLatin1String(name));
        EXPECT_TRUE(dialog->AlterMode());
        // In alter mode the controls for what ALTER INDEX cannot change are locked: name, table,
        // kind and columns.
        for (const char *locked :
            {"edtIndexName", "lcIndexTable", "chkBitmap", "btnAddColumn", "chkFunction"})
            EXPECT_FALSE(child<QWidget>(locked)->isEnabled()) << locked;
        EXPECT_TRUE(child<QWidget>("cbLogging")->isEnabled());
        // This is the single change made, so the script must hold one statement with one clause;
        // settings left as loaded stay out of it.
        pick("cbLogging", QStringLiteral("No Logging"));
        EXPECT_EQ(ddl(), QStringLiteral("ALTER INDEX SCOTT.") + QLatin1String(name) + "\r\n NOLOGGING;\r\n");
        ASSERT_TRUE(execute()) << lastMessage().toStdString();
        EXPECT_EQ(value(QStringLiteral("select logging from user_indexes where index_name = '%1'").arg(name)),
            "NO");
    }
    // Parallel settings and the segment attributes change too; a zero instance count is left out.
    open(QStringLiteral("IXD_A"), QStringLiteral("IXD_A_UP"));
    tick("chkParallel");
    // Degree 4 with 0 instances gives "PARALLEL ( DEGREE 4 )" with no INSTANCES part. The parallel
    // clause and MAXTRANS come as two separate ALTER INDEX statements, and both have to run.
    setText("edtDegree", QStringLiteral("4"));
    setText("edtInstances", QStringLiteral("0"));
    setText("edtMaxTrans", QStringLiteral("100"));
    EXPECT_EQ(ddl(),
        "ALTER INDEX SCOTT.IXD_A_UP\r\n PARALLEL ( DEGREE 4 );\r\n"
        "ALTER INDEX SCOTT.IXD_A_UP\r\n MAXTRANS 100;\r\n\r\n");
    ASSERT_TRUE(execute()) << lastMessage().toStdString();
    // The dictionary keeps DEGREE as padded text, so it is trimmed before it is compared.
    EXPECT_EQ(
        value(QStringLiteral("select trim(degree) || '|' || max_trans from user_indexes where index_name = "
                             "'IXD_A_UP'")),
        "4|100");
    // Nothing changed: nothing to run, and no success to report.
    open(QStringLiteral("IXD_A"), QStringLiteral("IXD_A_UP"));
    // The dialog is loaded again with degree 4 and MAXTRANS 100 in place; these loaded values must
    // not count as changes. The result stays unaccepted because nothing was run.
    EXPECT_FALSE(execute());
    EXPECT_EQ(lastMessage(), "Nothing has been changed.");
    sql(QStringLiteral("drop table IXD_A"));
}

// Parallel with the designed zeros: a bare PARALLEL, which Oracle takes.
TEST_F(IndexDialogTest, ParallelWithTheDefaultZeros)
{
    sql(QStringLiteral("create table IXD_P (a number)"));
    open(QStringLiteral("IXD_P"));
    setText("edtIndexName", QStringLiteral("IXD_P_A"));
    click("btnAddAllColumns");
    // Degree and instances are left at their starting values, so the clause has no bracketed part,
    // unlike the degree 4 case of the alter test.
    tick("chkParallel");
    EXPECT_EQ(ddl(), "CREATE  INDEX SCOTT.IXD_P_A\r\n   ON SCOTT.IXD_P (A)\r\n   PARALLEL;");
    ASSERT_TRUE(execute()) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_indexes where index_name = 'IXD_P_A'")), "1");
    sql(QStringLiteral("drop table IXD_P"));
}

// ONLINE and COMPUTE STATISTICS, each on its own, run.
TEST_F(IndexDialogTest, OnlineAndComputeStatistics)
{
    sql(QStringLiteral("create table IXD_O (a number, b number)"));
    // Each option gets its own column as well as its own index name, because Oracle refuses a
    // second such index on a column list that is already indexed.
    const struct
    {
        const char *Box, *Name, *Column, *Line;
    } cases[] = {{"chkOnline", "IXD_O_A", "A", "   ONLINE"},
        {"chkComputeStatistics", "IXD_O_B", "B", "   COMPUTE STATISTICS"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Box);
        open(QStringLiteral("IXD_O"));
        setText("edtIndexName", QLatin1String(c.Name));
        select("gridTableColumns", QLatin1String(c.Column));
        click("btnAddColumn");
        tick(c.Box);
        // With a line end on both sides the option must be a whole line of its own, with more text
        // after it, and not part of another clause.
        EXPECT_TRUE(ddl().contains(QStringLiteral("\r\n") + QLatin1String(c.Line) + QStringLiteral("\r\n")))
            << dialog->DDLText().toStdString();
        ASSERT_TRUE(execute()) << lastMessage().toStdString();
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from user_indexes where index_name = '%1'").arg(c.Name)),
            "1");
    }
    sql(QStringLiteral("drop table IXD_O"));
}

// A function-based index over several columns: the expression once.
TEST_F(IndexDialogTest, FunctionBasedIndexOverSeveralColumns)
{
    sql(QStringLiteral("create table IXD_X (a number, b number)"));
    open(QStringLiteral("IXD_X"));
    setText("edtIndexName", QStringLiteral("IXD_X_SUM"));
    click("btnAddAllColumns");
    tick("chkFunction");
    // Two columns are chosen, yet the brackets hold the expression alone, once and in the case it
    // was typed in. Listing it per column would give two entries where the dictionary check below
    // expects one.
    setText("edtFunction", QStringLiteral("a + b"));
    EXPECT_EQ(ddl(), "CREATE  INDEX SCOTT.IXD_X_SUM\r\n   ON SCOTT.IXD_X (a + b)\r\n   NOPARALLEL;");
    ASSERT_TRUE(execute()) << lastMessage().toStdString();
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from user_ind_expressions where index_name = 'IXD_X_SUM'")),
        "1");
    sql(QStringLiteral("drop table IXD_X"));
}

// On a range-partitioned table "Local" is offered; a plain LOCAL index, and one whose partitions
// are named in the dialog, run and read back as local indexes of the table's partitioning.
TEST_F(IndexDialogTest, LocalIndexesOnARangePartitionedTable)
{
    sql(QStringLiteral("create table IXD_R (id number, dt date) partition by range (id) "
                       "(partition r1 values less than (100), partition r2 values less than (maxvalue))"));
    open(QStringLiteral("IXD_R"));
    EXPECT_EQ(child<QLabel>("lblPartition")->text(), "This table has 2 RANGE partitions");
    // One choice more than the two a plain table gets; the extra one is "Local". The test stops
    // here if it is missing, since the steps below pick it.
    ASSERT_EQ(child<QComboBox>("cbPartitionClause")->count(), 3);
    setText("edtIndexName", QStringLiteral("IXD_R_PLAIN"));
    // DT is not the table's partitioning column, and a local index does not need it to be.
    select("gridTableColumns", QStringLiteral("DT"));
    click("btnAddColumn");
    pick("cbPartitionClause", QStringLiteral("Local"));
    EXPECT_EQ(ddl(), "CREATE  INDEX SCOTT.IXD_R_PLAIN\r\n   ON SCOTT.IXD_R (DT)\r\n   NOPARALLEL\r\nLOCAL;");
    ASSERT_TRUE(execute()) << lastMessage().toStdString();
    // Two range partitions are reported although none were defined in the dialog: a LOCAL index
    // takes the table's partitioning over.
    EXPECT_EQ(
        rows(QStringLiteral("select locality || '|' || partitioning_type || '|' || partition_count from "
                            "user_part_indexes where index_name = 'IXD_R_PLAIN'")),
        QStringList("LOCAL|RANGE|2"));

    open(QStringLiteral("IXD_R"));
    setText("edtIndexName", QStringLiteral("IXD_R_NAMED"));
    // Both columns are taken this time, so the column list differs from that of the first index on
    // DT and the two can exist side by side.
    click("btnAddAllColumns");
    pick("cbPartitionClause", QStringLiteral("Local"));
    QTabWidget *pages = dialog->Pages();
    pages->setCurrentWidget(dialog->findChild<QWidget *>(QStringLiteral("tsPartitions")));
    // The partition page offers the columns of the index, not those of the table; here the two
    // happen to be the same.
    EXPECT_EQ(column("gridAvailableColumns"), QStringList({"ID", "DT"}));
    select("gridAvailableColumns", QStringLiteral("ID"));
    click("btnPartitionAdd");
    // Two names for the table's two partitions, as Oracle wants one index partition for each. Both
    // may be given MAXVALUE, because a local index takes its bounds from the table and the names
    // are matched by position.
    for (const char *name : {"IXD_R_L1", "IXD_R_L2"}) {
        whenPartitionShown(partition(QLatin1String(name), {QStringLiteral("MAXVALUE")}));
        click("btnAddRange");
    }
    EXPECT_EQ(column("gridRangePartitions"), QStringList({"IXD_R_L1", "IXD_R_L2"}));
    ASSERT_TRUE(execute()) << lastMessage().toStdString() << dialog->DDLText().toStdString();
    // Ordered by position, so it also shows that the names were sent in the order they were
    // defined.
    EXPECT_EQ(rows(QStringLiteral("select partition_name from user_ind_partitions where index_name = "
                                  "'IXD_R_NAMED' order by partition_position")),
        QStringList({"IXD_R_L1", "IXD_R_L2"}));
    EXPECT_EQ(
        value(QStringLiteral("select locality from user_part_indexes where index_name = 'IXD_R_NAMED'")),
        "LOCAL");
    sql(QStringLiteral("drop table IXD_R"));
}

TEST_F(IndexDialogTest, GlobalRangePartitionsThroughThePartitionDialog)
{
    sql(QStringLiteral("create table IXD_G (id number, name varchar2(10))"));
    open(QStringLiteral("IXD_G"));
    setText("edtIndexName", QStringLiteral("IXD_G_ID"));
    select("gridTableColumns", QStringLiteral("ID"));
    click("btnAddColumn");
    pick("cbPartitionClause", QStringLiteral("Global"));
    dialog->Pages()->setCurrentWidget(dialog->findChild<QWidget *>(QStringLiteral("tsPartitions")));
    // No partition columns yet.
    click("btnAddRange");
    // The click is refused before a partition dialog opens, which is why no timer was armed for
    // it.
    EXPECT_EQ(lastMessage(), "You must select partition columns.");
    click("btnPartitionAddAll");
    EXPECT_EQ(column("gridPartitionColumns"), QStringList("ID"));
    whenPartitionShown(partition(QStringLiteral("G1"), {QStringLiteral("100")}));
    click("btnAddRange");
    // The last partition is bounded by MAXVALUE because Oracle demands that of a global
    // range-partitioned index, so that every key has a partition.
    whenPartitionShown(partition(QStringLiteral("G2"), {QStringLiteral("MAXVALUE")}));
    click("btnAddRange");
    EXPECT_EQ(column("gridRangePartitions"), QStringList({"G1", "G2"}));
    // Moving a partition column now asks first; No leaves columns and partitions as they are.
    question = QMessageBox::No;
    click("btnPartitionRemove");
    // value(0) gives an empty text if nothing was asked, so a missing question fails the
    // comparison and does not stop the program.
    EXPECT_EQ(questions.value(0), "This operation requires that all partitions be deleted. Continue ?");
    EXPECT_EQ(column("gridPartitionColumns"), QStringList("ID"));
    EXPECT_EQ(column("gridRangePartitions"), QStringList({"G1", "G2"}));
    // Read after the refused removal, so it also shows that the definitions behind the grids are
    // intact. Only the partition clause is compared.
    EXPECT_TRUE(
        ddl().contains(QStringLiteral(" GLOBAL PARTITION BY RANGE (ID)\r\n (\r\n   PARTITION G1 VALUES "
                                      "LESS THAN  (100),\r\n   PARTITION G2 VALUES LESS THAN  (MAXVALUE)")))
        << dialog->DDLText().toStdString();
    ASSERT_TRUE(execute()) << lastMessage().toStdString();
    EXPECT_EQ(rows(QStringLiteral("select partition_name || '|' || high_value from user_ind_partitions where "
                                  "index_name = 'IXD_G_ID' order by partition_position")),
        QStringList({"G1|100", "G2|MAXVALUE"}));
    sql(QStringLiteral("drop table IXD_G"));
}

// Hash partitions are named after the index; a name deleted is not given again.
TEST_F(IndexDialogTest, HashPartitionNamesAndASystemNamedGlobalIndex)
{
    sql(QStringLiteral("create table IXD_H (id number)"));
    open(QStringLiteral("IXD_H"));
    setText("edtIndexName", QStringLiteral("I_X"));
    click("btnAddAllColumns");
    pick("cbPartitionClause", QStringLiteral("Global"));
    dialog->Pages()->setCurrentWidget(dialog->findChild<QWidget *>(QStringLiteral("tsPartitions")));
    click("btnPartitionAddAll");
    // Three partitions are numbered from 0, giving HP0 to HP2 after the index name.
    child<QSpinBox>("edtQuantity")->setValue(3);
    click("btnAddHash");
    EXPECT_EQ(column("gridHashPartitions"), QStringList({"I_X_HP0", "I_X_HP1", "I_X_HP2"}));
    select("gridHashPartitions", QStringLiteral("I_X_HP1"));
    click("btnDeleteHash");
    child<QSpinBox>("edtQuantity")->setValue(1);
    click("btnAddHash");
    // HP1 was deleted, but the next one is HP3: numbering goes on past the highest number and the
    // gap stays.
    EXPECT_EQ(column("gridHashPartitions"), QStringList({"I_X_HP0", "I_X_HP2", "I_X_HP3"}));
    // Range partitions now ask to remove the hash ones.
    question = QMessageBox::No;
    click("btnAddRange");
    EXPECT_EQ(questions.value(0), "Hash partitions definitioned. Remove them and proceed ?");
    // No was answered, so the three hash partitions stay and no range partition dialog follows.
    EXPECT_EQ(column("gridHashPartitions").size(), 3);
    // A tablespace typed in a row goes to its partition.
    child<QTableWidget>("gridHashPartitions")->item(0, 1)->setText(QStringLiteral("users"));
    // System naming drops the partition names and sends just the number. One of the three
    // partitions has a tablespace at this point, and the text has no STORE IN list.
    tick("rbSystemNamed");
    EXPECT_TRUE(ddl().endsWith(QStringLiteral(" GLOBAL PARTITION BY HASH (ID)\r\n PARTITIONS 3;")))
        << dialog->DDLText().toStdString();
    // Rows 1 and 2 join row 0, so all three partitions have a tablespace and the list appears with
    // three entries. The "users" typed in lower case comes out as USERS.
    for (int r = 1; r < 3; ++r)
        child<QTableWidget>("gridHashPartitions")->item(r, 1)->setText(QStringLiteral("USERS"));
    EXPECT_TRUE(
        ddl().endsWith(QStringLiteral(" PARTITIONS 3 STORE IN  (\r\n            USERS,\r\n            "
                                      "USERS,\r\n            USERS\r\n );")))
        << dialog->DDLText().toStdString();
    ASSERT_TRUE(execute()) << lastMessage().toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("select locality || '|' || partitioning_type || '|' || partition_count from "
                            "user_part_indexes where index_name = 'I_X'")),
        QStringList("GLOBAL|HASH|3"));
    sql(QStringLiteral("drop table IXD_H"));
}

TEST_F(IndexDialogTest, UserNamedHashPartitionsRunUnderTheirNames)
{
    sql(QStringLiteral("create table IXD_U (id number)"));
    open(QStringLiteral("IXD_U"));
    setText("edtIndexName", QStringLiteral("IXD_U_ID"));
    click("btnAddAllColumns");
    pick("cbPartitionClause", QStringLiteral("Global"));
    dialog->Pages()->setCurrentWidget(dialog->findChild<QWidget *>(QStringLiteral("tsPartitions")));
    click("btnPartitionAddAll");
    // The quantity stays at 2 for both clicks: HP0 and HP1 are made, HP0 is deleted, then HP2 and
    // HP3 follow. Three partitions remain, HP1 to HP3.
    child<QSpinBox>("edtQuantity")->setValue(2);
    click("btnAddHash");
    select("gridHashPartitions", QStringLiteral("IXD_U_ID_HP0"));
    click("btnDeleteHash");
    click("btnAddHash");
    // System naming is not ticked here, so the names in the grid are sent and must come back from
    // the dictionary in the same order.
    ASSERT_TRUE(execute()) << lastMessage().toStdString() << dialog->DDLText().toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("select partition_name from user_ind_partitions where index_name = 'IXD_U_ID' "
                            "order by partition_position")),
        QStringList({"IXD_U_ID_HP1", "IXD_U_ID_HP2", "IXD_U_ID_HP3"}));
    sql(QStringLiteral("drop table IXD_U"));
}

// "Order" reaches the text: a descending column is indexed as such.
TEST_F(IndexDialogTest, DescendingColumns)
{
    sql(QStringLiteral("create table IXD_D (a number, b number)"));
    open(QStringLiteral("IXD_D"));
    setText("edtIndexName", QStringLiteral("IXD_D_AB"));
    click("btnAddAllColumns");
    // Row 1 is B, the second index column, and column 2 of the grid holds its order. A keeps the
    // ascending default, which is not written out in the text.
    child<QTableWidget>("gridIndexColumns")->item(1, 2)->setText(QStringLiteral("Desc"));
    EXPECT_EQ(ddl(), "CREATE  INDEX SCOTT.IXD_D_AB\r\n   ON SCOTT.IXD_D (A,B DESC)\r\n   NOPARALLEL;");
    ASSERT_TRUE(execute()) << lastMessage().toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("select descend from user_ind_columns where index_name = 'IXD_D_AB' order by "
                            "column_position")),
        QStringList({"ASC", "DESC"}));
    sql(QStringLiteral("drop table IXD_D"));
}

// "Cluster Index" lists the schema's index clusters and makes the index on the cluster key.
TEST_F(IndexDialogTest, ClusterIndexOnTheClusterKey)
{
    sql(QStringLiteral("create cluster IXD_CL (k number)"));
    // No table is given, so the cluster has to be chosen in the dialog and its absence can be
    // tested below.
    open(QString());
    tick("rbClusterIndex");
    // The same combo box lists tables or clusters depending on the index type; its label changes
    // with it.
    EXPECT_EQ(child<QLabel>("lblIndexTable")->text(), "Cluster Name :");
    // A cluster index is made on the cluster key, so there are no columns to choose and no
    // partition clause.
    EXPECT_FALSE(child<QWidget>("gridTableColumns")->isEnabled());
    EXPECT_FALSE(child<QWidget>("cbPartitionClause")->isEnabled());
    EXPECT_NE(child<QComboBox>("lcIndexTable")->findText(QStringLiteral("IXD_CL")), -1);
    setText("edtIndexName", QStringLiteral("IXD_CL_IX"));
    EXPECT_FALSE(execute());
    EXPECT_EQ(lastMessage(), "Cluster name must be specified");
    child<QComboBox>("lcIndexTable")->setCurrentText(QStringLiteral("IXD_CL"));
    // Nothing stands in brackets after the cluster name; the space before the line end is where a
    // column list would follow.
    EXPECT_EQ(ddl(), "CREATE  INDEX SCOTT.IXD_CL_IX\r\n   ON CLUSTER SCOTT.IXD_CL \r\n   NOPARALLEL;");
    ASSERT_TRUE(execute()) << lastMessage().toStdString();
    EXPECT_EQ(
        value(QStringLiteral("select index_type || '|' || table_name from user_indexes where index_name = "
                             "'IXD_CL_IX'")),
        "CLUSTER|IXD_CL");
    // Opened again to alter, it is still a cluster index, on the cluster, with nothing changed.
    open(QStringLiteral("IXD_CL"), QStringLiteral("IXD_CL_IX"));
    EXPECT_TRUE(child<QRadioButton>("rbClusterIndex")->isChecked());
    EXPECT_EQ(child<QLabel>("lblIndexTable")->text(), "Cluster Name :");
    EXPECT_EQ(child<QComboBox>("lcIndexTable")->currentText(), "IXD_CL");
    // With logging as the only change, the script must be this one clause: a cluster index read
    // back wrongly would add to it or fail the checks above.
    pick("cbLogging", QStringLiteral("No Logging"));
    EXPECT_EQ(ddl(), "ALTER INDEX SCOTT.IXD_CL_IX\r\n NOLOGGING;\r\n");
    // Dropping the cluster takes its index with it, so there is no separate drop.
    sql(QStringLiteral("drop cluster IXD_CL"));
}

// ---------------------------------------------------------------- the ways in

class IndexCommandTest : public IndexDialogTest
{
protected:
    // When the index dialog comes up: lets fill set it, clicks Execute and cancels what is left.
    void whenIndexDialogShown(std::function<void(TTableIndexesFrm *)> fill)
    {
        // Cleared at each arming, so a second dialog in the same test cannot pass on the strength
        // of the first.
        shown = false;
        // The commands under test create their own dialog and open it modally. The fixture's
        // dialog member stays empty, so the controls are looked up on the active modal window and
        // not with child().
        QTimer::singleShot(0, [this, fill] {
            auto *d = qobject_cast<TTableIndexesFrm *>(QApplication::activeModalWidget());
            if (!d)
                return;
            shown = true;
            // Kept in the fixture because the dialog is out of reach once the command has
            // returned.
            shownTitle = d->windowTitle();
            fill(d);
            d->findChild<QPushButton *>(QStringLiteral("btnExecute"))->click();
            // A dialog still open after Execute was refused; closing it lets the command return,
            // and the dictionary check then reports the failure.
            if (d->isVisible())
                d->reject();
        });
    }
    // An empty table leaves the one the caller has preset, as the table pane does. A given table
    // is set first because AddAllColumns() takes the columns of the table chosen at that time.
    static void fillNew(TTableIndexesFrm *d, const QString &name, const QString &table)
    {
        if (!table.isEmpty())
            d->findChild<QComboBox *>(QStringLiteral("lcIndexTable"))->setCurrentText(table);
        d->findChild<QLineEdit *>(QStringLiteral("edtIndexName"))->setText(name);
        d->AddAllColumns();
    }
    bool shown = false;
    QString shownTitle;
};

TEST_F(IndexCommandTest, SchemaBrowserCreateIndexOffersTheDialogOnTheIndexesKind)
{
    sql(QStringLiteral("create table IXC_B (a number)"));
    QTreeWidgetItem *indexes = b->KindNode(okIndexes);
    ASSERT_NE(indexes, nullptr);
    // The node click comes before LastPopup(), and the visibility of the command is checked after
    // it, because the menu is set up for the kind that was clicked.
    b->NodeClick(indexes, true, QPoint());
    QMenu *popup = b->LastPopup();
    ASSERT_NE(popup, nullptr);
    QAction *create = popup->findChild<QAction *>(QStringLiteral("miCreateIndex"));
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isVisible());
    // Armed before trigger(), which does not return until the dialog is closed.
    whenIndexDialogShown(
        [](TTableIndexesFrm *d) { fillNew(d, QStringLiteral("IXC_B_A"), QStringLiteral("IXC_B")); });
    create->trigger();
    // Shows that the callback really met an index dialog; without it a command that opened nothing
    // would be noticed only by its missing index.
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownTitle, "Create Index");
    EXPECT_EQ(
        value(QStringLiteral("select table_name from user_indexes where index_name = 'IXC_B_A'")), "IXC_B");
    // The kind was read again: the new index has its node.
    EXPECT_NE(objectNode(b, okIndexes, QStringLiteral("IXC_B_A")), nullptr);
    // Other kinds do not offer it.
    b->NodeClick(b->KindNode(okTables), true, QPoint());
    // The same action is looked at again after a click on the tables kind: it still exists and is
    // merely hidden.
    EXPECT_FALSE(create->isVisible());
    sql(QStringLiteral("drop table IXC_B"));
}

TEST_F(IndexCommandTest, TablePaneCreatesAndEditsIndexes)
{
    sql(QStringLiteral("create table IXC_T (a number, b number)"));
    // The table was made behind the browser's back, so the kind is read again before its node can
    // be shown.
    b->RefreshKind(okTables);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("IXC_T"), TTablePropertiesFrm::tabIndexes);
    ASSERT_NE(pane, nullptr);
    // The empty table name leaves the dialog on the pane's own table, so the index landing on
    // IXC_T's columns shows that the pane passed it on.
    whenIndexDialogShown([](TTableIndexesFrm *d) { fillNew(d, QStringLiteral("IXC_T_AB"), QString()); });
    pane->findChild<QAction *>(QStringLiteral("btnCreateIndex"))->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(
        rows(QStringLiteral("select column_name from user_ind_columns where index_name = 'IXC_T_AB' order "
                            "by column_position")),
        QStringList({"A", "B"}));
    // The tab was read again and shows the index.
    QTableView *grid = pane->Grid(TTablePropertiesFrm::tabIndexes);
    // One index over two columns gives two rows, so the tab has a row for each index column. Row 0
    // therefore belongs to IXC_T_AB.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    whenIndexDialogShown([](TTableIndexesFrm *d) {
        // Entry 2 of the box is the no-logging choice, as the NO read from the dictionary below
        // confirms.
        d->findChild<QComboBox *>(QStringLiteral("cbLogging"))->setCurrentIndex(2);
    });
    pane->findChild<QAction *>(QStringLiteral("btnEditIndex"))->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shownTitle, "Alter Index IXC_T_AB");
    EXPECT_EQ(value(QStringLiteral("select logging from user_indexes where index_name = 'IXC_T_AB'")), "NO");
    sql(QStringLiteral("drop table IXC_T"));
}

} // namespace
