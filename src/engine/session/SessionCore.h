// A session of the LOCAL instance as the engine itself sees it: the class behind LocalSession.
//
// Every session has its own SQLite connection on the instance's file, its SessionEnv, its
// transaction (BEGIN IMMEDIATE on the first write, so a writer blocked by another session's
// transaction waits and then fails with ORA-00054), a cache of prepared statements, its
// DBMS_OUTPUT buffer and its entry in the instance's shared state for the dynamic views.
//
// The work is cut by concern: SessionCore.cpp (connection, login, transactions, the call),
// SessionBinds.cpp, StatementCache.cpp (prepared statements and cursors), DdlDispatch.cpp,
// AlterSession.cpp, ExplainPlan.cpp; anonymous blocks run in plsql/.
#pragma once

#include "engine/LocalEngine.h"
#include "engine/session/InstanceCore.h"
#include "engine/sql/SqlStatement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <vector>

struct sqlite3;

namespace engine {

class LocalCatalog;
struct PlsqlState;
struct PreparedEntry;
struct SessionState;
struct Snapshot;
struct SqlEntry;
struct VersionProbe;
struct Translation;

// DBMS_OUTPUT's buffer: the lines written and not yet taken, and the line being written.
struct OutputBuffer
{
    bool enabled = false;
    int limit = 20000; // characters; 0 or less: no limit
    QStringList lines;
    QString partial;
};

class SessionCore
{
public:
    using Mode = LocalSession::Mode;

    SessionCore();
    ~SessionCore();
    SessionCore(const SessionCore &) = delete;
    SessionCore &operator=(const SessionCore &) = delete;

    // See LocalSession.
    void login(const QString &path, const QString &user, const QString &password, Mode mode = Mode::Normal);
    void logout();
    bool loggedIn() const { return m_db != nullptr; }
    bool inTransaction() const { return m_inTransaction; }
    QString user() const { return m_env.user; }
    SessionEnv &env() { return m_env; }
    const SessionEnv &env() const { return m_env; }
    std::unique_ptr<EngineCursor> execute(
        const QString &sql, std::vector<EngineBind> &binds, qint64 *rows = nullptr);
    std::unique_ptr<EngineCursor> execute(const QString &sql);
    void commit();
    void rollback();
    void interrupt(); // any thread
    QStringList takeOutput(int max);

    // For the instance's own use (seeding) and the engine's tests.
    sqlite3 *db() const { return m_db; }
    void loginInternal(const std::shared_ptr<InstanceCore> &instance, const QString &user);

