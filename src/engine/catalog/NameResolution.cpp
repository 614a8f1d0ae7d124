// Name resolution for the translator: a table or view by owner and name (DUAL, the catalog's
// columns, a global temporary table's per-session storage), through the current schema and
// private and public synonyms; sequences the same way. Objects the user may not read are not
// found, as Oracle reports them.
#include "engine/catalog/CatalogInternals.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/session/SessionCore.h"

#include <QStringList>

namespace engine {

std::optional<RelationInfo> LocalCatalog::relationByName(const QString &owner, const QString &name)
{
    const QString key = owner + QLatin1Char('.') + name;
    auto cached = m_relations.constFind(key);
    if (cached != m_relations.constEnd())
        return *cached;
    if (owner == QLatin1String("SYS") && name == QLatin1String("DUAL")) {
        RelationInfo r;
        r.kind = RelationInfo::Dual;
        r.owner = owner;
        r.name = name;
        r.objectId = 10;
        r.hasRowid = false;
        r.columns << ColumnInfo::plain(QStringLiteral("DUMMY"), OraType::varchar2(1));
        m_relations.insert(key, r);
        return r;
    }
    SqlStmt st(m_db,
        QStringLiteral("SELECT object_id, object_type, temporary FROM \"vm$objects\" WHERE owner = ? AND "
                       "object_name = ? "
                       "AND object_type IN ('TABLE', 'VIEW') AND subobject_name IS NULL"));
    st.bindAll(owner, name);
    if (!st.step())
        return std::nullopt;
    RelationInfo r;
    r.objectId = st.integer(0);
    r.kind = st.text(1) == QLatin1String("VIEW") ? RelationInfo::View : RelationInfo::Table;
    r.owner = owner;
    r.name = name;
    r.storage = key;
    r.hasRowid = r.kind == RelationInfo::Table;
    const bool temporary = st.text(2) == QLatin1String("Y");
    SqlStmt cols(m_db,
        QStringLiteral("SELECT c.column_name, c.type_text, c.nullable, c.default_sqlite, a.identity, "
                       "a.default_on_null, a.virtual_sql, a.hidden FROM \"vm$columns\" c LEFT JOIN "
                       "\"vm$column_attrs\" a ON a.object_id = c.object_id AND a.column_name = c.column_name "
                       "WHERE c.object_id = ? ORDER BY c.column_id"));
    cols.bind(1, r.objectId);
    while (cols.step()) {
        ColumnInfo c;
        c.name = cols.text(0);
        c.type = parseOraType(cols.text(1));
        c.nullable = cols.text(2) != QLatin1String("N");
        c.defaultSql = cols.text(3);
        c.identityAlways = cols.text(4) == QLatin1String("ALWAYS");
        c.defaultOnNull = cols.text(5) == QLatin1String("Y");
        c.virtualSql = cols.text(6);
        c.hidden = cols.text(7) == QLatin1String("Y");
        r.columns << c;
    }
    if (r.kind == RelationInfo::Table)
        r.readOnly = queryValue(m_db,
            QStringLiteral("SELECT 1 FROM \"vm$tables\" WHERE object_id = ? AND instr(' ' || options || ' ', "
                           "' READ_ONLY ') > 0"),
            {r.objectId})
                         .isValid();
    if (r.kind == RelationInfo::View) {
        r.readOnly
            = queryValue(m_db, QStringLiteral("SELECT read_only FROM \"vm$views\" WHERE object_id = ?"),
                  {r.objectId})
                  .toString()
            == QLatin1String("Y");
        if (queryValue(
                m_db, QStringLiteral("SELECT status FROM \"vm$objects\" WHERE object_id = ?"), {r.objectId})
                .toString()
            == QLatin1String("INVALID"))
            fail(4063, QStringLiteral("view \"%1\".\"%2\" has errors").arg(owner, name));
    }
    if (temporary) {
        // A global temporary table: each session has its own rows, in a temporary table of its
        // own connection made the first time the session names it.
        QStringList defs;
        for (const ColumnInfo &c : r.columns)
            defs << quoteIdent(c.name) + QLatin1Char(' ') + affinity(c.type);
        exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)")
                 .arg(quoteIdent(key), defs.join(QStringLiteral(", "))));
    }
    m_relations.insert(key, r);
    return r;
}

