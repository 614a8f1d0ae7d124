// Tablespaces, data files, rollback segments, directories, database links, roles and profiles
// of the LOCAL instance: their DDL in the shapes the object model writes, read back from the
// dictionary, the errors Oracle gives for malformed or impossible statements, and the objects
// of the demo seed. The suite works on a fresh, seeded instance file of its own.
#include "engine/LocalEngine.h"
#include "engine/core/SqliteUtil.h"
#include "engine/session/SessionCore.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Fixture whose tests share one instance file but open their own sessions. What a test creates
// stays in the file for the tests after it, so names are kept distinct and the tests drop their
// tablespaces, directories and links. SeedObjectsAreVisible compares complete lists of tablespaces
// and directories, so one left behind by an earlier test makes that later test fail too.
class StorageDdl : public ::testing::Test
{
protected:
    // Runs once before the first test and only settles the path. No file exists there yet, so the
    // first login of the suite is the one that has to create and seed the instance.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->filePath(QStringLiteral("storage.db"));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the directory with the instance file in it. The
        // sessions are locals of the tests, so they are gone by then and no longer hold the file.
        delete s_dir;
        s_dir = nullptr;
    }

    // Opens a new session on the shared file at each call, so a test can hold one as SYSTEM and
    // one as SCOTT side by side and see in the second what the first has changed. The caller owns
    // the session and it ends with the pointer.
    static std::unique_ptr<LocalSession> connect(
        const QString &user = QStringLiteral("SYSTEM"), const QString &password = QStringLiteral("MANAGER"))
    {
        auto s = std::make_unique<LocalSession>();
        s->login(s_path, user, password);
        return s;
    }

    // Every row as texts ("NULL" for a null), the columns joined by "|".
    static QStringList rows(LocalSession &s, const QString &sql, std::vector<EngineBind> binds = {})
    {
        auto cursor = s.execute(sql, binds);
        QStringList out;
        if (!cursor)
            return out;
        std::vector<std::vector<QVariant>> data;
        // The loop has no body because the rows are read only afterwards. It relies on each fetch
        // adding its batch of up to 50 rows to data rather than replacing the earlier ones.
        while (cursor->fetch(50, &data)) { }
        for (const auto &r : data) {
            QStringList cells;
            // An invalid QVariant is a database null. The text 'NULL' and a real null therefore
            // come out alike, which matters when reading expected strings such as the
            // PASSWORD_VERIFY_FUNCTION limit in the profile test.
            for (const QVariant &v : r)
                cells << (v.isValid() ? v.toString() : QStringLiteral("NULL"));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Looks at the first row only, so the query should be one that yields a single row. No rows
    // gives a null QString, which equals none of the expected texts and so shows up as a failed
    // comparison.
    static QString row(LocalSession &s, const QString &sql)
    {
        const QStringList r = rows(s, sql);
        return r.isEmpty() ? QString() : r.first();
    }

    // Returns the number of the Oracle error, such as 942 for ORA-00942, or 0 when the statement
    // went through. A statement that unexpectedly succeeds keeps its effect, so the object it made
    // can change the result of the checks that follow.
    static int errorCode(LocalSession &s, const QString &sql)
    {
        try {
            std::vector<EngineBind> none;
            auto c = s.execute(sql, none);
            if (c) {
                std::vector<std::vector<QVariant>> data;
                // The cursor is read to its end because an error may come up only while rows are
                // fetched, not when the statement is executed.
                while (c->fetch(100, &data)) { }
            }
        } catch (const EngineError &e) {
            return e.code();
        }
        return 0;
    }

    // For statements that must succeed. FAIL() returns from the function it stands in, which is
    // why this one is void, and it ends only run(): the calling test is marked as failed but goes
    // on with its next line, so one broken statement can cause several follow-up failures.
    static void run(LocalSession &s, const QString &sql)
    {
        try {
            s.execute(sql);
        } catch (const EngineError &e) {
            FAIL() << qPrintable(sql) << " -> " << qPrintable(e.message());
        }
    }

    // A pointer, so that the directory lives exactly from SetUpTestSuite to TearDownTestSuite and
    // not for the whole life of the program.
    static QTemporaryDir *s_dir;
    static QString s_path;
};

QTemporaryDir *StorageDdl::s_dir = nullptr;
QString StorageDdl::s_path;

// ---------------------------------------------------------------- tablespaces

TEST_F(StorageDdl, PermanentTablespaceRoundTrip)
{
    // One tablespace goes through its whole life here: create, alter, resize, rename, drop. Each
    // expected value builds on the statements before it, so the steps can't be reordered on their
    // own.
    auto s = connect();
    // The object model's CREATE text for a permanent tablespace with two files.
    run(*s,
        QStringLiteral(
            "CREATE TABLESPACE TS_RT\r\nDATAFILE\r\n  '/tmp/ts_rt01.dbf' SIZE 10485760 REUSE\r\n"
            "    AUTOEXTEND ON NEXT 1024 K MAXSIZE 204800 K,\r\n  '/tmp/ts_rt02.dbf' SIZE 20M\r\n"
            "BLOCKSIZE 8192\r\nNOLOGGING\r\nFORCE LOGGING\r\nDEFAULT COMPRESS \r\nOFFLINE\r\nPERMANENT\r\n"
            "EXTENT MANAGEMENT LOCAL UNIFORM\r\nSEGMENT SPACE MANAGEMENT MANUAL;"));
    // Some of these values come from defaults and not from the text above. UNIFORM without a SIZE
    // gives extents of 1 MB, hence INITIAL_EXTENT 1048576, and RETENTION is NOT APPLY because only
    // undo tablespaces have one. DEFAULT COMPRESS is reported as ENABLED.
    EXPECT_EQ(row(*s,
                  QStringLiteral(
                      "select BLOCK_SIZE, STATUS, CONTENTS, LOGGING, FORCE_LOGGING, EXTENT_MANAGEMENT, "
                      "ALLOCATION_TYPE, "
                      "SEGMENT_SPACE_MANAGEMENT, DEF_TAB_COMPRESSION, RETENTION, BIGFILE, INITIAL_EXTENT "
                      "from sys.user_tablespaces where tablespace_name = 'TS_RT'")),
        QStringLiteral(
            "8192|OFFLINE|PERMANENT|NOLOGGING|YES|LOCAL|UNIFORM|MANUAL|ENABLED|NOT APPLY|NO|1048576"));
    // MAXBYTES is in bytes, 204800 K * 1024 = 209715200, but INCREMENT_BY is in blocks: NEXT 1024
    // K is 1048576 bytes, divided by the block size of 8192 that makes 128. The second file has no
    // AUTOEXTEND clause and so reports NO with zeros. Both files take OFFLINE from their
    // tablespace.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral("Select FILE_NAME, BYTES, AUTOEXTENSIBLE, MAXBYTES, INCREMENT_BY, ONLINE_STATUS "
                           "from DBA_DATA_FILES WHERE tablespace_name = 'TS_RT' order by file_name")),
        (QStringList {QStringLiteral("/tmp/ts_rt01.dbf|10485760|YES|209715200|128|OFFLINE"),
            QStringLiteral("/tmp/ts_rt02.dbf|20971520|NO|0|0|OFFLINE")}));

    // The object model's ALTER statements.
    for (const char *sql : {"ALTER TABLESPACE TS_RT LOGGING;", "ALTER TABLESPACE TS_RT NO FORCE LOGGING;",
             "ALTER TABLESPACE TS_RT DEFAULT NOCOMPRESS ;", "ALTER TABLESPACE TS_RT ONLINE",
             "ALTER TABLESPACE TS_RT READ ONLY;"})
        run(*s, QString::fromLatin1(sql));
    // The file is added while the tablespace is READ ONLY from the last statement of the loop. The
    // next check then also shows that adding a file leaves that status alone.
    run(*s,
        QStringLiteral("ALTER TABLESPACE TS_RT ADD DATAFILE   '/tmp/ts_rt03.dbf' SIZE 5120 K\r\n    "
                       "AUTOEXTEND ON NEXT 512 K MAXSIZE  UNLIMITED"));
    EXPECT_EQ(
        row(*s,
            QStringLiteral("select STATUS, LOGGING, FORCE_LOGGING, DEF_TAB_COMPRESSION from dba_tablespaces "
                           "where tablespace_name = 'TS_RT'")),
        QStringLiteral("READ ONLY|LOGGING|NO|DISABLED"));
    // MAXSIZE UNLIMITED is not stored as a flag but shown as the largest size of a file: 4194302
    // blocks * 8192 = 34359721984 bytes. The other two are 5120 K = 5242880 bytes and 512 K / 8192
    // = 64 blocks.
    EXPECT_EQ(row(*s,
                  QStringLiteral("select BYTES, MAXBYTES, INCREMENT_BY from dba_data_files where file_name = "
                                 "'/tmp/ts_rt03.dbf'")),
        QStringLiteral("5242880|34359721984|64"));
    // Takes back the READ ONLY from above. The check of online$ further down expects the code of
    // an online tablespace and depends on this.
    run(*s, QStringLiteral("ALTER TABLESPACE TS_RT READ WRITE"));
    // ALTER DATABASE finds the file by its name alone, without naming the tablespace. The new size
    // also enters the free space sum below.
    run(*s, QStringLiteral("ALTER DATABASE DATAFILE '/tmp/ts_rt02.dbf' RESIZE 30M"));
    run(*s, QStringLiteral("ALTER DATABASE DATAFILE '/tmp/ts_rt02.dbf' AUTOEXTEND ON NEXT 1M MAXSIZE 100M"));
    // RESIZE 30M gives 31457280 bytes and MAXSIZE 100M gives 104857600. The file was created
    // without AUTOEXTEND, so the YES can only come from the second ALTER.
    EXPECT_EQ(row(*s,
                  QStringLiteral("select BYTES, AUTOEXTENSIBLE, MAXBYTES from dba_data_files where file_name "
                                 "= '/tmp/ts_rt02.dbf'")),
        QStringLiteral("31457280|YES|104857600"));
    // Free space: each file's size less what is in use.
    EXPECT_EQ(row(*s,
                  QStringLiteral(
                      "select count(*), sum(bytes) from dba_free_space where tablespace_name = 'TS_RT'")),
        QStringLiteral("3|%1").arg(10485760 + 31457280 + 5242880 - 3 * 1048576));
    // SYS.TS$ holds the status as a number, where 1 stands for online. The DBA console's own query
    // on this table, run in ObjectModelQueriesRun, filters on the same column.
    EXPECT_EQ(
        row(*s, QStringLiteral("select online$ from sys.ts$ where name = 'TS_RT'")), QStringLiteral("1"));
    // The files have to follow the new name. Three are expected under it: the two from CREATE
    // TABLESPACE and the one added by ALTER TABLESPACE.
    run(*s, QStringLiteral("ALTER TABLESPACE TS_RT RENAME TO TS_RT2"));
    EXPECT_EQ(row(*s, QStringLiteral("select count(*) from dba_data_files where tablespace_name = 'TS_RT2'")),
        QStringLiteral("3"));
    run(*s, QStringLiteral("DROP TABLESPACE TS_RT2 INCLUDING CONTENTS AND DATAFILES"));
    // The pattern covers the old name as well as the new one, so rows left behind by either the
    // rename or the drop would be counted.
    EXPECT_EQ(
        row(*s, QStringLiteral("select count(*) from dba_data_files where tablespace_name like 'TS_RT%'")),
        QStringLiteral("0"));
}

