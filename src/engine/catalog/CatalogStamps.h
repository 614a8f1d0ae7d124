// What every new catalog row takes from the instance: an object number from the counter in
// vm$meta, the time stamp CREATED, LAST_DDL_TIME and the other dictionary dates record, and
// the object's row in vm$objects made of both.
#pragma once

#include <QString>
#include <QtGlobal>

struct sqlite3;

namespace engine {

// The next OBJECT_ID; the counter moves inside the caller's transaction, so a failed DDL
// statement gives its number back.
qint64 newObjectId(sqlite3 *db);

// The row of vm$objects for a new object, created and last changed now.
void recordObject(sqlite3 *db, qint64 id, const QString &owner, const QString &name, const QString &type);

// Local time as the catalog keeps it: 'YYYY-MM-DD HH24:MI:SS'.
QString catalogTime();

} // namespace engine
