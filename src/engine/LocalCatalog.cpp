// The LOCAL instance's catalog: its tables, name resolution, privileges and DDL.
#include "engine/LocalCatalog.h"

#include "engine/LocalInstance.h"
#include "engine/SqliteUtil.h"
#include "engine/StorageDdl.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace engine {

namespace {

// Keeps an Oracle-style data dictionary in vm$ tables of a SQLite database and carries out parsed
// Oracle DDL against it. A DDL method typically resolves the owner, checks privileges and names,
// writes catalog rows and creates or changes the matching SQLite object, whose name is the one
// string OWNER.NAME. bootstrapCatalog must have filled the database first, because the other
// methods read its counters, users and grants. Name lookup goes through relationByName, which
// caches in m_relations, so DDL that changes a table or view clears that cache. Errors leave as
// EngineError with Oracle's number. No transaction is begun here, so undoing a statement that
// fails halfway is left to the caller.
[[noreturn]] void fail(int code, const QString &text)
{
    throw EngineError(code, text);
}

// Tables, columns, views, sequences and indexes hang together by object_id, while constraint
// columns, comments and object grants are tied to their table by owner and name. A rename or drop
// therefore has to treat the two groups differently. Several INSERT statements below give no
// column list, so the order of columns here is part of their contract. Names such as deferrable
// are quoted because they are SQLite keywords.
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
CREATE TABLE "vm$views" (object_id INTEGER PRIMARY KEY, owner TEXT, view_name TEXT, text TEXT, read_only TEXT, check_option TEXT);
CREATE TABLE "vm$sys_privs" (grantee TEXT, privilege TEXT, admin_option TEXT, PRIMARY KEY (grantee, privilege));
CREATE TABLE "vm$role_privs" (grantee TEXT, granted_role TEXT, admin_option TEXT, default_role TEXT DEFAULT 'YES',
  PRIMARY KEY (grantee, granted_role));
CREATE TABLE "vm$tab_privs" (grantee TEXT, owner TEXT, table_name TEXT, grantor TEXT, privilege TEXT, grantable TEXT,
  PRIMARY KEY (grantee, owner, table_name, privilege));
CREATE TABLE "vm$comments" (owner TEXT, table_name TEXT, column_name TEXT, comments TEXT);
CREATE TABLE "vm$quotas" (username TEXT, tablespace_name TEXT, max_bytes INTEGER, PRIMARY KEY (username, tablespace_name));
)SQL";

// Local time as text, year first and zero-padded, so that comparing two stored values as strings
// also compares them in time.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// SQLite column affinity for an Oracle type.
QString affinity(const OraType &t)
{
    // NUMERIC affinity makes SQLite store number-like text as a number, so '10' and 10 compare
    // equal and sort by value rather than by digits.
    if (t.isNumeric())
        return QStringLiteral("NUMERIC");
    // BLOB affinity converts nothing, so the bytes stay as they were bound.
    if (t.isBinary())
        return QStringLiteral("BLOB");
    // Dates and timestamps end up here too, along with character types and any kind that is
    // neither numeric nor binary. A number written to such a column is stored as its text.
    return QStringLiteral("TEXT");
}

// A constraint for the DDL code's own list: its check condition stays with the parsed statement,
// which outlives the copy, and is reached through checkSource.
ConstraintDef shallowCopy(const ConstraintDef &c)
{
    // The fields are copied one by one, so a field added to ConstraintDef has to be added here as
    // well or createTable and alterTable will work without it.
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
    // A borrowed pointer, not a copy: the parsed statement must stay alive while the copy is in
    // use. When the source is itself a shallow copy its check is empty, and the pointer it already
    // borrowed is handed on.
    copy.checkSource = c.check ? c.check.get() : c.checkSource;
    return copy;
}

// Builds the column lists of the generated SQL. The prefix goes in front of the quoted name, so a
// prefix of "p." gives p."A", p."B" for the names A and B. An empty list gives an empty text,
// which is not valid inside the parentheses of a key.
QString joinQuoted(const QStringList &names, const QString &prefix = QString())
{
    QStringList out;
    for (const QString &n : names)
        out << prefix + quoteIdent(n);
    return out.join(QStringLiteral(", "));
}

} // namespace

// Sixteen random bytes written as 32 hexadecimal digits. The stored salt is this text, and
// hashPassword works on the text too, so the two must not be switched to raw bytes separately.
QString newSalt()
{
    QByteArray salt(16, '\0');
    // The system generator draws from the operating system's random source, so salts do not follow
    // from a seed. bounded(256) gives 0 to 255, the full range of a byte.
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(salt.toHex());
}

// Derives the stored form of a password, 64 hexadecimal digits. The password is upper-cased first,
// so upper and lower case count as the same password. Any change to the steps, the separator or
// the number of rounds makes the hashes already stored in vm$users useless, since they can only be
// compared with a value computed in the same way.
QString hashPassword(const QString &password, const QString &salt)
{
    QByteArray h = (salt + QLatin1Char(':') + password.toUpper()).toUtf8();
    // Every round hashes the previous result with the salt appended. The first round starts from
    // the text "salt:PASSWORD", the later ones from a 32-byte digest. The repetition is there to
    // make trying many passwords slow.
    for (int i = 0; i < 4096; ++i)
        h = QCryptographicHash::hash(QByteArray(h + salt.toLatin1()), QCryptographicHash::Sha256);
    return QString::fromLatin1(h.toHex());
}

// Turns an empty database into a catalog with its fixed users, roles, grants and counters. The
// tables are created without IF NOT EXISTS, so a second run on the same database fails at the
// first one.
void bootstrapCatalog(sqlite3 *db)
{
    execSql(db, QString::fromUtf8(kCatalogDdl));
    // The same salt goes into the hash and into the salt column; without it in the row the hash
    // could not be computed again.
    const QString salt = newSalt();
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$users\" (user_id, username, password_hash, salt, default_tablespace, "
                               "temporary_tablespace, created) VALUES (0, 'SYS', ?, ?, 'SYSTEM', 'TEMP', ?)"))
        .bindAll(hashPassword(QStringLiteral("CHANGE_ON_INSTALL"), salt), salt, now())
        .run();
    // PUBLIC is a row in vm$users so that it has an id and counts as an existing owner. It gets no
    // password hash and is LOCKED, since it stands for everybody and is not an account to log in
    // with.
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$users\" (user_id, username, account_status, created) "
                               "VALUES (1, 'PUBLIC', 'LOCKED', ?)"))
        .bindAll(now())
        .run();
    // The counters start above the ids used by hand: users 0 and 1, roles 2 to 6 and objects 10
    // and 11 are taken, and new objects and users begin at 100. DUAL's id 10 is repeated in
    // relationByName, which builds its column itself, so no vm$columns row is written. The SELECT
    // grant to PUBLIC is what lets any user pass the privilege check in findRelation. SYS reaches
    // SELECT_CATALOG_ROLE through DBA.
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

LocalCatalog::LocalCatalog(sqlite3 *db, LocalSession &session) : m_db(db), m_session(session) {}

void LocalCatalog::exec(const QString &sql)
{
    execSql(m_db, sql);
}

// The schema that unqualified names belong to. It is kept apart from env().user, the logged-in
// user whom the privilege checks ask about, and the two can differ.
QString LocalCatalog::currentSchema() const
{
    return m_session.env().schema;
}

// An unqualified name belongs to the current schema. The DDL methods use this for the object being
// created or changed, which is why creating an object without naming an owner can still need an
// ANY privilege.
QString LocalCatalog::ownerOf(const ObjectName &n) const
{
    return n.owner.isEmpty() ? currentSchema() : n.owner;
}

// ---------------------------------------------------------------- privileges

QStringList LocalCatalog::rolesOf(const QString &grantee)
{
    // Collects the roles reached directly or through other roles. The result holds neither the
    // grantee itself nor PUBLIC, so callers that look for grants append both.
    QStringList roles;
    // PUBLIC is walked along with the grantee because roles granted to PUBLIC count for everyone.
    QStringList todo{grantee, QStringLiteral("PUBLIC")};
    while (!todo.isEmpty()) {
        const QString g = todo.takeFirst();
        SqlStmt st(m_db, QStringLiteral("SELECT granted_role FROM \"vm$role_privs\" WHERE grantee = ?"));
        st.bind(1, g);
        while (st.step()) {
            const QString r = st.text(0);
            // A role is queued only the first time it turns up, which keeps the walk finite even
            // when roles are granted in a circle. For SYS the walk finds DBA, then
            // SELECT_CATALOG_ROLE through DBA, and then the queue runs dry.
            if (!roles.contains(r)) {
                roles << r;
                todo << r;
            }
        }
    }
    return roles;
}

