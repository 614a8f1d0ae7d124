// The trigger pane (one trigger: its source and compile errors, its header, what uses it and what
// it uses, and its script) and the trigger dialog, which composes a trigger's header (timing,
// events, object, referencing names, row level) into a TTrigger and runs its CREATE script.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <QStringList>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class TTrigger;

// What the dialog reads back from a trigger the dictionary holds: TRIGGER_TYPE and
// TRIGGERING_EVENT taken apart by whole words, and the column list of UPDATE OF from the
// trigger's description.
struct TTriggerHeader
{
    QString Timing; // "BEFORE", "AFTER" or "INSTEAD OF"
    bool RowLevel = false; // FOR EACH ROW
    QStringList Events; // "INSERT", "UPDATE", "LOGON", "ASSOCIATE STATISTICS", ...
    QStringList UpdateColumns;
};
TTriggerHeader ParseTriggerHeader(
    const QString &triggerType, const QString &triggeringEvent, const QString &description);

class TTriggerPropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TTriggerPropertiesFrm(QWidget *parent = nullptr);
    ~TTriggerPropertiesFrm() override;

    void Refresh() override;
    TTrigger *Trigger() const { return m_trigger.get(); }
    QString SourceText() const;

protected:
    void pageShown(int index) override;

private:
    void command(int which);
    void loadErrors();

    std::unique_ptr<TTrigger> m_trigger;
    QTextEdit *m_source = nullptr;
};

class TTriggerDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    enum TTriggerOn { onTable, onView, onSchema, onDatabase };

    explicit TTriggerDetailFrm(TTrigger *trigger, QWidget *parent = nullptr);

    static bool Run(TTrigger *trigger, const TMessageBoxFn &messageBox = {});

    // The dialog's controls by what they choose, for a test to drive as a user does.
    void SetTriggerOn(TTriggerOn on);
    void SetFireWhen(bool before);
    void SetRowLevel(bool row);
    void SetDDLEvents(bool ddl);
    QCheckBox *EventBox(const QString &event) const; // "INSERT", "LOGON", "NOAUDIT", ...
    QComboBox *ObjectBox() const { return m_objectName; }
    void SetUpdateColumns(const QStringList &columns); // the specified-columns option with these ticked
    QStringList CheckedUpdateColumns() const;
    bool SpecifiedColumns() const;
    void SetBody(const QString &body);
    void SetWhenClause(const QString &condition);

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    TTriggerOn triggerOn() const;
    void updateVisibility();
    void fillObjects();
    void fillColumns();
    void fromModel();
    QString eventsText() const;

    TTrigger *m_trigger;
    bool m_create;
    QLineEdit *m_name;
    QComboBox *m_owner;
    QButtonGroup *m_on;
    QGroupBox *m_objectGroup;
    QComboBox *m_objectSchema;
    QComboBox *m_objectName;
    QGroupBox *m_schemaGroup;
    QComboBox *m_schema;
    QRadioButton *m_before;
    QRadioButton *m_after;
    QGroupBox *m_forEachGroup;
    QRadioButton *m_row;
    QRadioButton *m_statement;
    QRadioButton *m_enable;
    QRadioButton *m_disable;
    QGroupBox *m_eventTypeGroup;
    QRadioButton *m_databaseEvents;
    QRadioButton *m_ddlEvents;
    QGroupBox *m_onEventGroup;
    QGroupBox *m_databaseFireOn;
    QGroupBox *m_ddlFireOn;
    QGroupBox *m_referencing;
    QLineEdit *m_newAs;
    QLineEdit *m_oldAs;
    QList<QPair<QString, QCheckBox *>> m_events;
    QTextEdit *m_when;
    QRadioButton *m_anyColumn;
    QRadioButton *m_someColumns;
    QTableWidget *m_columns;
    QTextEdit *m_body;
    QWidget *m_whenPage;
    QWidget *m_columnsPage;
    QStringList m_pendingColumns; // ticked once the columns are read
};
