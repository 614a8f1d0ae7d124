// The SQL editor window. The window owns its pages through the tab control; every command works
// on the active page. The window's own queries (the object palette) run on the connection's
// session; everything typed by the user runs on a page's session.
#include "sqleditor/frmSQLEditor.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "platform/AtomicFile.h"
#include "platform/FormSetup.h"
#include "platform/IniFile.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/DataSetModel.h"
#include "shell/GenelDM.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"
#include "sqleditor/EditorIcons.h"
#include "sqleditor/EditorTextCommands.h"
#include "sqleditor/frmSQLEditorFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <initializer_list>
#include <utility>

namespace {

const QString kWindowName = QStringLiteral("SQL Editor");
// The recent files are stored in this section under the keys File1 to File8. The section name and
// the key pattern must stay the same in loadRecentFiles and addRecentFile, or a list saved by one
// run is not found by the next.
const QString kRecentSection = QStringLiteral("SQL Editor Recent Files");
constexpr int kRecentMax = 8;

// A tree whose dragged items carry their names as text: the selected names joined with ", ".
class TNameTree : public QTreeWidget
{
public:
    explicit TNameTree(QWidget *parent)
        : QTreeWidget(parent)
    { }

protected:
    // Two trees share this method, and the column count tells them apart. The object tree has one
    // column and its top level holds the "Tables" and "Views" headings, so an item without a
    // parent is skipped there. The column list has two columns and is flat, so its parentless
    // items are the names themselves. Dragging EMP and DEPT yields the text "EMP, DEPT", ready to
    // drop into a statement.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        QStringList names;
        for (const QTreeWidgetItem *item : items)
            if (item->parent() || columnCount() > 1) // root nodes carry no name
                names << item->text(0);
        auto *data = new QMimeData;
        data->setText(names.join(QStringLiteral(", ")));
        return data;
    }
};

// The recall list newest first: by LAST_EXEC, ties by the order the rows were added.
class TRecallOrder : public QSortFilterProxyModel
{
public:
    explicit TRecallOrder(QObject *parent)
        : QSortFilterProxyModel(parent)
    { }
    // The data set is held by a QPointer and is not owned. It becomes null when the data set is
    // destroyed, and the methods below then fall back to row order or to an empty drag.
    void SetDataSet(DataSet *ds) { m_ds = ds; }

protected:
    // Qt passes source indexes here, so the row numbers go straight to the data set without
    // mapping. The result describes ascending order; createRecallList sorts descending, which
    // turns it into newest first and, for equal times, the later row first. Without a LAST_EXEC
    // field both times are invalid and compare equal, so the row number decides.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        if (!m_ds)
            return left.row() < right.row();
        const int f = m_ds->fieldIndex(QStringLiteral("LAST_EXEC"));
        const QDateTime a = f >= 0 ? m_ds->rowValue(left.row(), f).toDateTime() : QDateTime();
        const QDateTime b = f >= 0 ? m_ds->rowValue(right.row(), f).toDateTime() : QDateTime();
        if (a != b)
            return a < b;
        return left.row() < right.row();
    }

    // Puts the whole SQL text into the drag, whichever column was grabbed, because the field is
    // looked up by name and not by the index's column. The indexes come from the view and are
    // proxy indexes, so the row has to be mapped to the source first. With sorting on, the
    // unmapped row would pick another statement.
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        auto *data = new QMimeData;
        if (!indexes.isEmpty() && m_ds) {
            const int f = m_ds->fieldIndex(QStringLiteral("SQL"));
            if (f >= 0)
                data->setText(m_ds->rowValue(mapToSource(indexes.first()).row(), f).toString());
        }
        return data;
    }
    // A view starts a drag only from items that carry this flag, so it is added here for the whole
    // list, whatever the source model reports.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return QSortFilterProxyModel::flags(index) | Qt::ItemIsDragEnabled;
    }
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }

private:
    QPointer<DataSet> m_ds;
};

// A dock panel of the window: hidden at start, shown from the View toolbar.
QDockWidget *newDock(QMainWindow *window, const QString &title, const char *name)
{
    auto *dock = new QDockWidget(title, window);
    dock->setObjectName(QLatin1String(name));
    return dock;
}

// Puts the content into the dock, docks it and hides it again. The size is a width for the side
// areas and a height for the bottom one. It is applied on the first showing, since resizeDocks has
// nothing to work on while the dock is hidden.
void placeDock(QMainWindow *window, QDockWidget *dock, QWidget *content, Qt::DockWidgetArea area, int size)
{
    dock->setWidget(content);
    window->addDockWidget(area, dock);
    dock->hide();
    // A hidden panel has no size to keep: it gets a sensible one the first time it is shown,
    // and whatever the user makes of it after that.
    const Qt::Orientation across = area == Qt::BottomDockWidgetArea ? Qt::Vertical : Qt::Horizontal;
    // The flag is shared because the lambda is stored by the connection and outlives this call.
    // Once set, later showings leave the size the user has dragged the panel to.
    auto sized = std::make_shared<bool>(false);
    QObject::connect(
        dock, &QDockWidget::visibilityChanged, window, [window, dock, size, across, sized](bool visible) {
            if (!visible || *sized)
                return;
            *sized = true;
            window->resizeDocks({dock}, {size}, across);
        });
}

// A status text of the interface language with its "%3d" fields filled in order. The text comes
// from a language file, so it is never used as a printf format.
QString statusText(const char *key, const char *english, std::initializer_list<qint64> numbers)
{
    QString text = TranslateString(QLatin1String(key), QLatin1String(english));
    const QString field = QStringLiteral("%3d");
    qsizetype from = 0;
    for (qint64 n : numbers) {
        const qsizetype at = text.indexOf(field, from);
        if (at < 0)
            break;
        const QString digits = QStringLiteral("%1").arg(n, 3);
        text.replace(at, field.size(), digits);
        from = at + digits.size();
    }
    return text;
}

QString sqlFileFilter()
{
    // Both spellings of each extension are listed because some platforms match file names with
    // regard to case.
    return QStringLiteral("SQL (*.SQL *.sql);;TXT (*.TXT *.txt);;Any File (*)");
}

} // namespace

// The order of the calls matters. The tool bars look their actions up by name, so createActions
// comes first; it also makes the menu that loadRecentFiles fills at the end. createOutputList
// comes after the other two panels because its View bar takes a toggle action from all three
// docks. No page is made here, since a page needs the connection that Init supplies.
TSQLEditorFrm::TSQLEditorFrm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("SQLEditorFrm"));
    setWindowTitle(kWindowName);
    setWindowIcon(EditorIcon(QStringLiteral("accessories-text-editor")));
    // The search object is given a function and not an editor, so each search asks for the active
    // page's editor at that moment and follows the user from page to page.
    m_find = new TEditorFind(
        this, [this] { return ActiveEditor(); }, [this](const QString &text) { ShowInformation(text); });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcSQLEditor"));
    m_pages->setDocumentMode(true);
    m_pages->setMovable(true);
    setCentralWidget(m_pages);
    connect(m_pages, &QTabWidget::currentChanged, this, &TSQLEditorFrm::pageChanged);

    createActions();
    createToolBars();
    createStatusBar();
    createObjectPalette();
    createRecallList();
    createOutputList();

    m_progressTimer = new QTimer(this);
    m_progressTimer->setObjectName(QStringLiteral("tmrProgress"));
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, &TSQLEditorFrm::progressStep);
    m_connectedTimer = new QTimer(this);
    m_connectedTimer->setObjectName(QStringLiteral("tmrConnected"));
    m_connectedTimer->setInterval(1000);
    connect(m_connectedTimer, &QTimer::timeout, this, &TSQLEditorFrm::ConnectedTimeTick);
    loadRecentFiles();
}

// The recall rows belong to dmGenel and not to this window. The model lets go of them here, while
// the window's members still exist, before the child objects are destroyed by the base class.
TSQLEditorFrm::~TSQLEditorFrm()
{
    m_recallModel->SetDataSet(nullptr);
}

// The object name is the key by which tool bars, menus and state updates reach an action. The
// callers use the result without a null check, so a name passed here must match one given in
// createActions or in a panel. findChild searches the whole window, so the names must also be
// unique within it.
QAction *TSQLEditorFrm::Command(const QString &name) const
{
    return findChild<QAction *>(name);
}

