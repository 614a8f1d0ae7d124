// Tables, their storage options, partitions and constraint changes as the LOCAL instance records
// them: DDL in the shapes Velmora writes, read back through the dictionary views.
#include "DdlSessionTest.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Each test sends DDL through run(), which is for statements expected to succeed, and then reads
// the dictionary back with rows(), which gives one string per row with its columns joined by '|'
// and NULL shown as an empty cell. Statements whose outcome matters go through errorOf(), which
// gives the Oracle error number without its prefix, or 0 when the statement passes. Within a test
// the statements build on each other: later checks rely on the rows, names and states that earlier
// ones left, so they can't be reordered freely. Tables such as EMP and EMP_LOAD are used without
// being created here, so they must already exist in the session's schema.
class TableDdl : public DdlSessionTest
{
};

// Follows one table from CREATE through a chain of ALTERs, so the second read shows both what
// changed and what had to survive.
TEST_F(TableDdl, PhysicalAttributesAndStorageReadBack)
{
    // The shape of a generated CREATE TABLE: attributes, STORAGE with every parameter, options.
    run(QStringLiteral("CREATE TABLE SCOTT.T_PHYS\r\n(\r\n  ID   NUMBER(10),\r\n  NAME VARCHAR2(20 BYTE)\r\n)\r\n"
                       "   TABLESPACE  USERS\r\n   PCTFREE   20\r\n   PCTUSED   40\r\n   INITRANS  4\r\n   MAXTRANS  200\r\n"
                       "   STORAGE ( \r\n            INITIAL     131072\r\n            MINEXTENTS  2\r\n            NEXT        1M\r\n"
                       "            MAXEXTENTS  UNLIMITED\r\n            PCTINCREASE 5\r\n            BUFFER_POOL KEEP\r\n"
                       "            FREELISTS 3\r\n            FREELIST GROUPS 2\r\n           )\r\n"
                       "  NOLOGGING\r\n  PARALLEL ( DEGREE 4 INSTANCES 2 )\r\n  ENABLE ROW MOVEMENT\r\n  CACHE\r\n  MONITORING\r\n"));
    // The whole row is compared as one string, so the select list and the expected cells must keep
    // the same order. Values come back normalised: NEXT 1M as 1048576 (1024 * 1024), MAXEXTENTS
    // UNLIMITED as 2147483645, NOLOGGING as NO. trim() keeps padding in the text columns out of
    // the comparison.
    EXPECT_EQ(rows(QStringLiteral("select tablespace_name, pct_free, pct_used, ini_trans, max_trans, initial_extent, min_extents, "
                                  "next_extent, max_extents, pct_increase, buffer_pool, freelists, freelist_groups, logging, "
                                  "trim(degree), trim(instances), row_movement, trim(cache), monitoring, partitioned "
                                  "from all_all_tables where owner = 'SCOTT' and table_name = 'T_PHYS'")),
              QStringList{QStringLiteral("USERS|20|40|4|200|131072|2|1048576|2147483645|5|KEEP|3|2|NO|4|2|ENABLED|Y|YES|NO")});

    // ALTER changes one attribute and keeps the others; STORAGE merges parameter by parameter.
    run(QStringLiteral("ALTER TABLE SCOTT.T_PHYS\r\n PCTFREE 30;"));
    // Only NEXT is named here, so INITIAL must still read 131072 at the end. Replacing the whole
    // STORAGE clause instead of merging it would lose that value.
    run(QStringLiteral("ALTER TABLE SCOTT.T_PHYS\r\n STORAGE ( NEXT 2097152 );"));
    // Three options in one statement, without commas. NOPARALLEL reads back as degree 1, not as an
    // empty cell.
    run(QStringLiteral("ALTER TABLE SCOTT.T_PHYS LOGGING NOPARALLEL DISABLE ROW MOVEMENT"));
    // MOVE names only a tablespace. The attributes set before it, such as PCTFREE 30 from the
    // first ALTER and PCTUSED 40 from the CREATE, have to come through the move unchanged.
    run(QStringLiteral("ALTER TABLE SCOTT.T_PHYS MOVE TABLESPACE SYSTEM"));
    // This read goes through USER_TABLES with no owner filter, so it also depends on the session's
    // own schema being SCOTT, the owner named in the DDL.
    EXPECT_EQ(rows(QStringLiteral("select tablespace_name, pct_free, pct_used, initial_extent, next_extent, logging, trim(degree), "
                                  "row_movement from user_tables where table_name = 'T_PHYS'")),
              QStringList{QStringLiteral("SYSTEM|30|40|131072|2097152|YES|1|DISABLED")});
}

