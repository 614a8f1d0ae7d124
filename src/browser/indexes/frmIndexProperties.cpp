/*
 * Shows one index by copying a freshly loaded model object into named read-only fields, two grids
 * and a script view. The constructor creates the fields under object names, and Refresh later
 * fills them by those same names, so the two lists must agree. Refresh replaces the model object
 * as a whole, and loaded() then decides whether the fields get values or blanks and whether the
 * commands may run. Each command opens a dialog on the model and reloads only when that dialog
 * reports success. The grids show record tables the model owns, so they are detached before the
 * model goes.
 */
#include "browser/indexes/frmIndexProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/indexes/frmTableIndexes.h"
#include "model/OraIndex.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The names stand in the order of the enum's values, which serve as the array index. qBound keeps
// an odd value inside the array: 5 gives "No Logging" and -1 gives "Default".
QString loggingText(TLoggingMode mode)
{
    static const char *const names[] = {"Default", "Logging", "No Logging"};
    return QLatin1String(names[qBound(0, int(mode), 2)]);
}

// Same scheme as loggingText: the array order has to follow TBufferPool, and a value outside 0 to
// 2 is clamped to the nearest end.
QString bufferPoolText(TBufferPool pool)
{
    static const char *const names[] = {"Default", "Recycle", "Keep"};
    return QLatin1String(names[qBound(0, int(pool), 2)]);
}

// Gives the page a QVBoxLayout, which the constructor relies on when it casts page->layout() back
// to that type to add stretches and rows. A different layout class here would make those casts
// invalid.
QWidget *innerPage(QTabWidget *tabs, const char *name, const QString &caption)
{
    auto *page = new QWidget(tabs);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    tabs->addTab(page, caption);
    return page;
}

} // namespace

