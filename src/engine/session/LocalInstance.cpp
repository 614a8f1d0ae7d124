// The LOCAL instance: the files of an instance, their creation and seeding, the instances open
// in this process (one per file), and the sequence cache.
#include "engine/LocalEngine.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/dictionary/LocalDictionary.h"
#include "engine/runtime/LocalDynamicViews.h"
#include "engine/runtime/LocalSessions.h"
#include "engine/session/InstanceCore.h"
#include "engine/session/SessionCore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside of engine.
// seed() calls it before it reads from :/seed.
static void initSeedResources()
{
    Q_INIT_RESOURCE(seed);
}

namespace engine {

namespace {

std::mutex g_instancesLock;
// Weak pointers: the map finds an open instance but does not keep it alive. An expired entry stays
// until the same path is opened again and replaces it. Access is guarded by g_instancesLock.
std::map<QString, std::weak_ptr<LocalInstance>> g_instances;

} // namespace

QString LocalInstance::defaultPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir + QStringLiteral("/velmora/local.db");
}

QString LocalInstance::versionText()
{
    return QStringLiteral(
        "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production (Velmora LOCAL)");
}

void LocalInstance::configureSqlite()
{
    // sqlite3_config takes effect only before SQLite is initialized, so this must run ahead of the
    // first connection, and once per process. Switching off the memory statistics spares
    // allocations a shared lock.
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

std::shared_ptr<LocalInstance> LocalInstance::open(const QString &pathIn)
{
    configureSqlite();
    // The absolute path is the key, so a relative and an absolute spelling of one file lead to the
    // same instance.
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    // Held until the instance is open, so two threads cannot create the same file side by side.
    // The mutex is not recursive: nothing called from here may call LocalInstance::open again.
    std::lock_guard guard(g_instancesLock);
    if (auto existing = g_instances[path].lock())
        return existing;
    std::shared_ptr<LocalInstance> inst(new LocalInstance(path));
    inst->m_core->open();
    // Registered only once open() has succeeded. If it throws, the entry stays empty and the next
    // call starts afresh.
    g_instances[path] = inst;
    return inst;
}

LocalInstance::LocalInstance(const QString &path)
    : m_core(std::make_unique<InstanceCore>(path))
{ }

// Defined here because InstanceCore must be a complete type where m_core is destroyed.
LocalInstance::~LocalInstance() = default;

QString LocalInstance::path() const
{
    return m_core->path();
}

// ================================================================ InstanceCore

InstanceCore::InstanceCore(const QString &path)
    : m_path(path)
{ }

InstanceCore::~InstanceCore()
{
    // Reset by hand so that the registry goes before the sequence file is closed; left to member
    // destruction it would go after.
    m_registry.reset();
    if (m_seqDb)
        sqlite3_close_v2(m_seqDb);
}

void InstanceCore::open()
{
    // Seeding happens inside create(), so its session runs while m_registry is still null. Users
    // of registry() have to test for that as well as for the failure below.
    create();
    try {
        m_registry = std::make_unique<SessionRegistry>(m_path);
    } catch (const EngineError &) {
        // A folder the instance cannot write its shared state to: the sessions work, the
        // dynamic views show none of them.
    }
}

void InstanceCore::create()
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        fail(27040, QStringLiteral("file create error, unable to create file %1").arg(m_path));
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // SQLite can hand back a connection even when opening fails, and it must be closed. From the
    // holder below on, closing happens by itself on return and on error.
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        fail(27041, QStringLiteral("unable to open file %1").arg(m_path));
    }
    sqlite3_busy_timeout(db, 30000);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> holder(db, &sqlite3_close_v2);
    // Every connection on the file knows the dynamic tables the V$ views read.
    registerDynamicTables(db, [] { return std::shared_ptr<const Snapshot>(); });
    // Set outside a transaction, since SQLite cannot switch to or from WAL inside one.
    execSql(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    // A file this build has opened before needs nothing written: opening it then never waits
    // for another session's transaction, as a reader never does.
    const QString stamp = catalogUpgradeStamp();
    auto meta = [db](const char *key) {
        return queryValue(
            db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = ?"), {QString::fromLatin1(key)});
    };
    // The table is tested for first, because reading from a missing vm$meta would be an error and
    // not an empty result. A missing key reads as an empty text or 0.
    if (queryValue(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'vm$meta'")).isValid()
        && meta("build_stamp").toString() == stamp
        && meta("dictionary_version").toInt() == kDictionaryVersion) {
        openSequences();
        return;
    }
    // A file is new when it has no catalog; several processes may find it new at once, so
    // the check and the creation happen under the write lock.
    execSql(db, QStringLiteral("BEGIN IMMEDIATE"));
    // Asked again under the lock: another process may have created the catalog since the check
    // above.
    const bool fresh
        = !queryValue(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'vm$meta'")).isValid();
    if (fresh) {
        // A file with tables but no vm$meta belongs to something else. It is refused before a
        // catalog is put into it, whereas an empty file counts 0 and goes on.
        if (queryValue(db, QStringLiteral("SELECT count(*) FROM sqlite_master")).toLongLong() > 0) {
            execSql(db, QStringLiteral("ROLLBACK"));
            fail(
                1507, QStringLiteral("database not mounted: %1 is not a Velmora LOCAL database").arg(m_path));
        }
        bootstrapCatalog(db);
    }
    // These run for new and existing files alike. The stamp is written last in the same
    // transaction, so finding it means the upgrade and the dictionary were committed with it.
    upgradeCatalog(db);
    installDictionary(db);
    SqlStmt(db, QStringLiteral("INSERT OR REPLACE INTO \"vm$meta\" VALUES ('build_stamp', ?)"))
        .bindAll(stamp)
        .run();
    execSql(db, QStringLiteral("COMMIT"));
    // Seeding waits for the COMMIT because it works through a session of its own, which needs the
    // finished catalog and the write lock.
    if (fresh)
        seed();
    openSequences();
}

void InstanceCore::openSequences()
{
    // Sequences have their own file so that nextValue can commit a block while the session's
    // transaction is still open. A rollback in the session therefore gives no numbers back.
    const int rc = sqlite3_open_v2((m_path + QStringLiteral("-seq")).toUtf8().constData(), &m_seqDb,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK)
        fail(27041, QStringLiteral("unable to open file %1-seq").arg(m_path));
    sqlite3_busy_timeout(m_seqDb, 30000);
    execSql(m_seqDb,
        QStringLiteral(
            "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS seq (key TEXT PRIMARY KEY, next REAL)"));
}

// The plan table and the seed scripts, run as SYS through an ordinary session.
void InstanceCore::seed()
{
    initSeedResources();
    SessionCore sys;
    // The pointer has an empty deleter, as the session only borrows this instance. That holds
    // because sys is local and is gone before seed() returns.
    sys.loginInternal(std::shared_ptr<InstanceCore>(this, [](InstanceCore *) {}), QStringLiteral("SYS"));
    static const char *const systemDdl[] = {
        "CREATE GLOBAL TEMPORARY TABLE SYS.PLAN_TABLE$ (STATEMENT_ID VARCHAR2(30), PLAN_ID NUMBER, TIMESTAMP "
        "DATE, "
        "REMARKS VARCHAR2(4000), OPERATION VARCHAR2(30), OPTIONS VARCHAR2(255), OBJECT_NODE VARCHAR2(128), "
        "OBJECT_OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), OBJECT_ALIAS VARCHAR2(261), OBJECT_INSTANCE "
        "NUMBER(38), "
        "OBJECT_TYPE VARCHAR2(30), OPTIMIZER VARCHAR2(255), SEARCH_COLUMNS NUMBER, ID NUMBER(38), PARENT_ID "
        "NUMBER(38), "
        "DEPTH NUMBER(38), POSITION NUMBER(38), COST NUMBER(38), CARDINALITY NUMBER(38), BYTES NUMBER(38), "
        "OTHER_TAG VARCHAR2(255), PARTITION_START VARCHAR2(255), PARTITION_STOP VARCHAR2(255), PARTITION_ID "
        "NUMBER(38), "
        "OTHER LONG, OTHER_XML CLOB, DISTRIBUTION VARCHAR2(30), CPU_COST NUMBER(38), IO_COST NUMBER(38), "
        "TEMP_SPACE NUMBER(38), ACCESS_PREDICATES VARCHAR2(4000), FILTER_PREDICATES VARCHAR2(4000), "
        "PROJECTION VARCHAR2(4000), TIME NUMBER(38), QBLOCK_NAME VARCHAR2(128)) ON COMMIT PRESERVE ROWS",
        "CREATE PUBLIC SYNONYM PLAN_TABLE FOR SYS.PLAN_TABLE$",
        "GRANT SELECT, INSERT, UPDATE, DELETE ON SYS.PLAN_TABLE$ TO PUBLIC",
    };
    // The order matters: the synonym and the grant refer to the table created first.
    for (const char *ddl : systemDdl)
        sys.execute(QString::fromLatin1(ddl));
    QDir seedDir(QStringLiteral(":/seed"));
    // Sorted by name, so the file names decide which script runs first.
    for (const QString &file : seedDir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(seedDir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            fail(1507, QStringLiteral("cannot read the seed script %1").arg(file));
        const QString script = QString::fromUtf8(f.readAll());
        for (const QString &stmt : splitSeedScript(script)) {
            try {
                sys.execute(stmt);
            } catch (const EngineError &e) {
                // The error keeps its code and gains the script's name and the first 80 characters
                // of the statement, which is enough to find it.
                throw EngineError(
                    e.code(), e.text() + QStringLiteral(" (seed %1: %2)").arg(file, stmt.left(80)));
            }
        }
    }
    // DDL commits by itself; this keeps the rows inserted after the last DDL statement.
    sys.commit();
}

QStringList InstanceCore::splitSeedScript(const QString &script)
{
    // The seed scripts hold SQL statements ended by ";" outside quotes, and stored code
    // (CREATE [OR REPLACE] PROCEDURE, FUNCTION, PACKAGE, TYPE, TRIGGER) and anonymous blocks,
    // which keep their own semicolons and comments and run to a line holding only "/".
    static const QRegularExpression storedCode(
        QStringLiteral("^\\s*CREATE\\s+(OR\\s+REPLACE\\s+)?((NON)?EDITIONABLE\\s+)?(PROCEDURE|FUNCTION|"
                       "PACKAGE|TYPE|TRIGGER)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression block(
        QStringLiteral("^\\s*(BEGIN|DECLARE)\\b"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString cur;
    // Both flags live across lines, so a literal may span several. A doubled quote, as in 'it''s',
    // flips the flag twice and leaves it right.
    bool quote = false, code = false;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        if (code) {
            // The "/" line ends the block and is not part of it; the block's own last semicolon
            // stays.
            if (line.trimmed() == QLatin1String("/")) {
                out << cur.trimmed();
                cur.clear();
                code = false;
            } else {
                cur += line + QLatin1Char('\n');
            }
            continue;
        }
        // Tested only where a new statement starts, so a line beginning with BEGIN in the middle
        // of a statement does not open a block. Comment lines before it leave just line breaks and
        // do not get in the way.
        if (cur.trimmed().isEmpty() && (storedCode.match(line).hasMatch() || block.match(line).hasMatch())) {
            cur = line + QLatin1Char('\n');
            code = true;
            continue;
        }
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            // Outside quotes, "--" drops the rest of the line, including semicolons in it.
            if (!quote && c == QLatin1Char('-') && i + 1 < line.size() && line[i + 1] == QLatin1Char('-'))
                break;
            if (c == QLatin1Char('\''))
                quote = !quote;
            // INSERT INTO T VALUES ('a;b'); COMMIT; yields two statements: the first semicolon is
            // inside quotes and is kept as text. Empty statements are skipped.
            if (c == QLatin1Char(';') && !quote) {
                if (!cur.trimmed().isEmpty())
                    out << cur.trimmed();
                cur.clear();
                continue;
            }
            cur += c;
        }
        cur += QLatin1Char('\n');
    }
    // A last statement without its ";" or a block without its "/" is still returned.
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

double InstanceCore::nextValue(sqlite3 *db, const QString &key)
{
    // Held to the end, as c refers into m_seqCache and must not be moved or removed by another
    // thread meanwhile.
    std::lock_guard guard(m_seqLock);
    Cached &c = m_seqCache[key];
    const QString owner = key.section(QLatin1Char('.'), 0, 0), name = key.section(QLatin1Char('.'), 1);
    // The definition is read on each call, so a sequence missing from the catalog fails even while
    // a block of it is cached.
    SqlStmt def(db,
        QStringLiteral("SELECT min_value, max_value, increment_by, cycle_flag, cache_size, start_with FROM "
                       "\"vm$sequences\" "
                       "WHERE owner = ? AND sequence_name = ?"));
    def.bindAll(owner, name);
    if (!def.step())
        fail(2289, QStringLiteral("sequence does not exist"));
    const double minV = def.value(0).toDouble(), maxV = def.value(1).toDouble(),
                 inc = def.value(2).toDouble();
    const bool cycle = def.text(3) == QLatin1String("Y");
    // A cache size of 0 gives blocks of one number.
    const int cache = std::max(1, int(def.integer(4)));
    const double start = def.value(5).toDouble();
    // Only the limit in the direction of travel is checked: the maximum when counting up, the
    // minimum when counting down.
    auto inRange = [&](double v) { return inc > 0 ? v <= maxV : v >= minV; };
    if (!c.valid || !(inc > 0 ? c.next <= c.last : c.next >= c.last)) {
        // IMMEDIATE takes the write lock before the read, so two processes cannot reserve the same
        // block. It stands before the try because there is nothing to roll back if it fails.
        execSql(m_seqDb, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            const QVariant stored
                = queryValue(m_seqDb, QStringLiteral("SELECT next FROM seq WHERE key = ?"), {key});
            // Without a stored row the sequence has not been used yet and begins at its start
            // value.
            double next = stored.isValid() ? stored.toDouble() : start;
            if (!inRange(next)) {
                if (!cycle)
                    fail(8004,
                        QStringLiteral("sequence %1.NEXTVAL exceeds %2 and cannot be instantiated")
                            .arg(name, inc > 0 ? QStringLiteral("MAXVALUE") : QStringLiteral("MINVALUE")));
                next = inc > 0 ? minV : maxV;
            }
            double last = next + inc * (cache - 1);
            // Start 1, increment 1 and cache 20 reserve 1 to 20 and store 21. With a maximum of 10
            // the block is cut to 1 to 10 and 11 is stored; the next refill finds 11 out of range
            // and fails or cycles.
            if (!inRange(last))
                last = inc > 0 ? maxV : minV;
            SqlStmt(m_seqDb, QStringLiteral("INSERT OR REPLACE INTO seq VALUES (?, ?)"))
                .bindAll(key, last + inc)
                .run();
            execSql(m_seqDb, QStringLiteral("COMMIT"));
            // The block is taken over only after the COMMIT, so numbers are not handed out unless
            // they are reserved in the file. Those unused when the process ends are skipped.
            c.next = next;
            c.last = last;
            c.valid = true;
        } catch (...) {
            execSql(m_seqDb, QStringLiteral("ROLLBACK"));
            throw;
        }
    }
    const double v = c.next;
    c.next += inc;
    return v;
}

QVariant InstanceCore::lastNumber(const QString &key)
{
    std::lock_guard guard(m_seqLock);
    // The sequence file is not open yet while the instance is being seeded.
    if (!m_seqDb)
        return {};
    // Gives the number after the reserved block: 21 when 1 to 20 are cached, even if only 5 have
    // been handed out. A sequence not used yet has no row and gives an invalid value.
    return queryValue(m_seqDb, QStringLiteral("SELECT next FROM seq WHERE key = ?"), {key});
}

void InstanceCore::dropSequenceCache(const QString &key)
{
    std::lock_guard guard(m_seqLock);
    // Block and stored row go together, so a sequence created again under the same name begins at
    // its own start value.
    m_seqCache.remove(key);
    if (m_seqDb)
        SqlStmt(m_seqDb, QStringLiteral("DELETE FROM seq WHERE key = ?")).bindAll(key).run();
}

} // namespace engine
