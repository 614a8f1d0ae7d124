// Compared files, aligned rows, the summary and the difference report.
#include "compare/core/DiffReport.h"

#include "compare/core/HashUnit.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

namespace {

// Line spans of a text of any code unit: one memchr-like pass per line, a lone CR handled only
// where the text holds one.
template<typename Char>
std::vector<TLineSpan> Split(const Char *data, qsizetype size)
{
    std::vector<TLineSpan> lines;
    lines.reserve(size_t(size / 32 + 1));
    qsizetype from = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const Char c = data[i];
        if (c != Char('\n') && c != Char('\r'))
            continue;
        lines.push_back({from, i - from});
        if (c == Char('\r') && i + 1 < size && data[i + 1] == Char('\n'))
            ++i;
        from = i + 1;
    }
    if (from < size)
        lines.push_back({from, size - from});
    return lines;
}

quint32 Crc(const char *data, qsizetype length)
{
    return length == 0 ? 0u : quint32(crc32_z(0, reinterpret_cast<const Bytef *>(data), size_t(length)));
}

const char kRule[] = "================================================================================";
static_assert(sizeof(kRule) == 81);

void Append(std::string &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    out.append(bytes.constData(), size_t(bytes.size()));
}

void AppendNumber(std::string &out, int n)
{
    char buffer[16];
    const int len = std::snprintf(buffer, sizeof buffer, "%d", n);
    out.append(buffer, size_t(len));
}

void FileLines(std::string &out, const char *label, const TCompareFile &file)
{
    out += label;
    out += '"';
    Append(out, file.Path);
    out += "\"\n        Last modified on ";
    Append(out, ReportDateTime(file.Modified));
    out += '\n';
}

void BlockHeader(std::string &out, const char *what, int line)
{
    out += kRule;
    out += '\n';
    out += what;
    AppendNumber(out, line);
    out += '\n';
    out += kRule;
    out += '\n';
}

void ReportLine(std::string &out, const char *mark, std::string_view text)
{
    out += mark;
    out.append(text);
    out += '\n';
}

} // namespace

