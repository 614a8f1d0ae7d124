/*
 * Shows the rows of a query in a read-only grid with navigation, a typed filter, sorting,
 * searching and export. SetSource stores the query without running it. Open joins the query,
 * filter and sort clause into one statement, runs it and hands it to the model; changing the
 * filter or sort goes through Open again. Rows reach the model in portions, so the status line
 * counts those loaded so far, while export and the Last button fetch the remainder first. The free
 * functions at the top build the toolbar, filter, status and popup parts around a grid passed in.
 */
#include "browser/tables/QueryDataGrid.h"

#include "browser/tables/GridExport.h"
#include "browser/tables/TableDataModel.h"
#include "browser/tables/frmTableFind.h"
#include "browser/tables/frmTableSort.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/Icons.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The caption doubles as the tooltip, which is the only visible wording on a bar that shows icons
// alone. The bar owns the action.
QAction *AddBarAction(QToolBar *bar, const char *name, const char *caption, const char *icon)
{
    QAction *a = bar->addAction(ThemeIcon(QLatin1String(icon)), QLatin1String(caption));
    a->setObjectName(QLatin1String(name));
    a->setToolTip(QLatin1String(caption));
    return a;
}

// The grid must already have a model when a button is pressed. The model is looked up at each
// press, so it may be replaced later.
void AddRecordNavigation(QToolBar *bar, QTableView *grid)
{
    const auto moveTo = [grid](int row) {
        QAbstractItemModel *model = grid->model();
        // Ends moves that run off either side: Prior on row 0 asks for -1 and nothing happens.
        // With no current row, Next asks for -1 + 1 = 0 and lands on the first row.
        if (row < 0 || row >= model->rowCount())
            return;
        int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
        // Keeps the current column if it is visible, else goes right to the next visible one,
        // stopping at the last column. With column 0 hidden and no current cell, the move lands in
        // column 1.
        while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
            ++column;
        grid->setCurrentIndex(model->index(row, column));
    };
    const auto current = [grid] { return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1; };
    QObject::connect(AddBarAction(bar, "btnFirst", "First", "go-first"), &QAction::triggered, grid,
        [moveTo] { moveTo(0); });
    QObject::connect(AddBarAction(bar, "btnPrior", "Prior", "go-previous"), &QAction::triggered, grid,
        [moveTo, current] { moveTo(current() - 1); });
    QObject::connect(AddBarAction(bar, "btnNext", "Next", "go-next"), &QAction::triggered, grid,
        [moveTo, current] { moveTo(current() + 1); });
    QObject::connect(
        AddBarAction(bar, "btnLast", "Last", "go-last"), &QAction::triggered, grid, [grid, moveTo] {
            QAbstractItemModel *model = grid->model();
            // Loads the remaining portions so that the last row is the query's and not just the
            // last one loaded. On a large result this can take a while.
            while (model->canFetchMore(QModelIndex()))
                model->fetchMore(QModelIndex());
            moveTo(model->rowCount() - 1);
        });
}

QLineEdit *AddDataFilter(QToolBar *bar, std::function<void()> apply)
{
    auto *filter = new QLineEdit(bar);
    filter->setObjectName(QStringLiteral("edtDataFilter"));
    filter->setPlaceholderText(
        TranslateString(QStringLiteral("strEnterWhereClause"), QStringLiteral("Enter where clause")));
    filter->setToolTip(QStringLiteral("where column_name = value"));
    filter->setClearButtonEnabled(true);
    filter->setMinimumWidth(300);
    bar->addWidget(filter);
    // The filter is applied on Enter, not while typing, since each run queries the database.
    QObject::connect(filter, &QLineEdit::returnPressed, filter, std::move(apply));
    return filter;
}

QLabel *AddDataStatus(QWidget *parent, QLayout *layout)
{
    auto *status = new QStatusBar(parent);
    status->setObjectName(QStringLiteral("sbData"));
    status->setSizeGripEnabled(false);
    auto *label = new QLabel(status);
    label->setObjectName(QStringLiteral("lblDataStatus"));
    status->addWidget(label, 1);
    layout->addWidget(status);
    return label;
}

// Takes a zero-based row: row 0 of 25 reads as 1 of 25, and -1, meaning no current row, reads as
// 0.
QString DataRowStatus(int row, int count)
{
    // The numbers three places wide, as the English text has them.
    return TranslateString(QStringLiteral("strDataRowStatus"), QStringLiteral("Row %1 of %2 total rows"))
        .arg(row + 1, 3)
        .arg(count, 3);
}

