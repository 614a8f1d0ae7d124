// The SQL editor's result grid on a large result, against the sqlite3 command-line shell on the
// same rows. A LOCAL instance file gets a table of 1,000,000 rows of 5 columns (two numbers, two
// texts, a date); then, as the editor does it:
//   first page   - the query runs as a statement job, the grid model takes the result and the
//                  500 rows of the first fetch are read as the grid paints them;
//   scroll to end - the grid asks for 500 rows at a time until the last row, reading each batch;
//                  the time, the peak resident memory and the memory per row kept by the result,
//                  beside the goal of 2.5 times the bytes a row takes in the file.
// The sqlite3 shell selects the same rows from the same file: the first 500 rows (LIMIT 500) and
// all of them, written to /dev/null. Run: bench/sqleditor/compare.sh <build-dir>.
#include "dbaccess/DBQuery.h"
#include "platform/oracle/OraSession.h"
#include "sqleditor/ResultGridModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kRows = 1000000;
const char *const kQuery = "select id, grp, name, label, created from big_rows";

QString g_server;
QString g_file;

long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

std::unique_ptr<OraSession> connectScott()
{
    auto s = std::make_unique<OraSession>();
    s->setConnectString(QStringLiteral("SCOTT/TIGER@") + g_server);
    s->connect();
    return s;
}

void buildTable()
{
    auto s = connectScott();
    s->executeStatement(QStringLiteral("create table big_rows (id number, grp number, name varchar2(30), "
                                       "label varchar2(60), created date)"));
    s->executeStatement(
        QStringLiteral(
            "insert into big_rows select level, mod(level, 97), 'NAME' || level, 'a label of row number ' || "
            "level, "
            "to_date('2020-01-01', 'YYYY-MM-DD') + mod(level, 1000) from dual connect by level <= ")
        + QString::number(kRows));
    s->commit();
}

// Runs the query as the editor does and hands the result to a grid model.
struct TOpened
{
    std::unique_ptr<TDBQuery> Job;
    std::unique_ptr<OraQuery> Result;
    std::unique_ptr<TResultGridModel> Model;
};

TOpened openInGrid(OraSession *session)
{
    TOpened o;
    o.Job = StartDBQuery(QString::fromLatin1(kQuery), session);
    o.Job->WaitForFinished();
    if (o.Job->Status() != TJobStatus::Succeeded)
        throw std::runtime_error(o.Job->ResultMessage().toStdString());
    o.Result = o.Job->TakeResultSet();
    o.Model = std::make_unique<TResultGridModel>();
    o.Model->SetDataSet(o.Result.get(), QStringLiteral("DD-MON-RR"));
    return o;
}

// Reads every cell of rows [from, to) as a painting grid does.
qint64 readRows(TResultGridModel &m, int from, int to)
{
    qint64 chars = 0;
    for (int r = from; r < to; ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            chars += m.data(m.index(r, c)).toString().size();
    return chars;
}

double g_firstMs = 0;
double g_scrollMs = 0;
double g_scrollCpuMs = 0;
double g_bytesPerRow = 0;
long g_peakKb = 0;

void BM_FirstPage(benchmark::State &state)
{
    auto session = connectScott();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TOpened o = openInGrid(session.get());
        benchmark::DoNotOptimize(readRows(*o.Model, 0, o.Model->rowCount()));
        const double ms = t.nsecsElapsed() / 1e6;
        if (o.Model->rowCount() != 500)
            state.SkipWithError("the first fetch did not bring 500 rows");
        g_firstMs = g_firstMs == 0 ? ms : std::min(g_firstMs, ms);
    }
}
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollToEnd(benchmark::State &state)
{
    auto session = connectScott();
    for (auto _ : state) {
        const long before = statusKb("VmRSS:");
        const std::clock_t cpu = std::clock();
        QElapsedTimer t;
        t.start();
        TOpened o = openInGrid(session.get());
        TResultGridModel &m = *o.Model;
        int read = 0;
        while (m.canFetchMore(QModelIndex())) {
            m.fetchMore(QModelIndex());
            readRows(m, read, m.rowCount());
            read = m.rowCount();
        }
        g_scrollMs = t.nsecsElapsed() / 1e6;
        g_scrollCpuMs = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
        const long after = statusKb("VmRSS:");
        g_peakKb = statusKb("VmHWM:");
        if (m.rowCount() != kRows)
            state.SkipWithError("not every row arrived");
        g_bytesPerRow = double(after - before) * 1024.0 / kRows;
        state.counters["bytes_per_row"] = g_bytesPerRow;
    }
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same scroll without reading the cells: how much of it is fetching and how much is the
// text the grid shows.
void BM_FetchOnly(benchmark::State &state)
{
    auto session = connectScott();
    for (auto _ : state) {
        TOpened o = openInGrid(session.get());
        while (o.Model->canFetchMore(QModelIndex()))
            o.Model->fetchMore(QModelIndex());
        benchmark::DoNotOptimize(o.Model->rowCount());
    }
}
BENCHMARK(BM_FetchOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

// Milliseconds the sqlite3 shell takes to print the query's rows to /dev/null.
double sqliteShellMs(const QString &sql)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), g_file, sql});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e6;
}

