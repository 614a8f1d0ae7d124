// Partitions of tables and indexes. See OraPartitions.h.
#include "model/OraPartitions.h"

#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"

#include <QRegularExpression>

namespace {

// Oracle names a partition or subpartition that its statement left unnamed SYS_Pn or SYS_SUBPn;
// a script that wrote those names would clash with Oracle's own elsewhere.
bool systemNamed(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^SYS_(SUB)?P[0-9]+$"));
    return pattern.match(name).hasMatch();
}

// "PARTITION name" or "PARTITION" alone for a system-named one, likewise for subpartitions.
QString named(const char *keyword, const QString &name)
{
    return QLatin1String(keyword) + (systemNamed(name) ? QString() : QLatin1Char(' ') + QuoteName(name));
}

QString partitionFilter(const QString &partitionName)
{
    return partitionName.isEmpty() ? QString()
                                   : QStringLiteral("   and PARTITION_NAME = ") + QuoteLiteral(partitionName);
}

} // namespace

QString TablePartitionsQuery(const QString &owner, const QString &tableName, const QString &partitionName)
{
    return QStringLiteral("Select * FROM ALL_TAB_PARTITIONS  WHERE TABLE_OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral("   and TABLE_name =  ") + QuoteLiteral(tableName) + partitionFilter(partitionName)
        + QStringLiteral(" ORDER BY TABLE_NAME, PARTITION_POSITION");
}

QString IndexPartitionsQuery(const QString &owner, const QString &indexName, const QString &partitionName)
{
    return QStringLiteral("Select * FROM ALL_IND_PARTITIONS  WHERE INDEX_OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral("   and index_name =  ") + QuoteLiteral(indexName) + partitionFilter(partitionName)
        + QStringLiteral(" ORDER BY INDEX_NAME, PARTITION_POSITION");
}

QString TablePartitionKeyColumnsQueryText()
{
    return QStringLiteral(
        "Select NAME, rtrim(object_type) object_type, COLUMN_NAME   FROM ALL_PART_KEY_COLUMNS  Where owner = "
        ":pOwner    and object_type = 'TABLE'    and NAME = :pName  ORDER BY NAME, COLUMN_POSITION ");
}

QString IndexPartitionKeyColumnsQueryText()
{
    return QStringLiteral(
        "Select NAME, rtrim(object_type) object_type, COLUMN_NAME   FROM ALL_PART_KEY_COLUMNS  Where owner = "
        ":pOwner    and object_type = 'INDEX'    and NAME = :pName  ORDER BY NAME, COLUMN_POSITION ");
}

QString TableSubpartitionsQueryText()
{
    return QStringLiteral(
        "Select *   from ALL_TAB_SUBPARTITIONS  WHERE TABLE_OWNER = :pOwner    and TABLE_name =  :pName    "
        "and PARTITION_NAME = :pPartition  order by PARTITION_NAME, SUBPARTITION_POSITION ");
}

QString IndexSubpartitionsQueryText()
{
    return QStringLiteral(
        "Select *   from ALL_IND_SUBPARTITIONS  WHERE INDEX_OWNER = :pOwner    and index_name =  :pName    "
        "and PARTITION_NAME = :pPartition  order by PARTITION_NAME, SUBPARTITION_POSITION ");
}

QString SubpartitionKeyColumnsQueryText()
{
    return QStringLiteral(
        "Select OBJECT_TYPE, NAME, COLUMN_NAME   FROM ALL_SUBPART_KEY_COLUMNS  Where owner = :pOwner    "
        "and object_type = 'TABLE'    and NAME = :pName  ORDER BY NAME, COLUMN_POSITION ");
}

QString PartitionKeyColumnPositionsQueryText()
{
    return QStringLiteral(
        "Select COLUMN_NAME, COLUMN_POSITION   FROM ALL_PART_KEY_COLUMNS  WHERE name = :pName    and owner = "
        ":pOwner  ORDER BY NAME, COLUMN_POSITION ");
}

QString SubpartitionKeyColumnPositionsQueryText()
{
    return QStringLiteral(
        "Select COLUMN_NAME, COLUMN_POSITION   FROM ALL_SUBPART_KEY_COLUMNS  WHERE name = :pName   and owner "
        "= :pOwner ORDER BY NAME, COLUMN_POSITION ");
}

QString TablePartitionsByPositionQueryText()
{
    return QStringLiteral(
        "Select * FROM all_TAB_PARTITIONS WHERE table_name = :pName   and table_owner = :pOwner ORDER BY "
        "PARTITION_POSITION ");
}

QString TableSubpartitionsByPositionQueryText()
{
    return QStringLiteral(
        "Select *   FROM ALL_TAB_SUBPARTITIONS  WHERE table_name = :pName   and table_owner = :pOwner  ORDER "
        "BY SUBPARTITION_POSITION ");
}

QString UserPartTablesQueryText()
{
    return QStringLiteral("SELECT  *  FROM USER_PART_TABLES  WHERE TABLE_NAME = :pTable");
}

// ---- TIndexPartition ----

void TIndexPartition::LoadDetails(
    const QString &tableName, const QString &owner, OraSession *session, const QString &partitionName)
{
    if (partitionName.isEmpty())
        return;
    const bool table = ParentKind == pkTable;
    int subpartitionCount = 0;
    {
        OraQuery q(session);
        OpenQuery(q,
            table ? TablePartitionsQuery(owner, tableName, partitionName)
                  : IndexPartitionsQuery(owner, tableName, partitionName));
        if (!q.isEmpty()) {
            Logging = LoggingModeFromText(q.text(QStringLiteral("LOGGING")));
            Position = q.text(QStringLiteral("PARTITION_POSITION")).toInt();
            Name = q.text(QStringLiteral("PARTITION_NAME"));
            HighValue = q.text(QStringLiteral("HIGH_VALUE"));
            ReadPhysicalAttributes(q, asPartition, PhysicalAttributes);
            subpartitionCount = q.text(QStringLiteral("SUBPARTITION_COUNT")).toInt();
            IntervalAdded = q.hasField(QStringLiteral("INTERVAL"))
                && q.text(QStringLiteral("INTERVAL")) == QLatin1String("YES");
        }
    }
    {
        OraQuery q(session);
        OpenQuery(q, table ? TablePartitionKeyColumnsQueryText() : IndexPartitionKeyColumnsQueryText(),
            {{QStringLiteral("pName"), tableName}, {QStringLiteral("pOwner"), owner}});
        for (q.first(); !q.eof(); q.next())
            AddKeyColumn({q.text(QStringLiteral("COLUMN_NAME")), QString(), HighValue});
    }
    if (subpartitionCount <= 0)
        return;
    OraQuery q(session);
    OpenQuery(q, table ? TableSubpartitionsQueryText() : IndexSubpartitionsQueryText(),
        {{QStringLiteral("pOwner"), owner}, {QStringLiteral("pName"), tableName},
            {QStringLiteral("pPartition"), Name}});
    for (q.first(); !q.eof(); q.next())
        AddSubpartition({q.text(QStringLiteral("SUBPARTITION_NAME")),
            q.text(QStringLiteral("TABLESPACE_NAME")), q.text(QStringLiteral("HIGH_VALUE"))});
}

// ---- TIndexPartitionList ----

TIndexPartitionList::TIndexPartitionList()
    : PartitionRows(std::make_unique<RecordTable>())
{ }

TIndexPartitionList::~TIndexPartitionList() = default;

void TIndexPartitionList::Add(std::unique_ptr<TIndexPartition> partition)
{
    if (partition)
        m_items.push_back(std::shared_ptr<TIndexPartition>(std::move(partition)));
}

int TIndexPartitionList::IndexOf(const QString &partitionName) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name == partitionName)
            return int(i);
    return -1;
}

