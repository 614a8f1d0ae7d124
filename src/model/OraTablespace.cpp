// Tablespaces. See OraTablespace.h.
#include "model/OraTablespace.h"

#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "platform/oracle/OraSession.h"

QString TablespaceListQueryText()
{
    return QStringLiteral("select * from sys.user_tablespaces order by tablespace_name ");
}

QString TablespaceQueryText()
{
    return QStringLiteral("Select *  from sys.user_tablespaces WHERE tablespace_name = :pName ");
}

QString DataFilesQueryText()
{
    return QStringLiteral("Select *  from DBA_DATA_FILES WHERE tablespace_name = :pName ");
}

QString TempFilesQueryText()
{
    return QStringLiteral("Select *  from DBA_TEMP_FILES WHERE tablespace_name = :pName ");
}

QString TablespaceObjectsQueryText()
{
    return QStringLiteral(
        "Select OWNER, SEGMENT_NAME, PARTITION_NAME, SEGMENT_TYPE, BYTES, EXTENTS  from DBA_SEGMENTS "
        "WHERE tablespace_name = :pName order by OWNER, SEGMENT_NAME, PARTITION_NAME ");
}

QString TablespaceFreeSpaceQueryText()
{
    return QStringLiteral("Select FILE_ID, BLOCK_ID, BYTES, BLOCKS  from DBA_FREE_SPACE "
                          "WHERE tablespace_name = :pName order by FILE_ID, BLOCK_ID ");
}

TTablespace::TTablespace() = default;
TTablespace::~TTablespace() = default;

void TTablespace::Delete(int index)
{
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

int TTablespace::IndexOf(const QString &fileName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FileName == fileName)
            return i;
    return -1;
}

namespace {

double number(const OraQuery &q, const char *field)
{
    return EmptyToZero(q.text(QLatin1String(field))).toDouble();
}

// A size with its unit as the size clause takes it: 10M, 512K, 1048576 (bytes).
QString sizeClause(double size, const QString &unit)
{
    QString u = unit.trimmed().toUpper();
    if (u.size() == 2 && u.endsWith(QLatin1Char('B')))
        u.chop(1);
    return SizeText(size) + u;
}

} // namespace

bool TTablespace::Load()
{
    if (Name.isEmpty())
        return false;
    {
        OraQuery q(Session);
        OpenQuery(q, TablespaceQueryText(), {{QStringLiteral("pName"), Name}});
        if (q.isEmpty())
            return false;
        Name = q.text(QStringLiteral("TABLESPACE_NAME"));
        BlockSize = number(q, "BLOCK_SIZE");
        InitialExtent = number(q, "INITIAL_EXTENT");
        NextExtent = number(q, "NEXT_EXTENT");
        MinExtents = number(q, "MIN_EXTENTS");
        MaxExtents = number(q, "MAX_EXTENTS");
        PctIncrease = number(q, "PCT_INCREASE");
        MinExtentLength = number(q, "MIN_EXTLEN");
        const QString status = q.text(QStringLiteral("STATUS"));
        TablespaceStatus = status == QLatin1String("OFFLINE") ? tsOffline
            : status == QLatin1String("READ ONLY")            ? tsReadOnly
                                                              : tsOnline;
        const QString contents = q.text(QStringLiteral("CONTENTS"));
        Contents = contents == QLatin1String("TEMPORARY") ? tcTemporary
            : contents == QLatin1String("UNDO")           ? tcUndo
                                                          : tcPermanent;
        const QString logging = q.text(QStringLiteral("LOGGING"));
        Logging = logging == QLatin1String("LOGGING") ? 1 : logging == QLatin1String("NOLOGGING") ? 2 : 0;
        ForceLogging = q.text(QStringLiteral("FORCE_LOGGING")) == QLatin1String("YES");
        LocalExtents = q.text(QStringLiteral("EXTENT_MANAGEMENT")) == QLatin1String("LOCAL");
        const QString allocation = q.text(QStringLiteral("ALLOCATION_TYPE"));
        AllocationType = allocation == QLatin1String("SYSTEM") ? 0
            : allocation == QLatin1String("UNIFORM")           ? 1
                                                               : 2;
        AutoSegmentSpace = q.text(QStringLiteral("SEGMENT_SPACE_MANAGEMENT")) == QLatin1String("AUTO");
        DefaultCompress = q.text(QStringLiteral("DEF_TAB_COMPRESSION")) == QLatin1String("ENABLED");
        const QString retention = q.text(QStringLiteral("RETENTION"));
        Retention = retention == QLatin1String("NOGUARANTEE") ? 1
            : retention == QLatin1String("NOT APPLY")         ? 2
                                                              : 0;
        Bigfile = q.text(QStringLiteral("BIGFILE")) == QLatin1String("YES");
    }
    Clear();
    OraQuery q(Session);
    OpenQuery(q, Contents == tcTemporary ? TempFilesQueryText() : DataFilesQueryText(),
        {{QStringLiteral("pName"), Name}});
    q.fetchAll();
    for (q.first(); !q.eof(); q.next()) {
        auto f = std::make_unique<DataFile>();
        f->FileName = q.text(QStringLiteral("FILE_NAME"));
        f->TablespaceName = q.text(QStringLiteral("TABLESPACE_NAME"));
        const TSizeWithUnit size = SizeFromBytes(number(q, "BYTES"));
        f->FileSize = size.Size;
        f->SizeUnit = size.Unit;
        f->AutoExtend = q.text(QStringLiteral("AUTOEXTENSIBLE")) == QLatin1String("YES");
        // INCREMENT_BY counts blocks.
        const TSizeWithUnit next = SizeFromBytes(number(q, "INCREMENT_BY") * BlockSize);
        f->NextSize = next.Size;
        f->NextUnit = next.Unit;
        // A small file's largest size (4194302 blocks) is what MAXSIZE UNLIMITED gives it.
        if (f->AutoExtend && !Bigfile && number(q, "MAXBLOCKS") >= 4194302) {
            f->MaxUnlimited = true;
        } else {
            const TSizeWithUnit max = SizeFromBytes(number(q, "MAXBYTES"));
            f->MaxSize = max.Size;
            f->MaxUnit = max.Unit;
        }
        Add(std::move(f));
    }
    return true;
}

