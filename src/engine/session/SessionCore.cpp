// The session: its connection and the SQL functions bound to it, login and logout, the
// transaction (commit, rollback, savepoints, deferred constraints), and the call, which
// dispatches a statement to the statement cache, the DDL, ALTER SESSION, EXPLAIN PLAN or the
// block runner, and reports it to the instance's shared state for the dynamic views.
#include "engine/session/SessionCore.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/functions/StoreFunctions.h"
#include "engine/plsql/PlsqlRunner.h"
#include "engine/plsql/TriggerFiring.h"
#include "engine/runtime/LocalDynamicViews.h"
#include "engine/runtime/LocalSessions.h"
#include "engine/session/SessionInternals.h"
#include "engine/sql/SqlLexer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSysInfo>

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace engine {

namespace {

// The operating system's name of the user running the program (V$SESSION.OSUSER): the login's
// own account, also where the environment does not say (a service, a container, sudo -i).
QString osUserName()
{
    for (const char *name : {"USER", "LOGNAME"})
        if (const QString v = qEnvironmentVariable(name); !v.isEmpty())
            return v;
    if (const passwd *account = getpwuid(getuid()))
        return QString::fromLocal8Bit(account->pw_name);
    return QString();
}

} // namespace

namespace {

// A writer that finds another session's transaction in the way waits this long, then fails
// with ORA-00054.
constexpr int kBusyTimeoutMs = 3000;

// Atomic, so that logins on different threads get different numbers. The number counts within this
// process only; login replaces it with the registry's when the session could be listed there.
std::atomic<qint64> g_nextSid {1};

} // namespace

SessionCore::SessionCore() = default;

// Destroying a session goes through logout, so a transaction still open is committed, not undone,
// unless the session was killed.
SessionCore::~SessionCore()
{
    logout();
}

void SessionCore::openConnection(const QString &path)
{
    // The session's callers take turns on it (the access layer holds a lock per session around
    // every call and fetch), so SQLite's own per-call locking of the connection is not needed;
    // sqlite3_interrupt from another thread needs no lock either.
    int rc = sqlite3_open_v2(
        path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        fail(27041, QStringLiteral("unable to open file %1").arg(path));
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    // A break stops a reading statement at its next thousand steps. SQLite answers an
    // interrupted write by rolling the whole transaction back, so a writing statement is left
    // to ora_unbroken(), which fails it alone.
    sqlite3_progress_handler(
        m_db, 1000,
        [](void *p) {
            auto *self = static_cast<SessionCore *>(p);
            return self->m_interrupted && !self->m_writing ? 1 : 0;
        },
        this);
    execSql(m_db,
        QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=OFF; PRAGMA case_sensitive_like=ON; "
                       "PRAGMA recursive_triggers=OFF"));
    QString error;
    if (!registerOracleFunctions(m_db, &m_env, &error))
        fail(600, QStringLiteral("internal error code, arguments: [functions], [%1]").arg(error));
    registerStoreFunctions(m_db, &m_env);
    registerPlsqlCall(m_db, *this);
    // Called once a row by every DML statement's translation.
    sqlite3_create_function_v2(
        m_db, "ora_unbroken", 0, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **) {
            auto *self = static_cast<SessionCore *>(sqlite3_user_data(ctx));
            if (self->m_interrupted)
                resultError(ctx, QStringLiteral("ORA-01013: user requested cancel of current operation"));
            else
                sqlite3_result_int(ctx, 1);
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        m_db, "ora_nextval", 1, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            auto *self = static_cast<SessionCore *>(sqlite3_user_data(ctx));
            const QString key = argText(argv[0]);
            const WriteScope writing(self->m_writing); // the sequence's row is written inside the query
            try {
                const double v = self->m_instance->nextValue(self->m_db, key);
                self->m_currval[key] = v;
                resultNumber(ctx, v);
            } catch (const EngineError &e) {
                resultError(ctx, e.message());
            }
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        m_db, "ora_currval", 1, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            auto *self = static_cast<SessionCore *>(sqlite3_user_data(ctx));
            const QString key = argText(argv[0]);
            auto it = self->m_currval.constFind(key);
            if (it == self->m_currval.constEnd()) {
                resultError(ctx,
                    QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session")
                        .arg(key.section(QLatin1Char('.'), 1)));
                return;
            }
            resultNumber(ctx, *it);
        },
        nullptr, nullptr, nullptr);
    m_catalog = std::make_unique<LocalCatalog>(m_db, *this);
    registerDynamicTables(m_db, [this] { return dynamicSnapshot(); });
    // The dictionary views' helpers: which objects the current user may see, the last number
    // of a sequence (the options a table was created with are read by the store functions').
    sqlite3_create_function_v2(
        m_db, "ora_visible", 2, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            auto *self = static_cast<SessionCore *>(sqlite3_user_data(ctx));
            try {
                sqlite3_result_int(
                    ctx, self->m_catalog->isVisible(argText(argv[0]), argText(argv[1])) ? 1 : 0);
            } catch (const EngineError &e) {
                resultError(ctx, e.message());
            }
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        m_db, "ora_seq_last", 2, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            auto *self = static_cast<SessionCore *>(sqlite3_user_data(ctx));
            const QVariant v = self->m_instance->lastNumber(argText(argv[0]));
            if (v.isValid())
                resultNumber(ctx, v.toDouble());
            else
                sqlite3_result_value(ctx, argv[1]);
        },
        nullptr, nullptr, nullptr);
}

