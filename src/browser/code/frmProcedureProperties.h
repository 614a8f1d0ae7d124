// The stored-code pane of the schema browser: the source of a procedure, function, package or
// type (and a package's or a type's body), each with the compiler's errors under it, the
// arguments, the grants and synonyms, what uses the object and what it uses, and the commands
// that open the editor and the runner, compile, drop and refresh it.
#pragma once

#include "model/OraProcSource.h"
#include "shell/MessageBox.h"
#include "shell/frmBaseform.h"

#include <QMessageBox>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class TMainFrm;
class TSchemaBrowserFrm;

// What the pane hands to the stored-code editor and the runner, which live outside the browser;
// the program installs them. A command whose entry is missing is not offered.
struct TStoredCodeCommands
{
    // Opens an editor on the object (exists: read from the dictionary, else its templates) on
    // tab 0 (code) or 1 (body), the caret at line and column when line > 0.
    std::function<void(
        TMainFrm *mainForm, const TProcSource &source, bool exists, int tab, int line, int column)>
        OpenEditor;
    // Runs the runner dialog for the object; modal.
    std::function<void(QWidget *parent, const TProcSource &source)> Run;
    // The New Object dialog: a new object, or nothing when cancelled.
    std::function<std::unique_ptr<TProcSource>(QWidget *parent, const TProcSource &context)> NewObject;
};

class TProcedurePropertiesFrm : public TBaseform
{
    Q_OBJECT
public:
    using QuestionFn = std::function<QMessageBox::StandardButton(QWidget *parent, const QString &text)>;

    explicit TProcedurePropertiesFrm(QWidget *parent = nullptr);
    ~TProcedurePropertiesFrm() override;

    void SetHooks(TMessageBoxFn messageBox);
    static void SetCommands(TStoredCodeCommands commands);
    // The kind of code the pane's object kind shows (Packages, Procedures, Functions, Types).
    static TCodeType CodeTypeOfKind(int kind);
    // The browser kind that lists objects of the code type (a package body under Packages).
    static int KindOfCodeType(TCodeType codeType);

    void LoadObject(const QString &objectName, const QString &schemaName) override;

    TProcSource *Source() const { return m_source.get(); }
    QString Header() const;
    QLineEdit *NameBox() const { return m_name; }
    QLineEdit *OwnerBox() const { return m_owner; }
    QTabWidget *Tabs() const { return m_tabs; }
    QTextEdit *CodeView() const { return m_code; }
    QTextEdit *BodyView() const { return m_body; }
    QTreeWidget *CodeErrors() const { return m_codeErrors; }
    QTreeWidget *BodyErrors() const { return m_bodyErrors; }
    QTreeWidget *Arguments() const { return m_arguments; }
    QTreeWidget *GrantList() const { return m_grants; }
    QTreeWidget *SynonymList() const { return m_synonyms; }
    QAction *Command(const QString &name) const;

    // The commands.
    bool CreateClick(); // the New Object dialog, then an editor on its templates
    bool AlterClick(int tab = 0, int line = 0, int column = 0);
    void ExecuteClick();
    bool CompileClick();
    bool DropClick();
    void RefreshClick();
    // The grant and synonym dialogs; the lists are read again when they report a change.
    bool GrantClick();
    bool CreateSynonymClick();
    bool DropSynonymClick(); // the synonym of the current row, after the question

private:
    void showTab(int index);
    void updateCommands();
    void fillErrors(QTreeWidget *list, bool body);
    TMainFrm *mainForm() const;
    TSchemaBrowserFrm *browser() const;
    void refreshGrants();
    void refreshSynonyms(bool inBrowserToo); // and the browser's Synonyms kind

    std::unique_ptr<TProcSource> m_source;
    QLabel *m_header = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_owner = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTextEdit *m_code = nullptr;
    QTextEdit *m_body = nullptr;
    QTreeWidget *m_codeErrors = nullptr;
    QTreeWidget *m_bodyErrors = nullptr;
    QTreeWidget *m_arguments = nullptr;
    QTreeWidget *m_grants = nullptr;
    QTreeWidget *m_synonyms = nullptr;
    QTreeWidget *m_usedBy = nullptr;
    QTreeWidget *m_uses = nullptr;
    TMessageBoxFn m_messageBox;
};
