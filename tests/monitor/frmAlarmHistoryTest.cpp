// The alert history window on LOCAL: its timer's tick is driven by the test, with a clock of the
// test's own, the way the window's timer would drive it.
#include "AlarmTestSupport.h"

#include "monitor/AlarmNotifier.h"
#include "monitor/frmAlarmHistory.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>

#include <QXYSeries>
#include <cstdlib>

namespace {

using alarmtest::AlarmFixture;
using alarmtest::probeDefinition;
using alarmtest::TDefinition;

// What the window would tell the desktop.
class TRecordingNotifier : public TAlertNotifier
{
public:
    // The list is borrowed, not owned, and must outlive the window that holds the notifier.
    explicit TRecordingNotifier(QStringList *out)
        : m_out(out)
    { }
    void Notify(const QString &summary, const QString &body) override
    {
        *m_out << summary + QStringLiteral(" | ") + body;
    }

private:
    QStringList *m_out;
};

// Each test opens history windows on a connected main window and drives them with tick(). The
// windows keep functions that point back into this fixture, so they must be gone before it is; the
// base TearDown closes and destroys the main window while these members still exist.
class HistoryTest : public AlarmFixture
{
protected:
    void SetUp() override
    {
        // Comes first because it sets the program folder, into which the definitions and the
        // settings below are written.
        AlarmFixture::SetUp();
        clock = QDateTime(QDate(2027, 1, 4), QTime(10, 0, 0));
        writeDefinitions({probeDefinition()});
        logFile = path(QStringLiteral("alerts.log"));
        writeSettings(
            "[Alarm Options]\nUseLogFile=1\nLogFile=" + logFile.toUtf8() + "\nRefreshInterval=30\n");
        openMain();
    }

    TAlarmHistoryFrm *openHistory()
    {
        auto *w = new TAlarmHistoryFrm;
        // Clock, message box and notifier are set before Init(), so the window already opens on
        // the test's time, and a problem lands in a list instead of a dialog that would wait for a
        // click.
        w->SetClock([this] { return clock; });
        w->SetMessageBox([this](QWidget *, QMessageBox::Icon, const QString &text) { messages << text; });
        w->SetNotifier(std::make_unique<TRecordingNotifier>(&notified));
        QMdiSubWindow *frame = w->Init(mainFrm->ActiveConnection(), mainFrm.get());
        EXPECT_NE(frame, nullptr);
        frame->show();
        return w;
    }
    // The probe takes the value, the clock moves on, the timer ticks.
    void tick(TAlarmHistoryFrm *w, double value, int seconds = 30)
    {
        // Value and clock are both changed before the tick, because the check reads the one and
        // stamps its record with the other: from 22:59:30, a step of 30 seconds gives a record of
        // 23:00:00.
        setProbe(value);
        clock = clock.addSecs(seconds);
        w->TimerTick();
    }
    static QStringList shown(TAlarmHistoryFrm *w)
    {
        // Each row becomes its status and its value, as in "Warning 55". The rows come from the
        // grid's model, so records outside the chosen range are not among them.
        QStringList out;
        const QAbstractItemModel *m = w->Grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + QLatin1Char(' ') + m->index(r, 6).data().toString();
        return out;
    }
    static QColor statusColour(TAlarmHistoryFrm *w, int row)
    {
        return w->Grid()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    }
    int logRecords() const
    {
        // Reads the file afresh from disk, not the window's records. -1 means there is no readable
        // log, which differs from a log with 0 records.
        RecordTable t;
        return t.loadFromFile(logFile) ? t.recordCount() : -1;
    }

