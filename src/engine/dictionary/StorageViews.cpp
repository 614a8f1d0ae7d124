// The dictionary views of the storage and security objects (see StorageViews.h).
#include "engine/dictionary/StorageViews.h"
#include "engine/dictionary/LocalDictionary.h"

#include <QString>
#include <QStringList>

namespace engine {

namespace {

#define TABLESPACE_COLUMNS                                                                                   \
    "TABLESPACE_NAME VARCHAR2(30), BLOCK_SIZE NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, "           \
    "MIN_EXTENTS NUMBER, "                                                                                   \
    "MAX_EXTENTS NUMBER, MAX_SIZE NUMBER, PCT_INCREASE NUMBER, MIN_EXTLEN NUMBER, STATUS VARCHAR2(9), "      \
    "CONTENTS VARCHAR2(21), "                                                                                \
    "LOGGING VARCHAR2(9), FORCE_LOGGING VARCHAR2(3), EXTENT_MANAGEMENT VARCHAR2(10), ALLOCATION_TYPE "       \
    "VARCHAR2(9), "                                                                                          \
    "PLUGGED_IN VARCHAR2(3), SEGMENT_SPACE_MANAGEMENT VARCHAR2(6), DEF_TAB_COMPRESSION VARCHAR2(8), "        \
    "RETENTION VARCHAR2(11), "                                                                               \
    "BIGFILE VARCHAR2(3), PREDICATE_EVALUATION VARCHAR2(7), ENCRYPTED VARCHAR2(3), COMPRESS_FOR "            \
    "VARCHAR2(30), "                                                                                         \
    "DEF_INMEMORY VARCHAR2(8), SHARED VARCHAR2(13), DEF_INDEX_COMPRESSION VARCHAR2(8), LOST_WRITE_PROTECT "  \
    "VARCHAR2(7), "                                                                                          \
    "CHUNK_TABLESPACE VARCHAR2(1)"
#define TABLESPACE_SQL                                                                                       \
    "SELECT tablespace_name, block_size, initial_extent, next_extent, min_extents, max_extents, max_size, "  \
    "pct_increase, "                                                                                         \
    "min_extlen, status, contents, logging, force_logging, extent_management, allocation_type, 'NO', "       \
    "segment_space_management, "                                                                             \
    "def_tab_compression, retention, bigfile, 'HOST', 'NO', CASE WHEN def_tab_compression = 'ENABLED' THEN " \
    "'BASIC' END, "                                                                                          \
    "'DISABLED', 'SHARED', 'DISABLED', 'OFF', 'N' FROM \"vm$tablespaces\""

#define FILE_COLUMNS                                                                                         \
    "FILE_NAME VARCHAR2(513), FILE_ID NUMBER, TABLESPACE_NAME VARCHAR2(30), BYTES NUMBER, BLOCKS NUMBER, "   \
    "STATUS VARCHAR2(9), "                                                                                   \
    "RELATIVE_FNO NUMBER, AUTOEXTENSIBLE VARCHAR2(3), MAXBYTES NUMBER, MAXBLOCKS NUMBER, INCREMENT_BY "      \
    "NUMBER, "                                                                                               \
    "USER_BYTES NUMBER, USER_BLOCKS NUMBER"
#define FILE_SQL                                                                                             \
    "SELECT file_name, file_id, tablespace_name, bytes, bytes / 8192, status, file_id, autoextensible, "     \
    "maxbytes, "                                                                                             \
    "maxbytes / 8192, increment_by, bytes - 1048576, bytes / 8192 - 128"

struct View
{
    const char *name;
    const char *columns;
    const char *sql;
    bool publicAccess;
};

const View kViews[] = {
    {"DBA_TABLESPACES", TABLESPACE_COLUMNS, TABLESPACE_SQL, false},
    // Every tablespace is usable by every user here: USER_TABLESPACES lists them all.
    {"USER_TABLESPACES", TABLESPACE_COLUMNS, TABLESPACE_SQL, true},
    {"TS$",
        "TS# NUMBER, NAME VARCHAR2(128), OWNER# NUMBER, ONLINE$ NUMBER, CONTENTS$ NUMBER, UNDOFILE# NUMBER, "
        "UNDOBLOCK# NUMBER, "
        "BLOCKSIZE NUMBER, INC# NUMBER, SCNWRP NUMBER, SCNBAS NUMBER, DFLMINEXT NUMBER, DFLMAXEXT NUMBER, "
        "DFLINIT NUMBER, "
        "DFLINCR NUMBER, DFLMINLEN NUMBER, DFLEXTPCT NUMBER, DFLOGGING NUMBER, AFFSTRENGTH NUMBER, BITMAPPED "
        "NUMBER, PLUGGED NUMBER, "
        "DIRECTALLOWED NUMBER, FLAGS NUMBER, PITRSCNWRP NUMBER, PITRSCNBAS NUMBER, OWNERINSTANCE "
        "VARCHAR2(30), BACKUPOWNER VARCHAR2(30), "
        "GROUPNAME VARCHAR2(30), SPARE1 NUMBER, SPARE2 NUMBER, SPARE3 VARCHAR2(1000), SPARE4 DATE",
        "SELECT ts_no, tablespace_name, 0, CASE status WHEN 'ONLINE' THEN 1 WHEN 'OFFLINE' THEN 2 ELSE 4 "
        "END, "
        "CASE contents WHEN 'TEMPORARY' THEN 1 ELSE 0 END, NULL, NULL, block_size, 0, 0, 0, min_extents, "
        "max_extents, "
        "initial_extent / 8192, next_extent / 8192, min_extlen / 8192, pct_increase, CASE logging WHEN "
        "'LOGGING' THEN 1 ELSE 0 END, 0, "
        "CASE extent_management WHEN 'LOCAL' THEN CASE allocation_type WHEN 'UNIFORM' THEN min_extlen / 8192 "
        "ELSE 8 END ELSE 0 END, "
        "0, 1, CASE WHEN contents = 'UNDO' THEN 16 ELSE 0 END + CASE WHEN segment_space_management = 'AUTO' "
        "THEN 32 ELSE 0 END "
        "+ CASE WHEN bigfile = 'YES' THEN 256 ELSE 0 END, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL "
        "FROM \"vm$tablespaces\"",
        false},
    {"DBA_DATA_FILES", FILE_COLUMNS ", ONLINE_STATUS VARCHAR2(7), LOST_WRITE_PROTECT VARCHAR2(7)",
        FILE_SQL ", online_status, 'OFF' FROM \"vm$datafiles\" WHERE file_type = 'DATA'", false},
    {"DBA_TEMP_FILES", FILE_COLUMNS ", SHARED VARCHAR2(13), INST_ID NUMBER",
        FILE_SQL ", 'SHARED', NULL FROM \"vm$datafiles\" WHERE file_type = 'TEMP'", false},
    // The free space of a file: what lies beyond its used part, as one extent.
    {"DBA_FREE_SPACE",
        "TABLESPACE_NAME VARCHAR2(30), FILE_ID NUMBER, BLOCK_ID NUMBER, BYTES NUMBER, BLOCKS NUMBER, "
        "RELATIVE_FNO NUMBER",
        "SELECT f.tablespace_name, f.file_id, f.used_bytes / 8192 + 1, f.bytes - f.used_bytes, (f.bytes - "
        "f.used_bytes) / 8192, "
        "f.file_id FROM \"vm$datafiles\" f JOIN \"vm$tablespaces\" t ON t.tablespace_name = "
        "f.tablespace_name "
        "WHERE f.file_type = 'DATA' AND f.bytes > f.used_bytes AND t.status <> 'OFFLINE'",
        false},
    {"DBA_ROLLBACK_SEGS",
        "SEGMENT_NAME VARCHAR2(30), OWNER VARCHAR2(6), TABLESPACE_NAME VARCHAR2(30), SEGMENT_ID NUMBER, "
        "FILE_ID NUMBER, "
        "BLOCK_ID NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, MIN_EXTENTS NUMBER, MAX_EXTENTS NUMBER, "
        "PCT_INCREASE NUMBER, "
        "STATUS VARCHAR2(16), INSTANCE_NUM VARCHAR2(40), RELATIVE_FNO NUMBER",
        "SELECT segment_name, owner, tablespace_name, segment_id, file_id, block_id, initial_extent, "
        "next_extent, min_extents, "
        "max_extents, pct_increase, status, NULL, file_id FROM \"vm$rollback_segs\"",
        false},
    {"DBA_DIRECTORIES",
        "OWNER VARCHAR2(128), DIRECTORY_NAME VARCHAR2(128), DIRECTORY_PATH VARCHAR2(4000), ORIGIN_CON_ID "
        "NUMBER",
        "SELECT 'SYS', directory_name, directory_path, 0 FROM \"vm$directories\"", false},
    {"ALL_DIRECTORIES",
        "OWNER VARCHAR2(128), DIRECTORY_NAME VARCHAR2(128), DIRECTORY_PATH VARCHAR2(4000), ORIGIN_CON_ID "
        "NUMBER",
        "SELECT 'SYS', directory_name, directory_path, 0 FROM \"vm$directories\" WHERE ora_visible('SYS', "
        "directory_name)",
        true},
    // Link passwords are never shown: the catalog holds only their salted hashes.
    {"DBA_DB_LINKS",
        "OWNER VARCHAR2(128), DB_LINK VARCHAR2(128), USERNAME VARCHAR2(128), HOST VARCHAR2(2000), CREATED "
        "DATE, HIDDEN VARCHAR2(3), "
        "SHARD_INTERNAL VARCHAR2(3), VALID VARCHAR2(3), INTRA_CDB VARCHAR2(3)",
        "SELECT owner, db_link, CASE WHEN username = 'CURRENT_USER' THEN NULL ELSE username END, host, "
        "created, 'NO', 'NO', 'YES', "
        "'NO' FROM \"vm$db_links\"",
        false},
    {"ALL_DB_LINKS",
        "OWNER VARCHAR2(128), DB_LINK VARCHAR2(128), USERNAME VARCHAR2(128), HOST VARCHAR2(2000), CREATED "
        "DATE, HIDDEN VARCHAR2(3), "
        "SHARD_INTERNAL VARCHAR2(3), VALID VARCHAR2(3), INTRA_CDB VARCHAR2(3)",
        "SELECT owner, db_link, CASE WHEN username = 'CURRENT_USER' THEN NULL ELSE username END, host, "
        "created, 'NO', 'NO', 'YES', "
        "'NO' FROM \"vm$db_links\" WHERE owner IN (ora_user(), 'PUBLIC') OR ora_visible(owner, NULL)",
        true},
    {"USER_DB_LINKS",
        "DB_LINK VARCHAR2(128), USERNAME VARCHAR2(128), PASSWORD VARCHAR2(128), HOST VARCHAR2(2000), CREATED "
        "DATE, "
        "HIDDEN VARCHAR2(3), SHARD_INTERNAL VARCHAR2(3), VALID VARCHAR2(3), INTRA_CDB VARCHAR2(3)",
        "SELECT db_link, CASE WHEN username = 'CURRENT_USER' THEN NULL ELSE username END, NULL, host, "
        "created, 'NO', 'NO', 'YES', "
        "'NO' FROM \"vm$db_links\" WHERE owner = ora_user()",
        true},
    {"DBA_ROLES",
        "ROLE VARCHAR2(128), ROLE_ID NUMBER, PASSWORD_REQUIRED VARCHAR2(8), AUTHENTICATION_TYPE "
        "VARCHAR2(11), COMMON VARCHAR2(3), "
        "ORACLE_MAINTAINED VARCHAR2(1), INHERITED VARCHAR2(3), IMPLICIT VARCHAR2(3), EXTERNAL_NAME "
        "VARCHAR2(4000)",
        "SELECT role, role_id, password_required, CASE password_required WHEN 'YES' THEN 'PASSWORD' WHEN "
        "'EXTERNAL' THEN 'EXTERNAL' "
        "WHEN 'GLOBAL' THEN 'GLOBAL' WHEN 'APPLICATION' THEN 'APPLICATION' ELSE 'NONE' END, 'NO', "
        "CASE WHEN role_id < 100 THEN 'Y' ELSE 'N' END, 'NO', 'NO', NULL FROM \"vm$roles\"",
        false},
    // The roles the current user holds, directly or through other roles.
    {"ROLE_SYS_PRIVS",
        "ROLE VARCHAR2(128), PRIVILEGE VARCHAR2(40), ADMIN_OPTION VARCHAR2(3), COMMON VARCHAR2(3), INHERITED "
        "VARCHAR2(3)",
        "WITH RECURSIVE r(role) AS (SELECT granted_role FROM \"vm$role_privs\" WHERE grantee IN (ora_user(), "
        "'PUBLIC') "
        "UNION SELECT p.granted_role FROM \"vm$role_privs\" p JOIN r ON p.grantee = r.role) "
        "SELECT s.grantee, s.privilege, s.admin_option, 'NO', 'NO' FROM \"vm$sys_privs\" s JOIN r ON r.role "
        "= s.grantee",
        true},
    {"ROLE_ROLE_PRIVS",
        "ROLE VARCHAR2(128), GRANTED_ROLE VARCHAR2(128), ADMIN_OPTION VARCHAR2(3), COMMON VARCHAR2(3), "
        "INHERITED VARCHAR2(3)",
        "WITH RECURSIVE r(role) AS (SELECT granted_role FROM \"vm$role_privs\" WHERE grantee IN (ora_user(), "
        "'PUBLIC') "
        "UNION SELECT p.granted_role FROM \"vm$role_privs\" p JOIN r ON p.grantee = r.role) "
        "SELECT p.grantee, p.granted_role, p.admin_option, 'NO', 'NO' FROM \"vm$role_privs\" p JOIN r ON "
        "r.role = p.grantee",
        true},
    {"SYSTEM_PRIVILEGE_MAP", "PRIVILEGE NUMBER, NAME VARCHAR2(40), PROPERTY NUMBER, COMMON VARCHAR2(3)",
        "SELECT privilege, name, property, 'NO' FROM \"vm$system_privilege_map\"", true},
    {"DBA_PROFILES",
        "PROFILE VARCHAR2(128), RESOURCE_NAME VARCHAR2(32), RESOURCE_TYPE VARCHAR2(8), LIMIT VARCHAR2(128), "
        "COMMON VARCHAR2(3), "
        "INHERITED VARCHAR2(3), IMPLICIT VARCHAR2(3)",
        "SELECT profile, resource_name, resource_type, limit_value, 'NO', 'NO', 'NO' FROM \"vm$profiles\"",
        false},
};

} // namespace

void installStorageViews(sqlite3 *db, qint64 &nextId)
{
    for (const View &v : kViews) {
        const QString name = QString::fromLatin1(v.name);
        // SYS.TS$ is a base table in Oracle: it has no public synonym.
        addDictionaryView(db, nextId, name, QString::fromLatin1(v.columns), QString::fromLatin1(v.sql),
            v.publicAccess, name == QLatin1String("TS$") ? QStringList() : QStringList {name});
    }
}

} // namespace engine