// Tells whether the session's user may see an object at all, which is less than being allowed to
// read it: a grant of any privilege is enough. With an empty name the question is about the
// schema, and one grant on any of its objects answers yes. Results are kept in m_visible under
// "OWNER.NAME", so repeated questions cost no query.
bool LocalCatalog::isVisible(const QString &owner, const QString &name)
{
    const QString user = m_session.env().user;
    if (owner == user || user == QLatin1String("SYS"))
        return true;
    const QString key = owner + QLatin1Char('.') + name;
    auto it = m_visible.constFind(key);
    if (it != m_visible.constEnd())
        return *it;
    // The list includes the user and PUBLIC and so is never empty once loaded, which lets
    // emptiness mean "not loaded yet".
    if (m_roles.isEmpty())
        m_roles = rolesOf(user) << user << QStringLiteral("PUBLIC");
    // These two roles see everything, so the loop over the grants below is skipped for them.
    bool seen = m_roles.contains(QStringLiteral("DBA")) || m_roles.contains(QStringLiteral("SELECT_CATALOG_ROLE"));
    // Stops at the first grantee with a matching row. The parameters are numbered, and the form
    // without a name binds two values instead of three, so the SQL and the value list must be
    // chosen by the same test.
    for (int i = 0; i < m_roles.size() && !seen; ++i)
        seen = queryValue(m_db, name.isEmpty() ? QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ?1 AND owner = ?2")
                                               : QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ?1 AND owner = ?2 "
                                                                "AND table_name = ?3"),
                          name.isEmpty() ? QVariantList{m_roles[i], owner} : QVariantList{m_roles[i], owner, name})
                   .isValid();
    // SELECT ANY TABLE does not open the dictionary owned by SYS. hasObjectPrivilege draws the
    // same line.
    if (!seen && owner != QLatin1String("SYS"))
        seen = hasSystemPrivilege(QStringLiteral("SELECT ANY TABLE"));
    m_visible.insert(key, seen);
    return seen;
}

// Answers from the tables on every call and caches nothing, so a grant or revoke takes effect at
// the next check. SYS passes without a lookup. Other users pass through the DBA role, a grant to
// themselves, a grant to PUBLIC or a grant to a role they reach.
bool LocalCatalog::hasSystemPrivilege(const QString &privilege)
{
    const QString user = m_session.env().user;
    if (user == QLatin1String("SYS"))
        return true;
    const QStringList roles = rolesOf(user);
    // DBA stands for all system privileges except SYSDBA and SYSOPER, which need a row of their
    // own in vm$sys_privs.
    if (roles.contains(QStringLiteral("DBA")) && privilege != QLatin1String("SYSDBA") && privilege != QLatin1String("SYSOPER"))
        return true;
    // rolesOf leaves out the user and PUBLIC, so they are added before the grants are searched.
    QStringList grantees = roles;
    grantees << user << QStringLiteral("PUBLIC");
    for (const QString &g : grantees) {
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$sys_privs\" WHERE grantee = ? AND privilege = ?"), {g, privilege})
                .isValid())
            return true;
    }
    return false;
}

// Decides one privilege on one object in widening steps: own objects and SYS first, then grants on
// the object, then the matching ANY privilege. The owner is compared with the logged-in user, not
// with the current schema, so switching schema gives no rights.
bool LocalCatalog::hasObjectPrivilege(const QString &owner, const QString &name, const QString &privilege)
{
    const QString user = m_session.env().user;
    if (owner == user || user == QLatin1String("SYS"))
        return true;
    QStringList grantees = rolesOf(user);
    grantees << user << QStringLiteral("PUBLIC");
    for (const QString &g : grantees) {
        // A row that says 'ALL' satisfies whichever privilege is asked for.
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
    // The name of the system privilege is built from the object privilege: UPDATE on a table of
    // another schema is also allowed by UPDATE ANY TABLE.
    return hasSystemPrivilege(privilege + QStringLiteral(" ANY TABLE"));
}

// ---------------------------------------------------------------- resolution

std::optional<RelationInfo> LocalCatalog::relationByName(const QString &owner, const QString &name)
{
    // Finds a table or view by its exact owner and name and describes its columns. Synonyms are
    // not followed and privileges are not checked; findRelation adds both, and DDL methods that
    // call this directly make their own checks. A missing relation gives an empty result rather
    // than an error.
    const QString key = owner + QLatin1Char('.') + name;
    auto cached = m_relations.constFind(key);
    // Only relations that were found are cached, so one created later is picked up even before the
    // cache is cleared.
    if (cached != m_relations.constEnd())
        return *cached;
    // DUAL is built in code: it has no storage name, no ROWID and a single VARCHAR2(1) column
    // DUMMY. The id must match the row written by bootstrapCatalog.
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
    // Tables and views share a namespace, so at most one row is expected for a name. Rows with a
    // subobject name are parts of an object and are passed over.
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
    // The cache key doubles as the name of the SQLite table or view. It contains a dot and must be
    // quoted as one identifier, or SQLite would read the owner as a database name.
    r.storage = key;
    // SQLite views have no rowid to offer, so ROWID is limited to tables.
    r.hasRowid = r.kind == RelationInfo::Table;
    const bool temporary = st.text(2) == QLatin1String("Y");
    SqlStmt cols(m_db, QStringLiteral("SELECT column_name, type_text, nullable, default_sqlite FROM \"vm$columns\" "
                                      "WHERE object_id = ? ORDER BY column_id"));
    // The order by column_id matters: the list's order is the column order other code relies on,
    // for instance when columns are matched by position.
    cols.bind(1, r.objectId);
    while (cols.step()) {
        ColumnInfo c;
        c.name = cols.text(0);
        // The type is kept as its SQL text and parsed again here, so what sqlText() writes when a
        // table is created must be something parseOraType() understands.
        c.type = parseOraType(cols.text(1));
        c.nullable = cols.text(2) != QLatin1String("N");
        c.defaultSql = cols.text(3);
        r.columns << c;
    }
    // Only views have a row in vm$views. For a table the flag keeps its initial value.
    if (r.kind == RelationInfo::View)
        r.readOnly = queryValue(m_db, QStringLiteral("SELECT read_only FROM \"vm$views\" WHERE object_id = ?"), {r.objectId})
                         .toString()
            == QLatin1String("Y");
    if (temporary) {
        // A global temporary table: each session has its own rows, in a temporary table of its
        // own connection made the first time the session names it.
        QStringList defs;
        // The session's copy gets names and affinities taken from the catalog, in the same order
        // as the permanent definition.
        for (const ColumnInfo &c : r.columns)
            defs << quoteIdent(c.name) + QLatin1Char(' ') + affinity(c.type);
        // IF NOT EXISTS is needed because this runs again in the same session whenever the cache
        // has been cleared, and the rows already there must survive. SQLite looks in the temporary
        // database first, so the plain quoted name reaches the session's own rows from here on.
        exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)").arg(quoteIdent(key), defs.join(QStringLiteral(", "))));
    }
    m_relations.insert(key, r);
    return r;
}

// Resolves a name as a query sees it and checks that it may be read. With an owner, the relation
// comes first and then a private synonym of that owner; without one, the current schema, its
// private synonyms and the PUBLIC ones are tried in that order. A relation the user may not read
// gives the same empty result as one that does not exist, so its existence is not revealed.
std::optional<RelationInfo> LocalCatalog::findRelation(const QString &owner, const QString &name)
{
    const QString user = m_session.env().user;
    auto visible = [&](const RelationInfo &r) { return hasObjectPrivilege(r.owner, r.name, QStringLiteral("SELECT")); };
    if (!owner.isEmpty()) {
        // The relation found first settles the matter. If it may not be read, the search does not
        // go on to a synonym of the same name.
        if (auto r = relationByName(owner, name))
            return visible(*r) ? r : std::nullopt;
        // owner.synonym of a private synonym
        SqlStmt syn(m_db, QStringLiteral("SELECT table_owner, table_name FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"));
        syn.bindAll(owner, name);
        if (syn.step()) {
            const QString to = syn.text(0), tn = syn.text(1);
            // A synonym that names itself ends the search here instead of recursing without end. A
            // different target is resolved from the start, so it may be a synonym in turn.
            if (to != owner || tn != name)
                return findRelation(to, tn);
        }
        return std::nullopt;
    }
    // An object in the current schema hides a synonym of the same name, even when the user may not
    // read that object.
    if (auto r = relationByName(currentSchema(), name))
        return visible(*r) ? r : std::nullopt;
    // The private synonym is asked before the PUBLIC one, so a schema can redirect a name for
    // itself.
    for (const QString &synOwner : {currentSchema(), QStringLiteral("PUBLIC")}) {
        SqlStmt syn(m_db, QStringLiteral("SELECT table_owner, table_name, db_link FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"));
        syn.bindAll(synOwner, name);
        if (syn.step()) {
            // A synonym with a database link points to another database, which this instance
            // cannot reach, hence ORA-02019.
            if (!syn.isNull(2))
                fail(2019, QStringLiteral("connection description for remote database not found"));
            // The target is looked up directly as a table or view, so on this path a synonym is
            // followed one step only.
            auto r = relationByName(syn.text(0), syn.text(1));
            if (r && visible(*r))
                return r;
            // The first synonym found decides. When a private synonym leads nowhere, the PUBLIC
            // one of that name is not tried.
            return std::nullopt;
        }
    }
    Q_UNUSED(user);
    return std::nullopt;
}

