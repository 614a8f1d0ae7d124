// Users, roles and privileges of the LOCAL instance: passwords (salted and hashed), CREATE and
// ALTER USER with quotas, GRANT and REVOKE of object privileges, system privileges and roles, DROP
// USER (with CASCADE, the user's objects first) and DROP ROLE. Who holds what is read back by
// Privileges.cpp.
#include "engine/catalog/CatalogStamps.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/StorageDdl.h"
#include "engine/session/SessionCore.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {

// The privileges GRANT and REVOKE take on an object, and those ALL stands for.
const char *const kObjectPrivileges[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "ALTER", "INDEX",
    "REFERENCES", "EXECUTE", "READ", "WRITE", "DEBUG", "FLASHBACK", "ON COMMIT REFRESH", "QUERY REWRITE"};
const char *const kAllPrivileges[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "ALTER", "INDEX", "REFERENCES"};

bool isObjectPrivilege(const QString &privilege)
{
    for (const char *p : kObjectPrivileges)
        if (privilege == QLatin1String(p))
            return true;
    return false;
}

// A quota's size in bytes: a number with an optional K, M, G or T.
qint64 quotaBytes(QString size)
{
    static const std::pair<char, qint64> units[] = {
        {'K', 1024LL}, {'M', 1024LL * 1024}, {'G', 1024LL * 1024 * 1024}, {'T', 1024LL * 1024 * 1024 * 1024}};
    for (const auto &unit : units)
        if (size.endsWith(QLatin1Char(unit.first))) {
            size.chop(1);
            return size.toLongLong() * unit.second;
        }
    return size.toLongLong();
}

} // namespace

QString newSalt()
{
    QByteArray salt(16, '\0');
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(salt.toHex());
}

QString hashPassword(const QString &password, const QString &salt)
{
    QByteArray h = (salt + QLatin1Char(':') + password.toUpper()).toUtf8();
    for (int i = 0; i < 4096; ++i)
        h = QCryptographicHash::hash(QByteArray(h + salt.toLatin1()), QCryptographicHash::Sha256);
    return QString::fromLatin1(h.toHex());
}

void LocalCatalog::createUser(const CreateUser &cu)
{
    const bool self = cu.alter && cu.name == m_session.env().user;
    if (!hasSystemPrivilege(cu.alter ? QStringLiteral("ALTER USER") : QStringLiteral("CREATE USER"))
        && !(self && cu.password))
        fail(1031, QStringLiteral("insufficient privileges"));
    const bool exists
        = queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {cu.name})
              .isValid();
    if (!cu.alter) {
        if (exists
            || queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {cu.name})
                   .isValid())
            fail(
                1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(cu.name));
        const qint64 id
            = queryValue(m_db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_user_id'"))
                  .toLongLong();
        exec(QStringLiteral("UPDATE \"vm$meta\" SET value = value + 1 WHERE key = 'next_user_id'"));
        const QString salt = newSalt();
        SqlStmt(m_db,
            QStringLiteral("INSERT INTO \"vm$users\" (user_id, username, password_hash, salt, "
                           "default_tablespace, temporary_tablespace, "
                           "profile, created) VALUES (?,?,?,?,?,?,?,?)"))
            .bindAll(id, cu.name, hashPassword(cu.password.value_or(QString()), salt), salt,
                cu.defaultTablespace.isEmpty() ? QStringLiteral("USERS") : cu.defaultTablespace,
                cu.temporaryTablespace.isEmpty() ? QStringLiteral("TEMP") : cu.temporaryTablespace,
                cu.profile.isEmpty() ? QStringLiteral("DEFAULT") : cu.profile, catalogTime())
            .run();
    } else {
        if (!exists)
            fail(1918, QStringLiteral("user '%1' does not exist").arg(cu.name));
        if (cu.password) {
            const QString salt = newSalt();
            SqlStmt(m_db,
                QStringLiteral("UPDATE \"vm$users\" SET password_hash = ?, salt = ? WHERE username = ?"))
                .bindAll(hashPassword(*cu.password, salt), salt, cu.name)
                .run();
        }
        if (!cu.defaultTablespace.isEmpty())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET default_tablespace = ? WHERE username = ?"))
                .bindAll(cu.defaultTablespace, cu.name)
                .run();
        if (!cu.temporaryTablespace.isEmpty())
            SqlStmt(
                m_db, QStringLiteral("UPDATE \"vm$users\" SET temporary_tablespace = ? WHERE username = ?"))
                .bindAll(cu.temporaryTablespace, cu.name)
                .run();
        if (!cu.profile.isEmpty())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$users\" SET profile = ? WHERE username = ?"))
                .bindAll(cu.profile, cu.name)
                .run();
    }
    if (cu.locked)
        SqlStmt(m_db,
            QStringLiteral("UPDATE \"vm$users\" SET account_status = ?, lock_date = ? WHERE username = ?"))
            .bindAll(*cu.locked ? QStringLiteral("LOCKED") : QStringLiteral("OPEN"),
                *cu.locked ? catalogTime() : QString(), cu.name)
            .run();
    if (cu.expire)
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$users\" SET account_status = 'EXPIRED', expiry_date = ? WHERE username = ?"))
            .bindAll(catalogTime(), cu.name)
            .run();
    for (const auto &q : cu.quotas) {
        qint64 bytes = -1;
        if (q.second != QLatin1String("UNLIMITED"))
            bytes = quotaBytes(q.second);
        SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$quotas\" VALUES (?,?,?)"))
            .bindAll(cu.name, q.first, bytes)
            .run();
    }
    applyUserStorageOptions(m_db, cu);
}

