/*
 * Builds the SQL text for looking at, ending and explaining Oracle sessions, and turns plan rows
 * into a tree. The functions whose names end in SQL only return text, and ExplainText is the one
 * function here that sends statements to a session. Session ids, serials and hash values are
 * pasted into that text through bare(), while names and statement ids go through QuoteLiteral. For
 * a plan, ExplainText runs ExplainSQL, reads the rows back with PlanRowsSQL, and PlanSteps copies
 * them into plain steps that FillPlanTree can show after the query is closed.
 */
#include "monitor/OraSessions.h"

#include "dbaccess/Util.h"
#include "platform/DataSet.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <QHash>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTreeWidget>

namespace OraSessions {

namespace {

// A value pasted bare must be a number; anything else becomes a number no row has.
QString bare(const QString &number)
{
    // " 12 " gives "12", while "", "-5" and "1 or 1=1" all give "-1", so the statement stays well
    // formed and finds nothing.
    return IsNumber(number) ? number.trimmed() : QStringLiteral("-1");
}

// Ends at "lk.SID = ", so a number must be appended. Only a TM lock carries an object id in id1:
// for the other types the DECODE gives null, and the outer join (+) keeps their rows with empty
// object columns.
const char *const kLockQuery
    = "SELECT /*+ RULE */   lk.SID, se.username, se.osuser, se.machine,  DECODE (lk.TYPE,          'TX'"
      ", 'Transaction',          'TM', 'DML',          'UL', 'PL/SQL User Lock',          lk.TYPE      "
      "   ) lock_type,  DECODE (lk.lmode,          0, 'None',          1, 'Null',          2, 'Row-S (S"
      "S)',          3, 'Row-X (SX)',          4, 'Share',          5, 'S/Row-X (SSX)',          6, 'Ex"
      "clusive',          TO_CHAR (lk.lmode)         ) mode_held,  DECODE (lk.request,          0, 'Non"
      "e',          1, 'Null',          2, 'Row-S (SS)',          3, 'Row-X (SX)',          4, 'Share',"
      "          5, 'S/Row-X (SSX)',          6, 'Exclusive',          TO_CHAR (lk.request)         ) m"
      "ode_requested,  TO_CHAR (lk.id1) lock_id1, TO_CHAR (lk.id2) lock_id2, ob.owner,  ob.object_type,"
      " ob.object_name, lk.BLOCK, se.lockwait  FROM v$lock lk, dba_objects ob, v$session se  WHERE lk.T"
      "YPE IN ('TM', 'UL', 'TX' )    AND lk.SID = se.SID    AND DECODE (lk.TYPE, 'TM', lk.id1) = ob.obj"
      "ect_id (+)    AND lk.SID = ";

// A column the result lacks reads as 0, so a PLAN_TABLE without some of the columns still yields
// steps.
double number(const DataSet &rows, const QString &field)
{
    const int index = rows.fieldIndex(field);
    return index < 0 ? 0 : rows.value(index).toDouble();
}

QString text(const DataSet &rows, const QString &field)
{
    const int index = rows.fieldIndex(field);
    return index < 0 ? QString() : rows.text(index);
}

} // namespace

// Digits with optional white space around them; a sign, a decimal point or an empty text fails.
// bare() relies on this before it pastes a value unquoted.
bool IsNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d+\\s*$"));
    return digits.match(text).hasMatch();
}

// The NVL keeps sessions whose osuser is null: comparing null with 'SYSTEM' is never true in SQL
// and would drop them.
QString SessionListSQL()
{
    return QStringLiteral(
        " SELECT  *    FROM V$SESSION s   WHERE  ( (s.USERNAME is not null)     and "
        "(NVL(s.osuser,'x') <> 'SYSTEM') and (s.type <> 'BACKGROUND') )  order by PROGRAM , "
        "OWNERID ");
}

