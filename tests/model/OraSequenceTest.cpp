// Sequences, database links and directories: the scripts written out in full, and round trips on
// LOCAL that make an object, script it, drop it, run the script and compare the dictionary rows.
#include "model/OraSequence.h"
#include "model/OraDBLink.h"
#include "model/OraDirectory.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

TEST(SequenceScript, Golden)
{
    // The rows below fill these fields by position. Neighbouring fields share a type, so
    // reordering them without reordering the rows would still compile and put values into the
    // wrong options.
    struct Case
    {
        const char *what;
        // Numbers travel as text, and an empty string leaves its clause out. Zero depends on the
        // field: a maximum of "0" drops MAXVALUE, while a cache of "0" writes NOCACHE.
        const char *start, *last, *increment, *maxValue, *minValue, *cache;
        // Unlike the numeric options these two are written either way, as CYCLE or NOCYCLE and
        // ORDER or NOORDER, even when everything else is empty.
        bool cycle, order;
        const char *create;
        // A null pointer skips the check of the alter script. That script has no START WITH line,
        // because Oracle does not let a plain ALTER SEQUENCE set it that way, and it ends without
        // a semicolon.
        const char *alter;
    } cases[] = {
        {"every option", "5", "", "2", "1000", "1", "10", true, true,
            "CREATE SEQUENCE SCOTT.S\r\n  START WITH 5\r\n  INCREMENT BY 2\r\n  MAXVALUE 1000\r\n  MINVALUE "
            "1\r\n"
            "  CYCLE \r\n  CACHE 10\r\n  ORDER \r\n;\r\n\r\n\r\n",
            "ALTER SEQUENCE SCOTT.S\r\n  INCREMENT BY 2\r\n  MAXVALUE 1000\r\n  MINVALUE 1\r\n  CYCLE \r\n"
            "  CACHE 10\r\n  ORDER \r\n"},
        {"max value 0 and cache 0", "1", "", "1", "0", "1", "0", false, false,
            "CREATE SEQUENCE SCOTT.S\r\n  START WITH 1\r\n  INCREMENT BY 1\r\n  MINVALUE 1\r\n  NOCYCLE \r\n"
            "  NOCACHE \r\n  NOORDER \r\n;\r\n\r\n\r\n",
            "ALTER SEQUENCE SCOTT.S\r\n  INCREMENT BY 1\r\n  MINVALUE 1\r\n  NOCYCLE \r\n  NOCACHE \r\n  "
            "NOORDER \r\n"},
        {"a loaded sequence starts at its last number", "", "41", "1", "99", "1", "20", false, false,
            "CREATE SEQUENCE SCOTT.S\r\n  START WITH 41\r\n  INCREMENT BY 1\r\n  MAXVALUE 99\r\n  MINVALUE "
            "1\r\n"
            "  NOCYCLE \r\n  CACHE 20\r\n  NOORDER \r\n;\r\n\r\n\r\n",
            nullptr},
        {"emptied options are left out", "", "", "", "", "", "", false, false,
            "CREATE SEQUENCE SCOTT.S\r\n  NOCYCLE \r\n  NOORDER \r\n;\r\n\r\n\r\n",
            "ALTER SEQUENCE SCOTT.S\r\n  NOCYCLE \r\n  NOORDER \r\n"},
    };
    for (const Case &c : cases) {
        // A new object for each row, so no option is carried over from the row before.
        TSequence s;
        s.Owner = QStringLiteral("SCOTT");
        s.Name = QStringLiteral("S");
        s.StartWith = QString::fromLatin1(c.start);
        // Stands in when StartWith is empty: start "" with last "41" gives START WITH 41. When
        // both are empty, as in the last row, the script has no START WITH line.
        s.LastNumber = QString::fromLatin1(c.last);
        s.IncrementBy = QString::fromLatin1(c.increment);
        s.MaxValue = QString::fromLatin1(c.maxValue);
        s.MinValue = QString::fromLatin1(c.minValue);
        s.CacheSize = QString::fromLatin1(c.cache);
        s.Cycle = c.cycle;
        s.Order = c.order;
        EXPECT_EQ(s.GetCreateScript(), QString::fromLatin1(c.create)) << c.what;
        if (c.alter) {
            EXPECT_EQ(s.GetAlterScript(), QString::fromLatin1(c.alter)) << c.what;
        }
    }
}