    // The windows ask for this through a function that captures the fixture, so a change here is
    // seen at once by those already open.
    QDateTime clock;
    QString logFile;
    QStringList messages;
    QStringList notified;
};

TEST_F(HistoryTest, OpensFromTheMenuAndStaysOpenAfterDisconnect)
{
    // With empty settings the window falls back on its defaults, hence the interval of 200 seconds
    // below in place of the 30 from SetUp.
    writeSettings("");
    auto *command = mainFrm->findChild<QAction *>(QStringLiteral("miViewAlertHistory"));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isVisible());
    EXPECT_TRUE(mainFrm->findChild<QAction *>(QStringLiteral("miAlertOptions"))->isVisible());
    command->trigger();
    auto *w = mainFrm->findChild<TAlarmHistoryFrm *>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Alert History for ") + server());
    EXPECT_EQ(w->DataSource(), server());
    EXPECT_TRUE(w->Timer()->isActive());
    EXPECT_EQ(w->Timer()->interval(), 200 * 1000);
    EXPECT_EQ(w->RangeFrom().time(), QTime(0, 0));
    mainFrm->DisconnectClick();
    EXPECT_NE(mainFrm->findChild<TAlarmHistoryFrm *>(), nullptr);
    w->TimerTick(); // a closed session is no check, and no crash
    EXPECT_EQ(w->Records()->recordCount(), 0);
}

TEST_F(HistoryTest, AThresholdCrossedRaisesAnAlertAndWritesTheLogAtOnce)
{
    TAlarmHistoryFrm *w = openHistory();
    EXPECT_EQ(w->Timer()->interval(), 30 * 1000);
    tick(w, 10);
    EXPECT_TRUE(shown(w).isEmpty());
    // The log is not created by opening the window or by a check that finds nothing; it appears
    // with the first record.
    EXPECT_FALSE(QFileInfo::exists(logFile));
    EXPECT_TRUE(w->LastRefreshText().startsWith(QStringLiteral("Last refresh at : ")));

    // 55 is above 40 but not above 90, so the warning level is the one that holds.
    tick(w, 55);
    EXPECT_EQ(shown(w), QStringList {QStringLiteral("Warning 55")});
    // Written as it was found: a process killed now leaves it readable in the log.
    EXPECT_EQ(logRecords(), 1);
    // The same value again adds no record. 95 then meets both levels and the critical one wins,
    // which makes two records after four ticks.
    tick(w, 55);
    tick(w, 95);
    EXPECT_EQ(shown(w), (QStringList {QStringLiteral("Warning 55"), QStringLiteral("Critical 95")}));
    EXPECT_EQ(logRecords(), 2);
    EXPECT_EQ(statusColour(w, 0), QColor(255, 232, 64));
    EXPECT_EQ(statusColour(w, 1), QColor(255, 92, 92));
    // The colour belongs to the status cell; the other cells of the row stay plain.
    EXPECT_FALSE(w->Grid()->model()->index(1, 1).data(Qt::BackgroundRole).isValid());
}

