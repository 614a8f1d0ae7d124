// Tests of the difference engine: the change lists of small hand-checked cases, the shapes at the
// edges of the diagonal vectors, a property check over many random pairs (the list turns the first
// sequence into the second and is as short as the shortest edit script), cancel and the result
// lifecycle.
#include "compare/core/DiffUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

namespace {

using Seq = std::vector<quint32>;

Seq FromText(const std::string &text)
{
    return Seq(text.begin(), text.end());
}

std::string ToText(const std::vector<TDiffChange> &changes)
{
    static const char *const kinds[] = {"Add", "Delete", "Modify"};
    std::string out;
    for (const TDiffChange &c : changes)
        out += std::string(kinds[c.Kind]) + "(" + std::to_string(c.Pos1) + "," + std::to_string(c.Pos2) + ","
            + std::to_string(c.Count) + ") ";
    return out;
}

// Applies the list to a, checking each record's shape on the way: ascending, non-overlapping,
// Count at least 1, Pos2 the position the new items take in the result, 0 for a deletion.
testing::AssertionResult TurnsInto(const Seq &a, const Seq &b, const std::vector<TDiffChange> &changes)
{
    Seq out;
    std::size_t next = 0;
    for (const TDiffChange &c : changes) {
        const auto pos1 = static_cast<std::size_t>(c.Pos1);
        const auto pos2 = static_cast<std::size_t>(c.Pos2);
        const auto count = static_cast<std::size_t>(c.Count);
        if (c.Count < 1 || c.Pos1 < 0 || c.Pos2 < 0 || pos1 < next)
            return testing::AssertionFailure() << "misplaced record in " << ToText(changes);
        out.insert(out.end(), a.begin() + static_cast<std::ptrdiff_t>(std::min(next, a.size())),
            a.begin() + static_cast<std::ptrdiff_t>(std::min(pos1, a.size())));
        next = pos1;
        if (c.Kind == dckDelete) {
            if (c.Pos2 != 0 || pos1 + count > a.size())
                return testing::AssertionFailure() << "bad deletion in " << ToText(changes);
            next = pos1 + count;
            continue;
        }
        if (pos2 != out.size() || pos2 + count > b.size() || (c.Kind == dckModify && pos1 + count > a.size()))
            return testing::AssertionFailure() << "bad addition or modification in " << ToText(changes);
        out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(pos2),
            b.begin() + static_cast<std::ptrdiff_t>(pos2 + count));
        if (c.Kind == dckModify)
            next = pos1 + count;
    }
    if (next > a.size())
        return testing::AssertionFailure() << "runs past the end: " << ToText(changes);
    out.insert(out.end(), a.begin() + static_cast<std::ptrdiff_t>(next), a.end());
    if (out != b)
        return testing::AssertionFailure() << "does not produce the second sequence: " << ToText(changes);
    return testing::AssertionSuccess();
}

// Items added plus items deleted; a modification replaces Count items by Count items.
int EditSize(const std::vector<TDiffChange> &changes)
{
    int size = 0;
    for (const TDiffChange &c : changes)
        size += c.Kind == dckModify ? 2 * c.Count : c.Count;
    return size;
}

