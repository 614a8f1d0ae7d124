// The SQL editor page. RunStatement is the one road every statement of the page takes (the
// user's text, COMMIT and ROLLBACK, the explain plan and the DBMS output calls): it starts a job
// on the page's session, waits in a local event loop, and records the outcome in the result
// grid, the window's status bar and Output list, and the page's and the shared history.
#include "sqleditor/frmSQLEditorFrame.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Translate.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"
#include "shell/OraBarConn.h"
#include "sqleditor/DBMSOutputPanel.h"
#include "sqleditor/HistoryModel.h"
#include "sqleditor/PlanTable.h"
#include "sqleditor/ResultGridModel.h"
#include "sqleditor/SQLHighlighter.h"
#include "sqleditor/SQLTextEdit.h"
#include "sqleditor/frmSQLEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// The caption of a page that has no file yet.
QString noName()
{
    return TranslateString(QStringLiteral("strNoName"), QStringLiteral("<No name>"));
}

QTableView *newGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setDefaultSectionSize(
        grid->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 10);
    return grid;
}

// The text of a selection with plain line breaks (a text cursor gives paragraph separators).
QString plainSelection(const QTextEdit *edit)
{
    QString text = edit->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

TSQLEditorFrameFrm::TSQLEditorFrameFrm(TSQLEditorFrm *editorWindow, QWidget *parent)
    : QWidget(parent)
    , m_editorWindow(editorWindow)
    , m_session(std::make_unique<OraSession>()) // made disconnected; InitPage connects it
    , m_history(std::make_unique<RecordTable>())
    , m_planTable(std::make_unique<RecordTable>())
{
    setObjectName(QStringLiteral("SQLEditorFrameFrm"));
    m_caption = noName();
    buildControls();
    defineHistory();
    DefinePlanTable(*m_planTable);
}

TSQLEditorFrameFrm::~TSQLEditorFrameFrm()
{
    stopFetch();
    CancelRunning(false);
    m_dbmsOutput->Timer()->stop();
    m_resultModel->SetDataSet(nullptr);
    m_historyModel->SetDataSet(nullptr);
    m_result.reset();
}

void TSQLEditorFrameFrm::buildControls()
{
    m_editor = new TSQLTextEdit(this);
    m_editor->setObjectName(QStringLiteral("SQLEditor"));
    m_editor->setAcceptRichText(false);
    m_editor->setLineWrapMode(QTextEdit::NoWrap);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Monospace"), 10);
    mono.setStyleHint(QFont::TypeWriter);
    m_editor->setFont(mono);
    m_editor->setTabStopDistance(m_editor->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    m_highlighter = new TSQLHighlighter(m_editor->document());

    m_pc = new QTabWidget(this);
    m_pc->setObjectName(QStringLiteral("pc"));
    m_pc->setTabPosition(QTabWidget::South);
    m_pc->setDocumentMode(true);

    // Result
    m_grid = newGrid(m_pc, "grdSQL");
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_resultModel = new TResultGridModel(this);
    m_resultModel->SetFetcher([this] { startFetch(); });
    m_grid->setModel(m_resultModel);
    m_grid->installEventFilter(this);
    m_pc->addTab(m_grid, QStringLiteral("Result"));

    // Explain Plan
    m_planTree = new QTreeWidget(m_pc);
    m_planTree->setObjectName(QStringLiteral("treeListExplain"));
    m_planTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_planTree->setColumnCount(5);
    m_planTree->setHeaderLabels({QStringLiteral("STEP NAME"), QStringLiteral("POSITION"),
        QStringLiteral("COST"), QStringLiteral("CARDINALITY"), QStringLiteral("BYTES")});
    m_planTree->header()->setDefaultSectionSize(
        m_planTree->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 8);
    m_pc->addTab(m_planTree, QStringLiteral("Explain Plan"));

    // DBMS Output
    m_dbmsOutput = new TDBMSOutputPanel(m_pc);
    m_dbmsOutput->setObjectName(QStringLiteral("tsDBMSOutput"));
    m_dbmsOutput->SetRunFunction([this](const QString &sql) { RunStatement(TTarget::None, false, sql); });
    m_dbmsOutput->SetErrorFunction([this](const QString &text) {
        if (m_editorWindow)
            m_editorWindow->ShowError(text);
    });
    connect(m_dbmsOutput, &TDBMSOutputPanel::lineReceived, this,
        [this] { m_pc->setCurrentWidget(m_dbmsOutput); });
    m_pc->addTab(m_dbmsOutput, QStringLiteral("DBMS Output"));

    // Query History
    auto *historyPage = new QSplitter(Qt::Vertical, m_pc);
    historyPage->setObjectName(QStringLiteral("tsQueryHistory"));
    m_historyGrid = newGrid(historyPage, "GridIndex");
    m_historyGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_historyGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_historyModel = new THistoryModel(this);
    m_historyGrid->setModel(m_historyModel);
    m_sqlResult = new QTextEdit(historyPage);
    m_sqlResult->setObjectName(QStringLiteral("redtSQLResult"));
    m_sqlResult->setReadOnly(true);
    m_sqlResult->setAcceptRichText(false);
    m_sqlResult->setFont(mono);
    m_sqlResult->setContextMenuPolicy(Qt::CustomContextMenu);
    historyPage->addWidget(m_historyGrid);
    historyPage->addWidget(m_sqlResult);
    historyPage->setStretchFactor(0, 3);
    historyPage->setStretchFactor(1, 1);
    m_pc->addTab(historyPage, QStringLiteral("Query History"));

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(m_editor);
    m_splitter->addWidget(m_pc);
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    m_splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TSQLEditorFrameFrm::showResultRow);
    connect(m_resultModel, &QAbstractItemModel::rowsInserted, this, &TSQLEditorFrameFrm::showResultRow);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &TSQLEditorFrameFrm::growColumns);
    connect(m_resultModel, &QAbstractItemModel::rowsInserted, this, &TSQLEditorFrameFrm::growColumns,
        Qt::QueuedConnection);
    // Queued: the failure comes from inside a view asking for rows, no place for a message box.
    connect(m_resultModel, &TDataSetModel::FetchFailed, this, &TSQLEditorFrameFrm::gridFetchFailed,
        Qt::QueuedConnection);
    connect(m_historyGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            const int row = m_historyModel->DataSetRow(current.row());
            if (row >= 0 && row != m_history->currentRow())
                m_history->setCurrentRow(row);
        });
    connect(
        m_historyGrid, &QAbstractItemView::doubleClicked, this, &TSQLEditorFrameFrm::historyDoubleClicked);

    auto popup = [this](QWidget *from) {
        return [this, from](const QPoint &pos) {
            if (m_editorWindow)
                m_editorWindow->PopupEditorMenu(from->mapToGlobal(pos));
        };
    };
    connect(m_editor, &QWidget::customContextMenuRequested, this, popup(m_editor));
    connect(m_sqlResult, &QWidget::customContextMenuRequested, this, popup(m_sqlResult));
}

