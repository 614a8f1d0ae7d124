// Views of the LOCAL instance: CREATE [OR REPLACE] [FORCE] VIEW as an SQLite view over the
// translated query, with its columns, text and dependencies in the catalog; ALTER VIEW ...
// COMPILE, which makes the view again from the statement that made it; and the INVALID status
// views take when what they read goes or changes. DROP VIEW is in DropDdl.cpp.
#include "engine/catalog/CatalogStamps.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/CodeDdl.h"

#include <QSet>
#include <QStringList>

namespace engine {

void LocalCatalog::createView(const CreateView &cv, const QString &sourceText)
{
    const QString owner = ownerOf(cv.name);
    requireCreatePrivilege(owner, "VIEW");
    const QVariant existing = queryValue(m_db,
        QStringLiteral("SELECT object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND "
                       "object_type = 'VIEW'"),
        {owner, cv.name.name});
    if (existing.isValid() && !cv.orReplace)
        fail(955, QStringLiteral("name is already used by an existing object"));
    if (!existing.isValid())
        requireFreeName(owner, cv.name.name);
    // The view's object, made or taken over from the one it replaces, with the given status.
    auto claimView = [&](const QString &status) -> qint64 {
        qint64 id;
        if (existing.isValid()) {
            id = existing.toLongLong();
            exec(QStringLiteral("DROP VIEW IF EXISTS %1")
                     .arg(quoteIdent(owner + QLatin1Char('.') + cv.name.name)));
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(id).run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$views\" WHERE object_id = ?")).bindAll(id).run();
        } else {
            id = newObjectId(m_db);
            recordObject(m_db, id, owner, cv.name.name, QStringLiteral("VIEW"));
        }
        SqlStmt(m_db,
            QStringLiteral("UPDATE \"vm$objects\" SET status = ?, last_ddl_time = ? WHERE object_id = ?"))
            .bindAll(status, catalogTime(), id)
            .run();
        return id;
    };
    // Its text as written, and the statement that made it, for COMPILE.
    auto recordViewText = [&](qint64 id) {
        SqlStmt(m_db,
            QStringLiteral("INSERT INTO \"vm$views\" (object_id, owner, view_name, text, read_only, "
                           "check_option, create_text, restriction_name) "
                           "VALUES (?,?,?,?,?,?,?,?)"))
            .bindAll(id, owner, cv.name.name, cv.selectText,
                cv.readOnly ? QStringLiteral("Y") : QStringLiteral("N"),
                cv.checkOption ? QStringLiteral("Y") : QStringLiteral("N"), sourceText,
                cv.restrictionName.isEmpty() ? QVariant() : QVariant(cv.restrictionName))
            .run();
    };
    m_relations.clear();
    Translation t;
    try {
        t = translateQuery(*cv.select, *this, sourceText);
    } catch (const EngineError &e) {
        // FORCE: the view is made all the same, INVALID, to be compiled once what it reads exists.
        if (!cv.force || (e.code() != 942 && e.code() != 904 && e.code() != 4063))
            throw;
        recordViewText(claimView(QStringLiteral("INVALID")));
        m_relations.clear();
        return;
    }
    QList<RelationInfo> readsFrom;
    for (const RelationInfo &r : std::as_const(m_relations))
        if ((r.kind == RelationInfo::Table || r.kind == RelationInfo::View) && r.objectId > 0)
            readsFrom << r;
    if (!t.binds.isEmpty())
        fail(1027, QStringLiteral("bind variables not allowed for data definition operations"));
    if (!cv.columns.isEmpty()) {
        if (cv.columns.size() != t.columns.size())
            fail(1730, QStringLiteral("invalid number of column names specified"));
        for (int i = 0; i < t.columns.size(); ++i)
            t.columns[i].name = cv.columns[i];
    }
    QSet<QString> seen;
    for (const ResultColumn &c : t.columns) {
        if (seen.contains(c.name))
            fail(957, QStringLiteral("duplicate column name"));
        if (c.name.contains(QLatin1Char('(')) || c.name.contains(QLatin1Char('\''))
            || c.name.contains(QLatin1Char('*')))
            fail(998, QStringLiteral("must name this expression with a column alias"));
        seen.insert(c.name);
    }
    const QString storage = owner + QLatin1Char('.') + cv.name.name;
    const qint64 id = claimView(QStringLiteral("VALID"));
    QStringList names;
    for (const ResultColumn &c : t.columns)
        names << quoteIdent(c.name);
    exec(QStringLiteral("CREATE VIEW %1 (%2) AS %3")
             .arg(quoteIdent(storage), names.join(QStringLiteral(", ")), t.sql.first()));
    for (int i = 0; i < t.columns.size(); ++i) {
        const OraType type
            = t.columns[i].type.kind == OraType::Unknown ? OraType::varchar2(4000) : t.columns[i].type;
        SqlStmt(m_db,
            QStringLiteral("INSERT INTO \"vm$columns\" (object_id, column_id, column_name, data_type, "
                           "data_length, data_precision, "
                           "data_scale, nullable, type_text) VALUES (?,?,?,?,?,?,?,'Y',?)"))
            .bind(1, id)
            .bind(2, i + 1)
            .bind(3, t.columns[i].name)
            .bind(4, type.name())
            .bind(5,
                type.isNumeric()                 ? 22
                    : type.kind == OraType::Date ? 7
                                                 : type.length)
            .bind(6, type.precision >= 0 ? QVariant(type.precision) : QVariant())
            .bind(7, type.scale != -1 ? QVariant(type.scale) : QVariant())
            .bind(8, type.sqlText())
            .run();
    }
    recordViewText(id);
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$dependencies\" WHERE object_id = ?")).bind(1, id).run();
    for (const auto &ref : std::as_const(readsFrom))
        recordDependency(m_db, id, ref.owner, ref.name,
            ref.kind == RelationInfo::View ? QStringLiteral("VIEW") : QStringLiteral("TABLE"));
    // Views on this one were made against its old shape.
    if (existing.isValid())
        invalidateDependents(id);
    m_relations.clear();
}

