// The two command dialogs of the schema browser. Each confirms one command on one object of the
// model and runs the object's own operation for it, which builds the statement and runs it
// through the statement runner; the dialog itself writes no SQL.
//
// The object command dialog (TSchemaPublicEventFrm) takes the commands without options: drop,
// enable, disable, compile, rebuild, coalesce, take offline or online, and a view's
// all-triggers commands. Which commands each class of object takes is one table per class in the
// unit; a code the class does not take shows nothing. The table command dialog
// (TTableEventsFrm, "Table Events") takes those with options: drop with cascade, copy, lock,
// rename, truncate, analyze, the all-constraints and all-triggers commands of a table, and the
// rename of a constraint or a view.
//
// "OK" disables itself and runs the command once; on success the dialog closes and Run returns
// true, otherwise it stays open with only "Cancel" left (the runner has shown the error).
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;
class TColumnList;
class TConstraint;
class TDBDirectory;
class TDBLink;
class TProcSource;
class TRollbackSegment;
class TSequence;
class TSynonymList;
class TSynonyms;
class TTable;
class TTableIndex;
class TTablespace;
class TTrigger;
class TUser;
class TView;
class OraSession;

// The command codes both dialogs share.
enum TCommandCode {
    ccDrop = 0,
    ccCopy = 1,
    ccLock = 2,
    ccRename = 3,
    ccTruncate = 4,
    ccAnalyze = 5,
    ccRebuild = 6,
    ccCoalesce = 7,
    ccEnable = 8,
    ccDisable = 9,
    ccCompile = 10,
    ccEnableAllConstraints = 11,
    ccDisableAllConstraints = 12,
    ccEnableAllTriggers = 13,
    ccDisableAllTriggers = 14,
    ccTakeOffline = 15,
    ccTakeOnline = 16,
};

// "Drop", "Copy", ... "Take OnLine" for the codes 0 to 16; empty for any other code.
QString CommandCaption(int code);

// The header, question and buttons both dialogs share.
class TCommandDialog : public QDialog
{
    Q_OBJECT
public:
    // The caption (action + " " + kind) and the question for the kind code of the object.
    void SetCommand(int kind, int code, const QString &objectLabel);
    bool Succeeded() const { return m_succeeded; }

protected:
    explicit TCommandDialog(const char *name, QWidget *parent);
    // The operation "OK" runs: 1 on success.
    std::function<int()> Action;
    QVBoxLayout *m_options = nullptr; // the option panel's place, between question and buttons
    QLabel *m_objectName = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_icon = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;

private:
    void okClick();
    bool m_succeeded = false;
};

class TSchemaPublicEventFrm : public TCommandDialog
{
    Q_OBJECT
public:
    explicit TSchemaPublicEventFrm(QWidget *parent = nullptr);

    // True when the command succeeded; false for a cancel, a failure or a code the object does
    // not take (nothing is shown then).
    static bool Run(TConstraint &constraint, int code, QWidget *parent = nullptr); // drop, enable, disable
    static bool Run(TTableIndex &index, int code, QWidget *parent = nullptr); // drop, rebuild, coalesce
    static bool Run(TColumnList &columns, int code, QWidget *parent = nullptr); // drop column
    static bool Run(TTrigger &trigger, int code, QWidget *parent = nullptr); // drop, enable, disable, compile
    static bool Run(TSequence &sequence, int code, QWidget *parent = nullptr); // drop
    static bool Run(TProcSource &source, int code, QWidget *parent = nullptr); // drop, compile
    static bool Run(TSynonyms &synonym, int code, QWidget *parent = nullptr); // drop
    static bool Run(TSynonymList &synonyms, int code, QWidget *parent = nullptr); // drop of the first
    static bool Run(TDBLink &link, int code, QWidget *parent = nullptr); // drop
    // drop, compile, enable and disable all triggers
    static bool Run(TView &view, int code, QWidget *parent = nullptr);
    static bool Run(TUser &user, int code, QWidget *parent = nullptr); // drop
    static bool Run(TDBDirectory &directory, int code, QWidget *parent = nullptr); // drop
    // drop, take offline, take online
    static bool Run(TRollbackSegment &segment, int code, QWidget *parent = nullptr);
    static bool Run(TTablespace &tablespace, int code, QWidget *parent = nullptr);

private:
    // Shows the dialog for the command when there is an action for it; false at once otherwise.
    static bool perform(
        int kind, int code, const QString &label, std::function<int()> action, QWidget *parent);
};

class TTableEventsFrm : public TCommandDialog
{
    Q_OBJECT
public:
    explicit TTableEventsFrm(QWidget *parent = nullptr);

    // Table: drop, copy, lock, rename, truncate, analyze and the all-constraints and all-triggers
    // commands; index: analyze; constraint and view: rename.
    static bool Run(TTable &table, int code, QWidget *parent = nullptr);
    static bool Run(TTableIndex &index, int code, QWidget *parent = nullptr);
    static bool Run(TConstraint &constraint, int code, QWidget *parent = nullptr);
    static bool Run(TView &view, int code, QWidget *parent = nullptr);

private:
    static bool show(TTableEventsFrm &dialog, int kind, int code, const QString &label);
    QWidget *panel(const char *name);
    void buildAnalyze(); // the "Functions" and "Sample :" controls, for a table and an index
    int analyzeFunction() const;
    // The "New ... Name :" panel of a rename; the action gets the name, checked not to be empty.
    void buildRename(const char *panelName, const char *editName, const char *labelName,
        const QString &caption, const char *requiredKey, const char *requiredText,
        std::function<int(const QString &)> rename);

    QCheckBox *m_cascade = nullptr;
    QComboBox *m_newOwner = nullptr;
    QLineEdit *m_newName = nullptr;
    QCheckBox *m_includeData = nullptr;
    QComboBox *m_lockMode = nullptr;
    QCheckBox *m_noWait = nullptr;
    QRadioButton *m_truncateDrop = nullptr;
    QRadioButton *m_truncateReuse = nullptr;
    QRadioButton *m_functions[3] = {};
    QSpinBox *m_sample = nullptr;
    QRadioButton *m_sampleRows = nullptr;
    QRadioButton *m_samplePercent = nullptr;
    QGroupBox *m_sampleBox = nullptr;
};
