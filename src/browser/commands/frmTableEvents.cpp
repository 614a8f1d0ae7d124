#include "browser/commands/frmTableEvents.h"

#include "browser/BrowserIcons.h"
#include "browser/tables/DialogParts.h"
#include "dbaccess/DBQuery.h"
#include "model/ModelAction.h"
#include "model/OraColumns.h"
#include "model/OraConstraint.h"
#include "model/OraIndex.h"
#include "model/OraProcSource.h"
#include "model/OraTable.h"
#include "model/OraTriger.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"
#include "shell/frmBaseform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

namespace {

const char *const kCommandCaptions[] = {"Drop", "Copy", "Lock", "Rename", "Truncate", "Analyze", "Rebuild",
    "Coalesce", "Enable", "Disable", "Compile", "Enable All Constraints", "Disable All Constraints",
    "Enable All Triggers", "Disable All Triggers", "Take OffLine", "Take OnLine"};

// The kind codes of the browser's caption table the dialogs name their objects by.
constexpr int kTables = 0, kIndexes = 2, kTriggers = 3, kColumns = 20, kConstraints = 21;
constexpr int kPackages = 5, kProcedures = 6, kFunctions = 7, kTypes = 8;

} // namespace

QString CommandCaption(int code)
{
    if (code < 0 || code >= int(std::size(kCommandCaptions)))
        return QString();
    return QString::fromLatin1(kCommandCaptions[code]);
}

// ---------------------------------------------------------------- common part

