// Materialized views and their logs: see MviewDdl.h.
#include "engine/ddl/MviewDdl.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"

#include "engine/ddl/CodeDdl.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/dictionary/LocalDictionary.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/translate/SqlTranslator.h"
#include "engine/core/SqliteUtil.h"

#include <QDateTime>

namespace engine {

namespace {

// Carries out CREATE, ALTER, DROP and refresh of materialized views and their logs as rows in vm$
// catalog tables plus ordinary tables made or dropped through LocalCatalog. runMviewStatement
// builds a short-lived runner whose run picks a handler from the log flag and the verb. A view's
// own object id links its rows in vm$objects, vm$mviews and vm$dependencies, while its container
// has a separate table entry. Refresh and compile work from the CREATE text saved with the view.
// The handlers write in several steps without opening a transaction, so undoing a failure halfway
// is up to the caller. installMviewDictionary must have created the catalog tables first.
const char *const kMviewCatalogDdl = R"SQL(
CREATE TABLE IF NOT EXISTS "vm$mviews" (
  object_id INTEGER PRIMARY KEY, owner TEXT, mview_name TEXT, query TEXT, build_mode TEXT, refresh_method TEXT,
  refresh_mode TEXT, start_with TEXT, next_text TEXT, with_kind TEXT, rollback_seg TEXT, index_tablespace TEXT,
  updatable TEXT, rewrite_enabled TEXT, last_refresh_type TEXT, last_refresh_date TEXT, create_text TEXT);
CREATE TABLE IF NOT EXISTS "vm$mview_logs" (
  owner TEXT, master TEXT, log_table TEXT, rowids TEXT, primary_key TEXT, object_id_col TEXT, sequence TEXT,
  include_new_values TEXT, filter_columns TEXT, created TEXT, PRIMARY KEY (owner, master));
)SQL";

class MviewRunner
{
public:
    // Keeps references to the catalog, session and text, not copies, so a runner must not outlive
    // the arguments it was built from.
    MviewRunner(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const QString &text)
        : m_db(db)
        , m_catalog(catalog)
        , m_env(env)
        , m_text(text)
    { }
    void run(const MviewStatement &s);

private:
    // An unqualified name belongs to the current schema, which can differ from the logged-in user.
    // The privilege checks compare this owner with m_env.user, so a change of schema does not get
    // round them.
    QString ownerOf(const ObjectName &n) const { return n.owner.isEmpty() ? m_env.schema : n.owner; }
    qint64 newObjectId();
    QVariant mviewId(const QString &owner, const QString &name);
    bool tableExists(const QString &owner, const QString &name);
    void createMview(const MviewStatement &s);
    void alterMview(const MviewStatement &s);
    void dropMview(const MviewStatement &s);
    void refreshMview(const QString &owner, const QString &name, qint64 id);
    void createLog(const MviewStatement &s);
    void dropLog(const MviewStatement &s);
    void runDdl(const QString &sql);