// The view holds a statement cut into pieces, one per row, so the order by PIECE is what lets the
// rows be joined back into the text.
QString TextByHashSQL(const QString &hashValue)
{
    return QStringLiteral(" SELECT SQL_TEXT FROM  V$SQLTEXT_WITH_NEWLINES  WHERE HASH_VALUE = TO_NUMBER(")
        + bare(hashValue) + QStringLiteral(") ") + QStringLiteral(" ORDER BY PIECE ");
}

// The subquery must give at most one address, which the sid condition ensures. With a sid that is
// no number it gives none, and the result is empty.
QString PreviousTextSQL(const QString &userName, const QString &sid)
{
    return QStringLiteral(" select sql_text  from V$sqltext_with_newlines  where address = (select "
                          "prev_sql_addr    from   V$session   where username = ")
        + QuoteLiteral(userName) + QStringLiteral("   and sid = ") + bare(sid) + QStringLiteral(") ")
        + QStringLiteral(" ORDER BY piece ");
}

// Matches on address and hash value together. V$SQL has a row per child cursor, so one statement
// can return several rows.
QString StatementInfoSQL(const QString &sid)
{
    return QStringLiteral(
               "select * from v$sql WHERE (address,hash_value) = (SELECT sql_address,sql_hash_value  "
               "FROM v$session where sid = ")
        + bare(sid) + QStringLiteral(" ) ");
}

// The class is a sum of flags, and two of the sums are named here: 72 is 64 + 8, 'SQL & Cache',
// and 40 is 32 + 8. The decode has no default, so a sum not listed shows a null class.
QString StatisticsSQL(const QString &sid)
{
    return QStringLiteral(
               " SELECT  a.sid,  decode(b.class,1,'User',2,'Redo',4,'Enqueue',8,'Cache',16,'OS',32,"
               "'ParallelServer',64,'SQL',  128,'Debug',72, 'SQL & Cache',40,'ParallelServer & Cache') "
               "class, b.name,a.value   from v$sesstat a, v$statname b  where "
               "(a.statistic#=b.statistic#)    and sid = ")
        + bare(sid) + QStringLiteral(" order by b.class ");
}

QString WaitsSQL(const QString &sid)
{
    return QStringLiteral(
               " SELECT  SID, SEQ#,EVENT,WAIT_TIME,SECONDS_IN_WAIT, STATE    FROM v$session_wait   "
               "WHERE  sid = ")
        + bare(sid);
}

QString EventsSQL(const QString &sid)
{
    return QStringLiteral(
               "SELECT  ROWNUM, EVENT,TOTAL_WAITS,TOTAL_TIMEOUTS,TIME_WAITED,AVERAGE_WAIT , MAX_WAIT, "
               "TIME_WAITED_MICRO   FROM v$session_event  WHERE  sid = ")
        + bare(sid);
}

QString IOSQL(const QString &sid)
{
    return QStringLiteral("SELECT  * FROM V$SESS_IO  WHERE  sid = ") + bare(sid);
}

QString ProcessSQL(const QString &sid)
{
    return QStringLiteral("SELECT p.*   FROM v$session s, v$process p  WHERE  s.paddr = p.addr    AND SID = ")
        + bare(sid) + QStringLiteral(" ORDER BY s.username, s.osuser ");
}

QString LocksSQL(const QString &sid)
{
    return QLatin1String(kLockQuery) + bare(sid);
}

QString OpenCursorsSQL(const QString &sid)
{
    return QStringLiteral(
               "SELECT  sid, sql_text, address, hash_value, user_name   FROM V$open_cursor  WHERE  "
               "sid = ")
        + bare(sid);
}

QString AccessSQL(const QString &sid)
{
    return QStringLiteral("SELECT  *   FROM v$access  WHERE  sid = ") + bare(sid);
}

