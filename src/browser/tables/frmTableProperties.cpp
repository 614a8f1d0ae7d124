/*
 * Shows one database table as a set of tabs: properties, grids with detail boxes, editable data,
 * comment and script. LoadObject sets the names and loads the header and the current tab; after
 * that tabChanging and the refresh buttons call loadTab, which closes the queries left open and
 * runs those of the tab asked for. A row change in a grid with details runs its show method, which
 * fills the boxes below. Edits of the data tab wait in m_dataModel, so a change of table, tab,
 * filter or sort goes through CanLeave first.
 */
#include "browser/tables/frmTableProperties.h"
#include "browser/commands/TableCommands.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserQueries.h"
#include "browser/tables/GridExport.h"
#include "browser/tables/QueryDataGrid.h"
#include "browser/tables/TableDataModel.h"
#include "browser/tables/frmTableFind.h"
#include "browser/tables/frmTableSort.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "model/OraConstraint.h"
#include "model/OraIndex.h"
#include "model/OraTable.h"
#include "model/OraTriger.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/DataSetModel.h"
#include "shell/Icons.h"
#include "shell/SqlTextView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The grids of the tabs, one slot each.
enum TGridSlot {
    // Each value is an index into m_grids, and gSlotCount must stay last because it sizes that
    // vector. The Data tab has no slot, as its grid has an editable model of its own. The two
    // partition tabs take two slots each, one for the key columns and one for the partitions.
    gColumns,
    gIndexes,
    gKeys,
    gForeignKeys,
    gChecks,
    gTriggers,
    gGrants,
    gSynonyms,
    gPartitionKeys,
    gPartitions,
    gSubpartitionKeys,
    gSubpartitions,
    gUsedBy,
    gSlotCount
};

using TColumns = QList<QPair<QString, QString>>; // field, caption

QPair<QString, QString> col(const char *field, const char *caption)
{
    return {QLatin1String(field), QLatin1String(caption)};
}

QString quoted(const char *letter)
{
    return QuoteLiteral(QLatin1String(letter));
}

// The letters of both key kinds, joined by a comma into one text, so that a single call of
// GetTableConstraintsQuery covers primary and unique keys together.
QString keyTypeList()
{
    return quoted("P") + QLatin1Char(',') + quoted("U");
}

// Reads by field name from the data set, not from the grid's columns, so a field the grid does not
// show can be read too. A missing model, a closed data set, a row out of range and an unknown
// field all give an empty string; the detail methods take an empty name as nothing chosen.
QString rowText(const TDataSetModel *model, int row, const char *field)
{
    DataSet *ds = model ? model->GetDataSet() : nullptr;
    if (!ds || !ds->isActive() || row < 0 || row >= ds->recordCount())
        return QString();
    const int f = ds->fieldIndex(QLatin1String(field));
    return f >= 0 ? ds->rowText(row, f) : QString();
}

// Without a current cell the first row stands in, so the detail boxes have something to show as
// soon as a grid has rows. The result is -1 when the view has no rows or no model, which rowText
// accepts.
int currentRowOf(const QTableView *view)
{
    const QModelIndex i = view->currentIndex();
    return i.isValid() ? i.row() : (view->model() && view->model()->rowCount() > 0 ? 0 : -1);
}

// Positions are the list indexes and start at 0: a key on three columns is listed with 0, 1 and 2.
// A null list just empties the widget.
void fillColumnList(QTreeWidget *list, const TColumnList *columns)
{
    list->clear();
    if (!columns)
        return;
    for (int i = 0; i < columns->Count(); ++i)
        new QTreeWidgetItem(list, {columns->Items(i)->Name, QString::number(i)});
}

QString indexTypeText(const TTableIndex &index)
{
    // Bitmap is asked first, so an index that is both bitmap and function-based is named BITMAP.
    if (index.Bitmap)
        return QStringLiteral("BITMAP");
    if (index.FunctionBased)
        return QStringLiteral("FUNCTION-BASED NORMAL");
    return QStringLiteral("NORMAL");
}

QString loggingText(TLoggingMode mode)
{
    switch (mode) {
    case lmLogging:
        return QStringLiteral("Logging");
    case lmNoLogging:
        return QStringLiteral("No Logging");
    default:
        return QStringLiteral("Default");
    }
}

// The key grid names the key kinds the dictionary gives as letters.
class TKeyTypeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the displayed text is replaced; the model keeps the letter, so code reading the cell
    // still finds P or U. Other values are shown as they are.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        const QString letter = value.toString();
        if (letter == QLatin1String("P"))
            return TranslateString(QStringLiteral("strPrimaryKey"), QStringLiteral("Primary Key"));
        if (letter == QLatin1String("U"))
            return TranslateString(QStringLiteral("strUniqueKey"), QStringLiteral("Unique Key"));
        return QStyledItemDelegate::displayText(value, locale);
    }
};

// Columns sized to their contents, then, where they come out a little wider than the grid, the
// widest ones narrowed (never below their caption) so that every column stays in view.
void fitColumns(QTableView *view, int maxWidth)
{
    view->resizeColumnsToContents();
    QHeaderView *header = view->horizontalHeader();
    const int count = view->model() ? view->model()->columnCount() : 0;
    int total = 0;
    for (int c = 0; c < count; ++c) {
        if (view->isColumnHidden(c))
            continue;
        // Each visible column gets 12 pixels more than its contents and is then held between 50
        // and maxWidth. With a maxWidth of 280, contents of 20 become 32 and end at 50, while
        // contents of 400 end at 280.
        view->setColumnWidth(c, qBound(50, view->columnWidth(c) + 12, maxWidth));
        total += view->columnWidth(c);
    }
    // A viewport of 100 pixels or less is taken as not laid out yet; the width of the view less 24
    // is used in its place.
    const int room = view->viewport()->width() > 100 ? view->viewport()->width() : view->width() - 24;
    // Each round takes the whole excess from the widest column, as far as its caption allows. With
    // widths 280, 200 and 100 and room for 500, the excess is 80 and the first column goes to 200,
    // which ends the loop. The number of rounds is limited to the number of columns.
    for (int round = 0; round < count && total > room; ++round) {
        int widest = -1;
        for (int c = 0; c < count; ++c)
            if (!view->isColumnHidden(c) && (widest < 0 || view->columnWidth(c) > view->columnWidth(widest)))
                widest = c;
        const int floor = header->fontMetrics().horizontalAdvance(
                              view->model()->headerData(widest, Qt::Horizontal).toString())
            + 24;
        const int narrower = qMax(floor, view->columnWidth(widest) - (total - room));
        // The widest column is already at its caption's width, so another round would pick it
        // again and change nothing. The grid then stays wider than its room.
        if (narrower >= view->columnWidth(widest))
            break;
        total -= view->columnWidth(widest) - narrower;
        view->setColumnWidth(widest, narrower);
    }
}

} // namespace

