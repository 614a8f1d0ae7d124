// Materialized views and their logs: the CREATE statements written out in full (the rollback
// segment clause only with a segment or DEFAULT, no row movement in a log), and a round trip on
// LOCAL of a log with filter columns and a fast-refresh view over it, compared through the
// dictionary.
#include "model/OraMaterializedView.h"
#include "model/OraMaterializedViewLog.h"
#include "model/OraTable.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

// Checks the SQL text that TMaterializedView and TMaterializedViewLog produce from their fields,
// first without a database and then against a live one. The script tests fill an object by hand
// and compare the whole string, so blanks, line ends and clause order all count. The database
// tests create objects with plain SQL, load them through the model and take their scripts. The
// round trip then drops the objects and runs those scripts, log before view, while the last test
// compares them with what TTable gives for the underlying tables.
TEST(MaterializedViewScript, Golden)
{
    struct Case
    {
        const char *what;
        // The codes select clauses, as the expected texts show: method 0 is FAST, 1 COMPLETE, 2
        // FORCE and 3 NEVER REFRESH. Mode 0 is ON DEMAND, 1 ON COMMIT, and 2 writes no line.
        // withKind 0 is PRIMARY KEY, 1 ROWID, and 2 writes no line. rollbackKind 0 gives MASTER
        // and 1 gives LOCAL.
        quint8 method, mode, withKind, rollbackKind;
        bool defaultRollback;
        // A prebuilt text takes the place of the cache, compress, parallel and build lines. A
        // segment name has no effect under NEVER REFRESH, which is why the first case sets RB1 and
        // expects no USING line.
        const char *segment, *prebuilt;
        const char *expected;
    } cases[] = {
        {"never refresh has no refresh lines", 3, 0, 0, 0, false, "RB1", "",
            "CREATE MATERIALIZED VIEW SCOTT.MV\r\n\r\n  NOCACHE\r\n  NOCOMPRESS\r\n  NOPARALLEL \r\n  BUILD "
            "IMMEDIATE\r\n  NEVER REFRESH\r\n  DISABLE QUERY REWRITE\r\n as \r\nselect * from emp"},
        {"an empty rollback segment box writes no clause", 0, 0, 0, 0, false, "", "",
            "CREATE MATERIALIZED VIEW SCOTT.MV\r\n\r\n  NOCACHE\r\n  NOCOMPRESS\r\n  NOPARALLEL \r\n  BUILD "
            "IMMEDIATE\r\n  REFRESH FAST\r\n  ON DEMAND\r\n  WITH PRIMARY KEY\r\n  DISABLE QUERY REWRITE\r\n "
            "as "
            "\r\nselect * from emp"},
        {"the default master segment needs no name", 1, 1, 1, 0, true, "", "Reduced Precision",
            "CREATE MATERIALIZED VIEW SCOTT.MV\r\nON PREBUILT TABLE WITH REDUCED PRECISION\r\n  REFRESH "
            "COMPLETE\r\n  "
            "ON COMMIT\r\n  WITH ROWID\r\n  USING  DEFAULT MASTER ROLLBACK SEGMENT\r\n  DISABLE QUERY "
            "REWRITE\r\n "
            "as \r\nselect * from emp"},
        {"a named local segment", 2, 2, 2, 1, false, "RB1", "No Reduced Precision",
            "CREATE MATERIALIZED VIEW SCOTT.MV\r\nON PREBUILT TABLE WITHOUT REDUCED PRECISION\r\n  REFRESH "
            "FORCE\r\n  "
            "USING  LOCAL ROLLBACK SEGMENT RB1\r\n  DISABLE QUERY REWRITE\r\n as \r\nselect * from emp"},
    };
    // A new object for each case keeps one row's settings from leaking into the next.
    for (const Case &c : cases) {
        TMaterializedView m;
        m.Owner = QStringLiteral("SCOTT");
        m.Name = QStringLiteral("MV");
        m.QueryText = QStringLiteral("select * from emp");
        m.RefreshMethod = c.method;
        m.RefreshMode = c.mode;
        m.WithKind = c.withKind;
        m.RollbackKind = c.rollbackKind;
        m.DefaultRollback = c.defaultRollback;
        m.RollbackSegment = QString::fromLatin1(c.segment);
        m.Prebuilt = QString::fromLatin1(c.prebuilt);
        EXPECT_EQ(m.GetCreateScript(), QString::fromLatin1(c.expected)) << c.what;
    }

    // The opposite extreme: nearly every optional clause is switched on at once, which pins their
    // order relative to one another.
    TMaterializedView m;
    m.Owner = QStringLiteral("SCOTT");
    m.Name = QStringLiteral("MV");
    m.QueryText = QStringLiteral("q");
    m.PhysicalAttributes.Tablespace = QStringLiteral("USERS");
    m.Logging = lmNoLogging;
    m.RowMovement = m.Cache = m.Compress = m.ForUpdate = m.QueryRewrite = true;
    m.ParallelDegree = QStringLiteral("4");
    m.BuildMode = 1;
    m.IndexTablespace = QStringLiteral("APP_INDEX");
    // Date and time are separate fields that the script joins with a blank inside one TO_DATE
    // call, so 05.01.2027 and 10:00:00 become '05.01.2027 10:00:00' with a matching day-first
    // format mask.
    m.StartDate = QStringLiteral("05.01.2027");
    m.StartTime = QStringLiteral("10:00:00");
    m.NextDate = QStringLiteral("06.01.2027");
    m.NextTime = QStringLiteral("10:00:00");
    // A kind outside 0 and 1 does no harm here: with no segment name and no DEFAULT, the rollback
    // clause is left out before the kind matters.
    m.RollbackKind = 9;
    EXPECT_EQ(m.GetCreateScript(),
        QStringLiteral(
            "CREATE MATERIALIZED VIEW SCOTT.MV\r\n\r\n   TABLESPACE  USERS\r\n\r\n  NOLOGGING\r\n  ENABLE "
            "ROW "
            "MOVEMENT\r\n  CACHE\r\n  COMPRESS\r\n  PARALLEL 4\r\n  BUILD DEFERRED\r\n  USING INDEX "
            "TABLESPACE "
            "APP_INDEX\r\n  REFRESH FAST\r\n  ON DEMAND\r\n  START WITH TO_DATE('05.01.2027 "
            "10:00:00','dd.mm.yyyy hh24:mi:ss')\r\n  NEXT TO_DATE('06.01.2027 10:00:00','dd.mm.yyyy "
            "hh24:mi:ss')\r\n  WITH PRIMARY KEY\r\n  FOR UPDATE\r\n  ENABLE QUERY REWRITE\r\n as \r\nq"));
}

