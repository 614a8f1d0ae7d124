#include "platform/oracle/OraHomes.h"

#include "platform/IniFile.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

QStringList texts(const std::vector<const char *> &list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

// Every file the unit reads or writes lives in one temporary folder: oratab, homes, TNS_ADMIN,
// the user's home and the remembered servers.
class OraHomesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    void write(const QString &relative, const QByteArray &text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
        ASSERT_TRUE(testsupport::writeAll(path(relative), text));
    }

    OraEnvironment env() const
    {
        OraEnvironment e;
        e.oratabPath = path(QStringLiteral("oratab"));
        e.homeDir = path(QStringLiteral("user"));
        e.serversIniPath = path(QStringLiteral("config/servers.ini"));
        return e;
    }

    QTemporaryDir m_dir;
};

struct AliasCase
{
    const char *name;
    const char *text;
    std::vector<const char *> aliases;
};

TEST(ParseTnsAliases, ReadsTheNamesAtDepthZero)
{
    const AliasCase cases[] = {
        {"one alias over many lines",
            "ORCL =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))\n"
            "    (CONNECT_DATA = (SERVICE_NAME = orcl))\n  )\n",
            {"ORCL"}},
        {"two aliases for one descriptor",
            "sales, sales_ro = "
            "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=s)(PORT=1521))(CONNECT_DATA=(SID=S)))\n",
            {"sales", "sales_ro"}},
        {"domain suffix", "HR.WORLD =\n  (DESCRIPTION=(ADDRESS=(HOST=h))(CONNECT_DATA=(SID=HR)))\n",
            {"HR.WORLD"}},
        {"comments",
            "# OLD = (DESCRIPTION=(ADDRESS=(HOST=o)))\nA = (DESCRIPTION= # B = (x\n  (ADDRESS=(HOST=a)))  # "
            "C = (x)\n",
            {"A"}},
        {"nested descriptions",
            "GRID =\n (DESCRIPTION_LIST=\n  (LOAD_BALANCE=off)\n  (DESCRIPTION=\n"
            "   (ADDRESS_LIST=(ADDRESS=(HOST=a))(ADDRESS=(HOST=b)))\n   (CONNECT_DATA=(SERVICE_NAME=g)))\n"
            "  (DESCRIPTION=(ADDRESS=(HOST=c))(CONNECT_DATA=(SERVICE_NAME=g))))\nNEXT = "
            "(DESCRIPTION=(ADDRESS=(HOST=n)))\n",
            {"GRID", "NEXT"}},
        {"parentheses in the first column",
            "A =\n(DESCRIPTION =\n(ADDRESS = (HOST = a))\n)\nB = (DESCRIPTION=(ADDRESS=(HOST=b)))\n",
            {"A", "B"}},
        {"windows line ends and a byte order mark",
            "\xEF\xBB\xBFW1 =\r\n  (DESCRIPTION=(ADDRESS=(HOST=w)))\r\nW2 = (DESCRIPTION=)\r\n",
            {"W1", "W2"}},
        {"unclosed entry ends at the next name in the first column",
            "A = (DESCRIPTION=(ADDRESS=(HOST=a)\nB = (DESCRIPTION=(ADDRESS=(HOST=b)))\n", {"A", "B"}},
        {"unclosed entry at the end",
            "A = (DESCRIPTION=(ADDRESS=(HOST=a)))\nB = (DESCRIPTION=(ADDRESS=(HOST=b\n", {"A", "B"}},
        {"stray closing parentheses", ")) A = (DESCRIPTION=))))\nB = (DESCRIPTION=)\n", {"A", "B"}},
        {"names without a value", "A =\nB = (DESCRIPTION=)\n= (DESCRIPTION=)\nC\n", {"B"}},
        {"punctuation only", "((( = , ) =", {}},
        {"empty", "", {}},
    };
    for (const AliasCase &c : cases)
        EXPECT_EQ(ParseTnsAliases(QString::fromUtf8(c.text)), texts(c.aliases)) << c.name;
}

TEST_F(OraHomesTest, FollowsIncludedFilesOnceEach)
{
    write(QStringLiteral("tns/tnsnames.ora"),
        "MAIN1 = (DESCRIPTION=)\n"
        "IFILE = sub/extra.ora\n"
        "IFILE = \"my files/quoted.ora\"\n"
        "IFILE = missing.ora\n"
        "MAIN2 = (DESCRIPTION=)\n");
    // Relative to the including file's folder; both loops lead back to files already read.
    write(QStringLiteral("tns/sub/extra.ora"),
        "EXTRA = (DESCRIPTION=)\n"
        "ifile = ../tnsnames.ora\n"
        "IFILE = more.ora\n");
    write(QStringLiteral("tns/sub/more.ora"), "MORE = (DESCRIPTION=)\nIFILE = extra.ora\n");
    write(QStringLiteral("tns/my files/quoted.ora"), "QUOTED = (DESCRIPTION=)\n");

    const QString main = path(QStringLiteral("tns/tnsnames.ora"));
    const QStringList want = texts({"MAIN1", "EXTRA", "MORE", "QUOTED", "MAIN2"});
    EXPECT_EQ(ReadTnsAliases(main), want);
    EXPECT_EQ(ParseTnsAliases(QString::fromUtf8(testsupport::readAll(main)), main), want);
}

