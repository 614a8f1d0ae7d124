#include "compare/CodeEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// Readable failure messages: texts as text, points as pairs.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}

namespace {

// --- driving the control as a user does ---

void Key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

void Type(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        Key(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

QPoint CellCentre(const TCodeEdit &edit, const QPoint &pt)
{
    return edit.PointToPixel(pt) + QPoint(edit.CharWidth() / 2, edit.LineHeight() / 2);
}

void Mouse(TCodeEdit &edit, QEvent::Type type, const QPoint &pixel, Qt::MouseButtons held,
    Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pixel), QPointF(edit.viewport()->mapToGlobal(pixel)), button, held, mods);
    QApplication::sendEvent(edit.viewport(), &event);
}

void Press(TCodeEdit &edit, const QPoint &pixel, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Mouse(edit, QEvent::MouseButtonPress, pixel, Qt::LeftButton, mods);
}

void MoveHeld(TCodeEdit &edit, const QPoint &pixel)
{
    Mouse(edit, QEvent::MouseMove, pixel, Qt::LeftButton);
}

void Release(TCodeEdit &edit, const QPoint &pixel)
{
    Mouse(edit, QEvent::MouseButtonRelease, pixel, Qt::NoButton);
}

void Click(TCodeEdit &edit, const QPoint &pixel, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Press(edit, pixel, mods);
    Release(edit, pixel);
}

class CodeEdit : public testing::Test
{
protected:
    void SetUp() override
    {
        edit.resize(480, 240);
        edit.show();
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
        QCoreApplication::processEvents();
    }

    void Load(const QStringList &lines) { edit.Lines().Assign(lines); }
    QStringList Text() const { return edit.Lines().ToStringList(); }
    void Caret(int column, int line) { edit.SetCaretPt(QPoint(column, line), true); }
    void Select(const QPoint &from, const QPoint &to)
    {
        edit.SetCaretPt(from, true);
        edit.SetCaretPt(to, false);
    }
    std::vector<bool> ModifiedMarks() const
    {
        std::vector<bool> marks;
        for (int i = 0; i < edit.Lines().Count(); ++i)
            marks.push_back(edit.Lines().GetLineObj(i).Modified);
        return marks;
    }

