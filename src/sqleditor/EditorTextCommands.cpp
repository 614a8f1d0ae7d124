/*
 * Finds and replaces text in the editor that a callback names, and sets or shows paragraph
 * alignment. Open keeps one dialog whose signals lead to FindNext and Replace. FindNext selects
 * the match it finds, and Replace relies on that: it changes the selection when it equals the
 * search text, then calls FindNext for the next one. The search runs from the caret to the end of
 * the document and does not wrap.
 */
#include "sqleditor/EditorTextCommands.h"

#include "dbaccess/Translate.h"
#include "sqleditor/FindDialog.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {

QString notFoundText()
{
    return TranslateString(
        QStringLiteral("strSearchTextNotFound"), QStringLiteral("The search text is not found."));
}

} // namespace

// The editor callback is asked again at each command, so an open dialog follows a change of
// editor. The owner deletes this object as its QObject child.
TEditorFind::TEditorFind(QWidget *owner, EditorFn editor, InformFn inform)
    : QObject(owner)
    , m_owner(owner)
    , m_editor(std::move(editor))
    , m_inform(std::move(inform))
{ }

void TEditorFind::Open(bool replace)
{
    QTextEdit *e = m_editor();
    if (!e)
        return;
    // The selection collapses to the caret; the search starts there.
    QTextCursor c = e->textCursor();
    // Read before clearSelection, which would leave nothing to offer as search text.
    const QString selected = c.selectedText();
    c.clearSelection();
    e->setTextCursor(c);
    if (!m_dialog) {
        m_dialog = new TFindDialog(m_owner);
        connect(m_dialog, &TFindDialog::findNext, this, [this] {
            // The fields are read when the signal arrives, so later edits in the dialog count.
            FindNext(
                m_dialog->FindText(), m_dialog->MatchCase(), m_dialog->WholeWord(), m_dialog->ReplaceMode());
        });
        connect(m_dialog, &TFindDialog::replaceOne, this, [this] {
            Replace(m_dialog->FindText(), m_dialog->ReplaceText(), m_dialog->MatchCase(),
                m_dialog->WholeWord(), false);
        });
        connect(m_dialog, &TFindDialog::replaceAll, this, [this] {
            Replace(m_dialog->FindText(), m_dialog->ReplaceText(), m_dialog->MatchCase(),
                m_dialog->WholeWord(), true);
        });
    }
    m_dialog->SetReplaceMode(replace);
    // selectedText marks a line break with a paragraph separator. A selection over several lines
    // is not taken over, and the previous search text stays.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        m_dialog->FindEdit()->setText(selected);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    m_dialog->FindEdit()->setFocus();
    m_dialog->FindEdit()->selectAll();
}

bool TEditorFind::FindNext(
    const QString &text, bool matchCase, bool wholeWord, bool fromSelectionEnd, bool quiet)
{
    QTextEdit *e = m_editor();
    if (!e || text.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    const QTextCursor from = e->textCursor();
    QTextCursor start(e->document());
    // The two differ when text was selected backwards. In "abab" with 0 to 2 selected from right
    // to left, the caret is at 0 and finds the same "ab" again, while the selection's end finds 2
    // to 4.
    start.setPosition(fromSelectionEnd ? from.selectionEnd() : from.position());
    const QTextCursor found = e->document()->find(text, start, flags);
    // Restored before the message below, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (found.isNull()) {
        if (!quiet && m_inform)
            m_inform(notFoundText());
        return false;
    }
    e->setTextCursor(found);
    keepInSight(e);
    return true;
}

// A dialog over the found text moves above or below the caret.
void TEditorFind::keepInSight(QTextEdit *e)
{
    if (!m_dialog || !m_dialog->isVisible())
        return;
    const QRect at = e->cursorRect();
    const QRect caret(e->viewport()->mapToGlobal(at.topLeft()), at.size());
    if (!m_dialog->frameGeometry().intersects(caret))
        return;
    const QScreen *screen = e->screen();
    const int half = screen ? screen->geometry().center().y() : 0;
    // In the upper half of the screen the dialog goes below the caret, else above. With the centre
    // at 540 and a dialog 200 high, a caret top of 800 gives 800 - 20 - 200 = 580.
    const int top = caret.top() < half ? caret.bottom() + 40 : caret.top() - 20 - m_dialog->height();
    m_dialog->move(m_dialog->x(), top);
}

int TEditorFind::Replace(
    const QString &text, const QString &replacement, bool matchCase, bool wholeWord, bool all)
{
    QTextEdit *e = m_editor();
    if (!e || text.isEmpty())
        return 0;
    const int caret = e->textCursor().position();
    int count = 0;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QTextCursor c = e->textCursor();
    // Edit blocks belong to the document, so the inserts made through other cursors join this one
    // and a single undo reverts them all.
    c.beginEditBlock();
    for (;;) {
        QTextCursor now = e->textCursor();
        // Without a matching selection the pass only searches, so a first single replace may just
        // select a match. Replacing all "a" by "xx" in "a b a" from 0 selects 0 to 1, inserts,
        // selects 5 to 6, inserts, and ends with a count of 2.
        if (now.hasSelection() && QString::compare(now.selectedText(), text, cs) == 0) {
            now.insertText(replacement);
            e->setTextCursor(now);
            ++count;
        }
        const int before = e->textCursor().position();
        // Searching from the selection's end skips the text just inserted, so replacing "a" by
        // "aa" comes to an end. For all, the search is quiet, as the summary below reports the
        // result.
        const bool found = FindNext(text, matchCase, wholeWord, true, all);
        if (!all || !found || e->textCursor().position() == before)
            break;
    }
    c.endEditBlock();
    if (all) {
        QTextCursor back = e->textCursor();
        // characterCount includes the final paragraph separator, so the last valid position is one
        // less. A caret at 50 in a text shrunk to 40 characters goes to 40.
        back.setPosition(qMin(caret, e->document()->characterCount() - 1));
        e->setTextCursor(back);
        if (m_inform)
            m_inform(count > 0 ? TranslateString(
                         QStringLiteral("strReplacedOccurances"), QStringLiteral("Replaced %d occurances."))
                                     .replace(QLatin1String("%d"), QString::number(count))
                               : notFoundText());
    }
    return count;
}

void SetEditorAlignment(QTextEdit *editor, Qt::Alignment alignment)
{
    if (editor)
        editor->setAlignment(alignment);
}

void SyncAlignmentButtons(const QTextEdit *editor, QAction *left, QAction *center, QAction *right)
{
    if (!editor)
        return;
    const Qt::Alignment a = editor->alignment();
    // Left stands for whatever is neither centred nor right, justified text included.
    left->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    center->setChecked(bool(a & Qt::AlignHCenter));
    right->setChecked(bool(a & Qt::AlignRight));
}
