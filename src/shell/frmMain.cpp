// The main window: menus, toolbars, the connections bar, the window list and the status panels,
// and the Connect and Disconnect commands that keep the connection registry.
//
// Every connection-bound command takes ConnectionForNewWindow() and hands the connection to its
// window's initialiser, which calls RegisterConnectionWindow. The commands of windows that live
// in later subsystems are present (and follow the command states) but open nothing yet.
#include "shell/frmMain.h"

#include "dbaccess/Translate.h"
#include "platform/FormSetup.h"
#include "platform/oracle/OraDriver.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"
#include "shell/Icons.h"
#include "shell/OraBarConn.h"
#include "shell/PendingChanges.h"
#include "shell/VisualOptions.h"
#include "shell/frmEnvironmentOptions.h"
#include "shell/frmFindInDB.h"
#include "shell/frmVisualOptions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

// Without the login dialog wired in, a login is a cancelled one.
TLoginParams noLogin(QWidget *)
{
    // The empty user name and null session make ConnectClick return before it creates a connection
    // button.
    return TLoginParams();
}

bool askYesNo(QWidget *parent, const QString &text)
{
    // Yes is the default button, so Enter confirms. Only an explicit Yes gives true; leaving the
    // box with Escape counts as No.
    return QMessageBox::question(parent,
               TranslateString(QStringLiteral("strConfirm"), QStringLiteral("Confirm")), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

QLabel *statusPanel(QWidget *parent, int minimumWidth)
{
    auto *label = new QLabel(parent);
    label->setMinimumWidth(minimumWidth);
    // Server and user names come from outside. With the default automatic format, a text that
    // looks like HTML would be rendered as markup instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Keep (Yes: save and commit), discard (No) or stay open (Cancel).
QMessageBox::StandardButton askKeepPending(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // Only the captions change. The buttons keep their standard roles, so callers still compare
    // the answer with Yes, No and Cancel.
    box.button(QMessageBox::Yes)
        ->setText(
            TranslateString(QStringLiteral("strSaveAndCommitButton"), QStringLiteral("Save and Commit")));
    box.button(QMessageBox::No)
        ->setText(TranslateString(QStringLiteral("strDiscardButton"), QStringLiteral("Discard")));
    // Neither Enter nor Escape can commit or throw away work: both end in Cancel, which closeEvent
    // takes as "stay open".
    box.setDefaultButton(QMessageBox::Cancel);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

TMainFrm::TMainFrm(QWidget *parent)
    : QMainWindow(parent)
    , m_login(noLogin)
    , m_confirm(askYesNo)
    , m_closeQuestion(askKeepPending)
    , m_visualOptions(&TVisualOptionsFrm::Execute)
    , m_environmentOptions(&TEnvironmentOptionsFrm::Execute)
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(ThemeIcon(QStringLiteral("applications-development")));

    // The area must exist before createMenus runs, because building the window menu already asks
    // it for the active child window.
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);

    // The order matters from here on. Menus and toolbars take the actions made first,
    // showOfferedCommands walks both the menus and the bars, and UpdateCommandStates at the end
    // writes to a panel that createStatusBar makes.
    createActions();
    createMenus();
    createToolBars();
    showOfferedCommands();
    createStatusBar();

    ApplyLanguageAndVisualOptions();
    m_connectionCounter = 0;
    UpdateCommandStates();
}

TMainFrm::~TMainFrm()
{
    // The child windows die with the base class, after this object's members: they must not
    // reach the window list by then, nor the MDI area, whose windows going activate others,
    // the status bar.
    for (const TWindowEntry &e : m_windows)
        if (e.Window)
            disconnect(e.Window, nullptr, this, nullptr);
    m_mdiArea->disconnect(this);
}

void TMainFrm::SetLoginFunction(TLoginFunction login)
{
    // An empty function puts the default back, so m_login can be called without a check; calling
    // an empty std::function would throw. The other setters below follow the same rule.
    m_login = login ? std::move(login) : TLoginFunction(noLogin);
}

void TMainFrm::SetOptionsDialogFunctions(
    TOptionsDialogFunction visualOptions, TOptionsDialogFunction environmentOptions)
{
    // Both dialogs are set together. Passing an empty function for one of them resets that one to
    // its built-in dialog; it does not keep the function set before.
    m_visualOptions = visualOptions ? std::move(visualOptions) : TOptionsDialogFunction(&TVisualOptionsFrm::Execute);
    m_environmentOptions
        = environmentOptions ? std::move(environmentOptions) : TOptionsDialogFunction(&TEnvironmentOptionsFrm::Execute);
}

void TMainFrm::SetConfirmFunction(TConfirmFunction confirm)
{
    m_confirm = confirm ? std::move(confirm) : TConfirmFunction(askYesNo);
}

void TMainFrm::SetCloseQuestion(TQuestionFunction question)
{
    m_closeQuestion = question ? std::move(question) : TQuestionFunction(askKeepPending);
}

QAction *TMainFrm::addCommand(const char *name, const QString &caption, const QString &iconName)
{
    auto *action = new QAction(ThemeIcon(iconName), caption, this);
    // The object name is the key OfferCommand looks the action up by, so renaming a command here
    // breaks whoever offers it by its old name.
    action->setObjectName(QLatin1String(name));
    return action;
}

void TMainFrm::createActions()
{
    miConnect = addCommand("miConnect", QStringLiteral("Connect"), QStringLiteral("network-connect"));
    miDisconnect
        = addCommand("miDisconnect", QStringLiteral("Disconnect"), QStringLiteral("network-disconnect"));
    miSchemaBrowser = addCommand(
        "miSchemaBrowser", QStringLiteral("Schema Browser..."), QStringLiteral("view-list-tree"));
    miSQLEditor = addCommand(
        "miSQLEditor", QStringLiteral("SQL Editor..."), QStringLiteral("accessories-text-editor"));
    miExit = addCommand("miExit", QStringLiteral("Exit"), QStringLiteral("application-exit"));
    miDBA = addCommand("miDBA", QStringLiteral("DBA..."), QStringLiteral("preferences-system"));
    miSessions = addCommand("miSessions", QStringLiteral("Sessions..."), QStringLiteral("system-users"));
    miDatabaseStatus = addCommand(
        "miDatabaseStatus", QStringLiteral("Database Status..."), QStringLiteral("dialog-information"));
    miAlertOptions = addCommand(
        "miAlertOptions", QStringLiteral("Alert Options..."), QStringLiteral("preferences-other"));
    miViewAlertHistory = addCommand(
        "miViewAlertHistory", QStringLiteral("View Alert History..."), QStringLiteral("dialog-warning"));
    miDBMSOutput
        = addCommand("miDBMSOutput", QStringLiteral("DBMS Output..."), QStringLiteral("utilities-terminal"));
    miDatabaseSearch
        = addCommand("miDatabaseSearch", QStringLiteral("Database Search"), QStringLiteral("edit-find"));
    miVisualCompare = addCommand(
        "miVisualCompare", QStringLiteral("Visual Compare"), QStringLiteral("view-split-left-right"));
    miVisualOptions = addCommand(
        "miVisualOptions", QStringLiteral("Visual Options..."), QStringLiteral("preferences-desktop-theme"));
    miEnvironmentOptions = addCommand("miEnvironmentOptions", QStringLiteral("Environment Options..."),
        QStringLiteral("preferences-desktop"));
    miAbout = addCommand("miAbout", QStringLiteral("About Velmora..."), QStringLiteral("help-about"));

    // The keys users expect of the main commands.
    miConnect->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    miDisconnect->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    miSchemaBrowser->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+B")));
    miSQLEditor->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    miDatabaseSearch->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    miExit->setShortcut(QKeySequence::Quit);
    miAbout->setShortcut(QKeySequence::HelpContents);

    // The hidden actions still go into the menus and toolbars below, in their final places.
    // OfferCommand then only has to show one, with no menu to rebuild.
    for (QAction *action : {miSchemaBrowser, miSQLEditor, miDBA, miSessions, miDatabaseStatus, miAlertOptions,
             miViewAlertHistory, miDBMSOutput, miVisualCompare})
        action->setVisible(false); // until its window's module offers it

    connect(miConnect, &QAction::triggered, this, &TMainFrm::ConnectClick);
    connect(miDisconnect, &QAction::triggered, this, &TMainFrm::DisconnectClick);
    connect(miExit, &QAction::triggered, this, &QWidget::close);
    connect(miDatabaseSearch, &QAction::triggered, this, &TMainFrm::DatabaseSearchClick);
    connect(miVisualOptions, &QAction::triggered, this, &TMainFrm::VisualOptionsClick);
    connect(miEnvironmentOptions, &QAction::triggered, this, &TMainFrm::EnvironmentOptionsClick);
    // The title is read at click time, so it follows the caption in the current language. text()
    // returns a copy, so cutting the dots leaves the menu entry unchanged.
    connect(miAbout, &QAction::triggered, this,
        [this] { QMessageBox::about(this, miAbout->text().remove(QStringLiteral("...")), AboutText()); });
}

void TMainFrm::createMenus()
{
    auto addMenu = [this](const char *name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    QMenu *database = addMenu("mnuDatabase", QStringLiteral("&Database"));
    database->addActions({miConnect, miDisconnect});
    database->addSeparator();
    database->addActions({miSchemaBrowser, miSQLEditor});
    database->addSeparator();
    database->addAction(miExit);

    QMenu *dba = addMenu("mnuDBA", QStringLiteral("DBA"));
    dba->addActions({miDBA, miSessions, miDatabaseStatus});
    dba->addSeparator();
    dba->addActions({miAlertOptions, miViewAlertHistory});

    addMenu("mnuView", QStringLiteral("View"))->addAction(miDBMSOutput);
    addMenu("mnuTools", QStringLiteral("Tools"))->addActions({miDatabaseSearch, miVisualCompare});
    addMenu("mnuOptions", QStringLiteral("Options"))->addActions({miVisualOptions, miEnvironmentOptions});

    m_windowMenu = addMenu("mnuWindow", QStringLiteral("&Window"));
    // This group holds the window menu's entries and nothing else, so windowListPopup can clear
    // and refill the menu by going through the group.
    m_windowList = new QActionGroup(this);
    m_windowList->setObjectName(QStringLiteral("dxBarListWindows"));
    m_windowList->setExclusive(true);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TMainFrm::windowListPopup);
    windowListPopup(); // never empty, or it would not open
    addMenu("mnuHelp", QStringLiteral("&Help"))->addAction(miAbout);

    m_connectionMenu = new QMenu(this);
    m_connectionMenu->setObjectName(QStringLiteral("pmConnection"));
    // These are the same QAction objects as in the Database menu. Showing or disabling one takes
    // effect in the main menu, the toolbar and this popup at once.
    m_connectionMenu->addActions({miSchemaBrowser, miSQLEditor});
    m_connectionMenu->addSeparator();
    m_connectionMenu->addAction(miDisconnect);
}

void TMainFrm::createToolBars()
{
    auto addBar = [this](const char *name, const QString &caption, Qt::ToolBarArea area) {
        auto *bar = new QToolBar(caption, this);
        bar->setObjectName(QLatin1String(name));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        addToolBar(area, bar);
        return bar;
    };
    QToolBar *database = addBar("tbDatabase", QStringLiteral("Database"), Qt::TopToolBarArea);
    database->addActions({miConnect, miDisconnect});
    database->addSeparator();
    database->addActions({miSchemaBrowser, miSQLEditor});
    database->addSeparator();
    database->addAction(miExit);

    addBar("tbDBA", QStringLiteral("DBA"), Qt::TopToolBarArea)->addActions({miSessions, miDBA});

    m_connectionBar = addBar("tbConnections", QStringLiteral("Connections"), Qt::BottomToolBarArea);
    m_connectionGroup = new QButtonGroup(this);
    m_connectionGroup->setExclusive(true);
    // The signal comes for the button going up as well as for the one going down.
    // showActiveConnection reads the state afresh each time, so a switch ends with the new
    // connection in panel 0.
    connect(m_connectionGroup, &QButtonGroup::buttonToggled, this, [this] { showActiveConnection(); });
}

void TMainFrm::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbMain"));
    bar->setSizeGripEnabled(false);

    m_statusText[0] = statusPanel(bar, 220);
    m_statusText[0]->setObjectName(QStringLiteral("pnlStatus0"));
    bar->addWidget(m_statusText[0]);

    // Panel 1: the busy or idle icon before the text.
    auto *panel1 = new QWidget(bar);
    panel1->setObjectName(QStringLiteral("pnlStatus1"));
    auto *layout = new QHBoxLayout(panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_statusIcon = new QLabel(panel1);
    m_statusIcon->setObjectName(QStringLiteral("imgStatus1"));
    m_statusText[1] = statusPanel(panel1, 160);
    m_statusText[1]->setObjectName(QStringLiteral("lblStatus1"));
    layout->addWidget(m_statusIcon);
    layout->addWidget(m_statusText[1], 1);
    bar->addWidget(panel1);

    m_statusText[2] = statusPanel(bar, 200);
    m_statusText[2]->setObjectName(QStringLiteral("pnlStatus2"));
    bar->addWidget(m_statusText[2], 1);

    // The empty text is beside the point here: the call for panel 2 is what sets the icon, which
    // would otherwise stay blank until the first login.
    ShowStatus(QString(), 2, false);
    // Panel 1 belongs to the active child window (an SQL editor's connected time): a window
    // that shows nothing there leaves it empty, not with the last editor's time.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { ShowStatus(QString(), 1); });
}

void TMainFrm::ApplyLanguageAndVisualOptions()
{
    PrepareForm(this);
}

TBarConnection *TMainFrm::ActiveConnection() const
{
    // The group is exclusive, so at most one button is checked. None is checked after a disconnect
    // until the user presses another button or logs in again; the result is then null even though
    // other connections remain.
    for (auto it = m_connections.crbegin(); it != m_connections.crend(); ++it)
        if ((*it)->isChecked())
            return *it;
    return nullptr;
}

void TMainFrm::ActivateConnection(TBarConnection *connection)
{
    // contains() only compares pointers, so a connection that has already been removed is ignored
    // without being touched. Checking a button makes the exclusive group release the previous one.
    if (connection && m_connections.contains(connection))
        connection->setChecked(true);
}

void TMainFrm::ReleaseConnection(TBarConnection *connection)
{
    // The counterpart of the increment in ConnectionForNewWindow. The count has no lower limit, so
    // release exactly once for each connection taken.
    if (connection)
        --connection->UseCount;
}

void TMainFrm::ShowStatus(const QString &text, int panel, bool busy)
{
    if (panel < 0 || panel > 2)
        return;
    m_statusText[panel]->setText(text);
    // Panel 2 carries the progress text, but its busy state is drawn by the icon that sits in
    // panel 1. For panels 0 and 1 the busy argument has no effect.
    if (panel == 2) {
        m_busy = busy;
        const QIcon icon = busy ? ThemeIcon(QStringLiteral("process-working"))
                                : ThemeIcon(QStringLiteral("emblem-default"));
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
        m_statusIcon->setPixmap(icon.pixmap(size, size));
    }
    // Paints at once instead of waiting for the event loop, so a text set just before a blocking
    // call is seen while that call runs.
    statusBar()->repaint();
}

QString TMainFrm::StatusText(int panel) const
{
    return panel >= 0 && panel <= 2 ? m_statusText[panel]->text() : QString();
}

QString TMainFrm::AboutText() const
{
    const QString version = QCoreApplication::applicationVersion();
    const TBarConnection *c = ActiveConnection();
    // Shows the file of the active connection when that is a local server. With a remote
    // connection, or with none, it falls back to the file of the server named LOCAL.
    const QString local = localServerFile(
        c && isLocalServer(c->LoginParams.Server) ? c->LoginParams.Server : QStringLiteral("LOCAL"));
    // The three values go into one arg() call, which fills all the places in a single pass. With
    // chained calls, a path that itself contains "%3" would be filled in again.
    return TranslateString(QStringLiteral("strAbout"),
        QStringLiteral("Velmora %1\nAn administration and development tool for Oracle databases.\n\n"
                       "LOCAL database in use: %2\nSettings, history and saved logins: %3"))
        .arg(version.isEmpty() ? QStringLiteral("(development build)") : version,
            QDir::toNativeSeparators(local), QDir::toNativeSeparators(TdmGenel::AppFolder()));
}

// Panel 0: the connection the commands act on.
void TMainFrm::showActiveConnection()
{
    // With server ORCL and user SCOTT the panel reads "ORCL/SCOTT", the same text ConnectClick
    // puts on the button.
    const TBarConnection *c = ActiveConnection();
    ShowStatus(c ? c->LoginParams.Server + QLatin1Char('/') + c->LoginParams.UserName
                 : TranslateString(QStringLiteral("strNotConnected"), QStringLiteral("Not connected")),
        0);
}

void TMainFrm::UpdateCommandStates()
{
    showActiveConnection();
    // The states depend on whether any connection is registered, not on one being active. Database
    // Search is not in this list: it stays enabled, and its handler does nothing without an active
    // connection.
    const bool any = !m_connections.isEmpty();
    for (QAction *action : {miSchemaBrowser, miSQLEditor, miDBA, miSessions, miDatabaseStatus, miAlertOptions,
             miViewAlertHistory, miDBMSOutput})
        action->setEnabled(any);
}

QAction *TMainFrm::OfferCommand(const QString &name)
{
    // Gives null for an unknown name, so the caller has to check the result before connecting its
    // handler to it.
    auto *action = findChild<QAction *>(name);
    if (action) {
        action->setVisible(true);
        // The command may be the first visible one in its menu or toolbar, in which case that menu
        // or bar and its separators have to appear as well.
        showOfferedCommands();
    }
    return action;
}

namespace {

bool offersAny(const QList<QAction *> &actions)
{
    // Separators are not counted, so a menu with nothing but separators left counts as empty and
    // is hidden.
    return std::any_of(
        actions.begin(), actions.end(), [](const QAction *a) { return !a->isSeparator() && a->isVisible(); });
}

// A separator shows only between two groups that each show something.
void hideLooseSeparators(const QList<QAction *> &actions)
{
    // A separator is hidden first and remembered, and comes back only when a visible command
    // follows. In the Database menu, with Schema Browser and SQL Editor hidden, the first
    // separator is remembered after Disconnect, the second replaces it, and Exit brings back the
    // second: one line, not two. Leading and trailing separators stay hidden.
    QAction *pending = nullptr;
    bool shownBefore = false;
    for (QAction *action : actions) {
        if (action->isSeparator()) {
            action->setVisible(false);
            if (shownBefore)
                pending = action;
        } else if (action->isVisible()) {
            if (pending)
                pending->setVisible(true);
            pending = nullptr;
            shownBefore = true;
        }
    }
}

} // namespace

void TMainFrm::showOfferedCommands()
{
    for (QAction *entry : menuBar()->actions()) {
        // The window menu is left out because windowListPopup fills it and makes sure it has an
        // entry. Of the others, DBA and View start out hidden, since none of their commands has
        // been offered yet, while Tools shows because of Database Search.
        if (QMenu *menu = entry->menu(); menu && menu != m_windowMenu) {
            hideLooseSeparators(menu->actions());
            entry->setVisible(offersAny(menu->actions()));
        }
    }
    hideLooseSeparators(m_connectionMenu->actions());
    for (auto *bar : findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The connections bar holds buttons rather than commands. It is empty when the constructor
        // calls this, so it would be hidden here, and ConnectClick does not show it again.
        if (bar != m_connectionBar) {
            hideLooseSeparators(bar->actions());
            bar->setVisible(offersAny(bar->actions()));
        }
    }
}

TBarConnection *TMainFrm::ConnectionForNewWindow()
{
    TBarConnection *connection = ActiveConnection();
    // The count goes up before the window exists, so a caller that gets a connection owes one
    // ReleaseConnection for it. A null result has taken nothing.
    if (connection)
        ++connection->UseCount;
    return connection;
}

void TMainFrm::ConnectClick()
{
    const TLoginParams params = m_login(this);
    UpdateCommandStates();
    // A cancelled login has no user name. The other two checks keep out a login that returned a
    // name without a live session, so each button starts with a connected one.
    if (params.UserName.isEmpty() || !params.Session || !params.Session->connected())
        return;

    auto *connection = new TBarConnection(m_connectionBar);
    // The counter never goes down, so two logins as SCOTT become SCOTT1 and SCOTT2, even if the
    // first has ended by then. Windows are tied to their connection by this name, and
    // DisconnectClick closes them by it.
    ++m_connectionCounter;
    connection->setObjectName(params.UserName + QString::number(m_connectionCounter));
    connection->setText(params.Server + QLatin1Char('/') + params.UserName);
    connection->setIcon(ThemeIcon(QStringLiteral("network-server")));
    connection->setToolTip(connection->text());
    connection->Category = 2;
    connection->GroupIndex = 9;
    connection->LoginParams = params;
    connection->AttachSession(params.Session);
    connection->UseCount = 0;
    // Uses clicked rather than toggled: the popup opens only on a user's click, not when code
    // checks the button, as happens a few lines below.
    connect(connection, &QAbstractButton::clicked, this, [this, connection] { ConnectionClick(connection); });

    // The button has to be in both the list and the group before it is checked. The group then
    // releases the previous button, and the toggle signal makes showActiveConnection find the new
    // one in the list.
    m_connections.append(connection);
    m_connectionGroup->addButton(connection);
    connection->setChecked(true);
    // A widget in a toolbar follows the visibility of the action that addWidget returns, so it is
    // shown through that action and not directly.
    m_connectionBar->addWidget(connection)->setVisible(true);
    UpdateCommandStates();
}

void TMainFrm::ConnectionClick(TBarConnection *connection)
{
    // The popup's commands act on the active connection, so the clicked button has to become
    // active before the menu opens.
    ActivateConnection(connection);
    // The bar sits at the bottom: the menu opens above the button.
    QPoint at = connection->mapToGlobal(QPoint(0, 0));
    // popup() takes the top left corner. With the button's top at y = 900 and a menu 120 high, the
    // menu opens at 780 and ends where the button begins.
    at.ry() -= m_connectionMenu->sizeHint().height();
    m_connectionMenu->popup(at);
}

void TMainFrm::DisconnectClick()
{
    TBarConnection *connection = ActiveConnection();
    if (!connection)
        return;
    if (!m_confirm(this,
            QStringLiteral("End connection ") + connection->text() + QStringLiteral(" . are you sure ?")))
        return;

    // Collected first: closing a window takes its entry out of the list.
    QList<QPointer<QMdiSubWindow>> toClose;
    // Newest first, and only the windows registered to close with their connection. They are
    // matched by the connection's object name; windows opened without a connection have an empty
    // name and never match.
    for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it)
        if (it->Window && it->ClosedByDisconnect && it->ConnectionName == connection->objectName())
            toClose.append(it->Window);
    for (const QPointer<QMdiSubWindow> &window : toClose)
        if (window)
            window->close();

    connection->UseCount = 0;
    // The session is shared, so this ends it for every window that still holds it, not just for
    // the button.
    if (connection->Session)
        connection->Session->disconnect();
    RemoveConnection(connection);
    UpdateCommandStates();
}

void TMainFrm::RemoveConnection(TBarConnection *connection)
{
    // Leaves the list at once, although the button itself is destroyed later. From here on
    // ActiveConnection can no longer return it, which the UpdateCommandStates call after this
    // relies on.
    m_connections.removeOne(connection);
    // Out of the group first: an exclusive group keeps its pressed button pressed.
    m_connectionGroup->removeButton(connection);
    connection->setChecked(false);
    // The toolbar wraps each added widget in an action of its own and can only be asked for the
    // widget of an action, so the search goes through all of them.
    const QList<QAction *> actions = m_connectionBar->actions();
    const auto it = std::find_if(actions.cbegin(), actions.cend(),
        [this, connection](QAction *a) { return m_connectionBar->widgetForAction(a) == connection; });
    if (it == actions.cend()) {
        // Reached when the button has no action in the bar: nobody else would delete it then.
        connection->deleteLater();
        return;
    }
    // Removing the action releases the button from the bar; the action owns it and takes it along.
    // Later, because the command may have come from the button itself.
    m_connectionBar->removeAction(*it);
    (*it)->deleteLater();
}

QMdiSubWindow *TMainFrm::addToArea(QWidget *window)
{
    // Takes either a plain widget or a frame that is already in this area. Only what is not yet a
    // frame of the area gets wrapped, so registering a frame does not put it into a second one.
    auto *sub = qobject_cast<QMdiSubWindow *>(window);
    if (!sub || sub->mdiArea() != m_mdiArea)
        sub = m_mdiArea->addSubWindow(window);
    // Closing must destroy the frame and not just hide it, because the window list drops an entry
    // on the destroyed signal.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this); // placed inside the area when it shows
    return sub;
}

bool TMainFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
            // After the area has placed it, which it does on the same event.
            QMetaObject::invokeMethod(this, [this, window = QPointer<QMdiSubWindow>(sub)] {
                // The window may have closed before this queued call runs, hence the guarded
                // pointer. Maximized and minimized windows are skipped because the area sets their
                // geometry.
                if (window && !window->isMaximized() && !window->isMinimized())
                    keepInsideArea(window);
            }, Qt::QueuedConnection);
        }
    }
    // The event is only observed and is always passed on, so the frame still gets its Show event.
    return QMainWindow::eventFilter(watched, event);
}

