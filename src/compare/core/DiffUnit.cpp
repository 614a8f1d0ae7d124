// The difference engine: Myers' bidirectional middle-snake search over two integer sequences,
// and the folding of the items it reports, one at a time, into runs of additions, deletions and
// modifications. Positions on the diagonal vectors are absolute x values; diagonal k of the box
// (x0, y0)-(x1, y1) holds the points with (x - x0) - (y - y0) = k.
#include "compare/core/DiffUnit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto TickInterval = std::chrono::milliseconds(1000);

// Diagonals visited between two readings of the clock: keeps the clock out of the inner loop
// while a tick is still noticed well within a second.
constexpr long long WorkPerClockReading = 1 << 16;

// One byte of each item, compared before the item itself: equal items have equal fingerprints,
// and on long sequences the search's scattered probes hit the cache far more often in the byte
// arrays than in the items. The outcome of every comparison stays that of the items.
inline std::uint8_t Fingerprint(quint32 item)
{
    return static_cast<std::uint8_t>(item ^ (item >> 8) ^ (item >> 16) ^ (item >> 24));
}

} // namespace

TDiff::TDiff(QObject *parent)
    : QObject(parent)
{ }

TDiff::~TDiff() = default;

void TDiff::Cancel()
{
    m_cancel.store(true, std::memory_order_relaxed);
}

void TDiff::Discard()
{
    m_changes.clear();
    m_pendingAdd.reset();
    m_pendingDelete.reset();
    m_pendingModify.reset();
}

bool TDiff::Compare(const std::vector<quint32> &first, const std::vector<quint32> &second)
{
    // data() of an empty vector may be null, which would read as an absent sequence.
    static const quint32 none = 0;
    const auto count = [](const std::vector<quint32> &v) {
        return v.size() > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(v.size());
    };
    return Compare(first.empty() ? &none : first.data(), second.empty() ? &none : second.data(), count(first),
        count(second));
}

bool TDiff::Compare(const quint32 *first, const quint32 *second, int count1, int count2)
{
    Discard();
    if (!first || !second || count1 < 0 || count2 < 0)
        return false;

    // Releases the vectors on every exit; an exception (no memory) also leaves no partial list.
    bool finished = false;
    struct Release
    {
        TDiff *diff;
        bool *finished;
        ~Release()
        {
            std::vector<int>().swap(diff->m_forward);
            std::vector<int>().swap(diff->m_backward);
            std::vector<std::uint8_t>().swap(diff->m_firstPrint);
            std::vector<std::uint8_t>().swap(diff->m_secondPrint);
            diff->m_forwardDiag = diff->m_backwardDiag = nullptr;
            diff->m_a = diff->m_b = nullptr;
            if (!*finished)
                diff->Discard();
        }
    } release {this, &finished};

    m_a = first;
    m_b = second;
    m_maxD = std::min(std::max(count1, count2), MaxSearchSteps);
    m_heuristic = false;
    m_costBound = std::max(256, int(std::sqrt(double(count1) + double(count2))));
    m_fullLength = count1;
    m_forwardReach = 0;
    m_backwardReach = count1;
    m_startTime = m_lastTick = Clock::now();
    m_meetTime.reset();
    m_workSinceClock = 0;

    // Diagonals run from -extent-1 to extent+1: the backward pass reads one diagonal beyond the
    // box's lowest. The extent is the search limit, except for sequences longer than the limit,
    // whose boxes reach diagonals beyond it.
    const std::size_t extent = static_cast<std::size_t>(std::max(count1, count2));
    m_forward.assign(2 * extent + 3, 0);
    m_backward.assign(2 * extent + 3, 0);
    m_forwardDiag = m_forward.data() + extent + 1;
    m_backwardDiag = m_backward.data() + extent + 1;
    m_cancel.store(false, std::memory_order_relaxed);

    const int shorter = std::min(count1, count2);
    int p = 0;
    while (p < shorter && first[p] == second[p])
        ++p;
    int n = count1;
    int m = count2;
    while (n > p && m > p && first[n - 1] == second[m - 1]) {
        --n;
        --m;
    }

    bool ok = true;
    if (n > p || m > p) {
        m_firstPrint.assign(static_cast<std::size_t>(n), 0);
        m_secondPrint.assign(static_cast<std::size_t>(m), 0);
        for (int i = p; i < n; ++i)
            m_firstPrint[static_cast<std::size_t>(i)] = Fingerprint(first[i]);
        for (int i = p; i < m; ++i)
            m_secondPrint[static_cast<std::size_t>(i)] = Fingerprint(second[i]);
        ok = CompareBox(p, p, n, m);
    }
    Flush(m_pendingModify);
    Flush(m_pendingAdd);
    Flush(m_pendingDelete);
    if (!ok)
        m_changes.clear();
    finished = true;
    return ok;
}

