/*
 * Shows a one-row instance summary as a list of names and values, with a pie of the SGA parts
 * below it. Init comes first: it opens the session, binds both queries to it and calls Refresh,
 * which returns at once while there is no session. Refresh runs the queries one after the other
 * and holds m_busy meanwhile. That flag turns away a second refresh and makes closeEvent put off a
 * close until the reads are back.
 */
#include "monitor/frmDatabaseStatus.h"

#include "dbaccess/Util.h"
#include "monitor/MonitorQuery.h"
#include "monitor/MonitorViews.h"
#include "monitor/OraDBA.h"
#include "platform/FormSetup.h"
#include "platform/oracle/OraSession.h"
#include "shell/Icons.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPieSlice>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TDatabaseStatusFrm::TDatabaseStatusFrm(QWidget *parent)
    : QWidget(parent)
    , qTemp(std::make_unique<OraQuery>())
    , qStatus(std::make_unique<OraQuery>())
{
    setObjectName(QStringLiteral("DatabaseStatusFrm"));
    setWindowTitle(QStringLiteral("Database Status"));
    setWindowIcon(ThemeIcon(QStringLiteral("dialog-information")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbStatus"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *refresh = bar->addAction(ThemeIcon(QStringLiteral("view-refresh")), QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("btnRefresh"));
    connect(refresh, &QAction::triggered, this, &TDatabaseStatusFrm::Refresh);
    QAction *close = bar->addAction(ThemeIcon(QStringLiteral("window-close")), QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    // Inside the main window this widget sits in a QMdiSubWindow. Closing that frame passes the
    // close on to this widget, so closeEvent can still refuse it.
    connect(close, &QAction::triggered, this, [this] {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            this->close();
    });
    layout->addWidget(bar);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_details = NewValueList(
        QStringLiteral("lvStatus"), QStringLiteral("Details"), QStringLiteral("Value"), splitter);
    m_pie = new QPieSeries;
    auto *chart = new QChart;
    chart->addSeries(m_pie);
    chart->setTitle(QStringLiteral("SGA Configuration"));
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setAnimationOptions(QChart::NoAnimation);
    m_chartView = new QChartView(chart, splitter);
    m_chartView->setObjectName(QStringLiteral("chChart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumHeight(260);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    layout->addWidget(NewStatusBar(QStringLiteral("sbStatus"), m_status, this));
}

// Defined here because the header only forward-declares OraQuery, and the unique_ptr members need
// the complete type to delete it.
TDatabaseStatusFrm::~TDatabaseStatusFrm() = default;

// Null does not always mean failure: it also comes back after a successful start without a main
// form, as there is no frame to return then.
QMdiSubWindow *TDatabaseStatusFrm::Init(TBarConnection *connection, TMainFrm *mainForm)
{
    PrepareForm(this);
    if (!connection || !connection->Session)
        return nullptr;
    QString error;
    m_session = OpenMonitorSession(connection, &error);
    if (!m_session) {
        ShowMonitorMessage(m_messageBox, this, QMessageBox::Critical, error);
        return nullptr;
    }
    m_connection = connection;
    m_mainForm = mainForm;
    // The bare title is kept for registering the window before the prefix goes on, giving for
    // example "ORCL/SCOTT - Database Status".
    const QString windowName = windowTitle();
    const QString serverUser
        = connection->LoginParams.Server + QLatin1Char('/') + connection->LoginParams.UserName;
    setWindowTitle(serverUser + QStringLiteral(" - ") + windowName);
    m_status[0]->setText(serverUser);
    // The queries get a plain pointer. The session outlives them because m_session is declared
    // before them and so is destroyed after them.
    qTemp->setSession(m_session.get());
    qStatus->setSession(m_session.get());
    QMdiSubWindow *frame = nullptr;
    if (mainForm) {
        frame = mainForm->RegisterConnectionWindow(this, connection, windowName, false);
        frame->setWindowIcon(windowIcon());
        frame->resize(720, 640);
    }
    Refresh();
    return frame;
}

void TDatabaseStatusFrm::Refresh()
{
    if (!m_session || m_busy)
        return;
    m_busy = true;
    qTemp->setSQL(OraDBA::StatusSummarySQL());
    QString failure = OpenOnWorker(*qTemp);
    m_details->clear();
    if (failure.isEmpty() && !qTemp->isEmpty()) {
        QList<QTreeWidgetItem *> items;
        for (int f = 0; f < qTemp->fieldCount(); ++f)
            items << new QTreeWidgetItem(QStringList {ToProperCase(qTemp->fieldDef(f).name), qTemp->text(f)});
        m_details->addTopLevelItems(items);
    }
    qTemp->close();
    // The second query runs only if the first worked, so failure holds at most one message and one
    // box is shown at the end.
    if (failure.isEmpty()) {
        qStatus->setSQL(OraDBA::StatusSgaSQL());
        failure = OpenOnWorker(*qStatus);
    }
    m_pie->clear();
    if (failure.isEmpty()) {
        // The sum has to be complete before the first slice is added, since labels depend on the
        // share. With parts of 300, 90 and 10 the total is 400: 75% and 22.5% are labelled, 2.5%
        // is not.
        double total = 0;
        for (int r = 0; r < qStatus->recordCount(); ++r)
            total += qStatus->rowValue(r, 1).toDouble();
        for (int r = 0; r < qStatus->recordCount(); ++r) {
            const QString detail = qStatus->rowText(r, 0);
            const double value = qStatus->rowValue(r, 1).toDouble();
            QPieSlice *slice
                = m_pie->append(detail + QStringLiteral(" ") + QLocale().toString(value, 'f', 2), value);
            // Slices too thin to carry a label are named by the legend alone.
            slice->setLabelVisible(total > 0 && value / total >= 0.04);
        }
    }
    m_status[1]->setText(QStringLiteral("Last refreshed at ")
        + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    // Cleared before the pending close is carried out, because closeEvent would refuse it again
    // while the flag is set.
    m_busy = false;
    if (!failure.isEmpty())
        ShowMonitorMessage(m_messageBox, this, QMessageBox::Critical, failure);
    if (m_closePending)
        close();
}

QString TDatabaseStatusFrm::StatusText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_status[panel]->text() : QString();
}

void TDatabaseStatusFrm::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        m_closePending = true;
        event->ignore();
        return;
    }
    qTemp->close();
    qStatus->close();
    if (m_mainForm && m_connection)
        m_mainForm->ReleaseConnection(m_connection);
    // Forgetting the main form keeps a second close event from releasing the connection twice.
    m_mainForm = nullptr;
    QWidget::closeEvent(event);
}