void TSQLEditorFrameFrm::defineHistory()
{
    RecordTable &h = *m_history;
    h.addFieldDef(QStringLiteral("HISTORY_ID"), FieldType::Integer);
    h.addFieldDef(QStringLiteral("CONNECTION"), FieldType::String, 100);
    h.addFieldDef(QStringLiteral("STATUS"), FieldType::Integer);
    h.addFieldDef(QStringLiteral("START_TIME"), FieldType::Time);
    h.addFieldDef(QStringLiteral("STOP_TIME"), FieldType::Time);
    h.addFieldDef(QStringLiteral("EXECUTION_TIME"), FieldType::String, 30);
    h.addFieldDef(QStringLiteral("ROWS_PROCESSED"), FieldType::Float);
    h.addFieldDef(QStringLiteral("SQL"), FieldType::Memo);
    h.addFieldDef(QStringLiteral("SQL_RESULT"), FieldType::Memo);
    h.setIndexFieldNames(QStringLiteral("HISTORY_ID"));
    h.open();
    m_historyModel->SetDataSet(m_history.get());
    // The text under the grid follows the current row and its data.
    connect(m_history.get(), &DataSet::currentChanged, this, &TSQLEditorFrameFrm::showHistoryRow);
    connect(m_history.get(), &DataSet::dataChanged, this, &TSQLEditorFrameFrm::showHistoryRow);
}

