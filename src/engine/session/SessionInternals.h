// What the parts of a session share and nothing else needs: a prepared statement kept for
// reuse, the probe of the file's data version, and binding values to SQLite statements. The
// block runner (plsql/) binds its arguments through the same helpers.
#pragma once

#include "engine/LocalEngine.h"
#include "engine/sql/SqlStatement.h"
#include "engine/translate/SqlTranslator.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SqlEntry;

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
// What binding a value straight into a column needs of the column's store rule, worked out
// once a statement (see bindDirect).
struct DirectRule
{
    bool numeric = false;
    bool anyInteger = false; // NUMBER without precision or scale: every whole number fits
    qint64 limit = 0; // else a whole number fits when its magnitude is below this (0: none does)
    int length = 0; // a character column's length (0: unlimited)
    bool chars = false; // the length counts characters, not bytes
    bool padded = false; // CHAR and NCHAR: a shorter text is blank-padded
};

struct PreparedEntry
{
    Statement::Kind kind = Statement::Query;
    Translation translation;
    std::vector<sqlite3_stmt *> stmts;
    std::vector<std::vector<int>> indexes; // per statement, the parameter number of each bind
    std::vector<int> storeOf; // per bind, the index of its store rule (see BindPlan)
    std::vector<DirectRule> rules; // per store rule, what a direct bind checks
    std::vector<std::vector<std::string>> texts; // per statement and bind, the bound UTF-8
    qint64 dataVersion = -1;
    bool busy = false;
    // A query FOR UPDATE takes the file's write lock first: how long it waits for it, in
    // seconds (0 NOWAIT; -1 as long as any writer waits); -2 for any other statement.
    int lockWait = -2;
    // An INSERT or UPDATE of an interval-partitioned table, which may add partitions after its rows.
    bool intervalTarget = false;
    std::shared_ptr<SqlEntry> sql; // its statement in the shared SQL area
    ~PreparedEntry()
    {
        for (sqlite3_stmt *st : stmts)
            sqlite3_finalize(st);
    }
};

// What a prepared statement keeps for binding quickly: the column store rules of its binds
// with, per bind name, the index of its rule (-1 for none), and the buffer its text is bound
// from.
struct BindPlan
{
    const std::vector<BindStore> *stores = nullptr;
    const std::vector<int> *storeOf = nullptr;
    std::vector<std::string> *texts = nullptr;
    const std::vector<DirectRule> *rules = nullptr; // per store rule, as stores
};

// Binds every name the statement uses from binds (the last bind of a name wins); ORA-01008
// when one is missing. indexes: the statement's parameter number of each name, found when null.
void bindAll(sqlite3 *db, sqlite3_stmt *stmt, const QStringList &names, std::vector<EngineBind> &binds,
    const std::vector<int> *indexes = nullptr, BindPlan plan = {});

// One SQLite statement, prepared; EngineError with SQLite's message when it does not compile.
sqlite3_stmt *prepare(sqlite3 *db, const QString &sql);

// The SQLite statements of an entry's translation, with what binding them needs.
void prepareStatements(sqlite3 *db, PreparedEntry &entry);

} // namespace engine
