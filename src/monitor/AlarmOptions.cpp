/*
 * Reads and writes the alarm settings, keeps alert definitions and the alert log in table files,
 * and runs the check cycle that turns definitions into history records. Data flows from the
 * definitions table through RunAlertChecks, which measures each query and appends new events to
 * the caller's records table; TAlertLog then merges that table with the log on disk. Records are
 * compared by text keys, over three fields within a cycle and over all seven in the log. The log
 * remembers the keys it last saw in its file, so Load or a successful Save sets the base that the
 * next Save compares against.
 */
#include "monitor/AlarmOptions.h"

#include "platform/IniFile.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"
#include "shell/SettingsFiles.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

// The order is the severity: RunAlertChecks stops at the first level that fires, and
// AlertsToNotify takes entry 0 as the one worth a desktop notification. Reordering the rows
// changes both.
const TAlertLevel kAlertLevels[3] = {
    {"Critical", "CRITICAL"},
    {"Warning", "WARNING"},
    {"Info", "INFO"},
};
const char *const kAlertErrorStatus = "Error";
// The same six operators are spelled out in AlertLevelFires and in the pattern of
// AlertDefinitionName. One added only here would never fire, and its records could not be traced
// back to their definition.
const QStringList kAlertOperators {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
    QStringLiteral("<="), QStringLiteral("="), QStringLiteral("<>")};
const char *const kUserAlertType = "USER";
const char *const kSystemAlertType = "SYSTEM";

namespace {

const QString kSection = QStringLiteral("Alarm Options");

// Builds a column name of the definitions table: the Critical level with "_IF" gives
// "CRITICAL_IF".
QString field(const TAlertLevel &level, const char *suffix)
{
    return QLatin1String(level.Field) + QLatin1String(suffix);
}

// One text per record, so the same event is found whatever its place or the filter.
QString recordKey(const RecordTable &t, int row, const QStringList &fields)
{
    QStringList parts;
    for (const QString &f : fields)
        parts << t.rowValue(row, t.fieldIndex(f)).toString();
    // The separator is a control character, so that neighbouring fields cannot run together: "ab"
    // + "c" and "a" + "bc" stay different keys.
    return parts.join(QChar(0x1f));
}

// The order must match DefineAlertRecordFields, because Load and Save build rows from this list
// and append them by position.
const QStringList &allRecordFields()
{
    static const QStringList fields {QStringLiteral("ALERT_DATE"), QStringLiteral("ALERT_TIME"),
        QStringLiteral("ALERT_TYPE"), QStringLiteral("EVENT_NAME"), QStringLiteral("EVENT_STATUS"),
        QStringLiteral("EVENT_VALUE"), QStringLiteral("DATA_SOURCE")};
    return fields;
}

// Extra fields do no harm; only a missing one makes the table unfit.
bool hasFields(const RecordTable &t, const QStringList &fields)
{
    for (const QString &f : fields)
        if (!t.hasField(f))
            return false;
    return true;
}

// Runs body with every record visible, then puts the filter back as it was.
template<typename Fn>
void withAllRecords(RecordTable &records, Fn body)
{
    const bool filtered = records.filtered();
    if (filtered)
        records.setFiltered(false);
    body();
    if (filtered)
        records.setFiltered(true);
}

// Either Ok is true and Value holds a finite number, or Ok is false and Error holds the text to
// record.
struct TMeasure
{
    bool Ok = false;
    double Value = 0;
    QString Error;
};

// Failures come back as text instead of exceptions, so that one bad query cannot end the cycle for
// the definitions after it. The query object is shared by all checks, hence the close before and
// after.
TMeasure measure(OraQuery &query, const QString &sql)
{
    TMeasure m;
    query.close();
    try {
        query.setSQL(sql);
        query.open();
        if (query.isEmpty()) {
            m.Error = QStringLiteral("The alert query returned no row.");
        } else {
            const QVariant v = query.value(0);
            bool ok = false;
            // The value goes through text, so a character column holding " 42 " measures as 42.
            // NULL and text that is no number leave ok false.
            const double d = v.isValid() ? v.toString().trimmed().toDouble(&ok) : 0;
            // Qt also parses "inf" and "nan" as doubles; they are turned away here because they
            // can be neither compared usefully nor written as a whole number.
            if (ok && std::isfinite(d)) {
                m.Ok = true;
                m.Value = d;
            } else {
                m.Error = QStringLiteral("The alert query returned no number: %1")
                              .arg(v.isValid() ? v.toString() : QStringLiteral("NULL"));
            }
        }
    } catch (const OraError &e) {
        m.Error = e.message();
    } catch (const std::exception &e) {
        m.Error = QString::fromUtf8(e.what());
    }
    query.close();
    return m;
}

// Rounds halves away from zero: 2.5 gives "3" and -2.5 gives "-3".
QString wholeNumber(double value)
{
    const double r = std::round(value);
    // Converting a double outside the qint64 range is undefined, so such values are printed
    // straight from the double. The test is >= because the largest qint64 rounds up to 2^63 as a
    // double, which no longer fits.
    if (r >= double(std::numeric_limits<qint64>::max()) || r <= double(std::numeric_limits<qint64>::min()))
        return QString::number(r, 'f', 0);
    return QString::number(qint64(r));
}

} // namespace

