// Trigger firing. The enabled triggers of a table are read from the catalog once per session
// and again after any trigger DDL. A table with row triggers gets TEMP SQLite triggers in the
// session that log each changed row (its rowid before and after, its old values) into a TEMP
// table of the table's own; after the statement the log is read back in order and every row
// goes through the BEFORE ROW and AFTER ROW triggers.
#include "engine/plsql/TriggerFiring.h"

#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/plsql/PlsqlRunner.h"
#include "engine/session/SessionCore.h"
#include "engine/sql/SqlLexer.h"
#include "engine/translate/SqlTranslator.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <atomic>

namespace engine {

namespace {

// Counts trigger changes for the whole process, so one session's trigger DDL makes the cached
// triggers of the others stale. It starts at 1 because the cached generations start at 0: a fresh
// cache can't match and must read the catalog.
std::atomic<qint64> g_generation {1};

// One trigger as the catalog describes it, with its type and event texts already broken into flags
// so that firing does no text work for each row.
struct TriggerInfo
{
    qint64 id = 0;
    bool invalid = false; // INVALID in the catalog: VALID again once its body has run
    QString name; // OWNER.NAME
    bool before = false, row = false;
    bool onInsert = false, onUpdate = false, onDelete = false;
    // Empty when the trigger names no columns; firesForRow takes that as firing for any update.
    QStringList updateColumns; // UPDATE OF
    QString when, body;
    QString referencing; // REFERENCING NEW AS ... OLD AS ...
};

// The cached triggers of one table, good for as long as generation equals g_generation.
struct TableTriggers
{
    qint64 generation = 0;
    std::vector<TriggerInfo> triggers;
};

// What one session remembers about triggers between statements.
struct FiringState
{
    QHash<qint64, TableTriggers> tables; // by the table's object id
    // Tells dropLog whether there may be something to remove. ensureLog does not rely on it and
    // asks SQLite instead.
    QSet<qint64> logged; // tables with log triggers in this connection
    // The answer for the table of the last DML, for a statement run again and again.
    qint64 lastTable = -1, lastGeneration = 0;
    // Indexed by int(DmlEvent). tableHasTriggers fills it just for a table that has neither row
    // triggers nor a log left to drop.
    bool lastAnswer[3] = {false, false, false};
};

// One state a connection, kept with the session's interpreter state.
FiringState &stateOf(SessionCore &session)
{
    // The session holds the state as shared_ptr<void>. Made by make_shared, the pointer keeps the
    // deleter of FiringState, so the state is destroyed properly though its holder doesn't know
    // the type.
    std::shared_ptr<void> &s = triggerStateOf(session);
    if (!s)
        s = std::make_shared<FiringState>();
    return *static_cast<FiringState *>(s.get());
}

// Returns a reference into the session's cache. A later call for another table can move the hash
// entries, and one after trigger DDL refills the list, so a caller that runs PL/SQL in between
// must copy what it needs, as fireAround does.
const std::vector<TriggerInfo> &triggersOf(SessionCore &session, const RelationInfo &table)
{
    FiringState &st = stateOf(session);
    TableTriggers &t = st.tables[table.objectId];
    // Taken before the catalog is read: if triggers change during the read, the stored number is
    // already behind and the next call reads again.
    const qint64 gen = g_generation.load();
    if (t.generation == gen)
        return t.triggers;
    t.generation = gen;
    t.triggers.clear();
    SqlStmt q(session.db(),
        QStringLiteral(
            "SELECT t.object_id, o.owner, o.object_name, t.trigger_type, t.triggering_event, t.when_clause, "
            "t.trigger_body, t.referencing_names, o.status FROM \"vm$triggers\" t JOIN \"vm$objects\" o ON "
            "o.object_id = t.object_id "
            "WHERE t.table_owner = ? AND t.table_name = ? AND t.status = 'ENABLED' AND t.base_object_type = "
            "'TABLE' ORDER BY t.object_id"));
    q.bindAll(table.owner, table.name);
    // Runs parallel to t.triggers: ids[k] belongs to t.triggers[k]. Both are appended after the
    // check that skips other timings, which keeps the indexes in step.
    std::vector<qint64> ids;
    while (q.step()) {
        TriggerInfo i;
        i.name = q.text(1) + QLatin1Char('.') + q.text(2);
        const QString type = q.text(3), event = q.text(4);
        // The catalog texts are matched by their words: "BEFORE EACH ROW" with "INSERT OR UPDATE"
        // sets before, row, onInsert and onUpdate and leaves onDelete false.
        i.before = type.startsWith(QLatin1String("BEFORE"));
        i.row = type.contains(QLatin1String("EACH ROW"));
        i.onInsert = event.contains(QLatin1String("INSERT"));
        i.onUpdate = event.contains(QLatin1String("UPDATE"));
        i.onDelete = event.contains(QLatin1String("DELETE"));
        i.when = q.text(5);
        i.body = q.text(6);
        i.referencing = q.text(7);
        i.id = q.integer(0);
        i.invalid = q.text(8) != QLatin1String("VALID");
        if (!type.startsWith(QLatin1String("BEFORE")) && !type.startsWith(QLatin1String("AFTER")))
            continue; // INSTEAD OF and the database's own events do not fire here
        t.triggers.push_back(i);
        ids.push_back(q.integer(0));
    }
    // The UPDATE OF columns come in a second pass, one query for each trigger kept.
    for (size_t k = 0; k < ids.size(); ++k) {
        SqlStmt c(session.db(),
            QStringLiteral(
                "SELECT column_name FROM \"vm$trigger_cols\" WHERE trigger_id = ? AND column_list = 'YES'"));
        c.bindAll(ids[k]);
        while (c.step())
            t.triggers[k].updateColumns << c.text(0);
    }
    return t.triggers;
}

// Looks at the event alone. Whether a row's change touches the UPDATE OF columns is for
// firesForRow, once the row's values are known.
bool fires(const TriggerInfo &t, DmlEvent e)
{
    return (e == DmlEvent::Insert && t.onInsert) || (e == DmlEvent::Update && t.onUpdate)
        || (e == DmlEvent::Delete && t.onDelete);
}

// Named by object id, so the log doesn't depend on the table's name: object 42 logs into
// vm$rowlog$42, and its triggers add $i, $u and $d to that.
QString logTable(const RelationInfo &table)
{
    return QStringLiteral("vm$rowlog$%1").arg(table.objectId);
}

// The TEMP log table and the triggers that fill it. While a statement with row triggers runs,
// its table is flagged in temp."vm$staging": each row it would write goes into the log with its
// old and new values, and RAISE(IGNORE) keeps it out of the table. The firing then writes the
// rows itself, one at a time between the BEFORE and AFTER ROW triggers, so that what a BEFORE
// trigger assigns to :NEW is what the table's constraints check.
void ensureLog(SessionCore &session, const RelationInfo &table)
{
    FiringState &st = stateOf(session);
    // A rollback takes TEMP objects made in its transaction with it: look, do not remember.
    const QVariant have = queryValue(session.db(),
        QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE name IN (?, ?, 'vm$staging')"),
        QVariantList {logTable(table), QString(logTable(table) + QStringLiteral("$d"))});
    // The three are the log table, its $d trigger and vm$staging. The $d trigger is the last one
    // created below, so finding it stands for $i and $u as well.
    if (have.toInt() == 3) {
        st.logged.insert(table.objectId);
        return;
    }
    // Log columns are named by position, so no column name of the table can clash with op or
    // old_rowid. A table of two columns gets c0, c1 for the old values and n0, n1 for the new.
    QStringList cols, olds, news, nulls;
    for (int i = 0; i < table.columns.size(); ++i) {
        cols << QStringLiteral("c%1").arg(i);
        olds << QStringLiteral("OLD.%1").arg(quoteIdent(table.columns[i].name));
        news << QStringLiteral("NEW.%1").arg(quoteIdent(table.columns[i].name));
        nulls << QStringLiteral("NULL");
    }
    QStringList newCols = cols;
    for (QString &c : newCols)
        c.replace(0, 1, QLatin1Char('n'));
    const QString log = quoteIdent(logTable(table));
    sqlite3 *db = session.db();
    // One flag table serves all the logged tables of the connection; a row in it holds the object
    // id of a table whose writes are being diverted.
    execSql(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"vm$staging\" (tab INTEGER PRIMARY KEY)"));
    const QString all = (cols + newCols).join(QStringLiteral(", "));
    execSql(db,
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (op TEXT, old_rowid INTEGER%2)")
            .arg(log, all.isEmpty() ? QString() : QStringLiteral(", ") + all));
    // The triggers live in temp but watch a table in main, so the schema is spelled out.
    const QString target = QStringLiteral("main.") + quoteIdent(table.storage);
    // The log triggers stay in place between statements and do nothing unless the table is
    // flagged. RowWriter depends on this: its writes reach the table because fireAround has
    // removed the flag by then.
    const QString when = QStringLiteral("WHEN EXISTS (SELECT 1 FROM temp.\"vm$staging\" WHERE tab = %1)")
                             .arg(table.objectId);
    // Puts the comma in front of the list, or gives nothing for an empty one, so the statement
    // stays well formed in either case.
    const auto values = [](const QStringList &a, const QStringList &b) {
        const QString v = (a + b).join(QStringLiteral(", "));
        return v.isEmpty() ? QString() : QStringLiteral(", ") + v;
    };
    const QString colList = all.isEmpty() ? QString() : QStringLiteral(", ") + all;
    // Each kind fills both halves of the log row, with NULLs for the side the event doesn't have.
    // An INSERT also logs no rowid, since the row has none yet.
    const struct
    {
        const char *suffix, *event, *op, *rowid;
        QString vals;
    } kinds[] = {{"$i", "INSERT", "I", "NULL", values(nulls, news)},
        {"$u", "UPDATE", "U", "OLD.rowid", values(olds, news)},
        {"$d", "DELETE", "D", "OLD.rowid", values(olds, nulls)}};
    // The log insert must come before RAISE(IGNORE), which abandons the row's write but keeps what
    // the trigger did up to then. The nine texts go through one arg call, so a percent sign in a
    // table or column name is not taken for a placeholder.
    for (const auto &k : kinds)
        execSql(db,
            QStringLiteral(
                "CREATE TEMP TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 %4 BEGIN INSERT INTO %5 (op, "
                "old_rowid%6) VALUES ('%7', %8%9); SELECT RAISE(IGNORE); END")
                .arg(quoteIdent(logTable(table) + QLatin1String(k.suffix)), QLatin1String(k.event), target,
                    when, log, colList, QLatin1String(k.op), QLatin1String(k.rowid), k.vals));
    st.logged.insert(table.objectId);
}

// Does nothing for a table this session never logged. When it has to wait for the transaction to
// end, the id stays in st.logged, which keeps tableHasTriggers from caching its answer and brings
// it back here on the next statement.
void dropLog(SessionCore &session, const RelationInfo &table)
{
    FiringState &st = stateOf(session);
    if (!st.logged.contains(table.objectId))
        return;
    if (session.inTransaction())
        return; // later, outside a transaction a rollback could bring them back in
    sqlite3 *db = session.db();
    // The triggers go before the table they write to. IF EXISTS allows for a rollback having
    // removed some of them already.
    for (const char *k : {"$i", "$u", "$d"})
        execSql(db,
            QStringLiteral("DROP TRIGGER IF EXISTS temp.%1")
                .arg(quoteIdent(logTable(table) + QLatin1String(k))));
    execSql(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoteIdent(logTable(table))));
    st.logged.remove(table.objectId);
}

