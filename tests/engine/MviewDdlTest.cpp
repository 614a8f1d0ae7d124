// Materialized views and their logs as the LOCAL instance records them: DDL in the shapes
// Velmora's create dialogs write, read back through ALL_MVIEWS, ALL_MVIEW_LOGS and ALL_OBJECTS.
#include "DdlSessionTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Fixture for the materialized view, log and segment tests. SetUp builds the small master table
// MV_DEPT through the inherited run; each test then issues its DDL and reads the outcome back from
// dictionary views, from the container table or as an Oracle error number. A result row is
// compared as one string with its columns joined by '|', so an empty column shows as nothing
// between two bars. MV_DEPT is created before each test with no DROP first, so a test has to start
// on an instance that does not hold it yet.
class MviewDdl : public DdlSessionTest
{
protected:
    // The base SetUp has to come first, because the statements below go through the session
    // helpers of the base fixture.
    void SetUp() override
    {
        DdlSessionTest::SetUp();
        // The primary key on DEPTNO matters to the log tests: a log without a WITH clause records
        // primary keys, and a table without a key is refused with 12014.
        run(QStringLiteral(
            "CREATE TABLE MV_DEPT (DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14), LOC VARCHAR2(13))"));
        // Later counts rest on these two rows: a filled view of MV_DEPT holds 2, and 3 once
        // department 30 is added and the view refreshed.
        run(QStringLiteral("INSERT INTO MV_DEPT VALUES (10, 'ACCOUNTING', 'NEW YORK')"));
        run(QStringLiteral("INSERT INTO MV_DEPT VALUES (20, 'RESEARCH', 'DALLAS')"));
        run(QStringLiteral("COMMIT"));
    }
};

// Sends one script with nearly every clause the dialog can write, then checks that each clause
// reached the right dictionary column and that the clauses before AS did not leak into the stored
// query.
TEST_F(MviewDdl, DialogScriptRoundTrip)
{
    // The create dialog's script: storage, options, build, index tablespace, full refresh clause.
    run(QStringLiteral(
        "CREATE MATERIALIZED VIEW SCOTT.MV_ONE\r\n"
        "\r\n   TABLESPACE  USERS\r\n   PCTFREE   20\r\n   STORAGE ( \r\n            INITIAL     131072\r\n  "
        "         )\r\n"
        "\r\n  NOLOGGING\r\n  NOCACHE\r\n  NOCOMPRESS\r\n  NOPARALLEL \r\n  BUILD IMMEDIATE"
        "\r\n  USING INDEX TABLESPACE USERS"
        "\r\n  REFRESH FAST\r\n  ON DEMAND"
        "\r\n  START WITH TO_DATE('01.02.2027 10:00:00','dd.mm.yyyy hh24:mi:ss')"
        "\r\n  NEXT TO_DATE('02.02.2027 10:00:00','dd.mm.yyyy hh24:mi:ss')"
        "\r\n  WITH PRIMARY KEY\r\n  USING  MASTER ROLLBACK SEGMENT RBS01"
        "\r\n  FOR UPDATE\r\n  ENABLE QUERY REWRITE as \r\nselect deptno, dname from mv_dept"));
    // QUERY starts after the "as" and its line break, which gives "select deptno, dname from
    // mv_dept" and a QUERY_LEN of 33. FOR UPDATE yields the update log name, USLOG$_ plus the
    // view's name. LAST_REFRESH_TYPE is COMPLETE although the method is FAST, because the first
    // fill by BUILD IMMEDIATE runs the whole query.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT OWNER, MVIEW_NAME, CONTAINER_NAME, QUERY, QUERY_LEN, UPDATABLE, UPDATE_LOG, "
            "MASTER_ROLLBACK_SEG, MASTER_LINK, REWRITE_ENABLED, REFRESH_MODE, REFRESH_METHOD, BUILD_MODE, "
            "LAST_REFRESH_TYPE, STALENESS, COMPILE_STATE FROM ALL_MVIEWS WHERE MVIEW_NAME = 'MV_ONE'")),
        QStringList {QStringLiteral(
            "SCOTT|MV_ONE|MV_ONE|select deptno, dname from mv_dept|33|Y|USLOG$_MV_ONE|RBS01||Y|DEMAND|"
            "FAST|IMMEDIATE|COMPLETE|FRESH|VALID")});
    // BUILD IMMEDIATE fills the container during the CREATE, so both seeded departments are there
    // without a refresh.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM MV_ONE")), QStringList {QStringLiteral("2")});
    // One name stands for two objects, the view and its container table. The parentheses around
    // the list keep the preprocessor from reading its comma as a separator of macro arguments.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_ONE' ORDER BY 1")),
        (QStringList {QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("TABLE")}));
    // The storage clauses describe the container, so they are read from USER_TABLES and not from
    // the view's own row.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TABLESPACE_NAME, PCT_FREE FROM USER_TABLES WHERE TABLE_NAME = 'MV_ONE'")),
        QStringList {QStringLiteral("USERS|20")});
    // The date depends on when the test runs, so it is only required not to be empty. If the query
    // returns no row, value(0) gives an empty string, and the check fails then too.
    EXPECT_NE(rows(QStringLiteral("SELECT LAST_REFRESH_DATE FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_ONE'"))
                  .value(0),
        QString());
}

