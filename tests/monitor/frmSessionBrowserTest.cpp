// The session browser on LOCAL: two sessions of SCOTT, one blocking the other, are listed with
// the wait and the lock; kill ends the blocker and the waiter goes on; the selection follows a
// session through a refresh; the statement, plan and cursor pages fill.
#include "MonitorTestSupport.h"

#include "monitor/MonitorViews.h"
#include "monitor/frmDBA.h"
#include "monitor/frmDatabaseStatus.h"
#include "monitor/frmSessionBrowser.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <thread>

namespace {

using montest::MonitorTest;

class SessionBrowserTest : public MonitorTest
{
protected:
    TSessionBrowserFrm *open()
    {
        TSessionBrowserFrm *w = OpenSessionBrowser(mainFrm.get());
        if (w)
            w->SetConfirm([this](QWidget *, const QString &text) {
                questions << text;
                return answer;
            });
        return w;
    }
    // The rows of a detail grid, each "FIELD=text" joined for the fields asked.
    static QStringList column(TMonitorGrid *grid, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < grid->Model()->rowCount(); ++r)
            out << grid->Text(r, field);
        return out;
    }
    QStringList questions;
    bool answer = true;
};

TEST_F(SessionBrowserTest, ListsUserSessionsWithCaptionAndStatus)
{
    auto scott = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    const QString sid = montest::sidOf(*scott);
    TSessionBrowserFrm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("/SYSTEM - Session Browser")))
        << w->windowTitle().toStdString();
    EXPECT_TRUE(w->StatusText(0).endsWith(QStringLiteral("/SYSTEM")));
    EXPECT_TRUE(w->StatusText(1).startsWith(QStringLiteral("Last Updated : ")));
    EXPECT_TRUE(w->SelectSession(sid));
    // General: the labels and one line per field of the row.
    EXPECT_EQ(w->DetailsList()->topLevelItemCount(), w->Sessions()->Query()->fieldCount());
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("valUserName"))->text(), QStringLiteral("SCOTT"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("valSessionID"))->text(), sid);
    // No background session is listed.
    for (int r = 0; r < w->Sessions()->Model()->rowCount(); ++r)
        EXPECT_NE(w->Sessions()->Text(r, QStringLiteral("TYPE")), QStringLiteral("BACKGROUND"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SessionBrowserTest, FilterHidesSessionsThatDoNotMatch)
{
    auto scott = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    TSessionBrowserFrm *w = open();
    ASSERT_NE(w, nullptr);
    w->SetFilter(QStringLiteral("SCOTT"));
    int shown = 0;
    for (int r = 0; r < w->Sessions()->Model()->rowCount(); ++r)
        if (!w->Sessions()->isRowHidden(r)) {
            ++shown;
            EXPECT_EQ(w->Sessions()->Text(r, QStringLiteral("SCHEMANAME")), QStringLiteral("SCOTT"));
        }
    EXPECT_GE(shown, 1);
    w->SetFilter(QString());
    for (int r = 0; r < w->Sessions()->Model()->rowCount(); ++r)
        EXPECT_FALSE(w->Sessions()->isRowHidden(r));
}

// A refresh finds the selected session again by SID and SERIAL#, though a session that logs on
// meanwhile takes a place before it.
TEST_F(SessionBrowserTest, RefreshKeepsTheSelectedSessionNotItsRowNumber)
{
    auto scott = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    const QString sid = montest::sidOf(*scott);
    TSessionBrowserFrm *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->SelectSession(sid));
    const QString serial = w->SelectedSerial();
    std::vector<std::shared_ptr<OraSession>> more;
    for (int i = 0; i < 3; ++i)
        more.push_back(montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER")));
    w->Refresh();
    EXPECT_EQ(w->SelectedSID(), sid);
    EXPECT_EQ(w->SelectedSerial(), serial);
    // The auto refresh does the same on its timer.
    w->SetAutoRefresh(true, 1);
    EXPECT_TRUE(w->RefreshTimer()->isActive());
    EXPECT_EQ(w->RefreshTimer()->interval(), 1000);
    const QString before = w->StatusText(1);
    more.push_back(montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER")));
    EXPECT_TRUE(montest::waitUntil(
        [&] { return w->StatusText(1) != before || w->Sessions()->Model()->rowCount() > 5; }, 5000));
    EXPECT_EQ(w->SelectedSID(), sid);
    w->SetAutoRefresh(true, 0); // a value of 0 never fires
    EXPECT_FALSE(w->RefreshTimer()->isActive());
    w->SetAutoRefresh(false, 5);
    EXPECT_FALSE(w->RefreshTimer()->isActive());
}

TEST_F(SessionBrowserTest, BlockerAndWaiterShowTheirWaitAndLockAndKillEndsTheBlocker)
{
    auto blocker = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    auto waiter = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    const QString blockerSid = montest::sidOf(*blocker);
    const QString waiterSid = montest::sidOf(*waiter);
    blocker->executeStatement(QStringLiteral("update emp set sal = sal + 1 where empno = 7369"));

    // The waiter tries again while it is refused, as a client with a retry loop does.
    std::atomic<bool> done {false};
    std::atomic<int> attempts {0};
    QString waiterError;
    std::thread writer([&] {
        for (int i = 0; i < 20 && !done; ++i) {
            ++attempts;
            try {
                waiter->executeStatement(QStringLiteral("update emp set sal = sal + 1 where empno = 7499"));
                done = true;
            } catch (const OraError &e) {
                waiterError = e.message();
                if (e.code() != 54)
                    break;
            }
        }
    });

    TSessionBrowserFrm *w = open();
    ASSERT_NE(w, nullptr);
    // Both sessions are listed; the waiter shows its wait on the "Waits" page.
    ASSERT_TRUE(montest::waitUntil([&] {
        w->Refresh();
        if (!w->SelectSession(waiterSid) || !w->SelectSession(blockerSid))
            return false;
        w->SelectSession(waiterSid);
        w->ShowPage(QStringLiteral("tsWaits"));
        TMonitorGrid *waits = w->DetailGrid(QStringLiteral("tsWaits"));
        return waits->Model()->rowCount() > 0
            && waits->Text(0, QStringLiteral("STATE")) == QLatin1String("WAITING")
            && waits->Text(0, QStringLiteral("EVENT")).startsWith(QLatin1String("enq:"));
    })) << "the waiter was never seen waiting";
    EXPECT_EQ(w->DetailGrid(QStringLiteral("tsWaits"))->Text(0, QStringLiteral("SID")), waiterSid);

    // The blocker's locks: its TM lock names EMP, its TX lock names no object.
    w->SelectSession(blockerSid);
    w->ShowPage(QStringLiteral("tsLocks"));
    TMonitorGrid *locks = w->DetailGrid(QStringLiteral("tsLocks"));
    ASSERT_GT(locks->Model()->rowCount(), 0);
    bool sawTM = false, sawTX = false;
    for (int r = 0; r < locks->Model()->rowCount(); ++r) {
        const QString type = locks->Text(r, QStringLiteral("LOCK_TYPE"));
        if (type == QLatin1String("DML")) {
            sawTM = true;
            EXPECT_EQ(locks->Text(r, QStringLiteral("OBJECT_NAME")), QStringLiteral("EMP"));
        } else if (type == QLatin1String("Transaction")) {
            sawTX = true;
            EXPECT_EQ(locks->Text(r, QStringLiteral("OBJECT_NAME")), QString())
                << "a TX lock names no object";
        }
    }
    EXPECT_TRUE(sawTM);
    EXPECT_TRUE(sawTX);

    // Kill: the question names the session; No leaves it alone.
    answer = false;
    w->KillSession(true);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("SID = ") + blockerSid)) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("SERIAL# = ") + w->SelectedSerial()));
    EXPECT_FALSE(done);
    answer = true;
    w->KillSession(true);
    EXPECT_TRUE(montest::waitUntil([&] { return done.load(); }, 20000)) << waiterError.toStdString();
    writer.join();
    EXPECT_TRUE(done) << waiterError.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The killed session learns it on its next call, and is no longer listed.
    try {
        blocker->executeStatement(QStringLiteral("select 1 from dual"));
        ADD_FAILURE() << "the killed session still runs statements";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 28) << e.message().toStdString();
    }
    w->Refresh();
    if (w->SelectSession(blockerSid)) {
        EXPECT_EQ(w->Sessions()->Text(w->Sessions()->CurrentRow(), QStringLiteral("STATUS")),
            QStringLiteral("KILLED"));
    }
    waiter->rollback();
}

