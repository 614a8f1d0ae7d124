/*
 * Runs the modal dialog that creates an index, or alters one that already has a name. The
 * constructor builds three pages and fills them from the caller's index; the controls and grids
 * then hold the state while the user works. When the dialog is confirmed, validate copies the
 * controls into a second index object, script builds the SQL from that object, and execute runs
 * it. Partitions are the exception: grid rows carry pointers into the partition list, so adding,
 * editing and dropping them changes that list at once. Index columns feed the partitions page,
 * which catches up with them when it is next shown.
 */
#include "browser/indexes/frmTableIndexes.h"

#include "browser/indexes/frmTableIndexPartition.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraIndex.h"
#include "model/OraPartitions.h"
#include "model/OraTable.h"
#include "platform/RecordTable.h"
#include "shell/GenelDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One hook shared by every instance of the dialog. As a function-local static it is constructed on
// first use, so setting it does not depend on start-up order; while it is empty, ask shows a real
// message box.
TTableIndexesFrm::TQuestionFn &questionHook()
{
    static TTableIndexesFrm::TQuestionFn fn;
    return fn;
}

// The sort number of an index column, kept as a double on the item in column 0. Whoever rebuilds a
// row has to put it back, because the cell texts do not carry it.
constexpr int kSortRole = Qt::UserRole + 1;
// The address of a row's TIndexPartition, stored as quintptr on the item in column 0 of the range
// and hash grids. partitionOfRow turns it back into a pointer.
constexpr int kPartitionRole = Qt::UserRole + 2;

// Both arguments are read as Latin-1, so the literals passed here must not hold UTF-8 text.
QString say(const char *key, const char *text)
{
    return TranslateString(QLatin1String(key), QLatin1String(text));
}

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression. Ownership stays with the Qt parent given to the constructor.
template<typename T>
T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = named(new QPushButton(QLatin1String(caption), parent), name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
    // could then press one, moving a column instead of confirming the dialog.
    b->setAutoDefault(false);
    return b;
}

QLabel *caption(QWidget *parent, const char *name, const char *text, QWidget *buddy = nullptr)
{
    auto *l = named(new QLabel(QLatin1String(text), parent), name);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// The "Order" cells: "Desc" or "Asc" from a list.
class TOrderDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The view owns and deletes the editor. The two words are data as well as captions:
    // FormToModel compares the cell with "Desc", so a changed spelling here would turn descending
    // columns into ascending ones.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems({QStringLiteral("Desc"), QStringLiteral("Asc")});
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cast relies on createEditor having made the box. As the box is not editable,
        // setCurrentText selects the matching entry and leaves the selection alone if there is
        // none.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

// The row a move takes: the current one, or the first while none is current.
int currentRowOf(const QTableWidget *grid)
{
    // An empty grid gives -1, which the callers test before they touch a cell. With rows but no
    // current cell, currentRow() is -1 and the result becomes 0, so a move button works without a
    // prior click.
    if (grid->rowCount() == 0)
        return -1;
    const int r = grid->currentRow();
    return r >= 0 && r < grid->rowCount() ? r : 0;
}

QStringList rowTexts(const QTableWidget *grid, int row)
{
    // Copies the texts, so the result outlives the row; the move methods depend on this when they
    // remove the row or clear the grid afterwards.
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << CellText(grid, row, c);
    return texts;
}

bool hasColumn(const QTableWidget *grid, const QString &name)
{
    // Exact, case-sensitive match on column 0, where the column grids keep the name.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (CellText(grid, r, 0) == name)
            return true;
    return false;
}

// The number a digit box holds as text, or the index's own value where the box still shows a
// word the dictionary gave (DEFAULT); 0 for anything else.
QString numberText(const QLineEdit *box, const QString &loaded)
{
    const QString text = box->text().trimmed();
    bool ok = false;
    // The number is written back in plain form: " 08 " becomes "8". "DEFAULT" fails to parse and
    // is kept only if it was loaded as "DEFAULT"; a number too large for an int ends as "0" unless
    // it is the loaded text.
    const int n = text.toInt(&ok);
    if (ok)
        return QString::number(n);
    return text == loaded ? loaded : QStringLiteral("0");
}

} // namespace

void TTableIndexesFrm::SetQuestion(TQuestionFn fn)
{
    // The hook stays set for later dialogs too. Passing an empty function brings the message box
    // back.
    questionHook() = std::move(fn);
}

