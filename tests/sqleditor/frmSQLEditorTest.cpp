// The SQL editor window opened from the main window and driven as a user drives it: pages and
// files, the close question, editing commands, find and replace, the object palette, the SQL
// recall list, and the DBMS output window of a connection.
#include "SQLEditorTestSupport.h"

#include "dbaccess/DBQuery.h"
#include "shell/OraBarConn.h"
#include "sqleditor/DBMSOutputPanel.h"
#include "sqleditor/ResultGridModel.h"
#include "sqleditor/frmDBMSOutput.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <future>
#include <mutex>
#include <thread>

using namespace sqledtest;

namespace {

// Drives a live editor window and compares what the user would see with what the database holds.
// The fixture's canned answers (question, closeAnswer, fileAnswer) are set before an action, and
// the lists questions, closeQuestions, messages and dialogStarts are read after it. A typical path
// is openEditor, typeText into a page, then execute, which comes back once the statement has
// ended. Windows and pages go away through deferred deletion, so a test delivers those events by
// hand before it looks at what is left. Changes are judged through a second session, because a
// page's own session also sees its uncommitted rows.
class WindowTest : public EditorTest
{
};

// The rows of a table that another session sees: what has been committed.
int committedRows(OraSession &other, const char *table)
{
    // A count without group by yields one row even for an empty table, so cell 0,0 exists and an
    // empty table gives 0. The table name is pasted into the statement, so pass plain literal
    // names.
    OraQuery q(&other);
    q.setSQL(QStringLiteral("select count(*) c from ") + QLatin1String(table));
    q.open();
    return q.rowValue(0, 0).toInt();
}

TEST_F(WindowTest, OpensForTheActiveConnectionAndDisconnectClosesIt)
{
    TSQLEditorFrm *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    TBarConnection *c = mainFrm->ActiveConnection();
    // The open editor counts as one use of the connection, however many sessions its pages hold.
    EXPECT_EQ(c->UseCount, 1);
    EXPECT_EQ(editor->windowTitle(), server() + QStringLiteral("/SCOTT - SQL Editor"));
    EXPECT_TRUE(mainFrm->WindowCaptions().contains(editor->windowTitle()));
    EXPECT_EQ(editor->ConnectionName(), c->objectName());
    ASSERT_EQ(editor->PageCount(), 1);
    EXPECT_EQ(editor->Pages()->tabText(0), QStringLiteral("<No name>"));
    EXPECT_NE(editor->ActivePage()->Session(), c->Session.get()); // a page has a session of its own
    // The first row of the output list records the page's own logon, before any statement has run.
    EXPECT_EQ(editor->OutputList()->topLevelItem(0)->text(2), QStringLiteral("New Connection"));
    EXPECT_FALSE(editor->ObjectPaletteDock()->isVisible());
    EXPECT_FALSE(editor->RecallDock()->isVisible());
    EXPECT_FALSE(editor->OutputDock()->isVisible());
    EXPECT_FALSE(editor->Command(QStringLiteral("btnStop"))->isEnabled());

    // QPointer turns null when the window is destroyed, so the test can ask about it without
    // touching a dead object.
    QPointer<TSQLEditorFrm> alive(editor);
    mainFrm->DisconnectClick();
    // Objects given to deleteLater live until their DeferredDelete event is delivered. The test is
    // not inside an event loop here, so it delivers those events itself; without this the window
    // could still exist at the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(WindowTest, ClosingTheWindowGivesBackItsUseOfTheConnection)
{
    TSQLEditorFrm *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    TBarConnection *c = mainFrm->ActiveConnection();
    ASSERT_EQ(c->UseCount, 1);
    // The tick is called directly, so the status text is there at once and does not depend on a
    // timer firing.
    editor->ConnectedTimeTick();
    EXPECT_TRUE(mainFrm->StatusText(1).startsWith(QLatin1String("Connected: ")))
        << mainFrm->StatusText(1).toStdString();
    qobject_cast<QMdiSubWindow *>(editor->parentWidget())->close();
    // Checked before the deferred deletes are delivered: the use has to be given back by the close
    // itself, not later by the destructor.
    EXPECT_EQ(c->UseCount, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(mainFrm->StatusText(1), QString()); // no stale connected time
}

// The window goes while one of several pages has the focus: its pages and their editors are
// deleted after the window's own part, and what they report on the way out must reach nothing
// of it (the sanitized build sees that).
TEST_F(WindowTest, ClosingWithSeveralPagesAndTheFocusInOne)
{
    TSQLEditorFrm *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->NewQuery(), nullptr);
    ASSERT_NE(editor->NewQuery(), nullptr);
    typeText(editor->ActivePage(), QStringLiteral("select * from dept"));
    // Three pages exist now and the newest holds the typed text. Index 1 is the middle page, so
    // the focus sits in a page that is neither the first nor the last to be destroyed.
    editor->Pages()->setCurrentIndex(1);
    editor->ActivePage()->SQLEditor()->setFocus();
    QCoreApplication::processEvents();
    QPointer<TSQLEditorFrm> alive(editor);
    // Deleting the MDI subwindow destroys the editor inside it at once and bypasses the close
    // event. No question is asked and no deferred event has to be delivered before the check.
    delete editor->parentWidget();
    EXPECT_TRUE(alive.isNull());
}

// A page whose session has uncommitted changes asks before it closes (the session would commit
// them on its way out): Commit, Rollback, or Cancel, which keeps the page and its transaction.
TEST_F(WindowTest, ClosingAPageWithUncommittedChangesAsks)
{
    TSQLEditorFrm *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    typeText(editor->ActivePage(), QStringLiteral("create table close_ask (n number)"));
    // Oracle commits around a create table, so the other session can see the table and this first
    // page is left with no open transaction.
    execute(editor);
    OraSession check;
    check.setParams(editor->ActivePage()->Session()->params());
    check.connect();
    const auto rows = [&check] { return committedRows(check, "close_ask"); };
    // The order matters because all cases share one table: cancel and rollback leave 0 rows, and
    // commit comes last and leaves 1. Moved to the front, commit would make the other two counts
    // wrong.
    const struct
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool closed;
        int committed; // rows the other session sees afterwards
    } cases[] = {{"cancel", QMessageBox::Cancel, false, 0}, {"rollback", QMessageBox::No, true, 0},
        {"commit", QMessageBox::Yes, true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSQLEditorFrameFrm *page = editor->NewQuery();
        ASSERT_NE(page, nullptr);
        typeText(page, QStringLiteral("insert into close_ask values (1)"));
        execute(editor);
        // With the text marked as saved, the save question stays away and the one question counted
        // below is about the transaction.
        page->SQLEditor()->document()->setModified(false);
        questions.clear();
        question = c.answer;
        const int pages = editor->PageCount();
        editor->DeleteQuery();
        // The closed page and its session have to be gone before the rows are counted. In the
        // rollback case a commit made on the way out would then show up as 1 instead of 0.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0],
            QStringLiteral(
                "The changes made on \"<No name>\" are not committed. Commit them before it closes?"));
        EXPECT_EQ(editor->PageCount(), c.closed ? pages - 1 : pages);
        EXPECT_EQ(rows(), c.committed);
        if (!c.closed) {
            // After Cancel the insert is still pending. Rolling it back with the command leaves
            // neither changed text nor a transaction, so the second DeleteQuery closes the page
            // silently.
            editor->Command(QStringLiteral("btnRollback"))->trigger();
            questions.clear();
            editor->DeleteQuery(); // nothing left to settle: no question
            EXPECT_TRUE(questions.empty());
            EXPECT_EQ(editor->PageCount(), pages - 1);
        }
    }
    // The drop needs the table free of locks, which holds because each case has ended its insert
    // by commit or rollback.
    check.executeStatement(QStringLiteral("drop table close_ask"));
}

// Closing the main window asks one question for the work of every page of every editor window:
// Save and Commit, Discard, or Cancel. No page asks on its own after that, and a save the user
// cancels keeps everything open and uncommitted.
TEST_F(WindowTest, ClosingTheMainWindowAsksOnceForAllPages)
{
    OraSession check;
    check.setParams(localLogin(QStringLiteral("SCOTT"), QStringLiteral("TIGER")).Session->params());
    check.connect();
    check.executeStatement(QStringLiteral("create table close_all (n number)"));
    // The two cases that keep the window open differ in where the user backs out: at the question
    // itself, or at the file dialog after answering Yes. In the second one the insert must stay
    // uncommitted although the user agreed to commit.
    const struct
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool saveChosen; // the file dialog gives a name
        bool closed;
        int committed;
        bool saved;
    } cases[] = {
        {"cancel", QMessageBox::Cancel, true, false, 0, false},
        {"keep, save cancelled", QMessageBox::Yes, false, false, 0, false},
        {"discard", QMessageBox::No, true, true, 0, false},
        {"keep", QMessageBox::Yes, true, true, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty, committed table, so a count of 1 can come from the
        // current case alone.
        check.executeStatement(QStringLiteral("delete from close_all"));
        check.commit();
        const QString file = folder().filePath(QStringLiteral("close_all.sql"));
        // A file left by an earlier run of the loop would make the exists check below meaningless.
        QFile::remove(file);

        TSQLEditorFrm *editor = openEditor();
        ASSERT_NE(editor, nullptr);
        QPointer<TSQLEditorFrm> alive(editor);
        typeText(editor->ActivePage(), QStringLiteral("select * from emp"));
        // The two pages each carry one kind of unfinished work: this one has unsaved text and no
        // transaction, the second has an open insert and text marked as saved. The question must
        // therefore list exactly two lines.
        editor->ActivePage()->SQLEditor()->document()->setModified(true);
        TSQLEditorFrameFrm *second = editor->NewQuery();
        typeText(second, QStringLiteral("insert into close_all values (1)"));
        execute(editor);
        second->SQLEditor()->document()->setModified(false);

        closeQuestions.clear();
        questions.clear();
        closeAnswer = c.answer;
        // An empty name stands for a file dialog that the user cancelled.
        fileAnswer = c.saveChosen ? file : QString();
        // QWidget::close returns false when the close event is refused, which is how a cancelled
        // question shows here.
        EXPECT_EQ(mainFrm->close(), c.closed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_EQ(closeQuestions.size(), 1);
        const QString window = server() + QStringLiteral("/SCOTT - SQL Editor");
        // Both pages are unnamed, so the question tells them apart by their text. The short one
        // appears whole, while "insert into close_all values (1)" is cut to "insert into
        // close_all...".
        EXPECT_EQ(closeQuestions[0],
            QStringLiteral("This work would be lost when Velmora closes:\n\n") + window
                + QStringLiteral(": the text of \"select * from emp\" is not saved\n") + window
                + QStringLiteral(
                    ": the changes made on \"%1\" are not committed\n\nSave and commit it first?")
                      .arg(QStringLiteral("insert into close_all...")));
        // The list for single pages must stay empty: the one answer covers them, and a second
        // question here would mean a page asked again while closing.
        EXPECT_TRUE(questions.empty()) << questions.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(alive.isNull(), c.closed);
        EXPECT_EQ(committedRows(check, "close_all"), c.committed);
        EXPECT_EQ(QFile::exists(file), c.saved);
        if (c.saved) {
            EXPECT_EQ(testsupport::readAll(file), QByteArray("select * from emp"));
        }
        // The refused close must have left both kinds of work as they were. They are then settled
        // by hand and the window is deleted, so the next case starts with a new editor and no
        // transaction holding rows of the table.
        if (!c.closed) {
            EXPECT_TRUE(second->Session()->inTransaction());
            EXPECT_TRUE(editor->Page(0)->SQLEditor()->document()->isModified());
            second->EndTransaction(false);
            editor->Page(0)->SQLEditor()->document()->setModified(false);
            delete editor->parentWidget();
        }
    }
    check.executeStatement(QStringLiteral("drop table close_all"));
}

TEST_F(WindowTest, DeleteQueryAskedToSaveAndCancelledKeepsThePage)
{
    TSQLEditorFrm *editor = openEditor();
    TSQLEditorFrameFrm *page = editor->ActivePage();
    typeText(page, QStringLiteral("select * from emp"));
    page->SQLEditor()->document()->setModified(true);

    question = QMessageBox::Cancel;
    editor->DeleteQuery();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Do you want to save the changes you made to \"<No name>\"?"));
    ASSERT_EQ(editor->PageCount(), 1);
    EXPECT_EQ(editor->ActivePage(), page);
    EXPECT_EQ(page->SQLEditor()->toPlainText(), QStringLiteral("select * from emp"));