// Resolves a sequence to its key "OWNER.NAME", or to nothing when it is missing or may not be
// read. The order is that of findRelation: the current schema, its private synonym, the PUBLIC
// synonym. With an owner given, just that schema is searched and synonyms are left out.
std::optional<QString> LocalCatalog::findSequence(const QString &owner, const QString &name)
{
    auto lookup = [&](const QString &o, const QString &n) -> std::optional<QString> {
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$sequences\" WHERE owner = ? AND sequence_name = ?"), {o, n}).isValid()) {
            // Reading a sequence takes the SELECT privilege on it, as in Oracle. The user's own
            // sequences skip the check.
            if (o != m_session.env().user && !hasObjectPrivilege(o, n, QStringLiteral("SELECT")))
                return std::nullopt;
            return o + QLatin1Char('.') + n;
        }
        return std::nullopt;
    };
    if (!owner.isEmpty())
        return lookup(owner, name);
    // A sequence that exists here but may not be read also counts as not found, and the search
    // goes on to the synonyms.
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
    // The counter holds the next free number, so the value read is handed out and the stored one
    // moves on: the first call after bootstrapping returns 100 and leaves 101 behind.
    const qint64 id = queryValue(m_db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_object_id'")).toLongLong();
    exec(QStringLiteral("UPDATE \"vm$meta\" SET value = value + 1 WHERE key = 'next_object_id'"));
    return id;
}

// Enters an object into vm$objects, the list that name checks and drops go by. The status and the
// temporary and generated flags come from the table's defaults, so a temporary table needs an
// UPDATE afterwards, as createTable does.
void LocalCatalog::recordObject(qint64 id, const QString &owner, const QString &name, const QString &type)
{
    // Taken once so that the three dates of a new object are identical.
    const QString t = now();
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, last_ddl_time, timestamp) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"))
        .bindAll(id, owner, name, type, t, t, t)
        .run();
}

// Throws ORA-00955 when the name is taken. Indexes and constraints are left out because they have
// namespaces of their own, checked in createIndex and recordConstraint. vm$synonyms is asked as
// well because a synonym can exist there without a row in vm$objects, as the PUBLIC synonym DUAL
// does after bootstrapping.
void LocalCatalog::requireFreeName(const QString &owner, const QString &name)
{
    // Tables, views, sequences, synonyms and stored code share one namespace per schema.
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type IN "
                                        "('TABLE','VIEW','SEQUENCE','SYNONYM','PROCEDURE','FUNCTION','PACKAGE','TYPE')"),
                   {owner, name})
            .isValid()
        || queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"), {owner, name}).isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
}

// Takes the object kind as it appears in the privilege's name: "TABLE" checks CREATE TABLE or
// CREATE ANY TABLE. In the user's own schema either is enough; in any other schema it has to be
// the ANY form. The current schema plays no part, only the logged-in user.
void LocalCatalog::requireCreatePrivilege(const QString &owner, const char *what)
{
    const QString w = QString::fromLatin1(what);
    // The owner is checked before the privileges, so a misspelt schema is reported as ORA-01918
    // rather than as a lack of rights.
    if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {owner}).isValid())
        fail(1918, QStringLiteral("user '%1' does not exist").arg(owner));
    if (owner == m_session.env().user) {
        if (!hasSystemPrivilege(QStringLiteral("CREATE ") + w) && !hasSystemPrivilege(QStringLiteral("CREATE ANY ") + w))
            fail(1031, QStringLiteral("insufficient privileges"));
    } else if (!hasSystemPrivilege(QStringLiteral("CREATE ANY ") + w)) {
        fail(1031, QStringLiteral("insufficient privileges"));
    }
}

// Returns the given name or makes one up from a counter, as Oracle does: with the counter at 10000
// the name is SYS_C0010000, padded to seven digits. Each call for an unnamed constraint uses up a
// number and gives a different name, so a caller must ask once and keep the result.
QString LocalCatalog::constraintName(const ConstraintDef &c)
{
    if (!c.name.isEmpty())
        return c.name;
    const qint64 n = queryValue(m_db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_constraint'")).toLongLong();
    exec(QStringLiteral("UPDATE \"vm$meta\" SET value = value + 1 WHERE key = 'next_constraint'"));
    return QStringLiteral("SYS_C%1").arg(n, 7, 10, QLatin1Char('0'));
}

// Writes the catalog rows of one constraint and, for a foreign key, finds the key it refers to.
// Nothing is enforced here; createTable and alterTable generate the SQL for that. The name is
// passed in because c.name stays empty for generated names, which is also how the row learns
// whether it was GENERATED or given by the user.
void LocalCatalog::recordConstraint(const QString &owner, const QString &name, const ConstraintDef &c, qint64 tableId,
                                    const QString &tableName)
{
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"), {owner, name})
            .isValid())
        fail(2264, QStringLiteral("name already used by an existing constraint"));
    // Indexed by c.kind, so the entries must follow the order of the enumeration. NOT NULL is
    // recorded as type C, a check, because that is how Oracle's dictionary shows it.
    static const char *const types[] = {"P", "U", "C", "R", "C"};
    QString search = c.checkText;
    // A NOT NULL constraint has no condition text of its own, so one is written for it: for column
    // ENAME it is "ENAME" IS NOT NULL.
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
        // Both sides are comma-separated names: the key's columns come from the query in position
        // order, so a key on (A, B) reads "A,B" and a reference to (B, A) does not match it.
        const QString wanted = c.refColumns.join(QLatin1Char(','));
        while (k.step()) {
            // Without a column list the first row is taken. The query sorts by constraint type and
            // P sorts before U, so that is the primary key when the table has one.
            if (wanted.isEmpty() || k.text(1) == wanted) {
                rName = k.text(0);
                break;
            }
        }
        // A foreign key needs a unique target, otherwise one child row could have several parents.
        // This is the error Oracle gives for it, ORA-02270.
        if (rName.isEmpty())
            fail(2270, QStringLiteral("no matching unique or primary key for this column-list"));
    }
    // Stays null for other kinds, so that the column is NULL for them and the rule shows up for
    // foreign keys alone.
    const char *deleteRule = c.kind != ConstraintDef::ForeignKey ? nullptr
        : c.onDelete == ConstraintDef::Cascade                  ? "CASCADE"
        : c.onDelete == ConstraintDef::SetNull                  ? "SET NULL"
                                                                 : "NO ACTION";
    // Values that do not apply are bound as NULL, not as empty text. Primary and unique keys name
    // an index equal to the constraint itself; drop looks at these two columns to refuse dropping
    // an index that a key depends on.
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
        .bind(15, now())
        .bind(16, c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique ? QVariant(owner) : QVariant())
        .bind(17, c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique ? QVariant(name) : QVariant())
        .run();
    // Positions start at 1. They carry the order of a composite key, which the lookups of
    // referenced keys sort by.
    for (int i = 0; i < c.columns.size(); ++i)
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$cons_columns\" VALUES (?,?,?,?,?)"))
            .bindAll(owner, name, tableName, c.columns[i], i + 1)
            .run();
}

