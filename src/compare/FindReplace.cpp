// Searching and replacing in an editor pane, and the two dialogs that go with it.
#include "compare/FindReplace.h"

#include "compare/CodeEditor.h"
#include "platform/FormSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <limits>

namespace {

// Widest a text may appear in the replace prompt, in pixels. The dialog sizes itself to its
// contents, so without the limit a long pattern would stretch it.
constexpr int kPromptTextWidth = 400;

// Only ASCII letters and digits count. An underscore or an accented letter therefore ends a word:
// "foo" in "foo_bar" passes as a whole word.
bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// Returns the column of the first acceptable match at or after `from`, or -1. `length` is written
// only on success.
qsizetype FirstMatch(
    TBaseSearch &search, QStringView line, qsizetype from, bool wholeWords, qsizetype &length)
{
    search.SetText(line);
    // Restarting one past a rejected match finds a whole word that overlaps it.
    for (qsizetype p = search.FindFrom(from); p >= 0; p = search.FindFrom(p + 1)) {
        // With whole words, "a a" in "ba a a" is first found at 1 and rejected because of the "b".
        // The search resumes at 2 and accepts the match at 3, which resuming behind the rejected
        // one would miss.
        if (!wholeWords || IsWholeWord(line, p, search.MatchLength())) {
            length = search.MatchLength();
            return p;
        }
    }
    return -1;
}

// The last acceptable match that starts before `startLimit` and ends at or before `endLimit`.
qsizetype LastMatch(TBaseSearch &search, QStringView line, qsizetype startLimit, qsizetype endLimit,
    bool wholeWords, qsizetype &length)
{
    search.SetText(line);
    qsizetype found = -1;
    // The search only runs forwards, so the line is scanned from its start and each acceptable
    // match overwrites the one before. For "ab" in "ab ab ab" with an end limit of 5, the matches
    // at 0 and 3 fit, the one at 6 ends at 8 and stops the scan, and 3 is returned.
    for (qsizetype p = search.FindFrom(0); p >= 0 && p < startLimit; p = search.FindFrom(p + 1)) {
        const qsizetype matched = search.MatchLength();
        if (p + matched > endLimit)
            break;
        if (!wholeWords || IsWholeWord(line, p, matched)) {
            found = p;
            length = matched;
        }
    }
    return found;
}

// The caret goes to the match's start first and then to its end, so that the match becomes the
// selection. Both searches and the replacement take their position from that selection.
void SelectMatch(TCodeEdit &edit, int line, qsizetype pos, qsizetype length)
{
    edit.SetCaretPt(QPoint(int(pos), line), true);
    edit.SetCaretPt(QPoint(int(pos + length), line), false);
    edit.MakeCaretVisible();
}

} // namespace

// Looks only at the characters next to the match, not at the match itself, so a pattern containing
// spaces can qualify too. A line's start and end count as word boundaries; a range that is empty
// or outside the line is refused.
bool IsWholeWord(QStringView line, qsizetype pos, qsizetype length)
{
    if (pos < 0 || length <= 0 || pos + length > line.size())
        return false;
    if (pos > 0 && IsWordChar(line[pos - 1]))
        return false;
    return pos + length >= line.size() || !IsWordChar(line[pos + length]);
}

// Searches from the end of the selection, or from the caret if nothing is selected, to the end of
// the text without wrapping round. Lines are searched one at a time, so a match cannot span two.
// If nothing is found the selection stays as it was.
bool SearchForward(TCodeEdit &edit, TBaseSearch &search, bool wholeWords)
{
    const TLines &lines = edit.Lines();
    const QPoint from = edit.PosToPoint(edit.SelStart() + edit.SelLength());
    if (search.Pattern().isEmpty() || lines.IsEmpty() || from.y() >= lines.Count())
        return false;
    for (int line = from.y(); line < lines.Count(); ++line) {
        qsizetype length = 0;
        // Only the first line is entered part way; the lines below it are searched from column 0.
        const qsizetype pos
            = FirstMatch(search, lines.View(line), line == from.y() ? from.x() : 0, wholeWords, length);
        if (pos >= 0) {
            SelectMatch(edit, line, pos, length);
            return true;
        }
    }
    return false;
}

