// The constraint dialog: creates a primary or unique key, a check or a foreign key of a table by
// filling the constraint handed in from its controls; the "DDL" page shows the constraint's own
// create script and "Execute" runs that page's text through the constraint.
#pragma once

#include "shell/MessageBox.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QWidget;
class TConstraint;

class TTableConstraintsFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TTableConstraintsFrm(TConstraint &constraint, QWidget *parent = nullptr);

    // Modal; true when Execute succeeded. The constraint's kind chooses the page, its owner and
    // table name are the caller's.
    static bool Run(TConstraint &constraint, QWidget *parent = nullptr);
    static void SetMessageBox(TMessageBoxFn fn);

    // Fills the constraint from the controls; false after a warning naming what is missing.
    bool FormToModel();
    bool Execute();

private:
    struct TSide
    {
        QComboBox *Schema = nullptr;
        QComboBox *Table = nullptr;
        QListWidget *Available = nullptr;
        QListWidget *Selected = nullptr;
    };
    QWidget *buildSide(TSide &side, QWidget *parent, const char *prefix, const char *selectedCaption);
    void loadTables(QComboBox *schema, QComboBox *table);
    void loadColumns(TSide &side);
    void warn(const QString &text);

    TConstraint &m_constraint;
    QString m_caption;
    QTabWidget *m_pages = nullptr;
    QWidget *m_keyPage = nullptr, *m_checkPage = nullptr, *m_fkPage = nullptr, *m_ddlPage = nullptr;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_oracleName = nullptr;
    QRadioButton *m_primary = nullptr;
    QRadioButton *m_unique = nullptr;
    TSide m_key;
    TSide m_fk;
    TSide m_ref;
    QComboBox *m_checkSchema = nullptr;
    QComboBox *m_checkTable = nullptr;
    QPlainTextEdit *m_condition = nullptr;
    // Physical Attributes
    QLineEdit *m_pctFree = nullptr, *m_tablespace = nullptr, *m_initial = nullptr, *m_next = nullptr,
              *m_minExtents = nullptr, *m_maxExtents = nullptr, *m_pctIncrease = nullptr,
              *m_freeLists = nullptr, *m_freeGroups = nullptr;
    QComboBox *m_bufferPool = nullptr;
    QCheckBox *m_usingIndex = nullptr;
    // Options
    QRadioButton *m_enabled = nullptr;
    QRadioButton *m_validate = nullptr;
    QCheckBox *m_deferrable = nullptr;
    QGroupBox *m_deferral = nullptr;
    QRadioButton *m_deferred = nullptr;
    QRadioButton *m_immediate = nullptr;
    QRadioButton *m_rely = nullptr;
    QGroupBox *m_deleteRuleBox = nullptr;
    QButtonGroup *m_deleteRule = nullptr;
    QGroupBox *m_exceptions = nullptr;
    QComboBox *m_exceptOwner = nullptr;
    QComboBox *m_exceptTable = nullptr;
    QPlainTextEdit *m_ddl = nullptr;
};