// Temporary and undo tablespaces differ from permanent ones in what comes along with them. The
// files of a temporary one are listed in dba_temp_files and not in dba_data_files, and an undo one
// brings its own rollback segments, which must also disappear with it.
TEST_F(StorageDdl, TemporaryAndUndoTablespacesAsTheObjectModelWritesThem)
{
    auto s = connect();
    // Without a file clause the instance names a managed file, as with DB_CREATE_FILE_DEST.
    run(*s, QStringLiteral("CREATE TEMPORARY TABLESPACE TS_TMP\r\nEXTENT MANAGEMENT LOCAL UNIFORM;"));
    EXPECT_EQ(row(*s,
                  QStringLiteral("select CONTENTS, ALLOCATION_TYPE, LOGGING from dba_tablespaces where "
                                 "tablespace_name = 'TS_TMP'")),
        QStringLiteral("TEMPORARY|UNIFORM|NOLOGGING"));
    // The file that the instance named itself is 100 MB, 104857600 bytes, and can grow. The
    // aggregates put the number of files and the values of that single file in one row, without
    // the test having to know the file's name.
    EXPECT_EQ(row(*s,
                  QStringLiteral("select count(*), max(bytes), max(autoextensible) from dba_temp_files where "
                                 "tablespace_name = 'TS_TMP'")),
        QStringLiteral("1|104857600|YES"));
    EXPECT_EQ(row(*s, QStringLiteral("select count(*) from dba_data_files where tablespace_name = 'TS_TMP'")),
        QStringLiteral("0"));
    run(*s, QStringLiteral("ALTER TABLESPACE TS_TMP ADD TEMPFILE '/tmp/ts_tmp02.dbf' SIZE 8M"));
    EXPECT_EQ(row(*s, QStringLiteral("select count(*) from dba_temp_files where tablespace_name = 'TS_TMP'")),
        QStringLiteral("2"));

    // The two kinds of prefix are combined here: BIGFILE comes before UNDO, and each must reach
    // its own column. RETENTION GUARANTEE is valid only for an undo tablespace; TablespaceErrors
    // has the same clause refused for a permanent one.
    run(*s,
        QStringLiteral("CREATE BIGFILE UNDO TABLESPACE TS_UNDO DATAFILE '/tmp/ts_undo.dbf' SIZE 50M\r\n"
                       "EXTENT MANAGEMENT LOCAL AUTOALLOCATE\r\nRETENTION GUARANTEE;"));
    EXPECT_EQ(row(*s,
                  QStringLiteral("select CONTENTS, RETENTION, BIGFILE from dba_tablespaces where "
                                 "tablespace_name = 'TS_UNDO'")),
        QStringLiteral("UNDO|GUARANTEE|YES"));
    run(*s, QStringLiteral("ALTER TABLESPACE TS_UNDO RETENTION NOGUARANTEE"));
    EXPECT_EQ(
        row(*s, QStringLiteral("select RETENTION from dba_tablespaces where tablespace_name = 'TS_UNDO'")),
        QStringLiteral("NOGUARANTEE"));
    // Its undo segments come with it, offline, numbered after those there are.
    EXPECT_EQ(
        row(*s,
            QStringLiteral("select count(*), min(status), max(status), count(distinct segment_name) from "
                           "dba_rollback_segs where tablespace_name = 'TS_UNDO' and segment_name like "
                           "'\\_SYSSMU%$' escape '\\' and segment_id > 10")),
        QStringLiteral("10|OFFLINE|OFFLINE|10"));
    // v$rollname lists only segments that are online. The ten new ones are offline, so the join on
    // their numbers finds nothing although dba_rollback_segs has them all.
    EXPECT_EQ(row(*s,
                  QStringLiteral("select count(*) from v$rollname n, dba_rollback_segs r where n.usn = "
                                 "r.segment_id and r.tablespace_name = 'TS_UNDO'")),
        QStringLiteral("0"));
    // Neither drop needs INCLUDING CONTENTS. The undo segments of TS_UNDO do not count as contents
    // that block the drop, and the check below shows that they are removed with the tablespace.
    run(*s, QStringLiteral("DROP TABLESPACE TS_TMP"));
    run(*s, QStringLiteral("DROP TABLESPACE TS_UNDO"));
    EXPECT_EQ(
        row(*s, QStringLiteral("select count(*) from dba_rollback_segs where tablespace_name = 'TS_UNDO'")),
        QStringLiteral("0"));
}