void TIndexPartitionList::Delete(int index)
{
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

void TIndexPartitionList::Clear()
{
    m_items.clear();
}

void TIndexPartitionList::MarkDropped(const QString &partitionName)
{
    const int i = IndexOf(partitionName);
    if (i >= 0)
        m_items[std::size_t(i)]->Dropped = true;
}

void TIndexPartitionList::Load()
{
    if (Name.isEmpty())
        return;
    {
        OraQuery q(Session);
        OpenQuery(q, Kind == pkTable ? TablePartitionsQuery(Owner, Name) : IndexPartitionsQuery(Owner, Name));
        CopyDataSet(q, *PartitionRows);
        for (q.first(); !q.eof(); q.next()) {
            auto p = std::make_unique<TIndexPartition>();
            p->Position = q.text(QStringLiteral("PARTITION_POSITION")).toInt();
            p->Name = q.text(QStringLiteral("PARTITION_NAME"));
            p->HighValue = q.text(QStringLiteral("HIGH_VALUE"));
            p->ParentKind = Kind;
            p->LoadDetails(Name, Owner, Session, p->Name);
            Add(std::move(p));
        }
    }
    OraQuery q(Session);
    OpenQuery(q, SubpartitionKeyColumnsQueryText(),
        {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner}});
    for (q.first(); !q.eof(); q.next()) {
        if (!SubpartitionColumns.isEmpty())
            SubpartitionColumns += QLatin1Char(',');
        SubpartitionColumns += q.text(QStringLiteral("COLUMN_NAME"));
    }
}

