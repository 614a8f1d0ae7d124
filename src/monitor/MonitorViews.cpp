/*
 * Shows query rows in the monitor windows as grids, two-column lists and percentage bars. A grid
 * owns its query and its model: loading takes the model off the query, runs the query on a worker,
 * then settles columns and hidden fields once the field list is known. Selecting a grid row also
 * moves the query's current row, which is the row the property list prints. Grids, lists and text
 * lookups share one text conversion, so a binary value reads the same in each of them.
 */
#include "monitor/MonitorViews.h"

#include "monitor/MonitorQuery.h"
#include "platform/oracle/OraSession.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTreeWidget>

namespace {

// The grid's model: RAW values (addresses) show as the hexadecimal text Oracle prints.
class TMonitorModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    // Steps in for the display role of binary fields alone; other roles and types keep the base
    // model's answer. A column without a matching field has a negative index and falls through
    // too.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && GetDataSet()) {
            const int field = FieldIndex(index.column());
            if (field >= 0 && isBinaryField(GetDataSet()->fieldDef(field).type))
                return DisplayText(*GetDataSet(), index.row(), field);
        }
        return TDataSetModel::data(index, role);
    }
};

} // namespace

QString DisplayText(const DataSet &rows, int row, int field)
{
    const FieldDef &def = rows.fieldDef(field);
    if (isBinaryField(def.type)) {
        // An invalid value gives an empty text, so a NULL is not shown as a hexadecimal figure.
        // The bytes 0A FF read as 0AFF.
        const QVariant v = rows.rowValue(row, field);
        return v.isValid() ? QString::fromLatin1(v.toByteArray().toHex().toUpper()) : QString();
    }
    return rows.rowText(row, field);
}

TMonitorGrid::TMonitorGrid(const QString &name, QWidget *parent)
    : QTableView(parent)
    , m_query(std::make_unique<OraQuery>())
{
    setObjectName(name);
    m_model = new TMonitorModel(this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(
        selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
            // Keeps the query's current row in step with the grid, so FillProperties over Query()
            // prints the selected line. With no valid row the query stays where it is and
            // listeners receive -1.
            if (current.isValid() && m_query->isActive())
                m_query->setCurrentRow(current.row());
            Q_EMIT rowChanged(current.isValid() ? current.row() : -1);
        });
}

TMonitorGrid::~TMonitorGrid()
{
    // The query is a member and dies before the model, which is a child object deleted later by
    // the base class. Detaching here keeps the model from holding a dead query.
    m_model->SetDataSet(nullptr);
}

void TMonitorGrid::SetColumns(const QStringList &columns)
{
    QList<TDataSetModel::TColumn> list;
    m_fields.clear();
    // Only the first entry is tested for the mark, so the two styles must not be mixed in one
    // list. Captions have to wait for Load, because the field names are unknown until the query is
    // open; until then the model gets an empty list.
    m_captions.clear();
    // "#=Caption" entries name the fields by their place: every field shows, captioned in order.
    if (!columns.isEmpty() && columns.first().startsWith(QLatin1Char('#'))) {
        for (const QString &c : columns)
            m_captions << c.section(QLatin1Char('='), 1);
        m_model->SetColumns(list);
        return;
    }
    for (const QString &c : columns) {
        const QString field = c.section(QLatin1Char('='), 0, 0);
        const QString caption = c.contains(QLatin1Char('=')) ? c.section(QLatin1Char('='), 1) : field;
        list.append({field, caption});
        m_fields << field;
    }
    m_model->SetColumns(list);
}

void TMonitorGrid::SetHiddenFields(const QStringList &fields)
{
    m_hidden = fields;
}

