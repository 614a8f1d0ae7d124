// The built-in packages of a procedure or two: DBMS_LOCK and DBMS_SESSION (SLEEP), DBMS_MVIEW
// (REFRESH) and DBMS_APPLICATION_INFO (the module, action and client information V$SESSION
// shows).
#include "engine/ddl/MviewDdl.h"
#include "engine/plsql/BuiltinPackage.h"
#include "engine/session/SessionCore.h"
#include "engine/sql/SqlStatement.h"

#include <QDateTime>
#include <QStringList>
#include <QThread>

#include <memory>

namespace engine {

namespace {

void sleepFor(ProcedureCall &call)
{
    const double secs = call.value(0).toDouble();
    // Sleep in slices so a break from another thread ends the wait at once.
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + qint64(secs * 1000);
    while (QDateTime::currentMSecsSinceEpoch() < until) {
        if (call.session().callBroken())
            fail(1013, QStringLiteral("user requested cancel of current operation"));
        QThread::msleep(10);
    }
}

// A list of [owner.]name, each refreshed completely in a transaction of its own.
void refresh(ProcedureCall &call)
{
    for (const QString &item : call.text(0).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().toUpper().split(QLatin1Char('.'));
        Statement refresh;
        refresh.kind = Statement::MviewDdl;
        refresh.mview = std::make_shared<MviewStatement>();
        refresh.mview->verb = MviewStatement::Alter;
        refresh.mview->refreshNow = true;
        refresh.mview->name.name = parts.last();
        if (parts.size() > 1)
            refresh.mview->name.owner = parts.first();
        call.session().runDdl(refresh);
    }
}

void setModule(ProcedureCall &call)
{
    SessionEnv &env = call.session().env();
    env.module = call.text(0);
    env.action = call.text(1);
}

void setAction(ProcedureCall &call)
{
    call.session().env().action = call.text(0);
}

void setClientInfo(ProcedureCall &call)
{
    call.session().env().clientInfo = call.text(0);
}

} // namespace

const BuiltinPackage &dbmsLockPackage()
{
    static const BuiltinPackage package("DBMS_LOCK", {{"SLEEP", sleepFor}});
    return package;
}

const BuiltinPackage &dbmsSessionPackage()
{
    static const BuiltinPackage package("DBMS_SESSION", {{"SLEEP", sleepFor}});
    return package;
}

const BuiltinPackage &dbmsMviewPackage()
{
    static const BuiltinPackage package("DBMS_MVIEW", {{"REFRESH", refresh}});
    return package;
}

const BuiltinPackage &dbmsApplicationInfoPackage()
{
    static const BuiltinPackage package("DBMS_APPLICATION_INFO",
        {
            {"SET_MODULE", setModule},
            {"SET_ACTION", setAction},
            {"SET_CLIENT_INFO", setClientInfo},
        });
    return package;
}

} // namespace engine
