// The stored-code editor: a child window that edits one procedure, function, package or type,
// with the package body on a tab of its own, compiles both with CREATE OR REPLACE and lists the
// compiler's errors of the tab shown; choosing an error puts the caret where it points.
//
// Nothing typed is lost: a compile that fails keeps the text modified, and closing asks while
// either editor (the one shown or the hidden one) holds text not compiled cleanly.
#pragma once

#include "model/OraProcSource.h"
#include "shell/MessageBox.h"
#include "shell/PendingChanges.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>

class OraSession;
class QAction;
class QLabel;
class QMdiSubWindow;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBarConnection;
class TEditorFind;
class TMainFrm;
class TSQLTextEdit;

class TProcedureEditorFrm : public QMainWindow, public TPendingChanges
{
    Q_OBJECT
public:
    using QuestionFn = std::function<QMessageBox::StandardButton(QWidget *parent, const QString &text)>;
    using FileDialogFn = std::function<QString(QWidget *parent, bool save, const QString &start)>;
    using RunFn = std::function<void(TProcedureEditorFrm *editor)>;
    using NewObjectFn
        = std::function<std::unique_ptr<TProcSource>(QWidget *parent, const TProcSource &context)>;

    explicit TProcedureEditorFrm(QWidget *parent = nullptr);
    ~TProcedureEditorFrm() override;

    // The initialiser: the editor works on its own copy of the object (owner, name, kind) on the
    // connection's session. exists: read the source from the dictionary; else the templates of a
    // new object.
    QMdiSubWindow *Init(TBarConnection *connection, TMainFrm *mainForm, const QString &owner,
        const QString &name, TCodeType codeType, bool exists);

    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }
    void SetQuestion(QuestionFn fn) { m_question = std::move(fn); }
    void SetFileDialog(FileDialogFn fn) { m_fileDialog = std::move(fn); }
    // What "Run" opens; the runner dialog unless a test replaces it.
    void SetRunFunction(RunFn fn) { m_run = std::move(fn); }
    // What "Create new PL/SQL object" asks for the new object; the New Object dialog unless a
    // test replaces it.
    void SetNewObjectFunction(NewObjectFn fn) { m_newObject = std::move(fn); }

    TProcSource *Source() const { return m_source.get(); }
    OraSession *Session() const { return m_session.get(); }
    TSQLTextEdit *CodeEditor() const { return m_edtCode; }
    TSQLTextEdit *BodyEditor() const { return m_edtBody; }
    TSQLTextEdit *VisibleEditor() const;
    QTabWidget *Tabs() const { return m_pcCode; }
    QTreeWidget *ErrorList() const { return m_lvErrors; }
    QAction *Command(const QString &name) const;
    QString StatusText(int panel) const;
    // A package or a type: the "Body" tab holds its body.
    bool HasBody() const { return m_source && m_source->HasBody(); }
    // True while the editor holds text that no clean compile has stored.
    bool CodeModified() const;
    bool BodyModified() const;

    // Commands, public so that tests drive the window as a user would.
    // Sends the package header and, when that compiled without error, the package body; true
    // when every text sent compiled clean.
    bool Compile();
    void RefreshErrors();
    // Puts the caret on the line and column of an error row of the list.
    void GoToError(QTreeWidgetItem *item);
    // Puts the caret on a line and column (counted from 1) of the visible editor.
    void GoTo(int line, int column);
    bool OpenFile(const QString &fileName = QString());
    bool SaveFile(const QString &fileName = QString());
    void RunClick();
    // "Create new PL/SQL object": after offering to compile the work not stored, names a new
    // object and puts its templates into the editors; false when cancelled at either step.
    bool NewObjectClick();
    TEditorFind *Finder() const { return m_find; }

    QStringList PendingChanges() const override;
    bool SettlePendingChanges(bool keep) override;

Q_SIGNALS:
    // After each compile that sent text to the server: the object now exists there, valid or
    // not, so lists of the owner's stored code are out of date.
    void Compiled(const QString &owner, TCodeType codeType);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void updateCaption(const QString &what);
    void updateStatus();
    void updateCommands();
    bool compileText(const QString &text);
    QMessageBox::StandardButton ask(const QString &text);
    void showMessage(QMessageBox::Icon icon, const QString &text);
    QString saveQuestion() const;
    // Yes compiles (false when that fails), No drops the work, Cancel gives false; true at once
    // when nothing is modified.
    bool offerToSave();
    void startObject(const TProcSource &made);

    std::unique_ptr<TProcSource> m_source;
    std::shared_ptr<OraSession> m_session;
    QPointer<TMainFrm> m_mainForm;
    TBarConnection *m_connection = nullptr;
    QString m_server;
    QString m_userName;
    QString m_windowName;
    QTabWidget *m_pcCode = nullptr;
    TSQLTextEdit *m_edtCode = nullptr;
    TSQLTextEdit *m_edtBody = nullptr;
    QTreeWidget *m_lvErrors = nullptr;
    QLabel *m_status[4] = {};
    bool m_valid = true;
    bool m_pendingSettled = false;
    TMessageBoxFn m_messageBox;
    QuestionFn m_question;
    FileDialogFn m_fileDialog;
    RunFn m_run;
    NewObjectFn m_newObject;
    TEditorFind *m_find = nullptr;
};

// Opens a stored-code editor on the main window's active connection; nullptr without one.
TProcedureEditorFrm *OpenProcedureEditor(TMainFrm *mainForm, const QString &owner, const QString &name,
    TCodeType codeType, bool exists, const std::function<void(TProcedureEditorFrm *)> &prepare = {});
