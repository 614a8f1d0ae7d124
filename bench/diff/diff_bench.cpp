// Benchmarks of the compare tool's difference engine and line hashing, on generated files of
// code-like lines where 1% of the lines differ (replaced, removed or inserted, spread through the
// file). Besides Google Benchmark's runs the program has two modes for compare.sh:
//   diff_bench --generate LINES FILE1 FILE2 [--percent P] [--shuffle]
//                                                writes such a pair of files (deterministic), with
//                                                P% of the lines changed (default 1), or the second
//                                                file the first's lines in a shuffled order
//   diff_bench --compare-files FILE1 FILE2 [--ignore-case] [--ignore-blanks] [--minimal]
//              [--progress]                      reads and compares two files as the file view
//                                                does, prints the summary it shows
#include "compare/core/DiffUnit.h"
#include "compare/core/FileCompare.h"
#include "compare/core/HashUnit.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: the same numbers on every platform and standard library.
class Random
{
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    { }
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t m_state;
};

const char *const commonLines[] = {"BEGIN", "END;", "  NULL;", "  END IF;", "  END LOOP;", "/",
    "  RETURN v_result;", "EXCEPTION", "  WHEN OTHERS THEN", "    RAISE;"};

const char *const words[] = {"SELECT", "FROM", "WHERE", "AND", "OR", "INSERT", "INTO", "VALUES", "UPDATE",
    "SET", "DELETE", "IF", "THEN", "ELSE", "LOOP", "FOR", "IN", "NOT", "NULL", "IS", ":=", "=", "<>", "(",
    ")", ",", "||", "+", "-", "v_count", "v_name", "v_owner", "p_table", "p_index", "l_sql", "l_row",
    "c_cursor", "dba_tables", "all_objects", "user_indexes", "owner", "table_name", "index_name", "status",
    "created", "last_ddl_time", "object_type", "tablespace_name", "num_rows", "blocks", "'VALID'",
    "'INVALID'", "'TABLE'", "0", "1", "100", "sysdate", "nvl", "decode", "substr", "upper", "to_char",
    "count(*)", "dbms_output.put_line", "raise_application_error"};

std::string MakeLine(Random &random, int number)
{
    const int roll = random.Below(100);
    if (roll < 15)
        return {};
    if (roll < 25)
        return commonLines[random.Below(static_cast<int>(std::size(commonLines)))];
    std::string line(static_cast<std::size_t>(2 * random.Below(5)), ' ');
    const int count = 3 + random.Below(7);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += ' ';
        line += words[random.Below(static_cast<int>(std::size(words)))];
    }
    if (random.Below(4) == 0)
        line += " -- " + std::to_string(number);
    line += ';';
    return line;
}

// Two versions of a file: in the second, 1% of the lines are replaced, removed or preceded by a
// new line (six, two and two in ten).
std::pair<std::vector<std::string>, std::vector<std::string>> MakeFilePair(
    int lines, std::uint64_t seed, int percent = 1)
{
    Random random(seed);
    std::vector<std::string> first;
    std::vector<std::string> second;
    first.reserve(static_cast<std::size_t>(lines));
    second.reserve(static_cast<std::size_t>(lines) + static_cast<std::size_t>(lines) / 100);
    for (int i = 0; i < lines; ++i) {
        first.push_back(MakeLine(random, i));
        if (random.Below(100) >= percent) {
            second.push_back(first.back());
            continue;
        }
        const int kind = random.Below(10);
        if (kind < 6) {
            second.push_back(first.back() + " changed " + std::to_string(i));
        } else if (kind < 8) {
            continue;
        } else {
            second.push_back("  -- inserted " + std::to_string(i));
            second.push_back(first.back());
        }
    }
    return {std::move(first), std::move(second)};
}

std::string JoinLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

struct HashPair
{
    std::vector<quint32> first;
    std::vector<quint32> second;
};

const HashPair &HashedPair(int lines)
{
    static std::map<int, HashPair> cache;
    const auto found = cache.find(lines);
    if (found != cache.end())
        return found->second;
    const auto [first, second] = MakeFilePair(lines, 42);
    return cache[lines] = HashPair {
               HashTextLines(JoinLines(first), false, false), HashTextLines(JoinLines(second), false, false)};
}

