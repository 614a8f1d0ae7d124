// The constraint dialog driven from the table pane's Create Key, Create Foreign Key and Create
// Check: columns moved across as a user moves them, the DDL page, what Execute leaves in the
// dictionary, and the checks that keep the DDL page closed.
#include "BrowserTestSupport.h"

#include "browser/tables/frmTableConstraints.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

using namespace browsertest;

namespace {

using Tab = TTablePropertiesFrm;

// The dialog is modal, so the call that opens it returns only after it has closed. A test
// therefore arms whenShown first and then calls click; the timer callback does its work inside the
// dialog's event loop and leaves caption, ddl, shownPage and openAfter for the checks that follow.
class ConstraintDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Warnings are recorded instead of shown, as a real message box would wait for a user and
        // hold up the test.
        TTableConstraintsFrm::SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
            messages.push_back({icon, text});
        });
    }
    void TearDown() override
    {
        // The hook is static and holds this fixture's pointer, so it is emptied before the fixture
        // is destroyed.
        TTableConstraintsFrm::SetMessageBox({});
        DialogTest::TearDown();
    }

    // When the dialog comes up: fill sets it, the DDL page is shown and read, Execute clicked.
    void whenShown(std::function<void(QDialog *)> fill)
    {
        // A test may arm this several times, so the findings of the previous dialog are cleared.
        // If no constraint dialog comes up they stay empty, and a check of caption fails.
        caption.clear();
        ddl.clear();
        openAfter = false;
        shownPage.clear();
        // A zero timer fires on the next turn of an event loop, here the dialog's own. fill is
        // captured by value because this method returns before then.
        QTimer::singleShot(0, [this, fill] {
            auto *d = qobject_cast<TTableConstraintsFrm *>(QApplication::activeModalWidget());
            if (!d)
                return;
            caption = d->windowTitle();
            fill(d);
            auto *pages = d->findChild<QTabWidget *>(QStringLiteral("pcConstraint"));
            pages->setCurrentIndex(pages->count() - 1);
            // The dialog may refuse the switch to the last page, so the page is read back from the
            // tab widget.
            shownPage = pages->tabText(pages->currentIndex());
            ddl = d->findChild<QPlainTextEdit *>(QStringLiteral("memDDL"))->toPlainText();
            // Execute is clicked even when the DDL page was refused, so a missing field warns
            // twice: once for the page and once here.
            d->findChild<QPushButton *>(QStringLiteral("btnExecute"))->click();
            openAfter = d->isVisible();
            // A dialog that stayed open is cancelled, or its event loop would go on and click
            // would not return.
            if (openAfter)
                d->reject();
        });
    }
    // Picks the columns on one side: each is made current in "Table Columns" and moved with ">".
    static void pick(QDialog *d, const char *side, const QStringList &columns)
    {
        // side is the middle of the widget names: "Key" gives lstKeyAvailable and btnKeyAdd, "Ref"
        // gives lstRefAvailable and btnRefAdd.
        auto *available
            = d->findChild<QListWidget *>(QStringLiteral("lst%1Available").arg(QLatin1String(side)));
        for (const QString &c : columns) {
            const auto found = available->findItems(c, Qt::MatchExactly);
            // A failed ASSERT leaves only pick; the fill that called it carries on and the dialog
            // is still closed.
            ASSERT_FALSE(found.isEmpty()) << c.toStdString();
            available->setCurrentItem(found.first());
            d->findChild<QPushButton *>(QStringLiteral("btn%1Add").arg(QLatin1String(side)))->click();
        }
    }
    static void setText(QDialog *d, const char *name, const QString &text)
    {
        // The name is tried as a line edit, then a combo box, then a plain text edit; a name that
        // is none of these changes nothing.
        if (auto *e = d->findChild<QLineEdit *>(QLatin1String(name)))
            e->setText(text);
        else if (auto *c = d->findChild<QComboBox *>(QLatin1String(name)))
            c->setCurrentText(text);
        else if (auto *m = d->findChild<QPlainTextEdit *>(QLatin1String(name)))
            m->setPlainText(text);
    }
    void click(TTablePropertiesFrm *pane, const char *button)
    {
        QAction *a = pane->findChild<QAction *>(QLatin1String(button));
        ASSERT_NE(a, nullptr) << button;
        a->trigger();
    }

    QString caption, ddl, shownPage;
    bool openAfter = false;
};

