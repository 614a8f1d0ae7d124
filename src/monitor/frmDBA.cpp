/*
 * Shows Oracle monitoring data in nested tabs built once from the definitions that Groups()
 * returns: a group holds pages, and a page holds lists and possibly detail tabs, a chart or cards.
 * Init opens the monitor session; before that, loadGroupPage returns at once. A load runs from
 * loadGroupPage through loadPage and loadList to loadDetail, between beginWork and endWork, which
 * hold back a second load or a close until the first is done. Grids keep their own query, while
 * the other lists that need SQL share qTemp and must leave it closed. A page's Loading flag mutes
 * its selection signals while code moves the rows.
 */
#include "monitor/frmDBA.h"

#include "monitor/MonitorQuery.h"
#include "monitor/MonitorViews.h"
#include "monitor/OraSessions.h"
#include "monitor/frmDBASystemParameters.h"
#include "platform/FormSetup.h"
#include "platform/oracle/OraSession.h"
#include "shell/Icons.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QLocale>
#include <QMap>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace OraDBA;

// The widgets and state of one page. Def and Group point into the definitions, and the widgets
// belong to their Qt parents. Views runs parallel to Def->Lists and DetailViews to Def->Details,
// so an index into one is valid in the other. Pointers stay null for parts the page does not have.
struct TDBAfrm::TPageView
{
    const TGroup *Group = nullptr;
    const TPage *Def = nullptr;
    QWidget *Widget = nullptr;
    QList<QWidget *> Views; // per list of the page
    // The first grid among the page's lists; its current row feeds the details, the chart clicks
    // and the cards.
    TMonitorGrid *Master = nullptr;
    QTabWidget *Details = nullptr;
    QList<QList<QWidget *>> DetailViews; // per detail, per list
    QChartView *Chart = nullptr;
    QListWidget *Cards = nullptr; // "Top Sql": one card per statement
    QComboBox *Count = nullptr;
    QComboBox *Sort = nullptr;
    QLabel *Label = nullptr; // a Top page's own
    QString Refreshed;
    bool Loading = false; // the guard: the master's row changes do nothing meanwhile
    int KeepRow = -1; // the row a reload of "Parameters" returns to
};

// One group tab. Label is null for "Top", whose pages carry their own labels. The pages are held
// by unique_ptr so that their addresses, which signal handlers capture, survive growth of the
// vector.
struct TDBAfrm::TGroupView
{
    const TGroup *Def = nullptr;
    QTabWidget *Pages = nullptr;
    QLabel *Label = nullptr;
    std::vector<std::unique_ptr<TPageView>> PageViews;
};

namespace {

// Makes the common part of an object name from a caption by dropping all but letters and digits:
// "Top Sql" becomes "TopSql", and its count box "cbCountTopSql". Grid, List, View and Combo look
// widgets up by such names, so changing a caption changes the names too.
QString objectNameOf(const QString &caption)
{
    QString name;
    for (QChar c : caption)
        if (c.isLetterOrNumber())
            name += c;
    return name;
}

// A tool bar sizes its widgets once: the label keeps room for the time it is to show.
void keepRoomForTime(QLabel *label)
{
    // Measures a sample with two-digit day, month, hour and minute, plus two wide letters to
    // spare. The two blanks after "at" match the longer form that "System" uses.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Last refreshed at  ")
        + QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat)
        + QStringLiteral("MM")));
}

// The time of the client machine in the user's locale, not that of the database server.
QString now()
{
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

} // namespace

TDBAfrm::TDBAfrm(QWidget *parent)
    : QWidget(parent)
    , qTemp(std::make_unique<OraQuery>())
{
    setObjectName(QStringLiteral("DBAfrm"));
    setWindowTitle(QStringLiteral("DBA Browser"));
    setWindowIcon(ThemeIcon(QStringLiteral("preferences-system")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_groups = new QTabWidget(this);
    m_groups->setObjectName(QStringLiteral("pcDBA"));
    for (const TGroup &g : Groups()) {
        auto view = std::make_unique<TGroupView>();
        // Keeps the address of the definition, so Groups() has to return a list that outlives this
        // window.
        view->Def = &g;
        m_groups->addTab(buildGroup(g, *view), g.Name);
        m_groupViews.push_back(std::move(view));
    }
    // Connected after the tabs are added, because adding the first tab already changes the current
    // index.
    connect(m_groups, &QTabWidget::currentChanged, this, [this](int index) { loadGroupPage(index); });
    layout->addWidget(m_groups, 1);
}

// Defined here, where TPageView and TGroupView are complete types, as the unique_ptr members need
// them to be for deletion.
TDBAfrm::~TDBAfrm() = default;

// Builds the tab of one group. "Top" gets no tool bar here, since buildPage gives each of its
// pages one with its own boxes; "System" also gets the parameter action and the chart below its
// pages.
QWidget *TDBAfrm::buildGroup(const TGroup &group, TGroupView &view)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ts") + objectNameOf(group.Name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    const bool top = group.Name == QLatin1String("Top");
    if (!top) {
        auto *bar = new QToolBar(page);
        bar->setObjectName(QStringLiteral("tb") + objectNameOf(group.Name));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QAction *refresh
            = bar->addAction(ThemeIcon(QStringLiteral("view-refresh")), QStringLiteral("Refresh"));
        refresh->setObjectName(QStringLiteral("btnRefresh") + objectNameOf(group.Name));
        connect(refresh, &QAction::triggered, this, &TDBAfrm::RefreshClick);
        if (group.Name == QLatin1String("System")) {
            m_changeParameter = bar->addAction(
                ThemeIcon(QStringLiteral("accessories-text-editor")), QStringLiteral("Change Parameter"));
            m_changeParameter->setObjectName(QStringLiteral("btnChangeParameter"));
            // Starts disabled; updateChangeParameter and clicks in the parameter lists decide from
            // then on.
            m_changeParameter->setEnabled(false);
            connect(m_changeParameter, &QAction::triggered, this, &TDBAfrm::ChangeParameterClick);
        }
        bar->addSeparator();
        view.Label = new QLabel(QStringLiteral("Last refreshed at"), bar);
        view.Label->setObjectName(QStringLiteral("lblRefreshed") + objectNameOf(group.Name));
        keepRoomForTime(view.Label);
        bar->addWidget(view.Label);
        layout->addWidget(bar);
    }
    view.Pages = new QTabWidget(page);
    view.Pages->setObjectName(QStringLiteral("pc") + objectNameOf(group.Name));
    for (const TPage &p : group.Pages)
        view.Pages->addTab(buildPage(group, p, view), p.Name);
    // The constructor appends this group only after buildGroup returns, so the present size is the
    // index the group will have: 0 for the first, 1 for the second.
    const int index = int(m_groupViews.size());
    connect(view.Pages, &QTabWidget::currentChanged, this, [this, index] { loadGroupPage(index); });
    if (group.Name == QLatin1String("System")) {
        auto *splitter = new QSplitter(Qt::Vertical, page);
        splitter->addWidget(view.Pages);
        splitter->addWidget(buildSystemChart(splitter));
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 1);
        layout->addWidget(splitter, 1);
    } else {
        layout->addWidget(view.Pages, 1);
    }
    return page;
}