// The counterpart of SearchForward: works up from the selection or caret to the first line, taking
// the rightmost acceptable match on each, and does not wrap round either.
bool SearchBackward(TCodeEdit &edit, TBaseSearch &search, bool wholeWords)
{
    const TLines &lines = edit.Lines();
    // From a selection (the match found last), the matches that start before it; from a bare
    // caret, the matches that end at or before it, the one just left of the caret included.
    const bool selected = edit.SelLength() > 0;
    const QPoint ref = selected ? edit.PosToPoint(edit.SelStart()) : edit.CaretPt();
    if (search.Pattern().isEmpty() || lines.IsEmpty() || ref.y() >= lines.Count())
        return false;
    constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max();
    for (int line = ref.y(); line >= 0; --line) {
        qsizetype startLimit = unlimited;
        qsizetype endLimit = unlimited;
        // The limits apply on the starting line only. Limiting the start still allows an
        // overlapping match: with "aa" selected at column 1 of "aaa", the one at 0 is found.
        // Limiting the end keeps a match from reaching past a bare caret, which after a backward
        // replacement stands just before the new text.
        if (line == ref.y()) {
            if (selected)
                startLimit = ref.x();
            else
                endLimit = ref.x();
        }
        qsizetype length = 0;
        const qsizetype pos = LastMatch(search, lines.View(line), startLimit, endLimit, wholeWords, length);
        if (pos >= 0) {
            SelectMatch(edit, line, pos, length);
            return true;
        }
    }
    return false;
}

// Replaces from the current position in the chosen direction and returns the number of
// replacements, 0 for a read-only pane. The search must already hold the pattern and case setting,
// since only direction and whole words are taken from `info` here. `ask` is called only if
// prompting is on, while the match in question is selected.
int ReplaceInEdit(
    TCodeEdit &edit, TBaseSearch &search, const TFindInfo &info, const std::function<int()> &ask)
{
    if (edit.ReadOnly())
        return 0;
    int replaced = 0;
    const auto next = [&] {
        return info.Forward ? SearchForward(edit, search, info.WholeWords)
                            : SearchBackward(edit, search, info.WholeWords);
    };
    // The next search starts beyond the replacement: after it going forwards, before it going
    // backwards. Searching the new text again could find the pattern inside its own replacement
    // and never end.
    const auto replace = [&] {
        // Must be read before the insertion, which changes the selection.
        const QPoint start = edit.PosToPoint(edit.SelStart());
        edit.InsertText(info.ReplaceText);
        ++replaced;
        if (!info.Forward)
            edit.SetCaretPt(start, true);
    };

    if (info.Prompt) {
        bool all = false;
        while (next()) {
            // Once "All" has been answered the remaining matches are replaced without asking.
            const int answer = all ? raAll : ask();
            if (answer == raReplace) {
                replace();
                // Without ReplaceAll a single replacement ends the run.
                if (!info.ReplaceAll)
                    break;
            } else if (answer == raAll) {
                replace();
                // A skipped match needs no action: it stays selected, and the next search starts
                // beyond it. Any other answer ends the loop, and the replacements already made
                // remain and are counted.
                all = true;
            } else if (answer != raSkip) {
                break;
            }
        }
    } else if (info.ReplaceAll) {
        while (next())
            replace();
    } else if (next()) {
        replace();
    }
    return replaced;
}

// ---------------------------------------------------------------------------------------------
// TFindForm