// A stored value as PL/SQL sees it: dates as dates.
QVariant fromStorage(const QVariant &v, const OraType &t)
{
    // A text that doesn't parse as a date is passed on as it is.
    if (t.isDateTime() && v.typeId() == QMetaType::QString)
        if (auto d = dateFromStorage(v.toString()))
            return *d;
    return v;
}

// The way back from fromStorage: a date becomes text in the form its column type stores, and an
// empty string becomes NULL, as Oracle treats it.
QVariant toStorage(const QVariant &v, const OraType &t)
{
    if (v.typeId() == QMetaType::QDateTime)
        return t.kind == OraType::Timestamp ? QVariant(timestampToStorage(v.toDateTime()))
                                            : QVariant(dateToStorage(v.toDateTime()));
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return {};
    return v;
}

// One row of the log in memory. old and neu are both indexed by the table's column position and
// both have full length; the side an event lacks holds NULLs.
struct LoggedRow
{
    char op = 'I';
    qint64 rowid = 0; // UPDATE and DELETE: the row's rowid
    std::vector<QVariant> old, neu;
};

// UPDATE OF columns: the trigger fires for a row whose named columns changed.
bool firesForRow(const TriggerInfo &t, DmlEvent event, const TriggerRow &row)
{
    // Inserts, deletes and updates without a column list need no comparison.
    if (event != DmlEvent::Update || t.updateColumns.isEmpty())
        return true;
    for (const QString &c : t.updateColumns) {
        // The comparison uses the row as it stands now. If an earlier BEFORE trigger assigned
        // :NEW.SAL, a later trigger on UPDATE OF SAL fires even when the statement didn't set that
        // column.
        const qsizetype i = row.columns.indexOf(c);
        if (i >= 0 && row.oldValues[size_t(i)] != row.newValues[size_t(i)])
            return true;
    }
    return false;
}

