// One table: its full definition read from the dictionary (attributes, statistics, storage,
// columns, indexes, named constraints, partitions, the synonyms that point at it, the grants on
// it, comments), the complete CREATE script, the ALTER script between a loaded copy and an edited
// one, and the table actions of the schema browser.
//
// The table dialog and the detail pane create a TTable, set Owner, Name and Session, call Load,
// and render or run what they need. A table made from scratch in the dialog is never loaded: the
// dialog fills the fields and calls GetCreateScript and ExecuteCreate.
#pragma once

#include "model/OraColumns.h"
#include "model/OraConstraint.h"
#include "model/OraGrants.h"
#include "model/OraIndex.h"
#include "model/OraPartitions.h"
#include "model/OraSynonym.h"

#include <QString>

#include <memory>
#include <vector>

class OraSession;

enum TTableKind : quint8 {
    tkStandard = 0,
    tkIndexOrganized = 1,
    tkQueue = 2,
    tkTemporary = 3,
    tkClustered = 4,
    tkExternal = 5
};

// Where a table's columns come from.
enum : quint8 { csDefineColumns = 0, csDefineQuery = 1, csObjectTable = 2 };

// How one LOB column of a table is stored (ALL_LOBS), as its CREATE statement gives it back.
struct TLobStorage
{
    QString Column;
    QString Segment; // Oracle's SYS_LOB... name is not written
    QString Tablespace;
    QString Chunk;
    QString Cache; // "YES", "NO" or "CACHEREADS"
    QString InRow; // "YES" or "NO"
    QString SecureFile; // "YES" or "NO"
    QString Logging; // "YES" or "NO"
};

class TTable
{
public:
    TTable();
    virtual ~TTable();
    TTable(const TTable &) = delete;
    TTable &operator=(const TTable &) = delete;

    // Fills the object from the dictionary; false when the dictionary has no such table (nothing
    // else is read then). Throws the session's OraError when a query fails.
    bool Load();
    QString GetCreateScript() const;
    static QString GetAlterScript(const TTable &oldTable, const TTable &newTable);

    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int ExecuteAlter(const QString &script);
    int Drop(bool cascadeConstraints);
    int Truncate(bool reuseStorage);
    int Lock(int mode, bool noWait); // 0 ROW SHARE, 1 ROW EXCLUSIVE, 2 SHARE ROW EXCLUSIVE, 3 EXCLUSIVE
    int Copy(const QString &newName, const QString &newOwner, bool includeData);
    int Rename(const QString &newName);
    int Analyze(
        int function, int sampleSize = 0, bool samplePercent = true); // 0 COMPUTE, 1 ESTIMATE, 2 DELETE
    qint64 CountRows();
    int DisableAllConstraints();
    int EnableAllConstraints();
    int DisableAllTriggers();
    int EnableAllTriggers();

    QString Owner;
    QString Name;
    TTableKind Kind = tkStandard;
    QString IotType;
    TLoggingMode Logging = lmDefault;
    QString BackedUp, NumRows, Blocks, EmptyBlocks, AvgSpace, ChainCount, AvgRowLength,
        AvgSpaceFreelistBlocks, NumFreelistBlocks;
    QString Degree, Instances;
    bool Cache = false;
    QString TableLock, SampleSize, LastAnalyzed, PartitionedText;
    QString Temporary, Secondary, Nested;
    QString RowMovement;
    QString GlobalStats, UserStats, Duration, SkipCorrupt;
    bool Monitoring = false;
    QString Dependencies, Compression;
    bool ReadOnly = false; // READ_ONLY is YES: the script ends with ALTER TABLE ... READ ONLY
    QString AsQuery;
    QString Comment;
    QString ExternalType, AccessType, DefaultDirectory, Location, RejectLimit;
    int ExternalDegree = 0;
    QString AccessParameters;
    QString TypeOwner, TypeName;
    bool OidIsPrimaryKey = false;
    QString ClusterName, ClusterOwner;
    QString ClusterColumns;
    bool QueuePayloadObject = false;
    QString QueuePayloadType; // the object type of an object payload, owner.name
    bool MultipleConsumers = false;
    bool TransactionalGrouping = false;
    bool Compatible81 = false;
    QString SortList;
    bool PreserveRows = false;
    int PctThreshold = 0;
    int IotCompress = 0;
    QString IncludingColumn;
    bool IotOverflow = false; // the index-organized table has an overflow segment
    // The primary key of a loaded index-organized table, which its CREATE statement must carry:
    // the constraint's name (empty when Oracle named it) and its columns in key order, each
    // written as a statement takes it. Empty for a table made in the dialog,
    // whose key columns carry the key themselves.
    QString IotPrimaryKeyName;
    QString IotPrimaryKeyColumns;
    TPhsicalAttributes PhysicalAttributes;
    quint8 ColumnSource = csDefineColumns;
    std::unique_ptr<TColumnList> Columns;
    bool IsPartitioned = false;
    std::unique_ptr<TIndexPartitionList> Partitions;
    QString PartitionNaming;
    bool IsListPartitioned = false;
    // pmRange (range or list) or pmHash; Load takes it from the dictionary.
    quint8 PartitionMethod = pmRange;
    std::unique_ptr<TIndexList> Indexes;
    std::unique_ptr<TConstraintList> Constraints;
    std::unique_ptr<TSynonymList> Synonyms;
    std::unique_ptr<TGrantList> Grants;
    std::vector<TLobStorage> Lobs; // the LOB columns' storage, where the server records it
    // The table is the container of this materialized view, or the log table of this master:
    // it is scripted as that object, not as a table.
    QString MaterializedViewName;
    QString MaterializedViewLogMaster;
    qint64 RowCount = 0;
    OraSession *Session = nullptr; // not owned

private:
    QString subpartitionTemplate(const QString &method) const;
};

// The query texts other windows use for tables.
QString GetTableListQuery(const QString &owner);
QString DependentObjectsQueryText(); // binds :pOwner, :pName
QString GetTableDataQuery(const QString &name, const QString &owner);
QString TableCommentsQueryText(); // binds :pOwner, :pName
QString TableQueryText(); // binds :pTable, :pOwner
QString ObjectTimesQueryText(); // binds :pOName, :pOType, :pOwner