bool TTableIndexesFrm::ask(const QString &text)
{
    if (questionHook())
        return questionHook()(this, text);
    // Anything but "Yes", including closing the box with Escape, counts as a refusal, so callers
    // drop nothing unless the user agreed.
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

// The index must not be null and must outlive the dialog: it is read in the initializer list and
// kept as m_original, not copied. A non-empty name is what marks it as existing and selects alter
// mode. m_ownPartitions gives m_partitions a valid list to point to until modelToForm switches it
// to the index's own.
TTableIndexesFrm::TTableIndexesFrm(TTableIndex *index, QWidget *parent)
    : TObjectDetailDlg("TableIndexesFrm", parent)
    , m_original(index)
    , m_edited(std::make_unique<TTableIndex>())
    , m_alter(!index->Name.isEmpty())
    , m_ownPartitions(std::make_unique<TIndexPartitionList>())
{
    // execute runs the script through m_edited, not through the original, so the edited index
    // needs the session as well.
    m_edited->Session = index->Session;
    m_partitions = m_ownPartitions.get();
    // The lookups the boxes offer are those of this index's session.
    if (dmGenel && index->Session) {
        try {
            dmGenel->OpenLookups(index->Session);
        } catch (const std::exception &) {
            // A lookup is a help: names can still be typed.
        }
    }
    Pages()->setObjectName(QStringLiteral("pcIndex"));
    // The pages have to exist before modelToForm fills them. The designed defaults are set while
    // they are built, before the signals are connected, so no handler runs against widgets that
    // are not there yet.
    buildIndexPage();
    buildPhysicalPage();
    buildPartitionsPage();
    finishPages();
    // Hidden before loading, not after: modelToForm shows the page again for an index that has
    // partitions.
    Pages()->setTabVisible(Pages()->indexOf(m_partitionsPage), false);
    modelToForm();
    // The toggles during loading ran this with half the values in place, or did not run it at all
    // where nothing toggled. This call settles the state, and in alter mode it is what locks the
    // controls.
    updateEnabling();
    Pages()->setCurrentIndex(0);
    resize(820, 620);
}

// Defined here because the unique_ptr members need their complete types to be destroyed, and this
// unit includes them.
TTableIndexesFrm::~TTableIndexesFrm() = default;

bool TTableIndexesFrm::Run(TTableIndex *index, QWidget *parent, const TMessageBoxFn &messageBox)
{
    // A null index and a cancelled dialog both return false. The check must come first, since the
    // constructor dereferences the index.
    if (!index)
        return false;
    TTableIndexesFrm dialog(index, parent);
    dialog.SetMessageBox(messageBox);
    return dialog.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- pages

void TTableIndexesFrm::buildIndexPage()
{
    QWidget *page = addPage("tsIndex", QStringLiteral("Index"));
    // A widget holds one layout at a time, and a second one would not be installed, so the layout
    // the page came with goes first. The other two pages do the same.
    delete page->layout();
    auto *layout = new QVBoxLayout(page);

    auto *names = new QGridLayout;
    m_indexSchema = SchemaBox(page, "lcIndexSchema", m_original->Session);
    m_indexName = NameBox(page, "edtIndexName");
    m_tableSchema = SchemaBox(page, "lcTableSchema", m_original->Session);
    m_table = named(new QComboBox(page), "lcIndexTable");
    // Editable, because the list stays empty when the lookup query fails and the name must still
    // be typable. NoInsert keeps Enter from adding a half-typed name to the list.
    m_table->setEditable(true);
    m_table->setInsertPolicy(QComboBox::NoInsert);
    m_tableLabel = caption(page, "lblIndexTable", "Table Name :", m_table);
    names->addWidget(caption(page, "lblIndexSchema", "Index Schema :", m_indexSchema), 0, 0, Qt::AlignRight);
    names->addWidget(m_indexSchema, 0, 1);
    names->addWidget(caption(page, "lblIndexName", "Index Name :", m_indexName), 0, 2, Qt::AlignRight);
    names->addWidget(m_indexName, 0, 3);
    names->addWidget(caption(page, "lblTableSchema", "Table Schema :", m_tableSchema), 1, 0, Qt::AlignRight);
    names->addWidget(m_tableSchema, 1, 1);
    names->addWidget(m_tableLabel, 1, 2, Qt::AlignRight);
    names->addWidget(m_table, 1, 3);
    names->setColumnStretch(1, 1);
    names->setColumnStretch(3, 1);
    layout->addLayout(names);

    auto *choices = new QHBoxLayout;
    auto *clause = named(new QGroupBox(QStringLiteral("Index Clause"), page), "rgIndexClause");
    auto *clauseLayout = new QVBoxLayout(clause);
    // Radio buttons exclude their siblings under the same parent. Parenting each set to its own
    // group box keeps the clause, the index type and the compression choice independent of one
    // another.
    m_tableIndex = named(new QRadioButton(QStringLiteral("Table Index"), clause), "rbTableIndex");
    m_clusterIndex = named(new QRadioButton(QStringLiteral("Cluster Index"), clause), "rbClusterIndex");
    m_tableIndex->setChecked(true);
    clauseLayout->addWidget(m_tableIndex);
    clauseLayout->addWidget(m_clusterIndex);
    choices->addWidget(clause);
    auto *type = named(new QGroupBox(QStringLiteral("Index Type"), page), "rgIndexType");
    auto *typeLayout = new QVBoxLayout(type);
    m_primary = named(new QRadioButton(QStringLiteral("Primary"), type), "rbPrimary");
    m_unique = named(new QRadioButton(QStringLiteral("Uniqe"), type), "rbUnique");
    m_nonUnique = named(new QRadioButton(QStringLiteral("Non-uniqe"), type), "rbNonUnique");
    m_nonUnique->setChecked(true);
    typeLayout->addWidget(m_primary);
    typeLayout->addWidget(m_unique);
    typeLayout->addWidget(m_nonUnique);
    choices->addWidget(type);

    auto *attributes = named(new QGroupBox(QStringLiteral("Index Attributes"), page), "gbIndexAttributes");
    auto *grid = new QGridLayout(attributes);
    m_reverse = named(new QCheckBox(QStringLiteral("Reverse"), attributes), "chkReverse");
    m_noSort = named(new QCheckBox(QStringLiteral("No Sorted"), attributes), "chkNoSorted");
    m_bitmap = named(new QCheckBox(QStringLiteral("Bitmap"), attributes), "chkBitmap");
    m_computeStatistics
        = named(new QCheckBox(QStringLiteral("Compute Statistics"), attributes), "chkComputeStatistics");
    m_online = named(new QCheckBox(QStringLiteral("Online"), attributes), "chkOnline");
    m_parallel = named(new QCheckBox(QStringLiteral("Paralel"), attributes), "chkParallel");
    m_degree = DigitsBox(attributes, "edtDegree", QStringLiteral("0"));
    m_instances = DigitsBox(attributes, "edtInstances", QStringLiteral("0"));
    m_function = named(new QCheckBox(QStringLiteral("Function"), attributes), "chkFunction");
    m_functionText = named(new QLineEdit(attributes), "edtFunction");
    m_functionButton = button(attributes, "btnFunction", "...");
    m_functionButton->setMaximumWidth(32);
    grid->addWidget(m_reverse, 0, 0);
    grid->addWidget(m_noSort, 0, 1);
    grid->addWidget(m_bitmap, 0, 2);
    grid->addWidget(m_computeStatistics, 1, 0);
    grid->addWidget(m_online, 1, 1);
    auto *parallelRow = new QHBoxLayout;
    parallelRow->addWidget(m_parallel);
    parallelRow->addWidget(caption(attributes, "lblDegree", "Degree", m_degree));
    parallelRow->addWidget(m_degree);
    parallelRow->addWidget(caption(attributes, "lblInstances", "Instances", m_instances));
    parallelRow->addWidget(m_instances);
    grid->addLayout(parallelRow, 2, 0, 1, 3);
    auto *functionRow = new QHBoxLayout;
    functionRow->addWidget(m_function);
    functionRow->addWidget(m_functionText, 1);
    functionRow->addWidget(m_functionButton);
    grid->addLayout(functionRow, 3, 0, 1, 3);
    m_keyCompression
        = named(new QGroupBox(QStringLiteral("Key Compression"), attributes), "rgKeyCompression");
    auto *compression = new QHBoxLayout(m_keyCompression);
    m_compress = named(new QRadioButton(QStringLiteral("Compress"), m_keyCompression), "rbCompress");
    m_noCompress = named(new QRadioButton(QStringLiteral("No Compress"), m_keyCompression), "rbNoCompress");
    m_noCompress->setChecked(true);
    m_compressColumns = DigitsBox(m_keyCompression, "edtCompressColumns", QStringLiteral("0"));
    m_compressColumns->setMaximumWidth(60);
    compression->addWidget(m_compress);
    compression->addWidget(m_noCompress);
    compression->addWidget(m_compressColumns);
    compression->addWidget(caption(m_keyCompression, "lblCompressColumns", "columns", m_compressColumns));
    compression->addStretch(1);
    grid->addWidget(m_keyCompression, 4, 0, 1, 3);
    auto *loggingRow = new QHBoxLayout;
    m_logging = named(new QComboBox(attributes), "cbLogging");
    // The order of entries is the order of TLoggingMode: modelToForm uses the enum value as the
    // index, and FormToModel casts the index back. Reordering one without the other would swap
    // logging modes.
    m_logging->addItems({QStringLiteral("Default"), QStringLiteral("Logging"), QStringLiteral("No Logging")});
    loggingRow->addWidget(caption(attributes, "lblLogging", "Logging :", m_logging));
    loggingRow->addWidget(m_logging);
    loggingRow->addStretch(1);
    grid->addLayout(loggingRow, 5, 0, 1, 3);
    choices->addWidget(attributes, 1);
    layout->addLayout(choices);

    auto *partitionRow = new QHBoxLayout;
    m_partitionClause = named(new QComboBox(page), "cbPartitionClause");
    // Positions carry meaning: 0 is not partitioned, 1 is global, and modelToForm may append
    // "Local" as 2. FormToModel stores the position itself as PartitionKind.
    m_partitionClause->addItems({QStringLiteral("Non-Partitioned"), QStringLiteral("Global")});
    m_partitionLabel = named(new QLabel(page), "lblPartition");
    partitionRow->addWidget(caption(page, "lblPartitionClause", "Partition Clause :", m_partitionClause));
    partitionRow->addWidget(m_partitionClause);
    partitionRow->addWidget(m_partitionLabel, 1);
    layout->addLayout(partitionRow);

    auto *columns = new QHBoxLayout;
    m_tableColumns
        = ListGrid(page, "gridTableColumns", {QStringLiteral("Table Columns"), QStringLiteral("Type")});
    m_indexColumns = ListGrid(page, "gridIndexColumns",
        {QStringLiteral("Index Columns"), QStringLiteral("Type"), QStringLiteral("Order")}, {2});
    // A view does not take ownership of its delegate, so the grid is made the delegate's parent
    // and destroys it.
    m_indexColumns->setItemDelegateForColumn(2, new TOrderDelegate(m_indexColumns));
    for (QTableWidget *g : {m_tableColumns, m_indexColumns}) {
        g->setColumnWidth(0, 150);
        g->setColumnWidth(1, 90);
    }
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    // The move methods take no arguments and work on the current row of their grid, so one table
    // of member pointers can serve the six buttons. The buttons are collected in m_columnButtons
    // for updateEnabling to switch together.
    const struct
    {
        const char *Name, *Caption;
        void (TTableIndexesFrm::*Move)();
    } buttons[] = {{"btnAddColumn", ">", &TTableIndexesFrm::AddColumn},
        {"btnAddAllColumns", ">>", &TTableIndexesFrm::AddAllColumns},
        {"btnRemoveColumn", "<", &TTableIndexesFrm::RemoveColumn},
        {"btnRemoveAllColumns", "<<", &TTableIndexesFrm::RemoveAllColumns},
        {"btnColumnUp", "Up", &TTableIndexesFrm::MoveColumnUp},
        {"btnColumnDown", "Dw", &TTableIndexesFrm::MoveColumnDown}};
    for (const auto &b : buttons) {
        QPushButton *p = button(page, b.Name, b.Caption);
        p->setMaximumWidth(44);
        connect(p, &QPushButton::clicked, this, b.Move);
        moves->addWidget(p);
        m_columnButtons << p;
    }
    moves->addStretch(1);
    columns->addWidget(m_tableColumns, 1);
    columns->addLayout(moves);
    columns->addWidget(m_indexColumns, 1);
    layout->addLayout(columns, 1);
    // The clicked position is dropped: a double click has already made that row current, and the
    // current row is what AddColumn moves.
    connect(m_tableColumns, &QTableWidget::cellDoubleClicked, this, &TTableIndexesFrm::AddColumn);
    connect(m_indexColumns, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // A double click on the "Order" cell is meant for its editor, so it must not remove the
        // column.
        if (column != 2)
            RemoveColumn();
    });

    for (QCheckBox *c :
        {m_reverse, m_noSort, m_bitmap, m_parallel, m_computeStatistics, m_online, m_function})
        connect(c, &QCheckBox::toggled, this, &TTableIndexesFrm::updateEnabling);
    for (QRadioButton *r : {m_compress, m_noCompress, m_primary, m_unique, m_nonUnique})
        connect(r, &QRadioButton::toggled, this, &TTableIndexesFrm::updateEnabling);
    // Watching one of the two buttons is enough: they exclude each other, so a change of clause
    // toggles "Table Index" either way.
    connect(m_tableIndex, &QRadioButton::toggled, this, &TTableIndexesFrm::indexClauseChanged);
    connect(m_functionButton, &QPushButton::clicked, this, &TTableIndexesFrm::functionButton);
    connect(m_tableSchema, &QComboBox::currentTextChanged, this, &TTableIndexesFrm::tableSchemaChanged);
    connect(m_table, &QComboBox::currentTextChanged, this, &TTableIndexesFrm::tableChanged);
    connect(
        m_partitionClause, &QComboBox::currentIndexChanged, this, &TTableIndexesFrm::partitionClauseChanged);
}

void TTableIndexesFrm::buildPhysicalPage()
{
    QWidget *page = addPage("tsPhysical", QStringLiteral("Physical Attributes"));
    delete page->layout();
    auto *layout = new QHBoxLayout(page);
    auto *left = new QFormLayout;
    left->setLabelAlignment(Qt::AlignRight);
    m_storage.AddSpaceRows(
        left, page, false, "Tablespacse :", QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("255"));
    layout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(m_storage.AddStorageGroup(page));
    right->addStretch(1);
    layout->addLayout(right, 1);
}

void TTableIndexesFrm::buildPartitionsPage()
{
    // Kept as a widget pointer because the tab is found with indexOf wherever it is shown or
    // hidden; a fixed tab number would break once a page is inserted before it.
    m_partitionsPage = addPage("tsPartitions", QStringLiteral("Partitions"));
    delete m_partitionsPage->layout();
    QWidget *page = m_partitionsPage;
    auto *layout = new QVBoxLayout(page);
    auto *columns = new QHBoxLayout;
    const QStringList type {QStringLiteral("Type")};
    m_availableColumns
        = ListGrid(page, "gridAvailableColumns", QStringList {QStringLiteral("Available Columns")} + type);
    m_partitionColumns
        = ListGrid(page, "gridPartitionColumns", QStringList {QStringLiteral("Partitions Columns")} + type);
    m_subpartitionColumns = ListGrid(
        page, "gridSubpartitionColumns", QStringList {QStringLiteral("Subpartition Columns")} + type);
    for (QTableWidget *g : {m_availableColumns, m_partitionColumns, m_subpartitionColumns})
        g->setColumnWidth(0, 130);
    columns->addWidget(m_availableColumns, 1);
    auto *targets = new QVBoxLayout;
    const struct
    {
        QTableWidget *Grid;
        bool Sub;
        const char *Prefix;
    } pairs[]
        = {{m_partitionColumns, false, "btnPartition"}, {m_subpartitionColumns, true, "btnSubpartition"}};
    // Both key grids get the same four buttons, and the object names are put together from prefix
    // and suffix: "btnSubpartition" and "AddAll" give "btnSubpartitionAddAll". Tests or styles
    // that look a button up by name depend on both parts.
    for (const auto &p : pairs) {
        auto *row = new QHBoxLayout;
        auto *moves = new QVBoxLayout;
        const struct
        {
            const char *Suffix, *Caption;
            bool Add, All;
        } buttons[] = {{"Add", ">", true, false}, {"AddAll", ">>", true, true}, {"Remove", "<", false, false},
            {"RemoveAll", "<<", false, true}};
        for (const auto &b : buttons) {
            const QByteArray name = QByteArray(p.Prefix) + b.Suffix;
            QPushButton *btn = button(page, name.constData(), b.Caption);
            btn->setMaximumWidth(44);
            // Plain copies for the lambda to capture by value: p and b refer to local arrays that
            // are gone by the time a button is clicked.
            const bool sub = p.Sub, add = b.Add, all = b.All;
            connect(btn, &QPushButton::clicked, this, [this, sub, add, all] {
                add ? AddPartitionColumn(sub, all) : RemovePartitionColumn(sub, all);
            });
            moves->addWidget(btn);
            m_partitionColumnButtons << btn;
        }
        row->addLayout(moves);
        row->addWidget(p.Grid, 1);
        targets->addLayout(row);
        const bool sub = p.Sub;
        connect(p.Grid, &QTableWidget::cellDoubleClicked, this,
            [this, sub] { RemovePartitionColumn(sub, false); });
    }
    // A double click fills the partition key; the subpartition key is filled with its own ">" and
    // ">>" buttons.
    connect(m_availableColumns, &QTableWidget::cellDoubleClicked, this,
        [this] { AddPartitionColumn(false, false); });
    columns->addLayout(targets, 1);
    layout->addLayout(columns, 1);

    m_partitionKinds = named(new QTabWidget(page), "pcPartitionKinds");
    auto *range = named(new QWidget(m_partitionKinds), "tsRangePartitions");
    auto *rangeLayout = new QHBoxLayout(range);
    m_rangePartitions = ListGrid(
        range, "gridRangePartitions", {QStringLiteral("Partition Name"), QStringLiteral("Tablespace Name")});
    m_rangePartitions->setColumnWidth(0, 200);
    rangeLayout->addWidget(m_rangePartitions, 1);
    auto *rangeButtons = new QVBoxLayout;
    const struct
    {
        const char *Name, *Caption;
        void (TTableIndexesFrm::*Run)();
    } rangeCommands[] = {{"btnAddRange", "Add..", &TTableIndexesFrm::AddRangePartition},
        {"btnEditRange", "Edit...", &TTableIndexesFrm::EditRangePartition},
        {"btnDeleteRange", "Delete", &TTableIndexesFrm::DeleteRangePartition}};
    for (const auto &c : rangeCommands) {
        QPushButton *b = button(range, c.Name, c.Caption);
        connect(b, &QPushButton::clicked, this, c.Run);
        rangeButtons->addWidget(b);
        m_partitionButtons << b;
    }
    rangeButtons->addStretch(1);
    rangeLayout->addLayout(rangeButtons);
    m_partitionKinds->addTab(range, QStringLiteral("Range Partitions"));

    auto *hash = named(new QWidget(m_partitionKinds), "tsHashPartitions");
    auto *hashLayout = new QHBoxLayout(hash);
    m_hashPartitions = ListGrid(hash, "gridHashPartitions",
        {QStringLiteral("Partition Name"), QStringLiteral("Tablespace Name")}, {0, 1});
    m_hashPartitions->setColumnWidth(0, 200);
    SetTablespaceColumn(m_hashPartitions, 1);
    hashLayout->addWidget(m_hashPartitions, 1);
    auto *hashControls = new QVBoxLayout;
    auto *naming = named(new QGroupBox(hash), "rgHashNaming");
    auto *namingLayout = new QVBoxLayout(naming);
    m_userNamed = named(new QRadioButton(QStringLiteral("User Named"), naming), "rbUserNamed");
    m_systemNamed = named(new QRadioButton(QStringLiteral("System Named"), naming), "rbSystemNamed");
    m_userNamed->setChecked(true);
    namingLayout->addWidget(m_userNamed);
    namingLayout->addWidget(m_systemNamed);
    hashControls->addWidget(naming);
    auto *quantityRow = new QHBoxLayout;
    m_quantity = named(new QSpinBox(hash), "edtQuantity");
    // At least 1, so "Add" adds a row on each accepted click. The limit of 100 is per click, not
    // for the whole index: two clicks at 100 give 200 rows.
    m_quantity->setRange(1, 100);
    quantityRow->addWidget(caption(hash, "lblQuantity", "Quantity :", m_quantity));
    quantityRow->addWidget(m_quantity);
    hashControls->addLayout(quantityRow);
    QPushButton *add = button(hash, "btnAddHash", "Add");
    QPushButton *del = button(hash, "btnDeleteHash", "Delete");
    connect(add, &QPushButton::clicked, this, &TTableIndexesFrm::AddHashPartitions);
    connect(del, &QPushButton::clicked, this, &TTableIndexesFrm::DeleteHashPartition);
    hashControls->addWidget(add);
    hashControls->addWidget(del);
    hashControls->addStretch(1);
    m_partitionButtons << add << del;
    hashLayout->addLayout(hashControls);
    m_partitionKinds->addTab(hash, QStringLiteral("Hash Partitions"));
    layout->addWidget(m_partitionKinds, 1);

    // The signal also fires when code fills the grid, even for setData with the partition's
    // address. Without the m_loading test, loading an index would run storeHashRow on its rows and
    // wipe the loaded attributes except the tablespace.
    connect(m_hashPartitions, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_loading && item)
            storeHashRow(item->row());
    });
    // The page is brought up to date when the user opens it, not on each column move, so columns
    // can be shuffled freely beforehand.
    connect(Pages(), &QTabWidget::currentChanged, this, [this](int index) {
        if (Pages()->widget(index) == m_partitionsPage)
            showPartitionsPage();
    });
}