void BM_CompareHashes(benchmark::State &state)
{
    const HashPair &pair = HashedPair(static_cast<int>(state.range(0)));
    TDiff diff;
    diff.SetMinimal(state.range(1) != 0);
    for (auto _ : state) {
        const bool ok = diff.Compare(pair.first, pair.second);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["changes"] = diff.ChangeCount();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The bare search on the hashes: the second argument 1 asks for the exact (minimal) search.
BENCHMARK(BM_CompareHashes)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// The whole comparison of two read files: the search (on the lines that match something), the
// text check of every pair of lines it takes as equal, and the sliding of the blocks. Against
// BM_CompareHashes (the bare exact search) it shows what the checks cost: with the second
// argument 1 (minimal) the search is that same exact one, so the difference is the text check.
void BM_CompareFiles(benchmark::State &state)
{
    const auto [first, second] = MakeFilePair(static_cast<int>(state.range(0)), 42);
    TCompareFile files[2];
    files[0].SetBytes(QByteArray::fromStdString(JoinLines(first)));
    files[1].SetBytes(QByteArray::fromStdString(JoinLines(second)));
    TDiff diff;
    TFileComparison result;
    TCompareSettings settings;
    settings.Minimal = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CompareFiles(diff, files[0], files[1], settings, &result));
    state.counters["changes"] = double(result.Changes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompareFiles)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// Nothing in common: the search needs as many steps as there are items (the worst case).
void BM_CompareDisjoint(benchmark::State &state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<quint32> first(size);
    std::vector<quint32> second(size);
    for (std::size_t i = 0; i < size; ++i) {
        first[i] = static_cast<quint32>(i);
        second[i] = static_cast<quint32>(i + size);
    }
    TDiff diff;
    for (auto _ : state)
        benchmark::DoNotOptimize(diff.Compare(first, second));
}
BENCHMARK(BM_CompareDisjoint)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_HashTextLines(benchmark::State &state)
{
    const std::string text = JoinLines(MakeFilePair(100000, 7).first);
    const bool ignoreCase = state.range(0) != 0;
    const bool ignoreBlanks = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(HashTextLines(text, ignoreCase, ignoreBlanks));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_HashTextLines)->Args({0, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

int Generate(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: diff_bench --generate LINES FILE1 FILE2 [--percent P] [--shuffle]\n");
        return 2;
    }
    int percent = 1;
    bool shuffle = false;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--percent") == 0 && i + 1 < argc)
            percent = std::atoi(argv[++i]);
        shuffle |= std::strcmp(argv[i], "--shuffle") == 0;
    }
    auto [first, second] = MakeFilePair(std::atoi(argv[2]), 20240611, percent);
    if (shuffle) {
        // Every line numbered, so that the lines are all different and only their order changes.
        for (std::size_t i = 0; i < first.size(); ++i)
            first[i] += " -- " + std::to_string(i);
        second = first;
        Random random(99);
        for (std::size_t i = second.size(); i > 1; --i)
            std::swap(second[i - 1], second[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    }
    for (const auto &[path, lines] : {std::pair {argv[3], &first}, std::pair {argv[4], &second}}) {
        const std::string text = JoinLines(*lines);
        std::FILE *file = std::fopen(path, "wb");
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()
            || std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path);
            return 1;
        }
    }
    return 0;
}

int CompareFilesMode(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr,
            "usage: diff_bench --compare-files FILE1 FILE2 [--ignore-case] [--ignore-blanks] [--minimal] "
            "[--progress]\n");
        return 2;
    }
    TCompareSettings settings;
    bool progress = false;
    for (int i = 4; i < argc; ++i) {
        settings.IgnoreCase |= std::strcmp(argv[i], "--ignore-case") == 0;
        settings.IgnoreBlanks |= std::strcmp(argv[i], "--ignore-blanks") == 0;
        settings.Minimal |= std::strcmp(argv[i], "--minimal") == 0;
        progress |= std::strcmp(argv[i], "--progress") == 0;
    }
    TCompareFile files[2];
    for (int side = 0; side < 2; ++side) {
        QString error;
        if (!LoadCompareFile(
                QString::fromLocal8Bit(argv[2 + side]), &files[side], &error, TFileAccess::Map)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    TDiff diff;
    if (progress)
        QObject::connect(&diff, &TDiff::OnProgress,
            [](int percent) { std::fprintf(stderr, "Approx. %d%% complete\n", percent); });
    TFileComparison result;
    if (!CompareFiles(diff, files[0], files[1], settings, &result)) {
        std::fprintf(stderr, "comparison failed\n");
        return 1;
    }
    int added = 0;
    int modified = 0;
    int deleted = 0;
    // A group is a run of records that touch, as diff prints one hunk of changed lines.
    int groups = 0;
    int end = -1;
    for (const TDiffChange &c : result.Changes) {
        (c.Kind == dckAdd ? added : c.Kind == dckModify ? modified : deleted) += c.Count;
        if (c.Pos1 != end)
            ++groups;
        end = c.Kind == dckAdd ? c.Pos1 : c.Pos1 + c.Count;
    }
    std::printf("%d lines added, %d lines modified, %d lines deleted, %d blocks, %d groups%s.\n", added,
        modified, deleted, int(result.Changes.size()), groups, result.Heuristic ? " (quick search)" : "");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--generate") == 0)
        return Generate(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--compare-files") == 0)
        return CompareFilesMode(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
