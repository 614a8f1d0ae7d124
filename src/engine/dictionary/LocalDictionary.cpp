// The data dictionary of the LOCAL instance: Oracle's ALL_, DBA_ and USER_ views over the
// catalog tables, owned by SYS, with PUBLIC synonyms, as a client finds them on a server.
//
// Each family is written once, as the DBA_ view's query with Oracle's column names and types;
// ALL_ keeps the rows the current user may see (ora_visible), USER_ the current user's own rows
// without the owner column. The views are recreated whenever a file was made by an older build
// (the dictionary version in vm$meta), so existing instances get new views and columns.
#include "engine/dictionary/LocalDictionary.h"

#include "engine/ddl/CodeDdl.h"
#include "engine/runtime/LocalDynamicViews.h"
#include "engine/ddl/MviewDdl.h"
#include "engine/translate/SqlTranslator.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/StorageDdl.h"
#include "engine/dictionary/SegmentViews.h"

#include <QStringList>

namespace engine {

namespace {

using Family = DictionaryFamily;

// Oracle's storage defaults, read from the options a table or index was created with.
#define OPT(key, dflt) "ora_opt(t.options, '" key "', " dflt ")"

// A clustered table is logged as its cluster is (CLUSTER option: [owner.]name).
#define CLUSTER_OF "ora_opt(t.options, 'CLUSTER', NULL)"
// Looks the cluster up by the name stored in the table's options. With CLUSTER set to APP.C1 the
// dot is at position 4, so the name is substr from 5 (C1) and the owner is the first 3 characters
// (APP). Without a dot instr gives 0, substr starts at 1 and takes the whole text, and the owner
// falls back to the table's own. The blanks put around the options let NOLOGGING match as a whole
// word, even first or last in the list. The outer coalesce answers YES when no such cluster is
// recorded. The enclosing query must name the table row t.
#define CLUSTER_LOGGING                                                                                                          \
    "coalesce((SELECT CASE WHEN instr(' ' || c.options || ' ', ' NOLOGGING ') > 0 THEN 'NO' ELSE 'YES' END FROM \"vm$clusters\" c " \
    "JOIN \"vm$objects\" o ON o.object_id = c.object_id WHERE o.object_type = 'CLUSTER' AND o.object_name = "                        \
    "substr(" CLUSTER_OF ", instr(" CLUSTER_OF ", '.') + 1) AND o.owner = CASE WHEN instr(" CLUSTER_OF ", '.') > 0 THEN "            \
    "substr(" CLUSTER_OF ", 1, instr(" CLUSTER_OF ", '.') - 1) ELSE t.owner END), 'YES')"

// The columns of the table family, split where ALL_ALL_TABLES puts its object-table columns.
#define TABLE_COLUMNS_HEAD                                                                                                       \
    "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), TABLESPACE_NAME VARCHAR2(30), CLUSTER_NAME VARCHAR2(128), IOT_NAME VARCHAR2(128), " \
    "STATUS VARCHAR2(8), PCT_FREE NUMBER, PCT_USED NUMBER, INI_TRANS NUMBER, MAX_TRANS NUMBER, INITIAL_EXTENT NUMBER, "                \
    "NEXT_EXTENT NUMBER, MIN_EXTENTS NUMBER, MAX_EXTENTS NUMBER, PCT_INCREASE NUMBER, FREELISTS NUMBER, FREELIST_GROUPS NUMBER, "      \
    "LOGGING VARCHAR2(3), BACKED_UP VARCHAR2(1), NUM_ROWS NUMBER, BLOCKS NUMBER, EMPTY_BLOCKS NUMBER, AVG_SPACE NUMBER, "              \
    "CHAIN_CNT NUMBER, AVG_ROW_LEN NUMBER, AVG_SPACE_FREELIST_BLOCKS NUMBER, NUM_FREELIST_BLOCKS NUMBER, DEGREE VARCHAR2(10), " \
    "INSTANCES VARCHAR2(10), CACHE VARCHAR2(5), TABLE_LOCK VARCHAR2(8), "                                                          \
    "SAMPLE_SIZE NUMBER, LAST_ANALYZED DATE, PARTITIONED VARCHAR2(3), IOT_TYPE VARCHAR2(12)"
// Goes with TABLE_SELECT_TAIL position by position, 15 entries in each, because a view's column
// list names the query's results by order and not by name. A column added here needs its
// expression at the same place there, and both the TABLES and the ALL_TABLES family then get it.
// Keep one comma and one blank between entries: addDictionaryView splits the list on exactly that.
#define TABLE_COLUMNS_TAIL                                                                                                       \
    "TEMPORARY VARCHAR2(1), SECONDARY VARCHAR2(1), NESTED VARCHAR2(3), BUFFER_POOL VARCHAR2(7), ROW_MOVEMENT VARCHAR2(8), "           \
    "GLOBAL_STATS VARCHAR2(3), USER_STATS VARCHAR2(3), DURATION VARCHAR2(15), SKIP_CORRUPT VARCHAR2(8), MONITORING VARCHAR2(3), "      \
    "CLUSTER_OWNER VARCHAR2(128), DEPENDENCIES VARCHAR2(8), COMPRESSION VARCHAR2(8), DROPPED VARCHAR2(3), READ_ONLY VARCHAR2(3)"
// Gives the 35 values of TABLE_COLUMNS_HEAD in the same order. LOGGING is decided by the first
// branch that fits: NULL for a temporary or external table, then the cluster's setting for a
// clustered one, and only then the table's own NOLOGGING, so moving a branch changes the answer.
// The statistics come from st and are NULL for a table never analyzed; the figures that are not
// gathered, such as CHAIN_CNT, show 0 once num_rows is there and NULL before. DEGREE, INSTANCES
// and CACHE are passed through ora_lpad with widths 10, 10 and 5.
#define TABLE_SELECT_HEAD                                                                                                        \
    "t.owner, t.table_name, t.tablespace_name, CASE WHEN ora_opt(t.options, 'CLUSTER', NULL) IS NOT NULL THEN "                      \
    "substr(ora_opt(t.options, 'CLUSTER', NULL), instr(ora_opt(t.options, 'CLUSTER', NULL), '.') + 1) END, NULL, 'VALID', "         \
    OPT("PCTFREE", "10") ", " OPT("PCTUSED", "NULL") ", " OPT("INITRANS", "1") ", " OPT("MAXTRANS", "255") ", "                  \
    "ora_opt_bytes(t.options, 'INITIAL', 65536), ora_opt_bytes(t.options, 'NEXT', 1048576), " OPT("MINEXTENTS", "1") ", "          \
    OPT("MAXEXTENTS", "2147483645") ", " OPT("PCTINCREASE", "NULL") ", " OPT("FREELISTS", "NULL") ", "                          \
    OPT("FREELIST GROUPS", "NULL") ", CASE WHEN t.temporary = 'Y' OR ora_opt(t.options, 'ORGANIZATION', NULL) = 'EXTERNAL' "     \
    "THEN NULL WHEN ora_opt(t.options, 'CLUSTER', NULL) IS NOT NULL THEN " CLUSTER_LOGGING " "                                      \
    "WHEN instr(' ' || t.options || ' ', ' NOLOGGING ') > 0 THEN 'NO' ELSE 'YES' END, 'N', "                                           \
    "st.num_rows, st.blocks, st.empty_blocks, CASE WHEN st.num_rows IS NOT NULL THEN 0 END, "                                        \
    "CASE WHEN st.num_rows IS NOT NULL THEN 0 END, st.avg_row_len, CASE WHEN st.num_rows IS NOT NULL THEN 0 END, "             \
    "CASE WHEN st.num_rows IS NOT NULL THEN 0 END, ora_lpad(" OPT("PARALLEL", "1") ", 10), "                        \
    "ora_lpad(" OPT("INSTANCES", "1") ", 10), "                                                                                     \
    "ora_lpad(CASE WHEN instr(' ' || t.options || ' ', ' CACHE ') > 0 THEN 'Y' ELSE 'N' END, 5), 'ENABLED', st.sample_size, "        \
    "st.last_analyzed, CASE WHEN EXISTS (SELECT 1 FROM \"vm$part_objects\" po WHERE po.object_id = t.object_id) THEN 'YES' ELSE 'NO' " \
    "END, CASE WHEN ora_opt(t.options, 'ORGANIZATION', NULL) = 'INDEX' THEN 'IOT' END"
// Single-word options are searched for between blanks, so that LOGGING, say, is not found inside
// NOLOGGING. COMPRESS is matched with only the blank before it, which also takes forms where more
// text follows the word directly. Options that are NULL make each instr test NULL, and the CASE
// then takes its ELSE: DISABLED for row movement, YES for monitoring. GLOBAL_STATS is YES exactly
// when the joined statistics row has a num_rows.
#define TABLE_SELECT_TAIL                                                                                                        \
    "t.temporary, 'N', 'NO', " OPT("BUFFER_POOL", "'DEFAULT'") ", "                                                             \
    "CASE WHEN instr(t.options, 'ENABLE ROW MOVEMENT') > 0 THEN 'ENABLED' ELSE 'DISABLED' END, "                                     \
    "CASE WHEN st.num_rows IS NOT NULL THEN 'YES' ELSE 'NO' END, 'NO', t.duration, 'DISABLED', "                                     \
    "CASE WHEN instr(' ' || t.options || ' ', ' NOMONITORING ') > 0 THEN 'NO' ELSE 'YES' END, "                                      \
    "CASE WHEN ora_opt(t.options, 'CLUSTER', NULL) IS NOT NULL THEN t.owner END, "                                                  \
    "CASE WHEN instr(' ' || t.options || ' ', ' ROWDEPENDENCIES ') > 0 THEN 'ENABLED' ELSE 'DISABLED' END, "                          \
    "CASE WHEN instr(' ' || t.options || ' ', ' COMPRESS') > 0 THEN 'ENABLED' ELSE 'DISABLED' END, 'NO', "                        \
    "CASE WHEN instr(' ' || t.options || ' ', ' READ_ONLY ') > 0 THEN 'YES' ELSE 'NO' END"
// A view's text as Oracle's dictionary gives it: the query followed by its restriction clause.
#define VIEW_TEXT                                                                                                                \
    "text || CASE WHEN owner = 'SYS' THEN '' WHEN check_option = 'Y' THEN ' WITH CHECK OPTION' "                             \
    "WHEN read_only = 'Y' THEN ' WITH READ ONLY' ELSE '' END"
// Supplies the aliases t and st that the two select macros are written against. The join is a LEFT
// JOIN so that a table without gathered statistics still has its row, with NULL in the statistics
// columns; an inner join would hide it from DBA_TABLES and from the ALL_ and USER_ views built on
// that.
#define TABLE_FROM "FROM \"vm$tables\" t LEFT JOIN \"vm$table_stats\" st ON st.object_id = t.object_id"

// A value that only the primary key index of an index-organized table has (PCT_THRESHOLD,
// INCLUDE_COLUMN): read from the table's options (tb), NULL for every other index (t).
#define IOT_KEY_INDEX(value)                                                                                                     \
    "(SELECT " value " FROM \"vm$tables\" tb WHERE tb.object_id = t.table_id AND ora_opt(tb.options, 'ORGANIZATION', NULL) = 'INDEX' " \
    "AND EXISTS (SELECT 1 FROM \"vm$constraints\" k WHERE k.table_id = tb.object_id AND k.constraint_type = 'P' "                   \
    "AND k.index_name = t.index_name))"

// One statistic of an index (t) from what ANALYZE gathered, NULL before it ran.
#define IST(column) "(SELECT s." column " FROM \"vm$index_stats\" s WHERE s.object_id = t.object_id)"

// The storage columns of a partition or subpartition, from its own options (p.options).
#define POPT(key, dflt) "ora_opt(p.options, '" key "', " dflt ")"
// Shared by TAB_PARTITIONS and TAB_SUBPARTITIONS, and matched by position with the 25 expressions
// of PART_STORAGE_SELECT. The names are not quite those of the table family: here it is MIN_EXTENT
// and MAX_EXTENT, there MIN_EXTENTS and MAX_EXTENTS, so the two lists can't be merged. In
// TAB_PARTITIONS another column follows this list, so the macro must not end in a comma.
#define PART_STORAGE_COLUMNS                                                                                                     \
    "TABLESPACE_NAME VARCHAR2(30), PCT_FREE NUMBER, PCT_USED NUMBER, INI_TRANS NUMBER, MAX_TRANS NUMBER, INITIAL_EXTENT NUMBER, "     \
    "NEXT_EXTENT NUMBER, MIN_EXTENT NUMBER, MAX_EXTENT NUMBER, PCT_INCREASE NUMBER, FREELISTS NUMBER, FREELIST_GROUPS NUMBER, "        \
    "LOGGING VARCHAR2(7), COMPRESSION VARCHAR2(8), NUM_ROWS NUMBER, BLOCKS NUMBER, EMPTY_BLOCKS NUMBER, AVG_SPACE NUMBER, "            \
    "CHAIN_CNT NUMBER, AVG_ROW_LEN NUMBER, SAMPLE_SIZE NUMBER, LAST_ANALYZED DATE, BUFFER_POOL VARCHAR2(7), GLOBAL_STATS VARCHAR2(3), " \
    "USER_STATS VARCHAR2(3)"
// Reads the options of the partition row p itself and falls back on the defaults written here, not
// on the table's settings: a partition without PCTFREE shows 10 even if its table was given
// another value. PCTUSED defaults to 40 here, while the table family leaves it NULL. Of the
// statistics only num_rows and last_analyzed are read from the row; the six columns between them,
// BLOCKS to SAMPLE_SIZE, are NULL placeholders that keep the later values under their own names.
#define PART_STORAGE_SELECT                                                                                                      \
    "p.tablespace_name, " POPT("PCTFREE", "10") ", " POPT("PCTUSED", "40") ", " POPT("INITRANS", "1") ", " POPT("MAXTRANS", "255") \
    ", ora_opt_bytes(p.options, 'INITIAL', 65536), ora_opt_bytes(p.options, 'NEXT', 1048576), " POPT("MINEXTENTS", "1") ", "       \
    POPT("MAXEXTENTS", "2147483645") ", " POPT("PCTINCREASE", "NULL") ", " POPT("FREELISTS", "NULL") ", "                          \
    POPT("FREELIST GROUPS", "NULL") ", CASE WHEN instr(' ' || p.options || ' ', ' NOLOGGING ') > 0 THEN 'NO' ELSE 'YES' END, "        \
    "CASE WHEN instr(' ' || p.options || ' ', ' COMPRESS') > 0 THEN 'ENABLED' ELSE 'DISABLED' END, p.num_rows, NULL, NULL, NULL, "    \
    "NULL, NULL, NULL, p.last_analyzed, " POPT("BUFFER_POOL", "'DEFAULT'") ", 'NO', 'NO'"
// The index counterpart of PART_STORAGE_COLUMNS, used by IND_PARTITIONS and IND_SUBPARTITIONS. It
// has no PCT_USED, carries the index statistics from BLEVEL to CLUSTERING_FACTOR, and ends with
// USER_STATS before GLOBAL_STATS, the reverse of the table list. Because of these differences the
// select of one list can't serve the other, although both have 25 columns and a mix-up would not
// show as a wrong count.
#define IND_PART_STORAGE_COLUMNS                                                                                                 \
    "TABLESPACE_NAME VARCHAR2(30), PCT_FREE NUMBER, INI_TRANS NUMBER, MAX_TRANS NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, "  \
    "MIN_EXTENT NUMBER, MAX_EXTENT NUMBER, PCT_INCREASE NUMBER, FREELISTS NUMBER, FREELIST_GROUPS NUMBER, LOGGING VARCHAR2(7), "        \
    "COMPRESSION VARCHAR2(8), BLEVEL NUMBER, LEAF_BLOCKS NUMBER, DISTINCT_KEYS NUMBER, AVG_LEAF_BLOCKS_PER_KEY NUMBER, "               \
    "AVG_DATA_BLOCKS_PER_KEY NUMBER, CLUSTERING_FACTOR NUMBER, NUM_ROWS NUMBER, SAMPLE_SIZE NUMBER, LAST_ANALYZED DATE, "             \
    "BUFFER_POOL VARCHAR2(7), USER_STATS VARCHAR2(3), GLOBAL_STATS VARCHAR2(3)"
// Follows IND_PART_STORAGE_COLUMNS entry by entry. INITRANS defaults to 2 here against 1 for a
// table partition, the same difference as between the INDEXES and TABLES families. The six NULLs
// after COMPRESSION stand for BLEVEL to CLUSTERING_FACTOR, and the single NULL after p.num_rows is
// SAMPLE_SIZE; dropping one would move NUM_ROWS or LAST_ANALYZED under a neighbour's name.
#define IND_PART_STORAGE_SELECT                                                                                                  \
    "p.tablespace_name, " POPT("PCTFREE", "10") ", " POPT("INITRANS", "2") ", " POPT("MAXTRANS", "255") ", "                       \
    "ora_opt_bytes(p.options, 'INITIAL', 65536), ora_opt_bytes(p.options, 'NEXT', 1048576), " POPT("MINEXTENTS", "1") ", "         \
    POPT("MAXEXTENTS", "2147483645") ", " POPT("PCTINCREASE", "NULL") ", " POPT("FREELISTS", "NULL") ", "                          \
    POPT("FREELIST GROUPS", "NULL") ", CASE WHEN instr(' ' || p.options || ' ', ' NOLOGGING ') > 0 THEN 'NO' ELSE 'YES' END, "        \
    "CASE WHEN instr(' ' || p.options || ' ', ' COMPRESS') > 0 THEN 'ENABLED' ELSE 'DISABLED' END, NULL, NULL, NULL, NULL, NULL, "    \
    "NULL, p.num_rows, NULL, p.last_analyzed, " POPT("BUFFER_POOL", "'DEFAULT'") ", 'NO', 'NO'"

// Each entry holds the name without prefix, the owner column, the name column that ora_visible
// tests, the column list and the DBA_ query, whose results match the list by position. The name
// column may be a table's, so an index is shown by the visibility of its table. EXTERNAL_LOCATIONS
// adds a comma to LOCATION so that the last file ends like the others: D1:'a.txt','b.txt' gives
// a.txt in D1, as the colon comes before the quote, then b.txt in the default directory. A colon
// inside the quotes doesn't name a directory.
const Family kFamilies[] = {
    {"USERS", "USERNAME", nullptr,
        "USERNAME VARCHAR2(128), USER_ID NUMBER, PASSWORD VARCHAR2(4000), ACCOUNT_STATUS VARCHAR2(32), "
        "LOCK_DATE DATE, "
        "EXPIRY_DATE DATE, DEFAULT_TABLESPACE VARCHAR2(30), TEMPORARY_TABLESPACE VARCHAR2(30), CREATED DATE, "
        "PROFILE VARCHAR2(128), "
        "INITIAL_RSRC_CONSUMER_GROUP VARCHAR2(128), EXTERNAL_NAME VARCHAR2(4000), AUTHENTICATION_TYPE "
        "VARCHAR2(8), COMMON VARCHAR2(3), "
        "ORACLE_MAINTAINED VARCHAR2(1)",
        "SELECT username, user_id, NULL, account_status, lock_date, expiry_date, default_tablespace, "
        "temporary_tablespace, created, "
        "profile, 'DEFAULT_CONSUMER_GROUP', NULL, 'PASSWORD', 'NO', CASE WHEN username IN ('SYS', 'SYSTEM') "
        "THEN 'Y' ELSE 'N' END "
        "FROM \"vm$users\" WHERE username <> 'PUBLIC'"},
    {"OBJECTS", "OWNER", "OBJECT_NAME",
        "OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), SUBOBJECT_NAME VARCHAR2(128), OBJECT_ID NUMBER, "
        "DATA_OBJECT_ID NUMBER, "
        "OBJECT_TYPE VARCHAR2(23), CREATED DATE, LAST_DDL_TIME DATE, TIMESTAMP VARCHAR2(19), STATUS "
        "VARCHAR2(7), "
        "TEMPORARY VARCHAR2(1), GENERATED VARCHAR2(1), SECONDARY VARCHAR2(1)",
        "SELECT owner, object_name, subobject_name, object_id, CASE WHEN object_type IN ('TABLE', 'INDEX') "
        "THEN object_id END, "
        "object_type, created, last_ddl_time, replace(timestamp, ' ', ':'), "
        // A synonym whose object is gone is INVALID until the object is back.
        "CASE WHEN object_type = 'SYNONYM' AND EXISTS (SELECT 1 FROM \"vm$synonyms\" s WHERE s.owner = "
        "\"vm$objects\".owner AND s.synonym_name = \"vm$objects\".object_name AND s.db_link IS NULL AND NOT EXISTS "
        "(SELECT 1 FROM \"vm$objects\" x WHERE x.owner = s.table_owner AND x.object_name = s.table_name)) THEN "
        "'INVALID' ELSE status END, temporary, generated, 'N' FROM \"vm$objects\""},
    {"TABLES", "OWNER", "TABLE_NAME", TABLE_COLUMNS_HEAD ", " TABLE_COLUMNS_TAIL,
        "SELECT " TABLE_SELECT_HEAD ", " TABLE_SELECT_TAIL " " TABLE_FROM},
    {"ALL_TABLES", "OWNER", "TABLE_NAME",
        TABLE_COLUMNS_HEAD ", OBJECT_ID_TYPE VARCHAR2(16), TABLE_TYPE_OWNER VARCHAR2(128), TABLE_TYPE "
                           "VARCHAR2(128), " TABLE_COLUMNS_TAIL,
        "SELECT " TABLE_SELECT_HEAD
        ", CASE WHEN instr(t.options, 'OBJECT IDENTIFIER PRIMARY_KEY') > 0 THEN 'USER-DEFINED' "
        "WHEN instr(' ' || t.options, ' OF ') > 0 THEN 'SYSTEM GENERATED' END, "
        "CASE WHEN instr(' ' || t.options, ' OF ') > 0 THEN substr(ora_opt(t.options, 'OF', NULL), 1, "
        "instr(ora_opt(t.options, 'OF', NULL), '.') - 1) END, "
        "CASE WHEN instr(' ' || t.options, ' OF ') > 0 THEN substr(ora_opt(t.options, 'OF', NULL), "
        "instr(ora_opt(t.options, 'OF', NULL), '.') + 1) END, " TABLE_SELECT_TAIL " " TABLE_FROM},
    {"PART_TABLES", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), PARTITIONING_TYPE VARCHAR2(9), SUBPARTITIONING_TYPE "
        "VARCHAR2(9), "
        "PARTITION_COUNT NUMBER, DEF_SUBPARTITION_COUNT NUMBER, PARTITIONING_KEY_COUNT NUMBER, "
        "SUBPARTITIONING_KEY_COUNT NUMBER, "
        "STATUS VARCHAR2(8), DEF_TABLESPACE_NAME VARCHAR2(30), DEF_PCT_FREE NUMBER, DEF_PCT_USED NUMBER, "
        "DEF_INI_TRANS NUMBER, "
        "DEF_MAX_TRANS NUMBER, DEF_INITIAL_EXTENT VARCHAR2(40), DEF_NEXT_EXTENT VARCHAR2(40), "
        "DEF_MIN_EXTENTS VARCHAR2(40), "
        "DEF_MAX_EXTENTS VARCHAR2(40), DEF_PCT_INCREASE VARCHAR2(40), DEF_FREELISTS NUMBER, "
        "DEF_FREELIST_GROUPS NUMBER, "
        "DEF_LOGGING VARCHAR2(7), DEF_COMPRESSION VARCHAR2(8), DEF_BUFFER_POOL VARCHAR2(7), "
        "REF_PTN_CONSTRAINT_NAME VARCHAR2(128), "
        "INTERVAL VARCHAR2(1000)",
        // An interval partitioning counts the most partitions it may have, as Oracle's does.
        "SELECT t.owner, t.table_name, po.method, coalesce(po.sub_method, 'NONE'), "
        "CASE WHEN po.interval_text IS NOT NULL THEN 1048575 ELSE (SELECT count(*) FROM \"vm$partitions\" p "
        "WHERE p.object_id = po.object_id AND p.subpartition_name IS NULL) END, "
        "coalesce(po.def_subpartition_count, 0), json_array_length(po.key_columns), "
        "json_array_length(po.sub_key_columns), 'VALID', "
        "t.tablespace_name, " OPT("PCTFREE", "10") ", " OPT("PCTUSED", "40") ", " OPT(
            "INITRANS", "1") ", " OPT("MAXTRANS",
            "255") ", "
                   "'DEFAULT', 'DEFAULT', 'DEFAULT', 'DEFAULT', 'DEFAULT', NULL, NULL, "
                   "CASE WHEN instr(' ' || t.options || ' ', ' NOLOGGING ') > 0 THEN 'NO' WHEN instr(' ' || "
                   "t.options || ' ', ' LOGGING ') > 0 "
                   "THEN 'YES' ELSE 'NONE' END, 'NONE', 'DEFAULT', po.ref_constraint, po.interval_text "
                   "FROM \"vm$part_objects\" po JOIN \"vm$tables\" t ON t.object_id = po.object_id"},
    {"TAB_PARTITIONS", "TABLE_OWNER", "TABLE_NAME",
        "TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COMPOSITE VARCHAR2(3), PARTITION_NAME "
        "VARCHAR2(128), "
        "SUBPARTITION_COUNT NUMBER, HIGH_VALUE LONG, HIGH_VALUE_LENGTH NUMBER, PARTITION_POSITION "
        "NUMBER, " PART_STORAGE_COLUMNS ", INTERVAL VARCHAR2(3)",
        "SELECT t.owner, t.table_name, CASE WHEN po.sub_method IS NULL THEN 'NO' ELSE 'YES' END, "
        "p.partition_name, "
        "(SELECT count(*) FROM \"vm$partitions\" s WHERE s.object_id = p.object_id AND s.partition_name = "
        "p.partition_name "
        "AND s.subpartition_name IS NOT NULL), p.high_value, length(p.high_value), "
        "p.position, " PART_STORAGE_SELECT ", "
        "CASE WHEN instr(' ' || coalesce(p.options, '') || ' ', ' INTERVAL ') > 0 THEN 'YES' ELSE 'NO' END "
        "FROM \"vm$partitions\" p JOIN \"vm$part_objects\" po ON po.object_id = p.object_id "
        "JOIN \"vm$tables\" t ON t.object_id = p.object_id WHERE p.subpartition_name IS NULL"},
    {"SUBPARTITION_TEMPLATES", "USER_NAME", "TABLE_NAME",
        "USER_NAME VARCHAR2(128), TABLE_NAME VARCHAR2(128), SUBPARTITION_NAME VARCHAR2(132), SUBPARTITION_POSITION NUMBER, "
        "TABLESPACE_NAME VARCHAR2(30), HIGH_BOUND LONG",
        "SELECT t.owner, t.table_name, s.name, s.position, s.tablespace_name, s.high_bound FROM "
        "\"vm$subpart_templates\" s JOIN \"vm$tables\" t ON t.object_id = s.object_id"},
    {"TAB_SUBPARTITIONS", "TABLE_OWNER", "TABLE_NAME",
        "TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), PARTITION_NAME VARCHAR2(128), "
        "SUBPARTITION_NAME VARCHAR2(128), "
        "HIGH_VALUE LONG, HIGH_VALUE_LENGTH NUMBER, SUBPARTITION_POSITION NUMBER, " PART_STORAGE_COLUMNS,
        "SELECT t.owner, t.table_name, p.partition_name, p.subpartition_name, p.high_value, "
        "length(p.high_value), p.sub_position, " PART_STORAGE_SELECT
        " FROM \"vm$partitions\" p JOIN \"vm$tables\" t ON t.object_id = p.object_id "
        "WHERE p.subpartition_name IS NOT NULL"},
    {"PART_KEY_COLUMNS", "OWNER", "NAME",
        "OWNER VARCHAR2(128), NAME VARCHAR2(128), OBJECT_TYPE CHAR(5), COLUMN_NAME VARCHAR2(4000), "
        "COLUMN_POSITION NUMBER",
        "SELECT o.owner, o.object_name, po.object_type, j.value, j.key + 1 FROM \"vm$part_objects\" po "
        "JOIN \"vm$objects\" o ON o.object_id = po.object_id, json_each(po.key_columns) j"},
    {"SUBPART_KEY_COLUMNS", "OWNER", "NAME",
        "OWNER VARCHAR2(128), NAME VARCHAR2(128), OBJECT_TYPE CHAR(5), COLUMN_NAME VARCHAR2(4000), "
        "COLUMN_POSITION NUMBER",
        "SELECT o.owner, o.object_name, po.object_type, j.value, j.key + 1 FROM \"vm$part_objects\" po "
        "JOIN \"vm$objects\" o ON o.object_id = po.object_id, json_each(po.sub_key_columns) j"},
    {"PART_INDEXES", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), TABLE_NAME VARCHAR2(128), PARTITIONING_TYPE "
        "VARCHAR2(9), "
        "SUBPARTITIONING_TYPE VARCHAR2(9), PARTITION_COUNT NUMBER, DEF_SUBPARTITION_COUNT NUMBER, "
        "PARTITIONING_KEY_COUNT NUMBER, "
        "SUBPARTITIONING_KEY_COUNT NUMBER, LOCALITY VARCHAR2(6), ALIGNMENT VARCHAR2(12), DEF_TABLESPACE_NAME "
        "VARCHAR2(30), "
        "DEF_PCT_FREE NUMBER, DEF_INI_TRANS NUMBER, DEF_MAX_TRANS NUMBER, DEF_INITIAL_EXTENT VARCHAR2(40), "
        "DEF_NEXT_EXTENT VARCHAR2(40), "
        "DEF_MIN_EXTENTS VARCHAR2(40), DEF_MAX_EXTENTS VARCHAR2(40), DEF_PCT_INCREASE VARCHAR2(40), "
        "DEF_FREELISTS NUMBER, "
        "DEF_FREELIST_GROUPS NUMBER, DEF_LOGGING VARCHAR2(7), DEF_BUFFER_POOL VARCHAR2(7)",
        "SELECT t.owner, t.index_name, t.table_name, po.method, coalesce(po.sub_method, 'NONE'), "
        "(SELECT count(*) FROM \"vm$partitions\" p WHERE p.object_id = po.object_id AND p.subpartition_name "
        "IS NULL), "
        "coalesce(po.def_subpartition_count, 0), json_array_length(po.key_columns), "
        "json_array_length(po.sub_key_columns), "
        "po.locality, CASE WHEN po.locality = 'LOCAL' THEN 'PREFIXED' ELSE 'PREFIXED' END, "
        "t.tablespace_name, " OPT("PCTFREE", "10") ", " OPT("INITRANS", "2") ", " OPT(
            "MAXTRANS", "255") ", 'DEFAULT', 'DEFAULT', 'DEFAULT', 'DEFAULT', 'DEFAULT', NULL, NULL, "
                               "'NONE', 'DEFAULT' FROM \"vm$part_objects\" po JOIN \"vm$indexes\" t ON "
                               "t.object_id = po.object_id"},
    {"IND_PARTITIONS", "INDEX_OWNER", "INDEX_NAME",
        "INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), COMPOSITE VARCHAR2(3), PARTITION_NAME "
        "VARCHAR2(128), "
        "SUBPARTITION_COUNT NUMBER, HIGH_VALUE LONG, HIGH_VALUE_LENGTH NUMBER, PARTITION_POSITION NUMBER, "
        "STATUS VARCHAR2(8), " IND_PART_STORAGE_COLUMNS,
        "SELECT i.owner, i.index_name, CASE WHEN po.sub_method IS NULL THEN 'NO' ELSE 'YES' END, "
        "p.partition_name, "
        "(SELECT count(*) FROM \"vm$partitions\" s WHERE s.object_id = p.object_id AND s.partition_name = "
        "p.partition_name "
        "AND s.subpartition_name IS NOT NULL), p.high_value, length(p.high_value), p.position, "
        "'USABLE', " IND_PART_STORAGE_SELECT " "
        "FROM \"vm$partitions\" p JOIN \"vm$part_objects\" po ON po.object_id = p.object_id "
        "JOIN \"vm$indexes\" i ON i.object_id = p.object_id WHERE p.subpartition_name IS NULL"},
    {"IND_SUBPARTITIONS", "INDEX_OWNER", "INDEX_NAME",
        "INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), PARTITION_NAME VARCHAR2(128), "
        "SUBPARTITION_NAME VARCHAR2(128), "
        "HIGH_VALUE LONG, HIGH_VALUE_LENGTH NUMBER, SUBPARTITION_POSITION NUMBER, STATUS "
        "VARCHAR2(8), " IND_PART_STORAGE_COLUMNS,
        "SELECT i.owner, i.index_name, p.partition_name, p.subpartition_name, p.high_value, "
        "length(p.high_value), p.sub_position, "
        "'USABLE', " IND_PART_STORAGE_SELECT
        " FROM \"vm$partitions\" p JOIN \"vm$indexes\" i ON i.object_id = p.object_id "
        "WHERE p.subpartition_name IS NOT NULL"},
    {"QUEUE_TABLES", "OWNER", "QUEUE_TABLE",
        "OWNER VARCHAR2(128), QUEUE_TABLE VARCHAR2(128), TYPE VARCHAR2(7), OBJECT_TYPE VARCHAR2(261), "
        "SORT_ORDER VARCHAR2(22), "
        "RECIPIENTS VARCHAR2(8), MESSAGE_GROUPING VARCHAR2(13), COMPATIBLE VARCHAR2(6), PRIMARY_INSTANCE "
        "NUMBER, "
        "SECONDARY_INSTANCE NUMBER, OWNER_INSTANCE NUMBER, USER_COMMENT VARCHAR2(2000), SECURE VARCHAR2(3)",
        "SELECT owner, queue_table, type, object_type, sort_order, recipients, message_grouping, compatible, "
        "primary_instance, secondary_instance, 1, user_comment, secure FROM \"vm$queue_tables\""},
    {"EXTERNAL_TABLES", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), TYPE_OWNER CHAR(3), TYPE_NAME VARCHAR2(128), "
        "DEFAULT_DIRECTORY_OWNER CHAR(3), "
        "DEFAULT_DIRECTORY_NAME VARCHAR2(128), REJECT_LIMIT VARCHAR2(40), ACCESS_TYPE VARCHAR2(7), "
        "ACCESS_PARAMETERS VARCHAR2(4000), "
        "PROPERTY VARCHAR2(10)",
        "SELECT t.owner, t.table_name, 'SYS', ora_external(t.options, 'TYPE'), 'SYS', "
        "ora_external(t.options, 'DEFAULT DIRECTORY'), "
        "coalesce(ora_opt(t.options, 'REJECT LIMIT', NULL), '0'), 'CLOB', ora_external(t.options, 'ACCESS "
        "PARAMETERS'), 'ALL' "
        "FROM \"vm$tables\" t WHERE ora_opt(t.options, 'ORGANIZATION', NULL) = 'EXTERNAL'"},
    // One row a file of an external table's LOCATION, with its directory: the one written before
    // the file name (DIR:'file'), else the table's default directory.
    {"EXTERNAL_LOCATIONS", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), LOCATION VARCHAR2(4000), DIRECTORY_OWNER CHAR(3), "
        "DIRECTORY_NAME VARCHAR2(128)",
        "WITH RECURSIVE loc(owner, table_name, dflt, item, rest, n) AS ("
        "SELECT t.owner, t.table_name, ora_external(t.options, 'DEFAULT DIRECTORY'), NULL, "
        "ora_external(t.options, 'LOCATION') || ',', 0 "
        "FROM \"vm$tables\" t WHERE ora_opt(t.options, 'ORGANIZATION', NULL) = 'EXTERNAL' AND "
        "ora_external(t.options, 'LOCATION') IS NOT NULL "
        "UNION ALL SELECT owner, table_name, dflt, trim(substr(rest, 1, instr(rest, ',') - 1)), substr(rest, "
        "instr(rest, ',') + 1), n + 1 "
        "FROM loc WHERE instr(rest, ',') > 0) "
        "SELECT owner, table_name, "
        "trim(trim(CASE WHEN instr(item, ':') > 0 AND instr(item, ':') < instr(item, '''') THEN substr(item, "
        "instr(item, ':') + 1) "
        "ELSE item END), ''''), 'SYS', "
        "CASE WHEN instr(item, ':') > 0 AND instr(item, ':') < instr(item, '''') THEN "
        "upper(trim(substr(item, 1, instr(item, ':') - 1))) "
        "ELSE dflt END "
        "FROM loc WHERE item IS NOT NULL AND item <> '' ORDER BY owner, table_name, n"},
    // One row a LOB column: its clause's values, else Oracle's defaults (a SecureFile in the
    // table's tablespace, in row, 8K chunks, not cached, logged as the table is) and the
    // SYS_LOB/SYS_IL names Oracle gives from the table's object number and the column's.
    {"LOBS", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(4000), SEGMENT_NAME VARCHAR2(128), "
        "TABLESPACE_NAME VARCHAR2(30), INDEX_NAME VARCHAR2(128), CHUNK NUMBER, PCTVERSION NUMBER, RETENTION NUMBER, "
        "FREEPOOLS NUMBER, CACHE VARCHAR2(10), LOGGING VARCHAR2(7), ENCRYPT VARCHAR2(4), COMPRESSION VARCHAR2(6), "
        "DEDUPLICATION VARCHAR2(15), IN_ROW VARCHAR2(3), FORMAT VARCHAR2(15), PARTITIONED VARCHAR2(3), "
        "SECUREFILE VARCHAR2(3), SEGMENT_CREATED VARCHAR2(3), RETENTION_TYPE VARCHAR2(7), RETENTION_VALUE NUMBER",
        "SELECT t.owner, t.table_name, c.column_name, "
        "coalesce(l.segment_name, printf('SYS_LOB%010dC%05d$$', t.object_id, c.column_id)), "
        "coalesce(l.tablespace_name, t.tablespace_name), printf('SYS_IL%010dC%05d$$', t.object_id, c.column_id), "
        "coalesce(l.chunk, 8192), CASE WHEN l.securefile = 'NO' THEN 10 END, NULL, NULL, coalesce(l.cache, 'NO'), "
        "CASE WHEN l.cache = 'YES' THEN 'YES' WHEN l.logging IS NOT NULL THEN l.logging "
        "WHEN instr(' ' || t.options || ' ', ' NOLOGGING ') > 0 THEN 'NO' ELSE 'YES' END, "
        "CASE WHEN l.securefile = 'NO' THEN 'NONE' ELSE 'NO' END, CASE WHEN l.securefile = 'NO' THEN 'NONE' ELSE 'NO' END, "
        "CASE WHEN l.securefile = 'NO' THEN 'NONE' ELSE 'NO' END, coalesce(l.in_row, 'YES'), "
        "CASE WHEN c.data_type = 'BLOB' THEN 'NOT APPLICABLE' ELSE 'ENDIAN NEUTRAL' END, "
        "CASE WHEN EXISTS (SELECT 1 FROM \"vm$part_objects\" po WHERE po.object_id = t.object_id) THEN 'YES' ELSE 'NO' END, "
        "coalesce(l.securefile, 'YES'), 'YES', CASE WHEN l.securefile = 'NO' THEN 'YES' ELSE 'DEFAULT' END, NULL "
        "FROM \"vm$tables\" t JOIN \"vm$columns\" c ON c.object_id = t.object_id AND c.data_type IN ('CLOB', 'NCLOB', 'BLOB') "
        "LEFT JOIN \"vm$lobs\" l ON l.object_id = t.object_id AND l.column_name = c.column_name "
        "WHERE coalesce(ora_opt(t.options, 'ORGANIZATION', NULL), '') <> 'EXTERNAL'"},
    {"TAB_COLUMNS", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), DATA_TYPE VARCHAR2(128), "
        "DATA_TYPE_MOD VARCHAR2(3), "
        "DATA_TYPE_OWNER VARCHAR2(128), DATA_LENGTH NUMBER, DATA_PRECISION NUMBER, DATA_SCALE NUMBER, "
        "NULLABLE VARCHAR2(1), "
        "COLUMN_ID NUMBER, DEFAULT_LENGTH NUMBER, DATA_DEFAULT LONG, NUM_DISTINCT NUMBER, LOW_VALUE "
        "RAW(1000), HIGH_VALUE RAW(1000), "
        "DENSITY NUMBER, NUM_NULLS NUMBER, NUM_BUCKETS NUMBER, LAST_ANALYZED DATE, SAMPLE_SIZE NUMBER, "
        "CHARACTER_SET_NAME VARCHAR2(44), "
        "CHAR_COL_DECL_LENGTH NUMBER, GLOBAL_STATS VARCHAR2(3), USER_STATS VARCHAR2(3), AVG_COL_LEN NUMBER, "
        "CHAR_LENGTH NUMBER, "
        "CHAR_USED VARCHAR2(1), IDENTITY_COLUMN VARCHAR2(3), DEFAULT_ON_NULL VARCHAR2(3), VIRTUAL_COLUMN "
        "VARCHAR2(3), "
        "HIDDEN_COLUMN VARCHAR2(3)",
        "SELECT o.owner, o.object_name, c.column_name, c.data_type, NULL, NULL, c.data_length, "
        "c.data_precision, c.data_scale, "
        // A primary key makes its columns NOT NULL, however it was added.
        "CASE WHEN c.nullable = 'Y' AND EXISTS (SELECT 1 FROM \"vm$constraints\" k JOIN \"vm$cons_columns\" "
        "kc "
        "ON kc.owner = k.owner AND kc.constraint_name = k.constraint_name WHERE k.table_id = c.object_id "
        "AND k.constraint_type = 'P' AND kc.column_name = c.column_name) THEN 'N' ELSE c.nullable END, "
        // Visible columns are numbered without gaps, as Oracle numbers them; an invisible one has none.
        "CASE WHEN a.hidden = 'Y' THEN NULL ELSE c.column_id - (SELECT count(*) FROM \"vm$column_attrs\" h "
        "JOIN \"vm$columns\" hc ON hc.object_id = h.object_id AND hc.column_name = h.column_name "
        "WHERE h.object_id = c.object_id AND h.hidden = 'Y' AND hc.column_id < c.column_id) END, "
        "length(c.data_default), c.data_default, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "CASE WHEN c.char_used IS NOT NULL THEN CASE WHEN c.data_type LIKE 'N%' THEN 'NCHAR_CS' ELSE "
        "'CHAR_CS' END END, "
        "CASE WHEN c.char_used IS NOT NULL THEN c.data_length END, 'NO', 'NO', NULL, c.char_length, "
        "c.char_used, "
        "CASE WHEN a.identity IS NOT NULL THEN 'YES' ELSE 'NO' END, CASE WHEN a.default_on_null = 'Y' THEN "
        "'YES' ELSE 'NO' END, "
        "CASE WHEN a.virtual_sql IS NOT NULL THEN 'YES' ELSE 'NO' END, CASE WHEN a.hidden = 'Y' THEN 'YES' "
        "ELSE 'NO' END "
        "FROM \"vm$columns\" c JOIN \"vm$objects\" o ON o.object_id = c.object_id "
        "LEFT JOIN \"vm$column_attrs\" a ON a.object_id = c.object_id AND a.column_name = c.column_name"},
    // The identity columns, with the options of their sequences as Oracle words them.
    {"TAB_IDENTITY_COLS", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), GENERATION_TYPE "
        "VARCHAR2(10), "
        "SEQUENCE_NAME VARCHAR2(128), IDENTITY_OPTIONS VARCHAR2(298)",
        "SELECT o.owner, o.object_name, a.column_name, CASE WHEN a.identity = 'ALWAYS' THEN 'ALWAYS' ELSE "
        "'BY DEFAULT' END, "
        "a.sequence_name, 'START WITH: ' || ora_to_char_number(s.start_with) || ', INCREMENT BY: ' || "
        "ora_to_char_number(s.increment_by) || "
        "', MAX_VALUE: ' || CASE WHEN s.max_value >= 9.99999999999999e27 THEN '9999999999999999999999999999' "
        "ELSE "
        "ora_to_char_number(s.max_value) END || ', MIN_VALUE: ' || ora_to_char_number(s.min_value) || ', "
        "CYCLE_FLAG: ' || "
        "s.cycle_flag || ', CACHE_SIZE: ' || s.cache_size || ', ORDER_FLAG: ' || s.order_flag || "
        "', SCALE_FLAG: N, EXTEND_FLAG: N, SESSION_FLAG: N, KEEP_VALUE: N' "
        "FROM \"vm$column_attrs\" a JOIN \"vm$objects\" o ON o.object_id = a.object_id "
        "JOIN \"vm$sequences\" s ON s.owner = o.owner AND s.sequence_name = a.sequence_name WHERE a.identity "
        "IS NOT NULL"},
    {"CONSTRAINTS", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128), CONSTRAINT_TYPE VARCHAR2(1), TABLE_NAME "
        "VARCHAR2(128), "
        "SEARCH_CONDITION LONG, R_OWNER VARCHAR2(128), R_CONSTRAINT_NAME VARCHAR2(128), DELETE_RULE "
        "VARCHAR2(9), STATUS VARCHAR2(8), "
        "DEFERRABLE VARCHAR2(14), DEFERRED VARCHAR2(9), VALIDATED VARCHAR2(13), GENERATED VARCHAR2(14), BAD "
        "VARCHAR2(3), "
        "RELY VARCHAR2(4), LAST_CHANGE DATE, INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), INVALID "
        "VARCHAR2(7), "
        "VIEW_RELATED VARCHAR2(14)",
        "SELECT owner, constraint_name, constraint_type, table_name, search_condition, r_owner, "
        "r_constraint_name, delete_rule, "
        "status, \"deferrable\", \"deferred\", validated, generated, NULL, rely, last_change, index_owner, "
        "index_name, NULL, NULL "
        "FROM \"vm$constraints\" "
        // A view's WITH CHECK OPTION is a constraint of type V, its WITH READ ONLY one of type O.
        "UNION ALL SELECT v.owner, coalesce(v.restriction_name, 'SYS_C' || printf('%07d', v.object_id)), "
        "CASE WHEN v.check_option = 'Y' THEN 'V' ELSE 'O' END, v.view_name, NULL, NULL, NULL, NULL, "
        "'ENABLED', "
        "'NOT DEFERRABLE', 'IMMEDIATE', 'NOT VALIDATED', "
        "CASE WHEN v.restriction_name IS NULL THEN 'GENERATED NAME' ELSE 'USER NAME' END, NULL, NULL, NULL, "
        "NULL, NULL, "
        "NULL, NULL FROM \"vm$views\" v WHERE v.owner <> 'SYS' AND (v.check_option = 'Y' OR v.read_only = "
        "'Y')"},
    {"CONS_COLUMNS", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME "
        "VARCHAR2(4000), POSITION NUMBER",
        "SELECT cc.owner, cc.constraint_name, cc.table_name, cc.column_name, "
        "CASE WHEN c.constraint_type = 'C' THEN NULL ELSE cc.position END FROM \"vm$cons_columns\" cc "
        "JOIN \"vm$constraints\" c ON c.owner = cc.owner AND c.constraint_name = cc.constraint_name"},
    {"INDEXES", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), INDEX_TYPE VARCHAR2(27), TABLE_OWNER VARCHAR2(128), "
        "TABLE_NAME VARCHAR2(128), "
        "TABLE_TYPE VARCHAR2(11), UNIQUENESS VARCHAR2(9), COMPRESSION VARCHAR2(13), PREFIX_LENGTH NUMBER, "
        "TABLESPACE_NAME VARCHAR2(30), "
        "INI_TRANS NUMBER, MAX_TRANS NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, MIN_EXTENTS NUMBER, "
        "MAX_EXTENTS NUMBER, "
        "PCT_INCREASE NUMBER, PCT_THRESHOLD NUMBER, INCLUDE_COLUMN NUMBER, FREELISTS NUMBER, FREELIST_GROUPS "
        "NUMBER, PCT_FREE NUMBER, "
        "LOGGING VARCHAR2(3), BLEVEL NUMBER, LEAF_BLOCKS NUMBER, DISTINCT_KEYS NUMBER, "
        "AVG_LEAF_BLOCKS_PER_KEY NUMBER, "
        "AVG_DATA_BLOCKS_PER_KEY NUMBER, CLUSTERING_FACTOR NUMBER, STATUS VARCHAR2(8), NUM_ROWS NUMBER, "
        "SAMPLE_SIZE NUMBER, "
        "LAST_ANALYZED DATE, DEGREE VARCHAR2(40), INSTANCES VARCHAR2(40), PARTITIONED VARCHAR2(3), TEMPORARY "
        "VARCHAR2(1), "
        "GENERATED VARCHAR2(1), SECONDARY VARCHAR2(1), BUFFER_POOL VARCHAR2(7), USER_STATS VARCHAR2(3), "
        "DURATION VARCHAR2(15), "
        "PCT_DIRECT_ACCESS NUMBER, ITYP_OWNER VARCHAR2(128), ITYP_NAME VARCHAR2(128), PARAMETERS "
        "VARCHAR2(1000), "
        "GLOBAL_STATS VARCHAR2(3), DOMIDX_STATUS VARCHAR2(12), DOMIDX_OPSTATUS VARCHAR2(6), FUNCIDX_STATUS "
        "VARCHAR2(8), "
        "JOIN_INDEX VARCHAR2(3), VISIBILITY VARCHAR2(9)",
        "SELECT t.owner, t.index_name, t.index_type || CASE WHEN instr(' ' || t.options || ' ', ' REVERSE ') "
        "> 0 THEN '/REV' "
        "ELSE '' END, t.table_owner, t.table_name, CASE WHEN t.index_type = 'CLUSTER' THEN 'CLUSTER' "
        "ELSE 'TABLE' END, t.uniqueness, "
        "CASE WHEN instr(' ' || t.options || ' ', ' COMPRESS') > 0 THEN 'ENABLED' ELSE 'DISABLED' END, "
        // COMPRESS without a count takes every key column, less the last of a unique index; an
        // index-organized table's key index keeps the table's own COMPRESS n.
        "CASE WHEN instr(' ' || t.options || ' ', ' COMPRESS ') > 0 THEN coalesce(nullif(ora_opt(t.options, "
        "'COMPRESS', NULL), ''), "
        "(SELECT count(*) - CASE WHEN t.uniqueness = 'UNIQUE' THEN 1 ELSE 0 END FROM \"vm$ind_columns\" c "
        "WHERE c.index_id = t.object_id)) ELSE " IOT_KEY_INDEX(
            "CASE WHEN typeof(ora_opt(tb.options, 'COMPRESS', NULL)) = 'integer' THEN ora_opt(tb.options, "
            "'COMPRESS', NULL) END") " END, t.tablespace_name, " OPT("INITRANS", "2") ", " OPT("MAXTRANS",
            "255") ", ora_opt_bytes(t.options, 'INITIAL', 65536), "
                   "ora_opt_bytes(t.options, 'NEXT', 1048576), " OPT("MINEXTENTS", "1") ", " OPT("MAXEXTENTS", "2147483645") ", " OPT("PCTINCREASE", "NULL") ", " IOT_KEY_INDEX(
                       "ora_opt(tb.options, 'PCTTHRESHOLD', 50)") ", " IOT_KEY_INDEX("(SELECT col.column_id "
                                                                                     "FROM \"vm$columns\" "
                                                                                     "col WHERE "
                                                                                     "col.object_id = "
                                                                                     "tb.object_id "
                                                                                     "AND col.column_name = "
                                                                                     "ora_opt(tb.options, "
                                                                                     "'INCLUDING', NULL))") ", NULL, NULL, " OPT("PCTFREE",
                       "10") ", "
                             "CASE WHEN instr(' ' || t.options || ' ', ' NOLOGGING ') > 0 THEN 'NO' ELSE "
                             "'YES' END, " IST("blevel") ", " IST("leaf_blocks") ", " IST("distinct_keys") ", "
                             "CASE WHEN " IST("distinct_keys") " > 0 THEN max(1, " IST("leaf_blocks") " / " IST("distinct_keys") ") END, "
                             "CASE WHEN " IST("distinct_keys") " > 0 THEN max(1, " IST("clustering_factor") " / " IST("distinct_keys") ") END, "
                             IST("clustering_factor") ", "
                             "CASE WHEN instr(' ' || t.options || ' ', ' UNUSABLE ') > 0 THEN 'UNUSABLE' "
                             "ELSE 'VALID' END, " IST("num_rows") ", " IST("sample_size") ", " IST("last_analyzed") ", "
                             "ora_lpad(" OPT("PARALLEL", "1") ", 40), ora_lpad(" OPT("INSTANCES",
                                 "1") ", 40), "
                                      "CASE WHEN EXISTS (SELECT 1 FROM \"vm$part_objects\" po WHERE "
                                      "po.object_id = t.object_id) THEN 'YES' ELSE 'NO' END, 'N', "
                                      "t.generated, 'N', " OPT("BUFFER_POOL",
                                          "'DEFAULT'") ", 'NO', NULL, NULL, NULL, NULL, NULL, 'NO', NULL, "
                                                       "NULL, CASE WHEN t.index_type LIKE 'FUNCTION%' THEN "
                                                       "'ENABLED' END, 'NO', "
                                                       "CASE WHEN instr(' ' || t.options || ' ', ' INVISIBLE "
                                                       "') > 0 THEN 'INVISIBLE' ELSE 'VISIBLE' END FROM "
                                                       "\"vm$indexes\" t"},
    {"IND_COLUMNS", "INDEX_OWNER", "TABLE_NAME",
        "INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), TABLE_NAME "
        "VARCHAR2(128), "
        "COLUMN_NAME VARCHAR2(4000), COLUMN_POSITION NUMBER, COLUMN_LENGTH NUMBER, CHAR_LENGTH NUMBER, "
        "DESCEND VARCHAR2(4)",
        "SELECT i.owner, i.index_name, i.table_owner, i.table_name, c.column_name, c.column_position, "
        "coalesce(col.data_length, 22), coalesce(col.char_length, 0), c.descend FROM \"vm$ind_columns\" c "
        "JOIN \"vm$indexes\" i ON i.object_id = c.index_id "
        "LEFT JOIN \"vm$columns\" col ON col.object_id = i.table_id AND col.column_name = c.column_name"},
    {"IND_EXPRESSIONS", "INDEX_OWNER", "TABLE_NAME",
        "INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), TABLE_NAME "
        "VARCHAR2(128), "
        "COLUMN_EXPRESSION LONG, COLUMN_POSITION NUMBER",
        "SELECT i.owner, i.index_name, i.table_owner, i.table_name, c.column_expression, c.column_position "
        "FROM \"vm$ind_columns\" c JOIN \"vm$indexes\" i ON i.object_id = c.index_id WHERE "
        "c.column_expression IS NOT NULL"},
    {"SEQUENCES", "SEQUENCE_OWNER", "SEQUENCE_NAME",
        "SEQUENCE_OWNER VARCHAR2(128), SEQUENCE_NAME VARCHAR2(128), MIN_VALUE NUMBER, MAX_VALUE NUMBER, "
        "INCREMENT_BY NUMBER, "
        "CYCLE_FLAG VARCHAR2(1), ORDER_FLAG VARCHAR2(1), CACHE_SIZE NUMBER, LAST_NUMBER NUMBER",
        "SELECT owner, sequence_name, min_value, max_value, increment_by, cycle_flag, order_flag, "
        "cache_size, "
        "ora_seq_last(owner || '.' || sequence_name, start_with) FROM \"vm$sequences\""},
    {"SYNONYMS", "OWNER", "SYNONYM_NAME",
        "OWNER VARCHAR2(128), SYNONYM_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), TABLE_NAME "
        "VARCHAR2(128), DB_LINK VARCHAR2(128), "
        "ORIGIN_CON_ID NUMBER",
        "SELECT owner, synonym_name, table_owner, table_name, db_link, 0 FROM \"vm$synonyms\""},
    {"VIEWS", "OWNER", "VIEW_NAME",
        "OWNER VARCHAR2(128), VIEW_NAME VARCHAR2(128), TEXT_LENGTH NUMBER, TEXT LONG, TYPE_TEXT_LENGTH "
        "NUMBER, TYPE_TEXT VARCHAR2(4000), "
        "OID_TEXT_LENGTH NUMBER, OID_TEXT VARCHAR2(4000), VIEW_TYPE_OWNER VARCHAR2(128), VIEW_TYPE "
        "VARCHAR2(128), "
        "SUPERVIEW_NAME VARCHAR2(128), READ_ONLY VARCHAR2(1)",
        "SELECT owner, view_name, length(" VIEW_TEXT "), " VIEW_TEXT
        ", NULL, NULL, NULL, NULL, NULL, NULL, NULL, read_only "
        "FROM \"vm$views\""},
    {"TAB_COMMENTS", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), TABLE_TYPE VARCHAR2(11), COMMENTS VARCHAR2(4000)",
        "SELECT o.owner, o.object_name, o.object_type, (SELECT m.comments FROM \"vm$comments\" m WHERE "
        "m.owner = o.owner "
        "AND m.table_name = o.object_name AND m.column_name IS NULL) FROM \"vm$objects\" o WHERE "
        "o.object_type IN ('TABLE', 'VIEW')"},
    {"COL_COMMENTS", "OWNER", "TABLE_NAME",
        "OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), COMMENTS VARCHAR2(4000)",
        "SELECT o.owner, o.object_name, c.column_name, (SELECT m.comments FROM \"vm$comments\" m WHERE "
        "m.owner = o.owner "
        "AND m.table_name = o.object_name AND m.column_name = c.column_name) FROM \"vm$columns\" c "
        "JOIN \"vm$objects\" o ON o.object_id = c.object_id"},
    {"SYS_PRIVS", "GRANTEE", nullptr,
        "GRANTEE VARCHAR2(128), PRIVILEGE VARCHAR2(40), ADMIN_OPTION VARCHAR2(3), COMMON VARCHAR2(3), "
        "INHERITED VARCHAR2(3)",
        "SELECT grantee, privilege, admin_option, 'NO', 'NO' FROM \"vm$sys_privs\" WHERE privilege NOT IN "
        "('SYSDBA', 'SYSOPER')"},
    {"ROLE_PRIVS", "GRANTEE", nullptr,
        "GRANTEE VARCHAR2(128), GRANTED_ROLE VARCHAR2(128), ADMIN_OPTION VARCHAR2(3), DELEGATE_OPTION "
        "VARCHAR2(3), "
        "DEFAULT_ROLE VARCHAR2(3), COMMON VARCHAR2(3), INHERITED VARCHAR2(3)",
        "SELECT grantee, granted_role, admin_option, 'NO', default_role, 'NO', 'NO' FROM \"vm$role_privs\""},
    {"TS_QUOTAS", "USERNAME", nullptr,
        "TABLESPACE_NAME VARCHAR2(30), USERNAME VARCHAR2(128), BYTES NUMBER, MAX_BYTES NUMBER, BLOCKS "
        "NUMBER, MAX_BLOCKS NUMBER, "
        "DROPPED VARCHAR2(3)",
        "SELECT tablespace_name, username, 0, max_bytes, 0, CASE WHEN max_bytes < 0 THEN -1 ELSE max_bytes / "
        "8192 END, 'NO' "
        "FROM \"vm$quotas\""},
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
    // The view's name in SYS, with its prefix already in place, unlike a family's name. A name
    // that starts with V_$ also gets the V$ synonym in installDictionary.
    const char *name;
    // Name and type pairs in the form addDictionaryView splits: one comma and one blank between
    // columns, one blank between a name and its type.
    const char *columns;
    // Used as it stands. The rows are not passed through the ora_visible filter that
    // addDictionaryFamily puts on ALL_ views, so a query that must be limited to the current user
    // has to say so itself with ora_user().
    const char *sql;
    // True writes a SELECT grant to PUBLIC next to the view. In the table below only DBA_TAB_PRIVS
    // and DBA_COL_PRIVS have false, the two that list the grants of all users.
    bool publicAccess;
};

