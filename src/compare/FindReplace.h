// Find and replace in an editor pane of the compare tool: the options dialog (TFindForm), the
// prompt asked before each replacement (TReplaceForm), the searches forwards and backwards from
// the caret, the replace loop, and TFindReplace, which ties them to the find settings a file view
// keeps and runs the "Find", "Find Next" and "Replace" commands in whichever pane has the focus.
//
// Searches go line by line from the selection: forwards from its end, backwards from its start,
// so repeating a search moves on from the match it selected last.
#pragma once

#include "compare/Searches.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class TCodeEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// ASCII letters and digits make words; anything else, or the line's end, bounds them.
bool IsWholeWord(QStringView line, qsizetype pos, qsizetype length);

// Select the next match after the selection (or caret), or the previous one before it; false,
// leaving the caret where it was, when there is none.
bool SearchForward(TCodeEdit &edit, TBaseSearch &search, bool wholeWords);
bool SearchBackward(TCodeEdit &edit, TBaseSearch &search, bool wholeWords);

enum TReplaceAnswer { raReplace = 0, raSkip = 1, raAll = 2, raCancel = 3 };

// Replaces as the options say, asking `ask` before each replacement when info.Prompt is set (the
// match is selected while it asks). Each replacement is one undo step. Returns the number made.
int ReplaceInEdit(
    TCodeEdit &edit, TBaseSearch &search, const TFindInfo &info, const std::function<int()> &ask);

class TFindForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFindForm(QWidget *parent = nullptr);

    // Find mode shows only what a search needs, with "&OK" for its first button.
    void Prepare(const TFindInfo &info, bool replaceMode);
    void Retrieve(TFindInfo &info) const;
    bool Execute(TFindInfo &info, bool replaceMode);
    bool ClosedWithReplaceAll() const { return m_replaceAll; }

private:
    void UpdateButtons();

    QLabel *lblFindText;
    QLineEdit *edtFindText;
    QLabel *lblReplaceText;
    QLineEdit *edtReplaceText;
    QGroupBox *gbOptions;
    QCheckBox *cbCaseSensitive;
    QCheckBox *cbWholeWords;
    QCheckBox *cbPrompt;
    QGroupBox *gbDirection;
    QRadioButton *rbForward;
    QRadioButton *rbBackward;
    QPushButton *btnReplaceOne;
    QPushButton *btnReplaceAll;
    QPushButton *btnCancel;
    bool m_replaceMode = false;
    bool m_replaceAll = false;
};

class TReplaceForm : public QDialog
{
    Q_OBJECT

public:
    explicit TReplaceForm(QWidget *parent = nullptr);

    // "&Skip" and "&All" are offered only when all matches are being replaced.
    void Prepare(const QString &findText, const QString &replaceText, bool allowAll);
    int Answer() const { return m_answer; }
    // Shows the prompt beside the match (a screen point) and returns a TReplaceAnswer.
    int Execute(const QString &findText, const QString &replaceText, bool allowAll, const QPoint &match);
    // Above the match, or below it when there is no room above; never past the right edge.
    static QPoint PromptPosition(const QPoint &match, const QSize &prompt, const QRect &screen);

private:
    QLabel *lblReplace;
    QLabel *lblFindText;
    QLabel *lblWith;
    QLabel *lblReplaceText;
    QPushButton *btnOK;
    QPushButton *btnSkip;
    QPushButton *btnAll;
    QPushButton *btnCancel;
    int m_answer = raCancel;
};

// The find settings of one view and its commands. The dialogs are created on first use, with
// the window's font, and kept for the next.
class TFindReplace : public QObject
{
    Q_OBJECT

public:
    explicit TFindReplace(QWidget *window = nullptr);
    ~TFindReplace() override;

    TFindInfo &FindInfo() { return m_info; }
    TSearch &Search() { return m_search; }
    TFindForm *FindForm();
    TReplaceForm *ReplaceForm();

    bool Find(TCodeEdit &edit); // asks for the text, then finds
    bool FindNext(TCodeEdit &edit); // beeps when nothing is found
    int Replace(TCodeEdit &edit); // asks for the texts, then replaces; the number replaced

protected:
    virtual bool ExecuteFindForm(bool replaceMode);
    virtual int AskReplace(TCodeEdit &edit);

private:
    void SyncSearch();

    QWidget *m_window;
    TFindInfo m_info;
    TSearch m_search;
    QPointer<TFindForm> m_findForm;
    QPointer<TReplaceForm> m_replaceForm;
};