QWidget *TDBAfrm::buildSystemChart(QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Sessions and calls per second"));
    chart->setAnimationOptions(QChart::NoAnimation);
    m_sessionsSeries = new QLineSeries;
    m_sessionsSeries->setName(QStringLiteral("Sessions"));
    m_callsSeries = new QLineSeries;
    m_callsSeries->setName(QStringLiteral("Calls per second"));
    chart->addSeries(m_sessionsSeries);
    chart->addSeries(m_callsSeries);
    // Creates axes for the series the chart holds at this moment, so both have to be added first.
    // feedSystemChart later rescales these same axes.
    chart->createDefaultAxes();
    chart->legend()->setAlignment(Qt::AlignRight);
    m_systemChart = new QChartView(chart, parent);
    m_systemChart->setObjectName(QStringLiteral("chSystem"));
    m_systemChart->setRenderHint(QPainter::Antialiasing);
    m_systemChart->setMinimumHeight(170);
    return m_systemChart;
}

// Turns a list definition into the widget that can show it. loadList and loadDetail cast the
// widget back according to the same Show value, so a new kind has to be handled in those places as
// well.
QWidget *TDBAfrm::buildView(const TList &list, QWidget *parent, TPageView &page)
{
    switch (list.Show) {
    case TShow::Grid: {
        auto *grid = new TMonitorGrid(list.Name, parent);
        grid->SetColumns(list.Columns);
        grid->SetHiddenFields(list.Hidden);
        // The percent column gets a bar delegate owned by the grid. The columns must be set
        // before, as FieldColumn looks the field up among them; an unknown field is skipped.
        if (!list.PercentField.isEmpty()) {
            const int column = grid->FieldColumn(list.PercentField);
            if (column >= 0)
                grid->setItemDelegateForColumn(column, new TPercentBarDelegate(grid));
        }
        return grid;
    }
    case TShow::Text:
    case TShow::MasterText: {
        auto *box = new QTextEdit(parent);
        box->setObjectName(list.Name);
        box->setReadOnly(true);
        box->setAcceptRichText(false);
        box->setFontFamily(QStringLiteral("Monospace"));
        return box;
    }
    case TShow::Plan: {
        auto *tree = new QTreeWidget(parent);
        tree->setObjectName(list.Name);
        tree->setAlternatingRowColors(true);
        // Filled with no steps, so the tree is set up before the first plan arrives.
        OraSessions::FillPlanTree(tree, {}, true);
        return tree;
    }
    default: {
        QTreeWidget *tree = NewValueList(list.Name, list.Caption, list.ValueCaption, parent);
        if (list.Show == TShow::Captions)
            tree->setColumnCount(1);
        if (list.Name == QLatin1String("lvSessionParameters")
            || list.Name == QLatin1String("lvDatabaseParameters")
            || list.Name == QLatin1String("lvInstanceParameters")) {
            // "Change Parameter" works on session values only, so a click in the database or
            // instance list switches it off again. The choice is remembered because
            // updateChangeParameter runs after each reload and would otherwise lose it.
            const bool session = list.Name == QLatin1String("lvSessionParameters");
            connect(tree, &QTreeWidget::itemClicked, this, [this, session] {
                m_sessionParameterFocused = session;
                if (m_changeParameter)
                    m_changeParameter->setEnabled(session);
            });
        }
        Q_UNUSED(page);
        return tree;
    }
    }
}