    TCodeEdit edit;
};

// --- the line store ---

TEST_F(CodeEdit, LineStartsCountTwoCharactersForEveryLineBreak)
{
    Load({"ab", "", "cde"});
    const auto starts = [&] {
        std::vector<qint64> s;
        for (int i = 0; i < edit.Lines().Count(); ++i)
            s.push_back(edit.Lines().GetLineObj(i).Start);
        return s;
    };
    EXPECT_EQ(starts(), (std::vector<qint64> {0, 4, 6}));
    EXPECT_EQ(edit.Lines().GetLineObj(2).Length, 3);
    edit.Lines().Put(0, "abcd");
    EXPECT_EQ(starts(), (std::vector<qint64> {0, 6, 8}));
    edit.Lines().Insert(1, "x");
    EXPECT_EQ(starts(), (std::vector<qint64> {0, 6, 9, 11}));
    edit.Lines().Delete(0);
    EXPECT_EQ(starts(), (std::vector<qint64> {0, 3, 5}));
    EXPECT_EQ(edit.TextLength(), 8);
}

TEST_F(CodeEdit, InsertedAndChangedLinesAreMarkedModifiedUntilTheNextLoad)
{
    Load({"a", "b", "c"});
    EXPECT_EQ(ModifiedMarks(), (std::vector<bool> {false, false, false}));
    EXPECT_FALSE(edit.Lines().Modified());
    edit.Lines().Put(1, "B");
    edit.Lines().Insert(3, "d");
    EXPECT_EQ(ModifiedMarks(), (std::vector<bool> {false, true, false, true}));
    EXPECT_TRUE(edit.Lines().Modified());
    edit.Lines().SetModified(true);
    EXPECT_EQ(ModifiedMarks(), (std::vector<bool> {true, true, true, true}));
    Load({"x", "y"});
    EXPECT_EQ(ModifiedMarks(), (std::vector<bool> {false, false}));
    EXPECT_FALSE(edit.Lines().Modified());
}

TEST_F(CodeEdit, RefusedOperationsAndBadIndexesRaiseTheirErrors)
{
    Load({"only"});
    const auto message = [](auto &&call) {
        try {
            call();
        } catch (const std::exception &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { edit.Lines().GetLineObj(1); }), "TLines.GetLineObj() - index out of bounds.");
    EXPECT_EQ(message([&] { edit.Lines().GetLineObj(-1); }), "TLines.GetLineObj() - index out of bounds.");
    TLineObj mine;
    EXPECT_EQ(message([&] { edit.Lines().AddObject("x", &mine); }), "TLines.AddObject - invalid method");
    EXPECT_EQ(
        message([&] { edit.Lines().InsertObject(0, "x", &mine); }), "TLines.InsertObject - invalid method");
    EXPECT_EQ(Text(), QStringList {"only"});
}

TEST_F(CodeEdit, AssigningFromAnotherStoreBringsColoursAndTagsAndForgetsHistory)
{
    TCodeEdit other;
    other.Lines().Assign(QStringList {"one", "two"});
    other.Lines().SetLineColor(1, QColor(0xA8, 0xCC, 0xF0));
    other.Lines().SetLineTag(0, 7);
    Load({"old"});
    Caret(3, 0);
    Type(&edit, "x");
    ASSERT_TRUE(edit.CanUndo());

    edit.Lines().Assign(other.Lines());
    EXPECT_EQ(Text(), (QStringList {"one", "two"}));
    EXPECT_EQ(edit.Lines().GetLineObj(0).Tag, 7);
    EXPECT_EQ(edit.Lines().GetLineObj(1).Color, QColor(0xA8, 0xCC, 0xF0).rgb());
    EXPECT_EQ(ModifiedMarks(), (std::vector<bool> {false, false}));
    EXPECT_FALSE(edit.CanUndo());
    EXPECT_EQ(edit.CaretPt(), QPoint(0, 0));
}

TEST_F(CodeEdit, ChangesMadeByTheOwnerForgetTheUndoHistory)
{
    // An undo item recorded against the old text would otherwise be replayed onto lines it
    // never saw (the file view rebuilds its panes line by line after a comparison).
    Load({"abc"});
    Caret(3, 0);
    Type(&edit, "d");
    ASSERT_TRUE(edit.CanUndo());
    edit.Lines().Put(0, "rebuilt");
    EXPECT_FALSE(edit.CanUndo());
    edit.Undo();
    EXPECT_EQ(Text(), QStringList {"rebuilt"});
}

TEST_F(CodeEdit, ClearingResetsCaretViewAndGutter)
{
    QStringList many;
    for (int i = 0; i < 500; ++i)
        many << QString(120, 'x');
    Load(many);
    Caret(100, 400);
    edit.MakeCaretVisible();
    ASSERT_GT(edit.TopLine(), 0);
    ASSERT_GT(edit.LeftCol(), 0);
    edit.Lines().Clear();
    EXPECT_EQ(edit.Lines().Count(), 0);
    EXPECT_EQ(edit.TopLine(), 0);
    EXPECT_EQ(edit.LeftCol(), 0);
    EXPECT_EQ(edit.CaretPt(), QPoint(0, 0));
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_EQ(edit.GutterWidth(), 2 * edit.CharWidth()); // one digit for an empty text, plus one
}

TEST_F(CodeEdit, TextIsJoinedAndSplitAtEveryKindOfLineBreak)
{
    edit.Lines().SetText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(Text(), (QStringList {"a", "b", "c", "d"}));
    EXPECT_EQ(edit.Lines().Text(), "a\r\nb\r\nc\r\nd");
    edit.Lines().SetText("");
    EXPECT_EQ(edit.Lines().Count(), 0);
}

// --- a loaded text and the lines changed after the load ---

// The starts the store must report: the lines' lengths plus two for every break before them.
std::vector<qint64> ExpectedStarts(const QStringList &lines)
{
    std::vector<qint64> starts;
    qint64 start = 0;
    for (const QString &line : lines) {
        starts.push_back(start);
        start += line.size() + 2;
    }
    return starts;
}

std::vector<qint64> Starts(const TLines &lines)
{
    std::vector<qint64> starts;
    for (int i = 0; i < lines.Count(); ++i)
        starts.push_back(lines.GetLineObj(i).Start);
    return starts;
}

TEST_F(CodeEdit, ALoadedTextSplitsAtCrLfLfAndALoneCr)
{
    struct Case
    {
        const char *text;
        QStringList lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\r\nb", {"a", "", "b"}}, // a lone CR, then CR LF
        {"a\n\rb", {"a", "", "b"}}, // LF then CR are two breaks, not one
        {"a\rb\r", {"a", "b"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}}, // an empty last line
        {"\r\n", {""}},
        {"\r", {""}},
        {"", {}},
        {"\tx\r\n\t", {"\tx", "\t"}},
    };
    for (const Case &c : cases) {
        edit.Lines().SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(Text(), c.lines) << c.text;
        EXPECT_EQ(Starts(edit.Lines()), ExpectedStarts(c.lines)) << c.text;
        EXPECT_EQ(edit.Lines().Text(), c.lines.join("\r\n")) << c.text;
        EXPECT_EQ(ModifiedMarks(), std::vector<bool>(size_t(c.lines.size()), false)) << c.text;
    }
}

TEST_F(CodeEdit, StringsOfLoadedAndEditedLines)
{
    QString file = "first\nsecond\r\nthird";
    edit.Lines().SetText(file);
    // The store shares the caller's string; changing that string afterwards changes nothing here.
    file[0] = QLatin1Char('X');
    file.append("\nfourth");
    EXPECT_EQ(edit.Lines().Strings(0), "first");
    EXPECT_EQ(edit.Lines()[1], "second");
    EXPECT_EQ(edit.Lines().View(2).toString(), "third");

    edit.Lines().Put(1, "2nd");
    EXPECT_EQ(edit.Lines().Strings(1), "2nd");
    EXPECT_EQ(edit.Lines().View(1).toString(), "2nd");
    EXPECT_EQ(edit.Lines().Strings(0), "first");
    EXPECT_EQ(edit.Lines().Strings(2), "third");
    EXPECT_EQ(edit.Lines().GetLineObj(1).Length, 3);
    EXPECT_EQ(Starts(edit.Lines()), (std::vector<qint64> {0, 7, 12}));
    EXPECT_EQ(edit.Lines().Text(), "first\r\n2nd\r\nthird");

    const auto message = [](auto &&call) {
        try {
            call();
        } catch (const std::exception &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { edit.Lines().Strings(3); }), "TLines.Strings - index out of bounds.");
    EXPECT_EQ(message([&] { edit.Lines().View(-1); }), "TLines.View - index out of bounds.");
}

TEST_F(CodeEdit, TypingInALoadedLineLeavesItsNeighboursAsLoaded)
{
    edit.Lines().SetText("one\r\ntwo\nthree\n");
    Caret(3, 1);
    Type(&edit, "!");
    EXPECT_EQ(Text(), (QStringList {"one", "two!", "three"}));
    EXPECT_EQ(ModifiedMarks(), (std::vector<bool> {false, true, false}));
    EXPECT_EQ(Starts(edit.Lines()), (std::vector<qint64> {0, 5, 11}));
    Type(&edit, "?");
    EXPECT_EQ(edit.Lines().Strings(1), "two!?");
    EXPECT_EQ(edit.TextLength(), 17);
    edit.SelectAll();
    EXPECT_EQ(edit.GetSelText(), "one\r\ntwo!?\r\nthree");
}

TEST_F(CodeEdit, UndoAcrossEditsOfLoadedLinesGivesBackTheLoadedText)
{
    const QString file = "alpha\r\nbeta\r\ngamma\r\ndelta";
    const QStringList loaded {"alpha", "beta", "gamma", "delta"};
    edit.Lines().SetText(file);
    Caret(2, 1);
    Type(&edit, "XY");
    Key(&edit, Qt::Key_Return, Qt::NoModifier, "\r");
    Caret(0, 3);
    Key(&edit, Qt::Key_Backspace); // joins a loaded line onto the one before
    Select({1, 0}, {2, 2});
    Key(&edit, Qt::Key_Delete); // removes loaded and edited lines at once
    const QStringList edited = Text();
    ASSERT_EQ(edited, (QStringList {"agamma", "delta"}));

    while (edit.CanUndo())
        edit.Undo();
    EXPECT_EQ(Text(), loaded);
    EXPECT_EQ(edit.Lines().Text(), file);
    EXPECT_EQ(Starts(edit.Lines()), ExpectedStarts(loaded));
    while (edit.CanRedo())
        edit.Redo();
    EXPECT_EQ(Text(), edited);
}

// Inserts and deletes across many blocks of lines, checked against a plain list: the text, each
// line's start, and positions at both ends of every line.
TEST_F(CodeEdit, InsertingAndDeletingLinesInALoadedText)
{
    QStringList model;
    for (int i = 0; i < 300; ++i)
        model << QString("line %1 ").arg(i) + QString(i % 7, 'x');
    edit.Lines().SetText(model.join('\n'));
    TLines &lines = edit.Lines();

    const auto check = [&](const char *step) {
        EXPECT_EQ(Text(), model) << step;
        EXPECT_EQ(Starts(lines), ExpectedStarts(model)) << step;
        for (int i = 0; i < model.size(); ++i) {
            const qint64 start = lines.GetLineObj(i).Start;
            ASSERT_EQ(edit.PosToPoint(start), QPoint(0, i)) << step << " line " << i;
            ASSERT_EQ(edit.PosToPoint(start + model[i].size()), QPoint(int(model[i].size()), i))
                << step << " line " << i;
            ASSERT_EQ(edit.PointToPos(0, i), start) << step << " line " << i;
        }
    };
    check("loaded");
    lines.Insert(64, "new at a block's first line");
    model.insert(64, "new at a block's first line");
    check("inserted");
    lines.Delete(10);
    model.removeAt(10);
    check("deleted");
    lines.DeleteLines(100, 70);
    model.remove(100, 70);
    check("deleted a range");
    lines.InsertLines(127, {"p", "", "q"});
    model.insert(127, "q");
    model.insert(127, "");
    model.insert(127, "p");
    check("inserted lines");
    lines.Put(0, QString(500, 'w'));
    model[0] = QString(500, 'w');
    check("put");
    lines.Put(63, "the last line of a block");
    model[63] = "the last line of a block";
    check("put before a block");
    lines.Add("last");
    model << "last";
    check("added");
    EXPECT_EQ(lines.Text(), model.join("\r\n"));
}

// A deleted line's string slot is used again; the lines that keep theirs must not notice.
TEST_F(CodeEdit, EditedLinesSurviveTheDeletionOfOtherEditedLines)
{
    edit.Lines().SetText("a\nb\nc\nd");
    TLines &lines = edit.Lines();
    lines.Put(0, "A");
    lines.Put(2, "C");
    lines.Insert(4, "E");
    lines.Delete(0);
    lines.Insert(0, "new");
    lines.Put(1, "B");
    lines.Delete(2);
    lines.Insert(1, "newer");
    EXPECT_EQ(Text(), (QStringList {"new", "newer", "B", "d", "E"}));
    lines.DeleteLines(0, lines.Count());
    EXPECT_EQ(lines.Count(), 0);
    Type(&edit, "z");
    EXPECT_EQ(Text(), QStringList {"z"});
}

TEST_F(CodeEdit, AssigningFromAStoreWithEditedLinesCopiesNeitherWay)
{
    TCodeEdit other;
    other.Lines().SetText("one\ntwo\nthree");
    other.Lines().Put(1, "TWO");
    other.Lines().SetLineTag(2, 3);
    edit.Lines().Assign(other.Lines());
    EXPECT_EQ(Text(), (QStringList {"one", "TWO", "three"}));
    EXPECT_EQ(ModifiedMarks(), (std::vector<bool> {false, false, false}));
    EXPECT_EQ(edit.Lines().GetLineObj(2).Tag, 3);

    edit.Lines().Put(0, "uno");
    edit.Lines().Put(1, "dos");
    EXPECT_EQ(other.Lines().ToStringList(), (QStringList {"one", "TWO", "three"}));
    other.Lines().Clear();
    EXPECT_EQ(Text(), (QStringList {"uno", "dos", "three"}));
}

TEST_F(CodeEdit, LoadingByTextOrByListGivesTheSameView)
{
    const QStringList lines {"short", "\t\t" + QString(100, 'x'), "tail"};
    Load(lines);
    const int byList = edit.horizontalScrollBar()->maximum();
    ASSERT_GT(byList, 0);
    edit.Lines().SetText(lines.join("\r\n"));
    EXPECT_EQ(edit.horizontalScrollBar()->maximum(), byList);
    EXPECT_EQ(edit.GutterWidth(), 2 * edit.CharWidth());
}

// --- positions ---

TEST_F(CodeEdit, PositionsAndPointsConvertBothWays)
{
    Load({"abc", "", "de"});
    struct Case
    {
        qint64 pos;
        QPoint pt;
    };
    const Case toPoint[] = {{0, {0, 0}}, {3, {3, 0}}, {4, {3, 0}}, // between CR and LF
        {5, {0, 1}}, {7, {0, 2}}, {9, {2, 2}}, {100, {2, 2}}, {-5, {0, 0}}};
    for (const Case &c : toPoint)
        EXPECT_EQ(edit.PosToPoint(c.pos), c.pt) << "pos " << c.pos;
    const Case toPos[] = {{0, {0, 0}}, {3, {3, 0}}, {5, {0, 1}}, {7, {0, 2}}, {9, {2, 2}}, {9, {99, 2}},
        {7, {0, 99}}, {0, {-4, -4}}};
    for (const Case &c : toPos)
        EXPECT_EQ(edit.PointToPos(c.pt.x(), c.pt.y()), c.pos) << "point " << c.pt.x() << "," << c.pt.y();

    Load({});
    EXPECT_EQ(edit.PosToPoint(5), QPoint(0, 0));
    EXPECT_EQ(edit.PointToPos(3, 3), 0);
}

// --- typing ---

TEST_F(CodeEdit, AnEmptyEditorCreatesItsFirstLineOnlyWhenTypedInto)
{
    Key(&edit, Qt::Key_Backspace);
    Key(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.Lines().Count(), 0);
    Key(&edit, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Text(), QStringList {""});
    EXPECT_EQ(edit.CaretPt(), QPoint(0, 0));

    edit.Lines().Clear();
    Type(&edit, "x");
    EXPECT_EQ(Text(), QStringList {"x"});
    EXPECT_EQ(edit.CaretPt(), QPoint(1, 0));
}

TEST_F(CodeEdit, TypedCharactersGoInAtTheCaret)
{
    Type(&edit, "select 1");
    Key(&edit, Qt::Key_Home);
    Type(&edit, "> ");
    EXPECT_EQ(Text(), QStringList {"> select 1"});
    EXPECT_EQ(edit.CaretPt(), QPoint(2, 0));
    Type(&edit, QStringLiteral("ñ€"));
    EXPECT_EQ(Text(), QStringList {QStringLiteral("> ñ€select 1")});
}

TEST_F(CodeEdit, EnterSplitsTheLineAndKeepsUntouchedLinesUnmodified)
{
    struct Case
    {
        int column;
        QStringList lines;
        std::vector<bool> modified;
    };
    const Case cases[]
        = {{0, {"", "abc"}, {true, false}}, {1, {"a", "bc"}, {true, true}}, {3, {"abc", ""}, {false, true}}};
    for (const Case &c : cases) {
        Load({"abc"});
        Caret(c.column, 0);
        Key(&edit, Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(Text(), c.lines) << "column " << c.column;
        EXPECT_EQ(ModifiedMarks(), c.modified) << "column " << c.column;
        EXPECT_EQ(edit.CaretPt(), QPoint(0, 1));
        edit.Undo();
        EXPECT_EQ(Text(), QStringList {"abc"}) << "column " << c.column;
        EXPECT_EQ(edit.CaretPt(), QPoint(c.column, 0));
        edit.Redo();
        EXPECT_EQ(Text(), c.lines) << "column " << c.column;
    }
}

TEST_F(CodeEdit, BackspaceAndDeleteJoinLinesAndUndoRestoresThem)
{
    struct Case
    {
        const char *name;
        int key;
        QStringList before;
        QPoint caret;
        QStringList after;
        QPoint caretAfter;
    };
    const Case cases[] = {
        {"BackspaceInsideLine", Qt::Key_Backspace, {"abc"}, {2, 0}, {"ac"}, {1, 0}},
        {"BackspaceIntoEmptyPrevious", Qt::Key_Backspace, {"", "abc"}, {0, 1}, {"abc"}, {0, 0}},
        {"BackspaceJoins", Qt::Key_Backspace, {"ab", "cd"}, {0, 1}, {"abcd"}, {2, 0}},
        {"BackspaceOnEmptyLine", Qt::Key_Backspace, {"ab", ""}, {0, 1}, {"ab"}, {2, 0}},
        {"BackspaceAtTextStart", Qt::Key_Backspace, {"ab"}, {0, 0}, {"ab"}, {0, 0}},
        {"DeleteInsideLine", Qt::Key_Delete, {"abc"}, {1, 0}, {"ac"}, {1, 0}},
        {"DeleteEmptyLine", Qt::Key_Delete, {"", "abc"}, {0, 0}, {"abc"}, {0, 0}},
        {"DeleteJoins", Qt::Key_Delete, {"ab", "cd"}, {2, 0}, {"abcd"}, {2, 0}},
        {"DeleteEmptyNextLine", Qt::Key_Delete, {"ab", ""}, {2, 0}, {"ab"}, {2, 0}},
        {"DeleteAtTextEnd", Qt::Key_Delete, {"ab"}, {2, 0}, {"ab"}, {2, 0}},
    };
    for (const Case &c : cases) {
        Load(c.before);
        Caret(c.caret.x(), c.caret.y());
        Key(&edit, c.key);
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(edit.CaretPt(), c.caretAfter) << c.name;
        if (c.after == c.before) {
            EXPECT_FALSE(edit.CanUndo()) << c.name;
            continue;
        }
        edit.Undo();
        EXPECT_EQ(Text(), c.before) << c.name << " undone";
        EXPECT_EQ(edit.CaretPt(), c.caret) << c.name << " undone";
        edit.Redo();
        EXPECT_EQ(Text(), c.after) << c.name << " redone";
    }
}

TEST_F(CodeEdit, TabIsTypedOnlyWhenTheControlWantsTabs)
{
    Load({"x"});
    Key(&edit, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(Text(), QStringList {"x"});
    edit.SetWantTabs(true);
    Key(&edit, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(Text(), QStringList {"\tx"});
}

TEST_F(CodeEdit, ReadOnlyRefusesEditsButStillCopies)
{
    Load({"alpha beta"});
    edit.SetReadOnly(true);
    Select({0, 0}, {5, 0});
    QGuiApplication::clipboard()->setText("clip");
    Type(&edit, "zz");
    Key(&edit, Qt::Key_Backspace);
    Key(&edit, Qt::Key_Delete);
    Key(&edit, Qt::Key_Return, Qt::NoModifier, "\r");
    Key(&edit, Qt::Key_V, Qt::ControlModifier);
    edit.InsertText("x");
    edit.ClearSelection();
    EXPECT_EQ(Text(), QStringList {"alpha beta"});
    Key(&edit, Qt::Key_X, Qt::ControlModifier); // copies only
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha");
    EXPECT_EQ(Text(), QStringList {"alpha beta"});
}

// --- keyboard movement ---

TEST_F(CodeEdit, CaretKeysMoveAsTheTableSays)
{
    Load({"alpha beta", "", "gamma  delta"});
    struct Case
    {
        const char *name;
        QPoint from;
        int key;
        Qt::KeyboardModifiers mods;
        QPoint to;
    };
    const Case cases[] = {
        {"Home", {4, 0}, Qt::Key_Home, Qt::NoModifier, {0, 0}},
        {"End", {4, 2}, Qt::Key_End, Qt::NoModifier, {12, 2}},
        {"CtrlHome", {4, 2}, Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {"CtrlEnd", {1, 0}, Qt::Key_End, Qt::ControlModifier, {12, 2}},
        {"LeftWraps", {0, 2}, Qt::Key_Left, Qt::NoModifier, {0, 1}},
        {"LeftAtStart", {0, 0}, Qt::Key_Left, Qt::NoModifier, {0, 0}},
        {"RightWraps", {10, 0}, Qt::Key_Right, Qt::NoModifier, {0, 1}},
        {"RightAtEnd", {12, 2}, Qt::Key_Right, Qt::NoModifier, {12, 2}},
        {"WordLeftFromEnd", {10, 0}, Qt::Key_Left, Qt::ControlModifier, {6, 0}},
        {"WordLeftOverBlank", {6, 0}, Qt::Key_Left, Qt::ControlModifier, {0, 0}},
        {"WordLeftWraps", {0, 2}, Qt::Key_Left, Qt::ControlModifier, {0, 1}},
        {"WordRight", {0, 2}, Qt::Key_Right, Qt::ControlModifier, {7, 2}},
        {"WordRightMidWord", {2, 0}, Qt::Key_Right, Qt::ControlModifier, {6, 0}},
        {"WordRightWraps", {10, 0}, Qt::Key_Right, Qt::ControlModifier, {0, 1}},
        {"UpAtTop", {3, 0}, Qt::Key_Up, Qt::NoModifier, {3, 0}},
        {"DownClamps", {10, 0}, Qt::Key_Down, Qt::NoModifier, {0, 1}},
    };
    for (const Case &c : cases) {
        Caret(c.from.x(), c.from.y());
        Key(&edit, c.key, c.mods);
        EXPECT_EQ(edit.CaretPt(), c.to) << c.name;
        EXPECT_EQ(edit.SelLength(), 0) << c.name;
    }
}

TEST_F(CodeEdit, VerticalMovesKeepTheRememberedColumn)
{
    Load({"alpha beta", "", "gamma  delta"});
    Caret(10, 0);
    Key(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.CaretPt(), QPoint(0, 1));
    Key(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.CaretPt(), QPoint(10, 2));
    Key(&edit, Qt::Key_Left); // a horizontal move sets a new remembered column
    Key(&edit, Qt::Key_Up);
    Key(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.CaretPt(), QPoint(9, 0));
}

TEST_F(CodeEdit, ShiftExtendsTheSelectionAndAPlainMoveCollapsesIt)
{
    Load({"alpha beta", "gamma"});
    Caret(6, 0);
    Key(&edit, Qt::Key_End, Qt::ShiftModifier);
    Key(&edit, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(edit.GetSelText(), "beta\r\ngamma");
    EXPECT_EQ(edit.SelStart(), 6);
    Key(&edit, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(edit.GetSelText(), "beta\r\n");
    Key(&edit, Qt::Key_Right);
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_EQ(edit.CaretPt(), QPoint(1, 1));
    Key(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.GetSelText(), "alpha beta\r\ngamma");
}

TEST_F(CodeEdit, PageKeysMoveByTheVisibleLinesAndScroll)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QString::number(i);
    Load(lines);
    const int page = edit.VisibleLines();
    ASSERT_GT(page, 1);
    Key(&edit, Qt::Key_PageDown);
    Key(&edit, Qt::Key_PageDown);
    EXPECT_EQ(edit.CaretPt().y(), 2 * page);
    EXPECT_EQ(edit.TopLine(), 2 * page);
    Key(&edit, Qt::Key_PageUp);
    EXPECT_EQ(edit.CaretPt().y(), page);
    Key(&edit, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(edit.CaretPt().y(), 299);
    EXPECT_GE(edit.TopLine() + edit.VisibleLines(), 299); // the caret line is in view
    EXPECT_LE(edit.TopLine(), 299);
}

TEST_F(CodeEdit, TheViewFollowsTheCaretSideways)
{
    Load({QString(300, 'w')});
    Key(&edit, Qt::Key_End);
    EXPECT_GT(edit.LeftCol(), 0);
    EXPECT_GE(edit.LeftCol() + edit.VisibleCols(), 300);
    Key(&edit, Qt::Key_Home);
    EXPECT_EQ(edit.LeftCol(), 0);
}

TEST_F(CodeEdit, OnKeyDownMaySwallowAKey)
{
    Load({"abc"});
    QObject::connect(&edit, &TCodeEdit::OnKeyDown, &edit, [](int *key, Qt::KeyboardModifiers) {
        if (*key == Qt::Key_Z)
            *key = 0;
    });
    Type(&edit, "xzy");
    EXPECT_EQ(Text(), QStringList {"xyabc"});
}

// --- selection, insertion, clipboard ---

TEST_F(CodeEdit, SelectionOperationsUseCharacterOffsets)
{
    Load({"alpha", "beta", "gamma"});
    edit.SetSelStart(3);
    EXPECT_EQ(edit.CaretPt(), QPoint(3, 0));
    edit.SetSelLength(8); // over the line break: "ha" CR LF "beta"
    EXPECT_EQ(edit.SelStart(), 3);
    EXPECT_EQ(edit.GetSelText(), "ha\r\nbeta");
    EXPECT_EQ(edit.CaretPt(), QPoint(4, 1));
    edit.SetSelLength(1000);
    EXPECT_EQ(edit.GetSelText(), "ha\r\nbeta\r\ngamma");
    edit.SetSelStart(-3);
    EXPECT_EQ(edit.SelStart(), 0);
    EXPECT_EQ(edit.SelLength(), 0);
}

TEST_F(CodeEdit, InsertTextPlacesEachPieceAndUndoRemovesItAll)
{
    struct Case
    {
        const char *name;
        QStringList before;
        QPoint caret;
        QString text;
        QStringList after;
        QPoint caretAfter;
        std::vector<bool> modified;
    };
    const Case cases[] = {
        {"OnePiece", {"abc"}, {1, 0}, "zz", {"azzbc"}, {3, 0}, {true}},
        {"SplitsMidLine", {"abcd"}, {2, 0}, "X\r\nY", {"abX", "Ycd"}, {1, 1}, {true, true}},
        {"CompleteLinesBeforeCurrent", {"abc"}, {0, 0}, "X\r\nY\r\n", {"X", "Y", "abc"}, {0, 2},
            {true, true, false}},
        {"LastPieceInFrontOfLine", {"abc"}, {0, 0}, "X\r\nY", {"X", "Yabc"}, {1, 1}, {true, true}},
        {"EndsInBreakMidLine", {"abc"}, {1, 0}, "X\r\n", {"aX", "bc"}, {0, 1}, {true, true}},
        {"LineFeedsOnly", {"ab"}, {2, 0}, "\nc\nd", {"ab", "c", "d"}, {1, 2}, {true, true, true}},
        {"IntoEmptyEditor", {}, {0, 0}, "one\r\ntwo", {"one", "two"}, {3, 1}, {true, true}},
    };
    for (const Case &c : cases) {
        Load(c.before);
        Caret(c.caret.x(), c.caret.y());
        edit.InsertText(c.text);
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(edit.CaretPt(), c.caretAfter) << c.name;
        EXPECT_EQ(ModifiedMarks(), c.modified) << c.name;
        edit.Undo();
        EXPECT_EQ(Text().join('|'), c.before.join('|')) << c.name;
        edit.Redo();
        EXPECT_EQ(Text(), c.after) << c.name << " redone";
        EXPECT_EQ(edit.CaretPt(), c.caretAfter) << c.name << " redone";
    }
}

TEST_F(CodeEdit, ClearSelectionJoinsTheEndsAndUndoBringsTheSelectionBack)
{
    struct Case
    {
        const char *name;
        QPoint from;
        QPoint to;
        QStringList after;
        std::vector<bool> modified;
    };
    const QStringList before {"alpha", "beta", "gamma"};
    const Case cases[] = {
        {"WithinOneLine", {1, 0}, {3, 0}, {"aha", "beta", "gamma"}, {true, false, false}},
        {"AcrossLines", {3, 0}, {2, 2}, {"alpmma"}, {true}},
        {"WholeLinesFromColumnZero", {0, 0}, {0, 2}, {"gamma"}, {false}},
        {"FromColumnZeroIntoALine", {0, 1}, {2, 2}, {"alpha", "mma"}, {false, true}},
        {"Backwards", {2, 2}, {3, 0}, {"alpmma"}, {true}},
        {"WholeText", {0, 0}, {5, 2}, {}, {}},
    };
    for (const Case &c : cases) {
        Load(before);
        Select(c.from, c.to);
        const QString removed = edit.GetSelText();
        edit.ClearSelection();
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(ModifiedMarks(), c.modified) << c.name;
        EXPECT_EQ(edit.SelLength(), 0) << c.name;
        edit.Undo();
        EXPECT_EQ(Text(), before) << c.name;
        EXPECT_EQ(edit.GetSelText(), removed) << c.name;
        EXPECT_EQ(edit.CaretPt(), c.to) << c.name;
        edit.Redo();
        EXPECT_EQ(Text(), c.after) << c.name << " redone";
    }
}

TEST_F(CodeEdit, CutCopyAndPasteCarryCrLfBetweenLines)
{
    Load({"one two", "three"});
    Select({4, 0}, {2, 1});
    Key(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "two\r\nth");
    Key(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(), QStringList {"one ree"});
    Key(&edit, Qt::Key_End);
    Key(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), (QStringList {"one reetwo", "th"}));
    EXPECT_EQ(edit.CaretPt(), QPoint(2, 1));
    // The other common keys for the same commands.
    Select({0, 0}, {3, 0});
    Key(&edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one");
    Key(&edit, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Text(), (QStringList {" reetwo", "th"}));
    Key(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Text(), (QStringList {"one reetwo", "th"}));
}

TEST_F(CodeEdit, PastingOverASelectionIsUndoneAndRedoneInOneStep)
{
    Load({"select name from emp"});
    QGuiApplication::clipboard()->setText("ename, sal");
    Select({7, 0}, {11, 0});
    edit.PasteFromClipboard();
    EXPECT_EQ(Text(), QStringList {"select ename, sal from emp"});
    edit.Undo();
    EXPECT_EQ(Text(), QStringList {"select name from emp"});
    EXPECT_EQ(edit.GetSelText(), "name");
    EXPECT_FALSE(edit.CanUndo());
    edit.Redo();
    EXPECT_EQ(Text(), QStringList {"select ename, sal from emp"});
    EXPECT_FALSE(edit.CanRedo());
}

TEST_F(CodeEdit, AnEarlierDeletionIsNotUndoneTogetherWithALaterPaste)
{
    Load({"abc def"});
    Select({0, 0}, {4, 0});
    Key(&edit, Qt::Key_Delete);
    ASSERT_EQ(Text(), QStringList {"def"});
    Key(&edit, Qt::Key_End);
    QGuiApplication::clipboard()->setText("!");
    edit.PasteFromClipboard();
    ASSERT_EQ(Text(), QStringList {"def!"});
    edit.Undo();
    EXPECT_EQ(Text(), QStringList {"def"});
    edit.Undo();
    EXPECT_EQ(Text(), QStringList {"abc def"});
}

TEST_F(CodeEdit, PastingWhatIsNotTextKeepsTheSelection)
{
    Load({"keep me"});
    Select({0, 0}, {4, 0});
    auto *image = new QMimeData;
    image->setData("image/png", QByteArray("\x89PNG", 4));
    QGuiApplication::clipboard()->setMimeData(image);
    edit.PasteFromClipboard();
    EXPECT_EQ(Text(), QStringList {"keep me"});
    EXPECT_EQ(edit.GetSelText(), "keep");
}

// --- the undo history ---

TEST_F(CodeEdit, TheHistoryHoldsTheLatestHundredEdits)
{
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz").repeated(4).left(101);
    Type(&edit, typed);
    ASSERT_EQ(Text(), QStringList {typed});
    int undone = 0;
    while (edit.CanUndo()) {
        edit.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(Text(), QStringList {"a"});
    while (edit.CanRedo())
        edit.Redo();
    EXPECT_EQ(Text(), QStringList {typed});
}

TEST_F(CodeEdit, ANewEditAfterUndoDiscardsWhatCouldBeRedone)
{
    Type(&edit, "abc");
    edit.Undo();
    edit.Undo();
    EXPECT_TRUE(edit.CanRedo());
    Type(&edit, "x");
    EXPECT_FALSE(edit.CanRedo());
    EXPECT_EQ(Text(), QStringList {"ax"});
    edit.Undo();
    edit.Undo();
    EXPECT_EQ(Text(), QStringList {""});
}

TEST_F(CodeEdit, TypingOverASelectionUndoesInTwoSteps)
{
    Load({"one two"});
    Select({4, 0}, {7, 0});
    Type(&edit, "X");
    EXPECT_EQ(Text(), QStringList {"one X"});
    edit.Undo();
    EXPECT_EQ(Text(), QStringList {"one "});
    edit.Undo();
    EXPECT_EQ(Text(), QStringList {"one two"});
    EXPECT_EQ(edit.GetSelText(), "two");
}

TEST_F(CodeEdit, UndoKeysWork)
{
    Type(&edit, "ab");
    Key(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), QStringList {"a"});
    Key(&edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(), QStringList {"ab"});
    Key(&edit, Qt::Key_Z, Qt::ControlModifier);
    Key(&edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), QStringList {"ab"});
}

TEST_F(CodeEdit, AZeroCapacityRecordsNothing)
{
    TUndo undo;
    undo.SetCapacity(0);
    undo.Record(TUndoItem {});
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_FALSE(undo.CanUndo());
    undo.SetCapacity(2);
    for (int i = 0; i < 3; ++i)
        undo.Record(TUndoItem {});
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_EQ(undo.Index(), 2);
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
}

// --- properties and view ---

TEST_F(CodeEdit, ChangingColorRecoloursOnlyLinesThatHadTheOldColor)
{
    Load({"a", "b", "c"});
    const QColor owners(0x8A, 0xFB, 0x6F);
    edit.Lines().SetLineColor(1, owners);
    edit.SetColor(QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(edit.Lines().GetLineObj(0).Color, QColor(0x10, 0x20, 0x30).rgb());
    EXPECT_EQ(edit.Lines().GetLineObj(1).Color, owners.rgb());
    EXPECT_EQ(edit.Lines().GetLineObj(2).Color, QColor(0x10, 0x20, 0x30).rgb());
    edit.Lines().Add("d");
    EXPECT_EQ(edit.Lines().GetLineObj(3).Color, QColor(0x10, 0x20, 0x30).rgb());
}

TEST_F(CodeEdit, TheGutterGrowsWithTheDigitsOfTheLineCount)
{
    struct Case
    {
        int lines;
        int digits;
    };
    for (const Case c : {Case {9, 1}, Case {10, 2}, Case {99, 2}, Case {100, 3}, Case {100000, 6}}) {
        Load(QStringList(c.lines, QString("x")));
        EXPECT_EQ(edit.GutterWidth(), (c.digits + 1) * edit.CharWidth()) << c.lines << " lines";
    }
    edit.SetAutoLineNum(false);
    edit.SetGutterWidth(-5);
    EXPECT_EQ(edit.GutterWidth(), 0);
    edit.SetGutterWidth(33);
    edit.Lines().Add("more");
    EXPECT_EQ(edit.GutterWidth(), 33);
}

TEST_F(CodeEdit, TheScrollBarSpansAHundredThousandLines)
{
    QStringList lines;
    lines.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        lines << QString::number(i);
    Load(lines);
    QScrollBar *bar = edit.verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 100000 - edit.VisibleLines() + 1);
    EXPECT_EQ(bar->pageStep(), edit.VisibleLines());
    bar->setValue(bar->maximum());
    EXPECT_EQ(edit.TopLine(), bar->maximum());
    EXPECT_GE(edit.TopLine() + edit.VisibleLines(), 99999);
    bar->setValue(50000);
    EXPECT_EQ(edit.TopLine(), 50000);
}

TEST_F(CodeEdit, ChangeEventsFireOnlyForRealChanges)
{
    Load({"alpha", "beta"});
    int caretChanges = 0;
    int selectionChanges = 0;
    int scrolls = 0;
    QObject::connect(&edit, &TCodeEdit::OnCaretPtChange, &edit, [&] { ++caretChanges; });
    QObject::connect(&edit, &TCodeEdit::OnSelectionChange, &edit, [&] { ++selectionChanges; });
    QObject::connect(&edit, &TCodeEdit::OnScroll, &edit, [&] { ++scrolls; });

    Caret(2, 0);
    Caret(2, 0);
    EXPECT_EQ(caretChanges, 1);
    EXPECT_EQ(selectionChanges, 0); // an empty selection moving along is no selection change
    Key(&edit, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(caretChanges, 2);
    EXPECT_EQ(selectionChanges, 1);
    Key(&edit, Qt::Key_Home);
    EXPECT_EQ(selectionChanges, 2); // the selection went away
    edit.SetTopLine(0);
    EXPECT_EQ(scrolls, 0);
    QStringList many(200, QString("x"));
    Load(many);
    edit.SetTopLine(10);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(edit.TopLine(), 10);
}

// --- mouse ---

TEST_F(CodeEdit, AClickPutsTheCaretOnTheCharacterUnderThePointer)
{
    Load({"\t\tx = 1", "abc"});
    struct Case
    {
        QPoint cell; // display column, line
        QPoint caret;
    };
    const Case cases[] = {
        {{2, 0}, {0, 0}}, {{5, 0}, {1, 0}}, {{8, 0}, {2, 0}}, {{9, 0}, {3, 0}}, {{40, 0}, {7, 0}},
        {{1, 1}, {1, 1}}, {{1, 9}, {3, 1}}, // below the last line: its end
    };
    for (const Case &c : cases) {
        const QPoint pixel(
            edit.GutterWidth() + TCodeEdit::LeftMargin + c.cell.x() * edit.CharWidth() + edit.CharWidth() / 2,
            TCodeEdit::TopMargin + c.cell.y() * edit.LineHeight() + edit.LineHeight() / 2);
        Click(edit, pixel);
        EXPECT_EQ(edit.CaretPt(), c.caret) << "display column " << c.cell.x() << " row " << c.cell.y();
    }
}

TEST_F(CodeEdit, DraggingWithTheButtonHeldSelectsAndShiftClickExtends)
{
    Load({"alpha beta", "gamma"});
    Press(edit, CellCentre(edit, {1, 0}));
    MoveHeld(edit, CellCentre(edit, {3, 1}));
    Release(edit, CellCentre(edit, {3, 1}));
    EXPECT_EQ(edit.GetSelText(), "lpha beta\r\ngam");
    Click(edit, CellCentre(edit, {8, 0}));
    Click(edit, CellCentre(edit, {1, 1}), Qt::ShiftModifier);
    EXPECT_EQ(edit.GetSelText(), "ta\r\ng");
}

TEST_F(CodeEdit, ADoubleClickSelectsTheWordOfLettersAndDigits)
{
    Load({"select emp_no2, x(1) from dual"});
    int doubleClicks = 0;
    QObject::connect(&edit, &TCodeEdit::OnDblClick, &edit, [&] { ++doubleClicks; });
    Mouse(edit, QEvent::MouseButtonDblClick, CellCentre(edit, {12, 0}), Qt::LeftButton);
    EXPECT_EQ(edit.GetSelText(), "no2");
    Mouse(edit, QEvent::MouseButtonDblClick, CellCentre(edit, {2, 0}), Qt::LeftButton);
    EXPECT_EQ(edit.GetSelText(), "select");
    EXPECT_EQ(doubleClicks, 2);
}

TEST_F(CodeEdit, DraggingTheSelectionMovesItAndUndoPutsItBack)
{
    struct Case
    {
        const char *name;
        int dropColumn;
        QString after;
        QPoint caret;
    };
    const Case cases[] = {
        {"ToTheRight", 13, "one  threetwo", {13, 0}},
        {"ToTheLeft", 0, "twoone  three", {3, 0}},
        {"InsideTheSelection", 6, "one two three", {6, 0}},
    };
    for (const Case &c : cases) {
        Load({"one two three"});
        Select({4, 0}, {7, 0});
        Press(edit, CellCentre(edit, {4, 0}));
        MoveHeld(edit, CellCentre(edit, {c.dropColumn, 0}) - QPoint(edit.CharWidth() / 2, 0));
        Release(edit, CellCentre(edit, {c.dropColumn, 0}) - QPoint(edit.CharWidth() / 2, 0));
        EXPECT_EQ(Text(), QStringList {c.after}) << c.name;
        if (c.after == "one two three") {
            EXPECT_EQ(edit.GetSelText(), "two") << c.name;
            continue;
        }
        EXPECT_EQ(edit.CaretPt(), c.caret) << c.name;
        edit.Undo();
        EXPECT_EQ(Text(), QStringList {"one two three"}) << c.name;
        EXPECT_EQ(edit.GetSelText(), "two") << c.name;
        edit.Redo();
        EXPECT_EQ(Text(), QStringList {c.after}) << c.name;
    }
}

TEST_F(CodeEdit, AClickInsideTheSelectionWithoutMovingPlacesTheCaret)
{
    Load({"one two three"});
    Select({4, 0}, {7, 0});
    Click(edit, CellCentre(edit, {5, 0}));
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_EQ(edit.CaretPt(), QPoint(5, 0));
    EXPECT_EQ(Text(), QStringList {"one two three"});
}

TEST_F(CodeEdit, FilesDroppedFromTheDesktopAreOfferedWhileSomeoneListens)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/left.sql"), QUrl::fromLocalFile("/tmp/right.sql")});
    // As a desktop drag arrives: it enters, moves, and drops where it was let in.
    const auto drop = [&] {
        QDragEnterEvent enter(QPoint(50, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &enter);
        QDragMoveEvent move(QPoint(50, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &move);
        QDropEvent event(QPointF(50, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &event);
        return enter.isAccepted() && event.isAccepted();
    };
    EXPECT_FALSE(drop());

    QString offered;
    bool accept = true;
    QObject::connect(&edit, &TCodeEdit::OnDropFiles, &edit, [&](const QString &name, bool *accepted) {
        offered = name;
        *accepted = accept;
    });
    EXPECT_TRUE(drop());
    EXPECT_EQ(offered, "/tmp/left.sql");
    accept = false;
    EXPECT_FALSE(drop());
}

// --- painting ---

TEST_F(CodeEdit, PaintsGutterLineColoursSelectionAndText)
{
    Load({"plain", "changed", "coloured", "selected words"});
    edit.Lines().Put(1, "changed!");
    edit.Lines().SetLineColor(2, QColor(0xFF, 0x77, 0xBB));
    Select({0, 3}, {8, 3});
    ASSERT_TRUE(edit.hasFocus());

    const auto grab = [&] { return edit.viewport()->grab().toImage(); };
    const auto rowY
        = [&](int line) { return TCodeEdit::TopMargin + line * edit.LineHeight() + edit.LineHeight() / 2; };
    const int farRight = edit.viewport()->width() - 5;
    QImage image = grab();
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0xEE, 0xEE, 0xAA)); // focused gutter
    EXPECT_EQ(QColor(image.pixel(edit.GutterWidth() - 1, 1)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(QColor(image.pixel(edit.GutterWidth() - 2, 1)), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(QColor(image.pixel(farRight, rowY(0))), edit.Color());
    EXPECT_EQ(QColor(image.pixel(farRight, rowY(1))), QColor(0xE0, 0xE0, 0xE0)); // modified
    EXPECT_EQ(QColor(image.pixel(farRight, rowY(2))), QColor(0xFF, 0x77, 0xBB));
    const QPoint selected = edit.PointToPixel({0, 3}) + QPoint(1, 1);
    EXPECT_EQ(QColor(image.pixel(selected)), edit.palette().color(QPalette::Highlight));

    // Some dark pixels where the text of the first line stands, none past its end.
    const auto darkPixels = [&](const QImage &img, int line, int fromCol, int toCol) {
        int dark = 0;
        const QPoint origin = edit.PointToPixel({fromCol, line});
        for (int x = origin.x(); x < origin.x() + (toCol - fromCol) * edit.CharWidth(); ++x)
            for (int y = origin.y(); y < origin.y() + edit.LineHeight(); ++y)
                dark += qGray(img.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_GT(darkPixels(image, 0, 0, 5), 10);
    EXPECT_EQ(darkPixels(image, 0, 6, 20), 0);

    edit.clearFocus();
    image = grab();
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0xD0, 0xD0, 0xD0)); // unfocused gutter
    EXPECT_EQ(QColor(image.pixel(selected)), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(CodeEdit, WithoutAutomaticNumbersTheOwnerPaintsTheGutter)
{
    Load({"a", "b", "c"});
    for (int i = 0; i < 3; ++i)
        edit.Lines().SetLineTag(i, 10 * (i + 1));
    edit.SetAutoLineNum(false);
    edit.SetGutterWidth(30);
    std::vector<std::pair<int, int>> painted;
    QObject::connect(&edit, &TCodeEdit::OnPaintLeftMargin, &edit,
        [&](QPainter *canvas, const QRect &rect, int lineNo, int tag) {
            painted.emplace_back(lineNo, tag);
            EXPECT_EQ(rect.width(), 27);
            EXPECT_LT(qGray(canvas->pen().color().rgb()), 100); // ready to write on the gutter
            canvas->fillRect(rect, Qt::blue);
        });
    const QImage image = edit.viewport()->grab().toImage();
    EXPECT_EQ(painted, (std::vector<std::pair<int, int>> {{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_EQ(QColor(image.pixel(5, TCodeEdit::TopMargin + 2)), QColor(Qt::blue));
}

TEST_F(CodeEdit, FarColumnsStayOnTheCharacterGrid)
{
    // Font advances are seldom whole pixels; drawn text must not drift away from the columns
    // that the caret and the mouse use.
    edit.resize(1100, 120);
    edit.clearFocus();
    for (const int points : {9, 10, 11, 13}) {
        QFont font(QStringLiteral("Courier New"), points);
        font.setStyleHint(QFont::TypeWriter);
        edit.SetFont(font);
        Load({QString(100, QLatin1Char(' ')) + QLatin1Char('|')});
        const QImage image = edit.viewport()->grab().toImage();
        const QPoint cell = edit.PointToPixel({100, 0});
        const int y = cell.y() + edit.LineHeight() / 2;
        int first = -1;
        for (int x = edit.GutterWidth(); x < image.width() && first < 0; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                first = x;
        EXPECT_GE(first, cell.x()) << points << " pt";
        EXPECT_LT(first, cell.x() + edit.CharWidth()) << points << " pt";
    }
}

TEST_F(CodeEdit, TabsAreDrawnFourColumnsWide)
{
    Load({"\tx", "    x"});
    edit.clearFocus(); // no caret in the way
    const QImage image = edit.viewport()->grab().toImage();
    const int lh = edit.LineHeight();
    const QPoint a = edit.PointToPixel({0, 0});
    // The x after a tab and the x after four blanks are drawn alike, in the same columns.
    for (int x = a.x(); x < a.x() + 6 * edit.CharWidth(); ++x)
        for (int y = 0; y < lh; ++y)
            ASSERT_EQ(image.pixel(x, a.y() + y), image.pixel(x, a.y() + lh + y)) << x << "," << y;
}

} // namespace
