// The segment views (see SegmentViews.h). No segment is kept in the catalog: each view works them
// out of the tables, partitions, indexes and rollback segments on every query.
#include "engine/dictionary/SegmentViews.h"
#include "engine/dictionary/LocalDictionary.h"

namespace engine {

namespace {

// clang-format off
// Every segment of the instance: heap tables, table (sub)partitions, indexes, index
// (sub)partitions and rollback segments, with the storage their DDL gave. USED is what the rows
// take by the last ANALYZE (rows times average length; an index counts 20 bytes a row); a
// segment is its initial extent or USED rounded up to 64K, whichever is larger.
#define SEG_STORAGE(o)                                                                                                          \
    "ora_opt_bytes(" o ", 'INITIAL', 65536) AS initial, ora_opt_bytes(" o ", 'NEXT', 1048576) AS next, "                        \
    "ora_opt(" o ", 'MINEXTENTS', 1) AS minext, ora_opt(" o ", 'MAXEXTENTS', 2147483645) AS maxext, "                          \
    "ora_opt(" o ", 'PCTINCREASE', NULL) AS pctinc, ora_opt(" o ", 'FREELISTS', NULL) AS freelists, "                          \
    "ora_opt(" o ", 'FREELIST GROUPS', NULL) AS fgroups, ora_opt(" o ", 'BUFFER_POOL', 'DEFAULT') AS bufpool"
#define SEG_LEAF(alias)                                                                                                        \
    "(" alias ".subpartition_name IS NOT NULL OR NOT EXISTS (SELECT 1 FROM \"vm$partitions\" sp WHERE sp.object_id = " alias     \
    ".object_id AND sp.partition_name = " alias ".partition_name AND sp.subpartition_name IS NOT NULL))"
#define SEG_BASE                                                                                                                \
    "SELECT t.owner AS owner, t.table_name AS name, NULL AS part, 'TABLE' AS type, t.tablespace_name AS ts, "                    \
    "coalesce(st.num_rows, 0) * coalesce(st.avg_row_len, 0) AS used, t.object_id AS seg_id, " SEG_STORAGE("t.options") " "       \
    "FROM \"vm$tables\" t LEFT JOIN \"vm$table_stats\" st ON st.object_id = t.object_id "                                        \
    "WHERE t.temporary = 'N' AND t.object_id NOT IN (SELECT object_id FROM \"vm$part_objects\") "                               \
    "UNION ALL SELECT t.owner, t.table_name, coalesce(p.subpartition_name, p.partition_name), "                                  \
    "CASE WHEN p.subpartition_name IS NULL THEN 'TABLE PARTITION' ELSE 'TABLE SUBPARTITION' END, p.tablespace_name, "             \
    "coalesce(p.num_rows, 0) * coalesce(st.avg_row_len, 0), p.rowid, " SEG_STORAGE("p.options") " "                              \
    "FROM \"vm$partitions\" p JOIN \"vm$tables\" t ON t.object_id = p.object_id "                                                \
    "LEFT JOIN \"vm$table_stats\" st ON st.object_id = t.object_id WHERE " SEG_LEAF("p") " "                                    \
    "UNION ALL SELECT i.owner, i.index_name, NULL, 'INDEX', i.tablespace_name, coalesce(st.num_rows, 0) * 20, i.object_id, "       \
    SEG_STORAGE("i.options") " FROM \"vm$indexes\" i LEFT JOIN \"vm$table_stats\" st ON st.object_id = i.table_id "             \
    "WHERE i.object_id NOT IN (SELECT object_id FROM \"vm$part_objects\") "                                                     \
    "AND i.table_id IN (SELECT object_id FROM \"vm$tables\" WHERE temporary = 'N') "                                            \
    "UNION ALL SELECT i.owner, i.index_name, coalesce(p.subpartition_name, p.partition_name), "                                 \
    "CASE WHEN p.subpartition_name IS NULL THEN 'INDEX PARTITION' ELSE 'INDEX SUBPARTITION' END, p.tablespace_name, "             \
    "coalesce(p.num_rows, 0) * 20, p.rowid, " SEG_STORAGE("p.options") " "                                                       \
    "FROM \"vm$partitions\" p JOIN \"vm$indexes\" i ON i.object_id = p.object_id WHERE " SEG_LEAF("p") " "                      \
    "UNION ALL SELECT 'SYS', r.segment_name, NULL, "                                                                           \
    "CASE WHEN r.segment_name LIKE '\\_SYSSMU%' ESCAPE '\\' THEN 'TYPE2 UNDO' ELSE 'ROLLBACK' END, r.tablespace_name, "                                         \
    "coalesce(r.initial_extent, 65536) * coalesce(r.min_extents, 1), r.segment_id, coalesce(r.initial_extent, 65536), r.next_extent, r.min_extents, r.max_extents, "             \
    "r.pct_increase, NULL, NULL, 'DEFAULT' FROM \"vm$rollback_segs\" r"
// Segments with their size, first file and first block; a segment that outgrew its initial
// extent has a second extent holding the rest.
#define SEG_SIZED                                                                                                               \
    "(SELECT s.*, max(s.initial, ((s.used + 65535) / 65536) * 65536) AS bytes, "                                                 \
    "(SELECT min(f.file_id) FROM \"vm$datafiles\" f WHERE f.tablespace_name = s.ts AND f.file_type = 'DATA') AS file_id, "        \
    "128 + (s.seg_id % 65536) * 16 AS block_id FROM (" SEG_BASE ") s)"

const DictionaryFamily kSegmentFamilies[] = {
    {"SEGMENTS", "OWNER", "SEGMENT_NAME",
     "OWNER VARCHAR2(128), SEGMENT_NAME VARCHAR2(128), PARTITION_NAME VARCHAR2(128), SEGMENT_TYPE VARCHAR2(18), "
     "TABLESPACE_NAME VARCHAR2(30), HEADER_FILE NUMBER, HEADER_BLOCK NUMBER, BYTES NUMBER, BLOCKS NUMBER, EXTENTS NUMBER, "
     "INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, MIN_EXTENTS NUMBER, MAX_EXTENTS NUMBER, PCT_INCREASE NUMBER, FREELISTS NUMBER, "
     "FREELIST_GROUPS NUMBER, RELATIVE_FNO NUMBER, BUFFER_POOL VARCHAR2(7)",
     "SELECT owner, name, part, type, ts, file_id, block_id + 2, bytes, bytes / 8192, CASE WHEN bytes > initial THEN 2 ELSE 1 END, "
     "initial, next, minext, maxext, pctinc, freelists, fgroups, file_id, bufpool FROM " SEG_SIZED},
    {"EXTENTS", "OWNER", "SEGMENT_NAME",
     "OWNER VARCHAR2(128), SEGMENT_NAME VARCHAR2(128), PARTITION_NAME VARCHAR2(128), SEGMENT_TYPE VARCHAR2(18), "
     "TABLESPACE_NAME VARCHAR2(30), EXTENT_ID NUMBER, FILE_ID NUMBER, BLOCK_ID NUMBER, BYTES NUMBER, BLOCKS NUMBER, "
     "RELATIVE_FNO NUMBER",
     "SELECT owner, name, part, type, ts, 0, file_id, block_id, min(bytes, initial), min(bytes, initial) / 8192, file_id "
     "FROM " SEG_SIZED " UNION ALL "
     "SELECT owner, name, part, type, ts, 1, file_id, block_id + initial / 8192, bytes - initial, (bytes - initial) / 8192, file_id "
     "FROM " SEG_SIZED " WHERE bytes > initial"},
};
// clang-format on

} // namespace

void installSegmentViews(sqlite3 *db, qint64 &nextId)
{
    for (const DictionaryFamily &f : kSegmentFamilies)
        addDictionaryFamily(db, nextId, f);
}

} // namespace engine