// Builds one page in layers: a tool bar for "Top", the lists, tabs around them when there are
// cards or a chart, and a splitter with the detail tabs below. The finished view is handed to
// groupView at the end; lambdas keep a raw pointer to it, which stays valid because the vector
// moves the unique_ptr and not the object.
QWidget *TDBAfrm::buildPage(const TGroup &group, const TPage &def, TGroupView &groupView)
{
    auto view = std::make_unique<TPageView>();
    TPageView &page = *view;
    page.Group = &group;
    page.Def = &def;
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("ts") + objectNameOf(group.Name) + objectNameOf(def.Name));
    page.Widget = widget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);

    if (group.Name == QLatin1String("Top")) {
        auto *bar = new QToolBar(widget);
        bar->setObjectName(QStringLiteral("tb") + objectNameOf(def.Name));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QAction *refresh
            = bar->addAction(ThemeIcon(QStringLiteral("view-refresh")), QStringLiteral("Refresh"));
        refresh->setObjectName(QStringLiteral("btnRefresh") + objectNameOf(def.Name));
        connect(refresh, &QAction::triggered, this, &TDBAfrm::RefreshClick);
        const bool sql = def.Name == QLatin1String("Top Sql");
        const bool sessions = def.Name == QLatin1String("Top Sessions");
        page.Count = new QComboBox(bar);
        page.Count->setObjectName(QStringLiteral("cbCount") + objectNameOf(def.Name));
        // The texts are converted to numbers in pageBinds, so they must stay plain integers. The
        // first entry, 10, is the starting value.
        page.Count->addItems(sessions
                ? QStringList {QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("5")}
                : QStringList {
                    QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100")});
        page.Sort = new QComboBox(bar);
        page.Sort->setObjectName(QStringLiteral("cbSort") + objectNameOf(def.Name));
        page.Sort->addItems(sql ? TopSqlSortItems()
                : sessions      ? TopSessionSortItems()
                                : TopSegmentSortItems());
        page.Sort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        const auto label = [bar](const QString &name, const QString &text) {
            auto *l = new QLabel(text, bar);
            l->setObjectName(name);
            return l;
        };
        if (sql) {
            bar->addWidget(label(QStringLiteral("lblSortTopSql"), QStringLiteral("Sort by :")));
            bar->addWidget(page.Sort);
            bar->addWidget(label(QStringLiteral("lblCountTopSql"), QStringLiteral("Show top sql :")));
            bar->addWidget(page.Count);
        } else if (sessions) {
            bar->addWidget(
                label(QStringLiteral("lblCountTopSessions"), QStringLiteral("Show top sessions :")));
            bar->addWidget(page.Count);
            bar->addWidget(
                label(QStringLiteral("lblSortTopSessions"), QStringLiteral("Show to session by :")));
            bar->addWidget(page.Sort);
        } else {
            bar->addWidget(
                label(QStringLiteral("lblCountTopSegments"), QStringLiteral("Show top segment :")));
            bar->addWidget(page.Count);
            bar->addWidget(label(QStringLiteral("lblSortTopSegments"), QStringLiteral("Sort by :")));
            bar->addWidget(page.Sort);
        }
        bar->addSeparator();
        page.Label = label(
            QStringLiteral("lblRefreshed") + objectNameOf(def.Name), QStringLiteral("Last refreshed at"));
        keepRoomForTime(page.Label);
        bar->addWidget(page.Label);
        // The boxes are connected after being filled; otherwise the first item added would already
        // ask for a refresh.
        for (QComboBox *box : {page.Count, page.Sort})
            connect(box, &QComboBox::currentIndexChanged, this, &TDBAfrm::RefreshClick);
        layout->addWidget(bar);
    }

    // The page's own lists side by side (one list fills the page).
    auto *lists = new QSplitter(def.Lists.size() > 2 ? Qt::Horizontal : Qt::Vertical);
    // Three or more lists stand side by side, and so do two when the first is not a grid. Two
    // lists that start with a grid are stacked, which leaves the grid the full width.
    if (def.Lists.size() == 2 && def.Lists[0].Show != TShow::Grid)
        lists->setOrientation(Qt::Horizontal);
    for (const TList &l : def.Lists) {
        QWidget *v = buildView(l, lists, page);
        page.Views << v;
        if (!page.Master)
            page.Master = qobject_cast<TMonitorGrid *>(v);
    }
    QWidget *master = lists;
    if (def.Name == QLatin1String("Top Sql")) {
        auto *tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("pcViewTopSql"));
        tabs->setTabPosition(QTabWidget::South);
        tabs->addTab(lists, QStringLiteral("Table"));
        page.Cards = new QListWidget(tabs);
        page.Cards->setObjectName(QStringLiteral("cvTopSQL"));
        page.Cards->setWordWrap(true);
        page.Cards->setSpacing(4);
        page.Cards->setAlternatingRowColors(true);
        tabs->addTab(page.Cards, QStringLiteral("Detail"));
        TPageView *raw = &page;
        // Cards are added in the order of the master's rows, so a card's index is also the row to
        // select. While a load is running the signal is ignored.
        connect(page.Cards, &QListWidget::currentRowChanged, this, [raw](int row) {
            if (!raw->Loading && raw->Master && row >= 0)
                raw->Master->SelectRow(row);
        });
        master = tabs;
    }
    if (!def.Chart.Category.isEmpty()) {
        auto *tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("pcView") + objectNameOf(def.Name));
        tabs->setTabPosition(QTabWidget::South);
        tabs->addTab(lists, QStringLiteral("Table"));
        auto *chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->setTitle(def.Chart.Title);
        page.Chart = new QChartView(chart, tabs);
        page.Chart->setObjectName(QStringLiteral("ch") + objectNameOf(def.Name));
        page.Chart->setRenderHint(QPainter::Antialiasing);
        tabs->addTab(page.Chart, QStringLiteral("Chart"));
        master = tabs;
    }
    if (def.Details.isEmpty()) {
        layout->addWidget(master, 1);
    } else {
        auto *splitter = new QSplitter(Qt::Vertical, widget);
        splitter->addWidget(master);
        page.Details = new QTabWidget(splitter);
        page.Details->setObjectName(QStringLiteral("pcDetail") + objectNameOf(def.Name));
        for (const TDetail &d : def.Details) {
            auto *holder = new QSplitter(Qt::Horizontal, page.Details);
            QList<QWidget *> views;
            for (const TList &l : d.Lists)
                views << buildView(l, holder, page);
            page.DetailViews << views;
            page.Details->addTab(holder, d.Name);
        }
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        layout->addWidget(splitter, 1);
        TPageView *raw = &page;
        // Only the detail tab in view is loaded. The others keep older content until they are
        // chosen, and this signal then loads them for the current row.
        connect(page.Details, &QTabWidget::currentChanged, this, [this, raw] {
            if (!raw->Loading)
                loadDetail(*raw);
        });
        if (page.Master)
            connect(page.Master, &TMonitorGrid::rowChanged, this, [this, raw] {
                if (!raw->Loading)
                    loadDetail(*raw);
            });
    }
    // Whether a parameter can be changed depends on its row, so the action follows the selection.
    if (page.Master && def.Name == QLatin1String("Parameters"))
        connect(page.Master, &TMonitorGrid::rowChanged, this, [this] { updateChangeParameter(); });
    groupView.PageViews.push_back(std::move(view));
    return widget;
}

