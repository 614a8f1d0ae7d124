// The segment views of the LOCAL instance: DBA_SEGMENTS and DBA_EXTENTS (with their ALL_ and
// USER_ forms), the space tables, partitions, indexes and rollback segments take in their
// tablespaces' files, worked out from the storage their DDL gave and the row counts of the last
// ANALYZE.
#pragma once

#include <QtGlobal>

struct sqlite3;

namespace engine {

// Adds the views; the catalog tables of tables, indexes, partitions and storage exist already.
void installSegmentViews(sqlite3 *db, qint64 &nextId);

} // namespace engine
