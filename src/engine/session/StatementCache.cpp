// The statement cache and the cursors of a session. A DML statement or query is translated and
// prepared once and kept by its text while the catalog it was made on is unchanged; a loop of
// calls with the same text finds its entry without hashing. A query's cursor borrows the
// prepared statement and converts each row's cells by its column types.
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/Interval.h"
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
                    : col.type.isInterval()         ? Kind::Interval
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

    enum class Kind : unsigned char { DateTime, Numeric, Character, Interval, Other };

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
        } else if (kind == Kind::Interval) {
            row.push_back(intervalValue(v, t, m_cols[c].type));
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

    // An interval cell as the text Oracle prints; its INTEGER months or microseconds (an
    // average may leave a REAL) in the column's precisions.
    static QVariant intervalValue(sqlite3_value *v, int t, const OraType &type)
    {
        qint64 n = 0;
        if (t == SQLITE_INTEGER) {
            n = sqlite3_value_int64(v);
        } else if (t == SQLITE_FLOAT) {
            n = std::llround(sqlite3_value_double(v));
        } else {
            const QString s = text(v);
            bool whole = false;
            n = s.toLongLong(&whole);
            if (!whole)
                return s;
        }
        return type.kind == OraType::IntervalYM ? yearMonthText(n, type.precision)
                                                : daySecondText(n, type.precision, type.scale);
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

namespace {

// The columns an INSERT or UPDATE writes, for a privilege held on columns only; none for the
// statements that need the privilege on the whole table.
QStringList columnsChanged(const Statement &st, const RelationInfo &target)
{
    QStringList columns;
    if (st.kind == Statement::Update && st.update) {
        for (const Assignment &a : st.update->set)
            for (const QString &c : a.columns)
                if (!columns.contains(c.section(QLatin1Char('.'), -1)))
                    columns << c.section(QLatin1Char('.'), -1);
    } else if (st.kind == Statement::Insert && st.insert && st.insert->all.empty()) {
        columns = st.insert->columns;
        if (columns.isEmpty())
            for (const ColumnInfo &c : target.columns)
                if (c.virtualSql.isEmpty())
                    columns << c.name;
    }
    return columns;
}

} // namespace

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
        // Rows of a system-partitioned table go to a partition the statement names, which LOCAL's
        // DML cannot: Oracle's refusal of a plain INSERT holds for every one.
        if (target && st->kind == Statement::Insert
            && queryValue(m_db,
                QStringLiteral("SELECT 1 FROM \"vm$part_objects\" WHERE object_id = ? AND method = 'SYSTEM'"),
                {target->objectId})
                   .isValid())
            fail(14701,
                QStringLiteral("partition-extended name or bind variable must be used for DMLs on tables "
                               "partitioned by the System method"));
        // Read once a statement: the cache entry goes with any change to the table.
        entry->intervalTarget = target && st->kind != Statement::Delete
            && queryValue(m_db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$part_objects\" WHERE object_id = ? AND interval_text IS NOT NULL"),
                {target->objectId})
                   .isValid();
        if (target
            && !m_catalog->hasColumnPrivilege(
                target->owner, target->name, QString::fromLatin1(priv), columnsChanged(*st, *target)))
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

// A statement of a row trigger that reads or changes the table the trigger fires for.
void SessionCore::checkMutating(const Translation &t) const
{
    for (const auto &[id, name] : m_mutating)
        if (t.tables.contains(id))
            fail(4091, QStringLiteral("table %1 is mutating, trigger/function may not see it").arg(name));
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
        copy->intervalTarget = cachedEntry->intervalTarget;
        copy->sql = cachedEntry->sql;
        prepareStatements(m_db, *copy);
    }
    const std::shared_ptr<PreparedEntry> &entry = copy ? copy : cachedEntry;
    const Translation &t = entry->translation;
    if (!m_mutating.empty())
        checkMutating(t);
    if (entry->kind != Statement::Query && m_inQueryFunction)
        fail(14551, QStringLiteral("cannot perform a DML operation inside a query"));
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
    // SQLite undoes a failed statement by itself; MERGE, made of several, needs a savepoint, and
    // so does a statement that may add the partitions of an interval partitioning after its rows.
    const bool interval = entry->intervalTarget;
    const bool several = entry->stmts.size() > 1 || interval;
    // The rows an INSERT adds come after the last rowid there was.
    const qint64 lastRowid = interval && entry->kind == Statement::Insert && t.target->hasRowid
        ? queryValue(
            m_db, QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(quoteIdent(t.target->storage)))
              .toLongLong()
        : 0;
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
        if (interval)
            m_catalog->addIntervalPartitions(*t.target, lastRowid);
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