    // Yes with a cancelled save dialog keeps it too.
    question = QMessageBox::Yes;
    // The empty name makes the save dialog count as cancelled, so the Yes above cannot lead to a
    // saved file and the page has to stay.
    fileAnswer.clear();
    editor->DeleteQuery();
    EXPECT_EQ(editor->ActivePage(), page);

    // No closes it, and the last page's place is taken by a fresh one with a new session.
    OraSession *oldSession = page->Session();
    question = QMessageBox::No;
    editor->DeleteQuery();
    // The count is 1 before and after, so it cannot show by itself that the page was replaced; the
    // pointer, the caption and the connected session below do.
    ASSERT_EQ(editor->PageCount(), 1);
    EXPECT_NE(editor->ActivePage(), page);
    EXPECT_EQ(editor->Pages()->tabText(0), QStringLiteral("<No name>"));
    EXPECT_TRUE(editor->ActivePage()->Session()->connected());
    (void)oldSession;
}

TEST_F(WindowTest, OpenAndSaveFiles)
{
    TSQLEditorFrm *editor = openEditor();
    const QString file = folder().filePath(QStringLiteral("query.sql"));
    ASSERT_TRUE(testsupport::writeAll(file, "select dname from dept\n"));

    TSQLEditorFrameFrm *opened = editor->OpenQuery(file);
    ASSERT_NE(opened, nullptr);
    // Opening a file adds a page next to the first one, even though that one is still empty.
    EXPECT_EQ(editor->PageCount(), 2);
    EXPECT_EQ(editor->ActivePage(), opened);
    EXPECT_EQ(editor->Pages()->tabText(1), QStringLiteral("query.sql"));
    EXPECT_EQ(opened->SQLEditor()->toPlainText(), QStringLiteral("select dname from dept\n"));
    EXPECT_NE(opened->Session(), editor->Page(0)->Session());
    EXPECT_EQ(editor->StatusText(2), QString());
    // The recent list holds absolute paths, so the comparison converts the name first.
    EXPECT_TRUE(editor->RecentFiles().contains(QFileInfo(file).absoluteFilePath()));

    // Save Query always asks, starting from the page's own file.
    opened->SQLEditor()->append(QStringLiteral("where deptno = 10"));
    EXPECT_EQ(editor->StatusText(2), QStringLiteral("Modified"));
    const QString saved = folder().filePath(QStringLiteral("saved.sql"));
    fileAnswer = saved;
    ASSERT_TRUE(editor->SaveQuery(true));
    // The fixture notes the kind of dialog and the path it started from, here the file the page
    // was opened from.
    EXPECT_EQ(dialogStarts.last(), QStringLiteral("save:") + file);
    // QTextEdit::append starts a new paragraph. The text already ended with a line break, so an
    // empty line stands between "dept" and "where" in the saved file.
    EXPECT_EQ(testsupport::readAll(saved), QByteArray("select dname from dept\n\nwhere deptno = 10"));
    EXPECT_EQ(editor->Pages()->tabText(1), QStringLiteral("saved.sql"));
    EXPECT_EQ(editor->StatusText(2), QString());
    EXPECT_FALSE(opened->SQLEditor()->document()->isModified());

    // A file that cannot be read is reported and opens no page.
    const int pages = editor->PageCount();
    EXPECT_EQ(editor->OpenQuery(folder().filePath(QStringLiteral("missing.sql"))), nullptr);
    // The page count is compared with the one taken just before, so a page created and left behind
    // by the failed open would be noticed.
    EXPECT_EQ(editor->PageCount(), pages);
    ASSERT_FALSE(messages.empty());

    // Printing to PDF needs no printer.
    EXPECT_TRUE(editor->PrintToPdf(folder().filePath(QStringLiteral("query.pdf"))));
}