// The length of the shortest script of additions and deletions, by dynamic programming.
int ShortestEdit(const Seq &a, const Seq &b)
{
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = a[i - 1] == b[j - 1] ? diagonal : 1 + std::min(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row[b.size()];
}

testing::AssertionResult ComparesShortest(const Seq &a, const Seq &b)
{
    TDiff diff;
    if (!diff.Compare(a, b))
        return testing::AssertionFailure() << "comparison failed";
    const testing::AssertionResult applied = TurnsInto(a, b, diff.Changes());
    if (!applied)
        return applied;
    const int size = EditSize(diff.Changes());
    const int shortest = ShortestEdit(a, b);
    if (size != shortest)
        return testing::AssertionFailure()
            << "edit size " << size << ", shortest " << shortest << ": " << ToText(diff.Changes());
    return testing::AssertionSuccess();
}

std::string Describe(const Seq &a, const Seq &b)
{
    std::string text = "A =";
    for (const quint32 v : a)
        text += " " + std::to_string(v);
    text += "; B =";
    for (const quint32 v : b)
        text += " " + std::to_string(v);
    return text;
}

// Letters stand for items; the expected lists of the last cases were traced by hand through the
// search, so they pin its tie-breaks.
struct ExactCase
{
    const char *name;
    std::string a;
    std::string b;
    std::vector<TDiffChange> expected;
};

const ExactCase exactCases[] = {
    {"BothEmpty", "", "", {}},
    {"Equal", "abc", "abc", {}},
    {"FirstEmpty", "", "abc", {{dckAdd, 0, 0, 3}}},
    {"SecondEmpty", "abc", "", {{dckDelete, 0, 0, 3}}},
    {"OneReplaced", "abc", "axc", {{dckModify, 1, 1, 1}}},
    {"OnlyItemReplaced", "a", "x", {{dckModify, 0, 0, 1}}},
    {"OneInserted", "ac", "abc", {{dckAdd, 1, 1, 1}}},
    {"OneRemoved", "abc", "ac", {{dckDelete, 1, 0, 1}}},
    {"InsertedAtEnd", "ab", "abcd", {{dckAdd, 2, 2, 2}}},
    {"RemovedAtStart", "abcd", "cd", {{dckDelete, 0, 0, 2}}},
    {"TwoReplacedMerge", "abcd", "axyd", {{dckModify, 1, 1, 2}}},
    {"SwapAddsFirst", "ab", "ba", {{dckAdd, 0, 0, 1}, {dckDelete, 1, 0, 1}}},
    {"ShortAgainstLong", "0", "11111", {{dckModify, 0, 0, 1}, {dckAdd, 1, 1, 4}}},
};

TEST(TDiff, GivesTheExpectedChangeList)
{
    for (const ExactCase &c : exactCases) {
        SCOPED_TRACE(c.name);
        TDiff diff;
        ASSERT_TRUE(diff.Compare(FromText(c.a), FromText(c.b)));
        EXPECT_EQ(ToText(diff.Changes()), ToText(c.expected));
        EXPECT_TRUE(TurnsInto(FromText(c.a), FromText(c.b), diff.Changes()));
        ASSERT_EQ(diff.ChangeCount(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < diff.ChangeCount(); ++i)
            EXPECT_EQ(diff.Change(i), c.expected[static_cast<std::size_t>(i)]);
    }
}

// Boxes whose height reaches the full extent of the diagonal vectors, and boxes much taller or
// wider than long: the backward pass reads one diagonal below the box and the forward pass must
// not start below its own step. Run under AddressSanitizer these read nothing outside the vectors.
TEST(TDiff, ShapesAtTheEdgesOfTheDiagonals)
{
    std::vector<std::pair<Seq, Seq>> cases;
    for (int length = 1; length <= 9; ++length) {
        for (int shortLength = 1; shortLength <= 3; ++shortLength) {
            const Seq shortSeq(static_cast<std::size_t>(shortLength), 0);
            const Seq ones(static_cast<std::size_t>(length), 1);
            Seq mixed = ones;
            mixed[static_cast<std::size_t>(length) / 2] = 0;
            cases.emplace_back(shortSeq, ones);
            cases.emplace_back(ones, shortSeq);
            cases.emplace_back(shortSeq, mixed);
            cases.emplace_back(mixed, shortSeq);
        }
    }
    cases.emplace_back(FromText("0"), FromText("1111111111111111111111111111111111111111"));
    cases.emplace_back(FromText("abcabba"), FromText("cbabac"));
    cases.emplace_back(FromText("xaxbxcx"), FromText("abc"));
    for (const auto &[a, b] : cases)
        EXPECT_TRUE(ComparesShortest(a, b)) << Describe(a, b);
}

struct RandomRun
{
    const char *name;
    int pairs;
    int alphabet;
    int maxLength;
    bool editedCopy; // the second sequence is the first with a few random edits
};

const RandomRun randomRuns[] = {
    {"Binary", 6000, 2, 12, false},
    {"ThreeLetters", 6000, 3, 16, false},
    {"FiveLetters", 3000, 5, 30, false},
    {"RareRepeats", 1000, 50, 40, false},
    {"EditedBinary", 500, 2, 200, true},
    {"EditedText", 300, 20, 400, true},
};

Seq RandomSequence(std::mt19937 &rng, int alphabet, int length)
{
    Seq s(static_cast<std::size_t>(length));
    for (quint32 &v : s)
        v = rng() % static_cast<quint32>(alphabet);
    return s;
}

Seq EditedCopy(std::mt19937 &rng, const Seq &a, int alphabet)
{
    Seq b = a;
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = rng() % (b.size() + 1);
        const std::size_t run = 1 + rng() % 5;
        switch (rng() % 3) {
        case 0:
            b.insert(
                b.begin() + static_cast<std::ptrdiff_t>(at), run, rng() % static_cast<quint32>(alphabet));
            break;
        case 1:
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + run)));
            break;
        default:
            for (std::size_t i = at; i < std::min(b.size(), at + run); ++i)
                b[i] = rng() % static_cast<quint32>(alphabet);
        }
    }
    return b;
}

