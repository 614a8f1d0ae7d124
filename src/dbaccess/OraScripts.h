// The dictionary query texts several object classes and windows share (profiles, tablespaces,
// object types, object times, dependency trees), and the query of the database search.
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

// The match modes of the search, as the search window lists them.
inline const char *const kTextOccursAnywhere = "Text occurs anyware";
inline const char *const kStartWithText = "Start with text";
inline const char *const kExactMatch = "Exact match";

// One query over object names, column names and stored source, in the schemas of ownerList
// (quoted names joined with ","). The text is used as typed.
QString BuildDatabaseSearchSQL(const QString &text, bool objectNames, bool columnNames, const QString &matchMode,
                               const QString &ownerList, bool source);
