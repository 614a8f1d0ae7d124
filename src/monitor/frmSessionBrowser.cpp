/*
 * Lists the sessions of a database in a grid that can be filtered, and shows details of the
 * selected one on tabs below it. Refresh reloads the list, finds the selected session again and
 * passes on to loadActivePage, which reads just the page in front; a change of row or tab leads
 * there too. Reads and kills run between beginWork and endWork, which share m_busy, m_again and
 * m_closePending. Work that arrives during a read is turned away, and endWork then closes the
 * window or reloads the page. Init must have opened the session before anything is read.
 */
#include "monitor/frmSessionBrowser.h"

#include "dbaccess/Translate.h"
#include "monitor/MonitorQuery.h"
#include "monitor/MonitorViews.h"
#include "platform/FormSetup.h"
#include "platform/oracle/OraSession.h"
#include "shell/Icons.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kWindowName = QStringLiteral("Session Browser");

// The session list's columns in the order the grid declares them; the ones marked * show at first.
const char *const kSessionColumns[]
    = {"SADDR", "*SID", "SERIAL#", "AUDSID", "PADDR", "USER#", "*MACHINE", "*PROGRAM", "USERNAME", "COMMAND",
        "OWNERID", "TADDR", "LOCKWAIT", "STATUS", "SERVER", "SCHEMA#", "*SCHEMANAME", "*OSUSER", "*PROCESS",
        "*TERMINAL", "TYPE", "SQL_ADDRESS", "SQL_HASH_VALUE", "PREV_SQL_ADDR", "PREV_HASH_VALUE", "*MODULE",
        "MODULE_HASH", "ACTION", "ACTION_HASH", "CLIENT_INFO", "FIXED_TABLE_SEQUENCE", "ROW_WAIT_OBJ#",
        "ROW_WAIT_FILE#", "ROW_WAIT_BLOCK#", "ROW_WAIT_ROW#", "*LOGON_TIME", "LAST_CALL_ET", "PDML_ENABLED",
        "FAILOVER_TYPE", "FAILOVER_METHOD", "FAILED_OVER", "RESOURCE_CONSUMER_GROUP", "PDML_STATUS",
        "PDDL_STATUS", "PQ_STATUS", "CURRENT_QUEUE_DURATION", "CLIENT_IDENTIFIER"};

// Describes one detail page that is nothing but a grid. The page name is also the key by which
// DetailGrid finds the grid and detailSQL picks the query, so it has to be the same in all three
// places.
struct TGridPage
{
    const char *Page; // object name of the page
    const char *Caption; // its tab text
    const char *Grid; // object name of its grid
    // An entry is a field name, or a field name and its heading joined by an equals sign, as in
    // CLASS=Category.
    QStringList Columns;
};

// The order here is the order of the tabs, which follow the three pages built by hand. The list is
// built at the first call and lives until the program ends, so the reference stays valid.
const QList<TGridPage> &gridPages()
{
    static const QList<TGridPage> pages {
        {"tsStatistics", "Statistics", "grdStatistics",
            {QStringLiteral("CLASS=Category"), QStringLiteral("NAME=Statistic"),
                QStringLiteral("VALUE=Value")}},
        {"tsWaits", "Waits", "grdWaits",
            {QStringLiteral("SID"), QStringLiteral("SEQ#"), QStringLiteral("EVENT=Event"),
                QStringLiteral("WAIT_TIME=Wait Time"), QStringLiteral("SECONDS_IN_WAIT=Seconds In Wait"),
                QStringLiteral("STATE=State")}},
        {"tsEvents", "Events", "grdEvents",
            {QStringLiteral("EVENT=Event"), QStringLiteral("TOTAL_WAITS=Total Waits"),
                QStringLiteral("TOTAL_TIMEOUTS=Total Timeouts"), QStringLiteral("TIME_WAITED=Time Waited"),
                QStringLiteral("AVERAGE_WAIT=Average Wait"), QStringLiteral("MAX_WAIT=Max Wait"),
                QStringLiteral("TIME_WAITED_MICRO=Time Waited Micro")}},
        {"tsIO", "IO", "grdIO",
            {QStringLiteral("BLOCK_GETS=Block Gets"), QStringLiteral("CONSISTENT_GETS=Consistent Gets"),
                QStringLiteral("PHYSICAL_READS=Physical Reads"),
                QStringLiteral("BLOCK_CHANGES=Block Changes"),
                QStringLiteral("CONSISTENT_CHANGES=Consistent Changes")}},
        {"tsProcess", "Process", "grdProcess",
            {QStringLiteral("ADDR"), QStringLiteral("PID"), QStringLiteral("SPID"),
                QStringLiteral("USERNAME"), QStringLiteral("SERIAL#"), QStringLiteral("TERMINAL"),
                QStringLiteral("PROGRAM"), QStringLiteral("TRACEID"), QStringLiteral("BACKGROUND"),
                QStringLiteral("LATCHWAIT"), QStringLiteral("LATCHSPIN"), QStringLiteral("PGA_USED_MEM"),
                QStringLiteral("PGA_ALLOC_MEM"), QStringLiteral("PGA_FREEABLE_MEM"),
                QStringLiteral("PGA_MAX_MEM")}},
        {"tsLocks", "Locks", "grdLocks",
            {QStringLiteral("USERNAME=User Name"), QStringLiteral("OSUSER=OS User"),
                QStringLiteral("MACHINE=Machine"), QStringLiteral("LOCK_TYPE=Lock Type"),
                QStringLiteral("MODE_HELD=Mode Held"), QStringLiteral("MODE_REQUESTED=Mode Requested"),
                QStringLiteral("LOCK_ID1=Lock ID1"), QStringLiteral("LOCK_ID2=Lock ID2"),
                QStringLiteral("OWNER=Owner"), QStringLiteral("OBJECT_TYPE=Object Type"),
                QStringLiteral("OBJECT_NAME=Object Name"), QStringLiteral("BLOCK=Block"),
                QStringLiteral("LOCKWAIT=Lock Wait")}},
        {"tsAccess", "Access", "grdAccess",
            {QStringLiteral("SID"), QStringLiteral("OWNER"), QStringLiteral("OBJECT"),
                QStringLiteral("TYPE")}},
    };
    return pages;
}

