// The table dialog driven through its controls on LOCAL: what the DDL page shows, what Execute
// leaves in the dictionary, the warnings that keep everything unsent, a failed Execute that keeps
// what was typed, the partition pages, and the commands that open the dialog.
#include "BrowserTestSupport.h"

#include "browser/indexes/frmTableIndexPartition.h"
#include "browser/tables/frmTableDetail.h"
#include "model/OraTable.h"
#include "platform/FormSetup.h"
#include "shell/Languages.h"
#include "shell/SettingsFiles.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

using namespace browsertest;

namespace {

using Tab = TTablePropertiesFrm;
using TDialog = TTableDetailFrm;

// The page indexes of the dialog, in the order of its tabs.
enum {
    // Qt keeps the index of a hidden tab, so these numbers hold whichever pages the chosen kind of
    // table shows. They must follow the tab order of the dialog, because the tests pass them
    // straight to setCurrentIndex.
    pTable,
    pStorage,
    pPartitions,
    pSubpartitions,
    pClusters,
    pExternal,
    pIot,
    pQueuing,
    pTemporary,
    pComment,
    pDDL
};

// A test hands runDialog a callback that fills the controls of the modal dialog, reads the script
// with ddl and presses Execute; afterwards the test queries the dictionary. The dialog's message,
// question and partition editor hooks are replaced, so nothing waits for a user. Most helpers are
// static and need only the dialog.
class TableDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        TDialog::SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
            messages.push_back({icon, text});
        });
        // answer is read when the question comes, not when the hook is set, so a test can switch
        // between Yes and No while the dialog is open.
        TDialog::SetQuestion([this](QWidget *, const QString &text) {
            questions << text;
            return answer;
        });
        // The range partition editor names the partition and gives its bound.
        TDialog::SetPartitionEditor([this](TIndexPartition *p, QWidget *) {
            // Each call uses up one pair of bounds, in order; once the list is empty the hook
            // answers false and leaves the partition as it is.
            if (bounds.isEmpty())
                return false;
            const auto next = bounds.takeFirst();
            p->Name = next.first;
            // The same bound goes to each key column and to HighValue: the pair P_LOW and 100
            // gives every KeyColumns entry BoundValue 100 and the partition HighValue 100.
            for (PartitionColumn &c : p->KeyColumns)
                c.BoundValue = next.second;
            p->HighValue = next.second;
            return true;
        });
    }
    void TearDown() override
    {
        // These hooks are static and capture this, so they are cleared before the fixture goes. An
        // empty partition editor hook brings back the real partition dialog, which one test uses
        // on purpose.
        TDialog::SetMessageBox({});
        TDialog::SetQuestion({});
        TDialog::SetPartitionEditor({});
        DialogTest::TearDown();
    }

    // Opens the dialog on the table (create when name is empty) and runs act on it; the dialog is
    // cancelled afterwards if still open. The result is Run's.
    bool runDialog(const QString &name, std::function<void(TDialog *)> act)
    {
        bool shown = false;
        // Armed before Run, because Run blocks until the dialog closes. The locals can be captured
        // by reference for the same reason: they outlive the callback.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            shown = true;
            // A failed ASSERT inside act returns from act only, so the reject below still closes
            // the dialog and lets Run return.
            act(d);
            if (d->isVisible())
                d->reject();
        });
        TTable t;
        t.Owner = QStringLiteral("SCOTT");
        t.Name = name;
        t.Session = b->Session();
        const bool ran = TDialog::Run(t, b);
        // Without this a dialog that did not open would skip act, and with it every check in it,
        // unnoticed.
        EXPECT_TRUE(shown);
        return ran;
    }

    template<typename T = QWidget>
    static T *child(QWidget *d, const char *name)
    {
        // The failure is not fatal: it names the widget looked for, and the null pointer goes back
        // to the caller.
        T *w = d->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QTableWidget *columns(TDialog *d) { return child<QTableWidget>(d, "gridColumns"); }
    static QTabWidget *pages(TDialog *d) { return child<QTabWidget>(d, "pcTableDetail"); }
    static void setName(TDialog *d, const QString &name)
    {
        child<QLineEdit>(d, "edtTableName")->setText(name);
    }
    static void set(TDialog *d, const char *name, const QString &text)
    {
        // The first of the three widget types that has this name takes the text. A name found as
        // none of them fails the test, so a renamed control does not turn into a step left out.
        if (auto *e = d->findChild<QLineEdit *>(QLatin1String(name)))
            e->setText(text);
        else if (auto *c = d->findChild<QComboBox *>(QLatin1String(name)))
            c->setCurrentText(text);
        else if (auto *m = d->findChild<QPlainTextEdit *>(QLatin1String(name)))
            m->setPlainText(text);
        else
            ADD_FAILURE() << name;
    }
    static void click(TDialog *d, const char *name) { child<QAbstractButton>(d, name)->click(); }
    static QComboBox *typeBox(TDialog *d, int row)
    {
        // The type is a combo box set into the cell, so it has to be reached through cellWidget
        // and not through the item.
        return qobject_cast<QComboBox *>(columns(d)->cellWidget(row, 1));
    }
    // Fills one column row, appending it when row is the row count.
    static void column(TDialog *d, int row, const QString &name, const QString &type,
        const QString &size = {}, const QString &scale = {}, bool notNull = false)
    {
        // Grid columns are 0 name, 1 type, 2 size, 3 scale, 4 NOT NULL tick, 5 default and 6
        // comment; the last two are set by the tests directly.
        QTableWidget *g = columns(d);
        if (row == g->rowCount())
            click(d, "btnInsertColumn");
        // The row stays current after the call, and constraint depends on that: it fills the
        // controls for the column last written.
        g->setCurrentCell(row, 0);
        // The type comes before size and scale because a change of type clears both; a size typed
        // earlier would be lost.
        typeBox(d, row)->setCurrentText(type);
        g->item(row, 0)->setText(name);
        g->item(row, 2)->setText(size);
        g->item(row, 3)->setText(scale);
        g->item(row, 4)->setCheckState(notNull ? Qt::Checked : Qt::Unchecked);
    }
    static void constraint(TDialog *d, const QString &type, const QString &name)
    {
        child<QComboBox>(d, "cbConstraintType")->setCurrentText(type);
        child<QLineEdit>(d, "edtConstraintName")->setText(name);
    }
    // The DDL page's text with its CR LF line ends; empty when the page was refused.
    static QString ddl(TDialog *d)
    {
        // Entering the page makes the dialog check its fields and write the script. An empty
        // result has two meanings, a refused page or an existing table without changes, so tests
        // that care also look at currentIndex.
        pages(d)->setCurrentIndex(pDDL);
        if (pages(d)->currentIndex() != pDDL)
            return QString();
        // toPlainText returns bare line feeds; they are turned into CR LF so that the expected
        // scripts can be written with the line ends of the statement itself.
        return child<QTextEdit>(d, "redtDDL")
            ->toPlainText()
            .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    // Clicks Execute; true when the dialog closed.
    static bool execute(TDialog *d)
    {
        click(d, "btnExecute");
        // Only success closes the dialog: after a warning, a server error or nothing to send it is
        // still visible and the result is false.
        return !d->isVisible();
    }
    static QStringList gridColumn(QTableWidget *g, int column)
    {
        QStringList out;
        // A cell without an item counts as an empty string, so the list has one entry for each
        // row.
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, column) ? g->item(r, column)->text() : QString());
        return out;
    }
    // The rows of a query, fields joined by " ", rows by "|".
    QString rows(const QString &query)
    {
        OraQuery q(b->Session());
        q.setSQL(query);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList fields;
            // A null field joins in as empty text and leaves its blanks behind: VARCHAR2, null,
            // null, 30 comes out with three blanks before 30, and a null at the end leaves a
            // trailing blank.
            for (int f = 0; f < q.fieldCount(); ++f)
                fields << q.text(f);
            out << fields.join(QLatin1Char(' '));
        }
        return out.join(QLatin1Char('|'));
    }
    bool tableExists(const QString &name)
    {
        // The name is compared as given, so it has to be in the upper case in which Oracle keeps
        // unquoted names.
        return value(QStringLiteral("select count(*) from user_tables where table_name = '%1'").arg(name))
            == QLatin1String("1");
    }

    // Yes unless a test says otherwise. GoogleTest builds a new fixture for each test, so a
    // changed answer or unused bounds do not carry over.
    bool answer = true;
    QList<std::pair<QString, QString>> bounds;
};

