// A read-only data grid over the rows of a query, as the view pane shows a view's data: record
// navigation and "Refresh", the "Data Filter" box (a WHERE clause the user types, pasted behind
// the query), the sort dialog on a header click, the status line, and the popup with "Multi
// Select", "Save As...", "Find Data..." and "Record Count". The rows are read 500 at a time as
// the grid scrolls. The owner gives the query, the session and the row count; the grid builds
// nothing else.
#pragma once

#include "shell/MessageBox.h"

#include <QMessageBox>
#include <QWidget>

#include <functional>

class OraSession;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolBar;
class QLayout;
class TTableDataModel;

// The parts the data grids (the table pane's and TQueryDataGrid) are made of.
QAction *AddBarAction(QToolBar *bar, const char *name, const char *caption, const char *icon);
// "First", "Prior", "Next", "Last" on the bar, moving the grid's current row ("Last" reads every
// row first); the column stays, or is the first one shown.
void AddRecordNavigation(QToolBar *bar, QTableView *grid);
// The "Data Filter" box on the bar; Enter calls apply.
QLineEdit *AddDataFilter(QToolBar *bar, std::function<void()> apply);
// The status bar sbData with its label under the grid.
QLabel *AddDataStatus(QWidget *parent, QLayout *layout);
// "Row %3d of %3d total rows", row counted from 0 (-1 for none).
QString DataRowStatus(int row, int count);
// popData, shown at a right click on the grid: "Multi Select", a separator, "Save As..." and
// "Find Data..."; the caller adds its own items after them.
QMenu *AddDataPopup(
    QWidget *owner, QTableView *grid, std::function<void()> saveAs, std::function<void()> find);

class TQueryDataGrid : public QWidget
{
    Q_OBJECT
public:
    using FileDialogFn
        = std::function<QString(QWidget *parent, const QString &filters, const QString &start)>;

    explicit TQueryDataGrid(QWidget *parent = nullptr);

    // Asked at each use, so that a pane docked later still reaches its browser's boxes.
    void SetHooks(std::function<TMessageBoxFn()> messageBox, std::function<FileDialogFn()> fileDialog);
    // The query whose rows are shown (filter and sort go behind it), the file name a save starts
    // from, and what "Record Count" counts. Clears the filter and the sort.
    void SetSource(OraSession *session, const QString &query, const QString &exportName,
        std::function<qint64()> countRows);
    // Reads the rows again (query + filter + sort); false after showing the error.
    bool Open();
    void Close();

    // Enter in the "Data Filter" box.
    void ApplyFilter();
    // A header click: the sort dialog, then SortColumn with the order chosen.
    void SortColumn(int column);
    void SortColumn(int column, int order);
    void FindData();
    void SaveAs();
    bool ExportGrid(const QString &fileName, QString *error);
    void ShowRecordCount();

    QString QueryText() const { return m_sql; }
    QString SortClause() const { return m_sortClause; }
    QLineEdit *Filter() const { return m_filter; }
    QTableView *Grid() const { return m_grid; }
    TTableDataModel *Model() const { return m_model; }
    QMenu *Popup() const { return m_popup; }
    QString Status() const;

private:
    void updateStatus();
    int currentRow() const;
    void showMessage(QMessageBox::Icon icon, const QString &text);

    std::function<TMessageBoxFn()> m_messageBox;
    std::function<FileDialogFn()> m_fileDialog;
    std::function<qint64()> m_countRows;
    OraSession *m_session = nullptr;
    QString m_query;
    QString m_exportName;
    QString m_sql;
    QString m_sortClause;
    int m_sortColumn = -1;
    int m_sortOrder = 0;

    QLineEdit *m_filter = nullptr;
    TTableDataModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_status = nullptr;
    QMenu *m_popup = nullptr;
};