bool TSQLEditorFrameFrm::InitPage(TBarConnection *connection)
{
    PrepareForm(this);
    // The history's captions, as the language has made them, are not cut off.
    QHeaderView *heading = m_historyGrid->horizontalHeader();
    for (int c = 0; c < heading->count(); ++c)
        heading->resizeSection(c, qMax(heading->sectionSize(c), heading->sectionSizeHint(c)));
    m_pc->setCurrentIndex(0);
    m_caption = noName();
    m_lastExecutionTime.clear();
    Q_EMIT captionChanged(m_caption);
    if (!connection || !connection->Session) {
        if (m_editorWindow)
            m_editorWindow->ShowError(
                TranslateString(QStringLiteral("strNoConnection"), QStringLiteral("No connection")));
        return false;
    }
    m_session->setParams(connection->Session->params());
    m_session->setLoginPrompt(false);
    try {
        m_session->connect();
    } catch (const OraError &e) {
        if (m_editorWindow)
            m_editorWindow->ShowError(e.message());
        return false;
    } catch (const std::exception &e) {
        if (m_editorWindow)
            m_editorWindow->ShowError(QString::fromLocal8Bit(e.what()));
        return false;
    }
    m_dbmsOutput->SetSession(m_session.get());
    m_history->open();
    m_planTable->open();
    return true;
}

QString TSQLEditorFrameFrm::serverUser(const QString &separator) const
{
    return m_session->server() + separator + m_session->userName();
}

int TSQLEditorFrameFrm::DBMSOutputBufferSize() const
{
    return m_dbmsOutput->BufferSize();
}

void TSQLEditorFrameFrm::detachGrid()
{
    stopFetch();
    m_resultModel->SetDataSet(nullptr);
    m_result.reset();
    m_gridHistoryId = 0;
}

// The rows after the first batch are fetched in the background as the grid scrolls to them:
// a slow batch freezes no window, and Stop ends it.
void TSQLEditorFrameFrm::startFetch()
{
    OraQuery *rows = m_result.get();
    if (!rows || m_runningJob) {
        m_resultModel->RowsArrived();
        return;
    }
    if (m_fetchThread.joinable())
        m_fetchThread.join(); // an earlier batch's thread, long done
    const quint64 generation = ++m_fetchGeneration;
    m_fetchStopped = false;
    m_running = true;
    if (m_editorWindow)
        m_editorWindow->UpdateRunState();
    m_fetchThread = std::thread([this, rows, generation] {
        OraQuery::TBatch batch;
        try {
            batch = rows->FetchBatch();
        } catch (const std::exception &e) {
            batch.Error = QString::fromLocal8Bit(e.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, rows, generation, batch = std::move(batch)]() mutable {
                fetchArrived(generation, rows, std::move(batch));
            },
            Qt::QueuedConnection);
    });
}

void TSQLEditorFrameFrm::fetchArrived(quint64 generation, OraQuery *rows, OraQuery::TBatch batch)
{
    if (generation != m_fetchGeneration || rows != m_result.get())
        return; // the grid has moved on
    if (m_fetchThread.joinable())
        m_fetchThread.join();
    m_running = false;
    const bool stopped = m_fetchStopped;
    if (stopped) {
        // Stop keeps the rows fetched so far and fetches no more; it is no error.
        batch.Error.clear();
        batch.More = false;
    }
    {
        const QSignalBlocker quiet(rows);
        rows->AddBatch(std::move(batch));
    }
    m_resultModel->RowsArrived();
    if (stopped)
        recordHistoryOutcome(m_gridHistoryId, TJobStatus::Cancelled, m_resultModel->rowCount(),
            QStringLiteral("CANCELLED"));
    if (m_editorWindow)
        m_editorWindow->UpdateRunState();
    showResultRow();
}

// Ends a background fetch at once (the grid is about to go): breaks its call and waits for it.
void TSQLEditorFrameFrm::stopFetch()
{
    if (!m_fetchThread.joinable())
        return;
    const bool fetching = m_resultModel->Fetching();
    if (fetching)
        m_session->breakExecution();
    m_fetchThread.join();
    ++m_fetchGeneration; // what it posted is dropped
    if (fetching)
        m_running = false;
}