// The error cases work against one real tablespace that holds a file and a table. Without them the
// errors for a name in use, a file in use and a tablespace that is not empty could not arise.
TEST_F(StorageDdl, TablespaceErrors)
{
    auto s = connect();
    run(*s, QStringLiteral("CREATE TABLESPACE TS_ERR DATAFILE '/tmp/ts_err.dbf' SIZE 10M"));
    // This table is what makes the plain DROP TABLESPACE TS_ERR fail with 1549. It is removed at
    // the end by INCLUDING CONTENTS.
    run(*s, QStringLiteral("CREATE TABLE SYSTEM.IN_TS_ERR (ID NUMBER) TABLESPACE TS_ERR"));
    // Each entry pairs a statement with the number of the error it must raise. As all of them
    // fail, they leave nothing behind, and TS_X can be used again and again. If one got through,
    // TS_X would exist and the entries after it would report 1543, so look at the first failure
    // first.
    struct Case
    {
        const char *sql;
        // The Oracle number without its leading zeros: 959 is ORA-00959. Similar mistakes can have
        // different numbers depending on the statement: a bad size unit gives 2180 in CREATE
        // TABLESPACE but 2231 in ALTER DATABASE, and the fraction 1.5M gives 2017 because an
        // integer is required.
        int code;
    } cases[] = {
        {"CREATE TABLESPACE TS_ERR DATAFILE '/tmp/other.dbf' SIZE 10M", 1543},
        {"CREATE TABLESPACE TS_X DATAFILE '/tmp/x.dbf' SIZE 10MB", 2180}, // size units are K, M, G, T
        {"CREATE TABLESPACE TS_X DATAFILE '/tmp/x.dbf' SIZE 10 KB", 2180},
        {"CREATE TABLESPACE TS_X DATAFILE '/tmp/x.dbf' SIZE 1.5M", 2017},
        {"CREATE TABLESPACE TS_X DATAFILE '/tmp/x.dbf' SIZE 10M COMPRESSED", 2180},
        {"CREATE TABLESPACE TS_X DATAFILE '/tmp/ts_err.dbf' SIZE 10M", 1537}, // the file is in use
        {"CREATE TABLESPACE TS_X DATAFILE /tmp/x.dbf SIZE 10M", 1780},
        {"CREATE TABLESPACE TABLE DATAFILE '/tmp/x.dbf' SIZE 10M", 2216},
        {"CREATE TABLESPACE SCOTT.TS_X DATAFILE '/tmp/x.dbf' SIZE 10M", 2216},
        {"CREATE TABLESPACE TS_X DATAFILE '/tmp/x.dbf' SIZE 10M BLOCKSIZE 16K", 29339},
        {"CREATE TEMPORARY TABLESPACE TS_X DATAFILE '/tmp/x.dbf' SIZE 10M", 25139},
        {"CREATE UNDO TABLESPACE TS_X DATAFILE '/tmp/x.dbf' SIZE 10M NOLOGGING", 30024},
        // Oracle's undo tablespace clause has no BLOCKSIZE and no ONLINE.
        {"CREATE UNDO TABLESPACE TS_X\r\nBLOCKSIZE 8192\r\nONLINE\r\nEXTENT MANAGEMENT LOCAL "
         "AUTOALLOCATE\r\nRETENTION GUARANTEE;",
            30024},
        {"CREATE TABLESPACE TS_X DATAFILE '/tmp/x.dbf' SIZE 10M RETENTION GUARANTEE", 2180},
        {"ALTER TABLESPACE NO_SUCH_TS ONLINE", 959},
        {"ALTER TABLESPACE TS_ERR", 2142},
        {"ALTER TABLESPACE TS_ERR READ", 905},
        {"ALTER TABLESPACE TS_ERR ADD TEMPFILE '/tmp/y.dbf' SIZE 1M", 2142},
        {"ALTER TABLESPACE TS_ERR RETENTION GUARANTEE", 30044},
        {"ALTER TABLESPACE TS_ERR BEGIN BACKUP", 1123}, // no archive log mode
        {"ALTER TABLESPACE SYSTEM OFFLINE", 1541},
        {"ALTER TABLESPACE SYSTEM READ ONLY", 1643},
        {"ALTER TABLESPACE TS_ERR RENAME TO USERS", 2154},
        {"ALTER DATABASE DATAFILE '/tmp/none.dbf' RESIZE 10M", 1516},
        {"ALTER DATABASE DATAFILE '/tmp/ts_err.dbf' RESIZE 10X", 2231},
        {"ALTER DATABASE DATAFILE '/tmp/ts_err.dbf' OFFLINE", 1145},
        {"DROP TABLESPACE TS_ERR", 1549},
        {"DROP TABLESPACE SYSTEM", 1550},
        {"DROP TABLESPACE USERS", 12919},
        {"DROP TABLESPACE TEMP", 12906},
        {"DROP TABLESPACE NO_SUCH_TS", 959},
        {"DROP TABLESPACE TS_ERR INCLUDING", 905},
        {"CREATE USER TS_USER IDENTIFIED BY X DEFAULT TABLESPACE NO_SUCH_TS", 959},
        {"CREATE USER TS_USER IDENTIFIED BY X TEMPORARY TABLESPACE USERS", 12910},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the SQL text is added to the message
    // because the line number is the same for every entry.
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code) << c.sql;
    // SCOTT lacks the system privilege, so the statement itself is refused with 1031.
    auto scott = connect(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    EXPECT_EQ(
        errorCode(*scott, QStringLiteral("CREATE TABLESPACE TS_SCOTT DATAFILE '/tmp/scott.dbf' SIZE 1M")),
        1031);
    // A view that the user may not read is reported as missing, 942, and not as a lack of
    // privilege. The USER_ view with the SYS prefix in the next check must stay readable, where 0
    // means no error.
    EXPECT_EQ(errorCode(*scott, QStringLiteral("select * from dba_data_files")), 942);
    EXPECT_EQ(errorCode(*scott, QStringLiteral("select * from sys.user_tablespaces")), 0);
    // INCLUDING CONTENTS drops the table that lives there.
    run(*s, QStringLiteral("DROP TABLESPACE TS_ERR INCLUDING CONTENTS AND DATAFILES CASCADE CONSTRAINTS"));
    // SYSTEM owns this table, so 942 can't come from a missing privilege here: the table is really
    // gone.
    EXPECT_EQ(errorCode(*s, QStringLiteral("select * from SYSTEM.IN_TS_ERR")), 942);
}

// ---------------------------------------------------------------- rollback segments

TEST_F(StorageDdl, RollbackSegmentRoundTripAndErrors)
{
    auto s = connect();
    // The segment gets an ordinary tablespace of its own. The cases below show why the others
    // won't do: TEMP is refused with 2195 and the undo tablespace UNDOTBS1 with 30022.
    run(*s, QStringLiteral("CREATE TABLESPACE TS_RBS DATAFILE '/tmp/ts_rbs.dbf' SIZE 20M"));
    // The object model's CREATE text: storage values with a blank before their unit.
    run(*s,
        QStringLiteral("CREATE PUBLIC ROLLBACK SEGMENT RBS_RT\r\nTABLESPACE TS_RBS\r\n\r\nSTORAGE (\r\n  "
                       "INITIAL   128 K\r\n"
                       "  NEXT       64 K\r\n  OPTIMAL 1024 K);"));
    // 128 K is 131072 bytes and 64 K is 65536. The extent counts 2 and 32765 are defaults, as the
    // statement names neither. PUBLIC in the statement becomes the owner, and a new segment starts
    // OFFLINE until it is altered.
    EXPECT_EQ(row(*s,
                  QStringLiteral("Select OWNER, TABLESPACE_NAME, INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENTS, "
                                 "MAX_EXTENTS, STATUS "
                                 "from sys.Dba_rollback_segs WHERE SEGMENT_NAME = 'RBS_RT'")),
        QStringLiteral("PUBLIC|TS_RBS|131072|65536|2|32765|OFFLINE"));
    run(*s, QStringLiteral("ALTER ROLLBACK SEGMENT RBS_RT ONLINE"));
    run(*s,
        QStringLiteral(
            "ALTER ROLLBACK SEGMENT RBS_RT\r\nSTORAGE (\r\n  NEXT       128 K\r\n  MAXEXTENTS 60)"));
    // NEXT 128 K is 131072. Changing the storage must not touch the status, so ONLINE is still
    // expected from the statement before it.
    EXPECT_EQ(row(*s,
                  QStringLiteral("select STATUS, NEXT_EXTENT, MAX_EXTENTS from dba_rollback_segs where "
                                 "segment_name = 'RBS_RT'")),
        QStringLiteral("ONLINE|131072|60"));
    // Only has to be accepted; no size is read back afterwards.
    run(*s, QStringLiteral("ALTER ROLLBACK SEGMENT RBS_RT SHRINK TO 512K"));
    // These cases need RBS_RT to exist and still be online. That is the reason for 1545 on
    // dropping it and for 1546 on dropping its tablespace, which holds even with INCLUDING
    // CONTENTS. The quoted _SYSSMU names belong to undo segments already in the seeded instance
    // and must match it exactly.
    struct Case
    {
        const char *sql;
        int code;
    } cases[] = {
        {"CREATE ROLLBACK SEGMENT RBS_RT TABLESPACE TS_RBS", 1535},
        {"CREATE ROLLBACK SEGMENT RBS_X TABLESPACE NO_SUCH_TS", 959},
        {"CREATE ROLLBACK SEGMENT RBS_X TABLESPACE TEMP", 2195},
        {"CREATE ROLLBACK SEGMENT RBS_X TABLESPACE UNDOTBS1", 30022},
        {"CREATE ROLLBACK SEGMENT RBS_X TABLESPACE TS_RBS STORAGE (INITIAL 1MB)", 2143},
        {"CREATE ROLLBACK SEGMENT RBS_X TABLESPACE TS_RBS STORAGE (MINEXTENTS 1)", 2229},
        {"CREATE ROLLBACK SEGMENT RBS_X TABLESPACE TS_RBS STORAGE (MINEXTENTS 2 K)",
            2143}, // extent counts take no unit
        {"CREATE ROLLBACK SEGMENT RBS_X SIZE 10M", 922},
        {"ALTER PUBLIC ROLLBACK SEGMENT RBS_RT OFFLINE", 940}, // ALTER takes no PUBLIC
        {"ALTER ROLLBACK SEGMENT RBS_RT", 922},
        {"ALTER ROLLBACK SEGMENT NO_SUCH_RBS ONLINE", 1534},
        {"ALTER ROLLBACK SEGMENT SYSTEM OFFLINE", 1597},
        {"ALTER ROLLBACK SEGMENT \"_SYSSMU1_3780397527$\" OFFLINE", 30019}, // the undo tablespace's
        {"ALTER ROLLBACK SEGMENT \"_SYSSMU2_2896132519$\" STORAGE (NEXT 1M)", 30019},
        {"DROP ROLLBACK SEGMENT \"_SYSSMU3_1574325616$\"", 30019},
        {"DROP ROLLBACK SEGMENT RBS_RT", 1545}, // still online
        {"DROP ROLLBACK SEGMENT NO_SUCH_RBS", 1534},
        {"DROP TABLESPACE TS_RBS INCLUDING CONTENTS", 1546},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code) << c.sql;
    // Offline first, then the segment, then the tablespace. In another order the statements run
    // into the errors 1545 and 1546 checked just above.
    run(*s, QStringLiteral("ALTER ROLLBACK SEGMENT RBS_RT OFFLINE"));
    run(*s, QStringLiteral("DROP ROLLBACK SEGMENT RBS_RT"));
    run(*s, QStringLiteral("DROP TABLESPACE TS_RBS INCLUDING CONTENTS AND DATAFILES"));
}

// ---------------------------------------------------------------- directories and links

TEST_F(StorageDdl, DirectoryRoundTripPrivilegesAndErrors)
{
    auto s = connect();
    // The doubled quote is the SQL way to write one quote in a literal, so the stored path must
    // have a single one: it's here.
    run(*s, QStringLiteral("CREATE OR REPLACE DIRECTORY DIR_RT AS '/tmp/it''s here'"));
    // The owner is SYS although SYSTEM ran the statement, because directories belong to SYS
    // whoever creates them. The object list must agree.
    EXPECT_EQ(row(*s,
                  QStringLiteral(
                      "Select OWNER, DIRECTORY_PATH from DBA_DIRECTORIES WHERE DIRECTORY_NAME = 'DIR_RT'")),
        QStringLiteral("SYS|/tmp/it's here"));
    EXPECT_EQ(
        row(*s, QStringLiteral("select object_type, owner from dba_objects where object_name = 'DIR_RT'")),
        QStringLiteral("DIRECTORY|SYS"));
    run(*s, QStringLiteral("CREATE OR REPLACE DIRECTORY DIR_RT AS '/tmp/elsewhere'"));
    EXPECT_EQ(
        row(*s,
            QStringLiteral("select directory_path from SYS.DBA_DIRECTORIES where directory_name = 'DIR_RT'")),
        QStringLiteral("/tmp/elsewhere"));
    // This session is opened before the grant and kept across it, so the two checks show that
    // ALL_DIRECTORIES follows the privileges at the time of the query: the directory is hidden at
    // first and appears after GRANT READ without a new login.
    auto scott = connect(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    EXPECT_EQ(
        row(*scott, QStringLiteral("select count(*) from all_directories where directory_name = 'DIR_RT'")),
        QStringLiteral("0"));
    run(*s, QStringLiteral("GRANT READ ON DIRECTORY DIR_RT TO SCOTT"));
    EXPECT_EQ(
        row(*scott,
            QStringLiteral("select directory_path from all_directories where directory_name = 'DIR_RT'")),
        QStringLiteral("/tmp/elsewhere"));
    // Without OR REPLACE the existing name is an error, 955. The next two tell a missing AS, 905,
    // from a path that is not a quoted literal, 1780.
    EXPECT_EQ(errorCode(*s, QStringLiteral("CREATE DIRECTORY DIR_RT AS '/tmp'")), 955);
    EXPECT_EQ(errorCode(*s, QStringLiteral("CREATE DIRECTORY DIR_X '/tmp'")), 905);
    EXPECT_EQ(errorCode(*s, QStringLiteral("CREATE DIRECTORY DIR_X AS /tmp")), 1780);
    // The READ granted above is a right on one directory. It allows neither creating a directory
    // nor dropping this one.
    EXPECT_EQ(errorCode(*scott, QStringLiteral("CREATE DIRECTORY DIR_X AS '/tmp'")), 1031);
    EXPECT_EQ(errorCode(*scott, QStringLiteral("drop DIRECTORY DIR_RT")), 1031);
    run(*s, QStringLiteral("drop DIRECTORY DIR_RT"));
    // After the drop the same statement gives 4043, object does not exist, where SCOTT's attempt
    // on the existing directory gave 1031.
    EXPECT_EQ(errorCode(*s, QStringLiteral("drop DIRECTORY DIR_RT")), 4043);
}

// SCOTT owns the links and SYSTEM looks at them from outside. The link's password is accepted when
// it is created, but reading it back gives null, so a script made from the dictionary can't
// contain it.
TEST_F(StorageDdl, DatabaseLinkRoundTripKeepsNoPassword)
{
    auto scott = connect(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    auto s = connect();
    // The right covers private links only, which is why CREATE PUBLIC DATABASE LINK is still
    // refused with 1031 in the cases below.
    run(*s, QStringLiteral("GRANT CREATE DATABASE LINK TO SCOTT"));
    // The object model's CREATE text.
    run(*scott,
        QStringLiteral("CREATE DATABASE LINK SALES.EXAMPLE.COM\r\n  CONNECT TO REMOTE_USER\r\n  IDENTIFIED "
                       "BY Secret_1\r\n"
                       "  USING 'sales:1521/ORCL';"));
    // The dots are part of the link's name. SALES is not taken for a schema: the owner is SCOTT,
    // who ran the statement, and DB_LINK holds the full name.
    EXPECT_EQ(row(*scott,
                  QStringLiteral("Select OWNER, USERNAME, HOST from ALL_DB_LINKS WHERE DB_LINK = "
                                 "'SALES.EXAMPLE.COM' AND OWNER = 'SCOTT'")),
        QStringLiteral("SCOTT|REMOTE_USER|sales:1521/ORCL"));
    EXPECT_EQ(
        row(*scott, QStringLiteral("select password from user_db_links where db_link = 'SALES.EXAMPLE.COM'")),
        QStringLiteral("NULL"));
    EXPECT_EQ(row(*s,
                  QStringLiteral("select count(*) from dba_objects where object_type = 'DATABASE LINK' and "
                                 "object_name = 'SALES.EXAMPLE.COM'")),
        QStringLiteral("1"));
    // Altering a loaded link: drop, then create again with the placeholder password.
    run(*scott, QStringLiteral("DROP DATABASE LINK SALES.EXAMPLE.COM;"));
    // The same name is free again because of the drop just before; otherwise this would be error
    // 2011, as the first case below shows. The quotes allow a password with characters that a
    // plain name can't have.
    run(*scott,
        QStringLiteral("CREATE DATABASE LINK SALES.EXAMPLE.COM\r\n  CONNECT TO REMOTE_USER\r\n  IDENTIFIED "
                       "BY \"<pwd>\"\r\n"
                       "  USING 'sales';"));
    run(*scott, QStringLiteral("CREATE DATABASE LINK CUR_LINK CONNECT TO CURRENT_USER USING 'x'"));
    EXPECT_EQ(
        row(*scott, QStringLiteral("select username, host from user_db_links where db_link = 'CUR_LINK'")),
        QStringLiteral("NULL|x"));
    // Both links from above must still exist while these run: the first case needs the duplicate
    // name, and two others refer to CUR_LINK. L_X is never created, as each statement naming it
    // has to fail.
    struct Case
    {
        const char *sql;
        int code;
    } cases[] = {
        {"CREATE DATABASE LINK SALES.EXAMPLE.COM USING 'y'", 2011},
        {"CREATE PUBLIC DATABASE LINK PUB_X USING 'y'", 1031},
        {"CREATE DATABASE LINK L_X CONNECT TO U USING 'y'", 988},
        {"CREATE DATABASE LINK L_X USING y", 1780},
        {"CREATE DATABASE LINK L_X HOST 'y'", 933},
        // A missing BY is a missing keyword here, not the ORA-00924 of a query's GROUP BY.
        {"CREATE DATABASE LINK L_X CONNECT TO U IDENTIFIED P USING 'y'", 905},
        {"CREATE DATABASE LINK L_X AUTHENTICATED U IDENTIFIED BY P USING 'y'", 905},
        {"ALTER DATABASE LINK CUR_LINK", 922},
        {"DROP DATABASE LINK NO_SUCH_LINK", 2024},
        {"DROP PUBLIC DATABASE LINK CUR_LINK", 1031},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*scott, QString::fromLatin1(c.sql)), c.code) << c.sql;
    // The link is in the dictionary, yet a query through it ends with 2019, connection description
    // not found. That a link exists says nothing about whether its target can be reached.
    EXPECT_EQ(errorCode(*scott, QStringLiteral("select * from dual@CUR_LINK")), 2019);
    run(*scott, QStringLiteral("drop DATABASE LINK CUR_LINK"));
    run(*scott, QStringLiteral("drop DATABASE LINK SALES.EXAMPLE.COM"));

    // A user's private links are objects of the user: DROP USER needs CASCADE and takes them along.
    run(*s, QStringLiteral("CREATE USER LINKER IDENTIFIED BY X"));
    // CREATE SESSION is needed for the login that follows, and the second privilege for the link
    // that makes this user own something.
    run(*s, QStringLiteral("GRANT CREATE SESSION, CREATE DATABASE LINK TO LINKER"));
    {
        // The inner block ends LINKER's session before the user is dropped, since Oracle refuses
        // to drop a user who is connected.
        auto linker = connect(QStringLiteral("LINKER"), QStringLiteral("X"));
        run(*linker, QStringLiteral("CREATE DATABASE LINK LINKER_LINK USING 'x'"));
    }
    // The link is the only object this user has, so 1922, CASCADE must be specified, shows that
    // links count as objects. The two queries after the drop check the object list and the link
    // list separately.
    EXPECT_EQ(errorCode(*s, QStringLiteral("DROP USER LINKER")), 1922);
    run(*s, QStringLiteral("DROP USER LINKER CASCADE"));
    EXPECT_EQ(row(*s, QStringLiteral("select count(*) from dba_objects where object_name = 'LINKER_LINK'")),
        QStringLiteral("0"));
    EXPECT_EQ(row(*s, QStringLiteral("select count(*) from dba_db_links where db_link = 'LINKER_LINK'")),
        QStringLiteral("0"));
}

// ---------------------------------------------------------------- roles and profiles

TEST_F(StorageDdl, RolesDefaultRolesAndPrivilegeViews)
{
    // The grants form a small chain: R_ONE holds the privileges, R_TWO holds R_ONE, and the user
    // holds both roles. Only R_ONE is given to the user with the admin option, and several checks
    // below depend on that difference.
    auto s = connect();
    run(*s, QStringLiteral("CREATE USER ROLE_USER IDENTIFIED BY PW"));
    run(*s, QStringLiteral("CREATE ROLE R_ONE"));
    run(*s, QStringLiteral("CREATE ROLE R_TWO IDENTIFIED BY SECRET"));
    run(*s, QStringLiteral("GRANT CREATE SESSION, CREATE TABLE TO R_ONE"));
    run(*s, QStringLiteral("GRANT R_ONE TO R_TWO WITH ADMIN OPTION"));
    // The object model's user script: grants, then the default roles.
    run(*s, QStringLiteral("GRANT R_ONE TO ROLE_USER WITH ADMIN OPTION ;"));
    run(*s, QStringLiteral("GRANT R_TWO TO ROLE_USER;"));
    run(*s, QStringLiteral("ALTER USER ROLE_USER DEFAULT ROLE R_ONE;"));
    // The outer join keeps roles that the user does not have. For those granted_role is null, and
    // since Oracle treats '' as null, decode would answer NO. The escaped underscore matters:
    // without it 'R_%' would also match a name such as RESOURCE. Expected are YES for granted
    // twice, then admin and default for R_ONE only.
    EXPECT_EQ(rows(*s,
                  QStringLiteral(
                      "SELECT GRANTEE, ROLE, decode(granted_role,'', 'NO','YES') granted,     "
                      "nvl(admin_option,'NO') admin_option,"
                      "     nvl(default_role,'NO') default_role   FROM SYS.dba_role_privs drp, SYS.dba_roles "
                      "ROLES  "
                      "WHERE drp.granted_role(+) = ROLES.ROLE    AND ROLES.password_required <> 'GLOBAL'    "
                      "AND drp.grantee(+) = 'ROLE_USER' AND ROLES.ROLE LIKE 'R\\_%' ESCAPE '\\'  ORDER BY "
                      "ROLES.ROLE")),
        (QStringList {
            QStringLiteral("ROLE_USER|R_ONE|YES|YES|YES"), QStringLiteral("ROLE_USER|R_TWO|YES|NO|NO")}));
    EXPECT_EQ(row(*s,
                  QStringLiteral(
                      "select password_required, authentication_type from dba_roles where role = 'R_TWO'")),
        QStringLiteral("YES|PASSWORD"));
    // ALL EXCEPT turns the earlier state round: R_ONE was the only default role and is now the
    // only one that is not.
    run(*s, QStringLiteral("ALTER USER ROLE_USER DEFAULT ROLE ALL EXCEPT R_ONE"));
    EXPECT_EQ(rows(*s,
                  QStringLiteral("select granted_role, default_role from dba_role_privs where grantee = "
                                 "'ROLE_USER' order by 1")),
        (QStringList {QStringLiteral("R_ONE|NO"), QStringLiteral("R_TWO|YES")}));
    // NONE clears the default flag on both roles but leaves the grants in place, so the roles can
    // still be passed on and listed below.
    run(*s, QStringLiteral("ALTER USER ROLE_USER DEFAULT ROLE NONE"));
    EXPECT_EQ(
        row(*s,
            QStringLiteral(
                "select count(*) from dba_role_privs where grantee = 'ROLE_USER' and default_role = 'YES'")),
        QStringLiteral("0"));
    // Takes the password off an existing role, so password_required goes from YES to NO.
    run(*s, QStringLiteral("ALTER ROLE R_TWO NOT IDENTIFIED"));
    EXPECT_EQ(row(*s, QStringLiteral("select password_required from dba_roles where role = 'R_TWO'")),
        QStringLiteral("NO"));

    auto user = connect(QStringLiteral("ROLE_USER"), QStringLiteral("PW"));
    // R_ONE reaches the user directly and also through R_TWO, but its two privileges must be
    // listed once each. R_TWO has no privileges of its own and so doesn't appear.
    EXPECT_EQ(rows(*user, QStringLiteral("select role, privilege from role_sys_privs order by 1, 2")),
        (QStringList {QStringLiteral("R_ONE|CREATE SESSION"), QStringLiteral("R_ONE|CREATE TABLE")}));
    // The YES is the admin option with which R_ONE was given to R_TWO. It is separate from the
    // user's own grant of R_ONE.
    EXPECT_EQ(rows(*user, QStringLiteral("select role, granted_role, admin_option from role_role_privs")),
        QStringList {QStringLiteral("R_TWO|R_ONE|YES")});
    // A role held WITH ADMIN OPTION may be passed on; one held without it may not.
    run(*user, QStringLiteral("GRANT R_ONE TO SCOTT"));
    EXPECT_EQ(errorCode(*user, QStringLiteral("GRANT R_TWO TO SCOTT")), 1031);
    // Undoes the grant made above, so that SCOTT, who is used by other tests, does not keep the
    // role.
    run(*user, QStringLiteral("REVOKE R_ONE FROM SCOTT"));

    // Roles and users share one set of names, so CREATE ROLE ROLE_USER gives 1921 just like the
    // existing role R_ONE. For default roles two errors are told apart: 1919 when the role does
    // not exist, and 1955 when it exists but was not granted to the user.
    struct Case
    {
        const char *sql;
        int code;
    } cases[] = {
        {"CREATE ROLE R_ONE", 1921},
        {"CREATE ROLE ROLE_USER", 1921},
        {"CREATE ROLE SELECT", 1937},
        {"CREATE ROLE R_X IDENTIFIED", 922},
        {"ALTER ROLE NO_SUCH_ROLE NOT IDENTIFIED", 1919},
        {"ALTER ROLE R_ONE", 922},
        {"DROP ROLE NO_SUCH_ROLE", 1919},
        {"GRANT NO_SUCH_ROLE TO ROLE_USER", 1919},
        {"GRANT CREATE NOTHING TO ROLE_USER", 990},
        {"ALTER USER ROLE_USER DEFAULT ROLE NO_SUCH_ROLE", 1919},
        {"ALTER USER ROLE_USER DEFAULT ROLE DBA", 1955},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code) << c.sql;
    // R_ONE has privileges of its own and was granted to the user and to R_TWO. Dropping it must
    // clear both sides, which the two counts check.
    run(*s, QStringLiteral("DROP ROLE R_ONE"));
    EXPECT_EQ(row(*s, QStringLiteral("select count(*) from dba_sys_privs where grantee = 'R_ONE'")),
        QStringLiteral("0"));
    EXPECT_EQ(row(*s, QStringLiteral("select count(*) from dba_role_privs where granted_role = 'R_ONE'")),
        QStringLiteral("0"));
}

// Clients read privileges by these numbers, so they must be the ones Oracle uses. They are
// negative, and descending order therefore starts with the one nearest to zero, -5. The test runs
// as SCOTT to show that no DBA right is needed.
TEST_F(StorageDdl, SystemPrivilegeMapListsOraclesNumbers)
{
    auto s = connect(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    EXPECT_EQ(rows(*s,
                  QStringLiteral(
                      "select privilege, name from sys.system_privilege_map where name in ('CREATE SESSION', "
                      "'CREATE TABLESPACE', 'SELECT ANY DICTIONARY', 'CREATE ANY DIRECTORY') order by "
                      "privilege desc")),
        (QStringList {QStringLiteral("-5|CREATE SESSION"), QStringLiteral("-10|CREATE TABLESPACE"),
            QStringLiteral("-177|CREATE ANY DIRECTORY"), QStringLiteral("-237|SELECT ANY DICTIONARY")}));
    // Checks the size of the list loosely, and without the SYS prefix, so the plain name must
    // resolve as well. An empty result converts to 0 and fails.
    EXPECT_GT(row(*s, QStringLiteral("select count(*) from system_privilege_map")).toInt(), 200);
}

TEST_F(StorageDdl, ProfilesRoundTripAndErrors)
{
    auto s = connect();
    // The limits cover the different forms a value can take: a number, UNLIMITED, a size with a
    // unit, a fraction and NULL.
    run(*s,
        QStringLiteral("CREATE PROFILE P_RT LIMIT SESSIONS_PER_USER 3 CPU_PER_CALL UNLIMITED PRIVATE_SGA 15K "
                       "PASSWORD_LIFE_TIME 60 PASSWORD_LOCK_TIME 1/24 PASSWORD_VERIFY_FUNCTION NULL"));
    // 15K is stored as 15 * 1024 = 15360. The fraction 1/24 of a day is worked out and kept as a
    // number, written in Oracle's manner without a zero before the point. IDLE_TIME was not named
    // in the statement and so refers to the DEFAULT profile.
    EXPECT_EQ(rows(*s,
                  QStringLiteral(
                      "select resource_name, resource_type, limit from dba_profiles where profile = 'P_RT' "
                      "and resource_name in ('SESSIONS_PER_USER', 'CPU_PER_CALL', 'PRIVATE_SGA', "
                      "'PASSWORD_LIFE_TIME', "
                      "'PASSWORD_LOCK_TIME', 'PASSWORD_VERIFY_FUNCTION', 'IDLE_TIME') order by 1")),
        (QStringList {QStringLiteral("CPU_PER_CALL|KERNEL|UNLIMITED"),
            QStringLiteral("IDLE_TIME|KERNEL|DEFAULT"), QStringLiteral("PASSWORD_LIFE_TIME|PASSWORD|60"),
            QStringLiteral("PASSWORD_LOCK_TIME|PASSWORD|.04166666667"),
            QStringLiteral("PASSWORD_VERIFY_FUNCTION|PASSWORD|NULL"),
            QStringLiteral("PRIVATE_SGA|KERNEL|15360"), QStringLiteral("SESSIONS_PER_USER|KERNEL|3")}));
    // A profile has a row for every resource, also for those it leaves at DEFAULT, so it must have
    // as many rows as the DEFAULT profile.
    EXPECT_EQ(row(*s, QStringLiteral("select count(*) from dba_profiles where profile = 'P_RT'")),
        row(*s, QStringLiteral("select count(*) from dba_profiles where profile = 'DEFAULT'")));
    EXPECT_EQ(row(*s,
                  QStringLiteral("select limit from dba_profiles where profile = 'DEFAULT' and resource_name "
                                 "= 'FAILED_LOGIN_ATTEMPTS'")),
        QStringLiteral("10"));
    // Sets a limit that was left at DEFAULT and puts back one that was 3. The two checks below
    // cover both directions.
    run(*s, QStringLiteral("ALTER PROFILE P_RT LIMIT IDLE_TIME 15 SESSIONS_PER_USER DEFAULT"));
    EXPECT_EQ(
        row(*s,
            QStringLiteral(
                "select limit from dba_profiles where profile = 'P_RT' and resource_name = 'IDLE_TIME'")),
        QStringLiteral("15"));
    EXPECT_EQ(row(*s,
                  QStringLiteral("select limit from dba_profiles where profile = 'P_RT' and resource_name = "
                                 "'SESSIONS_PER_USER'")),
        QStringLiteral("DEFAULT"));
    EXPECT_EQ(
        row(*s,
            QStringLiteral("Select  distinct(profile) profile from sys.DBA_PROFILES where profile = 'P_RT'")),
        QStringLiteral("P_RT"));

    // This user keeps P_RT in use. That makes the plain DROP PROFILE fail with 2382 and gives the
    // CASCADE at the end something to move.
    run(*s,
        QStringLiteral("CREATE USER PROFILED IDENTIFIED BY PW\r\nDEFAULT TABLESPACE USERS\r\nPROFILE "
                       "P_RT\r\nACCOUNT UNLOCK ;"));
    EXPECT_EQ(row(*s, QStringLiteral("select profile from dba_users where username = 'PROFILED'")),
        QStringLiteral("P_RT"));
    // 2377, invalid resource limit, covers three things: a negative value, zero, and DEFAULT used
    // in the DEFAULT profile itself, which has no other profile to fall back on. A resource named
    // twice is 2378, and an unknown one is 2376.
    struct Case
    {
        const char *sql;
        int code;
    } cases[] = {
        {"CREATE PROFILE P_RT LIMIT IDLE_TIME 5", 2379},
        {"CREATE PROFILE P_X LIMIT NO_SUCH_RESOURCE 5", 2376},
        {"CREATE PROFILE P_X LIMIT IDLE_TIME 5 IDLE_TIME 6", 2378},
        {"CREATE PROFILE P_X LIMIT IDLE_TIME -1", 2377},
        {"CREATE PROFILE P_X LIMIT IDLE_TIME 0", 2377},
        {"CREATE PROFILE P_X IDLE_TIME 5", 905},
        {"ALTER PROFILE NO_SUCH_PROFILE LIMIT IDLE_TIME 5", 2380},
        {"ALTER PROFILE DEFAULT LIMIT IDLE_TIME DEFAULT", 2377},
        {"CREATE PROFILE DEFAULT LIMIT IDLE_TIME 5", 2379},
        {"ALTER USER PROFILED PROFILE NO_SUCH_PROFILE", 2380},
        {"CREATE USER P_USER IDENTIFIED BY X PROFILE NO_SUCH_PROFILE", 2380},
        {"DROP PROFILE P_RT", 2382},
        {"DROP PROFILE DEFAULT", 2381},
        {"DROP PROFILE NO_SUCH_PROFILE", 2380},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code) << c.sql;
    // CASCADE does not drop the users of the profile; it gives them the DEFAULT profile instead.
    run(*s, QStringLiteral("DROP PROFILE P_RT CASCADE"));
    EXPECT_EQ(row(*s, QStringLiteral("select profile from dba_users where username = 'PROFILED'")),
        QStringLiteral("DEFAULT"));
}

// ---------------------------------------------------------------- the demo seed

TEST_F(StorageDdl, SeedObjectsAreVisible)
{
    // The lists below are complete, so adding an object to the seed means changing them here. They
    // also hold only if the tests before this one have dropped what they made.
    auto s = connect();
    EXPECT_EQ(rows(*s, QStringLiteral("select tablespace_name, contents from dba_tablespaces order by 1")),
        (QStringList {QStringLiteral("APP_DATA|PERMANENT"), QStringLiteral("APP_INDEX|PERMANENT"),
            QStringLiteral("RBS_DATA|PERMANENT"), QStringLiteral("SYSAUX|PERMANENT"),
            QStringLiteral("SYSTEM|PERMANENT"), QStringLiteral("TEMP|TEMPORARY"),
            QStringLiteral("TEMP_BATCH|TEMPORARY"), QStringLiteral("UNDOTBS1|UNDO"),
            QStringLiteral("UNDOTBS2|UNDO"), QStringLiteral("USERS|PERMANENT")}));
    // Every tablespace has a file; the temporary ones have temp files.
    EXPECT_EQ(
        row(*s,
            QStringLiteral(
                "select count(*) from dba_tablespaces t where not exists (select 1 from dba_data_files f "
                "where f.tablespace_name = t.tablespace_name) and not exists (select 1 from dba_temp_files f "
                "where f.tablespace_name = t.tablespace_name)")),
        QStringLiteral("0"));
    // The undo tablespaces are left out because of their many system-named segments. What remains
    // shows both kinds of owner: SYS for private segments and PUBLIC for the public one.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral(
                "select segment_name, owner, status from SYS.Dba_rollback_segs where tablespace_name not "
                "like 'UNDOTBS%' order by SEGMENT_NAME ")),
        (QStringList {QStringLiteral("RBS01|SYS|ONLINE"), QStringLiteral("RBS02|PUBLIC|OFFLINE"),
            QStringLiteral("SYSTEM|SYS|ONLINE")}));
    EXPECT_EQ(
        rows(*s, QStringLiteral("select DIRECTORY_NAME from SYS.DBA_DIRECTORIES  order by DIRECTORY_NAME ")),
        (QStringList {QStringLiteral("APP_EXPORT_DIR"), QStringLiteral("DATA_PUMP_DIR")}));
    EXPECT_EQ(
        row(*s, QStringLiteral("select owner, username, host from dba_db_links where db_link = 'REMOTE_HQ'")),
        QStringLiteral("PUBLIC|SCOTT|hq.example.com:1521/ORCL"));
    // One of the two roles is a default role and the other is not, so the seed has an example of
    // each for the user screens.
    EXPECT_EQ(rows(*s,
                  QStringLiteral("select granted_role, default_role from dba_role_privs where grantee = 'HR' "
                                 "and granted_role like 'APP%' order by 1")),
        (QStringList {QStringLiteral("APP_READER|YES"), QStringLiteral("APP_WRITER|NO")}));
    EXPECT_EQ(row(*s, QStringLiteral("select profile from dba_users where username = 'HR'")),
        QStringLiteral("APP_USER"));
    // The DBA console's tablespace usage query adds up.
    EXPECT_EQ(
        row(*s,
            QStringLiteral(
                "SELECT count(*) FROM (SELECT tablespace_name, SUM (BYTES) BYTES FROM dba_data_files GROUP "
                "BY tablespace_name) ddf, "
                "(SELECT tablespace_name, SUM (BYTES) bytes_free FROM dba_free_space GROUP BY "
                "tablespace_name) dfs "
                "WHERE ddf.tablespace_name = dfs.tablespace_name(+) AND nvl(dfs.bytes_free, 0) < ddf.bytes")),
        row(*s, QStringLiteral("select count(distinct tablespace_name) from dba_data_files")));
    auto scott = connect(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    EXPECT_EQ(
        row(*scott,
            QStringLiteral("select count(*) from ALL_DB_LINKS  where OWNER = 'PUBLIC' order by DB_LINK ")),
        QStringLiteral("1"));
    // SYSTEM gets two directories above and SCOTT only one, because ALL_DIRECTORIES shows just
    // those the user has rights on.
    EXPECT_EQ(row(*scott, QStringLiteral("select count(*) from all_directories")), QStringLiteral("1"));
}

// The dictionary texts the object model and the DBA console send for these kinds, as SYSTEM.
TEST_F(StorageDdl, ObjectModelQueriesRun)
{
    auto s = connect();
    // The texts are kept as the client sends them, with their odd spacing and mixed case, because
    // the parser has to cope with exactly that. Only the absence of an error is checked, not the
    // rows. Most use outer joins, binds or nested functions only where the client does, so don't
    // tidy them.
    const char *const texts[] = {
        "select * from sys.user_tablespaces order by tablespace_name ",
        "Select *  from sys.user_tablespaces WHERE tablespace_name = :pName ",
        "Select *  from DBA_DATA_FILES WHERE tablespace_name = :pName ",
        "select * from SYS.Dba_rollback_segs  order by SEGMENT_NAME ",
        "Select *  from sys.Dba_rollback_segs WHERE SEGMENT_NAME = :pName ",
        "select * from ALL_DB_LINKS  where OWNER = 'PUBLIC' order by DB_LINK ",
        "Select *  from ALL_DB_LINKS WHERE DB_LINK = :pName   AND OWNER = :pOwner ",
        "select * from SYS.DBA_DIRECTORIES  order by DIRECTORY_NAME ",
        "Select *  from DBA_DIRECTORIES WHERE DIRECTORY_NAME = :pName ",
        "select * from dba_roles ",
        "select * from sys.system_privilege_map ",
        "Select  distinct(profile) profile from sys.DBA_PROFILES",
        "select * from sys.user_tablespaces where contents = 'TEMPORARY'  order by tablespace_name ",
        " Select GRANTEE, spm.name,  decode(dsp.GRANTEE,null,'NO','YES') GRANTED,  "
        "nvl(dsp.ADMIN_OPTION,'NO') ADMIN_OPTION,  PROPERTY  "
        "from sys.dba_sys_privs dsp,  sys.system_privilege_map spm  where dsp.privilege(+) = spm.name  and "
        "dsp.grantee(+)= :pName  "
        "and spm.name not in ('DEBUG CONNECT ANY', 'DEBUG CONNECT USER')  order by spm.name ",
        "select username, T.tablespace_name,   decode(mod(max_bytes,1048576), -1, 'YES', 'NO') UNL,   "
        "decode(mod(max_bytes,1048576), 0, max_bytes / 1048576, -1, 0, max_bytes / 1024) amt,   "
        "decode(mod(max_bytes,1048576), 0, 'MB', -1, '', null, null, 'KB') unit   from dba_ts_quotas q, "
        "dba_tablespaces t  "
        "where  q.TABLESPACE_NAME (+) = t.TABLESPACE_NAME    AND username (+) = :pName ",
        "SELECT   tablespace_name,           ROUND (  SQRT (MAX (blocks) / SUM (blocks))                 * "
        "(100 / SQRT (SQRT (COUNT (blocks)))),"
        "                 2                ) fragmentation_index,          COUNT (*) free_chunks,          "
        "DECODE (ROUND ((MAX (BYTES) / 1024000), 2),                  NULL, 0,                  ROUND ((MAX "
        "(BYTES) / 1024000), 2)"
        "                 ) largest_chunk     FROM SYS.dba_free_space GROUP BY tablespace_name ORDER BY 2 "
        "DESC, 1 ",
        "SELECT   ddf.file_name, ROUND(ddf.BYTES/1024/1024,2) bytes, ROUND(SUM (dfs.BYTES)/1024/1024,2) "
        "bytes_free, ddf.status,          "
        "ddf.blocks, ddf.autoextensible,          NVL (ddf.increment_by, 0) increment_by, ddf.maxbytes, "
        "ddf.maxblocks     "
        "FROM dba_data_files ddf, dba_free_space dfs    WHERE ddf.file_id = dfs.file_id AND "
        "ddf.tablespace_name = :pName "
        "GROUP BY dfs.file_id,          ddf.file_name,          ddf.BYTES,          ddf.status,          "
        "ddf.blocks,          "
        "ddf.autoextensible,          NVL (ddf.increment_by, 0),          ddf.maxbytes,         "
        "ddf.maxblocks ",
        "SELECT segment_id, segment_name, owner, status, instance_num, initial_extent,        next_extent, "
        "min_extents, max_extents, "
        "pct_increase   FROM dba_rollback_segs  WHERE tablespace_name = :pName ",
        "SELECT NAME s_name FROM SYS.ts$ WHERE online$ <> 3",
    };
    for (const char *text : texts) {
        // Built anew for each text, so a statement receives only the binds it names.
        std::vector<EngineBind> binds;
        const QString sql = QString::fromLatin1(text);
        // The names are looked up with their colon and without regard to case, so :pName matches
        // PNAME. The value is USERS for both names, even where an owner or a user is meant. Such a
        // query may find no rows, which is fine here.
        for (const char *b : {"PNAME", "POWNER"})
            if (sql.contains(QLatin1Char(':') + QString::fromLatin1(b), Qt::CaseInsensitive))
                binds.push_back(
                    EngineBind {QString::fromLatin1(b), QStringLiteral("USERS"), OraType(), false});
        // The try is inside the loop and ADD_FAILURE does not return, so one failing text is
        // reported and the remaining ones are still run.
        try {
            rows(*s, sql, binds);
        } catch (const EngineError &e) {
            ADD_FAILURE() << text << " -> " << qPrintable(e.message());
        }
    }
}

// A login must bring an instance file without the storage tables up to date. The test makes such a
// file by stripping a new one, then opens it a second time and reads the dictionary.
TEST_F(StorageDdl, FileOfAnOlderBuildGetsTheStorageCatalog)
{
    // Uses a file of its own, because dropping the catalog tables would ruin the shared one for
    // the other tests.
    const QString path = s_dir->filePath(QStringLiteral("older.db"));
    {
        // The block closes the first session before the file is opened again, so the second login
        // starts from what is on disk.
        LocalSession s;
        s.login(path, QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
        // What a file made before these objects existed looks like.
        for (const char *t : {"vm$tablespaces", "vm$datafiles", "vm$rollback_segs", "vm$directories",
                 "vm$db_links", "vm$role_passwords", "vm$profiles", "vm$system_privilege_map"})
            execSql(s.core().db(), QStringLiteral("DROP TABLE \"%1\"").arg(QLatin1String(t)));
        // Dropping the tables is not enough: the stored version is lowered too, so that the next
        // login sees an old dictionary. Both this and the drops go straight to SQLite through
        // execSql, past the Oracle statements of the session.
        execSql(s.core().db(),
            QStringLiteral("UPDATE \"vm$meta\" SET value = 1 WHERE key = 'dictionary_version'"));
    }
    LocalSession s;
    s.login(path, QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    // Only the five basic tablespaces come back. The demo ones, such as APP_DATA and UNDOTBS2 in
    // SeedObjectsAreVisible, are not added to a file that already existed.
    EXPECT_EQ(rows(s, QStringLiteral("select tablespace_name from dba_tablespaces order by 1")),
        (QStringList {QStringLiteral("SYSAUX"), QStringLiteral("SYSTEM"), QStringLiteral("TEMP"),
            QStringLiteral("UNDOTBS1"), QStringLiteral("USERS")}));
    // Four and not five, because TEMP has a temp file, which this view does not list.
    EXPECT_EQ(row(s, QStringLiteral("select count(*) from dba_data_files")), QStringLiteral("4"));
    EXPECT_EQ(row(s,
                  QStringLiteral("select limit from dba_profiles where profile = 'DEFAULT' and resource_name "
                                 "= 'PASSWORD_LIFE_TIME'")),
        QStringLiteral("180"));
    // Reading is not enough: new statements must work on the upgraded file too. The role stays,
    // but this file is not used by another test.
    run(s, QStringLiteral("CREATE ROLE R_OLDER"));
}

} // namespace
