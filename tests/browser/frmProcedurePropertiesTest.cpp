// The stored-code pane of the schema browser on LOCAL: a package's code and body with the body's
// errors, a procedure's arguments, an error opening the editor at its line, the drop command, the
// grants and synonyms made through the pane, and an object type with its body.
#include "BrowserTestSupport.h"
#include "ObjectPanesTestSupport.h"

#include "app/StoredCodeCommands.h"

#include "browser/BrowserQueries.h"
#include "browser/code/frmProcedureProperties.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/grants/frmGrants.h"
#include "browser/synonyms/frmSynonyms.h"
#include "dbaccess/DBQuery.h"
#include "shell/OraBarConn.h"
#include "sqleditor/SQLTextEdit.h"
#include "sqleditor/frmProcedureDetail.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

using browsertest::BrowserTest;

// Messages from the stored code commands are collected instead of shown, and their questions get
// the answer No, so neither callback can hold up a test with a box that nobody answers.
class ProcedurePaneTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the commands are installed, and TearDown undoes the two in
        // the opposite order.
        BrowserTest::SetUp();
        InstallStoredCodeCommands(
            [this](QWidget *, QMessageBox::Icon icon, const QString &text) {
                messages.push_back({icon, text});
            },
            [](QWidget *, const QString &) { return QMessageBox::No; });
    }
    void TearDown() override
    {
        // SetCommands is static, so whatever is set on the class would last into the next test,
        // along with callbacks that point at this fixture.
        TProcedurePropertiesFrm::SetCommands({});
        // Editors a test left open get a question callback that answers No without a box, whatever
        // the test had set. This needs mainFrm alive, so the base TearDown has to come last.
        for (TProcedureEditorFrm *e : mainFrm->findChildren<TProcedureEditorFrm *>())
            e->SetQuestion([](QWidget *, const QString &) { return QMessageBox::No; });
        BrowserTest::TearDown();
    }
    // The result is dropped on purpose, so a test learns of a failed statement only from what the
    // pane shows later. The statement runs on the session of the active connection, which the
    // first browser shares.
    void exec(const QString &sql)
    {
        // Errors of a unit that does not compile are expected here: the pane is to show them.
        ExecSQLAndWait(sql, QString(), mainFrm->ActiveConnection()->Session.get());
    }
    // Answers the next object command dialog with OK or Cancel and keeps its caption and question.
    void answerCommand(bool ok)
    {
        // Call this before the action that opens the dialog. The dialog is modal and blocks its
        // caller, so the zero timer fires inside the dialog's own event loop and answers it from
        // there.
        QTimer::singleShot(0, [this, ok] {
            auto *d = qobject_cast<TCommandDialog *>(QApplication::activeModalWidget());
            // When no command dialog is up, nothing is clicked and the two texts keep the values
            // of the previous dialog.
            if (!d)
                return;
            // The texts are read before the click, because the click may close the dialog.
            commandCaption = d->windowTitle();
            commandQuestion = d->findChild<QLabel *>(QStringLiteral("lblAction"))->text();
            // The click runs at once. A dialog still visible after it, such as one whose command
            // did not go through, is rejected so that the blocked caller gets control back.
            d->findChild<QPushButton *>(ok ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
            if (d->isVisible())
                d->reject();
        });
    }
    // Both texts belong to the dialog answered last and are not cleared between two calls of
    // answerCommand.
    QString commandCaption;
    QString commandQuestion;

    // Returns null when the tree has no such object and also when the click brought up a pane of
    // another class, so callers assert on the result before they use it.
    TProcedurePropertiesFrm *show(TSchemaBrowserFrm *b, int kind, const QString &name)
    {
        QTreeWidgetItem *node = objectNode(b, kind, name);
        if (!node)
            return nullptr;
        b->NodeClick(node);
        return qobject_cast<TProcedurePropertiesFrm *>(b->CurrentPane.data());
    }
};

