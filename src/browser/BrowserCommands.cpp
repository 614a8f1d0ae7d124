#include "browser/BrowserCommands.h"

#include "browser/frmSchemaBrowser.h"
#include "shell/ShellRunnerUi.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

TSchemaBrowserFrm *OpenSchemaBrowser(
    TMainFrm *mainForm, const std::function<void(TSchemaBrowserFrm *)> &prepare)
{
    if (!mainForm)
        return nullptr;
    TBarConnection *connection = mainForm->ConnectionForNewWindow();
    if (!connection)
        return nullptr;
    auto *window = new TSchemaBrowserFrm;
    if (prepare)
        prepare(window);
    QMdiSubWindow *frame = window->Init(connection, mainForm);
    if (!frame) {
        delete window;
        mainForm->ReleaseConnection(connection);
        return nullptr;
    }
    frame->show();
    mainForm->MdiArea()->setActiveSubWindow(frame);
    return window;
}

void InstallSchemaBrowserCommands(TMainFrm *mainForm)
{
    if (!mainForm)
        return;
    if (QAction *command = mainForm->OfferCommand(QStringLiteral("miSchemaBrowser")))
        QObject::connect(command, &QAction::triggered, mainForm, [mainForm] { OpenSchemaBrowser(mainForm); });
    TShellRunnerUi::SetBrowserLog([](QMdiSubWindow *active, const QString &text) {
        if (auto *browser = active ? qobject_cast<TSchemaBrowserFrm *>(active->widget()) : nullptr)
            browser->WriteOutput(text);
    });
}
