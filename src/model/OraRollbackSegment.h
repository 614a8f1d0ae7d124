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
    QString GetCreateScript() const;
    // ALTER ROLLBACK SEGMENT takes only the storage Oracle lets change: NEXT, MAXEXTENTS, OPTIMAL.
    QString GetAlterScript() const;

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
};

QString RollbackSegmentListQueryText();
QString RollbackSegmentQueryText(); // binds :pName
