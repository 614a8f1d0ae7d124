// Where the settings files live and how they are read and written. The executable's INI file
// (its name with ".ini") holds the system font and the language options; "TALVEN_GUI.INI" holds
// the visual templates; both lie in AppFolder. A file that cannot be read, or has lines that are
// neither sections nor keys, is reported once per run and then left as it is: the program goes
// on with what could be read and does not write the file back over the user's text.
#pragma once

#include <QString>

#include <functional>

class IniFile;
class QObject;
class QWidget;

QString SettingsFileName();
QString TemplateFileName();

using TSettingsProblemFn = std::function<void(const QString &message)>;
// The shell shows the message to the user; without a reporter it goes to the debug line.
void SetSettingsProblemReporter(TSettingsProblemFn fn);
void ReportSettingsProblem(const QString &fileName, const QString &message);

// Reads the file at path into file (once: the file's own constructor would read it too); false
// when it is unreadable or damaged and must not be written back. The problem is reported (once
// per file) and, for a caller that tells the user itself, returned.
bool LoadSettingsFile(IniFile &file, const QString &path, QString *problem = nullptr);
// Writes the file atomically; false (reported, and returned) on failure.
bool SaveSettingsFile(const IniFile &file, QString *problem = nullptr);
// Forgets which files were reported, so a test sees every report.
void ResetSettingsProblems();

// A window that has had its language and look applied is marked; the pass over an outer window
// (the main window, a dialog holding a frame) leaves the inside of such a window, of MDI child
// windows and of other top-level windows to their own turn. Popup menus belong to their window.
void MarkAsForm(QWidget *form);
bool IsForm(const QWidget *w);
bool IsOwnPart(const QObject *child);
