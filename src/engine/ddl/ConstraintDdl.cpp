// Constraints of LOCAL tables: their catalog rows (vm$constraints, vm$cons_columns) with
// Oracle's generated names, what keeps them in SQLite (keys and checks in the table's storage or
// as triggers, foreign keys always as triggers), ALTER TABLE ... ADD, DROP, ENABLE, DISABLE and
// RENAME CONSTRAINT, and the check of deferred foreign keys at COMMIT.
#include "engine/catalog/CatalogInternals.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/session/SessionCore.h"

#include <QStringList>

namespace engine {

namespace {

// The triggers that keep a foreign key, by the prefix of their names ("fk$i$OWNER.NAME"): the
// child's insert and update, the parent's delete and key update.
const char *const kForeignKeyTriggers[] = {"fk$i$", "fk$u$", "fk$d$", "fk$p$"};

// DELETE_RULE as recorded, for each ON DELETE of a foreign key.
struct DeleteRule
{
    ConstraintDef::OnDelete onDelete;
    const char *text;
};
const DeleteRule kDeleteRules[] = {
    {ConstraintDef::NoAction, "NO ACTION"},
    {ConstraintDef::Cascade, "CASCADE"},
    {ConstraintDef::SetNull, "SET NULL"},
};

QString deleteRuleText(ConstraintDef::OnDelete onDelete)
{
    for (const DeleteRule &r : kDeleteRules)
        if (r.onDelete == onDelete)
            return QString::fromLatin1(r.text);
    return QStringLiteral("NO ACTION");
}

ConstraintDef::OnDelete onDeleteOf(const QString &deleteRule)
{
    for (const DeleteRule &r : kDeleteRules)
        if (deleteRule == QLatin1String(r.text))
            return r.onDelete;
    return ConstraintDef::NoAction;
}

// Whether a child table holds a row whose non-null key has no parent row: the check of a
// foreign key over rows already there.
bool hasOrphanRows(sqlite3 *db, const QString &childStorage, const QStringList &cols,
    const QString &parentStorage, const QStringList &pcols)
{
    QStringList match, notNull;
    for (int i = 0; i < pcols.size() && i < cols.size(); ++i) {
        match << QStringLiteral("p.%1 = c.%2").arg(quoteIdent(pcols[i]), quoteIdent(cols[i]));
        notNull << QStringLiteral("c.%1 IS NOT NULL").arg(quoteIdent(cols[i]));
    }
    return queryValue(db,
        QStringLiteral(
            "SELECT 1 FROM %1 AS c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS p WHERE %4) LIMIT 1")
            .arg(quoteIdent(childStorage), notNull.join(QStringLiteral(" AND ")), quoteIdent(parentStorage),
                match.join(QStringLiteral(" AND "))))
        .isValid();
}

} // namespace

void dropForeignKeyTriggers(sqlite3 *db, const QString &tag)
{
    for (const char *kind : kForeignKeyTriggers)
        execSql(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdent(QLatin1String(kind) + tag)));
}

int deferralOf(const ConstraintDef &c)
{
    return c.deferrable ? int(c.initiallyDeferred) : -1;
}

bool isNotNullCheck(const QString &type, const QString &search, const QString &column)
{
    return type == QLatin1String("C") && search == quoteIdent(column) + QStringLiteral(" IS NOT NULL");
}

