// The "Alert Maintenance" dialog: the alert definitions of "AlertEvents.vtd" in a list (type
// and name) beside the properties of the chosen one: three levels, each switched on or off with
// its operator and threshold, the description and the query. A definition is stored when the
// user leaves it (or presses OK) and checked first; "OK" writes the file, "Cancel" writes nothing.
#pragma once

#include "platform/RecordTable.h"
#include "shell/MessageBox.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

class TAlarmMaintenanceFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TAlarmMaintenanceFrm(QWidget *parent = nullptr);

    // Runs the dialog modally; true when the definitions were written.
    static bool Execute(QWidget *parent);

    void LoadDefinitions(); // from the file, the first one chosen
    RecordTable *Definitions() const { return m_definitions.get(); }

    void SetMessageBoxFunction(TMessageBoxFn fn) { m_messageBox = std::move(fn); }
    using TQuestionFn = std::function<bool(QWidget *parent, const QString &text)>;
    void SetQuestionFunction(TQuestionFn fn) { m_question = std::move(fn); }

    void btnAddClick();
    void btnDeleteClick();
    void btnOKClick();
    // Checks the shown definition and writes it into the table; false (with a warning) when a
    // field is missing: the definition then stays chosen.
    bool StoreCurrent();
    void SelectDefinition(int row);
    int CurrentDefinition() const { return m_current; }
    // The box in the list where the name of an added definition is typed; nullptr once stored.
    QWidget *NameEditor(QTreeWidgetItem *item) const;

    struct TLevelControls
    {
        QGroupBox *Box = nullptr;
        QCheckBox *Active = nullptr;
        QLabel *IfLabel = nullptr;
        QComboBox *If = nullptr;
        QLabel *ValueLabel = nullptr;
        QSpinBox *Value = nullptr;
    };

    QGroupBox *gbAlertType = nullptr;
    QTreeWidget *lvAlerts = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDelete = nullptr;
    QGroupBox *gbAlertProperties = nullptr;
    TLevelControls Levels[3];
    QLabel *lblDescription = nullptr;
    QPlainTextEdit *edtDescription = nullptr;
    QLabel *lblSQL = nullptr;
    QPlainTextEdit *edtSQL = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void buildControls();
    QGroupBox *buildLevel(int level);
    void fillList();
    void showCurrent();
    void updateLevelControls();
    void currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void warn(const QString &text);

    std::unique_ptr<RecordTable> m_definitions;
    TMessageBoxFn m_messageBox;
    TQuestionFn m_question;
    int m_current = -1; // the row shown in the properties
    bool m_fileDamaged = false;
    bool m_switching = false;
};
