// The alert history window. The range is one date-time from "Alert From :" through one to "To :";
// "To" follows the clock until the user sets it, so the alerts found later are shown too. The log
// is written after every cycle that recorded something and again whenever the window closes.
#include "monitor/frmAlarmHistory.h"

#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "monitor/AlarmNotifier.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"
#include "shell/DataSetModel.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QColor>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

// The grid over the records: the status cell painted by level.
class TAlarmGridModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // A failed check's message is longer than the column: the tool tip shows all of it.
        if (role == Qt::ToolTipRole)
            return TDataSetModel::data(index, Qt::DisplayRole);
        if (role != Qt::BackgroundRole || index.column() != 0)
            return TDataSetModel::data(index, role);
        const QString status = TDataSetModel::data(index, Qt::DisplayRole).toString();
        if (status == QLatin1String(kAlertLevels[0].Name))
            return QColor(255, 92, 92);
        if (status == QLatin1String(kAlertLevels[1].Name))
            return QColor(255, 232, 64);
        if (status == QLatin1String(kAlertLevels[2].Name))
            return QColor(112, 208, 112);
        if (status == QLatin1String(kAlertErrorStatus))
            return QColor(200, 200, 200);
        return QVariant();
    }
};

namespace {

const char *const kTimeFormat = "HH:mm:ss";

QString isoLiteral(const QDate &d)
{
    return QuoteLiteral(d.toString(Qt::ISODate));
}

QString isoLiteral(const QTime &t)
{
    return QuoteLiteral(t.toString(Qt::ISODate));
}

} // namespace

TAlarmHistoryFrm::TAlarmHistoryFrm(QWidget *parent)
    : QWidget(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_records(std::make_unique<RecordTable>())
    , m_definitions(std::make_unique<RecordTable>())
    , m_notifier(MakeDesktopNotifier())
{
    setObjectName(QStringLiteral("AlarmHistoryFrm"));
    setWindowTitle(QStringLiteral("Alert History"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("dialog-warning")));
    m_query = std::make_unique<OraQuery>();
    DefineAlertRecordFields(*m_records);
    m_records->setIndexFieldNames(QStringLiteral("ALERT_DATE;ALERT_TIME"));
    m_records->open();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrRefresh"));
    connect(m_timer, &QTimer::timeout, this, &TAlarmHistoryFrm::TimerTick);
    buildControls();
}

TAlarmHistoryFrm::~TAlarmHistoryFrm()
{
    finish();
    m_model->SetDataSet(nullptr);
}

// Every way the window goes ends here once: the log is written (again) and the timer stops.
void TAlarmHistoryFrm::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer->stop();
    saveLog();
    m_query->close();
}

