// The alert options dialog. Nothing is stored before "OK"; "Clear Alert Log" acts at once on the
// file the box names (an empty box means the default log).
#include "monitor/frmAlarmOptions.h"

#include "dbaccess/Translate.h"
#include "monitor/frmAlarmMaintenance.h"
#include "platform/FormSetup.h"
#include "shell/DialogButtons.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The default for m_question. "No" is the preselected button and also what Escape gives, so true
// needs a deliberate "Yes".
bool askYesNo(QWidget *parent, const QString &text)
{
    return QMessageBox::question(
               parent, parent->windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// The default for m_fileDialog. It asks for a name to save to, so a log that does not exist yet
// can be named too; a cancelled dialog gives an empty string, which btnBrowseClick takes as "keep
// the old name".
QString browseLogFile(QWidget *parent, const QString &start)
{
    QFileDialog dialog(parent, QString(), start, QStringLiteral("Log File (*.Log *.log);;All Files (*)"));
    // A name typed without an extension gets one: "alerts" comes back as "alerts.log".
    dialog.setDefaultSuffix(QStringLiteral("log"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Choosing a file only puts its name into the box and writes nothing, so a question about
    // overwriting would be misleading here.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
        ? dialog.selectedFiles().first()
        : QString();
}

} // namespace

// The question, file dialog and maintenance functions start with the real dialogs and can be
// replaced through the setters. m_messageBox starts empty and is handed to ShowMessageBox as it
// is.
TAlarmOptionsFrm::TAlarmOptionsFrm(QWidget *parent)
    : QDialog(parent)
    , m_question(&askYesNo)
    , m_fileDialog(&browseLogFile)
    , m_maintenance([](QWidget *p) { TAlarmMaintenanceFrm::Execute(p); })
{
    setObjectName(QStringLiteral("AlarmOptionsFrm"));
    setWindowTitle(QStringLiteral("Alert Event Options"));
    buildControls();
    PrepareForm(this);
}

// LoadOptions has to run before exec: the constructor alone leaves the controls at built-in
// values, and "OK" would write those over the stored settings. The result is true only by way of
// btnOKClick, which accepts after a successful write.
bool TAlarmOptionsFrm::Execute(QWidget *parent)
{
    TAlarmOptionsFrm dialog(parent);
    dialog.LoadOptions();
    return dialog.exec() == QDialog::Accepted;
}

void TAlarmOptionsFrm::buildControls()
{
    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    tsProperties = new QWidget(pcOptions);
    tsProperties->setObjectName(QStringLiteral("tsProperties"));
    pcOptions->addTab(tsProperties, QStringLiteral("Properties"));

    gbGeneral = new QGroupBox(QStringLiteral("General Properties"), tsProperties);
    gbGeneral->setObjectName(QStringLiteral("gbGeneral"));
    rbNoLog = new QRadioButton(QStringLiteral("Do not log alarms to the alert log"), gbGeneral);
    rbNoLog->setObjectName(QStringLiteral("rbNoLog"));
    rbLog = new QRadioButton(QStringLiteral("Log alerts to do alarm log"), gbGeneral);
    rbLog->setObjectName(QStringLiteral("rbLog"));
    lblLogFile = new QLabel(QStringLiteral("Alert Log Name :"), gbGeneral);
    lblLogFile->setObjectName(QStringLiteral("lblLogFile"));
    edtLogFile = new QLineEdit(gbGeneral);
    edtLogFile->setObjectName(QStringLiteral("edtLogFile"));
    // The placeholder shows which file an empty box stands for; it is not part of text(), so
    // Options() still returns an empty name.
    edtLogFile->setPlaceholderText(DefaultAlertLogFileName());
    edtLogFile->setMinimumWidth(300);
    btnBrowse = new QPushButton(QStringLiteral("..."), gbGeneral);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setToolTip(QStringLiteral("Choose the alert log"));
    btnBrowse->setFixedWidth(btnBrowse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 24);
    btnClearLog = new QPushButton(QStringLiteral("Clear Alert Log"), gbGeneral);
    btnClearLog->setObjectName(QStringLiteral("btnClearLog"));
    auto *general = new QGridLayout(gbGeneral);
    general->addWidget(rbNoLog, 0, 0, 1, 3);
    general->addWidget(rbLog, 1, 0, 1, 3);
    general->addWidget(lblLogFile, 2, 0);
    general->addWidget(edtLogFile, 2, 1);
    general->addWidget(btnBrowse, 2, 2);
    general->addWidget(btnClearLog, 3, 1, 1, 2, Qt::AlignRight);
    general->setColumnStretch(1, 1);

    gbOptions = new QGroupBox(QStringLiteral("Options"), tsProperties);
    gbOptions->setObjectName(QStringLiteral("gbOptions"));
    lblRefreshInterval = new QLabel(QStringLiteral("Refresh interval :"), gbOptions);
    lblRefreshInterval->setObjectName(QStringLiteral("lblRefreshInterval"));
    edtRefreshInterval = new QSpinBox(gbOptions);
    edtRefreshInterval->setObjectName(QStringLiteral("edtRefreshInterval"));
    // The spin box clamps what it is given: a stored interval of 0 appears as 1, and 1 is what
    // "OK" then writes back.
    edtRefreshInterval->setRange(1, kMaxRefreshInterval);
    edtRefreshInterval->setValue(200);
    lblSeconds = new QLabel(QStringLiteral("seconds"), gbOptions);
    lblSeconds->setObjectName(QStringLiteral("lblSeconds"));
    cbShowSystemTrayIcon = new QCheckBox(
        QStringLiteral("Show alert icon in system tray when alert events to arise"), gbOptions);
    cbShowSystemTrayIcon->setObjectName(QStringLiteral("cbShowSystemTrayIcon"));
    cbSentToMail = new QCheckBox(QStringLiteral("Sent to mail when alert events to rise"), gbOptions);
    cbSentToMail->setObjectName(QStringLiteral("cbSentToMail"));
    cbSentToSMS = new QCheckBox(QStringLiteral("Sent to sms when alert events to rise"), gbOptions);
    cbSentToSMS->setObjectName(QStringLiteral("cbSentToSMS"));
    cbNotifyDesktop = new QCheckBox(
        QStringLiteral("Notify the desktop of a Critical alert while its history window is not active"),
        gbOptions);
    cbNotifyDesktop->setObjectName(QStringLiteral("cbNotifyDesktop"));
    auto *interval = new QHBoxLayout;
    interval->addWidget(lblRefreshInterval);
    interval->addWidget(edtRefreshInterval);
    interval->addWidget(lblSeconds);
    interval->addStretch();
    auto *options = new QVBoxLayout(gbOptions);
    options->addLayout(interval);
    options->addWidget(cbShowSystemTrayIcon);
    options->addWidget(cbSentToMail);
    options->addWidget(cbSentToSMS);
    options->addWidget(cbNotifyDesktop);
    // Nothing here sends mail or SMS or keeps a tray icon: those boxes are not offered, but their
    // stored values go back to the settings file as they were read.
    for (QCheckBox *dead : {cbShowSystemTrayIcon, cbSentToMail, cbSentToSMS})
        dead->setVisible(false);

    auto *page = new QVBoxLayout(tsProperties);
    page->addWidget(gbGeneral);
    page->addWidget(gbOptions);
    page->addStretch();

    btnMaintenance = new QPushButton(QStringLiteral("Alert Maintenance ..."), this);
    btnMaintenance->setObjectName(QStringLiteral("btnMaintenance"));
    // This call creates both buttons and fills btnOK and btnCancel, so it has to come before the
    // connections below.
    QHBoxLayout *buttons = OkCancelButtons(this, &btnOK, &btnCancel);
    buttons->insertWidget(0, btnMaintenance);

    auto *main = new QVBoxLayout(this);
    main->addWidget(pcOptions, 1);
    main->addLayout(buttons);

    // The two radio buttons share a parent and exclude each other, so watching rbLog alone covers
    // a change in either direction.
    connect(rbLog, &QRadioButton::toggled, this, &TAlarmOptionsFrm::updateLogControls);
    connect(btnBrowse, &QPushButton::clicked, this, &TAlarmOptionsFrm::btnBrowseClick);
    connect(btnClearLog, &QPushButton::clicked, this, &TAlarmOptionsFrm::btnClearLogClick);
    connect(btnMaintenance, &QPushButton::clicked, this, &TAlarmOptionsFrm::btnMaintenanceClick);
    connect(btnOK, &QPushButton::clicked, this, &TAlarmOptionsFrm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // rbLog was not checked before, so its toggled signal does not fire here; the direct call
    // below sets the first enabled state.
    rbNoLog->setChecked(true);
    updateLogControls();
}

// Replaces whatever the controls show with the stored settings, so unsaved entries are lost.
void TAlarmOptionsFrm::LoadOptions()
{
    const TAlarmOptions o = ReadAlarmOptions();
    (o.UseLogFile ? rbLog : rbNoLog)->setChecked(true);
    edtLogFile->setText(o.LogFile);
    edtRefreshInterval->setValue(o.RefreshInterval);
    cbShowSystemTrayIcon->setChecked(o.ShowSystemTrayIcon);
    cbSentToMail->setChecked(o.SentToMail);
    cbSentToSMS->setChecked(o.SentToSMS);
    cbNotifyDesktop->setChecked(o.NotifyDesktop);
    // Needed when the stored choice equals the one already shown, because no toggled signal comes
    // then.
    updateLogControls();
}

// Blanks around the log name are dropped, so a name of blanks alone becomes empty and means the
// default log. The hidden check boxes are read like the others, which carries their loaded values
// through to WriteAlarmOptions.
TAlarmOptions TAlarmOptionsFrm::Options() const
{
    TAlarmOptions o;
    o.UseLogFile = rbLog->isChecked();
    o.LogFile = edtLogFile->text().trimmed();
    o.RefreshInterval = edtRefreshInterval->value();
    o.ShowSystemTrayIcon = cbShowSystemTrayIcon->isChecked();
    o.SentToMail = cbSentToMail->isChecked();
    o.SentToSMS = cbSentToSMS->isChecked();
    o.NotifyDesktop = cbNotifyDesktop->isChecked();
    return o;
}

// "Clear Alert Log" is left out on purpose of this switch: it stays usable while logging is off,
// as a log from earlier may still exist.
void TAlarmOptionsFrm::updateLogControls()
{
    const bool on = rbLog->isChecked();
    lblLogFile->setEnabled(on);
    edtLogFile->setEnabled(on);
    btnBrowse->setEnabled(on);
}

void TAlarmOptionsFrm::message(QMessageBox::Icon icon, const QString &text)
{
    ShowMessageBox(m_messageBox, this, icon, windowTitle(), text);
}

// When writing fails, the dialog stays open with the entries intact, so the user can try again or
// cancel.
void TAlarmOptionsFrm::btnOKClick()
{
    QString problem;
    if (!WriteAlarmOptions(Options(), &problem)) {
        message(QMessageBox::Critical, problem);
        return;
    }
    accept();
}

void TAlarmOptionsFrm::btnBrowseClick()
{
    // The file dialog opens at the named log, or at the default log when the box is blank.
    const QString start
        = edtLogFile->text().trimmed().isEmpty() ? DefaultAlertLogFileName() : edtLogFile->text();
    const QString chosen = m_fileDialog ? m_fileDialog(this, start) : QString();
    if (!chosen.isEmpty())
        edtLogFile->setText(chosen);
}

void TAlarmOptionsFrm::btnClearLogClick()
{
    // Without a question function nothing can be confirmed, so nothing is removed.
    if (!m_question
        || !m_question(this,
            TranslateString(QStringLiteral("strAlertClearLog"),
                QStringLiteral("Are you sure you want to clear alert logs ?"))))
        return;
    // The name comes from the box and not from the stored settings: a name typed but not yet saved
    // decides which file is removed.
    const QString name = edtLogFile->text().trimmed();
    const QString path = name.isEmpty() ? DefaultAlertLogFileName() : name;
    QFile file(path);
    // A log that does not exist counts as cleared. The existence test is needed because remove()
    // fails on a missing file and would turn that case into an error message.
    if (file.exists() && !file.remove()) {
        message(QMessageBox::Critical,
            TranslateString(QStringLiteral("strAlertLogNotCleared"),
                QStringLiteral("The alert log %1 cannot be removed: %2"))
                .arg(path, file.errorString()));
        return;
    }
    message(QMessageBox::Information,
        TranslateString(
            QStringLiteral("strAlertLogCleared"), QStringLiteral("Alert Log file has been cleared")));
}

void TAlarmOptionsFrm::btnMaintenanceClick()
{
    if (m_maintenance)
        m_maintenance(this);
}
