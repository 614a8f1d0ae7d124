// The alert maintenance dialog. The list shows the table's rows in file order, one item per row;
// the properties on the right always belong to the row m_current, and they go back into the table
// only through StoreCurrent, which checks them in the order the warnings are listed.
#include "monitor/frmAlarmMaintenance.h"

#include "dbaccess/Translate.h"
#include "monitor/AlarmOptions.h"
#include "platform/FormSetup.h"
#include "shell/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

bool askYesNo(QWidget *parent, const QString &text)
{
    return QMessageBox::question(
               parent, parent->windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QString levelField(int level, const char *suffix)
{
    return QLatin1String(kAlertLevels[level].Field) + QLatin1String(suffix);
}

// The warning of a level without operator, by level.
QString missingOperatorText(int level)
{
    static const char *const keys[3] = {"strAlertCriticalIf", "strAlertWarningIf", "strAlertInfoIf"};
    return TranslateString(QLatin1String(keys[level]),
        QLatin1String(kAlertLevels[level].Name) + QStringLiteral(" alert if must be specified"));
}

} // namespace

TAlarmMaintenanceFrm::TAlarmMaintenanceFrm(QWidget *parent)
    : QDialog(parent)
    , m_definitions(std::make_unique<RecordTable>())
    , m_question(&askYesNo)
{
    setObjectName(QStringLiteral("AlarmMaintenanceFrm"));
    setWindowTitle(QStringLiteral("Alert Maintenance"));
    buildControls();
    PrepareForm(this);
}

bool TAlarmMaintenanceFrm::Execute(QWidget *parent)
{
    TAlarmMaintenanceFrm dialog(parent);
    dialog.LoadDefinitions();
    return dialog.exec() == QDialog::Accepted;
}

QGroupBox *TAlarmMaintenanceFrm::buildLevel(int level)
{
    const QString name = QLatin1String(kAlertLevels[level].Name);
    TLevelControls &c = Levels[level];
    c.Box = new QGroupBox(name, gbAlertProperties);
    c.Box->setObjectName(QStringLiteral("gb") + name);
    c.Active = new QCheckBox(QStringLiteral("Active %1 alert when").arg(name), c.Box);
    c.Active->setObjectName(QStringLiteral("cb") + name);
    c.IfLabel = new QLabel(QStringLiteral("Alarm If"), c.Box);
    c.IfLabel->setObjectName(QStringLiteral("lbl") + name + QStringLiteral("If"));
    c.If = new QComboBox(c.Box);
    c.If->setObjectName(QStringLiteral("cbox") + name + QStringLiteral("If"));
    c.If->addItem(QString());
    c.If->addItems(kAlertOperators);
    c.ValueLabel = new QLabel(QStringLiteral("Value"), c.Box);
    c.ValueLabel->setObjectName(QStringLiteral("lbl") + name + QStringLiteral("Value"));
    c.Value = new QSpinBox(c.Box);
    c.Value->setObjectName(QStringLiteral("edt") + name + QStringLiteral("Value"));
    c.Value->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    c.Value->setMinimumWidth(110);
    auto *grid = new QGridLayout(c.Box);
    grid->addWidget(c.Active, 0, 0, 1, 4);
    grid->addWidget(c.IfLabel, 1, 0);
    grid->addWidget(c.If, 1, 1);
    grid->addWidget(c.ValueLabel, 1, 2);
    grid->addWidget(c.Value, 1, 3);
    grid->setColumnStretch(3, 1);
    connect(c.Active, &QCheckBox::toggled, this, &TAlarmMaintenanceFrm::updateLevelControls);
    return c.Box;
}

void TAlarmMaintenanceFrm::buildControls()
{
    gbAlertType = new QGroupBox(QStringLiteral("Alert Type"), this);
    gbAlertType->setObjectName(QStringLiteral("gbAlertType"));
    lvAlerts = new QTreeWidget(gbAlertType);
    lvAlerts->setObjectName(QStringLiteral("lvAlerts"));
    lvAlerts->setHeaderLabels({QStringLiteral("TYPE"), QStringLiteral("NAME")});
    lvAlerts->setRootIsDecorated(false);
    lvAlerts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvAlerts->header()->resizeSection(0, 70);
    lvAlerts->setMinimumWidth(260);
    btnAdd = new QPushButton(QStringLiteral("Add"), gbAlertType);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDelete = new QPushButton(QStringLiteral("Delete"), gbAlertType);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btnAdd);
    listButtons->addWidget(btnDelete);
    listButtons->addStretch();
    auto *left = new QVBoxLayout(gbAlertType);
    left->addWidget(lvAlerts, 1);
    left->addLayout(listButtons);

    gbAlertProperties = new QGroupBox(QStringLiteral("Alert Properties"), this);
    gbAlertProperties->setObjectName(QStringLiteral("gbAlertProperties"));
    auto *levels = new QHBoxLayout;
    for (int l = 0; l < 3; ++l)
        levels->addWidget(buildLevel(l));
    lblDescription = new QLabel(QStringLiteral("Alert Description"), gbAlertProperties);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    edtDescription = new QPlainTextEdit(gbAlertProperties);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtDescription->setMaximumHeight(70);
    lblSQL = new QLabel(QStringLiteral("SQL"), gbAlertProperties);
    lblSQL->setObjectName(QStringLiteral("lblSQL"));
    edtSQL = new QPlainTextEdit(gbAlertProperties);
    edtSQL->setObjectName(QStringLiteral("edtSQL"));
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    edtSQL->setFont(fixed);
    auto *right = new QVBoxLayout(gbAlertProperties);
    right->addLayout(levels);
    right->addWidget(lblDescription);
    right->addWidget(edtDescription);
    right->addWidget(lblSQL);
    right->addWidget(edtSQL, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(gbAlertType);
    body->addWidget(gbAlertProperties, 1);
    QHBoxLayout *buttons = OkCancelButtons(this, &btnOK, &btnCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addLayout(buttons);
    resize(980, 480);

    connect(lvAlerts, &QTreeWidget::currentItemChanged, this, &TAlarmMaintenanceFrm::currentItemChanged);
    connect(btnAdd, &QPushButton::clicked, this, &TAlarmMaintenanceFrm::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TAlarmMaintenanceFrm::btnDeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &TAlarmMaintenanceFrm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    showCurrent();
}

void TAlarmMaintenanceFrm::LoadDefinitions()
{
    QString problem;
    m_fileDamaged = LoadAlertDefinitions(*m_definitions, &problem) == TAlertFileState::Damaged;
    m_current = -1;
    fillList();
    SelectDefinition(0);
    if (m_fileDamaged)
        warn(problem);
}

void TAlarmMaintenanceFrm::fillList()
{
    m_switching = true;
    lvAlerts->clear();
    const int type = m_definitions->fieldIndex(QStringLiteral("TYPE"));
    const int name = m_definitions->fieldIndex(QStringLiteral("NAME"));
    for (int r = 0; r < m_definitions->recordCount(); ++r)
        lvAlerts->addTopLevelItem(new QTreeWidgetItem(
            QStringList {m_definitions->rowText(r, type), m_definitions->rowText(r, name)}));
    m_switching = false;
}

void TAlarmMaintenanceFrm::SelectDefinition(int row)
{
    if (row < 0 || row >= lvAlerts->topLevelItemCount()) {
        m_current = -1;
        showCurrent();
        return;
    }
    lvAlerts->setCurrentItem(lvAlerts->topLevelItem(row));
    if (m_current != row) { // the list had it chosen already
        m_current = row;
        showCurrent();
    }
}

void TAlarmMaintenanceFrm::currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    if (m_switching)
        return;
    const int row = item ? lvAlerts->indexOfTopLevelItem(item) : -1;
    if (row == m_current)
        return;
    if (m_current >= 0 && previous && !StoreCurrent()) {
        m_switching = true;
        lvAlerts->setCurrentItem(previous);
        m_switching = false;
        return;
    }
    m_current = row;
    showCurrent();
}

void TAlarmMaintenanceFrm::showCurrent()
{
    const bool any = m_current >= 0 && m_current < m_definitions->recordCount();
    gbAlertProperties->setEnabled(any);
    btnDelete->setEnabled(any);
    const auto value = [this, any](const QString &field) {
        return any ? m_definitions->rowValue(m_current, m_definitions->fieldIndex(field)) : QVariant();
    };
    for (int l = 0; l < 3; ++l) {
        TLevelControls &c = Levels[l];
        c.Active->setChecked(value(levelField(l, "_STATUS")).toInt() == 1);
        const int op = c.If->findText(value(levelField(l, "_IF")).toString());
        c.If->setCurrentIndex(op < 0 ? 0 : op);
        c.Value->setValue(value(levelField(l, "_VALUE")).toInt());
    }
    edtDescription->setPlainText(value(QStringLiteral("DESCRIPTION")).toString());
    edtSQL->setPlainText(value(QStringLiteral("SQL")).toString());
    updateLevelControls();
}

void TAlarmMaintenanceFrm::updateLevelControls()
{
    for (TLevelControls &c : Levels) {
        const bool on = c.Active->isChecked();
        c.IfLabel->setEnabled(on);
        c.If->setEnabled(on);
        c.ValueLabel->setEnabled(on);
        c.Value->setEnabled(on);
    }
}

void TAlarmMaintenanceFrm::warn(const QString &text)
{
    ShowMessageBox(m_messageBox, this, QMessageBox::Warning, windowTitle(), text);
}

bool TAlarmMaintenanceFrm::StoreCurrent()
{
    if (m_current < 0 || m_current >= m_definitions->recordCount())
        return true;
    QTreeWidgetItem *item = lvAlerts->topLevelItem(m_current);
    // A name being typed in the list counts as typed.
    if (const auto *editor = item ? qobject_cast<QLineEdit *>(NameEditor(item)) : nullptr)
        item->setText(1, editor->text());
    const QString name = item ? item->text(1).trimmed() : QString();
    if (name.isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strAlertNameRequired"), QStringLiteral("Alert Name must be specified")));
        return false;
    }
    for (int l = 0; l < 3; ++l)
        if (Levels[l].Active->isChecked() && Levels[l].If->currentText().isEmpty()) {
            warn(missingOperatorText(l));
            return false;
        }
    if (edtSQL->toPlainText().trimmed().isEmpty()) {
        warn(TranslateString(QStringLiteral("strAlertSQLRequired"), QStringLiteral("SQL must be specified")));
        return false;
    }
    m_definitions->setCurrentRow(m_current);
    m_definitions->edit();
    m_definitions->setValue(QStringLiteral("NAME"), name);
    for (int l = 0; l < 3; ++l) {
        const TLevelControls &c = Levels[l];
        m_definitions->setValue(levelField(l, "_STATUS"), c.Active->isChecked() ? 1 : 0);
        m_definitions->setValue(levelField(l, "_IF"), c.If->currentText());
        m_definitions->setValue(levelField(l, "_VALUE"), c.Value->value());
    }
    m_definitions->setValue(QStringLiteral("DESCRIPTION"), edtDescription->toPlainText());
    m_definitions->setValue(QStringLiteral("SQL"), edtSQL->toPlainText().trimmed());
    m_definitions->post();
    if (item) {
        if (lvAlerts->isPersistentEditorOpen(item, 1))
            lvAlerts->closePersistentEditor(item, 1);
        item->setText(1, name);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    return true;
}

void TAlarmMaintenanceFrm::btnAddClick()
{
    if (!StoreCurrent())
        return;
    QVariantList row {QLatin1String(kUserAlertType), QString(), QString()};
    for (int l = 0; l < 3; ++l)
        row << 0 << QString() << 0;
    row << QString();
    m_definitions->appendRecord(row);
    const int added = m_definitions->recordCount() - 1;
    auto *item = new QTreeWidgetItem(QStringList {QLatin1String(kUserAlertType), QString()});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_switching = true;
    lvAlerts->addTopLevelItem(item);
    lvAlerts->setCurrentItem(item);
    m_switching = false;
    m_current = added;
    showCurrent();
    // The name is typed in the list; it is read when the definition is stored.
    lvAlerts->openPersistentEditor(item, 1);
    if (QWidget *editor = NameEditor(item))
        editor->setFocus();
}

QWidget *TAlarmMaintenanceFrm::NameEditor(QTreeWidgetItem *item) const
{
    return item ? lvAlerts->indexWidget(lvAlerts->model()->index(lvAlerts->indexOfTopLevelItem(item), 1))
                : nullptr;
}

void TAlarmMaintenanceFrm::btnDeleteClick()
{
    if (m_current < 0 || m_current >= m_definitions->recordCount())
        return;
    const QString type
        = m_definitions->rowValue(m_current, m_definitions->fieldIndex(QStringLiteral("TYPE"))).toString();
    if (type == QLatin1String(kSystemAlertType)) {
        warn(TranslateString(
            QStringLiteral("strAlertCannotDelete"), QStringLiteral("You cannot delete this alert.")));
        return;
    }
    if (!m_question
        || !m_question(this,
            TranslateString(QStringLiteral("strAlertDeleteAsk"),
                QStringLiteral("Are you sure you want to delete this alert ?"))))
        return;
    const int row = m_current;
    m_definitions->setCurrentRow(row);
    m_definitions->remove();
    m_current = -1;
    fillList();
    SelectDefinition(qMin(row, m_definitions->recordCount() - 1));
}

void TAlarmMaintenanceFrm::btnOKClick()
{
    if (!StoreCurrent())
        return;
    if (m_fileDamaged) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, windowTitle(),
            TranslateString(QStringLiteral("strAlertFileDamaged"),
                QStringLiteral(
                    "The alert definitions file %1 is damaged and is left as it is: mend or remove it "
                    "first."))
                .arg(AlertEventsFileName()));
        return;
    }
    QString problem;
    if (!SaveAlertDefinitions(*m_definitions, &problem)) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, windowTitle(), problem);
        return;
    }
    accept();
}
