// The alert settings, the definitions file, the alert log and the check cycle, against LOCAL.
#include "AlarmTestSupport.h"

#include "platform/IniFile.h"

#include <QFileInfo>

namespace {

using alarmtest::AlarmFixture;
using alarmtest::probeDefinition;
using alarmtest::TDefinition;

// The value may have a fraction while the threshold is a whole number, and it is not rounded
// first: 90.5 is not equal to 90, and 89.5 is below it. An empty or unknown operator such as "=>"
// never fires, even for 100 against 0.
TEST(AlarmLevel, EachOperatorComparesTheValueWithTheThreshold)
{
    const struct
    {
        const char *op;
        double value;
        qint64 threshold;
        bool fires;
    } cases[] = {
        {">", 91, 90, true},
        {">", 90, 90, false},
        {"<", 89.5, 90, true},
        {"<", 90, 90, false},
        {">=", 90, 90, true},
        {">=", 89.9, 90, false},
        {"<=", 90, 90, true},
        {"<=", 90.1, 90, false},
        {"=", 90, 90, true},
        {"=", 90.5, 90, false},
        {"<>", 90.5, 90, true},
        {"<>", 90, 90, false},
        {"", 100, 0, false},
        {"=>", 100, 0, false},
        {">", -1, -2, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AlertLevelFires(QLatin1String(c.op), c.value, c.threshold), c.fires)
            << c.value << ' ' << c.op << ' ' << c.threshold;
}

// Only the last operator and number are cut off, so "Ratio > 9 > 90" gives "Ratio > 9", a
// definition whose own name looks like a level. A name that does not end in an operator and a
// number comes back whole, as "Odd >" does.
TEST(AlarmLevel, TheDefinitionOfARecordIsItsEventNameWithoutTheLevel)
{
    const struct
    {
        const char *eventName;
        const char *definition;
    } cases[] = {
        {"Sessions > 40", "Sessions"},
        {"Free MB <= -5", "Free MB"},
        {"A <> 0", "A"},
        {"Ratio > 9 > 90", "Ratio > 9"},
        {"Broken check", "Broken check"},
        {"Odd >", "Odd >"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AlertDefinitionName(QLatin1String(c.eventName)), QLatin1String(c.definition))
            << c.eventName;
}

TEST_F(AlarmFixture, SettingsHaveTheirDefaultsAndRoundTrip)
{
    // Read before any settings are written, so these are the built-in values.
    const TAlarmOptions defaults = ReadAlarmOptions();
    EXPECT_FALSE(defaults.UseLogFile);
    EXPECT_TRUE(defaults.LogFile.isEmpty());
    EXPECT_EQ(defaults.RefreshInterval, 200);
    EXPECT_FALSE(defaults.ShowSystemTrayIcon || defaults.SentToMail || defaults.SentToSMS);

    // A section that belongs to something else, put there to see that saving the alert settings
    // keeps it.
    writeSettings("[System Font]\nSystemFontName=Tahoma\n");
    TAlarmOptions o;
    o.UseLogFile = true;
    o.LogFile = path(QStringLiteral("my alerts.log"));
    o.RefreshInterval = 15;
    o.SentToSMS = true;
    ASSERT_TRUE(WriteAlarmOptions(o));
    const TAlarmOptions back = ReadAlarmOptions();
    EXPECT_TRUE(back.UseLogFile);
    EXPECT_EQ(back.LogFile, o.LogFile);
    EXPECT_EQ(back.RefreshInterval, 15);
    EXPECT_TRUE(back.SentToSMS);
    EXPECT_FALSE(back.SentToMail);
    // Read from the file itself, so a mistake shared by the writing and the reading function
    // cannot hide.
    const IniFile ini(SettingsFileName());
    EXPECT_EQ(ini.readString(QStringLiteral("System Font"), QStringLiteral("SystemFontName")),
        QStringLiteral("Tahoma"));
    EXPECT_EQ(ini.readString(QStringLiteral("Alarm Options"), QStringLiteral("RefreshInterval")),
        QStringLiteral("15"));
}

// Zero, negative numbers and text fall back to the default of 200 seconds, while a number that is
// too large is held at 86400, one day. 5000000000 does not fit into 32 bits and still has to end
// at the upper limit, neither wrapped round nor taken for text.
TEST_F(AlarmFixture, ARefreshIntervalOutOfRangeIsBroughtBack)
{
    const struct
    {
        const char *text;
        int seconds;
    } cases[] = {{"0", 200}, {"-5", 200}, {"abc", 200}, {"86400", 86400}, {"5000000000", 86400}, {"30", 30}};
    for (const auto &c : cases) {
        writeSettings(QByteArray("[Alarm Options]\nRefreshInterval=") + c.text + "\n");
        EXPECT_EQ(ReadAlarmOptions().RefreshInterval, c.seconds) << c.text;
    }
}

// A name in LogFile has no effect until UseLogFile is on; until then the result is empty. Blanks
// count as no name and give the default file, which lies in the folder of the definitions file.
TEST_F(AlarmFixture, TheLogFileFollowsUseLogFileAndAnEmptyNameMeansTheDefault)
{
    TAlarmOptions o;
    o.LogFile = path(QStringLiteral("x.log"));
    EXPECT_TRUE(AlertLogFileName(o).isEmpty());
    o.UseLogFile = true;
    EXPECT_EQ(AlertLogFileName(o), path(QStringLiteral("x.log")));
    o.LogFile = QStringLiteral("  ");
    EXPECT_EQ(AlertLogFileName(o), DefaultAlertLogFileName());
    EXPECT_EQ(
        QFileInfo(DefaultAlertLogFileName()).absolutePath(), QFileInfo(AlertEventsFileName()).absolutePath());
}

TEST_F(AlarmFixture, DefinitionsSurviveSaveAndLoad)
{
    // A name of 30 characters, to see that it comes back uncut.
    TDefinition d = probeDefinition(QString(30, QLatin1Char('N')));
    // Index 2 is the INFO level, 0 is CRITICAL and 1 is WARNING. The operator and the negative
    // value differ from the ones the probe definition uses for the other levels, so mixed-up
    // columns would show.
    d.Status[2] = 1;
    d.If[2] = QStringLiteral("<>");
    d.Value[2] = -7;
    writeDefinitions({d, probeDefinition(QStringLiteral("Second"))});

    RecordTable t;
    ASSERT_EQ(LoadAlertDefinitions(t), TAlertFileState::Loaded);
    ASSERT_EQ(t.recordCount(), 2);
    // The records have to come back in the order they were written: first d, then Second.
    t.first();
    EXPECT_EQ(t.value(QStringLiteral("NAME")).toString(), d.Name);
    EXPECT_EQ(t.value(QStringLiteral("TYPE")).toString(), QStringLiteral("USER"));
    EXPECT_EQ(t.value(QStringLiteral("CRITICAL_STATUS")).toInt(), 1);
    EXPECT_EQ(t.value(QStringLiteral("WARNING_IF")).toString(), QStringLiteral(">"));
    EXPECT_EQ(t.value(QStringLiteral("INFO_IF")).toString(), QStringLiteral("<>"));
    EXPECT_EQ(t.value(QStringLiteral("INFO_VALUE")).toInt(), -7);
    EXPECT_EQ(t.value(QStringLiteral("SQL")).toString(), d.Sql);
    t.next();
    EXPECT_EQ(t.value(QStringLiteral("NAME")).toString(), QStringLiteral("Second"));
}

// The text breaks off in the middle of a row. Loading says Damaged each time, but the user is told
// only once, and the file keeps its bytes so that its content can still be rescued.
TEST_F(AlarmFixture, ADamagedDefinitionsFileIsReportedOnceAndLeftAlone)
{
    const QByteArray damaged = "{\"format\": \"velmora-table\", \"rows\": [[";
    ASSERT_TRUE(testsupport::writeAll(AlertEventsFileName(), damaged));
    RecordTable t;
    QString problem;
    EXPECT_EQ(LoadAlertDefinitions(t, &problem), TAlertFileState::Damaged);
    EXPECT_EQ(LoadAlertDefinitions(t), TAlertFileState::Damaged);
    // Even after a failure the table is open and empty, so a caller can go on using it.
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(problem.contains(AlertEventsFileName()));
    EXPECT_EQ(problems.size(), 1);
    EXPECT_EQ(testsupport::readAll(AlertEventsFileName()), damaged);
}

// The check cycle as a history window runs it, on the probe table of a LOCAL session.
class AlarmChecks : public AlarmFixture
{
protected:
    // The base class comes first, because the query needs its session, and the fields must be
    // defined before the table is opened. The clock starts at a fixed time so that the recorded
    // times can be checked.
    void SetUp() override
    {
        AlarmFixture::SetUp();
        query = std::make_unique<OraQuery>(session.get());
        DefineAlertRecordFields(records);
        records.open();
        at = QDateTime(QDate(2027, 1, 4), QTime(10, 0, 0));
    }
    // One cycle over the file's definitions; the statuses recorded in it.
    QStringList cycle(const QString &source = QStringLiteral("LOCAL"))
    {
        // Loaded from the file in each cycle, so definitions written between two cycles take
        // effect.
        RecordTable definitions;
        LoadAlertDefinitions(definitions);
        // Moves the clock on by the default refresh interval.
        at = at.addSecs(200);
        QStringList recorded;
        // The checks also return results that were not recorded; these are left out here. An entry
        // reads like "Warning:Probe > 40=55".
        for (const TAlertCheckResult &r : RunAlertChecks(definitions, *query, records, source, at))
            if (r.Recorded)
                recorded << r.Status + QLatin1Char(':') + r.EventName + QLatin1Char('=') + r.EventValue;
        return recorded;
    }
    // Leaves the table on its last record, so a test can go on reading other fields of that record
    // directly.
    QString last(const char *field)
    {
        records.last();
        return records.value(QLatin1String(field)).toString();
    }

    std::unique_ptr<OraQuery> query;
    RecordTable records;
    QDateTime at;
};

// An event is the same only if its value is the same too: 55 twice gives one entry, but 60.4 after
// 55 gives a second Warning, with the value written as 60. At 95 both levels hold and only
// Critical is recorded.
TEST_F(AlarmChecks, CrossingWarningThenCriticalRecordsOneEntryPerCrossing)
{
    writeDefinitions({probeDefinition()});
    const struct
    {
        double value;
        QStringList recorded;
    } steps[] = {
        {10, {}},
        {55, {QStringLiteral("Warning:Probe > 40=55")}},
        {55, {}}, // the same event again
        {60.4, {QStringLiteral("Warning:Probe > 40=60")}},
        {95, {QStringLiteral("Critical:Probe > 90=95")}},
        {95, {}},
        {12, {}},
    };
    for (const auto &s : steps) {
        setProbe(s.value);
        EXPECT_EQ(cycle(), s.recorded) << s.value;
    }
    // The entries for 55, 60 and 95.
    ASSERT_EQ(records.recordCount(), 3);
    EXPECT_EQ(last("EVENT_STATUS"), QStringLiteral("Critical"));
    EXPECT_EQ(last("ALERT_TYPE"), QStringLiteral("USER"));
    EXPECT_EQ(last("DATA_SOURCE"), QStringLiteral("LOCAL"));
    EXPECT_EQ(records.value(QStringLiteral("ALERT_DATE")).toDate(), at.date());
    // The last entry was made in the fifth cycle: 5 times 200 seconds is 1000 seconds, or 16
    // minutes 40 after 10:00.
    EXPECT_EQ(records.value(QStringLiteral("ALERT_TIME")).toTime(), QTime(10, 16, 40));
}

TEST_F(AlarmChecks, ALevelThatIsOffIsNeverChecked)
{
    TDefinition d = probeDefinition();
    d.Status[0] = 0;
    d.Status[1] = 0;
    d.Status[2] = 0;
    d.If[2] = QStringLiteral(">");
    writeDefinitions({d});
    // Far above both 40 and 90, so a level that was looked at in spite of its status would fire.
    setProbe(1000);
    EXPECT_TRUE(cycle().isEmpty());
    // Null counts as off too.
    RecordTable definitions;
    LoadAlertDefinitions(definitions);
    definitions.first();
    // Changed in the loaded table and not in the file, to get a real null into the status field.
    definitions.edit();
    definitions.setValue(QStringLiteral("INFO_STATUS"), QVariant());
    definitions.post();
    EXPECT_TRUE(RunAlertChecks(definitions, *query, records, QStringLiteral("LOCAL"), at).isEmpty());
}

// The bad definition stands first, so the good one is reached only if the error does not end the
// cycle. Each case fails in its own way: the statement itself, no row, a text and a null.
TEST_F(AlarmChecks, AQueryThatCannotMeasureRecordsOneErrorAndTheOthersGoOn)
{
    const struct
    {
        const char *name;
        const char *sql;
        const char *message;
    } cases[] = {
        {"Broken", "select v from no_such_table", "ORA-00942"},
        {"Empty", "select v from alert_probe where 1 = 0", "returned no row"},
        {"Text", "select 'high' from dual", "no number"},
        {"Null", "select null from dual", "no number"},
    };
    for (const auto &c : cases) {
        // Needed because Probe gives the same event, 99 over 90, in every case: with the earlier
        // records still there it would not be recorded again and the count would be 1.
        records.clearRows();
        TDefinition bad = probeDefinition(QLatin1String(c.name));
        bad.Sql = QLatin1String(c.sql);
        writeDefinitions({bad, probeDefinition()});
        setProbe(99);
        const QStringList first = cycle();
        // Stops here on a wrong count, because both entries are read by index below.
        ASSERT_EQ(first.size(), 2) << c.name;
        // An error has no level, so its event name is just the name of the definition and the
        // message takes the place of the value.
        EXPECT_TRUE(first[0].startsWith(QStringLiteral("Error:") + QLatin1String(c.name) + QLatin1Char('=')))
            << first[0].toStdString();
        EXPECT_TRUE(first[0].contains(QLatin1String(c.message))) << first[0].toStdString();
        EXPECT_EQ(first[1], QStringLiteral("Critical:Probe > 90=99"));
        EXPECT_TRUE(cycle().isEmpty()) << c.name; // not once per cycle
    }
}

// The history of a window is filtered to its range: the records outside it count all the same,
// and so does the data source.
TEST_F(AlarmChecks, TheSameEventIsFoundWhateverTheFilterAndPerDataSource)
{
    writeDefinitions({probeDefinition()});
    setProbe(95);
    ASSERT_EQ(cycle().size(), 1);
    // Matches none of the records. A search that went by the filter would not find the earlier
    // event and would record it a second time.
    records.setFilter(QStringLiteral("EVENT_STATUS = 'Nothing'"));
    records.setFiltered(true);
    EXPECT_TRUE(cycle().isEmpty());
    // The check has to leave the filter as it found it, since the window goes on showing its range
    // through it.
    EXPECT_TRUE(records.filtered());
    // The same event from another data source is a new one and gets its own entry.
    EXPECT_EQ(cycle(QStringLiteral("LOCAL:/other.db")).size(), 1);
}

// The event name has 44 characters: 30 for the name, 3 for the operator with its blanks and 11 for
// the number. If the field cut it short, the stored name would never equal the new one and every
// cycle would add an entry.
TEST_F(AlarmChecks, ALongNameKeepsItsWholeEventNameSoItIsRecordedOnce)
{
    const QString name(30, QLatin1Char('L'));
    TDefinition d = probeDefinition(name);
    d.Value[0] = -2000000000;
    writeDefinitions({d});
    setProbe(5);
    ASSERT_EQ(cycle().size(), 1);
    EXPECT_EQ(last("EVENT_NAME"), name + QStringLiteral(" > -2000000000"));
    EXPECT_TRUE(cycle().isEmpty());
}

// Helpers to fill a record table by hand, so the log is tested without running any checks.
class AlarmLog : public AlarmFixture
{
protected:
    static void add(RecordTable &t, const QTime &time, const QString &status, const QString &source)
    {
        // The values are given by position and have to follow the order of the fields: date, time,
        // type, event, status, value, source.
        t.appendRecord({QDate(2027, 1, 4), time, QStringLiteral("USER"), QStringLiteral("Probe > 40"), status,
            QStringLiteral("50"), source});
    }
    // Sets up and opens the table it is given and returns that same table, not a new one, so that
    // the call can stand inside an expression.
    static RecordTable *fresh(RecordTable &t)
    {
        DefineAlertRecordFields(t);
        t.open();
        return &t;
    }
};

// Both logs are loaded before either is saved, so b knows nothing of the record a writes. Saving
// therefore has to take in what the file has gained since the load: writing out only its own
// table, b would wipe out ONE.
TEST_F(AlarmLog, TwoWindowsOnOneLogKeepEachOthersRecords)
{
    const QString file = path(QStringLiteral("shared.log"));
    TAlertLog a;
    TAlertLog b;
    a.SetFileName(file);
    b.SetFileName(file);
    RecordTable ra;
    RecordTable rb;
    // The file does not exist yet, and that counts as a successful load.
    ASSERT_TRUE(a.Load(ra));
    ASSERT_TRUE(b.Load(rb));
    add(ra, QTime(9, 0), QStringLiteral("Warning"), QStringLiteral("ONE"));
    ASSERT_TRUE(a.Save(ra));
    add(rb, QTime(9, 5), QStringLiteral("Critical"), QStringLiteral("TWO"));
    ASSERT_TRUE(b.Save(rb));
    ASSERT_TRUE(a.Save(ra)); // nothing new: the file keeps both

    RecordTable back;
    TAlertLog reader;
    reader.SetFileName(file);
    ASSERT_TRUE(reader.Load(back));
    EXPECT_EQ(back.recordCount(), 2);
    // Only one record was added to ra by hand; the other came in from the file when a was saved
    // again.
    EXPECT_EQ(ra.recordCount(), 2);
}

// After a failed load the log has to refuse saving as well: the table holds only new records, and
// writing it out would destroy what is left of the old ones.
TEST_F(AlarmLog, ADamagedLogIsReportedOnceAndNeverWrittenOver)
{
    const QString file = path(QStringLiteral("damaged.log"));
    const QByteArray damaged = "not a table";
    ASSERT_TRUE(testsupport::writeAll(file, damaged));
    TAlertLog log;
    log.SetFileName(file);
    RecordTable records;
    QString problem;
    EXPECT_FALSE(log.Load(records, &problem));
    EXPECT_TRUE(problem.contains(file));
    // The table is open in spite of the failure, so records can still be added and shown while
    // nothing reaches the file.
    EXPECT_TRUE(records.isActive());
    add(records, QTime(9, 0), QStringLiteral("Info"), QStringLiteral("ONE"));
    EXPECT_FALSE(log.Save(records));
    EXPECT_EQ(testsupport::readAll(file), damaged);
    // The failed load and the refused save together give one message.
    EXPECT_EQ(problems.size(), 1);
    // A log without a file name keeps nothing and fails nothing.
    TAlertLog none;
    EXPECT_TRUE(none.Save(*fresh(records)));
}

} // namespace