// Creates one view per combination of build and refresh clauses and compares eight attributes at
// once. The views pile up in the same schema, so each case needs a name of its own.
TEST_F(MviewDdl, BuildAndRefreshVariants)
{
    struct Case
    {
        const char *name;
        // Pasted straight after the view name, so a clause text that is not empty must begin with
        // white space. An empty one works because the text that follows starts with a blank.
        const char *clauses;
        const char *
            expected; // REFRESH_MODE|REFRESH_METHOD|BUILD_MODE|UPDATABLE|REWRITE_ENABLED|LAST_REFRESH_TYPE|STALENESS|rows
    };
    // With no clauses the view becomes DEMAND, FORCE and IMMEDIATE, without query rewrite. BUILD
    // DEFERRED leaves the container empty, hence 0 rows, refresh type NA and staleness UNUSABLE.
    // The other three cases fill it at once and count 2.
    const Case cases[] = {
        {"MV_DEFAULTS", "", "DEMAND|FORCE|IMMEDIATE|N|N|COMPLETE|FRESH|2"},
        {"MV_NEVER", "\r\n  BUILD DEFERRED\r\n  NEVER REFRESH\r\n  DISABLE QUERY REWRITE",
            "NEVER|NEVER|DEFERRED|N|N|NA|UNUSABLE|0"},
        {"MV_COMMIT",
            "\r\n  REFRESH COMPLETE\r\n  ON COMMIT\r\n  WITH ROWID\r\n  USING  DEFAULT MASTER ROLLBACK "
            "SEGMENT",
            "COMMIT|COMPLETE|IMMEDIATE|N|N|COMPLETE|FRESH|2"},
        // The dialog's default Location writes the rollback clause without a segment name.
        {"MV_NONAME",
            "\r\n  REFRESH FORCE\r\n  ON DEMAND\r\n  WITH PRIMARY KEY\r\n  USING  MASTER ROLLBACK "
            "SEGMENT\r\n  DISABLE QUERY REWRITE",
            "DEMAND|FORCE|IMMEDIATE|N|N|COMPLETE|FRESH|2"},
    };
    for (const Case &c : cases) {
        // The cases share the same assertion, so the trace is what names the failing view in the
        // output.
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // The two-argument form of arg() replaces both markers in one pass, so text put in for %1
        // is not searched again for %2.
        run(QStringLiteral("CREATE MATERIALIZED VIEW %1%2 as \r\nselect * from mv_dept")
                .arg(name, QString::fromLatin1(c.clauses)));
        // The SQL joins the attributes itself and ends with a count of the container's rows, so
        // each view gives a single cell. One arg() call fills both places of %1, the table name in
        // the subquery and the literal in the WHERE clause.
        const QStringList got = rows(QStringLiteral(
            "SELECT REFRESH_MODE || '|' || REFRESH_METHOD || '|' || BUILD_MODE || '|' || UPDATABLE "
            "|| '|' || REWRITE_ENABLED || '|' || LAST_REFRESH_TYPE || '|' || STALENESS || '|' || "
            "(SELECT count(*) FROM %1) FROM USER_MVIEWS WHERE MVIEW_NAME = '%1'")
                                         .arg(name));
        // Comparing with a list of one element also requires that USER_MVIEWS holds exactly one
        // row for the view.
        EXPECT_EQ(got, QStringList {QString::fromLatin1(c.expected)});
    }
}

