// Benchmarks of LOCAL's PL/SQL interpreter, each printed as figures and ratios (no limits are
// checked here; the figures are read against the goals):
//   loop NUMBER       1,000,000 iterations of x := x + i in a numeric FOR loop, x a NUMBER,
//                     beside python3 running the same loop
//   loop PLS_INTEGER  the same with x a PLS_INTEGER
//   inserts           100,000 single-row INSERTs from a PL/SQL loop in one transaction, against
//                     the same INSERTs sent one by one through the session with binds
//   cursor loop       a cursor FOR loop over 1,000,000 rows, against the plain SELECT fetched
//                     through the session
//   cursor loop, SQL  the same loop with an INSERT in its body (run for one row in 100,000), so
//                     the rows are read before the body runs; with the growth of the process's
//                     peak memory across it, which stays flat however many rows there are
// Each workload runs --rounds=N times (3 by default); the medians are printed:
//   <name>: plsql X ms, reference Y ms, ratio R
//   bash bench/engine/compare.sh-style use: build with -DVELMORA_BENCH=ON, run build/bench/plsql_bench
#include "engine/LocalEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using engine::EngineBind;
using engine::LocalSession;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template<typename F>
double timed(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void fetchAll(LocalSession &s, const QString &sql)
{
    std::vector<EngineBind> none;
    auto c = s.execute(sql, none);
    std::vector<std::vector<QVariant>> rows;
    while (c && c->fetch(500, &rows))
        rows.clear();
}

// The process's peak resident memory so far (VmHWM), in kB; -1 where /proc does not tell.
long peakKilobytes()
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

double pythonLoop()
{
    // The same loop in python3, timed by python itself; -1 when there is no python3.
    FILE *p = popen(
        "python3 -c \"import time\nt=time.perf_counter()\nx=0\nfor i in range(1,1000001):\n    x=x+i\n"
        "print((time.perf_counter()-t)*1000)\" 2>/dev/null",
        "r");
    if (!p)
        return -1;
    char buf[64] = {0};
    const bool got = fgets(buf, sizeof buf, p) != nullptr;
    pclose(p);
    return got ? std::atof(buf) : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 3;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    LocalSession s;
    s.login(path, QStringLiteral("SCOTT"), QStringLiteral("TIGER"));

    std::vector<double> number, integer, python;
    for (int r = 0; r < rounds; ++r) {
        number.push_back(timed([&] {
            s.execute(QStringLiteral(
                "declare x number := 0; begin for i in 1..1000000 loop x := x + i; end loop; end;"));
        }));
        integer.push_back(timed([&] {
            s.execute(QStringLiteral(
                "declare x pls_integer := 0; begin for i in 1..1000000 loop x := x + 1; end loop; end;"));
        }));
        python.push_back(pythonLoop());
    }
    std::printf("loop NUMBER: plsql %.1f ms, python3 %.1f ms, ratio %.2f\n", median(number), median(python),
        median(number) / median(python));
    std::printf("loop PLS_INTEGER: plsql %.1f ms, python3 %.1f ms, ratio %.2f\n", median(integer),
        median(python), median(integer) / median(python));

    s.execute(QStringLiteral("create table bench_ins (id number, name varchar2(30))"));
    std::vector<double> block, direct;
    for (int r = 0; r < rounds; ++r) {
        block.push_back(timed([&] {
            s.execute(QStringLiteral(
                "begin for i in 1..100000 loop insert into bench_ins values (i, 'name ' || i); end "
                "loop; end;"));
        }));
        s.rollback();
        direct.push_back(timed([&] {
            // The block's INSERT as the block sends it: the loop variable bound, the rest in SQL.
            std::vector<EngineBind> b {{QStringLiteral("I"), qint64(0), {}, false}};
            for (qint64 i = 1; i <= 100000; ++i) {
                b[0].value = i;
                s.execute(QStringLiteral("insert into bench_ins values (:i, 'name ' || :i)"), b);
            }
        }));
        s.rollback();
    }
    std::printf("inserts: plsql %.1f ms, session %.1f ms, ratio %.2f\n", median(block), median(direct),
        median(block) / median(direct));

    s.execute(QStringLiteral("create table bench_rows (id number, name varchar2(30))"));
    s.execute(
        QStringLiteral("begin for i in 1..1000000 loop insert into bench_rows values (i, 'row'); end loop; "
                       "commit; end;"));
    std::vector<double> loop, select;
    for (int r = 0; r < rounds; ++r) {
        loop.push_back(timed([&] {
            s.execute(QStringLiteral(
                "declare n number := 0; begin for r in (select id, name from bench_rows) loop n := "
                "n + 1; end loop; end;"));
        }));
        select.push_back(timed([&] { fetchAll(s, QStringLiteral("select id, name from bench_rows")); }));
    }
    std::printf("cursor loop: plsql %.1f ms, select %.1f ms, ratio %.2f\n", median(loop), median(select),
        median(loop) / median(select));

    s.execute(QStringLiteral("create table bench_hits (id number)"));
    std::vector<double> withSql;
    const long before = peakKilobytes();
    for (int r = 0; r < rounds; ++r) {
        withSql.push_back(timed([&] {
            s.execute(QStringLiteral(
                "begin for r in (select id, name from bench_rows) loop if mod(r.id, 100000) = 0 then insert "
                "into bench_hits values (r.id); end if; end loop; end;"));
        }));
        s.rollback();
    }
    std::printf("cursor loop, SQL: plsql %.1f ms, select %.1f ms, ratio %.2f, peak memory +%ld kB\n",
        median(withSql), median(select), median(withSql) / median(select), peakKilobytes() - before);
    return 0;
}