void TSQLEditorFrm::createActions()
{
    // Creates one action and registers it under its name. The slot is a template parameter, so a
    // lambda may take the checked state or take nothing.
    auto add = [this](const char *name, const QString &caption, const QString &icon, const QKeySequence &key,
                   auto slot) {
        auto *a = new QAction(EditorIcon(icon), caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(caption);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // With this context a shortcut works only while the focus is inside this window.
            // Several editor windows can be open in one main window, and with a window-wide
            // context the same F9 would be claimed by each of them and become ambiguous.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        // The action must be added to the window itself, because a widget-with-children shortcut
        // is tied to the widgets that hold the action. This also makes the key work for commands
        // that are on no tool bar, such as Run as Script.
        addAction(a);
        return a;
    };
    add("btnNewQuery", QStringLiteral("New Query"), QStringLiteral("document-new"), QKeySequence(),
        [this] { NewQuery(); });
    add("btnOpenQuery", QStringLiteral("Open Query"), QStringLiteral("document-open"),
        QKeySequence(QStringLiteral("Ctrl+O")), [this] { OpenQuery(); });
    add("btnDeleteQuery", QStringLiteral("Delete Query"), QStringLiteral("window-close"), QKeySequence(),
        [this] { DeleteQuery(); });
    add("btnSaveQuery", QStringLiteral("Save Query"), QStringLiteral("document-save"),
        QKeySequence(QStringLiteral("Ctrl+S")), [this] { SaveQuery(true); });
    add("btnPrint", QStringLiteral("Print"), QStringLiteral("document-print"), QKeySequence(),
        [this] { PrintClick(); });
    add("btnExecute", QStringLiteral("Execute"), QStringLiteral("media-playback-start"),
        QKeySequence(Qt::Key_F9), [this] { ExecuteClick(); });
    add("btnRunAtCursor", QStringLiteral("Run Statement at Cursor"), QStringLiteral("go-jump"),
        QKeySequence(QStringLiteral("Ctrl+Return")), [this] {
            if (TSQLEditorFrameFrm *p = ActivePage())
                p->RunStatementAtCursor();
        });
    add("btnRunScript", QStringLiteral("Run as Script"), QStringLiteral("media-seek-forward"),
        QKeySequence(Qt::Key_F5), [this] {
            if (TSQLEditorFrameFrm *p = ActivePage())
                p->RunAsScript();
        });
    add("btnStop", QStringLiteral("Stop"), QStringLiteral("media-playback-stop"), QKeySequence(),
        [this] { StopClick(); });
    add("btnCommit", QStringLiteral("Commit"), QStringLiteral("dialog-ok-apply"), QKeySequence(), [this] {
        if (TSQLEditorFrameFrm *p = ActivePage())
            p->CommitWork();
    });
    add("btnRollback", QStringLiteral("Rollback"), QStringLiteral("edit-undo-history"), QKeySequence(),
        [this] {
            if (TSQLEditorFrameFrm *p = ActivePage())
                p->RollbackWork();
        });
    add("btnExplainPlan", QStringLiteral("Explain Plan"), QStringLiteral("view-list-tree"), QKeySequence(),
        [this] {
            if (TSQLEditorFrameFrm *p = ActivePage())
                p->ExplainPlan();
        });
    add("btnPriorSQL", QStringLiteral("Prior SQL"), QStringLiteral("go-previous"), QKeySequence(), [this] {
        if (TSQLEditorFrameFrm *p = ActivePage())
            p->HistoryPrior();
        SelectionChange();
    });
    add("btnNextSQL", QStringLiteral("Next SQL"), QStringLiteral("go-next"), QKeySequence(), [this] {
        if (TSQLEditorFrameFrm *p = ActivePage())
            p->HistoryNext();
        SelectionChange();
    });
    add("btnUndo", QStringLiteral("Undo"), QStringLiteral("edit-undo"), QKeySequence(), [this] {
        if (QTextEdit *e = ActiveEditor())
            e->undo();
    });
    add("btnRedo", QStringLiteral("Redo"), QStringLiteral("edit-redo"), QKeySequence(), [this] {
        if (QTextEdit *e = ActiveEditor())
            e->redo();
    });
    add("btnCut", QStringLiteral("Cut"), QStringLiteral("edit-cut"), QKeySequence(QStringLiteral("Ctrl+X")),
        [this] {
            if (QTextEdit *e = ActiveEditor())
                e->cut();
        });
    add("btnCopy", QStringLiteral("Copy"), QStringLiteral("edit-copy"),
        QKeySequence(QStringLiteral("Ctrl+C")), [this] {
            // From the result grid when it has the focus, else from the editor.
            TSQLEditorFrameFrm *p = ActivePage();
            if (p && p->ResultGrid()->hasFocus())
                p->CopyResultCells();
            else if (QTextEdit *e = ActiveEditor())
                e->copy();
        });
    add("btnPaste", QStringLiteral("Paste"), QStringLiteral("edit-paste"),
        QKeySequence(QStringLiteral("Ctrl+V")), [this] {
            if (QTextEdit *e = ActiveEditor())
                e->paste();
        });
    add("btnClear", QStringLiteral("Clear"), QStringLiteral("edit-delete"), QKeySequence(), [this] {
        if (QTextEdit *e = ActiveEditor())
            e->textCursor().removeSelectedText();
    });
    add("btnSelectAll", QStringLiteral("Select All"), QStringLiteral("edit-select-all"), QKeySequence(),
        [this] {
            if (QTextEdit *e = ActiveEditor())
                e->selectAll();
        });
    QAction *left = add("btnAlignLeft", QStringLiteral("Align Left"), QStringLiteral("format-justify-left"),
        QKeySequence(), [this](bool on) { setAlignment(on ? Qt::AlignLeft : Qt::AlignLeft); });
    QAction *center
        = add("btnAlignCenter", QStringLiteral("Align Center"), QStringLiteral("format-justify-center"),
            QKeySequence(), [this](bool on) { setAlignment(on ? Qt::AlignHCenter : Qt::AlignLeft); });
    QAction *right
        = add("btnAlignRight", QStringLiteral("Align Right"), QStringLiteral("format-justify-right"),
            QKeySequence(), [this](bool on) { setAlignment(on ? Qt::AlignRight : Qt::AlignLeft); });
    // Being checkable is what gives the slots a meaningful argument: clicking Align Center once
    // passes true and centres, clicking it again passes false and goes back to the left. The three
    // are not in an action group, so it is SelectionChange that brings their check marks into
    // line.
    for (QAction *a : {left, center, right})
        a->setCheckable(true);
    left->setChecked(true);
    add("btnIndent", QStringLiteral("Indent"), QStringLiteral("format-indent-more"), QKeySequence(),
        [this] { IndentClick(true); });
    add("btnUnIndent", QStringLiteral("UnIndent"), QStringLiteral("format-indent-less"), QKeySequence(),
        [this] { IndentClick(false); });
    add("btnFindText", QStringLiteral("Find Text"), QStringLiteral("edit-find"),
        QKeySequence(QStringLiteral("Ctrl+F")), [this] { openFindDialog(false); });
    add("btnReplace", QStringLiteral("Replace"), QStringLiteral("edit-find-replace"),
        QKeySequence(QStringLiteral("Ctrl+R")), [this] { openFindDialog(true); });

    m_editorMenu = new QMenu(this);
    m_editorMenu->setObjectName(QStringLiteral("pmEditor"));
    // An empty name stands for a separator, and the same convention is used for the tool bars. The
    // menu shares the actions with the bars, so enabling or disabling a command shows in both
    // places.
    for (const char *name : {"btnExecute", "btnRunAtCursor", "btnRunScript", "btnExplainPlan", "", "btnUndo",
             "btnRedo", "", "btnCut", "btnCopy", "btnPaste", "btnClear", "btnSelectAll", "", "btnIndent",
             "btnUnIndent", "", "btnFindText", "btnReplace"}) {
        if (*name)
            m_editorMenu->addAction(Command(QLatin1String(name)));
        else
            m_editorMenu->addSeparator();
    }
    m_recentMenu = new QMenu(QStringLiteral("Reopen"), this);
    m_recentMenu->setObjectName(QStringLiteral("pmRecentFiles"));
}

void TSQLEditorFrm::createToolBars()
{
    auto bar
        = [this](const char *name, const QString &caption, std::initializer_list<const char *> commands) {
              auto *b = addToolBar(caption);
              b->setObjectName(QLatin1String(name));
              b->setIconSize(QSize(16, 16));
              for (const char *c : commands) {
                  if (*c)
                      b->addAction(Command(QLatin1String(c)));
                  else
                      b->addSeparator();
              }
              return b;
          };
    QToolBar *file = bar("FileBar", QStringLiteral("File"),
        {"btnNewQuery", "btnOpenQuery", "btnSaveQuery", "btnDeleteQuery", "", "btnPrint"});
    // Open's drop-down lists the files opened lately.
    if (auto *open
        = qobject_cast<QToolButton *>(file->widgetForAction(Command(QStringLiteral("btnOpenQuery"))))) {
        open->setMenu(m_recentMenu);
        open->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QToolBar *sql = bar("SQLBar", QStringLiteral("SQL"),
        {"btnExecute", "btnStop", "", "btnCommit", "btnRollback", "", "btnExplainPlan", "", "btnPriorSQL",
            "btnNextSQL"});
    sql->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBarBreak(); // the editing commands and the panels on a row of their own
    bar("EditBar", QStringLiteral("Edit"),
        {"btnUndo", "btnRedo", "", "btnCut", "btnCopy", "btnPaste", "btnClear", "btnSelectAll", "",
            "btnAlignLeft", "btnAlignCenter", "btnAlignRight", "", "btnIndent", "btnUnIndent", "",
            "btnFindText", "btnReplace"});
}

// The panels are addressed by index in the rest of the class: 0 holds line and column, 1 the icon
// for changed text, 2 the word for it, 3 the row counts, 4 the free text and 5 the progress bar.
// Panel 4 is the one that stretches. Changing the order here means changing those indexes as well.
void TSQLEditorFrm::createStatusBar()
{
    QStatusBar *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("editorStatusBar"));
    bar->setSizeGripEnabled(false);
    setStatusBar(bar);
    const int widths[7] = {150, 24, 70, 200, 260, 80, 0};
    for (int i = 0; i < 7; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("pnlEditor%1").arg(i));
        m_panels[i]->setTextFormat(Qt::PlainText);
        m_panels[i]->setMinimumWidth(widths[i]);
        if (i == 5) {
            // The bar is a child of the panel and is placed by hand, not by a layout: 80 - 4 gives
            // a width of 76, which leaves 2 pixels free at either side. Its range of 0 to 10 is
            // the range progressStep moves in.
            m_progress = new QProgressBar(m_panels[i]);
            m_progress->setObjectName(QStringLiteral("progressQueryRunning"));
            m_progress->setRange(0, 10);
            m_progress->setTextVisible(false);
            m_progress->setFixedSize(widths[i] - 4, 12);
            m_progress->move(2, 3);
            m_progress->hide();
        }
        bar->addWidget(m_panels[i], i == 4 ? 1 : 0);
    }
}