// Follows views through change, refresh and drop, with the error number of each refused step. The
// order counts: later row counts depend on which inserts, deletes and refreshes have run before
// them.
TEST_F(MviewDdl, AlterAndDrop)
{
    run(QStringLiteral("CREATE MATERIALIZED VIEW MV_ALT REFRESH FAST ON DEMAND AS SELECT * FROM MV_DEPT"));
    // Changes method and mode together. The two ALTER statements after it name neither, and the
    // query below shows that they left COMPLETE and COMMIT in place.
    run(QStringLiteral("ALTER MATERIALIZED VIEW MV_ALT REFRESH COMPLETE ON COMMIT"));
    run(QStringLiteral("ALTER MATERIALIZED VIEW MV_ALT ENABLE QUERY REWRITE"));
    run(QStringLiteral("ALTER MATERIALIZED VIEW SCOTT.MV_ALT COMPILE"));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT REFRESH_METHOD, REFRESH_MODE, REWRITE_ENABLED, COMPILE_STATE FROM USER_MVIEWS "
                  "WHERE MVIEW_NAME = 'MV_ALT'")),
        QStringList {QStringLiteral("COMPLETE|COMMIT|Y|VALID")});
    // 955 is Oracle's "name is already used by an existing object": MV_ALT is taken by the first
    // CREATE.
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW MV_ALT AS SELECT * FROM MV_DEPT")), 955);
    // 942 is "table or view does not exist", raised for the table in the query. The count that
    // follows shows that neither the view nor a container was left under the name MV_BAD.
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW MV_BAD AS SELECT * FROM NO_SUCH_TABLE")), 942);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_BAD'")),
        QStringList {QStringLiteral("0")});
    // 12003 reports a materialized view that does not exist. The refresh and the second drop
    // further down expect the same number.
    EXPECT_EQ(errorOf(QStringLiteral("ALTER MATERIALIZED VIEW MV_NONE COMPILE")), 12003);
    // A refresh reruns the query, and a NEVER REFRESH view refuses it.
    run(QStringLiteral("INSERT INTO MV_DEPT VALUES (30, 'SALES', 'CHICAGO')"));
    run(QStringLiteral("COMMIT"));
    // The name is given with its owner here and without one for MV_FIXED below, which covers both
    // forms of the argument.
    run(QStringLiteral("begin dbms_mview.refresh('SCOTT.MV_ALT'); end;"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM MV_ALT")), QStringList {QStringLiteral("3")});
    // Takes the master back to two rows without refreshing MV_ALT. The views and tables built from
    // MV_DEPT after this point therefore hold 2 rows, while MV_ALT keeps 3.
    run(QStringLiteral("DELETE FROM MV_DEPT WHERE DEPTNO = 30"));
    run(QStringLiteral("COMMIT"));
    run(QStringLiteral("CREATE MATERIALIZED VIEW MV_FIXED NEVER REFRESH AS SELECT * FROM MV_DEPT"));
    // MV_FIXED exists, so this is the refusal that belongs to NEVER REFRESH, as opposed to the
    // 12003 for an unknown view on the next line.
    EXPECT_EQ(errorOf(QStringLiteral("begin dbms_mview.refresh('MV_FIXED'); end;")), 23538);
    EXPECT_EQ(errorOf(QStringLiteral("begin dbms_mview.refresh('MV_NONE'); end;")), 12003);
    // The container goes only with its view.
    EXPECT_EQ(errorOf(QStringLiteral("DROP TABLE MV_ALT")), 12083);
    // Still 3, although department 30 is deleted and committed: the container keeps the rows of
    // its last refresh, and the refused DROP TABLE did not touch it.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM MV_ALT")), QStringList {QStringLiteral("3")});

    run(QStringLiteral("DROP MATERIALIZED VIEW MV_ALT"));
    // USER_OBJECTS listed the view and its container under one name, so a count of 0 shows that
    // both are gone.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_ALT'")),
        QStringList {QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_ALT'")),
        QStringList {QStringLiteral("0")});
    EXPECT_EQ(errorOf(QStringLiteral("DROP MATERIALIZED VIEW MV_ALT")), 12003);

    // A prebuilt table outlives its view.
    run(QStringLiteral("CREATE TABLE MV_PRE AS SELECT * FROM MV_DEPT"));
    // Adopts the table MV_PRE created just before. Without ON PREBUILT TABLE an existing object of
    // that name would end in 955, as it did for MV_ALT above.
    run(QStringLiteral("CREATE MATERIALIZED VIEW MV_PRE\r\nON PREBUILT TABLE WITH REDUCED PRECISION\r\n  "
                       "NEVER REFRESH\r\n  DISABLE QUERY REWRITE as \r\n"
                       "SELECT * FROM MV_DEPT"));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT BUILD_MODE, UNKNOWN_PREBUILT FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_PRE'")),
        QStringList {QStringLiteral("PREBUILT|Y")});
    run(QStringLiteral("DROP MATERIALIZED VIEW MV_PRE"));
    // The two rows come from the CREATE TABLE AS SELECT and survive the drop, unlike the container
    // that was built for MV_ALT.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM MV_PRE")), QStringList {QStringLiteral("2")});
    // A prebuilt view needs a table of exactly its own name. None is called MV_MISSING, hence
    // 12059.
    EXPECT_EQ(errorOf(QStringLiteral(
                  "CREATE MATERIALIZED VIEW MV_MISSING ON PREBUILT TABLE AS SELECT * FROM MV_DEPT")),
        12059);
}

