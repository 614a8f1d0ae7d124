// The database search window opened from the main window's "Database Search" command and driven
// as a user drives it, against a LOCAL instance in a temporary folder: its controls, the
// warnings in their order, searches by object name, column name and source text, and errors.
#include "shell/frmFindInDB.h"

#include "ShellTestSupport.h"
#include "common/TestSupport.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/DataSetModel.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One message box the window asked for, kept as data. The tests compare icon and text, and since
// nothing is shown, no modal box can block the run.
struct Message
{
    QMessageBox::Icon icon;
    QString text;
};

// Each test gets a new main window and an empty message list, because the test framework builds
// one fixture object per test. The database folder is shared by the suite, so what one test writes
// to the database stays for the next. The usual order is connectAs, openSearch, set the controls,
// search, then look at gridRows or messages.
class FindInDBTest : public ::testing::Test
{
protected:
    // The folder must outlive the single fixture objects, so it hangs on a static pointer and is
    // created once before the first test.
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the folder and the database file in it. The last
        // fixture, and the main window it holds, is already destroyed by then.
        delete s_dir;
        s_dir = nullptr;
    }
    // Gives a text such as LOCAL:/tmp/abc/find.db. Each call names the same file, so a second
    // session opened by a test sees the same data as the window under test. It is valid only while
    // s_dir exists.
    static QString server() { return QStringLiteral("LOCAL:") + s_dir->filePath(QStringLiteral("find.db")); }

    void connectAs(const QString &user, const QString &password)
    {
        // Stands in for the login dialog when ConnectClick runs. User and password are captured by
        // value, so the function does not depend on the arguments of this call once it has
        // returned.
        frm.SetLoginFunction(
            [user, password](QWidget *) { return shelltest::LocalLogin(server(), user, password); });
        frm.ConnectClick();
    }

    // "Database Search" for the active connection, its message boxes recorded.
    TFindInDBFrm *openSearch()
    {
        frm.findChild<QAction *>(QStringLiteral("miDatabaseSearch"))->trigger();
        // With no active subwindow, or one that holds another kind of widget, the result is null.
        // Callers assert on it before they use the window.
        auto *w = qobject_cast<TFindInDBFrm *>(
            frm.MdiArea()->activeSubWindow() ? frm.MdiArea()->activeSubWindow()->widget() : nullptr);
        if (w) {
            // Boxes are recorded from here on, after the window has opened. The recorder returns
            // at once, so the window's code continues as if the user had dismissed the box.
            w->SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
                messages.push_back({icon, text});
            });
        }
        return w;
    }

    // Looks up a control by type and object name, at any depth. A control of another type counts
    // as not found. EXPECT is used because ASSERT cannot stand in a function that returns a value;
    // the name in the output tells which lookup failed.
    template<typename T>
    static T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Replaces the selection. The list allows several selected rows and opens with the user's own
    // schema selected, so without clearSelection that schema would stay in the search.
    static void selectSchemas(TFindInDBFrm &w, const QStringList &names)
    {
        auto *list = child<QListWidget>(w, "lboxSchema");
        list->clearSelection();
        for (const QString &n : names) {
            const auto found = list->findItems(n, Qt::MatchExactly);
            // Exactly one match is needed before first() is used. A failed ASSERT leaves this
            // helper, not the test that called it.
            ASSERT_EQ(found.size(), 1) << n.toStdString();
            found.first()->setSelected(true);
        }
    }

    // Sets all three boxes on each call, so a search does not depend on what an earlier step of
    // the test left ticked.
    static void setOptions(TFindInDBFrm &w, bool objects, bool columns, bool source)
    {
        child<QCheckBox>(w, "chkObjectNames")->setChecked(objects);
        child<QCheckBox>(w, "chkColomnNames")->setChecked(columns);
        child<QCheckBox>(w, "chkProcedureSource")->setChecked(source);
    }

    // Clicks "Search" and turns the event loop until the search has shown its outcome.
    static void search(TFindInDBFrm &w, const QString &text)
    {
        child<QLineEdit>(w, "edtSearchText")->setText(text);
        QEventLoop loop;
        // Connected before the click, so the signal cannot be missed. The connection ends by
        // itself when the local loop is destroyed.
        QObject::connect(&w, &TFindInDBFrm::searchFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a hung search fails, it does not hang
        child<QPushButton>(w, "btnSearch")->click();
        // A click that ends in a warning, or on a disabled button, starts no search, and there is
        // no outcome to wait for. Without this check such a call would sit in the loop until the
        // 20 second timer fires.
        if (w.Searching())
            loop.exec();
    }

    // The grid's rows as its cells show them, sorted.
    static QList<QStringList> gridRows(TFindInDBFrm &w)
    {
        // Goes through the view's own model, so a test sees what the user would see in the grid.
        QAbstractItemModel *m = child<QTableView>(w, "grdResult")->model();
        // A model that loads in steps counts just the rows loaded so far. Everything is fetched
        // first, or the row loop below would stop short.
        while (m->canFetchMore(QModelIndex()))
            m->fetchMore(QModelIndex());
        QList<QStringList> rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c)
                row << m->index(r, c).data().toString();
            rows << row;
        }
        // Rows compare cell by cell from the left, so expected lists can be written in a fixed
        // order whatever order the query returns. Two rows that agree in the first two cells are
        // ordered by the third, for example BONUS before EMP.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    TMainFrm frm;
    // Collects over the whole test. A test that counts boxes per step has to clear it between
    // steps.
    std::vector<Message> messages;
    static QTemporaryDir *s_dir;
};

