/*
 * Maps a browser kind to the pane class that displays one object of it and adds a new pane of that
 * class to the caller's list. The switch chooses the class, and the shared template does the
 * adding and the popup set-up, so the panes are prepared alike.
 */
#include "browser/sequences/ObjectPanes.h"

#include "browser/BrowserQueries.h"
#include "browser/directories/frmDirectoryProperties.h"
#include "browser/indexes/frmIndexProperties.h"
#include "browser/links/frmDatabaseLinkProperties.h"
#include "browser/sequences/frmSequenceProperties.h"
#include "browser/storage/frmStorageProperties.h"
#include "browser/synonyms/frmSynonymProperties.h"
#include "browser/triggers/frmTriggerProperties.h"
#include "browser/users/frmUserProperties.h"
#include "browser/views/frmViewProperties.h"

namespace {

// TPane must offer ObjectPopup() and KindPopup and convert to TBaseform. The popup is stored
// before the pane is returned, so the caller gets a pane with its menu in place.
template<typename TPane>
TBaseform *add(TDBObjects &panes)
{
    auto *pane = panes.Add<TPane>();
    pane->KindPopup = pane->ObjectPopup();
    return pane;
}

} // namespace

TBaseform *AddObjectPane(TDBObjects &panes, int kind)
{
    switch (kind) {
    case okViews:
        return add<TViewPropertiesFrm>(panes);
    case okIndexes:
        return add<TIndexPropertiesFrm>(panes);
    case okTriggers:
        return add<TTriggerPropertiesFrm>(panes);
    case okSequences:
        return add<TSequencePropertiesFrm>(panes);
    // Both synonym kinds share one pane class; the pane isn't told here which kind it was added
    // for.
    case okSynonyms:
    case okPublicSynonyms:
        return add<TSynonymPropertiesFrm>(panes);
    case okDatabaseLinks:
        return add<TDatabaseLinkPropertiesFrm>(panes);
    case okUsers:
        return add<TUserPropertiesFrm>(panes);
    case okTablespaces:
        return add<TTablespacePropertiesFrm>(panes);
    case okRollbackSegments:
        return add<TRollbackSegmentPropertiesFrm>(panes);
    case okDirectories:
        return add<TDirectoryPropertiesFrm>(panes);
    default:
        return nullptr;
    }
}
