// The dictionary views of tablespaces, data and temp files, free space, rollback segments,
// directories, database links, roles and profiles (DBA_TABLESPACES, SYS.TS$, DBA_DATA_FILES,
// DBA_TEMP_FILES, DBA_FREE_SPACE, DBA_ROLLBACK_SEGS, ALL_DIRECTORIES, ALL_DB_LINKS, DBA_ROLES,
// ROLE_SYS_PRIVS, SYSTEM_PRIVILEGE_MAP, DBA_PROFILES ...), over the catalog tables of
// ddl/StorageDdl.cpp.
#pragma once

#include <QtGlobal>

struct sqlite3;

namespace engine {

// Adds the views; the catalog tables they read exist already.
void installStorageViews(sqlite3 *db, qint64 &nextId);

} // namespace engine