// Builds widgets only and reads no index; m_index stays null until the first Refresh, so loaded()
// is false and the commands that need an index do nothing until then.
TIndexPropertiesFrm::TIndexPropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okIndexes, QStringLiteral("Index Description"), parent)
{
    setObjectName(QStringLiteral("IndexPropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcIndexProperties"));
    QWidget *page = addPage("tsIndexProperties", QStringLiteral("Properties"));
    const struct
    {
        const char *Name, *Caption, *Icon;
        // A pointer to member lets one loop wire all six commands; a further command needs a row
        // here and a method with the same signature.
        void (TIndexPropertiesFrm::*Run)();
    } commands[] = {{"btnCreateIndex", "Create Index", "document-new", &TIndexPropertiesFrm::CreateIndex},
        {"btnDropIndex", "Drop Index", "edit-delete", &TIndexPropertiesFrm::DropIndex},
        {"btnAlterIndex", "Alter Index", "document-properties", &TIndexPropertiesFrm::AlterIndex},
        {"btnAnalyzeIndex", "Analyze Index", "view-statistics", &TIndexPropertiesFrm::AnalyzeIndex},
        {"btnRebuildIndex", "Rebuild Index", "view-refresh", &TIndexPropertiesFrm::RebuildIndex},
        {"btnCoalesceIndex", "Coalesce Index", "format-join-node", &TIndexPropertiesFrm::CoalesceIndex}};
    for (const auto &c : commands) {
        // The pointer is copied so that the lambda holds it by value. The commands array is local
        // to the constructor, and a reference to c would dangle by the time a button is clicked.
        const auto run = c.Run;
        addCommand(
            page, c.Name, QLatin1String(c.Caption), QLatin1String(c.Icon), [this, run] { (this->*run)(); });
    }
    addSeparator(page);
    addCommand(page, "btnRefreshIndex", QStringLiteral("Refresh Index"), QStringLiteral("view-refresh"),
        [this] { Refresh(); });

    auto *split = new QSplitter(Qt::Vertical, page);
    split->setObjectName(QStringLiteral("splitIndex"));
    auto *inner = new QTabWidget(split);
    inner->setObjectName(QStringLiteral("pcIndexDetail"));
    QWidget *indexPage = innerPage(inner, "tsIndex", QStringLiteral("Index"));
    addFields(indexPage,
        {{"edtIndexName", QStringLiteral("Index Name :")}, {"edtIndexType", QStringLiteral("Index Type :")},
            {"edtUniqueness", QStringLiteral("Uniqueness")},
            {"edtKeyCompression", QStringLiteral("Key Compression")},
            {"edtCompressColumns", QStringLiteral("columns")}, {"edtLogging", QStringLiteral("Logging :")}});
    auto *parallel = new QGroupBox(QStringLiteral("Paralel"), indexPage);
    parallel->setObjectName(QStringLiteral("gbParallel"));
    auto *parallelLayout = new QHBoxLayout(parallel);
    m_parallel = new QCheckBox(QStringLiteral("Paralel"), parallel);
    m_parallel->setObjectName(QStringLiteral("chkParallel"));
    // The box only displays the state: Refresh checks it from the code, which works on a disabled
    // box, and the user cannot toggle it.
    m_parallel->setEnabled(false);
    parallelLayout->addWidget(m_parallel);
    auto *parallelFields = new QWidget(parallel);
    // The layout is set before addFields so that the margins can be cleared on it, which lines the
    // fields up with the check box beside them.
    parallelFields->setLayout(new QVBoxLayout);
    parallelFields->layout()->setContentsMargins(0, 0, 0, 0);
    addFields(parallelFields,
        {{"edtDegree", QStringLiteral("Degree")}, {"edtInstances", QStringLiteral("Instances")}});
    parallelLayout->addWidget(parallelFields, 1);
    indexPage->layout()->addWidget(parallel);
    m_partition = new QLabel(indexPage);
    m_partition->setObjectName(QStringLiteral("lblPartition"));
    // Hidden until Refresh finds a partitioned index; PartitionText depends on this visibility and
    // not on the text.
    m_partition->setVisible(false);
    indexPage->layout()->addWidget(m_partition);
    static_cast<QVBoxLayout *>(indexPage->layout())->addStretch(1);

    QWidget *physical = innerPage(inner, "tsPhysical", QStringLiteral("Physical Attributes"));
    auto *physicalRow = new QHBoxLayout;
    auto *space = new QWidget(physical);
    space->setLayout(new QVBoxLayout);
    space->layout()->setContentsMargins(0, 0, 0, 0);
    addFields(space,
        {{"edtPctFree", QStringLiteral("Percent Free :")}, {"edtPctUsed", QStringLiteral("Percent Used :")},
            {"edtIniTrans", QStringLiteral("Initial Trans :")},
            {"edtMaxTrans", QStringLiteral("Max Trans :")},
            {"edtTablespace", QStringLiteral("Tablespacse :")}});
    static_cast<QVBoxLayout *>(space->layout())->addStretch(1);
    auto *storage = new QGroupBox(QStringLiteral("Storage Clause"), physical);
    storage->setObjectName(QStringLiteral("gbStorage"));
    storage->setLayout(new QVBoxLayout);
    addFields(storage,
        {{"edtInitial", QStringLiteral("Initial Extend :")}, {"edtNext", QStringLiteral("Next Extend :")},
            {"edtMinExtents", QStringLiteral("Min Extents :")},
            {"edtMaxExtents", QStringLiteral("Max Extents :")},
            {"edtPctIncrease", QStringLiteral("Pct Increase :")},
            {"edtFreeLists", QStringLiteral("Free List :")},
            {"edtFreeGroups", QStringLiteral("Free Groups :")},
            {"edtBufferPool", QStringLiteral("Buffer Pool :")}});
    physicalRow->addWidget(space, 1);
    physicalRow->addWidget(storage, 1);
    // The row was made without a parent; addLayout hands it and its widgets over to the page's
    // layout.
    static_cast<QVBoxLayout *>(physical->layout())->addLayout(physicalRow);
    static_cast<QVBoxLayout *>(physical->layout())->addStretch(1);

    QTableView *columns = addGrid(page, "gridIndexColumns",
        {{QStringLiteral("INDEX_NAME"), QStringLiteral("Index Name")},
            {QStringLiteral("COLUMN_NAME"), QStringLiteral("Column Name")},
            {QStringLiteral("COLUMN_POSITION"), QStringLiteral("Column Position")},
            {QStringLiteral("INDEX_OWNER"), QStringLiteral("Index Owner")},
            {QStringLiteral("DESCEND"), QStringLiteral("Order")},
            {QStringLiteral("ISUNIQE"), QStringLiteral("Is Uniqe")}},
        split);
    // Adding both widgets explicitly fixes their order in the splitter, whichever of them was
    // created first as its child. The stretch factors below go by that position: 0 is the detail
    // tabs, 1 the column grid, sharing extra height 3 to 2.
    split->addWidget(inner);
    split->addWidget(columns);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    page->layout()->addWidget(split);

    page = addPage("tsIndexPartitions", QStringLiteral("Partitions"), false);
    addGrid(page, "gridPartitions",
        {{QStringLiteral("PARTITION_NAME"), QStringLiteral("Partition Name")},
            {QStringLiteral("HIGH_VALUE"), QStringLiteral("High Value")},
            {QStringLiteral("HIGH_VALUE_LENGTH"), QStringLiteral("Length")},
            {QStringLiteral("TABLESPACE_NAME"), QStringLiteral("Tablespace")},
            {QStringLiteral("NUM_ROWS"), QStringLiteral("Rows")},
            {QStringLiteral("BLOCKS"), QStringLiteral("Blocks")},
            {QStringLiteral("EMPTY_BLOCKS"), QStringLiteral("Empty Blocks")},
            {QStringLiteral("LAST_ANALYZED"), QStringLiteral("Last Analyzed")},
            {QStringLiteral("SUBPARTITION_COUNT"), QStringLiteral("Subpartition Count")},
            {QStringLiteral("COMPRESSION"), QStringLiteral("Compression")}});
    page = addPage("tsIndexScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    PrepareForm(this);
}

TIndexPropertiesFrm::~TIndexPropertiesFrm()
{
    // Members of this class are destroyed before the base class deletes the child widgets, so
    // without this call the grids would outlive the record tables in m_index.
    detachGrids();
}

// Guards every command that works on the shown index. The null test comes first because it is also
// asked before any Refresh has run.
bool TIndexPropertiesFrm::loaded() const
{
    // The name alone is not enough: an index dropped since the tree was read loads no row.
    return m_index && !m_index->Name.isEmpty() && m_index->IndexRows->recordCount() > 0;
}

QString TIndexPropertiesFrm::PartitionText() const
{
    // isVisibleTo asks whether the label would show if the pane did, so the answer does not depend
    // on the pane itself being on screen, as isVisible would.
    return m_partition->isVisibleTo(this) ? m_partition->text() : QString();
}

bool TIndexPropertiesFrm::ParallelShown() const
{
    return m_parallel->isChecked();
}

// Starts from a new TTableIndex each time, so nothing of the index shown before can linger. The
// previous object is deleted on the way, which means a pointer obtained earlier from Index() is
// invalid afterwards.
void TIndexPropertiesFrm::Refresh()
{
    // Has to precede the assignment to m_index, which deletes the record tables the grids still
    // show.
    detachGrids();
    m_index = std::make_unique<TTableIndex>();
    m_index->Name = ObjectName;
    m_index->Owner = SchemaName;
    m_index->Session = Session();
    guarded([this] { m_index->Load(); });
    TTableIndex &i = *m_index;
    // Preset to the plain name: if GetStatusText throws, the assignment in the lambda does not
    // happen and the description still has something to show.
    QString status = i.Name;
    guarded([&] { status = i.GetStatusText(); });
    setDescription(status);
    showRows("gridIndexColumns", i.ColumnRows.get());
    showRows("gridPartitions", i.PartitionRows.get());
    // Taken after Load, since it counts the rows that were read. When it is false, each field
    // below is set to an empty text instead of being skipped, because a skipped field would go on
    // showing the previous index.
    const bool named = loaded();
    setScript(m_script, named ? i.GetCreateScript() : QString());
    QString type = QStringLiteral("NORMAL");
    if (i.Bitmap)
        type = QStringLiteral("BITMAP");
    if (i.FunctionBased)
        type = QStringLiteral("FUNCTION-BASED NORMAL");
    setField("edtIndexName", named ? i.Name : QString());
    setField("edtIndexType", named ? type : QString());
    setField("edtLogging", named ? loggingText(i.Logging) : QString());
    setField("edtUniqueness",
        !named           ? QString()
            : i.IsUnique ? QStringLiteral("Uniqe")
                         : QStringLiteral("Non-uniqe"));
    setField("edtKeyCompression",
        !named           ? QString()
            : i.Compress ? QStringLiteral("Compress")
                         : QStringLiteral("No Compress"));
    setField("edtCompressColumns", named ? QString::number(i.PrefixLength) : QString());
    m_parallel->setChecked(named && i.Parallel);
    setField("edtDegree", named ? i.Degree : QString());
    setField("edtInstances", named ? i.Instances : QString());
    // The text is set even while the label is hidden, and PartitionText returns nothing in that
    // case. With four partitions and PartitionRange set it reads "This table has 4 Range
    // partitions".
    m_partition->setVisible(named && i.PartitionKind != ipNone);
    m_partition->setText(QStringLiteral("This table has ") + QString::number(i.Partitions->Count())
        + QLatin1Char(' ') + (i.PartitionRange ? QStringLiteral("Range") : QStringLiteral("Hash"))
        + QStringLiteral(" partitions"));
    const TPhsicalAttributes &a = i.PhysicalAttributes;
    // Pairs each field's object name with its value. A new attribute needs an entry here and a
    // field of the same name in the constructor.
    const QPair<const char *, QString> attributes[] = {{"edtPctFree", a.PctFree}, {"edtPctUsed", a.PctUsed},
        {"edtIniTrans", a.IniTrans}, {"edtMaxTrans", a.MaxTrans}, {"edtTablespace", a.Tablespace},
        {"edtInitial", a.InitialExtent}, {"edtNext", a.NextExtent}, {"edtMinExtents", a.MinExtents},
        {"edtMaxExtents", a.MaxExtents}, {"edtPctIncrease", a.PctIncrease}, {"edtFreeLists", a.FreeLists},
        {"edtFreeGroups", a.FreeListGroups}, {"edtBufferPool", bufferPoolText(a.BufferPool)}};
    for (const auto &f : attributes)
        setField(f.first, named ? f.second : QString());
}

// Works on a local index, so the one on display is untouched whether the dialog is accepted or
// cancelled. Both owners start as the pane's schema. Success refreshes the whole kind and not this
// pane, because the new index is a different object from the one shown.
void TIndexPropertiesFrm::CreateIndex()
{
    TTableIndex index;
    index.Owner = SchemaName;
    index.TableOwner = SchemaName;
    index.Session = Session();
    if (TTableIndexesFrm::Run(&index, this, MessageBoxFn()))
        refreshKind(okIndexes);
}

// The dialog edits the pane's own object, not a copy. Refresh then deletes that object and reads
// the index again, so the dialog must be finished with the pointer when Run returns.
void TIndexPropertiesFrm::AlterIndex()
{
    if (loaded() && TTableIndexesFrm::Run(m_index.get(), this, MessageBoxFn()))
        Refresh();
}

// After a drop there is nothing left to reload here, so the list of indexes is refreshed instead
// of the pane.
void TIndexPropertiesFrm::DropIndex()
{
    if (loaded() && TSchemaPublicEventFrm::Run(*m_index, ccDrop, this))
        refreshKind(okIndexes);
}

// Reloads on success so that the status line and the partition figures come from a new read.
// Unlike drop, rebuild and coalesce, it goes through TTableEventsFrm.
void TIndexPropertiesFrm::AnalyzeIndex()
{
    if (loaded() && TTableEventsFrm::Run(*m_index, ccAnalyze, this))
        Refresh();
}

// The index keeps its identity through a rebuild, so reloading the pane is enough and the kind's
// list stays as it is.
void TIndexPropertiesFrm::RebuildIndex()
{
    if (loaded() && TSchemaPublicEventFrm::Run(*m_index, ccRebuild, this))
        Refresh();
}

void TIndexPropertiesFrm::CoalesceIndex()
{
    if (loaded() && TSchemaPublicEventFrm::Run(*m_index, ccCoalesce, this))
        Refresh();
}
