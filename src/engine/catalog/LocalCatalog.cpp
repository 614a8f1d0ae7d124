// The LOCAL instance's catalog: its tables, name resolution, privileges and DDL.
#include "engine/catalog/LocalCatalog.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"
#include "engine/ddl/QueueDdl.h"

#include "engine/ddl/CodeDdl.h"
#include "engine/session/SessionCore.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/StorageDdl.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace engine {


namespace {

// The options of a table or index as recorded ("TABLESPACE USERS PCTFREE 20 STORAGE (INITIAL
// 65536) LOGGING"), read back into keyword and value pairs.
OptionList readOptions(const QString &text)
{
    static const QStringList twoWords = {QStringLiteral("ENABLE ROW MOVEMENT"), QStringLiteral("DISABLE ROW MOVEMENT"),
                                         QStringLiteral("SEGMENT CREATION"),   QStringLiteral("COMPUTE STATISTICS"),
                                         QStringLiteral("MAPPING TABLE"),      QStringLiteral("REJECT LIMIT"),
                                         QStringLiteral("OBJECT IDENTIFIER"),  QStringLiteral("FREELIST GROUPS")};
    static const QStringList valued = {QStringLiteral("TABLESPACE"), QStringLiteral("PCTFREE"), QStringLiteral("PCTUSED"),
                                       QStringLiteral("INITRANS"), QStringLiteral("MAXTRANS"), QStringLiteral("PCTTHRESHOLD"),
                                       QStringLiteral("PCTVERSION"), QStringLiteral("PARALLEL"), QStringLiteral("INSTANCES"),
                                       QStringLiteral("ORGANIZATION"), QStringLiteral("INCLUDING"), QStringLiteral("OVERFLOW_TABLESPACE"),
                                       QStringLiteral("REJECT LIMIT"), QStringLiteral("CLUSTER"), QStringLiteral("CLUSTER_COLUMNS"),
                                       QStringLiteral("SEGMENT CREATION"), QStringLiteral("OBJECT IDENTIFIER"), QStringLiteral("INITIAL"),
                                       QStringLiteral("NEXT"), QStringLiteral("MINEXTENTS"), QStringLiteral("MAXEXTENTS"),
                                       QStringLiteral("PCTINCREASE"), QStringLiteral("FREELISTS"), QStringLiteral("FREELIST GROUPS"),
                                       QStringLiteral("BUFFER_POOL"), QStringLiteral("OPTIMAL"), QStringLiteral("MAXSIZE")};
    OptionList out;
    int i = 0;
    const int n = int(text.size());
    auto word = [&]() {
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        if (i < n && text[i] == QLatin1Char('(')) {
            int depth = 0;
            const int start = i;
            do {
                if (text[i] == QLatin1Char('('))
                    ++depth;
                else if (text[i] == QLatin1Char(')'))
                    --depth;
                ++i;
            } while (i < n && depth > 0);
            return text.mid(start, i - start);
        }
        const int start = i;
        while (i < n && text[i] != QLatin1Char(' '))
            ++i;
        return text.mid(start, i - start);
    };
    while (true) {
        QString key = word();
        if (key.isEmpty())
            break;
        const int save = i;
        const QString next = word();
        bool joined = false;
        for (const QString &w : twoWords)
            if (w == key + QLatin1Char(' ') + next || w.startsWith(key + QLatin1Char(' ') + next + QLatin1Char(' '))) {
                key += QLatin1Char(' ') + next;
                joined = true;
                if (w != key) {
                    key += QLatin1Char(' ') + word();
                }
                break;
            }
        if (!joined)
            i = save;
        if (key == QLatin1String("STORAGE") || key == QLatin1String("EXTERNAL") || key == QLatin1String("LOB")) {
            out << qMakePair(key, word());
        } else if (valued.contains(key)) {
            out << qMakePair(key, word());
        } else if (key == QLatin1String("COMPRESS")) {
            const int at = i;
            const QString v = word();
            bool number = false;
            v.toInt(&number);
            if (number || v == QLatin1String("BASIC") || v == QLatin1String("ADVANCED") || v.startsWith(QLatin1String("FOR_"))
                || v.startsWith(QLatin1String("OLTP")) || v.startsWith(QLatin1String("QUERY")) || v.startsWith(QLatin1String("ARCHIVE")))
                out << qMakePair(key, v);
            else {
                i = at;
                out << qMakePair(key, QString());
            }
        } else {
            out << qMakePair(key, QString());
        }
    }
    return out;
}

QString writeOptions(const OptionList &options)
{
    QStringList parts;
    for (const auto &o : options)
        parts << (o.second.isEmpty() ? o.first : o.first + QLatin1Char(' ') + o.second);
    return parts.join(QLatin1Char(' '));
}

// The options after an ALTER: a new value replaces the old one of its keyword (and of the
// keywords it excludes); STORAGE values merge parameter by parameter.
OptionList mergeOptions(OptionList old, const OptionList &changes)
{
    static const QList<QStringList> exclusive = {
        {QStringLiteral("LOGGING"), QStringLiteral("NOLOGGING")},
        {QStringLiteral("CACHE"), QStringLiteral("NOCACHE")},
        {QStringLiteral("MONITORING"), QStringLiteral("NOMONITORING")},
        {QStringLiteral("ENABLE ROW MOVEMENT"), QStringLiteral("DISABLE ROW MOVEMENT")},
        {QStringLiteral("PARALLEL"), QStringLiteral("NOPARALLEL"), QStringLiteral("INSTANCES")},
        {QStringLiteral("COMPRESS"), QStringLiteral("NOCOMPRESS")},
        {QStringLiteral("ROWDEPENDENCIES"), QStringLiteral("NOROWDEPENDENCIES")},
    };
    for (const auto &c : changes) {
        if (c.first == QLatin1String("STORAGE")) {
            OptionList storage;
            for (const auto &o : std::as_const(old))
                if (o.first == QLatin1String("STORAGE"))
                    storage = readOptions(o.second.mid(1).chopped(1));
            storage = mergeOptions(storage, readOptions(c.second.mid(1).chopped(1)));
            old.removeIf([](const auto &o) { return o.first == QLatin1String("STORAGE"); });
            old << qMakePair(QStringLiteral("STORAGE"), QLatin1Char('(') + writeOptions(storage) + QLatin1Char(')'));
            continue;
        }
        QStringList drop{c.first};
        for (const QStringList &group : exclusive)
            if (group.contains(c.first) && !(c.first == QLatin1String("INSTANCES")))
                drop = group;
        old.removeIf([&](const auto &o) { return drop.contains(o.first); });
        old << c;
    }
    return old;
}

QString optionOf(const OptionList &options, const QString &key)
{
    for (const auto &o : options)
        if (o.first == key)
            return o.second;
    return {};
}

QString jsonList(const QStringList &items)
{
    QStringList quoted;
    for (QString s : items)
        quoted << QLatin1Char('"') + s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""))
                + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace


namespace {

const char *const kCatalogDdl = R"SQL(
CREATE TABLE "vm$meta" (key TEXT PRIMARY KEY, value);
CREATE TABLE "vm$users" (
  user_id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE, password_hash TEXT, salt TEXT,
  account_status TEXT NOT NULL DEFAULT 'OPEN', lock_date TEXT, expiry_date TEXT,
  default_tablespace TEXT, temporary_tablespace TEXT, profile TEXT NOT NULL DEFAULT 'DEFAULT', created TEXT);
CREATE TABLE "vm$roles" (role TEXT PRIMARY KEY, role_id INTEGER, password_required TEXT DEFAULT 'NO');
CREATE TABLE "vm$objects" (
  object_id INTEGER PRIMARY KEY, owner TEXT NOT NULL, object_name TEXT NOT NULL, subobject_name TEXT,
  object_type TEXT NOT NULL, created TEXT, last_ddl_time TEXT, timestamp TEXT,
  status TEXT NOT NULL DEFAULT 'VALID', temporary TEXT NOT NULL DEFAULT 'N', generated TEXT NOT NULL DEFAULT 'N');
CREATE INDEX "vm$objects_name" ON "vm$objects" (owner, object_name);
CREATE TABLE "vm$tables" (
  object_id INTEGER PRIMARY KEY, owner TEXT, table_name TEXT, tablespace_name TEXT, temporary TEXT DEFAULT 'N',
  duration TEXT, options TEXT, num_rows INTEGER, last_analyzed TEXT);
CREATE TABLE "vm$columns" (
  object_id INTEGER, column_id INTEGER, column_name TEXT, data_type TEXT, data_length INTEGER,
  data_precision INTEGER, data_scale INTEGER, nullable TEXT, data_default TEXT, default_sqlite TEXT,
  char_used TEXT, char_length INTEGER, type_text TEXT, PRIMARY KEY (object_id, column_id));
CREATE TABLE "vm$constraints" (
  owner TEXT, constraint_name TEXT, constraint_type TEXT, table_id INTEGER, table_name TEXT,
  search_condition TEXT, r_owner TEXT, r_constraint_name TEXT, delete_rule TEXT, status TEXT,
  "deferrable" TEXT, "deferred" TEXT, validated TEXT, generated TEXT, last_change TEXT,
  index_owner TEXT, index_name TEXT, enforcement TEXT, PRIMARY KEY (owner, constraint_name));
CREATE TABLE "vm$cons_columns" (owner TEXT, constraint_name TEXT, table_name TEXT, column_name TEXT, position INTEGER);
CREATE TABLE "vm$indexes" (
  object_id INTEGER PRIMARY KEY, owner TEXT, index_name TEXT, table_owner TEXT, table_name TEXT, table_id INTEGER,
  uniqueness TEXT, index_type TEXT, tablespace_name TEXT, options TEXT, generated TEXT DEFAULT 'N');
CREATE TABLE "vm$ind_columns" (index_id INTEGER, column_position INTEGER, column_name TEXT, column_expression TEXT, descend TEXT);
CREATE TABLE "vm$sequences" (
  object_id INTEGER PRIMARY KEY, owner TEXT, sequence_name TEXT, min_value REAL, max_value REAL, increment_by REAL,
  cycle_flag TEXT, order_flag TEXT, cache_size INTEGER, start_with REAL);
CREATE TABLE "vm$synonyms" (object_id INTEGER, owner TEXT, synonym_name TEXT, table_owner TEXT, table_name TEXT, db_link TEXT,
  PRIMARY KEY (owner, synonym_name));
CREATE TABLE "vm$views" (object_id INTEGER PRIMARY KEY, owner TEXT, view_name TEXT, text TEXT, read_only TEXT, check_option TEXT,
  create_text TEXT);
CREATE TABLE "vm$sys_privs" (grantee TEXT, privilege TEXT, admin_option TEXT, PRIMARY KEY (grantee, privilege));
CREATE TABLE "vm$role_privs" (grantee TEXT, granted_role TEXT, admin_option TEXT, default_role TEXT DEFAULT 'YES',
  PRIMARY KEY (grantee, granted_role));
CREATE TABLE "vm$tab_privs" (grantee TEXT, owner TEXT, table_name TEXT, grantor TEXT, privilege TEXT, grantable TEXT,
  PRIMARY KEY (grantee, owner, table_name, privilege));
CREATE TABLE "vm$comments" (owner TEXT, table_name TEXT, column_name TEXT, comments TEXT);
CREATE TABLE "vm$quotas" (username TEXT, tablespace_name TEXT, max_bytes INTEGER, PRIMARY KEY (username, tablespace_name));
)SQL";

// SQLite column affinity for an Oracle type.
QString affinity(const OraType &t)
{
    if (t.isNumeric())
        return QStringLiteral("NUMERIC");
    if (t.isBinary())
        return QStringLiteral("BLOB");
    return QStringLiteral("TEXT");
}

// A constraint for the DDL code's own list: its check condition stays with the parsed statement,
// which outlives the copy, and is reached through checkSource.
ConstraintDef shallowCopy(const ConstraintDef &c)
{
    ConstraintDef copy;
    copy.kind = c.kind;
    copy.name = c.name;
    copy.columns = c.columns;
    copy.checkText = c.checkText;
    copy.refTable = c.refTable;
    copy.refColumns = c.refColumns;
    copy.onDelete = c.onDelete;
    copy.deferrable = c.deferrable;
    copy.initiallyDeferred = c.initiallyDeferred;
    copy.enabled = c.enabled;
    copy.validate = c.validate;
    copy.checkSource = c.check ? c.check.get() : c.checkSource;
    return copy;
}

// How the triggers of a key treat a breach: -1 not deferrable, else initially deferred (1) or not.
int deferralOf(const ConstraintDef &c)
{
    return c.deferrable ? int(c.initiallyDeferred) : -1;
}

// Whether a child table holds a row whose non-null key has no parent row: the check of a
// foreign key over rows already there.
bool hasOrphanRows(sqlite3 *db, const QString &childStorage, const QStringList &cols, const QString &parentStorage,
                   const QStringList &pcols)
{
    QStringList match, notNull;
    for (int i = 0; i < pcols.size() && i < cols.size(); ++i) {
        match << QStringLiteral("p.%1 = c.%2").arg(quoteIdent(pcols[i]), quoteIdent(cols[i]));
        notNull << QStringLiteral("c.%1 IS NOT NULL").arg(quoteIdent(cols[i]));
    }
    return queryValue(db, QStringLiteral("SELECT 1 FROM %1 AS c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS p WHERE %4) LIMIT 1")
                              .arg(quoteIdent(childStorage), notNull.join(QStringLiteral(" AND ")), quoteIdent(parentStorage),
                                   match.join(QStringLiteral(" AND "))))
        .isValid();
}

QString joinQuoted(const QStringList &names, const QString &prefix = QString())
{
    QStringList out;
    for (const QString &n : names)
        out << prefix + quoteIdent(n);
    return out.join(QStringLiteral(", "));
}

} // namespace

QString newSalt()
{
    QByteArray salt(16, '\0');
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(salt.toHex());
}

QString hashPassword(const QString &password, const QString &salt)
{
    QByteArray h = (salt + QLatin1Char(':') + password.toUpper()).toUtf8();
    for (int i = 0; i < 4096; ++i)
        h = QCryptographicHash::hash(QByteArray(h + salt.toLatin1()), QCryptographicHash::Sha256);
    return QString::fromLatin1(h.toHex());
}

void bootstrapCatalog(sqlite3 *db)
{
    execSql(db, QString::fromUtf8(kCatalogDdl));
    const QString salt = newSalt();
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$users\" (user_id, username, password_hash, salt, default_tablespace, "
                               "temporary_tablespace, created) VALUES (0, 'SYS', ?, ?, 'SYSTEM', 'TEMP', ?)"))
        .bindAll(hashPassword(QStringLiteral("CHANGE_ON_INSTALL"), salt), salt, catalogTime())
        .run();
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$users\" (user_id, username, account_status, created) "
                               "VALUES (1, 'PUBLIC', 'LOCKED', ?)"))
        .bindAll(catalogTime())
        .run();
    execSql(db, QStringLiteral(
                    "INSERT INTO \"vm$roles\" VALUES ('CONNECT', 2, 'NO'), ('RESOURCE', 3, 'NO'), ('DBA', 4, 'NO'), "
                    "('SELECT_CATALOG_ROLE', 5, 'NO'), ('EXECUTE_CATALOG_ROLE', 6, 'NO');"
                    "INSERT INTO \"vm$sys_privs\" VALUES ('CONNECT', 'CREATE SESSION', 'NO'),"
                    "('RESOURCE', 'CREATE TABLE', 'NO'), ('RESOURCE', 'CREATE SEQUENCE', 'NO'),"
                    "('RESOURCE', 'CREATE PROCEDURE', 'NO'), ('RESOURCE', 'CREATE TRIGGER', 'NO'),"
                    "('RESOURCE', 'CREATE TYPE', 'NO'), ('RESOURCE', 'CREATE CLUSTER', 'NO'),"
                    "('RESOURCE', 'CREATE INDEXTYPE', 'NO'), ('RESOURCE', 'CREATE OPERATOR', 'NO'),"
                    "('SELECT_CATALOG_ROLE', 'SELECT ANY DICTIONARY', 'NO'), ('SYS', 'SYSDBA', 'YES'), ('SYS', 'SYSOPER', 'YES');"
                    "INSERT INTO \"vm$role_privs\" VALUES ('SYS', 'DBA', 'YES', 'YES'), ('DBA', 'SELECT_CATALOG_ROLE', 'YES', 'YES');"
                    "INSERT INTO \"vm$meta\" VALUES ('next_object_id', 100), ('next_user_id', 100), ('next_constraint', 10000);"
                    "INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, last_ddl_time, timestamp) "
                    "VALUES (10, 'SYS', 'DUAL', 'TABLE', datetime('now'), datetime('now'), datetime('now'));"
                    "INSERT INTO \"vm$synonyms\" VALUES (11, 'PUBLIC', 'DUAL', 'SYS', 'DUAL', NULL);"
                    "INSERT INTO \"vm$tab_privs\" VALUES ('PUBLIC', 'SYS', 'DUAL', 'SYS', 'SELECT', 'NO');"));
}

LocalCatalog::LocalCatalog(sqlite3 *db, SessionCore &session) : m_db(db), m_session(session) {}

void LocalCatalog::exec(const QString &sql)
{
    execSql(m_db, sql);
}

QString LocalCatalog::currentSchema() const
{
    return m_session.env().schema;
}

QString LocalCatalog::ownerOf(const ObjectName &n) const
{
    return n.owner.isEmpty() ? currentSchema() : n.owner;
}

// ---------------------------------------------------------------- privileges

QStringList LocalCatalog::rolesOf(const QString &grantee)
{
    QStringList roles;
    QStringList todo{grantee, QStringLiteral("PUBLIC")};
    while (!todo.isEmpty()) {
        const QString g = todo.takeFirst();
        SqlStmt st(m_db, QStringLiteral("SELECT granted_role FROM \"vm$role_privs\" WHERE grantee = ?"));
        st.bind(1, g);
        while (st.step()) {
            const QString r = st.text(0);
            if (!roles.contains(r)) {
                roles << r;
                todo << r;
            }
        }
    }
    return roles;
}

