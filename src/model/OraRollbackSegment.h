// One rollback segment: read from the dictionary, its CREATE and ALTER statements, and online,
// offline and drop. Extent sizes are held in kilobytes, as the scripts write them; the extent
// counts are plain numbers.
#pragma once

#include <QString>

class OraSession;

class TRollbackSegment
{
public:
    // Nothing when Name is empty; false when the dictionary has no such segment. Throws the
    // session's OraError when a query fails.
    bool Load();
    // An ONLINE SegmentStatus adds the statement that takes the new segment online.
    QString GetCreateScript() const;
    // ALTER ROLLBACK SEGMENT takes only the storage Oracle lets change: NEXT, MAXEXTENTS, OPTIMAL.
    // Given the status the segment had, a changed SegmentStatus adds the ONLINE or OFFLINE
    // statement.
    QString GetAlterScript(const QString &oldStatus = QString()) const;

    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int ExecuteAlter(const QString &script);
    int TakeOnline();
    int TakeOffline();
    int Drop();

    QString Name;
    QString Owner;
    QString Tablespace;
    double InitialExtent = 0, NextExtent = 0; // K
    double MinExtents = 0, MaxExtents = 0;
    double Optimal = 0; // K; 0 after Load
    int PctIncrease = 0;
    int InstanceNumber = 0;
    QString SegmentStatus;
    bool IsPublic = false;
    bool AlterMode = false;
    OraSession *Session = nullptr; // not owned

private:
    QString statusStatement() const;
};

QString RollbackSegmentListQueryText();
QString RollbackSegmentQueryText(); // binds :pName
