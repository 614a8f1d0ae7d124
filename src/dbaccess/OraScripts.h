// The dictionary query texts several object classes and windows share (profiles, tablespaces,
// object types, object times, dependency trees, schemas, the SQL editor's object palette, the
// plan rows of an explain), and the query of the database search. Windows take their catalog
// SQL from here rather than writing it themselves; names and ids are pasted in as quoted
// literals, so each text is what the server receives.
#pragma once

#include <QString>

QString SqlProfiles();
QString SqlTablespaces();
QString SqlTemporaryTablespaces();
QString SqlObjectTypes(const QString &owner);
QString SqlAllTypes(const QString &owner);
QString SqlTypeAttributes(const QString &owner, const QString &type);
QString SqlObjectTimes();   // binds :pOName, :pOType, :pOwner
QString SqlObjectByName();  // binds :pOName, :pOwner
QString SqlDependents();    // binds :pOwner, :pName, :pType
QString SqlDependencies();  // binds :pOwner, :pName, :pType

// Every schema the user can see, by name (the shared lookup and the search window's list).
QString SqlAllUsers();

// The SQL editor's object palette: the tables and the views of a schema, by name, and the
// columns (COLUMN_NAME, DATA_TYPE) of one of them in their order.
QString SqlPaletteTables(const QString &owner);
QString SqlPaletteViews(const QString &owner);
QString SqlPaletteColumns(const QString &owner, const QString &tableName);

// The statements of an explain: EXPLAIN PLAN into PLAN_TABLE under the id, and the read back of
// its rows in step order.
QString ExplainPlanSQL(const QString &statementId, const QString &statement);
QString PlanRowsSQL(const QString &statementId);

// The match modes of the search, as the search window lists them.
inline const char *const kTextOccursAnywhere = "Text occurs anyware";
inline const char *const kStartWithText = "Start with text";
inline const char *const kExactMatch = "Exact match";

// One query over object names, column names and stored source, in the schemas of ownerList
// (quoted names joined with ","). The text is used as typed.
QString BuildDatabaseSearchSQL(const QString &text, bool objectNames, bool columnNames, const QString &matchMode,
                               const QString &ownerList, bool source);
