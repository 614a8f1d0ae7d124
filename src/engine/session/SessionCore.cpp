// The LOCAL instance and its sessions: files, login, statement execution with Oracle's
// transaction semantics, sequences, DBMS_OUTPUT and EXPLAIN PLAN.
#include "engine/session/SessionCore.h"
#include "engine/core/EngineError.h"

#include "engine/ddl/CodeDdl.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/dictionary/LocalDictionary.h"
#include "engine/runtime/LocalDynamicViews.h"
#include "engine/runtime/LocalSessions.h"
#include "engine/sql/SqlLexer.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/MviewDdl.h"
#include "engine/ddl/QueueDdl.h"
#include "engine/ddl/StorageDdl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

static void initSeedResources()
{
    Q_INIT_RESOURCE(seed);
}

namespace engine {

namespace {

// A writer that finds another session's transaction in the way waits this long, then fails
// with ORA-00054.
constexpr int kBusyTimeoutMs = 3000;

std::mutex g_instancesLock;
std::map<QString, std::weak_ptr<LocalInstance>> g_instances;
std::atomic<qint64> g_nextSid{1};

// ---------------------------------------------------------------- store functions
// Each value written into a column passes one of these: converted to the column's type, checked
// against its length or precision, rounded to its scale, with Oracle's error when it does not fit.

void resultError(sqlite3_context *ctx, const QString &message)
{
    const QByteArray m = message.toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

QString argText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// A value as the store rules see it: SQLite's storage class and the value in it.
struct Cell {
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    QString text;
};

Cell cellOf(sqlite3_value *v)
{
    Cell c;
    c.type = sqlite3_value_type(v);
    if (c.type == SQLITE_INTEGER)
        c.i = sqlite3_value_int64(v);
    else if (c.type == SQLITE_FLOAT)
        c.d = sqlite3_value_double(v);
    else if (c.type != SQLITE_NULL)
        c.text = argText(v);
    return c;
}

void setResult(sqlite3_context *ctx, const Cell &c)
{
    switch (c.type) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, c.i);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, c.d);
        break;
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        break;
    default: {
        const QByteArray b = c.text.toUtf8();
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

// The value a NUMBER(precision, scale) column stores, in place; an error text when it does
// not fit. precision 0 and scale -1: NUMBER without either.
// Whether a whole number is stored unchanged by a NUMBER(precision, scale) column: the common
// case, which needs no rounding. Below 2^53 the exact comparison with the limit agrees with the
// general path's double one; false sends the value there.
bool integerFits(qint64 i, int precision, int scale)
{
    if (precision <= 0 && scale == -1)
        return true;
    static constexpr qint64 kPowers[]
        = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000,
            100000000000, 1000000000000, 10000000000000, 100000000000000, 1000000000000000};
    constexpr qint64 kExact = qint64(1) << 53;
    const int s = scale == -1 ? 0 : scale;
    const int digits = (precision > 0 ? precision : 38) - s;
    return s >= 0 && i > -kExact && i < kExact
        && (digits >= int(std::size(kPowers)) || (digits >= 0 && (i < 0 ? -i : i) < kPowers[digits]));
}

bool storeNumberCell(Cell &c, int precision, int scale, QString *error)
{
    if (c.type == SQLITE_NULL)
        return true;
    if (c.type == SQLITE_INTEGER && integerFits(c.i, precision, scale))
        return true;
    double d;
    bool isInt = false;
    qint64 i = 0;
    if (c.type == SQLITE_INTEGER) {
        i = c.i;
        d = double(i);
        isInt = true;
    } else if (c.type == SQLITE_FLOAT) {
        d = c.d;
    } else {
        const QString t = c.text.trimmed();
        bool ok = false;
        d = t.toDouble(&ok);
        if (!ok || t.isEmpty()) {
            if (t.isEmpty()) {
                c = Cell();
                return true;
            }
            *error = QStringLiteral("ORA-01722: invalid number");
            return false;
        }
        i = t.toLongLong(&isInt);
    }
    if (precision > 0 || scale != -1) {
        const int s = scale == -1 ? 0 : scale;
        if (!(isInt && s >= 0)) {
            const double f = std::pow(10.0, s);
            d = std::round(d * f) / f;
            isInt = false;
        }
        const int p = precision > 0 ? precision : 38;
        const double limit = std::pow(10.0, p - s);
        if (std::fabs(isInt ? double(i) : d) >= limit) {
            *error = QStringLiteral("ORA-01438: value larger than specified precision allowed for this column");
            return false;
        }
    }
    c = Cell();
    if (isInt) {
        c.type = SQLITE_INTEGER;
        c.i = i;
    } else if (std::fabs(d) < 9.2e18 && d == std::floor(d)) {
        c.type = SQLITE_INTEGER;
        c.i = qint64(d);
    } else {
        c.type = SQLITE_FLOAT;
        c.d = d;
    }
    return true;
}

// The value a character column of max characters (chars) or bytes stores, blank-padded for
// CHAR (pad), in place; an error text naming column when it is too long.
// The length of a text in UTF-8 bytes, counted without converting it.
qsizetype utf8Length(QStringView t)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < t.size() && QChar::isLowSurrogate(t[i + 1].unicode())) {
            n += 4;
            ++i;
        } else
            n += 3;
    }
    return n;
}

bool storeCharCell(Cell &c, int max, bool chars, bool pad, const QString &column, QString *error)
{
    if (c.type == SQLITE_NULL)
        return true;
    QString t;
    if (c.type == SQLITE_INTEGER)
        t = QString::number(c.i);
    else if (c.type == SQLITE_FLOAT)
        t = formatNumber(c.d, QString(), SessionEnv());
    else
        t = c.text;
    c = Cell();
    if (t.isEmpty())
        return true;
    if (max > 0) {
        const int actual = chars ? int(t.size()) : int(utf8Length(t));
        if (actual > max) {
            *error = QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, maximum: %3)")
                         .arg(column)
                         .arg(actual)
                         .arg(max);
            return false;
        }
        if (pad && actual < max)
            t += QString(max - actual, QLatin1Char(' '));
    }
    c.type = SQLITE_TEXT;
    c.text = t;
    return true;
}

void storeNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    Cell c = cellOf(v);
    QString error;
    if (!storeNumberCell(c, sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]), &error)) {
        resultError(ctx, error);
        return;
    }
    if (c.type == SQLITE_INTEGER && type == SQLITE_INTEGER && c.i == sqlite3_value_int64(v))
        sqlite3_result_value(ctx, v);
    else
        setResult(ctx, c);
}

void storeChar(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int max = sqlite3_value_int(argv[1]);
    const bool pad = sqlite3_value_int(argv[3]) != 0;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        // Plain ASCII text is its own UTF-8 and has as many characters as bytes: when it fits
        // and needs no blanks it is stored as given, with no round trip through QString.
        const auto *p = sqlite3_value_text(v);
        const int n = sqlite3_value_bytes(v);
        bool ascii = p != nullptr;
        for (int k = 0; ascii && k < n; ++k)
            ascii = p[k] < 0x80;
        if (ascii && n > 0 && (max <= 0 || n == max || (n < max && !pad))) {
            sqlite3_result_value(ctx, v);
            return;
        }
    }
    Cell c = cellOf(v);
    QString error;
    if (!storeCharCell(c, max, sqlite3_value_int(argv[2]) != 0, pad, argText(argv[4]), &error)) {
        resultError(ctx, error);
        return;
    }
    setResult(ctx, c);
}

SessionEnv &envOf(sqlite3_context *ctx)
{
    return *static_cast<SessionEnv *>(sqlite3_user_data(ctx));
}

void storeDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) != SQLITE_TEXT) {
        resultError(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
        return;
    }
    const QString t = argText(v);
    QDateTime dt;
    if (auto stored = dateFromStorage(t)) {
        dt = *stored;
    } else {
        try {
            dt = parseDate(t, envOf(ctx).nlsDateFormat, envOf(ctx));
        } catch (const EngineError &e) {
            resultError(ctx, e.message());
            return;
        }
    }
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : -1;
    const QByteArray b = (digits < 0 ? dateToStorage(dt) : timestampToStorage(dt)).toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void storeRaw(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QByteArray b;
    if (sqlite3_value_type(v) == SQLITE_BLOB) {
        b = QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    } else {
        const QString hex = argText(v);
        static const QRegularExpression isHex(QStringLiteral("^[0-9A-Fa-f]*$"));
        if (!isHex.match(hex).hasMatch()) {
            resultError(ctx, QStringLiteral("ORA-01465: invalid hex number"));
            return;
        }
        b = QByteArray::fromHex(hex.toLatin1());
    }
    const int max = sqlite3_value_int(argv[1]);
    if (max > 0 && b.size() > max) {
        resultError(ctx, QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, maximum: %3)")
                             .arg(argText(argv[2]))
                             .arg(b.size())
                             .arg(max));
        return;
    }
    sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// ora_opt(options, key, default): the value written after key in a recorded option text
// ("PCTFREE 20 TABLESPACE USERS STORAGE (INITIAL 64K)"), as a number when it is one.
QString optionToken(const QString &options, const QString &key)
{
    // Keywords and names of the options are Oracle's, without regard to case.
    const QString text = QLatin1Char(' ') + options.toUpper() + QLatin1Char(' ');
    const QString needle = QLatin1Char(' ') + key + QLatin1Char(' ');
    qsizetype at = text.indexOf(needle);
    if (at < 0) {
        at = text.indexOf(QLatin1Char('(') + key + QLatin1Char(' '));
        if (at < 0)
            return {};
    }
    QString rest = text.mid(at + needle.size()).trimmed();
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[ )]")));
    return end < 0 ? rest : rest.left(end);
}

void optionValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString tok = optionToken(argText(argv[0]), argText(argv[1]));
    if (tok.isEmpty()) {
        sqlite3_result_value(ctx, argv[2]);
        return;
    }
    bool ok = false;
    const qint64 n = tok.toLongLong(&ok);
    if (ok) {
        sqlite3_result_int64(ctx, n);
        return;
    }
    const QByteArray b = tok.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// ora_external(options, part): a part of an external table's recorded definition, EXTERNAL
