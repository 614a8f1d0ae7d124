// One page of an SQL editor window: the SQL text above, and below it the outcome of what the page
// ran: the result grid, the execution plan, DBMS output and the page's own query history.
// Each page has a session of its own, opened with the window connection's parameters, so each
// page has its own transaction. Statements run as background jobs: Execute returns at once and
// the outcome is shown when the statement ends, so every window (and every other page) stays
// responsive and "Stop" can break the statement; further rows are fetched in the background too.
#pragma once

#include "platform/oracle/OraSession.h"
#include "platform/oracle/ScriptSplitter.h"
#include "sqleditor/SQLTextEdit.h"

#include <QElapsedTimer>
#include <QTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <thread>

class QEventLoop;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextEdit;
class QTreeWidget;
class RecordTable;
class TBarConnection;
class TDBMSOutputPanel;
class TDBQuery;
class THistoryModel;
class TResultGridModel;
class TSQLEditorFrm;
class TSQLHighlighter;
enum class TJobStatus : int;

class TSQLEditorFrameFrm : public QWidget
{
    Q_OBJECT
public:
    // Where RunStatement puts a result set: the result grid, a dataset of the caller's, or nowhere.
    enum class TTarget { None, Grid, Capture };

    explicit TSQLEditorFrameFrm(TSQLEditorFrm *editorWindow, QWidget *parent = nullptr);
    ~TSQLEditorFrameFrm() override;

    // Connects the page's own session with the connection's parameters. False (after showing the
    // error) when it could not connect; the window then closes the page.
    bool InitPage(TBarConnection *connection);

    void ExecuteStatement();
    // Runs text (or the selection, or the whole editor text when text is empty). Returns the
    // job's status: Cancelled when the user stopped it, NotFinished when nothing ran.
    // Starts the statement in the background and returns at once; its outcome is recorded when
    // it ends, and runFinished says so. False when nothing started (a statement of this page
    // still runs, or the text is blank). Each page runs on its own.
    bool StartStatement(TTarget target, bool recordHistory, const QString &text = QString(),
        std::unique_ptr<OraQuery> *captured = nullptr);
    // The same, waiting for the outcome (short statements of the page's own: COMMIT, EXPLAIN
    // PLAN); NotFinished when nothing started or the page went meanwhile.
    TJobStatus RunStatement(TTarget target, bool recordHistory, const QString &text = QString(),
        std::unique_ptr<OraQuery> *captured = nullptr);
    // Ctrl+Enter: the one statement of the text (as a script splits it) the caret stands in.
    void RunStatementAtCursor();
    // F5: every statement of the text (or of the selection) in turn, one line in the output
    // list each; an error is reported and the script goes on, as SQL*Plus does. Stop ends it.
    void RunAsScript();
    bool RunningScript() const { return !m_script.isEmpty(); }
    // Breaks the running statement off; record false (the page is going) records nothing.
    void CancelRunning(bool record = true);
    void CommitWork();
    void RollbackWork();
    void ExplainPlan();
    void HistoryPrior();
    void HistoryNext();
    bool HistoryAtFirst() const;
    bool HistoryPastLast() const;
    void SetFileName(const QString &name);

    // Asks to save a modified text; false when the page must stay open.
    // Before the page closes: asks about unsaved text and about uncommitted changes.
    bool CanClose();
    // What closing would lose, one line each, for the main window's one question on closing
    // (naming the editor window and the page as its tab shows it).
    QStringList PendingChanges(const QString &windowCaption, const QString &pageName) const;
    // Without asking: saves a modified text (false when the save was cancelled or failed), and
    // commits or rolls back an open transaction (false when that failed).
    bool SaveIfModified();
    bool EndTransaction(bool commit);

    bool Running() const { return m_running; }
    QString FileName() const { return m_fileName; }
    QString Caption() const { return m_caption; }
    QString LastExecutionTime() const { return m_lastExecutionTime; }
    int DBMSOutputBufferSize() const;
    OraSession *Session() const { return m_session.get(); }
    TSQLEditorFrm *EditorWindow() const { return m_editorWindow; }

