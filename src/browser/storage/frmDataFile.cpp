/*
 * Edits one data file record in a modal dialog. The constructor copies the record into the boxes,
 * and Ok checks them and writes them back in one go before closing, so until then the caller's
 * record is unchanged. The autoextend check box controls whether the growth settings can be
 * edited. The record is borrowed and must outlive the dialog.
 */
#include "browser/storage/frmDataFile.h"

#include "browser/sequences/ObjectForms.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraTablespace.h"
#include "platform/FormSetup.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDataFileFrm::TDataFileFrm(DataFile *file, QWidget *parent)
    : QDialog(parent)
    , m_file(file)
{
    setObjectName(QStringLiteral("DataFileFrm"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtFileName"));
    m_name->setMinimumWidth(320);
    m_size = DigitsBox(this, "edtFileSize", QStringLiteral("0"));
    m_reuse = new QCheckBox(QStringLiteral("Resuse"), this);
    m_reuse->setObjectName(QStringLiteral("chkReuse"));
    m_autoExtend = new QCheckBox(QStringLiteral("Auto extend property"), this);
    m_autoExtend->setObjectName(QStringLiteral("chkAutoExtend"));
    m_nextSize = DigitsBox(this, "edtNextSize", QString());
    m_unlimited = new QCheckBox(QStringLiteral("Unlimited Maximum Size"), this);
    m_unlimited->setObjectName(QStringLiteral("chkUnlimitedSize"));
    m_maxSize = DigitsBox(this, "edtMaxSize", QString());

    auto *f = new QFormLayout;
    f->setLabelAlignment(Qt::AlignRight);
    // The sizes are kilobytes: each box says so beside it.
    const auto inKb = [this](QLineEdit *box) {
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        auto *unit = new QLabel(QStringLiteral("KB"), this);
        // The unit label takes its name from the box: edtFileSize gives lblUnitFileSize. The
        // replacement works on the copy returned by objectName(), so the box keeps its own name.
        unit->setObjectName(box->objectName().replace(QStringLiteral("edt"), QStringLiteral("lblUnit")));
        row->addWidget(unit);
        return row;
    };
    f->addRow(QStringLiteral("Name :"), m_name);
    f->addRow(QStringLiteral("File Size :"), inKb(m_size));
    f->addRow(QString(), m_reuse);
    f->addRow(QString(), m_autoExtend);
    f->addRow(QStringLiteral("Next Size :"), inKb(m_nextSize));
    f->addRow(QString(), m_unlimited);
    f->addRow(QStringLiteral("Maximum Size :"), inKb(m_maxSize));
    // Names the row labels after their boxes once all rows exist, because addRow creates the
    // labels itself. Rows added with an empty text have no label item, hence the null check.
    for (int row = 0; row < f->rowCount(); ++row) {
        auto *label = qobject_cast<QLabel *>(f->itemAt(row, QFormLayout::LabelRole)
                ? f->itemAt(row, QFormLayout::LabelRole)->widget()
                : nullptr);
        QLayoutItem *field = f->itemAt(row, QFormLayout::FieldRole);
        // A field is either the box itself or a row made by inKb, whose first item is the box.
        QWidget *box = !field ? nullptr
            : field->widget() ? field->widget()
                              : field->layout()->itemAt(0)->widget();
        // Dropping the three-letter prefix turns edtNextSize into lblNextSize.
        if (label && !label->text().isEmpty() && box)
            label->setObjectName(QStringLiteral("lbl") + box->objectName().mid(3));
    }

    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(f);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(m_autoExtend, &QCheckBox::toggled, this, [this] { autoExtendChanged(); });
    PrepareForm(this);

    // An empty file name marks a new record; it affects the title only.
    setWindowTitle(
        file->FileName.isEmpty() ? QStringLiteral("New Data File ") : QStringLiteral("Edit Data File"));
    m_name->setText(file->FileName);
    m_size->setText(SizeText(file->FileSize));
    m_reuse->setChecked(file->Reuse);
    m_autoExtend->setChecked(file->AutoExtend);
    m_nextSize->setText(SizeText(file->NextSize));
    m_unlimited->setChecked(file->MaxUnlimited);
    m_maxSize->setText(SizeText(file->MaxSize));
    // toggled is emitted only when the state changes. A new check box is unchecked, so a record
    // with AutoExtend false sends no signal, and without this call the three growth boxes would
    // stay enabled.
    autoExtendChanged();
    // Ties the dialog to its layout's size hint, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Returns once the dialog closes. A refused Ok doesn't close it, so the user can correct the input
// and try again.
bool TDataFileFrm::Run(DataFile *file, const TMessageBoxFn &messageBox, QWidget *parent)
{
    TDataFileFrm dialog(file, parent);
    dialog.SetMessageBox(messageBox);
    return dialog.exec() == QDialog::Accepted;
}

// Disabling a box doesn't clear it: its value is still there if autoextend is switched on again,
// and Ok stores it either way. The maximum size box follows autoextend alone, not the unlimited
// check box.
void TDataFileFrm::autoExtendChanged()
{
    const bool on = m_autoExtend->isChecked();
    m_nextSize->setEnabled(on);
    m_unlimited->setEnabled(on);
    m_maxSize->setEnabled(on);
}

void TDataFileFrm::warn(const QString &text)
{
    ShowMessageBox(m_messageBox, this, QMessageBox::Warning, QStringLiteral("Warning"), text);
}

// Writes to the record only after both checks have passed, then accepts the dialog, which makes
// Run return true. The button ignores the result; it tells direct callers whether the input was
// taken.
bool TDataFileFrm::Ok()
{
    // Trimmed first, so a name made up of spaces is refused as well.
    if (m_name->text().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strDataFileNameRequired"), QStringLiteral("Data File Name must be specified")));
        return false;
    }
    // An empty box counts as 0 too: a file of no size is refused here rather than by the server.
    if (EmptyToZero(m_size->text()).toDouble() <= 0) {
        warn(TranslateString(
            QStringLiteral("strDataFileSizeRequired"), QStringLiteral("Initial size must be supplied.")));
        return false;
    }
    // A blank box becomes 0, so leaving the next or maximum size empty is accepted and stored as
    // 0, while 1024 is stored as 1024.
    const auto number = [](const QLineEdit *box) { return EmptyToZero(box->text()).toDouble(); };
    m_file->FileName = m_name->text().trimmed();
    m_file->FileSize = number(m_size);
    // Number and unit belong together. The boxes are in kilobytes, so each of the three units is
    // overwritten along with its number; an older unit left in place would change what the number
    // means.
    m_file->SizeUnit = QStringLiteral("KB");
    m_file->Reuse = m_reuse->isChecked();
    m_file->AutoExtend = m_autoExtend->isChecked();
    m_file->NextSize = number(m_nextSize);
    m_file->NextUnit = QStringLiteral("KB");
    m_file->MaxSize = number(m_maxSize);
    m_file->MaxUnit = QStringLiteral("KB");
    m_file->MaxUnlimited = m_unlimited->isChecked();
    accept();
    return true;
}
