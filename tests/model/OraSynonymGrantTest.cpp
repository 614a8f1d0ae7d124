// Synonyms and grants: the scripts written out in full, loading from LOCAL, and the scripts run on
// LOCAL again (public synonyms, synonyms of another schema, grants with and without grant option,
// revokes).
#include "model/OraGrants.h"
#include "model/OraSynonym.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

// Fills the record by position. Five of the six values are strings, so a swapped pair would
// compile and only show up in the script text.
Synonym synonym(const char *owner, const char *name, const char *tableOwner, const char *table,
    const char *link = "", bool isPublic = false)
{
    return {QString::fromLatin1(owner), QString::fromLatin1(name), QString::fromLatin1(tableOwner),
        QString::fromLatin1(table), QString::fromLatin1(link), isPublic};
}

// Grantor and table are the same for every grant. A column name turns the record into a column
// grant; left empty, the grant covers the whole table.
Grant grant(const char *grantee, const char *privilege, const char *grantable, const char *column = "")
{
    Grant g;
    g.Grantor = QStringLiteral("SCOTT");
    g.Grantee = QString::fromLatin1(grantee);
    g.TableSchema = QStringLiteral("SCOTT");
    g.TableName = QStringLiteral("EMP");
    g.Privilege = QString::fromLatin1(privilege);
    g.Grantable = QString::fromLatin1(grantable);
    g.ColumnName = QString::fromLatin1(column);
    return g;
}

TEST(SynonymScripts, Golden)
{
    TSynonymList list;
    EXPECT_EQ(list.GetCreateScript(), QString());
    list.Add(synonym("SCOTT", "E", "SCOTT", "EMP"));
    list.Add(synonym("SCOTT", "R", "HR", "EMPLOYEES", "REMOTE.WORLD"));
    // A synonym counts as public through its owner PUBLIC or through the flag, as in the next
    // entry, where the owner is SCOTT. In both cases the script leaves the owner out of the name.
    list.Add(synonym("PUBLIC", "PE", "SCOTT", "EMP")); // as loaded
    list.Add(synonym("SCOTT", "PX", "SCOTT", "EMP", "", true)); // as the editor marks it
    // With an empty table owner the target is written without a leading dot, as EMPLOYEES @REMOTE.
    list.Add(synonym("SCOTT", "RX", "", "EMPLOYEES", "REMOTE")); // remote object named without its schema
    // The list writes a plain CREATE and ends each statement with CRLF, while the single synonym
    // below uses CREATE OR REPLACE and has no line end.
    EXPECT_EQ(list.GetCreateScript(),
        QStringLiteral("CREATE SYNONYM SCOTT.E FOR SCOTT.EMP;\r\n"
                       "CREATE SYNONYM SCOTT.R FOR HR.EMPLOYEES @REMOTE.WORLD;\r\n"
                       "CREATE PUBLIC SYNONYM PE FOR SCOTT.EMP;\r\n"
                       "CREATE PUBLIC SYNONYM PX FOR SCOTT.EMP;\r\n"
                       "CREATE SYNONYM SCOTT.RX FOR EMPLOYEES @REMOTE;\r\n"));

    TSynonyms one;
    one.Owner = QStringLiteral("SCOTT");
    one.Name = QStringLiteral("E");
    one.TableOwner = QStringLiteral("SCOTT");
    one.TableName = QStringLiteral("EMP");
    EXPECT_EQ(one.GetCreateScript(), QStringLiteral("CREATE OR REPLACE SYNONYM SCOTT.E FOR SCOTT.EMP;"));
    one.DBLink = QStringLiteral("REMOTE");
    EXPECT_EQ(
        one.GetCreateScript(), QStringLiteral("CREATE OR REPLACE SYNONYM SCOTT.E FOR SCOTT.EMP @REMOTE;"));
    // From here on the same object is public, and the cleared link removes the @ part again.
    one.Owner = QStringLiteral("PUBLIC");
    one.DBLink.clear();
    EXPECT_EQ(one.GetCreateScript(), QStringLiteral("CREATE OR REPLACE PUBLIC SYNONYM E FOR SCOTT.EMP;"));
    // Names that are not plain upper case are quoted one by one, so SCOTT stays bare next to
    // "MixedTab". Without the quotes Oracle would fold that name to MIXEDTAB and look for another
    // table.
    one.Name = QStringLiteral("Emp Alias");
    one.TableName = QStringLiteral("MixedTab");
    EXPECT_EQ(one.GetCreateScript(),
        QStringLiteral("CREATE OR REPLACE PUBLIC SYNONYM \"Emp Alias\" FOR SCOTT.\"MixedTab\";"));
}

