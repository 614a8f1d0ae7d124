// What every new catalog row takes from the instance: an object number from the counter in
// vm$meta, and the time stamp CREATED, LAST_DDL_TIME and the other dictionary dates record.
#pragma once

#include <QString>
#include <QtGlobal>

struct sqlite3;

namespace engine {

// The next OBJECT_ID; the counter moves inside the caller's transaction, so a failed DDL
// statement gives its number back.
qint64 newObjectId(sqlite3 *db);

// Local time as the catalog keeps it: 'YYYY-MM-DD HH24:MI:SS'.
QString catalogTime();

} // namespace engine