void AdviseLargeBuffer(const void *data, size_t bytes)
{
    constexpr uintptr_t huge = 2u << 20;
    if (bytes < 2 * huge)
        return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(huge - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

QString DecodeUtf8(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    AdviseLargeBuffer(text.constData(), size_t(text.size()) * sizeof(QChar));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QChar *end = decoder.appendToBuffer(text.data(), bytes);
    text.resize(end - text.constData());
    return text;
}

std::vector<TLineSpan> SplitTextLines(std::string_view text, std::vector<quint32> *crcs)
{
    std::vector<TLineSpan> lines;
    if (!text.empty() && std::memchr(text.data(), '\r', text.size()) != nullptr) {
        lines = Split(text.data(), qsizetype(text.size()));
        if (crcs) {
            crcs->clear();
            crcs->reserve(lines.size());
            for (const TLineSpan &s : lines)
                crcs->push_back(Crc(text.data() + s.Start, s.Length));
        }
        return lines;
    }
    // Most files have no CR at all; memchr finds each LF far faster than a loop of compares.
    lines.reserve(text.size() / 32 + 1);
    AdviseLargeBuffer(lines.data(), lines.capacity() * sizeof(TLineSpan));
    if (crcs) {
        crcs->clear();
        crcs->reserve(text.size() / 32 + 1);
        AdviseLargeBuffer(crcs->data(), crcs->capacity() * sizeof(quint32));
    }
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const char *p = begin;
    while (p < end) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            lf = end;
        lines.push_back({p - begin, lf - p});
        if (crcs)
            crcs->push_back(Crc(p, lf - p));
        p = lf + 1;
    }
    return lines;
}

std::vector<TLineSpan> SplitTextLines(QStringView text)
{
    if (text.contains(QLatin1Char('\r')))
        return Split(text.utf16(), text.size());
    // No CR: Qt's vectorised search finds each LF.
    std::vector<TLineSpan> lines;
    lines.reserve(size_t(text.size() / 32 + 1));
    AdviseLargeBuffer(lines.data(), lines.capacity() * sizeof(TLineSpan));
    qsizetype from = 0;
    const qsizetype size = text.size();
    while (from < size) {
        qsizetype lf = text.indexOf(QLatin1Char('\n'), from);
        if (lf < 0)
            lf = size;
        lines.push_back({from, lf - from});
        from = lf + 1;
    }
    return lines;
}

std::vector<quint32> TCompareFile::Hashes(bool ignoreCase, bool ignoreBlanks) const
{
    if (ignoreCase || ignoreBlanks)
        return HashTextLines(Text(), ignoreCase, ignoreBlanks);
    return LineCrcs;
}

void TCompareFile::SetBytes(QByteArray bytes)
{
    Binary = false;
    Encoding = TTextEncoding::Utf8;
    const auto starts = [&bytes](const char *mark, qsizetype size) {
        return bytes.size() >= size && std::memcmp(bytes.constData(), mark, size_t(size)) == 0;
    };
    qsizetype bom = 0;
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        // Held as UTF-8 so that lines split and hash like any other file's.
        Encoding = bytes.at(0) == '\xFF' ? TTextEncoding::Utf16LE : TTextEncoding::Utf16BE;
        QStringDecoder decoder(
            Encoding == TTextEncoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        bytes = QString(decoder(QByteArrayView(bytes.constData() + 2, bytes.size() - 2))).toUtf8();
    } else if (starts("\xEF\xBB\xBF", 3)) {
        Encoding = TTextEncoding::Utf8Bom;
        bom = 3;
    } else if (!bytes.isEmpty() && std::memchr(bytes.constData(), 0, size_t(bytes.size())) != nullptr) {
        Binary = true;
    } else if (!QByteArrayView(bytes).isValidUtf8()) {
        Encoding = TTextEncoding::Latin1;
    }
    Bytes = std::move(bytes);
    Lines = SplitTextLines(Text().substr(size_t(bom)), &LineCrcs);
    for (TLineSpan &s : Lines)
        s.Start += bom;
    const qsizetype lf = Bytes.indexOf('\n');
    CrLf = lf > 0 && Bytes.at(lf - 1) == '\r';
}

std::string_view TCompareFile::LineEnd(int index) const
{
    const TLineSpan &s = Lines[size_t(index)];
    const qsizetype at = s.Start + s.Length;
    if (at >= Bytes.size())
        return {};
    if (Bytes.at(at) == '\n')
        return "\n";
    return at + 1 < Bytes.size() && Bytes.at(at + 1) == '\n' ? "\r\n" : "\r";
}

bool TCompareFile::FinalNewline() const
{
    return Lines.empty() || !LineEnd(Count() - 1).empty();
}

QString EncodingName(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TTextEncoding::Utf8Bom:
        return QStringLiteral("UTF-8 BOM");
    case TTextEncoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case TTextEncoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    case TTextEncoding::Latin1:
        break;
    }
    return QStringLiteral("Latin-1");
}

bool EncodeText(QStringView text, TTextEncoding encoding, QByteArray *out, bool withBom)
{
    switch (encoding) {
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom:
        *out = (withBom && encoding == TTextEncoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray())
            + text.toUtf8();
        return true;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        QStringEncoder encoder(
            encoding == TTextEncoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        QByteArray bytes = encoder(text);
        if (withBom)
            bytes.prepend(encoding == TTextEncoding::Utf16LE ? "\xFF\xFE" : "\xFE\xFF", 2);
        *out = bytes;
        return true;
    }
    case TTextEncoding::Latin1:
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        *out = text.toLatin1();
        return true;
    }
    return false;
}

QString LineEndStyle(std::string_view text)
{
    bool lf = false;
    bool crlf = false;
    bool cr = false;
    for (size_t i = std::min(text.find('\n'), text.find('\r')); i < text.size();) {
        if (text[i] == '\n') {
            lf = true;
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            crlf = true;
            ++i;
        } else {
            cr = true;
        }
        const size_t next = text.find_first_of("\r\n", i + 1);
        i = next;
    }
    if (int(lf) + int(crlf) + int(cr) > 1)
        return QStringLiteral("mixed");
    return lf  ? QStringLiteral("LF")
        : crlf ? QStringLiteral("CRLF")
        : cr   ? QStringLiteral("CR")
               : QStringLiteral("none");
}

