// Rows, cursor, editing, locate and filter of the shared dataset shape.
#include "platform/DataSet.h"

#include "platform/RecordFilter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

struct TypeName {
    FieldType type;
    const char *name;
};

constexpr TypeName kTypeNames[] = {
    {FieldType::Unknown, "Unknown"},   {FieldType::String, "String"},
    {FieldType::WideString, "WideString"}, {FieldType::SmallInt, "SmallInt"},
    {FieldType::Integer, "Integer"},   {FieldType::LargeInt, "LargeInt"},
    {FieldType::Boolean, "Boolean"},   {FieldType::Float, "Float"},
    {FieldType::Currency, "Currency"}, {FieldType::Date, "Date"},
    {FieldType::Time, "Time"},         {FieldType::DateTime, "DateTime"},
    {FieldType::Timestamp, "Timestamp"}, {FieldType::Memo, "Memo"},
    {FieldType::Blob, "Blob"},         {FieldType::Graphic, "Graphic"},
    {FieldType::TypedBinary, "TypedBinary"}, {FieldType::VarBytes, "VarBytes"},
    {FieldType::OraBlob, "OraBlob"},   {FieldType::OraClob, "OraClob"},
    {FieldType::Cursor, "Cursor"},
};

QLocale displayLocale()
{
    QLocale locale; // the default locale: the system's unless the program set another
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QDateTime parseDateTime(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QLocale().toDateTime(text, QLocale::ShortFormat);
    if (!dt.isValid())
        dt = QLocale().toDateTime(text, QLocale::LongFormat);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) {
        const QDate d = QLocale().toDate(text, QLocale::ShortFormat);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

} // namespace

QString fieldTypeName(FieldType type)
{
    for (const TypeName &t : kTypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    return QStringLiteral("Unknown");
}

FieldType fieldTypeFromName(const QString &name)
{
    for (const TypeName &t : kTypeNames)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    return FieldType::Unknown;
}

bool isStringField(FieldType type)
{
    return type == FieldType::String || type == FieldType::WideString;
}

bool isIntegerField(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
}

bool isNumericField(FieldType type)
{
    return isIntegerField(type) || type == FieldType::Float || type == FieldType::Currency;
}

bool isTemporalField(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime
        || type == FieldType::Timestamp;
}

bool isBinaryField(FieldType type)
{
    return type == FieldType::Blob || type == FieldType::Graphic || type == FieldType::TypedBinary
        || type == FieldType::VarBytes || type == FieldType::OraBlob;
}

QVariant coerceValue(FieldType type, const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull())
        return {};
    auto fail = [ok]() {
        if (ok)
            *ok = false;
        return QVariant();
    };
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    if (isText && text.isEmpty() && !isStringField(type) && type != FieldType::Memo
        && type != FieldType::OraClob && type != FieldType::Unknown)
        return {};

    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::OraClob:
    case FieldType::Unknown:
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        bool good = false;
        qint64 v = 0;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            v = qint64(d);
            good = double(v) == d;
        } else if (isText) {
            v = text.trimmed().toLongLong(&good);
            if (!good)
                v = displayLocale().toLongLong(text.trimmed(), &good);
        } else {
            v = value.toLongLong(&good);
        }
        return good ? QVariant(v) : fail();
    }
    case FieldType::Float:
    case FieldType::Currency: {
        bool good = false;
        double v = 0;
        if (isText) {
            v = text.trimmed().toDouble(&good);
            if (!good)
                v = displayLocale().toDouble(text.trimmed(), &good);
        } else {
            v = value.toDouble(&good);
        }
        return good ? QVariant(v) : fail();
    }
    case FieldType::Boolean:
        if (isText) {
            const QString t = text.trimmed().toLower();
            if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes"))
                return true;
            if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no"))
                return false;
            return fail();
        }
        return value.toBool();
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QDateTime dt = parseDateTime(value.toString());
        return dt.isValid() ? QVariant(dt.date()) : fail();
    }
    case FieldType::Time: {
        if (value.typeId() == QMetaType::QTime)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        QTime t = QTime::fromString(value.toString(), Qt::ISODateWithMs);
        if (!t.isValid())
            t = QLocale().toTime(value.toString(), QLocale::ShortFormat);
        if (!t.isValid())
            t = QLocale().toTime(value.toString(), QLocale::LongFormat);
        return t.isValid() ? QVariant(t) : fail();
    }
    case FieldType::DateTime:
    case FieldType::Timestamp: {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        const QDateTime dt = parseDateTime(value.toString());
        return dt.isValid() ? QVariant(dt) : fail();
    }
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::TypedBinary:
    case FieldType::VarBytes:
    case FieldType::OraBlob:
        if (isText)
            return text.toUtf8();
        return value.toByteArray();
    case FieldType::Cursor:
        return value; // the driver's cursor, opened as a result set of its own
    }
    return fail();
}

