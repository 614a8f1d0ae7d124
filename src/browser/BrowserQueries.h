// What the schema browser reads for its tree: the list query of each object kind, the field that
// names an object in its rows, and the dictionary texts of the table pane's tabs that the object
// model does not give. Owners and object types are pasted as quoted literals; the single-table
// texts bind :pTable/:pName, :pOwner and :pType.
#pragma once

#include <QString>

// The kinds the browser's tree shows, 0 to 19, in the order of their captions.
enum TObjectKind : quint8 {
    okTables = 0,
    okViews,
    okIndexes,
    okTriggers,
    okSequences,
    okPackages,
    okProcedures,
    okFunctions,
    okTypes,
    okSynonyms,
    okPublicSynonyms,
    okDatabaseLinks,
    okUsers,
    okRoles,
    okSysPrivs,
    okDirectories,
    okRollbackSegments,
    okTablespaces,
    okRedoLogGroups,
    okControlFiles,
    okKindCount
};

// The list query of a kind for the schema; empty for the kinds that have none (redo log groups,
// control files) and for a code outside 0 to 19.
QString KindListQuery(int kind, const QString &schema);
// The field that holds an object's name in the rows of KindListQuery; empty when none.
QString KindNameField(int kind);
// The root a kind stands under: 0 "Schema", 1 "Security", 2 "Storage".
int KindRoot(int kind);

// The triggers of one table (:pName, :pType "TABLE", :pOwner), found by the table's owner: a
// trigger another schema owns on the table is listed too.
QString TableTriggersQueryText();
// Partition and subpartition key columns of a table with their positions (:pName, :pOwner).
QString TablePartitionKeyPositionsQueryText();
QString TableSubpartitionKeyPositionsQueryText();