// (TYPE t DEFAULT DIRECTORY d ACCESS PARAMETERS (...) LOCATION (...)): the type, the directory,
// or the text inside the parentheses of the access parameters or the location.
void externalPart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString options = argText(argv[0]);
    const QString part = argText(argv[1]).toUpper();
    const qsizetype at = options.indexOf(QLatin1String("EXTERNAL ("));
    if (at < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // The definition, up to its closing parenthesis.
    int depth = 0;
    qsizetype end = at + 9;
    for (; end < options.size(); ++end) {
        if (options[end] == QLatin1Char('('))
            ++depth;
        else if (options[end] == QLatin1Char(')') && --depth == 0)
            break;
    }
    const QString def = options.mid(at + 10, end - at - 10);
    const QString upper = def.toUpper();
    QString value;
    const qsizetype k = upper.indexOf(part);
    if (k >= 0) {
        QString rest = def.mid(k + part.size()).trimmed();
        if (rest.startsWith(QLatin1Char('('))) {
            int d = 0;
            qsizetype e = 0;
            for (; e < rest.size(); ++e) {
                if (rest[e] == QLatin1Char('('))
                    ++d;
                else if (rest[e] == QLatin1Char(')') && --d == 0)
                    break;
            }
            value = rest.mid(1, e - 1).trimmed();
        } else {
            value = rest.simplified().section(QLatin1Char(' '), 0, 0).toUpper(); // a name: the access driver or directory
        }
    }
    if (value.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray b = value.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void optionBytes(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QString tok = optionToken(argText(argv[0]), argText(argv[1])).toUpper();
    if (tok.isEmpty()) {
        sqlite3_result_value(ctx, argv[2]);
        return;
    }
    qint64 mult = 1;
    static const char units[] = {'K', 'M', 'G', 'T'};
    for (int i = 0; i < 4; ++i)
        if (tok.endsWith(QLatin1Char(units[i]))) {
            mult = qint64(1) << (10 * (i + 1));
            tok.chop(1);
        }
    bool ok = false;
    const qint64 n = tok.toLongLong(&ok);
    if (ok)
        sqlite3_result_int64(ctx, n * mult);
    else
        sqlite3_result_value(ctx, argv[2]);
}

struct SeqContext {
    LocalSession *session;
    std::shared_ptr<LocalInstance> instance;
    QHash<QString, double> *currval;
};

void resultNumber(sqlite3_context *ctx, double v)
{
    if (std::fabs(v) < 9.2e18 && v == std::floor(v))
        sqlite3_result_int64(ctx, qint64(v));
    else
        sqlite3_result_double(ctx, v);
}

} // namespace

// ================================================================ LocalInstance

QString LocalInstance::defaultPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir + QStringLiteral("/velmora/local.db");
}

QString LocalInstance::versionText()
{
    return QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production (Velmora LOCAL)");
}

void LocalInstance::configureSqlite()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

std::shared_ptr<LocalInstance> LocalInstance::open(const QString &pathIn)
{
    configureSqlite();
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    std::lock_guard guard(g_instancesLock);
    if (auto existing = g_instances[path].lock())
        return existing;
    std::shared_ptr<LocalInstance> inst(new LocalInstance(path));
    inst->create();
    try {
        inst->m_registry = std::make_unique<SessionRegistry>(path);
    } catch (const EngineError &) {
        // A folder the instance cannot write its shared state to: the sessions work, the
        // dynamic views show none of them.
    }
    g_instances[path] = inst;
    return inst;
}

LocalInstance::LocalInstance(const QString &path) : m_path(path) {}

LocalInstance::~LocalInstance()
{
    m_registry.reset();
    if (m_seqDb)
        sqlite3_close_v2(m_seqDb);
}