// The package itself compiles and its body does not, which shows that the pane keeps the errors of
// the two parts in separate lists.
TEST_F(ProcedurePaneTest, PackageShowsCodeBodyAndTheBodysErrors)
{
    exec(QStringLiteral("CREATE OR REPLACE PACKAGE scott.pk_pane AS PROCEDURE p; END pk_pane;"));
    exec(QStringLiteral(
        "CREATE OR REPLACE PACKAGE BODY scott.pk_pane AS\n  PROCEDURE p IS\n  BEGIN\n    x := 1;\n"
        "  END;\nEND pk_pane;"));
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TProcedurePropertiesFrm *pane = show(b, okPackages, QStringLiteral("PK_PANE"));
    ASSERT_NE(pane, nullptr);
    // Tab 1 is the body's tab, shown for a package and hidden for a plain procedure.
    EXPECT_TRUE(pane->Tabs()->isTabVisible(1));
    EXPECT_TRUE(pane->CodeView()->toPlainText().startsWith(QStringLiteral("CREATE OR REPLACE PACKAGE")));
    EXPECT_TRUE(pane->BodyView()->toPlainText().contains(QStringLiteral("x := 1;")));
    EXPECT_EQ(pane->CodeErrors()->topLevelItemCount(), 0);
    // This must be an assertion that stops the test, because the following lines read the first
    // error item without a null check.
    ASSERT_GT(pane->BodyErrors()->topLevelItemCount(), 0);
    // Column 0 holds the line as text. The CREATE OR REPLACE put before the source adds no line of
    // its own, so the number fits the text in the view.
    EXPECT_EQ(pane->BodyErrors()->topLevelItem(0)->text(0), QStringLiteral("4"));
    EXPECT_TRUE(pane->Header().startsWith(QStringLiteral("PK_PANE"))) << pane->Header().toStdString();
    // A package as a whole cannot be executed, so that command is hidden while the alter command
    // stays.
    EXPECT_FALSE(pane->Command(QStringLiteral("btnExecuteProcedure"))->isVisible());
    EXPECT_TRUE(pane->Command(QStringLiteral("btnAlterProcedure"))->isVisible());

    // The error opens the editor on the body with the caret on the error's line.
    Q_EMIT pane->BodyErrors()->itemDoubleClicked(pane->BodyErrors()->topLevelItem(0), 0);
    // The lookup by type is enough here, since the double click is the one action in this test
    // that opens an editor.
    auto *editor = mainFrm->findChild<TProcedureEditorFrm *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Tabs()->currentIndex(), 1);
    EXPECT_EQ(editor->BodyEditor()->textCursor().blockNumber() + 1, 4);
}

// A standalone procedure is the opposite of the package case: it has no body tab, and it can be
// executed.
TEST_F(ProcedurePaneTest, ProcedureListsItsArgumentsAndDrops)
{
    exec(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE scott.p_pane(p_a IN NUMBER, p_b OUT VARCHAR2) IS BEGIN p_b := "
        "'x'; END;"));
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TProcedurePropertiesFrm *pane = show(b, okProcedures, QStringLiteral("P_PANE"));
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->Tabs()->isTabVisible(1));
    EXPECT_TRUE(pane->Command(QStringLiteral("btnExecuteProcedure"))->isVisible());
    // Tab 2 holds the arguments. It is made current before its list is read, so the check also
    // holds for a list that is filled only when its tab is shown.
    pane->Tabs()->setCurrentIndex(2);
    ASSERT_EQ(pane->Arguments()->topLevelItemCount(), 2);
    // Arguments keep the order of their declaration, so item 1 is P_B. Column 1 is the name and
    // column 3 the direction.
    EXPECT_EQ(pane->Arguments()->topLevelItem(1)->text(1), QStringLiteral("P_B"));
    EXPECT_EQ(pane->Arguments()->topLevelItem(1)->text(3), QStringLiteral("OUT"));

    // Cancel comes first, while the procedure still exists: DropClick has to return false and
    // leave the node in the tree.
    answerCommand(false);
    EXPECT_FALSE(pane->DropClick());
    EXPECT_EQ(commandCaption, QStringLiteral("Drop Procedures"));
    EXPECT_EQ(commandQuestion, QStringLiteral("Are you sure you want to DROP selected Procedures ?"));
    EXPECT_NE(objectNode(b, okProcedures, QStringLiteral("P_PANE")), nullptr);
    // The answer is queued anew for the second dialog. After OK the node must be gone, though the
    // test asks for no refresh itself.
    answerCommand(true);
    EXPECT_TRUE(pane->DropClick());
    EXPECT_EQ(objectNode(b, okProcedures, QStringLiteral("P_PANE")), nullptr);
}

