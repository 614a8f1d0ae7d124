// The file view as a user meets it: load two files, compare, read the panes, move between
// differences, copy a block, save, write the report, and see a changed file reloaded.
#include "compare/FileView.h"
#include "compare/CodeEditor.h"

#include "compare/CompareTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>

using comparetest::WriteFile;

namespace {

class FileView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame.resize(900, 500);
        frame.show();
        frame.SetInform([this](QWidget *, const QString &text) { informed << text; });
        connect();
    }
    void connect()
    {
        QObject::connect(&frame, &TFilesFrame::StatusText, [this](const QString &t) { status = t; });
    }
    QString File(const char *name, const QByteArray &bytes, const QDateTime &time = {})
    {
        return WriteFile(dir.filePath(QLatin1String(name)), bytes, time);
    }
    // Loads both files and compares them.
    bool Compare(const QByteArray &left, const QByteArray &right)
    {
        EXPECT_TRUE(frame.LoadFile(0, File("left.txt", left)));
        EXPECT_TRUE(frame.LoadFile(1, File("right.txt", right)));
        return frame.Compare();
    }
    QStringList Texts(int side) const { return frame.Pane(side)->Lines().ToStringList(); }
    QList<int> Tags(int side) const
    {
        QList<int> tags;
        const TLines &lines = frame.Pane(side)->Lines();
        for (int i = 0; i < lines.Count(); ++i)
            tags << lines.GetLineObj(i).Tag;
        return tags;
    }
    // One letter a row: '.' equal, 'a' added, 'm' modified, 'd' deleted.
    QString Colours(int side) const
    {
        QString out;
        const TLines &lines = frame.Pane(side)->Lines();
        const TCompareOptions &o = const_cast<TFilesFrame &>(frame).Options();
        for (int i = 0; i < lines.Count(); ++i) {
            const QRgb c = lines.GetLineObj(i).Color & 0xFFFFFF;
            out += c == (o.AddColor.rgb() & 0xFFFFFF) ? QLatin1Char('a')
                : c == (o.ModColor.rgb() & 0xFFFFFF)  ? QLatin1Char('m')
                : c == (o.DelColor.rgb() & 0xFFFFFF)  ? QLatin1Char('d')
                                                      : QLatin1Char('.');
        }
        return out;
    }

    QTemporaryDir dir;
    TFilesFrame frame;
    QString status;
    QStringList informed;
};

QString Fixture(const char *name)
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/tests/compare/fixtures/") + QLatin1String(name);
}

TEST_F(FileView, EqualFilesShowNoDifferencesAndNoColour)
{
    ASSERT_TRUE(Compare("one\ntwo\nthree\n", "one\ntwo\nthree\n"));
    EXPECT_EQ(frame.Summary(), QStringLiteral("  No differences.  "));
    EXPECT_EQ(status, frame.Summary());
    EXPECT_EQ(Colours(0), QStringLiteral("..."));
    EXPECT_EQ(Colours(1), QStringLiteral("..."));
    EXPECT_EQ(Tags(0), (QList<int> {1, 2, 3}));
    EXPECT_TRUE(frame.Compared());
    EXPECT_TRUE(frame.Marker()->isVisible());
}

