// The dynamic performance views: the statistic table, the live views of the shared state
// (sessions, SQL, statistics, waits, transactions and locks) and the list of every V$ view.
//
// The live views show the snapshot of the shared state (LocalSessions.h); the views of fixed and
// derived figures are in InstanceFigures.cpp, the virtual table module they all read in
// DynamicTables.cpp.
#include "engine/runtime/LocalDynamicViews.h"
#include "engine/core/SqliteUtil.h"
#include "engine/runtime/DynamicRows.h"
#include "engine/runtime/LocalSessions.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

namespace dynamic {

namespace {

// ---------------------------------------------------------------- statistics

const std::vector<StatisticDef> kStatistics = {
    {0, "logons cumulative", 1, StLogonsCumulative},
    {1, "logons current", 1, StLogonsCurrent},
    {2, "opened cursors cumulative", 1, StOpenedCursorsCumulative},
    {3, "opened cursors current", 1, StOpenedCursorsCurrent},
    {6, "user commits", 1, StUserCommits},
    {7, "user rollbacks", 1, StUserRollbacks},
    {8, "user calls", 1, StUserCalls},
    {9, "recursive calls", 1, StRecursiveCalls},
    {12, "session logical reads", 1, StSessionLogicalReads},
    {19, "CPU used by this session", 1, StCpuUsed},
    {22, "DB time", 1, StDbTime},
    {37, "session uga memory", 1, StSessionUgaMemory},
    {39, "session pga memory", 1, StSessionPgaMemory},
    {44, "enqueue waits", 4, StEnqueueWaits},
    {46, "enqueue requests", 4, StEnqueueRequests},
    {131, "db block gets", 8, StDbBlockGets},
    {135, "consistent gets", 8, StConsistentGets},
    {146, "physical reads", 8, StPhysicalReads},
    {147, "physical reads direct", 8, -1},
    {154, "db block changes", 8, StDbBlockChanges},
    {161, "physical writes", 8, StPhysicalWrites},
    {162, "physical writes direct", 8, -1},
    {288, "redo size", 2, StRedoSize},
    {599, "table scan rows gotten", 64, StTableScanRowsGotten},
    {610, "rows fetched via callback", 64, StRowsFetched},
    {1089, "sorts (memory)", 64, StSortsMemory},
    {1090, "sorts (disk)", 64, StSortsDisk},
    {1091, "sorts (rows)", 64, StSortsRows},
    {1095, "parse count (total)", 64, StParseCountTotal},
    {1097, "parse count (hard)", 64, StParseCountHard},
    {1100, "execute count", 64, StExecuteCount},
    {1105, "bytes sent via SQL*Net to client", 1, StBytesSent},
    {1106, "bytes received via SQL*Net from client", 1, StBytesReceived},
    {1107, "SQL*Net roundtrips to/from client", 1, StRoundtrips},
};

// ---------------------------------------------------------------- sessions

// What a session waits for now: name, wait class, state, seconds.
struct WaitNow
{
    // The texts are copied as they stand into EVENT, WAIT_CLASS and STATE. sessionWaitRows also
    // compares waitClass with "Idle" to choose the class number, so that spelling has to stay the
    // same in both places.
    QString event, waitClass, state;
    // seconds is the length of a wait still going on and stays 0 for a session that is running.
    // waitTime stays 0 except in the running case, where waitOf sets -1.
    qint64 seconds = 0, waitTime = 0;
    int eventNo = 0;
};

// Both V$SESSION and V$SESSION_WAIT take their wait columns from here, so the two views agree
// about a session. The lock wait is tested first: a session flagged as both waiting and active
// must show the lock it is stuck on, not the network event.
WaitNow waitOf(const Snapshot &snap, const SnapSession &s)
{
    WaitNow w;
    if (s.waiting) {
        w.event = QStringLiteral("enq: TX - row lock contention");
        w.waitClass = QStringLiteral("Application");
        w.state = QStringLiteral("WAITING");
        // Whole seconds, rounded down: a wait that began 2500 ms before the snapshot's time shows
        // 2. Time is taken from the snapshot, not from the clock, so all rows of one query are
        // measured against the same moment.
        w.seconds = (nowMs(snap) - s.waitStartMs) / 1000;
        w.eventNo = 310;
    } else if (s.active) {
        w.event = QStringLiteral("SQL*Net message to client");
        w.waitClass = QStringLiteral("Network");
        w.state = QStringLiteral("WAITED SHORT TIME");
        w.waitTime = -1;
        w.eventNo = 352;
    } else {
        w.event = QStringLiteral("SQL*Net message from client");
        w.waitClass = QStringLiteral("Idle");
        w.state = QStringLiteral("WAITING");
        // An idle session has been waiting for its client since its last call, so this is the same
        // figure that sessionRows gives as LAST_CALL_ET for an inactive session.
        w.seconds = (nowMs(snap) - s.lastCallMs) / 1000;
        w.eventNo = 354;
    }
    return w;
}

// Gives null for an idle session, for one without a statement id, and when the snapshot has no
// statement under that id, so callers must test the result. The pointer leads into the snapshot
// and is not owned by the caller.
const SnapSql *currentSql(const Snapshot &snap, const SnapSession &s)
{
    return s.active && !s.sqlId.isEmpty() ? snap.statement(s.sqlId) : nullptr;
}

// Values are matched to columns by position alone: each row must follow the SESSION column list in
// makeViews item by item. A column added there needs a value at the same place in both the
// background row and the user row below, or the values after it shift.
void sessionRows(const DynamicContext &c, DynamicRows &out)
{
    const Snapshot &snap = c.snap;
    for (const Background &b : kBackground) {
        // Background processes make no calls, so LAST_CALL_ET is simply the uptime in seconds and
        // is the same for each of them.
        const qint64 lastCall = (nowMs(snap) - snap.startup.toMSecsSinceEpoch()) / 1000;
        // SECONDS_IN_WAIT is the uptime modulo 3, so an uptime of 100 s shows 1. That imitates a
        // timer that fires every three seconds, the same period systemEventRows uses to count
        // "rdbms ipc message". PADDR comes from processAddr(b.pid), which is also the ADDR
        // processRows gives, so the two views can be joined.
        out.push_back({raw(sessionAddr(b.sid)), num(b.sid), num(1), num(0), raw(processAddr(b.pid)), num(0),
            QVariant(), num(0), num(2147483644), QVariant(), QVariant(), text("ACTIVE"), text("DEDICATED"),
            num(0), text("SYS"), text("oracle"), text(QString::number(snap.pid)), text(snap.host), num(0),
            text("UNKNOWN"), text(QStringLiteral("oracle@%1 (%2)").arg(snap.host, QLatin1String(b.name))),
            text("BACKGROUND"), raw(0), num(0), QVariant(), QVariant(), QVariant(), raw(0), num(0),
            QVariant(), QVariant(), QVariant(), num(0), QVariant(), num(0), QVariant(), num(0), num(-1),
            num(0), num(0), num(0), snap.startup, num(lastCall), text("NO"), text("NONE"), text("NONE"),
            text("NO"), QVariant(), text("DISABLED"), text("DISABLED"), text("DISABLED"), num(0), QVariant(),
            text("NO HOLDER"), QVariant(), QVariant(), num(1), num(6), text("rdbms ipc message"),
            text("Idle"), num(0), num(lastCall % 3), text("WAITING"), text("SYS$BACKGROUND"), num(0)});
    }
    for (const SnapSession &s : snap.sessions) {
        const SnapSql *cur = currentSql(snap, s);
        // The id may be set while the statement is absent from the snapshot, so prev is tested
        // again for each PREV_ column.
        const SnapSql *prev = s.prevSqlId.isEmpty() ? nullptr : snap.statement(s.prevSqlId);
        const WaitNow w = waitOf(snap, s);
        // A session waiting for a lock names the holder: the one session in a transaction that
        // holds a table it asks for, else any open transaction (the file has one writer).
        qint64 blocker = 0;
        // blocker stays 0 when no other session has a transaction open, and the row then says NO
        // HOLDER with null BLOCKING_ columns. The session's own transaction is passed over, since
        // a session that already has one open can still be the one waiting.
        if (s.waiting)
            for (const SnapSession &o : snap.sessions)
                if (o.sid != s.sid && o.inTransaction)
                    blocker = o.sid;
        // For an active session this is the running time of the current call, for an inactive one
        // the time since lastCallMs. A call begun 7200 ms before the snapshot's time shows 7.
        const qint64 lastCallEt = (nowMs(snap) - (s.active ? s.callStartMs : s.lastCallMs)) / 1000;
        // Several columns exist to be joined with other views, so their formulas must change
        // together. TADDR is the transaction's address as 16 upper-case hex digits, the text form
        // of ADDR in V$TRANSACTION. LOCKWAIT adds 0x80 to the blocker's address, which is the ADDR
        // lockRows gives that session's TX row. PADDR leads to V$PROCESS, and the SQL addresses
        // and hashes lead to V$SQL. AUDSID is built from the session: sid 12 with serial 7 gives
        // 12007.
        out.push_back({raw(sessionAddr(s.sid)), num(s.sid), num(s.serial), num(s.sid * 1000 + s.serial),
            raw(processAddr(serverPid(s.sid))), num(s.userId), text(s.username),
            num(s.active ? s.command : 0), num(2147483644),
            s.inTransaction ? text(
                QString::number(transactionAddr(s.sid), 16).toUpper().rightJustified(16, QLatin1Char('0')))
                            : QVariant(),
            s.waiting ? text(QString::number(transactionAddr(blocker) + 0x80, 16)
                                 .toUpper()
                                 .rightJustified(16, QLatin1Char('0')))
                      : QVariant(),
            text(s.active ? "ACTIVE" : "INACTIVE"), text("DEDICATED"), num(s.schemaId), text(s.schema),
            text(s.osUser), text(s.process), text(s.machine), num(0), text(s.terminal), text(s.program),
            text("USER"), cur ? QVariant(cur->address) : raw(0), num(cur ? cur->hash : 0),
            cur ? text(cur->sqlId) : QVariant(), cur ? num(0) : QVariant(),
            cur ? QVariant(QDateTime::fromMSecsSinceEpoch(s.callStartMs)) : QVariant(),
            prev ? QVariant(prev->address) : raw(0), num(prev ? prev->hash : 0),
            prev ? text(prev->sqlId) : QVariant(), prev ? num(0) : QVariant(), text(s.module),
            num(stableHash(s.module)), text(s.action), num(stableHash(s.action)), text(s.clientInfo),
            num(s.stats[StUserCalls]), num(-1), num(0), num(0), num(0), s.logonTime, num(lastCallEt),
            text("NO"), text("NONE"), text("NONE"), text("NO"), text("OTHER_GROUPS"), text("DISABLED"),
            text("ENABLED"), text("ENABLED"), num(0), QVariant(), text(blocker ? "VALID" : "NO HOLDER"),
            blocker ? num(1) : QVariant(), blocker ? num(blocker) : QVariant(),
            num(s.stats[StUserCalls] + s.waits), num(w.eventNo), text(w.event), text(w.waitClass),
            num(w.waitTime), num(w.seconds), text(w.state), text("SYS$USERS"), num(0)});
    }
}

// Three groups make up the list: the PSEUDO entry, the background processes, and one server
// process for each session. ADDR uses the same processAddr and serverPid calls as PADDR in
// sessionRows, which is what lets a query join a session to its process.
void processRows(const DynamicContext &c, DynamicRows &out)
{
    const Snapshot &snap = c.snap;
    out.push_back({raw(processAddr(1)), num(1), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
        num(0), QVariant(), text("PSEUDO"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
        num(0), num(0), num(0), num(0), num(0)});
    // The background processes all live in the one real process, so each row carries the same
    // snap.pid. The trace file name takes the process name in lower case and that number: a name
    // ABCD with pid 4321 would give LOCAL_abcd_4321.trc.
    for (const Background &b : kBackground)
        out.push_back({raw(processAddr(b.pid)), num(b.pid), text(QString::number(snap.pid)),
            text(QString::number(snap.pid)), text(QString::number(snap.pid)), text(b.name), text("oracle"),
            num(1), text("UNKNOWN"),
            text(QStringLiteral("oracle@%1 (%2)").arg(snap.host, QLatin1String(b.name))), QVariant(),
            text(QStringLiteral("/u01/app/oracle/diag/rdbms/local/LOCAL/trace/LOCAL_%1_%2.trc")
                     .arg(QString::fromLatin1(b.name).toLower())
                     .arg(snap.pid)),
            text("1"), QVariant(), QVariant(), num(1200000), num(2100000), num(0), num(2400000), num(0)});
    for (const SnapSession &s : snap.sessions) {
        // One counter feeds all four memory columns. With 800000 bytes, used is 600000 (three
        // quarters), allocated 800000, freeable 100000 (an eighth) and maximum 1000000 (a quarter
        // more). Deriving them from one number keeps used <= allocated <= maximum.
        const qint64 pga = s.stats[StSessionPgaMemory];
        out.push_back({raw(processAddr(serverPid(s.sid))), num(serverPid(s.sid)), text(s.process),
            text(s.process), text(s.process), QVariant(), text(s.osUser), num(1), text(s.terminal),
            text(s.program), QVariant(),
            text(QStringLiteral("/u01/app/oracle/diag/rdbms/local/LOCAL/trace/LOCAL_ora_%1.trc")
                     .arg(s.process)),
            QVariant(), QVariant(), QVariant(), num(pga * 3 / 4), num(pga), num(pga / 8), num(pga + pga / 4),
            num(0)});
    }
}

// Serves both V$SQL (area false) and V$SQLAREA (area true). It first counts the sessions' use of
// each statement, then collects the rows, merging entries with the same id for the area view, and
// last writes them out in the area layout, to which V$SQL's two extra columns are added.
void sqlRows(const DynamicContext &c, DynamicRows &out, bool area)
{
    const Snapshot &snap = c.snap;
    // Sessions executing or holding each statement.
    QHash<QString, int> executing, opening;
    // Executing counts sessions in a call right now, opening counts the cursors they hold. Both
    // are keyed by statement id, not by parsing user, so the child rows of one statement in V$SQL
    // all show the same numbers.
    for (const SnapSession &s : snap.sessions) {
        if (s.active && !s.sqlId.isEmpty())
            ++executing[s.sqlId];
        for (const QString &id : s.cursors)
            ++opening[id];
    }
    // V$SQLAREA has one row per text; V$SQL one per parsing user (a child cursor).
    std::vector<SnapSql> rows;
    // Holds the index of the merged row, not a pointer to it, because rows grows during the loop
    // and a reallocation would leave pointers dangling.
    QHash<QString, size_t> byId;
    // Number of entries merged under each id, shown as VERSION_COUNT. It stays empty for V$SQL,
    // whose rows show 1 in that position.
    QHash<QString, int> versions;
    for (const SnapSql &q : snap.sql) {
        if (!area) {
            rows.push_back(q);
            continue;
        }
        ++versions[q.sqlId];
        // The first entry of an id is copied whole and becomes the merged row. Its text, parsing
        // user, first load and last active time therefore stand for the group, and later entries
        // add only their counters.
        if (!byId.contains(q.sqlId)) {
            byId.insert(q.sqlId, rows.size());
            rows.push_back(q);
            continue;
        }
        // Entries with 3 and 5 executions end as one row with 8. The sum is spelled out field by
        // field, so a counter added to SqlEntry::Counters must be added here too, or V$SQLAREA
        // would show only the first entry's value. The reference holds because nothing is appended
        // to rows before this pass ends.
        SqlEntry::Counters &t = rows[byId.value(q.sqlId)].counters;
        const SqlEntry::Counters &d = q.counters;
        t.executions += d.executions;
        t.elapsedUs += d.elapsedUs;
        t.cpuUs += d.cpuUs;
        t.rows += d.rows;
        t.bufferGets += d.bufferGets;
        t.diskReads += d.diskReads;
        t.parseCalls += d.parseCalls;
        t.fetches += d.fetches;
        t.sorts += d.sorts;
        t.endOfFetch += d.endOfFetch;
    }
    QHash<QString, int> child;
    for (const SnapSql &q : rows) {
        const SqlEntry::Counters &k = q.counters;
        // The other two memory columns are derived from this one: 20000 gives a PERSISTENT_MEM of
        // 5000 and a RUNTIME_MEM of 14000.
        const qint64 sharable = sharableMem(q);
        // Children are numbered 0, 1, 2 in the order their entries stand in the snapshot;
        // operator[] starts an id not seen before at 0.
        const int childNo = area ? 0 : child[q.sqlId]++;
        // A zero lastActiveMs means no time is known. Without the test the row would show the
        // start of 1970 instead of null.
        const QVariant lastActive
            = q.lastActiveMs ? QVariant(QDateTime::fromMSecsSinceEpoch(q.lastActiveMs)) : QVariant();
        // Built in the order of the SQLAREA columns. PLAN_HASH_VALUE is the hash of the object
        // names joined by a space, the same expression as in sqlPlanRows, so a statement and its
        // plan carry the same value. For a query OPTIMIZER_COST is 2 plus the number of objects:
        // three tables give 5. Any other command shows 1.
        DynamicRow r {text(q.text.left(1000)), text(q.text), text(q.sqlId), num(sharable), num(sharable / 4),
            num(sharable / 2 + 4000), num(k.sorts), num(area ? versions.value(q.sqlId, 1) : 1), num(1),
            num(opening.value(q.sqlId)), num(k.fetches), num(k.executions), num(0), num(k.endOfFetch),
            num(executing.value(q.sqlId)), num(1), text(q.firstLoad), num(0), num(k.parseCalls),
            num(k.diskReads), num(0), num(k.bufferGets), num(0), num(0), num(0), num(0), num(0), num(0),
            num(k.rows), num(q.commandType), text("ALL_ROWS"),
            num(q.commandType == 3 ? 2 + q.objects.size() : 1), num(3124862446LL), num(q.parsingUserId),
            num(q.parsingUserId), text(q.parsingSchema), num(0), q.address, num(q.hash),
            num(q.hash ^ 0x5a5a5a5a), num(stableHash(q.objects.join(QLatin1Char(' ')))), text("SYS$USERS"),
            num(165959219), QVariant(), num(0), QVariant(), num(0), num(0), QVariant(), num(k.cpuUs),
            num(k.elapsedUs), num(0), num(6), text("N"), text("VALID"), num(0), text(q.firstLoad), text("N"),
            text("N"), text("N"), text("Y"), num(0), QVariant(), num(0), num(0), num(0), num(0), lastActive,
            num(0)};
        // The positions follow from the column strings in makeViews: sqlCommon1 has 41 columns, so
        // CHILD_NUMBER goes in at index 41. Adding or removing a common column before either
        // position means moving these numbers too.
        if (!area) {
            // V$SQL's own: CHILD_NUMBER, CHILD_ADDRESS.
            r.insert(r.begin() + 41, num(childNo));
            // Index 53 already counts the column inserted just before (41 + 1 + the 11 columns of
            // sqlCommon2), so the two inserts must stay in this order. The address is made from
            // the low 24 bits of the hash, times 16 to leave room for the child number: bits
            // 0x123456 with child 2 give 0xB1234562. sqlPlanRows uses the same formula without a
            // child number, which equals the address of child 0.
            r.insert(r.begin() + 53, raw(0x00000000B0000000LL + (q.hash & 0xffffff) * 16 + childNo));
        }
        out.push_back(std::move(r));
    }
}

// Cuts each statement into numbered pieces that a client puts together again in PIECE order. A
// text of 150 characters gives pieces 0, 1 and 2 with 64, 64 and 22 characters; an empty text
// gives no row.
void sqlTextRows(const DynamicContext &c, DynamicRows &out, bool withNewlines)
{
    QSet<QString> seen;
    for (const SnapSql &q : c.snap.sql) {
        // The snapshot can hold one entry per parsing user for the same text. Without this check
        // the pieces would appear twice and a client joining them would get the text doubled.
        if (seen.contains(q.sqlId))
            continue;
        seen.insert(q.sqlId);
        QString t = q.text;
        // Each line break or tab becomes exactly one space, so the length does not change and the
        // pieces are cut at the same places in both text views. A CR LF pair therefore turns into
        // two spaces.
        if (!withNewlines)
            t.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]")), QStringLiteral(" "));
        const int piece = withNewlines ? 64 : 64;
        // The step has to equal the declared width of SQL_TEXT, VARCHAR2(64), in both column
        // lists.
        for (qsizetype at = 0, n = 0; at < t.size(); at += piece, ++n)
            out.push_back({q.address, num(q.hash), text(q.sqlId), num(q.commandType), num(n),
                t.mid(at, piece), num(0)});
    }
}

// A plan for each statement: the statement step and a full access of each object it names.
void sqlPlanRows(const DynamicContext &c, DynamicRows &out)
{
    // Indexed by kind in the loop below, so the order here and the mapping there belong together.
    static const char *const ops[]
        = {"SELECT STATEMENT", "INSERT STATEMENT", "UPDATE STATEMENT", "DELETE STATEMENT"};
    for (const SnapSql &q : c.snap.sql) {
        // Maps the command type to an index into ops: 2 (insert) to 1, 6 (update) to 2, 7 (delete)
        // to 3. A query (3) shares index 0 with the commands that have no plan, which is why the
        // next test looks at the command type as well. A MERGE (189), for example, ends up with no
        // plan rows.
        const int kind = q.commandType == 2 ? 1 : q.commandType == 6 ? 2 : q.commandType == 7 ? 3 : 0;
        if (q.commandType != 3 && kind == 0)
            continue;
        const qint64 planHash = stableHash(q.objects.join(QLatin1Char(' ')));
        // Fixed estimate, equal to OPTIMIZER_COST in sqlRows for a query. The statement step
        // carries it both as COST and as POSITION, while each table step below is given a cost of
        // 2.
        const qint64 cost = 2 + q.objects.size();
        // Fills in the columns that all steps share; the arguments are what differs between them.
        // Step 0 is treated apart: only it names the optimizer mode, and it is estimated at 1 row
        // and 20 bytes where the others get 100 and 2000. A statement with no last active time
        // takes the snapshot's time, so TIMESTAMP is not left null.
        auto row = [&](int id, QVariant parent, int depth, int position, const char *op,
                       const QString &options, const QString &owner, const QString &name, qint64 stepCost) {
            return DynamicRow {q.address, num(q.hash), text(q.sqlId), num(planHash),
                raw(0x00000000B0000000LL + (q.hash & 0xffffff) * 16), num(0),
                QDateTime::fromMSecsSinceEpoch(q.lastActiveMs ? q.lastActiveMs : nowMs(c.snap)), text(op),
                text(options), QVariant(), QVariant(), text(owner), text(name), QVariant(),
                name.isEmpty() ? QVariant() : text("TABLE"), text(id == 0 ? "ALL_ROWS" : ""), num(id), parent,
                num(depth), num(position), num(0), num(stepCost), num(id == 0 ? 1 : 100),
                num(id == 0 ? 20 : 2000), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant(), num(stepCost * 7000), num(stepCost), QVariant(), QVariant(), QVariant(),
                QVariant(), num(1), text("SEL$1"), QVariant(), num(0)};
        };
        // The root has a null PARENT_ID, which is where a hierarchical query over the plan starts.
        out.push_back(row(0, QVariant(), 0, int(cost), ops[kind], QString(), QString(), QString(), cost));
        int id = 1;
        // Objects are named OWNER.NAME and split at the first dot, so any further dots stay in the
        // name. Each access hangs directly under step 0 at depth 1: a statement over two tables
        // gives ids 0, 1 and 2, the last two with parent 0.
        for (const QString &o : q.objects) {
            out.push_back(row(id, num(0), 1, id, "TABLE ACCESS", QStringLiteral("FULL"),
                o.section(QLatin1Char('.'), 0, 0), o.section(QLatin1Char('.'), 1), 2));
            ++id;
        }
    }
}

// One row for each cursor a session holds, so a statement held by two sessions appears twice.
// ADDRESS, HASH_VALUE and SQL_ID come from the snapshot's statement and lead back to V$SQL.
void openCursorRows(const DynamicContext &c, DynamicRows &out)
{
    for (const SnapSession &s : c.snap.sessions)
        for (const QString &id : s.cursors) {
            const SnapSql *q = c.snap.statement(id);
            // A session may still hold an id whose statement is not in the snapshot. There is no
            // text or address to show for it, so the cursor is left out.
            if (!q)
                continue;
            out.push_back({raw(sessionAddr(s.sid)), num(s.sid), text(s.username), q->address, num(q->hash),
                text(q->sqlId), text(q->text.left(60)),
                q->lastActiveMs ? QVariant(QDateTime::fromMSecsSinceEpoch(q->lastActiveMs)) : QVariant(),
                num(16777216), text("OPEN"), num(0)});
        }
}

// ---------------------------------------------------------------- statistics and waits

void statNameRows(const DynamicContext &, DynamicRows &out)
{
    // The context is not needed, as the names are the same for every caller. STAT_ID is the hash
    // of the name, computed as in sysStatRows, so renaming a statistic changes its id in both
    // views alike.
    for (const StatisticDef &d : kStatistics)
        out.push_back({num(d.number), text(d.name), num(d.statClass),
            num(stableHash(QString::fromLatin1(d.name))), text(d.name), num(0)});
}

// A statistic the engine does not count has the counter -1 and reads as 0. The test must come
// before the cast: as a size_t, -1 would be a huge index far outside the array.
qint64 statValue(const std::array<qint64, StCount> &stats, const StatisticDef &d)
{
    return d.counter >= 0 ? stats[size_t(d.counter)] : 0;
}

void sysStatRows(const DynamicContext &c, DynamicRows &out)
{
    for (const StatisticDef &d : kStatistics)
        out.push_back({num(d.number), text(d.name), num(d.statClass), num(statValue(c.snap.system, d)),
            num(stableHash(QString::fromLatin1(d.name))), num(0)});
}

// V$SESSTAT gets a row for each pair of session and statistic; V$MYSTAT keeps only the session
// that runs the query, found by callerSid. If that session is not in the snapshot, V$MYSTAT is
// empty. Names are not repeated here, so a query joins V$STATNAME on STATISTIC#.
void sesStatRows(const DynamicContext &c, DynamicRows &out, bool mine)
{
    for (const SnapSession &s : c.snap.sessions) {
        if (mine && s.sid != c.snap.callerSid)
            continue;
        for (const StatisticDef &d : kStatistics)
            out.push_back({num(s.sid), num(d.number), num(statValue(s.stats, d)), num(0)});
    }
}

// Reads the same counters as V$SESSTAT, so the two views show equal numbers for a session within
// one snapshot.
void sessIoRows(const DynamicContext &c, DynamicRows &out)
{
    for (const SnapSession &s : c.snap.sessions)
        out.push_back({num(s.sid), num(s.stats[StDbBlockGets]), num(s.stats[StConsistentGets]),
            num(s.stats[StPhysicalReads]), num(s.stats[StDbBlockChanges]), num(0), num(0), num(0)});
}

// Shows the wait that waitOf chose, together with its parameters. SEQ# is user calls plus lock
// waits, as in sessionRows, so it moves on whenever the session makes a call or has waited again.
void sessionWaitRows(const DynamicContext &c, DynamicRows &out)
{
    for (const SnapSession &s : c.snap.sessions) {
        const WaitNow w = waitOf(c.snap, s);
        const bool lock = s.waiting;
        // The class numbers must agree with those in sessionEvents: Application 1, Idle 6, Network
        // 7. The parameter columns have two sets of values, one for the lock wait and one shared
        // by both network events. WAIT_TIME_MICRO is made from whole seconds, so it moves in steps
        // of 1000000.
        out.push_back({num(s.sid), num(s.stats[StUserCalls] + s.waits), num(w.eventNo), text(w.event),
            text(lock ? "name|mode" : "driver id"), num(lock ? 1415053318 : 1650815232),
            raw(lock ? 1415053318 : 1650815232), text(lock ? "usn<<16 | slot" : "#bytes"),
            num(lock ? 65536 : 1), raw(lock ? 65536 : 1), text(lock ? "sequence" : ""), num(0), raw(0),
            num(lock                                       ? 4217450380LL
                    : w.waitClass == QLatin1String("Idle") ? 2723168908LL
                                                           : 2000153315LL),
            num(lock                                       ? 1
                    : w.waitClass == QLatin1String("Idle") ? 6
                                                           : 7),
            text(w.waitClass), num(w.waitTime), num(w.seconds), text(w.state), num(w.seconds * 1000000),
            QVariant(), num(0), num(0)});
    }
}

// The events behind the waits the engine knows: the round trips to the client, the lock waits,
// the reads.
struct EventCount
{
    // Plain pointers, not owned: entries are filled from string literals, which live as long as
    // the program, so an EventCount can be copied freely.
    const char *name;
    const char *waitClass;
    int waitClassNo;
    // micro is in microseconds, and the views divide it by 10000 to get hundredths of a second.
    // When entries are added up, max is the one figure that is not summed: the largest is kept.
    qint64 waits, timeouts, micro, max;
};

// Builds the wait history of a session from its counters, as the events themselves are not
// recorded. V$SESSION_EVENT shows the result for each session and V$SYSTEM_EVENT adds it up over
// all sessions, so a new event listed here appears in both.
std::vector<EventCount> sessionEvents(const Snapshot &snap, const SnapSession &s)
{
    const qint64 calls = s.stats[StUserCalls];
    const qint64 connected = (nowMs(snap) - s.logonTime.toMSecsSinceEpoch()) * 1000;
    // DB time is counted in hundredths of a second, so times 10000 gives microseconds: 250 becomes
    // 2500000, or 2.5 s.
    const qint64 busy = s.stats[StDbTime] * 10000;
    // What is left of the connected time after work and lock waits is put down to waiting for the
    // client: 60 s connected with 2.5 s busy and 1.5 s waited leaves 56 s. The parts are counted
    // separately and can exceed the whole, hence the floor of 0. Calls are raised by one so that a
    // session without any call still shows both network events. Reads and commits have no measured
    // time and are taken at 350 and 900 microseconds each.
    return {
        {"SQL*Net message to client", "Network", 7, calls + 1, 0, (calls + 1) * 2, 0},
        {"SQL*Net message from client", "Idle", 6, calls + 1, 0,
            std::max<qint64>(0, connected - busy - s.waitedUs), connected / 100},
        {"enq: TX - row lock contention", "Application", 1, s.waits, 0, s.waitedUs, s.waitedUs / 10000},
        {"db file sequential read", "User I/O", 8, s.stats[StPhysicalReads], 0,
            s.stats[StPhysicalReads] * 350, 1},
        {"log file sync", "Commit", 5, s.stats[StUserCommits], 0, s.stats[StUserCommits] * 900, 1},
    };
}

void sessionEventRows(const DynamicContext &c, DynamicRows &out)
{
    for (const SnapSession &s : c.snap.sessions)
        for (const EventCount &e : sessionEvents(c.snap, s)) {
            // Leaves out events that never happened, and also guards the average below, which
            // divides by the number of waits.
            if (e.waits == 0)
                continue;
            // Short waits are lost in this rounding: 11 messages of 2 microseconds make 22, which
            // is 0 hundredths, and the average computed from it is 0 too. TIME_WAITED_MICRO keeps
            // the exact figure.
            const qint64 centis = e.micro / 10000;
            out.push_back({num(s.sid), text(e.name), num(e.waits), num(e.timeouts), num(centis),
                QVariant(double(centis) / double(e.waits)), num(e.max), num(e.micro),
                num(stableHash(QString::fromLatin1(e.name))),
                num(stableHash(QString::fromLatin1(e.waitClass))), num(e.waitClassNo), text(e.waitClass),
                num(0)});
        }
}

void systemEventRows(const DynamicContext &c, DynamicRows &out)
{
    // A QHash has no fixed order, so the names are kept here in the order they are first seen; the
    // view then lists its events in the same order each time.
    QList<QString> order;
    QHash<QString, EventCount> sums;
    // Uptime in microseconds. The background figures are worked out from it, not counted: a timer
    // of 3000000 microseconds has run out 20 times after 60 s, which shows as 20 timeouts and 21
    // waits. The added 1 stands for the wait in progress and keeps the count above zero right
    // after the start.
    const qint64 up = (nowMs(c.snap) - c.snap.startup.toMSecsSinceEpoch()) * 1000;
    // The background processes' timers.
    const EventCount background[] = {
        {"rdbms ipc message", "Idle", 6, up / 3000000 + 1, up / 3000000, up * 6, 300},
        {"pmon timer", "Idle", 6, up / 3000000 + 1, up / 3000000, up, 300},
        {"smon timer", "Idle", 6, up / 300000000 + 1, 0, up, 30000},
        {"control file parallel write", "System I/O", 9, up / 3000000 + 1, 0, up / 3000, 1},
        {"log file parallel write", "System I/O", 9, systemStat(c.snap, StUserCommits) + 1, 0,
            (systemStat(c.snap, StUserCommits) + 1) * 700, 1},
    };
    // Adds one event to the total of the same name. A new name first gets an entry with zero
    // figures and then takes the same path as the others, so the first occurrence is counted
    // exactly once. The class is taken from that first occurrence.
    auto add = [&](const EventCount &e) {
        const QString n = QString::fromLatin1(e.name);
        if (!sums.contains(n)) {
            order << n;
            sums.insert(n, EventCount {e.name, e.waitClass, e.waitClassNo, 0, 0, 0, 0});
        }
        // The reference must not be kept beyond this call, since a later insert may move the
        // entries of the hash.
        EventCount &t = sums[n];
        t.waits += e.waits;
        t.timeouts += e.timeouts;
        t.micro += e.micro;
        t.max = std::max(t.max, e.max);
    };
    // The background events go in first and so stand at the top of the view, ahead of those the
    // sessions bring.
    for (const EventCount &e : background)
        add(e);
    for (const SnapSession &s : c.snap.sessions)
        for (const EventCount &e : sessionEvents(c.snap, s))
            add(e);
    for (const QString &n : order) {
        // value() returns a copy, and binding it to a const reference keeps that copy alive for
        // the whole pass. Unlike operator[], it can be used without changing the hash.
        const EventCount &e = sums.value(n);
        // Sessions report lock waits, reads and commits even when their count is 0, so a total can
        // be 0 too. Such an event is dropped, which also protects the divisions below.
        if (e.waits == 0)
            continue;
        const qint64 centis = e.micro / 10000;
        out.push_back({text(n), num(e.waits), num(e.timeouts), num(centis),
            QVariant(double(centis) / double(e.waits)), num(e.micro), num(e.waits), num(e.timeouts),
            num(centis), QVariant(double(centis) / double(e.waits)), num(e.micro), num(stableHash(n)),
            num(stableHash(QString::fromLatin1(e.waitClass))), num(e.waitClassNo), text(e.waitClass),
            num(0)});
    }
}

// ---------------------------------------------------------------- transactions and locks

void lockRows(const DynamicContext &c, DynamicRows &out)
{
    // A session in a transaction shows one TM row for each table it has locked and one TX row for
    // the transaction itself. A waiting session shows a further TX row that names the holder's
    // lock. Sessions that do neither have no rows.
    const Snapshot &snap = c.snap;
    for (const SnapSession &s : snap.sessions) {
        if (!s.inTransaction && !s.waiting)
            continue;
        // CTIME for the locks held, in seconds since the transaction began. The request row
        // further down does not use it but counts from the start of the wait.
        const qint64 held
            = s.inTransaction ? (nowMs(snap) - s.transactionStart.toMSecsSinceEpoch()) / 1000 : 0;
        // BLOCK becomes 1 when another session waits while this one has a transaction open. The
        // snapshot is not asked which table the waiter wants, so the mark goes on the TM rows as
        // well as on the TX row.
        bool blocking = false;
        for (const SnapSession &o : snap.sessions)
            if (o.sid != s.sid && o.waiting && s.inTransaction)
                blocking = true;
        if (s.inTransaction) {
            // Each entry pairs the number shown as ID1 with the lock mode shown as LMODE. The
            // address depends only on the session, so its TM rows share one ADDR; it takes ID1 to
            // tell them apart.
            for (const auto &l : s.tableLocks)
                out.push_back({raw(transactionAddr(s.sid) + 0x10), raw(transactionAddr(s.sid) + 0x28),
                    num(s.sid), text("TM"), num(l.first), num(0), num(l.second), num(0), num(held),
                    num(blocking ? 1 : 0), num(0)});
            // ID1 packs undo segment and slot: segment 3 and sid 37 (slot 37 % 32 = 5) give 3 *
            // 65536 + 5 = 196613. ID2 is the sequence. transactionRows shows the same three
            // numbers as XIDUSN, XIDSLOT and XIDSQN, so a lock can be traced to its transaction.
            // The offset 0x80 is the one sessionRows adds for LOCKWAIT.
            out.push_back({raw(transactionAddr(s.sid) + 0x80), raw(transactionAddr(s.sid) + 0x98), num(s.sid),
                text("TX"), num(undoSegment(s) << 16 | (s.sid % 32)), num(s.transactionSeq), num(6), num(0),
                num(held), num(blocking ? 1 : 0), num(0)});
        }
        if (s.waiting) {
            // It asks for the holder's transaction lock.
            for (const SnapSession &o : snap.sessions)
                if (o.sid != s.sid && o.inTransaction) {
                    // ID1 and ID2 are computed from the holder o, not from the waiter s. The
                    // request therefore has the same pair as the holder's TX row, which is how a
                    // query that joins V$LOCK to itself finds who waits for whom. LMODE 0 with
                    // REQUEST 6 marks it as asked for and not granted. Its address offsets differ
                    // from those of the held lock, since one session may have both rows.
                    out.push_back(
                        {raw(transactionAddr(s.sid) + 0x40), raw(transactionAddr(s.sid) + 0x58), num(s.sid),
                            text("TX"), num(undoSegment(o) << 16 | (o.sid % 32)), num(o.transactionSeq),
                            num(0), num(6), num((nowMs(snap) - s.waitStartMs) / 1000), num(0), num(0)});
                    // One request row per waiter is enough, so the search stops at the first other
                    // session with an open transaction.
                    break;
                }
        }
    }
}

// One row for each open transaction. ADDR matches TADDR in V$SESSION, SES_ADDR matches SADDR, and
// the identifying numbers match the TX row in V$LOCK, so the formulas have to stay the same in all
// three functions.
void transactionRows(const DynamicContext &c, DynamicRows &out)
{
    for (const SnapSession &s : c.snap.sessions) {
        if (!s.inTransaction)
            continue;
        const qint64 usn = undoSegment(s), slot = s.sid % 32;
        // Estimates 40 undo records to a block and at least one block: 0 to 39 records give 1, 100
        // records give 3.
        const qint64 blocks = 1 + s.undoRecords / 40;
        // Segment in the top 16 bits, slot in the next 16, sequence in the low 32: segment 3, slot
        // 5 and sequence 0x1A2 give 00030005000001A2. usn and slot are qint64 because shifting an
        // int this far would be undefined, and the sequence has to stay below 2^32 or it would run
        // into the slot.
        const QVariant xid = raw(usn << 48 | slot << 32 | s.transactionSeq);
        out.push_back({raw(transactionAddr(s.sid)), num(usn), num(slot), num(s.transactionSeq), num(3),
            num(1200 + usn * 16), num(usn * 100), num(s.undoRecords), text("ACTIVE"),
            s.transactionStart.toString(QStringLiteral("MM/dd/yy HH:mm:ss")), num(s.transactionSeq * 1000),
            num(0), num(1), num(3), num(1200 + usn * 16), num(usn * 100), num(1), raw(sessionAddr(s.sid)),
            num(3587), text("NO"), text("NO"), text("NO"), text("NO"), QVariant(), num(0), num(0), num(0),
            num(0), num(0), num(0), num(blocks), num(s.undoRecords), num(s.undoRecords * 3), num(0), num(0),
            num(0), s.transactionStart, num(0), num(0), num(s.transactionSeq * 1000), num(0), xid, raw(0),
            raw(0), num(0)});
    }
}

// Lists the objects named by the statements whose cursors each session holds. Unlike the other
// views in this list it also reads the database, because the snapshot has the names of the objects
// but not their types.
void accessRows(const DynamicContext &c, DynamicRows &out)
{
    // Prepared once and run again for each object. One name can belong to several kinds of object,
    // so indexes and synonyms are ruled out and the lowest object_id decides, which gives the same
    // answer each time.
    SqlStmt type(c.db,
        QStringLiteral("SELECT object_type FROM \"vm$objects\" WHERE owner = ? AND object_name = ? "
                       "AND object_type NOT IN ('INDEX', 'SYNONYM') ORDER BY object_id LIMIT 1"));
    for (const SnapSession &s : c.snap.sessions) {
        // Starts empty for each session: an object used by several cursors of one session is
        // listed once, but again for every other session that uses it.
        QStringList seen;
        for (const QString &id : s.cursors) {
            const SnapSql *q = c.snap.statement(id);
            if (!q)
                continue;
            for (const QString &o : q->objects) {
                if (seen.contains(o))
                    continue;
                seen << o;
                const QString owner = o.section(QLatin1Char('.'), 0, 0),
                              name = o.section(QLatin1Char('.'), 1);
                // SQLite accepts new bindings only on a statement that has been reset, so this
                // must come before bindAll on each pass after the first.
                type.reset();
                type.bindAll(owner, name);
                // A name without a row in the catalog is shown as a TABLE, so the object still
                // appears in the view.
                const QString t = type.step() ? type.text(0) : QStringLiteral("TABLE");
                out.push_back({num(s.sid), text(owner), text(name), text(t), num(0)});
            }
        }
    }
}

// ---------------------------------------------------------------- the view list

std::vector<DynamicView> makeViews()
{
    // Each entry ties a view name to its column list and to the function that produces its rows.
    // Nothing checks here that the two fit together: a function must push as many values as the
    // list has columns, in the same order.
    std::vector<DynamicView> v;
    const ViewList add {v};

    add("SESSION",
        "SADDR RAW(8), SID NUMBER, SERIAL# NUMBER, AUDSID NUMBER, PADDR RAW(8), USER# NUMBER, USERNAME "
        "VARCHAR2(128), COMMAND NUMBER, "
        "OWNERID NUMBER, TADDR VARCHAR2(16), LOCKWAIT VARCHAR2(16), STATUS VARCHAR2(8), SERVER VARCHAR2(9), "
        "SCHEMA# NUMBER, "
        "SCHEMANAME VARCHAR2(128), OSUSER VARCHAR2(128), PROCESS VARCHAR2(24), MACHINE VARCHAR2(64), PORT "
        "NUMBER, TERMINAL VARCHAR2(30), "
        "PROGRAM VARCHAR2(48), TYPE VARCHAR2(10), SQL_ADDRESS RAW(8), SQL_HASH_VALUE NUMBER, SQL_ID "
        "VARCHAR2(13), "
        "SQL_CHILD_NUMBER NUMBER, SQL_EXEC_START DATE, PREV_SQL_ADDR RAW(8), PREV_HASH_VALUE NUMBER, "
        "PREV_SQL_ID VARCHAR2(13), "
        "PREV_CHILD_NUMBER NUMBER, MODULE VARCHAR2(64), MODULE_HASH NUMBER, ACTION VARCHAR2(64), ACTION_HASH "
        "NUMBER, "
        "CLIENT_INFO VARCHAR2(64), FIXED_TABLE_SEQUENCE NUMBER, ROW_WAIT_OBJ# NUMBER, ROW_WAIT_FILE# NUMBER, "
        "ROW_WAIT_BLOCK# NUMBER, "
        "ROW_WAIT_ROW# NUMBER, LOGON_TIME DATE, LAST_CALL_ET NUMBER, PDML_ENABLED VARCHAR2(3), FAILOVER_TYPE "
        "VARCHAR2(13), "
        "FAILOVER_METHOD VARCHAR2(10), FAILED_OVER VARCHAR2(3), RESOURCE_CONSUMER_GROUP VARCHAR2(32), "
        "PDML_STATUS VARCHAR2(8), "
        "PDDL_STATUS VARCHAR2(8), PQ_STATUS VARCHAR2(8), CURRENT_QUEUE_DURATION NUMBER, CLIENT_IDENTIFIER "
        "VARCHAR2(64), "
        "BLOCKING_SESSION_STATUS VARCHAR2(11), BLOCKING_INSTANCE NUMBER, BLOCKING_SESSION NUMBER, SEQ# "
        "NUMBER, EVENT# NUMBER, "
        "EVENT VARCHAR2(64), WAIT_CLASS VARCHAR2(64), WAIT_TIME NUMBER, SECONDS_IN_WAIT NUMBER, STATE "
        "VARCHAR2(19), "
        "SERVICE_NAME VARCHAR2(64), CON_ID NUMBER",
        sessionRows, true);
    add("PROCESS",
        "ADDR RAW(8), PID NUMBER, SOSID VARCHAR2(24), SPID VARCHAR2(24), STID VARCHAR2(24), PNAME "
        "VARCHAR2(5), USERNAME VARCHAR2(15), "
        "SERIAL# NUMBER, TERMINAL VARCHAR2(30), PROGRAM VARCHAR2(48), TRACEID VARCHAR2(255), TRACEFILE "
        "VARCHAR2(513), "
        "BACKGROUND VARCHAR2(1), LATCHWAIT VARCHAR2(16), LATCHSPIN VARCHAR2(16), PGA_USED_MEM NUMBER, "
        "PGA_ALLOC_MEM NUMBER, "
        "PGA_FREEABLE_MEM NUMBER, PGA_MAX_MEM NUMBER, CON_ID NUMBER",
        processRows, true);
    // Columns shared by V$SQL and V$SQLAREA, in three parts cut exactly where V$SQL has a column
    // of its own. The %1 is the eighth column, which has a different name in each view. sqlRows
    // depends on the lengths of the first two parts for its insert positions.
    const char *sqlCommon1 = "SQL_TEXT VARCHAR2(1000), SQL_FULLTEXT CLOB, SQL_ID VARCHAR2(13), SHARABLE_MEM "
                             "NUMBER, PERSISTENT_MEM NUMBER, RUNTIME_MEM NUMBER, "
                             "SORTS NUMBER, %1 NUMBER, OPEN_VERSIONS NUMBER, USERS_OPENING NUMBER, FETCHES "
                             "NUMBER, EXECUTIONS NUMBER, "
                             "PX_SERVERS_EXECUTIONS NUMBER, END_OF_FETCH_COUNT NUMBER, USERS_EXECUTING "
                             "NUMBER, LOADS NUMBER, FIRST_LOAD_TIME VARCHAR2(19), "
                             "INVALIDATIONS NUMBER, PARSE_CALLS NUMBER, DISK_READS NUMBER, DIRECT_WRITES "
                             "NUMBER, BUFFER_GETS NUMBER, "
                             "APPLICATION_WAIT_TIME NUMBER, CONCURRENCY_WAIT_TIME NUMBER, CLUSTER_WAIT_TIME "
                             "NUMBER, USER_IO_WAIT_TIME NUMBER, "
                             "PLSQL_EXEC_TIME NUMBER, JAVA_EXEC_TIME NUMBER, ROWS_PROCESSED NUMBER, "
                             "COMMAND_TYPE NUMBER, OPTIMIZER_MODE VARCHAR2(10), "
                             "OPTIMIZER_COST NUMBER, OPTIMIZER_ENV_HASH_VALUE NUMBER, PARSING_USER_ID "
                             "NUMBER, PARSING_SCHEMA_ID NUMBER, "
                             "PARSING_SCHEMA_NAME VARCHAR2(128), KEPT_VERSIONS NUMBER, ADDRESS RAW(8), "
                             "HASH_VALUE NUMBER, OLD_HASH_VALUE NUMBER, "
                             "PLAN_HASH_VALUE NUMBER, ";
    const char *sqlCommon2 = "SERVICE VARCHAR2(64), SERVICE_HASH NUMBER, MODULE VARCHAR2(64), MODULE_HASH "
                             "NUMBER, ACTION VARCHAR2(64), ACTION_HASH NUMBER, "
                             "SERIALIZABLE_ABORTS NUMBER, OUTLINE_CATEGORY VARCHAR2(64), CPU_TIME NUMBER, "
                             "ELAPSED_TIME NUMBER, OUTLINE_SID NUMBER, ";
    const char *sqlCommon3 = "SQLTYPE NUMBER, REMOTE VARCHAR2(1), OBJECT_STATUS VARCHAR2(19), "
                             "LITERAL_HASH_VALUE NUMBER, LAST_LOAD_TIME VARCHAR2(19), "
                             "IS_OBSOLETE VARCHAR2(1), IS_BIND_SENSITIVE VARCHAR2(1), IS_BIND_AWARE "
                             "VARCHAR2(1), IS_SHAREABLE VARCHAR2(1), CHILD_LATCH NUMBER, "
                             "SQL_PROFILE VARCHAR2(64), PROGRAM_ID NUMBER, PROGRAM_LINE# NUMBER, "
                             "EXACT_MATCHING_SIGNATURE NUMBER, "
                             "FORCE_MATCHING_SIGNATURE NUMBER, LAST_ACTIVE_TIME DATE, CON_ID NUMBER";
    // Static so that the bytes outlive this function: add is handed a bare pointer from
    // constData(), and the list of views is used long after makeViews has returned.
    static const QByteArray sqlColumns
        = (QString::fromLatin1(sqlCommon1).arg(QStringLiteral("LOADED_VERSIONS"))
            + QStringLiteral("CHILD_NUMBER NUMBER, ") + QLatin1String(sqlCommon2)
            + QStringLiteral("CHILD_ADDRESS RAW(8), ") + QLatin1String(sqlCommon3))
              .toLatin1();
    // The same three parts without CHILD_NUMBER and CHILD_ADDRESS, which is the layout sqlRows
    // builds first for both views.
    static const QByteArray sqlAreaColumns
        = (QString::fromLatin1(sqlCommon1).arg(QStringLiteral("VERSION_COUNT")) + QLatin1String(sqlCommon2)
            + QLatin1String(sqlCommon3))
              .toLatin1();
    // The row functions are called with a context and an output list only, so a small lambda
    // supplies the extra flag that picks the view. The text and statistic views below do the same.
    add(
        "SQL", sqlColumns.constData(),
        [](const DynamicContext &c, DynamicRows &out) { sqlRows(c, out, false); }, true);
    add("SQLAREA", sqlAreaColumns.constData(),
        [](const DynamicContext &c, DynamicRows &out) { sqlRows(c, out, true); });
    add("SQLTEXT_WITH_NEWLINES",
        "ADDRESS RAW(8), HASH_VALUE NUMBER, SQL_ID VARCHAR2(13), COMMAND_TYPE NUMBER, PIECE NUMBER, "
        "SQL_TEXT "
        "VARCHAR2(64), CON_ID NUMBER",
        [](const DynamicContext &c, DynamicRows &out) { sqlTextRows(c, out, true); });
    add("SQLTEXT",
        "ADDRESS RAW(8), HASH_VALUE NUMBER, SQL_ID VARCHAR2(13), COMMAND_TYPE NUMBER, PIECE NUMBER, "
        "SQL_TEXT "
        "VARCHAR2(64), CON_ID NUMBER",
        [](const DynamicContext &c, DynamicRows &out) { sqlTextRows(c, out, false); });
    add("SQL_PLAN",
        "ADDRESS RAW(8), HASH_VALUE NUMBER, SQL_ID VARCHAR2(13), PLAN_HASH_VALUE NUMBER, CHILD_ADDRESS "
        "RAW(8), CHILD_NUMBER NUMBER, "
        "TIMESTAMP DATE, OPERATION VARCHAR2(30), OPTIONS VARCHAR2(30), OBJECT_NODE VARCHAR2(40), OBJECT# "
        "NUMBER, "
        "OBJECT_OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), OBJECT_ALIAS VARCHAR2(261), OBJECT_TYPE "
        "VARCHAR2(20), "
        "OPTIMIZER VARCHAR2(20), ID NUMBER, PARENT_ID NUMBER, DEPTH NUMBER, POSITION NUMBER, "
        "SEARCH_COLUMNS "
        "NUMBER, COST NUMBER, "
        "CARDINALITY NUMBER, BYTES NUMBER, OTHER_TAG VARCHAR2(35), PARTITION_START VARCHAR2(64), "
        "PARTITION_STOP VARCHAR2(64), "
        "PARTITION_ID NUMBER, OTHER VARCHAR2(4000), DISTRIBUTION VARCHAR2(20), CPU_COST NUMBER, IO_COST "
        "NUMBER, TEMP_SPACE NUMBER, "
        "ACCESS_PREDICATES VARCHAR2(4000), FILTER_PREDICATES VARCHAR2(4000), PROJECTION VARCHAR2(4000), "
        "TIME "
        "NUMBER, "
        "QBLOCK_NAME VARCHAR2(128), REMARKS VARCHAR2(4000), CON_ID NUMBER",
        sqlPlanRows);
    add("OPEN_CURSOR",
        "SADDR RAW(8), SID NUMBER, USER_NAME VARCHAR2(128), ADDRESS RAW(8), HASH_VALUE NUMBER, SQL_ID "
        "VARCHAR2(13), SQL_TEXT VARCHAR2(60), "
        "LAST_SQL_ACTIVE_TIME DATE, SQL_EXEC_ID NUMBER, CURSOR_TYPE VARCHAR2(64), CON_ID NUMBER",
        openCursorRows);
    add("STATNAME",
        "STATISTIC# NUMBER, NAME VARCHAR2(64), CLASS NUMBER, STAT_ID NUMBER, DISPLAY_NAME VARCHAR2(64), "
        "CON_ID NUMBER",
        statNameRows);
    add("SYSSTAT",
        "STATISTIC# NUMBER, NAME VARCHAR2(64), CLASS NUMBER, VALUE NUMBER, STAT_ID NUMBER, CON_ID NUMBER",
        sysStatRows, true);
    add(
        "SESSTAT", "SID NUMBER, STATISTIC# NUMBER, VALUE NUMBER, CON_ID NUMBER",
        [](const DynamicContext &c, DynamicRows &out) { sesStatRows(c, out, false); }, true);
    add("MYSTAT", "SID NUMBER, STATISTIC# NUMBER, VALUE NUMBER, CON_ID NUMBER",
        [](const DynamicContext &c, DynamicRows &out) { sesStatRows(c, out, true); });
    add("SESS_IO",
        "SID NUMBER, BLOCK_GETS NUMBER, CONSISTENT_GETS NUMBER, PHYSICAL_READS NUMBER, BLOCK_CHANGES "
        "NUMBER, "
        "CONSISTENT_CHANGES NUMBER, "
        "OPTIMIZED_PHYSICAL_READS NUMBER, CON_ID NUMBER",
        sessIoRows);
    add("SESSION_WAIT",
        "SID NUMBER, SEQ# NUMBER, EVENT# NUMBER, EVENT VARCHAR2(64), P1TEXT VARCHAR2(64), P1 NUMBER, "
        "P1RAW "
        "RAW(8), P2TEXT VARCHAR2(64), "
        "P2 NUMBER, P2RAW RAW(8), P3TEXT VARCHAR2(64), P3 NUMBER, P3RAW RAW(8), WAIT_CLASS_ID NUMBER, "
        "WAIT_CLASS# NUMBER, "
        "WAIT_CLASS VARCHAR2(64), WAIT_TIME NUMBER, SECONDS_IN_WAIT NUMBER, STATE VARCHAR2(19), "
        "WAIT_TIME_MICRO NUMBER, "
        "TIME_REMAINING_MICRO NUMBER, TIME_SINCE_LAST_WAIT_MICRO NUMBER, CON_ID NUMBER",
        sessionWaitRows);
    add("SESSION_EVENT",
        "SID NUMBER, EVENT VARCHAR2(64), TOTAL_WAITS NUMBER, TOTAL_TIMEOUTS NUMBER, TIME_WAITED NUMBER, "
        "AVERAGE_WAIT NUMBER, "
        "MAX_WAIT NUMBER, TIME_WAITED_MICRO NUMBER, EVENT_ID NUMBER, WAIT_CLASS_ID NUMBER, WAIT_CLASS# "
        "NUMBER, WAIT_CLASS VARCHAR2(64), "
        "CON_ID NUMBER",
        sessionEventRows);
    add("SYSTEM_EVENT",
        "EVENT VARCHAR2(64), TOTAL_WAITS NUMBER, TOTAL_TIMEOUTS NUMBER, TIME_WAITED NUMBER, AVERAGE_WAIT "
        "NUMBER, TIME_WAITED_MICRO NUMBER, "
        "TOTAL_WAITS_FG NUMBER, TOTAL_TIMEOUTS_FG NUMBER, TIME_WAITED_FG NUMBER, AVERAGE_WAIT_FG NUMBER, "
        "TIME_WAITED_MICRO_FG NUMBER, "
        "EVENT_ID NUMBER, WAIT_CLASS_ID NUMBER, WAIT_CLASS# NUMBER, WAIT_CLASS VARCHAR2(64), CON_ID "
        "NUMBER",
        systemEventRows);
    add("LOCK",
        "ADDR RAW(8), KADDR RAW(8), SID NUMBER, TYPE VARCHAR2(2), ID1 NUMBER, ID2 NUMBER, LMODE NUMBER, "
        "REQUEST NUMBER, CTIME NUMBER, "
        "BLOCK NUMBER, CON_ID NUMBER",
        lockRows, true);
    add("TRANSACTION",
        "ADDR RAW(8), XIDUSN NUMBER, XIDSLOT NUMBER, XIDSQN NUMBER, UBAFIL NUMBER, UBABLK NUMBER, UBASQN "
        "NUMBER, UBAREC NUMBER, "
        "STATUS VARCHAR2(16), START_TIME VARCHAR2(20), START_SCNB NUMBER, START_SCNW NUMBER, START_UEXT "
        "NUMBER, START_UBAFIL NUMBER, "
        "START_UBABLK NUMBER, START_UBASQN NUMBER, START_UBAREC NUMBER, SES_ADDR RAW(8), FLAG NUMBER, "
        "SPACE "
        "VARCHAR2(3), "
        "RECURSIVE VARCHAR2(3), NOUNDO VARCHAR2(3), PTX VARCHAR2(3), NAME VARCHAR2(256), PRV_XIDUSN "
        "NUMBER, "
        "PRV_XIDSLT NUMBER, "
        "PRV_XIDSQN NUMBER, PTX_XIDUSN NUMBER, PTX_XIDSLT NUMBER, PTX_XIDSQN NUMBER, USED_UBLK NUMBER, "
        "USED_UREC NUMBER, LOG_IO NUMBER, "
        "PHY_IO NUMBER, CR_GET NUMBER, CR_CHANGE NUMBER, START_DATE DATE, DSCN_BASE NUMBER, DSCN_WRAP "
        "NUMBER, START_SCN NUMBER, "
        "DEPENDENT_SCN NUMBER, XID RAW(8), PRV_XID RAW(8), PTX_XID RAW(8), CON_ID NUMBER",
        transactionRows, true);
    add("ACCESS", "SID NUMBER, OWNER VARCHAR2(128), OBJECT VARCHAR2(1000), TYPE VARCHAR2(32), CON_ID NUMBER",
        accessRows);
    // Appends the views of fixed and derived figures to the same list, through the same add
    // object.
    addInstanceFigureViews(add);
    return v;
}

} // namespace

} // namespace dynamic

