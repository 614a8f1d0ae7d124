// velmora: the desktop program. Until the connection windows exist it opens the empty main
// window; without a display it says so and points to velmora-cli.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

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

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
