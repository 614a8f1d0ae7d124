/*
 * Builds the find dialog and runs its search over the rows of a TTableDataModel. Conditions are
 * kept as plain text lines in a list widget: AddClick writes them, DeleteClick drops one, and
 * OkClick takes them apart again and hands them to Locate. Locate is static and uses no dialog
 * state, so a search can also run without the window. The model is borrowed from the caller and
 * must outlive the dialog, and a search may make it fetch further rows.
 */
#include "browser/tables/frmTableFind.h"

#include "browser/tables/TableDataModel.h"
#include "dbaccess/Translate.h"
#include "platform/FormSetup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TTableFindFrm::TTableFindFrm(TTableDataModel *model, const QString &field, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("TableFindFrm"));
    setWindowTitle(QStringLiteral("Data Find"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("tsFindData"));
    tabs->addTab(page, QStringLiteral("Find Data"));
    layout->addWidget(tabs);
    auto *grid = new QGridLayout(page);

    auto *fieldsLabel = new QLabel(QStringLiteral("Table Fields"), page);
    fieldsLabel->setObjectName(QStringLiteral("lblTableFields"));
    m_fields = new QListWidget(page);
    m_fields->setObjectName(QStringLiteral("lbFields"));
    m_fields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int f = 0; f < model->Fields().size(); ++f) {
        // The row id column is not offered, so a field's place in this list can differ from its
        // index in Fields(). Conditions therefore go by field name, not by list row.
        if (f == model->RowIdField())
            continue;
        auto *item = new QListWidgetItem(model->Fields()[f].name, m_fields);
        // An empty or unknown field name matches no item and leaves the list without a
        // preselection.
        if (item->text().compare(field, Qt::CaseInsensitive) == 0) {
            item->setSelected(true);
            m_fields->setCurrentItem(item);
        }
    }
    auto *valueLabel = new QLabel(QStringLiteral("Field Value"), page);
    valueLabel->setObjectName(QStringLiteral("lblFieldValue"));
    m_value = new QLineEdit(page);
    m_value->setObjectName(QStringLiteral("edtFieldValue"));
    valueLabel->setBuddy(m_value);
    auto *add = new QPushButton(QStringLiteral("Add"), page);
    add->setObjectName(QStringLiteral("btnAdd"));
    auto *remove = new QPushButton(QStringLiteral("Delete"), page);
    remove->setObjectName(QStringLiteral("btnDelete"));
    m_conditions = new QListWidget(page);
    m_conditions->setObjectName(QStringLiteral("lbConditions"));
    m_case = new QCheckBox(QStringLiteral("Case Insensitive"), page);
    m_case->setObjectName(QStringLiteral("cbCaseInsensitive"));
    m_partial = new QCheckBox(QStringLiteral("Partial Key"), page);
    m_partial->setObjectName(QStringLiteral("cbPartialKey"));

    grid->addWidget(fieldsLabel, 0, 0);
    grid->addWidget(m_fields, 1, 0, 5, 1);
    grid->addWidget(valueLabel, 0, 1, 1, 2);
    grid->addWidget(m_value, 1, 1, 1, 2);
    grid->addWidget(add, 2, 1);
    grid->addWidget(remove, 2, 2);
    grid->addWidget(m_conditions, 3, 1, 1, 2);
    grid->addWidget(m_case, 4, 1, 1, 2);
    grid->addWidget(m_partial, 5, 1, 1, 2);
    grid->setRowStretch(3, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(m_value, &QLineEdit::returnPressed, this, [this] { AddClick(); });
    connect(remove, &QPushButton::clicked, this, &TTableFindFrm::DeleteClick);
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 320);
    m_value->setFocus();
    PrepareForm(this);
}

// One value goes to every selected field: with ENAME and JOB selected and X typed, the lines
// ENAME=X and JOB=X are added, and a row must meet both. The value is not trimmed, so a single
// space counts as a value.
bool TTableFindFrm::AddClick()
{
    if (m_value->text().isEmpty()) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Information, QStringLiteral("Information"),
            TranslateString(
                QStringLiteral("strFindValueRequired"), QStringLiteral("You must enter Field Value")));
        return false;
    }
    for (int i = 0; i < m_fields->count(); ++i)
        if (m_fields->item(i)->isSelected())
            m_conditions->addItem(m_fields->item(i)->text() + QLatin1Char('=') + m_value->text());
    m_value->clear();
    return true;
}

void TTableFindFrm::DeleteClick()
{
    // Deleting a QListWidgetItem also takes it out of its list, and with no current item this
    // deletes a null pointer, which does nothing.
    delete m_conditions->currentItem();
}

int TTableFindFrm::OkClick()
{
    QStringList fields;
    QStringList values;
    for (int i = 0; i < m_conditions->count(); ++i) {
        const QString condition = m_conditions->item(i)->text();
        // The split is at the first equals sign, so a value may contain more of them: NOTE=a=b
        // gives the field NOTE and the value a=b.
        const int eq = condition.indexOf(QLatin1Char('='));
        fields << condition.left(eq);
        values << condition.mid(eq + 1);
    }
    // Without conditions Locate would have nothing to compare and would accept the first row, so
    // an empty list counts as not found here.
    m_found = fields.isEmpty() ? -1
                               : Locate(m_model, fields, values, m_case->isChecked(), m_partial->isChecked());
    if (m_found < 0) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Information, QStringLiteral("Information"),
            TranslateString(QStringLiteral("strNoRecordsMatch"),
                QStringLiteral("No records match your search criteria.")));
        return -1;
    }
    accept();
    return m_found;
}

int TTableFindFrm::Locate(TTableDataModel *model, const QStringList &fields, const QStringList &values,
    bool caseInsensitive, bool partialKey)
{
    // Names are turned into column indexes once, before the rows are walked. One unknown name ends
    // the search, since no row could meet its condition. The values must be at least as many as
    // the fields, because they are paired by position.
    QList<int> columns;
    for (const QString &name : fields) {
        int column = -1;
        for (int f = 0; f < model->Fields().size() && column < 0; ++f)
            if (model->Fields()[f].name.compare(name, Qt::CaseInsensitive) == 0)
                column = f;
        if (column < 0)
            return -1;
        columns << column;
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0;; ++row) {
        // The model holds just the rows read so far. More are fetched only when the walk reaches
        // the end of them, so an early match leaves the rest unread; a search without a match
        // reads the whole result.
        while (row >= model->rowCount() && model->canFetchMore({}))
            model->fetchMore({});
        if (row >= model->rowCount())
            return -1;
        bool all = true;
        for (int i = 0; i < columns.size() && all; ++i) {
            const QVariant v = model->Value(row, columns[i]);
            // Values are compared as the text the grid displays, with null taken as empty text.
            const QString text = v.isNull() ? QString() : model->index(row, columns[i]).data().toString();
            // With the value SMI, the text SMITH matches as a partial key but not as an exact one.
            // The first field that fails ends the check of this row.
            all = partialKey ? text.startsWith(values[i], cs) : text.compare(values[i], cs) == 0;
        }
        if (all)
            return row;
    }
}