// These can't be made from one DBA_ query, because the forms differ in more than the owner column:
// ALL_TAB_PRIVS starts with GRANTOR and says TABLE_SCHEMA where DBA_TAB_PRIVS starts with GRANTEE
// and says OWNER. The grant queries take the object type with a LEFT JOIN, so a grant with no
// matching object keeps its row with a NULL type. They leave out INDEX, PACKAGE BODY and TYPE
// BODY, since a package and its body share a name and one grant would otherwise come back twice.
// USER_USERS stands here because its column list is shorter than the USERS family's, and
// addDictionaryFamily skips it for that reason.
const Single kSingles[] = {
    {"ALL_TAB_PRIVS",
     "GRANTOR VARCHAR2(128), GRANTEE VARCHAR2(128), TABLE_SCHEMA VARCHAR2(128), TABLE_NAME VARCHAR2(128), PRIVILEGE VARCHAR2(40), "
     "GRANTABLE VARCHAR2(3), HIERARCHY VARCHAR2(3), COMMON VARCHAR2(3), TYPE VARCHAR2(24), INHERITED VARCHAR2(3)",
     "SELECT p.grantor, p.grantee, p.owner, p.table_name, p.privilege, p.grantable, 'NO', 'NO', o.object_type, 'NO' "
     "FROM \"vm$tab_privs\" p LEFT JOIN \"vm$objects\" o ON o.owner = p.owner AND o.object_name = p.table_name "
     "AND o.object_type NOT IN ('INDEX', 'PACKAGE BODY', 'TYPE BODY') WHERE p.grantee IN (ora_user(), 'PUBLIC') OR p.grantor = ora_user() OR p.owner = ora_user()",
     true},
    {"DBA_TAB_PRIVS",
     "GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), GRANTOR VARCHAR2(128), PRIVILEGE VARCHAR2(40), "
     "GRANTABLE VARCHAR2(3), HIERARCHY VARCHAR2(3), COMMON VARCHAR2(3), TYPE VARCHAR2(24), INHERITED VARCHAR2(3)",
     "SELECT p.grantee, p.owner, p.table_name, p.grantor, p.privilege, p.grantable, 'NO', 'NO', o.object_type, 'NO' "
     "FROM \"vm$tab_privs\" p LEFT JOIN \"vm$objects\" o ON o.owner = p.owner AND o.object_name = p.table_name "
     "AND o.object_type NOT IN ('INDEX', 'PACKAGE BODY', 'TYPE BODY')",
     false},
    {"USER_TAB_PRIVS",
     "GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), GRANTOR VARCHAR2(128), PRIVILEGE VARCHAR2(40), "
     "GRANTABLE VARCHAR2(3), HIERARCHY VARCHAR2(3), COMMON VARCHAR2(3), TYPE VARCHAR2(24), INHERITED VARCHAR2(3)",
     "SELECT p.grantee, p.owner, p.table_name, p.grantor, p.privilege, p.grantable, 'NO', 'NO', o.object_type, 'NO' "
     "FROM \"vm$tab_privs\" p LEFT JOIN \"vm$objects\" o ON o.owner = p.owner AND o.object_name = p.table_name "
     "AND o.object_type NOT IN ('INDEX', 'PACKAGE BODY', 'TYPE BODY') WHERE ora_user() IN (p.grantee, p.owner, p.grantor)",
     true},
    // Column grants: ALL_ for the current user as owner, grantor or grantee (or PUBLIC or a role
    // of theirs), _MADE for the ones the user owns or gave, _RECD for the ones the user received.
    {"ALL_COL_PRIVS",
     "GRANTOR VARCHAR2(128), GRANTEE VARCHAR2(128), TABLE_SCHEMA VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), "
     "PRIVILEGE VARCHAR2(40), GRANTABLE VARCHAR2(3), COMMON VARCHAR2(3), INHERITED VARCHAR2(3)",
     "SELECT grantor, grantee, owner, table_name, column_name, privilege, grantable, 'NO', 'NO' FROM \"vm$col_privs\" "
     "WHERE ora_user() IN (grantee, owner, grantor, 'SYS') OR grantee = 'PUBLIC' OR grantee IN (SELECT granted_role FROM "
     "\"vm$role_privs\" WHERE grantee = ora_user())",
     true},
    {"DBA_COL_PRIVS",
     "GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), GRANTOR VARCHAR2(128), "
     "PRIVILEGE VARCHAR2(40), GRANTABLE VARCHAR2(3), COMMON VARCHAR2(3), INHERITED VARCHAR2(3)",
     "SELECT grantee, owner, table_name, column_name, grantor, privilege, grantable, 'NO', 'NO' FROM \"vm$col_privs\"",
     false},
    {"USER_COL_PRIVS",
     "GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), GRANTOR VARCHAR2(128), "
     "PRIVILEGE VARCHAR2(40), GRANTABLE VARCHAR2(3), COMMON VARCHAR2(3), INHERITED VARCHAR2(3)",
     "SELECT grantee, owner, table_name, column_name, grantor, privilege, grantable, 'NO', 'NO' FROM \"vm$col_privs\" "
     "WHERE ora_user() IN (grantee, owner, grantor)",
     true},
    {"ALL_COL_PRIVS_MADE",
     "GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), GRANTOR VARCHAR2(128), "
     "PRIVILEGE VARCHAR2(40), GRANTABLE VARCHAR2(3), COMMON VARCHAR2(3), INHERITED VARCHAR2(3)",
     "SELECT grantee, owner, table_name, column_name, grantor, privilege, grantable, 'NO', 'NO' FROM \"vm$col_privs\" "
     "WHERE ora_user() IN (owner, grantor)",
     true},
    {"ALL_COL_PRIVS_RECD",
     "GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), GRANTOR VARCHAR2(128), "
     "PRIVILEGE VARCHAR2(40), GRANTABLE VARCHAR2(3), COMMON VARCHAR2(3), INHERITED VARCHAR2(3)",
     "SELECT grantee, owner, table_name, column_name, grantor, privilege, grantable, 'NO', 'NO' FROM \"vm$col_privs\" "
     "WHERE grantee IN (ora_user(), 'PUBLIC') OR grantee IN (SELECT granted_role FROM \"vm$role_privs\" WHERE grantee = ora_user())",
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
    {"SESSION_ROLES", "ROLE VARCHAR2(128)", "SELECT granted_role FROM \"vm$role_privs\" WHERE grantee = ora_user()", true},
    {"NLS_SESSION_PARAMETERS", "PARAMETER VARCHAR2(30), VALUE VARCHAR2(64)", NLS_SQL("ora_sys_context('USERENV', 'NLS_DATE_FORMAT')"), true},
    {"V_$NLS_PARAMETERS", "PARAMETER VARCHAR2(64), VALUE VARCHAR2(64), CON_ID NUMBER",
     "SELECT parameter, value, 0 FROM (" NLS_SQL("ora_sys_context('USERENV', 'NLS_DATE_FORMAT')") ")", true},
    {"NLS_DATABASE_PARAMETERS", "PARAMETER VARCHAR2(128), VALUE VARCHAR2(64)",
     "SELECT column1, column2 FROM (VALUES ('NLS_CHARACTERSET', 'AL32UTF8'), ('NLS_NCHAR_CHARACTERSET', 'AL16UTF16'), "
     "('NLS_RDBMS_VERSION', '19.0.0.0.0')) UNION ALL SELECT * FROM (" NLS_SQL("'DD-MON-RR'") ")",
     true},
    {"NLS_INSTANCE_PARAMETERS", "PARAMETER VARCHAR2(128), VALUE VARCHAR2(64)", NLS_SQL("'DD-MON-RR'"), true},
};

} // namespace

