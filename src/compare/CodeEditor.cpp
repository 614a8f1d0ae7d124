// The editor control: its line store, its undo history, and the widget that edits and draws them.
#include "compare/CodeEditor.h"

#include "compare/core/DiffReport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace {

const QColor kGutterFocused(0xEE, 0xEE, 0xAA);
const QColor kGutterUnfocused(0xD0, 0xD0, 0xD0);
const QColor kGutterEdgeOuter(0x80, 0x80, 0x80);
const QColor kGutterEdgeInner(0xC0, 0xC0, 0xC0);
const QColor kSilver(0xC0, 0xC0, 0xC0);
constexpr int kAutoScrollMs = 50;

int DisplayWidth(QStringView s)
{
    const auto tabs = s.count(QLatin1Char('\t'));
    return int(s.size() + tabs * (TCodeEdit::TabWidth - 1));
}

int Digits(int n)
{
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// Calls piece(from, length, tabs) for each piece of a text between its line breaks (CR LF, LF or
// CR); a text that ends in a break gives an empty last piece. This is the pass over a whole file
// on load, so the one test that settles most characters comes first.
template<typename F>
void ForEachPiece(QStringView text, F &&piece)
{
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype from = 0;
    qsizetype tabs = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c > u'\r')
            continue;
        if (c == u'\t')
            ++tabs;
        if (c != u'\r' && c != u'\n')
            continue;
        piece(from, i - from, tabs);
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        from = i + 1;
        tabs = 0;
    }
    piece(from, size - from, tabs);
}

// The pieces as strings; a text that ends in a break inserts complete lines.
QStringList SplitPieces(const QString &text)
{
    QStringList pieces;
    ForEachPiece(
        text, [&](qsizetype from, qsizetype length, qsizetype) { pieces.append(text.mid(from, length)); });
    return pieces;
}

int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

QString FirstLocalFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TLines

TLines::TLines(TCodeEdit *owner)
    : m_owner(owner)
{ }

void TLines::CheckIndex(int index, const char *message) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range(message);
}

QStringView TLines::TextOf(const TLineRec &rec) const
{
    if (rec.Edited)
        return m_edited[size_t(rec.Where)];
    return QStringView(m_text).sliced(qsizetype(rec.Where), rec.Length);
}

QString TLines::Strings(int index) const
{
    CheckIndex(index, "TLines.Strings - index out of bounds.");
    const TLineRec &rec = m_recs[size_t(index)];
    // An edited line's string is shared rather than copied.
    if (rec.Edited)
        return m_edited[size_t(rec.Where)];
    return TextOf(rec).toString();
}

QStringView TLines::View(int index) const
{
    CheckIndex(index, "TLines.View - index out of bounds.");
    return TextOf(m_recs[size_t(index)]);
}

TLineObj TLines::GetLineObj(int index) const
{
    CheckIndex(index, "TLines.GetLineObj() - index out of bounds.");
    const TLineRec &rec = m_recs[size_t(index)];
    TLineObj obj;
    obj.Start = StartOf(index);
    obj.Length = rec.Length;
    obj.Color = 0xFF000000u | QRgb(rec.Rgb);
    obj.Tag = rec.Tag;
    obj.Modified = rec.Modified;
    return obj;
}

qint64 TLines::StartOf(int index) const
{
    const int block = index / kBlockLines;
    ValidateBlocks(block + 1);
    qint64 start = m_blockStarts[size_t(block)];
    for (int i = block * kBlockLines; i < index; ++i)
        start += m_recs[size_t(i)].Length + 2;
    return start;
}

// Starts are kept lazily: an edit only marks the blocks after it as unknown, and they are summed
// again when asked for, so typing near the top of a long text does not rewrite every line below.
void TLines::ValidateBlocks(int upTo) const
{
    const int blocks = (Count() + kBlockLines - 1) / kBlockLines;
    upTo = std::min(upTo, blocks);
    if (upTo <= m_validBlocks)
        return;
    m_blockStarts.resize(size_t(blocks));
    for (int b = m_validBlocks; b < upTo; ++b) {
        if (b == 0) {
            m_blockStarts[0] = 0;
            continue;
        }
        qint64 start = m_blockStarts[size_t(b - 1)];
        for (int i = (b - 1) * kBlockLines; i < b * kBlockLines; ++i)
            start += m_recs[size_t(i)].Length + 2;
        m_blockStarts[size_t(b)] = start;
    }
    m_validBlocks = upTo;
}

// The starts of the lines from `from` on may have moved.
void TLines::Invalidate(int from)
{
    const int keep = (std::max(from, 0) + kBlockLines - 1) / kBlockLines;
    m_validBlocks = std::min(m_validBlocks, keep);
}

quint32 TLines::DefaultRgb() const
{
    return (m_owner ? m_owner->m_color.rgb() : qRgb(0xFF, 0xFF, 0xFF)) & 0xFFFFFFu;
}

// Holds a line's own string and gives its slot. The slot of a deleted line is used again, so
// typing and deleting do not let the table grow.
quint64 TLines::KeepText(const QString &text)
{
    if (m_freeEdited.empty()) {
        m_edited.push_back(text);
        return m_edited.size() - 1;
    }
    const quint64 slot = m_freeEdited.back();
    m_freeEdited.pop_back();
    m_edited[size_t(slot)] = text;
    return slot;
}

// A record for a line that is not part of the loaded text.
TLines::TLineRec TLines::NewRecord(const QString &text)
{
    TLineRec rec {};
    rec.Where = KeepText(text);
    rec.Edited = 1;
    rec.Modified = 1;
    rec.Rgb = DefaultRgb();
    rec.Length = qint32(text.size());
    return rec;
}

// The line's text is no longer needed: an own string is freed, and the loaded text once no line
// reads from it any more.
void TLines::ReleaseText(const TLineRec &rec)
{
    if (rec.Edited) {
        m_edited[size_t(rec.Where)] = QString();
        m_freeEdited.push_back(rec.Where);
    } else if (--m_loadedLines == 0) {
        m_text = QString();
    }
}

void TLines::Changed()
{
    if (m_updating > 0)
        m_changePending = true;
    else if (m_owner)
        m_owner->LinesChanged();
}

void TLines::Repaint()
{
    if (m_updating > 0)
        m_changePending = true;
    else if (m_owner)
        m_owner->LinesRepaint();
}

void TLines::EndUpdate()
{
    if (m_updating == 0)
        return;
    if (--m_updating == 0 && m_changePending) {
        m_changePending = false;
        if (m_owner)
            m_owner->LinesChanged();
    }
}

int TLines::Add(const QString &text)
{
    Insert(Count(), text);
    return Count() - 1;
}

void TLines::Insert(int index, const QString &text)
{
    index = std::clamp(index, 0, Count());
    m_recs.insert(m_recs.begin() + index, NewRecord(text));
    Inserted(index, DisplayWidth(text));
}

void TLines::InsertLines(int index, const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    std::vector<TLineRec> recs;
    recs.reserve(size_t(texts.size()));
    int widest = 0;
    for (const QString &text : texts) {
        recs.push_back(NewRecord(text));
        widest = std::max(widest, DisplayWidth(text));
    }
    index = std::clamp(index, 0, Count());
    m_recs.insert(m_recs.begin() + index, recs.begin(), recs.end());
    Inserted(index, widest);
}

void TLines::Inserted(int index, int widest)
{
    Invalidate(index);
    m_modified = true;
    if (m_owner)
        m_owner->LinesMutated(widest);
    Changed();
}

void TLines::Put(int index, const QString &text)
{
    CheckIndex(index, "TLines.Put - index out of bounds.");
    TLineRec &rec = m_recs[size_t(index)];
    if (rec.Edited) {
        m_edited[size_t(rec.Where)] = text;
    } else {
        const TLineRec loaded = rec;
        rec.Where = KeepText(text);
        rec.Edited = 1;
        ReleaseText(loaded);
    }
    rec.Length = qint32(text.size());
    rec.Modified = 1;
    Invalidate(index + 1);
    m_modified = true;
    if (m_owner)
        m_owner->LinesMutated(DisplayWidth(text));
    Changed();
}