TEST_F(WindowTest, IndentAndUnindentTheSelectedLines)
{
    TSQLEditorFrm *editor = openEditor();
    QTextEdit *e = editor->ActiveEditor();
    struct TCase
    {
        const char *Text;
        int From, To;
        bool Indent;
        const char *Expected;
    };
    // Positions are character offsets. In "a\nb\nc" a selection 0 to 4 ends right before "c" and
    // takes none of it, so "c" is not indented. Unindenting takes one space per line: "  b"
    // becomes " b", and "c" has none to lose. A selection inside one line, 7 to 8 around "x", gets
    // the space in front of it and not at the start of the line.
    const TCase cases[] = {
        {"a\nb\nc", 0, 3, true, " a\n b\nc"}, {"a\nb\nc", 0, 4, true, " a\n b\nc"},
        {" a\n  b\nc", 0, 8, false, "a\n b\nc"}, {"select x from t", 7, 8, true, "select  x from t"},
        {"abc", 1, 1, true, "abc"}, // no selection: nothing happens
    };
    for (const TCase &c : cases) {
        e->setPlainText(QLatin1String(c.Text));
        QTextCursor cur = e->textCursor();
        cur.setPosition(c.From);
        // Moving with KeepAnchor selects from From to To; when both are equal the selection is
        // empty, as in the last case.
        cur.setPosition(c.To, QTextCursor::KeepAnchor);
        e->setTextCursor(cur);
        editor->IndentClick(c.Indent);
        EXPECT_EQ(e->toPlainText(), QLatin1String(c.Expected)) << c.Text;
    }
    // The selection covers the new text.
    e->setPlainText(QStringLiteral("a\nb"));
    QTextCursor cur = e->textCursor();
    cur.setPosition(0);
    cur.setPosition(3, QTextCursor::KeepAnchor);
    e->setTextCursor(cur);
    editor->IndentClick(true);
    EXPECT_EQ(e->textCursor().selectionStart(), 0);
    // The text grew from 3 to 5 characters, one space for each of the two lines, and the selection
    // grew with it. A second indent would therefore act on the same lines.
    EXPECT_EQ(e->textCursor().selectionEnd(), 5);
}