QString DecodeFileText(const TCompareFile &file)
{
    if (file.Encoding == TTextEncoding::Latin1)
        return QString::fromLatin1(file.Bytes);
    // The decoder leaves out a UTF-8 byte order mark.
    return DecodeUtf8(file.Bytes);
}

bool LoadCompareFile(const QString &path, TCompareFile *file, QString *error, TFileAccess access)
{
    const QFileInfo info(path);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!info.exists())
        return fail(QStringLiteral("%1: No such file").arg(path));
    if (info.isDir())
        return fail(QStringLiteral("%1: Is a folder, not a file").arg(path));
    QByteArray bytes;
    std::shared_ptr<const void> mapping;
    if (access == TFileAccess::Map && info.size() > 0) {
        // Populated at once: one pass of the kernel instead of a fault per page.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(QStringLiteral("%1: Cannot read: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        // The size of the file as opened; only a regular file is mapped.
        struct stat st
        {
        };
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
        const size_t size = regular ? size_t(st.st_size) : 0;
        void *data
            = regular ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
        ::close(fd);
        if (data != MAP_FAILED) {
            mapping = std::shared_ptr<const void>(
                data, [size](const void *p) { ::munmap(const_cast<void *>(p), size); });
            bytes = QByteArray::fromRawData(static_cast<const char *>(data), qsizetype(size));
        }
    }
    if (!mapping) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: Cannot read: %2").arg(path, f.errorString()));
        if (!info.isFile() || info.size() == 0) {
            // A pipe (a process substitution) or a file that tells no size: read to its end.
            bytes = f.readAll();
            if (f.error() != QFileDevice::NoError)
                return fail(QStringLiteral("%1: Cannot read: %2").arg(path, f.errorString()));
        } else {
            // The size as it is now; a file that grows meanwhile is read up to it, one that
            // shrinks up to its end.
            bytes = QByteArray(qsizetype(info.size()), Qt::Uninitialized);
            AdviseLargeBuffer(bytes.constData(), size_t(bytes.size()));
            qsizetype got = 0;
            while (got < bytes.size()) {
                const qint64 n = f.read(bytes.data() + got, bytes.size() - got);
                if (n < 0)
                    return fail(QStringLiteral("%1: Cannot read: %2").arg(path, f.errorString()));
                if (n == 0)
                    break;
                got += qsizetype(n);
            }
            bytes.truncate(got);
        }
    }
    file->Path = path;
    file->Mapping = std::move(mapping);
    file->SetBytes(std::move(bytes));
    file->Modified = info.lastModified();
    return true;
}

std::vector<TAlignedRow> AlignRows(
    const std::vector<TDiffChange> &changes, int count1, int count2, bool diffsOnly)
{
    std::vector<TAlignedRow> rows;
    if (!diffsOnly)
        rows.reserve(size_t(std::max(count1, count2)) + size_t(changes.size()));
    int left = 0;
    int right = 0;
    for (const TDiffChange &c : changes) {
        // Shown alone, blocks that equal lines parted keep one empty row between them.
        if (diffsOnly && left < c.Pos1 && !rows.empty())
            rows.push_back({-1, -1, rkEqual});
        for (; left < c.Pos1; ++left, ++right)
            if (!diffsOnly)
                rows.push_back({left, right, rkEqual});
        switch (c.Kind) {
        case dckAdd:
            for (int k = 0; k < c.Count; ++k)
                rows.push_back({-1, c.Pos2 + k, rkAdded});
            left = c.Pos1;
            right = c.Pos2 + c.Count;
            break;
        case dckModify:
            for (int k = 0; k < c.Count; ++k)
                rows.push_back({c.Pos1 + k, c.Pos2 + k, rkModified});
            left = c.Pos1 + c.Count;
            right = c.Pos2 + c.Count;
            break;
        case dckDelete:
            for (int k = 0; k < c.Count; ++k)
                rows.push_back({c.Pos1 + k, -1, rkDeleted});
            left = c.Pos1 + c.Count;
            break;
        }
    }
    if (!diffsOnly) {
        // Equal tails have equal lengths; a shorter side (never after a complete comparison)
        // gets fillers rather than lines it does not have.
        for (; left < count1 || right < count2; ++left, ++right)
            rows.push_back({left < count1 ? left : -1, right < count2 ? right : -1, rkEqual});
    }
    return rows;
}