void LocalInstance::create()
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        fail(27040, QStringLiteral("file create error, unable to create file %1").arg(m_path));
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        fail(27041, QStringLiteral("unable to open file %1").arg(m_path));
    }
    sqlite3_busy_timeout(db, 30000);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> holder(db, &sqlite3_close_v2);
    // Every connection on the file knows the dynamic tables the V$ views read.
    registerDynamicTables(db, [] { return std::shared_ptr<const Snapshot>(); });
    try {
        execSql(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        // A file is new when it has no catalog; several processes may find it new at once, so
        // the check and the creation happen under the write lock.
        execSql(db, QStringLiteral("BEGIN IMMEDIATE"));
        const bool fresh = !queryValue(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'vm$meta'")).isValid();
        if (fresh) {
            if (queryValue(db, QStringLiteral("SELECT count(*) FROM sqlite_master")).toLongLong() > 0) {
                execSql(db, QStringLiteral("ROLLBACK"));
                fail(1507, QStringLiteral("database not mounted: %1 is not a Velmora LOCAL database").arg(m_path));
            }
            bootstrapCatalog(db);
        }
        upgradeCatalog(db);
        installDictionary(db);
        execSql(db, QStringLiteral("COMMIT"));
        if (fresh) {
            // The seed scripts run as SYS through an ordinary session.
            initSeedResources();
            LocalSession sys;
            sys.loginInternal(std::shared_ptr<LocalInstance>(this, [](LocalInstance *) {}), QStringLiteral("SYS"));
            static const char *const systemDdl[] = {
                "CREATE GLOBAL TEMPORARY TABLE SYS.PLAN_TABLE$ (STATEMENT_ID VARCHAR2(30), PLAN_ID NUMBER, TIMESTAMP DATE, "
                "REMARKS VARCHAR2(4000), OPERATION VARCHAR2(30), OPTIONS VARCHAR2(255), OBJECT_NODE VARCHAR2(128), "
                "OBJECT_OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), OBJECT_ALIAS VARCHAR2(261), OBJECT_INSTANCE NUMBER(38), "
                "OBJECT_TYPE VARCHAR2(30), OPTIMIZER VARCHAR2(255), SEARCH_COLUMNS NUMBER, ID NUMBER(38), PARENT_ID NUMBER(38), "
                "DEPTH NUMBER(38), POSITION NUMBER(38), COST NUMBER(38), CARDINALITY NUMBER(38), BYTES NUMBER(38), "
                "OTHER_TAG VARCHAR2(255), PARTITION_START VARCHAR2(255), PARTITION_STOP VARCHAR2(255), PARTITION_ID NUMBER(38), "
                "OTHER LONG, OTHER_XML CLOB, DISTRIBUTION VARCHAR2(30), CPU_COST NUMBER(38), IO_COST NUMBER(38), "
                "TEMP_SPACE NUMBER(38), ACCESS_PREDICATES VARCHAR2(4000), FILTER_PREDICATES VARCHAR2(4000), "
                "PROJECTION VARCHAR2(4000), TIME NUMBER(38), QBLOCK_NAME VARCHAR2(128)) ON COMMIT PRESERVE ROWS",
                "CREATE PUBLIC SYNONYM PLAN_TABLE FOR SYS.PLAN_TABLE$",
                "GRANT SELECT, INSERT, UPDATE, DELETE ON SYS.PLAN_TABLE$ TO PUBLIC",
            };
            for (const char *ddl : systemDdl)
                sys.execute(QString::fromLatin1(ddl));
            QDir seedDir(QStringLiteral(":/seed"));
            for (const QString &file : seedDir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
                QFile f(seedDir.filePath(file));
                if (!f.open(QIODevice::ReadOnly))
                    fail(1507, QStringLiteral("cannot read the seed script %1").arg(file));
                const QString script = QString::fromUtf8(f.readAll());
                for (const QString &stmt : splitSeedScript(script)) {
                    try {
                        sys.execute(stmt);
                    } catch (const EngineError &e) {
                        throw EngineError(e.code(), e.text() + QStringLiteral(" (seed %1: %2)").arg(file, stmt.left(80)));
                    }
                }
            }
            sys.commit();
        }
    } catch (...) {
        throw;
    }
    rc = sqlite3_open_v2((m_path + QStringLiteral("-seq")).toUtf8().constData(), &m_seqDb,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK)
        fail(27041, QStringLiteral("unable to open file %1-seq").arg(m_path));
    sqlite3_busy_timeout(m_seqDb, 30000);
    execSql(m_seqDb, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS seq (key TEXT PRIMARY KEY, next REAL)"));
}

QStringList LocalInstance::splitSeedScript(const QString &script)
{
    // The seed scripts hold SQL statements ended by ";" outside quotes, and stored code
    // (CREATE [OR REPLACE] PROCEDURE, FUNCTION, PACKAGE, TYPE, TRIGGER) and anonymous blocks,
    // which keep their own semicolons and comments and run to a line holding only "/".
    static const QRegularExpression storedCode(
        QStringLiteral("^\\s*CREATE\\s+(OR\\s+REPLACE\\s+)?((NON)?EDITIONABLE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|TYPE|TRIGGER)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression block(QStringLiteral("^\\s*(BEGIN|DECLARE)\\b"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString cur;
    bool quote = false, code = false;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        if (code) {
            if (line.trimmed() == QLatin1String("/")) {
                out << cur.trimmed();
                cur.clear();
                code = false;
            } else {
                cur += line + QLatin1Char('\n');
            }
            continue;
        }
        if (cur.trimmed().isEmpty() && (storedCode.match(line).hasMatch() || block.match(line).hasMatch())) {
            cur = line + QLatin1Char('\n');
            code = true;
            continue;
        }
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (!quote && c == QLatin1Char('-') && i + 1 < line.size() && line[i + 1] == QLatin1Char('-'))
                break;
            if (c == QLatin1Char('\''))
                quote = !quote;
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
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

double LocalInstance::nextValue(sqlite3 *db, const QString &key)
{
    std::lock_guard guard(m_seqLock);
    Cached &c = m_seqCache[key];
    const QString owner = key.section(QLatin1Char('.'), 0, 0), name = key.section(QLatin1Char('.'), 1);
    SqlStmt def(db, QStringLiteral("SELECT min_value, max_value, increment_by, cycle_flag, cache_size, start_with FROM \"vm$sequences\" "
                                   "WHERE owner = ? AND sequence_name = ?"));
    def.bindAll(owner, name);
    if (!def.step())
        fail(2289, QStringLiteral("sequence does not exist"));
    const double minV = def.value(0).toDouble(), maxV = def.value(1).toDouble(), inc = def.value(2).toDouble();
    const bool cycle = def.text(3) == QLatin1String("Y");
    const int cache = std::max(1, int(def.integer(4)));
    const double start = def.value(5).toDouble();
    auto inRange = [&](double v) { return inc > 0 ? v <= maxV : v >= minV; };
    if (!c.valid || !(inc > 0 ? c.next <= c.last : c.next >= c.last)) {
        execSql(m_seqDb, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            const QVariant stored = queryValue(m_seqDb, QStringLiteral("SELECT next FROM seq WHERE key = ?"), {key});
            double next = stored.isValid() ? stored.toDouble() : start;
            if (!inRange(next)) {
                if (!cycle)
                    fail(8004, QStringLiteral("sequence %1.NEXTVAL exceeds %2 and cannot be instantiated")
                                   .arg(name, inc > 0 ? QStringLiteral("MAXVALUE") : QStringLiteral("MINVALUE")));
                next = inc > 0 ? minV : maxV;
            }
            double last = next + inc * (cache - 1);
            if (!inRange(last))
                last = inc > 0 ? maxV : minV;
            SqlStmt(m_seqDb, QStringLiteral("INSERT OR REPLACE INTO seq VALUES (?, ?)")).bindAll(key, last + inc).run();
            execSql(m_seqDb, QStringLiteral("COMMIT"));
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

QVariant LocalInstance::lastNumber(const QString &key)
{
    std::lock_guard guard(m_seqLock);
    if (!m_seqDb)
        return {};
    return queryValue(m_seqDb, QStringLiteral("SELECT next FROM seq WHERE key = ?"), {key});
}

void LocalInstance::dropSequenceCache(const QString &key)
{
    std::lock_guard guard(m_seqLock);
    m_seqCache.remove(key);
    if (m_seqDb)
        SqlStmt(m_seqDb, QStringLiteral("DELETE FROM seq WHERE key = ?")).bindAll(key).run();
}

// ================================================================ cursor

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

// The session's PRAGMA data_version statement. Left stepped, it keeps the read transaction it
// began open, so that a query's first step runs in the very snapshot whose version was checked:
// one read transaction per cached query instead of two, and no window between check and run.
// A cursor shares it so that it can let go after its first step; logout finalizes it.
struct VersionProbe
{
    sqlite3_stmt *stmt = nullptr;
    void release()
    {
        if (stmt && sqlite3_stmt_busy(stmt))
            sqlite3_reset(stmt);
    }
    ~VersionProbe() { sqlite3_finalize(stmt); }
};

// A prepared statement kept for reuse: the translation of one SQL text and its SQLite
// statements, valid while the catalog is unchanged. A cursor borrows the query's statement and
// gives it back, reset, when it is done.
struct PreparedEntry {
    Statement::Kind kind = Statement::Query;
    Translation translation;
    std::vector<sqlite3_stmt *> stmts;
    std::vector<std::vector<int>> indexes; // per statement, the parameter number of each bind
    std::vector<int> storeOf;              // per bind, the index of its store rule (see BindPlan)
    std::vector<std::vector<std::string>> texts; // per statement and bind, the bound UTF-8
    qint64 dataVersion = -1;
    bool busy = false;
    std::shared_ptr<SqlEntry> sql; // its statement in the shared SQL area
    ~PreparedEntry()
    {
        for (sqlite3_stmt *st : stmts)
            sqlite3_finalize(st);
    }
};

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
            QString s = text(v);
            if (auto dt = dateFromStorage(s))
                return *dt;
            return s;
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

// ================================================================ LocalSession

LocalSession::LocalSession() = default;

LocalSession::~LocalSession()
{
    logout();
}

void LocalSession::openConnection(const QString &path)
{
    // The session's callers take turns on it (the access layer holds a lock per session around
    // every call and fetch), so SQLite's own per-call locking of the connection is not needed;
    // sqlite3_interrupt from another thread needs no lock either.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        fail(27041, QStringLiteral("unable to open file %1").arg(path));
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    execSql(m_db, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=OFF; PRAGMA case_sensitive_like=ON; "
                                 "PRAGMA recursive_triggers=OFF"));
    QString error;
    if (!registerOracleFunctions(m_db, &m_env, &error))
        fail(600, QStringLiteral("internal error code, arguments: [functions], [%1]").arg(error));
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(m_db, "ora_store_number", 4, flags, nullptr, storeNumber, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_store_char", 5, flags, nullptr, storeChar, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_store_date", 1, SQLITE_UTF8, &m_env, storeDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_store_timestamp", 2, SQLITE_UTF8, &m_env, storeDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_store_raw", 3, flags, nullptr, storeRaw, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        m_db, "ora_nextval", 1, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            auto *self = static_cast<LocalSession *>(sqlite3_user_data(ctx));
            const QString key = argText(argv[0]);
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
            auto *self = static_cast<LocalSession *>(sqlite3_user_data(ctx));
            const QString key = argText(argv[0]);
            auto it = self->m_currval.constFind(key);
            if (it == self->m_currval.constEnd()) {
                resultError(ctx, QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session")
                                     .arg(key.section(QLatin1Char('.'), 1)));
                return;
            }
            resultNumber(ctx, *it);
        },
        nullptr, nullptr, nullptr);
    m_catalog = std::make_unique<LocalCatalog>(m_db, *this);
    registerDynamicTables(m_db, [this] { return dynamicSnapshot(); });
    // The dictionary views' helpers: which objects the current user may see, the options a
    // table was created with, the last number of a sequence.
    sqlite3_create_function_v2(
        m_db, "ora_visible", 2, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            auto *self = static_cast<LocalSession *>(sqlite3_user_data(ctx));
            try {
                sqlite3_result_int(ctx, self->m_catalog->isVisible(argText(argv[0]), argText(argv[1])) ? 1 : 0);
            } catch (const EngineError &e) {
                resultError(ctx, e.message());
            }
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_opt", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, optionValue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_external", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, externalPart, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_opt_bytes", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, optionBytes, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(
        m_db, "ora_seq_last", 2, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            auto *self = static_cast<LocalSession *>(sqlite3_user_data(ctx));
            const QVariant v = self->m_instance->lastNumber(argText(argv[0]));
            if (v.isValid())
                resultNumber(ctx, v.toDouble());
            else
                sqlite3_result_value(ctx, argv[1]);
        },
        nullptr, nullptr, nullptr);
}

void LocalSession::loginInternal(const std::shared_ptr<LocalInstance> &instance, const QString &user)
{
    m_instance = instance;
    openConnection(instance->path());
    m_env.user = user;
    m_env.schema = user;
    m_env.uid = queryValue(m_db, QStringLiteral("SELECT user_id FROM \"vm$users\" WHERE username = ?"), {user}).toLongLong();
    m_env.sid = g_nextSid++;
}

void LocalSession::login(const QString &path, const QString &user, const QString &password, Mode mode)
{
    logout();
    m_instance = LocalInstance::open(path);
    openConnection(m_instance->path());
    try {
        const QString name = user.trimmed().startsWith(QLatin1Char('"')) ? user.trimmed().mid(1).chopped(1) : user.trimmed().toUpper();
        SqlStmt st(m_db, QStringLiteral("SELECT user_id, password_hash, salt, account_status FROM \"vm$users\" WHERE username = ?"));
        st.bind(1, name);
        if (name.isEmpty() || name == QLatin1String("PUBLIC") || !st.step() || hashPassword(password, st.text(2)) != st.text(1))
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
            if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$sys_privs\" WHERE grantee = ? AND privilege = ?"), {name, priv}).isValid())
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
    m_env.osUser = qEnvironmentVariable("USER");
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
}

void LocalSession::logout()
{
    if (!m_db)
        return;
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
        } catch (const EngineError &) {
        }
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
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_instance.reset();
}

void LocalSession::checkAlive()
{
    if (!m_db)
        fail(3114, QStringLiteral("not connected to ORACLE"));
}

void LocalSession::interrupt()
{
    m_interrupted = true;
    if (sqlite3 *db = m_db)
        sqlite3_interrupt(db);
}

void LocalSession::beginWrite()
{
    if (m_inTransaction)
        return;
    if (m_state) {
        // Another session's transaction may hold the file: the wait shows in V$SESSION and V$LOCK.
        m_state->waitStarted();
        try {
            execSql(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const EngineError &) {
            m_state->waitEnded(true);
            throw;
        }
        m_state->waitEnded(false);
        m_state->transactionStarted();
    } else {
        execSql(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    }
    m_inTransaction = true;
    m_transactionVersion = dataVersion();
}

void LocalSession::commit()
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
            fail(2091, QStringLiteral("transaction rolled back\nORA-02291: integrity constraint (%1) violated - parent key not found").arg(broken));
        }
    }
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

void LocalSession::rollback()
{
    checkAlive();
    const std::shared_ptr<SessionState> state = m_state;
    std::unique_lock<CallLock> call;
    if (state) {
        call = std::unique_lock(state->callLock);
        checkKilled();
    }
    forgetConstraintModes();
    if (!m_inTransaction)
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

void LocalSession::forgetConstraintModes()
{
    m_env.constraintsAll = -1;
    m_env.constraintModes.clear();
    m_env.pendingConstraints.clear();
}

// The first of the given deferred constraints the rows break now, or empty.
QString LocalSession::brokenDeferredConstraint(const QStringList &tags)
{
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
void LocalSession::setConstraints(const Statement &st)
{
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
        QStringList check;
        for (const QString &tag : std::as_const(m_env.pendingConstraints))
            if (st.words.isEmpty() || tags.contains(tag))
                check << tag;
        const QString broken = brokenDeferredConstraint(check);
        if (!broken.isEmpty())
            fail(2291, QStringLiteral("integrity constraint (%1) violated - parent key not found").arg(broken));
        for (const QString &tag : std::as_const(check))
            m_env.pendingConstraints.remove(tag);
    }
    if (st.words.isEmpty()) {
        m_env.constraintsAll = st.constraintsDeferred ? 1 : 0;
        m_env.constraintModes.clear();
    }
    for (const QString &tag : std::as_const(tags))
        m_env.constraintModes.insert(tag, st.constraintsDeferred);
}

void LocalSession::clearTransactionTemporaries()
{
    // ON COMMIT DELETE ROWS temporary tables lose their rows at every commit.
    SqlStmt st(m_db, QStringLiteral("SELECT t.owner || '.' || t.table_name FROM \"vm$tables\" t WHERE t.duration = 'SYS$TRANSACTION'"));
    QStringList names;
    while (st.step())
        names << st.text(0);
    for (const QString &n : names)
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?"), {n}).isValid())
            execSql(m_db, QStringLiteral("DELETE FROM temp.%1").arg(quoteIdent(n)));
}

QStringList LocalSession::takeOutput(int max)
{
    QStringList out;
    while (!m_outputLines.isEmpty() && out.size() < max)
        out << m_outputLines.takeFirst();
    return out;
}

std::unique_ptr<EngineCursor> LocalSession::execute(const QString &sql)
{
    std::vector<EngineBind> none;
    return execute(sql, none, nullptr);
}

namespace {

QVariant storageValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return dateToStorage(v.toDateTime()).size() ? QVariant(v.toDateTime().time().msec() ? timestampToStorage(v.toDateTime())
                                                                                            : dateToStorage(v.toDateTime()))
                                                    : QVariant();
    case QMetaType::QDate:
        return dateToStorage(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QString:
        return v.toString().isEmpty() ? QVariant() : v;
    case QMetaType::Bool:
        return qint64(v.toBool() ? 1 : 0);
    default:
        return v;
    }
}

// The statement's parameter number of each bind name (0 when the text does not use it).
std::vector<int> parameterIndexes(sqlite3_stmt *stmt, const QStringList &names)
{
    std::vector<int> out;
    out.reserve(size_t(names.size()));
    for (const QString &name : names)
        out.push_back(sqlite3_bind_parameter_index(stmt, (QLatin1Char(':') + name).toUtf8().constData()));
    return out;
}

// A bound value as SQLite would hold it once bound (bindValue), for the store rules.
Cell boundCell(const QVariant &v)
{
    Cell c;
    if (!v.isValid() || v.isNull())
        return c;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        c.type = SQLITE_INTEGER;
        c.i = v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong();
        return c;
    case QMetaType::Double:
    case QMetaType::Float:
        c.type = SQLITE_FLOAT;
        c.d = v.toDouble();
        return c;
    case QMetaType::QByteArray:
        c.type = SQLITE_BLOB; // the store rules read it as text
        c.text = QString::fromUtf8(v.toByteArray());
        return c;
    case QMetaType::QString:
        c.text = v.toString();
        c.type = c.text.isEmpty() ? SQLITE_NULL : SQLITE_TEXT; // Oracle's '' is NULL
        return c;
    default: {
        const QVariant stored = storageValue(v);
        if (stored.typeId() == QMetaType::QString) {
            c.type = SQLITE_TEXT;
            c.text = stored.toString();
        } else if (stored.isValid()) {
            c.type = SQLITE_INTEGER;
            c.i = stored.toLongLong();
        }
        return c;
    }
    }
}

int bindCell(sqlite3_stmt *stmt, int idx, const Cell &c)
{
    switch (c.type) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(stmt, idx, c.i);
    case SQLITE_FLOAT:
        return sqlite3_bind_double(stmt, idx, c.d);
    case SQLITE_NULL:
        return sqlite3_bind_null(stmt, idx);
    default: {
        // Qt's UTF-8 conversion is far quicker than SQLite's from UTF-16, which the UTF-8
        // database would otherwise run on every bound text.
        const QByteArray utf8 = c.text.toUtf8();
        return sqlite3_bind_text64(stmt, idx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

int bindValue(sqlite3_stmt *stmt, int idx, const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray && !v.isNull()) {
        const QByteArray ba = v.toByteArray();
        return sqlite3_bind_blob64(stmt, idx, ba.constData(), sqlite3_uint64(ba.size()), SQLITE_TRANSIENT);
    }
    return bindCell(stmt, idx, boundCell(v));
}

// Binds a value for a column with the column's store rules applied, as the store function
// would have applied them in the SQL.
int bindStored(sqlite3_stmt *stmt, int idx, const QVariant &v, const BindStore &store)
{
    Cell c = boundCell(v);
    QString error;
    const OraType &t = store.type;
    const bool ok = t.isNumeric()
        ? storeNumberCell(c, t.precision, t.scale, &error)
        : storeCharCell(c, t.length, t.lengthInCharacters(), t.blankPadded(), store.column, &error);
    if (!ok)
        throw EngineError(error.mid(4, 5).toInt(), error.mid(11));
    return bindCell(stmt, idx, c);
}

// The UTF-8 of a text into buffer, reusing its room. ASCII, most of what is bound, is narrowed
// in place; anything else goes through Qt's converter.
void utf8Into(const QString &s, std::string &buffer)
{
    const qsizetype n = s.size();
    buffer.resize(size_t(n));
    const ushort *in = s.utf16();
    char *out = buffer.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] >= 0x80) {
            const QByteArray utf8 = s.toUtf8();
            buffer.assign(utf8.constData(), size_t(utf8.size()));
            return;
        }
        out[i] = char(in[i]);
    }
}

// Binds the plain cases, a whole number or a text, straight from the value: no Cell, and a
// text's UTF-8 kept in buffer, which outlives the statement's use of it (SQLITE_STATIC), rather
// than copied by SQLite on every call. False for any other value, and for one the column's store
// rules would change or refuse: the general path handles those.
bool bindDirect(sqlite3_stmt *stmt, int idx, const QVariant &v, const BindStore *store, std::string &buffer, int *rc)
{
    const int type = v.typeId();
    switch (type) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        if (v.data_ptr().is_null) // a variant made of the type alone, as an OUT bind starts
            return false;
        const qint64 i = type == QMetaType::LongLong ? *static_cast<const qlonglong *>(v.constData())
                                                     : *static_cast<const int *>(v.constData());
        if (store && !(store->type.isNumeric() && integerFits(i, store->type.precision, store->type.scale)))
            return false;
        *rc = sqlite3_bind_int64(stmt, idx, i);
        return true;
    }
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(v.constData());
        if (s.isEmpty()) { // Oracle's '' is NULL, for every column kind
            *rc = sqlite3_bind_null(stmt, idx);
            return true;
        }
        if (store && store->type.isNumeric())
            return false;
        utf8Into(s, buffer);
        if (store) {
            const OraType &t = store->type;
            const qsizetype actual = t.lengthInCharacters() ? s.size() : qsizetype(buffer.size());
            if (t.length > 0 && (actual > t.length || (t.blankPadded() && actual < t.length)))
                return false;
        }
        *rc = sqlite3_bind_text64(stmt, idx, buffer.data(), sqlite3_uint64(buffer.size()), SQLITE_STATIC, SQLITE_UTF8);
        return true;
    }
    default:
        return false;
    }
}

