// The view pane (one view: its columns, data, grants, triggers, synonyms, what uses it and what it
// uses, and its script) and the view dialog that creates or replaces a view through TView.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

class TQueryDataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TView;

class TViewPropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TViewPropertiesFrm(QWidget *parent = nullptr);
    ~TViewPropertiesFrm() override;

    void Refresh() override;
    TView *View() const { return m_view.get(); }
    TQueryDataGrid *DataGrid() const { return m_data; }

    void CreateView();
    void AlterView();
    void DropView();
    // The table command dialog's rename; the pane then shows the view under its new name.
    void RenameView();
    void CompileView();
    void LoadTriggers();
    // The trigger of the trigger grid's current row: drop, enable, disable or compile (the
    // command codes of the command dialogs).
    void TriggerCommand(int command);
    void SwitchAllTriggers(bool enable);

protected:
    void pageShown(int index) override;

private:
    void addPopupCommands();
    void loadData();
    void showTriggerScript();
    QString pageName(int index) const;

    std::unique_ptr<TView> m_view;
    TQueryDataGrid *m_data = nullptr;
    QTextEdit *m_triggerScript = nullptr;
};

class TViewDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TViewDetailFrm(TView *view, QWidget *parent = nullptr);

    static bool Run(TView *view, const TMessageBoxFn &messageBox = {});

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    TView *m_view;
    QComboBox *m_schema;
    QLineEdit *m_name;
    QPlainTextEdit *m_query;
    QCheckBox *m_restrict;
    QRadioButton *m_readOnly;
    QRadioButton *m_checkOption;
    QLineEdit *m_constraint;
    QCheckBox *m_force;
    QPlainTextEdit *m_comment;
};
