// The column dialog driven from the table pane's "Add Column" and "Edit Column": the DDL page's
// text, what Execute leaves in the dictionary, the warnings, and a failed Execute that keeps what
// was typed.
#include "BrowserTestSupport.h"

#include "browser/tables/frmTableColumns.h"
#include "shell/ShellRunnerUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace browsertest;

namespace {

using Tab = TTablePropertiesFrm;

// What the timer callback in whenShown saw, copied out while the dialog was up, because the test
// body runs on only after the modal dialog has ended.
struct TSeen
{
    // Stays false when no column dialog was the active modal window; all the other fields then
    // keep their defaults.
    bool Shown = false;
    QString Caption;
    QString DDL; // the DDL page once shown
    bool OpenAfter = false; // still open after Execute
    QString ColumnAfter; // "Column Name :" after Execute
    QStringList Pages;
    // Read before fill touches the controls, so these are the values the dialog itself loaded, as
    // is CharChecked.
    QString Size, Scale;
    bool CharChecked = false;
};

// A test calls whenShown to queue the work, then trigger to open the dialog, and only then reads
// seen. trigger does not return until the dialog closes, so the reverse order would leave it
// waiting with nobody to drive it.
class ColumnDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The handler is set on the class, not on one dialog, so it has to be in place before the
        // pane creates its dialog. It records the warning instead of opening a message box that
        // would block the test.
        TTableColumnsFrm::SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
            messages.push_back({icon, text});
        });
    }
    void TearDown() override
    {
        // The static handler captures this fixture, so it is cleared before the fixture goes away;
        // otherwise a later dialog would call into a dead object.
        TTableColumnsFrm::SetMessageBox({});
        DialogTest::TearDown();
    }

    // When the dialog comes up: lets fill set the controls, shows the DDL page, clicks Execute
    // (when execute), and cancels it if it is still open.
    void whenShown(std::function<void(QDialog *)> fill, bool execute = true)
    {
        // Starts each run from defaults, so a dialog that fails to open cannot pass on what the
        // previous case left.
        seen = TSeen();
        // The zero timer fires once events are processed again, which is inside the dialog's own
        // modal loop. fill and execute are captured by value because whenShown has returned by
        // then.
        QTimer::singleShot(0, [this, fill, execute] {
            auto *d = qobject_cast<TTableColumnsFrm *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen.Shown = true;
            seen.Caption = d->windowTitle();
            auto *pages = d->findChild<QTabWidget *>(QStringLiteral("pcColumns"));
            for (int i = 0; i < pages->count(); ++i)
                seen.Pages << pages->tabText(i);
            seen.Size = d->findChild<QSpinBox *>(QStringLiteral("edtSize"))->text();
            seen.Scale = d->findChild<QSpinBox *>(QStringLiteral("edtScale"))->text();
            seen.CharChecked = d->findChild<QRadioButton *>(QStringLiteral("rbChar"))->isChecked();
            if (fill)
                fill(d);
            // The DDL page is taken as the last one, whatever the number of pages in this mode.
            // Turning to it runs the field checks and writes the text; when a check fails the text
            // stays empty.
            pages->setCurrentIndex(pages->count() - 1);
            // The text box keeps lines, not their CR LF ends.
            seen.DDL = d->findChild<QPlainTextEdit *>(QStringLiteral("memDDL"))
                           ->toPlainText()
                           .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            if (execute)
                d->findChild<QPushButton *>(QStringLiteral("btnExecute"))->click();
            // False means Execute went through and closed the dialog; true means a check or the
            // server stopped it. The dialog is still read after closing, so it must not be deleted
            // before this callback ends.
            seen.OpenAfter = d->isVisible();
            seen.ColumnAfter = d->findChild<QLineEdit *>(QStringLiteral("edtColumnName"))->text();
            // Ends the modal loop; without it trigger would never return after a refusal or when
            // execute is false.
            if (d->isVisible())
                d->reject();
        });
    }
    // Looks for the name among line edits, then combo boxes, then plain text edits. A name found
    // in none of them fails the test and is printed, so a renamed control does not pass unnoticed.
    static void setText(QDialog *d, const char *name, const QString &text)
    {
        if (auto *e = d->findChild<QLineEdit *>(QLatin1String(name)))
            e->setText(text);
        else if (auto *c = d->findChild<QComboBox *>(QLatin1String(name)))
            c->setCurrentText(text);
        else if (auto *m = d->findChild<QPlainTextEdit *>(QLatin1String(name)))
            m->setPlainText(text);
        else
            ADD_FAILURE() << name;
    }
    // A spin box clamps what it is given, so n has to lie within the control's range to arrive
    // unchanged.
    static void setNumber(QDialog *d, const char *name, int n)
    {
        d->findChild<QSpinBox *>(QLatin1String(name))->setValue(n);
    }
    // The tables here are created by plain SQL, so the tree is refreshed before the table is
    // opened on its Columns tab.
    TTablePropertiesFrm *columnsOf(const QString &table)
    {
        b->RefreshKind(0);
        return showTable(b, table, Tab::tabColumns);
    }
    // Blocks while the modal dialog is open. A failed ASSERT leaves only this function, not the
    // calling test, which is one reason callers check seen.Shown afterwards.
    void trigger(TTablePropertiesFrm *pane, const char *button)
    {
        QAction *a = pane->findChild<QAction *>(QLatin1String(button));
        ASSERT_NE(a, nullptr) << button;
        a->trigger();
    }
    // Compares names in the grid's second column and makes the match the current cell, the row
    // "Edit Column" works on. If nothing matches, the current cell stays where it was.
    void selectColumn(TTablePropertiesFrm *pane, const QString &name)
    {
        QTableView *grid = pane->Grid(Tab::tabColumns);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 1).data().toString() == name)
                grid->setCurrentIndex(grid->model()->index(r, 1));
    }

    TSeen seen;
};

