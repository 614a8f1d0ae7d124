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

QString quoteForCopy(const QString &text)
{
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('"')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

TResultGridModel::TResultGridModel(QObject *parent)
    : TDataSetModel(parent)
{ }

void TResultGridModel::SetDataSet(DataSet *dataSet, const QString &dateFormat)
{
    m_dateFormat = TDateDisplayFormat(dateFormat);
    TDataSetModel::SetDataSet(dataSet);
}

bool TResultGridModel::IsNullCell(int row, int column) const
{
    const DataSet *ds = GetDataSet();
    const int field = FieldIndex(column);
    if (!ds || row < 0 || row >= rowCount() || field < 0)
        return false;
    const QVariant v = ds->rowValue(row, field);
    return !v.isValid() || v.isNull();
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
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Double:
        return FormatDisplayNumber(v.toDouble()); // as TO_CHAR shows it
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    default:
        break;
    }
    if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Timestamp) {
        const QDateTime dt = v.toDateTime();
        if (m_dateFormat.IsValid() && type != FieldType::Timestamp)
            return m_dateFormat.Format(dt);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); // no format, or one not known
    }
    return displayTextOf(type, v);
}

QVariant TResultGridModel::data(const QModelIndex &index, int role) const
{
    const int field = FieldIndex(index.column());
    const DataSet *ds = GetDataSet();
    if (!index.isValid() || !ds || index.row() >= rowCount() || field < 0)
        return QVariant();
    const QVariant v = ds->rowValue(index.row(), field);
    const bool isNull = !v.isValid() || v.isNull();
    switch (role) {
    case Qt::DisplayRole:
        return isNull ? NullText() : textOf(ds->fieldDef(field).type, v);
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
    std::set<int> rows;
    std::set<int> columns;
    std::set<std::pair<int, int>> chosen;
    for (const QModelIndex &i : cells) {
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