void TSQLEditorFrameFrm::RunStatementAtCursor()
{
    if (m_runningJob)
        return;
    const QList<ScriptStatement> statements = SplitScript(m_editor->toPlainText());
    const int caretLine = m_editor->textCursor().blockNumber() + 1;
    const ScriptStatement *chosen = nullptr;
    for (const ScriptStatement &st : statements)
        if (st.line <= caretLine)
            chosen = &st; // the last one starting at or before the caret's line
    if (!chosen)
        return;
    m_pc->setCurrentWidget(m_grid);
    if (StartStatement(TTarget::Grid, true, chosen->text)) {
        const QTextBlock block = m_editor->document()->findBlockByNumber(chosen->line - 1);
        const qsizetype at = m_editor->toPlainText().indexOf(chosen->text, block.position());
        m_run->TextStart = int(at);
    }
}

void TSQLEditorFrameFrm::RunAsScript()
{
    if (m_runningJob || !m_script.isEmpty())
        return;
    const QTextCursor c = m_editor->textCursor();
    m_scriptLineOffset
        = c.hasSelection() ? m_editor->document()->findBlock(c.selectionStart()).blockNumber() : 0;
    m_script = SplitScript(c.hasSelection() ? plainSelection(m_editor) : m_editor->toPlainText());
    m_pc->setCurrentWidget(m_grid);
    runNextOfScript();
}

void TSQLEditorFrameFrm::runNextOfScript()
{
    while (!m_script.isEmpty()) {
        const ScriptStatement st = m_script.takeFirst();
        const int line = st.line + m_scriptLineOffset;
        if (!StartStatement(TTarget::Grid, true, st.text))
            continue;
        m_run->ScriptLine = line;
        return;
    }
}

void TSQLEditorFrameFrm::ExecuteStatement()
{
    m_pc->setCurrentWidget(m_grid);
    StartStatement(TTarget::Grid, true);
}

bool TSQLEditorFrameFrm::StartStatement(
    TTarget target, bool recordHistory, const QString &givenText, std::unique_ptr<OraQuery> *captured)
{
    if (m_runningJob)
        return false; // one statement at a time per page
    if (target == TTarget::Grid)
        detachGrid();
    QString text = givenText;
    int textStart = -1;
    if (text.isEmpty()) {
        const QTextCursor c = m_editor->textCursor();
        text = c.hasSelection() ? plainSelection(m_editor) : m_editor->toPlainText();
        textStart = c.hasSelection() ? c.selectionStart() : 0;
    }
    if (text.trimmed().isEmpty())
        return false;

    m_run = std::make_unique<TRun>();
    m_run->TextStart = textStart;
    m_run->Target = target;
    m_run->RecordHistory = recordHistory;
    m_run->Text = text;
    m_run->Captured = captured;
    m_run->Clock.start();
    m_running = true;
    if (m_editorWindow) {
        m_editorWindow->UpdateRunState();
        m_editorWindow->ShowRowInfo(0, 0, false, QString(), QString());
    }
    if (recordHistory) {
        m_run->HistoryId = m_history->recordCount() + 1;
        m_history->append();
        m_history->setValue(QStringLiteral("HISTORY_ID"), m_run->HistoryId);
        m_history->setValue(QStringLiteral("CONNECTION"), serverUser(QStringLiteral("/")).left(100));
        m_history->setValue(QStringLiteral("STATUS"), int(TJobStatus::NotFinished));
        m_history->setValue(QStringLiteral("START_TIME"), QDateTime::currentDateTime().time());
        m_history->setValue(QStringLiteral("SQL"), text);
        m_history->setValue(QStringLiteral("SQL_RESULT"), QStringLiteral("RUNNING"));
        m_history->post();
    }

    m_runningJob = StartDBQuery(text, m_session.get());
    connect(m_runningJob.get(), &TDBQuery::finished, this, &TSQLEditorFrameFrm::finishRun);
    if (m_runningJob->Status() != TJobStatus::NotFinished)
        QMetaObject::invokeMethod(this, &TSQLEditorFrameFrm::finishRun, Qt::QueuedConnection);
    return true;
}

TJobStatus TSQLEditorFrameFrm::RunStatement(
    TTarget target, bool recordHistory, const QString &givenText, std::unique_ptr<OraQuery> *captured)
{
    if (!StartStatement(target, recordHistory, givenText, captured))
        return TJobStatus::NotFinished;
    QPointer<TSQLEditorFrameFrm> self(this);
    TJobStatus status = TJobStatus::NotFinished;
    QEventLoop loop;
    connect(this, &TSQLEditorFrameFrm::runFinished, &loop, [&status, &loop](TJobStatus s) {
        status = s;
        loop.quit();
    });
    m_waitLoop = &loop;
    loop.exec(QEventLoop::AllEvents);
    if (self)
        m_waitLoop = nullptr;
    return status; // NotFinished when the page went while the statement ran
}