TEST_F(WindowTest, FindAndReplace)
{
    TSQLEditorFrm *editor = openEditor();
    QTextEdit *e = editor->ActiveEditor();
    e->setPlainText(QStringLiteral("select EMP.ename from emp, empty where emp.x = 1"));
    e->moveCursor(QTextCursor::Start);

    // The lower case search text finds "EMP" at 7, so this call ignores case.
    EXPECT_TRUE(editor->FindNext(QStringLiteral("emp"), false, true, false));
    EXPECT_EQ(e->textCursor().selectionStart(), 7);
    EXPECT_TRUE(editor->FindNext(QStringLiteral("emp"), true, true, true));
    // The next match is 22, after "from ".
    EXPECT_EQ(e->textCursor().selectionStart(), 22);
    EXPECT_TRUE(editor->FindNext(QStringLiteral("emp"), true, true, true));
    // The "emp" at 27 is the start of "empty" and is passed over because whole words are asked
    // for; the next hit is 39.
    EXPECT_EQ(e->textCursor().selectionStart(), 39);
    // The search does not wrap: the match at 22 lies behind the cursor and is not found again, and
    // the failure is reported by message.
    EXPECT_FALSE(editor->FindNext(QStringLiteral("emp"), true, true, true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, QStringLiteral("The search text is not found."));

    e->moveCursor(QTextCursor::Start);
    // Case is ignored here, so the upper case "EMP" is replaced as well, which makes 3, while
    // "empty" stays because of the whole word condition.
    EXPECT_EQ(editor->ReplaceText(QStringLiteral("emp"), QStringLiteral("employees"), false, true, true), 3);
    EXPECT_EQ(e->toPlainText(),
        QStringLiteral("select employees.ename from employees, empty where employees.x = 1"));
    EXPECT_EQ(messages.back().Text, QStringLiteral("Replaced 3 occurances."));
    EXPECT_EQ(e->textCursor().position(), 0);

    // A replacement that contains the search text ends too.
    e->setPlainText(QStringLiteral("a a"));
    e->moveCursor(QTextCursor::Start);
    // The search has to go on behind the inserted text. Looking into it again would find another
    // "a" in each "aa" and never finish; this way the two originals give a count of 2.
    EXPECT_EQ(editor->ReplaceText(QStringLiteral("a"), QStringLiteral("aa"), true, false, true), 2);
    EXPECT_EQ(e->toPlainText(), QStringLiteral("aa aa"));
    EXPECT_EQ(editor->ReplaceText(QStringLiteral("zz"), QStringLiteral("y"), true, false, true), 0);
    EXPECT_EQ(messages.back().Text, QStringLiteral("The search text is not found."));
}

TEST_F(WindowTest, TheObjectPaletteListsTablesAndViewsByFilterAndTheirColumns)
{
    TSQLEditorFrm *editor = openEditor();
    editor->ObjectPaletteDock()->show();
    EXPECT_EQ(editor->PaletteUser()->currentText(), QStringLiteral("SCOTT"));
    QTreeWidget *tree = editor->ObjectTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Tables"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Views"));
    // The SCOTT demo schema brings EMP, DEPT, BONUS and SALGRADE; a lower bound is used because
    // the schema may hold more tables.
    EXPECT_GE(tree->topLevelItem(0)->childCount(), 4);

    // The filter is typed in lower case while the dictionary names are in upper case, so matching
    // has to ignore case.
    editor->ObjectFilter()->setText(QStringLiteral("emp"));
    editor->RefreshObjectPalette();
    // The item is fetched after the refresh, since a rebuilt tree would leave earlier item
    // pointers dangling.
    QTreeWidgetItem *tables = tree->topLevelItem(0);
    ASSERT_GE(tables->childCount(), 1);
    for (int i = 0; i < tables->childCount(); ++i)
        EXPECT_TRUE(tables->child(i)->text(0).contains(QLatin1String("EMP")))
            << tables->child(i)->text(0).toStdString();
    // No view has to match, so this loop may run zero times; it checks just that nothing else
    // slipped through.
    for (int i = 0; i < tree->topLevelItem(1)->childCount(); ++i)
        EXPECT_TRUE(tree->topLevelItem(1)->child(i)->text(0).contains(QLatin1String("EMP")));

    // The filter matches parts of names, so other tables containing "EMP" may be listed too. The
    // exact name is looked up instead of taking the first row.
    QTreeWidgetItem *emp = nullptr;
    for (int i = 0; i < tables->childCount(); ++i)
        if (tables->child(i)->text(0) == QLatin1String("EMP"))
            emp = tables->child(i);
    ASSERT_NE(emp, nullptr);
    editor->ShowObjectColumns(emp);
    QTreeWidget *columns = editor->ColumnList();
    ASSERT_EQ(columns->topLevelItemCount(), 8);
    EXPECT_EQ(columns->topLevelItem(0)->text(0), QStringLiteral("EMPNO"));
    EXPECT_EQ(columns->topLevelItem(0)->text(1), QStringLiteral("NUMBER"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTest, TheRecallListFiltersByConnectionAndLoadsIntoTheEditor)
{
    TSQLEditorFrm *editor = openEditor();
    // Planted under another connection's name, and before the page runs its own statement, so that
    // the page's statement is the newest entry.
    dmGenel->AddToHistory(QStringLiteral("select 'other' from dual"), QStringLiteral("ELSEWHERE / HR"));
    TSQLEditorFrameFrm *page = editor->ActivePage();
    typeText(page, QStringLiteral("select 'mine' from dual"));
    execute(editor);

    // Reads the SQL text in column 2 from the model afresh on each call, so it reflects the filter
    // in force at that moment.
    auto shown = [editor] {
        QStringList out;
        QAbstractItemModel *m = editor->RecallGrid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 2).data().toString();
        return out;
    };
    EXPECT_EQ(shown().first(), QStringLiteral("select 'mine' from dual")); // newest first
    EXPECT_TRUE(shown().contains(QStringLiteral("select 'other' from dual")));

    // True narrows the list to entries of this editor's connection, and false brings the rest
    // back.
    editor->RecallCurrentAllClick(true);
    EXPECT_FALSE(shown().contains(QStringLiteral("select 'other' from dual")));
    EXPECT_TRUE(shown().contains(QStringLiteral("select 'mine' from dual")));
    editor->RecallCurrentAllClick(false);
    EXPECT_TRUE(shown().contains(QStringLiteral("select 'other' from dual")));
    editor->RecallFilter(QStringLiteral("other"));
    EXPECT_EQ(shown(), QStringList {QStringLiteral("select 'other' from dual")});
    // With the filter cleared, row 0 is the page's own statement again, which the load below
    // relies on.
    editor->RecallFilter(QString());

    editor->RecallGrid()->setCurrentIndex(editor->RecallGrid()->model()->index(0, 0));
    editor->RecallLoadInEditor();
    // Loading adds the statement on a new line below the existing text, so the same select appears
    // twice and nothing typed is lost.
    EXPECT_EQ(
        page->SQLEditor()->toPlainText(), QStringLiteral("select 'mine' from dual\nselect 'mine' from dual"));

    const int before = editor->RecallGrid()->model()->rowCount();
    // Deletes the row made current above.
    editor->RecallDelete();
    EXPECT_EQ(editor->RecallGrid()->model()->rowCount(), before - 1);
}