bool LocalCatalog::isVisible(const QString &owner, const QString &name)
{
    const QString user = m_session.env().user;
    if (owner == user || user == QLatin1String("SYS"))
        return true;
    const QString key = owner + QLatin1Char('.') + name;
    auto it = m_visible.constFind(key);
    if (it != m_visible.constEnd())
        return *it;
    if (m_roles.isEmpty())
        m_roles = rolesOf(user) << user << QStringLiteral("PUBLIC");
    bool seen = m_roles.contains(QStringLiteral("DBA")) || m_roles.contains(QStringLiteral("SELECT_CATALOG_ROLE"));
    for (int i = 0; i < m_roles.size() && !seen; ++i)
        seen = queryValue(m_db, name.isEmpty() ? QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ?1 AND owner = ?2")
                                               : QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ?1 AND owner = ?2 "
                                                                "AND table_name = ?3"),
                          name.isEmpty() ? QVariantList{m_roles[i], owner} : QVariantList{m_roles[i], owner, name})
                   .isValid();
    if (!seen && owner != QLatin1String("SYS"))
        seen = hasSystemPrivilege(QStringLiteral("SELECT ANY TABLE"));
    m_visible.insert(key, seen);
    return seen;
}

bool LocalCatalog::hasSystemPrivilege(const QString &privilege)
{
    const QString user = m_session.env().user;
    if (user == QLatin1String("SYS"))
        return true;
    const QStringList roles = rolesOf(user);
    if (roles.contains(QStringLiteral("DBA")) && privilege != QLatin1String("SYSDBA") && privilege != QLatin1String("SYSOPER"))
        return true;
    QStringList grantees = roles;
    grantees << user << QStringLiteral("PUBLIC");
    for (const QString &g : grantees) {
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$sys_privs\" WHERE grantee = ? AND privilege = ?"), {g, privilege})
                .isValid())
            return true;
    }
    return false;
}

bool LocalCatalog::hasObjectPrivilege(const QString &owner, const QString &name, const QString &privilege)
{
    const QString user = m_session.env().user;
    if (owner == user || user == QLatin1String("SYS"))
        return true;
    QStringList grantees = rolesOf(user);
    grantees << user << QStringLiteral("PUBLIC");
    for (const QString &g : grantees) {
        if (queryValue(m_db,
                       QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ? AND owner = ? AND table_name = ? "
                                      "AND privilege IN (?, 'ALL')"),
                       {g, owner, name, privilege})
                .isValid())
            return true;
    }
    // SYS's objects, the dictionary, open to SELECT ANY DICTIONARY rather than SELECT ANY TABLE.
    if (owner == QLatin1String("SYS"))
        return privilege == QLatin1String("SELECT") && hasSystemPrivilege(QStringLiteral("SELECT ANY DICTIONARY"));
    return hasSystemPrivilege(privilege + QStringLiteral(" ANY TABLE"));
}

// ---------------------------------------------------------------- resolution

std::optional<RelationInfo> LocalCatalog::relationByName(const QString &owner, const QString &name)
{
    const QString key = owner + QLatin1Char('.') + name;
    auto cached = m_relations.constFind(key);
    if (cached != m_relations.constEnd())
        return *cached;
    if (owner == QLatin1String("SYS") && name == QLatin1String("DUAL")) {
        RelationInfo r;
        r.kind = RelationInfo::Dual;
        r.owner = owner;
        r.name = name;
        r.objectId = 10;
        r.hasRowid = false;
        r.columns << ColumnInfo{QStringLiteral("DUMMY"), OraType::varchar2(1), true, {}};
        m_relations.insert(key, r);
        return r;
    }
    SqlStmt st(m_db, QStringLiteral("SELECT object_id, object_type, temporary FROM \"vm$objects\" WHERE owner = ? AND object_name = ? "
                                    "AND object_type IN ('TABLE', 'VIEW') AND subobject_name IS NULL"));
    st.bindAll(owner, name);
    if (!st.step())
        return std::nullopt;
    RelationInfo r;
    r.objectId = st.integer(0);
    r.kind = st.text(1) == QLatin1String("VIEW") ? RelationInfo::View : RelationInfo::Table;
    r.owner = owner;
    r.name = name;
    r.storage = key;
    r.hasRowid = r.kind == RelationInfo::Table;
    const bool temporary = st.text(2) == QLatin1String("Y");
    SqlStmt cols(m_db, QStringLiteral("SELECT column_name, type_text, nullable, default_sqlite FROM \"vm$columns\" "
                                      "WHERE object_id = ? ORDER BY column_id"));
    cols.bind(1, r.objectId);
    while (cols.step()) {
        ColumnInfo c;
        c.name = cols.text(0);
        c.type = parseOraType(cols.text(1));
        c.nullable = cols.text(2) != QLatin1String("N");
        c.defaultSql = cols.text(3);
        r.columns << c;
    }
    if (r.kind == RelationInfo::View) {
        r.readOnly = queryValue(m_db, QStringLiteral("SELECT read_only FROM \"vm$views\" WHERE object_id = ?"), {r.objectId})
                         .toString()
            == QLatin1String("Y");
        if (queryValue(m_db, QStringLiteral("SELECT status FROM \"vm$objects\" WHERE object_id = ?"), {r.objectId}).toString()
            == QLatin1String("INVALID"))
            fail(4063, QStringLiteral("view \"%1\".\"%2\" has errors").arg(owner, name));
    }
    if (temporary) {
        // A global temporary table: each session has its own rows, in a temporary table of its
        // own connection made the first time the session names it.
        QStringList defs;
        for (const ColumnInfo &c : r.columns)
            defs << quoteIdent(c.name) + QLatin1Char(' ') + affinity(c.type);
        exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)").arg(quoteIdent(key), defs.join(QStringLiteral(", "))));
    }
    m_relations.insert(key, r);
    return r;
}

std::optional<RelationInfo> LocalCatalog::findRelation(const QString &owner, const QString &name)
{
    const QString user = m_session.env().user;
    auto visible = [&](const RelationInfo &r) { return hasObjectPrivilege(r.owner, r.name, QStringLiteral("SELECT")); };
    if (!owner.isEmpty()) {
        if (auto r = relationByName(owner, name))
            return visible(*r) ? r : std::nullopt;
        // owner.synonym of a private synonym
        SqlStmt syn(m_db, QStringLiteral("SELECT table_owner, table_name FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"));
        syn.bindAll(owner, name);
        if (syn.step()) {
            const QString to = syn.text(0), tn = syn.text(1);
            if (to != owner || tn != name)
                return findRelation(to, tn);
        }
        return std::nullopt;
    }
    if (auto r = relationByName(currentSchema(), name))
        return visible(*r) ? r : std::nullopt;
    for (const QString &synOwner : {currentSchema(), QStringLiteral("PUBLIC")}) {
        SqlStmt syn(m_db, QStringLiteral("SELECT table_owner, table_name, db_link FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"));
        syn.bindAll(synOwner, name);
        if (syn.step()) {
            if (!syn.isNull(2))
                fail(2019, QStringLiteral("connection description for remote database not found"));
            auto r = relationByName(syn.text(0), syn.text(1));
            if (r && visible(*r))
                return r;
            return std::nullopt;
        }
    }
    Q_UNUSED(user);
    return std::nullopt;
}

std::optional<QString> LocalCatalog::findSequence(const QString &owner, const QString &name)
{
    auto lookup = [&](const QString &o, const QString &n) -> std::optional<QString> {
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$sequences\" WHERE owner = ? AND sequence_name = ?"), {o, n}).isValid()) {
            if (o != m_session.env().user && !hasObjectPrivilege(o, n, QStringLiteral("SELECT")))
                return std::nullopt;
            return o + QLatin1Char('.') + n;
        }
        return std::nullopt;
    };
    if (!owner.isEmpty())
        return lookup(owner, name);
    if (auto k = lookup(currentSchema(), name))
        return k;
    for (const QString &synOwner : {currentSchema(), QStringLiteral("PUBLIC")}) {
        SqlStmt syn(m_db, QStringLiteral("SELECT table_owner, table_name FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"));
        syn.bindAll(synOwner, name);
        if (syn.step())
            return lookup(syn.text(0), syn.text(1));
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- DDL helpers

qint64 LocalCatalog::newObjectId()
{
    return engine::newObjectId(m_db);
}

void LocalCatalog::recordObject(qint64 id, const QString &owner, const QString &name, const QString &type)
{
    const QString t = catalogTime();
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, last_ddl_time, timestamp) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"))
        .bindAll(id, owner, name, type, t, t, t)
        .run();
}

void LocalCatalog::requireFreeName(const QString &owner, const QString &name)
{
    // Tables, views, sequences, synonyms and stored code share one namespace per schema.
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type IN "
                                        "('TABLE','VIEW','SEQUENCE','SYNONYM','PROCEDURE','FUNCTION','PACKAGE','TYPE','CLUSTER','MATERIALIZED VIEW')"),
                   {owner, name})
            .isValid()
        || queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"), {owner, name}).isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
}

void LocalCatalog::requireCreatePrivilege(const QString &owner, const char *what)
{
    const QString w = QString::fromLatin1(what);
    if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {owner}).isValid())
        fail(1918, QStringLiteral("user '%1' does not exist").arg(owner));
    if (owner == m_session.env().user) {
        if (!hasSystemPrivilege(QStringLiteral("CREATE ") + w) && !hasSystemPrivilege(QStringLiteral("CREATE ANY ") + w))
            fail(1031, QStringLiteral("insufficient privileges"));
    } else if (!hasSystemPrivilege(QStringLiteral("CREATE ANY ") + w)) {
        fail(1031, QStringLiteral("insufficient privileges"));
    }
}

