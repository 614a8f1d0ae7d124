// The comparison of two files: hashes, the text check of equal pairs, sliding and the notes.
#include "compare/core/FileCompare.h"

#include "compare/core/HashUnit.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The change list of two sides' changed-line marks, one region of deleted and added lines at a
// time: the lines facing each other are modified, the rest added or deleted.
std::vector<TDiffChange> ChangesFromFlags(const std::vector<char> &first, const std::vector<char> &second)
{
    const int count1 = int(first.size());
    const int count2 = int(second.size());
    const std::vector<char> *changed[2] = {&first, &second};
    std::vector<TDiffChange> out;
    int i = 0;
    int j = 0;
    while (i < count1 || j < count2) {
        if (i < count1 && j < count2 && !(*changed[0])[size_t(i)] && !(*changed[1])[size_t(j)]) {
            ++i;
            ++j;
            continue;
        }
        int di = i;
        while (di < count1 && (*changed[0])[size_t(di)])
            ++di;
        int dj = j;
        while (dj < count2 && (*changed[1])[size_t(dj)])
            ++dj;
        if (di == i && dj == j) {
            // Unbalanced ends (never from a valid list): the rest counts as changed.
            di = count1;
            dj = count2;
        }
        const int deleted = di - i;
        const int added = dj - j;
        const int both = std::min(deleted, added);
        if (both > 0)
            out.push_back({dckModify, i, j, both});
        if (added > both)
            out.push_back({dckAdd, i + both, j + both, added - both});
        if (deleted > both)
            out.push_back({dckDelete, i + both, 0, deleted - both});
        i = di;
        j = dj;
    }
    return out;
}

// Calls pair(i, j) for every line i of the first file paired as equal with line j of the second.
template<typename Pair>
void EqualPairs(const std::vector<TDiffChange> &changes, int count1, Pair pair)
{
    int left = 0;
    int right = 0;
    for (const TDiffChange &c : changes) {
        for (; left < c.Pos1; ++left, ++right)
            if (!pair(left, right))
                return;
        switch (c.Kind) {
        case dckAdd:
            left = c.Pos1;
            right = c.Pos2 + c.Count;
            break;
        case dckModify:
            left = c.Pos1 + c.Count;
            right = c.Pos2 + c.Count;
            break;
        case dckDelete:
            left = c.Pos1 + c.Count;
            break;
        }
    }
    for (; left < count1; ++left, ++right)
        if (!pair(left, right))
            return;
}