// The table the row triggers run on is mutating for their statements (ORA-04091).
struct MutatingScope
{
    SessionCore &session;
    bool on;
    MutatingScope(SessionCore &s, const RelationInfo &table, bool mutating)
        : session(s)
        , on(mutating)
    {
        // The destructor undoes this push on every way out, including an exception from a trigger
        // body, so pushes and pops stay paired.
        if (on)
            session.pushMutating(table.objectId, table.owner + QLatin1Char('.') + table.name);
    }
    ~MutatingScope()
    {
        if (on)
            session.popMutating();
    }
    // A copy would pop a second time for a single push.
    MutatingScope(const MutatingScope &) = delete;
    MutatingScope &operator=(const MutatingScope &) = delete;
};

// Writes the logged rows, one at a time, as the BEFORE ROW triggers left them; a constraint a
// row breaks fails it as the statement would have failed. One statement serves the whole run.
class RowWriter
{
public:
    // Builds the SQL texts once for the run. Only a reference to the table is kept, so the table
    // must outlive the writer.
    RowWriter(SessionCore &session, const RelationInfo &table, DmlEvent event)
        : m_session(session)
        , m_table(table)
        , m_event(event)
    {
        const QString target = QStringLiteral("main.") + quoteIdent(table.storage);
        QStringList names, marks, sets, all;
        for (int i = 0; i < table.columns.size(); ++i) {
            all << quoteIdent(table.columns[i].name);
            // Virtual columns can't be written. They are left out of the write but stay in the
            // read-back list.
            if (!table.columns[i].virtualSql.isEmpty()) {
                m_virtualColumns = true;
                continue;
            }
            names << quoteIdent(table.columns[i].name);
            marks << QStringLiteral("?");
            sets << names.back() + QStringLiteral(" = ?");
            // Maps a parameter to its column. With columns A, B and C where B is virtual, m_stored
            // is {0, 2} and the insert has two parameters, for A and C.
            m_stored.push_back(i);
        }
        // An UPDATE sets every stored column, not just those the statement named, because a BEFORE
        // trigger may have assigned any of them. Its rowid is the last parameter.
        m_text = event == DmlEvent::Delete ? QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(target)
            : event == DmlEvent::Insert
            ? QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(target, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
            : QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(target, sets.join(QStringLiteral(", ")));
        m_readBack
            = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(all.join(QStringLiteral(", ")), target);
    }

    // Writes one row. For inserts and updates the values come from row.newValues, where the BEFORE
    // triggers left their changes; r supplies the rowid of the row to update or delete.
    void write(const LoggedRow &r, TriggerRow &row)
    {
        sqlite3 *db = m_session.db();
        // Prepared at the first row, so a statement that touched no rows prepares nothing.
        if (!m_write)
            m_write = std::make_unique<SqlStmt>(db, m_text);
        SqlStmt &w = *m_write;
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        w.reset();
        qint64 rowid = r.rowid;
        try {
            // A delete needs nothing but the rowid, and there are no new values to read back.
            if (m_event == DmlEvent::Delete) {
                w.bind(1, r.rowid);
                w.run();
                return;
            }
            for (size_t k = 0; k < m_stored.size(); ++k) {
                const int i = m_stored[k];
                // SQLite numbers parameters from 1. With m_stored {0, 2}, column 0 is bound as 1
                // and column 2 as 2; for an UPDATE the rowid then follows as 3.
                w.bind(int(k) + 1, toStorage(row.newValues[size_t(i)], m_table.columns[i].type));
            }
            if (m_event == DmlEvent::Update)
                w.bind(int(m_stored.size()) + 1, r.rowid);
            w.run();
            // Read straight after the insert, since the next insert on this connection would
            // replace it. The read-back below finds the new row by it.
            if (m_event == DmlEvent::Insert)
                rowid = sqlite3_last_insert_rowid(db);
        } catch (const EngineError &e) {
            throw m_session.mapConstraintError(
                e, m_event == DmlEvent::Insert ? Statement::Insert : Statement::Update);
        }
        // Spares tables without virtual columns a second query for each row.
        if (!m_virtualColumns)
            return;
        // Virtual columns are the table's to compute: :NEW of the AFTER triggers reads them back.
        SqlStmt q(db, m_readBack);
        q.bindAll(rowid);
        if (q.step())
            for (int i = 0; i < m_table.columns.size(); ++i)
                row.newValues[size_t(i)] = fromStorage(q.value(i), m_table.columns[i].type);
    }

private:
    SessionCore &m_session;
    const RelationInfo &m_table;
    DmlEvent m_event;
    std::vector<int> m_stored; // the columns written, by index (virtual ones are not)
    bool m_virtualColumns = false;
    QString m_text, m_readBack;
    std::unique_ptr<SqlStmt> m_write;
};

} // namespace