TEST_F(ColumnDialogTest, AddingColumnsWritesTheirTypesAndTheDictionaryHasThem)
{
    sql(QStringLiteral("create table COLADD_T (id number)"));
    TTablePropertiesFrm *pane = columnsOf(QStringLiteral("COLADD_T"));
    ASSERT_NE(pane, nullptr);
    const QString head = QStringLiteral("ALTER TABLE SCOTT.COLADD_T\r\n");
    struct TCase
    {
        std::function<void(QDialog *)> Fill;
        const char *Line; // the second line of the text
        const char *Column;
        const char *Shape; // DATA_TYPE, precision, scale, char length and char used as read back
    };
    // Oracle joins NULL as an empty string, so gaps in Shape are missing values. NUMBER(10,2) has
    // char_length 0 and no char_used: "NUMBER 10 2 0 " with a trailing space. A bare NUMBER has
    // neither precision nor scale, which leaves three spaces before the 0.
    const TCase cases[] = {
        {[](QDialog *d) {
             setText(d, "edtColumnName", QStringLiteral("SAL"));
             setText(d, "cbType", QStringLiteral("NUMBER"));
             setNumber(d, "edtSize", 10);
             setNumber(d, "edtScale", 2);
         },
            "ADD (SAL NUMBER(10,2));", "SAL", "NUMBER 10 2 0 "},
        // No precision: a bare NUMBER, not NUMBER(0,0).
        {[](QDialog *d) {
             setText(d, "edtColumnName", QStringLiteral("QTY"));
             setText(d, "cbType", QStringLiteral("NUMBER"));
         },
            "ADD (QTY NUMBER);", "QTY", "NUMBER   0 "},
        {[](QDialog *d) {
             setText(d, "edtColumnName", QStringLiteral("NAME"));
             setText(d, "cbType", QStringLiteral("VARCHAR2"));
             setNumber(d, "edtSize", 30);
             // Selects character length, which appears as CHAR in the type and as C in char_used.
             d->findChild<QRadioButton *>(QStringLiteral("rbChar"))->setChecked(true);
         },
            "ADD (NAME VARCHAR2(30 CHAR));", "NAME", "VARCHAR2   30 C"},
        {[](QDialog *d) {
             setText(d, "edtColumnName", QStringLiteral("CODE"));
             setText(d, "cbType", QStringLiteral("CHAR"));
             // Neither length radio button is touched in this case, so the dialog's initial choice
             // gives 3 BYTE, read back as B.
             setNumber(d, "edtSize", 3);
             // The default is an expression and goes into the statement as typed, so a string
             // needs its own quotes.
             setText(d, "edtDefault", QStringLiteral("'ABC'"));
             d->findChild<QCheckBox *>(QStringLiteral("chkNullable"))->setChecked(false);
         },
            "ADD (CODE CHAR(3 BYTE) DEFAULT 'ABC' NOT NULL);", "CODE", "CHAR   3 B"},
    };
    // The cases share one table and one pane, so each column is added beside those before it. With
    // ID that makes the five rows expected at the end.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Line);
        whenShown(c.Fill);
        trigger(pane, "btnAddColumn");
        ASSERT_TRUE(seen.Shown);
        EXPECT_EQ(seen.Caption, QStringLiteral("Add Column to SCOTT.COLADD_T"));
        // The whole text is compared, including the line ends after the statement.
        EXPECT_EQ(seen.DDL, head + QLatin1String(c.Line) + QStringLiteral("\r\n\r\n\r\n"));
        EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
        EXPECT_EQ(
            value(QStringLiteral("select data_type || ' ' || data_precision || ' ' || data_scale || ' ' || "
                                 "char_length || ' ' || char_used from user_tab_columns where table_name = "
                                 "'COLADD_T' and column_name = '%1'")
                      .arg(QLatin1String(c.Column))),
            QLatin1String(c.Shape));
    }
    // Shape does not cover nullability, so the effect of the cleared chkNullable is read
    // separately.
    EXPECT_EQ(value(QStringLiteral("select nullable from user_tab_columns where table_name = 'COLADD_T' and "
                                   "column_name = 'CODE'")),
        "N");
    // The pane read its columns again.
    EXPECT_EQ(pane->Grid(Tab::tabColumns)->model()->rowCount(), 5);
    sql(QStringLiteral("drop table COLADD_T"));
}

