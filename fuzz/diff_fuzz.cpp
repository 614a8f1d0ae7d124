// libFuzzer target for the difference engine. The input becomes two sequences: its first byte
// picks the alphabet (small alphabets give many equal items and long snakes), its second where the
// rest is split. The change list must describe well-formed runs that turn the first sequence into
// the second and, for inputs small enough to check, be a shortest edit script; anything else
// aborts.
#include "compare/core/DiffUnit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Seq = std::vector<quint32>;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckTurnsInto(const Seq &a, const Seq &b, const std::vector<TDiffChange> &changes)
{
    Seq out;
    std::size_t next = 0;
    for (const TDiffChange &c : changes) {
        Check(c.Count >= 1 && c.Pos1 >= 0 && c.Pos2 >= 0);
        const auto pos1 = static_cast<std::size_t>(c.Pos1);
        const auto pos2 = static_cast<std::size_t>(c.Pos2);
        const auto count = static_cast<std::size_t>(c.Count);
        Check(pos1 >= next && pos1 <= a.size());
        out.insert(out.end(), a.begin() + static_cast<std::ptrdiff_t>(next),
            a.begin() + static_cast<std::ptrdiff_t>(pos1));
        next = pos1;
        if (c.Kind == dckDelete) {
            Check(c.Pos2 == 0 && pos1 + count <= a.size());
            next = pos1 + count;
            continue;
        }
        Check(pos2 == out.size() && pos2 + count <= b.size());
        out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(pos2),
            b.begin() + static_cast<std::ptrdiff_t>(pos2 + count));
        if (c.Kind == dckModify) {
            Check(pos1 + count <= a.size());
            next = pos1 + count;
        } else {
            Check(c.Kind == dckAdd);
        }
    }
    out.insert(out.end(), a.begin() + static_cast<std::ptrdiff_t>(next), a.end());
    Check(out == b);
}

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned alphabet = 1u + data[0] % 64u;
    const std::size_t rest = size - 2;
    const std::size_t split = rest * data[1] / 255u;
    Seq a;
    Seq b;
    for (std::size_t i = 0; i < rest; ++i)
        (i < split ? a : b).push_back(data[2 + i] % alphabet);

    TDiff diff;
    Check(diff.Compare(a, b));
    CheckTurnsInto(a, b, diff.Changes());
    if (a.size() * b.size() <= 250000) {
        int editSize = 0;
        for (const TDiffChange &c : diff.Changes())
            editSize += c.Kind == dckModify ? 2 * c.Count : c.Count;
        Check(editSize == ShortestEdit(a, b));
    }
    return 0;
}
