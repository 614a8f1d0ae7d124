// The code editor control on a large file: the time to load a file's lines into a TCodeEdit and
// show it (the first paint of a visible window), and the memory the loaded file takes.
//   editor_bench FILE      prints "editor: load+show N ms, memory M MB (R x the file's size)"
#include "compare/CodeEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The resident set of this process in kilobytes.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_bench FILE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TCodeEdit warm; // the first control pays for fonts and styles: not part of a file's load
    warm.resize(800, 600);
    warm.grab();

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const qint64 size = file.size();
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    const QString text = QString::fromUtf8(file.readAll());
    auto *edit = new TCodeEdit;
    edit->Lines().SetText(text);
    edit->resize(1200, 900);
    edit->show();
    const QImage shown = edit->grab().toImage(); // the first paint of the visible lines
    const qint64 ms = timer.elapsed();
    const long after = residentKb();
    const double mb = double(after - before) / 1024.0;
    std::printf("editor: load+show %lld ms, memory %.1f MB (%.2f x the file's %.1f MB), %d lines\n", static_cast<long long>(ms), mb,
                (after - before) * 1024.0 / double(size), double(size) / 1048576.0, edit->Lines().Count());
    return shown.isNull() ? 1 : 0;
}