// Foreign keys are kept by triggers, so that every violation reports its constraint by name as
// Oracle does. The child side is checked after the row is written, which lets a row refer to
// itself (an employee who is his own manager).
static QString foreignKeyTriggers(const QString &owner, const QString &name, const QString &child, const QStringList &cols,
                                  const QString &parent, const QStringList &pcols, ConstraintDef::OnDelete onDelete)
{
    // The tag appears in the error texts and in the trigger names, for example
    // fk$i$SCOTT.FK_DEPTNO. drop builds the same names again to remove the triggers, so the
    // pattern has to change in both places.
    const QString tag = owner + QLatin1Char('.') + name;
    // Conditions for each pair of key columns. For EMP.DEPTNO referring to DEPT.DEPTNO, match is
    // p."DEPTNO" = NEW."DEPTNO" with p the parent, and matchOld is c."DEPTNO" = OLD."DEPTNO" with
    // c the child.
    QStringList match, notNull, matchOld, changed;
    // The two column lists are walked in step, so they must have the same length; both callers
    // raise ORA-02256 before they get here.
    for (int i = 0; i < cols.size(); ++i) {
        match << QStringLiteral("p.%1 = NEW.%2").arg(quoteIdent(pcols[i]), quoteIdent(cols[i]));
        // Joined with AND in the WHEN clause, so a child row with a NULL in any key column is not
        // checked at all. This is the standard's rule for partly null foreign keys.
        notNull << QStringLiteral("NEW.%1 IS NOT NULL").arg(quoteIdent(cols[i]));
        matchOld << QStringLiteral("c.%1 = OLD.%2").arg(quoteIdent(cols[i]), quoteIdent(pcols[i]));
        // IS NOT compares NULLs as values, where <> would give NULL and miss a change from or to
        // NULL.
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(quoteIdent(pcols[i]));
    }
    // RAISE(ABORT) undoes the statement that fired the trigger and passes on the text, which
    // starts with the Oracle error number and names the constraint.
    const QString parentMissing = QStringLiteral("SELECT RAISE(ABORT, 'ORA-02291: integrity constraint (%1) violated - parent key not found') "
                                                 "WHERE NOT EXISTS (SELECT 1 FROM %2 AS p WHERE %3);")
                                      .arg(tag, quoteIdent(parent), match.join(QStringLiteral(" AND ")));
    const QString childFound = QStringLiteral("SELECT RAISE(ABORT, 'ORA-02292: integrity constraint (%1) violated - child record found') "
                                              "WHERE EXISTS (SELECT 1 FROM %2 AS c WHERE %3);")
                                   .arg(tag, quoteIdent(child), matchOld.join(QStringLiteral(" AND ")));
    QString sql;
    // New child rows are checked when the whole key is filled in.
    sql += QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4 END;")
               .arg(quoteIdent(QStringLiteral("fk$i$") + tag), quoteIdent(child), notNull.join(QStringLiteral(" AND ")), parentMissing);
    // UPDATE OF limits the check to statements that assign a key column, so changing other columns
    // of a child costs no lookup in the parent.
    sql += QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END;")
               .arg(quoteIdent(QStringLiteral("fk$u$") + tag), joinQuoted(cols), quoteIdent(child), notNull.join(QStringLiteral(" AND ")),
                    parentMissing);
    QString onDel;
    if (onDelete == ConstraintDef::Cascade)
        onDel = QStringLiteral("DELETE FROM %1 AS c WHERE %2;").arg(quoteIdent(child), matchOld.join(QStringLiteral(" AND ")));
    else if (onDelete == ConstraintDef::SetNull) {
        // ON DELETE SET NULL empties the key columns of the children. That update fires the
        // child's own update trigger, whose WHEN clause is false for a NULL key, so it does not
        // look for a parent.
        QStringList sets;
        for (const QString &c : cols)
            sets << quoteIdent(c) + QStringLiteral(" = NULL");
        QStringList m2;
        for (int i = 0; i < cols.size(); ++i)
            m2 << QStringLiteral("%1 = OLD.%2").arg(quoteIdent(cols[i]), quoteIdent(pcols[i]));
        onDel = QStringLiteral("UPDATE %1 SET %2 WHERE %3;").arg(quoteIdent(child), sets.join(QStringLiteral(", ")), m2.join(QStringLiteral(" AND ")));
    } else {
        // Without a delete rule the parent cannot be deleted while children remain: ORA-02292.
        onDel = childFound;
    }
    if (onDelete == ConstraintDef::Cascade) {
        // The children go with the parent: DELETE FROM with an alias is not allowed in a trigger.
        QStringList m2;
        for (int i = 0; i < cols.size(); ++i)
            m2 << QStringLiteral("%1 = OLD.%2").arg(quoteIdent(cols[i]), quoteIdent(pcols[i]));
        // The names on the left have no qualifier and belong to the child table, while OLD is the
        // deleted parent row.
        onDel = QStringLiteral("DELETE FROM %1 WHERE %2;").arg(quoteIdent(child), m2.join(QStringLiteral(" AND ")));
    }
    // Runs after the delete, when the parent row is already gone. A row that refers to itself is
    // therefore not found as its own child and can be deleted.
    sql += QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN %3 END;")
               .arg(quoteIdent(QStringLiteral("fk$d$") + tag), quoteIdent(parent), onDel);
    // Changing a parent key is refused while children still hold the old value, whatever the
    // delete rule says, since Oracle has no cascade for updates. The WHEN clause lets through an
    // update that writes the same key again.
    sql += QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END;")
               .arg(quoteIdent(QStringLiteral("fk$p$") + tag), joinQuoted(pcols), quoteIdent(parent), changed.join(QStringLiteral(" OR ")),
                    childFound);
    return sql;
}

// ---------------------------------------------------------------- CREATE TABLE