void TLines::Delete(int index)
{
    CheckIndex(index, "TLines.Delete - index out of bounds.");
    DeleteLines(index, 1);
}

void TLines::DeleteLines(int index, int count)
{
    const int first = std::clamp(index, 0, Count());
    const int last = std::clamp(index + std::max(count, 0), first, Count());
    if (first == last)
        return;
    for (int i = first; i < last; ++i)
        ReleaseText(m_recs[size_t(i)]);
    m_recs.erase(m_recs.begin() + first, m_recs.begin() + last);
    if (m_recs.empty())
        FreeStorage();
    Invalidate(first);
    m_modified = true;
    if (m_owner)
        m_owner->LinesMutated(0);
    Changed();
}

void TLines::Reserve(int count)
{
    m_recs.reserve(size_t(std::max(count, 0)));
    m_edited.reserve(size_t(std::max(count, 0)));
}

// Gives every block back to the system; clear() would keep the vectors' capacity.
void TLines::FreeStorage()
{
    std::vector<TLineRec>().swap(m_recs);
    m_text = QString();
    m_loadedLines = 0;
    std::vector<QString>().swap(m_edited);
    std::vector<quint64>().swap(m_freeEdited);
    std::vector<qint64>().swap(m_blockStarts);
    m_validBlocks = 0;
}

void TLines::Reset()
{
    FreeStorage();
    if (m_owner)
        m_owner->LinesCleared();
}

void TLines::Clear()
{
    Reset();
    m_modified = true;
    if (m_owner)
        m_owner->LinesMutated(0);
    Changed();
}

int TLines::AddObject(const QString &, TLineObj *)
{
    throw std::logic_error("TLines.AddObject - invalid method");
}

void TLines::InsertObject(int, const QString &, TLineObj *)
{
    throw std::logic_error("TLines.InsertObject - invalid method");
}

void TLines::SetLineColor(int index, const QColor &color)
{
    CheckIndex(index, "TLines.SetLineColor - index out of bounds.");
    m_recs[size_t(index)].Rgb = color.rgb() & 0xFFFFFFu;
    Repaint();
}

void TLines::SetLineTag(int index, int tag)
{
    CheckIndex(index, "TLines.SetLineTag - index out of bounds.");
    m_recs[size_t(index)].Tag = tag;
    Repaint();
}

void TLines::Recolor(QRgb from, QRgb to)
{
    const quint32 old = from & 0xFFFFFFu;
    for (TLineRec &rec : m_recs)
        if (rec.Rgb == old)
            rec.Rgb = to & 0xFFFFFFu;
}

void TLines::SetModified(bool value)
{
    m_modified = value;
    for (TLineRec &rec : m_recs)
        rec.Modified = value;
    Repaint();
}

void TLines::Assign(const TLines &source)
{
    if (&source == this) {
        if (m_owner)
            m_owner->m_undo.Clear();
        SetModified(false);
        return;
    }
    // The loaded text and the lines' own strings are shared with the source, not copied.
    std::vector<TLineRec> recs(source.m_recs);
    std::vector<QString> edited;
    int widest = 0;
    for (size_t i = 0; i < recs.size(); ++i) {
        TLineRec &rec = recs[i];
        widest = std::max(widest, DisplayWidth(source.TextOf(rec)));
        rec.Modified = 0;
        if (rec.Edited) {
            edited.push_back(source.m_edited[size_t(rec.Where)]);
            rec.Where = edited.size() - 1;
        }
    }
    Load(source.m_text, std::move(recs), std::move(edited), widest);
}

// The lines are copied into one block, as a file's text would be.
void TLines::Assign(const QStringList &source)
{
    qsizetype total = 0;
    for (const QString &line : source)
        total += line.size();
    QString text(total, Qt::Uninitialized);
    std::vector<TLineRec> recs;
    recs.reserve(size_t(source.size()));
    const quint32 rgb = DefaultRgb();
    int widest = 0;
    qsizetype at = 0;
    for (const QString &line : source) {
        std::copy(line.cbegin(), line.cend(), text.begin() + at);
        TLineRec rec {};
        rec.Where = quint64(at);
        rec.Rgb = rgb;
        rec.Length = qint32(line.size());
        recs.push_back(rec);
        widest = std::max(widest, DisplayWidth(line));
        at += line.size();
    }
    Load(std::move(text), std::move(recs), {}, widest);
}

void TLines::Load(QString text, std::vector<TLineRec> &&recs, std::vector<QString> &&edited, int widest)
{
    BeginUpdate();
    Reset();
    m_recs = std::move(recs);
    m_text = std::move(text);
    m_loadedLines = std::count_if(m_recs.begin(), m_recs.end(), [](const TLineRec &r) { return !r.Edited; });
    if (m_loadedLines == 0)
        m_text = QString();
    m_edited = std::move(edited);
    Inserted(0, widest);
    if (m_owner)
        m_owner->m_undo.Clear();
    m_modified = false;
    EndUpdate();
}

QStringList TLines::ToStringList() const
{
    QStringList list;
    list.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        list.append(Strings(i));
    return list;
}

QString TLines::Text() const
{
    if (IsEmpty())
        return {};
    QString text(StartOf(Count() - 1) + m_recs.back().Length, Qt::Uninitialized);
    QChar *out = text.data();
    for (size_t i = 0; i < m_recs.size(); ++i) {
        if (i > 0) {
            *out++ = QLatin1Char('\r');
            *out++ = QLatin1Char('\n');
        }
        const QStringView line = TextOf(m_recs[i]);
        out = std::copy(line.begin(), line.end(), out);
    }
    return text;
}

// The records point into the caller's text, which the store then shares: a load neither copies
// the text nor makes a string per line.
void TLines::SetText(const QString &text)
{
    qsizetype pieces = 0;
    ForEachPiece(text, [&](qsizetype, qsizetype, qsizetype) { ++pieces; });
    std::vector<TLineRec> recs;
    recs.reserve(size_t(pieces));
    const quint32 rgb = DefaultRgb();
    int widest = 0;
    ForEachPiece(text, [&](qsizetype from, qsizetype length, qsizetype tabs) {
        TLineRec rec {};
        rec.Where = quint64(from);
        rec.Rgb = rgb;
        rec.Length = qint32(length);
        recs.push_back(rec);
        widest = std::max(widest, int(length + tabs * (TCodeEdit::TabWidth - 1)));
    });
    // As a text file reads: a final line break ends the last line rather than starting one.
    if (recs.back().Length == 0)
        recs.pop_back();
    Load(text, std::move(recs), {}, widest);
}

void TLines::SetLines(const QString &text, int count, const std::function<TLineLayout(int)> &line)
{
    std::vector<TLineRec> recs;
    recs.reserve(size_t(std::max(count, 0)));
    AdviseLargeBuffer(recs.data(), recs.capacity() * sizeof(TLineRec));
    int widest = 0;
    const QStringView all(text);
    for (int i = 0; i < count; ++i) {
        const TLineLayout l = line(i);
        TLineRec rec {};
        rec.Where = quint64(l.Length > 0 ? l.Start : 0);
        rec.Rgb = l.Color & 0xFFFFFFu;
        rec.Length = std::max(l.Length, 0);
        rec.Tag = l.Tag;
        recs.push_back(rec);
        // Tabs widen a line at most fourfold: only a line that could be the widest is counted.
        if (rec.Length * TCodeEdit::TabWidth > widest)
            widest = std::max(widest, DisplayWidth(all.sliced(qsizetype(rec.Where), rec.Length)));
    }
    Load(text, std::move(recs), {}, widest);
}