void LocalCatalog::grant(const GrantStatement &g)
{
    for (const QString &grantee : g.grantees) {
        if (grantee != QLatin1String("PUBLIC")
            && !queryValue(m_db,
                QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ? UNION SELECT 1 FROM "
                               "\"vm$roles\" WHERE role = ?"),
                {grantee, grantee})
                    .isValid())
            fail(1917, QStringLiteral("user or role '%1' does not exist").arg(grantee));
    }
    if (!g.object.isEmpty()) {
        // Object privileges.
        const QString owner = ownerOf(g.object);
        const QVariant type = queryValue(m_db,
            QStringLiteral("SELECT object_type FROM \"vm$objects\" WHERE owner = ? AND object_name = ? "
                           "AND object_type NOT IN ('INDEX')"),
            {owner, g.object.name});
        if (!type.isValid())
            fail(942, QStringLiteral("table or view does not exist"));
        if (owner != m_session.env().user
            && !hasSystemPrivilege(QStringLiteral("GRANT ANY OBJECT PRIVILEGE"))) {
            for (qsizetype i = 0; i < g.privileges.size(); ++i) {
                const QString &p = g.privileges[i];
                if (queryValue(m_db,
                        QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ? AND owner = ? AND "
                                       "table_name = ? "
                                       "AND privilege = ? AND grantable = 'YES'"),
                        {m_session.env().user, owner, g.object.name, p})
                        .isValid())
                    continue;
                // A column privilege held WITH GRANT OPTION passes on for those columns.
                const QStringList columns
                    = size_t(i) < g.columns.size() ? g.columns[size_t(i)] : QStringList();
                const bool onColumns = !g.revoke && !columns.isEmpty()
                    && std::all_of(columns.begin(), columns.end(), [&](const QString &c) {
                           return queryValue(m_db,
                               QStringLiteral(
                                   "SELECT 1 FROM \"vm$col_privs\" WHERE grantee = ? AND owner = ? AND "
                                   "table_name = ? AND column_name = ? AND privilege = ? AND grantable = "
                                   "'YES'"),
                               {m_session.env().user, owner, g.object.name, c, p})
                               .isValid();
                       });
                if (!onColumns)
                    fail(1031, QStringLiteral("insufficient privileges"));
            }
        }
        grantObjectPrivileges(g, owner, type.toString());
        return;
    }
    // System privileges and roles.
    for (const QString &p : g.privileges) {
        const bool isRole
            = queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {p}).isValid();
        // A role or privilege held WITH ADMIN OPTION may be passed on without the ANY privilege.
        const bool admin = queryValue(m_db,
            QStringLiteral("SELECT 1 FROM \"vm$role_privs\" WHERE grantee = ?1 AND granted_role = ?2 "
                           "AND admin_option = 'YES' UNION SELECT 1 FROM \"vm$sys_privs\" "
                           "WHERE grantee = ?1 AND privilege = ?2 AND admin_option = 'YES'"),
            {m_session.env().user, p})
                               .isValid();
        if (isRole) {
            if (!admin && !hasSystemPrivilege(QStringLiteral("GRANT ANY ROLE")))
                fail(1031, QStringLiteral("insufficient privileges"));
            for (const QString &grantee : g.grantees) {
                if (g.revoke) {
                    if (!queryValue(m_db,
                            QStringLiteral(
                                "SELECT 1 FROM \"vm$role_privs\" WHERE grantee = ? AND granted_role = ?"),
                            {grantee, p})
                             .isValid())
                        fail(1951, QStringLiteral("ROLE '%1' not granted to '%2'").arg(p, grantee));
                    SqlStmt(m_db,
                        QStringLiteral(
                            "DELETE FROM \"vm$role_privs\" WHERE grantee = ? AND granted_role = ?"))
                        .bindAll(grantee, p)
                        .run();
                } else {
                    SqlStmt(
                        m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$role_privs\" VALUES (?,?,?,'YES')"))
                        .bindAll(grantee, p, g.withAdminOption ? QStringLiteral("YES") : QStringLiteral("NO"))
                        .run();
                }
            }
            continue;
        }
        if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$system_privilege_map\" WHERE name = ?"), {p})
                 .isValid()) {
            if (p.contains(QLatin1Char(' ')))
                fail(990, QStringLiteral("missing or invalid privilege"));
            fail(1919, QStringLiteral("role '%1' does not exist").arg(p));
        }
        if (!admin && !hasSystemPrivilege(QStringLiteral("GRANT ANY PRIVILEGE")))
            fail(1031, QStringLiteral("insufficient privileges"));
        for (const QString &grantee : g.grantees) {
            if (g.revoke)
                SqlStmt(
                    m_db, QStringLiteral("DELETE FROM \"vm$sys_privs\" WHERE grantee = ? AND privilege = ?"))
                    .bindAll(grantee, p)
                    .run();
            else
                SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$sys_privs\" VALUES (?,?,?)"))
                    .bindAll(grantee, p, g.withAdminOption ? QStringLiteral("YES") : QStringLiteral("NO"))
                    .run();
        }
    }
}