// Bind names are upper case: equal when the same characters, found without Qt's general compare.
bool sameName(const QString &a, const QString &b)
{
    return a.size() == b.size()
        && (a.constData() == b.constData() || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
}

// What a prepared statement keeps for binding quickly: the column store rules of its binds
// with, per bind name, the index of its rule (-1 for none), and the buffer its text is bound
// from.
struct BindPlan {
    const std::vector<BindStore> *stores = nullptr;
    const std::vector<int> *storeOf = nullptr;
    std::vector<std::string> *texts = nullptr;
};

void bindAll(sqlite3 *db, sqlite3_stmt *stmt, const QStringList &names, std::vector<EngineBind> &binds,
             const std::vector<int> *indexes = nullptr, BindPlan plan = {})
{
    const std::vector<int> computed = indexes ? std::vector<int>() : parameterIndexes(stmt, names);
    const std::vector<int> &idx = indexes ? *indexes : computed;
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QString &name = names[n];
        // The last bind of the name wins.
        const EngineBind *b = nullptr;
        for (auto x = binds.rbegin(); x != binds.rend() && !b; ++x)
            if (x->name.size() == name.size() && (sameName(x->name, name) || x->name.compare(name, Qt::CaseInsensitive) == 0))
                b = &*x;
        if (!b)
            throw EngineError(1008, QStringLiteral("not all variables bound"));
        if (idx[size_t(n)] == 0)
            continue;
        const int k = plan.stores && plan.storeOf ? (*plan.storeOf)[size_t(n)] : -1;
        const BindStore *store = k >= 0 ? &(*plan.stores)[size_t(k)] : nullptr;
        int rc = SQLITE_OK;
        if (!plan.texts || !bindDirect(stmt, idx[size_t(n)], b->value, store, (*plan.texts)[size_t(n)], &rc))
            rc = store ? bindStored(stmt, idx[size_t(n)], b->value, *store) : bindValue(stmt, idx[size_t(n)], b->value);
        if (rc != SQLITE_OK)
            throw sqliteError(db, rc);
    }
}

// The store rule of each bind name (see BindPlan).
std::vector<int> storeIndexes(const QStringList &names, const std::vector<BindStore> &stores)
{
    std::vector<int> out(size_t(names.size()), -1);
    for (qsizetype n = 0; n < names.size(); ++n)
        for (size_t k = 0; k < stores.size(); ++k)
            if (sameName(stores[k].bind, names[n]))
                out[size_t(n)] = int(k);
    return out;
}

sqlite3_stmt *prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw sqliteError(db, rc, sql);
    }
    return stmt;
}

// The SQLite statements of an entry's translation, with what binding them needs.
void prepareStatements(sqlite3 *db, PreparedEntry &entry)
{
    const Translation &t = entry.translation;
    for (const QString &text : t.sql) {
        entry.stmts.push_back(prepare(db, text));
        entry.indexes.push_back(parameterIndexes(entry.stmts.back(), t.binds));
        entry.texts.emplace_back(size_t(t.binds.size()));
    }
    entry.storeOf = storeIndexes(t.binds, t.bindStores);
}

} // namespace

