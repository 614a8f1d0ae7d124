// The shared dictionary query texts and the windows' catalog queries, run on a LOCAL instance,
// and the database search query.
#include "dbaccess/OraScripts.h"

#include "common/TestSupport.h"
#include "platform/oracle/OraSession.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class OraScriptsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::unique_ptr<OraSession> session(const char *login)
    {
        auto s = std::make_unique<OraSession>();
        s->setConnectString(QString::fromLatin1(login) + QStringLiteral("@LOCAL:") + s_dir->filePath(QStringLiteral("scripts.db")));
        s->connect();
        return s;
    }
    static QList<QStringList> rows(OraSession &s, const QString &sql, const QList<QPair<QString, QVariant>> &binds = {})
    {
        OraQuery q(&s);
        q.setSQL(sql);
        for (const auto &b : binds)
            q.setParam(b.first, b.second);
        q.open();
        QList<QStringList> out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList r;
            for (int i = 0; i < q.fieldCount(); ++i)
                r << q.text(i);
            out << r;
        }
        return out;
    }
    static QTemporaryDir *s_dir;
};

QTemporaryDir *OraScriptsTest::s_dir = nullptr;

TEST_F(OraScriptsTest, EveryTextRunsForADbaAndAPlainUser)
{
    const QList<QPair<QString, QVariant>> object = {{QStringLiteral("pOName"), QStringLiteral("EMP")},
                                                   {QStringLiteral("pOType"), QStringLiteral("TABLE")},
                                                   {QStringLiteral("pOwner"), QStringLiteral("SCOTT")}};
    const QList<QPair<QString, QVariant>> dep = {{QStringLiteral("pOwner"), QStringLiteral("SCOTT")},
                                                {QStringLiteral("pName"), QStringLiteral("EMP")},
                                                {QStringLiteral("pType"), QStringLiteral("TABLE")}};
    for (const char *login : {"system/manager", "scott/tiger"}) {
        auto s = session(login);
        // The seed's ten tablespaces, two of them temporary.
        EXPECT_EQ(rows(*s, SqlTablespaces()).size(), 10) << login;
        const auto temporary = rows(*s, SqlTemporaryTablespaces());
        ASSERT_EQ(temporary.size(), 2);
        EXPECT_EQ(temporary[0].value(0), QStringLiteral("TEMP"));
        EXPECT_EQ(temporary[1].value(0), QStringLiteral("TEMP_BATCH"));
        // The demo schema's object and collection types.
        const QList<QStringList> types{{QStringLiteral("ADDRESS_LIST_T")}, {QStringLiteral("ADDRESS_T")}, {QStringLiteral("PHONE_LIST_T")}};
        EXPECT_EQ(rows(*s, SqlObjectTypes(QStringLiteral("SCOTT"))), types) << login;
        EXPECT_EQ(rows(*s, SqlAllTypes(QStringLiteral("SCOTT"))), types) << login;
        EXPECT_EQ(rows(*s, SqlTypeAttributes(QStringLiteral("SCOTT"), QStringLiteral("ADDRESS_T"))).size(), 3) << login;
        EXPECT_TRUE(rows(*s, SqlTypeAttributes(QStringLiteral("SCOTT"), QStringLiteral("T"))).isEmpty());
        const auto times = rows(*s, SqlObjectTimes(), object);
        ASSERT_EQ(times.size(), 1) << login;
        EXPECT_EQ(times[0][3], QStringLiteral("VALID"));
        EXPECT_EQ(rows(*s, SqlObjectByName(), {object[0], object[2]}).size(), 1) << login;
        rows(*s, SqlDependents(), dep);
        rows(*s, SqlDependencies(), dep);
    }
    auto system = session("system/manager");
    // DEFAULT and the seed's APP_USER, each once (the text asks for no order).
    auto profiles = rows(*system, SqlProfiles());
    std::sort(profiles.begin(), profiles.end());
    EXPECT_EQ(profiles, (QList<QStringList>{{QStringLiteral("APP_USER")}, {QStringLiteral("DEFAULT")}}));
}