QString LocalCatalog::constraintName(const ConstraintDef &c)
{
    if (!c.name.isEmpty())
        return c.name;
    const qint64 n
        = queryValue(m_db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_constraint'"))
              .toLongLong();
    exec(QStringLiteral("UPDATE \"vm$meta\" SET value = value + 1 WHERE key = 'next_constraint'"));
    return QStringLiteral("SYS_C%1").arg(n, 7, 10, QLatin1Char('0'));
}

void LocalCatalog::recordConstraint(const QString &owner, const QString &name, const ConstraintDef &c,
    qint64 tableId, const QString &tableName, const QString &indexName)
{
    if (queryValue(m_db,
            QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
            {owner, name})
            .isValid())
        fail(2264, QStringLiteral("name already used by an existing constraint"));
    static const char *const types[] = {"P", "U", "C", "R", "C"};
    QString search = c.checkText;
    if (c.kind == ConstraintDef::NotNull)
        search = quoteIdent(c.columns.first()) + QStringLiteral(" IS NOT NULL");
    QString rOwner, rName;
    if (c.kind == ConstraintDef::ForeignKey) {
        rOwner = c.refTable.owner.isEmpty() ? currentSchema() : c.refTable.owner;
        // The referenced key: the primary key, or the unique key on exactly the given columns.
        SqlStmt k(m_db,
            QStringLiteral(
                "SELECT c.constraint_name, group_concat(cc.column_name, ',') FROM \"vm$constraints\" c "
                "JOIN (SELECT * FROM \"vm$cons_columns\" ORDER BY position) cc ON cc.owner = c.owner AND "
                "cc.constraint_name = c.constraint_name "
                "WHERE c.owner = ? AND c.table_name = ? AND c.constraint_type IN ('P','U') "
                "GROUP BY c.constraint_name, c.constraint_type ORDER BY c.constraint_type"));
        k.bindAll(rOwner, c.refTable.name);
        const QString wanted = c.refColumns.join(QLatin1Char(','));
        while (k.step()) {
            if (wanted.isEmpty() || k.text(1) == wanted) {
                rName = k.text(0);
                break;
            }
        }
        if (rName.isEmpty())
            fail(2270, QStringLiteral("no matching unique or primary key for this column-list"));
        // A key of another schema is referenced with REFERENCES on its table or its columns.
        if (rOwner != owner && owner == m_session.env().user
            && !hasColumnPrivilege(
                rOwner, c.refTable.name, QStringLiteral("REFERENCES"), referencedColumns(rOwner, c)))
            fail(1031, QStringLiteral("insufficient privileges"));
    }
    SqlStmt(m_db,
        QStringLiteral(
            "INSERT INTO \"vm$constraints\" (owner, constraint_name, constraint_type, table_id, table_name, "
            "search_condition, r_owner, r_constraint_name, delete_rule, status, \"deferrable\", "
            "\"deferred\", validated, "
            "generated, last_change, index_owner, index_name, rely) VALUES "
            "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))
        .bind(1, owner)
        .bind(2, name)
        .bind(3, QString::fromLatin1(types[c.kind]))
        .bind(4, tableId)
        .bind(5, tableName)
        .bind(6, search.isEmpty() ? QVariant() : QVariant(search))
        .bind(7, rOwner.isEmpty() ? QVariant() : QVariant(rOwner))
        .bind(8, rName.isEmpty() ? QVariant() : QVariant(rName))
        .bind(9, c.kind == ConstraintDef::ForeignKey ? QVariant(deleteRuleText(c.onDelete)) : QVariant())
        .bind(10, c.enabled ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"))
        .bind(11, c.deferrable ? QStringLiteral("DEFERRABLE") : QStringLiteral("NOT DEFERRABLE"))
        .bind(12, c.initiallyDeferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE"))
        .bind(13, c.validate ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED"))
        .bind(14, c.name.isEmpty() ? QStringLiteral("GENERATED NAME") : QStringLiteral("USER NAME"))
        .bind(15, catalogTime())
        .bind(16,
            c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique ? QVariant(owner)
                                                                                   : QVariant())
        .bind(17,
            c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique
                ? QVariant(!indexName.isEmpty() ? indexName
                        : c.indexName.isEmpty() ? name
                                                : c.indexName)
                : QVariant())
        .bind(18, c.rely ? QStringLiteral("RELY") : QVariant())
        .run();
    for (int i = 0; i < c.columns.size(); ++i)
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$cons_columns\" VALUES (?,?,?,?,?)"))
            .bindAll(owner, name, tableName, c.columns[i], i + 1)
            .run();
}

// Foreign keys are kept by triggers, so that every violation reports its constraint by name as
// Oracle does. The child side is checked after the row is written, which lets a row refer to
// itself (an employee who is his own manager).
// A deferrable key (deferral 0: initially immediate, 1: initially deferred; -1: not deferrable)
// reports a breach through ora_constraint_violated, which fails at once or notes it for COMMIT.
QString foreignKeyTriggers(const QString &owner, const QString &name, const QString &child,
    const QStringList &cols, const QString &parent, const QStringList &pcols,
    ConstraintDef::OnDelete onDelete, int deferral)
{
    const QString tag = owner + QLatin1Char('.') + name;
    QStringList match, notNull, matchOld, changed;
    for (int i = 0; i < cols.size(); ++i) {
        match << QStringLiteral("p.%1 = NEW.%2").arg(quoteIdent(pcols[i]), quoteIdent(cols[i]));
        notNull << QStringLiteral("NEW.%1 IS NOT NULL").arg(quoteIdent(cols[i]));
        matchOld << QStringLiteral("c.%1 = OLD.%2").arg(quoteIdent(cols[i]), quoteIdent(pcols[i]));
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(quoteIdent(pcols[i]));
    }
    const auto raise = [&](const QString &message) {
        const QString text = QStringLiteral("%1: integrity constraint (%2) violated - %3")
                                 .arg(message.left(9), tag, message.mid(10))
                                 .replace(QLatin1Char('\''), QStringLiteral("''"));
        return deferral < 0 ? QStringLiteral("RAISE(ABORT, '%1')").arg(text)
                            : QStringLiteral("ora_constraint_violated('%1', '%2', %3)")
                                  .arg(QString(tag).replace(QLatin1Char('\''), QStringLiteral("''")), text)
                                  .arg(deferral);
    };
    const QString parentMissing
        = QStringLiteral("SELECT %1 WHERE NOT EXISTS (SELECT 1 FROM %2 AS p WHERE %3);")
              .arg(raise(QStringLiteral("ORA-02291 parent key not found")), quoteIdent(parent),
                  match.join(QStringLiteral(" AND ")));
    const QString childFound = QStringLiteral("SELECT %1 WHERE EXISTS (SELECT 1 FROM %2 AS c WHERE %3);")
                                   .arg(raise(QStringLiteral("ORA-02292 child record found")),
                                       quoteIdent(child), matchOld.join(QStringLiteral(" AND ")));
    QString sql;
    sql += QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4 END;")
               .arg(quoteIdent(QStringLiteral("fk$i$") + tag), quoteIdent(child),
                   notNull.join(QStringLiteral(" AND ")), parentMissing);
    sql += QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END;")
               .arg(quoteIdent(QStringLiteral("fk$u$") + tag), joinQuoted(cols), quoteIdent(child),
                   notNull.join(QStringLiteral(" AND ")), parentMissing);
    QString onDel;
    if (onDelete == ConstraintDef::Cascade)
        onDel = QStringLiteral("DELETE FROM %1 AS c WHERE %2;")
                    .arg(quoteIdent(child), matchOld.join(QStringLiteral(" AND ")));
    else if (onDelete == ConstraintDef::SetNull) {
        QStringList sets;
        for (const QString &c : cols)
            sets << quoteIdent(c) + QStringLiteral(" = NULL");
        QStringList m2;
        for (int i = 0; i < cols.size(); ++i)
            m2 << QStringLiteral("%1 = OLD.%2").arg(quoteIdent(cols[i]), quoteIdent(pcols[i]));
        onDel
            = QStringLiteral("UPDATE %1 SET %2 WHERE %3;")
                  .arg(quoteIdent(child), sets.join(QStringLiteral(", ")), m2.join(QStringLiteral(" AND ")));
    } else {
        onDel = childFound;
    }
    if (onDelete == ConstraintDef::Cascade) {
        // The children go with the parent: DELETE FROM with an alias is not allowed in a trigger.
        QStringList m2;
        for (int i = 0; i < cols.size(); ++i)
            m2 << QStringLiteral("%1 = OLD.%2").arg(quoteIdent(cols[i]), quoteIdent(pcols[i]));
        onDel = QStringLiteral("DELETE FROM %1 WHERE %2;")
                    .arg(quoteIdent(child), m2.join(QStringLiteral(" AND ")));
    }
    sql += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN %3 END;")
               .arg(quoteIdent(QStringLiteral("fk$d$") + tag), quoteIdent(parent), onDel);
    sql += QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END;")
               .arg(quoteIdent(QStringLiteral("fk$p$") + tag), joinQuoted(pcols), quoteIdent(parent),
                   changed.join(QStringLiteral(" OR ")), childFound);
    return sql;
}

// The parent's columns of a foreign key: those it names, else those of the parent's primary key.
QStringList LocalCatalog::referencedColumns(const QString &rOwner, const ConstraintDef &c)
{
    if (!c.refColumns.isEmpty())
        return c.refColumns;
    QStringList pcols;
    SqlStmt k(m_db,
        QStringLiteral(
            "SELECT cc.column_name FROM \"vm$constraints\" c JOIN \"vm$cons_columns\" cc "
            "ON cc.owner = c.owner AND cc.constraint_name = c.constraint_name "
            "WHERE c.owner = ? AND c.table_name = ? AND c.constraint_type = 'P' ORDER BY cc.position"));
    k.bindAll(rOwner, c.refTable.name);
    while (k.step())
        pcols << k.text(0);
    return pcols;
}

// ALTER TABLE ... ADD CONSTRAINT: the table's storage stays; keys get their unique index, the
// others triggers, each after the rows already there pass the new constraint (unless NOVALIDATE).
void LocalCatalog::recordKeyIndex(const QString &owner, const QString &name, const QString &table,
    qint64 tableId, const QStringList &columns, const QString &tablespace, bool generated, bool unique,
    const OptionList &options)
{
    const qint64 iid = newObjectId(m_db);
    recordObject(m_db, iid, owner, name, QStringLiteral("INDEX"));
    SqlStmt(m_db,
        QStringLiteral("INSERT INTO \"vm$indexes\" (object_id, owner, index_name, table_owner, table_name, "
                       "table_id, uniqueness, index_type, tablespace_name, generated, options) VALUES "
                       "(?,?,?,?,?,?,?,'NORMAL',?,?,?)"))
        .bindAll(iid, owner, name, owner, table, tableId,
            unique ? QStringLiteral("UNIQUE") : QStringLiteral("NONUNIQUE"),
            tablespace.isEmpty() ? QStringLiteral("USERS") : tablespace,
            generated ? QStringLiteral("Y") : QStringLiteral("N"), writeOptions(options))
        .run();
    for (int i = 0; i < columns.size(); ++i)
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$ind_columns\" VALUES (?,?,?,NULL,'ASC')"))
            .bindAll(iid, i + 1, columns[i])
            .run();
}

void LocalCatalog::addConstraints(const RelationInfo &rel, const std::vector<ConstraintDef> &constraints)
{
    const QString owner = rel.owner;
    const QString storage = rel.storage;
    for (const ConstraintDef &c : constraints) {
        const QString cname = constraintName(c);
        for (const QString &col : c.columns)
            requireColumn(rel.columns, col);
        if (c.kind == ConstraintDef::PrimaryKey
            && queryValue(m_db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$constraints\" WHERE table_id = ? AND constraint_type = 'P'"),
                {rel.objectId})
                   .isValid())
            fail(2260, QStringLiteral("table can have only one primary key"));
        // USING INDEX name takes an index of the table that exists already.
        if (!c.indexName.isEmpty() && !c.indexCreate
            && !queryValue(m_db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$indexes\" WHERE owner = ? AND index_name = ? AND table_id = ?"),
                {owner, c.indexName, rel.objectId})
                    .isValid())
            fail(1418, QStringLiteral("specified index does not exist"));
        QString indexName = c.indexName.isEmpty() ? cname : c.indexName;
        if (c.indexName.isEmpty()
            && (c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique)) {
            // Without USING INDEX, a key takes an index of the table on exactly its columns, as
            // Oracle does; one of the constraint's own name comes first.
            const QVariant existing = queryValue(m_db,
                QStringLiteral(
                    "SELECT i.index_name FROM \"vm$indexes\" i WHERE i.table_id = ? AND i.owner = ? AND "
                    "(SELECT group_concat(column_name, ',') FROM (SELECT column_name FROM \"vm$ind_columns\" "
                    "WHERE index_id = i.object_id AND column_expression IS NULL ORDER BY column_position)) = "
                    "? "
                    "AND (SELECT count(*) FROM \"vm$ind_columns\" WHERE index_id = i.object_id) = ? "
                    "ORDER BY i.index_name <> ?, i.object_id LIMIT 1"),
                {rel.objectId, owner, c.columns.join(QLatin1Char(',')), c.columns.size(), cname});
            if (existing.isValid())
                indexName = existing.toString();
        }
        recordConstraint(owner, cname, c, rel.objectId, rel.name, indexName);
        if (!c.enabled)
            continue;
        const QString tag = owner + QLatin1Char('.') + cname;
        if (c.kind == ConstraintDef::PrimaryKey || c.kind == ConstraintDef::Unique) {
            // An index of the key's name made before the key (as a table script makes them) is
            // taken over by the key, as Oracle uses it: its storage becomes the key's unique one.
            if (queryValue(m_db,
                    QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {tag})
                    .isValid())
                exec(QStringLiteral("DROP INDEX %1").arg(quoteIdent(tag)));
            const bool takenOver = queryValue(m_db,
                QStringLiteral("SELECT 1 FROM \"vm$indexes\" WHERE owner = ? AND index_name = ?"),
                {owner, indexName})
                                       .isValid();
            try {
                exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                         .arg(quoteIdent(tag), quoteIdent(storage), joinQuoted(c.columns)));
                const QString indexTablespace = optionOf(c.indexOptions, QStringLiteral("TABLESPACE"));
                if (!takenOver)
                    recordKeyIndex(owner, indexName, rel.name, rel.objectId, c.columns,
                        !indexTablespace.isEmpty()
                            ? indexTablespace
                            : queryValue(m_db,
                                QStringLiteral(
                                    "SELECT tablespace_name FROM \"vm$tables\" WHERE object_id = ?"),
                                {rel.objectId})
                                  .toString(),
                        c.name.isEmpty() && c.indexName.isEmpty(), c.indexUnique, c.indexOptions);
            } catch (const EngineError &e) {
                if (e.text().contains(QLatin1String("UNIQUE"))) {
                    if (c.kind == ConstraintDef::Unique)
                        fail(2299, QStringLiteral("cannot validate (%1) - duplicate keys found").arg(tag));
                    fail(2437, QStringLiteral("cannot validate (%1) - primary key violated").arg(tag));
                }
                throw;
            }
        } else if (c.kind == ConstraintDef::Check && (c.check || c.checkSource)) {
            const Expr &check = c.check ? *c.check : *c.checkSource;
            const QString cond = translateColumnExpression(check, rel.columns, *this, nullptr, c.checkText);
            QString condNew = cond;
            for (const ColumnInfo &ci : rel.columns)
                condNew.replace(quoteIdent(ci.name), QStringLiteral("NEW.") + quoteIdent(ci.name));
            if (c.validate
                && queryValue(m_db,
                    QStringLiteral("SELECT 1 FROM %1 WHERE NOT (%2) LIMIT 1").arg(quoteIdent(storage), cond))
                       .isValid())
                fail(2293, QStringLiteral("cannot validate (%1) - check constraint violated").arg(tag));
            for (const char *ev : {"INSERT", "UPDATE"})
                exec(
                    QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN SELECT RAISE(ABORT, "
                                   "'ORA-02290: check constraint (%4) violated') WHERE NOT (%5); END")
                        .arg(quoteIdent(QStringLiteral("ck$%1$").arg(QLatin1String(ev).at(0)) + tag),
                            QLatin1String(ev), quoteIdent(storage), tag, condNew));
        } else if (c.kind == ConstraintDef::ForeignKey) {
            const QString rOwner = c.refTable.owner.isEmpty() ? owner : c.refTable.owner;
            auto parent = relationByName(rOwner, c.refTable.name);
            if (!parent)
                fail(942, QStringLiteral("table or view does not exist"));
            const QStringList pcols = referencedColumns(rOwner, c);
            if (pcols.size() != c.columns.size())
                fail(2256, QStringLiteral("number of referencing columns must match referenced columns"));
            if (c.validate && hasOrphanRows(m_db, storage, c.columns, parent->storage, pcols))
                fail(2298, QStringLiteral("cannot validate (%1) - parent keys not found").arg(tag));
            exec(foreignKeyTriggers(
                owner, cname, storage, c.columns, parent->storage, pcols, c.onDelete, deferralOf(c)));
        } else if (c.kind == ConstraintDef::NotNull) {
            const QString col = c.columns.first();
            for (const char *ev : {"INSERT", "UPDATE"})
                exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN NEW.%4 IS NULL "
                                    "BEGIN SELECT RAISE(ABORT, "
                                    "'%5'); END")
                         .arg(quoteIdent(QStringLiteral("nn$%1$").arg(QLatin1String(ev).at(0)) + tag),
                             QLatin1String(ev), quoteIdent(storage), quoteIdent(col),
                             QLatin1String(ev) == QLatin1String("INSERT")
                                 ? QStringLiteral("ORA-01400: cannot insert NULL into (\"%1\".\"%2\".\"%3\")")
                                       .arg(owner, rel.name, col)
                                 : QStringLiteral("ORA-01407: cannot update (\"%1\".\"%2\".\"%3\") to NULL")
                                       .arg(owner, rel.name, col)));
        }
    }
}