TEST_F(ConstraintDialogTest, KeysForeignKeysAndChecksReachTheDictionary)
{
    sql(QStringLiteral("create table CK_PARENT (a number, b number)"));
    sql(QStringLiteral("create table CK_CHILD (id number, pa number, pb number, qty number)"));
    // The tables were made by plain SQL, past the browser, so kind 0 is refreshed before showTable
    // looks for them.
    b->RefreshKind(0);
    TTablePropertiesFrm *parent = showTable(b, QStringLiteral("CK_PARENT"), Tab::tabKeys);
    ASSERT_NE(parent, nullptr);
    whenShown([](QDialog *d) {
        setText(d, "edtName", QStringLiteral("CK_PARENT_PK"));
        // The order of picking is the order in the key: A becomes position 1 and B position 2, as
        // the dictionary query below confirms.
        pick(d, "Key", {QStringLiteral("A"), QStringLiteral("B")});
    });
    click(parent, "btnCreateKey");
    EXPECT_EQ(caption, QStringLiteral("Create Key"));
    EXPECT_TRUE(
        ddl.startsWith(QStringLiteral("ALTER TABLE SCOTT.CK_PARENT ADD \n  CONSTRAINT CK_PARENT_PK\n   "
                                      "PRIMARY KEY (A,B)\n")))
        << ddl.toStdString();
    EXPECT_FALSE(openAfter) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select constraint_type from user_constraints where constraint_name = "
                                   "'CK_PARENT_PK'")),
        "P");
    // The first character is the position asked for and the whole string the row expected: "2 B"
    // queries position 2 and wants column B.
    for (const char *position : {"1 A", "2 B"})
        EXPECT_EQ(value(QStringLiteral("select position || ' ' || column_name from user_cons_columns where "
                                       "constraint_name = 'CK_PARENT_PK' and position = %1")
                            .arg(QLatin1Char(position[0]))),
            QLatin1String(position));

    TTablePropertiesFrm *child = showTable(b, QStringLiteral("CK_CHILD"), Tab::tabForeignKeys);
    ASSERT_NE(child, nullptr);
    whenShown([](QDialog *d) {
        setText(d, "edtName", QStringLiteral("CK_CHILD_FK"));
        pick(d, "FK", {QStringLiteral("PA"), QStringLiteral("PB")});
        // The referenced table comes before its columns, since pick needs A and B to be in
        // lstRefAvailable already. Columns pair by order: PA with A, PB with B.
        setText(d, "cbRefTable", QStringLiteral("CK_PARENT"));
        pick(d, "Ref", {QStringLiteral("A"), QStringLiteral("B")});
        d->findChild<QRadioButton *>(QStringLiteral("rbCascade"))->setChecked(true);
    });
    click(child, "btnCreateForeignKey");
    EXPECT_EQ(caption, QStringLiteral("Create Foreign Key"));
    EXPECT_FALSE(openAfter) << lastMessage().toStdString() << ddl.toStdString();
    // Finding CK_PARENT_PK here shows that Oracle matched the referenced columns (A,B) to the key
    // made in the first step.
    EXPECT_EQ(
        value(QStringLiteral("select delete_rule || ' ' || r_constraint_name from user_constraints where "
                             "constraint_name = 'CK_CHILD_FK'")),
        "CASCADE CK_PARENT_PK");

    child->Tabs()->setCurrentIndex(Tab::tabChecks);
    whenShown([](QDialog *d) {
        setText(d, "edtName", QStringLiteral("CK_CHILD_QTY"));
        setText(d, "memCondition", QStringLiteral("qty > 0"));
    });
    click(child, "btnCreateCheck");
    EXPECT_EQ(caption, QStringLiteral("Create Check"));
    EXPECT_TRUE(ddl.contains(QStringLiteral("CHECK (qty > 0)"))) << ddl.toStdString();
    EXPECT_FALSE(openAfter) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select search_condition from user_constraints where constraint_name = "
                                   "'CK_CHILD_QTY'")),
        "qty > 0");

    // A condition the server refuses: the dialog stays with what was typed.
    whenShown([](QDialog *d) {
        setText(d, "edtName", QStringLiteral("CK_CHILD_BAD"));
        setText(d, "memCondition", QStringLiteral("qty >"));
    });
    click(child, "btnCreateCheck");
    EXPECT_TRUE(openAfter);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ORA-"))) << lastMessage().toStdString();
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from user_constraints where constraint_name = 'CK_CHILD_BAD'")),
        "0");
    // The child goes first: Oracle refuses to drop a table whose primary key a foreign key still
    // refers to.
    sql(QStringLiteral("drop table CK_CHILD"));
    sql(QStringLiteral("drop table CK_PARENT"));
}

