// velmora: the desktop program. Creates the main window, installs the message boxes of the
// statement runners, creates the shared data module, and runs the message loop; the main window
// starts the login once it is shown, and the SQL editor's and the schema browser's
// commands are installed on it.
// "velmora A B" opens only the compare window, on A and B: no main window, no login. Without a display it
// says so and points to velmora-cli.
#include "app/StoredCodeCommands.h"
#include "browser/BrowserCommands.h"
#include "compare/frmDiffMain.h"
#include "monitor/AlertCommands.h"
#include "monitor/MonitorCommands.h"
#include "shell/GenelDM.h"
#include "shell/Icons.h"
#include "shell/Languages.h"
#include "shell/ShellRunnerUi.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "sqleditor/SQLEditorCommands.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const bool offscreen = qgetenv("QT_QPA_PLATFORM") == "offscreen";
    if (!offscreen && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
            "velmora: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
            "Run it on a desktop, under Xvfb (xvfb-run -a ./build/velmora), or use the\n"
            "command-line client instead: ./build/velmora-cli --help\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    SetupIconTheme();
    // Every window from here on takes its texts from the chosen language and its look from the
    // visual options.
    InstallLanguagesAndVisualOptions();

    TMainFrm frmMain;
    frmMain.SetLoginFunction(&TLoginFrm::Execute);
    // The login's progress goes to the main window's third status panel.
    TLoginFrm::SetStatusSink(
        [&frmMain](const QString &text, bool busy) { frmMain.ShowStatus(text, 2, busy); });
    // The statement runners' message boxes; uninstalled again before the main window goes.
    TShellRunnerUi runnerUi(&frmMain);
    runnerUi.Install();
    // Owned by the application, so it outlives the main window and its child windows.
    new TdmGenel(&app);

    // "Visual Compare" opens the compare window; it needs no connection. With exactly two
    // arguments the window opens at once and compares them.
    const QStringList args = QApplication::arguments().mid(1);
    const QString compareSettings = TdmGenel::AppFolder()
        + QFileInfo(QApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini");
    const auto openCompare = [&frmMain, compareSettings](const QStringList &files) {
        auto *window = new TDiffMainFrm(nullptr, compareSettings, files);
        frmMain.RegisterWindow(window)->show();
    };
    if (QAction *command = frmMain.OfferCommand(QStringLiteral("miVisualCompare")))
        QObject::connect(command, &QAction::triggered, &frmMain, [openCompare] { openCompare({}); });

    // "SQL Editor..." and "DBMS Output..." open their windows for the active connection.
    InstallSQLEditorCommands(&frmMain);
    InstallMonitorCommands(&frmMain);
    // "Alert Options..." and "View Alert History...".
    InstallAlertCommands(&frmMain);
    // "Schema Browser..." opens the browser for the active connection.
    InstallSchemaBrowserCommands(&frmMain);
    InstallStoredCodeCommands();

    // Started on two paths, the compare window is the program: alone, full size, no login.
    const QRect screenArea
        = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    if (args.size() == 2) {
        // It deletes itself when closed, and the program ends with it.
        auto *compareAlone = new TDiffMainFrm(nullptr, compareSettings, args);
        if (screenArea.isValid())
            compareAlone->setGeometry(screenArea);
        compareAlone->showMaximized();
        const int rc = app.exec();
        TLoginFrm::SetStatusSink(nullptr);
        return rc;
    }
    // The screen's size first: without a window manager (a bare X server) a maximised window
    // would otherwise keep its default size.
    if (screenArea.isValid())
        frmMain.setGeometry(screenArea);
    frmMain.showMaximized();
    const int rc = app.exec();
    TLoginFrm::SetStatusSink(nullptr);
    return rc;
}