// Opens the monitor session, ties the window to the connection and loads the first page. A null
// result has several meanings: no usable connection, a session that failed to open (reported by a
// message), or success without a main form to register with.
QMdiSubWindow *TDBAfrm::Init(TBarConnection *connection, TMainFrm *mainForm)
{
    PrepareForm(this);
    if (!connection || !connection->Session)
        return nullptr;
    QString error;
    m_session = OpenMonitorSession(connection, &error);
    if (!m_session) {
        ShowMonitorMessage(m_messageBox, this, QMessageBox::Critical, error);
        return nullptr;
    }
    m_connection = connection;
    m_mainForm = mainForm;
    qTemp->setSession(m_session.get());
    // Taken before the title gets its prefix, since the main form is given the plain window name.
    const QString windowName = windowTitle();
    const QString serverUser
        = connection->LoginParams.Server + QLatin1Char('/') + connection->LoginParams.UserName;
    setWindowTitle(serverUser + QStringLiteral(" - ") + windowName);
    QMdiSubWindow *frame = nullptr;
    if (mainForm) {
        frame = mainForm->RegisterConnectionWindow(this, connection, windowName, true);
        frame->setWindowIcon(windowIcon());
        frame->showMaximized();
    }
    m_groups->setCurrentIndex(0);
    // The first tab is normally current already, so setCurrentIndex sends no signal and the load
    // has to be asked for directly.
    loadGroupPage(0);
    return frame;
}

// Claims the window for one load. A request that arrives during a load is refused but remembered
// in m_again; several such requests end in a single reload. Each true result must be paired with
// one endWork call, or the window stays busy and refuses to close.
bool TDBAfrm::beginWork()
{
    if (m_busy > 0) {
        m_again = true;
        return false;
    }
    ++m_busy;
    return true;
}

// Releases the claim and then does what was put off. A pending close goes first and drops a
// pending reload, as there is no point in filling a window that is going away.
void TDBAfrm::endWork()
{
    if (--m_busy > 0)
        return;
    if (m_closePending) {
        m_closePending = false;
        // Inside an MDI frame the frame is closed, which takes this widget along; closing the
        // widget alone would leave an empty frame.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
        return;
    }
    if (m_again) {
        m_again = false;
        // Runs from the event loop, after the present load has fully returned, and reads the tab
        // index then, so the reload fits the tab the user ended on.
        QTimer::singleShot(0, this, [this] { loadGroupPage(m_groups->currentIndex()); });
    }
}

// The page in view, or nullptr when a tab index is out of range, for example -1 for a tab widget
// without pages.
TDBAfrm::TPageView *TDBAfrm::currentPage()
{
    const int g = m_groups->currentIndex();
    if (g < 0 || g >= int(m_groupViews.size()))
        return nullptr;
    TGroupView &group = *m_groupViews[size_t(g)];
    const int p = group.Pages->currentIndex();
    return p < 0 || p >= int(group.PageViews.size()) ? nullptr : group.PageViews[size_t(p)].get();
}

// Loads the page in view of the given group. It does nothing without a session or when the group
// is not the current one, so a page change inside a hidden group costs no query; the page loads
// once its group is shown.
void TDBAfrm::loadGroupPage(int index)
{
    if (!m_session || index < 0 || index >= int(m_groupViews.size()) || m_groups->currentIndex() != index)
        return;
    if (!beginWork())
        return;
    // The row has to be noted before the grids are cleared below, because clearing loses it.
    if (TPageView *shown = currentPage(); shown && shown->Master)
        shown->KeepRow = shown->Master->CurrentRow();
    // A page that is not shown holds no rows: every list of the window is closed first.
    for (auto &g : m_groupViews)
        for (auto &p : g->PageViews)
            for (QWidget *v : p->Views)
                if (auto *grid = qobject_cast<TMonitorGrid *>(v))
                    grid->Clear();
    // Ends whatever the shared query still holds before the new page uses it.
    qTemp->close();
    TGroupView &group = *m_groupViews[size_t(index)];
    TPageView *page = currentPage();
    if (page) {
        loadPage(*page);
        // The time goes to the group's label or to the page's own, whichever of the two exists.
        if (group.Label)
            group.Label->setText(page->Refreshed);
        if (page->Label)
            page->Label->setText(page->Refreshed);
    }
    // Each load of a "System" page adds one reading to the chart, so its points follow refreshes
    // and tab changes and not a fixed clock.
    if (group.Def->Name == QLatin1String("System"))
        feedSystemChart();
    updateChangeParameter();
    endWork();
}

