#include "compare/FindReplace.h"

#include "compare/CodeEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <ostream>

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

template<typename T>
T *Child(QWidget *parent, const char *name)
{
    T *child = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Plays the user's part in each modal dialog as it opens: the next step acts on the dialog
// (types, clicks). A dialog left open by its step, or opened with no step left, is cancelled so
// that a wrong turn fails the test instead of hanging it.
class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QDialog *)>;
    explicit ModalDriver(std::deque<Step> steps)
        : m_steps(std::move(steps))
    {
        qApp->installEventFilter(this);
    }
    ~ModalDriver() override { qApp->removeEventFilter(this); }
    int Shown() const { return m_shown; }
    bool Exhausted() const { return m_steps.empty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isModal()) {
            ++m_shown;
            QMetaObject::invokeMethod(
                this,
                [this, dialog] {
                    if (!m_steps.empty()) {
                        const Step step = m_steps.front();
                        m_steps.pop_front();
                        step(dialog);
                    }
                    if (dialog->isVisible())
                        dialog->reject();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::deque<Step> m_steps;
    int m_shown = 0;
};

ModalDriver::Step Click(const char *button)
{
    return [button](QDialog *d) { Child<QPushButton>(d, button)->click(); };
}

ModalDriver::Step FillAndClick(const QString &findText, const char *button)
{
    return [findText, button](QDialog *d) {
        QLineEdit *edit = Child<QLineEdit>(d, "edtFindText");
        edit->clear();
        Type(edit, findText);
        Child<QPushButton>(d, button)->click();
    };
}

class FindReplace : public testing::Test
{
protected:
    void Load(const QStringList &lines)
    {
        edit.Lines().Assign(lines);
        edit.SetCaretPt(QPoint(0, 0), true);
    }
    QStringList Text() const { return edit.Lines().ToStringList(); }
    // The selection as (column, line, length), or (-1, -1, 0) when there is none.
    std::tuple<int, int, qint64> Selection() const
    {
        if (edit.SelLength() == 0)
            return {-1, -1, 0};
        const QPoint from = edit.PosToPoint(edit.SelStart());
        return {from.x(), from.y(), edit.SelLength()};
    }

    TCodeEdit edit;
    TSearch search;
};

// --- words ---

TEST(WholeWord, LettersAndDigitsBoundWords)
{
    struct Case
    {
        const char *line;
        qsizetype pos;
        qsizetype length;
        bool whole;
    };
    const Case cases[] = {
        {"emp", 0, 3, true},
        {"emp1", 0, 3, false},
        {"emp x", 0, 3, true},
        {"(emp)", 1, 3, true},
        {"x.emp", 2, 3, true},
        {"aemp", 1, 3, false},
        {"emp_no", 0, 3, true},
        {"Zemp", 1, 3, false},
        {"9emp", 1, 3, false},
        {"emp", 1, 3, false},
        {"emp", -1, 3, false},
        {"emp", 0, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsWholeWord(QString::fromLatin1(c.line), c.pos, c.length), c.whole)
            << c.line << " at " << c.pos;
}

// --- searching in a pane ---

struct SearchCase
{
    const char *name;
    QStringList lines;
    QPoint from; // caret; with `to` set, a selection from `from` to `to`
    QPoint to;
    const char *pattern;
    bool caseSensitive;
    bool wholeWords;
    bool forward;
    std::tuple<int, int, qint64> expected; // column, line, length; (-1, -1, 0) not found
};

void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class PaneSearch : public FindReplace, public testing::WithParamInterface<SearchCase>
{
};

TEST_P(PaneSearch, SelectsTheExpectedMatch)
{
    const SearchCase &c = GetParam();
    Load(c.lines);
    edit.SetCaretPt(c.from, true);
    if (c.to.x() >= 0)
        edit.SetCaretPt(c.to, false);
    const qint64 caretBefore = edit.CaretPos();
    search.SetPattern(QString::fromUtf8(c.pattern));
    search.SetCaseSensitive(c.caseSensitive);
    const bool found
        = c.forward ? SearchForward(edit, search, c.wholeWords) : SearchBackward(edit, search, c.wholeWords);
    EXPECT_EQ(found, std::get<0>(c.expected) >= 0);
    if (found) {
        EXPECT_EQ(Selection(), c.expected);
        EXPECT_EQ(edit.CaretPos(), edit.SelStart() + edit.SelLength()); // the caret ends at the match end
    } else {
        EXPECT_EQ(edit.CaretPos(), caretBefore);
    }
}

const QPoint kNone(-1, -1);

INSTANTIATE_TEST_SUITE_P(Table, PaneSearch,
    testing::Values(SearchCase {"ForwardOnCaretLine", {"emp emp", "x emp"}, {1, 0}, kNone, "emp", false,
                        false, true, {4, 0, 3}},
        SearchCase {"ForwardAtCaret", {"emp emp"}, {4, 0}, kNone, "emp", false, false, true, {4, 0, 3}},
        SearchCase {
            "ForwardNextLine", {"emp emp", "x emp"}, {5, 0}, kNone, "emp", false, false, true, {2, 1, 3}},
        SearchCase {
            "ForwardFromSelectedMatch", {"emp emp"}, {0, 0}, {3, 0}, "emp", false, false, true, {4, 0, 3}},
        SearchCase {"ForwardFromBackwardSelection", {"emp emp"}, {3, 0}, {0, 0}, "emp", false, false, true,
            {4, 0, 3}},
        SearchCase {"ForwardOverlapping", {"aaa"}, {1, 0}, kNone, "aa", false, false, true, {1, 0, 2}},
        SearchCase {"ForwardNone", {"emp", "dept"}, {1, 0}, kNone, "emp", false, false, true, {-1, -1, 0}},
        SearchCase {"CapitalsFindSmallLetters", {"select * from emp"}, {0, 0}, kNone, "FROM", false, false,
            true, {9, 0, 4}},
        SearchCase {
            "CaseSensitiveSkips", {"From x from"}, {0, 0}, kNone, "from", true, false, true, {7, 0, 4}},
        SearchCase {"WholeWordSkipsIdentifier", {"emp1 emps emp(x)"}, {0, 0}, kNone, "emp", false, true, true,
            {10, 0, 3}},
        SearchCase {
            "WholeWordBeforeBlank", {"xemp emp x"}, {0, 0}, kNone, "emp", false, true, true, {5, 0, 3}},
        SearchCase {
            "WholeWordAtLineEnd", {"emp1", "to emp"}, {0, 0}, kNone, "emp", false, true, true, {3, 1, 3}},
        SearchCase {
            "WholeWordOverlappingRejected", {"xa a a"}, {0, 0}, kNone, "a a", false, true, true, {3, 0, 3}},
        SearchCase {"LongerThanLine", {"ab", "abcdef"}, {0, 0}, kNone, "abcd", false, false, true, {0, 1, 4}},
        SearchCase {"EmptyPattern", {"abc"}, {0, 0}, kNone, "", false, false, true, {-1, -1, 0}},
        SearchCase {"NonAsciiIgnoringCase", {QStringLiteral("à l'ÉCOLE")}, {0, 0}, kNone, "école", false,
            false, true, {4, 0, 5}},
        SearchCase {"BackwardFromSelectedMatchSameLine", {"emp x emp"}, {6, 0}, {9, 0}, "emp", false, false,
            false, {0, 0, 3}},
        SearchCase {
            "BackwardFromLineEnd", {"foo bar foo"}, {11, 0}, kNone, "foo", false, false, false, {8, 0, 3}},
        SearchCase {"BackwardMatchOverCaretSkipped", {"foo bar foo"}, {10, 0}, kNone, "foo", false, false,
            false, {0, 0, 3}},
        SearchCase {"BackwardTakesLastOfEarlierLine", {"emp emp", "x", "y emp"}, {1, 2}, kNone, "emp", false,
            false, false, {4, 0, 3}},
        SearchCase {
            "BackwardWholeWord", {"emp emp1 x"}, {10, 0}, kNone, "emp", false, true, false, {0, 0, 3}},
        SearchCase {"BackwardNone", {"x emp"}, {1, 0}, kNone, "emp", false, false, false, {-1, -1, 0}}),
    [](const testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

TEST_F(FindReplace, RepeatedSearchesVisitEveryMatchInOrder)
{
    Load({"emp emp", "", "x emp", "emp"});
    search.SetPattern("EMP");
    std::vector<std::tuple<int, int, qint64>> forward;
    while (SearchForward(edit, search, false))
        forward.push_back(Selection());
    const std::vector<std::tuple<int, int, qint64>> expected {{0, 0, 3}, {4, 0, 3}, {2, 2, 3}, {0, 3, 3}};
    EXPECT_EQ(forward, expected);

    std::vector<std::tuple<int, int, qint64>> backward;
    edit.SetCaretPt(QPoint(3, 3), true);
    while (SearchBackward(edit, search, false))
        backward.push_back(Selection());
    EXPECT_EQ(
        backward, (std::vector<std::tuple<int, int, qint64>> {{0, 3, 3}, {2, 2, 3}, {4, 0, 3}, {0, 0, 3}}));
}

// --- replacing ---

struct ReplaceCase
{
    const char *name;
    bool prompt;
    bool replaceAll;
    bool forward;
    std::vector<int> answers;
    QStringList after;
    int replaced;
    int asked;
};

void PrintTo(const ReplaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class Replacing : public FindReplace, public testing::WithParamInterface<ReplaceCase>
{
};

TEST_P(Replacing, FollowsTheAnswersOfThePrompt)
{
    const ReplaceCase &c = GetParam();
    Load({"a x a", "a"});
    if (!c.forward)
        edit.SetCaretPt(QPoint(1, 1), true);
    search.SetPattern("a");
    TFindInfo info;
    info.FindText = "a";
    info.ReplaceText = "bb";
    info.Prompt = c.prompt;
    info.ReplaceAll = c.replaceAll;
    info.Forward = c.forward;
    std::deque<int> answers(c.answers.begin(), c.answers.end());
    int asked = 0;
    const int replaced = ReplaceInEdit(edit, search, info, [&] {
        ++asked;
        EXPECT_EQ(edit.GetSelText(), "a"); // the match is selected while the prompt asks
        if (answers.empty())
            return int(raCancel);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(Table, Replacing,
    testing::Values(ReplaceCase {"PromptOneYes", true, false, true, {raReplace}, {"bb x a", "a"}, 1, 1},
        ReplaceCase {"PromptOneCancel", true, false, true, {raCancel}, {"a x a", "a"}, 0, 1},
        ReplaceCase {
            "PromptAllYesGoesOn", true, true, true, {raReplace, raReplace, raCancel}, {"bb x bb", "a"}, 2, 3},
        ReplaceCase {
            "PromptAllSkipThenYes", true, true, true, {raSkip, raReplace, raCancel}, {"a x bb", "a"}, 1, 3},
        ReplaceCase {"PromptAllThenAll", true, true, true, {raReplace, raAll}, {"bb x bb", "bb"}, 3, 2},
        ReplaceCase {
            "PromptAllSkipEverything", true, true, true, {raSkip, raSkip, raSkip}, {"a x a", "a"}, 0, 3},
        ReplaceCase {
            "PromptBackwards", true, true, false, {raReplace, raSkip, raReplace}, {"bb x a", "bb"}, 2, 3},
        ReplaceCase {"AllWithoutPrompt", false, true, true, {}, {"bb x bb", "bb"}, 3, 0},
        ReplaceCase {"AllBackwardsWithoutPrompt", false, true, false, {}, {"bb x bb", "bb"}, 3, 0},
        ReplaceCase {"NextOnlyWithoutPrompt", false, false, true, {}, {"bb x a", "a"}, 1, 0},
        ReplaceCase {"NextOnlyBackwards", false, false, false, {}, {"a x a", "bb"}, 1, 0}),
    [](const testing::TestParamInfo<ReplaceCase> &info) { return std::string(info.param.name); });

TEST_F(FindReplace, AReplacementHoldingThePatternIsNotSearchedAgain)
{
    for (const bool forward : {true, false}) {
        Load({"a x a", "a"});
        if (!forward)
            edit.SetCaretPt(QPoint(1, 1), true);
        search.SetPattern("a");
        TFindInfo info;
        info.FindText = "a";
        info.ReplaceText = "aa";
        info.Prompt = false;
        info.ReplaceAll = true;
        info.Forward = forward;
        EXPECT_EQ(ReplaceInEdit(edit, search, info, [] { return int(raAll); }), 3) << forward;
        EXPECT_EQ(Text(), (QStringList {"aa x aa", "aa"})) << forward;
    }
}

TEST_F(FindReplace, ReplaceHonoursWholeWordsAndCase)
{
    Load({"EMP emp1 Emp emp"});
    search.SetPattern("emp");
    search.SetCaseSensitive(true);
    TFindInfo info;
    info.FindText = "emp";
    info.ReplaceText = "employees";
    info.IgnoreCase = false;
    info.WholeWords = true;
    info.Prompt = false;
    info.ReplaceAll = true;
    EXPECT_EQ(ReplaceInEdit(edit, search, info, [] { return int(raAll); }), 1);
    EXPECT_EQ(Text(), QStringList {"EMP emp1 Emp employees"});
}

TEST_F(FindReplace, EachReplacementIsOneUndoStep)
{
    Load({"a x a", "a"});
    search.SetPattern("a");
    TFindInfo info;
    info.FindText = "a";
    info.ReplaceText = "";
    info.Prompt = false;
    info.ReplaceAll = true;
    ASSERT_EQ(ReplaceInEdit(edit, search, info, [] { return int(raAll); }), 3);
    EXPECT_EQ(Text(), (QStringList {" x ", ""}));
    info.ReplaceText = "b";
    Load({"a x a", "a"});
    ReplaceInEdit(edit, search, info, [] { return int(raAll); });
    edit.Undo();
    EXPECT_EQ(Text(), (QStringList {"b x b", "a"}));
    edit.Undo();
    edit.Undo();
    EXPECT_EQ(Text(), (QStringList {"a x a", "a"}));
    EXPECT_FALSE(edit.CanUndo());
}

TEST_F(FindReplace, AReadOnlyPaneIsLeftAlone)
{
    Load({"a a"});
    edit.SetReadOnly(true);
    search.SetPattern("a");
    TFindInfo info;
    info.FindText = "a";
    info.ReplaceText = "b";
    info.Prompt = false;
    info.ReplaceAll = true;
    EXPECT_EQ(ReplaceInEdit(edit, search, info, [] { return int(raAll); }), 0);
    EXPECT_EQ(Text(), QStringList {"a a"});
}

// --- the dialogs ---

TEST(FindForm, ShowsOnlyWhatTheModeNeeds)
{
    TFindForm form;
    form.Prepare(TFindInfo {}, false);
    EXPECT_EQ(form.windowTitle(), "Find text");
    EXPECT_EQ(Child<QPushButton>(&form, "btnReplaceOne")->text(), "&OK");
    for (const char *name : {"lblReplaceText", "edtReplaceText", "cbPrompt", "btnReplaceAll"})
        EXPECT_FALSE(Child<QWidget>(&form, name)->isVisibleTo(&form)) << name;

    form.Prepare(TFindInfo {}, true);
    EXPECT_EQ(form.windowTitle(), "Replace text");
    EXPECT_EQ(Child<QPushButton>(&form, "btnReplaceOne")->text(), "Replace &One");
    EXPECT_EQ(Child<QPushButton>(&form, "btnReplaceAll")->text(), "Replace &All");
    EXPECT_EQ(Child<QPushButton>(&form, "btnCancel")->text(), "Cancel");
    EXPECT_TRUE(Child<QPushButton>(&form, "btnReplaceOne")->isDefault());
    for (const char *name : {"lblReplaceText", "edtReplaceText", "cbPrompt", "btnReplaceAll"})
        EXPECT_TRUE(Child<QWidget>(&form, name)->isVisibleTo(&form)) << name;
    EXPECT_EQ(Child<QLabel>(&form, "lblFindText")->text(), "&Text to Find:");
    EXPECT_EQ(Child<QLabel>(&form, "lblReplaceText")->text(), "&Replace with:");
    EXPECT_EQ(Child<QCheckBox>(&form, "cbCaseSensitive")->text(), "&Case Sensitive");
    EXPECT_EQ(Child<QCheckBox>(&form, "cbWholeWords")->text(), "&Whole Words Only");
    EXPECT_EQ(Child<QCheckBox>(&form, "cbPrompt")->text(), "&Prompt on Replace");
    EXPECT_EQ(Child<QRadioButton>(&form, "rbForward")->text(), "&Forwards");
    EXPECT_EQ(Child<QRadioButton>(&form, "rbBackward")->text(), "&Backwards");
}

TEST(FindForm, TheActionButtonsWaitForSomethingToFind)
{
    TFindForm form;
    form.Prepare(TFindInfo {}, true);
    auto *one = Child<QPushButton>(&form, "btnReplaceOne");
    auto *all = Child<QPushButton>(&form, "btnReplaceAll");
    EXPECT_FALSE(one->isEnabled());
    EXPECT_FALSE(all->isEnabled());
    Type(Child<QLineEdit>(&form, "edtFindText"), "x");
    EXPECT_TRUE(one->isEnabled());
    EXPECT_TRUE(all->isEnabled());
    Key(Child<QLineEdit>(&form, "edtFindText"), Qt::Key_Backspace);
    EXPECT_FALSE(one->isEnabled());
}

TEST(FindForm, FillsTheOptionsAsChosen)
{
    TFindForm form;
    TFindInfo info;
    info.FindText = "old";
    info.ReplaceText = "keep";
    info.Prompt = false;
    form.Prepare(info, false);
    EXPECT_EQ(Child<QLineEdit>(&form, "edtFindText")->selectedText(), "old");
    Child<QCheckBox>(&form, "cbCaseSensitive")->click();
    Child<QCheckBox>(&form, "cbWholeWords")->click();
    Child<QRadioButton>(&form, "rbBackward")->click();
    Child<QPushButton>(&form, "btnReplaceOne")->click();
    form.Retrieve(info);
    EXPECT_FALSE(info.IgnoreCase);
    EXPECT_TRUE(info.WholeWords);
    EXPECT_FALSE(info.Forward);
    EXPECT_EQ(info.ReplaceText, "keep"); // find mode leaves the replace fields alone
    EXPECT_FALSE(info.Prompt);

    form.Prepare(info, true);
    Child<QLineEdit>(&form, "edtReplaceText")->setText("new");
    Child<QCheckBox>(&form, "cbPrompt")->click();
    Child<QPushButton>(&form, "btnReplaceAll")->click();
    form.Retrieve(info);
    EXPECT_EQ(info.ReplaceText, "new");
    EXPECT_TRUE(info.Prompt);
    EXPECT_TRUE(info.ReplaceAll);
    form.Prepare(info, true);
    Child<QPushButton>(&form, "btnReplaceOne")->click();
    form.Retrieve(info);
    EXPECT_FALSE(info.ReplaceAll);
}

TEST(ReplaceForm, AnswersByButtonAndCancelsWhenClosedOtherwise)
{
    TReplaceForm form;
    EXPECT_EQ(form.windowTitle(), "Replace ...");
    struct Case
    {
        ModalDriver::Step step;
        int answer;
    };
    const Case cases[] = {
        {Click("btnOK"), raReplace},
        {Click("btnSkip"), raSkip},
        {Click("btnAll"), raAll},
        {Click("btnCancel"), raCancel},
        {[](QDialog *d) { Key(d, Qt::Key_Escape); }, raCancel},
        {[](QDialog *d) { d->close(); }, raCancel},
    };
    for (const Case &c : cases) {
        ModalDriver driver({c.step});
        EXPECT_EQ(form.Execute("emp", "employees", true, QPoint(100, 200)), c.answer);
    }
    EXPECT_EQ(Child<QLabel>(&form, "lblFindText")->text(), "emp");
    EXPECT_EQ(Child<QLabel>(&form, "lblReplaceText")->text(), "employees");
    EXPECT_EQ(Child<QLabel>(&form, "lblReplace")->text(), "Replace:");
    EXPECT_EQ(Child<QLabel>(&form, "lblWith")->text(), "with:");
}

TEST(ReplaceForm, SkipAndAllAreOfferedOnlyWhenReplacingAll)
{
    TReplaceForm form;
    form.Prepare("a", "b", false);
    EXPECT_FALSE(Child<QPushButton>(&form, "btnSkip")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&form, "btnAll")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(&form, "btnOK")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(&form, "btnOK")->isDefault());
    form.Prepare("a", "b", true);
    EXPECT_TRUE(Child<QPushButton>(&form, "btnSkip")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(&form, "btnAll")->isEnabled());
}

TEST(ReplaceForm, StandsAboveTheMatchInsideTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize prompt(300, 100);
    struct Case
    {
        QPoint match;
        QPoint at;
    };
    const Case cases[] = {
        {{100, 400}, {100, 292}}, // above: 400 - 100 - 8
        {{900, 400}, {696, 292}}, // pulled left to end 4 pixels inside the right edge
        {{100, 108}, {100, 138}}, // no room above: 30 below
        {{100, 50}, {100, 80}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TReplaceForm::PromptPosition(c.match, prompt, screen), c.at)
            << c.match.x() << "," << c.match.y();
}

// --- the commands, dialogs and all ---

TEST_F(FindReplace, FindAsksForTheTextAndFindNextGoesOn)
{
    Load({"select ename", "from emp", "where emp.deptno = 10"});
    TFindReplace commands;
    {
        ModalDriver driver({FillAndClick("EMP", "btnReplaceOne")});
        EXPECT_TRUE(commands.Find(edit));
        EXPECT_EQ(driver.Shown(), 1);
    }
    EXPECT_EQ(commands.FindForm()->windowTitle(), "Find text");
    EXPECT_EQ(commands.FindInfo().FindText, "EMP");
    EXPECT_EQ(Selection(), std::make_tuple(5, 1, qint64(3)));
    EXPECT_TRUE(commands.FindNext(edit));
    EXPECT_EQ(Selection(), std::make_tuple(6, 2, qint64(3)));
    EXPECT_FALSE(commands.FindNext(edit)); // beeps
    EXPECT_EQ(Selection(), std::make_tuple(6, 2, qint64(3)));

    commands.FindInfo().Forward = false;
    EXPECT_TRUE(commands.FindNext(edit));
    EXPECT_EQ(Selection(), std::make_tuple(5, 1, qint64(3)));
}

TEST_F(FindReplace, FindNextWithNothingToFindOpensTheDialog)
{
    Load({"abc"});
    TFindReplace commands;
    {
        ModalDriver driver({Click("btnCancel")});
        EXPECT_FALSE(commands.FindNext(edit));
        EXPECT_EQ(driver.Shown(), 1);
    }
    {
        ModalDriver driver({FillAndClick("b", "btnReplaceOne")});
        EXPECT_TRUE(commands.FindNext(edit));
    }
    EXPECT_EQ(Selection(), std::make_tuple(1, 0, qint64(1)));
}

TEST_F(FindReplace, ReplaceAllWithThePromptAnsweredInTheDialogs)
{
    Load({"emp emp", "emp"});
    TFindReplace commands;
    const auto fill = [](QDialog *d) {
        Type(Child<QLineEdit>(d, "edtFindText"), "emp");
        Type(Child<QLineEdit>(d, "edtReplaceText"), "dept");
        Child<QPushButton>(d, "btnReplaceAll")->click();
    };
    ModalDriver driver({fill, Click("btnSkip"), Click("btnOK"), Click("btnCancel")});
    EXPECT_EQ(commands.Replace(edit), 1);
    EXPECT_EQ(Text(), (QStringList {"emp dept", "emp"}));
    EXPECT_EQ(driver.Shown(), 4);
    EXPECT_TRUE(driver.Exhausted());
    EXPECT_EQ(commands.FindForm()->windowTitle(), "Replace text");
    EXPECT_TRUE(commands.FindInfo().ReplaceAll);
}

TEST_F(FindReplace, ReplaceOneWithThePromptStopsAfterTheFirst)
{
    Load({"emp emp"});
    TFindReplace commands;
    const auto fill = [](QDialog *d) {
        Type(Child<QLineEdit>(d, "edtFindText"), "emp");
        Type(Child<QLineEdit>(d, "edtReplaceText"), "x");
        Child<QPushButton>(d, "btnReplaceOne")->click();
    };
    const auto checkAndAccept = [](QDialog *d) {
        EXPECT_FALSE(Child<QPushButton>(d, "btnSkip")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(d, "btnAll")->isEnabled());
        Child<QPushButton>(d, "btnOK")->click();
    };
    ModalDriver driver({fill, checkAndAccept});
    EXPECT_EQ(commands.Replace(edit), 1);
    EXPECT_EQ(Text(), QStringList {"x emp"});
    EXPECT_EQ(driver.Shown(), 2);
}

} // namespace
