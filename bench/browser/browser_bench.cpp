// The schema browser on a large schema. A LOCAL instance file gets 10,000 small tables and two
// wide ones (50 columns, 10 indexes, 20 constraints each) in SCOTT's schema; then, as a user
// works the window:
//   fill tables    - the Tables kind is read and its 10,000 nodes made (goal: under 1 s);
//   switch, shown  - the table pane moves between the two wide tables, reading the tab shown;
//   switch, all    - the same, every one of the fifteen tabs read once for each table (goal: under
//                    150 ms for the whole switch);
// and the resident memory the browser holds with the 10,000 tables listed.
#include "browser/BrowserQueries.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/tables/frmTableProperties.h"
#include "platform/oracle/OraSession.h"
#include "shell/OraBarConn.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kTables = 10000;
QString g_server;
double g_fillMs = 0;
double g_switchAllMs = 0;
long g_listedKb = 0;

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void buildSchema()
{
    OraSession s;
    s.setConnectString(QStringLiteral("SCOTT/TIGER@") + g_server);
    s.connect();
    for (int i = 0; i < kTables; ++i)
        s.executeStatement(QStringLiteral("create table BT%1 (id number primary key, name varchar2(30))")
                               .arg(i, 5, 10, QLatin1Char('0')));
    for (const char *name : {"WIDE1", "WIDE2"}) {
        QStringList columns {
            QStringLiteral("c0 number constraint %1_pk primary key").arg(QLatin1String(name))};
        for (int c = 1; c < 50; ++c)
            columns << QStringLiteral("c%1 number").arg(c);
        s.executeStatement(QStringLiteral("create table %1 (%2)")
                               .arg(QLatin1String(name), columns.join(QStringLiteral(", "))));
        for (int k = 1; k < 20; ++k)
            s.executeStatement(QStringLiteral("alter table %1 add constraint %1_ck%2 check (c%2 >= 0)")
                                   .arg(QLatin1String(name))
                                   .arg(k));
        for (int x = 1; x <= 10; ++x)
            s.executeStatement(QStringLiteral("create index %1_ix%2 on %1 (c%3)")
                                   .arg(QLatin1String(name))
                                   .arg(x)
                                   .arg(x + 20));
    }
}

struct TWindow
{
    TBarConnection Connection;
    TSchemaBrowserFrm Browser;
    TWindow()
    {
        TLoginParams p;
        p.Server = g_server;
        p.UserName = QStringLiteral("SCOTT");
        p.Password = QStringLiteral("TIGER");
        p.ConnectString = QStringLiteral("SCOTT/TIGER@") + g_server;
        Connection.Connect(p);
        Connection.UseCount = 1;
        Browser.Init(&Connection, nullptr);
    }
};

std::unique_ptr<TWindow> g_window; // made after the application object, gone before it

TWindow &window()
{
    if (!g_window)
        g_window = std::make_unique<TWindow>();
    return *g_window;
}

void BM_FillTables(benchmark::State &state)
{
    TSchemaBrowserFrm &b = window().Browser;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        b.FillKind(b.KindNode(okTables));
        g_fillMs = double(clock.nsecsElapsed()) / 1e6;
        if (b.KindNode(okTables)->childCount() < kTables)
            state.SkipWithError("not every table was listed");
    }
    g_listedKb = residentKb();
}
BENCHMARK(BM_FillTables)->Unit(benchmark::kMillisecond)->Iterations(3);

TTablePropertiesFrm *tablePane()
{
    TSchemaBrowserFrm &b = window().Browser;
    for (int i = 0; i < b.Panes().Count(); ++i)
        if (auto *pane = qobject_cast<TTablePropertiesFrm *>(b.Panes().Items(i)))
            return pane;
    return nullptr;
}

void BM_SwitchTableShownTab(benchmark::State &state)
{
    TTablePropertiesFrm *pane = tablePane();
    if (!pane) {
        state.SkipWithError("no table pane");
        return;
    }
    pane->Tabs()->setCurrentIndex(int(state.range(0)));
    int n = 0;
    for (auto _ : state)
        pane->LoadObject(
            n++ % 2 ? QStringLiteral("WIDE2") : QStringLiteral("WIDE1"), QStringLiteral("SCOTT"));
}
BENCHMARK(BM_SwitchTableShownTab)
    ->Arg(TTablePropertiesFrm::tabProperties)
    ->Arg(TTablePropertiesFrm::tabColumns)
    ->Arg(TTablePropertiesFrm::tabIndexes)
    ->Arg(TTablePropertiesFrm::tabChecks)
    ->Arg(TTablePropertiesFrm::tabScripts)
    ->Unit(benchmark::kMillisecond);

void BM_SwitchTableAllTabs(benchmark::State &state)
{
    TTablePropertiesFrm *pane = tablePane();
    if (!pane) {
        state.SkipWithError("no table pane");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        pane->Tabs()->setCurrentIndex(0);
        pane->LoadObject(
            n++ % 2 ? QStringLiteral("WIDE2") : QStringLiteral("WIDE1"), QStringLiteral("SCOTT"));
        int columns = 0;
        for (int t = 1; t < TTablePropertiesFrm::tabCount; ++t) {
            pane->Tabs()->setCurrentIndex(t);
            if (t == TTablePropertiesFrm::tabColumns)
                columns = pane->Grid(TTablePropertiesFrm::tabColumns)->model()->rowCount();
        }
        g_switchAllMs = double(clock.nsecsElapsed()) / 1e6;
        if (columns != 50)
            state.SkipWithError("the wide table does not show its 50 columns");
    }
}
BENCHMARK(BM_SwitchTableAllTabs)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_server = QStringLiteral("LOCAL:") + dir.filePath(QStringLiteral("browser_bench.db"));
    std::fprintf(stderr, "building %d tables...\n", kTables);
    buildSchema();
    window();
    const long startKb = residentKb();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nSchema browser, %d tables:\n", kTables);
    std::printf("  fill the Tables kind     : %8.1f ms  (goal < 1000 ms)\n", g_fillMs);
    std::printf("  switch, every tab read   : %8.1f ms  (goal < 150 ms)\n", g_switchAllMs);
    std::printf("  memory with tables listed: %8.1f MB more than the window without them\n",
        double(g_listedKb - startKb) / 1024.0);
    std::fflush(stdout);
    g_window.reset();
    return 0;
}
