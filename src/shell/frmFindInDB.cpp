// The database search window. The schema list is read once, directly on the session, when the
// window is initialised; every search runs as a job and its finished signal brings the rows
// back, so nothing waits on the user-interface thread.
#include "shell/frmFindInDB.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "platform/FormSetup.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/DataSetModel.h"
#include "shell/Icons.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace {

// The English caption; PrepareForm may turn it into the interface language, so later code uses
// m_windowName instead.
const QString kWindowName = QStringLiteral("Find in DB");

// A search by a user without access to the DBA_ views fails with the server's bare message;
// one more line says what would make it work.
QString withHint(const QString &message)
{
    // ORA-00942 means the table or view does not exist, ORA-01031 insufficient privileges. The
    // code must open the message; other errors pass through unchanged.
    if (message.startsWith(QLatin1String("ORA-00942")) || message.startsWith(QLatin1String("ORA-01031")))
        return message + QStringLiteral("\n\n")
            + TranslateString(QStringLiteral("strSearchNeedsDbaViews"),
                QStringLiteral("The search reads DBA_OBJECTS, DBA_TAB_COLUMNS and DBA_SOURCE: connect as a "
                               "user who may read the DBA_ views (SELECT ANY DICTIONARY or the DBA role)."));
    return message;
}

} // namespace

// The window has no session until Init is called; before that, btnSearchClick goes no further than
// the disconnected notice.
TFindInDBFrm::TFindInDBFrm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FindInDBFrm"));
    setWindowTitle(kWindowName);
    setWindowIcon(ThemeIcon(QStringLiteral("edit-find")));
    buildControls();
    PrepareForm(this);
    // The caption in the interface language: the window name in the captions Init sets.
    m_windowName = windowTitle();
}

// The model is a child of the window and is deleted after the members, while it holds only a plain
// pointer to m_result. Clearing that pointer first keeps it from dangling in between.
TFindInDBFrm::~TFindInDBFrm()
{
    // The grid lets go of the rows before they go; a search still running is broken off.
    m_model->SetDataSet(nullptr);
    m_job.reset();
    m_result.reset();
}