QString LocalCatalog::constraintName(const ConstraintDef &c)
{
    if (!c.name.isEmpty())
        return c.name;
    const qint64 n = queryValue(m_db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_constraint'")).toLongLong();
    exec(QStringLiteral("UPDATE \"vm$meta\" SET value = value + 1 WHERE key = 'next_constraint'"));
    return QStringLiteral("SYS_C%1").arg(n, 7, 10, QLatin1Char('0'));
}

void LocalCatalog::recordConstraint(const QString &owner, const QString &name, const ConstraintDef &c, qint64 tableId,
                                    const QString &tableName)
{
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"), {owner, name})
            .isValid())
        fail(2264, QStringLiteral("name already used by an existing constraint"));
    static const char *const types[] = {"P", "U", "C", "R", "C"};
    QString search = c.checkText;
    if (c.kind == ConstraintDef::NotNull)
        search = quoteIdent(c.columns.first()) + QStringLiteral(" IS NOT NULL");
    QString rOwner, rName;
    if (c.kind == ConstraintDef::ForeignKey) {
        rOwner = c.refTable.owner.isEmpty() ? currentSchema() : c.refTable.owner;
        // The referenced key: the primary key, or the unique key on exactly the given columns.
        SqlStmt k(m_db, QStringLiteral("SELECT c.constraint_name, group_concat(cc.column_name, ',') FROM \"vm$constraints\" c "
                                       "JOIN (SELECT * FROM \"vm$cons_columns\" ORDER BY position) cc ON cc.owner = c.owner AND cc.constraint_name = c.constraint_name "
                                       "WHERE c.owner = ? AND c.table_name = ? AND c.constraint_type IN ('P','U') "
                                       "GROUP BY c.constraint_name, c.constraint_type ORDER BY c.constraint_type"));
        k.bindAll(rOwner, c.refTable.name);
        const QString wanted = c.refColumns.join(QLatin1Char(','));
        while (k.step()) {
            if (wanted.isEmpty() || k.text(1) == wanted) {
                rName = k.text(0);
                break;
            }
        }
        if (rName.isEmpty())
            fail(2270, QStringLiteral("no matching unique or primary key for this column-list"));
    }
    const char *deleteRule = c.kind != ConstraintDef::ForeignKey ? nullptr
        : c.onDelete == ConstraintDef::Cascade                  ? "CASCADE"
        : c.onDelete == ConstraintDef::SetNull                  ? "SET NULL"
                                                                 : "NO ACTION";
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$constraints\" (owner, constraint_name, constraint_type, table_id, table_name, "
                                 "search_condition, r_owner, r_constraint_name, delete_rule, status, \"deferrable\", \"deferred\", validated, "
                                 "generated, last_change, index_owner, index_name) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))
        .bind(1, owner)
        .bind(2, name)
        .bind(3, QString::fromLatin1(types[c.kind]))
        .bind(4, tableId)
        .bind(5, tableName)
        .bind(6, search.isEmpty() ? QVariant() : QVariant(search))
        .bind(7, rOwner.isEmpty() ? QVariant() : QVariant(rOwner))
        .bind(8, rName.isEmpty() ? QVariant() : QVariant(rName))
        .bind(9, deleteRule ? QVariant(QString::fromLatin1(deleteRule)) : QVariant())
        .bind(10, c.enabled ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"))
        .bind(11, c.deferrable ? QStringLiteral("DEFERRABLE") : QStringLiteral("NOT DEFERRABLE"))
        .bind(12, c.initiallyDeferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE"))
        .bind(13, c.validate ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED"))
        .bind(14, c.name.isEmpty() ? QStringLiteral("GENERATED NAME") : QStringLiteral("USER NAME"))
        .bind(15, catalogTime())
        .bind(16, c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique ? QVariant(owner) : QVariant())
        .bind(17, c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique ? QVariant(name) : QVariant())
        .run();
    for (int i = 0; i < c.columns.size(); ++i)
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$cons_columns\" VALUES (?,?,?,?,?)"))
            .bindAll(owner, name, tableName, c.columns[i], i + 1)
            .run();
}

// Foreign keys are kept by triggers, so that every violation reports its constraint by name as
// Oracle does. The child side is checked after the row is written, which lets a row refer to
// itself (an employee who is his own manager).
// A deferrable key (deferral 0: initially immediate, 1: initially deferred; -1: not deferrable)
// reports a breach through ora_constraint_violated, which fails at once or notes it for COMMIT.
static QString foreignKeyTriggers(const QString &owner, const QString &name, const QString &child, const QStringList &cols,
                                  const QString &parent, const QStringList &pcols, ConstraintDef::OnDelete onDelete, int deferral)
{
    const QString tag = owner + QLatin1Char('.') + name;
    QStringList match, notNull, matchOld, changed;
    for (int i = 0; i < cols.size(); ++i) {
        match << QStringLiteral("p.%1 = NEW.%2").arg(quoteIdent(pcols[i]), quoteIdent(cols[i]));
        notNull << QStringLiteral("NEW.%1 IS NOT NULL").arg(quoteIdent(cols[i]));
        matchOld << QStringLiteral("c.%1 = OLD.%2").arg(quoteIdent(cols[i]), quoteIdent(pcols[i]));
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(quoteIdent(pcols[i]));
    }
    const auto raise = [&](const QString &message) {
        const QString text = QStringLiteral("%1: integrity constraint (%2) violated - %3")
                                 .arg(message.left(9), tag, message.mid(10))
                                 .replace(QLatin1Char('\''), QStringLiteral("''"));
        return deferral < 0 ? QStringLiteral("RAISE(ABORT, '%1')").arg(text)
                            : QStringLiteral("ora_constraint_violated('%1', '%2', %3)")
                                  .arg(QString(tag).replace(QLatin1Char('\''), QStringLiteral("''")), text)
                                  .arg(deferral);
    };
    const QString parentMissing = QStringLiteral("SELECT %1 WHERE NOT EXISTS (SELECT 1 FROM %2 AS p WHERE %3);")
                                      .arg(raise(QStringLiteral("ORA-02291 parent key not found")), quoteIdent(parent),
                                           match.join(QStringLiteral(" AND ")));
    const QString childFound = QStringLiteral("SELECT %1 WHERE EXISTS (SELECT 1 FROM %2 AS c WHERE %3);")
                                   .arg(raise(QStringLiteral("ORA-02292 child record found")), quoteIdent(child),
                                        matchOld.join(QStringLiteral(" AND ")));
    QString sql;
    sql += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4 END;")
               .arg(quoteIdent(QStringLiteral("fk$i$") + tag), quoteIdent(child), notNull.join(QStringLiteral(" AND ")), parentMissing);
    sql += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END;")
               .arg(quoteIdent(QStringLiteral("fk$u$") + tag), joinQuoted(cols), quoteIdent(child), notNull.join(QStringLiteral(" AND ")),
                    parentMissing);
    QString onDel;
    if (onDelete == ConstraintDef::Cascade)
        onDel = QStringLiteral("DELETE FROM %1 AS c WHERE %2;").arg(quoteIdent(child), matchOld.join(QStringLiteral(" AND ")));
    else if (onDelete == ConstraintDef::SetNull) {
        QStringList sets;
        for (const QString &c : cols)
            sets << quoteIdent(c) + QStringLiteral(" = NULL");
        QStringList m2;
        for (int i = 0; i < cols.size(); ++i)
            m2 << QStringLiteral("%1 = OLD.%2").arg(quoteIdent(cols[i]), quoteIdent(pcols[i]));
        onDel = QStringLiteral("UPDATE %1 SET %2 WHERE %3;").arg(quoteIdent(child), sets.join(QStringLiteral(", ")), m2.join(QStringLiteral(" AND ")));
    } else {
        onDel = childFound;
    }
    if (onDelete == ConstraintDef::Cascade) {
        // The children go with the parent: DELETE FROM with an alias is not allowed in a trigger.
        QStringList m2;
        for (int i = 0; i < cols.size(); ++i)
            m2 << QStringLiteral("%1 = OLD.%2").arg(quoteIdent(cols[i]), quoteIdent(pcols[i]));
        onDel = QStringLiteral("DELETE FROM %1 WHERE %2;").arg(quoteIdent(child), m2.join(QStringLiteral(" AND ")));
    }
    sql += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN %3 END;")
               .arg(quoteIdent(QStringLiteral("fk$d$") + tag), quoteIdent(parent), onDel);
    sql += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END;")
               .arg(quoteIdent(QStringLiteral("fk$p$") + tag), joinQuoted(pcols), quoteIdent(parent), changed.join(QStringLiteral(" OR ")),
                    childFound);
    return sql;
}

// ---------------------------------------------------------------- CREATE TABLE

void LocalCatalog::createTable(const CreateTable &ct, const QString &sourceText)
{
    const QString owner = ownerOf(ct.name);
    requireCreatePrivilege(owner, "TABLE");
    requireFreeName(owner, ct.name.name);
    const QString storage = owner + QLatin1Char('.') + ct.name.name;
    const qint64 id = newObjectId();

    QList<ColumnInfo> cols;
    std::vector<ConstraintDef> cons;
    std::vector<std::pair<QString, QString>> defaults; // Oracle text, SQLite text
    QString ofTypeOption;
    if (ct.asSelect) {
        // CREATE TABLE ... AS SELECT: the columns come from the query.
        const Translation t = translateQuery(*ct.asSelect, *this, sourceText);
        if (!t.binds.isEmpty())
            fail(1027, QStringLiteral("bind variables not allowed for data definition operations"));
        for (int i = 0; i < t.columns.size(); ++i) {
            ColumnInfo c;
            c.name = i < int(ct.columns.size()) ? ct.columns[size_t(i)].name : t.columns[i].name;
            c.type = t.columns[i].type;
            if (c.type.kind == OraType::Unknown)
                c.type = OraType::varchar2(4000);
            if (c.type.kind == OraType::Char && c.type.length > 0)
                c.type = OraType{OraType::Char, c.type.length, -1, -1, false};
            cols << c;
            defaults.emplace_back(QString(), QString());
        }
    } else if (!ct.ofType.isEmpty()) {
        // An object table: a column per attribute of the type.
        const QString typeOwner = ct.ofType.owner.isEmpty() ? owner : ct.ofType.owner;
        try {
            SqlStmt attrs(m_db, QStringLiteral("SELECT attr_name, attr_type_name, length, precision, scale FROM \"SYS.DBA_TYPE_ATTRS\" "
                                               "WHERE owner = ? AND type_name = ? ORDER BY attr_no"));
            attrs.bindAll(typeOwner, ct.ofType.name);
            while (attrs.step()) {
                ColumnInfo c;
                c.name = attrs.text(0);
                QString typeText = attrs.text(1);
                if (!attrs.isNull(2) && attrs.integer(2) > 0 && typeText != QLatin1String("NUMBER"))
                    typeText += QStringLiteral("(%1)").arg(attrs.integer(2));
                else if (!attrs.isNull(3))
                    typeText += attrs.isNull(4) ? QStringLiteral("(%1)").arg(attrs.integer(3))
                                                : QStringLiteral("(%1,%2)").arg(attrs.integer(3)).arg(attrs.integer(4));
                c.type = parseOraType(typeText);
                if (c.type.kind == OraType::Unknown)
                    c.type = OraType::varchar2(4000);
                cols << c;
                defaults.emplace_back(QString(), QString());
            }
        } catch (const EngineError &) {
        }
        if (cols.isEmpty())
            fail(902, QStringLiteral("invalid datatype"));
        ofTypeOption = QStringLiteral("OF %1.%2").arg(typeOwner, ct.ofType.name);
    } else {
        for (const ColumnDef &cd : ct.columns) {
            for (const ColumnInfo &c : cols)
                if (c.name == cd.name)
                    fail(957, QStringLiteral("duplicate column name"));
            ColumnInfo c;
            c.name = cd.name;
            c.type = cd.type;
            cols << c;
        }
        for (size_t i = 0; i < ct.columns.size(); ++i) {
            const ColumnDef &cd = ct.columns[i];
            QString dflt;
            if (cd.defaultExpr)
                dflt = translateColumnExpression(*cd.defaultExpr, {}, *this, nullptr, cd.defaultText);
            defaults.emplace_back(cd.defaultText, dflt);
            for (const ConstraintDef &c : cd.constraints)
                cons.push_back(shallowCopy(c));
        }
    }
    for (const ConstraintDef &c : ct.constraints)
        cons.push_back(shallowCopy(c));
    for (const ConstraintDef &c : cons)
        for (const QString &col : c.columns) {
            bool found = false;
            for (const ColumnInfo &ci : cols)
                found = found || ci.name == col;
            if (!found)
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(col));
        }
    int pkCount = 0;
    for (const ConstraintDef &c : cons)
        if (c.kind == ConstraintDef::PrimaryKey)
            ++pkCount;
    if (pkCount > 1)
        fail(2260, QStringLiteral("table can have only one primary key"));

    // Not-null columns (NOT NULL and the primary key's columns).
    QSet<QString> notNull;
    for (const ConstraintDef &c : cons)
        if ((c.kind == ConstraintDef::NotNull || c.kind == ConstraintDef::PrimaryKey) && c.enabled)
            for (const QString &col : c.columns)
                notNull.insert(col);

    recordObject(id, owner, ct.name.name, QStringLiteral("TABLE"));
    if (ct.globalTemporary)
        exec(QStringLiteral("UPDATE \"vm$objects\" SET temporary = 'Y' WHERE object_id = %1").arg(id));
    QStringList opts;
    for (const auto &o : ct.options)
        opts << (o.second.isEmpty() ? o.first : o.first + QLatin1Char(' ') + o.second);
    if (!ofTypeOption.isEmpty())
        opts << ofTypeOption;
    const bool indexOrganized = optionOf(ct.options, QStringLiteral("ORGANIZATION")) == QLatin1String("INDEX");
    if (indexOrganized) {
        bool hasKey = false;
        for (const ConstraintDef &c : cons)
            hasKey = hasKey || c.kind == ConstraintDef::PrimaryKey;
        if (!hasKey)
            fail(25175, QStringLiteral("no PRIMARY KEY constraint found"));
    }
    if (ct.globalTemporary && ct.partitioning)
        fail(14451, QStringLiteral("unsupported feature with temporary table"));
    QString tablespace;
    for (const auto &o : ct.options)
        if (o.first == QLatin1String("TABLESPACE"))
            tablespace = o.second;
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$tables\" (object_id, owner, table_name, tablespace_name, temporary, duration, options) "
                                 "VALUES (?,?,?,?,?,?,?)"))
        .bind(1, id)
        .bind(2, owner)
        .bind(3, ct.name.name)
        .bind(4, ct.globalTemporary ? QVariant() : QVariant(tablespace.isEmpty() ? QStringLiteral("USERS") : tablespace))
        .bind(5, ct.globalTemporary ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(6, ct.globalTemporary ? QVariant(ct.onCommitPreserveRows ? QStringLiteral("SYS$SESSION") : QStringLiteral("SYS$TRANSACTION"))
                                    : QVariant())
        .bind(7, opts.join(QLatin1Char(' ')))
        .run();
    if (ct.partitioning) {
        QStringList names;
        for (const ColumnInfo &c : cols)
            names << c.name;
        recordPartitions(id, QStringLiteral("TABLE"), *ct.partitioning, ct.options, names);
    }
    const QString cluster = optionOf(ct.options, QStringLiteral("CLUSTER"));
    if (!cluster.isEmpty()) {
        if (ct.globalTemporary || ct.partitioning || indexOrganized)
            fail(14451, QStringLiteral("unsupported feature with temporary table"));
        const QStringList keys = optionOf(ct.options, QStringLiteral("CLUSTER_COLUMNS")).split(QLatin1Char(','));
        for (const QString &k : keys) {
            bool found = false;
            for (const ColumnInfo &c : cols)
                found = found || c.name == k;
            if (!found)
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(k));
        }
        const QString clusterOwner = cluster.contains(QLatin1Char('.')) ? cluster.section(QLatin1Char('.'), 0, 0) : owner;
        recordClusterTable(m_db, clusterOwner, cluster.section(QLatin1Char('.'), -1), ct.name.name, keys);
    }
    for (int i = 0; i < cols.size(); ++i) {
        const ColumnInfo &c = cols[i];
        const OraType &t = c.type;
        int dataLength = t.length;
        if (t.isNumeric())
            dataLength = 22;
        else if (t.kind == OraType::Date)
            dataLength = 7;
        else if (t.kind == OraType::Timestamp)
            dataLength = 11;
        else if (t.kind == OraType::Clob || t.kind == OraType::Blob || t.kind == OraType::NClob)
            dataLength = 4000;
        else if (t.kind == OraType::RowId)
            dataLength = 10;
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$columns\" (object_id, column_id, column_name, data_type, data_length, data_precision, "
                                     "data_scale, nullable, data_default, default_sqlite, char_used, char_length, type_text) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"))
            .bind(1, id)
            .bind(2, i + 1)
            .bind(3, c.name)
            .bind(4, t.name())
            .bind(5, dataLength)
            .bind(6, t.precision >= 0 && t.kind != OraType::Timestamp ? QVariant(t.precision) : QVariant())
            .bind(7, t.kind == OraType::Number && t.scale != -1 ? QVariant(t.scale)
                     : t.kind == OraType::Timestamp                ? QVariant(t.precision < 0 ? 6 : t.precision)
                                                                   : QVariant())
            .bind(8, notNull.contains(c.name) ? QStringLiteral("N") : QStringLiteral("Y"))
            .bind(9, defaults[size_t(i)].first.isEmpty() ? QVariant() : QVariant(defaults[size_t(i)].first))
            .bind(10, defaults[size_t(i)].second.isEmpty() ? QVariant() : QVariant(defaults[size_t(i)].second))
            .bind(11, t.isCharacter() && t.kind != OraType::Clob && t.kind != OraType::Long ? QVariant(t.charSemantics ? QStringLiteral("C") : QStringLiteral("B"))
                                                                                              : QVariant())
            .bind(12, t.isCharacter() ? t.length : 0)
            .bind(13, t.sqlText())
            .run();
    }

    // Storage: columns with their affinity and NOT NULL, primary and unique keys, named checks.
    QHash<QString, QString> names;
    QStringList defs;
    for (const ColumnInfo &c : cols)
        defs << quoteIdent(c.name) + QLatin1Char(' ') + affinity(c.type) + (notNull.contains(c.name) ? QStringLiteral(" NOT NULL") : QString());
    QString fkSql;
    QList<ColumnInfo> checkCols = cols;
    for (ConstraintDef &c : cons) {
        const QString cname = constraintName(c);
        if (c.kind == ConstraintDef::NotNull) {
            recordConstraint(owner, cname, c, id, ct.name.name);
            continue;
        }
        recordConstraint(owner, cname, c, id, ct.name.name);
        if (!c.enabled)
            continue;
        const QString tag = quoteIdent(owner + QLatin1Char('.') + cname);
        switch (c.kind) {
        case ConstraintDef::PrimaryKey:
            defs << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(tag, joinQuoted(c.columns));
            break;
        case ConstraintDef::Unique:
            defs << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(tag, joinQuoted(c.columns));
            break;
        case ConstraintDef::Check:
            if (c.checkSource)
                defs << QStringLiteral("CONSTRAINT %1 CHECK (%2)").arg(tag, translateColumnExpression(*c.checkSource, checkCols, *this, nullptr, c.checkText));
            break;
        case ConstraintDef::ForeignKey: {
            const QString rOwner = c.refTable.owner.isEmpty() ? owner : c.refTable.owner;
            QStringList pcols = c.refColumns;
            const bool selfRef = rOwner == owner && c.refTable.name == ct.name.name;
            if (pcols.isEmpty()) {
                SqlStmt k(m_db, QStringLiteral("SELECT cc.column_name FROM \"vm$constraints\" c JOIN \"vm$cons_columns\" cc "
                                               "ON cc.owner = c.owner AND cc.constraint_name = c.constraint_name "
                                               "WHERE c.owner = ? AND c.table_name = ? AND c.constraint_type = 'P' ORDER BY cc.position"));
                k.bindAll(rOwner, c.refTable.name);
                while (k.step())
                    pcols << k.text(0);
            }
            if (!selfRef && !relationByName(rOwner, c.refTable.name))
                fail(942, QStringLiteral("table or view does not exist"));
            if (pcols.size() != c.columns.size())
                fail(2256, QStringLiteral("number of referencing columns must match referenced columns"));
            fkSql += foreignKeyTriggers(owner, cname, storage, c.columns, rOwner + QLatin1Char('.') + c.refTable.name, pcols, c.onDelete,
                                        deferralOf(c));
            break;
        }
        case ConstraintDef::NotNull:
            break;
        }
    }
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(storage), defs.join(QStringLiteral(", "))));
    if (!fkSql.isEmpty())
        exec(fkSql);
    // Primary and unique keys get an index of the constraint's name, as Oracle makes one.
    for (const ConstraintDef &c : cons) {
        if (c.kind != ConstraintDef::PrimaryKey && c.kind != ConstraintDef::Unique)
            continue;
        const QString cname = c.name.isEmpty()
            ? queryValue(m_db, QStringLiteral("SELECT constraint_name FROM \"vm$constraints\" WHERE table_id = ? AND constraint_type = ? "
                                              "ORDER BY rowid DESC"),
                         {id, c.kind == ConstraintDef::PrimaryKey ? QStringLiteral("P") : QStringLiteral("U")})
                  .toString()
            : c.name;
        const qint64 iid = newObjectId();
        recordObject(iid, owner, cname, QStringLiteral("INDEX"));
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$indexes\" (object_id, owner, index_name, table_owner, table_name, table_id, uniqueness, "
                                     "index_type, tablespace_name, generated) VALUES (?,?,?,?,?,?,'UNIQUE','NORMAL',?,?)"))
            .bindAll(iid, owner, cname, owner, ct.name.name, id, tablespace.isEmpty() ? QStringLiteral("USERS") : tablespace,
                     c.name.isEmpty() ? QStringLiteral("Y") : QStringLiteral("N"))
            .run();
        for (int i = 0; i < c.columns.size(); ++i)
            SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$ind_columns\" VALUES (?,?,?,NULL,'ASC')")).bindAll(iid, i + 1, c.columns[i]).run();
    }
    if (ct.asSelect) {
        const Translation t = translateQuery(*ct.asSelect, *this, sourceText);
        exec(QStringLiteral("INSERT INTO %1 %2").arg(quoteIdent(storage), t.sql.first()));
    }
    m_relations.clear();
}

