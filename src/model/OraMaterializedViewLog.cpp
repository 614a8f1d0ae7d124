// Materialized view logs. See OraMaterializedViewLog.h.
#include "model/OraMaterializedViewLog.h"

#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraTable.h"
#include "platform/oracle/OraSession.h"

// Reads the definition of an existing materialized view log into the object's fields, renders
// fields as a CREATE statement, and runs such a statement. Loading goes from the log's dictionary
// row to its log table: the row gives the options and that table's name, and the table then
// supplies the storage attributes and the filter columns. The script method uses the fields alone,
// so it serves loaded values and values set by a caller alike. Owner, Name and Session must be set
// before anything that queries.
QString MaterializedViewLogQueryText()
{
    return QStringLiteral("Select * from ALL_MVIEW_LOGS WHERE LOG_OWNER = :pOwner   AND MASTER = :pName ");
}

bool TMaterializedViewLog::Load()
{
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    QString logTable;
    {
        OraQuery q(Session);
        OpenQuery(q, MaterializedViewLogQueryText(),
            {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pName"), Name}});
        if (q.isEmpty())
            return false;
        auto yes = [&q](const char *field) { return q.text(QLatin1String(field)) == QLatin1String("YES"); };
        // Only the exact text YES sets a flag. NewValues leaves here as 1 or 2, so a loaded log's
        // script has an explicit new values clause; 0 remains possible only for an object filled
        // by other means.
        WithRowid = yes("ROWIDS");
        WithPrimaryKey = yes("PRIMARY_KEY");
        WithObjectId = yes("OBJECT_ID");
        WithSequence = yes("SEQUENCE");
        NewValues = yes("INCLUDE_NEW_VALUES") ? 1 : 2;
        logTable = q.text(QStringLiteral("LOG_TABLE"));
    }
    // The log table carries the filter columns beside its own $$ columns and the master's key.
    QStringList keyColumns;
    // Key columns are looked up only when the log records the primary key, since WITH PRIMARY KEY
    // already brings them in and naming them again as filter columns would repeat them.
    if (WithPrimaryKey) {
        OraQuery q(Session);
        OpenQuery(q,
            QStringLiteral(
                "Select cc.column_name from ALL_CONSTRAINTS c, ALL_CONS_COLUMNS cc where c.owner = :pOwner "
                "  and c.table_name = :pName   and c.constraint_type = 'P'   and cc.owner = c.owner   and "
                "cc.constraint_name = c.constraint_name"),
            {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pName"), Name}});
        q.fetchAll();
        for (q.first(); !q.eof(); q.next())
            keyColumns << q.text(0);
    }
    // Emptied first so that a second Load does not append the columns again.
    FilterColumns.clear();
    OraQuery q(Session);
    OpenQuery(q, TableQueryText(), {{QStringLiteral("pTable"), logTable}, {QStringLiteral("pOwner"), Owner}});
    if (!q.isEmpty()) {
        ReadPhysicalAttributes(q, asTable, PhysicalAttributes);
        Logging = LoggingModeFromText(q.text(QStringLiteral("LOGGING")));
        // The dictionary pads CACHE and DEGREE with blanks, so both are trimmed; untrimmed, the
        // comparison with Y here and the one with 0 in GetCreateScript would miss.
        Cache = q.text(QStringLiteral("CACHE")).trimmed() == QLatin1String("Y");
        ParallelDegree = q.text(QStringLiteral("DEGREE")).trimmed();
    }
    OraQuery c(Session);
    OpenQuery(
        c, ColumnsQueryText(), {{QStringLiteral("pTable"), logTable}, {QStringLiteral("pOwner"), Owner}});
    c.fetchAll();
    for (c.first(); !c.eof(); c.next()) {
        const QString column = c.text(QStringLiteral("COLUMN_NAME"));
        if (!column.endsWith(QLatin1String("$$")) && !keyColumns.contains(column))
            FilterColumns << column;
    }
    return true;
}

QString TMaterializedViewLog::GetCreateScript() const
{
    QString text = QStringLiteral("CREATE MATERIALIZED VIEW LOG ON  ") + Owner + QLatin1Char('.') + Name
        + CRLF() + GetPhysicalAttributesClause(PhysicalAttributes);
    if (Logging == lmLogging)
        text += CRLF() + QStringLiteral("  LOGGING");
    else if (Logging == lmNoLogging)
        text += CRLF() + QStringLiteral("  NOLOGGING");
    text += CRLF() + (Cache ? QStringLiteral("  CACHE") : QStringLiteral("  NOCACHE"));
    // An empty degree and 0 both give NOPARALLEL; other text is written as it stands, so DEFAULT
    // becomes PARALLEL DEFAULT.
    text += CRLF()
        + (!ParallelDegree.isEmpty() && ParallelDegree != QLatin1String("0")
                ? QStringLiteral("  PARALLEL ") + ParallelDegree
                : QStringLiteral("  NOPARALLEL "));
    QString words;
    if (WithRowid)
        words += QStringLiteral("ROWID,");
    if (WithObjectId)
        words += QStringLiteral("OBJECT ID,");
    if (WithPrimaryKey)
        words += QStringLiteral("PRIMARY KEY,");
    if (WithSequence)
        words += QStringLiteral("SEQUENCE,");
    // Each keyword brought its own comma, and the last one must go before the column list, which
    // follows without a comma. ROWID and SEQUENCE with columns QTY and PRICE give
    // "ROWID,SEQUENCE,", then "ROWID,SEQUENCE", and finally WITH ROWID,SEQUENCE with (QTY,PRICE)
    // on the next line.
    words.chop(words.endsWith(QLatin1Char(',')) ? 1 : 0);
    if (!FilterColumns.isEmpty())
        words += CRLF() + QStringLiteral("  (") + FilterColumns.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!words.isEmpty())
        text += CRLF() + QStringLiteral("  WITH ") + words;
    if (NewValues == 1)
        text += CRLF() + QStringLiteral("  INCLUDING NEW VALUES");
    else if (NewValues == 2)
        text += CRLF() + QStringLiteral("  EXCLUDING NEW VALUES");
    return text;
}

int TMaterializedViewLog::ExecuteCreate(const QString &script)
{
    // Runs the text passed in and does not rebuild it from the fields, so a script changed by the
    // caller is what reaches the database.
    return RunObjectAction(Session, Name, script, "strMaterializedViewLogCreated",
        "Matetialized View Log %s has been created.", Name);
}

std::unique_ptr<RecordTable> TMaterializedViewLog::GetOwnerTables() const
{
    return QueryIntoTable(Session, GetTableListQuery(Owner));
}

std::unique_ptr<RecordTable> TMaterializedViewLog::GetTableColumns() const
{
    // The same column query as in Load, but bound to the master table instead of the log table.
    return QueryIntoTable(
        Session, ColumnsQueryText(), {{QStringLiteral("pTable"), Name}, {QStringLiteral("pOwner"), Owner}});
}
