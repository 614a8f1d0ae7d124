// Rollback segments (see StorageDdl.h): CREATE [PUBLIC] ROLLBACK SEGMENT, ALTER ROLLBACK SEGMENT
// ONLINE / OFFLINE / STORAGE / SHRINK and DROP ROLLBACK SEGMENT, recorded in vm$rollback_segs.
// The instance runs with manual undo management, so they can be made and used as Oracle's.
#include "engine/ddl/StorageDdlInternal.h"

namespace engine {
namespace storageddl {

// ---------------------------------------------------------------- parser

bool StorageParser::rollbackSegment(StorageStatement &s)
{
    // word() only looks ahead, so a PUBLIC that belongs to another kind, as in CREATE PUBLIC
    // DATABASE LINK, is still in place for the next kind's method when this one returns false.
    const bool isPublic = word("PUBLIC");
    switch (s.verb) {
    case StorageStatement::Create:
        // CREATE is claimed on ROLLBACK alone and then demands SEGMENT with expect(); ALTER and
        // DROP test both words before they take the statement.
        if (!word("ROLLBACK", isPublic ? 1 : 0))
            return false;
        skip(isPublic ? 2 : 1);
        s.isPublic = isPublic;
        s.object = StorageStatement::RollbackSegment;
        expect("SEGMENT");
        break;
    case StorageStatement::Alter:
        if (!word("ROLLBACK") || !word("SEGMENT", 1))
            return false;
        skip(2);
        s.object = StorageStatement::RollbackSegment;
        break;
    case StorageStatement::Drop:
        // With PUBLIC the two words stand one place further on. That form is matched just to be
        // refused with ORA-00950, so the skip below has two words to pass, not three.
        if (!word("ROLLBACK", isPublic ? 1 : 0) || !word("SEGMENT", isPublic ? 2 : 1))
            return false;
        // DROP ROLLBACK SEGMENT takes no PUBLIC.
        if (isPublic)
            fail(950, QStringLiteral("invalid DROP option"));
        skip(2);
        s.object = StorageStatement::RollbackSegment;
        s.name = objectName(2245, "invalid ROLLBACK SEGMENT name", 30);
        // DROP takes nothing after the name. The error for leftover tokens has to be set before
        // end() looks for them.
        setBad(933, "SQL command not properly ended");
        end();
        return true;
    }
    rollbackSegmentClauses(s);
    return true;
}

// Reads the name and options of CREATE and ALTER; DROP has returned before this. CREATE takes any
// number of clauses in any order, ALTER exactly one action.
void StorageParser::rollbackSegmentClauses(StorageStatement &s)
{
    s.name = objectName(2245, "invalid ROLLBACK SEGMENT name", 30);
    setBad(922, "missing or invalid option");
    if (s.verb == StorageStatement::Create) {
        // A repeated clause replaces the earlier one whole: STORAGE (INITIAL 1M) STORAGE (NEXT 2M)
        // keeps just NEXT. The loop itself runs to the end of the statement, so end() is not
        // called.
        while (!atStatementEnd()) {
            if (acceptWord("TABLESPACE")) {
                s.tablespace = objectName(2216, "tablespace name expected", 30);
            } else if (acceptWord("STORAGE")) {
                s.storage = storageClause();
            } else {
                bad();
            }
        }
        return;
    }
    // The runner tells the ALTER actions apart by the member filled here: status for ONLINE and
    // OFFLINE, action for SHRINK, storage for STORAGE.
    if (acceptWord("ONLINE")) {
        s.status = QStringLiteral("ONLINE");
    } else if (acceptWord("OFFLINE")) {
        s.status = QStringLiteral("OFFLINE");
    } else if (acceptWord("STORAGE")) {
        s.storage = storageClause();
    } else if (acceptWord("SHRINK")) {
        s.action = QStringLiteral("SHRINK");
        // The target size travels in optimal, so SHRINK TO 2M gives 2097152 there. The runner
        // returns from SHRINK before the code that stores OPTIMAL, so the recorded value stays as
        // it was.
        if (acceptWord("TO")) {
            StorageClause c;
            c.optimal = size();
            s.storage = c;
        }
    } else {
        bad();
    }
    end();
}

// ---------------------------------------------------------------- execution

void StorageRunner::rollbackSegment(const StorageStatement &s)
{
    // The status doubles as the existence test for all three verbs: an invalid value means that no
    // row has this name.
    const QVariant status
        = value(QStringLiteral("SELECT status FROM \"vm$rollback_segs\" WHERE segment_name = ?"), {s.name});
    if (s.verb == StorageStatement::Create) {
        need("CREATE ROLLBACK SEGMENT");
        if (status.isValid())
            fail(1535, QStringLiteral("rollback segment '%1' already exists").arg(s.name));
        const QString ts = s.tablespace.isEmpty() ? QStringLiteral("SYSTEM") : s.tablespace;
        const QString contents = tablespaceContents(ts);
        if (contents == QLatin1String("TEMPORARY"))
            fail(2195, QStringLiteral("Attempt to create PERMANENT object in a TEMPORARY tablespace"));
        if (contents == QLatin1String("UNDO"))
            fail(30022, QStringLiteral("Cannot create segments in undo tablespace"));
        // An absent STORAGE clause becomes an empty one, so the defaults below need no second
        // case.
        const StorageClause c = s.storage.value_or(StorageClause());
        if (c.minExtents && *c.minExtents < 2)
            fail(2229, QStringLiteral("invalid SIZE option value"));
        // PCTINCREASE 0 is accepted as the only possible value, which is why the INSERT writes a
        // literal 0.
        if (c.pctIncrease && *c.pctIncrease != 0)
            fail(2143, QStringLiteral("invalid STORAGE option"));
        // INITIAL falls back to the tablespace's own extent size, and NEXT to INITIAL: in SYSTEM
        // with its 65536 both become 65536, while STORAGE (INITIAL 1M) makes both 1048576.
        const qint64 initial = c.initial.value_or(value(
            QStringLiteral("SELECT initial_extent FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {ts})
                                                      .toLongLong());
        const qint64 next = c.next.value_or(initial);
        const qint64 id = nextRollbackSegmentId();
        const QVariant file = firstDataFile(ts);
        // A new segment starts OFFLINE and needs ALTER ... ONLINE. MAXEXTENTS is stored as 32765
        // both when missing and when UNLIMITED (-1). The block number is derived from the id to
        // keep segments apart: id 11 gives 1416, id 12 gives 1544.
        exec(QStringLiteral("INSERT INTO \"vm$rollback_segs\" (segment_id, segment_name, owner, "
                            "tablespace_name, initial_extent, "
                            "next_extent, min_extents, max_extents, pct_increase, optimal, status, file_id, "
                            "block_id, created) "
                            "VALUES (?,?,?,?,?,?,?,?,0,?,'OFFLINE',?,?,?)"),
            {id, s.name, s.isPublic ? QStringLiteral("PUBLIC") : QStringLiteral("SYS"), ts, initial, next,
                c.minExtents.value_or(2), c.maxExtents ? (*c.maxExtents < 0 ? 32765 : *c.maxExtents) : 32765,
                c.optimal && !c.optimalNull ? QVariant(*c.optimal) : QVariant(), file, 128 * id + 8,
                catalogTime()});
        return;
    }
    // The undo tablespace's segments are the instance's to manage.
    const auto systemManaged = [&] {
        // Looks the tablespace up through the segment's row, so both callers check first that the
        // segment exists.
        if (tablespaceContents(value(
                QStringLiteral("SELECT tablespace_name FROM \"vm$rollback_segs\" WHERE segment_name = ?"),
                {s.name})
                                   .toString())
            == QLatin1String("UNDO"))
            fail(30019, QStringLiteral("Illegal rollback Segment operation in Automatic Undo mode"));
    };
    if (s.verb == StorageStatement::Drop) {
        need("DROP ROLLBACK SEGMENT");
        if (!status.isValid())
            fail(1534, QStringLiteral("rollback segment '%1' doesn't exist").arg(s.name));
        // Comes before the status test, so dropping an online undo segment reports ORA-30019 and
        // not ORA-01545.
        systemManaged();
        // This also protects the SYSTEM segment: its row is written as ONLINE, and ALTER refuses
        // to take it offline.
        if (status.toString() == QLatin1String("ONLINE"))
            fail(1545, QStringLiteral("rollback segment '%1' specified not available").arg(s.name));
        exec(QStringLiteral("DELETE FROM \"vm$rollback_segs\" WHERE segment_name = ?"), {s.name});
        return;
    }
    need("ALTER ROLLBACK SEGMENT");
    if (!status.isValid())
        fail(1534, QStringLiteral("rollback segment '%1' doesn't exist").arg(s.name));
    systemManaged();
    if (!s.status.isEmpty()) {
        if (s.name == QLatin1String("SYSTEM"))
            fail(1597, QStringLiteral("cannot alter system rollback segment online or offline"));
        // Only going online depends on the tablespace; any status of it other than ONLINE stops
        // the change. OFFLINE skips this test.
        if (s.status == QLatin1String("ONLINE")) {
            const QString ts = value(
                QStringLiteral("SELECT tablespace_name FROM \"vm$rollback_segs\" WHERE segment_name = ?"),
                {s.name})
                                   .toString();
            if (value(QStringLiteral("SELECT status FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {ts})
                    .toString()
                != QLatin1String("ONLINE"))
                fail(1542, QStringLiteral("tablespace '%1' is offline, cannot allocate space in it").arg(ts));
        }
        exec(QStringLiteral("UPDATE \"vm$rollback_segs\" SET status = ? WHERE segment_name = ?"),
            {s.status, s.name});
        return;
    }
    // SHRINK is checked but changes no row. It has to return here, as a plain SHRINK leaves
    // s.storage empty and the next line dereferences it.
    if (s.action == QLatin1String("SHRINK")) {
        if (status.toString() != QLatin1String("ONLINE"))
            fail(1598, QStringLiteral("rollback segment '%1' is not online").arg(s.name));
        return;
    }
    // The parser sets storage whenever it has set neither status nor action, so it holds a value
    // here.
    const StorageClause &c = *s.storage;
    if (c.initial || c.minExtents)
        fail(2143, QStringLiteral("invalid STORAGE option"));
    // Each option has its own UPDATE, so those not named keep their recorded values.
    if (c.next)
        exec(QStringLiteral("UPDATE \"vm$rollback_segs\" SET next_extent = ? WHERE segment_name = ?"),
            {*c.next, s.name});
    if (c.maxExtents)
        exec(QStringLiteral("UPDATE \"vm$rollback_segs\" SET max_extents = ? WHERE segment_name = ?"),
            {*c.maxExtents < 0 ? 32765 : *c.maxExtents, s.name});
    // optimalNull is tested first: OPTIMAL NULL clears the column, and *c.optimal is read only
    // when a size was given.
    if (c.optimal || c.optimalNull)
        exec(QStringLiteral("UPDATE \"vm$rollback_segs\" SET optimal = ? WHERE segment_name = ?"),
            {c.optimalNull ? QVariant() : QVariant(*c.optimal), s.name});
}

} // namespace storageddl
} // namespace engine
