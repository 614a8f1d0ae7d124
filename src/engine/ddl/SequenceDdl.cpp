// Sequences of the LOCAL instance: CREATE and ALTER SEQUENCE (their bounds checked as Oracle
// checks them), DROP SEQUENCE. The numbers themselves are handed out by the instance, which
// caches them across sessions; the catalog row holds the definition and where to start.
#include "engine/catalog/CatalogStamps.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"

#include <utility>

namespace engine {

// Serves both statements, told apart by cs.alter. ALTER updates just the columns of the clauses
// that were given and returns; CREATE fills in defaults, checks them against each other and
// inserts the whole definition.
void LocalCatalog::createSequence(const CreateSequence &cs)
{
    const QString owner = ownerOf(cs.name);
    if (cs.alter) {
        const QVariant id = queryValue(m_db,
            QStringLiteral("SELECT object_id FROM \"vm$sequences\" WHERE owner = ? AND sequence_name = ?"),
            {owner, cs.name.name});
        if (!id.isValid())
            fail(2289, QStringLiteral("sequence does not exist"));
        // The clauses given, each with the column it changes; the others keep their values.
        const std::pair<const char *, QVariant> changes[] = {
            {"increment_by", cs.increment ? QVariant(*cs.increment) : QVariant()},
            {"min_value", cs.minValue ? QVariant(*cs.minValue) : QVariant()},
            {"max_value", cs.maxValue ? QVariant(*cs.maxValue) : QVariant()},
            {"cycle_flag",
                cs.cycle ? QVariant(*cs.cycle ? QStringLiteral("Y") : QStringLiteral("N")) : QVariant()},
            {"cache_size", cs.cache ? QVariant(*cs.cache) : QVariant()},
        };
        // An invalid QVariant means the clause was not given. Values such as 0 or 'N' are valid
        // and are written, so INCREMENT BY 5 NOCYCLE runs two updates and leaves the other columns
        // alone. The column names come from the list above; the values are bound.
        for (const auto &change : changes)
            if (change.second.isValid())
                SqlStmt(m_db,
                    QStringLiteral("UPDATE \"vm$sequences\" SET %1 = ? WHERE object_id = ?")
                        .arg(QLatin1String(change.first)))
                    .bindAll(change.second, id)
                    .run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?"))
            .bindAll(catalogTime(), id)
            .run();
        return;
    }
    requireCreatePrivilege(owner, "SEQUENCE");
    requireFreeName(owner, cs.name.name);
    const double inc = cs.increment.value_or(1);
    if (inc == 0)
        fail(4002, QStringLiteral("INCREMENT must be a non-zero integer"));
    // The defaults depend on the direction. An ascending sequence runs from 1 up to the large
    // positive limit, a descending one from -1 down to the large negative limit.
    const double minV = cs.minValue.value_or(inc > 0 ? 1 : -9.99999999999999e26);
    const double maxV = cs.maxValue.value_or(inc > 0 ? 9.99999999999999e27 : -1);
    // The bounds must differ, so MINVALUE 5 MAXVALUE 5 is refused as well.
    if (minV >= maxV)
        fail(4005, QStringLiteral("INCREMENT must be less than MAXVALUE minus MINVALUE"));
    // Without START WITH a sequence begins at the end it moves away from: INCREMENT BY -1 MAXVALUE
    // 10 starts at 10.
    const double start = cs.start.value_or(inc > 0 ? minV : maxV);
    if (start < minV)
        fail(4006, QStringLiteral("START WITH cannot be less than MINVALUE"));
    if (start > maxV)
        fail(4008, QStringLiteral("START WITH cannot be more than MAXVALUE"));
    const int cache = cs.cache.value_or(20);
    if (cache == 1)
        fail(4010, QStringLiteral("the number of values to CACHE must be greater than 1"));
    // The object row and the sequence row share this id, by which ALTER and DROP find both. The
    // INSERT names no columns, so its values must keep the column order of vm$sequences.
    const qint64 id = newObjectId(m_db);
    recordObject(m_db, id, owner, cs.name.name, QStringLiteral("SEQUENCE"));
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$sequences\" VALUES (?,?,?,?,?,?,?,?,?,?)"))
        .bindAll(id, owner, cs.name.name, minV, maxV, inc,
            cs.cycle.value_or(false) ? QStringLiteral("Y") : QStringLiteral("N"),
            cs.order.value_or(false) ? QStringLiteral("Y") : QStringLiteral("N"), cache, start)
        .run();
}

// The right to drop is checked before the lookup, so a user without it gets the privilege error
// whether or not the sequence exists.
void LocalCatalog::dropSequence(const DropStatement &d, const QString &owner)
{
    const QString name = d.name.name;
    requireOwnOr(owner, "DROP ANY SEQUENCE");
    const QVariant id = queryValue(m_db,
        QStringLiteral("SELECT object_id FROM \"vm$sequences\" WHERE owner = ? AND sequence_name = ?"),
        {owner, name});
    if (!id.isValid())
        fail(2289, QStringLiteral("sequence does not exist"));
    // Both rows must go; a row left in vm$objects would still list the dropped sequence as an
    // object.
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$sequences\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
}

} // namespace engine