// The outcome of the statement started last: recorded in the history, its rows in the grid or
// with the caller, its error shown. Also the end of a cancelled statement (its job is gone).
void TSQLEditorFrameFrm::finishRun()
{
    if (!m_run)
        return;
    const std::unique_ptr<TRun> run = std::move(m_run);
    QPointer<TSQLEditorFrameFrm> self(this);
    const bool cancelled = !m_runningJob;
    const QDateTime stopped = QDateTime::currentDateTime();
    // Elapsed time from a monotonic clock: a statement that spans midnight would otherwise show
    // the difference of two times of day.
    const qint64 elapsed = run->Clock.elapsed();
    m_running = false;
    if (m_editorWindow)
        m_editorWindow->UpdateRunState();

    auto recordOutcome = [&](TJobStatus status, double rows, const QString &message) {
        if (!run->RecordHistory
            || !recordHistoryOutcome(run->HistoryId, status, rows, message, stopped.time(),
                QString::number(elapsed) + QStringLiteral(" msecs")))
            return;
        if (dmGenel)
            dmGenel->AddToHistory(run->Text, serverUser(QStringLiteral(" / ")));
    };

    // A statement of a script says how it went in a line of the output list.
    const auto scriptLine = [&](const QString &outcome) {
        if (run->ScriptLine > 0 && m_editorWindow)
            m_editorWindow->AddOutput(
                TranslateString(QStringLiteral("strScriptLine"), QStringLiteral("Line %1: %2"))
                    .arg(run->ScriptLine)
                    .arg(outcome));
    };

    if (cancelled) {
        recordOutcome(TJobStatus::Cancelled, 0, QStringLiteral("CANCELLED"));
        m_lastExecutionTime.clear();
        scriptLine(QStringLiteral("CANCELLED"));
        m_script.clear(); // Stop ends the script
        Q_EMIT runFinished(TJobStatus::Cancelled);
        return;
    }

    const std::unique_ptr<TDBQuery> job = std::move(m_runningJob);
    const TThreadResult r = job->Result();
    const bool query = job->HasResultSet();
    double rows = 0;
    if (r.Status != TJobStatus::ConnectFailed && r.Status != TJobStatus::StatementFailed) {
        if (query) {
            std::unique_ptr<OraQuery> rs = job->TakeResultSet();
            rows = rs->recordCount();
            if (run->Target == TTarget::Grid) {
                m_result = std::move(rs);
                QString dateFormat;
                try {
                    dateFormat = m_session->driverRef()->dateFormat();
                } catch (const std::exception &) {
                    // shown in ISO form
                }
                m_resultModel->SetDataSet(m_result.get(), dateFormat);
                m_gridHistoryId = run->RecordHistory ? run->HistoryId : 0;
                fitColumns();
            } else if (run->Target == TTarget::Capture && run->Captured) {
                *run->Captured = std::move(rs);
            }
        } else {
            rows = double(job->RowsAffected());
            if (m_editorWindow)
                m_editorWindow->ShowRowInfo(0, 0, false, QString(),
                    rows > 0 ? TSQLEditorFrm::RowsAffectedText(qint64(rows)) : QString());
        }
    } else {
        if (run->Target == TTarget::Grid)
            detachGrid();
        if (run->ScriptLine > 0) {
            scriptLine(r.Message); // a script goes on after an error, as SQL*Plus does
        } else if (m_editorWindow) {
            // The caret goes where the error is, before the box tells what it is.
            const int at = run->TextStart >= 0 ? ErrorPosition(run->Text, r.Message, r.ErrorOffset) : -1;
            if (at >= 0)
                m_editor->MarkPosition(run->TextStart + at);
            m_editorWindow->ShowError(r.Message);
            if (!self)
                return; // the page went while the box was open
            m_editorWindow->AddOutput(r.Message);
            if (IsSessionLostError(r.ErrorCode))
                offerReconnect();
            if (!self)
                return;
        }
    }
    if (r.Status != TJobStatus::ConnectFailed && r.Status != TJobStatus::StatementFailed)
        scriptLine(query   ? TSQLEditorFrm::RowsFetchedText(qint64(rows))
                : rows > 0 ? TSQLEditorFrm::RowsAffectedText(qint64(rows)).trimmed()
                           : r.Message);
    recordOutcome(r.Status, rows, r.Message);
    if (run->RecordHistory && !m_history->isEmpty())
        m_lastExecutionTime = m_history->text(QStringLiteral("EXECUTION_TIME"));
    else if (run->RecordHistory)
        m_lastExecutionTime.clear();
    if (run->Target == TTarget::Grid && m_result)
        showResultRow(); // with the execution time just recorded
    Q_EMIT runFinished(r.Status);
    if (self && !m_script.isEmpty())
        QMetaObject::invokeMethod(this, &TSQLEditorFrameFrm::runNextOfScript, Qt::QueuedConnection);
}

