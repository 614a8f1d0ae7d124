// The column dialog ("Table Columns"): adds a column to a table or modifies one, optionally with a
// check constraint and a foreign key on the new column, and a comment. It shows the ALTER TABLE
// text on its "DDL" page and runs that page's text with "Execute"; the dialog stays open with
// everything typed when the text cannot be built or the server refuses it.
#pragma once

#include "shell/MessageBox.h"

#include <QDialog>

class OraSession;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

class TTableColumnsFrm : public QDialog
{
    Q_OBJECT
public:
    TTableColumnsFrm(const QString &tableName, const QString &owner, OraSession *session,
        const QString &columnName, QWidget *parent = nullptr);

    // Modal; an empty column name adds one. The pane reloads its columns afterwards in any case.
    static void Run(const QString &tableName, const QString &owner, OraSession *session,
        const QString &columnName, QWidget *parent = nullptr);
    // Tests read the warnings through this instead of a modal box.
    static void SetMessageBox(TMessageBoxFn fn);

    // The statement as the controls give it; empty after a warning naming what is missing.
    QString BuildDDL();
    // Builds the text, puts it on the "DDL" page and runs the page; true when it ran.
    bool Execute();

private:
    void loadColumn();
    void typeChanged();
    void dataTypeKindChanged();
    void loadTables(QComboBox *owners, QComboBox *tables);
    void loadFkColumns();
    void warn(const QString &text);

    QString m_table;
    QString m_owner;
    OraSession *m_session = nullptr;
    QString m_column;
    QString m_caption; // "Add Column to ..." or "Modify Column on ...", set once shown
    QString m_loadedNullable; // "Y" or "N" as read, for a modify

    QTabWidget *m_pages = nullptr;
    QWidget *m_checkPage = nullptr;
    QWidget *m_fkPage = nullptr;
    QWidget *m_ddlPage = nullptr;
    QLineEdit *m_tableName = nullptr;
    QLineEdit *m_columnName = nullptr;
    QRadioButton *m_oracleType = nullptr;
    QRadioButton *m_userType = nullptr;
    QComboBox *m_schema = nullptr;
    QComboBox *m_type = nullptr;
    QSpinBox *m_size = nullptr;
    QSpinBox *m_scale = nullptr;
    QWidget *m_sizeType = nullptr;
    QRadioButton *m_byte = nullptr;
    QRadioButton *m_char = nullptr;
    QComboBox *m_userTypeName = nullptr;
    QCheckBox *m_nullable = nullptr;
    QLineEdit *m_default = nullptr;
    QPlainTextEdit *m_comment = nullptr;
    QLineEdit *m_checkName = nullptr;
    QPlainTextEdit *m_checkCondition = nullptr;
    QLineEdit *m_fkName = nullptr;
    QComboBox *m_fkSchema = nullptr;
    QComboBox *m_fkTable = nullptr;
    QComboBox *m_fkColumn = nullptr;
    QComboBox *m_fkStatus = nullptr;
    QComboBox *m_fkValidation = nullptr;
    QComboBox *m_fkDeleteRule = nullptr;
    QCheckBox *m_fkDeferrable = nullptr;
    QComboBox *m_fkDeferral = nullptr;
    QComboBox *m_exceptOwner = nullptr;
    QComboBox *m_exceptTable = nullptr;
    QPlainTextEdit *m_ddl = nullptr;
    QPushButton *m_execute = nullptr;
};
