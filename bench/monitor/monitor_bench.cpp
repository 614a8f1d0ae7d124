// The monitor windows' refresh on a LOCAL instance with 50 sessions connected: every page of the
// DBA browser and every detail page of the session browser is refreshed as the user does it
// (the window's own session, the reads on a worker thread, the grids and lists filled), and each
// page's time is printed beside the goal of 200 ms.
//   build/bench/monitor_bench            (a LOCAL instance is made in a temporary folder)
#include "monitor/OraDBA.h"
#include "monitor/frmDBA.h"
#include "monitor/frmSessionBrowser.h"
#include "platform/oracle/OraSession.h"
#include "shell/LoginParams.h"
#include "shell/OraBarConn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSessions = 50;
constexpr double kGoalMs = 200;

// The benchmark callbacks run long after registerPages has returned and share their state through
// these globals. The raw connection pointer given to both windows makes the order of release
// matter, see the end of main.
QString g_server;
std::unique_ptr<TBarConnection> g_connection;
std::vector<std::unique_ptr<OraSession>> g_sessions;
std::unique_ptr<TDBAfrm> g_dba;
std::unique_ptr<TSessionBrowserFrm> g_browser;
std::vector<std::pair<std::string, double>> g_results;

// Must finish before any callback runs, since they dereference g_dba and g_browser unchecked. A
// failure leaves as an exception, which main prints before returning 1.
void setUp()
{
    TLoginParams login;
    login.Server = g_server;
    login.UserName = QStringLiteral("SYSTEM");
    login.Password = QStringLiteral("MANAGER");
    login.ConnectString = QStringLiteral("SYSTEM/MANAGER@") + g_server;
    login.ConnectMode = QStringLiteral("Normal");
    g_connection = std::make_unique<TBarConnection>();
    if (g_connection->Connect(login) != 0)
        throw std::runtime_error(g_connection->LastError.toStdString());
    for (int i = 0; i < kSessions; ++i) {
        auto s = std::make_unique<OraSession>();
        s->setConnectString(QStringLiteral("SCOTT/TIGER@") + g_server);
        s->connect();
        OraQuery q(s.get());
        // % and * bind equally from the left, so i = 7 gives 3 * 10 = 30; the sessions cycle
        // through departments 0, 10, 20 and 30, four distinct statement texts.
        q.setSQL(QStringLiteral("select count(*) from emp where deptno = %1").arg(i % 4 * 10));
        q.open();
        // Moving the unique_ptr leaves the OraSession at its address, so the pointer q holds stays
        // valid until q is destroyed at the end of this pass. The vector then keeps the session
        // connected during the measurements.
        g_sessions.push_back(std::move(s));
    }
    g_dba = std::make_unique<TDBAfrm>();
    g_dba->Init(g_connection.get(), nullptr);
    g_browser = std::make_unique<TSessionBrowserFrm>();
    g_browser->Init(g_connection.get(), nullptr);
}

// Times refresh() alone, once per iteration, and appends the mean to g_results for main's summary.
// Whatever the caller does before this call stays outside the clock.
void record(benchmark::State &state, const std::string &name, const std::function<void()> &refresh)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        refresh();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // Manual time is taken in seconds: 150 ms is reported as 0.15. The benchmarks are
        // registered with UseManualTime, so this value is what the library's table shows.
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
    }
    // The test on runs avoids dividing by zero when the loop body never ran.
    g_results.emplace_back(name, runs ? total / runs : 0);
}

void registerPages()
{
    for (const OraDBA::TGroup &g : OraDBA::Groups())
        for (const OraDBA::TPage &p : g.Pages) {
            const std::string name = "DBA " + g.Name.toStdString() + " / " + p.Name.toStdString();
            // Copied so that the lambda owns its strings and does not depend on the loop's
            // references when it runs later.
            const QString group = g.Name, page = p.Name;
            benchmark::RegisterBenchmark(name.c_str(),
                [name, group, page](benchmark::State &state) {
                    // The page is brought up before the clock starts, so only RefreshClick is
                    // timed.
                    g_dba->ShowPage(group, page);
                    record(state, name, [] { g_dba->RefreshClick(); });
                })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    benchmark::RegisterBenchmark("Sessions / list",
        [](benchmark::State &state) { record(state, "Sessions / list", [] { g_browser->Refresh(); }); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (const char *page : {"tsGeneral", "tsCurrentStatement", "tsOpenCursors", "tsStatistics", "tsWaits",
             "tsEvents", "tsIO", "tsProcess", "tsLocks", "tsAccess"}) {
        // Skips the "ts" prefix: "tsWaits" is listed as "Sessions / Waits". Capturing the bare
        // pointer below is fine because string literals live as long as the program.
        const std::string name = std::string("Sessions / ") + (page + 2);
        benchmark::RegisterBenchmark(name.c_str(),
            [name, page](benchmark::State &state) {
                g_browser->ShowPage(QLatin1String(page));
                // Here the refresh is a switch to tsGeneral and back, and the measured time covers
                // both calls.
                record(state, name, [page] {
                    g_browser->ShowPage(QStringLiteral("tsGeneral"));
                    g_browser->ShowPage(QLatin1String(page));
                });
            })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Has to precede QApplication, whose constructor picks the platform plugin; with "offscreen"
    // no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_server = QStringLiteral("LOCAL:") + dir.filePath(QStringLiteral("monitor.db"));
    benchmark::Initialize(&argc, argv);
    try {
        setUp();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "monitor_bench: %s\n", e.what());
        return 1;
    }
    registerPages();
    benchmark::RunSpecifiedBenchmarks();
    int over = 0;
    for (const auto &[name, ms] : g_results) {
        // The comparison is strict and uses the unrounded mean: 200 exactly is SHORT, while 199.96
        // prints as 200.0 and is still met.
        std::printf("goal: monitor %s refresh with %d sessions %.1f ms  (goal < %.0f ms) %s\n", name.c_str(),
            kSessions, ms, kGoalMs, ms < kGoalMs ? "met" : "SHORT");
        over += ms < kGoalMs ? 0 : 1;
    }
    // Windows go first, as they were given the connection's raw pointer, and while QApplication
    // still exists. Left to static destruction, they would outlive both app and the temporary
    // folder, which end with main.
    g_browser.reset();
    g_dba.reset();
    g_sessions.clear();
    g_connection.reset();
    benchmark::Shutdown();
    // The total counts recorded results, so a run narrowed by a benchmark filter reports just the
    // pages it ran. Pages over the goal do not change the exit status.
    std::printf("monitor pages over the goal: %d of %zu\n", over, g_results.size());
    return 0;
}
