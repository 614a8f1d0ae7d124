// Statement jobs: one SQL text run on a worker thread against a session, while the caller's
// windows stay responsive, and the blocking runners the object model and the dialogs use.
//
// The first word decides how a text runs (IsQueryStatement, IsScriptStatement): a query opens
// a result set (500 rows a fetch), DROP/ALTER/CREATE/GRANT run as a script that stops at the
// first failing statement, anything else runs as one statement without automatic commit.
// A job publishes its outcome once, as a whole: a reader that sees a final status also sees the
// message and the result set that belong to it.
#pragma once

#include "platform/oracle/OraSession.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

// What became of a job. The numbers are stored in the SQL editor's history, so they stay as they
// are.
enum class TJobStatus : int {
    NotFinished = 0, // still running, or cancelled: a cancelled job never publishes
    Succeeded = 1,
    ConnectFailed = 2, // no session, or connecting it failed
    StatementFailed = 3, // the statement failed, or was broken before it began
    Cancelled = 4, // never published by a job: what a caller records for a job it cancelled
};

// The outcome of a job.
struct TThreadResult
{
    qint64 ThreadID = 0;
    QString SQL;
    TJobStatus Status = TJobStatus::NotFinished;
    QString Message;
    int ErrorOffset = -1; // where in SQL the server found the error, when it says
    int ErrorCode = 0; // the server's ORA- code of a failure, when it gave one
};

// Whether an error code says the session itself has ended (killed, or the connection lost), so
// that its uncommitted work is gone and it must connect again.
bool IsSessionLostError(int code);

class TDBQueryThread;

class TDBQuery : public QObject
{
    Q_OBJECT
public:
    TDBQuery(OraSession *session, const QString &sql, QObject *parent = nullptr);
    ~TDBQuery() override; // a job still running is cancelled first

    void Start();
    // Before Start: the text runs as a script, whatever its first word (a grant text may begin
    // with a REVOKE).
    void SetRunAsScript(bool on) { m_runAsScript = on; }
    bool RunAsScript() const { return m_runAsScript; }
    TJobStatus Status() const;
    QString ResultMessage() const;
    TThreadResult Result() const; // the published copy, all zero and empty until then
    bool HasResultSet() const;
    OraQuery *ResultSet() const; // still owned by the job
    std::unique_ptr<OraQuery> TakeResultSet(); // handed over to the caller
    qint64 RowsAffected() const;
    qint64 ThreadID() const { return m_threadId.load(); }
    QString SQL() const { return m_sql; }
    OraSession *Session() const { return m_session; }

    // Breaks the running call through the session and waits for the worker; its outcome is
    // discarded, so the status stays NotFinished.
    void Cancel();
    bool Cancelled() const { return m_cancelled; }

    // Waits in a local event loop (timers and windows keep running) until the job published.
    void WaitForFinished();

Q_SIGNALS:
    void finished(); // in the job's thread, once, after the outcome was published

private:
    friend class TDBQueryThread;
    void publish(const TThreadResult &result, std::unique_ptr<OraQuery> resultSet, qint64 rows);

    OraSession *m_session;
    QString m_sql;
    std::atomic<qint64> m_threadId {0};
    std::unique_ptr<TDBQueryThread> m_worker;
    std::atomic<bool> m_cancelled {false};
    std::atomic<bool> m_running {false}; // the job holds its session and its call may be under way
    bool m_runAsScript = false;

    mutable std::mutex m_lock; // guards the published outcome below
    TThreadResult m_result;
    std::unique_ptr<OraQuery> m_resultSet;
    qint64 m_rowsAffected = 0;
};

class TDBQueryThread : public QThread
{
    Q_OBJECT
public:
    TDBQueryThread(TDBQuery *job, OraSession *session, const QString &sql);

protected:
    void run() override;

private:
    TDBQuery *m_job;
    OraSession *m_session;
    QString m_sql;
};

// Creates a job on the session and starts it; the caller owns the job.
std::unique_ptr<TDBQuery> StartDBQuery(const QString &sql, OraSession *session);

// How the runners show their outcome: message boxes and the schema browser's log in the
// program, a recorder in the tests, the debug line when nothing is installed.
class TRunnerUi
{
public:
    virtual ~TRunnerUi() = default;
    virtual void ShowError(const QString &message) = 0;
    virtual void ShowInformation(const QString &message) = 0;
    virtual void LogToBrowser(const QString &) { }
};

void SetRunnerUi(TRunnerUi *ui); // not owned; null for none
// Shows an error the caller found before running anything, as the runners show a failed statement.
void ReportRunnerError(const QString &message);

// Run the text as a job, wait for it, show the outcome and return true on success.
bool ExecSQLAndWait(const QString &sql, const QString &successMessage, OraSession *session);
// As ExecSQLAndWait, the text run as a script (statements split at ";", stopping at the first
// that fails) whatever its first word.
bool ExecScriptAndWait(const QString &sql, const QString &successMessage, OraSession *session);
// As ExecSQLAndWait; when a result set came back and the text contains "count(*)" (in these
// lower-case letters), count := the first column of its first row.
bool ExecSQLCount(const QString &sql, const QString &successMessage, OraSession *session, qint64 &count);
// As ExecSQLAndWait; on success the result set, if any, moves into target.
bool OpenSQLInto(const QString &sql, const QString &successMessage, std::unique_ptr<OraQuery> &target,
    OraSession *session);