// Opens a session for a named user without password, account status or privilege checks, and
// without listing it in the registry. m_state is not set here, so execute on such a session runs
// without the call lock and the kill checks.
void SessionCore::loginInternal(const std::shared_ptr<InstanceCore> &instance, const QString &user)
{
    m_instance = instance;
    openConnection(instance->path());
    m_env.user = user;
    m_env.schema = user;
    m_env.uid
        = queryValue(m_db, QStringLiteral("SELECT user_id FROM \"vm$users\" WHERE username = ?"), {user})
              .toLongLong();
    m_env.sid = g_nextSid++;
}

void SessionCore::login(const QString &path, const QString &user, const QString &password, Mode mode)
{
    logout();
    const std::shared_ptr<LocalInstance> instance = LocalInstance::open(path);
    m_instance = std::shared_ptr<InstanceCore>(instance, &instance->core()); // keeps the instance alive
    openConnection(m_instance->path());
    try {
        const QString name = user.trimmed().startsWith(QLatin1Char('"')) ? user.trimmed().mid(1).chopped(1)
                                                                         : user.trimmed().toUpper();
        SqlStmt st(m_db,
            QStringLiteral(
                "SELECT user_id, password_hash, salt, account_status FROM \"vm$users\" WHERE username = ?"));
        st.bind(1, name);
        if (name.isEmpty() || name == QLatin1String("PUBLIC") || !st.step()
            || hashPassword(password, st.text(2)) != st.text(1))
            fail(1017, QStringLiteral("invalid username/password; logon denied"));
        const qint64 uid = st.integer(0);
        const QString status = st.text(3);
        m_env.user = name;
        m_env.schema = name;
        m_env.uid = uid;
        if (status.contains(QLatin1String("LOCKED")))
            fail(28000, QStringLiteral("The account is locked."));
        if (mode != Mode::Normal) {
            const QString priv = mode == Mode::SysDba ? QStringLiteral("SYSDBA") : QStringLiteral("SYSOPER");
            if (!queryValue(m_db,
                    QStringLiteral("SELECT 1 FROM \"vm$sys_privs\" WHERE grantee = ? AND privilege = ?"),
                    {name, priv})
                     .isValid())
                fail(1031, QStringLiteral("insufficient privileges"));
            // AS SYSDBA works as SYS; AS SYSOPER as PUBLIC with the operator's rights.
            m_env.user = mode == Mode::SysDba ? QStringLiteral("SYS") : QStringLiteral("PUBLIC");
            m_env.schema = m_env.user;
            m_env.uid = mode == Mode::SysDba ? 0 : 1;
        } else if (!m_catalog->hasSystemPrivilege(QStringLiteral("CREATE SESSION"))) {
            fail(1045, QStringLiteral("user %1 lacks CREATE SESSION privilege; logon denied").arg(name));
        }
    } catch (...) {
        m_catalog.reset();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_instance.reset();
        throw;
    }
    m_env.sid = g_nextSid++;
    m_env.serial = 1;
    m_env.host = QSysInfo::machineHostName();
    m_env.osUser = osUserName();
    m_env.program = QCoreApplication::applicationName();
    m_env.terminal = QStringLiteral("pts/0");
    if (SessionRegistry *registry = m_instance->registry()) {
        try {
            m_state = registry->logon(m_env, m_db);
            m_env.sid = m_state->sid;
            m_env.serial = m_state->serial;
        } catch (const EngineError &) {
            // The shared file is out of reach: the session works unlisted.
        }
    }
    fireLogonTriggers();
}