// A window opens wholly inside the area: no larger than it, and moved in where the area's
// cascade would put part of it out of sight.
void TMainFrm::keepInsideArea(QMdiSubWindow *sub)
{
    const QSize area = m_mdiArea->viewport()->size();
    // An area that has no size yet would shrink the window to nothing.
    if (area.isEmpty())
        return;
    const QSize size = sub->size().boundedTo(area);
    if (size != sub->size())
        sub->resize(size);
    const QPoint pos = sub->pos();
    // The size is limited first, so the upper bounds cannot be negative. In an area of 800x600, a
    // window of 1000x400 at (50, 300) becomes 800x400; x is then held to 0..0 and y to 0..200,
    // which puts it at (0, 200).
    const QPoint inside(qBound(0, pos.x(), area.width() - size.width()), qBound(0, pos.y(), area.height() - size.height()));
    if (inside != pos)
        sub->move(inside);
}

QMdiSubWindow *TMainFrm::RegisterConnectionWindow(
    QWidget *window, TBarConnection *connection, const QString &windowName, bool closedByDisconnect)
{
    QMdiSubWindow *sub = addToArea(window);
    const TLoginParams &params = connection->LoginParams;
    // Set before addWindowEntry, which copies the title as the caption for the window menu. For
    // the search window it reads, for example, "ORCL/SCOTT - Find in DB". The connection must not
    // be null.
    sub->setWindowTitle(
        params.Server + QLatin1Char('/') + params.UserName + QStringLiteral(" - ") + windowName);
    addWindowEntry(sub, connection->objectName(), closedByDisconnect);
    return sub;
}