// ---------------------------------------------------------------- model to form

void TTableIndexesFrm::modelToForm()
{
    const TTableIndex &index = *m_original;
    // While this is set, the table handlers do not jump to the first page and edits to the hash
    // grid are not written back to the partitions.
    m_loading = true;
    setWindowTitle(m_alter ? ObjectMessage("strAlterIndexCaption", "Alter Index %s", index.Name)
                           : say("strCreateIndexCaption", "Create Index"));
    m_indexSchema->setCurrentText(index.Owner);
    m_indexName->setText(index.Name);
    // The clause decides whether the name box lists tables or clusters, so it comes first.
    (index.OnCluster ? m_clusterIndex : m_tableIndex)->setChecked(true);
    {
        // Setting the text would run the handler by signal if it changed and not at all if it did
        // not. With signals blocked and the handler called by hand below, it runs exactly once for
        // this step.
        const QSignalBlocker quiet(m_tableSchema);
        m_tableSchema->setCurrentText(index.TableOwner);
    }
    tableSchemaChanged();
    {
        // Has to follow tableSchemaChanged, which clears this box. tableChanged then reads the
        // table's columns, and the loop over the index columns further down picks from those.
        const QSignalBlocker quiet(m_table);
        m_table->setCurrentText(index.TableName);
    }
    tableChanged();

    // The table's partitioning: "Local" is offered for a partitioned table only.
    if (!index.TableName.isEmpty() && index.Session) {
        try {
            auto rows = QueryIntoTable(index.Session,
                QStringLiteral(
                    "SELECT  *  FROM ALL_PART_TABLES  WHERE OWNER = :pOwner AND TABLE_NAME = :pTable"),
                {{QStringLiteral("pOwner"), index.TableOwner}, {QStringLiteral("pTable"), index.TableName}});
            if (rows->recordCount() > 0) {
                // A field the view does not return reads as an empty string, so the label loses a
                // word instead of the load failing.
                const auto field = [&rows](const char *name) {
                    const int f = rows->fieldIndex(QLatin1String(name));
                    return f >= 0 ? rows->rowText(0, f) : QString();
                };
                // For PARTITION_COUNT 4 and PARTITIONING_TYPE RANGE the label reads "This table
                // has 4 RANGE partitions".
                m_partitionLabel->setText(QStringLiteral("This table has ") + field("PARTITION_COUNT")
                    + QLatin1Char(' ') + field("PARTITIONING_TYPE") + QStringLiteral(" partitions"));
                // Appended as the third entry. The count() > 2 tests below ask in effect whether
                // this line ran.
                m_partitionClause->addItem(QStringLiteral("Local"));
            }
        } catch (const std::exception &) {
            // Without the check the index can still be made global or not partitioned.
        }
    }

    // Going through AddColumn takes each column out of the table list and numbers it 10, 20, 30 in
    // index order. This has to come before the check marks below: in alter mode a toggle runs
    // updateEnabling, which disables m_tableColumns, and AddColumn then does nothing. An index
    // column with no match in the table list is skipped.
    for (int i = 0; i < index.Columns->Count(); ++i) {
        const TColumn &c = *index.Columns->Items(i);
        for (int r = 0; r < m_tableColumns->rowCount(); ++r)
            if (CellText(m_tableColumns, r, 0) == c.Name) {
                m_tableColumns->setCurrentCell(r, 0);
                AddColumn();
                if (c.Descending)
                    m_indexColumns->item(m_indexColumns->rowCount() - 1, 2)->setText(QStringLiteral("Desc"));
                break;
            }
    }
    if (index.IsUnique)
        m_unique->setChecked(true);
    // An existing index overwrites the boxes even with empty values, so they show what it holds. A
    // new one overwrites them only with values it brings along, and otherwise keeps what
    // buildIndexPage put there.
    if (m_alter) {
        m_degree->setText(index.Degree);
        m_instances->setText(index.Instances);
        // A parallel index shows as such: its degree is what the user alters.
        m_parallel->setChecked(index.Parallel);
        (index.Compress ? m_compress : m_noCompress)->setChecked(true);
    } else {
        if (!index.Degree.isEmpty())
            m_degree->setText(index.Degree);
        if (!index.Instances.isEmpty())
            m_instances->setText(index.Instances);
    }
    m_logging->setCurrentIndex(int(index.Logging));
    // These toggles run updateEnabling in between, which may disable a box that comes later.
    // setChecked works on disabled boxes too, so such a box still takes its value.
    m_online->setChecked(index.Online);
    m_bitmap->setChecked(index.Bitmap);
    m_reverse->setChecked(index.Reverse);
    m_noSort->setChecked(index.NoSort);
    m_functionText->setText(index.Expression);
    m_compressColumns->setText(QString::number(index.PrefixLength));
    // A new index keeps the designed defaults where it sets nothing; an index that exists shows
    // exactly what it holds, so that an untouched box alters nothing.
    m_storage.Show(index.PhysicalAttributes, !m_alter);

    // From here on m_partitions is the index's own list: the one the grid rows point into, the one
    // the add and delete commands change, and the one FormToModel clones.
    m_partitions = index.Partitions.get();
    if (m_partitions->Count() > 0) {
        m_partitionClause->setCurrentIndex(
            index.PartitionKind == ipLocal && m_partitionClause->count() > 2 ? 2 : 1);
        Pages()->setTabVisible(Pages()->indexOf(m_partitionsPage), true);
        m_edited->PartitionRange = index.PartitionRange;
        // The key is read from the first partition, on the premise that the partitions of one
        // index share the same key columns. Items(0) exists because the count was tested above.
        for (const PartitionColumn &c : m_partitions->Items(0)->KeyColumns)
            AppendRow(m_partitionColumns, {c.ColumnName, c.ColumnType});
        QTableWidget *grid = index.PartitionRange ? m_rangePartitions : m_hashPartitions;
        for (int i = 0; i < m_partitions->Count(); ++i) {
            TIndexPartition *p = m_partitions->Items(i);
            const int row = AppendRow(grid, {p->Name, p->PhysicalAttributes.Tablespace});
            grid->item(row, 0)->setData(kPartitionRole, QVariant::fromValue(quintptr(p)));
        }
        if (!index.PartitionRange)
            m_partitionKinds->setCurrentIndex(1);
    } else if (index.PartitionKind == ipLocal && m_partitionClause->count() > 2) {
        // A local index may come without partitions of its own and still has to show as "Local",
        // provided the table check above offered that entry.
        m_partitionClause->setCurrentIndex(2);
    }
    m_loading = false;
}