// Constraint failures that SQLite reports in its own words, told as Oracle tells them.
EngineError LocalSession::mapConstraintError(const EngineError &e, Statement::Kind kind)
{
    if (e.code() != 600)
        return e;
    const QString msg = e.text();
    static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: ([^\\]]+)\\.([^.\\]]+)\\]"));
    static const QRegularExpression unique(QStringLiteral("UNIQUE constraint failed: ([^\\]]+)\\]"));
    static const QRegularExpression check(QStringLiteral("CHECK constraint failed: ([^\\]]+)\\]"));
    if (auto m = notNull.match(msg); m.hasMatch()) {
        const QString storage = m.captured(1);
        const QString owner = storage.section(QLatin1Char('.'), 0, 0), table = storage.section(QLatin1Char('.'), 1);
        if (kind == Statement::Update)
            return EngineError(1407, QStringLiteral("cannot update (\"%1\".\"%2\".\"%3\") to NULL").arg(owner, table, m.captured(2)));
        return EngineError(1400, QStringLiteral("cannot insert NULL into (\"%1\".\"%2\".\"%3\")").arg(owner, table, m.captured(2)));
    }
    if (auto m = unique.match(msg); m.hasMatch()) {
        const QString what = m.captured(1);
        if (what.startsWith(QLatin1String("index '")))
            return EngineError(1, QStringLiteral("unique constraint (%1) violated").arg(what.mid(7).chopped(1)));
        QStringList cols;
        QString storage;
        for (const QString &part : what.split(QStringLiteral(", "))) {
            storage = part.section(QLatin1Char('.'), 0, 1);
            cols << part.section(QLatin1Char('.'), 2);
        }
        const QString owner = storage.section(QLatin1Char('.'), 0, 0), table = storage.section(QLatin1Char('.'), 1);
        SqlStmt st(m_db, QStringLiteral("SELECT c.constraint_name, group_concat(cc.column_name, ',') FROM \"vm$constraints\" c "
                                        "JOIN \"vm$cons_columns\" cc ON cc.owner = c.owner AND cc.constraint_name = c.constraint_name "
                                        "WHERE c.owner = ? AND c.table_name = ? AND c.constraint_type IN ('P','U') GROUP BY c.constraint_name"));
        st.bindAll(owner, table);
        QStringList sorted = cols;
        sorted.sort();
        while (st.step()) {
            QStringList have = st.text(1).split(QLatin1Char(','));
            have.sort();
            if (have == sorted)
                return EngineError(1, QStringLiteral("unique constraint (%1.%2) violated").arg(owner, st.text(0)));
        }
        SqlStmt ix(m_db, QStringLiteral("SELECT i.owner, i.index_name, group_concat(c.column_name, ',') FROM \"vm$indexes\" i JOIN "
                                        "\"vm$ind_columns\" c ON c.index_id = i.object_id WHERE i.table_owner = ? AND i.table_name = ? "
                                        "AND i.uniqueness = 'UNIQUE' GROUP BY i.object_id"));
        ix.bindAll(owner, table);
        while (ix.step()) {
            QStringList have = ix.text(2).split(QLatin1Char(','));
            have.sort();
            if (have == sorted)
                return EngineError(1, QStringLiteral("unique constraint (%1.%2) violated").arg(ix.text(0), ix.text(1)));
        }
        return EngineError(1, QStringLiteral("unique constraint (%1) violated").arg(storage));
    }
    if (auto m = check.match(msg); m.hasMatch())
        return EngineError(2290, QStringLiteral("check constraint (%1) violated").arg(m.captured(1)));
    return e;
}

std::unique_ptr<EngineCursor> LocalSession::execute(const QString &sql, std::vector<EngineBind> &binds, qint64 *rows)
{
    checkAlive();
    // A kill found during the call logs the session out; logout keeps the state alive (see
    // m_endedState) for the lock below to be released.
    SessionState *const state = m_state.get();
    if (!state)
        return executeCall(sql, binds, rows);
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
    } catch (const EngineError &) {
        state->callEnded(elapsed(), -1, 0, 0);
        checkKilled(); // a call broken off by a kill reports the kill
        throw;
    }
    state->callEnded(elapsed(), m_callRows, m_callLockObject, m_callLockMode);
    return cursor;
}

void LocalSession::trackStatement(const std::shared_ptr<SqlEntry> &sql)
{
    if (m_state)
        m_state->callStarted(sql);
}

// A session killed by another: its work is undone, its connection closed, and its call fails.
void LocalSession::checkKilled()
{
    if (!m_state || !m_state->killed)
        return;
    logout();
    fail(28, QStringLiteral("your session has been killed"));
}

std::shared_ptr<const Snapshot> LocalSession::dynamicSnapshot()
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

void LocalSession::alterSystem(const Statement &st)
{
    if (!m_catalog->hasSystemPrivilege(QStringLiteral("ALTER SYSTEM")))
        fail(1031, QStringLiteral("insufficient privileges"));
    SessionRegistry *registry = m_instance->registry();
    if (registry && m_state)
        registry->alterSystem(*m_state, st.words);
}