// For a package the list has two levels, with subprograms at the top and arguments below them,
// where a plain procedure lists its arguments at the top level.
TEST_F(ProcedurePaneTest, PackageListsTheArgumentsOfEachSubprogram)
{
    // PUT is declared both before and after GET, so a list in plain declaration order would not
    // give the expected nodes.
    exec(QStringLiteral("CREATE OR REPLACE PACKAGE scott.pk_args AS\n"
                        "  PROCEDURE put(p_id IN NUMBER, p_name IN VARCHAR2);\n"
                        "  FUNCTION get(p_id IN NUMBER) RETURN VARCHAR2;\n"
                        "  PROCEDURE put(p_text IN VARCHAR2);\n"
                        "END pk_args;"));
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TProcedurePropertiesFrm *pane = show(b, okPackages, QStringLiteral("PK_ARGS"));
    ASSERT_NE(pane, nullptr);
    pane->Tabs()->setCurrentIndex(2);
    QTreeWidget *list = pane->Arguments();
    // GET, then PUT's two overloads, each with its own arguments beneath it.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // One expected top level node: the subprogram's name and the names of its arguments in order.
    struct Node
    {
        const char *name;
        QStringList arguments;
    };
    // GET starts with an empty name because a function's return value is listed as an argument
    // without a name, ahead of P_ID. The two PUT entries differ only in their arguments.
    const Node expected[] = {{"GET", {QString(), QStringLiteral("P_ID")}},
        {"PUT", {QStringLiteral("P_ID"), QStringLiteral("P_NAME")}}, {"PUT", {QStringLiteral("P_TEXT")}}};
    for (int n = 0; n < 3; ++n) {
        QTreeWidgetItem *node = list->topLevelItem(n);
        EXPECT_EQ(node->text(0), QLatin1String(expected[n].name));
        QStringList arguments;
        for (int c = 0; c < node->childCount(); ++c)
            arguments << node->child(c)->text(1);
        // Whole lists are compared, so an argument that ends up under the wrong overload fails the
        // check, as does a missing or swapped one. The index printed on failure tells the two PUT
        // nodes apart.
        EXPECT_EQ(arguments, expected[n].arguments) << n;
    }
    // Item 1 is the first PUT and its child 1 is P_NAME. Column 2 is the data type and column 3
    // the direction, as in the list of a plain procedure.
    EXPECT_EQ(list->topLevelItem(1)->child(1)->text(2), QStringLiteral("VARCHAR2"));
    EXPECT_EQ(list->topLevelItem(1)->child(1)->text(3), QStringLiteral("IN"));
}

