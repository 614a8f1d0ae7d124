/*
 * Opens the editor and output windows and ties them to the main window's menu commands. Both
 * openers follow one path: get a connection, create the window, let it build its frame, then show
 * and activate that frame. They differ in the connection: the editor takes a counted use of it,
 * while the output window just looks at the active one.
 */
#include "sqleditor/SQLEditorCommands.h"

#include "shell/OraBarConn.h"
#include "shell/frmMain.h"
#include "sqleditor/frmDBMSOutput.h"
#include "sqleditor/frmSQLEditor.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

TSQLEditorFrm *OpenSQLEditor(TMainFrm *mainForm)
{
    if (!mainForm)
        return nullptr;
    TBarConnection *connection = mainForm->ConnectionForNewWindow();
    if (!connection)
        return nullptr;
    auto *window = new TSQLEditorFrm;
    QMdiSubWindow *frame = window->Init(connection, mainForm);
    if (!frame) {
        // Without a frame the window has no owner yet, so it is deleted here, and the use taken
        // above is handed back to keep the count right.
        delete window;
        mainForm->ReleaseConnection(connection);
        return nullptr;
    }
    frame->show();
    mainForm->MdiArea()->setActiveSubWindow(frame);
    return window;
}

TDBMSOutputFrm *OpenDBMSOutput(TMainFrm *mainForm)
{
    // The window borrows the connection's session and never gives back a use of it, so it takes
    // none: the count stays that of the windows that do.
    TBarConnection *connection = mainForm ? mainForm->ActiveConnection() : nullptr;
    if (!connection)
        return nullptr;
    auto *window = new TDBMSOutputFrm;
    QMdiSubWindow *frame = window->Init(connection, mainForm);
    if (!frame) {
        delete window;
        return nullptr;
    }
    frame->show();
    mainForm->MdiArea()->setActiveSubWindow(frame);
    return window;
}

void InstallSQLEditorCommands(TMainFrm *mainForm)
{
    if (!mainForm)
        return;
    // A command that is not offered is skipped. The main window is the context object, so the
    // connection ends with it and the captured pointer is not used afterwards.
    if (QAction *command = mainForm->OfferCommand(QStringLiteral("miSQLEditor")))
        QObject::connect(command, &QAction::triggered, mainForm, [mainForm] { OpenSQLEditor(mainForm); });
    if (QAction *command = mainForm->OfferCommand(QStringLiteral("miDBMSOutput")))
        QObject::connect(command, &QAction::triggered, mainForm, [mainForm] { OpenDBMSOutput(mainForm); });
}
