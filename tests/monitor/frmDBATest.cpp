// The DBA browser, parameter dialog and database status window on LOCAL: every page fills, the
// refresh labels, "Change Parameter" with what the dialog sends, and the SGA pie.
#include "MonitorTestSupport.h"

#include "dbaccess/DBQuery.h"
#include "monitor/MonitorViews.h"
#include "monitor/OraDBA.h"
#include "monitor/frmDBA.h"
#include "monitor/frmDBASystemParameters.h"
#include "monitor/frmDatabaseStatus.h"

#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

using montest::MonitorTest;

// The number of rows a view of the window shows.
int rowsOf(QWidget *view)
{
    if (auto *grid = qobject_cast<TMonitorGrid *>(view))
        return grid->Model()->rowCount();
    if (auto *tree = qobject_cast<QTreeWidget *>(view))
        return tree->topLevelItemCount();
    // A text box has no rows, so any text at all counts as one.
    if (auto *box = qobject_cast<QTextEdit *>(view))
        return box->toPlainText().isEmpty() ? 0 : 1;
    // A null view also ends here, since qobject_cast of null gives null. The callers compare with
    // zero, so a missing view is treated like an empty one.
    return -1;
}

// Fixture for the browser that puts a hook in place of the parameter dialog. Each request is
// recorded in dialogCalls; if the test has set dialog, a real TDBASystemParametersFrm is prepared
// with the same arguments and handed to it, so the test plays the user without a modal loop.
class DBABrowserTest : public MonitorTest
{
protected:
    TDBAfrm *open()
    {
        TDBAfrm *w = OpenDBABrowser(mainFrm.get());
        if (w)
            w->SetParameterDialog(
                [this](QWidget *, int mode, const QString &name, OraSession *session, const QString &sys,
                    const QString &ses, const QString &value, bool deferred) {
                    // One line per request: mode, name, the two modifiable flags, the value in
                    // brackets and deferred as 0 or 1. A system parameter starts with "1 ".
                    dialogCalls << QStringLiteral("%1 %2 %3 %4 [%5] %6")
                                       .arg(mode)
                                       .arg(name, sys, ses, value)
                                       .arg(deferred);
                    // Without a test function no dialog is built, and the browser is told that
                    // nothing was done.
                    if (!dialog)
                        return false;
                    TDBASystemParametersFrm d;
                    // The value is passed twice, as the old setting and as the initial new one.
                    // The statement is built from the second, which the test then overwrites.
                    d.Prepare(TDBASystemParametersFrm::TMode(mode), name, session, sys, ses, value, value,
                        deferred);
                    dialog(d);
                    return true;
                });
        return w;
    }
    QStringList dialogCalls;
    std::function<void(TDBASystemParametersFrm &)> dialog;
};

// Pages LOCAL has no rows for: nothing holds a latch between calls, nothing is archived, and no
// user has a quota.
bool mayBeEmpty(const QString &page, const QString &view)
{
    // Latch Holders is excused as a whole page, the other two by view name, so other lists beside
    // them must still fill.
    return page == QLatin1String("Latch Holders") || view == QLatin1String("grdQuotas")
        || view == QLatin1String("grdArchivedLogs");
}