void LocalCatalog::alterTable(const AlterTable &at)
{
    const QString owner = ownerOf(at.table);
    auto rel = relationByName(owner, at.table.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("ALTER ANY TABLE")))
        fail(1031, QStringLiteral("insufficient privileges"));
    const QString storage = rel->storage;
    switch (at.action) {
    case AlterTable::AddConstraint:
        for (const ConstraintDef &c : at.constraints) {
            const QString cname = constraintName(c);
            for (const QString &col : c.columns) {
                bool found = false;
                for (const ColumnInfo &ci : rel->columns)
                    found = found || ci.name == col;
                if (!found)
                    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(col));
            }
            recordConstraint(owner, cname, c, rel->objectId, rel->name);
            if (!c.enabled)
                continue;
            const QString tag = owner + QLatin1Char('.') + cname;
            if (c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique) {
                // An index of the key's name made before the key (as a table script makes them) is
                // taken over by the key, as Oracle uses it: its storage becomes the key's unique one.
                if (queryValue(m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {tag}).isValid())
                    exec(QStringLiteral("DROP INDEX %1").arg(quoteIdent(tag)));
                try {
                    exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(quoteIdent(tag), quoteIdent(storage), joinQuoted(c.columns)));
                } catch (const EngineError &e) {
                    if (e.text().contains(QLatin1String("UNIQUE")))
                        fail(2437, QStringLiteral("cannot validate (%1) - primary key violated").arg(tag));
                    throw;
                }
            } else if (c.kind == ConstraintDef::Check && (c.check || c.checkSource)) {
                const Expr &check = c.check ? *c.check : *c.checkSource;
                const QString cond = translateColumnExpression(check, rel->columns, *this, nullptr, c.checkText);
                QString condNew = cond;
                for (const ColumnInfo &ci : rel->columns)
                    condNew.replace(quoteIdent(ci.name), QStringLiteral("NEW.") + quoteIdent(ci.name));
                if (c.validate && queryValue(m_db, QStringLiteral("SELECT 1 FROM %1 WHERE NOT (%2) LIMIT 1").arg(quoteIdent(storage), cond)).isValid())
                    fail(2293, QStringLiteral("cannot validate (%1) - check constraint violated").arg(tag));
                for (const char *ev : {"INSERT", "UPDATE"})
                    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN SELECT RAISE(ABORT, "
                                        "'ORA-02290: check constraint (%4) violated') WHERE NOT (%5); END")
                             .arg(quoteIdent(QStringLiteral("ck$%1$").arg(QLatin1String(ev).at(0)) + tag), QLatin1String(ev), quoteIdent(storage), tag,
                                  condNew));
            } else if (c.kind == ConstraintDef::ForeignKey) {
                const QString rOwner = c.refTable.owner.isEmpty() ? owner : c.refTable.owner;
                auto parent = relationByName(rOwner, c.refTable.name);
                if (!parent)
                    fail(942, QStringLiteral("table or view does not exist"));
                QStringList pcols = c.refColumns;
                if (pcols.isEmpty()) {
                    SqlStmt k(m_db, QStringLiteral("SELECT cc.column_name FROM \"vm$constraints\" c JOIN \"vm$cons_columns\" cc "
                                                   "ON cc.owner = c.owner AND cc.constraint_name = c.constraint_name "
                                                   "WHERE c.owner = ? AND c.table_name = ? AND c.constraint_type = 'P' ORDER BY cc.position"));
                    k.bindAll(rOwner, c.refTable.name);
                    while (k.step())
                        pcols << k.text(0);
                }
                if (pcols.size() != c.columns.size())
                    fail(2256, QStringLiteral("number of referencing columns must match referenced columns"));
                if (c.validate && hasOrphanRows(m_db, storage, c.columns, parent->storage, pcols))
                    fail(2298, QStringLiteral("cannot validate (%1) - parent keys not found").arg(tag));
                exec(foreignKeyTriggers(owner, cname, storage, c.columns, parent->storage, pcols, c.onDelete, deferralOf(c)));
            } else if (c.kind == ConstraintDef::NotNull) {
                const QString col = c.columns.first();
                for (const char *ev : {"INSERT", "UPDATE"})
                    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN NEW.%4 IS NULL BEGIN SELECT RAISE(ABORT, "
                                        "'%5'); END")
                             .arg(quoteIdent(QStringLiteral("nn$%1$").arg(QLatin1String(ev).at(0)) + tag), QLatin1String(ev), quoteIdent(storage),
                                  quoteIdent(col),
                                  QLatin1String(ev) == QLatin1String("INSERT")
                                      ? QStringLiteral("ORA-01400: cannot insert NULL into (\"%1\".\"%2\".\"%3\")").arg(owner, rel->name, col)
                                      : QStringLiteral("ORA-01407: cannot update (\"%1\".\"%2\".\"%3\") to NULL").arg(owner, rel->name, col)));
            }
        }
        break;
    case AlterTable::AddColumns:
        for (const ColumnDef &cd : at.columns) {
            for (const ColumnInfo &ci : rel->columns)
                if (ci.name == cd.name)
                    fail(1430, QStringLiteral("column being added already exists in table"));
            const int pos = int(queryValue(m_db, QStringLiteral("SELECT coalesce(max(column_id), 0) + 1 FROM \"vm$columns\" WHERE object_id = ?"),
                                           {rel->objectId})
                                    .toLongLong());
            QString dflt;
            if (cd.defaultExpr)
                dflt = translateColumnExpression(*cd.defaultExpr, {}, *this, nullptr, cd.defaultText);
            bool notNullCol = false;
            for (const ConstraintDef &c : cd.constraints)
                notNullCol = notNullCol || c.kind == ConstraintDef::NotNull || c.kind == ConstraintDef::PrimaryKey;
            if (notNullCol && dflt.isEmpty() && queryValue(m_db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoteIdent(storage))).isValid())
                fail(1758, QStringLiteral("table must be empty to add mandatory (NOT NULL) column"));
            const OraType &t = cd.type;
            SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$columns\" (object_id, column_id, column_name, data_type, data_length, data_precision, "
                                         "data_scale, nullable, data_default, default_sqlite, char_used, char_length, type_text) "
                                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"))
                .bind(1, rel->objectId)
                .bind(2, pos)
                .bind(3, cd.name)
                .bind(4, t.name())
                .bind(5, t.isNumeric() ? 22 : t.kind == OraType::Date ? 7 : t.length)
                .bind(6, t.precision >= 0 ? QVariant(t.precision) : QVariant())
                .bind(7, t.scale != -1 ? QVariant(t.scale) : QVariant())
                .bind(8, notNullCol ? QStringLiteral("N") : QStringLiteral("Y"))
                .bind(9, cd.defaultText.isEmpty() ? QVariant() : QVariant(cd.defaultText))
                .bind(10, dflt.isEmpty() ? QVariant() : QVariant(dflt))
                .bind(11, t.isCharacter() ? QVariant(t.charSemantics ? QStringLiteral("C") : QStringLiteral("B")) : QVariant())
                .bind(12, t.isCharacter() ? t.length : 0)
                .bind(13, t.sqlText())
                .run();
            exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4")
                     .arg(quoteIdent(storage), quoteIdent(cd.name), affinity(t),
                          dflt.isEmpty() ? QString() : QStringLiteral(" DEFAULT (%1)").arg(dflt)));
            m_relations.clear();
            for (const ConstraintDef &c : cd.constraints) {
                AlterTable add;
                add.table = at.table;
                add.action = AlterTable::AddConstraint;
                ConstraintDef copy = shallowCopy(c);
                if (copy.columns.isEmpty())
                    copy.columns = QStringList{cd.name};
                add.constraints.push_back(std::move(copy));
                alterTable(add);
            }
        }
        break;
    case AlterTable::RenameTo: {
        const QString newName = at.names.first();
        requireFreeName(owner, newName);
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(storage), quoteIdent(owner + QLatin1Char('.') + newName)));
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET object_name = ?, last_ddl_time = ? WHERE object_id = ?")).bindAll(newName, catalogTime(), rel->objectId).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$tables\" SET table_name = ? WHERE object_id = ?")).bindAll(newName, rel->objectId).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$constraints\" SET table_name = ? WHERE table_id = ?")).bindAll(newName, rel->objectId).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$cons_columns\" SET table_name = ? WHERE owner = ? AND table_name = ?")).bindAll(newName, owner, rel->name).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$indexes\" SET table_name = ? WHERE table_id = ?")).bindAll(newName, rel->objectId).run();
        break;
    }
    case AlterTable::RenameColumn: {
        exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(quoteIdent(storage), quoteIdent(at.names[0]), quoteIdent(at.names[1])));
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$columns\" SET column_name = ? WHERE object_id = ? AND column_name = ?"))
            .bindAll(at.names[1], rel->objectId, at.names[0])
            .run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$cons_columns\" SET column_name = ? WHERE owner = ? AND table_name = ? AND column_name = ?"))
            .bindAll(at.names[1], owner, rel->name, at.names[0])
            .run();
        break;
    }
    case AlterTable::ModifyColumns:
        modifyColumns(*rel, at.columns);
        break;
    case AlterTable::DropColumns:
        dropColumns(*rel, at.names, at.cascade);
        break;
    case AlterTable::DropConstraint:
        dropConstraint(*rel, at.names.first(), at.cascade);
        break;
    case AlterTable::EnableConstraint:
    case AlterTable::DisableConstraint:
        setConstraintState(*rel, at.names.first(), at.action == AlterTable::EnableConstraint, at.validate);
        break;
    case AlterTable::RenameConstraint:
        renameConstraint(*rel, at.names[0], at.names[1]);
        break;
    default:
        alterTableOptions(*rel, at);
        break;
    }
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?")).bindAll(catalogTime(), rel->objectId).run();
    m_relations.clear();
}

// ---------------------------------------------------------------- other objects

void LocalCatalog::createIndex(const CreateIndex &ci)
{
    const QString owner = ownerOf(ci.name);
    const QString tableOwner = ci.table.owner.isEmpty() ? currentSchema() : ci.table.owner;
    auto rel = relationByName(tableOwner, ci.table.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("CREATE ANY INDEX")))
        fail(1031, QStringLiteral("insufficient privileges"));
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'INDEX'"),
                   {owner, ci.name.name})
            .isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
    QStringList parts;
    bool functionBased = false;
    for (const IndexColumn &c : ci.columns) {
        QString sql;
        if (c.expr->kind == Expr::Column && c.expr->parts.size() == 1) {
            bool found = false;
            for (const ColumnInfo &col : rel->columns)
                found = found || col.name == c.expr->parts.first();
            if (!found)
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c.expr->parts.first()));
            sql = quoteIdent(c.expr->parts.first());
        } else {
            functionBased = true;
            sql = QLatin1Char('(') + translateColumnExpression(*c.expr, rel->columns, *this, nullptr, c.text) + QLatin1Char(')');
        }
        parts << sql + (c.desc ? QStringLiteral(" DESC") : QString());
    }
    const QString storage = owner + QLatin1Char('.') + ci.name.name;
    try {
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(ci.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(storage), quoteIdent(rel->storage),
                      parts.join(QStringLiteral(", "))));
    } catch (const EngineError &e) {
        if (e.text().contains(QLatin1String("UNIQUE")))
            fail(1452, QStringLiteral("cannot CREATE UNIQUE INDEX; duplicate keys found"));
        throw;
    }
    const qint64 id = newObjectId();
    recordObject(id, owner, ci.name.name, QStringLiteral("INDEX"));
    QString tablespace = QStringLiteral("USERS");
    QStringList opts;
    for (const auto &o : ci.options) {
        if (o.first == QLatin1String("TABLESPACE"))
            tablespace = o.second;
        opts << (o.second.isEmpty() ? o.first : o.first + QLatin1Char(' ') + o.second);
    }
    const QString type = ci.bitmap ? QStringLiteral("BITMAP") : functionBased ? QStringLiteral("FUNCTION-BASED NORMAL") : QStringLiteral("NORMAL");
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$indexes\" (object_id, owner, index_name, table_owner, table_name, table_id, uniqueness, "
                                 "index_type, tablespace_name, options) VALUES (?,?,?,?,?,?,?,?,?,?)"))
        .bindAll(id, owner, ci.name.name, tableOwner, rel->name, rel->objectId,
                 ci.unique ? QStringLiteral("UNIQUE") : QStringLiteral("NONUNIQUE"), type, tablespace, opts.join(QLatin1Char(' ')))
        .run();
    for (size_t i = 0; i < ci.columns.size(); ++i) {
        const IndexColumn &c = ci.columns[i];
        const bool plain = c.expr->kind == Expr::Column && c.expr->parts.size() == 1;
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$ind_columns\" VALUES (?,?,?,?,?)"))
            .bind(1, id)
            .bind(2, int(i) + 1)
            .bind(3, plain ? c.text : QStringLiteral("SYS_NC%1$").arg(id % 100000, 5, 10, QLatin1Char('0')))
            .bind(4, plain ? QVariant() : QVariant(c.text))
            .bind(5, c.desc ? QStringLiteral("DESC") : QStringLiteral("ASC"))
            .run();
    }
    if (ci.partitioning) {
        PartitionSpec spec = *ci.partitioning;
        QStringList keyColumns;
        for (const IndexColumn &c : ci.columns)
            keyColumns << c.text;
        if (spec.local) {
            // A local index is partitioned as its table: one index partition per table partition.
            SqlStmt po(m_db, QStringLiteral("SELECT method, sub_method, key_columns, sub_key_columns FROM \"vm$part_objects\" WHERE object_id = ?"));
            po.bind(1, rel->objectId);
            if (!po.step())
                fail(14016, QStringLiteral("underlying table of a LOCAL partitioned index must be partitioned"));
            spec.method = po.text(0);
            spec.subMethod = po.text(1);
            spec.columns.clear();
            SqlStmt keys(m_db, QStringLiteral("SELECT value FROM json_each(?)"));
            keys.bind(1, po.text(2));
            while (keys.step())
                spec.columns << keys.text(0);
            std::vector<PartitionDef> tableParts;
            SqlStmt tp(m_db, QStringLiteral("SELECT partition_name, high_value FROM \"vm$partitions\" WHERE object_id = ? AND subpartition_name IS NULL "
                                            "ORDER BY position"));
            tp.bind(1, rel->objectId);
            while (tp.step()) {
                PartitionDef p;
                p.name = tp.text(0);
                p.highValue = tp.text(1);
                tableParts.push_back(std::move(p));
            }
            if (!spec.partitions.empty() && spec.partitions.size() != tableParts.size())
                fail(14024, QStringLiteral("number of partitions of LOCAL index must equal that of the underlying table"));
            for (size_t i = 0; i < tableParts.size(); ++i) {
                if (i < spec.partitions.size()) {
                    if (!spec.partitions[i].name.isEmpty())
                        tableParts[i].name = spec.partitions[i].name;
                    tableParts[i].options = spec.partitions[i].options;
                    tableParts[i].subpartitions = spec.partitions[i].subpartitions;
                } else if (!spec.storeIn.isEmpty()) {
                    tableParts[i].options << qMakePair(QStringLiteral("TABLESPACE"), spec.storeIn[int(i) % spec.storeIn.size()]);
                }
            }
            spec.partitions = tableParts;
            spec.subColumns.clear();
            recordPartitions(id, QStringLiteral("INDEX"), spec, ci.options, keyColumns + spec.columns);
        } else {
            if (spec.method == QLatin1String("RANGE") && !spec.partitions.empty()
                && !spec.partitions.back().highValue.toUpper().contains(QLatin1String("MAXVALUE")))
                fail(14021, QStringLiteral("MAXVALUE must be specified for all columns"));
            for (const QString &c : spec.columns)
                if (!keyColumns.contains(c))
                    fail(14038, QStringLiteral("GLOBAL partitioned index must be prefixed"));
            recordPartitions(id, QStringLiteral("INDEX"), spec, ci.options, keyColumns);
        }
    }
}

void LocalCatalog::createSequence(const CreateSequence &cs)
{
    const QString owner = ownerOf(cs.name);
    if (cs.alter) {
        const QVariant id = queryValue(m_db, QStringLiteral("SELECT object_id FROM \"vm$sequences\" WHERE owner = ? AND sequence_name = ?"),
                                       {owner, cs.name.name});
        if (!id.isValid())
            fail(2289, QStringLiteral("sequence does not exist"));
        if (cs.increment)
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$sequences\" SET increment_by = ? WHERE object_id = ?")).bindAll(*cs.increment, id).run();
        if (cs.minValue)
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$sequences\" SET min_value = ? WHERE object_id = ?")).bindAll(*cs.minValue, id).run();
        if (cs.maxValue)
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$sequences\" SET max_value = ? WHERE object_id = ?")).bindAll(*cs.maxValue, id).run();
        if (cs.cycle)
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$sequences\" SET cycle_flag = ? WHERE object_id = ?")).bindAll(*cs.cycle ? QStringLiteral("Y") : QStringLiteral("N"), id).run();
        if (cs.cache)
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$sequences\" SET cache_size = ? WHERE object_id = ?")).bindAll(*cs.cache, id).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?")).bindAll(catalogTime(), id).run();
        return;
    }
    requireCreatePrivilege(owner, "SEQUENCE");
    requireFreeName(owner, cs.name.name);
    const double inc = cs.increment.value_or(1);
    if (inc == 0)
        fail(4002, QStringLiteral("INCREMENT must be a non-zero integer"));
    const double minV = cs.minValue.value_or(inc > 0 ? 1 : -9.99999999999999e26);
    const double maxV = cs.maxValue.value_or(inc > 0 ? 9.99999999999999e27 : -1);
    if (minV >= maxV)
        fail(4005, QStringLiteral("INCREMENT must be less than MAXVALUE minus MINVALUE"));
    const double start = cs.start.value_or(inc > 0 ? minV : maxV);
    if (start < minV)
        fail(4006, QStringLiteral("START WITH cannot be less than MINVALUE"));
    if (start > maxV)
        fail(4008, QStringLiteral("START WITH cannot be more than MAXVALUE"));
    const int cache = cs.cache.value_or(20);
    if (cache == 1)
        fail(4010, QStringLiteral("the number of values to CACHE must be greater than 1"));
    const qint64 id = newObjectId();
    recordObject(id, owner, cs.name.name, QStringLiteral("SEQUENCE"));
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$sequences\" VALUES (?,?,?,?,?,?,?,?,?,?)"))
        .bindAll(id, owner, cs.name.name, minV, maxV, inc, cs.cycle.value_or(false) ? QStringLiteral("Y") : QStringLiteral("N"),
                 cs.order.value_or(false) ? QStringLiteral("Y") : QStringLiteral("N"), cache, start)
        .run();
}

void LocalCatalog::createSynonym(const CreateSynonym &cs)
{
    const QString owner = cs.isPublic ? QStringLiteral("PUBLIC") : ownerOf(cs.name);
    if (cs.isPublic) {
        if (!hasSystemPrivilege(QStringLiteral("CREATE PUBLIC SYNONYM")))
            fail(1031, QStringLiteral("insufficient privileges"));
    } else {
        requireCreatePrivilege(owner, "SYNONYM");
    }
    const bool exists = queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"),
                                   {owner, cs.name.name})
                            .isValid();
    if (exists && !cs.orReplace)
        fail(955, QStringLiteral("name is already used by an existing object"));
    if (!exists && !cs.isPublic)
        requireFreeName(owner, cs.name.name);
    if (exists) {
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?")).bindAll(owner, cs.name.name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'SYNONYM'"))
            .bindAll(owner, cs.name.name)
            .run();
    }
    const qint64 id = newObjectId();
    recordObject(id, owner, cs.name.name, QStringLiteral("SYNONYM"));
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$synonyms\" VALUES (?,?,?,?,?,?)"))
        .bind(1, id)
        .bind(2, owner)
        .bind(3, cs.name.name)
        .bind(4, cs.target.owner.isEmpty() ? currentSchema() : cs.target.owner)
        .bind(5, cs.target.name)
        .bind(6, cs.target.dblink.isEmpty() ? QVariant() : QVariant(cs.target.dblink))
        .run();
    m_relations.clear();
}

