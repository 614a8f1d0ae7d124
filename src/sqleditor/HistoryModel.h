// The grid model of a page's query history: the rows of the in-memory history table, newest
// first (the table keeps them in HISTORY_ID order), under the captions of the history grid.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include "platform/DataSet.h"

class THistoryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit THistoryModel(QObject *parent = nullptr);

    void SetDataSet(DataSet *history); // borrowed; nullptr detaches
    // The history's row shown on a grid row, and the reverse; -1 when out of range.
    int DataSetRow(int viewRow) const;
    int ViewRow(int dataSetRow) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The language sets the column captions.
    bool setHeaderData(
        int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

private:
    void reload();

    QPointer<DataSet> m_history;
    QList<int> m_fields;
    QStringList m_captions;
    int m_rows = 0;
};