using namespace dynamic;

// The table is an ordinary namespace-level object, built during program start. Code that itself
// runs during the start-up of another source file must not rely on it being filled yet.
const std::vector<StatisticDef> &statisticDefs()
{
    return kStatistics;
}

// Built on the first call and kept until the program ends, so every caller gets a reference to the
// same list. C++ makes the initialisation of a local static happen once even if several threads
// arrive together.
const std::vector<DynamicView> &dynamicViews()
{
    static const std::vector<DynamicView> views = makeViews();
    return views;
}

int commandTypeOf(const QString &sql)
{
    // The first word ends at white space or an opening bracket, so "select(1)" still gives SELECT.
    // Trimming comes first, as a leading blank would otherwise leave the first section empty. A
    // text that begins with a comment or a bracket does not match a keyword and falls through to
    // 0.
    const QString first = sql.trimmed().section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0).toUpper();
    // WITH counts as a query and DECLARE as a block like BEGIN. The values 2, 3, 6 and 7 are the
    // ones sqlRows and sqlPlanRows test to pick cost and plan, so they cannot be changed here
    // alone.
    static const QHash<QString, int> types {
        {QStringLiteral("SELECT"), 3},
        {QStringLiteral("WITH"), 3},
        {QStringLiteral("INSERT"), 2},
        {QStringLiteral("UPDATE"), 6},
        {QStringLiteral("DELETE"), 7},
        {QStringLiteral("MERGE"), 189},
        {QStringLiteral("CREATE"), 1},
        {QStringLiteral("DROP"), 12},
        {QStringLiteral("ALTER"), 15},
        {QStringLiteral("LOCK"), 26},
        {QStringLiteral("COMMIT"), 44},
        {QStringLiteral("ROLLBACK"), 45},
        {QStringLiteral("SAVEPOINT"), 46},
        {QStringLiteral("BEGIN"), 47},
        {QStringLiteral("DECLARE"), 47},
        {QStringLiteral("GRANT"), 17},
        {QStringLiteral("REVOKE"), 18},
        {QStringLiteral("TRUNCATE"), 85},
        {QStringLiteral("EXPLAIN"), 50},
        {QStringLiteral("COMMENT"), 29},
        {QStringLiteral("SET"), 48},
    };
    // 0 stands for a command that is not in the table, including an empty text; sqlPlanRows writes
    // no plan for that type.
    return types.value(first, 0);
}

} // namespace engine
