// The dictionary views of stored code, object types, triggers and clusters: ALL_SOURCE,
// ALL_ERRORS, ALL_ARGUMENTS, ALL_PROCEDURES, ALL_DEPENDENCIES, ALL_TYPES, ALL_TYPE_ATTRS,
// ALL_TYPE_METHODS, ALL_COLL_TYPES, ALL_TRIGGERS, ALL_TRIGGER_COLS, ALL_CLUSTERS,
// ALL_CLU_COLUMNS, ALL_CLUSTER_HASH_EXPRESSIONS (with their DBA_ and USER_ forms) and
// PUBLIC_DEPENDENCY, over the catalog tables of ddl/CodeDdl.cpp.
#pragma once

#include <QtGlobal>

struct sqlite3;

namespace engine {

// Adds the views; the catalog tables they read exist already.
void installCodeViews(sqlite3 *db, qint64 &nextObjectId);

} // namespace engine
