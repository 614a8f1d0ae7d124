// The schema browser's table popup items that create a materialized view or a materialized view
// log in the browser's schema; the browser re-reads its tables after a success.
#pragma once

class QMenu;
class TSchemaBrowserFrm;

// Appends "Create Materialized View" and "Create Materialized View Log" to the popup.
void AddMaterializedViewPopupCommands(TSchemaBrowserFrm *browser, QMenu *popupTable);