// Gives the values in the order of the definition's binds: "row1" takes the count as a number,
// another name takes the sort text. With "25" chosen, "row1" yields 25. Count and Sort exist on
// "Top" pages alone, so other pages must not define such binds.
QVariantList TDBAfrm::pageBinds(const TPageView &page) const
{
    QVariantList binds;
    for (const QString &b : page.Def->Binds) {
        if (b == QLatin1String("row1"))
            binds << page.Count->currentText().toLongLong();
        else
            binds << page.Sort->currentText();
    }
    return binds;
}

void TDBAfrm::loadPage(TPageView &page)
{
    // Set while lists are filled and a row is selected, so that rowChanged does not load the
    // details in between; the call at the end loads them once.
    page.Loading = true;
    m_lastError.clear();
    const TPage &def = *page.Def;
    const int keep = def.Name == QLatin1String("Parameters") ? page.KeepRow : -1;
    QString failure;
    // The first failure ends the loop, so one broken connection gives one message and not one per
    // list.
    for (int i = 0; i < def.Lists.size() && failure.isEmpty(); ++i) {
        QString sql = def.Lists[i].SQL;
        if (def.Name == QLatin1String("Top Sql"))
            sql = TopSqlSQL(page.Sort->currentText());
        failure = loadList(def.Lists[i], sql, page.Views[i], pageBinds(page), page);
    }
    if (page.Master) {
        const int rows = page.Master->Model()->rowCount();
        // "Parameters" returns to its old row if that still exists, other pages go to the first.
        // With a kept row of 7 and 5 rows left, row 0 is chosen; with no rows at all, -1.
        page.Master->SelectRow(keep >= 0 && keep < rows ? keep : (rows > 0 ? 0 : -1));
    }
    // The cards take over the master's current row, so they are filled after the selection is
    // made.
    fillChart(page);
    fillCards(page);
    // "System" writes its time after two blanks.
    page.Refreshed = QStringLiteral("Last refreshed at ")
        + (page.Group->Name == QLatin1String("System") ? QStringLiteral(" ") : QString()) + now();
    page.Loading = false;
    if (!failure.isEmpty()) {
        m_lastError = failure;
        ShowMonitorMessage(m_messageBox, this, QMessageBox::Critical, failure);
        return;
    }
    loadDetail(page);
}

// Fills one view and returns an empty string on success or the error text. Grids run the SQL
// through their own query; the Master kinds read the master's current row and need no SQL; the
// rest go through qTemp, which is closed again on each of its paths.
QString TDBAfrm::loadList(
    const TList &list, const QString &sql, QWidget *view, const QVariantList &binds, TPageView &page)
{
    if (auto *grid = qobject_cast<TMonitorGrid *>(view))
        return grid->Load(m_session.get(), sql, binds);
    if (list.Show == TShow::MasterProperties || list.Show == TShow::MasterText) {
        const int row = page.Master ? page.Master->CurrentRow() : -1;
        OraQuery *rows = page.Master ? page.Master->Query() : nullptr;
        if (auto *box = qobject_cast<QTextEdit *>(view)) {
            // The text is the master's field named first in the list's Columns.
            box->setPlainText(page.Master ? page.Master->Text(row, list.Columns.value(0)) : QString());
        } else if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
            tree->clear();
            if (rows && row >= 0)
                for (int f = 1; f < rows->fieldCount(); ++f)
                    tree->addTopLevelItem(new QTreeWidgetItem(
                        QStringList {rows->fieldDef(f).name, DisplayText(*rows, row, f)}));
        }
        return QString();
    }
    qTemp->close();
    qTemp->setSQL(sql);
    OraParams &params = qTemp->params();
    // Binds are matched by position, not by name. Surplus values are ignored, and parameters
    // without a value stay unset.
    for (int i = 0; i < binds.size() && i < params.size(); ++i)
        params[i].value = binds[i];
    const QString failure = OpenOnWorker(*qTemp);
    if (failure.isEmpty()) {
        if (list.Show == TShow::Plan) {
            OraSessions::FillPlanTree(static_cast<QTreeWidget *>(view), OraSessions::PlanSteps(*qTemp), true);
        } else if (list.Show == TShow::Text) {
            QString text;
            for (int r = 0; r < qTemp->recordCount(); ++r)
                text += qTemp->rowText(r, 0);
            static_cast<QTextEdit *>(view)->setPlainText(text);
        } else if (list.Show == TShow::Properties) {
            FillProperties(static_cast<QTreeWidget *>(view), *qTemp);
        } else {
            // For captions alone, -1 stands in for the value column.
            FillPairs(static_cast<QTreeWidget *>(view), *qTemp, list.CaptionColumn,
                list.Show == TShow::Captions ? -1 : list.ValueColumn);
        }
    } else if (list.Show == TShow::Plan) {
        // The plan the server keeps may be gone: the tree stays as far as it got.
        qTemp->close();
        return QString();
    }
    qTemp->close();
    return failure;
}

