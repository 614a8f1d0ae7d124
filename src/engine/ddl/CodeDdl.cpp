// Stored code, object types, triggers and clusters (see CodeDdl.h): the front door. It tells
// the statements of these kinds from the rest by their head, routes each to the unit of its
// kind, and keeps the catalog tables and helpers they share (CodeDdlInternal.h).
//
// Every CREATE keeps the source from the object's kind word on, without the owner prefix of
// the name, line by line with its line breaks, as ALL_SOURCE shows it. The analysis then works
// on that stored text alone, so ALTER ... COMPILE repeats exactly what CREATE did, and the
// line and column of an error are those of ALL_SOURCE.
#include "engine/ddl/CodeDdl.h"
#include "engine/ddl/CodeDdlInternal.h"
#include "engine/plsql/TriggerFiring.h"

#include "engine/catalog/CatalogStamps.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/dictionary/CodeViews.h"
#include "engine/functions/SqlFunctions.h"

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QSet>

namespace engine {
namespace codeddl {

namespace {

// The SQL tokenizer refuses a few characters PL/SQL text may hold (in strings of other quoting
// styles, or as the very errors a compiler reports); they are blanked in a copy of the same
// length, so token offsets stay those of the text.
QString lexable(const QString &sql)
{
    QString s = sql;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'{' || u == u'}' || u == u'~' || u == u'`' || u == u'\\' || u == u'!'
            || u == u'^')
            c = QLatin1Char(' ');
    }
    return s;
}

} // namespace

// Tries the text as it stands first, so blanking happens just for text the tokenizer refuses with
// ORA-00911. The caller's text is then replaced by the blanked copy, and a failure of the second
// attempt goes to the caller.
TokenList Lexed::lex(QString &text)
{
    try {
        return tokenize(text);
    } catch (const EngineError &e) {
        if (e.code() != 911)
            throw;
    }
    text = lexable(text);
    return tokenize(text);
}

// The kind word(s) at the cursor: "PACKAGE BODY", "TYPE BODY" or the single word.
QString codeKind(TokenCursor &c)
{
    // Consumes the words it returns and leaves the cursor on the object's name.
    QString kind = c.next().str();
    if ((kind == QLatin1String("PACKAGE") || kind == QLatin1String("TYPE")) && c.word("BODY")) {
        c.next();
        kind += QStringLiteral(" BODY");
    }
    return kind;
}

void ownerAndName(TokenCursor &c, QString &owner, QString &name)
{
    // The first name is taken as the object's until a dot shows that it was the owner. Without a
    // dot, owner comes back empty.
    name = c.name();
    owner.clear();
    if (c.acceptOp(".")) {
        owner = name;
        name = c.name();
    }
}

