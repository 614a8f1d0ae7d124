// The parameter dialog: changes one initialization parameter (mode 1: ALTER SESSION or ALTER
// SYSTEM with its comment and scope) or one session NLS parameter (mode 2: ALTER SESSION). A
// parameter that takes effect only for new sessions gets DEFERRED where the server demands it,
// and a string value goes in as a literal, so what the user typed is exactly what is set.
#pragma once

#include "shell/MessageBox.h"

#include <QDialog>

class OraSession;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The value of a parameter as the statement writes it: trimmed of blanks and line breaks; a
// number, a size (64M), a boolean or an already quoted text as it is, anything else quoted.
QString ParameterValueLiteral(const QString &value);

class TDBASystemParametersFrm : public QDialog
{
    Q_OBJECT
public:
    enum TMode { SystemParameter = 1, SessionNLS = 2 };
    explicit TDBASystemParametersFrm(QWidget *parent = nullptr);

    // Sets the dialog up for one parameter. sysModifiable is the parameter's "YES"/"NO"
    // (SYS_MODIFIABLE) and deferred whether the server takes a system change only for new
    // sessions (ISSYS_MODIFIABLE DEFERRED).
    void Prepare(TMode mode, const QString &name, OraSession *session, const QString &sysModifiable,
        const QString &sesModifiable, const QString &oldValue, const QString &newValue,
        bool deferred = false);

    // The statement "OK" would run; empty when neither scope is chosen.
    QString Statement() const;
    // "OK": refuses an empty setting, runs the statement (success shows "System Altered") and closes.
    void btnOKClick();

    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }

    // Opens the dialog modally; true when the statement ran.
    static bool Run(QWidget *parent, TMode mode, const QString &name, OraSession *session,
        const QString &sysModifiable, const QString &sesModifiable, const QString &value,
        bool deferred = false);

    QLineEdit *NewSetting() const { return edtNewSetting; }
    QLineEdit *Comment() const { return edtComment; }
    QCheckBox *SessionScope() const { return cbSession; }
    QCheckBox *SystemScope() const { return cbSystem; }
    void SetApplyTo(int index); // 0 Memory, 1 SP File, 2 Both
    bool Succeeded() const { return m_succeeded; }

private:
    TMode m_mode = SystemParameter;
    QString m_name;
    OraSession *m_session = nullptr;
    bool m_deferred = false;
    bool m_succeeded = false;
    TMessageBoxFn m_messageBox;
    QWidget *m_scopePage = nullptr;
    QLineEdit *edtCurrentSetting = nullptr;
    QLineEdit *edtNewSetting = nullptr;
    QLineEdit *edtComment = nullptr;
    QWidget *m_commentRow = nullptr;
    QCheckBox *cbSession = nullptr;
    QCheckBox *cbSystem = nullptr;
    QWidget *rgApplyTo = nullptr;
    QButtonGroup *m_applyTo = nullptr;
};
