// The dataset shape shared by query results, in-memory tables and grids: named, typed fields,
// rows of values with nulls, a current-row cursor, editing through a record buffer, locate and
// filter. A query result fills its rows in batches on demand (fetchMore); an in-memory table
// (RecordTable) adds field definitions, index order and files on top of the same rows.
//
// Values are QVariants of one storage kind per field type (text, qint64, double, bool, QDate,
// QTime, QDateTime, QByteArray); an invalid QVariant is a null. The rows are kept encoded
// (RowStore), so a value is read out as a fresh QVariant.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include "platform/RowStore.h"

#include <memory>
#include <stdexcept>
#include <vector>

class RecordFilter;

enum class FieldType {
    Unknown,
    String,
    WideString,
    SmallInt,
    Integer,
    LargeInt,
    Boolean,
    Float,
    Currency,
    Date,
    Time,
    DateTime,
    Timestamp,
    Memo,
    Blob,
    Graphic,
    TypedBinary,
    VarBytes,
    OraBlob,
    OraClob,
    Cursor, // a REF CURSOR: an OUT parameter or a column whose value is a result set of its own
};

QString fieldTypeName(FieldType type);
FieldType fieldTypeFromName(const QString &name); // Unknown for a name it does not know
bool isStringField(FieldType type);               // String, WideString
bool isIntegerField(FieldType type);              // SmallInt, Integer, LargeInt
bool isNumericField(FieldType type);              // the integer kinds, Float, Currency
bool isTemporalField(FieldType type);             // Date, Time, DateTime, Timestamp
bool isBinaryField(FieldType type);               // Blob, Graphic, TypedBinary, VarBytes, OraBlob

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters for text fields, 0 where no size applies
};

// Converts a value to the storage kind of a field type; a null or an empty text for a non-text
// field gives a null. Returns a null and sets *ok to false when the value does not convert.
QVariant coerceValue(FieldType type, const QVariant &value, bool *ok = nullptr);

// The text a grid shows for a value: dates and numbers in the default locale's short formats,
// without digit grouping; an empty text for a null.
QString displayTextOf(FieldType type, const QVariant &value);

// Misuse of a dataset (an unknown field, editing outside edit mode, a bad filter) is reported
// by this exception; callers that handle user input catch it and show the message.
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text value matches a field that starts with it
};

class DataSet : public QObject
{
    Q_OBJECT
public:
    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // State
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    virtual void close();
    // Why fetching stopped before the last row, when it did (an ORA- message); else empty.
    virtual QString fetchError() const { return QString(); }

    // Fields
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &fieldDef(int index) const { return m_fields.at(index); }
    const QList<FieldDef> &fieldDefs() const { return m_fields; }
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
    int fieldIndexOrThrow(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Cursor over the visible rows (filtered, in index order). Rows are fetched as the cursor
    // moves past the ones already fetched.
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int currentRow() const { return m_cur; } // -1 on an empty dataset
    bool setCurrentRow(int row);
    void first();
    void last(); // fetches every remaining row first
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool fetchAll();                // true when all rows are here
    bool allFetched() const { return m_allFetched; }
    bool fetchNextBatch();          // fetches one more batch; false when there was none

    // Values of the current row (of the record buffer while editing).
    QVariant value(int field) const;
    QVariant value(const QString &field) const { return value(fieldIndexOrThrow(field)); }
    bool isNull(int field) const { return !value(field).isValid(); }
    bool isNull(const QString &field) const { return isNull(fieldIndexOrThrow(field)); }
    QString text(int field) const; // the display text
    QString text(const QString &field) const { return text(fieldIndexOrThrow(field)); }

    // Values of any visible row, for grids.
    QVariant rowValue(int row, int field) const;
    // The stored form of a cell (RowStore::peek); Other for the row being edited and out of range.
    RowStore::StoredCell rowCell(int row, int field) const;
    QString rowText(int row, int field) const;

    // Editing. setValue needs Edit or Insert state; post writes the buffer, cancel drops it.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove(); // deletes the current row
    void setValue(int field, const QVariant &value);
    void setValue(const QString &field, const QVariant &value) { setValue(fieldIndexOrThrow(field), value); }
    void appendRecord(const QVariantList &values); // append, fill in field order, post
    void clearRows();

    // Moves to the first visible row whose fields (names separated by ';') equal the values.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {})
    {
        return locate(field, QVariantList{value}, options);
    }

    // Filter: an expression over the fields (FIELD = 'te*xt', comparisons joined by and/or,
    // parentheses). Setting filtered on with a bad expression throws and leaves it off.
    QString filter() const { return m_filterText; }
    void setFilter(const QString &expression);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);
    void setFilterCaseInsensitive(bool on);

Q_SIGNALS:
    void dataChanged();    // rows or fields changed as a whole (open, close, filter, post, delete)
    void currentChanged(); // the cursor moved

protected:
    // For the subclasses that supply fields and rows.
    void setFields(const QList<FieldDef> &fields); // drops every row
    void setActive(bool active);
    void addFetchedRow(std::vector<QVariant> row);
    void setAllFetched(bool done) { m_allFetched = done; }
    virtual bool fetchMore() { return false; } // appends rows with addFetchedRow
    void rebuildView();
    // Sort keys: field indexes of the index order; empty for row order.
    void setOrderFields(const std::vector<int> &fields);
    // Every stored row, in fetch or append order, filtered out or not.
    int storedRowCount() const { return m_rows.size(); }
    QVariant storedValue(int rowIndex, int field) const { return m_rows.value(rowIndex, field); }

private:
    bool rowVisible(int rowIndex) const;
    bool rowLess(int a, int b) const;
    int viewPositionFor(int rowIndex) const;
    void placeInView(int rowIndex, int preferredPos);
    void requireEditing(const char *operation) const;
    void moveTo(int row);
    bool ensureRow(int row);

    QList<FieldDef> m_fields;
    RowStore m_rows; // every fetched row, in fetch or append order
    std::vector<int> m_view;                  // visible rows, as indexes into m_rows
    std::vector<int> m_order;                 // index order fields
    std::vector<QVariant> m_buffer;           // record buffer while editing
    int m_cur = -1;
    int m_insertPos = -1; // view position an inserted row goes to
    bool m_eof = true;
    bool m_bof = true;
    bool m_allFetched = true;
    DataSetState m_state = DataSetState::Inactive;
    QString m_filterText;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    std::unique_ptr<RecordFilter> m_filter;
};
