// Schema scripts: the kinds --type takes, one object of each kind scripted, and the whole of
// SCOTT (the seeded schema with views, sequences, links and synonyms added) scripted, run on an
// empty SCOTT in a fresh LOCAL file, and compared with the original through the dictionary.
#include "model/SchemaScript.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

// The text is matched without regard to case, an underscore stands for a blank, and a few short
// forms are accepted: "package_body" gives PACKAGE BODY and "mview" gives MATERIALIZED VIEW. A
// kind that cannot be scripted on its own, such as an index, gives an empty string, and so does
// empty input.
TEST(SchemaScriptKinds, Names)
{
    const struct
    {
        const char *text, *kind;
    } cases[] = {
        {"table", "TABLE"},
        {"package_body", "PACKAGE BODY"},
        {"Materialized View Log", "MATERIALIZED VIEW LOG"},
        {"mview", "MATERIALIZED VIEW"},
        {"db_link", "DATABASE LINK"},
        {"ROLLBACK_SEGMENT", "ROLLBACK SEGMENT"},
        {"index", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptableKind(QString::fromLatin1(c.text)), QString::fromLatin1(c.kind)) << c.text;
}

// Adds a way to open sessions on a second database file, which the rebuild test needs next to the
// fixture's own.
class SchemaScriptDb : public ModelTestDb
{
protected:
    // Opens a session on the database file at path and hands it over to the caller, who keeps it
    // alive as long as queries run on it. For SCOTT the connect string is scott/tiger@LOCAL:
    // followed by the path.
    static std::unique_ptr<OraSession> connectTo(
        const QString &path, const QString &user, const QString &password)
    {
        auto s = std::make_unique<OraSession>();
        s->setConnectString(user + QLatin1Char('/') + password + QStringLiteral("@LOCAL:") + path);
        s->connect();
        return s;
    }
};

// Runs one object of each listed kind through ScriptObject, then asks for a sequence that is not
// there to see how a failure is told.
TEST_F(SchemaScriptDb, EveryKindScriptsAndAnUnknownObjectIsNamed)
{
    // Tablespaces, rollback segments and users belong to no schema, so the cases are scripted by
    // an administrator and not by the fixture's SCOTT session.
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    const struct
    {
        // owner is empty for kinds outside any schema, and PUBLIC for a public link, whose script
        // then has the word PUBLIC and no owner before the name. A materialized view log is asked
        // for by its master table, here DEPT. start is only the beginning of the script; the rest
        // is not compared here.
        const char *kind, *owner, *name, *start;
    } cases[] = {
        {"TABLE", "SCOTT", "DEPT", "CREATE TABLE SCOTT.DEPT"},
        {"CLUSTER", "SCOTT", "EMP_DEPT_CLU", "CREATE CLUSTER SCOTT.EMP_DEPT_CLU (DEPTNO NUMBER(2))"},
        {"PACKAGE", "SCOTT", "EMP_MGMT", "CREATE OR REPLACE PACKAGE SCOTT.EMP_MGMT"},
        {"TYPE BODY", "SCOTT", "ADDRESS_T", "CREATE OR REPLACE TYPE BODY SCOTT.ADDRESS_T"},
        {"TRIGGER", "SCOTT", "EMP_BIU", "CREATE OR REPLACE TRIGGER SCOTT.EMP_BIU"},
        {"MATERIALIZED VIEW", "SCOTT", "DEPT_SALARIES_MV", "CREATE MATERIALIZED VIEW SCOTT.DEPT_SALARIES_MV"},
        {"MATERIALIZED VIEW LOG", "SCOTT", "DEPT", "CREATE MATERIALIZED VIEW LOG ON  SCOTT.DEPT"},
        {"DATABASE LINK", "PUBLIC", "REMOTE_HQ",
            "-- the password is never read back: replace \"<pwd>\"\r\nCREATE PUBLIC DATABASE LINK REMOTE_HQ"},
        {"USER", "", "SCOTT", "CREATE USER SCOTT IDENTIFIED BY <password>"},
        {"TABLESPACE", "", "APP_DATA", "CREATE TABLESPACE APP_DATA"},
        {"ROLLBACK SEGMENT", "", "RBS02", "CREATE PUBLIC ROLLBACK SEGMENT RBS02"},
    };
    for (const auto &c : cases) {
        // Declared inside the loop, so that a script or an error of one kind cannot pass for that
        // of the next.
        QString script, error;
        EXPECT_TRUE(ScriptObject(system.get(), QString::fromLatin1(c.kind), QString::fromLatin1(c.owner),
            QString::fromLatin1(c.name), script, &error))
            << c.kind << " " << error.toStdString();
        EXPECT_TRUE(script.startsWith(QString::fromLatin1(c.start))) << c.kind << "\n"
                                                                     << script.toStdString();
    }
    QString script, error;
    // A missing object gives false and a message with the kind in small letters and the full name.
    // The message allows for both reasons, because an object the user may not see looks the same
    // as one that does not exist.
    EXPECT_FALSE(ScriptObject(session(), QStringLiteral("SEQUENCE"), QStringLiteral("SCOTT"),
        QStringLiteral("NONE"), script, &error));
    EXPECT_EQ(error, QStringLiteral("sequence SCOTT.NONE does not exist, or you may not see it"));
}

// Adds objects to the seeded SCOTT, scripts the schema, runs the script on an emptied SCOTT in a
// second file and compares the two dictionaries. Four sessions are in use: SCOTT and SYSTEM on
// each file, SCOTT to script and to run, SYSTEM to prepare and to compare.
TEST_F(SchemaScriptDb, SchemaRebuildsOnAnEmptySchema)
{
    // Objects the seed does not have: views reading views, a sequence, a private link, synonyms
    // for another schema's table and through the link, and an INSTEAD OF trigger.
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    // The second argument picks the session that runs the statements; without it they would run as
    // SCOTT, who is the one receiving these rights.
    ASSERT_EQ(
        run(QStringLiteral("GRANT CREATE DATABASE LINK, CREATE MATERIALIZED VIEW TO SCOTT;\nGRANT SELECT ON "
                           "HR.EMPLOYEES TO SCOTT;"),
            system.get()),
        QString());
    // A failure is expected here, so the error text must not be empty. CREATE VIEW without FORCE
    // leaves nothing behind when it fails, and A_TOP can be created below without OR REPLACE.
    ASSERT_EQ(run(QStringLiteral("CREATE VIEW A_TOP AS SELECT deptno, total FROM Z_BASE WHERE total > 0;\n"),
                  session())
                  .isEmpty(),
        false); // Z_BASE does not exist yet: the order of the script has to come from the dictionary
    // By name A_TOP comes before the Z_BASE it reads, so a script in plain name order would fail
    // when run. The sequence has numbers other than the defaults, so that one left out of the
    // script shows in the comparison. The check option has a name of its own because constraints
    // starting with SYS_ are not compared.
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE VIEW Z_BASE (DEPTNO, TOTAL) AS SELECT deptno, SUM(sal) FROM emp GROUP BY deptno;\n"
                  "CREATE VIEW A_TOP AS SELECT deptno, total FROM Z_BASE WHERE total > 0 WITH READ ONLY;\n"
                  "CREATE VIEW M_CHK AS SELECT * FROM dept WHERE deptno < 50 WITH CHECK OPTION CONSTRAINT "
                  "M_CHK_C;\n"
                  "COMMENT ON TABLE Z_BASE IS 'Totals';\n"
                  "GRANT SELECT ON Z_BASE TO HR;\n"
                  "CREATE SEQUENCE ORDERS_SEQ START WITH 100 INCREMENT BY 5 CACHE 10;\n"
                  "GRANT SELECT ON ORDERS_SEQ TO HR;\n"
                  "CREATE DATABASE LINK SALES_LINK CONNECT TO SALES IDENTIFIED BY x USING 'SALESDB';\n"
                  "CREATE SYNONYM HR_EMPS FOR HR.EMPLOYEES;\n"
                  "CREATE SYNONYM REMOTE_ORDERS FOR ORDERS@SALES_LINK;\n"
                  "CREATE OR REPLACE TRIGGER M_CHK_IO INSTEAD OF UPDATE ON M_CHK FOR EACH ROW\nBEGIN\n  "
                  "NULL;\nEND;\n/\n")),
        QString());

    QStringList warnings;
    // Scripted in SCOTT's own session, so what the script holds is what the owner can read. An
    // object that could not be scripted is expected to show up in warnings, which must stay empty.
    const QString script = ScriptSchema(session(), QStringLiteral("SCOTT"), &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // Each object's part starts with a line such as "-- VIEW SCOTT.Z_BASE", so the positions of
    // these lines give the order of creation.
    EXPECT_LT(script.indexOf(QStringLiteral("-- VIEW SCOTT.Z_BASE")),
        script.indexOf(QStringLiteral("-- VIEW SCOTT.A_TOP")));
    // By name ADDRESS_LIST_T would come first, since L sorts before T; the order has to follow
    // what the types need.
    EXPECT_LT(script.indexOf(QStringLiteral("-- TYPE SCOTT.ADDRESS_T")),
        script.indexOf(QStringLiteral("-- TYPE SCOTT.ADDRESS_LIST_T")));

    // A fresh file whose SCOTT is empty.
    const QString fresh = s_dir->filePath(QStringLiteral("rebuilt.db"));
    // The new file comes with a SCOTT of its own, which is why the next step starts by dropping
    // one.
    auto freshSystem = connectTo(fresh, QStringLiteral("system"), QStringLiteral("manager"));
    // Dropping the user also removes the rights granted to it, so the grant on HR.EMPLOYEES is
    // given again. The quotas cover the tablespaces the script places its objects in.
    ASSERT_EQ(
        run(QStringLiteral(
                "DROP USER SCOTT CASCADE;\n"
                "CREATE USER SCOTT IDENTIFIED BY tiger DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE TEMP "
                "QUOTA UNLIMITED ON USERS QUOTA UNLIMITED ON APP_DATA QUOTA UNLIMITED ON APP_INDEX;\n"
                "GRANT DBA TO SCOTT;\nGRANT SELECT ON HR.EMPLOYEES TO SCOTT;"),
            freshSystem.get()),
        QString());
    // Anything left over could clash with the script, or match the original below without the
    // script having made it.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from dba_objects where owner = 'SCOTT'"), freshSystem.get()),
        QStringLiteral("0"));
    // Connected only now, because the user of an earlier session would have been dropped.
    auto freshScott = connectTo(fresh, QStringLiteral("scott"), QStringLiteral("tiger"));
    // The whole script has to run in one go without an error. ASSERT stops here, since after a
    // failed statement the comparisons would only repeat the same problem many times.
    ASSERT_EQ(run(script, freshScott.get()), QString());

    // System-generated names aside; a trigger's source lines are compared through its rows.
    const QStringList queries = {
        QStringLiteral(
            "select object_type, object_name, status from dba_objects where owner = 'SCOTT' and object_name "
            "not like 'SYS\\_%' escape '\\' order by 1, 2"),
        QStringLiteral(
            "select table_name, column_name, data_type, data_length, data_precision, data_scale, nullable, "
            "column_id, data_default from dba_tab_columns where owner = 'SCOTT' and column_name not like "
            "'SYS\\_%' escape '\\' order by 1, column_id"),
        QStringLiteral(
            "select table_name, constraint_name, constraint_type, r_constraint_name, status, "
            "search_condition, delete_rule from dba_constraints where owner = 'SCOTT' and constraint_name "
            "not like 'SYS\\_%' escape '\\' order by 1, 2"),
        QStringLiteral(
            "select index_name, table_name, uniqueness, index_type, tablespace_name, partitioned from "
            "dba_indexes where owner = 'SCOTT' and index_name not like 'SYS\\_%' escape '\\' order by 1"),
        QStringLiteral(
            "select name, type, line, text from dba_source where owner = 'SCOTT' and type <> 'TRIGGER' order "
            "by 1, 2, 3"),
        QStringLiteral(
            "select trigger_name, trigger_type, triggering_event, table_name, status, when_clause, "
            "referencing_names, trigger_body from dba_triggers where owner = 'SCOTT' order by 1"),
        QStringLiteral("select view_name, text from dba_views where owner = 'SCOTT' order by 1"),
        QStringLiteral(
            "select sequence_name, min_value, max_value, increment_by, cycle_flag, order_flag, cache_size, "
            "last_number from dba_sequences where sequence_owner = 'SCOTT' order by 1"),
        QStringLiteral("select owner, synonym_name, table_owner, table_name, db_link from dba_synonyms where "
                       "table_owner = 'SCOTT' or owner = 'SCOTT' order by 1, 2"),
        QStringLiteral("select owner, db_link, username, host from dba_db_links where owner = 'SCOTT'"),
        QStringLiteral(
            "select grantee, table_name, privilege, grantable from dba_tab_privs where owner = 'SCOTT' order "
            "by 1, 2, 3"),
        QStringLiteral(
            "select table_name, comments from dba_tab_comments where owner = 'SCOTT' and comments is not "
            "null order by 1"),
        QStringLiteral(
            "select table_name, column_name, comments from dba_col_comments where owner = 'SCOTT' and "
            "comments is not null order by 1, 2"),
        QStringLiteral(
            "select mview_name, query, refresh_mode, refresh_method, build_mode, rewrite_enabled from "
            "dba_mviews where owner = 'SCOTT' order by 1"),
        QStringLiteral(
            "select master, log_table, rowids, primary_key, filter_columns, sequence, include_new_values "
            "from dba_mview_logs where log_owner = 'SCOTT' order by 1"),
        QStringLiteral(
            "select cluster_name, tablespace_name, key_size, cluster_type, hashkeys from dba_clusters where "
            "owner = 'SCOTT' order by 1"),
        QStringLiteral(
            "select table_name, tablespace_name, logging, partitioned, iot_type, temporary, cluster_name, "
            "duration from dba_tables where owner = 'SCOTT' order by 1"),
        QStringLiteral(
            "select table_name, partition_name, high_value, partition_position from dba_tab_partitions "
            "where table_owner = 'SCOTT' order by 1, 4"),
    };
    // SYSTEM reads both sides, so the dba_ views show the same range of objects. The fresh file is
    // the first argument and the original the second. The filter 'SYS\\_%' reaches the database as
    // SYS\_%, where the escape makes the underscore a plain character: SYS_C001 is left out, a
    // name like SYSTEMS is kept. Without the filter, names numbered by each database for itself
    // would differ.
    for (const QString &q : queries)
        EXPECT_EQ(rows(q, freshSystem.get()), rows(q, system.get())) << q.toStdString();
}

} // namespace
