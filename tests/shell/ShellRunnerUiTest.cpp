// The statement runners as the program shows them: real message boxes over the main window, read
// and closed the way a user would, and the schema browser's log line reached through its hook.
#include "shell/ShellRunnerUi.h"

#include "common/TestSupport.h"
#include "platform/oracle/OraSession.h"
#include "shell/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Shown
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
};

// Waits for the next modal message box, reads it and presses its OK button; gives up after a
// few seconds, so a box that never comes fails the test instead of hanging it.
void answerNextBox(std::vector<Shown> *shown)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (++*tries > 500)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        shown->push_back({box->icon(), box->windowTitle(), box->text()});
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(10);
}

class ShellRunnerUiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        session.setConnectString(
            QStringLiteral("SCOTT/TIGER@LOCAL:") + s_dir->filePath(QStringLiteral("ui.db")));
        session.connect();
    }
    void TearDown() override { TShellRunnerUi::SetBrowserLog(nullptr); }

    OraSession session;
    static QTemporaryDir *s_dir;
};

QTemporaryDir *ShellRunnerUiTest::s_dir = nullptr;

TEST_F(ShellRunnerUiTest, RunnersShowRealBoxes)
{
    TMainFrm frm;
    TShellRunnerUi ui(&frm);
    ui.Install();
    std::vector<Shown> shown;

    answerNextBox(&shown);
    EXPECT_TRUE(ExecSQLAndWait(QStringLiteral("create table ui_t (x number)"),
        QStringLiteral("Table UI_T has been created."), &session));
    answerNextBox(&shown);
    EXPECT_FALSE(
        ExecSQLAndWait(QStringLiteral("create table ui_t (x number)"), QStringLiteral("never"), &session));
    // A silent statement shows nothing.
    EXPECT_TRUE(ExecSQLAndWait(QStringLiteral("drop table ui_t"), QString(), &session));

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(shown[0].text, QStringLiteral("Table UI_T has been created."));
    EXPECT_EQ(shown[1].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[1].title, QStringLiteral("Error"));
    EXPECT_EQ(shown[1].text, QStringLiteral("ORA-00955: name is already used by an existing object"));
}

TEST_F(ShellRunnerUiTest, TheBrowserLogGetsTheActiveChildWindow)
{
    TMainFrm frm;
    TShellRunnerUi ui(&frm);
    ui.Install();
    std::vector<std::pair<QString, QString>> boxes;
    ui.SetMessageBox([&boxes](QWidget *parent, QMessageBox::Icon, const QString &text) {
        boxes.emplace_back(parent ? parent->objectName() : QString(), text);
    });
    QStringList log;
    TShellRunnerUi::SetBrowserLog([&log](QMdiSubWindow *active, const QString &text) {
        log << (active ? active->widget()->objectName() : QStringLiteral("none")) + QLatin1Char(':') + text;
    });

    EXPECT_FALSE(ExecSQLAndWait(QStringLiteral("select * from nosuch"), QString(), &session));
    auto *browser = new QWidget;
    browser->setObjectName(QStringLiteral("frmSchemaBrowser"));
    frm.MdiArea()->addSubWindow(browser)->show();
    frm.show();
    frm.MdiArea()->setActiveSubWindow(frm.MdiArea()->subWindowList().first());
    EXPECT_TRUE(ExecSQLAndWait(QStringLiteral("select 1 from dual"), QStringLiteral("Done."), &session));

    EXPECT_EQ(log,
        (QStringList {QStringLiteral("none:ORA-00942: table or view does not exist"),
            QStringLiteral("frmSchemaBrowser:Done.")}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, QStringLiteral("MainFrm")); // over the main window
    EXPECT_EQ(boxes[1].second, QStringLiteral("Done."));
}

TEST_F(ShellRunnerUiTest, LeavingUninstallsIt)
{
    {
        TShellRunnerUi ui;
        ui.Install();
    }
    // Nothing installed any more: the outcome goes to the debug line, no box opens.
    EXPECT_TRUE(ExecSQLAndWait(QStringLiteral("select 1 from dual"), QStringLiteral("Done."), &session));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
