// The materialized view dialog (create only): the name, schema and query, the refresh options
// (method, when, first and next refresh, primary key or rowid, rollback segment), the build and
// table options, the index tablespace and the storage of the container table, copied into a
// TMaterializedView whose CREATE statement it shows and runs.
#pragma once

#include "browser/sequences/ObjectForms.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPlainTextEdit;
class QTimeEdit;
class TMaterializedView;
class TMviewStoragePage;

class TMaterializedViewDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TMaterializedViewDetailFrm(TMaterializedView *view, QWidget *parent = nullptr);

    // The dialog on the view (its Owner proposed as the schema), modal; true when it was created.
    static bool Run(TMaterializedView *view, const TMessageBoxFn &messageBox = {}, QWidget *parent = nullptr);

    // "Test SQL".
    void TestSQL();

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    QWidget *buildViewPage();
    QWidget *buildPropertiesPage();
    void updateEnabled();

    TMaterializedView *m_view;
    QLineEdit *m_name = nullptr;
    QComboBox *m_schema = nullptr;
    QPlainTextEdit *m_query = nullptr;
    QComboBox *m_method = nullptr;
    QComboBox *m_when = nullptr;
    QCheckBox *m_startOn = nullptr;
    QTimeEdit *m_startTime = nullptr;
    QDateEdit *m_startDate = nullptr;
    QCheckBox *m_next = nullptr;
    QTimeEdit *m_nextTime = nullptr;
    QDateEdit *m_nextDate = nullptr;
    QComboBox *m_type = nullptr;
    QCheckBox *m_defaultRollback = nullptr;
    QGroupBox *m_location = nullptr;
    QButtonGroup *m_locationChoice = nullptr;
    QLineEdit *m_rollbackSegment = nullptr;
    QComboBox *m_buildType = nullptr;
    QCheckBox *m_parallel = nullptr;
    QLineEdit *m_parallelDegree = nullptr;
    QCheckBox *m_allowUpdates = nullptr;
    QCheckBox *m_prebuilt = nullptr;
    QComboBox *m_prebuiltOption = nullptr;
    QCheckBox *m_rowMovement = nullptr;
    QCheckBox *m_queryRewrite = nullptr;
    QCheckBox *m_compress = nullptr;
    QCheckBox *m_usingIndex = nullptr;
    QComboBox *m_indexTablespace = nullptr;
    TMviewStoragePage *m_storage = nullptr;
};

class OraSession;
// "Create Materialized View": the dialog on a new view of the session with owner as its schema;
// true when it was created.
bool CreateMaterializedView(OraSession *session, const QString &owner, const TMessageBoxFn &messageBox = {},
    QWidget *parent = nullptr);