QTemporaryDir *FindInDBTest::s_dir = nullptr;

TEST_F(FindInDBTest, OpensForTheActiveConnectionOnly)
{
    // Without a pressed connection the command does nothing.
    frm.findChild<QAction *>(QStringLiteral("miDatabaseSearch"))->trigger();
    // The trigger above must be harmless without a connection: no subwindow appears, not even an
    // empty one.
    EXPECT_TRUE(frm.MdiArea()->subWindowList().isEmpty());

    connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    TFindInDBFrm *w = openSearch();
    ASSERT_NE(w, nullptr);
    TBarConnection *c = frm.Connections().first();
    // The open window counts as one use of the connection.
    EXPECT_EQ(c->UseCount, 1);
    EXPECT_EQ(w->ConnectionName(), QStringLiteral("SYSTEM1"));
    EXPECT_EQ(w->Session(), c->Session.get());
    // Server text plus user, for example LOCAL:/tmp/abc/find.db/SYSTEM. The window title, the main
    // window's caption list and the label inside the window must all be built from this same text.
    const QString serverUser = server() + QStringLiteral("/SYSTEM");
    EXPECT_EQ(frm.MdiArea()->activeSubWindow()->windowTitle(), serverUser + QStringLiteral(" - Find in DB"));
    EXPECT_EQ(frm.WindowCaptions(), QStringList {serverUser + QStringLiteral(" - Find in DB")});
    EXPECT_EQ(child<QLabel>(*w, "pnlConnection")->text(), serverUser);
    EXPECT_TRUE(messages.empty());
}