QList<LocalCatalog::ConstraintRow> LocalCatalog::constraintsOf(const QString &owner, const QString &table)
{
    QList<ConstraintRow> out;
    SqlStmt st(m_db,
        QStringLiteral(
            "SELECT constraint_name, constraint_type, search_condition, status, r_owner, r_constraint_name, "
            "delete_rule, index_name, \"deferrable\", \"deferred\" FROM \"vm$constraints\" WHERE owner = ? "
            "AND table_name = ? "
            "ORDER BY rowid"));
    st.bindAll(owner, table);
    while (st.step()) {
        ConstraintRow r {st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6),
            st.text(7), st.text(8), st.text(9), {}};
        SqlStmt cols(m_db,
            QStringLiteral("SELECT column_name FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name "
                           "= ? ORDER BY position"));
        cols.bindAll(owner, r.name);
        while (cols.step())
            r.columns << cols.text(0);
        out << r;
    }
    return out;
}

// The columns a foreign key refers to: those of the referenced key.
QStringList LocalCatalog::keyColumns(const QString &owner, const QString &constraint)
{
    QStringList cols;
    SqlStmt st(m_db,
        QStringLiteral("SELECT column_name FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ? "
                       "ORDER BY position"));
    st.bindAll(owner, constraint);
    while (st.step())
        cols << st.text(0);
    return cols;
}