// The engine's own name of the table in the file, as the shell must call it.
QString sqliteTableName()
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
        {QStringLiteral("-readonly"), g_file,
            QStringLiteral(
                "select name from sqlite_master where type = 'table' and upper(name) like '%BIG_ROWS' "
                "order by length(name) limit 1")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Bytes the table's own pages take in the file (SQLite's dbstat table where the shell has it,
// else the whole file).
double tableBytesOnDisk(const QString &table)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
        {QStringLiteral("-readonly"), g_file,
            QStringLiteral("select sum(pgsize) from dbstat where name = '%1'").arg(table)});
    p.waitForFinished(60000);
    const double bytes = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
    return bytes > 0 ? bytes : double(QFileInfo(g_file).size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_file = dir.filePath(QStringLiteral("bench.db"));
    g_server = QStringLiteral("LOCAL:") + g_file;
    std::fprintf(stderr, "building %d rows...\n", kRows);
    buildTable();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QString table = sqliteTableName();
    const QString sql = QStringLiteral("select * from \"%1\"").arg(table);
    const double diskPerRow = tableBytesOnDisk(table) / kRows;
    const double shellFirst = sqliteShellMs(sql + QStringLiteral(" limit 500"));
    const double shellAll = sqliteShellMs(sql);
    std::printf(
        "\nResult grid over %d rows x 5 columns (LOCAL) beside the sqlite3 shell on the same file:\n", kRows);
    std::printf("  first 500 rows shown : velmora %8.1f ms   sqlite3 shell %8.1f ms  (target < 100 ms)\n",
        g_firstMs, shellFirst);
    std::printf("  scroll to last row   : velmora %8.1f ms   sqlite3 shell %8.1f ms  (velmora CPU %.1f ms, "
                "every cell read)\n",
        g_scrollMs, shellAll, g_scrollCpuMs);
    std::printf("  peak memory          : velmora %8.1f MB\n", g_peakKb / 1024.0);
    std::printf("  memory per row kept  : velmora %8.0f B    on disk %.0f B a row, goal <= 2.5 x that = %.0f "
                "B (%s)\n",
        g_bytesPerRow, diskPerRow, 2.5 * diskPerRow, g_bytesPerRow <= 2.5 * diskPerRow ? "met" : "NOT met");
    const auto goal = [](bool met) { return met ? "met" : "SHORT"; };
    std::printf(
        "goal: result grid first 500 rows %.1f ms  (goal < 100 ms) %s\n", g_firstMs, goal(g_firstMs < 100));
    std::printf("goal: result grid scroll to the last row %.2f x the sqlite3 shell  (goal <= 2) %s\n",
        g_scrollMs / shellAll, goal(shellAll > 0 && g_scrollMs <= 2 * shellAll));
    std::printf("goal: result grid %.0f bytes kept a row, %.2f x its size on disk  (goal <= 2.5) %s\n",
        g_bytesPerRow, g_bytesPerRow / diskPerRow, goal(g_bytesPerRow <= 2.5 * diskPerRow));
    return 0;
}
