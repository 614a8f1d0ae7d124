// velmora: the desktop program. Creates the main window, then the shared data module, and runs
// the message loop; the main window starts the login once it is shown. Without a display it says
// so and points to velmora-cli.
#include "compare/frmDiffMain.h"
#include "shell/GenelDM.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>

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

    TMainFrm frmMain;
    frmMain.SetLoginFunction(&TLoginFrm::Execute);
    // Owned by the application, so it outlives the main window and its child windows.
    new TdmGenel(&app);

    // "Visual Compare" opens the compare window; it needs no connection. With exactly two
    // arguments the window compares them as soon as it opens, and opens at once.
    const QStringList args = QApplication::arguments().mid(1);
    const QStringList compareArgs = args.size() == 2 ? args : QStringList();
    const QString compareSettings = TdmGenel::AppFolder()
        + QFileInfo(QApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini");
    const auto openCompare = [&frmMain, compareArgs, compareSettings] {
        auto *window = new TDiffMainFrm(nullptr, compareSettings, compareArgs);
        frmMain.RegisterWindow(window)->show();
    };
    if (auto *command = frmMain.findChild<QAction *>(QStringLiteral("miVisualCompare")))
        QObject::connect(command, &QAction::triggered, &frmMain, openCompare);

    frmMain.showMaximized();
    if (!compareArgs.isEmpty())
        openCompare();
    return app.exec();
}