void TFindInDBFrm::buildControls()
{
    auto *lblSearchText = new QLabel(QStringLiteral("Text :"), this);
    lblSearchText->setObjectName(QStringLiteral("lblSearchText"));
    edtSearchText = new QLineEdit(this);
    edtSearchText->setObjectName(QStringLiteral("edtSearchText"));
    lblSearchText->setBuddy(edtSearchText);

    gbObjectOptions = new QGroupBox(QStringLiteral("Object Options"), this);
    gbObjectOptions->setObjectName(QStringLiteral("gbObjectOptions"));
    chkObjectNames = new QCheckBox(QStringLiteral("Object Names"), gbObjectOptions);
    chkObjectNames->setObjectName(QStringLiteral("chkObjectNames"));
    chkObjectNames->setChecked(true);
    chkColomnNames = new QCheckBox(QStringLiteral("Column Names"), gbObjectOptions);
    chkColomnNames->setObjectName(QStringLiteral("chkColomnNames"));
    chkProcedureSource = new QCheckBox(QStringLiteral("Procedure Source"), gbObjectOptions);
    chkProcedureSource->setObjectName(QStringLiteral("chkProcedureSource"));
    auto *options = new QVBoxLayout(gbObjectOptions);
    options->addWidget(chkObjectNames);
    options->addWidget(chkColomnNames);
    options->addWidget(chkProcedureSource);

    auto *lblTextPositions = new QLabel(QStringLiteral("Text Positions :"), this);
    lblTextPositions->setObjectName(QStringLiteral("lblTextPositions"));
    cbTextPositions = new QComboBox(this);
    cbTextPositions->setObjectName(QStringLiteral("cbTextPositions"));
    cbTextPositions->setEditable(true);
    // The chosen mode goes to BuildDatabaseSearchSQL as text, not as an index, so the entries are
    // built from named constants.
    cbTextPositions->addItems({QString::fromLatin1(kTextOccursAnywhere), QString::fromLatin1(kStartWithText),
        QString::fromLatin1(kExactMatch)});
    cbTextPositions->setCurrentIndex(0);
    lblTextPositions->setBuddy(cbTextPositions);

    auto *lblSchemaList = new QLabel(QStringLiteral("Schema List"), this);
    lblSchemaList->setObjectName(QStringLiteral("lblSchemaList"));
    lboxSchema = new QListWidget(this);
    lboxSchema->setObjectName(QStringLiteral("lboxSchema"));
    // A plain click switches a row on or off, so several schemas can be picked without holding a
    // key.
    lboxSchema->setSelectionMode(QAbstractItemView::MultiSelection);
    lboxSchema->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 14);
    lblSchemaList->setBuddy(lboxSchema);

    btnSearch = new QPushButton(ThemeIcon(QStringLiteral("edit-find")), QStringLiteral("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setDefault(true);
    btnClose = new QPushButton(ThemeIcon(QStringLiteral("window-close")), QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnSearch, &QPushButton::clicked, this, &TFindInDBFrm::btnSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &TFindInDBFrm::btnCloseClick);
    // Enter in the text field takes the same path as the button. It works even while the button is
    // disabled, which is why btnSearchClick makes its own checks.
    connect(edtSearchText, &QLineEdit::returnPressed, this, &TFindInDBFrm::btnSearchClick);

    // Left: the text, the options and the match mode; middle: the schemas; right: the buttons.
    auto *criteria = new QGridLayout;
    criteria->addWidget(lblSearchText, 0, 0);
    criteria->addWidget(edtSearchText, 0, 1);
    criteria->addWidget(gbObjectOptions, 1, 0, 1, 2);
    criteria->addWidget(lblTextPositions, 2, 0);
    criteria->addWidget(cbTextPositions, 2, 1);
    criteria->setRowStretch(3, 1);
    criteria->setColumnStretch(1, 1);

    auto *schemas = new QVBoxLayout;
    schemas->addWidget(lblSchemaList);
    schemas->addWidget(lboxSchema, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnClose);
    buttons->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addLayout(criteria, 3);
    top->addLayout(schemas, 2);
    top->addLayout(buttons);

    gbResult = new QGroupBox(QStringLiteral("Result"), this);
    gbResult->setObjectName(QStringLiteral("gbResult"));
    grdResult = new QTableView(gbResult);
    grdResult->setObjectName(QStringLiteral("grdResult"));
    grdResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdResult->setAlternatingRowColors(true);
    grdResult->setWordWrap(false);
    grdResult->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grdResult->horizontalHeader()->setStretchLastSection(true);
    grdResult->horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QLatin1Char('M')) * 14);
    m_model = new TDataSetModel(this);
    // Each pair is the field name in the query's rows and the heading above the column. The last
    // column stretches, and fitColumns leaves it alone for that reason.
    m_model->SetColumns({{QStringLiteral("OBJECT_NAME"), QStringLiteral("Object Name")},
        {QStringLiteral("OBJECT_TYPE"), QStringLiteral("Object Type")},
        {QStringLiteral("RESULT_TYPE"), QStringLiteral("Type")},
        {QStringLiteral("OWNER"), QStringLiteral("Owner")}});
    grdResult->setModel(m_model);
    // The model fetches further rows as the grid scrolls, and the count in the status bar follows.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TFindInDBFrm::showRowCount);
    auto *result = new QVBoxLayout(gbResult);
    result->addWidget(grdResult);

    sbFind = new QStatusBar(this);
    sbFind->setObjectName(QStringLiteral("sbFind"));
    sbFind->setSizeGripEnabled(false);
    m_statusConnection = new QLabel(sbFind);
    m_statusConnection->setObjectName(QStringLiteral("pnlConnection"));
    m_statusSearch = new QLabel(sbFind);
    m_statusSearch->setObjectName(QStringLiteral("pnlSearch"));
    sbFind->addWidget(m_statusConnection);
    sbFind->addWidget(m_statusSearch, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(top);
    layout->addWidget(gbResult, 1);
    layout->addWidget(sbFind);

    // Each call places the second control right after the first, so the calls must run in chain
    // order.
    setTabOrder(edtSearchText, chkObjectNames);
    setTabOrder(chkObjectNames, chkColomnNames);
    setTabOrder(chkColomnNames, chkProcedureSource);
    setTabOrder(chkProcedureSource, cbTextPositions);
    setTabOrder(cbTextPositions, lboxSchema);
    setTabOrder(lboxSchema, btnSearch);
    setTabOrder(btnSearch, btnClose);
    setTabOrder(btnClose, grdResult);
}