namespace {

bool isCodeKind(const Token &t)
{
    return t.isWord("PROCEDURE") || t.isWord("FUNCTION") || t.isWord("PACKAGE") || t.isWord("TYPE")
        || t.isWord("TRIGGER");
}

// The first word of a statement, upper-cased, comments skipped; cheap, as every statement
// passes here.
QString firstWord(const QString &sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // Stops on the line break, which the next turn skips as white space.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    // Seven letters are enough: the longest word looked for is CREATE with six, and a seventh
    // letter already makes the comparison fail.
    while (j < n && j - i < 7 && sql[j].isLetter())
        ++j;
    return sql.mid(i, j - i).toUpper();
}

// Fills d and returns true for a statement handled here; false leaves it to other code. For stored
// code and clusters it reads no further than the name. Errors are raised only once the statement
// is known to be of one of these kinds.
bool parseCreate(TokenCursor &c, CodeDdl &d)
{
    c.next(); // CREATE
    if (c.word("OR") && c.word("REPLACE", 1)) {
        c.skip(2);
        d.orReplace = true;
    }
    // The word is skipped only before a code kind. With anything else behind it, such as a view,
    // the tests below fail and the statement is passed on.
    if ((c.word("EDITIONABLE") || c.word("NONEDITIONABLE")) && isCodeKind(c.peek(1)))
        c.next();
    if (isCodeKind(c.peek())) {
        d.action = CodeDdl::CreateCode;
        d.objectType = codeKind(c);
        ownerAndName(c, d.owner, d.name);
        return true;
    }
    if (c.word("CLUSTER")) {
        if (d.orReplace)
            fail(922, QStringLiteral("missing or invalid option"));
        c.next();
        d.action = CodeDdl::CreateCluster;
        d.objectType = QStringLiteral("CLUSTER");
        ownerAndName(c, d.owner, d.name);
        return true;
    }
    // CREATE INDEX i ON CLUSTER c: the other forms of CREATE INDEX are the table code's.
    const int skip = c.word("UNIQUE") || c.word("BITMAP") ? 1 : 0;
    if (!c.word("INDEX", skip))
        return false;
    // Looks ahead without moving the cursor, as this may yet be an ordinary index. k is the
    // position expected to hold ON: for INDEX s.i it goes from 1 to 4, for INDEX i from 1 to 2.
    int k = skip + 1;
    if (!c.isName(k))
        return false;
    k += c.op(".", k + 1) ? 3 : 1;
    if (!c.word("ON", k) || !c.word("CLUSTER", k + 1) || !c.isName(k + 2))
        return false;
    // OR REPLACE is reported first when UNIQUE or BITMAP is present as well.
    if (d.orReplace || skip)
        fail(d.orReplace ? 922 : 2032,
            d.orReplace
                ? QStringLiteral("missing or invalid option")
                : QStringLiteral("clustered tables cannot be used before the cluster index is built"));
    // From here on the statement is certain to be a cluster index, so the tokens are consumed and
    // a mismatch is an error.
    c.skip(size_t(skip) + 1);
    d.action = CodeDdl::CreateClusterIndex;
    d.objectType = QStringLiteral("INDEX");
    ownerAndName(c, d.owner, d.name);
    c.expectWord("ON");
    c.expectWord("CLUSTER");
    ownerAndName(c, d.clusterOwner, d.clusterName);
    return true;
}

bool parseAlter(TokenCursor &c, CodeDdl &d)
{
    c.next(); // ALTER
    if (!isCodeKind(c.peek()))
        return false;
    d.action = CodeDdl::AlterCode;
    // Takes one word, unlike codeKind, because a body is not altered by its own kind name. It is
    // reached through ALTER PACKAGE or ALTER TYPE with COMPILE BODY, which ends up in
    // compileTarget.
    d.objectType = c.next().str();
    if (c.word("BODY"))
        fail(922, QStringLiteral("missing or invalid option"));
    ownerAndName(c, d.owner, d.name);
    const bool trigger = d.objectType == QLatin1String("TRIGGER");
    if (trigger && (c.word("ENABLE") || c.word("DISABLE"))) {
        d.alterAction = c.next().str();
    } else if (trigger && c.acceptWord("RENAME")) {
        d.alterAction = QStringLiteral("RENAME");
        c.expectWord("TO");
        d.newName = c.name();
        // The new name cannot carry an owner, so a dot after it is refused.
        if (c.op("."))
            fail(933, QStringLiteral("SQL command not properly ended"));
    } else if (c.acceptWord("COMPILE")) {
        d.alterAction = QStringLiteral("COMPILE");
        c.acceptWord("DEBUG");
        const bool package = d.objectType == QLatin1String("PACKAGE");
        const bool type = d.objectType == QLatin1String("TYPE");
        // PACKAGE is a target for packages alone, SPECIFICATION and BODY for packages and types.
        // With none of them given, compileTarget keeps its initial value.
        if ((package && c.word("PACKAGE"))
            || ((package || type) && (c.word("SPECIFICATION") || c.word("BODY"))))
            d.compileTarget = c.next().str();
        // Compiler settings (PLSQL_OPTIMIZE_LEVEL = 2 ...) are accepted and not kept.
        while (c.isName(0) && c.op("=", 1) && !c.word("REUSE")) {
            // Skips the setting's name and the equals sign, then its value, which is taken as a
            // single token.
            c.skip(2);
            c.next();
        }
        if (c.acceptWord("REUSE"))
            c.expectWord("SETTINGS", 922, "missing or invalid option");
    } else {
        fail(922, QStringLiteral("missing or invalid option"));
    }
    // Anything left over is an error, so an unknown option is not silently dropped.
    c.endOfStatement(922, "missing or invalid option");
    return true;
}

bool parseDrop(TokenCursor &c, CodeDdl &d)
{
    c.next(); // DROP
    if (!isCodeKind(c.peek()) && !c.word("CLUSTER"))
        return false;
    d.action = CodeDdl::DropCode;
    d.objectType = codeKind(c);
    ownerAndName(c, d.owner, d.name);
    // The comparison is with the exact kind, so DROP TYPE BODY takes neither FORCE nor VALIDATE.
    // VALIDATE is accepted but leaves no trace in d.
    if (d.objectType == QLatin1String("TYPE")) {
        if (c.acceptWord("FORCE"))
            d.force = true;
        else
            c.acceptWord("VALIDATE");
    } else if (d.objectType == QLatin1String("CLUSTER") && c.acceptWord("INCLUDING")) {
        // CASCADE CONSTRAINTS is recognised only after INCLUDING TABLES.
        c.expectWord("TABLES");
        d.includingTables = true;
        if (c.acceptWord("CASCADE")) {
            c.expectWord("CONSTRAINTS");
            d.cascadeConstraints = true;
        }
    }
    c.endOfStatement();
    return true;
}

} // namespace

} // namespace codeddl

