#include "browser/sequences/ObjectPanes.h"

#include "browser/BrowserQueries.h"
#include "browser/sequences/frmSequenceProperties.h"

namespace {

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
    case okSequences:
        return add<TSequencePropertiesFrm>(panes);
    default:
        return nullptr;
    }
}