// Checks that each refusal carries its specific error number, since a general failure would not
// tell a bad value from an unknown keyword.
TEST_F(TableDdl, OptionsOutsideOraclesGrammarAreRefused)
{
    // Neighbouring cases separate errors that are easily confused. A known STORAGE parameter with
    // a malformed size gives 2180, and the suffix P is refused just like X, while an unknown
    // parameter gives 2143. Among the partition cases, a bound of 5 after MAXVALUE breaks the
    // ascending order (14037), and a repeated partition name gives 14012. In "next 8192 minextents
    // 2" the NEXT part alone would be allowed, but one forbidden parameter refuses the whole
    // clause.
    const struct {
        const char *sql;
        int code;
    } cases[] = {
        {"create table t_bad (a number) storage (initial 10X)", 2180},
        {"create table t_bad (a number) storage (initial 10P)", 2180},
        {"create table t_bad (a number) storage (colour red)", 2143},
        {"create table t_bad (a number) pctfree 120", 2211},
        {"create table t_bad (a number) parallel ( speed 4 )", 922},
        {"create table t_bad (a number) organization sideways", 922},
        {"create table t_bad (a number) organization index", 25175},
        {"create table t_bad (a number) partition by range (b) (partition p1 values less than (1))", 904},
        {"create table t_bad (a number) partition by list (a, a) (partition p1 values (1))", 14304},
        {"create table t_bad (a number) partition by range (a) (partition p1 values less than (maxvalue), "
         "partition p2 values less than (5))",
         14037},
        {"create table t_bad (a number) partition by range (a) (partition p1 values less than (1), "
         "partition p1 values less than (2))",
         14012},
        {"alter table emp flurb", 1735},
        {"alter table emp drop partition p1", 14501},
        // An existing segment's INITIAL and MINEXTENTS change only by MOVE or REBUILD; an index's
        // PCTFREE only by REBUILD, its PCTUSED never.
        {"alter table emp storage ( initial 131072 )", 2203},
        {"alter table emp storage ( next 8192 minextents 2 )", 2203},
        {"alter index pk_emp storage ( initial 131072 )", 2203},
        {"alter index pk_emp pctfree 5", 2243},
        {"alter index pk_emp pctused 40", 2243},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
    // wrong case.
    for (const auto &c : cases) {
        // Adds the statement to the failure message; without it a mismatch would show just two
        // numbers and not which case they belong to.
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorOf(QString::fromLatin1(c.sql)), c.code);
    }
    // A refused CREATE must leave no table behind. The cases also need this among themselves,
    // because they reuse the name T_BAD and a leftover table could make a later case fail for the
    // wrong reason.
    EXPECT_TRUE(rows(QStringLiteral("select table_name from user_tables where table_name = 'T_BAD'")).isEmpty());
}

