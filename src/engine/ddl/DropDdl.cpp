// DROP and RENAME, the statements that name an object of any kind: each finds the kind and
// hands the object to the DDL of that kind (users and roles in UserDdl.cpp, synonyms, sequences
// and indexes in their files). Tables and views are dropped here: their catalog rows, columns,
// dependencies and partitions go the same way; a table takes its indexes, constraints, comments
// and grants with it.
#include "engine/catalog/CatalogInternals.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/CodeDdl.h"
#include "engine/session/SessionCore.h"

#include <QStringList>

namespace engine {

void LocalCatalog::drop(const DropStatement &d)
{
    using Drop = void (LocalCatalog::*)(const DropStatement &, const QString &);
    struct Kind
    {
        const char *objectType;
        Drop drop;
    };
    static const Kind kinds[] = {
        {"USER", &LocalCatalog::dropUser},
        {"ROLE", &LocalCatalog::dropRole},
        {"SYNONYM", &LocalCatalog::dropSynonym},
        {"SEQUENCE", &LocalCatalog::dropSequence},
        {"INDEX", &LocalCatalog::dropIndex},
    };
    const QString owner = d.isPublic ? QStringLiteral("PUBLIC") : ownerOf(d.name);
    for (const Kind &k : kinds)
        if (d.objectType == QLatin1String(k.objectType))
            return (this->*k.drop)(d, owner);
    dropRelation(d, owner); // TABLE or VIEW
}

void LocalCatalog::dropRelation(const DropStatement &d, const QString &owner)
{
    const QString name = d.name.name;
    const QString type = d.objectType;
    const QVariant id = queryValue(m_db,
        QStringLiteral(
            "SELECT object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
        {owner, name, type});
    if (!id.isValid())
        fail(942, QStringLiteral("table or view does not exist"));
    requireOwnOr(owner, type == QLatin1String("TABLE") ? "DROP ANY TABLE" : "DROP ANY VIEW");
    const QString storage = owner + QLatin1Char('.') + name;
    if (type == QLatin1String("VIEW")) {
        exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdent(storage)));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$views\" WHERE object_id = ?")).bindAll(id).run();
    } else {
        // Foreign keys of other tables that reference this one: refused, or dropped with CASCADE CONSTRAINTS.
        SqlStmt refs(m_db,
            QStringLiteral(
                "SELECT c.owner, c.constraint_name FROM \"vm$constraints\" c JOIN \"vm$constraints\" p "
                "ON p.owner = c.r_owner AND p.constraint_name = c.r_constraint_name "
                "WHERE p.table_id = ? AND c.table_id <> ?"));
        refs.bindAll(id, id);
        QList<QPair<QString, QString>> fks;
        while (refs.step())
            fks << qMakePair(refs.text(0), refs.text(1));
        if (!fks.isEmpty() && !d.cascade)
            fail(2449, QStringLiteral("unique/primary keys in table referenced by foreign keys"));
        for (const auto &fk : fks) {
            dropForeignKeyTriggers(m_db, fk.first + QLatin1Char('.') + fk.second);
            SqlStmt(m_db,
                QStringLiteral("DELETE FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"))
                .bindAll(fk.first, fk.second)
                .run();
            SqlStmt(m_db,
                QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ?"))
                .bindAll(fk.first, fk.second)
                .run();
        }
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(storage)));
        exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoteIdent(storage)));
        SqlStmt idx(m_db, QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE table_id = ?"));
        idx.bind(1, id);
        QList<qint64> ids;
        while (idx.step())
            ids << idx.integer(0);
        for (qint64 i : ids) {
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?"))
                .bindAll(i)
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(i).run();
        }
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE table_id = ?")).bindAll(id).run();
        SqlStmt cons(
            m_db, QStringLiteral("SELECT owner, constraint_name FROM \"vm$constraints\" WHERE table_id = ?"));
        cons.bind(1, id);
        QList<QPair<QString, QString>> own;
        while (cons.step())
            own << qMakePair(cons.text(0), cons.text(1));
        for (const auto &c : own)
            SqlStmt(m_db,
                QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ?"))
                .bindAll(c.first, c.second)
                .run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$constraints\" WHERE table_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$tables\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$comments\" WHERE owner = ? AND table_name = ?"))
            .bindAll(owner, name)
            .run();
        for (const char *privs : {"vm$tab_privs", "vm$col_privs"})
            SqlStmt(m_db,
                QStringLiteral("DELETE FROM \"%1\" WHERE owner = ? AND table_name = ?")
                    .arg(QLatin1String(privs)))
                .bindAll(owner, name)
                .run();
    }
    invalidateDependents(id.toLongLong());
    dropTableTriggers(m_db, owner, name);
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$dependencies\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
    // Partitions of the table and of its indexes.
    exec(QStringLiteral(
        "DELETE FROM \"vm$partitions\" WHERE object_id NOT IN (SELECT object_id FROM \"vm$objects\")"));
    exec(QStringLiteral(
        "DELETE FROM \"vm$part_objects\" WHERE object_id NOT IN (SELECT object_id FROM \"vm$objects\")"));
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$table_stats\" WHERE object_id = ?")).bindAll(id).run();
    m_relations.clear();
}

void LocalCatalog::rename(const QString &from, const QString &to)
{
    const QString owner = currentSchema();
    qint64 id = 0;
    QString type;
    {
        SqlStmt obj(m_db,
            QStringLiteral(
                "SELECT object_id, object_type FROM \"vm$objects\" WHERE owner = ? AND object_name = ? "
                "AND object_type IN ('TABLE', 'VIEW', 'SEQUENCE', 'SYNONYM')"));
        obj.bindAll(owner, from);
        if (!obj.step())
            fail(4043, QStringLiteral("object %1 does not exist").arg(from));
        id = obj.integer(0);
        type = obj.text(1);
    }
    if (type == QLatin1String("TABLE")) {
        AlterTable at;
        at.table.name = from;
        at.action = AlterTable::RenameTo;
        at.names << to;
        alterTable(at);
        return;
    }
    requireFreeName(owner, to);
    if (type == QLatin1String("VIEW")) {
        recreateUnderName("VIEW", owner + QLatin1Char('.') + from, owner + QLatin1Char('.') + to);
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$views\" SET view_name = ? WHERE object_id = ?"))
            .bindAll(to, id)
            .run();
    } else if (type == QLatin1String("SEQUENCE")) {
        // The numbers handed out so far stay handed out: the renamed sequence goes on from there.
        const QString oldKey = owner + QLatin1Char('.') + from;
        const QVariant next = m_session.m_instance->lastNumber(oldKey);
        if (next.isValid())
            SqlStmt(m_db, QStringLiteral("UPDATE \"vm$sequences\" SET start_with = ? WHERE object_id = ?"))
                .bindAll(next, id)
                .run();
        m_session.m_instance->dropSequenceCache(oldKey);
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$sequences\" SET sequence_name = ? WHERE object_id = ?"))
            .bindAll(to, id)
            .run();
    } else {
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$synonyms\" SET synonym_name = ? WHERE owner = ? AND synonym_name = ?"))
            .bindAll(to, owner, from)
            .run();
    }
    SqlStmt(m_db,
        QStringLiteral("UPDATE \"vm$objects\" SET object_name = ?, last_ddl_time = ? WHERE object_id = ?"))
        .bindAll(to, catalogTime(), id)
        .run();
    m_relations.clear();
}

} // namespace engine