void LocalCatalog::createView(const CreateView &cv, const QString &sourceText)
{
    const QString owner = ownerOf(cv.name);
    requireCreatePrivilege(owner, "VIEW");
    const QVariant existing = queryValue(m_db, QStringLiteral("SELECT object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'VIEW'"),
                                         {owner, cv.name.name});
    if (existing.isValid() && !cv.orReplace)
        fail(955, QStringLiteral("name is already used by an existing object"));
    if (!existing.isValid())
        requireFreeName(owner, cv.name.name);
    // The view's object, made or taken over from the one it replaces, with the given status.
    auto claimView = [&](const QString &status) -> qint64 {
        qint64 id;
        if (existing.isValid()) {
            id = existing.toLongLong();
            exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdent(owner + QLatin1Char('.') + cv.name.name)));
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(id).run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$views\" WHERE object_id = ?")).bindAll(id).run();
        } else {
            id = newObjectId();
            recordObject(id, owner, cv.name.name, QStringLiteral("VIEW"));
        }
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET status = ?, last_ddl_time = ? WHERE object_id = ?")).bindAll(status, catalogTime(), id).run();
        return id;
    };
    // Its text as written, and the statement that made it, for COMPILE.
    auto recordViewText = [&](qint64 id) {
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$views\" (object_id, owner, view_name, text, read_only, check_option, create_text) "
                                     "VALUES (?,?,?,?,?,?,?)"))
            .bindAll(id, owner, cv.name.name, cv.selectText, cv.readOnly ? QStringLiteral("Y") : QStringLiteral("N"),
                     cv.checkOption ? QStringLiteral("Y") : QStringLiteral("N"), sourceText)
            .run();
    };
    m_relations.clear();
    Translation t;
    try {
        t = translateQuery(*cv.select, *this, sourceText);
    } catch (const EngineError &e) {
        // FORCE: the view is made all the same, INVALID, to be compiled once what it reads exists.
        if (!cv.force || (e.code() != 942 && e.code() != 904 && e.code() != 4063))
            throw;
        recordViewText(claimView(QStringLiteral("INVALID")));
        m_relations.clear();
        return;
    }
    QList<RelationInfo> readsFrom;
    for (const RelationInfo &r : std::as_const(m_relations))
        if ((r.kind == RelationInfo::Table || r.kind == RelationInfo::View) && r.objectId > 0)
            readsFrom << r;
    if (!t.binds.isEmpty())
        fail(1027, QStringLiteral("bind variables not allowed for data definition operations"));
    if (!cv.columns.isEmpty()) {
        if (cv.columns.size() != t.columns.size())
            fail(1730, QStringLiteral("invalid number of column names specified"));
        for (int i = 0; i < t.columns.size(); ++i)
            t.columns[i].name = cv.columns[i];
    }
    QSet<QString> seen;
    for (const ResultColumn &c : t.columns) {
        if (seen.contains(c.name))
            fail(957, QStringLiteral("duplicate column name"));
        if (c.name.contains(QLatin1Char('(')) || c.name.contains(QLatin1Char('\'')) || c.name.contains(QLatin1Char('*')))
            fail(998, QStringLiteral("must name this expression with a column alias"));
        seen.insert(c.name);
    }
    const QString storage = owner + QLatin1Char('.') + cv.name.name;
    const qint64 id = claimView(QStringLiteral("VALID"));
    QStringList names;
    for (const ResultColumn &c : t.columns)
        names << quoteIdent(c.name);
    exec(QStringLiteral("CREATE VIEW %1 (%2) AS %3").arg(quoteIdent(storage), names.join(QStringLiteral(", ")), t.sql.first()));
    for (int i = 0; i < t.columns.size(); ++i) {
        const OraType type = t.columns[i].type.kind == OraType::Unknown ? OraType::varchar2(4000) : t.columns[i].type;
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$columns\" (object_id, column_id, column_name, data_type, data_length, data_precision, "
                                     "data_scale, nullable, type_text) VALUES (?,?,?,?,?,?,?,'Y',?)"))
            .bind(1, id)
            .bind(2, i + 1)
            .bind(3, t.columns[i].name)
            .bind(4, type.name())
            .bind(5, type.isNumeric() ? 22 : type.kind == OraType::Date ? 7 : type.length)
            .bind(6, type.precision >= 0 ? QVariant(type.precision) : QVariant())
            .bind(7, type.scale != -1 ? QVariant(type.scale) : QVariant())
            .bind(8, type.sqlText())
            .run();
    }
    recordViewText(id);
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$dependencies\" WHERE object_id = ?")).bind(1, id).run();
    for (const auto &ref : std::as_const(readsFrom))
        recordDependency(m_db, id, ref.owner, ref.name, ref.kind == RelationInfo::View ? QStringLiteral("VIEW") : QStringLiteral("TABLE"));
    // Views on this one were made against its old shape.
    if (existing.isValid())
        invalidateDependents(id);
    m_relations.clear();
}

void LocalCatalog::createUser(const CreateUser &cu)
{
    const bool self = cu.alter && cu.name == m_session.env().user;
    if (!hasSystemPrivilege(cu.alter ? QStringLiteral("ALTER USER") : QStringLiteral("CREATE USER")) && !(self && cu.password))
        fail(1031, QStringLiteral("insufficient privileges"));
    const bool exists = queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {cu.name}).isValid();
    if (!cu.alter) {
        if (exists || queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {cu.name}).isValid())
            fail(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(cu.name));
        const qint64 id = queryValue(m_db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_user_id'")).toLongLong();
        exec(QStringLiteral("UPDATE \"vm$meta\" SET value = value + 1 WHERE key = 'next_user_id'"));
        const QString salt = newSalt();
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$users\" (user_id, username, password_hash, salt, default_tablespace, temporary_tablespace, "
                                     "profile, created) VALUES (?,?,?,?,?,?,?,?)"))
            .bindAll(id, cu.name, hashPassword(cu.password.value_or(QString()), salt), salt,
                     cu.defaultTablespace.isEmpty() ? QStringLiteral("USERS") : cu.defaultTablespace,
                     cu.temporaryTablespace.isEmpty() ? QStringLiteral("TEMP") : cu.temporaryTablespace,
                     cu.profile.isEmpty() ? QStringLiteral("DEFAULT") : cu.profile, catalogTime())
            .run();
    } else {
        if (!exists)
            fail(1918, QStringLiteral("user '%1' does not exist").arg(cu.name));
        if (cu.password) {
            const QString salt = newSalt();
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET password_hash = ?, salt = ? WHERE username = ?"))
                .bindAll(hashPassword(*cu.password, salt), salt, cu.name)
                .run();
        }
        if (!cu.defaultTablespace.isEmpty())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET default_tablespace = ? WHERE username = ?")).bindAll(cu.defaultTablespace, cu.name).run();
        if (!cu.temporaryTablespace.isEmpty())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET temporary_tablespace = ? WHERE username = ?")).bindAll(cu.temporaryTablespace, cu.name).run();
        if (!cu.profile.isEmpty())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET profile = ? WHERE username = ?")).bindAll(cu.profile, cu.name).run();
    }
    if (cu.locked)
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET account_status = ?, lock_date = ? WHERE username = ?"))
            .bindAll(*cu.locked ? QStringLiteral("LOCKED") : QStringLiteral("OPEN"), *cu.locked ? catalogTime() : QString(), cu.name)
            .run();
    if (cu.expire)
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET account_status = 'EXPIRED', expiry_date = ? WHERE username = ?")).bindAll(catalogTime(), cu.name).run();
    for (const auto &q : cu.quotas) {
        qint64 bytes = -1;
        if (q.second != QLatin1String("UNLIMITED")) {
            QString s = q.second;
            qint64 mult = 1;
            if (s.endsWith(QLatin1Char('K')))
                mult = 1024;
            else if (s.endsWith(QLatin1Char('M')))
                mult = 1024 * 1024;
            else if (s.endsWith(QLatin1Char('G')))
                mult = 1024LL * 1024 * 1024;
            else if (s.endsWith(QLatin1Char('T')))
                mult = 1024LL * 1024 * 1024 * 1024;
            if (mult != 1)
                s.chop(1);
            bytes = s.toLongLong() * mult;
        }
        SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$quotas\" VALUES (?,?,?)")).bindAll(cu.name, q.first, bytes).run();
    }
    applyUserStorageOptions(m_db, cu);
}

void LocalCatalog::grant(const GrantStatement &g)
{
    for (const QString &grantee : g.grantees) {
        if (grantee != QLatin1String("PUBLIC")
            && !queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ? UNION SELECT 1 FROM \"vm$roles\" WHERE role = ?"),
                           {grantee, grantee})
                    .isValid())
            fail(1917, QStringLiteral("user or role '%1' does not exist").arg(grantee));
    }
    if (!g.object.isEmpty()) {
        // Object privileges.
        const QString owner = ownerOf(g.object);
        const QVariant type = queryValue(m_db, QStringLiteral("SELECT object_type FROM \"vm$objects\" WHERE owner = ? AND object_name = ? "
                                                              "AND object_type NOT IN ('INDEX')"),
                                         {owner, g.object.name});
        if (!type.isValid())
            fail(942, QStringLiteral("table or view does not exist"));
        if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("GRANT ANY OBJECT PRIVILEGE"))) {
            for (const QString &p : g.privileges)
                if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ? AND owner = ? AND table_name = ? "
                                                     "AND privilege = ? AND grantable = 'YES'"),
                                {m_session.env().user, owner, g.object.name, p})
                         .isValid())
                    fail(1031, QStringLiteral("insufficient privileges"));
        }
        static const QStringList objectPrivs = {QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                                QStringLiteral("DELETE"), QStringLiteral("ALTER"),  QStringLiteral("INDEX"),
                                                QStringLiteral("REFERENCES"), QStringLiteral("EXECUTE"), QStringLiteral("READ"),
                                                QStringLiteral("WRITE"), QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK"),
                                                QStringLiteral("ON COMMIT REFRESH"), QStringLiteral("QUERY REWRITE")};
        QStringList privs;
        for (const QString &p : g.privileges) {
            if (p == QLatin1String("ALL")) {
                privs << QStringLiteral("SELECT") << QStringLiteral("INSERT") << QStringLiteral("UPDATE") << QStringLiteral("DELETE")
                      << QStringLiteral("ALTER") << QStringLiteral("INDEX") << QStringLiteral("REFERENCES");
                continue;
            }
            if (!objectPrivs.contains(p))
                fail(1917 == 0 ? 0 : 990, QStringLiteral("missing or invalid privilege"));
            privs << p;
        }
        for (const QString &grantee : g.grantees)
            for (const QString &p : privs) {
                if (g.revoke)
                    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$tab_privs\" WHERE grantee = ? AND owner = ? AND table_name = ? AND privilege = ?"))
                        .bindAll(grantee, owner, g.object.name, p)
                        .run();
                else
                    SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$tab_privs\" VALUES (?,?,?,?,?,?)"))
                        .bindAll(grantee, owner, g.object.name, m_session.env().user, p,
                                 g.withGrantOption ? QStringLiteral("YES") : QStringLiteral("NO"))
                        .run();
            }
        return;
    }
    // System privileges and roles.
    for (const QString &p : g.privileges) {
        const bool isRole = queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {p}).isValid();
        // A role or privilege held WITH ADMIN OPTION may be passed on without the ANY privilege.
        const bool admin = queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$role_privs\" WHERE grantee = ?1 AND granted_role = ?2 "
                                                           "AND admin_option = 'YES' UNION SELECT 1 FROM \"vm$sys_privs\" "
                                                           "WHERE grantee = ?1 AND privilege = ?2 AND admin_option = 'YES'"),
                                      {m_session.env().user, p})
                               .isValid();
        if (isRole) {
            if (!admin && !hasSystemPrivilege(QStringLiteral("GRANT ANY ROLE")))
                fail(1031, QStringLiteral("insufficient privileges"));
            for (const QString &grantee : g.grantees) {
                if (g.revoke) {
                    if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$role_privs\" WHERE grantee = ? AND granted_role = ?"), {grantee, p}).isValid())
                        fail(1951, QStringLiteral("ROLE '%1' not granted to '%2'").arg(p, grantee));
                    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$role_privs\" WHERE grantee = ? AND granted_role = ?")).bindAll(grantee, p).run();
                } else {
                    SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$role_privs\" VALUES (?,?,?,'YES')"))
                        .bindAll(grantee, p, g.withAdminOption ? QStringLiteral("YES") : QStringLiteral("NO"))
                        .run();
                }
            }
            continue;
        }
        if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$system_privilege_map\" WHERE name = ?"), {p}).isValid()) {
            if (p.contains(QLatin1Char(' ')))
                fail(990, QStringLiteral("missing or invalid privilege"));
            fail(1919, QStringLiteral("role '%1' does not exist").arg(p));
        }
        if (!admin && !hasSystemPrivilege(QStringLiteral("GRANT ANY PRIVILEGE")))
            fail(1031, QStringLiteral("insufficient privileges"));
        for (const QString &grantee : g.grantees) {
            if (g.revoke)
                SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$sys_privs\" WHERE grantee = ? AND privilege = ?")).bindAll(grantee, p).run();
            else
                SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$sys_privs\" VALUES (?,?,?)"))
                    .bindAll(grantee, p, g.withAdminOption ? QStringLiteral("YES") : QStringLiteral("NO"))
                    .run();
        }
    }
}

void LocalCatalog::drop(const DropStatement &d)
{
    const QString type = d.objectType;
    if (type == QLatin1String("USER")) {
        if (!hasSystemPrivilege(QStringLiteral("DROP USER")))
            fail(1031, QStringLiteral("insufficient privileges"));
        if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {d.name.name}).isValid())
            fail(1918, QStringLiteral("user '%1' does not exist").arg(d.name.name));
        SqlStmt objs(m_db, QStringLiteral("SELECT object_name, object_type FROM \"vm$objects\" WHERE owner = ? AND object_type IN ('TABLE','VIEW','SEQUENCE','SYNONYM')"));
        objs.bind(1, d.name.name);
        std::vector<std::pair<QString, QString>> owned;
        while (objs.step())
            owned.emplace_back(objs.text(0), objs.text(1));
        if (!owned.empty() && !d.cascade)
            fail(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(d.name.name));
        dropUserStorageObjects(m_db, d.name.name, d.cascade);
        for (const auto &o : owned) {
            DropStatement inner;
            inner.objectType = o.second;
            inner.name = ObjectName{d.name.name, o.first, {}};
            inner.cascade = true;
            if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
                           {d.name.name, o.first, o.second})
                    .isValid())
                drop(inner);
        }
        for (const char *t : {"vm$users", "vm$quotas"})
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"%1\" WHERE %2 = ?").arg(QLatin1String(t), QStringLiteral("username"))).bindAll(d.name.name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$sys_privs\" WHERE grantee = ?")).bindAll(d.name.name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$role_privs\" WHERE grantee = ?")).bindAll(d.name.name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$tab_privs\" WHERE grantee = ?")).bindAll(d.name.name).run();
        m_relations.clear();
        return;
    }
    if (type == QLatin1String("ROLE")) {
        if (!hasSystemPrivilege(QStringLiteral("DROP ANY ROLE")))
            fail(1031, QStringLiteral("insufficient privileges"));
        if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {d.name.name}).isValid())
            fail(1919, QStringLiteral("role '%1' does not exist").arg(d.name.name));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$roles\" WHERE role = ?")).bindAll(d.name.name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$role_privs\" WHERE granted_role = ? OR grantee = ?")).bindAll(d.name.name, d.name.name).run();
        return;
    }
    const QString owner = d.isPublic ? QStringLiteral("PUBLIC") : ownerOf(d.name);
    const QString name = d.name.name;
    const bool own = owner == m_session.env().user;
    auto needAny = [&](const QString &priv) {
        if (!own && !hasSystemPrivilege(priv))
            fail(1031, QStringLiteral("insufficient privileges"));
    };
    if (type == QLatin1String("SYNONYM")) {
        if (d.isPublic)
            needAny(QStringLiteral("DROP PUBLIC SYNONYM"));
        else
            needAny(QStringLiteral("DROP ANY SYNONYM"));
        if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"), {owner, name}).isValid())
            fail(d.isPublic ? 1432 : 1434, d.isPublic ? QStringLiteral("public synonym to be dropped does not exist")
                                                      : QStringLiteral("private synonym to be dropped does not exist"));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?")).bindAll(owner, name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'SYNONYM'")).bindAll(owner, name).run();
        m_relations.clear();
        return;
    }
    if (type == QLatin1String("SEQUENCE")) {
        needAny(QStringLiteral("DROP ANY SEQUENCE"));
        const QVariant id = queryValue(m_db, QStringLiteral("SELECT object_id FROM \"vm$sequences\" WHERE owner = ? AND sequence_name = ?"), {owner, name});
        if (!id.isValid())
            fail(2289, QStringLiteral("sequence does not exist"));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$sequences\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
        return;
    }
    if (type == QLatin1String("INDEX")) {
        needAny(QStringLiteral("DROP ANY INDEX"));
        const QVariant id = queryValue(m_db, QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE owner = ? AND index_name = ?"), {owner, name});
        if (!id.isValid())
            fail(1418, QStringLiteral("specified index does not exist"));
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE index_owner = ? AND index_name = ?"), {owner, name}).isValid())
            fail(2429, QStringLiteral("cannot drop index used for enforcement of unique/primary key"));
        exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(owner + QLatin1Char('.') + name)));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$partitions\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$part_objects\" WHERE object_id = ?")).bindAll(id).run();
        return;
    }
    // TABLE or VIEW
    const QVariant id = queryValue(m_db, QStringLiteral("SELECT object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
                                   {owner, name, type});
    if (!id.isValid()) {
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ?"), {owner, name}).isValid())
            fail(type == QLatin1String("TABLE") ? 942 : 942, QStringLiteral("table or view does not exist"));
        fail(942, QStringLiteral("table or view does not exist"));
    }
    needAny(type == QLatin1String("TABLE") ? QStringLiteral("DROP ANY TABLE") : QStringLiteral("DROP ANY VIEW"));
    const QString storage = owner + QLatin1Char('.') + name;
    if (type == QLatin1String("VIEW")) {
        exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdent(storage)));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$views\" WHERE object_id = ?")).bindAll(id).run();
    } else {
        // Foreign keys of other tables that reference this one: refused, or dropped with CASCADE CONSTRAINTS.
        SqlStmt refs(m_db, QStringLiteral("SELECT c.owner, c.constraint_name FROM \"vm$constraints\" c JOIN \"vm$constraints\" p "
                                          "ON p.owner = c.r_owner AND p.constraint_name = c.r_constraint_name "
                                          "WHERE p.table_id = ? AND c.table_id <> ?"));
        refs.bindAll(id, id);
        QList<QPair<QString, QString>> fks;
        while (refs.step())
            fks << qMakePair(refs.text(0), refs.text(1));
        if (!fks.isEmpty() && !d.cascade)
            fail(2449, QStringLiteral("unique/primary keys in table referenced by foreign keys"));
        for (const auto &fk : fks) {
            for (const char *k : {"i", "u", "d", "p"})
                exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdent(QStringLiteral("fk$%1$%2.%3").arg(QLatin1String(k), fk.first, fk.second))));
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?")).bindAll(fk.first, fk.second).run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ?")).bindAll(fk.first, fk.second).run();
        }
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(storage)));
        exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoteIdent(storage)));
        SqlStmt idx(m_db, QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE table_id = ?"));
        idx.bind(1, id);
        QList<qint64> ids;
        while (idx.step())
            ids << idx.integer(0);
        for (qint64 i : ids) {
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?")).bindAll(i).run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(i).run();
        }
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE table_id = ?")).bindAll(id).run();
        SqlStmt cons(m_db, QStringLiteral("SELECT owner, constraint_name FROM \"vm$constraints\" WHERE table_id = ?"));
        cons.bind(1, id);
        QList<QPair<QString, QString>> own;
        while (cons.step())
            own << qMakePair(cons.text(0), cons.text(1));
        for (const auto &c : own)
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ?")).bindAll(c.first, c.second).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$constraints\" WHERE table_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$tables\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$comments\" WHERE owner = ? AND table_name = ?")).bindAll(owner, name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$tab_privs\" WHERE owner = ? AND table_name = ?")).bindAll(owner, name).run();
    }
    invalidateDependents(id.toLongLong());
    dropTableTriggers(m_db, owner, name);
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$dependencies\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
    // Partitions of the table and of its indexes.
    exec(QStringLiteral("DELETE FROM \"vm$partitions\" WHERE object_id NOT IN (SELECT object_id FROM \"vm$objects\")"));
    exec(QStringLiteral("DELETE FROM \"vm$part_objects\" WHERE object_id NOT IN (SELECT object_id FROM \"vm$objects\")"));
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$table_stats\" WHERE object_id = ?")).bindAll(id).run();
    m_relations.clear();
}