// The order of the addTab calls must match TTab: the index of a page in m_tabs is used directly as
// a TTab value by tabChanging, loadTab and LoadObject. A page put in between without its enum
// value would load the queries of its neighbour.
TTablePropertiesFrm::TTablePropertiesFrm(QWidget *parent)
    : TBaseform(parent)
{
    setObjectName(QStringLiteral("TablePropertiesFrm"));
    // The slots must exist before makeGrid fills them. makeGrid returns a reference into this
    // vector, so the size must not change while such a reference is in use.
    m_grids.resize(gSlotCount);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    m_icon = new QLabel(header);
    m_icon->setObjectName(QStringLiteral("imgToolBar"));
    m_icon->setPixmap(KindIcon(0).pixmap(16, 16));
    m_description = new QLabel(QStringLiteral("Table Description"), header);
    m_description->setObjectName(QStringLiteral("lblDescription"));
    m_description->setTextFormat(Qt::PlainText);
    QFont bold = m_description->font();
    bold.setBold(true);
    m_description->setFont(bold);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    headerLayout->addWidget(m_icon);
    headerLayout->addWidget(m_description, 1);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pcTableProperties"));
    m_tabs->setUsesScrollButtons(true);

    // Properties
    QWidget *page = addTab(tabProperties, "tsTableDetails", QStringLiteral("Properties"), "barTable");
    addRefresh(tabProperties, "btnRefreshTable", QStringLiteral("Refresh Table"));
    buildProperties(page);

    // Columns
    page = addTab(tabColumns, "tsTableColumns", QStringLiteral("Columns"), "Columns");
    addRefresh(tabColumns, "btnRefreshColumns", QStringLiteral("Refresh Column Lists"));
    {
        auto *split = new QSplitter(Qt::Vertical, page);
        makeGrid(gColumns, split, "gridColumns",
            {col("COLUMN_ID", "Column ID"), col("COLUMN_NAME", "Column Name"), col("DATA_TYPE", "Data Type"),
                col("DATA_LENGTH", "Length"), col("DATA_PRECISION", "Precision"), col("DATA_SCALE", "Scale"),
                col("NULLABLE", "Nullable"), col("DATA_DEFAULT", "Default"), col("DATA_TYPE_MOD", "Type Mod"),
                col("DATA_TYPE_OWNER", "Type Owner")});
        m_columnComment = makeTextBox(split, "editColumnComment");
        split->setStretchFactor(0, 4);
        split->setStretchFactor(1, 1);
        page->layout()->addWidget(split);
    }

    // Data
    page = addTab(tabData, "tsTableData", QStringLiteral("Data"), "barData");
    buildData(page);

    // Indexes
    page = addTab(tabIndexes, "tsTableIndexes", QStringLiteral("Indexes"), "barIndex");
    addRefresh(tabIndexes, "btnRefreshIndexes", QStringLiteral("Refresh Indexs"));
    {
        auto *split = new QSplitter(Qt::Vertical, page);
        makeGrid(gIndexes, split, "gridIndexes",
            {col("INDEX_NAME", "Index Name"), col("COLUMN_NAME", "Column Name"),
                col("COLUMN_POSITION", "Column Position"), col("INDEX_OWNER", "Index Owner"),
                col("DESCEND", "Order"), col("ISUNIQE", "Is Uniqe")});
        auto *detail = new QTabWidget(split);
        detail->setObjectName(QStringLiteral("pcIndexDetail"));
        m_indexDDL = makeScriptBox(detail, "redtIndexDDL");
        detail->addTab(m_indexDDL, QStringLiteral("DDL"));
        m_indexInfo = new QLabel(detail);
        m_indexInfo->setObjectName(QStringLiteral("lblIndexInfo"));
        m_indexInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        m_indexInfo->setMargin(6);
        m_indexInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detail->addTab(m_indexInfo, QStringLiteral("Index"));
        m_indexPhysical = new QLabel(detail);
        m_indexPhysical->setObjectName(QStringLiteral("lblIndexPhysical"));
        m_indexPhysical->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        m_indexPhysical->setMargin(6);
        m_indexPhysical->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detail->addTab(m_indexPhysical, QStringLiteral("Physical Attributes"));
        page->layout()->addWidget(split);
    }

    // Keys
    page = addTab(tabKeys, "tsTableConstraints", QStringLiteral("Keys"), "barKey");
    addRefresh(tabKeys, "btnRefreshKeys", QStringLiteral("Refresh Keys"));
    {
        auto *split = new QSplitter(Qt::Vertical, page);
        makeGrid(gKeys, split, "gridKeys",
            {col("CONSTRAINT_NAME", "Key Name"), col("CONSTRAINT_TYPE", "Key Type"),
                col("DELETE_RULE", "Delete Rule"), col("STATUS", "Status"), col("DEFERRABLE", "Deferrable"),
                col("DEFERRED", "Deferred"), col("VALIDATED", "Validate"), col("INDEX_OWNER", "Index Ower"),
                col("INDEX_NAME", "Index Name"), col("LAST_CHANGE", "Last Change")});
        // The 1 is the place of CONSTRAINT_TYPE in the column list above. When columns are moved
        // or put before it, this number has to follow.
        m_grids[gKeys].View->setItemDelegateForColumn(1, new TKeyTypeDelegate(m_grids[gKeys].View));
        auto *bottom = new QSplitter(Qt::Horizontal, split);
        m_keyColumns = new QTreeWidget(bottom);
        m_keyColumns->setObjectName(QStringLiteral("listViewKeys"));
        m_keyColumns->setHeaderLabels({QStringLiteral("Columns"), QStringLiteral("Positions")});
        m_keyColumns->setRootIsDecorated(false);
        m_keyDDL = makeScriptBox(bottom, "edtKeys");
        bottom->setStretchFactor(1, 2);
        page->layout()->addWidget(split);
    }

    // Foreign keys
    page = addTab(tabForeignKeys, "tsTableForeignKeys", QStringLiteral("Foreign Keys"), "barForeignKey");
    addRefresh(tabForeignKeys, "btnRefreshForeignKeys", QStringLiteral("Refresh Foreign Keys"));
    {
        auto *split = new QSplitter(Qt::Vertical, page);
        makeGrid(gForeignKeys, split, "gridForeignKeys",
            {col("CONSTRAINT_NAME", "Foreign Key Name"), col("STATUS", "Status"),
                col("DELETE_RULE", "Delete Rule"), col("DEFERRABLE", "Deferrable"),
                col("DEFERRED", "Deferred"), col("VALIDATED", "Validated"), col("BAD", "Bad"),
                col("RELY", "Rely")});
        auto *bottom = new QSplitter(Qt::Horizontal, split);
        auto *thisSide = new QGroupBox(QStringLiteral("Constrained Columns (This Table)"), bottom);
        thisSide->setObjectName(QStringLiteral("gbConstrained"));
        auto *thisLayout = new QVBoxLayout(thisSide);
        m_fkThis = new QLabel(thisSide);
        m_fkThis->setObjectName(QStringLiteral("lblConstrainedTable"));
        m_fkColumns = new QTreeWidget(thisSide);
        m_fkColumns->setObjectName(QStringLiteral("lviewForeignKeys"));
        m_fkColumns->setHeaderLabels({QStringLiteral("Column Name"), QStringLiteral("Position")});
        m_fkColumns->setRootIsDecorated(false);
        thisLayout->addWidget(m_fkThis);
        thisLayout->addWidget(m_fkColumns);
        auto *refSide = new QGroupBox(QStringLiteral("Referenced Columns"), bottom);
        refSide->setObjectName(QStringLiteral("gbReferenced"));
        auto *refLayout = new QVBoxLayout(refSide);
        m_fkReferenced = new QLabel(refSide);
        m_fkReferenced->setObjectName(QStringLiteral("lblReferencedTable"));
        m_fkRefColumns = new QTreeWidget(refSide);
        m_fkRefColumns->setObjectName(QStringLiteral("lviewReferencedColumns"));
        m_fkRefColumns->setHeaderLabels({QStringLiteral("Column Name"), QStringLiteral("Position")});
        m_fkRefColumns->setRootIsDecorated(false);
        refLayout->addWidget(m_fkReferenced);
        refLayout->addWidget(m_fkRefColumns);
        m_fkDDL = makeScriptBox(bottom, "edtForeignKeyDLL");
        bottom->setStretchFactor(2, 2);
        page->layout()->addWidget(split);
    }

    // Checks
    page = addTab(tabChecks, "tsTableChecks", QStringLiteral("Check"), "barCheck");
    addRefresh(tabChecks, "btnRefreshChecks", QStringLiteral("Refresh Checks"));
    {
        auto *split = new QSplitter(Qt::Vertical, page);
        makeGrid(gChecks, split, "gridChecks",
            {col("CONSTRAINT_NAME", "Check Name"), col("DELETE_RULE", "Delete Rule"), col("STATUS", "Status"),
                col("DEFERRABLE", "Deferrable"), col("DEFERRED", "Deferred"), col("VALIDATED", "Validate"),
                col("LAST_CHANGE", "Last Change")});
        auto *bottom = new QTabWidget(split);
        bottom->setObjectName(QStringLiteral("pcCheckDetail"));
        m_checkCondition = makeTextBox(bottom, "edtChecksDetail");
        bottom->addTab(m_checkCondition, QStringLiteral("Check Condition"));
        m_checkDDL = makeScriptBox(bottom, "edtChecksDDL");
        bottom->addTab(m_checkDDL, QStringLiteral("DDL"));
        page->layout()->addWidget(split);
    }

    // Triggers
    page = addTab(tabTriggers, "tsTableTrigers", QStringLiteral("Triggers"), "barTriger");
    addRefresh(tabTriggers, "btnRefreshTriggers", QStringLiteral("Refresh Triggers"));
    {
        auto *split = new QSplitter(Qt::Vertical, page);
        makeGrid(gTriggers, split, "gridTriggers",
            {col("TRIGGER_NAME", "Trigger Name"), col("TRIGGER_TYPE", "Trigger Type"),
                col("TRIGGERING_EVENT", "Triggering Event"), col("WHEN_CLAUSE", "When Clause"),
                col("STATUS", "Status"), col("OWNER", "Owner"), col("OBJECT_ID", "Object ID"),
                col("CREATED", "Created"), col("LAST_DDL_TIME", "Last DDL Time")});
        m_triggerScript = makeScriptBox(split, "editTriggers");
        page->layout()->addWidget(split);
    }

    // Grants, synonyms
    page = addTab(tabGrants, "tsTableGrants", QStringLiteral("Grants"), "barGrant");
    addRefresh(tabGrants, "btnRefreshGrants", QStringLiteral("Refresh Grants"));
    page->layout()->addWidget(makeGrid(gGrants, page, "gridGrants",
        {col("GRANTEE", "Grant To"), col("PRIVILEGE", "Privilege"), col("GRANTABLE", "Grantable"),
            col("GRANTOR", "Grantor")})
                                  .View);
    page = addTab(tabSynonyms, "tsTableSynonyms", QStringLiteral("Synonyms"), "barSynonym");
    addRefresh(tabSynonyms, "btnRefreshSynonyms", QStringLiteral("Refresh Synonyms"));
    page->layout()->addWidget(makeGrid(
        gSynonyms, page, "gridSynonyms", {col("OWNER", "Owner"), col("SYNONYM_NAME", "Synonym Name")})
                                  .View);

    // Partitions
    page = addTab(tabPartitions, "tsTablePartitions", QStringLiteral("Partions"), "barPartitions");
    addRefresh(tabPartitions, "btnRefreshPartitions", QStringLiteral("Refresh Partitions"));
    {
        auto *split = new QSplitter(Qt::Vertical, page);
        makeGrid(gPartitionKeys, split, "gridPartitionKeys",
            {col("COLUMN_NAME", "Column Name"), col("COLUMN_POSITION", "Position")})
            .View->horizontalHeader()
            ->setStretchLastSection(false);
        makeGrid(gPartitions, split, "gridPartitions",
            {col("PARTITION_NAME", "Partition Name"), col("HIGH_VALUE", "High Value"),
                col("HIGH_VALUE_LENGTH", "Length"), col("TABLESPACE_NAME", "Tablespace"),
                col("NUM_ROWS", "Rows"), col("BLOCKS", "Blocks"), col("EMPTY_BLOCKS", "Empty Blocks"),
                col("LAST_ANALYZED", "Last Analyzed"), col("SUBPARTITION_COUNT", "Subpartition Count"),
                col("COMPRESSION", "Compression")});
        // The key columns are few: the partitions get the room.
        split->setSizes({110, 400});
        page->layout()->addWidget(split);
    }
    page = addTab(
        tabSubpartitions, "tsTableSubpartitions", QStringLiteral("Subpartitions"), "barSubPartitions");
    addRefresh(tabSubpartitions, "btnRefreshSubPartitions", QStringLiteral("Refresh SubPartitions"));
    {
        auto *split = new QSplitter(Qt::Vertical, page);
        makeGrid(gSubpartitionKeys, split, "gridSubpartitionKeys",
            {col("COLUMN_NAME", "Column Name"), col("COLUMN_POSITION", "Position")})
            .View->horizontalHeader()
            ->setStretchLastSection(false);
        makeGrid(gSubpartitions, split, "gridSubpartitions",
            {col("SUBPARTITION_NAME", "Subpartition Name"), col("PARTITION_NAME", "Partition Name"),
                col("LAST_ANALYZED", "Last Analyzed"), col("TABLESPACE_NAME", "Tablespace"),
                col("NUM_ROWS", "Rows"), col("BLOCKS", "Blocks"), col("EMPTY_BLOCKS", "Empty Blocks"),
                col("AVG_SPACE", "Avg Space"), col("HIGH_VALUE", "High Value"),
                col("COMPRESSION", "Compression")});
        // The key columns are few: the partitions get the room.
        split->setSizes({110, 400});
        page->layout()->addWidget(split);
    }

    // Used by, comment, script
    page = addTab(tabUsedBy, "tsTableUsedBy", QStringLiteral("Used By"), nullptr);
    page->layout()->addWidget(makeGrid(gUsedBy, page, "gridUsedBy",
        {col("OWNER", "Owner"), col("OBJECT_TYPE", "Object Type"), col("OBJECT_NAME", "Object Name"),
            col("OBJECT_ID", "Object ID"), col("STATUS", "Status")})
                                  .View);
    page = addTab(tabComment, "tsTableComment", QStringLiteral("Comment"), "barComment");
    addRefresh(tabComment, "btnRefreshComment", QStringLiteral("Refresh Comment"));
    m_comment = makeTextBox(page, "editComment");
    page->layout()->addWidget(m_comment);
    page = addTab(tabScripts, "tsTableScripts", QStringLiteral("Scripts"), "barScript");
    addRefresh(tabScripts, "btnRefreshScript", QStringLiteral("Refresh Script"));
    m_script = makeScriptBox(page, "redtDDL");
    page->layout()->addWidget(m_script);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_tabs, 1);

    // Connected only after the tabs are built: QTabWidget already emits currentChanged when its
    // first page is added, and tabChanging would then work on widgets that do not exist yet.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TTablePropertiesFrm::tabChanging);
    // A view has its selection model only once setModel was called, which makeGrid has done by
    // now. The connection belongs to that selection model, so the views keep their model for life
    // and only the data set behind it is exchanged.
    auto onRow = [this](int slot, void (TTablePropertiesFrm::*show)()) {
        connect(m_grids[std::size_t(slot)].View->selectionModel(), &QItemSelectionModel::currentRowChanged,
            this, [this, show] { (this->*show)(); });
    };
    onRow(gColumns, &TTablePropertiesFrm::showColumnComment);
    onRow(gIndexes, &TTablePropertiesFrm::showIndexDetail);
    onRow(gKeys, &TTablePropertiesFrm::showKeyDetail);
    onRow(gForeignKeys, &TTablePropertiesFrm::showForeignKeyDetail);
    onRow(gChecks, &TTablePropertiesFrm::showCheckDetail);
    onRow(gTriggers, &TTablePropertiesFrm::showTriggerDetail);
    // The commands are put before the refresh buttons, so the toolbars and their refresh actions
    // must be in place by now.
    InstallTableCommands(this);
    PrepareForm(this);
}

