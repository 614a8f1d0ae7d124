// Stored code, object types, triggers and clusters of the LOCAL instance: their DDL (CREATE,
// ALTER ... COMPILE / ENABLE / DISABLE / RENAME, DROP) and the catalog tables that record them,
// read back by the views of dictionary/CodeViews.cpp (ALL_SOURCE, ALL_ARGUMENTS, ALL_PROCEDURES,
// ALL_ERRORS, ALL_DEPENDENCIES, ALL_TYPES, ALL_TYPE_ATTRS, ALL_COLL_TYPES, ALL_TRIGGERS,
// ALL_TRIGGER_COLS, ALL_CLUSTERS, ALL_CLU_COLUMNS ...). One unit a kind of object carries them
// out: StoredCodeDdl.cpp, TypeDdl.cpp, TriggerDdl.cpp, ClusterDdl.cpp (see CodeDdlInternal.h).
//
// The source is kept line by line as Oracle keeps it, the headers (parameters, return types,
// object type attributes, trigger timing and events) are parsed into the dictionary, and the
// PL/SQL compiler (plsql/PlsqlParser.h) checks procedures, functions, packages and trigger
// bodies: a unit with errors is stored INVALID with its rows in ALL_ERRORS. The interpreter
// runs them (plsql/PlsqlRunner.h); triggers fire around their table's DML (plsql/TriggerFiring.h).
#pragma once

#include "engine/core/EngineTypes.h"

#include <QStringList>

#include <memory>
#include <optional>

struct sqlite3;

namespace engine {

class LocalCatalog;
struct DropStatement;
struct SessionEnv;

struct CodeDdl
{
    enum Action { CreateCode, CreateCluster, CreateClusterIndex, AlterCode, DropCode };
    Action action = CreateCode;
    // PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TYPE, TYPE BODY, TRIGGER, CLUSTER, INDEX
    QString objectType;
    QString owner; // as written; empty: the current schema
    QString name;
    bool orReplace = false;
    QString text; // the statement as given
    // ALTER
    QString alterAction; // COMPILE, ENABLE, DISABLE, RENAME
    QString compileTarget; // PACKAGE, SPECIFICATION, BODY, or empty
    QString newName;
    // DROP
    bool force = false;
    bool includingTables = false;
    bool cascadeConstraints = false;
    // CREATE INDEX ... ON CLUSTER
    QString clusterOwner, clusterName;
};

// The statement when it is one of the kinds above, else null (the SQL parser takes it).
// Throws EngineError for a statement of these kinds that Oracle's grammar rejects.
std::shared_ptr<CodeDdl> parseCodeDdl(const QString &sql);

// How often this process has compiled the unit (0: not since it started). With the object's
// LAST_DDL_TIME it tells a session that a unit it holds was compiled again, even within the
// second.
qint64 compileStamp(qint64 objectId);

// Runs the statement against the catalog inside the caller's transaction; throws EngineError.
// A CREATE or ALTER ... COMPILE that stored the object with compilation errors returns
// ORA-24344, which the caller reports after committing, as Oracle does.
std::optional<EngineError> executeCodeDdl(
    const CodeDdl &ddl, sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env);

// The catalog tables (created when missing, so older files get them too) and the views.
void installCodeDictionary(sqlite3 *db, qint64 &nextObjectId);

// For the table DDL: ALTER TABLE ... ENABLE|DISABLE ALL TRIGGERS.
void setTableTriggersEnabled(sqlite3 *db, const QString &owner, const QString &table, bool enabled);
// For DROP TABLE / DROP VIEW: the triggers on it go with it.
void dropTableTriggers(sqlite3 *db, const QString &owner, const QString &table);
// For CREATE TABLE ... CLUSTER c (col, ...): records the table's columns against the cluster
// key, in key order. Throws ORA-00943 when the cluster does not exist, ORA-00944 when the
// number of columns differs from the key's, ORA-25136 for a second table in a single-table
// cluster.
void recordClusterTable(sqlite3 *db, const QString &owner, const QString &cluster, const QString &table,
    const QStringList &tableColumns);
// Before DROP USER: the user's triggers, stored code, clusters (with their tables) and types go
// first with CASCADE; without it, ORA-01922 when the user has any.
void beforeDropUserCode(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const DropStatement &d);
// For any DROP: objects that depend on owner.name become INVALID (recompiling validates them).
void invalidateDependents(sqlite3 *db, const QString &owner, const QString &name);
// Records that objectId depends on the object named (views, for example).
void recordDependency(
    sqlite3 *db, qint64 objectId, const QString &refOwner, const QString &refName, const QString &refType);

} // namespace engine