QString displayTextOf(FieldType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QLocale locale = displayLocale();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return locale.toString(value.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
        return locale.toString(value.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case FieldType::Time:
        return locale.toString(value.toTime(), QLocale::ShortFormat);
    case FieldType::DateTime:
    case FieldType::Timestamp:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::TypedBinary:
    case FieldType::VarBytes:
    case FieldType::OraBlob:
        return QStringLiteral("(BLOB)");
    case FieldType::Cursor:
        return QStringLiteral("(CURSOR)");
    default:
        return value.toString();
    }
}

DataSetError::DataSetError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

void DataSet::close()
{
    if (m_state == DataSetState::Inactive)
        return;
    m_buffer.clear();
    m_state = DataSetState::Inactive;
    m_cur = -1;
    m_eof = m_bof = true;
    Q_EMIT dataChanged();
}

void DataSet::setActive(bool active)
{
    if (!active) {
        close();
        return;
    }
    if (m_state != DataSetState::Inactive)
        return;
    m_state = DataSetState::Browse;
    rebuildView();
}

int DataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataSet::fieldIndexOrThrow(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

void DataSet::setFields(const QList<FieldDef> &fields)
{
    m_fields = fields;
    m_rows.clear();
    m_view.clear();
    m_buffer.clear();
    m_order.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    m_filter.reset();
    m_filtered = false;
    if (m_state != DataSetState::Inactive)
        m_state = DataSetState::Browse;
}

// ---- cursor ----

bool DataSet::ensureRow(int row)
{
    while (row >= int(m_view.size()) && !m_allFetched)
        if (!fetchNextBatch())
            break;
    return row >= 0 && row < int(m_view.size());
}

bool DataSet::fetchNextBatch()
{
    if (m_allFetched)
        return false;
    const int before = m_rows.size();
    if (!fetchMore())
        m_allFetched = true;
    return m_rows.size() > before;
}

bool DataSet::fetchAll()
{
    while (!m_allFetched)
        fetchNextBatch();
    return true;
}

void DataSet::moveTo(int row)
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    const int old = m_cur;
    m_cur = row;
    if (old != m_cur)
        Q_EMIT currentChanged();
}

bool DataSet::setCurrentRow(int row)
{
    if (!isActive() || !ensureRow(row))
        return false;
    moveTo(row);
    m_bof = m_eof = false;
    return true;
}

void DataSet::first()
{
    if (!isActive())
        return;
    if (ensureRow(0)) {
        moveTo(0);
        m_bof = true;
        m_eof = false;
    } else {
        moveTo(-1);
        m_bof = m_eof = true;
    }
}

void DataSet::last()
{
    if (!isActive())
        return;
    fetchAll();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void DataSet::next()
{
    if (!isActive())
        return;
    if (ensureRow(m_cur + 1)) {
        moveTo(m_cur + 1);
        m_bof = false;
        m_eof = false;
    } else {
        if (m_state != DataSetState::Browse && m_state != DataSetState::Inactive)
            post();
        m_eof = true;
    }
}

void DataSet::prior()
{
    if (!isActive())
        return;
    if (m_cur > 0) {
        moveTo(m_cur - 1);
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

// ---- values ----

QVariant DataSet::value(int field) const
{
    if (field < 0 || field >= fieldCount())
        throw DataSetError(QStringLiteral("Field index %1 out of range").arg(field));
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer[size_t(field)];
    if (m_cur < 0 || m_cur >= int(m_view.size()))
        return {};
    return m_rows.value(m_view[size_t(m_cur)], field);
}

QString DataSet::text(int field) const
{
    return displayTextOf(m_fields.at(field).type, value(field));
}

QVariant DataSet::rowValue(int row, int field) const
{
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= fieldCount())
        return {};
    if (row == m_cur && (m_state == DataSetState::Edit))
        return m_buffer[size_t(field)];
    return m_rows.value(m_view[size_t(row)], field);
}

RowStore::StoredCell DataSet::rowCell(int row, int field) const
{
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= fieldCount()
        || (row == m_cur && m_state == DataSetState::Edit))
        return {};
    return m_rows.peek(m_view[size_t(row)], field);
}

QString DataSet::rowText(int row, int field) const
{
    if (field < 0 || field >= fieldCount())
        return {};
    return displayTextOf(m_fields.at(field).type, rowValue(row, field));
}

// ---- editing ----

void DataSet::requireEditing(const char *operation) const
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DataSetError(QStringLiteral("Dataset not in edit or insert mode (%1)")
                               .arg(QLatin1String(operation)));
}

void DataSet::append()
{
    if (!isActive())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (m_state != DataSetState::Browse)
        post();
    fetchAll();
    m_buffer.assign(size_t(fieldCount()), QVariant());
    m_insertPos = int(m_view.size());
    m_state = DataSetState::Insert;
}

void DataSet::insert()
{
    if (!isActive())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (m_state != DataSetState::Browse)
        post();
    m_buffer.assign(size_t(fieldCount()), QVariant());
    m_insertPos = m_cur < 0 ? 0 : m_cur;
    m_state = DataSetState::Insert;
}

void DataSet::edit()
{
    if (!isActive())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_cur < 0) {
        append();
        return;
    }
    m_buffer = m_rows.row(m_view[size_t(m_cur)]);
    m_state = DataSetState::Edit;
}

