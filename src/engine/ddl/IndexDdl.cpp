// Indexes of LOCAL tables: CREATE INDEX (unique, bitmap, function-based, partitioned) as an
// SQLite index of the name OWNER.NAME with its catalog rows, ALTER INDEX (rename, rebuild,
// options such as UNUSABLE or INVISIBLE) and DROP INDEX. The indexes Oracle makes for primary
// and unique keys are recorded with the table (TableDdl.cpp).
#include "engine/catalog/CatalogInternals.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"

#include <QStringList>

namespace engine {

void LocalCatalog::createIndex(const CreateIndex &ci)
{
    const QString owner = ownerOf(ci.name);
    const QString tableOwner = ci.table.owner.isEmpty() ? currentSchema() : ci.table.owner;
    auto rel = relationByName(tableOwner, ci.table.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    requireOwnOr(owner, "CREATE ANY INDEX");
    if (queryValue(m_db,
            QStringLiteral(
                "SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'INDEX'"),
            {owner, ci.name.name})
            .isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
    QStringList parts;
    bool functionBased = false;
    for (const IndexColumn &c : ci.columns) {
        QString sql;
        if (c.expr->kind == Expr::Column && c.expr->parts.size() == 1) {
            requireColumn(rel->columns, c.expr->parts.first());
            sql = quoteIdent(c.expr->parts.first());
        } else {
            functionBased = true;
            sql = QLatin1Char('(') + translateColumnExpression(*c.expr, rel->columns, *this, nullptr, c.text)
                + QLatin1Char(')');
        }
        parts << sql + (c.desc ? QStringLiteral(" DESC") : QString());
    }
    if (!functionBased) {
        // Oracle keeps one index of a kind on one list of columns.
        QStringList wanted;
        for (const IndexColumn &c : ci.columns)
            wanted << c.expr->parts.first();
        SqlStmt same(m_db,
            QStringLiteral("SELECT (SELECT group_concat(column_name, ',') FROM (SELECT column_name FROM "
                           "\"vm$ind_columns\" c WHERE c.index_id = i.object_id ORDER BY column_position)) "
                           "FROM \"vm$indexes\" i WHERE i.table_id = ? AND (i.index_type = 'BITMAP') = ?"));
        same.bindAll(rel->objectId, ci.bitmap ? 1 : 0);
        while (same.step())
            if (same.text(0) == wanted.join(QLatin1Char(',')))
                fail(1408, QStringLiteral("such column list already indexed"));
    }
    const QString storage = owner + QLatin1Char('.') + ci.name.name;
    try {
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(ci.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(storage),
                     quoteIdent(rel->storage), parts.join(QStringLiteral(", "))));
    } catch (const EngineError &e) {
        if (e.text().contains(QLatin1String("UNIQUE")))
            fail(1452, QStringLiteral("cannot CREATE UNIQUE INDEX; duplicate keys found"));
        throw;
    }
    const qint64 id = newObjectId(m_db);
    recordObject(m_db, id, owner, ci.name.name, QStringLiteral("INDEX"));
    QString tablespace = QStringLiteral("USERS");
    QStringList opts;
    for (const auto &o : ci.options) {
        if (o.first == QLatin1String("TABLESPACE"))
            tablespace = o.second;
        opts << (o.second.isEmpty() ? o.first : o.first + QLatin1Char(' ') + o.second);
    }
    const QString type = ci.bitmap ? QStringLiteral("BITMAP")
        : functionBased            ? QStringLiteral("FUNCTION-BASED NORMAL")
                                   : QStringLiteral("NORMAL");
    SqlStmt(m_db,
        QStringLiteral("INSERT INTO \"vm$indexes\" (object_id, owner, index_name, table_owner, table_name, "
                       "table_id, uniqueness, "
                       "index_type, tablespace_name, options) VALUES (?,?,?,?,?,?,?,?,?,?)"))
        .bindAll(id, owner, ci.name.name, tableOwner, rel->name, rel->objectId,
            ci.unique ? QStringLiteral("UNIQUE") : QStringLiteral("NONUNIQUE"), type, tablespace,
            opts.join(QLatin1Char(' ')))
        .run();
    for (size_t i = 0; i < ci.columns.size(); ++i) {
        const IndexColumn &c = ci.columns[i];
        const bool plain = c.expr->kind == Expr::Column && c.expr->parts.size() == 1;
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$ind_columns\" VALUES (?,?,?,?,?)"))
            .bind(1, id)
            .bind(2, int(i) + 1)
            .bind(3, plain ? c.text : QStringLiteral("SYS_NC%1$").arg(id % 100000, 5, 10, QLatin1Char('0')))
            .bind(4, plain ? QVariant() : QVariant(c.text))
            .bind(5, c.desc ? QStringLiteral("DESC") : QStringLiteral("ASC"))
            .run();
    }
    if (ci.partitioning)
        partitionIndex(id, *rel, ci);
}

