// The instance's shared state, as Oracle keeps it in its SGA: who is connected, what SQL ran and
// how often, the counters behind V$SYSSTAT and V$SESSTAT, open transactions and their locks, and
// the initialization parameters.
//
// Sessions of every process on one database file see the same picture: each process keeps its
// own sessions' state in memory and publishes it to a companion file ("<file>-sga", SQLite)
// that all of them read. Per-statement bookkeeping stays in memory (a few counters under an
// uncontended lock); a background thread of each process writes the changes out twice a second,
// notices kills sent from other processes and drops the sessions of processes that died. A
// dynamic view publishes first, so a process always sees its own sessions as they are.
#pragma once

#include "engine/functions/SqlFunctions.h"
#include "engine/runtime/CallClock.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace engine {

// The lock of a session's or a statement's counters: held for a few instructions by the call
// that counts, and taken from other threads only by the publisher (twice a second) and the
// dynamic views. Uncontended, taking and giving it back are one atomic exchange and a plain
// store, where a mutex costs two calls and two locked instructions on every call of a session.
// Contended, it yields its turn, then sleeps in short naps while the publisher writes.
class CounterLock
{
public:
    void lock() noexcept
    {
        for (int tries = 0; m_held.exchange(true, std::memory_order_acquire);)
            while (m_held.load(std::memory_order_relaxed)) {
                if (++tries < 64)
                    std::this_thread::yield();
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
    }
    bool try_lock() noexcept { return !m_held.exchange(true, std::memory_order_acquire); }
    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held {false};
};

// The lock a session's call holds from its start to its end (SessionState::callLock). The
// session's own thread takes it on every call and fetch, sometimes again within one (a COMMIT
// inside a block); another thread takes it only to kill the session. Uncontended, taking and
// giving it back are one compare-and-swap and a plain store; a thread that must wait polls,
// which in practice only a kill does.
class CallLock
{
public:
    void lock()
    {
        while (!try_lock())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    bool try_lock() noexcept
    {
        const std::thread::id me = std::this_thread::get_id();
        if (m_owner.load(std::memory_order_relaxed) == me) {
            ++m_depth;
            return true;
        }
        std::thread::id none;
        if (!m_owner.compare_exchange_strong(none, me, std::memory_order_acquire))
            return false;
        m_depth = 1;
        return true;
    }
    template<typename Rep, typename Period>
    bool try_lock_for(const std::chrono::duration<Rep, Period> &wait)
    {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (!try_lock()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }
    void unlock() noexcept
    {
        if (--m_depth == 0)
            m_owner.store(std::thread::id(), std::memory_order_release);
    }

private:
    std::atomic<std::thread::id> m_owner {};
    int m_depth = 0; // the owner's alone
};

// The statistics the engine counts, each a row of V$STATNAME (see kStatistics).
enum Stat : int {
    StLogonsCumulative,
    StLogonsCurrent,
    StOpenedCursorsCumulative,
    StOpenedCursorsCurrent,
    StUserCommits,
    StUserRollbacks,
    StUserCalls,
    StRecursiveCalls,
    StSessionLogicalReads,
    StCpuUsed,
    StDbTime,
    StSessionUgaMemory,
    StSessionPgaMemory,
    StEnqueueWaits,
    StEnqueueRequests,
    StDbBlockGets,
    StConsistentGets,
    StPhysicalReads,
    StDbBlockChanges,
    StPhysicalWrites,
    StRedoSize,
    StTableScanRowsGotten,
    StRowsFetched,
    StSortsMemory,
    StSortsDisk,
    StSortsRows,
    StParseCountTotal,
    StParseCountHard,
    StExecuteCount,
    StBytesSent,
    StBytesReceived,
    StRoundtrips,
    StCount
};

// One statement of the shared SQL area (a V$SQL row). Counters are written under lock by the
// sessions that run it and read by the publisher.
struct SqlEntry
{
    QString text;
    QString sqlId;
    qint64 hash = 0;
    QByteArray address;
    int commandType = 0;
    qint64 parsingUserId = 0;
    QString parsingSchema;
    QDateTime firstLoad;
    QStringList objects; // "OWNER.NAME" of the tables and views it reads or writes

    struct Counters
    {
        qint64 executions = 0, elapsedUs = 0, cpuUs = 0, rows = 0, bufferGets = 0, diskReads = 0,
               parseCalls = 0, fetches = 0, sorts = 0, endOfFetch = 0;
    };
    CounterLock lock;
    Counters now; // since this process loaded it
    Counters flushed; // the part already published
    qint64 lastActiveMs = 0;
};

// One connected session of this process.
struct SessionState
{
    // Fixed at logon.
    qint64 sid = 0, serial = 0, userId = 0;
    QString username, osUser, machine, terminal, program, process;
    QDateTime logonTime;

    // Held for the length of every call and fetch; a kill takes it to roll back between calls.
    CallLock callLock;
    std::atomic<bool> killed {false};
    // DISCONNECT SESSION ... POST_TRANSACTION: ends the session when its transaction ends.
    std::atomic<bool> endAfterTransaction {false};

    // The fields below, under lock.
    CounterLock lock;
    sqlite3 *db = nullptr; // null once logged out
    QString schema;
    qint64 schemaId = 0;
    QString module, action, clientInfo;
    bool active = false;
    int command = 0;
    std::shared_ptr<SqlEntry> current, previous;
    qint64 lastCallMs = 0, callStartMs = 0;
    std::array<qint64, StCount> stats {};
    std::array<qint64, StCount> flushedStats {};
    QList<std::shared_ptr<SqlEntry>> cursors; // most recent first
    QHash<QString, QString> parameters; // set by ALTER SESSION, lower-case names
    // The open transaction.
    bool inTransaction = false;
    QDateTime transactionStart;
    qint64 transactionSeq = 0;
    qint64 undoRecords = 0;
    QList<QPair<qint64, int>> tableLocks; // object id, lock mode
    // A wait for another session's lock.
    bool waiting = false;
    qint64 waitStartMs = 0;
    qint64 waits = 0, waitedUs = 0;
    bool dirty = true;
    // The executions of pendingSql not yet added to its counters: a loop of calls of one
    // statement counts them here, under this lock alone, and they move to the statement when
    // the session runs another or the registry publishes (foldPending).
    std::shared_ptr<SqlEntry> pendingSql;
    SqlEntry::Counters pending;
    qint64 pendingActiveMs = 0;
    qint64 pendingBase = 0; // the statement's executions when last folded

    void add(Stat s, qint64 v) { stats[size_t(s)] += v; }
    // Under lock: the pending executions added to their statement's counters.
    void foldPending();

    // The bookkeeping of the session's own calls: a few counters under the two locks, nothing
    // written anywhere (the registry publishes).
    void callStarted(const std::shared_ptr<SqlEntry> &sql);
    // elapsedUs of the call; rows a DML statement changed (-1 for a query); the table it locked.
    void callEnded(qint64 elapsedUs, qint64 rows, qint64 lockObject, int lockMode);
    void fetched(SqlEntry &sql, qint64 rows, bool done, qint64 elapsedUs);
    void transactionStarted();
    void transactionEnded(bool commit);
    void waitStarted();
    void waitEnded(bool failed);
};

// What the dynamic views show, read at one moment from the shared file.
struct SnapSession
{
    qint64 sid = 0, serial = 0, userId = 0, schemaId = 0, pid = 0;
    QString username, schema, osUser, machine, terminal, program, process, module, action, clientInfo, host;
    QDateTime logonTime;
    bool active = false;
    int command = 0;
    QString sqlId, prevSqlId;
    qint64 lastCallMs = 0, callStartMs = 0;
    bool inTransaction = false;
    QDateTime transactionStart;
    qint64 transactionSeq = 0, undoRecords = 0;
    QList<QPair<qint64, int>> tableLocks;
    bool waiting = false;
    qint64 waitStartMs = 0, waits = 0, waitedUs = 0;
    QStringList cursors;
    QHash<QString, QString> parameters;
    std::array<qint64, StCount> stats {};
};

struct SnapSql
{
    QString sqlId, text, parsingSchema, firstLoad;
    qint64 hash = 0, parsingUserId = 0, lastActiveMs = 0;
    int commandType = 0;
    QByteArray address;
    SqlEntry::Counters counters;
    QStringList objects;
};

// One log switch: the online log of that sequence was left at that moment, when the instance
// had written that much redo.
struct LogSwitch
{
    qint64 sequence = 0, timeMs = 0, redo = 0;
};

// Each online redo log takes this much redo before the instance switches to the next.
constexpr qint64 kRedoLogBytes = 200LL * 1024 * 1024;

struct Snapshot
{
    QDateTime now, startup;
    QString host;
    qint64 pid = 0;
    std::vector<SnapSession> sessions;
    std::vector<SnapSql> sql;
    std::array<qint64, StCount> system {};
    QHash<QString, QString> memory, spfile, comments; // parameters ALTER SYSTEM set
    std::vector<LogSwitch> logSwitches; // oldest first; the current log is the one after the last
    qint64 checkpointSequence = 0; // the logs up to this one are checkpointed
    qint64 callerSid = 0;
    qint64 currentLogSequence() const { return logSwitches.empty() ? 1 : logSwitches.back().sequence + 1; }
    const SnapSession *session(qint64 sid) const;
    const SnapSql *statement(const QString &sqlId) const;
};

class SessionRegistry
{
public:
    explicit SessionRegistry(const QString &databasePath);
    ~SessionRegistry();
    SessionRegistry(const SessionRegistry &) = delete;
    SessionRegistry &operator=(const SessionRegistry &) = delete;

    QDateTime startupTime() const { return m_startup; }

    // A new session: SID and serial number, published at once.
    std::shared_ptr<SessionState> logon(const SessionEnv &env, sqlite3 *db);
    void logoff(const std::shared_ptr<SessionState> &state);
    // A session whose transaction ended after a DISCONNECT SESSION ... POST_TRANSACTION: it
    // leaves the views, and its next call fails.
    void endAfterTransaction(const std::shared_ptr<SessionState> &state);

    // The shared SQL area entry of a statement text parsed by a user; counts a parse call.
    std::shared_ptr<SqlEntry> parse(
        SessionState &session, const QString &text, int commandType, const QStringList &translated = {});

    // ALTER SYSTEM (the words after SYSTEM) and ALTER SESSION SET of a parameter this instance
    // keeps; the latter returns false for a name that is no parameter at all.
    void alterSystem(SessionState &caller, const QStringList &words);
    bool alterSessionParameter(SessionState &caller, const QString &name, const QString &value);

    // The shared state as the caller sees it, its own part published first.
    Snapshot snapshot(SessionState *caller);

    // Writes what changed to the shared file (and removes the sessions of dead processes).
    void publish();

    static QString sqlIdOf(const QString &text, qint64 *hash);

private:
    void openShared();
    void startupIfFirst();
    void poll();
    std::vector<std::shared_ptr<SessionState>> publishLocked();
    void abort(const std::shared_ptr<SessionState> &victim);
    void removeDeadProcesses();
    void kill(SessionState &caller, qint64 sid, qint64 serial, bool postTransaction);
    std::vector<std::shared_ptr<SessionState>> localSessions();
    // The sessions' pending executions added to their statements, before the counters are read.
    static void foldPending(const std::vector<std::shared_ptr<SessionState>> &sessions);
    QHash<QString, QString> parameterTable(const char *table, QHash<QString, QString> *comments = nullptr);
    // The switches recorded, then those the redo written since the last one made (under m_lock).
    std::vector<LogSwitch> logSwitches(qint64 redoNow);
    void switchLogfile();
    void checkpoint();

    QString m_path;
    sqlite3 *m_db = nullptr; // the companion file
    QDateTime m_startup;
    qint64 m_pid = 0;
    QString m_host;
    QString m_processStart;

    std::mutex m_lock; // everything below, and m_db
    std::vector<std::weak_ptr<SessionState>> m_sessions;
    QHash<QString, std::shared_ptr<SqlEntry>> m_sql; // by sql_id and parsing user
    qint64 m_lastCleanMs = 0;

    std::thread m_thread;
    std::mutex m_waitLock;
    std::condition_variable m_wake;
    bool m_stop = false;
};

} // namespace engine