std::unique_ptr<EngineCursor> LocalSession::executeCall(const QString &sql, std::vector<EngineBind> &binds, qint64 *rows)
{
    if (rows)
        *rows = 0;
    m_interrupted = false;
    if (m_env.statementTime.isValid())
        m_env.statementTime = QDateTime(); // read when the statement first asks for SYSDATE
    if (m_versionProbe)
        m_versionProbe->release(); // an earlier cursor never fetched: its snapshot is not ours
    bool held = false;
    if (auto hit = cached(sql, &held)) {
        trackStatement(hit->sql);
        return runCached(std::move(hit), binds, rows, held);
    }
    Statement st = parseStatement(sql);
    m_catalog->invalidate();
    if (st.kind != Statement::Query && st.kind != Statement::Insert && st.kind != Statement::Update && st.kind != Statement::Delete
        && st.kind != Statement::Merge) {
        // Statements outside the cache enter the shared SQL area each time; transaction
        // control stays out of it, as in Oracle.
        SessionRegistry *registry = m_instance->registry();
        const bool control = st.kind == Statement::Commit || st.kind == Statement::Rollback || st.kind == Statement::Savepoint
            || st.kind == Statement::SetTransaction || st.kind == Statement::SetConstraints;
        trackStatement(registry && m_state && !control ? registry->parse(*m_state, sql, commandTypeOf(sql)) : nullptr);
    }

    switch (st.kind) {
    case Statement::Query:
    case Statement::Insert:
    case Statement::Update:
    case Statement::Delete:
    case Statement::Merge:
        return runCached(prepared(sql, &st), binds, rows);
    case Statement::Commit:
        commit();
        return nullptr;
    case Statement::Rollback:
        if (!st.savepoint.isEmpty()) {
            if (!m_savepoints.contains(st.savepoint))
                fail(1086, QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(st.savepoint));
            execSql(m_db, QStringLiteral("ROLLBACK TO %1").arg(quoteIdent(QStringLiteral("sp$") + st.savepoint)));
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
        m_callLockMode = text.contains(QLatin1String("SHARE ROW EXCLUSIVE")) ? 5
            : text.contains(QLatin1String("ROW EXCLUSIVE"))                  ? 3
            : text.contains(QLatin1String("EXCLUSIVE"))                      ? 6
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
        runBlock(st, binds);
        return nullptr;
    default:
        runDdl(st);
        return nullptr;
    }
}


// ---------------------------------------------------------------- statement cache

qint64 LocalSession::dataVersion(bool hold)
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
std::shared_ptr<PreparedEntry> LocalSession::cached(const QString &sql, bool *held)
{
    *held = false;
    // A loop of calls sends the same text again and again: the entry of the call before is
    // found by comparing the text, without hashing it. m_lastSql shares the caller's string,
    // which Qt then keeps unchanged (a shared string is copied before it is written, and raw
    // data must stay as it is while any copy exists): the same characters at the same address
    // are the same text.
    if (!m_lastEntry || sql.size() != m_lastSql.size()
        || (sql.constData() != m_lastSql.constData()
            && std::memcmp(sql.constData(), m_lastSql.constData(), size_t(sql.size()) * sizeof(QChar)) != 0)) {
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
        return nullptr;
    }
    *held = hold && version >= 0;
    return m_lastEntry;
}

void LocalSession::clearCache()
{
    m_cache.clear();
    m_lastEntry.reset();
}

std::shared_ptr<PreparedEntry> LocalSession::prepared(const QString &sql, const Statement *st)
{
    auto entry = std::make_shared<PreparedEntry>();
    entry->kind = st->kind;
    entry->dataVersion = dataVersion();
    if (st->kind == Statement::Query) {
        entry->translation = translateQuery(*st->select, *m_catalog, sql);
    } else {
        entry->translation = translateDml(*st, *m_catalog);
        const char *priv = st->kind == Statement::Insert ? "INSERT" : st->kind == Statement::Delete ? "DELETE" : "UPDATE";
        const auto &target = entry->translation.target;
        if (target && !m_catalog->hasObjectPrivilege(target->owner, target->name, QString::fromLatin1(priv)))
            fail(1031, QStringLiteral("insufficient privileges"));
    }
    prepareStatements(m_db, *entry);
    if (SessionRegistry *registry = m_instance->registry(); registry && m_state) {
        const int command = st->kind == Statement::Query ? 3 : st->kind == Statement::Insert ? 2 : st->kind == Statement::Update ? 6
            : st->kind == Statement::Delete                                                                          ? 7
                                                                                                                     : 189;
        entry->sql = registry->parse(*m_state, sql, command, entry->translation.sql);
    }
    trackStatement(entry->sql);
    if (m_cache.size() >= 256)
        clearCache();
    m_cache.insert(sql, entry);
    return entry;
}

std::unique_ptr<EngineCursor> LocalSession::runCached(
    std::shared_ptr<PreparedEntry> entry, std::vector<EngineBind> &binds, qint64 *rows, bool held)
{
    if (entry->busy) {
        // The statement is open in another cursor: this run gets statements of its own.
        auto copy = std::make_shared<PreparedEntry>();
        copy->kind = entry->kind;
        copy->translation = entry->translation;
        copy->dataVersion = entry->dataVersion;
        copy->sql = entry->sql;
        prepareStatements(m_db, *copy);
        entry = copy;
    }
    const Translation &t = entry->translation;
    if (entry->kind == Statement::Query) {
        sqlite3_stmt *stmt = entry->stmts.front();
        if (sqlite3_stmt_busy(stmt))
            sqlite3_reset(stmt);
        try {
            bindAll(m_db, stmt, t.binds, binds, &entry->indexes.front(), {nullptr, nullptr, &entry->texts.front()});
        } catch (...) {
            if (held)
                m_versionProbe->release();
            throw;
        }
        return std::make_unique<LocalCursor>(m_db, entry, held ? m_versionProbe : nullptr, m_state);
    }
    beginWrite();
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
            bindAll(m_db, stmt, t.binds, binds, &entry->indexes[k], {&t.bindStores, &entry->storeOf, &entry->texts[k]});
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
            } catch (const EngineError &) {
            }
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

void LocalSession::runDdl(const Statement &st)
{
    // DDL commits the transaction before it, and runs in one of its own.
    commit();
    clearCache();
    beginWrite();
    std::optional<EngineError> warning; // stored with compilation errors: reported once committed
    try {
        switch (st.kind) {
        case Statement::CreateTable:
            m_catalog->createTable(*st.createTable, st.text);
            break;
        case Statement::AlterTable:
            m_catalog->alterTable(*st.alterTable);
            break;
        case Statement::CreateIndex:
            m_catalog->createIndex(*st.createIndex);
            break;
        case Statement::CreateSequence:
            m_catalog->createSequence(*st.createSequence);
            break;
        case Statement::CreateSynonym:
            m_catalog->createSynonym(*st.createSynonym);
            break;
        case Statement::CreateView:
            m_catalog->createView(*st.createView, st.text);
            break;
        case Statement::CreateUser:
            m_catalog->createUser(*st.createUser);
            break;
        case Statement::Grant:
            m_catalog->grant(*st.grant);
            break;
        case Statement::Drop:
            if (st.drop->objectType == QLatin1String("SEQUENCE"))
                m_instance->dropSequenceCache((st.drop->name.owner.isEmpty() ? m_env.schema : st.drop->name.owner) + QLatin1Char('.')
                                              + st.drop->name.name);
            beforeDropQueues(m_db, m_env, *st.drop);
            beforeDrop(m_db, *m_catalog, m_env, *st.drop);
            m_catalog->drop(*st.drop);
            break;
        case Statement::Comment:
            m_catalog->comment(*st.comment);
            break;
        case Statement::AlterIndex:
            m_catalog->alterIndex(*st.alterTable);
            break;
        case Statement::AlterView:
            m_catalog->alterView(st.target, st.words.value(0) == QLatin1String("COMPILE"));
            break;
        case Statement::Rename:
            m_catalog->rename(st.target.name, st.words.value(0));
            break;
        case Statement::Analyze:
            m_catalog->analyze(st.words.value(0), st.target, st.savepoint, st.words.value(1));
            break;
        case Statement::Truncate:
            m_catalog->truncate(st.target);
            break;
        case Statement::StorageDdl:
            runStorageStatement(m_db, *m_catalog, m_env, *st.storage);
            break;
        case Statement::MviewDdl:
            runMviewStatement(m_db, *m_catalog, m_env, *st.mview, st.text);
            break;
        case Statement::CodeDdl:
            warning = executeCodeDdl(*st.codeDdl, m_db, *m_catalog, m_env);
            break;
        case Statement::QueueDdl:
            runQueueTableCall(m_db, *m_catalog, m_env, *st.queue);
            break;
        default:
            fail(900, QStringLiteral("invalid SQL statement"));
        }
        execSql(m_db, QStringLiteral("COMMIT"));
        m_inTransaction = false;
        if (m_state)
            m_state->transactionEnded(true);
    } catch (...) {
        try {
            execSql(m_db, QStringLiteral("ROLLBACK"));
        } catch (const EngineError &) {
        }
        m_inTransaction = false;
        if (m_state)
            m_state->transactionEnded(false);
        m_catalog->invalidate();
        throw;
    }
    m_catalog->invalidate();
    if (warning)
        throw *warning;
}

void LocalSession::alterSession(const Statement &st)
{
    for (const SessionSetting &s : st.settings) {
        const QString v = s.value;
        if (s.name == QLatin1String("NLS_DATE_FORMAT")) {
            try {
                formatDate(QDateTime::currentDateTime(), v, m_env);
            } catch (const EngineError &) {
                fail(1821, QStringLiteral("date format not recognized"));
            }
            m_env.nlsDateFormat = v;
        } else if (s.name == QLatin1String("NLS_TIMESTAMP_FORMAT")) {
            m_env.nlsTimestampFormat = v;
        } else if (s.name == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
            if (v.size() != 2 || v[0] == v[1])
                fail(12705, QStringLiteral("Cannot access NLS data files or invalid environment specified"));
            m_env.nlsNumericCharacters = v;
        } else if (s.name == QLatin1String("NLS_DATE_LANGUAGE")) {
            m_env.nlsDateLanguage = v.toUpper();
        } else if (s.name == QLatin1String("NLS_LANGUAGE")) {
            m_env.nlsLanguage = v.toUpper();
        } else if (s.name == QLatin1String("NLS_TERRITORY")) {
            m_env.nlsTerritory = v.toUpper();
        } else if (s.name == QLatin1String("CURRENT_SCHEMA")) {
            const QString schema = v.toUpper();
            if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {schema}).isValid())
                fail(1435, QStringLiteral("user does not exist"));
            m_env.schema = schema;
        } else if (s.name == QLatin1String("NLS_SORT") || s.name == QLatin1String("NLS_COMP") || s.name == QLatin1String("OPTIMIZER_MODE")
                   || s.name == QLatin1String("SQL_TRACE") || s.name == QLatin1String("TIME_ZONE") || s.name == QLatin1String("NLS_CURRENCY")
                   || s.name == QLatin1String("STATISTICS_LEVEL") || s.name.startsWith(QLatin1String("NLS_"))
                   || s.name.startsWith(QLatin1String("OPTIMIZER_")) || s.name == QLatin1String("EVENTS")) {
            if (s.name == QLatin1String("NLS_CURRENCY"))
                m_env.nlsCurrency = v;
        } else if (!findParameter(s.name.toLower())) {
            fail(2248, QStringLiteral("invalid option for ALTER SESSION"));
        }
        // A parameter of V$PARAMETER: checked (ORA-02095 when only the system may change it)
        // and shown with the session's value.
        if (const ParameterDef *def = findParameter(s.name.toLower())) {
            SessionRegistry *registry = m_instance->registry();
            if (registry && m_state)
                registry->alterSessionParameter(*m_state, s.name, v);
            else if (!def->sessionModifiable)
                fail(2095, QStringLiteral("specified initialization parameter cannot be modified"));
        }
    }
}

// Evaluates an expression of a block argument: binds given, no table.
QVariant LocalSession::evaluate(const Expr &e, std::vector<EngineBind> &binds)
{
    QString sqlText = translateColumnExpressionWithBinds(e);
    sqlite3_stmt *stmt = prepare(m_db, QStringLiteral("SELECT ") + sqlText);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> guard(stmt, &sqlite3_finalize);
    QStringList names;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        names << QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
    bindAll(m_db, stmt, names, binds);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
        throw sqliteError(m_db, rc);
    switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt, 0));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, 0);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
}

QString LocalSession::translateColumnExpressionWithBinds(const Expr &e)
{
    // Binds are allowed here, unlike in DDL expressions: translate through a query of DUAL.
    Select s;
    s.kind = Select::Block;
    SelectItem item;
    item.expr.reset(new Expr());
    copyExpr(e, *item.expr);
    s.items.push_back(std::move(item));
    auto ref = std::make_unique<TableRef>();
    ref->owner = QStringLiteral("SYS");
    ref->name = QStringLiteral("DUAL");
    s.from.push_back(std::move(ref));
    Translation t = translateQuery(s, *m_catalog, QString());
    QString sql = t.sql.first();
    // "SELECT <expr> AS "..." FROM (SELECT 'X' ...) AS s1": keep the expression only.
    const int from = int(sql.lastIndexOf(QStringLiteral(" FROM (SELECT 'X'")));
    const int as = int(sql.lastIndexOf(QStringLiteral(" AS \""), from));
    return sql.mid(7, as - 7);
}

void LocalSession::copyExpr(const Expr &from, Expr &to)
{
    to.kind = from.kind;
    to.text = from.text;
    to.op = from.op;
    to.parts = from.parts;
    to.negated = from.negated;
    to.distinct = from.distinct;
    to.star = from.star;
    to.castType = from.castType;
    to.select = from.select;
    to.over = from.over;
    to.niladic = from.niladic;
    to.pos = from.pos;
    to.end = from.end;
    for (const auto &a : from.args) {
        auto c = std::make_unique<Expr>();
        copyExpr(*a, *c);
        to.args.push_back(std::move(c));
    }
    if (from.elseExpr) {
        to.elseExpr = std::make_unique<Expr>();
        copyExpr(*from.elseExpr, *to.elseExpr);
    }
}

void LocalSession::setBind(std::vector<EngineBind> &binds, const Expr &target, const QVariant &value)
{
    if (target.kind != Expr::Bind)
        fail(6550, QStringLiteral("line 1, column %1:\nPLS-00363: expression cannot be used as an assignment target").arg(target.pos + 1));
    for (EngineBind &b : binds)
        if (b.name.compare(target.text, Qt::CaseInsensitive) == 0) {
            b.value = value;
            return;
        }
    fail(1008, QStringLiteral("not all variables bound"));
}

