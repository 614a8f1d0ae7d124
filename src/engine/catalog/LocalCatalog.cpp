// The LOCAL instance's catalog: the session's view of it, and the helpers every DDL statement
// shares (an object's row, the schema's one namespace, the privilege to create or change an
// object). The catalog tables are in CatalogTables.cpp, privileges in Privileges.cpp, name
// resolution in NameResolution.cpp; the DDL of each kind of object is in ddl/ (TableDdl.cpp,
// ConstraintDdl.cpp, IndexDdl.cpp ...), each defining its own members of LocalCatalog.
#include "engine/catalog/LocalCatalog.h"
#include "engine/catalog/CatalogInternals.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/session/SessionCore.h"

#include <QStringList>

namespace engine {

LocalCatalog::LocalCatalog(sqlite3 *db, SessionCore &session)
    : m_db(db)
    , m_session(session)
{ }

void LocalCatalog::exec(const QString &sql)
{
    execSql(m_db, sql);
}

QString LocalCatalog::currentSchema() const
{
    return m_session.env().schema;
}

QString LocalCatalog::ownerOf(const ObjectName &n) const
{
    return n.owner.isEmpty() ? currentSchema() : n.owner;
}

QString affinity(const OraType &t)
{
    if (t.isNumeric())
        return QStringLiteral("NUMERIC");
    if (t.isBinary())
        return QStringLiteral("BLOB");
    if (t.isInterval()) // months or microseconds
        return QStringLiteral("INTEGER");
    return QStringLiteral("TEXT");
}

void requireColumn(const QList<ColumnInfo> &columns, const QString &name)
{
    for (const ColumnInfo &c : columns)
        if (c.name == name)
            return;
    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(name));
}

QString joinQuoted(const QStringList &names, const QString &prefix)
{
    QStringList out;
    for (const QString &n : names)
        out << prefix + quoteIdent(n);
    return out.join(QStringLiteral(", "));
}

void LocalCatalog::requireFreeName(const QString &owner, const QString &name)
{
    // Tables, views, sequences, synonyms and stored code share one namespace per schema.
    if (queryValue(m_db,
            QStringLiteral(
                "SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type IN "
                "('TABLE','VIEW','SEQUENCE','SYNONYM','PROCEDURE','FUNCTION','PACKAGE','TYPE','CLUSTER','"
                "MATERIALIZED VIEW')"),
            {owner, name})
            .isValid()
        || queryValue(m_db,
            QStringLiteral("SELECT 1 FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"),
            {owner, name})
               .isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
}

void LocalCatalog::requireCreatePrivilege(const QString &owner, const char *what)
{
    const QString w = QString::fromLatin1(what);
    if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {owner}).isValid())
        fail(1918, QStringLiteral("user '%1' does not exist").arg(owner));
    if (owner == m_session.env().user) {
        if (!hasSystemPrivilege(QStringLiteral("CREATE ") + w)
            && !hasSystemPrivilege(QStringLiteral("CREATE ANY ") + w))
            fail(1031, QStringLiteral("insufficient privileges"));
    } else if (!hasSystemPrivilege(QStringLiteral("CREATE ANY ") + w)) {
        fail(1031, QStringLiteral("insufficient privileges"));
    }
}

void LocalCatalog::requireOwnOr(const QString &owner, const char *anyPrivilege)
{
    if (owner != m_session.env().user && !hasSystemPrivilege(QString::fromLatin1(anyPrivilege)))
        fail(1031, QStringLiteral("insufficient privileges"));
}

// SQLite renames neither views nor indexes: the object is made again under its new name.
void LocalCatalog::recreateUnderName(const char *type, const QString &oldKey, const QString &newKey)
{
    const QString sql
        = queryValue(m_db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = lower(?) AND name = ?"),
            {QString::fromLatin1(type), oldKey})
              .toString();
    if (sql.isEmpty())
        return;
    exec(QStringLiteral("DROP %1 %2").arg(QLatin1String(type), quoteIdent(oldKey)));
    QString renamed = sql;
    renamed.replace(renamed.indexOf(quoteIdent(oldKey)), quoteIdent(oldKey).size(), quoteIdent(newKey));
    exec(renamed);
}

} // namespace engine
