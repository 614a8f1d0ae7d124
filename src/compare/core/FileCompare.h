// Comparing two read files, as the file view and `velmora-cli diff` both do: the engine runs on
// the lines' hashes, lines it pairs as equal are checked by their text (two different lines may
// share a CRC-32), change blocks are slid to where they read best, and what the lines' text does
// not show (line ends, the final newline, binary contents) is named in notes.
#pragma once

#include "compare/core/DiffReport.h"
#include "compare/core/DiffUnit.h"

#include <QStringList>

#include <functional>
#include <vector>

struct TCompareSettings
{
    bool IgnoreCase = false;
    bool IgnoreBlanks = false;
    bool IgnoreEol = false; // line ends and the final newline do not count
    bool Minimal = false; // the engine's shortest list, neither cut short nor slid
};

struct TFileComparison
{
    std::vector<TDiffChange> Changes;
    // "encodings differ: UTF-8 BOM / UTF-8", "line endings differ: CRLF / LF", "File 2: no newline
    // at end of file", or for binary files "Binary files A and B differ".
    QStringList Notes;
    bool Heuristic = false; // the engine split a box at its cost bound
    bool Binary = false; // either file is binary: no lines were compared
    bool Differ() const { return !Changes.empty() || !Notes.isEmpty(); }
};

// False when the comparison was cancelled (through diff.Cancel()) or ran out of memory.
bool CompareFiles(TDiff &diff, const TCompareFile &file1, const TCompareFile &file2,
    const TCompareSettings &settings, TFileComparison *result);

QString BinaryFilesDiffer(const QString &path1, const QString &path2);

// Moves each run of changed lines of either side up or down over lines equal to the ones it
// pushes out, which keeps the edit's size: runs that touch are joined, a run next to a change of
// the other side is put beside it, and otherwise a run is put where its last line is blank, or
// as low as it goes; among places equal on that, one whose edges follow the indentation (the
// run starts at a line opening something and ends before a line no more indented than its
// last) is preferred. same(side, i, j) tells whether lines i and j of that side are equal;
// blank(side, i) whether a line is empty; indent(side, i) the width of a line's indentation,
// -1 for a line of blanks only.
void SlideChanges(std::vector<TDiffChange> &changes, int count1, int count2,
    const std::function<bool(int side, int i, int j)> &same,
    const std::function<bool(int side, int i)> &blank, const std::function<int(int side, int i)> &indent);
