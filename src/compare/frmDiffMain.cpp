// The compare window: commands, options, colours, status bar, settings and the two views.
#include "compare/frmDiffMain.h"

#include "compare/CodeEditor.h"
#include "compare/FileView.h"
#include "compare/FolderView.h"
#include "platform/FormSetup.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace {

const QString kSection = QStringLiteral("Diff Options");

// Colours are kept as the INI file has always had them: blue, green and red bytes, red lowest.
qint64 ToColorValue(const QColor &c)
{
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

QColor FromColorValue(qint64 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString ColorText(const QColor &c)
{
    return QStringLiteral("$%1").arg(ToColorValue(c), 8, 16, QLatin1Char('0')).toUpper();
}

QIcon Icon(const char *theme, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QLatin1String(theme), QApplication::style()->standardIcon(fallback));
}

} // namespace

TDiffMainFrm::TDiffMainFrm(QWidget *parent, const QString &settingsFile, const QStringList &arguments)
    : QMainWindow(parent)
    , m_settingsFile(settingsFile.isEmpty() ? DefaultSettingsFile() : settingsFile)
{
    setObjectName(QStringLiteral("DiffMainFrm"));
    setWindowTitle(QStringLiteral("Compare Files/Folders"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *stack = new QStackedWidget(this);
    m_files = new TFilesFrame(stack);
    m_folders = new TFoldersFrame(stack);
    stack->addWidget(m_files);
    stack->addWidget(m_folders);
    setCentralWidget(stack);

    CreateCommands();
    CreateMenus();
    CreateStatusBar();

    const auto status = [this](const QString &text) { m_message->setText(text); };
    connect(m_files, &TFilesFrame::StatusText, this, status);
    connect(m_folders, &TFoldersFrame::StatusText, this, status);
    connect(m_folders, &TFoldersFrame::OpenFilePair, this,
        [this](const QString &a, const QString &b) { OpenFilePair(a, b); });

    resize(900, 600);
    ReadSettings();
    m_files->Options() = m_options;
    m_folders->Options() = m_options;
    m_files->SetHorzSplit(m_options.HorzSplit);
    PrepareForm(this);

    if (arguments.size() == 2) {
        const bool folders = QFileInfo(arguments[0]).isDir();
        SetFolderView(folders);
        if (folders) {
            m_folders->SetFolder(0, arguments[0]);
            m_folders->SetFolder(1, arguments[1]);
            m_folders->Compare();
        } else {
            m_files->LoadFiles(arguments[0], arguments[1]);
            // Once the window is on screen, so a long comparison shows its progress there.
            QTimer::singleShot(0, m_files, [this] { m_files->Compare(); });
        }
    } else {
        SetFolderView(m_folderView);
    }
}

TDiffMainFrm::~TDiffMainFrm()
{
    if (!m_settingsWritten)
        WriteSettings();
}

QString TDiffMainFrm::DefaultSettingsFile()
{
    const QString exe = QCoreApplication::applicationFilePath();
    QString name = QFileInfo(exe).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("velmora");
    const QFileInfo dir(QCoreApplication::applicationDirPath());
    QString folder;
    if (dir.isDir() && dir.isWritable()) {
        folder = dir.absoluteFilePath();
    } else {
        QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        folder = config + QStringLiteral("/velmora");
        QDir().mkpath(folder);
    }
    return QDir(folder).filePath(name + QStringLiteral(".ini"));
}

void TDiffMainFrm::CreateCommands()
{
    const auto make = [this](const char *name, const QString &text, const QKeySequence &key = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a);
        return a;
    };
    TDiffCommands &c = m_commands;
    c.Folder = make("actFolder", QStringLiteral("Folder"));
    c.Folder->setCheckable(true);
    c.Folder->setIcon(Icon("folder", QStyle::SP_DirIcon));
    c.Open1 = make("actOpen1", QStringLiteral("Open 1"));
    c.Open1->setIcon(Icon("document-open", QStyle::SP_DialogOpenButton));
    c.Open2 = make("actOpen2", QStringLiteral("Open 2"));
    c.Open2->setIcon(Icon("document-open", QStyle::SP_DirOpenIcon));
    c.Save1 = make("actSave1", QStringLiteral("Save 1"));
    c.Save1->setIcon(Icon("document-save", QStyle::SP_DialogSaveButton));
    c.Save2 = make("actSave2", QStringLiteral("Save 2"));
    c.Save2->setIcon(Icon("document-save-as", QStyle::SP_DriveFDIcon));
    c.SaveReport = make("actSaveReport", QStringLiteral("Save Compare Report"));
    actClose = make("actClose", QStringLiteral("Close"));
    c.Undo = make("actUndo", QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    c.Redo = make("actRedo", QStringLiteral("Redo"), QKeySequence(QStringLiteral("Shift+Ctrl+Z")));
    c.Cut = make("actCut", QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")));
    c.Copy = make("actCopy", QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    c.Paste = make("actPaste", QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    c.Find = make("actFind", QStringLiteral("Find"), QKeySequence(QStringLiteral("Ctrl+F")));
    c.FindNext = make("actFindNext", QStringLiteral("Find Next"), QKeySequence(QStringLiteral("F3")));
    c.FindNext->setIcon(Icon("edit-find", QStyle::SP_FileDialogContentsView));
    c.Replace = make("actReplace", QStringLiteral("Replace"), QKeySequence(QStringLiteral("Ctrl+R")));
    c.Replace->setIcon(Icon("edit-find-replace", QStyle::SP_BrowserReload));
    actIgnoreBlanks = make("actIgnoreBlanks", QStringLiteral("Ignore Blanks"));
    actIgnoreCase = make("actIgnoreCase", QStringLiteral("Ignore Case"));
    actShowDiffsOnly = make("actShowDiffsOnly", QStringLiteral("Show Diffs Only"));
    actIgnoreEol = make("actIgnoreEol", QStringLiteral("Ignore Line Ends"));
    actIgnoreEol->setToolTip(
        QStringLiteral("Files that differ only in line ends or the final newline are equal"));
    actMinimal = make("actMinimal", QStringLiteral("Minimal Changes"));
    actMinimal->setToolTip(QStringLiteral("Find the fewest changed lines, however long it takes"));
    c.HorzSplit = make("actHorzSplit", QStringLiteral("Horz Split"));
    c.HorzSplit->setIcon(Icon("view-split-top-bottom", QStyle::SP_TitleBarShadeButton));
    for (QAction *a :
        {actIgnoreBlanks, actIgnoreCase, actShowDiffsOnly, c.HorzSplit, actIgnoreEol, actMinimal})
        a->setCheckable(true);
    actAddColor = make("actAddColor", QStringLiteral("Added"));
    actModColor = make("actModColor", QStringLiteral("Modified"));
    actDelColor = make("actDelColor", QStringLiteral("Deleted"));
    c.Font = make("actFont", QStringLiteral("Font"));
    c.Compare = make("actCompare", QStringLiteral("Compare"), QKeySequence(QStringLiteral("F9")));
    c.Compare->setIcon(Icon("view-refresh", QStyle::SP_MediaPlay));
    c.Cancel = make("actCancel", QStringLiteral("Cancel"), QKeySequence(QStringLiteral("Esc")));
    c.Cancel->setIcon(Icon("process-stop", QStyle::SP_BrowserStop));
    c.CompareFiles = make("actCompareFiles", QStringLiteral("Compare Files"), QKeySequence(Qt::Key_Return));
    c.Next = make("actNext", QStringLiteral("Next"), QKeySequence(QStringLiteral("Ctrl+N")));
    c.Next->setIcon(Icon("go-down", QStyle::SP_ArrowDown));
    c.Prev = make("actPrev", QStringLiteral("Prev"), QKeySequence(QStringLiteral("Ctrl+P")));
    c.Prev->setIcon(Icon("go-up", QStyle::SP_ArrowUp));
    c.CopyRight = make(
        "actCopyBlockRight", QStringLiteral("Copy Block &Right"), QKeySequence(QStringLiteral("Ctrl+Alt+R")));
    c.CopyLeft = make(
        "actCopyBlockLeft", QStringLiteral("Copy Block &Left"), QKeySequence(QStringLiteral("Ctrl+Alt+L")));

    connect(c.Folder, &QAction::toggled, this, [this](bool on) { SetFolderView(on); });
    connect(actClose, &QAction::triggered, this, &TDiffMainFrm::CloseClick);
    for (QAction *option :
        {actIgnoreBlanks, actIgnoreCase, actShowDiffsOnly, c.HorzSplit, actIgnoreEol, actMinimal})
        connect(option, &QAction::toggled, this, [this, option](bool on) { OptionToggled(option, on); });
    connect(actAddColor, &QAction::triggered, this, [this] { ChooseColor(0); });
    connect(actModColor, &QAction::triggered, this, [this] { ChooseColor(1); });
    connect(actDelColor, &QAction::triggered, this, [this] { ChooseColor(2); });
}

void TDiffMainFrm::CreateMenus()
{
    TDiffCommands &c = m_commands;
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("dxBarManager"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *menus = new QMenuBar(bar);
    menus->setObjectName(QStringLiteral("mnuDiffMain"));
    const auto addMenu = [menus](const char *name, const QString &caption) {
        QMenu *m = menus->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    QMenu *file = addMenu("mnuFile", QStringLiteral("File"));
    file->addActions({c.Open1, c.Open2});
    file->addSeparator();
    file->addActions({c.Save1, c.Save2});
    file->addSeparator();
    file->addAction(c.Folder);
    file->addSeparator();
    file->addActions({c.SaveReport, actClose});
    c.EditMenu = addMenu("mnuEdit", QStringLiteral("Edit"));
    c.EditMenu->addActions({c.Undo, c.Redo});
    c.EditMenu->addSeparator();
    c.EditMenu->addActions({c.Cut, c.Copy, c.Paste});
    c.SearchMenu = addMenu("mnuSearch", QStringLiteral("Search"));
    c.SearchMenu->addActions({c.Find, c.FindNext, c.Replace});
    c.OptionsMenu = addMenu("mnuOptions", QStringLiteral("Options"));
    c.OptionsMenu->addActions({actIgnoreBlanks, actIgnoreCase, actShowDiffsOnly, c.HorzSplit});
    c.OptionsMenu->addActions({actIgnoreEol, actMinimal});
    QMenu *colors = c.OptionsMenu->addMenu(QStringLiteral("Highlight Colors"));
    colors->setObjectName(QStringLiteral("mnuHighlightColors"));
    colors->addActions({actAddColor, actModColor, actDelColor});
    c.OptionsMenu->addAction(c.Font);
    QMenu *actions = addMenu("mnuActions", QStringLiteral("Actions"));
    actions->addActions({c.Compare, c.Cancel, c.CompareFiles});
    actions->addSeparator();
    actions->addActions({c.Next, c.Prev});
    actions->addSeparator();
    actions->addActions({c.CopyRight, c.CopyLeft});
    row->addWidget(menus);

    // The toolbar shares the menus' bar.
    m_toolBar = new QToolBar(bar);
    m_toolBar->setObjectName(QStringLiteral("tbDiff"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->addActions({c.Folder, c.Open1, c.Open2, c.Compare, c.Cancel, c.HorzSplit, c.Save1, c.Save2,
        c.FindNext, c.Replace, c.Next, c.Prev});
    row->addWidget(m_toolBar);
    row->addStretch(1);
    setMenuWidget(bar);
}

void TDiffMainFrm::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    const char *marks[3] = {"+", "~", "-"};
    for (int i = 0; i < 3; ++i) {
        m_swatch[i] = new QLabel(QString::fromLatin1(marks[i]), bar);
        m_swatch[i]->setObjectName(QStringLiteral("pnlSwatch%1").arg(i));
        m_swatch[i]->setFixedWidth(18);
        m_swatch[i]->setIndent(4);
        m_swatch[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_swatch[i]->setAutoFillBackground(true);
        m_swatch[i]->setFrameShape(QFrame::Panel);
        m_swatch[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(m_swatch[i]);
    }
    m_message = new QLabel(bar);
    m_message->setObjectName(QStringLiteral("pnlMessage"));
    m_message->setTextFormat(Qt::PlainText);
    // A long summary is cut at the window's edge rather than widening the window.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(m_message, 1);
    PaintSwatches();
}

void TDiffMainFrm::PaintSwatches()
{
    const QColor colors[3] = {m_options.AddColor, m_options.ModColor, m_options.DelColor};
    for (int i = 0; i < 3; ++i) {
        QPalette pal = m_swatch[i]->palette();
        pal.setColor(QPalette::Window, colors[i]);
        pal.setColor(QPalette::WindowText, Qt::black);
        m_swatch[i]->setPalette(pal);
    }
}

QString TDiffMainFrm::StatusMessage() const
{
    return m_message->text();
}

void TDiffMainFrm::SetFolderView(bool on)
{
    m_folderView = on;
    if (m_commands.Folder->isChecked() != on) {
        const QSignalBlocker block(m_commands.Folder);
        m_commands.Folder->setChecked(on);
    }
    auto *stack = static_cast<QStackedWidget *>(centralWidget());
    m_files->Unbind();
    m_folders->Unbind();
    if (on) {
        stack->setCurrentWidget(m_folders);
        m_files->SetReloadOnActivate(false);
        m_folders->Bind(m_commands);
    } else {
        stack->setCurrentWidget(m_files);
        m_files->Bind(m_commands);
    }
}

void TDiffMainFrm::SetOption(QAction *option, bool on)
{
    option->setChecked(on);
}

void TDiffMainFrm::OptionToggled(QAction *option, bool on)
{
    if (option == actIgnoreBlanks)
        m_options.IgnoreBlanks = on;
    else if (option == actIgnoreCase)
        m_options.IgnoreCase = on;
    else if (option == actShowDiffsOnly)
        m_options.ShowDiffsOnly = on;
    else if (option == m_commands.HorzSplit)
        m_options.HorzSplit = on;
    else if (option == actIgnoreEol)
        m_options.IgnoreEol = on;
    else if (option == actMinimal)
        m_options.Minimal = on;
    m_files->Options() = m_options;
    m_folders->Options() = m_options;
    if (option == actShowDiffsOnly)
        m_files->RebuildPanes();
    if (option == m_commands.HorzSplit)
        m_files->SetHorzSplit(on);
}

void TDiffMainFrm::SetHighlightColor(int which, const QColor &color)
{
    QColor *target[3] = {&m_options.AddColor, &m_options.ModColor, &m_options.DelColor};
    *target[which] = color;
    // The panes keep their colours until the next comparison; the folder lists repaint.
    m_files->Options() = m_options;
    m_folders->Options() = m_options;
    m_folders->update();
    PaintSwatches();
}

void TDiffMainFrm::ChooseColor(int which)
{
    const QColor current[3] = {m_options.AddColor, m_options.ModColor, m_options.DelColor};
    const QColor chosen = QColorDialog::getColor(current[which], this);
    if (chosen.isValid())
        SetHighlightColor(which, chosen);
}

void TDiffMainFrm::ReadSettings()
{
    const IniFile ini(m_settingsFile);
    const int left = int(ini.readInteger(kSection, QStringLiteral("Bounds.Left"), 0));
    const int top = int(ini.readInteger(kSection, QStringLiteral("Bounds.Top"), 0));
    const int width = int(ini.readInteger(kSection, QStringLiteral("Bounds.Width"), -1));
    const int height = int(ini.readInteger(kSection, QStringLiteral("Bounds.Height"), -1));
    ApplyBounds(left, top, width, height);
    m_options.AddColor = FromColorValue(ini.readInteger(kSection, QStringLiteral("AddColor"), 15781032));
    m_options.ModColor = FromColorValue(ini.readInteger(kSection, QStringLiteral("ModColor"), 7338890));
    m_options.DelColor = FromColorValue(ini.readInteger(kSection, QStringLiteral("DelColor"), 12285951));
    QFont font(ini.readString(kSection, QStringLiteral("Font.Name"), QStringLiteral("Courier New")));
    const int size = int(ini.readInteger(kSection, QStringLiteral("Font.size"), 10));
    font.setPointSize(size > 0 && size < 200 ? size : 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    for (int side = 0; side < 2; ++side)
        m_files->Pane(side)->SetFont(font);
    m_options.HorzSplit = ini.readBool(kSection, QStringLiteral("Horizontal"), false);
    {
        const QSignalBlocker block(m_commands.HorzSplit);
        m_commands.HorzSplit->setChecked(m_options.HorzSplit);
    }
    // The comparison options beyond the window's own, checked as they were left.
    m_options.IgnoreEol = ini.readBool(kSection, QStringLiteral("IgnoreLineEnds"), false);
    m_options.Minimal = ini.readBool(kSection, QStringLiteral("MinimalChanges"), false);
    for (QAction *option : {actIgnoreEol, actMinimal}) {
        const QSignalBlocker block(option);
        option->setChecked(option == actIgnoreEol ? m_options.IgnoreEol : m_options.Minimal);
    }
    m_folders->SetStartFolder(0, ini.readString(kSection, QStringLiteral("Folder.1")));
    m_folders->SetStartFolder(1, ini.readString(kSection, QStringLiteral("Folder.2")));
    m_folderView = ini.readBool(kSection, QStringLiteral("FolderView"), false);
    PaintSwatches();
}

void TDiffMainFrm::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    // Placed once the main window has laid itself out, so the area's size is its final one.
    QTimer::singleShot(0, this, &TDiffMainFrm::PlaceInMainWindow);
}

void TDiffMainFrm::PlaceInMainWindow()
{
    // Inside the main window the stored bounds are a place in its window area, with the same
    // rule: a size of its own that lies in the area, otherwise centred.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    const QRect area = sub->mdiArea()->viewport()->rect();
    QRect r = m_storedBounds;
    const bool fits = r.width() > 0 && r.height() > 0 && r.left() < area.right() && r.top() < area.bottom()
        && r.right() > area.left() && r.bottom() > area.top();
    if (!fits) {
        // A few pixels short of the area, or the area would show scroll bars for a window that fits.
        const QSize size = QSize(900, 600).boundedTo(area.size() - QSize(4, 4));
        r = QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
    }
    sub->setGeometry(r);
}

void TDiffMainFrm::ApplyBounds(int left, int top, int width, int height)
{
    m_storedBounds = QRect(left, top, width, height);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const bool fits = width > 0 && height > 0 && left < area.right() && top < area.bottom()
        && left + width > area.left() && top + height > area.top();
    if (fits) {
        resize(width, height);
        move(left, top);
        return;
    }
    const QSize size = this->size().boundedTo(area.size());
    resize(size);
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void TDiffMainFrm::WriteSettings()
{
    m_settingsWritten = true;
    IniFile ini(m_settingsFile);
    const QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    if (!frame->isMaximized() && !frame->isMinimized()) {
        const QRect r = frame->geometry();
        ini.writeInteger(kSection, QStringLiteral("Bounds.Left"), r.left());
        ini.writeInteger(kSection, QStringLiteral("Bounds.Top"), r.top());
        ini.writeInteger(kSection, QStringLiteral("Bounds.Width"), r.width());
        ini.writeInteger(kSection, QStringLiteral("Bounds.Height"), r.height());
    }
    ini.writeString(kSection, QStringLiteral("AddColor"), ColorText(m_options.AddColor));
    ini.writeString(kSection, QStringLiteral("ModColor"), ColorText(m_options.ModColor));
    ini.writeString(kSection, QStringLiteral("DelColor"), ColorText(m_options.DelColor));
    const QFont font = m_files->Pane(0)->Font();
    ini.writeString(kSection, QStringLiteral("Font.Name"), font.family());
    ini.writeInteger(kSection, QStringLiteral("Font.size"), font.pointSize());
    ini.writeBool(kSection, QStringLiteral("Horizontal"), m_options.HorzSplit);
    ini.writeBool(kSection, QStringLiteral("IgnoreLineEnds"), m_options.IgnoreEol);
    ini.writeBool(kSection, QStringLiteral("MinimalChanges"), m_options.Minimal);
    ini.writeString(kSection, QStringLiteral("Folder.1"), m_folders->StartFolder(0));
    ini.writeString(kSection, QStringLiteral("Folder.2"), m_folders->StartFolder(1));
    ini.writeBool(kSection, QStringLiteral("FolderView"), m_folderView);
    // A settings file that cannot be written costs the settings, never the window.
    ini.save();
}

bool TDiffMainFrm::OpenFilePair(const QString &file1, const QString &file2)
{
    SetFolderView(false);
    for (int side = 0; side < 2; ++side)
        if (!m_files->KeepOrSaveEdits(side))
            return false;
    // A side whose edits the user chose not to save is replaced by its new file.
    m_files->LoadFiles(file1, file2);
    return m_files->Compare();
}

void TDiffMainFrm::CloseClick()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TDiffMainFrm::closeEvent(QCloseEvent *e)
{
    // A running comparison is stopped first and the window closes once it has ended: the
    // comparison waits in a loop of its own, inside the file view that closing would delete.
    if (m_files->Comparing()) {
        m_files->CancelCompare();
        e->ignore();
        QTimer::singleShot(20, this, &TDiffMainFrm::CloseClick);
        return;
    }
    // Unsaved edits are saved, dropped or kept open as the user says, one side at a time.
    for (int side = 0; side < 2; ++side) {
        if (!m_files->KeepOrSaveEdits(side)) {
            e->ignore();
            return;
        }
    }
    WriteSettings();
    QMainWindow::closeEvent(e);
}
