// The folder comparison view: listing, merging the two sorted lists, drawing the rows, linked
// scrolling and selection, and the directory watches.
#include "compare/FolderView.h"

#include "compare/DirWatch.h"
#include "platform/FormSetup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <cstring>

namespace {

QColor Lighter(const QColor &c)
{
    return QColor(128 + c.red() / 2, 128 + c.green() / 2, 128 + c.blue() / 2);
}

int CompareKeys(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// Draws a row as its state says: the highlight colour of its state, lightened when selected and
// framed along its top and bottom; a folder or file mark, then the name; size and time right-aligned.
class TFolderDelegate : public QStyledItemDelegate
{
public:
    TFolderDelegate(const std::vector<TFolderRec> *list, const TCompareOptions *options, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_list(list)
        , m_options(options)
    { }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        if (row < 0 || size_t(row) >= m_list->size())
            return;
        const TFolderRec &rec = (*m_list)[size_t(row)];
        const QWidget *view = option.widget;
        const QPalette &pal = view ? view->palette() : option.palette;
        QColor background = pal.color(QPalette::Base);
        switch (rec.State) {
        case 1:
            background = m_options->AddColor;
            break;
        case 2:
            background = m_options->DelColor;
            break;
        case 3:
            background = m_options->ModColor;
            break;
        default:
            break;
        }
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            background = Lighter(background);
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, background);
        if (selected) {
            p->setPen(pal.color(QPalette::Shadow));
            p->drawLine(r.topLeft(), r.topRight());
            p->drawLine(r.bottomLeft(), r.bottomRight());
            if (index.column() == 0)
                p->drawLine(r.topLeft(), r.bottomLeft());
            if (index.column() == index.model()->columnCount() - 1)
                p->drawLine(r.topRight(), r.bottomRight());
        }
        p->setPen(qGray(background.rgb()) > 110 ? QColor(Qt::black) : QColor(Qt::white));
        p->setFont(option.font);
        const QString text = index.data().toString();
        if (index.column() == 0) {
            if (!rec.Name.isEmpty()) {
                const QIcon icon = QApplication::style()->standardIcon(
                    rec.IsFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
                const int size = std::min(16, r.height() - 2);
                icon.paint(p, QRect(r.left() + 4, r.top() + (r.height() - size) / 2, size, size));
            }
            p->drawText(r.adjusted(24, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            p->drawText(r.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
        p->restore();
    }

private:
    const std::vector<TFolderRec> *m_list;
    const TCompareOptions *m_options;
};

} // namespace

TFoldersFrame::TFoldersFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FoldersFrame"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    for (int side = 0; side < 2; ++side) {
        auto *box = new QVBoxLayout;
        box->setSpacing(0);
        m_caption[side] = new QLabel(side == 0 ? QStringLiteral("  Folder 1") : QStringLiteral("  Folder 2"));
        m_caption[side]->setObjectName(
            side == 0 ? QStringLiteral("pnlFolder1") : QStringLiteral("pnlFolder2"));
        m_caption[side]->setAutoFillBackground(true);
        m_caption[side]->setBackgroundRole(QPalette::Button);
        m_caption[side]->setFrameShape(QFrame::Panel);
        m_caption[side]->setFrameShadow(QFrame::Raised);
        m_caption[side]->setMargin(2);
        m_caption[side]->setTextFormat(Qt::PlainText);
        m_caption[side]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        box->addWidget(m_caption[side]);

        QTableWidget *grid = new QTableWidget(0, 3, this);
        m_grid[side] = grid;
        grid->setObjectName(side == 0 ? QStringLiteral("sgFolder1") : QStringLiteral("sgFolder2"));
        grid->setHorizontalHeaderLabels(
            {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified")});
        grid->verticalHeader()->hide();
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setShowGrid(false);
        grid->setWordWrap(false);
        grid->setItemDelegate(new TFolderDelegate(&m_list[side], &m_options, grid));
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        QHeaderView *header = grid->horizontalHeader();
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        box->addWidget(grid, 1);
        layout->addLayout(box, 1);

        connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
            if (CanCompareFiles())
                CompareFilesClick();
        });
        connect(grid, &QTableWidget::currentCellChanged, this, [this, side](int row, int, int, int) {
            if (m_compared && !m_syncing)
                SelectRow(1 - side, row);
            UpdateCommands();
        });
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, side](int value) {
            if (m_compared && !m_syncing) {
                m_syncing = true;
                m_grid[1 - side]->verticalScrollBar()->setValue(value);
                m_syncing = false;
            }
        });

        m_watch[side] = new TDirectoryWatch(this);
        connect(m_watch[side], &TDirectoryWatch::OnChange, this,
            [this, side] { SetFolder(side, m_folder[side]); });
    }
    PrepareForm(this);
}

TFoldersFrame::~TFoldersFrame()
{
    StopChecking();
}

bool TFoldersFrame::CaseSensitiveNames()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return false;
#else
    return true;
#endif
}

