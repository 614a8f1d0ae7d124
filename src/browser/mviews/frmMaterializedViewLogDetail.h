// The materialized view log dialog (create only): the schema and master table, what the log
// records (rowid, object id, primary key, sequence, filter columns, new values), parallelism and
// the storage of the log table, copied into a TMaterializedViewLog whose CREATE statement it shows
// and runs.
#pragma once

#include "browser/sequences/ObjectForms.h"

class QCheckBox;
class QComboBox;
class QTableWidget;
class TMaterializedViewLog;
class TMviewStoragePage;

class TMaterializedViewLogDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TMaterializedViewLogDetailFrm(TMaterializedViewLog *log, QWidget *parent = nullptr);

    // The dialog on the log (its Owner proposed as the schema), modal; true when it was created.
    static bool Run(
        TMaterializedViewLog *log, const TMessageBoxFn &messageBox = {}, QWidget *parent = nullptr);

    // The filter column buttons ">", ">>", "<", "<<".
    void AddColumn();
    void AddAllColumns();
    void RemoveColumn();
    void RemoveAllColumns();

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    void schemaChanged();
    void masterTableChanged();
    static void moveCurrent(QTableWidget *from, QTableWidget *to);

    TMaterializedViewLog *m_log;
    QComboBox *m_schema = nullptr;
    QComboBox *m_masterTable = nullptr;
    QCheckBox *m_rowId = nullptr;
    QCheckBox *m_objectId = nullptr;
    QCheckBox *m_primaryKey = nullptr;
    QCheckBox *m_sequence = nullptr;
    QCheckBox *m_parallel = nullptr;
    QLineEdit *m_parallelDegree = nullptr;
    QComboBox *m_newValues = nullptr;
    QTableWidget *m_available = nullptr;
    QTableWidget *m_selected = nullptr;
    TMviewStoragePage *m_storage = nullptr;
};

class OraSession;
// "Create Materialized View Log": the dialog on a new log of the session with owner as its schema;
// true when it was created.
bool CreateMaterializedViewLog(OraSession *session, const QString &owner,
    const TMessageBoxFn &messageBox = {}, QWidget *parent = nullptr);