QMdiSubWindow *TMainFrm::RegisterWindow(QWidget *window)
{
    QMdiSubWindow *sub = addToArea(window);
    // The entry takes the title the window has at this moment, so set the title before
    // registering. With no connection name and the flag off, a disconnect leaves the window open.
    addWindowEntry(sub, QString(), false);
    return sub;
}

void TMainFrm::addWindowEntry(QMdiSubWindow *window, const QString &connectionName, bool closedByDisconnect)
{
    // By the time destroyed is emitted, the guarded pointer is already null and can no longer
    // identify its entry. The plain address can; it is only compared, never followed.
    const void *key = window;
    m_windows.push_back(
        TWindowEntry {window->windowTitle(), window, connectionName, closedByDisconnect, key});
    connect(window, &QObject::destroyed, this, [this, key] {
        std::erase_if(m_windows, [key](const TWindowEntry &e) { return e.Key == key || e.Window.isNull(); });
    });
}

QString TMainFrm::WindowConnectionName(const QMdiSubWindow *window) const
{
    // An empty result means either that the window is not in the list or that it was registered
    // without a connection.
    for (const TWindowEntry &e : m_windows)
        if (e.Key == window)
            return e.ConnectionName;
    return QString();
}

void TMainFrm::SetWindowCaption(QMdiSubWindow *window, const QString &caption)
{
    if (!window)
        return;
    // The entry holds its own copy of the caption, so both are changed together. Calling
    // setWindowTitle directly would leave the old name in the window menu.
    window->setWindowTitle(caption);
    for (TWindowEntry &e : m_windows)
        if (e.Key == window)
            e.Caption = caption;
}