// ---------------------------------------------------------------- enabling

void TTableIndexesFrm::updateEnabling()
{
    // Derives the enabled state of the controls from the check marks alone, so it can be called at
    // any time and in any order. It does not clear the mark of a box it disables; FormToModel does
    // that when the form is accepted.
    const bool nonPrimary = !m_primary->isChecked();
    const bool cluster = m_clusterIndex->isChecked();
    // Oracle has no unique bitmap index, so checking "Bitmap" forces "Non-unique". The toggle
    // re-enters this method with the condition now false, and that inner call does the whole job;
    // hence the return.
    if (m_bitmap->isChecked() && !m_nonUnique->isChecked()) {
        m_nonUnique->setChecked(true); // toggling calls back here
        return;
    }
    const bool parallel = m_parallel->isChecked();
    m_degree->setEnabled(parallel && nonPrimary);
    m_instances->setEnabled(parallel && nonPrimary);
    m_parallel->setEnabled(nonPrimary);
    m_compressColumns->setEnabled(m_compress->isChecked() && nonPrimary);
    // "Compute Statistics" and "Online" lock each other out: the one that is checked disables the
    // other, and unchecking it frees both. "Online" has further conditions: no compression, no
    // function and no cluster.
    m_computeStatistics->setEnabled(!m_online->isChecked() && nonPrimary);
    m_online->setEnabled(!m_computeStatistics->isChecked() && m_noCompress->isChecked()
        && !m_function->isChecked() && nonPrimary && !cluster);
    m_functionButton->setEnabled(m_function->isChecked());
    m_functionText->setEnabled(m_function->isChecked());
    m_noSort->setEnabled(
        !m_function->isChecked() && !m_reverse->isChecked() && !m_bitmap->isChecked() && !cluster);
    // The order of the tests is the precedence. "No Sorted" alone switches reverse off, "Function"
    // switches it back on, and "Bitmap" has the last word: with function and bitmap both checked
    // the value goes to true, then to false.
    bool reverse = !m_bitmap->isChecked() && !m_noSort->isChecked() && nonPrimary;
    if (m_function->isChecked())
        reverse = true;
    if (m_bitmap->isChecked())
        reverse = false;
    m_reverse->setEnabled(reverse && !cluster);
    m_keyCompression->setEnabled(!m_bitmap->isChecked() && nonPrimary && !cluster);
    m_bitmap->setEnabled(!cluster);
    m_function->setEnabled(!cluster);
    for (QWidget *w : {static_cast<QWidget *>(m_primary), static_cast<QWidget *>(m_unique),
             static_cast<QWidget *>(m_nonUnique), static_cast<QWidget *>(m_tableColumns),
             static_cast<QWidget *>(m_indexColumns)})
        w->setEnabled(!cluster);
    for (QPushButton *b : m_columnButtons)
        b->setEnabled(!cluster);
    // The alter rules come last because they override what was enabled above. Disabling
    // m_keyCompression takes the controls inside it along, so they need no entry of their own in
    // the list.
    if (!m_alter)
        return;
    // An index that exists changes its parallel settings, logging and segment attributes only.
    for (QWidget *w : std::initializer_list<QWidget *> {m_indexSchema, m_tableSchema, m_table, m_indexName,
             m_partitionClause, m_tableIndex, m_clusterIndex, m_primary, m_unique, m_nonUnique,
             m_tableColumns, m_indexColumns, m_function, m_functionText, m_functionButton, m_noSort,
             m_reverse, m_bitmap, m_online, m_keyCompression, m_availableColumns, m_partitionColumns,
             m_subpartitionColumns, m_computeStatistics})
        w->setEnabled(false);
    for (const QList<QPushButton *> &buttons :
        {m_columnButtons, m_partitionColumnButtons, m_partitionButtons})
        for (QPushButton *b : buttons)
            b->setEnabled(false);
}