struct HomeCase
{
    const char *name;
    const char *oracleHome;
    const char *oratab; // null: no oratab file
    std::vector<std::pair<const char *, const char *>> homes;
    const char *defaultHome;
};

TEST_F(OraHomesTest, ListsHomesFromOracleHomeAndOratab)
{
    const char *const shared = "# This file is used by ORACLE utilities.\n#\n\n"
                               "ORCL:/u01/app/oracle/product/19.0.0/dbhome_1:Y\n"
                               "TEST:/u01/app/oracle/product/19.0.0/dbhome_1/:N\n"
                               "+ASM:/u01/app/grid:N   # grid infrastructure\n"
                               "*:/u01/app/agent13c:N\n"
                               "a line without fields\n"
                               "NOHOME::N\n";
    const HomeCase cases[] = {
        {"nothing installed", "", nullptr, {}, ""},
        {"oratab with shared homes and comments", "", shared,
            {{"dbhome_1", "/u01/app/oracle/product/19.0.0/dbhome_1"}, {"grid", "/u01/app/grid"},
                {"agent13c", "/u01/app/agent13c"}},
            "dbhome_1"},
        {"ORACLE_HOME first and listed once", "/u01/app/grid/", shared,
            {{"grid", "/u01/app/grid"}, {"dbhome_1", "/u01/app/oracle/product/19.0.0/dbhome_1"},
                {"agent13c", "/u01/app/agent13c"}},
            "grid"},
        {"ORACLE_HOME outside oratab", "/opt/oracle/instantclient_21_9",
            "ORCL:/u01/app/oracle/product/19.0.0/dbhome_1:Y\n",
            {{"instantclient_21_9", "/opt/oracle/instantclient_21_9"},
                {"dbhome_1", "/u01/app/oracle/product/19.0.0/dbhome_1"}},
            "instantclient_21_9"},
        {"ORACLE_HOME without oratab", "/opt/client", nullptr, {{"client", "/opt/client"}}, "client"},
        {"homes sharing their last folder, also by case", "",
            "A:/u01/app/oracle/product/19.0.0/dbhome_1:Y\nB:/u01/app/oracle/product/21.0.0/dbhome_1:Y\n"
            "C:/u02/east/Client:N\nD:/u02/west/client:N\n",
            {{"19.0.0/dbhome_1", "/u01/app/oracle/product/19.0.0/dbhome_1"},
                {"21.0.0/dbhome_1", "/u01/app/oracle/product/21.0.0/dbhome_1"},
                {"east/Client", "/u02/east/Client"}, {"west/client", "/u02/west/client"}},
            "19.0.0/dbhome_1"},
    };
    for (const HomeCase &c : cases) {
        QFile::remove(path(QStringLiteral("oratab")));
        if (c.oratab)
            write(QStringLiteral("oratab"), c.oratab);
        OraEnvironment e = env();
        e.oracleHome = QString::fromUtf8(c.oracleHome);

        QStringList got, want;
        for (const OraHome &h : OracleHomes(e))
            got << h.name + QStringLiteral(" = ") + h.path;
        for (const auto &[name, homePath] : c.homes)
            want << QString::fromUtf8(name) + QStringLiteral(" = ") + QString::fromUtf8(homePath);
        EXPECT_EQ(got, want) << c.name;
        EXPECT_EQ(DefaultHomeName(e), QString::fromUtf8(c.defaultHome)) << c.name;
    }
}

TEST_F(OraHomesTest, HomeReachedThroughALinkIsOneHome)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("product/19c"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("product/19c")), path(QStringLiteral("current"))));
    write(QStringLiteral("oratab"), ("ORCL:" + path(QStringLiteral("product/19c")) + ":Y\n").toUtf8());
    OraEnvironment e = env();
    e.oracleHome = path(QStringLiteral("current"));

    const QList<OraHome> homes = OracleHomes(e);
    ASSERT_EQ(homes.size(), 1);
    EXPECT_EQ(homes[0].name, QStringLiteral("current"));
}

struct TnsPlaceCase
{
    const char *name;
    const char *tnsAdmin; // relative to the fixture folder; null: unset
    bool withHomes;
    const char *homeName;
    const char *homeDir;
    std::vector<const char *> servers;
};

