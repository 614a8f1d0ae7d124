// The main window's "SQL Editor..." and "DBMS Output..." commands: each opens its window for the
// active connection. The shell knows nothing of the SQL editor layer, so the program installs
// them on the main window's actions at start.
#pragma once

class TDBMSOutputFrm;
class TMainFrm;
class TSQLEditorFrm;

// A new SQL editor window for the active connection; nullptr when none is pressed or it failed.
TSQLEditorFrm *OpenSQLEditor(TMainFrm *mainForm);
// A new DBMS output window on the active connection's session; nullptr when none is pressed.
TDBMSOutputFrm *OpenDBMSOutput(TMainFrm *mainForm);

// Connects the actions miSQLEditor and miDBMSOutput of the main window to the two above.
void InstallSQLEditorCommands(TMainFrm *mainForm);