TEST(SequenceScript, GrantsFollowAfterAnEmptyLine)
{
    TSequence s;
    s.Owner = QStringLiteral("SCOTT");
    s.Name = QStringLiteral("S");
    s.StartWith = QStringLiteral("1");
    // The grant below names no table, so the SCOTT.S in the GRANT line cannot come from it; the
    // list is given the owner and name itself.
    s.Grants->Owner = s.Owner;
    s.Grants->ObjectName = s.Name;
    Grant g;
    g.Grantee = QStringLiteral("HR");
    g.Privilege = QStringLiteral("SELECT");
    g.Grantable = QStringLiteral("NO");
    s.Grants->Add(g);
    // The grant text sits between the empty line after the semicolon and the final CRLF. Without
    // grants the same two pieces meet, which is why the scripts in the table above end in three
    // CRLFs after the semicolon.
    EXPECT_EQ(s.GetCreateScript(),
        QStringLiteral("CREATE SEQUENCE SCOTT.S\r\n  START WITH 1\r\n  NOCYCLE \r\n  NOORDER \r\n;\r\n\r\n"
                       "GRANT SELECT on SCOTT.S TO HR;\r\n\r\n"));
}

TEST(DBLinkScript, Golden)
{
    // As with the sequences, rows fill the fields by position.
    struct Case
    {
        const char *what;
        const char *owner;
        // Either this flag or the owner PUBLIC makes the link public: the third row leaves the
        // flag false and still expects CREATE PUBLIC.
        bool isPublic;
        // The password is written just as given, with its own double quotes. A user without a
        // password yields neither CONNECT TO nor IDENTIFIED BY. The host goes into a quoted
        // literal, so it's becomes 'it''s', and an empty host drops the USING line.
        const char *user, *password, *host;
        const char *create;
        // Only the DROP line is kept here. The alter script is expected to be that line followed
        // by the complete create script, so a link is changed by being made anew.
        const char *alterHead;
    } cases[] = {
        {"private without a user", "SCOTT", false, "", "", "ORCL",
            "CREATE DATABASE LINK L\r\n  USING 'ORCL';", "DROP DATABASE LINK L;\r\n"},
        {"public with a user", "SYSTEM", true, "HR", "\"<pwd>\"", "host:1521/x",
            "CREATE PUBLIC DATABASE LINK L\r\n  CONNECT TO HR\r\n  IDENTIFIED BY \"<pwd>\"\r\n  USING "
            "'host:1521/x';",
            "DROP PUBLIC DATABASE LINK L;\r\n"},
        {"owned by PUBLIC as loaded", "PUBLIC", false, "", "", "", "CREATE PUBLIC DATABASE LINK L\r\n;",
            "DROP PUBLIC DATABASE LINK L;\r\n"},
        {"a user without a password connects as the current user", "SCOTT", false, "HR", "", "it's",
            "CREATE DATABASE LINK L\r\n  USING 'it''s';", "DROP DATABASE LINK L;\r\n"},
    };
    for (const Case &c : cases) {
        TDBLink l;
        l.Name = QStringLiteral("L");
        // The owner decides between private and public but never appears in the text, as Oracle
        // has no syntax for creating a link in another schema.
        l.Owner = QString::fromLatin1(c.owner);
        l.IsPublic = c.isPublic;
        l.UserName = QString::fromLatin1(c.user);
        l.Password = QString::fromLatin1(c.password);
        l.Host = QString::fromLatin1(c.host);
        EXPECT_EQ(l.GetCreateScript(), QString::fromLatin1(c.create)) << c.what;
        EXPECT_EQ(l.GetAlterScript(), QString::fromLatin1(c.alterHead) + QString::fromLatin1(c.create))
            << c.what;
    }
}

TEST(DirectoryScript, Golden)
{
    TDBDirectory d;
    d.Name = QStringLiteral("DATA_DIR");
    d.Path = QStringLiteral("/u01/o'brien");
    // The single quote in the path is doubled inside the literal. The statement names no owner and
    // has no closing semicolon.
    EXPECT_EQ(d.GetCreateScript(), QStringLiteral("CREATE OR REPLACE DIRECTORY DATA_DIR AS '/u01/o''brien'"));
}

// An empty fixture that groups the database tests of all three object kinds under one suite name.
class SmallObjectsDb : public ModelTestDb
{
};

