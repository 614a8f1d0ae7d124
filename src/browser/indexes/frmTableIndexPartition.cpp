/*
 * Edits one index partition that belongs to the caller. Run calls Open, which copies the partition
 * into the boxes and grids, and then waits for the dialog to close. Ok goes to Accept, which
 * checks every page before it writes anything back, so a refused or cancelled dialog leaves the
 * partition as it was. An empty partition name marks a new partition and decides what may be
 * edited. Warnings go through one message box hook shared by all instances.
 */
#include "browser/indexes/frmTableIndexPartition.h"

#include "browser/sequences/ObjectForms.h"
#include "dbaccess/Translate.h"
#include "model/OraPartitions.h"
#include "platform/FormSetup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Returns a reference to a function-local static, so SetMessageBox can replace the hook before any
// dialog exists, and a replacement stays in force for dialogs opened later.
TMessageBoxFn &messageBoxHook()
{
    static TMessageBoxFn fn;
    return fn;
}

// Positions in m_columns; they must follow the order of the captions passed to ListGrid in the
// constructor. Only colBound is editable there.
enum { colName = 0, colType = 1, colBound = 2 };

} // namespace

void TTableIndexPartitionFrm::SetMessageBox(TMessageBoxFn fn)
{
    messageBoxHook() = std::move(fn);
}

void TTableIndexPartitionFrm::warn(const QString &text)
{
    ShowMessageBox(messageBoxHook(), this, QMessageBox::Warning, QStringLiteral("Warning"), text);
}

