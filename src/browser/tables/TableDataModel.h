// The editable rows of the table pane's "Data" tab, with cached updates: edits, inserted and
// deleted rows are kept in the model until they are applied to the table in one transaction
// (rows found by ROWID) or discarded. A failed apply rolls back and keeps every edit, so
// nothing the user typed is lost.
#pragma once

#include "platform/DataSet.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>
#include <vector>

class OraQuery;
class OraSession;
class RecordTable;

class TTableDataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TRowState { rsClean, rsModified, rsInserted };

    explicit TTableDataModel(QObject *parent = nullptr);
    ~TTableDataModel() override;

    // Takes the opened query (ROWID its first field); every cached change is dropped.
    void SetQuery(std::unique_ptr<OraQuery> query);
    void Clear();
    // Rows of a query that has no table to write to (a view's): shown, never edited.
    void SetReadOnly(bool on) { m_readOnly = on; }
    bool IsOpen() const { return m_query != nullptr; }
    const QList<FieldDef> &Fields() const { return m_fields; }
    int RowIdField() const { return m_rowIdField; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // A new empty row at the position (the end for -1); its index.
    int InsertRow(int row);
    // A new row holding the values of the row (its ROWID left empty) just before it.
    int DuplicateRow(int row);
    void DeleteRow(int row);
    // Puts the row back as it was read (an inserted row goes).
    void CancelRow(int row);
    TRowState RowState(int row) const;
    QVariant RowId(int row) const;
    QVariant Value(int row, int field) const;

    bool HasChanges() const;
    int ChangeCount() const; // rows edited, inserted or deleted
    // Writes the changes to tableName (owner.name) and commits; false with the server's message,
    // everything rolled back and kept, when a statement fails.
    bool ApplyUpdates(OraSession *session, const QString &tableName, QString *error);
    // The given rows (all when empty) as an in-memory table with the same fields.
    std::unique_ptr<RecordTable> Snapshot(const QList<int> &rows = {}) const;
    // The last value error of setData (a text that is no number or date of the column's type).
    QString LastError() const { return m_lastError; }

Q_SIGNALS:
    void changesChanged(); // a row was edited, inserted, deleted or put back

private:
    struct TRow
    {
        std::vector<QVariant> Values;
        std::vector<QVariant> Original;
        TRowState State = rsClean;
    };
    void readFetchedRows();

    std::unique_ptr<OraQuery> m_query;
    QList<FieldDef> m_fields;
    int m_rowIdField = -1;
    std::vector<TRow> m_rows;
    QList<QVariant> m_deleted; // ROWIDs of rows read and then deleted
    int m_read = 0; // rows of the query copied in
    QString m_lastError;
    bool m_readOnly = false;
};
