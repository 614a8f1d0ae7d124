// The main window's "Sessions...", "DBA..." and "Database Status..." commands: each opens its
// window for the active connection. The shell knows nothing of the monitor layer, so the program
// installs them on the main window's actions at start.
#pragma once

class TDBAfrm;
class TDatabaseStatusFrm;
class TMainFrm;
class TSessionBrowserFrm;

// A new window for the active connection; nullptr when none is pressed or its session failed.
TSessionBrowserFrm *OpenSessionBrowser(TMainFrm *mainForm);
TDBAfrm *OpenDBABrowser(TMainFrm *mainForm);
TDatabaseStatusFrm *OpenDatabaseStatus(TMainFrm *mainForm);

// Connects the actions miSessions, miDBA and miDatabaseStatus of the main window to the above.
void InstallMonitorCommands(TMainFrm *mainForm);