void LocalCatalog::comment(const CommentStatement &c)
{
    const QString owner = ownerOf(c.table);
    auto rel = relationByName(owner, c.table.name);
    if (!rel)
        fail(942, QStringLiteral("table or view does not exist"));
    if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("COMMENT ANY TABLE")))
        fail(1031, QStringLiteral("insufficient privileges"));
    if (c.onColumn) {
        bool found = false;
        for (const ColumnInfo &ci : rel->columns)
            found = found || ci.name == c.column;
        if (!found)
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c.column));
    }
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$comments\" WHERE owner = ? AND table_name = ? AND column_name IS ?"))
        .bind(1, owner)
        .bind(2, c.table.name)
        .bind(3, c.onColumn ? QVariant(c.column) : QVariant())
        .run();
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$comments\" VALUES (?,?,?,?)"))
        .bind(1, owner)
        .bind(2, c.table.name)
        .bind(3, c.onColumn ? QVariant(c.column) : QVariant())
        .bind(4, c.text.isEmpty() ? QVariant() : QVariant(c.text))
        .run();
}

void LocalCatalog::truncate(const ObjectName &table)
{
    const QString owner = ownerOf(table);
    auto rel = relationByName(owner, table.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("DROP ANY TABLE")))
        fail(1031, QStringLiteral("insufficient privileges"));
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" c JOIN \"vm$constraints\" p ON p.owner = c.r_owner "
                                        "AND p.constraint_name = c.r_constraint_name WHERE p.table_id = ? AND c.table_id <> ? AND c.status = 'ENABLED'"),
                   {rel->objectId, rel->objectId})
            .isValid())
        fail(2266, QStringLiteral("unique/primary keys in table referenced by enabled foreign keys"));
    // TRUNCATE removes rows without firing the row checks of referencing tables.
    exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(rel->storage)));
}

// ---------------------------------------------------------------- table storage rebuilds

namespace {

QString affinityOfDataType(const QString &dataType)
{
    static const QStringList numeric = {QStringLiteral("NUMBER"), QStringLiteral("FLOAT"), QStringLiteral("BINARY_FLOAT"),
                                        QStringLiteral("BINARY_DOUBLE"), QStringLiteral("INTEGER")};
    if (numeric.contains(dataType))
        return QStringLiteral("NUMERIC");
    if (dataType == QLatin1String("BLOB") || dataType == QLatin1String("RAW") || dataType == QLatin1String("LONG RAW"))
        return QStringLiteral("BLOB");
    return QStringLiteral("TEXT");
}

// A NOT NULL constraint as recorded: a check of one column's "COL" IS NOT NULL.
bool isNotNullCheck(const QString &type, const QString &search, const QString &column)
{
    return type == QLatin1String("C") && search == quoteIdent(column) + QStringLiteral(" IS NOT NULL");
}

} // namespace

struct LocalCatalog::ConstraintRow {
    QString name, type, search, status, rOwner, rName, deleteRule, indexName, deferrable, deferred;
    QStringList columns;
    bool enabled() const { return status == QLatin1String("ENABLED"); }
};

QList<LocalCatalog::ConstraintRow> LocalCatalog::constraintsOf(const QString &owner, const QString &table)
{
    QList<ConstraintRow> out;
    SqlStmt st(m_db, QStringLiteral("SELECT constraint_name, constraint_type, search_condition, status, r_owner, r_constraint_name, "
                                    "delete_rule, index_name, \"deferrable\", \"deferred\" FROM \"vm$constraints\" WHERE owner = ? AND table_name = ? "
                                    "ORDER BY rowid"));
    st.bindAll(owner, table);
    while (st.step()) {
        ConstraintRow r{st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6), st.text(7), st.text(8), st.text(9), {}};
        SqlStmt cols(m_db, QStringLiteral("SELECT column_name FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ? ORDER BY position"));
        cols.bindAll(owner, r.name);
        while (cols.step())
            r.columns << cols.text(0);
        out << r;
    }
    return out;
}

// The columns a foreign key refers to: those of the referenced key.
QStringList LocalCatalog::keyColumns(const QString &owner, const QString &constraint)
{
    QStringList cols;
    SqlStmt st(m_db, QStringLiteral("SELECT column_name FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ? ORDER BY position"));
    st.bindAll(owner, constraint);
    while (st.step())
        cols << st.text(0);
    return cols;
}

// Makes a table's SQLite storage anew from the catalog: its columns with their NOT NULL, the
// enabled primary, unique and check constraints, the triggers of its enabled foreign keys (as
// child and as parent), and its other indexes and triggers as they were. Rows keep their rowids,
// so ROWIDs stay valid. Rows that break a constraint being enabled fail the statement with
// Oracle's "cannot validate" error and leave everything as it was.
void LocalCatalog::rebuildStorage(qint64 tableId)
{
    m_relations.clear();
    const QString owner = queryValue(m_db, QStringLiteral("SELECT owner FROM \"vm$tables\" WHERE object_id = ?"), {tableId}).toString();
    const QString table = queryValue(m_db, QStringLiteral("SELECT table_name FROM \"vm$tables\" WHERE object_id = ?"), {tableId}).toString();
    auto rel = relationByName(owner, table);
    if (!rel)
        fail(942, QStringLiteral("table or view does not exist"));
    const QString storage = rel->storage;
    const QString fresh = storage + QStringLiteral("$rebuild");

    // Column definitions.
    QStringList defs, names;
    SqlStmt cols(m_db, QStringLiteral("SELECT column_name, data_type, nullable FROM \"vm$columns\" WHERE object_id = ? ORDER BY column_id"));
    cols.bind(1, tableId);
    while (cols.step()) {
        defs << quoteIdent(cols.text(0)) + QLatin1Char(' ') + affinityOfDataType(cols.text(1))
                + (cols.text(2) == QLatin1String("N") ? QStringLiteral(" NOT NULL") : QString());
        names << quoteIdent(cols.text(0));
    }
    const QList<ConstraintRow> cons = constraintsOf(owner, table);
    QSet<QString> managedIndexes;
    for (const ConstraintRow &c : cons) {
        const QString tag = quoteIdent(owner + QLatin1Char('.') + c.name);
        managedIndexes.insert(owner + QLatin1Char('.') + c.name);
        if (!c.indexName.isEmpty())
            managedIndexes.insert(owner + QLatin1Char('.') + c.indexName);
        if (!c.enabled())
            continue;
        if (c.type == QLatin1String("P"))
            defs << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(tag, joinQuoted(c.columns));
        else if (c.type == QLatin1String("U"))
            defs << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(tag, joinQuoted(c.columns));
        else if (c.type == QLatin1String("C") && !c.search.isEmpty()
                 && !(c.columns.size() == 1 && isNotNullCheck(c.type, c.search, c.columns.first()))) {
            const Statement probe = parseStatement(QStringLiteral("SELECT 1 FROM DUAL WHERE ") + c.search);
            defs << QStringLiteral("CONSTRAINT %1 CHECK (%2)")
                        .arg(tag, translateColumnExpression(*probe.select->where, rel->columns, *this, nullptr, c.search));
        }
    }

    // What hangs on the table and is not made from constraints: kept as it is.
    QStringList keep;
    SqlStmt extra(m_db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger') "
                                       "AND sql IS NOT NULL"));
    extra.bind(1, storage);
    while (extra.step()) {
        const QString name = extra.text(0);
        if (managedIndexes.contains(name) || name.startsWith(QLatin1String("ck$")) || name.startsWith(QLatin1String("nn$"))
            || name.startsWith(QLatin1String("fk$")))
            continue;
        keep << extra.text(1);
    }

    execSql(m_db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(fresh)));
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(fresh), defs.join(QStringLiteral(", "))));
        try {
            exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
                     .arg(quoteIdent(fresh), names.join(QStringLiteral(", ")), quoteIdent(storage)));
        } catch (const EngineError &e) {
            // Name the constraint the rows break, as Oracle does when it validates one.
            static const QRegularExpression named(QStringLiteral("(UNIQUE|CHECK) constraint failed: (?:index ')?([^' \\],]+)"));
            const auto m = named.match(e.text());
            exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(fresh)));
            if (e.text().contains(QLatin1String("NOT NULL")))
                fail(2296, QStringLiteral("cannot enable (%1.) - null values found").arg(owner));
            if (m.hasMatch() && m.captured(1) == QLatin1String("CHECK"))
                fail(2293, QStringLiteral("cannot validate (%1) - check constraint violated").arg(m.captured(2)));
            if (m.hasMatch()) {
                QString which = m.captured(2);
                for (const ConstraintRow &c : cons)
                    if (c.type == QLatin1String("P") && which.startsWith(owner + QLatin1Char('.') + c.name))
                        fail(2437, QStringLiteral("cannot validate (%1.%2) - primary key violated").arg(owner, c.name));
                for (const ConstraintRow &c : cons)
                    if (c.type == QLatin1String("U") && which.startsWith(owner + QLatin1Char('.') + c.name))
                        fail(2299, QStringLiteral("cannot validate (%1.%2) - duplicate keys found").arg(owner, c.name));
                fail(2299, QStringLiteral("cannot validate (%1) - duplicate keys found").arg(which));
            }
            throw;
        }
        exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(storage)));
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(fresh), quoteIdent(storage)));
        for (const QString &sql : std::as_const(keep))
            exec(sql);
        // Foreign keys: this table's own, and those of the tables that refer to it.
        QList<QPair<QString, ConstraintRow>> fks; // child owner, constraint
        for (const ConstraintRow &c : cons)
            if (c.type == QLatin1String("R"))
                fks << qMakePair(owner, c);
        SqlStmt refs(m_db, QStringLiteral("SELECT c.owner, c.table_name FROM \"vm$constraints\" c WHERE c.constraint_type = 'R' "
                                          "AND c.r_owner = ? AND c.r_constraint_name IN (SELECT constraint_name FROM \"vm$constraints\" "
                                          "WHERE owner = ? AND table_name = ? AND constraint_type IN ('P', 'U')) "
                                          "AND NOT (c.owner = ? AND c.table_name = ?)"));
        refs.bindAll(owner, owner, table, owner, table);
        QList<QPair<QString, QString>> children;
        while (refs.step())
            children << qMakePair(refs.text(0), refs.text(1));
        for (const auto &child : std::as_const(children))
            for (const ConstraintRow &c : constraintsOf(child.first, child.second))
                if (c.type == QLatin1String("R") && c.rOwner == owner)
                    fks << qMakePair(child.first, c);
        for (const auto &fk : std::as_const(fks)) {
            const ConstraintRow &c = fk.second;
            const QString tag = fk.first + QLatin1Char('.') + c.name;
            for (const char *kind : {"fk$i$", "fk$u$", "fk$d$", "fk$p$"})
                exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdent(QLatin1String(kind) + tag)));
            if (!c.enabled())
                continue;
            const QString parentTable = queryValue(m_db, QStringLiteral("SELECT table_name FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
                                                   {c.rOwner, c.rName})
                                            .toString();
            const ConstraintDef::OnDelete rule = c.deleteRule == QLatin1String("CASCADE") ? ConstraintDef::Cascade
                : c.deleteRule == QLatin1String("SET NULL")                                ? ConstraintDef::SetNull
                                                                                            : ConstraintDef::NoAction;
            const QString childTable = queryValue(m_db, QStringLiteral("SELECT table_name FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
                                                  {fk.first, c.name})
                                           .toString();
            exec(foreignKeyTriggers(fk.first, c.name, fk.first + QLatin1Char('.') + childTable, c.columns,
                                    c.rOwner + QLatin1Char('.') + parentTable, keyColumns(c.rOwner, c.rName), rule,
                                    c.deferrable == QLatin1String("DEFERRABLE") ? int(c.deferred == QLatin1String("DEFERRED")) : -1));
        }
    } catch (...) {
        execSql(m_db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    execSql(m_db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    m_relations.clear();
}

void LocalCatalog::modifyColumns(const RelationInfo &rel, const std::vector<ColumnDef> &columns)
{
    for (const ColumnDef &cd : columns) {
        const ColumnInfo *old = nullptr;
        for (const ColumnInfo &ci : rel.columns)
            if (ci.name == cd.name)
                old = &ci;
        if (!old)
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(cd.name));
        const QString col = quoteIdent(cd.name);
        const bool hasRows = queryValue(m_db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL LIMIT 1").arg(quoteIdent(rel.storage), col)).isValid();
        if (cd.hasType) {
            const OraType &t = cd.type;
            const OraType &o = old->type;
            const bool sameFamily = (t.isNumeric() && o.isNumeric()) || (t.isCharacter() && o.isCharacter() && t.kind != OraType::Clob
                                                                         && o.kind != OraType::Clob)
                || t.kind == o.kind;
            if (!sameFamily && hasRows)
                fail(1439, QStringLiteral("column to be modified must be empty to change datatype"));
            if (t.isCharacter() && t.length > 0 && hasRows
                && queryValue(m_db, QStringLiteral("SELECT 1 FROM %1 WHERE length(%2) > ? LIMIT 1").arg(quoteIdent(rel.storage), col), {t.length})
                       .isValid())
                fail(1441, QStringLiteral("cannot decrease column length because some value is too big"));
            if (t.isNumeric() && o.isNumeric() && hasRows
                && ((t.precision > 0 && (o.precision <= 0 || t.precision < o.precision)) || (t.scale >= 0 && t.scale < o.scale)))
                fail(1440, QStringLiteral("column to be modified must be empty to decrease precision or scale"));
            int dataLength = t.length;
            if (t.isNumeric())
                dataLength = 22;
            else if (t.kind == OraType::Date)
                dataLength = 7;
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$columns\" SET data_type = ?, data_length = ?, data_precision = ?, data_scale = ?, "
                                         "char_used = ?, char_length = ?, type_text = ? WHERE object_id = ? AND column_name = ?"))
                .bind(1, t.name())
                .bind(2, dataLength)
                .bind(3, t.precision >= 0 && t.kind != OraType::Timestamp ? QVariant(t.precision) : QVariant())
                .bind(4, t.kind == OraType::Number && t.scale != -1 ? QVariant(t.scale) : QVariant())
                .bind(5, t.isCharacter() && t.kind != OraType::Clob && t.kind != OraType::Long
                             ? QVariant(t.charSemantics ? QStringLiteral("C") : QStringLiteral("B"))
                             : QVariant())
                .bind(6, t.isCharacter() ? t.length : 0)
                .bind(7, t.sqlText())
                .bind(8, rel.objectId)
                .bind(9, cd.name)
                .run();
        }
        if (cd.defaultExpr) {
            const QString dflt = translateColumnExpression(*cd.defaultExpr, {}, *this, nullptr, cd.defaultText);
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$columns\" SET data_default = ?, default_sqlite = ? WHERE object_id = ? AND column_name = ?"))
                .bindAll(cd.defaultText, dflt, rel.objectId, cd.name)
                .run();
        }
        bool notNull = false;
        for (const ConstraintDef &c : cd.constraints) {
            if (c.kind == ConstraintDef::NotNull) {
                notNull = true;
                if (!old->nullable)
                    fail(1442, QStringLiteral("column to be modified to NOT NULL is already NOT NULL"));
                recordConstraint(rel.owner, constraintName(c), c, rel.objectId, rel.name);
            } else {
                recordConstraint(rel.owner, constraintName(c), c, rel.objectId, rel.name);
            }
        }
        if (notNull)
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$columns\" SET nullable = 'N' WHERE object_id = ? AND column_name = ?")).bindAll(rel.objectId, cd.name).run();
        if (cd.explicitNull) {
            if (old->nullable)
                fail(1451, QStringLiteral("column to be modified to NULL cannot be modified to NULL"));
            for (const ConstraintRow &c : constraintsOf(rel.owner, rel.name))
                if (c.type == QLatin1String("P") && c.columns.contains(cd.name) && c.enabled())
                    fail(1451, QStringLiteral("column to be modified to NULL cannot be modified to NULL"));
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name IN (SELECT constraint_name FROM "
                                         "\"vm$constraints\" WHERE owner = ? AND table_id = ? AND constraint_type = 'C' AND search_condition = ?)"))
                .bindAll(rel.owner, rel.owner, rel.objectId, QString(col + QStringLiteral(" IS NOT NULL")))
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$constraints\" WHERE owner = ? AND table_id = ? AND constraint_type = 'C' AND search_condition = ?"))
                .bindAll(rel.owner, rel.objectId, QString(col + QStringLiteral(" IS NOT NULL")))
                .run();
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$columns\" SET nullable = 'Y' WHERE object_id = ? AND column_name = ?")).bindAll(rel.objectId, cd.name).run();
        }
    }
    rebuildStorage(rel.objectId);
}

