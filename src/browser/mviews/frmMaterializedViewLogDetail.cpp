/*
 * Runs the create dialog for a materialized view log, whose contents depend on each other in a
 * chain: the schema decides the master tables offered, and the table decides the columns offered
 * as filters. Each change writes the new owner or table name into the log first and then reloads
 * what follows from it. Columns move between two grids, and the right one is the selection.
 * validate() copies the remaining widgets into the log, from which script() builds the statement.
 * The log belongs to the caller and has to outlive the dialog.
 */
#include "browser/mviews/frmMaterializedViewLogDetail.h"

#include "browser/mviews/MviewStoragePage.h"
#include "dbaccess/Translate.h"
#include "model/OraMaterializedViewLog.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Single selection of whole, read-only rows fits moveCurrent(), which moves one row at a time and
// reads its text from column 0.
QTableWidget *columnGrid(QWidget *parent, const char *name)
{
    auto *grid = named(new QTableWidget(0, 1, parent), name);
    grid->setHorizontalHeaderLabels({QStringLiteral("Table Columns")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// The row has to be inserted before the item is set, as a table widget ignores items outside its
// range. The grid takes ownership of the item.
void appendRow(QTableWidget *grid, const QString &text)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setItem(row, 0, new QTableWidgetItem(text));
}

// The texts of one field of every row; nothing without rows.
QStringList fieldTexts(const RecordTable *rows, const QString &field)
{
    QStringList out;
    // A null table gives -1, and the loop tests the index first, so rows is not dereferenced in
    // that case.
    const int f = rows ? rows->fieldIndex(field) : -1;
    for (int r = 0; f >= 0 && r < rows->recordCount(); ++r)
        out << rows->rowText(r, f);
    return out;
}

} // namespace

// Widgets are built first, signals connected next, and the schema set last, so the change handlers
// find every widget in place.
TMaterializedViewLogDetailFrm::TMaterializedViewLogDetailFrm(TMaterializedViewLog *log, QWidget *parent)
    : TObjectDetailDlg("MaterializedViewLogDetailFrm", parent)
    , m_log(log)
{
    QWidget *page = addPage("tsView", QStringLiteral("View Log"));
    QFormLayout *f = form(page);
    m_schema = SchemaBox(page, "lcViewSchema", log->Session);
    m_masterTable = named(new QComboBox(page), "lcMasterTable");
    // Editable, so a table missing from the list can be typed. Every change of the text runs
    // masterTableChanged().
    m_masterTable->setEditable(true);
    f->addRow(QStringLiteral("Schema :"), m_schema);
    f->addRow(QStringLiteral("Master Table :"), m_masterTable);

    auto *with = named(new QGroupBox(QStringLiteral("With"), page), "gbWith");
    auto *w = new QHBoxLayout(with);
    m_rowId = named(new QCheckBox(QStringLiteral("Row ID "), with), "chkRowId");
    m_objectId = named(new QCheckBox(QStringLiteral("Object ID"), with), "chkObjectId");
    m_primaryKey = named(new QCheckBox(QStringLiteral("Primary Key"), with), "chkPrimaryKey");
    m_sequence = named(new QCheckBox(QStringLiteral("Sequence"), with), "chkSequence");
    for (QCheckBox *box : {m_rowId, m_objectId, m_primaryKey, m_sequence})
        w->addWidget(box);
    w->addStretch(1);
    f->addRow(with);

    m_parallel = named(new QCheckBox(QStringLiteral("Paralel"), page), "chkParalel");
    m_parallelDegree = DigitsBox(page, "edtParalelDegree", QStringLiteral("0"));
    auto *parallelRow = new QHBoxLayout;
    parallelRow->addWidget(m_parallel);
    parallelRow->addWidget(m_parallelDegree);
    parallelRow->addStretch(1);
    f->addRow(parallelRow);
    m_newValues = named(new QComboBox(page), "cbNewValues");
    // The empty first entry means that no choice was made. The position is stored as is: 0 for
    // none, 1 for including, 2 for excluding.
    m_newValues->addItems({QString(), QStringLiteral("Including"), QStringLiteral("Excluding")});
    f->addRow(QStringLiteral("New Values :"), m_newValues);

    auto *columns = new QGridLayout;
    m_available = columnGrid(page, "gridAvailableColumns");
    m_selected = columnGrid(page, "gridSelectedColumns");
    columns->addWidget(
        named(new QLabel(QStringLiteral("Available Filter Columns "), page), "lblAvailableColumns"), 0, 0);
    columns->addWidget(
        named(new QLabel(QStringLiteral("Selected Filter Columns "), page), "lblSelectedColumns"), 0, 2);
    columns->addWidget(m_available, 1, 0);
    columns->addWidget(m_selected, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    const struct
    {
        const char *Name;
        const char *Caption;
        void (TMaterializedViewLogDetailFrm::*Run)();
    } moves[] = {{"btnAdd", ">", &TMaterializedViewLogDetailFrm::AddColumn},
        {"btnAddAll", ">>", &TMaterializedViewLogDetailFrm::AddAllColumns},
        {"btnRemove", "<", &TMaterializedViewLogDetailFrm::RemoveColumn},
        {"btnRemoveAll", "<<", &TMaterializedViewLogDetailFrm::RemoveAllColumns}};
    for (const auto &m : moves) {
        auto *b = named(new QPushButton(QLatin1String(m.Caption), page), m.Name);
        // Measured on the longer caption, so that the single and double arrows get equally wide
        // buttons.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 28);
        connect(b, &QPushButton::clicked, this, m.Run);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    columns->addLayout(buttons, 1, 1);
    f->addRow(columns);

    m_storage = new TMviewStoragePage(log->Session, Pages());
    Pages()->addTab(m_storage, QStringLiteral("Storage"));
    finishPages();
    setWindowTitle(QStringLiteral("Create Materialized View Log"));

    connect(m_parallel, &QCheckBox::toggled, m_parallelDegree, &QWidget::setEnabled);
    // The check box starts unticked and has sent no signal yet, so the initial state is set by
    // hand.
    m_parallelDegree->setEnabled(false);
    connect(m_schema, &QComboBox::currentTextChanged, this, [this] { schemaChanged(); });
    connect(m_masterTable, &QComboBox::currentTextChanged, this, [this] { masterTableChanged(); });
    m_schema->setCurrentText(log->Owner);
    // Setting the text sends no signal if the box already shows that schema, so the tables are
    // loaded explicitly.
    schemaChanged();
    resize(640, 560);
}

// The owner is stored before the query, because GetOwnerTables() takes no argument and works from
// the log. If the query fails, the user is warned and the list ends up empty instead of keeping
// the previous schema's tables.
void TMaterializedViewLogDetailFrm::schemaChanged()
{
    m_log->Owner = m_schema->currentText().trimmed();
    QStringList tables;
    try {
        if (m_log->Session && !m_log->Owner.isEmpty())
            tables = fieldTexts(m_log->GetOwnerTables().get(), QStringLiteral("TABLE_NAME"));
    } catch (const OraError &e) {
        warn(e.message());
    }
    // Filling an empty combo box selects its first entry, which would load the columns of a table
    // nobody picked. The signals are therefore held back, the selection is cleared, and
    // masterTableChanged() is called once directly.
    const QSignalBlocker quiet(m_masterTable);
    m_masterTable->clear();
    m_masterTable->addItems(tables);
    m_masterTable->setCurrentIndex(-1);
    masterTableChanged();
}

// Both grids are emptied before any early return, so filter columns chosen for one table cannot
// carry over to another. If the column query fails, the user is warned and the grids stay empty.
void TMaterializedViewLogDetailFrm::masterTableChanged()
{
    m_log->Name = m_masterTable->currentText().trimmed();
    m_available->setRowCount(0);
    m_selected->setRowCount(0);
    if (m_log->Name.isEmpty() || !m_log->Session)
        return;
    try {
        for (const QString &column :
            fieldTexts(m_log->GetTableColumns().get(), QStringLiteral("COLUMN_NAME")))
            appendRow(m_available, column);
    } catch (const OraError &e) {
        warn(e.message());
    }
    if (m_available->rowCount() > 0)
        m_available->setCurrentCell(0, 0);
}

// Without a current row the first one is moved; in an empty grid that row 0 is already out of
// range and nothing happens. The text is read before removeRow() deletes the item. The selection
// then stays at the same position or falls back to the new last row: moving row 2 of three leaves
// two rows and selects row 1. The moved column goes to the end of the other grid, so moving it
// back does not restore its old place.
void TMaterializedViewLogDetailFrm::moveCurrent(QTableWidget *from, QTableWidget *to)
{
    const int row = from->currentRow() >= 0 ? from->currentRow() : 0;
    if (row >= from->rowCount())
        return;
    appendRow(to, from->item(row, 0)->text());
    from->removeRow(row);
    if (from->rowCount() > 0)
        from->setCurrentCell(std::min(row, from->rowCount() - 1), 0);
}

void TMaterializedViewLogDetailFrm::AddColumn()
{
    moveCurrent(m_available, m_selected);
}

// Resetting to the top row keeps the order. With A, B, C and the selection on C, the columns would
// otherwise move as C, B, A. Each pass removes one row, so the loop ends.
void TMaterializedViewLogDetailFrm::AddAllColumns()
{
    while (m_available->rowCount() > 0) {
        m_available->setCurrentCell(0, 0);
        moveCurrent(m_available, m_selected);
    }
}

void TMaterializedViewLogDetailFrm::RemoveColumn()
{
    moveCurrent(m_selected, m_available);
}

// Columns are added after those still in the available grid, in the order they were selected.
void TMaterializedViewLogDetailFrm::RemoveAllColumns()
{
    while (m_selected->rowCount() > 0) {
        m_selected->setCurrentCell(0, 0);
        moveCurrent(m_selected, m_available);
    }
}

// The owner and table name are already in the log from the change handlers, even when a check
// fails here; the other fields are written only after both checks pass.
bool TMaterializedViewLogDetailFrm::validate()
{
    if (m_masterTable->currentText().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strMasterTableRequired"), QStringLiteral("Master Table Name must be specified")));
        return false;
    }
    if (m_schema->currentText().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strSchemaNameRequired"), QStringLiteral("Schema Name must be specified")));
        return false;
    }
    TMaterializedViewLog &l = *m_log;
    l.Owner = m_schema->currentText().trimmed();
    l.Name = m_masterTable->currentText().trimmed();
    l.WithRowid = m_rowId->isChecked();
    l.WithObjectId = m_objectId->isChecked();
    l.WithPrimaryKey = m_primaryKey->isChecked();
    l.WithSequence = m_sequence->isChecked();
    l.ParallelDegree = m_parallel->isChecked() ? m_parallelDegree->text().trimmed() : QStringLiteral("0");
    // The dialog offers no box for this, so it is set to a fixed value.
    l.RowMovement = false;
    l.NewValues = quint8(std::max(0, m_newValues->currentIndex()));
    // Cleared because validate() can run more than once on the same log; two selected columns
    // would otherwise become four on the second run. The grid's order is the order of the list.
    l.FilterColumns.clear();
    for (int r = 0; r < m_selected->rowCount(); ++r)
        l.FilterColumns << m_selected->item(r, 0)->text();
    m_storage->CopyTo(l.PhysicalAttributes, l.Cache, l.Logging);
    return true;
}

// Reads the log, not the widgets, so it needs a successful validate() first.
QString TMaterializedViewLogDetailFrm::script() const
{
    return m_log->GetCreateScript();
}

int TMaterializedViewLogDetailFrm::execute(const QString &script)
{
    return m_log->ExecuteCreate(script);
}

bool TMaterializedViewLogDetailFrm::Run(
    TMaterializedViewLog *log, const TMessageBoxFn &messageBox, QWidget *parent)
{
    TMaterializedViewLogDetailFrm dialog(log, parent);
    dialog.SetMessageBox(messageBox);
    dialog.RunModal();
    return dialog.result() == QDialog::Accepted;
}

// Session and owner have to be set before Run(): the dialog's constructor already queries the
// owner's tables through them.
bool CreateMaterializedViewLog(
    OraSession *session, const QString &owner, const TMessageBoxFn &messageBox, QWidget *parent)
{
    TMaterializedViewLog log;
    log.Session = session;
    log.Owner = owner;
    return TMaterializedViewLogDetailFrm::Run(&log, messageBox, parent);
}
