/*
 * Runs a schema browser window: a tree of object kinds on the left, the pane of the chosen node in
 * the middle and a message log below. Init settles which session to use and fills the schema
 * selector, and SetSchema then rebuilds the tree. Opening a kind node runs FillKind, which reads
 * the names; choosing a node runs NodeClick, which docks and loads its pane. CurrentPane,
 * CurrentKind and ObjectName hold what is shown, and the popups, exports and refreshes work from
 * them. Closing asks the table panes first, then drops the panes before the session goes.
 */
#include "browser/frmSchemaBrowser.h"
#include "browser/commands/TableCommands.h"
#include "browser/mviews/MviewCommands.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserQueries.h"
#include "browser/CreateCommands.h"
#include "browser/code/frmProcedureProperties.h"
#include "browser/frmSchemaBrowserList.h"
#include "browser/indexes/frmTableIndexes.h"
#include "browser/sequences/ObjectPanes.h"
#include "browser/tables/GridExport.h"
#include "browser/tables/frmTableProperties.h"
#include "dbaccess/DBQuery.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/OraIndex.h"
#include "model/OraTable.h"
#include "model/SchemaScript.h"
#include "platform/AtomicFile.h"
#include "platform/FormSetup.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"
#include "shell/Icons.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The three roles live on column 0 of each node. Object nodes of one kind share a pane index, so
// an index identifies a pane, not a node; the node's text tells the objects apart.
constexpr int kPaneRole = Qt::UserRole; // index into the pane list; -1 for a root
constexpr int kKindRole = Qt::UserRole + 1; // the kind of a kind or object node
// Set on kind nodes alone. It is what keeps a second expansion from running the list query again;
// RefreshKind ignores it and reads anew.
constexpr int kFilledRole = Qt::UserRole + 2; // a kind node whose list has been read

// The language keys of the kind captions, in kind order; the English caption stays the kind's
// name in the code, the tree shows the text of the language.
const char *const kKindCaptionKeys[] = {"strKindTables", "strKindViews", "strKindIndexes", "strKindTriggers",
    "strKindSequences", "strKindPackages", "strKindProcedures", "strKindFunctions", "strKindTypes",
    "strKindSynonyms", "strKindPublicSynonyms", "strKindDatabaseLinks", "strKindUsers", "strKindRoles",
    "strKindSysPrivs", "strKindDirectories", "strKindRollbackSegments", "strKindTablespaces",
    "strKindRedoLogGroups", "strKindControlFiles", "strKindColumns", "strKindConstraints"};

} // namespace

// Looks the key up by position, so a key in the wrong place mislabels a kind without any error.
// Kind 0 gives strKindTables and kind 21 strKindConstraints; 22 or a negative kind has no key and
// falls back to the English caption, which is also handed to TranslateString beside the key.
QString KindDisplayCaption(int kind)
{
    if (kind < 0 || kind >= int(std::size(kKindCaptionKeys)))
        return ObjectKindCaption(kind);
    return TranslateString(QLatin1String(kKindCaptionKeys[kind]), ObjectKindCaption(kind));
}

namespace {

// Default for the m_question hook, used by the table panes and by the overwrite question of the
// data export. Cancel is the preset button, so a stray Enter changes nothing.
QMessageBox::StandardButton askSaveDiscardCancel(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    return QMessageBox::StandardButton(box.exec());
}

// Default for the m_fileDialog hook. A dismissed dialog gives an empty string, which the export
// methods take as "do nothing".
QString askSaveFile(QWidget *parent, const QString &filters, const QString &start)
{
    return QFileDialog::getSaveFileName(parent, QString(), start, filters);
}

QString connectedText(int seconds)
{
    // The clock wraps after a day: 90061 seconds leave 3661, shown as 01:01:01. The day count is
    // not displayed.
    const int rest = seconds % 86400;
    return TranslateString(QStringLiteral("strConnectedTime"), QStringLiteral("Connected: "))
        + QString::asprintf("%.2d:%.2d:%.2d", rest / 3600, rest % 3600 / 60, rest % 60);
}

} // namespace

// While a list is read the window waits in a local event loop: the tree and the schema selector
// take no input meanwhile (eventFilter), so no click can rebuild or refill what is being filled.
// They stay enabled, so the focus stays where the user left it.
class TSchemaBrowserFrm::TBusy
{
public:
    // A counter rather than a flag, so nested waits work: input comes back when the outermost
    // guard goes. Being tied to scope, it also counts down on an early return or an exception, for
    // instance when FillKind finds no rows to read.
    explicit TBusy(TSchemaBrowserFrm *window)
        : m_window(window)
    {
        ++m_window->m_busy;
    }
    ~TBusy() { --m_window->m_busy; }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    TSchemaBrowserFrm *m_window;
};

// Swallows mouse, key, wheel and context menu events of the watched widgets while m_busy is above
// zero. Paint, timer and other events still pass, so the window keeps drawing during the wait.
// Returning true ends the event here; it is dropped, not replayed later.
bool TSchemaBrowserFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (m_busy > 0) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Builds the widgets and menus without any session; Init has to follow before the tree has
// content. The two hooks start with the real dialogs and can be replaced by other callables. The
// timer is prepared here but starts in writeConnectionLog, once there is a connection to time.
TSchemaBrowserFrm::TSchemaBrowserFrm(QWidget *parent)
    : QMainWindow(parent)
    , m_question(askSaveDiscardCancel)
    , m_fileDialog(askSaveFile)
{
    setObjectName(QStringLiteral("SchemaBrowserFrm"));
    setWindowTitle(QStringLiteral("Schema Browser"));
    setWindowIcon(KindIcon(20));
    createPanels();
    createPopups();
    m_connectedTimer = new QTimer(this);
    m_connectedTimer->setObjectName(QStringLiteral("TimerConnected"));
    m_connectedTimer->setInterval(1000);
    connect(m_connectedTimer, &QTimer::timeout, this, &TSchemaBrowserFrm::ConnectedTimeTick);
}

// The two pane pointers are cleared before the list they point into, the same order as in
// closeEvent and SetSchema.
TSchemaBrowserFrm::~TSchemaBrowserFrm()
{
    CurrentPane = nullptr;
    LastLoadedPane = nullptr;
    m_panes.Clear();
}