void LocalCatalog::alterIndex(const AlterTable &at)
{
    const QString owner = ownerOf(at.table);
    qint64 id = 0;
    QString oldOptions;
    {
        // Read and let go: an open statement would keep SQLite from dropping the index.
        SqlStmt ix(m_db,
            QStringLiteral(
                "SELECT object_id, options FROM \"vm$indexes\" WHERE owner = ? AND index_name = ?"));
        ix.bindAll(owner, at.table.name);
        if (!ix.step())
            fail(1418, QStringLiteral("specified index does not exist"));
        id = ix.integer(0);
        oldOptions = ix.text(1);
    }
    requireOwnOr(owner, "ALTER ANY INDEX");
    switch (at.action) {
    case AlterTable::RenameTo: {
        const QString to = at.names.first();
        if (queryValue(m_db,
                QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND "
                               "object_type = 'INDEX'"),
                {owner, to})
                .isValid())
            fail(955, QStringLiteral("name is already used by an existing object"));
        recreateUnderName("INDEX", owner + QLatin1Char('.') + at.table.name, owner + QLatin1Char('.') + to);
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$indexes\" SET index_name = ? WHERE object_id = ?"))
            .bindAll(to, id)
            .run();
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$constraints\" SET index_name = ? WHERE index_owner = ? AND index_name = ?"))
            .bindAll(to, owner, at.table.name)
            .run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET object_name = ? WHERE object_id = ?"))
            .bindAll(to, id)
            .run();
        break;
    }
    case AlterTable::RenameConstraint: // a partition
        if (!queryValue(m_db,
                QStringLiteral("SELECT 1 FROM \"vm$partitions\" WHERE object_id = ? AND partition_name = ?"),
                {id, at.names[0]})
                 .isValid())
            fail(2149, QStringLiteral("Specified partition does not exist"));
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$partitions\" SET partition_name = ? WHERE object_id = ? AND partition_name = ?"))
            .bindAll(at.names[1], id, at.names[0])
            .run();
        break;
    case AlterTable::Move: {
        // REBUILD: the index is consistent already; what changes is where and how it is stored.
        const QString ts = optionOf(at.options, QStringLiteral("TABLESPACE"));
        if (!at.names.isEmpty()) {
            if (!queryValue(m_db,
                    QStringLiteral("SELECT 1 FROM \"vm$partitions\" WHERE object_id = ? AND (partition_name "
                                   "= ? OR subpartition_name = ?)"),
                    {id, at.names.first(), at.names.first()})
                     .isValid())
                fail(2149, QStringLiteral("Specified partition does not exist"));
            if (!ts.isEmpty())
                SqlStmt(m_db,
                    QStringLiteral("UPDATE \"vm$partitions\" SET tablespace_name = ? WHERE object_id = ? AND "
                                   "(partition_name = ? OR subpartition_name = ?)"))
                    .bindAll(ts, id, at.names.first(), at.names.first())
                    .run();
            break;
        }
        OptionList merged = mergeOptions(readOptions(oldOptions), at.options);
        merged.removeIf([](const auto &o) { return o.first == QLatin1String("UNUSABLE"); });
        SqlStmt(m_db,
            QStringLiteral("UPDATE \"vm$indexes\" SET options = ?, tablespace_name = coalesce(?, "
                           "tablespace_name) WHERE object_id = ?"))
            .bindAll(writeOptions(merged), ts.isEmpty() ? QVariant() : QVariant(ts), id)
            .run();
        break;
    }
    default: {
        OptionList changes = at.options;
        const QString word = at.names.value(0);
        if (word == QLatin1String("UNUSABLE") || word == QLatin1String("INVISIBLE")
            || word == QLatin1String("VISIBLE") || word.endsWith(QLatin1String("MONITORING USAGE")))
            changes << qMakePair(
                word == QLatin1String("VISIBLE") ? QStringLiteral("INVISIBLE") : word, QString());
        OptionList merged = mergeOptions(readOptions(oldOptions), changes);
        if (word == QLatin1String("VISIBLE"))
            merged.removeIf([](const auto &o) { return o.first == QLatin1String("INVISIBLE"); });
        if (word == QLatin1String("NOMONITORING USAGE"))
            merged.removeIf([](const auto &o) { return o.first == QLatin1String("MONITORING USAGE"); });
        const QString ts = optionOf(at.options, QStringLiteral("TABLESPACE"));
        if (!ts.isEmpty()) // an index moves only by a rebuild
            fail(2243, QStringLiteral("invalid ALTER INDEX or ALTER MATERIALIZED VIEW option"));
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$indexes\" SET options = ? WHERE object_id = ?"))
            .bindAll(writeOptions(merged), id)
            .run();
        break;
    }
    }
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?"))
        .bindAll(catalogTime(), id)
        .run();
    m_relations.clear();
}

void LocalCatalog::dropIndex(const DropStatement &d, const QString &owner)
{
    const QString name = d.name.name;
    requireOwnOr(owner, "DROP ANY INDEX");
    const QVariant id = queryValue(m_db,
        QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE owner = ? AND index_name = ?"),
        {owner, name});
    if (!id.isValid())
        fail(1418, QStringLiteral("specified index does not exist"));
    if (queryValue(m_db,
            QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE index_owner = ? AND index_name = ?"),
            {owner, name})
            .isValid())
        fail(2429, QStringLiteral("cannot drop index used for enforcement of unique/primary key"));
    exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(owner + QLatin1Char('.') + name)));
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$partitions\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$part_objects\" WHERE object_id = ?")).bindAll(id).run();
}

} // namespace engine