bool TDiff::SearchStep()
{
    if (m_cancel.load(std::memory_order_relaxed))
        return false;
    if (m_workSinceClock < WorkPerClockReading)
        return true;
    m_workSinceClock = 0;
    const auto now = Clock::now();
    if (now - m_lastTick >= TickInterval) {
        m_lastTick = now;
        ReportProgress(now);
    }
    return true;
}

void TDiff::ReportProgress(Clock::time_point now)
{
    int percent = 0;
    if (m_forwardReach < m_backwardReach) {
        if (m_fullLength > 0)
            percent = static_cast<int>(
                (static_cast<qint64>(m_fullLength) - (m_backwardReach - m_forwardReach)) * 46 / m_fullLength);
    } else {
        // Once the passes have crossed, the time they took to meet is the yardstick; the estimate
        // passes 100 when the comparison runs about 2.2 times that long.
        if (!m_meetTime)
            m_meetTime = now;
        const qint64 toMeet = (*m_meetTime - m_startTime).count();
        const qint64 sofar = (now - m_startTime).count();
        percent = toMeet > 0 ? static_cast<int>(46 * sofar / toMeet) : 46;
    }
    Q_EMIT OnProgress(percent);
}

bool TDiff::CompareBox(int x0, int y0, int x1, int y1)
{
    if (x0 == x1) {
        AddRange(x0, y0, y1);
        return true;
    }
    if (y0 == y1) {
        DeleteRange(x0, x1);
        return true;
    }

    const quint32 *const a = m_a;
    const quint32 *const b = m_b;
    const std::uint8_t *const fa = m_firstPrint.data();
    const std::uint8_t *const fb = m_secondPrint.data();
    int *const fw = m_forwardDiag;
    int *const bw = m_backwardDiag;
    const int n = x1 - x0;
    const int m = y1 - y0;
    const int delta = n - m;
    const bool oddDelta = (delta & 1) != 0;

    // The box's corners seed the passes; every box starts and ends on a mismatch, so no snake is
    // followed at step 0.
    fw[0] = x0;
    bw[delta] = x1;
    fw[n] = x1;
    bw[n] = x1;
    if (delta > 0)
        fw[-m - 1] = x0;
    // The backward pass at k = -m reads diagonal -m-1 for any sign of delta, so it is seeded
    // always (and the vectors reach one diagonal further). Its value never changes the path: at
    // k = -m the only point inside the box is (x0, y1).
    bw[-m - 1] = x0;

    for (int d = 1; d <= m_maxD; ++d) {
        if (!SearchStep())
            return false;

        // Forward pass over -d, -d+2, ... up to min(d, n-1), skipping diagonals below -m. Starting
        // at -m itself while -m < -d would read diagonals the previous step never wrote.
        const int fLow = (-d >= -m) ? -d : -m + ((d - m) & 1);
        const int fHigh = std::min(d, n - 1);
        int reach = m_forwardReach;
        for (int k = fLow; k <= fHigh; k += 2) {
            // Inside the band the step goes down from diagonal k+1 when that reached further,
            // else right from k-1: the larger of the two. On a tie the step right (a deletion)
            // is taken, a choice that shapes the change list.
            int x;
            if (k == -d)
                x = fw[k + 1];
            else if (k == d)
                x = fw[k - 1] + 1;
            else
                x = std::max(fw[k - 1] + 1, fw[k + 1]);
            int y = x - x0 + y0 - k;
            while (x < x1 && y < y1 && fa[x] == fb[y] && a[x] == b[y]) {
                ++x;
                ++y;
            }
            fw[k] = x;
            reach = std::max(reach, x);
            if (oddDelta && delta - d < k && k < delta + d && x >= bw[k]) {
                m_forwardReach = reach;
                // The middle snake ends at (x, y); its start is found by walking back over equal
                // items, which may go further back than the step that entered the diagonal.
                int xs = x;
                int ys = y;
                while (xs > x0 && ys > y0 && fa[xs - 1] == fb[ys - 1] && a[xs - 1] == b[ys - 1]) {
                    --xs;
                    --ys;
                }
                return CompareBox(x0, y0, xs, ys) && CompareBox(x, y, x1, y1);
            }
        }
        m_forwardReach = reach;

        // Backward pass over delta-d, delta-d+2, ... up to min(delta+d, n-1), skipping diagonals
        // below -m.
        const int bLow = (delta - d >= -m) ? delta - d : -m + ((delta - d + m) & 1);
        const int bHigh = std::min(delta + d, n - 1);
        int low = m_backwardReach;
        for (int k = bLow; k <= bHigh; k += 2) {
            // Inside the band the step goes up from diagonal k-1 when that reached further back,
            // else left from k+1: the smaller of the two. On a tie the step left (a deletion) is
            // taken.
            int x;
            if (k == delta + d)
                x = bw[k - 1];
            else if (k == delta - d)
                x = bw[k + 1] - 1;
            else
                x = std::min(bw[k - 1], bw[k + 1] - 1);
            int y = x - x0 + y0 - k;
            while (x > x0 && y > y0 && fa[x - 1] == fb[y - 1] && a[x - 1] == b[y - 1]) {
                --x;
                --y;
            }
            bw[k] = x;
            low = std::min(low, x);
            if (!oddDelta && -d <= k && k <= d && fw[k] >= x) {
                m_backwardReach = low;
                Q_ASSERT(x >= x0 && y >= y0 && x <= x1 && y <= y1);
                if (n == 1 && m == 1) {
                    AddItem(x0, y0);
                    DeleteItem(x0);
                    return true;
                }
                if (!CompareBox(x0, y0, x, y))
                    return false;
                while (x < x1 && y < y1 && fa[x] == fb[y] && a[x] == b[y]) {
                    ++x;
                    ++y;
                }
                return CompareBox(x, y, x1, y1);
            }
        }
        m_backwardReach = low;
        m_workSinceClock += 2 + std::max(0, fHigh - fLow) / 2 + std::max(0, bHigh - bLow) / 2;

        if (!m_minimal && d >= m_costBound) {
            // Too dear: split at the point either pass got furthest to (inside the box, and not
            // the corner it started from), and compare the two parts on their own.
            int fx = -1, fy = -1, bx = -1, by = -1;
            for (int k = fLow; k <= fHigh; k += 2) {
                const int x = std::min(fw[k], x1);
                const int y = x - x0 + y0 - k;
                if (y < y0 || y > y1 || (x == x1 && y == y1))
                    continue;
                if (fx < 0 || x + y > fx + fy) {
                    fx = x;
                    fy = y;
                }
            }
            for (int k = bLow; k <= bHigh; k += 2) {
                const int x = std::max(bw[k], x0);
                const int y = x - x0 + y0 - k;
                if (y < y0 || y > y1 || (x == x0 && y == y0))
                    continue;
                if (bx < 0 || x + y < bx + by) {
                    bx = x;
                    by = y;
                }
            }
            const bool forward = fx >= 0 && (bx < 0 || (x1 + y1) - (bx + by) < (fx + fy) - (x0 + y0));
            const int sx = forward ? fx : bx;
            const int sy = forward ? fy : by;
            if (sx >= 0) {
                m_heuristic = true;
                return CompareRange(x0, y0, sx, sy) && CompareRange(sx, sy, x1, y1);
            }
        }
    }
    return false;
}

