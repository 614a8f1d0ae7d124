// Tablespaces and their files: read from the dictionary (data files from DBA_DATA_FILES, the
// temp files of a temporary tablespace from DBA_TEMP_FILES), the CREATE TABLESPACE statement of a
// permanent, temporary or undo tablespace, the ALTER statements between a loaded tablespace and an
// edited copy (with the files the copy adds), and online, offline and drop.
//
// Sizes are held in the unit they are written in: a loaded file's size is in the largest of G, M
// and K that holds it whole, so the script means the bytes the dictionary gave.
#pragma once

#include "model/OwnedList.h"

#include <QString>

#include <memory>

class OraSession;
class RecordTable;

struct DataFile
{
    QString FileName;
    QString TablespaceName;
    double FileSize = 0;
    QString SizeUnit; // "K", "M", "G" ("KB", "MB", "GB" are read the same), empty for bytes
    bool Reuse = false;
    bool AutoExtend = false;
    double NextSize = 0; // 0: no NEXT clause
    QString NextUnit;
    bool MaxUnlimited = false;
    double MaxSize = 0; // 0 or less: unlimited
    QString MaxUnit;
};

enum TTablespaceContents : quint8 { tcPermanent = 0, tcTemporary = 1, tcUndo = 2 };
enum TTablespaceStatus : quint8 { tsOnline = 0, tsOffline = 1, tsReadOnly = 2 };

class TTablespace : public TOwnedList<DataFile>
{
public:
    TTablespace();
    virtual ~TTablespace();
    TTablespace(const TTablespace &) = delete;
    TTablespace &operator=(const TTablespace &) = delete;

    using TOwnedList::Add;
    void Delete(int index);
    int IndexOf(const QString &fileName) const; // -1 when none

    // Nothing when Name is empty; false when the dictionary has no such tablespace. Throws the
    // session's OraError when a query fails.
    bool Load();
    QString GetCreateScript() const;
    // The statements that turn oldTablespace into this (edited) copy.
    QString GetAlterScript(const TTablespace &oldTablespace) const;
    // CRLF + "DATAFILE" (or "TEMPFILE" for a temporary tablespace) + the files; empty without files.
    QString GetDataFileClause() const;
    QString GetAddDataFileScript() const;
    // New in-memory tables (the caller owns them): the segments stored in the tablespace, and its
    // free extents. Throw the session's OraError.
    std::unique_ptr<RecordTable> GetObjects() const;
    std::unique_ptr<RecordTable> GetFreeSpace() const;

    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int ExecuteAlter(const QString &script);
    int TakeOnline();
    int TakeOffline();
    int Drop();

    QString Name;
    double BlockSize = 0;
    double InitialExtent = 0, NextExtent = 0, MinExtents = 0, MaxExtents = 0, PctIncrease = 0,
           MinExtentLength = 0;
    quint8 TablespaceStatus = tsOnline;
    quint8 Contents = tcPermanent;
    quint8 Logging = 0; // 0 none, 1 LOGGING, 2 NOLOGGING
    bool ForceLogging = false;
    bool LocalExtents = false;
    quint8 AllocationType = 0; // 0 system, 1 uniform, 2 other
    bool AutoSegmentSpace = false;
    bool DefaultCompress = false;
    quint8 Retention = 0; // 0 GUARANTEE, 1 NOGUARANTEE, 2 NOT APPLY
    bool Bigfile = false;
    bool AlterMode = false;
    OraSession *Session = nullptr; // not owned

private:
    QString fileClauseEntries(bool addStatements, const TTablespace *skipFilesOf) const;
};

QString TablespaceListQueryText();
QString TablespaceQueryText(); // binds :pName
QString DataFilesQueryText(); // binds :pName
QString TempFilesQueryText(); // binds :pName
QString TablespaceObjectsQueryText(); // binds :pName
QString TablespaceFreeSpaceQueryText(); // binds :pName