// Runs the engine. Unless the shortest list of the engine itself is asked for, lines whose hash
// occurs nowhere on the other side are left out of the search first, as GNU diff does: they are
// changed whatever it finds, and the fewer lines it has to pass over the cheaper it is. Leaving
// out lines that match nothing keeps the longest common run of lines, so the list is no longer.
bool RunEngine(TDiff &diff, const std::vector<quint32> &first, const std::vector<quint32> &second,
    bool minimal, std::vector<TDiffChange> *changes, bool *heuristic)
{
    diff.SetMinimal(minimal);
    const size_t n = first.size();
    const size_t m = second.size();
    if (minimal || n == 0 || m == 0) {
        if (!diff.Compare(first, second))
            return false;
        *changes = diff.Changes();
        *heuristic = diff.Heuristic();
        return true;
    }
    // One bit a hash bucket, some 8 buckets a line: small enough to stay in the cache, and a
    // line that shares a bucket by chance is only kept in the search, never wrongly left out.
    int bits = 10;
    while (bits < 25 && (size_t(1) << bits) < 8 * (n + m))
        ++bits;
    const auto slot = [bits](quint32 h) { return (h * 0x9E3779B1u) >> (32 - bits); };
    std::vector<quint64> in[2] = {std::vector<quint64>((size_t(1) << bits) / 64 + 1),
        std::vector<quint64>((size_t(1) << bits) / 64 + 1)};
    const std::vector<quint32> *seq[2] = {&first, &second};
    for (int side = 0; side < 2; ++side)
        for (const quint32 h : *seq[side]) {
            const quint32 s = slot(h);
            in[side][s >> 6] |= quint64(1) << (s & 63);
        }
    std::vector<int> keep[2];
    std::vector<quint32> reduced[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<quint64> &other = in[1 - side];
        keep[side].reserve(seq[side]->size());
        reduced[side].reserve(seq[side]->size());
        for (size_t i = 0; i < seq[side]->size(); ++i) {
            const quint32 h = (*seq[side])[i];
            const quint32 s = slot(h);
            if (other[s >> 6] & (quint64(1) << (s & 63))) {
                keep[side].push_back(int(i));
                reduced[side].push_back(h);
            }
        }
    }
    if (keep[0].size() == n && keep[1].size() == m) {
        if (!diff.Compare(first, second))
            return false;
        *changes = diff.Changes();
        *heuristic = diff.Heuristic();
        return true;
    }
    if (!diff.Compare(reduced[0], reduced[1]))
        return false;
    *heuristic = diff.Heuristic();
    std::vector<char> changed[2] = {std::vector<char>(n, 1), std::vector<char>(m, 1)};
    for (int side = 0; side < 2; ++side)
        for (const int i : keep[side])
            changed[side][size_t(i)] = 0;
    for (const TDiffChange &c : diff.Changes()) {
        if (c.Kind != dckAdd)
            for (int k = 0; k < c.Count; ++k)
                changed[0][size_t(keep[0][size_t(c.Pos1 + k)])] = 1;
        if (c.Kind != dckDelete)
            for (int k = 0; k < c.Count; ++k)
                changed[1][size_t(keep[1][size_t(c.Pos2 + k)])] = 1;
    }
    *changes = ChangesFromFlags(changed[0], changed[1]);
    return true;
}

// Numbers the lines of both files so that two lines get one number exactly when their text is
// equal under the options: the hashes with their collisions taken apart.
void Classify(const TCompareFile &file1, const TCompareFile &file2, const TCompareSettings &settings,
    std::vector<quint32> *hashes1, std::vector<quint32> *hashes2)
{
    struct Rep
    {
        std::string_view Text;
        quint32 Id;
    };
    std::unordered_map<quint32, std::vector<Rep>> classes;
    TLineEquality equal(settings.IgnoreCase, settings.IgnoreBlanks);
    quint32 next = 0;
    const auto number = [&](const TCompareFile &file, std::vector<quint32> *hashes) {
        for (int i = 0; i < file.Count(); ++i) {
            std::vector<Rep> &reps = classes[(*hashes)[size_t(i)]];
            const std::string_view text = file.Line(i);
            quint32 id = next;
            for (const Rep &r : reps)
                if (equal.Equal(r.Text, text)) {
                    id = r.Id;
                    break;
                }
            if (id == next) {
                reps.push_back({text, id});
                ++next;
            }
            (*hashes)[size_t(i)] = id;
        }
    };
    number(file1, hashes1);
    number(file2, hashes2);
}