using namespace codeddl;

// Returns null for a statement that is not of these kinds, so the caller can try elsewhere. A
// malformed statement of these kinds throws instead.
std::shared_ptr<CodeDdl> parseCodeDdl(const QString &sql)
{
    // The cheap test comes first, so queries and DML are turned away without being tokenized.
    const QString first = firstWord(sql);
    if (first != QLatin1String("CREATE") && first != QLatin1String("ALTER") && first != QLatin1String("DROP"))
        return nullptr;
    Lexed lx(sql);
    TokenCursor c(lx.tokens());
    auto d = std::make_shared<CodeDdl>();
    d->text = sql;
    const bool ours = first == QLatin1String("CREATE") ? parseCreate(c, *d)
        : first == QLatin1String("ALTER")              ? parseAlter(c, *d)
                                                       : parseDrop(c, *d);
    return ours ? d : nullptr;
}

namespace codeddl {

namespace {

// ---------------------------------------------------------------- catalog tables

const char *const kCodeCatalogDdl = R"SQL(
CREATE TABLE IF NOT EXISTS "vm$source" (object_id INTEGER, line INTEGER, text TEXT, PRIMARY KEY (object_id, line));
CREATE TABLE IF NOT EXISTS "vm$errors" (object_id INTEGER, sequence INTEGER, line INTEGER, position INTEGER, text TEXT,
  attribute TEXT, message_number INTEGER);
CREATE TABLE IF NOT EXISTS "vm$procedures" (object_id INTEGER, subprogram_id INTEGER, procedure_name TEXT, overload TEXT,
  flags TEXT, authid TEXT);
CREATE TABLE IF NOT EXISTS "vm$arguments" (object_id INTEGER, subprogram_id INTEGER, object_name TEXT, overload TEXT,
  argument_name TEXT, position INTEGER, sequence INTEGER, data_type TEXT, defaulted TEXT, default_value TEXT, in_out TEXT,
  data_length INTEGER, data_precision INTEGER, data_scale INTEGER, type_owner TEXT, type_name TEXT, type_subname TEXT,
  pls_type TEXT, char_length INTEGER, char_used TEXT);
CREATE TABLE IF NOT EXISTS "vm$dependencies" (object_id INTEGER, referenced_owner TEXT, referenced_name TEXT,
  referenced_type TEXT, referenced_link_name TEXT, dependency_type TEXT);
CREATE INDEX IF NOT EXISTS "vm$dependencies_ref" ON "vm$dependencies" (referenced_owner, referenced_name);
CREATE TABLE IF NOT EXISTS "vm$types" (object_id INTEGER PRIMARY KEY, type_oid TEXT, typecode TEXT, attributes INTEGER,
  methods INTEGER, incomplete TEXT, final TEXT, instantiable TEXT, supertype_owner TEXT, supertype_name TEXT,
  local_attributes INTEGER, local_methods INTEGER, coll_type TEXT, upper_bound INTEGER, elem_type_mod TEXT,
  elem_type_owner TEXT, elem_type_name TEXT, elem_length INTEGER, elem_precision INTEGER, elem_scale INTEGER,
  elem_char_used TEXT, nulls_stored TEXT);
CREATE TABLE IF NOT EXISTS "vm$type_attrs" (type_id INTEGER, attr_no INTEGER, attr_name TEXT, attr_type_mod TEXT,
  attr_type_owner TEXT, attr_type_name TEXT, length INTEGER, precision INTEGER, scale INTEGER, char_used TEXT, inherited TEXT);
CREATE TABLE IF NOT EXISTS "vm$type_methods" (type_id INTEGER, method_no INTEGER, method_name TEXT, method_type TEXT,
  parameters INTEGER, results INTEGER, final TEXT, instantiable TEXT, overriding TEXT, inherited TEXT);
CREATE TABLE IF NOT EXISTS "vm$triggers" (object_id INTEGER PRIMARY KEY, trigger_type TEXT, triggering_event TEXT,
  table_owner TEXT, base_object_type TEXT, table_name TEXT, column_name TEXT, referencing_names TEXT, when_clause TEXT,
  status TEXT, description TEXT, action_type TEXT, trigger_body TEXT);
CREATE TABLE IF NOT EXISTS "vm$trigger_cols" (trigger_id INTEGER, column_name TEXT, column_list TEXT, column_usage TEXT);
CREATE TABLE IF NOT EXISTS "vm$clusters" (object_id INTEGER PRIMARY KEY, tablespace_name TEXT, cluster_type TEXT,
  function TEXT, hashkeys INTEGER, key_size INTEGER, single_table TEXT, hash_expression TEXT, options TEXT);
CREATE TABLE IF NOT EXISTS "vm$clu_columns" (owner TEXT, cluster_name TEXT, clu_column_name TEXT, table_name TEXT,
  tab_column_name TEXT, position INTEGER);
)SQL";

// Tables keyed by the object's id that a dropped or replaced object leaves.
const char *const kPerObject[][2] = {
    {"vm$source", "object_id"},
    {"vm$errors", "object_id"},
    {"vm$procedures", "object_id"},
    {"vm$arguments", "object_id"},
    {"vm$dependencies", "object_id"},
    {"vm$types", "object_id"},
    {"vm$type_attrs", "type_id"},
    {"vm$type_methods", "type_id"},
    {"vm$triggers", "object_id"},
    {"vm$trigger_cols", "trigger_id"},
    {"vm$clusters", "object_id"},
};

} // namespace