void LocalCatalog::createTable(const CreateTable &ct, const QString &sourceText)
{
    // The steps build on each other: checks and the column list come first, then the catalog rows,
    // then the SQLite table, the foreign key triggers that need that table, the index entries of
    // the keys, and last the rows of an AS SELECT. Some checks on constraints can only fail after
    // catalog rows have been written, so the caller's rollback has to cover the whole method.
    const QString owner = ownerOf(ct.name);
    requireCreatePrivilege(owner, "TABLE");
    requireFreeName(owner, ct.name.name);
    const QString storage = owner + QLatin1Char('.') + ct.name.name;
    const qint64 id = newObjectId();

    // cols and defaults run in parallel and are read by the same index below, so each branch must
    // add to both for every column.
    QList<ColumnInfo> cols;
    std::vector<ConstraintDef> cons;
    std::vector<std::pair<QString, QString>> defaults; // Oracle text, SQLite text
    // The query is translated now for its column names and types alone. Its rows are copied at the
    // end, once the table exists.
    if (ct.asSelect) {
        // CREATE TABLE ... AS SELECT: the columns come from the query.
        const Translation t = translateQuery(*ct.asSelect, *this, sourceText);
        // A definition has to stand on its own; there is no later execution that could supply bind
        // values, hence ORA-01027.
        if (!t.binds.isEmpty())
            fail(1027, QStringLiteral("bind variables not allowed for data definition operations"));
        for (int i = 0; i < t.columns.size(); ++i) {
            ColumnInfo c;
            // Names listed after the table name replace those of the query by position: in CREATE
            // TABLE T (A) AS SELECT X FROM S the column is called A.
            c.name = i < int(ct.columns.size()) ? ct.columns[size_t(i)].name : t.columns[i].name;
            c.type = t.columns[i].type;
            // An expression whose type could not be worked out still needs a column type, so it
            // becomes VARCHAR2(4000). createView uses the same fallback.
            if (c.type.kind == OraType::Unknown)
                c.type = OraType::varchar2(4000);
            // The type is built anew from the length, so the column does not take over other
            // attributes the expression's type may carry.
            if (c.type.kind == OraType::Char && c.type.length > 0)
                c.type = OraType{OraType::Char, c.type.length, -1, -1, false};
            cols << c;
            // Columns made from a query have no default, but the empty pair keeps defaults in step
            // with cols.
            defaults.emplace_back(QString(), QString());
        }
    } else {
        for (const ColumnDef &cd : ct.columns) {
            // Compares with the columns accepted so far, so the second of two equal names is the
            // one reported.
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
            // The translation gets an empty column list because a default may not refer to other
            // columns. Both texts are kept: the Oracle one for the dictionary, the SQLite one for
            // execution.
            if (cd.defaultExpr)
                dflt = translateColumnExpression(*cd.defaultExpr, {}, *this, nullptr, cd.defaultText);
            defaults.emplace_back(cd.defaultText, dflt);
            // Constraints written with a column come before those of the table, and this order is
            // kept when they are recorded. They are shallow copies, which is fine as long as ct
            // lives, and it does for the whole call.
            for (const ConstraintDef &c : cd.constraints)
                cons.push_back(shallowCopy(c));
        }
    }
    for (const ConstraintDef &c : ct.constraints)
        cons.push_back(shallowCopy(c));
    // Covers the columns a constraint lists by name. Names inside a check condition are resolved
    // later, when the condition is translated.
    for (const ConstraintDef &c : cons)
        for (const QString &col : c.columns) {
            bool found = false;
            for (const ColumnInfo &ci : cols)
                found = found || ci.name == col;
            if (!found)
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(col));
        }
    // Counted over both sources of constraints, since one key can stand with a column and another
    // with the table.
    int pkCount = 0;
    for (const ConstraintDef &c : cons)
        if (c.kind == ConstraintDef::PrimaryKey)
            ++pkCount;
    if (pkCount > 1)
        fail(2260, QStringLiteral("table can have only one primary key"));

    // Not-null columns (NOT NULL and the primary key's columns).
    QSet<QString> notNull;
    // A primary key implies NOT NULL. Disabled constraints are left out, so their columns stay
    // nullable in the dictionary and in the storage.
    for (const ConstraintDef &c : cons)
        if ((c.kind == ConstraintDef::NotNull || c.kind == ConstraintDef::PrimaryKey) && c.enabled)
            for (const QString &col : c.columns)
                notNull.insert(col);

    recordObject(id, owner, ct.name.name, QStringLiteral("TABLE"));
    if (ct.globalTemporary)
        exec(QStringLiteral("UPDATE \"vm$objects\" SET temporary = 'Y' WHERE object_id = %1").arg(id));
    // Options come as pairs of a keyword and a value: ("TABLESPACE", "DATA") is stored as
    // "TABLESPACE DATA", and a keyword without a value stands alone.
    QStringList opts;
    for (const auto &o : ct.options)
        opts << (o.second.isEmpty() ? o.first : o.first + QLatin1Char(' ') + o.second);
    QString tablespace;
    // No break, so the last TABLESPACE option counts. An empty result becomes USERS further down.
    for (const auto &o : ct.options)
        if (o.first == QLatin1String("TABLESPACE"))
            tablespace = o.second;
    // A temporary table has no tablespace in the dictionary but a duration: SYS$SESSION when rows
    // outlive a commit, SYS$TRANSACTION when they do not. Other tables have it the other way
    // round.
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
    for (int i = 0; i < cols.size(); ++i) {
        const ColumnInfo &c = cols[i];
        const OraType &t = c.type;
        // The dictionary reports fixed byte lengths for types declared without one, for instance
        // 22 for NUMBER and 7 for DATE. Character and raw types keep their declared length.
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
        // A precision below 0 and a scale of -1 mean "not given" and become NULL. A timestamp's
        // fraction digits are shown as its scale, as Oracle does: TIMESTAMP(3) gets scale 3 and no
        // precision, and a plain TIMESTAMP gets 6. type_text is the column relationByName rebuilds
        // the type from, so it must carry the complete type.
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
    // Columns go in first and table constraints are appended by the loop below, the order SQLite's
    // CREATE TABLE demands.
    QStringList defs;
    for (const ColumnInfo &c : cols)
        defs << quoteIdent(c.name) + QLatin1Char(' ') + affinity(c.type) + (notNull.contains(c.name) ? QStringLiteral(" NOT NULL") : QString());
    // Triggers can only be created on a table that exists, so their SQL is gathered here and run
    // after CREATE TABLE.
    QString fkSql;
    QList<ColumnInfo> checkCols = cols;
    for (ConstraintDef &c : cons) {
        // Asked once per constraint, because a second call for an unnamed one would give another
        // name than the one recorded.
        const QString cname = constraintName(c);
        // Needs no clause of its own, since NOT NULL already stands in the column definitions
        // above.
        if (c.kind == ConstraintDef::NotNull) {
            recordConstraint(owner, cname, c, id, ct.name.name);
            continue;
        }
        // Recorded in list order, so a foreign key that refers to this same table can find a
        // primary key recorded by an earlier turn.
        recordConstraint(owner, cname, c, id, ct.name.name);
        // A disabled constraint is known to the dictionary but leaves no trace in the storage.
        if (!c.enabled)
            continue;
        // The SQLite constraint carries the owner too. SQLite reports a failed check by its
        // constraint name, which makes the Oracle-style OWNER.NAME available from the error.
        const QString tag = quoteIdent(owner + QLatin1Char('.') + cname);
        switch (c.kind) {
        case ConstraintDef::PrimaryKey:
            // The key columns are declared TEXT, NUMERIC or BLOB and never INTEGER, so a
            // single-column key does not become an alias of SQLite's rowid.
            defs << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(tag, joinQuoted(c.columns));
            break;
        case ConstraintDef::Unique:
            defs << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(tag, joinQuoted(c.columns));
            break;
        case ConstraintDef::Check:
            // The condition is translated against the new table's own columns, so it can refer to
            // any of them, whichever column it was written with.
            if (c.checkSource)
                defs << QStringLiteral("CONSTRAINT %1 CHECK (%2)").arg(tag, translateColumnExpression(*c.checkSource, checkCols, *this, nullptr, c.checkText));
            break;
        case ConstraintDef::ForeignKey: {
            const QString rOwner = c.refTable.owner.isEmpty() ? owner : c.refTable.owner;
            QStringList pcols = c.refColumns;
            const bool selfRef = rOwner == owner && c.refTable.name == ct.name.name;
            // REFERENCES without columns means the parent's primary key, whose columns are read in
            // key order so that they pair up with the child's columns.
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
            // foreignKeyTriggers pairs the lists by index, so a difference in length has to be
            // caught here.
            if (pcols.size() != c.columns.size())
                fail(2256, QStringLiteral("number of referencing columns must match referenced columns"));
            fkSql += foreignKeyTriggers(owner, cname, storage, c.columns, rOwner + QLatin1Char('.') + c.refTable.name, pcols, c.onDelete);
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
        // The index exists in the catalog alone: SQLite already made an automatic one for the
        // PRIMARY KEY or UNIQUE clause, so no CREATE INDEX follows. A generated constraint name
        // marks its index as generated as well.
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
    // Copied after the table and its keys exist, so the rows have to satisfy them. The insert
    // names no columns and relies on the query giving them in the order the table was built from.
    if (ct.asSelect) {
        const Translation t = translateQuery(*ct.asSelect, *this, sourceText);
        exec(QStringLiteral("INSERT INTO %1 %2").arg(quoteIdent(storage), t.sql.first()));
    }
    // Lookups during this method may have filled the cache, so it is emptied and the next use
    // reads the finished catalog.
    m_relations.clear();
}

// Changes a table by action and stamps it as altered. SQLite's ALTER TABLE cannot add constraints,
// so keys added here become unique indexes, and checks, foreign keys and NOT NULL become triggers,
// unlike in createTable, where most are part of the table. rel is a copy, so it stays usable after
// the cache is cleared but does not show changes made meanwhile.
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
            // Fixed before anything is written, because the catalog row, the index or trigger
            // names and the error texts must agree on it.
            const QString cname = constraintName(c);
            for (const QString &col : c.columns) {
                bool found = false;
                for (const ColumnInfo &ci : rel->columns)
                    found = found || ci.name == col;
                if (!found)
                    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(col));
            }
            // Recorded before the existing rows are tested. If the test below fails, the row goes
            // away with the caller's rollback.
            recordConstraint(owner, cname, c, rel->objectId, rel->name);
            if (!c.enabled)
                continue;
            const QString tag = owner + QLatin1Char('.') + cname;
            if (c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique) {
                // SQLite tests the existing rows while it builds the index. A failure that
                // mentions UNIQUE means duplicates and becomes ORA-02437; any other error is
                // passed on unchanged.
                try {
                    exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(quoteIdent(tag), quoteIdent(storage), joinQuoted(c.columns)));
                } catch (const EngineError &e) {
                    if (e.text().contains(QLatin1String("UNIQUE")))
                        fail(2437, QStringLiteral("cannot validate (%1) - primary key violated").arg(tag));
                    throw;
                }
            } else if (c.kind == ConstraintDef::Check && (c.check || c.checkSource)) {
                // The condition is owned by the constraint when it comes straight from the parser
                // and borrowed when it comes from shallowCopy, as it does for constraints of an
                // added column.
                const Expr &check = c.check ? *c.check : *c.checkSource;
                const QString cond = translateColumnExpression(check, rel->columns, *this, nullptr, c.checkText);
                // cond is used to test the stored rows, while a trigger has to look at the
                // incoming row. Quoted column names therefore get a prefix: "SAL" > 0 becomes
                // NEW."SAL" > 0.
                QString condNew = cond;
                for (const ColumnInfo &ci : rel->columns)
                    condNew.replace(quoteIdent(ci.name), QStringLiteral("NEW.") + quoteIdent(ci.name));
                // With NOVALIDATE the stored rows are left alone. A condition that gives NULL
                // passes, in this query as in the trigger, because NOT NULL-valued stays NULL and
                // selects no row; Oracle treats checks the same way.
                if (c.validate && queryValue(m_db, QStringLiteral("SELECT 1 FROM %1 WHERE NOT (%2) LIMIT 1").arg(quoteIdent(storage), cond)).isValid())
                    fail(2293, QStringLiteral("cannot validate (%1) - check constraint violated").arg(tag));
                // A SQLite trigger answers to one kind of statement, so there are two. The first
                // letter of the event tells their names apart: ck$I$ and ck$U$ before the tag.
                for (const char *ev : {"INSERT", "UPDATE"})
                    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN SELECT RAISE(ABORT, "
                                        "'ORA-02290: check constraint (%4) violated') WHERE NOT (%5); END")
                             .arg(quoteIdent(QStringLiteral("ck$%1$").arg(QLatin1String(ev).at(0)) + tag), QLatin1String(ev), quoteIdent(storage), tag,
                                  condNew));
            } else if (c.kind == ConstraintDef::ForeignKey) {
                const QString rOwner = c.refTable.owner.isEmpty() ? owner : c.refTable.owner;
                // Fetched for its storage name, which the test query and the triggers need.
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
                // Looks for one stored row with a complete key and no parent. With NOVALIDATE the
                // old rows may stay as they are, and the triggers still check what is written from
                // now on.
                if (c.validate) {
                    QStringList match, notNull;
                    for (int i = 0; i < pcols.size(); ++i) {
                        match << QStringLiteral("p.%1 = c.%2").arg(quoteIdent(pcols[i]), quoteIdent(c.columns[i]));
                        notNull << QStringLiteral("c.%1 IS NOT NULL").arg(quoteIdent(c.columns[i]));
                    }
                    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM %1 AS c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS p WHERE %4) LIMIT 1")
                                             .arg(quoteIdent(storage), notNull.join(QStringLiteral(" AND ")), quoteIdent(parent->storage),
                                                  match.join(QStringLiteral(" AND "))))
                            .isValid())
                        fail(2298, QStringLiteral("cannot validate (%1) - parent keys not found").arg(tag));
                }
                exec(foreignKeyTriggers(owner, cname, storage, c.columns, parent->storage, pcols, c.onDelete));
            } else if (c.kind == ConstraintDef::NotNull) {
                const QString col = c.columns.first();
                // One trigger per event, as for checks, and here the event also picks the error:
                // ORA-01400 for an insert, ORA-01407 for an update, both naming the column in full
                // as Oracle does.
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
            // One past the highest position in use. For a table without any column rows, coalesce
            // makes it 1.
            const int pos = int(queryValue(m_db, QStringLiteral("SELECT coalesce(max(column_id), 0) + 1 FROM \"vm$columns\" WHERE object_id = ?"),
                                           {rel->objectId})
                                    .toLongLong());
            QString dflt;
            if (cd.defaultExpr)
                dflt = translateColumnExpression(*cd.defaultExpr, {}, *this, nullptr, cd.defaultText);
            // A primary key counts too, since its column may not be null either.
            bool notNullCol = false;
            for (const ConstraintDef &c : cd.constraints)
                notNullCol = notNullCol || c.kind == ConstraintDef::NotNull || c.kind == ConstraintDef::PrimaryKey;
            // Existing rows would get NULL in the new column, so a mandatory column without a
            // default can only be added while the table is empty.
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
            // NOT NULL is not part of the added column here. The recursive call below puts it in
            // force as a pair of triggers, together with the column's other constraints.
            exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4")
                     .arg(quoteIdent(storage), quoteIdent(cd.name), affinity(t),
                          dflt.isEmpty() ? QString() : QStringLiteral(" DEFAULT (%1)").arg(dflt)));
            // The recursive call looks the table up again and checks the constraint's columns
            // against the result. With the old entry still cached it would not find the new column
            // and would fail with ORA-00904.
            m_relations.clear();
            for (const ConstraintDef &c : cd.constraints) {
                // Each constraint written with the column is handed to the AddConstraint branch as
                // a statement of its own, so both ways of writing it end in the same code.
                AlterTable add;
                add.table = at.table;
                add.action = AlterTable::AddConstraint;
                ConstraintDef copy = shallowCopy(c);
                // A constraint written with a column may leave out the column name, which
                // AddConstraint needs in order to build its index or triggers.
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
        // The storage name contains the table name, and relationByName derives it from the
        // catalog, so both have to change together or the table could no longer be found.
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(storage), quoteIdent(owner + QLatin1Char('.') + newName)));
        // Rows tied to the table by id are matched by id. vm$columns stores no table name and
        // needs no change.
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET object_name = ?, last_ddl_time = ? WHERE object_id = ?")).bindAll(newName, now(), rel->objectId).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$tables\" SET table_name = ? WHERE object_id = ?")).bindAll(newName, rel->objectId).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$constraints\" SET table_name = ? WHERE table_id = ?")).bindAll(newName, rel->objectId).run();
        // This table has no id column, so its rows are matched by owner and the old name, which
        // rel still holds.
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$cons_columns\" SET table_name = ? WHERE owner = ? AND table_name = ?")).bindAll(newName, owner, rel->name).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$indexes\" SET table_name = ? WHERE table_id = ?")).bindAll(newName, rel->objectId).run();
        break;
    }
    case AlterTable::RenameColumn: {
        // names holds the old column name first and the new one second. SQLite raises the error if
        // the old one does not exist or the new one is taken.
        exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(quoteIdent(storage), quoteIdent(at.names[0]), quoteIdent(at.names[1])));
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$columns\" SET column_name = ? WHERE object_id = ? AND column_name = ?"))
            .bindAll(at.names[1], rel->objectId, at.names[0])
            .run();
        // Keeps key lookups working, since recordConstraint and the foreign key code read column
        // names from here.
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$cons_columns\" SET column_name = ? WHERE owner = ? AND table_name = ? AND column_name = ?"))
            .bindAll(at.names[1], owner, rel->name, at.names[0])
            .run();
        break;
    }
    default:
        // Storage and other options the instance records without acting on them.
        break;
    }
    // Reached by every action that did not throw, including the storage options that change
    // nothing else.
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?")).bindAll(now(), rel->objectId).run();
    m_relations.clear();
}

