// The SQL editor page driven as a user drives it, against a LOCAL instance: what a run records in
// the page's history and the shared SQL recall list, Stop, failures, the result grid, the
// explain plan, separate transactions per page and DBMS output.
#include "SQLEditorTestSupport.h"

#include "dbaccess/DBQuery.h"
#include "shell/Icons.h"
#include "shell/OraBarConn.h"
#include "sqleditor/DBMSOutputPanel.h"
#include "sqleditor/HistoryModel.h"
#include "sqleditor/ResultGridModel.h"
#include "sqleditor/SQLTextEdit.h"

#include <QDir>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace sqledtest;

namespace {

// Fixture that hands a test an open editor window and its active page. Both are plain pointers
// that the fixture never deletes. Calls such as execute(editor) run the page that is active at
// that moment, while execute(page) names the page to run, which matters once a test opens a second
// one.
class PageTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor = openEditor();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use editor
        // and page without checking them for null again.
        ASSERT_NE(editor, nullptr);
        page = editor->ActivePage();
        ASSERT_NE(page, nullptr);
    }

    // The shared recall list's SQL texts, in the order they were added.
    QStringList recalled() const
    {
        // Columns are looked up by name through fieldIndex, so the order of the table's fields
        // does not matter here. An empty table gives an empty list, on which last() must not be
        // called; the caller checks the record count first.
        QStringList out;
        RecordTable *t = dmGenel->tSQLRecall();
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->rowValue(r, t->fieldIndex(QStringLiteral("SQL"))).toString();
        return out;
    }

    TSQLEditorFrm *editor = nullptr;
    TSQLEditorFrameFrm *page = nullptr;
};

TEST_F(PageTest, RunningASelectionRunsOnlyItAndRecordsItInBothHistories)
{
    // The first statement is 40 characters long, so positions 0 to 40 select exactly it and stop
    // before the line break. The second line names a table that does not exist: had the whole text
    // run, a message would have been shown and the history text would differ.
    typeText(page, QStringLiteral("select ename from emp where empno = 7839\nselect * from no_such_table"));
    QTextCursor c = page->SQLEditor()->textCursor();
    c.setPosition(0);
    c.setPosition(40, QTextCursor::KeepAnchor);
    page->SQLEditor()->setTextCursor(c);
    const QString selected = QStringLiteral("select ename from emp where empno = 7839");
    // The recall list is shared and may already hold entries from elsewhere, so the test compares
    // against a count taken before the run and not against 1.
    const int before = dmGenel->tSQLRecall()->recordCount();

    execute(editor);

    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front().Text.toStdString();
    // The number passed to historyValue is the run's ID on this page, counting from 1 for the
    // first run, and not a grid row, where the newest run comes first.
    EXPECT_EQ(historyValue(page, 1, "SQL").toString(), selected);
    EXPECT_EQ(historyValue(page, 1, "STATUS").toInt(), int(TJobStatus::Succeeded));
    EXPECT_EQ(historyValue(page, 1, "SQL_RESULT").toString(), QStringLiteral("SUCCESS"));
    EXPECT_EQ(historyValue(page, 1, "ROWS_PROCESSED").toDouble(), 1.0);
    EXPECT_TRUE(historyValue(page, 1, "EXECUTION_TIME").toString().endsWith(QLatin1String(" msecs")));
    ASSERT_EQ(dmGenel->tSQLRecall()->recordCount(), before + 1);
    EXPECT_EQ(recalled().last(), selected);
    RecordTable *t = dmGenel->tSQLRecall();
    EXPECT_EQ(t->rowValue(t->recordCount() - 1, t->fieldIndex(QStringLiteral("CONNECTION"))).toString(),
        server() + QStringLiteral(" / SCOTT"));
    ASSERT_EQ(page->ResultModel()->rowCount(), 1);
    EXPECT_EQ(page->ResultModel()->CellText(0, 0), QStringLiteral("KING"));
    // The status text pads its numbers to three places, hence the runs of blanks before each 1.
    EXPECT_EQ(editor->StatusText(3), QStringLiteral("Row   1 of   1 total row"));
}

