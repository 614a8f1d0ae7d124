// The "Create ..." items of the schema browser's kind popup: for each kind, the function that
// prepares a new object of the browser's schema, opens the kind's create dialog and says whether
// the dialog made one (the browser then reads the kind again). A kind without a function has its
// item hidden, never offered dead.
//
// The built-in dialogs are listed in CreateCommands.cpp; a create dialog of another unit is
// offered on its kind with one call of SetCreateCommand (the stored-code kinds are set so when
// the program installs the stored-code editor).
#pragma once

#include "browser/BrowserQueries.h"

#include <functional>

class TSchemaBrowserFrm;

// The two items of the Tables node that create other objects than tables; they use the key
// range past the kinds and refresh Tables.
enum TCreateItem : int { ciMaterializedView = okKindCount, ciMaterializedViewLog, ciCreateItemCount };

// True when the dialog made an object and the kind is to be read again.
using TCreateCommand = std::function<bool(TSchemaBrowserFrm *browser)>;

// The create command of a kind (or a TCreateItem); empty when there is none.
TCreateCommand CreateCommandOf(int kind);
// Offers, or with an empty function withdraws, the create command of a kind.
void SetCreateCommand(int kind, TCreateCommand command);
