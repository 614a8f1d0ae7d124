// The statement cache and the cursors of a session. A DML statement or query is translated and
// prepared once and kept by its text while the catalog it was made on is unchanged; a loop of
// calls with the same text finds its entry without hashing. A query's cursor borrows the
// prepared statement and converts each row's cells by its column types.
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/runtime/LocalSessions.h"
#include "engine/session/SessionCore.h"
#include "engine/session/SessionInternals.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Oracle's NUMBER is decimal: 0.1 + 0.2 is 0.3. A double result is rounded to the 15
// significant digits a double holds exactly, so the binary noise never reaches the user.
QVariant decimalValue(double d)
{
    if (!std::isfinite(d))
        return d;
    const double r = QString::number(d, 'g', 15).toDouble();
    if (std::fabs(r) < 9.2e18 && r == std::floor(r))
        return qint64(r);
    return r;
}

class LocalCursor : public EngineCursor
{
public:
    LocalCursor(sqlite3 *db, std::shared_ptr<PreparedEntry> entry, std::shared_ptr<VersionProbe> hold,
        std::shared_ptr<SessionState> state)
        : m_db(db)
        , m_entry(std::move(entry))
        , m_hold(std::move(hold))
        , m_state(std::move(state))
        , m_stmt(m_entry->stmts.front())
        , m_cols(m_entry->translation.columns)
    {
        m_entry->busy = true;
        // The column types decide every cell's conversion; look them up once, not per cell.
        m_kinds.reserve(size_t(m_cols.size()));
        for (const ResultColumn &col : std::as_const(m_cols))
            m_kinds.push_back(col.type.isDateTime() ? Kind::DateTime
                    : col.type.isNumeric()          ? Kind::Numeric
                    : col.type.isCharacter()        ? Kind::Character
                                                    : Kind::Other);
    }
    ~LocalCursor() override
    {
        releaseHold();
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_entry->busy = false;
    }

    const QList<ResultColumn> &columns() const override { return m_cols; }

    bool fetch(int max, std::vector<std::vector<QVariant>> *rows) override
    {
        if (!m_state)
            return fetchRows(max, rows);
        std::unique_lock call(m_state->callLock);
        if (m_state->killed)
            throw EngineError(28, QStringLiteral("your session has been killed"));
        if (m_done)
            return false;
        const qint64 start = callclock::now();
        const size_t before = rows->size();
        bool more = false;
        try {
            more = fetchRows(max, rows);
        } catch (const EngineError &) {
            if (m_state->killed)
                throw EngineError(28, QStringLiteral("your session has been killed"));
            throw;
        }
        if (m_entry->sql)
            m_state->fetched(*m_entry->sql, qint64(rows->size() - before), m_done,
                callclock::microseconds(callclock::now() - start));
        return more;
    }

private:
    bool fetchRows(int max, std::vector<std::vector<QVariant>> *rows)
    {
        if (m_done)
            return false;
        for (int n = 0; n < max; ++n) {
            const int rc = sqlite3_step(m_stmt);
            releaseHold(); // the query now holds the snapshot itself
            if (rc == SQLITE_DONE) {
                m_done = true;
                return false;
            }
            if (rc != SQLITE_ROW) {
                m_done = true;
                throw sqliteError(m_db, rc);
            }
            std::vector<QVariant> row;
            row.reserve(m_kinds.size());
            for (size_t c = 0; c < m_kinds.size(); ++c)
                appendValue(row, int(c), m_kinds[c]);
            rows->push_back(std::move(row));
        }
        return true;
    }

    enum class Kind : unsigned char { DateTime, Numeric, Character, Other };

    void releaseHold()
    {
        if (m_hold) {
            m_hold->release();
            m_hold.reset();
        }
    }