// The queries in m_grids are members and are destroyed before QObject deletes the child models.
// Detaching the models first keeps them from pointing at a query that is already gone.
TTablePropertiesFrm::~TTablePropertiesFrm()
{
    for (TGrid &g : m_grids)
        if (g.Model)
            g.Model->SetDataSet(nullptr);
}

// Each hook may be empty, with different results. Without the question CanLeave treats the answer
// as Cancel and refuses to drop edits; without the file dialog SaveGridAs returns at once.
void TTablePropertiesFrm::SetHooks(TMessageBoxFn messageBox, QuestionFn question, FileDialogFn fileDialog)
{
    m_messageBox = std::move(messageBox);
    m_question = std::move(question);
    m_fileDialog = std::move(fileDialog);
}

// The page gets a vertical layout, with the toolbar on top when barName is given. Callers add
// their contents through page->layout(), and what they add goes below the bar. The bar is kept in
// m_bars under the tab's number for addRefresh and buildData.
QWidget *TTablePropertiesFrm::addTab(TTab tab, const char *name, const QString &caption, const char *barName)
{
    auto *page = new QWidget(m_tabs);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    if (barName) {
        auto *bar = new QToolBar(page);
        bar->setObjectName(QLatin1String(barName));
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        layout->addWidget(bar);
        m_bars[tab] = bar;
    }
    m_tabs->addTab(page, caption);
    return page;
}

QAction *TTablePropertiesFrm::addRefresh(TTab tab, const char *name, const QString &caption)
{
    // The command buttons of a tab go before its refresh button (InstallTableCommands).
    QAction *a = m_bars[tab]->addAction(ThemeIcon(QStringLiteral("view-refresh")), caption);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(caption);
    // Reloading the data tab would throw away uncommitted edits, so it goes through RefreshData,
    // which settles them first. The other tabs are read-only and can simply be loaded again.
    connect(a, &QAction::triggered, this, [this, tab] {
        if (tab == tabData)
            RefreshData();
        else
            loadTab(tab);
    });
    return a;
}