TFindForm::TFindForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FindForm"));
    setWindowTitle(QStringLiteral("Replace text"));

    lblFindText = new QLabel(QStringLiteral("&Text to Find:"), this);
    lblFindText->setObjectName(QStringLiteral("lblFindText"));
    edtFindText = new QLineEdit(this);
    edtFindText->setObjectName(QStringLiteral("edtFindText"));
    lblFindText->setBuddy(edtFindText);
    lblReplaceText = new QLabel(QStringLiteral("&Replace with:"), this);
    lblReplaceText->setObjectName(QStringLiteral("lblReplaceText"));
    edtReplaceText = new QLineEdit(this);
    edtReplaceText->setObjectName(QStringLiteral("edtReplaceText"));
    lblReplaceText->setBuddy(edtReplaceText);

    gbOptions = new QGroupBox(QStringLiteral("Options"), this);
    gbOptions->setObjectName(QStringLiteral("gbOptions"));
    cbCaseSensitive = new QCheckBox(QStringLiteral("&Case Sensitive"), gbOptions);
    cbCaseSensitive->setObjectName(QStringLiteral("cbCaseSensitive"));
    cbWholeWords = new QCheckBox(QStringLiteral("&Whole Words Only"), gbOptions);
    cbWholeWords->setObjectName(QStringLiteral("cbWholeWords"));
    cbPrompt = new QCheckBox(QStringLiteral("&Prompt on Replace"), gbOptions);
    cbPrompt->setObjectName(QStringLiteral("cbPrompt"));
    cbPrompt->setChecked(true);
    auto *options = new QVBoxLayout(gbOptions);
    options->addWidget(cbCaseSensitive);
    options->addWidget(cbWholeWords);
    options->addWidget(cbPrompt);
    options->addStretch();

    gbDirection = new QGroupBox(QStringLiteral("Direction"), this);
    gbDirection->setObjectName(QStringLiteral("gbDirection"));
    rbForward = new QRadioButton(QStringLiteral("&Forwards"), gbDirection);
    rbForward->setObjectName(QStringLiteral("rbForward"));
    rbForward->setChecked(true);
    rbBackward = new QRadioButton(QStringLiteral("&Backwards"), gbDirection);
    rbBackward->setObjectName(QStringLiteral("rbBackward"));
    auto *direction = new QVBoxLayout(gbDirection);
    direction->addWidget(rbForward);
    direction->addWidget(rbBackward);
    direction->addStretch();

    btnReplaceOne = new QPushButton(QStringLiteral("Replace &One"), this);
    btnReplaceOne->setObjectName(QStringLiteral("btnReplaceOne"));
    btnReplaceOne->setDefault(true);
    btnReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    btnReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *texts = new QGridLayout;
    texts->addWidget(lblFindText, 0, 0);
    texts->addWidget(edtFindText, 0, 1);
    texts->addWidget(lblReplaceText, 1, 0);
    texts->addWidget(edtReplaceText, 1, 1);
    texts->setColumnMinimumWidth(1, 220);
    auto *groups = new QHBoxLayout;
    groups->addWidget(gbOptions);
    groups->addWidget(gbDirection);
    auto *left = new QVBoxLayout;
    left->addLayout(texts);
    left->addLayout(groups);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnReplaceOne);
    buttons->addWidget(btnReplaceAll);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(buttons);
    // Ties the dialog's size to its layout, so it shrinks and grows as Prepare hides or shows the
    // replace fields.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(edtFindText, &QLineEdit::textChanged, this, &TFindForm::UpdateButtons);
    // Both buttons accept the dialog; m_replaceAll is what later tells Retrieve which one was
    // pressed.
    connect(btnReplaceOne, &QPushButton::clicked, this, [this] {
        m_replaceAll = false;
        accept();
    });
    connect(btnReplaceAll, &QPushButton::clicked, this, [this] {
        m_replaceAll = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
    PrepareForm(this);
}

// An empty search text cannot be confirmed. An empty replacement can, and deletes the matches.
void TFindForm::UpdateButtons()
{
    const bool any = !edtFindText->text().isEmpty();
    btnReplaceOne->setEnabled(any);
    btnReplaceAll->setEnabled(any);
}

// One dialog serves both finding and replacing, so every visit sets the visible fields, the title
// and the first button's text anew. In find mode that button reads "OK" and the replace widgets
// are hidden.
void TFindForm::Prepare(const TFindInfo &info, bool replaceMode)
{
    m_replaceMode = replaceMode;
    m_replaceAll = false;
    setWindowTitle(replaceMode ? QStringLiteral("Replace text") : QStringLiteral("Find text"));
    btnReplaceOne->setText(replaceMode ? QStringLiteral("Replace &One") : QStringLiteral("&OK"));
    lblReplaceText->setVisible(replaceMode);
    edtReplaceText->setVisible(replaceMode);
    cbPrompt->setVisible(replaceMode);
    btnReplaceAll->setVisible(replaceMode);

    edtFindText->setText(info.FindText);
    edtFindText->selectAll();
    edtFindText->setFocus();
    edtReplaceText->setText(info.ReplaceText);
    cbCaseSensitive->setChecked(!info.IgnoreCase);
    cbWholeWords->setChecked(info.WholeWords);
    cbPrompt->setChecked(info.Prompt);
    rbForward->setChecked(info.Forward);
    rbBackward->setChecked(!info.Forward);
    // setText emits textChanged only when the text differs, so the buttons are set explicitly
    // here.
    UpdateButtons();
}

void TFindForm::Retrieve(TFindInfo &info) const
{
    info.FindText = edtFindText->text();
    info.IgnoreCase = !cbCaseSensitive->isChecked();
    info.WholeWords = cbWholeWords->isChecked();
    info.Forward = rbForward->isChecked();
    // Finding stops here, so the replacement text, prompt and replace-all settings of the last
    // replacement survive it.
    if (!m_replaceMode)
        return;
    info.ReplaceText = edtReplaceText->text();
    info.Prompt = cbPrompt->isChecked();
    info.ReplaceAll = m_replaceAll;
}

// `info` changes only when the dialog is accepted; cancelling leaves the previous settings whole.
bool TFindForm::Execute(TFindInfo &info, bool replaceMode)
{
    Prepare(info, replaceMode);
    if (exec() != QDialog::Accepted)
        return false;
    Retrieve(info);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TReplaceForm

TReplaceForm::TReplaceForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReplaceForm"));
    setWindowTitle(QStringLiteral("Replace ..."));

    lblReplace = new QLabel(QStringLiteral("Replace:"), this);
    lblReplace->setObjectName(QStringLiteral("lblReplace"));
    lblFindText = new QLabel(this);
    lblFindText->setObjectName(QStringLiteral("lblFindText"));
    lblWith = new QLabel(QStringLiteral("with:"), this);
    lblWith->setObjectName(QStringLiteral("lblWith"));
    lblReplaceText = new QLabel(this);
    lblReplaceText->setObjectName(QStringLiteral("lblReplaceText"));
    for (QLabel *value : {lblFindText, lblReplaceText}) {
        // Without this QLabel would guess the format, and a text such as "<b>x</b>" would show as
        // a bold x instead of as typed.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnSkip = new QPushButton(QStringLiteral("&Skip"), this);
    btnSkip->setObjectName(QStringLiteral("btnSkip"));
    btnAll = new QPushButton(QStringLiteral("&All"), this);
    btnAll->setObjectName(QStringLiteral("btnAll"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *texts = new QGridLayout;
    texts->addWidget(lblReplace, 0, 0);
    texts->addWidget(lblFindText, 0, 1);
    texts->addWidget(lblWith, 1, 0);
    texts->addWidget(lblReplaceText, 1, 1);
    texts->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnSkip);
    buttons->addWidget(btnAll);
    buttons->addWidget(btnCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(texts);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Builds the click handler for one button. The answer is stored before the dialog closes,
    // because Execute returns m_answer and ignores the dialog's own result.
    const auto answerWith = [this](int answer) {
        return [this, answer] {
            m_answer = answer;
            if (answer == raCancel)
                reject();
            else
                accept();
        };
    };
    connect(btnOK, &QPushButton::clicked, this, answerWith(raReplace));
    connect(btnSkip, &QPushButton::clicked, this, answerWith(raSkip));
    connect(btnAll, &QPushButton::clicked, this, answerWith(raAll));
    connect(btnCancel, &QPushButton::clicked, this, answerWith(raCancel));
    PrepareForm(this);
}

void TReplaceForm::Prepare(const QString &findText, const QString &replaceText, bool allowAll)
{
    // Closing the prompt any other way (Esc, the title bar) means cancel.
    m_answer = raCancel;
    const QFontMetrics metrics(font());
    lblFindText->setText(metrics.elidedText(findText, Qt::ElideRight, kPromptTextWidth));
    lblReplaceText->setText(metrics.elidedText(replaceText, Qt::ElideRight, kPromptTextWidth));
    // When only one replacement was asked for, there are no further matches to skip to or replace,
    // so only OK and Cancel remain.
    btnSkip->setEnabled(allowAll);
    btnAll->setEnabled(allowAll);
    btnOK->setFocus();
}

// Puts the prompt 8 pixels above the match, or 30 below the match's y if it would touch or pass
// the screen's top. For a 400 x 120 prompt on a 1920 x 1040 screen at (0, 0), a match at (1900,
// 500) gives (1516, 372); at y 100 the top would be -28, so it becomes 130.
QPoint TReplaceForm::PromptPosition(const QPoint &match, const QSize &prompt, const QRect &screen)
{
    int left = std::min(match.x(), screen.x() + screen.width() - 4 - prompt.width());
    // Applied last, so a prompt wider than the screen keeps its left edge visible.
    left = std::max(left, screen.x());
    int top = match.y() - prompt.height() - 8;
    if (top <= screen.y())
        top = match.y() + 30;
    return {left, top};
}

int TReplaceForm::Execute(
    const QString &findText, const QString &replaceText, bool allowAll, const QPoint &match)
{
    Prepare(findText, replaceText, allowAll);
    // The position depends on the prompt's size, so the size must be settled for the new texts
    // first.
    adjustSize();
    // Null when the point lies on no screen; the primary screen then serves instead.
    const QScreen *screen = QGuiApplication::screenAt(match);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(PromptPosition(match, size(), screen->availableGeometry()));
    exec();
    return m_answer;
}

// ---------------------------------------------------------------------------------------------
// TFindReplace

TFindReplace::TFindReplace(QWidget *window)
    : QObject(window)
    , m_window(window)
{ }

// The forms are children of the window, which may have deleted them already. The guarded pointers
// are null in that case and the deletes do nothing.
TFindReplace::~TFindReplace()
{
    delete m_findForm.data();
    delete m_replaceForm.data();
}

// Created on first use and then kept. The window's font is taken over only at creation.
TFindForm *TFindReplace::FindForm()
{
    if (!m_findForm) {
        m_findForm = new TFindForm(m_window);
        if (m_window)
            m_findForm->setFont(m_window->window()->font());
    }
    return m_findForm;
}

TReplaceForm *TFindReplace::ReplaceForm()
{
    if (!m_replaceForm) {
        m_replaceForm = new TReplaceForm(m_window);
        // Set before Prepare runs, which measures the texts with this font to shorten them.
        if (m_window)
            m_replaceForm->setFont(m_window->window()->font());
    }
    return m_replaceForm;
}

// Must run before a search, since the dialog may have changed m_info. Whole words is not part of
// the search object and is passed to the search functions separately.
void TFindReplace::SyncSearch()
{
    m_search.SetPattern(m_info.FindText);
    m_search.SetCaseSensitive(!m_info.IgnoreCase);
}

bool TFindReplace::ExecuteFindForm(bool replaceMode)
{
    return FindForm()->Execute(m_info, replaceMode);
}

// Relies on the match being selected, as it is when ReplaceInEdit asks. The match's start is
// converted from text position to viewport pixel to screen point, so that the prompt can be placed
// clear of it.
int TFindReplace::AskReplace(TCodeEdit &edit)
{
    const QPoint start = edit.PosToPoint(edit.SelStart());
    const QPoint match = edit.viewport()->mapToGlobal(edit.PointToPixel(start));
    return ReplaceForm()->Execute(m_info.FindText, m_info.ReplaceText, m_info.ReplaceAll, match);
}

// False when cancelled as well as when nothing is found, but only the latter beeps.
bool TFindReplace::Find(TCodeEdit &edit)
{
    if (!ExecuteFindForm(false) || m_info.FindText.isEmpty())
        return false;
    SyncSearch();
    return FindNext(edit);
}

// With no search text yet it opens the dialog through Find, which calls back here only once there
// is a text, so the two cannot call each other endlessly.
bool TFindReplace::FindNext(TCodeEdit &edit)
{
    if (m_info.FindText.isEmpty())
        return Find(edit);
    SyncSearch();
    const bool found = m_info.Forward ? SearchForward(edit, m_search, m_info.WholeWords)
                                      : SearchBackward(edit, m_search, m_info.WholeWords);
    if (!found)
        QApplication::beep();
    return found;
}

// Returns the number of replacements; 0 also stands for a cancelled dialog.
int TFindReplace::Replace(TCodeEdit &edit)
{
    if (!ExecuteFindForm(true) || m_info.FindText.isEmpty())
        return 0;
    SyncSearch();
    return ReplaceInEdit(edit, m_search, m_info, [this, &edit] { return AskReplace(edit); });
}