std::optional<RelationInfo> LocalCatalog::findRelation(const QString &owner, const QString &name)
{
    auto visible = [&](const RelationInfo &r) {
        return hasObjectPrivilege(r.owner, r.name, QStringLiteral("SELECT"));
    };
    if (!owner.isEmpty()) {
        if (auto r = relationByName(owner, name))
            return visible(*r) ? r : std::nullopt;
        // owner.synonym of a private synonym
        SqlStmt syn(m_db,
            QStringLiteral(
                "SELECT table_owner, table_name FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"));
        syn.bindAll(owner, name);
        if (syn.step()) {
            const QString to = syn.text(0), tn = syn.text(1);
            if (to != owner || tn != name)
                return findRelation(to, tn);
        }
        return std::nullopt;
    }
    if (auto r = relationByName(currentSchema(), name))
        return visible(*r) ? r : std::nullopt;
    for (const QString &synOwner : {currentSchema(), QStringLiteral("PUBLIC")}) {
        SqlStmt syn(m_db,
            QStringLiteral("SELECT table_owner, table_name, db_link FROM \"vm$synonyms\" WHERE owner = ? AND "
                           "synonym_name = ?"));
        syn.bindAll(synOwner, name);
        if (syn.step()) {
            if (!syn.isNull(2))
                fail(2019, QStringLiteral("connection description for remote database not found"));
            auto r = relationByName(syn.text(0), syn.text(1));
            if (r && visible(*r))
                return r;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> LocalCatalog::findStoredFunction(const QStringList &path)
{
    auto has = [&](const QString &o, const QString &n, const char *type) {
        return queryValue(m_db,
            QStringLiteral(
                "SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
            {o, n, QString::fromLatin1(type)})
            .isValid();
    };
    const QString schema = currentSchema();
    if (path.size() == 1 && has(schema, path[0], "FUNCTION"))
        return schema + QLatin1Char('.') + path[0];
    if (path.size() == 2) {
        if (has(path[0], path[1], "FUNCTION"))
            return path.join(QLatin1Char('.'));
        if (has(schema, path[0], "PACKAGE"))
            return schema + QLatin1Char('.') + path.join(QLatin1Char('.'));
    }
    if (path.size() == 3 && has(path[0], path[1], "PACKAGE"))
        return path.join(QLatin1Char('.'));
    return std::nullopt;
}

std::optional<QString> LocalCatalog::findSequence(const QString &owner, const QString &name)
{
    auto lookup = [&](const QString &o, const QString &n) -> std::optional<QString> {
        if (queryValue(m_db,
                QStringLiteral("SELECT 1 FROM \"vm$sequences\" WHERE owner = ? AND sequence_name = ?"),
                {o, n})
                .isValid()) {
            if (o != m_session.env().user && !hasObjectPrivilege(o, n, QStringLiteral("SELECT")))
                return std::nullopt;
            return o + QLatin1Char('.') + n;
        }
        return std::nullopt;
    };
    if (!owner.isEmpty())
        return lookup(owner, name);
    if (auto k = lookup(currentSchema(), name))
        return k;
    for (const QString &synOwner : {currentSchema(), QStringLiteral("PUBLIC")}) {
        SqlStmt syn(m_db,
            QStringLiteral(
                "SELECT table_owner, table_name FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"));
        syn.bindAll(synOwner, name);
        if (syn.step())
            return lookup(syn.text(0), syn.text(1));
    }
    return std::nullopt;
}

} // namespace engine
