// The stored-code pane of the schema browser: the source of a procedure, function, package or
// type (and a package's body), each with the compiler's errors under it, the arguments, what
// uses the object and what it uses, and the commands that open the editor and the runner,
// compile, drop and refresh it.
#pragma once

#include "model/OraProcSource.h"
#include "shell/MessageBox.h"
#include "shell/frmBaseform.h"

#include <QMessageBox>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QTabWidget;
class QTreeWidget;
class TMainFrm;
class TSQLTextEdit;
class TProcedureEditorFrm;

class TProcedurePropertiesFrm : public TBaseform
{
    Q_OBJECT
public:
    using QuestionFn = std::function<QMessageBox::StandardButton(QWidget *parent, const QString &text)>;
    using RunFn = std::function<void(TProcSource *source)>;

    explicit TProcedurePropertiesFrm(QWidget *parent = nullptr);
    ~TProcedurePropertiesFrm() override;

    void SetHooks(TMessageBoxFn messageBox, QuestionFn question);
    // What "Execute Procedure" opens; the runner dialog unless a test replaces it.
    void SetRunFunction(RunFn fn) { m_run = std::move(fn); }
    // The kind of code the pane's object kind shows (Packages, Procedures, Functions, Types).
    static TCodeType CodeTypeOfKind(int kind);

    void LoadObject(const QString &objectName, const QString &schemaName) override;

    TProcSource *Source() const { return m_source.get(); }
    QString Header() const;
    QTabWidget *Tabs() const { return m_tabs; }
    TSQLTextEdit *CodeView() const { return m_code; }
    TSQLTextEdit *BodyView() const { return m_body; }
    QTreeWidget *CodeErrors() const { return m_codeErrors; }
    QTreeWidget *BodyErrors() const { return m_bodyErrors; }
    QTreeWidget *Arguments() const { return m_arguments; }
    QAction *Command(const QString &name) const;

    // The commands.
    TProcedureEditorFrm *CreateClick(); // the New Object dialog, then an editor on its templates
    TProcedureEditorFrm *AlterClick();
    void ExecuteClick();
    bool CompileClick();
    bool DropClick();
    void RefreshClick();

private:
    void showTab(int index);
    void fillErrors(QTreeWidget *list, bool body);
    TMainFrm *mainForm() const;

    std::unique_ptr<TProcSource> m_source;
    QLabel *m_header = nullptr;
    QTabWidget *m_tabs = nullptr;
    TSQLTextEdit *m_code = nullptr;
    TSQLTextEdit *m_body = nullptr;
    QTreeWidget *m_codeErrors = nullptr;
    QTreeWidget *m_bodyErrors = nullptr;
    QTreeWidget *m_arguments = nullptr;
    QTreeWidget *m_usedBy = nullptr;
    QTreeWidget *m_uses = nullptr;
    TMessageBoxFn m_messageBox;
    QuestionFn m_question;
    RunFn m_run;
};
