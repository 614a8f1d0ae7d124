// The SQLite virtual table module behind the dynamic views: one eponymous table "vx$name" per view
// on every session connection. A read asks for the instance's snapshot and makes the view's rows
// from it once; the reads of one call that get the same snapshot share those rows.
#include "engine/core/EngineError.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/runtime/LocalDynamicViews.h"
#include "engine/runtime/LocalSessions.h"
#include "engine/translate/SqlTranslator.h"

#include <QStringList>

#include <sqlite3.h>

namespace engine {

namespace {

// Serves each dynamic view to SQLite as a read-only table whose rows are computed on demand.
// registerDynamicTables creates one Module per view and connection, which SQLite owns and passes
// to xConnect. A scan opens a Cursor, and xFilter fetches the snapshot, builds or reuses the
// Module's rows and hands them to the cursor, which xEof, xColumn and xNext then walk. The
// snapshot callback is shared by all modules of a connection, while the made rows are kept per
// module.
struct Module
{
    const DynamicView *view;
    std::shared_ptr<std::function<std::shared_ptr<const Snapshot>()>> snapshot;
    // The rows made from the last snapshot: the reads of one call (a join reads a view once
    // per outer row) share them.
    std::shared_ptr<const Snapshot> madeFrom;
    std::shared_ptr<const DynamicRows> rows;
};

// Derives from SQLite's struct so that the pointer SQLite hands back can be cast to Table. The
// Module is borrowed, not owned.
struct Table : sqlite3_vtab
{
    Module *module;
    sqlite3 *db;
};

// Shares ownership of its rows, so a scan in progress keeps them even when another cursor's
// xFilter replaces those of the Module.
struct Cursor : sqlite3_vtab_cursor
{
    std::shared_ptr<const DynamicRows> rows;
    size_t at = 0;
};

int xConnect(sqlite3 *db, void *aux, int, const char *const *, sqlite3_vtab **out, char **)
{
    auto *m = static_cast<Module *>(aux);
    QStringList cols;
    // Keeps the name and drops the type: 'SADDR RAW(8), SID NUMBER' declares SADDR and SID. The
    // split is on a comma followed by a space, so a type must not contain that pair.
    for (const QString &c : m->view->columns.split(QStringLiteral(", ")))
        cols << quoteIdent(c.left(c.indexOf(QLatin1Char(' '))));
    const int rc = sqlite3_declare_vtab(
        db, QStringLiteral("CREATE TABLE x (%1)").arg(cols.join(QStringLiteral(", "))).toUtf8().constData());
    if (rc != SQLITE_OK)
        return rc;
    auto *t = new Table();
    t->module = m;
    t->db = db;
    *out = t;
    return SQLITE_OK;
}

// Frees the Table only; the Module belongs to the registration and is deleted by its destructor
// callback.
int xDisconnect(sqlite3_vtab *vt)
{
    delete static_cast<Table *>(vt);
    return SQLITE_OK;
}

// Claims no constraint, so xFilter receives no arguments and SQLite applies the WHERE conditions
// itself to a full scan.
int xBestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
    info->estimatedCost = 1000;
    info->estimatedRows = 100;
    return SQLITE_OK;
}

int xOpen(sqlite3_vtab *, sqlite3_vtab_cursor **out)
{
    *out = new Cursor();
    return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor *c)
{
    delete static_cast<Cursor *>(c);
    return SQLITE_OK;
}

int xFilter(sqlite3_vtab_cursor *cur, int, const char *, int, sqlite3_value **)
{
    auto *c = static_cast<Cursor *>(cur);
    auto *t = static_cast<Table *>(cur->pVtab);
    Module *m = t->module;
    try {
        std::shared_ptr<const Snapshot> snap = (*m->snapshot)();
        // Without a snapshot the view is made from an empty one. It is a new object on each read,
        // so its rows are not reused by the next.
        if (!snap)
            snap = std::make_shared<const Snapshot>();
        // Snapshots are compared by pointer. Since madeFrom keeps the old one alive, a new
        // snapshot cannot have the same address.
        if (snap != m->madeFrom || !m->rows) {
            // Filled in a local list and stored only when complete, so a producer that throws
            // leaves the previous rows and their snapshot matched.
            auto rows = std::make_shared<DynamicRows>();
            m->view->rows(DynamicContext {*snap, t->db}, *rows);
            m->rows = std::move(rows);
            m->madeFrom = snap;
        }
        c->rows = m->rows;
        c->at = 0;
        return SQLITE_OK;
    } catch (const EngineError &e) {
        // SQLite frees zErrMsg with sqlite3_free, so the text must come from sqlite3_mprintf and
        // an earlier message has to be released first.
        sqlite3_free(t->zErrMsg);
        t->zErrMsg = sqlite3_mprintf("%s", e.message().toUtf8().constData());
        return SQLITE_ERROR;
    }
}

int xNext(sqlite3_vtab_cursor *cur)
{
    ++static_cast<Cursor *>(cur)->at;
    return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor *cur)
{
    auto *c = static_cast<Cursor *>(cur);
    return !c->rows || c->at >= c->rows->size();
}

int xColumn(sqlite3_vtab_cursor *cur, sqlite3_context *ctx, int col)
{
    auto *c = static_cast<Cursor *>(cur);
    const DynamicRow &row = (*c->rows)[c->at];
    // A producer may give fewer cells than the view has columns; the rest read as NULL.
    if (size_t(col) >= row.size()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const QVariant &v = row[size_t(col)];
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_result_int64(ctx, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_result_double(ctx, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed at
        // the end of this case.
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QByteArray b = dateToStorage(v.toDateTime()).toUtf8();
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        // Empty text becomes NULL, as Oracle treats the empty string.
        if (b.isEmpty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
    return SQLITE_OK;
}

// The position in the row list counted from 1, so it identifies a row only within one set of made
// rows.
int xRowid(sqlite3_vtab_cursor *cur, sqlite3_int64 *rowid)
{
    *rowid = sqlite3_int64(static_cast<Cursor *>(cur)->at + 1);
    return SQLITE_OK;
}

sqlite3_module makeModule()
{
    // Zeroed first, so callbacks not set below stay null; with no xUpdate, SQLite refuses writes
    // to these tables.
    sqlite3_module m {};
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only: the table exists on every connection that registers it
    m.xConnect = xConnect;
    m.xBestIndex = xBestIndex;
    m.xDisconnect = xDisconnect;
    m.xDestroy = xDisconnect;
    m.xOpen = xOpen;
    m.xClose = xClose;
    m.xFilter = xFilter;
    m.xNext = xNext;
    m.xEof = xEof;
    m.xColumn = xColumn;
    m.xRowid = xRowid;
    return m;
}

} // namespace

QString dynamicTableName(const QString &viewName)
{
    return QStringLiteral("vx$") + viewName.toLower();
}

void registerDynamicTables(sqlite3 *db, std::function<std::shared_ptr<const Snapshot>()> snapshot)
{
    // SQLite keeps the pointer to the module, so it has to outlive every connection.
    static const sqlite3_module module = makeModule();
    auto shared = std::make_shared<std::function<std::shared_ptr<const Snapshot>()>>(std::move(snapshot));
    for (const DynamicView &v : dynamicViews()) {
        // Stores the address of the view, so the list dynamicViews returns must stay in place
        // while the connection is open.
        auto *m = new Module {&v, shared, nullptr, nullptr};
        sqlite3_create_module_v2(db, dynamicTableName(v.name).toUtf8().constData(), &module, m,
            [](void *p) { delete static_cast<Module *>(p); });
    }
}

} // namespace engine