// Runs a DML statement on a view through its INSTEAD OF triggers. False means the statement is not
// such a case and nothing was done; true means the triggers have taken its place. The function
// writes no rows itself: it works out :OLD and :NEW for each row and leaves the rest to the
// bodies.
bool runInsteadOf(SessionCore &session, const Statement &st, std::vector<EngineBind> &binds, qint64 *rows)
{
    const ObjectName *name = st.insert ? &st.insert->table
        : st.update                    ? &st.update->table
        : st.del                       ? &st.del->table
                                       : nullptr;
    if (!name)
        return false;
    const auto view = session.catalog().findRelation(name->owner, name->name);
    if (!view || view->kind != RelationInfo::View)
        return false;
    const DmlEvent event = st.insert ? DmlEvent::Insert : st.update ? DmlEvent::Update : DmlEvent::Delete;
    const char *eventWord = event == DmlEvent::Insert ? "INSERT"
        : event == DmlEvent::Update                   ? "UPDATE"
                                                      : "DELETE";
    // Read afresh for each statement. The cache of triggersOf holds the triggers of tables, not of
    // views.
    std::vector<TriggerInfo> triggers;
    {
        SqlStmt q(session.db(),
            QStringLiteral(
                "SELECT o.owner, o.object_name, t.when_clause, t.trigger_body, t.referencing_names FROM "
                "\"vm$triggers\" t JOIN "
                "\"vm$objects\" o ON o.object_id = t.object_id WHERE t.table_owner = ? AND t.table_name = ? "
                "AND t.status = 'ENABLED' AND t.base_object_type = 'VIEW' AND t.trigger_type LIKE 'INSTEAD "
                "OF%' "
                "AND t.triggering_event LIKE ? ORDER BY t.object_id"));
        // The event is matched inside the catalog text, so %UPDATE% also finds a trigger declared
        // for INSERT OR UPDATE.
        q.bindAll(
            view->owner, view->name, QString(QLatin1Char('%') + QLatin1String(eventWord) + QLatin1Char('%')));
        while (q.step()) {
            TriggerInfo t;
            t.name = q.text(0) + QLatin1Char('.') + q.text(1);
            t.when = q.text(2);
            t.body = q.text(3);
            t.referencing = q.text(4);
            triggers.push_back(t);
        }
    }
    if (triggers.empty())
        return false;
    // Cuts an expression out of the statement as it was written, with e.end exclusive. Bind names
    // survive in the text, so the query below can run with the same binds.
    const auto textOf = [&](const Expr &e) { return st.text.mid(e.pos, e.end - e.pos); };
    QStringList viewColumns;
    for (const ColumnInfo &c : view->columns)
        viewColumns << quoteIdent(c.name);
    const QString from = quoteIdent(view->owner) + QLatin1Char('.') + quoteIdent(view->name);
    // The rows the triggers get: :OLD from the view, :NEW from the statement.
    QString query;
    std::vector<int> setColumns; // UPDATE: the view column of each SET expression
    if (event == DmlEvent::Insert) {
        // Takes a single VALUES row; INSERT ... SELECT and several rows end in ORA-01732.
        if (st.insert->select || st.insert->values.size() != 1)
            fail(1732, QStringLiteral("data manipulation operation not legal on this view"));
        QStringList values;
        for (const auto &v : st.insert->values.front())
            values << textOf(*v);
        // Selecting the values from DUAL lets the session evaluate expressions, functions and
        // binds as in any query.
        query = QStringLiteral("SELECT %1 FROM DUAL").arg(values.join(QStringLiteral(", ")));
    } else {
        // The view's columns come first and the SET expressions after them. For a view of three
        // columns, the first SET value is therefore r[3].
        QStringList select = viewColumns;
        if (st.update)
            for (const Assignment &a : st.update->set) {
                if (a.columns.size() != 1)
                    fail(1732, QStringLiteral("data manipulation operation not legal on this view"));
                // viewColumns holds quoted names, so the name from the statement is quoted before
                // it is looked up.
                const qsizetype i = viewColumns.indexOf(quoteIdent(a.columns.first()));
                if (i < 0)
                    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(a.columns.first()));
                setColumns.push_back(int(i));
                select << textOf(*a.value);
            }
        const Expr *where = st.update ? st.update->where.get() : st.del->where.get();
        const QString alias = st.update ? st.update->alias : st.del->alias;
        // The statement's alias is carried over because the WHERE and SET texts may use it.
        query = QStringLiteral("SELECT %1 FROM %2 %3 %4")
                    .arg(select.join(QStringLiteral(", ")), from, alias,
                        where ? QStringLiteral("WHERE ") + textOf(*where) : QString());
    }
    std::vector<std::vector<QVariant>> data;
    {
        // The rows are read before the first body runs, so what the bodies change can't alter the
        // set of rows. The block also ends the cursor before the savepoints below.
        auto cursor = session.execute(query, binds);
        while (cursor && cursor->fetch(500, &data)) { }
    }
    // In SQLite, releasing an outermost savepoint commits. Going through the session first puts
    // vm$firing inside a transaction the session knows about, so its RELEASE leaves the commit to
    // the user.
    if (!session.inTransaction())
        session.execute(QStringLiteral("SAVEPOINT VM$TRIGGERS"));
    sqlite3 *db = session.db();
    execSql(db, QStringLiteral("SAVEPOINT \"vm$firing\""));
    try {
        for (const auto &r : data) {
            TriggerRow row;
            for (const ColumnInfo &c : view->columns)
                row.columns << c.name;
            const size_t n = size_t(view->columns.size());
            row.oldValues.assign(n, QVariant());
            row.newValues.assign(n, QVariant());
            if (event == DmlEvent::Insert) {
                const QStringList cols = st.insert->columns;
                for (size_t i = 0; i < r.size(); ++i) {
                    // Without a column list the values go by position, otherwise by name. A value
                    // whose name isn't found in the view is passed over, and columns not named
                    // stay NULL.
                    const qsizetype k
                        = cols.isEmpty() ? qsizetype(i) : row.columns.indexOf(cols.value(qsizetype(i)));
                    if (k >= 0 && size_t(k) < n)
                        row.newValues[size_t(k)] = fromStorage(r[i], view->columns[k].type);
                }
            } else {
                for (size_t i = 0; i < n && i < r.size(); ++i)
                    row.oldValues[i] = fromStorage(r[i], view->columns[qsizetype(i)].type);
                if (event == DmlEvent::Update) {
                    // :NEW starts as a copy of :OLD and then takes the SET values. With setColumns
                    // {2} in a view of three columns, r[3] goes to newValues[2]. For a DELETE :NEW
                    // stays all NULL.
                    row.newValues = row.oldValues;
                    for (size_t k = 0; k < setColumns.size() && n + k < r.size(); ++k)
                        row.newValues[size_t(setColumns[k])]
                            = fromStorage(r[n + k], view->columns[setColumns[k]].type);
                }
            }
            // All triggers run for one row before the next row starts, in the order of their
            // object ids.
            for (const TriggerInfo &t : triggers)
                runTriggerBody(session, t.name, t.body, t.when, t.referencing, event, &row);
        }
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so RELEASE has to
        // follow. An error in this cleanup is dropped so that the caller gets the one that caused
        // it.
        try {
            execSql(db, QStringLiteral("ROLLBACK TO \"vm$firing\""));
            execSql(db, QStringLiteral("RELEASE \"vm$firing\""));
        } catch (const EngineError &) { }
        throw;
    }
    execSql(db, QStringLiteral("RELEASE \"vm$firing\""));
    // Counts the rows handed to the triggers, whatever the bodies did with them.
    if (rows)
        *rows = qint64(data.size());
    return true;
}

