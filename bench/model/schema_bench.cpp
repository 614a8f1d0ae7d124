// Scripting a whole schema on LOCAL: a schema of 1,000 tables, each with a primary key, a foreign
// key to the table before it, a second index and a table and a column comment, scripted by the
// code behind `velmora-cli ddl --schema` (every table read from the dictionary and rendered). The
// goal is under 10 s. After Google Benchmark's table the program prints one line:
//   schema of 1000 tables: X s (goal 10 s)
// X is the median of the rounds (--rounds=N, 3 by default).
#include "dbaccess/DBQuery.h"
#include "model/SchemaScript.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kTables = 1000;
QTemporaryDir *g_dir = nullptr;
std::vector<double> g_seconds;

std::unique_ptr<OraSession> connect(const char *login)
{
    auto s = std::make_unique<OraSession>();
    s->setConnectString(
        QString::fromLatin1(login) + QStringLiteral("@LOCAL:") + g_dir->filePath(QStringLiteral("bench.db")));
    s->connect();
    return s;
}

void run(OraSession *session, const QString &script)
{
    OraScript sc(session);
    sc.setSQL(script);
    sc.execute();
}

void makeSchema()
{
    auto system = connect("system/manager");
    run(system.get(),
        QStringLiteral("CREATE USER BENCH IDENTIFIED BY bench DEFAULT TABLESPACE USERS QUOTA UNLIMITED ON "
                       "USERS;\nGRANT CONNECT, RESOURCE TO BENCH;"));
    auto bench = connect("bench/bench");
    QString script;
    for (int i = 0; i < kTables; ++i) {
        const QString t = QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
        script += QStringLiteral(
            "CREATE TABLE %1 (ID NUMBER(10) CONSTRAINT %1_PK PRIMARY KEY, NAME VARCHAR2(40) NOT "
            "NULL, PARENT_ID NUMBER(10), CREATED DATE DEFAULT SYSDATE);\n")
                      .arg(t);
        script += QStringLiteral("CREATE INDEX %1_NAME_IX ON %1 (NAME);\n").arg(t);
        if (i > 0)
            script += QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %1_FK FOREIGN KEY (PARENT_ID) REFERENCES "
                                     "T%2 (ID);\n")
                          .arg(t)
                          .arg(i - 1, 4, 10, QLatin1Char('0'));
        script += QStringLiteral(
            "COMMENT ON TABLE %1 IS 'Table %1';\nCOMMENT ON COLUMN %1.NAME IS 'Its name';\n")
                      .arg(t);
    }
    run(bench.get(), script);
}

void BM_ScriptSchema(benchmark::State &state)
{
    auto bench = connect("bench/bench");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QStringList warnings;
        const QString script = ScriptSchema(bench.get(), QStringLiteral("BENCH"), &warnings);
        g_seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(script.size());
        if (!warnings.isEmpty())
            state.SkipWithError(warnings.first().toStdString().c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 3;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    QTemporaryDir dir;
    g_dir = &dir;
    try {
        makeSchema();
    } catch (const OraError &e) {
        std::fprintf(stderr, "schema_bench: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    benchmark::RegisterBenchmark("ScriptSchema/1000 tables", BM_ScriptSchema)
        ->Iterations(1)
        ->Repetitions(rounds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_seconds.empty())
        return 1;
    std::sort(g_seconds.begin(), g_seconds.end());
    std::printf("schema of %d tables: %.2f s (goal 10 s)\n", kTables, g_seconds[g_seconds.size() / 2]);
    return 0;
}