// Creates the browser dock, the central object panel and the output dock, then wires the tree. The
// object names identify the widgets to lookups by name, so renaming one can break code that
// searches for it.
void TSchemaBrowserFrm::createPanels()
{
    m_dockBrowser = new QDockWidget(QStringLiteral("Browser"), this);
    m_dockBrowser->setObjectName(QStringLiteral("dpBrowser"));
    // No closable feature here, unlike the output dock: the tree is how the user reaches the
    // objects.
    m_dockBrowser->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto *left = new QWidget(m_dockBrowser);
    m_schema = new QComboBox(left);
    m_schema->setObjectName(QStringLiteral("lcIndexSchema"));
    m_schema->setEditable(false);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("tvBrowser"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setUniformRowHeights(true);
    // Several tables can be chosen at once for their data export.
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    leftLayout->addWidget(m_schema);
    leftLayout->addWidget(m_tree, 1);
    m_dockBrowser->setWidget(left);
    addDockWidget(Qt::LeftDockWidgetArea, m_dockBrowser);
    resizeDocks({m_dockBrowser}, {260}, Qt::Horizontal);

    m_objectPanel = new QWidget(this);
    m_objectPanel->setObjectName(QStringLiteral("dpObjects"));
    m_objectCaption = new QLabel(m_objectPanel);
    m_objectCaption->setObjectName(QStringLiteral("lblObjects"));
    // Object names come from the database; plain text keeps a name with markup characters from
    // being rendered as rich text.
    m_objectCaption->setTextFormat(Qt::PlainText);
    m_objectCaption->setContentsMargins(4, 2, 4, 2);
    m_objectCaption->setAutoFillBackground(true);
    m_objectCaption->setBackgroundRole(QPalette::Mid);
    auto *panelLayout = new QVBoxLayout(m_objectPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(m_objectCaption);
    // Panes enter this layout through dockPane the first time they are shown; until then the area
    // is empty.
    m_paneArea = new QVBoxLayout;
    m_paneArea->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(m_paneArea, 1);
    setCentralWidget(m_objectPanel);

    m_dockOutput = new QDockWidget(QStringLiteral("Output"), this);
    m_dockOutput->setObjectName(QStringLiteral("dpOutput"));
    m_dockOutput->setFeatures(
        QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    m_output = new QPlainTextEdit(m_dockOutput);
    m_output->setObjectName(QStringLiteral("memOutput"));
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_dockOutput->setWidget(m_output);
    addDockWidget(Qt::BottomDockWidgetArea, m_dockOutput);
    resizeDocks({m_dockOutput}, {90}, Qt::Vertical);

    // A scroll area delivers mouse events to its viewport and key events to the view itself, so
    // the filter has to sit on both.
    for (QObject *input : {static_cast<QObject *>(m_tree), static_cast<QObject *>(m_tree->viewport()),
             static_cast<QObject *>(m_schema)})
        input->installEventFilter(this);
    // textActivated fires for a choice by the user, not for setCurrentText, so setting the
    // selector from code does not start a rebuild.
    connect(m_schema, &QComboBox::textActivated, this, &TSchemaBrowserFrm::SetSchema);
    // Lists are read lazily. The parent test leaves out the three roots, which buildTree expands
    // itself; the filled mark leaves out kinds read before.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (item->parent() && !item->data(0, kFilledRole).toBool())
            FillKind(item);
    });
    // Covers mouse and keyboard selection alike. During a rebuild the tree changes its current
    // item by itself as nodes vanish, and those changes must not load anything.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (!current || Rebuilding)
            return;
        // Remembered so that the itemClicked or context menu signal that follows the same press
        // does not load the node a second time. The pointer is compared, not dereferenced.
        m_justSelected = current;
        NodeClick(current);
    });
    // Clicking the node that is current already sends no currentItemChanged, so this is the way a
    // repeated click reaches NodeClick and reloads an object.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // The press that selected the node has loaded it already.
        if (std::exchange(m_justSelected, nullptr) == item)
            return;
        NodeClick(item);
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &TSchemaBrowserFrm::treeContextMenu);
}