TCommandDialog::TCommandDialog(const char *name, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_icon = new QLabel(header);
    m_icon->setObjectName(QStringLiteral("imgObject"));
    m_objectName = new QLabel(header);
    m_objectName->setObjectName(QStringLiteral("lblObjectName"));
    m_objectName->setTextFormat(Qt::PlainText);
    QFont bold = m_objectName->font();
    bold.setBold(true);
    m_objectName->setFont(bold);
    headerLayout->addWidget(m_icon);
    headerLayout->addWidget(m_objectName, 1);
    layout->addWidget(header);

    m_question = new QLabel(this);
    m_question->setObjectName(QStringLiteral("lblAction"));
    m_question->setTextFormat(Qt::PlainText);
    m_question->setWordWrap(true);
    layout->addWidget(m_question);

    m_options = new QVBoxLayout;
    layout->addLayout(m_options);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TCommandDialog::okClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TCommandDialog::SetCommand(int kind, int code, const QString &objectLabel)
{
    const QString action = CommandCaption(code);
    const QString kindCaption = ObjectKindCaption(kind);
    m_icon->setPixmap(KindIcon(kind).pixmap(32, 32));
    m_objectName->setText(objectLabel);
    setWindowTitle(action + QLatin1Char(' ') + kindCaption);
    m_question->setText(QStringLiteral("Are you sure you want to ") + action.toUpper()
        + QStringLiteral(" selected ") + kindCaption + QStringLiteral(" ?"));
}

void TCommandDialog::okClick()
{
    // One run per dialog: a failed command leaves only Cancel, the runner has shown the error.
    m_ok->setEnabled(false);
    if (Action && Action() == 1) {
        m_succeeded = true;
        accept();
    }
}

// ---------------------------------------------------------------- object command dialog

TSchemaPublicEventFrm::TSchemaPublicEventFrm(QWidget *parent)
    : TCommandDialog("SchemaPublicEventFrm", parent)
{
    resize(420, 150);
}

bool TSchemaPublicEventFrm::show(TSchemaPublicEventFrm &dialog, int kind, int code, const QString &label)
{
    // The language goes over the controls first; the caption and the question are made of the
    // command and the object, set afterwards.
    PrepareForm(&dialog);
    dialog.SetCommand(kind, code, label);
    dialog.exec();
    return dialog.Succeeded();
}

bool TSchemaPublicEventFrm::Run(TConstraint &constraint, int code, QWidget *parent)
{
    TSchemaPublicEventFrm dialog(parent);
    switch (code) {
    case ccDrop:
        dialog.Action = [&constraint] { return constraint.Drop(); };
        break;
    case ccEnable:
        dialog.Action = [&constraint] { return constraint.Enable(); };
        break;
    case ccDisable:
        dialog.Action = [&constraint] { return constraint.Disable(); };
        break;
    default:
        return false;
    }
    return show(dialog, kConstraints, code, constraint.Name);
}

bool TSchemaPublicEventFrm::Run(TTableIndex &index, int code, QWidget *parent)
{
    TSchemaPublicEventFrm dialog(parent);
    switch (code) {
    case ccDrop:
        dialog.Action = [&index] { return index.Drop(); };
        break;
    case ccRebuild:
        dialog.Action = [&index] { return index.Rebuild(); };
        break;
    case ccCoalesce:
        dialog.Action = [&index] { return index.Coalesce(); };
        break;
    default:
        return false;
    }
    return show(dialog, kIndexes, code, index.Name);
}

bool TSchemaPublicEventFrm::Run(TColumnList &columns, int code, QWidget *parent)
{
    if (code != ccDrop || columns.Count() == 0)
        return false;
    TSchemaPublicEventFrm dialog(parent);
    dialog.Action = [&columns] { return columns.DropColumn(); };
    return show(dialog, kColumns, code, columns.TableName + QLatin1Char('.') + columns.Items(0)->Name);
}

namespace {

// Drop and compile of code (a trigger, stored code). A compile that leaves errors is still done:
// the pane's error list shows them. Nothing for another code.
template<typename TCode>
std::function<int()> codeAction(TCode &object, int code)
{
    if (code == ccDrop)
        return [&object] { return object.Drop(); };
    if (code == ccCompile)
        return [&object] {
            object.Compile();
            return 1;
        };
    return {};
}

} // namespace

bool TSchemaPublicEventFrm::Run(TTrigger &trigger, int code, QWidget *parent)
{
    TSchemaPublicEventFrm dialog(parent);
    if (code == ccEnable)
        dialog.Action = [&trigger] { return trigger.Enable(); };
    else if (code == ccDisable)
        dialog.Action = [&trigger] { return trigger.Disable(); };
    else
        dialog.Action = codeAction(trigger, code);
    if (!dialog.Action)
        return false;
    return show(dialog, kTriggers, code, trigger.Name);
}

bool TSchemaPublicEventFrm::Run(TProcSource &source, int code, QWidget *parent)
{
    TSchemaPublicEventFrm dialog(parent);
    dialog.Action = codeAction(source, code);
    if (!dialog.Action)
        return false;
    // The browser's kind of each kind of stored code; a package body goes with its package.
    static constexpr int kKindOfCode[] = {kProcedures, kPackages, kPackages, kTriggers, kFunctions, kTypes};
    const std::size_t type = source.CodeType;
    const int kind = type < std::size(kKindOfCode) ? kKindOfCode[type] : kProcedures;
    return show(dialog, kind, code, source.Name);
}

// ---------------------------------------------------------------- table command dialog

TTableEventsFrm::TTableEventsFrm(QWidget *parent)
    : TCommandDialog("TableEventsFrm", parent)
{
    resize(460, 170);
}

bool TTableEventsFrm::show(TTableEventsFrm &dialog, int kind, int code, const QString &label)
{
    PrepareForm(&dialog);
    dialog.SetCommand(kind, code, label);
    dialog.adjustSize();
    dialog.exec();
    return dialog.Succeeded();
}

QWidget *TTableEventsFrm::panel(const char *name)
{
    auto *box = new QWidget(this);
    box->setObjectName(QLatin1String(name));
    m_options->addWidget(box);
    return box;
}

void TTableEventsFrm::buildAnalyze()
{
    QWidget *box = panel("pnlAnalyze");
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *functions = new QGroupBox(QStringLiteral("Functions"), box);
    functions->setObjectName(QStringLiteral("rgFunctions"));
    auto *fl = new QVBoxLayout(functions);
    const char *names[] = {"rbCompute", "rbEstimate", "rbDelete"};
    const char *captions[] = {"Compute Statistics", "Estimate Statistics", "Delete Statistics"};
    for (int i = 0; i < 3; ++i) {
        m_functions[i] = new QRadioButton(QLatin1String(captions[i]), functions);
        m_functions[i]->setObjectName(QLatin1String(names[i]));
        fl->addWidget(m_functions[i]);
    }
    m_functions[0]->setChecked(true);
    layout->addWidget(functions);

    m_sampleBox = new QGroupBox(box);
    m_sampleBox->setObjectName(QStringLiteral("gbSample"));
    auto *sl = new QFormLayout(m_sampleBox);
    m_sample = new QSpinBox(m_sampleBox);
    m_sample->setObjectName(QStringLiteral("edtSample"));
    m_sample->setRange(1, 2147483647);
    m_sample->setValue(20);
    auto *sampleLabel = new QLabel(QStringLiteral("Sample :"), m_sampleBox);
    sampleLabel->setObjectName(QStringLiteral("lblSample"));
    sl->addRow(sampleLabel, m_sample);
    m_sampleRows = new QRadioButton(QStringLiteral("Rows"), m_sampleBox);
    m_sampleRows->setObjectName(QStringLiteral("rbRows"));
    m_samplePercent = new QRadioButton(QStringLiteral("Percent"), m_sampleBox);
    m_samplePercent->setObjectName(QStringLiteral("rbPercent"));
    m_samplePercent->setChecked(true);
    sl->addRow(m_sampleRows);
    sl->addRow(m_samplePercent);
    layout->addWidget(m_sampleBox);
    m_sampleBox->setEnabled(false);
    connect(m_functions[1], &QRadioButton::toggled, m_sampleBox, &QWidget::setEnabled);
}

int TTableEventsFrm::analyzeFunction() const
{
    for (int i = 0; i < 3; ++i)
        if (m_functions[i]->isChecked())
            return i;
    return 0;
}

bool TTableEventsFrm::Run(TTable &table, int code, QWidget *parent)
{
    TTableEventsFrm dialog(parent);
    TTableEventsFrm *d = &dialog;
    switch (code) {
    case ccDrop: {
        QWidget *box = d->panel("pnlDrop");
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        d->m_cascade = new QCheckBox(QStringLiteral("Cascade Constraint"), box);
        d->m_cascade->setObjectName(QStringLiteral("chkCascade"));
        layout->addWidget(d->m_cascade);
        d->Action = [d, &table] { return table.Drop(d->m_cascade->isChecked()); };
        break;
    }
    case ccCopy: {
        QWidget *box = d->panel("pnlCopy");
        auto *form = new QFormLayout(box);
        form->setContentsMargins(0, 0, 0, 0);
        d->m_newOwner = new QComboBox(box);
        d->m_newOwner->setObjectName(QStringLiteral("cbNewOwner"));
        d->m_newOwner->setEditable(true);
        d->m_newOwner->addItems(SchemaNames(table.Session));
        d->m_newOwner->setCurrentText(table.Owner);
        d->m_newName = new QLineEdit(box);
        d->m_newName->setObjectName(QStringLiteral("edtNewTableName"));
        d->m_includeData = new QCheckBox(box);
        d->m_includeData->setObjectName(QStringLiteral("chkIncludeData"));
        auto *ownerLabel = new QLabel(QStringLiteral("New Table Owner :"), box);
        ownerLabel->setObjectName(QStringLiteral("lblNewOwner"));
        auto *nameLabel = new QLabel(QStringLiteral("New Table Name :"), box);
        nameLabel->setObjectName(QStringLiteral("lblNewTableName"));
        auto *dataLabel = new QLabel(QStringLiteral("Include Data :"), box);
        dataLabel->setObjectName(QStringLiteral("lblIncludeData"));
        form->addRow(ownerLabel, d->m_newOwner);
        form->addRow(nameLabel, d->m_newName);
        form->addRow(dataLabel, d->m_includeData);
        d->Action = [d, &table] {
            const QString name = d->m_newName->text().trimmed();
            if (name.isEmpty()) {
                ReportRunnerError(
                    ObjectMessage("strNewTableNameRequired", "You must enter the New Table Name"));
                d->m_ok->setEnabled(true);
                return 0;
            }
            return table.Copy(name, d->m_newOwner->currentText().trimmed(), d->m_includeData->isChecked());
        };
        break;
    }
    case ccLock: {
        QWidget *box = d->panel("pnlLock");
        auto *form = new QFormLayout(box);
        form->setContentsMargins(0, 0, 0, 0);
        d->m_lockMode = new QComboBox(box);
        d->m_lockMode->setObjectName(QStringLiteral("cbLockMode"));
        d->m_lockMode->addItems({QStringLiteral("ROW SHARE"), QStringLiteral("ROW EXCLUSIVE"),
            QStringLiteral("SHARE ROWEXCLUSIVE"), QStringLiteral("EXCLUSIVE")});
        d->m_noWait = new QCheckBox(box);
        d->m_noWait->setObjectName(QStringLiteral("chkNoWait"));
        auto *modeLabel = new QLabel(QStringLiteral("Lock Mode :"), box);
        modeLabel->setObjectName(QStringLiteral("lblLockMode"));
        auto *waitLabel = new QLabel(QStringLiteral("Nowait :"), box);
        waitLabel->setObjectName(QStringLiteral("lblNoWait"));
        form->addRow(modeLabel, d->m_lockMode);
        form->addRow(waitLabel, d->m_noWait);
        d->Action
            = [d, &table] { return table.Lock(d->m_lockMode->currentIndex(), d->m_noWait->isChecked()); };
        break;
    }
    case ccRename: {
        QWidget *box = d->panel("pnlRename");
        auto *form = new QFormLayout(box);
        form->setContentsMargins(0, 0, 0, 0);
        d->m_newName = new QLineEdit(box);
        d->m_newName->setObjectName(QStringLiteral("edtNewName"));
        auto *label = new QLabel(QStringLiteral("New Table Name :"), box);
        label->setObjectName(QStringLiteral("lblNewName"));
        form->addRow(label, d->m_newName);
        d->Action = [d, &table] {
            const QString name = d->m_newName->text().trimmed();
            if (name.isEmpty()) {
                ReportRunnerError(
                    ObjectMessage("strNewTableNameRequired", "You must enter the New Table Name"));
                d->m_ok->setEnabled(true);
                return 0;
            }
            return table.Rename(name);
        };
        break;
    }
    case ccTruncate: {
        auto *box = new QGroupBox(QStringLiteral("Storage"), d);
        box->setObjectName(QStringLiteral("rgStorage"));
        d->m_options->addWidget(box);
        auto *layout = new QVBoxLayout(box);
        d->m_truncateDrop = new QRadioButton(
            QStringLiteral("Drop (Leaves the space allocated from the deleted rows.)"), box);
        d->m_truncateDrop->setObjectName(QStringLiteral("rbDropStorage"));
        d->m_truncateReuse = new QRadioButton(
            QStringLiteral("Reuse (Deallocates the space currently used by the deleted rows.)"), box);
        d->m_truncateReuse->setObjectName(QStringLiteral("rbReuseStorage"));
        d->m_truncateDrop->setChecked(true);
        layout->addWidget(d->m_truncateDrop);
        layout->addWidget(d->m_truncateReuse);
        d->Action = [d, &table] { return table.Truncate(d->m_truncateReuse->isChecked()); };
        break;
    }
    case ccAnalyze:
        d->buildAnalyze();
        d->Action = [d, &table] {
            return table.Analyze(d->analyzeFunction(), d->m_sample->value(), d->m_samplePercent->isChecked());
        };
        break;
    case ccEnableAllConstraints:
        d->Action = [&table] { return table.EnableAllConstraints(); };
        break;
    case ccDisableAllConstraints:
        d->Action = [&table] { return table.DisableAllConstraints(); };
        break;
    case ccEnableAllTriggers:
        d->Action = [&table] { return table.EnableAllTriggers(); };
        break;
    case ccDisableAllTriggers:
        d->Action = [&table] { return table.DisableAllTriggers(); };
        break;
    default:
        return false;
    }
    return show(dialog, kTables, code, table.Name);
}

bool TTableEventsFrm::Run(TTableIndex &index, int code, QWidget *parent)
{
    if (code != ccAnalyze)
        return false;
    TTableEventsFrm dialog(parent);
    TTableEventsFrm *d = &dialog;
    d->buildAnalyze();
    d->Action = [d, &index] {
        return index.Analyze(d->analyzeFunction(), d->m_sample->value(), d->m_samplePercent->isChecked());
    };
    return show(dialog, kIndexes, code, index.Name);
}

bool TTableEventsFrm::Run(TConstraint &constraint, int code, QWidget *parent)
{
    if (code != ccRename)
        return false;
    TTableEventsFrm dialog(parent);
    TTableEventsFrm *d = &dialog;
    QWidget *box = d->panel("pnlRenameConstraint");
    auto *form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    d->m_newName = new QLineEdit(box);
    d->m_newName->setObjectName(QStringLiteral("edtNewConstraintName"));
    auto *label = new QLabel(QStringLiteral("New Constraint Name :"), box);
    label->setObjectName(QStringLiteral("lblNewConstraintName"));
    form->addRow(label, d->m_newName);
    d->Action = [d, &constraint] {
        const QString name = d->m_newName->text().trimmed();
        if (name.isEmpty()) {
            ReportRunnerError(
                ObjectMessage("strNewConstraintNameRequired", "You must enter the New Constraint Name"));
            d->m_ok->setEnabled(true);
            return 0;
        }
        return constraint.Rename(name);
    };
    return show(dialog, kConstraints, code, constraint.Name);
}