// Picks the query for a grid page. A name that matches no test falls through to the access query,
// so a page added to gridPages needs its own test here or it would be filled with the wrong rows.
QString detailSQL(const QString &page, const QString &sid)
{
    using namespace OraSessions;
    if (page == QLatin1String("tsStatistics"))
        return StatisticsSQL(sid);
    if (page == QLatin1String("tsWaits"))
        return WaitsSQL(sid);
    if (page == QLatin1String("tsEvents"))
        return EventsSQL(sid);
    if (page == QLatin1String("tsIO"))
        return IOSQL(sid);
    if (page == QLatin1String("tsProcess"))
        return ProcessSQL(sid);
    if (page == QLatin1String("tsLocks"))
        return LocksSQL(sid);
    return AccessSQL(sid);
}

// The statement page and the cursor page both get their plan tree from here, so explainInto can
// fill either one in the same way.
QTreeWidget *newPlanTree(const QString &name, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderLabels({QStringLiteral("STEP NAME"), QStringLiteral("POSITION"), QStringLiteral("COST"),
        QStringLiteral("CARDINALITY"), QStringLiteral("BYTES")});
    tree->setAlternatingRowColors(true);
    return tree;
}

QTextEdit *newSqlBox(const QString &name, QWidget *parent)
{
    auto *box = new QTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAcceptRichText(false);
    box->setLineWrapMode(QTextEdit::NoWrap);
    box->setFontFamily(QStringLiteral("Monospace"));
    return box;
}

} // namespace