// Gives every line whose hash is one of `shared` (hashes that two different texts were found to
// share) a new number of its own text, one that no other line carries: those classes are taken
// apart and every other line keeps its hash. Far cheaper than numbering every line afresh.
void Separate(const TCompareFile &file1, const TCompareFile &file2, const TCompareSettings &settings,
    std::vector<quint32> *hashes1, std::vector<quint32> *hashes2, std::vector<quint32> shared)
{
    std::sort(shared.begin(), shared.end());
    shared.erase(std::unique(shared.begin(), shared.end()), shared.end());
    const auto isShared
        = [&shared](quint32 h) { return std::binary_search(shared.begin(), shared.end(), h); };
    struct Line
    {
        const TCompareFile *File;
        std::vector<quint32> *Hashes;
        int Index;
    };
    std::vector<Line> lines;
    for (const auto &[file, hashes] : {std::pair {&file1, hashes1}, std::pair {&file2, hashes2}})
        for (size_t i = 0; i < hashes->size(); ++i)
            if (isShared((*hashes)[i]))
                lines.push_back({file, hashes, int(i)});
    // The distinct texts of each shared hash, each standing for its class.
    TLineEquality equal(settings.IgnoreCase, settings.IgnoreBlanks);
    std::vector<std::pair<quint32, std::string_view>> texts;
    std::vector<size_t> classOf(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        const quint32 h = (*lines[k].Hashes)[size_t(lines[k].Index)];
        const std::string_view text = lines[k].File->Line(lines[k].Index);
        size_t c = 0;
        while (c < texts.size() && !(texts[c].first == h && equal.Equal(texts[c].second, text)))
            ++c;
        if (c == texts.size())
            texts.push_back({h, text});
        classOf[k] = c;
    }
    // New numbers that no line has: candidates are drawn, and one pass over both files strikes
    // out those already taken.
    std::vector<quint32> numbers;
    quint64 seed = 0x9E3779B97F4A7C15ull;
    while (numbers.size() < texts.size()) {
        std::vector<quint32> candidates;
        for (size_t k = 0; k < 2 * texts.size() + 8; ++k) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            candidates.push_back(quint32(seed >> 32));
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        std::vector<char> taken(candidates.size(), 0);
        for (const std::vector<quint32> *hashes : {hashes1, hashes2})
            for (const quint32 h : *hashes) {
                const auto at = std::lower_bound(candidates.begin(), candidates.end(), h);
                if (at != candidates.end() && *at == h)
                    taken[size_t(at - candidates.begin())] = 1;
            }
        for (size_t k = 0; k < candidates.size() && numbers.size() < texts.size(); ++k)
            if (!taken[k] && std::find(numbers.begin(), numbers.end(), candidates[k]) == numbers.end())
                numbers.push_back(candidates[k]);
    }
    for (size_t k = 0; k < lines.size(); ++k)
        (*lines[k].Hashes)[size_t(lines[k].Index)] = numbers[classOf[k]];
}

bool IsBlank(std::string_view text, bool ignoreBlanks)
{
    if (!ignoreBlanks)
        return text.empty();
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The width of a line's leading blanks, a tab reaching the next multiple of 8; -1 for a line
// of blanks only.
int Indentation(std::string_view text)
{
    constexpr int kMaxIndent = 200;
    int width = 0;
    for (const char c : text) {
        if (c == ' ')
            ++width;
        else if (c == '\t')
            width += 8 - width % 8;
        else
            return std::min(width, kMaxIndent);
    }
    return -1;
}

} // namespace

QString BinaryFilesDiffer(const QString &path1, const QString &path2)
{
    return QStringLiteral("Binary files %1 and %2 differ").arg(path1, path2);
}