// Makes one view of SYS together with everything the catalog needs to show it: the SQLite view,
// its object row, its columns, its text, the grant to PUBLIC if asked for, and a public synonym
// for each name in synonyms. It takes one object id for the view and one for each synonym and
// leaves nextId at the first free one. Only the SQLite view is replaced if it exists; the catalog
// rows are inserted without looking for earlier ones, so the caller must have removed those, as
// installDictionary does, and must not add the same name twice.
void addDictionaryView(sqlite3 *db, qint64 &nextId, const QString &name, const QString &columns, const QString &sql, bool publicAccess,
                       const QStringList &synonyms)
{
    // Owner and name form one SQLite identifier with a dot inside it, such as SYS.DBA_TABLES, the
    // same scheme createView uses for users' views. It is therefore quoted as a whole; unquoted,
    // SQLite would take SYS for an attached database.
    const QString storage = QStringLiteral("SYS.") + name;
    // Two parallel lists: entry i of names and entry i of types describe the same column, and the
    // loop that writes the catalog rows relies on it.
    QStringList names, types;
    // The split is purely textual and knows nothing of parentheses. OWNER VARCHAR2(128),
    // TABLE_NAME VARCHAR2(128) gives two columns, but a type written with a comma and a blank
    // inside, like NUMBER(10, 2), would be cut into two entries and upset all the positions after
    // it.
    for (const QString &c : columns.split(QStringLiteral(", "))) {
        // The first blank ends the name. In TABLE_NAME VARCHAR2(128) it is at index 10, so
        // left(10) is TABLE_NAME and mid(11) is VARCHAR2(128). Later blanks would stay in the
        // type.
        const int space = int(c.indexOf(QLatin1Char(' ')));
        names << c.left(space);
        types << c.mid(space + 1);
    }
    // The names are quoted because several of Oracle's column names, DEFERRABLE and DEFERRED among
    // them, are keywords to SQLite and would not parse as bare names in the column list.
    QStringList quoted;
    for (const QString &n : names)
        quoted << quoteIdent(n);
    // CREATE VIEW fails if the name is taken, so a view left in the file without its catalog rows,
    // which the cleanup in installDictionary would not find, has to go first.
    execSql(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdent(storage)));
    // The column list gives the query's results their Oracle names by position, so the queries
    // need no aliases even for literals and CASE expressions. SQLite doesn't compare the number of
    // columns or look for the tables at this point; a mismatch shows as an error only when the
    // view is first read. After changing a query or its column list, select from the view to test
    // it.
    execSql(db, QStringLiteral("CREATE VIEW %1 (%2) AS %3").arg(quoteIdent(storage), quoted.join(QStringLiteral(", ")), sql));
    // The counter belongs to the caller and is passed by reference through all the installers. It
    // is written back to the file only at the end of installDictionary.
    const qint64 id = nextId++;
    // This row makes the view known as an object, so it appears in DBA_OBJECTS and its columns can
    // be joined to an owner and a name. SQLite's datetime gives UTC text with a blank between date
    // and time; the OBJECTS family turns that blank into a colon for its TIMESTAMP column.
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, last_ddl_time, "
                               "timestamp) VALUES (?, 'SYS', ?, 'VIEW', datetime('now'), datetime('now'), datetime('now'))"))
        .bindAll(id, name)
        .run();
    // Column ids start at 1 and follow the order of the view's columns. The TAB_COLUMNS and
    // COL_COMMENTS families read these rows, which is how the dictionary views come to describe
    // themselves.
    for (int i = 0; i < names.size(); ++i) {
        // The type text from the column list is parsed by the engine's own type parser, so the
        // lists may use only types it understands.
        const OraType t = parseOraType(types[i]);
        // The catalog's data_length is 22 for numbers and 7 for dates, whatever the declared type
        // says, and the parsed length for the rest: VARCHAR2(128) gives 128. createView uses the
        // same rule for users' views. Precision and scale are bound as NULL here, and nullable is
        // the literal Y, which is why nine columns go with eight placeholders.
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
    // This row does more than hold the text: installDictionary finds the views it must remove by
    // looking for SYS objects that have a row here, so a view without one would survive a rebuild
    // in the catalog and then be recorded a second time. The owner SYS also keeps VIEW_TEXT from
    // adding a restriction clause to the query, and keeps the CONSTRAINTS family from listing the
    // view's read-only flag as a constraint of type O.
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$views\" (object_id, owner, view_name, text, read_only, check_option) VALUES (?, 'SYS', ?, ?, 'Y', 'N')")).bindAll(id, name, sql).run();
    // The values go in by position, without a column list, so they must follow the layout of
    // vm$tab_privs: grantee, owner, object, grantor, privilege, grantable. OR REPLACE lets the row
    // be written again where a unique key already holds it. The DBA_ views and the dynamic
    // performance views are added without this grant.
    if (publicAccess)
        SqlStmt(db, QStringLiteral("INSERT OR REPLACE INTO \"vm$tab_privs\" VALUES ('PUBLIC', 'SYS', ?, 'SYS', 'SELECT', 'NO')")).bindAll(name).run();
    // A public synonym lets a client name the view without the SYS prefix. The list may be empty,
    // and may hold more than one name for the same view.
    for (const QString &syn : synonyms) {
        // A synonym is an object in its own right and needs its own id. A view added at id 100
        // with two synonyms takes 100, 101 and 102, and leaves nextId at 103.
        const qint64 sid = nextId++;
        // The object row and the vm$synonyms row below belong together. The OBJECTS family works
        // out a synonym's status by looking for its target among the objects, and the view's own
        // row has been inserted above, so the synonym shows as valid.
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, last_ddl_time, "
                                   "timestamp) VALUES (?, 'PUBLIC', ?, 'SYNONYM', datetime('now'), datetime('now'), datetime('now'))"))
            .bindAll(sid, syn)
            .run();
        // Also bound by position: id, owner, synonym name, target owner, target name, and NULL for
        // the database link, since the target is local. The target owner SYS and the target name
        // are what installDictionary later uses to find and delete the synonyms of a view.
        SqlStmt(db, QStringLiteral("INSERT OR REPLACE INTO \"vm$synonyms\" VALUES (?, 'PUBLIC', ?, 'SYS', ?, NULL)")).bindAll(sid, syn, name).run();
    }
}

