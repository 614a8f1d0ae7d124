// The file comparison view: loading, comparing on a worker thread, laying the result out in the
// two panes, navigation, block copying, saving and the report.
#include "compare/FileView.h"

#include "compare/CodeEditor.h"
#include "compare/core/FileCompare.h"
#include "platform/AtomicFile.h"
#include "platform/FormSetup.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

const QColor kCaptionChanged(0xE0, 0xE0, 0xCC); // pale yellow: the pane's text was changed
constexpr int kMarkerWidth = 14;

int Digits(int n)
{
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

bool DefaultAsk(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
        QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void DefaultInform(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

int DefaultChoose(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDiffMarker

TDiffMarker::TDiffMarker(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pbMarker"));
    setFixedWidth(kMarkerWidth);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDiffMarker::SetImage(const QImage &image)
{
    m_image = image;
    update();
}

void TDiffMarker::SetPosition(int topLine, int visibleLines, int lineCount)
{
    m_topLine = topLine;
    m_visibleLines = visibleLines;
    m_lineCount = lineCount;
    update();
}

int TDiffMarker::MarkerY() const
{
    if (m_lineCount <= 0)
        return 0;
    return int((qint64(m_visibleLines / 2) + m_topLine) * height() / m_lineCount);
}

void TDiffMarker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (!m_image.isNull())
        p.drawImage(rect(), m_image);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_lineCount > 0)
        p.fillRect(QRect(0, std::clamp(MarkerY(), 0, std::max(0, height() - 2)), width(), 2), Qt::black);
}

void TDiffMarker::mousePressEvent(QMouseEvent *e)
{
    if (height() > 0)
        Q_EMIT Clicked(std::clamp(e->position().y() / height(), 0.0, 1.0));
}

// ---------------------------------------------------------------------------------------------
// TFilesFrame

TFilesFrame::TFilesFrame(QWidget *parent)
    : QWidget(parent)
    , m_ask(&DefaultAsk)
    , m_choose(&DefaultChoose)
    , m_inform(&DefaultInform)
    , m_findReplace(this)
{
    setObjectName(QStringLiteral("FilesFrame"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    m_panesLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_panesLayout->setSpacing(3);
    outer->addLayout(m_panesLayout, 1);
    m_marker = new TDiffMarker(this);
    m_marker->hide();
    outer->addWidget(m_marker);

    for (int side = 0; side < 2; ++side) {
        m_sideBox[side] = new QWidget(this);
        auto *box = new QVBoxLayout(m_sideBox[side]);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        m_caption[side] = new QLabel(side == 0 ? QStringLiteral("  File 1") : QStringLiteral("  File 2"));
        m_caption[side]->setObjectName(
            side == 0 ? QStringLiteral("pnlCaption1") : QStringLiteral("pnlCaption2"));
        m_caption[side]->setAutoFillBackground(true);
        m_caption[side]->setFrameShape(QFrame::Panel);
        m_caption[side]->setFrameShadow(QFrame::Raised);
        m_caption[side]->setMargin(2);
        m_caption[side]->setTextFormat(Qt::PlainText);
        m_caption[side]->setMinimumWidth(40);
        m_caption[side]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The file's encoding and line ends, beside its name.
        m_fileInfo[side] = new QLabel(m_sideBox[side]);
        m_fileInfo[side]->setObjectName(
            side == 0 ? QStringLiteral("lblFileInfo1") : QStringLiteral("lblFileInfo2"));
        m_fileInfo[side]->setTextFormat(Qt::PlainText);
        m_fileInfo[side]->setMargin(2);
        auto *captionRow = new QHBoxLayout;
        captionRow->setContentsMargins(0, 0, 0, 0);
        captionRow->setSpacing(0);
        captionRow->addWidget(m_caption[side], 1);
        captionRow->addWidget(m_fileInfo[side]);
        box->addLayout(captionRow);
        m_pane[side] = new TCodeEdit(m_sideBox[side]);
        m_pane[side]->setObjectName(side == 0 ? QStringLiteral("Diff1") : QStringLiteral("Diff2"));
        box->addWidget(m_pane[side], 1);
        m_panesLayout->addWidget(m_sideBox[side], 1);

        TCodeEdit *pane = m_pane[side];
        connect(pane, &TCodeEdit::OnChange, this, [this, side] { PaneChanged(side); });
        connect(pane, &TCodeEdit::OnEnter, this, [this, side] { PaneEntered(side); });
        connect(pane, &TCodeEdit::OnExit, this, [this, side] { PaneLeft(side); });
        connect(pane, &TCodeEdit::OnScroll, this, [this, side] { PaneScrolled(side); });
        connect(pane, &TCodeEdit::OnCaretPtChange, this, &TFilesFrame::UpdateCommands);
        connect(pane, &TCodeEdit::OnSelectionChange, this, &TFilesFrame::UpdateCommands);
        connect(pane, &TCodeEdit::OnPaintLeftMargin, this,
            [this](
                QPainter *canvas, const QRect &rect, int, int tag) { PaintLeftMargin(canvas, rect, tag); });
        connect(pane, &TCodeEdit::OnDropFiles, this, [this, side](const QString &name, bool *accepted) {
            *accepted = QFileInfo(name).isFile() && KeepOrSaveEdits(side);
            if (!*accepted)
                return;
            LoadFile(side, name);
            window()->raise();
            window()->activateWindow();
        });
        connect(pane, &TCodeEdit::OnKeyDown, this, [this, side](int *key, Qt::KeyboardModifiers mods) {
            if (!m_compared
                || (mods & (Qt::ControlModifier | Qt::AltModifier))
                    != (Qt::ControlModifier | Qt::AltModifier))
                return;
            if ((*key == Qt::Key_Right && side == 0) || (*key == Qt::Key_Left && side == 1)) {
                CopyBlock(side);
                *key = 0;
            }
        });
        SetSideModified(side, false);
    }
    connect(m_marker, &TDiffMarker::Clicked, this, [this](double fraction) {
        const int count = m_pane[0]->Lines().Count();
        m_pane[0]->SetTopLine(int(fraction * count) - m_pane[0]->VisibleLines() / 2);
    });
    connect(&m_diff, &TDiff::OnProgress, this, [this](int percent) {
        if (m_comparing)
            SetStatus(QStringLiteral("Approx. %1% complete").arg(percent));
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && m_reloadOnActivate)
            ReloadChangedFiles();
    });
    PrepareForm(this);
}

TFilesFrame::~TFilesFrame()
{
    // QWidget's destructor deletes the panes after this part of the frame is gone, and a pane
    // that has the focus reports losing it on the way out: nothing of the frame may answer then.
    for (TCodeEdit *pane : m_pane)
        pane->disconnect(this);
}

QColor TFilesFrame::WindowColor() const
{
    return palette().color(QPalette::Base);
}

QColor TFilesFrame::KindColor(TRowKind kind) const
{
    switch (kind) {
    case rkAdded:
        return m_options.AddColor;
    case rkModified:
        return m_options.ModColor;
    case rkDeleted:
        return m_options.DelColor;
    case rkEqual:
        break;
    }
    return WindowColor();
}

QRgb TFilesFrame::LineColor(int side, int line) const
{
    return m_pane[side]->Lines().GetLineObj(line).Color & 0xFFFFFFu;
}

int TFilesFrame::ActiveSide() const
{
    if (m_pane[1]->hasFocus())
        return 1;
    if (m_pane[0]->hasFocus())
        return 0;
    return m_activeSide;
}

void TFilesFrame::SetStatus(const QString &text)
{
    Q_EMIT StatusText(text);
}

void TFilesFrame::SetSideModified(int side, bool modified)
{
    m_side[side].Modified = modified;
    QPalette pal = m_caption[side]->palette();
    pal.setColor(QPalette::Window, modified ? kCaptionChanged : palette().color(QPalette::Button));
    pal.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
    m_caption[side]->setPalette(pal);
    UpdateCommands();
}

void TFilesFrame::PaneChanged(int side)
{
    if (!m_pane[side]->CharMarks().empty())
        m_pane[side]->SetCharMarks({});
    const bool modified = m_pane[side]->Lines().Modified();
    if (modified != m_side[side].Modified)
        SetSideModified(side, modified);
    else
        UpdateCommands();
}

void TFilesFrame::PaneEntered(int side)
{
    m_activeSide = side;
    if (m_compared && m_rememberedLine >= 0 && m_rememberedLine < m_pane[side]->Lines().Count())
        m_pane[side]->SetCaretPt(QPoint(0, m_rememberedLine), true);
    UpdateCommands();
}

void TFilesFrame::PaneLeft(int side)
{
    const TCodeEdit *pane = m_pane[side];
    const int line = pane->CaretPt().y();
    const bool visible = line >= pane->TopLine() && line <= pane->TopLine() + pane->VisibleLines();
    m_rememberedLine = visible ? line : -1;
}

void TFilesFrame::PaneScrolled(int side)
{
    if (m_syncScroll && !m_syncGuard) {
        m_syncGuard = true;
        m_pane[1 - side]->SetTopLine(m_pane[side]->TopLine());
        m_pane[1 - side]->SetLeftCol(m_pane[side]->LeftCol());
        m_syncGuard = false;
    }
    m_marker->SetPosition(m_pane[0]->TopLine(), m_pane[0]->VisibleLines(), m_pane[0]->Lines().Count());
}

void TFilesFrame::PaintLeftMargin(QPainter *canvas, const QRect &rect, int tag)
{
    if (tag == 0)
        return;
    // The rectangle stops 3 pixels short of the gutter's edge; the number stands 4 pixels short.
    canvas->drawText(rect.adjusted(0, 0, -1, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(tag));
}

void TFilesFrame::SetSynchronised(bool on)
{
    m_syncScroll = on;
    m_marker->setVisible(on);
    if (on)
        PaneScrolled(0);
}

// Reading, decoding and splitting a file touches no widget, so the two files of a pair are read
// on two threads at once.
TFilesFrame::TSide TFilesFrame::ReadSide(const QString &path, QString *error)
{
    TSide side;
    // A pipe or a device would be read until some other program closes it: the window takes
    // regular files only.
    const QFileInfo info(path);
    if (info.exists() && !info.isDir() && !info.isFile()) {
        *error = QStringLiteral("%1: Not a regular file (a pipe, socket or device)").arg(path);
        return side;
    }
    if (!LoadCompareFile(path, &side.File, error)) {
        side.File.Path.clear();
        return side;
    }
    // A binary file is compared byte for byte, never shown as text.
    if (!side.File.Binary) {
        side.Text = DecodeFileText(side.File);
        side.TextLines = SplitTextLines(side.Text);
    }
    return side;
}

bool TFilesFrame::LoadFile(int side, const QString &path)
{
    if (m_comparing)
        return false;
    QString error;
    TSide read = ReadSide(path, &error);
    return ShowSide(side, std::move(read), error);
}

bool TFilesFrame::LoadFiles(const QString &path1, const QString &path2)
{
    if (m_comparing)
        return false;
    QString error[2];
    TSide read[2];
    QThread *other = QThread::create([&] { read[1] = ReadSide(path2, &error[1]); });
    other->start();
    read[0] = ReadSide(path1, &error[0]);
    other->wait();
    delete other;
    const bool second = ShowSide(1, std::move(read[1]), error[1]);
    const bool first = ShowSide(0, std::move(read[0]), error[0]);
    return first && second;
}

bool TFilesFrame::ShowSide(int side, TSide read, const QString &error)
{
    // A side never keeps the fillers of a comparison that is no longer shown.
    if (m_compared)
        DropLayout(1 - side);
    m_compared = false;
    m_changes.clear();
    m_notes.clear();
    m_heuristic = false;
    SetSynchronised(false);
    if (read.File.Path.isEmpty()) {
        // Nothing of an earlier file or comparison may pass for this one.
        ClearSide(side);
        m_summary = error;
        SetStatus(error);
        UpdateCommands();
        m_inform(this, error);
        return false;
    }
    TSide &s = m_side[side];
    s.File = std::move(read.File);
    s.Text = std::move(read.Text);
    s.TextLines = std::move(read.TextLines);
    const QString path = s.File.Path;
    ShowFileLines(side);
    // A binary file is not shown, so nothing typed may take its place.
    m_pane[side]->SetReadOnly(s.File.Binary);
    s.StartFolder = QFileInfo(path).absolutePath();
    const QString kind = s.File.Binary
        ? QStringLiteral("binary")
        : EncodingName(s.File.Encoding) + QStringLiteral(", ") + LineEndStyle(s.File.Text());
    m_caption[side]->setText(QStringLiteral("  ") + path);
    m_fileInfo[side]->setText(kind + QStringLiteral("  "));
    m_caption[side]->setToolTip(path);
    SetSideModified(side, false);
    m_pane[side]->setFocus();
    m_activeSide = side;
    m_summary.clear();
    SetStatus(QString());
    UpdateCommands();
    return true;
}

QString TFilesFrame::FileInfo(int side) const
{
    return m_fileInfo[side]->text().trimmed();
}

// The side's file as it was read, one pane line a file line, numbered by the pane.
void TFilesFrame::ShowFileLines(int side)
{
    TSide &s = m_side[side];
    TCodeEdit *pane = m_pane[side];
    pane->SetCharMarks({});
    pane->SetColor(WindowColor());
    const QRgb window = WindowColor().rgb();
    pane->Lines().SetLines(s.Text, int(s.TextLines.size()), [&s, window](int i) {
        const TLineSpan &span = s.TextLines[size_t(i)];
        return TLines::TLineLayout {span.Start, int(span.Length), window, i + 1};
    });
    pane->SetAutoLineNum(true);
}

// Takes the comparison's layout off a side: its fillers go, and so do its colours. Edits made
// since stay.
void TFilesFrame::DropLayout(int side)
{
    TCodeEdit *pane = m_pane[side];
    if (!m_side[side].Modified) {
        ShowFileLines(side);
        return;
    }
    TLines &lines = pane->Lines();
    pane->SetCharMarks({});
    lines.BeginUpdate();
    for (int i = lines.Count() - 1; i >= 0; --i) {
        const TLineObj obj = lines.GetLineObj(i);
        if (obj.Tag == 0 && !obj.Modified)
            lines.Delete(i);
        else
            lines.SetLineColor(i, WindowColor());
    }
    pane->SetAutoLineNum(true);
    lines.EndUpdate();
    SetSideModified(side, true);
}

void TFilesFrame::ClearSide(int side)
{
    TSide &s = m_side[side];
    const QString folder = s.StartFolder;
    s = TSide();
    s.StartFolder = folder;
    m_pane[side]->SetCharMarks({});
    m_pane[side]->SetReadOnly(false);
    m_pane[side]->Lines().Clear();
    m_pane[side]->SetAutoLineNum(true);
    m_caption[side]->setText(side == 0 ? QStringLiteral("  File 1") : QStringLiteral("  File 2"));
    m_caption[side]->setToolTip(QString());
    m_fileInfo[side]->clear();
    SetSideModified(side, false);
}

bool TFilesFrame::CanCompare() const
{
    const auto ready
        = [this](int side) { return !m_pane[side]->Lines().IsEmpty() || m_side[side].File.Binary; };
    return !m_comparing && ready(0) && ready(1);
}

bool TFilesFrame::Compare()
{
    if (!CanCompare())
        return false;
    if ((m_side[0].Modified || m_side[1].Modified)
        && !m_ask(
            this, QStringLiteral("Changes will be lost if you proceed with this compare.\nContinue? ...")))
        return false;
    for (TCodeEdit *pane : m_pane)
        pane->SetColor(WindowColor());
    const bool ignoreCase = m_options.IgnoreCase;
    const bool ignoreBlanks = m_options.IgnoreBlanks;
    TCompareSettings settings;
    settings.IgnoreCase = ignoreCase;
    settings.IgnoreBlanks = ignoreBlanks;
    settings.IgnoreEol = m_options.IgnoreEol;
    settings.Minimal = m_options.Minimal;
    // A side that was edited but not saved is compared as the file on disk, which is what the
    // question above warned of; a side without a file compares the pane's text (its own lines,
    // not the fillers of an earlier comparison).
    for (int side = 0; side < 2; ++side) {
        if (m_side[side].File.Path.isEmpty()) {
            const TLines &lines = m_pane[side]->Lines();
            QStringList own;
            for (int i = 0; i < lines.Count(); ++i) {
                const TLineObj obj = lines.GetLineObj(i);
                if (obj.Tag != 0 || obj.Modified)
                    own << lines.Strings(i);
            }
            m_side[side].File.SetBytes(own.join(QLatin1Char('\n')).toUtf8());
            m_side[side].Text = DecodeUtf8(m_side[side].File.Bytes);
            m_side[side].TextLines = SplitTextLines(m_side[side].Text);
        }
    }
    TFileComparison result;

    m_comparing = true;
    UpdateCommands();
    bool ok = false;
    {
        QEventLoop loop;
        QThread *worker = QThread::create([&] {
            try {
                ok = CompareFiles(m_diff, m_side[0].File, m_side[1].File, settings, &result);
            } catch (const std::bad_alloc &) {
                ok = false;
            }
        });
        connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        // The engine clears its cancel flag when it starts, so a "Cancel" that comes before the
        // worker got going is passed on again until the comparison ends.
        QTimer repeat;
        connect(&repeat, &QTimer::timeout, this, [this] {
            if (m_cancelRequested)
                m_diff.Cancel();
        });
        repeat.start(20);
        m_cancelRequested = false;
        worker->start(QThread::LowPriority);
        loop.exec();
        worker->wait();
        delete worker;
    }
    m_comparing = false;
    if (!ok) {
        SetStatus(QStringLiteral("Compare cancelled."));
        UpdateCommands();
        return false;
    }
    m_changes = std::move(result.Changes);
    m_notes = result.Notes;
    m_heuristic = result.Heuristic;
    m_compared = true;
    if (result.Binary) {
        // Nothing to lay out: the verdict is the whole result.
        m_compared = false;
        m_summary = result.Differ() ? QStringLiteral("  ") + m_notes.join(QStringLiteral("; "))
                                    : QStringLiteral("  No differences.");
        SetStatus(m_summary);
        UpdateCommands();
        return true;
    }
    LayOut();
    SetSynchronised(true);
    SetSideModified(0, false);
    SetSideModified(1, false);
    // Files whose lines are all equal but that differ otherwise are not "No differences".
    const TDiffCounts counts = CountChanges(m_changes);
    m_summary = counts.Any() || m_notes.isEmpty() ? DiffSummary(counts, ignoreCase, ignoreBlanks)
                                                  : QStringLiteral("  ");
    if (!m_notes.isEmpty())
        m_summary += (counts.Any() ? QStringLiteral("  ") : QString()) + m_notes.join(QStringLiteral("; "));
    if (m_heuristic)
        m_summary += QStringLiteral("  (quick search)");
    SetStatus(m_summary);
    m_rememberedLine = -1;
    m_pane[0]->setFocus();
    m_activeSide = 0;
    UpdateCommands();
    return true;
}

void TFilesFrame::CancelCompare()
{
    if (!m_comparing)
        return;
    m_cancelRequested = true;
    m_diff.Cancel();
}

bool TFilesFrame::RebuildPanes()
{
    if (!m_compared)
        return false;
    // Laid out again from the files, the panes lose what was typed into them.
    if ((m_side[0].Modified || m_side[1].Modified)
        && !m_ask(this,
            QStringLiteral(
                "The panes are laid out again and the changes made in them will be lost.\nContinue? ...")))
        return false;
    LayOut();
    SetSideModified(0, false);
    SetSideModified(1, false);
    return true;
}

void TFilesFrame::LayOut()
{
    const std::vector<TAlignedRow> rows
        = AlignRows(m_changes, m_side[0].File.Count(), m_side[1].File.Count(), m_options.ShowDiffsOnly);
    m_diffsOnlyLayout = m_options.ShowDiffsOnly;
    const QRgb colors[4]
        = {WindowColor().rgb(), m_options.AddColor.rgb(), m_options.ModColor.rgb(), m_options.DelColor.rgb()};
    for (int side = 0; side < 2; ++side) {
        const TSide &s = m_side[side];
        TCodeEdit *pane = m_pane[side];
        TLines &lines = pane->Lines();
        lines.BeginUpdate();
        pane->SetColor(WindowColor());
        // The panes share the decoded file text; a filler is an empty line of the window's colour
        // (or its block's) and no number.
        lines.SetLines(s.Text, int(rows.size()), [&](int i) {
            const TAlignedRow &row = rows[size_t(i)];
            const int line = side == 0 ? row.Left : row.Right;
            TLines::TLineLayout layout;
            layout.Color = colors[row.Kind];
            if (line >= 0) {
                const TLineSpan &span = s.TextLines[size_t(line)];
                layout.Start = span.Start;
                layout.Length = int(span.Length);
                layout.Tag = line + 1;
            }
            return layout;
        });
        pane->SetAutoLineNum(false);
        pane->SetGutterWidth((Digits(s.File.Count()) + 1) * pane->CharWidth());
        lines.EndUpdate();
    }
    MarkChangedCharacters(rows);
    BuildMarker(rows);
    PaneScrolled(0);
}

// Within each pair of modified lines, what lies between their common start and common end.
void TFilesFrame::MarkChangedCharacters(const std::vector<TAlignedRow> &rows)
{
    std::unordered_map<int, std::pair<int, int>> marks[2];
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Kind != rkModified)
            continue;
        const QStringView a = m_pane[0]->Lines().View(int(i));
        const QStringView b = m_pane[1]->Lines().View(int(i));
        qsizetype head = 0;
        while (head < a.size() && head < b.size() && a[head] == b[head])
            ++head;
        qsizetype tail = 0;
        while (tail < a.size() - head && tail < b.size() - head
            && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
            ++tail;
        if (head + tail < a.size())
            marks[0][int(i)] = {int(head), int(a.size() - tail)};
        if (head + tail < b.size())
            marks[1][int(i)] = {int(head), int(b.size() - tail)};
    }
    for (int side = 0; side < 2; ++side)
        m_pane[side]->SetCharMarks(std::move(marks[side]));
}

void TFilesFrame::BuildMarker(const std::vector<TAlignedRow> &rows)
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int height = std::max(1, screen ? screen->geometry().height() : 1024);
    m_markerImage = QImage(kMarkerWidth, height, QImage::Format_RGB32);
    m_markerImage.fill(WindowColor());
    const double step = rows.empty() ? 0 : double(height) / double(rows.size());
    // A line is 2 pixels high, or as high as its share of the strip when the file is short,
    // so that a block of a short file is not lost when the bitmap is shrunk to the strip.
    const int thickness = std::max(2, int(std::ceil(step)));
    QPainter p(&m_markerImage);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Kind == rkEqual)
            continue;
        const int y = std::min(height - 2, int(std::lround(step * double(i))));
        p.fillRect(QRect(0, y, kMarkerWidth, thickness), KindColor(rows[i].Kind));
    }
    p.end();
    m_marker->SetImage(m_markerImage);
}

void TFilesFrame::NextDiff()
{
    TCodeEdit *pane = m_pane[ActiveSide()];
    const int count = pane->Lines().Count();
    const QRgb background = pane->Color().rgb() & 0xFFFFFFu;
    const int side = ActiveSide();
    int i = pane->CaretPt().y();
    if (count == 0 || i >= count) {
        QApplication::beep();
        return;
    }
    const QRgb own = LineColor(side, i);
    while (i < count && LineColor(side, i) == own)
        ++i;
    while (i < count && LineColor(side, i) == background)
        ++i;
    if (i >= count) {
        QApplication::beep();
        return;
    }
    const QRgb found = LineColor(side, i);
    int end = i;
    while (end + 1 < count && LineColor(side, end + 1) == found)
        ++end;
    pane->SetCaretPt(QPoint(0, i), true);
    if (end > pane->TopLine() + pane->VisibleLines() - 1 || i < pane->TopLine())
        pane->SetTopLine(i);
}

void TFilesFrame::PrevDiff()
{
    const int side = ActiveSide();
    TCodeEdit *pane = m_pane[side];
    const int count = pane->Lines().Count();
    const QRgb background = pane->Color().rgb() & 0xFFFFFFu;
    int i = pane->CaretPt().y();
    if (count == 0 || i >= count) {
        QApplication::beep();
        return;
    }
    const QRgb own = LineColor(side, i);
    while (i >= 0 && LineColor(side, i) == own)
        --i;
    while (i >= 0 && LineColor(side, i) == background)
        --i;
    if (i < 0) {
        QApplication::beep();
        return;
    }
    const QRgb found = LineColor(side, i);
    while (i > 0 && LineColor(side, i - 1) == found)
        --i;
    pane->SetCaretPt(QPoint(0, i), true);
    pane->MakeCaretVisible();
}

bool TFilesFrame::CanCopyBlock(int fromSide) const
{
    if (!m_compared)
        return false;
    const TCodeEdit *pane = m_pane[fromSide];
    const int line = pane->CaretPt().y();
    if (line >= pane->Lines().Count())
        return false;
    return LineColor(fromSide, line) != (pane->Color().rgb() & 0xFFFFFFu);
}

bool TFilesFrame::CopyBlock(int fromSide)
{
    if (!CanCopyBlock(fromSide))
        return false;
    TCodeEdit *source = m_pane[fromSide];
    TCodeEdit *target = m_pane[1 - fromSide];
    const int count = source->Lines().Count();
    const int line = source->CaretPt().y();
    const QRgb color = LineColor(fromSide, line);
    int first = line;
    while (first > 0 && LineColor(fromSide, first - 1) == color)
        --first;
    int last = line;
    while (last + 1 < count && LineColor(fromSide, last + 1) == color)
        ++last;
    if (target->Lines().Count() <= last || LineColor(1 - fromSide, first) != color
        || LineColor(1 - fromSide, last) != color)
        return false;
    // The block's lines with the line break after the last, when there is one.
    const auto range = [first, last](const TCodeEdit *pane) {
        const qint64 from = pane->PointToPos(0, first);
        const qint64 to = last + 1 < pane->Lines().Count()
            ? pane->PointToPos(0, last + 1)
            : pane->PointToPos(pane->Lines().View(last).size(), last);
        return std::pair {from, to};
    };
    const auto [from, to] = range(source);
    source->SetSelStart(from);
    source->SetSelLength(to - from);
    if (to > from)
        source->CopyToClipboard();
    else
        QGuiApplication::clipboard()->clear();
    const auto [targetFrom, targetTo] = range(target);
    target->SetSelStart(targetFrom);
    target->SetSelLength(targetTo - targetFrom);
    if (to > from)
        target->PasteFromClipboard();
    else
        target->ClearSelection();
    return true;
}

void TFilesFrame::SetHorzSplit(bool horizontal)
{
    m_options.HorzSplit = horizontal;
    m_panesLayout->setDirection(horizontal ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    UpdateCommands();
}

bool TFilesFrame::SaveSide(int side, const QString &path)
{
    const TLines &lines = m_pane[side]->Lines();
    const TCompareFile &file = m_side[side].File;
    if (file.Binary) {
        m_inform(this, QStringLiteral("%1 is a binary file; it is not edited here.").arg(file.Path));
        return false;
    }
    if (m_compared && m_diffsOnlyLayout) {
        // The equal lines are not in the pane: writing it would drop them from the file.
        m_inform(this,
            QStringLiteral("Only the differences are shown.\nSwitch \"Show Diffs Only\" off to save %1.")
                .arg(path));
        return false;
    }
    // Each line the file had keeps its own line end, and the last line its final newline or the
    // lack of one; a new line takes the end of the file's first line (LF for a file with none).
    const std::string_view firstEnd = file.Count() > 0 ? file.LineEnd(0) : std::string_view();
    const QString defaultEnd = firstEnd.empty() ? QStringLiteral("\n") : QString::fromLatin1(firstEnd);
    std::vector<int> kept;
    kept.reserve(size_t(lines.Count()));
    for (int i = 0; i < lines.Count(); ++i) {
        const TLineObj obj = lines.GetLineObj(i);
        if (obj.Tag == 0 && !obj.Modified)
            continue; // a filler
        kept.push_back(i);
    }
    QString text;
    text.reserve(m_side[side].Text.size() + 1024);
    for (size_t k = 0; k < kept.size(); ++k) {
        const int i = kept[k];
        text += lines.View(i);
        const int tag = lines.GetLineObj(i).Tag;
        const std::string_view own
            = tag > 0 && tag <= file.Count() ? file.LineEnd(tag - 1) : std::string_view();
        const QString end = own.empty() ? defaultEnd : QString::fromLatin1(own);
        if (k + 1 < kept.size() || file.FinalNewline())
            text += end;
    }
    QByteArray bytes;
    if (!EncodeText(text, file.Encoding, &bytes, true)) {
        if (!m_ask(this,
                QStringLiteral("%1 holds characters that %2 cannot hold.\nSave it as UTF-8?")
                    .arg(path, EncodingName(file.Encoding))))
            return false;
        EncodeText(text, TTextEncoding::Utf8, &bytes, false);
    }
    QString error;
    if (!writeFileAtomically(path, bytes, &error)) {
        m_inform(this, error);
        return false;
    }
    LoadFile(side, path);
    return true;
}

bool TFilesFrame::SaveReport(const QString &path, const QDateTime &now)
{
    if (!m_compared)
        return false;
    const std::string report
        = DiffReport(m_side[0].File, m_side[1].File, m_changes, now, m_notes, m_heuristic);
    QString error;
    if (!writeFileAtomically(path, QByteArray(report.data(), qsizetype(report.size())), &error)) {
        m_inform(this, error);
        return false;
    }
    return true;
}

void TFilesFrame::ReloadChangedFiles()
{
    for (int side = 0; side < 2; ++side) {
        TCompareFile &file = m_side[side].File;
        if (file.Path.isEmpty())
            continue;
        const QFileInfo info(file.Path);
        if (!info.isFile() || info.lastModified() == file.Modified)
            continue;
        // Edits made here are not thrown away unasked because another program touched the file.
        if (m_side[side].Modified
            && !m_ask(this,
                file.Path
                    + QStringLiteral(
                        "\nhas been changed on disk.\nReload it and lose the changes made here?"))) {
            file.Modified = info.lastModified(); // asked once for this change
            continue;
        }
        LoadFile(side, file.Path);
    }
}

bool TFilesFrame::KeepOrSaveEdits(int side)
{
    if (!m_side[side].Modified)
        return true;
    const int answer = m_choose(
        this, QStringLiteral("Save changes to\n") + m_caption[side]->text() + QStringLiteral(" ?  "));
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        SaveClick(side);
    return answer == QMessageBox::No || !m_side[side].Modified;
}

void TFilesFrame::OpenClick(int side)
{
    if (!KeepOrSaveEdits(side))
        return;
    const QString path = QFileDialog::getOpenFileName(this,
        side == 0 ? QStringLiteral("Open File 1") : QStringLiteral("Open File 2"), m_side[side].StartFolder);
    if (!path.isEmpty())
        LoadFile(side, path);
}

void TFilesFrame::SaveClick(int side)
{
    if (!m_side[side].Modified)
        return;
    const QString path = QFileDialog::getSaveFileName(this,
        side == 0 ? QStringLiteral("Save File 1") : QStringLiteral("Save File 2"),
        m_side[side].File.Path.isEmpty() ? m_side[side].StartFolder : m_side[side].File.Path);
    if (!path.isEmpty())
        SaveSide(side, path);
}

void TFilesFrame::SaveReportClick()
{
    if (!m_compared)
        return;
    QFileDialog dialog(this, QStringLiteral("Save Compare Report"),
        QFileInfo(m_side[0].File.Path).absolutePath(), QStringLiteral("Text Files (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveReport(dialog.selectedFiles().first(), QDateTime::currentDateTime());
}

void TFilesFrame::FontClick()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(
        &ok, m_pane[0]->Font(), this, QStringLiteral("Font"), QFontDialog::MonospacedFonts);
    if (!ok)
        return;
    for (TCodeEdit *pane : m_pane)
        pane->SetFont(font);
    if (m_compared)
        for (TCodeEdit *pane : m_pane)
            pane->SetGutterWidth((Digits(m_side[pane == m_pane[1]].File.Count()) + 1) * pane->CharWidth());
}

// --- commands ---

void TFilesFrame::Bind(const TDiffCommands &commands)
{
    Unbind();
    m_commands = commands;
    m_binding = new QObject(this);
    QObject *ctx = m_binding;
    const TDiffCommands &c = m_commands;
    const auto on = [ctx](QAction *action, auto handler) {
        if (action)
            connect(action, &QAction::triggered, ctx, handler);
    };
    c.Open1->setText(QStringLiteral("Op&en File 1"));
    c.Open1->setToolTip(QStringLiteral("Open File 1"));
    c.Open2->setText(QStringLiteral("Ope&n File 2"));
    c.Open2->setToolTip(QStringLiteral("Open File 2"));
    c.Folder->setToolTip(QStringLiteral("Toggle to Folder View"));
    c.CompareFiles->setVisible(false);
    for (QAction *a : {c.Save1, c.Save2, c.SaveReport, c.Next, c.Prev, c.CopyRight, c.CopyLeft, c.HorzSplit,
             c.FindNext, c.Replace, c.Font, c.Undo, c.Redo, c.Cut, c.Copy, c.Paste, c.Find})
        a->setVisible(true);
    for (QMenu *m : {c.EditMenu, c.SearchMenu, c.OptionsMenu})
        if (m)
            m->setEnabled(true);
    c.HorzSplit->setEnabled(true);
    c.Find->setEnabled(true);
    c.FindNext->setEnabled(true);
    c.Replace->setEnabled(true);
    c.Font->setEnabled(true);

    on(c.Open1, [this] { OpenClick(0); });
    on(c.Open2, [this] { OpenClick(1); });
    on(c.Save1, [this] { SaveClick(0); });
    on(c.Save2, [this] { SaveClick(1); });
    on(c.SaveReport, [this] { SaveReportClick(); });
    on(c.Compare, [this] { Compare(); });
    on(c.Cancel, [this] { CancelCompare(); });
    on(c.Next, [this] { NextDiff(); });
    on(c.Prev, [this] { PrevDiff(); });
    on(c.CopyRight, [this] { CopyBlock(0); });
    on(c.CopyLeft, [this] { CopyBlock(1); });
    on(c.Font, [this] { FontClick(); });
    on(c.Undo, [this] { m_pane[ActiveSide()]->Undo(); });
    on(c.Redo, [this] { m_pane[ActiveSide()]->Redo(); });
    on(c.Cut, [this] { m_pane[ActiveSide()]->CutToClipboard(); });
    on(c.Copy, [this] { m_pane[ActiveSide()]->CopyToClipboard(); });
    on(c.Paste, [this] { m_pane[ActiveSide()]->PasteFromClipboard(); });
    on(c.Find, [this] { m_findReplace.Find(*m_pane[ActiveSide()]); });
    on(c.FindNext, [this] { m_findReplace.FindNext(*m_pane[ActiveSide()]); });
    on(c.Replace, [this] { m_findReplace.Replace(*m_pane[ActiveSide()]); });
    if (c.EditMenu)
        connect(c.EditMenu, &QMenu::aboutToShow, ctx, [this] {
            UpdateCommands();
            UpdatePaste();
        });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, ctx, [this] { UpdatePaste(); });
    m_reloadOnActivate = true;
    SetStatus(m_summary);
    UpdateCommands();
    UpdatePaste();
}

void TFilesFrame::Unbind()
{
    delete m_binding;
    m_binding = nullptr;
    m_commands = {};
}

void TFilesFrame::UpdateCommands()
{
    if (!m_binding)
        return;
    const TDiffCommands &c = m_commands;
    c.Compare->setEnabled(CanCompare());
    c.Cancel->setEnabled(m_comparing);
    c.Next->setEnabled(m_compared);
    c.Prev->setEnabled(m_compared);
    c.SaveReport->setEnabled(m_compared);
    c.Save1->setEnabled(m_side[0].Modified);
    c.Save2->setEnabled(m_side[1].Modified);
    const bool horizontal = m_options.HorzSplit;
    c.CopyRight->setText(
        horizontal ? QStringLiteral("Copy Block &Down") : QStringLiteral("Copy Block &Right"));
    c.CopyRight->setShortcut(
        horizontal ? QKeySequence(QStringLiteral("Ctrl+Alt+D")) : QKeySequence(QStringLiteral("Ctrl+Alt+R")));
    c.CopyLeft->setText(horizontal ? QStringLiteral("Copy Block &Up") : QStringLiteral("Copy Block &Left"));
    c.CopyLeft->setShortcut(
        horizontal ? QKeySequence(QStringLiteral("Ctrl+Alt+U")) : QKeySequence(QStringLiteral("Ctrl+Alt+L")));
    const int side = ActiveSide();
    c.CopyRight->setEnabled(side == 0 && CanCopyBlock(0));
    c.CopyLeft->setEnabled(side == 1 && CanCopyBlock(1));
    const TCodeEdit *pane = m_pane[side];
    c.Undo->setEnabled(pane->CanUndo());
    c.Redo->setEnabled(pane->CanRedo());
    c.Cut->setEnabled(pane->SelLength() > 0);
    c.Copy->setEnabled(pane->SelLength() > 0);
}

// Asked of the clipboard only when it changes or the Edit menu opens, never on every caret move:
// with another program owning the clipboard each question is a round trip to it.
void TFilesFrame::UpdatePaste()
{
    if (!m_binding)
        return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    m_commands.Paste->setEnabled(mime && mime->hasText());
}
