// Roles of a user. See OraRole.h.
#include "model/OraRole.h"

#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "platform/oracle/OraSession.h"

// Reads the roles of one user and writes the GRANT, REVOKE and DEFAULT ROLE statements for them.
// Load needs Session and UserName; it puts every row of the query into Rows and makes a record
// only for roles the user holds. Both scripts collect the default roles while they walk the
// records and add them in a single statement at the end, after the grants it relies on.
QString RoleListQueryText()
{
    return QStringLiteral("select * from dba_roles ");
}

QString UserRolesQueryText()
{
    // Both conditions on drp are outer joins, so a role the user lacks still appears, with a null
    // GRANTEE and GRANTED as NO; Oracle treats the '' in decode as null. GLOBAL roles are left
    // out, as they cannot be granted to a user directly.
    return QStringLiteral(
        "SELECT GRANTEE, ROLE, decode(granted_role,'', 'NO','YES') granted,     nvl(admin_option,'NO') "
        "admin_option,  "
        "   nvl(default_role,'NO') default_role   FROM SYS.dba_role_privs drp, SYS.dba_roles ROLES  WHERE "
        "drp.granted_role(+) = ROLES.ROLE    AND ROLES.password_required <> 'GLOBAL'    AND drp.grantee(+) = "
        ":pName  "
        "ORDER BY ROLES.ROLE");
}

TRoleList::TRoleList()
    : Rows(std::make_unique<RecordTable>())
{ }

TRoleList::~TRoleList() = default;

// Compares exactly, letter case included. GetAlterScript takes -1 to mean that the role is new.
int TRoleList::IndexOf(const QString &roleName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->RoleName == roleName)
            return i;
    return -1;
}

void TRoleList::Load()
{
    OraQuery q(Session);
    OpenQuery(q, UserRolesQueryText(), {{QStringLiteral("pName"), UserName}});
    q.fetchAll();
    CopyDataSet(q, *Rows);
    for (q.first(); !q.eof(); q.next()) {
        // Passes over the roles not granted, so each record made here has Granted true; a false
        // one comes from a later change by the caller.
        if (q.text(QStringLiteral("GRANTEE")) != UserName)
            continue;
        auto r = std::make_unique<Role>();
        r->Grantee = q.text(QStringLiteral("GRANTEE"));
        r->RoleName = q.text(QStringLiteral("ROLE"));
        r->Granted = q.text(QStringLiteral("GRANTED")) == QLatin1String("YES");
        r->AdminOption = q.text(QStringLiteral("ADMIN_OPTION")) == QLatin1String("YES");
        r->DefaultRole = q.text(QStringLiteral("DEFAULT_ROLE")) == QLatin1String("YES");
        Add(std::move(r));
    }
}

namespace {

// GRANT role TO grantee [WITH ADMIN OPTION]; the admin option belongs to a grant only.
QString grantStatement(const Role &r)
{
    // The empty result lets callers append it without a check of their own.
    if (!r.Granted)
        return {};
    return CRLF() + QStringLiteral("GRANT ") + r.RoleName + QStringLiteral(" TO ") + r.Grantee
        + (r.AdminOption ? QStringLiteral(" WITH ADMIN OPTION ") : QString()) + QLatin1Char(';');
}

// Only a role the user holds can be a default role (else ORA-01955).
QString defaultRoles(const TRoleList &list, const QString &text, const QStringList &roles)
{
    if (roles.isEmpty() || list.Count() == 0)
        return text;
    // All records belong to one user, so the last one's Grantee serves for the whole list, as in
    // "ALTER USER HR DEFAULT ROLE CONNECT,RESOURCE;".
    return text + CRLF() + QStringLiteral("ALTER USER ") + list.Items(list.Count() - 1)->Grantee
        + QStringLiteral(" DEFAULT ROLE ") + roles.join(QLatin1Char(',')) + QLatin1Char(';');
}

} // namespace

QString TRoleList::GetCreateScript() const
{
    QString text;
    QStringList defaults;
    for (int i = 0; i < Count(); ++i) {
        const Role &r = *Items(i);
        // Without a grantee the statement would name no user.
        if (r.Grantee.isEmpty())
            continue;
        text += grantStatement(r);
        if (r.Granted && r.DefaultRole)
            defaults << r.RoleName;
    }
    return defaultRoles(*this, text, defaults);
}

QString TRoleList::GetAlterScript(const TRoleList &oldList) const
{
    QString text;
    QStringList defaults;
    for (int i = 0; i < Count(); ++i) {
        const Role &r = *Items(i);
        if (r.Grantee.isEmpty())
            continue;
        // Being in the old list counts as holding the role, which fits a list filled by Load. With
        // CONNECT in the old list, a CONNECT record no longer granted gives a REVOKE, and a
        // granted RESOURCE record gives a GRANT.
        if (oldList.IndexOf(r.RoleName) < 0)
            text += grantStatement(r);
        else if (!r.Granted)
            text += CRLF() + QStringLiteral("REVOKE ") + r.RoleName + QStringLiteral(" FROM ") + r.Grantee
                + QLatin1Char(';');
        if (r.Granted && r.DefaultRole)
            defaults << r.RoleName;
    }
    return text.isEmpty() ? text : defaultRoles(*this, text, defaults);
}