// Object names and captions are compared letter for letter, including spellings such as
// chkColomnNames and "Text occurs anyware". The other tests find their controls by these names, so
// a rename here breaks them too.
TEST_F(FindInDBTest, ControlsCarryTheirNamesAndCaptions)
{
    connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    TFindInDBFrm *w = openSearch();
    ASSERT_NE(w, nullptr);
    struct Case
    {
        const char *name;
        const char *caption;
    };
    for (const Case &c : {Case {"lblSearchText", "Text :"}, Case {"lblTextPositions", "Text Positions :"},
             Case {"lblSchemaList", "Schema List"}}) {
        EXPECT_EQ(child<QLabel>(*w, c.name)->text(), QString::fromLatin1(c.caption));
    }
    for (const Case &c : {Case {"chkObjectNames", "Object Names"}, Case {"chkColomnNames", "Column Names"},
             Case {"chkProcedureSource", "Procedure Source"}}) {
        EXPECT_EQ(child<QCheckBox>(*w, c.name)->text(), QString::fromLatin1(c.caption));
    }
    EXPECT_EQ(child<QGroupBox>(*w, "gbObjectOptions")->title(), QStringLiteral("Object Options"));
    EXPECT_EQ(child<QGroupBox>(*w, "gbResult")->title(), QStringLiteral("Result"));
    EXPECT_EQ(child<QPushButton>(*w, "btnSearch")->text(), QStringLiteral("Search"));
    EXPECT_EQ(child<QPushButton>(*w, "btnClose")->text(), QStringLiteral("Close"));

    auto *positions = child<QComboBox>(*w, "cbTextPositions");
    // An editable box matters to the tests below: setCurrentText then writes the edit text and
    // does not move the current index.
    EXPECT_TRUE(positions->isEditable());
    ASSERT_EQ(positions->count(), 3);
    EXPECT_EQ(positions->itemText(0), QStringLiteral("Text occurs anyware"));
    EXPECT_EQ(positions->itemText(1), QStringLiteral("Start with text"));
    EXPECT_EQ(positions->itemText(2), QStringLiteral("Exact match"));
    EXPECT_EQ(positions->currentIndex(), 0);

    // Every user, in name order, the user's own schema selected.
    auto *schemas = child<QListWidget>(*w, "lboxSchema");
    EXPECT_EQ(schemas->selectionMode(), QAbstractItemView::MultiSelection);
    QStringList names;
    for (int i = 0; i < schemas->count(); ++i)
        names << schemas->item(i)->text();
    // Checks that these users are present, not that they are the whole list, so further users in
    // the database do no harm.
    for (const char *user : {"HR", "SCOTT", "SYS", "SYSTEM"})
        EXPECT_TRUE(names.contains(QLatin1String(user))) << user;
    // Comparing the list with a sorted copy of itself proves the order without naming each user.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    ASSERT_EQ(schemas->selectedItems().size(), 1);
    EXPECT_EQ(schemas->selectedItems().first()->text(), QStringLiteral("SCOTT"));

    auto *grid = child<QTableView>(*w, "grdResult");
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QStringList headers;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        headers << grid->model()->headerData(i, Qt::Horizontal).toString();
    // The column order is relied on elsewhere: gridRows returns cells in this order, so row[1] is
    // the object type.
    EXPECT_EQ(headers,
        (QStringList {QStringLiteral("Object Name"), QStringLiteral("Object Type"), QStringLiteral("Type"),
            QStringLiteral("Owner")}));
}

// Each step removes one obstacle and leaves the later ones, so the click must report the next
// warning in line. The steps build on each other and cannot be reordered.
TEST_F(FindInDBTest, WarningsComeFirstFailureOnly)
{
    connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    TFindInDBFrm *w = openSearch();
    ASSERT_NE(w, nullptr);
    // All conditions start unmet: no text, no option, no schema. The first click would have three
    // things to complain about and must name just the missing text.
    setOptions(*w, false, false, false);
    child<QListWidget>(*w, "lboxSchema")->clearSelection();

    struct Step
    {
        // std::function lets lambdas with and without a capture share one array.
        std::function<void()> change;
        const char *warning;
    };
    const Step steps[] = {
        {[] {}, "No search text specified."},
        {[w] { child<QLineEdit>(*w, "edtSearchText")->setText(QStringLiteral("EMP")); },
            "You must select one Object Options."},
        {[w] { child<QCheckBox>(*w, "chkColomnNames")->setChecked(true); },
            "You must select one Schema Name."},
    };
    for (const Step &s : steps) {
        s.change();
        // Cleared before each click, so a count of one proves that this click raised a single box
        // and did not go on to the next check.
        messages.clear();
        child<QPushButton>(*w, "btnSearch")->click();
        ASSERT_EQ(messages.size(), 1u) << s.warning;
        EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        EXPECT_EQ(messages[0].text, QString::fromLatin1(s.warning));
        // A refused search must not leave the window in its searching state.
        EXPECT_FALSE(w->Searching());
    }
}