namespace {

[[noreturn]] void wrongArguments(const QString &procedure)
{
    fail(6550, QStringLiteral("line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to '%1'").arg(procedure));
}

// The actual parameters of a call in the order of the procedure's formal ones, positional ones
// first, then those given by name; null where the call leaves a parameter to its default.
std::vector<const Expr *> formalArguments(const BlockCall &call, std::initializer_list<const char *> formals)
{
    std::vector<const Expr *> out(formals.size(), nullptr);
    for (size_t i = 0; i < call.args.size(); ++i) {
        const QString named = call.argNames.value(qsizetype(i));
        size_t slot = i;
        if (!named.isEmpty()) {
            slot = 0;
            for (const char *f : formals) {
                if (named == QLatin1String(f))
                    break;
                ++slot;
            }
        }
        if (slot >= out.size() || out[slot])
            wrongArguments(call.name.last());
        out[slot] = call.args[i].get();
    }
    return out;
}

// A BOOLEAN argument: TRUE or FALSE as written.
bool booleanArgument(const Expr *e, bool byDefault, const QString &procedure)
{
    if (!e)
        return byDefault;
    if (e->kind == Expr::Column && e->parts.size() == 1) {
        if (e->parts[0].compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (e->parts[0].compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
    }
    wrongArguments(procedure);
}

// A package constant written as PACKAGE.NAME (or SYS.PACKAGE.NAME): its name, else empty.
QString packageConstant(const Expr *e, const QString &package)
{
    if (!e || e->kind != Expr::Column)
        return QString();
    QStringList parts = e->parts;
    if (parts.size() == 3 && parts[0].compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() != 2 || parts[0].compare(package, Qt::CaseInsensitive) != 0)
        return QString();
    return parts[1].toUpper();
}

ObjectName objectNameOf(const QString &text)
{
    ObjectName n;
    const QStringList parts = text.trimmed().toUpper().split(QLatin1Char('.'));
    n.name = parts.last();
    if (parts.size() > 1)
        n.owner = parts.first();
    return n;
}

} // namespace

void LocalSession::runBlock(const Statement &st, std::vector<EngineBind> &binds)
{
    runBlockCalls(st.calls, binds);
}

void LocalSession::runBlockCalls(const std::vector<BlockCall> &calls, std::vector<EngineBind> &binds)
{
    for (const BlockCall &call : calls) {
        if (call.kind == BlockCall::ExecuteImmediate) {
            const QVariant text = evaluate(*call.args.front(), binds);
            if (!text.isValid() || text.toString().trimmed().isEmpty())
                fail(6550, QStringLiteral("line 1, column 7:\nPLS-00103: EXECUTE IMMEDIATE of an empty text"));
            std::vector<EngineBind> none;
            auto cursor = execute(text.toString(), none);
            if (cursor) {
                std::vector<std::vector<QVariant>> ignored;
                while (cursor->fetch(500, &ignored))
                    ignored.clear();
            }
            continue;
        }
        if (call.kind == BlockCall::ForLoop) {
            // Every row first, then the loop's statements: those may be DDL, which commits.
            std::vector<EngineBind> queryBinds = binds;
            auto cursor = execute(call.queryText, queryBinds);
            if (!cursor)
                continue;
            std::vector<std::vector<QVariant>> rows;
            while (cursor->fetch(500, &rows)) { }
            const QList<ResultColumn> columns = cursor->columns();
            cursor.reset();
            for (const auto &row : rows) {
                std::vector<EngineBind> rowBinds = binds;
                for (int c = 0; c < columns.size() && c < int(row.size()); ++c)
                    rowBinds.push_back({QStringLiteral("VMREC_") + call.record + QLatin1Char('_') + columns[c].name.toUpper(),
                                        row[size_t(c)], OraType(), false});
                runBlockCalls(call.body, rowBinds);
                // OUT values set inside the loop reach the caller's binds.
                for (EngineBind &b : binds)
                    for (const EngineBind &r : rowBinds)
                        if (r.name == b.name)
                            b.value = r.value;
            }
            continue;
        }
        // Packages of SYS may be named with their owner.
        QStringList nameParts = call.name;
        if (nameParts.size() == 3 && nameParts.first() == QLatin1String("SYS"))
            nameParts.removeFirst();
        const QString name = nameParts.join(QLatin1Char('.'));
        auto arg = [&](size_t i) { return i < call.args.size() ? evaluate(*call.args[i], binds) : QVariant(); };
        auto textOf = [&](const Expr *e) {
            const QVariant v = e ? evaluate(*e, binds) : QVariant();
            if (v.typeId() == QMetaType::Double)
                return formatNumber(v.toDouble(), QString(), m_env);
            return v.toString();
        };
        auto text = [&](size_t i) { return textOf(i < call.args.size() ? call.args[i].get() : nullptr); };
        if (name == QLatin1String("COMMIT") && call.args.empty()) {
            commit();
        } else if (name == QLatin1String("ROLLBACK") && call.args.empty()) {
            rollback();
        } else if (name == QLatin1String("DBMS_AQADM.CREATE_QUEUE_TABLE")) {
            const std::vector<const Expr *> a = formalArguments(call,
                {"QUEUE_TABLE", "QUEUE_PAYLOAD_TYPE", "STORAGE_CLAUSE", "SORT_LIST", "MULTIPLE_CONSUMERS", "MESSAGE_GROUPING",
                 "COMMENT", "AUTO_COMMIT", "PRIMARY_INSTANCE", "SECONDARY_INSTANCE", "COMPATIBLE", "SECURE"});
            if (!a[0] || !a[1])
                wrongArguments(QStringLiteral("CREATE_QUEUE_TABLE"));
            Statement ddl;
            ddl.kind = Statement::QueueDdl;
            ddl.queue = std::make_shared<QueueTableCall>();
            QueueTableCall &q = *ddl.queue;
            q.table = objectNameOf(textOf(a[0]));
            q.payloadType = textOf(a[1]);
            q.storageClause = textOf(a[2]);
            q.sortList = textOf(a[3]);
            q.multipleConsumers = booleanArgument(a[4], false, QStringLiteral("CREATE_QUEUE_TABLE"));
            const QString grouping = packageConstant(a[5], QStringLiteral("DBMS_AQADM"));
            if (grouping == QLatin1String("TRANSACTIONAL"))
                q.transactionalGrouping = true;
            else if (a[5] && grouping != QLatin1String("NONE"))
                q.transactionalGrouping = textOf(a[5]).toInt() == 1; // the constants' values: NONE 0, TRANSACTIONAL 1
            q.comment = textOf(a[6]);
            booleanArgument(a[7], true, QStringLiteral("CREATE_QUEUE_TABLE")); // queue DDL always commits here
            q.primaryInstance = textOf(a[8]).toLongLong();
            q.secondaryInstance = textOf(a[9]).toLongLong();
            q.compatible = textOf(a[10]);
            q.secure = booleanArgument(a[11], false, QStringLiteral("CREATE_QUEUE_TABLE"));
            runDdl(ddl);
        } else if (name == QLatin1String("DBMS_AQADM.DROP_QUEUE_TABLE")) {
            const std::vector<const Expr *> a = formalArguments(call, {"QUEUE_TABLE", "FORCE", "AUTO_COMMIT"});
            if (!a[0])
                wrongArguments(QStringLiteral("DROP_QUEUE_TABLE"));
            Statement ddl;
            ddl.kind = Statement::QueueDdl;
            ddl.queue = std::make_shared<QueueTableCall>();
            ddl.queue->verb = QueueTableCall::Drop;
            ddl.queue->table = objectNameOf(textOf(a[0]));
            ddl.queue->force = booleanArgument(a[1], false, QStringLiteral("DROP_QUEUE_TABLE"));
            booleanArgument(a[2], true, QStringLiteral("DROP_QUEUE_TABLE"));
            runDdl(ddl);
        } else if (name == QLatin1String("DBMS_OUTPUT.ENABLE")) {
            m_outputEnabled = true;
            const QVariant n = arg(0);
            m_outputLimit = call.args.empty() ? 20000 : (n.isValid() ? n.toInt() : -1);
        } else if (name == QLatin1String("DBMS_OUTPUT.DISABLE")) {
            m_outputEnabled = false;
            m_outputLines.clear();
            m_outputPartial.clear();
        } else if (name == QLatin1String("DBMS_OUTPUT.PUT_LINE") || name == QLatin1String("DBMS_OUTPUT.PUT")
                   || name == QLatin1String("DBMS_OUTPUT.NEW_LINE")) {
            if (!m_outputEnabled)
                continue;
            const QString t = name.endsWith(QLatin1String("NEW_LINE")) ? QString() : text(0);
            if (t.size() > 32767)
                fail(20000, QStringLiteral("ORU-10028: line length overflow, limit of 32767 bytes per line"));
            qint64 used = 0;
            for (const QString &l : m_outputLines)
                used += l.size();
            if (m_outputLimit > 0 && used + m_outputPartial.size() + t.size() > m_outputLimit)
                fail(20000, QStringLiteral("ORU-10027: buffer overflow, limit of %1 bytes").arg(m_outputLimit));
            m_outputPartial += t;
            if (!name.endsWith(QLatin1String(".PUT"))) {
                m_outputLines << m_outputPartial;
                m_outputPartial.clear();
            }
        } else if (name == QLatin1String("DBMS_OUTPUT.GET_LINE")) {
            if (call.args.size() != 2)
                fail(6550, QStringLiteral("line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to 'GET_LINE'"));
            if (m_outputLines.isEmpty()) {
                setBind(binds, *call.args[0], QVariant());
                setBind(binds, *call.args[1], qint64(1));
            } else {
                setBind(binds, *call.args[0], m_outputLines.takeFirst());
                setBind(binds, *call.args[1], qint64(0));
            }
        } else if (name == QLatin1String("DBMS_OUTPUT.GET_LINES")) {
            if (call.args.size() != 2)
                fail(6550, QStringLiteral("line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to 'GET_LINES'"));
            const int want = std::max(0, int(arg(1).toLongLong()));
            const QStringList lines = takeOutput(want);
            setBind(binds, *call.args[0], lines.join(QLatin1Char('\n')));
            setBind(binds, *call.args[1], qint64(lines.size()));
        } else if (name == QLatin1String("DBMS_LOCK.SLEEP") || name == QLatin1String("DBMS_SESSION.SLEEP")) {
            const double secs = arg(0).toDouble();
            // Sleep in slices so a break from another thread ends the wait at once.
            const qint64 until = QDateTime::currentMSecsSinceEpoch() + qint64(secs * 1000);
            while (QDateTime::currentMSecsSinceEpoch() < until) {
                if (m_interrupted || (m_state && m_state->killed))
                    fail(1013, QStringLiteral("user requested cancel of current operation"));
                QThread::msleep(10);
            }
        } else if (name == QLatin1String("DBMS_MVIEW.REFRESH")) {
            // A list of [owner.]name, each refreshed completely in a transaction of its own.
            for (const QString &item : text(0).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList parts = item.trimmed().toUpper().split(QLatin1Char('.'));
                Statement refresh;
                refresh.kind = Statement::MviewDdl;
                refresh.mview = std::make_shared<MviewStatement>();
                refresh.mview->verb = MviewStatement::Alter;
                refresh.mview->refreshNow = true;
                refresh.mview->name.name = parts.last();
                if (parts.size() > 1)
                    refresh.mview->name.owner = parts.first();
                runDdl(refresh);
            }
        } else if (name == QLatin1String("DBMS_APPLICATION_INFO.SET_MODULE")) {
            m_env.module = text(0);
            m_env.action = text(1);
        } else if (name == QLatin1String("DBMS_APPLICATION_INFO.SET_ACTION")) {
            m_env.action = text(0);
        } else if (name == QLatin1String("DBMS_APPLICATION_INFO.SET_CLIENT_INFO")) {
            m_env.clientInfo = text(0);
        } else {
            fail(6550, QStringLiteral("line 1, column 7:\nPLS-00201: identifier '%1' must be declared").arg(name));
        }
    }
}

// EXPLAIN PLAN: the plan SQLite chose for the translated statement, told in Oracle's terms and
// written into the plan table in the current transaction.
void LocalSession::explainPlan(const Statement &st)
{
    const Statement &inner = *st.explained;
    Translation t;
    if (inner.kind == Statement::Query)
        t = translateQuery(*inner.select, *m_catalog, inner.text);
    else if (inner.kind == Statement::Insert || inner.kind == Statement::Update || inner.kind == Statement::Delete
             || inner.kind == Statement::Merge)
        t = translateDml(inner, *m_catalog);
    else
        fail(905, QStringLiteral("missing keyword"));
    auto plan = m_catalog->findRelation(st.planTable.owner, st.planTable.name);
    if (!plan)
        fail(2404, QStringLiteral("specified plan table not found"));

    // Alias -> object of the translated text ("OWNER.NAME" AS s1).
    QHash<QString, QPair<QString, QString>> aliases;
    static const QRegularExpression aliasRe(QStringLiteral("\"([^\".]+)\\.([^\"]+)\" AS (s\\d+|t)\\b"));
    for (const QString &sqlText : t.sql)
        for (auto it = aliasRe.globalMatch(sqlText); it.hasNext();) {
            const auto m = it.next();
            aliases.insert(m.captured(3), qMakePair(m.captured(1), m.captured(2)));
        }

    struct Step {
        int id = 0, parent = -1, position = 1;
        QString operation, options, owner, object, objectType;
        double cost = 1, cardinality = 1;
    };
    std::vector<Step> steps;
    static const char *const stmtOps[] = {"SELECT STATEMENT", "INSERT STATEMENT", "UPDATE STATEMENT", "DELETE STATEMENT", "MERGE STATEMENT"};
    const int kindIndex = inner.kind == Statement::Insert ? 1 : inner.kind == Statement::Update ? 2 : inner.kind == Statement::Delete ? 3
        : inner.kind == Statement::Merge                                                                                             ? 4
                                                                                                                                     : 0;
    steps.push_back(Step{0, -1, 1, QString::fromLatin1(stmtOps[kindIndex]), {}, {}, {}, {}, 1, 1});
    QHash<int, int> byNode; // SQLite plan node -> our step id
    for (const QString &sqlText : t.sql) {
        sqlite3_stmt *stmt = prepare(m_db, QStringLiteral("EXPLAIN QUERY PLAN ") + sqlText);
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> guard(stmt, &sqlite3_finalize);
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
            sqlite3_bind_null(stmt, i);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int node = sqlite3_column_int(stmt, 0);
            const int parentNode = sqlite3_column_int(stmt, 1);
            const QString detail = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
            Step s;
            s.id = int(steps.size());
            s.parent = byNode.value(parentNode, 0);
            static const QRegularExpression scan(QStringLiteral("^(SCAN|SEARCH) (\\S+)(?: USING (COVERING |INTEGER PRIMARY KEY|PRIMARY KEY|AUTOMATIC COVERING |AUTOMATIC )?(?:INDEX )?(\\S+)?(?: \\((.*)\\))?)?"));
            const auto m = scan.match(detail);
            if (m.hasMatch()) {
                const auto obj = aliases.value(m.captured(2));
                s.operation = QStringLiteral("TABLE ACCESS");
                s.owner = obj.first;
                s.object = obj.second.isEmpty() ? m.captured(2) : obj.second;
                s.objectType = QStringLiteral("TABLE");
                if (m.captured(1) == QLatin1String("SCAN") && m.captured(4).isEmpty()) {
                    s.options = QStringLiteral("FULL");
                    s.cost = 3;
                    s.cardinality = 100;
                    steps.push_back(s);
                } else {
                    s.options = QStringLiteral("BY INDEX ROWID");
                    steps.push_back(s);
                    Step ix;
                    ix.id = int(steps.size());
                    ix.parent = s.id;
                    ix.operation = QStringLiteral("INDEX");
                    QString index = m.captured(4);
                    if (index.startsWith(QLatin1String("sqlite_autoindex_")) || m.captured(3).contains(QLatin1String("PRIMARY KEY"))) {
                        const QString pk = queryValue(m_db, QStringLiteral("SELECT constraint_name FROM \"vm$constraints\" WHERE owner = ? AND table_name = ? AND constraint_type = 'P'"),
                                                      {obj.first, obj.second})
                                               .toString();
                        index = obj.first + QLatin1Char('.') + (pk.isEmpty() ? QStringLiteral("SYS_PK") : pk);
                    }
                    ix.owner = index.section(QLatin1Char('.'), 0, 0);
                    ix.object = index.section(QLatin1Char('.'), 1);
                    ix.objectType = QStringLiteral("INDEX");
                    const bool unique = m.captured(5).count(QLatin1Char('=')) > 0 && !m.captured(5).contains(QLatin1Char('<'))
                        && !m.captured(5).contains(QLatin1Char('>'));
                    ix.options = m.captured(1) == QLatin1String("SCAN") ? QStringLiteral("FULL SCAN")
                        : unique                                        ? QStringLiteral("UNIQUE SCAN")
                                                                        : QStringLiteral("RANGE SCAN");
                    steps.push_back(ix);
                }
            } else if (detail.startsWith(QLatin1String("USE TEMP B-TREE FOR ORDER BY"))) {
                s.operation = QStringLiteral("SORT");
                s.options = QStringLiteral("ORDER BY");
                steps.push_back(s);
            } else if (detail.startsWith(QLatin1String("USE TEMP B-TREE FOR GROUP BY")) || detail.startsWith(QLatin1String("USE TEMP B-TREE FOR DISTINCT"))) {
                s.operation = detail.contains(QLatin1String("DISTINCT")) ? QStringLiteral("HASH") : QStringLiteral("HASH");
                s.options = detail.contains(QLatin1String("DISTINCT")) ? QStringLiteral("UNIQUE") : QStringLiteral("GROUP BY");
                steps.push_back(s);
            } else if (detail.startsWith(QLatin1String("COMPOUND QUERY")) || detail.startsWith(QLatin1String("MERGE"))) {
                s.operation = QStringLiteral("UNION-ALL");
                steps.push_back(s);
            } else if (detail.contains(QLatin1String("SUBQUERY"))) {
                s.operation = QStringLiteral("FILTER");
                steps.push_back(s);
            } else {
                s.operation = QStringLiteral("VIEW");
                steps.push_back(s);
            }
            byNode.insert(node, s.id);
        }
        if (rc != SQLITE_DONE)
            throw sqliteError(m_db, rc);
    }
    // Positions among siblings, costs rolled up to the parents.
    QHash<int, int> childCount;
    for (Step &s : steps)
        if (s.parent >= 0)
            s.position = ++childCount[s.parent];
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (it->parent >= 0) {
            steps[size_t(it->parent)].cost += it->cost;
            steps[size_t(it->parent)].cardinality = std::max(steps[size_t(it->parent)].cardinality, it->cardinality);
        }
    beginWrite();
    const QString target = plan->storage;
    const QString plainTarget = QStringLiteral("temp.") + quoteIdent(target);
    const bool temp = queryValue(m_db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?"), {target}).isValid();
    const QString into = temp ? plainTarget : quoteIdent(target);
    const QString now = dateToStorage(QDateTime::currentDateTime());
    for (const Step &s : steps) {
        SqlStmt(m_db, QStringLiteral("INSERT INTO %1 (\"STATEMENT_ID\", \"PLAN_ID\", \"TIMESTAMP\", \"OPERATION\", \"OPTIONS\", \"OBJECT_OWNER\", "
                                     "\"OBJECT_NAME\", \"OBJECT_TYPE\", \"OPTIMIZER\", \"ID\", \"PARENT_ID\", \"DEPTH\", \"POSITION\", \"COST\", "
                                     "\"CARDINALITY\", \"BYTES\", \"CPU_COST\", \"IO_COST\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                          .arg(into))
            .bind(1, st.statementId.isEmpty() ? QVariant() : QVariant(st.statementId))
            .bind(2, 1)
            .bind(3, now)
            .bind(4, s.operation)
            .bind(5, s.options.isEmpty() ? QVariant() : QVariant(s.options))
            .bind(6, s.owner.isEmpty() ? QVariant() : QVariant(s.owner))
            .bind(7, s.object.isEmpty() ? QVariant() : QVariant(s.object))
            .bind(8, s.objectType.isEmpty() ? QVariant() : QVariant(s.objectType))
            .bind(9, s.id == 0 ? QVariant(QStringLiteral("ALL_ROWS")) : QVariant())
            .bind(10, s.id)
            .bind(11, s.parent < 0 ? QVariant() : QVariant(s.parent))
            .bind(12, s.parent < 0 ? 0 : 1)
            .bind(13, s.id == 0 ? qint64(s.cost) : s.position)
            .bind(14, qint64(s.cost))
            .bind(15, qint64(s.cardinality))
            .bind(16, qint64(s.cardinality * 20))
            .bind(17, qint64(s.cost * 7000))
            .bind(18, qint64(s.cost))
            .run();
    }
}

} // namespace engine