QString TIndexPartitionList::GetPartitionClause() const
{
    int live = 0;
    bool allSystemNamed = true;
    for (const auto &p : m_items) {
        if (p->Dropped || p->IntervalAdded)
            continue;
        ++live;
        allSystemNamed = allSystemNamed && systemNamed(p->Name);
    }
    // A local index is partitioned as its table: without partitions of its own it takes the
    // table's, named as Oracle names them.
    const bool local
        = Kind == pkLocalIndex || (!m_items.empty() && m_items.front()->ParentKind == pkLocalIndex);
    if (live == 0)
        return local ? CRLF() + QStringLiteral("LOCAL") : QString();
    const TIndexPartition &first = *m_items.front();
    const bool userNamed = PartitionNaming == UserNamedPartitions();
    const bool reference = Kind == pkTable && SpecialMethod == QLatin1String("REFERENCE");
    const bool system = Kind == pkTable && SpecialMethod == QLatin1String("SYSTEM");

    QStringList keys;
    for (const PartitionColumn &c : first.KeyColumns)
        keys << c.ColumnName;
    QString head;
    if (Kind == pkGlobalIndex)
        head = Method == pmRange ? QStringLiteral(" GLOBAL PARTITION BY RANGE (")
                                 : QStringLiteral(" GLOBAL PARTITION BY HASH (");
    else if (Kind == pkTable)
        head = reference       ? QStringLiteral(" PARTITION BY REFERENCE (")
            : Method == pmHash ? QStringLiteral(" PARTITION BY HASH (")
            : IsList           ? QStringLiteral(" PARTITION BY LIST (")
                               : QStringLiteral(" PARTITION BY RANGE (");
    QString text;
    if (system)
        text = CRLF() + QStringLiteral(" PARTITION BY SYSTEM") + CRLF();
    else if (!head.isEmpty())
        text = CRLF() + head + (reference ? QuoteName(ReferenceConstraint) : QuoteNames(keys))
            + QLatin1Char(')') + CRLF();
    if (Kind == pkTable && !Interval.isEmpty())
        text += QStringLiteral("INTERVAL ")
            + (Interval.startsWith(QLatin1Char('(')) ? Interval
                                                     : QLatin1Char('(') + Interval + QLatin1Char(')'))
            + CRLF();
    const QString subpartitionMethod = SubpartitionIsList ? QStringLiteral("LIST")
        : SubpartitionIsRange                             ? QStringLiteral("RANGE")
                                                          : QStringLiteral("HASH");
    const QString subpartitionKeys
        = QuoteNames(SubpartitionColumns.split(QLatin1Char(','), Qt::SkipEmptyParts));
    if (Method == pmRange && !SubpartitionColumns.isEmpty() && SubpartitionTemplate.isEmpty())
        text += QStringLiteral("SUBPARTITION BY ") + subpartitionMethod + QStringLiteral(" (")
            + subpartitionKeys + QLatin1Char(')') + CRLF();
    if (!SubpartitionTemplate.isEmpty())
        text += QStringLiteral("SUBPARTITION BY ")
            + (SubpartitionIsRange       ? QStringLiteral("RANGE")
                    : SubpartitionIsHash ? QStringLiteral("HASH")
                                         : QStringLiteral("LIST"))
            + QStringLiteral(" (") + subpartitionKeys + QLatin1Char(')') + CRLF()
            + QStringLiteral("SUBPARTITION TEMPLATE") + CRLF() + QLatin1Char('(') + CRLF()
            + SubpartitionTemplate + CRLF() + QLatin1Char(')') + CRLF();
    if (local)
        text = CRLF() + QStringLiteral("LOCAL ") + CRLF();

    // A hash partitioning whose partitions Oracle named is written as their number: naming them
    // SYS_Pn would take names Oracle may give elsewhere.
    const bool byQuantity = Method == pmHash && !reference && !system && (!userNamed || allSystemNamed);
    if (!byQuantity)
        text += QStringLiteral(" (") + CRLF();
    else {
        // Oracle takes STORE IN of a table or global index only after the number of partitions; a
        // local index has its table's number and takes the tablespaces alone, all or none.
        QStringList tablespaces;
        for (const auto &p : m_items)
            if (!p->Dropped && !p->PhysicalAttributes.Tablespace.isEmpty())
                tablespaces << QStringLiteral("            ") + QuoteName(p->PhysicalAttributes.Tablespace);
        if (!local)
            text += QStringLiteral(" PARTITIONS ") + QString::number(live);
        if (tablespaces.size() < live)
            return local ? CRLF() + QStringLiteral("LOCAL") : text;
        return text + QStringLiteral(" STORE IN  (") + CRLF() + tablespaces.join(QLatin1Char(',') + CRLF())
            + CRLF() + QStringLiteral(" )");
    }

    QStringList entries;
    for (const auto &sp : m_items) {
        const TIndexPartition &p = *sp;
        if (p.Dropped || p.IntervalAdded)
            continue;
        QString e;
        if (Method == pmRange || reference || system) {
            e = QStringLiteral("   ") + named("PARTITION", p.Name);
            if (!local && !reference && !system)
                e += (IsList ? QStringLiteral(" VALUES ") : QStringLiteral(" VALUES LESS THAN "))
                    + QStringLiteral(" (") + p.HighValue + QLatin1Char(')');
            if (p.Logging == lmLogging)
                e += CRLF() + QStringLiteral("   LOGGING");
            else if (p.Logging == lmNoLogging)
                e += CRLF() + QStringLiteral("   NOLOGGING");
            e += GetPhysicalAttributesClause(p.PhysicalAttributes);
            const QString subpartitions = subpartitionsText(p);
            // The attributes end their own line; a count of subpartitions starts on the next.
            if (subpartitions.startsWith(QLatin1Char(' ')) && !e.endsWith(CRLF()))
                e += CRLF();
            e += subpartitions;
        } else if (!userNamed) {
            e = QStringLiteral("            ") + QuoteName(p.PhysicalAttributes.Tablespace);
        } else {
            e = QStringLiteral("  ") + named("PARTITION", p.Name);
            if (!p.PhysicalAttributes.Tablespace.isEmpty())
                e += QStringLiteral("  TABLESPACE ") + QuoteName(p.PhysicalAttributes.Tablespace);
        }
        entries << e;
    }
    return text + entries.join(QLatin1Char(',') + CRLF()) + CRLF() + QStringLiteral(" )");
}