void LocalCatalog::dropColumns(const RelationInfo &rel, const QStringList &names, bool cascade)
{
    for (const QString &name : names) {
        bool found = false;
        for (const ColumnInfo &ci : rel.columns)
            found = found || ci.name == name;
        if (!found)
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(name));
    }
    if (names.size() >= rel.columns.size())
        fail(12983, QStringLiteral("cannot drop all columns in a table"));
    for (ConstraintRow c : constraintsOf(rel.owner, rel.name)) {
        if (c.type == QLatin1String("C") && c.columns.isEmpty() && !c.search.isEmpty()) {
            // A check names its columns in its condition.
            const Statement probe = parseStatement(QStringLiteral("SELECT 1 FROM DUAL WHERE ") + c.search);
            std::function<void(const Expr *)> collect = [&](const Expr *e) {
                if (!e)
                    return;
                if (e->kind == Expr::Column && !e->parts.isEmpty() && !c.columns.contains(e->parts.last()))
                    c.columns << e->parts.last();
                for (const auto &a : e->args)
                    collect(a.get());
                collect(e->elseExpr.get());
            };
            collect(probe.select->where.get());
        }
        bool uses = false;
        for (const QString &n : names)
            uses = uses || c.columns.contains(n);
        if (!uses)
            continue;
        bool all = true;
        for (const QString &col : c.columns)
            all = all && names.contains(col);
        if (!all)
            fail(12991, QStringLiteral("column is referenced in a multi-column constraint"));
        if ((c.type == QLatin1String("P") || c.type == QLatin1String("U")) && !cascade
            && queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE constraint_type = 'R' AND r_owner = ? AND r_constraint_name = ?"),
                          {rel.owner, c.name})
                   .isValid())
            fail(12992, QStringLiteral("cannot drop parent key column"));
        dropConstraintRows(rel.owner, c.name, true);
    }
    // Indexes on a dropped column go with it.
    SqlStmt ix(m_db, QStringLiteral("SELECT DISTINCT i.object_id, i.owner, i.index_name FROM \"vm$indexes\" i JOIN \"vm$ind_columns\" c "
                                    "ON c.index_id = i.object_id WHERE i.table_id = ? AND c.column_name IN (SELECT value FROM json_each(?))"));
    ix.bindAll(rel.objectId, jsonList(names));
    QList<QPair<qint64, QString>> indexes;
    while (ix.step())
        indexes << qMakePair(ix.integer(0), ix.text(1) + QLatin1Char('.') + ix.text(2));
    for (const auto &i : std::as_const(indexes)) {
        exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(i.second)));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE object_id = ?")).bind(1, i.first).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?")).bind(1, i.first).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bind(1, i.first).run();
    }
    for (const QString &name : names) {
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ? AND column_name = ?")).bindAll(rel.objectId, name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$comments\" WHERE owner = ? AND table_name = ? AND column_name = ?"))
            .bindAll(rel.owner, rel.name, name)
            .run();
    }
    invalidateDependents(rel.objectId);
    // Column numbers close up, as Oracle shows them after a drop.
    exec(QStringLiteral("UPDATE \"vm$columns\" SET column_id = -column_id WHERE object_id = %1").arg(rel.objectId));
    exec(QStringLiteral("UPDATE \"vm$columns\" SET column_id = (SELECT count(*) FROM \"vm$columns\" c2 WHERE c2.object_id = \"vm$columns\".object_id "
                        "AND c2.column_id >= \"vm$columns\".column_id) WHERE object_id = %1")
             .arg(rel.objectId));
    rebuildStorage(rel.objectId);
}

// Removes a constraint from the catalog, with the index Oracle made for a key.
void LocalCatalog::dropConstraintRows(const QString &owner, const QString &name, bool cascade)
{
    const QString type = queryValue(m_db, QStringLiteral("SELECT constraint_type FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
                                    {owner, name})
                             .toString();
    if (type == QLatin1String("P") || type == QLatin1String("U")) {
        SqlStmt refs(m_db, QStringLiteral("SELECT owner, constraint_name FROM \"vm$constraints\" WHERE constraint_type = 'R' AND r_owner = ? "
                                          "AND r_constraint_name = ?"));
        refs.bindAll(owner, name);
        QList<QPair<QString, QString>> children;
        while (refs.step())
            children << qMakePair(refs.text(0), refs.text(1));
        if (!children.isEmpty() && !cascade)
            fail(2273, QStringLiteral("this unique/primary key is referenced by some foreign keys"));
        for (const auto &c : std::as_const(children)) {
            for (const char *kind : {"fk$i$", "fk$u$", "fk$d$", "fk$p$"})
                exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdent(QLatin1String(kind) + c.first + QLatin1Char('.') + c.second)));
            dropConstraintRows(c.first, c.second, false);
        }
        const QVariant iid = queryValue(m_db, QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE owner = ? AND index_name = ?"), {owner, name});
        if (iid.isValid()) {
            exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(owner + QLatin1Char('.') + name)));
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE object_id = ?")).bind(1, iid).run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?")).bind(1, iid).run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bind(1, iid).run();
        }
    }
    for (const char *kind : {"fk$i$", "fk$u$", "fk$d$", "fk$p$", "ck$I$", "ck$U$", "nn$I$", "nn$U$"})
        exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdent(QLatin1String(kind) + owner + QLatin1Char('.') + name)));
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ?")).bindAll(owner, name).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?")).bindAll(owner, name).run();
}

void LocalCatalog::dropConstraint(const RelationInfo &rel, const QString &name, bool cascade)
{
    bool found = false;
    for (const ConstraintRow &c : constraintsOf(rel.owner, rel.name)) {
        if (c.name != name)
            continue;
        found = true;
        if (c.columns.size() == 1 && isNotNullCheck(c.type, c.search, c.columns.first()))
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$columns\" SET nullable = 'Y' WHERE object_id = ? AND column_name = ?"))
                .bindAll(rel.objectId, c.columns.first())
                .run();
    }
    if (!found)
        fail(2443, QStringLiteral("Cannot drop constraint  - nonexistent constraint"));
    dropConstraintRows(rel.owner, name, cascade);
    rebuildStorage(rel.objectId);
}

std::optional<bool> LocalCatalog::isDeferrable(const QString &tag)
{
    const QVariant v = queryValue(m_db, QStringLiteral("SELECT \"deferrable\" FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
                                  {tag.section(QLatin1Char('.'), 0, 0), tag.section(QLatin1Char('.'), 1)});
    if (!v.isValid())
        return std::nullopt;
    return v.toString() == QLatin1String("DEFERRABLE");
}

bool LocalCatalog::foreignKeyBroken(const QString &tag)
{
    const QString owner = tag.section(QLatin1Char('.'), 0, 0), name = tag.section(QLatin1Char('.'), 1);
    SqlStmt row(m_db, QStringLiteral("SELECT c.table_name, c.r_owner, p.table_name, c.r_constraint_name FROM \"vm$constraints\" c "
                                     "JOIN \"vm$constraints\" p ON p.owner = c.r_owner AND p.constraint_name = c.r_constraint_name "
                                     "WHERE c.owner = ? AND c.constraint_name = ? AND c.constraint_type = 'R' AND c.status = 'ENABLED'"));
    row.bindAll(owner, name);
    if (!row.step())
        return false; // dropped or disabled since: nothing left to check
    const auto child = relationByName(owner, row.text(0));
    const auto parent = relationByName(row.text(1), row.text(2));
    const QStringList cols = keyColumns(owner, name), pcols = keyColumns(row.text(1), row.text(3));
    if (!child || !parent || cols.size() != pcols.size() || cols.isEmpty())
        return false;
    return hasOrphanRows(m_db, child->storage, cols, parent->storage, pcols);
}

void LocalCatalog::setConstraintState(const RelationInfo &rel, const QString &name, bool enable, bool validate)
{
    ConstraintRow row;
    bool found = false;
    for (const ConstraintRow &c : constraintsOf(rel.owner, rel.name))
        if (c.name == name) {
            row = c;
            found = true;
        }
    if (!found)
        fail(2431, QStringLiteral("cannot disable constraint (%1) - no such constraint").arg(name));
    if (!enable && (row.type == QLatin1String("P") || row.type == QLatin1String("U"))) {
        SqlStmt refs(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE constraint_type = 'R' AND status = 'ENABLED' AND r_owner = ? "
                                          "AND r_constraint_name = ?"));
        refs.bindAll(rel.owner, name);
        if (refs.step())
            fail(2297, QStringLiteral("cannot disable constraint (%1.%2) - dependencies exist").arg(rel.owner, name));
    }
    if (enable && row.type == QLatin1String("R") && validate) {
        const QString parentTable = queryValue(m_db, QStringLiteral("SELECT table_name FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
                                               {row.rOwner, row.rName})
                                        .toString();
        if (hasOrphanRows(m_db, rel.storage, row.columns, row.rOwner + QLatin1Char('.') + parentTable, keyColumns(row.rOwner, row.rName)))
            fail(2298, QStringLiteral("cannot validate (%1.%2) - parent keys not found").arg(rel.owner, name));
    }
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$constraints\" SET status = ?, validated = ?, last_change = ? WHERE owner = ? AND constraint_name = ?"))
        .bindAll(enable ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"),
                 enable && validate ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED"), catalogTime(), rel.owner, name)
        .run();
    if (row.columns.size() == 1 && isNotNullCheck(row.type, row.search, row.columns.first()))
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$columns\" SET nullable = ? WHERE object_id = ? AND column_name = ?"))
            .bindAll(enable ? QStringLiteral("N") : QStringLiteral("Y"), rel.objectId, row.columns.first())
            .run();
    rebuildStorage(rel.objectId);
}

void LocalCatalog::renameConstraint(const RelationInfo &rel, const QString &from, const QString &to)
{
    if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ? AND table_id = ?"),
                    {rel.owner, from, rel.objectId})
             .isValid())
        fail(23292, QStringLiteral("The constraint does not exist"));
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"), {rel.owner, to}).isValid())
        fail(2264, QStringLiteral("name already used by an existing constraint"));
    // The triggers carry the old name: they are made anew by the rebuild.
    for (const char *kind : {"fk$i$", "fk$u$", "fk$d$", "fk$p$"})
        exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdent(QLatin1String(kind) + rel.owner + QLatin1Char('.') + from)));
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$constraints\" SET constraint_name = ?, generated = 'USER NAME' WHERE owner = ? AND constraint_name = ?"))
        .bindAll(to, rel.owner, from)
        .run();
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$constraints\" SET r_constraint_name = ? WHERE r_owner = ? AND r_constraint_name = ?"))
        .bindAll(to, rel.owner, from)
        .run();
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$cons_columns\" SET constraint_name = ? WHERE owner = ? AND constraint_name = ?"))
        .bindAll(to, rel.owner, from)
        .run();
    rebuildStorage(rel.objectId);
}

// ---------------------------------------------------------------- options and partitions

void upgradeCatalog(sqlite3 *db)
{
    execSql(db, QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"vm$part_objects\" (object_id INTEGER PRIMARY KEY, object_type TEXT, method TEXT, "
        "sub_method TEXT, key_columns TEXT, sub_key_columns TEXT, def_subpartition_count INTEGER, locality TEXT, "
        "interval_text TEXT, options TEXT);"
        "CREATE TABLE IF NOT EXISTS \"vm$partitions\" (object_id INTEGER, partition_name TEXT, subpartition_name TEXT, "
        "position INTEGER, sub_position INTEGER, high_value TEXT, tablespace_name TEXT, options TEXT, num_rows INTEGER, "
        "last_analyzed TEXT);"
        "CREATE INDEX IF NOT EXISTS \"vm$partitions_object\" ON \"vm$partitions\" (object_id);"
        "CREATE TABLE IF NOT EXISTS \"vm$table_stats\" (object_id INTEGER PRIMARY KEY, num_rows INTEGER, blocks INTEGER, "
        "empty_blocks INTEGER, avg_row_len INTEGER, sample_size INTEGER, last_analyzed TEXT);"
));
    createQueueCatalog(db);
    // Columns later builds added to catalog tables of earlier ones.
    if (!queryValue(db, QStringLiteral("SELECT 1 FROM pragma_table_info('vm$views') WHERE name = 'create_text'")).isValid())
        execSql(db, QStringLiteral("ALTER TABLE \"vm$views\" ADD COLUMN create_text TEXT"));
}

void LocalCatalog::recordPartitions(qint64 objectId, const QString &objectType, const PartitionSpec &spec, const OptionList &defaults,
                                    const QStringList &tableColumns)
{
    for (const QString &c : spec.columns + spec.subColumns)
        if (!tableColumns.contains(c))
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$part_objects\" VALUES (?,?,?,?,?,?,?,?,?,?)"))
        .bind(1, objectId)
        .bind(2, objectType)
        .bind(3, spec.method)
        .bind(4, spec.subMethod.isEmpty() ? QVariant() : QVariant(spec.subMethod))
        .bind(5, jsonList(spec.columns))
        .bind(6, jsonList(spec.subColumns))
        .bind(7, spec.subMethod.isEmpty() ? 0 : std::max<qsizetype>(spec.subpartitionCount, qsizetype(spec.subTemplate.size())))
        .bind(8, spec.local ? QStringLiteral("LOCAL") : QStringLiteral("GLOBAL"))
        .bind(9, spec.interval.isEmpty() ? QVariant() : QVariant(spec.interval))
        .bind(10, writeOptions(defaults))
        .run();
    std::vector<PartitionDef> parts = spec.partitions;
    if (parts.empty()) {
        // PARTITIONS n: system-named partitions, the tablespaces of STORE IN taken in turn.
        for (int i = 0; i < spec.partitionCount; ++i) {
            PartitionDef p;
            if (!spec.storeIn.isEmpty())
                p.options << qMakePair(QStringLiteral("TABLESPACE"), spec.storeIn[i % spec.storeIn.size()]);
            parts.push_back(std::move(p));
        }
    }
    QSet<QString> names;
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartitionDef &p = parts[i];
        if (spec.method == QLatin1String("RANGE") && i + 1 < parts.size() && p.highValue.toUpper().contains(QLatin1String("MAXVALUE"))
            && spec.columns.size() == 1)
            fail(14037, QStringLiteral("partition bound of partition \"%1\" is too high").arg(parts[i + 1].name));
        const QString name = p.name.isEmpty() ? QStringLiteral("SYS_P%1").arg(newObjectId()) : p.name;
        if (names.contains(name))
            fail(14012, QStringLiteral("resulting partition name conflicts with that of an existing partition"));
        names.insert(name);
        PartitionDef named = p;
        named.name = name;
        addPartitionRows(objectId, named, int(i) + 1, spec, defaults);
    }
}

// One partition with its subpartitions: named ones, the template's, or n system-named ones.
void LocalCatalog::addPartitionRows(qint64 objectId, const PartitionDef &p, int position, const PartitionSpec &spec,
                                    const OptionList &defaults)
{
    QString tablespace = optionOf(p.options, QStringLiteral("TABLESPACE"));
    if (tablespace.isEmpty())
        tablespace = optionOf(defaults, QStringLiteral("TABLESPACE"));
    if (tablespace.isEmpty())
        tablespace = QStringLiteral("USERS");
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$partitions\" (object_id, partition_name, subpartition_name, position, sub_position, "
                                 "high_value, tablespace_name, options) VALUES (?,?,NULL,?,NULL,?,?,?)"))
        .bindAll(objectId, p.name, position, p.highValue.isEmpty() ? QVariant() : QVariant(p.highValue), tablespace, writeOptions(p.options))
        .run();
    if (spec.subMethod.isEmpty())
        return;
    std::vector<PartitionDef> subs = p.subpartitions;
    if (subs.empty() && !spec.subTemplate.empty()) {
        for (const PartitionDef &t : spec.subTemplate) {
            PartitionDef s = t;
            s.name = p.name + QLatin1Char('_') + t.name;
            subs.push_back(std::move(s));
        }
    }
    if (subs.empty()) {
        const int count = p.subpartitionCount > 0 ? p.subpartitionCount : std::max(spec.subpartitionCount, 1);
        for (int i = 0; i < count; ++i) {
            PartitionDef s;
            if (!spec.subStoreIn.isEmpty())
                s.options << qMakePair(QStringLiteral("TABLESPACE"), spec.subStoreIn[i % spec.subStoreIn.size()]);
            if (spec.subMethod == QLatin1String("LIST") && count == 1)
                s.highValue = QStringLiteral("DEFAULT");
            subs.push_back(std::move(s));
        }
    }
    QSet<QString> names;
    for (size_t i = 0; i < subs.size(); ++i) {
        const PartitionDef &s = subs[i];
        const QString name = s.name.isEmpty() ? QStringLiteral("SYS_SUBP%1").arg(newObjectId()) : s.name;
        if (names.contains(name))
            fail(14012, QStringLiteral("resulting partition name conflicts with that of an existing partition"));
        names.insert(name);
        QString subTablespace = optionOf(s.options, QStringLiteral("TABLESPACE"));
        if (subTablespace.isEmpty())
            subTablespace = tablespace;
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$partitions\" (object_id, partition_name, subpartition_name, position, sub_position, "
                                     "high_value, tablespace_name, options) VALUES (?,?,?,?,?,?,?,?)"))
            .bindAll(objectId, p.name, name, position, int(i) + 1, s.highValue.isEmpty() ? QVariant() : QVariant(s.highValue),
                     subTablespace, writeOptions(s.options))
            .run();
    }
}

// The rows of a table that fall in one of its partitions, as an SQLite condition over the table's
// columns; empty when the partitioning cannot say (hash), so the caller leaves the rows.
QString LocalCatalog::partitionCondition(const RelationInfo &rel, const QString &partition)
{
    const QString method = queryValue(m_db, QStringLiteral("SELECT method FROM \"vm$part_objects\" WHERE object_id = ?"), {rel.objectId}).toString();
    QStringList keys;
    SqlStmt k(m_db, QStringLiteral("SELECT value FROM \"vm$part_objects\", json_each(key_columns) WHERE object_id = ?"));
    k.bind(1, rel.objectId);
    while (k.step())
        keys << k.text(0);
    if (keys.isEmpty() || method == QLatin1String("HASH"))
        return {};
    QList<QPair<QString, QString>> bounds; // partition, high value in order
    SqlStmt b(m_db, QStringLiteral("SELECT partition_name, high_value FROM \"vm$partitions\" WHERE object_id = ? AND subpartition_name IS NULL "
                                   "ORDER BY position"));
    b.bind(1, rel.objectId);
    while (b.step())
        bounds << qMakePair(b.text(0), b.text(1));
    QStringList quotedKeys;
    for (const QString &key : std::as_const(keys))
        quotedKeys << quoteIdent(key);
    const QString keyList = keys.size() == 1 ? quotedKeys.first() : QLatin1Char('(') + quotedKeys.join(QStringLiteral(", ")) + QLatin1Char(')');
    auto translate = [&](const QString &oracle) {
        const Statement probe = parseStatement(QStringLiteral("SELECT 1 FROM DUAL WHERE ") + oracle);
        return translateColumnExpression(*probe.select->where, rel.columns, *this, nullptr, oracle);
    };
    auto below = [&](const QString &high) -> QString {
        if (high.toUpper().contains(QLatin1String("MAXVALUE")))
            return QStringLiteral("1");
        return translate(keyList.isEmpty() ? QString() : (keys.size() == 1 ? keys.first() : QLatin1Char('(') + keys.join(QStringLiteral(", ")) + QLatin1Char(')'))
                         + QStringLiteral(" < ") + (keys.size() == 1 ? high : QLatin1Char('(') + high + QLatin1Char(')')));
    };
    for (int i = 0; i < bounds.size(); ++i) {
        if (bounds[i].first != partition)
            continue;
        if (method == QLatin1String("RANGE")) {
            QString cond = QLatin1Char('(') + below(bounds[i].second) + QLatin1Char(')');
            if (i > 0)
                cond += QStringLiteral(" AND NOT (") + below(bounds[i - 1].second) + QLatin1Char(')');
            return cond;
        }
        // LIST: the values of the partition, or for DEFAULT none of the others'.
        if (bounds[i].second.trimmed().toUpper() == QLatin1String("DEFAULT")) {
            QStringList others;
            for (int j = 0; j < bounds.size(); ++j)
                if (j != i)
                    others << bounds[j].second;
            return others.isEmpty() ? QStringLiteral("1") : QStringLiteral("NOT (coalesce(") + translate(keys.first() + QStringLiteral(" IN (") + others.join(QStringLiteral(", ")) + QStringLiteral(")")) + QStringLiteral(", 0))");
        }
        return translate(keys.first() + QStringLiteral(" IN (") + bounds[i].second + QLatin1Char(')'));
    }
    fail(2149, QStringLiteral("Specified partition does not exist"));
}