TEST_F(DBABrowserTest, EveryPageFillsWithRows)
{
    // Work for the pages to show: a transaction holding locks, statements with executions and
    // segment reads, a log switch.
    auto scott = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    // Three different literals make three separate statements for the statement pages to list.
    for (int i = 0; i < 3; ++i)
        montest::value(*scott, QStringLiteral("select count(*) from emp where sal > %1").arg(i));
    // Setting loc to itself changes no data but still locks the row and opens a transaction. It
    // stays open until the rollback at the end, so the lock is there while the pages are visited.
    scott->executeStatement(QStringLiteral("update dept set loc = loc where deptno = 10"));
    auto sys = montest::connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    sys->executeStatement(QStringLiteral("alter system switch logfile"));

    TDBAfrm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - DBA Browser")));
    EXPECT_TRUE(w->RefreshedText(QStringLiteral("System")).startsWith(QStringLiteral("Last refreshed at  ")));
    QStringList empty;
    // The walk follows the browser's own description of groups, pages, lists and details, so a
    // page added there is tested without a change here.
    for (const OraDBA::TGroup &g : OraDBA::Groups())
        for (const OraDBA::TPage &p : g.Pages) {
            w->ShowPage(g.Name, p.Name);
            for (const OraDBA::TList &l : p.Lists)
                if (rowsOf(w->View(l.Name)) <= 0 && !mayBeEmpty(p.Name, l.Name))
                    empty << g.Name + QStringLiteral(" / ") + p.Name + QStringLiteral(" / ") + l.Name;
            // A detail fills for some row of its master (not every tablespace has segments).
            TMonitorGrid *master = p.Lists.isEmpty() ? nullptr : w->Grid(p.Lists[0].Name);
            // The page's first list is the master. A detail is checked with the row already
            // current and then with each master row in turn until one fills it. On a page without
            // lists master is null and the row loop is skipped.
            for (const OraDBA::TDetail &d : p.Details) {
                w->ShowPage(g.Name, p.Name, d.Name);
                for (const OraDBA::TList &l : d.Lists) {
                    bool filled = rowsOf(w->View(l.Name)) > 0;
                    for (int r = 0; master && !filled && r < master->Model()->rowCount(); ++r) {
                        master->SelectRow(r);
                        filled = rowsOf(w->View(l.Name)) > 0;
                    }
                    if (!filled && !mayBeEmpty(p.Name, l.Name))
                        empty << g.Name + QStringLiteral(" / ") + p.Name + QStringLiteral(" / ") + d.Name;
                }
            }
        }
    // Empty views are collected and reported together, so one run names all of them instead of
    // stopping at the first.
    EXPECT_TRUE(empty.isEmpty()) << empty.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    scott->rollback();
}