TEST_F(SmallObjectsDb, SequenceRoundTrip)
{
    // Each option differs from Oracle's default, so a clause lost from the script would show up
    // when the rows are compared.
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE SEQUENCE RT_SEQ START WITH 7 INCREMENT BY 3 MAXVALUE 5000 MINVALUE 2 CYCLE "
                  "CACHE 5 ORDER;\nGRANT SELECT ON RT_SEQ TO HR;")),
        QString());
    // last_number can be compared because the test never draws a value from the sequence, so it
    // stays at 7 until the drop and is 7 again after the create.
    const QString rowsSql = QStringLiteral(
        "select min_value, max_value, increment_by, cycle_flag, order_flag, cache_size, last_number from "
        "all_sequences where sequence_owner = 'SCOTT' and sequence_name = 'RT_SEQ'");
    const QString grantsSql = QStringLiteral(
        "select grantee, privilege, grantable from all_tab_privs where table_name = 'RT_SEQ' order by 1, 2");
    const QStringList before = rows(rowsSql);
    const QStringList grantsBefore = rows(grantsSql);
    ASSERT_EQ(before.size(), 1);

    TSequence s;
    s.Session = session();
    s.Owner = QStringLiteral("SCOTT");
    s.Name = QStringLiteral("RT_SEQ");
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.IncrementBy, QStringLiteral("3"));
    EXPECT_TRUE(s.Cycle);
    EXPECT_TRUE(s.Order);
    // Load also fills the grant list; the one entry is HR's SELECT.
    EXPECT_EQ(s.Grants->Count(), 1);
    const QString script = s.GetCreateScript();
    // The dictionary has no column for the original start value, so this 7 is derived from
    // last_number.
    EXPECT_TRUE(script.contains(QStringLiteral("  START WITH 7\r\n"))) << script.toStdString();

    EXPECT_EQ(s.Drop(), 1);
    EXPECT_EQ(ui.infos.value(0), QStringLiteral("Sequence RT_SEQ has been dropped."));
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_sequences where sequence_name = 'RT_SEQ'")),
        QStringLiteral("0"));
    // Dropping the sequence took its grant with it. The script has to run both the CREATE and the
    // GRANT for the two comparisons below to hold.
    EXPECT_EQ(s.ExecuteCreate(script), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(rowsSql), before);
    EXPECT_EQ(rows(grantsSql), grantsBefore);

    // The object was not reloaded after the drop and still holds the loaded options, so the alter
    // script repeats the old limits and changes just these three settings.
    s.IncrementBy = QStringLiteral("4");
    s.CacheSize = QStringLiteral("0");
    s.Cycle = false;
    EXPECT_EQ(s.ExecuteAlter(s.GetAlterScript()), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    // The three columns are joined into one string: increment 4, cycle flag N and cache size 0
    // give 4N0. A CacheSize of "0" reaches the database as NOCACHE.
    EXPECT_EQ(value(QStringLiteral("select increment_by || cycle_flag || cache_size from all_sequences where "
                                   "sequence_name = 'RT_SEQ'")),
        QStringLiteral("4N0"));
    EXPECT_EQ(s.Drop(), 1);
    // Has a session but neither owner nor name: Drop reports 0 and Load false.
    TSequence nothing;
    nothing.Session = session();
    EXPECT_EQ(nothing.Drop(), 0);
    EXPECT_FALSE(nothing.Load());
}