void LocalCatalog::invalidateDependents(qint64 objectId)
{
    SqlStmt st(m_db, QStringLiteral("SELECT owner, object_name FROM \"vm$objects\" WHERE object_id = ?"));
    st.bind(1, objectId);
    if (st.step())
        engine::invalidateDependents(m_db, st.text(0), st.text(1));
    m_relations.clear();
}

void LocalCatalog::alterView(const ObjectName &view, bool compile)
{
    const QString owner = ownerOf(view);
    qint64 id = 0;
    QString text;
    {
        SqlStmt st(m_db,
            QStringLiteral("SELECT v.object_id, v.create_text FROM \"vm$views\" v WHERE v.owner = ? AND "
                           "v.view_name = ?"));
        st.bindAll(owner, view.name);
        if (!st.step())
            fail(942, QStringLiteral("table or view does not exist"));
        id = st.integer(0);
        text = st.text(1);
    }
    requireOwnOr(owner, "ALTER ANY TABLE");
    if (!compile)
        return;
    if (text.isEmpty()) {
        // A view made by an older build: its query text is all there is; it stays as it is.
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?"))
            .bindAll(catalogTime(), id)
            .run();
        return;
    }
    // Compiling makes the view anew from its own statement, as CREATE OR REPLACE FORCE would.
    Statement again = parseStatement(text);
    if (again.kind != Statement::CreateView || !again.createView)
        fail(4063, QStringLiteral("view \"%1\".\"%2\" has errors").arg(owner, view.name));
    again.createView->orReplace = true;
    again.createView->force = true;
    // A renamed view keeps the statement that made it under its old name.
    again.createView->name.name = view.name;
    createView(*again.createView, text);
    if (queryValue(m_db, QStringLiteral("SELECT status FROM \"vm$objects\" WHERE object_id = ?"), {id})
            .toString()
        == QLatin1String("INVALID"))
        fail(24344, QStringLiteral("success with compilation error"));
}

} // namespace engine