TEST_F(DBABrowserTest, TopPagesFollowTheirDropDownsAndChart)
{
    auto scott = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    // Twelve different literals give twelve statements, enough for the limits "10" and "25" to
    // produce different row counts.
    for (int i = 0; i < 12; ++i)
        montest::value(*scott, QStringLiteral("select count(*) from emp where empno > %1").arg(i));
    TDBAfrm *w = open();
    ASSERT_NE(w, nullptr);
    w->ShowPage(QStringLiteral("Top"), QStringLiteral("Top Sql"));
    TMonitorGrid *sql = w->Grid(QStringLiteral("grdTopSQL"));
    EXPECT_EQ(sql->Model()->rowCount(), 9); // "10" lists at most nine
    w->Combo(QStringLiteral("cbCountTopSql"))->setCurrentText(QStringLiteral("25"));
    EXPECT_GT(sql->Model()->rowCount(), 9);
    // The "Detail" view holds one card per statement, with its figures per execution.
    auto *cards = w->findChild<QListWidget *>(QStringLiteral("cvTopSQL"));
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->count(), sql->Model()->rowCount());
    EXPECT_TRUE(cards->item(0)->text().startsWith(sql->Text(0, QStringLiteral("SQL_TEXT"))));
    EXPECT_TRUE(cards->item(0)->text().contains(QStringLiteral("Hit ratio: ")));
    // Cards and grid rows share one order, so choosing card 2 has to move the grid to row 2. The
    // SQL view checked further down then shows the text of that row.
    cards->setCurrentRow(2);
    EXPECT_EQ(sql->CurrentRow(), 2);
    EXPECT_TRUE(w->RefreshedText(QStringLiteral("Top")).startsWith(QStringLiteral("Last refreshed at ")));
    w->ShowPage(QStringLiteral("Top"), QStringLiteral("Top Sql"), QStringLiteral("SQL"));
    EXPECT_EQ(qobject_cast<QTextEdit *>(w->View(QStringLiteral("memTopSQL")))->toPlainText(),
        sql->Text(sql->CurrentRow(), QStringLiteral("SQL_TEXT")));
    w->ShowPage(QStringLiteral("Top"), QStringLiteral("Top Sessions"));
    EXPECT_LE(w->Grid(QStringLiteral("grdTopSessions"))->Model()->rowCount(), 10);
    EXPECT_GT(w->Grid(QStringLiteral("grdTopSessions"))->Model()->rowCount(), 0);
    QChartView *chart = w->Chart(QStringLiteral("Top"), QStringLiteral("Top Sessions"));
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->chart()->series().size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(chart->chart()->series().first());
    ASSERT_NE(bars, nullptr);
    // count gives the number of bar sets, so each session in the grid has a set of its own.
    EXPECT_EQ(bars->count(), w->Grid(QStringLiteral("grdTopSessions"))->Model()->rowCount());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DBABrowserTest, ChangeParameterIsOfferedOnlyWhereItCanWork)
{
    TDBAfrm *w = open();
    ASSERT_NE(w, nullptr);
    w->ShowPage(QStringLiteral("System"), QStringLiteral("Instance"));
    EXPECT_FALSE(w->ChangeParameterEnabled());
    w->ShowPage(QStringLiteral("System"), QStringLiteral("Parameters"));
    TMonitorGrid *params = w->Grid(QStringLiteral("grdParameters"));
    ASSERT_GT(params->Model()->rowCount(), 10);
    for (int r = 0; r < params->Model()->rowCount(); ++r) {
        // The NLS parameters have a page of their own and must not be listed here too.
        EXPECT_FALSE(params->Text(r, QStringLiteral("NAME")).startsWith(QStringLiteral("nls")));
        params->SelectRow(r);
        // Being modifiable at either level is enough, since the dialog offers both a session and a
        // system scope.
        const bool modifiable = params->Text(r, QStringLiteral("SES_MODIFIABLE")) == QLatin1String("YES")
            || params->Text(r, QStringLiteral("SYS_MODIFIABLE")) == QLatin1String("YES");
        EXPECT_EQ(w->ChangeParameterEnabled(), modifiable)
            << params->Text(r, QStringLiteral("NAME")).toStdString();
    }
    // A reload keeps the row.
    params->SelectRow(5);
    w->RefreshClick();
    EXPECT_EQ(params->CurrentRow(), 5);
}