    // A cell is read through its sqlite3_value: one call to find the column, then the value's
    // own accessors, rather than a checked column lookup for its type, its text and its length
    // each. The value stays ours while the cursor's call holds the connection.
    static QString text(sqlite3_value *v)
    {
        // Text before bytes: sqlite3_value_bytes after sqlite3_value_text gives the length of
        // the very UTF-8 buffer just returned.
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        // ASCII, most of what a database holds, is its own Latin-1: widened without decoding.
        // The high bits are gathered eight bytes at a time.
        quint64 high = 0;
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, sizeof w);
            high |= w;
        }
        for (; i < n; ++i)
            high |= static_cast<unsigned char>(p[i]);
        return (high & 0x8080808080808080ULL) == 0 ? QString::fromLatin1(p, n) : QString::fromUtf8(p, n);
    }

    // The cell appended to row. NULL, whole numbers and text, nearly every cell, are made in
    // their place in the row rather than moved there from a temporary variant; the text's
    // string is moved into its variant, where QVariant(const QString &) would take a second
    // reference to it, two atomic operations on every cell.
    void appendValue(std::vector<QVariant> &row, int c, Kind kind) const
    {
        sqlite3_value *v = sqlite3_column_value(m_stmt, c);
        const int t = sqlite3_value_type(v);
        if (t == SQLITE_NULL) {
            row.emplace_back();
        } else if (t == SQLITE_INTEGER && kind != Kind::Character) {
            row.emplace_back(qint64(sqlite3_value_int64(v)));
        } else if (t == SQLITE_TEXT && kind != Kind::DateTime && kind != Kind::Numeric) {
            // Just made, the variant shares nothing: its string is written without detaching.
            const QVariant &out = row.emplace_back(QString());
            *const_cast<QString *>(static_cast<const QString *>(out.constData())) = text(v);
        } else {
            row.push_back(value(v, t, kind));
        }
    }

    QVariant value(sqlite3_value *v, int t, Kind kind) const
    {
        if (t == SQLITE_NULL)
            return {};
        if (kind == Kind::DateTime && t == SQLITE_TEXT) {
            // Read from the stored bytes where they stand: a date column's cells are all dates.
            if (auto dt = dateFromStorage(std::string_view(
                    reinterpret_cast<const char *>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v)))))
                return *dt;
            return text(v);
        }
        if (kind == Kind::Numeric) {
            if (t == SQLITE_INTEGER)
                return qint64(sqlite3_value_int64(v));
            if (t == SQLITE_FLOAT)
                return decimalValue(sqlite3_value_double(v));
            bool ok = false;
            const QString s = text(v);
            const qint64 i = s.toLongLong(&ok);
            if (ok)
                return i;
            const double d = s.toDouble(&ok);
            return ok ? QVariant(d) : QVariant(s);
        }
        switch (t) {
        case SQLITE_FLOAT:
            return decimalValue(sqlite3_value_double(v));
        case SQLITE_INTEGER:
            return kind == Kind::Character ? QVariant(QString::number(sqlite3_value_int64(v)))
                                           : QVariant(qint64(sqlite3_value_int64(v)));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        default:
            return text(v);
        }
    }

    sqlite3 *m_db;
    std::shared_ptr<PreparedEntry> m_entry;
    std::shared_ptr<VersionProbe> m_hold;
    std::shared_ptr<SessionState> m_state;
    sqlite3_stmt *m_stmt;
    QList<ResultColumn> m_cols;
    std::vector<Kind> m_kinds;
    bool m_done = false;
};

} // namespace

// ---------------------------------------------------------------- statement cache

qint64 SessionCore::dataVersion(bool hold)
{
    // Changes committed by other connections move PRAGMA data_version; our own DDL clears the
    // cache itself. Either way a cached translation is used only with the catalog it was made on.
    if (!m_versionProbe) {
        auto probe = std::make_shared<VersionProbe>();
        probe->stmt = prepare(m_db, QStringLiteral("PRAGMA data_version"));
        m_versionProbe = std::move(probe);
    }
    sqlite3_stmt *stmt = m_versionProbe->stmt;
    sqlite3_reset(stmt);
    const qint64 v = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    if (!hold || v < 0)
        sqlite3_reset(stmt);
    return v;
}

// A hit outside a transaction for a query no cursor has open comes back with *held set: the
// read transaction of the version check is still open, for the query to share.
std::shared_ptr<PreparedEntry> SessionCore::cached(const QString &sql, bool *held)
{
    *held = false;
    // A loop of calls sends the same text again and again: the entry of the call before is
    // found by comparing the text, without hashing it. m_lastSql shares the caller's string,
    // which Qt then keeps unchanged (a shared string is copied before it is written, and raw
    // data must stay as it is while any copy exists): the same characters at the same address
    // are the same text.
    if (!m_lastEntry || sql.size() != m_lastSql.size()
        || (sql.constData() != m_lastSql.constData()
            && std::memcmp(sql.constData(), m_lastSql.constData(), size_t(sql.size()) * sizeof(QChar))
                != 0)) {
        auto it = m_cache.constFind(sql);
        if (it == m_cache.constEnd())
            return nullptr;
        m_lastSql = sql;
        m_lastEntry = *it;
    }
    PreparedEntry &entry = *m_lastEntry;
    // Inside our own write transaction no other connection can commit: the version read when
    // the transaction began still holds.
    const bool hold = !m_inTransaction && entry.kind == Statement::Query && !entry.busy;
    const qint64 version = m_inTransaction ? m_transactionVersion : dataVersion(hold);
    if (entry.dataVersion != version) {
        if (hold)
            m_versionProbe->release();
        m_cache.remove(sql);
        m_lastEntry.reset();
        ++m_cacheEpoch;
        return nullptr;
    }
    *held = hold && version >= 0;
    // Moved, not copied: a loop of calls hands the same entry back and forth without touching
    // its reference count, two locked instructions a call. While the call holds it, a statement
    // the call runs itself finds it through the hash.
    return std::move(m_lastEntry);
}

void SessionCore::restoreLast(std::shared_ptr<PreparedEntry> &entry, quint64 epoch)
{
    // m_lastSql still names the entry unless a nested call found another (which set
    // m_lastEntry too); an entry that left the cache (DDL, a stale version) stays out of it.
    if (!m_lastEntry && epoch == m_cacheEpoch)
        m_lastEntry = std::move(entry);
}