// Fills one slot with a view and a model but no query; openGrid supplies that each time the tab is
// loaded. The slot itself is returned, so a caller can go on to the view, as the partition tabs do
// to switch off the stretched last column.
TTablePropertiesFrm::TGrid &TTablePropertiesFrm::makeGrid(
    int slot, QWidget *parent, const char *name, const TColumns &columns)
{
    TGrid &g = m_grids[std::size_t(slot)];
    g.View = new QTableView(parent);
    g.View->setObjectName(QLatin1String(name));
    g.Model = new TDataSetModel(this);
    QList<TDataSetModel::TColumn> cols;
    for (const auto &c : columns)
        cols.append({c.first, c.second});
    g.Model->SetColumns(cols);
    g.View->setModel(g.Model);
    g.View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.View->setSelectionBehavior(QAbstractItemView::SelectRows);
    g.View->setSelectionMode(QAbstractItemView::SingleSelection);
    g.View->setAlternatingRowColors(true);
    g.View->verticalHeader()->setDefaultSectionSize(g.View->fontMetrics().height() + 6);
    g.View->verticalHeader()->hide();
    g.View->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Scripts go into a QTextEdit because ColorizeSQL works on these boxes after the text is set.
// Lines are not wrapped, so the script keeps its own line breaks.
QTextEdit *TTablePropertiesFrm::makeScriptBox(QWidget *parent, const char *name)
{
    auto *box = new QTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setAcceptRichText(false);
    box->setLineWrapMode(QTextEdit::NoWrap);
    return box;
}

QPlainTextEdit *TTablePropertiesFrm::makeTextBox(QWidget *parent, const char *name)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

// The fields listed here are all loadProperties needs: each edit is recorded in m_propertyFields
// with its dictionary field, each check box in m_propertyChecks. To show another value of the
// table query, one entry in a group is enough.
void TTablePropertiesFrm::buildProperties(QWidget *page)
{
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    auto *grid = new QGridLayout(inner);
    struct TField
    {
        const char *Field;
        const char *Caption;
    };
    auto group = [&](const char *name, const QString &title, std::initializer_list<TField> fields) {
        auto *box = new QGroupBox(title, inner);
        box->setObjectName(QLatin1String(name));
        auto *form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const TField &f : fields) {
            auto *edit = new QLineEdit(box);
            // The widget is named after its field, so PCT_FREE gives edtPCT_FREE and the label
            // lblPCT_FREE.
            edit->setObjectName(QStringLiteral("edt") + QLatin1String(f.Field));
            edit->setReadOnly(true);
            edit->setMinimumWidth(120);
            // A named label, so the language file carries its text.
            auto *label = new QLabel(QLatin1String(f.Caption), box);
            label->setObjectName(QStringLiteral("lbl") + QLatin1String(f.Field));
            label->setBuddy(edit);
            form->addRow(label, edit);
            m_propertyFields.append({QLatin1String(f.Field), edit});
        }
        return box;
    };
    QGroupBox *general = group("gbGeneral", QStringLiteral("Table"),
        {{"TABLE_NAME", "Name :"}, {"OWNER", "Owner :"}, {"LOGGING", "Logging :"},
            {"BUFFER_POOL", "Buffer Pool :"}});
    auto *checks = new QWidget(general);
    auto *checkLayout = new QHBoxLayout(checks);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[field, caption] : {std::pair {"MONITORING", "Monitoring :"},
             std::pair {"CACHE", "Cache :"}, std::pair {"ROW_MOVEMENT", "Enable Row Movement :"}}) {
        auto *box = new QCheckBox(QLatin1String(caption), checks);
        box->setObjectName(QStringLiteral("cb") + QLatin1String(field));
        // A check box has no read-only mode, so it is disabled to keep the user from changing it.
        box->setEnabled(false);
        checkLayout->addWidget(box);
        m_propertyChecks.append({QLatin1String(field), box});
    }
    checkLayout->addStretch(1);
    // The cast holds because the group lambda above gives every box a QFormLayout.
    static_cast<QFormLayout *>(general->layout())->addRow(checks);
    QGroupBox *storage = group("gbStorage", QStringLiteral("Storage"),
        {{"TABLESPACE_NAME", "Tablespace :"}, {"PCT_FREE", "%Free :"}, {"PCT_USED", "%Used :"},
            {"INI_TRANS", "Ini Trans:"}, {"MAX_TRANS", "Max Trans:"}, {"INITIAL_EXTENT", "Initial Extent :"},
            {"NEXT_EXTENT", "Next Extent :"}, {"PCT_INCREASE", "%Increase :"},
            {"MIN_EXTENTS", "Min Extents :"}, {"MAX_EXTENTS", "Max Extents :"}});
    QGroupBox *cluster = group("gbCluster", QStringLiteral("Cluster"),
        {{"CLUSTER_NAME", "Cluster Name :"}, {"CLUSTER_OWNER", "Cluster Owner :"}});
    QGroupBox *analyze
        = group("gbAnalize", QStringLiteral("Analize"), {{"LAST_ANALYZED", "Last Analyzed :"}});
    QGroupBox *parallel = group("gbParallel", QStringLiteral("Parallel Query Option"),
        {{"DEGREE", "Degree : "}, {"INSTANCES", "Instances :"}});
    QGroupBox *freeList = group("gbFreeList", QStringLiteral("Free List"),
        {{"FREELISTS", "Free Lists :"}, {"FREELIST_GROUPS", "Groups :"}});
    QGroupBox *size = group("gbSize", QStringLiteral("Size"),
        {{"SAMPLE_SIZE", "Size :"}, {"NUM_ROWS", "Row Count :"}, {"AVG_ROW_LEN", "Avg. Row Length :"}});
    grid->addWidget(general, 0, 0);
    grid->addWidget(storage, 0, 1, 3, 1);
    grid->addWidget(cluster, 1, 0);
    grid->addWidget(analyze, 2, 0);
    grid->addWidget(parallel, 0, 2);
    grid->addWidget(freeList, 1, 2);
    grid->addWidget(size, 2, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    scroll->setWidget(inner);
    page->layout()->addWidget(scroll);
}

// Puts the toolbar, the grid, the status line and the popup menu of the data tab together. It
// relies on addTab having stored the bar, and it creates the model and the grid before the actions
// that work on them.
void TTablePropertiesFrm::buildData(QWidget *page)
{
    QToolBar *bar = m_bars[tabData];
    struct TCommand
    {
        const char *Name;
        const char *Caption;
        const char *Icon;
        void (TTablePropertiesFrm::*Slot)();
    };
    auto add = [bar](const char *name, const char *caption, const char *icon) {
        return AddBarAction(bar, name, caption, icon);
    };
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_dataModel = new TTableDataModel(this);
    m_dataGrid = new QTableView(page);
    m_dataGrid->setModel(m_dataModel);
    AddRecordNavigation(bar, m_dataGrid);
    for (const TCommand &c : {TCommand {"btnInsert", "Insert", "list-add", &TTablePropertiesFrm::InsertRow},
             TCommand {"btnDelete", "Delete", "list-remove", &TTablePropertiesFrm::DeleteRow},
             TCommand {"btnEdit", "Edit", "accessories-text-editor", nullptr},
             TCommand {"btnPost", "Post", "emblem-default", &TTablePropertiesFrm::PostRow},
             TCommand {"btnCancel", "Cancel", "process-stop", &TTablePropertiesFrm::CancelRow},
             TCommand {"btnRefreshData", "Refresh", "view-refresh", &TTablePropertiesFrm::RefreshData}}) {
        QAction *a = add(c.Name, c.Caption, c.Icon);
        // Edit is the one command without a method of its own: it opens the editor of the current
        // cell, and does nothing when there is none.
        if (c.Slot)
            connect(a, &QAction::triggered, this, c.Slot);
        else
            connect(a, &QAction::triggered, this, [this] {
                if (m_dataGrid->currentIndex().isValid())
                    m_dataGrid->edit(m_dataGrid->currentIndex());
            });
    }
    bar->addSeparator();
    connect(add("btnCommit", "Commit", "document-save"), &QAction::triggered, this, [this] { Commit(); });
    connect(add("btnRollback", "Rollback", "edit-undo"), &QAction::triggered, this,
        &TTablePropertiesFrm::Rollback);
    bar->addSeparator();
    m_filter = AddDataFilter(bar, [this] { ApplyFilter(); });

    m_dataGrid->setObjectName(QStringLiteral("gridDataView"));
    m_dataGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_dataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dataGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    m_dataGrid->verticalHeader()->setDefaultSectionSize(m_dataGrid->fontMetrics().height() + 6);
    // The header is clickable, but Qt's own sorting stays off. A click opens the sort dialog
    // through SortColumn, and loadData sets the arrow once the server has delivered the rows in
    // that order.
    m_dataGrid->horizontalHeader()->setSectionsClickable(true);
    m_dataGrid->horizontalHeader()->setSortIndicatorShown(false);
    m_dataGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    page->layout()->addWidget(m_dataGrid);
    connect(
        m_dataGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortColumn(c); });
    connect(m_dataGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &TTablePropertiesFrm::updateDataStatus);
    connect(m_dataModel, &TTableDataModel::changesChanged, this, &TTablePropertiesFrm::updateDataStatus);
    // Rows are also inserted when the model fetches a further part of the result, so the row count
    // in the status line grows while the user scrolls.
    connect(m_dataModel, &QAbstractItemModel::rowsInserted, this, &TTablePropertiesFrm::updateDataStatus);

    m_dataStatus = AddDataStatus(page, page->layout());

    m_dataPopup = AddDataPopup(
        this, m_dataGrid, [this] { SaveGridAs(); }, [this] { FindData(); });
    QAction *duplicate = m_dataPopup->addAction(QStringLiteral("DuplicateRow"));
    duplicate->setObjectName(QStringLiteral("miDuplicateRow"));
    connect(duplicate, &QAction::triggered, this, &TTablePropertiesFrm::DuplicateRow);
    QAction *count = m_dataPopup->addAction(QStringLiteral("Record Count"));
    count->setObjectName(QStringLiteral("miRecordCount"));
    connect(count, &QAction::triggered, this, &TTablePropertiesFrm::ShowRecordCount);
    QAction *sql = m_dataPopup->addAction(QStringLiteral("Create SQL for selected rows"));
    sql->setObjectName(QStringLiteral("miCreateSQL"));
    connect(sql, &QAction::triggered, this, [this] { CreateSQLForSelectedRows(); });
    updateDataStatus();
}

