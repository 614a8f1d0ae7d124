// The command buttons of the table pane's toolbars that open the command dialogs: drop, truncate,
// lock, analyze, copy and rename of the table; drop of a column; drop, analyze, rebuild and
// coalesce of an index; drop, enable, disable and rename of a key, foreign key or check; drop,
// enable, disable and compile of a trigger and the table's all-triggers commands. Each reloads
// its tab, or has the schema browser re-read the kind, when the command succeeded.
#pragma once

class TTablePropertiesFrm;

// Puts the buttons on the pane's bars, before each bar's refresh button.
void InstallTableCommands(TTablePropertiesFrm *pane);

class QMenu;
class TSchemaBrowserFrm;

// The command items of the browser's table popup: "DropTable" and "Trigger" > "Enable All
// Trigger" / "Disable All Trigger" click the shown pane's buttons (an item whose button is
// disabled does nothing); "Constraint" > "Enable All Constraints" / "Disable All Constraint" open
// the table command dialog for the table and reload the pane on success.
void AddTablePopupCommands(TSchemaBrowserFrm *browser, QMenu *popupTable);