    sqlite3 *m_db;
    LocalCatalog &m_catalog;
    const SessionEnv &m_env;
    // The whole source statement. createMview saves it as create_text, and a later refresh or
    // compile parses it again, so it has to be a complete CREATE statement and not just the query.
    const QString &m_text;
};

// The log flag is tested before the verb because views and logs share the same three verbs. For
// ALTER on a log the step is a lookup of the log's record, which fails with 12002 when the master
// has none.
void MviewRunner::run(const MviewStatement &s)
{
    if (s.log) {
        if (s.verb == MviewStatement::Create)
            createLog(s);
        else if (s.verb == MviewStatement::Drop)
            dropLog(s);
        else if (!queryValue(m_db,
                     QStringLiteral("SELECT 1 FROM \"vm$mview_logs\" WHERE owner = ? AND master = ?"),
                     {ownerOf(s.name), s.name.name})
                      .isValid())
            fail(12002,
                QStringLiteral("there is no materialized view log on table \"%1\".\"%2\"")
                    .arg(ownerOf(s.name), s.name.name));
        return;
    }
    if (s.verb == MviewStatement::Create)
        createMview(s);
    else if (s.verb == MviewStatement::Alter)
        alterMview(s);
    else
        dropMview(s);
}

qint64 MviewRunner::newObjectId()
{
    // The engine:: prefix is needed: inside the class the plain name finds this member, which
    // takes no argument, and hides the free function.
    return engine::newObjectId(m_db);
}

// Gives an invalid QVariant when there is no such view, and callers test isValid() instead of
// comparing with zero. Names are matched by plain equality, so they must already be in the case
// the catalog stores.
QVariant MviewRunner::mviewId(const QString &owner, const QString &name)
{
    return queryValue(m_db,
        QStringLiteral("SELECT object_id FROM \"vm$mviews\" WHERE owner = ? AND mview_name = ?"),
        {owner, name});
}

// Asks the catalog's vm$tables, not SQLite's own schema, so a table counts as existing once the
// catalog has recorded it.
bool MviewRunner::tableExists(const QString &owner, const QString &name)
{
    return queryValue(
        m_db, QStringLiteral("SELECT 1 FROM \"vm$tables\" WHERE owner = ? AND table_name = ?"), {owner, name})
        .isValid();
}

// Tables this unit makes for itself (prebuilt containers aside) go through the catalog's own
// CREATE and DROP, so they carry every dictionary row a user's table does.
void MviewRunner::runDdl(const QString &sql)
{
    // The text is parsed back into a statement because the catalog takes parsed structures. CREATE
    // TABLE and DROP are acted on here; a statement of another kind passes through with no effect.
    const Statement st = parseStatement(sql);
    if (st.kind == Statement::CreateTable)
        m_catalog.createTable(*st.createTable, sql);
    else if (st.kind == Statement::Drop)
        m_catalog.drop(*st.drop);
}

// Checks come first, then the container, then the catalog rows: the object, its dependencies and
// last the vm$mviews row with the options.
void MviewRunner::createMview(const MviewStatement &s)
{
    const QString owner = ownerOf(s.name);
    // Looks for another materialized view only. A table of the same name is no conflict at this
    // point, since a PREBUILT view needs one.
    if (mviewId(owner, s.name.name).isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
    const bool prebuilt = s.buildMode == QLatin1String("PREBUILT");
    // The query must be valid whatever the build: a deferred view is checked all the same.
    translateQuery(*s.select, m_catalog, m_text);
    // Collected into a separate list straight after the translation, so nothing createTable does
    // with the catalog later can change which masters are recorded. Relations of other kinds, or
    // without a positive object id, leave no dependency row.
    QList<RelationInfo> readsFrom;
    for (const RelationInfo &r : m_catalog.relationsRead())
        if ((r.kind == RelationInfo::Table || r.kind == RelationInfo::View) && r.objectId > 0)
            readsFrom << r;
    if (prebuilt) {
        // No table is made, so the catalog's CREATE TABLE check does not speak for this one.
        if (owner != m_env.user && !m_catalog.hasSystemPrivilege(QStringLiteral("CREATE ANY MATERIALIZED VIEW")))
            fail(1031, QStringLiteral("insufficient privileges"));
        if (!tableExists(owner, s.name.name))
            fail(
                12059, QStringLiteral("prebuilt table \"%1\".\"%2\" does not exist").arg(owner, s.name.name));
    } else {
        // The container is a CREATE TABLE AS SELECT under the view's own name. The owner is filled
        // in explicitly, so the table lands in the same schema as the vm$mviews row even when the
        // statement gave no owner.
        CreateTable ct;
        ct.name = s.name;
        ct.name.owner = owner;
        ct.asSelect = s.select;
        ct.options = s.options;
        m_catalog.createTable(ct, m_text);
        // A deferred view goes through the same creation, which gives the container its columns
        // from the query, and is then emptied. The SQLite table name is owner and name joined as
        // one identifier, so view SALES_MV of HR is stored as HR.SALES_MV.
        if (s.buildMode == QLatin1String("DEFERRED"))
            execSql(m_db,
                QStringLiteral("DELETE FROM %1").arg(quoteIdent(owner + QLatin1Char('.') + s.name.name)));
    }
    // The view gets an id of its own beside the container's, so vm$objects can hold a TABLE and a
    // MATERIALIZED VIEW under one name. Dropping the view therefore has to deal with both.
    const qint64 id = newObjectId();
    // Read once, so the creation time, the DDL times and the first refresh time of one statement
    // agree exactly.
    const QString t = catalogTime();
    SqlStmt(m_db,
        QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, "
                       "last_ddl_time, timestamp) "
                       "VALUES (?, ?, ?, 'MATERIALIZED VIEW', ?, ?, ?)"))
        .bindAll(id, owner, s.name.name, t, t, t)
        .run();
    // These rows also feed the MVIEW_REFRESH_TIMES views, which show one line per master joined
    // through this id.
    for (const RelationInfo &r : std::as_const(readsFrom))
        recordDependency(m_db, id, r.owner, r.name,
            r.kind == RelationInfo::View ? QStringLiteral("VIEW") : QStringLiteral("TABLE"));
    // Without a REFRESH clause Oracle refreshes FORCE ON DEMAND; a deferred build has never run.
    const QString method = s.refreshMethod.isEmpty() ? QStringLiteral("FORCE") : s.refreshMethod;
    // NEVER as a method overrides whatever mode was given. With neither given the pair is FORCE
    // and DEMAND; COMPLETE with ON COMMIT is kept as COMPLETE and COMMIT; NEVER gives NEVER and
    // NEVER.
    const QString mode = method == QLatin1String("NEVER") ? QStringLiteral("NEVER")
        : s.refreshMode.isEmpty()                         ? QStringLiteral("DEMAND")
                                                          : s.refreshMode;
    // True for IMMEDIATE alone. DEFERRED and PREBUILT views both start with refresh type NA and no
    // refresh date, because the query has not filled their tables.
    const bool built = s.buildMode == QLatin1String("IMMEDIATE");
    // The INSERT names no columns, so the 17 values must follow the column order of
    // kMviewCatalogDdl exactly; a column added there needs a matching bind here. Clauses not given
    // are stored as NULL, except that the WITH kind falls back to PRIMARY KEY and an unstated
    // query rewrite (-1) is stored as N.
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$mviews\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))
        .bind(1, id)
        .bind(2, owner)
        .bind(3, s.name.name)
        .bind(4, s.queryText)
        .bind(5, s.buildMode)
        .bind(6, method)
        .bind(7, mode)
        .bind(8, s.startWith.isEmpty() ? QVariant() : QVariant(s.startWith))
        .bind(9, s.next.isEmpty() ? QVariant() : QVariant(s.next))
        .bind(10, s.withKind.isEmpty() ? QStringLiteral("PRIMARY KEY") : s.withKind)
        .bind(11, s.rollbackSegment.isEmpty() ? QVariant() : QVariant(s.rollbackSegment))
        .bind(12, s.indexTablespace.isEmpty() ? QVariant() : QVariant(s.indexTablespace))
        .bind(13, s.forUpdate ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(14, s.queryRewrite == 1 ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(15, built ? QStringLiteral("COMPLETE") : QStringLiteral("NA"))
        .bind(16, built ? QVariant(t) : QVariant())
        .bind(17, m_text)
        .run();
}

// Existence is checked before privilege, so a missing view gives 12003 whoever asks. REFRESH and
// COMPILE each end the call on their own; the option changes below them are what moves the DDL
// time.
void MviewRunner::alterMview(const MviewStatement &s)
{
    const QString owner = ownerOf(s.name);
    const QVariant id = mviewId(owner, s.name.name);
    if (!id.isValid())
        fail(12003, QStringLiteral("materialized view \"%1\".\"%2\" does not exist").arg(owner, s.name.name));
    if (owner != m_env.user && !m_catalog.hasSystemPrivilege(QStringLiteral("ALTER ANY MATERIALIZED VIEW")))
        fail(1031, QStringLiteral("insufficient privileges"));
    // A column name cannot be a bound parameter, so it is pasted into the SQL. Pass nothing but
    // fixed column names from this code; the value itself is bound.
    auto set = [&](const char *column, const QVariant &value) {
        SqlStmt(m_db,
            QStringLiteral("UPDATE \"vm$mviews\" SET %1 = ? WHERE object_id = ?")
                .arg(QString::fromLatin1(column)))
            .bindAll(value, id)
            .run();
    };
    if (s.refreshNow) {
        refreshMview(owner, s.name.name, id.toLongLong());
        return;
    }
    // Compiling touches the status in vm$objects and leaves the container's rows as they are.
    if (s.compile) {
        // Valid again only when the query compiles against what its masters are now.
        const QString text = queryValue(
            m_db, QStringLiteral("SELECT create_text FROM \"vm$mviews\" WHERE object_id = ?"), {id})
                                 .toString();
        // A query that no longer parses or translates is an expected outcome here: the EngineError
        // is turned into status INVALID and the ALTER itself succeeds. Exceptions of other types
        // still reach the caller.
        bool valid = true;
        try {
            const Statement created = parseStatement(text);
            translateQuery(*created.mview->select, m_catalog, text);
        } catch (const EngineError &) {
            valid = false;
        }
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET status = ? WHERE object_id = ?"))
            .bindAll(valid ? QStringLiteral("VALID") : QStringLiteral("INVALID"), id)
            .run();
        return;
    }
    // Parts of the REFRESH clause that were left out keep their stored values, apart from the
    // NEVER cases below.
    if (s.refreshGiven) {
        if (s.refreshMethod == QLatin1String("NEVER")) {
            set("refresh_method", QStringLiteral("NEVER"));
            set("refresh_mode", QStringLiteral("NEVER"));
        } else {
            // Read before the first set() call, which would overwrite the method it looks at. A
            // view leaving NEVER must get both halves replaced: from NEVER and NEVER, REFRESH
            // COMPLETE gives COMPLETE and DEMAND. Without this the mode would stay NEVER. From
            // FORCE and DEMAND, a bare ON COMMIT changes just the mode.
            const bool wasNever
                = queryValue(m_db,
                      QStringLiteral("SELECT refresh_method FROM \"vm$mviews\" WHERE object_id = ?"), {id})
                      .toString()
                == QLatin1String("NEVER");
            if (!s.refreshMethod.isEmpty() || wasNever)
                set("refresh_method", s.refreshMethod.isEmpty() ? QStringLiteral("FORCE") : s.refreshMethod);
            if (!s.refreshMode.isEmpty() || wasNever)
                set("refresh_mode", s.refreshMode.isEmpty() ? QStringLiteral("DEMAND") : s.refreshMode);
        }
        if (!s.startWith.isEmpty())
            set("start_with", s.startWith);
        if (!s.next.isEmpty())
            set("next_text", s.next);
        if (!s.withKind.isEmpty())
            set("with_kind", s.withKind);
        if (!s.rollbackSegment.isEmpty())
            set("rollback_seg", s.rollbackSegment);
    }
    // -1 means the clause was absent, and the stored setting stays; 0 and 1 are explicit choices.
    if (s.queryRewrite >= 0)
        set("rewrite_enabled", s.queryRewrite == 1 ? QStringLiteral("Y") : QStringLiteral("N"));
    if (s.forUpdate)
        set("updatable", QStringLiteral("Y"));
    // Reached by option changes alone, so a refresh or a compile does not count as DDL on the
    // view.
    const QString t = catalogTime();
    SqlStmt(m_db,
        QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ?, timestamp = ? WHERE object_id = ?"))
        .bindAll(t, t, id)
        .run();
}

// A complete refresh: the container's rows are replaced by the query's.
void MviewRunner::refreshMview(const QString &owner, const QString &name, qint64 id)
{
    // Refused before anything is read or deleted, so a NEVER view keeps its rows.
    if (queryValue(m_db, QStringLiteral("SELECT refresh_method FROM \"vm$mviews\" WHERE object_id = ?"), {id})
            .toString()
        == QLatin1String("NEVER"))
        fail(23538,
            QStringLiteral("cannot explicitly refresh a NEVER REFRESH materialized view (\"%1\")").arg(name));
    const QString text
        = queryValue(m_db, QStringLiteral("SELECT create_text FROM \"vm$mviews\" WHERE object_id = ?"), {id})
              .toString();
    // The saved text is the full CREATE statement, which is why the query is reached through the
    // parsed view and not parsed directly.
    const Statement created = parseStatement(text);
    // Translated before the DELETE on purpose: if a master has changed so that the query no longer
    // compiles, this throws while the old rows are still there. It also resolves names against the
    // masters as they are now.
    const Translation t = translateQuery(*created.mview->select, m_catalog, text);
    const QString storage = quoteIdent(owner + QLatin1Char('.') + name);
    execSql(m_db, QStringLiteral("DELETE FROM %1").arg(storage));
    // No column list is given, so the query's columns go into the container by position and must
    // agree with it in number and order.
    execSql(m_db, QStringLiteral("INSERT INTO %1 %2").arg(storage, t.sql.first()));
    // COMPLETE is recorded even for a view declared FAST or FORCE, since this is the way the rows
    // were actually produced.
    SqlStmt(m_db,
        QStringLiteral("UPDATE \"vm$mviews\" SET last_refresh_type = 'COMPLETE', last_refresh_date = ? WHERE "
                       "object_id = ?"))
        .bindAll(catalogTime(), id)
        .run();
    // The query has just translated and run, so a view marked INVALID by an earlier compile
    // becomes valid again without a separate ALTER.
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET status = 'VALID' WHERE object_id = ?"))
        .bindAll(id)
        .run();
}

void MviewRunner::dropMview(const MviewStatement &s)
{
    const QString owner = ownerOf(s.name);
    const QVariant id = mviewId(owner, s.name.name);
    if (!id.isValid())
        fail(12003, QStringLiteral("materialized view \"%1\".\"%2\" does not exist").arg(owner, s.name.name));
    // Must be read before the vm$mviews row is deleted, because the build mode decides below
    // whether the table goes too.
    const bool prebuilt
        = queryValue(m_db, QStringLiteral("SELECT build_mode FROM \"vm$mviews\" WHERE object_id = ?"), {id})
              .toString()
        == QLatin1String("PREBUILT");
    // The records go before the container. Once this row is deleted, the 12083 test in beforeDrop
    // no longer finds a view of that name, and the container counts as an ordinary table.
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$mviews\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$dependencies\" WHERE object_id = ?")).bindAll(id).run();
    // A prebuilt table was the user's before the view: it stays, as with PRESERVE TABLE.
    if (!prebuilt && !s.preserveTable && tableExists(owner, s.name.name))
        runDdl(QStringLiteral("DROP TABLE \"%1\".\"%2\"").arg(owner, s.name.name));
}

