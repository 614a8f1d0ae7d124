// Materialized views and their logs as the LOCAL instance records them: DDL in the shapes
// Velmora's create dialogs write, read back through ALL_MVIEWS, ALL_MVIEW_LOGS and ALL_OBJECTS.
#include "DdlSessionTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

class MviewDdl : public DdlSessionTest
{
protected:
    void SetUp() override
    {
        DdlSessionTest::SetUp();
        run(QStringLiteral("CREATE TABLE MV_DEPT (DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14), LOC VARCHAR2(13))"));
        run(QStringLiteral("INSERT INTO MV_DEPT VALUES (10, 'ACCOUNTING', 'NEW YORK')"));
        run(QStringLiteral("INSERT INTO MV_DEPT VALUES (20, 'RESEARCH', 'DALLAS')"));
        run(QStringLiteral("COMMIT"));
    }
};

TEST_F(MviewDdl, DialogScriptRoundTrip)
{
    // The create dialog's script: storage, options, build, index tablespace, full refresh clause.
    run(QStringLiteral("CREATE MATERIALIZED VIEW SCOTT.MV_ONE\r\n"
                       "\r\n   TABLESPACE  USERS\r\n   PCTFREE   20\r\n   STORAGE ( \r\n            INITIAL     131072\r\n           )\r\n"
                       "\r\n  NOLOGGING\r\n  NOCACHE\r\n  NOCOMPRESS\r\n  NOPARALLEL \r\n  BUILD IMMEDIATE"
                       "\r\n  USING INDEX TABLESPACE USERS"
                       "\r\n  REFRESH FAST\r\n  ON DEMAND"
                       "\r\n  START WITH TO_DATE('01.02.2027 10:00:00','dd.mm.yyyy hh24:mi:ss')"
                       "\r\n  NEXT TO_DATE('02.02.2027 10:00:00','dd.mm.yyyy hh24:mi:ss')"
                       "\r\n  WITH PRIMARY KEY\r\n  USING  MASTER ROLLBACK SEGMENT RBS01"
                       "\r\n  FOR UPDATE\r\n  ENABLE QUERY REWRITE as \r\nselect deptno, dname from mv_dept"));
    EXPECT_EQ(rows(QStringLiteral("SELECT OWNER, MVIEW_NAME, CONTAINER_NAME, QUERY, QUERY_LEN, UPDATABLE, UPDATE_LOG, "
                                  "MASTER_ROLLBACK_SEG, MASTER_LINK, REWRITE_ENABLED, REFRESH_MODE, REFRESH_METHOD, BUILD_MODE, "
                                  "LAST_REFRESH_TYPE, STALENESS, COMPILE_STATE FROM ALL_MVIEWS WHERE MVIEW_NAME = 'MV_ONE'")),
              QStringList{QStringLiteral("SCOTT|MV_ONE|MV_ONE|select deptno, dname from mv_dept|33|Y|USLOG$_MV_ONE|RBS01||Y|DEMAND|"
                                         "FAST|IMMEDIATE|COMPLETE|FRESH|VALID")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM MV_ONE")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(rows(QStringLiteral("SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_ONE' ORDER BY 1")),
              (QStringList{QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("TABLE")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT TABLESPACE_NAME, PCT_FREE FROM USER_TABLES WHERE TABLE_NAME = 'MV_ONE'")),
              QStringList{QStringLiteral("USERS|20")});
    EXPECT_NE(rows(QStringLiteral("SELECT LAST_REFRESH_DATE FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_ONE'")).value(0), QString());
}

TEST_F(MviewDdl, BuildAndRefreshVariants)
{
    struct Case {
        const char *name;
        const char *clauses;
        const char *expected; // REFRESH_MODE|REFRESH_METHOD|BUILD_MODE|UPDATABLE|REWRITE_ENABLED|LAST_REFRESH_TYPE|STALENESS|rows
    };
    const Case cases[] = {
        {"MV_DEFAULTS", "", "DEMAND|FORCE|IMMEDIATE|N|N|COMPLETE|FRESH|2"},
        {"MV_NEVER", "\r\n  BUILD DEFERRED\r\n  NEVER REFRESH\r\n  DISABLE QUERY REWRITE", "NEVER|NEVER|DEFERRED|N|N|NA|UNUSABLE|0"},
        {"MV_COMMIT", "\r\n  REFRESH COMPLETE\r\n  ON COMMIT\r\n  WITH ROWID\r\n  USING  DEFAULT MASTER ROLLBACK SEGMENT",
         "COMMIT|COMPLETE|IMMEDIATE|N|N|COMPLETE|FRESH|2"},
        // The dialog's default Location writes the rollback clause without a segment name.
        {"MV_NONAME", "\r\n  REFRESH FORCE\r\n  ON DEMAND\r\n  WITH PRIMARY KEY\r\n  USING  MASTER ROLLBACK SEGMENT\r\n  DISABLE QUERY REWRITE",
         "DEMAND|FORCE|IMMEDIATE|N|N|COMPLETE|FRESH|2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        run(QStringLiteral("CREATE MATERIALIZED VIEW %1%2 as \r\nselect * from mv_dept").arg(name, QString::fromLatin1(c.clauses)));
        const QStringList got = rows(QStringLiteral("SELECT REFRESH_MODE || '|' || REFRESH_METHOD || '|' || BUILD_MODE || '|' || UPDATABLE "
                                                    "|| '|' || REWRITE_ENABLED || '|' || LAST_REFRESH_TYPE || '|' || STALENESS || '|' || "
                                                    "(SELECT count(*) FROM %1) FROM USER_MVIEWS WHERE MVIEW_NAME = '%1'")
                                         .arg(name));
        EXPECT_EQ(got, QStringList{QString::fromLatin1(c.expected)});
    }
}

TEST_F(MviewDdl, AlterAndDrop)
{
    run(QStringLiteral("CREATE MATERIALIZED VIEW MV_ALT REFRESH FAST ON DEMAND AS SELECT * FROM MV_DEPT"));
    run(QStringLiteral("ALTER MATERIALIZED VIEW MV_ALT REFRESH COMPLETE ON COMMIT"));
    run(QStringLiteral("ALTER MATERIALIZED VIEW MV_ALT ENABLE QUERY REWRITE"));
    run(QStringLiteral("ALTER MATERIALIZED VIEW SCOTT.MV_ALT COMPILE"));
    EXPECT_EQ(rows(QStringLiteral("SELECT REFRESH_METHOD, REFRESH_MODE, REWRITE_ENABLED, COMPILE_STATE FROM USER_MVIEWS "
                                  "WHERE MVIEW_NAME = 'MV_ALT'")),
              QStringList{QStringLiteral("COMPLETE|COMMIT|Y|VALID")});
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW MV_ALT AS SELECT * FROM MV_DEPT")), 955);
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW MV_BAD AS SELECT * FROM NO_SUCH_TABLE")), 942);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_BAD'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(errorOf(QStringLiteral("ALTER MATERIALIZED VIEW MV_NONE COMPILE")), 12003);

    run(QStringLiteral("DROP MATERIALIZED VIEW MV_ALT"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_ALT'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_MVIEWS")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(errorOf(QStringLiteral("DROP MATERIALIZED VIEW MV_ALT")), 12003);

    // A prebuilt table outlives its view.
    run(QStringLiteral("CREATE TABLE MV_PRE AS SELECT * FROM MV_DEPT"));
    run(QStringLiteral("CREATE MATERIALIZED VIEW MV_PRE\r\nON PREBUILT TABLE WITH REDUCED PRECISION\r\n  NEVER REFRESH\r\n  DISABLE QUERY REWRITE as \r\n"
                       "SELECT * FROM MV_DEPT"));
    EXPECT_EQ(rows(QStringLiteral("SELECT BUILD_MODE, UNKNOWN_PREBUILT FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_PRE'")),
              QStringList{QStringLiteral("PREBUILT|Y")});
    run(QStringLiteral("DROP MATERIALIZED VIEW MV_PRE"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM MV_PRE")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW MV_MISSING ON PREBUILT TABLE AS SELECT * FROM MV_DEPT")), 12059);
}

TEST_F(MviewDdl, LogRoundTripAndErrors)
{
    // The log dialog's script: storage, options, WITH words with filter columns, new values.
    run(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON  SCOTT.MV_DEPT\r\n\r\n   PCTFREE   20\r\n\r\n  NOLOGGING\r\n  NOCACHE\r\n"
                       "  NOPARALLEL \r\n  WITH ROWID,PRIMARY KEY,SEQUENCE\r\n  (DNAME,LOC)\r\n  INCLUDING NEW VALUES"));
    EXPECT_EQ(rows(QStringLiteral("SELECT LOG_OWNER, MASTER, LOG_TABLE, LOG_TRIGGER, ROWIDS, PRIMARY_KEY, OBJECT_ID, FILTER_COLUMNS, "
                                  "SEQUENCE, INCLUDE_NEW_VALUES FROM ALL_MVIEW_LOGS WHERE MASTER = 'MV_DEPT'")),
              QStringList{QStringLiteral("SCOTT|MV_DEPT|MLOG$_MV_DEPT||YES|YES|NO|YES|YES|YES")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'MLOG$_MV_DEPT' AND COLUMN_ID <= 5 "
                                  "ORDER BY COLUMN_ID")),
              (QStringList{QStringLiteral("DEPTNO"), QStringLiteral("DNAME"), QStringLiteral("LOC"), QStringLiteral("M_ROW$$"),
                           QStringLiteral("SEQUENCE$$")}));
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT")), 12000);

    run(QStringLiteral("DROP MATERIALIZED VIEW LOG ON MV_DEPT"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_MVIEW_LOGS")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_TABLES WHERE TABLE_NAME = 'MLOG$_MV_DEPT'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(errorOf(QStringLiteral("DROP MATERIALIZED VIEW LOG ON MV_DEPT")), 12002);

    // Without WITH the log keeps primary keys, which a table without one cannot give.
    run(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ROWIDS, PRIMARY_KEY, INCLUDE_NEW_VALUES FROM USER_MVIEW_LOGS")), QStringList{QStringLiteral("NO|YES|NO")});
    run(QStringLiteral("CREATE TABLE MV_NOKEY (A NUMBER)"));
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_NOKEY")), 12014);
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_NOKEY WITH PRIMARY KEY")), 12014);
    run(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_NOKEY WITH ROWID EXCLUDING NEW VALUES"));
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON NO_SUCH_TABLE")), 942);
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT2 WITH ROWID (NOPE)")), 942);
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT WITH ROWID (NOPE)")), 12000);
    // A failed log leaves nothing behind.
    run(QStringLiteral("DROP MATERIALIZED VIEW LOG ON MV_DEPT"));
    EXPECT_EQ(errorOf(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON MV_DEPT WITH ROWID (NOPE)")), 904);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_MVIEW_LOGS WHERE MASTER = 'MV_DEPT'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM USER_TABLES WHERE TABLE_NAME = 'MLOG$_MV_DEPT'")), QStringList{QStringLiteral("0")});
}

} // namespace