TTableIndexPartitionFrm::TTableIndexPartitionFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TableIndexPartitionFrm"));
    setWindowTitle(QStringLiteral("Partition"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcPartition"));
    layout->addWidget(m_pages, 1);

    // General
    auto *general = new QWidget(m_pages);
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto *generalForm = new QFormLayout(general);
    m_name = NameBox(general, "edtPartitionName");
    auto *nameLabel = new QLabel(QStringLiteral("Partition Name :"), general);
    nameLabel->setObjectName(QStringLiteral("lblPartitionName"));
    generalForm->addRow(nameLabel, m_name);
    m_columns = ListGrid(general, "gridColumns",
        {QStringLiteral("Column Name"), QStringLiteral("Data Type"), QStringLiteral("Upper Bound")},
        {colBound});
    m_columns->setColumnWidth(colName, 150);
    m_columns->setColumnWidth(colType, 110);
    generalForm->addRow(m_columns);
    m_pages->addTab(general, QStringLiteral("General"));

    // Storage
    auto *storage = new QWidget(m_pages);
    storage->setObjectName(QStringLiteral("tsStorage"));
    auto *storageLayout = new QHBoxLayout(storage);
    auto *left = new QFormLayout;
    left->setLabelAlignment(Qt::AlignRight);
    // The designed starting value of the number boxes, which Open leaves standing for a new
    // partition without values.
    const QString zero = QStringLiteral("0");
    m_storage.AddSpaceRows(left, storage, true, "Tablespace :", zero, zero, zero);
    m_logging = new QComboBox(storage);
    m_logging->setObjectName(QStringLiteral("cbLogging"));
    // The item order mirrors TLoggingMode, because Open and Accept convert between the index and
    // the enum by a plain cast.
    m_logging->addItems({QStringLiteral("Default"), QStringLiteral("Logging"), QStringLiteral("No Logging")});
    auto *loggingLabel = new QLabel(QStringLiteral("Logging :"), storage);
    loggingLabel->setObjectName(QStringLiteral("lblLogging"));
    left->addRow(loggingLabel, m_logging);
    storageLayout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(m_storage.AddStorageGroup(storage));
    right->addStretch(1);
    storageLayout->addLayout(right, 1);
    // Tab positions follow the order of the addTab calls: 0 General, 1 Storage, 2 Hash
    // Subpartition. Accept jumps to a page by these numbers, so moving a tab means changing them
    // too.
    m_pages->addTab(storage, QStringLiteral("Storage"));

    // Hash Subpartition
    m_hashPage = new QWidget(m_pages);
    m_hashPage->setObjectName(QStringLiteral("tsHashSubpartition"));
    auto *hashLayout = new QVBoxLayout(m_hashPage);
    m_subpartitions = ListGrid(m_hashPage, "gridSubpartitions",
        {QStringLiteral("Partition Name"), QStringLiteral("Tablespace Name")}, {1});
    m_subpartitions->setColumnWidth(0, 200);
    SetTablespaceColumn(m_subpartitions, 1);
    hashLayout->addWidget(m_subpartitions, 1);
    auto *controls = new QHBoxLayout;
    auto *naming = new QGroupBox(m_hashPage);
    naming->setObjectName(QStringLiteral("rgNaming"));
    auto *namingLayout = new QHBoxLayout(naming);
    m_userNamed = new QRadioButton(QStringLiteral("User Named"), naming);
    m_userNamed->setObjectName(QStringLiteral("rbUserNamed"));
    m_userNamed->setChecked(true);
    m_systemNamed = new QRadioButton(QStringLiteral("System Named"), naming);
    m_systemNamed->setObjectName(QStringLiteral("rbSystemNamed"));
    namingLayout->addWidget(m_userNamed);
    namingLayout->addWidget(m_systemNamed);
    controls->addWidget(naming);
    auto *quantityLabel = new QLabel(QStringLiteral("Quantity :"), m_hashPage);
    quantityLabel->setObjectName(QStringLiteral("lblQuantity"));
    m_quantity = new QSpinBox(m_hashPage);
    m_quantity->setObjectName(QStringLiteral("edtQuantity"));
    // The lower limit of 1 means a click on Add yields at least one row, the upper one that it
    // yields at most 100.
    m_quantity->setRange(1, 100);
    m_quantity->setValue(1);
    controls->addWidget(quantityLabel);
    controls->addWidget(m_quantity);
    controls->addStretch(1);
    m_add = new QPushButton(QStringLiteral("Add"), m_hashPage);
    m_add->setObjectName(QStringLiteral("btnAddSubpartition"));
    m_delete = new QPushButton(QStringLiteral("Delete"), m_hashPage);
    m_delete->setObjectName(QStringLiteral("btnDeleteSubpartition"));
    controls->addWidget(m_add);
    controls->addWidget(m_delete);
    hashLayout->addLayout(controls);
    m_pages->addTab(m_hashPage, QStringLiteral("Hash Subpartition"));
    connect(m_add, &QPushButton::clicked, this, &TTableIndexPartitionFrm::AddSubpartitions);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no cell is current, for instance in an empty grid; the click then
        // does nothing.
        if (m_subpartitions->currentRow() >= 0)
            m_subpartitions->removeRow(m_subpartitions->currentRow());
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Connected to Accept and not to QDialog::accept, so the dialog closes only after the checks
    // have passed.
    connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    PrepareForm(this);
    resize(620, 440);
}

// Keeps the pointer without owning it; the partition has to live until Accept has written to it or
// the dialog is dismissed.
void TTableIndexPartitionFrm::Open(TIndexPartition *partition)
{
    Q_ASSERT(partition);
    m_partition = partition;
    m_pages->setCurrentIndex(0);
    m_name->setText(partition->Name);
    // A new partition shows the designed "0" where it has no value yet; a defined one shows
    // exactly what it holds, so that an unchanged box changes nothing.
    m_storage.Show(partition->PhysicalAttributes, partition->Name.isEmpty());
    m_logging->setCurrentIndex(int(partition->Logging));
    // Clears rows left from an earlier Open, since AppendRow only adds.
    m_columns->setRowCount(0);
    for (const PartitionColumn &c : partition->KeyColumns)
        AppendRow(m_columns, {c.ColumnName, c.ColumnType, c.BoundValue});
    m_subpartitions->setRowCount(0);
    for (const SubpartitionColumn &s : partition->Subpartitions)
        AppendRow(m_subpartitions, {s.SubpartitionName, s.SubpartitionTablespace});
    // The bounds and subpartitions of a partition that exists are not changed here.
    const bool fresh = partition->Name.isEmpty();
    m_columns->setEnabled(fresh);
    m_hashPage->setEnabled(fresh);
}

// Returns true only if Accept has stored the values; a null partition returns false without
// showing the dialog.
bool TTableIndexPartitionFrm::Run(TIndexPartition *partition)
{
    if (!partition)
        return false;
    Open(partition);
    return exec() == QDialog::Accepted;
}

// Appends as many named rows as the quantity box says, leaving the tablespace for the user to
// choose. The prefix is trimmed and uppercased just as Accept does with the partition name, so
// both carry the same spelling.
void TTableIndexPartitionFrm::AddSubpartitions()
{
    if (m_columns->rowCount() == 0) {
        warn(TranslateString(QStringLiteral("strSelectPartitionColumns"),
            QStringLiteral("You must select partition columns.")));
        return;
    }
    // One past the highest number given so far, so that a row deleted before does not leave its
    // name to be given twice.
    const QString prefix = m_name->text().trimmed().toUpper() + QStringLiteral("SUB_");
    // The number is worked out anew in each pass because the row just added raises the highest
    // one. With the name "p1", rows P1SUB_1 and P1SUB_3 and a quantity of 2, the new rows are
    // P1SUB_4 and P1SUB_5.
    for (int i = 0; i < m_quantity->value(); ++i)
        AppendRow(m_subpartitions, {prefix + QString::number(NextNameNumber(m_subpartitions, 0, prefix, 1))});
}

// Checks first, stores second. Each failed check brings up the page concerned, warns and returns
// false with the dialog still open and the partition unchanged; a new check therefore belongs
// above the first write to p.
bool TTableIndexPartitionFrm::Accept()
{
    if (!m_partition)
        return false;
    const QString name = m_name->text().trimmed().toUpper();
    if (name.isEmpty()) {
        m_pages->setCurrentIndex(0);
        warn(TranslateString(
            QStringLiteral("strPartitionNameRequired"), QStringLiteral("Partition Name must be specified")));
        return false;
    }
    // Collected in row order, so that bounds.at(r) belongs to grid row r when the values are
    // stored.
    QStringList bounds;
    for (int r = 0; r < m_columns->rowCount(); ++r) {
        const QString bound = CellText(m_columns, r, colBound);
        if (bound.isEmpty()) {
            m_pages->setCurrentIndex(0);
            warn(TranslateString(QStringLiteral("strUpperBoundRequired"),
                QStringLiteral("Upper bound required for columns.")));
            return false;
        }
        bounds << bound;
    }
    const QString problem = m_storage.Problem();
    if (!problem.isEmpty()) {
        m_pages->setCurrentIndex(1);
        warn(problem);
        return false;
    }
    QStringList subpartitionNames;
    for (int r = 0; r < m_subpartitions->rowCount(); ++r) {
        // Uppercased before the comparison because contains is case-sensitive: "sub_a" and "SUB_A"
        // would otherwise pass as two names although both are stored as SUB_A.
        const QString sub = CellText(m_subpartitions, r, 0).toUpper();
        if (sub.isEmpty() || subpartitionNames.contains(sub)) {
            m_pages->setCurrentIndex(2);
            warn(TranslateString(QStringLiteral("strSubpartitionNameInvalid"),
                QStringLiteral("Every subpartition needs a name of its own")));
            return false;
        }
        subpartitionNames << sub;
    }

    TIndexPartition &p = *m_partition;
    p.Name = name;
    m_storage.Read(p.PhysicalAttributes);
    // A combo box without a selection reports -1, which qMax turns into 0, the first entry.
    p.Logging = TLoggingMode(qMax(0, m_logging->currentIndex()));
    for (int r = 0; r < m_columns->rowCount(); ++r) {
        // Adds a key column when the grid has more rows than the partition. As r rises by one, a
        // single addition is enough to make index r valid: with one key column and two rows, r = 0
        // reuses the first and r = 1 adds the second.
        if (r >= p.KeyColumnCount())
            p.AddKeyColumn(PartitionColumn());
        p.KeyColumns[std::size_t(r)].BoundValue = bounds.at(r);
        p.KeyColumns[std::size_t(r)].ColumnName = CellText(m_columns, r, colName);
    }
    // The single-text form of the same bounds: "10" and "20" become "10,20". It is rebuilt on
    // every Ok to stay in step with the BoundValue of the key columns.
    p.HighValue = bounds.join(QLatin1Char(','));
    // The list is emptied and rebuilt from the grid, so rows deleted in the dialog disappear from
    // the partition and accepting a second time does not double the entries.
    p.ClearSubpartitions();
    for (int r = 0; r < m_subpartitions->rowCount(); ++r)
        p.AddSubpartition({subpartitionNames.at(r), CellText(m_subpartitions, r, 1).toUpper(), QString()});
    // Comes last, as it ends exec() with Accepted and so makes Run return true to a caller who
    // then reads the partition.
    accept();
    return true;
}