bool CompareFiles(TDiff &diff, const TCompareFile &file1, const TCompareFile &file2,
    const TCompareSettings &settings, TFileComparison *result)
{
    *result = {};
    if (file1.Binary || file2.Binary) {
        result->Binary = true;
        if (file1.Bytes != file2.Bytes)
            result->Notes << BinaryFilesDiffer(file1.Path, file2.Path);
        return true;
    }
    std::vector<quint32> hashes1 = file1.Hashes(settings.IgnoreCase, settings.IgnoreBlanks);
    std::vector<quint32> hashes2 = file2.Hashes(settings.IgnoreCase, settings.IgnoreBlanks);
    bool heuristic = false;
    try {
        if (!RunEngine(diff, hashes1, hashes2, settings.Minimal, &result->Changes, &heuristic))
            return false;
        // Equal hashes suggest equal lines; the text decides. The pairs are read in file order,
        // so the check streams through both files once.
        // Where two different lines share a hash, those hashes are taken apart and the search run
        // again, until every pair it takes as equal is; after a few rounds every line is
        // numbered by its text.
        TLineEquality equal(settings.IgnoreCase, settings.IgnoreBlanks);
        for (int round = 0;; ++round) {
            std::vector<quint32> shared;
            EqualPairs(result->Changes, file1.Count(), [&](int i, int j) {
                if (!equal.Equal(file1.Line(i), file2.Line(j)))
                    shared.push_back(hashes1[size_t(i)]);
                return true;
            });
            if (shared.empty())
                break;
            if (round < 4)
                Separate(file1, file2, settings, &hashes1, &hashes2, std::move(shared));
            else
                Classify(file1, file2, settings, &hashes1, &hashes2);
            if (!RunEngine(diff, hashes1, hashes2, settings.Minimal, &result->Changes, &heuristic))
                return false;
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    result->Heuristic = heuristic;
    if (!settings.Minimal) {
        TLineEquality equal(settings.IgnoreCase, settings.IgnoreBlanks);
        const TCompareFile *files[2] = {&file1, &file2};
        const std::vector<quint32> *hashes[2] = {&hashes1, &hashes2};
        SlideChanges(
            result->Changes, file1.Count(), file2.Count(),
            [&](int side, int i, int j) {
                return (*hashes[side])[size_t(i)] == (*hashes[side])[size_t(j)]
                    && equal.Equal(files[side]->Line(i), files[side]->Line(j));
            },
            [&](int side, int i) { return IsBlank(files[side]->Line(i), settings.IgnoreBlanks); },
            [&](int side, int i) { return Indentation(files[side]->Line(i)); });
    }
    // The same text in two encodings is not the same file.
    if (file1.Encoding != file2.Encoding)
        result->Notes << QStringLiteral("encodings differ: %1 / %2")
                             .arg(EncodingName(file1.Encoding), EncodingName(file2.Encoding));
    if (!settings.IgnoreEol) {
        bool endsDiffer = false;
        EqualPairs(result->Changes, file1.Count(), [&](int i, int j) {
            const std::string_view e1 = file1.LineEnd(i);
            const std::string_view e2 = file2.LineEnd(j);
            endsDiffer = !e1.empty() && !e2.empty() && e1 != e2;
            return !endsDiffer;
        });
        if (endsDiffer)
            result->Notes << QStringLiteral("line endings differ: %1 / %2")
                                 .arg(LineEndStyle(file1.Text()), LineEndStyle(file2.Text()));
        if (file1.FinalNewline() != file2.FinalNewline())
            result->Notes << (file1.FinalNewline() ? QStringLiteral("File 2: no newline at end of file")
                                                   : QStringLiteral("File 1: no newline at end of file"));
    }
    return true;
}

namespace {

// How far a run is moved looking for a better place, and how far the lines around an edge are
// read to find its indentation: enough for code, bounded on long runs of equal lines.
constexpr int kMaxSlide = 100;
constexpr int kIndentScan = 16;

// The indentation of the first line that is not blank at or below line, -1 if none is near.
int IndentBelow(int line, int len, const std::function<int(int)> &indent)
{
    for (int i = line; i < len && i < line + kIndentScan; ++i)
        if (const int width = indent(i); width >= 0)
            return width;
    return -1;
}

int IndentAbove(int line, const std::function<int(int)> &indent)
{
    for (int i = line - 1; i >= 0 && i >= line - kIndentScan; --i)
        if (const int width = indent(i); width >= 0)
            return width;
    return -1;
}

// How well a run of lines [start, end) sits in the indentation around it: its first line is not
// more indented than the one after it (it opens something rather than finishing it), nor less
// indented than the line above (it does not close a block left above), and the line after the
// run is not more indented than the run's last line (the run does not stop inside a block).
int IndentScore(int start, int end, int len, const std::function<int(int)> &indent)
{
    int score = 0;
    int first = start;
    while (first < end && first < start + kIndentScan && indent(first) < 0)
        ++first;
    if (const int top = first < end ? indent(first) : -1; top >= 0) {
        const int next = IndentBelow(first + 1, len, indent);
        if (next < 0 || top <= next)
            score += 2;
        const int above = IndentAbove(start, indent);
        if (above < 0 || top >= above)
            score += 1;
    }
    const int after = IndentBelow(end, len, indent);
    const int last = IndentAbove(end, indent);
    if (after < 0 || (last >= 0 && after <= last))
        score += 2;
    return score;
}

// Slides the runs of one side; other says, for each count u of unchanged lines, whether the
// other side has a changed line right after its u-th unchanged one.
void SlideSide(std::vector<char> &changed, const std::vector<char> &otherRunAt,
    const std::function<bool(int, int)> &same, const std::function<bool(int)> &blank,
    const std::function<int(int)> &indent)
{
    const int len = int(changed.size());
    int start = 0;
    int unchanged = 0; // unchanged lines before start
    while (true) {
        while (start < len && !changed[size_t(start)]) {
            ++start;
            ++unchanged;
        }
        if (start >= len)
            return;
        int end = start;
        while (end < len && changed[size_t(end)])
            ++end;
        int runLength = 0;
        int aligned = -1; // an end at which the run faces a change of the other side
        do {
            runLength = end - start;
            while (start > 0 && same(start - 1, end - 1)) {
                changed[size_t(--start)] = 1;
                changed[size_t(--end)] = 0;
                --unchanged;
                while (start > 0 && changed[size_t(start - 1)])
                    --start; // joined with the run above
            }
            aligned = size_t(unchanged) < otherRunAt.size() && otherRunAt[size_t(unchanged)] ? end : -1;
            while (end < len && same(start, end)) {
                changed[size_t(start++)] = 0;
                changed[size_t(end++)] = 1;
                ++unchanged;
                while (end < len && changed[size_t(end)])
                    ++end; // joined with the run below
                if (size_t(unchanged) < otherRunAt.size() && otherRunAt[size_t(unchanged)])
                    aligned = end;
            }
        } while (runLength != end - start);

        // At its lowest now; the place to settle is found going back up.
        int target = end;
        if (aligned >= 0) {
            target = aligned;
        } else if (start > 0 && same(start - 1, end - 1)) {
            // A run ending on a blank line goes first; among equals, the one whose edges follow
            // the indentation, then the lowest.
            int best = -1;
            for (int e = end, s = start, n = 0;; --e, --s, ++n) {
                const int score = (blank(e - 1) ? 16 : 0) + IndentScore(s, e, len, indent);
                if (score > best) {
                    best = score;
                    target = e;
                }
                if (n == kMaxSlide || s == 0 || !same(s - 1, e - 1))
                    break;
            }
        }
        while (end > target) {
            changed[size_t(--start)] = 1;
            changed[size_t(--end)] = 0;
            --unchanged;
        }
        start = end;
    }
}

std::vector<char> RunsAfterUnchanged(const std::vector<char> &changed)
{
    std::vector<char> at;
    at.reserve(changed.size() + 1);
    at.push_back(!changed.empty() && changed[0]);
    for (size_t i = 0; i < changed.size(); ++i)
        if (!changed[i])
            at.push_back(i + 1 < changed.size() && changed[i + 1]);
    return at;
}

} // namespace

void SlideChanges(std::vector<TDiffChange> &changes, int count1, int count2,
    const std::function<bool(int side, int i, int j)> &same,
    const std::function<bool(int side, int i)> &blank, const std::function<int(int side, int i)> &indent)
{
    if (changes.empty())
        return;
    std::vector<char> changed[2]
        = {std::vector<char>(size_t(count1), 0), std::vector<char>(size_t(count2), 0)};
    for (const TDiffChange &c : changes) {
        if (c.Kind != dckAdd)
            std::fill_n(changed[0].begin() + c.Pos1, c.Count, 1);
        if (c.Kind != dckDelete)
            std::fill_n(changed[1].begin() + c.Pos2, c.Count, 1);
    }
    const std::vector<char> before[2] = {changed[0], changed[1]};
    for (int side = 0; side < 2; ++side)
        SlideSide(
            changed[side], RunsAfterUnchanged(changed[1 - side]),
            [&](int i, int j) { return same(side, i, j); }, [&](int i) { return blank(side, i); },
            [&](int i) { return indent(side, i); });
    if (changed[0] == before[0] && changed[1] == before[1])
        return;

    changes = ChangesFromFlags(changed[0], changed[1]);
}
