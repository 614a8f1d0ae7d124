#include "monitor/AlarmNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

class TDesktopNotifier : public TAlertNotifier
{
public:
    void Notify(const QString &summary, const QString &body) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2))); // critical
        // Servers read simple markup in the body (the summary is plain text); the alert's texts
        // come from the user and the database, so they are shown as they are, never as markup.
        call << QStringLiteral("Velmora") << uint(0) << QStringLiteral("dialog-warning") << summary
             << body.toHtmlEscaped() << QStringList() << hints << int(-1);
        // Not waited for: the window goes on whether or not a server answers.
        bus.send(call);
    }
};

} // namespace

std::unique_ptr<TAlertNotifier> MakeDesktopNotifier()
{
    return std::make_unique<TDesktopNotifier>();
}

QList<TAlertCheckResult> AlertsToNotify(
    const QList<TAlertCheckResult> &results, bool enabled, bool windowActive)
{
    QList<TAlertCheckResult> out;
    if (!enabled || windowActive)
        return out;
    for (const TAlertCheckResult &r : results)
        if (r.Recorded && r.Status == QLatin1String(kAlertLevels[0].Name))
            out << r;
    return out;
}
