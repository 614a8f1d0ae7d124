// The difference engine of the compare tool. It compares two sequences of 32-bit integers (the
// file view hashes each line with HashLine and hands over the two hash arrays) and produces the
// list of changes that turns the first sequence into the second, as runs of added, deleted and
// modified items. The search is Myers' bidirectional O(ND) shortest-edit-script search: forward
// and backward passes over diagonals meet in a middle snake, then each half is compared the
// same way. Its seeds, bounds and tie-breaks are fixed, because they decide which of several
// equally short change lists comes out and the views and reports depend on that choice. Unless
// asked for the minimal list, a box whose search grows too dear is split where the search got
// furthest (see SetMinimal).
//
// A comparison may run on a worker thread. Cancel() may be called from any thread; the search
// polls the flag between search steps. Progress is reported about once a second by the
// OnProgress signal, emitted on the comparing thread (a queued connection reaches the window).
// The search never processes events itself.
#pragma once

#include <QObject>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

enum TDiffChangeKind : qint32 { dckAdd = 0, dckDelete = 1, dckModify = 2 };

struct TDiffChange
{
    TDiffChangeKind Kind = dckAdd;
    qint32 Pos1 = 0; // dckAdd: index before which the items are inserted; else the first item
    qint32 Pos2 = 0; // first added or replacing item in the second sequence; 0 for dckDelete
    qint32 Count = 0; // at least 1; dckModify replaces Count items by Count items

    friend bool operator==(const TDiffChange &, const TDiffChange &) = default;
};

class TDiff : public QObject
{
    Q_OBJECT

public:
    // The most search steps one comparison may take (and the usual extent of the diagonals).
    static constexpr int MaxSearchSteps = 0xFFFFFF;

    explicit TDiff(QObject *parent = nullptr);
    ~TDiff() override;

    // True when the change list is complete; false when cancelled, when the search needed more
    // steps than the longer sequence has items (capped at MaxSearchSteps), or when a sequence is
    // absent (nullptr) or a count negative. An empty sequence is a valid pointer with count 0.
    // Earlier results are discarded first; after false the list is empty. Throws std::bad_alloc
    // when the search vectors cannot be allocated (a worker thread's caller catches it).
    bool Compare(const quint32 *first, const quint32 *second, int count1, int count2);
    bool Compare(const std::vector<quint32> &first, const std::vector<quint32> &second);

    // With minimal off (the default) a box whose search passes a cost bound (about the square
    // root of the two lengths' sum, at least 256 steps) is split at the point its passes got
    // furthest to, as GNU diff does: the result stays a valid change list, near the shortest,
    // and the time near linear. Minimal searches every box to the end: the shortest list.
    void SetMinimal(bool minimal) { m_minimal = minimal; }
    bool Minimal() const { return m_minimal; }
    // True when the last comparison split some box at the cost bound.
    bool Heuristic() const { return m_heuristic; }

    // Thread-safe. A running comparison stops at its next search step and returns false. The
    // flag is cleared when a comparison starts.
    void Cancel();

    int ChangeCount() const { return static_cast<int>(m_changes.size()); }
    TDiffChange Change(int index) const { return m_changes.at(static_cast<std::size_t>(index)); }
    const std::vector<TDiffChange> &Changes() const { return m_changes; }

Q_SIGNALS:
    // Approximate percent complete; keeps growing past 100 on comparisons that run long after
    // the two passes have met.
    void OnProgress(int Percent);

private:
    bool CompareBox(int x0, int y0, int x1, int y1);
    bool CompareRange(int x0, int y0, int x1, int y1); // skips the equal head and tail first
    bool SearchStep();
    void ReportProgress(std::chrono::steady_clock::time_point now);

    void AddRange(int x0, int y0, int y1);
    void DeleteRange(int x0, int x1);
    void AddItem(int x, int y);
    void DeleteItem(int x);
    void Flush(std::optional<TDiffChange> &pending);
    void Discard();

    std::vector<TDiffChange> m_changes;
    std::optional<TDiffChange> m_pendingAdd;
    std::optional<TDiffChange> m_pendingDelete;
    std::optional<TDiffChange> m_pendingModify;

    const quint32 *m_a = nullptr;
    const quint32 *m_b = nullptr;
    int m_maxD = 0;
    int m_costBound = 0;
    bool m_minimal = false;
    bool m_heuristic = false;

    // Diagonal vectors; m_forwardDiag[k] and m_backwardDiag[k] hold the x reached on diagonal k.
    // A byte of each item of the box, indexed like the sequences (see Fingerprint).
    std::vector<std::uint8_t> m_firstPrint;
    std::vector<std::uint8_t> m_secondPrint;

    std::vector<int> m_forward;
    std::vector<int> m_backward;
    int *m_forwardDiag = nullptr;
    int *m_backwardDiag = nullptr;

    std::atomic<bool> m_cancel {false};

    int m_fullLength = 0;
    int m_forwardReach = 0;
    int m_backwardReach = 0;
    std::chrono::steady_clock::time_point m_startTime;
    std::chrono::steady_clock::time_point m_lastTick;
    std::optional<std::chrono::steady_clock::time_point> m_meetTime;
    long long m_workSinceClock = 0;
};
