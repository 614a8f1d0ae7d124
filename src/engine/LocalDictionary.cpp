// The data dictionary of the LOCAL instance: Oracle's ALL_, DBA_ and USER_ views over the
// catalog tables, owned by SYS, with PUBLIC synonyms, as a client finds them on a server.
//
// Each family is written once, as the DBA_ view's query with Oracle's column names and types;
// ALL_ keeps the rows the current user may see (ora_visible), USER_ the current user's own rows
// without the owner column. The views are recreated whenever a file was made by an older build
// (the dictionary version in vm$meta), so existing instances get new views and columns.
#include "engine/LocalDictionary.h"

#include "engine/SqlTranslator.h"
#include "engine/SqliteUtil.h"
#include "engine/StorageDdl.h"

#include <QStringList>

namespace engine {

namespace {

// Turns static tables of column lists and queries into SQLite views plus the matching rows in the
// vm$ catalog tables. installDictionary compares the stored version with the built-in one and,
// when they differ, removes the registered SYS views, walks the family entries, then the single
// views, and passes each one to addView. One object id counter runs by reference through the
// addView calls, from its read in vm$meta to its write back near the end. Columns and query
// results are paired by position alone, so an edit to an entry has to keep both in step.
struct Family {
    const char *name;        // TABLES: makes DBA_TABLES, ALL_TABLES, USER_TABLES
    // Has to be spelled exactly as in the columns text, case included, because installDictionary
    // drops it from USER_ by string comparison. The owner is not called OWNER everywhere:
    // IND_COLUMNS uses INDEX_OWNER and SEQUENCES uses SEQUENCE_OWNER.
    const char *ownerColumn; // the column USER_ drops and filters on; null: no USER_ view
    // Passed to ora_visible together with the owner. For indexes, constraints and comments it is
    // TABLE_NAME, so their visibility follows the table they belong to and not their own name.
    const char *nameColumn;  // with the owner, what ALL_ checks visibility of; null: owner alone
    // Parsed as plain text: entries are split at a comma followed by a space, and the name ends at
    // the first space. A type must therefore not contain a comma and a space itself, as NUMBER(10,
    // 2) would be cut in two.
    const char *columns;     // "NAME TYPE, ..." in order
    // Must yield as many values as columns has entries. SQLite accepts a view with a wrong count
    // when it is created and reports the mismatch only when the view is read. The same holds for
    // the ora_ functions used here: they are not part of SQLite, so a connection that reads the
    // views needs them registered.
    const char *sql;         // the DBA_ query, producing the columns in order
};

// Oracle's storage defaults, read from the options a table or index was created with.
#define OPT(key, dflt) "ora_opt(t.options, '" key "', " dflt ")"

// Queries that use OPT must give their table the alias t, since the macro reads t.options. Options
// are padded with a space on both sides before a keyword search, so ' CACHE ' matches the whole
// word and not NOCACHE; ' COMPRESS' has no closing space and so also matches when more text
// follows. TS_QUOTAS turns bytes into blocks of 8192: 1048576 gives 128, while a negative limit
// becomes -1. Entries ending in WHERE 0 yield no rows, but still need one NULL for each column so
// that the view can be read.
const Family kFamilies[] = {
    {"USERS", "USERNAME", nullptr,
     "USERNAME VARCHAR2(128), USER_ID NUMBER, PASSWORD VARCHAR2(4000), ACCOUNT_STATUS VARCHAR2(32), LOCK_DATE DATE, "
     "EXPIRY_DATE DATE, DEFAULT_TABLESPACE VARCHAR2(30), TEMPORARY_TABLESPACE VARCHAR2(30), CREATED DATE, PROFILE VARCHAR2(128), "
     "INITIAL_RSRC_CONSUMER_GROUP VARCHAR2(128), EXTERNAL_NAME VARCHAR2(4000), AUTHENTICATION_TYPE VARCHAR2(8), COMMON VARCHAR2(3), "
     "ORACLE_MAINTAINED VARCHAR2(1)",
     "SELECT username, user_id, NULL, account_status, lock_date, expiry_date, default_tablespace, temporary_tablespace, created, "
     "profile, 'DEFAULT_CONSUMER_GROUP', NULL, 'PASSWORD', 'NO', CASE WHEN username IN ('SYS', 'SYSTEM') THEN 'Y' ELSE 'N' END "
     "FROM \"vm$users\" WHERE username <> 'PUBLIC'"},
    {"OBJECTS", "OWNER", "OBJECT_NAME",
     "OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), SUBOBJECT_NAME VARCHAR2(128), OBJECT_ID NUMBER, DATA_OBJECT_ID NUMBER, "
     "OBJECT_TYPE VARCHAR2(23), CREATED DATE, LAST_DDL_TIME DATE, TIMESTAMP VARCHAR2(19), STATUS VARCHAR2(7), "
     "TEMPORARY VARCHAR2(1), GENERATED VARCHAR2(1), SECONDARY VARCHAR2(1)",
     "SELECT owner, object_name, subobject_name, object_id, CASE WHEN object_type IN ('TABLE', 'INDEX') THEN object_id END, "
     "object_type, created, last_ddl_time, replace(timestamp, ' ', ':'), status, temporary, generated, 'N' FROM \"vm$objects\""},
    {"TABLES", "OWNER", "TABLE_NAME",
     "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), TABLESPACE_NAME VARCHAR2(30), CLUSTER_NAME VARCHAR2(128), IOT_NAME VARCHAR2(128), "
     "STATUS VARCHAR2(8), PCT_FREE NUMBER, PCT_USED NUMBER, INI_TRANS NUMBER, MAX_TRANS NUMBER, INITIAL_EXTENT NUMBER, "
     "NEXT_EXTENT NUMBER, MIN_EXTENTS NUMBER, MAX_EXTENTS NUMBER, PCT_INCREASE NUMBER, FREELISTS NUMBER, FREELIST_GROUPS NUMBER, "
     "LOGGING VARCHAR2(3), BACKED_UP VARCHAR2(1), NUM_ROWS NUMBER, BLOCKS NUMBER, EMPTY_BLOCKS NUMBER, AVG_SPACE NUMBER, "
     "CHAIN_CNT NUMBER, AVG_ROW_LEN NUMBER, DEGREE VARCHAR2(10), INSTANCES VARCHAR2(10), CACHE VARCHAR2(5), TABLE_LOCK VARCHAR2(8), "
     "SAMPLE_SIZE NUMBER, LAST_ANALYZED DATE, PARTITIONED VARCHAR2(3), IOT_TYPE VARCHAR2(12), TEMPORARY VARCHAR2(1), "
     "SECONDARY VARCHAR2(1), NESTED VARCHAR2(3), BUFFER_POOL VARCHAR2(7), ROW_MOVEMENT VARCHAR2(8), GLOBAL_STATS VARCHAR2(3), "
     "USER_STATS VARCHAR2(3), DURATION VARCHAR2(15), SKIP_CORRUPT VARCHAR2(8), MONITORING VARCHAR2(3), DEPENDENCIES VARCHAR2(8), "
     "COMPRESSION VARCHAR2(8), DROPPED VARCHAR2(3), READ_ONLY VARCHAR2(3)",
     "SELECT t.owner, t.table_name, t.tablespace_name, NULL, NULL, 'VALID', " OPT("PCTFREE", "10") ", " OPT("PCTUSED", "NULL")
     ", " OPT("INITRANS", "1") ", " OPT("MAXTRANS", "255") ", ora_opt_bytes(t.options, 'INITIAL', 65536), "
     "ora_opt_bytes(t.options, 'NEXT', 1048576), " OPT("MINEXTENTS", "1") ", " OPT("MAXEXTENTS", "2147483645") ", "
     OPT("PCTINCREASE", "NULL") ", " OPT("FREELISTS", "NULL") ", " OPT("FREELIST GROUPS", "NULL") ", "
     "CASE WHEN instr(' ' || t.options || ' ', ' NOLOGGING ') > 0 THEN 'NO' ELSE 'YES' END, 'N', t.num_rows, NULL, NULL, NULL, "
     "NULL, NULL, ora_lpad(" OPT("PARALLEL", "1") ", 10), ora_lpad('1', 10), "
     "ora_lpad(CASE WHEN instr(' ' || t.options || ' ', ' CACHE ') > 0 THEN 'Y' ELSE 'N' END, 5), 'ENABLED', NULL, t.last_analyzed, "
     "'NO', NULL, t.temporary, 'N', 'NO', " OPT("BUFFER_POOL", "'DEFAULT'") ", "
     "CASE WHEN instr(t.options, 'ENABLE ROW MOVEMENT') > 0 THEN 'ENABLED' ELSE 'DISABLED' END, 'NO', 'NO', t.duration, "
     "'DISABLED', CASE WHEN instr(' ' || t.options || ' ', ' NOMONITORING ') > 0 THEN 'NO' ELSE 'YES' END, 'DISABLED', "
     "CASE WHEN instr(' ' || t.options || ' ', ' COMPRESS') > 0 THEN 'ENABLED' ELSE 'DISABLED' END, 'NO', 'NO' "
     "FROM \"vm$tables\" t"},
    {"TAB_COLUMNS", "OWNER", "TABLE_NAME",
     "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), DATA_TYPE VARCHAR2(128), DATA_TYPE_MOD VARCHAR2(3), "
     "DATA_TYPE_OWNER VARCHAR2(128), DATA_LENGTH NUMBER, DATA_PRECISION NUMBER, DATA_SCALE NUMBER, NULLABLE VARCHAR2(1), "
     "COLUMN_ID NUMBER, DEFAULT_LENGTH NUMBER, DATA_DEFAULT LONG, NUM_DISTINCT NUMBER, LOW_VALUE RAW(1000), HIGH_VALUE RAW(1000), "
     "DENSITY NUMBER, NUM_NULLS NUMBER, NUM_BUCKETS NUMBER, LAST_ANALYZED DATE, SAMPLE_SIZE NUMBER, CHARACTER_SET_NAME VARCHAR2(44), "
     "CHAR_COL_DECL_LENGTH NUMBER, GLOBAL_STATS VARCHAR2(3), USER_STATS VARCHAR2(3), AVG_COL_LEN NUMBER, CHAR_LENGTH NUMBER, "
     "CHAR_USED VARCHAR2(1)",
     "SELECT o.owner, o.object_name, c.column_name, c.data_type, NULL, NULL, c.data_length, c.data_precision, c.data_scale, "
     "c.nullable, c.column_id, length(c.data_default), c.data_default, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
     "CASE WHEN c.char_used IS NOT NULL THEN CASE WHEN c.data_type LIKE 'N%' THEN 'NCHAR_CS' ELSE 'CHAR_CS' END END, "
     "CASE WHEN c.char_used IS NOT NULL THEN c.data_length END, 'NO', 'NO', NULL, c.char_length, c.char_used "
     "FROM \"vm$columns\" c JOIN \"vm$objects\" o ON o.object_id = c.object_id"},
    {"CONSTRAINTS", "OWNER", "TABLE_NAME",
     "OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128), CONSTRAINT_TYPE VARCHAR2(1), TABLE_NAME VARCHAR2(128), "
     "SEARCH_CONDITION LONG, R_OWNER VARCHAR2(128), R_CONSTRAINT_NAME VARCHAR2(128), DELETE_RULE VARCHAR2(9), STATUS VARCHAR2(8), "
     "DEFERRABLE VARCHAR2(14), DEFERRED VARCHAR2(9), VALIDATED VARCHAR2(13), GENERATED VARCHAR2(14), BAD VARCHAR2(3), "
     "RELY VARCHAR2(4), LAST_CHANGE DATE, INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), INVALID VARCHAR2(7), "
     "VIEW_RELATED VARCHAR2(14)",
     "SELECT owner, constraint_name, constraint_type, table_name, search_condition, r_owner, r_constraint_name, delete_rule, "
     "status, \"deferrable\", \"deferred\", validated, generated, NULL, NULL, last_change, index_owner, index_name, NULL, NULL "
     "FROM \"vm$constraints\""},
    {"CONS_COLUMNS", "OWNER", "TABLE_NAME",
     "OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(4000), POSITION NUMBER",
     "SELECT cc.owner, cc.constraint_name, cc.table_name, cc.column_name, "
     "CASE WHEN c.constraint_type = 'C' THEN NULL ELSE cc.position END FROM \"vm$cons_columns\" cc "
     "JOIN \"vm$constraints\" c ON c.owner = cc.owner AND c.constraint_name = cc.constraint_name"},
    {"INDEXES", "OWNER", "TABLE_NAME",
     "OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), INDEX_TYPE VARCHAR2(27), TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
     "TABLE_TYPE VARCHAR2(11), UNIQUENESS VARCHAR2(9), COMPRESSION VARCHAR2(13), PREFIX_LENGTH NUMBER, TABLESPACE_NAME VARCHAR2(30), "
     "INI_TRANS NUMBER, MAX_TRANS NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, MIN_EXTENTS NUMBER, MAX_EXTENTS NUMBER, "
     "PCT_INCREASE NUMBER, PCT_THRESHOLD NUMBER, INCLUDE_COLUMN NUMBER, FREELISTS NUMBER, FREELIST_GROUPS NUMBER, PCT_FREE NUMBER, "
     "LOGGING VARCHAR2(3), BLEVEL NUMBER, LEAF_BLOCKS NUMBER, DISTINCT_KEYS NUMBER, AVG_LEAF_BLOCKS_PER_KEY NUMBER, "
     "AVG_DATA_BLOCKS_PER_KEY NUMBER, CLUSTERING_FACTOR NUMBER, STATUS VARCHAR2(8), NUM_ROWS NUMBER, SAMPLE_SIZE NUMBER, "
     "LAST_ANALYZED DATE, DEGREE VARCHAR2(40), INSTANCES VARCHAR2(40), PARTITIONED VARCHAR2(3), TEMPORARY VARCHAR2(1), "
     "GENERATED VARCHAR2(1), SECONDARY VARCHAR2(1), BUFFER_POOL VARCHAR2(7), USER_STATS VARCHAR2(3), DURATION VARCHAR2(15), "
     "PCT_DIRECT_ACCESS NUMBER, ITYP_OWNER VARCHAR2(128), ITYP_NAME VARCHAR2(128), PARAMETERS VARCHAR2(1000), "
     "GLOBAL_STATS VARCHAR2(3), DOMIDX_STATUS VARCHAR2(12), DOMIDX_OPSTATUS VARCHAR2(6), FUNCIDX_STATUS VARCHAR2(8), "
     "JOIN_INDEX VARCHAR2(3), VISIBILITY VARCHAR2(9)",
     "SELECT t.owner, t.index_name, t.index_type, t.table_owner, t.table_name, 'TABLE', t.uniqueness, "
     "CASE WHEN instr(' ' || t.options || ' ', ' COMPRESS') > 0 THEN 'ENABLED' ELSE 'DISABLED' END, NULL, t.tablespace_name, "
     OPT("INITRANS", "2") ", " OPT("MAXTRANS", "255") ", ora_opt_bytes(t.options, 'INITIAL', 65536), "
     "ora_opt_bytes(t.options, 'NEXT', 1048576), " OPT("MINEXTENTS", "1") ", " OPT("MAXEXTENTS", "2147483645") ", "
     OPT("PCTINCREASE", "NULL") ", NULL, NULL, NULL, NULL, " OPT("PCTFREE", "10") ", "
     "CASE WHEN instr(' ' || t.options || ' ', ' NOLOGGING ') > 0 THEN 'NO' ELSE 'YES' END, NULL, NULL, NULL, NULL, NULL, NULL, "
     "'VALID', NULL, NULL, NULL, '1', '1', 'NO', 'N', t.generated, 'N', 'DEFAULT', 'NO', NULL, NULL, NULL, NULL, NULL, 'NO', NULL, "
     "NULL, CASE WHEN t.index_type LIKE 'FUNCTION%' THEN 'ENABLED' END, 'NO', 'VISIBLE' FROM \"vm$indexes\" t"},
    {"IND_COLUMNS", "INDEX_OWNER", "TABLE_NAME",
     "INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
     "COLUMN_NAME VARCHAR2(4000), COLUMN_POSITION NUMBER, COLUMN_LENGTH NUMBER, CHAR_LENGTH NUMBER, DESCEND VARCHAR2(4)",
     "SELECT i.owner, i.index_name, i.table_owner, i.table_name, c.column_name, c.column_position, "
     "coalesce(col.data_length, 22), coalesce(col.char_length, 0), c.descend FROM \"vm$ind_columns\" c "
     "JOIN \"vm$indexes\" i ON i.object_id = c.index_id "
     "LEFT JOIN \"vm$columns\" col ON col.object_id = i.table_id AND col.column_name = c.column_name"},
    {"IND_EXPRESSIONS", "INDEX_OWNER", "TABLE_NAME",
     "INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
     "COLUMN_EXPRESSION LONG, COLUMN_POSITION NUMBER",
     "SELECT i.owner, i.index_name, i.table_owner, i.table_name, c.column_expression, c.column_position "
     "FROM \"vm$ind_columns\" c JOIN \"vm$indexes\" i ON i.object_id = c.index_id WHERE c.column_expression IS NOT NULL"},
    {"SEQUENCES", "SEQUENCE_OWNER", "SEQUENCE_NAME",
     "SEQUENCE_OWNER VARCHAR2(128), SEQUENCE_NAME VARCHAR2(128), MIN_VALUE NUMBER, MAX_VALUE NUMBER, INCREMENT_BY NUMBER, "
     "CYCLE_FLAG VARCHAR2(1), ORDER_FLAG VARCHAR2(1), CACHE_SIZE NUMBER, LAST_NUMBER NUMBER",
     "SELECT owner, sequence_name, min_value, max_value, increment_by, cycle_flag, order_flag, cache_size, "
     "ora_seq_last(owner || '.' || sequence_name, start_with) FROM \"vm$sequences\""},
    {"SYNONYMS", "OWNER", "SYNONYM_NAME",
     "OWNER VARCHAR2(128), SYNONYM_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), DB_LINK VARCHAR2(128), "
     "ORIGIN_CON_ID NUMBER",
     "SELECT owner, synonym_name, table_owner, table_name, db_link, 0 FROM \"vm$synonyms\""},
    {"VIEWS", "OWNER", "VIEW_NAME",
     "OWNER VARCHAR2(128), VIEW_NAME VARCHAR2(128), TEXT_LENGTH NUMBER, TEXT LONG, TYPE_TEXT_LENGTH NUMBER, TYPE_TEXT VARCHAR2(4000), "
     "OID_TEXT_LENGTH NUMBER, OID_TEXT VARCHAR2(4000), VIEW_TYPE_OWNER VARCHAR2(128), VIEW_TYPE VARCHAR2(128), "
     "SUPERVIEW_NAME VARCHAR2(128), READ_ONLY VARCHAR2(1)",
     "SELECT owner, view_name, length(text), text, NULL, NULL, NULL, NULL, NULL, NULL, NULL, read_only FROM \"vm$views\""},
    {"TAB_COMMENTS", "OWNER", "TABLE_NAME",
     "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), TABLE_TYPE VARCHAR2(11), COMMENTS VARCHAR2(4000)",
     "SELECT o.owner, o.object_name, o.object_type, (SELECT m.comments FROM \"vm$comments\" m WHERE m.owner = o.owner "
     "AND m.table_name = o.object_name AND m.column_name IS NULL) FROM \"vm$objects\" o WHERE o.object_type IN ('TABLE', 'VIEW')"},
    {"COL_COMMENTS", "OWNER", "TABLE_NAME",
     "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), COMMENTS VARCHAR2(4000)",
     "SELECT o.owner, o.object_name, c.column_name, (SELECT m.comments FROM \"vm$comments\" m WHERE m.owner = o.owner "
     "AND m.table_name = o.object_name AND m.column_name = c.column_name) FROM \"vm$columns\" c "
     "JOIN \"vm$objects\" o ON o.object_id = c.object_id"},
    {"SYS_PRIVS", "GRANTEE", nullptr,
     "GRANTEE VARCHAR2(128), PRIVILEGE VARCHAR2(40), ADMIN_OPTION VARCHAR2(3), COMMON VARCHAR2(3), INHERITED VARCHAR2(3)",
     "SELECT grantee, privilege, admin_option, 'NO', 'NO' FROM \"vm$sys_privs\" WHERE privilege NOT IN ('SYSDBA', 'SYSOPER')"},
    {"ROLE_PRIVS", "GRANTEE", nullptr,
     "GRANTEE VARCHAR2(128), GRANTED_ROLE VARCHAR2(128), ADMIN_OPTION VARCHAR2(3), DELEGATE_OPTION VARCHAR2(3), "
     "DEFAULT_ROLE VARCHAR2(3), COMMON VARCHAR2(3), INHERITED VARCHAR2(3)",
     "SELECT grantee, granted_role, admin_option, 'NO', default_role, 'NO', 'NO' FROM \"vm$role_privs\""},
    {"TS_QUOTAS", "USERNAME", nullptr,
     "TABLESPACE_NAME VARCHAR2(30), USERNAME VARCHAR2(128), BYTES NUMBER, MAX_BYTES NUMBER, BLOCKS NUMBER, MAX_BLOCKS NUMBER, "
     "DROPPED VARCHAR2(3)",
     "SELECT tablespace_name, username, 0, max_bytes, 0, CASE WHEN max_bytes < 0 THEN -1 ELSE max_bytes / 8192 END, 'NO' "
     "FROM \"vm$quotas\""},
    {"SOURCE", "OWNER", "NAME", "OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(12), LINE NUMBER, TEXT VARCHAR2(4000), ORIGIN_CON_ID NUMBER",
     // Stored code is kept once PL/SQL is compiled into the instance; until then no source.
     "SELECT NULL, NULL, NULL, NULL, NULL, NULL WHERE 0"},
    {"DEPENDENCIES", "OWNER", "NAME",
     "OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(19), REFERENCED_OWNER VARCHAR2(128), REFERENCED_NAME VARCHAR2(128), "
     "REFERENCED_TYPE VARCHAR2(19), REFERENCED_LINK_NAME VARCHAR2(128), DEPENDENCY_TYPE VARCHAR2(4)",
     "SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL WHERE 0"},
    {"TYPES", "OWNER", "TYPE_NAME",
     "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), TYPE_OID RAW(16), TYPECODE VARCHAR2(128), ATTRIBUTES NUMBER, METHODS NUMBER, "
     "PREDEFINED VARCHAR2(3), INCOMPLETE VARCHAR2(3), FINAL VARCHAR2(3), INSTANTIABLE VARCHAR2(3), SUPERTYPE_OWNER VARCHAR2(128), "
     "SUPERTYPE_NAME VARCHAR2(128), LOCAL_ATTRIBUTES NUMBER, LOCAL_METHODS NUMBER, TYPEID RAW(16)",
     "SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL WHERE 0"},
    {"TYPE_ATTRS", "OWNER", "TYPE_NAME",
     "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), ATTR_NAME VARCHAR2(128), ATTR_TYPE_MOD VARCHAR2(7), ATTR_TYPE_OWNER VARCHAR2(128), "
     "ATTR_TYPE_NAME VARCHAR2(128), LENGTH NUMBER, PRECISION NUMBER, SCALE NUMBER, CHARACTER_SET_NAME VARCHAR2(44), ATTR_NO NUMBER, "
     "INHERITED VARCHAR2(3)",
     "SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL WHERE 0"},
};

// The NLS parameters, with the date format given (the session's, or the database's default).
#define NLS_SQL(dateFormat)                                                                                                   \
    "SELECT column1 AS parameter, column2 AS value FROM (VALUES ('NLS_LANGUAGE', ora_sys_context('USERENV', 'LANGUAGE')), "    \
    "('NLS_TERRITORY', ora_sys_context('USERENV', 'NLS_TERRITORY')), ('NLS_CURRENCY', ora_sys_context('USERENV', 'NLS_CURRENCY')), " \
    "('NLS_ISO_CURRENCY', 'AMERICA'), ('NLS_NUMERIC_CHARACTERS', '.,'), ('NLS_CALENDAR', 'GREGORIAN'), "                        \
    "('NLS_DATE_FORMAT', " dateFormat "), ('NLS_DATE_LANGUAGE', ora_sys_context('USERENV', 'NLS_DATE_LANGUAGE')), "            \
    "('NLS_SORT', 'BINARY'), ('NLS_TIME_FORMAT', 'HH.MI.SSXFF AM'), ('NLS_TIMESTAMP_FORMAT', 'DD-MON-RR HH.MI.SSXFF AM'), "       \
    "('NLS_TIME_TZ_FORMAT', 'HH.MI.SSXFF AM TZR'), ('NLS_TIMESTAMP_TZ_FORMAT', 'DD-MON-RR HH.MI.SSXFF AM TZR'), "                 \
    "('NLS_DUAL_CURRENCY', '$'), ('NLS_COMP', 'BINARY'), ('NLS_LENGTH_SEMANTICS', 'BYTE'), ('NLS_NCHAR_CONV_EXCP', 'FALSE'))"

// Views outside the ALL_/DBA_/USER_ families: name, columns, query, granted to PUBLIC.
struct Single {
    // A name starting with V_$ gets a second public synonym starting with V$; other names get just
    // the synonym equal to the name.
    const char *name;
    // Same text format as in Family, with the same rule about commas and spaces.
    const char *columns;
    // Used as it stands: no filter for the current user is added, so a view that should show only
    // some rows has to call ora_user() itself.
    const char *sql;
    // True makes addView record a SELECT grant to PUBLIC. False leaves out only the grant; the
    // public synonyms are created in both cases.
    bool publicAccess;
};

// The three privilege views differ in more than their filter: ALL_TAB_PRIVS starts with GRANTOR
// and calls the owner TABLE_SCHEMA, so they are written out one by one. Their join to vm$objects
// leaves out indexes, because an index with the table's name would double the grant row, and being
// a left join it keeps a grant whose object is not found, with a null type. ALL_TAB_PRIVS includes
// grants to PUBLIC; USER_TAB_PRIVS shows one only if the user is its owner or grantor.
const Single kSingles[] = {
    {"ALL_TAB_PRIVS",
     "GRANTOR VARCHAR2(128), GRANTEE VARCHAR2(128), TABLE_SCHEMA VARCHAR2(128), TABLE_NAME VARCHAR2(128), PRIVILEGE VARCHAR2(40), "
     "GRANTABLE VARCHAR2(3), HIERARCHY VARCHAR2(3), COMMON VARCHAR2(3), TYPE VARCHAR2(24), INHERITED VARCHAR2(3)",
     "SELECT p.grantor, p.grantee, p.owner, p.table_name, p.privilege, p.grantable, 'NO', 'NO', o.object_type, 'NO' "
     "FROM \"vm$tab_privs\" p LEFT JOIN \"vm$objects\" o ON o.owner = p.owner AND o.object_name = p.table_name "
     "AND o.object_type NOT IN ('INDEX') WHERE p.grantee IN (ora_user(), 'PUBLIC') OR p.grantor = ora_user() OR p.owner = ora_user()",
     true},
    {"DBA_TAB_PRIVS",
     "GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), GRANTOR VARCHAR2(128), PRIVILEGE VARCHAR2(40), "
     "GRANTABLE VARCHAR2(3), HIERARCHY VARCHAR2(3), COMMON VARCHAR2(3), TYPE VARCHAR2(24), INHERITED VARCHAR2(3)",
     "SELECT p.grantee, p.owner, p.table_name, p.grantor, p.privilege, p.grantable, 'NO', 'NO', o.object_type, 'NO' "
     "FROM \"vm$tab_privs\" p LEFT JOIN \"vm$objects\" o ON o.owner = p.owner AND o.object_name = p.table_name "
     "AND o.object_type NOT IN ('INDEX')",
     false},
    {"USER_TAB_PRIVS",
     "GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), GRANTOR VARCHAR2(128), PRIVILEGE VARCHAR2(40), "
     "GRANTABLE VARCHAR2(3), HIERARCHY VARCHAR2(3), COMMON VARCHAR2(3), TYPE VARCHAR2(24), INHERITED VARCHAR2(3)",
     "SELECT p.grantee, p.owner, p.table_name, p.grantor, p.privilege, p.grantable, 'NO', 'NO', o.object_type, 'NO' "
     "FROM \"vm$tab_privs\" p LEFT JOIN \"vm$objects\" o ON o.owner = p.owner AND o.object_name = p.table_name "
     "AND o.object_type NOT IN ('INDEX') WHERE ora_user() IN (p.grantee, p.owner, p.grantor)",
     true},
    {"USER_USERS",
     "USERNAME VARCHAR2(128), USER_ID NUMBER, ACCOUNT_STATUS VARCHAR2(32), LOCK_DATE DATE, EXPIRY_DATE DATE, "
     "DEFAULT_TABLESPACE VARCHAR2(30), TEMPORARY_TABLESPACE VARCHAR2(30), CREATED DATE",
     "SELECT username, user_id, account_status, lock_date, expiry_date, default_tablespace, temporary_tablespace, created "
     "FROM \"vm$users\" WHERE username = ora_user()",
     true},
    {"V_$VERSION", "BANNER VARCHAR2(80), BANNER_FULL VARCHAR2(160), BANNER_LEGACY VARCHAR2(80), CON_ID NUMBER",
     "SELECT 'Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production', "
     "'Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production' || char(10) || 'Version 19.3.0.0.0 (Velmora LOCAL)', "
     "'Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production', 0",
     true},
    {"PUBLIC_DEPENDENCY", "OBJECT_ID NUMBER, REFERENCED_OBJECT_ID NUMBER", "SELECT NULL, NULL WHERE 0", true},
    {"SESSION_ROLES", "ROLE VARCHAR2(128)", "SELECT granted_role FROM \"vm$role_privs\" WHERE grantee = ora_user()", true},
    {"V_$INSTANCE",
     "INSTANCE_NUMBER NUMBER, INSTANCE_NAME VARCHAR2(16), HOST_NAME VARCHAR2(64), VERSION VARCHAR2(17), VERSION_LEGACY VARCHAR2(17), "
     "VERSION_FULL VARCHAR2(17), STARTUP_TIME DATE, STATUS VARCHAR2(12), PARALLEL VARCHAR2(3), THREAD# NUMBER, ARCHIVER VARCHAR2(7), "
     "LOG_SWITCH_WAIT VARCHAR2(15), LOGINS VARCHAR2(10), SHUTDOWN_PENDING VARCHAR2(3), DATABASE_STATUS VARCHAR2(17), "
     "INSTANCE_ROLE VARCHAR2(18), ACTIVE_STATE VARCHAR2(9), BLOCKED VARCHAR2(3), CON_ID NUMBER, INSTANCE_MODE VARCHAR2(11), "
     "EDITION VARCHAR2(7), FAMILY VARCHAR2(80), DATABASE_TYPE VARCHAR2(15)",
     "SELECT 1, 'LOCAL', ora_sys_context('USERENV', 'SERVER_HOST'), '19.0.0.0.0', '19.0.0.0.0', '19.3.0.0.0', "
     "(SELECT created FROM \"vm$users\" WHERE username = 'SYS'), 'OPEN', 'NO', 1, 'STOPPED', NULL, 'ALLOWED', 'NO', 'ACTIVE', "
     "'PRIMARY_INSTANCE', 'NORMAL', 'NO', 0, 'REGULAR', 'EE', NULL, 'SINGLE'",
     false},
    {"V_$DATABASE",
     "DBID NUMBER, NAME VARCHAR2(9), CREATED DATE, RESETLOGS_CHANGE# NUMBER, RESETLOGS_TIME DATE, LOG_MODE VARCHAR2(12), "
     "CHECKPOINT_CHANGE# NUMBER, CONTROLFILE_TYPE VARCHAR2(7), OPEN_MODE VARCHAR2(20), PROTECTION_MODE VARCHAR2(20), "
     "DATABASE_ROLE VARCHAR2(16), PLATFORM_NAME VARCHAR2(101), DB_UNIQUE_NAME VARCHAR2(30), FORCE_LOGGING VARCHAR2(39), "
     "FLASHBACK_ON VARCHAR2(18), CURRENT_SCN NUMBER, CON_ID NUMBER",
     "SELECT 1618033988, 'LOCAL', (SELECT created FROM \"vm$users\" WHERE username = 'SYS'), 1, "
     "(SELECT created FROM \"vm$users\" WHERE username = 'SYS'), 'NOARCHIVELOG', 1, 'CURRENT', 'READ WRITE', "
     "'MAXIMUM PERFORMANCE', 'PRIMARY', 'Linux x86 64-bit', 'LOCAL', 'NO', 'NO', 1, 0",
     false},
    {"NLS_SESSION_PARAMETERS", "PARAMETER VARCHAR2(30), VALUE VARCHAR2(64)", NLS_SQL("ora_sys_context('USERENV', 'NLS_DATE_FORMAT')"), true},
    {"V_$NLS_PARAMETERS", "PARAMETER VARCHAR2(64), VALUE VARCHAR2(64), CON_ID NUMBER",
     "SELECT parameter, value, 0 FROM (" NLS_SQL("ora_sys_context('USERENV', 'NLS_DATE_FORMAT')") ")", true},
    {"NLS_DATABASE_PARAMETERS", "PARAMETER VARCHAR2(128), VALUE VARCHAR2(64)",
     "SELECT column1, column2 FROM (VALUES ('NLS_CHARACTERSET', 'AL32UTF8'), ('NLS_NCHAR_CHARACTERSET', 'AL16UTF16'), "
     "('NLS_RDBMS_VERSION', '19.0.0.0.0')) UNION ALL SELECT * FROM (" NLS_SQL("'DD-MON-RR'") ")",
     true},
};

// Creates one view in SQLite and registers it as an object owned by SYS, with its columns, text,
// optional grant and public synonyms. It takes one id for the view and one for each synonym:
// starting at 1000 with two synonyms, the view gets 1000, the synonyms 1001 and 1002, and nextId
// is left at 1003. The catalog rows of an earlier view with the same name are not removed here, so
// the caller must have cleared them.
void addView(sqlite3 *db, qint64 &nextId, const QString &name, const QString &columns, const QString &sql, bool publicAccess,
             const QStringList &synonyms)
{
    // The dot is part of a single SQLite name, not a schema qualifier. That is why the name goes
    // through quoteIdent wherever it is used; unquoted, SQLite would look for a database called
    // SYS.
    const QString storage = QStringLiteral("SYS.") + name;
    QStringList names, types;
    // Builds two parallel lists, so names[i] and types[i] describe the same column, in the order
    // in which the query returns its values.
    for (const QString &c : columns.split(QStringLiteral(", "))) {
        // For "OWNER VARCHAR2(128)" the space is at 5: the first five characters are the name, and
        // the text from position 6 on is the type. Only the first space counts, so a type may
        // contain spaces.
        const int space = int(c.indexOf(QLatin1Char(' ')));
        names << c.left(space);
        types << c.mid(space + 1);
    }
    // Some names cannot be written bare in SQLite, such as THREAD# and RESETLOGS_CHANGE#, whose #
    // is not an identifier character there.
    QStringList quoted;
    for (const QString &n : names)
        quoted << quoteIdent(n);
    // CREATE VIEW fails if the name is taken. The drop also covers a view that exists in SQLite
    // but has no row in the catalog, which the cleanup in installDictionary would not find.
    execSql(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdent(storage)));
    // The explicit column list gives the view its names whatever the query calls its results, so
    // constants and expressions need no alias. All three values go into one arg call, which
    // replaces the markers in a single pass; with chained calls, a percent sign followed by a
    // digit in the query could be taken for a marker.
    execSql(db, QStringLiteral("CREATE VIEW %1 (%2) AS %3").arg(quoteIdent(storage), quoted.join(QStringLiteral(", ")), sql));
    // Ties together the rows in vm$objects, vm$columns and vm$views. The cleanup of a later
    // rebuild deletes them by this id.
    const qint64 id = nextId++;
    // Makes the view appear in the dictionary it belongs to, since the OBJECTS family reads this
    // table. SQLite's datetime('now') gives UTC, as in 2024-01-05 10:20:30; the OBJECTS query
    // later puts a colon in place of the space for the TIMESTAMP column.
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, last_ddl_time, "
                               "timestamp) VALUES (?, 'SYS', ?, 'VIEW', datetime('now'), datetime('now'), datetime('now'))"))
        .bindAll(id, name)
        .run();
    // The index starts at 0 but column_id starts at 1, hence the i + 1 in the bind below.
    for (int i = 0; i < names.size(); ++i) {
        // The type text is parsed once and used twice: for the separate name and length values,
        // and as type_text, written back from the parsed form and not copied from the input.
        const OraType t = parseOraType(types[i]);
        // The length is 22 for numeric types and 7 for DATE, whatever the parsed type holds, and
        // the parsed length for the rest. Precision and scale are bound as null, and each view
        // column is recorded as nullable.
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$columns\" (object_id, column_id, column_name, data_type, data_length, "
                                   "data_precision, data_scale, nullable, type_text) VALUES (?,?,?,?,?,?,?,'Y',?)"))
            .bind(1, id)
            .bind(2, i + 1)
            .bind(3, names[i])
            .bind(4, t.name())
            .bind(5, t.isNumeric() ? 22 : t.kind == OraType::Date ? 7 : t.length)
            .bind(6, QVariant())
            .bind(7, QVariant())
            .bind(8, t.sqlText())
            .run();
    }
    // Stores the bare query, without the CREATE VIEW part, as the text that the VIEWS family
    // shows. This row is also what lets the next rebuild recognise the view as one to remove. The
    // values have no column list, so they depend on the column order of vm$views.
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$views\" VALUES (?, 'SYS', ?, ?, 'Y', 'N')")).bindAll(id, name, sql).run();
    // The grant row is keyed by names, not by object id, so a repeated install of the same name
    // can replace the row.
    if (publicAccess)
        SqlStmt(db, QStringLiteral("INSERT OR REPLACE INTO \"vm$tab_privs\" VALUES ('PUBLIC', 'SYS', ?, 'SYS', 'SELECT', 'NO')")).bindAll(name).run();
    // Each synonym is an object of its own, owned by PUBLIC, and needs a row in vm$objects and one
    // in vm$synonyms under the same id. The cleanup relies on finding both.
    for (const QString &syn : synonyms) {
        // Taken from the same counter as the view's id, since both go into vm$objects.
        const qint64 sid = nextId++;
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, last_ddl_time, "
                                   "timestamp) VALUES (?, 'PUBLIC', ?, 'SYNONYM', datetime('now'), datetime('now'), datetime('now'))"))
            .bindAll(sid, syn)
            .run();
        // The target is the plain view name with owner SYS, not the stored SQLite name that
        // contains the dot.
        SqlStmt(db, QStringLiteral("INSERT OR REPLACE INTO \"vm$synonyms\" VALUES (?, 'PUBLIC', ?, 'SYS', ?, NULL)")).bindAll(sid, syn, name).run();
    }
}

} // namespace