void TSQLEditorFrameFrm::CancelRunning(bool record)
{
    if (m_resultModel->Fetching()) {
        if (record) { // the batch comes back broken off, and the rows so far stay
            m_fetchStopped = true;
            m_session->breakExecution();
        } else {
            stopFetch();
        }
    }
    if (!m_runningJob || m_runningJob->Status() != TJobStatus::NotFinished)
        return;
    m_runningJob->Cancel();
    // Published after all (the statement ended as the break came): the outcome is dropped.
    detachGrid();
    m_runningJob.reset();
    if (record) {
        finishRun();
    } else {
        m_run.reset();
        m_running = false;
        if (m_waitLoop)
            m_waitLoop->quit();
    }
}

// Rows after the first batch come as the grid scrolls; when one of those fetches fails (the
// session was killed or lost), the statement did not succeed after all: say so, and record it.
// How a statement of the page's history ended; the times only when given. False when the
// history has no such row.
bool TSQLEditorFrameFrm::recordHistoryOutcome(qint64 historyId, TJobStatus status, double rows,
    const QString &message, const QTime &stopped, const QString &executionTime)
{
    if (!historyId || !m_history->locate(QStringLiteral("HISTORY_ID"), historyId))
        return false;
    m_history->edit();
    m_history->setValue(QStringLiteral("STATUS"), int(status));
    if (stopped.isValid()) {
        m_history->setValue(QStringLiteral("STOP_TIME"), stopped);
        m_history->setValue(QStringLiteral("EXECUTION_TIME"), executionTime);
    }
    m_history->setValue(QStringLiteral("ROWS_PROCESSED"), rows);
    m_history->setValue(QStringLiteral("SQL_RESULT"), message);
    m_history->post();
    m_history->last();
    return true;
}

