#include "dbaccess/DBQuery.h"

#include "dbaccess/Util.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <sys/syscall.h>
#include <unistd.h>

bool IsSessionLostError(int code)
{
    // ORA-00028 session killed, ORA-01012 not logged on, ORA-03113 end-of-file on communication
    // channel, ORA-03114 not connected, ORA-03135 connection lost contact, ORA-12537 connection
    // closed.
    return code == 28 || code == 1012 || code == 3113 || code == 3114 || code == 3135 || code == 12537;
}

namespace {

// Read without a lock by whichever thread calls a runner, so install it before the first runner
// and keep the object alive until it is replaced.
TRunnerUi *g_ui = nullptr;

qint64 osThreadId()
{
    return qint64(::syscall(SYS_gettid));
}

} // namespace

// ================================================================ job

TDBQuery::TDBQuery(OraSession *session, const QString &sql, QObject *parent)
    : QObject(parent), m_session(session), m_sql(sql)
{
}

// The worker writes through a raw pointer to this job, so it has to be gone before the members are
// destroyed. If it has published and is just leaving run, m_running is already false, and Cancel
// then waits without sending a break.
TDBQuery::~TDBQuery()
{
    if (m_worker && m_worker->isRunning())
        Cancel();
    if (m_worker)
        m_worker->wait();
}

void TDBQuery::Start()
{
    // Start a job once: the assignment destroys an earlier thread object, and Qt aborts the
    // program if that thread is still running.
    m_worker = std::make_unique<TDBQueryThread>(this, m_session, m_sql);
    m_worker->start();
}

TJobStatus TDBQuery::Status() const
{
    std::lock_guard guard(m_lock);
    return m_result.Status;
}

QString TDBQuery::ResultMessage() const
{
    std::lock_guard guard(m_lock);
    return m_result.Message;
}

TThreadResult TDBQuery::Result() const
{
    std::lock_guard guard(m_lock);
    return m_result;
}

bool TDBQuery::HasResultSet() const
{
    std::lock_guard guard(m_lock);
    return m_resultSet != nullptr;
}

OraQuery *TDBQuery::ResultSet() const
{
    std::lock_guard guard(m_lock);
    return m_resultSet.get();
}

std::unique_ptr<OraQuery> TDBQuery::TakeResultSet()
{
    std::lock_guard guard(m_lock);
    return std::move(m_resultSet);
}

qint64 TDBQuery::RowsAffected() const
{
    std::lock_guard guard(m_lock);
    return m_rowsAffected;
}

void TDBQuery::publish(const TThreadResult &result, std::unique_ptr<OraQuery> resultSet, qint64 rows)
{
    {
        std::lock_guard guard(m_lock);
        m_result = result;
        m_resultSet = std::move(resultSet);
        m_rowsAffected = rows;
    }
    // finished is raised in the job's own thread, where the waiting caller runs its event loop.
    QMetaObject::invokeMethod(this, &TDBQuery::finished, Qt::QueuedConnection);
}

void TDBQuery::Cancel()
{
    if (!m_worker || !m_worker->isRunning())
        return;
    // The flag is stored before m_running is read, while run sets m_running before it reads the
    // flag. With both orders kept, at least one side notices the other: the worker gives up, or
    // the break is sent. Swapping either pair would let a cancel go unseen.
    m_cancelled = true;
    // Only a call of this job is broken: while the job still waits for its session, the call
    // under way there belongs to someone else, and the job gives up when its turn comes.
    if (m_session && m_running)
        m_session->breakExecution();
    m_worker->wait();
}