TEST_F(OraHomesTest, FindsTnsnamesWhereOracleNetLooks)
{
    write(QStringLiteral("admin/tnsnames.ora"), "ADMIN_DB = (DESCRIPTION=)\n");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("emptyadmin"))));
    write(QStringLiteral("h1/network/admin/tnsnames.ora"), "H1_DB = (DESCRIPTION=)\n");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("h2/network/admin"))));
    write(QStringLiteral("user/.tnsnames.ora"), "USER_DB = (DESCRIPTION=)\n");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("nobody"))));
    const QByteArray oratab
        = ("H1:" + path(QStringLiteral("h1")) + ":Y\nH2:" + path(QStringLiteral("h2")) + ":N\n").toUtf8();

    const TnsPlaceCase cases[] = {
        {"TNS_ADMIN before the home", "admin", true, "h1", "user", {"LOCAL", "ADMIN_DB"}},
        {"TNS_ADMIN without the file gives no aliases", "emptyadmin", true, "h1", "user", {"LOCAL"}},
        {"the home's network/admin", nullptr, true, "h1", "user", {"LOCAL", "H1_DB"}},
        {"home name without regard to case", nullptr, true, "H1", "user", {"LOCAL", "H1_DB"}},
        {"an unknown name means the default home", nullptr, true, "Default [h1]", "user", {"LOCAL", "H1_DB"}},
        {"a home without the file falls to the user's", nullptr, true, "h2", "user", {"LOCAL", "USER_DB"}},
        {"no homes: the user's file", nullptr, false, "", "user", {"LOCAL", "USER_DB"}},
        {"no file anywhere", nullptr, false, "", "nobody", {"LOCAL"}},
    };
    for (const TnsPlaceCase &c : cases) {
        QFile::remove(path(QStringLiteral("oratab")));
        if (c.withHomes)
            write(QStringLiteral("oratab"), oratab);
        OraEnvironment e = env();
        e.tnsAdmin = c.tnsAdmin ? path(QString::fromUtf8(c.tnsAdmin)) : QString();
        e.homeDir = path(QString::fromUtf8(c.homeDir));
        EXPECT_EQ(KnownServers(e, QString::fromUtf8(c.homeName), false), texts(c.servers)) << c.name;
    }
}

TEST_F(OraHomesTest, AliasesSortedUpperCasedOnceAfterLocal)
{
    write(QStringLiteral("admin/tnsnames.ora"),
        "zeta, Alpha = (DESCRIPTION=)\n"
        "beta.world = (DESCRIPTION=)\n"
        "ALPHA = (DESCRIPTION=)\n"
        "local = (DESCRIPTION=)\n"
        "Beta_2 = (DESCRIPTION=)\n");
    OraEnvironment e = env();
    e.tnsAdmin = path(QStringLiteral("admin"));
    EXPECT_EQ(KnownServers(e, QString(), false), texts({"LOCAL", "ALPHA", "BETA.WORLD", "BETA_2", "ZETA"}));

    // Direct mode offers the remembered entries instead of the aliases.
    RememberDirectServer(e, QStringLiteral("db1:1521:ORCL"));
    EXPECT_EQ(KnownServers(e, QString(), true), texts({"LOCAL", "db1:1521:ORCL"}));
}

struct DirectCase
{
    const char *name;
    std::vector<const char *> remembered; // in the order of the connections
    std::vector<const char *> listed;
};

TEST_F(OraHomesTest, RemembersDirectServersMostRecentFirst)
{
    const DirectCase cases[] = {
        {"most recent first", {"db1:1521:ORCL", "db2:1521:TEST", "db3:1522:DEV"},
            {"db3:1522:DEV", "db2:1521:TEST", "db1:1521:ORCL"}},
        {"a repeat moves to the top in its new spelling", {"db1:1521:ORCL", "db2:1521:TEST", "DB1:1521:orcl"},
            {"DB1:1521:orcl", "db2:1521:TEST"}},
        {"blanks trimmed, empty texts and LOCAL not kept", {"  db1:1521:ORCL  ", "", "   ", "local"},
            {"db1:1521:ORCL"}},
    };
    int n = 0;
    for (const DirectCase &c : cases) {
        OraEnvironment e = env();
        e.serversIniPath = path(QStringLiteral("config/servers%1.ini").arg(++n));
        for (const char *s : c.remembered)
            RememberDirectServer(e, QString::fromUtf8(s));
        EXPECT_EQ(DirectServers(e), texts(c.listed)) << c.name;
    }
}

TEST_F(OraHomesTest, KeepsAtMostTwentyDirectServers)
{
    const OraEnvironment e = env();
    for (int i = 1; i <= MaxDirectServers + 5; ++i)
        RememberDirectServer(e, QStringLiteral("host%1:1521:SID").arg(i));

    QStringList want;
    for (int i = MaxDirectServers + 5; i > 5; --i)
        want << QStringLiteral("host%1:1521:SID").arg(i);
    EXPECT_EQ(DirectServers(e), want);

    const IniFile ini(e.serversIniPath);
    EXPECT_EQ(ini.sectionKeys(QStringLiteral("Direct Servers")).size(), MaxDirectServers);
}

} // namespace
