// The dynamic performance views (V$...) of the LOCAL instance.
//
// Each view is a SYS view, V_$NAME with the public synonym V$NAME, readable with SELECT ANY
// DICTIONARY as in Oracle. The live ones read virtual tables ("vx$session", "vx$sql", ...)
// that every session connection registers; their rows come from the instance's shared state
// (LocalSessions.h). The rest carry fixed values or values derived from the parameters and
// counters, so that the memory, latch, wait and file views agree with each other.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace engine {

struct Snapshot;

// An initialization parameter of V$PARAMETER.
struct ParameterDef
{
    const char *name;
    int type; // 1 boolean, 2 string, 3 integer, 6 big integer (a size)
    const char *value; // the default
    bool sessionModifiable;
    const char *systemModifiable; // IMMEDIATE, DEFERRED or FALSE
    const char *description;
    const char *allowed = nullptr; // "|"-separated values a string parameter takes, if fixed
};
const std::vector<ParameterDef> &parameterDefs();
const ParameterDef *findParameter(const QString &lowerName);
// A value as stored: sizes in bytes ("64M" -> "67108864"), booleans upper-case. Throws
// EngineError with Oracle's code for a value the parameter does not take.
QString normalizeParameterValue(const ParameterDef &def, const QString &value);

// A statistic of V$STATNAME; counter is the Stat the engine keeps for it, or -1.
struct StatisticDef
{
    int number;
    const char *name;
    int statClass;
    int counter;
};
const std::vector<StatisticDef> &statisticDefs();

// The rows of a dynamic table are made from the snapshot of the instance's shared state; db is
// the reading session's connection, for the few views that name catalog objects.
struct DynamicContext
{
    const Snapshot &snap;
    sqlite3 *db;
};
using DynamicRow = std::vector<QVariant>;
using DynamicRows = std::vector<DynamicRow>;

// A dynamic view: V_$name (with the synonyms V$name and, when global, GV$name with INST_ID in
// front), its columns "NAME TYPE, ..." in Oracle's order and the producer of its rows.
struct DynamicView
{
    QString name;
    QString columns;
    std::function<void(const DynamicContext &, DynamicRows &)> rows;
    bool global = false;
};
const std::vector<DynamicView> &dynamicViews();

// The SQLite table a dynamic view reads ("vx$session").
QString dynamicTableName(const QString &viewName);

// Registers the dynamic tables on a connection; snapshot() is asked for the state whenever a
// statement reads one (it may hand back the same snapshot for the reads of one call).
void registerDynamicTables(sqlite3 *db, std::function<std::shared_ptr<const Snapshot>()> snapshot);

// V$SQL's COMMAND_TYPE of a statement text (3 SELECT, 2 INSERT, 47 PL/SQL EXECUTE, ...).
int commandTypeOf(const QString &sql);

} // namespace engine