// The object privileges of a GRANT or REVOKE. A privilege on columns is kept per column and
// never widens to the table; REVOKE takes a privilege from the table and its columns at once.
void LocalCatalog::grantObjectPrivileges(const GrantStatement &g, const QString &owner, const QString &type)
{
    struct Granted
    {
        QString privilege;
        QStringList columns;
    };
    std::vector<Granted> privs;
    for (size_t i = 0; i < size_t(g.privileges.size()); ++i) {
        const QString &p = g.privileges[qsizetype(i)];
        const QStringList columns = i < g.columns.size() ? g.columns[i] : QStringList();
        if (p == QLatin1String("ALL")) {
            for (const char *all : kAllPrivileges)
                privs.push_back({QString::fromLatin1(all), {}});
            continue;
        }
        if (!isObjectPrivilege(p))
            fail(990, QStringLiteral("missing or invalid privilege"));
        privs.push_back({p, columns});
    }
    const bool onColumns
        = std::any_of(privs.begin(), privs.end(), [](const Granted &p) { return !p.columns.isEmpty(); });
    if (onColumns) {
        if (type == QLatin1String("SEQUENCE"))
            fail(2205, QStringLiteral("only SELECT and ALTER privileges are valid for sequences"));
        if (type != QLatin1String("TABLE") && type != QLatin1String("VIEW"))
            fail(2225, QStringLiteral("only EXECUTE and DEBUG privileges are valid for procedures"));
        const qint64 id = queryValue(m_db,
            QStringLiteral("SELECT object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND "
                           "object_type = ?"),
            {owner, g.object.name, type})
                              .toLongLong();
        for (const Granted &p : privs)
            for (const QString &c : p.columns)
                if (!queryValue(m_db,
                        QStringLiteral(
                            "SELECT 1 FROM \"vm$columns\" WHERE object_id = ? AND column_name = ?"),
                        {id, c})
                         .isValid())
                    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
    }
    const QString grantable = g.withGrantOption ? QStringLiteral("YES") : QStringLiteral("NO");
    for (const QString &grantee : g.grantees)
        for (const Granted &p : privs) {
            if (g.revoke) {
                int gone = 0;
                for (const char *table : {"vm$tab_privs", "vm$col_privs"}) {
                    SqlStmt(m_db,
                        QStringLiteral(
                            "DELETE FROM \"%1\" WHERE grantee = ? AND owner = ? AND table_name = ? AND "
                            "privilege = ?")
                            .arg(QLatin1String(table)))
                        .bindAll(grantee, owner, g.object.name, p.privilege)
                        .run();
                    gone += sqlite3_changes(m_db);
                }
                // ALL takes whatever of its privileges the grantee holds.
                if (gone == 0 && g.privileges != QStringList {QStringLiteral("ALL")})
                    fail(1927, QStringLiteral("cannot REVOKE privileges you did not grant"));
            } else if (p.columns.isEmpty()) {
                // Granting again without the grant option leaves an option already held: only a
                // REVOKE takes it away.
                const bool held = !g.withGrantOption
                    && queryValue(m_db,
                        QStringLiteral("SELECT 1 FROM \"vm$tab_privs\" WHERE grantee = ? AND owner = ? AND "
                                       "table_name = ? AND privilege = ? AND grantable = 'YES'"),
                        {grantee, owner, g.object.name, p.privilege})
                           .isValid();
                SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$tab_privs\" VALUES (?,?,?,?,?,?)"))
                    .bindAll(grantee, owner, g.object.name, m_session.env().user, p.privilege,
                        held ? QStringLiteral("YES") : grantable)
                    .run();
            } else {
                for (const QString &c : p.columns) {
                    const bool held = !g.withGrantOption
                        && queryValue(m_db,
                            QStringLiteral("SELECT 1 FROM \"vm$col_privs\" WHERE grantee = ? AND owner = ? AND "
                                           "table_name = ? AND column_name = ? AND privilege = ? AND "
                                           "grantable = 'YES'"),
                            {grantee, owner, g.object.name, c, p.privilege})
                               .isValid();
                    SqlStmt(m_db,
                        QStringLiteral("INSERT OR REPLACE INTO \"vm$col_privs\" VALUES (?,?,?,?,?,?,?)"))
                        .bindAll(grantee, owner, g.object.name, c, m_session.env().user, p.privilege,
                            held ? QStringLiteral("YES") : grantable)
                        .run();
                }
            }
        }
}