// To be called after any change to the trigger catalog. Nothing is reread here; each session
// notices the new number the next time it needs a table's triggers.
void triggersChanged()
{
    ++g_generation;
}

bool tableHasTriggers(SessionCore &session, const RelationInfo &table, DmlEvent event)
{
    if (table.kind != RelationInfo::Table || table.storage.isEmpty())
        return false;
    FiringState &st = stateOf(session);
    const qint64 gen = g_generation.load(std::memory_order_relaxed);
    // The short way for a statement run repeatedly: no catalog read and no hash lookup while the
    // table and the generation are the same.
    if (st.lastTable == table.objectId && st.lastGeneration == gen)
        return st.lastAnswer[int(event)];
    const auto &all = triggersOf(session, table);
    bool any = false, rows = false;
    for (const TriggerInfo &t : all)
        if (fires(t, event)) {
            any = true;
            rows = rows || t.row;
        }
    // Looks at the row triggers of every event, not just this one, since the log serves all three.
    bool rowsAtAll = false;
    for (const TriggerInfo &t : all)
        rowsAtAll = rowsAtAll || t.row;
    if (!rowsAtAll)
        dropLog(session, table); // the table's row triggers are gone: so is its log
    // While a log still waits to be dropped the answer is not cached, so that each statement comes
    // past dropLog again.
    if (!rowsAtAll && !st.logged.contains(table.objectId)) {
        st.lastTable = table.objectId;
        st.lastGeneration = gen;
        // All three events are answered at once, because the cache is keyed by table and
        // generation, not by event.
        for (DmlEvent e : {DmlEvent::Insert, DmlEvent::Update, DmlEvent::Delete}) {
            bool has = false;
            for (const TriggerInfo &t : all)
                has = has || fires(t, e);
            st.lastAnswer[int(e)] = has;
        }
    }
    return any;
}