// ---------------------------------------------------------------- loading

QString TTablePropertiesFrm::qualifiedName() const
{
    return SchemaName + QLatin1Char('.') + ObjectName;
}

void TTablePropertiesFrm::showError(const QString &text)
{
    ShowMessageBox(m_messageBox, this, QMessageBox::Critical, QStringLiteral("Error"), text);
}

void TTablePropertiesFrm::showInformation(const QString &text)
{
    ShowMessageBox(m_messageBox, this, QMessageBox::Information, QStringLiteral("Information"), text);
}

// Turns the window to another table. The pending edits must be settled while ObjectName and
// SchemaName still hold the old names, because Commit writes to qualifiedName(). If the user
// refuses, nothing changes and the old table stays.
void TTablePropertiesFrm::LoadObject(const QString &objectName, const QString &schemaName)
{
    if (!CanLeave())
        return;
    show();
    ObjectName = objectName;
    SchemaName = schemaName;
    // Filter and sort name columns of the previous table and could make the query for the new one
    // fail, so both are dropped before the tab is loaded.
    m_filter->clear();
    m_sortClause.clear();
    m_sortColumn = -1;
    m_sortOrder = 0;
    m_dataGrid->horizontalHeader()->setSortIndicatorShown(false);
    loadHeader();
    loadTab(m_tabs->currentIndex());
}

void TTablePropertiesFrm::loadHeader()
{
    // The plain name is set first and stays when there is no session, when the query finds nothing
    // or when it fails. Only a row found adds the times and the status.
    m_description->setText(ObjectName);
    if (!Session())
        return;
    OraQuery q(Session());
    try {
        OpenQuery(q, ObjectTimesQueryText(),
            {{QStringLiteral("pOName"), ObjectName}, {QStringLiteral("pOType"), QStringLiteral("TABLE")},
                {QStringLiteral("pOwner"), SchemaName}});
        if (!q.isEmpty())
            m_description->setText(ObjectName + QStringLiteral(" ( Created: ")
                + q.text(QStringLiteral("CREATED")) + QStringLiteral(" Last DDL: ")
                + q.text(QStringLiteral("LAST_DDL_TIME")) + QStringLiteral(" Status: ")
                + q.text(QStringLiteral("STATUS")) + QStringLiteral(" )"));
    } catch (const OraError &e) {
        showError(e.message());
    }
}

// Each model lets go of its data set before the query it points to is destroyed; the other order
// would leave the model with a dangling pointer. The rows of the data tab are cleared too,
// together with any edits, so callers settle those beforehand.
void TTablePropertiesFrm::closeQueries()
{
    for (TGrid &g : m_grids) {
        if (g.Model)
            g.Model->SetDataSet(nullptr);
        g.Query.reset();
    }
    m_properties.reset();
    m_dataModel->Clear();
}

// The signal arrives when the tab has already changed, so m_shownTab, which only loadTab sets,
// still tells which tab was left.
void TTablePropertiesFrm::tabChanging(int index)
{
    if (m_restoringTab)
        return;
    // Leaving the data tab is the one move that can lose edits. When CanLeave refuses, the tab is
    // switched back.
    if (m_shownTab == tabData && index != tabData && !CanLeave()) {
        // The edits stay where they are, and so does the tab.
        m_restoringTab = true;
        m_tabs->setCurrentIndex(tabData);
        // The flag covers the signal that setCurrentIndex sends while switching back. Without it
        // that call would reach loadTab, and closeQueries would clear the very edits that were to
        // be kept.
        m_restoringTab = false;
        return;
    }
    loadTab(index);
}

// Runs a query for one grid and shows its rows. After an error the message is shown, the slot is
// left without query and data set, and false is returned, so the partition tabs do not go on to
// their second query.
bool TTablePropertiesFrm::openGrid(int slot, const QString &sql, bool withType)
{
    TGrid &g = m_grids[std::size_t(slot)];
    // The model is detached first, because the next line destroys the query it may still be
    // showing.
    g.Model->SetDataSet(nullptr);
    g.Query = std::make_unique<OraQuery>(Session());
    TQueryBinds binds;
    // Binds are made for exactly the names that occur in the text, so queries with different
    // parameters can share this method. For table EMP in schema SCOTT, pOwner gets SCOTT and pType
    // gets TABLE if withType is set; every other name gets EMP. A query with a parameter of
    // another meaning needs a case of its own here.
    for (const QString &name : FindBindNames(sql)) {
        if (name.compare(QLatin1String("pOwner"), Qt::CaseInsensitive) == 0)
            binds.append({name, SchemaName});
        else if (name.compare(QLatin1String("pType"), Qt::CaseInsensitive) == 0 && withType)
            binds.append({name, QStringLiteral("TABLE")});
        else
            binds.append({name, ObjectName});
    }
    try {
        OpenQuery(*g.Query, sql, binds);
        // All rows are read inside the try block, so an error in a later fetch is reported here
        // and not while the grid is painting.
        g.Query->fetchAll();
    } catch (const OraError &e) {
        g.Query.reset();
        showError(e.message());
        return false;
    }
    g.Model->SetDataSet(g.Query.get());
    fitColumns(g.View, 280);
    // Selecting the first row also makes it current, which runs the detail method connected in the
    // constructor.
    if (g.Model->rowCount() > 0)
        g.View->selectRow(0);
    return true;
}

// Loads one tab from scratch, also when it was loaded before. Only the tab shown keeps its queries
// open, and coming back to a tab reads the dictionary again. Without a session or an object name
// the tab stays unloaded and tabLoaded is not emitted.
void TTablePropertiesFrm::loadTab(int tab)
{
    // Set even when nothing can be loaded, since tabChanging, Commit and Rollback go by this
    // number to tell whether the data tab is showing.
    m_shownTab = tab;
    closeQueries();
    if (!Session() || ObjectName.isEmpty())
        return;
    switch (tab) {
    case tabProperties:
        loadProperties();
        break;
    case tabColumns:
        openGrid(gColumns, ColumnsQueryText());
        // Called here as well as on a row change, because an empty or failed grid selects no row.
        // The call then clears what the previous table left in the box; the other detail calls
        // below serve the same end.
        showColumnComment();
        break;
    case tabData:
        loadData();
        break;
    case tabIndexes:
        openGrid(gIndexes, TableIndexColumnsQueryText());
        showIndexDetail();
        break;
    case tabKeys:
        openGrid(gKeys, GetTableConstraintsQuery(keyTypeList()));
        showKeyDetail();
        break;
    case tabForeignKeys:
        openGrid(gForeignKeys, GetTableConstraintsQuery(quoted("R")));
        showForeignKeyDetail();
        break;
    case tabChecks:
        openGrid(gChecks, GetTableConstraintsQuery(quoted("C")));
        showCheckDetail();
        break;
    case tabTriggers:
        // The trigger query is the one opened with withType, so that a pType parameter in it
        // receives TABLE and not the table's name.
        openGrid(gTriggers, ObjectTriggersQueryText(), true);
        showTriggerDetail();
        break;
    case tabGrants:
        openGrid(gGrants, ObjectGrantsQueryText());
        break;
    case tabSynonyms:
        openGrid(gSynonyms, ObjectSynonymsQueryText());
        break;
    case tabPartitions:
        // The partitions are asked for only when the key query ran; a failing first query thus
        // gives one message and not two.
        if (openGrid(gPartitionKeys, TablePartitionKeyPositionsQueryText()))
            openGrid(gPartitions, TablePartitionsByPositionQueryText());
        break;
    case tabSubpartitions:
        if (openGrid(gSubpartitionKeys, TableSubpartitionKeyPositionsQueryText()))
            openGrid(gSubpartitions, TableSubpartitionsByPositionQueryText());
        break;
    case tabUsedBy:
        openGrid(gUsedBy, DependentObjectsQueryText());
        break;
    case tabComment: {
        // Cleared before the query, so a table without a comment, or an error, leaves an empty box
        // and not the text of the table before.
        m_comment->clear();
        OraQuery q(Session());
        try {
            OpenQuery(q, TableCommentsQueryText(),
                {{QStringLiteral("pOwner"), SchemaName}, {QStringLiteral("pName"), ObjectName}});
            if (!q.isEmpty())
                m_comment->setPlainText(q.text(QStringLiteral("COMMENTS")));
        } catch (const OraError &e) {
            showError(e.message());
        }
        break;
    }
    case tabScripts: {
        m_script->clear();
        // A temporary TTable reads the whole definition and writes the script. It is separate from
        // the other tabs, so the script reflects the dictionary at this moment.
        TTable table;
        table.Owner = SchemaName;
        table.Name = ObjectName;
        table.Session = Session();
        try {
            if (table.Load())
                m_script->setPlainText(table.GetCreateScript());
        } catch (const OraError &e) {
            showError(e.message());
        }
        ColorizeSQL(m_script);
        break;
    }
    default:
        break;
    }
    // Emitted after a failed query too, once the error has been shown: it tells that loading has
    // ended, not that it worked.
    Q_EMIT tabLoaded(tab);
}