// Oracle wants the pair as one quoted string, such as '12,345'. Each half is checked by itself, so
// a bad one turns into -1 and the pair names no session.
QString KillSQL(const QString &sid, const QString &serial)
{
    return QStringLiteral("ALTER SYSTEM KILL SESSION ")
        + QuoteLiteral(bare(sid) + QLatin1Char(',') + bare(serial)) + QStringLiteral(" IMMEDIATE");
}

// Takes the same pair as KillSQL, but POST_TRANSACTION lets the session finish its open
// transaction before it is disconnected.
QString DisconnectSQL(const QString &sid, const QString &serial)
{
    return QStringLiteral("ALTER SYSTEM DISCONNECT SESSION ")
        + QuoteLiteral(bare(sid) + QLatin1Char(',') + bare(serial)) + QStringLiteral(" POST_TRANSACTION");
}

// The text is itself the statement to explain, so it goes in unquoted; only the id is a literal.
QString ExplainSQL(const QString &statementId, const QString &text)
{
    return QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = ") + QuoteLiteral(statementId)
        + QStringLiteral(" into PLAN_TABLE FOR ") + text;
}

// The order by ID matters to FillPlanTree, which can hang a step only under a parent it has
// already seen.
QString PlanRowsSQL(const QString &statementId)
{
    return QStringLiteral("SELECT * from PLAN_TABLE  WHERE STATEMENT_ID = ") + QuoteLiteral(statementId)
        + QStringLiteral(" ORDER BY ID, POSITION ");
}

// Moves the cursor of the given rows and leaves it at the end. Rows that are not active give an
// empty list.
QVector<TPlanStep> PlanSteps(DataSet &rows)
{
    QVector<TPlanStep> steps;
    if (!rows.isActive())
        return steps;
    for (rows.first(); !rows.eof(); rows.next()) {
        TPlanStep s;
        s.ID = int(number(rows, QStringLiteral("ID")));
        // The top step has a null PARENT_ID, which reads as 0, the same as a child of step 0;
        // FillPlanTree tells them apart by ID.
        s.ParentID = int(number(rows, QStringLiteral("PARENT_ID")));
        s.Position = int(number(rows, QStringLiteral("POSITION")));
        s.StepName = text(rows, QStringLiteral("OPERATION"));
        // Operation and options make one name: "TABLE ACCESS" with "FULL" becomes "TABLE ACCESS
        // FULL".
        const QString options = text(rows, QStringLiteral("OPTIONS"));
        if (!options.isEmpty())
            s.StepName += QLatin1Char(' ') + options;
        const QString optimizer = text(rows, QStringLiteral("OPTIMIZER"));
        if (s.ID == 0 && !optimizer.isEmpty())
            s.StepName += QStringLiteral("  Optinizer Mode=") + optimizer;
        const QString object = text(rows, QStringLiteral("OBJECT_NAME"));
        if (!object.isEmpty())
            s.ObjectName = text(rows, QStringLiteral("OBJECT_OWNER")) + QLatin1Char('.') + object;
        // These three figures are divided by 1000, so 2500 is kept as 2.5; the CPU and I/O costs
        // below stay as read.
        s.Cardinality = number(rows, QStringLiteral("CARDINALITY")) / 1000;
        s.Bytes = number(rows, QStringLiteral("BYTES")) / 1000;
        s.Cost = number(rows, QStringLiteral("COST")) / 1000;
        s.ObjectNode = text(rows, QStringLiteral("OBJECT_NODE"));
        s.OtherTag = text(rows, QStringLiteral("OTHER_TAG"));
        s.Distribution = text(rows, QStringLiteral("DISTRIBUTION"));
        s.PartitionStart = text(rows, QStringLiteral("PARTITION_START"));
        s.PartitionStop = text(rows, QStringLiteral("PARTITION_STOP"));
        s.CPUCost = number(rows, QStringLiteral("CPU_COST"));
        s.IOCost = number(rows, QStringLiteral("IO_COST"));
        s.AccessPredicates = text(rows, QStringLiteral("ACCESS_PREDICATES"));
        s.FilterPredicates = text(rows, QStringLiteral("FILTER_PREDICATES"));
        steps.append(s);
    }
    return steps;
}

