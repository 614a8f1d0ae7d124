#include "monitor/AlertCommands.h"

#include "monitor/frmAlarmHistory.h"
#include "monitor/frmAlarmOptions.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

TAlarmHistoryFrm *OpenAlarmHistory(TMainFrm *mainForm)
{
    // Like the DBMS output window, it borrows the connection's session and stays open when the
    // connection ends, so it takes no use of the connection.
    TBarConnection *connection = mainForm ? mainForm->ActiveConnection() : nullptr;
    if (!connection)
        return nullptr;
    auto *window = new TAlarmHistoryFrm;
    QMdiSubWindow *frame = window->Init(connection, mainForm);
    if (!frame) {
        delete window;
        return nullptr;
    }
    frame->show();
    mainForm->MdiArea()->setActiveSubWindow(frame);
    return window;
}

void InstallAlertCommands(TMainFrm *mainForm)
{
    if (!mainForm)
        return;
    if (QAction *command = mainForm->OfferCommand(QStringLiteral("miAlertOptions")))
        QObject::connect(
            command, &QAction::triggered, mainForm, [mainForm] { TAlarmOptionsFrm::Execute(mainForm); });
    if (QAction *command = mainForm->OfferCommand(QStringLiteral("miViewAlertHistory")))
        QObject::connect(command, &QAction::triggered, mainForm, [mainForm] { OpenAlarmHistory(mainForm); });
}
