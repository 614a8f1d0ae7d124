// What the monitor's window tests share: a LOCAL instance in a temporary folder (one per test
// program), a main window connected to it as SYSTEM with the monitor's commands installed, and
// plain sessions of their own for the work the windows are to see (a blocker, a waiter).
#pragma once

#include "monitor/MonitorCommands.h"
#include "monitor/MonitorQuery.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"
#include "shell/ShellTestSupport.h"
#include "shell/frmMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace montest {

inline QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString server()
{
    return QStringLiteral("LOCAL:") + folder().filePath(QStringLiteral("monitor.db"));
}

// A connected session of its own; the test fails when it cannot connect.
inline std::shared_ptr<OraSession> connectAs(const QString &user, const QString &password)
{
    auto s = std::make_shared<OraSession>();
    s->setConnectString(user + QLatin1Char('/') + password + QLatin1Char('@') + server());
    s->connect();
    return s;
}

// The first column of the first row of a query, as text.
inline QString value(OraSession &session, const QString &sql)
{
    OraQuery q(&session);
    q.setSQL(sql);
    q.open();
    return q.isEmpty() ? QString() : q.text(0);
}

inline QString sidOf(OraSession &session)
{
    return value(session, QStringLiteral("select sys_context('USERENV', 'SID') from dual"));
}

// Runs the event loop until done() holds or the time is up; false on time up.
inline bool waitUntil(const std::function<bool()> &done, int ms = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class MonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TdmGenel::SetAppFolder(folder().path());
        dm = std::make_unique<TdmGenel>();
        mainFrm = std::make_unique<TMainFrm>();
        InstallMonitorCommands(mainFrm.get());
        mainFrm->SetConfirmFunction([](QWidget *, const QString &) { return true; });
        mainFrm->SetLoginFunction([](QWidget *) {
            return shelltest::LocalLogin(server(), QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
        });
        mainFrm->ConnectClick();
        ASSERT_NE(mainFrm->ActiveConnection(), nullptr);
        SetMonitorMessageBox([this](QWidget *, QMessageBox::Icon, const QString &text) { messages << text; });
    }

    void TearDown() override
    {
        SetMonitorMessageBox(nullptr);
        mainFrm->close();
        mainFrm.reset();
        dm.reset();
        TdmGenel::SetAppFolder(QString());
    }

    std::unique_ptr<TdmGenel> dm;
    std::unique_ptr<TMainFrm> mainFrm;
    QStringList messages;
};

} // namespace montest
