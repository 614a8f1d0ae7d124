// Indexes. See OraIndex.h.
#include "model/OraIndex.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"

bool IsParallelValue(const QString &value)
{
    const QString v = value.trimmed();
    return !v.isEmpty() && v != QLatin1String("0") && v != QLatin1String("1");
}

QString GetIndexListQuery(const QString &owner)
{
    return QStringLiteral("Select * FROM ALL_INDEXES  WHERE OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral("  ORDER BY INDEX_NAME ");
}

QString TableIndexColumnsQueryText()
{
    return QStringLiteral(
        "Select C.*, (Select uniqueness    from ALL_INDEXES I   WHERE I.INDEX_NAME = C.INDEX_NAME     and "
        "I.OWNER = C.INDEX_OWNER ) ISUNIQE from ALL_IND_COLUMNS C where TABLE_OWNER = :pOwner   and "
        "TABLE_NAME "
        "= :pTable   and INDEX_OWNER = TABLE_OWNER ");
}

QString IndexColumnsQueryText()
{
    return TableIndexColumnsQueryText() + QStringLiteral("  and INDEX_NAME = :pIndex");
}

QString ForeignIndexColumnsQueryText()
{
    return QStringLiteral(
        "Select C.*, (Select uniqueness    from ALL_INDEXES I   WHERE I.INDEX_NAME = C.INDEX_NAME     and "
        "I.OWNER = C.INDEX_OWNER ) ISUNIQE from ALL_IND_COLUMNS C where TABLE_OWNER = :pOwner   and "
        "TABLE_NAME "
        "= :pTable   and INDEX_OWNER = :pIndexOwner  and INDEX_NAME = :pIndex");
}

QString TableIndexesQueryText()
{
    return QStringLiteral(
        "Select * FROM ALL_INDEXES  WHERE TABLE_NAME = :pTable    AND TABLE_OWNER = :pOwner");
}

QString IndexQueryText()
{
    return QStringLiteral("Select * FROM  ALL_INDEXES  WHERE INDEX_NAME = :pIndex    AND OWNER = :pOwner ");
}

QString PartitionedIndexQueryText()
{
    return QStringLiteral("Select pii.*  from  ( Select i.owner, pi.index_name, i.table_owner, i.table_name, "
                          "pi.partitioning_type,            "
                          "pi.subpartitioning_type,            pi.partition_count, pi.locality, "
                          "pi.def_tablespace_name,            "
                          "pi.DEF_BUFFER_POOL, pi.DEF_INI_TRANS, pi.DEF_MAX_TRANS, pi.DEF_INITIAL_EXTENT,    "
                          "        pi.DEF_NEXT_EXTENT, "
                          "pi.DEF_MIN_EXTENTS, pi.DEF_MAX_EXTENTS, pi.DEF_FREELISTS,            "
                          "pi.DEF_FREELIST_GROUPS, pi.DEF_PCT_INCREASE, "
                          "pi.DEF_PCT_FREE, pi.DEF_LOGGING     from   ALL_PART_INDEXES pi, ALL_INDEXES i     "
                          "where  i.OWNER = pi.owner     and "
                          "   i.INDEX_NAME = pi.INDEX_NAME     and    i.TABLE_NAME = pi.TABLE_NAME     and   "
                          " i.PARTITIONED = 'YES') pii  where "
                          "pii.owner = :pOwner    and pii.index_name = :pIndex ");
}

QString IndexExpressionQuery(const QString &indexOwner, const QString &indexName, const QString &tableOwner,
    const QString &tableName, const QString &columnPosition)
{
    return QStringLiteral("Select IE.*   FROM ALL_IND_EXPRESSIONS IE  WHERE IE.INDEX_OWNER = ")
        + QuoteLiteral(indexOwner) + QStringLiteral("   AND IE.INDEX_NAME =  ") + QuoteLiteral(indexName)
        + QStringLiteral("   AND IE.TABLE_OWNER = ") + QuoteLiteral(tableOwner)
        + QStringLiteral("   AND IE.TABLE_NAME = ") + QuoteLiteral(tableName)
        + QStringLiteral("   AND IE.COLUMN_POSITION = ") + columnPosition;
}

// ---- TTableIndex ----

namespace {

// The DEGREE and INSTANCES of a PARALLEL clause, joined by separator. Oracle refuses a degree or
// an instance count of 0 (ORA-12813, ORA-12815): an unset or zero value is left out, and with
// neither the bare PARALLEL lets Oracle choose.
QString parallelOptions(const QString &degree, const QString &instances, const QString &separator)
{
    const auto set
        = [](const QString &v) { return !v.trimmed().isEmpty() && v.trimmed() != QLatin1String("0"); };
    QStringList options;
    if (set(degree))
        options << QStringLiteral("DEGREE ") + degree.trimmed();
    if (set(instances))
        options << QStringLiteral("INSTANCES ") + instances.trimmed();
    return options.join(separator);
}

} // namespace

TTableIndex::TTableIndex()
    : Partitions(std::make_unique<TIndexPartitionList>())
    , Columns(std::make_unique<TColumnList>())
    , IndexRows(std::make_unique<RecordTable>())
    , ColumnRows(std::make_unique<RecordTable>())
    , PartitionRows(std::make_unique<RecordTable>())
{ }

TTableIndex::~TTableIndex() = default;

void TTableIndex::Load()
{
    if (Name.isEmpty())
        return;
    {
        OraQuery q(Session);
        OpenQuery(q, IndexQueryText(), {{QStringLiteral("pIndex"), Name}, {QStringLiteral("pOwner"), Owner}});
        CopyDataSet(q, *IndexRows);
        q.first();
        if (q.isEmpty())
            return;
        Bitmap = q.text(QStringLiteral("INDEX_TYPE")) == QLatin1String("BITMAP");
        IsUnique = q.text(QStringLiteral("UNIQUENESS")) == QLatin1String("UNIQUE");
        TableName = q.text(QStringLiteral("TABLE_NAME"));
        TableOwner = q.text(QStringLiteral("TABLE_OWNER"));
        // An index of a cluster names the cluster as its table.
        OnCluster = q.text(QStringLiteral("TABLE_TYPE")) == QLatin1String("CLUSTER");
        FunctionBased = q.text(QStringLiteral("FUNCIDX_STATUS")) == QLatin1String("ENABLED");
        Logging = LoggingModeFromText(q.text(QStringLiteral("LOGGING")));
        Degree = q.text(QStringLiteral("DEGREE")).trimmed();
        Instances = q.text(QStringLiteral("INSTANCES")).trimmed();
        Parallel = IsParallelValue(Degree) || IsParallelValue(Instances);
        PrefixLength = q.text(QStringLiteral("PREFIX_LENGTH")).toInt();
        // COMPRESS without a prefix length compresses every key column but a unique key's last.
        Compress = PrefixLength > 0 || q.text(QStringLiteral("COMPRESSION")) == QLatin1String("ENABLED");
        IndexType = q.text(QStringLiteral("INDEX_TYPE"));
        Reverse = IndexType.endsWith(QLatin1String("/REV"));
        Generated = q.text(QStringLiteral("GENERATED")) == QLatin1String("Y");
        Invisible = q.hasField(QStringLiteral("VISIBILITY"))
            && q.text(QStringLiteral("VISIBILITY")) == QLatin1String("INVISIBLE");
        ReadPhysicalAttributes(q, asIndex, PhysicalAttributes);
        PartitionKind = q.text(QStringLiteral("PARTITIONED")) == QLatin1String("NO") ? ipNone : ipGlobal;
    }
    if (PartitionKind != ipNone) {
        OraQuery q(Session);
        OpenQuery(q, PartitionedIndexQueryText(),
            {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pIndex"), Name}});
        if (!q.isEmpty()) {
            PartitionKind = q.text(QStringLiteral("LOCALITY")) == QLatin1String("LOCAL") ? ipLocal : ipGlobal;
            PartitionRange = q.text(QStringLiteral("PARTITIONING_TYPE")) == QLatin1String("RANGE");
            SubpartitionRange = q.text(QStringLiteral("SUBPARTITIONING_TYPE")) == QLatin1String("RANGE");
            PartitionNaming = UserNamedPartitions();
            Partitions->Name = Name;
            Partitions->Owner = Owner;
            Partitions->Session = Session;
            Partitions->Kind = PartitionKind;
            Partitions->Load();
            CopyDataSet(*Partitions->PartitionRows, *PartitionRows);
        }
    }
    Columns = std::make_unique<TColumnList>();
    OraQuery q(Session);
    // The column query names the index under its table's owner; an index another schema made on
    // the table is read under its own.
    const bool ownIndex = Owner == TableOwner;
    q.setSQL(ownIndex ? IndexColumnsQueryText() : ForeignIndexColumnsQueryText());
    q.setParam(QStringLiteral("pTable"), TableName);
    q.setParam(QStringLiteral("pOwner"), TableOwner);
    q.setParam(QStringLiteral("pIndex"), Name);
    if (!ownIndex)
        q.setParam(QStringLiteral("pIndexOwner"), Owner);
    q.open();
    CopyDataSet(q, *ColumnRows);
    for (q.first(); !q.eof(); q.next()) {
        auto c = std::make_unique<TColumn>();
        c->Name = q.text(QStringLiteral("COLUMN_NAME"));
        c->Descending = q.hasField(QStringLiteral("DESCEND"))
            && q.text(QStringLiteral("DESCEND")) == QLatin1String("DESC");
        if (c->Name.left(4) == QLatin1String("SYS_")) {
            // A function-based column: the dictionary names it SYS_NC...$ and keeps its expression
            // apart. A descending column is one too, its expression the quoted column name.
            OraQuery e(Session);
            e.setSQL(IndexExpressionQuery(q.text(QStringLiteral("INDEX_OWNER")),
                q.text(QStringLiteral("INDEX_NAME")), q.text(QStringLiteral("TABLE_OWNER")),
                q.text(QStringLiteral("TABLE_NAME")), q.text(QStringLiteral("COLUMN_POSITION"))));
            e.open();
            e.first();
            if (!e.isEmpty()) {
                c->Name = e.value(QStringLiteral("COLUMN_EXPRESSION")).toString().trimmed();
                c->IsExpression = true;
            }
        }
        Columns->Add(std::move(c));
    }
}

QString TTableIndex::GetCreateScript() const
{
    const QString typeWord = IsUnique ? QStringLiteral("UNIQUE")
        : Bitmap                      ? QStringLiteral("BITMAP")
                                      : QString();
    QString text = QStringLiteral("CREATE ") + typeWord + QStringLiteral(" INDEX ")
        + QualifiedName(Owner, Name) + CRLF() + QStringLiteral("   ON ")
        + (OnCluster ? QStringLiteral("CLUSTER ") : QString()) + QualifiedName(TableOwner, TableName)
        + QLatin1Char(' ');
    if (OnCluster) {
        // A cluster index is on the cluster key: it names no columns.
    } else if (FunctionBased && !Expression.isEmpty()) {
        // The typed expression is the whole key, however many columns it uses.
        text += QLatin1Char('(') + Expression + QLatin1Char(')');
    } else if (Columns->Count() > 0) {
        QStringList entries;
        for (int i = 0; i < Columns->Count(); ++i) {
            const TColumn &c = *Columns->Items(i);
            entries << (c.IsExpression ? c.Name : QuoteName(c.Name))
                    + (c.Descending ? QStringLiteral(" DESC") : QString());
        }
        text += QLatin1Char('(') + entries.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (Logging == lmLogging)
        text += CRLF() + QStringLiteral("   LOGGING");
    else if (Logging == lmNoLogging)
        text += CRLF() + QStringLiteral("   NOLOGGING");
    if (ComputeStatistics)
        text += CRLF() + QStringLiteral("   COMPUTE STATISTICS");
    if (Online)
        text += CRLF() + QStringLiteral("   ONLINE");
    if (Parallel) {
        const QString options = parallelOptions(Degree, Instances, QStringLiteral("   "));
        text += CRLF() + QStringLiteral("   PARALLEL")
            + (options.isEmpty() ? QString() : QStringLiteral("( ") + options + QStringLiteral(" ) "));
    } else
        text += CRLF() + QStringLiteral("   NOPARALLEL");
    if (Compress)
        text += CRLF() + QStringLiteral("   COMPRESS")
            + (PrefixLength > 0 ? QLatin1Char(' ') + QString::number(PrefixLength) : QString());
    if (NoSort)
        text += CRLF() + QStringLiteral("   NOSORT ");
    if (Reverse)
        text += CRLF() + QStringLiteral("   REVERSE ");
    if (Invisible)
        text += CRLF() + QStringLiteral("   INVISIBLE");
    text += GetPhysicalAttributesClause(PhysicalAttributes);
    if (PartitionKind != ipNone) {
        Partitions->PartitionNaming = PartitionNaming;
        Partitions->Kind = PartitionKind;
        Partitions->Method = PartitionRange ? pmRange : pmHash;
        Partitions->IsList = false;
        text += Partitions->GetPartitionClause();
    }
    return text + QLatin1Char(';');
}

QString TTableIndex::GetAlterScript(const TTableIndex &oldIndex, const TTableIndex &newIndex)
{
    const QString prefix
        = QStringLiteral("ALTER INDEX ") + QualifiedName(oldIndex.Owner, oldIndex.Name) + CRLF();
    QString text;
    if (oldIndex.Degree != newIndex.Degree) {
        if (!IsParallelValue(newIndex.Degree) && !IsParallelValue(newIndex.Instances))
            text += prefix + QStringLiteral(" NOPARALLEL;") + CRLF();
        else {
            const QString options = parallelOptions(newIndex.Degree, newIndex.Instances, QStringLiteral(" "));
            text += prefix + QStringLiteral(" PARALLEL")
                + (options.isEmpty() ? QString() : QStringLiteral(" ( ") + options + QStringLiteral(" )"))
                + QLatin1Char(';') + CRLF();
        }
    }
    if (oldIndex.Logging != newIndex.Logging) {
        if (newIndex.Logging == lmLogging)
            text += prefix + QStringLiteral(" LOGGING;") + CRLF();
        else if (newIndex.Logging == lmNoLogging)
            text += prefix + QStringLiteral(" NOLOGGING;") + CRLF();
    }
    return text
        + GetAlterPhysicalAttributesScript(
            pakIndex, prefix, oldIndex.PhysicalAttributes, newIndex.PhysicalAttributes);
}

QString TTableIndex::GetStatusText() const
{
    OraQuery q(Session);
    OpenQuery(q, SqlObjectTimes(),
        {{QStringLiteral("pOName"), Name}, {QStringLiteral("pOType"), QStringLiteral("INDEX")},
            {QStringLiteral("pOwner"), Owner}});
    if (q.isEmpty())
        return Name;
    return Name + QStringLiteral(" ( Created: ") + q.text(QStringLiteral("CREATED"))
        + QStringLiteral(" Last DDL: ") + q.text(QStringLiteral("LAST_DDL_TIME"))
        + QStringLiteral(" Status: ") + q.text(QStringLiteral("STATUS")) + QStringLiteral(" )");
}

namespace {

int runIndexStatement(const TTableIndex &index, const QString &sql, const char *key, const char *defaultText)
{
    if (index.Name.isEmpty())
        return 0;
    const QString message = TranslateString(QString::fromLatin1(key), QString::fromLatin1(defaultText))
                                .replace(QStringLiteral("%s"), index.Name);
    return ExecSQLAndWait(sql, message, index.Session) ? 1 : 0;
}

} // namespace

int TTableIndex::ExecuteCreate(const QString &script)
{
    return runIndexStatement(*this, script, "strIndexCreated", "Index %s has been created.");
}

int TTableIndex::ExecuteAlter(const QString &script)
{
    return runIndexStatement(*this, script, "strIndexAltered", "Index %s has been altered.");
}

int TTableIndex::Drop()
{
    return runIndexStatement(*this, QStringLiteral("drop index ") + QualifiedName(Owner, Name),
        "strIndexDropped", "Index %s has been dropped.");
}

int TTableIndex::Rebuild()
{
    return runIndexStatement(*this,
        QStringLiteral("alter index ") + QualifiedName(Owner, Name) + QStringLiteral(" rebuild "),
        "strIndexRebuilt", "Index %s has been rebuilt.");
}

int TTableIndex::Coalesce()
{
    return runIndexStatement(*this,
        QStringLiteral("alter index ") + QualifiedName(Owner, Name) + QStringLiteral(" Coalesce "),
        "strIndexCoalesced", "Index %s has been Coalesced.");
}

int TTableIndex::Analyze(int function, int sampleSize, bool samplePercent)
{
    const QString head = QStringLiteral("ANALYZE INDEX ") + QualifiedName(Owner, Name);
    QString sql;
    if (function == 0)
        sql = head + QStringLiteral(" COMPUTE STATISTICS ");
    else if (function == 1)
        sql = head + QStringLiteral(" ESTIMATE STATISTICS SAMPLE ") + QString::number(sampleSize)
            + (samplePercent ? QStringLiteral(" PERCENT ") : QStringLiteral(" ROWS "));
    else if (function == 2)
        sql = head + QStringLiteral(" DELETE STATISTICS ");
    else
        return 0;
    return runIndexStatement(*this, sql, "strIndexAnalyzed", "Index %s has been analyzed.");
}

// ---- TIndexList ----

void TIndexList::Load()
{
    if (TableName.isEmpty())
        return;
    OraQuery q(Session);
    OpenQuery(q, TableIndexesQueryText(),
        {{QStringLiteral("pTable"), TableName}, {QStringLiteral("pOwner"), Owner}});
    for (q.first(); !q.eof(); q.next()) {
        // The index Oracle keeps for a LOB column comes and goes with the column.
        if (q.text(QStringLiteral("INDEX_TYPE")) == QLatin1String("LOB"))
            continue;
        auto index = std::make_unique<TTableIndex>();
        index->TableName = TableName;
        index->TableOwner = Owner;
        index->Session = Session;
        index->Name = q.text(QStringLiteral("INDEX_NAME"));
        // An index of the table may belong to another schema: it is read and written under its own.
        index->Owner = q.text(QStringLiteral("OWNER"));
        if (index->Owner.isEmpty())
            index->Owner = Owner;
        index->Load();
        Add(std::move(index));
    }
}

QString TIndexList::GetCreateScript() const
{
    QString text;
    for (const auto &index : m_items)
        if (!index->Generated)
            text += index->GetCreateScript() + CRLF() + CRLF();
    return text;
}

void TIndexList::Remove(const QString &owner, const QString &name)
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Owner == owner && m_items[i]->Name == name) {
            m_items.erase(m_items.begin() + std::ptrdiff_t(i));
            return;
        }
}
