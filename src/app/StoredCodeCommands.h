// Ties the schema browser's stored-code pane to the stored-code editor, the runner and the New
// Object dialog of the SQL editor subsystem; the program installs it once at start.
#pragma once

#include "browser/code/frmProcedureProperties.h"
#include "browser/frmSchemaBrowser.h"
#include "shell/frmMain.h"
#include "sqleditor/frmProcedureDetail.h"
#include "sqleditor/frmProcedureEditor.h"
#include "sqleditor/frmProcedureRun.h"

#include <QTabWidget>

inline void InstallStoredCodeCommands(
    TMessageBoxFn messageBox = {}, TProcedureEditorFrm::QuestionFn question = {})
{
    TStoredCodeCommands c;
    c.OpenEditor = [messageBox, question](TMainFrm *mainForm, const TProcSource &source, bool exists, int tab,
                       int line, int column) {
        TProcedureEditorFrm *editor = OpenProcedureEditor(
            mainForm, source.Owner, source.Name, source.CodeType, exists, [&](TProcedureEditorFrm *e) {
                if (messageBox)
                    e->SetMessageBox(messageBox);
                if (question)
                    e->SetQuestion(question);
                // A unit made or changed in the editor shows at once in the browsers of its schema.
                QObject::connect(e, &TProcedureEditorFrm::Compiled, mainForm,
                    [mainForm](const QString &owner, TCodeType codeType) {
                        for (TSchemaBrowserFrm *b : mainForm->findChildren<TSchemaBrowserFrm *>())
                            if (b->SchemaName.compare(owner, Qt::CaseInsensitive) == 0)
                                b->RefreshKind(TProcedurePropertiesFrm::KindOfCodeType(codeType));
                    });
            });
        if (!editor)
            return;
        if (tab == 1 && editor->HasBody())
            editor->Tabs()->setCurrentIndex(1);
        if (line > 0)
            editor->GoTo(line, column);
    };
    c.Run = [messageBox](QWidget *parent, const TProcSource &source) {
        TProcedureRunFrm run(parent);
        if (messageBox)
            run.SetMessageBox(messageBox);
        if (run.Init(source.Session, source.Owner, source.Name, source.CodeType))
            run.exec();
    };
    c.NewObject = [](QWidget *parent, const TProcSource &context) {
        return TProcedureDetailFrm::Run(context, parent);
    };
    TProcedurePropertiesFrm::SetCommands(std::move(c));
}
