/*
 * Gives the cells of an open result their text, colour, font and alignment, and builds the
 * clipboard text from a selection. Display and copy share one text routine, so dates and numbers
 * read the same in both; they part at NULL, which the grid marks and the copy leaves empty. Row
 * count, headings and the column-to-field mapping come from the base model.
 */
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

} // namespace

TResultGridModel::TResultGridModel(QObject *parent)
    : TDataSetModel(parent)
{ }

void TResultGridModel::SetDataSet(DataSet *dataSet, const QString &dateFormat)
{
    // The format is set before the base class takes the data set, so cells read again because of
    // that call already use the new format.
    m_dateFormat = TDateDisplayFormat(dateFormat);
    TDataSetModel::SetDataSet(dataSet);
}

bool TResultGridModel::IsNullCell(int row, int column) const
{
    const DataSet *ds = GetDataSet();
    const int field = FieldIndex(column);
    // A cell out of range counts as not NULL, so false does not prove that there is a value.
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
    const QVariant v = ds->rowValue(row, field);
    if (!v.isValid() || v.isNull())
        return QString();
    const FieldType type = ds->fieldDef(field).type;
    if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Timestamp) {
        const QDateTime dt = v.toDateTime();
        // Timestamps skip the session's date format and take the ISO form below.
        if (m_dateFormat.IsValid() && type != FieldType::Timestamp)
            return m_dateFormat.Format(dt);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); // no format, or one not known
    }
    // This goes by the type of the value, not of the field, so a numeric field whose value arrives
    // in another type takes the data set's own text.
    if (v.typeId() == QMetaType::Double)
        return FormatDisplayNumber(v.toDouble()); // as TO_CHAR shows it
    return ds->rowText(row, field);
}

QVariant TResultGridModel::data(const QModelIndex &index, int role) const
{
    const int field = FieldIndex(index.column());
    if (!index.isValid() || !GetDataSet() || index.row() >= rowCount() || field < 0)
        return QVariant();
    const bool isNull = IsNullCell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return isNull ? NullText() : CellText(index.row(), index.column());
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
        if (isNumericField(GetDataSet()->fieldDef(field).type))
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