// Builds the panel that lists the tables and views of a user, with the columns of the selected one
// below. The user box is editable, so an owner that is missing from the list can be typed. Nothing
// is queried here; RefreshObjectPalette does that from Init, from the refresh button, or when
// Return is pressed in the filter.
void TSQLEditorFrm::createObjectPalette()
{
    m_dockPalette = newDock(this, QStringLiteral("Object Palet"), "dpObjectPalet");
    auto *panel = new QWidget(m_dockPalette);
    auto *userLabel = new QLabel(QStringLiteral("User :"), panel);
    userLabel->setObjectName(QStringLiteral("lblPaletteUser"));
    m_paletteUser = new QComboBox(panel);
    m_paletteUser->setObjectName(QStringLiteral("cbPaletteUser"));
    m_paletteUser->setEditable(true);
    userLabel->setBuddy(m_paletteUser);
    auto *tools = new QToolBar(panel);
    tools->setIconSize(QSize(16, 16));
    QAction *refresh = tools->addAction(EditorIcon(QStringLiteral("view-refresh")), QString());
    refresh->setObjectName(QStringLiteral("btnRefreshObjects"));
    refresh->setToolTip(QStringLiteral("Refresh Object List"));
    connect(refresh, &QAction::triggered, this, &TSQLEditorFrm::RefreshObjectPalette);
    m_showColumns = tools->addAction(EditorIcon(QStringLiteral("view-list-details")), QString());
    m_showColumns->setObjectName(QStringLiteral("btnShowColumns"));
    m_showColumns->setToolTip(QStringLiteral("Show/Hide Columns"));
    m_showColumns->setCheckable(true);
    m_showColumns->setChecked(true);
    m_objectFilter = new QLineEdit(tools);
    m_objectFilter->setObjectName(QStringLiteral("edtObjectFilter"));
    m_objectFilter->setToolTip(QStringLiteral("Object Filter in Tables/Views"));
    m_objectFilter->setPlaceholderText(
        TranslateString(QStringLiteral("strObjectFilter"), QStringLiteral("Object Filter")));
    tools->addWidget(m_objectFilter);
    connect(m_objectFilter, &QLineEdit::returnPressed, this, &TSQLEditorFrm::RefreshObjectPalette);

    auto *split = new QSplitter(Qt::Vertical, panel);
    m_objectTree = new TNameTree(split);
    m_objectTree->setObjectName(QStringLiteral("tvObjects"));
    m_objectTree->setHeaderHidden(true);
    m_objectTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_objectTree->setDragEnabled(true);
    m_objectTree->setDragDropMode(QAbstractItemView::DragOnly);
    m_columnList = new TNameTree(split);
    m_columnList->setObjectName(QStringLiteral("lvColumns"));
    m_columnList->setColumnCount(2);
    m_columnList->setHeaderLabels({QStringLiteral("Columns"), QStringLiteral("Data Types")});
    m_columnList->setRootIsDecorated(false);
    m_columnList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_columnList->setDragEnabled(true);
    m_columnList->setDragDropMode(QAbstractItemView::DragOnly);
    connect(m_showColumns, &QAction::toggled, m_columnList, &QWidget::setVisible);
    // Columns are shown for a single selected object. While several are selected for dragging, the
    // list keeps what it had and no query is run.
    connect(m_objectTree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> chosen = m_objectTree->selectedItems();
        if (chosen.size() == 1)
            ShowObjectColumns(chosen.first());
    });

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *userRow = new QHBoxLayout;
    userRow->addWidget(userLabel);
    userRow->addWidget(m_paletteUser, 1);
    layout->addLayout(userRow);
    layout->addWidget(tools);
    layout->addWidget(split, 1);
    placeDock(this, m_dockPalette, panel, Qt::LeftDockWidgetArea, 240);
}