// Follows what a change to the master table does to the view and the log that depend on it, and
// checks that a user without privileges can change neither view nor master.
TEST_F(MviewDdl, MasterChangesReachViewsAndLogs)
{
    run(QStringLiteral("CREATE TABLE MV_SRC (ID NUMBER PRIMARY KEY, V VARCHAR2(10))"));
    // The log is made before the view, so it is already there when FAST_REFRESHABLE is read as DML
    // below. It needs the primary key on ID.
    run(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_SRC WITH PRIMARY KEY"));
    run(QStringLiteral("CREATE MATERIALIZED VIEW MV_DEP REFRESH FAST AS SELECT ID, V FROM MV_SRC"));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT FAST_REFRESHABLE, COMPILE_STATE FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_DEP'")),
        QStringList {QStringLiteral("DML|VALID")});
    // The TYPE filter matters because the container table is also called MV_DEP.
    EXPECT_EQ(rows(QStringLiteral("SELECT REFERENCED_NAME FROM USER_DEPENDENCIES WHERE NAME = 'MV_DEP' AND "
                                  "TYPE = 'MATERIALIZED VIEW'")),
        QStringList {QStringLiteral("MV_SRC")});
    // The refresh time varies from run to run, so the CASE turns it into YES or NO to give a text
    // that can be compared.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT MASTER_OWNER, MASTER, CASE WHEN LAST_REFRESH IS NULL THEN 'NO' ELSE 'YES' END "
                  "FROM USER_MVIEW_REFRESH_TIMES WHERE NAME = 'MV_DEP'")),
        QStringList {QStringLiteral("SCOTT|MV_SRC|YES")});
    // Another user may neither refresh nor change the view without the ANY privilege.
    {
        // Both extra sessions live in this block and are destroyed at its end, before the DDL on
        // the master continues.
        LocalSession system;
        system.login(
            m_dir.filePath(QStringLiteral("local.db")), QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
        system.execute(QStringLiteral("CREATE USER MV_OTHER IDENTIFIED BY pw"));
        // CREATE SESSION is the one privilege granted, enough to log in. The three statements
        // below must then fail for lack of privilege.
        system.execute(QStringLiteral("GRANT CREATE SESSION TO MV_OTHER"));
        LocalSession other;
        other.login(
            m_dir.filePath(QStringLiteral("local.db")), QStringLiteral("MV_OTHER"), QStringLiteral("pw"));
        // One change, one refresh and one create in another user's schema. The last selects from
        // DUAL and names a table that does exist, so that its privilege is what decides.
        for (const char *sql : {"ALTER MATERIALIZED VIEW SCOTT.MV_DEP NEVER REFRESH",
                 "begin dbms_mview.refresh('SCOTT.MV_DEP'); end;",
                 "CREATE MATERIALIZED VIEW SCOTT.MV_SRC ON PREBUILT TABLE AS SELECT 1 X FROM DUAL"}) {
            // Zero stands for no error, so a statement that wrongly succeeds fails the comparison
            // with 1031. The exception is caught by hand because errorOf takes no session argument
            // and these statements belong to the other user.
            int code = 0;
            try {
                other.execute(QString::fromLatin1(sql));
            } catch (const EngineError &e) {
                code = e.code();
            }
            EXPECT_EQ(code, 1031) << sql;
        }
    }
    // Dropping the master takes its log and leaves the view needing a compile.
    run(QStringLiteral("DROP TABLE MV_SRC"));
    // The condition on MASTER leaves a log on DEPT out of the count, as these tests do not create
    // one there.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM USER_MVIEW_LOGS WHERE MASTER <> 'DEPT'")), QStringList {QStringLiteral("0")});
    // The log's table is named MLOG$_ plus the master's name, and it has to vanish along with the
    // log's dictionary row.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_TABLES WHERE TABLE_NAME = 'MLOG$_MV_SRC'")),
        QStringList {QStringLiteral("0")});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COMPILE_STATE, STALENESS FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_DEP'")),
        QStringList {QStringLiteral("NEEDS_COMPILE|NEEDS_COMPILE")});
    // MV_SRC is still missing at this point, so compiling cannot make the view valid again, and
    // the state stays NEEDS_COMPILE.
    run(QStringLiteral("ALTER MATERIALIZED VIEW MV_DEP COMPILE"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COMPILE_STATE FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_DEP'")),
        QStringList {QStringLiteral("NEEDS_COMPILE")});
    // A new table with the old name and columns is enough: the next compile finds the master again
    // and the state returns to VALID.
    run(QStringLiteral("CREATE TABLE MV_SRC (ID NUMBER PRIMARY KEY, V VARCHAR2(10))"));
    run(QStringLiteral("ALTER MATERIALIZED VIEW MV_DEP COMPILE"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COMPILE_STATE FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_DEP'")),
        QStringList {QStringLiteral("VALID")});
    run(QStringLiteral("DROP MATERIALIZED VIEW MV_DEP"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_TABLES WHERE TABLE_NAME = 'MV_DEP'")),
        QStringList {QStringLiteral("0")});
}

// Creates and drops logs on MV_DEPT, then goes through the ways a log can be refused. Several
// steps depend on whether a log exists at that moment, so the drops between them must stay where
// they are.
TEST_F(MviewDdl, LogRoundTripAndErrors)
{
    // The log dialog's script: storage, options, WITH words with filter columns, new values.
    run(QStringLiteral(
        "CREATE MATERIALIZED VIEW LOG ON  SCOTT.MV_DEPT\r\n\r\n   PCTFREE   20\r\n\r\n  NOLOGGING\r\n  "
        "NOCACHE\r\n"
        "  NOPARALLEL \r\n  WITH ROWID,PRIMARY KEY,SEQUENCE\r\n  (DNAME,LOC)\r\n  INCLUDING NEW VALUES"));
    // LOG_TRIGGER is empty, which gives the two adjoining bars. Of the six flags after it only
    // OBJECT_ID is NO, being the one the script does not ask for.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT LOG_OWNER, MASTER, LOG_TABLE, LOG_TRIGGER, ROWIDS, PRIMARY_KEY, "
                            "OBJECT_ID, FILTER_COLUMNS, "
                            "SEQUENCE, INCLUDE_NEW_VALUES FROM USER_MVIEW_LOGS WHERE MASTER = 'MV_DEPT'")),
        QStringList {QStringLiteral("SCOTT|MV_DEPT|MLOG$_MV_DEPT||YES|YES|NO|YES|YES|YES")});
    // The log table puts the key column first, then the filter columns, then the row id and the
    // sequence, although the script names ROWID before PRIMARY KEY. The limit on COLUMN_ID keeps
    // the check to these five.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'MLOG$_MV_DEPT' AND COLUMN_ID <= 5 "
            "ORDER BY COLUMN_ID")),
        (QStringList {QStringLiteral("DEPTNO"), QStringLiteral("DNAME"), QStringLiteral("LOC"),
            QStringLiteral("M_ROW$$"), QStringLiteral("SEQUENCE$$")}));
    // A master can have one log at a time, so the second CREATE is refused with 12000.
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT")), 12000);

    run(QStringLiteral("DROP MATERIALIZED VIEW LOG ON MV_DEPT"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM USER_MVIEW_LOGS WHERE MASTER <> 'DEPT'")), QStringList {QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_TABLES WHERE TABLE_NAME = 'MLOG$_MV_DEPT'")),
        QStringList {QStringLiteral("0")});
    // The log is already gone, and dropping it again gives 12002.
    EXPECT_EQ(errorOf(QStringLiteral("DROP MATERIALIZED VIEW LOG ON MV_DEPT")), 12002);

    // Without WITH the log keeps primary keys, which a table without one cannot give.
    run(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ROWIDS, PRIMARY_KEY, INCLUDE_NEW_VALUES FROM USER_MVIEW_LOGS WHERE MASTER <> 'DEPT'")),
        QStringList {QStringLiteral("NO|YES|NO")});
    run(QStringLiteral("CREATE TABLE MV_NOKEY (A NUMBER)"));
    // The implied and the spelled-out primary key fail alike with 12014. WITH ROWID on the same
    // table needs no key and goes through.
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_NOKEY")), 12014);
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_NOKEY WITH PRIMARY KEY")), 12014);
    run(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_NOKEY WITH ROWID EXCLUDING NEW VALUES"));
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON NO_SUCH_TABLE")), 942);
    // No table MV_DEPT2 exists and neither does a column NOPE. The 942 shows that the table is
    // checked before the columns.
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT2 WITH ROWID (NOPE)")), 942);
    // MV_DEPT has its log again at this point, and that is reported ahead of the unknown column.
    // Once the log is dropped, the same statement gives 904 for NOPE.
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT WITH ROWID (NOPE)")), 12000);
    // A failed log leaves nothing behind.
    run(QStringLiteral("DROP MATERIALIZED VIEW LOG ON MV_DEPT"));
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT WITH ROWID (NOPE)")), 904);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_MVIEW_LOGS WHERE MASTER = 'MV_DEPT'")),
        QStringList {QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_TABLES WHERE TABLE_NAME = 'MLOG$_MV_DEPT'")),
        QStringList {QStringLiteral("0")});
}