QMenu *AddDataPopup(
    QWidget *owner, QTableView *grid, std::function<void()> saveAs, std::function<void()> find)
{
    auto *popup = new QMenu(owner);
    popup->setObjectName(QStringLiteral("popData"));
    QAction *multi = popup->addAction(QStringLiteral("Multi Select"));
    multi->setObjectName(QStringLiteral("miMultiSelect"));
    multi->setCheckable(true);
    // The item starts unchecked and emits nothing until toggled, so the grid is expected to begin
    // with single cell selection, as TQueryDataGrid sets it.
    QObject::connect(multi, &QAction::toggled, grid, [grid](bool on) {
        grid->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
        grid->setSelectionMode(
            on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    });
    popup->addSeparator();
    QAction *save
        = popup->addAction(ThemeIcon(QStringLiteral("document-save-as")), QStringLiteral("Save As..."));
    save->setObjectName(QStringLiteral("miSaveAs"));
    QObject::connect(save, &QAction::triggered, owner, std::move(saveAs));
    QAction *findItem
        = popup->addAction(ThemeIcon(QStringLiteral("edit-find")), QStringLiteral("Find Data..."));
    findItem->setObjectName(QStringLiteral("miFindData"));
    QObject::connect(findItem, &QAction::triggered, owner, std::move(find));
    // Without this policy the grid would not emit the signal connected below.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the table view the position is relative to the viewport, so it is
    // mapped from there and not from the grid.
    QObject::connect(grid, &QWidget::customContextMenuRequested, popup,
        [grid, popup](const QPoint &pos) { popup->popup(grid->viewport()->mapToGlobal(pos)); });
    return popup;
}

TQueryDataGrid::TQueryDataGrid(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("barData"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(bar);

    m_model = new TTableDataModel(this);
    m_model->SetReadOnly(true);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridDataView"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(false);

    AddRecordNavigation(bar, m_grid);
    connect(AddBarAction(bar, "btnRefreshData", "Refresh", "view-refresh"), &QAction::triggered, this,
        [this] { Open(); });
    bar->addSeparator();
    m_filter = AddDataFilter(bar, [this] { ApplyFilter(); });

    layout->addWidget(m_grid, 1);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortColumn(c); });
    // The selection model is created by setModel, so this connection has to follow it; a later
    // setModel would leave it on the old one.
    connect(
        m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TQueryDataGrid::updateStatus);
    // Fetching a further portion inserts rows, which raises the total in the status line.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TQueryDataGrid::updateStatus);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TQueryDataGrid::updateStatus);
    // updateStatus writes to this label, so it must exist before the model or selection first
    // changes.
    m_status = AddDataStatus(this, layout);

    m_popup = AddDataPopup(
        this, m_grid, [this] { SaveAs(); }, [this] { FindData(); });
    QAction *count = m_popup->addAction(QStringLiteral("Record Count"));
    count->setObjectName(QStringLiteral("miRecordCount"));
    connect(count, &QAction::triggered, this, &TQueryDataGrid::ShowRecordCount);
    updateStatus();
}

// Both hooks are functions that return the function to use. They are asked anew each time, so a
// handler the owner changes later takes effect without another call here.
void TQueryDataGrid::SetHooks(
    std::function<TMessageBoxFn()> messageBox, std::function<FileDialogFn()> fileDialog)
{
    m_messageBox = std::move(messageBox);
    m_fileDialog = std::move(fileDialog);
}

// Drops the old rows, filter and sort, since they belong to the previous query's columns. Nothing
// is shown until Open is called. The session is held as a plain pointer and must stay valid while
// the grid uses it.
void TQueryDataGrid::SetSource(
    OraSession *session, const QString &query, const QString &exportName, std::function<qint64()> countRows)
{
    Close();
    m_session = session;
    m_query = query;
    m_exportName = exportName;
    m_countRows = std::move(countRows);
    m_filter->clear();
    m_sortClause.clear();
    m_sortColumn = -1;
    m_sortOrder = TTableSortFrm::soNone;
}

void TQueryDataGrid::showMessage(QMessageBox::Icon icon, const QString &text)
{
    ShowMessageBox(m_messageBox ? m_messageBox() : TMessageBoxFn(), this, icon,
        icon == QMessageBox::Critical ? QStringLiteral("Error") : QStringLiteral("Information"), text);
}

// Empties the grid but keeps the source, filter and sort, so Open can bring the same view back.
void TQueryDataGrid::Close()
{
    m_model->Clear();
    m_sql.clear();
    updateStatus();
}

