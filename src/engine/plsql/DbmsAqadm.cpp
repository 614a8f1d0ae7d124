// DBMS_AQADM: queue tables of Advanced Queuing. Creating and dropping one is DDL (ddl/QueueDdl),
// run as the statement would be, so it commits as queue administration does.
#include "engine/ddl/QueueDdl.h"
#include "engine/plsql/BuiltinPackage.h"
#include "engine/session/SessionCore.h"
#include "engine/sql/SqlStatement.h"

#include <QStringList>

#include <memory>

namespace engine {

namespace {

// " scott.q1 " becomes owner SCOTT, name Q1; without a dot the owner keeps its default. Splitting
// an empty text still gives one empty part, so last() has an element to return.
ObjectName objectNameOf(const QString &text)
{
    ObjectName n;
    const QStringList parts = text.trimmed().toUpper().split(QLatin1Char('.'));
    n.name = parts.last();
    if (parts.size() > 1)
        n.owner = parts.first();
    return n;
}

void createQueueTable(ProcedureCall &call)
{
    const QString procedure = QStringLiteral("CREATE_QUEUE_TABLE");
    // The positions in this list are the indexes into a used below, so a formal added or moved
    // here shifts every a[n] after it.
    const std::vector<int> a = call.formalArguments({"QUEUE_TABLE", "QUEUE_PAYLOAD_TYPE", "STORAGE_CLAUSE",
        "SORT_LIST", "MULTIPLE_CONSUMERS", "MESSAGE_GROUPING", "COMMENT", "AUTO_COMMIT", "PRIMARY_INSTANCE",
        "SECONDARY_INSTANCE", "COMPATIBLE", "SECURE"});
    // Only absence is caught here; an argument passed as NULL has an index and goes on as its
    // text.
    if (a[0] < 0 || a[1] < 0)
        wrongArguments(procedure);
    Statement ddl;
    ddl.kind = Statement::QueueDdl;
    ddl.queue = std::make_shared<QueueTableCall>();
    QueueTableCall &q = *ddl.queue;
    q.table = objectNameOf(call.textOf(a[0]));
    q.payloadType = call.textOf(a[1]);
    q.storageClause = call.textOf(a[2]);
    q.sortList = call.textOf(a[3]);
    q.multipleConsumers = booleanArgument(call, a[4], false);
    // A constant written by name is recognised without evaluating it; any other argument given is
    // evaluated and compared with 1. So DBMS_AQADM.TRANSACTIONAL and 1 both turn grouping on,
    // while 0 leaves it off.
    const QString grouping = packageConstant(call, a[5], QStringLiteral("DBMS_AQADM"));
    if (grouping == QLatin1String("TRANSACTIONAL"))
        q.transactionalGrouping = true;
    else if (a[5] >= 0 && grouping != QLatin1String("NONE"))
        q.transactionalGrouping
            = call.textOf(a[5]).toInt() == 1; // the constants' values: NONE 0, TRANSACTIONAL 1
    q.comment = call.textOf(a[6]);
    // The result is dropped, but the call still raises PLS-00306 for an argument that is not a
    // BOOLEAN.
    booleanArgument(call, a[7], true); // queue DDL always commits here
    // An omitted instance has empty text, which toLongLong turns into 0.
    q.primaryInstance = call.textOf(a[8]).toLongLong();
    q.secondaryInstance = call.textOf(a[9]).toLongLong();
    q.compatible = call.textOf(a[10]);
    q.secure = booleanArgument(call, a[11], false);
    // Runs last, so an argument error above stops the call before any DDL is executed.
    call.session().runDdl(ddl);
}

void dropQueueTable(ProcedureCall &call)
{
    const QString procedure = QStringLiteral("DROP_QUEUE_TABLE");
    const std::vector<int> a = call.formalArguments({"QUEUE_TABLE", "FORCE", "AUTO_COMMIT"});
    if (a[0] < 0)
        wrongArguments(procedure);
    Statement ddl;
    ddl.kind = Statement::QueueDdl;
    ddl.queue = std::make_shared<QueueTableCall>();
    // The verb is what makes this a drop; createQueueTable leaves it at its default.
    ddl.queue->verb = QueueTableCall::Drop;
    ddl.queue->table = objectNameOf(call.textOf(a[0]));
    ddl.queue->force = booleanArgument(call, a[1], false);
    booleanArgument(call, a[2], true);
    call.session().runDdl(ddl);
}

} // namespace

const BuiltinPackage &dbmsAqadmPackage()
{
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid.
    static const BuiltinPackage package("DBMS_AQADM",
        {
            {"CREATE_QUEUE_TABLE", createQueueTable},
            {"DROP_QUEUE_TABLE", dropQueueTable},
        });
    return package;
}

} // namespace engine
