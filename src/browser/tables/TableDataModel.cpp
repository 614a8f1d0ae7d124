/*
 * Keeps the rows of a query in memory for a grid and collects the user's edits until they are
 * written in one transaction. SetQuery copies the rows the query has already fetched, and
 * fetchMore appends further batches as the view asks for them. Each row carries its current
 * values, the values it was read with and a state, and the editing methods keep these in step.
 * DeleteRow takes a row out and remembers the ROWID of one that was read from the table.
 * ApplyUpdates turns the states and the remembered ROWIDs into statements, and after the commit
 * the current values become the new originals.
 */
#include "browser/tables/TableDataModel.h"

#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <QBrush>
#include <QColor>

namespace {

// What a cell editor starts from: a text that setData reads back to the same value, whatever the
// display locale (numbers without grouping and with a dot, dates and times as ISO texts).
QString editText(FieldType type, const QVariant &v)
{
    if (!v.isValid())
        return QString();
    // Integers are printed from a 64-bit integer because a double cannot hold every large one:
    // 9007199254740993 would come out as a different number.
    if (isIntegerField(type))
        return QString::number(v.toLongLong());
    // Fifteen significant digits hide the binary noise of a double: 0.1 gives "0.1", where 17
    // digits would give "0.10000000000000001".
    if (isNumericField(type))
        return QString::number(v.toDouble(), 'g', 15);
    switch (type) {
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
    case FieldType::Timestamp:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return displayTextOf(type, v);
    }
}

// A date or time as typed: the editor's own ISO form, a German-style date, or the display
// locale's short form. A null variant when the text is none of them.
QVariant parseTemporal(FieldType type, const QString &text)
{
    if (type == FieldType::Time) {
        for (const QString &form : {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")})
            if (const QTime t = QTime::fromString(text, form); t.isValid())
                return t;
        const QTime t = QLocale().toTime(text, QLocale::ShortFormat);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    // The first form that fits wins, and the fixed forms come before the locale's, so "03.04.2024"
    // is 3 April under every locale. A form without a time gives midnight. The result is a
    // QDateTime even for a date column; setData hands it to coerceValue with the column's type.
    for (const QString &form : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd"),
             QStringLiteral("dd.MM.yyyy HH:mm:ss"), QStringLiteral("dd.MM.yyyy")})
        if (const QDateTime at = QDateTime::fromString(text, form); at.isValid())
            return at;
    if (const QDateTime at = QLocale().toDateTime(text, QLocale::ShortFormat); at.isValid())
        return at;
    if (const QDate day = QLocale().toDate(text, QLocale::ShortFormat); day.isValid())
        return day.startOfDay();
    return QVariant();
}

} // namespace

TTableDataModel::TTableDataModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

// Defined here because the header only forward-declares OraQuery, and the unique_ptr needs the
// complete type to delete it.
TTableDataModel::~TTableDataModel() = default;

void TTableDataModel::SetQuery(std::unique_ptr<OraQuery> query)
{
    beginResetModel();
    m_query = std::move(query);
    m_rows.clear();
    m_deleted.clear();
    m_read = 0;
    // The field list must be in place before readFetchedRows, which copies one value per entry of
    // m_fields.
    m_fields = m_query ? m_query->fieldDefs() : QList<FieldDef>();
    m_rowIdField = m_query ? m_query->fieldIndex(QStringLiteral("ROWID")) : -1;
    if (m_query)
        readFetchedRows();
    endResetModel();
    Q_EMIT changesChanged();
}

void TTableDataModel::Clear()
{
    SetQuery(nullptr);
}

// Copies the query's rows from m_read up to those fetched so far. It emits no model signals, so
// the caller must wrap it in a reset or a row insertion. m_read counts rows of the query, not of
// m_rows: the two drift apart once rows are inserted or deleted.
void TTableDataModel::readFetchedRows()
{
    const int total = m_query->recordCount();
    for (; m_read < total; ++m_read) {
        TRow row;
        row.Values.reserve(std::size_t(m_fields.size()));
        for (int f = 0; f < m_fields.size(); ++f)
            row.Values.push_back(m_query->rowValue(m_read, f));
        row.Original = row.Values;
        m_rows.push_back(std::move(row));
    }
}

int TTableDataModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TTableDataModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TTableDataModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= m_fields.size())
        return QVariant();
    const TRow &row = m_rows[std::size_t(index.row())];
    const QVariant &v = row.Values[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return displayTextOf(m_fields[index.column()].type, v);
    case Qt::EditRole:
        return editText(m_fields[index.column()].type, v);
    case Qt::TextAlignmentRole:
        return isNumericField(m_fields[index.column()].type) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (row.State == rsInserted)
            return QBrush(QColor(0xe6, 0xf4, 0xe6));
        // Only the cells that differ from what was read are tinted, not the whole modified row.
        if (row.State == rsModified
            && row.Values[std::size_t(index.column())] != row.Original[std::size_t(index.column())])
            return QBrush(QColor(0xff, 0xf4, 0xd6));
        return QVariant();
    default:
        return QVariant();
    }
}

