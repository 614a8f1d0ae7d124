/*
 * Asks in a modal dialog for the sort order of one column and turns the answer into an ORDER BY
 * clause. Run builds the dialog on the stack with the present order checked, and hands back the
 * chosen one only after "Ok". The order travels as a plain int throughout: it is the index of the
 * radio button and the value SortClause tests.
 */
#include "browser/tables/frmTableSort.h"

#include "dbaccess/Util.h"
#include "platform/FormSetup.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TTableSortFrm::TTableSortFrm(const QString &column, int order, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TableSortFrm"));
    setWindowTitle(QStringLiteral("Table Sort Options"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *columnRow = new QFormLayout;
    auto *caption = new QLabel(QStringLiteral("Column Name :"), this);
    caption->setObjectName(QStringLiteral("lblColumnName"));
    m_column = new QLabel(this);
    m_column->setObjectName(QStringLiteral("lblColumn"));
    // Plain text, since a QLabel would otherwise try to detect markup in a column name.
    m_column->setTextFormat(Qt::PlainText);
    QFont bold = m_column->font();
    bold.setBold(true);
    m_column->setFont(bold);
    columnRow->addRow(caption, m_column);
    layout->addLayout(columnRow);

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("rgSort"));
    auto *groupLayout = new QVBoxLayout(group);
    const char *names[] = {"rbRemoveSort", "rbSortAsc", "rbSortDesc"};
    const char *captions[] = {"Remove Sort", "Sort ASC", "Sort DESC"};
    for (int i = 0; i < 3; ++i) {
        // The index is the TSortOrder value, so the captions must stay in the order none,
        // ascending, descending.
        m_orders[i] = new QRadioButton(QLatin1String(captions[i]), group);
        m_orders[i]->setObjectName(QLatin1String(names[i]));
        groupLayout->addWidget(m_orders[i]);
    }
    layout->addWidget(group);
    SetOrder(order);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    PrepareForm(this);
    // The column's name is data, set once the language went over the captions.
    m_column->setText(column);
}

int TTableSortFrm::Order() const
{
    for (int i = 0; i < 3; ++i)
        if (m_orders[i]->isChecked())
            return i;
    return soNone;
}

void TTableSortFrm::SetOrder(int order)
{
    // An order outside 0 to 2 checks "Remove Sort": 7 ends up as 0, so the array is never indexed
    // out of range.
    m_orders[order >= soNone && order <= soDescending ? order : soNone]->setChecked(true);
}

bool TTableSortFrm::Run(const QString &column, int &order, QWidget *parent)
{
    TTableSortFrm dialog(column, order, parent);
    dialog.adjustSize();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    order = dialog.Order();
    return true;
}

QString SortClause(const QString &column, int order)
{
    // The column goes in exactly as given, with no quoting added here. SAL with order 2 gives "
    // ORDER BY SAL desc " and a line break.
    if (order == TTableSortFrm::soAscending)
        return QStringLiteral(" ORDER BY ") + column + QStringLiteral(" asc ") + CRLF();
    if (order == TTableSortFrm::soDescending)
        return QStringLiteral(" ORDER BY ") + column + QStringLiteral(" desc ") + CRLF();
    return QString();
}