// ---------------------------------------------------------------- other objects

void LocalCatalog::createIndex(const CreateIndex &ci)
{
    // The index may belong to another schema than its table, so the two owners are resolved
    // separately. Privileges are asked for the index's schema.
    const QString owner = ownerOf(ci.name);
    const QString tableOwner = ci.table.owner.isEmpty() ? currentSchema() : ci.table.owner;
    auto rel = relationByName(tableOwner, ci.table.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("CREATE ANY INDEX")))
        fail(1031, QStringLiteral("insufficient privileges"));
    // Indexes have a namespace of their own: an index may bear the name of a table, and only
    // another index of the same owner stands in the way.
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'INDEX'"),
                   {owner, ci.name.name})
            .isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
    QStringList parts;
    bool functionBased = false;
    for (const IndexColumn &c : ci.columns) {
        QString sql;
        // A single unqualified column name is indexed as such. Anything else is treated as an
        // expression.
        if (c.expr->kind == Expr::Column && c.expr->parts.size() == 1) {
            bool found = false;
            for (const ColumnInfo &col : rel->columns)
                found = found || col.name == c.expr->parts.first();
            if (!found)
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c.expr->parts.first()));
            sql = quoteIdent(c.expr->parts.first());
        } else {
            functionBased = true;
            // SQLite wants an indexed expression in parentheses when it is not a plain function
            // call, so they are added in all cases. The index as a whole then counts as
            // function-based.
            sql = QLatin1Char('(') + translateColumnExpression(*c.expr, rel->columns, *this, nullptr, c.text) + QLatin1Char(')');
        }
        parts << sql + (c.desc ? QStringLiteral(" DESC") : QString());
    }
    const QString storage = owner + QLatin1Char('.') + ci.name.name;
    // The SQLite index comes first and the catalog rows after it, so a failure here leaves nothing
    // recorded. Duplicates among the rows become ORA-01452, other errors pass through.
    try {
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(ci.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(storage), quoteIdent(rel->storage),
                      parts.join(QStringLiteral(", "))));
    } catch (const EngineError &e) {
        if (e.text().contains(QLatin1String("UNIQUE")))
            fail(1452, QStringLiteral("cannot CREATE UNIQUE INDEX; duplicate keys found"));
        throw;
    }
    // The index gets no entry in the relation cache's data, so m_relations does not have to be
    // cleared.
    const qint64 id = newObjectId();
    recordObject(id, owner, ci.name.name, QStringLiteral("INDEX"));
    QString tablespace = QStringLiteral("USERS");
    QStringList opts;
    for (const auto &o : ci.options) {
        if (o.first == QLatin1String("TABLESPACE"))
            tablespace = o.second;
        opts << (o.second.isEmpty() ? o.first : o.first + QLatin1Char(' ') + o.second);
    }
    // BITMAP is a label for the dictionary; the SQLite index is built the same way. It takes
    // precedence over the function-based label when both apply.
    const QString type = ci.bitmap ? QStringLiteral("BITMAP") : functionBased ? QStringLiteral("FUNCTION-BASED NORMAL") : QStringLiteral("NORMAL");
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$indexes\" (object_id, owner, index_name, table_owner, table_name, table_id, uniqueness, "
                                 "index_type, tablespace_name, options) VALUES (?,?,?,?,?,?,?,?,?,?)"))
        .bindAll(id, owner, ci.name.name, tableOwner, rel->name, rel->objectId,
                 ci.unique ? QStringLiteral("UNIQUE") : QStringLiteral("NONUNIQUE"), type, tablespace, opts.join(QLatin1Char(' ')))
        .run();
    // A plain column is recorded by name. An expression gets an invented hidden column name made
    // from the index id, as Oracle shows it, and its text goes into column_expression: an index
    // with id 123 gives SYS_NC00123$. The remainder keeps the number at five digits, so id 100123
    // gives the same.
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
}

// Handles CREATE and ALTER SEQUENCE. The options are optional values, so "not given" can be told
// from zero or false: ALTER leaves the missing ones as they are, CREATE fills them with defaults
// that depend on the direction.
void LocalCatalog::createSequence(const CreateSequence &cs)
{
    const QString owner = ownerOf(cs.name);
    if (cs.alter) {
        const QVariant id = queryValue(m_db, QStringLiteral("SELECT object_id FROM \"vm$sequences\" WHERE owner = ? AND sequence_name = ?"),
                                       {owner, cs.name.name});
        if (!id.isValid())
            fail(2289, QStringLiteral("sequence does not exist"));
        // One UPDATE per option given, so the other columns keep their values.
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
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?")).bindAll(now(), id).run();
        return;
    }
    requireCreatePrivilege(owner, "SEQUENCE");
    requireFreeName(owner, cs.name.name);
    // The sign of the increment sets the direction, and the defaults for the limits and the start
    // follow from it.
    const double inc = cs.increment.value_or(1);
    if (inc == 0)
        fail(4002, QStringLiteral("INCREMENT must be a non-zero integer"));
    // An ascending sequence runs upwards from 1, a descending one downwards from -1. With
    // INCREMENT BY -1 and nothing else, the maximum is -1 and so is the start.
    const double minV = cs.minValue.value_or(inc > 0 ? 1 : -9.99999999999999e26);
    const double maxV = cs.maxValue.value_or(inc > 0 ? 9.99999999999999e27 : -1);
    if (minV >= maxV)
        fail(4005, QStringLiteral("INCREMENT must be less than MAXVALUE minus MINVALUE"));
    // Ascending sequences start at the minimum and descending ones at the maximum unless START
    // WITH says otherwise. A given start must lie within the limits, both ends included.
    const double start = cs.start.value_or(inc > 0 ? minV : maxV);
    if (start < minV)
        fail(4006, QStringLiteral("START WITH cannot be less than MINVALUE"));
    if (start > maxV)
        fail(4008, QStringLiteral("START WITH cannot be more than MAXVALUE"));
    // Twenty is Oracle's default. A cache of 1 would be no cache and is refused; 0 passes this
    // test.
    const int cache = cs.cache.value_or(20);
    if (cache == 1)
        fail(4010, QStringLiteral("the number of values to CACHE must be greater than 1"));
    const qint64 id = newObjectId();
    recordObject(id, owner, cs.name.name, QStringLiteral("SEQUENCE"));
    // No column list, so the values follow the order of vm$sequences exactly: limits, increment,
    // flags, cache size, start.
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$sequences\" VALUES (?,?,?,?,?,?,?,?,?,?)"))
        .bindAll(id, owner, cs.name.name, minV, maxV, inc, cs.cycle.value_or(false) ? QStringLiteral("Y") : QStringLiteral("N"),
                 cs.order.value_or(false) ? QStringLiteral("Y") : QStringLiteral("N"), cache, start)
        .run();
}