// ---------------------------------------------------------------- table and clause changes

void TTableIndexesFrm::tableSchemaChanged()
{
    // The old value is restored at the end, not simply reset to false: modelToForm calls this in
    // the middle of its own loading, and ending that early would let the rest of the load act like
    // user input.
    const bool was = m_loading;
    m_loading = true;
    m_table->clear();
    m_tableColumns->setRowCount(0);
    m_indexColumns->setRowCount(0);
    m_tableColumnsOpen = false;
    const QString schema = m_tableSchema->currentText().trimmed();
    if (!schema.isEmpty() && m_original->Session) {
        // A combo box makes its first entry current as soon as it gets one. An empty entry in that
        // place keeps the first real table from being selected and its columns queried.
        m_table->addItem(QString());
        // The lists differ by clause. Among clusters only those of type INDEX are listed, because
        // a hash cluster takes no cluster index.
        const QString sql = m_indexClause == 0
            ? GetTableListQuery(schema)
            : QStringLiteral("SELECT * FROM sys.all_clusters  where OWNER = ") + QuoteLiteral(schema)
                + QStringLiteral(" and cluster_type = ") + QuoteLiteral(QStringLiteral("INDEX"));
        try {
            auto rows = QueryIntoTable(m_original->Session, sql);
            // The two views name the field differently. If it is missing, f is negative and the
            // loop condition stops before the first row.
            const int f = rows->fieldIndex(
                m_indexClause == 0 ? QStringLiteral("TABLE_NAME") : QStringLiteral("CLUSTER_NAME"));
            for (int r = 0; f >= 0 && r < rows->recordCount(); ++r)
                m_table->addItem(rows->rowText(r, f));
        } catch (const std::exception &) {
            // The name can still be typed.
        }
        // Leaves no entry selected and no text, so the user has to pick a name; a leftover one
        // would belong to the schema shown before.
        m_table->setCurrentIndex(-1);
        m_table->setEditText(QString());
    }
    m_loading = was;
    if (!m_loading)
        Pages()->setCurrentIndex(0);
}

void TTableIndexesFrm::tableChanged()
{
    // Tells showPartitionsPage that its available columns are out of date.
    m_columnsChanged = true;
    m_tableColumns->setRowCount(0);
    m_indexColumns->setRowCount(0);
    m_tableColumnsOpen = false;
    const QString table = m_table->currentText().trimmed();
    // A cluster index names no columns, so there is nothing to read. Returning here leaves
    // m_tableColumnsOpen false, and AddColumn then refuses to move anything.
    if (table.isEmpty() || m_indexClause != 0 || !m_original->Session)
        return;
    try {
        auto rows = QueryIntoTable(
            m_original->Session, GetColumnsQuery(table, m_tableSchema->currentText().trimmed()));
        const int name = rows->fieldIndex(QStringLiteral("COLUMN_NAME"));
        const int type = rows->fieldIndex(QStringLiteral("DATA_TYPE"));
        for (int r = 0; name >= 0 && r < rows->recordCount(); ++r)
            AppendRow(
                m_tableColumns, {rows->rowText(r, name), type >= 0 ? rows->rowText(r, type) : QString()});
        // Set after the last row has been read: if the query throws, the flag stays false and the
        // column moves stay off. This runs on each change of the typed text, so a failure is an
        // ordinary event here.
        m_tableColumnsOpen = true;
    } catch (const std::exception &) {
        // A table the user is still typing has no columns yet.
    }
    if (!m_loading)
        Pages()->setCurrentIndex(0);
}

void TTableIndexesFrm::indexClauseChanged()
{
    const int clause = m_clusterIndex->isChecked() ? 1 : 0;
    const int partitionsPage = Pages()->indexOf(m_partitionsPage);
    if (clause == 1) {
        // A cluster index cannot be partitioned, so the choice goes back to "Non-Partitioned" and
        // the page is hidden.
        m_partitionClause->setCurrentIndex(0);
        Pages()->setTabVisible(partitionsPage, false);
    } else {
        Pages()->setTabVisible(partitionsPage, m_partitionClause->currentIndex() != 0);
    }
    m_partitionClause->setEnabled(clause == 0 && !m_alter);
    if (clause != m_indexClause) {
        // Must be updated before tableSchemaChanged runs, because that method reads it to choose
        // between the table query and the cluster query. The comparison above keeps the list and
        // the chosen columns from being cleared when the clause did not really change.
        m_indexClause = clause;
        m_tableLabel->setText(
            clause == 0 ? QStringLiteral("Table Name :") : QStringLiteral("Cluster Name :"));
        tableSchemaChanged();
    }
    updateEnabling();
}

