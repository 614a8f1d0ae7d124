// A materialized view: its options as the materialized view dialog sets them, its CREATE
// statement, and a check of its query. Load reads an existing one from the dictionary (its query,
// refresh method and mode, build mode, rewrite, rollback segment and its container table's
// attributes) so that a schema's script can make it again.
#pragma once

#include "model/OraColumns.h"

#include <QString>

class OraSession;

class TMaterializedView
{
public:
    // False when the dictionary has no such materialized view. Throws the session's OraError.
    bool Load();
    QString GetCreateScript() const;
    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    // Runs the query through the runner with "Query parsed OK."; 0 without running for an empty text.
    int TestQuery(const QString &query);

    QString Owner;
    QString Name;
    QString QueryText;
    quint8 RefreshMethod = 0; // 0 FAST, 1 COMPLETE, 2 FORCE, 3 never
    quint8 RefreshMode = 0; // 0 ON DEMAND, 1 ON COMMIT, other: neither
    QString StartTime, StartDate; // hh24:mi:ss, dd.mm.yyyy
    QString NextTime, NextDate;
    quint8 WithKind = 0; // 0 WITH PRIMARY KEY, 1 WITH ROWID, other: neither
    QString ParallelDegree;
    bool ForUpdate = false;
    QString Prebuilt; // "Reduced Precision", "No Reduced Precision", empty for a new table
    bool RowMovement = false;
    bool QueryRewrite = false;
    bool Compress = false;
    quint8 BuildMode = 0; // 0 IMMEDIATE, 1 DEFERRED
    QString IndexTablespace;
    bool DefaultRollback = false;
    quint8 RollbackKind = 2; // 0 master, 1 local, other: no clause
    QString RollbackSegment;
    bool Cache = false;
    TLoggingMode Logging = lmDefault;
    TPhsicalAttributes PhysicalAttributes;
    OraSession *Session = nullptr; // not owned
};

QString MaterializedViewQueryText(); // binds :pOwner, :pName
