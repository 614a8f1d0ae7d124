// The file view as a user meets it: load two files, compare, read the panes, move between
// differences, copy a block, save, write the report, and see a changed file reloaded.
#include "compare/FileView.h"
#include "compare/CodeEditor.h"

#include "compare/CompareTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTimer>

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
};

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

TEST_F(FileView, CrLfAndLfEndingsOfTheSameLinesAreEqual)
{
    ASSERT_TRUE(Compare("one\r\ntwo\r\nthree\r\n", "one\ntwo\nthree"));
    EXPECT_EQ(frame.Summary(), QStringLiteral("  No differences.  "));
    EXPECT_EQ(Texts(0), (QStringList {"one", "two", "three"}));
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
    EXPECT_EQ(Texts(0), (QStringList {"b", ""}));
    EXPECT_EQ(Texts(1), (QStringList {"B", "f"}));
    EXPECT_EQ(Colours(1), QStringLiteral("ma"));
    EXPECT_EQ(Tags(1), (QList<int> {2, 6}));
    frame.Options().ShowDiffsOnly = false;
    frame.RebuildPanes();
    EXPECT_EQ(Texts(1).size(), 6);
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

TEST_F(FileView, MissingFileIsIgnoredAndAnEmptyFileCannotBeCompared)
{
    ASSERT_TRUE(frame.LoadFile(0, File("a.txt", "x\n")));
    EXPECT_FALSE(frame.LoadFile(1, dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_TRUE(frame.FileName(1).isEmpty());
    EXPECT_FALSE(frame.CanCompare());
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
    QTimer::singleShot(0, &frame, [this] {
        EXPECT_TRUE(frame.Comparing());
        frame.CancelCompare();
    });
    EXPECT_FALSE(frame.Compare());
    EXPECT_EQ(status, QStringLiteral("Compare cancelled."));
    EXPECT_FALSE(frame.Compared());
    EXPECT_EQ(frame.Pane(0)->Lines().Count(), 30000);
    EXPECT_EQ(frame.Pane(0)->Lines().GetLineObj(0).Tag, 0);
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