// Builds the panel of earlier statements. The rows pass through a model on the data set, then the
// sorting proxy, then the grid. Selecting a row fills the "Single SQL" page through showRecallRow.
// The models are still empty here, and Init connects them to dmGenel's table.
void TSQLEditorFrm::createRecallList()
{
    m_dockRecall = newDock(this, QStringLiteral("SQL Recall List"), "dpSQLRecall");
    auto *panel = new QWidget(m_dockRecall);
    auto *tools = new QToolBar(panel);
    tools->setIconSize(QSize(16, 16));
    auto tool = [this, tools](const char *name, const QString &caption, const QString &icon, auto slot) {
        QAction *a = tools->addAction(EditorIcon(icon), QString());
        a->setObjectName(QLatin1String(name));
        a->setToolTip(caption);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    tool("btnRecallSave", QStringLiteral("Save"), QStringLiteral("document-save"), [this] {
        const QString file = askFile(true, QString());
        QString error;
        if (!file.isEmpty() && dmGenel && !dmGenel->SaveHistory(file, &error))
            ShowError(error);
    });
    tool("btnRecallOpen", QStringLiteral("Open"), QStringLiteral("document-open"), [this] {
        const QString file = askFile(false, QString());
        QString error;
        if (!file.isEmpty() && dmGenel && !dmGenel->LoadHistory(file, &error))
            ShowError(error);
    });
    tool("btnRecallLoad", QStringLiteral("Load in SQL Editor"), QStringLiteral("go-up"),
        [this] { RecallLoadInEditor(); });
    tool("btnRecallDelete", QStringLiteral("Delete in SQL Recall List"), QStringLiteral("edit-delete"),
        [this] { RecallDelete(); });
    tools->addSeparator();
    tool("btnRecallFirst", QStringLiteral("First"), QStringLiteral("go-first"), [this] { recallMove(-2); });
    tool(
        "btnRecallPrior", QStringLiteral("Prior"), QStringLiteral("go-previous"), [this] { recallMove(-1); });
    tool("btnRecallNext", QStringLiteral("Next"), QStringLiteral("go-next"), [this] { recallMove(1); });
    tool("btnRecallLast", QStringLiteral("Last"), QStringLiteral("go-last"), [this] { recallMove(2); });
    tools->addSeparator();
    m_recallCurrentAll = tools->addAction(EditorIcon(QStringLiteral("network-server")), QString());
    m_recallCurrentAll->setObjectName(QStringLiteral("btnRecallCurrentAll"));
    m_recallCurrentAll->setToolTip(QStringLiteral("Current/All SQL"));
    m_recallCurrentAll->setCheckable(true);
    m_recallCurrentAll->setChecked(true);
    // The handler is tied to the user's click and not to the state, so the setChecked call above
    // does not start a filter while dmGenel may not be there yet.
    connect(m_recallCurrentAll, &QAction::triggered, this, &TSQLEditorFrm::RecallCurrentAllClick);
    // The filter on a row of its own: the dock is narrow and the toolbar would hide it.
    auto *filterLabel = new QLabel(QStringLiteral("Filter in SQLS"), panel);
    filterLabel->setObjectName(QStringLiteral("lblRecallFilter"));
    m_recallFilter = new QLineEdit(panel);
    m_recallFilter->setObjectName(QStringLiteral("edtRecallFilter"));
    m_recallFilter->setToolTip(QStringLiteral("Filter in SQLS"));
    m_recallFilter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_recallFilter);
    connect(
        m_recallFilter, &QLineEdit::returnPressed, this, [this] { RecallFilter(m_recallFilter->text()); });

    auto *tabs = new QTabWidget(panel);
    tabs->setObjectName(QStringLiteral("pcRecall"));
    m_recallGrid = new QTableView(tabs);
    m_recallGrid->setObjectName(QStringLiteral("cvSQLRecall"));
    m_recallGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recallGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recallGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recallGrid->setWordWrap(true);
    m_recallGrid->setDragEnabled(true);
    m_recallGrid->setDragDropMode(QAbstractItemView::DragOnly);
    // Fixed rows of about five text lines let a statement of several lines be read in the grid
    // without making a long one fill it.
    m_recallGrid->verticalHeader()->setDefaultSectionSize(m_recallGrid->fontMetrics().height() * 5 + 6);
    m_recallGrid->horizontalHeader()->setStretchLastSection(true);
    m_recallModel = new TDataSetModel(this);
    // The grid is a tab page, whose one caption is the tab's: the column captions are looked up.
    m_recallModel->SetColumns(
        {{QStringLiteral("LAST_EXEC"),
             TranslateString(QStringLiteral("strRecallLastExec"), QStringLiteral("Last Exec"))},
            {QStringLiteral("CONNECTION"),
                TranslateString(QStringLiteral("strRecallConnection"), QStringLiteral("Connection"))},
            {QStringLiteral("SQL"), QStringLiteral("SQL")}});
    auto *order = new TRecallOrder(this);
    m_recallSorted = order;
    order->setSourceModel(m_recallModel);
    order->setDynamicSortFilter(true);
    // Column 0 is LAST_EXEC, the first of the columns set above. The proxy's lessThan ignores the
    // column it is asked about, so the order of the list is by time in any case; the direction
    // given here is what makes it newest first.
    order->sort(0, Qt::DescendingOrder);
    m_recallGrid->setModel(order);
    tabs->addTab(m_recallGrid, QStringLiteral("All SQL"));
    m_recallSingle = new QTextEdit(tabs);
    m_recallSingle->setObjectName(QStringLiteral("redtSingleSQL"));
    m_recallSingle->setReadOnly(true);
    m_recallSingle->setAcceptRichText(false);
    tabs->addTab(m_recallSingle, QStringLiteral("Single SQL"));
    // A view gets its selection model together with its model, so this connection has to come
    // after setModel. Setting another model later would leave it tied to the old selection.
    connect(m_recallGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TSQLEditorFrm::showRecallRow);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tools);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_recallFilter, 1);
    layout->addLayout(filterRow);
    layout->addWidget(tabs, 1);
    placeDock(this, m_dockRecall, panel, Qt::RightDockWidgetArea, 320);
}

void TSQLEditorFrm::createOutputList()
{
    m_dockOutput = newDock(this, QStringLiteral("Output"), "dpOutput");
    m_output = new QTreeWidget(m_dockOutput);
    m_output->setObjectName(QStringLiteral("lvOutput"));
    m_output->setColumnCount(3);
    m_output->setHeaderLabels(
        {QStringLiteral("Connection"), QStringLiteral("Time"), QStringLiteral("Description")});
    m_output->setRootIsDecorated(false);
    m_output->header()->resizeSection(0, 160);
    m_output->header()->resizeSection(1, 80);
    placeDock(this, m_dockOutput, m_output, Qt::BottomDockWidgetArea, 120);

    // The panels are reached from a toolbar of their own.
    QToolBar *view = addToolBar(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("ViewBar"));
    view->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // toggleViewAction belongs to the dock and follows its visibility, so the button also changes
    // when the user closes the panel by its own corner button.
    for (QDockWidget *d : {m_dockPalette, m_dockRecall, m_dockOutput})
        view->addAction(d->toggleViewAction());
}

// ================================================================ initialiser

QMdiSubWindow *TSQLEditorFrm::Init(TBarConnection *connection, TMainFrm *mainForm)
{
    PrepareForm(this);
    if (!connection || !connection->Session)
        return nullptr;
    m_connection = connection;
    // The window keeps its own hold on the session and copies of the server and user names, so
    // that titles, the output list and the recall filter need not go back to the connection for
    // them.
    m_connectionSession = connection->Session;
    m_mainForm = mainForm;
    m_connectionName = connection->objectName();
    m_server = m_connectionSession->server();
    m_userName = m_connectionSession->userName();
    // The form's own caption, as the language has just made it, names the window.
    const QString windowName = windowTitle();
    setWindowTitle(m_server + QLatin1Char('/') + m_userName + QStringLiteral(" - ") + windowName);

    QMdiSubWindow *sub = nullptr;
    if (mainForm) {
        sub = mainForm->RegisterConnectionWindow(this, connection, windowName, true);
        sub->setWindowIcon(windowIcon());
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            sub->resize(screen->availableGeometry().size() * 0.8);
        // The signal reports whichever window became active, so the others are sorted out first.
        // The status text is refreshed at once, without waiting for the next timer tick, and the
        // main form is told to make this window's connection the current one.
        connect(mainForm->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (!w || w != frame())
                return;
            ConnectedTimeTick();
            if (m_mainForm && m_connection)
                m_mainForm->ActivateConnection(m_connection);
        });
    }
    // The first page is opened after the connection has been stored, because NewQuery passes it on
    // to the page.
    if (PageCount() == 0)
        NewQuery();

    // The lookups are an extra: when they cannot be read, the error goes to the output list and
    // the window still opens. The user box then has no list but still takes typed text.
    if (dmGenel) {
        try {
            dmGenel->OpenLookups(m_connectionSession.get());
            if (OraQuery *users = dmGenel->qSchema()) {
                for (users->first(); !users->eof(); users->next())
                    m_paletteUser->addItem(users->text(QStringLiteral("USERNAME")));
            }
        } catch (const OraError &e) {
            AddOutput(e.message());
        } catch (const std::exception &e) {
            AddOutput(QString::fromLocal8Bit(e.what()));
        }
        // Both models need the same table: the first delivers the cells, the second reads the
        // times and the SQL text from it directly. Giving it to just one of them would break the
        // sorting or the dragging.
        m_recallModel->SetDataSet(dmGenel->tSQLRecall());
        static_cast<TRecallOrder *>(m_recallSorted)->SetDataSet(dmGenel->tSQLRecall());
    }
    // The name has to be in the box before RefreshObjectPalette is called below, because that
    // method takes the owner from the box's text.
    m_paletteUser->setCurrentText(m_userName.toUpper());
    UpdateRunState();
    RefreshObjectPalette();
    m_connectedTimer->start();
    return sub;
}

// The parent is an MDI sub-window only after the main form has registered this window. In other
// cases the cast gives null, and the callers check for it.
QMdiSubWindow *TSQLEditorFrm::frame() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// This text marks whose statement a row is: it goes into the output list and is compared with the
// CONNECTION field by RecallCurrentAllClick. A change of its format, including the spaces around
// the slash, would stop that filter from finding rows stored earlier.
QString TSQLEditorFrm::ConnectionText() const
{
    return m_server + QStringLiteral(" / ") + m_userName;
}

// ================================================================ pages

int TSQLEditorFrm::PageCount() const
{
    return m_pages->count();
}

TSQLEditorFrameFrm *TSQLEditorFrm::Page(int index) const
{
    return qobject_cast<TSQLEditorFrameFrm *>(m_pages->widget(index));
}