QString TMonitorGrid::Load(OraSession *session, const QString &sql, const QVariantList &binds)
{
    // The model lets go of the query before it is closed and reopened, since the worker thread
    // changes the rows and the grid must not react from there.
    m_model->SetDataSet(nullptr);
    m_query->close();
    m_query->setSession(session);
    m_query->setSQL(sql);
    OraParams &params = m_query->params();
    // Binds are matched by place, and the shorter of the two lists sets the limit: three binds for
    // two variables leave the third unused.
    for (int i = 0; i < binds.size() && i < params.size(); ++i)
        params[i].value = binds[i];
    const QString failure = OpenOnWorker(*m_query);
    // Pairs the first caption with the first field and so on, now that the names are known.
    // Surplus captions or fields are left out.
    if (!m_captions.isEmpty() && m_query->isActive()) {
        QList<TDataSetModel::TColumn> columns;
        for (int c = 0; c < m_captions.size() && c < m_query->fieldCount(); ++c)
            columns.append({m_query->fieldDef(c).name, m_captions[c]});
        m_model->SetColumns(columns);
    }
    // Reattached even after a failure, so the grid shows the query's present state while the
    // message goes back to the caller. Column counts below rely on this being done first.
    m_model->SetDataSet(m_query.get());
    // Without named fields the grid columns follow the query's fields one to one, so the names
    // come from the query; otherwise they come from the list given to SetColumns.
    if (m_fields.isEmpty() && m_query->isActive()) {
        for (int c = 0; c < m_model->columnCount(); ++c)
            setColumnHidden(c, m_hidden.contains(m_query->fieldDef(c).name, Qt::CaseInsensitive));
    } else {
        for (int c = 0; c < m_fields.size(); ++c)
            setColumnHidden(c, m_hidden.contains(m_fields[c], Qt::CaseInsensitive));
    }
    if (m_model->rowCount() > 0) {
        resizeColumnsToContents();
        // Long texts would push the other columns out of view, so a column that measures 900
        // pixels is cut to 360, while one of 120 keeps its width.
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (columnWidth(c) > 360)
                setColumnWidth(c, 360);
    }
    return failure;
}

void TMonitorGrid::Clear()
{
    m_model->SetDataSet(nullptr);
    m_query->close();
    m_model->SetDataSet(m_query.get());
}

int TMonitorGrid::CurrentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TMonitorGrid::SelectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    int column = 0;
    // The current cell must lie in a visible column: with columns 0 and 1 hidden it becomes column
    // 2. The search stops at the last column even if that is hidden too.
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    setCurrentIndex(m_model->index(row, column));
    selectRow(row);
}

QString TMonitorGrid::Text(int row, const QString &field) const
{
    if (!m_query->isActive() || row < 0 || row >= m_query->recordCount())
        return QString();
    const int index = m_query->fieldIndex(field);
    return index < 0 ? QString() : DisplayText(*m_query, row, index);
}

int TMonitorGrid::FieldColumn(const QString &field) const
{
    // With named fields the answer is a grid column, matched with regard to case; otherwise the
    // field's index is the column. An unknown field gives -1.
    if (!m_fields.isEmpty())
        return m_fields.indexOf(field);
    return m_query->isActive() ? m_query->fieldIndex(field) : -1;
}

QStatusBar *NewStatusBar(const QString &name, QLabel *panels[2], QWidget *parent)
{
    auto *status = new QStatusBar(parent);
    status->setObjectName(name);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        panels[i] = new QLabel(status);
        panels[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        // The index doubles as the stretch factor: panel 0 keeps its natural width and panel 1
        // takes the rest.
        status->addWidget(panels[i], i);
    }
    return status;
}

QTreeWidget *NewValueList(const QString &name, const QString &caption, const QString &value, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(2);
    list->setHeaderLabels({caption, value});
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setUniformRowHeights(true);
    list->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    list->header()->resizeSection(0, 260);
    return list;
}

void FillProperties(QTreeWidget *list, const DataSet &rows)
{
    list->clear();
    if (!rows.isActive() || rows.isEmpty())
        return;
    QList<QTreeWidgetItem *> items;
    for (int f = 0; f < rows.fieldCount(); ++f)
        items << new QTreeWidgetItem(
            QStringList {rows.fieldDef(f).name, DisplayText(rows, rows.currentRow(), f)});
    list->addTopLevelItems(items);
}

void FillPairs(QTreeWidget *list, DataSet &rows, int captionColumn, int valueColumn)
{
    list->clear();
    if (!rows.isActive())
        return;
    QList<QTreeWidgetItem *> items;
    for (int r = 0; r < rows.recordCount(); ++r) {
        // A caption column beyond the fields gives an empty caption instead of a bad read; a
        // negative value column gives a line with one text.
        QStringList line {
            captionColumn < rows.fieldCount() ? DisplayText(rows, r, captionColumn) : QString()};
        if (valueColumn >= 0 && valueColumn < rows.fieldCount())
            line << DisplayText(rows, r, valueColumn);
        items << new QTreeWidgetItem(line);
    }
    list->addTopLevelItems(items);
}

void TPercentBarDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    bool ok = false;
    const double value = index.data().toString().toDouble(&ok);
    if (!ok) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    bar.maximum = 1000;
    // The bar counts in tenths of a percent: 73.25 becomes 732 of 1000. A value of 140 is drawn
    // full, but its text still says 140.
    bar.progress = int(qBound(0.0, value, 100.0) * 10);
    bar.text = index.data().toString() + QStringLiteral(" %");
    bar.textVisible = true;
    bar.state = option.state | QStyle::State_Horizontal;
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
}