// Runs dml with the table's triggers around it: BEFORE statement, then for each row BEFORE ROW,
// the write and AFTER ROW, then AFTER statement. Returns the number of rows logged, or -1 when no
// row trigger applies and dml wrote the table directly. An error anywhere undoes the statement and
// its triggers together.
qint64 fireAround(SessionCore &session, const RelationInfo &table, DmlEvent event, bool singleRow,
    const std::function<void()> &dml)
{
    // Copied because a body may run DML on other tables or change triggers, and either can disturb
    // the list triggersOf refers to.
    std::vector<TriggerInfo> all;
    for (const TriggerInfo &t : triggersOf(session, table))
        if (fires(t, event))
            all.push_back(t);
    bool rows = false;
    for (const TriggerInfo &t : all)
        rows = rows || t.row;
    sqlite3 *db = session.db();
    const QString log = quoteIdent(logTable(table));
    // The statement and its triggers are one: a savepoint of their own inside the transaction.
    if (!session.inTransaction())
        session.execute(QStringLiteral("SAVEPOINT VM$TRIGGERS"));
    // The log is set up before vm$firing is opened, so undoing a failed statement doesn't remove
    // the TEMP objects with it.
    if (rows) {
        ensureLog(session, table);
        execSql(db, QStringLiteral("DELETE FROM temp.%1").arg(log));
    }
    execSql(db, QStringLiteral("SAVEPOINT \"vm$firing\""));
    qint64 count = -1;
    QSet<qint64> ran; // the triggers whose bodies compiled and ran
    const auto fire = [&](const TriggerInfo &t, TriggerRow *row) {
        if (runTriggerBody(session, t.name, t.body, t.when, t.referencing, event, row))
            ran.insert(t.id);
    };
    try {
        for (const TriggerInfo &t : all)
            if (t.before && !t.row)
                fire(t, nullptr);
        if (rows) {
            // From here until the flag is removed, dml fills the log and leaves the table
            // unchanged. OR IGNORE accepts a flag that is already set.
            SqlStmt(db, QStringLiteral("INSERT OR IGNORE INTO temp.\"vm$staging\" VALUES (?)"))
                .bindAll(table.objectId)
                .run();
            // The flag must be gone on both ways out, or later writes to the table would end in
            // the log instead.
            try {
                dml();
            } catch (...) {
                SqlStmt(db, QStringLiteral("DELETE FROM temp.\"vm$staging\" WHERE tab = ?"))
                    .bindAll(table.objectId)
                    .run();
                throw;
            }
            SqlStmt(db, QStringLiteral("DELETE FROM temp.\"vm$staging\" WHERE tab = ?"))
                .bindAll(table.objectId)
                .run();
            // The log is copied to memory before any row trigger runs, because a body that writes
            // to the same table uses the same log table.
            std::vector<LoggedRow> logged;
            {
                const int n = int(table.columns.size());
                // The log's own rowid gives the order in which dml reached the rows.
                SqlStmt q(db, QStringLiteral("SELECT * FROM temp.%1 ORDER BY rowid").arg(log));
                while (q.step()) {
                    LoggedRow r;
                    r.op = q.text(0).isEmpty() ? 'I' : char(q.text(0).at(0).unicode());
                    r.rowid = q.isNull(1) ? 0 : q.integer(1);
                    for (int i = 0; i < n; ++i) {
                        // Positions 0 and 1 hold op and old_rowid, then come n old and n new
                        // values. With three columns the old ones are at 2 to 4 and the new ones
                        // at 5 to 7.
                        r.old.push_back(fromStorage(q.value(2 + i), table.columns[i].type));
                        r.neu.push_back(fromStorage(q.value(2 + n + i), table.columns[i].type));
                    }
                    logged.push_back(std::move(r));
                }
            }
            execSql(db, QStringLiteral("DELETE FROM temp.%1").arg(log));
            count = qint64(logged.size());
            // Only a one-row INSERT ... VALUES leaves its table free to its row triggers.
            const bool mutating = !(singleRow && event == DmlEvent::Insert && logged.size() == 1);
            RowWriter writer(session, table, event);
            for (LoggedRow &r : logged) {
                TriggerRow row;
                for (const ColumnInfo &c : table.columns)
                    row.columns << c.name;
                const size_t n = size_t(table.columns.size());
                // An INSERT sees :OLD as all NULL, and a DELETE sees :NEW so.
                row.oldValues = event == DmlEvent::Insert ? std::vector<QVariant>(n) : r.old;
                row.newValues = event == DmlEvent::Delete ? std::vector<QVariant>(n) : r.neu;
                // Opened for each row, it covers the write as well as the triggers on both sides
                // of it.
                MutatingScope scope(session, table, mutating);
                // The triggers share one row, so each sees what the one before assigned to :NEW,
                // and the last state is what gets written.
                for (const TriggerInfo &t : all)
                    if (t.before && t.row && firesForRow(t, event, row))
                        fire(t, &row);
                // Must stand between the two loops: AFTER ROW triggers expect the row in the table
                // and its virtual columns computed.
                writer.write(r, row);
                for (const TriggerInfo &t : all)
                    if (!t.before && t.row && firesForRow(t, event, row))
                        fire(t, &row);
            }
        } else {
            dml();
        }
        // Statement triggers run once, even when the statement touched no rows.
        for (const TriggerInfo &t : all)
            if (!t.before && !t.row)
                fire(t, nullptr);
        // An INVALID trigger whose body compiled as it fired is VALID again.
        bool revalidated = false;
        for (const TriggerInfo &t : all)
            if (t.invalid && ran.contains(t.id)) {
                markValid(session, t.id);
                revalidated = true;
            }
        // Without this the cached entries would still say invalid and the trigger would be marked
        // again at each firing.
        if (revalidated)
            triggersChanged();
    } catch (...) {
        // Undoes the rows and whatever the bodies wrote, then closes the savepoint and empties the
        // log. Errors here are dropped in favour of the first one.
        try {
            execSql(db, QStringLiteral("ROLLBACK TO \"vm$firing\""));
            execSql(db, QStringLiteral("RELEASE \"vm$firing\""));
            if (rows)
                execSql(db, QStringLiteral("DELETE FROM temp.%1").arg(log));
        } catch (const EngineError &) { }
        throw;
    }
    execSql(db, QStringLiteral("RELEASE \"vm$firing\""));
    return count;
}