TEST(MaterializedViewLogScript, Golden)
{
    // Logging is left at its default, and the expected text then has neither LOGGING nor
    // NOLOGGING, while cache and parallel are written even when off.
    TMaterializedViewLog l;
    l.Owner = QStringLiteral("SCOTT");
    l.Name = QStringLiteral("EMP");
    l.WithPrimaryKey = true;
    l.RowMovement = true; // not a clause of this statement
    EXPECT_EQ(l.GetCreateScript(),
        QStringLiteral(
            "CREATE MATERIALIZED VIEW LOG ON  SCOTT.EMP\r\n\r\n  NOCACHE\r\n  NOPARALLEL \r\n  WITH PRIMARY "
            "KEY"));
    // The same object is extended, so the primary key flag set above still applies. The options
    // come out in the fixed order ROWID, PRIMARY KEY, SEQUENCE, whatever order they were set in.
    l.WithRowid = l.WithSequence = true;
    l.FilterColumns = QStringList({QStringLiteral("SAL"), QStringLiteral("DEPTNO")});
    // NewValues 1 writes INCLUDING and 2, used below, writes EXCLUDING; the untouched value above
    // writes no line.
    l.NewValues = 1;
    l.Logging = lmLogging;
    l.Cache = true;
    l.ParallelDegree = QStringLiteral("2");
    EXPECT_EQ(l.GetCreateScript(),
        QStringLiteral(
            "CREATE MATERIALIZED VIEW LOG ON  SCOTT.EMP\r\n\r\n  LOGGING\r\n  CACHE\r\n  PARALLEL 2\r\n  "
            "WITH ROWID,PRIMARY KEY,SEQUENCE\r\n  (SAL,DEPTNO)\r\n  INCLUDING NEW VALUES"));
    // Filter columns alone are enough to bring in the WITH keyword, even though no option follows
    // it and the column list starts on the next line.
    TMaterializedViewLog onlyColumns;
    onlyColumns.Owner = QStringLiteral("SCOTT");
    onlyColumns.Name = QStringLiteral("EMP");
    onlyColumns.FilterColumns = QStringList(QStringLiteral("SAL"));
    onlyColumns.NewValues = 2;
    EXPECT_EQ(onlyColumns.GetCreateScript(),
        QStringLiteral(
            "CREATE MATERIALIZED VIEW LOG ON  SCOTT.EMP\r\n\r\n  NOCACHE\r\n  NOPARALLEL \r\n  WITH "
            "\r\n  (SAL)\r\n  EXCLUDING NEW VALUES"));
}