// Builds two shared menus: m_popupSchema for the kind lists and m_popupTable for single tables.
// The actions are made once; showPopup adapts them to the node before each display. Handlers read
// the current object when triggered, so the menus hold no object of their own.
void TSchemaBrowserFrm::createPopups()
{
    // The create command of the kind shown; a kind whose create dialog is not there offers none.
    m_popupSchema = new QMenu(this);
    m_popupSchema->setObjectName(QStringLiteral("popupSchema"));
    struct TCreateItemText
    {
        int Kind;
        const char *Name;
        const char *Caption;
    };
    // Each entry becomes an action that carries its kind as data. showSchemaItems recognises
    // create items by that data, so a new action that is not a create item must be left without
    // any.
    const TCreateItemText creates[] = {{okTables, "miCreateTable", "Create Table"},
        {okViews, "miCreateView", "Create View"}, {okIndexes, "miCreateIndex", "Create Index"},
        {okTriggers, "miCreateTrigger", "Create Trigger"},
        {okSequences, "miCreateSequence", "Create Sequence"},
        {okPackages, "miCreatePackage", "Create Package"},
        {okProcedures, "miCreateProcedure", "Create Procedure"},
        {okFunctions, "miCreateFunction", "Create Functions"}, {okTypes, "miCreateType", "Create Type"},
        {okSynonyms, "miCreateSynonym", "Create Synonym"},
        {okPublicSynonyms, "miCreatePublicSynonym", "Create PublicSynonym"},
        {okDatabaseLinks, "miCreateDBLink", "Create Database Link"}, {okUsers, "miCreateUser", "Create User"},
        {okRoles, "miCreateRole", "Create Role"}, {okSysPrivs, "miCreateSystemPriv", "Create SystemPriv"},
        {okDirectories, "miCreateDirectory", "Create Directory"},
        {okRollbackSegments, "miCreateRollbackSegment", "Create Rollback Segment"},
        {okTablespaces, "miCreateTablespace", "Create Tablespace"}};
    for (const TCreateItemText &c : creates) {
        QAction *item
            = m_popupSchema->addAction(ThemeIcon(QStringLiteral("document-new")), QLatin1String(c.Caption));
        item->setObjectName(QLatin1String(c.Name));
        item->setData(c.Kind);
        // The kind is copied into the lambda because the loop's reference does not outlive this
        // method.
        connect(item, &QAction::triggered, this, [this, kind = c.Kind] { CreateObject(kind); });
    }
    m_popupSchema->addSeparator()->setObjectName(QStringLiteral("miCreateSeparator"));
    QAction *refresh = m_popupSchema->addAction(
        ThemeIcon(QStringLiteral("view-refresh")), QStringLiteral("Refresh Objects"));
    refresh->setObjectName(QStringLiteral("miRefreshObjects"));
    connect(refresh, &QAction::triggered, this, [this] {
        if (CurrentPane)
            RefreshKind(CurrentPane->ObjectKind);
    });

    QAction *tablesSeparator = m_popupSchema->addSeparator();
    tablesSeparator->setObjectName(QStringLiteral("miTablesSeparator"));
    // These two ids take part in the same mechanism but stand for no tree node. The code tells
    // them from real kinds by a value of okKindCount or more, shows them on the Tables kind and
    // refreshes Tables after their use.
    const TCreateItemText tableCreates[]
        = {{ciMaterializedView, "miCreateMaterializedView", "Create Materialized View"},
            {ciMaterializedViewLog, "miCreateMaterializedViewLog", "Create Materialized View Logs"}};
    for (const TCreateItemText &c : tableCreates) {
        QAction *item = m_popupSchema->addAction(QLatin1String(c.Caption));
        item->setObjectName(QLatin1String(c.Name));
        item->setData(c.Kind);
        connect(item, &QAction::triggered, this, [this, kind = c.Kind] { CreateObject(kind); });
    }
    QAction *schemaDDL = m_popupSchema->addAction(QStringLiteral("Export Schema DDL"));
    schemaDDL->setObjectName(QStringLiteral("miExportSchemaDDL"));
    connect(schemaDDL, &QAction::triggered, this, &TSchemaBrowserFrm::ExportSchemaDDL);

    m_popupTable = new QMenu(this);
    m_popupTable->setObjectName(QStringLiteral("popupTable"));
    // A disabled caption line. It has to stay the first action, since showPopup writes the
    // object's name into the first action of any menu other than m_popupSchema.
    QAction *name = m_popupTable->addAction(QStringLiteral("<TableName>"));
    name->setObjectName(QStringLiteral("miTableName"));
    name->setEnabled(false);
    m_popupTable->addSeparator();
    QMenu *exportMenu = m_popupTable->addMenu(QStringLiteral("Export"));
    exportMenu->setObjectName(QStringLiteral("miExport"));
    QAction *ddl = exportMenu->addAction(QStringLiteral("Export DDL"));
    ddl->setObjectName(QStringLiteral("miExportDDL"));
    connect(ddl, &QAction::triggered, this, &TSchemaBrowserFrm::exportTableDDL);
    QAction *data = exportMenu->addAction(QStringLiteral("Export Data"));
    data->setObjectName(QStringLiteral("miExportData"));
    // The flag chooses the format: true writes INSERT statements to .sql, false writes .csv.
    connect(data, &QAction::triggered, this, [this] { exportTableData(true); });
    QAction *csv = exportMenu->addAction(QStringLiteral("Export Data as CSV"));
    csv->setObjectName(QStringLiteral("miExportDataCSV"));
    connect(csv, &QAction::triggered, this, [this] { exportTableData(false); });
    AddTablePopupCommands(this, m_popupTable);
    AddMaterializedViewPopupCommands(this, m_popupTable);
}

// Attaches the window to a connection and fills it. A missing connection or a failed login of its
// own session gives null after the form has been prepared. Without a main form the result is null
// too, though the browser is ready, so null alone does not tell failure.
QMdiSubWindow *TSchemaBrowserFrm::Init(TBarConnection *connection, TMainFrm *mainForm)
{
    PrepareForm(this);
    if (!connection || !connection->Session)
        return nullptr;
    m_connection = connection;
    m_mainForm = mainForm;
    m_connectionName = connection->objectName();
    // The first user of a connection works on the connection's own session. A further one logs in
    // separately with the same parameters, and m_ownSession records that closeEvent has to
    // disconnect it.
    if (connection->UseCount <= 1) {
        m_session = connection->Session;
    } else {
        auto own = std::make_shared<OraSession>();
        own->setParams(connection->Session->params());
        // The parameters come from a session that exists already, so the login prompt is switched
        // off and a failed login ends in the error box below.
        own->setLoginPrompt(false);
        try {
            own->connect();
        } catch (const OraError &e) {
            showError(e.message());
            return nullptr;
        }
        m_session = std::move(own);
        m_ownSession = true;
    }
    m_server = m_session->server();
    // The plain title is kept before the server and user are put in front, because the main form
    // registers the window under the short name. For server ORCL and user HR the title becomes
    // "ORCL/HR - Schema Browser".
    const QString windowName = windowTitle();
    setWindowTitle(m_server + QLatin1Char('/') + m_session->userName() + QStringLiteral(" - ") + windowName);

    QMdiSubWindow *sub = nullptr;
    if (mainForm) {
        sub = mainForm->RegisterConnectionWindow(this, connection, windowName, true);
        sub->setWindowIcon(windowIcon());
        // Takes 85 percent of the usable screen in each direction: 1920 x 1040 gives 1632 x 884.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            sub->resize(screen->availableGeometry().size() * 0.85);
        // The signal comes for any subwindow of the area, and with null when none is active, so
        // the handler first checks that it is this window's frame. It then shows this window's
        // time at once instead of waiting for the next tick.
        connect(mainForm->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (!w || w != frame())
                return;
            if (m_mainForm)
                m_mainForm->ShowStatus(connectedText(ConnectedSeconds), 1);
            if (m_mainForm && m_connection)
                m_mainForm->ActivateConnection(m_connection);
        });
    }

    // The schema is taken from the login name in upper case, the form in which Oracle stores
    // unquoted names.
    SchemaName = m_session->userName().toUpper();
    QStringList schemas;
    if (dmGenel) {
        try {
            dmGenel->OpenLookups(m_session.get());
            if (OraQuery *users = dmGenel->qSchema())
                for (users->first(); !users->eof(); users->next())
                    schemas << users->text(QStringLiteral("USERNAME"));
        } catch (const OraError &e) {
            // A failed user list is not fatal: it goes to the output pane, and the selector still
            // offers the names read so far plus the login schema.
            WriteOutput(e.message());
        }
    }
    // Guarantees that setCurrentText below finds its entry, also when the lookup gave nothing or
    // was not run.
    if (!schemas.contains(SchemaName))
        schemas.prepend(SchemaName);
    m_schema->addItems(schemas);
    m_schema->setCurrentText(SchemaName);
    SetSchema(SchemaName);
    writeConnectionLog();
    return sub;
}

