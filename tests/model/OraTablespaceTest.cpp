// Tablespaces, their files and rollback segments: the scripts written out in full (sizes with
// Oracle's suffixes, temp and undo file clauses, the alter transitions), and round trips on LOCAL
// of a tablespace with two files and autoextend, a temporary and an undo tablespace and a rollback
// segment, compared through the dictionary.
#include "model/OraTablespace.h"
#include "model/OraRollbackSegment.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

// Builds one file entry. Units go in as given, since turning "MB" into the script's "M" is what
// the tests check. The defaults describe a file that does not grow: with autoExtend false the
// expected scripts carry no AUTOEXTEND line.
std::unique_ptr<DataFile> file(const char *name, double size, const char *unit, bool autoExtend = false,
    double next = 0, const char *nextUnit = "", double max = 0, const char *maxUnit = "")
{
    auto f = std::make_unique<DataFile>();
    f->FileName = QString::fromLatin1(name);
    f->FileSize = size;
    f->SizeUnit = QString::fromLatin1(unit);
    f->AutoExtend = autoExtend;
    f->NextSize = next;
    f->NextUnit = QString::fromLatin1(nextUnit);
    f->MaxSize = max;
    f->MaxUnit = QString::fromLatin1(maxUnit);
    return f;
}

TEST(TablespaceScript, CreateGolden)
{
    TTablespace t;
    t.Name = QStringLiteral("TS");
    // With no file added yet, the TEMPFILE clause is left out altogether, not written empty.
    // UNIFORM comes out although AllocationType was never set.
    t.Contents = tcTemporary;
    EXPECT_EQ(t.GetCreateScript(),
        QStringLiteral("CREATE TEMPORARY TABLESPACE TS\r\nEXTENT MANAGEMENT LOCAL UNIFORM;"));
    t.Add(file("/u/t1.dbf", 20, "M"));
    EXPECT_EQ(t.GetCreateScript(),
        QStringLiteral(
            "CREATE TEMPORARY TABLESPACE TS\r\nTEMPFILE\r\n  '/u/t1.dbf' SIZE 20M\r\nEXTENT MANAGEMENT LOCAL "
            "UNIFORM;"));

    // The same object and file are scripted again as undo, so the contents alone turn TEMPFILE
    // into DATAFILE and UNIFORM into AUTOALLOCATE. The block size and the online status are set
    // here to show that an undo script writes neither of them.
    t.Contents = tcUndo;
    t.BlockSize = 8192;
    t.TablespaceStatus = tsOnline;
    EXPECT_EQ(t.GetCreateScript(),
        QStringLiteral(
            "CREATE UNDO TABLESPACE TS\r\nDATAFILE\r\n  '/u/t1.dbf' SIZE 20M\r\nEXTENT MANAGEMENT LOCAL "
            "AUTOALLOCATE\r\nRETENTION GUARANTEE;"));

    // Contents and TablespaceStatus keep their defaults here, and the expected script still spells
    // out PERMANENT and ONLINE.
    TTablespace p;
    p.Name = QStringLiteral("TS");
    p.BlockSize = 8192;
    // Logging has three values: 2 writes NOLOGGING, 1 writes LOGGING, and 0 leaves it to the
    // default. AllocationType 1 on the next line is what gives UNIFORM for a permanent tablespace.
    p.Logging = 2;
    p.AllocationType = 1;
    p.AutoSegmentSpace = true;
    // A maximum of 0 on a file that grows means no limit, so it becomes MAXSIZE UNLIMITED. The two
    // spaces before UNLIMITED are part of the expected text.
    p.Add(file("/u/a.dbf", 10, "MB", true, 1, "MB", 0, "")); // the data file dialog's units
    auto second = file("/u/b.dbf", 512, "K");
    second->Reuse = true;
    p.Add(std::move(second));
    // 1048577 is one byte more than 1M, so it has no exact form with a suffix. It must come out in
    // full digits although FileSize is a double. A next size of 0 drops the NEXT part and keeps
    // MAXSIZE 2G.
    p.Add(file("/u/c.dbf", 1048577, "", true, 0, "", 2, "G"));
    // The whole text is compared, so the order of the clauses, the CRLF breaks and the space after
    // NOCOMPRESS all count.
    EXPECT_EQ(p.GetCreateScript(),
        QStringLiteral(
            "CREATE TABLESPACE TS\r\nDATAFILE\r\n  '/u/a.dbf' SIZE 10M\r\n    AUTOEXTEND ON NEXT 1M MAXSIZE  "
            "UNLIMITED,\r\n  '/u/b.dbf' SIZE 512K REUSE,\r\n  '/u/c.dbf' SIZE 1048577\r\n    AUTOEXTEND ON "
            "MAXSIZE 2G\r\nBLOCKSIZE 8192\r\nNOLOGGING\r\nDEFAULT NOCOMPRESS \r\nONLINE\r\nPERMANENT\r\n"
            "EXTENT MANAGEMENT LOCAL UNIFORM\r\nSEGMENT SPACE MANAGEMENT AUTO;"));
}