bool TTableDataModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The ROWID cell is refused because ApplyUpdates finds the row in the table by it.
    if (m_readOnly || role != Qt::EditRole || !index.isValid() || index.column() == m_rowIdField
        || index.row() >= int(m_rows.size()))
        return false;
    const FieldType type = m_fields[index.column()].type;
    bool ok = true;
    QVariant typed = value;
    // Only a non-empty text is parsed here; an empty one, or a value that already has a date type,
    // goes straight to coerceValue.
    if (isTemporalField(type) && value.typeId() == QMetaType::QString && !value.toString().isEmpty()) {
        typed = parseTemporal(type, value.toString());
        if (!typed.isValid()) {
            m_lastError
                = TranslateString(QStringLiteral("strNotADate"), QStringLiteral("'%1' is not a valid date."))
                      .arg(value.toString());
            return false;
        }
    }
    const QVariant stored = coerceValue(type, typed, &ok);
    if (!ok) {
        m_lastError = TranslateString(
            QStringLiteral("strNotAValue"), QStringLiteral("'%1' is not a valid value for %2."))
                          .arg(value.toString(), m_fields[index.column()].name);
        return false;
    }
    TRow &row = m_rows[std::size_t(index.row())];
    // An unchanged value counts as success but leaves the state alone, so opening and closing an
    // editor does not mark the row. Validity is compared as well, to keep a null apart from a
    // value that might compare equal to it.
    if (row.Values[std::size_t(index.column())] == stored
        && row.Values[std::size_t(index.column())].isValid() == stored.isValid())
        return true;
    row.Values[std::size_t(index.column())] = stored;
    if (row.State == rsClean)
        row.State = rsModified;
    // Typing the old value back makes the row clean again: 5 changed to 7 and then to 5 leaves
    // nothing to apply. An inserted row stays inserted whatever is typed.
    if (row.State == rsModified && row.Values == row.Original)
        row.State = rsClean;
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    Q_EMIT changesChanged();
    return true;
}

QVariant TTableDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_fields.size() ? QVariant(m_fields[section].name) : QVariant();
}

Qt::ItemFlags TTableDataModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const FieldType type = m_fields[index.column()].type;
    if (!m_readOnly && index.column() != m_rowIdField && !isBinaryField(type) && type != FieldType::OraClob)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TTableDataModel::canFetchMore(const QModelIndex &parent) const
{
    // There is more either when the server has unread rows or when the query already holds rows
    // that were not copied yet.
    return !parent.isValid() && m_query && (!m_query->allFetched() || m_read < m_query->recordCount());
}

void TTableDataModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // A new batch is fetched only when every row the query holds has been copied.
    if (m_read >= m_query->recordCount())
        m_query->fetchNextBatch();
    // The new rows go behind the present ones, whatever their number. With 500 rows copied, two
    // deleted and one inserted, before is 499; a batch of 500 more gives added = 1000 - 500 and
    // fills rows 499 to 998.
    const int before = int(m_rows.size());
    const int added = m_query->recordCount() - m_read;
    // The last fetch may bring nothing, and beginInsertRows must not be called with an empty
    // range.
    if (added <= 0)
        return;
    beginInsertRows(QModelIndex(), before, before + added - 1);
    readFetchedRows();
    endInsertRows();
}

int TTableDataModel::InsertRow(int row)
{
    if (!m_query)
        return -1;
    // A negative position, or one past the end, appends.
    const int at = row < 0 || row > int(m_rows.size()) ? int(m_rows.size()) : row;
    TRow fresh;
    fresh.Values.assign(std::size_t(m_fields.size()), QVariant());
    fresh.Original = fresh.Values;
    fresh.State = rsInserted;
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, std::move(fresh));
    endInsertRows();
    Q_EMIT changesChanged();
    return at;
}

// The copy takes the index of its source, which moves down by one. Edits not yet applied are
// copied too, since the current values are taken. The ROWID is emptied because it belongs to the
// source row.
int TTableDataModel::DuplicateRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return -1;
    TRow copy;
    copy.Values = m_rows[std::size_t(row)].Values;
    if (m_rowIdField >= 0)
        copy.Values[std::size_t(m_rowIdField)] = QVariant();
    copy.Original.assign(copy.Values.size(), QVariant());
    copy.State = rsInserted;
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(m_rows.begin() + row, std::move(copy));
    endInsertRows();
    Q_EMIT changesChanged();
    return row;
}