// The frame is the direct parent once the window sits in the MDI area. Elsewhere the cast gives
// null, and callers have to allow for that.
QMdiSubWindow *TSchemaBrowserFrm::frame() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void TSchemaBrowserFrm::showError(const QString &text)
{
    ShowMessageBox(m_messageBox, this, QMessageBox::Critical, QStringLiteral("Error"), text);
}

// Starts the connection clock from zero. WriteOutput puts new lines on top, so the version line
// ends up above the user and host lines.
void TSchemaBrowserFrm::writeConnectionLog()
{
    ConnectedSeconds = 0;
    m_connectedTimer->start();
    WriteOutput(QStringLiteral("Connection established with host \"") + m_server);
    WriteOutput(QStringLiteral("Connection-User: ") + m_session->userName());
    WriteOutput(QStringLiteral("Oracle Version: ") + m_session->serverVersion());
}

void TSchemaBrowserFrm::WriteOutput(const QString &message)
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), QLocale::LongFormat) + QStringLiteral(" -> ") + message;
    // A cursor of its own on the document can insert although the editor is read-only, and it
    // leaves the user's selection mechanism alone. The line break follows the new text, except for
    // the first message, so no empty line is left at the bottom.
    QTextCursor cursor(m_output->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(m_output->document()->isEmpty() ? line : line + QLatin1Char('\n'));
}

// Counts on in a window that is not active, so the time is right when it comes back; the status
// bar belongs to the active window and is written only then.
void TSchemaBrowserFrm::ConnectedTimeTick()
{
    ++ConnectedSeconds;
    if (m_mainForm && frame() && m_mainForm->MdiArea()->activeSubWindow() == frame())
        m_mainForm->ShowStatus(connectedText(ConnectedSeconds), 1);
}

QString TSchemaBrowserFrm::ObjectPanelCaption() const
{
    return m_objectCaption->text();
}

// ---------------------------------------------------------------- tree

void TSchemaBrowserFrm::SetSchema(const QString &schema)
{
    // Switches the browser to another schema. Everything shown is dropped, including unopened
    // results of earlier reads, and the kinds start unread again.
    if (schema.isEmpty())
        return;
    // The selector already shows the new name at this point. If the table pane refuses to be left,
    // the old name is put back and the tree stays as it was.
    if (!currentPaneCanLeave()) {
        const QSignalBlocker block(m_schema);
        m_schema->setCurrentText(SchemaName);
        return;
    }
    // Stays set until the new tree stands: both the selection handler and NodeClick return while
    // it is true, so no half-built node gets loaded.
    Rebuilding = true;
    SchemaName = schema;
    if (CurrentPane)
        CurrentPane->close();
    // The panes of the old tree go with it: nothing may point at them afterwards.
    CurrentPane = nullptr;
    LastLoadedPane = nullptr;
    CurrentKind = -1;
    buildTree();
    m_objectCaption->clear();
    Rebuilding = false;
}