TEST(TablespaceScript, AlterGolden)
{
    // The old status matters as well as the new one. Going to tsOnline writes READ WRITE from read
    // only, but ONLINE from offline. Where neither pair differs in a way that needs a statement,
    // the script is empty, without even a line break.
    struct Case
    {
        const char *what;
        quint8 oldStatus, newStatus, oldLogging, newLogging;
        const char *expected;
    } cases[] = {
        {"online to read only", tsOnline, tsReadOnly, 0, 0, "\r\nALTER TABLESPACE TS READ ONLY;"},
        {"read only to online is read write", tsReadOnly, tsOnline, 0, 0,
            "\r\nALTER TABLESPACE TS READ WRITE;"},
        {"offline to online", tsOffline, tsOnline, 0, 0, "\r\nALTER TABLESPACE TS ONLINE;"},
        {"logging on", tsOnline, tsOnline, 2, 1, "\r\nALTER TABLESPACE TS LOGGING;"},
        {"logging back to the default writes nothing", tsOnline, tsOnline, 1, 0, ""},
    };
    for (const Case &c : cases) {
        // A fresh pair for each case, equal but for the fields set below, so a statement in the
        // result can come only from the status or logging pair.
        TTablespace before, after;
        before.Name = after.Name = QStringLiteral("TS");
        before.TablespaceStatus = c.oldStatus;
        after.TablespaceStatus = c.newStatus;
        before.Logging = c.oldLogging;
        after.Logging = c.newLogging;
        EXPECT_EQ(after.GetAlterScript(before), QString::fromLatin1(c.expected)) << c.what;
    }

    TTablespace before, after;
    before.Name = after.Name = QStringLiteral("TS");
    // Files are told apart by comparing the two lists: a.dbf stands in both, so just n1.dbf and
    // n2.dbf lead to ADD DATAFILE.
    before.Add(file("/u/a.dbf", 10, "M"));
    after.Add(file("/u/a.dbf", 10, "M")); // a file the tablespace has is not added again
    after.Add(file("/u/n1.dbf", 5, "M", true, 512, "K", 50, "M"));
    after.Add(file("/u/n2.dbf", 1, "G"));
    // The semicolon stands between the two statements, and the last one ends without it. Code that
    // runs this text must accept a final statement with no terminator.
    EXPECT_EQ(after.GetAlterScript(before),
        QStringLiteral(
            "\r\nALTER TABLESPACE TS ADD DATAFILE   '/u/n1.dbf' SIZE 5M\r\n    AUTOEXTEND ON NEXT 512K "
            "MAXSIZE 50M;\r\nALTER TABLESPACE TS ADD DATAFILE   '/u/n2.dbf' SIZE 1G"));
    // GetAddDataFileScript takes no earlier state to compare with. The check looks for one part of
    // its text: temporary contents must turn DATAFILE into TEMPFILE here too.
    after.Contents = tcTemporary;
    EXPECT_TRUE(after.GetAddDataFileScript().contains(
        QStringLiteral("ALTER TABLESPACE TS ADD TEMPFILE   '/u/n2.dbf'")));
}