// Picks the event and its object out of a DDL text by its leading words, without parsing it fully.
// CREATE OR REPLACE FORCE VIEW HR.V gives CREATE, VIEW, owner HR and name V. A text that can't be
// tokenized gives an empty event, for which systemTriggers finds nothing.
SystemEvent ddlEvent(const QString &statement)
{
    SystemEvent e;
    TokenList tl;
    try {
        tl = tokenize(statement);
    } catch (const EngineError &) {
        return e;
    }
    const auto &t = tl.tokens;
    size_t i = 0;
    // Checks the bounds itself, so looking past the last token is simply false.
    const auto word = [&](size_t k, const char *w) { return k < t.size() && t[k].isWord(w); };
    if (i >= t.size())
        return e;
    e.event = t[i].str().toUpper();
    ++i;
    if (e.event == QLatin1String("GRANT") || e.event == QLatin1String("REVOKE")) {
        while (i < t.size() && !word(i, "ON"))
            ++i;
        ++i; // the object after ON, when there is one
    } else if (e.event == QLatin1String("COMMENT")) {
        if (word(i, "ON"))
            ++i;
    } else if (e.event == QLatin1String("RENAME")) {
        // RENAME names no object type, so it is set here. That also skips the type step below, and
        // the next token is read as the name.
        e.objectType = QStringLiteral("TABLE");
    } else {
        if (word(i, "OR") && word(i + 1, "REPLACE"))
            i += 2;
        static const char *const modifiers[] = {"FORCE", "NOFORCE", "EDITIONABLE", "NONEDITIONABLE", "GLOBAL",
            "TEMPORARY", "PRIVATE", "UNIQUE", "BITMAP", "PUBLIC", "SHARED"};
        // Goes round until no modifier matches, so they may come in any number and order: CREATE
        // GLOBAL TEMPORARY TABLE arrives at TABLE after two.
        for (bool again = true; again;) {
            again = false;
            for (const char *m : modifiers)
                if (word(i, m)) {
                    ++i;
                    again = true;
                }
        }
    }
    if (e.objectType.isEmpty() && i < t.size() && t[i].type == Token::Ident) {
        static const char *const twoWords[][2] = {{"PACKAGE", "BODY"}, {"TYPE", "BODY"},
            {"MATERIALIZED", "VIEW"}, {"DATABASE", "LINK"}, {"ROLLBACK", "SEGMENT"}};
        e.objectType = t[i].str().toUpper();
        // For a type of two words this moves to the second one, and the step after the loop then
        // moves past it.
        for (const auto &w : twoWords)
            if (word(i, w[0]) && word(i + 1, w[1])) {
                e.objectType = QString::fromLatin1(w[0]) + QLatin1Char(' ') + QString::fromLatin1(w[1]);
                ++i;
            }
        ++i;
        if (e.objectType == QLatin1String("COLUMN"))
            e.objectType = QStringLiteral("TABLE");
    }
    if (i < t.size() && (t[i].type == Token::Ident || t[i].type == Token::QuotedIdent)) {
        e.objectName = t[i].str();
        // With a dot and another name behind it, the first name turns out to be the owner.
        if (i + 2 < t.size() && t[i + 1].isOp(".")
            && (t[i + 2].type == Token::Ident || t[i + 2].type == Token::QuotedIdent)) {
            e.objectOwner = e.objectName;
            e.objectName = t[i + 2].str();
        }
    }
    return e;
}