TEST_F(PageTest, StopDuringALongQueryRecordsCancelledAndNoRows)
{
    // The row count is large enough for the query still to be running when the timer below fires;
    // a query that ended sooner would leave nothing to stop.
    typeText(page, QStringLiteral("select count(*) from dual connect by level <= 500000000"));
    bool sawRunning = false;
    // The timer has to be set before execute, which comes back only when the run is over. The
    // lambda is called from the event loop while execute waits, so it sees the page in the middle
    // of the run.
    QTimer::singleShot(50, editor, [&] {
        sawRunning = page->Running() && editor->Command(QStringLiteral("btnStop"))->isEnabled()
            && !editor->Command(QStringLiteral("btnExecute"))->isEnabled();
        editor->Command(QStringLiteral("btnStop"))->trigger();
    });
    execute(editor);

    // This shows that Stop was pressed during a real run, with Stop enabled and Execute disabled;
    // without it the checks below would say little about stopping.
    EXPECT_TRUE(sawRunning);
    EXPECT_EQ(historyValue(page, 1, "STATUS").toInt(), int(TJobStatus::Cancelled));
    EXPECT_EQ(historyValue(page, 1, "SQL_RESULT").toString(), QStringLiteral("CANCELLED"));
    EXPECT_EQ(historyValue(page, 1, "ROWS_PROCESSED").toDouble(), 0.0);
    // A cancelled first run leaves no data set behind and not even column headings, unlike a stop
    // during a later fetch, which keeps the rows already there.
    EXPECT_EQ(page->ResultModel()->GetDataSet(), nullptr);
    EXPECT_EQ(page->ResultModel()->columnCount(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(page->Running());
    EXPECT_TRUE(editor->Command(QStringLiteral("btnExecute"))->isEnabled());

    // The page's session is usable at once after the break.
    typeText(page, QStringLiteral("select 1 from dual"));
    execute(editor);
    EXPECT_EQ(historyValue(page, 2, "STATUS").toInt(), int(TJobStatus::Succeeded));
}

TEST_F(PageTest, AFailingStatementRecordsStatus3WithTheOracleTextAndAnOutputLine)
{
    typeText(page, QStringLiteral("select * from no_such_table"));
    // The output list can hold lines from before, so the count taken here is also the index at
    // which the new line must appear.
    const int outputBefore = editor->OutputList()->topLevelItemCount();
    execute(editor);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].Text.startsWith(QLatin1String("ORA-00942"))) << messages[0].Text.toStdString();
    EXPECT_EQ(historyValue(page, 1, "STATUS").toInt(), int(TJobStatus::StatementFailed));
    EXPECT_EQ(historyValue(page, 1, "SQL_RESULT").toString(), messages[0].Text);
    EXPECT_EQ(historyValue(page, 1, "ROWS_PROCESSED").toDouble(), 0.0);
    ASSERT_EQ(editor->OutputList()->topLevelItemCount(), outputBefore + 1);
    QTreeWidgetItem *line = editor->OutputList()->topLevelItem(outputBefore);
    EXPECT_EQ(line->text(0), server() + QStringLiteral(" / SCOTT"));
    EXPECT_EQ(line->text(2), messages[0].Text);
    // The history text puts the result first and the statement on the next line, so a failure
    // reads as the Oracle text followed by the SQL that caused it.
    EXPECT_EQ(page->HistoryText()->toPlainText(),
        messages[0].Text + QStringLiteral("\nselect * from no_such_table"));
}

