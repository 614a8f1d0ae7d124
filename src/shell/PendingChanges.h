// Work a child window holds that closing it would lose: unsaved text, uncommitted changes. A
// window that can hold such work implements this, so that the main window, when it closes, asks
// one question for every window together instead of one box per page.
#pragma once

#include <QStringList>

class TPendingChanges
{
public:
    virtual ~TPendingChanges() = default;
    // One line per piece of work closing would lose (naming the window and what is at stake);
    // empty when there is nothing to lose.
    virtual QStringList PendingChanges() const = 0;
    // Without asking: saves and commits that work (keep) or lets it go (rolls back, leaves the
    // text unsaved), and lets the next close go through without its own questions. False when it
    // could not be kept (a save cancelled or failed, a commit refused); the window then stays as
    // it was and asks on its next close as usual.
    virtual bool SettlePendingChanges(bool keep) = 0;
};