void MviewRunner::createLog(const MviewStatement &s)
{
    const QString owner = ownerOf(s.name);
    // The id comes from vm$tables, so a log on a view fails with 942 just like one on an unknown
    // name. It is used below to find the key and the column types.
    const QVariant tableId = queryValue(m_db,
        QStringLiteral("SELECT object_id FROM \"vm$tables\" WHERE owner = ? AND table_name = ?"),
        {owner, s.name.name});
    if (!tableId.isValid())
        fail(942, QStringLiteral("table or view does not exist"));
    // Owner and master form the primary key of vm$mview_logs, so a second log would break on the
    // insert anyway; this check reports it as 12000 and before a table is made.
    if (queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$mview_logs\" WHERE owner = ? AND master = ?"),
            {owner, s.name.name})
            .isValid())
        fail(12000, QStringLiteral("a materialized view log already exists on table '%1'").arg(s.name.name));
    // Without a WITH clause the log records primary keys.
    const bool primaryKey = s.withPrimaryKey || !(s.withRowid || s.withSequence || s.withObjectId);
    // Stays empty when the log asks for row ids, sequence or object id without PRIMARY KEY, and
    // such a log works on a table that has no primary key.
    QStringList keyColumns;
    if (primaryKey) {
        // Sorted by position so that a composite key appears in the log table in its declared
        // order.
        SqlStmt keys(m_db,
            QStringLiteral("SELECT cc.column_name FROM \"vm$constraints\" c JOIN \"vm$cons_columns\" cc "
                           "ON cc.owner = c.owner AND cc.constraint_name = c.constraint_name "
                           "WHERE c.table_id = ? AND c.constraint_type = 'P' ORDER BY cc.position"));
        keys.bindAll(tableId);
        while (keys.step())
            keyColumns << keys.text(0);
        if (keyColumns.isEmpty())
            fail(12014,
                QStringLiteral("table '%1' does not contain a primary key constraint").arg(s.name.name));
    }
    // The log table: the key and filter columns with the master's types, then Oracle's own columns.
    QStringList defs;
    for (const QString &c : keyColumns + s.filterColumns) {
        // A filter column the master does not have finds no type and fails with 904, still before
        // the log table is created.
        const QVariant type = queryValue(m_db,
            QStringLiteral("SELECT type_text FROM \"vm$columns\" WHERE object_id = ? AND column_name = ?"),
            {tableId, c});
        if (!type.isValid())
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
        // A filter column that is also a key column comes round twice. Both passes build the same
        // text, such as "ID" NUMBER, so comparing whole definitions is enough to keep it from
        // being declared twice.
        const QString def = QStringLiteral("\"%1\" %2").arg(c, type.toString());
        if (!defs.contains(def))
            defs << def;
    }
    if (s.withRowid)
        defs << QStringLiteral("M_ROW$$ VARCHAR2(255)");
    if (s.withSequence)
        defs << QStringLiteral("SEQUENCE$$ NUMBER");
    defs << QStringLiteral("SNAPTIME$$ DATE") << QStringLiteral("DMLTYPE$$ VARCHAR2(1)")
         << QStringLiteral("OLD_NEW$$ VARCHAR2(1)") << QStringLiteral("CHANGE_VECTOR$$ RAW(255)")
         << QStringLiteral("XID$$ NUMBER");
    // The master's name is cut to 20 characters: EMPLOYEE_ASSIGNMENT_HISTORY gives
    // MLOG$_EMPLOYEE_ASSIGNMENT_. The result is saved in log_table, and later code must read it
    // from there and not rebuild it.
    const QString logTable = QStringLiteral("MLOG$_") + s.name.name.left(20);
    runDdl(QStringLiteral("CREATE TABLE \"%1\".\"%2\" (%3)")
               .arg(owner, logTable, defs.join(QStringLiteral(", "))));
    auto yn = [](bool b) { return b ? QStringLiteral("YES") : QStringLiteral("NO"); };
    // The ten values follow the column order of vm$mview_logs, as no columns are named. An
    // unstated NEW VALUES (-1) is recorded as NO, like EXCLUDING.
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$mview_logs\" VALUES (?,?,?,?,?,?,?,?,?,?)"))
        .bindAll(owner, s.name.name, logTable, yn(s.withRowid), yn(primaryKey), yn(s.withObjectId),
            yn(s.withSequence), yn(s.newValues == 1), yn(!s.filterColumns.isEmpty()), catalogTime())
        .run();
}