// Recreates roots, kind nodes and their list panes for the current SchemaName without touching the
// database. Callers must have released CurrentPane and LastLoadedPane, because the pane list is
// emptied here.
void TSchemaBrowserFrm::buildTree()
{
    m_tree->setUpdatesEnabled(false);
    m_justSelected = nullptr;
    m_tree->clear();
    m_panes.Clear();
    QTreeWidgetItem *roots[3];
    struct TRoot
    {
        const char *Key;
        const char *Caption;
    };
    const TRoot rootCaptions[3]
        = {{"strRootSchema", "Schema"}, {"strRootSecurity", "Security"}, {"strRootStorage", "Storage"}};
    for (int r = 0; r < 3; ++r) {
        roots[r] = new QTreeWidgetItem(m_tree,
            {TranslateString(QLatin1String(rootCaptions[r].Key), QLatin1String(rootCaptions[r].Caption))});
        roots[r]->setData(0, kPaneRole, -1);
        roots[r]->setIcon(0, KindIcon(20 + r));
        roots[r]->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    for (int kind = 0; kind < okKindCount; ++kind) {
        // One list pane per kind, added in kind order to an empty list, so the pane index of a
        // kind node equals its kind. Object panes come later, from index okKindCount onward, as
        // FillKind needs them.
        auto *pane = m_panes.Add<TSchemaBrowserListFrm>();
        pane->ObjectKind = quint8(kind);
        pane->KindPopup = m_popupSchema;
        pane->SetSession(m_session);
        auto *node = new QTreeWidgetItem(roots[KindRoot(kind)], {KindDisplayCaption(kind)});
        node->setData(0, kPaneRole, m_panes.Count() - 1);
        node->setData(0, kKindRole, kind);
        node->setData(0, kFilledRole, false);
        node->setIcon(0, KindIcon(kind));
        // The node has no children yet; without a forced indicator the user could not open it, and
        // opening is what triggers the read.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    for (QTreeWidgetItem *root : roots)
        root->setExpanded(true); // the kinds show at once; none is read before it is opened
    m_tree->setUpdatesEnabled(true);
}

// Searches the second tree level only, since kinds hang directly below the roots. Gives null for
// an id without a node, such as the materialized view ids.
QTreeWidgetItem *TSchemaBrowserFrm::KindNode(int kind) const
{
    for (int r = 0; r < m_tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem *root = m_tree->topLevelItem(r);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->data(0, kKindRole).toInt() == kind)
                return root->child(i);
    }
    return nullptr;
}

// Reads the names of one kind and replaces the node's children with them. It does not look at the
// selection or at pending edits; RefreshKind deals with those before calling it.
void TSchemaBrowserFrm::FillKind(QTreeWidgetItem *kindNode)
{
    const int kind = kindNode->data(0, kKindRole).toInt();
    // Marked before the read, which waits in an event loop: an expansion signal arriving meanwhile
    // finds the node filled. A failed read leaves the mark too, so expanding does not retry; a
    // refresh does.
    kindNode->setData(0, kFilledRole, true);
    // One object pane serves every object of the kind, and a refresh keeps it.
    const int paneIndex = [&] {
        for (int i = 0; i < kindNode->childCount(); ++i)
            if (m_panes.Items(kindNode->child(i)->data(0, kPaneRole).toInt()))
                return kindNode->child(i)->data(0, kPaneRole).toInt();
        return -1;
    }();
    qDeleteAll(kindNode->takeChildren());

    const QString sql = KindListQuery(kind, SchemaName);
    std::unique_ptr<OraQuery> rows;
    // Covers the query, the fetch and the filling of the node up to the end of the method.
    const TBusy busy(this);
    const bool ok = !sql.isEmpty() && OpenSQLInto(sql, QString(), rows, m_session.get()) && rows;
    const QString caption = KindDisplayCaption(kind);
    if (!ok) {
        kindNode->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        // An empty query text and a failed query look the same in the tree: a count of zero and no
        // arrow.
        kindNode->setText(0, caption + QStringLiteral(" [0]"));
        return;
    }
    int pane = paneIndex;
    if (!m_panes.Items(pane)) {
        TBaseform *objectPane = nullptr;
        if (kind == okTables) {
            // Table panes get the table menu and all three hooks, as they ask about edited rows
            // and save files themselves.
            auto *tablePane = m_panes.Add<TTablePropertiesFrm>();
            tablePane->KindPopup = m_popupTable;
            tablePane->SetHooks(m_messageBox, m_question, m_fileDialog);
            objectPane = tablePane;
        } else if (kind == okPackages || kind == okProcedures || kind == okFunctions || kind == okTypes) {
            auto *codePane = m_panes.Add<TProcedurePropertiesFrm>();
            codePane->SetHooks(m_messageBox);
            objectPane = codePane;
        } else if (TBaseform *own = AddObjectPane(m_panes, kind)) {
            objectPane = own;
        } else {
            // The kinds without a detail pane of their own show their list for each object.
            objectPane = m_panes.Add<TSchemaBrowserListFrm>();
        }
        objectPane->ObjectKind = quint8(kind);
        objectPane->SetSession(m_session);
        // Takes the last pane in the list as the one just built, so AddObjectPane has to leave its
        // pane at the end.
        pane = m_panes.Count() - 1;
    }
    // recordCount below has to cover the whole result, both for the loop and for the number in the
    // caption.
    rows->fetchAll();
    const int nameField = rows->fieldIndex(KindNameField(kind));
    QList<QTreeWidgetItem *> items;
    items.reserve(rows->recordCount());
    const QIcon icon = KindIcon(kind);
    for (int r = 0; r < rows->recordCount(); ++r) {
        // Items are made without a parent and attached together, which spares the tree an update
        // per row. A result without the expected name column gives blank captions instead of an
        // error.
        auto *item = new QTreeWidgetItem({nameField >= 0 ? rows->rowText(r, nameField) : QString()});
        item->setData(0, kPaneRole, pane);
        item->setData(0, kKindRole, kind);
        item->setIcon(0, icon);
        items << item;
    }
    kindNode->addChildren(items);
    kindNode->setChildIndicatorPolicy(
        items.isEmpty() ? QTreeWidgetItem::DontShowIndicator : QTreeWidgetItem::ShowIndicator);
    kindNode->setText(0, caption + QStringLiteral(" [") + QString::number(items.size()) + QLatin1Char(']'));
}

// Reads a kind again and restores the selection by name, since the old nodes are deleted. If the
// selection lies outside the kind, the shown pane is left alone. If it lies inside, the pane is
// reloaded, and a table pane with edits may refuse the whole refresh.
void TSchemaBrowserFrm::RefreshKind(int kind)
{
    QTreeWidgetItem *kindNode = KindNode(kind);
    if (!kindNode)
        return;
    QTreeWidgetItem *selected = m_tree->currentItem();
    const bool selectedInKind = selected && (selected == kindNode || selected->parent() == kindNode);
    const bool objectSelected = selectedInKind && selected != kindNode;
    if (selectedInKind && !currentPaneCanLeave())
        return;
    // Copied before FillKind, which deletes the node that selected points to. The tests on that
    // pointer are also done before it for the same reason.
    const QString remembered = objectSelected ? selected->text(0) : QString();
    {
        // Blocks the tree's signals, so neither clearing the current item nor expanding the node
        // starts a load or a second fill.
        const QSignalBlocker block(m_tree);
        if (selectedInKind)
            m_tree->setCurrentItem(nullptr);
        FillKind(kindNode);
        kindNode->setExpanded(true);
    }
    if (!selectedInKind)
        return;
    QTreeWidgetItem *again = kindNode;
    if (objectSelected) {
        again = nullptr;
        // The whole caption, among this kind's objects only: EMP must not find BIG_EMP.
        for (int i = 0; i < kindNode->childCount(); ++i)
            if (kindNode->child(i)->text(0) == remembered) {
                again = kindNode->child(i);
                break;
            }
    }
    if (CurrentPane)
        CurrentPane->close();
    // Forgetting the last loaded pane makes NodeClick load even a kind list it would otherwise
    // take as current.
    LastLoadedPane = nullptr;
    // The object is gone from the list, for example after a drop: the panel is emptied and nothing
    // is selected in its place.
    if (!again) {
        CurrentPane = nullptr;
        m_objectCaption->clear();
        return;
    }
    {
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(again);
    }
    m_tree->setFocus();
    // With no current pane NodeClick treats this as a fresh choice: it does not ask about edits
    // again, which was settled above, and does not close the pane twice.
    CurrentPane = nullptr;
    NodeClick(again);
}

// Only table panes can object to being left. With no current pane, or one of another type, the
// answer is true.
bool TSchemaBrowserFrm::currentPaneCanLeave()
{
    auto *table = qobject_cast<TTablePropertiesFrm *>(CurrentPane.data());
    return !table || table->CanLeave();
}

// Makes a node the current object: checks that the old pane may be left, moves the selection,
// updates the captions, docks the pane and loads it. With rightButton it ends with the popup.
// Roots do nothing, as their pane index is -1. A refused change returns before the popup.
void TSchemaBrowserFrm::NodeClick(QTreeWidgetItem *item, bool rightButton, const QPoint &globalPos)
{
    if (Rebuilding || !item)
        return;
    TBaseform *pane = m_panes.Items(item->data(0, kPaneRole).toInt());
    if (!pane || item->data(0, kPaneRole).toInt() < 0)
        return;
    // Both parts are needed: EMP and DEPT share one table pane, so the pane alone would not show
    // that the object changes.
    const bool sameNode = pane == CurrentPane && ObjectName == item->text(0);
    if (!sameNode && !currentPaneCanLeave()) {
        // The edits stay, and so does the selection.
        const QSignalBlocker block(m_tree);
        // Finds the node still on display by pane and name and selects it again, with signals
        // blocked so that going back does not count as a new choice.
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            if (m_panes.Items((*it)->data(0, kPaneRole).toInt()) == CurrentPane
                && (*it)->text(0) == ObjectName) {
                m_tree->setCurrentItem(*it);
                break;
            }
        return;
    }
    if (m_tree->currentItem() != item) {
        // A node the user picked is current already, and a Ctrl or Shift click keeps the others
        // of the selection.
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(item);
    }
    if (CurrentPane && CurrentPane != pane)
        CurrentPane->close();
    CurrentPane = pane;
    CurrentKind = pane->ObjectKind;
    // For a kind node this is its caption with the count, such as "Tables [12]"; for an object
    // node it is the object's name.
    ObjectName = item->text(0);

    m_objectCaption->setText(ObjectName);
    // For server ORCL, schema HR and table EMP this gives "ORCL/HR - Schema Browser (EMP)". The
    // schema browsed stands here, which may differ from the login user shown by Init.
    const QString caption = m_server + QLatin1Char('/') + SchemaName + QStringLiteral(" - ")
        + TranslateString(QStringLiteral("strSchemaBrowser"), QStringLiteral("Schema Browser"))
        + QStringLiteral(" (") + ObjectName + QLatin1Char(')');
    setWindowTitle(caption);
    if (m_mainForm)
        m_mainForm->SetWindowCaption(frame(), caption);
    else if (QMdiSubWindow *sub = frame())
        sub->setWindowTitle(caption);
    dockPane(pane);

    // A kind node whose list pane was the last one loaded is not read again on a click. The parent
    // test matters because some kinds use a list pane for single objects too, and those have to
    // load for each name. Roots have returned above, so item has a parent.
    const bool listLoaded
        = pane == LastLoadedPane && qobject_cast<TSchemaBrowserListFrm *>(pane) && !item->parent()->parent();
    if (!listLoaded) {
        const TBusy busy(this);
        pane->LoadObject(ObjectName, SchemaName);
    }
    LastLoadedPane = pane;
    if (rightButton)
        showPopup(pane, globalPos);
}

// Moves a pane into the object panel on its first use; later calls just show it. Changing the
// parent hides a widget, and NodeClick closes panes it leaves, so show is needed either way.
void TSchemaBrowserFrm::dockPane(TBaseform *pane)
{
    if (pane->parentWidget() != m_objectPanel) {
        pane->setParent(m_objectPanel);
        m_paneArea->addWidget(pane);
    }
    pane->show();
}

// Adapts the pane's menu to the current object and opens it. With a null position the items are
// set up but no menu appears.
void TSchemaBrowserFrm::showPopup(TBaseform *pane, const QPoint &globalPos)
{
    m_lastPopup = pane->KindPopup;
    if (!pane->KindPopup)
        return;
    if (pane->KindPopup != m_popupSchema)
        pane->KindPopup->actions().first()->setText(ObjectName);
    else
        showSchemaItems(pane->ObjectKind);
    if (!globalPos.isNull())
        pane->KindPopup->popup(globalPos);
}

void TSchemaBrowserFrm::showSchemaItems(int kind)
{
    // The create item of the kind when its dialog is there; the materialized view items and the
    // schema's script where the schema's own objects are: on the Tables kind.
    const bool tables = kind == okTables;
    bool anyCreate = false;
    for (QAction *a : m_popupSchema->actions()) {
        const QString name = a->objectName();
        if (a->data().isValid()) {
            const int item = a->data().toInt();
            // On Indexes just "Create Index" can show; on Tables "Create Table" and the two
            // materialized view items can. An item without a registered command stays hidden in
            // either case.
            const bool shown
                = (item == kind || (tables && item >= okKindCount)) && bool(CreateCommandOf(item));
            a->setVisible(shown);
            anyCreate = anyCreate || (shown && item < okKindCount);
        } else if (name == QLatin1String("miCreateSeparator")) {
            a->setVisible(false);
        } else if (name == QLatin1String("miTablesSeparator") || name == QLatin1String("miExportSchemaDDL")) {
            a->setVisible(tables);
        }
    }
    // Needs a pass of its own because anyCreate is final only after the loop above. Without it a
    // kind with no create command would open its menu with a stray separator.
    for (QAction *a : m_popupSchema->actions())
        if (a->objectName() == QLatin1String("miCreateSeparator"))
            a->setVisible(anyCreate);
}

// Runs the kind's create command and, when that reports success, reads the list again so that the
// new object appears. False means that there is no command or that it created nothing.
bool TSchemaBrowserFrm::CreateObject(int kind)
{
    const TCreateCommand create = CreateCommandOf(kind);
    if (!create)
        return false;
    if (!create(this))
        return false;
    RefreshKind(kind >= okKindCount ? int(okTables) : kind);
    return true;
}

void TSchemaBrowserFrm::treeContextMenu(const QPoint &pos)
{
    QTreeWidgetItem *item = m_tree->itemAt(pos);
    if (!item)
        return;
    const QPoint at = m_tree->viewport()->mapToGlobal(pos);
    // The right button's press selected and loaded the node already: only its popup is left.
    if (std::exchange(m_justSelected, nullptr) == item && CurrentPane && ObjectName == item->text(0)) {
        showPopup(CurrentPane, at);
        return;
    }
    NodeClick(item, true, at);
}

// ---------------------------------------------------------------- exports

void TSchemaBrowserFrm::exportTableDDL()
{
    // Writes the CREATE script of the table on display. The table is read fresh from the database,
    // so the script does not depend on what the pane has loaded, and no file is touched until that
    // has worked.
    if (CurrentKind != okTables || ObjectName.isEmpty())
        return;
    const QString file
        = m_fileDialog(this, QStringLiteral("SQL (*.sql)"), ObjectName + QStringLiteral(".sql"));
    if (file.isEmpty())
        return;
    TTable table;
    table.Owner = SchemaName;
    table.Name = ObjectName;
    // A borrowed pointer: m_session keeps the session alive while the local table object uses it.
    table.Session = m_session.get();
    try {
        if (!table.Load()) {
            showError(TranslateString(
                QStringLiteral("strTableNotFound"), QStringLiteral("Table %1 does not exist."))
                          .arg(SchemaName + QLatin1Char('.') + ObjectName));
            return;
        }
    } catch (const OraError &e) {
        showError(e.message());
        return;
    }
    QString error;
    if (!writeFileAtomically(file, table.GetCreateScript().toUtf8(), &error)) {
        showError(error);
        return;
    }
    WriteOutput(
        TranslateString(QStringLiteral("strDDLExported"), QStringLiteral("The DDL of %1 was written to %2."))
            .arg(ObjectName, file));
}

bool TSchemaBrowserFrm::ExportSchemaDDL()
{
    // Scripts the whole schema into one file. True means the file was written; a dismissed dialog,
    // a failed login, a cancel or an error gives false.
    const QString file
        = m_fileDialog(this, QStringLiteral("SQL (*.sql)"), SchemaName + QStringLiteral(".sql"));
    if (file.isEmpty())
        return false;
    // The schema is scripted on a session of its own in the background, so the window stays
    // alive and Cancel can break the statement under way without touching the browser's session.
    auto session = std::make_shared<OraSession>();
    session->setParams(m_session->params());
    try {
        session->connect();
    } catch (const OraError &e) {
        showError(e.message());
        return false;
    }
    struct TOutcome
    {
        QString Script;
        QStringList Warnings;
        QString Error;
    };
    // Shared between the worker and this method without a lock: the worker alone writes to it, and
    // it is read here only after wait() has returned.
    auto outcome = std::make_shared<TOutcome>();
    const QString owner = SchemaName;
    std::unique_ptr<QThread> worker(QThread::create([session, outcome, owner] {
        try {
            outcome->Script = ScriptSchema(session.get(), owner, &outcome->Warnings);
        } catch (const OraError &e) {
            // Exceptions must be caught inside the worker, as one leaving the thread function
            // would end the program. The text is carried over and shown by the GUI thread.
            outcome->Error = e.message();
        } catch (const std::exception &e) {
            outcome->Error = QString::fromLocal8Bit(e.what());
        }
    }));
    QProgressDialog progress(TranslateString(QStringLiteral("strScriptingSchema"),
                                 QStringLiteral("Scripting the objects of %1..."))
                                 .arg(owner),
        TranslateString(QStringLiteral("strCancelButton"), QStringLiteral("Cancel")), 0, 0, this);
    progress.setObjectName(QStringLiteral("dlgExportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    bool cancelled = false;
    QEventLoop loop;
    // Connected before the start, so the end of a very short run cannot be missed.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        session->breakExecution();
    });
    worker->start();
    // Optional hook called once the worker runs; a false answer takes the same path as the Cancel
    // button.
    if (m_exportStarted && !m_exportStarted()) {
        cancelled = true;
        session->breakExecution();
    }
    // A worker that is done already needs no event loop. If it ends just after this test, its quit
    // call is still queued and stops the loop.
    if (!worker->isFinished())
        loop.exec();
    // The session may be disconnected only when the worker no longer uses it, after a cancel as
    // well.
    worker->wait();
    progress.reset();
    session->disconnect();
    // Tested before the error, because breaking the statement can leave an error message that is
    // merely the result of the cancel.
    if (cancelled) {
        WriteOutput(TranslateString(QStringLiteral("strExportCancelled"),
            QStringLiteral("The export was cancelled; nothing was written.")));
        return false;
    }
    if (!outcome->Error.isEmpty()) {
        showError(outcome->Error);
        return false;
    }
    QString error;
    if (!writeFileAtomically(file, outcome->Script.toUtf8(), &error)) {
        showError(error);
        return false;
    }
    for (const QString &w : outcome->Warnings)
        WriteOutput(w);
    WriteOutput(
        TranslateString(QStringLiteral("strDDLExported"), QStringLiteral("The DDL of %1 was written to %2."))
            .arg(owner, file));
    return true;
}

QStringList TSchemaBrowserFrm::SelectedTables() const
{
    // Gives the tables to export in tree order. With EMP and DEPT selected and the popup on EMP,
    // both are returned; with the popup on JOBS, just JOBS.
    QStringList out;
    const QTreeWidgetItem *tables = KindNode(okTables);
    if (tables)
        for (int i = 0; i < tables->childCount(); ++i)
            if (tables->child(i)->isSelected())
                out << tables->child(i)->text(0);
    // The table the popup was opened on counts even when the selection is elsewhere.
    if (CurrentKind == okTables && !ObjectName.isEmpty() && !out.contains(ObjectName))
        out = QStringList {ObjectName};
    return out;
}

void TSchemaBrowserFrm::exportTableData(bool insertScript)
{
    // Exports one or more tables in three steps: choose the files, read the rows, write. tables,
    // files and read run in parallel, so index i means the same table in each.
    const QStringList tables = SelectedTables();
    if (tables.isEmpty())
        return;
    const QString extension = insertScript ? QStringLiteral(".sql") : QStringLiteral(".csv");
    const QString chosen
        = m_fileDialog(this, insertScript ? QStringLiteral("SQL (*.sql)") : QStringLiteral("CSV (*.csv)"),
            tables.first() + extension);
    if (chosen.isEmpty())
        return;
    // The first table goes to the chosen file, every other one beside it, named after itself.
    const QDir folder = QFileInfo(chosen).absoluteDir();
    // With EMP and DEPT selected and out.csv chosen, EMP goes to out.csv and DEPT to DEPT.csv in
    // the same folder.
    QStringList files {chosen};
    QStringList existing;
    for (int i = 1; i < tables.size(); ++i) {
        files << folder.filePath(tables[i] + extension);
        // The loop starts at 1: the standard save dialog itself asks about replacing the chosen
        // file, but knows nothing of the names derived here.
        if (QFileInfo::exists(files.last()))
            existing << QFileInfo(files.last()).fileName();
    }
    if (!existing.isEmpty()
        && m_question(this,
               TranslateString(QStringLiteral("strOverwriteExportFiles"),
                   QStringLiteral("Replace the existing files %1 ?"))
                   .arg(existing.join(QStringLiteral(", "))))
            != QMessageBox::Yes)
        return;
    // Every table's rows are read first, a batch at a time, counted in a progress box that can
    // stop the export; only then is anything written, so a cancelled export leaves no file.
    QProgressDialog progress(
        QString(), TranslateString(QStringLiteral("strCancelButton"), QStringLiteral("Cancel")), 0, 0, this);
    progress.setObjectName(QStringLiteral("dlgExportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    // With several tables the bar counts finished tables. With one it keeps the range 0 to 0,
    // which Qt shows as a busy indicator, since the number of rows is not known beforehand.
    if (tables.size() > 1)
        progress.setMaximum(int(tables.size()));
    const QString reading
        = TranslateString(QStringLiteral("strRowsRead"), QStringLiteral("%1: %2 rows read..."));
    std::vector<std::unique_ptr<OraQuery>> read;
    bool cancelled = false;
    for (const QString &table : tables) {
        std::unique_ptr<OraQuery> rows;
        if (!OpenSQLInto(GetTableDataQuery(table, SchemaName), QString(), rows, m_session.get()) || !rows)
            return;
        cancelled = m_exportStarted && !m_exportStarted();
        while (!cancelled && !rows->allFetched()) {
            if (!rows->fetchNextBatch())
                break;
            progress.setLabelText(reading.arg(table).arg(rows->recordCount()));
            // Lets the progress box repaint and take a click on Cancel between two batches; a
            // batch under way is not interrupted.
            QCoreApplication::processEvents();
            cancelled = progress.wasCanceled();
        }
        if (cancelled)
            break;
        // fetchNextBatch can stop the loop early, and this test tells a failed read from a
        // complete one. An error in any table ends the export before the first file is written.
        if (!rows->fetchError().isEmpty()) {
            progress.reset();
            showError(rows->fetchError());
            return;
        }
        read.push_back(std::move(rows));
        if (tables.size() > 1)
            progress.setValue(int(read.size()));
    }
    progress.reset();
    if (cancelled) {
        WriteOutput(TranslateString(QStringLiteral("strExportCancelled"),
            QStringLiteral("The export was cancelled; nothing was written.")));
        return;
    }
    // The files are written one after another. An error stops at that table; files finished before
    // it remain, and each has its own line in the output.
    for (size_t i = 0; i < read.size(); ++i) {
        QString error;
        const bool ok = insertScript ? ExportInsertScript(
                            *read[i], SchemaName + QLatin1Char('.') + tables[int(i)], files[int(i)], &error)
                                     : ExportDataSet(*read[i], TExportFormat::Csv, files[int(i)], &error);
        if (!ok) {
            showError(error);
            return;
        }
        WriteOutput(TranslateString(
            QStringLiteral("strDataExported"), QStringLiteral("The rows of %1 were written to %2."))
                        .arg(tables[int(i)], files[int(i)]));
    }
}

// ---------------------------------------------------------------- closing

QStringList TSchemaBrowserFrm::PendingChanges() const
{
    // One line for each table pane with edited rows, led by the window title so that entries of
    // several browsers can be told apart. Changes nothing.
    QStringList out;
    for (int i = 0; i < m_panes.Count(); ++i)
        if (auto *table = qobject_cast<TTablePropertiesFrm *>(m_panes.Items(i));
            table && table->DataChanged())
            out << windowTitle() + QStringLiteral(": ")
                    + TranslateString(
                        QStringLiteral("strTableDataPending"), QStringLiteral("edited rows of %1"))
                          .arg(table->ObjectName);
    return out;
}

// Hands keep to each table pane with edited rows. Stops with false at the first one that cannot
// settle; panes settled before it are not turned back.
bool TSchemaBrowserFrm::SettlePendingChanges(bool keep)
{
    for (int i = 0; i < m_panes.Count(); ++i)
        if (auto *table = qobject_cast<TTablePropertiesFrm *>(m_panes.Items(i));
            table && table->DataChanged())
            if (!table->SettleData(keep))
                return false;
    return true;
}

// Refuses to close while a list is being read or when a table pane will not be left; up to that
// point nothing has been torn down, so the window stays usable.
void TSchemaBrowserFrm::closeEvent(QCloseEvent *event)
{
    if (m_busy > 0) {
        // The read below on the call stack still uses the tree, the panes and the session.
        event->ignore(); // a list is being read; the window closes once it is in
        return;
    }
    for (int i = 0; i < m_panes.Count(); ++i)
        if (auto *table = qobject_cast<TTablePropertiesFrm *>(m_panes.Items(i));
            table && !table->CanLeave()) {
            event->ignore();
            return;
        }
    m_connectedTimer->stop();
    CurrentPane = nullptr;
    LastLoadedPane = nullptr;
    // The panes hold the session too, so they go before it is disconnected.
    m_panes.Clear();
    // Only a session opened by Init for this window is disconnected. A shared one belongs to the
    // connection, which is handed back below.
    if (m_ownSession && m_session)
        m_session->disconnect();
    // The exchange makes the release happen once, even if a second close event arrives; another
    // release would upset the connection's user count.
    if (m_mainForm && m_connection && !std::exchange(m_released, true))
        m_mainForm->ReleaseConnection(m_connection);
    event->accept();
}