TEST(AlarmNotify, OnlyANewCriticalRecordWhileTheWindowIsNotActiveIsTold)
{
    const auto result = [](const char *status, bool recorded) {
        TAlertCheckResult r;
        r.Status = QLatin1String(status);
        r.Recorded = recorded;
        return r;
    };
    // The first entry is the one that is both critical and newly recorded: the second is critical
    // but already known, and the others have another status. So one is told when telling is
    // enabled and the window is not active, and none in the other three cases.
    const QList<TAlertCheckResult> cycle {result("Critical", true), result("Critical", false),
        result("Warning", true), result("Error", true), result("Info", true), result("", false)};
    const struct
    {
        bool enabled;
        bool active;
        qsizetype told;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}, {false, true, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(AlertsToNotify(cycle, c.enabled, c.active).size(), c.told) << c.enabled << c.active;
}

TEST_F(HistoryTest, ACriticalAlertIsToldToTheDesktopOnceUnlessSwitchedOff)
{
    TAlarmHistoryFrm *w = openHistory(); // offscreen, the window is never the active one
    tick(w, 55);
    EXPECT_TRUE(notified.isEmpty());
    tick(w, 95);
    // An unchanged critical value is not recorded again, and what is not recorded is not told, so
    // the count stays at 1.
    tick(w, 95);
    ASSERT_EQ(notified.size(), 1);
    EXPECT_EQ(notified[0], w->windowTitle() + QStringLiteral(" | Critical: Probe > 90 (95)"));

    notified.clear();
    writeSettings("[Alarm Options]\nNotifyDesktop=0\n");
    // A new window is opened because the settings have changed. Its one record shows that the
    // alert was found, so the silence comes from the setting and not from a check that did not
    // run.
    TAlarmHistoryFrm *quiet = openHistory();
    tick(quiet, 99);
    EXPECT_EQ(quiet->Records()->recordCount(), 1);
    EXPECT_TRUE(notified.isEmpty());
}

// The chart shows the values of one definition from the records in the range, oldest first.
TEST_F(HistoryTest, TheChartFollowsTheChosenRecordsDefinition)
{
    TDefinition other = probeDefinition(QStringLiteral("Other"));
    // A constant 7 against "> 1" is critical at each check but does not change, so this definition
    // gets a single record however often the timer ticks.
    other.Sql = QStringLiteral("select 7 from dual");
    other.Status[1] = 0;
    other.Status[0] = 1;
    other.If[0] = QStringLiteral(">");
    other.Value[0] = 1;
    writeDefinitions({probeDefinition(), other});
    TAlarmHistoryFrm *w = openHistory();
    // Gives the points of the chart's first series, or none when the chart has no series yet.
    const auto points = [w] {
        QList<QPointF> out;
        const QList<QAbstractSeries *> series = w->Chart()->chart()->series();
        if (!series.isEmpty())
            out = static_cast<QXYSeries *>(series.first())->points();
        return out;
    };
    EXPECT_TRUE(points().isEmpty());
    tick(w, 55);
    tick(w, 60);
    tick(w, 95);
    // Nothing chosen: the newest record's definition, "Probe".
    EXPECT_EQ(w->Chart()->chart()->title(), QStringLiteral("Probe"));
    QList<QPointF> probe = points();
    // The three ticks leave four records in the order Probe 55, Other 7, Probe 60, Probe 95. The
    // chart takes the three of Probe, and row 1 of the grid is Other.
    ASSERT_EQ(probe.size(), 3);
    EXPECT_EQ(probe[0].y(), 55);
    EXPECT_EQ(probe[2].y(), 95);
    EXPECT_LT(probe[0].x(), probe[1].x());
    w->Grid()->setCurrentIndex(w->Grid()->model()->index(1, 0)); // "Other > 1" = 7
    EXPECT_EQ(w->Chart()->chart()->title(), QStringLiteral("Other"));
    EXPECT_EQ(points().size(), 1);
    // The next cycle keeps the choice.
    tick(w, 97);
    // Probe has changed again and a record was added, yet neither the chosen row nor the chart may
    // jump to the newest one.
    EXPECT_EQ(w->Grid()->currentIndex().row(), 1);
    EXPECT_EQ(w->Chart()->chart()->title(), QStringLiteral("Other"));
}

TEST_F(HistoryTest, AFailingCheckQueryIsRecordedOnceAndShownAsAnError)
{
    TDefinition bad = probeDefinition(QStringLiteral("Broken"));
    bad.Sql = QStringLiteral("select nothing from nowhere");
    TDefinition info = probeDefinition(QStringLiteral("Low"));
    // Both upper levels are off and the third holds below 5, so a probe value of 1 gives "Info".
    info.Status[0] = info.Status[1] = 0;
    info.Status[2] = 1;
    info.If[2] = QStringLiteral("<");
    info.Value[2] = 5;
    writeDefinitions({bad, info});
    TAlarmHistoryFrm *w = openHistory();
    // Two ticks with the same outcome: the error and the info are each recorded once, which leaves
    // two rows and not four.
    tick(w, 1);
    tick(w, 1);
    const QStringList rows = shown(w);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Error ORA-"))) << rows[0].toStdString();
    EXPECT_EQ(rows[1], QStringLiteral("Info 1"));
    EXPECT_EQ(statusColour(w, 1), QColor(112, 208, 112));
    // For a failed check this column holds the definition's name alone, with no condition after
    // it.
    EXPECT_EQ(w->Grid()->model()->index(0, 5).data().toString(), QStringLiteral("Broken"));
}

TEST_F(HistoryTest, ARangeAcrossMidnightShowsItsRecords)
{
    // Half a minute before 23:00, so that the first tick of 30 seconds lands on the full hour the
    // ranges below are measured against.
    clock = QDateTime(QDate(2027, 1, 4), QTime(22, 59, 30));
    TAlarmHistoryFrm *w = openHistory();
    tick(w, 50); // 23:00 on the 4th
    tick(w, 60, 2 * 3600); // 01:00 on the 5th
    tick(w, 70, 4 * 3600); // 05:00 on the 5th
    // The range opened on the 4th from midnight; its end follows the clock into the 5th.
    EXPECT_EQ(shown(w).size(), 3);
    // Both ends count as inside: 23:00 to 23:00 still shows the record of 23:00:00, while a range
    // from 23:00:01 to 00:59:59 misses its neighbours by one second on either side. In the first
    // and last case the start has a later time of day than the end, so date and time must be
    // compared together, not each for itself.
    const struct
    {
        QDateTime from;
        QDateTime to;
        QStringList rows;
    } cases[] = {
        {QDateTime(QDate(2027, 1, 4), QTime(22, 0)), QDateTime(QDate(2027, 1, 5), QTime(2, 0)),
            {QStringLiteral("Warning 50"), QStringLiteral("Warning 60")}},
        {QDateTime(QDate(2027, 1, 4), QTime(23, 0)), QDateTime(QDate(2027, 1, 4), QTime(23, 0)),
            {QStringLiteral("Warning 50")}},
        {QDateTime(QDate(2027, 1, 4), QTime(23, 0, 1)), QDateTime(QDate(2027, 1, 5), QTime(0, 59, 59)), {}},
        {QDateTime(QDate(2027, 1, 3), QTime(6, 0)), QDateTime(QDate(2027, 1, 5), QTime(4, 0)),
            {QStringLiteral("Warning 50"), QStringLiteral("Warning 60")}},
    };
    for (const auto &c : cases) {
        w->SetRange(c.from, c.to);
        // The new range is applied to the grid by a refresh, as when the user presses the button.
        w->btnRefreshClick();
        EXPECT_EQ(shown(w), c.rows) << c.from.toString().toStdString() << " - "
                                    << c.to.toString().toStdString();
    }
}

TEST_F(HistoryTest, ToFollowsTheClockUntilTheUserSetsIt)
{
    TAlarmHistoryFrm *w = openHistory();
    EXPECT_EQ(w->RangeTo(), clock);
    tick(w, 50, 300);
    EXPECT_EQ(w->RangeTo(), clock);
    EXPECT_EQ(shown(w).size(), 1);
    // Ten seconds after the first record, while the next tick comes 300 seconds later, so its
    // record falls outside the fixed end.
    const QDateTime fixedTo = clock.addSecs(10);
    w->SetRange(w->RangeFrom(), fixedTo);
    tick(w, 60, 300);
    EXPECT_EQ(w->RangeTo(), fixedTo);
    EXPECT_EQ(shown(w).size(), 1);
    EXPECT_EQ(w->Records()->recordCount(), 1); // the later one is there, outside the range
    // Leaving out the end hands it back to the clock, and the record that was outside shows up
    // again.
    w->SetRange(w->RangeFrom());
    w->btnRefreshClick();
    EXPECT_EQ(shown(w).size(), 2);
}

// The process ends without closing anything, between two cycles: what was found is in the log.
TEST_F(HistoryTest, TheLogSurvivesTheProcessBeingKilledBetweenCycles)
{
    // In the fast style the child is forked at this point and shares the fixture's folder. The
    // threadsafe style would start the program again and run the test from its beginning in
    // another temporary folder, whose log the parent could not find.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_DEATH(
        {
            TAlarmHistoryFrm *w = openHistory();
            tick(w, 55);
            tick(w, 95);
            std::abort();
        },
        "");
    // The parent never opened a window itself, and abort() runs no destructors in the child, so
    // these two records can have reached the file only during the ticks.
    RecordTable log;
    ASSERT_TRUE(log.loadFromFile(logFile));
    ASSERT_EQ(log.recordCount(), 2);
    log.last();
    EXPECT_EQ(log.value(QStringLiteral("EVENT_STATUS")).toString(), QStringLiteral("Critical"));
}

