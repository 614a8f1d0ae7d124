// Queue tables of the LOCAL instance, made and dropped through DBMS_AQADM. A queue table is an
// ordinary table with the message columns of Oracle's queue tables (so it lists, describes and
// scripts like any table) plus a row in vm$queue_tables with the options of the call, which
// ALL_QUEUE_TABLES shows. LOCAL does not enqueue or dequeue: the table holds no messages of its own.
#pragma once

#include "engine/sql/SqlAst.h"

#include <QString>

struct sqlite3;

namespace engine {

class LocalCatalog;
struct DropStatement;
struct SessionEnv;

// DBMS_AQADM.CREATE_QUEUE_TABLE and DROP_QUEUE_TABLE with their arguments resolved.
struct QueueTableCall
{
    enum Verb { Create, Drop };
    Verb verb = Create;
    ObjectName table;
    QString payloadType; // RAW, or [owner.]type of an object type
    QString storageClause; // physical attributes, as for CREATE TABLE
    QString sortList; // ENQ_TIME, PRIORITY or both, comma-separated; empty: ENQ_TIME
    bool multipleConsumers = false;
    bool transactionalGrouping = false;
    QString comment;
    qint64 primaryInstance = 0, secondaryInstance = 0;
    QString compatible; // 8.0, 8.1, 10.0 ...; empty: 10.0
    bool secure = false;
    bool force = false; // DROP_QUEUE_TABLE
};

// Runs the call inside the caller's transaction; throws EngineError with Oracle's codes.
void runQueueTableCall(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const QueueTableCall &call);

bool isQueueTable(sqlite3 *db, const QString &owner, const QString &name);

// Before DROP TABLE or DROP USER: a queue table goes only through DROP_QUEUE_TABLE (ORA-24005),
// and a dropped user's queue tables are forgotten.
void beforeDropQueues(sqlite3 *db, const SessionEnv &env, const DropStatement &d);

// The catalog table behind ALL_QUEUE_TABLES; run at every open.
void createQueueCatalog(sqlite3 *db);


} // namespace engine