void TTablePropertiesFrm::loadProperties()
{
    // Everything is emptied first, so after an error or an empty result no value of the previous
    // table is left beside the new name.
    for (auto &[field, edit] : m_propertyFields)
        edit->clear();
    for (auto &[field, box] : m_propertyChecks)
        box->setChecked(false);
    m_properties = std::make_unique<OraQuery>(Session());
    try {
        OpenQuery(*m_properties, TableQueryText(),
            {{QStringLiteral("pTable"), ObjectName}, {QStringLiteral("pOwner"), SchemaName}});
    } catch (const OraError &e) {
        m_properties.reset();
        showError(e.message());
        return;
    }
    if (m_properties->isEmpty())
        return;
    for (auto &[field, edit] : m_propertyFields)
        if (m_properties->hasField(field)) {
            edit->setText(m_properties->text(field).trimmed()); // the dictionary pads some
            edit->setCursorPosition(0);
        }
    for (auto &[field, box] : m_propertyChecks)
        if (m_properties->hasField(field)) {
            // The dictionary says yes in several ways, depending on the column, so YES, Y and
            // ENABLED all tick the box. The value is trimmed first, since a padded Y would
            // otherwise not compare equal.
            const QString v = m_properties->text(field).trimmed();
            box->setChecked(
                v == QLatin1String("YES") || v == QLatin1String("Y") || v == QLatin1String("ENABLED"));
        }
}

// Looks among the text fields first, then among the check boxes, which answer with the words
// checked and unchecked. An unknown name gives the same empty string as an empty field.
QString TTablePropertiesFrm::FieldText(const char *field) const
{
    for (const auto &[name, edit] : m_propertyFields)
        if (name == QLatin1String(field))
            return edit->text();
    for (const auto &[name, box] : m_propertyChecks)
        if (name == QLatin1String(field))
            return box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return QString();
}

QString TTablePropertiesFrm::Description() const
{
    return m_description->text();
}

// The table is indexed by TTab and must keep its order. -1 marks a tab without a slot; the data
// tab is answered separately, and the others give null. For the two partition tabs the grid of the
// partitions is returned, not the one of the key columns above it.
QTableView *TTablePropertiesFrm::Grid(TTab tab) const
{
    static const int slots[tabCount] = {-1, gColumns, -1, gIndexes, gKeys, gForeignKeys, gChecks, gTriggers,
        gGrants, gSynonyms, gPartitions, gSubpartitions, gUsedBy, -1, -1};
    if (tab == tabData)
        return m_dataGrid;
    const int slot = slots[tab];
    return slot >= 0 ? m_grids[std::size_t(slot)].View : nullptr;
}

QString TTablePropertiesFrm::ScriptText() const
{
    return m_script->toPlainText();
}

// Finds a detail widget by object name and returns what it shows. QTextEdit, QPlainTextEdit,
// QLabel and QTreeWidget share no text method, so each type is tried in turn. A column list comes
// back as one line per column, such as "ID 0" and "NAME 1"; an unknown name gives an empty string.
QString TTablePropertiesFrm::DetailText(const char *objectName) const
{
    const QString name = QLatin1String(objectName);
    if (auto *t = findChild<QTextEdit *>(name))
        return t->toPlainText();
    if (auto *p = findChild<QPlainTextEdit *>(name))
        return p->toPlainText();
    if (auto *l = findChild<QLabel *>(name))
        return l->text();
    if (auto *list = findChild<QTreeWidget *>(name)) {
        QStringList lines;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            lines << list->topLevelItem(i)->text(0) + QLatin1Char(' ') + list->topLevelItem(i)->text(1);
        return lines.join(QLatin1Char('\n'));
    }
    return QString();
}

// ---------------------------------------------------------------- details

void TTablePropertiesFrm::showColumnComment()
{
    const TGrid &g = m_grids[gColumns];
    // COMMENTS is not among the grid's columns; rowText takes it from the data set behind them.
    m_columnComment->setPlainText(rowText(g.Model, currentRowOf(g.View), "COMMENTS"));
}

// The grid has a row for each column of an index, so moving between rows of the same index reads
// and shows the same index again. The boxes are cleared before anything else, and an early return
// therefore leaves them empty.
void TTablePropertiesFrm::showIndexDetail()
{
    m_indexDDL->clear();
    m_indexInfo->clear();
    m_indexPhysical->clear();
    const TGrid &g = m_grids[gIndexes];
    const int row = currentRowOf(g.View);
    const QString name = rowText(g.Model, row, "INDEX_NAME");
    if (!g.Query || name.isEmpty())
        return;
    TTableIndex index;
    index.Name = name;
    // An index can belong to another schema than its table, so the owner comes from the row and
    // only the table's owner from SchemaName.
    index.Owner = rowText(g.Model, row, "INDEX_OWNER");
    index.TableName = ObjectName;
    index.TableOwner = SchemaName;
    index.Session = Session();
    try {
        index.Load();
    } catch (const OraError &e) {
        showError(e.message());
        return;
    }
    m_indexDDL->setPlainText(index.GetCreateScript());
    ColorizeSQL(m_indexDDL);
    // The text is built from the loaded index. The prefix length appears only with compression, as
    // in "Compress (2)", and degree and instances only for a parallel index.
    QStringList info {QStringLiteral("Index Name : ") + index.Name,
        QStringLiteral("Index Type : ") + indexTypeText(index),
        QStringLiteral("Logging : ") + loggingText(index.Logging),
        QStringLiteral("Uniqueness : ")
            + (index.IsUnique ? QStringLiteral("Uniqe") : QStringLiteral("Non-uniqe")),
        QStringLiteral("Key Compression : ")
            + (index.Compress ? QStringLiteral("Compress") : QStringLiteral("No Compress"))
            + (index.Compress ? QStringLiteral(" (") + QString::number(index.PrefixLength) + QLatin1Char(')')
                              : QString()),
        QStringLiteral("Paralel : ")
            + (index.Parallel ? QStringLiteral("Yes, Degree ") + index.Degree + QStringLiteral(", Instances ")
                        + index.Instances
                              : QStringLiteral("No"))};
    // The partition line is added only when the index is partitioned and its list was really
    // loaded, as the count is read from that list.
    if (index.PartitionKind != ipNone && index.Partitions)
        info << QStringLiteral("Partition Clause : This table has ")
                + QString::number(index.Partitions->Count()) + QLatin1Char(' ')
                + (index.PartitionRange ? QStringLiteral("Range") : QStringLiteral("Hash"))
                + QStringLiteral(" partitions");
    m_indexInfo->setText(info.join(QLatin1Char('\n')));
    const TPhsicalAttributes &a = index.PhysicalAttributes;
    m_indexPhysical->setText(QStringList {QStringLiteral("Percent Free : ") + a.PctFree,
        QStringLiteral("Initial Trans : ") + a.IniTrans, QStringLiteral("Max Trans : ") + a.MaxTrans,
        QStringLiteral("Tablespacse : ") + a.Tablespace,
        QStringLiteral("Initial Extend : ") + a.InitialExtent,
        QStringLiteral("Next Extend : ") + a.NextExtent, QStringLiteral("Min Extents : ") + a.MinExtents,
        QStringLiteral("Max Extents : ") + a.MaxExtents, QStringLiteral("Pct Increase : ") + a.PctIncrease,
        QStringLiteral("Free List : ") + a.FreeLists, QStringLiteral("Free Groups : ") + a.FreeListGroups,
        QStringLiteral("Buffer Pool : ") + BufferPoolName(a.BufferPool)}
                                 .join(QLatin1Char('\n')));
}

// The constraint chosen in one of the constraint grids, read from the dictionary; null when none
// is chosen or it could not be read (the error shown).
std::unique_ptr<TConstraint> TTablePropertiesFrm::chosenConstraint(int grid, TConstraintKind kind)
{
    const TGrid &g = m_grids[grid];
    const QString name = rowText(g.Model, currentRowOf(g.View), "CONSTRAINT_NAME");
    // No row, a closed data set and a failed openGrid all end here, so callers need to test only
    // the returned pointer.
    if (!g.Query || name.isEmpty())
        return nullptr;
    auto c = std::make_unique<TConstraint>();
    c->Name = name;
    c->Owner = SchemaName;
    c->TableName = ObjectName;
    c->ConstraintKind = kind;
    c->Session = Session();
    try {
        c->Load();
    } catch (const OraError &e) {
        showError(e.message());
        return nullptr;
    }
    return c;
}