TEST_F(SessionBrowserTest, PostTransactionalDisconnectSendsItsOwnStatement)
{
    auto victim = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    const QString sid = montest::sidOf(*victim);
    TSessionBrowserFrm *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->SelectSession(sid));
    w->KillSession(false);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_THROW(victim->executeStatement(QStringLiteral("select 1 from dual")), OraError);
}

TEST_F(SessionBrowserTest, CurrentStatementShowsTextPlanAndInformation)
{
    auto scott = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    montest::value(*scott, QStringLiteral("select ename from emp where deptno = 10"));
    const QString sid = montest::sidOf(*scott);
    TSessionBrowserFrm *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->SelectSession(sid));
    w->ShowPage(QStringLiteral("tsCurrentStatement"));
    // Idle: the previous statement (the SID lookup) is shown.
    EXPECT_TRUE(
        w->StatementText()->toPlainText().contains(QStringLiteral("sys_context"), Qt::CaseInsensitive))
        << w->StatementText()->toPlainText().toStdString();
    w->ShowInnerPage(QStringLiteral("Explain Plan"));
    ASSERT_GT(w->PlanTree()->topLevelItemCount(), 0);
    EXPECT_FALSE(w->PlanTree()->topLevelItem(0)->text(0).startsWith(QStringLiteral("ORA-")))
        << w->PlanTree()->topLevelItem(0)->text(0).toStdString();
    // A text that is not a statement gives one step: the server's message.
    w->StatementText()->setPlainText(QStringLiteral("this is no statement"));
    w->ShowInnerPage(QStringLiteral("SQL Text"));
    w->ShowInnerPage(QStringLiteral("Explain Plan"));
    ASSERT_EQ(w->PlanTree()->topLevelItemCount(), 1);
    EXPECT_TRUE(w->PlanTree()->topLevelItem(0)->text(0).startsWith(QStringLiteral("ORA-")));
    w->ShowInnerPage(QStringLiteral("Information"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// Every other detail page loads for the selected session without an error, and the ones a
// fresh session always has rows for show them.
TEST_F(SessionBrowserTest, DetailPagesFillForTheSelectedSession)
{
    auto scott = montest::connectAs(QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    OraQuery cursor(scott.get());
    cursor.setSQL(QStringLiteral("select * from dept"));
    cursor.open();
    const QString sid = montest::sidOf(*scott);
    TSessionBrowserFrm *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->SelectSession(sid));
    for (const char *page : {"tsStatistics", "tsEvents", "tsIO", "tsProcess", "tsWaits", "tsAccess"}) {
        w->ShowPage(QLatin1String(page));
        TMonitorGrid *grid = w->DetailGrid(QLatin1String(page));
        ASSERT_NE(grid, nullptr) << page;
        if (QLatin1String(page) != QLatin1String("tsAccess")
            && QLatin1String(page) != QLatin1String("tsWaits")) {
            EXPECT_GT(grid->Model()->rowCount(), 0) << page;
        }
    }
    // Only the page shown holds rows.
    EXPECT_FALSE(w->DetailGrid(QStringLiteral("tsStatistics"))->Query()->isActive());
    w->ShowPage(QStringLiteral("tsOpenCursors"));
    EXPECT_GT(w->Cursors()->count(), 0);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblCursorCount"))->text(),
        QStringLiteral("Open Cursors Count = ") + QString::number(w->Cursors()->count()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// "Disconnect" closes the session and DBA browsers of the connection; the status window stays
// and goes on reading on its own session.
TEST_F(MonitorTest, DisconnectClosesTheBrowsersOfItsConnection)
{
    QPointer<TSessionBrowserFrm> sessions = OpenSessionBrowser(mainFrm.get());
    QPointer<TDBAfrm> dba = OpenDBABrowser(mainFrm.get());
    QPointer<TDatabaseStatusFrm> status = OpenDatabaseStatus(mainFrm.get());
    ASSERT_TRUE(sessions && dba && status);
    EXPECT_EQ(mainFrm->WindowCaptions().size(), 3);
    mainFrm->DisconnectClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sessions.isNull());
    EXPECT_TRUE(dba.isNull());
    EXPECT_EQ(mainFrm->WindowCaptions().size(), 1);
    ASSERT_FALSE(status.isNull());
    status->Refresh();
    EXPECT_EQ(status->Details()->topLevelItemCount(), 12);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