// Turns one family into up to three views. The family TABLES gives DBA_TABLES, ALL_TABLES and
// USER_TABLES, and the family named ALL_TABLES gives DBA_ALL_TABLES, ALL_ALL_TABLES and
// USER_ALL_TABLES. The DBA_ view carries the real query; the other two only select from it, so a
// change to the family's query reaches all three. allFilter, if not null, replaces the usual
// visibility condition of the ALL_ view; it is an SQL condition that must name columns through the
// alias b. A few families are told apart by name below, so renaming one of those changes which
// views it gets.
void addDictionaryFamily(sqlite3 *db, qint64 &nextId, const DictionaryFamily &f, const char *allFilter)
{
    // The bare family name serves two purposes: it is joined to each prefix, and it is compared
    // with the names that need special treatment.
    const QString base = QString::fromLatin1(f.name);
    // Used unchanged for both the DBA_ and the ALL_ view, which therefore always have the same
    // columns; only USER_ gets a list of its own.
    const QString cols = QString::fromLatin1(f.columns);
    const QString sql = QString::fromLatin1(f.sql);
    // An empty owner means the family has no column that says whose a row is. Its ALL_ view is
    // then unfiltered, unless allFilter is given, and no USER_ view is made.
    const QString owner = f.ownerColumn ? QString::fromLatin1(f.ownerColumn) : QString();
    // The DBA_ view comes first because the other two are written over it. It gets a public
    // synonym but no grant to PUBLIC, so its name can be found by everyone while the right to read
    // it has to come from elsewhere.
    addDictionaryView(db, nextId, QStringLiteral("DBA_") + base, cols, sql, false, {QStringLiteral("DBA_") + base});
    // ALL_ and USER_ read the DBA_ view, whose columns carry Oracle's names.
    const QString dba = quoteIdent(QStringLiteral("SYS.DBA_") + base);
    // ALL_: what the current user owns or may reach through a grant.
    QString visible = owner.isEmpty() ? QStringLiteral("1")
        : f.nameColumn ? QStringLiteral("ora_visible(b.%1, b.%2)").arg(quoteIdent(owner), quoteIdent(QString::fromLatin1(f.nameColumn)))
                       : QStringLiteral("(b.%1 IN (ora_user(), 'PUBLIC') OR ora_visible(b.%1, NULL))").arg(quoteIdent(owner));
    // USERS has an owner column but no name column, so the rule above would compare USERNAME with
    // the current user and PUBLIC. ALL_USERS lists every account, so the condition is replaced by
    // one that is true for each row.
    if (base == QLatin1String("USERS"))
        visible = QStringLiteral("1");
    // Tested last, so that a filter from the caller wins over both the general rule and the
    // exception for USERS.
    if (allFilter)
        visible = QString::fromLatin1(allFilter);
    // These five families get no ALL_ view; their privileges, quotas, segments and extents are
    // offered only as DBA_ and USER_. For the others the grant to PUBLIC goes with the view,
    // because the condition in its query already limits the rows to what the current user may see.
    // SELECT * passes on the DBA_ view's columns in order, so the same column list fits.
    if (base != QLatin1String("SYS_PRIVS") && base != QLatin1String("ROLE_PRIVS") && base != QLatin1String("TS_QUOTAS")
        && base != QLatin1String("SEGMENTS") && base != QLatin1String("EXTENTS"))
        addDictionaryView(db, nextId, QStringLiteral("ALL_") + base, cols,
                QStringLiteral("SELECT * FROM %1 AS b WHERE %2").arg(dba, visible), true, {QStringLiteral("ALL_") + base});
    // Without an owner column there is nothing to compare with the current user, so there can be
    // no USER_ form.
    if (!owner.isEmpty()) {
        // USER_: the current user's own rows, without the owner column, which Oracle keeps
        // in USER_CONSTRAINTS and USER_CONS_COLUMNS alone.
        const bool keepOwner = base == QLatin1String("CONSTRAINTS") || base == QLatin1String("CONS_COLUMNS");
        // The column definitions and the expressions that fill them are collected side by side.
        // Whatever is added to one list must be added to the other at the same place, since the
        // view pairs them by position.
        QStringList userCols, selectCols;
        // Splits exactly as addDictionaryView does, so both see the same columns. The pieces are
        // joined again below with the same separator before the list is handed on.
        for (const QString &c : cols.split(QStringLiteral(", "))) {
            // Takes the column's name, the text before the first blank, to compare it with the
            // family's owner column and to select it from the DBA_ view.
            const QString n = c.left(c.indexOf(QLatin1Char(' ')));
            // Only the exact owner column is dropped. INDEXES loses OWNER but keeps TABLE_OWNER,
            // because an index may stand on another user's table. For IND_COLUMNS the owner column
            // is INDEX_OWNER, so that one goes and TABLE_OWNER stays there too.
            if (n == owner && !keepOwner)
                continue;
            // The definition is kept whole, with its type, so the USER_ view records the same
            // types as the DBA_ view.
            userCols << c;
            // Quoted and qualified with b, the alias the DBA_ view has in the queries below. The
            // quotes matter for names that are SQLite keywords.
            selectCols << QStringLiteral("b.") + quoteIdent(n);
        }
        // The condition may use the owner column although it is no longer selected, because it is
        // still a column of the DBA_ view in the FROM clause. ora_user() is evaluated when the
        // view is read, not when it is made, so one stored view serves whichever user is current.
        QString userSql = QStringLiteral("SELECT %1 FROM %2 AS b WHERE b.%3 = ora_user()")
                              .arg(selectCols.join(QStringLiteral(", ")), dba, quoteIdent(owner));
        // Oracle's USER_USERS, USER_SYS_PRIVS and USER_ROLE_PRIVS name the user USERNAME.
        if (base == QLatin1String("SYS_PRIVS") || base == QLatin1String("ROLE_PRIVS")) {
            // The loop has just dropped GRANTEE as the owner column; it comes back here in first
            // place under the name USERNAME. USER_SYS_PRIVS thus reads USERNAME, PRIVILEGE,
            // ADMIN_OPTION, COMMON, INHERITED.
            userCols.prepend(QStringLiteral("USERNAME VARCHAR2(128)"));
            // Fills that first column from GRANTEE, and must be put in front just as the
            // definition was; appended instead, it would shift every value by one column.
            selectCols.prepend(QStringLiteral("b.") + quoteIdent(owner));
            // The query has to be built again, because the text above was joined before the extra
            // column was put in front. The condition is wider as well: what is granted to PUBLIC
            // counts for the current user, so USERNAME can read PUBLIC in some rows.
            userSql = QStringLiteral("SELECT %1 FROM %2 AS b WHERE b.%3 IN (ora_user(), 'PUBLIC')")
                          .arg(selectCols.join(QStringLiteral(", ")), dba, quoteIdent(owner));
        }
        // USER_USERS is made from kSingles, with fewer columns than this family has. Making it
        // here too would leave two sets of catalog rows under one name, as addDictionaryView
        // replaces only the SQLite view.
        if (base != QLatin1String("USERS"))
            addDictionaryView(db, nextId, QStringLiteral("USER_") + base, userCols.join(QStringLiteral(", ")), userSql, true,
                    {QStringLiteral("USER_") + base});
    }
}

