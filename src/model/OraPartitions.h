// The partitions of one partitioned table or index: read from the dictionary with their key
// columns, subpartitions and segment attributes, and rendered as the partitioning clause that the
// table and index scripts append to their CREATE statements.
//
// The table and index dialogs fill lists of their own for new objects and mark partitions for
// dropping; the table's ALTER script reads those marks and the partitions added after the loaded
// ones. A clone shares its partitions with the source, so an editor's marks are seen by both.
#pragma once

#include "model/OraColumns.h"

#include <QString>

#include <memory>
#include <vector>

class OraSession;
class RecordTable;

// One partition key column.
struct PartitionColumn
{
    QString ColumnName;
    QString ColumnType; // filled by the editors
    QString BoundValue; // the partition's high value text
};

// One subpartition.
struct SubpartitionColumn
{
    QString SubpartitionName;
    QString SubpartitionTablespace;
    QString SubpartitionHighValue; // the values of a list subpartition
};

// The kinds of partition list: what the partitioning clause begins with.
enum : quint8 { pkIndexUnset = 0, pkGlobalIndex = 1, pkLocalIndex = 2, pkTable = 3 };

// The partitioning methods: 1 range (or list, with the list flag), 0 hash.
enum : quint8 { pmHash = 0, pmRange = 1 };

// The naming choice that lists partitions by name; any other text makes a hash partitioning
// system-named (PARTITIONS n STORE IN the partitions' tablespaces).
inline QString UserNamedPartitions()
{
    return QStringLiteral("User Named");
}

class TIndexPartition
{
public:
    TIndexPartition() = default;
    virtual ~TIndexPartition() = default;

    void AddKeyColumn(const PartitionColumn &column) { KeyColumns.push_back(column); }
    void AddSubpartition(const SubpartitionColumn &subpartition) { Subpartitions.push_back(subpartition); }
    void ClearSubpartitions() { Subpartitions.clear(); }
    int KeyColumnCount() const { return int(KeyColumns.size()); }
    int SubpartitionCount() const { return int(Subpartitions.size()); }
    const PartitionColumn &KeyColumn(int index) const { return KeyColumns.at(std::size_t(index)); }
    const SubpartitionColumn &Subpartition(int index) const { return Subpartitions.at(std::size_t(index)); }

    // Reads this partition (name given) of the table (ParentKind 3) or index named tableName:
    // attributes, key columns and subpartitions. Throws the session's OraError.
    void LoadDetails(
        const QString &tableName, const QString &owner, OraSession *session, const QString &partitionName);

    QString Name;
    std::vector<PartitionColumn> KeyColumns;
    std::vector<SubpartitionColumn> Subpartitions;
    TLoggingMode Logging = lmDefault;
    TPhsicalAttributes PhysicalAttributes;
    QString HighValue; // range bound or list values
    int Position = 0;
    // Oracle added the partition for a row beyond the last bound of an interval partitioning: it
    // is not part of the table's definition.
    bool IntervalAdded = false;
    quint8 ParentKind = pkIndexUnset;
    bool Dropped = false;
};

class TIndexPartitionList
{
public:
    TIndexPartitionList();
    virtual ~TIndexPartitionList();
    TIndexPartitionList(const TIndexPartitionList &) = delete;
    TIndexPartitionList &operator=(const TIndexPartitionList &) = delete;

    void Add(std::unique_ptr<TIndexPartition> partition); // the list takes it
    int Count() const { return int(m_items.size()); }
    TIndexPartition *Items(int index) const { return m_items.at(std::size_t(index)).get(); }
    int IndexOf(const QString &partitionName) const; // -1 when none
    void Delete(int index);
    void Clear();
    void MarkDropped(const QString &partitionName); // the first partition of that name

    // Reads every partition of Owner.Name (a table when Kind is 3, else an index), their
    // details and the subpartition key columns; the rows go to PartitionRows. Throws OraError.
    void Load();

    // The partitioning clause of a CREATE statement, without the closing ";". Empty for a list
    // without partitions.
    QString GetPartitionClause() const;

    // A new list with this list's settings holding the same partition objects.
    std::unique_ptr<TIndexPartitionList> Clone() const;

    QString SubpartitionColumns; // joined with ","
    QString SubpartitionTemplate;
    // Subpartitions by list (with their values) rather than by hash; the table's loader sets it
    // from the dictionary.
    bool SubpartitionIsList = false;
    // Subpartitions by range (with their bounds), or by hash; set by the table's loader.
    bool SubpartitionIsRange = false;
    bool SubpartitionIsHash = false;
    // A table's partitioning that neither Method nor IsList describe: "REFERENCE" (by the
    // foreign key ReferenceConstraint) or "SYSTEM"; empty otherwise.
    QString SpecialMethod;
    QString ReferenceConstraint;
    // The INTERVAL expression of a range partitioning that adds partitions by itself.
    QString Interval;
    quint8 Kind = pkIndexUnset;
    QString Name;
    QString Owner;
    QString PartitionNaming;
    quint8 Method = pmRange;
    bool IsList = false;
    std::unique_ptr<RecordTable> PartitionRows;
    OraSession *Session = nullptr; // not owned

private:
    QString subpartitionsText(const TIndexPartition &partition) const;

    // Shared with clones: a partition lives as long as any list that holds it.
    std::vector<std::shared_ptr<TIndexPartition>> m_items;
};

// The query texts of the partitions, for the loaders here and for the editors.
QString TablePartitionsQuery(
    const QString &owner, const QString &tableName, const QString &partitionName = QString());
QString IndexPartitionsQuery(
    const QString &owner, const QString &indexName, const QString &partitionName = QString());
QString TablePartitionKeyColumnsQueryText(); // binds :pOwner, :pName
QString IndexPartitionKeyColumnsQueryText(); // binds :pOwner, :pName
QString TableSubpartitionsQueryText(); // binds :pOwner, :pName, :pPartition
QString IndexSubpartitionsQueryText(); // binds :pOwner, :pName, :pPartition
QString SubpartitionKeyColumnsQueryText(); // binds :pOwner, :pName
QString PartitionKeyColumnPositionsQueryText(); // binds :pName, :pOwner
QString SubpartitionKeyColumnPositionsQueryText(); // binds :pName, :pOwner
QString TablePartitionsByPositionQueryText(); // binds :pName, :pOwner
QString TableSubpartitionsByPositionQueryText(); // binds :pName, :pOwner
QString UserPartTablesQueryText(); // binds :pTable
