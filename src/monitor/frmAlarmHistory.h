// The alert history window of a connection: runs the alert check cycle on its own timer against
// the connection's session, keeps what it finds in an in-memory table written to the alert log
// as each record comes, and shows the records of a date and time range coloured by level.
#pragma once

#include "monitor/AlarmOptions.h"
#include "shell/MessageBox.h"

#include <QDateTime>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>

class OraQuery;
class QChartView;
class QSplitter;
class OraSession;
class QDateEdit;
class QLabel;
class QMdiSubWindow;
class QModelIndex;
class QPushButton;
class QTableView;
class QTimeEdit;
class QTimer;
class RecordTable;
class TAlarmGridModel;
class TAlertNotifier;
class TBarConnection;
class TMainFrm;

class TAlarmHistoryFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TAlarmHistoryFrm(QWidget *parent = nullptr);
    ~TAlarmHistoryFrm() override;

    // The clock the window reads (the range, the records' times); a test sets its own.
    using TClockFn = std::function<QDateTime()>;
    void SetClock(TClockFn clock) { m_clock = std::move(clock); }

    // Keeps the connection's session, reads the alert settings and the log, starts the timer
    // and shows the records of today. Takes the caption "Alert History for " + server and enters
    // the main window's window list (Disconnect leaves it open).
    QMdiSubWindow *Init(TBarConnection *connection, TMainFrm *mainForm);

    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }
    // Where a Critical alert found while the window is not active is told (the desktop's
    // notifications unless a test sets its own).
    void SetNotifier(std::unique_ptr<TAlertNotifier> notifier);

    // The timer's tick: one check cycle, then "Last refresh at : " and the time.
    void TimerTick();
    // Shows the records from the "Alert From :" date and time through the "To :" ones.
    void btnRefreshClick();
    // Writes the log and closes; a log that cannot be written keeps the window open.
    void btnCloseClick();
    // Sets the range as the user would; "To" then stays where it is put. An invalid to makes
    // "To" follow the clock again.
    void SetRange(const QDateTime &from, const QDateTime &to = QDateTime());
    QDateTime RangeFrom() const;
    QDateTime RangeTo() const;

    RecordTable *Records() const { return m_records.get(); }
    QTableView *Grid() const { return grdAlerts; }
    QTimer *Timer() const { return m_timer; }
    QString DataSource() const { return m_dataSource; }
    QString LogFileName() const { return m_log.FileName(); }
    QString LastRefreshText() const;
    QString LogProblem() const { return m_logProblem; }
    // The chart below the grid: the values of the chosen record's definition over the records
    // shown, or of the newest record's when none is chosen.
    QChartView *Chart() const { return chtValues; }
    void UpdateChart();

    QLabel *lblFrom = nullptr;
    QDateEdit *edtFromDate = nullptr;
    QTimeEdit *edtFromTime = nullptr;
    QLabel *lblTo = nullptr;
    QDateEdit *edtToDate = nullptr;
    QTimeEdit *edtToTime = nullptr;
    QLabel *lblLastRefresh = nullptr;
    QSplitter *splAlerts = nullptr;
    QTableView *grdAlerts = nullptr;
    QChartView *chtValues = nullptr;
    QLabel *lblLogProblem = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QDateTime now() const;
    void setTo(const QDateTime &to);
    void followClock();
    bool saveLog();
    void finish();
    void showLogProblem(const QString &text);
    QVariantList recordValues(int row) const;
    void currentRowChanged(const QModelIndex &current);
    bool windowIsActive() const;

    TClockFn m_clock;
    TMessageBoxFn m_messageBox;
    std::shared_ptr<OraSession> m_session;
    std::unique_ptr<OraQuery> m_query;
    std::unique_ptr<RecordTable> m_records;
    std::unique_ptr<RecordTable> m_definitions;
    std::unique_ptr<TAlertNotifier> m_notifier;
    bool m_notifyDesktop = true;
    TAlarmGridModel *m_model = nullptr;
    TAlertLog m_log;
    QTimer *m_timer = nullptr;
    QString m_dataSource;
    QString m_logProblem;
    QVariantList m_chosen; // the values of the record the user chose in the grid
    bool m_toFollowsClock = true;
    bool m_settingRange = false;
    bool m_finished = false; // the log written for the last time, the timer stopped
};