int TLines::LineOfPos(qint64 pos) const
{
    const int n = Count();
    if (n == 0 || pos <= 0)
        return 0;
    const int blocks = (n + kBlockLines - 1) / kBlockLines;
    while (m_validBlocks < blocks && (m_validBlocks == 0 || m_blockStarts[size_t(m_validBlocks - 1)] <= pos))
        ValidateBlocks(m_validBlocks + 1);
    // The last block, then the last line in it, whose start is at most pos.
    const auto begin = m_blockStarts.begin();
    const int block = std::max(0, int(std::upper_bound(begin, begin + m_validBlocks, pos) - begin) - 1);
    int line = block * kBlockLines;
    qint64 start = m_blockStarts[size_t(block)];
    while (line + 1 < n) {
        const qint64 next = start + m_recs[size_t(line)].Length + 2;
        if (next > pos)
            break;
        start = next;
        ++line;
    }
    return line;
}

// ---------------------------------------------------------------------------------------------
// TUndo

void TUndo::Record(const TUndoItem &item)
{
    if (m_replaying || m_capacity <= 0)
        return;
    m_items.erase(m_items.begin() + std::min(m_index, Count()), m_items.end());
    if (Count() >= m_capacity)
        m_items.erase(m_items.begin(), m_items.begin() + (Count() - m_capacity + 1));
    m_items.push_back(item);
    m_index = Count();
}

void TUndo::Clear()
{
    m_items.clear();
    m_index = 0;
}

void TUndo::SetCapacity(int capacity)
{
    m_capacity = std::max(capacity, 0);
    if (Count() > m_capacity) {
        const int drop = Count() - m_capacity;
        m_items.erase(m_items.begin(), m_items.begin() + drop);
        m_index = std::max(0, m_index - drop);
    }
}

// ---------------------------------------------------------------------------------------------
// TCodeEdit

// Brackets one edit of the control's own: the store repaints once at the end, the change is not
// taken for the owner's (which would forget the undo history), and the caret and selection
// events go out after the text is complete.
class TCodeEdit::TEditScope
{
public:
    TEditScope(TCodeEdit *edit, bool keepInView)
        : m_edit(edit)
        , m_keepInView(keepInView)
    {
        ++m_edit->m_internal;
        m_edit->m_lines.BeginUpdate();
    }
    ~TEditScope()
    {
        m_edit->m_lines.EndUpdate();
        --m_edit->m_internal;
        m_edit->FinishEdit(m_keepInView);
    }
    TEditScope(const TEditScope &) = delete;
    TEditScope &operator=(const TEditScope &) = delete;

private:
    TCodeEdit *m_edit;
    bool m_keepInView;
};

TCodeEdit::TCodeEdit(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_lines(this)
{
    m_color = palette().color(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);

    QFont initial(QStringLiteral("Courier New"), 10);
    initial.setStyleHint(QFont::TypeWriter);
    initial.setFixedPitch(true);
    setFont(initial);
    resize(200, 80);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncingBars)
            SetTopLine(value);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncingBars)
            SetLeftCol(value);
    });
    Measure();
    UpdateGutter();
    UpdateScrollBars();
}

TCodeEdit::~TCodeEdit() = default;

// --- properties ---

void TCodeEdit::SetColor(const QColor &color)
{
    const QRgb old = m_color.rgb();
    m_color = color;
    m_lines.Recolor(old, color.rgb());
    viewport()->update();
}

void TCodeEdit::SetModifiedLineColor(const QColor &color)
{
    m_modifiedLineColor = color;
    viewport()->update();
}

void TCodeEdit::SetAutoLineNum(bool value)
{
    m_autoLineNum = value;
    UpdateGutter();
    UpdateScrollBars();
    viewport()->update();
}

void TCodeEdit::SetGutterWidth(int width)
{
    m_gutterWidth = std::max(width, 0);
    UpdateScrollBars();
    viewport()->update();
}

void TCodeEdit::SetReadOnly(bool value)
{
    m_readOnly = value;
    if (m_readOnly && m_mouseState == TMouseState::Dragging)
        m_mouseState = TMouseState::Idle;
    RestartBlink();
}

// --- store notifications ---

void TCodeEdit::LinesMutated(int widthCandidate)
{
    m_longest = std::max(m_longest, widthCandidate);
    if (m_internal == 0 && !m_undo.m_replaying)
        m_undo.Clear();
}

void TCodeEdit::LinesCleared()
{
    m_longest = 60;
    if (m_autoLineNum)
        m_gutterWidth = 20;
    m_caret = QPoint(0, 0);
    m_rememberedCol = 0;
    m_caretPos = 0;
    m_anchor = 0;
    ScrollTo(0, 0);
}

void TCodeEdit::LinesChanged()
{
    UpdateGutter();
    ClampCaret();
    UpdateScrollBars();
    viewport()->update();
    if (m_internal == 0)
        ReportChanges();
    Q_EMIT OnChange();
}

void TCodeEdit::LinesRepaint()
{
    viewport()->update();
}

// --- positions ---

QPoint TCodeEdit::PosToPoint(qint64 pos) const
{
    if (m_lines.IsEmpty() || pos <= 0)
        return {0, 0};
    const int line = m_lines.LineOfPos(pos);
    const TLineObj obj = m_lines.GetLineObj(line);
    return {int(std::min<qint64>(obj.Length, pos - obj.Start)), line};
}

qint64 TCodeEdit::PointToPos(int column, int line) const
{
    if (m_lines.IsEmpty())
        return 0;
    line = std::clamp(line, 0, m_lines.Count() - 1);
    const TLineObj obj = m_lines.GetLineObj(line);
    return obj.Start + std::clamp(column, 0, obj.Length);
}

qint64 TCodeEdit::TextLength() const
{
    if (m_lines.IsEmpty())
        return 0;
    const TLineObj last = m_lines.GetLineObj(m_lines.Count() - 1);
    return last.Start + last.Length;
}

int TCodeEdit::DisplayColumn(int line, int column) const
{
    if (line < 0 || line >= m_lines.Count())
        return column;
    const QStringView text = m_lines.View(line);
    return DisplayWidth(text.left(std::clamp<qsizetype>(column, 0, text.size())))
        + std::max<int>(0, column - int(text.size()));
}

int TCodeEdit::ColumnAt(int line, int displayColumn) const
{
    const QStringView text = m_lines.View(line);
    int d = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int w = text.at(i) == QLatin1Char('\t') ? TabWidth : 1;
        if (displayColumn < d + w)
            return int(i);
        d += w;
    }
    return int(text.size());
}

// --- caret and selection ---

void TCodeEdit::SetCaretRaw(const QPoint &pt)
{
    if (m_lines.IsEmpty()) {
        m_caret = QPoint(0, 0);
        m_caretPos = 0;
        return;
    }
    const int line = std::clamp(pt.y(), 0, m_lines.Count() - 1);
    const int column = std::clamp(pt.x(), 0, m_lines.GetLineObj(line).Length);
    m_caret = QPoint(column, line);
    m_caretPos = PointToPos(column, line);
}

void TCodeEdit::SetPositions(qint64 anchor, qint64 caretPos)
{
    const QPoint a = PosToPoint(anchor);
    m_anchor = PointToPos(a.x(), a.y());
    SetCaretRaw(PosToPoint(caretPos));
}

void TCodeEdit::ClampCaret()
{
    SetCaretRaw(m_caret);
    // PosToPoint clamps; asking for the text's length would sum every line's start.
    const QPoint a = PosToPoint(m_anchor);
    m_anchor = PointToPos(a.x(), a.y());
}

void TCodeEdit::ReportChanges()
{
    if (m_caret != m_reportedCaret) {
        m_reportedCaret = m_caret;
        Q_EMIT OnCaretPtChange();
    }
    const qint64 start = SelStart();
    const qint64 length = SelLength();
    if (start != m_reportedSelStart || length != m_reportedSelLength) {
        const bool notify = length > 0 || m_reportedSelLength > 0;
        m_reportedSelStart = start;
        m_reportedSelLength = length;
        if (notify)
            Q_EMIT OnSelectionChange();
    }
}

void TCodeEdit::SetCaretPt(const QPoint &pt, bool collapse)
{
    m_rememberedCol = pt.x();
    SetCaretRaw(pt);
    if (collapse)
        m_anchor = m_caretPos;
    RestartBlink();
    updateMicroFocus();
    ReportChanges();
}