namespace {

// The DDL events a trigger "ON DDL" stands for.
bool isDdlEvent(const QString &event)
{
    static const QSet<QString> ddl = {QStringLiteral("ALTER"), QStringLiteral("ANALYZE"),
        QStringLiteral("AUDIT"), QStringLiteral("COMMENT"), QStringLiteral("CREATE"), QStringLiteral("DROP"),
        QStringLiteral("GRANT"), QStringLiteral("NOAUDIT"), QStringLiteral("RENAME"),
        QStringLiteral("REVOKE"), QStringLiteral("TRUNCATE")};
    return ddl.contains(event);
}

} // namespace

// Lists the ids of the enabled DATABASE triggers, and of the SCHEMA triggers of the session's
// user, that match the event. Just ids are returned, because fireSystemTriggers reads each trigger
// again when its turn comes.
std::vector<qint64> systemTriggers(SessionCore &session, const QString &timing, const SystemEvent &event)
{
    std::vector<qint64> out;
    if (event.event.isEmpty())
        return out;
    SqlStmt q(session.db(),
        QStringLiteral(
            "SELECT object_id, triggering_event FROM \"vm$triggers\" WHERE status = 'ENABLED' AND "
            "trigger_type = ? AND (base_object_type = 'DATABASE' OR (base_object_type = 'SCHEMA' AND "
            "table_owner = ?)) ORDER BY object_id"));
    // The catalog stores these types as the timing plus EVENT, so BEFORE looks for BEFORE EVENT.
    q.bindAll(QString(timing + QStringLiteral(" EVENT")), session.user());
    while (q.step()) {
        // Split into whole events and compared exactly: "CREATE OR DROP" matches CREATE and DROP
        // and nothing else. DDL stands for the set in isDdlEvent.
        const QStringList events = q.text(1).split(QStringLiteral(" OR "));
        if (events.contains(event.event)
            || (events.contains(QLatin1String("DDL")) && isDdlEvent(event.event)))
            out.push_back(q.integer(0));
    }
    return out;
}

void fireSystemTriggers(SessionCore &session, const std::vector<qint64> &triggers, const SystemEvent &event)
{
    if (triggers.empty())
        return;
    SessionEnv &env = session.env();
    // Puts the four event attributes back on every way out, so a body whose own DDL fires further
    // triggers finds its attributes unchanged afterwards. Other changes a body makes to the
    // environment are kept.
    struct Attributes
    {
        SessionEnv &env;
        SessionEnv saved;
        ~Attributes()
        {
            env.sysEvent = saved.sysEvent;
            env.eventObjectType = saved.eventObjectType;
            env.eventObjectOwner = saved.eventObjectOwner;
            env.eventObjectName = saved.eventObjectName;
        }
    } restore {env, env};
    env.sysEvent = event.event;
    env.eventObjectType = event.objectType;
    // An object named without an owner is reported under the current schema; without a name the
    // owner stays empty.
    env.eventObjectOwner
        = event.objectOwner.isEmpty() && !event.objectName.isEmpty() ? env.schema : event.objectOwner;
    env.eventObjectName = event.objectName;
    for (const qint64 id : triggers) {
        SqlStmt q(session.db(),
            QStringLiteral(
                "SELECT o.owner, o.object_name, t.when_clause, t.trigger_body, t.referencing_names FROM "
                "\"vm$triggers\" t JOIN \"vm$objects\" o ON o.object_id = t.object_id WHERE "
                "t.object_id = ? AND t.status = 'ENABLED'"));
        q.bindAll(id);
        if (!q.step())
            continue; // the statement dropped or disabled it
        const QString name = q.text(0) + QLatin1Char('.') + q.text(1);
        const QString when = q.text(2), body = q.text(3), referencing = q.text(4);
        // There is no row behind a system event, so the body gets a null row.
        runTriggerBody(session, name, body, when, referencing, DmlEvent::Insert, nullptr);
    }
}

} // namespace engine