void MviewRunner::dropLog(const MviewStatement &s)
{
    const QString owner = ownerOf(s.name);
    // The log table's name is fetched before its record is deleted, since the record is where it
    // is kept.
    const QVariant logTable = queryValue(m_db,
        QStringLiteral("SELECT log_table FROM \"vm$mview_logs\" WHERE owner = ? AND master = ?"),
        {owner, s.name.name});
    if (!logTable.isValid())
        fail(12002,
            QStringLiteral("there is no materialized view log on table \"%1\".\"%2\"")
                .arg(owner, s.name.name));
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$mview_logs\" WHERE owner = ? AND master = ?"))
        .bindAll(owner, s.name.name)
        .run();
    // The table may already be gone, in which case removing the record was all there was to do.
    if (tableExists(owner, logTable.toString()))
        runDdl(QStringLiteral("DROP TABLE \"%1\".\"%2\"").arg(owner, logTable.toString()));
}

// ---------------------------------------------------------------- dictionary

// clang-format off
const DictionaryFamily kMviewFamilies[] = {
    {"MVIEWS", nullptr, "MVIEW_NAME",
     "OWNER VARCHAR2(128), MVIEW_NAME VARCHAR2(128), CONTAINER_NAME VARCHAR2(128), QUERY LONG, QUERY_LEN NUMBER, "
     "UPDATABLE VARCHAR2(1), UPDATE_LOG VARCHAR2(128), MASTER_ROLLBACK_SEG VARCHAR2(128), MASTER_LINK VARCHAR2(128), "
     "REWRITE_ENABLED VARCHAR2(1), REWRITE_CAPABILITY VARCHAR2(9), REFRESH_MODE VARCHAR2(6), REFRESH_METHOD VARCHAR2(8), "
     "BUILD_MODE VARCHAR2(9), FAST_REFRESHABLE VARCHAR2(18), LAST_REFRESH_TYPE VARCHAR2(8), LAST_REFRESH_DATE DATE, "
     "STALENESS VARCHAR2(19), AFTER_FAST_REFRESH VARCHAR2(19), UNKNOWN_PREBUILT VARCHAR2(1), UNKNOWN_PLSQL_FUNC VARCHAR2(1), "
     "UNKNOWN_EXTERNAL_TABLE VARCHAR2(1), UNKNOWN_CONSIDER_FRESH VARCHAR2(1), UNKNOWN_IMPORT VARCHAR2(1), "
     "UNKNOWN_TRUSTED_FD VARCHAR2(1), COMPILE_STATE VARCHAR2(19), USE_NO_INDEX VARCHAR2(1), STALE_SINCE DATE",
     "SELECT m.owner, m.mview_name, m.mview_name, m.query, length(m.query), m.updatable, "
     "CASE WHEN m.updatable = 'Y' THEN 'USLOG$_' || m.mview_name END, m.rollback_seg, NULL, m.rewrite_enabled, "
     "CASE WHEN m.build_mode = 'PREBUILT' THEN 'TEXTMATCH' ELSE 'GENERAL' END, m.refresh_mode, m.refresh_method, m.build_mode, "
     "CASE WHEN m.refresh_method IN ('FAST', 'FORCE') AND EXISTS (SELECT 1 FROM \"vm$mview_logs\" l WHERE l.owner = m.owner "
     "AND instr(upper(m.query), l.master) > 0) THEN 'DML' ELSE 'NO' END, m.last_refresh_type, m.last_refresh_date, "
     "CASE WHEN o.status <> 'VALID' THEN 'NEEDS_COMPILE' WHEN m.last_refresh_type = 'NA' THEN 'UNUSABLE' "
     "WHEN m.build_mode = 'PREBUILT' THEN 'UNKNOWN' ELSE 'FRESH' END, "
     "CASE WHEN o.status <> 'VALID' THEN 'NEEDS_COMPILE' WHEN m.last_refresh_type = 'NA' THEN 'UNUSABLE' "
     "WHEN m.build_mode = 'PREBUILT' THEN 'UNKNOWN' ELSE 'FRESH' END, "
     "CASE WHEN m.build_mode = 'PREBUILT' THEN 'Y' ELSE 'N' END, 'N', 'N', 'N', 'N', 'N', "
     "CASE WHEN o.status = 'VALID' THEN 'VALID' ELSE 'NEEDS_COMPILE' END, 'N', NULL "
     "FROM \"vm$mviews\" m JOIN \"vm$objects\" o ON o.object_id = m.object_id"},
    {"MVIEW_REFRESH_TIMES", nullptr, "NAME",
     "OWNER VARCHAR2(128), NAME VARCHAR2(128), MASTER_OWNER VARCHAR2(128), MASTER VARCHAR2(128), LAST_REFRESH DATE",
     "SELECT m.owner, m.mview_name, d.referenced_owner, d.referenced_name, m.last_refresh_date "
     "FROM \"vm$mviews\" m JOIN \"vm$dependencies\" d ON d.object_id = m.object_id"},
    {"MVIEW_LOGS", nullptr, "MASTER",
     "LOG_OWNER VARCHAR2(128), MASTER VARCHAR2(128), LOG_TABLE VARCHAR2(128), LOG_TRIGGER VARCHAR2(128), ROWIDS VARCHAR2(3), "
     "PRIMARY_KEY VARCHAR2(3), OBJECT_ID VARCHAR2(3), FILTER_COLUMNS VARCHAR2(3), SEQUENCE VARCHAR2(3), "
     "INCLUDE_NEW_VALUES VARCHAR2(3)",
     "SELECT owner, master, log_table, NULL, rowids, primary_key, object_id_col, filter_columns, sequence, include_new_values "
     "FROM \"vm$mview_logs\""},
};
// clang-format on

} // namespace