void TCodeEdit::SetSelStart(qint64 pos)
{
    SetPositions(pos, pos);
    m_rememberedCol = m_caret.x();
    RestartBlink();
    ReportChanges();
}

void TCodeEdit::SetSelLength(qint64 length)
{
    const qint64 start = SelStart();
    SetPositions(start, std::max<qint64>(0, start + length));
    m_rememberedCol = m_caret.x();
    RestartBlink();
    ReportChanges();
}

void TCodeEdit::SelectAll()
{
    if (m_lines.IsEmpty())
        return;
    m_anchor = 0;
    const int last = m_lines.Count() - 1;
    SetCaretRaw(QPoint(m_lines.GetLineObj(last).Length, last));
    m_rememberedCol = m_caret.x();
    RestartBlink();
    ReportChanges();
}

QString TCodeEdit::TextBetween(const QPoint &from, const QPoint &to) const
{
    if (m_lines.IsEmpty())
        return {};
    if (from.y() == to.y())
        return m_lines.View(from.y()).mid(from.x(), to.x() - from.x()).toString();
    // Straight into one string: a selection of the whole file makes no string per line.
    QString text;
    text.reserve(PointToPos(to.x(), to.y()) - PointToPos(from.x(), from.y()));
    text += m_lines.View(from.y()).mid(from.x());
    for (int line = from.y() + 1; line < to.y(); ++line) {
        text += QLatin1String("\r\n");
        text += m_lines.View(line);
    }
    text += QLatin1String("\r\n");
    text += m_lines.View(to.y()).left(to.x());
    return text;
}

QString TCodeEdit::GetSelText() const
{
    if (SelLength() == 0)
        return {};
    return TextBetween(PosToPoint(SelStart()), PosToPoint(SelStart() + SelLength()));
}

// --- editing primitives ---

bool TCodeEdit::RemoveSelection(bool joined)
{
    if (m_anchor == m_caretPos || m_lines.IsEmpty())
        return false;
    const QPoint from = PosToPoint(SelStart());
    const QPoint to = PosToPoint(SelStart() + SelLength());

    TUndoItem item;
    item.Kind = ukSelectionDeleted;
    item.CaretPtBefore = m_caret;
    item.CaretPosBefore = m_caretPos;
    item.CaretPtAfter = from;
    item.CaretPosAfter = PointToPos(from.x(), from.y());
    item.AnchorBefore = m_anchor;
    item.Text = TextBetween(from, to);
    item.Joined = joined;
    m_undo.Record(item);

    const int last = m_lines.Count() - 1;
    if (from == QPoint(0, 0) && to.y() == last && to.x() == m_lines.GetLineObj(last).Length) {
        m_lines.Clear();
    } else if (from.x() == 0) {
        // The last line keeps its tail, and its line object when the tail is the whole line.
        if (to.x() > 0)
            m_lines.Put(to.y(), m_lines.View(to.y()).mid(to.x()).toString());
        m_lines.DeleteLines(from.y(), to.y() - from.y());
    } else {
        QString kept = m_lines.View(from.y()).left(from.x()).toString();
        kept += m_lines.View(to.y()).mid(to.x());
        m_lines.Put(from.y(), kept);
        m_lines.DeleteLines(from.y() + 1, to.y() - from.y());
    }
    SetCaretRaw(from);
    m_anchor = m_caretPos;
    return true;
}

void TCodeEdit::Insert(const QString &text)
{
    RemoveSelection(!text.isEmpty());
    if (text.isEmpty())
        return;
    if (m_lines.IsEmpty()) {
        m_lines.Add(QString());
        SetCaretRaw(QPoint(0, 0));
    }
    const QPoint before = m_caret;
    const qint64 beforePos = m_caretPos;
    const int line = before.y();
    const int column = before.x();
    const QString current = m_lines.Strings(line);
    const QStringList pieces = SplitPieces(text);
    const int n = int(pieces.size());

    if (n == 1) {
        m_lines.Put(line, current.left(column) + pieces[0] + current.mid(column));
        SetCaretRaw(QPoint(column + int(pieces[0].size()), line));
    } else if (column == 0) {
        // Whole lines go in before the current one, which keeps its line object.
        m_lines.InsertLines(line, pieces.mid(0, n - 1));
        if (!pieces.last().isEmpty())
            m_lines.Put(line + n - 1, pieces.last() + current);
        SetCaretRaw(QPoint(int(pieces.last().size()), line + n - 1));
    } else {
        m_lines.Put(line, current.left(column) + pieces[0]);
        QStringList rest = pieces.mid(1);
        rest.last() += current.mid(column);
        m_lines.InsertLines(line + 1, rest);
        SetCaretRaw(QPoint(int(pieces.last().size()), line + n - 1));
    }
    m_anchor = m_caretPos;

    TUndoItem item;
    item.Kind = ukTextInserted;
    item.CaretPtBefore = before;
    item.CaretPosBefore = beforePos;
    item.CaretPtAfter = m_caret;
    item.CaretPosAfter = m_caretPos;
    item.AnchorBefore = beforePos;
    item.Text = text;
    m_undo.Record(item);
}

void TCodeEdit::CharCommand(int code)
{
    if (m_readOnly)
        return;
    if (m_lines.IsEmpty()) {
        if (code == 7 || code == 8)
            return;
        m_lines.Add(QString());
        SetCaretRaw(QPoint(0, 0));
        m_anchor = m_caretPos;
        if (code == 13)
            return;
    }
    if (code == 8)
        Backspace();
    else if (code == 7)
        DeleteForward();
    else
        TypeChar(code);
    m_rememberedCol = m_caret.x();
    m_anchor = m_caretPos;
}

void TCodeEdit::TypeChar(int code)
{
    RemoveSelection(false);
    const QPoint before = m_caret;
    const qint64 beforePos = m_caretPos;
    const int line = before.y();
    const int column = before.x();
    const QString current = m_lines.Strings(line);
    if (code == 13) {
        if (column == 0) {
            m_lines.Insert(line, QString());
        } else if (column >= current.size()) {
            m_lines.Insert(line + 1, QString());
        } else {
            m_lines.Put(line, current.left(column));
            m_lines.Insert(line + 1, current.mid(column));
        }
        SetCaretRaw(QPoint(0, line + 1));
    } else {
        QString changed = current;
        changed.insert(column, QChar(char16_t(code)));
        m_lines.Put(line, changed);
        SetCaretRaw(QPoint(column + 1, line));
    }
    TUndoItem item;
    item.Kind = ukTyped;
    item.CaretPtBefore = before;
    item.CaretPosBefore = beforePos;
    item.CaretPtAfter = m_caret;
    item.CaretPosAfter = m_caretPos;
    item.AnchorBefore = beforePos;
    item.Text = code == 13 ? QStringLiteral("\r") : QString(QChar(char16_t(code)));
    item.Key = code;
    m_undo.Record(item);
}

void TCodeEdit::Backspace()
{
    if (RemoveSelection(false))
        return;
    const QPoint before = m_caret;
    const qint64 beforePos = m_caretPos;
    const int line = before.y();
    const int column = before.x();
    const QString current = m_lines.Strings(line);
    QString removed;
    if (column > 0) {
        removed = current.at(column - 1);
        m_lines.Put(line, QString(current).remove(column - 1, 1));
        SetCaretRaw(QPoint(column - 1, line));
    } else if (line > 0) {
        const QString previous = m_lines.Strings(line - 1);
        if (previous.isEmpty()) {
            m_lines.Delete(line - 1);
            SetCaretRaw(QPoint(0, line - 1));
        } else {
            if (!current.isEmpty())
                m_lines.Put(line - 1, previous + current);
            m_lines.Delete(line);
            SetCaretRaw(QPoint(int(previous.size()), line - 1));
        }
        removed = QStringLiteral("\r");
    } else {
        return;
    }
    TUndoItem item;
    item.Kind = ukDeleted;
    item.CaretPtBefore = before;
    item.CaretPosBefore = beforePos;
    item.CaretPtAfter = m_caret;
    item.CaretPosAfter = m_caretPos;
    item.AnchorBefore = beforePos;
    item.Text = removed;
    item.Key = 8;
    m_undo.Record(item);
}