void TAlarmHistoryFrm::buildControls()
{
    lblFrom = new QLabel(QStringLiteral("Alert From :"), this);
    lblFrom->setObjectName(QStringLiteral("lblFrom"));
    edtFromDate = new QDateEdit(this);
    edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
    edtFromDate->setCalendarPopup(true);
    edtFromTime = new QTimeEdit(this);
    edtFromTime->setObjectName(QStringLiteral("edtFromTime"));
    edtFromTime->setDisplayFormat(QLatin1String(kTimeFormat));
    lblTo = new QLabel(QStringLiteral("To :"), this);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    edtToDate = new QDateEdit(this);
    edtToDate->setObjectName(QStringLiteral("edtToDate"));
    edtToDate->setCalendarPopup(true);
    edtToTime = new QTimeEdit(this);
    edtToTime->setObjectName(QStringLiteral("edtToTime"));
    edtToTime->setDisplayFormat(QLatin1String(kTimeFormat));
    lblLastRefresh = new QLabel(QStringLiteral("Last refresh at :"), this);
    lblLastRefresh->setObjectName(QStringLiteral("lblLastRefresh"));
    auto *top = new QHBoxLayout;
    top->addWidget(lblFrom);
    top->addWidget(edtFromDate);
    top->addWidget(edtFromTime);
    top->addSpacing(12);
    top->addWidget(lblTo);
    top->addWidget(edtToDate);
    top->addWidget(edtToTime);
    top->addSpacing(12);
    top->addWidget(lblLastRefresh, 1);

    splAlerts = new QSplitter(Qt::Vertical, this);
    splAlerts->setObjectName(QStringLiteral("splAlerts"));
    grdAlerts = new QTableView(splAlerts);
    grdAlerts->setObjectName(QStringLiteral("grdAlerts"));
    grdAlerts->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAlerts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdAlerts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAlerts->verticalHeader()->setVisible(false);
    grdAlerts->verticalHeader()->setDefaultSectionSize(grdAlerts->fontMetrics().height() + 8);
    grdAlerts->setWordWrap(false);
    grdAlerts->horizontalHeader()->setStretchLastSection(true);
    m_model = new TAlarmGridModel(this);
    m_model->SetColumns({{QStringLiteral("EVENT_STATUS"), QStringLiteral("Status")},
        {QStringLiteral("DATA_SOURCE"), QStringLiteral("Datasource")},
        {QStringLiteral("ALERT_DATE"), QStringLiteral("Date")},
        {QStringLiteral("ALERT_TIME"), QStringLiteral("Time")},
        {QStringLiteral("ALERT_TYPE"), QStringLiteral("Type")},
        {QStringLiteral("EVENT_NAME"), QStringLiteral("Alert")},
        {QStringLiteral("EVENT_VALUE"), QStringLiteral("Value")}});
    m_model->SetDataSet(m_records.get());
    grdAlerts->setModel(m_model);
    grdAlerts->horizontalHeader()->resizeSection(0, 80);
    grdAlerts->horizontalHeader()->resizeSection(1, 160);
    grdAlerts->horizontalHeader()->resizeSection(4, 70);
    grdAlerts->horizontalHeader()->resizeSection(5, 260);

    chtValues = new QChartView(splAlerts);
    chtValues->setObjectName(QStringLiteral("chtValues"));
    chtValues->setRenderHint(QPainter::Antialiasing);
    chtValues->setMinimumHeight(150);
    chtValues->chart()->legend()->hide();
    chtValues->chart()->setMargins(QMargins(4, 4, 4, 4));
    splAlerts->addWidget(grdAlerts);
    splAlerts->addWidget(chtValues);
    splAlerts->setStretchFactor(0, 3);
    splAlerts->setStretchFactor(1, 1);

    lblLogProblem = new QLabel(this);
    lblLogProblem->setObjectName(QStringLiteral("lblLogProblem"));
    lblLogProblem->setWordWrap(true);
    lblLogProblem->setVisible(false);
    btnRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblLogProblem, 1);
    bottom->addStretch();
    bottom->addWidget(btnRefresh);
    bottom->addWidget(btnClose);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(splAlerts, 1);
    main->addLayout(bottom);

    connect(btnRefresh, &QPushButton::clicked, this, &TAlarmHistoryFrm::btnRefreshClick);
    connect(btnClose, &QPushButton::clicked, this, &TAlarmHistoryFrm::btnCloseClick);
    connect(grdAlerts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TAlarmHistoryFrm::currentRowChanged);
    // A "To" the user sets stays where it is put.
    const auto userSetTo = [this] {
        if (!m_settingRange)
            m_toFollowsClock = false;
    };
    connect(edtToDate, &QDateEdit::dateChanged, this, userSetTo);
    connect(edtToTime, &QTimeEdit::timeChanged, this, userSetTo);
}

