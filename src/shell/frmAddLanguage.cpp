/*
 * Runs a modal dialog that joins two edit fields into one text, the name, "=" and the file.
 * Execute reads Result only when the dialog was accepted. OK passes through btnOKClick, which
 * refuses a blank name or one holding "=", while Cancel rejects without a check. Browsing writes
 * its choice through StoredFileName, but a typed file is only trimmed.
 */
#include "shell/frmAddLanguage.h"

#include "platform/FormSetup.h"
#include "shell/DialogButtons.h"
#include "shell/GenelDM.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TAddLanguageFrm::TAddLanguageFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AddLanguageFrm"));
    setWindowTitle(QStringLiteral("Add Language"));

    lblHeading = new QLabel(QStringLiteral("Add New Language"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = lblHeading->font();
    heading.setBold(true);
    lblHeading->setFont(heading);

    lblLanguageName = new QLabel(QStringLiteral("Language Name : "), this);
    lblLanguageName->setObjectName(QStringLiteral("lblLanguageName"));
    edtLanguageName = new QLineEdit(this);
    edtLanguageName->setObjectName(QStringLiteral("edtLanguageName"));
    lblLanguageName->setBuddy(edtLanguageName);

    lblLanguageFile = new QLabel(QStringLiteral("Language File : "), this);
    lblLanguageFile->setObjectName(QStringLiteral("lblLanguageFile"));
    edtLanguageFile = new QLineEdit(this);
    edtLanguageFile->setObjectName(QStringLiteral("edtLanguageFile"));
    lblLanguageFile->setBuddy(edtLanguageFile);
    btnBrowse = new QToolButton(this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    btnBrowse->setToolTip(QStringLiteral("Choose the language file"));

    auto *file = new QHBoxLayout;
    file->setContentsMargins(0, 0, 0, 0);
    file->addWidget(edtLanguageFile, 1);
    file->addWidget(btnBrowse);

    auto *form = new QFormLayout;
    form->addRow(lblLanguageName, edtLanguageName);
    form->addRow(lblLanguageFile, file);

    // btnOK and btnCancel are null until this call fills them in, so it has to come before the
    // connects below.
    QHBoxLayout *buttons = OkCancelButtons(this, &btnOK, &btnCancel);

    auto *main = new QVBoxLayout(this);
    main->addWidget(lblHeading);
    main->addLayout(form);
    main->addStretch();
    main->addLayout(buttons);
    setMinimumWidth(420);

    connect(btnOK, &QPushButton::clicked, this, &TAddLanguageFrm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBrowse, &QToolButton::clicked, this, &TAddLanguageFrm::btnBrowseClick);

    PrepareForm(this);
}

// Result holds at least the "=", so an empty return can only mean that the dialog was not
// accepted.
QString TAddLanguageFrm::Execute(QWidget *parent)
{
    TAddLanguageFrm dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.Result() : QString();
}

QString TAddLanguageFrm::Result() const
{
    // Both parts are trimmed here: " German " and "lang/de.ini" give "German=lang/de.ini".
    return edtLanguageName->text().trimmed() + QLatin1Char('=') + edtLanguageFile->text().trimmed();
}

QString TAddLanguageFrm::StoredFileName(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString relative = QDir(TdmGenel::AppFolder()).relativeFilePath(path);
    return relative.startsWith(QStringLiteral("..")) || QFileInfo(relative).isAbsolute() ? path : relative;
}

void TAddLanguageFrm::btnOKClick()
{
    // Trimmed as in Result, so a name of blanks alone counts as missing. Returning without
    // accept() keeps the dialog open with the typed text.
    if (edtLanguageName->text().trimmed().isEmpty()) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Warning, windowTitle(),
            QStringLiteral("Language Name must be specified"));
        edtLanguageName->setFocus();
        return;
    }
    // "=" ends the name in the settings file: a name holding one would name another language.
    if (edtLanguageName->text().contains(QLatin1Char('='))) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Warning, windowTitle(),
            QStringLiteral("Language Name must not contain \"=\""));
        edtLanguageName->setFocus();
        return;
    }
    accept();
}

void TAddLanguageFrm::btnBrowseClick()
{
    const QString path = QFileDialog::getOpenFileName(
        this, windowTitle(), TdmGenel::AppFolder(), QStringLiteral("Language Ini File (*.ini)"));
    // Cancelling the file dialog gives an empty path, and the field then keeps its text.
    if (!path.isEmpty())
        edtLanguageFile->setText(StoredFileName(path));
}