void TCodeEdit::DeleteForward()
{
    if (RemoveSelection(false))
        return;
    const int line = m_caret.y();
    const int column = m_caret.x();
    const QString current = m_lines.Strings(line);
    QString removed;
    if (column >= current.size()) {
        if (line >= m_lines.Count() - 1)
            return;
        const QString next = m_lines.Strings(line + 1);
        if (column == 0) {
            m_lines.Delete(line);
        } else if (!next.isEmpty()) {
            m_lines.Put(line, current + next);
            m_lines.Delete(line + 1);
        } else {
            m_lines.Delete(line + 1);
        }
        removed = QStringLiteral("\r");
    } else {
        removed = current.at(column);
        m_lines.Put(line, QString(current).remove(column, 1));
    }
    SetCaretRaw(QPoint(column, line));
    TUndoItem item;
    item.Kind = ukDeleted;
    item.CaretPtBefore = m_caret;
    item.CaretPosBefore = m_caretPos;
    item.CaretPtAfter = m_caret;
    item.CaretPosAfter = m_caretPos;
    item.AnchorBefore = m_caretPos;
    item.Text = removed;
    item.Key = 7;
    m_undo.Record(item);
}

void TCodeEdit::FinishEdit(bool keepInView)
{
    if (m_internal > 0)
        return;
    ClampCaret();
    if (keepInView)
        MakeCaretVisible();
    RestartBlink();
    updateMicroFocus();
    ReportChanges();
}

// --- editing operations ---

void TCodeEdit::ClearSelection()
{
    if (m_readOnly || SelLength() == 0)
        return;
    TEditScope scope(this, true);
    RemoveSelection(false);
}

void TCodeEdit::InsertText(const QString &text)
{
    if (m_readOnly)
        return;
    TEditScope scope(this, true);
    Insert(text);
}

void TCodeEdit::CharOperation(int code)
{
    if (m_readOnly)
        return;
    TEditScope scope(this, true);
    CharCommand(code);
}

void TCodeEdit::ReplayUndo(const TUndoItem &item)
{
    switch (item.Kind) {
    case ukTyped:
        SetCaretRaw(item.CaretPtBefore);
        m_anchor = m_caretPos;
        CharCommand(7);
        SetCaretRaw(item.CaretPtBefore);
        m_anchor = m_caretPos;
        break;
    case ukDeleted: {
        SetCaretRaw(item.CaretPtAfter);
        m_anchor = m_caretPos;
        CharCommand(item.Text == QLatin1String("\r") ? 13 : item.Text.at(0).unicode());
        if (item.Key == 7) {
            SetCaretRaw(item.CaretPtAfter);
            m_anchor = m_caretPos;
        }
        break;
    }
    case ukSelectionDeleted:
        SetCaretRaw(item.CaretPtAfter);
        m_anchor = m_caretPos;
        Insert(item.Text);
        // The removed text comes back selected, as it was.
        SetPositions(item.AnchorBefore, item.CaretPosBefore);
        break;
    case ukTextInserted:
        SetPositions(item.CaretPosBefore, item.CaretPosAfter);
        RemoveSelection(false);
        break;
    }
    m_rememberedCol = m_caret.x();
}

void TCodeEdit::ReplayRedo(const TUndoItem &item)
{
    switch (item.Kind) {
    case ukTyped:
        SetCaretRaw(item.CaretPtBefore);
        m_anchor = m_caretPos;
        CharCommand(item.Key);
        break;
    case ukDeleted:
        SetPositions(item.CaretPosAfter, item.CaretPosAfter);
        CharCommand(7);
        break;
    case ukSelectionDeleted:
        SetPositions(item.AnchorBefore, item.CaretPosBefore);
        RemoveSelection(false);
        break;
    case ukTextInserted:
        SetCaretRaw(item.CaretPtBefore);
        m_anchor = m_caretPos;
        Insert(item.Text);
        break;
    }
    m_rememberedCol = m_caret.x();
}

void TCodeEdit::Undo()
{
    m_undo.m_index = std::min(m_undo.m_index, m_undo.Count());
    if (m_readOnly || m_undo.m_index <= 0)
        return;
    TEditScope scope(this, true);
    m_undo.m_replaying = true;
    const TUndoItem item = m_undo.m_items[size_t(--m_undo.m_index)];
    ReplayUndo(item);
    if (item.Kind == ukTextInserted && m_undo.m_index > 0) {
        const TUndoItem &previous = m_undo.m_items[size_t(m_undo.m_index - 1)];
        if (previous.Kind == ukSelectionDeleted && previous.Joined) {
            const TUndoItem removal = previous;
            --m_undo.m_index;
            ReplayUndo(removal);
        }
    }
    m_undo.m_replaying = false;
}

void TCodeEdit::Redo()
{
    if (m_readOnly || m_undo.m_index >= m_undo.Count())
        return;
    TEditScope scope(this, true);
    m_undo.m_replaying = true;
    const TUndoItem item = m_undo.m_items[size_t(m_undo.m_index++)];
    ReplayRedo(item);
    if (item.Kind == ukSelectionDeleted && item.Joined && m_undo.m_index < m_undo.Count()
        && m_undo.m_items[size_t(m_undo.m_index)].Kind == ukTextInserted) {
        const TUndoItem insertion = m_undo.m_items[size_t(m_undo.m_index++)];
        ReplayRedo(insertion);
    }
    m_undo.m_replaying = false;
}

void TCodeEdit::CopyToClipboard()
{
    if (SelLength() > 0)
        QGuiApplication::clipboard()->setText(GetSelText());
}

void TCodeEdit::CutToClipboard()
{
    CopyToClipboard();
    ClearSelection();
}

void TCodeEdit::PasteFromClipboard()
{
    if (m_readOnly)
        return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Something that is not text on the clipboard is no reason to lose the selection.
    if (!mime || !mime->hasText())
        return;
    InsertText(mime->text());
}

// --- view ---

void TCodeEdit::Measure()
{
    QFont f = font();
    f.setKerning(false);
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    const QFontMetricsF exact(f);
    const qreal advance = exact.horizontalAdvance(QLatin1Char('M'));
    bool fixed = true;
    for (const char c : {'i', '.', 'W', '0'})
        fixed = fixed && std::abs(exact.horizontalAdvance(QLatin1Char(c)) - advance) < 0.01;
    const QFontMetrics metrics(f);
    m_charWidth = std::max(1, fixed ? qRound(advance) : metrics.averageCharWidth());
    m_lineHeight = std::max(1, metrics.height() + std::max(0, metrics.leading()));
    m_ascent = metrics.ascent();
    m_drawFont = f;
    m_cellDrawing = !fixed;
    // A fixed-pitch font whose advance is not a whole pixel would drift away from the column
    // grid over a long line; spacing each letter by the difference puts it back on the grid.
    if (fixed && std::abs(advance - m_charWidth) > 0.001) {
        m_drawFont.setLetterSpacing(QFont::AbsoluteSpacing, m_charWidth - advance);
        const qreal run = QFontMetricsF(m_drawFont).horizontalAdvance(QString(16, QLatin1Char('M')));
        m_cellDrawing = std::abs(run - 16 * m_charWidth) > 0.5;
    }
}

void TCodeEdit::UpdateGutter()
{
    if (m_autoLineNum)
        m_gutterWidth = (Digits(m_lines.Count()) + 1) * m_charWidth;
}

void TCodeEdit::ComputeVisible()
{
    const int height = viewport()->height();
    const int width = viewport()->width();
    m_visibleLines = std::max(1, (height - TopMargin) / m_lineHeight - 1);
    m_visibleCols = std::max(1, (width - m_gutterWidth - LeftMargin) / m_charWidth - 1);
}

int TCodeEdit::MaxTopLine() const
{
    const int count = m_lines.Count();
    return std::max(0, std::min(count - 1, count - m_visibleLines + 1));
}