TSessionBrowserFrm::TSessionBrowserFrm(QWidget *parent)
    : QWidget(parent)
    , m_openCursors(std::make_unique<OraQuery>())
{
    setObjectName(QStringLiteral("SessionBrowserFrm"));
    setWindowTitle(kWindowName);
    setWindowIcon(ThemeIcon(QStringLiteral("system-users")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbSessions"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buildToolBar(bar);
    layout->addWidget(bar);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splSessions"));
    m_users = new TMonitorGrid(QStringLiteral("grdSessions"), splitter);
    QStringList columns, hidden;
    // The star is a mark of this table and not part of the field name. "*SID" gives a visible
    // column SID, while "SADDR" goes into both lists and so starts hidden.
    for (const char *c : kSessionColumns) {
        const QString name = QLatin1String(c);
        if (name.startsWith(QLatin1Char('*'))) {
            columns << name.mid(1);
        } else {
            columns << name;
            hidden << name;
        }
    }
    m_users->SetColumns(columns);
    m_users->SetHiddenFields(hidden);
    // Refresh moves the selection itself while m_loadingList is set and loads the page once at its
    // end, so row changes during that time are passed over.
    connect(m_users, &TMonitorGrid::rowChanged, this, [this] {
        if (!m_loadingList)
            loadActivePage();
    });

    m_pages = new QTabWidget(splitter);
    m_pages->setObjectName(QStringLiteral("pcSessionDetails"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("General"));
    m_pages->addTab(buildStatementPage(), QStringLiteral("Current Statement"));
    m_pages->addTab(buildCursorsPage(), QStringLiteral("Open Cursors"));
    for (const TGridPage &p : gridPages())
        m_pages->addTab(
            newGridPage(QLatin1String(p.Page), QLatin1String(p.Grid), p.Columns), QLatin1String(p.Caption));
    // Connected after the pages are in, because adding the first tab to an empty tab widget
    // already emits currentChanged.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { loadActivePage(); });
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    layout->addWidget(NewStatusBar(QStringLiteral("sbSessions"), m_status, this));

    // The timer is created idle; SetAutoRefresh sets its interval and starts it.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrRefresh"));
    connect(m_timer, &QTimer::timeout, this, &TSessionBrowserFrm::Refresh);
}

// The timer is a child widget's sibling in ownership terms: this window owns it, and it still
// exists here because children are deleted later, in the base class destructor.
TSessionBrowserFrm::~TSessionBrowserFrm()
{
    m_timer->stop();
}

// The argument must really be a QToolBar, as the cast does not check it; the constructor passes
// one.
void TSessionBrowserFrm::buildToolBar(QWidget *widget)
{
    auto *bar = static_cast<QToolBar *>(widget);
    QAction *refresh = bar->addAction(ThemeIcon(QStringLiteral("view-refresh")), QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("btnRefresh"));
    connect(refresh, &QAction::triggered, this, &TSessionBrowserFrm::Refresh);

    auto *session = new QToolButton(bar);
    session->setObjectName(QStringLiteral("btnSession"));
    session->setText(QStringLiteral("Session"));
    session->setToolTip(QStringLiteral("Kill Session"));
    session->setIcon(ThemeIcon(QStringLiteral("process-stop")));
    session->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click on the button opens the menu and does nothing else, so a kill takes a deliberate
    // choice between the two entries.
    session->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(session);
    QAction *kill = menu->addAction(QStringLiteral("Kill Session (Immediate)"));
    kill->setObjectName(QStringLiteral("miKillImmediate"));
    connect(kill, &QAction::triggered, this, [this] { KillSession(true); });
    QAction *post = menu->addAction(QStringLiteral("Kill Session (Post Transactional)"));
    post->setObjectName(QStringLiteral("miKillPostTransactional"));
    connect(post, &QAction::triggered, this, [this] { KillSession(false); });
    session->setMenu(menu);
    bar->addWidget(session);
    bar->addSeparator();

    auto *label = new QLabel(QStringLiteral("Refresh (secs)"), bar);
    label->setObjectName(QStringLiteral("lblRefresh"));
    bar->addWidget(label);
    m_refreshSeconds = new QSpinBox(bar);
    m_refreshSeconds->setObjectName(QStringLiteral("edtRefresh"));
    // The upper limit is one day in seconds. Zero is allowed and means no ticks, even with Auto
    // Refresh switched on.
    m_refreshSeconds->setRange(0, 86400);
    m_refreshSeconds->setValue(10);
    bar->addWidget(m_refreshSeconds);
    m_autoRefresh
        = bar->addAction(ThemeIcon(QStringLiteral("process-working")), QStringLiteral("Auto Refresh"));
    m_autoRefresh->setObjectName(QStringLiteral("btnAutoRefresh"));
    m_autoRefresh->setCheckable(true);
    // Bound to triggered and not to toggled: SetAutoRefresh calls setChecked, which emits toggled,
    // and would otherwise be entered again from its own call. The seconds are read at the click,
    // so a new number counts from the next time the action is switched on.
    connect(m_autoRefresh, &QAction::triggered, this,
        [this](bool on) { SetAutoRefresh(on, m_refreshSeconds->value()); });
    bar->addSeparator();
    QAction *fields
        = bar->addAction(ThemeIcon(QStringLiteral("view-list-tree")), QStringLiteral("List Fields"));
    fields->setObjectName(QStringLiteral("btnListFields"));
    connect(fields, &QAction::triggered, this, &TSessionBrowserFrm::listFieldsClick);
    bar->addSeparator();
    auto *filterLabel = new QLabel(QStringLiteral("Filter :"), bar);
    filterLabel->setObjectName(QStringLiteral("lblFilter"));
    bar->addWidget(filterLabel);
    m_filter = new QLineEdit(bar);
    m_filter->setObjectName(QStringLiteral("edtFilter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setMaximumWidth(220);
    // Filtering hides rows that are already loaded and runs no query, so it can follow each
    // keystroke.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    bar->addWidget(m_filter);
}

QWidget *TSessionBrowserFrm::buildGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsGeneral"));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *form = new QFormLayout;
    // Adds a caption and a value label, and appends the label and its field to two lists that run
    // in step. loadGeneral pairs them by index, so one must not grow without the other.
    const auto addLine = [this](QFormLayout *f, const char *name, const QString &caption, const char *field) {
        auto *label = new QLabel(caption);
        label->setObjectName(QLatin1String("lbl") + QLatin1String(name));
        auto *value = new QLabel;
        value->setObjectName(QLatin1String("val") + QLatin1String(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        f->addRow(label, value);
        m_generalValues << value;
        m_generalFields << QLatin1String(field);
    };
    addLine(form, "SessionID", QStringLiteral("Session ID :"), "SID");
    addLine(form, "Serial", QStringLiteral("Serial # :"), "SERIAL#");
    addLine(form, "Status", QStringLiteral("Status :"), "STATUS");
    addLine(form, "UserName", QStringLiteral("User Name :"), "USERNAME");
    addLine(form, "SchemaName", QStringLiteral("Schema Name :"), "SCHEMANAME");
    addLine(form, "LoggedOn", QStringLiteral("Logged on since :"), "LOGON_TIME");
    addLine(form, "LastActivity", QStringLiteral("Last Activity on :"), "");
    addLine(form, "Program", QStringLiteral("Program :"), "PROGRAM");
    addLine(form, "ConsumerGroup", QStringLiteral("Resource Consumer Group :"), "RESOURCE_CONSUMER_GROUP");
    left->addLayout(form);
    auto *os = new QGroupBox(QStringLiteral("OS Information"));
    os->setObjectName(QStringLiteral("gbOSInformation"));
    auto *osForm = new QFormLayout(os);
    // These lines stand in another form but go into the same two lists, so loadGeneral fills them
    // along with the rest.
    addLine(osForm, "OSUser", QStringLiteral("OS User Name :"), "OSUSER");
    addLine(osForm, "Machine", QStringLiteral("Machine :"), "MACHINE");
    addLine(osForm, "Terminal", QStringLiteral("Terminal :"), "TERMINAL");
    left->addWidget(os);
    left->addStretch(1);
    layout->addLayout(left, 1);
    m_details = NewValueList(
        QStringLiteral("lvSessionDetails"), QStringLiteral("Session Details"), QStringLiteral("Value"), page);
    layout->addWidget(m_details, 1);
    return page;
}

QWidget *TSessionBrowserFrm::buildStatementPage()
{
    m_statementPages = new QTabWidget;
    m_statementPages->setObjectName(QStringLiteral("tsCurrentStatement"));
    m_statementPages->setTabPosition(QTabWidget::South);
    m_sqlText = newSqlBox(QStringLiteral("memSQLText"), m_statementPages);
    m_plan = newPlanTree(QStringLiteral("tlPlan"), m_statementPages);
    m_information = NewValueList(QStringLiteral("lvInformation"), QStringLiteral("Details"),
        QStringLiteral("Value"), m_statementPages);
    m_statementPages->addTab(m_sqlText, QStringLiteral("SQL Text"));
    m_statementPages->addTab(m_plan, QStringLiteral("Explain Plan"));
    m_statementPages->addTab(m_information, QStringLiteral("Information"));
    // Index 1 is the plan and 2 the information, both read when their tab is opened. Index 0 needs
    // no read, since loadStatement has already put the text there. The plan is made from the text
    // in that box, so the order of the tabs and the numbers here must change together.
    connect(m_statementPages, &QTabWidget::currentChanged, this, [this](int index) {
        guarded([this, index] {
            if (index == 1)
                explainInto(m_sqlText->toPlainText());
            else if (index == 2)
                loadStatementInformation(SelectedSID());
        });
    });
    return m_statementPages;
}

QWidget *TSessionBrowserFrm::buildCursorsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsOpenCursors"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, page);
    m_cursors = new QListWidget(splitter);
    m_cursors->setObjectName(QStringLiteral("cvOpenCursors"));
    m_cursors->setWordWrap(true);
    m_cursors->setSpacing(3);
    m_cursors->setAlternatingRowColors(true);
    // Reached when the user picks another cursor. loadCursors blocks this signal while it fills
    // the list and calls loadCursorDetail itself.
    connect(m_cursors, &QListWidget::currentRowChanged, this,
        [this] { guarded([this] { loadCursorDetail(); }); });
    m_cursorPages = new QTabWidget(splitter);
    m_cursorPages->setObjectName(QStringLiteral("pcCursorDetail"));
    m_cursorText = newSqlBox(QStringLiteral("memCursorSQL"), m_cursorPages);
    m_cursorPlan = newPlanTree(QStringLiteral("tlCursorPlan"), m_cursorPages);
    m_cursorInformation = NewValueList(QStringLiteral("lvCursorInformation"), QStringLiteral("Details"),
        QStringLiteral("Value"), m_cursorPages);
    m_cursorPages->addTab(m_cursorText, QStringLiteral("Detail"));
    m_cursorPages->addTab(m_cursorPlan, QStringLiteral("Explain Plan"));
    m_cursorPages->addTab(m_cursorInformation, QStringLiteral("Information"));
    // A change of tab loads the detail again, because loadCursorDetail reads the plan or the
    // information only while its tab is in front.
    connect(m_cursorPages, &QTabWidget::currentChanged, this,
        [this] { guarded([this] { loadCursorDetail(); }); });
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    m_cursorCount = new QLabel(page);
    m_cursorCount->setObjectName(QStringLiteral("lblCursorCount"));
    layout->addWidget(m_cursorCount);
    return page;
}

// Builds a page holding a single grid. The page has no parent yet; addTab in the constructor takes
// it over. DetailGrid later finds the grid by its type, so a page should hold no more than one.
QWidget *TSessionBrowserFrm::newGridPage(
    const QString &pageName, const QString &gridName, const QStringList &columns)
{
    auto *page = new QWidget;
    page->setObjectName(pageName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new TMonitorGrid(gridName, page);
    grid->SetColumns(columns);
    layout->addWidget(grid);
    return page;
}

// Opens the window's own session, registers the window and does the first load. A null result
// means failure only when a main form was given, because without one there is no frame to return.
// A missing connection ends it silently, while a session that cannot be opened is reported.
QMdiSubWindow *TSessionBrowserFrm::Init(TBarConnection *connection, TMainFrm *mainForm)
{
    PrepareForm(this);
    if (!connection || !connection->Session)
        return nullptr;
    QString error;
    m_session = OpenMonitorSession(connection, &error);
    if (!m_session) {
        showError(error);
        return nullptr;
    }
    m_connection = connection;
    m_mainForm = mainForm;
    // The plain name is needed for registering the window, so it is saved before the server and
    // user are put in front of it.
    const QString windowName = windowTitle();
    const QString serverUser
        = connection->LoginParams.Server + QLatin1Char('/') + connection->LoginParams.UserName;
    setWindowTitle(serverUser + QStringLiteral(" - ") + windowName);
    m_status[0]->setText(serverUser);
    QMdiSubWindow *frame = nullptr;
    if (mainForm) {
        frame = mainForm->RegisterConnectionWindow(this, connection, windowName, true);
        frame->setWindowIcon(windowIcon());
        frame->showMaximized();
    }
    m_pages->setCurrentIndex(0);
    Refresh();
    return frame;
}

// Claims the window for one piece of work. True obliges the caller to call endWork; after false it
// must not, or the count would drop too far. With m_busy at 0 the first call raises it to 1 and
// returns true, and a second call during that work sets m_again and returns false.
bool TSessionBrowserFrm::beginWork()
{
    if (m_busy > 0) {
        m_again = true;
        return false;
    }
    ++m_busy;
    return true;
}

// Runs work for a signal handler under the busy mark. Work that is turned away is not kept for
// later: the m_again left by beginWork makes endWork reload the whole active page instead.
void TSessionBrowserFrm::guarded(const std::function<void()> &work)
{
    // A timer tick that comes while a read is under way finds the window busy and waits its turn.
    if (!beginWork())
        return;
    work();
    endWork();
}

void TSessionBrowserFrm::endWork()
{
    --m_busy;
    if (m_busy > 0)
        return;
    // A waiting close goes before a waiting reload, as there is no use in reading for a window
    // that is about to go. The count is already 0 here, so closeEvent lets the close through this
    // time.
    if (m_closePending) {
        m_closePending = false;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
        return;
    }
    // However many calls were turned away, they end in one reload. It is posted to the event loop
    // rather than called, so the code that follows endWork in the caller finishes first. Clearing
    // m_again beforehand lets the reload set it anew.
    if (m_again) {
        m_again = false;
        QTimer::singleShot(0, this, &TSessionBrowserFrm::loadActivePage);
    }
}

// Reloads the session list and then the active page. The session is tested before beginWork, so an
// early return leaves no busy mark behind. A tick that finds the window busy does not reload the
// list; it leads to a reload of the page by way of m_again.
void TSessionBrowserFrm::Refresh()
{
    if (!m_session || !beginWork())
        return;
    m_status[1]->setText(QStringLiteral("Last Updated : ")
        + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    // Read before the load, because the rows they come from are replaced by it.
    const QString sid = SelectedSID();
    const QString serial = SelectedSerial();
    const int oldRow = m_users->CurrentRow();
    m_loadingList = true;
    const QString failure = m_users->Load(m_session.get(), OraSessions::SessionListSQL());
    // Rows are hidden by number, and the numbers now stand for other sessions, so the filter has
    // to be worked out again.
    applyFilter();
    // Oracle reuses a SID once its session has ended, so the serial number must match too. If 42
    // with serial 7 was selected and the new list has 42 with serial 9, that is another session
    // and row stays -1.
    int row = -1;
    for (int r = 0; r < m_users->Model()->rowCount() && !sid.isEmpty(); ++r)
        if (m_users->Text(r, QStringLiteral("SID")) == sid
            && m_users->Text(r, QStringLiteral("SERIAL#")) == serial)
            row = r;
    // The first row is taken only if nothing was selected before, as on the first load. When the
    // selected session has gone, the selection is not moved to a stranger that the user might then
    // kill by mistake.
    if (row < 0 && oldRow < 0 && m_users->Model()->rowCount() > 0)
        row = 0;
    m_users->SelectRow(row);
    // Both marks have to be down before loadActivePage is called below, since it returns without
    // reading while either is set.
    m_loadingList = false;
    endWork();
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    loadActivePage();
}

QString TSessionBrowserFrm::SelectedSID() const
{
    return m_users->Text(m_users->CurrentRow(), QStringLiteral("SID"));
}

QString TSessionBrowserFrm::SelectedSerial() const
{
    return m_users->Text(m_users->CurrentRow(), QStringLiteral("SERIAL#"));
}

// Goes by the SID alone and takes the first match. Rows hidden by the filter are searched as well;
// false means the SID is not in the loaded list.
bool TSessionBrowserFrm::SelectSession(const QString &sid)
{
    for (int r = 0; r < m_users->Model()->rowCount(); ++r)
        if (m_users->Text(r, QStringLiteral("SID")) == sid) {
            m_users->SelectRow(r);
            return true;
        }
    return false;
}

// Takes the object name or the tab text, so "tsWaits" and "Waits" open the same page. An unknown
// name changes nothing.
void TSessionBrowserFrm::ShowPage(const QString &pageName)
{
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->objectName() == pageName || m_pages->tabText(i) == pageName)
            m_pages->setCurrentIndex(i);
}

void TSessionBrowserFrm::ShowInnerPage(const QString &pageName)
{
    // The statement tabs are themselves a page of m_pages, while the cursor tabs lie inside one,
    // hence the tests for both sameness and containment. Both sets have an "Explain Plan" tab, so
    // the page in front decides which is meant; with another page in front nothing happens.
    for (QTabWidget *tabs : {m_statementPages, m_cursorPages})
        if (m_pages->currentWidget() == tabs || tabs->isAncestorOf(m_pages->currentWidget())
            || m_pages->currentWidget()->isAncestorOf(tabs))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == pageName)
                    tabs->setCurrentIndex(i);
}

// Null comes back for an unknown name and for a page without such a grid, so callers have to test
// the result.
TMonitorGrid *TSessionBrowserFrm::DetailGrid(const QString &pageName) const
{
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->objectName() == pageName || m_pages->tabText(i) == pageName)
            return m_pages->widget(i)->findChild<TMonitorGrid *>();
    return nullptr;
}

// Panel 0 holds the server and user, panel 1 the time of the last refresh; another number gives an
// empty string.
QString TSessionBrowserFrm::StatusText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_status[panel]->text() : QString();
}

// Reads the data of the page in front for the selected session. While the list is loading it
// returns before beginWork, so m_again stays untouched: Refresh calls it again when the list is
// complete.
void TSessionBrowserFrm::loadActivePage()
{
    if (!m_session || m_loadingList)
        return;
    if (!beginWork())
        return;
    // The grids of the other pages are emptied too, so none of them keeps rows of a session that
    // was selected earlier.
    for (const TGridPage &p : gridPages())
        if (TMonitorGrid *grid = DetailGrid(QLatin1String(p.Page)))
            grid->Clear();
    const QString page = m_pages->currentWidget()->objectName();
    const QString sid = SelectedSID();
    QString failure;
    if (page == QLatin1String("tsGeneral")) {
        loadGeneral();
    } else if (page == QLatin1String("tsCurrentStatement")) {
        loadStatement();
    } else if (page == QLatin1String("tsOpenCursors")) {
        loadCursors();
    } else if (TMonitorGrid *grid = DetailGrid(page)) {
        // Without a selected session the grid just stays empty. An error is kept until after
        // endWork, so the window is not held busy while the message is open.
        if (!sid.isEmpty())
            failure = grid->Load(m_session.get(), detailSQL(page, sid));
    }
    endWork();
    if (!failure.isEmpty())
        showError(failure);
}

// Needs no query of its own: both halves of the page come from the row already loaded in the
// session list.
void TSessionBrowserFrm::loadGeneral()
{
    const int row = m_users->CurrentRow();
    for (int i = 0; i < m_generalValues.size(); ++i)
        m_generalValues[i]->setText(
            m_generalFields[i].isEmpty() ? QString() : m_users->Text(row, m_generalFields[i]));
    m_details->clear();
    OraQuery *rows = m_users->Query();
    if (row < 0 || !rows->isActive())
        return;
    QList<QTreeWidgetItem *> items;
    // Goes through the fields of the query and not the columns of the grid, so fields hidden in
    // the list are shown here as well.
    for (int f = 0; f < rows->fieldCount(); ++f)
        items << new QTreeWidgetItem(QStringList {rows->fieldDef(f).name, DisplayText(*rows, row, f)});
    m_details->addTopLevelItems(items);
}

// Returns the statement for a hash, or an empty string after showing the error if the read fails.
// Callers can therefore use the result without a test of their own.
QString TSessionBrowserFrm::statementText(const QString &hash, const QString &user, const QString &sid)
{
    OraQuery text(m_session.get());
    // A hash of 0 or an empty one means the session has no current statement; the previous one is
    // then looked up by user and SID.
    text.setSQL(hash != QLatin1String("0") && !hash.isEmpty() ? OraSessions::TextByHashSQL(hash)
                                                              : OraSessions::PreviousTextSQL(user, sid));
    const QString failure = OpenOnWorker(text);
    if (!failure.isEmpty()) {
        showError(failure);
        return QString();
    }
    // The rows are pieces of one text. They are joined in the order they arrive with nothing
    // between them, since a break added there could fall inside a word.
    QString all;
    for (int r = 0; r < text.recordCount(); ++r)
        all += text.rowText(r, 0);
    return all;
}

void TSessionBrowserFrm::loadStatement()
{
    m_sqlText->clear();
    m_plan->clear();
    m_information->clear();
    const int row = m_users->CurrentRow();
    if (row < 0)
        return;
    const QString sql = statementText(m_users->Text(row, QStringLiteral("SQL_HASH_VALUE")),
        m_users->Text(row, QStringLiteral("USERNAME")), m_users->Text(row, QStringLiteral("SID")));
    m_sqlText->setPlainText(sql);
    // Moving back to the text tab would emit currentChanged, and guarded would find the window
    // busy and set m_again, causing a second load of the same page. The move itself is needed
    // because the plan and the information have just been emptied.
    const QSignalBlocker blocker(m_statementPages);
    m_statementPages->setCurrentIndex(0);
}

// Fills the lists of the statement page and the cursor page from one read, so the callers need not
// say which one they mean. Expects the busy mark to be held already.
void TSessionBrowserFrm::loadStatementInformation(const QString &sid)
{
    m_information->clear();
    if (sid.isEmpty())
        return;
    OraQuery info(m_session.get());
    info.setSQL(OraSessions::StatementInfoSQL(sid));
    const QString failure = OpenOnWorker(info);
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    FillProperties(m_information, info);
    if (m_cursorInformation != m_information)
        FillProperties(m_cursorInformation, info);
}

// Puts the plan of a text into the tree of whichever page is in front, which serves both callers.
// The steps are filled on the worker through a reference and used only after RunOnWorker has
// returned.
void TSessionBrowserFrm::explainInto(const QString &text)
{
    QTreeWidget *tree
        = m_pages->currentWidget()->objectName() == QLatin1String("tsOpenCursors") ? m_cursorPlan : m_plan;
    QVector<OraSessions::TPlanStep> steps;
    const QString failure
        = RunOnWorker([this, &steps, &text] { steps = OraSessions::ExplainText(m_session.get(), text); });
    // An error becomes the single step of the plan, so it is read in the tree and no message box
    // opens.
    if (!failure.isEmpty()) {
        OraSessions::TPlanStep failed;
        failed.StepName = failure;
        steps = {failed};
    }
    OraSessions::FillPlanTree(tree, steps);
}

void TSessionBrowserFrm::loadCursors()
{
    // Without the blocker, setCurrentRow below would call guarded during this load and set
    // m_again. The reload posted for that would select the row again and so post the next one,
    // without end.
    const QSignalBlocker blocker(m_cursors);
    m_cursors->clear();
    m_cursorText->clear();
    m_cursorPlan->clear();
    m_cursorInformation->clear();
    const QString sid = SelectedSID();
    // Closed before the early return, so loadCursorDetail cannot read cursors of the session
    // selected before.
    m_openCursors->close();
    if (sid.isEmpty()) {
        m_cursorCount->setText(QStringLiteral("Open Cursors Count = 0"));
        return;
    }
    m_openCursors->setSession(m_session.get());
    m_openCursors->setSQL(OraSessions::OpenCursorsSQL(sid));
    const QString failure = OpenOnWorker(*m_openCursors);
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    // One item is added per record in the same order, and loadCursorDetail relies on this by using
    // the list row as the record number. Sorting the list would show the wrong cursor's text.
    for (int r = 0; r < m_openCursors->recordCount(); ++r)
        m_cursors->addItem(QStringLiteral("SQL: ")
            + m_openCursors->rowText(r, m_openCursors->fieldIndex(QStringLiteral("SQL_TEXT"))));
    m_cursorCount->setText(
        QStringLiteral("Open Cursors Count = ") + QString::number(m_openCursors->recordCount()));
    if (m_cursors->count() > 0)
        m_cursors->setCurrentRow(0);
    // Called by hand because the row signal is blocked, and directly rather than through guarded
    // because loadActivePage already holds the busy mark.
    loadCursorDetail();
}

void TSessionBrowserFrm::loadCursorDetail()
{
    const int row = m_cursors->currentRow();
    // Nothing is selected at -1, and the query is closed when no session is selected, so both are
    // tested before a record is read.
    if (row < 0 || !m_openCursors->isActive() || row >= m_openCursors->recordCount())
        return;
    const auto field = [this, row](const char *name) {
        return m_openCursors->rowText(row, m_openCursors->fieldIndex(QLatin1String(name)));
    };
    const QString sid = field("SID");
    if (sid.isEmpty())
        return;
    const QString sql = statementText(field("HASH_VALUE"), field("USER_NAME"), sid);
    m_cursorText->setPlainText(sql);
    // The plan and the information each cost another read and are fetched only for the tab in
    // front. The numbers follow the order in which buildCursorsPage adds the tabs.
    if (m_cursorPages->currentIndex() == 1)
        explainInto(sql);
    else if (m_cursorPages->currentIndex() == 2)
        loadStatementInformation(sid);
}

void TSessionBrowserFrm::applyFilter()
{
    const QString text = m_filter->text().trimmed();
    TDataSetModel *model = m_users->Model();
    for (int r = 0; r < model->rowCount(); ++r) {
        bool shown = text.isEmpty();
        // Only visible columns count, so a row stays for a reason the user can see. The filter
        // "SQL" keeps a row whose PROGRAM reads "sqlplus", but not one where the text stands only
        // in the hidden ACTION column. The loop ends at the first match and is skipped for an
        // empty filter.
        for (int c = 0; c < model->columnCount() && !shown; ++c)
            if (!m_users->isColumnHidden(c)
                && model->index(r, c).data().toString().contains(text, Qt::CaseInsensitive))
                shown = true;
        // Set in both directions, so rows hidden by an earlier filter come back.
        m_users->setRowHidden(r, !shown);
    }
}

// The change of text emits textChanged, and that runs applyFilter.
void TSessionBrowserFrm::SetFilter(const QString &text)
{
    m_filter->setText(text);
}

void TSessionBrowserFrm::SetAutoRefresh(bool on, int seconds)
{
    // Keeps the button in step when the call does not come from a click on it.
    m_autoRefresh->setChecked(on);
    // The timer counts in milliseconds: 10 seconds give 10000, and the box's limit of 86400 gives
    // 86,400,000, which fits an int. Other callers must stay at or below 2,147,483 seconds.
    m_timer->setInterval(seconds * 1000);
    // A value of 0 gives a timer that never fires.
    if (on && seconds > 0)
        m_timer->start();
    else
        m_timer->stop();
}

void TSessionBrowserFrm::KillSession(bool immediate)
{
    // Both values are taken before the question is asked. The timer can refresh the list and move
    // the selection while the box is open, and the statement must still hit the session that was
    // named in it.
    const QString sid = SelectedSID();
    const QString serial = SelectedSerial();
    if (!m_session || sid.isEmpty())
        return;
    const QString question = TranslateString(QStringLiteral("strKillSession"),
        QStringLiteral("Are you sure you wish to kill selected session ? \nSID = %1, SERIAL# = %2"))
                                 .arg(sid, serial);
    // A handler set in m_confirm answers in place of the message box.
    const bool yes = m_confirm ? m_confirm(this, question)
                               : QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    // The busy mark is claimed only after a yes, so a refusal leaves nothing to undo. If a read is
    // under way at that point, the kill is dropped and not made up for later.
    if (!yes || !beginWork())
        return;
    const QString sql
        = immediate ? OraSessions::KillSQL(sid, serial) : OraSessions::DisconnectSQL(sid, serial);
    const QString failure = ExecuteOnWorker(m_session.get(), sql);
    // Released before the error or the refresh, because Refresh claims the mark itself and would
    // otherwise return without reloading the list.
    endWork();
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    Refresh();
}

void TSessionBrowserFrm::listFieldsClick()
{
    QMenu menu(this);
    TDataSetModel *model = m_users->Model();
    for (int c = 0; c < model->columnCount(); ++c) {
        QAction *a = menu.addAction(model->headerData(c, Qt::Horizontal).toString());
        a->setCheckable(true);
        // Set before the connection is made, so giving the entry its first state does not call
        // setColumnHidden.
        a->setChecked(!m_users->isColumnHidden(c));
        // The column number is captured by value, as the loop variable is gone by the time the
        // entry is clicked.
        connect(a, &QAction::toggled, this, [this, c](bool on) { m_users->setColumnHidden(c, !on); });
    }
    menu.exec(QCursor::pos());
}

void TSessionBrowserFrm::showError(const QString &text)
{
    ShowMonitorMessage(m_messageBox, this, QMessageBox::Critical, text);
}

void TSessionBrowserFrm::closeEvent(QCloseEvent *event)
{
    if (m_busy > 0) {
        // A read is under way on the worker: the window goes once it has come back.
        m_closePending = true;
        event->ignore();
        return;
    }
    // No further tick may start a read once the window is closing.
    m_timer->stop();
    if (m_mainForm && m_connection)
        m_mainForm->ReleaseConnection(m_connection);
    // A second close event then finds no main form and does not release the connection again.
    m_mainForm = nullptr;
    QWidget::closeEvent(event);
}