// Fills the visible detail tab for the master's current row. It returns early while the page is
// loading, and also when the master's query is not open, because there are no values to bind then.
void TDBAfrm::loadDetail(TPageView &page)
{
    if (!page.Details || !page.Master || page.Loading || !page.Master->Query()->isActive())
        return;
    const int index = page.Details->currentIndex();
    if (index < 0 || index >= page.Def->Details.size())
        return;
    const TDetail &detail = page.Def->Details[index];
    const int row = page.Master->CurrentRow();
    OraQuery *master = page.Master->Query();
    QVariantList binds;
    for (const QString &field : detail.Binds) {
        const int f = master->fieldIndex(field);
        // Values are looked up by field name in the master's row; a missing field or no row gives
        // a null value, which keeps the positions of the other binds right.
        binds << (row >= 0 && f >= 0 ? master->rowValue(row, f) : QVariant());
    }
    QString failure;
    for (int i = 0; i < detail.Lists.size() && failure.isEmpty(); ++i) {
        QWidget *view = page.DetailViews[index][i];
        // Without a master row the views are emptied and no query runs, so details of an earlier
        // row do not linger.
        if (row < 0) {
            if (auto *grid = qobject_cast<TMonitorGrid *>(view))
                grid->Clear();
            else if (auto *tree = qobject_cast<QTreeWidget *>(view))
                tree->clear();
            else if (auto *box = qobject_cast<QTextEdit *>(view))
                box->clear();
            continue;
        }
        QString sql = detail.Lists[i].SQL;
        // A row whose contents field says TEMPORARY uses the detail's other statement.
        if (!detail.ContentsField.isEmpty()
            && page.Master->Text(row, detail.ContentsField) == QLatin1String("TEMPORARY"))
            sql = detail.TempSQL;
        failure = loadList(detail.Lists[i], sql, view, binds, page);
    }
    if (!failure.isEmpty()) {
        m_lastError = failure;
        ShowMonitorMessage(m_messageBox, this, QMessageBox::Critical, failure);
    }
}

// Rebuilds the chart from the master's rows. Entries in Series have the form "FIELD=Caption": the
// part before the first "=" names the field, the rest is the legend text.
void TDBAfrm::fillChart(TPageView &page)
{
    if (!page.Chart || !page.Master)
        return;
    const TChart &def = page.Def->Chart;
    QChart *chart = page.Chart->chart();
    // Series go first, so the axes are no longer attached to anything when they are removed and
    // deleted.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis); // which hands it back to be deleted
        delete axis;
    }
    OraQuery *rows = page.Master->Query();
    const int category = rows->isActive() ? rows->fieldIndex(def.Category) : -1;
    if (category < 0)
        return;
    // Categories in the order the rows give them; a line keeps the largest value of each.
    QStringList categories;
    // Indexed by series, then by category. A new category adds a zero to each series, which keeps
    // the inner lists as long as categories.
    QList<QList<double>> values(def.Series.size());
    for (int r = 0; r < rows->recordCount(); ++r) {
        const QString c = rows->rowText(r, category);
        int at = int(categories.indexOf(c));
        if (at < 0) {
            categories << c;
            at = int(categories.size()) - 1;
            for (auto &v : values)
                v << 0.0;
        }
        for (int s = 0; s < def.Series.size(); ++s) {
            const int f = rows->fieldIndex(def.Series[s].section(QLatin1Char('='), 0, 0));
            const double v = f < 0 ? 0 : rows->rowValue(r, f).toDouble();
            // Rows of the same category are merged. Values 3 and 5 give 5 in a line chart and 8 in
            // a bar chart.
            values[s][at] = def.Line ? qMax(values[s][at], v) : values[s][at] + v;
        }
    }
    auto *axisX = new QBarCategoryAxis;
    auto *axisY = new QValueAxis;
    double top = 0;
    if (def.Line) {
        // Lines are drawn in the reverse of the row order, so rows that come newest first read
        // from left to right. The values are not reversed themselves; the loop below mirrors the
        // index instead.
        std::reverse(categories.begin(), categories.end());
        axisX->append(categories);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        for (int s = 0; s < def.Series.size(); ++s) {
            auto *line = new QLineSeries;
            line->setName(def.Series[s].section(QLatin1Char('='), 1));
            line->setPointsVisible(true);
            const int n = int(categories.size());
            for (int i = 0; i < n; ++i) {
                // With three categories, x = 0 takes values[s][2] and x = 2 takes values[s][0]. A
                // category axis centres category i on x = i, so the points sit above their
                // captions.
                line->append(i, values[s][n - 1 - i]);
                top = qMax(top, values[s][n - 1 - i]);
            }
            chart->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
        }
    } else {
        auto *bars = new QBarSeries;
        // The click handler and the legend test below repeat this condition; the three have to
        // change together.
        if (def.Series.size() == 1 && categories.size() <= 12) {
            // One colour per category: one set per category.
            for (int i = 0; i < categories.size(); ++i) {
                auto *set = new QBarSet(categories[i]);
                *set << values[0][i];
                top = qMax(top, values[0][i]);
                bars->append(set);
            }
            // Each set holds a single value here, so the axis has just one place, captioned with
            // the series name, and the categories appear in the legend.
            axisX->append(QStringList {def.Series[0].section(QLatin1Char('='), 1)});
        } else {
            for (int s = 0; s < def.Series.size(); ++s) {
                auto *set = new QBarSet(def.Series[s].section(QLatin1Char('='), 1));
                for (double v : values[s]) {
                    *set << v;
                    top = qMax(top, v);
                }
                bars->append(set);
            }
            axisX->append(categories);
        }
        TPageView *raw = &page;
        // The categories are captured by value because the local list is gone when a click
        // arrives.
        connect(bars, &QBarSeries::clicked, this, [this, raw, categories](int index, QBarSet *set) {
            const bool perCategory = raw->Def->Chart.Series.size() == 1 && categories.size() <= 12;
            // With one set per category the index is 0 for each bar, so the set's label tells the
            // category. Otherwise the index is the position in categories: with 13 of them, a
            // click on the third bar gives index 2.
            const QString clicked = perCategory ? set->label() : categories.value(index);
            const int field = raw->Master->Query()->fieldIndex(raw->Def->Chart.Category);
            for (int r = 0; r < raw->Master->Model()->rowCount(); ++r)
                if (raw->Master->Query()->rowText(r, field) == clicked) {
                    // Muting the row signal keeps the details from loading twice; the explicit
                    // call loads them even if the row was already selected. The first row of the
                    // category is the one chosen.
                    raw->Loading = true;
                    raw->Master->SelectRow(r);
                    raw->Loading = false;
                    loadDetail(*raw);
                    break;
                }
        });
        // A series can be attached only to axes of the chart it belongs to, so series and axes are
        // added before attachAxis.
        chart->addSeries(bars);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    }
    // Leaves a tenth of headroom: a top of 200 gives 0 to 220. When no value is above zero, the
    // range is 0 to 1, as an empty range could not be drawn.
    axisY->setRange(0, top > 0 ? top * 1.1 : 1);
    chart->legend()->setVisible(
        def.Legend || (!def.Line && def.Series.size() == 1 && categories.size() <= 12));
    chart->legend()->setAlignment(Qt::AlignRight);
}

