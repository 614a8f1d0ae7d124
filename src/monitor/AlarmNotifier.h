// Telling the desktop of an alert: a Critical alert found while its history window is not the
// active window becomes a desktop notification (freedesktop notifications on the session bus),
// when the alert options have it switched on. Without a session bus nothing is shown.
#pragma once

#include "monitor/AlarmOptions.h"

#include <QList>
#include <QString>

#include <memory>

class TAlertNotifier
{
public:
    virtual ~TAlertNotifier() = default;
    // The body is plain text: it is escaped before it reaches the server's markup.
    virtual void Notify(const QString &summary, const QString &body) = 0;
};

std::unique_ptr<TAlertNotifier> MakeDesktopNotifier();

// What of a cycle's results is told to the desktop: the Critical records just made, when the
// option is on and the window is not active.
QList<TAlertCheckResult> AlertsToNotify(
    const QList<TAlertCheckResult> &results, bool enabled, bool windowActive);
