// One index: read from the dictionary with its columns (the expressions of function-based
// columns included) and its partitioning, rendered as CREATE INDEX, compared with an edited copy
// as ALTER INDEX statements, and the index actions (drop, rebuild, coalesce, analyze).
// TIndexList holds the indexes of one table for the table's script.
#pragma once

#include "model/OraColumns.h"
#include "model/OraPartitions.h"

#include <QString>

#include <memory>
#include <vector>

class OraSession;
class RecordTable;

// What an index's partitioning is.
enum : quint8 { ipNone = 0, ipGlobal = 1, ipLocal = 2 };

class TTableIndex
{
public:
    TTableIndex();
    virtual ~TTableIndex();
    TTableIndex(const TTableIndex &) = delete;
    TTableIndex &operator=(const TTableIndex &) = delete;

    // Reads Owner.Name; throws the session's OraError when a query fails.
    void Load();
    QString GetCreateScript() const;
    static QString GetAlterScript(const TTableIndex &oldIndex, const TTableIndex &newIndex);
    QString GetStatusText() const;

    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int ExecuteAlter(const QString &script);
    int Drop();
    int Rebuild();
    int Coalesce();
    // function 0 COMPUTE, 1 ESTIMATE with the sample (percent or rows), 2 DELETE statistics.
    int Analyze(int function, int sampleSize = 0, bool samplePercent = true);

    QString Name;
    QString Owner;
    QString TableOwner;
    QString TableName;
    bool IsUnique = false;
    quint8 PartitionKind = ipNone;
    bool Parallel = false;
    // DEGREE and INSTANCES as the dictionary gives them: a number, or DEFAULT, which is written
    // back as it stands.
    QString Degree;
    QString Instances;
    bool ComputeStatistics = false;
    // Built while the table stays open to changes (ONLINE); the dictionary does not keep it.
    bool Online = false;
    // An index of the cluster named by TableOwner.TableName (ON CLUSTER), without key columns of
    // its own; set by the editor.
    bool OnCluster = false;
    TLoggingMode Logging = lmDefault;
    bool Bitmap = false;
    bool Reverse = false;
    bool NoSort = false;
    bool FunctionBased = false;
    QString Expression;
    bool Compress = false;
    int PrefixLength = 0;
    QString IndexType; // INDEX_TYPE as the dictionary gives it
    bool Invisible = false; // VISIBILITY is INVISIBLE
    // Oracle made and named the index for a constraint; the constraint's script makes it again.
    bool Generated = false;
    TPhsicalAttributes PhysicalAttributes;
    std::unique_ptr<TIndexPartitionList> Partitions;
    bool PartitionRange = false;
    bool SubpartitionRange = false;
    QString PartitionNaming;
    std::unique_ptr<TColumnList> Columns;
    OraSession *Session = nullptr; // not owned
    std::unique_ptr<RecordTable> IndexRows;
    std::unique_ptr<RecordTable> ColumnRows;
    std::unique_ptr<RecordTable> PartitionRows;
};

class TIndexList : public TOwnedList<TTableIndex>
{
public:
    TIndexList() = default;
    virtual ~TIndexList() = default;
    TIndexList(const TIndexList &) = delete;
    TIndexList &operator=(const TIndexList &) = delete;

    // Appends every index of Owner.TableName but those of LOB columns, loaded. Throws OraError.
    void Load();
    // The CREATE statements of the indexes Oracle did not make for a constraint by itself.
    QString GetCreateScript() const;
    void Remove(const QString &owner, const QString &name); // that index, when the list has it

    OraSession *Session = nullptr; // not owned
    QString TableName;
    QString Owner;
};

// A DEGREE or INSTANCES text that asks for parallel work: set, and neither "0" nor "1".
bool IsParallelValue(const QString &value);

QString GetIndexListQuery(const QString &owner);
QString TableIndexColumnsQueryText(); // binds :pOwner, :pTable
QString IndexColumnsQueryText(); // binds :pOwner, :pTable, :pIndex
QString ForeignIndexColumnsQueryText(); // binds :pOwner, :pTable, :pIndexOwner, :pIndex
QString TableIndexesQueryText(); // binds :pTable, :pOwner
QString IndexQueryText(); // binds :pIndex, :pOwner
QString PartitionedIndexQueryText(); // binds :pOwner, :pIndex
QString IndexExpressionQuery(const QString &indexOwner, const QString &indexName, const QString &tableOwner,
    const QString &tableName, const QString &columnPosition);