// Null while there is no page, for example after the last page was removed or when the first one
// could not get a session. Callers therefore check the result before using it.
TSQLEditorFrameFrm *TSQLEditorFrm::ActivePage() const
{
    return qobject_cast<TSQLEditorFrameFrm *>(m_pages->currentWidget());
}

QTextEdit *TSQLEditorFrm::ActiveEditor() const
{
    TSQLEditorFrameFrm *p = ActivePage();
    return p ? p->SQLEditor() : nullptr;
}

void TSQLEditorFrm::wirePage(TSQLEditorFrameFrm *page)
{
    QTextEdit *e = page->SQLEditor();
    // Wraps a handler so that it runs only when the signal comes from the page in front. The
    // handlers update the shared status bar and buttons from the active page, so a change in a
    // background page must not trigger them.
    auto onlyActive = [this, page](void (TSQLEditorFrm::*handler)()) {
        return [this, page, handler] {
            if (ActivePage() == page)
                (this->*handler)();
        };
    };
    connect(e, &QTextEdit::textChanged, this, onlyActive(&TSQLEditorFrm::EditorChange));
    connect(e, &QTextEdit::cursorPositionChanged, this, onlyActive(&TSQLEditorFrm::SelectionChange));
    connect(e, &QTextEdit::selectionChanged, this, onlyActive(&TSQLEditorFrm::SelectionChange));
    connect(e->document(), &QTextDocument::modificationChanged, this, [this, page](bool changed) {
        if (ActivePage() == page)
            SetModified(changed);
    });
    // The caption may be a full path. The tab shows just the file name and the tooltip the whole
    // path; a caption that yields no file name is shown as it is. The tab's position is looked up
    // each time, because tabs can be dragged to another place.
    connect(page, &TSQLEditorFrameFrm::captionChanged, this, [this, page](const QString &caption) {
        const int i = m_pages->indexOf(page);
        if (i >= 0) {
            m_pages->setTabText(
                i, QFileInfo(caption).fileName().isEmpty() ? caption : QFileInfo(caption).fileName());
            m_pages->setTabToolTip(i, caption);
        }
    });
    // A page without a file is named after the first words of its text, so that pages can be
    // told apart; the page's caption (in the save question) stays "<No name>".
    connect(e, &QTextEdit::textChanged, this, [this, page] {
        const int i = m_pages->indexOf(page);
        if (i < 0 || !page->FileName().isEmpty())
            return;
        const QString words = FirstWordsOf(page->SQLEditor()->toPlainText());
        m_pages->setTabText(i, words.isEmpty() ? page->Caption() : words);
    });
    // While dragging over the editor the caret follows the mouse.
    e->viewport()->installEventFilter(this);
}

// Makes a short tab title. Leading comments are skipped and runs of white space become one space;
// up to 24 characters are returned whole. Longer text is cut at the last space at or before
// position 24: "SELECT first_name, last_name FROM employees" has it at 18 and gives "SELECT
// first_name,...".
QString TSQLEditorFrm::FirstWordsOf(const QString &text)
{
    constexpr int kLength = 24;
    const QString flat = AfterLeadingComments(text).simplified();
    if (flat.size() <= kLength)
        return flat;
    qsizetype cut = flat.lastIndexOf(QLatin1Char(' '), kLength);
    // A cut before position 8 would leave too little to recognise, so the text is then cut at 24
    // in the middle of a word. This also covers text without a space in that range, where the
    // search returns -1.
    if (cut < kLength / 3)
        cut = kLength;
    return flat.left(cut) + QStringLiteral("...");
}

// Adds a page, connects its signals, brings it to the front and only then opens its session. It
// returns null when the session could not be opened, and the page is then gone again. Other code
// that calls it must check for null, as OpenQuery does.
TSQLEditorFrameFrm *TSQLEditorFrm::NewQuery()
{
    auto *page = new TSQLEditorFrameFrm(this, m_pages);
    const int index = m_pages->addTab(page, page->Caption());
    wirePage(page);
    m_pages->setCurrentIndex(index);
    if (!page->InitPage(m_connection)) {
        // The error was shown; a page without a session is of no use.
        m_pages->removeTab(m_pages->indexOf(page));
        page->deleteLater();
        return nullptr;
    }
    AddOutput(TranslateString(QStringLiteral("strNewConnection"), QStringLiteral("New Connection")));
    // The signal for the page change came before InitPage had run, so the state of the commands is
    // worked out once more now that the page is ready.
    pageChanged();
    page->SQLEditor()->setFocus();
    return page;
}

// With an empty name the user is asked for a file, otherwise the given one is opened, as the
// recent list does. The file is read before the page is made, so a file that cannot be read leaves
// no empty page behind.
TSQLEditorFrameFrm *TSQLEditorFrm::OpenQuery(const QString &given)
{
    const QString file = given.isEmpty() ? askFile(false, QString()) : given;
    if (file.isEmpty())
        return nullptr;
    QByteArray bytes;
    QString error;
    if (!readWholeFile(file, &bytes, &error)) {
        ShowError(error);
        return nullptr;
    }
    TSQLEditorFrameFrm *page = NewQuery();
    if (!page)
        return nullptr;
    // The name is set before the text. The handler that titles a tab after its first words leaves
    // pages with a file name alone, so the tab keeps the name of the file when the text arrives.
    page->SetFileName(file);
    page->SQLEditor()->setPlainText(QString::fromUtf8(bytes));
    // Loading the text is not an edit by the user. Clearing the mark keeps the page from asking to
    // be saved when it is closed untouched.
    page->SQLEditor()->document()->setModified(false);
    SetModified(false);
    addRecentFile(file);
    return page;
}

// Closes the active page if CanClose agrees. The running statement is cancelled after that answer,
// so refusing to close leaves it running. A window that stays open gets a fresh page when its last
// one goes; m_closing prevents that while the window itself is closing.
void TSQLEditorFrm::DeleteQuery()
{
    TSQLEditorFrameFrm *page = ActivePage();
    if (!page || !page->CanClose())
        return;
    page->CancelRunning();
    m_pages->removeTab(m_pages->indexOf(page));
    page->deleteLater();
    if (m_pages->count() == 0 && !m_closing)
        NewQuery();
}

// Every choice of a file in this class goes through here. An injected m_fileDialog replaces the
// real dialog entirely, which lets the commands run without one. An empty result means that the
// user cancelled. When saving, the suffix SQL is added to a name typed without one.
QString TSQLEditorFrm::askFile(bool save, const QString &start)
{
    if (m_fileDialog)
        return m_fileDialog(this, save, start);
    const QString title = save
        ? TranslateString(QStringLiteral("strSaveQueryCaption"), QStringLiteral("Save As"))
        : TranslateString(QStringLiteral("strOpenQueryCaption"), QStringLiteral("Open"));
    QFileDialog dialog(this, title, start, sqlFileFilter());
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("SQL"));
    if (!start.isEmpty())
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

bool TSQLEditorFrm::SaveQuery(bool alwaysAsk)
{
    return SavePage(ActivePage(), alwaysAsk);
}

// Asks for a name when told to, or when the page has none. False means that nothing was saved,
// whether the user cancelled or the write failed, and callers that are about to close something
// must then stop. The mark for changed text is cleared only after the write has succeeded.
bool TSQLEditorFrm::SavePage(TSQLEditorFrameFrm *page, bool alwaysAsk)
{
    if (!page)
        return false;
    if (alwaysAsk || page->FileName().isEmpty()) {
        const QString file = askFile(true, page->FileName());
        if (file.isEmpty())
            return false;
        page->SetFileName(file);
    }
    QString error;
    if (!writeFileAtomically(page->FileName(), page->SQLEditor()->toPlainText().toUtf8(), &error)) {
        // The text stays in the editor, still marked as changed.
        ShowError(error);
        return false;
    }
    page->SQLEditor()->document()->setModified(false);
    // SetModified works on the active editor and the shared status bar, so it may be called only
    // when the saved page is the one in front. For a page in the background, clearing its
    // document's mark above is enough.
    if (page == ActivePage())
        SetModified(false);
    addRecentFile(page->FileName());
    return true;
}

// Sets the document's mark and the indicators together. Changing the mark makes the document emit
// modificationChanged, which calls this method again through wirePage; the second call finds the
// mark already set as wanted, no further signal follows and the nesting ends there.
void TSQLEditorFrm::SetModified(bool modified)
{
    if (QTextEdit *e = ActiveEditor())
        e->document()->setModified(modified);
    m_panels[2]->setText(
        modified ? TranslateString(QStringLiteral("strModified"), QStringLiteral("Modified")) : QString());
    m_panels[1]->setPixmap(modified ? EditorIcon(QStringLiteral("document-save")).pixmap(16, 16) : QPixmap());
    Command(QStringLiteral("btnSaveQuery"))->setEnabled(modified);
}

