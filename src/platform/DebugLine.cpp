#include "platform/DebugLine.h"

#include <atomic>

Q_LOGGING_CATEGORY(lcVelmoraDebug, "velmora.debug", QtWarningMsg)

namespace {
std::atomic<int> g_debugCounter{0};
}

QString DebugOutput(const QString &text)
{
    const int n = ++g_debugCounter;
    const QString line = QStringLiteral("Velmora: %1 %2")
                             .arg(n)
                             .arg(text.isEmpty() ? QStringLiteral("(debug: blank output?)") : text);
    qCDebug(lcVelmoraDebug).noquote() << line;
    return line;
}