void TTableIndexesFrm::partitionClauseChanged()
{
    // Hiding the page leaves its grids as they are, so switching to "Non-Partitioned" and back
    // brings the same rows up again.
    Pages()->setTabVisible(Pages()->indexOf(m_partitionsPage), m_partitionClause->currentIndex() != 0);
}

void TTableIndexesFrm::functionButton()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, say("strIndexFunctionTitle", "Index Function"),
        say("strIndexFunctionPrompt", "Enter complete expression for index"), QLineEdit::Normal,
        m_functionText->text(), &ok);
    // A cancelled prompt returns an empty string; taking it without testing ok would erase the
    // expression.
    if (ok)
        m_functionText->setText(text);
}

// ---------------------------------------------------------------- column moves

void TTableIndexesFrm::AddColumn()
{
    const int row = currentRowOf(m_tableColumns);
    // The grid is tested as well as the flag because a double click reaches this method without
    // going through the buttons.
    if (!m_tableColumnsOpen || row < 0 || !m_tableColumns->isEnabled())
        return;
    // One past the highest SORT: a count-based number could equal a value "Up" or "Dw" gave and
    // put the new column among the others.
    double sort = 0;
    // With columns at 20 and 21 after a move, the next one gets 31 and lands last. The first
    // column of an empty grid gets 0 + 10 = 10.
    for (int r = 0; r < m_indexColumns->rowCount(); ++r)
        sort = std::max(sort, m_indexColumns->item(r, 0)->data(kSortRole).toDouble());
    // Read before removeRow below deletes the cells.
    const QStringList texts = rowTexts(m_tableColumns, row);
    const int added = AppendRow(m_indexColumns, {texts.value(0), texts.value(1), QStringLiteral("Asc")});
    m_indexColumns->item(added, 0)->setData(kSortRole, sort + 10);
    m_tableColumns->removeRow(row);
    m_columnsChanged = true;
}

void TTableIndexesFrm::AddAllColumns()
{
    while (m_tableColumnsOpen && m_tableColumns->rowCount() > 0) {
        // Taking the top row each time gives the index columns the order of the table's columns.
        m_tableColumns->setCurrentCell(0, 0);
        AddColumn();
    }
}

void TTableIndexesFrm::RemoveColumn()
{
    const int row = currentRowOf(m_indexColumns);
    if (row < 0 || !m_indexColumns->isEnabled())
        return;
    const QStringList texts = rowTexts(m_indexColumns, row);
    // The column comes back at the end of the table list, not at its old place, and its order and
    // sort number are dropped. The gap it leaves among the other sort numbers does no harm, as
    // they are only compared with each other.
    AppendRow(m_tableColumns, {texts.value(0), texts.value(1)});
    m_indexColumns->removeRow(row);
    m_columnsChanged = true;
}

void TTableIndexesFrm::RemoveAllColumns()
{
    while (m_indexColumns->rowCount() > 0) {
        m_indexColumns->setCurrentCell(0, 0);
        RemoveColumn();
    }
}

void TTableIndexesFrm::MoveColumnUp()
{
    const int row = currentRowOf(m_indexColumns);
    if (row < 0)
        return;
    const int from = row > 0 ? row - 1 : row;
    // Takes the number of the row above less 1. With 10, 20, 30, moving the third row up gives 20
    // - 1 = 19, and sorting yields 10, 19, 30. The first row reads its own number and subtracts 0,
    // so it stays where it is.
    const double sort = m_indexColumns->item(from, 0)->data(kSortRole).toDouble() - (row > 0 ? 1 : 0);
    m_indexColumns->item(row, 0)->setData(kSortRole, sort);
    sortIndexColumns();
}

void TTableIndexesFrm::MoveColumnDown()
{
    const int row = currentRowOf(m_indexColumns);
    if (row < 0)
        return;
    const bool last = row == m_indexColumns->rowCount() - 1;
    // The mirror of MoveColumnUp: with 10, 20, 30, moving the first row down gives 20 + 1 = 21,
    // and sorting yields 20, 21, 30. The last row gets its own number back.
    const double sort
        = m_indexColumns->item(last ? row : row + 1, 0)->data(kSortRole).toDouble() + (last ? 0 : 1);
    m_indexColumns->item(row, 0)->setData(kSortRole, sort);
    sortIndexColumns();
}

// Puts the rows in SORT order, the moved row staying the current one.
void TTableIndexesFrm::sortIndexColumns()
{
    struct TRow
    {
        QStringList Texts;
        double Sort;
        bool Current;
    };
    std::vector<TRow> rows;
    // Has to be read before the grid is emptied, which loses the current cell. The flag travels
    // with the row through the sort, so repeated clicks on "Up" keep moving the same column.
    const int current = currentRowOf(m_indexColumns);
    for (int r = 0; r < m_indexColumns->rowCount(); ++r)
        rows.push_back({rowTexts(m_indexColumns, r), m_indexColumns->item(r, 0)->data(kSortRole).toDouble(),
            r == current});
    // Stable, because moves can produce equal numbers: with 10 and 11, moving a third row above
    // the 11 gives it 10 too, and it must stay behind the row that already had 10.
    std::stable_sort(rows.begin(), rows.end(), [](const TRow &a, const TRow &b) { return a.Sort < b.Sort; });
    // Clearing the grid destroys its items and with them the sort numbers, so both the texts and
    // the number are written again for each row.
    m_indexColumns->setRowCount(0);
    for (const TRow &row : rows) {
        const int r = AppendRow(m_indexColumns, row.Texts);
        m_indexColumns->item(r, 0)->setData(kSortRole, row.Sort);
        if (row.Current)
            m_indexColumns->setCurrentCell(r, 0);
    }
}

QStringList TTableIndexesFrm::IndexColumnSorts() const
{
    // One entry per row in grid order, such as "ID=10" and "NAME=19", which makes both the order
    // and the numbers behind it visible to a caller.
    QStringList out;
    for (int r = 0; r < m_indexColumns->rowCount(); ++r)
        out << CellText(m_indexColumns, r, 0) + QLatin1Char('=')
                + QString::number(m_indexColumns->item(r, 0)->data(kSortRole).toDouble());
    return out;
}

// ---------------------------------------------------------------- partitions page

void TTableIndexesFrm::showPartitionsPage()
{
    if (m_columnsChanged && !m_alter) {
        // Emptied so that the loop at the end refills it in the present order of the index
        // columns. Without a change it is left as the user arranged it.
        m_availableColumns->setRowCount(0);
        // Partition columns no longer among the index columns go below; those that are stay.
    }
    // Runs from the last row up, since removing a row shifts those below it. In alter mode nothing
    // is removed: index columns that are expressions may be absent from m_indexColumns although
    // the loaded partition key is valid.
    for (QTableWidget *grid : {m_availableColumns, m_partitionColumns, m_subpartitionColumns})
        for (int r = grid->rowCount() - 1; r >= 0; --r)
            if (!hasColumn(m_indexColumns, CellText(grid, r, 0)) && !m_alter)
                grid->removeRow(r);
    // Afterwards each index column stands in one of the three grids. Take index columns A, B and C
    // with A in the partition key: A is found there and skipped, and B and C become available.
    for (int r = 0; r < m_indexColumns->rowCount(); ++r) {
        const QString name = CellText(m_indexColumns, r, 0);
        if (!hasColumn(m_availableColumns, name) && !hasColumn(m_partitionColumns, name)
            && !hasColumn(m_subpartitionColumns, name))
            AppendRow(m_availableColumns, {name, CellText(m_indexColumns, r, 1)});
    }
    m_columnsChanged = false;
}

bool TTableIndexesFrm::dropPartitionsFor(const char *key, const char *text, QTableWidget *grid)
{
    // True means the caller may go on. An empty grid asks nothing; a refusal returns false with
    // rows and partitions untouched.
    if (grid->rowCount() == 0)
        return true;
    if (!ask(say(key, text)))
        return false;
    // The rows go before the partitions they point to, so no row of this grid is left holding the
    // address of a cleared partition.
    grid->setRowCount(0);
    m_partitions->Clear();
    return true;
}

