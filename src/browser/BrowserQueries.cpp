// The tree's list queries, each from the model unit of its kind, and the name field of each kind.
#include "browser/BrowserQueries.h"

#include "model/OraDBLink.h"
#include "model/OraDirectory.h"
#include "model/OraIndex.h"
#include "model/OraProcSource.h"
#include "model/OraRole.h"
#include "model/OraRollbackSegment.h"
#include "model/OraSequence.h"
#include "model/OraSynonym.h"
#include "model/OraSysPrivs.h"
#include "model/OraTable.h"
#include "model/OraTablespace.h"
#include "model/OraTriger.h"
#include "model/OraUser.h"
#include "model/OraView.h"

namespace {

// One row of kKinds. Rows are matched to kinds by position alone, so a kind added to TObjectKind
// needs its row at the same place; otherwise the rows after it answer for the wrong kind.
struct TKindInfo
{
    // Empty, not null, for the two kinds without a list query, so KindNameField can turn it into a
    // string without a further test.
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

// Only the kinds that live in a schema use the schema argument; users, roles, privileges,
// directories and the storage kinds are listed for the whole database.
QString KindListQuery(int kind, const QString &schema)
{
    switch (kind) {
    case okTables:
        return GetTableListQuery(schema);
    case okViews:
        return GetViewListQuery(schema);
    case okIndexes:
        return GetIndexListQuery(schema);
    case okTriggers:
        return GetTriggerListQuery(schema);
    case okSequences:
        return GetSequenceListQuery(schema);
    case okPackages:
        return GetStoredCodeListQuery(QStringLiteral("PACKAGE"), schema);
    case okProcedures:
        return GetStoredCodeListQuery(QStringLiteral("PROCEDURE"), schema);
    case okFunctions:
        return GetStoredCodeListQuery(QStringLiteral("FUNCTION"), schema);
    case okTypes:
        return GetStoredCodeListQuery(QStringLiteral("TYPE"), schema);
    case okSynonyms:
        return GetSynonymListQuery(schema);
    case okPublicSynonyms:
        // Public synonyms are the synonyms of the owner PUBLIC, so the schema passed in is ignored
        // here.
        return GetSynonymListQuery(QStringLiteral("PUBLIC"));
    case okDatabaseLinks:
        return GetDBLinkListQuery(schema);
    case okUsers:
        return UserListQueryText();
    case okRoles:
        return RoleListQueryText();
    case okSysPrivs:
        return SystemPrivilegeListQueryText();
    case okDirectories:
        return DirectoryListQueryText();
    case okRollbackSegments:
        return RollbackSegmentListQueryText();
    case okTablespaces:
        return TablespaceListQueryText();
    default:
        return QString();
    }
}

QString KindNameField(int kind)
{
    // The range test comes first because kind indexes the array directly: 11 gives DB_LINK, while
    // -1 or 20 gives an empty string.
    return kind >= 0 && kind < okKindCount ? QLatin1String(kKinds[kind].NameField) : QString();
}

int KindRoot(int kind)
{
    // An unknown kind falls back to root 0, so the result alone does not prove that the kind
    // exists.
    return kind >= 0 && kind < okKindCount ? kKinds[kind].Root : 0;
}

QString TablePartitionKeyPositionsQueryText()
{
    // Both binds must be set before the query is opened. Ordering by COLUMN_POSITION keeps the
    // columns in key order, which matters for a key of several columns.
    return QStringLiteral("Select COLUMN_NAME, COLUMN_POSITION   FROM ALL_PART_KEY_COLUMNS  WHERE name = "
                          ":pName    and owner = :pOwner  ORDER BY NAME, COLUMN_POSITION ");
}

QString TableSubpartitionKeyPositionsQueryText()
{
    return QStringLiteral("Select COLUMN_NAME, COLUMN_POSITION   FROM ALL_SUBPART_KEY_COLUMNS  WHERE name "
                          "= :pName   and owner = :pOwner ORDER BY NAME, COLUMN_POSITION ");
}