QMdiSubWindow *TFindInDBFrm::Init(TBarConnection *connection, TMainFrm *mainForm)
{
    // Without a connection nothing is set and the window stays unusable for searching.
    if (!connection)
        return nullptr;
    // Shared ownership: the session stays alive for this window even if the connection bar lets go
    // of it.
    m_session = connection->Session;
    m_connectionName = connection->objectName();
    const TLoginParams &params = connection->LoginParams;
    const QString serverUser = params.Server + QLatin1Char('/') + params.UserName;
    setWindowTitle(serverUser + QStringLiteral(" - ") + m_windowName);
    m_statusConnection->setText(serverUser);

    QMdiSubWindow *frame = nullptr;
    // Without a main window there is no frame and the result is null, but the session, the caption
    // and the schema list are still set up.
    if (mainForm) {
        // Disconnect leaves this window open with its results, but it searches no more: a
        // search would log the session in again behind the user's back.
        frame = mainForm->RegisterConnectionWindow(this, connection, m_windowName, false);
        frame->setWindowIcon(windowIcon());
        // expandedTo takes the larger value in each direction: a hint of 700 x 800 gives 900 x
        // 800.
        frame->resize(frame->sizeHint().expandedTo(QSize(900, 640)));
    }
    if (m_session)
        connect(m_session.get(), &OraSession::connectionChanged, this, &TFindInDBFrm::connectionChanged);
    fillSchemaList();
    edtSearchText->setFocus();
    return frame;
}

void TFindInDBFrm::connectionChanged(bool connected)
{
    // A reconnect during a search leaves the button off; searchDone turns it on when the job ends.
    btnSearch->setEnabled(connected && !m_job);
    if (!connected)
        m_statusSearch->setText(TranslateString(QStringLiteral("strSearchDisconnected"),
            QStringLiteral("Disconnected. Connect again and open a new search window to search.")));
}

// An error part way through leaves the names read so far in the list; the window stays open in
// either case.
void TFindInDBFrm::fillSchemaList()
{
    lboxSchema->clear();
    if (!m_session)
        return;
    try {
        OraQuery q(m_session.get());
        q.setSQL(SqlAllUsers());
        q.open();
        for (q.first(); !q.eof(); q.next())
            lboxSchema->addItem(q.text(QStringLiteral("USERNAME")));
    } catch (const OraError &e) {
        showMessage(QMessageBox::Critical, e.message());
        return;
    } catch (const std::exception &e) {
        showMessage(QMessageBox::Critical, QString::fromLocal8Bit(e.what()));
        return;
    }
    // The user's own schema is where most searches start.
    const QList<QListWidgetItem *> own
        = lboxSchema->findItems(m_session->userName().toUpper(), Qt::MatchExactly);
    if (!own.isEmpty()) {
        own.first()->setSelected(true);
        lboxSchema->scrollToItem(own.first());
    }
}

void TFindInDBFrm::btnSearchClick()
{
    if (m_job)
        return; // one search at a time
    if (!m_session || !m_session->connected()) {
        // Reuses the signal handler to disable the button and put the reason in the status bar,
        // without a message box.
        connectionChanged(false);
        return;
    }
    // The text is not trimmed, so a single space counts as something to search for.
    if (edtSearchText->text().isEmpty()) {
        showMessage(QMessageBox::Warning,
            TranslateString(QStringLiteral("strNoSearchText"), QStringLiteral("No search text specified.")));
        return;
    }
    if (!chkObjectNames->isChecked() && !chkColomnNames->isChecked() && !chkProcedureSource->isChecked()) {
        showMessage(QMessageBox::Warning,
            TranslateString(QStringLiteral("strSelectObjectOption"),
                QStringLiteral("You must select one Object Options.")));
        return;
    }
    QStringList owners;
    // The names are turned into SQL literals here because they are joined with commas into the
    // statement, as in 'HR','SCOTT'. They follow the order of the list, not of the clicks.
    for (int i = 0; i < lboxSchema->count(); ++i)
        if (lboxSchema->item(i)->isSelected())
            owners << QuoteLiteral(lboxSchema->item(i)->text());
    if (owners.isEmpty()) {
        showMessage(QMessageBox::Warning,
            TranslateString(
                QStringLiteral("strSelectSchema"), QStringLiteral("You must select one Schema Name.")));
        return;
    }

    // The model must drop its pointer before the old rows are freed. The grid is then empty while
    // the new search runs.
    m_model->SetDataSet(nullptr);
    m_result.reset();
    const QString sql = BuildDatabaseSearchSQL(edtSearchText->text(), chkObjectNames->isChecked(),
        chkColomnNames->isChecked(), cbTextPositions->currentText(), owners.join(QLatin1Char(',')),
        chkProcedureSource->isChecked());
    // From here until searchDone or closeEvent, a non-null m_job is what marks a search as
    // running.
    m_job = StartDBQuery(sql, m_session.get());
    connect(m_job.get(), &TDBQuery::finished, this, &TFindInDBFrm::searchDone);
    btnSearch->setEnabled(false);
    m_statusSearch->setText(TranslateString(QStringLiteral("strSearching"), QStringLiteral("Searching...")));
}