TAlarmOptions ReadAlarmOptions()
{
    IniFile ini;
    // The result is not checked: keys that could not be read take the defaults passed below, which
    // equal those of TAlarmOptions.
    LoadSettingsFile(ini, SettingsFileName());
    TAlarmOptions o;
    o.UseLogFile = ini.readBool(kSection, QStringLiteral("UseLogFile"), false);
    o.LogFile = ini.readString(kSection, QStringLiteral("LogFile"));
    // A day at most: the timer counts milliseconds in an int.
    const qint64 interval = ini.readInteger(kSection, QStringLiteral("RefreshInterval"), 200);
    // Zero and negative intervals fall back to 200; 100000 is cut to 86400.
    o.RefreshInterval = interval <= 0 ? 200 : int(qMin<qint64>(interval, kMaxRefreshInterval));
    o.ShowSystemTrayIcon = ini.readBool(kSection, QStringLiteral("ShowSystemTrayIcon"), false);
    o.SentToMail = ini.readBool(kSection, QStringLiteral("SentToMail"), false);
    o.SentToSMS = ini.readBool(kSection, QStringLiteral("SentToSMS"), false);
    o.NotifyDesktop = ini.readBool(kSection, QStringLiteral("NotifyDesktop"), true);
    return o;
}

bool WriteAlarmOptions(const TAlarmOptions &o, QString *problem)
{
    IniFile ini;
    // The settings are loaded before the keys are set, and a failed load returns before anything
    // is written.
    if (!LoadSettingsFile(ini, SettingsFileName(), problem))
        return false;
    ini.writeBool(kSection, QStringLiteral("UseLogFile"), o.UseLogFile);
    ini.writeString(kSection, QStringLiteral("LogFile"), o.LogFile);
    ini.writeInteger(kSection, QStringLiteral("RefreshInterval"), o.RefreshInterval);
    ini.writeBool(kSection, QStringLiteral("ShowSystemTrayIcon"), o.ShowSystemTrayIcon);
    ini.writeBool(kSection, QStringLiteral("SentToMail"), o.SentToMail);
    ini.writeBool(kSection, QStringLiteral("SentToSMS"), o.SentToSMS);
    ini.writeBool(kSection, QStringLiteral("NotifyDesktop"), o.NotifyDesktop);
    return SaveSettingsFile(ini, problem);
}

QString AlertEventsFileName()
{
    return TdmGenel::AppFolder() + QStringLiteral("AlertEvents.vtd");
}

QString DefaultAlertLogFileName()
{
    return TdmGenel::AppFolder() + QStringLiteral("AlertLog.log");
}

QString AlertLogFileName(const TAlarmOptions &options)
{
    if (!options.UseLogFile)
        return QString();
    // A name of blanks counts as empty and gives the default file. The empty result above is
    // different: TAlertLog takes it as keeping no file.
    const QString name = options.LogFile.trimmed();
    return name.isEmpty() ? DefaultAlertLogFileName() : name;
}

// The measured value is compared unrounded: 90.4 fires for "> 90" but not for "= 90", although its
// record will show 90.
bool AlertLevelFires(const QString &op, double value, qint64 threshold)
{
    const double t = double(threshold);
    if (op == QLatin1String(">"))
        return value > t;
    if (op == QLatin1String("<"))
        return value < t;
    if (op == QLatin1String(">="))
        return value >= t;
    if (op == QLatin1String("<="))
        return value <= t;
    if (op == QLatin1String("="))
        return value == t;
    if (op == QLatin1String("<>"))
        return value != t;
    return false;
}