// The texts the windows send, byte for byte: names and ids go in as quoted literals.
TEST(OraScriptsTexts, WindowQueriesAsSent)
{
    const struct
    {
        QString sql;
        const char *text;
    } cases[] = {
        {SqlAllUsers(), "select * from sys.all_users order by username "},
        {SqlPaletteTables(QStringLiteral("SCOTT")),
            "select TABLE_NAME from sys.all_tables where owner = 'SCOTT' order by table_name"},
        {SqlPaletteViews(QStringLiteral("O'HARA")),
            "select VIEW_NAME from sys.all_views where owner = 'O''HARA' order by view_name"},
        {SqlPaletteColumns(QStringLiteral("SCOTT"), QStringLiteral("EMP")),
            "select COLUMN_NAME, DATA_TYPE from sys.all_tab_columns where owner = 'SCOTT' and table_name = "
            "'EMP' "
            "order by column_id"},
        {ExplainPlanSQL(QStringLiteral("SCOTT42"), QStringLiteral("select * from emp")),
            "EXPLAIN PLAN SET STATEMENT_ID = 'SCOTT42' into PLAN_TABLE FOR select * from emp"},
        {PlanRowsSQL(QStringLiteral("O'K")),
            "SELECT * from PLAN_TABLE WHERE STATEMENT_ID = 'O''K' ORDER BY ID,POSITION "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.sql, QLatin1String(c.text));
}

// Each window query on LOCAL: the columns the window reads, and the rows of the demo schema.
TEST_F(OraScriptsTest, WindowQueriesRunOnLocal)
{
    auto s = session("scott/tiger");
    auto columnsOf = [&s](const QString &sql) {
        OraQuery q(s.get());
        q.setSQL(sql);
        q.open();
        QStringList names;
        for (const FieldDef &f : q.fieldDefs())
            names << f.name;
        return names;
    };
    const int username = int(columnsOf(SqlAllUsers()).indexOf(QStringLiteral("USERNAME")));
    ASSERT_GE(username, 0);
    QStringList users;
    for (const QStringList &row : rows(*s, SqlAllUsers()))
        users << row[username];
    EXPECT_TRUE(users.contains(QStringLiteral("SCOTT")));
    EXPECT_TRUE(users.contains(QStringLiteral("HR")));
    EXPECT_TRUE(std::is_sorted(users.begin(), users.end()));

    EXPECT_EQ(
        columnsOf(SqlPaletteTables(QStringLiteral("SCOTT"))), QStringList {QStringLiteral("TABLE_NAME")});
    const auto tables = rows(*s, SqlPaletteTables(QStringLiteral("SCOTT")));
    EXPECT_TRUE(tables.contains(QStringList {QStringLiteral("EMP")}));
    EXPECT_TRUE(tables.contains(QStringList {QStringLiteral("DEPT")}));
    EXPECT_TRUE(std::is_sorted(tables.begin(), tables.end()));

    EXPECT_EQ(columnsOf(SqlPaletteViews(QStringLiteral("SCOTT"))), QStringList {QStringLiteral("VIEW_NAME")});
    s->executeStatement(QStringLiteral("create or replace view palette_v as select deptno from dept"));
    EXPECT_EQ(
        rows(*s, SqlPaletteViews(QStringLiteral("SCOTT"))).count(QStringList {QStringLiteral("PALETTE_V")}),
        1);

    EXPECT_EQ(columnsOf(SqlPaletteColumns(QStringLiteral("SCOTT"), QStringLiteral("DEPT"))),
        (QStringList {QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE")}));
    EXPECT_EQ(rows(*s, SqlPaletteColumns(QStringLiteral("SCOTT"), QStringLiteral("DEPT"))),
        (QList<QStringList> {{QStringLiteral("DEPTNO"), QStringLiteral("NUMBER")},
            {QStringLiteral("DNAME"), QStringLiteral("VARCHAR2")},
            {QStringLiteral("LOC"), QStringLiteral("VARCHAR2")}}));

    // The plan of a statement under its id, read back in step order.
    OraQuery explain(s.get());
    explain.setSQL(
        ExplainPlanSQL(QStringLiteral("PALETTE1"), QStringLiteral("select * from emp where empno = 7839")));
    explain.execute();
    const QStringList planColumns = columnsOf(PlanRowsSQL(QStringLiteral("PALETTE1")));
    for (const char *name :
        {"STATEMENT_ID", "ID", "PARENT_ID", "POSITION", "OPERATION", "OPTIONS", "OBJECT_NAME"})
        EXPECT_TRUE(planColumns.contains(QLatin1String(name))) << name;
    const int id = int(planColumns.indexOf(QStringLiteral("ID")));
    QList<int> ids;
    for (const QStringList &row : rows(*s, PlanRowsSQL(QStringLiteral("PALETTE1"))))
        ids << row[id].toInt();
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids[0], 0);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_TRUE(rows(*s, PlanRowsSQL(QStringLiteral("PALETTE2"))).isEmpty());
    s->executeStatement(QStringLiteral("rollback"));
    s->executeStatement(QStringLiteral("drop view palette_v"));
}

TEST_F(OraScriptsTest, SearchQueryIsBuiltFromTheOptions)
{
    const QString owners = QStringLiteral("'SCOTT','HR','SYS'");
    const QString both = BuildDatabaseSearchSQL(QStringLiteral("EMP"), true, false, QString::fromLatin1(kStartWithText), owners, true);
    EXPECT_EQ(both.count(QStringLiteral(" union all ")), 1);
    EXPECT_TRUE(both.contains(QStringLiteral("Where object_name  like 'EMP%'    and owner in ('SCOTT','HR','SYS') ")));
    EXPECT_TRUE(both.contains(QStringLiteral("Where Instr(Upper(allsrc.text), 'EMP')<>0 ")));
    const QString columnsOnly = BuildDatabaseSearchSQL(QStringLiteral("O'NAME"), false, true, QString::fromLatin1(kExactMatch), owners, false);
    EXPECT_FALSE(columnsOnly.contains(QStringLiteral("union all")));
    EXPECT_TRUE(columnsOnly.startsWith(QStringLiteral("Select allo.owner,")));
    EXPECT_TRUE(columnsOnly.contains(QStringLiteral("Where atc.column_name  = 'O''NAME'")));
    EXPECT_EQ(BuildDatabaseSearchSQL(QStringLiteral("x"), false, false, QString::fromLatin1(kExactMatch), owners, false), QString());
}

TEST_F(OraScriptsTest, SearchFindsObjectsAndColumnsOnLocal)
{
    auto s = session("system/manager");
    const QString owners = QStringLiteral("'SCOTT','HR'");
    auto objects = rows(*s, BuildDatabaseSearchSQL(QStringLiteral("EMP"), true, false, QString::fromLatin1(kExactMatch), owners, true));
    std::sort(objects.begin(), objects.end());
    // The table by its name, and the demo code whose source names it.
    EXPECT_EQ(objects, (QList<QStringList>{{"SCOTT", "Source Search", "FUNCTION", "DEPT_HEADCOUNT"},
                                           {"SCOTT", "Source Search", "PACKAGE", "EMP_MGMT"},
                                           {"SCOTT", "Source Search", "PACKAGE BODY", "EMP_MGMT"},
                                           {"SCOTT", "Source Search", "TRIGGER", "EMP_AUDIT_AD"},
                                           {"SCOTT", "Source Search", "TRIGGER", "EMP_BIU"},
                                           {"SCOTT", "TABLE", " ", "EMP"}}));
    auto columns = rows(*s, BuildDatabaseSearchSQL(QStringLiteral("ENAM"), false, true, QString::fromLatin1(kStartWithText), owners, false));
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(columns, (QList<QStringList>{{"SCOTT", "TABLECOLUMN", "BONUS", "ENAME(VARCHAR2)"},
                                           {"SCOTT", "TABLECOLUMN", "EMP", "ENAME(VARCHAR2)"}}));
    // Names are matched in the dictionary's case, as typed.
    EXPECT_TRUE(rows(*s, BuildDatabaseSearchSQL(QStringLiteral("emp"), true, true, QString::fromLatin1(kTextOccursAnywhere), owners, false))
                    .isEmpty());
    EXPECT_GE(rows(*s, BuildDatabaseSearchSQL(QStringLiteral("EMP"), true, true, QString::fromLatin1(kTextOccursAnywhere), owners, false))
                  .size(),
              10);
}

} // namespace