// A package made through "Create Procedure" and compiled in the editor is listed in the browser
// at once, without a manual refresh.
TEST_F(ProcedurePaneTest, APackageCompiledInTheEditorShowsInTheBrowser)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // Any package would do here. Its pane is needed only because the create command is called on
    // it, and the pane's kind makes the new object a package.
    TProcedurePropertiesFrm *pane = show(b, okPackages, QStringLiteral("EMP_MGMT"));
    ASSERT_NE(pane, nullptr);
    // Queued before CreateClick, which blocks in the New Object dialog until this timer has filled
    // in the name and pressed OK.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TProcedureDetailFrm *>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->ObjectName()->setText(QStringLiteral("pk_listed"));
        d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    ASSERT_TRUE(pane->CreateClick());
    auto *editor = mainFrm->findChild<TProcedureEditorFrm *>();
    ASSERT_NE(editor, nullptr);
    // The dialog has only named the package and opened an editor. Nothing is in the database yet,
    // so the tree must not list it.
    EXPECT_EQ(objectNode(b, okPackages, QStringLiteral("PK_LISTED")), nullptr);
    // Both texts are replaced in full, so the compilation does not depend on what the editor put
    // there for a new package.
    editor->CodeEditor()->setPlainText(
        QStringLiteral("CREATE OR REPLACE PACKAGE scott.pk_listed AS PROCEDURE p; END pk_listed;"));
    editor->BodyEditor()->setPlainText(QStringLiteral(
        "CREATE OR REPLACE PACKAGE BODY scott.pk_listed AS PROCEDURE p IS BEGIN NULL; END; END pk_listed;"));
    // Compile creates the package and its body. The next check looks for the node without any
    // refresh requested by the test, and in upper case, as the database stores an unquoted name.
    EXPECT_TRUE(editor->Compile());
    EXPECT_NE(objectNode(b, okPackages, QStringLiteral("PK_LISTED")), nullptr);
}

TEST_F(ProcedurePaneTest, WithoutTheEditorInstalledItsCommandsAreNotOffered)
{
    // SetUp has installed the commands, so they are taken away again before the browser and its
    // pane are made.
    TProcedurePropertiesFrm::SetCommands({});
    exec(QStringLiteral("CREATE OR REPLACE PROCEDURE scott.p_bare IS BEGIN NULL; END;"));
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TProcedurePropertiesFrm *pane = show(b, okProcedures, QStringLiteral("P_BARE"));
    ASSERT_NE(pane, nullptr);
    // These three lead to the editor or its dialogs. Compiling goes without them, so that command
    // must stay visible.
    for (const char *name : {"btnCreateProcedure", "btnAlterProcedure", "btnExecuteProcedure"})
        EXPECT_FALSE(pane->Command(QLatin1String(name))->isVisible()) << name;
    EXPECT_TRUE(pane->Command(QStringLiteral("btnCompileProcedure"))->isVisible());
}

// "Create Procedure" and its like on the kind nodes: the New Object dialog with the kind's code
// type and the browser's schema, then an editor on what it made; not offered without the editor.
TEST_F(ProcedurePaneTest, TheCodeKindsOfferCreateOnlyWithTheEditorInstalled)
{
    // Starts with a type the test never asks for, so ctFunction found here later proves that the
    // callback ran and got the type of the clicked kind.
    TCodeType asked = ctTrigger;
    QString askedOwner;
    QString opened;
    // The callbacks refer to locals of this test and must not run after it ends. The commands are
    // cleared further down, and TearDown clears them too when an assertion leaves the test early.
    TStoredCodeCommands fake;
    // Stands in for the New Object dialog: it records what it was asked for and hands back a
    // source the caller owns, as if the user had typed NEW_ONE and pressed OK.
    fake.NewObject = [&](QWidget *, const TProcSource &context) {
        asked = context.CodeType;
        askedOwner = context.Owner;
        auto made = std::make_unique<TProcSource>();
        made->Owner = context.Owner;
        made->Name = QStringLiteral("NEW_ONE");
        made->CodeType = context.CodeType;
        return made;
    };
    // Records the name and whether the object is said to exist already. For a source that was just
    // named the result has to be "NEW_ONE new".
    fake.OpenEditor = [&](TMainFrm *, const TProcSource &source, bool exists, int, int, int) {
        opened = source.Name + (exists ? QStringLiteral(" exists") : QStringLiteral(" new"));
    };
    TProcedurePropertiesFrm::SetCommands(fake);
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // Clicks the kind node with the popup flag, which brings the popup up to date for that kind,
    // then looks up the item. A missing item and a hidden one both give null.
    const auto item = [b](int kind, const char *name) {
        b->NodeClick(b->KindNode(kind), true);
        QAction *a = b->PopupSchema()->findChild<QAction *>(QLatin1String(name));
        return a && a->isVisible() ? a : nullptr;
    };
    QAction *create = item(okFunctions, "miCreateFunction");
    ASSERT_NE(create, nullptr);
    create->trigger();
    EXPECT_EQ(asked, ctFunction);
    EXPECT_EQ(askedOwner, QStringLiteral("SCOTT"));
    EXPECT_EQ(opened, QStringLiteral("NEW_ONE new"));
    EXPECT_NE(item(okPackages, "miCreatePackage"), nullptr);

    // The same browser stays open. Each call of item clicks the node again, so visibility has to
    // follow the commands set at that moment and not those present when the browser opened.
    TProcedurePropertiesFrm::SetCommands({});
    for (const auto &[kind, name] :
        {std::pair {okPackages, "miCreatePackage"}, std::pair {okProcedures, "miCreateProcedure"},
            std::pair {okFunctions, "miCreateFunction"}, std::pair {okTypes, "miCreateType"}})
        EXPECT_EQ(item(kind, name), nullptr) << name;
}

} // namespace