QString AlertEventName(const QString &name, const QString &op, qint64 threshold)
{
    return name + QLatin1Char(' ') + op + QLatin1Char(' ') + QString::number(threshold);
}

QString AlertDefinitionName(const QString &eventName)
{
    // Anchored at the end, so only the last operator and threshold are cut: "Load > 5 >= -10"
    // gives "Load > 5". A name without such an ending is returned whole.
    static const QRegularExpression suffix(QStringLiteral(" (>=|<=|<>|>|<|=) -?\\d+$"));
    const QRegularExpressionMatch m = suffix.match(eventName);
    return m.hasMatch() ? eventName.left(m.capturedStart()) : eventName;
}

QList<TAlertPoint> AlertValues(
    const RecordTable &records, const QString &definitionName, const QString &dataSource)
{
    QList<TAlertPoint> points;
    if (!records.isActive())
        return points;
    const int date = records.fieldIndex(QStringLiteral("ALERT_DATE"));
    const int time = records.fieldIndex(QStringLiteral("ALERT_TIME"));
    const int name = records.fieldIndex(QStringLiteral("EVENT_NAME"));
    const int status = records.fieldIndex(QStringLiteral("EVENT_STATUS"));
    const int value = records.fieldIndex(QStringLiteral("EVENT_VALUE"));
    const int source = records.fieldIndex(QStringLiteral("DATA_SOURCE"));
    for (int r = 0; r < records.recordCount(); ++r) {
        // Error rows are dropped by status and not by their text, so a message that happens to
        // read as a number cannot become a point.
        if (records.rowValue(r, status).toString() == QLatin1String(kAlertErrorStatus)
            || records.rowValue(r, source).toString() != dataSource
            || AlertDefinitionName(records.rowValue(r, name).toString()) != definitionName)
            continue;
        bool ok = false;
        const double v = records.rowValue(r, value).toString().toDouble(&ok);
        if (ok)
            points << TAlertPoint {
                QDateTime(records.rowValue(r, date).toDate(), records.rowValue(r, time).toTime()), v};
    }
    // Stable, because record times hold whole seconds: points of the same second keep the order of
    // their records.
    std::stable_sort(
        points.begin(), points.end(), [](const TAlertPoint &a, const TAlertPoint &b) { return a.At < b.At; });
    return points;
}

void DefineAlertDefinitionFields(RecordTable &t)
{
    t.clearFieldDefs();
    t.addFieldDef(QStringLiteral("TYPE"), FieldType::String, 6);
    t.addFieldDef(QStringLiteral("NAME"), FieldType::String, 30);
    t.addFieldDef(QStringLiteral("DESCRIPTION"), FieldType::String, 500);
    // Each level adds three columns, nine in all. RunAlertChecks treats a level as switched on
    // only when its _STATUS is 1.
    for (const TAlertLevel &level : kAlertLevels) {
        t.addFieldDef(field(level, "_STATUS"), FieldType::SmallInt);
        t.addFieldDef(field(level, "_IF"), FieldType::String, 2);
        t.addFieldDef(field(level, "_VALUE"), FieldType::Integer);
    }
    t.addFieldDef(QStringLiteral("SQL"), FieldType::String, 500);
}

void DefineAlertRecordFields(RecordTable &t)
{
    t.clearFieldDefs();
    t.addFieldDef(QStringLiteral("ALERT_DATE"), FieldType::Date);
    t.addFieldDef(QStringLiteral("ALERT_TIME"), FieldType::Time);
    t.addFieldDef(QStringLiteral("ALERT_TYPE"), FieldType::String, 6);
    // The name (30) and " " + operator + " " + a threshold of up to 11 characters.
    t.addFieldDef(QStringLiteral("EVENT_NAME"), FieldType::String, 45);
    t.addFieldDef(QStringLiteral("EVENT_STATUS"), FieldType::String, 10);
    // A whole number, or the message of a check that failed.
    t.addFieldDef(QStringLiteral("EVENT_VALUE"), FieldType::String, 500);
    t.addFieldDef(QStringLiteral("DATA_SOURCE"), FieldType::String, 100);
}