TEST_F(FindInDBTest, FindsObjectsAndColumnsInTheGrid)
{
    connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    TFindInDBFrm *w = openSearch();
    ASSERT_NE(w, nullptr);
    selectSchemas(*w, {QStringLiteral("SCOTT"), QStringLiteral("HR")});

    // By object name, exact.
    setOptions(*w, true, false, false);
    // The box is editable, so this changes the shown text while the index stays 0. The exact match
    // below therefore shows that the window goes by the text, which also covers a typed choice.
    child<QComboBox>(*w, "cbTextPositions")->setCurrentText(QStringLiteral("Exact match"));
    search(*w, QStringLiteral("EMP"));
    EXPECT_TRUE(messages.empty());
    // A hit by object name carries a single blank in the Type column, not an empty string.
    EXPECT_EQ(gridRows(*w),
        (QList<QStringList> {
            {QStringLiteral("EMP"), QStringLiteral("TABLE"), QStringLiteral(" "), QStringLiteral("SCOTT")}}));
    EXPECT_EQ(child<QLabel>(*w, "pnlSearch")->text(), QStringLiteral("1 row"));

    // By column name: ENAME of EMP and of BONUS.
    setOptions(*w, false, true, false);
    search(*w, QStringLiteral("ENAME"));
    // For a column hit the first cell is the column with its data type, the third is the table
    // that holds it and the fourth the schema. "Exact match" is still in force from the search
    // before.
    EXPECT_EQ(gridRows(*w),
        (QList<QStringList> {{QStringLiteral("ENAME(VARCHAR2)"), QStringLiteral("TABLECOLUMN"),
                                 QStringLiteral("BONUS"), QStringLiteral("SCOTT")},
            {QStringLiteral("ENAME(VARCHAR2)"), QStringLiteral("TABLECOLUMN"), QStringLiteral("EMP"),
                QStringLiteral("SCOTT")}}));

    // Names match in the dictionary's case only.
    setOptions(*w, true, true, false);
    search(*w, QStringLiteral("ename"));
    EXPECT_TRUE(gridRows(*w).isEmpty());
    // The count takes the plural for zero, while one hit reads "1 row".
    EXPECT_EQ(child<QLabel>(*w, "pnlSearch")->text(), QStringLiteral("0 rows"));

    // All three at once, anywhere in the name: one query, every kind of row.
    setOptions(*w, true, true, true);
    child<QComboBox>(*w, "cbTextPositions")->setCurrentIndex(0);
    search(*w, QStringLiteral("EMP"));
    const QList<QStringList> all = gridRows(*w);
    // Only the kinds of rows are checked, since their number depends on the seeded data. Source
    // hits are not demanded.
    QSet<QString> kinds;
    for (const QStringList &row : all)
        kinds.insert(row[1]);
    EXPECT_TRUE(kinds.contains(QStringLiteral("TABLE")));
    EXPECT_TRUE(kinds.contains(QStringLiteral("TABLECOLUMN")));
    EXPECT_TRUE(messages.empty());
    // The button is disabled while a search runs and must be usable again after several searches
    // in one window.
    EXPECT_TRUE(child<QPushButton>(*w, "btnSearch")->isEnabled());

    // With VELMORA_GRAB_DIR set, the window with its rows is written there to look at.
    const QString out = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!out.isEmpty()) {
        frm.resize(1280, 800);
        frm.show();
        QMdiSubWindow *frame = frm.MdiArea()->activeSubWindow();
        frame->move(0, 0);
        frame->resize(900, 600);
        // Lets the show, move and resize take effect before the pictures are taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(QDir(out).filePath(QStringLiteral("frmFindInDB.png"))));
        EXPECT_TRUE(frm.grab().save(QDir(out).filePath(QStringLiteral("frmMain-search.png"))));
    }
}

