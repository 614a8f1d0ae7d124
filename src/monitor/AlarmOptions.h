// Alerts: the settings of section "Alarm Options" of the executable's INI file, the alert
// definitions file "AlertEvents.vtd", the alert log and the check cycle that the alert history
// windows run on their timers. Nothing here shows a window: the dialogs and the history window
// build on it, and the tests drive the check cycle directly against a LOCAL session.
//
// A definition holds a query whose first column of the first row is the measured value, and up
// to three levels (Critical, Warning, Info), each with an on/off switch, an operator and a whole
// threshold. A check records at most one entry per definition: the most severe level that fires.
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

class OraQuery;
class RecordTable;

constexpr int kMaxRefreshInterval = 24 * 3600; // seconds

struct TAlarmOptions
{
    bool UseLogFile = false;
    QString LogFile; // empty: the default log beside the definitions
    int RefreshInterval = 200; // seconds between two check cycles
    bool ShowSystemTrayIcon = false;
    bool SentToMail = false;
    bool SentToSMS = false;
    // A Critical alert found while its history window is not active is told to the desktop.
    bool NotifyDesktop = true;
};

// Read afresh from the executable's INI file on every call; a damaged file is reported once and
// gives what could be read.
TAlarmOptions ReadAlarmOptions();
// Writes the section; a damaged settings file is left alone (false with the problem).
bool WriteAlarmOptions(const TAlarmOptions &options, QString *problem = nullptr);

QString AlertEventsFileName(); // AppFolder + "AlertEvents.vtd"
QString DefaultAlertLogFileName(); // AppFolder + "AlertLog.log"
// The log the options name: empty while logging is off, the default file for an empty name.
QString AlertLogFileName(const TAlarmOptions &options);

// The three levels in the order they are checked.
struct TAlertLevel
{
    const char *Name; // "Critical": the record's EVENT_STATUS and the dialog's caption
    const char *Field; // "CRITICAL": prefix of the _STATUS, _IF and _VALUE fields
};
extern const TAlertLevel kAlertLevels[3];
extern const char *const kAlertErrorStatus; // EVENT_STATUS of a check that could not measure
extern const QStringList kAlertOperators; // ">", "<", ">=", "<=", "=", "<>"
// Definitions made in the maintenance dialog are the user's own; "SYSTEM" ones cannot be deleted.
extern const char *const kUserAlertType;
extern const char *const kSystemAlertType;

// value <op> threshold; false for an operator that is none of the six.
bool AlertLevelFires(const QString &op, double value, qint64 threshold);
// The record's EVENT_NAME: name + " " + operator + " " + threshold.
QString AlertEventName(const QString &name, const QString &op, qint64 threshold);

// The definition a record came from: its EVENT_NAME without the " operator threshold" that a
// level's record carries (an error record carries the bare name).
QString AlertDefinitionName(const QString &eventName);

// The measured values of one definition's records from one data source among the records shown
// (the window's range), oldest first; error records carry no value and are left out.
struct TAlertPoint
{
    QDateTime At;
    double Value = 0;
};
QList<TAlertPoint> AlertValues(
    const RecordTable &records, const QString &definitionName, const QString &dataSource);

void DefineAlertDefinitionFields(RecordTable &table); // the table must be closed
void DefineAlertRecordFields(RecordTable &table);

enum class TAlertFileState { Missing, Loaded, Damaged };
// The definitions, opened (empty when the file is missing or damaged). A damaged file is
// reported once per run and left as it is; *problem gets the message either way.
TAlertFileState LoadAlertDefinitions(RecordTable &table, QString *problem = nullptr);
bool SaveAlertDefinitions(const RecordTable &table, QString *problem = nullptr);

// The alert log of one history window. Every write merges: the records the file holds that are
// not in memory (another window's) join the window's records first, so no window writes over
// another's. A log that has gone since this window last read or wrote it was cleared: the records
// it held leave the window too, and only those found since are written. A damaged log is
// reported once and never written over.
class TAlertLog
{
public:
    void SetFileName(const QString &path); // empty: no file is kept
    QString FileName() const { return m_path; }
    bool Damaged() const { return m_damaged; }

    // Replaces the records by the file's; true when there is no file or it was read.
    bool Load(RecordTable &records, QString *problem = nullptr);
    bool Save(RecordTable &records, QString *problem = nullptr);

private:
    bool readFile(RecordTable &file, QString *problem);

    QString m_path;
    bool m_damaged = false;
    QSet<QString> m_inFile; // the records the file held when this window last read or wrote it
};

// What one check of one definition found.
struct TAlertCheckResult
{
    QString Name;
    QString Status; // the level that fired, kAlertErrorStatus, or empty for nothing
    QString EventName;
    QString EventValue; // the measured whole number, or the error text
    bool Recorded = false; // false for nothing fired or a record already in the history
};

// One check cycle over the definitions in file order against the query's session: each
// definition's query runs once and its most severe active level that fires is recorded with the
// time now and the data source, unless the history already holds the same event (same name,
// value and data source, whether shown or filtered out). A query that fails, returns no row or
// no number records one "Error" entry with its message; the other definitions go on.
QList<TAlertCheckResult> RunAlertChecks(const RecordTable &definitions, OraQuery &query, RecordTable &records,
    const QString &dataSource, const QDateTime &now);