TDiffCounts CountChanges(const std::vector<TDiffChange> &changes)
{
    TDiffCounts counts;
    for (const TDiffChange &c : changes)
        (c.Kind == dckAdd ? counts.Added : c.Kind == dckModify ? counts.Modified : counts.Deleted) += c.Count;
    return counts;
}

QString DiffSummary(const TDiffCounts &counts, bool ignoreCase, bool ignoreBlanks)
{
    QString options;
    if (ignoreCase)
        options
            = ignoreBlanks ? QStringLiteral("Case Ignored, Blanks Ignored") : QStringLiteral("Case Ignored");
    else if (ignoreBlanks)
        options = QStringLiteral("Blanks Ignored");
    if (!options.isEmpty())
        options = QStringLiteral("  (") + options + QLatin1Char(')');
    if (!counts.Any())
        return QStringLiteral("  No differences.  ") + options;
    return QStringLiteral("  %1 lines added, %2 lines modified, %3 lines deleted.  ")
               .arg(counts.Added)
               .arg(counts.Modified)
               .arg(counts.Deleted)
        + options;
}

QString ReportDateTime(const QDateTime &when)
{
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(", ")
        + locale.toString(when.time(), QLocale::LongFormat);
}

QString HeuristicNote()
{
    return QStringLiteral("Compared by the quick search: a few more lines than the fewest may be "
                          "marked (the minimal option finds the fewest).");
}

std::string DiffReport(const TCompareFile &file1, const TCompareFile &file2,
    const std::vector<TDiffChange> &changes, const QDateTime &now, const QStringList &notes, bool heuristic)
{
    std::string out;
    qsizetype changed = 0;
    for (const TDiffChange &c : changes)
        changed += c.Count * (c.Kind == dckModify ? 2 : 1);
    out.reserve(size_t(1024 + changes.size() * 260 + size_t(changed) * 48));
    out += "Difference Report - ";
    Append(out, ReportDateTime(now));
    out += '\n';
    out += kRule;
    out += "\n\n";
    FileLines(out, "File 1: ", file1);
    FileLines(out, "File 2: ", file2);
    for (const QString &note : notes) {
        Append(out, note);
        out += '\n';
    }
    if (heuristic) {
        Append(out, HeuristicNote());
        out += '\n';
    }
    out += '\n';
    // Each change record is one coloured block of the aligned panes. The number in its heading is
    // the largest file 1 line number seen by then: for an addition the line it follows, plus one;
    // for a modification or deletion its own first line.
    for (const TDiffChange &c : changes) {
        switch (c.Kind) {
        case dckAdd:
            BlockHeader(out, "Lines added at ", c.Pos1 + 1);
            for (int k = 0; k < c.Count; ++k)
                ReportLine(out, "+ ", file2.Line(c.Pos2 + k));
            break;
        case dckModify:
            BlockHeader(out, "Lines modified at ", c.Pos1 + 1);
            for (int k = 0; k < c.Count; ++k) {
                ReportLine(out, "- ", file1.Line(c.Pos1 + k));
                ReportLine(out, "+ ", file2.Line(c.Pos2 + k));
            }
            break;
        case dckDelete:
            BlockHeader(out, "Lines deleted at ", c.Pos1 + 1);
            for (int k = 0; k < c.Count; ++k)
                ReportLine(out, "- ", file1.Line(c.Pos1 + k));
            break;
        }
    }
    return out;
}