void TSQLEditorFrm::pageChanged()
{
    TSQLEditorFrameFrm *page = ActivePage();
    if (!page)
        return;
    EditorChange();
    UpdateRunState();
    // UpdateRunState enables Execute whenever nothing runs, without looking at the text. This line
    // comes after it and takes an empty editor into account as well.
    Command(QStringLiteral("btnExecute"))
        ->setEnabled(!page->Running() && !page->SQLEditor()->toPlainText().isEmpty());
}

// ================================================================ status and state

// Each page runs on its own: the run commands and the progress bar show the active page's
// state, whichever page started or stopped last. Commit and Rollback wait for the statement.
void TSQLEditorFrm::UpdateRunState()
{
    const TSQLEditorFrameFrm *page = ActivePage();
    const bool running = page && page->Running();
    // The timer is touched only when its state differs from the page's. Repeated calls, or a
    // switch between two pages that both run, therefore leave the bar moving instead of sending it
    // back to 0.
    if (running != m_progressTimer->isActive()) {
        m_progress->setValue(0);
        m_progressStep = 1;
        if (running)
            m_progressTimer->start();
        else
            m_progressTimer->stop();
    }
    m_progress->setVisible(running);
    Command(QStringLiteral("btnStop"))->setEnabled(running);
    for (const char *name :
        {"btnExecute", "btnRunAtCursor", "btnRunScript", "btnExplainPlan", "btnCommit", "btnRollback"})
        Command(QLatin1String(name))->setEnabled(!running);
}

// Moves the bar back and forth, as the length of a query is not known. From 9 with step 1 it
// reaches 10 and the step becomes -1, so the next tick gives 9 again; at 0 it turns round once
// more. At one step every 100 ms, each way takes a second.
void TSQLEditorFrm::progressStep()
{
    int v = m_progress->value() + m_progressStep;
    if (v >= 10) {
        v = 10;
        m_progressStep = -1;
    } else if (v <= 0) {
        v = 0;
        m_progressStep = 1;
    }
    m_progress->setValue(v);
}

// Fills panel 3 with the row count and panel 4 with the text as given. The order of the cases
// matters: the test for more rows comes before the one for a single row, so one row fetched of
// several reads "fetched (more)" and not "total row". Without any rows, the caller's panel3 text
// is shown instead of a count.
void TSQLEditorFrm::ShowRowInfo(
    int count, int currentRow, bool rowMode, const QString &panel4, const QString &panel3, bool more)
{
    if (count <= 0)
        m_panels[3]->setText(panel3);
    else if (rowMode && more) // the rows fetched so far are no total
        m_panels[3]->setText(
            statusText("strRowOfRowsFetched", "Row %3d of %3d fetched (more)", {currentRow, count}));
    else if (rowMode && count == 1)
        m_panels[3]->setText(statusText("strRowOfOneRow", "Row %3d of %3d total row", {currentRow, count}));
    else if (rowMode)
        m_panels[3]->setText(statusText("strRowOfRows", "Row %3d of %3d total rows", {currentRow, count}));
    else
        m_panels[3]->setText(RowsAffectedText(count));
    m_panels[4]->setText(panel4);
}

// The number is padded to three places for the status bar, so 5 would give "  5 rows fetched"; the
// trimming makes it "5 rows fetched", fit to stand on its own.
QString TSQLEditorFrm::RowsFetchedText(qint64 count)
{
    return count == 1 ? statusText("strRowFetched", "%3d row fetched", {count}).trimmed()
                      : statusText("strRowsFetched", "%3d rows fetched", {count}).trimmed();
}

QString TSQLEditorFrm::RowsAffectedText(qint64 count)
{
    return count == 1 ? statusText("strRowAffected", "%3d row affected", {count})
                      : statusText("strRowsAffected", "%3d rows affected", {count});
}

QString TSQLEditorFrm::StatusText(int panel) const
{
    // Returns an empty string for an index outside 0 to 6 instead of reading past the array.
    return panel >= 0 && panel < 7 ? m_panels[panel]->text() : QString();
}