void LocalCatalog::dropUser(const DropStatement &d, const QString &)
{
    if (!hasSystemPrivilege(QStringLiteral("DROP USER")))
        fail(1031, QStringLiteral("insufficient privileges"));
    if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {d.name.name})
             .isValid())
        fail(1918, QStringLiteral("user '%1' does not exist").arg(d.name.name));
    SqlStmt objs(m_db,
        QStringLiteral("SELECT object_name, object_type FROM \"vm$objects\" WHERE owner = ? AND object_type "
                       "IN ('TABLE','VIEW','SEQUENCE','SYNONYM')"));
    objs.bind(1, d.name.name);
    std::vector<std::pair<QString, QString>> owned;
    while (objs.step())
        owned.emplace_back(objs.text(0), objs.text(1));
    if (!owned.empty() && !d.cascade)
        fail(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(d.name.name));
    dropUserStorageObjects(m_db, d.name.name, d.cascade);
    for (const auto &o : owned) {
        DropStatement inner;
        inner.objectType = o.second;
        inner.name = ObjectName {d.name.name, o.first, {}};
        inner.cascade = true;
        if (queryValue(m_db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
                {d.name.name, o.first, o.second})
                .isValid())
            drop(inner);
    }
    for (const char *t : {"vm$users", "vm$quotas"})
        SqlStmt(m_db,
            QStringLiteral("DELETE FROM \"%1\" WHERE %2 = ?")
                .arg(QLatin1String(t), QStringLiteral("username")))
            .bindAll(d.name.name)
            .run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$sys_privs\" WHERE grantee = ?"))
        .bindAll(d.name.name)
        .run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$role_privs\" WHERE grantee = ?"))
        .bindAll(d.name.name)
        .run();
    for (const char *privs : {"vm$tab_privs", "vm$col_privs"})
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"%1\" WHERE grantee = ?").arg(QLatin1String(privs)))
            .bindAll(d.name.name)
            .run();
    m_relations.clear();
}

void LocalCatalog::dropRole(const DropStatement &d, const QString &)
{
    if (!hasSystemPrivilege(QStringLiteral("DROP ANY ROLE")))
        fail(1031, QStringLiteral("insufficient privileges"));
    if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {d.name.name})
             .isValid())
        fail(1919, QStringLiteral("role '%1' does not exist").arg(d.name.name));
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$roles\" WHERE role = ?")).bindAll(d.name.name).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$role_privs\" WHERE granted_role = ? OR grantee = ?"))
        .bindAll(d.name.name, d.name.name)
        .run();
}

} // namespace engine
