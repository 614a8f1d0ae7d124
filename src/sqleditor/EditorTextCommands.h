// The text commands the SQL editor window and the stored-code editor share: find and replace
// over whichever editor their window has in front (the active page's, the visible tab's), with
// the one modeless dialog they keep, and the paragraph alignment buttons.
#pragma once

#include <QObject>

#include <functional>

class QAction;
class QTextEdit;
class QWidget;
class TFindDialog;

class TEditorFind : public QObject
{
    Q_OBJECT
public:
    using EditorFn = std::function<QTextEdit *()>;
    using InformFn = std::function<void(const QString &text)>;

    // editor gives the editor to search at each call (nullptr: none); inform shows the
    // information boxes ("not found", the replace count).
    TEditorFind(QWidget *owner, EditorFn editor, InformFn inform);

    // Collapses the selection to the caret and shows the dialog, the selected text (one line)
    // as the search text.
    void Open(bool replace);
    // Selects the next match from the caret, or from the selection's end; without one, and
    // unless quiet, says so.
    bool FindNext(
        const QString &text, bool matchCase, bool wholeWord, bool fromSelectionEnd, bool quiet = false);
    // Replaces the selection when it is the search text, then finds the next; with all, until
    // no match is left, the caret returning where it was and the count shown. One undo step.
    int Replace(const QString &text, const QString &replacement, bool matchCase, bool wholeWord, bool all);
    TFindDialog *Dialog() const { return m_dialog; }

private:
    void keepInSight(QTextEdit *editor);

    QWidget *m_owner;
    EditorFn m_editor;
    InformFn m_inform;
    TFindDialog *m_dialog = nullptr; // a child of the owner
};

// Sets the alignment of the editor's current paragraphs (the buttons' slot: releasing a button
// aligns left) and presses the button that matches.
void SetEditorAlignment(QTextEdit *editor, Qt::Alignment alignment);
void SyncAlignmentButtons(const QTextEdit *editor, QAction *left, QAction *center, QAction *right);