// Gives code outside this file a way to addView, which is local to it. The caller must pass the
// running id counter and store it in vm$meta afterwards, because the new value is not saved here;
// otherwise later objects would get the same ids.
void addDictionaryView(sqlite3 *db, qint64 &nextId, const QString &name, const QString &columns, const QString &sql,
                       bool publicAccess, const QStringList &synonyms)
{
    addView(db, nextId, name, columns, sql, publicAccess, synonyms);
}

// Does nothing beyond one query when the version matches, so it can be called each time an
// instance is opened. Otherwise it removes and rebuilds the whole set. The vm$ catalog tables must
// exist before the call.
void installDictionary(sqlite3 *db)
{
    // The test is for equality, so a missing version or a higher one also leads to a rebuild. A
    // change to any view text therefore needs a new kDictionaryVersion, or existing files keep the
    // views they have.
    const QVariant have = queryValue(db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'dictionary_version'"));
    if (have.isValid() && have.toInt() == kDictionaryVersion)
        return;
    // Remove the views of an older build, with their columns, synonyms and grants.
    SqlStmt old(db, QStringLiteral("SELECT object_id, object_name FROM \"vm$objects\" WHERE owner = 'SYS' AND object_type = 'VIEW' "
                                   "AND object_id IN (SELECT object_id FROM \"vm$views\" WHERE owner = 'SYS')"));
    // The list is read to its end before anything is deleted. The query runs over vm$objects and
    // vm$views, the tables the loop below deletes from, and SQLite does not define whether a
    // running SELECT sees such changes. Rows are chosen by owner SYS, not by the names in this
    // file, so views that are no longer listed here disappear too.
    QList<QPair<qint64, QString>> views;
    while (old.step())
        views << qMakePair(old.integer(0), old.text(1));
    for (const auto &v : views) {
        // Builds the same dotted name as addView; the two must stay alike, or the old view would
        // remain in SQLite after its catalog rows are gone.
        execSql(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdent(QStringLiteral("SYS.") + v.second)));
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(v.first).run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$views\" WHERE object_id = ?")).bindAll(v.first).run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(v.first).run();
        // Grants carry no object id, so they are matched by owner and name. This covers every
        // grant on the view, not just the one to PUBLIC, which is the only one addView writes
        // back.
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$tab_privs\" WHERE owner = 'SYS' AND table_name = ?")).bindAll(v.second).run();
        // Has to run before the delete from vm$synonyms below, because it looks up the synonym
        // names there. The other way round the subquery would find nothing, and the synonyms' rows
        // would stay in vm$objects.
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE owner = 'PUBLIC' AND object_type = 'SYNONYM' AND object_name IN "
                                   "(SELECT synonym_name FROM \"vm$synonyms\" WHERE owner = 'PUBLIC' AND table_owner = 'SYS' AND table_name = ?)"))
            .bindAll(v.second)
            .run();
        // Matches by target and not by synonym name, so one pass removes both V$VERSION and
        // V_$VERSION for the view V_$VERSION.
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$synonyms\" WHERE owner = 'PUBLIC' AND table_owner = 'SYS' AND table_name = ?"))
            .bindAll(v.second)
            .run();
    }
    // Continues from the stored counter instead of reusing the ids just freed, so after a rebuild
    // the views have new ids. Code must not keep a dictionary view's id across versions.
    qint64 nextId = queryValue(db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_object_id'")).toLongLong();
    for (const Family &f : kFamilies) {
        const QString base = QString::fromLatin1(f.name);
        const QString cols = QString::fromLatin1(f.columns);
        const QString sql = QString::fromLatin1(f.sql);
        // An empty owner stands for a null ownerColumn and is tested twice below: ALL_ then shows
        // all rows, and no USER_ view is made.
        const QString owner = f.ownerColumn ? QString::fromLatin1(f.ownerColumn) : QString();
        // No grant to PUBLIC, but a public synonym, so the name resolves for users who have not
        // been granted the view. The ALL_ and USER_ views that read it are granted to PUBLIC
        // instead.
        addView(db, nextId, QStringLiteral("DBA_") + base, cols, sql, false, {QStringLiteral("DBA_") + base});
        // ALL_ and USER_ read the DBA_ view, whose columns carry Oracle's names.
        const QString dba = quoteIdent(QStringLiteral("SYS.DBA_") + base);
        // ALL_: what the current user owns or may reach through a grant.
        QString visible = owner.isEmpty() ? QStringLiteral("1")
            : f.nameColumn ? QStringLiteral("ora_visible(b.%1, b.%2)").arg(quoteIdent(owner), quoteIdent(QString::fromLatin1(f.nameColumn)))
                           : QStringLiteral("(b.%1 IN (ora_user(), 'PUBLIC') OR ora_visible(b.%1, NULL))").arg(quoteIdent(owner));
        // The filter is normally picked from the two column fields: OBJECTS, with both set, gets
        // ora_visible on OWNER and OBJECT_NAME. USERS has USERNAME but no name column, so it would
        // get the filter on the owner alone and hide other users; the constant 1 lets everyone see
        // the full list.
        if (base == QLatin1String("USERS"))
            visible = QStringLiteral("1");
        // These three have only DBA_ and USER_ forms in Oracle, so no ALL_ view is made for them.
        if (base != QLatin1String("SYS_PRIVS") && base != QLatin1String("ROLE_PRIVS") && base != QLatin1String("TS_QUOTAS"))
            addView(db, nextId, QStringLiteral("ALL_") + base, cols,
                    QStringLiteral("SELECT * FROM %1 AS b WHERE %2").arg(dba, visible), true, {QStringLiteral("ALL_") + base});
        if (!owner.isEmpty()) {
            // USER_: the current user's own rows, without the owner column.
            QStringList userCols, selectCols;
            // Works on the same text that addView splits, so the separator and the order agree
            // with the DBA_ view.
            for (const QString &c : cols.split(QStringLiteral(", "))) {
                const QString n = c.left(c.indexOf(QLatin1Char(' ')));
                // Only the column named by ownerColumn goes. USER_IND_COLUMNS loses INDEX_OWNER
                // but keeps TABLE_OWNER, which may be another user.
                if (n == owner)
                    continue;
                // Keeps the whole entry with its type, since addView parses the list again.
                userCols << c;
                // Must be filled in step with userCols: the new view pairs the two lists by
                // position.
                selectCols << QStringLiteral("b.") + quoteIdent(n);
            }
            // ora_user() is evaluated when the view is read, not now, so one stored view serves
            // every user.
            QString userSql = QStringLiteral("SELECT %1 FROM %2 AS b WHERE b.%3 = ora_user()")
                                  .arg(selectCols.join(QStringLiteral(", ")), dba, quoteIdent(owner));
            // Oracle's USER_USERS, USER_SYS_PRIVS and USER_ROLE_PRIVS name the user USERNAME.
            if (base == QLatin1String("SYS_PRIVS") || base == QLatin1String("ROLE_PRIVS")) {
                // The owner column GRANTEE was dropped in the loop and comes back here in first
                // place under its new name: USER_SYS_PRIVS starts USERNAME, PRIVILEGE,
                // ADMIN_OPTION. The select list needs the matching entry at its front, or each
                // value would move to the wrong column.
                userCols.prepend(QStringLiteral("USERNAME VARCHAR2(128)"));
                selectCols.prepend(QStringLiteral("b.") + quoteIdent(owner));
                // Built anew because the earlier text was joined before the extra column was
                // added. The filter is wider too: what PUBLIC holds applies to each user, so those
                // rows are shown with PUBLIC as USERNAME.
                userSql = QStringLiteral("SELECT %1 FROM %2 AS b WHERE b.%3 IN (ora_user(), 'PUBLIC')")
                              .arg(selectCols.join(QStringLiteral(", ")), dba, quoteIdent(owner));
            }
            // USER_USERS comes from kSingles, with a shorter column list. Creating it here as well
            // would register the name twice, as addView drops only the SQLite view and not the
            // catalog rows.
            if (base != QLatin1String("USERS"))
                addView(db, nextId, QStringLiteral("USER_") + base, userCols.join(QStringLiteral(", ")), userSql, true,
                        {QStringLiteral("USER_") + base});
        }
    }
    for (const Single &v : kSingles) {
        const QString name = QString::fromLatin1(v.name);
        QStringList syns{name};
        // For V_$VERSION, mid(3) leaves VERSION, which gives the synonyms V$VERSION and
        // V_$VERSION. The view itself is stored only under the V_$ name, as in Oracle, where the
        // V$ names are synonyms.
        if (name.startsWith(QLatin1String("V_$")))
            syns = QStringList{QStringLiteral("V$") + name.mid(3), name};
        addView(db, nextId, name, QString::fromLatin1(v.columns), QString::fromLatin1(v.sql), v.publicAccess, syns);
    }
    // Gets the running id counter, so it has to come before the statement that stores the counter.
    installStorageDictionary(db, nextId);
    // Stores the first unused id. Without this, objects created later would get ids that the views
    // and synonyms above already have.
    SqlStmt(db, QStringLiteral("UPDATE \"vm$meta\" SET value = ? WHERE key = 'next_object_id'")).bindAll(nextId).run();
    // Written last on purpose: if the rebuild ends early, the old version stays in place and the
    // next call starts the rebuild again.
    SqlStmt(db, QStringLiteral("INSERT OR REPLACE INTO \"vm$meta\" VALUES ('dictionary_version', ?)")).bindAll(kDictionaryVersion).run();
}

} // namespace engine
