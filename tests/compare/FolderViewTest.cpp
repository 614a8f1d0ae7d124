// The folder view and the directory watch: listing, aligning and colouring two folders, and a
// folder that changes on disk.
#include "compare/FolderView.h"
#include "compare/DirWatch.h"

#include "compare/CompareTestSupport.h"

#include <QLabel>
#include <QTableWidget>

#include <gtest/gtest.h>

using comparetest::WaitFor;
using comparetest::WriteFile;

namespace {

class FolderView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        left = root.filePath(QStringLiteral("left"));
        right = root.filePath(QStringLiteral("right"));
        QDir().mkpath(left);
        QDir().mkpath(right);
        frame.resize(900, 400);
        frame.show();
        QObject::connect(&frame, &TFoldersFrame::StatusText, [this](const QString &t) { status = t; });
    }
    // One entry a row: "name:state", a placeholder as "-:state".
    QStringList Rows(int side) const
    {
        QStringList out;
        for (const TFolderRec &rec : frame.Entries(side))
            out << (rec.Name.isEmpty() ? QStringLiteral("-") : rec.Name) + QLatin1Char(':')
                    + QString::number(rec.State);
        return out;
    }

    QTemporaryDir root;
    QString left;
    QString right;
    TFoldersFrame frame;
    QString status;
};

TEST_F(FolderView, ListsFoldersBeforeFilesEachByNameWithoutCase)
{
    WriteFile(left + QStringLiteral("/b.txt"), "1");
    WriteFile(left + QStringLiteral("/A.txt"), "1");
    QDir(left).mkdir(QStringLiteral("zeta"));
    QDir(left).mkdir(QStringLiteral("Alpha"));
    WriteFile(left + QStringLiteral("/alpha.sql"), "1");
    frame.SetFolder(0, left);
    EXPECT_EQ(Rows(0), (QStringList {"Alpha:0", "zeta:0", "A.txt:0", "alpha.sql:0", "b.txt:0"}));
    EXPECT_EQ(frame.Caption(0)->text(), QStringLiteral("  ") + left);
    EXPECT_EQ(frame.Grid(0)->rowCount(), 5);
    EXPECT_EQ(frame.Grid(0)->item(0, 1)->text(), QString()); // folders show no size
    EXPECT_FALSE(frame.CanCompare()); // the other side is empty
}

TEST_F(FolderView, SizeIsShownInWholeKilobytes)
{
    WriteFile(left + QStringLiteral("/small.txt"), QByteArray(511, 'x'));
    WriteFile(left + QStringLiteral("/big.txt"), QByteArray(1536, 'x'));
    frame.SetFolder(0, left);
    EXPECT_EQ(frame.Grid(0)->item(0, 1)->text(), QStringLiteral("2 KB")); // big.txt: (1536 + 512) / 1024
    EXPECT_EQ(frame.Grid(0)->item(1, 1)->text(), QStringLiteral("0 KB"));
}

