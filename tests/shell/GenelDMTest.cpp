// The shared data module: lookups from a LOCAL session and the SQL history with its file.
#include "shell/GenelDM.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class GenelDMTest : public ::testing::Test
{
protected:
    void SetUp() override { TdmGenel::SetAppFolder(dir.path()); }
    void TearDown() override { TdmGenel::SetAppFolder(QString()); }

    std::unique_ptr<OraSession> session()
    {
        auto s = std::make_unique<OraSession>();
        s->setConnectString(QStringLiteral("scott/tiger@LOCAL:") + dir.filePath(QStringLiteral("dm.db")));
        s->connect();
        return s;
    }
    static QStringList history(TdmGenel &dm)
    {
        QStringList out;
        RecordTable *t = dm.tSQLRecall();
        for (t->first(); !t->eof(); t->next())
            out << t->text(QStringLiteral("SQL"));
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(GenelDMTest, LookupsComeFromTheSession)
{
    TdmGenel dm;
    auto s = session();
    dm.OpenLookups(s.get());
    dm.qTablespace()->last();
    EXPECT_EQ(dm.qTablespace()->recordCount(), 10); // the seed's tablespaces
    dm.qSchema()->first();
    EXPECT_EQ(dm.qSchema()->text(QStringLiteral("USERNAME")), QStringLiteral("HR"));
    EXPECT_TRUE(TdmGenel::AppFolder().endsWith(QLatin1Char('/')));
}

TEST_F(GenelDMTest, HistoryIsNeverLostByReadingItsFileAgain)
{
    TdmGenel dm;
    auto s = session();
    dm.AddToHistory(QStringLiteral("select 1 from dual"), QStringLiteral("LOCAL / SCOTT"));
    ASSERT_TRUE(dm.SaveHistory());
    dm.AddToHistory(QStringLiteral("select 2 from dual"), QStringLiteral("LOCAL / SCOTT"));
    // Another window initialises: the file is read again, and the unsaved statement stays.
    dm.OpenLookups(s.get());
    EXPECT_EQ(history(dm), (QStringList{QStringLiteral("select 1 from dual"), QStringLiteral("select 2 from dual")}));
    EXPECT_EQ(dm.tSQLRecall()->text(QStringLiteral("SQL")), QStringLiteral("select 2 from dual")); // on the last row
    ASSERT_TRUE(dm.SaveHistory());
    dm.OpenLookups(s.get());
    EXPECT_EQ(history(dm).size(), 2);
}

TEST_F(GenelDMTest, FilterSaveAndLoad)
{
    TdmGenel dm;
    dm.AddToHistory(QStringLiteral("select * from emp"), QStringLiteral("LOCAL / SCOTT"));
    dm.AddToHistory(QStringLiteral("select * from jobs"), QStringLiteral("LOCAL / HR"));
    dm.AddToHistory(QStringLiteral("update emp set sal = 1"), QStringLiteral("PROD / SCOTT"));
    dm.FilterHistory(QStringLiteral("CONNECTION = 'LOCAL / SCOTT'"));
    EXPECT_EQ(history(dm), QStringList{QStringLiteral("select * from emp")});
    dm.FilterHistory(QStringLiteral("SQL = '*emp*'"));
    EXPECT_EQ(history(dm).size(), 2);
    dm.FilterHistory(QString());
    EXPECT_EQ(history(dm).size(), 3);

    const QString chosen = dir.filePath(QStringLiteral("chosen.txt"));
    ASSERT_TRUE(dm.SaveHistory(chosen));
    TdmGenel other;
    QString error;
    ASSERT_TRUE(other.LoadHistory(chosen, &error)) << error.toStdString();
    EXPECT_EQ(history(other), history(dm));
    // A damaged file is refused and the history stays.
    ASSERT_TRUE(testsupport::writeAll(dir.filePath(QStringLiteral("bad.txt")), "not a table"));
    EXPECT_FALSE(other.LoadHistory(dir.filePath(QStringLiteral("bad.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(history(other).size(), 3);
    EXPECT_TRUE(other.LoadHistory(QString()));
}

} // namespace