// A modify reloads the size as the column was declared, so an unchanged column stays as it is.
TEST_F(ColumnDialogTest, ModifyReloadsTheDeclaredSize)
{
    // Storage length would be the wrong source for these sizes: FLOAT(10) takes its size from the
    // precision, NVARCHAR2(20) counts characters that need more than one byte each, and
    // NUMBER(8,3) needs both precision and scale.
    sql(QStringLiteral("create table COLMOD_T (c varchar2(30 char), f float(10), nv nvarchar2(20), "
                       "n number(8,3))"));
    TTablePropertiesFrm *pane = columnsOf(QStringLiteral("COLMOD_T"));
    ASSERT_NE(pane, nullptr);
    // Size and Scale are the spin boxes' texts, so a type without a scale reads "0". NVARCHAR2 is
    // always counted in characters and takes no CHAR or BYTE word, so its Char is false although
    // its length is in characters.
    const struct
    {
        const char *Column;
        const char *Size;
        const char *Scale;
        bool Char;
        const char *Line;
    } cases[] = {
        {"C", "30", "0", true, "MODIFY (C VARCHAR2(30 CHAR));"},
        {"F", "10", "0", false, "MODIFY (F FLOAT(10));"},
        {"NV", "20", "0", false, "MODIFY (NV NVARCHAR2(20));"},
        {"N", "8", "3", false, "MODIFY (N NUMBER(8,3));"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Column);
        selectColumn(pane, QLatin1String(c.Column));
        // Only looks: nothing is filled in and Execute is not clicked, so the dialog is cancelled
        // and the table stays as created for the next case.
        whenShown({}, false);
        trigger(pane, "btnEditColumn");
        ASSERT_TRUE(seen.Shown);
        EXPECT_EQ(seen.Caption, QStringLiteral("Modify Column on ") + QLatin1String(c.Column));
        EXPECT_EQ(seen.Pages, QStringList({QStringLiteral("Table Column"), QStringLiteral("DDL")}));
        EXPECT_EQ(seen.Size, QLatin1String(c.Size));
        EXPECT_EQ(seen.Scale, QLatin1String(c.Scale));
        EXPECT_EQ(seen.CharChecked, c.Char);
        // Section 1 is the second line; section 0 is the ALTER TABLE line.
        EXPECT_EQ(seen.DDL.section(QStringLiteral("\r\n"), 1, 1), QLatin1String(c.Line));
    }

    // VARCHAR2(30 CHAR) to VARCHAR2(60 CHAR).
    selectColumn(pane, QStringLiteral("C"));
    // Changes the size alone. The "60 C" read back shows that character length was carried over
    // from the column and not reset to bytes.
    whenShown([](QDialog *d) { setNumber(d, "edtSize", 60); });
    trigger(pane, "btnEditColumn");
    EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select char_length || ' ' || char_used from user_tab_columns where "
                                   "table_name = 'COLMOD_T' and column_name = 'C'")),
        "60 C");
    sql(QStringLiteral("drop table COLMOD_T"));
}

