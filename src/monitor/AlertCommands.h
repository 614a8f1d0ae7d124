// The main window's "Alert Options..." and "View Alert History..." commands. The shell knows
// nothing of the monitor layer, so the program installs them on the main window's actions.
#pragma once

class TAlarmHistoryFrm;
class TMainFrm;

// A new alert history window for the active connection; nullptr when none is pressed.
TAlarmHistoryFrm *OpenAlarmHistory(TMainFrm *mainForm);

// Connects miAlertOptions to the alert options dialog and miViewAlertHistory to the above.
void InstallAlertCommands(TMainFrm *mainForm);