namespace {

// The pane among the other object panes: its grants and synonyms go through the same dialogs.
class StoredCodePaneTest : public browsertest::ObjectPaneTest
{
protected:
    // Installs the same silent callbacks as the fixture above, on a base that already holds an
    // open browser and can drive the dialogs of the object panes.
    void SetUp() override
    {
        ObjectPaneTest::SetUp();
        InstallStoredCodeCommands(
            [this](QWidget *, QMessageBox::Icon icon, const QString &text) {
                messages.push_back({icon, text});
            },
            [](QWidget *, const QString &) { return QMessageBox::No; });
    }
    void TearDown() override
    {
        // Same order as in the fixture above: commands cleared, open editors made to answer No,
        // and the base last because it takes the main window down.
        TProcedurePropertiesFrm::SetCommands({});
        for (TProcedureEditorFrm *e : mainFrm->findChildren<TProcedureEditorFrm *>())
            e->SetQuestion([](QWidget *, const QString &) { return QMessageBox::No; });
        ObjectPaneTest::TearDown();
    }
    // Gives the texts of one column in row order, top level rows only. Comparing it with a list of
    // one entry therefore also checks that there is exactly one row.
    static QStringList column(QTreeWidget *list, int c)
    {
        QStringList out;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            out << list->topLevelItem(r)->text(c);
        return out;
    }
};

TEST_F(StoredCodePaneTest, GrantAndSynonymMadeThroughThePaneShowInItsLists)
{
    ASSERT_TRUE(exec(QStringLiteral("CREATE OR REPLACE PROCEDURE p_shared IS BEGIN NULL; END;")));
    // The procedure was created by a plain statement that the tree knows nothing of, so its kind
    // is read again before the node is looked up.
    browser->RefreshKind(okProcedures);
    auto *pane = show<TProcedurePropertiesFrm>(okProcedures, QStringLiteral("P_SHARED"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Tabs()->tabText(3), QStringLiteral("Grants"));
    EXPECT_EQ(pane->Tabs()->tabText(4), QStringLiteral("Synonyms"));
    EXPECT_EQ(pane->GrantList()->topLevelItemCount(), 0);

    // The steps are registered before the command is triggered, because the dialog blocks the
    // trigger call until it closes.
    onDialog<TGrantsFrm>([](TGrantsFrm *d) {
        // Stored code offers its own privileges only.
        EXPECT_TRUE(d->Cell(QStringLiteral("HR"), QStringLiteral("SELECT")).isEmpty());
        // An empty cell means the privilege does not apply to the object, and NO means it applies
        // but is not granted. Only the second kind is changed to YES here.
        EXPECT_EQ(d->Cell(QStringLiteral("HR"), QStringLiteral("EXECUTE")), QStringLiteral("NO"));
        EXPECT_TRUE(d->SetCell(QStringLiteral("HR"), QStringLiteral("EXECUTE"), QStringLiteral("YES")));
        // Page 1 shows the statement built from the changed cell, which is checked before it is
        // executed.
        d->Pages()->setCurrentIndex(1);
        EXPECT_TRUE(d->DDLText().contains(QStringLiteral("GRANT EXECUTE on SCOTT.P_SHARED TO HR")))
            << d->DDLText().toStdString();
        EXPECT_TRUE(d->Execute());
    });
    pane->Command(QStringLiteral("btnGrantPrivileges"))->trigger();
    // The checks inside the callback count only if it ran, and this proves that the dialog did
    // come up.
    EXPECT_TRUE(driven);
    EXPECT_EQ(column(pane->GrantList(), 0), QStringList {QStringLiteral("HR")});
    EXPECT_EQ(column(pane->GrantList(), 1), QStringList {QStringLiteral("EXECUTE")});
    // Read again from the dictionary, the grant is still there.
    pane->RefreshClick();
    EXPECT_EQ(column(pane->GrantList(), 0), QStringList {QStringLiteral("HR")});

    onDialog<TSynonymsFrm>([](TSynonymsFrm *d) {
        // The dialog is opened from the pane and already knows the kind of object, so only the
        // synonym's name has to be typed.
        EXPECT_EQ(d->TypeBox()->currentText(), QStringLiteral("Procedure"));
        d->NameBox()->setText(QStringLiteral("P_SHARED_SYN"));
        EXPECT_TRUE(d->Execute());
    });
    pane->Command(QStringLiteral("btnCreateSynonym"))->trigger();
    EXPECT_EQ(column(pane->SynonymList(), 1), QStringList {QStringLiteral("P_SHARED_SYN")});
    EXPECT_TRUE(inTree(okSynonyms, QStringLiteral("P_SHARED_SYN")));

    // Dropping asks through the command dialog first; Cancel keeps it.
    pane->SynonymList()->setCurrentItem(pane->SynonymList()->topLevelItem(0));
    // The synonym was made current just before, since the drop works on the selected row.
    answerCommand(false);
    EXPECT_FALSE(pane->DropSynonymClick());
    EXPECT_TRUE(commandSeen.Shown);
    // The dialog must name the synonym and not the procedure whose pane is shown.
    EXPECT_EQ(commandSeen.Object, QStringLiteral("P_SHARED_SYN"));
    answerCommand();
    EXPECT_TRUE(pane->DropSynonymClick());
    EXPECT_EQ(pane->SynonymList()->topLevelItemCount(), 0);
    // The pane's list, the dictionary and the tree are checked one by one, because a row could
    // vanish from a list while the synonym still exists.
    EXPECT_TRUE(value(QStringLiteral("select count(*) from all_synonyms where synonym_name = 'P_SHARED_SYN'"))
        == QStringLiteral("0"));
    EXPECT_FALSE(inTree(okSynonyms, QStringLiteral("P_SHARED_SYN")));
}

TEST_F(StoredCodePaneTest, TypeShowsItsHeaderAndBodyWithTheBodysErrors)
{
    // The type must compile, so this result is asserted, while that of the body below is ignored.
    ASSERT_TRUE(exec(QStringLiteral("CREATE OR REPLACE TYPE t_pane AS OBJECT (\n  n NUMBER,\n  MEMBER "
                                    "FUNCTION twice RETURN NUMBER\n);")));
    // Errors of a body that does not compile are what the pane is to show.
    exec(QStringLiteral("CREATE OR REPLACE TYPE BODY t_pane AS\n  MEMBER FUNCTION twice RETURN NUMBER IS\n"
                        "  BEGIN\n    RETURN n * 2;\nEND;"));
    browser->RefreshKind(okTypes);
    auto *pane = show<TProcedurePropertiesFrm>(okTypes, QStringLiteral("T_PANE"));
    ASSERT_NE(pane, nullptr);
    // Source is the description the pane works from, and its code type has to be the type itself
    // even though a body is shown as well.
    EXPECT_EQ(pane->Source()->CodeType, ctType);
    EXPECT_EQ(pane->NameBox()->text(), QStringLiteral("T_PANE"));
    EXPECT_EQ(pane->OwnerBox()->text(), QStringLiteral("SCOTT"));
    EXPECT_TRUE(pane->Tabs()->isTabVisible(1));
    // The statement above named no owner, so the SCOTT in the view is added by the pane.
    EXPECT_TRUE(pane->CodeView()->toPlainText().startsWith(QStringLiteral("CREATE OR REPLACE TYPE SCOTT.")))
        << pane->CodeView()->toPlainText().toStdString();
    EXPECT_TRUE(pane->BodyView()->toPlainText().contains(QStringLiteral("RETURN n * 2;")));
    EXPECT_EQ(pane->CodeErrors()->topLevelItemCount(), 0);
    ASSERT_GT(pane->BodyErrors()->topLevelItemCount(), 0);
    EXPECT_EQ(pane->BodyErrors()->topLevelItem(0)->text(0), QStringLiteral("5"));
    EXPECT_FALSE(pane->Command(QStringLiteral("btnExecuteProcedure"))->isVisible());
    EXPECT_TRUE(pane->Command(QStringLiteral("btnAlterProcedure"))->isVisible());

    // The error opens the editor on the body, at its line; mended there, the body is VALID.
    Q_EMIT pane->BodyErrors()->itemDoubleClicked(pane->BodyErrors()->topLevelItem(0), 0);
    auto *editor = mainFrm->findChild<TProcedureEditorFrm *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Tabs()->currentIndex(), 1);
    EXPECT_EQ(editor->BodyEditor()->textCursor().blockNumber() + 1, 5);
    EXPECT_FALSE(editor->Command(QStringLiteral("btnRun"))->isVisible());
    QTextCursor c(editor->BodyEditor()->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("\nEND;"));
    EXPECT_TRUE(editor->Compile());
    // The dictionary keeps TYPE and TYPE BODY as two objects, each with a status. The query names
    // the body, since the type was valid all along.
    EXPECT_EQ(
        value(QStringLiteral(
            "select status from all_objects where object_name = 'T_PANE' and object_type = 'TYPE BODY'")),
        QStringLiteral("VALID"));
    // The pane still holds the errors it read before the body was mended, so it is refreshed
    // before they are counted.
    pane->RefreshClick();
    EXPECT_EQ(pane->BodyErrors()->topLevelItemCount(), 0);

    // Compile and drop work on the type too, each through the command dialog.
    QString caption;
    onDialog<TCommandDialog>([&caption](TCommandDialog *d) {
        caption = d->windowTitle();
        d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    EXPECT_TRUE(pane->CompileClick());
    EXPECT_EQ(caption, QStringLiteral("Compile Types"));
    onDialog<TCommandDialog>([&caption](TCommandDialog *d) {
        caption = d->findChild<QLabel *>(QStringLiteral("lblAction"))->text();
        d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    EXPECT_TRUE(pane->DropClick());
    EXPECT_EQ(caption, QStringLiteral("Are you sure you want to DROP selected Types ?"));
    EXPECT_FALSE(inTree(okTypes, QStringLiteral("T_PANE")));

    // A collection type has no body, so no Body tab.
    pane = show<TProcedurePropertiesFrm>(okTypes, QStringLiteral("PHONE_LIST_T"));
    ASSERT_NE(pane, nullptr);
    // The source keeps the letter case it was written in, so the keyword is searched for without
    // regard to case.
    EXPECT_TRUE(pane->CodeView()->toPlainText().contains(QStringLiteral("VARRAY"), Qt::CaseInsensitive))
        << pane->CodeView()->toPlainText().toStdString();
    EXPECT_FALSE(pane->Tabs()->isTabVisible(1));
}

} // namespace
