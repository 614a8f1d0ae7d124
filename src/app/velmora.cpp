// velmora: the desktop program. Creates the main window, installs the message boxes of the
// statement runners, creates the shared data module, and runs the message loop; the main window starts the
// login once it is shown. Without a display it says so and points to velmora-cli.
#include "shell/GenelDM.h"
#include "shell/Icons.h"
#include "shell/ShellRunnerUi.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"

#include <QApplication>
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
    // The screen's size first: without a window manager (a bare X server) a maximised window
    // would otherwise keep its default size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frmMain.setGeometry(screen->availableGeometry());
    frmMain.showMaximized();
    const int rc = app.exec();
    TLoginFrm::SetStatusSink(nullptr);
    return rc;
}