    // For the block runner and the built-in packages.
    LocalCatalog &catalog() { return *m_catalog; }
    OutputBuffer &output() { return m_output; }
    void runDdl(const Statement &st);
    bool callBroken() const; // a break from another thread, or a kill, has ended the call
    // A PL/SQL block runs statements of its own through execute: a break meant for the block
    // must survive them.
    void enterBlock() { ++m_blockDepth; }
    void leaveBlock() { --m_blockDepth; }
    // The interpreter's state in this session: compiled units and the packages' variables.
    std::shared_ptr<PlsqlState> &plsqlState() { return m_plsqlState; }
    // Tables whose row triggers are running: a statement that reads or changes one fails with
    // ORA-04091. Pushed and popped by the trigger firing, innermost last.
    void pushMutating(qint64 objectId, const QString &name) { m_mutating.emplace_back(objectId, name); }
    void popMutating() { m_mutating.pop_back(); }
    // A stored function called from SQL runs inside that statement: from a query it may not
    // change data (ORA-14551). Returns the value to restore when the function ends.
    bool enterSqlFunction()
    {
        const bool before = m_inQueryFunction;
        m_inQueryFunction = !m_writing;
        return before;
    }
    void leaveSqlFunction(bool before) { m_inQueryFunction = before; }
    // SQLite's words for a broken constraint, told as Oracle tells them.
    EngineError mapConstraintError(const EngineError &e, Statement::Kind kind);

private:
    friend class LocalCatalog;
    void beginWrite();
    void lockForUpdate(int waitSeconds);
    void runBlockAtomically(const QString &block, std::vector<EngineBind> &binds);
    bool transactionGone();
    // Marks the session as writing for the scope's length (see m_writing); scopes nest. The flag
    // is written and read on the session's own thread only (the progress handler and
    // ora_unbroken() run inside its step): plain loads and stores, where an exchange would be a
    // locked instruction twice on every DML call.
    struct WriteScope
    {
        explicit WriteScope(std::atomic<bool> &flag)
            : writing(flag)
            , before(flag.load(std::memory_order_relaxed))
        {
            flag.store(true, std::memory_order_relaxed);
        }
        ~WriteScope() { writing.store(before, std::memory_order_relaxed); }
        WriteScope(const WriteScope &) = delete;
        WriteScope &operator=(const WriteScope &) = delete;
        std::atomic<bool> &writing;
        const bool before;
    };
    void openConnection(const QString &path);
    void checkAlive();
    void clearTransactionTemporaries();
    void setConstraints(const Statement &st);
    QString brokenDeferredConstraint(const QStringList &tags);
    void forgetConstraintModes();
    void alterSession(const Statement &st);
    void explainPlan(const Statement &st);
    void checkMutating(const Translation &t) const;
    qint64 dataVersion(bool hold = false);
    // The cached entry of sql, taken out of m_lastEntry for the call to hold (see restoreLast).
    std::shared_ptr<PreparedEntry> cached(const QString &sql, bool *held);
    // Gives the entry taken by cached() back to m_lastEntry, unless the call's own statements
    // changed the cache meanwhile.
    void restoreLast(std::shared_ptr<PreparedEntry> &entry, quint64 epoch);
    std::shared_ptr<PreparedEntry> prepared(const QString &sql, const Statement *st);
    std::unique_ptr<EngineCursor> runCached(const std::shared_ptr<PreparedEntry> &entry,
        std::vector<EngineBind> &binds, qint64 *rows, bool held = false);
    void clearCache();
    std::unique_ptr<EngineCursor> runWithTriggers(
        const std::shared_ptr<PreparedEntry> &entry, std::vector<EngineBind> &binds, qint64 *rows, bool held);
    // The dynamic views' side of a session: its entry in the instance's registry, the statement
    // of the running call, kills.
    std::unique_ptr<EngineCursor> executeCall(
        const QString &sql, std::vector<EngineBind> &binds, qint64 *rows);
    void trackStatement(const std::shared_ptr<SqlEntry> &sql);
    void checkKilled();
    void fireLogonTriggers();
    std::shared_ptr<const Snapshot> dynamicSnapshot();
    void alterSystem(const Statement &st);

    std::shared_ptr<InstanceCore> m_instance;
    sqlite3 *m_db = nullptr;
    SessionEnv m_env;
    std::atomic<bool> m_inTransaction = false; // read by other threads (inTransaction)
    QStringList m_savepoints;
    QHash<QString, double> m_currval;
    OutputBuffer m_output;
    std::atomic<bool> m_interrupted {false};
    // Set while a DML statement writes: a break then fails the statement through
    // ora_unbroken() instead of interrupting SQLite, which would take the whole transaction.
    std::atomic<bool> m_writing {false};
    int m_callDepth = 0; // calls in progress: a block's statements run inside its call
    std::unique_ptr<LocalCatalog> m_catalog;
    QHash<QString, std::shared_ptr<PreparedEntry>> m_cache;
    QString m_lastSql; // the text of the last entry found in the cache, and that entry
    std::shared_ptr<PreparedEntry> m_lastEntry;
    quint64 m_cacheEpoch = 0; // moves whenever an entry leaves the cache
    std::shared_ptr<VersionProbe> m_versionProbe;
    qint64 m_transactionVersion = -1;
    std::shared_ptr<SessionState> m_state;
    std::shared_ptr<SessionState> m_endedState; // the state of the last logout, for a call still unwinding
    qint64 m_callNumber = 0;
    qint64 m_snapshotCall = -1;
    std::shared_ptr<const Snapshot> m_snapshot;
    qint64 m_callRows = -1; // rows the call's DML changed
    qint64 m_callLockObject = 0; // the table it locked, and how
    int m_callLockMode = 0;
    int m_blockDepth = 0;
    std::shared_ptr<PlsqlState> m_plsqlState;
    std::vector<std::pair<qint64, QString>> m_mutating;
    bool m_inQueryFunction = false;
    bool m_loggedOn = false; // its logon triggers ran: its logoff triggers will
};

} // namespace engine
