#include "browser/users/frmUserProperties.h"

#include "browser/BrowserQueries.h"
#include "dbaccess/Translate.h"
#include "model/OraUser.h"
#include "platform/FormSetup.h"

#include <QLayout>
#include <QTabWidget>

TUserPropertiesFrm::TUserPropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okUsers, QStringLiteral("User Description"), parent)
{
    setObjectName(QStringLiteral("UserPropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcUserProperties"));
    QWidget *page = addPage("tsUserDetails", QStringLiteral("Properties"));
    // Users are created and altered in the SQL editor until the user dialog exists; the pane
    // offers what it can carry out.
    addCommand(page, "btnDropUser", QStringLiteral("Drop User"), QStringLiteral("edit-delete"), [this] {
        if (!m_user || m_user->Name.isEmpty())
            return;
        if (confirm(TranslateString(QStringLiteral("strConfirmDropUser"), QStringLiteral("Drop user %1 ?"))
                        .arg(m_user->Name))
            && m_user->Drop() == 1)
            refreshKind(okUsers);
    });
    addSeparator(page);
    addCommand(page, "btnRefreshUser", QStringLiteral("Refresh User"), QStringLiteral("view-refresh"),
        [this] { fill(); });
    addFields(page,
        {{"edtUserId", QStringLiteral("User ID :")}, {"edtUserName", QStringLiteral("User Name :")},
            {"edtDefaultTablespace", QStringLiteral("Default Tablespace :")},
            {"edtTemporaryTablespace", QStringLiteral("Temporary Tablespace :")},
            {"edtProfile", QStringLiteral("Profile :")}, {"edtDateCreated", QStringLiteral("Date Created :")},
            {"edtAccountIsLocked", QStringLiteral("Account is Locked :")},
            {"edtPasswordExpireDate", QStringLiteral("Password Expire Date :")},
            {"edtLockDate", QStringLiteral("Lock Date :")},
            {"edtExternalName", QStringLiteral("External Name :")},
            {"edtInitialResourceGroup", QStringLiteral("Initial Resource Consumer Group:")}});
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    page = addPage("tsUserRoles", QStringLiteral("Roles"), false);
    addGrid(page, "gridRoles",
        {{QStringLiteral("role"), QStringLiteral("Role Name")},
            {QStringLiteral("granted"), QStringLiteral("Granted")},
            {QStringLiteral("ADMIN_OPTION"), QStringLiteral("Admin")},
            {QStringLiteral("DEFAULT_ROLE"), QStringLiteral("Default")}});
    page = addPage("tsSystemPrivileges", QStringLiteral("Privileges"), false);
    addGrid(page, "gridPrivileges",
        {{QStringLiteral("name"), QStringLiteral("Privilege")},
            {QStringLiteral("GRANTED"), QStringLiteral("Granted")},
            {QStringLiteral("ADMIN_OPTION"), QStringLiteral("Admin Option")}});
    page = addPage("tsUserQuotas", QStringLiteral("Quotas"), false);
    addGrid(page, "gridQuotas",
        {{QStringLiteral("TABLESPACE_NAME"), QStringLiteral("Tablespace")},
            {QStringLiteral("UNL"), QStringLiteral("Unlimited")},
            {QStringLiteral("AMT"), QStringLiteral("Quota")},
            {QStringLiteral("UNIT"), QStringLiteral("Unit")}});
    page = addPage("tsSequenceScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    PrepareForm(this);
}

TUserPropertiesFrm::~TUserPropertiesFrm()
{
    detachGrids();
}

void TUserPropertiesFrm::Refresh()
{
    detachGrids();
    m_user = std::make_unique<TUser>();
    m_user->Session = Session();
    m_user->Name = ObjectName;
    bool found = false;
    guarded([this, &found] { found = m_user->Load(); });
    if (!found)
        m_user->Name.clear();
    setDescription(m_user->Name.isEmpty() ? QString() : m_user->GetStatusText());
    setScript(m_script, m_user->Name.isEmpty() ? QString() : m_user->GetCreateScript());
    fill();
}

void TUserPropertiesFrm::fill()
{
    if (!m_user)
        return;
    const TUser &u = *m_user;
    setField("edtUserId", u.UserId);
    setField("edtUserName", u.Name);
    setField("edtDefaultTablespace", u.DefaultTablespace);
    setField("edtTemporaryTablespace", u.TemporaryTablespace);
    setField("edtProfile", u.Profile);
    setField("edtDateCreated", u.Created);
    setField("edtAccountIsLocked", u.AccountStatus);
    setField("edtPasswordExpireDate", u.ExpiryDate);
    setField("edtLockDate", u.LockDate);
    setField("edtExternalName", u.ExternalName);
    setField("edtInitialResourceGroup", u.ConsumerGroup);
    showRows("gridRoles", u.Roles ? u.Roles->Rows.get() : nullptr);
    showRows("gridPrivileges", u.Privileges ? u.Privileges->Rows.get() : nullptr);
    showRows("gridQuotas", u.Quotas ? u.Quotas->Rows.get() : nullptr);
}