class MaterializedViewDb : public ModelTestDb
{
};

TEST_F(MaterializedViewDb, LogAndViewRoundTrip)
{
    // The log has to exist before the view, because Oracle refuses to create a fast-refresh view
    // whose master table has no log. An empty string from run means that no statement failed.
    ASSERT_EQ(
        run(QStringLiteral(
            "CREATE TABLE MV_T (ID NUMBER PRIMARY KEY, GRP NUMBER, AMT NUMBER);\n"
            "CREATE MATERIALIZED VIEW LOG ON MV_T WITH PRIMARY KEY, ROWID (GRP, AMT) INCLUDING NEW VALUES;\n"
            "CREATE MATERIALIZED VIEW MV_V TABLESPACE USERS NOLOGGING CACHE BUILD IMMEDIATE REFRESH FAST ON "
            "DEMAND WITH PRIMARY KEY ENABLE QUERY REWRITE AS SELECT ID, GRP, AMT FROM MV_T;")),
        QString());
    // These rows are the yardstick for the round trip. In the last query the underscores are
    // escaped because LIKE would otherwise take each one as any single character, and the order by
    // makes the column lists comparable.
    const QStringList queries = {
        QStringLiteral(
            "select query, refresh_mode, refresh_method, build_mode, rewrite_enabled, updatable from "
            "all_mviews where owner = 'SCOTT' and mview_name = 'MV_V'"),
        QStringLiteral(
            "select rowids, primary_key, object_id, filter_columns, sequence, include_new_values from "
            "all_mview_logs where log_owner = 'SCOTT' and master = 'MV_T'"),
        QStringLiteral(
            "select logging, cache, tablespace_name from all_tables where owner = 'SCOTT' and table_name = "
            "'MV_V'"),
        QStringLiteral("select column_name from all_tab_columns where owner = 'SCOTT' and table_name like "
                       "'MLOG$\\_MV\\_T' "
                       "escape '\\' order by column_id"),
    };
    std::vector<QStringList> before;
    for (const QString &q : queries)
        before.push_back(rows(q));
    // Without these guards, two empty results would compare as equal at the end and the test would
    // prove nothing.
    ASSERT_EQ(before[0].size(), 1);
    ASSERT_EQ(before[1].size(), 1);

    TMaterializedViewLog log;
    log.Session = session();
    log.Owner = QStringLiteral("SCOTT");
    log.Name = QStringLiteral("MV_T");
    ASSERT_TRUE(log.Load());
    EXPECT_EQ(log.FilterColumns, QStringList({QStringLiteral("GRP"), QStringLiteral("AMT")}));
    TMaterializedView view;
    view.Session = session();
    view.Owner = QStringLiteral("SCOTT");
    view.Name = QStringLiteral("MV_V");
    ASSERT_TRUE(view.Load());
    EXPECT_EQ(view.RefreshMethod, 0);
    EXPECT_TRUE(view.QueryRewrite);
    // Both scripts must be taken while the objects still exist, since they are built from what
    // Load read and the next step drops the originals.
    const QString logScript = log.GetCreateScript();
    const QString viewScript = view.GetCreateScript();

    ASSERT_EQ(
        run(QStringLiteral("DROP MATERIALIZED VIEW MV_V;\nDROP MATERIALIZED VIEW LOG ON MV_T;")), QString());
    // Confirms that the view is really gone, so the later comparison looks at the recreated one.
    EXPECT_TRUE(rows(queries[0]).isEmpty());
    // Log first, then view, for the same reason as in the setup. On failure the script and the
    // collected error messages are printed together.
    EXPECT_EQ(log.ExecuteCreate(logScript), 1)
        << logScript.toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(view.ExecuteCreate(viewScript), 1)
        << viewScript.toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    // The whole list is compared, so an extra message, a missing one or a different order fails as
    // well.
    EXPECT_EQ(ui.infos,
        QStringList({QStringLiteral("Matetialized View Log MV_T has been created."),
            QStringLiteral("Matetialized View MV_V has been created.")}));
    // The same queries now describe the recreated objects, and any attribute lost between Load and
    // the script shows up as a differing row.
    for (qsizetype i = 0; i < queries.size(); ++i)
        EXPECT_EQ(rows(queries[i]), before[std::size_t(i)]) << queries[i].toStdString();

    EXPECT_EQ(view.TestQuery(QStringLiteral("select * from mv_t")), 1);
    // A query made of blanks gives 0, unlike the valid select above, which gives 1.
    EXPECT_EQ(view.TestQuery(QStringLiteral("  ")), 0);
    // A lower bound, as the schema may hold other tables; the column count below is exact because
    // MV_T has ID, GRP and AMT.
    EXPECT_GE(log.GetOwnerTables()->recordCount(), 1);
    EXPECT_EQ(log.GetTableColumns()->recordCount(), 3);
}

