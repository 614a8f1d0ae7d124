#include "sqleditor/ResultGridModel.h"

#include "engine/SqlFunctions.h"
#include "platform/DataSet.h"

#include <QBrush>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <exception>
#include <set>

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
    : QAbstractTableModel(parent)
{ }

void TResultGridModel::SetDataSet(DataSet *dataSet, const QString &dateFormat)
{
    beginResetModel();
    m_dataSet = dataSet;
    m_dateFormat = dateFormat;
    m_fetchFailed = false;
    m_fetchError.clear();
    const bool active = m_dataSet && m_dataSet->isActive();
    m_rows = active ? m_dataSet->recordCount() : 0;
    m_columns = active ? m_dataSet->fieldCount() : 0;
    endResetModel();
}

int TResultGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TResultGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

bool TResultGridModel::IsNullCell(int row, int column) const
{
    if (!m_dataSet || row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return false;
    const QVariant v = m_dataSet->rowValue(row, column);
    return !v.isValid() || v.isNull();
}

QString TResultGridModel::CellText(int row, int column) const
{
    if (!m_dataSet || row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return QString();
    const QVariant v = m_dataSet->rowValue(row, column);
    if (!v.isValid() || v.isNull())
        return QString();
    const FieldType type = m_dataSet->fieldDef(column).type;
    if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Timestamp) {
        const QDateTime dt = v.toDateTime();
        if (!m_dateFormat.isEmpty() && type != FieldType::Timestamp) {
            try {
                return engine::formatDate(dt, m_dateFormat, engine::SessionEnv());
            } catch (const std::exception &) {
                // a format the formatter does not know: the plain form below
            }
        }
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (v.typeId() == QMetaType::Double) {
        try {
            return engine::formatNumber(v.toDouble(), QString(), engine::SessionEnv()); // as TO_CHAR shows it
        } catch (const std::exception &) {
            return QString::number(v.toDouble(), 'g', 15);
        }
    }
    return m_dataSet->rowText(row, column);
}

QVariant TResultGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataSet || index.row() >= m_rows || index.column() >= m_columns)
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
        if (isNumericField(m_dataSet->fieldDef(index.column()).type))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_dataSet || section < 0 || section >= m_columns)
        return QVariant();
    return m_dataSet->fieldDef(section).name;
}

bool TResultGridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_fetchFailed && m_dataSet && m_dataSet->isActive() && !m_dataSet->allFetched();
}

void TResultGridModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The dataset's own signals would make a view reset; the rows are announced here instead.
    const QSignalBlocker quiet(m_dataSet.data());
    try {
        m_dataSet->fetchNextBatch();
    } catch (const std::exception &e) {
        // A broken fetch (lost session, cancelled call) ends the rows; a view must not ask again.
        m_fetchFailed = true;
        m_fetchError = QString::fromLocal8Bit(e.what());
    }
    const int now = m_dataSet->recordCount();
    if (now <= m_rows)
        return;
    beginInsertRows(QModelIndex(), m_rows, now - 1);
    m_rows = now;
    endInsertRows();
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
