// The views the monitor windows show their rows in: a read-only grid over a query with named
// columns and captions, two-column lists of one row's fields ("Details"/"Value") or of many rows'
// caption and value, and the bar that draws a percentage inside its grid cell.
#pragma once

#include "platform/DataSet.h"
#include "shell/DataSetModel.h"

#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>

class QLabel;
class QStatusBar;

class DataSet;
class OraQuery;
class OraSession;
class QTreeWidget;

// A read-only grid that selects whole rows over a query of its own. Load detaches the grid,
// opens the query on a worker and shows it again.
class TMonitorGrid : public QTableView
{
    Q_OBJECT
public:
    TMonitorGrid(const QString &name, QWidget *parent = nullptr);
    ~TMonitorGrid() override;

    // "FIELD=Caption" entries, or a bare field name (shown under its own name); none: every field;
    // "#=Caption" entries: every field, captioned by its place.
    void SetColumns(const QStringList &columns);
    // Columns read but not shown at first (the column chooser can show them).
    void SetHiddenFields(const QStringList &fields);
    OraQuery *Query() const { return m_query.get(); }
    TDataSetModel *Model() const { return m_model; }
    // Sets the text, binds its variables in the order they first appear and opens it; the ORA-
    // message on failure.
    QString Load(OraSession *session, const QString &sql, const QVariantList &binds = {});
    void Clear(); // closes the query
    int CurrentRow() const;
    void SelectRow(int row);
    // The text of a field in a row of the query; empty when there is none.
    QString Text(int row, const QString &field) const;
    int FieldColumn(const QString &field) const;

Q_SIGNALS:
    void rowChanged(int row);

private:
    std::unique_ptr<OraQuery> m_query;
    TDataSetModel *m_model = nullptr;
    QStringList m_hidden;
    QStringList m_fields; // per shown column
    QStringList m_captions; // by place, for fields without a usable name
};

// The text a monitor view shows for a value: the display text, RAW values in hexadecimal.
QString DisplayText(const DataSet &rows, int row, int field);

// The status bar of a monitor window: two text panels, named pnlStatus0 and pnlStatus1.
QStatusBar *NewStatusBar(const QString &name, QLabel *panels[2], QWidget *parent);

// Two columns (captions given), read-only, nothing selected at first.
QTreeWidget *NewValueList(const QString &name, const QString &caption, const QString &value, QWidget *parent);
// One line per field of the current row: the field name and its display text.
void FillProperties(QTreeWidget *list, const DataSet &rows);
// One line per row: the text of column captionColumn (and of valueColumn, when >= 0).
void FillPairs(QTreeWidget *list, DataSet &rows, int captionColumn, int valueColumn);

// Draws a number from 0 to 100 as a filled bar with the figure on it.
class TPercentBarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