void TTablePropertiesFrm::showKeyDetail()
{
    m_keyColumns->clear();
    m_keyDDL->clear();
    const auto chosen = chosenConstraint(gKeys, ckPrimaryKey);
    if (!chosen)
        return;
    const TConstraint &c = *chosen;
    // A key without columns would give no usable statement, so both boxes then stay empty.
    if (c.Columns && c.Columns->Count() > 0) {
        fillColumnList(m_keyColumns, c.Columns.get());
        m_keyDDL->setPlainText(c.GetCreateScript());
        ColorizeSQL(m_keyDDL);
    }
}

// Fills both sides of the key: the columns of this table on the left and the referenced ones
// beside them. The columns of the two lists belong together by position, so the rows with position
// 0 form one pair.
void TTablePropertiesFrm::showForeignKeyDetail()
{
    m_fkColumns->clear();
    m_fkRefColumns->clear();
    m_fkDDL->clear();
    m_fkThis->clear();
    m_fkReferenced->clear();
    // The pointer must live to the end of the method, because c below is only a reference to the
    // object it owns.
    const auto chosen = chosenConstraint(gForeignKeys, ckPrimaryKey);
    if (!chosen)
        return;
    const TConstraint &c = *chosen;
    if (!c.Columns || c.Columns->Count() == 0)
        return;
    m_fkThis->setText(QStringLiteral("Schema : ") + c.Owner + QStringLiteral("    Table : ") + c.TableName);
    fillColumnList(m_fkColumns, c.Columns.get());
    m_fkReferenced->setText(
        QStringLiteral("Schema : ") + c.RefOwner + QStringLiteral("    Table : ") + c.RefName);
    fillColumnList(m_fkRefColumns, c.RefColumns.get());
    m_fkDDL->setPlainText(c.GetCreateScript());
    ColorizeSQL(m_fkDDL);
}

void TTablePropertiesFrm::showCheckDetail()
{
    m_checkCondition->clear();
    m_checkDDL->clear();
    const auto chosen = chosenConstraint(gChecks, ckCheck);
    if (!chosen)
        return;
    const TConstraint &c = *chosen;
    m_checkCondition->setPlainText(c.SearchCondition);
    m_checkDDL->setPlainText(c.GetCreateScript());
    ColorizeSQL(m_checkDDL);
}

void TTablePropertiesFrm::showTriggerDetail()
{
    m_triggerScript->clear();
    const TGrid &g = m_grids[gTriggers];
    const int row = currentRowOf(g.View);
    const QString name = rowText(g.Model, row, "TRIGGER_NAME");
    if (!g.Query || name.isEmpty())
        return;
    TTrigger trigger;
    trigger.Name = name;
    // A trigger may be owned by another schema than the table it fires on, so its owner is read
    // from the row.
    trigger.Owner = rowText(g.Model, row, "OWNER");
    trigger.Session = Session();
    try {
        if (!trigger.Load())
            return;
    } catch (const OraError &e) {
        showError(e.message());
        return;
    }
    const QString text = trigger.GetCreateScript();
    m_triggerScript->setPlainText(text);
    ColorizeSQL(m_triggerScript);
}

// ---------------------------------------------------------------- data