// Records a private or public synonym. The target is not looked up, so a synonym may be created
// before the object it names, as in Oracle; a wrong target shows when the synonym is used.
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
    // A new private synonym shares the namespace of tables, views and the like. Replacing one
    // skips the test, which would find the synonym itself. Public ones conflict only with other
    // public synonyms.
    if (!exists && !cs.isPublic)
        requireFreeName(owner, cs.name.name);
    // OR REPLACE removes both rows and writes new ones, so the synonym gets a new object id and
    // creation date.
    if (exists) {
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?")).bindAll(owner, cs.name.name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'SYNONYM'"))
            .bindAll(owner, cs.name.name)
            .run();
    }
    const qint64 id = newObjectId();
    recordObject(id, owner, cs.name.name, QStringLiteral("SYNONYM"));
    // An unqualified target is tied to the schema current now, so the synonym keeps its meaning
    // for users of other schemas. The link column stays NULL for local targets, and findRelation
    // takes a value there as a sign of a remote object.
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

// Creates or replaces a view. The query is translated and its columns are checked before the old
// view is touched, so a faulty new definition leaves the old one in place.
void LocalCatalog::createView(const CreateView &cv, const QString &sourceText)
{
    const QString owner = ownerOf(cv.name);
    requireCreatePrivilege(owner, "VIEW");
    // Looks for a view of this name only. A table or sequence with the name is not replaced but
    // runs into requireFreeName below, with or without OR REPLACE.
    const QVariant existing = queryValue(m_db, QStringLiteral("SELECT object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'VIEW'"),
                                         {owner, cv.name.name});
    if (existing.isValid() && !cv.orReplace)
        fail(955, QStringLiteral("name is already used by an existing object"));
    if (!existing.isValid())
        requireFreeName(owner, cv.name.name);
    Translation t = translateQuery(*cv.select, *this, sourceText);
    if (!t.binds.isEmpty())
        fail(1027, QStringLiteral("bind variables not allowed for data definition operations"));
    // Listed names replace the query's own names one for one, so the counts must agree. After this
    // the names in t.columns are final.
    if (!cv.columns.isEmpty()) {
        if (cv.columns.size() != t.columns.size())
            fail(1730, QStringLiteral("invalid number of column names specified"));
        for (int i = 0; i < t.columns.size(); ++i)
            t.columns[i].name = cv.columns[i];
    }
    // Column names must be unique and usable. An expression without an alias carries its source
    // text as its name, such as COUNT(*), and its parentheses, quotes or asterisk give it away:
    // ORA-00998.
    QSet<QString> seen;
    for (const ResultColumn &c : t.columns) {
        if (seen.contains(c.name))
            fail(957, QStringLiteral("duplicate column name"));
        if (c.name.contains(QLatin1Char('(')) || c.name.contains(QLatin1Char('\'')) || c.name.contains(QLatin1Char('*')))
            fail(998, QStringLiteral("must name this expression with a column alias"));
        seen.insert(c.name);
    }
    const QString storage = owner + QLatin1Char('.') + cv.name.name;
    qint64 id;
    if (existing.isValid()) {
        // A replaced view keeps its object id and creation date, and grants on it, which are
        // stored by name, remain valid. Its columns and text are written anew.
        id = existing.toLongLong();
        exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdent(storage)));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$views\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ?, status = 'VALID' WHERE object_id = ?")).bindAll(now(), id).run();
    } else {
        id = newObjectId();
        recordObject(id, owner, cv.name.name, QStringLiteral("VIEW"));
    }
    // The names are spelled out in CREATE VIEW so that SQLite uses exactly those of the catalog
    // instead of deriving its own from the query.
    QStringList names;
    for (const ResultColumn &c : t.columns)
        names << quoteIdent(c.name);
    exec(QStringLiteral("CREATE VIEW %1 (%2) AS %3").arg(quoteIdent(storage), names.join(QStringLiteral(", ")), t.sql.first()));
    // Positions and types come from the translated query. Every column is recorded as nullable,
    // and a type that could not be worked out becomes VARCHAR2(4000).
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
    // Stores the text of the query as the user wrote it. The translated form lives only in the
    // SQLite view.
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$views\" VALUES (?,?,?,?,?,?)"))
        .bindAll(id, owner, cv.name.name, cv.selectText, cv.readOnly ? QStringLiteral("Y") : QStringLiteral("N"),
                 cv.checkOption ? QStringLiteral("Y") : QStringLiteral("N"))
        .run();
    m_relations.clear();
}

// Handles CREATE and ALTER USER. The first part differs: CREATE writes a complete row with
// defaults, ALTER updates what was given. Lock state, expiry, quotas and storage options are then
// applied to the row in the same way for both.
void LocalCatalog::createUser(const CreateUser &cu)
{
    // Users may change their own password without the ALTER USER privilege.
    const bool self = cu.alter && cu.name == m_session.env().user;
    if (!hasSystemPrivilege(cu.alter ? QStringLiteral("ALTER USER") : QStringLiteral("CREATE USER")) && !(self && cu.password))
        fail(1031, QStringLiteral("insufficient privileges"));
    const bool exists = queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {cu.name}).isValid();
    if (!cu.alter) {
        // Grants are stored by the grantee's name alone, so a user and a role of the same name
        // could not be told apart. Both tables are searched for that reason.
        if (exists || queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {cu.name}).isValid())
            fail(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(cu.name));
        // Works like newObjectId, but with a counter of its own: the value read is used and the
        // stored one moves on.
        const qint64 id = queryValue(m_db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_user_id'")).toLongLong();
        exec(QStringLiteral("UPDATE \"vm$meta\" SET value = value + 1 WHERE key = 'next_user_id'"));
        const QString salt = newSalt();
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$users\" (user_id, username, password_hash, salt, default_tablespace, temporary_tablespace, "
                                     "profile, created) VALUES (?,?,?,?,?,?,?,?)"))
            .bindAll(id, cu.name, hashPassword(cu.password.value_or(QString()), salt), salt,
                     cu.defaultTablespace.isEmpty() ? QStringLiteral("USERS") : cu.defaultTablespace,
                     cu.temporaryTablespace.isEmpty() ? QStringLiteral("TEMP") : cu.temporaryTablespace,
                     cu.profile.isEmpty() ? QStringLiteral("DEFAULT") : cu.profile, now())
            .run();
    } else {
        if (!exists)
            fail(1918, QStringLiteral("user '%1' does not exist").arg(cu.name));
        if (cu.password) {
            // A fresh salt with each password, so setting the same password again still gives a
            // different hash. Hash and salt are written in one statement because neither is of use
            // without the other.
            const QString salt = newSalt();
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET password_hash = ?, salt = ? WHERE username = ?"))
                .bindAll(hashPassword(*cu.password, salt), salt, cu.name)
                .run();
        }
        // An empty name means the option was not given, so the stored value stays.
        if (!cu.defaultTablespace.isEmpty())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET default_tablespace = ? WHERE username = ?")).bindAll(cu.defaultTablespace, cu.name).run();
        if (!cu.temporaryTablespace.isEmpty())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET temporary_tablespace = ? WHERE username = ?")).bindAll(cu.temporaryTablespace, cu.name).run();
        if (!cu.profile.isEmpty())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET profile = ? WHERE username = ?")).bindAll(cu.profile, cu.name).run();
    }
    // An optional value with three cases: not given leaves the status alone, true locks and
    // records the time, false opens the account and clears the date.
    if (cu.locked)
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET account_status = ?, lock_date = ? WHERE username = ?"))
            .bindAll(*cu.locked ? QStringLiteral("LOCKED") : QStringLiteral("OPEN"), *cu.locked ? now() : QString(), cu.name)
            .run();
    if (cu.expire)
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET account_status = 'EXPIRED', expiry_date = ? WHERE username = ?")).bindAll(now(), cu.name).run();
    for (const auto &q : cu.quotas) {
        // -1 stands for UNLIMITED. Other values are a number with an optional upper-case unit in
        // powers of 1024: "10M" loses its M and gives 10 * 1048576 = 10485760 bytes, and "500"
        // without a unit is 500 bytes.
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
        // User and tablespace form the key, so a new quota replaces the old one for that
        // tablespace.
        SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$quotas\" VALUES (?,?,?)")).bindAll(cu.name, q.first, bytes).run();
    }
    applyUserStorageOptions(m_db, cu);
}