TEST_F(FolderView, ComparisonAlignsAndColoursByNameSizeAndTime)
{
    const QDateTime t = QDateTime::currentDateTime().addSecs(-7200);
    WriteFile(left + QStringLiteral("/same.txt"), "abc", t);
    WriteFile(right + QStringLiteral("/same.txt"), "abc", t);
    WriteFile(left + QStringLiteral("/sized.txt"), "abc", t);
    WriteFile(right + QStringLiteral("/sized.txt"), "abcdef", t);
    WriteFile(left + QStringLiteral("/timed.txt"), "abc", t);
    WriteFile(right + QStringLiteral("/timed.txt"), "abd", t.addSecs(5)); // and other contents
    WriteFile(left + QStringLiteral("/content.txt"), "abc", t); // same size and time: unchanged
    WriteFile(right + QStringLiteral("/content.txt"), "xyz", t);
    WriteFile(left + QStringLiteral("/onlyleft.txt"), "1", t);
    WriteFile(right + QStringLiteral("/onlyright.txt"), "1", t);
    QDir(left).mkdir(QStringLiteral("dirL"));
    QDir(right).mkdir(QStringLiteral("dirR"));
    QDir(left).mkdir(QStringLiteral("both"));
    QDir(right).mkdir(QStringLiteral("both"));
    WriteFile(right + QStringLiteral("/both/inside.txt"), "never compared");
    frame.SetFolder(0, left);
    frame.SetFolder(1, right);
    ASSERT_TRUE(frame.CanCompare());
    ASSERT_TRUE(frame.Compare());

    EXPECT_EQ(Rows(0),
        (QStringList {"both:0", "dirL:2", "-:1", "content.txt:0", "onlyleft.txt:2", "-:1", "same.txt:0",
            "sized.txt:3", "timed.txt:3"}));
    EXPECT_EQ(Rows(1),
        (QStringList {"both:0", "-:2", "dirR:1", "content.txt:0", "-:2", "onlyright.txt:1", "same.txt:0",
            "sized.txt:3", "timed.txt:3"}));
    EXPECT_TRUE(frame.Entries(0)[2].IsFolder); // a placeholder takes its counterpart's kind
    EXPECT_EQ(status,
        QStringLiteral("  1 directories added, 1 directories deleted, 1 files added, 2 files modified, 1 "
                       "files deleted"));
    EXPECT_FALSE(frame.CanCompare());

    // Selection follows across the lists; "Compare Files" only for a modified file.
    frame.Grid(1)->setCurrentCell(7, 0);
    EXPECT_EQ(frame.Grid(0)->currentRow(), 7);
    EXPECT_TRUE(frame.CanCompareFiles());
    frame.Grid(0)->setCurrentCell(1, 0);
    EXPECT_EQ(frame.Grid(1)->currentRow(), 1);
    EXPECT_FALSE(frame.CanCompareFiles());

    QStringList pairs;
    QObject::connect(
        &frame, &TFoldersFrame::OpenFilePair, [&](const QString &a, const QString &b) { pairs << a << b; });
    frame.Grid(0)->setCurrentCell(8, 0);
    frame.CompareFilesClick();
    EXPECT_EQ(pairs,
        (QStringList {QDir(left).filePath(QStringLiteral("timed.txt")),
            QDir(right).filePath(QStringLiteral("timed.txt"))}));
}

TEST_F(FolderView, FilesOfEqualSizeAndOtherTimesAreComparedByContentInTheBackground)
{
    const QDateTime t = QDateTime::currentDateTime().addSecs(-7200);
    struct Case
    {
        const char *name;
        QByteArray left, right;
        int state; // once read
        bool same;
    } cases[] = {
        {"a.txt", "same bytes", "same bytes", 0, true},
        {"b.txt", "same bytes", "other byte", 3, false},
        {"c.txt", "short", "longer one", 3, false}, // sizes differ: not read at all
        {"d.txt", "", "", 0, true},
    };
    for (const Case &c : cases) {
        WriteFile(left + QLatin1Char('/') + QLatin1String(c.name), c.left, t);
        WriteFile(right + QLatin1Char('/') + QLatin1String(c.name), c.right, t.addSecs(60));
    }
    frame.SetFolder(0, left);
    frame.SetFolder(1, right);
    ASSERT_TRUE(frame.Compare());
    // Until read, a pair with other times reads as modified.
    EXPECT_EQ(frame.Entries(0)[0].State, 3);
    EXPECT_TRUE(WaitFor([&] { return !frame.CheckingContents(); }));
    EXPECT_TRUE(WaitFor([&] { return frame.Entries(0)[3].State == 0; }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(frame.Entries(side)[i].State, cases[i].state);
            EXPECT_EQ(frame.Entries(side)[i].SameContents, cases[i].same);
        }
    }
    EXPECT_EQ(frame.Summary(), QStringLiteral("  2 files modified"));
    EXPECT_EQ(status, frame.Summary());
    EXPECT_TRUE(frame.Grid(0)->item(0, 2)->text().startsWith(QStringLiteral("(same contents)")));
}