void TDBAfrm::fillCards(TPageView &page)
{
    if (!page.Cards || !page.Master)
        return;
    // Clearing and selecting would send currentRowChanged, which moves the master's selection; the
    // blocker covers the whole refill.
    const QSignalBlocker blocker(page.Cards);
    page.Cards->clear();
    const auto text
        = [&page](int row, const char *field) { return page.Master->Text(row, QLatin1String(field)); };
    for (int r = 0; r < page.Master->Model()->rowCount(); ++r)
        page.Cards->addItem(text(r, "SQL_TEXT") + QStringLiteral("\nBuffer gets/execution: ")
            + text(r, "BUFFER_GETS_PER_EXECUTIONS") + QStringLiteral("   Disk reads/execution: ")
            + text(r, "DISK_READS_PER_EXECUTIONS") + QStringLiteral("   Rows processed/execution: ")
            + text(r, "ROWS_PROCESSED_PER_EXECUTIONS") + QStringLiteral("   Hit ratio: ")
            + text(r, "HIT_RATIO"));
    page.Cards->setCurrentRow(page.Master->CurrentRow());
}

// Adds a reading of sessions and calls to the chart. A failed or empty query is passed over
// without a message, since the chart is only an extra to the page.
void TDBAfrm::feedSystemChart()
{
    qTemp->close();
    qTemp->setSQL(SystemFiguresSQL());
    if (!OpenOnWorker(*qTemp).isEmpty() || qTemp->isEmpty()) {
        qTemp->close();
        return;
    }
    const qint64 sessions = qTemp->value(0).toLongLong();
    const qint64 calls = qTemp->value(1).toLongLong();
    qTemp->close();
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    double perSecond = 0;
    // The server's figure is a running total, so the rate is the difference to the last reading
    // over the time between: 1200 more calls after 4000 ms are 300 per second. A negative
    // m_lastCalls means there is no earlier reading, and the rate is 0.
    if (m_lastCalls >= 0 && at > m_lastCallsAt)
        perSecond = double(calls - m_lastCalls) * 1000.0 / double(at - m_lastCallsAt);
    m_lastCalls = calls;
    m_lastCallsAt = at;
    m_sessionsSeries->append(m_ticks, double(sessions));
    // A total lower than the last one, as after a restart of the instance, would give a negative
    // rate and is drawn as 0.
    m_callsSeries->append(m_ticks, qMax(0.0, perSecond));
    ++m_ticks;
    // The last sixty readings stay in view.
    while (m_sessionsSeries->count() > 60) {
        // Both series are shortened together, so they keep the same x values.
        m_sessionsSeries->remove(0);
        m_callsSeries->remove(0);
    }
    // Starting at 1 keeps the vertical range from collapsing while the readings are 0.
    double top = 1;
    for (const QPointF &p : m_sessionsSeries->points())
        top = qMax(top, p.y());
    for (const QPointF &p : m_callsSeries->points())
        top = qMax(top, p.y());
    QChart *chart = m_systemChart->chart();
    const auto axes = chart->axes();
    for (QAbstractAxis *axis : axes) {
        if (axis->orientation() == Qt::Horizontal)
            axis->setRange(qMax(0, m_ticks - 60), qMax(10, m_ticks));
        else
            axis->setRange(0, top * 1.2);
    }
}

