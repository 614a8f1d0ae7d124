// The dynamic views of fixed and derived figures: the initialization parameters, the instance and
// database, memory, latches, undo, segments, files, redo and control files.
//
// These have nothing physical behind them here; their numbers are derived from the parameters and
// the counters the engine keeps, so that they agree with each other: V$SGASTAT adds up to V$SGA,
// the buffer pool statistics are the sessions' reads, the latch gets follow the parse and execute
// counts.
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/runtime/DynamicRows.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

namespace engine {

namespace dynamic {

namespace {

// ---------------------------------------------------------------- parameters

const std::vector<ParameterDef> kParameters = {
    {"audit_trail", 2, "NONE", false, "FALSE", "enable system auditing",
        "NONE|OS|DB|DB,EXTENDED|XML|XML,EXTENDED"},
    {"background_dump_dest", 2, "/u01/app/oracle/diag/rdbms/local/LOCAL/trace", false, "IMMEDIATE",
        "Detached process dump directory"},
    {"compatible", 2, "19.0.0", false, "FALSE",
        "Database will be completely compatible with this software version"},
    {"control_files", 2,
        "/u01/app/oracle/oradata/LOCAL/control01.ctl, /u01/app/oracle/oradata/LOCAL/control02.ctl", false,
        "FALSE", "control file names list"},
    {"cpu_count", 3, "2", false, "IMMEDIATE", "number of CPUs for this instance"},
    {"cursor_sharing", 2, "EXACT", true, "IMMEDIATE", "cursor sharing mode", "EXACT|FORCE|SIMILAR"},
    {"db_16k_cache_size", 6, "0", false, "IMMEDIATE", "Size of cache for 16K buffers"},
    {"db_2k_cache_size", 6, "0", false, "IMMEDIATE", "Size of cache for 2K buffers"},
    {"db_32k_cache_size", 6, "0", false, "IMMEDIATE", "Size of cache for 32K buffers"},
    {"db_4k_cache_size", 6, "0", false, "IMMEDIATE", "Size of cache for 4K buffers"},
    {"db_block_size", 3, "8192", false, "FALSE", "Size of database block in bytes"},
    {"db_cache_advice", 2, "ON", false, "IMMEDIATE", "Buffer cache sizing advisory", "ON|OFF|READY"},
    {"db_cache_size", 6, "0", false, "IMMEDIATE",
        "Size of DEFAULT buffer pool for standard block size buffers"},
    {"db_domain", 2, "", false, "FALSE",
        "directory part of global database name stored with CREATE DATABASE"},
    {"db_file_multiblock_read_count", 3, "128", true, "IMMEDIATE", "db block to be read each IO"},
    {"db_files", 3, "200", false, "FALSE", "max allowable # db files"},
    {"db_keep_cache_size", 6, "0", false, "IMMEDIATE",
        "Size of KEEP buffer pool for standard block size buffers"},
    {"db_name", 2, "LOCAL", false, "FALSE", "database name specified in CREATE DATABASE"},
    {"db_recycle_cache_size", 6, "0", false, "IMMEDIATE",
        "Size of RECYCLE buffer pool for standard block size buffers"},
    {"db_writer_processes", 3, "1", false, "FALSE",
        "number of background database writer processes to start"},
    {"diagnostic_dest", 2, "/u01/app/oracle", false, "IMMEDIATE", "diagnostic base directory"},
    {"dispatchers", 2, "(PROTOCOL=TCP) (SERVICE=LOCALXDB)", false, "IMMEDIATE",
        "specifications of dispatchers"},
    {"global_names", 1, "FALSE", true, "IMMEDIATE",
        "enforce that database links have same name as remote database"},
    {"instance_name", 2, "LOCAL", false, "FALSE", "instance name supported by the instance"},
    {"java_pool_size", 6, "0", false, "IMMEDIATE", "size in bytes of java pool"},
    {"job_queue_processes", 3, "40", false, "IMMEDIATE", "maximum number of job queue slave processes"},
    {"large_pool_size", 6, "0", false, "IMMEDIATE", "size in bytes of large pool"},
    {"log_archive_dest_1", 2, "", true, "IMMEDIATE", "archival destination #1 text string"},
    {"log_archive_format", 2, "%t_%s_%r.dbf", false, "FALSE", "archival destination format"},
    {"log_buffer", 6, "7634944", false, "FALSE", "redo circular buffer size"},
    {"log_checkpoint_interval", 3, "0", false, "IMMEDIATE", "# redo blocks checkpoint threshold"},
    {"log_checkpoint_timeout", 3, "1800", false, "IMMEDIATE",
        "Maximum time interval between checkpoints in seconds"},
    {"max_dump_file_size", 2, "unlimited", true, "IMMEDIATE", "Maximum size (in bytes) of dump file"},
    {"memory_max_target", 6, "0", false, "FALSE", "Max size for Memory Target"},
    {"memory_target", 6, "0", false, "IMMEDIATE", "Target size of Oracle SGA and PGA memory"},
    {"nls_currency", 2, "", true, "FALSE", "local currency symbol"},
    {"nls_date_format", 2, "", true, "FALSE", "NLS Oracle date format"},
    {"nls_date_language", 2, "", true, "FALSE", "NLS date language name"},
    {"nls_language", 2, "AMERICAN", true, "FALSE", "NLS language name"},
    {"nls_length_semantics", 2, "BYTE", true, "IMMEDIATE",
        "create columns using byte or char semantics by default", "BYTE|CHAR"},
    {"nls_numeric_characters", 2, "", true, "FALSE", "NLS numeric characters"},
    {"nls_sort", 2, "", true, "FALSE", "NLS linguistic definition name"},
    {"nls_territory", 2, "AMERICA", true, "FALSE", "NLS territory name"},
    {"nls_timestamp_format", 2, "", true, "FALSE", "time stamp format"},
    {"open_cursors", 3, "300", false, "IMMEDIATE", "max # cursors per session"},
    {"optimizer_index_caching", 3, "0", true, "IMMEDIATE", "optimizer percent index caching"},
    {"optimizer_index_cost_adj", 3, "100", true, "IMMEDIATE", "optimizer index cost adjustment"},
    {"optimizer_mode", 2, "ALL_ROWS", true, "IMMEDIATE", "optimizer mode",
        "ALL_ROWS|FIRST_ROWS|FIRST_ROWS_1|FIRST_ROWS_10|FIRST_ROWS_100|FIRST_ROWS_1000|CHOOSE|RULE"},
    {"os_authent_prefix", 2, "ops$", false, "FALSE", "prefix for auto-logon accounts"},
    {"pga_aggregate_limit", 6, "2147483648", false, "IMMEDIATE",
        "limit of aggregate PGA memory for the instance or PDB"},
    {"pga_aggregate_target", 6, "268435456", false, "IMMEDIATE",
        "Target size for the aggregate PGA memory consumed by the instance"},
    {"processes", 3, "300", false, "FALSE", "user processes"},
    {"query_rewrite_enabled", 2, "TRUE", true, "IMMEDIATE",
        "allow rewrite of queries using materialized views if enabled", "TRUE|FALSE|FORCE"},
    {"remote_login_passwordfile", 2, "EXCLUSIVE", false, "FALSE", "password file usage parameter",
        "NONE|SHARED|EXCLUSIVE"},
    {"resource_limit", 1, "TRUE", false, "IMMEDIATE", "master switch for resource limit"},
    {"service_names", 2, "LOCAL", false, "IMMEDIATE", "service names supported by the instance"},
    {"session_cached_cursors", 3, "50", true, "DEFERRED", "Number of cursors to cache in a session."},
    {"sessions", 3, "472", false, "FALSE", "user and system sessions"},
    {"sga_max_size", 6, "1073741824", false, "FALSE", "max total SGA size"},
    {"sga_target", 6, "1073741824", false, "IMMEDIATE", "Target size of SGA"},
    {"shared_pool_reserved_size", 6, "13421772", false, "FALSE",
        "size in bytes of reserved area of shared pool"},
    {"shared_pool_size", 6, "0", false, "IMMEDIATE", "size in bytes of shared pool"},
    {"sort_area_retained_size", 3, "0", true, "DEFERRED",
        "size of in-memory sort work area retained between fetch calls"},
    {"sort_area_size", 3, "65536", true, "DEFERRED", "size of in-memory sort work area"},
    {"spfile", 2, "/u01/app/oracle/product/19.0.0/dbhome_1/dbs/spfileLOCAL.ora", false, "FALSE",
        "server parameter file"},
    {"sql_trace", 1, "FALSE", true, "IMMEDIATE", "enable SQL trace"},
    {"statistics_level", 2, "TYPICAL", true, "IMMEDIATE", "statistics level", "BASIC|TYPICAL|ALL"},
    {"streams_pool_size", 6, "0", false, "IMMEDIATE", "size in bytes of the streams pool"},
    {"timed_statistics", 1, "TRUE", true, "IMMEDIATE", "maintain internal timing statistics"},
    {"undo_management", 2, "MANUAL", false, "FALSE", "instance runs in SMU mode if TRUE, else in RBU mode",
        "AUTO|MANUAL"},
    {"undo_retention", 3, "900", false, "IMMEDIATE", "undo retention in seconds"},
    {"undo_tablespace", 2, "", false, "IMMEDIATE", "use/switch undo tablespace"},
    {"user_dump_dest", 2, "/u01/app/oracle/diag/rdbms/local/LOCAL/trace", false, "IMMEDIATE",
        "User process dump directory"},
    {"workarea_size_policy", 2, "AUTO", true, "IMMEDIATE",
        "policy used to size SQL working areas (MANUAL/AUTO)", "AUTO|MANUAL"},
};

} // namespace

} // namespace dynamic

const std::vector<ParameterDef> &parameterDefs()
{
    return dynamic::kParameters;
}

const ParameterDef *findParameter(const QString &lowerName)
{
    for (const ParameterDef &d : dynamic::kParameters)
        if (lowerName == QLatin1String(d.name))
            return &d;
    return nullptr;
}

QString normalizeParameterValue(const ParameterDef &def, const QString &valueIn)
{
    QString value = valueIn.trimmed();
    switch (def.type) {
    case 1: {
        const QString v = value.toUpper();
        if (v != QLatin1String("TRUE") && v != QLatin1String("FALSE"))
            fail(96,
                QStringLiteral("invalid value %1 for parameter %2, must be from among TRUE, FALSE")
                    .arg(value, QLatin1String(def.name)));
        return v;
    }
    case 3:
    case 6: {
        static const QRegularExpression re(QStringLiteral("^(\\d+)\\s*([KMGTkmgt]?)$"));
        const auto m = re.match(value);
        if (!m.hasMatch())
            fail(32005, QStringLiteral("error while parsing size specification [%1]").arg(value));
        qint64 n = m.captured(1).toLongLong();
        const QString unit = m.captured(2).toUpper();
        if (!unit.isEmpty() && def.type == 3)
            fail(32005, QStringLiteral("error while parsing size specification [%1]").arg(value));
        for (const char u : {'K', 'M', 'G', 'T'}) {
            n *= 1024;
            if (unit == QLatin1Char(u))
                break;
        }
        if (unit.isEmpty())
            n /= qint64(1024) * 1024 * 1024 * 1024;
        return QString::number(n);
    }
    default:
        if (def.allowed) {
            const QStringList allowed = QString::fromLatin1(def.allowed).split(QLatin1Char('|'));
            if (!allowed.contains(value.toUpper()))
                fail(96,
                    QStringLiteral("invalid value %1 for parameter %2, must be from among %3")
                        .arg(value, QLatin1String(def.name), allowed.join(QStringLiteral(", "))));
            return value.toUpper();
        }
        return value;
    }
}

namespace dynamic {

namespace {

// The effective value of a parameter for the caller: its session's, else the instance's, else
// the default.
QString parameterValue(const Snapshot &snap, const ParameterDef &def, bool session)
{
    const QString name = QString::fromLatin1(def.name);
    if (session)
        if (const SnapSession *s = snap.session(snap.callerSid); s && s->parameters.contains(name))
            return s->parameters.value(name);
    if (snap.memory.contains(name))
        return snap.memory.value(name);
    return QString::fromLatin1(def.value);
}

qint64 parameterBytes(const Snapshot &snap, const char *name)
{
    const ParameterDef *def = findParameter(QString::fromLatin1(name));
    return def ? parameterValue(snap, *def, false).toLongLong() : 0;
}

// ---------------------------------------------------------------- memory

// The SGA, from the parameters: fixed part and redo buffers as the build makes them, the pools
// as set (or their automatic share), the buffer cache what sga_target leaves, in granules.
struct Sga
{
    qint64 fixed = 8899080, redo = 0, shared = 0, large = 0, java = 0, streams = 0, buffers = 0;
    qint64 variable() const { return shared + large + java + streams; }
    qint64 total() const { return fixed + redo + variable() + buffers; }
};

Sga sgaOf(const Snapshot &snap)
{
    Sga s;
    s.redo = parameterBytes(snap, "log_buffer");
    auto pool = [&](const char *name, qint64 automatic) {
        const qint64 set = parameterBytes(snap, name);
        return set > 0 ? (set + kGranule - 1) / kGranule * kGranule : automatic;
    };
    s.shared = pool("shared_pool_size", 288 * kMB);
    s.large = pool("large_pool_size", 16 * kMB);
    s.java = pool("java_pool_size", 16 * kMB);
    s.streams = pool("streams_pool_size", 0);
    const qint64 target = std::max(parameterBytes(snap, "sga_target"), parameterBytes(snap, "sga_max_size"));
    const qint64 cache = parameterBytes(snap, "db_cache_size");
    const qint64 left = target - s.fixed - s.redo - s.variable();
    s.buffers = cache > 0 ? (cache + kGranule - 1) / kGranule * kGranule
                          : std::max<qint64>(kGranule, left / kGranule * kGranule);
    return s;
}

std::vector<std::pair<QString, qint64>> sharedPoolParts(const Snapshot &snap, const Sga &sga)
{
    qint64 sqlArea = 0;
    for (const SnapSql &q : snap.sql)
        sqlArea += sharableMem(q);
    const qint64 sessions = qint64(snap.sessions.size());
    std::vector<std::pair<QString, qint64>> parts = {
        {QStringLiteral("KGLH0"), 6 * kMB + sqlArea / 2},
        {QStringLiteral("KGLHD"), 2 * kMB + sqlArea / 8},
        {QStringLiteral("SQLA"), sqlArea},
        {QStringLiteral("db_block_hash_buckets"), sga.buffers / kBlockSize * 32},
        {QStringLiteral("dictionary cache"), 4 * kMB},
        {QStringLiteral("row cache"), 8 * kMB},
        {QStringLiteral("ksunfy : SSO free list"), 272 * 1024 + sessions * 4096},
        {QStringLiteral("KQR L PO"), 3 * kMB},
        {QStringLiteral("ASH buffers"), 4 * kMB},
    };
    qint64 used = 0;
    for (const auto &p : parts)
        used += p.second;
    parts.push_back({QStringLiteral("free memory"), std::max<qint64>(0, sga.shared - used)});
    return parts;
}

// ---------------------------------------------------------------- parameters

QString displayValue(const ParameterDef &def, const QString &value)
{
    if (def.type != 6 || value.isEmpty())
        return value;
    const qint64 v = value.toLongLong();
    if (v != 0 && v % (1024 * kMB) == 0)
        return QString::number(v / (1024 * kMB)) + QLatin1Char('G');
    if (v != 0 && v % kMB == 0)
        return QString::number(v / kMB) + QLatin1Char('M');
    return value;
}

void parameterRows(const DynamicContext &c, DynamicRows &out, bool session, bool ordinal)
{
    int num0 = 0;
    for (const ParameterDef &d : kParameters) {
        ++num0;
        const QString name = QString::fromLatin1(d.name);
        const QString value = parameterValue(c.snap, d, session);
        const QString dflt = QString::fromLatin1(d.value);
        const SnapSession *me = c.snap.session(c.snap.callerSid);
        const bool sessionSet = session && me && me->parameters.contains(name);
        const bool systemSet = c.snap.memory.contains(name);
        const bool spfileSet = c.snap.spfile.contains(name);
        DynamicRow r {num(num0 * 10 + 1000), text(name), num(d.type), text(value),
            text(displayValue(d, value)), text(dflt.isEmpty() ? QStringLiteral("NONE") : dflt),
            text(systemSet || spfileSet || value != dflt ? "FALSE" : "TRUE"),
            text(d.sessionModifiable ? "TRUE" : "FALSE"), text(d.systemModifiable),
            text(QLatin1String(d.systemModifiable) == QLatin1String("FALSE") ? "FALSE" : "TRUE"),
            text(QLatin1String(d.systemModifiable) == QLatin1String("FALSE") ? "FALSE" : "TRUE"),
            text(sessionSet     ? "MODIFIED"
                    : systemSet ? "SYSTEM_MOD"
                                : "FALSE"),
            text("FALSE"), text("FALSE"),
            text(name.startsWith(QLatin1String("nls_")) || name == QLatin1String("processes")
                        || name == QLatin1String("sga_target")
                    ? "TRUE"
                    : "FALSE"),
            text(d.description), text(c.snap.comments.value(name)), num(stableHash(name)), num(0)};
        if (ordinal)
            r.insert(r.begin() + 5, num(1));
        out.push_back(std::move(r));
    }
}

void spParameterRows(const DynamicContext &c, DynamicRows &out)
{
    for (const ParameterDef &d : kParameters) {
        const QString name = QString::fromLatin1(d.name);
        const bool set = c.snap.spfile.contains(name);
        const QString v = c.snap.spfile.value(name);
        out.push_back({text("*"), text(name),
            text(d.type == 1      ? "boolean"
                    : d.type == 2 ? "string"
                    : d.type == 3 ? "integer"
                                  : "big integer"),
            set ? text(v) : QVariant(), set ? text(displayValue(d, v)) : QVariant(),
            text(set ? "TRUE" : "FALSE"), num(set ? 1 : 0),
            set ? text(c.snap.comments.value(name)) : QVariant(), num(0)});
    }
}

// ---------------------------------------------------------------- instance

void instanceRows(const DynamicContext &c, DynamicRows &out)
{
    out.push_back({num(1), text("LOCAL"), text(c.snap.host), text("19.0.0.0.0"), text("19.0.0.0.0"),
        text("19.3.0.0.0"), c.snap.startup, text("OPEN"), text("NO"), num(1), text("STOPPED"), QVariant(),
        text("ALLOWED"), text("NO"), text("ACTIVE"), text("PRIMARY_INSTANCE"), text("NORMAL"), text("NO"),
        num(0), text("REGULAR"), text("EE"), QVariant(), text("SINGLE")});
}

void databaseRows(const DynamicContext &c, DynamicRows &out)
{
    const QVariant created
        = queryValue(c.db, QStringLiteral("SELECT created FROM \"vm$users\" WHERE username = 'SYS'"));
    const qint64 scn = 1000000 + systemStat(c.snap, StUserCommits) * 3 + systemStat(c.snap, StDbBlockChanges);
    out.push_back({num(1618033988), text("LOCAL"), created, num(1), created, text("NOARCHIVELOG"),
        num(scn - 100), num(scn - 500), text("CURRENT"), text("READ WRITE"), text("MAXIMUM PERFORMANCE"),
        text("PRIMARY"), text("Linux x86 64-bit"), text("LOCAL"), text("NO"), text("NO"), num(scn), num(0),
        text("DISABLED"), text("NONE")});
}

void optionRows(const DynamicContext &, DynamicRows &out)
{
    static const std::pair<const char *, bool> options[] = {
        {"Partitioning", true},
        {"Objects", true},
        {"Real Application Clusters", false},
        {"Advanced replication", true},
        {"Bit-mapped indexes", true},
        {"Connection multiplexing", true},
        {"Connection pooling", true},
        {"Database queuing", true},
        {"Incremental backup and recovery", true},
        {"Instead-of triggers", true},
        {"Parallel backup and recovery", true},
        {"Parallel execution", true},
        {"Parallel load", true},
        {"Point-in-time tablespace recovery", true},
        {"Fine-grained access control", true},
        {"Proxy authentication/authorization", true},
        {"Change Data Capture", true},
        {"Plan Stability", true},
        {"Online Index Build", true},
        {"Coalesce Index", true},
        {"Managed Standby", true},
        {"Materialized view rewrite", true},
        {"Database resource manager", true},
        {"Spatial", true},
        {"Automatic Storage Management", false},
        {"Export transportable tablespaces", true},
        {"Transparent Application Failover", true},
        {"Fast-Start Fault Recovery", true},
        {"Sample Scan", true},
        {"Java", true},
        {"OLAP Window Functions", true},
        {"Block Media Recovery", true},
        {"Fine-grained Auditing", true},
        {"Application Role", true},
        {"Enterprise User Security", true},
        {"Oracle Data Guard", true},
        {"Oracle Label Security", false},
        {"OLAP", true},
        {"Basic Compression", true},
        {"Join index", true},
        {"Trial Recovery", true},
        {"Real Application Testing", true},
        {"Flashback Table", true},
        {"Flashback Database", true},
        {"Data Mining", true},
        {"Transparent Data Encryption", true},
        {"Backup Encryption", true},
        {"Unused Block Compression", true},
        {"Oracle Database Vault", false},
        {"Result Cache", true},
        {"SQL Plan Management", true},
        {"SecureFiles Encryption", true},
        {"Real Application Security", true},
        {"Advanced Compression", true},
    };
    for (const auto &o : options)
        out.push_back({text(o.first), text(o.second ? "TRUE" : "FALSE"), num(0)});
}

void licenseRows(const DynamicContext &c, DynamicRows &out)
{
    const qint64 current = qint64(c.snap.sessions.size());
    out.push_back({num(0), num(0), num(current), num(std::max(current, systemStat(c.snap, StLogonsCurrent))),
        num(0), num(2), num(2), num(1), num(2), num(2), num(1)});
}

// ---------------------------------------------------------------- memory views

void sgaRows(const DynamicContext &c, DynamicRows &out)
{
    const Sga s = sgaOf(c.snap);
    out.push_back({text("Fixed Size"), num(s.fixed), num(0)});
    out.push_back({text("Variable Size"), num(s.variable()), num(0)});
    out.push_back({text("Database Buffers"), num(s.buffers), num(0)});
    out.push_back({text("Redo Buffers"), num(s.redo), num(0)});
}

// The pools' parts. Their sum is the SGA: fixed_sga, buffer_cache and log_buffer stand alone,
// the pools add up to the variable size.
void sgaStatRows(const DynamicContext &c, DynamicRows &out)
{
    const Sga s = sgaOf(c.snap);
    out.push_back({QVariant(), text("fixed_sga"), num(s.fixed), num(0)});
    out.push_back({QVariant(), text("buffer_cache"), num(s.buffers), num(0)});
    out.push_back({QVariant(), text("log_buffer"), num(s.redo), num(0)});
    for (const auto &p : sharedPoolParts(c.snap, s))
        out.push_back({text("shared pool"), text(p.first), num(p.second), num(0)});
    auto pool = [&](const char *name, qint64 size) {
        if (size <= 0)
            return;
        const qint64 used = size / 8;
        out.push_back({text(name), text("PX msg pool"), num(used), num(0)});
        out.push_back({text(name), text("free memory"), num(size - used), num(0)});
    };
    pool("large pool", s.large);
    pool("java pool", s.java);
    pool("streams pool", s.streams);
}

qint64 pgaInUse(const Snapshot &snap)
{
    qint64 used = 0;
    for (const SnapSession &s : snap.sessions)
        used += s.stats[StSessionPgaMemory] * 3 / 4;
    return used + qint64(std::size(kBackground)) * 1200000;
}

void pgaStatRows(const DynamicContext &c, DynamicRows &out)
{
    const qint64 target = parameterBytes(c.snap, "pga_aggregate_target");
    const qint64 inuse = pgaInUse(c.snap);
    const qint64 allocated = inuse + inuse / 3;
    const qint64 processes = qint64(c.snap.sessions.size() + std::size(kBackground));
    const std::pair<const char *, std::pair<qint64, const char *>> rows[] = {
        {"aggregate PGA target parameter", {target, "bytes"}},
        {"aggregate PGA auto target", {std::max<qint64>(0, target - allocated), "bytes"}},
        {"global memory bound", {std::min<qint64>(target / 5, 1024 * kMB), "bytes"}},
        {"total PGA inuse", {inuse, "bytes"}},
        {"total PGA allocated", {allocated, "bytes"}},
        {"maximum PGA allocated", {allocated + allocated / 4, "bytes"}},
        {"total freeable PGA memory", {allocated - inuse, "bytes"}},
        {"process count", {processes, ""}},
        {"max processes count", {processes + 2, ""}},
        {"PGA memory freed back to OS", {0, "bytes"}},
        {"total PGA used for auto workareas", {0, "bytes"}},
        {"maximum PGA used for auto workareas", {4 * kMB, "bytes"}},
        {"total PGA used for manual workareas", {0, "bytes"}},
        {"over allocation count", {0, ""}},
        {"bytes processed", {systemStat(c.snap, StSortsRows) * 100, "bytes"}},
        {"extra bytes read/written", {0, "bytes"}},
        {"cache hit percentage", {100, "percent"}},
        {"recompute count (total)", {systemStat(c.snap, StExecuteCount) / 100, ""}},
    };
    for (const auto &r : rows)
        out.push_back({text(r.first), num(r.second.first), text(r.second.second), num(0)});
}

void bufferPoolRows(const DynamicContext &c, DynamicRows &out)
{
    const Sga s = sgaOf(c.snap);
    const qint64 mb = s.buffers / kMB, buffers = s.buffers / kBlockSize;
    out.push_back({num(3), text("DEFAULT"), num(kBlockSize), text("STATIC"), num(mb), num(buffers), num(mb),
        num(buffers), num(0), num(0), num(0), num(buffers - 1), num(3), num(3), num(1), num(0)});
}

void bufferPoolStatRows(const DynamicContext &c, DynamicRows &out)
{
    const Sga s = sgaOf(c.snap);
    const qint64 buffers = s.buffers / kBlockSize;
    const qint64 reads = systemStat(c.snap, StPhysicalReads), writes = systemStat(c.snap, StPhysicalWrites);
    out.push_back({num(3), text("DEFAULT"), num(kBlockSize), num(buffers), num(buffers), num(0), num(buffers),
        num(reads + 1000), num(writes), num(0), num(0), num(0), num(0), num(reads), num(0),
        num(systemStat(c.snap, StDbBlockChanges)), num(systemStat(c.snap, StDbBlockGets)),
        num(systemStat(c.snap, StConsistentGets)), num(reads), num(writes), num(0)});
}

void dbCacheAdviceRows(const DynamicContext &c, DynamicRows &out)
{
    const Sga s = sgaOf(c.snap);
    const qint64 reads = std::max<qint64>(1000, systemStat(c.snap, StPhysicalReads));
    for (int i = 1; i <= 20; ++i) {
        const double factor = i / 10.0;
        const qint64 size = qint64(std::llround(double(s.buffers / kMB) * factor));
        // Fewer buffers read more; past the working set more buffers stop helping.
        const double readFactor = factor >= 1.0 ? std::max(0.9, 1.0 - (factor - 1.0) * 0.1)
                                                : 1.0 + (1.0 - factor) * (1.0 - factor) * 4.0;
        const qint64 estReads = qint64(double(reads) * readFactor);
        out.push_back({num(3), text("DEFAULT"), num(kBlockSize), text("ON"), num(size),
            QVariant(std::round(factor * 10000) / 10000), num(size * kMB / kBlockSize),
            QVariant(std::round(readFactor * 10000) / 10000), num(estReads), num(estReads / 100),
            QVariant(std::round(readFactor * 50) / 10), num(0), num(0), num(0)});
    }
}

void sharedPoolAdviceRows(const DynamicContext &c, DynamicRows &out)
{
    const Sga s = sgaOf(c.snap);
    const qint64 objects = 1000 + qint64(c.snap.sql.size()) * 3;
    const qint64 lc = s.shared / kMB / 4;
    for (int i = 0; i < 10; ++i) {
        const double factor = 0.5 + i * 0.2;
        const qint64 size = qint64(std::llround(double(s.shared / kMB) * factor));
        const qint64 saved = qint64(2000 * std::min(1.0, factor));
        out.push_back({num(size), QVariant(std::round(factor * 10000) / 10000),
            num(qint64(double(lc) * std::min(factor, 1.2))),
            num(qint64(double(objects) * std::min(factor, 1.2))), num(saved),
            QVariant(std::round(std::min(1.0, factor) * 10000) / 10000), num(2000 - saved + 20),
            QVariant(std::round((factor < 1 ? 2 - factor : 1.0) * 10000) / 10000),
            num(systemStat(c.snap, StParseCountTotal) + objects * 10), num(0)});
    }
}

void pgaAdviceRows(const DynamicContext &c, DynamicRows &out)
{
    const qint64 target = parameterBytes(c.snap, "pga_aggregate_target");
    const qint64 processed = std::max<qint64>(64 * kMB, systemStat(c.snap, StSortsRows) * 100);
    static const double factors[] = {0.125, 0.25, 0.5, 0.75, 1, 1.2, 1.4, 1.6, 1.8, 2, 3, 4, 6, 8};
    for (double f : factors) {
        const qint64 extra = f >= 1 ? 0 : qint64(double(processed) * (1 - f) * 0.2);
        const double hit = 100.0 * double(processed) / double(processed + extra);
        out.push_back({num(qint64(double(target) * f)), QVariant(f), text("ON"), num(processed),
            num(processed / 1000), num(extra), num(qint64(std::round(hit))), num(f < 0.5 ? 2 : 0), num(0)});
    }
}

void waitStatRows(const DynamicContext &c, DynamicRows &out)
{
    static const char *const classes[] = {"data block", "sort block", "save undo block", "segment header",
        "save undo header", "free list", "extent map", "1st level bmb", "2nd level bmb", "3rd level bmb",
        "bitmap block", "bitmap index block", "file header block", "unused", "system undo header",
        "system undo block", "undo header", "undo block"};
    const qint64 waits = systemStat(c.snap, StEnqueueWaits);
    for (const char *cls : classes) {
        const bool data = QLatin1String(cls) == QLatin1String("data block");
        out.push_back({text(cls), num(data ? waits : 0), num(data ? waits * 2 : 0), num(0)});
    }
}

// ---------------------------------------------------------------- latches

struct LatchDef
{
    int number, level;
    const char *name;
    int children;
};
const LatchDef kLatches[] = {
    {3, 5, "session allocation", 1},
    {6, 1, "session idle bit", 1},
    {98, 1, "enqueues", 1},
    {102, 6, "enqueue hash chains", 4},
    {155, 5, "redo allocation", 4},
    {156, 4, "redo copy", 2},
    {157, 0, "redo writing", 1},
    {228, 1, "cache buffers lru chain", 8},
    {231, 1, "cache buffers chains", 16},
    {293, 7, "shared pool", 7},
    {336, 5, "library cache load lock", 1},
    {404, 4, "row cache objects", 4},
    {497, 5, "SQL memory manager latch", 1},
    {520, 3, "transaction allocation", 1},
    {563, 2, "undo global data", 1},
    {642, 0, "checkpoint queue latch", 8},
    {701, 5, "messages", 1},
};

// Gets of a latch: the work that takes it, from the counters.
qint64 latchGets(const Snapshot &snap, const LatchDef &l)
{
    const qint64 logical = systemStat(snap, StSessionLogicalReads),
                 parses = systemStat(snap, StParseCountTotal), executes = systemStat(snap, StExecuteCount),
                 changes = systemStat(snap, StDbBlockChanges),
                 commits = systemStat(snap, StUserCommits) + systemStat(snap, StUserRollbacks),
                 logons = systemStat(snap, StLogonsCumulative);
    const qint64 up = (nowMs(snap) - snap.startup.toMSecsSinceEpoch()) / 1000;
    switch (l.number) {
    case 3:
    case 6:
        return logons * 40 + up;
    case 98:
    case 102:
        return commits * 6 + logons * 10 + up * 2;
    case 155:
    case 156:
    case 157:
        return changes * 2 + commits * 3 + up;
    case 228:
        return logical / 20 + up * 3;
    case 231:
        return logical * 2 + changes * 3 + up * 10;
    case 293:
        return parses * 3 + up;
    case 336:
        return parses / 4 + 20;
    case 404:
        return parses * 6 + logons * 60 + up;
    case 520:
    case 563:
        return commits * 2 + up / 3;
    default:
        return executes + up * 3;
    }
}

void latchRow(DynamicRows &out, const LatchDef &l, qint64 gets, QVariant child)
{
    const qint64 misses = gets / 2000, spins = misses - misses / 20, sleeps = misses / 20;
    DynamicRow r {raw(0x00000000C0000000LL + qint64(l.number) * 0x100 + child.toLongLong() * 0x10),
        num(l.number), num(l.level), text(l.name), num(stableHash(QString::fromLatin1(l.name))), num(gets),
        num(misses), num(sleeps), num(gets / 10), num(gets / 200000), num(sleeps), num(0), num(spins),
        num(sleeps), num(0), num(0), num(0), num(sleeps * 1000), num(0)};
    if (child.isValid())
        r.insert(r.begin() + 2, child);
    out.push_back(std::move(r));
}

void latchRows(const DynamicContext &c, DynamicRows &out)
{
    for (const LatchDef &l : kLatches)
        latchRow(out, l, latchGets(c.snap, l), QVariant());
}

void latchChildrenRows(const DynamicContext &c, DynamicRows &out)
{
    for (const LatchDef &l : kLatches) {
        if (l.children < 2)
            continue;
        const qint64 gets = latchGets(c.snap, l);
        // The parent's gets, shared among its children as the hash of their work spreads it.
        qint64 left = gets;
        for (int i = 1; i <= l.children; ++i) {
            const qint64 share = i == l.children
                ? left
                : gets / l.children + (i % 3 == 0 ? 1 : -1) * (gets / l.children / 10);
            left -= share;
            latchRow(out, l, share, num(i));
        }
    }
}

// ---------------------------------------------------------------- undo

// The rollback segments online, as the catalog records them.
std::vector<std::pair<qint64, QString>> onlineRollbackSegments(const DynamicContext &c)
{
    std::vector<std::pair<qint64, QString>> out;
    SqlStmt st(c.db,
        QStringLiteral("SELECT segment_id, segment_name FROM \"vm$rollback_segs\" WHERE status = 'ONLINE' "
                       "ORDER BY segment_id"));
    while (st.step())
        out.emplace_back(st.integer(0), st.text(1));
    return out;
}

void rollNameRows(const DynamicContext &c, DynamicRows &out)
{
    for (const auto &[usn, name] : onlineRollbackSegments(c))
        out.push_back({num(usn), text(name), num(0)});
}

void rollStatRows(const DynamicContext &c, DynamicRows &out)
{
    QHash<qint64, int> xacts;
    for (const SnapSession &s : c.snap.sessions)
        if (s.inTransaction)
            ++xacts[undoSegment(s)];
    const qint64 commits = systemStat(c.snap, StUserCommits) + systemStat(c.snap, StUserRollbacks);
    for (const auto &[usn, name] : onlineRollbackSegments(c)) {
        // Transactions use the undo segments 1 to 10 in turn; other segments only hold their extents.
        const bool undo = usn >= 1 && usn <= 10;
        const qint64 writes = undo ? systemStat(c.snap, StRedoSize) / 10 : 6200;
        out.push_back({num(usn), num(usn % 8), num(usn ? 3 : 6), num(usn ? 2220032 : 385024), num(writes),
            num(xacts.value(usn)), num(undo ? commits / 10 + 4 : 120), num(0), QVariant(),
            num(usn ? 2220032 : 385024), num(0), num(writes / 2220032), num(0), num(0), num(0),
            text("ONLINE"), num(usn ? 1 : 2), num(usn ? 12 : 5), num(0)});
    }
}

void undoStatRows(const DynamicContext &c, DynamicRows &out)
{
    // Ten-minute intervals since startup, newest first, at most four days.
    const qint64 step = 600000;
    const qint64 start = c.snap.startup.toMSecsSinceEpoch();
    const qint64 now = nowMs(c.snap);
    const qint64 txns = systemStat(c.snap, StUserCommits) + systemStat(c.snap, StUserRollbacks);
    const qint64 undo = systemStat(c.snap, StDbBlockChanges) / 40 + txns;
    int n = 0;
    for (qint64 end = now; end > start && n < 576; end -= step, ++n) {
        const qint64 begin = std::max(start, end - step);
        const bool last = n == 0;
        out.push_back({QDateTime::fromMSecsSinceEpoch(begin), QDateTime::fromMSecsSinceEpoch(end), num(2),
            num(last ? undo : 0), num(last ? txns : 0), num(last ? 3 : 0), QVariant(),
            num(last ? qint64(c.snap.sessions.size()) : 0), num(0), num(0), num(0), num(0), num(0), num(0),
            num(0), num(0), num(160), num(0), num(0), num(900), num(0)});
    }
}

// ---------------------------------------------------------------- segments

void segmentStatRows(const DynamicContext &c, DynamicRows &out)
{
    // The reads and changes of the statements of the SQL area, shared among the objects each names.
    struct Work
    {
        qint64 logical = 0, physical = 0, changes = 0;
    };
    QHash<QString, Work> work;
    for (const SnapSql &q : c.snap.sql) {
        if (q.objects.isEmpty())
            continue;
        const qint64 n = q.objects.size();
        for (const QString &o : q.objects) {
            Work &w = work[o];
            w.logical += q.counters.bufferGets / n;
            w.physical += q.counters.diskReads / n;
            if (q.commandType == 2 || q.commandType == 6 || q.commandType == 7)
                w.changes += q.counters.rows;
        }
    }
    static const char *const names[] = {"logical reads", "buffer busy waits", "db block changes",
        "physical reads", "physical writes", "physical reads direct", "physical writes direct",
        "gc cr blocks received", "gc current blocks received", "ITL waits", "row lock waits", "space used",
        "space allocated", "segment scans"};
    SqlStmt st(c.db,
        QStringLiteral("SELECT o.owner, o.object_name, o.subobject_name, o.object_type, o.object_id, "
                       "coalesce(t.tablespace_name, i.tablespace_name, 'USERS') FROM \"vm$objects\" o "
                       "LEFT JOIN \"vm$tables\" t ON o.object_type = 'TABLE' AND t.owner = o.owner AND "
                       "t.table_name = o.object_name "
                       "LEFT JOIN \"vm$indexes\" i ON o.object_type = 'INDEX' AND i.object_id = o.object_id "
                       "WHERE o.object_type IN ('TABLE', 'INDEX') ORDER BY o.object_id"));
    while (st.step()) {
        const QString owner = st.text(0), name = st.text(1);
        const Work w = work.value(owner + QLatin1Char('.') + name);
        for (int i = 0; i < int(std::size(names)); ++i) {
            qint64 v = 0;
            switch (i) {
            case 0:
                v = w.logical;
                break;
            case 2:
                v = w.changes;
                break;
            case 3:
                v = w.physical;
                break;
            case 4:
                v = w.changes / 10;
                break;
            case 11:
            case 12:
                v = 65536;
                break;
            case 13:
                v = w.logical ? w.logical / 10 + 1 : 0;
                break;
            default:
                break;
            }
            const QString tablespace = st.text(5);
            const qint64 ts = tablespace == QLatin1String("SYSTEM") ? 0
                : tablespace == QLatin1String("SYSAUX")             ? 1
                                                                    : 4;
            out.push_back(
                {text(owner), text(name), text(st.text(2)), text(tablespace), num(ts), num(st.integer(4)),
                    num(st.integer(4)), text(st.text(3)), text(names[i]), num(i), num(v), num(0)});
        }
    }
}

// ---------------------------------------------------------------- files

// The instance's files as the catalog records them (DBA_DATA_FILES, DBA_TEMP_FILES), so that the
// dynamic views agree with the dictionary after files are added, resized or taken offline.
struct FileDef
{
    qint64 number;
    QString tablespace;
    qint64 ts;
    QString name;
    qint64 bytes;
    bool temp;
    QString status; // SYSTEM, ONLINE, OFFLINE
};

std::vector<FileDef> instanceFiles(const DynamicContext &c)
{
    std::vector<FileDef> files;
    SqlStmt st(c.db,
        QStringLiteral(
            "SELECT f.file_id, f.tablespace_name, coalesce(t.ts_no, 0), f.file_name, coalesce(f.bytes, 0), "
            "f.file_type = 'TEMP', coalesce(f.online_status, 'ONLINE') FROM \"vm$datafiles\" f "
            "LEFT JOIN \"vm$tablespaces\" t ON t.tablespace_name = f.tablespace_name ORDER BY f.file_type, "
            "f.file_id"));
    while (st.step())
        files.push_back({st.integer(0), st.text(1), st.integer(2), st.text(3), st.integer(4),
            st.integer(5) != 0, st.text(6)});
    return files;
}

void datafileRows(const DynamicContext &c, DynamicRows &out, bool temp)
{
    const QVariant created = c.snap.startup.addDays(-30);
    for (const FileDef &f : instanceFiles(c)) {
        if (f.temp != temp)
            continue;
        const qint64 bytes = f.bytes;
        if (temp) {
            out.push_back(
                {num(f.number), num(1500000), created, num(f.ts), num(1), text("ONLINE"), text("READ WRITE"),
                    num(bytes), num(bytes / kBlockSize), num(bytes), num(kBlockSize), text(f.name), num(0)});
            continue;
        }
        out.push_back({num(f.number), num(f.number * 10), created, num(f.ts), num(f.number), text(f.status),
            text("READ WRITE"), num(1000000), c.snap.startup, num(0), QVariant(), QVariant(), QVariant(),
            num(0), num(0), QVariant(), num(bytes), num(bytes / kBlockSize), num(bytes), num(kBlockSize),
            text(f.name), num(0), num(1), text("NONE"), num(0), QVariant(), num(0), num(0), QVariant(),
            text("NO"), num(0), num(0), QVariant(), num(0)});
    }
}

void fileStatRows(const DynamicContext &c, DynamicRows &out, bool temp)
{
    const qint64 reads = systemStat(c.snap, StPhysicalReads), writes = systemStat(c.snap, StPhysicalWrites);
    for (const FileDef &f : instanceFiles(c)) {
        if (f.temp != temp)
            continue;
        const qint64 mb = f.bytes / kMB;
        // The system files are read at startup; the users' file takes the sessions' reads.
        const qint64 r = temp ? systemStat(c.snap, StSortsDisk) : f.number == 4 ? reads + 4 : mb * 2;
        const qint64 w = temp ? 0
            : f.number == 4   ? writes + 1
            : f.number == 3   ? systemStat(c.snap, StUserCommits) + 1
                              : mb / 10;
        out.push_back({num(f.number), num(r), num(w), num(r + r / 4), num(w), num(r - r / 8), num(r / 5),
            num(w / 3), num(r / 6), num(r ? 1 : 0), num(0), num(0), num(r ? 7 : 0), num(w ? 3 : 0), num(0)});
    }
}

void tempSpaceHeaderRows(const DynamicContext &c, DynamicRows &out)
{
    for (const FileDef &f : instanceFiles(c))
        if (f.temp) {
            const qint64 bytes = f.bytes, used = std::min<qint64>(2 * kMB, f.bytes);
            out.push_back({text(f.tablespace), num(f.number), num(used), num(used / kBlockSize),
                num(bytes - used), num((bytes - used) / kBlockSize), num(f.number), num(0)});
        }
}

void tempExtentPoolRows(const DynamicContext &c, DynamicRows &out)
{
    for (const FileDef &f : instanceFiles(c))
        if (f.temp)
            out.push_back({text(f.tablespace), num(f.number), num(2), num(0), num(2 * kMB / kBlockSize),
                num(0), num(2 * kMB), num(0), num(f.number), num(0)});
}

void sortUsageRows(const DynamicContext &, DynamicRows &)
{
    // No session holds a sort segment between calls.
}

// The first change and time of a log sequence: where the one before it ended.
qint64 logFirstChange(qint64 seq)
{
    return 1000000 + seq * 1000;
}

QVariant logFirstTime(const Snapshot &snap, qint64 seq)
{
    for (const LogSwitch &s : snap.logSwitches)
        if (s.sequence == seq - 1)
            return QDateTime::fromMSecsSinceEpoch(s.timeMs);
    return snap.startup;
}

// After a switch the log left stays active while its changes are written out: until a
// checkpoint, or for this long.
constexpr qint64 kLogActiveMs = 30000;

// Three groups, used in turn: the current one, and before it the last two switched from.
void logRows(const DynamicContext &c, DynamicRows &out)
{
    const qint64 current = c.snap.currentLogSequence();
    const int currentGroup = int((current - 1) % 3) + 1;
    for (int g = 1; g <= 3; ++g) {
        const qint64 seq = current - (currentGroup - g + 3) % 3;
        const bool isCurrent = g == currentGroup;
        const bool unused = seq < 1;
        bool active = false;
        QVariant nextTime;
        if (!isCurrent && !unused)
            for (const LogSwitch &s : c.snap.logSwitches)
                if (s.sequence == seq) {
                    nextTime = QDateTime::fromMSecsSinceEpoch(s.timeMs);
                    active = seq > c.snap.checkpointSequence && nowMs(c.snap) - s.timeMs < kLogActiveMs;
                }
        out.push_back(
            {num(g), num(1), num(unused ? 0 : seq), num(kRedoLogBytes), num(512), num(1), text("NO"),
                text(isCurrent   ? "CURRENT"
                        : unused ? "UNUSED"
                        : active ? "ACTIVE"
                                 : "INACTIVE"),
                num(unused ? 0 : logFirstChange(seq)), unused ? QVariant() : logFirstTime(c.snap, seq),
                isCurrent || unused ? QVariant() : num(logFirstChange(seq + 1)),
                isCurrent || unused ? QVariant() : nextTime, num(0)});
    }
}

void logFileRows(const DynamicContext &, DynamicRows &out)
{
    for (int g = 1; g <= 3; ++g)
        out.push_back({num(g), QVariant(), text("ONLINE"),
            text(QStringLiteral("/u01/app/oracle/oradata/LOCAL/redo0%1.log").arg(g)), text("NO"), num(0)});
}

// One row per log switch: the log left, from its first change and time.
void logHistoryRows(const DynamicContext &c, DynamicRows &out)
{
    for (const LogSwitch &s : c.snap.logSwitches)
        out.push_back({num(s.sequence), num(s.timeMs / 1000), num(1), num(s.sequence),
            num(logFirstChange(s.sequence)), logFirstTime(c.snap, s.sequence),
            num(logFirstChange(s.sequence + 1)), num(1), QVariant(c.snap.startup), num(0)});
}

void archivedLogRows(const DynamicContext &, DynamicRows &)
{
    // The instance runs in NOARCHIVELOG mode: nothing is archived.
}

void archiveDestRows(const DynamicContext &, DynamicRows &out)
{
    for (int d = 1; d <= 10; ++d)
        out.push_back({num(d), text(QStringLiteral("LOG_ARCHIVE_DEST_%1").arg(d)), text("INACTIVE"),
            text("OPTIONAL"), text("SYSTEM"), text("PRIMARY"), num(300), QVariant(), QVariant(), num(0),
            num(0), QVariant(), num(0)});
}

void controlFileRows(const DynamicContext &, DynamicRows &out)
{
    for (int i = 1; i <= 2; ++i)
        out.push_back(
            {QVariant(), text(QStringLiteral("/u01/app/oracle/oradata/LOCAL/control0%1.ctl").arg(i)),
                text("NO"), num(16384), num(646), num(0)});
}

void controlFileSectionRows(const DynamicContext &, DynamicRows &out)
{
    static const std::tuple<const char *, int, int, int> sections[] = {
        {"DATABASE", 316, 1, 1},
        {"CKPT PROGRESS", 8180, 11, 0},
        {"REDO THREAD", 256, 8, 1},
        {"REDO LOG", 72, 16, 3},
        {"DATAFILE", 520, 100, 4},
        {"FILENAME", 524, 2298, 9},
        {"TABLESPACE", 68, 100, 5},
        {"TEMPORARY FILENAME", 56, 100, 1},
        {"RMAN CONFIGURATION", 1108, 50, 0},
        {"LOG HISTORY", 56, 292, 0},
        {"OFFLINE RANGE", 200, 819, 0},
        {"ARCHIVED LOG", 584, 28, 0},
        {"BACKUP SET", 96, 1022, 0},
        {"BACKUP PIECE", 780, 1006, 0},
        {"BACKUP DATAFILE", 200, 1063, 0},
        {"INSTANCE SPACE RESERVATION", 28, 1055, 1},
        {"DATABASE INCARNATION", 56, 292, 2},
    };
    for (const auto &s : sections)
        out.push_back({text(std::get<0>(s)), num(std::get<1>(s)), num(std::get<2>(s)), num(std::get<3>(s)),
            num(0), num(0), num(0), num(0)});
}

} // namespace

void addInstanceFigureViews(const ViewList &add)
{
    const char *paramColumns = "NUM NUMBER, NAME VARCHAR2(80), TYPE NUMBER, VALUE VARCHAR2(4000), "
                               "DISPLAY_VALUE VARCHAR2(4000), DEFAULT_VALUE VARCHAR2(255), "
                               "ISDEFAULT VARCHAR2(9), ISSES_MODIFIABLE VARCHAR2(5), ISSYS_MODIFIABLE "
                               "VARCHAR2(9), ISPDB_MODIFIABLE VARCHAR2(5), "
                               "ISINSTANCE_MODIFIABLE VARCHAR2(5), ISMODIFIED VARCHAR2(10), ISADJUSTED "
                               "VARCHAR2(5), ISDEPRECATED VARCHAR2(5), "
                               "ISBASIC VARCHAR2(5), DESCRIPTION VARCHAR2(255), UPDATE_COMMENT "
                               "VARCHAR2(255), HASH NUMBER, CON_ID NUMBER";
    add(
        "PARAMETER", paramColumns,
        [](const DynamicContext &c, DynamicRows &out) { parameterRows(c, out, true, false); }, true);
    add(
        "SYSTEM_PARAMETER", paramColumns,
        [](const DynamicContext &c, DynamicRows &out) { parameterRows(c, out, false, false); }, true);
    add(
        "PARAMETER2",
        "NUM NUMBER, NAME VARCHAR2(80), TYPE NUMBER, VALUE VARCHAR2(4000), DISPLAY_VALUE VARCHAR2(4000), "
        "ORDINAL NUMBER, "
        "DEFAULT_VALUE VARCHAR2(255), ISDEFAULT VARCHAR2(6), ISSES_MODIFIABLE VARCHAR2(5), ISSYS_MODIFIABLE "
        "VARCHAR2(9), "
        "ISPDB_MODIFIABLE VARCHAR2(5), ISINSTANCE_MODIFIABLE VARCHAR2(5), ISMODIFIED VARCHAR2(10), "
        "ISADJUSTED VARCHAR2(5), "
        "ISDEPRECATED VARCHAR2(5), ISBASIC VARCHAR2(5), DESCRIPTION VARCHAR2(255), UPDATE_COMMENT "
        "VARCHAR2(255), HASH NUMBER, "
        "CON_ID NUMBER",
        [](const DynamicContext &c, DynamicRows &out) { parameterRows(c, out, true, true); }, true);
    add("SPPARAMETER",
        "SID VARCHAR2(80), NAME VARCHAR2(80), TYPE VARCHAR2(11), VALUE VARCHAR2(255), DISPLAY_VALUE "
        "VARCHAR2(255), "
        "ISSPECIFIED VARCHAR2(6), ORDINAL NUMBER, UPDATE_COMMENT VARCHAR2(255), CON_ID NUMBER",
        spParameterRows);
    add("INSTANCE",
        "INSTANCE_NUMBER NUMBER, INSTANCE_NAME VARCHAR2(16), HOST_NAME VARCHAR2(64), VERSION VARCHAR2(17), "
        "VERSION_LEGACY VARCHAR2(17), "
        "VERSION_FULL VARCHAR2(17), STARTUP_TIME DATE, STATUS VARCHAR2(12), PARALLEL VARCHAR2(3), THREAD# "
        "NUMBER, ARCHIVER VARCHAR2(7), "
        "LOG_SWITCH_WAIT VARCHAR2(15), LOGINS VARCHAR2(10), SHUTDOWN_PENDING VARCHAR2(3), DATABASE_STATUS "
        "VARCHAR2(17), "
        "INSTANCE_ROLE VARCHAR2(18), ACTIVE_STATE VARCHAR2(9), BLOCKED VARCHAR2(3), CON_ID NUMBER, "
        "INSTANCE_MODE VARCHAR2(11), "
        "EDITION VARCHAR2(7), FAMILY VARCHAR2(80), DATABASE_TYPE VARCHAR2(15)",
        instanceRows, true);
    add("DATABASE",
        "DBID NUMBER, NAME VARCHAR2(9), CREATED DATE, RESETLOGS_CHANGE# NUMBER, RESETLOGS_TIME DATE, "
        "LOG_MODE VARCHAR2(12), "
        "CHECKPOINT_CHANGE# NUMBER, ARCHIVE_CHANGE# NUMBER, CONTROLFILE_TYPE VARCHAR2(7), OPEN_MODE "
        "VARCHAR2(20), "
        "PROTECTION_MODE VARCHAR2(20), DATABASE_ROLE VARCHAR2(16), PLATFORM_NAME VARCHAR2(101), "
        "DB_UNIQUE_NAME VARCHAR2(30), "
        "FORCE_LOGGING VARCHAR2(39), FLASHBACK_ON VARCHAR2(18), CURRENT_SCN NUMBER, CON_ID NUMBER, "
        "SUPPLEMENTAL_LOG_DATA_MIN VARCHAR2(8), SWITCHOVER_STATUS VARCHAR2(20)",
        databaseRows, true);
    add("OPTION", "PARAMETER VARCHAR2(64), VALUE VARCHAR2(64), CON_ID NUMBER", optionRows);
    add("LICENSE",
        "SESSIONS_MAX NUMBER, SESSIONS_WARNING NUMBER, SESSIONS_CURRENT NUMBER, SESSIONS_HIGHWATER NUMBER, "
        "USERS_MAX NUMBER, "
        "CPU_COUNT_CURRENT NUMBER, CPU_CORE_COUNT_CURRENT NUMBER, CPU_SOCKET_COUNT_CURRENT NUMBER, "
        "CPU_COUNT_HIGHWATER NUMBER, "
        "CPU_CORE_COUNT_HIGHWATER NUMBER, CPU_SOCKET_COUNT_HIGHWATER NUMBER",
        licenseRows);
    add("SGA", "NAME VARCHAR2(20), VALUE NUMBER, CON_ID NUMBER", sgaRows, true);
    add("SGASTAT", "POOL VARCHAR2(26), NAME VARCHAR2(26), BYTES NUMBER, CON_ID NUMBER", sgaStatRows, true);
    add("PGASTAT", "NAME VARCHAR2(64), VALUE NUMBER, UNIT VARCHAR2(12), CON_ID NUMBER", pgaStatRows);
    add("BUFFER_POOL",
        "ID NUMBER, NAME VARCHAR2(20), BLOCK_SIZE NUMBER, RESIZE_STATE VARCHAR2(10), CURRENT_SIZE NUMBER, "
        "BUFFERS NUMBER, "
        "TARGET_SIZE NUMBER, TARGET_BUFFERS NUMBER, PREV_SIZE NUMBER, PREV_BUFFERS NUMBER, LO_BNUM NUMBER, "
        "HI_BNUM NUMBER, "
        "LO_SETID NUMBER, HI_SETID NUMBER, SET_COUNT NUMBER, CON_ID NUMBER",
        bufferPoolRows);
    add("BUFFER_POOL_STATISTICS",
        "ID NUMBER, NAME VARCHAR2(20), BLOCK_SIZE NUMBER, SET_MSIZE NUMBER, CNUM_REPL NUMBER, CNUM_WRITE "
        "NUMBER, CNUM_SET NUMBER, "
        "BUF_GOT NUMBER, SUM_WRITE NUMBER, SUM_SCAN NUMBER, FREE_BUFFER_WAIT NUMBER, WRITE_COMPLETE_WAIT "
        "NUMBER, BUFFER_BUSY_WAIT NUMBER, "
        "FREE_BUFFER_INSPECTED NUMBER, DIRTY_BUFFERS_INSPECTED NUMBER, DB_BLOCK_CHANGE NUMBER, DB_BLOCK_GETS "
        "NUMBER, "
        "CONSISTENT_GETS NUMBER, PHYSICAL_READS NUMBER, PHYSICAL_WRITES NUMBER, CON_ID NUMBER",
        bufferPoolStatRows);
    add("DB_CACHE_ADVICE",
        "ID NUMBER, NAME VARCHAR2(20), BLOCK_SIZE NUMBER, ADVICE_STATUS VARCHAR2(3), SIZE_FOR_ESTIMATE "
        "NUMBER, SIZE_FACTOR NUMBER, "
        "BUFFERS_FOR_ESTIMATE NUMBER, ESTD_PHYSICAL_READ_FACTOR NUMBER, ESTD_PHYSICAL_READS NUMBER, "
        "ESTD_PHYSICAL_READ_TIME NUMBER, "
        "ESTD_PCT_OF_DB_TIME_FOR_READS NUMBER, ESTD_CLUSTER_READS NUMBER, ESTD_CLUSTER_READ_TIME NUMBER, "
        "CON_ID NUMBER",
        dbCacheAdviceRows);
    add("SHARED_POOL_ADVICE",
        "SHARED_POOL_SIZE_FOR_ESTIMATE NUMBER, SHARED_POOL_SIZE_FACTOR NUMBER, ESTD_LC_SIZE NUMBER, "
        "ESTD_LC_MEMORY_OBJECTS NUMBER, "
        "ESTD_LC_TIME_SAVED NUMBER, ESTD_LC_TIME_SAVED_FACTOR NUMBER, ESTD_LC_LOAD_TIME NUMBER, "
        "ESTD_LC_LOAD_TIME_FACTOR NUMBER, "
        "ESTD_LC_MEMORY_OBJECT_HITS NUMBER, CON_ID NUMBER",
        sharedPoolAdviceRows);
    add("PGA_TARGET_ADVICE",
        "PGA_TARGET_FOR_ESTIMATE NUMBER, PGA_TARGET_FACTOR NUMBER, ADVICE_STATUS VARCHAR2(3), "
        "BYTES_PROCESSED NUMBER, ESTD_TIME NUMBER, "
        "ESTD_EXTRA_BYTES_RW NUMBER, ESTD_PGA_CACHE_HIT_PERCENTAGE NUMBER, ESTD_OVERALLOC_COUNT NUMBER, "
        "CON_ID NUMBER",
        pgaAdviceRows);
    add("WAITSTAT", "CLASS VARCHAR2(18), COUNT NUMBER, TIME NUMBER, CON_ID NUMBER", waitStatRows);
    const char *latchColumns
        = "ADDR RAW(8), LATCH# NUMBER, %1LEVEL# NUMBER, NAME VARCHAR2(64), HASH NUMBER, GETS NUMBER, MISSES "
          "NUMBER, SLEEPS NUMBER, "
          "IMMEDIATE_GETS NUMBER, IMMEDIATE_MISSES NUMBER, WAITERS_WOKEN NUMBER, WAITS_HOLDING_LATCH NUMBER, "
          "SPIN_GETS NUMBER, "
          "SLEEP1 NUMBER, SLEEP2 NUMBER, SLEEP3 NUMBER, SLEEP4 NUMBER, WAIT_TIME NUMBER, CON_ID NUMBER";
    static const QByteArray latch = QString::fromLatin1(latchColumns).arg(QString()).toLatin1();
    static const QByteArray latchChildren
        = QString::fromLatin1(latchColumns).arg(QStringLiteral("CHILD# NUMBER, ")).toLatin1();
    add("LATCH", latch.constData(), latchRows);
    add("LATCH_PARENT", latch.constData(), latchRows);
    add("LATCH_CHILDREN", latchChildren.constData(), latchChildrenRows);
    add("LATCHHOLDER", "PID NUMBER, SID NUMBER, LADDR RAW(8), NAME VARCHAR2(64), GETS NUMBER, CON_ID NUMBER",
        [](const DynamicContext &, DynamicRows &) {
            // A latch is held for microseconds inside a call; between calls none is.
        });
    add("ROLLSTAT",
        "USN NUMBER, LATCH NUMBER, EXTENTS NUMBER, RSSIZE NUMBER, WRITES NUMBER, XACTS NUMBER, GETS NUMBER, "
        "WAITS NUMBER, OPTSIZE NUMBER, "
        "HWMSIZE NUMBER, SHRINKS NUMBER, WRAPS NUMBER, EXTENDS NUMBER, AVESHRINK NUMBER, AVEACTIVE NUMBER, "
        "STATUS VARCHAR2(15), "
        "CUREXT NUMBER, CURBLK NUMBER, CON_ID NUMBER",
        rollStatRows);
    add("ROLLNAME", "USN NUMBER, NAME VARCHAR2(128), CON_ID NUMBER", rollNameRows);
    add("UNDOSTAT",
        "BEGIN_TIME DATE, END_TIME DATE, UNDOTSN NUMBER, UNDOBLKS NUMBER, TXNCOUNT NUMBER, MAXQUERYLEN "
        "NUMBER, MAXQUERYID VARCHAR2(13), "
        "MAXCONCURRENCY NUMBER, UNXPSTEALCNT NUMBER, UNXPBLKRELCNT NUMBER, UNXPBLKREUCNT NUMBER, EXPSTEALCNT "
        "NUMBER, EXPBLKRELCNT NUMBER, "
        "EXPBLKREUCNT NUMBER, SSOLDERRCNT NUMBER, NOSPACEERRCNT NUMBER, ACTIVEBLKS NUMBER, UNEXPIREDBLKS "
        "NUMBER, EXPIREDBLKS NUMBER, "
        "TUNED_UNDORETENTION NUMBER, CON_ID NUMBER",
        undoStatRows);
    add("SEGMENT_STATISTICS",
        "OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), SUBOBJECT_NAME VARCHAR2(128), TABLESPACE_NAME "
        "VARCHAR2(30), TS# NUMBER, "
        "OBJ# NUMBER, DATAOBJ# NUMBER, OBJECT_TYPE VARCHAR2(18), STATISTIC_NAME VARCHAR2(64), STATISTIC# "
        "NUMBER, VALUE NUMBER, "
        "CON_ID NUMBER",
        segmentStatRows);
    const char *fileStatColumns = "FILE# NUMBER, PHYRDS NUMBER, PHYWRTS NUMBER, PHYBLKRD NUMBER, PHYBLKWRT "
                                  "NUMBER, SINGLEBLKRDS NUMBER, READTIM NUMBER, "
                                  "WRITETIM NUMBER, SINGLEBLKRDTIM NUMBER, AVGIOTIM NUMBER, LSTIOTIM NUMBER, "
                                  "MINIOTIM NUMBER, MAXIORTM NUMBER, MAXIOWTM NUMBER, "
                                  "CON_ID NUMBER";
    add("FILESTAT", fileStatColumns,
        [](const DynamicContext &c, DynamicRows &out) { fileStatRows(c, out, false); });
    add("TEMPSTAT", fileStatColumns,
        [](const DynamicContext &c, DynamicRows &out) { fileStatRows(c, out, true); });
    add("DATAFILE",
        "FILE# NUMBER, CREATION_CHANGE# NUMBER, CREATION_TIME DATE, TS# NUMBER, RFILE# NUMBER, STATUS "
        "VARCHAR2(7), ENABLED VARCHAR2(10), "
        "CHECKPOINT_CHANGE# NUMBER, CHECKPOINT_TIME DATE, UNRECOVERABLE_CHANGE# NUMBER, UNRECOVERABLE_TIME "
        "DATE, LAST_CHANGE# NUMBER, "
        "LAST_TIME DATE, OFFLINE_CHANGE# NUMBER, ONLINE_CHANGE# NUMBER, ONLINE_TIME DATE, BYTES NUMBER, "
        "BLOCKS NUMBER, "
        "CREATE_BYTES NUMBER, BLOCK_SIZE NUMBER, NAME VARCHAR2(513), PLUGGED_IN NUMBER, BLOCK1_OFFSET "
        "NUMBER, AUX_NAME VARCHAR2(513), "
        "FIRST_NONLOGGED_SCN NUMBER, FIRST_NONLOGGED_TIME DATE, FOREIGN_DBID NUMBER, "
        "FOREIGN_CREATION_CHANGE# NUMBER, "
        "FOREIGN_CREATION_TIME DATE, PLUGGED_READONLY VARCHAR2(3), PLUGIN_CHANGE# NUMBER, "
        "PLUGIN_RESETLOGS_CHANGE# NUMBER, "
        "PLUGIN_RESETLOGS_TIME DATE, CON_ID NUMBER",
        [](const DynamicContext &c, DynamicRows &out) { datafileRows(c, out, false); });
    add("TEMPFILE",
        "FILE# NUMBER, CREATION_CHANGE# NUMBER, CREATION_TIME DATE, TS# NUMBER, RFILE# NUMBER, STATUS "
        "VARCHAR2(7), ENABLED VARCHAR2(10), "
        "BYTES NUMBER, BLOCKS NUMBER, CREATE_BYTES NUMBER, BLOCK_SIZE NUMBER, NAME VARCHAR2(513), CON_ID "
        "NUMBER",
        [](const DynamicContext &c, DynamicRows &out) { datafileRows(c, out, true); });
    add("TEMP_SPACE_HEADER",
        "TABLESPACE_NAME VARCHAR2(30), FILE_ID NUMBER, BYTES_USED NUMBER, BLOCKS_USED NUMBER, BYTES_FREE "
        "NUMBER, BLOCKS_FREE NUMBER, "
        "RELATIVE_FNO NUMBER, CON_ID NUMBER",
        tempSpaceHeaderRows);
    add("TEMP_EXTENT_POOL",
        "TABLESPACE_NAME VARCHAR2(30), FILE_ID NUMBER, EXTENTS_CACHED NUMBER, EXTENTS_USED NUMBER, "
        "BLOCKS_CACHED NUMBER, "
        "BLOCKS_USED NUMBER, BYTES_CACHED NUMBER, BYTES_USED NUMBER, RELATIVE_FNO NUMBER, CON_ID NUMBER",
        tempExtentPoolRows);
    add("SORT_USAGE",
        "USERNAME VARCHAR2(128), USER VARCHAR2(128), SESSION_ADDR RAW(8), SESSION_NUM NUMBER, SQLADDR "
        "RAW(8), SQLHASH NUMBER, "
        "SQL_ID VARCHAR2(13), TABLESPACE VARCHAR2(31), CONTENTS VARCHAR2(9), SEGTYPE VARCHAR2(9), SEGFILE# "
        "NUMBER, SEGBLK# NUMBER, "
        "EXTENTS NUMBER, BLOCKS NUMBER, SEGRFNO# NUMBER, CON_ID NUMBER",
        sortUsageRows);
    add("LOG",
        "GROUP# NUMBER, THREAD# NUMBER, SEQUENCE# NUMBER, BYTES NUMBER, BLOCKSIZE NUMBER, MEMBERS NUMBER, "
        "ARCHIVED VARCHAR2(3), "
        "STATUS VARCHAR2(16), FIRST_CHANGE# NUMBER, FIRST_TIME DATE, NEXT_CHANGE# NUMBER, NEXT_TIME DATE, "
        "CON_ID NUMBER",
        logRows);
    add("LOGFILE",
        "GROUP# NUMBER, STATUS VARCHAR2(7), TYPE VARCHAR2(7), MEMBER VARCHAR2(513), IS_RECOVERY_DEST_FILE "
        "VARCHAR2(3), CON_ID NUMBER",
        logFileRows);
    add("LOG_HISTORY",
        "RECID NUMBER, STAMP NUMBER, THREAD# NUMBER, SEQUENCE# NUMBER, FIRST_CHANGE# NUMBER, FIRST_TIME "
        "DATE, "
        "NEXT_CHANGE# NUMBER, RESETLOGS_CHANGE# NUMBER, RESETLOGS_TIME DATE, CON_ID NUMBER",
        logHistoryRows);
    add("ARCHIVED_LOG",
        "RECID NUMBER, STAMP NUMBER, NAME VARCHAR2(513), DEST_ID NUMBER, THREAD# NUMBER, SEQUENCE# NUMBER, "
        "RESETLOGS_CHANGE# NUMBER, "
        "RESETLOGS_TIME DATE, FIRST_CHANGE# NUMBER, FIRST_TIME DATE, NEXT_CHANGE# NUMBER, NEXT_TIME DATE, "
        "BLOCKS NUMBER, "
        "BLOCK_SIZE NUMBER, CREATOR VARCHAR2(7), REGISTRAR VARCHAR2(7), STANDBY_DEST VARCHAR2(3), ARCHIVED "
        "VARCHAR2(3), "
        "APPLIED VARCHAR2(9), DELETED VARCHAR2(3), STATUS VARCHAR2(1), COMPLETION_TIME DATE, "
        "DICTIONARY_BEGIN VARCHAR2(3), "
        "DICTIONARY_END VARCHAR2(3), CON_ID NUMBER",
        archivedLogRows);
    add("ARCHIVE_DEST",
        "DEST_ID NUMBER, DEST_NAME VARCHAR2(256), STATUS VARCHAR2(9), BINDING VARCHAR2(9), NAME_SPACE "
        "VARCHAR2(7), TARGET VARCHAR2(7), "
        "REOPEN_SECS NUMBER, DESTINATION VARCHAR2(256), FAIL_DATE DATE, FAIL_SEQUENCE NUMBER, FAIL_BLOCK "
        "NUMBER, ERROR VARCHAR2(256), "
        "CON_ID NUMBER",
        archiveDestRows);
    add("CONTROLFILE",
        "STATUS VARCHAR2(7), NAME VARCHAR2(513), IS_RECOVERY_DEST_FILE VARCHAR2(3), BLOCK_SIZE NUMBER, "
        "FILE_SIZE_BLKS NUMBER, CON_ID NUMBER",
        controlFileRows);
    add("CONTROLFILE_RECORD_SECTION",
        "TYPE VARCHAR2(28), RECORD_SIZE NUMBER, RECORDS_TOTAL NUMBER, RECORDS_USED NUMBER, FIRST_INDEX "
        "NUMBER, LAST_INDEX NUMBER, "
        "LAST_RECID NUMBER, CON_ID NUMBER",
        controlFileSectionRows);
}

} // namespace dynamic

} // namespace engine