TEST_F(TableDialogTest, ANewTableOpensWithOneNumberRowAndEveryPartitionPage)
{
    runDialog(QString(), [](TDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Create Table"));
        QTabWidget *p = pages(d);
        // Only visible tabs are joined. The pages for clusters, external, index organized, queue
        // and temporary tables exist as well but stay hidden here.
        QStringList shown;
        for (int i = 0; i < p->count(); ++i)
            if (p->isTabVisible(i))
                shown << p->tabText(i);
        EXPECT_EQ(shown.join(QLatin1Char(',')),
            QStringLiteral("Table,Storage,Partitions,Subpartitions,Comment,DDL"));
        ASSERT_EQ(columns(d)->rowCount(), 1);
        EXPECT_EQ(typeBox(d, 0)->currentText(), QStringLiteral("NUMBER"));
        EXPECT_TRUE(child(d, "edtTableName")->isEnabled());
        // Without a size the type is written bare, ID NUMBER, with no parentheses.
        column(d, 0, QStringLiteral("ID"), QStringLiteral("NUMBER"));
        setName(d, QStringLiteral("NEW_T"));
        const QString text = ddl(d);
        EXPECT_TRUE(text.startsWith(QStringLiteral("CREATE TABLE SCOTT.NEW_T\r\n(\r\n  ID NUMBER\r\n)\r\n")))
            << text.toStdString();
    });
}

// Size opens for a type with a length, Size and Scale for a number; a change of type clears both.
TEST_F(TableDialogTest, SizeAndScaleFollowTheType)
{
    runDialog(QString(), [](TDialog *d) {
        QTableWidget *g = columns(d);
        // Reads the flag afresh at each call, since a change of type alters the cells of row 0.
        const auto editable = [g](int c) { return bool(g->item(0, c)->flags() & Qt::ItemIsEditable); };
        typeBox(d, 0)->setCurrentText(QStringLiteral("VARCHAR2"));
        EXPECT_TRUE(editable(2));
        EXPECT_FALSE(editable(3));
        // Size is open for both VARCHAR2 and NUMBER, so the 30 would survive the change of type if
        // the dialog did not clear it.
        g->item(0, 2)->setText(QStringLiteral("30"));
        typeBox(d, 0)->setCurrentText(QStringLiteral("NUMBER"));
        EXPECT_TRUE(editable(2));
        EXPECT_TRUE(editable(3));
        EXPECT_EQ(g->item(0, 2)->text(), QString());
        typeBox(d, 0)->setCurrentText(QStringLiteral("DATE"));
        EXPECT_FALSE(editable(2));
        EXPECT_FALSE(editable(3));
    });
}