TEST_F(WindowTest, TheDBMSOutputWindowShowsWhatTheConnectionSessionPuts)
{
    mainFrm->findChild<QAction *>(QStringLiteral("miDBMSOutput"))->trigger();
    auto *w = mainFrm->findChild<TDBMSOutputFrm *>();
    ASSERT_NE(w, nullptr);
    TBarConnection *c = mainFrm->ActiveConnection();
    // Unlike an editor, the output window does not count as a use of the connection.
    EXPECT_EQ(c->UseCount, 0);
    EXPECT_EQ(w->windowTitle(), server() + QStringLiteral("/SCOTT - DBMS Output"));
    EXPECT_EQ(w->StatusText(), server() + QStringLiteral("/SCOTT"));
    // It has to work on the connection's own session: the server keeps the dbms_output buffer per
    // session, so another one would not see these lines.
    EXPECT_EQ(w->Session(), c->Session.get());
    TDBMSOutputPanel *out = w->Output();
    EXPECT_EQ(out->BufferSize(), 20000);
    EXPECT_FALSE(out->Timer()->isActive());

    out->SetOutputOn(true);
    EXPECT_TRUE(out->Timer()->isActive());
    // The lines wait in the server's buffer until someone fetches them, so nothing appears in the
    // window from this call alone.
    c->Session->executeStatement(
        QStringLiteral("begin dbms_output.put_line('one'); dbms_output.put_line('two'); "
                       "dbms_output.put_line('three'); end;"));
    // Each poll fetches one line, so three lines need three polls.
    EXPECT_TRUE(out->PollOnce());
    EXPECT_EQ(out->Lines(), QStringList {QStringLiteral("one")});
    EXPECT_TRUE(out->PollOnce());
    EXPECT_TRUE(out->PollOnce());
    EXPECT_EQ(
        out->Lines(), (QStringList {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));

    // Closed with the frame's close button, the output stays enabled on the session.
    qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
    c->Session->executeStatement(QStringLiteral("begin dbms_output.put_line('still'); end;"));
    OraParams p;
    // The checks below go by position: LINE is p[0] and STATUS is p[1].
    p << OraParam {QStringLiteral("LINE"), QVariant(), FieldType::String, ParamDirection::Out, 32767}
      << OraParam {QStringLiteral("STATUS"), QVariant(), FieldType::Float, ParamDirection::Out, 0};
    c->Session->executeStatement(TDBMSOutputPanel::GetLineSQL(), p);
    // DBMS_OUTPUT.GET_LINE sets the status to 0 when it returned a line and 1 when there was none.
    // With output disabled, put_line would have kept nothing and this would read 1.
    EXPECT_EQ(p[1].value.toString(), QStringLiteral("0"));
    EXPECT_EQ(p[0].value.toString(), QStringLiteral("still"));
}

} // namespace