void TFindInDBFrm::searchDone()
{
    // closeEvent may have dropped the job already; there is nothing to show then.
    if (!m_job)
        return;
    // Moving the job out ends the running state at once, so a new search can start from the
    // message box's event loop or a searchFinished handler. The local pointer keeps the old job
    // alive until this method returns.
    const std::unique_ptr<TDBQuery> job = std::move(m_job);
    const TThreadResult r = job->Result();
    btnSearch->setEnabled(m_session && m_session->connected());
    if (r.Status == TJobStatus::Succeeded) {
        // The rows change owner from the job to m_result, as the grid goes on reading them after
        // the job is gone.
        m_result = job->TakeResultSet();
        m_model->SetDataSet(m_result.get());
        // Runs after the model has its rows, because the widths are measured from them.
        fitColumns();
        showRowCount();
    } else {
        m_statusSearch->setText(
            TranslateString(QStringLiteral("strSearchFailed"), QStringLiteral("Search failed.")));
        // Any status other than Succeeded ends up here. The button and the status text are already
        // set, so the window is up to date behind the box.
        showMessage(QMessageBox::Critical, withHint(r.Message));
    }
    Q_EMIT searchFinished();
}

// Each column as wide as its widest fetched text, but never so wide that one long column name
// pushes the others out of sight; the last column takes what is left.
void TFindInDBFrm::fitColumns()
{
    // With an M 10 pixels wide the limit is 300: a column needing 420 is cut to 300, one needing
    // 180 keeps 180.
    const int widest = grdResult->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30;
    for (int c = 0; c + 1 < m_model->columnCount(); ++c) {
        grdResult->resizeColumnToContents(c);
        grdResult->setColumnWidth(c, qMin(grdResult->columnWidth(c), widest));
    }
}

// The count covers only the rows fetched so far, so it can grow after the search has ended. No
// match reads "0 rows".
void TFindInDBFrm::showRowCount()
{
    const int rows = m_model->rowCount();
    const bool more = m_model->canFetchMore(QModelIndex());
    m_statusSearch->setText((rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows))
        + (more ? QStringLiteral(" (more as you scroll)") : QString()));
}

void TFindInDBFrm::btnCloseClick()
{
    // Inside the main window the parent is the MDI frame. Closing only this widget would leave an
    // empty frame behind; closing the frame closes the widget too, so closeEvent still runs.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TFindInDBFrm::closeEvent(QCloseEvent *event)
{
    // Closing breaks off a search still running and lets go of the rows.
    m_model->SetDataSet(nullptr);
    m_job.reset();
    m_result.reset();
    // searchDone does nothing for a job dropped here, so the button has to be turned on again at
    // this point. btnSearchClick still checks the connection itself.
    btnSearch->setEnabled(true);
    QWidget::closeEvent(event);
}

// Every message of the window passes through here, so a function given to SetMessageBox catches
// them all. The title names the server and user once Init has run.
void TFindInDBFrm::showMessage(QMessageBox::Icon icon, const QString &text)
{
    ShowMessageBox(m_messageBox, this, icon, windowTitle(), text);
}