// A materialized view's container table and a log's table, scripted as tables, give the script
// of the materialized view and of the log: a plain CREATE TABLE would make a table no refresh
// fills.
TEST_F(MaterializedViewDb, ContainerAndLogTablesScriptAsWhatTheyAre)
{
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE TABLE MV_C (ID NUMBER PRIMARY KEY, AMT NUMBER);\n"
                  "CREATE MATERIALIZED VIEW LOG ON MV_C WITH PRIMARY KEY;\n"
                  "CREATE MATERIALIZED VIEW MV_CV REFRESH FAST ON DEMAND AS SELECT ID, AMT FROM MV_C;")),
        QString());
    TMaterializedView view;
    view.Session = session();
    view.Owner = QStringLiteral("SCOTT");
    view.Name = QStringLiteral("MV_CV");
    ASSERT_TRUE(view.Load());
    TMaterializedViewLog log;
    log.Session = session();
    log.Owner = QStringLiteral("SCOTT");
    log.Name = QStringLiteral("MV_C");
    ASSERT_TRUE(log.Load());
    // The expected scripts come from the view and log models themselves, so this test checks
    // agreement between the classes and leaves the wording to the script tests above.
    const struct
    {
        const char *table;
        QString script;
    } cases[] = {{"MV_CV", view.GetCreateScript()}, {"MLOG$_MV_C", log.GetCreateScript()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        TTable table;
        table.Session = session();
        table.Owner = QStringLiteral("SCOTT");
        table.Name = QLatin1String(c.table);
        ASSERT_TRUE(table.Load());
        // The table is loaded by its own name, MV_CV or MLOG$_MV_C, yet its script must equal the
        // other model's text character for character.
        EXPECT_EQ(table.GetCreateScript(), c.script);
        EXPECT_FALSE(table.GetCreateScript().contains(QStringLiteral("CREATE TABLE")));
    }
}

} // namespace
