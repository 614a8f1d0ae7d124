// Helpers of the compare view tests: files in a temporary folder, and waiting for the event loop.
#pragma once

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace comparetest {

// Writes the file (making its folder) and gives it the time stamp, when one is given.
inline QString WriteFile(const QString &path, const QByteArray &bytes, const QDateTime &time = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeAll(path, bytes);
    if (time.isValid()) {
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(time, QFileDevice::FileModificationTime);
    }
    return path;
}

// Runs the event loop until the condition holds or the time is up; the condition's last value.
inline bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace comparetest
