// Materialized views. See OraMaterializedView.h.
#include "model/OraMaterializedView.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraTable.h"
#include "platform/oracle/OraSession.h"

// Loads a materialized view from the dictionary, writes its CREATE statement and runs it or a
// trial query. Loading reads the view's own row first, then the row of the table with the same
// owner and name, which supplies storage, logging, cache and parallel settings. Dictionary words
// become small numeric codes that the script writer turns back into clauses, so both sides must
// agree on each code. Settings that loading does not read keep the values the object already had.
QString MaterializedViewQueryText()
{
    return QStringLiteral("Select * from ALL_MVIEWS WHERE OWNER = :pOwner   AND MVIEW_NAME = :pName ");
}

bool TMaterializedView::Load()
{
    // The view is looked up by both parts of its name; with either one empty the answer is false
    // and no query runs.
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    const TQueryBinds binds = {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pName"), Name}};
    {
        OraQuery q(Session);
        OpenQuery(q, MaterializedViewQueryText(), binds);
        if (q.isEmpty())
            return false;
        QueryText = q.text(QStringLiteral("QUERY"));
        static const QStringList methods = {QStringLiteral("FAST"), QStringLiteral("COMPLETE"),
            QStringLiteral("FORCE"), QStringLiteral("NEVER")};
        // The position in the list is the code: FORCE becomes 2 and NEVER 3, the value
        // GetCreateScript tests for. An unknown word gives -1, which is raised to 0, the code for
        // FAST.
        RefreshMethod
            = quint8(std::max<qsizetype>(0, methods.indexOf(q.text(QStringLiteral("REFRESH_METHOD")))));
        const QString mode = q.text(QStringLiteral("REFRESH_MODE"));
        // Code 2 stands for any other mode, and GetCreateScript then writes neither ON DEMAND nor
        // ON COMMIT.
        RefreshMode = mode == QLatin1String("DEMAND") ? 0 : mode == QLatin1String("COMMIT") ? 1 : 2;
        const QString build = q.text(QStringLiteral("BUILD_MODE"));
        BuildMode = build == QLatin1String("DEFERRED") ? 1 : 0;
        // GetCreateScript compares this text exactly, so the wording must match there. An empty
        // text means the view creates its own table.
        Prebuilt = build == QLatin1String("PREBUILT") ? QStringLiteral("No Reduced Precision") : QString();
        QueryRewrite = q.text(QStringLiteral("REWRITE_ENABLED")) == QLatin1String("Y");
        ForUpdate = q.text(QStringLiteral("UPDATABLE")) == QLatin1String("Y");
        RollbackSegment = q.text(QStringLiteral("MASTER_ROLLBACK_SEG"));
        // Code 2 suppresses the rollback clause, while 0 writes the segment just read as the
        // master one.
        RollbackKind = RollbackSegment.isEmpty() ? 2 : 0;
    }
    // The container table holds the segment's attributes.
    OraQuery q(Session);
    OpenQuery(q, TableQueryText(), {{QStringLiteral("pTable"), Name}, {QStringLiteral("pOwner"), Owner}});
    // Without a table row the storage settings stay as they were, and the load still counts as
    // successful.
    if (!q.isEmpty()) {
        ReadPhysicalAttributes(q, asTable, PhysicalAttributes);
        Logging = LoggingModeFromText(q.text(QStringLiteral("LOGGING")));
        // Oracle pads this column and DEGREE with blanks, so an untrimmed comparison with "Y"
        // would fail.
        Cache = q.text(QStringLiteral("CACHE")).trimmed() == QLatin1String("Y");
        ParallelDegree = q.text(QStringLiteral("DEGREE")).trimmed();
        RowMovement = q.text(QStringLiteral("ROW_MOVEMENT")) == QLatin1String("ENABLED");
        Compress = q.text(QStringLiteral("COMPRESSION")) == QLatin1String("ENABLED");
    }
    return true;
}

namespace {

// The parts are joined by one blank and must fit the mask: day, month and four-digit year with
// dots, then a 24-hour time with seconds. Nothing is checked here, so a wrong form fails only on
// the server.
QString dateTimeLiteral(const QString &date, const QString &time)
{
    return QStringLiteral("TO_DATE(") + QuoteLiteral(date + QLatin1Char(' ') + time) + QLatin1Char(',')
        + QuoteLiteral(QStringLiteral("dd.mm.yyyy hh24:mi:ss")) + QLatin1Char(')');
}

} // namespace

QString TMaterializedView::GetCreateScript() const
{
    QString text = QStringLiteral("CREATE MATERIALIZED VIEW ") + Owner + QLatin1Char('.') + Name;
    auto line = [&text](const QString &s) { text += CRLF() + s; };
    if (Prebuilt == QLatin1String("Reduced Precision"))
        line(QStringLiteral("ON PREBUILT TABLE WITH REDUCED PRECISION"));
    else if (Prebuilt == QLatin1String("No Reduced Precision"))
        line(QStringLiteral("ON PREBUILT TABLE WITHOUT REDUCED PRECISION"));
    else {
        // The physical clauses and the build mode are written only when the view makes its own
        // table; a prebuilt table already exists with its own storage.
        line(GetPhysicalAttributesClause(PhysicalAttributes));
        if (Logging == lmLogging)
            line(QStringLiteral("  LOGGING"));
        else if (Logging == lmNoLogging)
            line(QStringLiteral("  NOLOGGING"));
        if (RowMovement)
            line(QStringLiteral("  ENABLE ROW MOVEMENT"));
        line(Cache ? QStringLiteral("  CACHE") : QStringLiteral("  NOCACHE"));
        line(Compress ? QStringLiteral("  COMPRESS") : QStringLiteral("  NOCOMPRESS"));
        // Only an empty degree or "0" gives NOPARALLEL; "1" is written as PARALLEL 1.
        line(!ParallelDegree.isEmpty() && ParallelDegree != QLatin1String("0")
                ? QStringLiteral("  PARALLEL ") + ParallelDegree
                : QStringLiteral("  NOPARALLEL "));
        if (BuildMode == 0)
            line(QStringLiteral("  BUILD IMMEDIATE"));
        else if (BuildMode == 1)
            line(QStringLiteral("  BUILD DEFERRED"));
    }
    if (!IndexTablespace.isEmpty())
        line(QStringLiteral("  USING INDEX TABLESPACE ") + IndexTablespace);
    // NEVER REFRESH excludes the whole refresh clause, so the schedule, the WITH choice and the
    // rollback segment are skipped with it.
    if (RefreshMethod == 3) {
        line(QStringLiteral("  NEVER REFRESH"));
    } else {
        static const char *const methods[] = {" FAST", " COMPLETE", " FORCE"};
        // The array has no entry for code 3 or above. The range test keeps the index valid and
        // falls back to FAST.
        line(QStringLiteral("  REFRESH") + QLatin1String(methods[RefreshMethod < 3 ? RefreshMethod : 0]));
        if (RefreshMode == 0)
            line(QStringLiteral("  ON DEMAND"));
        else if (RefreshMode == 1)
            line(QStringLiteral("  ON COMMIT"));
        // The time decides whether the clause appears; a date without a time is ignored, here and
        // for NEXT.
        if (!StartTime.isEmpty())
            line(QStringLiteral("  START WITH ") + dateTimeLiteral(StartDate, StartTime));
        if (!NextTime.isEmpty())
            line(QStringLiteral("  NEXT ") + dateTimeLiteral(NextDate, NextTime));
        if (WithKind == 1)
            line(QStringLiteral("  WITH ROWID"));
        else if (WithKind == 0)
            line(QStringLiteral("  WITH PRIMARY KEY"));
        // Without a segment name only the DEFAULT form is a rollback segment clause.
        if ((RollbackKind == 0 || RollbackKind == 1) && (DefaultRollback || !RollbackSegment.isEmpty())) {
            QString clause = QStringLiteral("  USING ")
                + (DefaultRollback ? QStringLiteral(" DEFAULT") : QString())
                + (RollbackKind == 0 ? QStringLiteral(" MASTER ROLLBACK SEGMENT")
                                     : QStringLiteral(" LOCAL ROLLBACK SEGMENT"));
            // With code 0 and a segment named RBS1 the clause ends in MASTER ROLLBACK SEGMENT
            // RBS1.
            if (!RollbackSegment.isEmpty())
                clause += QLatin1Char(' ') + RollbackSegment;
            line(clause);
        }
    }
    if (ForUpdate)
        line(QStringLiteral("  FOR UPDATE"));
    line(QueryRewrite ? QStringLiteral("  ENABLE QUERY REWRITE") : QStringLiteral("  DISABLE QUERY REWRITE"));
    line(QStringLiteral(" as "));
    // The query goes in unchanged as the last part, and no semicolon is added after it.
    return text + CRLF() + QueryText;
}

int TMaterializedView::ExecuteCreate(const QString &script)
{
    return RunObjectAction(
        Session, Name, script, "strMaterializedViewCreated", "Matetialized View %s has been created.", Name);
}

// A blank query returns 0 without reaching the server; otherwise the result tells whether the
// statement succeeded in this session.
int TMaterializedView::TestQuery(const QString &query)
{
    if (query.trimmed().isEmpty())
        return 0;
    return ExecSQLAndWait(query, ObjectMessage("strMaterializedViewValidate", "Query parsed OK."), Session)
        ? 1
        : 0;
}