void SessionCore::clearCache()
{
    m_cache.clear();
    m_lastEntry.reset();
    ++m_cacheEpoch;
}

std::shared_ptr<PreparedEntry> SessionCore::prepared(const QString &sql, const Statement *st)
{
    auto entry = std::make_shared<PreparedEntry>();
    entry->kind = st->kind;
    entry->dataVersion = dataVersion();
    if (st->kind == Statement::Query) {
        entry->translation = translateQuery(*st->select, *m_catalog, sql);
        if (st->select->forUpdate)
            entry->lockWait = st->select->forUpdateNoWait ? 0 : st->select->forUpdateWait;
    } else {
        entry->translation = translateDml(*st, *m_catalog);
        const char *priv = st->kind == Statement::Insert ? "INSERT"
            : st->kind == Statement::Delete              ? "DELETE"
                                                         : "UPDATE";
        const auto &target = entry->translation.target;
        if (target && !m_catalog->hasObjectPrivilege(target->owner, target->name, QString::fromLatin1(priv)))
            fail(1031, QStringLiteral("insufficient privileges"));
        for (const RelationInfo &other : std::as_const(entry->translation.otherTargets))
            if (!m_catalog->hasObjectPrivilege(other.owner, other.name, QString::fromLatin1(priv)))
                fail(1031, QStringLiteral("insufficient privileges"));
    }
    prepareStatements(m_db, *entry);
    if (SessionRegistry *registry = m_instance->registry(); registry && m_state) {
        const int command = st->kind == Statement::Query ? 3
            : st->kind == Statement::Insert              ? 2
            : st->kind == Statement::Update              ? 6
            : st->kind == Statement::Delete              ? 7
                                                         : 189;
        entry->sql = registry->parse(*m_state, sql, command, entry->translation.sql);
    }
    trackStatement(entry->sql);
    if (m_cache.size() >= 256)
        clearCache();
    m_cache.insert(sql, entry);
    return entry;
}

std::unique_ptr<EngineCursor> SessionCore::runCached(const std::shared_ptr<PreparedEntry> &cachedEntry,
    std::vector<EngineBind> &binds, qint64 *rows, bool held)
{
    std::shared_ptr<PreparedEntry> copy;
    if (cachedEntry->busy) {
        // The statement is open in another cursor: this run gets statements of its own.
        copy = std::make_shared<PreparedEntry>();
        copy->kind = cachedEntry->kind;
        copy->translation = cachedEntry->translation;
        copy->dataVersion = cachedEntry->dataVersion;
        copy->lockWait = cachedEntry->lockWait;
        copy->sql = cachedEntry->sql;
        prepareStatements(m_db, *copy);
    }
    const std::shared_ptr<PreparedEntry> &entry = copy ? copy : cachedEntry;
    const Translation &t = entry->translation;
    if (entry->kind == Statement::Query && entry->lockWait != -2 && !m_inTransaction) {
        if (held)
            m_versionProbe->release();
        held = false;
        lockForUpdate(entry->lockWait);
    }
    if (entry->kind == Statement::Query) {
        sqlite3_stmt *stmt = entry->stmts.front();
        if (sqlite3_stmt_busy(stmt))
            sqlite3_reset(stmt);
        try {
            bindAll(m_db, stmt, t.binds, binds, &entry->indexes.front(),
                {nullptr, nullptr, &entry->texts.front()});
        } catch (...) {
            if (held)
                m_versionProbe->release();
            throw;
        }
        return std::make_unique<LocalCursor>(m_db, entry, held ? m_versionProbe : nullptr, m_state);
    }
    beginWrite();
    const WriteScope writing(m_writing);
    // SQLite undoes a failed statement by itself; only MERGE, made of several, needs a savepoint.
    const bool several = entry->stmts.size() > 1;
    if (several)
        execSql(m_db, QStringLiteral("SAVEPOINT \"vm$stmt\""));
    qint64 total = 0;
    try {
        for (size_t k = 0; k < entry->stmts.size(); ++k) {
            sqlite3_stmt *stmt = entry->stmts[k];
            if (sqlite3_stmt_busy(stmt))
                sqlite3_reset(stmt);
            bindAll(m_db, stmt, t.binds, binds, &entry->indexes[k],
                {&t.bindStores, &entry->storeOf, &entry->texts[k], &entry->rules});
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
                EngineError e = sqliteError(m_db, rc);
                sqlite3_reset(stmt);
                throw e;
            }
            total += sqlite3_changes64(m_db);
            sqlite3_reset(stmt);
        }
        if (several)
            execSql(m_db, QStringLiteral("RELEASE \"vm$stmt\""));
    } catch (const EngineError &e) {
        if (several) {
            try {
                execSql(m_db, QStringLiteral("ROLLBACK TO \"vm$stmt\"; RELEASE \"vm$stmt\""));
            } catch (const EngineError &) { }
        }
        throw mapConstraintError(e, entry->kind);
    }
    if (rows)
        *rows = total;
    m_callRows = total;
    if (t.target) {
        m_callLockObject = t.target->objectId;
        m_callLockMode = 3;
    }
    return nullptr;
}

} // namespace engine
