// Who may do what in the LOCAL instance: the roles a user holds (through other roles too), system
// privileges (DBA holds them all but SYSDBA and SYSOPER), object privileges granted to the user,
// PUBLIC or the user's roles, and what the ALL_ views show the current user.
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/session/SessionCore.h"

#include <QStringList>

namespace engine {

QStringList LocalCatalog::rolesOf(const QString &grantee)
{
    QStringList roles;
    QStringList todo {grantee, QStringLiteral("PUBLIC")};
    while (!todo.isEmpty()) {
        const QString g = todo.takeFirst();
        SqlStmt st(m_db, QStringLiteral("SELECT granted_role FROM \"vm$role_privs\" WHERE grantee = ?"));
        st.bind(1, g);
        while (st.step()) {
            const QString r = st.text(0);
            if (!roles.contains(r)) {
                roles << r;
                todo << r;
            }
        }
    }
    return roles;
}

bool LocalCatalog::isVisible(const QString &owner, const QString &name)
{
    const QString user = m_session.env().user;
    if (owner == user || user == QLatin1String("SYS"))
        return true;
    const QString key = owner + QLatin1Char('.') + name;
    auto it = m_visible.constFind(key);
    if (it != m_visible.constEnd())
        return *it;
    if (m_roles.isEmpty())
        m_roles = rolesOf(user) << user << QStringLiteral("PUBLIC");
    bool seen
        = m_roles.contains(QStringLiteral("DBA")) || m_roles.contains(QStringLiteral("SELECT_CATALOG_ROLE"));
    for (int i = 0; i < m_roles.size() && !seen; ++i)
        seen = queryValue(m_db,
            name.isEmpty()
                ? QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ?1 AND owner = ?2 UNION ALL "
                                 "SELECT 1 FROM \"vm$col_privs\" WHERE grantee = ?1 AND owner = ?2")
                : QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ?1 AND owner = ?2 "
                                 "AND table_name = ?3 UNION ALL SELECT 1 FROM \"vm$col_privs\" WHERE "
                                 "grantee = ?1 AND owner = ?2 AND table_name = ?3"),
            name.isEmpty() ? QVariantList {m_roles[i], owner} : QVariantList {m_roles[i], owner, name})
                   .isValid();
    if (!seen && owner != QLatin1String("SYS"))
        seen = hasSystemPrivilege(QStringLiteral("SELECT ANY TABLE"));
    m_visible.insert(key, seen);
    return seen;
}

bool LocalCatalog::hasSystemPrivilege(const QString &privilege)
{
    const QString user = m_session.env().user;
    if (user == QLatin1String("SYS"))
        return true;
    const QStringList roles = rolesOf(user);
    if (roles.contains(QStringLiteral("DBA")) && privilege != QLatin1String("SYSDBA")
        && privilege != QLatin1String("SYSOPER"))
        return true;
    QStringList grantees = roles;
    grantees << user << QStringLiteral("PUBLIC");
    for (const QString &g : grantees) {
        if (queryValue(m_db,
                QStringLiteral("SELECT 1 FROM \"vm$sys_privs\" WHERE grantee = ? AND privilege = ?"),
                {g, privilege})
                .isValid())
            return true;
    }
    return false;
}

bool LocalCatalog::hasObjectPrivilege(const QString &owner, const QString &name, const QString &privilege)
{
    const QString user = m_session.env().user;
    if (owner == user || user == QLatin1String("SYS"))
        return true;
    QStringList grantees = rolesOf(user);
    grantees << user << QStringLiteral("PUBLIC");
    for (const QString &g : grantees) {
        if (queryValue(m_db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ? AND owner = ? AND table_name = ? "
                    "AND privilege IN (?, 'ALL')"),
                {g, owner, name, privilege})
                .isValid())
            return true;
    }
    // SYS's objects, the dictionary, open to SELECT ANY DICTIONARY rather than SELECT ANY TABLE.
    if (owner == QLatin1String("SYS"))
        return privilege == QLatin1String("SELECT")
            && hasSystemPrivilege(QStringLiteral("SELECT ANY DICTIONARY"));
    return hasSystemPrivilege(privilege + QStringLiteral(" ANY TABLE"));
}

bool LocalCatalog::hasColumnPrivilege(
    const QString &owner, const QString &name, const QString &privilege, const QStringList &columns)
{
    if (hasObjectPrivilege(owner, name, privilege))
        return true;
    if (columns.isEmpty())
        return false;
    QStringList grantees = rolesOf(m_session.env().user);
    grantees << m_session.env().user << QStringLiteral("PUBLIC");
    for (const QString &c : columns) {
        bool held = false;
        for (int i = 0; i < grantees.size() && !held; ++i)
            held = queryValue(m_db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$col_privs\" WHERE grantee = ? AND owner = ? AND table_name = ? "
                    "AND column_name = ? AND privilege = ?"),
                {grantees[i], owner, name, c, privilege})
                       .isValid();
        if (!held)
            return false;
    }
    return true;
}

} // namespace engine
