// The main window and its connection registry, driven as a user drives them: logins against a
// LOCAL instance, the connection buttons, Disconnect with windows of several connections open,
// the command states and the status panels.
#include "shell/frmMain.h"
#include "shell/OraBarConn.h"
#include "shell/frmLogin.h"

#include "ShellTestSupport.h"
#include "common/TestSupport.h"
#include "platform/oracle/OraDriver.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Flattens the actions to their texts, with "-" for a separator, so that one comparison checks
// wording, order and grouping together. Hidden actions are listed too; a test that cares about
// visibility has to filter them itself.
QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// processEvents() alone does not carry out a pending deleteLater(), so the deferred deletes are
// sent by hand first. The second call then handles whatever the deletions posted. Tests call this
// before asking whether a QPointer has become null.
void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A child window that refuses to close, as an editor with unsaved text might.
class StubbornWindow : public QWidget
{
protected:
    // An ignored close event makes close() return false and leaves the widget as it was, which is
    // how a child window vetoes the closing of the main window.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// The tests share one temporary directory, and so one LOCAL database file, but each builds its own
// main window. Connection names, counters and use counts therefore start afresh in each test,
// while the data in the file does not.
class FrmMainTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    // The text serves as the server to log in to and as the start of the expected captions: a
    // connection of SCOTT reads server() + "/SCOTT". It needs the directory made in
    // SetUpTestSuite, so it must not be called from a static initialiser.
    static QString server() { return QStringLiteral("LOCAL:") + dir->filePath(QStringLiteral("main.db")); }

    // What the login dialog hands back after connecting user/password.
    static TLoginParams login(const QString &user, const QString &password)
    {
        return shelltest::LocalLogin(server(), user, password);
    }

    // Puts a ready answer in place of the login dialog and then presses Connect. User and password
    // are captured by value, so the function stays valid after this call returns. The default
    // password belongs to SCOTT; HR needs its own passed in.
    void connectAs(TMainFrm &frm, const QString &user, const QString &password = QStringLiteral("TIGER"))
    {
        frm.SetLoginFunction([user, password](QWidget *) { return login(user, password); });
        frm.ConnectClick();
    }

    // Finds a command by its object name, not by its visible text. The result is null for an
    // unknown name, so a caller that uses it directly must name a command that exists.
    static QAction *action(TMainFrm &frm, const char *name)
    {
        return frm.findChild<QAction *>(QLatin1String(name));
    }

    // What the program's modules do at start: offer the commands of their windows.
    static void offerAll(TMainFrm &frm)
    {
        // A failed ASSERT returns from this helper but not from the test that called it. The name
        // is streamed so that the message tells which command was refused.
        for (const char *name : {"miSchemaBrowser", "miSQLEditor", "miDBA", "miSessions", "miDatabaseStatus",
                 "miAlertOptions", "miViewAlertHistory", "miDBMSOutput", "miVisualCompare"})
            ASSERT_NE(frm.OfferCommand(QLatin1String(name)), nullptr) << name;
    }

    // Collects the enabled commands in the fixed order of its own list, so the result can be
    // compared whole with kAlwaysEnabled. The list has fifteen names, so a result of size 15 means
    // that every one of them is enabled.
    static QStringList enabledCommands(TMainFrm &frm)
    {
        QStringList out;
        for (const char *name :
            {"miConnect", "miDisconnect", "miSchemaBrowser", "miSQLEditor", "miExit", "miDBA", "miSessions",
                "miDatabaseStatus", "miAlertOptions", "miViewAlertHistory", "miDBMSOutput",
                "miDatabaseSearch", "miVisualCompare", "miVisualOptions", "miEnvironmentOptions"}) {
            QAction *a = action(frm, name);
            if (a && a->isEnabled())
                out << QLatin1String(name);
        }
        return out;
    }

    // A connection-bound window as a later window's initialiser will register it.
    static QPointer<QMdiSubWindow> openWindow(TMainFrm &frm, const QString &name, bool closedByDisconnect)
    {
        // Asking for the connection also counts a use on it, so it is asked once per window. With
        // no button pressed it is null, and the helper stops before making a widget that nobody
        // would own.
        TBarConnection *c = frm.ConnectionForNewWindow();
        if (!c)
            return nullptr;
        auto *w = new QWidget;
        w->setObjectName(name);
        // The name becomes the tail of the window's title, after the connection's caption. The
        // last argument decides the window's fate at Disconnect: true closes it, false leaves it
        // open with its session ended.
        QMdiSubWindow *sub = frm.RegisterConnectionWindow(w, c, name, closedByDisconnect);
        sub->show();
        return sub;
    }

    static QTemporaryDir *dir;
};

QTemporaryDir *FrmMainTest::dir = nullptr;

// The seven commands that work without a connection; the other eight in enabledCommands need one.
// The order must match the list there, because the two are compared as lists.
const QStringList kAlwaysEnabled = {QStringLiteral("miConnect"), QStringLiteral("miDisconnect"),
    QStringLiteral("miExit"), QStringLiteral("miDatabaseSearch"), QStringLiteral("miVisualCompare"),
    QStringLiteral("miVisualOptions"), QStringLiteral("miEnvironmentOptions")};