void DataSet::setValue(int field, const QVariant &value)
{
    requireEditing("setValue");
    if (field < 0 || field >= fieldCount())
        throw DataSetError(QStringLiteral("Field index %1 out of range").arg(field));
    bool ok = true;
    const FieldDef &def = m_fields[field];
    QVariant v = coerceValue(def.type, value, &ok);
    if (!ok)
        throw DataSetError(QStringLiteral("'%1' is not a valid value for field '%2'")
                               .arg(value.toString(), def.name));
    m_buffer[size_t(field)] = v;
}

void DataSet::post()
{
    if (m_state == DataSetState::Browse || m_state == DataSetState::Inactive)
        return;
    int rowIndex;
    int preferred;
    if (m_state == DataSetState::Insert) {
        rowIndex = m_rows.append(m_buffer);
        preferred = m_insertPos;
    } else {
        rowIndex = m_view[size_t(m_cur)];
        m_rows.replace(rowIndex, m_buffer);
        m_view.erase(m_view.begin() + m_cur);
        preferred = m_cur;
    }
    m_buffer.clear();
    m_state = DataSetState::Browse;
    placeInView(rowIndex, preferred);
    Q_EMIT dataChanged();
}

void DataSet::placeInView(int rowIndex, int preferredPos)
{
    if (!rowVisible(rowIndex)) {
        // A row the filter hides stays stored; the cursor stays near where it was.
        m_cur = std::min(preferredPos, int(m_view.size()) - 1);
        return;
    }
    const int pos = m_order.empty() ? std::clamp(preferredPos, 0, int(m_view.size()))
                                    : viewPositionFor(rowIndex);
    m_view.insert(m_view.begin() + pos, rowIndex);
    m_cur = pos;
    m_eof = m_bof = false;
}

void DataSet::cancel()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        m_buffer.clear();
        m_state = DataSetState::Browse;
        Q_EMIT dataChanged();
    }
}

void DataSet::remove()
{
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        cancel();
    if (m_cur < 0 || m_cur >= int(m_view.size()))
        throw DataSetError(QStringLiteral("Cannot delete from an empty dataset"));
    const int rowIndex = m_view[size_t(m_cur)];
    m_rows.erase(rowIndex);
    m_view.erase(m_view.begin() + m_cur);
    for (int &r : m_view)
        if (r > rowIndex)
            --r;
    if (m_cur >= int(m_view.size()))
        m_cur = int(m_view.size()) - 1;
    m_eof = m_bof = m_view.empty();
    Q_EMIT dataChanged();
    Q_EMIT currentChanged();
}

void DataSet::appendRecord(const QVariantList &values)
{
    append();
    const int n = std::min(int(values.size()), fieldCount());
    try {
        for (int i = 0; i < n; ++i)
            setValue(i, values[i]);
    } catch (...) {
        cancel();
        throw;
    }
    post();
}