TAlertFileState LoadAlertDefinitions(RecordTable &table, QString *problem)
{
    // The table is emptied and opened before the file is looked at, so the caller has a usable
    // table whichever state is returned.
    table.close();
    DefineAlertDefinitionFields(table);
    table.open();
    const QString path = AlertEventsFileName();
    if (!QFileInfo::exists(path))
        return TAlertFileState::Missing;
    RecordTable loaded;
    QString error;
    bool ok = loaded.loadFromFile(path, &error);
    // Only these three are demanded, since a definition means nothing without them; the level
    // fields may be absent.
    static const QStringList required {QStringLiteral("TYPE"), QStringLiteral("NAME"), QStringLiteral("SQL")};
    if (ok && !hasFields(loaded, required)) {
        ok = false;
        error = QStringLiteral("it holds no alert definitions");
    }
    if (!ok) {
        const QString text
            = QStringLiteral("The alert definitions file %1 is damaged (%2). It is left as it is; no alert "
                             "is checked until it is mended or removed.")
                  .arg(path, error);
        ReportSettingsProblem(path, text);
        if (problem)
            *problem = text;
        return TAlertFileState::Damaged;
    }
    // Field by field, so a file written with fewer fields still loads.
    for (loaded.first(); !loaded.eof(); loaded.next()) {
        table.append();
        for (int f = 0; f < table.fieldCount(); ++f) {
            // Columns are matched by name, so their order in the file does not matter and columns
            // unknown to the table are dropped.
            const int from = loaded.fieldIndex(table.fieldDef(f).name);
            if (from >= 0)
                table.setValue(f, loaded.value(from));
        }
        table.post();
    }
    table.first();
    return TAlertFileState::Loaded;
}

bool SaveAlertDefinitions(const RecordTable &table, QString *problem)
{
    QString error;
    if (table.saveToFile(AlertEventsFileName(), &error))
        return true;
    if (problem)
        *problem = error;
    return false;
}

void TAlertLog::SetFileName(const QString &path)
{
    // The damage flag and the remembered keys describe one particular file, so they are forgotten
    // only when the path really changes.
    if (path != m_path) {
        m_damaged = false;
        m_inFile.clear();
    }
    m_path = path;
}

bool TAlertLog::readFile(RecordTable &file, QString *problem)
{
    QString error;
    bool ok = file.loadFromFile(m_path, &error);
    if (ok && !hasFields(file, allRecordFields())) {
        ok = false;
        error = QStringLiteral("it holds no alert records");
    }
    if (ok)
        return true;
    // From here on Save refuses to write, until Load runs again or another path is set.
    m_damaged = true;
    const QString text = QStringLiteral("The alert log %1 is damaged (%2). It is left as it is; the alerts "
                                        "found from now on are not written to it until it is mended or "
                                        "removed.")
                             .arg(m_path, error);
    ReportSettingsProblem(m_path, text);
    if (problem)
        *problem = text;
    return false;
}

bool TAlertLog::Load(RecordTable &records, QString *problem)
{
    records.close();
    DefineAlertRecordFields(records);
    records.open();
    // Cleared before reading, so a log that has been mended or removed since is accepted again.
    m_damaged = false;
    m_inFile.clear();
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return true;
    RecordTable file;
    if (!readFile(file, problem))
        return false;
    withAllRecords(records, [&] {
        for (file.first(); !file.eof(); file.next()) {
            QVariantList row;
            for (const QString &f : allRecordFields())
                row << file.value(f);
            records.appendRecord(row);
        }
        // The keys are taken from the filled table and not from the file, as Save compares them
        // with keys built from that same table.
        for (int r = 0; r < records.recordCount(); ++r)
            m_inFile.insert(recordKey(records, r, allRecordFields()));
    });
    return true;
}