TEST(RollbackSegmentScript, Golden)
{
    TRollbackSegment r;
    r.Name = QStringLiteral("R1");
    r.Tablespace = QStringLiteral("RBS");
    // With all storage figures at zero the STORAGE clause goes away, and the semicolon is left on
    // a line of its own.
    EXPECT_EQ(r.GetCreateScript(), QStringLiteral("CREATE ROLLBACK SEGMENT R1\r\nTABLESPACE RBS\r\n;"));
    r.IsPublic = true;
    // Extent sizes and Optimal are held in kilobytes, so 256 is written as 256K. MinExtents and
    // MaxExtents are plain counts and get no suffix.
    r.InitialExtent = 256;
    r.NextExtent = 512;
    r.MinExtents = 2;
    r.MaxExtents = 100;
    r.Optimal = 1024;
    EXPECT_EQ(r.GetCreateScript(),
        QStringLiteral(
            "CREATE PUBLIC ROLLBACK SEGMENT R1\r\nTABLESPACE RBS\r\nSTORAGE (\r\n  INITIAL   256K\r\n  NEXT  "
            "     512K\r\n  MINEXTENTS 2\r\n  MAXEXTENTS 100\r\n  OPTIMAL 1024K);"));
    // Oracle does not let INITIAL and MINEXTENTS of an existing rollback segment be changed, so
    // the alter leaves them out although both are set. PUBLIC belongs to the create statement
    // alone.
    EXPECT_EQ(r.GetAlterScript(),
        QStringLiteral(
            "ALTER ROLLBACK SEGMENT R1\r\nSTORAGE (\r\n  NEXT       512K\r\n  MAXEXTENTS 100\r\n  OPTIMAL "
            "1024K);"));
}

// A segment is created offline: an ONLINE status is a statement of its own, and so is a status
// the alter changes.
TEST(RollbackSegmentScript, StatusStatements)
{
    TRollbackSegment r;
    r.Name = QStringLiteral("R1");
    r.Tablespace = QStringLiteral("RBS");
    r.SegmentStatus = QStringLiteral("ONLINE");
    EXPECT_EQ(r.GetCreateScript(),
        QStringLiteral(
            "CREATE ROLLBACK SEGMENT R1\r\nTABLESPACE RBS\r\n;\r\nALTER ROLLBACK SEGMENT R1 ONLINE;"));
    // Next is in kilobytes, and 0 means no STORAGE clause. A status change alone replaces the bare
    // ALTER, while together with storage it follows as a second statement. An empty old status
    // does not make OFFLINE a change, so the last row writes storage only.
    struct Case
    {
        const char *OldStatus;
        const char *Status;
        double Next;
        const char *Script;
    } cases[] = {
        {"ONLINE", "ONLINE", 0, "ALTER ROLLBACK SEGMENT R1\r\n;"},
        {"ONLINE", "OFFLINE", 0, "ALTER ROLLBACK SEGMENT R1 OFFLINE;"},
        {"OFFLINE", "ONLINE", 64,
            "ALTER ROLLBACK SEGMENT R1\r\nSTORAGE (\r\n  NEXT       64K);\r\nALTER ROLLBACK SEGMENT R1 "
            "ONLINE;"},
        {"", "OFFLINE", 64, "ALTER ROLLBACK SEGMENT R1\r\nSTORAGE (\r\n  NEXT       64K);"},
    };
    // The segment from above is used again. Both fields that vary are set in every round, so
    // nothing carries over from one case to the next.
    for (const Case &c : cases) {
        r.SegmentStatus = QLatin1String(c.Status);
        r.NextExtent = c.Next;
        EXPECT_EQ(r.GetAlterScript(QLatin1String(c.OldStatus)), QLatin1String(c.Script))
            << c.OldStatus << c.Status;
    }
}

class StorageDb : public ModelTestDb
{
};