TEST_F(ColumnDialogTest, ACheckAForeignKeyAndACommentGoWithTheNewColumn)
{
    // The primary key is named so that the foreign key's r_constraint_name can be compared with a
    // known value.
    sql(QStringLiteral("create table COLFK_P (id number constraint COLFK_P_PK primary key)"));
    sql(QStringLiteral("create table COLFK_T (id number)"));
    TTablePropertiesFrm *pane = columnsOf(QStringLiteral("COLFK_T"));
    ASSERT_NE(pane, nullptr);
    whenShown([](QDialog *d) {
        setText(d, "edtColumnName", QStringLiteral("P_ID"));
        setText(d, "cbType", QStringLiteral("NUMBER"));
        setText(d, "edtCheckName", QStringLiteral("COLFK_CK"));
        setText(d, "memCheck", QStringLiteral("P_ID > 0"));
        setText(d, "edtFKName", QStringLiteral("COLFK_FK"));
        setText(d, "cbFKSchema", QStringLiteral("SCOTT"));
        setText(d, "cbFKTable", QStringLiteral("COLFK_P"));
        setText(d, "cbFKColumn", QStringLiteral("ID"));
        // The rule is chosen by position, so the test depends on the order of the list: index 2
        // has to give ON DELETE CASCADE.
        d->findChild<QComboBox *>(QStringLiteral("cbFKDeleteRule"))->setCurrentIndex(2);
        // Holds two apostrophes on purpose: the DDL must double them to 'O''Brien''s key', and the
        // dictionary must give back the text as typed.
        setText(d, "memComment", QStringLiteral("O'Brien's key"));
    });
    trigger(pane, "btnAddColumn");
    // The order matters: the column is added first, with its check inline, because the foreign key
    // and the comment both refer to P_ID and would fail if it did not exist yet.
    EXPECT_EQ(seen.DDL,
        QStringLiteral("ALTER TABLE SCOTT.COLFK_T\r\n"
                       "ADD (P_ID NUMBER CONSTRAINT COLFK_CK CHECK (P_ID > 0));\r\n\r\n"
                       "ALTER TABLE SCOTT.COLFK_T\r\nADD CONSTRAINT COLFK_FK\r\nFOREIGN KEY\r\n   (P_ID)\r\n"
                       "REFERENCES\r\n   SCOTT.COLFK_P\r\n   (ID)\r\nON DELETE CASCADE\r\nVALIDATE\r\n;\r\n"
                       "COMMENT ON COLUMN\r\nSCOTT.COLFK_T.P_ID IS \r\n'O''Brien''s key';\r\n"));
    EXPECT_FALSE(seen.OpenAfter) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select search_condition from user_constraints where constraint_name = "
                                   "'COLFK_CK'")),
        "P_ID > 0");
    // A foreign key refers to a constraint and not directly to a column, so the expected name is
    // the parent's primary key.
    EXPECT_EQ(
        value(QStringLiteral("select delete_rule || ' ' || r_constraint_name from user_constraints where "
                             "constraint_name = 'COLFK_FK'")),
        "CASCADE COLFK_P_PK");
    EXPECT_EQ(value(QStringLiteral("select comments from user_col_comments where table_name = 'COLFK_T' and "
                                   "column_name = 'P_ID'")),
        "O'Brien's key");
    // The referencing table goes first; Oracle refuses to drop a table whose primary key is still
    // used by another table's foreign key.
    sql(QStringLiteral("drop table COLFK_T"));
    sql(QStringLiteral("drop table COLFK_P"));
}

