// The LOCAL instance: an Oracle-dialect database kept in one SQLite file, and its sessions.
//
// One LocalInstance object exists per database file in a process; sessions on the same file
// share it. Every session has its own SQLite connection (WAL), so sessions see only each
// other's committed work, as Oracle sessions do. Sequences live in a companion file
// ("<file>-seq") with a connection of their own: NEXTVAL is never undone by a rollback and
// never waits on another session's transaction, as in Oracle.
#pragma once

#include "engine/core/EngineTypes.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/sql/SqlStatement.h"
#include "engine/translate/SqlTranslator.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class LocalSession;
class SessionRegistry;
struct PreparedEntry;
struct SessionState;
struct Snapshot;
struct SqlEntry;
struct VersionProbe;

class LocalInstance
{
public:
    // The instance of a file, created (catalog, SYS, seed scripts) when the file is new.
    static std::shared_ptr<LocalInstance> open(const QString &path);
    ~LocalInstance();

    QString path() const { return m_path; }
    static QString defaultPath(); // the user's data folder
    static QString versionText(); // V$VERSION's banner
    // Process-wide SQLite settings the instance runs with (no memory statistics, so no global
    // lock on every allocation). Takes effect only before the process's first SQLite call;
    // open() calls it, and a program that opens SQLite itself first calls it earlier.
    static void configureSqlite();

    // NEXTVAL of a sequence (key "OWNER.NAME") read from the catalog through db.
    double nextValue(sqlite3 *db, const QString &key);
    void dropSequenceCache(const QString &key);
    QVariant lastNumber(const QString &key); // the next number a fresh cache would start at
    static QStringList splitSeedScript(const QString &script);

    // The shared state behind the dynamic views; null when the companion file cannot be opened.
    SessionRegistry *registry() const { return m_registry.get(); }

private:
    explicit LocalInstance(const QString &path);
    void create();

    QString m_path;
    std::mutex m_seqLock;
    sqlite3 *m_seqDb = nullptr;
    struct Cached {
        double next = 0, last = 0; // next value to hand out, last value of the cached block
        bool valid = false;
    };
    QHash<QString, Cached> m_seqCache;
    std::unique_ptr<SessionRegistry> m_registry;
};

struct EngineBind {
    QString name; // upper case, without the colon
    QVariant value;
    OraType type; // Unknown: from the value
    bool out = false;
};

class EngineCursor
{
public:
    virtual ~EngineCursor() = default;
    virtual const QList<ResultColumn> &columns() const = 0;
    virtual bool fetch(int max, std::vector<std::vector<QVariant>> *rows) = 0; // false once done
};

class LocalSession
{
public:
    enum class Mode { Normal, SysDba, SysOper };

    LocalSession();
    ~LocalSession();

    // Throws EngineError: ORA-01017 for a wrong user or password, ORA-28000 for a locked
    // account, ORA-01031 for SYSDBA/SYSOPER without the privilege.
    void login(const QString &path, const QString &user, const QString &password, Mode mode = Mode::Normal);
    void logout();
    bool loggedIn() const { return m_db != nullptr; }
    QString user() const { return m_env.user; }
    SessionEnv &env() { return m_env; }
    const SessionEnv &env() const { return m_env; }

    // Runs one statement; a query returns its cursor (fetching on demand), anything else
    // returns null and sets *rows. OUT binds are written back. Throws EngineError.
    std::unique_ptr<EngineCursor> execute(const QString &sql, std::vector<EngineBind> &binds, qint64 *rows = nullptr);
    std::unique_ptr<EngineCursor> execute(const QString &sql);
    void commit();
    void rollback();
    void interrupt(); // any thread

    // DBMS_OUTPUT of this session.
    QStringList takeOutput(int max);

    // For the instance's own use (seeding).
    sqlite3 *db() const { return m_db; }
    void loginInternal(const std::shared_ptr<LocalInstance> &instance, const QString &user);

private:
    friend class LocalCatalog;
    void beginWrite();
    void runDdl(const Statement &st);
    void openConnection(const QString &path);
    void checkAlive();
    void clearTransactionTemporaries();
    void setConstraints(const Statement &st);
    QString brokenDeferredConstraint(const QStringList &tags);
    void forgetConstraintModes();
    void alterSession(const Statement &st);
    void runBlock(const Statement &st, std::vector<EngineBind> &binds);
    void runBlockCalls(const std::vector<BlockCall> &calls, std::vector<EngineBind> &binds);
    void explainPlan(const Statement &st);
    EngineError mapConstraintError(const EngineError &e, Statement::Kind kind);
    QVariant evaluate(const Expr &e, std::vector<EngineBind> &binds);
    QString translateColumnExpressionWithBinds(const Expr &e);
    static void copyExpr(const Expr &from, Expr &to);
    void setBind(std::vector<EngineBind> &binds, const Expr &target, const QVariant &value);
    qint64 dataVersion(bool hold = false);
    std::shared_ptr<PreparedEntry> cached(const QString &sql, bool *held);
    std::shared_ptr<PreparedEntry> prepared(const QString &sql, const Statement *st);
    std::unique_ptr<EngineCursor> runCached(std::shared_ptr<PreparedEntry> entry,
        std::vector<EngineBind> &binds, qint64 *rows, bool held = false);
    void clearCache();
    // The dynamic views' side of a session: its entry in the instance's registry, the statement
    // of the running call, kills.
    std::unique_ptr<EngineCursor> executeCall(const QString &sql, std::vector<EngineBind> &binds, qint64 *rows);
    void trackStatement(const std::shared_ptr<SqlEntry> &sql);
    void checkKilled();
    void endKilled();
    std::shared_ptr<const Snapshot> dynamicSnapshot();
    void alterSystem(const Statement &st);

    std::shared_ptr<LocalInstance> m_instance;
    sqlite3 *m_db = nullptr;
    SessionEnv m_env;
    bool m_inTransaction = false;
    QStringList m_savepoints;
    QHash<QString, double> m_currval;
    // DBMS_OUTPUT
    bool m_outputEnabled = false;
    int m_outputLimit = 20000;
    QStringList m_outputLines;
    QString m_outputPartial;
    std::atomic<bool> m_interrupted{false};
    std::unique_ptr<class LocalCatalog> m_catalog;
    QHash<QString, std::shared_ptr<PreparedEntry>> m_cache;
    QString m_lastSql; // the text of the last entry found in the cache, and that entry
    std::shared_ptr<PreparedEntry> m_lastEntry;
    std::shared_ptr<VersionProbe> m_versionProbe;
    qint64 m_transactionVersion = -1;
    std::shared_ptr<SessionState> m_state;
    std::shared_ptr<SessionState> m_endedState; // the state of the last logout, for a call still unwinding
    qint64 m_callNumber = 0;
    qint64 m_snapshotCall = -1;
    std::shared_ptr<const Snapshot> m_snapshot;
    qint64 m_callRows = -1;       // rows the call's DML changed
    qint64 m_callLockObject = 0; // the table it locked, and how
    int m_callLockMode = 0;
};

} // namespace engine
