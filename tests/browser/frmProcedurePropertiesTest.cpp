// The stored-code pane of the schema browser on LOCAL: a package's code and body with the body's
// errors, a procedure's arguments, an error opening the editor at its line, and the drop command.
#include "BrowserTestSupport.h"

#include "app/StoredCodeCommands.h"

#include "browser/BrowserQueries.h"
#include "browser/code/frmProcedureProperties.h"
#include "dbaccess/DBQuery.h"
#include "shell/OraBarConn.h"
#include "sqleditor/SQLTextEdit.h"

#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using browsertest::BrowserTest;

class ProcedurePaneTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        InstallStoredCodeCommands(
            [this](QWidget *, QMessageBox::Icon icon, const QString &text) {
                messages.push_back({icon, text});
            },
            [](QWidget *, const QString &) { return QMessageBox::No; });
    }
    void TearDown() override
    {
        TProcedurePropertiesFrm::SetCommands({});
        for (TProcedureEditorFrm *e : mainFrm->findChildren<TProcedureEditorFrm *>())
            e->SetQuestion([](QWidget *, const QString &) { return QMessageBox::No; });
        BrowserTest::TearDown();
    }
    void exec(const QString &sql)
    {
        // Errors of a unit that does not compile are expected here: the pane is to show them.
        ExecSQLAndWait(sql, QString(), mainFrm->ActiveConnection()->Session.get());
    }
    TProcedurePropertiesFrm *show(TSchemaBrowserFrm *b, int kind, const QString &name)
    {
        QTreeWidgetItem *node = objectNode(b, kind, name);
        if (!node)
            return nullptr;
        b->NodeClick(node);
        return qobject_cast<TProcedurePropertiesFrm *>(b->CurrentPane.data());
    }
};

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
    EXPECT_TRUE(pane->Tabs()->isTabVisible(1));
    EXPECT_TRUE(pane->CodeView()->toPlainText().startsWith(QStringLiteral("CREATE OR REPLACE PACKAGE")));
    EXPECT_TRUE(pane->BodyView()->toPlainText().contains(QStringLiteral("x := 1;")));
    EXPECT_EQ(pane->CodeErrors()->topLevelItemCount(), 0);
    ASSERT_GT(pane->BodyErrors()->topLevelItemCount(), 0);
    EXPECT_EQ(pane->BodyErrors()->topLevelItem(0)->text(0), QStringLiteral("4"));
    EXPECT_TRUE(pane->Header().startsWith(QStringLiteral("PK_PANE"))) << pane->Header().toStdString();
    EXPECT_FALSE(pane->Command(QStringLiteral("btnExecuteProcedure"))->isVisible());
    EXPECT_TRUE(pane->Command(QStringLiteral("btnAlterProcedure"))->isVisible());

    // The error opens the editor on the body with the caret on the error's line.
    Q_EMIT pane->BodyErrors()->itemDoubleClicked(pane->BodyErrors()->topLevelItem(0), 0);
    auto *editor = mainFrm->findChild<TProcedureEditorFrm *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Tabs()->currentIndex(), 1);
    EXPECT_EQ(editor->BodyEditor()->textCursor().blockNumber() + 1, 4);
}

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
    pane->Tabs()->setCurrentIndex(2);
    ASSERT_EQ(pane->Arguments()->topLevelItemCount(), 2);
    EXPECT_EQ(pane->Arguments()->topLevelItem(1)->text(1), QStringLiteral("P_B"));
    EXPECT_EQ(pane->Arguments()->topLevelItem(1)->text(3), QStringLiteral("OUT"));

    answerCommand(false);
    EXPECT_FALSE(pane->DropClick());
    EXPECT_NE(objectNode(b, okProcedures, QStringLiteral("P_PANE")), nullptr);
    answerCommand();
    EXPECT_TRUE(pane->DropClick());
    EXPECT_EQ(commandSeen.Question, QStringLiteral("Are you sure you want to DROP selected Procedures ?"));
    EXPECT_EQ(objectNode(b, okProcedures, QStringLiteral("P_PANE")), nullptr);
}

TEST_F(ProcedurePaneTest, WithoutTheEditorInstalledItsCommandsAreNotOffered)
{
    TProcedurePropertiesFrm::SetCommands({});
    exec(QStringLiteral("CREATE OR REPLACE PROCEDURE scott.p_bare IS BEGIN NULL; END;"));
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TProcedurePropertiesFrm *pane = show(b, okProcedures, QStringLiteral("P_BARE"));
    ASSERT_NE(pane, nullptr);
    for (const char *name : {"btnCreateProcedure", "btnAlterProcedure", "btnExecuteProcedure"})
        EXPECT_FALSE(pane->Command(QLatin1String(name))->isVisible()) << name;
    EXPECT_TRUE(pane->Command(QStringLiteral("btnCompileProcedure"))->isVisible());
}

// "Create Procedure" and its like on the kind nodes: the New Object dialog with the kind's code
// type and the browser's schema, then an editor on what it made; not offered without the editor.
TEST_F(ProcedurePaneTest, TheCodeKindsOfferCreateOnlyWithTheEditorInstalled)
{
    TCodeType asked = ctTrigger;
    QString askedOwner;
    QString opened;
    TStoredCodeCommands fake;
    fake.NewObject = [&](QWidget *, const TProcSource &context) {
        asked = context.CodeType;
        askedOwner = context.Owner;
        auto made = std::make_unique<TProcSource>();
        made->Owner = context.Owner;
        made->Name = QStringLiteral("NEW_ONE");
        made->CodeType = context.CodeType;
        return made;
    };
    fake.OpenEditor = [&](TMainFrm *, const TProcSource &source, bool exists, int, int, int) {
        opened = source.Name + (exists ? QStringLiteral(" exists") : QStringLiteral(" new"));
    };
    TProcedurePropertiesFrm::SetCommands(fake);
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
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

    TProcedurePropertiesFrm::SetCommands({});
    for (const auto &[kind, name] :
        {std::pair {okPackages, "miCreatePackage"}, std::pair {okProcedures, "miCreateProcedure"},
            std::pair {okFunctions, "miCreateFunction"}, std::pair {okTypes, "miCreateType"}})
        EXPECT_EQ(item(kind, name), nullptr) << name;
}

} // namespace