void TDBQuery::WaitForFinished()
{
    if (!m_worker || Status() != TJobStatus::NotFinished)
        return;
    QEventLoop loop;
    connect(this, &TDBQuery::finished, &loop, &QEventLoop::quit);
    // A cancelled worker raises no finished on the job, so the end of the thread has to stop the
    // loop too. That signal comes from the worker thread and is queued for this one, so it is kept
    // until exec runs.
    connect(m_worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // The worker may have published between the check above and the connections.
    if (Status() != TJobStatus::NotFinished || !m_worker->isRunning())
        return;
    loop.exec(QEventLoop::AllEvents);
    // A job that ended without publishing (cancelled) leaves its status NotFinished.
}

// ================================================================ worker

TDBQueryThread::TDBQueryThread(TDBQuery *job, OraSession *session, const QString &sql)
    : m_job(job), m_session(session), m_sql(sql)
{
}

void TDBQueryThread::run()
{
    TThreadResult result;
    result.ThreadID = osThreadId();
    result.SQL = m_sql;
    m_job->m_threadId = result.ThreadID;
    std::unique_ptr<OraQuery> resultSet;
    qint64 rows = 0;
    auto message = [](const QString &text) { return text.left(200); };

    // The session is the job's for the whole run: connect, statement and open.
    std::unique_lock<std::recursive_mutex> sessionLock;
    if (m_session) {
        sessionLock = std::unique_lock<std::recursive_mutex>(m_session->lock());
        m_job->m_running = true;
    }
    if (!m_session) {
        result.Status = TJobStatus::ConnectFailed;
        result.Message = QStringLiteral("No session");
    } else if (m_job->m_cancelled) {
        result.Status = TJobStatus::StatementFailed;
        result.Message = QStringLiteral("ORA-01013: user requested cancel of current operation");
    } else if (!m_session->connected()) {
        try {
            m_session->connect();
        } catch (const OraError &e) {
            result.Status = TJobStatus::ConnectFailed;
            result.Message = message(e.message());
        }
    }
    if (result.Status == TJobStatus::NotFinished) {
        try {
            if (IsQueryStatement(m_sql)) {
                auto q = std::make_unique<OraQuery>(m_session);
                q->setSQL(m_sql);
                q->setFetchSize(500);
                q->open();
                resultSet = std::move(q);
            } else if (m_job->RunAsScript() || IsScriptStatement(m_sql)) {
                OraScript script(m_session);
                script.setSQL(m_sql);
                script.execute();
                rows = 0;
            } else {
                OraQuery q(m_session);
                q.setAutoCommit(false);
                q.setSQL(m_sql);
                q.execute();
                rows = q.rowsProcessed();
            }
            result.Status = TJobStatus::Succeeded;
            result.Message = QStringLiteral("SUCCESS");
        } catch (const OraError &e) {
            resultSet.reset();
            result.Status = TJobStatus::StatementFailed;
            result.Message = message(e.message());
            result.ErrorCode = e.code();
            // A script's offsets are of the statement split off.
            if (!m_job->RunAsScript() && !IsScriptStatement(m_sql))
                result.ErrorOffset = e.offset();
        } catch (const DataSetError &e) {
            resultSet.reset();
            result.Status = TJobStatus::StatementFailed;
            result.Message = message(e.message());
        } catch (const std::exception &e) {
            // Nothing escapes a worker: an unexpected failure is the statement's failure.
            resultSet.reset();
            result.Status = TJobStatus::StatementFailed;
            result.Message = message(QString::fromLocal8Bit(e.what()));
        }
    }
    m_job->m_running = false;
    if (sessionLock.owns_lock())
        sessionLock.unlock();
    if (!m_job->m_cancelled) {
        if (resultSet)
            resultSet->moveToThread(m_job->thread()); // the caller's thread owns it from now on
        m_job->publish(result, std::move(resultSet), rows);
    }
    DebugOutput(QStringLiteral("thr: Thread %1 suspending.").arg(result.ThreadID));
}

std::unique_ptr<TDBQuery> StartDBQuery(const QString &sql, OraSession *session)
{
    auto job = std::make_unique<TDBQuery>(session, sql);
    job->Start();
    return job;
}

// ================================================================ runners

void SetRunnerUi(TRunnerUi *ui)
{
    g_ui = ui;
}

void ReportRunnerError(const QString &message)
{
    if (g_ui) {
        g_ui->ShowError(message);
        g_ui->LogToBrowser(message);
    } else {
        DebugOutput(message);
    }
}

namespace {

// Runs the job to its end and reports the outcome; the job is returned for the extra step.
std::unique_ptr<TDBQuery> runAndReport(
    const QString &sql, const QString &successMessage, OraSession *session, bool *ok, bool asScript = false)
{
    auto job = std::make_unique<TDBQuery>(session, sql);
    job->SetRunAsScript(asScript);
    job->Start();
    job->WaitForFinished();
    const TThreadResult r = job->Result();
    if (r.Status == TJobStatus::ConnectFailed || r.Status == TJobStatus::StatementFailed
        || r.Status == TJobStatus::NotFinished) {
        ReportRunnerError(r.Status == TJobStatus::NotFinished ? QStringLiteral("CANCELLED") : r.Message);
        *ok = false;
        return job;
    }
    if (!successMessage.isEmpty()) {
        if (g_ui) {
            g_ui->ShowInformation(successMessage);
            g_ui->LogToBrowser(successMessage);
        } else {
            DebugOutput(successMessage);
        }
    }
    *ok = true;
    return job;
}

} // namespace

bool ExecSQLAndWait(const QString &sql, const QString &successMessage, OraSession *session)
{
    bool ok = false;
    runAndReport(sql, successMessage, session, &ok);
    return ok;
}

bool ExecScriptAndWait(const QString &sql, const QString &successMessage, OraSession *session)
{
    bool ok = false;
    runAndReport(sql, successMessage, session, &ok, true);
    return ok;
}

// count is assigned only when a row came back, so the caller's value survives a failure or an
// empty result, even where the return value is true.
bool ExecSQLCount(const QString &sql, const QString &successMessage, OraSession *session, qint64 &count)
{
    bool ok = false;
    auto job = runAndReport(sql, successMessage, session, &ok);
    // The test for the text is case-sensitive on purpose: only "count(*)" queries count.
    if (ok && job->HasResultSet() && sql.contains(QLatin1String("count(*)"))) {
        OraQuery *rs = job->ResultSet();
        rs->first();
        if (!rs->eof() && rs->fieldCount() > 0)
            count = rs->value(0).toLongLong();
    }
    return ok;
}

bool OpenSQLInto(
    const QString &sql, const QString &successMessage, std::unique_ptr<OraQuery> &target, OraSession *session)
{
    bool ok = false;
    auto job = runAndReport(sql, successMessage, session, &ok);
    if (ok && job->HasResultSet())
        target = job->TakeResultSet();
    return ok;
}
