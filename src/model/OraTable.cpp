// Tables. See OraTable.h.
#include "model/OraTable.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "model/OraMaterializedView.h"
#include "model/OraMaterializedViewLog.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <QList>
#include <QPair>

#include <algorithm>

// Reads everything the dictionary holds about a table into one object, writes the CREATE or ALTER
// statements from it, and runs the actions on the table. Load must come first for an existing
// table: it settles the table's kind, then fills the columns, indexes, constraints, synonyms,
// grants and partitions that the scripts draw on. The create script branches on that kind, while
// the alter script compares two table objects, the old and the new. The actions build their own
// SQL from Owner and Name and share one helper that runs it and turns the outcome into 1 or 0.
QString GetTableListQuery(const QString &owner)
{
    return QStringLiteral(" select * from sys.ALL_All_tables  where OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral("order by TABLE_NAME ");
}

QString DependentObjectsQueryText()
{
    // The connect by climbs from the table's object id to whatever refers to it, and then to
    // whatever refers to that. With a view on the table and a second view on the first, both are
    // returned. The start is limited to type TABLE, so another kind of object with the same name
    // is not taken for it.
    return QStringLiteral("Select owner, object_type, object_name, object_id, status from ALL_OBJECTS where "
                          "object_id in ( Select object_id   "
                          "from public_dependency   connect by prior object_id = referenced_object_id   "
                          "start with referenced_object_id = ( "
                          "Select object_id from ALL_OBJECTS  where owner        = :pOwner  and   "
                          "object_name  = :pName  and   object_type  = "
                          "'TABLE' )) ");
}

QString GetTableDataQuery(const QString &name, const QString &owner)
{
    // Oracle takes a bare * only when it stands alone in the select list; beside ROWID it has to
    // be qualified, hence the alias x.
    return QStringLiteral("select ROWID, x.* from ") + QualifiedName(owner, name) + QStringLiteral(" x ");
}

QString TableCommentsQueryText()
{
    return QStringLiteral(
        "select * from ALL_TAB_COMMENTS  where owner  = :pOwner    and TABLE_name = :pName ");
}

QString TableQueryText()
{
    return QStringLiteral(
        " Select * from All_all_tables  where table_name = :pTable    and owner = :pOwner ");
}

QString ObjectTimesQueryText()
{
    return SqlObjectTimes();
}

namespace {

// How the partitions of a table are laid out, and the key of an index-organized table: read
// apart from the table row, which names neither.
QString PartTableQueryText()
{
    return QStringLiteral(
        "Select *   from ALL_PART_TABLES  where OWNER = :pOwner    and TABLE_NAME = :pTable ");
}

QString ExternalLocationsQueryText()
{
    return QStringLiteral("Select LOCATION, DIRECTORY_NAME   from ALL_EXTERNAL_LOCATIONS  where OWNER = "
                          ":pOwner    and TABLE_NAME = "
                          ":pTable ");
}

QString PrimaryKeyColumnsQueryText()
{
    // One row comes back for each key column, in key order, with the constraint and index names
    // repeated on each. The order matters, because Load joins the columns into the PRIMARY KEY
    // clause as they arrive.
    return QStringLiteral(
        "Select c.CONSTRAINT_NAME, c.GENERATED, c.INDEX_OWNER, c.INDEX_NAME, cc.COLUMN_NAME   from "
        "ALL_CONSTRAINTS c, ALL_CONS_COLUMNS cc  where "
        "c.OWNER "
        "= :pOwner    and c.TABLE_NAME = :pTable    and c.CONSTRAINT_TYPE = 'P'    and cc.OWNER = c.OWNER    "
        "and cc.CONSTRAINT_NAME = c.CONSTRAINT_NAME  order by cc.POSITION ");
}

// The queue table, materialized view and materialized view log a table may be the storage of.
QString QueueTableQueryText()
{
    return QStringLiteral(
        "Select * from ALL_QUEUE_TABLES  where OWNER = :pOwner    and QUEUE_TABLE = :pTable ");
}

QString MviewContainerQueryText()
{
    return QStringLiteral(
        "Select MVIEW_NAME from ALL_MVIEWS  where OWNER = :pOwner    and CONTAINER_NAME = :pTable ");
}

QString MviewLogQueryText()
{
    return QStringLiteral(
        "Select MASTER from ALL_MVIEW_LOGS  where LOG_OWNER = :pOwner    and LOG_TABLE = :pTable ");
}

QString LobsQueryText()
{
    return QStringLiteral(
        "Select * from ALL_LOBS  where OWNER = :pOwner    and TABLE_NAME = :pTable  order by "
        "COLUMN_NAME ");
}

// The LOB storage clause of one LOB column.
QString lobStorageClause(const TLobStorage &lob)
{
    // Collects the options that go inside the parentheses. A column DOC in tablespace USERS, with
    // InRow YES, Chunk 8192 and Cache NO, gives TABLESPACE USERS ENABLE STORAGE IN ROW CHUNK 8192
    // NOCACHE.
    QStringList parts;
    if (!lob.Tablespace.isEmpty())
        parts << QStringLiteral("TABLESPACE ") + QuoteName(lob.Tablespace);
    // A value other than YES or NO writes nothing and leaves the choice to the server. The cache
    // test below treats values it does not know in the same way.
    if (lob.InRow == QLatin1String("YES"))
        parts << QStringLiteral("ENABLE STORAGE IN ROW");
    else if (lob.InRow == QLatin1String("NO"))
        parts << QStringLiteral("DISABLE STORAGE IN ROW");
    // toLongLong gives 0 for an empty or non-numeric text, so an unknown chunk size is left out
    // along with a zero one.
    if (lob.Chunk.toLongLong() > 0)
        parts << QStringLiteral("CHUNK ") + lob.Chunk;
    if (lob.Cache == QLatin1String("YES"))
        parts << QStringLiteral("CACHE");
    else if (lob.Cache == QLatin1String("CACHEREADS"))
        parts << QStringLiteral("CACHE READS");
    else if (lob.Cache == QLatin1String("NO"))
        parts << QStringLiteral("NOCACHE");
    // A cached LOB is always logged.
    if (lob.Logging == QLatin1String("NO") && lob.Cache != QLatin1String("YES"))
        parts << QStringLiteral("NOLOGGING");
    // Anything but YES counts as BASICFILE, including the empty text Load stores when the server's
    // view has no SECUREFILE column.
    QString text = QStringLiteral("  LOB (") + QuoteName(lob.Column) + QStringLiteral(") STORE AS ")
        + (lob.SecureFile == QLatin1String("YES") ? QStringLiteral("SECUREFILE")
                                                  : QStringLiteral("BASICFILE"));
    // A segment name starting with SYS_LOB is one Oracle generated. It is left out so that the new
    // table gets a name of its own instead of clashing with the existing segment.
    if (!lob.Segment.isEmpty() && !lob.Segment.startsWith(QLatin1String("SYS_LOB")))
        text += QLatin1Char(' ') + QuoteName(lob.Segment);
    // With no options the parentheses go too, since an empty pair is not valid in this clause.
    if (!parts.isEmpty())
        text += QStringLiteral(" (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
    return text + CRLF();
}

QString OverflowQueryText()
{
    // Oracle lists the overflow segment of an index-organized table as a table of its own, whose
    // IOT_NAME gives the table it belongs to. One row here is enough to show that there is an
    // overflow.
    return QStringLiteral(
        "Select TABLE_NAME from ALL_TABLES  where OWNER = :pOwner    and IOT_NAME = :pTable    "
        "and IOT_TYPE = 'IOT_OVERFLOW' ");
}

// The rows of an optional lookup: a view the server does not have (an older release, or LOCAL
// without that feature) reads as no rows.
std::unique_ptr<OraQuery> openOptional(OraSession *session, const QString &sql, const TQueryBinds &binds)
{
    auto q = std::make_unique<OraQuery>(session);
    try {
        OpenQuery(*q, sql, binds);
    } catch (const OraError &) {
        // Null stands for a lookup that failed with an OraError, whatever its cause, so callers
        // test the pointer before they look at the rows.
        return nullptr;
    }
    return q;
}

std::unique_ptr<OraQuery> openQuery(OraSession *session, const QString &sql, const TQueryBinds &binds = {})
{
    // Unlike openOptional, this lets an OraError through to the caller. It is for lookups that
    // Load cannot do without; an error there ends Load with only part of the object filled.
    auto q = std::make_unique<OraQuery>(session);
    OpenQuery(*q, sql, binds);
    return q;
}

// The message of a table statement: the key's text with each %s filled in turn.
QString message(const char *key, const char *defaultText, const QStringList &values)
{
    QString text = TranslateString(QString::fromLatin1(key), QString::fromLatin1(defaultText));
    // Values are used in order, one for each placeholder: the copy message with EMP and HR.EMP2
    // becomes "Table EMP has been copied to HR.EMP2". Values left over once the placeholders run
    // out are ignored.
    for (const QString &v : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, v);
    }
    return text;
}

// The PARALLEL clause of a degree and a number of instances. Oracle refuses a degree or an
// instance count of 0 (ORA-12813, ORA-12815): instances at 0 or unset are left out, and the
// server's own degree with no instances is the bare keyword.
QString parallelClause(const QString &degree, const QString &instances)
{
    // Degree DEFAULT with instances 0 gives the bare PARALLEL; DEFAULT with instances 2 gives
    // PARALLEL ( DEGREE DEFAULT INSTANCES 2 ). A degree that IsParallelValue rejects is treated as
    // DEFAULT.
    const bool hasInstances = !instances.trimmed().isEmpty() && instances.trimmed() != QLatin1String("0");
    const bool defaultDegree = !IsParallelValue(degree) || degree == QLatin1String("DEFAULT");
    if (defaultDegree && !hasInstances)
        return QStringLiteral("PARALLEL");
    return QStringLiteral("PARALLEL ( DEGREE ")
        + (IsParallelValue(degree) ? degree : QStringLiteral("DEFAULT"))
        + (hasInstances ? QStringLiteral(" INSTANCES ") + instances : QString()) + QStringLiteral(" )");
}

} // namespace

// The part lists are created empty with the table, because Load and the script methods use them
// without a null check. This also lets a dialog fill a new table that was never loaded.
TTable::TTable()
    : Columns(std::make_unique<TColumnList>())
    , Partitions(std::make_unique<TIndexPartitionList>())
    , Indexes(std::make_unique<TIndexList>())
    , Constraints(std::make_unique<TConstraintList>())
    , Synonyms(std::make_unique<TSynonymList>())
    , Grants(std::make_unique<TGrantList>())
{ }

TTable::~TTable() = default;

// The order of the steps matters. The table row comes first and gives a provisional Kind, which
// the queue and external lookups may replace. Columns are loaded before the index-organized part,
// which finds a column by its position, and indexes and constraints before the step that matches
// one with the other. Failed optional lookups are skipped, while other query errors reach the
// caller.
bool TTable::Load()
{
    if (Name.isEmpty())
        return false;
    // The name as the dictionary holds it: upper-casing it would lose a table named in quotes.
    const QString upperName = QuoteLiteral(Name);
    // The cluster, external-table, index-organized and comment lookups read the current user's
    // views by table name; a table of another schema is looked up under its owner instead, so
    // that a table of the same name in the user's own schema is never read in its place.
    const bool ownTable = Session && Session->userName().compare(Owner, Qt::CaseInsensitive) == 0;
    // A lookup on the table's name: the current user's view for the user's own table, else the
    // ALL_ view filtered on the owner too, lest a same-named table of the user answer.
    const auto byName = [&](const char *userText, const char *allText, const char *nameColumn) -> QString {
        // The two texts have different shapes: userText must end with its equals sign, as the
        // literal follows directly, while allText must end with WHERE, as the owner and name
        // conditions are added here.
        if (ownTable)
            return QLatin1String(userText) + upperName;
        return QLatin1String(allText) + QStringLiteral(" OWNER = ") + QuoteLiteral(Owner)
            + QStringLiteral(" and ") + QLatin1String(nameColumn) + QStringLiteral(" = ")
            + QuoteLiteral(Name);
    };
    {
        auto q = openQuery(
            Session, TableQueryText(), {{QStringLiteral("pTable"), Name}, {QStringLiteral("pOwner"), Owner}});
        // Nothing in the object has been changed up to this point, so a table that is not found
        // leaves the earlier contents in place.
        if (q->isEmpty())
            return false;
        auto t = [&q](const char *field) { return q->text(QString::fromLatin1(field)); };
        // The later tests win: a clustered table ends as tkClustered whatever the two tests before
        // it found. The queue and external lookups further down can still replace the result.
        Kind = tkStandard;
        if (!t("IOT_TYPE").isEmpty())
            Kind = tkIndexOrganized;
        if (t("TEMPORARY") == QLatin1String("Y"))
            Kind = tkTemporary;
        if (!t("CLUSTER_NAME").isEmpty())
            Kind = tkClustered;
        ColumnSource = csDefineColumns;
        IotType = t("IOT_TYPE");
        Logging = LoggingModeFromText(t("LOGGING"));
        BackedUp = t("BACKED_UP");
        NumRows = t("NUM_ROWS");
        Blocks = t("BLOCKS");
        EmptyBlocks = t("EMPTY_BLOCKS");
        AvgSpace = t("AVG_SPACE");
        ChainCount = t("CHAIN_CNT");
        AvgRowLength = t("AVG_ROW_LEN");
        AvgSpaceFreelistBlocks = t("AVG_SPACE_FREELIST_BLOCKS");
        NumFreelistBlocks = t("NUM_FREELIST_BLOCKS");
        // Oracle pads DEGREE, INSTANCES and CACHE with blanks in these views. Untrimmed, they
        // would fail the comparisons with texts such as DEFAULT or Y.
        Degree = t("DEGREE").trimmed();
        Instances = t("INSTANCES").trimmed();
        Cache = t("CACHE").trimmed() == QLatin1String("Y");
        TableLock = t("TABLE_LOCK");
        SampleSize = t("SAMPLE_SIZE");
        LastAnalyzed = t("LAST_ANALYZED");
        PartitionedText = t("PARTITIONED");
        IsPartitioned = PartitionedText == QLatin1String("YES");
        Temporary = t("TEMPORARY");
        Secondary = t("SECONDARY");
        Nested = t("NESTED");
        RowMovement = t("ROW_MOVEMENT");
        GlobalStats = t("GLOBAL_STATS");
        UserStats = t("USER_STATS");
        Duration = t("DURATION");
        SkipCorrupt = t("SKIP_CORRUPT");
        Monitoring = t("MONITORING").trimmed() == QLatin1String("YES");
        Dependencies = t("DEPENDENCIES");
        Compression = t("COMPRESSION");
        // Older servers have no READ_ONLY column, so its presence is tested before it is read;
        // there the table counts as writable.
        ReadOnly = q->hasField(QStringLiteral("READ_ONLY")) && t("READ_ONLY") == QLatin1String("YES");
        // The dictionary does not keep the query of a CREATE TABLE ... AS, so a loaded table has
        // none and is scripted from its columns.
        AsQuery.clear();
        TypeOwner = t("TABLE_TYPE_OWNER");
        TypeName = t("TABLE_TYPE");
        // USER-DEFINED means that the object identifiers of an object table come from its primary
        // key. The create script then adds the key clause and OBJECT IDENTIFIER IS PRIMARY KEY.
        OidIsPrimaryKey = t("OBJECT_ID_TYPE") == QLatin1String("USER-DEFINED");
        if (!TypeName.isEmpty())
            ColumnSource = csObjectTable;
        // SYS$SESSION marks a temporary table whose rows last for the session, written as ON
        // COMMIT PRESERVE ROWS. Any other duration leads to ON COMMIT DELETE ROWS.
        PreserveRows = Duration == QLatin1String("SYS$SESSION");
        ClusterName = t("CLUSTER_NAME");
        ClusterOwner = t("CLUSTER_OWNER");
        ClusterColumns.clear();
        ReadPhysicalAttributes(*q, asTable, PhysicalAttributes);
        // NEXT is read unless it is the 1 MB every locally managed tablespace reports for a
        // segment that asked for nothing.
        const QString next = t("NEXT_EXTENT");
        // This has to follow ReadPhysicalAttributes, so that the value chosen here is the one that
        // stays. 1048576 is 1024 * 1024 bytes and becomes empty; 2097152 would be kept.
        PhysicalAttributes.NextExtent = next == QLatin1String("1048576") ? QString() : next;
    }
    QString queueComment;
    const TQueryBinds tableBinds {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pTable"), Name}};
    // A null result, from a failed lookup, counts as not being a queue table. When a row is found,
    // its Kind replaces the one taken from the table row, as a queue table has to be created
    // through a PL/SQL call.
    if (auto qt = openOptional(Session, QueueTableQueryText(), tableBinds); qt && !qt->isEmpty()) {
        Kind = tkQueue;
        QueuePayloadObject = qt->text(QStringLiteral("TYPE")) == QLatin1String("OBJECT");
        QueuePayloadType = QueuePayloadObject ? qt->text(QStringLiteral("OBJECT_TYPE")) : QString();
        MultipleConsumers = qt->text(QStringLiteral("RECIPIENTS")) == QLatin1String("MULTIPLE");
        TransactionalGrouping
            = qt->text(QStringLiteral("MESSAGE_GROUPING")) == QLatin1String("TRANSACTIONAL");
        Compatible81 = qt->text(QStringLiteral("COMPATIBLE")).startsWith(QLatin1String("8.1"));
        // The dictionary spells the sort order as DBMS_AQADM does not take it back.
        SortList = qt->text(QStringLiteral("SORT_ORDER"))
                       .replace(QStringLiteral("ENQUEUE_TIME"), QStringLiteral("ENQ_TIME"))
                       .remove(QLatin1Char(' '));
        // Held back until the table's own comment has been read, and used only if that is empty.
        queueComment = qt->text(QStringLiteral("USER_COMMENT"));
    }
    Lobs.clear();
    if (auto ql = openOptional(Session, LobsQueryText(), tableBinds))
        for (ql->first(); !ql->eof(); ql->next()) {
            // A column the server's view lacks reads as empty, so the same code serves releases
            // with and without SECUREFILE.
            const auto t = [&ql](const char *field) {
                return ql->hasField(QLatin1String(field)) ? ql->text(QLatin1String(field)).trimmed()
                                                          : QString();
            };
            // The values are matched to the members of TLobStorage by position. Reordering either
            // side alone would compile and put texts in the wrong fields, since they are all
            // strings.
            Lobs.push_back({t("COLUMN_NAME"), t("SEGMENT_NAME"), t("TABLESPACE_NAME"), t("CHUNK"), t("CACHE"),
                t("IN_ROW"), t("SECUREFILE"), t("LOGGING")});
        }
    // This name, like the log master below, makes GetCreateScript write the materialized view or
    // the log in place of a CREATE TABLE.
    if (auto qm = openOptional(Session, MviewContainerQueryText(), tableBinds); qm && !qm->isEmpty())
        MaterializedViewName = qm->text(QStringLiteral("MVIEW_NAME"));
    if (auto ql = openOptional(Session, MviewLogQueryText(), tableBinds); ql && !ql->isEmpty())
        MaterializedViewLogMaster = ql->text(QStringLiteral("MASTER"));
    if (Kind == tkClustered) {
        auto q = openQuery(Session,
            byName("Select * from USER_CLU_COLUMNS  WHERE TABLE_NAME = ",
                "Select * from ALL_CLU_COLUMNS  WHERE", "TABLE_NAME"));
        QStringList columns;
        // TAB_COLUMN_NAME is the table's own column, which may be named differently from the
        // cluster key column it is matched to. The CLUSTER clause needs the table's name for it.
        for (; !q->eof(); q->next())
            columns << q->text(QStringLiteral("TAB_COLUMN_NAME"));
        ClusterColumns = columns.join(QLatin1Char(','));
    }
    {
        auto q = openQuery(Session,
            byName("Select * from user_external_tables  where TABLE_NAME = ",
                "Select * from all_external_tables  where", "TABLE_NAME"));
        // A row here makes the table external, over any kind found before. Location starts as the
        // default directory's name and is replaced below once the files are known.
        if (!q->isEmpty()) {
            Kind = tkExternal;
            ExternalType = q->text(QStringLiteral("TYPE_NAME"));
            AccessType = q->text(QStringLiteral("ACCESS_TYPE"));
            DefaultDirectory = q->text(QStringLiteral("DEFAULT_DIRECTORY_NAME"));
            Location = q->text(QStringLiteral("DEFAULT_DIRECTORY_NAME"));
            RejectLimit = q->text(QStringLiteral("REJECT_LIMIT"));
            ExternalDegree = 0;
            AccessParameters = q->text(QStringLiteral("ACCESS_PARAMETERS"));
        }
    }
    if (Kind == tkExternal) {
        // The files the table reads, each with its directory when that is not the default one;
        // without them the LOCATION clause could only repeat the directory's name.
        auto l = openQuery(Session, ExternalLocationsQueryText(),
            {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pTable"), Name}});
        QStringList files;
        for (; !l->eof(); l->next()) {
            const QString directory = l->text(QStringLiteral("DIRECTORY_NAME"));
            // With default directory EXT_DIR, a file emp.csv stored there is written as 'emp.csv',
            // and one in OTHER_DIR as OTHER_DIR:'emp.csv'. The literals are complete here, so the
            // script puts Location into its clause unchanged.
            files << (directory.isEmpty() || directory == DefaultDirectory ? QString()
                                                                           : directory + QLatin1Char(':'))
                    + QuoteLiteral(l->text(QStringLiteral("LOCATION")));
        }
        if (!files.isEmpty())
            Location = files.join(QStringLiteral(", "));
    }
    Columns->Session = Session;
    Columns->TableName = Name;
    Columns->Owner = Owner;
    // Loaded at this point because INCLUDE_COLUMN, read next for an index-organized table, is a
    // position in this list.
    Columns->Load();
    bool iotKeyGenerated = false;
    QString iotKeyIndexOwner, iotKeyIndex;
    if (Kind == tkIndexOrganized) {
        auto q = openQuery(Session,
            ownTable
                ? QString(QStringLiteral(
                              "Select * from USER_INDEXES  where index_type <> 'LOB'    and table_name = ")
                    + upperName)
                : QString(QStringLiteral(
                              "Select * from ALL_INDEXES  where index_type <> 'LOB'    and table_owner = ")
                    + QuoteLiteral(Owner) + QStringLiteral("    and table_name = ") + QuoteLiteral(Name)));
        // The table's own row is its key index's, not that of a secondary index: the one Oracle
        // types IOT - TOP, or the one with a PCTTHRESHOLD.
        const auto isKeyIndex = [&q]() {
            return q->text(QStringLiteral("INDEX_TYPE")) == QLatin1String("IOT - TOP")
                || !q->text(QStringLiteral("PCT_THRESHOLD")).isEmpty();
        };
        // Stops with the cursor on the key index's row, which the reads below rely on. If no row
        // qualifies, the cursor goes back to the first one; an empty result is caught by the
        // isEmpty test.
        for (q->first(); !q->eof(); q->next())
            if (isKeyIndex())
                break;
        if (q->eof())
            q->first();
        if (!q->isEmpty()) {
            // A null reads as 0, and the create script writes PCTTHRESHOLD and COMPRESS only for
            // values above 0.
            PctThreshold = q->text(QStringLiteral("PCT_THRESHOLD")).toInt();
            IotCompress = q->text(QStringLiteral("PREFIX_LENGTH")).toInt();
            // The dictionary counts columns from 1 and the list from 0: a value of 3 means
            // Items(2). The range test keeps a null, read as 0, or a position past the loaded
            // columns from being used as an index.
            const int include = q->text(QStringLiteral("INCLUDE_COLUMN")).toInt();
            if (include > 0 && include <= Columns->Count())
                IncludingColumn = Columns->Items(include - 1)->Name;
            // Oracle keeps the segment attributes of an index-organized table with its key index.
            if (PhysicalAttributes.Tablespace.isEmpty())
                ReadPhysicalAttributes(*q, asIndex, PhysicalAttributes);
        }
        // An index-organized table is its primary key: its CREATE statement cannot do without it.
        auto k = openQuery(Session, PrimaryKeyColumnsQueryText(),
            {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pTable"), Name}});
        QStringList keys;
        // The key's name and index are the same on each row, so setting them repeatedly does no
        // harm; only the column names add up. They are quoted here, so the joined text goes into
        // PRIMARY KEY (...) as it is.
        for (; !k->eof(); k->next()) {
            IotPrimaryKeyName = k->text(QStringLiteral("CONSTRAINT_NAME"));
            iotKeyGenerated = k->text(QStringLiteral("GENERATED")) == QLatin1String("GENERATED NAME");
            iotKeyIndexOwner = k->text(QStringLiteral("INDEX_OWNER"));
            iotKeyIndex = k->text(QStringLiteral("INDEX_NAME"));
            keys << QuoteName(k->text(QStringLiteral("COLUMN_NAME")));
        }
        IotPrimaryKeyColumns = keys.join(QLatin1Char(','));
        if (auto o = openOptional(Session, OverflowQueryText(), tableBinds); o && !o->isEmpty())
            IotOverflow = true;
        // INCLUDING says which columns stay in the index while the rest go to the overflow
        // segment, so an including column implies an overflow even if the lookup above gave
        // nothing.
        if (!IncludingColumn.isEmpty())
            IotOverflow = true;
    }
    {
        auto q = openQuery(Session,
            byName("Select comments   from user_tab_comments  where table_name = ",
                "Select comments   from all_tab_comments  where", "table_name"));
        Comment = q->isEmpty() ? QString() : q->text(QStringLiteral("COMMENTS"));
        if (Kind == tkQueue && Comment.isEmpty())
            Comment = queueComment;
    }
    // Works for any list with Session, TableName, Owner and Load. Grants names its object in
    // ObjectName instead, which is why it is set up by hand further down.
    auto loadList = [this](auto &list) {
        list.Session = Session;
        list.TableName = Name;
        list.Owner = Owner;
        list.Load();
    };
    loadList(*Indexes);
    loadList(*Constraints);
    // Works on both lists, so it must stay after the loading of the columns and of the
    // constraints.
    Constraints->TakeNotNullConstraints(*Columns);
    // The index of a key Oracle named goes with the key, which the script declares with the columns.
    for (int i = 0; i < Constraints->Count(); ++i) {
        const TConstraint &c = *Constraints->Items(i);
        // Only a constraint with a generated name and an index can lead to a marked index. A
        // user-named key leaves its index unmarked.
        if (c.Generated != QLatin1String("GENERATED NAME") || c.IndexName.isEmpty())
            continue;
        for (int k = 0; k < Indexes->Count(); ++k) {
            TTableIndex &index = *Indexes->Items(k);
            // Names are unique only within a schema, so the owner is compared as well. An empty
            // IndexOwner is taken to mean the table's owner.
            if (index.Name == c.IndexName && index.Owner == (c.IndexOwner.isEmpty() ? Owner : c.IndexOwner))
                index.Generated = true;
        }
    }
    if (Kind == tkIndexOrganized && !IotPrimaryKeyName.isEmpty()) {
        // The key is part of the table's own statement, and so is its index.
        Constraints->Remove(IotPrimaryKeyName);
        Indexes->Remove(iotKeyIndexOwner.isEmpty() ? Owner : iotKeyIndexOwner, iotKeyIndex);
        // The name is cleared only after Constraints->Remove has used it. An empty name makes the
        // create script write PRIMARY KEY without CONSTRAINT, so that Oracle generates a new name.
        if (iotKeyGenerated)
            IotPrimaryKeyName.clear();
    }
    loadList(*Synonyms);
    Grants->Session = Session;
    Grants->ObjectName = Name;
    Grants->Owner = Owner;
    Grants->Load();
    if (IsPartitioned) {
        // The table row says only that the table is partitioned; how, the partitioning view says.
        auto q = openQuery(Session, PartTableQueryText(),
            {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pTable"), Name}});
        // Gives an empty text when there is no row or the view lacks the column, as with INTERVAL
        // on older releases. The comparisons below then simply fail.
        const auto field = [&q](const char *name) {
            return q->isEmpty() || !q->hasField(QLatin1String(name)) ? QString()
                                                                     : q->text(QLatin1String(name));
        };
        const QString method = field("PARTITIONING_TYPE");
        const QString subMethod = field("SUBPARTITIONING_TYPE");
        // PartitionMethod tells hash from everything else. LIST gives pmRange with
        // IsListPartitioned set, and REFERENCE or SYSTEM gives pmRange with the word kept in
        // SpecialMethod, so code that reads the method has to look at those fields too.
        PartitionMethod = method == QLatin1String("HASH") ? pmHash : pmRange;
        IsListPartitioned = method == QLatin1String("LIST");
        Partitions->SubpartitionIsList = subMethod == QLatin1String("LIST");
        Partitions->SubpartitionIsRange = subMethod == QLatin1String("RANGE");
        Partitions->SubpartitionIsHash = subMethod == QLatin1String("HASH");
        Partitions->SubpartitionTemplate = subpartitionTemplate(subMethod);
        Partitions->SpecialMethod
            = method == QLatin1String("REFERENCE") || method == QLatin1String("SYSTEM") ? method : QString();
        Partitions->ReferenceConstraint = field("REF_PTN_CONSTRAINT_NAME");
        Partitions->Interval = field("INTERVAL").trimmed();
        PartitionNaming = UserNamedPartitions();
    }
    Partitions->Session = Session;
    Partitions->Name = Name;
    Partitions->Owner = Owner;
    Partitions->Kind = pkTable;
    // Runs for every table, partitioned or not; for a partitioned one the subpartition settings
    // above are already in place.
    Partitions->Load();
    return true;
}

// The subpartition template of the table, as its CREATE statement writes it: one line a
// subpartition, with its values or bound and its tablespace. Empty without a template, or on a
// server that keeps none.
QString TTable::subpartitionTemplate(const QString &method) const
{
    auto q = openOptional(Session,
        QStringLiteral(
            "Select SUBPARTITION_NAME, HIGH_BOUND, TABLESPACE_NAME   from ALL_SUBPARTITION_TEMPLATES  "
            "where USER_NAME = :pOwner    and TABLE_NAME = :pTable  order by SUBPARTITION_POSITION "),
        {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pTable"), Name}});
    // A server without the template view gives a null query here, which is treated like a table
    // without a template.
    if (!q)
        return {};
    QStringList lines;
    for (q->first(); !q->eof(); q->next()) {
        QString line
            = QStringLiteral("  SUBPARTITION ") + QuoteName(q->text(QStringLiteral("SUBPARTITION_NAME")));
        const QString bound = q->text(QStringLiteral("HIGH_BOUND"));
        // A list subpartition with bound 'NY', 'NJ' gets VALUES ('NY', 'NJ'), and a range one with
        // bound 100 gets VALUES LESS THAN (100). For another method, such as HASH, no bound is
        // written.
        if (method == QLatin1String("LIST"))
            line += QStringLiteral(" VALUES (") + bound + QLatin1Char(')');
        else if (method == QLatin1String("RANGE"))
            line += QStringLiteral(" VALUES LESS THAN (") + bound + QLatin1Char(')');
        const QString tablespace = q->text(QStringLiteral("TABLESPACE_NAME"));
        if (!tablespace.isEmpty())
            line += QStringLiteral(" TABLESPACE ") + QuoteName(tablespace);
        lines << line;
    }
    // Joining puts the commas between the lines only, so the last one has none and no rows give an
    // empty text.
    return lines.join(QLatin1Char(',') + CRLF());
}

// The statement grows in main: the head and columns by Kind, then the shared options, the
// partitioning, and the query if there is one, closed by a single semicolon. Indexes, constraints,
// synonyms, grants and comments follow as statements of their own, since they need the table to
// exist. Tables that store a materialized view or its log leave early with another script.
QString TTable::GetCreateScript() const
{
    const QString ownerName = QualifiedName(Owner, Name);
    // A materialized view's container table and a log's table are scripted as what they are:
    // the materialized view or the log, read from the dictionary. Where that cannot be read, the
    // script says what the table is rather than make a plain table no refresh would ever fill.
    try {
        // Without a session, or when Load gives false or throws, control reaches the checks below
        // the try block, which return an SQL comment. A plain CREATE TABLE is therefore never
        // written for such a table.
        if (!MaterializedViewName.isEmpty() && Session) {
            TMaterializedView view;
            view.Session = Session;
            view.Owner = Owner;
            view.Name = MaterializedViewName;
            if (view.Load())
                return view.GetCreateScript();
        }
        if (!MaterializedViewLogMaster.isEmpty() && Session) {
            TMaterializedViewLog log;
            log.Session = Session;
            log.Owner = Owner;
            log.Name = MaterializedViewLogMaster;
            if (log.Load())
                return log.GetCreateScript();
        }
    } catch (const OraError &) {
        // The comment below says what the table is.
    }
    if (!MaterializedViewName.isEmpty())
        return QStringLiteral("-- ") + ownerName
            + QStringLiteral(" is the container table of materialized view ")
            + QualifiedName(Owner, MaterializedViewName)
            + QStringLiteral("; script the materialized view instead.") + CRLF();
    if (!MaterializedViewLogMaster.isEmpty())
        return QStringLiteral("-- ") + ownerName + QStringLiteral(" is the materialized view log of ")
            + QualifiedName(Owner, MaterializedViewLogMaster) + QStringLiteral("; script the log instead.")
            + CRLF();

    // The keys and checks Oracle named are declared with the columns, without a name, so that
    // Oracle makes their indexes and names them anew; so is the foreign key of a partitioning by
    // reference, which its CREATE TABLE needs. The others follow as ALTER TABLE statements.
    const bool byReference = IsPartitioned && Partitions->SpecialMethod == QLatin1String("REFERENCE");
    QString columnClause = Columns->GetColumnsClause(Owner, Name);
    QStringList inlineNames;
    QString inlineLines;
    for (int i = 0; i < Constraints->Count(); ++i) {
        const TConstraint &c = *Constraints->Items(i);
        // A foreign key Oracle named may reference a key of this table that an ALTER TABLE below
        // adds: it follows the keys as an ALTER TABLE of its own, still without a name.
        const bool byOracle
            = c.Generated == QLatin1String("GENERATED NAME") && c.ConstraintKind != ckForeignKey;
        // Skips the constraints that will follow as ALTER TABLE statements. Those kept are the
        // generated keys and checks, and the foreign key that a partitioning by reference is based
        // on, whether its name was generated or not.
        if (!byOracle && !(byReference && c.Name == Partitions->ReferenceConstraint))
            continue;
        inlineNames << c.Name;
        inlineLines += QLatin1Char(',') + CRLF() + QStringLiteral("  ") + c.GetInlineClause();
    }
    // The closing line break is taken off so that the comma lands right after the last column,
    // then put back after the added lines. For columns ending in ID NUMBER, the result continues
    // with a comma, a new line and the first inline constraint.
    if (!inlineLines.isEmpty() && ColumnSource == csDefineColumns && columnClause.endsWith(CRLF())) {
        columnClause.chop(CRLF().size());
        columnClause += inlineLines + CRLF();
    } else {
        // The inline lines could not be placed, for example in an object table. The names are
        // dropped so that the list given to Constraints->GetCreateScript holds only constraints
        // really written in the table statement.
        inlineNames.clear();
    }
    const auto objectTableLines = [&]() {
        // An object table takes its columns from the type, so only the type is named here, with
        // the key clause added when the identifiers come from the primary key.
        QString text = QStringLiteral("OF ") + QualifiedName(TypeOwner, TypeName) + CRLF();
        if (OidIsPrimaryKey)
            text += CRLF() + QLatin1Char('(') + Columns->GetPrimaryKeyClause(Owner, Name)
                + QStringLiteral(") ") + CRLF() + QStringLiteral("OBJECT IDENTIFIER IS PRIMARY KEY") + CRLF();
        return text;
    };
    // Oracle takes the query of CREATE TABLE ... AS last, after every attribute and option.
    const QString asQuery = QStringLiteral("AS ") + CRLF() + AsQuery + CRLF();
    // Set by the cases below when the table comes from a query; the query itself is added after
    // the options and the partitioning.
    bool queryLast = false;

    // The queue and temporary cases replace this head altogether; the others add to it.
    QString main = QStringLiteral("CREATE TABLE ") + ownerName + CRLF();
    switch (Kind) {
    case tkStandard:
        if (ColumnSource == csDefineColumns)
            main += QLatin1Char('(') + CRLF() + columnClause + QLatin1Char(')') + CRLF();
        else if (ColumnSource == csDefineQuery)
            queryLast = true;
        else if (ColumnSource == csObjectTable)
            main += objectTableLines();
        main += GetPhysicalAttributesClause(PhysicalAttributes);
        break;
    case tkIndexOrganized: {
        if (ColumnSource == csDefineColumns) {
            // The parenthesis stays open here because the primary key has to be declared inside
            // it; both branches below close it.
            main += QLatin1Char('(') + CRLF() + columnClause;
            if (OidIsPrimaryKey) {
                main += QLatin1Char(',') + CRLF() + Columns->GetPrimaryKeyClause(Owner, Name)
                    + QStringLiteral(") ") + CRLF() + QStringLiteral("OBJECT IDENTIFIER IS PRIMARY KEY")
                    + CRLF();
            } else {
                // The key is added only if its columns are known and no column already carries a
                // primary key, as Oracle refuses a second one. The line break test makes sure that
                // the chop below removes a break and nothing else.
                if (!IotPrimaryKeyColumns.isEmpty() && Columns->LastIndexOfKind(ckPrimaryKey) < 0
                    && main.endsWith(CRLF())) {
                    main.chop(CRLF().size());
                    main += QLatin1Char(',') + CRLF() + QStringLiteral("  ")
                        + (IotPrimaryKeyName.isEmpty() ? QString()
                                                       : QStringLiteral("CONSTRAINT ")
                                    + QuoteName(IotPrimaryKeyName) + QLatin1Char(' '))
                        + QStringLiteral("PRIMARY KEY (") + IotPrimaryKeyColumns + QLatin1Char(')') + CRLF();
                }
                main += QStringLiteral(") ") + CRLF();
            }
        } else if (ColumnSource == csDefineQuery) {
            queryLast = true;
        }
        // The segment attributes of the index come before OVERFLOW: after it, they would be
        // those of the overflow segment.
        main += QStringLiteral("ORGANIZATION INDEX");
        const QString attributes = GetPhysicalAttributesClause(PhysicalAttributes);
        if (!attributes.isEmpty())
            main += attributes + QLatin1Char(' ');
        if (PctThreshold > 0)
            main += QStringLiteral(" PCTTHRESHOLD ") + QString::number(PctThreshold);
        if (IotCompress > 0)
            main += QStringLiteral(" COMPRESS ") + QString::number(IotCompress);
        // INCLUDING brings its own OVERFLOW, so the second branch serves only a table with an
        // overflow and no including column. With threshold 20, compression 1, column NAME and no
        // segment attributes, the line reads ORGANIZATION INDEX PCTTHRESHOLD 20 COMPRESS 1
        // INCLUDING NAME OVERFLOW.
        if (!IncludingColumn.isEmpty())
            main += QStringLiteral(" INCLUDING ") + QuoteName(IncludingColumn) + QStringLiteral(" OVERFLOW");
        else if (IotOverflow)
            main += QStringLiteral(" OVERFLOW");
        main += CRLF();
        break;
    }
    case tkQueue:
        // The whole text is replaced by a PL/SQL block, with the table's name passed as a string
        // literal. The block stops at END without a semicolon, because the one added after the
        // options below closes it.
        main = QStringLiteral("BEGIN") + CRLF() + QStringLiteral("sys.dbms_aqadm.create_queue_table (")
            + CRLF() + QStringLiteral("queue_table          => ") + QuoteLiteral(ownerName) + CRLF();
        // A payload that is not an object type is written as RAW. For an object payload whose type
        // name is not known, the argument is left out.
        if (!QueuePayloadObject)
            main += QStringLiteral(", queue_payload_type => ") + QuoteLiteral(QStringLiteral("RAW")) + CRLF();
        else if (!QueuePayloadType.isEmpty())
            main += QStringLiteral(", queue_payload_type => ") + QuoteLiteral(QueuePayloadType) + CRLF();
        main += QStringLiteral(", sort_list          => ") + QuoteLiteral(SortList) + CRLF()
            + QStringLiteral(", comment            => ") + QuoteLiteral(Comment) + CRLF()
            + (MultipleConsumers ? QStringLiteral(", multiple_consumers => TRUE ")
                                 : QStringLiteral(", multiple_consumers => FALSE "))
            + CRLF()
            + (TransactionalGrouping ? QStringLiteral(", message_grouping   => DBMS_AQADM.TRANSACTIONAL ")
                                     : QStringLiteral(", message_grouping   => DBMS_AQADM.NONE "))
            + CRLF() + QStringLiteral(", storage_clause     => ")
            + QuoteLiteral(GetPhysicalAttributesClause(PhysicalAttributes)) + CRLF()
            + QStringLiteral(", compatible         => ")
            + QuoteLiteral(Compatible81 ? QStringLiteral("8.1") : QStringLiteral("8.0")) + CRLF()
            + QStringLiteral(", primary_instance   => '0' ") + CRLF()
            + QStringLiteral(", secondary_instance => '0'); ") + CRLF() + QStringLiteral("COMMIT; ") + CRLF()
            + QStringLiteral("END ");
        break;
    case tkTemporary:
        main = QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ") + ownerName + CRLF();
        if (ColumnSource == csDefineColumns)
            main += QLatin1Char('(') + CRLF() + columnClause + QLatin1Char(')') + CRLF();
        else if (ColumnSource == csObjectTable)
            main += objectTableLines();
        main += PreserveRows ? QStringLiteral("ON COMMIT PRESERVE ROWS")
                             : QStringLiteral("ON COMMIT DELETE ROWS");
        main += CRLF();
        break;
    case tkClustered: {
        if (ColumnSource == csDefineColumns)
            main += QLatin1Char('(') + CRLF() + columnClause + QLatin1Char(')') + CRLF();
        // ClusterColumns is a plain comma-separated list without quotes, so it is split and each
        // name is quoted here. The order has to match that of the cluster key, since Oracle pairs
        // the columns by position.
        main += QStringLiteral("CLUSTER ") + QualifiedName(ClusterOwner, ClusterName) + QStringLiteral("( ")
            + QuoteNames(ClusterColumns.split(QLatin1Char(','), Qt::SkipEmptyParts)) + QLatin1Char(')')
            + CRLF();
        break;
    }
    case tkExternal:
        // AccessParameters and Location go in as they stand: the first is the driver's own text,
        // and the second already has its quotes and directory names.
        main += QLatin1Char('(') + CRLF() + columnClause + QLatin1Char(')') + CRLF()
            + QStringLiteral("ORGANIZATION EXTERNAL") + CRLF() + QStringLiteral("(TYPE ") + ExternalType
            + CRLF() + QStringLiteral(" DEFAULT DIRECTORY ") + QuoteName(DefaultDirectory) + CRLF()
            + QStringLiteral(" ACCESS PARAMETERS ") + CRLF() + QStringLiteral(" ( ") + CRLF()
            + AccessParameters + QStringLiteral(" )") + CRLF() + QStringLiteral(" LOCATION (") + Location
            + QLatin1Char(')') + CRLF() + QStringLiteral(" ) ") + CRLF();
        // 0 is Oracle's default reject limit, so leaving it out changes nothing.
        if (RejectLimit != QLatin1String("0"))
            main += QStringLiteral("REJECT LIMIT ") + RejectLimit + CRLF();
        if (ExternalDegree > 0)
            main += QStringLiteral("PARALLEL ( DEGREE ") + QString::number(ExternalDegree)
                + QStringLiteral(" INSTANCES DEFAULT )") + CRLF();
        break;
    }

    // A queue table is made by a PL/SQL call: the table options and the partitioning have no
    // place after its END (the comment is one of the call's arguments). A temporary table takes
    // no logging clause after ON COMMIT, nor an external one after REJECT LIMIT, nor a clustered
    // one after CLUSTER: their segments are not theirs to describe.
    const bool ownSegment = Kind == tkStandard || Kind == tkIndexOrganized;
    // Nor does an external table take the options of a table stored in the database.
    const bool stored = Kind != tkExternal;
    if (Kind != tkQueue) {
        if (Logging == lmLogging && ownSegment)
            main += QStringLiteral("  LOGGING") + CRLF();
        else if (Logging == lmNoLogging && ownSegment)
            main += QStringLiteral("  NOLOGGING") + CRLF();
        // An index-organized table's key compression is part of its ORGANIZATION INDEX clause.
        if (Kind == tkStandard && Compression == QLatin1String("ENABLED"))
            main += QStringLiteral("  COMPRESS") + CRLF();
        if (ownSegment)
            for (const TLobStorage &lob : Lobs)
                main += lobStorageClause(lob);
        // This is not limited to tables stored in the database. Load sets ExternalDegree to 0, so
        // a loaded external table gets its PARALLEL clause here, from the degree in its table row.
        if (IsParallelValue(Degree))
            main += QStringLiteral("  ") + parallelClause(Degree, Instances) + CRLF();
        if (Kind == tkStandard && Dependencies == QLatin1String("ENABLED"))
            main += QStringLiteral("  ROWDEPENDENCIES") + CRLF();
        if (RowMovement == QLatin1String("ENABLED") && stored)
            main += QStringLiteral("  ENABLE ROW MOVEMENT") + CRLF();
        if (Cache && stored)
            main += QStringLiteral("  CACHE") + CRLF();
        if (Monitoring && stored)
            main += QStringLiteral("  MONITORING") + CRLF();
        if (IsPartitioned) {
            // The partition list needs the table's settings to write its clause, and they are
            // copied over just before it does. This changes the list even though the method is
            // const, because constness does not reach through the owning pointer.
            Partitions->PartitionNaming = PartitionNaming;
            Partitions->Kind = pkTable;
            Partitions->Method = PartitionMethod;
            Partitions->IsList = IsListPartitioned;
            main += Partitions->GetPartitionClause();
        }
        if (queryLast) {
            // The text before the query may or may not end with a line break, depending on which
            // options were written; AS always starts a new line.
            if (!main.endsWith(CRLF()))
                main += CRLF();
            main += asQuery;
        }
    }
    // Closes the CREATE TABLE, or the END of the queue table's PL/SQL block.
    main += QLatin1Char(';');

    QString comments = Columns->GetColumnCommentsScript(Owner, Name);
    // A queue table's comment has already been passed as an argument of the call that creates it.
    if (!Comment.isEmpty() && Kind != tkQueue)
        comments += QStringLiteral("COMMENT ON TABLE ") + ownerName + QStringLiteral(" IS ")
            + QuoteLiteral(Comment) + QLatin1Char(';');

    QString result = main + CRLF();
    // An object table gets neither index nor constraint statements here. For the others the
    // indexes come first, so that a key added afterwards can use an index that already exists.
    // inlineNames tells the constraint list which ones the table statement already declares.
    if (ColumnSource != csObjectTable)
        result += Indexes->GetCreateScript() + CRLF() + Constraints->GetCreateScript(inlineNames) + CRLF();
    result += CRLF() + Synonyms->GetCreateScript() + CRLF() + Grants->GetScript() + CRLF() + comments;
    // Last, once everything that changes the table has run.
    if (ReadOnly && Kind != tkQueue) {
        // The table comment ends with a semicolon and no line break, so one is added where needed
        // to keep ALTER TABLE on its own line.
        if (!result.endsWith(CRLF()))
            result += CRLF();
        result += QStringLiteral("ALTER TABLE ") + ownerName + QStringLiteral(" READ ONLY;") + CRLF();
    }
    return result;
}

// Compares the table as it was, o, with the table as wanted, n, and writes a statement for each
// difference found. Statements address the table by the name in o, since that is the name it still
// has in the database. Two equal objects with no partition marked as dropped give an empty text.
QString TTable::GetAlterScript(const TTable &o, const TTable &n)
{
    const QString target = QualifiedName(o.Owner, o.Name);
    const QString prefix = QStringLiteral("ALTER TABLE ") + target + CRLF();
    const QString end = QLatin1Char(';') + CRLF() + CRLF();
    QString text;
    const auto commentStatement = [&](const TColumn &c) -> QString {
        return QStringLiteral(" COMMENT ON COLUMN ") + target + QLatin1Char('.') + QuoteName(c.Name)
            + QStringLiteral(" IS ") + QuoteLiteral(c.Comment) + end;
    };

    // Columns are paired by position, not by name, so that a rename shows as two names at one
    // index. With 5 old and 7 new columns, indexes 0 to 4 are compared and 5 and 6 are added,
    // which means that new columns must stand at the end of n.
    const int common = std::min(o.Columns->Count(), n.Columns->Count());
    for (int i = 0; i < common; ++i) {
        const TColumn &oc = *o.Columns->Items(i);
        const TColumn &nc = *n.Columns->Items(i);
        // The rename has to come first: the MODIFY and the comment below already use the new name.
        if (oc.Name != nc.Name)
            text += prefix + QStringLiteral("RENAME COLUMN ") + QuoteName(oc.Name) + QStringLiteral(" TO ")
                + QuoteName(nc.Name) + end;
        if (oc.DataType != nc.DataType || oc.Length != nc.Length || oc.Scale != nc.Scale
            || oc.NotNull != nc.NotNull || oc.DefaultValue != nc.DefaultValue) {
            // The type is restated for any of these changes, while DEFAULT and the null rule are
            // added only if they differ. Oracle refuses NOT NULL on a column that already has it,
            // so the unchanged rule must stay out.
            text += prefix + QStringLiteral("MODIFY (") + QuoteName(nc.Name) + QLatin1Char(' ')
                + GetColumnTypeText(nc);
            // A default taken away is set back to NULL; a bare DEFAULT is a syntax error.
            if (oc.DefaultValue != nc.DefaultValue)
                text += QStringLiteral(" DEFAULT ")
                    + (nc.DefaultValue.isEmpty() ? QStringLiteral("NULL") : nc.DefaultValue);
            if (oc.NotNull != nc.NotNull)
                text += nc.NotNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
            text += QStringLiteral(")") + end;
        }
        if (oc.Comment != nc.Comment)
            text += commentStatement(nc);
    }
    for (int i = o.Columns->Count(); i < n.Columns->Count(); ++i) {
        const TColumn &nc = *n.Columns->Items(i);
        text += prefix + QStringLiteral(" ADD (") + QuoteName(nc.Name) + QLatin1Char(' ')
            + GetColumnTypeText(nc);
        // Oracle expects DEFAULT before the column's constraints, so this part has to precede NOT
        // NULL.
        if (!nc.DefaultValue.isEmpty())
            text += QStringLiteral(" DEFAULT ") + nc.DefaultValue;
        if (nc.NotNull)
            text += QStringLiteral(" NOT NULL");
        text += QStringLiteral(")") + end;
        if (!nc.Comment.isEmpty())
            text += commentStatement(nc);
    }

    // The result is kept apart from the rest of the text because it is searched for a MOVE below.
    // The search uses the same prefix that is passed here, so the two have to stay in step.
    const QString attributes
        = GetAlterPhysicalAttributesScript(pakTable, prefix, o.PhysicalAttributes, n.PhysicalAttributes);
    text += attributes;
    // MOVE leaves every index of the table UNUSABLE until it is rebuilt.
    // A partitioned index is rebuilt a partition at a time; Oracle refuses to rebuild it whole.
    if (attributes.contains(prefix + QStringLiteral(" MOVE")))
        for (int i = 0; i < o.Indexes->Count(); ++i) {
            const TTableIndex &index = *o.Indexes->Items(i);
            const QString head = QStringLiteral("ALTER INDEX ") + QualifiedName(index.Owner, index.Name);
            // An index without partitions gets one REBUILD, and one with three partitions gets
            // three REBUILD PARTITION statements from the loop below. A partitioned index whose
            // partition list is empty is handled here as well.
            if (index.PartitionKind == ipNone || index.Partitions->Count() == 0)
                text += head + QStringLiteral(" REBUILD") + end;
            for (int k = 0; index.PartitionKind != ipNone && k < index.Partitions->Count(); ++k)
                text += head + QStringLiteral(" REBUILD PARTITION ")
                    + QuoteName(index.Partitions->Items(k)->Name) + end;
        }

    // The changed options are gathered into a single ALTER TABLE. Turning logging off and the
    // cache on gives one statement with NOLOGGING CACHE, and no change gives none.
    QString options;
    if (o.Logging != n.Logging) {
        if (n.Logging == lmLogging)
            options += QStringLiteral(" LOGGING");
        else if (n.Logging == lmNoLogging)
            options += QStringLiteral(" NOLOGGING");
    }
    if (o.Degree != n.Degree || o.Instances != n.Instances) {
        // A usable degree or instance count in n is enough for a PARALLEL clause; if neither is
        // usable, the table is set back to serial work.
        if (IsParallelValue(n.Degree) || IsParallelValue(n.Instances))
            options += QLatin1Char(' ') + parallelClause(n.Degree, n.Instances);
        else
            options += QStringLiteral(" NOPARALLEL");
    }
    // Any new value other than ENABLED, an empty one included, is written as DISABLE.
    if (o.RowMovement != n.RowMovement)
        options += n.RowMovement == QLatin1String("ENABLED") ? QStringLiteral(" ENABLE ROW MOVEMENT")
                                                             : QStringLiteral(" DISABLE ROW MOVEMENT");
    if (o.Cache != n.Cache)
        options += n.Cache ? QStringLiteral(" CACHE") : QStringLiteral(" NOCACHE");
    if (o.Monitoring != n.Monitoring)
        options += n.Monitoring ? QStringLiteral(" MONITORING") : QStringLiteral(" NOMONITORING");
    if (!options.isEmpty())
        text += prefix + options + end;

    // These clauses are valid only for an external table, and the kind is taken from o, the table
    // that exists in the database.
    if (o.Kind == tkExternal) {
        if (o.RejectLimit != n.RejectLimit)
            text += prefix + QStringLiteral("REJECT LIMIT ") + n.RejectLimit + QLatin1Char(';') + CRLF();
        if (o.DefaultDirectory != n.DefaultDirectory)
            text += prefix + QStringLiteral("DEFAULT DIRECTORY  ") + QuoteName(n.DefaultDirectory)
                + QLatin1Char(';') + CRLF();
        if (o.ExternalDegree != n.ExternalDegree)
            text += prefix + QStringLiteral(" PARALLEL ( DEGREE ") + QString::number(n.ExternalDegree)
                + QStringLiteral(" ); ") + CRLF();
        if (o.Location != n.Location)
            text += prefix + QStringLiteral(" LOCATION (") + n.Location + QStringLiteral(");") + CRLF();
        // Access parameters that differ only in their line breaks count as unchanged and give no
        // statement.
        if (!SameTextIgnoringLineBreaks(o.AccessParameters, n.AccessParameters))
            text += prefix + QStringLiteral(" ACCESS PARAMETERS ( ") + CRLF() + n.AccessParameters + CRLF()
                + QStringLiteral(" );") + CRLF();
    }

    // An emptied comment is still written, with an empty literal, which is how Oracle removes a
    // comment.
    if (o.Comment != n.Comment)
        text += QStringLiteral("COMMENT ON TABLE ") + target + QStringLiteral(" IS ")
            + QuoteLiteral(n.Comment) + QLatin1Char(';') + CRLF();

    // The Dropped mark is read from the old list. Drops are written before additions, so a new
    // partition can take over a name or a range that a dropped one gives up.
    for (int i = 0; i < o.Partitions->Count(); ++i)
        if (o.Partitions->Items(i)->Dropped)
            text
                += prefix + QStringLiteral("DROP PARTITION ") + QuoteName(o.Partitions->Items(i)->Name) + end;
    for (int i = o.Partitions->Count(); i < n.Partitions->Count(); ++i) {
        // Partitions of n at or beyond the old count are the new ones. A range partition P3 with
        // HighValue 100 gives ADD PARTITION P3 VALUES LESS THAN (100), and with list partitioning
        // the same value goes into VALUES (100).
        const TIndexPartition &p = *n.Partitions->Items(i);
        text += prefix + QStringLiteral("ADD PARTITION ") + QuoteName(p.Name);
        // A hash partition takes no bound: Oracle places the rows by the hash.
        if (o.PartitionMethod != pmHash)
            text += (o.IsListPartitioned ? QStringLiteral(" VALUES  (")
                                         : QStringLiteral(" VALUES LESS THAN  ("))
                + p.HighValue + QLatin1Char(')');
        text += CRLF();
        if (p.Logging == lmLogging)
            text += CRLF() + QStringLiteral("   LOGGING");
        else if (p.Logging == lmNoLogging)
            text += CRLF() + QStringLiteral("   NOLOGGING");
        text += GetPhysicalAttributesClause(p.PhysicalAttributes) + QLatin1Char(';') + CRLF();
    }
    return text;
}

// ---- Actions ----

namespace {

int runTableStatement(const TTable &table, const QString &sql, const QString &successMessage)
{
    // The check for an empty name is made here once for the actions that go through this function,
    // so they can build their SQL without testing Name first.
    if (table.Name.isEmpty())
        return 0;
    return ExecSQLAndWait(sql, successMessage, table.Session) ? 1 : 0;
}

QString constraintsBlock(const QString &owner, const QString &name, const char *action)
{
    // The block builds and runs one ALTER TABLE for each constraint of the table. It has no
    // exception handler, so the first failure ends the loop; constraints changed before it stay
    // changed, because each DDL statement commits.
    return QStringLiteral("begin  for cur in (select owner, constraint_name , table_name     from "
                          "all_constraints     where owner = ")
        + QuoteLiteral(owner) + QStringLiteral(" and ") + QStringLiteral("    TABLE_NAME = ")
        + QuoteLiteral(name) + QStringLiteral(") loop ")
        + QStringLiteral(
            "    execute immediate 'ALTER TABLE '||cur.owner||'.'||cur.table_name||' MODIFY CONSTRAINT "
            "'||cur.constraint_name||' ")
        + QLatin1String(action) + QStringLiteral("'; ") + QStringLiteral("   end loop; ")
        + QStringLiteral("end; ");
}

} // namespace

int TTable::ExecuteCreate(const QString &script)
{
    // The script is run as given; Name serves only for the empty check and the message.
    return runTableStatement(*this, script, message("strTableCreated", "Table %s has been created.", {Name}));
}

int TTable::ExecuteAlter(const QString &script)
{
    return runTableStatement(*this, script, message("strTableAltered", "Table %s has been altered.", {Name}));
}

int TTable::Drop(bool cascadeConstraints)
{
    QString sql = QStringLiteral("drop table ") + QualifiedName(Owner, Name);
    // Without this clause Oracle refuses to drop a table whose keys are referenced by foreign keys
    // of other tables; with it, those foreign keys are dropped as well.
    if (cascadeConstraints)
        sql += QStringLiteral(" cascade constraints ");
    return runTableStatement(*this, sql, message("strTableDropped", "Table %s has been dropped.", {Name}));
}

int TTable::Truncate(bool reuseStorage)
{
    // REUSE STORAGE keeps the table's extents allocated for new rows, while DROP STORAGE gives
    // back those beyond its minimum.
    const QString sql = QStringLiteral("truncate table ") + QualifiedName(Owner, Name)
        + (reuseStorage ? QStringLiteral(" reuse storage ") : QStringLiteral(" drop storage "));
    return runTableStatement(
        *this, sql, message("strTableTruncated", "Table %s has been truncated.", {Name}));
}

int TTable::Lock(int mode, bool noWait)
{
    QString modeText;
    // The numbers are positions in this method's own list, not Oracle's lock mode numbers. An
    // unknown number returns 0 before any SQL is built.
    switch (mode) {
    case 0:
        modeText = QStringLiteral(" in ROW SHARE mode ");
        break;
    case 1:
        modeText = QStringLiteral(" in ROW EXCLUSIVE mode ");
        break;
    case 2:
        modeText = QStringLiteral(" in SHARE ROW EXCLUSIVE mode ");
        break;
    case 3:
        modeText = QStringLiteral(" in EXCLUSIVE mode ");
        break;
    default:
        return 0;
    }
    QString sql = QStringLiteral("lock table ") + QualifiedName(Owner, Name) + modeText;
    // With nowait, Oracle reports an error at once if another session holds a conflicting lock;
    // without it, the statement waits.
    if (noWait)
        sql += QStringLiteral(" nowait");
    return runTableStatement(*this, sql, message("strTableLocked", "Table %s has been locked.", {Name}));
}

int TTable::Copy(const QString &newName, const QString &newOwner, bool includeData)
{
    if (newName.isEmpty())
        return 0;
    // CREATE TABLE AS SELECT copies columns, their NOT NULL rules and rows, but not indexes, keys,
    // triggers, grants or comments.
    QString sql = QStringLiteral("create table ") + QualifiedName(newOwner, newName)
        + QStringLiteral(" as select * from ") + QualifiedName(Owner, Name);
    // The condition is never true, so the new table gets the columns and no rows.
    if (!includeData)
        sql += QStringLiteral(" where 1 = 2 ");
    return runTableStatement(*this, sql,
        message("strTableCopied", "Table %s has been copied to %s",
            {Name, newOwner + QLatin1Char('.') + newName}));
}

int TTable::Rename(const QString &newName)
{
    if (newName.isEmpty())
        return 0;
    // The new name goes in without an owner, because RENAME TO takes no schema. The object's Name
    // is not updated, so the caller has to set it before running another action.
    const QString sql = QStringLiteral("alter table ") + QualifiedName(Owner, Name)
        + QStringLiteral(" rename to ") + QuoteName(newName);
    return runTableStatement(*this, sql,
        message("strTableRenamed", "Table %s has been renamed to %s",
            {Name, Owner + QLatin1Char('.') + newName}));
}

int TTable::Analyze(int function, int sampleSize, bool samplePercent)
{
    const QString head = QStringLiteral("ANALYZE TABLE ") + QualifiedName(Owner, Name);
    QString sql;
    // sampleSize and samplePercent count only for function 1: a size of 20 with samplePercent true
    // gives ESTIMATE STATISTICS SAMPLE 20 PERCENT. A function outside 0 to 2 returns 0 without
    // running anything.
    if (function == 0)
        sql = head + QStringLiteral(" COMPUTE STATISTICS ");
    else if (function == 1)
        sql = head + QStringLiteral(" ESTIMATE STATISTICS SAMPLE ") + QString::number(sampleSize)
            + (samplePercent ? QStringLiteral(" PERCENT ") : QStringLiteral(" ROWS "));
    else if (function == 2)
        sql = head + QStringLiteral(" DELETE STATISTICS ");
    else
        return 0;
    return runTableStatement(*this, sql, message("strTableAnalayzed", "Table %s has been analyzed.", {Name}));
}

qint64 TTable::CountRows()
{
    // Reset first, so a failed count leaves 0 and not the result of an earlier call. A caller
    // cannot tell from the returned 0 whether the table is empty or the count failed.
    RowCount = 0;
    if (Name.isEmpty())
        return 0;
    qint64 count = 0;
    if (ExecSQLCount(
            QStringLiteral("select count(*) from ") + QualifiedName(Owner, Name), QString(), Session, count))
        RowCount = count;
    return RowCount;
}

int TTable::DisableAllConstraints()
{
    // The action word ends up inside the string that the block executes, so it has to be a valid
    // state for MODIFY CONSTRAINT.
    return runTableStatement(*this, constraintsBlock(Owner, Name, "DISABLE"),
        message("strConstraintsDisabled", "Constraints Disabled", {}));
}

int TTable::EnableAllConstraints()
{
    return runTableStatement(*this, constraintsBlock(Owner, Name, "ENABLE"),
        message("strConstraintsEnabled", "Constraints Enabled", {}));
}

int TTable::DisableAllTriggers()
{
    // Oracle has one statement for all triggers of a table, so no loop is needed as there is for
    // the constraints.
    return runTableStatement(*this,
        QStringLiteral("alter table ") + QualifiedName(Owner, Name) + QStringLiteral(" disable all triggers"),
        message("strTriggersDisabled", "Triggers Disabled", {}));
}

int TTable::EnableAllTriggers()
{
    return runTableStatement(*this,
        QStringLiteral("alter table ") + QualifiedName(Owner, Name) + QStringLiteral(" enable all triggers"),
        message("strTriggersEnabled", "Triggers Enabled", {}));
}
