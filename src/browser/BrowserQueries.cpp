// The tree's list queries. Tables, indexes and synonyms come from their model units; the other
// kinds have no model of their own yet, so their lists are written here in the same form.
#include "browser/BrowserQueries.h"

#include "dbaccess/Util.h"
#include "model/OraIndex.h"
#include "model/OraSynonym.h"
#include "model/OraTable.h"

namespace {

QString storedCodeListQuery(const QString &owner, const char *type)
{
    return QStringLiteral("select * from all_objects   where OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral("  and object_type = ") + QuoteLiteral(QLatin1String(type))
        + QStringLiteral(" order by object_name ");
}

struct TKindInfo
{
    const char *NameField;
    int Root;
};

// Indexed by kind.
const TKindInfo kKinds[okKindCount] = {
    {"TABLE_NAME", 0},
    {"VIEW_NAME", 0},
    {"INDEX_NAME", 0},
    {"TRIGGER_NAME", 0},
    {"SEQUENCE_NAME", 0},
    {"OBJECT_NAME", 0},
    {"OBJECT_NAME", 0},
    {"OBJECT_NAME", 0},
    {"OBJECT_NAME", 0},
    {"SYNONYM_NAME", 0},
    {"SYNONYM_NAME", 0},
    {"DB_LINK", 0},
    {"USERNAME", 1},
    {"ROLE", 1},
    {"NAME", 1},
    {"DIRECTORY_NAME", 2},
    {"SEGMENT_NAME", 2},
    {"TABLESPACE_NAME", 2},
    {"", 2},
    {"", 2},
};

} // namespace

QString KindListQuery(int kind, const QString &schema)
{
    const QString owner = QuoteLiteral(schema);
    switch (kind) {
    case okTables:
        return GetTableListQuery(schema);
    case okViews:
        return QStringLiteral("select * from ALL_VIEWS  where OWNER = ") + owner
            + QStringLiteral(" order by view_name ");
    case okIndexes:
        return GetIndexListQuery(schema);
    case okTriggers:
        return QStringLiteral("select * from ALL_TRIGGERS  where OWNER = ") + owner
            + QStringLiteral(" order by trigger_name ");
    case okSequences:
        return QStringLiteral("select * from ALL_SEQUENCES  where SEQUENCE_OWNER = ") + owner
            + QStringLiteral(" order by SEQUENCE_NAME ");
    case okPackages:
        return storedCodeListQuery(schema, "PACKAGE");
    case okProcedures:
        return storedCodeListQuery(schema, "PROCEDURE");
    case okFunctions:
        return storedCodeListQuery(schema, "FUNCTION");
    case okTypes:
        return storedCodeListQuery(schema, "TYPE");
    case okSynonyms:
        return GetSynonymListQuery(schema);
    case okPublicSynonyms:
        return GetSynonymListQuery(QStringLiteral("PUBLIC"));
    case okDatabaseLinks:
        return QStringLiteral("select * from ALL_DB_LINKS  where OWNER = ") + owner
            + QStringLiteral(" order by DB_LINK ");
    case okUsers:
        return QStringLiteral("select * from sys.all_users order by username ");
    case okRoles:
        return QStringLiteral("select * from dba_roles ");
    case okSysPrivs:
        return QStringLiteral("select * from sys.system_privilege_map ");
    case okDirectories:
        return QStringLiteral("select * from SYS.DBA_DIRECTORIES  order by DIRECTORY_NAME ");
    case okRollbackSegments:
        return QStringLiteral("select * from SYS.Dba_rollback_segs  order by SEGMENT_NAME ");
    case okTablespaces:
        return QStringLiteral("select * from sys.user_tablespaces order by tablespace_name ");
    default:
        return QString();
    }
}

QString KindNameField(int kind)
{
    return kind >= 0 && kind < okKindCount ? QLatin1String(kKinds[kind].NameField) : QString();
}

int KindRoot(int kind)
{
    return kind >= 0 && kind < okKindCount ? kKinds[kind].Root : 0;
}

QString TableTriggersQueryText()
{
    return QStringLiteral(
        "Select t.trigger_name, t.trigger_type, t.triggering_event,      t.when_clause, t.status, "
        "t.description, t.trigger_body,      t.owner, o.object_id, o.CREATED, o.LAST_DDL_TIME from "
        "ALL_OBJECTS o, ALL_TRIGGERS t WHERE o.object_type = 'TRIGGER'   and o.object_name = "
        "t.trigger_name    and t.table_name  = :pName   and t.BASE_OBJECT_TYPE = :pType   and o.owner  "
        "= t.owner   and t.TABLE_OWNER = :pOwner ");
}

QString TablePartitionKeyPositionsQueryText()
{
    return QStringLiteral("Select COLUMN_NAME, COLUMN_POSITION   FROM ALL_PART_KEY_COLUMNS  WHERE name = "
                          ":pName    and owner = :pOwner  ORDER BY NAME, COLUMN_POSITION ");
}

QString TableSubpartitionKeyPositionsQueryText()
{
    return QStringLiteral("Select COLUMN_NAME, COLUMN_POSITION   FROM ALL_SUBPART_KEY_COLUMNS  WHERE name "
                          "= :pName   and owner = :pOwner ORDER BY NAME, COLUMN_POSITION ");
}
