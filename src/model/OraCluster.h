// One cluster: its key columns, size, tablespace and hash keys read from the dictionary, its
// CREATE CLUSTER statement with the index of an index cluster, and drop; and the cluster list
// queries of the schema browser. A schema's script makes its clusters before the tables in them.
#pragma once

#include "model/OraColumns.h"

#include <QString>
#include <QStringList>

#include <memory>

class OraSession;

class TCluster
{
public:
    TCluster();
    virtual ~TCluster();
    TCluster(const TCluster &) = delete;
    TCluster &operator=(const TCluster &) = delete;

    // False when the dictionary has no such cluster. Throws the session's OraError.
    bool Load();
    QString GetCreateScript() const;
    int Drop(bool includingTables); // 1 when it ran, 0 when it failed or Name is empty

    QString Owner;
    QString Name;
    QString ClusterType; // "INDEX" or "HASH"
    QString KeySize;
    QString HashKeys;
    TPhsicalAttributes PhysicalAttributes;
    std::unique_ptr<TColumnList> Columns;
    QStringList IndexNames; // the cluster indexes, as owner.name
    OraSession *Session = nullptr; // not owned
};

QString GetClusterListQuery(const QString &owner, const QString &clusterType);
QString GetClusterColumnsQuery(const QString &owner, const QString &clusterName);
