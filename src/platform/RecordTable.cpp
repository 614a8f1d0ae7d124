#include "platform/RecordTable.h"

#include "platform/AtomicFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QLatin1String kFormat("velmora-table");
constexpr int kVersion = 1;

// Integers beyond what a JSON number holds exactly are written as text.
constexpr qint64 kExactDouble = qint64(1) << 53;

QJsonValue toJson(FieldType type, const QVariant &v)
{
    if (!v.isValid())
        return QJsonValue::Null;
    if (isIntegerField(type)) {
        const qint64 i = v.toLongLong();
        if (i > -kExactDouble && i < kExactDouble)
            return double(i);
        return QString::number(i);
    }
    switch (type) {
    case FieldType::Float:
    case FieldType::Currency:
        return v.toDouble();
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        return v.toTime().toString(Qt::ISODateWithMs);
    case FieldType::DateTime:
    case FieldType::Timestamp:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    default:
        break;
    }
    if (isBinaryField(type))
        return QString::fromLatin1(v.toByteArray().toBase64());
    return v.toString();
}

bool fromJson(FieldType type, const QJsonValue &j, QVariant *out)
{
    if (j.isNull()) {
        *out = QVariant();
        return true;
    }
    if (isIntegerField(type)) {
        if (j.isDouble()) {
            *out = qint64(j.toDouble());
            return true;
        }
        bool ok = false;
        const qint64 v = j.toString().toLongLong(&ok);
        *out = v;
        return ok && j.isString();
    }
    switch (type) {
    case FieldType::Float:
    case FieldType::Currency:
        *out = j.toDouble();
        return j.isDouble();
    case FieldType::Boolean:
        *out = j.toBool();
        return j.isBool();
    case FieldType::Date:
        *out = QDate::fromString(j.toString(), Qt::ISODate);
        return j.isString() && out->toDate().isValid();
    case FieldType::Time:
        *out = QTime::fromString(j.toString(), Qt::ISODateWithMs);
        return j.isString() && out->toTime().isValid();
    case FieldType::DateTime:
    case FieldType::Timestamp:
        *out = QDateTime::fromString(j.toString(), Qt::ISODateWithMs);
        return j.isString() && out->toDateTime().isValid();
    default:
        break;
    }
    if (!j.isString())
        return false;
    if (isBinaryField(type))
        *out = QByteArray::fromBase64(j.toString().toLatin1());
    else
        *out = j.toString();
    return true;
}

} // namespace

RecordTable::RecordTable(QObject *parent) : DataSet(parent) {}

void RecordTable::clearFieldDefs()
{
    setFields({});
    m_indexFieldNames.clear();
}

void RecordTable::addFieldDef(const QString &name, FieldType type, int size)
{
    if (hasField(name))
        throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    QList<FieldDef> defs = fieldDefs();
    defs.append(FieldDef{name, type, size});
    setFields(defs);
}

void RecordTable::setFieldDefs(const QList<FieldDef> &fields)
{
    setFields(fields);
    m_indexFieldNames.clear();
}

void RecordTable::open()
{
    setActive(true);
}

void RecordTable::close()
{
    DataSet::close();
}

void RecordTable::setIndexFieldNames(const QString &names)
{
    std::vector<int> order;
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        order.push_back(fieldIndexOrThrow(name.trimmed()));
    m_indexFieldNames = names;
    setOrderFields(order);
}

QByteArray RecordTable::toBytes() const
{
    QJsonArray fields;
    for (const FieldDef &f : fieldDefs()) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), f.name);
        o.insert(QStringLiteral("type"), fieldTypeName(f.type));
        o.insert(QStringLiteral("size"), f.size);
        fields.append(o);
    }
    QJsonArray rowsJson;
    for (int row = 0; row < storedRowCount(); ++row) {
        QJsonArray r;
        for (int i = 0; i < fieldCount(); ++i)
            r.append(toJson(fieldDef(i).type, storedValue(row, i)));
        rowsJson.append(r);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("version"), kVersion);
    root.insert(QStringLiteral("fields"), fields);
    root.insert(QStringLiteral("rows"), rowsJson);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool RecordTable::saveToFile(const QString &path, QString *error) const
{
    return writeFileAtomically(path, toBytes(), error);
}

bool RecordTable::fromBytes(const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (doc.isNull() || !doc.isObject())
        return fail(QStringLiteral("not a Velmora table file (%1)").arg(parseError.errorString()));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return fail(QStringLiteral("not a Velmora table file"));
    const int version = root.value(QStringLiteral("version")).toInt(-1);
    if (version < 1 || version > kVersion)
        return fail(QStringLiteral("unsupported table file version %1").arg(version));

    QList<FieldDef> defs;
    for (const QJsonValue &fv : root.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject o = fv.toObject();
        FieldDef d;
        d.name = o.value(QStringLiteral("name")).toString();
        d.type = fieldTypeFromName(o.value(QStringLiteral("type")).toString());
        d.size = o.value(QStringLiteral("size")).toInt();
        if (d.name.isEmpty() || d.type == FieldType::Unknown)
            return fail(QStringLiteral("damaged field definition %1").arg(defs.size() + 1));
        defs.append(d);
    }
    if (defs.isEmpty())
        return fail(QStringLiteral("the file defines no fields"));

    std::vector<std::vector<QVariant>> parsed;
    const QJsonArray rowsJson = root.value(QStringLiteral("rows")).toArray();
    parsed.reserve(size_t(rowsJson.size()));
    for (const QJsonValue &rv : rowsJson) {
        const QJsonArray r = rv.toArray();
        if (!rv.isArray() || r.size() != defs.size())
            return fail(QStringLiteral("damaged row %1").arg(parsed.size() + 1));
        std::vector<QVariant> row(size_t(defs.size()));
        for (int i = 0; i < defs.size(); ++i)
            if (!fromJson(defs[i].type, r[i], &row[size_t(i)]))
                return fail(QStringLiteral("damaged value in row %1, field %2")
                                .arg(parsed.size() + 1)
                                .arg(defs[i].name));
        parsed.push_back(std::move(row));
    }

    // Everything read: only now replace the table's contents.
    const QString filterText = filter();
    const bool wasFiltered = filtered();
    setFields(defs);
    m_indexFieldNames.clear();
    for (auto &row : parsed)
        addFetchedRow(std::move(row));
    setActive(true);
    setFilter(filterText);
    if (wasFiltered) {
        try {
            setFiltered(true);
        } catch (const DataSetError &) {
            // The old filter names fields the file does not have: show everything.
        }
    }
    rebuildView();
    return true;
}

bool RecordTable::loadFromFile(const QString &path, QString *error)
{
    QByteArray bytes;
    QString readError;
    if (!readWholeFile(path, &bytes, &readError)) {
        if (error)
            *error = readError;
        return false;
    }
    QString why;
    if (!fromBytes(bytes, &why)) {
        if (error)
            *error = QStringLiteral("Cannot load %1: %2").arg(path, why);
        return false;
    }
    return true;
}