TEST_F(PageTest, ThreeRunsAreListedNewestFirst)
{
    // The update's condition is never true, so it is a real run that changes no data and needs no
    // commit or rollback afterwards.
    for (const char *sql :
        {"select 1 from dual", "select 2 from dual", "update emp set sal = sal where 1 = 0"}) {
        typeText(page, QLatin1String(sql));
        execute(editor);
    }
    // Nothing but blanks runs nothing and records nothing.
    typeText(page, QStringLiteral("  \n\t "));
    execute(editor);
    QAbstractItemModel *grid = page->HistoryGrid()->model();
    // Three rows after four calls to execute: the blank text added no record.
    ASSERT_EQ(grid->rowCount(), 3);
    QStringList ids;
    for (int r = 0; r < 3; ++r)
        ids << grid->index(r, 0).data().toString();
    EXPECT_EQ(ids, (QStringList {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    // Row 0 is the newest run, here the update. Column 7 carries the statement and column 8 the
    // result, so moving a column in the history grid breaks these lines.
    EXPECT_EQ(grid->index(0, 7).data().toString(), QStringLiteral("update emp set sal = sal where 1 = 0"));
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    EXPECT_EQ(grid->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Result"));

    // Prior and Next walk the history and bring its statements back.
    page->HistoryPrior();
    // The walk starts at the newest run, number 3, although the editor now holds only blanks. The
    // first step back therefore brings run 2 and not the update, and the second brings run 1,
    // where HistoryAtFirst becomes true.
    EXPECT_EQ(page->SQLEditor()->toPlainText(), QStringLiteral("select 2 from dual"));
    page->HistoryPrior();
    EXPECT_EQ(page->SQLEditor()->toPlainText(), QStringLiteral("select 1 from dual"));
    EXPECT_TRUE(page->HistoryAtFirst());
    page->HistoryNext();
    EXPECT_EQ(page->SQLEditor()->toPlainText(), QStringLiteral("select 2 from dual"));
}

// A statement brought back from the history replaces what was typed as one step Undo takes back.
TEST_F(PageTest, HistoryStatementsReplaceTheTextUndoably)
{
    for (const char *sql : {"select 1 from dual", "select 2 from dual"}) {
        typeText(page, QLatin1String(sql));
        execute(editor);
    }
    const QString typed = QStringLiteral("select ename\n  from emp -- half written");
    // The cases share one page and their order matters. After two runs the history stands at run
    // 2, so "prior" moves to run 1, and "next" can then move on to run 2. Swapping the first two
    // would ask for a run after the newest. The double click picks its run by grid row instead.
    const struct
    {
        const char *name;
        std::function<void()> bringBack;
        const char *shown;
    } cases[] = {{"prior", [this] { page->HistoryPrior(); }, "select 1 from dual"},
        {"next", [this] { page->HistoryNext(); }, "select 2 from dual"},
        {"double click",
            [this] {
                QTableView *grid = page->HistoryGrid();
                // Emitting the view's own signal stands in for the mouse, so the test needs no
                // visible grid or cell coordinates.
                Q_EMIT grid->doubleClicked(grid->model()->index(1, 0)); // newest first: the first run
            },
            "select 1 from dual"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextEdit *e = page->SQLEditor();
        QTextCursor cursor(e->document());
        // Inserting through a cursor over the whole document keeps the undo history, whereas
        // setPlainText would clear it and leave nothing for the undo below to take back.
        cursor.select(QTextCursor::Document);
        cursor.insertText(typed); // as typed: an undoable edit
        c.bringBack();
        EXPECT_EQ(e->toPlainText(), QLatin1String(c.shown));
        ASSERT_TRUE(e->document()->isUndoAvailable());
        // A single undo must bring the typed text back whole. If the replacement were recorded as
        // a removal and an insertion in separate steps, one undo would leave the editor empty.
        e->undo();
        EXPECT_EQ(e->toPlainText(), typed);
    }
}

// The grid's columns grow when wider values scroll into view; a page is named after its text.
TEST_F(PageTest, ColumnsGrowWithWiderValuesAndTheTabShowsTheFirstWords)
{
    // The window gets a size and is shown so that the grid has a real viewport: what is scrolled
    // into view decides both the next fetch and the column width.
    editor->parentWidget()->resize(900, 600);
    editor->parentWidget()->show();
    // Rows 1 to 500 hold a single 'x' and rows 501 to 900 hold fifty 'y's. With batches of 500 the
    // first one has narrow values only, so the wide ones cannot affect the width measured before
    // scrolling.
    typeText(page,
        QStringLiteral("select case when level <= 500 then 'x' else rpad('y', 50, 'y') end wide_later "
                       "from dual connect by level <= 900"));
    execute(editor);
    QTableView *grid = page->ResultGrid();
    // Pending layout work is done first, so the width read next is the settled one for the first
    // batch.
    QCoreApplication::processEvents();
    const int before = grid->columnWidth(0);
    grid->scrollToBottom(); // the grid asks for the next batch, whose values are wider
    waitForFetch(page);
    // The first scroll stopped at the end of the 500 rows then present. After the fetch this one
    // goes on to row 900 and brings the wide values into view, which is what makes the column
    // grow.
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->ResultModel()->rowCount(), 900);
    EXPECT_GT(grid->columnWidth(0), before);
    EXPECT_EQ(editor->Pages()->tabText(editor->Pages()->indexOf(page)),
        QStringLiteral("select case when level..."));
    // The leading comment line is passed over and line breaks and repeated blanks become single
    // ones, so "  select *" and " from emp" join to "select * from emp". Text of blanks alone
    // gives an empty name.
    EXPECT_EQ(TSQLEditorFrm::FirstWordsOf(QStringLiteral("-- the list\n  select *\n from emp")),
        QStringLiteral("select * from emp"));
    EXPECT_EQ(TSQLEditorFrm::FirstWordsOf(QStringLiteral("  ")), QString());
}

// Ctrl+Enter runs the statement the caret stands in; F5 runs them all, a line of output each,
// going on after an error without a box.
TEST_F(PageTest, RunStatementAtCursorAndRunAsScript)
{
    // The statement wanted spans two lines with a blank line before it, so the test shows that its
    // bounds come from the semicolons and not from lines.
    typeText(
        page, QStringLiteral("select 1 a from dual;\n\nselect 2 b\n  from dual;\nselect 3 c from dual;"));
    QTextCursor c = page->SQLEditor()->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 3); // "  from dual;" of the second
    page->SQLEditor()->setTextCursor(c);
    editor->Command(QStringLiteral("btnRunAtCursor"))->trigger();
    // The command only starts the run, so the result may be read only after this wait.
    waitFor(page);
    ASSERT_EQ(page->ResultModel()->rowCount(), 1);
    // The value 2 identifies the second statement, since the three differ in the number they
    // select.
    EXPECT_EQ(page->ResultModel()->CellText(0, 0), QStringLiteral("2"));
    EXPECT_EQ(editor->Command(QStringLiteral("btnRunAtCursor"))->shortcut(),
        QKeySequence(QStringLiteral("Ctrl+Return")));

    typeText(page,
        QStringLiteral(
            "create table script_t (n number);\ninsert into script_t values (1);\n"
            "insert into script_t select n + 1 from script_t union all select n + 2 from script_t;\n"
            "select * from no_such_table;\nselect count(*) from script_t;\ndrop table script_t;\n"));
    const int before = editor->OutputList()->topLevelItemCount();
    editor->Command(QStringLiteral("btnRunScript"))->trigger();
    QElapsedTimer clock;
    clock.start();
    // Both flags are asked, so a moment between two statements does not end the loop too early.
    // Events have to be processed for the script to go on, and the limit of 60 seconds turns a
    // script that hangs into a failed comparison below.
    while ((page->Running() || page->RunningScript()) && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList lines;
    for (int i = before; i < editor->OutputList()->topLevelItemCount(); ++i)
        lines << editor->OutputList()->topLevelItem(i)->text(2);
    EXPECT_EQ(lines,
        (QStringList {QStringLiteral("Line 1: SUCCESS"), QStringLiteral("Line 2: 1 row affected"),
            QStringLiteral("Line 3: 2 rows affected"),
            QStringLiteral("Line 4: ORA-00942: table or view does not exist"),
            QStringLiteral("Line 5: 1 row fetched"), QStringLiteral("Line 6: SUCCESS")}));
    EXPECT_TRUE(messages.empty());
    // Seven records: the one statement run at the caret and the six of the script, the failed one
    // included.
    EXPECT_EQ(page->History()->recordCount(), 7);
}

// An error puts the caret on what it names or where the parser stopped, and the lines are
// numbered in a margin.
TEST_F(PageTest, AnErrorMarksItsPlaceAndTheLinesAreNumbered)
{
    // The two cases reach the place by different routes. ORA-00904 names the column, which is
    // looked up in the text. ORA-00933 names nothing, so the place comes from where parsing
    // stopped: "wher" is read as an alias of emp, and the first word that does not fit is
    // "deptno".
    const struct
    {
        const char *name;
        const char *text;
        const char *marked;
        const char *code;
    } cases[] = {{"unknown column", "select ename,\n       salx from emp", "salx", "ORA-00904"},
        {"parse error", "select ename from emp wher deptno = 10", "deptno", "ORA-00933"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        typeText(page, QLatin1String(c.text));
        execute(editor);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].Text.startsWith(QLatin1String(c.code))) << messages[0].Text.toStdString();
        EXPECT_EQ(page->SQLEditor()->textCursor().selectedText(), QLatin1String(c.marked));
    }
    // Run from a selection: the place is found in the whole text.
    messages.clear();
    typeText(page, QStringLiteral("select 1 from dual;\nselect ename, salx from emp"));
    QTextCursor c = page->SQLEditor()->textCursor();
    // The first line takes 19 characters and its line break one more, so the second statement
    // starts at 20. In it "salx" stands at offset 14, and 20 + 14 gives the 34 expected below. An
    // offset counted from the selection's start alone would mark a place in the first statement.
    c.setPosition(20);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    page->SQLEditor()->setTextCursor(c);
    execute(editor);
    EXPECT_EQ(page->SQLEditor()->textCursor().selectionStart(), 34);

    auto *text = qobject_cast<TSQLTextEdit *>(page->SQLEditor());
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->LineNumberWidth(), 0);
    // The viewport begins to the right of the margin, so the line numbers do not cover the text.
    EXPECT_EQ(text->viewport()->geometry().left(), text->LineNumberWidth() + text->frameWidth());
}

// These cases call ErrorPosition directly and need no database session. Its third argument is the
// parser's offset, with -1 for none, and a result of -1 means that no place was found.
TEST(ErrorPosition, NamesAndOffsets)
{
    // With no quoted name in the message, the offset 9 comes back as it is. A name is matched
    // without regard to case, but not inside a string literal: in the second case 'salx' at 7 is
    // passed over for the column at 15. Nor does it match part of a longer word: in the third,
    // salx2 at 7 is passed over for 14. With neither a name nor an offset, or with a name the
    // statement does not contain, the answer is -1.
    const struct
    {
        const char *statement;
        const char *message;
        int offset;
        int expected;
    } cases[] = {{"select x from t", "ORA-00933: SQL command not properly ended", 9, 9},
        {"select 'salx', salx from emp", "ORA-00904: \"SALX\": invalid identifier", -1, 15},
        {"select salx2, salx from emp", "ORA-00904: \"SALX\": invalid identifier", -1, 14},
        {"select 1 from emp", "ORA-00942: table or view does not exist", -1, -1},
        {"select 1 from dual", "ORA-00904: \"NOPE\": invalid identifier", -1, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(ErrorPosition(QLatin1String(c.statement), QLatin1String(c.message), c.offset), c.expected)
            << c.statement;
}

// A query is a query however it opens: with WITH, or after comments.
TEST_F(PageTest, QueriesOpeningWithWithOrACommentShowTheirRows)
{
    // Each query counts the departments in its own way and must give one row holding 4. That
    // relies on tests that delete from dept rolling back, and a statement not treated as a query
    // would leave no row to read.
    const char *queries[] = {"with d as (select deptno from dept) select count(*) from d",
        "-- how many departments\nselect count(*) from dept", "/* count */ select count(*) from dept"};
    for (const char *sql : queries) {
        SCOPED_TRACE(sql);
        typeText(page, QLatin1String(sql));
        execute(editor);
        ASSERT_EQ(page->ResultModel()->rowCount(), 1);
        EXPECT_EQ(page->ResultModel()->CellText(0, 0), QStringLiteral("4"));
    }
}

// The first batch of rows came, a later one fails (here the DBA killed the session): the grid
// keeps what it has, the error is shown and the history records a failure, not SUCCESS.
TEST_F(PageTest, AFetchThatFailsAfterTheFirstBatchIsShownAndRecorded)
{
    // The page asks for its own session's SID, because that session is the one to be killed below
    // and the number is not known otherwise.
    typeText(page, QStringLiteral("select sys_context('USERENV', 'SID') from dual"));
    execute(editor);
    const QString sid = page->ResultModel()->CellText(0, 0);
    ASSERT_FALSE(sid.isEmpty());
    typeText(page, QStringLiteral("select level n from dual connect by level <= 100000"));
    execute(editor);
    // The run counts as a success at this point, with rows left to fetch. The same record, number
    // 2, is checked again at the end, when the failed fetch has changed it.
    ASSERT_EQ(historyValue(page, 2, "STATUS").toInt(), int(TJobStatus::Succeeded));
    const int firstBatch = page->ResultModel()->rowCount();
    ASSERT_GT(firstBatch, 0);
    ASSERT_TRUE(page->ResultModel()->canFetchMore(QModelIndex()));
    EXPECT_EQ(editor->StatusText(3), QStringLiteral("Row   1 of %1 fetched (more)").arg(firstBatch, 3));

    // The kill comes from a second session, since Oracle does not let a session kill itself.
    OraSession dba;
    dba.setConnectString(QStringLiteral("system/manager@") + server());
    dba.connect();
    // Declared after dba, the query is destroyed before the session it uses. The serial number is
    // needed because KILL SESSION identifies a session by SID and serial number together.
    OraQuery serial(&dba);
    serial.setSQL(QStringLiteral("select serial# from v$session where sid = ") + sid);
    serial.open();
    dba.executeStatement(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2' IMMEDIATE")
                             .arg(sid, serial.rowValue(0, 0).toString()));

    // The session is gone by now, so this is the fetch that fails, after a first batch that
    // arrived whole.
    page->ResultModel()->fetchMore(QModelIndex());
    waitForFetch(page);
    QCoreApplication::processEvents();
    // The model must stop offering more rows after the error; otherwise the grid would ask again
    // at every scroll to its end and meet the same dead session.
    EXPECT_FALSE(page->ResultModel()->canFetchMore(QModelIndex()));
    EXPECT_EQ(page->ResultModel()->rowCount(), firstBatch);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Text.startsWith(QLatin1String("ORA-00028"))) << messages[0].Text.toStdString();
    EXPECT_EQ(historyValue(page, 2, "STATUS").toInt(), int(TJobStatus::StatementFailed));
    EXPECT_EQ(historyValue(page, 2, "SQL_RESULT").toString(), messages[0].Text);
}

// Further rows come in the background: while a slow batch is fetched the window answers, Stop
// ends the fetch, the rows so far stay, and the history says the statement was cancelled.
TEST_F(PageTest, StopEndsASlowFetchAndKeepsTheRows)
{
    // The first 500 numbers fill the first batch at once. The only other match is n = 1000000000,
    // so the next fetch has to generate all the numbers between before it finds a row, which
    // leaves time to stop it.
    typeText(page,
        QStringLiteral("select n from (select level n from dual connect by level <= 1000000000) "
                       "where n <= 500 or n = 1000000000"));
    execute(editor);
    ASSERT_EQ(page->ResultModel()->rowCount(), 500);
    ASSERT_TRUE(page->ResultModel()->canFetchMore(QModelIndex()));
    page->ResultModel()->fetchMore(QModelIndex()); // as the grid does when scrolled to its end
    // fetchMore has returned with the fetch still going on, so the page counts as running and the
    // buttons switch as they do for a statement.
    EXPECT_TRUE(page->Running());
    EXPECT_TRUE(editor->Command(QStringLiteral("btnStop"))->isEnabled());
    EXPECT_FALSE(editor->Command(QStringLiteral("btnExecute"))->isEnabled());
    QTimer::singleShot(200, editor, [this] { editor->StopClick(); });
    waitForFetch(page);
    EXPECT_FALSE(page->Running());
    EXPECT_EQ(page->ResultModel()->rowCount(), 500);
    EXPECT_FALSE(page->ResultModel()->canFetchMore(QModelIndex()));
    // A stop the user asked for is not an error and brings up no box.
    EXPECT_TRUE(messages.empty()) << messages.front().Text.toStdString();
    EXPECT_EQ(historyValue(page, 1, "STATUS").toInt(), int(TJobStatus::Cancelled));
    // The page runs the next statement as ever.
    typeText(page, QStringLiteral("select 1 from dual"));
    execute(editor);
    EXPECT_EQ(page->ResultModel()->CellText(0, 0), QStringLiteral("1"));
}

TEST_F(PageTest, RowsAffectedAreShownAndAnUpdateIsInvisibleToAnotherPageUntilCommit)
{
    typeText(page, QStringLiteral("update emp set sal = 9999 where deptno = 10"));
    execute(editor);
    // Department 10 has three employees: CLARK, KING and MILLER. The next update touches one row,
    // to check the singular "row", and sets the salary to itself so that the data stays the same.
    EXPECT_EQ(editor->StatusText(3), QStringLiteral("  3 rows affected"));
    typeText(page, QStringLiteral("update emp set sal = sal where empno = 7839"));
    execute(editor);
    EXPECT_EQ(editor->StatusText(3), QStringLiteral("  1 row affected"));
    typeText(page, QStringLiteral("update emp set sal = 9999 where deptno = 10"));
    execute(editor);
    // Run 1 keeps its own count of 3 after two further runs on the page.
    EXPECT_EQ(historyValue(page, 1, "ROWS_PROCESSED").toDouble(), 3.0);

    TSQLEditorFrameFrm *other = editor->NewQuery();
    ASSERT_NE(other, nullptr);
    // The rest of the test depends on this: within one session the update would be visible before
    // any commit.
    ASSERT_NE(other->Session(), page->Session());
    typeText(other, QStringLiteral("select count(*) from emp where sal = 9999"));
    // The new page is now the active one, so running through the editor runs the query on it and
    // not on the page with the update.
    execute(editor);
    ASSERT_EQ(other->ResultModel()->rowCount(), 1);
    // The update is not committed yet, and Oracle shows other sessions only committed data, so the
    // count is 0. After CommitWork the same query gives 3.
    EXPECT_EQ(other->ResultModel()->CellText(0, 0), QStringLiteral("0"));

    page->CommitWork();
    EXPECT_TRUE(editor->StatusText(4).startsWith(QLatin1String("Commit executed at ")));
    execute(other);
    EXPECT_EQ(other->ResultModel()->CellText(0, 0), QStringLiteral("3"));

    // Put the data back for the other tests.
    typeText(page, QStringLiteral("update emp set sal = 2450 where ename = 'CLARK'"));
    // These runs name the page because the other one is still active. The first update was
    // committed, so a rollback could not undo it; the three salaries are written back one by one
    // and committed.
    execute(page);
    typeText(page, QStringLiteral("update emp set sal = 5000 where ename = 'KING'"));
    execute(page);
    typeText(page, QStringLiteral("update emp set sal = 1300 where ename = 'MILLER'"));
    execute(page);
    page->CommitWork();
    EXPECT_TRUE(messages.empty());
}

TEST_F(PageTest, ExplainPlanShowsCostsInThousandsAndKeepsUncommittedWork)
{
    // The text ends in a semicolon, as a user would type it. It has to be taken off before the
    // statement is explained, because Oracle does not accept it as part of the SQL it is sent.
    typeText(page, QStringLiteral("select * from emp where deptno = 10;"));
    editor->Command(QStringLiteral("btnExplainPlan"))->trigger();
    ASSERT_TRUE(messages.empty()) << messages.front().Text.toStdString();
    EXPECT_EQ(page->ResultPages()->currentWidget(), page->PlanTree());

    RecordTable *plan = page->PlanTable();
    ASSERT_GT(plan->recordCount(), 0);
    ASSERT_GT(page->PlanTree()->topLevelItemCount(), 0);
    EXPECT_EQ(page->PlanTree()->headerItem()->text(0), QStringLiteral("STEP NAME"));
    EXPECT_TRUE(page->PlanTree()->topLevelItem(0)->text(0).startsWith(QLatin1String("SELECT STATEMENT")));

    // The same statement's PLAN_TABLE rows, read on a session of their own, carry the raw cost.
    auto check = std::make_unique<OraSession>();
    check->setParams(page->Session()->params());
    check->connect();
    const QString id = QStringLiteral("CHECK1");
    check->executeStatement(QStringLiteral(
        "EXPLAIN PLAN SET STATEMENT_ID = 'CHECK1' into PLAN_TABLE FOR select * from emp where deptno = 10"));
    OraQuery raw(check.get());
    // Ordering by id lines these rows up with those of the page's plan, so the loop below can
    // compare them by row number.
    raw.setSQL(QStringLiteral("select id, cost, cardinality, bytes from plan_table where statement_id = '")
        + id + QStringLiteral("' order by id"));
    raw.open();
    raw.fetchAll();
    ASSERT_EQ(raw.recordCount(), plan->recordCount());
    // The page's plan holds a thousandth of the raw figure, so a cost of 3 appears as 0.003. A
    // NULL must stay without a value, as a 0 would look like a real estimate.
    for (int r = 0; r < raw.recordCount(); ++r) {
        for (const char *f : {"COST", "CARDINALITY", "BYTES"}) {
            const QVariant v = raw.rowValue(r, raw.fieldIndex(QLatin1String(f)));
            const QVariant shown = plan->rowValue(r, plan->fieldIndex(QLatin1String(f)));
            if (!v.isValid())
                EXPECT_FALSE(shown.isValid()) << f;
            else
                EXPECT_DOUBLE_EQ(shown.toDouble(), v.toDouble() / 1000.0) << f << " row " << r;
        }
    }
    // The rows of CHECK1 were never committed, so the rollback leaves nothing of them in the plan
    // table.
    check->rollback();
    check.reset();

    // With uncommitted work on the page: the plan rows go again, the page's delete stays.
    typeText(page, QStringLiteral("delete from dept where deptno = 40"));
    execute(editor);
    ASSERT_EQ(historyValue(page, 1, "STATUS").toInt(), int(TJobStatus::Succeeded));
    typeText(page, QStringLiteral("select * from emp where deptno = 10;"));
    editor->Command(QStringLiteral("btnExplainPlan"))->trigger();
    ASSERT_TRUE(messages.empty()) << messages.front().Text.toStdString();
    ASSERT_GT(page->PlanTree()->topLevelItemCount(), 0);
    // This runs on the page's own session, which would see its uncommitted plan rows if any were
    // left, so 0 means that the explain run removed them.
    typeText(page, QStringLiteral("select count(*) from plan_table"));
    execute(editor);
    EXPECT_EQ(page->ResultModel()->CellText(0, 0), QStringLiteral("0"));
    // A count of 0 shows that the delete is still in force: clearing the plan rows with a full
    // rollback would have brought department 40 back.
    typeText(page, QStringLiteral("select count(*) from dept where deptno = 40"));
    execute(editor);
    EXPECT_EQ(page->ResultModel()->CellText(0, 0), QStringLiteral("0"));
    // Now the rollback does bring the row back, which shows that explaining did not commit the
    // delete either. The count query is still in the editor, so execute runs it again.
    editor->Command(QStringLiteral("btnRollback"))->trigger();
    execute(editor);
    EXPECT_EQ(page->ResultModel()->CellText(0, 0), QStringLiteral("1"));
}

TEST_F(PageTest, ExplainPlanOfABadStatementShowsTheErrorAndAnEmptyPlan)
{
    typeText(page, QStringLiteral("select from where"));
    page->ExplainPlan();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Text.startsWith(QLatin1String("ORA-")));
    // A failed explain leaves both the table and the tree empty, so no earlier plan can be
    // mistaken for this statement's.
    EXPECT_EQ(page->PlanTable()->recordCount(), 0);
    EXPECT_EQ(page->PlanTree()->topLevelItemCount(), 0);
    EXPECT_EQ(page->History()->recordCount(), 0); // explain runs are not the user's history
}

TEST_F(PageTest, TheResultGridFetchesFiveHundredRowsAtATime)
{
    // The 1234 rows arrive as 500, 500 and 234, so the third batch is a short one and ends the
    // fetching.
    typeText(page,
        QStringLiteral("select level n, null empty_col, to_date('2024-03-05', 'YYYY-MM-DD') d "
                       "from dual connect by level <= 1234"));
    execute(editor);
    TResultGridModel *m = page->ResultModel();
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->rowCount(), 500);
    // The history has the 500 rows fetched so far, not the 1234 the query would give in the end.
    EXPECT_EQ(historyValue(page, 1, "ROWS_PROCESSED").toDouble(), 500.0);
    EXPECT_TRUE(m->canFetchMore(QModelIndex()));
    // The call only starts a fetch in the background; rowCount may be read after waitForFetch has
    // returned.
    m->fetchMore(QModelIndex());
    waitForFetch(page);
    EXPECT_EQ(m->rowCount(), 1000);
    m->fetchMore(QModelIndex());
    waitForFetch(page);
    EXPECT_EQ(m->rowCount(), 1234);
    EXPECT_FALSE(m->canFetchMore(QModelIndex()));
    EXPECT_EQ(m->CellText(1233, 0), QStringLiteral("1234"));

    // NULL shows distinctly; the date in the session's format.
    EXPECT_EQ(m->index(0, 1).data().toString(), TResultGridModel::NullText());
    EXPECT_TRUE(m->IsNullCell(0, 1));
    EXPECT_TRUE(m->index(0, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("05-MAR-24"));

    // The setting belongs to the page's session, so the query that follows on the same page shows
    // its date in the new format. The value has no time of day, hence 00:00. The model pointer
    // stays in use across these runs.
    typeText(page, QStringLiteral("alter session set nls_date_format = 'YYYY/MM/DD HH24:MI'"));
    execute(editor);
    typeText(page, QStringLiteral("select to_date('2024-03-05', 'YYYY-MM-DD') d from dual"));
    execute(editor);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("2024/03/05 00:00"));
}

TEST_F(PageTest, DBMSOutputShowsTheLinesABlockPuts)
{
    TDBMSOutputPanel *out = page->DBMSOutput();
    // Output has to be on before the block runs, since Oracle drops what put_line is given while
    // DBMS_OUTPUT is not enabled in the session.
    out->SetOutputOn(true);
    EXPECT_TRUE(out->Timer()->isActive());
    EXPECT_EQ(out->Timer()->interval(), 2000);
    typeText(page,
        QStringLiteral("begin\n  dbms_output.put_line('first');\n  dbms_output.put_line('second');\n"
                       "  dbms_output.put_line('third');\nend;"));
    execute(editor);
    ASSERT_TRUE(messages.empty()) << messages.front().Text.toStdString();

    // One line a tick, in order; an empty buffer adds nothing.
    EXPECT_TRUE(out->PollOnce());
    EXPECT_EQ(out->Lines(), QStringList {QStringLiteral("first")});
    // The first line to arrive brings the output panel to the front of the result pages.
    EXPECT_EQ(page->ResultPages()->currentWidget(), out);
    EXPECT_TRUE(out->PollOnce());
    EXPECT_TRUE(out->PollOnce());
    EXPECT_FALSE(out->PollOnce());
    EXPECT_EQ(out->Lines(),
        (QStringList {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    // A tick of the timer takes every line waiting.
    execute(editor);
    EXPECT_EQ(out->PollWaitingLines(), 3);
    // The second run's three lines are added after the first three; a new run does not clear the
    // panel.
    EXPECT_EQ(out->Lines().size(), 6);
    EXPECT_EQ(out->Lines().last(), QStringLiteral("third"));
    out->ClearOutput();
    execute(editor);
    while (out->PollOnce()) { }

    const QString file = folder().filePath(QStringLiteral("output.txt"));
    ASSERT_TRUE(out->SaveToFile(file));
    // The file ends every line with CR LF, the last one included.
    EXPECT_EQ(testsupport::readAll(file), QByteArray("first\r\nsecond\r\nthird\r\n"));

    out->SetOutputOn(false);
    EXPECT_FALSE(out->Timer()->isActive());
    out->ClearOutput();
    EXPECT_TRUE(out->Lines().isEmpty());
}

TEST_F(PageTest, CopyingCellsGivesTabSeparatedTextWithHeadings)
{
    // Sorting by empno puts KING in row 0 and TURNER in row 1. KING's commission is NULL and
    // TURNER's is 0, so the two must look different in the copied text.
    typeText(page,
        QStringLiteral("select empno, ename, comm from emp where empno in (7839, 7844) order by empno"));
    execute(editor);
    TResultGridModel *m = page->ResultModel();
    ASSERT_EQ(m->rowCount(), 2);
    struct TCase
    {
        QList<QPair<int, int>> Cells;
        const char *Expected;
    };
    // Headings appear for the columns that have a chosen cell. NULL is copied as nothing, not as
    // the marker the grid shows, while 0 stays 0. In the last case the two cells lie on a
    // diagonal: both columns are written for both rows, and the cells not chosen are left empty so
    // that the columns still line up.
    const TCase cases[] = {
        {{{0, 1}}, "ENAME\nKING\n"},
        {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}},
            "EMPNO\tENAME\tCOMM\n7839\tKING\t\n7844\tTURNER\t0\n"},
        {{{0, 0}, {1, 1}}, "EMPNO\tENAME\n7839\t\n\tTURNER\n"},
    };
    for (const TCase &c : cases) {
        QModelIndexList cells;
        for (const auto &rc : c.Cells)
            cells << m->index(rc.first, rc.second);
        EXPECT_EQ(m->CopyText(cells), QLatin1String(c.Expected)) << c.Expected;
    }

    // A tab, a line break or a quote inside a value keeps the cell whole.
    typeText(page, QStringLiteral("select 'a' || chr(9) || 'b' \"X\", 'say \"hi\"' y from dual"));
    execute(editor);
    // The tab inside the first value would otherwise split it into two cells, so it is put in
    // quotes. In the second value the inner quotes are doubled as well: say "hi" becomes "say
    // ""hi""".
    EXPECT_EQ(m->CopyText({m->index(0, 0), m->index(0, 1)}),
        QStringLiteral("X\tY\n\"a\tb\"\t\"say \"\"hi\"\"\"\n"));
}

} // namespace

namespace {

// With VELMORA_GRAB_DIR set, the window is written there with a result, a plan and DBMS output,
// to look at; without it the same states are still reached and checked.
TEST_F(PageTest, ResultPlanAndOutputStatesForAReader)
{
    const QString out = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!out.isEmpty())
        SetupIconTheme(); // as the program does at start
    QMdiSubWindow *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);
    mainFrm->resize(1280, 800);
    mainFrm->show();
    frame->showMaximized();
    editor->ObjectPaletteDock()->show();
    editor->OutputDock()->show();
    // Pending events are handled first so that the window is laid out and painted before it is
    // captured. With a folder set, a picture that cannot be saved fails the test.
    auto grab = [&](const char *name) {
        QCoreApplication::processEvents();
        if (!out.isEmpty()) {
            EXPECT_TRUE(mainFrm->grab().save(QDir(out).filePath(QLatin1String(name))));
        }
    };

    typeText(page,
        QStringLiteral("select e.empno, e.ename, e.job, e.mgr, e.hiredate, e.sal, e.comm, d.dname\n"
                       "  from emp e, dept d\n where e.deptno = d.deptno\n order by e.empno"));
    execute(editor);
    EXPECT_EQ(page->ResultModel()->rowCount(), 14);
    grab("grab-sqleditor-result.png");

    editor->Command(QStringLiteral("btnExplainPlan"))->trigger();
    EXPECT_GT(page->PlanTree()->topLevelItemCount(), 0);
    grab("grab-sqleditor-plan.png");

    page->DBMSOutput()->SetOutputOn(true);
    typeText(page,
        QStringLiteral("begin\n  dbms_output.put_line('Payroll check of ' || user);\n"
                       "  dbms_output.put_line('Departments: 4, employees: 14');\n"
                       "  dbms_output.put_line('Done at ' || to_char(sysdate, 'YYYY-MM-DD'));\nend;"));
    execute(editor);
    // The loop takes the lines one at a time until none is waiting, so the panel is filled without
    // waiting for its timer.
    while (page->DBMSOutput()->PollOnce()) { }
    EXPECT_EQ(page->DBMSOutput()->Lines().size(), 3);
    page->ResultPages()->setCurrentWidget(page->DBMSOutput());
    grab("grab-sqleditor-dbms-output.png");
    page->DBMSOutput()->SetOutputOn(false);
    EXPECT_TRUE(messages.empty()) << messages.front().Text.toStdString();
}

} // namespace