// Sets the action from the page in view: on "Parameters" the row must be modifiable for the
// session or the system, on "NLS Parameters" the session list must have been clicked last, and
// elsewhere it is off.
void TDBAfrm::updateChangeParameter()
{
    if (!m_changeParameter)
        return;
    TPageView *page = currentPage();
    const bool system = page && page->Group->Name == QLatin1String("System");
    bool enabled = false;
    if (system && page->Def->Name == QLatin1String("Parameters") && page->Master) {
        const int row = page->Master->CurrentRow();
        enabled = page->Master->Text(row, QStringLiteral("SES_MODIFIABLE")) == QLatin1String("YES")
            || page->Master->Text(row, QStringLiteral("SYS_MODIFIABLE")) == QLatin1String("YES");
    } else if (system && page->Def->Name == QLatin1String("NLS Parameters")) {
        enabled = m_sessionParameterFocused;
    }
    m_changeParameter->setEnabled(enabled);
}

bool TDBAfrm::ChangeParameterEnabled() const
{
    return m_changeParameter && m_changeParameter->isEnabled();
}

// Opens the parameter dialog, mode 1 for a row of "Parameters" and mode 2 for an item of the
// session list. The page is reloaded afterwards whatever the dialog returned.
void TDBAfrm::ChangeParameterClick()
{
    TPageView *page = currentPage();
    if (!page || !ChangeParameterEnabled())
        return;
    const TParameterDialogFn run = m_parameterDialog
        ? m_parameterDialog
        : [](QWidget *parent, int mode, const QString &name, OraSession *session, const QString &sys,
              const QString &ses, const QString &value, bool deferred) {
              return TDBASystemParametersFrm::Run(
                  parent, TDBASystemParametersFrm::TMode(mode), name, session, sys, ses, value, deferred);
          };
    if (page->Def->Name == QLatin1String("Parameters")) {
        const int row = page->Master->CurrentRow();
        const auto text = [page, row](const char *f) { return page->Master->Text(row, QLatin1String(f)); };
        run(this, 1, text("NAME"), m_session.get(), text("SYS_MODIFIABLE"), text("SES_MODIFIABLE"),
            text("VALUE"), text("ISSYS_MODIFIABLE") == QLatin1String("TRUE"));
        loadGroupPage(m_groups->currentIndex());
        return;
    }
    // The enabled action can only come from the session list at this point, so that list's current
    // item is the one to edit.
    auto *list = List(QStringLiteral("lvSessionParameters"));
    QTreeWidgetItem *item = list ? list->currentItem() : nullptr;
    if (!item)
        return;
    run(this, 2, item->text(0), m_session.get(), QString(), QString(), item->text(1) + QLatin1Char('\n'),
        false);
    loadGroupPage(m_groups->currentIndex());
}

void TDBAfrm::RefreshClick()
{
    loadGroupPage(m_groups->currentIndex());
}

// Brings a group, page and detail into view by their captions. An unknown group does nothing; an
// unknown page leaves the group's current page, which is loaded all the same.
void TDBAfrm::ShowPage(const QString &group, const QString &page, const QString &detail)
{
    for (int g = 0; g < int(m_groupViews.size()); ++g) {
        TGroupView &view = *m_groupViews[size_t(g)];
        if (view.Def->Name != group)
            continue;
        for (int p = 0; p < view.Pages->count(); ++p)
            if (view.Pages->tabText(p) == page) {
                // Both blockers keep the tab changes from starting loads of their own, so the
                // single call below loads the final page once.
                const QSignalBlocker blocker(view.Pages);
                view.Pages->setCurrentIndex(p);
            }
        if (m_groups->currentIndex() != g) {
            const QSignalBlocker blocker(m_groups);
            m_groups->setCurrentIndex(g);
        }
        loadGroupPage(g);
        TPageView *current = currentPage();
        if (current && current->Details && !detail.isEmpty())
            for (int d = 0; d < current->Details->count(); ++d)
                if (current->Details->tabText(d) == detail)
                    current->Details->setCurrentIndex(d);
    }
}

TMonitorGrid *TDBAfrm::Grid(const QString &name) const
{
    return findChild<TMonitorGrid *>(name);
}

QTreeWidget *TDBAfrm::List(const QString &name) const
{
    return findChild<QTreeWidget *>(name);
}

QWidget *TDBAfrm::View(const QString &name) const
{
    return findChild<QWidget *>(name);
}

// Searches by the names in the definitions and not by object name. The result is also nullptr for
// a page that has no chart.
QChartView *TDBAfrm::Chart(const QString &group, const QString &page) const
{
    for (const auto &g : m_groupViews)
        if (g->Def->Name == group)
            for (const auto &p : g->PageViews)
                if (p->Def->Name == page)
                    return p->Chart;
    return nullptr;
}

QComboBox *TDBAfrm::Combo(const QString &name) const
{
    return findChild<QComboBox *>(name);
}

QString TDBAfrm::RefreshedText(const QString &group) const
{
    for (const auto &g : m_groupViews)
        if (g->Def->Name == group) {
            if (g->Label)
                return g->Label->text();
            // "Top" has no label of its own, so the label of its current page answers.
            const int p = g->Pages->currentIndex();
            return p >= 0 ? g->PageViews[size_t(p)]->Label->text() : QString();
        }
    return QString();
}

// While a load runs, its query and widgets are still in use, so the close is refused and noted;
// endWork closes the window afterwards.
void TDBAfrm::closeEvent(QCloseEvent *event)
{
    if (m_busy > 0) {
        m_closePending = true;
        event->ignore();
        return;
    }
    qTemp->close();
    if (m_mainForm && m_connection)
        m_mainForm->ReleaseConnection(m_connection);
    // Cleared so that a second close event does not release the connection again.
    m_mainForm = nullptr;
    QWidget::closeEvent(event);
}