TEST_F(HistoryTest, EveryWayOfClosingWritesTheLog)
{
    // A record the cycles did not write yet (as when the log was briefly out of reach).
    const auto unwritten = [](TAlarmHistoryFrm *w, int minute) {
        // The record is put straight into the window's table, past the check that writes the log.
        // The minute goes into time and value, so the two calls make different records.
        w->Records()->appendRecord(
            {QDate(2027, 1, 4), QTime(9, minute), QStringLiteral("USER"), QStringLiteral("Probe > 40"),
                QStringLiteral("Warning"), QString::number(minute), QStringLiteral("X")});
    };
    TAlarmHistoryFrm *w = openHistory();
    tick(w, 50);
    unwritten(w, 1);
    mainFrm->close(); // closing the main window closes the history window with it
    EXPECT_EQ(logRecords(), 2);

    openMain();
    TAlarmHistoryFrm *again = openHistory();
    // A new window starts from the log: the record of the tick and the one saved on closing.
    EXPECT_EQ(again->Records()->recordCount(), 2);
    unwritten(again, 2);
    again->btnCloseClick();
    // The closed window is deleted later through the event loop, which does not run here, so the
    // pending deletion is delivered by hand before the log is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(logRecords(), 3);
    EXPECT_TRUE(messages.isEmpty());
}