// One entry per file: the name, SIZE with its unit, REUSE, and the AUTOEXTEND line. As ADD
// statements, each is a statement of its own; files skipFilesOf already has are left out.
QString TTablespace::fileClauseEntries(bool addStatements, const TTablespace *skipFilesOf) const
{
    const QString keyword = Contents == tcTemporary ? QStringLiteral("TEMPFILE") : QStringLiteral("DATAFILE");
    QStringList entries;
    for (int i = 0; i < Count(); ++i) {
        const DataFile &f = *Items(i);
        if (skipFilesOf && skipFilesOf->IndexOf(f.FileName) >= 0)
            continue;
        QString entry = CRLF();
        if (addStatements)
            entry += QStringLiteral("ALTER TABLESPACE ") + Name + QStringLiteral(" ADD ") + keyword
                + QLatin1Char(' ');
        entry += QStringLiteral("  ");
        entry += QuoteLiteral(f.FileName) + QStringLiteral(" SIZE ") + sizeClause(f.FileSize, f.SizeUnit);
        if (f.Reuse)
            entry += QStringLiteral(" REUSE");
        if (f.AutoExtend) {
            entry += CRLF() + QStringLiteral("    AUTOEXTEND ON");
            if (f.NextSize > 0)
                entry += QStringLiteral(" NEXT ") + sizeClause(f.NextSize, f.NextUnit);
            entry += QStringLiteral(" MAXSIZE ");
            entry += f.MaxSize > 0 && !f.MaxUnlimited ? sizeClause(f.MaxSize, f.MaxUnit)
                                                      : QStringLiteral(" UNLIMITED");
        }
        entries << entry;
    }
    if (entries.isEmpty() || addStatements)
        return entries.join(QLatin1Char(';'));
    return CRLF() + keyword + entries.join(QLatin1Char(','));
}

QString TTablespace::GetDataFileClause() const
{
    return fileClauseEntries(false, nullptr);
}

QString TTablespace::GetAddDataFileScript() const
{
    return fileClauseEntries(true, nullptr);
}

std::unique_ptr<RecordTable> TTablespace::GetObjects() const
{
    return QueryIntoTable(Session, TablespaceObjectsQueryText(), {{QStringLiteral("pName"), Name}});
}

std::unique_ptr<RecordTable> TTablespace::GetFreeSpace() const
{
    return QueryIntoTable(Session, TablespaceFreeSpaceQueryText(), {{QStringLiteral("pName"), Name}});
}