// The triggers of the foreign keys a table's storage takes part in, made anew after a rebuild
// dropped them: the table's own keys (cons), and those of the tables that refer to it.
void LocalCatalog::remakeForeignKeyTriggers(
    const QString &owner, const QString &table, const QList<ConstraintRow> &cons)
{
    QList<QPair<QString, ConstraintRow>> fks; // child owner, constraint
    for (const ConstraintRow &c : cons)
        if (c.type == QLatin1String("R"))
            fks << qMakePair(owner, c);
    SqlStmt refs(m_db,
        QStringLiteral(
            "SELECT c.owner, c.table_name FROM \"vm$constraints\" c WHERE c.constraint_type = 'R' "
            "AND c.r_owner = ? AND c.r_constraint_name IN (SELECT constraint_name FROM \"vm$constraints\" "
            "WHERE owner = ? AND table_name = ? AND constraint_type IN ('P', 'U')) "
            "AND NOT (c.owner = ? AND c.table_name = ?)"));
    refs.bindAll(owner, owner, table, owner, table);
    QList<QPair<QString, QString>> children;
    while (refs.step())
        children << qMakePair(refs.text(0), refs.text(1));
    for (const auto &child : std::as_const(children))
        for (const ConstraintRow &c : constraintsOf(child.first, child.second))
            if (c.type == QLatin1String("R") && c.rOwner == owner)
                fks << qMakePair(child.first, c);
    for (const auto &fk : std::as_const(fks)) {
        const ConstraintRow &c = fk.second;
        const QString tag = fk.first + QLatin1Char('.') + c.name;
        dropForeignKeyTriggers(m_db, tag);
        if (!c.enabled())
            continue;
        const QString parentTable = queryValue(m_db,
            QStringLiteral(
                "SELECT table_name FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
            {c.rOwner, c.rName})
                                        .toString();
        const QString childTable = queryValue(m_db,
            QStringLiteral(
                "SELECT table_name FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
            {fk.first, c.name})
                                       .toString();
        exec(foreignKeyTriggers(fk.first, c.name, fk.first + QLatin1Char('.') + childTable, c.columns,
            c.rOwner + QLatin1Char('.') + parentTable, keyColumns(c.rOwner, c.rName),
            onDeleteOf(c.deleteRule),
            c.deferrable == QLatin1String("DEFERRABLE") ? int(c.deferred == QLatin1String("DEFERRED")) : -1));
    }
}

// Removes a constraint from the catalog, with the index Oracle made for a key.
void LocalCatalog::dropConstraintRows(const QString &owner, const QString &name, bool cascade)
{
    const QString type = queryValue(m_db,
        QStringLiteral(
            "SELECT constraint_type FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
        {owner, name})
                             .toString();
    if (type == QLatin1String("P") || type == QLatin1String("U")) {
        SqlStmt refs(m_db,
            QStringLiteral("SELECT owner, constraint_name FROM \"vm$constraints\" WHERE constraint_type = "
                           "'R' AND r_owner = ? "
                           "AND r_constraint_name = ?"));
        refs.bindAll(owner, name);
        QList<QPair<QString, QString>> children;
        while (refs.step())
            children << qMakePair(refs.text(0), refs.text(1));
        if (!children.isEmpty() && !cascade)
            fail(2273, QStringLiteral("this unique/primary key is referenced by some foreign keys"));
        for (const auto &c : std::as_const(children)) {
            dropForeignKeyTriggers(m_db, c.first + QLatin1Char('.') + c.second);
            dropConstraintRows(c.first, c.second, false);
        }
        const QVariant iid = queryValue(m_db,
            QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE owner = ? AND index_name = ?"),
            {owner, name});
        if (iid.isValid()) {
            exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(owner + QLatin1Char('.') + name)));
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE object_id = ?"))
                .bind(1, iid)
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?"))
                .bind(1, iid)
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?"))
                .bind(1, iid)
                .run();
        }
    }
    // The triggers of a foreign key, and those ALTER TABLE ... ADD made for a check or NOT NULL.
    dropForeignKeyTriggers(m_db, owner + QLatin1Char('.') + name);
    for (const char *kind : {"ck$I$", "ck$U$", "nn$I$", "nn$U$"})
        exec(QStringLiteral("DROP TRIGGER IF EXISTS %1")
                 .arg(quoteIdent(QLatin1String(kind) + owner + QLatin1Char('.') + name)));
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name = ?"))
        .bindAll(owner, name)
        .run();
    SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"))
        .bindAll(owner, name)
        .run();
}

void LocalCatalog::dropConstraint(const RelationInfo &rel, const QString &name, bool cascade)
{
    bool found = false;
    for (const ConstraintRow &c : constraintsOf(rel.owner, rel.name)) {
        if (c.name != name)
            continue;
        found = true;
        if (c.columns.size() == 1 && isNotNullCheck(c.type, c.search, c.columns.first()))
            SqlStmt(m_db,
                QStringLiteral(
                    "UPDATE \"vm$columns\" SET nullable = 'Y' WHERE object_id = ? AND column_name = ?"))
                .bindAll(rel.objectId, c.columns.first())
                .run();
    }
    if (!found)
        fail(2443, QStringLiteral("Cannot drop constraint  - nonexistent constraint"));
    dropConstraintRows(rel.owner, name, cascade);
    rebuildStorage(rel.objectId);
}

std::optional<bool> LocalCatalog::isDeferrable(const QString &tag)
{
    const QVariant v = queryValue(m_db,
        QStringLiteral(
            "SELECT \"deferrable\" FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
        {tag.section(QLatin1Char('.'), 0, 0), tag.section(QLatin1Char('.'), 1)});
    if (!v.isValid())
        return std::nullopt;
    return v.toString() == QLatin1String("DEFERRABLE");
}

bool LocalCatalog::foreignKeyBroken(const QString &tag)
{
    const QString owner = tag.section(QLatin1Char('.'), 0, 0), name = tag.section(QLatin1Char('.'), 1);
    SqlStmt row(m_db,
        QStringLiteral(
            "SELECT c.table_name, c.r_owner, p.table_name, c.r_constraint_name FROM \"vm$constraints\" c "
            "JOIN \"vm$constraints\" p ON p.owner = c.r_owner AND p.constraint_name = c.r_constraint_name "
            "WHERE c.owner = ? AND c.constraint_name = ? AND c.constraint_type = 'R' AND c.status = "
            "'ENABLED'"));
    row.bindAll(owner, name);
    if (!row.step())
        return false; // dropped or disabled since: nothing left to check
    const auto child = relationByName(owner, row.text(0));
    const auto parent = relationByName(row.text(1), row.text(2));
    const QStringList cols = keyColumns(owner, name), pcols = keyColumns(row.text(1), row.text(3));
    if (!child || !parent || cols.size() != pcols.size() || cols.isEmpty())
        return false;
    return hasOrphanRows(m_db, child->storage, cols, parent->storage, pcols);
}

void LocalCatalog::setConstraintState(
    const RelationInfo &rel, const QString &name, bool enable, bool validate)
{
    ConstraintRow row;
    bool found = false;
    for (const ConstraintRow &c : constraintsOf(rel.owner, rel.name))
        if (c.name == name) {
            row = c;
            found = true;
        }
    if (!found)
        fail(2431, QStringLiteral("cannot disable constraint (%1) - no such constraint").arg(name));
    if (!enable && (row.type == QLatin1String("P") || row.type == QLatin1String("U"))) {
        SqlStmt refs(m_db,
            QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE constraint_type = 'R' AND status = "
                           "'ENABLED' AND r_owner = ? "
                           "AND r_constraint_name = ?"));
        refs.bindAll(rel.owner, name);
        if (refs.step())
            fail(2297,
                QStringLiteral("cannot disable constraint (%1.%2) - dependencies exist")
                    .arg(rel.owner, name));
    }
    if (enable && row.type == QLatin1String("R") && validate) {
        const QString parentTable = queryValue(m_db,
            QStringLiteral(
                "SELECT table_name FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
            {row.rOwner, row.rName})
                                        .toString();
        if (hasOrphanRows(m_db, rel.storage, row.columns, row.rOwner + QLatin1Char('.') + parentTable,
                keyColumns(row.rOwner, row.rName)))
            fail(
                2298, QStringLiteral("cannot validate (%1.%2) - parent keys not found").arg(rel.owner, name));
    }
    SqlStmt(m_db,
        QStringLiteral("UPDATE \"vm$constraints\" SET status = ?, validated = ?, last_change = ? WHERE owner "
                       "= ? AND constraint_name = ?"))
        .bindAll(enable ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"),
            enable && validate ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED"), catalogTime(),
            rel.owner, name)
        .run();
    if (row.columns.size() == 1 && isNotNullCheck(row.type, row.search, row.columns.first()))
        SqlStmt(m_db,
            QStringLiteral("UPDATE \"vm$columns\" SET nullable = ? WHERE object_id = ? AND column_name = ?"))
            .bindAll(enable ? QStringLiteral("N") : QStringLiteral("Y"), rel.objectId, row.columns.first())
            .run();
    rebuildStorage(rel.objectId);
}

void LocalCatalog::renameConstraint(const RelationInfo &rel, const QString &from, const QString &to)
{
    if (!queryValue(m_db,
            QStringLiteral(
                "SELECT 1 FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ? AND table_id = ?"),
            {rel.owner, from, rel.objectId})
             .isValid())
        fail(23292, QStringLiteral("The constraint does not exist"));
    if (queryValue(m_db,
            QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE owner = ? AND constraint_name = ?"),
            {rel.owner, to})
            .isValid())
        fail(2264, QStringLiteral("name already used by an existing constraint"));
    // The triggers carry the old name: they are made anew by the rebuild.
    dropForeignKeyTriggers(m_db, rel.owner + QLatin1Char('.') + from);
    SqlStmt(m_db,
        QStringLiteral("UPDATE \"vm$constraints\" SET constraint_name = ?, generated = 'USER NAME' WHERE "
                       "owner = ? AND constraint_name = ?"))
        .bindAll(to, rel.owner, from)
        .run();
    SqlStmt(m_db,
        QStringLiteral("UPDATE \"vm$constraints\" SET r_constraint_name = ? WHERE r_owner = ? AND "
                       "r_constraint_name = ?"))
        .bindAll(to, rel.owner, from)
        .run();
    SqlStmt(m_db,
        QStringLiteral(
            "UPDATE \"vm$cons_columns\" SET constraint_name = ? WHERE owner = ? AND constraint_name = ?"))
        .bindAll(to, rel.owner, from)
        .run();
    rebuildStorage(rel.objectId);
}

} // namespace engine