// AFTER LOGON triggers: their work is committed with them. One that fails refuses the logon,
// but not to a user who may administer database triggers (who could not mend it otherwise).
void SessionCore::fireLogonTriggers()
{
    const SystemEvent logon {QStringLiteral("LOGON"), {}, {}, {}};
    try {
        fireSystemTriggers(*this, systemTriggers(*this, QStringLiteral("AFTER"), logon), logon);
        if (m_inTransaction)
            commit();
    } catch (const EngineError &) {
        if (m_inTransaction)
            rollback();
        if (!m_catalog->hasSystemPrivilege(QStringLiteral("ADMINISTER DATABASE TRIGGER"))) {
            logout(); // a logon refused has no logoff
            throw;
        }
    }
    m_loggedOn = true;
}

void SessionCore::logout()
{
    if (!m_db)
        return;
    if (m_loggedOn && !(m_state && m_state->killed)) {
        // BEFORE LOGOFF triggers: their failure keeps no session from ending.
        try {
            const SystemEvent logoff {QStringLiteral("LOGOFF"), {}, {}, {}};
            fireSystemTriggers(*this, systemTriggers(*this, QStringLiteral("BEFORE"), logoff), logoff);
        } catch (const EngineError &) { }
    }
    m_loggedOn = false;
    const std::shared_ptr<SessionState> state = m_state;
    std::unique_lock<CallLock> call;
    if (state)
        call = std::unique_lock(state->callLock);
    if (m_inTransaction) {
        // An orderly logout commits, as SQL*Plus and Oracle do when a session ends normally;
        // a killed session's work is undone.
        try {
            if (state && state->killed) {
                if (!sqlite3_get_autocommit(m_db))
                    execSql(m_db, QStringLiteral("ROLLBACK"));
            } else {
                execSql(m_db, QStringLiteral("COMMIT"));
            }
        } catch (const EngineError &) { }
    }
    m_inTransaction = false;
    if (state) {
        if (SessionRegistry *registry = m_instance->registry())
            registry->logoff(state);
        m_endedState = std::move(m_state);
        m_snapshot.reset();
    }
    clearCache();
    if (m_versionProbe) {
        // A cursor may outlive the connection; it then finds no statement to release.
        sqlite3_finalize(m_versionProbe->stmt);
        m_versionProbe->stmt = nullptr;
        m_versionProbe.reset();
    }
    m_catalog.reset();
    m_plsqlState.reset(); // package state and compiled units end with the session
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_instance.reset();
}

void SessionCore::checkAlive()
{
    if (!m_db)
        fail(3114, QStringLiteral("not connected to ORACLE"));
}

void SessionCore::interrupt()
{
    // Seen by the progress handler and ora_unbroken() on the session's own thread.
    m_interrupted = true;
}

// SQLite ends the whole transaction by itself on some failures (a disk full, an I/O error, a
// kill). The session then says so once, rather than going on as if its work were still there.
bool SessionCore::transactionGone()
{
    if (!m_inTransaction || !m_db || !sqlite3_get_autocommit(m_db))
        return false;
    m_inTransaction = false;
    m_savepoints.clear();
    forgetConstraintModes();
    if (m_state)
        m_state->transactionEnded(false);
    return true;
}

bool SessionCore::callBroken() const
{
    return m_interrupted || (m_state && m_state->killed);
}

