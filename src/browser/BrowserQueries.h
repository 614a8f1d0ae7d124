// What the schema browser reads for its tree: the list query of each object kind (the model's),
// the field that names an object in its rows, and the partition key texts of the table pane,
// which list the key columns with their positions (:pName, :pOwner).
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

// Partition and subpartition key columns of a table with their positions (:pName, :pOwner).
QString TablePartitionKeyPositionsQueryText();
QString TableSubpartitionKeyPositionsQueryText();