int TTablePropertiesFrm::currentDataRow() const
{
    const QModelIndex i = m_dataGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Builds the statement from the base query, the filter box and the sort clause, runs it and gives
// the result to the model. The new query replaces the model's rows together with any edits, so
// callers settle those first.
void TTablePropertiesFrm::loadData()
{
    QString filter = m_filter->text().trimmed();
    // The pieces are joined without anything in between, and the filter is trimmed. The base query
    // must therefore end so that WHERE can follow, and the sort clause must bring its own leading
    // space. The filter has to come before the sort, because ORDER BY must follow WHERE in SQL.
    m_dataSql = GetTableDataQuery(ObjectName, SchemaName);
    if (!filter.isEmpty())
        m_dataSql += filter;
    m_dataSql += m_sortClause;
    auto q = std::make_unique<OraQuery>(Session());
    q->setFetchSize(500);
    try {
        q->setSQL(m_dataSql);
        // Only opened, not read to the end as in openGrid: a table can be large, and the model
        // fetches further rows when they are needed.
        q->open();
    } catch (const OraError &e) {
        showError(e.message());
        // After a failed query the old rows would no longer fit the filter and sort on screen, so
        // the grid is emptied.
        m_dataModel->Clear();
        updateDataStatus();
        return;
    }
    m_dataModel->SetQuery(std::move(q));
    const int rowId = m_dataModel->RowIdField();
    // Every column is set, not just the row id: the view remembers hidden columns by number, and
    // one hidden for the previous table could be an ordinary column of this one.
    for (int c = 0; c < m_dataModel->columnCount(); ++c)
        m_dataGrid->setColumnHidden(c, c == rowId);
    m_dataGrid->resizeColumnsToContents();
    // The same padding as in fitColumns with a limit of 320, but without fitting the total to the
    // window: a wide table is scrolled. Contents of 30 give 50, contents of 400 give 320.
    for (int c = 0; c < m_dataModel->columnCount(); ++c)
        m_dataGrid->setColumnWidth(c, qBound(50, m_dataGrid->columnWidth(c) + 12, 320));
    // m_sortColumn is -1 when no sort is in force, and the arrow is then hidden. An order of 1 is
    // ascending; the other order that gets here is descending.
    if (m_sortColumn >= 0) {
        m_dataGrid->horizontalHeader()->setSortIndicatorShown(true);
        m_dataGrid->horizontalHeader()->setSortIndicator(
            m_sortColumn, m_sortOrder == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    } else {
        m_dataGrid->horizontalHeader()->setSortIndicatorShown(false);
    }
    // The current cell must be a visible one, so when the hidden row id is column 0 the cell in
    // column 1 is taken.
    if (m_dataModel->rowCount() > 0)
        m_dataGrid->setCurrentIndex(m_dataModel->index(0, rowId == 0 ? 1 : 0));
    updateDataStatus();
}

QString TTablePropertiesFrm::DataStatus() const
{
    return m_dataStatus->text();
}

void TTablePropertiesFrm::updateDataStatus()
{
    // The count is that of the rows fetched so far, not that of the table; ShowRecordCount asks
    // the server for the latter.
    QString text = DataRowStatus(currentDataRow(), m_dataModel->rowCount());
    if (m_dataModel->HasChanges())
        text += QStringLiteral("   ")
            + TranslateString(QStringLiteral("strRowsChanged"), QStringLiteral("%1 changes not committed"))
                  .arg(m_dataModel->ChangeCount());
    m_dataStatus->setText(text);
}

bool TTablePropertiesFrm::DataChanged() const
{
    return m_dataModel->HasChanges();
}

// The gate before anything that would drop the rows of the data tab: true means that no pending
// edits are left. Yes commits and passes on the result, so a failed commit keeps the user on the
// table; No discards the edits; any other answer, or no question hook, refuses.
bool TTablePropertiesFrm::CanLeave()
{
    // The open cell editor is posted first, otherwise text still being typed would not count as a
    // change and would be lost without a question.
    PostRow();
    if (!DataChanged())
        return true;
    const QMessageBox::StandardButton answer = m_question
        ? m_question(this,
            QStringLiteral("Table ") + ObjectName + QStringLiteral(" has been modified. Save changes ?"))
        : QMessageBox::Cancel;
    if (answer == QMessageBox::Yes)
        return Commit();
    if (answer == QMessageBox::No) {
        Rollback();
        return true;
    }
    return false;
}

// The same choice as in CanLeave, but made by the caller and not asked of the user: true saves and
// reports whether that worked, false discards and succeeds.
bool TTablePropertiesFrm::SettleData(bool keep)
{
    PostRow();
    if (keep)
        return Commit();
    Rollback();
    return true;
}

// Writes the pending edits to the table. With nothing to write it succeeds without touching the
// server. On an error the message is shown and the grid is not reloaded.
bool TTablePropertiesFrm::Commit()
{
    PostRow();
    if (!DataChanged())
        return true;
    QString error;
    if (!m_dataModel->ApplyUpdates(Session(), qualifiedName(), &error)) {
        showError(error);
        return false;
    }
    // Inserted rows get their ROWIDs from the table itself.
    if (m_shownTab == tabData)
        loadData();
    return true;
}

// Edits are held by the model until ApplyUpdates, so they are undone by reading the table again,
// which replaces the model's rows. When the data tab is not showing, clearing the model is enough,
// since the tab is loaded anew when it is next opened.
void TTablePropertiesFrm::Rollback()
{
    m_dataGrid->closePersistentEditor(m_dataGrid->currentIndex());
    if (!DataChanged())
        return;
    if (m_shownTab == tabData)
        loadData();
    else
        m_dataModel->Clear();
}

void TTablePropertiesFrm::PostRow()
{
    // The open cell editor, if any, writes its text to the row.
    QWidget *editor = m_dataGrid->indexWidget(m_dataGrid->currentIndex());
    // When the view knows no widget for the current cell, the editor is looked for by keyboard
    // focus: a focused widget inside the grid, other than its viewport, is taken as the editor.
    if (!editor)
        editor = m_dataGrid->focusWidget() && m_dataGrid->isAncestorOf(m_dataGrid->focusWidget())
                && m_dataGrid->focusWidget() != m_dataGrid->viewport()
            ? m_dataGrid->focusWidget()
            : nullptr;
    if (editor && editor != m_dataGrid) {
        // The count before the commit is kept to recognise a refused value: the number of changes
        // is then the same and the model has an error text. An equal count alone means nothing, as
        // leaving a cell unchanged gives it too.
        const int before = m_dataModel->ChangeCount();
        // commitData and closeEditor are protected slots of the view, so they are called by name.
        // The direct connection makes them run at once, so the checks below see the result. The
        // text must be committed before the editor is closed, because closing discards it.
        QMetaObject::invokeMethod(m_dataGrid, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(m_dataGrid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        if (m_dataModel->ChangeCount() == before && !m_dataModel->LastError().isEmpty())
            showError(m_dataModel->LastError());
    }
}

// Here the editor is closed without commitData, so the text being typed is dropped. Only then does
// the model take back the edits of the row; in the other order an open editor would still be
// showing its text over the restored cell.
void TTablePropertiesFrm::CancelRow()
{
    const int row = currentDataRow();
    if (QWidget *editor = m_dataGrid->indexWidget(m_dataGrid->currentIndex()))
        QMetaObject::invokeMethod(m_dataGrid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    m_dataModel->CancelRow(row);
}

void TTablePropertiesFrm::InsertRow()
{
    if (!m_dataModel->IsOpen())
        return;
    // In an empty grid the current row is -1, which is raised to 0 so that the first row can be
    // inserted. The model returns where the new row ended up, and the cursor goes to its first
    // visible column.
    const int row = m_dataModel->InsertRow(qMax(currentDataRow(), 0));
    const int column = m_dataModel->RowIdField() == 0 ? 1 : 0;
    m_dataGrid->setCurrentIndex(m_dataModel->index(row, column));
    m_dataGrid->setFocus();
}

void TTablePropertiesFrm::DeleteRow()
{
    m_dataModel->DeleteRow(currentDataRow());
}

void TTablePropertiesFrm::FindData()
{
    if (!m_dataModel->IsOpen())
        return;
    const QModelIndex current = m_dataGrid->currentIndex();
    const int column = current.isValid() ? current.column() : -1;
    // The model's columns and Fields() have the same numbering, so the current column directly
    // gives the field to preselect. Without a current cell the name is empty and the dialog
    // preselects nothing.
    const QString field = column >= 0 && column < m_dataModel->Fields().size()
        ? m_dataModel->Fields()[column].name
        : QString();
    TTableFindFrm dialog(m_dataModel, field, this);
    dialog.SetMessageBox(m_messageBox);
    if (dialog.exec() != QDialog::Accepted || dialog.FoundRow() < 0)
        return;
    // The search may have made the model fetch more rows, so the row found is already present
    // here. The cursor keeps its column, or takes the first visible one if there was none.
    const QModelIndex found = m_dataModel->index(
        dialog.FoundRow(), column >= 0 ? column : (m_dataModel->RowIdField() == 0 ? 1 : 0));
    m_dataGrid->setCurrentIndex(found);
    m_dataGrid->scrollTo(found);
}

void TTablePropertiesFrm::DuplicateRow()
{
    const int row = currentDataRow();
    if (row < 0)
        return;
    // The model returns the row number of the copy, which becomes the current row in the same
    // column, ready to be edited.
    m_dataGrid->setCurrentIndex(
        m_dataModel->index(m_dataModel->DuplicateRow(row), m_dataGrid->currentIndex().column()));
}

void TTablePropertiesFrm::RefreshData()
{
    if (!CanLeave())
        return;
    loadData();
}

void TTablePropertiesFrm::ApplyFilter()
{
    // The check comes before CanLeave, so a filter that cannot be used does not first make the
    // user decide about edits. "where SAL > 100" passes in any case of letters, "SAL > 100" gets
    // the message, and an empty box passes and shows all rows. The rest of the condition is judged
    // by the server, and loadData shows its error.
    const QString text = m_filter->text().trimmed();
    if (!text.isEmpty() && FirstWord(text.toUpper()) != QLatin1String("WHERE")) {
        showInformation(QStringLiteral("You must enter first word equel WHERE clause"));
        return;
    }
    if (!CanLeave())
        return;
    loadData();
}

void TTablePropertiesFrm::SortColumn(int column)
{
    if (column < 0 || column >= m_dataModel->columnCount() || column == m_dataModel->RowIdField())
        return;
    // The dialog starts with the order in force when this column is the sorted one, and with none
    // for another column. Only a confirmed choice goes on to the overload that does the sorting.
    int order = column == m_sortColumn ? m_sortOrder : int(TTableSortFrm::soNone);
    if (TTableSortFrm::Run(m_dataModel->Fields()[column].name, order, this))
        SortColumn(column, order);
}

// Sorting is done by the server through ORDER BY, so it covers the whole table and not just the
// rows fetched so far. The column is checked again because this overload can also be called
// directly.
void TTablePropertiesFrm::SortColumn(int column, int order)
{
    if (column < 0 || column >= m_dataModel->columnCount() || column == m_dataModel->RowIdField())
        return;
    // Asked before the sort fields are changed: when the user refuses, they still describe the
    // rows on screen.
    if (!CanLeave())
        return;
    m_sortOrder = order;
    // No order means no sorted column, which makes loadData hide the arrow.
    m_sortColumn = m_sortOrder == TTableSortFrm::soNone ? -1 : column;
    // The leading :: picks the free function SortClause from the global scope.
    m_sortClause = ::SortClause(m_dataModel->Fields()[column].name, m_sortOrder);
    loadData();
}

void TTablePropertiesFrm::SaveGridAs()
{
    if (!m_dataModel->IsOpen() || !m_fileDialog)
        return;
    // The table's name is suggested, such as EMP.txt. The extension the user settles on decides
    // the format in ExportGrid, and an empty answer means the dialog was cancelled.
    const QString file = m_fileDialog(this, ExportFileFilters(), ObjectName + QStringLiteral(".txt"));
    if (file.isEmpty())
        return;
    QString error;
    if (!ExportGrid(file, &error))
        showError(error);
}

// Exports the rows under the present filter and sort, without asking anything. Text in an open
// editor is posted first so that it is part of the export, and the format follows from the file
// name.
bool TTablePropertiesFrm::ExportGrid(const QString &fileName, QString *error)
{
    PostRow();
    // The model holds only the rows fetched so far, so the rest is read before the snapshot;
    // otherwise the file would end where the user stopped scrolling. For a big table this can take
    // time and memory.
    while (m_dataModel->canFetchMore(QModelIndex()))
        m_dataModel->fetchMore(QModelIndex());
    std::unique_ptr<RecordTable> rows = m_dataModel->Snapshot();
    return ExportDataSet(*rows, ExportFormatForFile(fileName), fileName, error);
}

// The count comes from the server through a temporary TTable, as the grid knows only its fetched
// rows. Just owner and name are passed, so the filter box has no influence on the number.
void TTablePropertiesFrm::ShowRecordCount()
{
    TTable table;
    table.Owner = SchemaName;
    table.Name = ObjectName;
    table.Session = Session();
    showInformation(QStringLiteral("Record count : ") + QString::number(table.CountRows()));
}

// Builds an INSERT statement for each chosen row, puts the script on the clipboard and returns it.
// Without a row the result is empty and the clipboard keeps its contents.
QString TTablePropertiesFrm::CreateSQLForSelectedRows()
{
    PostRow();
    QList<int> rows;
    // selectedRows reports only rows selected across all columns. The grid selects single cells,
    // so usually the rows of the selected cells are taken instead, each once, and failing these
    // the row of the current cell.
    for (const QModelIndex &i : m_dataGrid->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty())
        for (const QModelIndex &i : m_dataGrid->selectionModel()->selectedIndexes())
            if (!rows.contains(i.row()))
                rows << i.row();
    if (rows.isEmpty() && currentDataRow() >= 0)
        rows << currentDataRow();
    // Selection order is arbitrary, so the rows are sorted to make the script follow the grid from
    // top to bottom.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        return QString();
    std::unique_ptr<RecordTable> snapshot = m_dataModel->Snapshot(rows);
    QString script;
    for (int r = 0; r < snapshot->recordCount(); ++r) {
        // The index runs over the snapshot, not the grid: grid rows 3 and 7 are rows 0 and 1 here.
        // The row must be made current before each call, since BuildInsertStatement receives only
        // the record table and no row number.
        snapshot->setCurrentRow(r);
        script += BuildInsertStatement(qualifiedName(), *snapshot);
    }
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(script);
    return script;
}
