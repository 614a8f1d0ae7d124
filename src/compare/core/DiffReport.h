// What the file view and `velmora-cli diff` share: a compared file as its bytes and its lines,
// the aligned rows that put equal lines side by side with fillers, the summary line and the
// difference report. Widget-free, so the command line compares without a display and without
// making a string per line: a file is read once and its lines are spans of the bytes.
//
// A line ends at LF, CR LF or a lone CR, and a break at the very end of a file starts no further
// line, exactly as HashTextLines counts them, so line numbers and hashes always agree.
#pragma once

#include "compare/core/DiffUnit.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

#include <string>
#include <string_view>
#include <vector>

struct TLineSpan
{
    qsizetype Start = 0;
    qsizetype Length = 0;
};

// With crcs, each line's CRC-32 (its hash without options) is taken in the same pass, while the
// line is still in the cache.
std::vector<TLineSpan> SplitTextLines(std::string_view text, std::vector<quint32> *crcs = nullptr);
std::vector<TLineSpan> SplitTextLines(QStringView text);

// Asks the kernel to back a large buffer that is about to be filled with huge pages, so that a
// file of many megabytes costs a few page faults rather than thousands. Harmless where that is
// not to be had.
void AdviseLargeBuffer(const void *data, size_t bytes);

// The file's bytes as UTF-16 text (invalid sequences become U+FFFD), in one buffer advised as above.
QString DecodeUtf8(const QByteArray &bytes);
struct TCompareFile;
// The lines' text of a compared file, decoded from its encoding (a byte order mark left out), so
// that its lines split exactly where the file's lines do.
QString DecodeFileText(const TCompareFile &file);

// The encodings a compared file is read in and saved back in. A file that is not valid UTF-8
// and has no byte order mark is taken as 8-bit Latin-1, which every byte sequence decodes in
// and encodes back to unchanged.
enum class TTextEncoding : quint8 { Utf8, Utf8Bom, Utf16LE, Utf16BE, Latin1 };

QString EncodingName(TTextEncoding encoding); // "UTF-8", "UTF-8 BOM", "UTF-16 LE", ...
// The text in the encoding, byte order mark included where the encoding has one; false (and
// nothing written) when a character cannot be written in it.
bool EncodeText(QStringView text, TTextEncoding encoding, QByteArray *out, bool withBom);

// How a file's lines end: "LF", "CRLF", "CR", "mixed", or "none" for a single unterminated line.
QString LineEndStyle(std::string_view text);

// One compared file as it was read.
struct TCompareFile
{
    QString Path;
    // The lines' bytes: the file's own, except for UTF-16, which is held as UTF-8.
    QByteArray Bytes;
    TTextEncoding Encoding = TTextEncoding::Utf8;
    bool Binary = false; // holds a NUL byte and is not UTF-16
    std::vector<TLineSpan> Lines;
    std::vector<quint32> LineCrcs; // the hashes without options
    QDateTime Modified;
    bool CrLf = false; // its first line break is CR LF: a saved side keeps the style

    int Count() const { return int(Lines.size()); }
    // The break that ends the line: "\n", "\r\n", "\r", or empty for a last line without one.
    std::string_view LineEnd(int index) const;
    // True when the last line ends with a break (and for an empty file).
    bool FinalNewline() const;
    std::string_view Line(int index) const
    {
        const TLineSpan &s = Lines[size_t(index)];
        return std::string_view(Bytes.constData() + s.Start, size_t(s.Length));
    }
    std::string_view Text() const { return std::string_view(Bytes.constData(), size_t(Bytes.size())); }
    std::vector<quint32> Hashes(bool ignoreCase, bool ignoreBlanks) const;
    void SetBytes(QByteArray bytes); // detects the encoding, splits and hashes
    std::shared_ptr<const void> Mapping; // keeps a mapped file's bytes
};

// Reads and splits a file; false with a message naming the file when it is missing, a folder or
// unreadable. Mapped, the bytes are the file's pages themselves rather than a copy: quicker for
// a short-lived comparison, but the file must not be cut short meanwhile, so the windows copy.
enum class TFileAccess { Copy, Map };
bool LoadCompareFile(
    const QString &path, TCompareFile *file, QString *error, TFileAccess access = TFileAccess::Copy);

enum TRowKind : quint8 { rkEqual = 0, rkAdded = 1, rkModified = 2, rkDeleted = 3 };

// One row of the two aligned panes: the 0-based line of each side, -1 for a filler.
struct TAlignedRow
{
    int Left = -1;
    int Right = -1;
    TRowKind Kind = rkEqual;
};

// The change list laid out as rows: equal lines side by side (left out with diffsOnly, where one
// empty row of fillers parts blocks that equal lines stood between), an added line facing a
// filler, modified lines facing each other, a deleted line facing a filler.
std::vector<TAlignedRow> AlignRows(
    const std::vector<TDiffChange> &changes, int count1, int count2, bool diffsOnly);

struct TDiffCounts
{
    int Added = 0;
    int Modified = 0;
    int Deleted = 0;
    bool Any() const { return Added || Modified || Deleted; }
};

TDiffCounts CountChanges(const std::vector<TDiffChange> &changes);

// "  3 lines added, 1 lines modified, 0 lines deleted.  " or "  No differences.  ", followed by
// the options in force.
QString DiffSummary(const TDiffCounts &counts, bool ignoreCase, bool ignoreBlanks);

// Date and time as the report writes them: the short date, ", ", the long time.
QString ReportDateTime(const QDateTime &when);

// The difference report of a comparison of file1 with file2 whose result is `changes`; the notes
// (what differs besides the lines' text) and the mark of a heuristic search follow the files.
std::string DiffReport(const TCompareFile &file1, const TCompareFile &file2,
    const std::vector<TDiffChange> &changes, const QDateTime &now, const QStringList &notes = {},
    bool heuristic = false);

// The line the report and the window show when the engine cut its search short.
QString HeuristicNote();
