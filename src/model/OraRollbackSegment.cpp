// Rollback segments. See OraRollbackSegment.h.
#include "model/OraRollbackSegment.h"

#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "platform/oracle/OraSession.h"

// Reads one rollback segment from the dictionary, writes its CREATE and ALTER scripts and runs the
// actions on it. Load converts extent sizes from bytes to kilobytes, and storageClause writes them
// back with a K, so the fields must stay in kilobytes in between. A zero means "not set"
// throughout and leaves its option out of the script. The actions change the database but not the
// fields, so SegmentStatus is current only after another Load.
QString RollbackSegmentListQueryText()
{
    return QStringLiteral("select * from SYS.Dba_rollback_segs  order by SEGMENT_NAME ");
}

QString RollbackSegmentQueryText()
{
    return QStringLiteral("Select *  from sys.Dba_rollback_segs WHERE SEGMENT_NAME = :pName ");
}

bool TRollbackSegment::Load()
{
    if (Name.isEmpty())
        return false;
    OraQuery q(Session);
    OpenQuery(q, RollbackSegmentQueryText(), {{QStringLiteral("pName"), Name}});
    if (q.isEmpty())
        return false;
    // Null columns become 0, which storageClause then leaves out.
    auto number = [&q](const char *field) { return EmptyToZero(q.text(QLatin1String(field))).toDouble(); };
    Name = q.text(QStringLiteral("SEGMENT_NAME"));
    Owner = q.text(QStringLiteral("OWNER"));
    Tablespace = q.text(QStringLiteral("TABLESPACE_NAME"));
    // The dictionary holds bytes: 65536 becomes 64, written later as 64K.
    InitialExtent = number("INITIAL_EXTENT") / 1024;
    NextExtent = number("NEXT_EXTENT") / 1024;
    MinExtents = number("MIN_EXTENTS");
    MaxExtents = number("MAX_EXTENTS");
    // Not read from the query but reset, so OPTIMAL appears in a script only when the caller sets
    // it after Load.
    Optimal = 0;
    PctIncrease = int(number("PCT_INCREASE"));
    InstanceNumber = int(number("INSTANCE_NUM"));
    SegmentStatus = q.text(QStringLiteral("STATUS"));
    // Oracle lists public segments under the owner PUBLIC, and this flag picks CREATE PUBLIC in
    // the create script.
    IsPublic = Owner == QLatin1String("PUBLIC");
    return true;
}

namespace {

struct StorageItem
{
    // Carries its own padding, because the value is appended straight after it.
    const char *label;
    double value;
    bool kilobytes;
};

// Writes one line for each nonzero item: NEXT 64 with MAXEXTENTS 0 gives a NEXT line ending in K
// and no MAXEXTENTS line. With no item left the result is empty, since Oracle does not accept
// "STORAGE ()".
QString storageClause(std::initializer_list<StorageItem> items)
{
    QString text;
    for (const StorageItem &i : items)
        if (i.value != 0)
            text += CRLF() + QLatin1String(i.label) + SizeText(i.value)
                + (i.kilobytes ? QStringLiteral("K") : QString());
    return text.isEmpty() ? text : QStringLiteral("STORAGE (") + text + QLatin1Char(')');
}

} // namespace

// Every status other than exactly ONLINE gives OFFLINE. The closing semicolon is there because the
// text becomes part of a script.
QString TRollbackSegment::statusStatement() const
{
    return QStringLiteral("ALTER ROLLBACK SEGMENT ") + Name
        + (SegmentStatus == QLatin1String("ONLINE") ? QStringLiteral(" ONLINE;")
                                                    : QStringLiteral(" OFFLINE;"));
}

QString TRollbackSegment::GetCreateScript() const
{
    QString text = (IsPublic ? QStringLiteral("CREATE PUBLIC ROLLBACK SEGMENT ")
                             : QStringLiteral("CREATE ROLLBACK SEGMENT "))
        + Name + CRLF() + QStringLiteral("TABLESPACE ") + Tablespace + CRLF()
        + storageClause({{"  INITIAL   ", InitialExtent, true}, {"  NEXT       ", NextExtent, true},
            {"  MINEXTENTS ", MinExtents, false}, {"  MAXEXTENTS ", MaxExtents, false},
            {"  OPTIMAL ", Optimal, true}})
        + QLatin1Char(';');
    // A new segment is offline until it is taken online.
    if (SegmentStatus == QLatin1String("ONLINE"))
        text += CRLF() + statusStatement();
    return text;
}

QString TRollbackSegment::GetAlterScript(const QString &oldStatus) const
{
    const QString storage = storageClause({{"  NEXT       ", NextExtent, true},
        {"  MAXEXTENTS ", MaxExtents, false}, {"  OPTIMAL ", Optimal, true}});
    // An empty oldStatus, the default, means the caller knows no earlier status, so no status
    // statement is written.
    const bool statusChanged = !oldStatus.isEmpty() && oldStatus != SegmentStatus;
    QString text;
    // If the status alone changed, the storage statement would have no clause to carry and is
    // dropped. ONLINE to OFFLINE with all three values 0 gives just the OFFLINE statement.
    if (!storage.isEmpty() || !statusChanged)
        text = QStringLiteral("ALTER ROLLBACK SEGMENT ") + Name + CRLF() + storage + QLatin1Char(';');
    if (statusChanged)
        text += (text.isEmpty() ? QString() : CRLF()) + statusStatement();
    return text;
}

int TRollbackSegment::ExecuteCreate(const QString &script)
{
    return RunObjectAction(
        Session, Name, script, "strRollbackSegmentCreated", "Rollback Segment %s has been created.", Name);
}

int TRollbackSegment::ExecuteAlter(const QString &script)
{
    return RunObjectAction(
        Session, Name, script, "strRollbackSegmentAltered", "Rollback Segment %s has been altered.", Name);
}

int TRollbackSegment::TakeOnline()
{
    // Run as a single statement, so it has no semicolon, unlike the text from statusStatement.
    return RunObjectAction(Session, Name,
        QStringLiteral("ALTER ROLLBACK SEGMENT ") + Name + QStringLiteral(" ONLINE"),
        "strRollbackSegmentOnline", "Rollback Segment %s has been Online.", Name);
}

// Oracle lets active transactions finish first, so the segment may stay pending offline for a
// while after this succeeds.
int TRollbackSegment::TakeOffline()
{
    return RunObjectAction(Session, Name,
        QStringLiteral("ALTER ROLLBACK SEGMENT ") + Name + QStringLiteral(" OFFLINE"),
        "strRollbackSegmentOffline", "Rollback Segment %s has been Offline.", Name);
}

// Oracle refuses to drop a segment that is online, so TakeOffline has to come first.
int TRollbackSegment::Drop()
{
    return RunObjectAction(Session, Name, QStringLiteral("DROP ROLLBACK SEGMENT ") + Name,
        "strRollbackSegmentDropped", "Rollback Segment %s has been dropped.", Name);
}