namespace {

TEST_F(WindowTest, APageWhoseSessionCannotConnectSaysWhyAndCloses)
{
    TSQLEditorFrm *editor = openEditor();
    ASSERT_EQ(editor->PageCount(), 1);
    TBarConnection *c = mainFrm->ActiveConnection();
    ConnectParams good = c->Session->params();
    ConnectParams bad = good;
    bad.password = QStringLiteral("WRONG");
    // A new page takes its login from the connection's session, so a wrong password placed there
    // makes the next page fail to connect. The good parameters go back before any check can end
    // the test early.
    c->Session->setParams(bad);
    EXPECT_EQ(editor->NewQuery(), nullptr);
    c->Session->setParams(good);
    ASSERT_EQ(messages.size(), 1u);
    // ORA-01017 is Oracle's answer to an invalid user name or password; the user sees the server's
    // own text.
    EXPECT_TRUE(messages[0].Text.startsWith(QLatin1String("ORA-01017"))) << messages[0].Text.toStdString();
    // The failed page may still be waiting for its deletion, so that is carried out before the
    // pages are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor->PageCount(), 1);
}

TEST_F(WindowTest, ClosingTheWindowWhileAStatementRunsBreaksItOff)
{
    TSQLEditorFrm *editor = openEditor();
    TSQLEditorFrameFrm *page = editor->ActivePage();
    TBarConnection *c = mainFrm->ActiveConnection();
    QPointer<TSQLEditorFrm> alive(editor);
    // Counting 500 million generated rows takes long enough that the close below arrives while the
    // statement is still running.
    typeText(page, QStringLiteral("select count(*) from dual connect by level <= 500000000"));
    page->SQLEditor()->document()->setModified(false);
    // Armed before execute, because execute does not come back until the statement has ended; the
    // timer fires inside that wait. The main window is the context object, as the editor is the
    // one being destroyed.
    QTimer::singleShot(
        50, mainFrm.get(), [editor] { qobject_cast<QMdiSubWindow *>(editor->parentWidget())->close(); });
    execute(editor);
    // The editor may be gone from here on, so the checks use the guarded pointer and the
    // connection, which outlives the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(c->UseCount, 0);
}

// While a page runs a statement its Commit and Rollback wait, and the run commands follow the
// page on screen: another page can run, and the running one can be stopped once back on it.
TEST_F(WindowTest, RunCommandsFollowThePageOnScreen)
{
    TSQLEditorFrm *editor = openEditor();
    TSQLEditorFrameFrm *busy = editor->ActivePage();
    ASSERT_NE(editor->NewQuery(), nullptr);
    // NewQuery brought its page to the front, so the first page is selected again before the long
    // statement is started on it.
    editor->Pages()->setCurrentIndex(0);
    typeText(busy, QStringLiteral("select count(*) from dual connect by level <= 500000000"));
    // Gives the enabled commands in a fixed order, so that one comparison also catches a command
    // that should be disabled.
    const auto enabled = [editor] {
        QStringList out;
        for (const char *name : {"btnExecute", "btnStop", "btnCommit", "btnRollback", "btnExplainPlan"})
            if (editor->Command(QLatin1String(name))->isEnabled())
                out << QLatin1String(name);
        return out;
    };
    QStringList whileRunning, onOtherPage, backAgain;
    // Runs inside the wait of execute below. The captured locals stay valid because execute is
    // still on the stack, and it is the StopClick at the end that lets it return.
    QTimer::singleShot(100, editor, [&] {
        whileRunning = enabled();
        editor->Pages()->setCurrentIndex(1);
        typeText(editor->ActivePage(), QStringLiteral("select 1 from dual"));
        onOtherPage = enabled();
        editor->Pages()->setCurrentIndex(0);
        backAgain = enabled();
        editor->StopClick();
    });
    execute(editor);
    EXPECT_EQ(whileRunning, QStringList {QStringLiteral("btnStop")});
    EXPECT_EQ(onOtherPage,
        (QStringList {QStringLiteral("btnExecute"), QStringLiteral("btnCommit"),
            QStringLiteral("btnRollback"), QStringLiteral("btnExplainPlan")}));
    EXPECT_EQ(backAgain, QStringList {QStringLiteral("btnStop")});
    EXPECT_FALSE(busy->Running());
    // After the stop, the page offers the same commands as the idle page did.
    EXPECT_EQ(enabled(),
        (QStringList {QStringLiteral("btnExecute"), QStringLiteral("btnCommit"),
            QStringLiteral("btnRollback"), QStringLiteral("btnExplainPlan")}));
}

// Two pages run at once: a quick statement on one ends while a long one on the other goes on,
// and each is stopped and recorded on its own.
TEST_F(WindowTest, TwoPagesRunAtOnce)
{
    TSQLEditorFrm *editor = openEditor();
    TSQLEditorFrameFrm *slow = editor->ActivePage();
    TSQLEditorFrameFrm *quick = editor->NewQuery();
    ASSERT_NE(quick, nullptr);
    // The new page is in front after NewQuery, and ExecuteClick acts on the page on screen.
    editor->Pages()->setCurrentWidget(slow);
    typeText(slow, QStringLiteral("select count(*) from dual connect by level <= 500000000"));
    editor->ExecuteClick(); // returns at once: the statement runs in the background
    ASSERT_TRUE(slow->Running());

    editor->Pages()->setCurrentWidget(quick);
    typeText(quick, QStringLiteral("select 42 from dual"));
    // This wait ends with the quick page's statement, although the slow one is still running.
    execute(editor);
    EXPECT_FALSE(quick->Running());
    ASSERT_EQ(quick->ResultModel()->rowCount(), 1);
    EXPECT_EQ(quick->ResultModel()->CellText(0, 0), QStringLiteral("42"));
    // Entry 0 of a page's history is its logon, so entry 1 is the first statement it ran.
    EXPECT_EQ(historyValue(quick, 1, "STATUS").toInt(), int(TJobStatus::Succeeded));
    EXPECT_TRUE(slow->Running());
    EXPECT_EQ(historyValue(slow, 1, "SQL_RESULT").toString(), QStringLiteral("RUNNING"));

    editor->Pages()->setCurrentWidget(slow);
    editor->StopClick();
    // Checked right after StopClick with no event processing in between, so the stop has to be
    // complete when that call returns.
    EXPECT_FALSE(slow->Running());
    EXPECT_EQ(historyValue(slow, 1, "STATUS").toInt(), int(TJobStatus::Cancelled));
    // A statement the user cancelled is recorded in the history, not reported in a message box.
    EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTest, PollingLeavesASessionBusyWithAStatementAlone)
{
    mainFrm->findChild<QAction *>(QStringLiteral("miDBMSOutput"))->trigger();
    auto *w = mainFrm->findChild<TDBMSOutputFrm *>();
    ASSERT_NE(w, nullptr);
    w->Output()->SetOutputOn(true);
    // The line is put into the buffer before the lock is taken, so a later false from PollOnce
    // cannot mean that there was nothing to fetch.
    w->Session()->executeStatement(QStringLiteral("begin dbms_output.put_line('waiting'); end;"));

    // A statement of another thread holds the session: the tick gives way instead of waiting.
    std::promise<void> held;
    std::promise<void> release;
    std::thread statement([&] {
        // Holds the session's lock the way a running statement would, until the main thread lets
        // go.
        std::lock_guard guard(w->Session()->lock());
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the poll could run before the other thread has the lock, and would simply
    // fetch the line.
    held.get_future().wait();
    // A poll that waited for the lock would hang the test, since the release comes after it. The
    // check must also not be an ASSERT: returning early would destroy a thread that has not been
    // joined, which ends the whole program.
    EXPECT_FALSE(w->Output()->PollOnce());
    release.set_value();
    // After the join the lock is certainly free, so the second poll has to succeed, and it finds
    // the line that the first one left in the buffer.
    statement.join();
    EXPECT_TRUE(w->Output()->PollOnce());
    EXPECT_EQ(w->Output()->Lines(), QStringList {QStringLiteral("waiting")});
    w->btnCloseClick();
}

} // namespace