bool TQueryDataGrid::Open()
{
    // Cleared before anything can fail, so after an error the grid is empty and does not show rows
    // of an earlier statement.
    m_model->Clear();
    if (!m_session || m_query.isEmpty()) {
        updateStatus();
        return false;
    }
    // The filter is the user's own WHERE clause, pasted as typed: the query is read-only.
    m_sql = m_query;
    const QString filter = m_filter->text().trimmed();
    if (!filter.isEmpty())
        m_sql += filter;
    // The order matters, as the sort clause must follow the WHERE clause. Nothing is inserted
    // between the parts, so they have to bring their own separators.
    m_sql += m_sortClause;
    auto q = std::make_unique<OraQuery>(m_session);
    q->setFetchSize(500);
    try {
        q->setSQL(m_sql);
        q->open();
    } catch (const OraError &e) {
        showMessage(QMessageBox::Critical, e.message());
        updateStatus();
        return false;
    }
    // The model takes ownership only of a query that opened; a failed one is destroyed on the
    // early return above.
    m_model->SetQuery(std::move(q));
    m_grid->resizeColumnsToContents();
    // Adds 12 pixels to the fitted width and keeps the result between 50 and 320: 30 becomes 50,
    // 100 becomes 112 and 400 becomes 320.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, qBound(50, m_grid->columnWidth(c) + 12, 320));
    m_grid->horizontalHeader()->setSortIndicatorShown(m_sortColumn >= 0);
    if (m_sortColumn >= 0)
        m_grid->horizontalHeader()->setSortIndicator(m_sortColumn,
            m_sortOrder == TTableSortFrm::soAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    updateStatus();
    return true;
}

// Text must begin with WHERE in any case: "where id = 5" is run, while "id = 5" brings the message
// and leaves the rows as they are. Empty text is allowed and reloads without a filter.
void TQueryDataGrid::ApplyFilter()
{
    const QString text = m_filter->text().trimmed();
    if (!text.isEmpty() && FirstWord(text.toUpper()) != QLatin1String("WHERE")) {
        showMessage(QMessageBox::Information, QStringLiteral("You must enter first word equel WHERE clause"));
        return;
    }
    Open();
}

void TQueryDataGrid::SortColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    // The dialog starts from the present order only if this column is the sorted one. It can
    // change order, which is applied when Run reports success.
    int order = column == m_sortColumn ? m_sortOrder : int(TTableSortFrm::soNone);
    if (TTableSortFrm::Run(m_model->headerData(column, Qt::Horizontal).toString(), order, this))
        SortColumn(column, order);
}

void TQueryDataGrid::SortColumn(int column, int order)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    m_sortOrder = order;
    // One column is sorted at a time, and -1 stands for none, which also makes Open hide the sort
    // arrow.
    m_sortColumn = order == TTableSortFrm::soNone ? -1 : column;
    // The column name is read before Open, which clears the model and its headers.
    m_sortClause = ::SortClause(m_model->headerData(column, Qt::Horizontal).toString(), order);
    Open();
}

void TQueryDataGrid::FindData()
{
    if (!m_model->IsOpen())
        return;
    const QModelIndex current = m_grid->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    // The search runs in the current cell's column, or the first when no cell is current.
    const QString field = column < m_model->Fields().size() ? m_model->Fields()[column].name : QString();
    TTableFindFrm dialog(m_model, field, this);
    dialog.SetMessageBox(m_messageBox ? m_messageBox() : TMessageBoxFn());
    if (dialog.exec() != QDialog::Accepted || dialog.FoundRow() < 0)
        return;
    const QModelIndex found = m_model->index(dialog.FoundRow(), column);
    // Moving the current cell also updates the status line through the selection model's signal.
    m_grid->setCurrentIndex(found);
    m_grid->scrollTo(found);
}

void TQueryDataGrid::SaveAs()
{
    const FileDialogFn dialog = m_fileDialog ? m_fileDialog() : FileDialogFn();
    // Without an open query or a file dialog hook there is nothing to do, and no message appears.
    if (!m_model->IsOpen() || !dialog)
        return;
    const QString file = dialog(this, ExportFileFilters(), m_exportName + QStringLiteral(".txt"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    QString error;
    if (!ExportGrid(file, &error))
        showMessage(QMessageBox::Critical, error);
}

bool TQueryDataGrid::ExportGrid(const QString &fileName, QString *error)
{
    // Snapshot is taken after everything is loaded; otherwise the file would hold only the rows
    // scrolled to so far. The export then works on that separate table, and the grid keeps its
    // position.
    while (m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    std::unique_ptr<RecordTable> rows = m_model->Snapshot();
    return ExportDataSet(*rows, ExportFormatForFile(fileName), fileName, error);
}

void TQueryDataGrid::ShowRecordCount()
{
    if (!m_countRows)
        return;
    // The number comes from the callback given to SetSource, so it can differ from the status
    // line, which counts loaded rows.
    showMessage(QMessageBox::Information, QStringLiteral("Record count : ") + QString::number(m_countRows()));
}

QString TQueryDataGrid::Status() const
{
    return m_status->text();
}

// Gives -1 when no cell is current, as in an empty grid.
int TQueryDataGrid::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Runs on every move, insertion and reset, so it only reads what is already loaded and never
// fetches.
void TQueryDataGrid::updateStatus()
{
    m_status->setText(DataRowStatus(currentRow(), m_model->rowCount()));
}
