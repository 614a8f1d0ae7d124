// The data grid's find dialog: conditions "field=value" on one or more fields, found by the
// first row whose every named field matches its value, exactly or as its beginning, with or
// without regard to case.
#pragma once

#include "shell/MessageBox.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class TTableDataModel;

class TTableFindFrm : public QDialog
{
    Q_OBJECT
public:
    // The fields of the model's data set are offered, field preselected.
    TTableFindFrm(TTableDataModel *model, const QString &field, QWidget *parent = nullptr);

    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }

    // "Add": a condition for every selected field with the value; false (with a message) when
    // there is no value.
    bool AddClick();
    void DeleteClick();
    // "OK": the row found (the dialog closes), or -1 with a message (the dialog stays).
    int OkClick();

    QListWidget *FieldList() const { return m_fields; }
    QListWidget *Conditions() const { return m_conditions; }
    QLineEdit *ValueBox() const { return m_value; }
    QCheckBox *CaseInsensitive() const { return m_case; }
    QCheckBox *PartialKey() const { return m_partial; }
    int FoundRow() const { return m_found; }

    // The first row (reading further rows as needed) whose fields match the values, in order;
    // -1 when none does.
    static int Locate(TTableDataModel *model, const QStringList &fields, const QStringList &values,
        bool caseInsensitive, bool partialKey);

private:
    TTableDataModel *m_model;
    TMessageBoxFn m_messageBox;
    QListWidget *m_fields = nullptr;
    QLineEdit *m_value = nullptr;
    QListWidget *m_conditions = nullptr;
    QCheckBox *m_case = nullptr;
    QCheckBox *m_partial = nullptr;
    int m_found = -1;
};