// A system change through the dialog shows in V$PARAMETER; a parameter the server takes for new
// sessions only goes in DEFERRED, which it demands in memory.
TEST_F(DBABrowserTest, ParameterChangeShowsInVParameter)
{
    TDBAfrm *w = open();
    ASSERT_NE(w, nullptr);
    w->ShowPage(QStringLiteral("System"), QStringLiteral("Parameters"));
    TMonitorGrid *params = w->Grid(QStringLiteral("grdParameters"));
    // Selects the row whose name matches exactly and returns false if there is none, so the caller
    // stops before changing whichever parameter happened to be current.
    const auto select = [params](const char *name) {
        for (int r = 0; r < params->Model()->rowCount(); ++r)
            if (params->Text(r, QStringLiteral("NAME")) == QLatin1String(name)) {
                params->SelectRow(r);
                return true;
            }
        return false;
    };
    struct Case
    {
        const char *name;
        const char *value;
        const char *shown;
    };
    const Case cases[] = {{"open_cursors", "321", "321"}, {"session_cached_cursors", "77", "77"},
        {"optimizer_mode", "FIRST_ROWS", "FIRST_ROWS"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(select(c.name)) << c.name;
        // The function holds a reference to the loop's case. That is sound because
        // ChangeParameterClick calls it within the same pass, and the next pass replaces it.
        dialog = [&c](TDBASystemParametersFrm &d) {
            d.SessionScope()->setChecked(false);
            d.SystemScope()->setChecked(true);
            // Choice 0 is SCOPE = MEMORY, which changes the running instance, so the new value can
            // be read back at once.
            d.SetApplyTo(0);
            // The trailing line break imitates text from a multi-line box. It must be stripped, as
            // the value read back is expected without it.
            d.NewSetting()->setText(QLatin1String(c.value) + QStringLiteral("\r\n"));
            // The apostrophe has to be doubled in the statement, or it would end the comment
            // literal early and the change would fail.
            d.Comment()->setText(QStringLiteral("set by O'Neil"));
            d.btnOKClick();
        };
        w->ChangeParameterClick();
        // A new connection takes its settings from the instance, so it sees the system change and
        // not something set only in the browser's session.
        auto sys = montest::connectAs(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
        EXPECT_EQ(
            montest::value(*sys,
                QStringLiteral("select value from v$parameter where name = '%1'").arg(QLatin1String(c.name))),
            QLatin1String(c.shown))
            << c.name;
    }
    EXPECT_TRUE(dialogCalls.last().startsWith(QStringLiteral("1 optimizer_mode")));
}

TEST_F(DBABrowserTest, SessionNLSParameterChangeQuotesTheValue)
{
    TDBAfrm *w = open();
    ASSERT_NE(w, nullptr);
    w->ShowPage(QStringLiteral("System"), QStringLiteral("NLS Parameters"));
    QTreeWidget *session = w->List(QStringLiteral("lvSessionParameters"));
    ASSERT_NE(session, nullptr);
    QTreeWidgetItem *format = nullptr;
    for (int i = 0; i < session->topLevelItemCount(); ++i)
        if (session->topLevelItem(i)->text(0) == QLatin1String("NLS_DATE_FORMAT"))
            format = session->topLevelItem(i);
    ASSERT_NE(format, nullptr);
    session->setCurrentItem(format);
    // setCurrentItem does not emit itemClicked, so the signal is sent by hand to run whatever the
    // browser does on a click.
    Q_EMIT session->itemClicked(format, 0);
    ASSERT_TRUE(w->ChangeParameterEnabled());
    QString sent;
    dialog = [&sent](TDBASystemParametersFrm &d) {
        d.NewSetting()->setText(QStringLiteral("YYYY-MM-DD\r\n"));
        // The statement is copied out here, after the new text is set, because the dialog is gone
        // once the hook returns.
        sent = d.Statement();
        d.btnOKClick();
    };
    w->ChangeParameterClick();
    EXPECT_EQ(sent, QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'"));
    // The refresh after the change may have replaced the list's items, so the row is searched for
    // again and format is not used any more.
    session = w->List(QStringLiteral("lvSessionParameters"));
    bool changed = false;
    for (int i = 0; i < session->topLevelItemCount(); ++i)
        if (session->topLevelItem(i)->text(0) == QLatin1String("NLS_DATE_FORMAT"))
            changed = session->topLevelItem(i)->text(1) == QLatin1String("YYYY-MM-DD");
    EXPECT_TRUE(changed);
}

// Needs no database: Statement only composes text, so the session can be null.
TEST(ParameterDialog, BuildsTheStatementOfItsChoices)
{
    struct Case
    {
        const char *sys;
        const char *ses;
        bool deferred;
        bool session;
        bool system;
        int applyTo;
        const char *comment;
        const char *expected;
    };
    // Scopes 0, 1 and 2 give MEMORY, spfile and both. With both boxes ticked the system statement
    // wins, and with neither the result is empty. DEFERRED is added for both but dropped for
    // spfile, although the flag is set in each of those rows.
    const Case cases[] = {
        {"YES", "YES", false, true, false, 1, "", "ALTER SESSION SET p = 5"},
        {"YES", "YES", false, true, true, 1, "", "ALTER SYSTEM SET p = 5 SCOPE = spfile  sid='*' "},
        {"YES", "NO", false, false, true, 0, "it's",
            "ALTER SYSTEM SET p = 5 Comment = 'it''s' SCOPE = MEMORY  sid='*' "},
        {"YES", "NO", true, false, true, 2, "", "ALTER SYSTEM SET p = 5 DEFERRED SCOPE = both  sid='*' "},
        {"YES", "NO", true, false, true, 1, "", "ALTER SYSTEM SET p = 5 SCOPE = spfile  sid='*' "},
        {"YES", "NO", false, false, false, 1, "", ""},
    };
    for (const Case &c : cases) {
        TDBASystemParametersFrm d;
        d.Prepare(TDBASystemParametersFrm::SystemParameter, QStringLiteral("p"), nullptr,
            QLatin1String(c.sys), QLatin1String(c.ses), QStringLiteral("1"), QStringLiteral("5"), c.deferred);
        // The session box can be used only where the parameter is session-modifiable.
        EXPECT_EQ(d.SessionScope()->isEnabled(), QLatin1String(c.ses) == QLatin1String("YES"));
        d.SessionScope()->setChecked(c.session);
        d.SystemScope()->setChecked(c.system);
        d.SetApplyTo(c.applyTo);
        d.Comment()->setText(QLatin1String(c.comment));
        EXPECT_EQ(d.Statement(), QLatin1String(c.expected));
    }
    // An empty setting is refused and nothing runs.
    TDBASystemParametersFrm d;
    QStringList warnings;
    d.SetMessageBox([&warnings](QWidget *, QMessageBox::Icon, const QString &text) { warnings << text; });
    // The new setting is two blanks, which must count as empty. The session is null, so the
    // refusal has to come before anything is sent.
    d.Prepare(TDBASystemParametersFrm::SessionNLS, QStringLiteral("NLS_SORT"), nullptr, {}, {},
        QStringLiteral("X"), QStringLiteral("  "));
    d.btnOKClick();
    EXPECT_EQ(warnings, QStringList {QStringLiteral("You must be enter New Setting")});
    EXPECT_FALSE(d.Succeeded());
}

TEST_F(MonitorTest, DatabaseStatusShowsSummaryAndSgaPie)
{
    TDatabaseStatusFrm *w = OpenDatabaseStatus(mainFrm.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - Database Status")));
    QTreeWidget *details = w->Details();
    // The rows are checked by position, so inserting one in the window shifts the indexes used
    // below.
    ASSERT_EQ(details->topLevelItemCount(), 12);
    EXPECT_EQ(details->topLevelItem(0)->text(0), QStringLiteral("Instance Name"));
    EXPECT_EQ(details->topLevelItem(4)->text(0), QStringLiteral("Current Sessions"));
    EXPECT_EQ(details->topLevelItem(0)->text(1), QStringLiteral("LOCAL"));
    QStringList parts;
    double total = 0;
    for (QPieSlice *slice : w->Pie()->slices()) {
        // Keeps the part of the label before " (", so "Shared Pool (12)" becomes "Shared Pool" and
        // the changing figure does not matter.
        parts << slice->label().section(QStringLiteral(" ("), 0, 0);
        total += slice->value();
    }
    // The order of the slices is part of the check, not only their names.
    EXPECT_EQ(parts,
        (QStringList {QStringLiteral("DB Buffers"), QStringLiteral("DB Caches"), QStringLiteral("Fixed Size"),
            QStringLiteral("Log Buffer"), QStringLiteral("Shared Pool"), QStringLiteral("Large Pool"),
            QStringLiteral("Java Pool")}));
    // Only the sum has to be positive, because a single pool may be zero.
    EXPECT_GT(total, 0);
    EXPECT_EQ(w->ChartView()->chart()->title(), QStringLiteral("SGA Configuration"));
    EXPECT_TRUE(w->StatusText(1).startsWith(QStringLiteral("Last refreshed at ")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
