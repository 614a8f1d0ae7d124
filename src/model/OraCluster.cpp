// Clusters. See OraCluster.h.
#include "model/OraCluster.h"

#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "platform/oracle/OraSession.h"

// The text ends inside its WHERE clause, with no ORDER BY, so that a caller can append further
// conditions as TCluster::Load does. An empty clusterType lists clusters of both kinds.
QString GetClusterListQuery(const QString &owner, const QString &clusterType)
{
    QString text = QStringLiteral("SELECT * FROM sys.all_clusters  where OWNER = ") + QuoteLiteral(owner);
    if (!clusterType.isEmpty())
        text += QStringLiteral(" and cluster_type = ") + QuoteLiteral(clusterType);
    return text;
}

QString GetClusterColumnsQuery(const QString &owner, const QString &clusterName)
{
    return QStringLiteral("SELECT * FROM sys.all_tab_columns WHERE owner = ") + QuoteLiteral(owner)
        + QStringLiteral("  and table_name = ") + QuoteLiteral(clusterName)
        + QStringLiteral(" ORDER BY column_id");
}

TCluster::TCluster()
    : Columns(std::make_unique<TColumnList>())
{ }

TCluster::~TCluster() = default;

bool TCluster::Load()
{
    // Both names are needed to find one cluster; without them nothing is queried and the fields
    // stay as they were.
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    {
        OraQuery q(Session);
        OpenQuery(q, GetClusterListQuery(Owner, QString()) + QStringLiteral(" and cluster_name = :pName"),
            {{QStringLiteral("pName"), Name}});
        if (q.isEmpty())
            return false;
        ClusterType = q.text(QStringLiteral("CLUSTER_TYPE"));
        KeySize = q.text(QStringLiteral("KEY_SIZE"));
        HashKeys = q.text(QStringLiteral("HASHKEYS"));
        ReadPhysicalAttributes(q, asTable, PhysicalAttributes);
    }
    // A new list replaces the old one because TColumnList::Load appends to what it holds. Pointers
    // to the former columns end here.
    Columns = std::make_unique<TColumnList>();
    Columns->Session = Session;
    Columns->Owner = Owner;
    Columns->TableName = Name;
    Columns->Load();
    IndexNames.clear();
    // Index names are read for either kind of cluster; when no index is found the list stays empty
    // and the script gets no CREATE INDEX.
    OraQuery q(Session);
    OpenQuery(q,
        QStringLiteral(
            "Select owner, index_name from ALL_INDEXES where table_owner = :pOwner   and table_name = "
            ":pName   and table_type = 'CLUSTER' order by index_name"),
        {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pName"), Name}});
    q.fetchAll();
    for (q.first(); !q.eof(); q.next())
        IndexNames << q.text(QStringLiteral("OWNER")) + QLatin1Char('.')
                + q.text(QStringLiteral("INDEX_NAME"));
    return true;
}

// Works from the fields alone, so Load or the caller must have filled them. Key columns carry just
// name and type, as in "CREATE CLUSTER HR.C1 (DEPTNO NUMBER(4))".
QString TCluster::GetCreateScript() const
{
    QStringList columns;
    for (int i = 0; i < Columns->Count(); ++i)
        columns << Columns->Items(i)->Name + QLatin1Char(' ') + GetColumnTypeText(*Columns->Items(i));
    QString text = QStringLiteral("CREATE CLUSTER ") + Owner + QLatin1Char('.') + Name + QStringLiteral(" (")
        + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!KeySize.isEmpty() && KeySize != QLatin1String("0"))
        text += CRLF() + QStringLiteral("   SIZE ") + KeySize;
    text += GetPhysicalAttributesClause(PhysicalAttributes);
    // An index cluster takes no HASHKEYS clause, so the type is tested as well as the value.
    if (ClusterType == QLatin1String("HASH") && !HashKeys.isEmpty())
        text += CRLF() + QStringLiteral("   HASHKEYS ") + HashKeys;
    text += QLatin1Char(';') + CRLF();
    // The indexes follow the cluster because each statement names it, and Oracle wants the index
    // of an index cluster before rows go into its tables.
    for (const QString &index : IndexNames)
        text += QStringLiteral("CREATE INDEX ") + index + QStringLiteral(" ON CLUSTER ") + Owner
            + QLatin1Char('.') + Name + QLatin1Char(';') + CRLF();
    return text;
}

int TCluster::Drop(bool includingTables)
{
    return RunObjectAction(Session, Name,
        QStringLiteral("drop cluster ") + Owner + QLatin1Char('.') + Name
            + (includingTables ? QStringLiteral(" including tables") : QString()),
        "strClusterDropped", "Cluster %s has been dropped.", Name);
}
