#include "shell/DataSetModel.h"

#include "platform/DataSet.h"

#include <exception>

TDataSetModel::TDataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void TDataSetModel::SetColumns(const QList<TColumn> &columns)
{
    m_columns = columns;
    reload();
}

void TDataSetModel::SetDataSet(DataSet *dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet)
        connect(m_dataSet, &DataSet::dataChanged, this, &TDataSetModel::reload);
    reload();
}

void TDataSetModel::reload()
{
    beginResetModel();
    m_fieldIndexes.clear();
    m_captions.clear();
    m_rows = 0;
    m_fetchFailed = false;
    m_fetching = false;
    const bool active = m_dataSet && m_dataSet->isActive();
    if (m_columns.isEmpty()) {
        for (int i = 0; active && i < m_dataSet->fieldCount(); ++i) {
            m_fieldIndexes << i;
            m_captions << m_dataSet->fieldDef(i).name;
        }
    } else {
        for (const TColumn &c : m_columns) {
            m_fieldIndexes << (active ? m_dataSet->fieldIndex(c.FieldName) : -1);
            m_captions << c.Caption;
        }
    }
    if (active)
        m_rows = m_dataSet->recordCount();
    endResetModel();
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataSet || index.row() >= m_rows || index.column() >= m_fieldIndexes.size())
        return QVariant();
    const int field = m_fieldIndexes[index.column()];
    if (field < 0)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_dataSet->rowText(index.row(), field);
    if (role == Qt::TextAlignmentRole && isNumericField(m_dataSet->fieldDef(field).type))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_captions.size() ? QVariant(m_captions[section]) : QVariant();
}

bool TDataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= m_columns.size())
        return false;
    m_columns[section].Caption = value.toString();
    if (section < m_captions.size())
        m_captions[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

bool TDataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_fetchFailed && !m_fetching && m_dataSet && m_dataSet->isActive()
        && !m_dataSet->allFetched();
}

void TDataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    if (m_fetcher) {
        m_fetching = true; // until RowsArrived
        m_fetcher();
        return;
    }
    // A failed fetch ends the rows; the dataset keeps why (a lost session, a broken call).
    QString failure;
    {
        const QSignalBlocker quiet(m_dataSet.data());
        try {
            m_dataSet->fetchNextBatch();
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }
    rowsAdded(failure);
}

void TDataSetModel::RowsArrived()
{
    m_fetching = false;
    if (m_dataSet)
        rowsAdded(QString());
}

void TDataSetModel::rowsAdded(QString failure)
{
    if (failure.isEmpty())
        failure = m_dataSet->fetchError();
    m_fetchFailed = !failure.isEmpty(); // never ask again, or a view would ask forever
    const int now = m_dataSet->recordCount();
    if (now > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, now - 1);
        m_rows = now;
        endInsertRows();
    }
    if (m_fetchFailed)
        Q_EMIT FetchFailed(failure);
}