void DataSet::clearRows()
{
    m_rows.clear();
    m_view.clear();
    m_buffer.clear();
    if (m_state != DataSetState::Inactive)
        m_state = DataSetState::Browse;
    m_cur = -1;
    m_eof = m_bof = true;
    Q_EMIT dataChanged();
}

void DataSet::addFetchedRow(std::vector<QVariant> row)
{
    row.resize(size_t(fieldCount()));
    const int rowIndex = m_rows.append(row);
    if (rowVisible(rowIndex)) {
        if (m_order.empty())
            m_view.push_back(rowIndex);
        else
            m_view.insert(m_view.begin() + viewPositionFor(rowIndex), rowIndex);
    }
}

// ---- order, filter, locate ----

bool DataSet::rowVisible(int rowIndex) const
{
    return !m_filtered || !m_filter || m_filter->matches(m_rows.row(rowIndex));
}

static int compareValues(FieldType type, const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1); // nulls first
    if (isNumericField(type))
        return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    if (isTemporalField(type) || type == FieldType::Boolean) {
        const QPartialOrdering o = QVariant::compare(a, b);
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
}

bool DataSet::rowLess(int a, int b) const
{
    for (int f : m_order) {
        const int c = compareValues(m_fields[f].type, m_rows.value(a, f), m_rows.value(b, f));
        if (c != 0)
            return c < 0;
    }
    return false;
}

int DataSet::viewPositionFor(int rowIndex) const
{
    // After every row that sorts equal, so rows with equal keys keep their posting order.
    auto it = std::upper_bound(m_view.begin(), m_view.end(), rowIndex,
                               [this](int r, int other) { return rowLess(r, other); });
    return int(it - m_view.begin());
}

void DataSet::setOrderFields(const std::vector<int> &fields)
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    m_order = fields;
    rebuildView();
}

void DataSet::rebuildView()
{
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowVisible(i))
            m_view.push_back(i);
    if (!m_order.empty())
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](int a, int b) { return rowLess(a, b); });
    if (isActive()) {
        m_cur = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
    }
    Q_EMIT dataChanged();
    Q_EMIT currentChanged();
}

void DataSet::setFilter(const QString &expression)
{
    if (expression == m_filterText)
        return;
    m_filterText = expression;
    if (m_filtered) {
        m_filtered = false; // re-parse under the new text
        setFiltered(true);
    }
}

void DataSet::setFiltered(bool on)
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    if (!on) {
        m_filter.reset();
        if (m_filtered) {
            m_filtered = false;
            rebuildView();
        }
        return;
    }
    if (m_filterText.trimmed().isEmpty()) {
        m_filter.reset();
        m_filtered = true;
        rebuildView();
        return;
    }
    QString error;
    auto parsed = RecordFilter::parse(m_filterText, m_fields, &error);
    if (!parsed)
        throw DataSetError(error);
    parsed->setCaseInsensitive(m_filterCaseInsensitive);
    m_filter = std::move(parsed);
    m_filtered = true;
    rebuildView();
}

void DataSet::setFilterCaseInsensitive(bool on)
{
    m_filterCaseInsensitive = on;
    if (m_filter) {
        m_filter->setCaseInsensitive(on);
        rebuildView();
    }
}

bool DataSet::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    if (!isActive())
        return false;
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DataSetError(QStringLiteral("Locate needs one value per field"));
    std::vector<int> idx;
    std::vector<QVariant> wanted;
    for (int i = 0; i < names.size(); ++i) {
        const int f = fieldIndexOrThrow(names[i].trimmed());
        idx.push_back(f);
        bool ok = true;
        QVariant v = isStringField(m_fields[f].type) || m_fields[f].type == FieldType::Memo
            ? (values[i].isValid() ? QVariant(values[i].toString()) : QVariant())
            : coerceValue(m_fields[f].type, values[i], &ok);
        if (!ok)
            return false;
        wanted.push_back(v);
    }
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; ensureRow(row); ++row) {
        const std::vector<QVariant> r = m_rows.row(m_view[size_t(row)]);
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k) {
            const QVariant &have = r[size_t(idx[k])];
            const QVariant &want = wanted[k];
            if (!want.isValid() || !have.isValid()) {
                match = !want.isValid() && !have.isValid();
            } else if (want.typeId() == QMetaType::QString) {
                const QString h = have.toString(), w = want.toString();
                match = options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                match = compareValues(m_fields[idx[k]].type, have, want) == 0;
            }
        }
        if (match) {
            moveTo(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}
