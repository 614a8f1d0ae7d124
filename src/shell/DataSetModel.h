// A read-only grid model over a dataset: the rows the dataset has fetched, more fetched as the
// view scrolls (a query result comes in batches), and the columns chosen by field name with
// their own captions. The model borrows the dataset; whoever owns it detaches it first.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class DataSet;

class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct TColumn
    {
        QString FieldName;
        QString Caption;
    };

    explicit TDataSetModel(QObject *parent = nullptr);

    // The columns the grid shows, in order; with none set, every field under its own name.
    void SetColumns(const QList<TColumn> &columns);
    void SetDataSet(DataSet *dataSet); // nullptr detaches
    DataSet *GetDataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column's caption (the interface language renames them); kept when the dataset changes.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Further rows from a background fetch: with a fetcher set, fetchMore starts it and
    // returns; the fetcher adds the batch to the dataset and calls RowsArrived (on this thread).
    void SetFetcher(std::function<void()> fetcher) { m_fetcher = std::move(fetcher); }
    void RowsArrived();
    bool Fetching() const { return m_fetching; }

protected:
    // The dataset field shown in a column; -1 for none.
    int FieldIndex(int column) const
    {
        return column >= 0 && column < m_fieldIndexes.size() ? m_fieldIndexes[column] : -1;
    }

Q_SIGNALS:
    // A fetch of further rows failed: the rows so far stay, no more are asked for.
    void FetchFailed(const QString &message);

private:
    void reload();
    void rowsAdded(QString failure);

    QList<TColumn> m_columns;
    QPointer<DataSet> m_dataSet;
    QList<int> m_fieldIndexes; // per shown column; -1 for a field the dataset lacks
    QStringList m_captions;
    int m_rows = 0;
    bool m_fetchFailed = false;
    bool m_fetching = false;
    std::function<void()> m_fetcher;
};