int TCodeEdit::MaxLeftCol() const
{
    return std::max(0, m_longest - (viewport()->width() - m_gutterWidth) / m_charWidth + 3);
}

void TCodeEdit::UpdateScrollBars()
{
    ComputeVisible();
    m_syncingBars = true;
    verticalScrollBar()->setRange(0, MaxTopLine());
    verticalScrollBar()->setPageStep(m_visibleLines);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, MaxLeftCol());
    horizontalScrollBar()->setPageStep(m_visibleCols);
    horizontalScrollBar()->setSingleStep(1);
    m_syncingBars = false;
    // Showing or hiding a scroll bar resizes the viewport; take the sizes as they are now.
    ComputeVisible();
    ScrollTo(m_topLine, m_leftCol);
}

void TCodeEdit::ScrollTo(int topLine, int leftCol)
{
    topLine = std::clamp(topLine, 0, MaxTopLine());
    leftCol = std::clamp(leftCol, 0, MaxLeftCol());
    const bool moved = topLine != m_topLine || leftCol != m_leftCol;
    m_topLine = topLine;
    m_leftCol = leftCol;
    m_syncingBars = true;
    verticalScrollBar()->setValue(m_topLine);
    horizontalScrollBar()->setValue(m_leftCol);
    m_syncingBars = false;
    if (!moved)
        return;
    updateMicroFocus();
    viewport()->update();
    Q_EMIT OnScroll();
}

void TCodeEdit::SetTopLine(int line)
{
    ScrollTo(line, m_leftCol);
}

void TCodeEdit::SetCharMarks(std::unordered_map<int, std::pair<int, int>> marks)
{
    m_charMarks = std::move(marks);
    viewport()->update();
}

void TCodeEdit::SetLeftCol(int column)
{
    ScrollTo(m_topLine, column);
}

void TCodeEdit::MakeCaretVisible()
{
    const int column = DisplayColumn(m_caret.y(), m_caret.x());
    int left = m_leftCol;
    int top = m_topLine;
    if (column < left)
        left = column;
    else if (column > left + m_visibleCols)
        left = column - m_visibleCols;
    if (m_caret.y() < top)
        top = m_caret.y();
    else if (m_caret.y() > top + m_visibleLines)
        top = m_caret.y() - m_visibleLines;
    ScrollTo(top, left);
}

QPoint TCodeEdit::PointToPixel(const QPoint &pt) const
{
    const int x = m_gutterWidth + LeftMargin + (DisplayColumn(pt.y(), pt.x()) - m_leftCol) * m_charWidth;
    const int y = m_lineHeight * (pt.y() - m_topLine) + TopMargin;
    return {x, y};
}

QRect TCodeEdit::CaretRect(const QPoint &pt) const
{
    const QPoint corner = PointToPixel(pt);
    return {corner.x(), corner.y() + 1, 2, std::max(1, m_lineHeight - 2)};
}

QPoint TCodeEdit::PixelToPoint(const QPoint &pixel) const
{
    const int count = m_lines.Count();
    if (count == 0)
        return {0, 0};
    const int line = std::max(0, m_topLine + FloorDiv(pixel.y() - TopMargin, m_lineHeight));
    if (line >= count)
        return {m_lines.GetLineObj(count - 1).Length, count - 1};
    const int column = std::max(0, FloorDiv(pixel.x() - m_gutterWidth - LeftMargin, m_charWidth) + m_leftCol);
    return {ColumnAt(line, column), line};
}

void TCodeEdit::RestartBlink()
{
    m_caretOn = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && !m_readOnly && flash > 0)
        m_blinkTimer.start(flash / 2, this);
    else
        m_blinkTimer.stop();
    viewport()->update();
}

// --- painting ---

QColor TCodeEdit::GutterColor() const
{
    return hasFocus() ? kGutterFocused : kGutterUnfocused;
}

QColor TCodeEdit::LineBackground(int line) const
{
    const TLines::TLineRec &rec = m_lines.m_recs[size_t(line)];
    return rec.Modified ? m_modifiedLineColor : QColor::fromRgb(QRgb(rec.Rgb));
}

// The palette's text colour, unless it would vanish on the row's background (a light line
// colour under a dark theme); then black or white, whichever stands out.
QColor TCodeEdit::TextColorOn(const QColor &background) const
{
    const QColor text = palette().color(QPalette::Text);
    if (std::abs(qGray(text.rgb()) - qGray(background.rgb())) >= 100)
        return text;
    return qGray(background.rgb()) > 127 ? QColor(Qt::black) : QColor(Qt::white);
}

void TCodeEdit::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.setFont(m_drawFont);
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int gutter = m_gutterWidth;

    p.fillRect(QRect(gutter, 0, width - gutter, height), m_color);
    if (gutter > 0) {
        p.fillRect(QRect(0, 0, gutter, height), GutterColor());
        p.setPen(kGutterEdgeOuter);
        p.drawLine(gutter - 1, 0, gutter - 1, height - 1);
        if (gutter > 1) {
            p.setPen(kGutterEdgeInner);
            p.drawLine(gutter - 2, 0, gutter - 2, height - 1);
        }
    }

    const int count = m_lines.Count();
    QColor strip = m_color;
    if (m_topLine > 0 && m_topLine <= count)
        strip = LineBackground(m_topLine - 1);
    p.fillRect(QRect(gutter, 0, width - gutter, TopMargin), strip);

    QPoint selFrom(-1, -1);
    QPoint selTo(-1, -1);
    if (SelLength() > 0) {
        selFrom = PosToPoint(SelStart());
        selTo = PosToPoint(SelStart() + SelLength());
    }
    const QRect dirty = event->rect();
    for (int row = 0; m_topLine + row < m_lines.Count(); ++row) {
        const int rowTop = row * m_lineHeight + TopMargin;
        if (rowTop >= height || rowTop > dirty.bottom())
            break;
        if (rowTop + m_lineHeight <= dirty.top())
            continue;
        PaintRow(p, m_topLine + row, rowTop, selFrom, selTo);
    }

    const bool dragging = m_mouseState == TMouseState::Dragging;
    const QPoint caret = dragging ? m_dropPt : m_caret;
    const bool show = dragging || (hasFocus() && !m_readOnly && m_caretOn);
    if (show && caret.y() >= m_topLine && DisplayColumn(caret.y(), caret.x()) >= m_leftCol) {
        QColor under = m_color;
        if (caret.y() < m_lines.Count())
            under = LineBackground(caret.y());
        p.setClipRect(QRect(gutter, 0, width - gutter, height));
        p.fillRect(CaretRect(caret), TextColorOn(under));
    }
}