void LocalCatalog::alterTableOptions(const RelationInfo &rel, const AlterTable &at)
{
    const bool partitioned = queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$part_objects\" WHERE object_id = ?"), {rel.objectId}).isValid();
    switch (at.action) {
    case AlterTable::AddPartition: {
        if (!partitioned)
            fail(14501, QStringLiteral("object is not partitioned"));
        PartitionSpec spec;
        SqlStmt po(m_db, QStringLiteral("SELECT method, sub_method, def_subpartition_count FROM \"vm$part_objects\" WHERE object_id = ?"));
        po.bind(1, rel.objectId);
        po.step();
        spec.method = po.text(0);
        spec.subMethod = po.text(1);
        spec.subpartitionCount = int(po.integer(2));
        PartitionDef p = at.partitions.front();
        if (spec.method == QLatin1String("RANGE")) {
            const QString last = queryValue(m_db, QStringLiteral("SELECT high_value FROM \"vm$partitions\" WHERE object_id = ? AND subpartition_name IS NULL "
                                                                 "ORDER BY position DESC LIMIT 1"),
                                            {rel.objectId})
                                     .toString();
            if (last.toUpper().contains(QLatin1String("MAXVALUE")) || p.highValue.isEmpty())
                fail(14074, QStringLiteral("partition bound must collate higher than that of the last partition"));
        }
        if (p.name.isEmpty())
            p.name = QStringLiteral("SYS_P%1").arg(newObjectId());
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$partitions\" WHERE object_id = ? AND partition_name = ?"), {rel.objectId, p.name}).isValid())
            fail(14013, QStringLiteral("duplicate partition name"));
        const int position = int(queryValue(m_db, QStringLiteral("SELECT coalesce(max(position), 0) + 1 FROM \"vm$partitions\" WHERE object_id = ?"),
                                            {rel.objectId})
                                     .toLongLong());
        OptionList defaults;
        defaults << qMakePair(QStringLiteral("TABLESPACE"),
                              queryValue(m_db, QStringLiteral("SELECT tablespace_name FROM \"vm$tables\" WHERE object_id = ?"), {rel.objectId}).toString());
        addPartitionRows(rel.objectId, p, position, spec, defaults);
        return;
    }
    case AlterTable::DropPartition:
    case AlterTable::TruncatePartition: {
        if (!partitioned)
            fail(14501, QStringLiteral("object is not partitioned"));
        const QString name = at.names.first();
        const QString cond = partitionCondition(rel, name);
        if (at.action == AlterTable::DropPartition
            && queryValue(m_db, QStringLiteral("SELECT count(*) FROM \"vm$partitions\" WHERE object_id = ? AND subpartition_name IS NULL"),
                          {rel.objectId})
                       .toLongLong()
                <= 1)
            fail(14083, QStringLiteral("cannot drop the only partition of a partitioned table"));
        if (!cond.isEmpty())
            exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(rel.storage), cond));
        if (at.action == AlterTable::DropPartition) {
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$partitions\" WHERE object_id = ? AND partition_name = ?")).bindAll(rel.objectId, name).run();
            exec(QStringLiteral("UPDATE \"vm$partitions\" SET position = (SELECT count(DISTINCT p2.partition_name) FROM \"vm$partitions\" p2 "
                                "WHERE p2.object_id = \"vm$partitions\".object_id AND p2.position <= \"vm$partitions\".position) "
                                "WHERE object_id = %1")
                     .arg(rel.objectId));
        }
        return;
    }
    case AlterTable::EnableAllTriggers:
    case AlterTable::DisableAllTriggers:
        setTableTriggersEnabled(m_db, rel.owner, rel.name, at.action == AlterTable::EnableAllTriggers);
        return;
    case AlterTable::Move:
        if (!at.names.isEmpty()) {
            if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$partitions\" WHERE object_id = ? AND partition_name = ?"),
                            {rel.objectId, at.names.first()})
                     .isValid())
                fail(2149, QStringLiteral("Specified partition does not exist"));
            const QString ts = optionOf(at.options, QStringLiteral("TABLESPACE"));
            SqlStmt old(m_db, QStringLiteral("SELECT options FROM \"vm$partitions\" WHERE object_id = ? AND partition_name = ? AND subpartition_name IS NULL"));
            old.bindAll(rel.objectId, at.names.first());
            old.step();
            const QString merged = writeOptions(mergeOptions(readOptions(old.text(0)), at.options));
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$partitions\" SET options = ?, tablespace_name = coalesce(?, tablespace_name) "
                                         "WHERE object_id = ? AND partition_name = ? AND subpartition_name IS NULL"))
                .bindAll(merged, ts.isEmpty() ? QVariant() : QVariant(ts), rel.objectId, at.names.first())
                .run();
            return;
        }
        break;
    default:
        break;
    }
    // Physical attributes, storage, logging, parallel ... of the table itself.
    const QString oldText = queryValue(m_db, QStringLiteral("SELECT options FROM \"vm$tables\" WHERE object_id = ?"), {rel.objectId}).toString();
    const OptionList merged = mergeOptions(readOptions(oldText), at.options);
    const QString ts = optionOf(at.options, QStringLiteral("TABLESPACE"));
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$tables\" SET options = ?, tablespace_name = coalesce(?, tablespace_name) WHERE object_id = ?"))
        .bindAll(writeOptions(merged), ts.isEmpty() ? QVariant() : QVariant(ts), rel.objectId)
        .run();
}

void LocalCatalog::analyze(const QString &kind, const ObjectName &name, const QString &partition, const QString &action)
{
    const QString owner = ownerOf(name);
    if (kind != QLatin1String("TABLE")) {
        // Index (and cluster) statistics are not kept; the object must exist all the same.
        if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
                        {owner, name.name, kind})
                 .isValid())
            fail(kind == QLatin1String("INDEX") ? 1418 : 942,
                 kind == QLatin1String("INDEX") ? QStringLiteral("specified index does not exist") : QStringLiteral("table or view does not exist"));
        return;
    }
    auto rel = relationByName(owner, name.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("ANALYZE ANY")))
        fail(1031, QStringLiteral("insufficient privileges"));
    if (action == QLatin1String("VALIDATE"))
        return;
    QString where;
    if (!partition.isEmpty()) {
        where = partitionCondition(*rel, partition);
        if (where.isEmpty())
            where = QStringLiteral("1");
    }
    if (action == QLatin1String("DELETE")) {
        if (partition.isEmpty())
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$table_stats\" WHERE object_id = ?")).bind(1, rel->objectId).run();
        else
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$partitions\" SET num_rows = NULL, last_analyzed = NULL WHERE object_id = ? AND partition_name = ?"))
                .bindAll(rel->objectId, partition)
                .run();
        return;
    }
    // Rows and their average length (the bytes of every value plus Oracle's row and column
    // overhead); blocks as 8 KB blocks filled to PCTFREE 10.
    QStringList lengths;
    for (const ColumnInfo &c : rel->columns)
        lengths << QStringLiteral("coalesce(length(CAST(%1 AS BLOB)), 0) + 1").arg(quoteIdent(c.name));
    SqlStmt st(m_db, QStringLiteral("SELECT count(*), avg(%1) FROM %2%3")
                         .arg(lengths.isEmpty() ? QStringLiteral("0") : lengths.join(QStringLiteral(" + ")), quoteIdent(rel->storage),
                              where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    st.step();
    const qint64 rows = st.integer(0);
    const qint64 avgLen = rows ? qint64(st.value(1).toDouble() + 3.5) : 0;
    const qint64 blocks = rows ? (rows * avgLen) / 7372 + 1 : 0;
    if (!partition.isEmpty()) {
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$partitions\" SET num_rows = ?, last_analyzed = ? WHERE object_id = ? AND partition_name = ?"))
            .bindAll(rows, catalogTime(), rel->objectId, partition)
            .run();
        return;
    }
    SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$table_stats\" VALUES (?,?,?,?,?,?,?)"))
        .bindAll(rel->objectId, rows, blocks, 0, avgLen, rows, catalogTime())
        .run();
}

// SQLite renames neither views nor indexes: the object is made again under its new name.
void LocalCatalog::recreateUnderName(const char *type, const QString &oldKey, const QString &newKey)
{
    const QString sql = queryValue(m_db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = lower(?) AND name = ?"),
                                   {QString::fromLatin1(type), oldKey})
                            .toString();
    if (sql.isEmpty())
        return;
    exec(QStringLiteral("DROP %1 %2").arg(QLatin1String(type), quoteIdent(oldKey)));
    QString renamed = sql;
    renamed.replace(renamed.indexOf(quoteIdent(oldKey)), quoteIdent(oldKey).size(), quoteIdent(newKey));
    exec(renamed);
}

void LocalCatalog::rename(const QString &from, const QString &to)
{
    const QString owner = currentSchema();
    qint64 id = 0;
    QString type;
    {
        SqlStmt obj(m_db, QStringLiteral("SELECT object_id, object_type FROM \"vm$objects\" WHERE owner = ? AND object_name = ? "
                                         "AND object_type IN ('TABLE', 'VIEW', 'SEQUENCE', 'SYNONYM')"));
        obj.bindAll(owner, from);
        if (!obj.step())
            fail(4043, QStringLiteral("object %1 does not exist").arg(from));
        id = obj.integer(0);
        type = obj.text(1);
    }
    if (type == QLatin1String("TABLE")) {
        AlterTable at;
        at.table.name = from;
        at.action = AlterTable::RenameTo;
        at.names << to;
        alterTable(at);
        return;
    }
    requireFreeName(owner, to);
    if (type == QLatin1String("VIEW")) {
        recreateUnderName("VIEW", owner + QLatin1Char('.') + from, owner + QLatin1Char('.') + to);
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$views\" SET view_name = ? WHERE object_id = ?")).bindAll(to, id).run();
    } else if (type == QLatin1String("SEQUENCE")) {
        // The numbers handed out so far stay handed out: the renamed sequence goes on from there.
        const QString oldKey = owner + QLatin1Char('.') + from;
        const QVariant next = m_session.m_instance->lastNumber(oldKey);
        if (next.isValid())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$sequences\" SET start_with = ? WHERE object_id = ?")).bindAll(next, id).run();
        m_session.m_instance->dropSequenceCache(oldKey);
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$sequences\" SET sequence_name = ? WHERE object_id = ?")).bindAll(to, id).run();
    } else {
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$synonyms\" SET synonym_name = ? WHERE owner = ? AND synonym_name = ?")).bindAll(to, owner, from).run();
    }
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET object_name = ?, last_ddl_time = ? WHERE object_id = ?")).bindAll(to, catalogTime(), id).run();
    m_relations.clear();
}

void LocalCatalog::invalidateDependents(qint64 objectId)
{
    SqlStmt st(m_db, QStringLiteral("SELECT owner, object_name FROM \"vm$objects\" WHERE object_id = ?"));
    st.bind(1, objectId);
    if (st.step())
        engine::invalidateDependents(m_db, st.text(0), st.text(1));
    m_relations.clear();
}

void LocalCatalog::alterView(const ObjectName &view, bool compile)
{
    const QString owner = ownerOf(view);
    qint64 id = 0;
    QString text;
    {
        SqlStmt st(m_db, QStringLiteral("SELECT v.object_id, v.create_text FROM \"vm$views\" v WHERE v.owner = ? AND v.view_name = ?"));
        st.bindAll(owner, view.name);
        if (!st.step())
            fail(942, QStringLiteral("table or view does not exist"));
        id = st.integer(0);
        text = st.text(1);
    }
    if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("ALTER ANY TABLE")))
        fail(1031, QStringLiteral("insufficient privileges"));
    if (!compile)
        return;
    if (text.isEmpty()) {
        // A view made by an older build: its query text is all there is; it stays as it is.
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?")).bindAll(catalogTime(), id).run();
        return;
    }
    // Compiling makes the view anew from its own statement, as CREATE OR REPLACE FORCE would.
    Statement again = parseStatement(text);
    if (again.kind != Statement::CreateView || !again.createView)
        fail(4063, QStringLiteral("view \"%1\".\"%2\" has errors").arg(owner, view.name));
    again.createView->orReplace = true;
    again.createView->force = true;
    createView(*again.createView, text);
    if (queryValue(m_db, QStringLiteral("SELECT status FROM \"vm$objects\" WHERE object_id = ?"), {id}).toString() == QLatin1String("INVALID"))
        fail(24344, QStringLiteral("success with compilation error"));
}

void LocalCatalog::alterIndex(const AlterTable &at)
{
    const QString owner = ownerOf(at.table);
    qint64 id = 0;
    QString oldOptions;
    {
        // Read and let go: an open statement would keep SQLite from dropping the index.
        SqlStmt ix(m_db, QStringLiteral("SELECT object_id, options FROM \"vm$indexes\" WHERE owner = ? AND index_name = ?"));
        ix.bindAll(owner, at.table.name);
        if (!ix.step())
            fail(1418, QStringLiteral("specified index does not exist"));
        id = ix.integer(0);
        oldOptions = ix.text(1);
    }
    if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("ALTER ANY INDEX")))
        fail(1031, QStringLiteral("insufficient privileges"));
    switch (at.action) {
    case AlterTable::RenameTo: {
        const QString to = at.names.first();
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'INDEX'"), {owner, to})
                .isValid())
            fail(955, QStringLiteral("name is already used by an existing object"));
        recreateUnderName("INDEX", owner + QLatin1Char('.') + at.table.name, owner + QLatin1Char('.') + to);
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$indexes\" SET index_name = ? WHERE object_id = ?")).bindAll(to, id).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$constraints\" SET index_name = ? WHERE index_owner = ? AND index_name = ?"))
            .bindAll(to, owner, at.table.name)
            .run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET object_name = ? WHERE object_id = ?")).bindAll(to, id).run();
        break;
    }
    case AlterTable::RenameConstraint: // a partition
        if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$partitions\" WHERE object_id = ? AND partition_name = ?"), {id, at.names[0]})
                 .isValid())
            fail(2149, QStringLiteral("Specified partition does not exist"));
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$partitions\" SET partition_name = ? WHERE object_id = ? AND partition_name = ?"))
            .bindAll(at.names[1], id, at.names[0])
            .run();
        break;
    case AlterTable::Move: {
        // REBUILD: the index is consistent already; what changes is where and how it is stored.
        const QString ts = optionOf(at.options, QStringLiteral("TABLESPACE"));
        if (!at.names.isEmpty()) {
            if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$partitions\" WHERE object_id = ? AND (partition_name = ? OR subpartition_name = ?)"),
                            {id, at.names.first(), at.names.first()})
                     .isValid())
                fail(2149, QStringLiteral("Specified partition does not exist"));
            if (!ts.isEmpty())
                SqlStmt(m_db, QStringLiteral("UPDATE \"vm$partitions\" SET tablespace_name = ? WHERE object_id = ? AND (partition_name = ? OR subpartition_name = ?)"))
                    .bindAll(ts, id, at.names.first(), at.names.first())
                    .run();
            break;
        }
        OptionList merged = mergeOptions(readOptions(oldOptions), at.options);
        merged.removeIf([](const auto &o) { return o.first == QLatin1String("UNUSABLE"); });
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$indexes\" SET options = ?, tablespace_name = coalesce(?, tablespace_name) WHERE object_id = ?"))
            .bindAll(writeOptions(merged), ts.isEmpty() ? QVariant() : QVariant(ts), id)
            .run();
        break;
    }
    default: {
        OptionList changes = at.options;
        const QString word = at.names.value(0);
        if (word == QLatin1String("UNUSABLE") || word == QLatin1String("INVISIBLE") || word == QLatin1String("VISIBLE")
            || word.endsWith(QLatin1String("MONITORING USAGE")))
            changes << qMakePair(word == QLatin1String("VISIBLE") ? QStringLiteral("INVISIBLE") : word, QString());
        OptionList merged = mergeOptions(readOptions(oldOptions), changes);
        if (word == QLatin1String("VISIBLE"))
            merged.removeIf([](const auto &o) { return o.first == QLatin1String("INVISIBLE"); });
        if (word == QLatin1String("NOMONITORING USAGE"))
            merged.removeIf([](const auto &o) { return o.first == QLatin1String("MONITORING USAGE"); });
        const QString ts = optionOf(at.options, QStringLiteral("TABLESPACE"));
        if (!ts.isEmpty()) // an index moves only by a rebuild
            fail(2243, QStringLiteral("invalid ALTER INDEX or ALTER MATERIALIZED VIEW option"));
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$indexes\" SET options = ? WHERE object_id = ?")).bindAll(writeOptions(merged), id).run();
        break;
    }
    }
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?")).bindAll(catalogTime(), id).run();
    m_relations.clear();
}

} // namespace engine
