// The shared data module: lookups from a LOCAL session and the SQL history with its file.
#include "shell/GenelDM.h"

#include "common/TestSupport.h"
#include "shell/SettingsFiles.h"

#include <QFile>
#include <QFileInfo>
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

// A history file that cannot be read (bytes no table is made of, or a table of other fields)
// is reported once and never written over: the new history goes beside it and joins the
// history, and then the file, once the user has removed or mended the damaged one.
TEST_F(GenelDMTest, DamagedHistoryFileIsReportedOnceAndLeftAlone)
{
    RecordTable otherFields;
    otherFields.addFieldDef(QStringLiteral("NAME"), FieldType::String, 20);
    otherFields.open();
    otherFields.appendRecord({QStringLiteral("x")});
    const QString spare = dir.filePath(QStringLiteral("spare.txt"));
    ASSERT_TRUE(otherFields.saveToFile(spare));
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[]
        = {{"garbage", QByteArray("\x01\x02 not a table\n")}, {"other fields", testsupport::readAll(spare)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList reports;
        SetSettingsProblemReporter([&reports](const QString &text) { reports << text; });
        ResetSettingsProblems();
        TdmGenel dm;
        QFile::remove(dm.KeptHistoryFileName());
        ASSERT_TRUE(testsupport::writeAll(dm.HistoryFileName(), c.bytes));
        auto s = session();
        dm.OpenLookups(s.get());
        dm.AddToHistory(QStringLiteral("select 1 from dual"), QStringLiteral("LOCAL / SCOTT"));
        ASSERT_TRUE(dm.SaveHistory()); // as the editor does when it closes
        dm.OpenLookups(s.get()); // another window
        dm.AddToHistory(QStringLiteral("select 2 from dual"), QStringLiteral("LOCAL / SCOTT"));
        ASSERT_TRUE(dm.SaveHistory());
        dm.OpenLookups(s.get());
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(QStringLiteral("SQLRecall.txt is damaged")))
            << reports[0].toStdString();
        EXPECT_TRUE(reports[0].contains(dm.KeptHistoryFileName()));
        EXPECT_EQ(testsupport::readAll(dm.HistoryFileName()), c.bytes);
        EXPECT_EQ(history(dm),
            (QStringList {QStringLiteral("select 1 from dual"), QStringLiteral("select 2 from dual")}));

        // The user removes the damaged file: the kept rows come back and go into a new one.
        ASSERT_TRUE(QFile::remove(dm.HistoryFileName()));
        dm.OpenLookups(s.get());
        dm.AddToHistory(QStringLiteral("select 3 from dual"), QStringLiteral("LOCAL / SCOTT"));
        ASSERT_TRUE(dm.SaveHistory());
        EXPECT_FALSE(QFileInfo::exists(dm.KeptHistoryFileName()));
        TdmGenel reader;
        ASSERT_TRUE(reader.LoadHistory(dm.HistoryFileName()));
        EXPECT_EQ(history(reader),
            (QStringList {QStringLiteral("select 1 from dual"), QStringLiteral("select 2 from dual"),
                QStringLiteral("select 3 from dual")}));
        ASSERT_TRUE(QFile::remove(dm.HistoryFileName()));
        SetSettingsProblemReporter({});
    }
}

} // namespace