// Returns no steps for a null session or a blank text, and a single step holding the error message
// when the explain fails.
QVector<TPlanStep> ExplainText(OraSession *session, const QString &text)
{
    QVector<TPlanStep> steps;
    static const QRegularExpression blank(QStringLiteral("^[\\s\\x00-\\x1f]*$"));
    if (!session || blank.match(text).hasMatch())
        return steps;
    // PLAN_TABLE can hold rows of other plans, so the random number marks the rows of this run,
    // for example SCOTT4711.
    const QString id = session->userName() + QString::number(QRandomGenerator::global()->bounded(10000000));
    const QString savepoint = QStringLiteral("VELMORA_EXPLAIN");
    try {
        // EXPLAIN PLAN inserts rows in the session's current transaction. Going back to this
        // savepoint removes them and leaves the session's earlier uncommitted work alone, so it
        // has to be set before the explain.
        session->executeStatement(QStringLiteral("SAVEPOINT ") + savepoint);
        session->executeStatement(ExplainSQL(id, text));
    } catch (const OraError &e) {
        TPlanStep failed;
        failed.StepName = e.message();
        steps.append(failed);
        try {
            session->executeStatement(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        } catch (const OraError &) {
            // Nothing was written: there is nothing to take back.
        }
        return steps;
    }
    OraQuery plan(session);
    plan.setSQL(PlanRowsSQL(id));
    plan.open();
    // Every row is fetched and copied into steps before the rollback below takes the plan rows
    // away.
    plan.fetchAll();
    steps = PlanSteps(plan);
    plan.close();
    session->executeStatement(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
    return steps;
}

// Needs the steps ordered with parents before children. Whatever the tree held before is dropped.
void FillPlanTree(QTreeWidget *tree, const QVector<TPlanStep> &steps, bool withCosts)
{
    tree->clear();
    QStringList headers {QStringLiteral("STEP NAME"), QStringLiteral("POSITION"), QStringLiteral("COST"),
        QStringLiteral("CARDINALITY"), QStringLiteral("BYTES")};
    if (withCosts)
        headers << QStringLiteral("CPU Cost") << QStringLiteral("I/O Cost")
                << QStringLiteral("ACCESS PREDICATES") << QStringLiteral("FILTER PREDICATES");
    tree->setColumnCount(int(headers.size()));
    tree->setHeaderLabels(headers);
    QHash<int, QTreeWidgetItem *> byId;
    for (const TPlanStep &s : steps) {
        // The cells follow the order of the headers above, and the withCosts block extends both
        // lists alike; a new column must go into both at the same place.
        QStringList line {s.StepName + (s.ObjectName.isEmpty() ? QString() : QLatin1Char(' ') + s.ObjectName),
            QString::number(s.Position), QString::number(s.Cost), QString::number(s.Cardinality),
            QString::number(s.Bytes)};
        if (withCosts)
            line << QString::number(s.CPUCost) << QString::number(s.IOCost) << s.AccessPredicates
                 << s.FilterPredicates;
        // Steps with ID and parent (0, 0), (1, 0), (2, 1) become a chain three levels deep. ID 0
        // goes to the top without a lookup, and so does a step whose parent is not in the hash, so
        // no step is lost.
        QTreeWidgetItem *parent = s.ID != 0 ? byId.value(s.ParentID) : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent, line) : new QTreeWidgetItem(tree, line);
        byId.insert(s.ID, item);
    }
    // Expanding comes first because the widths are measured on the rows laid out, and children of
    // a closed item would not count.
    tree->expandAll();
    tree->header()->resizeSections(QHeaderView::ResizeToContents);
}

} // namespace OraSessions