TEST_F(StorageDb, TablespaceRoundTrips)
{
    // Creating and dropping tablespaces takes a privileged account, so every statement and every
    // model object in this test is given this session.
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    // run gives an empty string when all statements went through. The assertion stops the test
    // here, because the later steps need all three tablespaces.
    ASSERT_EQ(
        run(QStringLiteral(
                "CREATE TABLESPACE RT_TS DATAFILE '/tmp/rt_ts1.dbf' SIZE 10M AUTOEXTEND ON NEXT 1M MAXSIZE "
                "100M, "
                "'/tmp/rt_ts2.dbf' SIZE 5M NOLOGGING ONLINE EXTENT MANAGEMENT LOCAL UNIFORM SEGMENT SPACE "
                "MANAGEMENT AUTO;\n"
                "CREATE TEMPORARY TABLESPACE RT_TMP TEMPFILE '/tmp/rt_tmp1.dbf' SIZE 20M EXTENT MANAGEMENT "
                "LOCAL "
                "UNIFORM;\n"
                "CREATE UNDO TABLESPACE RT_UNDO DATAFILE '/tmp/rt_undo1.dbf' SIZE 20M AUTOEXTEND ON MAXSIZE "
                "UNLIMITED RETENTION GUARANTEE;"),
            system.get()),
        QString());
    // The underscore is a wildcard in LIKE. The escape makes it literal, so a name such as RTX1 is
    // not picked up and the counts below stay exact.
    const QString tsSql = QStringLiteral(
        "select tablespace_name, contents, logging, extent_management, allocation_type, "
        "segment_space_management, "
        "retention, status from dba_tablespaces where tablespace_name like 'RT\\_%' escape '\\' order by 1");
    // Oracle lists temporary files in a view of their own, so both views are joined to see the
    // files of all three tablespaces. The order by position gives lists that can be compared
    // directly.
    const QString filesSql = QStringLiteral(
        "select tablespace_name, file_name, bytes, autoextensible, maxbytes, increment_by from "
        "dba_data_files where "
        "tablespace_name like 'RT\\_%' escape '\\' union all select tablespace_name, file_name, bytes, "
        "autoextensible, maxbytes, increment_by from dba_temp_files where tablespace_name like 'RT\\_%' "
        "escape '\\' "
        "order by 1, 2");
    // Taken before the drop, as these rows are the reference for the tablespaces made again from
    // the scripts.
    const QStringList tablespaces = rows(tsSql, system.get());
    const QStringList files = rows(filesSql, system.get());
    ASSERT_EQ(tablespaces.size(), 3);
    // Two files of RT_TS and one each of RT_TMP and RT_UNDO.
    ASSERT_EQ(files.size(), 4);

    QStringList scripts;
    // The order of the names fixes the places in scripts: 0 is RT_TS and 2 is RT_UNDO, which the
    // checks below rely on.
    for (const char *name : {"RT_TS", "RT_TMP", "RT_UNDO"}) {
        TTablespace t;
        t.Session = system.get();
        t.Name = QString::fromLatin1(name);
        ASSERT_TRUE(t.Load()) << name;
        // The script has to be made before the drop, while the object holds what Load read.
        scripts << t.GetCreateScript();
        EXPECT_EQ(t.Drop(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    }
    // Proves the drops took effect, so the rows compared later can come only from the scripts.
    EXPECT_TRUE(rows(tsSql, system.get()).isEmpty());
    // The file was created without a NEXT size, and Oracle then grows it by one block. Read back,
    // that becomes NEXT 8K for a block of 8192 bytes.
    EXPECT_TRUE(scripts[2].contains(
        QStringLiteral("'/tmp/rt_undo1.dbf' SIZE 20M\r\n    AUTOEXTEND ON NEXT 8K MAXSIZE  UNLIMITED")))
        << scripts[2].toStdString();
    EXPECT_TRUE(scripts[0].contains(
        QStringLiteral("'/tmp/rt_ts1.dbf' SIZE 10M\r\n    AUTOEXTEND ON NEXT 1M MAXSIZE 100M,")))
        << scripts[0].toStdString();
    // ExecuteCreate runs the text it is handed. The object is named ANY and loads nothing, so the
    // names and sizes compared below must come from the script.
    for (const QString &script : scripts) {
        TTablespace t;
        t.Session = system.get();
        t.Name = QStringLiteral("ANY");
        EXPECT_EQ(t.ExecuteCreate(script), 1)
            << script.toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(rows(tsSql, system.get()), tablespaces);
    EXPECT_EQ(rows(filesSql, system.get()), files);

    // An edited copy with a new file and a status change, as the tablespace dialog makes it.
    TTablespace old;
    old.Session = system.get();
    old.Name = QStringLiteral("RT_TMP");
    ASSERT_TRUE(old.Load());
    TTablespace edited;
    edited.Session = system.get();
    edited.Name = QStringLiteral("RT_TMP");
    // The edited copy is not loaded, so its contents must be set by hand to get ADD TEMPFILE.
    // Logging is copied from the old state to keep a logging statement out of the script.
    edited.Contents = tcTemporary;
    edited.Logging = old.Logging;
    edited.Add(file("/tmp/rt_tmp2.dbf", 1, "MB"));
    EXPECT_EQ(edited.ExecuteAlter(edited.GetAlterScript(old)), 1)
        << ui.errors.join(QLatin1Char('\n')).toStdString();
    // The size given as 1 MB must arrive as 1024 * 1024 = 1048576 bytes.
    EXPECT_EQ(value(QStringLiteral("select bytes from dba_temp_files where file_name = '/tmp/rt_tmp2.dbf'"),
                  system.get()),
        QStringLiteral("1048576"));

    TTablespace ts;
    ts.Session = system.get();
    ts.Name = QStringLiteral("RT_TS");
    ASSERT_TRUE(ts.Load());
    TTablespace readOnly;
    readOnly.Name = ts.Name;
    // Logging is copied so that the status is the only difference from the loaded state.
    readOnly.Logging = ts.Logging;
    readOnly.TablespaceStatus = tsReadOnly;
    readOnly.Session = system.get();
    EXPECT_EQ(readOnly.ExecuteAlter(readOnly.GetAlterScript(ts)), 1);
    // Loaded again because ts is the old side of the next alter: it must say read only for the
    // script to become READ WRITE.
    ASSERT_TRUE(ts.Load());
    EXPECT_EQ(ts.TablespaceStatus, tsReadOnly);
    // The status is left at its default, which counts as online.
    TTablespace writable;
    writable.Name = ts.Name;
    writable.Logging = ts.Logging;
    writable.Session = system.get();
    EXPECT_EQ(writable.ExecuteAlter(writable.GetAlterScript(ts)), 1);
    EXPECT_EQ(value(QStringLiteral("select status from dba_tablespaces where tablespace_name = 'RT_TS'"),
                  system.get()),
        QStringLiteral("ONLINE"));
    EXPECT_EQ(ts.TakeOffline(), 1);
    EXPECT_EQ(ts.TakeOnline(), 1);
    // Cleans up, so that the next run finds the names free for its CREATE statements.
    for (const char *name : {"RT_TS", "RT_TMP", "RT_UNDO"}) {
        TTablespace t;
        t.Session = system.get();
        t.Name = QString::fromLatin1(name);
        EXPECT_EQ(t.Drop(), 1);
    }
}

TEST_F(StorageDb, RollbackSegmentRoundTrip)
{
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    ASSERT_EQ(run(QStringLiteral(
                      "CREATE PUBLIC ROLLBACK SEGMENT RT_RBS TABLESPACE RBS_DATA STORAGE (INITIAL 256K NEXT "
                      "256K MINEXTENTS 2 MAXEXTENTS 100);"),
                  system.get()),
        QString());
    // The dictionary holds extent sizes in bytes, while the object below holds them in kilobytes.
    const QString sql
        = QStringLiteral("select segment_name, owner, tablespace_name, initial_extent, next_extent, "
                         "min_extents, max_extents from dba_rollback_segs where segment_name = 'RT_RBS'");
    const QStringList before = rows(sql, system.get());
    ASSERT_EQ(before.size(), 1);
    TRollbackSegment r;
    r.Session = system.get();
    r.Name = QStringLiteral("RT_RBS");
    ASSERT_TRUE(r.Load());
    EXPECT_TRUE(r.IsPublic);
    // 262144 bytes in the dictionary, divided by 1024.
    EXPECT_EQ(r.InitialExtent, 256);
    const QString script = r.GetCreateScript();
    // The segment has not been brought online since it was created, and Oracle drops a rollback
    // segment only while it is offline.
    EXPECT_EQ(r.Drop(), 1);
    EXPECT_EQ(r.ExecuteCreate(script), 1)
        << script.toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(sql, system.get()), before);
    r.NextExtent = 512;
    r.MaxExtents = 200;
    // No old status is passed, so the script holds the storage change alone and leaves the segment
    // offline.
    EXPECT_EQ(r.ExecuteAlter(r.GetAlterScript()), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    // NextExtent 512 is written as 512K, which is 524288 bytes.
    EXPECT_EQ(value(QStringLiteral(
                        "select next_extent || '/' || max_extents from dba_rollback_segs where segment_name "
                        "= 'RT_RBS'"),
                  system.get()),
        QStringLiteral("524288/200"));
    EXPECT_EQ(r.TakeOnline(), 1);
    EXPECT_EQ(value(QStringLiteral("select status from dba_rollback_segs where segment_name = 'RT_RBS'"),
                  system.get()),
        QStringLiteral("ONLINE"));
    // This has to come before the drop, which Oracle refuses for an online segment.
    EXPECT_EQ(r.TakeOffline(), 1);
    EXPECT_EQ(r.Drop(), 1);
}

} // namespace