TEST_F(FileView, DifferencesTheLinesDoNotShowAreNamed)
{
    struct Case
    {
        const char *name;
        const char *left, *right;
        bool ignoreEol;
        QString summary;
    } cases[] = {
        {"crlf against lf", "crlf.txt", "lf.txt", false, QStringLiteral("  line endings differ: CRLF / LF")},
        {"crlf against lf, ends ignored", "crlf.txt", "lf.txt", true, QStringLiteral("  No differences.  ")},
        {"final newline missing", "lf.txt", "no-final-newline.txt", false,
            QStringLiteral("  File 2: no newline at end of file")},
        {"lines whose CRC-32 collide", "crc-collision-1.txt", "crc-collision-2.txt", false,
            QStringLiteral("  0 lines added, 1 lines modified, 0 lines deleted.  ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frame.Options().IgnoreEol = c.ignoreEol;
        ASSERT_TRUE(frame.LoadFiles(Fixture(c.left), Fixture(c.right)));
        ASSERT_TRUE(frame.Compare());
        EXPECT_EQ(frame.Summary(), c.summary);
    }
    EXPECT_EQ(frame.FileInfo(0), QStringLiteral("UTF-8, LF"));
    ASSERT_TRUE(frame.LoadFiles(Fixture("latin1.txt"), Fixture("utf16le.txt")));
    EXPECT_EQ(frame.FileInfo(0), QStringLiteral("Latin-1, LF"));
    EXPECT_EQ(frame.FileInfo(1), QStringLiteral("UTF-16 LE, CRLF"));
    EXPECT_EQ(Texts(0), (QStringList {QStringLiteral(u"café crème"), QStringLiteral(u"naïve")}));
    EXPECT_EQ(Texts(1), (QStringList {QStringLiteral(u"café"), QStringLiteral(u"naïve")}));
}

TEST_F(FileView, BinaryFilesAreNamedNotShown)
{
    ASSERT_TRUE(frame.LoadFiles(Fixture("binary-1.bin"), Fixture("binary-2.bin")));
    EXPECT_EQ(frame.FileInfo(0), QStringLiteral("binary"));
    EXPECT_TRUE(Texts(0).isEmpty());
    EXPECT_TRUE(frame.Pane(0)->ReadOnly());
    EXPECT_FALSE(frame.SaveSide(0, dir.filePath(QStringLiteral("x.bin"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.bin"))));
    ASSERT_TRUE(frame.Compare());
    EXPECT_EQ(frame.Summary(),
        QStringLiteral("  Binary files %1 and %2 differ")
            .arg(Fixture("binary-1.bin"), Fixture("binary-2.bin")));
    EXPECT_EQ(status, frame.Summary());
    ASSERT_TRUE(frame.LoadFile(1, Fixture("binary-1.bin")));
    ASSERT_TRUE(frame.Compare());
    EXPECT_EQ(frame.Summary(), QStringLiteral("  No differences."));
    ASSERT_TRUE(frame.LoadFile(0, Fixture("lf.txt")));
    EXPECT_FALSE(frame.Pane(0)->ReadOnly());
}

// Each fixture is saved after "!" is typed at the end of its first line: the rest of the file,
// bytes, line ends and final newline, is as it was.
TEST_F(FileView, SavingWritesTheFileInItsOwnEncodingAndLineEnds)
{
    struct Case
    {
        const char *fixture;
        QByteArray expected;
    } cases[] = {
        {"latin1.txt", "caf\xe9 cr\xe8me!\nna\xefve\n"},
        {"utf8-bom.txt",
            "\xef\xbb\xbf"
            "caf\xc3\xa9!\r\nna\xc3\xafve\r\n"},
        {"utf16le.txt",
            QByteArray("\xff\xfe", 2)
                + QByteArray(reinterpret_cast<const char *>(u"café!\r\nnaïve\r\n"), 28)},
        {"crlf.txt", "first!\r\nsecond\r\nthird\r\n"},
        {"no-final-newline.txt", "first!\nsecond\nthird"},
        {"utf8.txt", "caf\xc3\xa9 cr\xc3\xa8me!\nna\xc3\xafve\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = File(c.fixture, testsupport::readAll(Fixture(c.fixture)));
        // Compared with a longer file, so that the side holds fillers too.
        ASSERT_TRUE(frame.LoadFiles(path, File("other.txt", "x\ny\nz\nw\n")));
        ASSERT_TRUE(frame.Compare());
        TCodeEdit *pane = frame.Pane(0);
        pane->setFocus();
        pane->SetCaretPt(QPoint(int(pane->Lines().View(0).size()), 0), true);
        pane->InsertText(QStringLiteral("!"));
        ASSERT_TRUE(frame.SideModified(0));
        ASSERT_TRUE(frame.SaveSide(0, path));
        EXPECT_EQ(testsupport::readAll(path), c.expected);
    }
    EXPECT_TRUE(informed.isEmpty()) << informed.join('\n').toStdString();
}

TEST_F(FileView, ALatin1FileGivenOtherCharactersIsSavedAsUtf8OnlyWhenTheUserSaysSo)
{
    const QString path = File("latin1.txt", testsupport::readAll(Fixture("latin1.txt")));
    ASSERT_TRUE(frame.LoadFile(0, path));
    frame.Pane(0)->InsertText(QStringLiteral(u"€"));
    bool answer = false;
    frame.SetAsk([&](QWidget *, const QString &) { return answer; });
    EXPECT_FALSE(frame.SaveSide(0, path));
    EXPECT_EQ(testsupport::readAll(path), testsupport::readAll(Fixture("latin1.txt")));
    answer = true;
    EXPECT_TRUE(frame.SaveSide(0, path));
    EXPECT_EQ(testsupport::readAll(path),
        QByteArray("\xe2\x82\xac"
                   "caf\xc3\xa9 cr\xc3\xa8me\nna\xc3\xafve\n"));
}

TEST_F(FileView, FillersOfAnEarlierComparisonAreNeverSaved)
{
    ASSERT_TRUE(Compare("a\nb\n", "a\nnew\nb\n"));
    ASSERT_EQ(Texts(0), (QStringList {"a", "", "b"}));
    TCodeEdit *left = frame.Pane(0);
    left->setFocus();
    left->SetCaretPt(QPoint(1, 0), true);
    left->InsertText(QStringLiteral("!"));
    // The other side is opened again: the comparison is gone, and so are this side's fillers.
    ASSERT_TRUE(frame.LoadFile(1, File("right2.txt", "z\n")));
    EXPECT_EQ(Texts(0), (QStringList {"a!", "b"}));
    EXPECT_EQ(Colours(0), QStringLiteral(".."));
    EXPECT_TRUE(frame.SideModified(0));
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    ASSERT_TRUE(frame.SaveSide(0, saved));
    EXPECT_EQ(testsupport::readAll(saved), QByteArray("a!\nb\n"));
}

TEST_F(FileView, AFileThatCannotBeLoadedIsNamedAndClearsTheView)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        const char *name;
        QString path;
        QString message;
    } cases[] = {
        {"a pipe", fifo, fifo + QStringLiteral(": Not a regular file (a pipe, socket or device)")},
        {"missing", dir.filePath(QStringLiteral("missing.txt")),
            dir.filePath(QStringLiteral("missing.txt")) + QStringLiteral(": No such file")},
        {"a folder", dir.path(), dir.path() + QStringLiteral(": Is a folder, not a file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        informed.clear();
        ASSERT_TRUE(Compare("a\nb\n", "a\nnew\nb\n"));
        EXPECT_FALSE(frame.LoadFile(1, c.path));
        EXPECT_EQ(informed, QStringList {c.message});
        EXPECT_EQ(status, c.message);
        EXPECT_FALSE(frame.Compared());
        EXPECT_TRUE(frame.FileName(1).isEmpty());
        EXPECT_TRUE(Texts(1).isEmpty());
        EXPECT_EQ(Texts(0), (QStringList {"a", "b"}));
        EXPECT_FALSE(frame.CanCompare());
    }
}

TEST_F(FileView, ChangedMiddleLineIsOneModifiedLineOnEachSideAtTheSameHeight)
{
    ASSERT_TRUE(Compare("a\nb\nc\n", "a\nB changed\nc\n"));
    EXPECT_EQ(Colours(0), QStringLiteral(".m."));
    EXPECT_EQ(Colours(1), QStringLiteral(".m."));
    EXPECT_EQ(Texts(0), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(Texts(1), (QStringList {"a", "B changed", "c"}));
    EXPECT_EQ(Tags(1), (QList<int> {1, 2, 3}));
    EXPECT_EQ(frame.Summary(), QStringLiteral("  0 lines added, 1 lines modified, 0 lines deleted.  "));
}

TEST_F(FileView, InsertedLinesFaceNumberlessFillersAndTheReportNamesTheLine)
{
    ASSERT_TRUE(Compare("a\nb\nc\nd\n", "a\nb\nnew 1\nnew 2\nc\nd\n"));
    EXPECT_EQ(Texts(0), (QStringList {"a", "b", "", "", "c", "d"}));
    EXPECT_EQ(Tags(0), (QList<int> {1, 2, 0, 0, 3, 4}));
    EXPECT_EQ(Tags(1), (QList<int> {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Colours(0), QStringLiteral("..aa.."));
    EXPECT_EQ(Colours(1), QStringLiteral("..aa.."));
    EXPECT_EQ(frame.Summary(), QStringLiteral("  2 lines added, 0 lines modified, 0 lines deleted.  "));

    const QString report = dir.filePath(QStringLiteral("report.txt"));
    ASSERT_TRUE(frame.SaveReport(report, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))));
    const QString text = QString::fromUtf8(testsupport::readAll(report));
    const QString rule(80, QLatin1Char('='));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Difference Report - ")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("File 1: \"") + frame.FileName(0) + QStringLiteral("\"\n        Last modified on ")));
    EXPECT_TRUE(text.endsWith(
        rule + QStringLiteral("\nLines added at 3\n") + rule + QStringLiteral("\n+ new 1\n+ new 2\n")))
        << text.toStdString();
}

TEST_F(FileView, ReportHeadsEachKindOfBlockWithItsLine)
{
    ASSERT_TRUE(Compare("keep\nold\nkeep2\ngone\nlast\n", "keep\nnew\nkeep2\nlast\n"));
    const QString report = dir.filePath(QStringLiteral("report.txt"));
    ASSERT_TRUE(frame.SaveReport(report, QDateTime::currentDateTime()));
    const QString text = QString::fromUtf8(testsupport::readAll(report));
    const QString rule(80, QLatin1Char('='));
    EXPECT_TRUE(text.contains(
        rule + QStringLiteral("\nLines modified at 2\n") + rule + QStringLiteral("\n- old\n+ new\n")));
    EXPECT_TRUE(
        text.contains(rule + QStringLiteral("\nLines deleted at 4\n") + rule + QStringLiteral("\n- gone\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("keep2")));
}

TEST_F(FileView, ShowDiffsOnlyKeepsOnlyTheColouredBlocks)
{
    ASSERT_TRUE(Compare("a\nb\nc\nd\ne\n", "a\nB\nc\nd\ne\nf\n"));
    frame.Options().ShowDiffsOnly = true;
    frame.RebuildPanes();
    // One empty row parts the two blocks, which equal lines stood between.
    EXPECT_EQ(Texts(0), (QStringList {"b", "", ""}));
    EXPECT_EQ(Texts(1), (QStringList {"B", "", "f"}));
    EXPECT_EQ(Colours(1), QStringLiteral("m.a"));
    EXPECT_EQ(Tags(1), (QList<int> {2, 0, 6}));
    frame.Options().ShowDiffsOnly = false;
    frame.RebuildPanes();
    EXPECT_EQ(Texts(1).size(), 6);

    // Laid out again, typed text would be lost: the user says whether to go on, and shown alone
    // the differences are never saved in place of the file.
    frame.Pane(1)->setFocus();
    frame.Pane(1)->InsertText(QStringLiteral("typed "));
    QStringList asked;
    frame.SetAsk([&](QWidget *, const QString &text) {
        asked << text;
        return false;
    });
    frame.Options().ShowDiffsOnly = true;
    EXPECT_FALSE(frame.RebuildPanes());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(Texts(1).size(), 6);
    EXPECT_TRUE(frame.SideModified(1));
    frame.SetAsk([](QWidget *, const QString &) { return true; });
    EXPECT_TRUE(frame.RebuildPanes());
    EXPECT_FALSE(frame.SideModified(1));
    frame.Pane(1)->InsertText(QStringLiteral("typed "));
    const QString right = frame.FileName(1);
    const QByteArray before = testsupport::readAll(right);
    EXPECT_FALSE(frame.SaveSide(1, right));
    EXPECT_EQ(testsupport::readAll(right), before);
    EXPECT_EQ(informed.size(), 1);
}

TEST_F(FileView, NextAndPrevMoveBetweenBlocks)
{
    ASSERT_TRUE(Compare("1\n2\n3\n4\n5\n6\n7\n8\n", "1\nX\n3\n4\n5\nY\nZ\n8\n"));
    TCodeEdit *pane = frame.Pane(0);
    pane->setFocus();
    pane->SetCaretPt(QPoint(0, 0), true);
    frame.NextDiff();
    EXPECT_EQ(pane->CaretPt().y(), 1);
    frame.NextDiff();
    EXPECT_EQ(pane->CaretPt().y(), 5);
    frame.NextDiff(); // nothing further: stays
    EXPECT_EQ(pane->CaretPt().y(), 5);
    pane->SetCaretPt(QPoint(0, 7), true);
    frame.PrevDiff();
    EXPECT_EQ(pane->CaretPt().y(), 5); // the first line of the block
    frame.PrevDiff();
    EXPECT_EQ(pane->CaretPt().y(), 1);
}

TEST_F(FileView, AModifiedLineMarksTheCharactersThatChanged)
{
    using Marks = std::unordered_map<int, std::pair<int, int>>;
    struct Case
    {
        const char *name;
        QByteArray left, right;
        Marks left1, right1; // the marks of the changed row, 1
    } cases[] = {
        {"one word", "x\nselect a from t\n", "x\nselect bcd from t\n", {{1, {7, 8}}}, {{1, {7, 10}}}},
        {"inserted at the end", "x\nabc\n", "x\nabcdef\n", {}, {{1, {3, 6}}}},
        {"repeated letters", "x\naaa\n", "x\naa\n", {{1, {2, 3}}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Compare(c.left, c.right));
        EXPECT_EQ(frame.Pane(0)->CharMarks(), c.left1);
        EXPECT_EQ(frame.Pane(1)->CharMarks(), c.right1);
    }
    // An edit makes the marks stale: they go.
    frame.Pane(1)->setFocus();
    frame.Pane(1)->InsertText(QStringLiteral("z"));
    EXPECT_TRUE(frame.Pane(1)->CharMarks().empty());
}

TEST_F(FileView, ScrollingOnePaneScrollsTheOther)
{
    QByteArray left, right;
    for (int i = 0; i < 300; ++i) {
        left += "line " + QByteArray::number(i) + "\n";
        right += (i == 150 ? QByteArray("changed") : QByteArray("line ") + QByteArray::number(i)) + "\n";
    }
    ASSERT_TRUE(Compare(left, right));
    frame.Pane(1)->SetTopLine(120);
    EXPECT_EQ(frame.Pane(0)->TopLine(), 120);
    frame.Pane(0)->SetTopLine(40);
    EXPECT_EQ(frame.Pane(1)->TopLine(), 40);
    // Sideways too, on lines long enough to scroll.
    ASSERT_TRUE(Compare(QByteArray(400, 'x') + "\n" + left, QByteArray(400, 'y') + "\n" + right));
    frame.Pane(0)->SetLeftCol(50);
    EXPECT_EQ(frame.Pane(0)->LeftCol(), 50);
    EXPECT_EQ(frame.Pane(1)->LeftCol(), 50);
    frame.Pane(1)->SetLeftCol(7);
    EXPECT_EQ(frame.Pane(0)->LeftCol(), 7);
    ASSERT_TRUE(Compare(left, right));
    // The marker strip has the modified line drawn at its place in the whole file.
    const QImage marker = frame.MarkerImage();
    const int y = int(std::lround(double(marker.height()) / 300.0 * 150));
    EXPECT_EQ(QColor(marker.pixel(3, y)), frame.Options().ModColor);
}

TEST_F(FileView, CopyBlockThenSaveWritesTheCopiedLinesAndLeavesFillersOut)
{
    ASSERT_TRUE(Compare("a\nb\nc\nd\n", "a\nnew 1\nnew 2\nb\nc\nother\nd\n"));
    ASSERT_EQ(Texts(0), (QStringList {"a", "", "", "b", "c", "", "d"}));
    TCodeEdit *right = frame.Pane(1);
    right->setFocus();
    right->SetCaretPt(QPoint(0, 2), true);
    ASSERT_TRUE(frame.CanCopyBlock(1));
    EXPECT_FALSE(frame.CanCopyBlock(0) && frame.Pane(0)->CaretPt().y() == 0);
    ASSERT_TRUE(frame.CopyBlock(1));
    EXPECT_EQ(Texts(0), (QStringList {"a", "new 1", "new 2", "b", "c", "", "d"}));
    EXPECT_TRUE(frame.SideModified(0));
    EXPECT_FALSE(frame.SideModified(1));

    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    ASSERT_TRUE(frame.SaveSide(0, saved));
    EXPECT_EQ(testsupport::readAll(saved), QByteArray("a\nnew 1\nnew 2\nb\nc\nd\n"));
    // The saved file is loaded into that side.
    EXPECT_EQ(frame.FileName(0), saved);
    EXPECT_FALSE(frame.Compared());
    EXPECT_FALSE(frame.SideModified(0));
}

TEST_F(FileView, CopyBlockRightOverwritesAModifiedBlockAndKeepsCrLf)
{
    ASSERT_TRUE(Compare("a\r\nold\r\nz\r\n", "a\r\nnew\r\nz\r\n"));
    frame.Pane(0)->setFocus();
    frame.Pane(0)->SetCaretPt(QPoint(0, 1), true);
    ASSERT_TRUE(frame.CopyBlock(0));
    EXPECT_EQ(Texts(1), (QStringList {"a", "old", "z"}));
    const QString saved = dir.filePath(QStringLiteral("right2.txt"));
    ASSERT_TRUE(frame.SaveSide(1, saved));
    EXPECT_EQ(testsupport::readAll(saved), QByteArray("a\r\nold\r\nz\r\n"));
}

TEST_F(FileView, CtrlAltArrowInAPaneCopiesItsBlockAcross)
{
    ASSERT_TRUE(Compare("a\nold\nz\n", "a\nnew\nz\n"));
    TCodeEdit *right = frame.Pane(1);
    right->setFocus();
    right->SetCaretPt(QPoint(0, 1), true);
    QKeyEvent wrongWay(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(right, &wrongWay); // the right pane copies leftwards only
    EXPECT_EQ(Texts(0), (QStringList {"a", "old", "z"}));
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(right, &left);
    EXPECT_EQ(Texts(0), (QStringList {"a", "new", "z"}));
}

TEST_F(FileView, CopyBlockOutsideABlockDoesNothing)
{
    ASSERT_TRUE(Compare("a\nb\n", "a\nc\n"));
    frame.Pane(0)->SetCaretPt(QPoint(0, 0), true);
    EXPECT_FALSE(frame.CopyBlock(0));
    EXPECT_EQ(Texts(1), (QStringList {"a", "c"}));
}

TEST_F(FileView, ChangedFileOnDiskIsReloadedAndTheComparisonCleared)
{
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(frame.LoadFile(0, File("l.txt", "a\nb\n", old)));
    ASSERT_TRUE(frame.LoadFile(1, File("r.txt", "a\nc\n", old)));
    ASSERT_TRUE(frame.Compare());
    frame.ReloadChangedFiles(); // nothing changed: the comparison stays
    EXPECT_TRUE(frame.Compared());

    File("r.txt", "a\nchanged on disk\nmore\n", old.addSecs(60));
    frame.ReloadChangedFiles();
    EXPECT_FALSE(frame.Compared());
    EXPECT_EQ(Texts(1), (QStringList {"a", "changed on disk", "more"}));
    EXPECT_EQ(Texts(0), (QStringList {"a", "b"}));
    EXPECT_FALSE(frame.Marker()->isVisible());
}

TEST_F(FileView, UnsavedEditsAreNotReloadedAwayUnasked)
{
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(frame.LoadFile(0, File("l.txt", "a\n", old)));
    frame.Pane(0)->setFocus();
    frame.Pane(0)->InsertText(QStringLiteral("mine "));
    int asked = 0;
    bool answer = false;
    frame.SetAsk([&](QWidget *, const QString &text) {
        ++asked;
        EXPECT_TRUE(text.endsWith(
            QStringLiteral("has been changed on disk.\nReload it and lose the changes made here?")));
        return answer;
    });
    File("l.txt", "theirs\n", old.addSecs(60));
    frame.ReloadChangedFiles();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Texts(0), (QStringList {"mine a"}));
    frame.ReloadChangedFiles(); // asked once for one change
    EXPECT_EQ(asked, 1);
    File("l.txt", "theirs again\n", old.addSecs(120));
    answer = true;
    frame.ReloadChangedFiles();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Texts(0), (QStringList {"theirs again"}));
}

TEST_F(FileView, AnEmptyFileCannotBeCompared)
{
    ASSERT_TRUE(frame.LoadFile(0, File("a.txt", "x\n")));
    ASSERT_TRUE(frame.LoadFile(1, File("empty.txt", "")));
    EXPECT_FALSE(frame.CanCompare());
    EXPECT_FALSE(frame.Compare());
    EXPECT_FALSE(frame.Compared());
}

TEST_F(FileView, UnsavedEditsAskBeforeComparing)
{
    ASSERT_TRUE(frame.LoadFile(0, File("a.txt", "x\n")));
    ASSERT_TRUE(frame.LoadFile(1, File("b.txt", "y\n")));
    frame.Pane(0)->setFocus();
    frame.Pane(0)->InsertText(QStringLiteral("typed "));
    ASSERT_TRUE(frame.SideModified(0));
    QString asked;
    bool answer = false;
    frame.SetAsk([&](QWidget *, const QString &text) {
        asked = text;
        return answer;
    });
    EXPECT_FALSE(frame.Compare());
    EXPECT_EQ(asked, QStringLiteral("Changes will be lost if you proceed with this compare.\nContinue? ..."));
    EXPECT_EQ(Texts(0), (QStringList {"typed x"}));
    answer = true;
    EXPECT_TRUE(frame.Compare());
    EXPECT_EQ(Texts(0), (QStringList {"x"})); // compared as the file on disk
}

TEST_F(FileView, OptionsEnterTheComparisonAndTheSummary)
{
    frame.Options().IgnoreCase = true;
    frame.Options().IgnoreBlanks = true;
    ASSERT_TRUE(Compare("Select  *\nfrom dual\n", "SELECT *\nFROM\tDUAL\n"));
    EXPECT_EQ(frame.Summary(), QStringLiteral("  No differences.    (Case Ignored, Blanks Ignored)"));
}

TEST_F(FileView, CancelStopsTheComparisonAndLeavesThePanes)
{
    QByteArray left, right;
    for (int i = 0; i < 30000; ++i) {
        left += "left " + QByteArray::number(i) + "\n";
        right += "right " + QByteArray::number(i) + "\n";
    }
    ASSERT_TRUE(frame.LoadFile(0, File("l.txt", left)));
    ASSERT_TRUE(frame.LoadFile(1, File("r.txt", right)));
    frame.Options().Minimal = true; // the exact search: long enough on lines all different
    QTimer::singleShot(0, &frame, [this] {
        EXPECT_TRUE(frame.Comparing());
        frame.CancelCompare();
    });
    EXPECT_FALSE(frame.Compare());
    EXPECT_EQ(status, QStringLiteral("Compare cancelled."));
    EXPECT_FALSE(frame.Compared());
    EXPECT_EQ(frame.Pane(0)->Lines().Count(), 30000);
    EXPECT_EQ(frame.Pane(0)->Lines().GetLineObj(0).Tag, 1); // its own line number, no layout
}

// A frame goes with its window while one of its panes has the focus: the pane reports losing it
// after the frame's own part is gone, which must reach nothing of the frame (the sanitizers see it).
TEST(FileViewClose, ClosingAFrameWhosePaneHasTheFocus)
{
    QTemporaryDir dir;
    for (int side = 0; side < 2; ++side) {
        auto *window = new QWidget;
        auto *frame = new TFilesFrame(window);
        window->resize(600, 300);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(frame->LoadFile(0, WriteFile(dir.filePath(QStringLiteral("a.txt")), "1\n2\n")));
        ASSERT_TRUE(frame->LoadFile(1, WriteFile(dir.filePath(QStringLiteral("b.txt")), "1\n3\n")));
        ASSERT_TRUE(frame->Compare());
        frame->Pane(side)->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame->Pane(side)->hasFocus());
        delete window;
    }
}

} // namespace