// The order of the sorted lists: folders first, then by name without regard to case, and where
// the file system tells names apart by case, names that differ only in case by their exact
// spelling. Two entries pair up exactly when this gives 0.
int TFoldersFrame::Order(const TFolderRec &a, const TFolderRec &b) const
{
    const int c = CompareKeys(Key(a), Key(b));
    if (c != 0 || !CaseSensitiveNames())
        return c;
    return a.Name.compare(b.Name, Qt::CaseSensitive);
}

namespace {

// Whether two files hold the same bytes; false also when either cannot be read or the check
// is stopped.
bool SameBytes(const QString &path1, const QString &path2, const std::atomic<bool> &stop)
{
    QFile a(path1);
    QFile b(path2);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 1 << 16;
    QByteArray bufA(chunk, Qt::Uninitialized);
    QByteArray bufB(chunk, Qt::Uninitialized);
    while (!stop.load()) {
        const qint64 na = a.read(bufA.data(), chunk);
        const qint64 nb = b.read(bufB.data(), chunk);
        if (na != nb || na < 0)
            return false;
        if (na == 0)
            return true;
        if (std::memcmp(bufA.constData(), bufB.constData(), size_t(na)) != 0)
            return false;
    }
    return false;
}

} // namespace

void TFoldersFrame::StopChecking()
{
    if (!m_checker)
        return;
    m_stopChecking->store(true);
    m_checker->wait();
    delete m_checker;
    m_checker = nullptr;
    ++m_checkRound;
}

// Reads the pairs of equal size and different times on a worker thread; the answers come back
// to this thread one pair at a time.
void TFoldersFrame::CheckContents()
{
    StopChecking();
    struct Pair
    {
        size_t Row;
        QString Left, Right;
    };
    std::vector<Pair> pairs;
    for (size_t row = 0; row < m_list[0].size(); ++row)
        if (m_list[0][row].Checking)
            pairs.push_back({row, QDir(m_folder[0]).filePath(m_list[0][row].Name),
                QDir(m_folder[1]).filePath(m_list[1][row].Name)});
    if (pairs.empty())
        return;
    m_stopChecking = std::make_shared<std::atomic<bool>>(false);
    const auto stop = m_stopChecking;
    const int round = ++m_checkRound;
    QPointer<TFoldersFrame> self(this);
    m_checker = QThread::create([pairs = std::move(pairs), stop, round, self] {
        for (const Pair &p : pairs) {
            if (stop->load())
                return;
            const bool same = SameBytes(p.Left, p.Right, *stop);
            if (stop->load())
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, round, row = p.Row, same] {
                    if (!self || self->m_checkRound != round || row >= self->m_list[0].size())
                        return;
                    for (std::vector<TFolderRec> &list : self->m_list) {
                        list[row].Checking = false;
                        list[row].SameContents = same;
                        if (same)
                            list[row].State = 0;
                    }
                    self->CountSummary();
                    self->FillGrid(0);
                    self->FillGrid(1);
                    self->UpdateCommands();
                },
                Qt::QueuedConnection);
        }
    });
    connect(
        m_checker, &QThread::finished, this,
        [this, round] {
            if (m_checkRound != round || !m_checker)
                return;
            m_checker->wait();
            delete m_checker;
            m_checker = nullptr;
        },
        Qt::QueuedConnection);
    m_checker->start(QThread::LowPriority);
}

QString TFoldersFrame::Key(const TFolderRec &rec) const
{
    return (rec.IsFolder ? QStringLiteral("D") : QStringLiteral("F")) + rec.Name.toUpper();
}

void TFoldersFrame::SetFolder(int side, const QString &folderIn)
{
    const QString folder = folderIn.isEmpty() ? folderIn : QFileInfo(folderIn).absoluteFilePath();
    m_folder[side] = folder;
    try {
        m_watch[side]->SetDirectory(folder);
        m_watch[side]->SetActive(true);
    } catch (const TDirWatchError &) {
        // A folder that is gone lists as nothing; the watch waits for a folder that exists.
        m_watch[side]->SetActive(false);
    }
    LoadSide(side);
    m_summary.clear();
    Q_EMIT StatusText(QString());
    if (m_compared) {
        m_compared = false;
        LoadSide(1 - side); // drops its placeholders
    }
    UpdateCommands();
}

