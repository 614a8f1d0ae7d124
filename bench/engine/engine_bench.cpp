// Benchmarks of the LOCAL instance against SQLite itself. Each workload runs twice in one program:
// on a plain SQLite file (WAL, prepared statements made once and reused, as a program written
// against SQLite's C API would) and through engine::LocalSession on a fresh instance file, logged
// in as SCOTT, in Oracle SQL with bind variables. The ratio of the two is the price of the Oracle
// front end, the catalog and the session's bookkeeping.
//
// The raw tables are laid out as the engine lays out a table it creates (NUMERIC and TEXT
// columns, the primary key as an index beside the rowid, not as the rowid itself), so the ratio
// measures the engine's own work rather than a different storage design.
//
// Workloads: a join of 100,000 rows to 1,000 on a key with every row fetched, COUNT(*) over
// 100,000 rows, 100,000 single-row inserts in one transaction, 10,000 lookups by key with a bind
// variable, LISTAGG ... WITHIN GROUP over 1,000,000 rows in 100,000 groups (against group_concat
// over the rows in order), JSON_VALUE out of 100,000 documents (against json_extract), and the
// parse and translation alone of a dictionary-style query of about 1 KB (no raw side: there is
// nothing to compare it with).
//
// The two sides of a workload run back to back, in rounds (--rounds=N, 5 by default): a shared
// machine changes speed by a third from one minute to the next, and only runs close in time
// compare. After Google Benchmark's tables the program prints one line per workload:
//   <name>: raw X ms, engine Y ms, ratio R
// X and Y are the medians of the rounds' times and R the median of the rounds' ratios.
// With --ratios it prints those lines only (bench/engine/compare.sh).
#include "engine/LocalEngine.h"
#include "engine/sql/SqlStatement.h"
#include "engine/translate/SqlTranslator.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kBigRows = 100000;
constexpr int kSmallRows = 1000;
constexpr int kInsertRows = 100000;
constexpr int kLookups = 10000;
constexpr int kListaggRows = 1000000;
constexpr int kListaggGroups = 100000;
constexpr int kJsonRows = 100000;

// ---------------------------------------------------------------- raw SQLite