bool TAlertLog::Save(RecordTable &records, QString *problem)
{
    if (m_path.isEmpty())
        return true;
    // Checked before the disk is touched; mending the file is not enough until Load has read it
    // again.
    if (m_damaged) {
        if (problem)
            *problem = QStringLiteral("The alert log %1 is damaged and is left as it is.").arg(m_path);
        return false;
    }
    RecordTable file;
    const bool exists = QFileInfo::exists(m_path);
    if (exists && !readFile(file, problem))
        return false;
    bool saved = false;
    withAllRecords(records, [&] {
        // The file is gone although this window had seen records in it, so the log was cleared.
        // With A and B known from the file and C found since, A and B are removed and only C is
        // written.
        if (!exists && !m_inFile.isEmpty()) {
            // Runs backwards, so that removing a row does not shift those still to be visited.
            for (int r = records.recordCount() - 1; r >= 0; --r)
                if (m_inFile.contains(recordKey(records, r, allRecordFields()))) {
                    records.setCurrentRow(r);
                    records.remove();
                }
        }
        // Built after the removal above. With A, B and C in memory and A, B and D in the file,
        // only D is appended and all four are written.
        QSet<QString> known;
        for (int r = 0; r < records.recordCount(); ++r)
            known.insert(recordKey(records, r, allRecordFields()));
        if (file.isActive()) {
            for (int r = 0; r < file.recordCount(); ++r) {
                if (known.contains(recordKey(file, r, allRecordFields())))
                    continue;
                QVariantList row;
                for (const QString &f : allRecordFields())
                    row << file.rowValue(r, file.fieldIndex(f));
                records.appendRecord(row);
            }
        }
        QString error;
        // Written while the filter is still off, so that hidden records reach the file too.
        saved = records.saveToFile(m_path, &error);
        // The remembered keys change only after a successful write; after a failure they still
        // describe the file as last seen.
        if (saved) {
            m_inFile.clear();
            for (int r = 0; r < records.recordCount(); ++r)
                m_inFile.insert(recordKey(records, r, allRecordFields()));
        }
        if (!saved && problem)
            *problem = QStringLiteral("The alert log %1 cannot be written: %2").arg(m_path, error);
    });
    return saved;
}

QList<TAlertCheckResult> RunAlertChecks(const RecordTable &definitions, OraQuery &query, RecordTable &records,
    const QString &dataSource, const QDateTime &now)
{
    QList<TAlertCheckResult> results;
    if (!definitions.isActive())
        return results;
    // A column the table lacks reads as an empty value, which makes a missing _STATUS count as
    // off.
    const auto def = [&definitions](int row, const QString &name) {
        const int f = definitions.fieldIndex(name);
        return f < 0 ? QVariant() : definitions.rowValue(row, f);
    };
    withAllRecords(records, [&] {
        QSet<QString> known;
        // Date and status are no part of this key. If "Sessions > 90" was recorded with 95, a
        // later 95 adds nothing, while 96 makes a new record.
        static const QStringList eventFields {
            QStringLiteral("EVENT_NAME"), QStringLiteral("EVENT_VALUE"), QStringLiteral("DATA_SOURCE")};
        for (int r = 0; r < records.recordCount(); ++r)
            known.insert(recordKey(records, r, eventFields));

        for (int row = 0; row < definitions.recordCount(); ++row) {
            std::vector<int> active;
            for (int l = 0; l < 3; ++l)
                if (def(row, field(kAlertLevels[l], "_STATUS")).toInt() == 1)
                    active.push_back(l);
            // With no level switched on, the query is not run and the definition gets no entry in
            // the results.
            if (active.empty())
                continue;
            TAlertCheckResult result;
            result.Name = def(row, QStringLiteral("NAME")).toString();
            const TMeasure m = measure(query, def(row, QStringLiteral("SQL")).toString());
            if (!m.Ok) {
                result.Status = QLatin1String(kAlertErrorStatus);
                result.EventName = result.Name;
                result.EventValue = m.Error;
            } else {
                // The levels come in order of severity and the first that fires wins. With
                // Critical "> 95", Warning "> 80" and a value of 90, Warning is recorded, its
                // event name ending in "> 80".
                for (int l : active) {
                    const QString op = def(row, field(kAlertLevels[l], "_IF")).toString();
                    const qint64 threshold = def(row, field(kAlertLevels[l], "_VALUE")).toLongLong();
                    if (!AlertLevelFires(op, m.Value, threshold))
                        continue;
                    result.Status = QLatin1String(kAlertLevels[l].Name);
                    result.EventName = AlertEventName(result.Name, op, threshold);
                    result.EventValue = wholeNumber(m.Value);
                    break;
                }
            }
            if (!result.Status.isEmpty()) {
                // Must join the same fields in the same order and with the same separator as
                // recordKey does for eventFields, or repeats would not be recognised.
                const QString key
                    = QStringList {result.EventName, result.EventValue, dataSource}.join(QChar(0x1f));
                if (!known.contains(key)) {
                    // Added at once, so two definitions yielding the same event in one cycle
                    // record it once.
                    known.insert(key);
                    const QTime at(now.time().hour(), now.time().minute(), now.time().second());
                    records.appendRecord({now.date(), at, def(row, QStringLiteral("TYPE")), result.EventName,
                        result.Status, result.EventValue, dataSource});
                    result.Recorded = true;
                }
            }
            // Added even when nothing fired, with an empty Status, or when the event was a repeat,
            // with Recorded false.
            results << result;
        }
    });
    return results;
}