// A table made through the controls: its columns, keys, comments and storage as the dictionary
// has them afterwards.
TEST_F(TableDialogTest, CreateThroughTheControlsLeavesTheTableInTheDictionary)
{
    // The foreign key below needs an existing primary key to refer to, with the same type as its
    // own column, NUMBER(2).
    sql(QStringLiteral("create table TD_DEPT (deptno number(2) primary key)"));
    const bool ran = runDialog(QString(), [](TDialog *d) {
        // Typed in lower case, like ename below, to show that the names reach script and
        // dictionary in upper case.
        setName(d, QStringLiteral("td_emp"));
        column(d, 0, QStringLiteral("EMPNO"), QStringLiteral("NUMBER"), QStringLiteral("6"));
        // The constraint belongs to the row column has just made current, so each pair of calls
        // must stay together: TD_EMP_PK goes to EMPNO, TD_EMP_SAL to SAL.
        constraint(d, QStringLiteral("Primary"), QStringLiteral("TD_EMP_PK"));
        column(d, 1, QStringLiteral("ename"), QStringLiteral("VARCHAR2"), QStringLiteral("30"), {}, true);
        columns(d)->item(1, 6)->setText(QStringLiteral("the name"));
        column(
            d, 2, QStringLiteral("SAL"), QStringLiteral("NUMBER"), QStringLiteral("8"), QStringLiteral("2"));
        // The default goes in as text and comes back as the last field of the SAL row,
        // data_default 0.
        columns(d)->item(2, 5)->setText(QStringLiteral("0"));
        constraint(d, QStringLiteral("Check"), QStringLiteral("TD_EMP_SAL"));
        set(d, "edtCheck", QStringLiteral("SAL >= 0"));
        column(d, 3, QStringLiteral("DEPTNO"), QStringLiteral("NUMBER"), QStringLiteral("2"));
        constraint(d, QStringLiteral("Foreign"), QStringLiteral("TD_EMP_DEPT"));
        set(d, "lcRefTable", QStringLiteral("TD_DEPT"));
        set(d, "lcRefColumn", QStringLiteral("DEPTNO"));
        set(d, "edtPctFree", QStringLiteral("20"));
        set(d, "redtComment", QStringLiteral("made by the dialog"));
        const QString text = ddl(d);
        EXPECT_TRUE(text.startsWith(QStringLiteral("CREATE TABLE SCOTT.TD_EMP\r\n(\r\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("PCTFREE   20"))) << text.toStdString();
        EXPECT_TRUE(execute(d)) << text.toStdString();
    });
    EXPECT_TRUE(ran) << lastMessage().toStdString();
    // In the expected text EMPNO has precision 6, scale 0, length 22 and N, because a primary key
    // column cannot be null although its NOT NULL box was left clear. ENAME has neither precision
    // nor scale, hence the three blanks before 30; 22 is the data_length Oracle reports for a
    // NUMBER.
    EXPECT_EQ(rows(QStringLiteral(
                  "select column_name, data_type, data_precision, data_scale, data_length, nullable, "
                  "data_default from user_tab_columns where table_name = 'TD_EMP' order by column_id")),
        QStringLiteral(
            "EMPNO NUMBER 6 0 22 N |ENAME VARCHAR2   30 N |SAL NUMBER 8 2 22 Y 0|DEPTNO NUMBER 2 0 22 Y "));
    // The pattern TD% leaves out the NOT NULL constraint of ENAME, whose name Oracle makes up
    // itself.
    EXPECT_EQ(rows(QStringLiteral(
                  "select constraint_name, constraint_type from user_constraints where table_name = "
                  "'TD_EMP' and constraint_name like 'TD%' order by constraint_name")),
        QStringLiteral("TD_EMP_DEPT R|TD_EMP_PK P|TD_EMP_SAL C"));
    EXPECT_EQ(value(QStringLiteral("select comments from user_tab_comments where table_name = 'TD_EMP'")),
        QStringLiteral("made by the dialog"));
    EXPECT_EQ(value(QStringLiteral("select comments from user_col_comments where table_name = 'TD_EMP' and "
                                   "column_name = 'ENAME'")),
        QStringLiteral("the name"));
    EXPECT_EQ(value(QStringLiteral("select pct_free from user_tables where table_name = 'TD_EMP'")), "20");
    // TD_EMP holds the foreign key, so it has to go before TD_DEPT.
    sql(QStringLiteral("drop table TD_EMP"));
    sql(QStringLiteral("drop table TD_DEPT"));
}

// Each wrong value stops at its warning: the DDL page is not entered, Execute sends nothing, and
// the dialog keeps what was typed.
TEST_F(TableDialogTest, AWrongValueNamesItsFieldAndNothingIsSent)
{
    // Each case fills in just enough to get past the checks that come before its own, so the first
    // warning shown is the one named. Taking a value out of a case can make it stop at an earlier
    // check.
    const struct
    {
        std::function<void(TDialog *)> Fill;
        const char *Warning;
    } cases[] = {
        {[](TDialog *d) { column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER")); },
            "Table Name must be specified"},
        {[](TDialog *d) {
             setName(d, QStringLiteral("TD_BAD"));
             click(d, "btnDeleteColumn");
         },
            "Table must contain at least one column"},
        {[](TDialog *d) {
             setName(d, QStringLiteral("TD_BAD"));
             // This switches from a column list to a query, which is left blank here.
             child<QRadioButton>(d, "rbColumnType1")->click();
         },
            "Define Query cannot be blank"},
        {[](TDialog *d) {
             setName(d, QStringLiteral("TD_BAD"));
             column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
             constraint(d, QStringLiteral("Primary"), QString());
         },
            "You must specify a constraint name. Name is missing."},
        {[](TDialog *d) {
             setName(d, QStringLiteral("TD_BAD"));
             // VARCHAR2 needs a length, unlike NUMBER in the cases around it, which may go without
             // a size.
             column(d, 0, QStringLiteral("A"), QStringLiteral("VARCHAR2"));
         },
            "Size of column A must be specified"},
        {[](TDialog *d) {
             setName(d, QStringLiteral("TD_BAD"));
             // The column is valid, which leaves the 150 set below as the only wrong value, above
             // the limit of 99.
             column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
             set(d, "edtPctFree", QStringLiteral("150"));
         },
            "Percent Free must be between 0 and 99"},
        {[](TDialog *d) {
             setName(d, QStringLiteral("TD_BAD"));
             // Each number set below is acceptable alone; what is wrong is their relation, 10
             // initial transactions against a maximum of 5.
             column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
             set(d, "edtIniTrans", QStringLiteral("10"));
             set(d, "edtMaxTrans", QStringLiteral("5"));
         },
            "Initial Trans must not exceed Max Trans"},
        {[](TDialog *d) {
             setName(d, QStringLiteral("TD_BAD"));
             // The kind is chosen and a column given, but no key: an index organized table is
             // stored in its primary key's index and cannot be made without one.
             child<QRadioButton>(d, "rbTableType1")->click();
             column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
         },
            "An index organized table needs a Primary column"},
        {[](TDialog *d) {
             setName(d, QStringLiteral("TD_BAD"));
             child<QRadioButton>(d, "rbTableType4")->click();
             column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
             // The cluster EMP_DEPT_CLU brings its own key column DEPTNO, and no table column is
             // assigned to it here.
             child<QCheckBox>(d, "cbInCluster")->setChecked(true);
             set(d, "lcCluster", QStringLiteral("EMP_DEPT_CLU"));
         },
            "Table Column of cluster column DEPTNO must be specified"},
        {[](TDialog *d) {
             setName(d, QStringLiteral("TD_BAD"));
             column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
             constraint(d, QStringLiteral("Foreign"), QStringLiteral("TD_BAD_FK"));
         },
            "Referanced Table and Column of A must be specified"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Warning);
        messages.clear();
        runDialog(QString(), [&](TDialog *d) {
            c.Fill(d);
            // Here the empty text has to mean a refused page, so the next line makes sure the DDL
            // page was not entered.
            EXPECT_EQ(ddl(d), QString());
            EXPECT_NE(pages(d)->currentIndex(), pDDL);
            EXPECT_FALSE(execute(d));
            ASSERT_FALSE(messages.empty());
            // The first message comes from the refused page and the last from Execute; both have
            // to be the same warning, which shows that Execute does not go round the checks.
            EXPECT_EQ(messages.front().Text, QLatin1String(c.Warning));
            EXPECT_EQ(messages.back().Text, QLatin1String(c.Warning));
        });
        // The first case never gives a name; for the others this would find the table if Execute
        // had sent its script.
        EXPECT_FALSE(tableExists(QStringLiteral("TD_BAD")));
    }
}

TEST_F(TableDialogTest, ATableFromAQueryNeedsNoColumns)
{
    const bool ran = runDialog(QString(), [](TDialog *d) {
        setName(d, QStringLiteral("TD_QUERY"));
        // Choosing the query form takes away the row the dialog opened with, and the checks no
        // longer ask for a column.
        child<QRadioButton>(d, "rbColumnType1")->click();
        EXPECT_EQ(columns(d)->rowCount(), 0);
        EXPECT_TRUE(child(d, "redtTableSQL")->isVisibleTo(d));
        set(d, "redtTableSQL", QStringLiteral("select empno, ename from emp"));
        EXPECT_TRUE(ddl(d).contains(QStringLiteral("AS \r\nselect empno, ename from emp\r\n;")));
        EXPECT_TRUE(execute(d));
    });
    EXPECT_TRUE(ran) << lastMessage().toStdString();
    // Equal counts show that the rows of emp came along, not only its two columns.
    EXPECT_EQ(value(QStringLiteral("select count(*) from TD_QUERY")),
        value(QStringLiteral("select count(*) from emp")));
    sql(QStringLiteral("drop table TD_QUERY"));
}

// The server refuses the statement: its ORA- text shows, the dialog stays with every value typed.
TEST_F(TableDialogTest, AFailedExecuteKeepsTheInput)
{
    // The name is taken on purpose. The dialog's own checks pass and only the server can refuse,
    // with ORA-00955.
    sql(QStringLiteral("create table TD_TAKEN (a number)"));
    runDialog(QString(), [this](TDialog *d) {
        setName(d, QStringLiteral("TD_TAKEN"));
        column(d, 0, QStringLiteral("B"), QStringLiteral("VARCHAR2"), QStringLiteral("12"));
        set(d, "redtComment", QStringLiteral("kept"));
        EXPECT_FALSE(execute(d));
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ORA-00955"))) << lastMessage().toStdString();
        EXPECT_EQ(child<QLineEdit>(d, "edtTableName")->text(), QStringLiteral("TD_TAKEN"));
        EXPECT_EQ(gridColumn(columns(d), 0), QStringList {QStringLiteral("B")});
        EXPECT_EQ(columns(d)->item(0, 2)->text(), QStringLiteral("12"));
        EXPECT_EQ(child<QPlainTextEdit>(d, "redtComment")->toPlainText(), QStringLiteral("kept"));
        EXPECT_TRUE(child<QTextEdit>(d, "redtDDL")->toPlainText().startsWith(QStringLiteral("CREATE TABLE")));
    });
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from user_tab_columns where table_name = 'TD_TAKEN'")), "1");
    sql(QStringLiteral("drop table TD_TAKEN"));
}

// An existing table: name, schema and type are fixed, an unchanged table sends nothing, and the
// changes made in the controls reach the dictionary.
TEST_F(TableDialogTest, AlterThroughTheControls)
{
    // The length in characters on NAME matters later: a changed comment must leave it at 20 CHAR.
    sql(QStringLiteral("create table TD_ALT (id number(4) not null, name varchar2(20 char))"));
    sql(QStringLiteral("comment on column TD_ALT.name is 'old'"));
    bool ran = runDialog(QStringLiteral("TD_ALT"), [this](TDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Alter Table SCOTT.TD_ALT"));
        for (const char *fixed : {"edtTableName", "lcTableSchema", "rgTableType"})
            EXPECT_FALSE(child(d, fixed)->isEnabled()) << fixed;
        EXPECT_EQ(gridColumn(columns(d), 0), (QStringList {QStringLiteral("ID"), QStringLiteral("NAME")}));
        EXPECT_EQ(columns(d)->item(0, 2)->text(), QStringLiteral("4"));
        EXPECT_EQ(columns(d)->item(0, 4)->checkState(), Qt::Checked);
        EXPECT_EQ(columns(d)->item(1, 2)->text(), QStringLiteral("20"));
        // Empty text on the DDL page itself, not a refused page, is how an unchanged table shows.
        EXPECT_EQ(ddl(d), QString());
        EXPECT_TRUE(pages(d)->currentIndex() == pDDL);
        // With nothing to send Execute only reports it and the dialog stays open; runDialog then
        // cancels it, which is why ran is false.
        EXPECT_FALSE(execute(d));
        EXPECT_EQ(lastMessage(), QStringLiteral("Table TD_ALT has no changes to execute."));
    });
    EXPECT_FALSE(ran);

    ran = runDialog(QStringLiteral("TD_ALT"), [this](TDialog *d) {
        QTableWidget *g = columns(d);
        // Only the size changes here, so the script holds MODIFY (ID NUMBER(8)) and does not
        // repeat NOT NULL. Row 1 gets a new comment and must not appear as a MODIFY at all.
        g->item(0, 2)->setText(QStringLiteral("8"));
        g->item(1, 6)->setText(QStringLiteral("new"));
        // A loaded column is not taken out here; a new one is added.
        g->setCurrentCell(0, 0);
        // Delete works on the row of the current cell, 0. Since ID was loaded from the dictionary
        // the row stays and a message points elsewhere.
        click(d, "btnDeleteColumn");
        EXPECT_EQ(lastMessage(),
            QStringLiteral("Column ID is part of the table: drop it with Drop Column of the table pane"));
        EXPECT_EQ(g->rowCount(), 2);
        // Row 2 equals the row count after the refused delete, so column appends a new row.
        column(d, 2, QStringLiteral("NOTE"), QStringLiteral("VARCHAR2"), QStringLiteral("40"));
        child<QCheckBox>(d, "cbRowMovement")->setChecked(true);
        child<QRadioButton>(d, "rbCache0")->setChecked(true);
        set(d, "redtComment", QStringLiteral("altered"));
        const QString text = ddl(d);
        EXPECT_TRUE(text.contains(QStringLiteral("MODIFY (ID NUMBER(8))"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("NAME VARCHAR2"))) << text.toStdString();
        EXPECT_TRUE(execute(d)) << text.toStdString();
    });
    EXPECT_TRUE(ran) << lastMessage().toStdString();
    // NAME still reads 20 C, so its character length survived. NOTE, given just 40, is counted in
    // bytes. ID has no char_used, which leaves the blank before the bar.
    EXPECT_EQ(rows(QStringLiteral(
                  "select column_name, data_precision, char_length, char_used from user_tab_columns "
                  "where table_name = 'TD_ALT' order by column_id")),
        QStringLiteral("ID 8 0 |NAME  20 C|NOTE  40 B"));
    // Oracle pads the cache column with blanks, so it is trimmed before the comparison with Y.
    EXPECT_EQ(
        rows(QStringLiteral("select row_movement, trim(cache) from user_tables where table_name = 'TD_ALT'")),
        QStringLiteral("ENABLED Y"));
    EXPECT_EQ(value(QStringLiteral("select comments from user_col_comments where table_name = 'TD_ALT' and "
                                   "column_name = 'NAME'")),
        QStringLiteral("new"));
    EXPECT_EQ(value(QStringLiteral("select comments from user_tab_comments where table_name = 'TD_ALT'")),
        QStringLiteral("altered"));
    sql(QStringLiteral("drop table TD_ALT"));
}

// Whatever its columns' types, a table opened and executed unchanged sends nothing.
TEST_F(TableDialogTest, AnUnchangedTableHasNoAlterScript)
{
    // Several of these are easy to read back differently: number(*,0) has a scale but no
    // precision, vb and vc differ only in their length unit, dflt has a default and NOT NULL
    // together. A clause rebuilt in another way would count as a change.
    sql(QStringLiteral(
        "create table TD_SAME (n number, n10 number(10), n82 number(8,2), ns number(*,0), "
        "f float(10), d date, ts timestamp(3), c char(3), vb varchar2(10 byte), vc varchar2(10 char), "
        "nv nvarchar2(10), r raw(16), cl clob, bl blob, bf binary_float, dflt varchar2(5) default "
        "'x' not null) pctfree 20 cache"));
    // The tables after TD_SAME have to exist in the SCOTT schema beforehand; the test opens them
    // and changes nothing.
    for (const char *table : {"TD_SAME", "EMP", "DEPT", "SALES_HISTORY", "CUSTOMERS_BY_REGION", "EMP_SKILLS",
             "REPORT_SCRATCH", "SESSION_SCRATCH", "EMP_LOAD", "DEPT_BUDGET"}) {
        SCOPED_TRACE(table);
        runDialog(QLatin1String(table), [](TDialog *d) {
            EXPECT_EQ(ddl(d), QString());
            EXPECT_EQ(pages(d)->currentIndex(), pDDL);
        });
    }
    sql(QStringLiteral("drop table TD_SAME"));
}

// A change that is a comment only, or a partition drop only, runs as the statements it is.
TEST_F(TableDialogTest, AnAlterOfOneKindOfChangeRuns)
{
    // One table serves all cases and keeps the changes of the earlier ones. Renaming A comes last
    // and is read back by column_id, as the old name no longer finds the column.
    sql(QStringLiteral("create table TD_ONE (a number, b number)"));
    const struct
    {
        std::function<void(TDialog *)> Change;
        const char *Query, *ReadBack;
    } cases[] = {
        {[](TDialog *d) { columns(d)->item(1, 6)->setText(QStringLiteral("column b")); },
            "select comments from user_col_comments where table_name = 'TD_ONE' and column_name = 'B'",
            "column b"},
        {[](TDialog *d) { set(d, "redtComment", QStringLiteral("table one")); },
            "select comments from user_tab_comments where table_name = 'TD_ONE'", "table one"},
        {[](TDialog *d) { child<QCheckBox>(d, "cbMonitoring")->setChecked(false); },
            "select monitoring from user_tables where table_name = 'TD_ONE'", "NO"},
        {[](TDialog *d) { columns(d)->item(0, 0)->setText(QStringLiteral("A1")); },
            "select column_name from user_tab_columns where table_name = 'TD_ONE' and column_id = 1", "A1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ReadBack);
        QString text;
        const bool ran = runDialog(QStringLiteral("TD_ONE"), [&](TDialog *d) {
            c.Change(d);
            text = ddl(d);
            execute(d);
        });
        EXPECT_TRUE(ran) << lastMessage().toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(value(QLatin1String(c.Query)), QLatin1String(c.ReadBack)) << text.toStdString();
    }
    sql(QStringLiteral("drop table TD_ONE"));
}

// Paralel with the boxes left at 0: Oracle takes neither DEGREE 0 nor INSTANCES 0.
TEST_F(TableDialogTest, ParallelBoxesAtZeroWriteNoZero)
{
    // With both at 0 the clause is a bare PARALLEL, which Oracle records as degree DEFAULT. With 4
    // and 0 only DEGREE 4 is written and INSTANCES is left out.
    const struct
    {
        const char *Degree, *Instances, *Line, *ReadBack;
    } cases[] = {
        {"0", "0", "  PARALLEL\r\n", "DEFAULT"},
        {"4", "0", "  PARALLEL ( DEGREE 4 )\r\n", "4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        const bool ran = runDialog(QString(), [&](TDialog *d) {
            setName(d, QStringLiteral("TD_PAR"));
            column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
            child<QCheckBox>(d, "cbParallel")->setChecked(true);
            EXPECT_TRUE(child(d, "edtDegree")->isEnabled());
            set(d, "edtDegree", QLatin1String(c.Degree));
            set(d, "edtInstances", QLatin1String(c.Instances));
            const QString text = ddl(d);
            EXPECT_TRUE(text.contains(QLatin1String(c.Line))) << text.toStdString();
            // Catches a zero written as the last value in the parentheses, as in INSTANCES 0 ).
            EXPECT_FALSE(text.contains(QStringLiteral(" 0 )"))) << text.toStdString();
            EXPECT_TRUE(execute(d));
        });
        EXPECT_TRUE(ran) << lastMessage().toStdString();
        EXPECT_EQ(value(QStringLiteral("select trim(degree) from user_tables where table_name = 'TD_PAR'")),
            QLatin1String(c.ReadBack));
        // Dropped inside the loop, because the next case creates a table of the same name.
        sql(QStringLiteral("drop table TD_PAR"));
    }
}

// Hash partitions are named after the table with the highest number used + 1, written by hash,
// and made on LOCAL as named.
TEST_F(TableDialogTest, HashPartitionsAreNamedOnAndWrittenByHash)
{
    const bool ran = runDialog(QString(), [this](TDialog *d) {
        setName(d, QStringLiteral("TD_HASH"));
        column(d, 0, QStringLiteral("ID"), QStringLiteral("NUMBER"));
        column(d, 1, QStringLiteral("NAME"), QStringLiteral("VARCHAR2"), QStringLiteral("10"));
        pages(d)->setCurrentIndex(pPartitions);
        // The list on this page follows the columns typed on the first page, so those have to be
        // filled in beforehand.
        QTableWidget *available = child<QTableWidget>(d, "gridAvailableColumns");
        EXPECT_EQ(gridColumn(available, 0), (QStringList {QStringLiteral("ID"), QStringLiteral("NAME")}));
        // Tab 1 holds the hash partitions and tab 0 the range partitions.
        child<QTabWidget>(d, "pcPartitionType")->setCurrentIndex(1);
        click(d, "btnHashAdd");
        // Without a key column there is nothing to partition by, and the button only warns; no row
        // is added, as the names below start at HP0.
        EXPECT_EQ(lastMessage(), QStringLiteral("You must select partition columns."));
        available->setCurrentCell(0, 0);
        click(d, "btnPartAdd");
        // A quantity of 3 on an empty list gives the numbers 0, 1 and 2 in the names, while
        // Position counts from 1.
        child<QSpinBox>(d, "edtHashQuantity")->setValue(3);
        click(d, "btnHashAdd");
        QTableWidget *hash = child<QTableWidget>(d, "gridHashPartitions");
        EXPECT_EQ(gridColumn(hash, 0).join(QLatin1Char(',')),
            QStringLiteral("TD_HASH_HP0,TD_HASH_HP1,TD_HASH_HP2"));
        QStringList numbers;
        for (int i = 0; i < d->PartitionList().Count(); ++i)
            numbers << QString::number(d->PartitionList().Items(i)->Position);
        EXPECT_EQ(numbers.join(QLatin1Char(',')), QStringLiteral("1,2,3"));
        // Delete the first, add one: the new name must not repeat the last one's.
        hash->setCurrentCell(0, 0);
        // After HP0 is gone two partitions are left and 2 is the highest number in use. Highest
        // plus one gives HP3; a name made from the count would be HP2 again.
        click(d, "btnHashDelete");
        child<QSpinBox>(d, "edtHashQuantity")->setValue(1);
        click(d, "btnHashAdd");
        EXPECT_EQ(gridColumn(hash, 0).join(QLatin1Char(',')),
            QStringLiteral("TD_HASH_HP1,TD_HASH_HP2,TD_HASH_HP3"));
        hash->item(0, 1)->setText(QStringLiteral("USERS"));
        const QString text = ddl(d);
        EXPECT_TRUE(text.contains(QStringLiteral(" PARTITION BY HASH (ID)\r\n"))) << text.toStdString();
        // Hash partitions have no bounds, so a VALUES clause would make the statement invalid.
        EXPECT_FALSE(text.contains(QStringLiteral("VALUES"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("TD_HASH_HP0"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("PARTITION TD_HASH_HP1  TABLESPACE USERS")))
            << text.toStdString();
        EXPECT_TRUE(execute(d)) << text.toStdString();
    });
    EXPECT_TRUE(ran) << lastMessage().toStdString();
    EXPECT_EQ(rows(QStringLiteral(
                  "select partitioning_type, partition_count from user_part_tables where table_name "
                  "= 'TD_HASH'")),
        QStringLiteral("HASH 3"));
    EXPECT_EQ(
        rows(QStringLiteral("select partition_name from user_tab_partitions where table_name = 'TD_HASH' "
                            "order by partition_position")),
        QStringLiteral("TD_HASH_HP1|TD_HASH_HP2|TD_HASH_HP3"));
    EXPECT_EQ(value(QStringLiteral("select tablespace_name from user_tab_partitions where partition_name = "
                                   "'TD_HASH_HP1'")),
        QStringLiteral("USERS"));
    sql(QStringLiteral("drop table TD_HASH"));
}

// Moving a key column after partitions exist asks first; No leaves columns and partitions.
TEST_F(TableDialogTest, MovingAPartitionColumnAsksBeforeDroppingThePartitions)
{
    runDialog(QString(), [this](TDialog *d) {
        setName(d, QStringLiteral("T"));
        column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
        column(d, 1, QStringLiteral("B"), QStringLiteral("NUMBER"));
        pages(d)->setCurrentIndex(pPartitions);
        child<QTableWidget>(d, "gridAvailableColumns")->setCurrentCell(0, 0);
        click(d, "btnPartAdd");
        child<QTabWidget>(d, "pcPartitionType")->setCurrentIndex(1);
        child<QSpinBox>(d, "edtHashQuantity")->setValue(3);
        click(d, "btnHashAdd");
        QTableWidget *hash = child<QTableWidget>(d, "gridHashPartitions");
        EXPECT_EQ(gridColumn(hash, 0).join(QLatin1Char(',')), QStringLiteral("T_HP0,T_HP1,T_HP2"));
        answer = false;
        // Adding all would make the key (A,B). The hook answers No, so the question is recorded
        // and nothing moves.
        click(d, "btnPartAddAll");
        // value(0) gives an empty string if no question came, so a missing question fails the
        // comparison without an index error.
        EXPECT_EQ(questions.value(0),
            QStringLiteral("This operation requires that all partitions be deleted. Continue ?"));
        EXPECT_EQ(hash->rowCount(), 3);
        EXPECT_EQ(
            gridColumn(child<QTableWidget>(d, "gridPartitionColumns"), 0), QStringList {QStringLiteral("A")});
        // Range partitions over hash ones: asked, and No keeps the hash partitions.
        child<QTabWidget>(d, "pcPartitionType")->setCurrentIndex(0);
        // The hash partitions are still there after the first No, so adding a range partition has
        // to ask as well; this is the second question, at index 1.
        click(d, "btnRangeAdd");
        EXPECT_EQ(
            questions.value(1), QStringLiteral("Hash partitions definitioned. Remove them and proceed ?"));
        EXPECT_EQ(hash->rowCount(), 3);
        answer = true;
        // With Yes the same button empties both the hash grid and the dialog's PartitionList, and
        // B joins A in the key.
        click(d, "btnPartAddAll");
        EXPECT_EQ(hash->rowCount(), 0);
        EXPECT_EQ(d->PartitionList().Count(), 0);
        EXPECT_EQ(gridColumn(child<QTableWidget>(d, "gridPartitionColumns"), 0),
            (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
    });
}

// A range-partitioned table made through the dialog reads back from the dictionary as given,
// with its subpartition template: hash subpartitions for user-named rows.
TEST_F(TableDialogTest, ARangePartitionedTableIsMadeAsGiven)
{
    // Used in this order by the two clicks on btnRangeAdd. Oracle wants range bounds to rise from
    // partition to partition, so MAXVALUE has to be last.
    bounds = {{QStringLiteral("P_LOW"), QStringLiteral("100")},
        {QStringLiteral("P_MAX"), QStringLiteral("MAXVALUE")}};
    const bool ran = runDialog(QString(), [](TDialog *d) {
        setName(d, QStringLiteral("TD_RANGE"));
        column(d, 0, QStringLiteral("ID"), QStringLiteral("NUMBER"));
        column(d, 1, QStringLiteral("CODE"), QStringLiteral("NUMBER"));
        pages(d)->setCurrentIndex(pPartitions);
        QTableWidget *available = child<QTableWidget>(d, "gridAvailableColumns");
        available->setCurrentCell(0, 0);
        click(d, "btnPartAdd");
        // No cell is chosen again after ID has moved: this button is expected to take CODE, the
        // column left in the list, as the subpartition key.
        click(d, "btnSubpartAdd");
        ASSERT_TRUE(child(d, "btnRangeAdd")->isVisibleTo(d));
        click(d, "btnRangeAdd");
        click(d, "btnRangeAdd");
        EXPECT_EQ(gridColumn(child<QTableWidget>(d, "gridRangePartitions"), 0).join(QLatin1Char(',')),
            QStringLiteral("P_LOW,P_MAX"));
        pages(d)->setCurrentIndex(pSubpartitions);
        // The quantity of 2 adds two rows in one click. Only the first gets a tablespace, so SP2
        // has to be written without a TABLESPACE clause.
        child<QSpinBox>(d, "edtSubpartitionQuantity")->setValue(2);
        click(d, "btnSubpartitionAdd");
        QTableWidget *subs = child<QTableWidget>(d, "gridSubpartitions");
        subs->item(0, 0)->setText(QStringLiteral("SP1"));
        subs->item(0, 1)->setText(QStringLiteral("USERS"));
        subs->item(1, 0)->setText(QStringLiteral("SP2"));
        const QString text = ddl(d);
        EXPECT_TRUE(text.contains(
            QStringLiteral(" PARTITION BY RANGE (ID)\r\nSUBPARTITION BY HASH (CODE)\r\n"
                           "SUBPARTITION TEMPLATE\r\n(\r\nSUBPARTITION SP1 TABLESPACE USERS,\r\n"
                           "SUBPARTITION SP2\r\n)\r\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("PARTITION P_LOW VALUES LESS THAN  (100)")))
            << text.toStdString();
        EXPECT_TRUE(execute(d)) << text.toStdString();
    });
    EXPECT_TRUE(ran) << lastMessage().toStdString();
    EXPECT_EQ(rows(QStringLiteral("select partitioning_type, subpartitioning_type, partition_count from "
                                  "user_part_tables where table_name = 'TD_RANGE'")),
        QStringLiteral("RANGE HASH 2"));
    // high_value is a LONG, which cannot be concatenated in SQL, so it is selected as a field of
    // its own and joined in rows.
    EXPECT_EQ(
        rows(QStringLiteral("select partition_name, high_value from user_tab_partitions where table_name = "
                            "'TD_RANGE' order by partition_position")),
        QStringLiteral("P_LOW 100|P_MAX MAXVALUE"));
    EXPECT_EQ(rows(QStringLiteral("select column_name from user_part_key_columns where name = 'TD_RANGE'")),
        QStringLiteral("ID"));
    EXPECT_EQ(
        rows(QStringLiteral("select column_name from user_subpart_key_columns where name = 'TD_RANGE'")),
        QStringLiteral("CODE"));
    sql(QStringLiteral("drop table TD_RANGE"));
}

// "Add.." and "Edit..." open the partition dialog on the new partition and on the chosen one.
TEST_F(TableDialogTest, RangePartitionsAreEditedInThePartitionDialog)
{
    // Takes out the hook from SetUp, so that the real partition dialog opens on top of the table
    // dialog.
    TDialog::SetPartitionEditor({});
    // The partition dialog, when it comes up: the name and the bound of its one key column.
    const auto fillPartition = [](const QString &name, const QString &bound) {
        // Has to be armed right before the click that opens the partition dialog. Name and bound
        // are captured by value, as fillPartition has returned when the timer fires.
        QTimer::singleShot(0, [name, bound] {
            auto *p = qobject_cast<TTableIndexPartitionFrm *>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            p->findChild<QLineEdit *>(QStringLiteral("edtPartitionName"))->setText(name);
            auto *g = p->findChild<QTableWidget *>(QStringLiteral("gridColumns"));
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("ID"));
            // Grid column 0 names the key column and column 2 takes its bound.
            g->item(0, 2)->setText(bound);
            EXPECT_TRUE(p->Accept());
        });
    };
    const bool ran = runDialog(QString(), [&](TDialog *d) {
        setName(d, QStringLiteral("TD_PDLG"));
        column(d, 0, QStringLiteral("ID"), QStringLiteral("NUMBER"));
        pages(d)->setCurrentIndex(pPartitions);
        child<QTableWidget>(d, "gridAvailableColumns")->setCurrentCell(0, 0);
        click(d, "btnPartAdd");
        fillPartition(QStringLiteral("P_A"), QStringLiteral("10"));
        click(d, "btnRangeAdd");
        fillPartition(QStringLiteral("P_B"), QStringLiteral("MAXVALUE"));
        click(d, "btnRangeAdd");
        QTableWidget *range = child<QTableWidget>(d, "gridRangePartitions");
        range->setCurrentCell(0, 0);
        fillPartition(QStringLiteral("P_LOW"), QStringLiteral("20"));
        // Edit works on the current row 0: P_A with bound 10 turns into P_LOW with 20 and keeps
        // its place before P_B.
        click(d, "btnRangeEdit");
        EXPECT_EQ(gridColumn(range, 0).join(QLatin1Char(',')), QStringLiteral("P_LOW,P_B"));
        const QString text = ddl(d);
        EXPECT_TRUE(text.contains(QStringLiteral("PARTITION P_LOW VALUES LESS THAN  (20)")))
            << text.toStdString();
        EXPECT_TRUE(execute(d)) << text.toStdString();
    });
    EXPECT_TRUE(ran) << lastMessage().toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("select partition_name, high_value from user_tab_partitions where table_name = "
                            "'TD_PDLG' order by partition_position")),
        QStringLiteral("P_LOW 20|P_B MAXVALUE"));

    // On the existing table: a partition deleted and one added become DROP and ADD PARTITION.
    const bool altered = runDialog(QStringLiteral("TD_PDLG"), [&](TDialog *d) {
        pages(d)->setCurrentIndex(pPartitions);
        QTableWidget *range = child<QTableWidget>(d, "gridRangePartitions");
        EXPECT_EQ(gridColumn(range, 0), (QStringList {QStringLiteral("P_LOW"), QStringLiteral("P_B")}));
        // P_B ends at MAXVALUE and Oracle adds a partition only above the highest bound. It
        // therefore has to be dropped before P_HIGH with 100 can follow P_LOW with 20.
        range->setCurrentCell(1, 0);
        click(d, "btnRangeDelete");
        // The loaded partition is not changed here.
        range->setCurrentCell(0, 0);
        // No fillPartition is armed for this click, because the dialog has to refuse with a
        // message before any partition dialog opens.
        click(d, "btnRangeEdit");
        EXPECT_EQ(lastMessage(),
            QStringLiteral("Partition P_LOW exists already: this dialog adds and drops "
                           "partitions but does not change them"));
        fillPartition(QStringLiteral("P_HIGH"), QStringLiteral("100"));
        click(d, "btnRangeAdd");
        const QString text = ddl(d);
        EXPECT_TRUE(text.contains(QStringLiteral("DROP PARTITION P_B"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ADD PARTITION P_HIGH VALUES LESS THAN  (100)")))
            << text.toStdString();
        EXPECT_TRUE(execute(d)) << text.toStdString();
    });
    EXPECT_TRUE(altered) << lastMessage().toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("select partition_name, high_value from user_tab_partitions where table_name = "
                            "'TD_PDLG' order by partition_position")),
        QStringLiteral("P_LOW 20|P_HIGH 100"));
    sql(QStringLiteral("drop table TD_PDLG"));
}

// List subpartitions carry their values, and a blank goes between a name and its tablespace.
TEST_F(TableDialogTest, ListSubpartitionsCarryTheirValues)
{
    bounds = {{QStringLiteral("P1"), QStringLiteral("MAXVALUE")}};
    // Only the script is checked: Execute is not pressed, and runDialog cancels the dialog at the
    // end.
    runDialog(QString(), [this](TDialog *d) {
        setName(d, QStringLiteral("TD_LIST"));
        column(d, 0, QStringLiteral("ID"), QStringLiteral("NUMBER"));
        column(d, 1, QStringLiteral("CODE"), QStringLiteral("NUMBER"));
        pages(d)->setCurrentIndex(pPartitions);
        child<QTableWidget>(d, "gridAvailableColumns")->setCurrentCell(0, 0);
        click(d, "btnPartAdd");
        click(d, "btnSubpartAdd");
        click(d, "btnRangeAdd");
        pages(d)->setCurrentIndex(pSubpartitions);
        // Choosing list subpartitions uncovers grid column 2, which holds the values.
        child<QRadioButton>(d, "rbSubpartitionNaming1")->click();
        EXPECT_FALSE(child<QTableWidget>(d, "gridSubpartitions")->isColumnHidden(2));
        click(d, "btnSubpartitionAdd");
        QTableWidget *subs = child<QTableWidget>(d, "gridSubpartitions");
        subs->item(0, 0)->setText(QStringLiteral("SP1"));
        subs->item(0, 1)->setText(QStringLiteral("USERS"));
        EXPECT_EQ(ddl(d), QString()); // the values are missing
        EXPECT_EQ(lastMessage(), QStringLiteral("Values of subpartition SP1 must be specified"));
        // Once given, the values appear in parentheses between the name and the tablespace: 1, 2
        // becomes VALUES (1, 2).
        subs->item(0, 2)->setText(QStringLiteral("1, 2"));
        const QString text = ddl(d);
        EXPECT_TRUE(
            text.contains(QStringLiteral("SUBPARTITION BY LIST (CODE)\r\nSUBPARTITION TEMPLATE\r\n(\r\n"
                                         "SUBPARTITION SP1 VALUES (1, 2) TABLESPACE USERS\r\n)")))
            << text.toStdString();
    });
}

// Each kind of table through its own page, as the dictionary has it afterwards.
TEST_F(TableDialogTest, EveryKindOfTableIsMadeThroughItsPage)
{
    // Kind is the digit in the name of the radio button, rbTableType0 to rbTableType5. Query asks
    // for something that marks the kind, so a table made as another kind would not match ReadBack.
    const struct
    {
        const char *Name;
        int Kind;
        std::function<void(TDialog *)> Fill;
        const char *Query, *ReadBack;
    } cases[] = {
        {"TD_IOT", 1,
            [](TDialog *d) {
                column(d, 0, QStringLiteral("ID"), QStringLiteral("NUMBER"));
                constraint(d, QStringLiteral("Primary"), QStringLiteral("TD_IOT_PK"));
                column(d, 1, QStringLiteral("NAME"), QStringLiteral("VARCHAR2"), QStringLiteral("10"));
                set(d, "edtPctThreshold", QStringLiteral("20"));
            },
            "select iot_type from user_tables where table_name = 'TD_IOT'", "IOT"},
        {"TD_TMP", 3,
            [](TDialog *d) {
                column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
                // This choice keeps the rows until the session ends, which the dictionary records
                // as the duration SYS$SESSION.
                child<QRadioButton>(d, "rbGlobalTemporary1")->click();
            },
            "select temporary || ' ' || duration from user_tables where table_name = 'TD_TMP'",
            "Y SYS$SESSION"},
        {"TD_CLU", 4,
            [](TDialog *d) {
                column(d, 0, QStringLiteral("DEPTNO"), QStringLiteral("NUMBER"), QStringLiteral("2"));
                column(d, 1, QStringLiteral("X"), QStringLiteral("NUMBER"));
                child<QCheckBox>(d, "cbInCluster")->setChecked(true);
                set(d, "lcCluster", QStringLiteral("EMP_DEPT_CLU"));
                QTableWidget *g = child<QTableWidget>(d, "gridClusterColumns");
                // Choosing the cluster fills column 0 with the cluster's key columns; column 1
                // then names the table column that goes with each. Oracle wants the type of that
                // column to match the cluster's.
                ASSERT_EQ(gridColumn(g, 0), QStringList {QStringLiteral("DEPTNO")});
                g->item(0, 1)->setText(QStringLiteral("DEPTNO"));
            },
            "select cluster_name from user_tables where table_name = 'TD_CLU'", "EMP_DEPT_CLU"},
        {"TD_EXT", 5,
            [](TDialog *d) {
                column(d, 0, QStringLiteral("A"), QStringLiteral("VARCHAR2"), QStringLiteral("10"));
                set(d, "cbDefaultDirectory", QStringLiteral("APP_EXPORT_DIR"));
                click(d, "btnAddLocation");
                child<QTableWidget>(d, "gridLocations")->item(0, 1)->setText(QStringLiteral("a.csv"));
                set(d, "redtAccessParameters", QStringLiteral("FIELDS TERMINATED BY ','"));
            },
            "select type_name || ' ' || default_directory_name || ' ' || reject_limit from "
            "user_external_tables "
            "where table_name = 'TD_EXT'",
            "ORACLE_LOADER APP_EXPORT_DIR UNLIMITED"},
        {"TD_QUE", 2,
            [](TDialog *d) {
                // No columns are typed: the rows of a queue table carry a payload, here RAW.
                EXPECT_FALSE(child(d, "gbColumns")->isVisibleTo(d));
                // Allowing subscribers is what gives MULTIPLE recipients, and row 1 of the sort
                // list gives PRIORITY.
                child<QCheckBox>(d, "cbAllowSubscribers")->setChecked(true);
                child<QListWidget>(d, "lbSortList")->setCurrentRow(1);
            },
            "select type || ' ' || sort_order || ' ' || recipients from user_queue_tables where queue_table "
            "= "
            "'TD_QUE'",
            "RAW PRIORITY MULTIPLE"},
        {"TD_OBJ", 0,
            [](TDialog *d) {
                child<QRadioButton>(d, "rbColumnType2")->click();
                EXPECT_TRUE(child(d, "gbObject")->isVisibleTo(d));
                set(d, "lcbObjectOwner", QStringLiteral("SCOTT"));
                set(d, "lcbObjectType", QStringLiteral("ADDRESS_T"));
                // The columns come from the attributes of the chosen type, so the grid has rows
                // without any being typed.
                EXPECT_GT(columns(d)->rowCount(), 0);
            },
            "select table_type_owner || '.' || table_type from user_all_tables where table_name = 'TD_OBJ'",
            "SCOTT.ADDRESS_T"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QString text;
        const bool ran = runDialog(QString(), [&](TDialog *d) {
            setName(d, QLatin1String(c.Name));
            // The kind is chosen before Fill, since Fill works on the controls and pages that
            // belong to that kind.
            child<QRadioButton>(d, qPrintable(QStringLiteral("rbTableType%1").arg(c.Kind)))->click();
            c.Fill(d);
            text = ddl(d);
            execute(d);
        });
        EXPECT_TRUE(ran) << lastMessage().toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(value(QLatin1String(c.Query)), QLatin1String(c.ReadBack)) << text.toStdString();
        // A queue table goes as it came, through the queue package.
        if (ran)
            sql(c.Kind == 2 ? QStringLiteral("begin dbms_aqadm.drop_queue_table('SCOTT.%1'); end;")
                                  .arg(QLatin1String(c.Name))
                            : QStringLiteral("drop table ") + QLatin1String(c.Name));
    }
}

// The commands that open the dialog: the kind popup of Tables, the table popup and the pane's
// buttons; a table made from the pane shows in the tree.
TEST_F(TableDialogTest, TheBrowserAndThePaneOpenTheDialog)
{
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("EMP"), Tab::tabProperties);
    ASSERT_NE(pane, nullptr);
    for (const char *button : {"btnCreateTable", "btnAlterTable"}) {
        QAction *a = pane->findChild<QAction *>(QLatin1String(button));
        ASSERT_NE(a, nullptr) << button;
        EXPECT_TRUE(a->isVisible());
    }
    QString caption;
    // runDialog would open the dialog itself; here the command of the pane has to do it, so the
    // timer is armed by hand before each trigger.
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<TDialog *>(QApplication::activeModalWidget())) {
            caption = d->windowTitle();
            d->reject();
        }
    });
    pane->findChild<QAction *>(QStringLiteral("btnAlterTable"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("Alter Table SCOTT.EMP"));

    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<TDialog *>(QApplication::activeModalWidget())) {
            caption = d->windowTitle();
            setName(d, QStringLiteral("TD_FROM_PANE"));
            column(d, 0, QStringLiteral("A"), QStringLiteral("NUMBER"));
            execute(d);
            if (d->isVisible())
                d->reject();
        }
    });
    pane->findChild<QAction *>(QStringLiteral("btnCreateTable"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("Create Table"));
    EXPECT_TRUE(tableExists(QStringLiteral("TD_FROM_PANE"))) << lastMessage().toStdString();
    // The test does not refresh the tree itself, so the node is there only if the command saw to
    // it.
    EXPECT_NE(objectNode(b, 0, QStringLiteral("TD_FROM_PANE")), nullptr);

    auto *popupTable = b->findChild<QMenu *>(QStringLiteral("popupTable"));
    ASSERT_NE(popupTable, nullptr);
    EXPECT_NE(popupTable->findChild<QAction *>(QStringLiteral("miCreateTable")), nullptr);
    EXPECT_NE(popupTable->findChild<QAction *>(QStringLiteral("miAlterTable")), nullptr);
    auto *popupSchema = b->findChild<QMenu *>(QStringLiteral("popupSchema"));
    ASSERT_NE(popupSchema, nullptr);
    QAction *create = popupSchema->findChild<QAction *>(QStringLiteral("miCreateTable"));
    ASSERT_NE(create, nullptr);
    // NodeClick sets the commands of the popup for the node clicked: miCreateTable shows for kind
    // 0 and is hidden for kind 1.
    b->NodeClick(b->KindNode(0), true);
    EXPECT_TRUE(create->isVisible());
    b->NodeClick(b->KindNode(1), true);
    EXPECT_FALSE(create->isVisible());
    sql(QStringLiteral("drop table TD_FROM_PANE"));
}

// Not a check: saves every page of the dialog at its default size, in English and in German, as
// PNG files in the folder named by VELMORA_SHOTS (default /tmp) for a look by eye.
TEST_F(TableDialogTest, DISABLED_SavePageImages)
{
    // The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for.
    const QString folder = qEnvironmentVariableIsSet("VELMORA_SHOTS") ? qEnvironmentVariable("VELMORA_SHOTS")
                                                                      : QDir::tempPath();
    const auto shoot = [&](const QString &language, const QString &table) {
        runDialog(table, [&](TDialog *d) {
            QTabWidget *p = pages(d);
            if (table.isEmpty()) {
                setName(d, QStringLiteral("NEW_T"));
                column(d, 0, QStringLiteral("ID"), QStringLiteral("NUMBER"), QStringLiteral("10"));
                constraint(d, QStringLiteral("Primary"), QStringLiteral("NEW_T_PK"));
                column(d, 1, QStringLiteral("NAME"), QStringLiteral("VARCHAR2"), QStringLiteral("30"));
                constraint(d, QStringLiteral("Foreign"), QStringLiteral("NEW_T_FK"));
                set(d, "lcRefTable", QStringLiteral("DEPT"));
                set(d, "lcRefColumn", QStringLiteral("DNAME"));
            }
            for (int i = 0; i < p->count(); ++i) {
                if (!p->isTabVisible(i))
                    continue;
                p->setCurrentIndex(i);
                // Lets the page lay out and paint after the switch, before the picture is taken.
                QApplication::processEvents();
                // The first page of a new table in English is saved as tabledlg-en-new-0.png.
                d->grab().save(QStringLiteral("%1/tabledlg-%2-%3-%4.png")
                                   .arg(folder, language, table.isEmpty() ? QStringLiteral("new") : table)
                                   .arg(i));
            }
            if (p->isTabVisible(pPartitions)) {
                p->setCurrentIndex(pPartitions);
                child<QTabWidget>(d, "pcPartitionType")->setCurrentIndex(1);
                QApplication::processEvents();
                d->grab().save(QStringLiteral("%1/tabledlg-%2-%3-hash.png")
                                   .arg(folder, language, table.isEmpty() ? QStringLiteral("new") : table));
            }
            // The kinds' own pages.
            for (int kind = 1; kind < 6 && table.isEmpty(); ++kind) {
                // Only for a new table, because the type of an existing one is fixed. Pages hidden
                // for this kind are skipped, and the kind is part of the file name, as in
                // tabledlg-en-kind1-6.png.
                child<QRadioButton>(d, qPrintable(QStringLiteral("rbTableType%1").arg(kind)))->click();
                for (int i = pSubpartitions; i <= pTemporary; ++i) {
                    if (!p->isTabVisible(i))
                        continue;
                    p->setCurrentIndex(i);
                    QApplication::processEvents();
                    d->grab().save(QStringLiteral("%1/tabledlg-%2-kind%3-%4.png")
                                       .arg(folder, language)
                                       .arg(kind)
                                       .arg(i));
                }
            }
        });
    };
    shoot(QStringLiteral("en"), QString());
    shoot(QStringLiteral("en"), QStringLiteral("EMP"));
    QFile settings(SettingsFileName());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write((QStringLiteral("[Language Options]\nDefaultLanguage=German\n[Language Files]\nGerman=")
        + QStringLiteral(VELMORA_SOURCE_DIR "/data/lang/German.ini\n"))
                       .toUtf8());
    // Closed before the language is applied, so that the text is on disk when the settings are
    // read.
    settings.close();
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    SetTranslateFunction(LookupResourceString);
    shoot(QStringLiteral("de"), QString());
    shoot(QStringLiteral("de"), QStringLiteral("EMP"));
    // Both hooks are global. Left in place they would translate the forms of later tests, whose
    // captions are compared in English.
    SetPrepareFormFunction({});
    SetTranslateFunction({});
    QFile::remove(SettingsFileName());
}

} // namespace