TEST_F(FolderView, NamesThatDifferOnlyInCaseAreDifferentFilesOnLinux)
{
    const QString fixtures = QStringLiteral(VELMORA_SOURCE_DIR "/tests/compare/fixtures/");
    frame.SetFolder(0, fixtures + QStringLiteral("case-left"));
    frame.SetFolder(1, fixtures + QStringLiteral("case-right"));
    ASSERT_TRUE(frame.Compare());
    EXPECT_TRUE(WaitFor([&] { return !frame.CheckingContents(); }));
    EXPECT_TRUE(WaitFor([&] { return frame.Entries(0).back().State == 0; }));
    EXPECT_EQ(Rows(0), (QStringList {"Makefile:2", "-:1", "same.txt:0"}));
    EXPECT_EQ(Rows(1), (QStringList {"-:2", "makefile:1", "same.txt:0"}));
    EXPECT_EQ(frame.Summary(), QStringLiteral("  1 files added, 1 files deleted"));
}

TEST_F(FolderView, EqualFoldersSayNoDifferencesFound)
{
    const QDateTime t = QDateTime::currentDateTime().addSecs(-60);
    WriteFile(left + QStringLiteral("/x.txt"), "1", t);
    WriteFile(right + QStringLiteral("/x.txt"), "1", t);
    frame.SetFolder(0, left);
    frame.SetFolder(1, right);
    ASSERT_TRUE(frame.Compare());
    EXPECT_EQ(frame.Summary(), QStringLiteral("  No differences found."));
}

TEST_F(FolderView, ANewFileInAWatchedFolderReloadsThatSideAndClearsTheComparison)
{
    WriteFile(left + QStringLiteral("/a.txt"), "1");
    WriteFile(right + QStringLiteral("/b.txt"), "1");
    frame.SetFolder(0, left);
    frame.SetFolder(1, right);
    ASSERT_TRUE(frame.Compare());
    ASSERT_EQ(frame.Entries(1).size(), 2u);
    ASSERT_TRUE(frame.Watch(1)->Active());

    WriteFile(right + QStringLiteral("/c.txt"), "new");
    ASSERT_TRUE(WaitFor([&] { return !frame.Compared(); }));
    EXPECT_TRUE(WaitFor([&] { return Rows(1) == QStringList {"b.txt:0", "c.txt:0"}; }));
    EXPECT_EQ(Rows(0), (QStringList {"a.txt:0"})); // placeholders gone
}

TEST(DirectoryWatch, RefusesAFolderThatDoesNotExist)
{
    TDirectoryWatch watch;
    try {
        watch.SetDirectory(QStringLiteral("/no/such/folder"));
        FAIL() << "no error";
    } catch (const TDirWatchError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid Directory: /no/such/folder"));
    }
    EXPECT_THROW(watch.SetActive(true), TDirWatchError);
    EXPECT_FALSE(watch.Active());
}

TEST(DirectoryWatch, ReportsChangesOnceAndMovesToAnotherFolder)
{
    QTemporaryDir a, b;
    TDirectoryWatch watch;
    int changes = 0;
    QObject::connect(&watch, &TDirectoryWatch::OnChange, [&] { ++changes; });
    watch.SetDirectory(a.path());
    EXPECT_EQ(watch.Directory(), a.path() + QLatin1Char('/'));
    watch.SetActive(true);
    QThread::msleep(50); // the thread sets up its watch
    WriteFile(a.filePath(QStringLiteral("one.txt")), "1");
    WriteFile(a.filePath(QStringLiteral("two.txt")), "2");
    ASSERT_TRUE(WaitFor([&] { return changes > 0; }));
    WaitFor([] { return false; }, 150);
    EXPECT_LE(changes, 2); // a burst gives one or two signals, not one per event

    watch.SetDirectory(b.path());
    QThread::msleep(200);
    WaitFor([] { return false; }, 50);
    changes = 0;
    WriteFile(a.filePath(QStringLiteral("three.txt")), "3");
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(changes, 0); // the old folder is no longer watched
    WriteFile(b.filePath(QStringLiteral("four.txt")), "4");
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }));

    watch.SetActive(false);
    changes = 0;
    WriteFile(b.filePath(QStringLiteral("five.txt")), "5");
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(changes, 0);
    watch.SetDirectory(QString());
    EXPECT_TRUE(watch.Directory().isEmpty());
}

} // namespace
