// The statements of the session browser, built from the values of the selected session row, and
// the explain of a statement text into plan rows. Numbers (SID, hash values) are pasted bare
// after they were checked to be numbers; texts go in as quoted literals.
#pragma once

#include <QString>
#include <QVector>

class DataSet;
class OraSession;
class QTreeWidget;

namespace OraSessions {

QString SessionListSQL();
QString TextByHashSQL(const QString &hashValue);
QString PreviousTextSQL(const QString &userName, const QString &sid);
QString StatementInfoSQL(const QString &sid);
QString StatisticsSQL(const QString &sid);
QString WaitsSQL(const QString &sid);
QString EventsSQL(const QString &sid);
QString IOSQL(const QString &sid);
QString ProcessSQL(const QString &sid);
// Locks of the session; only TM locks name an object (the ID1 of the other kinds is no object).
QString LocksSQL(const QString &sid);
QString OpenCursorsSQL(const QString &sid);
QString AccessSQL(const QString &sid);
QString KillSQL(const QString &sid, const QString &serial);
QString DisconnectSQL(const QString &sid, const QString &serial);
QString ExplainSQL(const QString &statementId, const QString &text);
QString PlanRowsSQL(const QString &statementId);

// True when text is a whole number (what a SID, SERIAL# or hash value must be before it is
// pasted into a statement).
bool IsNumber(const QString &text);

// One step of a plan as the plan trees show it.
struct TPlanStep
{
    int ID = 0;
    int ParentID = 0;
    int Position = 0;
    QString StepName;
    QString ObjectName;
    double Cardinality = 0;
    double Bytes = 0;
    double Cost = 0;
    QString ObjectNode, OtherTag, Distribution, PartitionStart, PartitionStop;
    double CPUCost = 0;
    double IOCost = 0;
    QString AccessPredicates, FilterPredicates;
};

// The steps of PLAN_TABLE or V$SQL_PLAN rows, in their order: the step name is the operation, its
// options and, on step 0, " Optinizer Mode=" and the optimizer; the object owner.name; cost,
// cardinality and bytes in thousands (CPU and I/O cost as they are).
QVector<TPlanStep> PlanSteps(DataSet &rows);

// Explains text on the session inside a savepoint it rolls back to, so that the plan rows go and
// nothing else the session did is undone. An empty text gives no steps and sends nothing; a
// failing explain gives one step named by the server's message. Call on a worker.
QVector<TPlanStep> ExplainText(OraSession *session, const QString &text);

// Fills a tree with the steps under their parents: "STEP NAME", POSITION, COST, CARDINALITY,
// BYTES, and with withCosts also CPU and I/O cost and the predicates.
void FillPlanTree(QTreeWidget *tree, const QVector<TPlanStep> &steps, bool withCosts = false);

} // namespace OraSessions
