-- The catalog of a new LOCAL database: the tables (vm$...) that record users, roles, objects,
-- columns, constraints, indexes, sequences, synonyms, views, privileges, comments and quotas,
-- and the rows every database starts with: the predefined roles and their privileges, the
-- counters of vm$meta, and DUAL with its public synonym. SYS and PUBLIC are added by the code
-- that runs this script (SYS's password is hashed with a fresh salt).
CREATE TABLE "vm$meta" (key TEXT PRIMARY KEY, value);
CREATE TABLE "vm$users" (
  user_id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE, password_hash TEXT, salt TEXT,
  account_status TEXT NOT NULL DEFAULT 'OPEN', lock_date TEXT, expiry_date TEXT,
  default_tablespace TEXT, temporary_tablespace TEXT, profile TEXT NOT NULL DEFAULT 'DEFAULT', created TEXT);
CREATE TABLE "vm$roles" (role TEXT PRIMARY KEY, role_id INTEGER, password_required TEXT DEFAULT 'NO');
CREATE TABLE "vm$objects" (
  object_id INTEGER PRIMARY KEY, owner TEXT NOT NULL, object_name TEXT NOT NULL, subobject_name TEXT,
  object_type TEXT NOT NULL, created TEXT, last_ddl_time TEXT, timestamp TEXT,
  status TEXT NOT NULL DEFAULT 'VALID', temporary TEXT NOT NULL DEFAULT 'N', generated TEXT NOT NULL DEFAULT 'N');
CREATE INDEX "vm$objects_name" ON "vm$objects" (owner, object_name);
CREATE TABLE "vm$tables" (
  object_id INTEGER PRIMARY KEY, owner TEXT, table_name TEXT, tablespace_name TEXT, temporary TEXT DEFAULT 'N',
  duration TEXT, options TEXT, num_rows INTEGER, last_analyzed TEXT);
CREATE TABLE "vm$columns" (
  object_id INTEGER, column_id INTEGER, column_name TEXT, data_type TEXT, data_length INTEGER,
  data_precision INTEGER, data_scale INTEGER, nullable TEXT, data_default TEXT, default_sqlite TEXT,
  char_used TEXT, char_length INTEGER, type_text TEXT, PRIMARY KEY (object_id, column_id));
CREATE TABLE "vm$constraints" (
  owner TEXT, constraint_name TEXT, constraint_type TEXT, table_id INTEGER, table_name TEXT,
  search_condition TEXT, r_owner TEXT, r_constraint_name TEXT, delete_rule TEXT, status TEXT,
  "deferrable" TEXT, "deferred" TEXT, validated TEXT, generated TEXT, last_change TEXT,
  index_owner TEXT, index_name TEXT, enforcement TEXT, PRIMARY KEY (owner, constraint_name));
CREATE TABLE "vm$cons_columns" (owner TEXT, constraint_name TEXT, table_name TEXT, column_name TEXT, position INTEGER);
CREATE TABLE "vm$indexes" (
  object_id INTEGER PRIMARY KEY, owner TEXT, index_name TEXT, table_owner TEXT, table_name TEXT, table_id INTEGER,
  uniqueness TEXT, index_type TEXT, tablespace_name TEXT, options TEXT, generated TEXT DEFAULT 'N');
CREATE TABLE "vm$ind_columns" (index_id INTEGER, column_position INTEGER, column_name TEXT, column_expression TEXT, descend TEXT);
CREATE TABLE "vm$sequences" (
  object_id INTEGER PRIMARY KEY, owner TEXT, sequence_name TEXT, min_value REAL, max_value REAL, increment_by REAL,
  cycle_flag TEXT, order_flag TEXT, cache_size INTEGER, start_with REAL);
CREATE TABLE "vm$synonyms" (object_id INTEGER, owner TEXT, synonym_name TEXT, table_owner TEXT, table_name TEXT, db_link TEXT,
  PRIMARY KEY (owner, synonym_name));
CREATE TABLE "vm$views" (object_id INTEGER PRIMARY KEY, owner TEXT, view_name TEXT, text TEXT, read_only TEXT, check_option TEXT,
  create_text TEXT, restriction_name TEXT);
CREATE TABLE "vm$sys_privs" (grantee TEXT, privilege TEXT, admin_option TEXT, PRIMARY KEY (grantee, privilege));
CREATE TABLE "vm$role_privs" (grantee TEXT, granted_role TEXT, admin_option TEXT, default_role TEXT DEFAULT 'YES',
  PRIMARY KEY (grantee, granted_role));
CREATE TABLE "vm$tab_privs" (grantee TEXT, owner TEXT, table_name TEXT, grantor TEXT, privilege TEXT, grantable TEXT,
  PRIMARY KEY (grantee, owner, table_name, privilege));
CREATE TABLE "vm$comments" (owner TEXT, table_name TEXT, column_name TEXT, comments TEXT);
CREATE TABLE "vm$quotas" (username TEXT, tablespace_name TEXT, max_bytes INTEGER, PRIMARY KEY (username, tablespace_name));

INSERT INTO "vm$roles" VALUES ('CONNECT', 2, 'NO'), ('RESOURCE', 3, 'NO'), ('DBA', 4, 'NO'),
  ('SELECT_CATALOG_ROLE', 5, 'NO'), ('EXECUTE_CATALOG_ROLE', 6, 'NO');
INSERT INTO "vm$sys_privs" VALUES ('CONNECT', 'CREATE SESSION', 'NO'),
  ('RESOURCE', 'CREATE TABLE', 'NO'), ('RESOURCE', 'CREATE SEQUENCE', 'NO'),
  ('RESOURCE', 'CREATE PROCEDURE', 'NO'), ('RESOURCE', 'CREATE TRIGGER', 'NO'),
  ('RESOURCE', 'CREATE TYPE', 'NO'), ('RESOURCE', 'CREATE CLUSTER', 'NO'),
  ('RESOURCE', 'CREATE INDEXTYPE', 'NO'), ('RESOURCE', 'CREATE OPERATOR', 'NO'),
  ('SELECT_CATALOG_ROLE', 'SELECT ANY DICTIONARY', 'NO'), ('SYS', 'SYSDBA', 'YES'), ('SYS', 'SYSOPER', 'YES');
INSERT INTO "vm$role_privs" VALUES ('SYS', 'DBA', 'YES', 'YES'), ('DBA', 'SELECT_CATALOG_ROLE', 'YES', 'YES');
INSERT INTO "vm$meta" VALUES ('next_object_id', 100), ('next_user_id', 100), ('next_constraint', 10000);
INSERT INTO "vm$objects" (object_id, owner, object_name, object_type, created, last_ddl_time, timestamp)
  VALUES (10, 'SYS', 'DUAL', 'TABLE', datetime('now'), datetime('now'), datetime('now'));
INSERT INTO "vm$synonyms" VALUES (11, 'PUBLIC', 'DUAL', 'SYS', 'DUAL', NULL);
INSERT INTO "vm$tab_privs" VALUES ('PUBLIC', 'SYS', 'DUAL', 'SYS', 'SELECT', 'NO');