// Segments and extents: one segment per table, index and partition, sized from the storage
// clause and, once analyzed, from the rows; the extents add up to the segment.
TEST_F(MviewDdl, SegmentsAndExtentsAgree)
{
    // The initial extent of 131072 bytes is twice 64K, which tells it apart from the 65536 that
    // the partitions get by default.
    run(QStringLiteral("CREATE TABLE SEG_T (ID NUMBER PRIMARY KEY, TXT VARCHAR2(200)) TABLESPACE USERS "
                       "STORAGE (INITIAL 131072)"));
    run(QStringLiteral("CREATE INDEX SEG_T_TXT ON SEG_T (TXT)"));
    run(QStringLiteral("CREATE TABLE SEG_P (ID NUMBER, CODE NUMBER) PARTITION BY RANGE (ID) "
                       "(PARTITION P1 VALUES LESS THAN (100), PARTITION P2 VALUES LESS THAN (MAXVALUE))"));
    // With 8192-byte blocks 65536 bytes make 8 blocks and 131072 make 16. SEG_P sorts before
    // SEG_T, and the partitioned table shows one row per partition and none for itself.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT SEGMENT_TYPE, PARTITION_NAME, TABLESPACE_NAME, BYTES, BLOCKS, EXTENTS, INITIAL_EXTENT "
            "FROM USER_SEGMENTS WHERE SEGMENT_NAME IN ('SEG_T', 'SEG_P') ORDER BY SEGMENT_NAME, "
            "PARTITION_NAME")),
        (QStringList {QStringLiteral("TABLE PARTITION|P1|USERS|65536|8|1|65536"),
            QStringLiteral("TABLE PARTITION|P2|USERS|65536|8|1|65536"),
            QStringLiteral("TABLE||USERS|131072|16|1|131072")}));
    // Counts the index behind the primary key along with SEG_T_TXT. The join through TABLE_NAME
    // avoids having to know the name the key's index was given.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT count(*) FROM USER_SEGMENTS s JOIN USER_INDEXES i ON i.INDEX_NAME = s.SEGMENT_NAME "
                  "WHERE i.TABLE_NAME = 'SEG_T' AND s.SEGMENT_TYPE = 'INDEX'")),
        QStringList {QStringLiteral("2")});

    // Rows make the segment grow past its initial extent, in whole 64K steps.
    run(QStringLiteral(
        "INSERT INTO SEG_T SELECT LEVEL, RPAD('x', 150, 'x') FROM DUAL CONNECT BY LEVEL <= 3000"));
    run(QStringLiteral("COMMIT"));
    // Must follow the insert, since the segment size takes account of the rows once the table has
    // been analyzed.
    run(QStringLiteral("ANALYZE TABLE SEG_T COMPUTE STATISTICS"));
    const QStringList grown = rows(QStringLiteral(
        "SELECT BYTES, EXTENTS, mod(BYTES, 65536) FROM USER_SEGMENTS WHERE SEGMENT_NAME = 'SEG_T'"));
    // An assertion that stops the test, because first() below must not be called on an empty list.
    ASSERT_EQ(grown.size(), 1);
    // The text alone takes 3000 * 150 = 450000 bytes, well above the initial 131072. In whole 64K
    // steps that means at least 7 * 65536 = 458752.
    EXPECT_GT(grown.first().section(QLatin1Char('|'), 0, 0).toLongLong(), 3000 * 150);
    // Taking the sections from 1 onward leaves "EXTENTS|remainder", so "2|0" means two extents and
    // a size divisible by 65536.
    EXPECT_EQ(grown.first().section(QLatin1Char('|'), 1), QStringLiteral("2|0"));

    // The DBA_ views cover the segments of every owner, so they are read as SYSTEM and not through
    // the fixture's own session.
    LocalSession system;
    system.login(
        m_dir.filePath(QStringLiteral("local.db")), QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    auto all = [&](const QString &sql) { return rowsOf(system, sql); };
    // Every segment of the instance, rollback segments included, is the sum of its extents.
    EXPECT_EQ(
        all(QStringLiteral(
            "SELECT count(*) FROM DBA_SEGMENTS s WHERE s.BYTES <> (SELECT sum(e.BYTES) FROM DBA_EXTENTS e "
            "WHERE e.OWNER = s.OWNER AND e.SEGMENT_NAME = s.SEGMENT_NAME AND e.SEGMENT_TYPE = s.SEGMENT_TYPE "
            "AND nvl(e.PARTITION_NAME, '-') = nvl(s.PARTITION_NAME, '-')) "
            "OR s.EXTENTS <> (SELECT count(*) FROM DBA_EXTENTS e WHERE e.OWNER = s.OWNER "
            "AND e.SEGMENT_NAME = s.SEGMENT_NAME AND nvl(e.PARTITION_NAME, '-') = nvl(s.PARTITION_NAME, "
            "'-'))")),
        QStringList {QStringLiteral("0")});
    // The check above would also pass if no rollback segments were listed, so this one makes sure
    // that there are some.
    EXPECT_EQ(all(QStringLiteral(
                      "SELECT count(*) FROM DBA_SEGMENTS WHERE SEGMENT_TYPE = 'ROLLBACK' AND OWNER = 'SYS'"))
                  .value(0)
                  .toInt()
            > 0,
        true);
    // The segment's file is its tablespace's.
    EXPECT_EQ(
        all(QStringLiteral(
            "SELECT s.HEADER_FILE FROM DBA_SEGMENTS s WHERE s.OWNER = 'SCOTT' AND s.SEGMENT_NAME = 'SEG_T'")),
        all(QStringLiteral("SELECT min(FILE_ID) FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = 'USERS'")));

    // The dynamic file views follow the dictionary, new files included.
    system.execute(QStringLiteral("CREATE TABLESPACE SEG_TS DATAFILE '%1' SIZE 10M")
                       .arg(m_dir.filePath(QStringLiteral("seg_ts01.dbf"))));
    // Block counts are derived from the bytes at 8192 per block, so the new 10M file should show
    // 10485760 / 8192 = 1280.
    EXPECT_EQ(all(QStringLiteral("SELECT FILE#, NAME, BYTES, BLOCKS FROM V$DATAFILE ORDER BY 1")),
        all(QStringLiteral("SELECT FILE_ID, FILE_NAME, BYTES, BYTES / 8192 FROM DBA_DATA_FILES ORDER BY 1")));
    EXPECT_EQ(all(QStringLiteral("SELECT FILE#, NAME, BYTES, BLOCKS FROM V$TEMPFILE ORDER BY 1")),
        all(QStringLiteral("SELECT FILE_ID, FILE_NAME, BYTES, BYTES / 8192 FROM DBA_TEMP_FILES ORDER BY 1")));
    // The comparison of the two views would also hold if both lacked the new file. This pins it
    // down by name and by size, 10 * 1024 * 1024 = 10485760.
    EXPECT_EQ(all(QStringLiteral("SELECT count(*) FROM V$DATAFILE WHERE NAME = '%1' AND BYTES = 10485760")
                      .arg(m_dir.filePath(QStringLiteral("seg_ts01.dbf")))),
        QStringList {QStringLiteral("1")});
}

} // namespace
