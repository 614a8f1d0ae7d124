/*
 * Runs blocking Oracle work on a short-lived thread and turns its exceptions into message text, so
 * callers test a string instead of catching. Opening a session, opening a query and executing a
 * statement all pass through the same runner, which returns when the thread has ended. Messages go
 * to the window's own function or to one shared fallback.
 */
#include "monitor/MonitorQuery.h"

#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/OraBarConn.h"

#include <QEventLoop>
#include <QThread>

#include <exception>

std::shared_ptr<OraSession> OpenMonitorSession(const TBarConnection *connection, QString *error)
{
    if (!connection || !connection->Session) {
        if (error)
            *error = QStringLiteral("No connection");
        return nullptr;
    }
    auto session = std::make_shared<OraSession>();
    session->setParams(connection->Session->params());
    const QString failure = RunOnWorker([&session] { session->connect(); });
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return session;
}

QString RunOnWorker(const std::function<void()> &work)
{
    QString failure;
    // No exception may leave the thread function, so both handlers turn it into text. Capturing by
    // reference is sound because this function outlives the thread.
    QThread *worker = QThread::create([&work, &failure] {
        try {
            work();
        } catch (const OraError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // User input is held back while waiting, so a click cannot start a second statement on the
    // same session. A worker that has already finished skips the loop.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The finished signal comes just before the thread really ends; deleting it without this wait
    // could destroy a running thread.
    worker->wait();
    delete worker;
    return failure;
}

QString OpenOnWorker(OraQuery &query)
{
    query.close();
    return RunOnWorker([&query] {
        query.open();
        query.fetchAll();
        query.first();
    });
}

QString ExecuteOnWorker(OraSession *session, const QString &sql)
{
    if (!session)
        return QStringLiteral("No connection");
    return RunOnWorker([session, &sql] { session->executeStatement(sql); });
}

namespace {

TMessageBoxFn &installedMessageBox()
{
    static TMessageBoxFn fn;
    return fn;
}

} // namespace

void SetMonitorMessageBox(TMessageBoxFn fn)
{
    installedMessageBox() = std::move(fn);
}

void ShowMonitorMessage(
    const TMessageBoxFn &own, QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    const QString title = icon == QMessageBox::Critical ? QStringLiteral("Error")
        : icon == QMessageBox::Warning                  ? QStringLiteral("Warning")
                                                        : QStringLiteral("Information");
    ShowMessageBox(own ? own : installedMessageBox(), parent, icon, title, text);
}