void TFoldersFrame::LoadSide(int side)
{
    StopChecking();
    std::vector<TFolderRec> &list = m_list[side];
    const QFileInfo folderInfo(m_folder[side]);
    if (!folderInfo.isDir()) {
        list.clear();
        FillGrid(side);
        return;
    }
    list.clear();
    const QDir dir(m_folder[side]);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    list.reserve(size_t(entries.size()));
    for (const QFileInfo &info : entries) {
        TFolderRec rec;
        rec.Name = info.fileName();
        rec.IsFolder = info.isDir();
        rec.Size = rec.IsFolder ? 0 : info.size();
        rec.Modified = info.lastModified();
        list.push_back(rec);
    }
    // Folders before files, each group by name without regard to case; names that differ only
    // in case keep a fixed order.
    std::sort(list.begin(), list.end(), [this](const TFolderRec &a, const TFolderRec &b) {
        const int c = Order(a, b);
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
    m_caption[side]->setText(QStringLiteral("  ") + QDir::toNativeSeparators(m_folder[side]));
    m_caption[side]->setToolTip(m_folder[side]);
    FillGrid(side);
    Q_EMIT SideLoaded(side);
}

void TFoldersFrame::FillGrid(int side)
{
    QTableWidget *grid = m_grid[side];
    const std::vector<TFolderRec> &list = m_list[side];
    const QLocale locale;
    m_syncing = true;
    grid->setRowCount(int(list.size()));
    for (int row = 0; row < int(list.size()); ++row) {
        const TFolderRec &rec = list[size_t(row)];
        QString size;
        QString time;
        if (!rec.Name.isEmpty() && !rec.IsFolder) {
            size = locale.toString((rec.Size + 512) / 1024) + QStringLiteral(" KB");
            time = locale.toString(rec.Modified.date(), QLocale::ShortFormat) + QStringLiteral("  ")
                + locale.toString(rec.Modified.time(), QLocale::LongFormat);
            if (rec.SameContents)
                time = QStringLiteral("(same contents)  ") + time;
            else if (rec.Checking)
                time = QStringLiteral("(reading)  ") + time;
        }
        const QString texts[3] = {rec.Name, size, time};
        for (int col = 0; col < 3; ++col) {
            QTableWidgetItem *item = grid->item(row, col);
            if (!item) {
                item = new QTableWidgetItem;
                grid->setItem(row, col, item);
            }
            item->setText(texts[col]);
        }
    }
    m_syncing = false;
    grid->viewport()->update();
}

bool TFoldersFrame::CanCompare() const
{
    return !m_list[0].empty() && !m_list[1].empty() && !m_compared;
}

bool TFoldersFrame::Compare()
{
    if (m_list[0].empty() || m_list[1].empty())
        return false;
    if (m_compared) {
        LoadSide(0);
        LoadSide(1);
    }
    std::vector<TFolderRec> &left = m_list[0];
    std::vector<TFolderRec> &right = m_list[1];
    const auto placeholder = [](const TFolderRec &counterpart) {
        TFolderRec rec;
        rec.IsFolder = counterpart.IsFolder;
        rec.State = counterpart.State;
        return rec;
    };
    size_t i = 0;
    size_t j = 0;
    while (i < left.size() && j < right.size()) {
        const int c = Order(left[i], right[j]);
        if (c < 0) {
            left[i].State = 2;
            right.insert(right.begin() + std::ptrdiff_t(j), placeholder(left[i]));
        } else if (c == 0) {
            if (!left[i].IsFolder
                && (left[i].Size != right[j].Size || left[i].Modified != right[j].Modified)) {
                left[i].State = right[j].State = 3;
                // Equal sizes leave the contents to decide, read in the background.
                left[i].Checking = right[j].Checking = left[i].Size == right[j].Size;
            }
        } else {
            right[j].State = 1;
            left.insert(left.begin() + std::ptrdiff_t(i), placeholder(right[j]));
        }
        ++i;
        ++j;
    }
    for (; i < left.size(); ++i) {
        left[i].State = 2;
        right.push_back(placeholder(left[i]));
    }
    for (; j < right.size(); ++j) {
        right[j].State = 1;
        left.push_back(placeholder(right[j]));
    }
    CountSummary();

    FillGrid(0);
    FillGrid(1);
    m_compared = true;
    const int row = m_grid[0]->currentRow();
    SelectRow(1, row);
    m_grid[1]->verticalScrollBar()->setValue(m_grid[0]->verticalScrollBar()->value());
    UpdateCommands();
    CheckContents();
    return true;
}

void TFoldersFrame::CountSummary()
{
    int dirsAdded = 0, dirsDeleted = 0, filesAdded = 0, filesModified = 0, filesDeleted = 0;
    for (size_t row = 0; row < m_list[0].size(); ++row) {
        const TFolderRec &rec = m_list[0][row];
        switch (rec.State) {
        case 1:
            ++(rec.IsFolder ? dirsAdded : filesAdded);
            break;
        case 2:
            ++(rec.IsFolder ? dirsDeleted : filesDeleted);
            break;
        case 3:
            ++filesModified;
            break;
        default:
            break;
        }
    }
    QString summary = QStringLiteral("  ");
    const std::pair<int, const char *> counts[] = {{dirsAdded, "%1 directories added, "},
        {dirsDeleted, "%1 directories deleted, "}, {filesAdded, "%1 files added, "},
        {filesModified, "%1 files modified, "}, {filesDeleted, "%1 files deleted, "}};
    for (const auto &[count, text] : counts)
        if (count > 0)
            summary += QString::fromLatin1(text).arg(count);
    if (summary.endsWith(QStringLiteral(", ")))
        summary.chop(2);
    else
        summary = QStringLiteral("  No differences found.");
    m_summary = summary;
    Q_EMIT StatusText(m_summary);
}

void TFoldersFrame::SelectRow(int side, int row)
{
    m_syncing = true;
    if (row >= 0 && row < m_grid[side]->rowCount())
        m_grid[side]->setCurrentCell(
            row, m_grid[side]->currentColumn() < 0 ? 0 : m_grid[side]->currentColumn());
    m_syncing = false;
}

bool TFoldersFrame::CanCompareFiles() const
{
    if (!m_compared)
        return false;
    const int row = m_grid[0]->currentRow();
    if (row < 0 || size_t(row) >= m_list[0].size() || size_t(row) >= m_list[1].size())
        return false;
    const TFolderRec &rec = m_list[0][size_t(row)];
    return rec.State == 3 && !rec.IsFolder;
}

void TFoldersFrame::CompareFilesClick()
{
    if (!CanCompareFiles())
        return;
    const int row = m_grid[0]->currentRow();
    const QString file1 = QDir(m_folder[0]).filePath(m_list[0][size_t(row)].Name);
    const QString file2 = QDir(m_folder[1]).filePath(m_list[1][size_t(row)].Name);
    Q_EMIT OpenFilePair(file1, file2);
}

void TFoldersFrame::OpenClick(int side)
{
    const QString title = side == 0 ? QStringLiteral("Open Folder 1") : QStringLiteral("Open Folder 2");
    QString start = m_folder[side];
    while (start.size() > 1 && start.endsWith(QLatin1Char('/')))
        start.chop(1);
    const QString folder = QFileDialog::getExistingDirectory(this, title, start, QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        SetFolder(side, folder);
}

void TFoldersFrame::Bind(const TDiffCommands &commands)
{
    Unbind();
    m_commands = commands;
    m_binding = new QObject(this);
    QObject *ctx = m_binding;
    const TDiffCommands &c = m_commands;
    c.Open1->setText(QStringLiteral("Op&en Folder 1"));
    c.Open1->setToolTip(QStringLiteral("Open Folder 1"));
    c.Open2->setText(QStringLiteral("Ope&n Folder 2"));
    c.Open2->setToolTip(QStringLiteral("Open Folder 2"));
    c.Folder->setToolTip(QStringLiteral("Toggle to File View"));
    c.CompareFiles->setVisible(true);
    for (QAction *a : {c.Save1, c.Save2, c.SaveReport, c.HorzSplit, c.FindNext, c.Replace, c.Next, c.Prev,
             c.CopyRight, c.CopyLeft, c.Cancel, c.Font, c.Undo, c.Redo, c.Cut, c.Copy, c.Paste, c.Find})
        a->setEnabled(false);
    for (QMenu *m : {c.EditMenu, c.SearchMenu, c.OptionsMenu})
        if (m)
            m->setEnabled(false);
    connect(c.Open1, &QAction::triggered, ctx, [this] { OpenClick(0); });
    connect(c.Open2, &QAction::triggered, ctx, [this] { OpenClick(1); });
    connect(c.Compare, &QAction::triggered, ctx, [this] { Compare(); });
    connect(c.CompareFiles, &QAction::triggered, ctx, [this] { CompareFilesClick(); });
    Q_EMIT StatusText(m_compared ? m_summary : QString());
    m_grid[0]->setFocus();
    UpdateCommands();
}

void TFoldersFrame::Unbind()
{
    delete m_binding;
    m_binding = nullptr;
    m_commands = {};
}

void TFoldersFrame::UpdateCommands()
{
    if (!m_binding)
        return;
    m_commands.Compare->setEnabled(CanCompare());
    m_commands.CompareFiles->setEnabled(CanCompareFiles());
}