void TTableDataModel::DeleteRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    // An inserted row is not in the table yet, so there is nothing to delete there. The ROWID has
    // to be read before the row is erased.
    if (m_rows[std::size_t(row)].State != rsInserted)
        m_deleted << RowId(row);
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    Q_EMIT changesChanged();
}

// Works on rows still in the model; it does not bring back a deleted one.
void TTableDataModel::CancelRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    TRow &r = m_rows[std::size_t(row)];
    if (r.State == rsInserted) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    } else if (r.State == rsModified) {
        r.Values = r.Original;
        r.State = rsClean;
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    Q_EMIT changesChanged();
}

TTableDataModel::TRowState TTableDataModel::RowState(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)].State : rsClean;
}

// A null variant when the query has no ROWID field, as Value refuses the field index -1.
QVariant TTableDataModel::RowId(int row) const
{
    return Value(row, m_rowIdField);
}

QVariant TTableDataModel::Value(int row, int field) const
{
    if (row < 0 || row >= int(m_rows.size()) || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_rows[std::size_t(row)].Values[std::size_t(field)];
}

bool TTableDataModel::HasChanges() const
{
    return ChangeCount() > 0;
}

// Two deleted rows, one modified and one inserted give 4. A row that was inserted and then deleted
// counts nowhere.
int TTableDataModel::ChangeCount() const
{
    int n = int(m_deleted.size());
    for (const TRow &r : m_rows)
        if (r.State != rsClean)
            ++n;
    return n;
}

// Deletes run first, so an inserted or modified row can take over a unique key that a deleted row
// held. Updates and inserts follow in row order.
bool TTableDataModel::ApplyUpdates(OraSession *session, const QString &tableName, QString *error)
{
    if (!session || !HasChanges())
        return true;
    const QString insertSql = BuildInsertTemplate(tableName, m_fields);
    const QString updateSql = BuildUpdateTemplate(tableName, m_fields);
    const QString deleteSql = BuildDeleteTemplate(tableName);
    // Binds one parameter per field under the field's name, leaving out ROWID and the BLOB and
    // CLOB columns. withRowId needs a query with a ROWID field, since m_rowIdField is used as an
    // index.
    auto bindRow = [this](const TRow &row, bool withRowId) {
        OraParams params;
        for (int f = 0; f < m_fields.size(); ++f) {
            if (f == m_rowIdField)
                continue;
            const FieldType type = m_fields[f].type;
            if (type == FieldType::OraBlob || type == FieldType::OraClob)
                continue;
            params.append(OraParam {m_fields[f].name, row.Values[std::size_t(f)], type});
        }
        if (withRowId)
            params.append(OraParam {QStringLiteral("OLD_ROWID"), row.Original[std::size_t(m_rowIdField)]});
        return params;
    };
    try {
        for (const QVariant &rowId : m_deleted) {
            OraParams params {OraParam {QStringLiteral("OLD_ROWID"), rowId}};
            session->executeStatement(deleteSql, params);
        }
        for (const TRow &row : m_rows) {
            if (row.State == rsModified) {
                OraParams params = bindRow(row, true);
                // An update by ROWID must hit exactly one row; any other count is raised as an
                // error, so that the catch below undoes the whole batch.
                if (session->executeStatement(updateSql, params) != 1)
                    throw OraError(1403, QStringLiteral("the row was changed or removed by another session"));
            } else if (row.State == rsInserted) {
                OraParams params = bindRow(row, false);
                session->executeStatement(insertSql, params);
            }
        }
        session->commit();
    } catch (const OraError &e) {
        // A failing rollback is swallowed so that the caller gets the message of the first error.
        try {
            session->rollback();
        } catch (const OraError &) { }
        if (error)
            *error = e.message();
        return false;
    }
    // Reached only after the commit. The applied values become the baseline, so a later CancelRow
    // returns to them.
    m_deleted.clear();
    for (TRow &row : m_rows) {
        row.Original = row.Values;
        row.State = rsClean;
    }
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT changesChanged();
    return true;
}

// Takes the current values, pending edits and inserted rows included, but only of rows fetched so
// far. Given rows keep their order, and indexes out of range are skipped.
std::unique_ptr<RecordTable> TTableDataModel::Snapshot(const QList<int> &rows) const
{
    auto table = std::make_unique<RecordTable>();
    table->setFieldDefs(m_fields);
    table->open();
    auto add = [&](int r) {
        QVariantList values;
        for (const QVariant &v : m_rows[std::size_t(r)].Values)
            values << v;
        table->appendRecord(values);
    };
    if (rows.isEmpty()) {
        for (int r = 0; r < int(m_rows.size()); ++r)
            add(r);
    } else {
        for (int r : rows)
            if (r >= 0 && r < int(m_rows.size()))
                add(r);
    }
    table->first();
    return table;
}