// Handles GRANT and, with g.revoke set, REVOKE. The grantees are all checked before anything is
// written. A statement with an object is about privileges on it; without one, each name in the
// list is a role or a system privilege, and the two may be mixed.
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
        // An index is left out because it may share its name with a table and takes no grants
        // itself.
        const QVariant type = queryValue(m_db, QStringLiteral("SELECT object_type FROM \"vm$objects\" WHERE owner = ? AND object_name = ? "
                                                              "AND object_type NOT IN ('INDEX')"),
                                         {owner, g.object.name});
        if (!type.isValid())
            fail(942, QStringLiteral("table or view does not exist"));
        // Neither owner nor holder of the ANY privilege: the user then needs each privilege WITH
        // GRANT OPTION, granted to the user directly, since roles are not searched here.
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
            // ALL is written out as single privileges, so that each gets its own row and can be
            // revoked alone later.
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
                // The key is grantee, object and privilege, so repeating a grant replaces the row,
                // including its grant option and grantor. Revoking a privilege that was not
                // granted removes nothing and raises no error.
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
        // Roles are tried first, so a name known as a role is never looked up as a system
        // privilege.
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
                    // Taking away a role that the grantee does not hold is an error, ORA-01951,
                    // unlike a system privilege, whose removal passes silently.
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
            // Guesses what was meant from the form of the unknown name: several words look like a
            // misspelt privilege, a single word like a role that does not exist.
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

// Removes an object from the catalog and from SQLite. Each kind has its own branch that returns
// when done; tables and views share the end of the method. Users are dropped by calling this
// method again for each object they own.
void LocalCatalog::drop(const DropStatement &d)
{
    const QString type = d.objectType;
    if (type == QLatin1String("USER")) {
        if (!hasSystemPrivilege(QStringLiteral("DROP USER")))
            fail(1031, QStringLiteral("insufficient privileges"));
        if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {d.name.name}).isValid())
            fail(1918, QStringLiteral("user '%1' does not exist").arg(d.name.name));
        // The list is read to its end before anything is dropped, because the inner calls delete
        // from the very table this query reads.
        SqlStmt objs(m_db, QStringLiteral("SELECT object_name, object_type FROM \"vm$objects\" WHERE owner = ? AND object_type IN ('TABLE','VIEW','SEQUENCE','SYNONYM')"));
        objs.bind(1, d.name.name);
        std::vector<std::pair<QString, QString>> owned;
        while (objs.step())
            owned.emplace_back(objs.text(0), objs.text(1));
        // Without CASCADE a user who still owns objects is not dropped, and nothing has been
        // changed at this point.
        if (!owned.empty() && !d.cascade)
            fail(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(d.name.name));
        dropUserStorageObjects(m_db, d.name.name, d.cascade);
        // The inner drop gets cascade set, so foreign keys in other tables that refer to a table
        // of this user are removed and do not stop it.
        for (const auto &o : owned) {
            DropStatement inner;
            inner.objectType = o.second;
            inner.name = ObjectName{d.name.name, o.first, {}};
            inner.cascade = true;
            // The list was read before dropUserStorageObjects ran, so an object may be gone by its
            // turn. drop would then fail with an error, hence the second look.
            if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
                           {d.name.name, o.first, o.second})
                    .isValid())
                drop(inner);
        }
        for (const char *t : {"vm$users", "vm$quotas"})
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"%1\" WHERE %2 = ?").arg(QLatin1String(t), QStringLiteral("username"))).bindAll(d.name.name).run();
        // Grants are stored by name, so they have to go with the user; otherwise a new user of the
        // same name would start out with them.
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
        // A role can be granted and can itself hold roles, so rows with the role on either side
        // are removed.
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$role_privs\" WHERE granted_role = ? OR grantee = ?")).bindAll(d.name.name, d.name.name).run();
        return;
    }
    const QString owner = d.isPublic ? QStringLiteral("PUBLIC") : ownerOf(d.name);
    const QString name = d.name.name;
    const bool own = owner == m_session.env().user;
    // Objects in the user's own schema need no privilege to be dropped. For public synonyms the
    // owner is PUBLIC, so an ordinary user always needs the privilege.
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
        // A synonym has no SQLite object behind it; its two catalog rows are all there is.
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
        // The index of a primary or unique key belongs to its constraint and cannot be dropped
        // alone. recordConstraint filled the two columns this query compares.
        if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE index_owner = ? AND index_name = ?"), {owner, name}).isValid())
            fail(2429, QStringLiteral("cannot drop index used for enforcement of unique/primary key"));
        exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(owner + QLatin1Char('.') + name)));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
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
    // Checked after the lookup, so a missing table is reported as missing even to a user without
    // the right to drop it.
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
        // Binds the same id twice: keys of this table that are referenced, by constraints of any
        // other table. A table that refers only to itself can be dropped without CASCADE.
        refs.bindAll(id, id);
        // Collected first, since the loop below deletes from vm$constraints while the query would
        // still be reading it.
        QList<QPair<QString, QString>> fks;
        while (refs.step())
            fks << qMakePair(refs.text(0), refs.text(1));
        if (!fks.isEmpty() && !d.cascade)
            fail(2449, QStringLiteral("unique/primary keys in table referenced by foreign keys"));
        for (const auto &fk : fks) {
            // The four triggers of foreignKeyTriggers, by the same names. Those for i and u sit on
            // the child table and would outlive the parent, and inserts into the child would then
            // fail on a table that is gone.
            for (const char *k : {"i", "u", "d", "p"})
                exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdent(QStringLiteral("fk$%1$%2.%3").arg(QLatin1String(k), fk.first, fk.second))));
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?")).bindAll(fk.first, fk.second).run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ?")).bindAll(fk.first, fk.second).run();
        }
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(storage)));
        exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoteIdent(storage)));
        SqlStmt idx(m_db, QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE table_id = ?"));
        idx.bind(1, id);
        // The ids are needed to delete from vm$ind_columns and vm$objects, and they can be read
        // only while the vm$indexes rows exist, so those are deleted last.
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
        // vm$cons_columns holds no table id, so the constraint names have to be read from
        // vm$constraints before its rows are deleted.
        QList<QPair<QString, QString>> own;
        while (cons.step())
            own << qMakePair(cons.text(0), cons.text(1));
        for (const auto &c : own)
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ?")).bindAll(c.first, c.second).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$constraints\" WHERE table_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$tables\" WHERE object_id = ?")).bindAll(id).run();
        // Comments and grants are stored by name. Left behind, they would apply to the next table
        // created under this name.
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$comments\" WHERE owner = ? AND table_name = ?")).bindAll(owner, name).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$tab_privs\" WHERE owner = ? AND table_name = ?")).bindAll(owner, name).run();
    }
    // From here on tables and views are alike: both have column rows and an entry in vm$objects
    // under the same id.
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
    m_relations.clear();
}

// Sets the comment on a table, a view or one of its columns, replacing the earlier one.
// relationByName does not follow synonyms, so the name has to be that of the object itself.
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
    // IS instead of = because the comment on the table itself has NULL as its column name, and =
    // never matches NULL. vm$comments has no key that would prevent duplicates, so the old row is
    // deleted before the new one is written.
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$comments\" WHERE owner = ? AND table_name = ? AND column_name IS ?"))
        .bind(1, owner)
        .bind(2, c.table.name)
        .bind(3, c.onColumn ? QVariant(c.column) : QVariant())
        .run();
    // An empty text is stored as NULL, since Oracle makes no difference between the two. The row
    // itself stays.
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$comments\" VALUES (?,?,?,?)"))
        .bind(1, owner)
        .bind(2, c.table.name)
        .bind(3, c.onColumn ? QVariant(c.column) : QVariant())
        .bind(4, c.text.isEmpty() ? QVariant() : QVariant(c.text))
        .run();
}

void LocalCatalog::truncate(const ObjectName &table)
{
    // Empties a table. It must be a real table; a view gives the same error as a missing name, and
    // synonyms are not followed.
    const QString owner = ownerOf(table);
    auto rel = relationByName(owner, table.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    // DROP ANY TABLE is the privilege Oracle asks for when truncating another schema's table; the
    // right to delete rows is not enough.
    if (owner != m_session.env().user && !hasSystemPrivilege(QStringLiteral("DROP ANY TABLE")))
        fail(1031, QStringLiteral("insufficient privileges"));
    // Refused as soon as another table has an enabled foreign key to this one, even if no child
    // rows exist. Disabled keys and references from the table to itself do not count.
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$constraints\" c JOIN \"vm$constraints\" p ON p.owner = c.r_owner "
                                        "AND p.constraint_name = c.r_constraint_name WHERE p.table_id = ? AND c.table_id <> ? AND c.status = 'ENABLED'"),
                   {rel->objectId, rel->objectId})
            .isValid())
        fail(2266, QStringLiteral("unique/primary keys in table referenced by enabled foreign keys"));
    // TRUNCATE removes rows without firing the row checks of referencing tables.
    exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(rel->storage)));
}

} // namespace engine
