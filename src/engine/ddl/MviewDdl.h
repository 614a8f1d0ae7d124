// Materialized views and materialized view logs of the LOCAL instance. A materialized view is a
// table of its query's rows (the container, named as the view) plus a row in vm$mviews with the
// options the DDL gave; a log is a row in vm$mview_logs plus its MLOG$_ table. Refresh options
// cannot act on their own here: they are recorded, and a complete refresh reruns the query.
// This unit also installs the segment views (DBA_SEGMENTS, DBA_EXTENTS), which size every
// table, index, partition and rollback segment from its storage options and its rows.
#pragma once

#include "engine/sql/SqlStatement.h"

#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;

namespace engine {

class LocalCatalog;
struct SessionEnv;

struct MviewStatement
{
    enum Verb { Create, Alter, Drop };
    Verb verb = Create;
    bool log = false; // MATERIALIZED VIEW LOG ON table
    ObjectName name; // the view, or the log's master table
    OptionList options; // physical attributes, TABLESPACE, LOGGING, CACHE ...

    // Materialized views
    std::shared_ptr<Select> select;
    QString queryText; // the query as written
    QString buildMode = QStringLiteral("IMMEDIATE"); // DEFERRED, PREBUILT
    bool refreshGiven = false;
    QString refreshMethod; // FAST, COMPLETE, FORCE, NEVER; empty: not given
    QString refreshMode; // DEMAND, COMMIT; empty: not given
    QString startWith, next; // the expressions as written
    QString withKind; // PRIMARY KEY, ROWID; empty: not given
    QString rollbackSegment; // USING ... MASTER ROLLBACK SEGMENT name
    QString indexTablespace; // USING INDEX TABLESPACE
    bool forUpdate = false;
    int queryRewrite = -1; // 1 ENABLE, 0 DISABLE, -1 not given
    bool compile = false; // ALTER ... COMPILE
    bool preserveTable = false; // DROP ... PRESERVE TABLE
    bool refreshNow = false; // DBMS_MVIEW.REFRESH: a complete refresh from the query

    // Logs
    bool withRowid = false, withPrimaryKey = false, withSequence = false, withObjectId = false;
    bool withGiven = false;
    QStringList filterColumns;
    int newValues = -1; // 1 INCLUDING, 0 EXCLUDING, -1 not given
};

// Runs the statement inside the caller's transaction; throws EngineError.
void runMviewStatement(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const MviewStatement &s,
    const QString &sourceText);

// Before DROP TABLE or DROP USER: a materialized view's container is dropped only with its view
// (ORA-12083), a master table takes its log with it, and a dropped user's views and logs go too.
void beforeDrop(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const DropStatement &d);

// Catalog tables and dictionary views of this unit.
void installMviewDictionary(sqlite3 *db, qint64 &nextId);

} // namespace engine
