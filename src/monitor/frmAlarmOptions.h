// The "Alert Event Options" dialog: whether and where the alert log is kept, the seconds between
// two check cycles and the notification switches, all in section "Alarm Options" of the
// executable's INI file. It clears the alert log and opens the "Alert Maintenance" dialog.
#pragma once

#include "monitor/AlarmOptions.h"
#include "shell/MessageBox.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TAlarmOptionsFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TAlarmOptionsFrm(QWidget *parent = nullptr);

    // Runs the dialog modally; true when the settings were stored.
    static bool Execute(QWidget *parent);

    void LoadOptions(); // the settings as the file holds them now
    TAlarmOptions Options() const; // as the controls show them

    void SetMessageBoxFunction(TMessageBoxFn fn) { m_messageBox = std::move(fn); }
    using TQuestionFn = std::function<bool(QWidget *parent, const QString &text)>;
    void SetQuestionFunction(TQuestionFn fn) { m_question = std::move(fn); }
    using TFileDialogFn = std::function<QString(QWidget *parent, const QString &start)>;
    void SetFileDialogFunction(TFileDialogFn fn) { m_fileDialog = std::move(fn); }
    using TMaintenanceFn = std::function<void(QWidget *parent)>;
    void SetMaintenanceFunction(TMaintenanceFn fn) { m_maintenance = std::move(fn); }

    void btnOKClick();
    void btnClearLogClick();
    void btnBrowseClick();
    void btnMaintenanceClick();

    QTabWidget *pcOptions = nullptr;
    QWidget *tsProperties = nullptr;
    QGroupBox *gbGeneral = nullptr;
    QRadioButton *rbNoLog = nullptr;
    QRadioButton *rbLog = nullptr;
    QLabel *lblLogFile = nullptr;
    QLineEdit *edtLogFile = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnClearLog = nullptr;
    QGroupBox *gbOptions = nullptr;
    QLabel *lblRefreshInterval = nullptr;
    QSpinBox *edtRefreshInterval = nullptr;
    QLabel *lblSeconds = nullptr;
    QCheckBox *cbShowSystemTrayIcon = nullptr;
    QCheckBox *cbSentToMail = nullptr;
    QCheckBox *cbSentToSMS = nullptr;
    QCheckBox *cbNotifyDesktop = nullptr;
    QPushButton *btnMaintenance = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void buildControls();
    void updateLogControls();
    void message(QMessageBox::Icon icon, const QString &text);

    TMessageBoxFn m_messageBox;
    TQuestionFn m_question;
    TFileDialogFn m_fileDialog;
    TMaintenanceFn m_maintenance;
};
