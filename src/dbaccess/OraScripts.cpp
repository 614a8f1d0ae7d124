#include "dbaccess/OraScripts.h"

#include "dbaccess/Util.h"

QString SqlProfiles()
{
    return QStringLiteral("Select  distinct(profile) profile from sys.DBA_PROFILES");
}

QString SqlTablespaces()
{
    return QStringLiteral("select * from sys.user_tablespaces order by tablespace_name ");
}

QString SqlTemporaryTablespaces()
{
    return QStringLiteral("select * from sys.user_tablespaces where contents = 'TEMPORARY'  order by tablespace_name ");
}

QString SqlObjectTypes(const QString &owner)
{
    return QStringLiteral(" SELECT TYPE_NAME FROM ALL_TYPES   WHERE OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral("    AND TYPECODE IN ('OBJECT', 'COLLECTION', 'XMLTYPE') ") + QStringLiteral(" ORDER BY TYPE_NAME ");
}

QString SqlAllTypes(const QString &owner)
{
    return QStringLiteral(" SELECT TYPE_NAME FROM sys.all_types   WHERE OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral(" ORDER BY TYPE_NAME ");
}

QString SqlTypeAttributes(const QString &owner, const QString &type)
{
    return QStringLiteral(" SELECT * from sys.all_TYPE_ATTRS   WHERE OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral("    and type_name = ") + QuoteLiteral(type) + QStringLiteral(" ORDER BY ATTR_NO ");
}

QString SqlObjectTimes()
{
    return QStringLiteral("Select CREATED, LAST_DDL_TIME, OBJECT_ID, STATUS, TIMESTAMP   from all_objects  where object_name = "
                          ":pOName    and object_type = :pOType    and owner = :pOwner ");
}

QString SqlObjectByName()
{
    return QStringLiteral("Select *   from all_objects  where object_name = :pOName    and owner = :pOwner ");
}

QString SqlDependents()
{
    return QStringLiteral("Select owner, object_type, object_name, object_id, status from ALL_OBJECTS where object_id in ( "
                          "Select object_id   from public_dependency   connect by prior object_id = referenced_object_id   "
                          "start with referenced_object_id = ( Select object_id from ALL_OBJECTS  where owner        = :pOwner  "
                          "and   object_name  = :pName  and   object_type  = :pType )) ");
}

QString SqlDependencies()
{
    return QStringLiteral("Select a.object_type,   b.owner, b.object_type, b.object_name, b.object_id, b.status  from  "
                          "sys.ALL_OBJECTS a,  sys.ALL_OBJECTS b,  (Select object_id, referenced_object_id    FROM PUBLIC_DEPENDENCY    "
                          "start with object_id = (Select object_id    from sys.ALL_OBJECTS    WHERE owner  = :pOwner    AND "
                          "object_name = :pName    AND object_type  = :pType )     connect by prior referenced_object_id = object_id) c  "
                          "where a.object_id = c.object_id  and b.object_id = c.referenced_object_id  and a.owner not in ('SYS', "
                          "'SYSTEM')  and b.owner not in ('SYS', 'SYSTEM')  and a.object_name <> 'DUAL'  and b.object_name <> 'DUAL' ");
}

QString SqlAllUsers()
{
    return QStringLiteral("select * from sys.all_users order by username ");
}

QString SqlPaletteTables(const QString &owner)
{
    return QStringLiteral("select TABLE_NAME from sys.all_tables where owner = ") + QuoteLiteral(owner)
        + QStringLiteral(" order by table_name");
}

QString SqlPaletteViews(const QString &owner)
{
    return QStringLiteral("select VIEW_NAME from sys.all_views where owner = ") + QuoteLiteral(owner)
        + QStringLiteral(" order by view_name");
}

QString SqlPaletteColumns(const QString &owner, const QString &tableName)
{
    return QStringLiteral("select COLUMN_NAME, DATA_TYPE from sys.all_tab_columns where owner = ")
        + QuoteLiteral(owner) + QStringLiteral(" and table_name = ") + QuoteLiteral(tableName)
        + QStringLiteral(" order by column_id");
}

QString ExplainPlanSQL(const QString &statementId, const QString &statement)
{
    return QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = ") + QuoteLiteral(statementId)
        + QStringLiteral(" into PLAN_TABLE FOR ") + statement;
}

QString PlanRowsSQL(const QString &statementId)
{
    return QStringLiteral("SELECT * from PLAN_TABLE WHERE STATEMENT_ID = ") + QuoteLiteral(statementId)
        + QStringLiteral(" ORDER BY ID,POSITION ");
}

QString BuildDatabaseSearchSQL(const QString &text, bool objectNames, bool columnNames, const QString &matchMode,
                               const QString &ownerList, bool source)
{
    QString condition;
    if (matchMode == QLatin1String(kTextOccursAnywhere))
        condition = QStringLiteral(" like ") + QuoteLiteral(QLatin1Char('%') + text + QLatin1Char('%'));
    else if (matchMode == QLatin1String(kStartWithText))
        condition = QStringLiteral(" like ") + QuoteLiteral(text + QLatin1Char('%'));
    else if (matchMode == QLatin1String(kExactMatch))
        condition = QStringLiteral(" = ") + QuoteLiteral(text);

    const QString objects = objectNames ? QStringLiteral(" Select owner, object_type, ' ' Result_Type, object_name    from DBA_OBJECTS   "
                                                         "Where object_name ")
            + condition + QStringLiteral("    and owner in (") + ownerList + QStringLiteral(") ")
                                        : QString();
    const QString columns = columnNames
        ? QStringLiteral("Select allo.owner,  allo.object_type || 'COLUMN' object_type,  atc.table_name Result_Type,  "
                         "atc.column_name ||'('||atc.data_type||')'  object_name  from DBA_TAB_COLUMNS atc, DBA_OBJECTS allo  "
                         "Where atc.column_name ")
            + condition + QStringLiteral("   and atc.owner in (") + ownerList + QStringLiteral(") ")
            + QStringLiteral("   and allo.object_name=atc.table_name ") + QStringLiteral("   and allo.owner=atc.owner ")
        : QString();
    const QString sourcePart = source
        ? QStringLiteral(" Select distinct allsrc.owner, 'Source Search' object_type, allsrc.type Result_Type, allsrc.name object_name  "
                         "from DBA_SOURCE allsrc, DBA_OBJECTS allo  Where Instr(Upper(allsrc.text), ")
            + QuoteLiteral(text) + QStringLiteral(")<>0 ") + QStringLiteral(" and allo.owner = allsrc.owner ")
            + QStringLiteral(" and allo.object_name = allsrc.name ") + QStringLiteral(" and allo.object_type = allsrc.type ")
            + QStringLiteral(" and allsrc.owner in (") + ownerList + QStringLiteral(") ")
        : QString();

    QString sql = objects;
    if (!sql.isEmpty() && !columns.isEmpty())
        sql += QStringLiteral(" union all ");
    sql += columns;
    if (!sql.isEmpty() && !sourcePart.isEmpty())
        sql += QStringLiteral(" union all ");
    sql += sourcePart;
    return sql;
}