    QTextEdit *SQLEditor() const { return m_editor; }
    QTabWidget *ResultPages() const { return m_pc; }
    QTableView *ResultGrid() const { return m_grid; }
    TResultGridModel *ResultModel() const { return m_resultModel; }
    QTreeWidget *PlanTree() const { return m_planTree; }
    RecordTable *PlanTable() const { return m_planTable.get(); }
    RecordTable *History() const { return m_history.get(); }
    QTableView *HistoryGrid() const { return m_historyGrid; }
    QTextEdit *HistoryText() const { return m_sqlResult; }
    TDBMSOutputPanel *DBMSOutput() const { return m_dbmsOutput; }

    // Copies the chosen cells of the result grid to the clipboard, headings first.
    void CopyResultCells();

Q_SIGNALS:
    void captionChanged(const QString &caption);
    void runFinished(TJobStatus status);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The statement running now.
    struct TRun
    {
        TTarget Target = TTarget::None;
        bool RecordHistory = false;
        qint64 HistoryId = 0;
        QString Text;
        std::unique_ptr<OraQuery> *Captured = nullptr;
        QElapsedTimer Clock;
        int ScriptLine = 0; // of a statement run as part of a script
        int TextStart = -1; // where Text starts in the editor, when it came from there
    };
    void finishRun();
    void runNextOfScript();
    void startFetch();
    void fetchArrived(quint64 generation, OraQuery *rows, OraQuery::TBatch batch);
    void stopFetch();
    bool settleTransaction();
    void offerReconnect();
    void gridFetchFailed(const QString &message);
    bool recordHistoryOutcome(qint64 historyId, TJobStatus status, double rows, const QString &message,
        const QTime &stopped = QTime(), const QString &executionTime = QString());
    void replaceEditorText(const QString &text);
    void buildControls();
    void defineHistory();
    void detachGrid();
    // COMMIT or ROLLBACK; when it went through, doneText and the time in the status bar.
    void endTransaction(const QString &sql, const QString &doneText);
    void fitColumns();
    void growColumns();
    void showResultRow();
    void showHistoryRow();
    void historyDoubleClicked(const QModelIndex &index);
    QString serverUser(const QString &separator) const;

    QPointer<TSQLEditorFrm> m_editorWindow;
    std::unique_ptr<OraSession> m_session;
    QString m_fileName;
    QString m_caption;
    QString m_lastExecutionTime;
    qint64 m_gridHistoryId = 0; // the history row of the statement whose rows the grid shows
    std::unique_ptr<TDBQuery> m_runningJob;
    std::unique_ptr<TRun> m_run;
    QList<ScriptStatement> m_script; // what remains of the script running
    int m_scriptLineOffset = 0; // the line of the text the script's first line is
    std::thread m_fetchThread; // the background fetch of the grid's next batch
    quint64 m_fetchGeneration = 0;
    bool m_fetchStopped = false;
    bool m_running = false;
    QEventLoop *m_waitLoop = nullptr;
    std::unique_ptr<OraQuery> m_result; // the rows of the result grid
    std::unique_ptr<RecordTable> m_history;
    std::unique_ptr<RecordTable> m_planTable;

    QSplitter *m_splitter = nullptr;
    TSQLTextEdit *m_editor = nullptr;
    TSQLHighlighter *m_highlighter = nullptr;
    QTabWidget *m_pc = nullptr;
    QTableView *m_grid = nullptr;
    TResultGridModel *m_resultModel = nullptr;
    QTreeWidget *m_planTree = nullptr;
    TDBMSOutputPanel *m_dbmsOutput = nullptr;
    QTableView *m_historyGrid = nullptr;
    THistoryModel *m_historyModel = nullptr;
    QTextEdit *m_sqlResult = nullptr;
};
