// Triggers of tables firing around the DML that changes them. Statement triggers run before
// and after the statement; row triggers run for each row the statement changes: SQLite
// triggers of the session's own (TEMP) log each row the statement would write and keep it out
// of the table, then every row goes through its BEFORE ROW triggers (which may assign :NEW), is
// written as they left it, constraints checked, and goes through its AFTER ROW triggers. While
// row triggers run, their table is mutating. The statement and its triggers succeed or fail
// together.
#pragma once

#include "engine/LocalEngine.h"
#include "engine/sql/SqlStatement.h"
#include "engine/translate/SqlTranslator.h"

#include <functional>

namespace engine {

class SessionCore;

// The firing's own state in the session (the tables it logs rows of).
std::shared_ptr<void> &triggerStateOf(SessionCore &session);

// Trigger DDL (create, replace, drop, enable, disable) calls this so sessions read the
// triggers of a table again.
void triggersChanged();

enum class DmlEvent { Insert, Update, Delete };

// True when the table has enabled triggers for the event; then run the DML through fireAround.
bool tableHasTriggers(SessionCore &session, const RelationInfo &table, DmlEvent event);

// Runs dml (the statement itself) with the table's triggers around it. Throws EngineError: a
// failing trigger fails the statement, and the statement's work and its triggers' are undone.
// singleRow: an INSERT ... VALUES of one row, whose row triggers may read their table. Returns
// the rows the statement changed when row triggers wrote them, else -1 (dml counted them).
qint64 fireAround(SessionCore &session, const RelationInfo &table, DmlEvent event, bool singleRow,
    const std::function<void()> &dml);

// DML on a view that has INSTEAD OF triggers for the event: the triggers run for each row in
// place of the change (INSERT ... VALUES, UPDATE ... SET col = expr, DELETE). False when the
// view has none, so the caller reports the view as not updatable.
bool runInsteadOf(SessionCore &session, const Statement &st, std::vector<EngineBind> &binds, qint64 *rows);

// A system event: LOGON, LOGOFF, or a DDL statement (CREATE, ALTER, DROP, TRUNCATE, GRANT, ...)
// with the object it concerns.
struct SystemEvent
{
    QString event; // LOGON, LOGOFF, CREATE, ALTER, DROP ...
    QString objectType, objectOwner, objectName;
};

// The event and object of a DDL statement's text.
SystemEvent ddlEvent(const QString &statement);

// The enabled triggers ON DATABASE, and ON SCHEMA of the session's user, that fire at the
// timing (BEFORE or AFTER) of the event, in the order they were created.
std::vector<qint64> systemTriggers(SessionCore &session, const QString &timing, const SystemEvent &event);

// Runs those of the triggers that still exist, with the event's attributes set for their
// ORA_SYSEVENT, ORA_DICT_OBJ_TYPE, ORA_DICT_OBJ_OWNER and ORA_DICT_OBJ_NAME. Throws EngineError
// from a failing trigger (with ORA-04088).
void fireSystemTriggers(SessionCore &session, const std::vector<qint64> &triggers, const SystemEvent &event);

// One row as a row trigger sees it: the table's columns, :OLD and :NEW (invalid values where
// the event has none). The body may change newValues.
struct TriggerRow
{
    QStringList columns;
    std::vector<QVariant> oldValues, newValues;
};

// Runs a trigger's body (its WHEN condition first, when it has one: false or NULL skips it).
// row is null for a statement trigger. Throws EngineError with the trigger's lines.
// referencing: the trigger's REFERENCING clause as the dictionary keeps it (its row names).
// True when the body ran (false: WHEN skipped it).
bool runTriggerBody(SessionCore &session, const QString &trigger, const QString &body, const QString &when,
    const QString &referencing, DmlEvent event, TriggerRow *row);

} // namespace engine
