// Tablespaces, data files, rollback segments, directories, database links, roles and profiles
// of the LOCAL instance (see StorageDdl.h): the dispatch of their statements to the parser and
// runner of each kind, the parts of the grammar they share, and the catalog tables behind them.
//
// The instance behaves like a database created with DB_CREATE_FILE_DEST set: a tablespace
// created without a file clause gets a managed file of 100M that extends without limit. It runs
// in NOARCHIVELOG mode with manual undo management, so rollback segments can be created and a
// data file can be taken offline only FOR DROP.
#include "engine/ddl/StorageDdl.h"
#include "engine/ddl/StorageDdlInternal.h"

#include "engine/dictionary/StorageViews.h"
#include "engine/functions/SqlFunctions.h"

#include <memory>

namespace engine {
namespace storageddl {

namespace {

// Words Oracle reserves: they cannot name a tablespace, role, profile or directory unquoted.
bool isReservedWord(const Token &t)
{
    static const char *const words[] = {"ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT",
        "BETWEEN", "BY", "CHAR", "CHECK", "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE",
        "CURRENT", "DATE", "DECIMAL", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE",
        "EXISTS", "FILE", "FLOAT", "FOR", "FROM", "GRANT", "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN",
        "INCREMENT", "INDEX", "INITIAL", "INSERT", "INTEGER", "INTERSECT", "INTO", "IS", "LEVEL", "LIKE",
        "LOCK", "LONG", "MAXEXTENTS", "MINUS", "MLSLABEL", "MODE", "MODIFY", "NOAUDIT", "NOCOMPRESS", "NOT",
        "NOWAIT", "NULL", "NUMBER", "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE",
        "PRIOR", "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT",
        "SESSION", "SET", "SHARE", "SIZE", "SMALLINT", "START", "SUCCESSFUL", "SYNONYM", "SYSDATE", "TABLE",
        "THEN", "TO", "TRIGGER", "UID", "UNION", "UNIQUE", "UPDATE", "USER", "VALIDATE", "VALUES", "VARCHAR",
        "VARCHAR2", "VIEW", "WHENEVER", "WHERE", "WITH"};
    // Only plain identifier tokens are compared with the list; a token of any other type is never
    // reserved, whatever its text.
    if (t.type != Token::Ident)
        return false;
    for (const char *w : words)
        if (t.textIs(w))
            return true;
    return false;
}

} // namespace

// Reads one unqualified name. The caller passes the error for a missing or reserved word, so each
// kind of object reports its own code, while a name that is too long gives ORA-00972 for all.
QString StorageParser::objectName(int code, const char *text, int maxLength)
{
    const Token &t = peek();
    if (!isName(t) || isReservedWord(t))
        fail(code, QString::fromLatin1(text));
    skip();
    if (t.text.size() > maxLength)
        fail(972, QStringLiteral("identifier is too long"));
    // The dot is looked for after the name has been read, so a qualified name such as A.B is
    // refused with the caller's error instead of leaving .B to the next clause.
    if (peek().isOp("."))
        fail(code, QString::fromLatin1(text));
    return t.str();
}

QString StorageParser::stringLiteral()
{
    if (peek().type != Token::String)
        fail(1780, QStringLiteral("string literal required"));
    return next().str();
}

qint64 StorageParser::integer()
{
    // A token that is no number is a syntax error and gets whatever error was last set with
    // setBad(). A number that is not a whole qint64 gets ORA-02017 below.
    if (peek().type != Token::Number)
        bad();
    bool ok = false;
    // The conversion fails for text such as 1.5 and for values above 9223372036854775807, so
    // neither is rounded or cut.
    const qint64 v = next().text.toLongLong(&ok);
    if (!ok)
        fail(2017, QStringLiteral("integer value required"));
    return v;
}

// size_clause: an integer with an optional K, M, G or T.
qint64 StorageParser::size()
{
    qint64 v = integer();
    const Token &u = peek();
    // The unit is a token of its own after the number. It is consumed only if it is one of the
    // four letters; another word is left for the caller to read as the next option or to reject.
    if (u.type == Token::Ident && u.text.size() == 1) {
        static const char units[] = "KMGT";
        // The order of the letters carries the meaning: the position of the match is the number of
        // further multiplications by 1024 after the first.
        const char *p = std::strchr(units, char(u.text.at(0).unicode()));
        // strchr also matches the terminating zero of the string, which happens when the character
        // converts to 0. The test of *p keeps that from counting as a unit.
        if (p && *p) {
            skip();
            // Multiplies once for each letter up to and including the match. For 10M the loop
            // passes K and M: 10 * 1024 * 1024 = 10485760.
            for (const char *q = units; q <= p; ++q)
                v *= 1024;
        }
    }
    return v;
}

// Collects the options into optionals, so that the runner can tell an option left out from one
// given. Sizes take a unit, while extent counts and PCTINCREASE are plain integers. The ranges are
// not checked here but by the runner of each kind.
StorageClause StorageParser::storageClause()
{
    // STORAGE has been read.
    StorageClause c;
    if (!peek().isOp("("))
        fail(906, QStringLiteral("missing left parenthesis"));
    skip();
    bool any = false;
    // Options come in any order, and the last of a repeated one counts. FREELISTS, FREELIST GROUPS
    // and BUFFER_POOL are read with their one value, which is dropped. Anything else, a missing
    // right parenthesis included, ends in ORA-02143.
    while (!peek().isOp(")")) {
        if (acceptWord("INITIAL"))
            c.initial = size();
        else if (acceptWord("NEXT"))
            c.next = size();
        else if (acceptWord("MINEXTENTS"))
            c.minExtents = integer();
        else if (acceptWord("MAXEXTENTS"))
            c.maxExtents = acceptWord("UNLIMITED") ? -1 : integer();
        else if (acceptWord("PCTINCREASE"))
            c.pctIncrease = integer();
        else if (acceptWord("OPTIMAL")) {
            // OPTIMAL NULL needs a flag of its own, as an empty optimal already means that the
            // option was not given. ALTER relies on the difference: one clears the column, the
            // other leaves it alone.
            if (acceptWord("NULL"))
                c.optimalNull = true;
            else
                c.optimal = size();
        } else if (acceptWord("FREELISTS") || acceptWord("BUFFER_POOL")
            || (word("FREELIST") && acceptWord("FREELIST") && acceptWord("GROUPS")))
            next();
        else
            fail(2143, QStringLiteral("invalid STORAGE option"));
        any = true;
    }
    skip();
    // STORAGE () never enters the loop and is refused, so a clause that is returned has had at
    // least one option.
    if (!any)
        fail(2143, QStringLiteral("invalid STORAGE option"));
    return c;
}

// CONTAINER = CURRENT | ALL of roles and profiles: accepted, as the instance is no container
// database.
void StorageParser::containerClause()
{
    // The clause is optional: without CONTAINER nothing is consumed. With it the equals sign and
    // one of the two words are required, but the choice is not recorded.
    if (acceptWord("CONTAINER")) {
        if (!peek().isOp("="))
            bad();
        skip();
        if (!acceptWord("CURRENT") && !acceptWord("ALL"))
            bad();
    }
}

// Reads the verb, then offers the statement to each kind in turn. True means that a kind has
// parsed it; false means that it belongs to none of them. Errors within a claimed statement are
// raised by the kind's method and do not come back as false.
bool StorageParser::parse(StorageStatement &s)
{
    static const struct
    {
        const char *word;
        StorageStatement::Verb verb;
    } verbs[] = {
        {"CREATE", StorageStatement::Create},
        {"ALTER", StorageStatement::Alter},
        {"DROP", StorageStatement::Drop},
    };
    using Kind = bool (StorageParser::*)(StorageStatement &);
    // The kinds start with words of their own, so the first to take the statement is the only one.
    static const Kind kinds[]
        = {&StorageParser::tablespace, &StorageParser::directory, &StorageParser::rollbackSegment,
            &StorageParser::databaseLink, &StorageParser::role, &StorageParser::profile};
    for (const auto &v : verbs) {
        if (!acceptWord(v.word))
            continue;
        // Has to be set before the kinds are tried, as their methods choose the grammar by s.verb.
        s.verb = v.verb;
        // Each method starts at the token after the verb. One that returns false must not have
        // consumed anything, or the next would start in the wrong place.
        for (Kind kind : kinds)
            if ((this->*kind)(s))
                return true;
        // The verb has been consumed by now, but only in this parser's own position. The caller
        // copies the position back on success alone.
        return false;
    }
    return false;
}

void StorageRunner::run(const StorageStatement &s)
{
    // Passes the statement to the one method for its kind of object, which then looks at the verb.
    // There is no default branch, so a new Object value needs a case here or it is silently
    // ignored.
    switch (s.object) {
    case StorageStatement::Tablespace:
        tablespace(s);
        break;
    case StorageStatement::DataFile:
        dataFile(s);
        break;
    case StorageStatement::RollbackSegment:
        rollbackSegment(s);
        break;
    case StorageStatement::Directory:
        directory(s);
        break;
    case StorageStatement::DatabaseLink:
        databaseLink(s);
        break;
    case StorageStatement::Role:
        role(s);
        break;
    case StorageStatement::Profile:
        profile(s);
        break;
    // Nothing to run: default roles are applied by applyUserStorageOptions() as part of the user
    // statement.
    case StorageStatement::DefaultRole:
        break;
    }
}

namespace {

// ---------------------------------------------------------------- catalog

const char *const kStorageCatalogDdl = R"SQL(
CREATE TABLE IF NOT EXISTS "vm$tablespaces" (
  ts_no INTEGER PRIMARY KEY, tablespace_name TEXT NOT NULL UNIQUE, block_size INTEGER, initial_extent INTEGER, next_extent INTEGER,
  min_extents INTEGER, max_extents INTEGER, max_size INTEGER, pct_increase INTEGER, min_extlen INTEGER, status TEXT, contents TEXT,
  logging TEXT, force_logging TEXT, extent_management TEXT, allocation_type TEXT, segment_space_management TEXT,
  def_tab_compression TEXT, retention TEXT, bigfile TEXT, backup TEXT DEFAULT 'NO', created TEXT);
CREATE TABLE IF NOT EXISTS "vm$datafiles" (
  file_id INTEGER, file_type TEXT, file_name TEXT NOT NULL UNIQUE, tablespace_name TEXT, bytes INTEGER, used_bytes INTEGER,
  status TEXT, online_status TEXT, autoextensible TEXT, maxbytes INTEGER, increment_by INTEGER, created TEXT,
  PRIMARY KEY (file_type, file_id));
CREATE TABLE IF NOT EXISTS "vm$rollback_segs" (
  segment_id INTEGER PRIMARY KEY, segment_name TEXT NOT NULL UNIQUE, owner TEXT, tablespace_name TEXT, initial_extent INTEGER,
  next_extent INTEGER, min_extents INTEGER, max_extents INTEGER, pct_increase INTEGER, optimal INTEGER, status TEXT,
  file_id INTEGER, block_id INTEGER, created TEXT);
CREATE TABLE IF NOT EXISTS "vm$directories" (object_id INTEGER, directory_name TEXT PRIMARY KEY, directory_path TEXT);
CREATE TABLE IF NOT EXISTS "vm$db_links" (
  object_id INTEGER, owner TEXT, db_link TEXT, username TEXT, password_hash TEXT, salt TEXT, host TEXT, shared TEXT, created TEXT,
  PRIMARY KEY (owner, db_link));
CREATE TABLE IF NOT EXISTS "vm$role_passwords" (role TEXT PRIMARY KEY, password_hash TEXT, salt TEXT);
CREATE TABLE IF NOT EXISTS "vm$profiles" (profile TEXT, resource_name TEXT, resource_type TEXT, limit_value TEXT,
  PRIMARY KEY (profile, resource_name));
CREATE TABLE IF NOT EXISTS "vm$system_privilege_map" (privilege INTEGER PRIMARY KEY, name TEXT UNIQUE, property INTEGER);
)SQL";

// The instance's own tablespaces, files, SYSTEM rollback segment and the system-managed undo
// segments of its undo tablespace (numbers 1 to 10, which transactions use in turn), written once: a file of an
// older build gets them when the tables are created, and later rebuilds leave them as changed.
const char *const kStorageFixedRows = R"SQL(
INSERT OR IGNORE INTO "vm$tablespaces" VALUES
  (0, 'SYSTEM', 8192, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'PERMANENT', 'LOGGING', 'NO', 'LOCAL', 'SYSTEM',
   'MANUAL', 'DISABLED', 'NOT APPLY', 'NO', 'NO', datetime('now')),
  (1, 'SYSAUX', 8192, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'PERMANENT', 'LOGGING', 'NO', 'LOCAL', 'SYSTEM',
   'AUTO', 'DISABLED', 'NOT APPLY', 'NO', 'NO', datetime('now')),
  (2, 'UNDOTBS1', 8192, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'UNDO', 'LOGGING', 'NO', 'LOCAL', 'SYSTEM',
   'MANUAL', 'DISABLED', 'NOGUARANTEE', 'NO', 'NO', datetime('now')),
  (3, 'TEMP', 8192, 1048576, 1048576, 1, NULL, 2147483645, 0, 1048576, 'ONLINE', 'TEMPORARY', 'NOLOGGING', 'NO', 'LOCAL', 'UNIFORM',
   'MANUAL', 'DISABLED', 'NOT APPLY', 'NO', 'NO', datetime('now')),
  (4, 'USERS', 8192, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'PERMANENT', 'LOGGING', 'NO', 'LOCAL', 'SYSTEM',
   'AUTO', 'DISABLED', 'NOT APPLY', 'NO', 'NO', datetime('now'));
INSERT OR IGNORE INTO "vm$datafiles" VALUES
  (1, 'DATA', '/u01/app/oracle/oradata/LOCAL/system01.dbf', 'SYSTEM', 838860800, 744488960, 'AVAILABLE', 'SYSTEM', 'YES',
   34359721984, 1280, datetime('now')),
  (2, 'DATA', '/u01/app/oracle/oradata/LOCAL/sysaux01.dbf', 'SYSAUX', 576716800, 482344960, 'AVAILABLE', 'ONLINE', 'YES',
   34359721984, 1280, datetime('now')),
  (3, 'DATA', '/u01/app/oracle/oradata/LOCAL/undotbs01.dbf', 'UNDOTBS1', 209715200, 20971520, 'AVAILABLE', 'ONLINE', 'YES',
   34359721984, 640, datetime('now')),
  (4, 'DATA', '/u01/app/oracle/oradata/LOCAL/users01.dbf', 'USERS', 5242880, 1310720, 'AVAILABLE', 'ONLINE', 'YES',
   34359721984, 160, datetime('now')),
  (1, 'TEMP', '/u01/app/oracle/oradata/LOCAL/temp01.dbf', 'TEMP', 33554432, 0, 'ONLINE', 'ONLINE', 'YES',
   34359721984, 80, datetime('now'));
INSERT OR IGNORE INTO "vm$rollback_segs" VALUES
  (0, 'SYSTEM', 'SYS', 'SYSTEM', 114688, 57344, 1, 32765, NULL, NULL, 'ONLINE', 1, 128, datetime('now')),
  (1, '_SYSSMU1_3780397527$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 144, datetime('now')),
  (2, '_SYSSMU2_2896132519$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 160, datetime('now')),
  (3, '_SYSSMU3_1574325616$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 176, datetime('now')),
  (4, '_SYSSMU4_3305498891$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 192, datetime('now')),
  (5, '_SYSSMU5_2048109862$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 208, datetime('now')),
  (6, '_SYSSMU6_1191302412$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 224, datetime('now')),
  (7, '_SYSSMU7_4122763150$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 240, datetime('now')),
  (8, '_SYSSMU8_2695931448$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 256, datetime('now')),
  (9, '_SYSSMU9_1338254067$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 272, datetime('now')),
  (10, '_SYSSMU10_3517146873$', 'PUBLIC', 'UNDOTBS1', 131072, 65536, 2, 32765, NULL, NULL, 'ONLINE', 3, 288, datetime('now'));
)SQL";

} // namespace

} // namespace storageddl

using namespace storageddl;

// The entry point for the statement parser. Precondition: i is a valid index into tokens, as
// tokens[i] is read at once.
bool parseStorageStatement(const std::vector<Token> &tokens, size_t &i, Statement &st)
{
    const Token &first = tokens[i];
    // Turns away statements with another verb before a parser or a StorageStatement is created for
    // them.
    if (!first.isWord("CREATE") && !first.isWord("ALTER") && !first.isWord("DROP"))
        return false;
    StorageParser p(tokens, i);
    auto s = std::make_shared<StorageStatement>();
    // Until this succeeds neither i nor st has been touched, so the caller can try another parser
    // from the same token.
    if (!p.parse(*s))
        return false;
    i = p.index();
    st.kind = Statement::StorageDdl;
    // The statement is handed over by shared pointer, so it outlives this call and the local
    // parser.
    st.storage = std::move(s);
    return true;
}

void runStorageStatement(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const StorageStatement &s)
{
    // The runner lives for this one statement and keeps nothing for the next; lasting state is in
    // the catalog tables.
    StorageRunner(db, catalog, env).run(s);
}

void applyUserStorageOptions(sqlite3 *db, const CreateUser &u)
{
    // An empty name means that the clause was not given, so it is not looked up. The same holds
    // for the two tablespace names below.
    if (!u.profile.isEmpty()
        && !queryValue(db, QStringLiteral("SELECT 1 FROM \"vm$profiles\" WHERE profile = ?"), {u.profile})
                .isValid())
        fail(2380, QStringLiteral("profile %1 does not exist").arg(u.profile));
    // Returns the kind of a tablespace, and raises ORA-00959 for an unknown one, so the
    // comparisons below only ever see tablespaces that exist.
    auto contents = [&](const QString &ts) {
        const QVariant c = queryValue(
            db, QStringLiteral("SELECT contents FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {ts});
        if (!c.isValid())
            fail(959, QStringLiteral("tablespace '%1' does not exist").arg(ts));
        return c.toString();
    };
    if (!u.defaultTablespace.isEmpty() && contents(u.defaultTablespace) != QLatin1String("PERMANENT"))
        fail(12911, QStringLiteral("permanent tablespace cannot be temporary tablespace"));
    if (!u.temporaryTablespace.isEmpty() && contents(u.temporaryTablespace) != QLatin1String("TEMPORARY"))
        fail(12910, QStringLiteral("cannot specify temporary tablespace as default tablespace"));
    // Quotas make sense on permanent tablespaces only: one on TEMP or UNDOTBS1 raises ORA-30041,
    // one on USERS passes.
    for (const auto &q : u.quotas)
        if (contents(q.first) != QLatin1String("PERMANENT"))
            fail(30041, QStringLiteral("Cannot grant quota on the tablespace"));
    // Without a DEFAULT ROLE clause the flags of the user's grants must stay as they are, so the
    // updates below are not reached.
    if (!u.defaultRole)
        return;
    // All names are checked before the first UPDATE. The two tests are separate because they give
    // different errors: an unknown role is ORA-01919, a known one that this user lacks is
    // ORA-01955.
    for (const QString &r : u.defaultRoles) {
        if (!queryValue(db, QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {r}).isValid())
            fail(1919, QStringLiteral("role '%1' does not exist").arg(r));
        if (!queryValue(db,
                QStringLiteral("SELECT 1 FROM \"vm$role_privs\" WHERE grantee = ? AND granted_role = ?"),
                {u.name, r})
                 .isValid())
            fail(1955, QStringLiteral("DEFAULT ROLE '%1' not granted to user").arg(r));
    }
    // First gives all the user's grants the same flag, then the loop below reverses it for the
    // roles named. In the other order this UPDATE would wipe out the exceptions.
    SqlStmt(db, QStringLiteral("UPDATE \"vm$role_privs\" SET default_role = ? WHERE grantee = ?"))
        .bindAll(u.defaultRoleAll ? QStringLiteral("YES") : QStringLiteral("NO"), u.name)
        .run();
    // With roles A, B and C granted, naming A alone gives NO, NO, NO and then YES for A. ALL
    // EXCEPT A gives YES, YES, YES and then NO for A. An empty list leaves the first UPDATE's
    // result for every role.
    for (const QString &r : u.defaultRoles)
        SqlStmt(db,
            QStringLiteral(
                "UPDATE \"vm$role_privs\" SET default_role = ? WHERE grantee = ? AND granted_role = ?"))
            .bindAll(u.defaultRoleAll ? QStringLiteral("NO") : QStringLiteral("YES"), u.name, r)
            .run();
}

// Can be run again on a file that already has the tables: they are created only if missing, and
// the fixed rows are written only into an empty catalog.
void installStorageDictionary(sqlite3 *db, qint64 &nextId)
{
    execSql(db, QString::fromUtf8(kStorageCatalogDdl));
    // One table stands for all three that the script fills. INSERT OR IGNORE alone would not do:
    // after DROP TABLESPACE USERS it would bring the row back, whereas the count is then still 4
    // and the script is skipped.
    if (queryValue(db, QStringLiteral("SELECT count(*) FROM \"vm$tablespaces\"")).toLongLong() == 0)
        execSql(db, QString::fromUtf8(kStorageFixedRows));
    // Unlike the fixed rows, these two steps are called each time, outside the count test, and
    // need the tables created above.
    installProfileDefaults(db);
    installSystemPrivilegeMap(db);
    // The views come last, when the tables they read exist and are filled. nextId is passed on by
    // reference and is not used by the steps before.
    installStorageViews(db, nextId);
}

} // namespace engine
