// Synonyms of the LOCAL instance: CREATE [OR REPLACE] [PUBLIC] SYNONYM and DROP SYNONYM. A
// synonym is a row of vm$synonyms that name resolution follows (NameResolution.cpp); one over a
// database link is recorded and fails when used.
#include "engine/catalog/CatalogStamps.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"

namespace engine {

namespace {

void removeSynonym(sqlite3 *db, const QString &owner, const QString &name)
{
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"))
        .bindAll(owner, name)
        .run();
    SqlStmt(db,
        QStringLiteral(
            "DELETE FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'SYNONYM'"))
        .bindAll(owner, name)
        .run();
}

} // namespace

void LocalCatalog::createSynonym(const CreateSynonym &cs)
{
    const QString owner = cs.isPublic ? QStringLiteral("PUBLIC") : ownerOf(cs.name);
    if (cs.isPublic) {
        if (!hasSystemPrivilege(QStringLiteral("CREATE PUBLIC SYNONYM")))
            fail(1031, QStringLiteral("insufficient privileges"));
    } else {
        requireCreatePrivilege(owner, "SYNONYM");
    }
    const bool exists = queryValue(m_db,
        QStringLiteral("SELECT 1 FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"),
        {owner, cs.name.name})
                            .isValid();
    if (exists && !cs.orReplace)
        fail(955, QStringLiteral("name is already used by an existing object"));
    if (!exists && !cs.isPublic)
        requireFreeName(owner, cs.name.name);
    if (exists)
        removeSynonym(m_db, owner, cs.name.name);
    const qint64 id = newObjectId(m_db);
    recordObject(m_db, id, owner, cs.name.name, QStringLiteral("SYNONYM"));
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$synonyms\" VALUES (?,?,?,?,?,?)"))
        .bind(1, id)
        .bind(2, owner)
        .bind(3, cs.name.name)
        .bind(4, cs.target.owner.isEmpty() ? currentSchema() : cs.target.owner)
        .bind(5, cs.target.name)
        .bind(6, cs.target.dblink.isEmpty() ? QVariant() : QVariant(cs.target.dblink))
        .run();
    m_relations.clear();
}

void LocalCatalog::dropSynonym(const DropStatement &d, const QString &owner)
{
    const QString name = d.name.name;
    requireOwnOr(owner, d.isPublic ? "DROP PUBLIC SYNONYM" : "DROP ANY SYNONYM");
    if (!queryValue(m_db,
            QStringLiteral("SELECT 1 FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"),
            {owner, name})
             .isValid())
        fail(d.isPublic ? 1432 : 1434,
            d.isPublic ? QStringLiteral("public synonym to be dropped does not exist")
                       : QStringLiteral("private synonym to be dropped does not exist"));
    removeSynonym(m_db, owner, name);
    m_relations.clear();
}

} // namespace engine