TEST_F(FindInDBTest, FindsSourceText)
{
    connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    TFindInDBFrm *w = openSearch();
    ASSERT_NE(w, nullptr);
    selectSchemas(*w, {QStringLiteral("SCOTT")});
    setOptions(*w, false, false, true);
    // The procedure does not exist yet: the suite starts with a new database and no other test
    // creates it. This first search must come back empty without an error.
    search(*w, QStringLiteral("RAISE_ALL_SALARIES"));
    EXPECT_TRUE(messages.empty()); // the source query itself runs
    EXPECT_TRUE(gridRows(*w).isEmpty());

    OraSession scott;
    // A second session, logged in as SCOTT, so that the procedure belongs to SCOTT while the
    // window searches as SYSTEM.
    scott.setConnectString(QStringLiteral("SCOTT/TIGER@") + server());
    scott.connect();
    try {
        OraScript script(&scott);
        // The slash on its own line ends the PL/SQL block for the script. The semicolons inside
        // the body cannot do that, as they end single statements.
        script.setSQL(QStringLiteral("create or replace procedure raise_all_salaries as\nbegin\n"
                                     "  -- a raise of ten percent\n  update emp set sal = sal * 1.1;\nend;\n/\n"));
        script.execute();
    } catch (const OraError &e) {
        // An instance that refuses stored code skips the rest of the test; the checks above have
        // already run by then.
        GTEST_SKIP() << "no stored code on this instance yet: " << e.message().toStdString();
    }
    // Source lines are compared upper-cased: the upper-case text finds the lower-case code.
    search(*w, QStringLiteral("RAISE OF TEN PERCENT"));
    // The procedure was created with an unquoted lower-case name, which Oracle stores in upper
    // case. The row names the procedure and its kind, not the line that matched.
    EXPECT_EQ(gridRows(*w),
        (QList<QStringList> {{QStringLiteral("RAISE_ALL_SALARIES"), QStringLiteral("Source Search"),
            QStringLiteral("PROCEDURE"), QStringLiteral("SCOTT")}}));
    // The typed text itself is not upper-cased. Lower-case text is compared with "-- A RAISE OF
    // TEN PERCENT" and finds nothing.
    search(*w, QStringLiteral("raise of ten percent"));
    EXPECT_TRUE(gridRows(*w).isEmpty());
}