// Starts the transaction at the first write and does nothing when one is open. BEGIN IMMEDIATE
// takes the write lock now, so a conflict with another session shows here, after the busy timeout,
// and not in the middle of the statement.
void SessionCore::beginWrite()
{
    if (m_inTransaction)
        return;
    if (m_state) {
        // Another session's transaction may hold the file: the wait shows in V$SESSION and V$LOCK.
        m_state->waitStarted();
        try {
            execSql(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const EngineError &) {
            // The wait is closed on failure too, or the session would go on showing as waiting.
            // m_inTransaction is still false then, so the next write tries again.
            m_state->waitEnded(true);
            throw;
        }
        m_state->waitEnded(false);
        m_state->transactionStarted();
    } else {
        execSql(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    }
    m_inTransaction = true;
    // Read once the write lock is held: before that, another session could still commit and make
    // the number stale.
    m_transactionVersion = dataVersion();
}

// SELECT ... FOR UPDATE: the rows are locked by the file's write lock, taken as a writer takes
// it, but waiting as the query says: not at all (ORA-00054) or n seconds (ORA-30006).
void SessionCore::lockForUpdate(int waitSeconds)
{
    if (waitSeconds >= 0)
        sqlite3_busy_timeout(m_db, waitSeconds * 1000);
    try {
        beginWrite();
    } catch (const EngineError &e) {
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        if (e.code() == 54 && waitSeconds > 0)
            fail(30006, QStringLiteral("resource busy; acquire with WAIT timeout expired"));
        throw;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

void SessionCore::commit()
{
    checkAlive();
    const std::shared_ptr<SessionState> state = m_state;
    std::unique_lock<CallLock> call;
    if (state) {
        call = std::unique_lock(state->callLock);
        checkKilled();
    }
    if (!m_inTransaction) {
        forgetConstraintModes();
        return;
    }
    // Deferred constraints broken during the transaction are checked again now: still broken,
    // the whole transaction goes.
    if (!m_env.pendingConstraints.isEmpty()) {
        const QString broken = brokenDeferredConstraint(m_env.pendingConstraints.values());
        if (!broken.isEmpty()) {
            rollback();
            fail(2091,
                QStringLiteral("transaction rolled back\nORA-02291: integrity constraint (%1) violated - "
                               "parent key not found")
                    .arg(broken));
        }
    }
    if (transactionGone())
        fail(2091, QStringLiteral("transaction rolled back"));
    execSql(m_db, QStringLiteral("COMMIT"));
    m_inTransaction = false;
    forgetConstraintModes();
    if (state) {
        state->transactionEnded(true);
        if (state->endAfterTransaction && m_instance->registry())
            m_instance->registry()->endAfterTransaction(state);
    }
    m_savepoints.clear();
    clearTransactionTemporaries();
}

void SessionCore::rollback()
{
    checkAlive();
    const std::shared_ptr<SessionState> state = m_state;
    std::unique_lock<CallLock> call;
    if (state) {
        call = std::unique_lock(state->callLock);
        checkKilled();
    }
    forgetConstraintModes();
    if (!m_inTransaction || transactionGone())
        return;
    execSql(m_db, QStringLiteral("ROLLBACK"));
    m_inTransaction = false;
    if (state) {
        state->transactionEnded(false);
        if (state->endAfterTransaction && m_instance->registry())
            m_instance->registry()->endAfterTransaction(state);
    }
    m_savepoints.clear();
}

void SessionCore::forgetConstraintModes()
{
    // -1 means that no SET CONSTRAINTS ALL is in force; setConstraints stores 1 for deferred and 0
    // for immediate.
    m_env.constraintsAll = -1;
    m_env.constraintModes.clear();
    m_env.pendingConstraints.clear();
}

// The first of the given deferred constraints the rows break now, or empty.
QString SessionCore::brokenDeferredConstraint(const QStringList &tags)
{
    // Sorted, so that with several broken constraints the one reported does not depend on the
    // order in which the caller collected them.
    QStringList sorted = tags;
    sorted.sort();
    for (const QString &tag : std::as_const(sorted))
        if (m_catalog->foreignKeyBroken(tag))
            return tag;
    return QString();
}

// SET CONSTRAINT[S] {ALL | name, ...} {IMMEDIATE | DEFERRED}, for the rest of the transaction.
// Turning constraints immediate checks what they deferred first; a breach fails the statement
// and leaves the modes as they were.
void SessionCore::setConstraints(const Statement &st)
{
    // Each name is resolved and tested before anything changes, so one bad name leaves all modes
    // as they were. An unqualified name belongs to the current schema: FK1 under HR becomes
    // HR.FK1.
    QStringList tags;
    for (const QString &n : st.words) {
        const QString tag = n.contains(QLatin1Char('.')) ? n : m_env.schema + QLatin1Char('.') + n;
        const std::optional<bool> deferrable = m_catalog->isDeferrable(tag);
        if (!deferrable)
            fail(2448, QStringLiteral("constraint does not exist"));
        if (!*deferrable)
            fail(2447, QStringLiteral("cannot defer a constraint that is not deferrable"));
        tags << tag;
    }
    if (!st.constraintsDeferred) {
        // An empty word list stands for ALL and picks every pending constraint; otherwise only
        // those named are checked, and the rest stay pending for the commit.
        QStringList check;
        for (const QString &tag : std::as_const(m_env.pendingConstraints))
            if (st.words.isEmpty() || tags.contains(tag))
                check << tag;
        const QString broken = brokenDeferredConstraint(check);
        if (!broken.isEmpty())
            fail(2291,
                QStringLiteral("integrity constraint (%1) violated - parent key not found").arg(broken));
        // They leave the pending set only after the whole check has passed, so a failed statement
        // still has them checked at commit.
        for (const QString &tag : std::as_const(check))
            m_env.pendingConstraints.remove(tag);
    }
    // ALL overrides earlier settings by name, so those are cleared. The tag list is empty in this
    // case and the loop below adds nothing.
    if (st.words.isEmpty()) {
        m_env.constraintsAll = st.constraintsDeferred ? 1 : 0;
        m_env.constraintModes.clear();
    }
    for (const QString &tag : std::as_const(tags))
        m_env.constraintModes.insert(tag, st.constraintsDeferred);
}

void SessionCore::clearTransactionTemporaries()
{
    // ON COMMIT DELETE ROWS temporary tables lose their rows at every commit.
    SqlStmt st(m_db,
        QStringLiteral("SELECT t.owner || '.' || t.table_name FROM \"vm$tables\" t WHERE t.duration = "
                       "'SYS$TRANSACTION'"));
    QStringList names;
    while (st.step())
        names << st.text(0);
    // The temp schema belongs to this connection, and a listed table may not exist in it yet.
    // Deleting without the lookup would then fail a commit that has already gone through.
    for (const QString &n : names)
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?"), {n})
                .isValid())
            execSql(m_db, QStringLiteral("DELETE FROM temp.%1").arg(quoteIdent(n)));
}

// Removes the lines it returns, oldest first, and leaves the rest for the next call. A max of zero
// or less takes nothing.
QStringList SessionCore::takeOutput(int max)
{
    QStringList out;
    while (!m_output.lines.isEmpty() && out.size() < max)
        out << m_output.lines.takeFirst();
    return out;
}

std::unique_ptr<EngineCursor> SessionCore::execute(const QString &sql)
{
    std::vector<EngineBind> none;
    return execute(sql, none, nullptr);
}

// Constraint failures that SQLite reports in its own words, told as Oracle tells them.
EngineError SessionCore::mapConstraintError(const EngineError &e, Statement::Kind kind)
{
    // Only the general code 600 can carry SQLite's own wording; an error that already has a
    // specific Oracle code passes unchanged.
    if (e.code() != 600)
        return e;
    const QString msg = e.text();
    // The last dot before the closing bracket separates the column: HR.EMP.NAME gives the storage
    // name HR.EMP and the column NAME, and the storage name then splits into owner HR and table
    // EMP.
    static const QRegularExpression notNull(
        QStringLiteral("NOT NULL constraint failed: ([^\\]]+)\\.([^.\\]]+)\\]"));
    static const QRegularExpression unique(QStringLiteral("UNIQUE constraint failed: ([^\\]]+)\\]"));
    static const QRegularExpression check(QStringLiteral("CHECK constraint failed: ([^\\]]+)\\]"));
    if (auto m = notNull.match(msg); m.hasMatch()) {
        const QString storage = m.captured(1);
        const QString owner = storage.section(QLatin1Char('.'), 0, 0),
                      table = storage.section(QLatin1Char('.'), 1);
        if (kind == Statement::Update)
            return EngineError(1407,
                QStringLiteral("cannot update (\"%1\".\"%2\".\"%3\") to NULL")
                    .arg(owner, table, m.captured(2)));
        return EngineError(1400,
            QStringLiteral("cannot insert NULL into (\"%1\".\"%2\".\"%3\")")
                .arg(owner, table, m.captured(2)));
    }
    if (auto m = unique.match(msg); m.hasMatch()) {
        const QString what = m.captured(1);
        // Here SQLite names the index itself: index 'HR.UX1' loses its first seven characters and
        // the closing quote, leaving HR.UX1.
        if (what.startsWith(QLatin1String("index '")))
            return EngineError(
                1, QStringLiteral("unique constraint (%1) violated").arg(what.mid(7).chopped(1)));
        QStringList cols;
        QString storage;
        // Otherwise SQLite lists columns: HR.EMP.A, HR.EMP.B gives the storage name HR.EMP and the
        // columns A and B, from which the constraint has to be found.
        for (const QString &part : what.split(QStringLiteral(", "))) {
            storage = part.section(QLatin1Char('.'), 0, 1);
            cols << part.section(QLatin1Char('.'), 2);
        }
        const QString owner = storage.section(QLatin1Char('.'), 0, 0),
                      table = storage.section(QLatin1Char('.'), 1);
        SqlStmt st(m_db,
            QStringLiteral(
                "SELECT c.constraint_name, group_concat(cc.column_name, ',') FROM \"vm$constraints\" c "
                "JOIN \"vm$cons_columns\" cc ON cc.owner = c.owner AND cc.constraint_name = "
                "c.constraint_name "
                "WHERE c.owner = ? AND c.table_name = ? AND c.constraint_type IN ('P','U') GROUP BY "
                "c.constraint_name"));
        st.bindAll(owner, table);
        // Both lists are sorted before comparing, because group_concat promises no order and the
        // key's columns may be declared in another one.
        QStringList sorted = cols;
        sorted.sort();
        while (st.step()) {
            QStringList have = st.text(1).split(QLatin1Char(','));
            have.sort();
            if (have == sorted)
                return EngineError(
                    1, QStringLiteral("unique constraint (%1.%2) violated").arg(owner, st.text(0)));
        }
        // Unique indexes are searched only after the constraints, so where both cover the same
        // columns the constraint's name is reported. With no match in either, the message falls
        // back to the table.
        SqlStmt ix(m_db,
            QStringLiteral(
                "SELECT i.owner, i.index_name, group_concat(c.column_name, ',') FROM \"vm$indexes\" i JOIN "
                "\"vm$ind_columns\" c ON c.index_id = i.object_id WHERE i.table_owner = ? AND i.table_name = "
                "? "
                "AND i.uniqueness = 'UNIQUE' GROUP BY i.object_id"));
        ix.bindAll(owner, table);
        while (ix.step()) {
            QStringList have = ix.text(2).split(QLatin1Char(','));
            have.sort();
            if (have == sorted)
                return EngineError(
                    1, QStringLiteral("unique constraint (%1.%2) violated").arg(ix.text(0), ix.text(1)));
        }
        return EngineError(1, QStringLiteral("unique constraint (%1) violated").arg(storage));
    }
    if (auto m = check.match(msg); m.hasMatch())
        return EngineError(2290, QStringLiteral("check constraint (%1) violated").arg(m.captured(1)));
    return e;
}

std::unique_ptr<EngineCursor> SessionCore::execute(
    const QString &sql, std::vector<EngineBind> &binds, qint64 *rows)
{
    checkAlive();
    // A kill found during the call logs the session out; logout keeps the state alive (see
    // m_endedState) for the lock below to be released.
    SessionState *const state = m_state.get();
    // A failure that took the transaction with it is told as such.
    auto told = [this](const EngineError &e) {
        return transactionGone()
            ? EngineError(e.code(), e.text() + QStringLiteral("\nORA-02091: transaction rolled back"))
            : e;
    };
    if (!state) {
        try {
            return executeCall(sql, binds, rows);
        } catch (const EngineError &e) {
            throw told(e);
        }
    }
    // The call is the session's for its whole length: a kill waits for it, then rolls back.
    std::unique_lock call(state->callLock);
    checkKilled();
    ++m_callNumber;
    m_callRows = -1;
    m_callLockObject = 0;
    m_callLockMode = 0;
    const qint64 start = callclock::now();
    auto elapsed = [&] { return callclock::microseconds(callclock::now() - start); };
    std::unique_ptr<EngineCursor> cursor;
    try {
        cursor = executeCall(sql, binds, rows);
    } catch (const EngineError &e) {
        state->callEnded(elapsed(), -1, 0, 0);
        checkKilled(); // a call broken off by a kill reports the kill
        throw told(e);
    }
    state->callEnded(elapsed(), m_callRows, m_callLockObject, m_callLockMode);
    return cursor;
}

// An anonymous block is one statement: when an error leaves it, what it changed is undone and
// what came before it stays (a transaction the block itself began goes as a whole).
void SessionCore::runBlockAtomically(const QString &block, std::vector<EngineBind> &binds)
{
    const bool had = m_inTransaction;
    if (had)
        execSql(m_db, QStringLiteral("SAVEPOINT \"vm$block\""));
    try {
        runAnonymousBlock(*this, block, binds);
    } catch (const EngineError &) {
        if (had && !sqlite3_get_autocommit(m_db)) {
            try {
                execSql(m_db, QStringLiteral("ROLLBACK TO \"vm$block\"; RELEASE \"vm$block\""));
            } catch (const EngineError &) { } // the block committed: its savepoint went with it
        } else if (!had && m_inTransaction && m_callDepth == 1) {
            rollback();
        }
        throw;
    }
    if (had && !sqlite3_get_autocommit(m_db)) {
        try {
            execSql(m_db, QStringLiteral("RELEASE \"vm$block\""));
        } catch (const EngineError &) { }
    }
}

void SessionCore::trackStatement(const std::shared_ptr<SqlEntry> &sql)
{
    if (m_state)
        m_state->callStarted(sql);
}

// A session killed by another: its work is undone, its connection closed, and its call fails.
void SessionCore::checkKilled()
{
    // The first call after a kill fails with ORA-00028. The logout leaves m_db null, so later
    // calls stop at checkAlive with ORA-03114.
    if (!m_state || !m_state->killed)
        return;
    logout();
    fail(28, QStringLiteral("your session has been killed"));
}

// Gives null when the session is not listed in a registry. The result is shared, so a reader can
// keep its snapshot after a later call has replaced the session's.
std::shared_ptr<const Snapshot> SessionCore::dynamicSnapshot()
{
    SessionRegistry *registry = m_instance ? m_instance->registry() : nullptr;
    if (!registry || !m_state)
        return nullptr;
    // The views read in one call see one moment.
    if (!m_snapshot || m_snapshotCall != m_callNumber) {
        m_snapshot = std::make_shared<const Snapshot>(registry->snapshot(m_state.get()));
        m_snapshotCall = m_callNumber;
    }
    return m_snapshot;
}

// DML on a table with triggers runs with them around it (plsql/TriggerFiring.h).
std::unique_ptr<EngineCursor> SessionCore::runWithTriggers(
    const std::shared_ptr<PreparedEntry> &entry, std::vector<EngineBind> &binds, qint64 *rows, bool held)
{
    const Statement::Kind k = entry->kind;
    if ((k != Statement::Insert && k != Statement::Update && k != Statement::Delete)
        || !entry->translation.target)
        return runCached(entry, binds, rows, held);
    const DmlEvent event = k == Statement::Insert ? DmlEvent::Insert
        : k == Statement::Update                  ? DmlEvent::Update
                                                  : DmlEvent::Delete;
    if (!tableHasTriggers(*this, *entry->translation.target, event))
        return runCached(entry, binds, rows, held);
    const RelationInfo target = *entry->translation.target;
    std::unique_ptr<EngineCursor> out;
    qint64 count = 0, callRows = -1, lockObject = 0;
    int lockMode = 0;
    const qint64 written = fireAround(*this, target, event, entry->translation.singleRowValues, [&] {
        out = runCached(entry, binds, &count, held);
        callRows = m_callRows;
        lockObject = m_callLockObject;
        lockMode = m_callLockMode;
    });
    if (written >= 0)
        count = callRows = written;
    // The triggers' own statements ran as calls of their own: the call is this statement's.
    m_callRows = callRows;
    m_callLockObject = lockObject;
    m_callLockMode = lockMode;
    trackStatement(entry->sql);
    if (rows)
        *rows = count;
    return out;
}

std::unique_ptr<EngineCursor> SessionCore::executeCall(
    const QString &sql, std::vector<EngineBind> &binds, qint64 *rows)
{
    if (rows)
        *rows = 0;
    // A break ends the whole call, the statements a block runs included: only the outermost
    // call starts unbroken.
    if (m_callDepth == 0 && m_blockDepth == 0)
        m_interrupted = false;
    else if (m_interrupted)
        fail(1013, QStringLiteral("user requested cancel of current operation"));
    struct Depth
    {
        int &depth;
        explicit Depth(int &d)
            : depth(++d)
        { }
        ~Depth() { --depth; }
    } depth(m_callDepth);
    if (m_env.statementTime.isValid())
        m_env.statementTime = QDateTime(); // read when the statement first asks for SYSDATE
    if (m_versionProbe)
        m_versionProbe->release(); // an earlier cursor never fetched: its snapshot is not ours
    bool held = false;
    const quint64 epoch = m_cacheEpoch;
    if (auto hit = cached(sql, &held)) {
        struct Restore
        {
            SessionCore &s;
            std::shared_ptr<PreparedEntry> &entry;
            quint64 epoch;
            ~Restore() { s.restoreLast(entry, epoch); }
        } restore {*this, hit, epoch};
        trackStatement(hit->sql);
        return runWithTriggers(hit, binds, rows, held);
    }
    if (isPlsqlBlock(sql)) {
        m_catalog->invalidate();
        SessionRegistry *registry = m_instance->registry();
        const auto entry = registry && m_state ? registry->parse(*m_state, sql, commandTypeOf(sql)) : nullptr;
        trackStatement(entry);
        // The block's own statements are calls of their own: the call, at its end, is the block's.
        struct Retrack
        {
            SessionCore &s;
            const std::shared_ptr<SqlEntry> &entry;
            ~Retrack()
            {
                s.trackStatement(entry);
                s.m_callRows = -1;
                s.m_callLockObject = 0;
                s.m_callLockMode = 0;
            }
        } retrack {*this, entry};
        runBlockAtomically(sql, binds);
        return nullptr;
    }
    Statement st = parseStatement(sql);
    m_catalog->invalidate();
    if (st.kind != Statement::Query && st.kind != Statement::Insert && st.kind != Statement::Update
        && st.kind != Statement::Delete && st.kind != Statement::Merge) {
        // Statements outside the cache enter the shared SQL area each time; transaction
        // control stays out of it, as in Oracle.
        SessionRegistry *registry = m_instance->registry();
        const bool control = st.kind == Statement::Commit || st.kind == Statement::Rollback
            || st.kind == Statement::Savepoint || st.kind == Statement::SetTransaction
            || st.kind == Statement::SetConstraints;
        trackStatement(
            registry && m_state && !control ? registry->parse(*m_state, sql, commandTypeOf(sql)) : nullptr);
    }

    switch (st.kind) {
    case Statement::Query:
    case Statement::Insert:
    case Statement::Update:
    case Statement::Delete:
    case Statement::Merge:
        try {
            return runWithTriggers(prepared(sql, &st), binds, rows, false);
        } catch (const EngineError &e) {
            // A view that is not updatable may have INSTEAD OF triggers to do the work.
            if (e.code() == 1732 && runInsteadOf(*this, st, binds, rows))
                return nullptr;
            throw;
        }
    case Statement::Commit:
        commit();
        return nullptr;
    case Statement::Rollback:
        if (!st.savepoint.isEmpty()) {
            if (!m_savepoints.contains(st.savepoint))
                fail(1086,
                    QStringLiteral("savepoint '%1' never established in this session or is invalid")
                        .arg(st.savepoint));
            execSql(
                m_db, QStringLiteral("ROLLBACK TO %1").arg(quoteIdent(QStringLiteral("sp$") + st.savepoint)));
            m_savepoints = m_savepoints.mid(0, m_savepoints.lastIndexOf(st.savepoint) + 1);
            return nullptr;
        }
        rollback();
        return nullptr;
    case Statement::Savepoint:
        beginWrite();
        execSql(m_db, QStringLiteral("SAVEPOINT %1").arg(quoteIdent(QStringLiteral("sp$") + st.savepoint)));
        m_savepoints.removeAll(st.savepoint);
        m_savepoints << st.savepoint;
        return nullptr;
    case Statement::SetTransaction:
        return nullptr;
    case Statement::SetConstraints:
        setConstraints(st);
        return nullptr;
    case Statement::LockTable: {
        const auto relation = m_catalog->findRelation(st.target.owner, st.target.name);
        if (!relation)
            fail(942, QStringLiteral("table or view does not exist"));
        beginWrite();
        // The TM lock's mode, from the words before MODE.
        const QString text = st.text.toUpper().simplified();
        m_callLockObject = relation->objectId;
        m_callLockMode = text.contains(QLatin1String("SHARE ROW EXCLUSIVE"))                            ? 5
            : text.contains(QLatin1String("ROW EXCLUSIVE"))                                             ? 3
            : text.contains(QLatin1String("EXCLUSIVE"))                                                 ? 6
            : text.contains(QLatin1String("ROW SHARE")) || text.contains(QLatin1String("SHARE UPDATE")) ? 2
                                                                                                        : 4;
        return nullptr;
    }
    case Statement::AlterSession:
        alterSession(st);
        return nullptr;
    case Statement::AlterSystem:
        alterSystem(st);
        return nullptr;
    case Statement::ExplainPlan:
        explainPlan(st);
        return nullptr;
    case Statement::Block:
        runBlockAtomically(st.text, binds);
        return nullptr;
    default:
        runDdl(st);
        return nullptr;
    }
}

} // namespace engine
