/*
 * Feeds a read-only grid from a borrowed history data set, turned upside down so that the last
 * record comes first. A reload caches the record count and the position of each wanted field, and
 * the cell lookups work from those cached numbers. The data set's change signal triggers the
 * reload, so the cache follows the data. Captions are kept apart from the field names, so they can
 * be replaced without touching the lookup.
 */
#include "sqleditor/HistoryModel.h"

#include "platform/DataSet.h"

#include <QTime>

namespace {

struct TColumn
{
    const char *Field;
    const char *Caption;
};

// The order here is the grid's column order, and data() picks tooltip and right-aligned columns by
// position. Moving an entry means changing those numbers too.
const TColumn kColumns[] = {{"HISTORY_ID", "ID"}, {"CONNECTION", "Connection"}, {"STATUS", "Status"},
    {"START_TIME", "Start Time"}, {"STOP_TIME", "Stop Time"}, {"EXECUTION_TIME", "Execution Time"},
    {"ROWS_PROCESSED", "Rows Processed"}, {"SQL", "SQL"}, {"SQL_RESULT", "Result"}};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));

} // namespace

THistoryModel::THistoryModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    for (const TColumn &c : kColumns)
        m_captions << QLatin1String(c.Caption);
}

void THistoryModel::SetDataSet(DataSet *history)
{
    // Drops the old set's signals first, or its later changes would still reset a grid that shows
    // another set.
    if (m_history)
        disconnect(m_history, nullptr, this, nullptr);
    m_history = history;
    if (m_history)
        connect(m_history, &DataSet::dataChanged, this, &THistoryModel::reload);
    reload();
}

void THistoryModel::reload()
{
    beginResetModel();
    m_fields.clear();
    m_rows = 0;
    // With no open set the rows stay at 0 and the field list stays empty, so just the headings
    // remain.
    if (m_history && m_history->isActive()) {
        for (const TColumn &c : kColumns)
            m_fields << m_history->fieldIndex(QLatin1String(c.Field));
        m_rows = m_history->recordCount();
    }
    endResetModel();
}

int THistoryModel::DataSetRow(int viewRow) const
{
    // With 5 rows, grid row 0 gives record 4 and grid row 4 gives record 0. The mapping is its own
    // inverse, so ViewRow uses the same sum.
    return viewRow >= 0 && viewRow < m_rows ? m_rows - 1 - viewRow : -1;
}

int THistoryModel::ViewRow(int dataSetRow) const
{
    return dataSetRow >= 0 && dataSetRow < m_rows ? m_rows - 1 - dataSetRow : -1;
}

int THistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int THistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant THistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_history || index.row() >= m_rows || index.column() >= m_fields.size())
        return QVariant();
    const int field = m_fields[index.column()];
    // A column whose field the set lacks keeps its place in the grid but stays blank.
    if (field < 0)
        return QVariant();
    const QVariant v = m_history->rowValue(DataSetRow(index.row()), field);
    if (role == Qt::DisplayRole) {
        if (v.typeId() == QMetaType::QTime)
            return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        QString text = m_history->rowText(DataSetRow(index.row()), field);
        // One line per row: a statement's line breaks would make rows of uneven height.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    }
    if (role == Qt::ToolTipRole && (index.column() == 7 || index.column() == 8))
        return v.toString();
    if (role == Qt::TextAlignmentRole && (index.column() == 0 || index.column() == 2 || index.column() == 6))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant THistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QVariant();
    return m_captions[section];
}

bool THistoryModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= kColumnCount)
        return false;
    m_captions[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}
