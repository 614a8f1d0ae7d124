// The main window: the program's multiple-document frame and the registry of open connections.
// Each connection is a TBarConnection button in the connections bar at the bottom; the pressed
// one is the active connection, and every connection-bound command opens its window for it. The
// window also keeps the list of open child windows (the Window menu) and three status panels,
// and runs the login once when it is first shown.
#pragma once

#include "shell/LoginParams.h"

#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QButtonGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TBarConnection;
class TFindInDBFrm;

class TMainFrm : public QMainWindow
{
    Q_OBJECT
public:
    // The login step: shows the login dialog and returns what it connected (a null Session when
    // the login was cancelled or failed).
    using TLoginFunction = std::function<TLoginParams(QWidget *parent)>;
    // Asks a Yes/No question; true for Yes.
    using TConfirmFunction = std::function<bool(QWidget *parent, const QString &text)>;

    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    void SetLoginFunction(TLoginFunction login);
    void SetConfirmFunction(TConfirmFunction confirm);
    // Asks Yes, No or Cancel (a test answers in its place).
    using TQuestionFunction
        = std::function<QMessageBox::StandardButton(QWidget *parent, const QString &text)>;
    // The question the main window asks once when it closes while windows hold unsaved or
    // uncommitted work (TPendingChanges): Yes saves and commits all of it, No lets it go.
    void SetCloseQuestion(TQuestionFunction question);
    // The two options dialogs (a test replaces them to run without a modal loop); true when saved.
    using TOptionsDialogFunction = std::function<bool(QWidget *parent)>;
    void SetOptionsDialogFunctions(TOptionsDialogFunction visualOptions, TOptionsDialogFunction environmentOptions);

    // The pressed connection button, the last registered first; nullptr when none is pressed.
    TBarConnection *ActiveConnection() const;
    void ActivateConnection(TBarConnection *connection);
    void ReleaseConnection(TBarConnection *connection);
    // Panel 0, 1 or 2; panel 2's text also sets panel 1's busy or idle icon.
    void ShowStatus(const QString &text, int panel, bool busy = false);
    void UpdateCommandStates();
    // The commands that open a window of another module (SQL Editor..., Sessions..., Visual
    // Compare...) are hidden until that module offers them: the named command shows, and is
    // returned for the module to connect. A menu or tool bar left with nothing to offer hides.
    QAction *OfferCommand(const QString &name);
    // What "Help > About Velmora..." shows: the version, the LOCAL database file in use (the
    // active connection's, else the default one) and the folder of the settings.
    QString AboutText() const;

    // The first half of every connection-bound command: the active connection with its UseCount
    // raised for the window about to be made, or nullptr (do nothing) when none is pressed.
    TBarConnection *ConnectionForNewWindow();

    // What a connection-bound window's initialiser calls: the window joins the MDI area (unless
    // it is already one of its sub-windows), keeps the connection's name, gets the caption
    // server + "/" + user + " - " + windowName and enters the window list. Windows that
    // Disconnect closes (schema browser, SQL editor, DBA browser, session browser) pass
    // closedByDisconnect = true; the others stay open when their connection ends.
    QMdiSubWindow *RegisterConnectionWindow(
        QWidget *window, TBarConnection *connection, const QString &windowName, bool closedByDisconnect);
    // A window without a connection (the compare window) enters the window list with its caption.
    QMdiSubWindow *RegisterWindow(QWidget *window);
    // The connection name a registered window keeps; empty for windows without a connection.
    QString WindowConnectionName(const QMdiSubWindow *window) const;
    // A registered window's new caption, in its frame and in the window list.
    void SetWindowCaption(QMdiSubWindow *window, const QString &caption);

    QList<TBarConnection *> Connections() const { return m_connections; }
    QStringList WindowCaptions() const; // the window list's entries, oldest first
    QString StatusText(int panel) const;
    bool StatusBusy() const { return m_busy; }
    QMdiArea *MdiArea() const { return m_mdiArea; }
    int ConnectionCounter() const { return m_connectionCounter; }

public Q_SLOTS:
    void ConnectClick();
    void DisconnectClick();
    // "Database Search": the search window for the active connection; nullptr when none is pressed.
    TFindInDBFrm *DatabaseSearchClick();
    // "Visual Options...": the dialog, then the visual options again for this window.
    void VisualOptionsClick();
    // "Environment Options...": the dialog, then the language and the visual options again.
    void EnvironmentOptionsClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct TWindowEntry
    {
        QString Caption;
        QPointer<QMdiSubWindow> Window;
        QString ConnectionName; // empty for windows without a connection
        bool ClosedByDisconnect = false;
        // The window's address, only compared: a window being destroyed is no QMdiSubWindow any
        // more, so it must not be reached through the QPointer then.
        const void *Key = nullptr;
    };

    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    QAction *addCommand(const char *name, const QString &caption, const QString &themeIcon);
    // The interface language, then the visual options: at creation and after the options dialogs.
    void ApplyLanguageAndVisualOptions();

    void ConnectionClick(TBarConnection *connection);
    void RemoveConnection(TBarConnection *connection);
    QMdiSubWindow *addToArea(QWidget *window);
    void addWindowEntry(QMdiSubWindow *window, const QString &connectionName, bool closedByDisconnect);
    void windowListPopup();

    TLoginFunction m_login;
    TConfirmFunction m_confirm;
    TQuestionFunction m_closeQuestion;
    TOptionsDialogFunction m_visualOptions;
    TOptionsDialogFunction m_environmentOptions;
    int m_connectionCounter = 0;
    bool m_shownOnce = false;
    bool m_busy = false;

    QMdiArea *m_mdiArea = nullptr;
    QToolBar *m_connectionBar = nullptr;
    QButtonGroup *m_connectionGroup = nullptr;
    QList<TBarConnection *> m_connections; // in registration order
    QMenu *m_connectionMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QActionGroup *m_windowList = nullptr;
    std::vector<TWindowEntry> m_windows; // in registration order
    QLabel *m_statusText[3] = {};
    QLabel *m_statusIcon = nullptr;

    void showOfferedCommands();
    void keepInsideArea(QMdiSubWindow *sub);
    void showActiveConnection();

    QAction *miConnect = nullptr;
    QAction *miDisconnect = nullptr;
    QAction *miSchemaBrowser = nullptr;
    QAction *miSQLEditor = nullptr;
    QAction *miExit = nullptr;
    QAction *miDBA = nullptr;
    QAction *miSessions = nullptr;
    QAction *miDatabaseStatus = nullptr;
    QAction *miAlertOptions = nullptr;
    QAction *miViewAlertHistory = nullptr;
    QAction *miDBMSOutput = nullptr;
    QAction *miDatabaseSearch = nullptr;
    QAction *miVisualCompare = nullptr;
    QAction *miVisualOptions = nullptr;
    QAction *miEnvironmentOptions = nullptr;
    QAction *miAbout = nullptr;
};