TEST_F(FindInDBTest, TheSearchRunsInTheBackground)
{
    connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    TFindInDBFrm *w = openSearch();
    ASSERT_NE(w, nullptr);
    selectSchemas(*w, {QStringLiteral("SCOTT"), QStringLiteral("HR"), QStringLiteral("SYS")});
    setOptions(*w, true, true, true);
    // A single common letter over three schemas gives a broad search with many hits. The click is
    // done by hand, not through search(), because the state between click and outcome is what is
    // checked.
    child<QLineEdit>(*w, "edtSearchText")->setText(QStringLiteral("E"));
    auto *button = child<QPushButton>(*w, "btnSearch");
    button->click();
    // The click returns at once; the button waits for the outcome.
    ASSERT_TRUE(w->Searching());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(child<QLabel>(*w, "pnlSearch")->text(), QStringLiteral("Searching..."));
    QEventLoop loop;
    // Connecting after the click is in time because the outcome is delivered through the event
    // loop, which has not turned since the click.
    QObject::connect(w, &TFindInDBFrm::searchFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    // If the timer had ended the loop instead of the search, this would still be true, so a
    // timeout shows up here.
    EXPECT_FALSE(w->Searching());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_GT(w->ResultModel()->rowCount(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FindInDBTest, ErrorsReachTheUserAndTheWindowStays)
{
    connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    TFindInDBFrm *w = openSearch();
    ASSERT_NE(w, nullptr);
    // A QPointer turns null when its window is deleted, so it can be tested later without touching
    // a dead object.
    QPointer<QMdiSubWindow> frame = frm.MdiArea()->activeSubWindow();
    selectSchemas(*w, {QStringLiteral("SCOTT")});
    // The DBA kills the window's session: the search's error comes back as the box's text.
    OraQuery sid(w->Session());
    // Runs on the window's own session, so the row found is the session that is to be killed.
    sid.setSQL(
        QStringLiteral("select sid, serial# from v$session where sid = sys_context('USERENV', 'SID')"));
    sid.open();
    // A separate session is needed because Oracle does not let a session kill itself.
    OraSession dba;
    dba.setConnectString(QStringLiteral("system/manager@") + server());
    dba.connect();
    // The two numbers fill the quoted pair: sid 12 with serial# 345 gives '12,345'.
    dba.executeStatement(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2' IMMEDIATE")
                             .arg(sid.rowValue(0, 0).toString(), sid.rowValue(0, 1).toString()));
    search(*w, QStringLiteral("EMP"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    // ORA-00028 is Oracle's "your session has been killed". The text must begin with it, so the
    // user reads the server's error and not a general phrase.
    EXPECT_TRUE(messages[0].text.startsWith(QLatin1String("ORA-00028"))) << messages[0].text.toStdString();
    EXPECT_TRUE(frame && frm.MdiArea()->subWindowList().contains(frame.data()));
    EXPECT_EQ(child<QLabel>(*w, "pnlSearch")->text(), QStringLiteral("Search failed."));
    EXPECT_EQ(w->ResultModel()->rowCount(), 0);
    // The session is gone: nothing offers to search on it (which would log in again).
    EXPECT_FALSE(child<QPushButton>(*w, "btnSearch")->isEnabled());
}

TEST_F(FindInDBTest, AUserWithoutTheDbaViewsIsToldWhy)
{
    connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    TFindInDBFrm *w = openSearch();
    ASSERT_NE(w, nullptr);
    // No option or schema is set here. The window's defaults, with SCOTT's own schema selected,
    // must be enough to get past the warnings and reach the database.
    search(*w, QStringLiteral("EMP"));
    if (messages.empty())
        GTEST_SKIP() << "this instance lets SCOTT read the DBA_ views";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("ORA-00942"))) << messages[0].text.toStdString();
    // The error must name the view, so the user can see which access is missing.
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("DBA_")));
}

TEST_F(FindInDBTest, DisconnectLeavesTheWindowWithItsResultsAndNoWayToLogInAgainAndCloseEndsASearch)
{
    connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    TFindInDBFrm *w = openSearch();
    ASSERT_NE(w, nullptr);
    QPointer<QMdiSubWindow> frame = frm.MdiArea()->activeSubWindow();
    QPointer<TFindInDBFrm> window = w;
    // Taken before the disconnect and asked afterwards. The session object has to stay alive while
    // the window is open, even though its connection is closed.
    OraSession *session = w->Session();
    selectSchemas(*w, {QStringLiteral("SCOTT")});
    // Index 2 is "Exact match", which limits EMP to a single row.
    child<QComboBox>(*w, "cbTextPositions")->setCurrentIndex(2);
    search(*w, QStringLiteral("EMP"));
    ASSERT_EQ(w->ResultModel()->rowCount(), 1);
    // Answers the confirmation with yes, so no box waits for a user.
    frm.SetConfirmFunction([](QWidget *, const QString &) { return true; });
    frm.DisconnectClick();
    // Objects handed to deleteLater are not removed by a plain processEvents outside a running
    // event loop, so the deferred deletions are sent explicitly. A window wrongly marked for
    // deletion would be gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame && window);
    EXPECT_FALSE(session->connected());

    // The window keeps its results and says it is disconnected; nothing in it logs in again.
    EXPECT_EQ(w->ResultModel()->rowCount(), 1);
    EXPECT_FALSE(child<QPushButton>(*w, "btnSearch")->isEnabled());
    EXPECT_EQ(child<QLabel>(*w, "pnlSearch")->text(),
        QStringLiteral("Disconnected. Connect again and open a new search window to search."));
    // Enter in the text field is a second way to start a search and does not pass through the
    // disabled button. It must neither search nor log in again.
    Q_EMIT child<QLineEdit>(*w, "edtSearchText")->returnPressed();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->Searching());
    EXPECT_FALSE(session->connected());
    EXPECT_TRUE(messages.empty());
    child<QPushButton>(*w, "btnClose")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pointer is null, so the window was really deleted and not just hidden.
    EXPECT_FALSE(frame);

    // Connected again, a new window searches.
    connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    w = openSearch();
    ASSERT_NE(w, nullptr);
    // Both pointers are aimed at the new window, since the old ones went null when the first was
    // closed.
    frame = frm.MdiArea()->activeSubWindow();
    window = w;

    // "Close" while a search runs: the window goes, nothing waits for the search.
    child<QComboBox>(*w, "cbTextPositions")->setCurrentIndex(0);
    selectSchemas(*w, {QStringLiteral("SCOTT"), QStringLiteral("HR"), QStringLiteral("SYS")});
    setOptions(*w, true, true, true);
    child<QLineEdit>(*w, "edtSearchText")->setText(QStringLiteral("A"));
    child<QPushButton>(*w, "btnSearch")->click();
    // Close follows Search without the event loop turning in between, so the outcome of the search
    // cannot have been delivered yet.
    child<QPushButton>(*w, "btnClose")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame);
    EXPECT_FALSE(window);
    // The main window's caption list must drop the entry too, not just the window itself.
    EXPECT_TRUE(frm.WindowCaptions().isEmpty());
}

} // namespace
