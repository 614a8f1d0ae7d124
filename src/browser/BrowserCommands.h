// The main window's "Schema Browser..." command (in the Database menu and on the connection
// button's menu): opens a schema browser for the active connection. The shell knows nothing of
// the browser layer, so the program installs the command at start.
#pragma once

#include <functional>

class TMainFrm;
class TSchemaBrowserFrm;

// A new schema browser for the active connection; nullptr when none is pressed or it failed.
// prepare, when given, sees the window before it connects (a test installs its boxes there).
TSchemaBrowserFrm *OpenSchemaBrowser(
    TMainFrm *mainForm, const std::function<void(TSchemaBrowserFrm *)> &prepare = {});

// Offers miSchemaBrowser on the main window and connects it to OpenSchemaBrowser; the statement
// runners then write to the Output log of the schema browser that is the active window.
void InstallSchemaBrowserCommands(TMainFrm *mainForm);
