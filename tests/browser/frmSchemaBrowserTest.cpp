// The schema browser opened from the main window and driven as a user drives it: the tree of
// kinds with its counts, lazy filling and refresh, the panes it shows, its popups, the schema
// selector and the session it works on.
#include "BrowserTestSupport.h"

#include "browser/BrowserQueries.h"
#include "browser/frmSchemaBrowserList.h"
#include "shell/OraBarConn.h"

#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>

using namespace browsertest;

namespace {

class SchemaBrowserTest : public BrowserTest
{
};

TEST_F(SchemaBrowserTest, OpensForTheActiveConnectionWithTheThreeRoots)
{
    TSchemaBrowserFrm *b = openBrowser();
    ASSERT_NE(b, nullptr);
    TBarConnection *c = mainFrm->ActiveConnection();
    EXPECT_EQ(c->UseCount, 1);
    EXPECT_EQ(b->Session(), c->Session.get()); // the only window shares the connection's session
    EXPECT_EQ(b->windowTitle(), server() + QStringLiteral("/SCOTT - Schema Browser"));
    EXPECT_TRUE(mainFrm->WindowCaptions().contains(b->windowTitle()));
    EXPECT_EQ(b->SchemaName, QStringLiteral("SCOTT"));
    EXPECT_EQ(b->SchemaSelector()->currentText(), QStringLiteral("SCOTT"));
    QTreeWidget *t = b->Tree();
    ASSERT_EQ(t->topLevelItemCount(), 3);
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("Schema"));
    EXPECT_EQ(t->topLevelItem(0)->childCount(), 12);
    EXPECT_EQ(t->topLevelItem(1)->childCount(), 3);
    EXPECT_EQ(t->topLevelItem(2)->childCount(), 5);
    EXPECT_EQ(t->topLevelItem(1)->child(0)->text(0), QStringLiteral("Users")); // unfilled: no count
    const QString log = b->Output()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Connection established with host \"") + server()))
        << log.toStdString();
    EXPECT_LT(log.indexOf(QStringLiteral("Oracle Version: ")),
        log.indexOf(QStringLiteral("Connection-User: SCOTT")));

    // A second browser on the same connection works on a session of its own.
    TSchemaBrowserFrm *second = openBrowser();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(c->UseCount, 2);
    EXPECT_TRUE(second->OwnSession());
    EXPECT_NE(second->Session(), c->Session.get());
    EXPECT_TRUE(second->Session()->connected());
    second->parentWidget()->close();
    EXPECT_EQ(c->UseCount, 1);
}

}