QString TTablespace::GetCreateScript() const
{
    QString text;
    auto line = [&text](const QString &s) { text += CRLF() + s; };
    switch (Contents) {
    case tcTemporary:
        text = (Bigfile ? QStringLiteral("CREATE BIGFILE TEMPORARY TABLESPACE ")
                        : QStringLiteral("CREATE TEMPORARY TABLESPACE "))
            + Name + GetDataFileClause();
        line(QStringLiteral("EXTENT MANAGEMENT LOCAL UNIFORM"));
        break;
    case tcUndo:
        // CREATE UNDO TABLESPACE takes neither a status nor a block size.
        text = (Bigfile ? QStringLiteral("CREATE BIGFILE UNDO TABLESPACE ")
                        : QStringLiteral("CREATE UNDO TABLESPACE "))
            + Name + GetDataFileClause();
        line(QStringLiteral("EXTENT MANAGEMENT LOCAL AUTOALLOCATE"));
        if (Retention == 0)
            line(QStringLiteral("RETENTION GUARANTEE"));
        else if (Retention == 1)
            line(QStringLiteral("RETENTION NOGUARANTEE"));
        break;
    default:
        text = (Bigfile ? QStringLiteral("CREATE BIGFILE TABLESPACE ") : QStringLiteral("CREATE TABLESPACE "))
            + Name + GetDataFileClause();
        if (BlockSize > 0)
            line(QStringLiteral("BLOCKSIZE ") + SizeText(BlockSize));
        if (Logging == 1)
            line(QStringLiteral("LOGGING"));
        else if (Logging == 2)
            line(QStringLiteral("NOLOGGING"));
        if (ForceLogging)
            line(QStringLiteral("FORCE LOGGING"));
        line(DefaultCompress ? QStringLiteral("DEFAULT COMPRESS ") : QStringLiteral("DEFAULT NOCOMPRESS "));
        if (TablespaceStatus == tsOnline)
            line(QStringLiteral("ONLINE"));
        else if (TablespaceStatus == tsOffline)
            line(QStringLiteral("OFFLINE"));
        line(QStringLiteral("PERMANENT"));
        line(AllocationType == 1      ? QStringLiteral("EXTENT MANAGEMENT LOCAL UNIFORM")
                : AllocationType == 0 ? QStringLiteral("EXTENT MANAGEMENT LOCAL AUTOALLOCATE")
                                      : QStringLiteral("EXTENT MANAGEMENT LOCAL"));
        line(AutoSegmentSpace ? QStringLiteral("SEGMENT SPACE MANAGEMENT AUTO")
                              : QStringLiteral("SEGMENT SPACE MANAGEMENT MANUAL"));
        break;
    }
    return text + QLatin1Char(';');
}

QString TTablespace::GetAlterScript(const TTablespace &oldTablespace) const
{
    const QString head = CRLF() + QStringLiteral("ALTER TABLESPACE ") + Name;
    QString text;
    // Back to the default is no statement: ALTER TABLESPACE has no clause for it.
    if (Logging != oldTablespace.Logging && Logging != 0)
        text += head + (Logging == 1 ? QStringLiteral(" LOGGING") : QStringLiteral(" NOLOGGING"))
            + QLatin1Char(';');
    if (ForceLogging != oldTablespace.ForceLogging)
        text += head
            + (ForceLogging ? QStringLiteral(" FORCE LOGGING;") : QStringLiteral(" NO FORCE LOGGING;"));
    if (DefaultCompress != oldTablespace.DefaultCompress)
        text += head + QLatin1Char(' ')
            + (DefaultCompress ? QStringLiteral("DEFAULT COMPRESS ") : QStringLiteral("DEFAULT NOCOMPRESS "))
            + QLatin1Char(';');
    if (TablespaceStatus != oldTablespace.TablespaceStatus) {
        // Out of READ ONLY is READ WRITE; ONLINE alone leaves a read-only tablespace read only.
        const QString status = TablespaceStatus == tsOffline ? QStringLiteral("OFFLINE")
            : TablespaceStatus == tsReadOnly                 ? QStringLiteral("READ ONLY")
            : oldTablespace.TablespaceStatus == tsReadOnly   ? QStringLiteral("READ WRITE")
                                                             : QStringLiteral("ONLINE");
        text += head + QLatin1Char(' ') + status + QLatin1Char(';');
    }
    return text + fileClauseEntries(true, &oldTablespace);
}

int TTablespace::ExecuteCreate(const QString &script)
{
    return RunObjectAction(
        Session, Name, script, "strTablespaceCreated", "Tablespace %s has been created.", Name);
}

int TTablespace::ExecuteAlter(const QString &script)
{
    return RunObjectAction(
        Session, Name, script, "strTablespaceAltered", "Tablespace %s has been altered.", Name);
}

int TTablespace::TakeOnline()
{
    return RunObjectAction(Session, Name,
        QStringLiteral("ALTER TABLESPACE ") + Name + QStringLiteral(" ONLINE"), "strTablespaceOnline",
        "Tablespace %s has been Online.", Name);
}

int TTablespace::TakeOffline()
{
    return RunObjectAction(Session, Name,
        QStringLiteral("ALTER TABLESPACE ") + Name + QStringLiteral(" OFFLINE"), "strTablespaceOffline",
        "Tablespace %s has been Offline.", Name);
}

int TTablespace::Drop()
{
    return RunObjectAction(Session, Name, QStringLiteral("DROP TABLESPACE ") + Name, "strTablespaceDropped",
        "Tablespace %s has been dropped.", Name);
}
