/*
 * Keeps a table from object kind to the function that creates an object of that kind, and holds
 * the built-in functions. Each of these hands the browser's session, and its schema where the kind
 * needs one, to a dialog or create function and passes back whether something was made.
 * CreateCommandOf looks a function up and SetCreateCommand replaces or removes one, both on the
 * same shared table. An entry that is absent means that the kind offers no creation.
 */
#include "browser/CreateCommands.h"

#include "browser/directories/frmDirectoryProperties.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/indexes/frmTableIndexes.h"
#include "browser/links/frmDatabaseLinkProperties.h"
#include "browser/mviews/frmMaterializedViewDetail.h"
#include "browser/mviews/frmMaterializedViewLogDetail.h"
#include "browser/sequences/frmSequenceProperties.h"
#include "browser/storage/frmRollbackSegmentDetail.h"
#include "browser/storage/frmTablespaceDetail.h"
#include "browser/synonyms/frmSynonyms.h"
#include "browser/tables/frmTableDetail.h"
#include "browser/triggers/frmTriggerProperties.h"
#include "browser/users/frmUserProperties.h"
#include "browser/views/frmViewProperties.h"
#include "model/OraDBLink.h"
#include "model/OraDirectory.h"
#include "model/OraIndex.h"
#include "model/OraSequence.h"
#include "model/OraSynonym.h"
#include "model/OraTable.h"
#include "model/OraTriger.h"
#include "model/OraUser.h"
#include "model/OraView.h"

#include <QCheckBox>

#include <map>

namespace {

// The new table takes its owner from the browser's schema and its session from the browser, so the
// dialog works on the same connection as the tree.
bool createTable(TSchemaBrowserFrm *b)
{
    TTable table;
    table.Owner = b->SchemaName;
    table.Session = b->Session();
    return TTableDetailFrm::Run(table, b);
}

bool createIndex(TSchemaBrowserFrm *b)
{
    TTableIndex index;
    index.Owner = b->SchemaName;
    // Owner is the owner of the index and TableOwner that of the table under it; both start as the
    // browser's schema.
    index.TableOwner = b->SchemaName;
    index.Session = b->Session();
    return TTableIndexesFrm::Run(&index, b, b->MessageBox());
}

bool createView(TSchemaBrowserFrm *b)
{
    TView view;
    view.Session = b->Session();
    view.Owner = b->SchemaName;
    return TViewDetailFrm::Run(&view, b->MessageBox());
}

bool createTrigger(TSchemaBrowserFrm *b)
{
    TTrigger trigger;
    trigger.Session = b->Session();
    trigger.Owner = b->SchemaName;
    trigger.TableOwner = b->SchemaName;
    // A new trigger starts as one on a table of the browser's schema.
    trigger.BaseObjectType = QStringLiteral("TABLE");
    return TTriggerDetailFrm::Run(&trigger, b->MessageBox());
}

bool createSequence(TSchemaBrowserFrm *b)
{
    TSequence sequence;
    sequence.Session = b->Session();
    sequence.Owner = b->SchemaName;
    return TSequenceDetailFrm::Run(&sequence, true, b->MessageBox());
}

// The synonym dialog makes private and public synonyms alike (on the public kind "Make Public :"
// starts ticked): both kinds are read again.
bool createSynonym(TSchemaBrowserFrm *b, bool makePublic)
{
    TSynonymList list;
    list.Session = b->Session();
    list.Owner = b->SchemaName;
    TSynonymsFrm dialog(&list, okTables);
    dialog.SetMessageBox(b->MessageBox());
    // The tick has to be set before RunModal, which shows the dialog and returns only when it is
    // closed.
    dialog.PublicBox()->setChecked(makePublic);
    if (!dialog.RunModal())
        return false;
    // The browser reads the kind of the node again; the other one is read here.
    b->RefreshKind(makePublic ? okSynonyms : okPublicSynonyms);
    return true;
}

bool createLink(TSchemaBrowserFrm *b)
{
    // Only the session is filled in; unlike the schema objects above, the link is given no owner
    // here.
    TDBLink link;
    link.Session = b->Session();
    return TDatabaseLinkDetailFrm::Run(&link, b->MessageBox());
}

bool createUser(TSchemaBrowserFrm *b)
{
    TUser user;
    user.Session = b->Session();
    return TUserDetailFrm::Run(&user, b->MessageBox());
}

bool createDirectory(TSchemaBrowserFrm *b)
{
    TDBDirectory directory;
    directory.Session = b->Session();
    return TDirectoryDetailFrm::Run(&directory, b->MessageBox());
}

// The table is built at the first call, so a SetCreateCommand made early in the program's start
// still finds the built-in entries in place. It is returned by reference because SetCreateCommand
// changes it.
std::map<int, TCreateCommand> &commands()
{
    // One line a kind: the dialogs of the other kinds join here, or through SetCreateCommand.
    static std::map<int, TCreateCommand> table = {
        {okTables, createTable},
        {okIndexes, createIndex},
        {okViews, createView},
        {okTriggers, createTrigger},
        {okSequences, createSequence},
        {okSynonyms, [](TSchemaBrowserFrm *b) { return createSynonym(b, false); }},
        {okPublicSynonyms, [](TSchemaBrowserFrm *b) { return createSynonym(b, true); }},
        {okDatabaseLinks, createLink},
        {okUsers, createUser},
        {okDirectories, createDirectory},
        {okTablespaces, [](TSchemaBrowserFrm *b) { return CreateTablespace(b->Session(), b->MessageBox(), b); }},
        {okRollbackSegments,
            [](TSchemaBrowserFrm *b) { return CreateRollbackSegment(b->Session(), b->MessageBox(), b); }},
        {ciMaterializedView,
            [](TSchemaBrowserFrm *b) { return CreateMaterializedView(b->Session(), b->SchemaName, b->MessageBox(), b); }},
        {ciMaterializedViewLog,
            [](TSchemaBrowserFrm *b) {
                // This key is 21, one past ciMaterializedView at 20 and outside the kinds 0 to 19,
                // so it cannot collide with the entry of a kind.
                return CreateMaterializedViewLog(b->Session(), b->SchemaName, b->MessageBox(), b);
            }},
    };
    return table;
}

} // namespace

TCreateCommand CreateCommandOf(int kind)
{
    // A lookup with find leaves the table as it is; operator[] would add an empty entry for each
    // kind asked about. The caller gets a copy, which stays usable if the entry is later replaced.
    const auto it = commands().find(kind);
    return it == commands().end() ? TCreateCommand() : it->second;
}

void SetCreateCommand(int kind, TCreateCommand command)
{
    // A function given for a kind that already has one replaces it, built-in or not. Withdrawing a
    // kind that has none does nothing.
    if (command)
        commands()[kind] = std::move(command);
    else
        commands().erase(kind);
}