void runMviewStatement(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const MviewStatement &s,
    const QString &sourceText)
{
    // The temporary runner lives until the end of this expression, so its references stay valid
    // throughout run().
    MviewRunner(db, catalog, env, sourceText).run(s);
}

// Has to run while the table or user is still in the catalog, since it throws to stop a drop that
// is not allowed. Drops of other object types pass through untouched.
void beforeDrop(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const DropStatement &d)
{
    // For DROP USER the name is the user, who owns the rows to remove. This branch clears records
    // and does not drop tables.
    if (d.objectType == QLatin1String("USER")) {
        SqlStmt(db,
            QStringLiteral(
                "DELETE FROM \"vm$objects\" WHERE owner = ? AND object_type = 'MATERIALIZED VIEW'"))
            .bindAll(d.name.name)
            .run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$mviews\" WHERE owner = ?")).bindAll(d.name.name).run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$mview_logs\" WHERE owner = ?"))
            .bindAll(d.name.name)
            .run();
        return;
    }
    if (d.objectType != QLatin1String("TABLE"))
        return;
    const QString owner = d.name.owner.isEmpty() ? env.schema : d.name.owner;
    // PREBUILT is left out because that table existed as a user's table before the view, so the
    // rule that ties a container to its view does not cover it.
    if (queryValue(db,
            QStringLiteral("SELECT 1 FROM \"vm$mviews\" WHERE owner = ? AND mview_name = ? AND build_mode <> "
                           "'PREBUILT'"),
            {owner, d.name.name})
            .isValid())
        fail(12083,
            QStringLiteral("must use DROP MATERIALIZED VIEW to drop \"%1\".\"%2\"").arg(owner, d.name.name));
    // The log goes with its master, and a log table dropped by hand takes its log record.
    const QVariant logTable = queryValue(db,
        QStringLiteral("SELECT log_table FROM \"vm$mview_logs\" WHERE owner = ? AND master = ?"),
        {owner, d.name.name});
    // Dropping EMP matches as master, and its MLOG$_EMP is then dropped below. Dropping MLOG$_EMP
    // by hand matches as log_table; it has no log of its own, so logTable is invalid and the table
    // is left to the drop already under way.
    SqlStmt(
        db, QStringLiteral("DELETE FROM \"vm$mview_logs\" WHERE owner = ? AND (master = ? OR log_table = ?)"))
        .bindAll(owner, d.name.name, d.name.name)
        .run();
    if (logTable.isValid()
        && queryValue(db, QStringLiteral("SELECT 1 FROM \"vm$tables\" WHERE owner = ? AND table_name = ?"),
            {owner, logTable})
               .isValid()) {
        // The log's record is already deleted here, so a pass of this nested drop through
        // beforeDrop would find nothing more to do.
        DropStatement log;
        log.objectType = QStringLiteral("TABLE");
        log.name.owner = owner;
        log.name.name = logTable.toString();
        catalog.drop(log);
    }
}

