/*
 * Creates and drops queue tables, each kept as an ordinary table plus a row in vm$queue_tables
 * that records its queue settings. A create call has its arguments checked and normalised, is
 * turned into CREATE TABLE text, parsed and handed to the catalog, and is then registered. A drop
 * call removes the row first and the table after it. That row is what marks a table as a queue
 * table, and the hook for ordinary drops reads it to refuse DROP TABLE. createQueueCatalog must
 * have run before any of the others, since they all use its table.
 */
#include "engine/ddl/QueueDdl.h"
#include "engine/core/EngineError.h"

#include "engine/core/EngineTypes.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/sql/SqlStatement.h"
#include "engine/core/SqliteUtil.h"

#include <QStringList>

namespace engine {

namespace {

// The message columns of a queue table, as Oracle's queue tables have them; USER_DATA, the
// payload, follows.
const char *const kMessageColumns =
    "Q_NAME VARCHAR2(128), MSGID RAW(16) NOT NULL, CORRID VARCHAR2(128), PRIORITY NUMBER, STATE NUMBER, "
    "DELAY TIMESTAMP, EXPIRATION NUMBER, TIME_MANAGER_INFO TIMESTAMP, LOCAL_ORDER_NO NUMBER, CHAIN_NO NUMBER, "
    "CS NUMBER, STEP_NO NUMBER, ENQ_TIME TIMESTAMP, ENQ_UID VARCHAR2(128), ENQ_TID VARCHAR2(30), "
    "DEQ_TIME TIMESTAMP, DEQ_UID VARCHAR2(128), DEQ_TID VARCHAR2(30), RETRY_COUNT NUMBER, "
    "EXCEPTION_QSCHEMA VARCHAR2(128), EXCEPTION_QUEUE VARCHAR2(128), RECIPIENT_KEY NUMBER, "
    "DEQUEUE_MSGID RAW(16), SENDER_NAME VARCHAR2(128), SENDER_ADDRESS VARCHAR2(1024), SENDER_PROTOCOL NUMBER";

// ENQ_TIME, PRIORITY or both, each once; the dictionary spells ENQ_TIME as ENQUEUE_TIME.
QString sortOrder(const QString &sortList)
{
    // Keeps the order given: "priority, enq_time" becomes "PRIORITY, ENQUEUE_TIME". An empty list
    // means ENQUEUE_TIME. Empty items between commas are skipped, but an item of blanks trims to
    // nothing and fails.
    QStringList keys;
    for (const QString &item : sortList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = item.trimmed().toUpper();
        if ((key != QLatin1String("ENQ_TIME") && key != QLatin1String("PRIORITY")) || keys.contains(key))
            fail(24009,
                QStringLiteral("invalid value %1, SORT_LIST should be non-repetitive combination of ENQ_TIME and PRIORITY")
                    .arg(sortList));
        keys << key;
    }
    if (keys.isEmpty())
        keys << QStringLiteral("ENQ_TIME");
    // Done last because the checks above compare the caller's spelling; ENQUEUE_TIME as input is
    // refused.
    keys.replaceInStrings(QStringLiteral("ENQ_TIME"), QStringLiteral("ENQUEUE_TIME"));
    return keys.join(QStringLiteral(", "));
}

// The dictionary's form of the compatibility a call asks for.
QString compatibleText(const QString &given)
{
    // Reduces a version to one of three texts: 8.0 gives 8.0.3, 8.1.7 gives 8.1.3, and 9.2 or 12.1
    // gives 10.0.0, as does an empty value.
    const QString c = given.trimmed();
    if (c.isEmpty())
        return QStringLiteral("10.0.0");
    const QStringList parts = c.split(QLatin1Char('.'));
    bool ok = true;
    const int major = parts.value(0).toInt(&ok);
    // toInt() overwrites ok, so the minor part is read only when the major part was a number;
    // otherwise x.1 would pass as valid. A lone 8 counts as 8.0. Parts after the second are
    // counted but not read.
    const int minor = ok && parts.size() > 1 ? parts.value(1).toInt(&ok) : 0;
    if (!ok || major < 8 || parts.size() > 5)
        fail(24000, QStringLiteral("invalid value %1, COMPATIBLE should be of the form 8.0, 8.1, 10.0 or higher").arg(given));
    if (major == 8)
        return minor == 0 ? QStringLiteral("8.0.3") : QStringLiteral("8.1.3");
    return QStringLiteral("10.0.0");
}

// The arguments are checked before anything is written, so a bad sort list, version or payload
// type leaves neither a table nor a row behind.
void createQueueTable(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const QueueTableCall &call)
{
    const QString owner = call.table.owner.isEmpty() ? env.schema : call.table.owner;
    const QString name = call.table.name;
    if (name.isEmpty())
        fail(24000, QStringLiteral("invalid value NULL, QUEUE_TABLE should be non-NULL"));
    if (name.size() > 24)
        fail(24019, QStringLiteral("identifier for QUEUE_TABLE too long, should not be greater than 24 characters"));
    // Looks only at registered queue tables; an ordinary table of the same name is not noticed
    // here.
    if (isQueueTable(db, owner, name))
        fail(24001, QStringLiteral("cannot create QUEUE_TABLE, %1.%2 already exists").arg(owner, name));
    const QString sort = sortOrder(call.sortList);
    const QString compatible = compatibleText(call.compatible);

    // The payload: RAW, or an object type that must exist. LOCAL has no columns of object
    // types, so USER_DATA is a BLOB either way; ALL_QUEUE_TABLES names the type.
    const QString payload = call.payloadType.trimmed().toUpper();
    if (payload.isEmpty())
        fail(24000, QStringLiteral("invalid value NULL, QUEUE_PAYLOAD_TYPE should be non-NULL"));
    // Only the bare word RAW selects a raw payload; anything else is looked up as a type.
    const bool raw = payload == QLatin1String("RAW");
    QString objectType;
    if (!raw) {
        // A type without an owner is sought in the queue table's schema: addr_t for a table of
        // SCOTT becomes SCOTT.ADDR_T. The size test comes first in the condition, so parts[1] is
        // read only when there are two parts.
        QStringList parts = payload.split(QLatin1Char('.'));
        if (parts.size() == 1)
            parts.prepend(owner);
        if (parts.size() != 2
            || !queryValue(db,
                    QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'TYPE'"),
                    {parts[0], parts[1]})
                    .isValid())
            fail(902, QStringLiteral("invalid datatype"));
        objectType = parts.join(QLatin1Char('.'));
    }

    // The storage clause goes in as plain text at the end, where CREATE TABLE takes it. The
    // multi-argument arg() fills all places in one pass, so a percent sign inside a value is not
    // taken for a placeholder.
    const QString sql = QStringLiteral("CREATE TABLE %1.%2 (%3, USER_DATA %4, PRIMARY KEY (MSGID)) %5")
                            .arg(owner, name, QString::fromLatin1(kMessageColumns), QStringLiteral("BLOB"), call.storageClause);
    const Statement st = parseStatement(sql);
    // The text must still have parsed as CREATE TABLE before st.createTable is dereferenced below.
    if (st.kind != Statement::CreateTable)
        fail(24000, QStringLiteral("invalid value %1, STORAGE_CLAUSE should be a storage clause of a table").arg(call.storageClause));
    catalog.createTable(*st.createTable, sql);
    // The values go in by position and must follow the column order in createQueueCatalog. The
    // object type is NULL for RAW, and an empty comment is stored as NULL.
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$queue_tables\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"))
        .bindAll(owner, name, raw ? QStringLiteral("RAW") : QStringLiteral("OBJECT"), raw ? QVariant() : QVariant(objectType),
                 sort, call.multipleConsumers ? QStringLiteral("MULTIPLE") : QStringLiteral("SINGLE"),
                 call.transactionalGrouping ? QStringLiteral("TRANSACTIONAL") : QStringLiteral("NONE"), compatible,
                 call.primaryInstance, call.secondaryInstance, call.comment.isEmpty() ? QVariant() : QVariant(call.comment),
                 call.secure ? QStringLiteral("YES") : QStringLiteral("NO"))
        .run();
}

void dropQueueTable(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const QueueTableCall &call)
{
    const QString owner = call.table.owner.isEmpty() ? env.schema : call.table.owner;
    // Only registered tables can be dropped this way; an ordinary table gets 24002 even though it
    // exists.
    if (!isQueueTable(db, owner, call.table.name))
        fail(24002, QStringLiteral("QUEUE_TABLE %1.%2 does not exist").arg(owner, call.table.name));
    // Without queues of its own (LOCAL keeps none) FORCE changes nothing.
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$queue_tables\" WHERE owner = ? AND queue_table = ?"))
        .bindAll(owner, call.table.name)
        .run();
    // The row is already gone here, so beforeDropQueues finds no queue table under this name. With
    // the row still in place it would answer such a drop with 24005.
    DropStatement d;
    d.objectType = QStringLiteral("TABLE");
    d.name.owner = owner;
    d.name.name = call.table.name;
    catalog.drop(d);
}

} // namespace