QStringList TMainFrm::WindowCaptions() const
{
    QStringList out;
    for (const TWindowEntry &e : m_windows)
        if (e.Window)
            out << e.Caption;
    return out;
}

void TMainFrm::windowListPopup()
{
    // The list is rebuilt from scratch each time the menu opens, so closed windows and changed
    // captions need no tracking in between. actions() returns a copy, so deleting entries does not
    // disturb the loop.
    for (QAction *old : m_windowList->actions()) {
        m_windowMenu->removeAction(old);
        delete old;
    }
    const QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    for (const TWindowEntry &e : m_windows) {
        if (!e.Window)
            continue;
        // Having the group as parent also makes the action a member of it. That gives the single
        // check mark and lets the next rebuild find and delete the entry.
        auto *action = new QAction(e.Window->windowIcon(), e.Caption, m_windowList);
        action->setCheckable(true);
        action->setChecked(e.Window == active);
        QPointer<QMdiSubWindow> window = e.Window;
        // The window can close between the opening of the menu and the click, so the entry keeps a
        // guarded pointer and does nothing once it is null.
        connect(action, &QAction::triggered, this, [this, window] {
            if (!window)
                return;
            window->show();
            m_mdiArea->setActiveSubWindow(window);
        });
        m_windowMenu->addAction(action);
    }
    // A menu left empty does not open, and a menu bar whose menu failed to open once never
    // offers it again: with no window open it shows that.
    if (m_windowList->actions().isEmpty()) {
        // The placeholder belongs to the group too, so the next rebuild removes it like any window
        // entry.
        auto *none = new QAction(
            TranslateString(QStringLiteral("strNoWindows"), QStringLiteral("(no windows)")), m_windowList);
        none->setEnabled(false);
        m_windowMenu->addAction(none);
    }
}

