#include "sqleditor/ResultGridModel.h"

#include "engine/functions/SqlFunctions.h"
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
    : TDataSetModel(parent)
{ }

void TResultGridModel::SetDataSet(DataSet *dataSet, const QString &dateFormat)
{
    m_dateFormat = dateFormat;
    m_dateCompiled = compileDateFormat(dateFormat);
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
    const QVariant v = ds->rowValue(row, field);
    if (!v.isValid() || v.isNull())
        return QString();
    const FieldType type = ds->fieldDef(field).type;
    if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Timestamp) {
        const QDateTime dt = v.toDateTime();
        // Oracle's calendar is Julian before 15 October 1582: those dates take the full formatter.
        if (m_dateCompiled && type != FieldType::Timestamp && dt.date() >= QDate(1582, 10, 15))
            return formatDate(dt);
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
        // Whole numbers, by far the most common, print the same either way and much faster.
        const double d = v.toDouble();
        if (d == double(qint64(d)) && d > -1e15 && d < 1e15)
            return QString::number(qint64(d));
        try {
            return engine::formatNumber(v.toDouble(), QString(), engine::SessionEnv()); // as TO_CHAR shows it
        } catch (const std::exception &) {
            return QString::number(v.toDouble(), 'g', 15);
        }
    }
    return ds->rowText(row, field);
}

bool TResultGridModel::compileDateFormat(const QString &format)
{
    m_dateParts.clear();
    const QString f = format.toUpper();
    struct TElement
    {
        const char *Text;
        TDatePart::Kind Kind;
    };
    // Longest first, so that HH24 is not read as HH and 24.
    static const TElement elements[] = {{"YYYY", TDatePart::Year4}, {"RRRR", TDatePart::Year4},
        {"HH24", TDatePart::Hour24}, {"MON", TDatePart::MonthAbbrev}, {"HH12", TDatePart::Hour12},
        {"YY", TDatePart::Year2}, {"RR", TDatePart::Year2}, {"MM", TDatePart::Month}, {"DD", TDatePart::Day},
        {"HH", TDatePart::Hour12}, {"MI", TDatePart::Minute}, {"SS", TDatePart::Second}};
    int i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('.')
            || c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            m_dateParts.push_back({TDatePart::Literal, QString(c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const TElement &e : elements) {
            const QLatin1String text(e.Text);
            if (f.mid(i, text.size()) == text) {
                m_dateParts.push_back({e.Kind, QString()});
                i += int(text.size());
                matched = true;
                break;
            }
        }
        if (!matched) {
            m_dateParts.clear(); // an element this shortcut does not know: the full formatter
            return false;
        }
    }
    return !m_dateParts.empty();
}

QString TResultGridModel::formatDate(const QDateTime &value) const
{
    static const char *const months[]
        = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    out.reserve(24);
    auto two = [&out](int n) {
        out += QLatin1Char(char('0' + n / 10 % 10));
        out += QLatin1Char(char('0' + n % 10));
    };
    for (const TDatePart &p : m_dateParts) {
        switch (p.kind) {
        case TDatePart::Literal:
            out += p.text;
            break;
        case TDatePart::Year4:
            out += QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case TDatePart::Year2:
            two(d.year() % 100);
            break;
        case TDatePart::Month:
            two(d.month());
            break;
        case TDatePart::MonthAbbrev:
            out += QLatin1String(months[d.month() - 1]);
            break;
        case TDatePart::Day:
            two(d.day());
            break;
        case TDatePart::Hour24:
            two(t.hour());
            break;
        case TDatePart::Hour12:
            two(t.hour() % 12 == 0 ? 12 : t.hour() % 12);
            break;
        case TDatePart::Minute:
            two(t.minute());
            break;
        case TDatePart::Second:
            two(t.second());
            break;
        }
    }
    return out;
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
