// The compare window on a large pair of files: the time from opening the window with the two
// files (as `velmora FILE1 FILE2` does) to the first paint of the compared, aligned panes.
//   window_bench FILE1 FILE2      prints "window: open+compare+show N ms (...)"; exits 1 when the
//                                 comparison did not finish
#include "compare/CodeEditor.h"
#include "compare/FileView.h"
#include "compare/frmDiffMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_bench FILE1 FILE2\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings; // a settings file of its own, never the user's
    const QString ini = settings.filePath(QStringLiteral("bench.ini"));
    {
        // The first window pays for fonts and styles: not part of a comparison's cost.
        TDiffMainFrm warm(nullptr, ini);
        warm.setAttribute(Qt::WA_DeleteOnClose, false);
        warm.resize(1200, 800);
        warm.show();
        warm.grab();
    }

    QElapsedTimer timer;
    timer.start();
    TDiffMainFrm window(nullptr, ini, {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1200, 800);
    window.show();
    const qint64 opened = timer.elapsed();
    while (!window.FilesFrame()->Compared() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 compared = timer.elapsed();
    const QImage shown = window.grab().toImage();
    const qint64 ms = timer.elapsed();
    const bool ok = window.FilesFrame()->Compared() && !shown.isNull();
    std::printf(
        "window: open+compare+show %lld ms (loaded %lld ms, compared %lld ms), %d aligned rows, %s%s\n",
        static_cast<long long>(ms), static_cast<long long>(opened), static_cast<long long>(compared),
        window.FilesFrame()->Pane(0)->Lines().Count(),
        window.StatusMessage().trimmed().toLocal8Bit().constData(), ok ? "" : " -- NOT COMPARED");
    return ok ? 0 : 1;
}