void runQueueTableCall(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const QueueTableCall &call)
{
    if (call.verb == QueueTableCall::Create)
        createQueueTable(db, catalog, env, call);
    else
        dropQueueTable(db, catalog, env, call);
}

// The owner must be resolved beforehand, as an empty one is not replaced by the session's schema.
// Both names are compared as stored.
bool isQueueTable(sqlite3 *db, const QString &owner, const QString &name)
{
    return queryValue(db, QStringLiteral("SELECT 1 FROM \"vm$queue_tables\" WHERE owner = ? AND queue_table = ?"),
                      {owner, name})
        .isValid();
}

void createQueueCatalog(sqlite3 *db)
{
    // IF NOT EXISTS allows repeated calls, but a table already there keeps its old columns, so a
    // change to this list does not reach it.
    execSql(db, QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"vm$queue_tables\" (owner TEXT, queue_table TEXT, type TEXT, object_type TEXT, "
        "sort_order TEXT, recipients TEXT, message_grouping TEXT, compatible TEXT, primary_instance INTEGER, "
        "secondary_instance INTEGER, user_comment TEXT, secure TEXT, PRIMARY KEY (owner, queue_table))"));
}

// To be called before the drop itself, while it can still be refused.
void beforeDropQueues(sqlite3 *db, const SessionEnv &env, const DropStatement &d)
{
    // For a user, d.name.name is the owner whose tables go, so all of that owner's rows are
    // removed at once.
    if (d.objectType == QLatin1String("USER")) {
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$queue_tables\" WHERE owner = ?")).bindAll(d.name.name).run();
        return;
    }
    const QString owner = d.name.owner.isEmpty() ? env.schema : d.name.owner;
    // A plain DROP TABLE would leave a row without its table, so queue tables are refused here.
    // Other object types pass untouched.
    if (d.objectType == QLatin1String("TABLE") && isQueueTable(db, owner, d.name.name))
        fail(24005, QStringLiteral("Inappropriate utilities used to perform DDL on AQ table %1.%2").arg(owner, d.name.name));
}

} // namespace engine
