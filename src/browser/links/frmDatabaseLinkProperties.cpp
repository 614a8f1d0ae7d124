#include "browser/links/frmDatabaseLinkProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "dbaccess/Translate.h"
#include "model/OraDBLink.h"
#include "platform/FormSetup.h"
#include "platform/oracle/OraSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

TDatabaseLinkPropertiesFrm::TDatabaseLinkPropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okDatabaseLinks, QStringLiteral("Database Link Description"), parent)
{
    setObjectName(QStringLiteral("DatabaseLinkPropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcDBLinkProperties"));
    QWidget *page = addPage("tsDBLinkDetails", QStringLiteral("Properties"));
    addCommand(
        page, "btnCreateDBLink", QStringLiteral("Create DBLink"), QStringLiteral("document-new"), [this] {
            TDBLink link;
            link.Session = Session();
            if (TDatabaseLinkDetailFrm::Run(&link, MessageBoxFn()))
                refreshKind(okDatabaseLinks);
        });
    addCommand(page, "btnAlterDBLink", QStringLiteral("Alter DBLink"), QStringLiteral("document-properties"),
        [this] {
            if (!m_link || m_link->Name.isEmpty())
                return;
            m_link->AlterMode = true;
            if (TDatabaseLinkDetailFrm::Run(m_link.get(), MessageBoxFn()))
                refreshKind(okDatabaseLinks);
        });
    addCommand(page, "btnDropDBLink", QStringLiteral("Drop DBLink"), QStringLiteral("edit-delete"), [this] {
        if (!m_link || m_link->Name.isEmpty())
            return;
        if (TSchemaPublicEventFrm::Run(*m_link, ccDrop, this))
            refreshKind(okDatabaseLinks);
    });
    addSeparator(page);
    addCommand(page, "btnRefreshDBLink", QStringLiteral("Refresh DBLink"), QStringLiteral("view-refresh"),
        [this] { Refresh(); });
    addFields(page,
        {{"edtOwner", QStringLiteral("Owner :")}, {"edtDBLink", QStringLiteral("DB Link :")},
            {"edtUserName", QStringLiteral("User Name :")}, {"edtHost", QStringLiteral("Host :")},
            {"edtCreated", QStringLiteral("Created :")}});
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    page = addPage("tsDBLinkScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    PrepareForm(this);
}

TDatabaseLinkPropertiesFrm::~TDatabaseLinkPropertiesFrm() = default;

void TDatabaseLinkPropertiesFrm::Refresh()
{
    m_link = std::make_unique<TDBLink>();
    m_link->Session = Session();
    m_link->Name = ObjectName;
    m_link->Owner = SchemaName;
    bool found = false;
    guarded([this, &found] { found = m_link->Load(); });
    if (!found) {
        m_link->Name.clear();
        m_link->Owner.clear();
    }
    const TDBLink &l = *m_link;
    setDescription(l.Name.isEmpty() ? QString() : l.GetStatusText());
    setField("edtOwner", l.Owner);
    setField("edtDBLink", l.Name);
    setField("edtUserName", l.UserName);
    setField("edtHost", l.Host);
    setField("edtCreated", l.Created);
    setScript(m_script, l.Name.isEmpty() ? QString() : l.GetCreateScript());
}

// ---------------------------------------------------------------- dialog

TDatabaseLinkDetailFrm::TDatabaseLinkDetailFrm(TDBLink *link, QWidget *parent)
    : TObjectDetailDlg("DatabaseLinkDetailFrm", parent)
    , m_link(link)
{
    QWidget *page = addPage("tsDBLink", QStringLiteral("DB Link"));
    QFormLayout *f = form(page);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("edtLinkName"));
    m_schema = SchemaBox(page, "lcDBLinkSchema", link->Session);
    m_host = new QLineEdit(page);
    m_host->setObjectName(QStringLiteral("edtHostName"));
    m_currentUser = new QCheckBox(QStringLiteral("Use current session User/Password"), page);
    m_currentUser->setObjectName(QStringLiteral("cbCurrentUser"));
    m_user = new QLineEdit(page);
    m_user->setObjectName(QStringLiteral("edtUserName"));
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_public = new QCheckBox(page);
    m_public->setObjectName(QStringLiteral("cbPublic"));
    f->addRow(QStringLiteral("Link Name :"), m_name);
    f->addRow(QStringLiteral("Schema :"), m_schema);
    f->addRow(QStringLiteral("Host Name :"), m_host);
    f->addRow(m_currentUser);
    f->addRow(QStringLiteral("User Name :"), m_user);
    f->addRow(QStringLiteral("Password :"), m_password);
    f->addRow(QStringLiteral("Public :"), m_public);
    finishPages();

    setWindowTitle(link->AlterMode ? QStringLiteral("Alter Database Link ") + link->Name
                                   : QStringLiteral("Create Database Link "));
    m_name->setText(link->Name);
    m_schema->setCurrentText(link->Owner);
    m_host->setText(link->Host);
    m_user->setText(link->UserName);
    // The dictionary never gives a link's password: an altered link needs it typed again.
    if (link->Password != TDBLink::PasswordPlaceholder())
        m_password->setText(link->Password);
    if (link->AlterMode && !link->Password.isEmpty() && link->Password == TDBLink::PasswordPlaceholder())
        m_password->setPlaceholderText(QStringLiteral("<retype the password>"));
    // A public link is re-created public.
    m_public->setChecked(link->IsPublic || link->Owner == QLatin1String("PUBLIC"));
    m_name->setEnabled(!link->AlterMode);
    const auto userBoxes = [this] {
        m_user->setEnabled(!m_currentUser->isChecked());
        m_password->setEnabled(!m_currentUser->isChecked());
    };
    connect(m_currentUser, &QCheckBox::toggled, this, userBoxes);
    userBoxes();
    resize(460, 340);
}