void TCodeEdit::PaintRow(QPainter &p, int line, int rowTop, const QPoint &selFrom, const QPoint &selTo)
{
    const int width = viewport()->width();
    const int gutter = m_gutterWidth;

    p.setClipping(false);
    if (gutter > 0) {
        if (m_autoLineNum) {
            p.setPen(TextColorOn(GutterColor()));
            p.drawText(QRect(0, rowTop, std::max(0, gutter - 4), m_lineHeight),
                Qt::AlignRight | Qt::AlignVCenter, QString::number(line + 1));
        } else {
            p.save();
            p.setPen(TextColorOn(GutterColor()));
            Q_EMIT OnPaintLeftMargin(&p, QRect(0, rowTop, std::max(0, gutter - 3), m_lineHeight), line + 1,
                m_lines.m_recs[size_t(line)].Tag);
            p.restore();
            p.setFont(m_drawFont);
            // The handler is the owner's code; should it have changed the lines, the row is gone.
            if (line >= m_lines.Count())
                return;
        }
    }
    const QStringView lineText = m_lines.View(line);

    const QRect textArea(gutter, 0, width - gutter, viewport()->height());
    const QColor background = LineBackground(line);
    p.fillRect(QRect(gutter, rowTop, width - gutter, m_lineHeight), background);
    if (const auto mark = m_charMarks.find(line); mark != m_charMarks.end()) {
        const int from = DisplayColumn(line, std::min(mark->second.first, int(lineText.size())));
        const int to = DisplayColumn(line, std::min(mark->second.second, int(lineText.size())));
        const int left = gutter + LeftMargin + m_charWidth * (from - m_leftCol);
        p.fillRect(QRect(std::max(gutter, left), rowTop,
                       m_charWidth * (to - from) - std::max(0, gutter - left), m_lineHeight),
            background.darker(130));
    }

    // Expand the visible part of the line only: tabs become blanks, columns left of the view
    // and beyond its right edge are skipped.
    const int firstCol = m_leftCol;
    const int lastCol = m_leftCol + (width - gutter) / m_charWidth + 2;
    QString display;
    int displayStart = -1;
    int d = 0;
    for (const QChar c : lineText) {
        const int w = c == QLatin1Char('\t') ? TabWidth : 1;
        if (d >= lastCol)
            break;
        if (d + w > firstCol) {
            const int from = std::max(d, firstCol);
            if (displayStart < 0)
                displayStart = from;
            if (w == 1)
                display += c;
            else
                display += QString(d + w - from, QLatin1Char(' '));
        }
        d += w;
    }
    const int x0 = gutter + LeftMargin - m_charWidth * m_leftCol;
    const int baseline = rowTop + m_ascent;

    QRect selection;
    if (selFrom.y() >= 0 && line >= selFrom.y() && line <= selTo.y()) {
        const int a = line == selFrom.y() ? selFrom.x() : 0;
        const int b = line == selTo.y() ? selTo.x() : int(lineText.size());
        const int da = DisplayColumn(line, a);
        // A selected line break shows as one highlighted cell after the text.
        const int db = DisplayColumn(line, b) + (line < selTo.y() ? 1 : 0);
        if (db > da)
            selection = QRect(x0 + da * m_charWidth, rowTop, (db - da) * m_charWidth, m_lineHeight);
    }

    if (displayStart >= 0) {
        p.setClipRegion(QRegion(textArea).subtracted(QRegion(selection)));
        p.setPen(TextColorOn(background));
        DrawText(p, x0 + displayStart * m_charWidth, baseline, display);
    }
    if (!selection.isEmpty()) {
        const QColor highlight = hasFocus() ? palette().color(QPalette::Highlight) : kSilver;
        p.setClipRect(textArea);
        p.fillRect(selection, highlight);
        if (displayStart >= 0) {
            p.setClipRect(selection.intersected(textArea));
            const QColor text = palette().color(QPalette::HighlightedText);
            p.setPen(
                std::abs(qGray(text.rgb()) - qGray(highlight.rgb())) >= 100 ? text : TextColorOn(highlight));
            DrawText(p, x0 + displayStart * m_charWidth, baseline, display);
        }
    }
    p.setClipping(false);
}

// Characters outside the Latin ranges (combining marks, wide CJK signs, surrogate pairs) may not
// advance by one cell even in a fixed-pitch font, so each is drawn in its own cell; runs of the
// rest go out in one call.
void TCodeEdit::DrawText(QPainter &p, int x, int baseline, QStringView display)
{
    const auto simple = [this](QChar c) { return !m_cellDrawing && c.unicode() < 0x0300; };
    qsizetype i = 0;
    const qsizetype n = display.size();
    while (i < n) {
        qsizetype j = i;
        while (j < n && simple(display[j]))
            ++j;
        if (j > i)
            p.drawText(QPointF(x + i * m_charWidth, baseline), display.mid(i, j - i).toString());
        if (j < n) {
            qsizetype len = 1;
            if (display[j].isHighSurrogate() && j + 1 < n && display[j + 1].isLowSurrogate())
                len = 2;
            p.drawText(QPointF(x + j * m_charWidth, baseline), display.mid(j, len).toString());
            j += len;
        }
        i = j;
    }
}

// --- events ---

bool TCodeEdit::event(QEvent *e)
{
    // Plain typing and caret keys belong to the editor even where a window shortcut uses them.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(e);
        const auto mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                key->accept();
                return true;
            default:
                if (!key->text().isEmpty() && key->text().at(0).unicode() >= 32) {
                    key->accept();
                    return true;
                }
            }
        }
    }
    return QAbstractScrollArea::event(e);
}

bool TCodeEdit::focusNextPrevChild(bool next)
{
    // With WantTabs the Tab key is typed; focus moves on with Shift+Tab or Ctrl+Tab only.
    if (m_wantTabs && next)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TCodeEdit::KeyMove(int key, bool shift, bool ctrl)
{
    const int count = m_lines.Count();
    QPoint pt = m_caret;
    const QString line = count > 0 ? m_lines.Strings(pt.y()) : QString();
    const int length = int(line.size());
    int pageShift = 0;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        pageShift = key == Qt::Key_PageUp ? -m_visibleLines : m_visibleLines;
        pt = QPoint(m_rememberedCol, pt.y() + pageShift);
        break;
    case Qt::Key_Home:
        pt = ctrl ? QPoint(0, 0) : QPoint(0, pt.y());
        break;
    case Qt::Key_End:
        if (ctrl && count > 0)
            pt = QPoint(m_lines.GetLineObj(count - 1).Length, count - 1);
        else
            pt = QPoint(length, pt.y());
        break;
    case Qt::Key_Left:
        if (pt.x() == 0) {
            if (pt.y() > 0)
                pt = QPoint(m_lines.GetLineObj(pt.y() - 1).Length, pt.y() - 1);
        } else if (ctrl) {
            int i = pt.x();
            while (i > 0 && line.at(i - 1).unicode() <= 32)
                --i;
            while (i > 0 && line.at(i - 1).unicode() > 32)
                --i;
            pt.setX(i);
        } else {
            pt.rx() -= 1;
        }
        break;
    case Qt::Key_Right:
        if (pt.x() >= length) {
            if (pt.y() < count - 1)
                pt = QPoint(0, pt.y() + 1);
        } else if (ctrl) {
            int i = pt.x();
            while (i < length && line.at(i).unicode() > 32)
                ++i;
            while (i < length && line.at(i).unicode() <= 32)
                ++i;
            pt.setX(i);
        } else {
            pt.rx() += 1;
        }
        break;
    case Qt::Key_Up:
        pt = QPoint(m_rememberedCol, pt.y() - 1);
        break;
    case Qt::Key_Down:
        pt = QPoint(m_rememberedCol, pt.y() + 1);
        break;
    default:
        return;
    }
    // A page key turns the page as well as moving the caret.
    if (pageShift != 0)
        ScrollTo(m_topLine + pageShift, m_leftCol);
    SetCaretPt(pt, !shift);
    MakeCaretVisible();
}

void TCodeEdit::keyPressEvent(QKeyEvent *e)
{
    int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    Q_EMIT OnKeyDown(&key, mods);
    if (key == 0) {
        e->accept();
        return;
    }
    if (mods & Qt::AltModifier) {
        e->ignore();
        return;
    }
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    e->accept();
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        KeyMove(key, shift, ctrl);
        return;
    case Qt::Key_Delete:
        if (shift && !ctrl)
            CutToClipboard();
        else if (!ctrl)
            CharOperation(7);
        return;
    case Qt::Key_Insert:
        if (ctrl && !shift)
            CopyToClipboard();
        else if (shift && !ctrl)
            PasteFromClipboard();
        return;
    case Qt::Key_Backspace:
        CharOperation(8);
        return;
    case Qt::Key_Tab:
        if (m_wantTabs && !ctrl)
            CharOperation(9);
        else
            e->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CharOperation(13);
        return;
    default:
        break;
    }
    if (ctrl) {
        switch (key) {
        case Qt::Key_A:
            SelectAll();
            break;
        case Qt::Key_C:
            CopyToClipboard();
            break;
        case Qt::Key_X:
            CutToClipboard();
            break;
        case Qt::Key_V:
            PasteFromClipboard();
            break;
        case Qt::Key_Z:
            shift ? Redo() : Undo();
            break;
        case Qt::Key_Y:
            Redo();
            break;
        default:
            e->ignore();
        }
        return;
    }
    const QString text = e->text();
    bool typed = false;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127)
            continue;
        CharOperation(c.unicode());
        typed = true;
    }
    if (!typed)
        e->ignore();
}