TEST(SynonymScripts, QueryTexts)
{
    // The quote in the owner is doubled inside the literal. Spacing is compared as well, including
    // the three blanks before "from".
    EXPECT_EQ(GetSynonymListQuery(QStringLiteral("O'K")),
        QStringLiteral(
            "select OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK   from ALL_SYNONYMS  WHERE OWNER = "
            "'O''K' order by SYNONYM_NAME"));
}

TEST(GrantScript, Golden)
{
    struct Case
    {
        const char *what;
        // Order matters. Neighbouring grants to one grantee form a run, and runs are not merged:
        // HR, PUBLIC, HR gives three statements. Within a run, privileges of the same kind share a
        // statement, and a repeated one is named once.
        std::vector<Grant> grants;
        // Within a run, table-wide grants with grant option come before plain ones. A Grantable of
        // "" or "CLEARED" gives a REVOKE after the grants. Column grants follow the table-wide
        // ones: INSERT (ENAME) comes last in its row even though it has the grant option.
        const char *expected;
    } cases[] = {
        {"empty", {}, ""},
        {"two plain grants to one grantee", {grant("SCOTT", "SELECT", "NO"), grant("SCOTT", "UPDATE", "NO")},
            "GRANT SELECT,UPDATE on SCOTT.EMP TO SCOTT;\r\n"},
        {"grant option first", {grant("HR", "SELECT", "NO"), grant("HR", "INSERT", "YES")},
            "GRANT INSERT on SCOTT.EMP TO HR WITH GRANT OPTION;\r\nGRANT SELECT on SCOTT.EMP TO HR;\r\n"},
        {"cleared grantable revokes",
            {grant("HR", "SELECT", "NO"), grant("HR", "DELETE", ""), grant("HR", "UPDATE", "CLEARED")},
            "GRANT SELECT on SCOTT.EMP TO HR;\r\nREVOKE DELETE,UPDATE on SCOTT.EMP FROM HR;\r\n"},
        {"one privilege from two grantors is named once",
            {grant("HR", "SELECT", "NO"), grant("HR", "SELECT", "NO"), grant("HR", "UPDATE", "NO")},
            "GRANT SELECT,UPDATE on SCOTT.EMP TO HR;\r\n"},
        {"runs of grantees in list order",
            {grant("HR", "SELECT", "NO"), grant("PUBLIC", "SELECT", "NO"), grant("HR", "INSERT", "NO")},
            "GRANT SELECT on SCOTT.EMP TO HR;\r\nGRANT SELECT on SCOTT.EMP TO PUBLIC;\r\nGRANT INSERT on "
            "SCOTT.EMP TO HR;\r\n"},
        {"column grants stay on their columns",
            {grant("HR", "SELECT", "NO"), grant("HR", "UPDATE", "NO", "SAL"),
                grant("HR", "UPDATE", "NO", "comm"), grant("HR", "INSERT", "YES", "ENAME")},
            "GRANT SELECT on SCOTT.EMP TO HR;\r\nGRANT UPDATE (SAL,\"comm\") on SCOTT.EMP TO HR;\r\n"
            "GRANT INSERT (ENAME) on SCOTT.EMP TO HR WITH GRANT OPTION;\r\n"},
        {"a grantee that needs quotes", {grant("app user", "SELECT", "NO")},
            "GRANT SELECT on SCOTT.EMP TO \"app user\";\r\n"},
    };
    for (const Case &c : cases) {
        TGrantList list;
        // The statement's SCOTT.EMP needs an owner and an object name, so the list is given its
        // own.
        list.Owner = QStringLiteral("SCOTT");
        list.ObjectName = QStringLiteral("EMP");
        for (const Grant &g : c.grants)
            list.Add(g);
        EXPECT_EQ(list.GetScript(), QString::fromLatin1(c.expected)) << c.what;
    }
}

TEST(GrantList, AssignSharesRecordsAndIndexOfMatchesBoth)
{
    TGrantList source;
    source.Owner = QStringLiteral("SCOTT");
    source.ObjectName = QStringLiteral("EMP");
    source.Add(grant("HR", "SELECT", "NO"));
    source.Add(grant("HR", "UPDATE", "YES"));
    TGrantList copy;
    // Takes over owner and object name, but both lists then point at the same grant records.
    copy.Assign(source);
    EXPECT_EQ(copy.Owner, QStringLiteral("SCOTT"));
    EXPECT_EQ(copy.ObjectName, QStringLiteral("EMP"));
    // The index counts from 0. Both grantee and privilege have to match; if either differs, the
    // result is -1, as the next two lines show.
    EXPECT_EQ(copy.IndexOf(QStringLiteral("HR"), QStringLiteral("UPDATE")), 1);
    EXPECT_EQ(copy.IndexOf(QStringLiteral("HR"), QStringLiteral("DELETE")), -1);
    EXPECT_EQ(copy.IndexOf(QStringLiteral("PUBLIC"), QStringLiteral("SELECT")), -1);
    // The change is made through the copy and read through the source. An emptied Grantable means
    // revoke, so the source's script now has a REVOKE SELECT after the untouched UPDATE.
    copy.Items(0)->Grantable.clear();
    EXPECT_EQ(source.Items(0)->Grantable, QString());
    EXPECT_EQ(source.GetScript(),
        QStringLiteral("GRANT UPDATE on SCOTT.EMP TO HR WITH GRANT OPTION;\r\n"
                       "REVOKE SELECT on SCOTT.EMP FROM HR;\r\n"));
}

