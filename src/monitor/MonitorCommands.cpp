/*
 * Opens the monitor windows from the main window's commands. An action's trigger reaches one of
 * three thin openers, and they share one template that takes a counted use of the active
 * connection, lets the window build itself on it, and undoes both steps when that fails. The
 * installer hangs the openers on those actions the main window offers.
 */
#include "monitor/MonitorCommands.h"

#include "monitor/frmDBA.h"
#include "monitor/frmDatabaseStatus.h"
#include "monitor/frmSessionBrowser.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Counts a use of the active connection for the window, runs its initialiser and shows it; a
// window whose initialiser failed is dropped and the use given back.
template<class TWindow>
TWindow *openWindow(TMainFrm *mainForm)
{
    if (!mainForm)
        return nullptr;
    TBarConnection *connection = mainForm->ConnectionForNewWindow();
    if (!connection)
        return nullptr;
    auto *window = new TWindow;
    QMdiSubWindow *frame = window->Init(connection, mainForm);
    // The use taken above must be given back here, or the main window would go on counting a
    // window that no longer exists. The window is deleted first, while its connection is still
    // counted.
    if (!frame) {
        delete window;
        mainForm->ReleaseConnection(connection);
        return nullptr;
    }
    frame->show();
    mainForm->MdiArea()->setActiveSubWindow(frame);
    return window;
}

} // namespace

TSessionBrowserFrm *OpenSessionBrowser(TMainFrm *mainForm)
{
    return openWindow<TSessionBrowserFrm>(mainForm);
}

TDBAfrm *OpenDBABrowser(TMainFrm *mainForm)
{
    return openWindow<TDBAfrm>(mainForm);
}

TDatabaseStatusFrm *OpenDatabaseStatus(TMainFrm *mainForm)
{
    return openWindow<TDatabaseStatusFrm>(mainForm);
}

void InstallMonitorCommands(TMainFrm *mainForm)
{
    if (!mainForm)
        return;
    // The main window is the context object of the connect, so the lambda is dropped with it and
    // cannot run on a dead pointer. A command that is not offered is skipped.
    if (QAction *command = mainForm->OfferCommand(QStringLiteral("miSessions")))
        QObject::connect(
            command, &QAction::triggered, mainForm, [mainForm] { OpenSessionBrowser(mainForm); });
    if (QAction *command = mainForm->OfferCommand(QStringLiteral("miDBA")))
        QObject::connect(command, &QAction::triggered, mainForm, [mainForm] { OpenDBABrowser(mainForm); });
    if (QAction *command = mainForm->OfferCommand(QStringLiteral("miDatabaseStatus")))
        QObject::connect(
            command, &QAction::triggered, mainForm, [mainForm] { OpenDatabaseStatus(mainForm); });
}