// Each missing field keeps the DDL page closed with its warning, and nothing runs.
TEST_F(ConstraintDialogTest, TheChecksKeepTheDDLPageClosed)
{
    sql(QStringLiteral("create table CK_WARN (a number)"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("CK_WARN"), Tab::tabKeys);
    ASSERT_NE(pane, nullptr);
    // The cases of one button go one check deeper each time: no name, then a name without columns,
    // then for the foreign key also its own column without a referenced one.
    const struct
    {
        Tab::TTab Page;
        const char *Button;
        std::function<void(QDialog *)> Fill;
        const char *Warning;
    } cases[] = {
        {Tab::tabKeys, "btnCreateKey", [](QDialog *) {}, "Key Name must be specified"},
        {Tab::tabKeys, "btnCreateKey", [](QDialog *d) { setText(d, "edtName", QStringLiteral("K")); },
            "Key Columns must be required"},
        {Tab::tabChecks, "btnCreateCheck", [](QDialog *) {}, "Check Constraint Name must be specified"},
        {Tab::tabChecks, "btnCreateCheck", [](QDialog *d) { setText(d, "edtName", QStringLiteral("C")); },
            "Chechk Conditions must be required"},
        {Tab::tabForeignKeys, "btnCreateForeignKey", [](QDialog *) {}, "Foreign Key Name must be specified"},
        {Tab::tabForeignKeys, "btnCreateForeignKey",
            [](QDialog *d) { setText(d, "edtName", QStringLiteral("F")); },
            "Foreign Key Columns must be required"},
        {Tab::tabForeignKeys, "btnCreateForeignKey",
            [](QDialog *d) {
                setText(d, "edtName", QStringLiteral("F"));
                pick(d, "FK", {QStringLiteral("A")});
            },
            "Referancel Key Columns must be required"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Warning);
        messages.clear();
        pane->Tabs()->setCurrentIndex(c.Page);
        whenShown(c.Fill);
        click(pane, c.Button);
        EXPECT_NE(shownPage, QStringLiteral("DDL"));
        EXPECT_TRUE(openAfter);
        // One warning from the attempt at the DDL page and one from Execute. An ASSERT, because
        // messages[0] is read next.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].Text, QLatin1String(c.Warning));
    }
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from user_constraints where table_name = 'CK_WARN'")), "0");
    sql(QStringLiteral("drop table CK_WARN"));
}

// "Use Oracle Name" leaves the name to Oracle.
TEST_F(ConstraintDialogTest, AUniqueKeyWithOraclesNameCarriesNoName)
{
    sql(QStringLiteral("create table CK_UQ (a number)"));
    b->RefreshKind(0);
    TTablePropertiesFrm *pane = showTable(b, QStringLiteral("CK_UQ"), Tab::tabKeys);
    ASSERT_NE(pane, nullptr);
    whenShown([](QDialog *d) {
        // A name is typed before the box is ticked, so the DDL shows that the tick wins over it.
        setText(d, "edtName", QStringLiteral("IGNORED"));
        d->findChild<QCheckBox *>(QStringLiteral("chkOracleName"))->setChecked(true);
        d->findChild<QRadioButton *>(QStringLiteral("rbUniqueKey"))->setChecked(true);
        pick(d, "Key", {QStringLiteral("A")});
    });
    click(pane, "btnCreateKey");
    EXPECT_FALSE(ddl.contains(QStringLiteral("CONSTRAINT"))) << ddl.toStdString();
    EXPECT_TRUE(ddl.contains(QStringLiteral("UNIQUE (A)"))) << ddl.toStdString();
    EXPECT_FALSE(openAfter) << lastMessage().toStdString();
    // Oracle marks a constraint it named itself as GENERATED NAME; one created with a name reads
    // USER NAME.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_constraints where table_name = 'CK_UQ' and "
                                   "constraint_type = 'U' and generated = 'GENERATED NAME'")),
        "1");
    sql(QStringLiteral("drop table CK_UQ"));
}

} // namespace