bool TDatabaseLinkDetailFrm::Run(TDBLink *link, const TMessageBoxFn &messageBox)
{
    TDatabaseLinkDetailFrm dialog(link);
    dialog.SetMessageBox(messageBox);
    return dialog.RunModal();
}

bool TDatabaseLinkDetailFrm::validate()
{
    if (m_name->text().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strDBLinkNameRequired"), QStringLiteral("DB Link Name must be specified")));
        return false;
    }
    if (m_host->text().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strHostNameRequired"), QStringLiteral("Host Name must be specified")));
        return false;
    }
    const bool current = m_currentUser->isChecked();
    if (!current && !m_user->text().trimmed().isEmpty() && m_password->text().isEmpty()) {
        warn(TranslateString(QStringLiteral("strDBLinkPasswordRequired"),
            QStringLiteral(
                "Password must be specified: the password of a link cannot be read back, type it again")));
        return false;
    }
    const QString owner = m_schema->currentText().trimmed();
    // CREATE and DROP DATABASE LINK name no schema: a private link is made in the session's own.
    if (!m_public->isChecked() && !owner.isEmpty() && m_link->Session
        && owner.compare(m_link->Session->userName(), Qt::CaseInsensitive) != 0
        && owner.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) != 0) {
        warn(TranslateString(QStringLiteral("strDBLinkOtherOwner"),
            QStringLiteral("A database link of %1 can only be created or dropped by %1 itself"))
                 .arg(owner));
        return false;
    }
    m_link->Name = m_name->text().trimmed();
    m_link->Owner = owner;
    m_link->Host = m_host->text().trimmed();
    m_link->UserName = current ? QString() : m_user->text().trimmed();
    m_link->Password = current ? QString() : m_password->text();
    m_link->IsPublic = m_public->isChecked();
    return true;
}

QString TDatabaseLinkDetailFrm::script() const
{
    return m_link->AlterMode ? m_link->GetAlterScript() : m_link->GetCreateScript();
}

int TDatabaseLinkDetailFrm::execute(const QString &script)
{
    return m_link->AlterMode ? m_link->ExecuteAlter(script) : m_link->ExecuteCreate(script);
}
