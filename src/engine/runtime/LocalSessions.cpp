// The instance's shared state: sessions, the SQL area, counters, transactions and parameters,
// published through the companion file "<file>-sga" (see LocalSessions.h).
#include "engine/runtime/LocalSessions.h"
#include "engine/core/EngineError.h"

#include "engine/core/SqliteUtil.h"
#include "engine/runtime/LocalDynamicViews.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace engine {

namespace {

// SIDs below this belong to the instance's background processes.
constexpr qint64 kFirstUserSid = 20;
// How often the background thread publishes and looks for kills; a process that has not
// been heard of for kStaleMs on another host counts as gone.
constexpr int kPollMs = 500;
// A living process renews its heartbeat about every 500 ms, so 60000 ms lets some 120 rounds be
// missed before its rows are cleared away.
constexpr qint64 kStaleMs = 60000;
// Bounds each session's cursor list; parse() drops the cursor parsed longest ago once the list
// would grow past this.
constexpr int kMaxCursors = 50;
// Serves two limits: the rows kept in sqlarea, and the size of m_sql above which publishLocked()
// lets go of statements no session holds.
constexpr int kMaxStatements = 2000;

// Each process runs this when it opens the file, so every table is created only if absent. The
// inserts into sqlarea, parameter, spfile, instance, process, serials and log_switch give values
// by position, and startup copies spfile into parameter with SELECT *, so column order matters
// here. The stat columns hold the numeric value of Stat: renumbering that enum would change the
// meaning of rows already stored.
const char *const kSharedDdl = R"SQL(
CREATE TABLE IF NOT EXISTS instance (key TEXT PRIMARY KEY, value);
CREATE TABLE IF NOT EXISTS process (host TEXT, pid INTEGER, started TEXT, heartbeat INTEGER, PRIMARY KEY (host, pid));
CREATE TABLE IF NOT EXISTS serials (sid INTEGER PRIMARY KEY, serial INTEGER);
CREATE TABLE IF NOT EXISTS session (
  sid INTEGER PRIMARY KEY, serial INTEGER, host TEXT, pid INTEGER, user_id INTEGER, username TEXT, schema_id INTEGER,
  schemaname TEXT, osuser TEXT, machine TEXT, terminal TEXT, program TEXT, process TEXT, module TEXT, action TEXT,
  client_info TEXT, logon_ms INTEGER, active INTEGER, command INTEGER, sql_id TEXT, prev_sql_id TEXT, last_call_ms INTEGER,
  call_start_ms INTEGER, txn_start_ms INTEGER, txn_seq INTEGER, undo_recs INTEGER, locks TEXT, waiting INTEGER,
  wait_start_ms INTEGER, waits INTEGER, waited_us INTEGER, cursors TEXT, params TEXT);
CREATE TABLE IF NOT EXISTS sesstat (sid INTEGER, stat INTEGER, value INTEGER, PRIMARY KEY (sid, stat)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS sysstat (stat INTEGER PRIMARY KEY, value INTEGER);
CREATE TABLE IF NOT EXISTS sqlarea (
  key TEXT PRIMARY KEY, sql_id TEXT, hash INTEGER, text TEXT, command_type INTEGER, user_id INTEGER, schemaname TEXT,
  objects TEXT, first_load TEXT, last_active_ms INTEGER, executions INTEGER, elapsed_us INTEGER, cpu_us INTEGER,
  rows_processed INTEGER, buffer_gets INTEGER, disk_reads INTEGER, parse_calls INTEGER, fetches INTEGER, sorts INTEGER,
  end_of_fetch INTEGER);
CREATE TABLE IF NOT EXISTS parameter (name TEXT PRIMARY KEY, value TEXT, comment TEXT);
CREATE TABLE IF NOT EXISTS spfile (name TEXT PRIMARY KEY, value TEXT, comment TEXT);
CREATE TABLE IF NOT EXISTS log_switch (sequence INTEGER PRIMARY KEY, time_ms INTEGER, redo INTEGER);
)SQL";

// The wall clock to the millisecond, read several times per statement: the coarse clock costs
// a few nanoseconds and is exact enough for call and logon times.
qint64 nowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

namespace {

// The start time of a process, in clock ticks since boot: with the pid it names one process,
// even after the pid is reused.
QString processStart(qint64 pid)
{
    // An empty result means the start time could not be read; processAlive() then relies on the
    // pid alone.
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    // The command name may hold blanks; the fields after it are counted from its closing ")".
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    // Skipping ") " makes fields[0] the third field of the stat line, the process state, so
    // fields[19] is field 22, the start time.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

// Tells whether the process that registered this pid and start time still runs on this host. It is
// no use for a pid of another host; callers judge those by their heartbeat.
bool processAlive(qint64 pid, const QString &started)
{
    // Signal 0 delivers nothing and only checks that the pid exists. EPERM also proves that it
    // does, under another user.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    const QString now = processStart(pid);
    // If either start time is unknown the process counts as alive, because taking a running
    // process for dead would delete its sessions.
    return now.isEmpty() || started.isEmpty() || now == started;
}

// Writes the locks as "object:mode" pairs separated by blanks for the locks column: object 512 in
// mode 3 and object 600 in mode 6 give "512:3 600:6".
QString locksText(const QList<QPair<qint64, int>> &locks)
{
    QStringList parts;
    for (const auto &l : locks)
        parts << QStringLiteral("%1:%2").arg(l.first).arg(l.second);
    return parts.join(QLatin1Char(' '));
}

// The inverse of locksText(). Skipping empty parts makes an empty column an empty list instead of
// one lock on object 0.
QList<QPair<qint64, int>> locksFromText(const QString &text)
{
    QList<QPair<qint64, int>> out;
    for (const QString &p : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << qMakePair(
            p.section(QLatin1Char(':'), 0, 0).toLongLong(), p.section(QLatin1Char(':'), 1).toInt());
    return out;
}

// Writes one "name=value" line per parameter for the params column. The order follows the hash and
// carries no meaning.
QString paramsText(const QHash<QString, QString> &params)
{
    QStringList parts;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value();
    return parts.join(QLatin1Char('\n'));
}

// Splits each line at its first "=" only, so a value that contains "=" itself comes back whole.
QHash<QString, QString> paramsFromText(const QString &text)
{
    QHash<QString, QString> out;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return out;
}

// The address a client passes back (V$SESSION.SQL_ADDRESS): the same for the same statement
// in every process.
QByteArray sqlAddress(qint64 hash)
{
    // The low 24 bits of the hash, times 16, are added to a fixed base and written as 16 hex
    // digits, which make 8 bytes. Hash 1 gives 000000007f000010. Statements whose hashes agree in
    // those 24 bits share an address, so it does not identify a statement by itself.
    return QByteArray::fromHex(
        QByteArray::number(0x7f000000LL + (hash & 0xffffff) * 16, 16).rightJustified(16, '0'));
}

// Zero is stored where there is no time, such as txn_start_ms outside a transaction, and becomes
// an invalid QDateTime instead of 1970.
QDateTime fromMs(qint64 ms)
{
    return ms ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime();
}

// Runs f in an IMMEDIATE transaction of the companion file.
template<typename F>
void inTransaction(sqlite3 *db, F f)
{
    // IMMEDIATE takes the write lock before f reads anything, so what f reads cannot be changed by
    // another process before f writes. SQLite does not nest BEGIN, so f must not call
    // inTransaction() again on this connection, and the callers hold m_lock to keep other threads
    // out of the open transaction.
    execSql(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        f();
        execSql(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // A failing ROLLBACK is swallowed so that the caller sees the error that broke the
        // transaction, not the one that followed it.
        try {
            execSql(db, QStringLiteral("ROLLBACK"));
        } catch (const EngineError &) { }
        throw;
    }
}

} // namespace

// ---------------------------------------------------------------- a session's own calls

void SessionState::callStarted(const std::shared_ptr<SqlEntry> &sql)
{
    // The lock keeps the background thread from publishing a half-updated call. Nothing is written
    // to the shared file here; the call only sets dirty, and the next publish picks the changes
    // up.
    std::lock_guard g(lock);
    active = true;
    // A loop of calls runs one statement over and over: current is then already it.
    if (current != sql)
        current = sql;
    // A call without a statement is shown as command 0, and its text adds nothing to the bytes
    // received.
    command = sql ? sql->commandType : 0;
    callStartMs = nowMs();
    add(StUserCalls, 1);
    add(StExecuteCount, 1);
    add(StRoundtrips, 1);
    // Traffic is estimated, not measured: a statement of 40 characters counts as 100 bytes
    // received.
    if (sql)
        add(StBytesReceived, sql->text.size() + 60);
    // Without this flag publishLocked() only checks that the session's row still exists and skips
    // the state and counters.
    dirty = true;
}

// Books a finished call. A rows value of zero or more marks a call that changed data: rows = 10
// gives 13 logical reads, 20 block changes, 2600 bytes of redo and 10 undo records. A negative
// value marks one that did not, with 3 consistent gets. Session counters are updated at once,
// while the statement's share is collected in pending.
void SessionState::callEnded(qint64 elapsedUs, qint64 rows, qint64 lockObject, int lockMode)
{
    // current stays set after the call (it counts only while active), so that a statement run
    // again needs no new reference; only this session's own calls change it.
    std::lock_guard g(lock);
    // If no call is active the session counters still move, but no statement is charged.
    SqlEntry *sql = active && current ? current.get() : nullptr;
    if (sql && previous != current)
        previous = current;
    active = false;
    lastCallMs = nowMs();
    // Time is kept in hundredths of a second and cut off, so 25000 us adds 2 and a call under 10
    // ms adds nothing.
    add(StDbTime, elapsedUs / 10000);
    add(StCpuUsed, elapsedUs / 10000);
    add(StBytesSent, 120);
    const qint64 gets = 3 + std::max<qint64>(rows, 0);
    add(StSessionLogicalReads, gets);
    if (rows >= 0) {
        add(StDbBlockGets, gets);
        add(StDbBlockChanges, rows * 2);
        add(StRedoSize, rows * 260);
        undoRecords += rows;
    } else {
        add(StConsistentGets, gets);
    }
    // One entry is kept per table with the strongest mode asked for: mode 3, then 6, then 3 again
    // leaves 6. Outside a transaction no lock is noted, since transactionEnded() would have no
    // occasion to clear it.
    if (lockObject && inTransaction) {
        bool held = false;
        for (auto &l : tableLocks)
            if (l.first == lockObject) {
                l.second = std::max(l.second, lockMode);
                held = true;
            }
        if (!held)
            tableLocks.append(qMakePair(lockObject, lockMode));
    }
    if (!sql)
        return;
    // The statement's own counters, shared with the other sessions that run it, are taken
    // under its lock only when the session moves on to another statement.
    if (pendingSql.get() != sql) {
        // Must come before pendingSql changes, because the collected counts belong to the old
        // statement. foldPending() takes and releases that statement's lock itself; only then is
        // the new one locked.
        foldPending();
        pendingSql = current;
        std::lock_guard s(sql->lock);
        pendingBase = sql->now.executions;
    }
    // From here on the numbers go into the session's own pending block, so running one statement
    // in a loop does not touch a lock shared with other sessions.
    ++pending.executions;
    pending.elapsedUs += elapsedUs;
    pending.cpuUs += elapsedUs;
    pending.bufferGets += gets;
    // pendingBase holds the executions already folded in. With base 0 the first run makes 0 + 1
    // and counts a disk read; the second makes 2 and does not.
    if (pendingBase + pending.executions == 1)
        ++pending.diskReads; // the first run reads its blocks in
    if (rows >= 0)
        pending.rows += rows;
    pendingActiveMs = lastCallMs;
}

// Moves the collected counts into the statement's shared counters. The caller must hold the
// session's lock, as callEnded() and the registry's foldPending() do; the order is session lock
// first, then statement lock.
void SessionState::foldPending()
{
    // Nothing collected means nothing to add, so the statement's lock is not taken for it.
    if (!pendingSql || !pending.executions)
        return;
    SqlEntry &sql = *pendingSql;
    std::lock_guard g(sql.lock);
    sql.now.executions += pending.executions;
    sql.now.elapsedUs += pending.elapsedUs;
    sql.now.cpuUs += pending.cpuUs;
    sql.now.bufferGets += pending.bufferGets;
    sql.now.diskReads += pending.diskReads;
    sql.now.rows += pending.rows;
    sql.lastActiveMs = std::max(sql.lastActiveMs, pendingActiveMs);
    // pendingSql stays set so that the next run of the same statement goes on collecting. The new
    // base includes the runs other sessions have folded in meanwhile.
    pendingBase = sql.now.executions;
    pending = {};
}

// Books one fetch for the session and for its statement. The statement's counters are updated
// directly, without pending, and the session's lock is released before the statement's is taken.
void SessionState::fetched(SqlEntry &sql, qint64 rows, bool done, qint64 elapsedUs)
{
    {
        std::lock_guard g(lock);
        add(StUserCalls, 1);
        add(StRoundtrips, 1);
        add(StRowsFetched, rows);
        add(StTableScanRowsGotten, rows);
        // Eight rows are reckoned to a block, plus one: a fetch of 100 rows counts 100 / 8 + 1 =
        // 13 reads, and an empty fetch counts 1.
        add(StConsistentGets, rows / 8 + 1);
        add(StSessionLogicalReads, rows / 8 + 1);
        add(StBytesSent, rows * 48 + 40);
        lastCallMs = nowMs();
        dirty = true;
    }
    std::lock_guard g(sql.lock);
    ++sql.now.fetches;
    sql.now.rows += rows;
    sql.now.bufferGets += rows / 8 + 1;
    sql.now.elapsedUs += elapsedUs;
    sql.now.cpuUs += elapsedUs;
    // Counts executions fetched to their end, so only the fetch that exhausts the rows adds to it.
    if (done)
        ++sql.now.endOfFetch;
    sql.lastActiveMs = nowMs();
}

void SessionState::transactionStarted()
{
    // One sequence serves all sessions of this process, so two of their transactions do not get
    // the same number. The first is 1001.
    static std::atomic<qint64> sequence {0};
    std::lock_guard g(lock);
    inTransaction = true;
    transactionStart = QDateTime::currentDateTime();
    transactionSeq = 1000 + ++sequence;
    // Undo records and locks belong to one transaction; leftovers of the previous one would be
    // published as part of this one.
    undoRecords = 0;
    tableLocks.clear();
    dirty = true;
}

void SessionState::transactionEnded(bool commit)
{
    std::lock_guard g(lock);
    // A commit or rollback without an open transaction changes nothing and is not counted.
    if (!inTransaction)
        return;
    inTransaction = false;
    tableLocks.clear();
    undoRecords = 0;
    // transactionSeq keeps its old value; a reader recognizes the end by the start time, which is
    // published as 0 once inTransaction is false.
    add(commit ? StUserCommits : StUserRollbacks, 1);
    dirty = true;
}

void SessionState::waitStarted()
{
    std::lock_guard g(lock);
    waiting = true;
    waitStartMs = nowMs();
    // Each wait counts as a request here, however short it turns out; waitEnded() decides whether
    // it also counts as a wait.
    add(StEnqueueRequests, 1);
    dirty = true;
}

void SessionState::waitEnded(bool failed)
{
    std::lock_guard g(lock);
    waiting = false;
    // The clock gives milliseconds and the counters hold microseconds. A wait of 4 ms makes 4000,
    // below the limit of 10000, and is dropped unless it failed; one of 12 ms adds 12000.
    const qint64 waited = (nowMs() - waitStartMs) * 1000;
    // Only a wait that took time counts as one, as Oracle counts enqueue waits.
    if (failed || waited >= 10000) {
        ++waits;
        waitedUs += waited;
        add(StEnqueueWaits, 1);
    }
    dirty = true;
}

// Returns null if no session has this SID. The pointer leads into the snapshot and is valid only
// as long as the snapshot lives.
const SnapSession *Snapshot::session(qint64 sid) const
{
    for (const SnapSession &s : sessions)
        if (s.sid == sid)
            return &s;
    return nullptr;
}

// The SQL area has one entry per text and parsing schema, so several can share a SQL_ID. This
// returns the first in the snapshot's order, the one loaded earliest, or null.
const SnapSql *Snapshot::statement(const QString &sqlId) const
{
    for (const SnapSql &s : sql)
        if (s.sqlId == sqlId)
            return &s;
    return nullptr;
}

// Oracle's SQL_ID: the last 64 bits of the MD5 of the text (with its terminating zero) in base
// 32; the hash value is their lower half.
QString SessionRegistry::sqlIdOf(const QString &text, qint64 *hash)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    // Reads four bytes with the lowest first, whatever the byte order of the machine: 01 02 03 04
    // gives 0x04030201.
    auto word = [&](int at) {
        return quint32(quint8(md5[at])) | quint32(quint8(md5[at + 1])) << 8
            | quint32(quint8(md5[at + 2])) << 16 | quint32(quint8(md5[at + 3])) << 24;
    };
    const quint64 value = quint64(word(8)) << 32 | word(12);
    // The caller may pass null if it wants only the identifier.
    if (hash)
        *hash = qint64(word(12));
    // The 32 digits leave out e, i, l and o. Changing their order would change each SQL_ID.
    static const char alphabet[] = "0123456789abcdfghjkmnpqrstuvwxyz";
    QString id(13, QLatin1Char('0'));
    quint64 v = value;
    // Filled from the right, five bits at a time: the value 33 ends in "11". Thirteen digits hold
    // 65 bits for a value of 64, so the first character carries only four bits and goes no higher
    // than g.
    for (int i = 12; i >= 0; --i) {
        id[i] = QLatin1Char(alphabet[v & 31]);
        v >>= 5;
    }
    return id;
}

// Order matters in the body: the thread polls through m_db, so it starts only after openShared()
// has succeeded. If opening throws, no thread exists yet that would have to be joined.
SessionRegistry::SessionRegistry(const QString &databasePath)
    : m_path(databasePath + QStringLiteral("-sga"))
    , m_pid(qint64(::getpid()))
    , m_host(QSysInfo::machineHostName())
{
    m_processStart = processStart(m_pid);
    openShared();
    m_thread = std::thread([this] {
        std::unique_lock guard(m_waitLock);
        while (!m_stop) {
            // Wakes after half a second or when the destructor notifies. An early wake-up without
            // a stop merely polls sooner.
            m_wake.wait_for(guard, std::chrono::milliseconds(kPollMs));
            if (m_stop)
                break;
            // m_waitLock is released during the poll so that the destructor can set m_stop without
            // waiting for file access.
            guard.unlock();
            try {
                poll();
            } catch (const EngineError &) {
                // The shared file is busy or gone for a moment: the next round tries again.
            }
            guard.lock();
        }
    });
}

SessionRegistry::~SessionRegistry()
{
    {
        // Setting the flag under the lock the thread waits with ensures that the notification
        // cannot fall between its check and its wait.
        std::lock_guard guard(m_waitLock);
        m_stop = true;
    }
    m_wake.notify_all();
    // The thread must be gone before the connection is used for the last time and closed.
    if (m_thread.joinable())
        m_thread.join();
    // A last publish carries the remaining counters into sysstat and sqlarea, which outlive the
    // sessions. If the file fails here the error is dropped, as a destructor must not throw; rows
    // left behind are removed by another process once it finds this one dead.
    try {
        std::lock_guard guard(m_lock);
        publishLocked();
        inTransaction(m_db, [&] {
            // sesstat goes first because its rows are found through the session rows deleted next.
            SqlStmt(m_db,
                QStringLiteral(
                    "DELETE FROM sesstat WHERE sid IN (SELECT sid FROM session WHERE host = ? AND pid = ?)"))
                .bindAll(m_host, m_pid)
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM session WHERE host = ? AND pid = ?"))
                .bindAll(m_host, m_pid)
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM process WHERE host = ? AND pid = ?"))
                .bindAll(m_host, m_pid)
                .run();
        });
    } catch (const EngineError &) { }
    sqlite3_close_v2(m_db);
}

void SessionRegistry::openShared()
{
    // FULLMUTEX makes SQLite serialize use of this one connection, which the background thread and
    // the session threads share.
    const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it has to be closed all the
        // same.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        fail(27041, QStringLiteral("unable to open file %1").arg(m_path));
    }
    // Set before the first statement, so that even the switch to WAL and the table creation wait
    // up to ten seconds for another process.
    sqlite3_busy_timeout(m_db, 10000);
    // WAL lets this process read while another writes. With synchronous off a commit does not wait
    // for the disk, which keeps the frequent publishing cheap.
    execSql(m_db, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF"));
    execSql(m_db, QString::fromLatin1(kSharedDdl));
    std::lock_guard guard(m_lock);
    startupIfFirst();
}

// The first process to open the file after all others are gone starts the instance afresh:
// no sessions, an empty SQL area, counters from zero, the parameters of the server file.
void SessionRegistry::startupIfFirst()
{
    // Looking for other processes, clearing the state and registering this one form a single write
    // transaction. Two processes that open the file together therefore cannot both take themselves
    // for the first.
    inTransaction(m_db, [&] {
        SqlStmt procs(m_db, QStringLiteral("SELECT host, pid, started, heartbeat FROM process"));
        QList<QPair<QString, qint64>> dead;
        bool others = false;
        while (procs.step()) {
            const QString host = procs.text(0);
            const qint64 pid = procs.integer(1);
            // A pid can be checked only on its own host; for another host the age of the heartbeat
            // decides.
            const bool alive
                = host == m_host ? processAlive(pid, procs.text(2)) : nowMs() - procs.integer(3) < kStaleMs;
            // A row under this process's own host and pid does not count as another process. It
            // joins the dead ones and is written anew below.
            if (alive && !(host == m_host && pid == m_pid))
                others = true;
            else
                dead << qMakePair(host, pid);
        }
        for (const auto &d : dead)
            SqlStmt(m_db, QStringLiteral("DELETE FROM process WHERE host = ? AND pid = ?"))
                .bindAll(d.first, d.second)
                .run();
        if (!others) {
            // serials, log_switch and spfile are left alone. Serial numbers thus go on counting
            // across starts, and a parameter changed only in memory falls back to its server file
            // value.
            execSql(m_db,
                QStringLiteral(
                    "DELETE FROM session; DELETE FROM sesstat; DELETE FROM sysstat; DELETE FROM sqlarea; "
                    "DELETE FROM parameter; INSERT INTO parameter SELECT * FROM spfile;"));
            SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO instance VALUES ('startup', ?)"))
                .bindAll(nowMs())
                .run();
        }
        // Registering in the same transaction makes this process visible to the next one before
        // that one decides whether it is first.
        SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO process VALUES (?, ?, ?, ?)"))
            .bindAll(m_host, m_pid, m_processStart, nowMs())
            .run();
    });
    // Read back instead of taken from the clock, so a process that joins a running instance
    // reports the startup time the first one wrote.
    m_startup = fromMs(
        queryValue(m_db, QStringLiteral("SELECT value FROM instance WHERE key = 'startup'")).toLongLong());
    if (!m_startup.isValid())
        m_startup = QDateTime::currentDateTime();
}

// Creates the session's state and its row in the shared file. The registry keeps only a weak
// reference, so the session lives as long as the caller holds the returned pointer.
std::shared_ptr<SessionState> SessionRegistry::logon(const SessionEnv &env, sqlite3 *db)
{
    auto s = std::make_shared<SessionState>();
    s->userId = env.uid;
    s->username = env.user;
    s->schema = env.schema;
    s->schemaId = env.uid;
    s->osUser = env.osUser;
    s->machine = env.host;
    s->terminal = env.terminal;
    s->program = env.program;
    s->process = QString::number(m_pid);
    s->logonTime = QDateTime::currentDateTime();
    s->lastCallMs = nowMs();
    s->db = db;
    // No lock is needed for these two: the state is not yet known to any other thread.
    s->add(StLogonsCumulative, 1);
    s->add(StLogonsCurrent, 1);
    std::lock_guard guard(m_lock);
    inTransaction(m_db, [&] {
        // The lowest free SID, as Oracle hands them out; its serial number counts its uses.
        s->sid = queryValue(m_db,
            QStringLiteral("SELECT coalesce(min(s.sid + 1), ?1) FROM (SELECT ?1 - 1 AS sid UNION ALL "
                           "SELECT sid FROM session) s WHERE s.sid + 1 >= ?1 AND s.sid + 1 NOT IN "
                           "(SELECT sid FROM session)"),
            {kFirstUserSid})
                     .toLongLong();
        // A SID not used before has no row, reads as 0 and gets serial 1. After 65535 the
        // remainder is 0 and counting starts again at 1.
        s->serial = queryValue(m_db, QStringLiteral("SELECT serial FROM serials WHERE sid = ?"), {s->sid})
                        .toLongLong()
                % 65535
            + 1;
        SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO serials VALUES (?, ?)"))
            .bindAll(s->sid, s->serial)
            .run();
        // The row has to exist before the first publish, since publishLocked() only updates rows
        // and takes a missing one for a kill.
        SqlStmt(m_db,
            QStringLiteral("INSERT INTO session (sid, serial, host, pid, user_id, username, schema_id, "
                           "schemaname, osuser, "
                           "machine, terminal, program, process, logon_ms, active, command, last_call_ms) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,?)"))
            .bindAll(s->sid, s->serial, m_host, m_pid, s->userId, s->username, s->schemaId, s->schema,
                s->osUser, s->machine, s->terminal, s->program, s->process, s->logonTime.toMSecsSinceEpoch(),
                s->lastCallMs)
            .run();
    });
    m_sessions.push_back(s);
    return s;
}

// Ends a session in the order its rows require: detach the connection, publish the last counters,
// delete the rows, then forget the state.
void SessionRegistry::logoff(const std::shared_ptr<SessionState> &state)
{
    std::lock_guard guard(m_lock);
    {
        std::lock_guard g(state->lock);
        // Cleared under the session's lock, so abort() on another thread no longer interrupts or
        // rolls back this connection. It also tells publishLocked() that a missing row is no kill.
        state->db = nullptr;
        // Balances the logon, and has to be published while the session is still in m_sessions.
        state->add(StLogonsCurrent, -1);
        state->dirty = true;
    }
    try {
        publishLocked();
        inTransaction(m_db, [&] {
            // The serial is part of the condition because the SID may already belong to a new
            // session if this one was killed.
            SqlStmt(m_db, QStringLiteral("DELETE FROM session WHERE sid = ? AND serial = ?"))
                .bindAll(state->sid, state->serial)
                .run();
            // sesstat is keyed by SID alone. The check leaves the counters in place if a new
            // session has taken over the number.
            SqlStmt(m_db,
                QStringLiteral(
                    "DELETE FROM sesstat WHERE sid = ? AND NOT EXISTS (SELECT 1 FROM session WHERE sid = ?)"))
                .bindAll(state->sid, state->sid)
                .run();
        });
    } catch (const EngineError &) { }
    // Entries whose session has already been destroyed are swept out along with this one.
    m_sessions.erase(std::remove_if(m_sessions.begin(), m_sessions.end(),
                         [&](const std::weak_ptr<SessionState> &w) {
                             auto p = w.lock();
                             return !p || p == state;
                         }),
        m_sessions.end());
}

// Brings the shared statement counters up to date. It has to run before differences are taken from
// them, or the runs still held by the sessions would be missing.
void SessionRegistry::foldPending(const std::vector<std::shared_ptr<SessionState>> &sessions)
{
    for (const auto &s : sessions) {
        std::lock_guard g(s->lock);
        s->foldPending();
    }
}

// Turns the weak references into strong ones, so that the sessions cannot vanish while the caller
// works through them. It reads m_sessions and so needs m_lock held by the caller.
std::vector<std::shared_ptr<SessionState>> SessionRegistry::localSessions()
{
    std::vector<std::shared_ptr<SessionState>> out;
    for (const auto &w : m_sessions)
        if (auto s = w.lock())
            out.push_back(s);
    return out;
}

// Finds or creates the shared entry of a statement and opens a cursor on it in the session.
// m_lock, the entry's lock and the session's lock are taken one after another, not nested.
std::shared_ptr<SqlEntry> SessionRegistry::parse(
    SessionState &session, const QString &text, int commandType, const QStringList &translated)
{
    qint64 hash = 0;
    const QString sqlId = sqlIdOf(text, &hash);
    // The schema is part of the key, because the same text can mean different tables in different
    // schemas.
    const QString key = sqlId + QLatin1Char('/') + QString::number(session.schemaId);
    std::shared_ptr<SqlEntry> entry;
    {
        std::lock_guard guard(m_lock);
        // An unknown key yields a null pointer, which is the case where the entry is built.
        entry = m_sql.value(key);
        if (!entry) {
            entry = std::make_shared<SqlEntry>();
            entry->text = text;
            entry->sqlId = sqlId;
            entry->hash = hash;
            entry->commandType = commandType;
            entry->parsingUserId = session.schemaId;
            entry->parsingSchema = session.schema;
            entry->firstLoad = QDateTime::currentDateTime();
            entry->address = sqlAddress(hash);
            // Table names appear in the translated text as one quoted "SCHEMA.NAME" identifier.
            // From "SCOTT.EMP" the two parts are captured, and a name used several times is stored
            // once.
            static const QRegularExpression objectRe(QStringLiteral("\"([A-Z0-9_$#]+)\\.([A-Z0-9_$#]+)\""));
            for (const QString &sql : translated)
                for (auto it = objectRe.globalMatch(sql); it.hasNext();) {
                    const auto m = it.next();
                    const QString name = m.captured(1) + QLatin1Char('.') + m.captured(2);
                    if (!entry->objects.contains(name))
                        entry->objects << name;
                }
            m_sql.insert(key, entry);
        }
    }
    {
        std::lock_guard guard(entry->lock);
        ++entry->now.parseCalls;
    }
    std::lock_guard guard(session.lock);
    session.add(StParseCountTotal, 1);
    // The parse that creates the entry raises its count to 1 and is the hard one; later parses,
    // also by other sessions, find the entry ready.
    if (entry->now.parseCalls == 1)
        session.add(StParseCountHard, 1);
    // The list runs from the newest cursor to the oldest. Removing the entry first moves a
    // statement parsed again to the front without listing it twice.
    session.cursors.removeOne(entry);
    session.cursors.prepend(entry);
    // The 51st cursor pushes out the one parsed longest ago. One opened and one closed cancel out,
    // so the count of open cursors stays as it is.
    if (session.cursors.size() > kMaxCursors)
        session.cursors.removeLast();
    else
        session.add(StOpenedCursorsCurrent, 1);
    session.add(StOpenedCursorsCumulative, 1);
    session.dirty = true;
    return entry;
}

// One round of the background thread: publish, renew the heartbeat, clear away dead processes now
// and then, and end the sessions found killed.
void SessionRegistry::poll()
{
    std::vector<std::shared_ptr<SessionState>> victims;
    {
        std::lock_guard guard(m_lock);
        victims = publishLocked();
        SqlStmt(m_db, QStringLiteral("UPDATE process SET heartbeat = ? WHERE host = ? AND pid = ?"))
            .bindAll(nowMs(), m_host, m_pid)
            .run();
        // Checking other processes is limited to once in five seconds instead of every round.
        if (nowMs() - m_lastCleanMs > 5000) {
            m_lastCleanMs = nowMs();
            removeDeadProcesses();
        }
    }
    // Done after m_lock is released: abort() can wait up to two seconds for a call, and logons and
    // parses on other threads would stand still for that time.
    for (const auto &v : victims)
        abort(v);
}

// Publishes at once instead of waiting for the next round. It takes m_lock itself, so callers such
// as snapshot() call it before they lock.
void SessionRegistry::publish()
{
    std::vector<std::shared_ptr<SessionState>> victims;
    {
        std::lock_guard guard(m_lock);
        victims = publishLocked();
    }
    for (const auto &v : victims)
        abort(v);
}

// Writes the changed sessions, counters and statements; returns the sessions whose row another
// process removed, that is, the ones it killed.
std::vector<std::shared_ptr<SessionState>> SessionRegistry::publishLocked()
{
    std::vector<std::shared_ptr<SessionState>> victims;
    const auto sessions = localSessions();
    // Pending runs have to be in the statements' counters before the differences are taken further
    // down.
    foldPending(sessions);
    inTransaction(m_db, [&] {
        // Collects the changes of all sessions, so that sysstat gets one write per changed counter
        // and not one per session.
        std::array<qint64, StCount> system {};
        for (const auto &s : sessions) {
            // A killed session has no row any more and is left to abort(); reporting it again
            // would abort it twice.
            if (s->killed)
                continue;
            std::lock_guard g(s->lock);
            // Session memory: the fixed part of a session and what its open cursors hold.
            const qint64 uga = 160 * 1024 + qint64(s->cursors.size()) * 12 * 1024;
            // Memory figures are set to a level, not added up: three cursors make 160 + 36 = 196
            // KB, and the PGA is 2 MB more. The difference from the last published level can be
            // negative when cursors are closed.
            if (uga != s->stats[StSessionUgaMemory]) {
                s->stats[StSessionUgaMemory] = uga;
                s->stats[StSessionPgaMemory] = uga + 2 * 1024 * 1024;
                s->dirty = true;
            }
            if (!s->dirty) {
                // An idle session has nothing to write, but its row must still be looked for,
                // since a missing row is the only sign of a kill by another process.
                if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM session WHERE sid = ? AND serial = ?"),
                        {s->sid, s->serial})
                         .isValid())
                    victims.push_back(s);
                continue;
            }
            QStringList cursors;
            for (const auto &c : s->cursors)
                cursors << c->sqlId;
            SqlStmt up(m_db,
                QStringLiteral(
                    "UPDATE session SET schema_id = ?, schemaname = ?, module = ?, action = ?, client_info = "
                    "?, "
                    "active = ?, command = ?, sql_id = ?, prev_sql_id = ?, last_call_ms = ?, call_start_ms = "
                    "?, "
                    "txn_start_ms = ?, txn_seq = ?, undo_recs = ?, locks = ?, waiting = ?, wait_start_ms = "
                    "?, "
                    "waits = ?, waited_us = ?, cursors = ?, params = ? WHERE sid = ? AND serial = ?"));
            // The current statement is published only during a call, although current itself stays
            // set. A transaction start of 0 tells readers that none is open.
            up.bindAll(s->schemaId, s->schema, s->module, s->action, s->clientInfo, s->active ? 1 : 0,
                s->command, s->active && s->current ? s->current->sqlId : QString(),
                s->previous ? s->previous->sqlId : QString(), s->lastCallMs, s->callStartMs,
                s->inTransaction ? s->transactionStart.toMSecsSinceEpoch() : 0, s->transactionSeq,
                s->undoRecords, locksText(s->tableLocks), s->waiting ? 1 : 0, s->waitStartMs, s->waits,
                s->waitedUs, cursors.join(QLatin1Char(' ')), paramsText(s->parameters), s->sid, s->serial);
            up.run();
            // No row updated means another process deleted it. A session that is logging off has
            // no connection left and is not reported.
            if (s->db && sqlite3_changes(m_db) == 0) {
                victims.push_back(s);
                continue;
            }
            for (int i = 0; i < StCount; ++i) {
                // Only the change since the last publish is sent. If a counter went from 40 to 45,
                // then 5 is added to the stored value, so several processes can add to the same
                // sysstat row.
                const qint64 delta = s->stats[size_t(i)] - s->flushedStats[size_t(i)];
                if (!delta)
                    continue;
                system[size_t(i)] += delta;
                SqlStmt(m_db,
                    QStringLiteral("INSERT INTO sesstat VALUES (?1, ?2, ?3) ON CONFLICT (sid, stat) DO "
                                   "UPDATE SET value = value + ?3"))
                    .bindAll(s->sid, i, delta)
                    .run();
            }
            s->flushedStats = s->stats;
            s->dirty = false;
        }
        for (int i = 0; i < StCount; ++i)
            if (system[size_t(i)])
                SqlStmt(m_db,
                    QStringLiteral("INSERT INTO sysstat VALUES (?1, ?2) ON CONFLICT (stat) DO UPDATE SET "
                                   "value = value + ?2"))
                    .bindAll(i, system[size_t(i)])
                    .run();
        for (auto it = m_sql.begin(); it != m_sql.end();) {
            SqlEntry &e = **it;
            SqlEntry::Counters d;
            {
                // The entry is locked just long enough to take the differences and mark them as
                // flushed. The slower write to the file happens after that, so sessions running
                // the statement are not held up.
                std::lock_guard g(e.lock);
                d.executions = e.now.executions - e.flushed.executions;
                d.elapsedUs = e.now.elapsedUs - e.flushed.elapsedUs;
                d.cpuUs = e.now.cpuUs - e.flushed.cpuUs;
                d.rows = e.now.rows - e.flushed.rows;
                d.bufferGets = e.now.bufferGets - e.flushed.bufferGets;
                d.diskReads = e.now.diskReads - e.flushed.diskReads;
                d.parseCalls = e.now.parseCalls - e.flushed.parseCalls;
                d.fetches = e.now.fetches - e.flushed.fetches;
                d.sorts = e.now.sorts - e.flushed.sorts;
                d.endOfFetch = e.now.endOfFetch - e.flushed.endOfFetch;
                e.flushed = e.now;
            }
            const bool changed = d.executions || d.parseCalls || d.rows || d.fetches || d.elapsedUs;
            if (changed) {
                // The first process to publish a statement inserts its row with the text and load
                // time; later ones add their differences and renew only the last active time. The
                // parameters ?1 to ?20 follow the column order of sqlarea.
                SqlStmt(m_db,
                    QStringLiteral(
                        "INSERT INTO sqlarea VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                        "?14, ?15, "
                        "?16, ?17, ?18, ?19, ?20) ON CONFLICT (key) DO UPDATE SET last_active_ms = ?10, "
                        "executions = executions + ?11, elapsed_us = elapsed_us + ?12, cpu_us = cpu_us + "
                        "?13, "
                        "rows_processed = rows_processed + ?14, buffer_gets = buffer_gets + ?15, "
                        "disk_reads = disk_reads + ?16, parse_calls = parse_calls + ?17, fetches = fetches + "
                        "?18, "
                        "sorts = sorts + ?19, end_of_fetch = end_of_fetch + ?20"))
                    .bindAll(it.key(), e.sqlId, e.hash, e.text, e.commandType, e.parsingUserId,
                        e.parsingSchema, e.objects.join(QLatin1Char(' ')),
                        e.firstLoad.toString(QStringLiteral("yyyy-MM-dd/HH:mm:ss")), nowMs(), d.executions,
                        d.elapsedUs, d.cpuUs, d.rows, d.bufferGets, d.diskReads, d.parseCalls, d.fetches,
                        d.sorts, d.endOfFetch)
                    .run();
            }
            // Statements no session holds leave this process's memory; their numbers stay published.
            if (!changed && it->use_count() == 1 && m_sql.size() > kMaxStatements)
                it = m_sql.erase(it);
            else
                ++it;
        }
        // The shared pool ages out the statements run longest ago.
        SqlStmt(m_db,
            QStringLiteral("DELETE FROM sqlarea WHERE key IN (SELECT key FROM sqlarea ORDER BY "
                           "last_active_ms DESC LIMIT -1 OFFSET ?)"))
            .bindAll(kMaxStatements)
            .run();
    });
    return victims;
}

// Cleans up after processes that ended without removing their rows. Their share of sysstat stays,
// because the system totals cover the whole life of the instance.
void SessionRegistry::removeDeadProcesses()
{
    inTransaction(m_db, [&] {
        SqlStmt procs(m_db, QStringLiteral("SELECT host, pid, started, heartbeat FROM process"));
        QList<QPair<QString, qint64>> dead;
        while (procs.step()) {
            const QString host = procs.text(0);
            const qint64 pid = procs.integer(1);
            // This process is running, whatever its row says.
            if (host == m_host && pid == m_pid)
                continue;
            const bool alive
                = host == m_host ? processAlive(pid, procs.text(2)) : nowMs() - procs.integer(3) < kStaleMs;
            if (!alive)
                dead << qMakePair(host, pid);
        }
        for (const auto &d : dead) {
            // Dead processes are gathered first and deleted after the read. The counters go before
            // the sessions because they are found through them.
            SqlStmt(m_db,
                QStringLiteral(
                    "DELETE FROM sesstat WHERE sid IN (SELECT sid FROM session WHERE host = ? AND pid = ?)"))
                .bindAll(d.first, d.second)
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM session WHERE host = ? AND pid = ?"))
                .bindAll(d.first, d.second)
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM process WHERE host = ? AND pid = ?"))
                .bindAll(d.first, d.second)
                .run();
        }
    });
}

// Ends a session of this process: its next call fails with ORA-00028. A call it is running is
// broken off; its transaction is rolled back as soon as that call has returned.
void SessionRegistry::abort(const std::shared_ptr<SessionState> &victim)
{
    // Set first, so that publishLocked() passes over the session from now on, even while this
    // function is still waiting.
    victim->killed = true;
    {
        // logoff() clears db under the same lock, so the connection cannot be detached between the
        // test and the interrupt. The lock is then given up, because the interrupted call needs it
        // in callEnded().
        std::lock_guard g(victim->lock);
        if (victim->db)
            sqlite3_interrupt(victim->db);
    }
    // Its call, broken off, returns at once; a session that does not let go in time (two
    // sessions killing each other) is rolled back by itself at its next call.
    std::unique_lock call(victim->callLock, std::defer_lock);
    // Holding callLock means no call is running on the connection. After two seconds the attempt
    // is given up, with the killed mark left in place.
    if (!call.try_lock_for(std::chrono::seconds(2)))
        return;
    std::lock_guard g(victim->lock);
    // Autocommit is off exactly while a transaction is open; without one, ROLLBACK would be an
    // error.
    if (victim->db && !sqlite3_get_autocommit(victim->db))
        sqlite3_exec(victim->db, "ROLLBACK", nullptr, nullptr, nullptr);
    victim->inTransaction = false;
    victim->tableLocks.clear();
    victim->active = false;
}

// Unlike abort(), this interrupts nothing and rolls nothing back, so the session's transaction has
// to be over when it is called. The mark is set before the row goes, or the background thread
// would take the missing row for a kill and abort the session.
void SessionRegistry::endAfterTransaction(const std::shared_ptr<SessionState> &state)
{
    state->killed = true;
    std::lock_guard guard(m_lock);
    inTransaction(m_db, [&] {
        SqlStmt(m_db, QStringLiteral("DELETE FROM session WHERE sid = ? AND serial = ?"))
            .bindAll(state->sid, state->serial)
            .run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM sesstat WHERE sid = ?")).bindAll(state->sid).run();
    });
}

// POST_TRANSACTION lets a session of this process finish its transaction first; one of another
// process ends at once, as IMMEDIATE.
void SessionRegistry::kill(SessionState &caller, qint64 sid, qint64 serial, bool postTransaction)
{
    // Both numbers must match. The caller's SID with an outdated serial is not the current session
    // and ends as an unknown one.
    if (sid == caller.sid && serial == caller.serial)
        fail(27, QStringLiteral("cannot kill current session"));
    if (sid > 0 && sid < kFirstUserSid)
        fail(29, QStringLiteral("session is not a user session"));
    std::shared_ptr<SessionState> local;
    {
        std::lock_guard guard(m_lock);
        // A session already marked as killed is passed over, so killing it twice reports that it
        // does not exist once its row is gone.
        for (const auto &s : localSessions())
            if (s->sid == sid && s->serial == serial && !s->killed)
                local = s;
        // With a transaction open, the session is only flagged and its row stays. Without one
        // there is nothing to wait for, and it is ended like any other.
        if (local && postTransaction) {
            std::lock_guard g(local->lock);
            if (local->inTransaction) {
                local->endAfterTransaction = true;
                return;
            }
        }
        bool found = false;
        inTransaction(m_db, [&] {
            found = queryValue(
                m_db, QStringLiteral("SELECT 1 FROM session WHERE sid = ? AND serial = ?"), {sid, serial})
                        .isValid();
            // Its process sees the row gone and ends the session there.
            SqlStmt(m_db, QStringLiteral("DELETE FROM session WHERE sid = ? AND serial = ?"))
                .bindAll(sid, serial)
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM sesstat WHERE sid = ?")).bindAll(sid).run();
        });
        // A local session can lack its row if another process has just removed it; it is still
        // ended here, and only a session found in neither place is an error.
        if (!found && !local)
            fail(30, QStringLiteral("User session ID does not exist."));
    }
    // Outside m_lock, because abort() may wait. A session of another process is not touched from
    // here: that process finds the row missing at its next round.
    if (local)
        abort(local);
}

// ---------------------------------------------------------------- parameters

QHash<QString, QString> SessionRegistry::parameterTable(const char *table, QHash<QString, QString> *comments)
{
    // Holds only parameters that were set; a name that is absent has its default from
    // parameterDefs(). The table name is placed in the text because SQL cannot bind it, and the
    // callers pass fixed names.
    QHash<QString, QString> out;
    SqlStmt st(m_db, QStringLiteral("SELECT name, value, comment FROM %1").arg(QLatin1String(table)));
    while (st.step()) {
        out.insert(st.text(0), st.text(1));
        if (comments && !st.isNull(2))
            comments->insert(st.text(0), st.text(2));
    }
    return out;
}

// Sets a parameter for one session only. False means the name is no known parameter, while a known
// one that a session may not change raises ORA-02095.
bool SessionRegistry::alterSessionParameter(SessionState &caller, const QString &name, const QString &value)
{
    const QString lower = name.toLower();
    const ParameterDef *def = findParameter(lower);
    if (!def)
        return false;
    if (!def->sessionModifiable)
        fail(2095, QStringLiteral("specified initialization parameter cannot be modified"));
    // Checked before anything is stored, so a rejected value leaves the session as it was.
    const QString v = normalizeParameterValue(*def, value);
    std::lock_guard g(caller.lock);
    caller.parameters.insert(lower, v);
    caller.dirty = true;
    return true;
}

void SessionRegistry::alterSystem(SessionState &caller, const QStringList &wordsIn)
{
    QStringList words = wordsIn;
    // Words past the end read as empty, so the comparisons below need no length checks. The result
    // is upper-case; values are taken from words directly to keep their case.
    auto word = [&](int i) { return i < words.size() ? words[i].toUpper() : QString(); };
    const QString verb = word(0);
    if ((verb == QLatin1String("KILL") || verb == QLatin1String("DISCONNECT"))
        && word(1) == QLatin1String("SESSION")) {
        // Accepts "23,5" as well as "23, 5, @1". The instance number is only checked for form,
        // since there is one instance.
        static const QRegularExpression sidSerial(
            QStringLiteral("^\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(,\\s*@\\d+\\s*)?$"));
        const auto m = sidSerial.match(words.value(2));
        if (!m.hasMatch())
            fail(26, QStringLiteral("missing or invalid session ID"));
        const QString option = word(3);
        // DISCONNECT demands one of the two options, whereas KILL may stand without any and then
        // acts at once.
        if (verb == QLatin1String("DISCONNECT") && option != QLatin1String("IMMEDIATE")
            && option != QLatin1String("POST_TRANSACTION"))
            fail(922, QStringLiteral("missing or invalid option"));
        if (!option.isEmpty() && option != QLatin1String("IMMEDIATE")
            && option != QLatin1String("POST_TRANSACTION") && option != QLatin1String("NOREPLAY"))
            fail(922, QStringLiteral("missing or invalid option"));
        kill(caller, m.captured(1).toLongLong(), m.captured(2).toLongLong(),
            option == QLatin1String("POST_TRANSACTION"));
        return;
    }
    if (verb == QLatin1String("SET") || verb == QLatin1String("RESET")) {
        // SET name = value [, value ...] [COMMENT = '...'] [DEFERRED] [SCOPE = MEMORY|SPFILE|BOTH] [SID =
        // '...']
        const QString name = word(1).toLower();
        const ParameterDef *def = findParameter(name);
        if (!def)
            fail(2065, QStringLiteral("illegal option for ALTER SYSTEM"));
        int i = 2;
        QString value;
        if (verb == QLatin1String("SET")) {
            if (word(i) != QLatin1String("="))
                fail(922, QStringLiteral("missing or invalid option"));
            ++i;
            static const QStringList keywords {QStringLiteral("COMMENT"), QStringLiteral("SCOPE"),
                QStringLiteral("SID"), QStringLiteral("DEFERRED"), QStringLiteral("CONTAINER")};
            QStringList parts;
            // Gathers the words up to the next option keyword. A list such as a , b becomes "a,b",
            // because the parts are joined without blanks.
            while (i < words.size() && !keywords.contains(word(i))) {
                if (words[i] == QLatin1String(",")) {
                    parts << QStringLiteral(",");
                } else if (!parts.isEmpty() && parts.last() != QLatin1String(",") && words[i].size() == 1
                    && QStringLiteral("KMGT").contains(word(i))) {
                    // A lone unit letter is attached to the number before it, so "64" and "M"
                    // become "64M", which is later stored as 67108864. After a comma a single
                    // letter stays a value of its own.
                    parts.last() += word(i); // 64 M was written 64M
                } else {
                    parts << words[i];
                }
                ++i;
            }
            value = parts.join(QString());
            if (value.isEmpty())
                fail(922, QStringLiteral("missing or invalid option"));
        }
        QString comment, scope = QStringLiteral("BOTH");
        bool deferred = false;
        // RESET has no value and arrives here with i still at 2, directly after the name. SID and
        // CONTAINER are accepted without effect.
        for (; i < words.size(); ++i) {
            const QString w = word(i);
            if ((w == QLatin1String("COMMENT") || w == QLatin1String("SCOPE") || w == QLatin1String("SID")
                    || w == QLatin1String("CONTAINER"))
                && word(i + 1) == QLatin1String("=")) {
                const QString v = words.value(i + 2);
                if (w == QLatin1String("COMMENT"))
                    comment = v;
                else if (w == QLatin1String("SCOPE"))
                    scope = v.toUpper();
                // Together with the loop's own step this passes over the keyword, the "=" and the
                // value.
                i += 2;
            } else if (w == QLatin1String("DEFERRED")) {
                deferred = true;
            } else {
                fail(922, QStringLiteral("missing or invalid option"));
            }
        }
        if (scope != QLatin1String("MEMORY") && scope != QLatin1String("SPFILE")
            && scope != QLatin1String("BOTH"))
            fail(922, QStringLiteral("missing or invalid option"));
        const QString sys = QString::fromLatin1(def->systemModifiable);
        // True for MEMORY and BOTH, the two scopes that change the running instance.
        const bool memory = scope != QLatin1String("SPFILE");
        // A parameter that is fixed at startup can be changed only with SCOPE = SPFILE, and takes
        // effect when the next start copies that table.
        if (memory && sys == QLatin1String("FALSE"))
            fail(2095, QStringLiteral("specified initialization parameter cannot be modified"));
        if (memory && sys == QLatin1String("DEFERRED") && !deferred && verb == QLatin1String("SET"))
            fail(2096,
                QStringLiteral("specified initialization parameter is not modifiable with this option"));
        // Done before the transaction begins, so an invalid value changes neither table.
        if (verb == QLatin1String("SET"))
            value = normalizeParameterValue(*def, value);
        std::lock_guard guard(m_lock);
        inTransaction(m_db, [&] {
            for (const char *table : {"parameter", "spfile"}) {
                // MEMORY passes only "parameter", SPFILE only "spfile", and BOTH lets both through
                // in the same transaction.
                if ((QLatin1String(table) == QLatin1String("parameter")) != memory
                    && scope != QLatin1String("BOTH"))
                    continue;
                // RESET stores no default; with the row gone, the parameter counts as not set.
                if (verb == QLatin1String("RESET"))
                    SqlStmt(m_db, QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(QLatin1String(table)))
                        .bindAll(name)
                        .run();
                else
                    SqlStmt(m_db,
                        QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (?, ?, ?)")
                            .arg(QLatin1String(table)))
                        .bindAll(name, value, comment.isEmpty() ? QVariant() : QVariant(comment))
                        .run();
            }
        });
        return;
    }
    if (verb == QLatin1String("FLUSH") && word(1) == QLatin1String("SHARED_POOL")) {
        std::lock_guard guard(m_lock);
        execSql(m_db, QStringLiteral("DELETE FROM sqlarea"));
        // The area is emptied under m_lock, so no publish can come between. Runs still pending are
        // folded in and then marked as flushed, or they would reappear after the flush. A
        // statement with 7 runs that runs once more gets a new row with 1.
        foldPending(localSessions());
        for (auto it = m_sql.begin(); it != m_sql.end(); ++it) {
            std::lock_guard g((*it)->lock);
            (*it)->flushed = (*it)->now;
        }
        return;
    }
    if (verb == QLatin1String("SWITCH")) {
        // SWITCH [ALL] LOGFILE: one instance, so ALL is the same.
        const int at = word(1) == QLatin1String("ALL") ? 2 : 1;
        if (word(at) != QLatin1String("LOGFILE"))
            fail(2000, QStringLiteral("missing LOGFILE keyword"));
        if (words.size() > at + 1)
            fail(933, QStringLiteral("SQL command not properly ended"));
        switchLogfile();
        return;
    }
    if (verb == QLatin1String("CHECKPOINT")) {
        if (words.size() > 2
            || (words.size() == 2 && word(1) != QLatin1String("GLOBAL") && word(1) != QLatin1String("LOCAL")))
            fail(933, QStringLiteral("SQL command not properly ended"));
        checkpoint();
        return;
    }
    // FLUSH BUFFER_CACHE, ARCHIVE LOG ... have nothing to act on in this instance and succeed,
    // as they would on a server.
    static const QStringList known {QStringLiteral("FLUSH"), QStringLiteral("ARCHIVE"),
        QStringLiteral("REGISTER"), QStringLiteral("ENABLE"), QStringLiteral("DISABLE"),
        QStringLiteral("SUSPEND"), QStringLiteral("RESUME"), QStringLiteral("QUIESCE"),
        QStringLiteral("UNQUIESCE"), QStringLiteral("CANCEL")};
    // KILL or DISCONNECT without SESSION also ends here and is refused, as neither is in the list.
    if (!known.contains(verb))
        fail(2065, QStringLiteral("illegal option for ALTER SYSTEM"));
}

// ---------------------------------------------------------------- redo

std::vector<LogSwitch> SessionRegistry::logSwitches(qint64 redoNow)
{
    // Lists the recorded switches and adds those implied by the amount of redo written since,
    // without storing them. It uses m_db, so the caller must hold m_lock.
    std::vector<LogSwitch> out;
    SqlStmt st(m_db, QStringLiteral("SELECT sequence, time_ms, redo FROM log_switch ORDER BY sequence"));
    while (st.step())
        out.push_back({st.integer(0), st.integer(1), st.integer(2)});
    // The counters start from zero with the instance: redo recorded before it started is gone.
    const qint64 startup = m_startup.toMSecsSinceEpoch();
    // The base is the redo total at the last switch. If that switch dates from before this
    // startup, its total belongs to the old counters and counting begins at 0.
    qint64 base = !out.empty() && out.back().timeMs >= startup ? out.back().redo : 0;
    // An implied switch has no recorded time and takes the last known one: the last switch or the
    // startup, whichever is later.
    const qint64 since = out.empty() ? startup : std::max(out.back().timeMs, startup);
    // Each full log makes one switch. From base 0, redo worth 2.5 logs gives switches at 1 and 2
    // logs, and the remaining half is in the current log. Sequence numbers continue after the last
    // recorded one.
    for (qint64 seq = out.empty() ? 1 : out.back().sequence + 1; redoNow - base >= kRedoLogBytes; ++seq) {
        base += kRedoLogBytes;
        out.push_back({seq, since, base});
    }
    return out;
}

// The current log is left for the next one; it stays active until its changes are checkpointed.
void SessionRegistry::switchLogfile()
{
    // Brings this process's redo into sysstat first. It must precede the lock, which publish()
    // takes itself.
    publish();
    std::lock_guard guard(m_lock);
    inTransaction(m_db, [&] {
        const qint64 redo = queryValue(m_db,
            QStringLiteral("SELECT coalesce(max(value), 0) FROM sysstat WHERE stat = %1")
                .arg(int(StRedoSize)))
                                .toLongLong();
        // The implied switches are stored along with the new one, so the sequence has no gaps.
        std::vector<LogSwitch> all = logSwitches(redo);
        // The new switch records the present redo total, which becomes the next base. Switched at
        // 2.5 logs as number 3, the next implied switch comes at 3.5.
        all.push_back({all.empty() ? 1 : all.back().sequence + 1, nowMs(), redo});
        // Switches already in the table are passed over and keep their recorded times.
        for (const LogSwitch &s : all)
            SqlStmt(m_db, QStringLiteral("INSERT OR IGNORE INTO log_switch VALUES (?, ?, ?)"))
                .bindAll(s.sequence, s.timeMs, s.redo)
                .run();
    });
}

// Every log but the current one is written out to the files.
void SessionRegistry::checkpoint()
{
    publish();
    std::lock_guard guard(m_lock);
    const qint64 redo = queryValue(m_db,
        QStringLiteral("SELECT coalesce(max(value), 0) FROM sysstat WHERE stat = %1").arg(int(StRedoSize)))
                            .toLongLong();
    const std::vector<LogSwitch> all = logSwitches(redo);
    // Remembers the last finished log as the mark up to which all is written out; 0 stands for no
    // switch so far.
    SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO instance VALUES ('checkpoint_seq', ?)"))
        .bindAll(all.empty() ? qint64(0) : all.back().sequence)
        .run();
}

// ---------------------------------------------------------------- snapshot

Snapshot SessionRegistry::snapshot(SessionState *caller)
{
    // Publishing first lets the caller see its own latest work, since everything below is read
    // from the shared file and not from memory.
    publish();
    Snapshot snap;
    snap.now = QDateTime::currentDateTime();
    snap.startup = m_startup;
    snap.host = m_host;
    snap.pid = m_pid;
    // Without a caller this is 0, which matches no session because user SIDs start at 20.
    snap.callerSid = caller ? caller->sid : 0;
    std::lock_guard guard(m_lock);
    // One read transaction, so that every part agrees.
    execSql(m_db, QStringLiteral("BEGIN"));
    try {
        // The columns are read by position below, so this list and the numbers passed to st must
        // change together.
        SqlStmt st(m_db,
            QStringLiteral(
                "SELECT sid, serial, user_id, schema_id, pid, username, schemaname, osuser, machine, "
                "terminal, "
                "program, process, module, action, client_info, host, logon_ms, active, command, sql_id, "
                "prev_sql_id, last_call_ms, call_start_ms, txn_start_ms, txn_seq, undo_recs, locks, waiting, "
                "wait_start_ms, waits, waited_us, cursors, params FROM session ORDER BY sid"));
        while (st.step()) {
            SnapSession s;
            s.sid = st.integer(0);
            s.serial = st.integer(1);
            s.userId = st.integer(2);
            s.schemaId = st.integer(3);
            s.pid = st.integer(4);
            s.username = st.text(5);
            s.schema = st.text(6);
            s.osUser = st.text(7);
            s.machine = st.text(8);
            s.terminal = st.text(9);
            s.program = st.text(10);
            s.process = st.text(11);
            s.module = st.text(12);
            s.action = st.text(13);
            s.clientInfo = st.text(14);
            s.host = st.text(15);
            s.logonTime = fromMs(st.integer(16));
            s.active = st.integer(17) != 0;
            s.command = int(st.integer(18));
            s.sqlId = st.text(19);
            s.prevSqlId = st.text(20);
            s.lastCallMs = st.integer(21);
            s.callStartMs = st.integer(22);
            // One column carries both facts: 0 means no transaction, anything else is its start
            // time.
            s.inTransaction = st.integer(23) != 0;
            s.transactionStart = fromMs(st.integer(23));
            s.transactionSeq = st.integer(24);
            s.undoRecords = st.integer(25);
            s.tableLocks = locksFromText(st.text(26));
            s.waiting = st.integer(27) != 0;
            s.waitStartMs = st.integer(28);
            s.waits = st.integer(29);
            s.waitedUs = st.integer(30);
            s.cursors = st.text(31).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            s.parameters = paramsFromText(st.text(32));
            // The caller is running the statement that reads this.
            if (s.sid == snap.callerSid) {
                // The published row may still show the caller as idle. Its empty SQL_ID is then
                // filled from the previous statement, so that it has one to show.
                s.active = true;
                if (s.sqlId.isEmpty())
                    s.sqlId = s.prevSqlId;
            }
            snap.sessions.push_back(std::move(s));
        }
        SqlStmt stats(m_db, QStringLiteral("SELECT sid, stat, value FROM sesstat"));
        while (stats.step()) {
            const qint64 stat = stats.integer(1);
            // The number indexes an array, so one outside the range of Stat is left out. Counters
            // whose session row is gone find no match below and drop out too.
            if (stat < 0 || stat >= StCount)
                continue;
            for (SnapSession &s : snap.sessions)
                if (s.sid == stats.integer(0))
                    s.stats[size_t(stat)] = stats.integer(2);
        }
        SqlStmt sys(m_db, QStringLiteral("SELECT stat, value FROM sysstat"));
        while (sys.step())
            if (sys.integer(0) >= 0 && sys.integer(0) < StCount)
                snap.system[size_t(sys.integer(0))] = sys.integer(1);
        // Current values, not totals: the sessions connected now.
        for (Stat s : {StLogonsCurrent, StOpenedCursorsCurrent, StSessionUgaMemory, StSessionPgaMemory}) {
            // The stored sum would keep the share of a session that was killed or whose process
            // died without a logoff. Adding up the sessions present gives 3 logons for three
            // sessions, whatever happened before.
            qint64 sum = 0;
            for (const SnapSession &ss : snap.sessions)
                sum += ss.stats[size_t(s)];
            snap.system[size_t(s)] = sum;
        }
        // Sorted by load time, and by key among equals, which gives Snapshot::statement() a fixed
        // choice among entries with the same SQL_ID.
        SqlStmt sql(m_db,
            QStringLiteral(
                "SELECT sql_id, hash, text, command_type, user_id, schemaname, objects, first_load, "
                "last_active_ms, executions, elapsed_us, cpu_us, rows_processed, buffer_gets, disk_reads, "
                "parse_calls, fetches, sorts, end_of_fetch FROM sqlarea ORDER BY first_load, key"));
        while (sql.step()) {
            SnapSql q;
            q.sqlId = sql.text(0);
            q.hash = sql.integer(1);
            q.text = sql.text(2);
            q.commandType = int(sql.integer(3));
            q.parsingUserId = sql.integer(4);
            q.parsingSchema = sql.text(5);
            q.objects = sql.text(6).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            q.firstLoad = sql.text(7);
            q.lastActiveMs = sql.integer(8);
            q.counters.executions = sql.integer(9);
            q.counters.elapsedUs = sql.integer(10);
            q.counters.cpuUs = sql.integer(11);
            q.counters.rows = sql.integer(12);
            q.counters.bufferGets = sql.integer(13);
            q.counters.diskReads = sql.integer(14);
            q.counters.parseCalls = sql.integer(15);
            q.counters.fetches = sql.integer(16);
            q.counters.sorts = sql.integer(17);
            q.counters.endOfFetch = sql.integer(18);
            // Computed from the hash instead of stored, with the same result in each process.
            q.address = sqlAddress(q.hash);
            snap.sql.push_back(std::move(q));
        }
        // Comments are taken from the parameters in memory only, not from those of the server
        // file.
        snap.memory = parameterTable("parameter", &snap.comments);
        snap.spfile = parameterTable("spfile");
        // Uses the redo total read in this same transaction, so the log list and the statistics
        // agree.
        snap.logSwitches = logSwitches(snap.system[size_t(StRedoSize)]);
        // If no checkpoint was recorded there is no row, and the empty value converts to 0.
        snap.checkpointSequence
            = queryValue(m_db, QStringLiteral("SELECT value FROM instance WHERE key = 'checkpoint_seq'"))
                  .toLongLong();
        execSql(m_db, QStringLiteral("COMMIT"));
    } catch (...) {
        // The connection is shared, so a transaction left open here would make the next BEGIN
        // fail.
        execSql(m_db, QStringLiteral("ROLLBACK"));
        throw;
    }
    return snap;
}

} // namespace engine
