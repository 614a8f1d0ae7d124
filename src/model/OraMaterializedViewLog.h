// A materialized view log: its options as the log dialog sets them, its CREATE statement, and the
// lookups of the dialog (the owner's tables, a table's columns). Load reads an existing log from
// the dictionary so that a schema's script can make it again.
#pragma once

#include "model/OraColumns.h"
#include "platform/RecordTable.h"

#include <QString>
#include <QStringList>

#include <memory>

class OraSession;

class TMaterializedViewLog
{
public:
    // False when Owner.Name (the master table) has no log. Throws the session's OraError.
    bool Load();
    QString GetCreateScript() const;
    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    std::unique_ptr<RecordTable> GetOwnerTables() const;
    std::unique_ptr<RecordTable> GetTableColumns() const;

    QString Owner;
    QString Name; // the master table
    QString ParallelDegree;
    bool Cache = false;
    TLoggingMode Logging = lmDefault;
    bool RowMovement = false; // kept for the dialog; CREATE MATERIALIZED VIEW LOG has no such clause
    quint8 NewValues = 0; // 1 INCLUDING, 2 EXCLUDING, other: no clause
    bool WithRowid = false;
    bool WithObjectId = false;
    bool WithPrimaryKey = false;
    bool WithSequence = false;
    QStringList FilterColumns;
    TPhsicalAttributes PhysicalAttributes;
    OraSession *Session = nullptr; // not owned
};

QString MaterializedViewLogQueryText(); // binds :pOwner, :pName