// The page's session has ended, and its uncommitted work with it: say so, and connect again
// now if the user wants (else the next statement does).
void TSQLEditorFrameFrm::offerReconnect()
{
    const QMessageBox::StandardButton answer
        = m_editorWindow->AskQuestion(TranslateString(QStringLiteral("strSessionLost"),
            QStringLiteral("The session of \"%1\" has ended; changes it had not committed are lost. Connect "
                           "it again now?"))
                                          .arg(m_caption));
    if (answer != QMessageBox::Yes)
        return;
    try {
        m_session->disconnect();
        m_session->connect();
        m_editorWindow->AddOutput(
            TranslateString(QStringLiteral("strReconnected"), QStringLiteral("Connected again")));
    } catch (const std::exception &e) {
        m_editorWindow->ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void TSQLEditorFrameFrm::gridFetchFailed(const QString &message)
{
    recordHistoryOutcome(m_gridHistoryId, TJobStatus::StatementFailed, m_resultModel->rowCount(), message);
    if (m_editorWindow) {
        m_editorWindow->AddOutput(message);
        m_editorWindow->ShowError(message);
    }
}

void TSQLEditorFrameFrm::CommitWork()
{
    endTransaction(QStringLiteral("COMMIT"),
        TranslateString(QStringLiteral("strCommitExecuted"), QStringLiteral("Commit executed at ")));
}

void TSQLEditorFrameFrm::RollbackWork()
{
    endTransaction(QStringLiteral("ROLLBACK"),
        TranslateString(QStringLiteral("strRollbackExecuted"), QStringLiteral("Rollback executed at ")));
}

void TSQLEditorFrameFrm::endTransaction(const QString &sql, const QString &doneText)
{
    // Only a statement that went through says so: a failed one has shown its error.
    if (RunStatement(TTarget::None, false, sql) == TJobStatus::Succeeded && m_editorWindow)
        m_editorWindow->ShowRowInfo(0, 0, false,
            doneText + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString());
}

void TSQLEditorFrameFrm::ExplainPlan()
{
    m_pc->setCurrentWidget(m_planTree);
    m_planTable->clearRows();
    m_planTree->clear();
    if (m_editor->toPlainText().trimmed().isEmpty() || m_runningJob)
        return;
    const QString id = m_session->userName() + QString::number(QRandomGenerator::global()->bounded(10000000));
    QString text = m_editor->textCursor().hasSelection() ? plainSelection(m_editor) : m_editor->toPlainText();
    // A statement typed the SQL*Plus way ends in a semicolon, which EXPLAIN PLAN does not take.
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();

    // The plan rows go into PLAN_TABLE inside the page's transaction. With uncommitted work on
    // the page a savepoint lets them go again without it; with none, a rollback ends the
    // transaction the plan began (it would otherwise hold the page's write lock on).
    QPointer<TSQLEditorFrameFrm> self(this);
    const bool keepWork = m_session->inTransaction();
    if (keepWork
        && (RunStatement(TTarget::None, false, QStringLiteral("SAVEPOINT VELMORA_EXPLAIN_PLAN"))
                != TJobStatus::Succeeded
            || !self))
        return;
    if (RunStatement(TTarget::None, false, ExplainPlanSQL(id, text)) == TJobStatus::Succeeded && self) {
        std::unique_ptr<OraQuery> rows;
        if (RunStatement(TTarget::Capture, false, PlanRowsSQL(id), &rows) == TJobStatus::Succeeded && self
            && rows) {
            try {
                CopyPlanRows(*rows, *m_planTable);
            } catch (const std::exception &e) {
                if (m_editorWindow)
                    m_editorWindow->ShowError(QString::fromLocal8Bit(e.what()));
            }
        }
    }
    if (!self)
        return;
    // Takes the plan rows out of PLAN_TABLE again; the page's own changes stay.
    RunStatement(TTarget::None, false,
        keepWork ? QStringLiteral("ROLLBACK TO SAVEPOINT VELMORA_EXPLAIN_PLAN") : QStringLiteral("ROLLBACK"));
    if (!self)
        return;
    FillPlanTree(*m_planTable, m_planTree);
    m_pc->setCurrentWidget(m_planTree);
}

bool TSQLEditorFrameFrm::HistoryAtFirst() const
{
    return m_history->isEmpty() || m_history->currentRow() <= 0;
}

bool TSQLEditorFrameFrm::HistoryPastLast() const
{
    return m_history->isEmpty() || m_history->eof();
}

// A statement taken from the history replaces the text as one step Undo takes back (setting the
// text anew would drop the whole undo history with what the user had typed).
void TSQLEditorFrameFrm::replaceEditorText(const QString &text)
{
    QTextCursor c(m_editor->document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(text);
    c.endEditBlock();
    c.movePosition(QTextCursor::Start);
    m_editor->setTextCursor(c);
}

void TSQLEditorFrameFrm::HistoryPrior()
{
    if (HistoryAtFirst())
        return;
    m_history->prior();
    replaceEditorText(m_history->text(QStringLiteral("SQL")));
}

void TSQLEditorFrameFrm::HistoryNext()
{
    if (HistoryPastLast())
        return;
    m_history->next();
    replaceEditorText(m_history->text(QStringLiteral("SQL")));
}

void TSQLEditorFrameFrm::SetFileName(const QString &name)
{
    m_fileName = name;
    m_caption = name;
    Q_EMIT captionChanged(m_caption);
}

bool TSQLEditorFrameFrm::CanClose()
{
    if (!m_editorWindow)
        return true;
    if (m_editor->document()->isModified()) {
        const QMessageBox::StandardButton answer
            = m_editorWindow->AskQuestion(TranslateString(QStringLiteral("strSaveChanges"),
                                              QStringLiteral("Do you want to save the changes you made to "))
                + QLatin1Char('"') + m_caption + QLatin1Char('"') + QLatin1Char('?'));
        if (answer == QMessageBox::Yes ? !m_editorWindow->SavePage(this, false) : answer != QMessageBox::No)
            return false;
    }
    return settleTransaction();
}

// The page's session ends with the page, and an ending session commits: changes not yet
// committed (a statement still running is broken off first) are committed or rolled back as
// the user says.
bool TSQLEditorFrameFrm::settleTransaction()
{
    if (!m_session || !m_session->inTransaction())
        return true;
    const QMessageBox::StandardButton answer
        = m_editorWindow->AskTransaction(TranslateString(QStringLiteral("strUncommittedChanges"),
            QStringLiteral("The changes made on \"%1\" are not committed. Commit them before it closes?"))
                                             .arg(m_caption));
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return false;
    return EndTransaction(answer == QMessageBox::Yes);
}

bool TSQLEditorFrameFrm::EndTransaction(bool commit)
{
    if (!m_session || !m_session->inTransaction())
        return true;
    CancelRunning();
    // A commit or rollback that fails has shown its error, and the page stays with its session.
    return RunStatement(TTarget::None, false, commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"))
        == TJobStatus::Succeeded;
}

QStringList TSQLEditorFrameFrm::PendingChanges(const QString &windowCaption, const QString &pageName) const
{
    QStringList out;
    if (m_editor->document()->isModified())
        out << TranslateString(
            QStringLiteral("strPendingText"), QStringLiteral("%1: the text of \"%2\" is not saved"))
                   .arg(windowCaption, pageName);
    if (m_session && m_session->inTransaction())
        out << TranslateString(QStringLiteral("strPendingTransaction"),
            QStringLiteral("%1: the changes made on \"%2\" are not committed"))
                   .arg(windowCaption, pageName);
    return out;
}

bool TSQLEditorFrameFrm::SaveIfModified()
{
    return !m_editor->document()->isModified() || m_editorWindow->SavePage(this, false);
}

// Each column as wide as its widest fetched text, but never so wide that one long text pushes
// the others out of sight.
// Columns grow (never shrink) when wider values come into view, by scrolling or fetching.
void TSQLEditorFrameFrm::growColumns()
{
    const int widest = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 40;
    for (int c = 0; c < m_resultModel->columnCount(); ++c) {
        const int shown = m_grid->columnWidth(c);
        m_grid->resizeColumnToContents(c); // as wide as the values in view
        m_grid->setColumnWidth(c, qMax(shown, qMin(m_grid->columnWidth(c), widest)));
    }
}

void TSQLEditorFrameFrm::fitColumns()
{
    const int widest = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 40;
    for (int c = 0; c < m_resultModel->columnCount(); ++c) {
        m_grid->resizeColumnToContents(c);
        m_grid->setColumnWidth(c, qMin(m_grid->columnWidth(c), widest));
    }
}

void TSQLEditorFrameFrm::showResultRow()
{
    if (!m_editorWindow)
        return;
    m_editorWindow->ShowRowInfo(0, 0, false, QString(), QString());
    const int count = m_resultModel->rowCount();
    if (!m_resultModel->GetDataSet() || count == 0)
        return;
    const int current = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() + 1 : 1;
    m_editorWindow->ShowRowInfo(
        count, current, true, m_lastExecutionTime, QString(), m_resultModel->canFetchMore(QModelIndex()));
}

void TSQLEditorFrameFrm::showHistoryRow()
{
    if (m_history->isEmpty()) {
        m_sqlResult->clear();
        return;
    }
    m_sqlResult->setPlainText(m_history->text(QStringLiteral("SQL_RESULT")) + QLatin1Char('\n')
        + m_history->text(QStringLiteral("SQL")));
    const int viewRow = m_historyModel->ViewRow(m_history->currentRow());
    if (viewRow >= 0 && m_historyGrid->currentIndex().row() != viewRow) {
        const QSignalBlocker quiet(m_historyGrid->selectionModel());
        m_historyGrid->selectionModel()->setCurrentIndex(m_historyModel->index(viewRow, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void TSQLEditorFrameFrm::historyDoubleClicked(const QModelIndex &index)
{
    const int row = m_historyModel->DataSetRow(index.row());
    if (row < 0)
        return;
    m_history->setCurrentRow(row);
    replaceEditorText(m_history->text(QStringLiteral("SQL")));
}

void TSQLEditorFrameFrm::CopyResultCells()
{
    const QString text = m_resultModel->CopyText(m_grid->selectionModel()->selectedIndexes());
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

bool TSQLEditorFrameFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            CopyResultCells();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