// Until a window's module offers its command, the command is not shown anywhere, and a menu or
// tool bar with nothing to show is hidden itself.
TEST_F(FrmMainTest, CommandsOfWindowsNotInstalledAreNotOffered)
{
    TMainFrm frm;
    // A tool bar counts as visible only inside a window that is shown, so without this the later
    // check that tbDBA appears could not succeed.
    frm.show();
    // Unlike actionTexts, this leaves out hidden actions and hidden separators, so it gives what a
    // user would see.
    const auto shown = [](const QList<QAction *> &actions) {
        QStringList out;
        for (const QAction *a : actions)
            if (a->isVisible())
                out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    // DBA and View are missing here because none of their commands has been offered yet;
    // MenusAndToolbars sees both once they have.
    EXPECT_EQ(shown(frm.menuBar()->actions()),
        (QStringList {QStringLiteral("&Database"), QStringLiteral("Tools"), QStringLiteral("Options"),
            QStringLiteral("&Window"), QStringLiteral("&Help")}));
    EXPECT_EQ(shown(frm.findChild<QMenu *>(QStringLiteral("mnuTools"))->actions()),
        QStringList {QStringLiteral("Database Search")});
    auto *database = frm.findChild<QToolBar *>(QStringLiteral("tbDatabase"));
    // The full bar has a separator on either side of the browser and editor commands. With both
    // commands hidden one separator must go as well, or two would stand side by side.
    EXPECT_EQ(shown(database->actions()),
        (QStringList {QStringLiteral("Connect"), QStringLiteral("Disconnect"), QStringLiteral("-"),
            QStringLiteral("Exit")}));
    EXPECT_FALSE(frm.findChild<QToolBar *>(QStringLiteral("tbDBA"))->isVisible());

    // One offered command is enough to bring up the tool bar and the menu that hold it, and its
    // neighbours there stay hidden.
    ASSERT_NE(frm.OfferCommand(QStringLiteral("miSessions")), nullptr);
    EXPECT_TRUE(frm.findChild<QToolBar *>(QStringLiteral("tbDBA"))->isVisible());
    EXPECT_EQ(shown(frm.findChild<QMenu *>(QStringLiteral("mnuDBA"))->actions()),
        QStringList {QStringLiteral("Sessions...")});
    EXPECT_TRUE(frm.findChild<QMenu *>(QStringLiteral("mnuDBA"))->menuAction()->isVisible());
    ASSERT_NE(frm.OfferCommand(QStringLiteral("miSQLEditor")), nullptr);
    // With SQL Editor between them, both separators are needed again, so the second one has come
    // back.
    EXPECT_EQ(shown(database->actions()),
        (QStringList {QStringLiteral("Connect"), QStringLiteral("Disconnect"), QStringLiteral("-"),
            QStringLiteral("SQL Editor..."), QStringLiteral("-"), QStringLiteral("Exit")}));
    // An unknown name gives null and not a new command, which is what lets offerAll notice a
    // misspelt one.
    EXPECT_EQ(frm.OfferCommand(QStringLiteral("miNoSuchCommand")), nullptr);
}

TEST_F(FrmMainTest, MenusAndToolbars)
{
    TMainFrm frm;
    offerAll(frm);
    QStringList menus;
    for (QAction *a : frm.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus,
        (QStringList {QStringLiteral("&Database"), QStringLiteral("DBA"), QStringLiteral("View"),
            QStringLiteral("Tools"), QStringLiteral("Options"), QStringLiteral("&Window"),
            QStringLiteral("&Help")}));

    struct Case
    {
        const char *menu;
        QStringList items;
    };
    // mnuDatabase has to stay the first entry, because the check of the Database tool bar below
    // reuses cases[0].items.
    const Case cases[] = {
        {"mnuDatabase",
            {QStringLiteral("Connect"), QStringLiteral("Disconnect"), QStringLiteral("-"),
                QStringLiteral("Schema Browser..."), QStringLiteral("SQL Editor..."), QStringLiteral("-"),
                QStringLiteral("Exit")}},
        {"mnuDBA",
            {QStringLiteral("DBA..."), QStringLiteral("Sessions..."), QStringLiteral("Database Status..."),
                QStringLiteral("-"), QStringLiteral("Alert Options..."),
                QStringLiteral("View Alert History...")}},
        {"mnuView", {QStringLiteral("DBMS Output...")}},
        {"mnuTools", {QStringLiteral("Database Search"), QStringLiteral("Visual Compare")}},
        {"mnuOptions", {QStringLiteral("Visual Options..."), QStringLiteral("Environment Options...")}},
        {"mnuWindow", {QStringLiteral("(no windows)")}},
        {"mnuHelp", {QStringLiteral("About Velmora...")}},
    };
    for (const Case &c : cases) {
        auto *menu = frm.findChild<QMenu *>(QLatin1String(c.menu));
        ASSERT_NE(menu, nullptr) << c.menu;
        EXPECT_EQ(actionTexts(menu->actions()), c.items) << c.menu;
        // An enabled command must have an icon. Separators and disabled entries are let through,
        // since a placeholder such as "(no windows)" has nothing to show.
        for (const QAction *a : menu->actions())
            EXPECT_TRUE(a->isSeparator() || !a->isEnabled() || !a->icon().isNull())
                << a->text().toStdString();
    }

    auto *database = frm.findChild<QToolBar *>(QStringLiteral("tbDatabase"));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(actionTexts(database->actions()), cases[0].items);
    auto *dba = frm.findChild<QToolBar *>(QStringLiteral("tbDBA"));
    ASSERT_NE(dba, nullptr);
    // This bar holds two of the DBA menu's commands and in the opposite order, so its list cannot
    // be taken from the menu's.
    EXPECT_EQ(
        actionTexts(dba->actions()), (QStringList {QStringLiteral("Sessions..."), QStringLiteral("DBA...")}));
    auto *connections = frm.findChild<QToolBar *>(QStringLiteral("tbConnections"));
    ASSERT_NE(connections, nullptr);
    EXPECT_EQ(frm.toolBarArea(connections), Qt::BottomToolBarArea);
    EXPECT_NE(frm.findChild<QActionGroup *>(QStringLiteral("dxBarListWindows")), nullptr);
}

TEST_F(FrmMainTest, CancelledLoginAtStartLeavesNoConnection)
{
    TMainFrm frm;
    offerAll(frm);
    int logins = 0;
    // Default parameters carry no session, which is how a cancelled login looks to the main
    // window. The counter shows how often the window asked.
    frm.SetLoginFunction([&logins](QWidget *) {
        ++logins;
        return TLoginParams();
    });
    frm.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(logins, 1);
    frm.hide();
    frm.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(logins, 1); // only the first showing logs in

    EXPECT_TRUE(frm.Connections().isEmpty());
    EXPECT_EQ(frm.ActiveConnection(), nullptr);
    EXPECT_EQ(enabledCommands(frm), kAlwaysEnabled);
    EXPECT_EQ(frm.StatusText(0), QStringLiteral("Not connected"));
}

TEST_F(FrmMainTest, FailedLoginRegistersNothing)
{
    TMainFrm frm;
    connectAs(frm, QStringLiteral("SCOTT"), QStringLiteral("WRONG"));
    EXPECT_TRUE(frm.Connections().isEmpty());
    // A session that is there but not connected counts as a failed login, too.
    frm.SetLoginFunction([](QWidget *) {
        TLoginParams p;
        p.UserName = QStringLiteral("SCOTT");
        // The pointer is set but the session is closed, so a check for null alone would let this
        // login through.
        p.Session = std::make_shared<OraSession>();
        return p;
    });
    frm.ConnectClick();
    EXPECT_TRUE(frm.Connections().isEmpty());
    // A failed login must not use up a number, or the first good one after it would not end in 1.
    EXPECT_EQ(frm.ConnectionCounter(), 0);
}

TEST_F(FrmMainTest, RegistryNamesCountAcrossTheRun)
{
    TMainFrm frm;
    connectAs(frm, QStringLiteral("SCOTT"));
    connectAs(frm, QStringLiteral("SCOTT"));
    connectAs(frm, QStringLiteral("HR"), QStringLiteral("HR"));
    const QList<TBarConnection *> c = frm.Connections();
    ASSERT_EQ(c.size(), 3);
    // The number belongs to the run and not to the user: HR logs in for the first time here, yet
    // becomes HR3 because two SCOTT logins came before.
    EXPECT_EQ(c[0]->objectName(), QStringLiteral("SCOTT1"));
    EXPECT_EQ(c[1]->objectName(), QStringLiteral("SCOTT2"));
    EXPECT_EQ(c[2]->objectName(), QStringLiteral("HR3"));
    EXPECT_EQ(c[0]->text(), server() + QStringLiteral("/SCOTT"));
    // Two logins of one user to one server look the same on their buttons, so code that must tell
    // them apart has to use the object name.
    EXPECT_EQ(c[1]->text(), c[0]->text());
    for (TBarConnection *b : c) {
        EXPECT_TRUE(b->isCheckable());
        EXPECT_EQ(b->Category, 2);
        EXPECT_EQ(b->GroupIndex, 9);
        // Logging in opens no window; the count starts to rise with ConnectionForNewWindow.
        EXPECT_EQ(b->UseCount, 0);
        EXPECT_TRUE(b->LastError.isEmpty());
        ASSERT_TRUE(b->Session);
        EXPECT_TRUE(b->Session->connected());
    }
    // On the connections bar, in the order of their logins.
    auto *bar = frm.findChild<QToolBar *>(QStringLiteral("tbConnections"));
    ASSERT_NE(bar, nullptr);
    // The bar holds actions, so each is mapped back to its widget. Comparing the pointers checks
    // the order and also that nothing else sits on the bar.
    QList<QWidget *> onBar;
    for (QAction *a : bar->actions())
        onBar << bar->widgetForAction(a);
    EXPECT_EQ(onBar, (QList<QWidget *> {c[0], c[1], c[2]}));
    // Each login has a session of its own even for the same user, so ending one connection cannot
    // cut off the other.
    EXPECT_NE(c[0]->Session, c[1]->Session);
    EXPECT_EQ(c[1]->LoginParams.UserName, QStringLiteral("SCOTT"));

    // The newest is pressed, and only it.
    EXPECT_EQ(frm.ActiveConnection(), c[2]);
    EXPECT_FALSE(c[0]->isChecked());
    EXPECT_FALSE(c[1]->isChecked());

    // The counter never goes back: a login after a Disconnect gets a fresh number.
    frm.SetConfirmFunction([](QWidget *, const QString &) { return true; });
    frm.DisconnectClick();
    connectAs(frm, QStringLiteral("SCOTT"));
    // Two connections are left after HR3 is ended. A number taken from the length of the list
    // would give SCOTT3, while the counter goes from 3 to 4.
    EXPECT_EQ(frm.Connections().last()->objectName(), QStringLiteral("SCOTT4"));
    EXPECT_EQ(frm.ConnectionCounter(), 4);
}

TEST_F(FrmMainTest, ActiveConnectionFollowsThePressedButton)
{
    TMainFrm frm;
    connectAs(frm, QStringLiteral("SCOTT"));
    connectAs(frm, QStringLiteral("SCOTT"));
    connectAs(frm, QStringLiteral("HR"), QStringLiteral("HR"));
    TBarConnection *first = frm.Connections()[0];
    TBarConnection *second = frm.Connections()[1];
    TBarConnection *third = frm.Connections()[2];
    ASSERT_EQ(frm.ActiveConnection(), third);
    EXPECT_EQ(frm.StatusText(0), server() + QStringLiteral("/HR")); // panel 0 names it
    // The switch is made by code here and not by a click, and panel 0 has to follow it as well.
    frm.ActivateConnection(second);
    EXPECT_EQ(frm.StatusText(0), server() + QStringLiteral("/SCOTT"));

    // click() takes the same path as a mouse click, so it both makes the connection active and
    // pops up its menu; ActivateConnection is the way to switch without a click.
    first->click();
    EXPECT_EQ(frm.ActiveConnection(), first);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    // The click opens the connection menu.
    auto *menu = frm.findChild<QMenu *>(QStringLiteral("pmConnection"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(actionTexts(menu->actions()),
        (QStringList {QStringLiteral("Schema Browser..."), QStringLiteral("SQL Editor..."),
            QStringLiteral("-"), QStringLiteral("Disconnect")}));
    // The popup is put away by hand so that it is not still open when the next click comes.
    menu->hide();

    // Clicking the pressed button keeps it pressed.
    first->click();
    EXPECT_EQ(frm.ActiveConnection(), first);
    menu->hide();

    frm.ActivateConnection(second);
    EXPECT_EQ(frm.ActiveConnection(), second);
    EXPECT_FALSE(first->isChecked());
}

TEST_F(FrmMainTest, UseCountCountsTheWindowsOfAConnection)
{
    TMainFrm frm;
    connectAs(frm, QStringLiteral("SCOTT"));
    connectAs(frm, QStringLiteral("SCOTT"));
    TBarConnection *first = frm.Connections()[0];
    TBarConnection *second = frm.Connections()[1];

    // Each call counts a use even though no window is made here: two calls bring the count to 2,
    // and the one release below brings it back to 1.
    EXPECT_EQ(frm.ConnectionForNewWindow(), second);
    EXPECT_EQ(frm.ConnectionForNewWindow(), second);
    EXPECT_EQ(second->UseCount, 2);
    EXPECT_EQ(first->UseCount, 0);
    frm.ActivateConnection(first);
    EXPECT_EQ(frm.ConnectionForNewWindow(), first);
    EXPECT_EQ(first->UseCount, 1);
    frm.ReleaseConnection(second);
    EXPECT_EQ(second->UseCount, 1);

    frm.SetConfirmFunction([](QWidget *, const QString &) { return true; });
    frm.DisconnectClick(); // the first
    // Now no button is pressed: a connection-bound command does nothing.
    EXPECT_EQ(frm.ActiveConnection(), nullptr);
    EXPECT_EQ(frm.ConnectionForNewWindow(), nullptr);
    // The call that returned null must not have counted a use on the connection that is left.
    EXPECT_EQ(second->UseCount, 1);
}

TEST_F(FrmMainTest, DisconnectClosesOnlyTheWindowsOfItsConnection)
{
    TMainFrm frm;
    frm.resize(1200, 800);
    connectAs(frm, QStringLiteral("SCOTT"));
    // A window is bound to whichever connection is pressed at that moment, so the windows of the
    // first must be opened before the second login takes over.
    QPointer<QMdiSubWindow> browser1 = openWindow(frm, QStringLiteral("Schema Browser"), true);
    QPointer<QMdiSubWindow> status1 = openWindow(frm, QStringLiteral("Database Status"), false);
    connectAs(frm, QStringLiteral("SCOTT"));
    QPointer<QMdiSubWindow> browser2 = openWindow(frm, QStringLiteral("Schema Browser"), true);
    QPointer<QMdiSubWindow> editor2 = openWindow(frm, QStringLiteral("SQL Editor"), true);
    QPointer<QMdiSubWindow> output2 = openWindow(frm, QStringLiteral("DBMS Output"), false);
    auto *compareWidget = new QWidget;
    compareWidget->setWindowTitle(QStringLiteral("Visual Compare"));
    // This window is registered without a connection: its title gets no caption in front,
    // WindowConnectionName is empty for it, and no use is counted.
    QPointer<QMdiSubWindow> compare = frm.RegisterWindow(compareWidget);

    TBarConnection *first = frm.Connections()[0];
    // The QPointer turns null when the button is deleted, so the test can see it go without
    // touching freed memory.
    QPointer<TBarConnection> second = frm.Connections()[1];
    // A second owner keeps the session alive after its button is gone, so that connected() can
    // still be asked once Disconnect is done.
    const std::shared_ptr<OraSession> session2 = second->Session;
    const QString caption = server() + QStringLiteral("/SCOTT");
    EXPECT_EQ(browser2->windowTitle(), caption + QStringLiteral(" - Schema Browser"));
    // Both connections have the same caption, so the registry name is what shows which one a
    // window belongs to.
    EXPECT_EQ(frm.WindowConnectionName(browser1), QStringLiteral("SCOTT1"));
    EXPECT_EQ(frm.WindowConnectionName(output2), QStringLiteral("SCOTT2"));
    EXPECT_EQ(frm.WindowConnectionName(compare), QString());
    EXPECT_EQ(second->UseCount, 3);
    // The captions come in the order in which the windows were registered, and the two Schema
    // Browsers appear as equal entries.
    EXPECT_EQ(frm.WindowCaptions(),
        (QStringList {caption + QStringLiteral(" - Schema Browser"),
            caption + QStringLiteral(" - Database Status"), caption + QStringLiteral(" - Schema Browser"),
            caption + QStringLiteral(" - SQL Editor"), caption + QStringLiteral(" - DBMS Output"),
            QStringLiteral("Visual Compare")}));

    // Answering No changes nothing.
    QStringList asked;
    frm.SetConfirmFunction([&asked](QWidget *, const QString &text) {
        asked << text;
        return false;
    });
    frm.DisconnectClick();
    processDeletes();
    EXPECT_EQ(asked,
        QStringList {QStringLiteral("End connection ") + caption + QStringLiteral(" . are you sure ?")});
    EXPECT_EQ(frm.Connections().size(), 2);
    EXPECT_TRUE(browser2 && editor2);

    frm.SetConfirmFunction([&asked](QWidget *, const QString &text) {
        asked << text;
        return true;
    });
    frm.DisconnectClick();
    processDeletes();
    // One question for each Disconnect, two so far. The windows that were closed asked nothing
    // through this function.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(browser2);
    EXPECT_FALSE(editor2);
    EXPECT_TRUE(output2); // stays, its session ended
    EXPECT_FALSE(session2->connected());
    EXPECT_TRUE(browser1 && status1 && compare);
    // Six windows were open and two were closed: the browser and the editor of the second
    // connection.
    EXPECT_EQ(frm.MdiArea()->subWindowList().size(), 4);
    EXPECT_EQ(frm.WindowCaptions(),
        (QStringList {caption + QStringLiteral(" - Schema Browser"),
            caption + QStringLiteral(" - Database Status"), caption + QStringLiteral(" - DBMS Output"),
            QStringLiteral("Visual Compare")}));

    // The button is gone, and no other is pressed in its place.
    EXPECT_FALSE(second);
    EXPECT_EQ(frm.Connections(), QList<TBarConnection *> {first});
    // Searching the object tree would also find a button that was merely taken off the list, so
    // this shows that it is really deleted.
    EXPECT_EQ(frm.findChildren<TBarConnection *>().size(), 1);
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(frm.ActiveConnection(), nullptr);
    EXPECT_TRUE(first->Session->connected());

    // Disconnect with no pressed connection does nothing, and asks nothing.
    frm.DisconnectClick();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(frm.Connections().size(), 1);
}

TEST_F(FrmMainTest, CommandStatesFollowTheRegistry)
{
    TMainFrm frm;
    offerAll(frm);
    EXPECT_EQ(enabledCommands(frm), kAlwaysEnabled);
    connectAs(frm, QStringLiteral("SCOTT"));
    // All fifteen names, eight more than in kAlwaysEnabled.
    EXPECT_EQ(enabledCommands(frm).size(), 15);

    // Still enabled while a connection exists, pressed or not.
    connectAs(frm, QStringLiteral("SCOTT"));
    frm.SetConfirmFunction([](QWidget *, const QString &) { return true; });
    frm.DisconnectClick();
    ASSERT_EQ(frm.ActiveConnection(), nullptr);
    EXPECT_EQ(enabledCommands(frm).size(), 15);

    // After the Disconnect above no button is pressed, and DisconnectClick would do nothing. The
    // remaining connection has to be activated before it can be ended.
    frm.ActivateConnection(frm.Connections()[0]);
    frm.DisconnectClick();
    EXPECT_TRUE(frm.Connections().isEmpty());
    EXPECT_EQ(enabledCommands(frm), kAlwaysEnabled);
}

// About names the LOCAL file in use (the active connection's, else the default one) and where
// the settings are; the main commands have their keys.
TEST_F(FrmMainTest, AboutAndShortcuts)
{
    TMainFrm frm;
    // The About text shows paths with the platform's separators, so the expected paths are
    // converted the same way before they are searched for.
    const QString settings = QDir::toNativeSeparators(TdmGenel::AppFolder());
    EXPECT_TRUE(frm.AboutText().startsWith(QLatin1String("Velmora "))) << frm.AboutText().toStdString();
    EXPECT_TRUE(frm.AboutText().contains(QStringLiteral("LOCAL database in use: ")
        + QDir::toNativeSeparators(localServerFile(QStringLiteral("LOCAL")))));
    EXPECT_TRUE(frm.AboutText().contains(QStringLiteral("Settings, history and saved logins: ") + settings));
    connectAs(frm, QStringLiteral("SCOTT"));
    EXPECT_TRUE(frm.AboutText().contains(QStringLiteral("LOCAL database in use: ")
        + QDir::toNativeSeparators(dir->filePath(QStringLiteral("main.db")))))
        << frm.AboutText().toStdString();

    // Connect and SQL Editor have fixed keys. Exit and About use Qt's standard keys, whose binding
    // depends on the platform, so the expected value is built from the same standard key and not
    // written out.
    const struct
    {
        const char *command;
        QKeySequence key;
    } keys[] = {{"miConnect", QKeySequence(QStringLiteral("Ctrl+Shift+C"))},
        {"miSQLEditor", QKeySequence(QStringLiteral("Ctrl+Shift+E"))},
        {"miExit", QKeySequence(QKeySequence::Quit)}, {"miAbout", QKeySequence(QKeySequence::HelpContents)}};
    for (const auto &k : keys)
        EXPECT_EQ(action(frm, k.command)->shortcut(), k.key) << k.command;
}

// Windows opened one after the other, each larger than the area: every one opens wholly in view
// (the area's cascade would put the later ones half outside).
TEST_F(FrmMainTest, ChildWindowsOpenInsideTheArea)
{
    TMainFrm frm;
    frm.resize(900, 650);
    frm.show();
    QCoreApplication::processEvents();
    // The geometry of a child window is measured in the viewport's coordinates. The rectangle is
    // read after the window is shown and its events have run, when the layout has given the area
    // its real size.
    const QRect area = frm.MdiArea()->viewport()->rect();
    ASSERT_FALSE(area.isEmpty());
    for (int i = 0; i < 4; ++i) {
        QMdiSubWindow *sub = frm.RegisterWindow(new QWidget);
        // This leaves 100 pixels of play across and 80 down. A window placed further right or
        // lower than that would stick out and fail the check.
        sub->resize(area.width() - 100, area.height() - 80);
        sub->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(sub->geometry())) << i;
    }
    QMdiSubWindow *huge = frm.RegisterWindow(new QWidget);
    // Twice the area in both directions cannot fit by being moved, so this check holds only if the
    // window is also made smaller when it opens.
    huge->resize(area.width() * 2, area.height() * 2);
    huge->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(huge->geometry()));
}

TEST_F(FrmMainTest, StatusPanels)
{
    TMainFrm frm;
    frm.ShowStatus(QStringLiteral("Ready"), 0, false);
    frm.ShowStatus(QStringLiteral("00:01:05"), 1, true);
    EXPECT_FALSE(frm.StatusBusy()); // only panel 2 sets the icon
    frm.ShowStatus(QStringLiteral("Reading tables..."), 2, true);
    EXPECT_EQ(frm.StatusText(0), QStringLiteral("Ready"));
    EXPECT_EQ(frm.StatusText(1), QStringLiteral("00:01:05"));
    EXPECT_EQ(frm.StatusText(2), QStringLiteral("Reading tables..."));
    EXPECT_TRUE(frm.StatusBusy());
    auto *icon = frm.findChild<QLabel *>(QStringLiteral("imgStatus1"));
    ASSERT_NE(icon, nullptr);
    // The icon is kept as an image because images can be compared by content. Below, the idle icon
    // must be present and must differ from this one.
    const QImage busy = icon->pixmap().toImage();
    frm.ShowStatus(QString(), 2, false);
    EXPECT_FALSE(frm.StatusBusy());
    EXPECT_EQ(frm.StatusText(2), QString());
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_NE(icon->pixmap().toImage(), busy);

    // There is no panel 3, so the call changes nothing: the other text stays and the busy flag is
    // not taken over.
    frm.ShowStatus(QStringLiteral("nowhere"), 3, true);
    EXPECT_EQ(frm.StatusText(0), QStringLiteral("Ready"));
    EXPECT_FALSE(frm.StatusBusy());
}

TEST_F(FrmMainTest, WindowListShowsTheChosenWindow)
{
    TMainFrm frm;
    frm.resize(1000, 700);
    connectAs(frm, QStringLiteral("SCOTT"));
    QPointer<QMdiSubWindow> a = openWindow(frm, QStringLiteral("Schema Browser"), true);
    QPointer<QMdiSubWindow> b = openWindow(frm, QStringLiteral("SQL Editor"), true);
    frm.show();
    QCoreApplication::processEvents();
    frm.MdiArea()->setActiveSubWindow(b);

    auto *menu = frm.findChild<QMenu *>(QStringLiteral("mnuWindow"));
    ASSERT_NE(menu, nullptr);
    // The menu is filled when it is about to open. Emitting the signal by hand fills it without a
    // popup, and it has to be repeated after each change before the entries are read again.
    Q_EMIT menu->aboutToShow();
    const QList<QAction *> entries = menu->actions();
    ASSERT_EQ(entries.size(), 2);
    // The check mark follows the active window, which is the second one here; triggering the first
    // entry then moves the activation.
    EXPECT_FALSE(entries[0]->isChecked());
    EXPECT_TRUE(entries[1]->isChecked());
    entries[0]->trigger();
    EXPECT_EQ(frm.MdiArea()->activeSubWindow(), a);

    // A window that closes leaves the list.
    b->close();
    processDeletes();
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(
        actionTexts(menu->actions()), QStringList {server() + QStringLiteral("/SCOTT - Schema Browser")});
    EXPECT_EQ(frm.WindowCaptions().size(), 1);

    // With none left the menu still has a line, so that it opens (an empty one never would).
    a->close();
    processDeletes();
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(actionTexts(menu->actions()), QStringList {QStringLiteral("(no windows)")});
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

TEST_F(FrmMainTest, ClosingClosesEveryChildWindowFirst)
{
    auto frm = std::make_unique<TMainFrm>();
    connectAs(*frm, QStringLiteral("SCOTT"));
    QPointer<QMdiSubWindow> browser = openWindow(*frm, QStringLiteral("Schema Browser"), true);
    // Registered after the browser on purpose: the newest window is asked first, so its refusal
    // comes before the browser has been closed.
    QPointer<QMdiSubWindow> stubborn = frm->RegisterWindow(new StubbornWindow);
    frm->show();
    QCoreApplication::processEvents();

    // The last window is asked first; when it keeps itself open, so does the main window.
    EXPECT_FALSE(frm->close());
    EXPECT_TRUE(frm->isVisible());
    processDeletes();
    EXPECT_TRUE(stubborn);
    EXPECT_TRUE(browser);

    // Closing this widget would be refused again, so it is deleted. With it gone nothing objects,
    // and the next close() succeeds.
    stubborn->widget()->deleteLater();
    processDeletes();
    EXPECT_TRUE(frm->close());
    processDeletes();
    // The main window object still exists here, so the browser was removed by the closing itself
    // and not by a destructor.
    EXPECT_FALSE(browser);
}

TEST_F(FrmMainTest, BarConnectionConnect)
{
    TBarConnection c;
    TLoginParams p;
    p.Server = server();
    p.UserName = QStringLiteral("SCOTT");
    p.Password = QStringLiteral("TIGER");
    p.ConnectString = QStringLiteral("SCOTT/TIGER@") + p.Server;
    p.HomeName = QStringLiteral("OraHome");
    p.ConnectMode = QStringLiteral("Normal");
    // Connect reports through its return value, 0 for success and 1 for failure, and leaves the
    // server's text in LastError.
    EXPECT_EQ(c.Connect(p), 0);
    EXPECT_TRUE(c.LastError.isEmpty());
    EXPECT_TRUE(c.Session->connected());
    EXPECT_EQ(c.LoginParams.ConnectString, p.ConnectString);
    EXPECT_EQ(c.Session->homeName(), QStringLiteral("OraHome"));
    // Ends the good session so that the next try does not start from an open one.
    c.Session->disconnect();

    p.Password = QStringLiteral("WRONG");
    p.ConnectString = QStringLiteral("SCOTT/WRONG@") + p.Server;
    p.ConnectMode = QStringLiteral("SysOper");
    EXPECT_EQ(c.Connect(p), 1);
    EXPECT_TRUE(c.LastError.startsWith(QStringLiteral("ORA-"))) << c.LastError.toStdString();
    // The mode and the parameters are taken over even though the login failed, so after an error
    // they describe the last attempt and not the last success.
    EXPECT_EQ(c.Session->connectMode(), ConnectMode::SysOper);
    EXPECT_EQ(c.LoginParams.Password, QStringLiteral("WRONG"));

    // An unknown mode leaves the session's as it was.
    p.ConnectMode = QStringLiteral("sysdba");
    EXPECT_EQ(c.Connect(p), 1);
    // The SysOper left by the previous try is what makes this telling: a fallback to a default
    // mode would show up here.
    EXPECT_EQ(c.Session->connectMode(), ConnectMode::SysOper);
}

TEST_F(FrmMainTest, BarConnectionAttachSession)
{
    TBarConnection c;
    auto connected = login(QStringLiteral("SCOTT"), QStringLiteral("TIGER")).Session;
    ASSERT_TRUE(connected);
    c.AttachSession(connected);
    EXPECT_EQ(c.Session, connected);
    EXPECT_TRUE(c.LastError.isEmpty());

    // A session not yet connected is connected; a failure is kept, not thrown.
    auto other = std::make_shared<OraSession>();
    other->setConnectString(QStringLiteral("SCOTT/TIGER@") + server());
    c.AttachSession(other);
    EXPECT_TRUE(other->connected());
    auto bad = std::make_shared<OraSession>();
    bad->setConnectString(QStringLiteral("SCOTT/WRONG@") + server());
    // The failed session is kept as the current one, so a caller has to look at LastError and
    // cannot rely on Session being set.
    c.AttachSession(bad);
    EXPECT_EQ(c.Session, bad);
    EXPECT_FALSE(c.LastError.isEmpty());
}

// The real login dialog behind "Connect", typed into and clicked: a wrong password shows the
// server's refusal and keeps the dialog up, the right one then connects; each good login
// registers a button named after the user and the run's counter.
TEST_F(FrmMainTest, ConnectThroughTheLoginDialog)
{
    // The dialog's connection list and key file are placed in a directory of their own, so the
    // test neither reads nor changes the saved logins of whoever runs it.
    QTemporaryDir listDir;
    TLoginFiles files;
    files.listFile = listDir.filePath(QStringLiteral("ConnectionList.prm"));
    files.keyFile = listDir.filePath(QStringLiteral("secret.key"));
    files.env = OraEnvironment();

    TMainFrm frm;
    QStringList passwords; // what the user types, one try after the other
    QStringList messages;
    QList<bool> openAfterTry;
    // The function drives the dialog in place of a user. It captures by reference, so filling
    // passwords before a ConnectClick decides what is typed during it.
    frm.SetLoginFunction([&](QWidget *parent) {
        TLoginFrm d(parent, files);
        // Messages are collected and questions answered yes, so that no modal box can stop the
        // test.
        d.SetMessageBox([&messages](QWidget *, QMessageBox::Icon, const QString &text) { messages << text; });
        d.SetQuestion([](QWidget *, const QString &) { return true; });
        d.Prepare();
        // Shown and not executed, so control comes back here and the fields can be filled in.
        // Whether the dialog is still visible then tells if a try was accepted.
        d.show();
        d.findChild<QComboBox *>(QStringLiteral("cboxServer"))->setCurrentText(server());
        d.findChild<QLineEdit *>(QStringLiteral("edtUserName"))->setText(QStringLiteral("SCOTT"));
        while (!passwords.isEmpty() && d.isVisible()) {
            d.findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(passwords.takeFirst());
            d.findChild<QPushButton *>(QStringLiteral("btnConnect"))->click();
            openAfterTry << d.isVisible();
        }
        // Still open with no passwords left means that the user gives up, which is the path the
        // third ConnectClick takes.
        if (d.isVisible())
            d.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        return d.LoginParams();
    });

    passwords = {QStringLiteral("WRONG"), QStringLiteral("TIGER")};
    frm.ConnectClick();
    // The refused password leaves the dialog open, and the accepted one closes it.
    EXPECT_EQ(openAfterTry, (QList<bool> {true, false}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(
        QStringLiteral("Could not establish connection! Details:\nORA-01017: invalid username/password")))
        << messages[0].toStdString();
    ASSERT_EQ(frm.Connections().size(), 1);
    EXPECT_EQ(frm.Connections()[0]->objectName(), QStringLiteral("SCOTT1"));

    passwords = {QStringLiteral("TIGER")};
    frm.ConnectClick();
    ASSERT_EQ(frm.Connections().size(), 2);
    EXPECT_EQ(frm.Connections()[1]->objectName(), QStringLiteral("SCOTT2"));
    EXPECT_TRUE(frm.Connections()[1]->Session->connected());
    EXPECT_EQ(frm.ActiveConnection(), frm.Connections()[1]);

    // Given up after a wrong password: nothing more is registered.
    passwords = {QStringLiteral("WRONG")};
    frm.ConnectClick();
    EXPECT_EQ(frm.Connections().size(), 2);
    EXPECT_EQ(frm.ConnectionCounter(), 2);
    // One message for each wrong password: one in the first round and one in the last.
    EXPECT_EQ(messages.size(), 2);
}

// Two connections with windows open, grabbed into VELMORA_GRAB_DIR when it is set, so the look
// can be checked by eye.
TEST_F(FrmMainTest, GrabWithTwoConnections)
{
    TMainFrm frm;
    frm.resize(1400, 900);
    // Set before the window is shown, because the first showing logs in and would otherwise not
    // use this answer.
    frm.SetLoginFunction([](QWidget *) { return login(QStringLiteral("SCOTT"), QStringLiteral("TIGER")); });
    frm.show();
    QCoreApplication::processEvents(); // the login at start
    // Stops here if the login failed: openWindow would give null, and w1 is used below without a
    // check.
    ASSERT_EQ(frm.Connections().size(), 1);
    QPointer<QMdiSubWindow> w1 = openWindow(frm, QStringLiteral("Schema Browser"), true);
    connectAs(frm, QStringLiteral("HR"), QStringLiteral("HR"));
    QPointer<QMdiSubWindow> w2 = openWindow(frm, QStringLiteral("SQL Editor"), true);
    w1->resize(600, 400);
    w2->resize(600, 400);
    w2->move(220, 160);
    frm.ShowStatus(QStringLiteral("Connected"), 0);
    frm.ShowStatus(QStringLiteral("00:00:12"), 1);
    frm.ShowStatus(QStringLiteral("Reading objects..."), 2, true);
    QCoreApplication::processEvents();

    const QPixmap shot = frm.grab();
    // A grabbed pixmap is measured in device pixels, so the window's size is scaled by the ratio:
    // at a ratio of 2 the picture is 2800 by 1800.
    EXPECT_EQ(shot.size(), QSize(1400, 900) * shot.devicePixelRatio());
    // An unset variable reads as empty. The window is then still drawn and its size checked, but
    // no file is written.
    const QString out = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!out.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(out).filePath(QStringLiteral("frmMain.png"))));
    }
}

} // namespace