void TTableIndexesFrm::AddPartitionColumn(bool subpartition, bool all)
{
    movePartitionColumns(m_availableColumns, subpartition ? m_subpartitionColumns : m_partitionColumns, all);
}

void TTableIndexesFrm::RemovePartitionColumn(bool subpartition, bool all)
{
    movePartitionColumns(subpartition ? m_subpartitionColumns : m_partitionColumns, m_availableColumns, all);
}

// A move between the available columns and a partition key changes the key: the partitions
// defined on it go first, once the user agrees.
void TTableIndexesFrm::movePartitionColumns(QTableWidget *source, QTableWidget *target, bool all)
{
    // Nothing would move, so the user must not be asked to give up the partitions for it.
    if (source->rowCount() == 0)
        return;
    // The user sees one question at most: partitionTypeCheck keeps range and hash rows from
    // existing side by side, and an empty grid passes without asking.
    for (QTableWidget *grid : {m_rangePartitions, m_hashPartitions})
        if (!dropPartitionsFor("strDeleteAllPartitions",
                "This operation requires that all partitions be deleted. Continue ?", grid))
            return;
    do {
        // With all set, row 0 is taken until the source is empty, which keeps the column order.
        // Otherwise the body runs once, and the row is valid because the source was tested above.
        const int row = all ? 0 : currentRowOf(source);
        AppendRow(target, rowTexts(source, row));
        source->removeRow(row);
    } while (all && source->rowCount() > 0);
}

bool TTableIndexesFrm::partitionTypeCheck(bool range)
{
    // An index is partitioned by range or by hash, not both, so adding one kind first clears the
    // grid of the other: range true looks at the hash rows.
    return range ? dropPartitionsFor("strHashPartitionsDefined",
               "Hash partitions definitioned. Remove them and proceed ?", m_hashPartitions)
                 : dropPartitionsFor("strRangePartitionsDefined",
                     "Range partitions definitioned. Remove them and proceed ?", m_rangePartitions);
}

bool TTableIndexesFrm::needPartitionColumns()
{
    // New partitions copy their key from this grid, so both add commands call this before they
    // create anything.
    if (m_partitionColumns->rowCount() > 0)
        return true;
    warn(say("strSelectPartitionColumns", "You must select partition columns."));
    return false;
}

TIndexPartition *TTableIndexesFrm::partitionOfRow(const QTableWidget *grid, int row) const
{
    // A row of -1, which currentRowOf gives for an empty grid, ends here as a null result, so
    // callers need a single test.
    const QTableWidgetItem *item = row >= 0 && row < grid->rowCount() ? grid->item(row, 0) : nullptr;
    if (!item)
        return nullptr;
    // The stored address is compared with the list entries and not followed before a match is
    // found, so an outdated one yields null.
    auto *p = reinterpret_cast<TIndexPartition *>(item->data(kPartitionRole).value<quintptr>());
    // Only a partition the list still holds.
    for (int i = 0; p && i < m_partitions->Count(); ++i)
        if (m_partitions->Items(i) == p)
            return p;
    return nullptr;
}

void TTableIndexesFrm::AddRangePartition()
{
    if (!needPartitionColumns() || !partitionTypeCheck(true))
        return;
    // Counts up even if the dialog is then cancelled, so positions may skip a number but two
    // partitions added here do not share one.
    ++m_nextPartition;
    auto p = std::make_unique<TIndexPartition>();
    p->Position = m_nextPartition;
    // Each key column starts with the upper bound MAXVALUE, which the partition dialog lets the
    // user replace.
    for (int r = 0; r < m_partitionColumns->rowCount(); ++r)
        p->AddKeyColumn({CellText(m_partitionColumns, r, 0), CellText(m_partitionColumns, r, 1),
            QStringLiteral("MAXVALUE")});
    TTableIndexPartitionFrm dialog(this);
    if (dialog.Run(p.get())) {
        // Taken before the move, since p is null afterwards and the row still needs the name, the
        // tablespace and the address. If the dialog is cancelled, p keeps ownership and frees the
        // partition.
        TIndexPartition *added = p.get();
        m_partitions->Add(std::move(p));
        const int row = AppendRow(m_rangePartitions, {added->Name, added->PhysicalAttributes.Tablespace});
        m_rangePartitions->item(row, 0)->setData(kPartitionRole, QVariant::fromValue(quintptr(added)));
        m_rangePartitions->setCurrentCell(row, 0);
    }
    m_edited->PartitionRange = true;
}

void TTableIndexesFrm::EditRangePartition()
{
    const int row = currentRowOf(m_rangePartitions);
    TIndexPartition *p = partitionOfRow(m_rangePartitions, row);
    if (!p)
        return;
    TTableIndexPartitionFrm dialog(this);
    // The partition itself is edited in place; what is left to do after "Ok" is to bring the two
    // visible cells in line with it.
    if (dialog.Run(p)) {
        m_rangePartitions->item(row, 0)->setText(p->Name);
        m_rangePartitions->item(row, 1)->setText(p->PhysicalAttributes.Tablespace);
    }
}

void TTableIndexesFrm::DeleteRangePartition()
{
    const int row = currentRowOf(m_rangePartitions);
    if (row < 0)
        return;
    // The partition stays in the list and is only marked, while its row disappears. livePartitions
    // and columnProblem skip marked ones, so a deleted partition's name can be used again. The
    // mark must come before removeRow, as the address is read from the row.
    if (TIndexPartition *p = partitionOfRow(m_rangePartitions, row))
        p->Dropped = true;
    m_rangePartitions->removeRow(row);
}

void TTableIndexesFrm::AddHashPartitions()
{
    if (!needPartitionColumns() || !partitionTypeCheck(false))
        return;
    // The names go on from the highest number given: counting the rows would give a deleted
    // row's successor's name again (ORA-14013).
    const QString prefix = m_indexName->text().trimmed().toUpper() + QStringLiteral("_HP");
    // Appending the row and storing the address both raise itemChanged; without this, storeHashRow
    // would run on rows still being built.
    m_loading = true;
    for (int i = 1; i <= m_quantity->value(); ++i) {
        auto p = std::make_unique<TIndexPartition>();
        p->Position = i;
        // The bound is left empty: rows are spread over hash partitions by a hash value, so there
        // is no upper limit to give.
        for (int r = 0; r < m_partitionColumns->rowCount(); ++r)
            p->AddKeyColumn(
                {CellText(m_partitionColumns, r, 0), CellText(m_partitionColumns, r, 1), QString()});
        // The new row is appended within the same pass, so the next pass already sees this name in
        // the grid and goes on from it.
        p->Name = prefix + QString::number(NextNameNumber(m_hashPartitions, 0, prefix, 0));
        TIndexPartition *added = p.get();
        m_partitions->Add(std::move(p));
        const int row = AppendRow(m_hashPartitions, {added->Name, QString()});
        m_hashPartitions->item(row, 0)->setData(kPartitionRole, QVariant::fromValue(quintptr(added)));
    }
    m_loading = false;
    m_edited->PartitionRange = false;
}

void TTableIndexesFrm::DeleteHashPartition()
{
    const int row = currentRowOf(m_hashPartitions);
    if (row < 0)
        return;
    if (TIndexPartition *p = partitionOfRow(m_hashPartitions, row))
        p->Dropped = true;
    m_hashPartitions->removeRow(row);
}

void TTableIndexesFrm::storeHashRow(int row)
{
    TIndexPartition *p = partitionOfRow(m_hashPartitions, row);
    if (!p)
        return;
    // A hash partition of an index takes no segment attributes but a tablespace, so the rest is
    // reset. Typing "users" stores USERS in the partition; the cell keeps the text as typed.
    p->PhysicalAttributes = TPhsicalAttributes();
    p->PhysicalAttributes.Tablespace = CellText(m_hashPartitions, row, 1).toUpper();
    p->Name = CellText(m_hashPartitions, row, 0).toUpper();
}

int TTableIndexesFrm::livePartitions() const
{
    int live = 0;
    // Dropped partitions remain in the list, so Count() would let a global index through after the
    // user had deleted its last partition. Three partitions with one dropped count as 2.
    for (int i = 0; i < m_partitions->Count(); ++i)
        live += m_partitions->Items(i)->Dropped ? 0 : 1;
    return live;
}

// ---------------------------------------------------------------- form to model

