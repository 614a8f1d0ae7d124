-- Catalog tables later builds brought; run on every open, so a database made by an earlier
-- build gets them too.
CREATE TABLE IF NOT EXISTS "vm$part_objects" (object_id INTEGER PRIMARY KEY, object_type TEXT, method TEXT,
  sub_method TEXT, key_columns TEXT, sub_key_columns TEXT, def_subpartition_count INTEGER, locality TEXT,
  interval_text TEXT, options TEXT);
CREATE TABLE IF NOT EXISTS "vm$partitions" (object_id INTEGER, partition_name TEXT, subpartition_name TEXT,
  position INTEGER, sub_position INTEGER, high_value TEXT, tablespace_name TEXT, options TEXT, num_rows INTEGER,
  last_analyzed TEXT);
CREATE INDEX IF NOT EXISTS "vm$partitions_object" ON "vm$partitions" (object_id);
CREATE TABLE IF NOT EXISTS "vm$table_stats" (object_id INTEGER PRIMARY KEY, num_rows INTEGER, blocks INTEGER,
  empty_blocks INTEGER, avg_row_len INTEGER, sample_size INTEGER, last_analyzed TEXT);
-- What a column has beyond the classic attributes: identity (ALWAYS, BY DEFAULT, BY DEFAULT ON NULL)
-- with its sequence, DEFAULT ON NULL, a virtual column's expression, INVISIBLE.
CREATE TABLE IF NOT EXISTS "vm$column_attrs" (object_id INTEGER, column_name TEXT, identity TEXT, sequence_name TEXT,
  default_on_null TEXT, virtual_sql TEXT, hidden TEXT, PRIMARY KEY (object_id, column_name));
-- Privileges on single columns (GRANT INSERT | UPDATE | REFERENCES (col, ...) ON t), one row a
-- column; the table-wide grants stay in vm$tab_privs.
CREATE TABLE IF NOT EXISTS "vm$col_privs" (grantee TEXT, owner TEXT, table_name TEXT, column_name TEXT, grantor TEXT,
  privilege TEXT, grantable TEXT, PRIMARY KEY (grantee, owner, table_name, column_name, privilege));
-- How a LOB column is stored, as its table's LOB clause gave it; a column without a row, or a
-- NULL, has Oracle's default.
CREATE TABLE IF NOT EXISTS "vm$lobs" (object_id INTEGER, column_name TEXT, segment_name TEXT, tablespace_name TEXT,
  chunk INTEGER, in_row TEXT, cache TEXT, securefile TEXT, logging TEXT, PRIMARY KEY (object_id, column_name));
-- The statistics ANALYZE INDEX (or ANALYZE TABLE, for each of its indexes) gathered.
CREATE TABLE IF NOT EXISTS "vm$index_stats" (object_id INTEGER PRIMARY KEY, blevel INTEGER, leaf_blocks INTEGER,
  distinct_keys INTEGER, clustering_factor INTEGER, num_rows INTEGER, sample_size INTEGER, last_analyzed TEXT);
-- The SUBPARTITION TEMPLATE of a composite partitioning, which partitions added later take.
CREATE TABLE IF NOT EXISTS "vm$subpart_templates" (object_id INTEGER, position INTEGER, name TEXT, high_bound TEXT,
  tablespace_name TEXT, PRIMARY KEY (object_id, position));
