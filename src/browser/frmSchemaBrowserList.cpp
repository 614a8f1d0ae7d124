/*
 * Shows the rows of one kind's list query in a grid, with the row count in the footer. LoadObject
 * opens the query into m_list, which owns the rows, while the model only refers to them. For that
 * reason the model is detached before m_list is reset on a new load, on close and on destruction.
 * A load without a query, without a session or with a failed query ends early and leaves the pane
 * without rows or a count.
 */
#include "browser/frmSchemaBrowserList.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserQueries.h"
#include "dbaccess/DBQuery.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "platform/FormSetup.h"
#include "shell/DataSetModel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TSchemaBrowserListFrm::TSchemaBrowserListFrm(QWidget *parent)
    : TBaseform(parent)
{
    setObjectName(QStringLiteral("SchemaBrowserListFrm"));
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    m_icon = new QLabel(header);
    m_icon->setObjectName(QStringLiteral("imgObject"));
    m_description = new QLabel(header);
    m_description->setObjectName(QStringLiteral("lblDescription"));
    m_description->setTextFormat(Qt::PlainText);
    QFont bold = m_description->font();
    bold.setBold(true);
    m_description->setFont(bold);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    headerLayout->addWidget(m_icon);
    headerLayout->addWidget(m_description, 1);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridList"));
    m_model = new TDataSetModel(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("lblFooter"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(header);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    PrepareForm(this);
}

TSchemaBrowserListFrm::~TSchemaBrowserListFrm()
{
    // Members are destroyed before QObject deletes the child widgets and models, so m_list goes
    // before m_model. Detaching here keeps the model from pointing at freed rows in between.
    m_model->SetDataSet(nullptr);
}

QString TSchemaBrowserListFrm::Description() const
{
    return m_description->text();
}

QString TSchemaBrowserListFrm::Footer() const
{
    return m_footer->text();
}

// The name only fills the label; which rows appear depends on ObjectKind, which must be set before
// the call, and on the schema.
void TSchemaBrowserListFrm::LoadObject(const QString &objectName, const QString &schemaName)
{
    show();
    m_description->setText(objectName);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_icon->setPixmap(KindIcon(ObjectKind).pixmap(size, size));
    m_model->SetDataSet(nullptr);
    m_list.reset();
    m_footer->clear();
    const QString sql = KindListQuery(ObjectKind, schemaName);
    if (sql.isEmpty() || !Session())
        return;
    std::unique_ptr<OraQuery> rows;
    if (!OpenSQLInto(sql, QString(), rows, Session()) || !rows)
        return;
    m_list = std::move(rows);
    // Reading every row now lets the footer count the whole result and not just the first batch.
    m_list->fetchAll();
    QList<TDataSetModel::TColumn> columns;
    for (int i = 0; i < m_list->fieldCount(); ++i)
        columns.append({m_list->fieldDef(i).name, ToProperCase(m_list->fieldDef(i).name)});
    m_model->SetColumns(columns);
    m_model->SetDataSet(m_list.get());
    m_grid->resizeColumnsToContents();
    // One long value must not push the other columns out of view, so a column sized to 750 pixels
    // is cut to 300 while one of 120 stays.
    for (int i = 0; i < m_model->columnCount(); ++i)
        m_grid->setColumnWidth(i, qMin(m_grid->columnWidth(i), 300));
    m_footer->setText(TranslateString(QStringLiteral("strListRowCount"), QStringLiteral("%1 rows"))
                          .arg(m_list->recordCount()));
}

void TSchemaBrowserListFrm::closeEvent(QCloseEvent *event)
{
    m_model->SetDataSet(nullptr);
    m_list.reset();
    TBaseform::closeEvent(event);
}