// The checks run in a fixed order; the first that fails is the one shown, and nothing runs.
TEST_F(ColumnDialogTest, WarningsNameTheFirstMissingFieldInOrder)
{
    sql(QStringLiteral("create table COLWARN_T (id number)"));
    TTablePropertiesFrm *pane = columnsOf(QStringLiteral("COLWARN_T"));
    ASSERT_NE(pane, nullptr);
    // Each case leaves its own field as the first gap in the order. The first one lacks the type
    // and the foreign key table as well, yet only the column name is reported.
    const struct
    {
        std::function<void(QDialog *)> Fill;
        const char *Warning;
    } cases[] = {
        {[](QDialog *d) { setText(d, "edtFKName", QStringLiteral("FK")); }, "Column name must be specified"},
        {[](QDialog *d) { setText(d, "edtColumnName", QStringLiteral("A")); },
            "Column type must be specified"},
        {[](QDialog *d) {
             setText(d, "edtColumnName", QStringLiteral("A"));
             // With the user type button set, the missing type is reported in its own words, not
             // as "Column type must be specified".
             d->findChild<QRadioButton *>(QStringLiteral("rbUserType"))->setChecked(true);
         },
            "Column user type must be specified"},
        {[](QDialog *d) {
             setText(d, "edtColumnName", QStringLiteral("A"));
             setText(d, "cbType", QStringLiteral("DATE"));
             setText(d, "edtFKName", QStringLiteral("FK"));
         },
            "Foreign key table must be specified"},
        {[](QDialog *d) {
             setText(d, "edtColumnName", QStringLiteral("A"));
             setText(d, "cbType", QStringLiteral("DATE"));
             setText(d, "edtFKName", QStringLiteral("FK"));
             setText(d, "cbFKSchema", QStringLiteral("SCOTT"));
             setText(d, "cbFKTable", QStringLiteral("DEPT"));
             // Emptied after the table is set, so that no column filled in by choosing the table
             // can satisfy the check.
             setText(d, "cbFKColumn", QString());
         },
            "Foreign key column must be specified"},
        {[](QDialog *d) {
             setText(d, "edtColumnName", QStringLiteral("A"));
             setText(d, "cbType", QStringLiteral("DATE"));
             // A table without a key name also counts as a wish for a foreign key, so the check
             // works from both sides: name without table above, table without name here.
             setText(d, "cbFKSchema", QStringLiteral("SCOTT"));
             setText(d, "cbFKTable", QStringLiteral("DEPT"));
         },
            "Foreign key name must be specified"},
        {[](QDialog *d) {
             setText(d, "edtColumnName", QStringLiteral("A"));
             setText(d, "cbType", QStringLiteral("DATE"));
             // The dialog insists on a name for the check although Oracle would generate one.
             setText(d, "memCheck", QStringLiteral("A IS NOT NULL"));
         },
            "Check Constraint name must be specified"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Warning);
        // Cleared for each case, so the count of 2 below belongs to this case alone.
        messages.clear();
        whenShown(c.Fill);
        trigger(pane, "btnAddColumn");
        EXPECT_TRUE(seen.DDL.isEmpty()) << seen.DDL.toStdString();
        EXPECT_TRUE(seen.OpenAfter);
        ASSERT_EQ(messages.size(), 2u); // once for the DDL page, once for Execute
        EXPECT_EQ(messages[0].Icon, QMessageBox::Warning);
        EXPECT_EQ(messages[0].Text, QLatin1String(c.Warning));
    }
    // ID is still the only column after seven refused attempts, so no ALTER TABLE reached the
    // database.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from user_tab_columns where table_name = 'COLWARN_T'")), "1");
    sql(QStringLiteral("drop table COLWARN_T"));
}

TEST_F(ColumnDialogTest, AFailedExecuteKeepsTheDialogAndWhatWasTyped)
{
    sql(QStringLiteral("create table COLFAIL_T (id number)"));
    TTablePropertiesFrm *pane = columnsOf(QStringLiteral("COLFAIL_T"));
    ASSERT_NE(pane, nullptr);
    // Name and type are both given, so the dialog's own checks pass and the error has to come from
    // the server: ID exists already, which Oracle reports as ORA-01430.
    whenShown([](QDialog *d) {
        setText(d, "edtColumnName", QStringLiteral("ID"));
        setText(d, "cbType", QStringLiteral("DATE"));
    });
    trigger(pane, "btnAddColumn");
    EXPECT_TRUE(seen.OpenAfter);
    // The typed name must survive the failure, so the user can correct it and execute again.
    EXPECT_EQ(seen.ColumnAfter, QStringLiteral("ID"));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ORA-01430"))) << lastMessage().toStdString();
    sql(QStringLiteral("drop table COLFAIL_T"));
}

} // namespace