// The subpartitions of one partition, when the partitioning clause must list them: list and
// range subpartitions always (left out, Oracle would make a single one in their place), hash
// subpartitions when there are more than one, as their number when Oracle named them all. A
// subpartition template gives them all already.
QString TIndexPartitionList::subpartitionsText(const TIndexPartition &p) const
{
    if (!SubpartitionTemplate.isEmpty())
        return {};
    const bool withValues = SubpartitionIsList || SubpartitionIsRange;
    if (withValues ? p.SubpartitionCount() == 0 : p.SubpartitionCount() <= 1)
        return {};
    bool allSystemNamed = true;
    for (const SubpartitionColumn &s : p.Subpartitions)
        allSystemNamed = allSystemNamed && systemNamed(s.SubpartitionName);
    if (!withValues && allSystemNamed)
        return QStringLiteral("    SUBPARTITIONS ") + QString::number(p.SubpartitionCount());
    QStringList subs;
    for (const SubpartitionColumn &s : p.Subpartitions) {
        QString line = QStringLiteral("       ") + named("SUBPARTITION", s.SubpartitionName);
        if (SubpartitionIsList)
            line += QStringLiteral(" VALUES (") + s.SubpartitionHighValue + QLatin1Char(')');
        else if (SubpartitionIsRange)
            line += QStringLiteral(" VALUES LESS THAN (") + s.SubpartitionHighValue + QLatin1Char(')');
        if (!s.SubpartitionTablespace.isEmpty())
            line
                += QStringLiteral("  ") + QStringLiteral("TABLESPACE ") + QuoteName(s.SubpartitionTablespace);
        subs << line + QStringLiteral("  ");
    }
    return CRLF() + QStringLiteral("    (") + CRLF() + subs.join(QLatin1Char(',') + CRLF()) + CRLF()
        + QStringLiteral("    )");
}

std::unique_ptr<TIndexPartitionList> TIndexPartitionList::Clone() const
{
    auto c = std::make_unique<TIndexPartitionList>();
    c->SubpartitionColumns = SubpartitionColumns;
    c->SubpartitionTemplate = SubpartitionTemplate;
    c->SubpartitionIsList = SubpartitionIsList;
    c->SubpartitionIsRange = SubpartitionIsRange;
    c->SubpartitionIsHash = SubpartitionIsHash;
    c->SpecialMethod = SpecialMethod;
    c->ReferenceConstraint = ReferenceConstraint;
    c->Interval = Interval;
    c->Kind = Kind;
    c->Name = Name;
    c->Owner = Owner;
    c->PartitionNaming = PartitionNaming;
    c->Method = Method;
    c->IsList = IsList;
    c->Session = Session;
    c->m_items = m_items;
    return c;
}