void Check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void Exec(sqlite3 *db, const char *sql)
{
    Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
}

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        Check(db, sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr), sql);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    bool Step()
    {
        const int rc = sqlite3_step(m_stmt);
        Check(m_db, rc, "step");
        return rc == SQLITE_ROW;
    }
    void Reset() { sqlite3_reset(m_stmt); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

std::string RowName(int id)
{
    return "NAME " + std::to_string(id);
}

// The same keys on both sides, spread over the whole table.
int LookupKey(int i)
{
    return static_cast<int>((static_cast<long long>(i) * 7919) % kBigRows) + 1;
}

// ---------------------------------------------------------------- the two databases

struct Bench
{
    QTemporaryDir dir;
    sqlite3 *raw = nullptr;
    std::unique_ptr<engine::LocalSession> session;

    ~Bench()
    {
        session.reset();
        sqlite3_close_v2(raw);
    }
};

Bench *g_bench = nullptr;

void InsertRaw(Statement &insert, int rows, bool withGroup)
{
    for (int id = 1; id <= rows; ++id) {
        const std::string name = RowName(id);
        int n = 1;
        sqlite3_bind_int64(insert.get(), n++, id);
        if (withGroup)
            sqlite3_bind_int64(insert.get(), n++, id % kSmallRows + 1);
        sqlite3_bind_text(insert.get(), n, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        insert.Step();
        insert.Reset();
    }
}

void SetUpRaw(Bench &b)
{
    const QByteArray path = b.dir.filePath(QStringLiteral("raw.db")).toUtf8();
    if (sqlite3_open_v2(path.constData(), &b.raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot open the raw database");
    Exec(b.raw, "PRAGMA journal_mode=WAL");
    Exec(b.raw,
        "CREATE TABLE b1 (id NUMERIC NOT NULL, grp NUMERIC, name TEXT, PRIMARY KEY (id));"
        "CREATE TABLE b2 (id NUMERIC NOT NULL, name TEXT, PRIMARY KEY (id));"
        "CREATE TABLE c1 (id NUMERIC NOT NULL, grp NUMERIC, name TEXT, PRIMARY KEY (id));"
        "CREATE TABLE l1 (id NUMERIC NOT NULL, grp NUMERIC, name TEXT, PRIMARY KEY (id));"
        "CREATE TABLE j1 (id NUMERIC NOT NULL, doc TEXT, PRIMARY KEY (id));");
    Exec(b.raw,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO l1 SELECT i, i % 100000, 'NAME ' || i FROM n");
    Exec(b.raw,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO j1 SELECT i, '{\"id\":' || i || ',\"a\":{\"b\":' || (i % 97) || ',\"c\":\"x' || i || "
        "'\"}}' FROM n");
    Exec(b.raw, "BEGIN");
    {
        Statement big(b.raw, "INSERT INTO b1 VALUES (?, ?, ?)");
        InsertRaw(big, kBigRows, true);
        Statement small(b.raw, "INSERT INTO b2 VALUES (?, ?)");
        InsertRaw(small, kSmallRows, false);
    }
    Exec(b.raw, "COMMIT");
}

void InsertEngine(engine::LocalSession &s, const QString &sql, int rows, bool withGroup)
{
    std::vector<engine::EngineBind> binds(withGroup ? 3 : 2);
    binds[0].name = QStringLiteral("ID");
    binds[binds.size() - 1].name = QStringLiteral("NAME");
    if (withGroup)
        binds[1].name = QStringLiteral("GRP");
    for (int id = 1; id <= rows; ++id) {
        binds[0].value = qint64(id);
        if (withGroup)
            binds[1].value = qint64(id % kSmallRows + 1);
        binds.back().value = QString::fromStdString(RowName(id));
        s.execute(sql, binds);
    }
}

void SetUpEngine(Bench &b)
{
    b.session = std::make_unique<engine::LocalSession>();
    b.session->login(
        b.dir.filePath(QStringLiteral("local.db")), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    engine::LocalSession &s = *b.session;
    s.execute(
        QStringLiteral("create table b1 (id number(10) primary key, grp number(10), name varchar2(30))"));
    s.execute(QStringLiteral("create table b2 (id number(10) primary key, name varchar2(30))"));
    s.execute(
        QStringLiteral("create table c1 (id number(10) primary key, grp number(10), name varchar2(30))"));
    InsertEngine(s, QStringLiteral("insert into b1 values (:id, :grp, :name)"), kBigRows, true);
    InsertEngine(s, QStringLiteral("insert into b2 values (:id, :name)"), kSmallRows, false);
    s.execute(
        QStringLiteral("create table l1 (id number(10) primary key, grp number(10), name varchar2(30))"));
    s.execute(QStringLiteral("insert into l1 select level, mod(level, 100000), 'NAME ' || level from dual "
                             "connect by level <= 1000000"));
    s.execute(QStringLiteral(
        "create table j1 (id number(10) primary key, doc varchar2(4000) check (doc is json))"));
    s.execute(QStringLiteral(
        "insert into j1 select level, '{\"id\":' || level || ',\"a\":{\"b\":' || mod(level, 97) || "
        "',\"c\":\"x' || level || '\"}}' from dual connect by level <= 100000"));
    s.commit();
}

// Every row of an engine query, fetched in batches as a grid fetches them; the row count.
qint64 FetchAll(engine::LocalSession &s, const QString &sql, std::vector<engine::EngineBind> &binds)
{
    auto cursor = s.execute(sql, binds);
    std::vector<std::vector<QVariant>> rows;
    qint64 count = 0;
    bool more = true;
    while (more) {
        rows.clear();
        more = cursor->fetch(500, &rows);
        count += static_cast<qint64>(rows.size());
        benchmark::DoNotOptimize(rows.data());
    }
    return count;
}

void ExpectRows(benchmark::State &state, qint64 got, qint64 want)
{
    if (got != want)
        state.SkipWithError(("wrong row count " + std::to_string(got)).c_str());
}

// ---------------------------------------------------------------- join

void JoinRaw(benchmark::State &state)
{
    Statement join(g_bench->raw, "SELECT a.id, a.name, b.name FROM b1 a JOIN b2 b ON b.id = a.grp");
    for (auto _ : state) {
        qint64 count = 0;
        while (join.Step()) {
            benchmark::DoNotOptimize(sqlite3_column_int64(join.get(), 0));
            benchmark::DoNotOptimize(sqlite3_column_text(join.get(), 1));
            benchmark::DoNotOptimize(sqlite3_column_text(join.get(), 2));
            ++count;
        }
        join.Reset();
        ExpectRows(state, count, kBigRows);
    }
}

void JoinEngine(benchmark::State &state)
{
    const QString sql = QStringLiteral("select a.id, a.name, b.name from b1 a, b2 b where b.id = a.grp");
    std::vector<engine::EngineBind> none;
    for (auto _ : state)
        ExpectRows(state, FetchAll(*g_bench->session, sql, none), kBigRows);
}

// ---------------------------------------------------------------- count(*)

void CountRaw(benchmark::State &state)
{
    Statement count(g_bench->raw, "SELECT count(*) FROM b1");
    for (auto _ : state) {
        count.Step();
        ExpectRows(state, sqlite3_column_int64(count.get(), 0), kBigRows);
        count.Reset();
    }
}

void CountEngine(benchmark::State &state)
{
    const QString sql = QStringLiteral("select count(*) from b1");
    std::vector<engine::EngineBind> none;
    std::vector<std::vector<QVariant>> rows;
    for (auto _ : state) {
        rows.clear();
        auto cursor = g_bench->session->execute(sql, none);
        cursor->fetch(1, &rows);
        ExpectRows(state, rows.empty() ? -1 : rows.front().front().toLongLong(), kBigRows);
    }
}

// ---------------------------------------------------------------- inserts

void InsertsRaw(benchmark::State &state)
{
    sqlite3 *db = g_bench->raw;
    Statement insert(db, "INSERT INTO c1 VALUES (?, ?, ?)");
    for (auto _ : state) {
        state.PauseTiming();
        Exec(db, "DELETE FROM c1");
        state.ResumeTiming();
        Exec(db, "BEGIN");
        InsertRaw(insert, kInsertRows, true);
        Exec(db, "COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void InsertsEngine(benchmark::State &state)
{
    engine::LocalSession &s = *g_bench->session;
    const QString sql = QStringLiteral("insert into c1 values (:id, :grp, :name)");
    for (auto _ : state) {
        state.PauseTiming();
        s.execute(QStringLiteral("truncate table c1"));
        state.ResumeTiming();
        InsertEngine(s, sql, kInsertRows, true);
        s.commit();
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

// ---------------------------------------------------------------- lookups by key

void LookupsRaw(benchmark::State &state)
{
    Statement lookup(g_bench->raw, "SELECT name FROM b1 WHERE id = ?");
    for (auto _ : state) {
        qint64 found = 0;
        for (int i = 0; i < kLookups; ++i) {
            sqlite3_bind_int64(lookup.get(), 1, LookupKey(i));
            if (lookup.Step()) {
                benchmark::DoNotOptimize(sqlite3_column_text(lookup.get(), 0));
                ++found;
            }
            lookup.Reset();
        }
        ExpectRows(state, found, kLookups);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void LookupsEngine(benchmark::State &state)
{
    engine::LocalSession &s = *g_bench->session;
    const QString sql = QStringLiteral("select name from b1 where id = :id");
    std::vector<engine::EngineBind> binds(1);
    binds[0].name = QStringLiteral("ID");
    std::vector<std::vector<QVariant>> rows;
    for (auto _ : state) {
        qint64 found = 0;
        for (int i = 0; i < kLookups; ++i) {
            binds[0].value = qint64(LookupKey(i));
            rows.clear();
            auto cursor = s.execute(sql, binds);
            cursor->fetch(1, &rows);
            found += static_cast<qint64>(rows.size());
        }
        ExpectRows(state, found, kLookups);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// ---------------------------------------------------------------- LISTAGG and JSON_VALUE

// LISTAGG in the order of the rows' keys, against SQLite's group_concat over rows given in that
// order: 1,000,000 rows in 100,000 groups.
void ListaggRaw(benchmark::State &state)
{
    Statement agg(g_bench->raw,
        "SELECT grp, group_concat(name, ',') FROM (SELECT grp, name FROM l1 ORDER BY grp, id) GROUP BY grp");
    for (auto _ : state) {
        qint64 count = 0;
        while (agg.Step()) {
            benchmark::DoNotOptimize(sqlite3_column_text(agg.get(), 1));
            ++count;
        }
        agg.Reset();
        ExpectRows(state, count, kListaggGroups);
    }
}

void ListaggEngine(benchmark::State &state)
{
    const QString sql
        = QStringLiteral("select grp, listagg(name, ',') within group (order by id) from l1 group by grp");
    std::vector<engine::EngineBind> none;
    for (auto _ : state)
        ExpectRows(state, FetchAll(*g_bench->session, sql, none), kListaggGroups);
}

// A number read out of each of 100,000 documents, summed.
void JsonRaw(benchmark::State &state)
{
    Statement sum(g_bench->raw, "SELECT sum(json_extract(doc, '$.a.b')) FROM j1");
    for (auto _ : state) {
        sum.Step();
        benchmark::DoNotOptimize(sqlite3_column_int64(sum.get(), 0));
        sum.Reset();
    }
}

void JsonEngine(benchmark::State &state)
{
    const QString sql = QStringLiteral("select sum(json_value(doc, '$.a.b' returning number)) from j1");
    std::vector<engine::EngineBind> none;
    for (auto _ : state)
        ExpectRows(state, FetchAll(*g_bench->session, sql, none), 1);
}

// ---------------------------------------------------------------- parse and translate

// SCOTT's demo tables and DUAL, held in memory, so that only the front end is measured.
class ScottCatalog : public engine::CatalogResolver
{
public:
    ScottCatalog()
    {
        using engine::OraType;
        const OraType name10 = OraType::varchar2(10);
        Add(QStringLiteral("DEPT"), 73181,
            {engine::ColumnInfo::plain(QStringLiteral("DEPTNO"), OraType::number(2, 0), false),
                engine::ColumnInfo::plain(QStringLiteral("DNAME"), OraType::varchar2(14), true),
                engine::ColumnInfo::plain(QStringLiteral("LOC"), OraType::varchar2(13), true)});
        Add(QStringLiteral("EMP"), 73183,
            {engine::ColumnInfo::plain(QStringLiteral("EMPNO"), OraType::number(4, 0), false),
                engine::ColumnInfo::plain(QStringLiteral("ENAME"), name10, true),
                engine::ColumnInfo::plain(QStringLiteral("JOB"), OraType::varchar2(9), true),
                engine::ColumnInfo::plain(QStringLiteral("MGR"), OraType::number(4, 0), true),
                engine::ColumnInfo::plain(QStringLiteral("HIREDATE"), OraType::date(), true),
                engine::ColumnInfo::plain(QStringLiteral("SAL"), OraType::number(7, 2), true),
                engine::ColumnInfo::plain(QStringLiteral("COMM"), OraType::number(7, 2), true),
                engine::ColumnInfo::plain(QStringLiteral("DEPTNO"), OraType::number(2, 0), true)});
        Add(QStringLiteral("BONUS"), 73185,
            {engine::ColumnInfo::plain(QStringLiteral("ENAME"), name10, true),
                engine::ColumnInfo::plain(QStringLiteral("JOB"), OraType::varchar2(9), true),
                engine::ColumnInfo::plain(QStringLiteral("SAL"), OraType::number(), true),
                engine::ColumnInfo::plain(QStringLiteral("COMM"), OraType::number(), true)});
        Add(QStringLiteral("SALGRADE"), 73186,
            {engine::ColumnInfo::plain(QStringLiteral("GRADE"), OraType::number(), true),
                engine::ColumnInfo::plain(QStringLiteral("LOSAL"), OraType::number(), true),
                engine::ColumnInfo::plain(QStringLiteral("HISAL"), OraType::number(), true)});
        engine::RelationInfo dual;
        dual.kind = engine::RelationInfo::Dual;
        dual.owner = QStringLiteral("SYS");
        dual.name = QStringLiteral("DUAL");
        dual.objectId = 10;
        dual.hasRowid = false;
        dual.columns = {engine::ColumnInfo::plain(QStringLiteral("DUMMY"), OraType::varchar2(1), true)};
        m_relations.insert(QStringLiteral("SYS.DUAL"), dual);
    }

    QString currentSchema() const override { return QStringLiteral("SCOTT"); }

    std::optional<engine::RelationInfo> findRelation(const QString &owner, const QString &name) override
    {
        auto it
            = m_relations.constFind((owner.isEmpty() ? currentSchema() : owner) + QLatin1Char('.') + name);
        if (it == m_relations.constEnd() && owner.isEmpty())
            it = m_relations.constFind(QStringLiteral("SYS.") + name); // DUAL's public synonym
        if (it == m_relations.constEnd())
            return std::nullopt;
        return *it;
    }

    std::optional<QString> findSequence(const QString &, const QString &) override { return std::nullopt; }

private:
    void Add(const QString &name, qint64 id, const QList<engine::ColumnInfo> &columns)
    {
        engine::RelationInfo r;
        r.owner = QStringLiteral("SCOTT");
        r.name = name;
        r.storage = r.owner + QLatin1Char('.') + name;
        r.objectId = id;
        r.columns = columns;
        m_relations.insert(r.storage, r);
    }

    QHash<QString, engine::RelationInfo> m_relations;
};

const char kDictionaryQuery[]
    = "select e.empno, e.ename, initcap(e.job) job, nvl(m.ename, '-') manager, d.dname, d.loc,\n"
      "       to_char(e.hiredate, 'YYYY-MM-DD') hired, e.sal + nvl(e.comm, 0) total_pay,\n"
      "       decode(e.deptno, 10, 'ACCOUNTING', 20, 'RESEARCH', 30, 'SALES', 'OTHER') dept_text,\n"
      "       decode(sign(e.sal - 2000), 1, 'HIGH', 0, 'MID', 'LOW') band,\n"
      "       (select g.grade from salgrade g where e.sal between g.losal and g.hisal) grade,\n"
      "       (select count(*) from emp x where x.mgr = e.empno) reports,\n"
      "       case when b.ename is null then 'N' else 'Y' end has_bonus\n"
      "  from emp e, emp m, dept d, bonus b\n"
      " where e.mgr = m.empno(+)\n"
      "   and e.deptno = d.deptno(+)\n"
      "   and e.ename = b.ename(+)\n"
      "   and e.sal > (select avg(a.sal) * 0.5 from emp a where a.deptno = e.deptno)\n"
      "   and nvl(e.comm, 0) >= 0\n"
      "   and e.job in ('CLERK', 'SALESMAN', 'MANAGER', 'ANALYST', 'PRESIDENT')\n"
      "   and exists (select 1 from dept z where z.deptno = e.deptno and z.loc is not null)\n"
      "   and upper(d.dname) not like 'X%'\n"
      "   and e.hiredate < sysdate\n"
      " order by d.dname, decode(e.job, 'PRESIDENT', 0, 1), e.sal desc nulls last, e.ename";

void ParseTranslate(benchmark::State &state)
{
    ScottCatalog catalog;
    const QString text = QString::fromLatin1(kDictionaryQuery);
    for (auto _ : state) {
        const engine::Statement st = engine::parseStatement(text);
        const engine::Translation t = engine::translateQuery(*st.select, catalog, text);
        benchmark::DoNotOptimize(t.sql.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// ---------------------------------------------------------------- the ratio lines

struct Workload
{
    const char *name;
    void (*raw)(benchmark::State &);
    void (*engine)(benchmark::State &);
    int iterations; // 0: as Google Benchmark decides
};

const Workload kWorkloads[] = {
    {"join", JoinRaw, JoinEngine, 0},
    {"count", CountRaw, CountEngine, 0},
    {"inserts", InsertsRaw, InsertsEngine, 3},
    {"lookups", LookupsRaw, LookupsEngine, 0},
    {"listagg", ListaggRaw, ListaggEngine, 0},
    {"json_value", JsonRaw, JsonEngine, 0},
    {"parse+translate", nullptr, ParseTranslate, 0},
};

// Seconds per iteration of every run of every benchmark, by name ("join/raw"), in order.
class Collector : public benchmark::BenchmarkReporter
{
public:
    explicit Collector(benchmark::BenchmarkReporter *print)
        : m_print(print)
    { }

    bool ReportContext(const Context &context) override
    {
        return !m_print || m_print->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name].push_back(
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
        if (m_print)
            m_print->ReportRuns(runs);
    }
    void Finalize() override
    {
        if (m_print)
            m_print->Finalize();
    }

    std::map<std::string, std::vector<double>> seconds;

private:
    benchmark::BenchmarkReporter *m_print;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PrintRatios(const Collector &collector, int rounds)
{
    auto find = [&](const std::string &name) {
        const auto it = collector.seconds.find(name);
        return it == collector.seconds.end() ? std::vector<double>() : it->second;
    };
    std::printf("LOCAL engine against raw SQLite (medians of %d rounds, the two sides of each round back to "
                "back; target ratio at most 1.3):\n",
        rounds);
    for (const Workload &w : kWorkloads) {
        const std::vector<double> engine = find(std::string(w.name) + "/engine");
        if (!w.raw) {
            if (!engine.empty())
                std::printf(
                    "%s: engine %.1f us per statement (target under 50 us)\n", w.name, Median(engine) * 1e6);
            continue;
        }
        const std::vector<double> raw = find(std::string(w.name) + "/raw");
        if (raw.empty() || engine.size() != raw.size()) {
            std::printf("%s: not measured\n", w.name);
            continue;
        }
        std::vector<double> ratios;
        for (size_t i = 0; i < raw.size(); ++i)
            if (raw[i] > 0)
                ratios.push_back(engine[i] / raw[i]);
        if (ratios.empty()) {
            std::printf("%s: not measured\n", w.name);
            continue;
        }
        std::printf("%s: raw %.3f ms, engine %.3f ms, ratio %.2f\n", w.name, Median(raw) * 1e3,
            Median(engine) * 1e3, Median(ratios));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bool ratiosOnly = false;
    int rounds = 5;
    for (int i = 1; i < argc;) {
        const bool ratios = std::strcmp(argv[i], "--ratios") == 0;
        const bool roundsFlag = std::strncmp(argv[i], "--rounds=", 9) == 0;
        if (!ratios && !roundsFlag) {
            ++i;
            continue;
        }
        if (ratios)
            ratiosOnly = true;
        else
            rounds = std::max(1, std::atoi(argv[i] + 9));
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Both sides run on SQLite as the instance configures it.
    engine::LocalInstance::configureSqlite();
    Bench bench;
    if (!bench.dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    try {
        SetUpRaw(bench);
        SetUpEngine(bench);
    } catch (const engine::EngineError &e) {
        std::fprintf(stderr, "setting up the LOCAL instance failed: %s\n", e.what());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "setting up failed: %s\n", e.what());
        return 1;
    }
    g_bench = &bench;

    for (const Workload &w : kWorkloads)
        for (const auto &[side, fn] : {std::pair {"raw", w.raw}, std::pair {"engine", w.engine}}) {
            if (!fn)
                continue;
            auto *b = benchmark::RegisterBenchmark((std::string(w.name) + "/" + side).c_str(), fn);
            b->Unit(w.raw ? benchmark::kMillisecond : benchmark::kMicrosecond)->UseRealTime();
            if (w.iterations > 0)
                b->Iterations(w.iterations);
        }

    std::unique_ptr<benchmark::BenchmarkReporter> console;
    if (!ratiosOnly)
        console = std::make_unique<benchmark::ConsoleReporter>(isatty(fileno(stdout))
                ? benchmark::ConsoleReporter::OO_Defaults
                : benchmark::ConsoleReporter::OO_Tabular);
    Collector collector(console.get());
    // A --benchmark_filter given narrows every round; each round then runs the chosen
    // benchmarks one workload at a time, raw side first.
    const std::string filter = benchmark::GetBenchmarkFilter();
    const std::regex chosen(filter.empty() || filter == "all" ? std::string(".") : filter);
    try {
        for (int round = 0; round < rounds; ++round)
            for (const Workload &w : kWorkloads)
                for (const char *side : {"raw", "engine"}) {
                    const std::string name = std::string(w.name) + "/" + side;
                    if ((std::strcmp(side, "raw") == 0 && !w.raw) || !std::regex_search(name, chosen))
                        continue;
                    // Google Benchmark names a run "join/raw/real_time" and the like.
                    std::string spec = "^";
                    for (const char ch : name) {
                        if (ch == '+') // "parse+translate"
                            spec += '\\';
                        spec += ch;
                    }
                    benchmark::RunSpecifiedBenchmarks(&collector, spec + "(/|$)");
                }
    } catch (const engine::EngineError &e) {
        std::fprintf(stderr, "a benchmark failed: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    PrintRatios(collector, rounds);
    g_bench = nullptr;
    return 0;
}