QDateTime TAlarmHistoryFrm::now() const
{
    const QDateTime t = m_clock();
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

QMdiSubWindow *TAlarmHistoryFrm::Init(TBarConnection *connection, TMainFrm *mainForm)
{
    PrepareForm(this);
    if (!connection || !connection->Session)
        return nullptr;
    m_session = connection->Session;
    m_dataSource = m_session->server();
    m_query->setSession(m_session.get());
    const QString windowName = windowTitle();
    QMdiSubWindow *frame = nullptr;
    if (mainForm) {
        frame = mainForm->RegisterConnectionWindow(this, connection, windowName, false);
        frame->setWindowIcon(windowIcon());
        frame->resize(1040, 480);
    }
    const QString caption
        = TranslateString(QStringLiteral("strAlertHistoryFor"), QStringLiteral("Alert History for "))
        + m_dataSource;
    setWindowTitle(caption);
    if (frame)
        frame->setWindowTitle(caption);

    const QDateTime start = now();
    m_settingRange = true;
    edtFromDate->setDate(start.date());
    edtFromTime->setTime(QTime(0, 0));
    m_settingRange = false;
    setTo(start);

    const TAlarmOptions options = ReadAlarmOptions();
    m_log.SetFileName(AlertLogFileName(options));
    QString problem;
    if (!m_log.Load(*m_records, &problem))
        showLogProblem(problem);
    m_records->setIndexFieldNames(QStringLiteral("ALERT_DATE;ALERT_TIME"));
    m_notifyDesktop = options.NotifyDesktop;
    m_timer->setInterval(options.RefreshInterval * 1000);
    m_timer->start();
    btnRefreshClick();
    return frame;
}

void TAlarmHistoryFrm::setTo(const QDateTime &to)
{
    m_settingRange = true;
    edtToDate->setDate(to.date());
    edtToTime->setTime(to.time());
    m_settingRange = false;
}

void TAlarmHistoryFrm::followClock()
{
    if (m_toFollowsClock)
        setTo(now());
}

void TAlarmHistoryFrm::SetRange(const QDateTime &from, const QDateTime &to)
{
    m_settingRange = true;
    edtFromDate->setDate(from.date());
    edtFromTime->setTime(from.time());
    m_settingRange = false;
    if (to.isValid()) {
        edtToDate->setDate(to.date());
        edtToTime->setTime(to.time());
        m_toFollowsClock = false;
    } else {
        m_toFollowsClock = true;
        followClock();
    }
}

QDateTime TAlarmHistoryFrm::RangeFrom() const
{
    return QDateTime(edtFromDate->date(), edtFromTime->time());
}

QDateTime TAlarmHistoryFrm::RangeTo() const
{
    return QDateTime(edtToDate->date(), edtToTime->time());
}

void TAlarmHistoryFrm::SetNotifier(std::unique_ptr<TAlertNotifier> notifier)
{
    if (notifier)
        m_notifier = std::move(notifier);
}

bool TAlarmHistoryFrm::windowIsActive() const
{
    if (!isActiveWindow())
        return false;
    const auto *frame = qobject_cast<const QMdiSubWindow *>(parentWidget());
    return !frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame;
}

QString TAlarmHistoryFrm::LastRefreshText() const
{
    return lblLastRefresh->text();
}

void TAlarmHistoryFrm::TimerTick()
{
    if (!m_session)
        return;
    const QDateTime at = now();
    if (!m_session->connected()) {
        lblLastRefresh->setText(TranslateString(QStringLiteral("strAlertNotConnected"),
            QStringLiteral("The connection is closed: no alert is checked.")));
        return;
    }
    QString problem;
    if (LoadAlertDefinitions(*m_definitions, &problem) == TAlertFileState::Damaged)
        showLogProblem(problem);
    const QList<TAlertCheckResult> results
        = RunAlertChecks(*m_definitions, *m_query, *m_records, m_dataSource, at);
    bool recorded = false;
    for (const TAlertCheckResult &r : results)
        recorded = recorded || r.Recorded;
    if (recorded) {
        saveLog();
        QApplication::beep();
    }
    for (const TAlertCheckResult &r : AlertsToNotify(results, m_notifyDesktop, windowIsActive()))
        m_notifier->Notify(windowTitle(),
            r.Status + QStringLiteral(": ") + r.EventName + QStringLiteral(" (") + r.EventValue
                + QLatin1Char(')'));
    lblLastRefresh->setText(
        TranslateString(QStringLiteral("strAlertLastRefresh"), QStringLiteral("Last refresh at : "))
        + QLocale().toString(at, QLocale::ShortFormat));
    followClock();
    btnRefreshClick();
}

void TAlarmHistoryFrm::btnRefreshClick()
{
    followClock();
    const QDateTime from = RangeFrom();
    const QDateTime to = RangeTo();
    // One date-time each side: a record of a later day counts whatever its time of day.
    const QString filter
        = QStringLiteral("((ALERT_DATE > %1) or ((ALERT_DATE = %1) and (ALERT_TIME >= %2))) and "
                         "((ALERT_DATE < %3) or ((ALERT_DATE = %3) and (ALERT_TIME <= %4)))")
              .arg(isoLiteral(from.date()), isoLiteral(from.time()), isoLiteral(to.date()),
                  isoLiteral(to.time()));
    m_records->setFiltered(false);
    m_records->setFilter(filter);
    m_records->setFiltered(true);
    // The chosen record stays chosen while it is in the range (every change of the records resets
    // the grid, so it is found again by its values).
    const QVariantList chosen = m_chosen;
    m_chosen.clear();
    for (int row = 0; !chosen.isEmpty() && row < m_records->recordCount(); ++row)
        if (recordValues(row) == chosen) {
            grdAlerts->setCurrentIndex(m_model->index(row, 0));
            break;
        }
    UpdateChart();
}

QVariantList TAlarmHistoryFrm::recordValues(int row) const
{
    QVariantList values;
    for (int f = 0; f < m_records->fieldCount(); ++f)
        values << m_records->rowValue(row, f);
    return values;
}

void TAlarmHistoryFrm::currentRowChanged(const QModelIndex &current)
{
    if (current.isValid())
        m_chosen = recordValues(current.row());
    UpdateChart();
}

void TAlarmHistoryFrm::UpdateChart()
{
    QChart *chart = chtValues->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis); // which hands it back to be deleted
        delete axis;
    }
    int row = grdAlerts->currentIndex().isValid() ? grdAlerts->currentIndex().row()
                                                  : m_records->recordCount() - 1;
    QString name;
    // The newest record with a value when none is chosen.
    for (; row >= 0 && name.isEmpty(); --row) {
        const QString status
            = m_records->rowValue(row, m_records->fieldIndex(QStringLiteral("EVENT_STATUS"))).toString();
        if (status != QLatin1String(kAlertErrorStatus) || grdAlerts->currentIndex().isValid())
            name = AlertDefinitionName(
                m_records->rowValue(row, m_records->fieldIndex(QStringLiteral("EVENT_NAME"))).toString());
    }
    const QList<TAlertPoint> points
        = name.isEmpty() ? QList<TAlertPoint>() : AlertValues(*m_records, name, m_dataSource);
    chart->setTitle(points.isEmpty() ? QString() : name);
    if (points.isEmpty())
        return;
    auto *line = new QLineSeries(chart);
    auto *dots = new QScatterSeries(chart);
    dots->setMarkerSize(7);
    double low = points.first().Value;
    double high = low;
    for (const TAlertPoint &p : points) {
        line->append(double(p.At.toMSecsSinceEpoch()), p.Value);
        dots->append(double(p.At.toMSecsSinceEpoch()), p.Value);
        low = qMin(low, p.Value);
        high = qMax(high, p.Value);
    }
    chart->addSeries(line);
    chart->addSeries(dots);
    auto *x = new QDateTimeAxis(chart);
    const qint64 span = points.first().At.secsTo(points.last().At);
    x->setFormat(span > 24 * 3600 ? QStringLiteral("dd.MM. HH:mm") : QStringLiteral("HH:mm:ss"));
    // A little room on either side, so a single point still has a span to stand in.
    const qint64 room = qMax<qint64>(5, span / 10);
    x->setRange(points.first().At.addSecs(-room), points.last().At.addSecs(room));
    x->setTickCount(5);
    auto *y = new QValueAxis(chart);
    const double pad = qMax(1.0, (high - low) * 0.1);
    y->setRange(low - pad, high + pad);
    y->setTickCount(3);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *series :
        {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(dots)}) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

bool TAlarmHistoryFrm::saveLog()
{
    QString problem;
    if (!m_log.Save(*m_records, &problem)) {
        showLogProblem(problem);
        return false;
    }
    if (!m_logProblem.isEmpty() && !m_log.Damaged()) {
        m_logProblem.clear();
        lblLogProblem->clear();
        lblLogProblem->setVisible(false);
    }
    return true;
}

void TAlarmHistoryFrm::showLogProblem(const QString &text)
{
    m_logProblem = text;
    lblLogProblem->setText(text);
    lblLogProblem->setVisible(!text.isEmpty());
}

void TAlarmHistoryFrm::btnCloseClick()
{
    m_log.SetFileName(AlertLogFileName(ReadAlarmOptions()));
    QString problem;
    if (!m_log.Damaged() && !m_log.Save(*m_records, &problem)) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, windowTitle(), problem);
        return;
    }
    m_timer->stop();
    m_query->close();
    m_finished = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TAlarmHistoryFrm::closeEvent(QCloseEvent *event)
{
    finish();
    QWidget::closeEvent(event);
}