void installMviewDictionary(sqlite3 *db, qint64 &nextId)
{
    // IF NOT EXISTS lets this run again on a database that already has the two tables, keeping
    // their rows.
    execSql(db, QString::fromUtf8(kMviewCatalogDdl));
    // Oracle's USER_ views of this kind keep the owner column, so they are made here rather
    // than by the family, which drops it.
    for (const DictionaryFamily &f : kMviewFamilies) {
        const QString columns = QString::fromLatin1(f.columns);
        // Takes the text before the first space, so each column list must begin with the owner:
        // OWNER for MVIEWS, LOG_OWNER for MVIEW_LOGS.
        const QString owner = columns.left(columns.indexOf(QLatin1Char(' '))); // the first column
        const QString name = QString::fromLatin1(f.nameColumn);
        // Kept in a named variable because the next call gets a bare pointer into it. For
        // MVIEW_LOGS it reads ora_visible(b.LOG_OWNER, b.MASTER).
        const QByteArray visible = QStringLiteral("ora_visible(b.%1, b.%2)").arg(owner, name).toLatin1();
        addDictionaryFamily(db, nextId, f, visible.constData());
        const QString base = QString::fromLatin1(f.name);
        // Built on the SYS.DBA_ view of the same name and narrowed to the rows of ora_user(), so
        // all columns, owner included, match the declared list.
        addDictionaryView(db, nextId, QStringLiteral("USER_") + base, columns,
                          QStringLiteral("SELECT * FROM %1 AS b WHERE b.%2 = ora_user()")
                              .arg(quoteIdent(QStringLiteral("SYS.DBA_") + base), owner),
                          true, {QStringLiteral("USER_") + base});
    }
}

} // namespace engine