TFindInDBFrm *TMainFrm::DatabaseSearchClick()
{
    TBarConnection *connection = ConnectionForNewWindow();
    if (!connection)
        return nullptr;
    // Created without a parent; Init puts it into the MDI area and returns the frame around it.
    // The frame, not the window itself, is what has to be shown and activated.
    auto *window = new TFindInDBFrm;
    QMdiSubWindow *frame = window->Init(connection, this);
    frame->show();
    m_mdiArea->setActiveSubWindow(frame);
    return window;
}

void TMainFrm::VisualOptionsClick()
{
    m_visualOptions(this);
    // Runs whatever the dialog's outcome was; its result is not looked at.
    ApplyVisualOptions(this);
}

void TMainFrm::EnvironmentOptionsClick()
{
    m_environmentOptions(this);
    // This dialog can change the language and the system font, so the whole form is prepared again
    // and not just its visual options.
    ApplyLanguageAndVisualOptions();
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events also come when the window is shown again later, for instance after being
    // minimized. Only the first one may open the login.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Queued, so the window is on screen before the login dialog opens over it.
    QMetaObject::invokeMethod(this, &TMainFrm::ConnectClick, Qt::QueuedConnection);
}

// One question for the work of every window together; then each window is settled as the user
// said just before it closes, so a close that stops halfway (a save cancelled) leaves the windows
// still open exactly as they were.
void TMainFrm::closeEvent(QCloseEvent *event)
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    QStringList pending;
    // The cast goes from the widget to an interface that is not a base of QWidget, so it needs the
    // run-time check. Windows that do not implement it simply add nothing to the question.
    for (QMdiSubWindow *w : windows)
        if (const auto *holder = dynamic_cast<const TPendingChanges *>(w->widget()))
            pending << holder->PendingChanges();
    QMessageBox::StandardButton answer = QMessageBox::No;
    if (!pending.isEmpty()) {
        answer = m_closeQuestion(this,
            TranslateString(QStringLiteral("strPendingChanges"),
                QStringLiteral(
                    "This work would be lost when Velmora closes:\n\n%1\n\nSave and commit it first?"))
                .arg(pending.join(QLatin1Char('\n'))));
        // Any answer other than Yes or No counts as Cancel. At this point no window has been
        // settled or closed.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
            event->ignore();
            return;
        }
    }
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        auto *holder = dynamic_cast<TPendingChanges *>((*it)->widget());
        // The pending work is read again here, so a window with nothing left to settle goes
        // straight to closing. A false result from settling stops the whole close; the windows
        // closed before it, which are the newer ones, stay closed.
        if (holder && !holder->PendingChanges().isEmpty()
            && !holder->SettlePendingChanges(answer == QMessageBox::Yes)) {
            event->ignore();
            return;
        }
        if (!(*it)->close()) {
            event->ignore(); // a child window kept itself open
            return;
        }
    }
    // The connection buttons go with the window; a session lives on while anything still holds it.
    event->accept();
}