TEST_F(SmallObjectsDb, DBLinkRoundTripAndStatus)
{
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    ASSERT_EQ(
        run(QStringLiteral("CREATE DATABASE LINK RT_PRIV CONNECT TO HR IDENTIFIED BY hrpw USING 'ORCL';\n"
                           "CREATE PUBLIC DATABASE LINK RT_PUB USING 'ORCL2';"),
            system.get()),
        QString());
    // The rows hold user and host but no password, so comparing them cannot tell whether a
    // recreated link has the right one.
    const QString rowsSql = QStringLiteral(
        "select owner, db_link, username, host from all_db_links where db_link like 'RT_%' order by 1, 2");
    const QStringList before = rows(rowsSql, system.get());
    ASSERT_EQ(before.size(), 2);

    for (const char *owner : {"SYSTEM", "PUBLIC"}) {
        TDBLink l;
        l.Session = system.get();
        l.Owner = QString::fromLatin1(owner);
        // Reads the owner set just above, so that assignment has to come first.
        l.Name = QString::fromLatin1(l.Owner == QLatin1String("PUBLIC") ? "RT_PUB" : "RT_PRIV");
        ASSERT_TRUE(l.Load()) << owner;
        // Load fills in the placeholder for both links, including RT_PUB, which has no user.
        EXPECT_EQ(l.Password, TDBLink::PasswordPlaceholder());
        EXPECT_TRUE(l.GetStatusText().contains(QStringLiteral("Status: VALID")))
            << l.GetStatusText().toStdString();
        // The placeholder is no password: a link with a user is recreated with the real one.
        if (!l.UserName.isEmpty())
            l.Password = QStringLiteral("hrpw");
        // Built after the password was replaced, because the script takes its text from the field.
        const QString script = l.GetCreateScript();
        ui.clear();
        EXPECT_EQ(l.Drop(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(l.ExecuteCreate(script), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
        // The link exists again at this point, which the alter script needs, as it begins by
        // dropping it. Each link is thus dropped and made twice before the rows are compared.
        EXPECT_EQ(l.ExecuteAlter(l.GetAlterScript()), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(rows(rowsSql, system.get()), before);

    // SCOTT's session cannot make or drop SYSTEM's link: refused before anything runs.
    TDBLink other;
    other.Session = session();
    other.Owner = QStringLiteral("SYSTEM");
    other.Name = QStringLiteral("RT_PRIV");
    ui.clear();
    EXPECT_EQ(other.Drop(), 0);
    // CREATE DATABASE LINK takes no schema, so running this from SCOTT's session would make a link
    // of SCOTT's own instead of SYSTEM's. The call has to return 0 and leave the rows unchanged.
    EXPECT_EQ(other.ExecuteCreate(QStringLiteral("CREATE DATABASE LINK RT_PRIV USING 'X';")), 0);
    // One error for each refused call; the one at index 0 is Drop's.
    ASSERT_EQ(ui.errors.size(), 2);
    EXPECT_EQ(ui.errors[0],
        QStringLiteral(
            "Database link SYSTEM.RT_PRIV belongs to another schema: only its owner can create or drop it."));
    EXPECT_EQ(rows(rowsSql, system.get()), before);
    run(QStringLiteral("DROP DATABASE LINK RT_PRIV;\nDROP PUBLIC DATABASE LINK RT_PUB;"), system.get());
}

TEST_F(SmallObjectsDb, DirectoryRoundTrip)
{
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    // The path contains a space, so the round trip also shows that it is passed on whole.
    ASSERT_EQ(run(QStringLiteral(
                      "CREATE DIRECTORY RT_DIR AS '/tmp/rt dir';\nGRANT READ, WRITE ON DIRECTORY RT_DIR TO "
                      "SCOTT;\nGRANT READ ON DIRECTORY RT_DIR TO HR WITH GRANT OPTION;"),
                  system.get()),
        QString());
    const QString grantsSql
        = QStringLiteral("select grantor, grantee, privilege, grantable from dba_tab_privs where "
                         "table_name = 'RT_DIR' order by 1, 2, 3");
    const QStringList grantsBefore = rows(grantsSql, system.get());
    ASSERT_EQ(grantsBefore.size(), 6); // the creator's three, SCOTT's two, HR's one
    const QString rowsSql = QStringLiteral(
        "select owner, directory_name, directory_path from dba_directories where directory_name = 'RT_DIR'");
    const QStringList before = rows(rowsSql, system.get());
    ASSERT_EQ(before.size(), 1);
    TDBDirectory d;
    d.Session = system.get();
    // Oracle records SYS as the owner of a directory whoever creates it, so this is not SYSTEM
    // although its session ran the CREATE.
    d.Owner = QStringLiteral("SYS");
    d.Name = QStringLiteral("RT_DIR");
    ASSERT_TRUE(d.Load());
    EXPECT_EQ(d.Path, QStringLiteral("/tmp/rt dir"));
    const QString script = d.GetCreateScript();
    // Grants come in a script of their own and are not part of the create script as they are for a
    // sequence. They are read here because dropping the directory removes them.
    const QString grants = d.GetGrantScript();
    // Only three of the six rows are scripted: HR's one and SCOTT's two, joined as READ,WRITE. The
    // creator's own three are left out, since Oracle grants them again on CREATE DIRECTORY.
    EXPECT_EQ(grants,
        QStringLiteral(
            "GRANT READ ON DIRECTORY RT_DIR TO HR WITH GRANT OPTION;\r\nGRANT READ,WRITE ON DIRECTORY RT_DIR "
            "TO SCOTT;\r\n"));
    EXPECT_EQ(d.Drop(), 1);
    EXPECT_EQ(ui.infos.value(0), QStringLiteral("Directory RT_DIR has been dropped."));
    EXPECT_TRUE(rows(rowsSql, system.get()).isEmpty());
    EXPECT_EQ(d.ExecuteCreate(script), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(rowsSql, system.get()), before);
    // Has to follow the create. It runs in the session that made the first grants, so the grantor
    // column matches the snapshot too.
    EXPECT_EQ(run(grants, system.get()), QString());
    EXPECT_EQ(rows(grantsSql, system.get()), grantsBefore);
    EXPECT_TRUE(d.GetStatusText().startsWith(QStringLiteral("RT_DIR ( Created: ")));
    d.Drop();
}

} // namespace