TEST(TDiff, RandomPairsGiveShortestScripts)
{
    std::mt19937 rng(20240611);
    for (const RandomRun &run : randomRuns) {
        SCOPED_TRACE(run.name);
        int failures = 0;
        for (int i = 0; i < run.pairs && failures < 5; ++i) {
            const Seq a = RandomSequence(rng, run.alphabet, static_cast<int>(rng() % (run.maxLength + 1)));
            const Seq b = run.editedCopy
                ? EditedCopy(rng, a, run.alphabet)
                : RandomSequence(rng, run.alphabet, static_cast<int>(rng() % (run.maxLength + 1)));
            const testing::AssertionResult result = ComparesShortest(a, b);
            if (!result) {
                ++failures;
                ADD_FAILURE() << result.message() << "\n" << Describe(a, b);
            }
        }
    }
}

TEST(TDiff, AbsentSequenceFailsAndDropsEarlierResults)
{
    const Seq a = FromText("abc");
    const Seq b = FromText("axc");
    TDiff diff;
    ASSERT_TRUE(diff.Compare(a, b));
    ASSERT_EQ(diff.ChangeCount(), 1);
    EXPECT_FALSE(diff.Compare(nullptr, b.data(), 0, 3));
    EXPECT_EQ(diff.ChangeCount(), 0);
    ASSERT_TRUE(diff.Compare(a, b));
    EXPECT_FALSE(diff.Compare(a.data(), nullptr, 3, 0));
    EXPECT_EQ(diff.ChangeCount(), 0);
    EXPECT_FALSE(diff.Compare(a.data(), b.data(), -1, 3));

    // A new comparison starts from an empty list.
    ASSERT_TRUE(diff.Compare(a, b));
    ASSERT_TRUE(diff.Compare(b, b));
    EXPECT_EQ(diff.ChangeCount(), 0);
}

// Two long sequences with nothing in common need as many search steps as they have items, far
// more than the test waits for: the comparison only ends because it is cancelled.
TEST(TDiff, CancelStopsALongComparisonWithAnEmptyList)
{
    Seq a(200000);
    Seq b(200000);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<quint32>(i);
        b[i] = static_cast<quint32>(i + a.size());
    }
    TDiff diff;
    diff.SetMinimal(true); // the exact search, long on sequences with nothing in common
    std::atomic<bool> done {false};
    bool result = true;
    std::thread worker([&] {
        result = diff.Compare(a, b);
        done = true;
    });
    // The flag is cleared when a comparison starts, so cancel until the worker has seen it.
    while (!done) {
        diff.Cancel();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(diff.ChangeCount(), 0);

    // The next comparison runs normally.
    EXPECT_TRUE(diff.Compare(FromText("abc"), FromText("axc")));
    EXPECT_EQ(diff.ChangeCount(), 1);
}

TEST(TDiff, CancelBeforeAComparisonIsForgotten)
{
    TDiff diff;
    diff.Cancel();
    EXPECT_TRUE(diff.Compare(FromText("abcdef"), FromText("azcdyf")));
    EXPECT_EQ(diff.ChangeCount(), 2);
}

} // namespace

namespace {

// Two long sequences far apart: a shuffled copy, and a copy with every tenth item changed.
Seq Shuffled(std::mt19937 &rng, int length)
{
    Seq a(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        a[static_cast<std::size_t>(i)] = static_cast<quint32>(i);
    std::shuffle(a.begin(), a.end(), rng);
    return a;
}

} // namespace

TEST(TDiff, PastItsCostBoundTheSearchSettlesForAValidNearShortList)
{
    std::mt19937 rng(7);
    struct Case
    {
        const char *name;
        Seq a, b;
        double slack; // how much longer than the shortest the quick list may be
    };
    Seq base = Shuffled(rng, 4000);
    Seq tenth = base;
    for (std::size_t i = 0; i < tenth.size(); i += 10)
        tenth[i] = 100000 + static_cast<quint32>(i);
    const Case cases[] = {
        {"shuffled", Shuffled(rng, 3000), Shuffled(rng, 3000), 1.2},
        {"every tenth changed", base, tenth, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDiff quick;
        ASSERT_TRUE(quick.Compare(c.a, c.b));
        EXPECT_TRUE(quick.Heuristic());
        EXPECT_TRUE(TurnsInto(c.a, c.b, quick.Changes()));

        TDiff exact;
        exact.SetMinimal(true);
        ASSERT_TRUE(exact.Compare(c.a, c.b));
        EXPECT_FALSE(exact.Heuristic());
        EXPECT_TRUE(TurnsInto(c.a, c.b, exact.Changes()));
        const int shortest = ShortestEdit(c.a, c.b);
        EXPECT_EQ(EditSize(exact.Changes()), shortest);
        EXPECT_LE(EditSize(quick.Changes()), shortest * c.slack);
    }
    // Cheap comparisons stay exact without being asked.
    TDiff small;
    ASSERT_TRUE(small.Compare(FromText("abcdefgh"), FromText("axcdyfgz")));
    EXPECT_FALSE(small.Heuristic());
}
