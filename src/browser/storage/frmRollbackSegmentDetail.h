// The rollback segment dialog: creates a rollback segment in a tablespace, public or private,
// online or not, with its storage clause; or alters an existing one (its storage and whether it
// is online).
#pragma once

#include "browser/sequences/ObjectForms.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class TRollbackSegment;

class TRollbackSegmentDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TRollbackSegmentDetailFrm(TRollbackSegment *segment, QWidget *parent = nullptr);

    // The dialog for the segment (AlterMode decides create or alter), modal; true when its
    // statement ran.
    static bool Run(
        TRollbackSegment *segment, const TMessageBoxFn &messageBox = {}, QWidget *parent = nullptr);

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    TRollbackSegment *m_segment;
    QString m_loadedStatus; // the status the segment had when the dialog opened
    QLineEdit *m_name;
    QComboBox *m_tablespace;
    QCheckBox *m_online;
    QCheckBox *m_public;
    QLineEdit *m_initialExtent;
    QLineEdit *m_nextExtent;
    QSpinBox *m_minExtents;
    QSpinBox *m_maxExtents;
    QLineEdit *m_optimal;
};

class OraSession;
// "Create Rollback Segment": the dialog on a new segment of the session; true when it was created.
bool CreateRollbackSegment(
    OraSession *session, const TMessageBoxFn &messageBox = {}, QWidget *parent = nullptr);
