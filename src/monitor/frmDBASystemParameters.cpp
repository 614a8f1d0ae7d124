#include "monitor/frmDBASystemParameters.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "monitor/MonitorQuery.h"
#include "platform/FormSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

QString ParameterValueLiteral(const QString &value)
{
    const QString v = value.trimmed();
    static const QRegularExpression bare(
        QStringLiteral("^(-?\\d+(\\.\\d+)?[KkMmGgTt]?|TRUE|FALSE|true|false|'.*'|\".*\")$"));
    if (v.isEmpty() || bare.match(v).hasMatch())
        return v;
    // A list of values stays a list: each element is set on its own.
    if (v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('\''))) {
        QStringList parts;
        for (const QString &part : v.split(QLatin1Char(',')))
            parts << ParameterValueLiteral(part);
        return parts.join(QStringLiteral(", "));
    }
    return QuoteLiteral(v);
}

TDBASystemParametersFrm::TDBASystemParametersFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DBASystemParametersFrm"));
    setWindowTitle(QStringLiteral("System Parameters"));
    auto *layout = new QVBoxLayout(this);

    auto *value = new QGroupBox(QStringLiteral("Value"), this);
    value->setObjectName(QStringLiteral("gbValue"));
    auto *form = new QFormLayout(value);
    edtCurrentSetting = new QLineEdit(value);
    edtCurrentSetting->setObjectName(QStringLiteral("edtCurrentSetting"));
    edtCurrentSetting->setReadOnly(true);
    edtNewSetting = new QLineEdit(value);
    edtNewSetting->setObjectName(QStringLiteral("edtNewSetting"));
    edtComment = new QLineEdit(value);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    auto *current = new QLabel(QStringLiteral("Current Setting :"), value);
    current->setObjectName(QStringLiteral("lblCurrentSetting"));
    auto *proposed = new QLabel(QStringLiteral("New Setting :"), value);
    proposed->setObjectName(QStringLiteral("lblNewSetting"));
    auto *comment = new QLabel(QStringLiteral("Comment :"), value);
    comment->setObjectName(QStringLiteral("lblComment"));
    form->addRow(current, edtCurrentSetting);
    form->addRow(proposed, edtNewSetting);
    form->addRow(comment, edtComment);
    m_commentRow = comment;
    edtNewSetting->setMinimumWidth(320);
    layout->addWidget(value);

    m_scopePage = new QWidget(this);
    auto *scopeLayout = new QHBoxLayout(m_scopePage);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    auto *scope = new QGroupBox(QStringLiteral("Scope"), m_scopePage);
    scope->setObjectName(QStringLiteral("gbScope"));
    auto *scopeBoxes = new QHBoxLayout(scope);
    cbSession = new QCheckBox(QStringLiteral("Session"), scope);
    cbSession->setObjectName(QStringLiteral("cbSession"));
    cbSystem = new QCheckBox(QStringLiteral("System"), scope);
    cbSystem->setObjectName(QStringLiteral("cbSystem"));
    scopeBoxes->addWidget(cbSession);
    scopeBoxes->addWidget(cbSystem);
    scopeLayout->addWidget(scope);
    auto *apply = new QGroupBox(QStringLiteral("Apply to"), m_scopePage);
    apply->setObjectName(QStringLiteral("rgApplyTo"));
    rgApplyTo = apply;
    auto *applyLayout = new QHBoxLayout(apply);
    m_applyTo = new QButtonGroup(this);
    const char *names[] = {"rbMemory", "rbSPFile", "rbBoth"};
    const QString captions[] = {QStringLiteral("Memory"), QStringLiteral("SP File"), QStringLiteral("Both")};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(captions[i], apply);
        radio->setObjectName(QLatin1String(names[i]));
        m_applyTo->addButton(radio, i);
        applyLayout->addWidget(radio);
    }
    m_applyTo->button(1)->setChecked(true);
    scopeLayout->addWidget(apply, 1);
    connect(cbSystem, &QCheckBox::toggled, rgApplyTo, &QWidget::setEnabled);
    layout->addWidget(m_scopePage);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TDBASystemParametersFrm::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    PrepareForm(this);
}

void TDBASystemParametersFrm::Prepare(TMode mode, const QString &name, OraSession *session,
    const QString &sysModifiable, const QString &sesModifiable, const QString &oldValue,
    const QString &newValue, bool deferred)
{
    m_mode = mode;
    m_name = name;
    m_session = session;
    m_deferred = deferred;
    setWindowTitle(name);
    // The value list's text ends with a line break; the setting is the text without it.
    edtCurrentSetting->setText(oldValue.trimmed());
    edtNewSetting->setText(newValue.trimmed());
    edtComment->clear();
    const bool system = mode == SystemParameter;
    m_scopePage->setVisible(system);
    edtComment->setVisible(system);
    m_commentRow->setVisible(system);
    const bool ses = sesModifiable == QLatin1String("YES");
    const bool sys = sysModifiable == QLatin1String("YES");
    cbSession->setChecked(ses);
    cbSession->setEnabled(ses);
    cbSystem->setChecked(sys);
    cbSystem->setEnabled(sys);
    rgApplyTo->setEnabled(sys);
    m_applyTo->button(1)->setChecked(true);
}

void TDBASystemParametersFrm::SetApplyTo(int index)
{
    if (QAbstractButton *b = m_applyTo->button(index))
        b->setChecked(true);
}

QString TDBASystemParametersFrm::Statement() const
{
    const QString value = ParameterValueLiteral(edtNewSetting->text());
    if (m_mode == SessionNLS)
        return QStringLiteral("ALTER SESSION SET ") + m_name + QStringLiteral(" = ") + value;
    QString sql;
    if (cbSession->isChecked())
        sql = QStringLiteral("ALTER SESSION SET ") + m_name + QStringLiteral(" = ") + value;
    if (cbSystem->isChecked()) {
        sql = QStringLiteral("ALTER SYSTEM SET ") + m_name + QStringLiteral(" = ") + value;
        if (!edtComment->text().isEmpty())
            sql += QStringLiteral(" Comment = ") + QuoteLiteral(edtComment->text());
        const int scope = m_applyTo->checkedId();
        // A parameter that takes effect for new sessions only is refused in memory without it.
        if (m_deferred && scope != 1)
            sql += QStringLiteral(" DEFERRED");
        sql += scope == 0 ? QStringLiteral(" SCOPE = MEMORY ")
            : scope == 1  ? QStringLiteral(" SCOPE = spfile ")
                          : QStringLiteral(" SCOPE = both ");
        sql += QStringLiteral(" sid='*' ");
    }
    return sql;
}

void TDBASystemParametersFrm::btnOKClick()
{
    if (edtNewSetting->text().trimmed().isEmpty()) {
        ShowMonitorMessage(m_messageBox, this, QMessageBox::Warning,
            TranslateString(
                QStringLiteral("strEnterNewSetting"), QStringLiteral("You must be enter New Setting")));
        return;
    }
    const QString sql = Statement();
    if (!sql.isEmpty())
        m_succeeded = ExecSQLAndWait(sql,
            TranslateString(QStringLiteral("strSystemAltered"), QStringLiteral("System Altered")), m_session);
    accept();
}

bool TDBASystemParametersFrm::Run(QWidget *parent, TMode mode, const QString &name, OraSession *session,
    const QString &sysModifiable, const QString &sesModifiable, const QString &value, bool deferred)
{
    TDBASystemParametersFrm dialog(parent);
    dialog.Prepare(mode, name, session, sysModifiable, sesModifiable, value, value, deferred);
    dialog.exec();
    return dialog.Succeeded();
}