void TSQLEditorFrm::AddOutput(const QString &text)
{
    auto *item = new QTreeWidgetItem(m_output);
    item->setText(0, ConnectionText());
    item->setText(1, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    item->setText(2, text);
    item->setToolTip(2, text);
    // Scrolling to the new item keeps the latest message in view as the list grows.
    m_output->scrollToItem(item);
}

void TSQLEditorFrm::ShowError(const QString &text)
{
    ShowMessageBox(m_messageBox, this, QMessageBox::Critical, QStringLiteral("Error"), text);
}

void TSQLEditorFrm::ShowInformation(const QString &text)
{
    ShowMessageBox(m_messageBox, this, QMessageBox::Information, QStringLiteral("Information"), text);
}

// An injected m_question answers in place of the box, so the closing and saving paths can run
// without a user.
QMessageBox::StandardButton TSQLEditorFrm::AskQuestion(const QString &text)
{
    if (m_question)
        return m_question(this, text);
    return QMessageBox::question(this, QApplication::applicationName(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

// Asks what to do with an open transaction. The buttons are only renamed: the caller still gets
// Yes for Commit, No for Rollback and Cancel for leaving things as they are. Cancel is the
// default, so pressing Return by habit does not end the transaction either way.
QMessageBox::StandardButton TSQLEditorFrm::AskTransaction(const QString &text)
{
    if (m_question)
        return m_question(this, text);
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.button(QMessageBox::Yes)
        ->setText(TranslateString(QStringLiteral("strCommitButton"), QStringLiteral("Commit")));
    box.button(QMessageBox::No)
        ->setText(TranslateString(QStringLiteral("strRollbackButton"), QStringLiteral("Rollback")));
    box.setDefaultButton(QMessageBox::Cancel);
    return QMessageBox::StandardButton(box.exec());
}

void TSQLEditorFrm::PopupEditorMenu(const QPoint &globalPos)
{
    m_editorMenu->popup(globalPos);
}

// Brings everything that depends on the active text up to date. It runs after each change of the
// text and after a change of page, so what it calls must also be right for a page that was just
// brought to the front.
void TSQLEditorFrm::EditorChange()
{
    QTextEdit *e = ActiveEditor();
    if (!e)
        return;
    SelectionChange();
    SetModified(e->document()->isModified());
    Command(QStringLiteral("btnUndo"))->setEnabled(e->document()->isUndoAvailable());
    Command(QStringLiteral("btnRedo"))->setEnabled(e->document()->isRedoAvailable());
}

void TSQLEditorFrm::SelectionChange()
{
    TSQLEditorFrameFrm *page = ActivePage();
    if (!page)
        return;
    QTextEdit *e = page->SQLEditor();
    const QTextCursor c = e->textCursor();
    m_panels[0]->setText(
        statusText("strLineCol", "Line: %3d   Col: %3d", {c.blockNumber() + 1, c.positionInBlock() + 1}));
    const bool selected = c.hasSelection();
    Command(QStringLiteral("btnCopy"))->setEnabled(selected);
    Command(QStringLiteral("btnCut"))->setEnabled(selected);
    Command(QStringLiteral("btnClear"))->setEnabled(selected);
    Command(QStringLiteral("btnPaste"))->setEnabled(e->canPaste());
    Command(QStringLiteral("btnExecute"))->setEnabled(!page->Running() && !e->toPlainText().isEmpty());
    Command(QStringLiteral("btnPriorSQL"))->setEnabled(!page->HistoryAtFirst());
    Command(QStringLiteral("btnNextSQL"))->setEnabled(!page->HistoryPastLast());
    SyncAlignmentButtons(e, Command(QStringLiteral("btnAlignLeft")),
        Command(QStringLiteral("btnAlignCenter")), Command(QStringLiteral("btnAlignRight")));
}

void TSQLEditorFrm::setAlignment(Qt::Alignment alignment)
{
    SetEditorAlignment(ActiveEditor(), alignment);
    // A click has already flipped the clicked button. Reading the alignment back from the editor
    // sets all three buttons to what the paragraph really has.
    SelectionChange();
}

// ================================================================ commands

void TSQLEditorFrm::ExecuteClick()
{
    if (TSQLEditorFrameFrm *p = ActivePage())
        p->ExecuteStatement();
}

// This only asks the page to cancel. Whether the statement is still running is read from the page
// afterwards, so the buttons follow the page's real state and not the click.
void TSQLEditorFrm::StopClick()
{
    if (TSQLEditorFrameFrm *p = ActivePage())
        p->CancelRunning();
    UpdateRunState();
}

void TSQLEditorFrm::PrintClick()
{
    TSQLEditorFrameFrm *page = ActivePage();
    if (!page)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(page->FileName().isEmpty() ? page->Caption() : page->FileName());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    page->SQLEditor()->document()->print(&printer);
}

bool TSQLEditorFrm::PrintToPdf(const QString &fileName)
{
    TSQLEditorFrameFrm *page = ActivePage();
    if (!page)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(page->FileName().isEmpty() ? page->Caption() : page->FileName());
    page->SQLEditor()->document()->print(&printer);
    return QFileInfo(fileName).size() > 0;
}

// Adds one space to the start of each selected line, or takes one away where there is one. The
// first piece begins where the selection begins, so a selection that starts inside a line gets its
// space at that point. Without a selection nothing happens.
void TSQLEditorFrm::IndentClick(bool indent)
{
    QTextEdit *e = ActiveEditor();
    if (!e || !e->textCursor().hasSelection())
        return;
    QTextCursor c = e->textCursor();
    const int start = c.selectionStart();
    QString text = c.selectedText();
    // selectedText marks the ends of paragraphs with U+2029 and not with a newline, so without
    // this replacement the split below would find one single line.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // A selection that ends at a line break keeps it; one that ends inside a line gets none, so
    // the text after the selection stays on its line.
    const bool endsWithBreak = text.endsWith(QLatin1Char('\n'));
    // For the selection "a", break, "b", break, splitting without this would give a third, empty
    // piece; indenting would then put a space at the start of the line after the selection. With
    // the last break set aside there are two pieces, and it is added again after the join.
    if (endsWithBreak)
        text.chop(1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (indent)
            line.prepend(QLatin1Char(' '));
        else if (line.startsWith(QLatin1Char(' ')))
            line.remove(0, 1);
    }
    QString replaced = lines.join(QLatin1Char('\n'));
    if (endsWithBreak)
        replaced += QLatin1Char('\n');
    // Inserting over the selection replaces it, and the edit block makes the replacement a single
    // step for Undo.
    c.beginEditBlock();
    c.insertText(replaced);
    c.endEditBlock();
    // The new text is selected again so that the command can be repeated. The end comes from the
    // new length: two lines of one character, each with its break, grow from 4 to 6 characters, so
    // a selection from 10 now runs to 16.
    c.setPosition(start);
    c.setPosition(start + int(replaced.size()), QTextCursor::KeepAnchor);
    e->setTextCursor(c);
}

void TSQLEditorFrm::openFindDialog(bool replace)
{
    m_find->Open(replace);
}

bool TSQLEditorFrm::FindNext(
    const QString &text, bool matchCase, bool wholeWord, bool fromSelectionEnd, bool quiet)
{
    return m_find->FindNext(text, matchCase, wholeWord, fromSelectionEnd, quiet);
}

int TSQLEditorFrm::ReplaceText(
    const QString &text, const QString &replacement, bool matchCase, bool wholeWord, bool all)
{
    return m_find->Replace(text, replacement, matchCase, wholeWord, all);
}

// The counter goes on while another window is in front, but the status line of the main form is
// shared, so only the active window writes to it. A count of 3725 is shown as 01:02:05.
void TSQLEditorFrm::ConnectedTimeTick()
{
    ++m_connectedSeconds;
    if (!m_mainForm || m_mainForm->MdiArea()->activeSubWindow() != frame() || !frame())
        return;
    const int s = m_connectedSeconds;
    m_mainForm->ShowStatus(TranslateString(QStringLiteral("strConnectedTime"), QStringLiteral("Connected: "))
            + QString::asprintf("%.2d:%.2d:%.2d", (s / 3600) % 24, (s / 60) % 60, s % 60),
        1);
}

// ================================================================ recent files

QString TSQLEditorFrm::recentFilesIni() const
{
    // The file name is joined directly to the folder, so AppFolder has to end with a separator.
    // The name follows the executable, so a renamed program uses another ini file and starts with
    // an empty list.
    return TdmGenel::AppFolder() + QFileInfo(QApplication::applicationFilePath()).completeBaseName()
        + QStringLiteral(".ini");
}

// Missing or empty entries are skipped and do not end the reading, so a gap among the keys does
// not hide the files after it.
void TSQLEditorFrm::loadRecentFiles()
{
    IniFile ini(recentFilesIni());
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentMax; ++i) {
        const QString f = ini.readString(kRecentSection, QStringLiteral("File%1").arg(i));
        if (!f.isEmpty())
            m_recentFiles << f;
    }
    fillRecentMenu();
}

void TSQLEditorFrm::addRecentFile(const QString &fileName)
{
    // The absolute path is what makes one file one entry, even if it was opened by a relative
    // name. Removing it before it is put in front moves a known file to the top instead of listing
    // it twice.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kRecentMax)
        m_recentFiles.removeLast();
    IniFile ini(recentFilesIni());
    // The section is emptied before it is written, so that no key of a longer earlier list remains
    // and comes back at the next start.
    ini.eraseSection(kRecentSection);
    for (int i = 0; i < m_recentFiles.size(); ++i)
        ini.writeString(kRecentSection, QStringLiteral("File%1").arg(i + 1), m_recentFiles[i]);
    QString error;
    if (!ini.save(&error))
        AddOutput(error); // the list is a convenience: not worth a message box
    fillRecentMenu();
}

// Rebuilds the menu from the list. Each action keeps its own copy of the path, because the list
// changes with every file that is opened or saved.
void TSQLEditorFrm::fillRecentMenu()
{
    m_recentMenu->clear();
    for (const QString &f : m_recentFiles)
        m_recentMenu->addAction(f, this, [this, f] { OpenQuery(f); });
    m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
}

// ================================================================ object palette

std::unique_ptr<OraQuery> TSQLEditorFrm::openPaletteQuery(const QString &sql)
{
    auto job = StartDBQuery(sql, m_connectionSession.get());
    job->WaitForFinished();
    const TThreadResult r = job->Result();
    if (r.Status == TJobStatus::Succeeded && job->HasResultSet())
        return job->TakeResultSet();
    // A job that did not finish has no message of its own to rely on, so a fixed text is used for
    // it.
    const QString message = r.Status == TJobStatus::NotFinished ? QStringLiteral("CANCELLED") : r.Message;
    ShowError(message);
    AddOutput(message);
    return nullptr;
}

// Fills the tree for the user in the box, one heading for tables and one for views. The name is
// put in upper case because Oracle stores unquoted names that way. The two kinds are independent:
// if the query for tables fails, its heading stays empty and the views are still read.
void TSQLEditorFrm::RefreshObjectPalette()
{
    m_objectTree->clear();
    m_columnList->clear();
    if (!m_connectionSession)
        return;
    const QString owner = m_paletteUser->currentText().trimmed().toUpper();
    const QString filter = m_objectFilter->text().trimmed();
    struct TKind
    {
        const char *Key;
        const char *Caption;
        QString Sql;
        const char *Field;
    };
    const TKind kinds[] = {
        {"strPaletteTables", "Tables", SqlPaletteTables(owner), "TABLE_NAME"},
        {"strPaletteViews", "Views", SqlPaletteViews(owner), "VIEW_NAME"},
    };
    for (const TKind &kind : kinds) {
        auto *root = new QTreeWidgetItem(
            m_objectTree, {TranslateString(QLatin1String(kind.Key), QLatin1String(kind.Caption))});
        root->setIcon(0, EditorIcon(QStringLiteral("folder")));
        // A heading is no object name, so it cannot be dragged at all; TNameTree also leaves it
        // out when it is selected together with real names.
        root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
        std::unique_ptr<OraQuery> rows = openPaletteQuery(kind.Sql);
        if (!rows)
            continue;
        try {
            if (!filter.isEmpty()) {
                // The filter is applied to the fetched rows and is not part of the SQL. Typing emp
                // gives the condition TABLE_NAME = '*emp*' with case ignored, which finds EMP and
                // OLD_EMPLOYEES. QuoteLiteral makes the typed text one quoted value within the
                // condition.
                rows->setFilterCaseInsensitive(true);
                rows->setFilter(QLatin1String(kind.Field) + QStringLiteral(" = ")
                    + QuoteLiteral(QLatin1Char('*') + filter + QLatin1Char('*')));
                rows->setFiltered(true);
            }
            rows->fetchAll();
            for (rows->first(); !rows->eof(); rows->next()) {
                auto *item = new QTreeWidgetItem(root, {rows->text(QLatin1String(kind.Field))});
                // The icon is chosen by the first letter of the English caption in the table
                // above, not by the translated text, so it does not depend on the language.
                // Another kind whose caption begins with T would get the icon for tables.
                item->setIcon(0,
                    EditorIcon(kind.Caption[0] == 'T' ? QStringLiteral("x-office-spreadsheet")
                                                      : QStringLiteral("document-preview")));
            }
        } catch (const DataSetError &e) {
            ShowError(e.message());
            AddOutput(e.message());
        } catch (const std::exception &e) {
            ShowError(QString::fromLocal8Bit(e.what()));
            AddOutput(QString::fromLocal8Bit(e.what()));
        }
        root->setExpanded(true);
    }
}

// Does nothing for a heading, which has no parent, or while the column list is switched off; the
// list then keeps its contents. The owner comes from the user box, so it is the same one the tree
// was filled for as long as the box has not been edited since.
void TSQLEditorFrm::ShowObjectColumns(QTreeWidgetItem *item)
{
    if (!item || !item->parent() || !m_showColumns->isChecked() || !m_connectionSession)
        return;
    m_columnList->clear();
    const QString owner = m_paletteUser->currentText().trimmed().toUpper();
    std::unique_ptr<OraQuery> rows = openPaletteQuery(SqlPaletteColumns(owner, item->text(0)));
    if (!rows)
        return;
    for (rows->first(); !rows->eof(); rows->next())
        new QTreeWidgetItem(m_columnList,
            {rows->text(QStringLiteral("COLUMN_NAME")), rows->text(QStringLiteral("DATA_TYPE"))});
}

// ================================================================ SQL recall list

void TSQLEditorFrm::RecallCurrentAllClick(bool currentOnly)
{
    if (!dmGenel)
        return;
    try {
        dmGenel->FilterHistory(
            currentOnly ? QStringLiteral("CONNECTION = ") + QuoteLiteral(ConnectionText()) : QString());
    } catch (const DataSetError &e) {
        ShowError(e.message());
    }
}

// Searches for the text anywhere in the statement: typing dual gives SQL = '*dual*'. An empty text
// passes an empty filter.
void TSQLEditorFrm::RecallFilter(const QString &text)
{
    if (!dmGenel)
        return;
    try {
        dmGenel->FilterHistory(text.isEmpty()
                ? QString()
                : QStringLiteral("SQL = ") + QuoteLiteral(QLatin1Char('*') + text + QLatin1Char('*')));
    } catch (const DataSetError &e) {
        ShowError(e.message());
    }
}

// Shows the statement of the current row in full. The page is cleared first, so nothing old stays
// there when no row is current. text reads the table's current record, which is why the record is
// moved to the selected row before it is read.
void TSQLEditorFrm::showRecallRow()
{
    m_recallSingle->clear();
    const QModelIndex current = m_recallGrid->currentIndex();
    if (!current.isValid() || !dmGenel)
        return;
    RecordTable *t = dmGenel->tSQLRecall();
    const int row = m_recallSorted->mapToSource(current).row();
    t->setCurrentRow(row);
    m_recallSingle->setPlainText(t->text(QStringLiteral("SQL")));
}

// The step is a code: -2 is the first row, 2 the last, -1 and 1 the neighbours. Rows are counted
// in the sorted view, so the first is the newest. The result is kept within the list: with 10
// rows, a step of 1 from row 9 stays at 9. Setting the current index also updates the single
// statement through showRecallRow.
void TSQLEditorFrm::recallMove(int step)
{
    const int rows = m_recallSorted->rowCount();
    if (rows == 0)
        return;
    int row = m_recallGrid->currentIndex().isValid() ? m_recallGrid->currentIndex().row() : 0;
    if (step == -2)
        row = 0;
    else if (step == 2)
        row = rows - 1;
    else
        row = qBound(0, row + step, rows - 1);
    m_recallGrid->setCurrentIndex(m_recallSorted->index(row, 0));
}

// Appends the selected statement to the active text, on a new line if there is text already.
// rowValue reads the row without moving the table's current record.
void TSQLEditorFrm::RecallLoadInEditor()
{
    QTextEdit *e = ActiveEditor();
    const QModelIndex current = m_recallGrid->currentIndex();
    if (!e || !current.isValid() || !dmGenel)
        return;
    RecordTable *t = dmGenel->tSQLRecall();
    const QString sql
        = t->rowValue(m_recallSorted->mapToSource(current).row(), t->fieldIndex(QStringLiteral("SQL")))
              .toString();
    // A cursor of its own is used, not the editor's, so text that the user has selected is not
    // replaced. The insertion still goes through the document and can be undone.
    QTextCursor c(e->document());
    c.movePosition(QTextCursor::End);
    if (!e->toPlainText().isEmpty())
        c.insertText(QStringLiteral("\n"));
    c.insertText(sql);
}

void TSQLEditorFrm::RecallDelete()
{
    const QModelIndex current = m_recallGrid->currentIndex();
    if (!current.isValid() || !dmGenel)
        return;
    RecordTable *t = dmGenel->tSQLRecall();
    // The record is removed only if the move to it succeeded; otherwise the deletion would hit
    // whichever record was current before.
    if (t->setCurrentRow(m_recallSorted->mapToSource(current).row()))
        t->remove();
}

// ================================================================ events

bool TSQLEditorFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DragMove) {
        if (QTextEdit *e = ActiveEditor(); e && watched == e->viewport()) {
            const auto *drag = static_cast<QDragMoveEvent *>(event);
            // The drag position is relative to the viewport, the same system cursorForPosition
            // expects, so no conversion is needed.
            e->setTextCursor(e->cursorForPosition(drag->position().toPoint()));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Collects what the pages report as unsaved or uncommitted, each under this window's title and its
// tab's text, so the entries of different windows can go into one question.
QStringList TSQLEditorFrm::PendingChanges() const
{
    QStringList out;
    for (int i = 0; i < m_pages->count(); ++i)
        if (const TSQLEditorFrameFrm *page = Page(i))
            out << page->PendingChanges(windowTitle(), m_pages->tabText(i));
    return out;
}

// Every text is saved before any transaction ends, so a save the user cancels leaves the window
// with all its work as it was.
bool TSQLEditorFrm::SettlePendingChanges(bool keep)
{
    for (int i = m_pages->count() - 1; i >= 0 && keep; --i) {
        TSQLEditorFrameFrm *page = Page(i);
        if (!page)
            continue;
        // The page is brought to the front so that the user can see which text a save dialog
        // belongs to.
        m_pages->setCurrentIndex(i);
        if (!page->SaveIfModified())
            return false;
    }
    for (int i = m_pages->count() - 1; i >= 0; --i) {
        TSQLEditorFrameFrm *page = Page(i);
        if (page && !page->EndTransaction(keep))
            return false;
    }
    // Set only after every page has agreed, so a broken-off attempt does not silence the questions
    // of closeAllPages.
    m_pendingSettled = true;
    return true;
}

bool TSQLEditorFrm::closeAllPages()
{
    // Work the main window's question has settled is not asked about again.
    const bool settled = std::exchange(m_pendingSettled, false);
    for (int i = m_pages->count() - 1; i >= 0 && !settled; --i) {
        TSQLEditorFrameFrm *page = Page(i);
        if (!page)
            continue;
        m_pages->setCurrentIndex(i);
        if (!page->CanClose())
            return false;
    }
    // Statements are cancelled in a second pass, after all pages have agreed. Doing it in the
    // first pass would stop the statement of one page although another then keeps the window open.
    for (int i = m_pages->count() - 1; i >= 0; --i)
        if (TSQLEditorFrameFrm *page = Page(i))
            page->CancelRunning();
    return true;
}

// Everything after the check happens only when the window really closes. The timers are stopped
// before the connection is released, so no tick runs against it later. A failure to save the
// statement history is shown but does not keep the window open.
void TSQLEditorFrm::closeEvent(QCloseEvent *event)
{
    if (!closeAllPages()) {
        event->ignore(); // a page with unsaved text stays open, and so does the window
        return;
    }
    m_closing = true;
    m_connectedTimer->stop();
    m_progressTimer->stop();
    if (m_mainForm && m_connection)
        m_mainForm->ReleaseConnection(m_connection);
    if (dmGenel) {
        QString error;
        if (!dmGenel->SaveHistory(QString(), &error))
            ShowError(error);
    }
    event->accept();
}