void TCodeEdit::inputMethodEvent(QInputMethodEvent *e)
{
    if (!e->commitString().isEmpty())
        InsertText(e->commitString());
    e->accept();
}

QVariant TCodeEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle:
        return CaretRect(m_caret).translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return m_caret.x();
    case Qt::ImSurroundingText:
        return m_lines.IsEmpty() ? QString() : m_lines.Strings(m_caret.y());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TCodeEdit::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    RestartBlink();
    Q_EMIT OnEnter();
}

void TCodeEdit::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    m_autoScrollTimer.stop();
    if (m_mouseState != TMouseState::Idle) {
        m_mouseState = TMouseState::Idle;
        viewport()->setCursor(Qt::IBeamCursor);
    }
    RestartBlink();
    Q_EMIT OnExit();
}

bool TCodeEdit::InsideSelection(const QPoint &pt) const
{
    const qint64 pos = PointToPos(pt.x(), pt.y());
    return SelLength() > 0 && pos >= SelStart() && pos < SelStart() + SelLength();
}

void TCodeEdit::mousePressEvent(QMouseEvent *e)
{
    const QPoint pixel = e->position().toPoint();
    Q_EMIT OnMouseDown(e->button(), e->modifiers(), pixel.x(), pixel.y());
    if (e->button() != Qt::LeftButton || pixel.x() < m_gutterWidth)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint pt = PixelToPoint(pixel);
    m_lastMousePixel = pixel;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (!m_readOnly && !shift && InsideSelection(pt)) {
        m_mouseState = TMouseState::Dragging;
        m_dropPt = pt;
        m_pressPixel = pixel;
        m_dragMoved = false;
        viewport()->setCursor(Qt::DragMoveCursor);
        viewport()->update();
        return;
    }
    m_mouseState = TMouseState::Selecting;
    SetCaretPt(pt, !shift);
}

void TCodeEdit::AutoScroll(const QPoint &pixel)
{
    int dy = 0;
    int dx = 0;
    if (pixel.y() < m_lineHeight)
        dy = -1;
    else if (pixel.y() > viewport()->height() - m_lineHeight)
        dy = 1;
    if (pixel.x() < m_gutterWidth + m_charWidth)
        dx = -1;
    else if (pixel.x() > viewport()->width() - m_charWidth)
        dx = 1;
    if (dx == 0 && dy == 0) {
        m_autoScrollTimer.stop();
        return;
    }
    ScrollTo(m_topLine + dy, m_leftCol + dx);
    // Keep scrolling while the pointer rests at the edge.
    if (!m_autoScrollTimer.isActive())
        m_autoScrollTimer.start(kAutoScrollMs, this);
}

void TCodeEdit::MouseTrack(const QPoint &pixel)
{
    const QPoint pt = PixelToPoint(pixel);
    if (m_mouseState == TMouseState::Selecting) {
        SetCaretPt(pt, false);
    } else if (m_mouseState == TMouseState::Dragging) {
        m_dropPt = pt;
        if ((pixel - m_pressPixel).manhattanLength() >= QApplication::startDragDistance())
            m_dragMoved = true;
        viewport()->update();
    }
}

void TCodeEdit::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton) || m_mouseState == TMouseState::Idle)
        return;
    m_lastMousePixel = e->position().toPoint();
    AutoScroll(m_lastMousePixel);
    MouseTrack(m_lastMousePixel);
}

void TCodeEdit::FinishDrag(const QPoint &pixel)
{
    const QPoint pt = PixelToPoint(pixel);
    if (!m_dragMoved) {
        // Pressed and released in place: a click inside the selection, not a drag.
        SetCaretPt(pt, true);
        return;
    }
    // Released outside the control: nothing is moved.
    if (!viewport()->rect().contains(pixel)) {
        viewport()->update();
        return;
    }
    qint64 drop = PointToPos(pt.x(), pt.y());
    const qint64 start = SelStart();
    const qint64 end = start + SelLength();
    if (drop >= start && drop <= end) {
        viewport()->update();
        return;
    }
    TEditScope scope(this, true);
    const QString text = GetSelText();
    RemoveSelection(true);
    if (drop > end)
        drop -= end - start;
    SetPositions(drop, drop);
    Insert(text);
}

void TCodeEdit::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_autoScrollTimer.stop();
    const TMouseState state = m_mouseState;
    m_mouseState = TMouseState::Idle;
    viewport()->setCursor(Qt::IBeamCursor);
    if (state == TMouseState::Dragging)
        FinishDrag(e->position().toPoint());
    viewport()->update();
}

void TCodeEdit::SelectWordAt(const QPoint &pt)
{
    if (m_lines.IsEmpty())
        return;
    const QString line = m_lines.Strings(pt.y());
    int start = pt.x();
    int end = pt.x();
    while (start > 0 && IsWordChar(line.at(start - 1)))
        --start;
    while (end < line.size() && IsWordChar(line.at(end)))
        ++end;
    SetPositions(PointToPos(start, pt.y()), PointToPos(end, pt.y()));
    m_rememberedCol = m_caret.x();
    RestartBlink();
    ReportChanges();
}

void TCodeEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPoint pixel = e->position().toPoint();
    m_mouseState = TMouseState::Idle;
    if (e->button() == Qt::LeftButton && pixel.x() >= m_gutterWidth)
        SelectWordAt(PixelToPoint(pixel));
    Q_EMIT OnDblClick();
}

void TCodeEdit::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu menu(this);
    const bool editable = !m_readOnly;
    const bool selected = SelLength() > 0;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    const auto add = [&](const QString &text, void (TCodeEdit::*slot)(), bool enabled) {
        QAction *action = menu.addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    add(tr("Undo"), &TCodeEdit::Undo, editable && CanUndo());
    add(tr("Redo"), &TCodeEdit::Redo, editable && CanRedo());
    menu.addSeparator();
    add(tr("Cut"), &TCodeEdit::CutToClipboard, editable && selected);
    add(tr("Copy"), &TCodeEdit::CopyToClipboard, selected);
    add(tr("Paste"), &TCodeEdit::PasteFromClipboard, editable && mime && mime->hasText());
    menu.addSeparator();
    add(tr("Select All"), &TCodeEdit::SelectAll, !m_lines.IsEmpty());
    menu.exec(e->globalPos());
}

bool TCodeEdit::AcceptsFileDrops() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TCodeEdit::OnDropFiles));
}

void TCodeEdit::dragEnterEvent(QDragEnterEvent *e)
{
    if (AcceptsFileDrops() && !FirstLocalFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TCodeEdit::dragMoveEvent(QDragMoveEvent *e)
{
    if (AcceptsFileDrops() && !FirstLocalFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TCodeEdit::dropEvent(QDropEvent *e)
{
    const QString name = FirstLocalFile(e->mimeData());
    if (!AcceptsFileDrops() || name.isEmpty()) {
        e->ignore();
        return;
    }
    bool accepted = false;
    Q_EMIT OnDropFiles(name, &accepted);
    if (accepted)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TCodeEdit::timerEvent(QTimerEvent *e)
{
    if (e->timerId() == m_blinkTimer.timerId()) {
        m_caretOn = !m_caretOn;
        viewport()->update(CaretRect(m_caret).adjusted(-1, -1, 1, 1));
        return;
    }
    if (e->timerId() == m_autoScrollTimer.timerId()) {
        if (m_mouseState == TMouseState::Idle) {
            m_autoScrollTimer.stop();
            return;
        }
        AutoScroll(m_lastMousePixel);
        MouseTrack(m_lastMousePixel);
        return;
    }
    QAbstractScrollArea::timerEvent(e);
}

void TCodeEdit::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
    viewport()->update();
}

void TCodeEdit::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        Measure();
        UpdateGutter();
        UpdateScrollBars();
        viewport()->update();
    }
}