// Brings the dictionary in the file up to the version this build knows, and does nothing if it is
// there already. Otherwise it removes the recorded views of SYS and makes all of them again, with
// new object ids, and then saves the id counter and the version. The vm$ tables must exist before
// the call, since the first step already queries vm$meta. No transaction is opened here, so
// whether a broken-off run is undone depends on the caller.
void installDictionary(sqlite3 *db)
{
    // A file that never had a dictionary has no such key. The value is then invalid, and the
    // install goes ahead with nothing to remove.
    const QVariant have = queryValue(db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'dictionary_version'"));
    // Tests for equality, so a file with a higher version is rebuilt as well, to match the build
    // that has it open. It also means that an edit to any query or column list reaches existing
    // files only when kDictionaryVersion changes; otherwise they keep the old views.
    if (have.isValid() && have.toInt() == kDictionaryVersion)
        return;
    // Remove the views of an older build, with their columns, synonyms and grants.
    SqlStmt old(db, QStringLiteral("SELECT object_id, object_name FROM \"vm$objects\" WHERE owner = 'SYS' AND object_type = 'VIEW' "
                                   "AND object_id IN (SELECT object_id FROM \"vm$views\" WHERE owner = 'SYS')"));
    // The list is filled completely before anything is deleted. The loop below deletes from
    // vm$objects and vm$views, the very tables this query scans, and SQLite doesn't define which
    // rows a running SELECT still returns once its tables are changed on the same connection.
    QList<QPair<qint64, QString>> views;
    // Keeps the id and the name of each view, because the tables cleaned below are keyed some by
    // one and some by the other.
    while (old.step())
        views << qMakePair(old.integer(0), old.text(1));
    // Undoes what addDictionaryView wrote for one view, table by table. A catalog table that
    // addDictionaryView starts to fill needs its delete here too, or each rebuild would leave rows
    // behind.
    for (const auto &v : views) {
        // The catalog holds the name without its owner, so the SYS prefix is put back to get the
        // name SQLite knows. IF EXISTS covers a catalog row whose view is no longer in the file.
        execSql(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdent(QStringLiteral("SYS.") + v.second)));
        // Columns are tied to the object id alone. The rebuilt view gets a new id, so rows left
        // here would belong to nothing.
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(v.first).run();
        // Takes away the row by which the view was recognised as part of the dictionary. The names
        // and ids are already in the list, so the remaining steps don't need it.
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$views\" WHERE object_id = ?")).bindAll(v.first).run();
        // Removes the view's own object row; those of its synonyms have other ids and are deleted
        // separately below.
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(v.first).run();
        // Privileges are keyed by owner and name, not by id, so this takes the grants on the view
        // for every grantee. The rebuild writes the SELECT grant to PUBLIC again for the views
        // that have one.
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$tab_privs\" WHERE owner = 'SYS' AND table_name = ?")).bindAll(v.second).run();
        // The synonyms' object rows are found through vm$synonyms, so they must be deleted while
        // the rows there still exist. In the other order the subquery would find nothing, and the
        // synonyms would stay in vm$objects without a target. One view can have several, as
        // V_$VERSION has V$VERSION and V_$VERSION, and the IN takes them all.
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE owner = 'PUBLIC' AND object_type = 'SYNONYM' AND object_name IN "
                                   "(SELECT synonym_name FROM \"vm$synonyms\" WHERE owner = 'PUBLIC' AND table_owner = 'SYS' AND table_name = ?)"))
            .bindAll(v.second)
            .run();
        // Finds the synonyms by what they point to, not by their own name. Public synonyms for
        // objects of other owners are left alone.
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$synonyms\" WHERE owner = 'PUBLIC' AND table_owner = 'SYS' AND table_name = ?"))
            .bindAll(v.second)
            .run();
    }
    // Carries on from the file's shared counter and doesn't restart it, so the new views can't
    // take the id of a table or other object already recorded. From here to the update at the end
    // the current value lives only in this variable: anything that adds objects in between must
    // take its ids from it and not from vm$meta.
    qint64 nextId = queryValue(db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_object_id'")).toLongLong();
    // The families are independent of each other, as their queries read the vm$ tables and not one
    // another's views. Their order in the array decides only which ids they get.
    for (const Family &f : kFamilies) {
        // ALL_SYNONYMS shows every public synonym and every synonym for an object the user
        // may reach, besides the user's own, as Oracle's does.
        const bool synonyms = qstrcmp(f.name, "SYNONYMS") == 0;
        // The general rule would be ora_visible on the synonym's own owner and name. This one also
        // passes the public synonyms, and those whose target the user may reach. The names are
        // those of the DBA_SYNONYMS columns, read through the alias b that addDictionaryFamily
        // gives that view. Other families pass null and keep the general rule.
        addDictionaryFamily(db, nextId, f,
                            synonyms ? "(b.\"OWNER\" IN (ora_user(), 'PUBLIC') OR ora_visible(b.\"OWNER\", b.\"SYNONYM_NAME\") "
                                       "OR ora_visible(b.\"TABLE_OWNER\", b.\"TABLE_NAME\"))"
                                     : nullptr);
    }
    // Adds the views of stored code from the same counter; nextId has moved on when it returns.
    installCodeDictionary(db, nextId);
    // Each entry becomes one view with its name and query as written; nothing is derived from it
    // as with a family.
    for (const Single &v : kSingles) {
        const QString name = QString::fromLatin1(v.name);
        // By default the public synonym has the view's own name.
        QStringList syns{name};
        // Oracle's clients ask for V$VERSION, while the view itself is called V_$VERSION. mid(3)
        // skips the three characters V, _ and $, leaving VERSION, and V$ is put in front. The
        // view's own name stays in the list, so both spellings can be used without the SYS prefix.
        if (name.startsWith(QLatin1String("V_$")))
            syns = QStringList{QStringLiteral("V$") + name.mid(3), name};
        addDictionaryView(db, nextId, name, QString::fromLatin1(v.columns), QString::fromLatin1(v.sql), v.publicAccess, syns);
    }
    // The dynamic performance views, over the dynamic tables of LocalDynamicViews.cpp: V_$NAME
    // with the synonyms V$NAME, and GV_$NAME (INST_ID first) for the ones a client asks globally.
    for (const DynamicView &v : dynamicViews()) {
        // The rows come from a dynamic table whose name is derived from the view's; it is quoted
        // once here and used in both queries below.
        const QString table = quoteIdent(dynamicTableName(v.name));
        // SELECT * relies on the dynamic table having its columns in the order of v.columns, since
        // the view names them by position. Unlike V_$VERSION and V_$NLS_PARAMETERS in kSingles,
        // these views get no grant to PUBLIC, only the synonyms.
        addDictionaryView(db, nextId, QStringLiteral("V_$") + v.name, v.columns, QStringLiteral("SELECT * FROM ") + table, false,
                {QStringLiteral("V$") + v.name, QStringLiteral("V_$") + v.name});
        // The global form reads the same table with the constant 1 in front as the instance
        // number, as there is one instance. INST_ID is put before the column list for the same
        // reason: both additions have to stand first, or the names and the values would no longer
        // match.
        if (v.global)
            addDictionaryView(db, nextId, QStringLiteral("GV_$") + v.name, QStringLiteral("INST_ID NUMBER, ") + v.columns,
                    QStringLiteral("SELECT 1, * FROM ") + table, false, {QStringLiteral("GV$") + v.name, QStringLiteral("GV_$") + v.name});
    }
    // The storage, materialized view and segment views come last. They are given the same counter,
    // so all three calls must stay above the statement that saves it.
    installStorageDictionary(db, nextId);
    installMviewDictionary(db, nextId);
    installSegmentViews(db, nextId);
    // Written after the last view has been added. If it were saved earlier, the next object
    // created in this file could get an id that a dictionary view or synonym already has. This is
    // a plain UPDATE, so the row must be in vm$meta beforehand.
    SqlStmt(db, QStringLiteral("UPDATE \"vm$meta\" SET value = ? WHERE key = 'next_object_id'")).bindAll(nextId).run();
    // The version is the mark that all the steps above are done, so it has to stay the last one:
    // if the work stops before this point, the old version or none is still there and the next
    // call builds the dictionary again. OR REPLACE also covers a new file, where the key doesn't
    // exist yet.
    SqlStmt(db, QStringLiteral("INSERT OR REPLACE INTO \"vm$meta\" VALUES ('dictionary_version', ?)")).bindAll(kDictionaryVersion).run();
}

} // namespace engine