// Removes what the catalog holds under the object's id. With keepObjectRow the rows in vm$objects
// and vm$columns stay, so a replaced object keeps its id. The dependencies deleted are the
// object's own; rows of other objects that refer to it by name remain, and invalidateDependents
// can still follow them.
void clearObject(sqlite3 *db, qint64 id, bool keepObjectRow)
{
    // Table and column names cannot be bound as parameters, so they are put into the SQL from the
    // fixed list, while the id is bound.
    for (const auto &t : kPerObject)
        SqlStmt(db,
            QStringLiteral("DELETE FROM \"%1\" WHERE %2 = ?").arg(QLatin1String(t[0]), QLatin1String(t[1])))
            .bindAll(id)
            .run();
    if (!keepObjectRow) {
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
    }
}

// An invalid QVariant means there is no such object. Names are compared exactly as stored, and the
// type is part of the key because a package and its body share a name.
QVariant objectId(sqlite3 *db, const QString &owner, const QString &name, const QString &type)
{
    return queryValue(db,
        QStringLiteral(
            "SELECT object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
        {owner, name, type});
}

QVariant nullIfEmpty(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Zero is a real value and is kept; a negative number stands for "not given".
QVariant nullIfNegative(int v)
{
    return v < 0 ? QVariant() : QVariant(v);
}

// ---------------------------------------------------------------- privileges and names

void requireUser(const Ctx &x, const QString &owner)
{
    if (!queryValue(x.db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {owner}).isValid())
        fail(1918, QStringLiteral("user '%1' does not exist").arg(owner));
}

// The user is checked first, so an unknown owner gives ORA-01918 and not a privilege error. In the
// user's own schema CREATE or CREATE ANY is enough; in another schema it must be CREATE ANY. For
// what = "PROCEDURE" the names tested are "CREATE PROCEDURE" and "CREATE ANY PROCEDURE".
void requireCreate(const Ctx &x, const QString &owner, const QString &what)
{
    requireUser(x, owner);
    const bool own = owner == x.env.user;
    if ((own && x.catalog.hasSystemPrivilege(QStringLiteral("CREATE ") + what))
        || x.catalog.hasSystemPrivilege(QStringLiteral("CREATE ANY ") + what))
        return;
    fail(1031, QStringLiteral("insufficient privileges"));
}

// The owner needs no privilege; anyone else needs the one named.
void requireOwnOr(const Ctx &x, const QString &owner, const QString &privilege)
{
    if (owner != x.env.user && !x.catalog.hasSystemPrivilege(privilege))
        fail(1031, QStringLiteral("insufficient privileges"));
}

// Tells whether another object already uses the name. The listed types share one set of names per
// owner; triggers, indexes and bodies are not in the list and do not collide. The type in except
// is left out, so replacing a function is not blocked by that function itself. Synonyms are also
// looked up in their own table, unless they are the exception.
bool nameTaken(sqlite3 *db, const QString &owner, const QString &name, const QString &except)
{
    return queryValue(db,
               QStringLiteral(
                   "SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type IN "
                   "('TABLE','VIEW','SEQUENCE','SYNONYM','PROCEDURE','FUNCTION','PACKAGE','TYPE','CLUSTER',"
                   "'MATERIALIZED VIEW') AND object_type <> ?"),
               {owner, name, except})
               .isValid()
        || (except != QLatin1String("SYNONYM")
            && queryValue(db,
                QStringLiteral("SELECT 1 FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"),
                {owner, name})
                   .isValid());
}

// The three times are taken once, so they are equal for a new object. The id returned is the key
// for the object's rows in the other catalog tables.
qint64 recordNewObject(sqlite3 *db, const QString &owner, const QString &name, const QString &type)
{
    const qint64 id = newObjectId(db);
    const QString t = catalogTime();
    SqlStmt(db,
        QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, "
                       "last_ddl_time, timestamp) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"))
        .bindAll(id, owner, name, type, t, t, t)
        .run();
    return id;
}

namespace {
// Guards both variables below, which are shared by the whole process.
QMutex g_stampLock;
QHash<qint64, qint64> g_stamps;
qint64 g_lastStamp = 0;
} // namespace

// Marks the object as changed, in memory through a new stamp and in the catalog through its times.
void touch(sqlite3 *db, qint64 id, bool specChanged)
{
    {
        // The inner block releases the lock before the SQL runs, so a slow update does not hold up
        // readers of the stamps. The counter is common to all objects, so a stamp is not given out
        // twice: touching objects 7, 9 and 7 again gives 1, 2 and 3, and object 7 ends with 3.
        const QMutexLocker lock(&g_stampLock);
        g_stamps.insert(id, ++g_lastStamp);
    }
    const QString t = catalogTime();
    // last_ddl_time moves on every call, timestamp only when the specification changed. The
    // numbered parameter ?1 fills both columns, so two bound values serve either statement.
    SqlStmt(db,
        specChanged ? QStringLiteral(
            "UPDATE \"vm$objects\" SET last_ddl_time = ?1, timestamp = ?1 WHERE object_id = ?2")
                    : QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ?1 WHERE object_id = ?2"))
        .bindAll(t, id)
        .run();
}

// Built as a value and not thrown, which lets it travel through the optional result of
// executeCodeDdl.
EngineError compilationError()
{
    return EngineError(24344, QStringLiteral("success with compilation error"));
}

} // namespace codeddl

// Hands a parsed statement to the function for its kind. Stored code and ALTER pass on the
// optional error their function returns; the cluster and drop branches return nothing and report
// failure by throwing.
std::optional<EngineError> executeCodeDdl(
    const CodeDdl &ddl, sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env)
{
    const Ctx x {db, catalog, env};
    const bool trigger = ddl.objectType == QLatin1String("TRIGGER");
    // Done before the dispatch and for each action, so it takes place even if the statement then
    // throws.
    triggersChanged(); // sessions read the triggers of their tables again
    switch (ddl.action) {
    case CodeDdl::CreateCode:
        return createCode(x, ddl);
    case CodeDdl::CreateCluster:
        createCluster(x, ddl);
        return std::nullopt;
    case CodeDdl::CreateClusterIndex:
        createClusterIndex(x, ddl);
        return std::nullopt;
    case CodeDdl::AlterCode:
        // Triggers have functions of their own for ALTER and DROP, while their CREATE goes through
        // createCode.
        return trigger ? alterTrigger(x, ddl) : alterCode(x, ddl);
    case CodeDdl::DropCode:
        if (trigger)
            dropTrigger(x, ddl);
        else if (ddl.objectType == QLatin1String("CLUSTER"))
            dropCluster(x, ddl);
        else
            dropCode(x, ddl);
        return std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- for the other DDL

void beforeDropUserCode(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const DropStatement &d)
{
    if (d.objectType != QLatin1String("USER") || !catalog.hasSystemPrivilege(QStringLiteral("DROP USER")))
        return; // dropUser refuses it
    const QString user = d.name.name;
    // Triggers before what they fire on, code before the types it may use; a package or type
    // takes its body with it, a cluster its tables.
    static const char *const kinds[] = {"TRIGGER", "PACKAGE", "PROCEDURE", "FUNCTION", "CLUSTER", "TYPE"};
    const Ctx x {db, catalog, env};
    // Goes through the kinds in the order above, and the names of a kind are read only when its
    // turn comes, after the drops of the earlier kinds.
    for (const char *k : kinds) {
        const QString kind = QString::fromLatin1(k);
        QStringList names;
        SqlStmt st(
            db, QStringLiteral("SELECT object_name FROM \"vm$objects\" WHERE owner = ? AND object_type = ?"));
        st.bindAll(user, kind);
        // The names are collected before anything of this kind is dropped, because the drops
        // change the table this query reads.
        while (st.step())
            names << st.text(0);
        // Without CASCADE the first kind that has an object stops the run. No drop can have
        // happened by then, since an earlier kind with objects would have failed here too.
        if (!names.isEmpty() && !d.cascade)
            fail(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(user));
        for (const QString &name : names) {
            if (!objectId(db, user, name, kind).isValid())
                continue; // gone with an earlier one
            // Builds the same record parseDrop would fill, with each option set that lets the drop
            // go through: FORCE, INCLUDING TABLES and CASCADE CONSTRAINTS.
            CodeDdl drop;
            drop.action = CodeDdl::DropCode;
            drop.objectType = kind;
            drop.owner = user;
            drop.name = name;
            drop.force = true;
            drop.includingTables = true;
            drop.cascadeConstraints = true;
            if (drop.objectType == QLatin1String("TRIGGER"))
                dropTrigger(x, drop);
            else if (drop.objectType == QLatin1String("CLUSTER"))
                dropCluster(x, drop);
            else
                dropCode(x, drop);
        }
    }
}

// Marks as INVALID whatever depends on the named object, directly or through others. If B uses A
// and C uses B, a call for A finds B, queues it, and then finds C. References are matched by owner
// and name without the type, so a package and its body count as one target.
void invalidateDependents(sqlite3 *db, const QString &owner, const QString &name)
{
    // Holds the ids already found. Without it, two objects that refer to each other would keep the
    // loop running for ever.
    QSet<qint64> done;
    QList<QPair<QString, QString>> todo {qMakePair(owner, name)};
    while (!todo.isEmpty()) {
        const auto ref = todo.takeFirst();
        SqlStmt st(db,
            QStringLiteral("SELECT DISTINCT o.object_id, o.owner, o.object_name FROM \"vm$dependencies\" d "
                           "JOIN \"vm$objects\" o ON o.object_id = d.object_id WHERE d.referenced_owner = ? "
                           "AND d.referenced_name = ?"));
        st.bindAll(ref.first, ref.second);
        while (st.step()) {
            const qint64 id = st.integer(0);
            if (done.contains(id))
                continue;
            // Recorded when found, not when processed, so an object reached by two paths is queued
            // once.
            done.insert(id);
            todo << qMakePair(st.text(1), st.text(2));
        }
    }
    // The updates wait until the walk is over, so no query on vm$objects is still being stepped
    // while its rows change.
    for (qint64 id : done)
        SqlStmt(db, QStringLiteral("UPDATE \"vm$objects\" SET status = 'INVALID' WHERE object_id = ?"))
            .bindAll(id)
            .run();
}

// Names the referenced object by owner, name and type, not by id, so the row outlives a drop and
// re-creation of that object.
void recordDependency(
    sqlite3 *db, qint64 objectId, const QString &refOwner, const QString &refName, const QString &refType)
{
    // The values go in by position, so their order must follow the columns of vm$dependencies in
    // the DDL text above. The NULL is the link name.
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$dependencies\" VALUES (?, ?, ?, ?, NULL, 'HARD')"))
        .bindAll(objectId, refOwner, refName, refType)
        .run();
}

// The tables use IF NOT EXISTS, so running this on an existing catalog keeps its rows. They are
// created before the views are installed. nextObjectId is passed on by reference, so the view
// installer can advance the caller's counter.
void installCodeDictionary(sqlite3 *db, qint64 &nextObjectId)
{
    execSql(db, QString::fromLatin1(kCodeCatalogDdl));
    installCodeViews(db, nextObjectId);
}

// Lets a caller see whether an object changed since it last looked, by comparing stamps. The
// result is 0 for an object not touched in this process, as real stamps start at 1. Stamps live in
// memory only, so they say nothing across a restart and must not be stored.
qint64 compileStamp(qint64 objectId)
{
    const QMutexLocker lock(&codeddl::g_stampLock);
    return codeddl::g_stamps.value(objectId);
}

} // namespace engine