QString TTableIndexesFrm::columnProblem() const
{
    const int columns = m_indexColumns->rowCount();
    // The first problem found comes back as text, and an empty string means there is none. The
    // prefix is tested only while the compression group is enabled, because FormToModel resets a
    // disabled group anyway.
    if (m_compress->isChecked() && m_keyCompression->isEnabled() && BoxNumber(m_compressColumns) > 0) {
        // Oracle compresses at most all key columns, of a unique key all but the last (ORA-25194).
        const int most = m_unique->isChecked() ? columns - 1 : columns;
        if (BoxNumber(m_compressColumns) > most)
            return RangeMessage(say("strCompressColumns", "Key Compression columns"), 0, std::max(0, most));
    }
    QStringList names;
    for (int i = 0; i < m_partitions->Count(); ++i) {
        const TIndexPartition *p = m_partitions->Items(i);
        if (p->Dropped)
            continue;
        // Names are compared exactly as stored, and partitions marked as dropped were passed over
        // above.
        if (p->Name.isEmpty() || names.contains(p->Name))
            return say("strPartitionNamesUnique", "Every partition needs a name of its own");
        names << p->Name;
    }
    return {};
}

bool TTableIndexesFrm::FormToModel()
{
    const bool tableIndex = m_tableIndex->isChecked();
    const bool global = m_partitionClause->currentIndex() == 1;
    // The conditions are listed in the order the user should hear about them, and the first that
    // holds is the one reported. All tests of this method come before it changes a control or
    // m_edited, so a refused form leaves both as they were.
    const struct
    {
        bool Fails;
        const char *Key, *Text;
    } checks[] = {
        {m_indexName->text().trimmed().isEmpty(), "strIndexNameRequired", "Index Name must be specified"},
        // The columns of an index that exists are not edited here: a function-based or
        // descending index loads its columns as expressions that match no table column.
        {!m_alter && tableIndex && m_indexColumns->rowCount() == 0, "strIndexColumnsRequired",
            "Index Columns must be required"},
        {!m_alter && tableIndex && m_table->currentText().trimmed().isEmpty(), "strTableNameRequired",
            "Table name must be specified"},
        {!m_alter && !tableIndex && m_table->currentText().trimmed().isEmpty(), "strClusterNameRequired",
            "Cluster name must be specified"},
        {!m_alter && m_function->isChecked() && m_functionText->text().trimmed().isEmpty(),
            "strIndexFunctionRequired", "Index Function must be required"},
        // A local index may take its table's partitions; a global one has none but its own.
        {!m_alter && global && livePartitions() == 0, "strGlobalPartitionsRequired",
            "You must name the parttions for a globally partitioned index."},
    };
    for (const auto &c : checks)
        if (c.Fails) {
            warn(say(c.Key, c.Text));
            return false;
        }
    const QString problem = m_storage.Problem();
    if (!problem.isEmpty()) {
        warn(problem);
        return false;
    }
    if (m_parallel->isChecked() && m_parallel->isEnabled()) {
        for (QLineEdit *box : {m_degree, m_instances}) {
            bool ok = false;
            // Parsed as 64 bits so that 3000000000 is read and refused; toInt would fail on it and
            // let it pass like a word. Words such as DEFAULT and empty boxes are let through here
            // and left to numberText.
            const qlonglong n = box->text().trimmed().toLongLong(&ok);
            if (!box->text().trimmed().isEmpty() && ok && (n < 0 || n > 32767)) {
                warn(RangeMessage(
                    box == m_degree ? QStringLiteral("Degree") : QStringLiteral("Instances"), 0, 32767));
                return false;
            }
        }
    }
    if (!m_alter) {
        const QString columns = columnProblem();
        if (!columns.isEmpty()) {
            warn(columns);
            return false;
        }
    }

    // A box that became disabled keeps its mark: check "Online", then "Compress", and "Online" is
    // grey but still checked. Clearing such marks keeps options out of the new index that the form
    // no longer offers.
    for (QCheckBox *c :
        {m_computeStatistics, m_online, m_parallel, m_bitmap, m_reverse, m_noSort, m_function})
        if (!c->isEnabled() && !(m_alter && c == m_parallel))
            c->setChecked(false);
    if (!m_keyCompression->isEnabled() && !m_alter)
        m_noCompress->setChecked(true);

    TTableIndex &e = *m_edited;
    // Unquoted names are stored in upper case by Oracle, so the typed names are folded the same
    // way.
    e.Name = m_indexName->text().trimmed().toUpper();
    e.Owner = m_indexSchema->currentText().trimmed().toUpper();
    e.TableOwner = m_tableSchema->currentText().trimmed().toUpper();
    e.TableName = m_table->currentText().trimmed().toUpper();
    e.OnCluster = !tableIndex;
    e.IsUnique = m_unique->isChecked() && tableIndex;
    // With no entry selected the index is -1, which would wrap to 255 in a quint8; qMax turns it
    // into 0, not partitioned.
    e.PartitionKind = quint8(qMax(0, m_partitionClause->currentIndex()));
    e.Parallel = m_parallel->isChecked();
    e.Degree = numberText(m_degree, m_original->Degree);
    e.Instances = numberText(m_instances, m_original->Instances);
    e.ComputeStatistics = m_computeStatistics->isChecked();
    e.Online = m_online->isChecked();
    e.Logging = TLoggingMode(qMax(0, m_logging->currentIndex()));
    e.Bitmap = m_bitmap->isChecked();
    e.Reverse = m_reverse->isChecked();
    e.NoSort = m_noSort->isChecked();
    e.FunctionBased = m_function->isChecked();
    // The text box may still hold an expression typed before "Function" was unchecked; it is left
    // out then.
    e.Expression = m_function->isChecked() ? m_functionText->text().trimmed() : QString();
    e.Compress = m_compress->isChecked();
    e.PrefixLength = BoxNumber(m_compressColumns);
    // Starts a new list, because this method can run more than once on the same m_edited and would
    // otherwise append the columns again.
    e.Columns = std::make_unique<TColumnList>();
    if (m_alter) {
        for (int i = 0; i < m_original->Columns->Count(); ++i) {
            // Copied from the original and not from the grid, which lacks columns that matched no
            // table column.
            auto c = std::make_unique<TColumn>(*m_original->Columns->Items(i));
            e.Columns->Add(std::move(c));
        }
    } else {
        for (int r = 0; r < m_indexColumns->rowCount(); ++r) {
            auto c = std::make_unique<TColumn>();
            c->Name = CellText(m_indexColumns, r, 0);
            c->DataType = CellText(m_indexColumns, r, 1);
            c->Descending = CellText(m_indexColumns, r, 2) == QLatin1String("Desc");
            e.Columns->Add(std::move(c));
        }
    }
    QStringList subpartitionColumns;
    for (int r = 0; r < m_subpartitionColumns->rowCount(); ++r)
        subpartitionColumns << CellText(m_subpartitionColumns, r, 0);
    // Joined without spaces, as in "ID,REGION"; an empty grid gives an empty string.
    m_partitions->SubpartitionColumns = subpartitionColumns.join(QLatin1Char(','));
    // The edited index sees the dialog's list through a clone that shares its partitions: the
    // list itself stays the index's own.
    e.Partitions = m_partitions->Clone();
    e.PartitionNaming = m_userNamed->isChecked() ? UserNamedPartitions() : QStringLiteral("System Named");
    m_storage.Read(e.PhysicalAttributes);
    return true;
}

bool TTableIndexesFrm::validate()
{
    return FormToModel();
}

QString TTableIndexesFrm::script() const
{
    // Needs a successful FormToModel beforehand, as m_edited holds little more than the session
    // until then. Altering compares the original with the edited index; creating uses the edited
    // one alone.
    return m_alter ? TTableIndex::GetAlterScript(*m_original, *m_edited) : m_edited->GetCreateScript();
}

int TTableIndexesFrm::execute(const QString &script)
{
    // An alter that changes nothing has an empty script. The user is told so and 0 is returned
    // without the database being called.
    if (m_alter && script.trimmed().isEmpty()) {
        // Nothing was changed: there is nothing to run, and nothing to report as done.
        warn(say("strNothingToAlter", "Nothing has been changed."));
        return 0;
    }
    return m_alter ? m_edited->ExecuteAlter(script) : m_edited->ExecuteCreate(script);
}
