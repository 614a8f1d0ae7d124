#include "sqleditor/ResultGridModel.h"

#include "dbaccess/DisplayFormat.h"
#include "platform/DataSet.h"

#include <QBrush>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <set>
#include <utility>

namespace {

// The text a"b becomes "a""b" with the outer quotes included. Text without a tab, line break or
// quote is returned as it is.
QString quoteForCopy(const QString &text)
{
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('"')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// QVariant's own isNull and toString go through the type's interface on every call; the grid
// asks them of every cell it paints, so the common kinds are read straight out.
bool isNullValue(const QVariant &v)
{
    if (!v.isValid())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return false;
    default:
        return v.isNull();
    }
}

} // namespace

TResultGridModel::TResultGridModel(QObject *parent)
    : TDataSetModel(parent)
{ }

void TResultGridModel::SetDataSet(DataSet *dataSet, const QString &dateFormat)
{
    m_dateFormat = TDateDisplayFormat(dateFormat);
    m_shownDays.assign(m_dateFormat.IsValid() && !m_dateFormat.ShowsTimeOfDay() ? 1024 : 0, TShownDay());
    TDataSetModel::SetDataSet(dataSet);
}

bool TResultGridModel::IsNullCell(int row, int column) const
{
    const DataSet *ds = GetDataSet();
    const int field = FieldIndex(column);
    if (!ds || row < 0 || row >= rowCount() || field < 0)
        return false;
    return isNullValue(ds->rowValue(row, field));
}

QString TResultGridModel::CellText(int row, int column) const
{
    const DataSet *ds = GetDataSet();
    const int field = FieldIndex(column);
    if (!ds || row < 0 || row >= rowCount() || field < 0)
        return QString();
    return textOf(ds->fieldDef(field).type, ds->rowValue(row, field));
}

// The grid reads each cell it paints through here, so the value is read out once and the
// common kinds (texts, whole numbers) go straight to their text.
QString TResultGridModel::textOf(FieldType type, const QVariant &v) const
{
    if (isNullValue(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString *>(v.constData());
    case QMetaType::Double:
        return FormatDisplayNumber(*static_cast<const double *>(v.constData())); // as TO_CHAR shows it
    case QMetaType::LongLong:
        return QString::number(*static_cast<const qlonglong *>(v.constData()));
    case QMetaType::Int:
        return QString::number(*static_cast<const int *>(v.constData()));
    default:
        break;
    }
    if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Timestamp) {
        // A date time is read where it stands in the value, not converted out of it.
        const QDateTime dt = v.typeId() == QMetaType::QDateTime
            ? *static_cast<const QDateTime *>(v.constData())
            : v.toDateTime();
        if (m_dateFormat.IsValid() && type != FieldType::Timestamp) {
            if (m_shownDays.empty())
                return m_dateFormat.Format(dt);
            return shownDay(dt.date().toJulianDay(), dt);
        }
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); // no format, or one not known
    }
    return displayTextOf(type, v);
}

const QString &TResultGridModel::shownDay(qint64 day, const QDateTime &dt) const
{
    TShownDay &shown = m_shownDays[size_t(day) % m_shownDays.size()];
    if (shown.Day != day) {
        shown.Day = day;
        shown.Text = m_dateFormat.Format(dt);
    }
    return shown.Text;
}

bool TResultGridModel::storedText(
    FieldType type, const RowStore::StoredCell &cell, QString *text, bool *isNull) const
{
    *isNull = false;
    switch (cell.kind) {
    case RowStore::StoredCell::Null:
        *isNull = true;
        return true;
    case RowStore::StoredCell::Integer:
        *text = QString::number(cell.number);
        return true;
    case RowStore::StoredCell::Latin1:
        *text = QString::fromLatin1(cell.text, cell.size);
        return true;
    case RowStore::StoredCell::DateTime: {
        // A day already shown needs no date time made; textOf's rules otherwise.
        if (type != FieldType::Date && type != FieldType::DateTime)
            return false;
        if (!m_dateFormat.IsValid() || m_shownDays.empty())
            return false;
        const TShownDay &shown = m_shownDays[size_t(cell.number) % m_shownDays.size()];
        *text = shown.Day == cell.number
            ? shown.Text
            : shownDay(cell.number,
                QDateTime(QDate::fromJulianDay(cell.number), QTime::fromMSecsSinceStartOfDay(cell.msecs),
                    cell.utc ? Qt::UTC : Qt::LocalTime));
        return true;
    }
    default:
        return false;
    }
}

QVariant TResultGridModel::data(const QModelIndex &index, int role) const
{
    const int field = FieldIndex(index.column());
    const DataSet *ds = GetDataSet();
    if (!index.isValid() || !ds || index.row() >= rowCount() || field < 0)
        return QVariant();
    if (role == Qt::DisplayRole) {
        // The common kinds go from their stored form to their text, with no QVariant between.
        const RowStore::StoredCell cell = ds->rowCell(index.row(), field);
        if (cell.kind != RowStore::StoredCell::Other) {
            QVariant shown {QString()};
            bool isNull = false;
            if (storedText(ds->fieldDef(field).type, cell,
                    const_cast<QString *>(static_cast<const QString *>(shown.constData())), &isNull)) {
                if (isNull)
                    return NullText();
                return shown; // moved out, not copied as a conditional's result would be
            }
        }
    }
    const QVariant v = ds->rowValue(index.row(), field);
    const bool isNull = isNullValue(v);
    switch (role) {
    case Qt::DisplayRole: {
        if (isNull)
            return NullText();
        // The text is moved into the variant made for it: QVariant(const QString &) would take
        // a second reference, two atomic operations on every cell the grid paints.
        QVariant shown {QString()};
        *const_cast<QString *>(static_cast<const QString *>(shown.constData()))
            = textOf(ds->fieldDef(field).type, v);
        return shown;
    }
    case Qt::ForegroundRole:
        if (isNull)
            return QBrush(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
        return QVariant();
    case Qt::FontRole:
        if (isNull) {
            QFont f;
            f.setItalic(true);
            return f;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (isNumericField(ds->fieldDef(field).type))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QString TResultGridModel::CopyText(const QModelIndexList &cells) const
{
    // Sorted sets put the copy in grid order whatever order the cells were picked in, and drop
    // repeats. Choosing (2,1) and then (0,3) gives rows 0 and 2 and columns 1 and 3: a heading
    // line, then a line with its first field empty, then one with its second field empty.
    std::set<int> rows;
    std::set<int> columns;
    std::set<std::pair<int, int>> chosen;
    for (const QModelIndex &i : cells) {
        // Row and column numbers of another model would point at unrelated cells here.
        if (!i.isValid() || i.model() != this)
            continue;
        rows.insert(i.row());
        columns.insert(i.column());
        chosen.insert({i.row(), i.column()});
    }
    if (chosen.empty())
        return QString();
    QStringList lines;
    QStringList heading;
    for (int c : columns)
        heading << quoteForCopy(headerData(c, Qt::Horizontal).toString());
    lines << heading.join(QLatin1Char('\t'));
    for (int r : rows) {
        QStringList fields;
        for (int c : columns)
            fields << (chosen.count({r, c}) ? quoteForCopy(CellText(r, c)) : QString());
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