// Covers a partitioned table from creation to drop: what the views record, which rows each
// partition holds, and how an index and a second, hash-partitioned table take their partitions.
TEST_F(TableDdl, PartitionsAreRecordedAndActOnTheirRows)
{
    // P1 lists its subpartitions and its own attributes, while P2 and P3 give nothing but a bound.
    // That makes the defaults visible next to explicit values in the same read.
    run(QStringLiteral("CREATE TABLE SCOTT.T_PART\r\n(\r\n  ID   NUMBER,\r\n  CODE VARCHAR2(5)\r\n)\r\n"
                       " PARTITION BY RANGE (ID)\r\nSUBPARTITION BY HASH (CODE)\r\n (\r\n"
                       "   PARTITION P1 VALUES LESS THAN  (10)\r\n   NOLOGGING\r\n   TABLESPACE  SYSTEM\r\n"
                       "    (\r\n       SUBPARTITION P1_A  TABLESPACE USERS  ,\r\n       SUBPARTITION P1_B  TABLESPACE SYSTEM  \r\n    ),\r\n"
                       "   PARTITION P2 VALUES LESS THAN  (20),\r\n"
                       "   PARTITION P3 VALUES LESS THAN  (maxvalue)\r\n )"));
    // P2 and P3 name no subpartitions and still count one each, in USERS and with logging on. The
    // lower-case maxvalue of the DDL reads back as MAXVALUE.
    EXPECT_EQ(rows(QStringLiteral("select partition_name, high_value, partition_position, subpartition_count, tablespace_name, logging, "
                                  "composite from user_tab_partitions where table_name = 'T_PART' order by partition_position")),
              (QStringList{QStringLiteral("P1|10|1|2|SYSTEM|NO|YES"), QStringLiteral("P2|20|2|1|USERS|YES|YES"),
                           QStringLiteral("P3|MAXVALUE|3|1|USERS|YES|YES")}));
    // A subpartition's own tablespace wins over its partition's: P1 is in SYSTEM, yet P1_A reads
    // USERS.
    EXPECT_EQ(rows(QStringLiteral("select subpartition_name, tablespace_name from user_tab_subpartitions where table_name = 'T_PART' "
                                  "and partition_name = 'P1' order by subpartition_position")),
              (QStringList{QStringLiteral("P1_A|USERS"), QStringLiteral("P1_B|SYSTEM")}));
    // The last cell counts the columns of the partitioning key, ID alone. The subpartitioning
    // column CODE is not included in it.
    EXPECT_EQ(rows(QStringLiteral("select partitioning_type, subpartitioning_type, partition_count, partitioning_key_count "
                                  "from user_part_tables where table_name = 'T_PART'")),
              QStringList{QStringLiteral("RANGE|HASH|3|1")});
    EXPECT_EQ(rows(QStringLiteral("Select NAME, rtrim(object_type) object_type, COLUMN_NAME   FROM ALL_PART_KEY_COLUMNS  Where owner = 'SCOTT'"
                                  "    and object_type = 'TABLE'    and NAME = 'T_PART'  ORDER BY NAME, COLUMN_POSITION ")),
              QStringList{QStringLiteral("T_PART|TABLE|ID")});
    // The subpartitioning key has a view of its own, so CODE must appear here and not among the
    // partitioning key columns read above.
    EXPECT_EQ(rows(QStringLiteral("select column_name from all_subpart_key_columns where name = 'T_PART'")), QStringList{QStringLiteral("CODE")});
    EXPECT_EQ(rows(QStringLiteral("select partitioned from user_tables where table_name = 'T_PART'")), QStringList{QStringLiteral("YES")});

    // The bounds are exclusive upper limits of 10, 20 and MAXVALUE, so 5 goes to P1, 15 to P2, and
    // both 25 and 35 to P3. The row counts after the next two ALTERs rest on this spread.
    for (int id : {5, 15, 25, 35})
        run(QStringLiteral("insert into t_part values (%1, 'x')").arg(id));
    // Dropping a partition deletes its rows: 15 disappears and is not moved into P3, although P3's
    // bound would admit it.
    run(QStringLiteral("ALTER TABLE SCOTT.T_PART DROP PARTITION P2"));
    EXPECT_EQ(rows(QStringLiteral("select id from t_part order by id")),
              (QStringList{QStringLiteral("5"), QStringLiteral("25"), QStringLiteral("35")}));
    // TRUNCATE empties P3, removing 25 and 35, but keeps the partition itself, as the position
    // check below confirms.
    run(QStringLiteral("ALTER TABLE SCOTT.T_PART TRUNCATE PARTITION P3"));
    EXPECT_EQ(rows(QStringLiteral("select id from t_part order by id")), QStringList{QStringLiteral("5")});
    // Positions close up after a drop: P3 was third and is now second, with no gap where P2 stood.
    EXPECT_EQ(rows(QStringLiteral("select partition_name, partition_position from user_tab_partitions where table_name = 'T_PART' "
                                  "order by 2")),
              (QStringList{QStringLiteral("P1|1"), QStringLiteral("P3|2")}));
    // The last partition already reaches MAXVALUE, so no bound can lie above it and ADD is
    // refused, whatever number is given.
    EXPECT_EQ(errorOf(QStringLiteral("ALTER TABLE SCOTT.T_PART ADD PARTITION P9 VALUES LESS THAN (99)")), 14074);
    EXPECT_EQ(errorOf(QStringLiteral("ALTER TABLE SCOTT.T_PART DROP PARTITION NOPE")), 2149);

    // A local index follows the table's partitions.
    run(QStringLiteral("CREATE INDEX SCOTT.T_PART_IX ON SCOTT.T_PART (ID) LOCAL"));
    // The index was created after P2 was dropped, so it takes the names and bounds of the two
    // partitions that remain.
    EXPECT_EQ(rows(QStringLiteral("select partition_name, high_value from user_ind_partitions where index_name = 'T_PART_IX' "
                                  "order by partition_position")),
              (QStringList{QStringLiteral("P1|10"), QStringLiteral("P3|MAXVALUE")}));
    EXPECT_EQ(rows(QStringLiteral("select locality, partition_count from user_part_indexes where index_name = 'T_PART_IX'")),
              QStringList{QStringLiteral("LOCAL|2")});

    // Hash partitions by count, named by the instance, in the STORE IN tablespaces in turn.
    run(QStringLiteral("create table t_hash (a number) partition by hash (a) partitions 3 store in (users, system)"));
    // Three partitions over two tablespaces wrap around, so the third is in USERS again. The
    // partition names are left out of the check because the instance chooses them.
    EXPECT_EQ(rows(QStringLiteral("select tablespace_name from user_tab_partitions where table_name = 'T_HASH' order by partition_position")),
              (QStringList{QStringLiteral("USERS"), QStringLiteral("SYSTEM"), QStringLiteral("USERS")}));
    // Dropping the table must also clear the partition records of the table and of its local
    // index; both views are checked, as either could keep stale rows.
    run(QStringLiteral("drop table t_part"));
    EXPECT_TRUE(rows(QStringLiteral("select * from user_tab_partitions where table_name = 'T_PART'")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select * from user_ind_partitions where index_name = 'T_PART_IX'")).isEmpty());
}

// Each change is followed by a statement that the constraint or column should now accept or
// refuse, so enforcement is tested as well as the dictionary record.
TEST_F(TableDdl, ConstraintsAndColumnsChangeAndAreEnforcedAsChanged)
{
    run(QStringLiteral("create table t_con (id number(5) constraint t_con_pk primary key, name varchar2(10), qty number)"));
    // The foreign key names no column of T_CON, so it refers to that table's primary key, ID.
    run(QStringLiteral("create table t_child (id number primary key, con_id number constraint t_child_fk references t_con)"));
    run(QStringLiteral("insert into t_con values (1, 'one', 5)"));
    run(QStringLiteral("insert into t_child values (1, 1)"));
    // Kept for the last check of this test. value(0) gives an empty string if no row comes back,
    // so a failed read shows up there as a count of 0 and not as an index out of range.
    const QString rowid = rows(QStringLiteral("select rowid from t_con where id = 1")).value(0);

    // A check added, disabled, violated, then refused on enabling until the row is gone.
    run(QStringLiteral("alter table t_con add constraint t_con_qty check (qty > 0)"));
    // A quantity of -1 breaks qty > 0. The same INSERT is repeated after the constraint is
    // disabled, so the constraint state is all that differs between the two results.
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_con values (2, 'two', -1)")), 2290);
    run(QStringLiteral("ALTER TABLE SCOTT.T_CON MODIFY CONSTRAINT T_CON_QTY DISABLE"));
    // Zero means the statement passed. The row with id 2 now stays in the table and is what makes
    // the next ENABLE fail.
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_con values (2, 'two', -1)")), 0);
    // Enabling checks the rows already stored, and finding a violation gives 2293, a different
    // number from the 2290 of a refused INSERT. The constraint stays disabled until the DELETE
    // below removes the row.
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_con enable constraint t_con_qty")), 2293);
    run(QStringLiteral("delete from t_con where id = 2"));
    run(QStringLiteral("alter table t_con enable constraint t_con_qty"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_con values (3, 'three', -3)")), 2290);

    // The primary key cannot be disabled or dropped while a foreign key depends on it.
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_con disable constraint t_con_pk")), 2297);
    // The two refusals have their own numbers: 2297 for disabling a key that is depended on, 2273
    // for dropping it.
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_con drop constraint t_con_pk")), 2273);
    run(QStringLiteral("alter table t_child disable constraint t_child_fk"));
    // There is no parent 99, so this orphan row gets in only while the foreign key is disabled.
    run(QStringLiteral("insert into t_child values (2, 99)"));
    // Validation on enabling finds the orphan and gives 2298, the foreign key's counterpart of
    // 2293 for a check.
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_child enable constraint t_child_fk")), 2298);
    run(QStringLiteral("delete from t_child where id = 2"));
    run(QStringLiteral("alter table t_child enable constraint t_child_fk"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_child values (3, 99)")), 2291);
    // The child row (1, 1) inserted at the start still points to this parent, so the delete is
    // refused with 2292. That keeps row 1 in place for the ROWID check at the end.
    EXPECT_EQ(errorOf(QStringLiteral("delete from t_con where id = 1")), 2292);

    // Columns: longer, NOT NULL and back, refused when the data does not fit; dropped.
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_con modify (name varchar2(2))")), 1441);
    // Changes length and nullability together. It works because the one row left has a name,
    // 'one'; that same value, three characters long, is why shrinking to 2 was refused just
    // before.
    run(QStringLiteral("alter table t_con modify (name varchar2(30) not null)"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_con values (4, null, 1)")), 1400);
    // Gives no data type, so only the nullability may change. The read below expects the length
    // still to be 30.
    run(QStringLiteral("alter table t_con modify (name null)"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_con values (4, null, 1)")), 0);
    EXPECT_EQ(rows(QStringLiteral("select data_length, nullable from user_tab_columns where table_name = 'T_CON' and column_name = 'NAME'")),
              QStringList{QStringLiteral("30|Y")});
    run(QStringLiteral("alter table t_con rename constraint t_con_qty to t_con_qty_pos"));
    // Shows that the renamed constraint is still enforced and did not merely change its name in
    // the dictionary.
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_con values (5, 'x', -5)")), 2290);
    // The check constraint on QTY has to go with its column. The constraint list below expects
    // nothing but the primary key, so a leftover T_CON_QTY_POS would fail it.
    run(QStringLiteral("alter table t_con drop column qty"));
    EXPECT_EQ(rows(QStringLiteral("select column_name, column_id from user_tab_columns where table_name = 'T_CON' order by 2")),
              (QStringList{QStringLiteral("ID|1"), QStringLiteral("NAME|2")}));
    EXPECT_EQ(rows(QStringLiteral("select constraint_name from user_constraints where table_name = 'T_CON' order by 1")),
              QStringList{QStringLiteral("T_CON_PK")});
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_con drop column id")), 12992); // a foreign key depends on it
    // Every rebuild kept the first row's ROWID.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from t_con where rowid = '%1'").arg(rowid)), QStringList{QStringLiteral("1")});
}

// Walks one index through its ALTER forms, reading the dictionary after the switches are set and
// again after they are undone.
TEST_F(TableDdl, IndexesAreRebuiltRenamedAndSwitched)
{
    run(QStringLiteral("create table t_ix (a number, b varchar2(10))"));
    run(QStringLiteral("CREATE INDEX SCOTT.T_IX_A ON SCOTT.T_IX (A) TABLESPACE USERS PCTFREE 10"));
    // Tablespace, PCTFREE and INITIAL are all given with REBUILD, since a plain ALTER INDEX
    // refuses them with 2203 or 2243.
    run(QStringLiteral("ALTER INDEX SCOTT.T_IX_A REBUILD TABLESPACE SYSTEM PCTFREE 25 STORAGE (INITIAL 131072)"));
    run(QStringLiteral("ALTER INDEX SCOTT.T_IX_A PARALLEL 3"));
    // Status and visibility are separate properties: the index becomes unusable here and invisible
    // in the next statement, and the read must show both at once.
    run(QStringLiteral("ALTER INDEX SCOTT.T_IX_A UNUSABLE"));
    run(QStringLiteral("ALTER INDEX SCOTT.T_IX_A INVISIBLE"));
    EXPECT_EQ(rows(QStringLiteral("select tablespace_name, pct_free, initial_extent, trim(degree), status, visibility from user_indexes "
                                  "where index_name = 'T_IX_A'")),
              QStringList{QStringLiteral("SYSTEM|25|131072|3|UNUSABLE|INVISIBLE")});
    // A bare REBUILD makes the unusable index VALID again, and VISIBLE then undoes the other
    // switch. COALESCE only has to be accepted; nothing is read back for it.
    run(QStringLiteral("ALTER INDEX SCOTT.T_IX_A REBUILD"));
    run(QStringLiteral("ALTER INDEX SCOTT.T_IX_A VISIBLE"));
    run(QStringLiteral("ALTER INDEX SCOTT.T_IX_A COALESCE"));
    run(QStringLiteral("ALTER INDEX SCOTT.T_IX_A RENAME TO T_IX_A2"));
    EXPECT_EQ(rows(QStringLiteral("select index_name, status, visibility from user_indexes where table_name = 'T_IX'")),
              QStringList{QStringLiteral("T_IX_A2|VALID|VISIBLE")});
    // The renamed index still serves: dropping it by its new name works, the old name is gone.
    EXPECT_EQ(errorOf(QStringLiteral("drop index t_ix_a")), 1418);
    // 2243 covers both a real attribute given without REBUILD, such as TABLESPACE, and a word that
    // means nothing. The new name in RENAME TO can't carry a schema, hence 14047.
    const struct {
        const char *sql;
        int code;
    } cases[] = {
        {"alter index nope rebuild", 1418},
        {"alter index t_ix_a2 tablespace users", 2243},
        {"alter index t_ix_a2 frobnicate", 2243},
        {"alter index t_ix_a2 rename to scott.other", 14047},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorOf(QString::fromLatin1(c.sql)), c.code);
    }
    run(QStringLiteral("drop index t_ix_a2"));
}

// Statistics start with ANALYZE and are emptied by DELETE STATISTICS; exact values are compared
// only where they don't depend on the storage layout.
TEST_F(TableDdl, AnalyzeFillsAndDeletesStatistics)
{
    run(QStringLiteral("create table t_stat (a number, b varchar2(20))"));
    // The marker %1 appears twice and arg() replaces both, so i = 3 inserts (3, 'row number 3').
    for (int i = 0; i < 10; ++i)
        run(QStringLiteral("insert into t_stat values (%1, 'row number %1')").arg(i));
    run(QStringLiteral("ANALYZE TABLE SCOTT.T_STAT COMPUTE STATISTICS "));
    const QStringList stats = rows(QStringLiteral("select num_rows, blocks, avg_row_len, last_analyzed from user_tables where table_name = 'T_STAT'"));
    // ASSERT stops the test here, because first() on an empty list below would be invalid.
    ASSERT_EQ(stats.size(), 1);
    const QStringList cells = stats.first().split(QLatin1Char('|'));
    EXPECT_EQ(cells.value(0), QStringLiteral("10"));
    // Block count and row length depend on how rows are stored, so only lower bounds are checked.
    // The text in B alone has 12 characters ('row number 3'), which puts the average above 10.
    EXPECT_GT(cells.value(1).toInt(), 0);
    EXPECT_GT(cells.value(2).toInt(), 10);
    EXPECT_FALSE(cells.value(3).isEmpty());
    // Checks only that the ESTIMATE form is accepted; the figures it produces are not read before
    // the next statement deletes them.
    run(QStringLiteral("ANALYZE TABLE SCOTT.T_STAT ESTIMATE STATISTICS SAMPLE 20 PERCENT"));
    run(QStringLiteral("ANALYZE TABLE SCOTT.T_STAT DELETE STATISTICS "));
    // A lone '|' is two empty cells: both the row count and the analysis date are NULL again.
    EXPECT_EQ(rows(QStringLiteral("select num_rows, last_analyzed from user_tables where table_name = 'T_STAT'")), QStringList{QStringLiteral("|")});
    EXPECT_EQ(errorOf(QStringLiteral("analyze table nope compute statistics")), 942);
}

// Mixes explicit clauses, a clause shared by two columns and a column added later, so given values
// and defaults appear side by side in one result.
TEST_F(TableDdl, LobStorageClausesReadBackInAllLobs)
{
    // C has its own named segment, while B and N share one clause and so can't be given a segment
    // name. The chunk of 16000 isn't a multiple of the 8192 block and is rounded up to 16384, two
    // blocks.
    run(QStringLiteral(
        "create table t_lob (id number, c clob, b blob, n nclob) lob (c) store as securefile c_seg "
        "(tablespace users disable storage in row chunk 16000 cache retention auto) lob (b, n) store as "
        "basicfile (nocache nologging pctversion 5)"));
    run(QStringLiteral(
        "alter table t_lob add (z blob) lob (z) store as z_seg (enable storage in row cache reads)"));
    // An unnamed segment and its index take SYS_LOB/SYS_IL names from the table and the column.
    const QString id
        = rows(QStringLiteral("select object_id from user_objects where object_name = 'T_LOB'")).value(0);
    // Builds the common part of the generated names: the object id padded with zeros to ten
    // digits, then C0000. With id 123 this is 0000000123C0000, and '@3$$' becomes
    // 0000000123C00003$$ for B, the third column. The single digit in the expected strings holds
    // only for column positions below 10.
    const QString sys = QStringLiteral("%1C0000").arg(id.toInt(), 10, 10, QLatin1Char('0'));
    // A segment name covers just the segment: C_SEG is named by the user, yet its index still has
    // a SYS_IL name. Z doesn't say which kind of LOB it is and reads as securefile, while CACHE
    // READS comes back as the one word CACHEREADS.
    EXPECT_EQ(rows(QStringLiteral(
                  "select column_name, segment_name, tablespace_name, index_name, chunk, cache, logging, "
                  "in_row, securefile from user_lobs where table_name = 'T_LOB' order by column_name")),
        (QStringList {QStringLiteral("B|SYS_LOB@3$$|USERS|SYS_IL@3$$|8192|NO|NO|YES|NO"),
             QStringLiteral("C|C_SEG|USERS|SYS_IL@2$$|16384|YES|YES|NO|YES"),
             QStringLiteral("N|SYS_LOB@4$$|USERS|SYS_IL@4$$|8192|NO|NO|YES|NO"),
             QStringLiteral("Z|Z_SEG|USERS|SYS_IL@5$$|8192|CACHEREADS|YES|YES|YES")})
            .replaceInStrings(QStringLiteral("@"), sys));
    // A LOB column without a clause has Oracle's defaults, logged as its table is.
    run(QStringLiteral("create table t_lob_plain (a clob) nologging"));
    // LOGGING is NO only because the table was created with NOLOGGING; the other cells are the
    // defaults.
    EXPECT_EQ(rows(QStringLiteral(
                  "select chunk, cache, logging, in_row, securefile from user_lobs where table_name = "
                  "'T_LOB_PLAIN'")),
        QStringList {QStringLiteral("8192|NO|NO|YES|YES")});
    struct Case
    {
        const char *sql;
        int code;
    };
    // 22853 is expected both for a column that isn't a LOB and for an unknown option. One segment
    // name for two columns gives 22855, a chunk of 40000 exceeds the 32K limit (22851), and a
    // column that doesn't exist gives 904.
    const Case cases[] = {
        {"create table t_lob_bad (a clob, v varchar2(9)) lob (v) store as (cache)", 22853},
        {"create table t_lob_bad (a clob, v clob) lob (a, v) store as seg1 (cache)", 22855},
        {"create table t_lob_bad (a clob) lob (a) store as (chunk 40000)", 22851},
        {"create table t_lob_bad (a clob) lob (a) store as (frobnicate)", 22853},
        {"create table t_lob_bad (a clob) lob (x) store as (cache)", 904},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorOf(QString::fromLatin1(c.sql)), c.code);
    }
    // count(*) returns a row even when nothing matches, so the expected result is '0' and not an
    // empty list.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from user_tables where table_name = 'T_LOB_BAD'")),
        QStringList {QStringLiteral("0")});
}

TEST_F(TableDdl, RelyAndOnePrimaryKey)
{
    // One constraint is enabled and the other disabled, both with RELY, so that the flag can be
    // seen to be independent of the status.
    run(QStringLiteral("create table t_rely (id number constraint t_rely_pk primary key rely, x number, "
                       "constraint t_rely_ck check (x > 0) rely disable novalidate)"));
    // Held in a variable because the same read follows each change. Sorting by name puts T_RELY_CK
    // first, which value(0) below relies on.
    const QString sql = QStringLiteral("select constraint_name, rely, status from user_constraints where table_name = 'T_RELY' "
                                       "order by constraint_name");
    EXPECT_EQ(rows(sql), (QStringList {QStringLiteral("T_RELY_CK|RELY|DISABLED"), QStringLiteral("T_RELY_PK|RELY|ENABLED")}));
    run(QStringLiteral("alter table t_rely modify constraint t_rely_pk norely"));
    // One MODIFY CONSTRAINT carries two changes: it clears RELY and enables the check. A cleared
    // RELY reads as NULL, hence the two bars in a row in the next expectation.
    run(QStringLiteral("alter table t_rely modify constraint t_rely_ck norely enable novalidate"));
    EXPECT_EQ(rows(sql), (QStringList {QStringLiteral("T_RELY_CK||ENABLED"), QStringLiteral("T_RELY_PK||ENABLED")}));
    run(QStringLiteral("alter table t_rely modify constraint t_rely_ck rely"));
    // Setting RELY again must leave the status alone, so the check stays ENABLED.
    EXPECT_EQ(rows(sql).value(0), QStringLiteral("T_RELY_CK|RELY|ENABLED"));
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_rely modify constraint nosuch rely")), 2430);
    // A second primary key, however it comes, is refused and leaves nothing behind.
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_rely add constraint t_rely_pk2 primary key (x)")), 2260);
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_rely add primary key (x)")), 2260);
    EXPECT_EQ(errorOf(QStringLiteral("create table t_rely2 (a number primary key, b number primary key)")), 2260);
    // After the refused additions exactly one primary key remains, the original one.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from user_constraints where table_name = 'T_RELY' and constraint_type = 'P'")),
        QStringList {QStringLiteral("1")});
}

// Covers the ways a key gets its index: created inside USING INDEX, named there, found by its
// columns, or built with given attributes.
TEST_F(TableDdl, KeyIndexKeepsTheNameUsingIndexGives)
{
    // The index is created within the statement that creates its table, under a name different
    // from the constraint's. Both names must be kept apart in the dictionary.
    run(QStringLiteral("create table t_ui (id number, constraint t_ui_pk primary key (id) using index (create unique index "
                       "t_ui_ix on t_ui (id) tablespace users))"));
    run(QStringLiteral("create table t_ui2 (id number, v number)"));
    run(QStringLiteral("create index t_ui2_ix on t_ui2 (id)"));
    // T_UI2_IX is an ordinary nonunique index, and the key adopts it as it is and doesn't build
    // one of its own.
    run(QStringLiteral("alter table t_ui2 add constraint t_ui2_pk primary key (id) using index t_ui2_ix"));
    // Without USING INDEX the key takes an index on exactly its columns, as Oracle does.
    run(QStringLiteral("create unique index t_ui2_v on t_ui2 (v)"));
    run(QStringLiteral("alter table t_ui2 add constraint t_ui2_uk unique (v)"));
    // The pattern also matches T_UI4, so this read and the next have to come before that table is
    // created. In the order by name, '2' sorts before '_', which puts T_UI2_PK ahead of T_UI_PK.
    EXPECT_EQ(rows(QStringLiteral("select table_name, constraint_name, index_name from user_constraints where table_name like "
                                  "'T_UI%' and constraint_type in ('P', 'U') order by 2")),
        (QStringList {QStringLiteral("T_UI2|T_UI2_PK|T_UI2_IX"), QStringLiteral("T_UI2|T_UI2_UK|T_UI2_V"),
            QStringLiteral("T_UI|T_UI_PK|T_UI_IX")}));
    // No index named T_UI2_PK or T_UI2_UK may appear, and T_UI2_IX must stay NONUNIQUE although it
    // now serves a primary key.
    EXPECT_EQ(rows(QStringLiteral("select index_name, uniqueness, generated from user_indexes where table_name like 'T_UI%' "
                                  "order by 1")),
        (QStringList {QStringLiteral("T_UI2_IX|NONUNIQUE|N"), QStringLiteral("T_UI2_V|UNIQUE|N"),
            QStringLiteral("T_UI_IX|UNIQUE|N")}));
    run(QStringLiteral("insert into t_ui2 values (1, 1)"));
    // Only ID repeats here; V is 2 and new. Error 1 therefore comes from the primary key, which
    // must enforce uniqueness through a nonunique index.
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_ui2 values (1, 2)")), 1);
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_ui add constraint t_ui_uk unique (id) using index nosuch")), 1418);
    EXPECT_EQ(errorOf(QStringLiteral("create table t_ui3 (id number primary key using index nosuch)")), 1418);
    // The attributes USING INDEX gives are the key index's.
    run(QStringLiteral("create table t_ui4 (id number constraint t_ui4_pk primary key using index tablespace app_index "
                       "pctfree 30, v number, constraint t_ui4_uk unique (v) using index (create unique index t_ui4_v on "
                       "t_ui4 (v) tablespace app_index initrans 5))"));
    // What USING INDEX leaves out falls back to index defaults: INITRANS 2 for T_UI4_PK, which
    // gives only PCTFREE 30, and PCTFREE 10 for T_UI4_V, which gives only INITRANS 5.
    EXPECT_EQ(rows(QStringLiteral("select index_name, tablespace_name, pct_free, ini_trans from user_indexes where "
                                  "table_name = 'T_UI4' order by 1")),
        (QStringList {QStringLiteral("T_UI4_PK|APP_INDEX|30|2"), QStringLiteral("T_UI4_V|APP_INDEX|10|5")}));
}

// Checks which statements fill or clear which index's statistics, as well as the figures
// themselves.
TEST_F(TableDdl, IndexStatisticsFromAnalyzeAndDbmsStats)
{
    run(QStringLiteral("create table t_ixst (a number constraint t_ixst_pk primary key, b varchar2(10))"));
    run(QStringLiteral("create index t_ixst_b on t_ixst (b)"));
    // B is NULL for i from 0 to 5 and then 0, 1, 0, 1 for 6 to 9. Its index thus has 4 entries
    // with 2 distinct keys, while the primary key's has 10 of each.
    for (int i = 0; i < 10; ++i)
        run(QStringLiteral("insert into t_ixst values (%1, %2)").arg(i).arg(i < 6 ? QStringLiteral("null") : QString::number(i % 2)));
    // nvl2 reduces the analysis time to Y or N, since the time itself changes with every run and
    // couldn't be compared.
    const QString sql = QStringLiteral("select index_name, num_rows, distinct_keys, leaf_blocks, blevel, "
                                       "nvl2(last_analyzed, 'Y', 'N') from user_indexes where table_name = 'T_IXST' order by 1");
    EXPECT_EQ(rows(sql), (QStringList {QStringLiteral("T_IXST_B|||||N"), QStringLiteral("T_IXST_PK|||||N")}));
    // Names one index, so the primary key's statistics must remain empty.
    run(QStringLiteral("analyze index t_ixst_b compute statistics"));
    // Rows whose key is all NULL have no entry in the index.
    EXPECT_EQ(rows(sql), (QStringList {QStringLiteral("T_IXST_B|4|2|1|0|Y"), QStringLiteral("T_IXST_PK|||||N")}));
    // Deleting a table's statistics clears those of its indexes too, including the ones gathered
    // by analysing the index directly.
    run(QStringLiteral("analyze table t_ixst delete statistics"));
    EXPECT_EQ(rows(sql), (QStringList {QStringLiteral("T_IXST_B|||||N"), QStringLiteral("T_IXST_PK|||||N")}));
    run(QStringLiteral("begin dbms_stats.gather_index_stats(user, 'T_IXST_PK'); end;"));
    // Ten small keys fit in one leaf block, which is also the root, so BLEVEL is 0.
    EXPECT_EQ(rows(sql).value(1), QStringLiteral("T_IXST_PK|10|10|1|0|Y"));
    // ANALYZE TABLE takes the table's indexes with it.
    run(QStringLiteral("analyze table t_ixst compute statistics"));
    EXPECT_EQ(rows(sql), (QStringList {QStringLiteral("T_IXST_B|4|2|1|0|Y"), QStringLiteral("T_IXST_PK|10|10|1|0|Y")}));
    EXPECT_EQ(errorOf(QStringLiteral("analyze index nosuch compute statistics")), 1418);
}

// LOGGING is NULL for the temporary and the external table, which is different from NO: the result
// must show an empty cell for them.
TEST_F(TableDdl, LoggingOfTablesWithoutSegmentsOfTheirOwn)
{
    run(QStringLiteral("create global temporary table t_log_tmp (a number)"));
    run(QStringLiteral("create table t_log_ext (a number) organization external (type oracle_loader default directory "
                       "data_pump_dir location ('a.csv'))"));
    run(QStringLiteral("create table t_log_no (a number) nologging"));
    // A clustered table is logged as its cluster is.
    run(QStringLiteral("create cluster t_log_cl (k number) nologging"));
    // The table says nothing about logging itself, so the NO expected for it can come only from
    // the NOLOGGING cluster.
    run(QStringLiteral("create table t_log_clt (k number) cluster t_log_cl (k)"));
    EXPECT_EQ(rows(QStringLiteral("select table_name, logging from user_tables where table_name like 'T_LOG%' order by 1")),
        (QStringList {QStringLiteral("T_LOG_CLT|NO"), QStringLiteral("T_LOG_EXT|"), QStringLiteral("T_LOG_NO|NO"),
            QStringLiteral("T_LOG_TMP|")}));
}

// Makes a table read only, tries changes to its rows and its structure, and then shows that READ
// WRITE lifts the block.
TEST_F(TableDdl, ReadOnlyTableRefusesChangesToItsRows)
{
    run(QStringLiteral("create table t_ro (a number)"));
    run(QStringLiteral("insert into t_ro values (1)"));
    run(QStringLiteral("alter table t_ro read only"));
    EXPECT_EQ(rows(QStringLiteral("select read_only from user_tables where table_name = 'T_RO'")), QStringList {QStringLiteral("YES")});
    // The MERGE joins on a = 1, the row that exists, so it would really update something if it
    // were let through. The DDL entries show that the block covers structure and storage as well
    // as rows.
    const char *const refused[] = {"insert into t_ro values (2)", "update t_ro set a = 3", "delete from t_ro",
        "merge into t_ro t using dual on (t.a = 1) when matched then update set t.a = 2", "truncate table t_ro",
        "alter table t_ro add (b number)", "alter table t_ro drop column a", "alter table t_ro move"};
    for (const char *sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(errorOf(QString::fromLatin1(sql)), 12081);
    }
    // The untouched value 1 shows that the refused statements had no partial effect before they
    // failed.
    EXPECT_EQ(rows(QStringLiteral("select a from t_ro")), QStringList {QStringLiteral("1")});
    run(QStringLiteral("alter table t_ro read write"));
    run(QStringLiteral("insert into t_ro values (2)"));
    // The subquery puts the row count in the same result: the original row and the one inserted
    // after READ WRITE make 2.
    EXPECT_EQ(rows(QStringLiteral("select read_only, (select count(*) from t_ro) from user_tables where table_name = 'T_RO'")),
        QStringList {QStringLiteral("NO|2")});
    run(QStringLiteral("create global temporary table t_ro_tmp (a number)"));
    // Temporary and external tables can't be made read only, and each kind has its own error
    // number.
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_ro_tmp read only")), 14451);
    EXPECT_EQ(errorOf(QStringLiteral("alter table emp_load read only")), 30657);
}

// Changes one part of an external table at a time, then checks that the parts not mentioned are
// still as created.
TEST_F(TableDdl, AlterExternalTableKeepsTheOtherParts)
{
    run(QStringLiteral("create table t_ext (a number, b varchar2(10)) organization external (type oracle_loader default "
                       "directory data_pump_dir access parameters (records delimited by newline) location ('a.csv')) "
                       "reject limit 5"));
    run(QStringLiteral("alter table t_ext default directory app_export_dir"));
    // The new list replaces a.csv. The first file names no directory and so falls under the
    // table's default, while the second carries its own.
    run(QStringLiteral("alter table t_ext location ('x.csv', data_pump_dir:'y.csv')"));
    run(QStringLiteral("alter table t_ext access parameters (records delimited by newline nologfile)"));
    // The type and the reject limit of 5 were never altered and must still be there. The access
    // parameters come back as the text between the parentheses, in the case it was written.
    EXPECT_EQ(rows(QStringLiteral("select type_name, default_directory_name, reject_limit, access_parameters from "
                                  "user_external_tables where table_name = 'T_EXT'")),
        QStringList {QStringLiteral("ORACLE_LOADER|APP_EXPORT_DIR|5|records delimited by newline nologfile")});
    // The query has no ORDER BY, so the expectation also depends on the files coming back in the
    // order of the LOCATION list.
    EXPECT_EQ(rows(QStringLiteral("select location, directory_name from user_external_locations where table_name = 'T_EXT'")),
        (QStringList {QStringLiteral("x.csv|APP_EXPORT_DIR"), QStringLiteral("y.csv|DATA_PUMP_DIR")}));
    run(QStringLiteral("create table t_ext_heap (a number)"));
    // A LOCATION clause means nothing to an ordinary table and is refused as an invalid option
    // (1735). On the external table the clause is known, so leaving out the parenthesis gives the
    // syntax error 906.
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_ext_heap location ('a.csv')")), 1735);
    EXPECT_EQ(errorOf(QStringLiteral("alter table t_ext location 'a.csv'")), 906);
}

TEST_F(TableDdl, SynonymOfADroppedTableIsInvalidUntilTheTableIsBack)
{
    run(QStringLiteral("create table t_syn_base (a number)"));
    run(QStringLiteral("create synonym t_syn for t_syn_base"));
    // Run after each step; the synonym itself is never altered, so a change in its status comes
    // from the base table alone.
    const QString sql = QStringLiteral("select status from user_objects where object_name = 'T_SYN'");
    EXPECT_EQ(rows(sql), QStringList {QStringLiteral("VALID")});
    run(QStringLiteral("drop table t_syn_base"));
    EXPECT_EQ(rows(sql), QStringList {QStringLiteral("INVALID")});
    // The query through the synonym reports 942, the number for a table that doesn't exist.
    EXPECT_EQ(errorOf(QStringLiteral("select * from t_syn")), 942);
    // Creating a table of the same name is enough to make the synonym VALID again, because it
    // refers to its target by name.
    run(QStringLiteral("create table t_syn_base (a number)"));
    EXPECT_EQ(rows(sql), QStringList {QStringLiteral("VALID")});
}

} // namespace