namespace {

// A page whose session another session killed says so and offers to connect again; Yes gives it
// a new session that runs at once.
TEST_F(PageTest, AKilledSessionIsReportedAndConnectsAgainWhenAsked)
{
    typeText(page, QStringLiteral("select userenv('sid') from dual"));
    execute(page);
    const QString sid = page->ResultModel()->CellText(0, 0);
    ASSERT_FALSE(sid.isEmpty());
    OraSession dba;
    dba.setParams(localLogin(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER")).Session->params());
    dba.connect();
    OraQuery serial(&dba);
    serial.setSQL(QStringLiteral("select serial# from v$session where sid = ") + sid);
    serial.open();
    dba.executeStatement(
        QStringLiteral("alter system kill session '%1,%2'").arg(sid, serial.value(0).toString()));

    // Whatever came up during the preparation is dropped, so the checks below count just what the
    // killed session causes. The answer is set in advance because the question is put while
    // execute is still running.
    questions.clear();
    messages.clear();
    question = QMessageBox::Yes;
    typeText(page, QStringLiteral("select 1 from dual"));
    execute(page);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().Text.startsWith(QStringLiteral("ORA-00028")))
        << messages.back().Text.toStdString();
    // The question must come exactly once; its text and the error are separate, the ORA-00028
    // message going to the messages list.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("has ended"))) << questions[0].toStdString();
    EXPECT_TRUE(page->Session()->connected());

    messages.clear();
    // The statement is still in the editor, so this runs it again, now on the new session.
    execute(page);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(page->ResultModel()->CellText(0, 0), QStringLiteral("1"));
}

} // namespace