bool TDiff::CompareRange(int x0, int y0, int x1, int y1)
{
    while (x0 < x1 && y0 < y1 && m_a[x0] == m_b[y0]) {
        ++x0;
        ++y0;
    }
    while (x1 > x0 && y1 > y0 && m_a[x1 - 1] == m_b[y1 - 1]) {
        --x1;
        --y1;
    }
    if (x0 == x1 && y0 == y1)
        return true;
    return CompareBox(x0, y0, x1, y1);
}

void TDiff::AddRange(int x0, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        AddItem(x0, y);
}

void TDiff::DeleteRange(int x0, int x1)
{
    for (int x = x0; x < x1; ++x)
        DeleteItem(x);
}

void TDiff::Flush(std::optional<TDiffChange> &pending)
{
    if (!pending)
        return;
    m_changes.push_back(*pending);
    pending.reset();
}

// An addition at the position of a pending deletion turns one deleted item into a modified one;
// the modification then grows when x and y are its last item's positions (Pos + Count - 1), a
// test one lower than DeleteItem's, kept on purpose. The search reports items in ascending
// position with additions before deletions at one position, so it never takes that branch; the
// branch keeps the folding whole for any order of reports.
void TDiff::AddItem(int x, int y)
{
    if (m_pendingAdd) {
        TDiffChange &add = *m_pendingAdd;
        if (x == add.Pos1 && y == add.Pos2 + add.Count) {
            ++add.Count;
            return;
        }
        Flush(m_pendingModify);
        Flush(m_pendingAdd);
        m_pendingAdd = TDiffChange {dckAdd, x, y, 1};
        return;
    }
    if (m_pendingDelete && x == m_pendingDelete->Pos1) {
        if (m_pendingModify && x == m_pendingModify->Pos1 + m_pendingModify->Count - 1
            && y == m_pendingModify->Pos2 + m_pendingModify->Count - 1) {
            ++m_pendingModify->Count;
        } else {
            Flush(m_pendingModify);
            m_pendingModify = TDiffChange {dckModify, x, y, 1};
        }
        TDiffChange &del = *m_pendingDelete;
        if (del.Count == 1) {
            m_pendingDelete.reset();
        } else {
            --del.Count;
            ++del.Pos1;
        }
        return;
    }
    if (m_pendingDelete) {
        Flush(m_pendingModify);
        Flush(m_pendingDelete);
    }
    m_pendingAdd = TDiffChange {dckAdd, x, y, 1};
}

// A deletion at the position of a pending addition turns one added item into a modified one.
void TDiff::DeleteItem(int x)
{
    if (m_pendingDelete) {
        TDiffChange &del = *m_pendingDelete;
        if (x == del.Pos1 + del.Count) {
            ++del.Count;
            return;
        }
        Flush(m_pendingModify);
        Flush(m_pendingDelete);
        m_pendingDelete = TDiffChange {dckDelete, x, 0, 1};
        return;
    }
    if (m_pendingAdd && x == m_pendingAdd->Pos1) {
        TDiffChange &add = *m_pendingAdd;
        if (m_pendingModify && x == m_pendingModify->Pos1 + m_pendingModify->Count) {
            ++m_pendingModify->Count;
        } else {
            Flush(m_pendingModify);
            m_pendingModify = TDiffChange {dckModify, x, add.Pos2, 1};
        }
        if (add.Count == 1) {
            m_pendingAdd.reset();
        } else {
            --add.Count;
            ++add.Pos1;
            ++add.Pos2;
        }
        return;
    }
    if (m_pendingAdd) {
        Flush(m_pendingModify);
        Flush(m_pendingAdd);
    }
    m_pendingDelete = TDiffChange {dckDelete, x, 0, 1};
}