// ---- Against LOCAL ----

class SynonymGrantDb : public ModelTestDb
{
};

TEST_F(SynonymGrantDb, SynonymListLoadsAndItsScriptRecreatesThem)
{
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE SY_T (A NUMBER);\nCREATE SYNONYM SY_PRIV FOR SCOTT.SY_T;")),
        QString());
    ASSERT_EQ(run(QStringLiteral("CREATE PUBLIC SYNONYM SY_PUB FOR SCOTT.SY_T"), system.get()), QString());

    TSynonymList list;
    list.Session = session();
    // Owner and TableName describe the target table, not the synonym. That is why the list finds
    // SCOTT's private synonym and the public one alike.
    list.Owner = QStringLiteral("SCOTT");
    list.TableName = QStringLiteral("SY_T");
    list.Load();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.SynonymRows->recordCount(), 2);
    // The lines are sorted so that the test does not depend on the order in which rows are loaded.
    // Skipping empty parts removes the piece after the last CRLF.
    QStringList lines = list.GetCreateScript().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(lines,
        QStringList({QStringLiteral("CREATE PUBLIC SYNONYM SY_PUB FOR SCOTT.SY_T;"),
            QStringLiteral("CREATE SYNONYM SCOTT.SY_PRIV FOR SCOTT.SY_T;")}));

    // Dropped one by one through the list, and made again from the script.
    const QString script = list.GetCreateScript();
    // Loaded through SYSTEM's session, since this list has to drop a synonym of SCOTT's as well as
    // a public one.
    TSynonymList byDba;
    byDba.Session = system.get();
    byDba.Owner = QStringLiteral("SCOTT");
    byDba.TableName = QStringLiteral("SY_T");
    byDba.Load();
    EXPECT_EQ(byDba.DropFirst(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    // DropFirst drops the synonym in the database but leaves its entry in the list. Deleting entry
    // 0 moves the second one up; without that, the next DropFirst would aim at the first synonym
    // again. On the emptied list it returns 0.
    byDba.Delete(0);
    EXPECT_EQ(byDba.DropFirst(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    byDba.Delete(0);
    EXPECT_EQ(byDba.DropFirst(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM all_synonyms WHERE table_name = 'SY_T'")),
        QStringLiteral("0"));
    // The list has no entries left, but the script is passed in as text, and Owner and TableName
    // are still set.
    EXPECT_EQ(byDba.ExecuteCreate(script), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM all_synonyms WHERE table_name = 'SY_T'")),
        QStringLiteral("2"));
    EXPECT_TRUE(ui.infos.contains(QStringLiteral("Synonym has been created.")));
    EXPECT_TRUE(ui.infos.contains(QStringLiteral("Synonym SY_PUB has been dropped.")));

    // Only the session is set here; without an owner and a table name ExecuteCreate is expected to
    // return 0.
    TSynonymList unnamed;
    unnamed.Session = session();
    EXPECT_EQ(unnamed.ExecuteCreate(script), 0);
}

TEST_F(SynonymGrantDb, OneSynonymLoadsItsTargetAndDrops)
{
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    ASSERT_EQ(run(QStringLiteral("CREATE SYNONYM SY_ONE FOR SCOTT.EMP")), QString());
    ASSERT_EQ(
        run(QStringLiteral("CREATE PUBLIC SYNONYM SY_ONE_PUB FOR SCOTT.DEPT"), system.get()), QString());

    TSynonyms s;
    s.Session = session();
    s.Owner = QStringLiteral("SCOTT");
    s.Name = QStringLiteral("SY_ONE");
    s.Load();
    EXPECT_EQ(s.TableOwner, QStringLiteral("SCOTT"));
    EXPECT_EQ(s.TableName, QStringLiteral("EMP"));
    // This is the type of the target, EMP, and not of the synonym.
    EXPECT_EQ(s.ObjectType, QStringLiteral("TABLE"));
    EXPECT_EQ(s.GetCreateScript(), QStringLiteral("CREATE OR REPLACE SYNONYM SCOTT.SY_ONE FOR SCOTT.EMP;"));
    // Only the start and the end are compared, as the creation time between them changes with each
    // run.
    EXPECT_TRUE(s.GetStatusText().startsWith(QLatin1String("SY_ONE ( Created: ")))
        << s.GetStatusText().toStdString();
    EXPECT_TRUE(s.GetStatusText().endsWith(QLatin1String(" Status: VALID )")))
        << s.GetStatusText().toStdString();
    EXPECT_EQ(s.Drop(), 1);
    EXPECT_EQ(ui.infos.last(), QStringLiteral("Synonym SY_ONE has been dropped."));
    // The script is built after the drop from the fields that Load filled, so Drop has to leave
    // them in place.
    EXPECT_EQ(run(s.GetCreateScript()), QString());

    TSynonyms pub;
    pub.Session = system.get();
    pub.Owner = QStringLiteral("PUBLIC");
    pub.Name = QStringLiteral("SY_ONE_PUB");
    pub.Load();
    EXPECT_EQ(pub.ObjectType, QStringLiteral("TABLE"));
    // Kept before the drop and then run in SYSTEM's session, which also created the public
    // synonym.
    const QString script = pub.GetCreateScript();
    EXPECT_EQ(script, QStringLiteral("CREATE OR REPLACE PUBLIC SYNONYM SY_ONE_PUB FOR SCOTT.DEPT;"));
    EXPECT_EQ(pub.Drop(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run(script, system.get()), QString());

    // Has no session, owner or name, so Drop has to return 0 without using a connection.
    TSynonyms unnamed;
    EXPECT_EQ(unnamed.Drop(), 0);
}

TEST_F(SynonymGrantDb, GrantsLoadAndTheEditedScriptApplies)
{
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE GR_T (A NUMBER);\n"
                                 "GRANT SELECT, UPDATE ON GR_T TO HR;\n"
                                 "GRANT INSERT ON GR_T TO HR WITH GRANT OPTION;\n"
                                 "GRANT SELECT ON GR_T TO PUBLIC;")),
        QString());
    TGrantList list;
    list.Session = session();
    list.Owner = QStringLiteral("SCOTT");
    list.ObjectName = QStringLiteral("GR_T");
    list.Load();
    // One row for each privilege and grantee: three for HR and one for PUBLIC.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GrantRows->recordCount(), 4);
    EXPECT_EQ(list.Items(0)->Grantor, QStringLiteral("SCOTT"));
    EXPECT_EQ(list.Items(0)->TableSchema, QStringLiteral("SCOTT"));
    // HR's INSERT leads because of its grant option, SELECT and UPDATE share a statement, and
    // PUBLIC forms a run of its own.
    const QString script = list.GetScript();
    EXPECT_EQ(script,
        QStringLiteral("GRANT INSERT on SCOTT.GR_T TO HR WITH GRANT OPTION;\r\n"
                       "GRANT SELECT,UPDATE on SCOTT.GR_T TO HR;\r\n"
                       "GRANT SELECT on SCOTT.GR_T TO PUBLIC;\r\n"));

    // The editor works on a copy: it clears UPDATE and the result revokes it.
    TGrantList edit;
    // The edit list gets its session, owner and object name only through this call. The grant
    // records are shared, so the change below is visible through the first list as well.
    edit.Assign(list);
    // Relies on the pair being in the list, since IndexOf would otherwise hand -1 to Items.
    edit.Items(edit.IndexOf(QStringLiteral("HR"), QStringLiteral("UPDATE")))->Grantable.clear();
    // The script repeats the grants that stay, which Oracle accepts, and adds the REVOKE for
    // UPDATE.
    EXPECT_EQ(edit.ExecuteScript(edit.GetScript()), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    // A successful grant script gives no message, unlike creating or dropping a synonym.
    EXPECT_TRUE(ui.infos.isEmpty());
    // Read afresh from the database, because the lists in memory already hold the edited state. In
    // the result, UPDATE has gone and the other three grants remain.
    TGrantList reloaded;
    reloaded.Session = session();
    reloaded.Owner = QStringLiteral("SCOTT");
    reloaded.ObjectName = QStringLiteral("GR_T");
    reloaded.Load();
    EXPECT_EQ(reloaded.GetScript(),
        QStringLiteral("GRANT INSERT on SCOTT.GR_T TO HR WITH GRANT OPTION;\r\n"
                       "GRANT SELECT on SCOTT.GR_T TO HR;\r\n"
                       "GRANT SELECT on SCOTT.GR_T TO PUBLIC;\r\n"));

    // Empties the messages so that the single error counted below belongs to the bad grant.
    ui.clear();
    EXPECT_EQ(edit.ExecuteScript(QStringLiteral("GRANT BOGUS on SCOTT.GR_T TO HR;")), 0);
    EXPECT_EQ(ui.errors.size(), 1);

    // Without an owner and an object name, Load leaves the list empty instead of fetching grants
    // of other objects.
    TGrantList unnamed;
    unnamed.Session = session();
    unnamed.Load();
    EXPECT_EQ(unnamed.Count(), 0);
}

} // namespace