// "Clear Alert Log" removes the file while a window is open: the window does not bring the
// cleared records back, only what it finds afterwards.
TEST_F(HistoryTest, AClearedLogStaysClearedWhileTheWindowIsOpen)
{
    TAlarmHistoryFrm *w = openHistory();
    tick(w, 50);
    tick(w, 60);
    ASSERT_EQ(logRecords(), 2);
    ASSERT_TRUE(QFile::remove(logFile));
    // The window notices that its file is gone and drops the 50 and the 60 it still held, so the
    // new log starts with the 95 alone.
    tick(w, 95);
    EXPECT_EQ(logRecords(), 1);
    EXPECT_EQ(shown(w), QStringList {QStringLiteral("Critical 95")});
    tick(w, 50); // no longer in the history: found again
    EXPECT_EQ(logRecords(), 2);
}

TEST_F(HistoryTest, LoggingOffKeepsNoFileAndAnEmptyNameUsesTheDefaultLog)
{
    const struct
    {
        QByteArray settings;
        bool defaultLog;
    } cases[] = {
        {"[Alarm Options]\nUseLogFile=0\nLogFile=\n", false},
        {"[Alarm Options]\nUseLogFile=1\nLogFile=\n", true},
    };
    for (const auto &c : cases) {
        // Both cases look for the same default file, so one left from before must not be taken for
        // the result of this run.
        QFile::remove(DefaultAlertLogFileName());
        writeSettings(c.settings);
        TAlarmHistoryFrm *w = openHistory();
        tick(w, 50, 3600);
        w->btnCloseClick();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(QFileInfo::exists(DefaultAlertLogFileName()), c.defaultLog) << c.settings.toStdString();
        // The log named in SetUp is not touched, because those settings were replaced before a
        // window was opened.
        EXPECT_FALSE(QFileInfo::exists(logFile));
    }
}

TEST_F(HistoryTest, ALogThatCannotBeWrittenIsReportedAndCloseKeepsTheWindow)
{
    // A file stands where the log's folder would be.
    ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("plain")), "x"));
    writeSettings(
        "[Alarm Options]\nUseLogFile=1\nLogFile=" + path(QStringLiteral("plain/a.log")).toUtf8() + "\n");
    TAlarmHistoryFrm *w = openHistory();
    tick(w, 50);
    // The record stays in the window although its log failed, and a tick reports the problem as
    // text in the window.
    EXPECT_EQ(w->Records()->recordCount(), 1);
    EXPECT_TRUE(w->LogProblem().contains(QStringLiteral("cannot be written")))
        << w->LogProblem().toStdString();
    w->btnCloseClick();
    // Exactly one message: the failed tick opened none, and closing tried to write once more. The
    // window then stays, since closing it would lose the record that is nowhere else.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("a.log")));
    EXPECT_NE(mainFrm->findChild<TAlarmHistoryFrm *>(), nullptr);
}

} // namespace
