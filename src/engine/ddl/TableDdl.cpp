// Tables of the LOCAL instance: CREATE TABLE (relational, AS SELECT, object tables; temporary,
// partitioned, clustered, index-organized), ALTER TABLE on columns and options, the rebuild of a
// table's SQLite storage from the catalog when its columns or constraints change, COMMENT,
// TRUNCATE and ANALYZE. Constraints are in ConstraintDdl.cpp, partitions in PartitionDdl.cpp,
// DROP TABLE in DropDdl.cpp.
#include "engine/catalog/CatalogInternals.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/CodeDdl.h"
#include "engine/session/SessionCore.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace engine {

namespace {

// A constraint for the DDL code's own list: its check condition stays with the parsed statement,
// which outlives the copy, and is reached through checkSource.
ConstraintDef shallowCopy(const ConstraintDef &c)
{
    ConstraintDef copy;
    copy.kind = c.kind;
    copy.name = c.name;
    copy.columns = c.columns;
    copy.checkText = c.checkText;
    copy.refTable = c.refTable;
    copy.refColumns = c.refColumns;
    copy.onDelete = c.onDelete;
    copy.deferrable = c.deferrable;
    copy.initiallyDeferred = c.initiallyDeferred;
    copy.enabled = c.enabled;
    copy.validate = c.validate;
    copy.rely = c.rely;
    copy.indexName = c.indexName;
    copy.indexCreate = c.indexCreate;
    copy.indexUnique = c.indexUnique;
    copy.indexOptions = c.indexOptions;
    copy.checkSource = c.check ? c.check.get() : c.checkSource;
    return copy;
}

// DATA_LENGTH of a new column: fixed for numbers, dates, LOBs and ROWIDs, else the type's length.
int dataLengthOf(const OraType &t)
{
    if (t.isNumeric())
        return 22;
    switch (t.kind) {
    case OraType::Date:
        return 7;
    case OraType::Timestamp:
        return t.length == OraType::kWithTimeZone ? 13 : 11;
    case OraType::Clob:
    case OraType::Blob:
    case OraType::NClob:
        return 4000;
    case OraType::RowId:
        return 10;
    case OraType::IntervalYM:
        return 5;
    case OraType::IntervalDS:
        return 11;
    default:
        return t.length;
    }
}

// A row of vm$columns; CHAR_LENGTH, DATA_TYPE and the type's text follow from the type.
struct ColumnRow
{
    ColumnRow(qint64 objectId, int columnId, const QString &name, const OraType &type)
        : objectId(objectId)
        , columnId(columnId)
        , name(name)
        , type(type)
    { }
    qint64 objectId;
    int columnId;
    QString name;
    OraType type;
    int dataLength = 0;
    QVariant precision, scale, charUsed; // null when not set
    bool nullable = true;
    QString oracleDefault, sqliteDefault; // empty: none
};

QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void insertColumnRow(sqlite3 *db, const ColumnRow &r)
{
    SqlStmt(db,
        QStringLiteral(
            "INSERT INTO \"vm$columns\" (object_id, column_id, column_name, data_type, data_length, "
            "data_precision, data_scale, nullable, data_default, default_sqlite, char_used, "
            "char_length, type_text) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"))
        .bind(1, r.objectId)
        .bind(2, r.columnId)
        .bind(3, r.name)
        .bind(4, r.type.name())
        .bind(5, r.dataLength)
        .bind(6, r.precision)
        .bind(7, r.scale)
        .bind(8, r.nullable ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(9, nullIfEmpty(r.oracleDefault))
        .bind(10, nullIfEmpty(r.sqliteDefault))
        .bind(11, r.charUsed)
        .bind(12, r.type.isCharacter() ? r.type.length : 0)
        .bind(13, r.type.sqlText())
        .run();
}

} // namespace

void LocalCatalog::createTable(const CreateTable &ct, const QString &sourceText)
{
    const QString owner = ownerOf(ct.name);
    requireCreatePrivilege(owner, "TABLE");
    requireFreeName(owner, ct.name.name);
    const QString storage = owner + QLatin1Char('.') + ct.name.name;
    const qint64 id = newObjectId(m_db);

    QList<ColumnInfo> cols;
    std::vector<ConstraintDef> cons;
    std::vector<std::pair<QString, QString>> defaults; // Oracle text, SQLite text
    QString ofTypeOption;
    if (ct.asSelect) {
        // CREATE TABLE ... AS SELECT: the columns come from the query.
        const Translation t = translateQuery(*ct.asSelect, *this, sourceText);
        if (!t.binds.isEmpty())
            fail(1027, QStringLiteral("bind variables not allowed for data definition operations"));
        for (int i = 0; i < t.columns.size(); ++i) {
            ColumnInfo c;
            c.name = i < int(ct.columns.size()) ? ct.columns[size_t(i)].name : t.columns[i].name;
            c.type = t.columns[i].type;
            if (c.type.kind == OraType::Unknown)
                c.type = OraType::varchar2(4000);
            if (c.type.kind == OraType::Char && c.type.length > 0)
                c.type = OraType {OraType::Char, c.type.length, -1, -1, false};
            cols << c;
            defaults.emplace_back(QString(), QString());
        }
    } else if (!ct.ofType.isEmpty()) {
        // An object table: a column per attribute of the type.
        const QString typeOwner = ct.ofType.owner.isEmpty() ? owner : ct.ofType.owner;
        try {
            SqlStmt attrs(m_db,
                QStringLiteral(
                    "SELECT attr_name, attr_type_name, length, precision, scale FROM \"SYS.DBA_TYPE_ATTRS\" "
                    "WHERE owner = ? AND type_name = ? ORDER BY attr_no"));
            attrs.bindAll(typeOwner, ct.ofType.name);
            while (attrs.step()) {
                ColumnInfo c;
                c.name = attrs.text(0);
                QString typeText = attrs.text(1);
                if (!attrs.isNull(2) && attrs.integer(2) > 0 && typeText != QLatin1String("NUMBER"))
                    typeText += QStringLiteral("(%1)").arg(attrs.integer(2));
                else if (!attrs.isNull(3))
                    typeText += attrs.isNull(4)
                        ? QStringLiteral("(%1)").arg(attrs.integer(3))
                        : QStringLiteral("(%1,%2)").arg(attrs.integer(3)).arg(attrs.integer(4));
                c.type = parseOraType(typeText);
                if (c.type.kind == OraType::Unknown)
                    c.type = OraType::varchar2(4000);
                cols << c;
                defaults.emplace_back(QString(), QString());
            }
        } catch (const EngineError &) { }
        if (cols.isEmpty())
            fail(902, QStringLiteral("invalid datatype"));
        ofTypeOption = QStringLiteral("OF %1.%2").arg(typeOwner, ct.ofType.name);
    } else {
        for (const ColumnDef &cd : ct.columns) {
            for (const ColumnInfo &c : cols)
                if (c.name == cd.name)
                    fail(957, QStringLiteral("duplicate column name"));
            ColumnInfo c;
            c.name = cd.name;
            c.type = cd.type;
            cols << c;
        }
        for (size_t i = 0; i < ct.columns.size(); ++i) {
            const ColumnDef &cd = ct.columns[i];
            QString dflt;
            if (cd.defaultExpr)
                dflt = translateColumnExpression(*cd.defaultExpr, {}, *this, nullptr, cd.defaultText);
            defaults.emplace_back(cd.defaultText, dflt);
            const ColumnExtras x = columnExtras(id, owner, cd, cols);
            if (!x.oracleDefault.isEmpty())
                defaults.back() = {x.oracleDefault, x.sqliteDefault};
            cols[int(i)].virtualSql = x.virtualSql;
            if (cd.virtualExpr)
                cols[int(i)].type = x.virtualType;
            bool notNullWritten = false;
            for (const ConstraintDef &c : cd.constraints) {
                notNullWritten = notNullWritten || c.kind == ConstraintDef::NotNull;
                cons.push_back(shallowCopy(c));
            }
            if (x.notNull && !notNullWritten) {
                ConstraintDef nn;
                nn.kind = ConstraintDef::NotNull;
                nn.columns << cd.name;
                cons.push_back(std::move(nn));
            }
        }
    }
    for (const ConstraintDef &c : ct.constraints)
        cons.push_back(shallowCopy(c));
    for (const ConstraintDef &c : cons)
        for (const QString &col : c.columns)
            requireColumn(cols, col);
    int pkCount = 0;
    for (const ConstraintDef &c : cons)
        if (c.kind == ConstraintDef::PrimaryKey)
            ++pkCount;
    if (pkCount > 1)
        fail(2260, QStringLiteral("table can have only one primary key"));

    // Not-null columns (NOT NULL and the primary key's columns).
    QSet<QString> notNull;
    for (const ConstraintDef &c : cons)
        if ((c.kind == ConstraintDef::NotNull || c.kind == ConstraintDef::PrimaryKey) && c.enabled)
            for (const QString &col : c.columns)
                notNull.insert(col);

    recordObject(m_db, id, owner, ct.name.name, QStringLiteral("TABLE"));
    if (ct.globalTemporary)
        exec(QStringLiteral("UPDATE \"vm$objects\" SET temporary = 'Y' WHERE object_id = %1").arg(id));
    QStringList opts;
    for (const auto &o : ct.options)
        opts << (o.second.isEmpty() ? o.first : o.first + QLatin1Char(' ') + o.second);
    if (!ofTypeOption.isEmpty())
        opts << ofTypeOption;
    const bool indexOrganized
        = optionOf(ct.options, QStringLiteral("ORGANIZATION")) == QLatin1String("INDEX");
    if (indexOrganized) {
        bool hasKey = false;
        for (const ConstraintDef &c : cons)
            hasKey = hasKey || c.kind == ConstraintDef::PrimaryKey;
        if (!hasKey)
            fail(25175, QStringLiteral("no PRIMARY KEY constraint found"));
    }
    if (ct.globalTemporary && ct.partitioning)
        fail(14451, QStringLiteral("unsupported feature with temporary table"));
    QString tablespace;
    for (const auto &o : ct.options)
        if (o.first == QLatin1String("TABLESPACE"))
            tablespace = o.second;
    SqlStmt(m_db,
        QStringLiteral("INSERT INTO \"vm$tables\" (object_id, owner, table_name, tablespace_name, temporary, "
                       "duration, options) "
                       "VALUES (?,?,?,?,?,?,?)"))
        .bind(1, id)
        .bind(2, owner)
        .bind(3, ct.name.name)
        .bind(4,
            ct.globalTemporary ? QVariant()
                               : QVariant(tablespace.isEmpty() ? QStringLiteral("USERS") : tablespace))
        .bind(5, ct.globalTemporary ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(6,
            ct.globalTemporary ? QVariant(
                ct.onCommitPreserveRows ? QStringLiteral("SYS$SESSION") : QStringLiteral("SYS$TRANSACTION"))
                               : QVariant())
        .bind(7, opts.join(QLatin1Char(' ')))
        .run();
    const QString cluster = optionOf(ct.options, QStringLiteral("CLUSTER"));
    if (!cluster.isEmpty()) {
        if (ct.globalTemporary || ct.partitioning || indexOrganized)
            fail(14451, QStringLiteral("unsupported feature with temporary table"));
        const QStringList keys
            = optionOf(ct.options, QStringLiteral("CLUSTER_COLUMNS")).split(QLatin1Char(','));
        for (const QString &k : keys)
            requireColumn(cols, k);
        const QString clusterOwner
            = cluster.contains(QLatin1Char('.')) ? cluster.section(QLatin1Char('.'), 0, 0) : owner;
        recordClusterTable(m_db, clusterOwner, cluster.section(QLatin1Char('.'), -1), ct.name.name, keys);
    }
    for (int i = 0; i < cols.size(); ++i) {
        const ColumnInfo &c = cols[i];
        const OraType &t = c.type;
        ColumnRow row(id, i + 1, c.name, t);
        row.dataLength = dataLengthOf(t);
        if (t.precision >= 0 && t.kind != OraType::Timestamp)
            row.precision = t.precision;
        if (t.kind == OraType::Number && t.scale != -1)
            row.scale = t.scale;
        else if (t.kind == OraType::Timestamp)
            row.scale = t.precision < 0 ? 6 : t.precision;
        else if (t.isInterval()) // the fractional seconds; none for YEAR TO MONTH
            row.scale = std::max(t.scale, 0);
        if (t.isCharacter() && t.kind != OraType::Clob && t.kind != OraType::Long)
            row.charUsed = t.lengthInCharacters() ? QStringLiteral("C") : QStringLiteral("B");
        row.nullable = !notNull.contains(c.name);
        row.oracleDefault = defaults[size_t(i)].first;
        row.sqliteDefault = defaults[size_t(i)].second;
        insertColumnRow(m_db, row);
    }
    recordLobStorage(id, ct.lobs);
    if (ct.partitioning) {
        QStringList names;
        for (const ColumnInfo &c : cols)
            names << c.name;
        recordPartitions(id, QStringLiteral("TABLE"),
            referencePartitioning(*ct.partitioning, cons, notNull, owner), ct.options, names);
    }

    // Storage: columns with their affinity and NOT NULL, primary and unique keys, named checks.
    QHash<QString, QString> names;
    QStringList defs;
    for (const ColumnInfo &c : cols)
        defs << quoteIdent(c.name) + QLatin1Char(' ') + affinity(c.type)
                + (c.virtualSql.isEmpty()
                        ? QString()
                        : QStringLiteral(" GENERATED ALWAYS AS (%1) VIRTUAL").arg(c.virtualSql))
                + (notNull.contains(c.name) ? QStringLiteral(" NOT NULL") : QString());
    QString fkSql;
    QList<ColumnInfo> checkCols = cols;
    for (ConstraintDef &c : cons) {
        const QString cname = constraintName(c);
        if (c.kind == ConstraintDef::NotNull) {
            recordConstraint(owner, cname, c, id, ct.name.name);
            continue;
        }
        recordConstraint(owner, cname, c, id, ct.name.name);
        if (!c.enabled)
            continue;
        const QString tag = quoteIdent(owner + QLatin1Char('.') + cname);
        switch (c.kind) {
        case ConstraintDef::PrimaryKey:
            defs << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(tag, joinQuoted(c.columns));
            break;
        case ConstraintDef::Unique:
            defs << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(tag, joinQuoted(c.columns));
            break;
        case ConstraintDef::Check:
            if (c.checkSource)
                defs << QStringLiteral("CONSTRAINT %1 CHECK (%2)")
                            .arg(tag,
                                translateColumnExpression(
                                    *c.checkSource, checkCols, *this, nullptr, c.checkText));
            break;
        case ConstraintDef::ForeignKey: {
            const QString rOwner = c.refTable.owner.isEmpty() ? owner : c.refTable.owner;
            const QStringList pcols = referencedColumns(rOwner, c);
            const bool selfRef = rOwner == owner && c.refTable.name == ct.name.name;
            if (!selfRef && !relationByName(rOwner, c.refTable.name))
                fail(942, QStringLiteral("table or view does not exist"));
            if (pcols.size() != c.columns.size())
                fail(2256, QStringLiteral("number of referencing columns must match referenced columns"));
            fkSql += foreignKeyTriggers(owner, cname, storage, c.columns,
                rOwner + QLatin1Char('.') + c.refTable.name, pcols, c.onDelete, deferralOf(c));
            break;
        }
        case ConstraintDef::NotNull:
            break;
        }
    }
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(storage), defs.join(QStringLiteral(", "))));
    if (!fkSql.isEmpty())
        exec(fkSql);
    // Primary and unique keys get an index of the constraint's name, as Oracle makes one.
    for (const ConstraintDef &c : cons) {
        if (c.kind != ConstraintDef::PrimaryKey && c.kind != ConstraintDef::Unique)
            continue;
        const QString cname = c.name.isEmpty()
            ? queryValue(m_db,
                QStringLiteral("SELECT constraint_name FROM \"vm$constraints\" WHERE table_id = ? AND "
                               "constraint_type = ? "
                               "ORDER BY rowid DESC"),
                {id, c.kind == ConstraintDef::PrimaryKey ? QStringLiteral("P") : QStringLiteral("U")})
                  .toString()
            : c.name;
        if (!c.indexName.isEmpty() && !c.indexCreate)
            fail(1418, QStringLiteral("specified index does not exist"));
        const QString indexTablespace = optionOf(c.indexOptions, QStringLiteral("TABLESPACE"));
        recordKeyIndex(owner, c.indexName.isEmpty() ? cname : c.indexName, ct.name.name, id, c.columns,
            indexTablespace.isEmpty() ? tablespace : indexTablespace,
            c.name.isEmpty() && c.indexName.isEmpty(), c.indexUnique, c.indexOptions);
    }
    if (ct.asSelect) {
        const Translation t = translateQuery(*ct.asSelect, *this, sourceText);
        exec(QStringLiteral("INSERT INTO %1 %2").arg(quoteIdent(storage), t.sql.first()));
    }
    m_relations.clear();
}

void LocalCatalog::alterTable(const AlterTable &at)
{
    const QString owner = ownerOf(at.table);
    auto rel = relationByName(owner, at.table.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    requireOwnOr(owner, "ALTER ANY TABLE");
    // A read-only table keeps its columns, rows and partitions.
    static const AlterTable::Action changesData[] = {AlterTable::AddColumns, AlterTable::ModifyColumns,
        AlterTable::DropColumns, AlterTable::RenameColumn, AlterTable::DropPartition,
        AlterTable::TruncatePartition, AlterTable::Move};
    if (std::find(std::begin(changesData), std::end(changesData), at.action) != std::end(changesData))
        requireWritable(*rel);
    const QString storage = rel->storage;
    switch (at.action) {
    case AlterTable::AddConstraint:
        addConstraints(*rel, at.constraints);
        break;
    case AlterTable::AddColumns:
        addColumns(*rel, at);
        break;
    case AlterTable::RenameTo: {
        const QString newName = at.names.first();
        requireFreeName(owner, newName);
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                 .arg(quoteIdent(storage), quoteIdent(owner + QLatin1Char('.') + newName)));
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$objects\" SET object_name = ?, last_ddl_time = ? WHERE object_id = ?"))
            .bindAll(newName, catalogTime(), rel->objectId)
            .run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$tables\" SET table_name = ? WHERE object_id = ?"))
            .bindAll(newName, rel->objectId)
            .run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$constraints\" SET table_name = ? WHERE table_id = ?"))
            .bindAll(newName, rel->objectId)
            .run();
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$cons_columns\" SET table_name = ? WHERE owner = ? AND table_name = ?"))
            .bindAll(newName, owner, rel->name)
            .run();
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$indexes\" SET table_name = ? WHERE table_id = ?"))
            .bindAll(newName, rel->objectId)
            .run();
        // Grants stay with the table under its new name.
        for (const char *privs : {"vm$tab_privs", "vm$col_privs"})
            SqlStmt(m_db,
                QStringLiteral("UPDATE \"%1\" SET table_name = ? WHERE owner = ? AND table_name = ?")
                    .arg(QLatin1String(privs)))
                .bindAll(newName, owner, rel->name)
                .run();
        break;
    }
    case AlterTable::RenameColumn: {
        SqlStmt(m_db,
            QStringLiteral("UPDATE \"vm$col_privs\" SET column_name = ? WHERE owner = ? AND table_name = ? "
                           "AND column_name = ?"))
            .bindAll(at.names[1], owner, rel->name, at.names[0])
            .run();
        SqlStmt(m_db,
            QStringLiteral("UPDATE \"vm$lobs\" SET column_name = ? WHERE object_id = ? AND column_name = ?"))
            .bindAll(at.names[1], rel->objectId, at.names[0])
            .run();
        exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                 .arg(quoteIdent(storage), quoteIdent(at.names[0]), quoteIdent(at.names[1])));
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$columns\" SET column_name = ? WHERE object_id = ? AND column_name = ?"))
            .bindAll(at.names[1], rel->objectId, at.names[0])
            .run();
        SqlStmt(m_db,
            QStringLiteral("UPDATE \"vm$cons_columns\" SET column_name = ? WHERE owner = ? AND table_name = "
                           "? AND column_name = ?"))
            .bindAll(at.names[1], owner, rel->name, at.names[0])
            .run();
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$column_attrs\" SET column_name = ? WHERE object_id = ? AND column_name = ?"))
            .bindAll(at.names[1], rel->objectId, at.names[0])
            .run();
        break;
    }
    case AlterTable::ModifyColumns:
        modifyColumns(*rel, at.columns);
        break;
    case AlterTable::DropColumns:
        dropColumns(*rel, at.names, at.cascade);
        // The grants and the LOB storage of a column go with it.
        for (const QString &column : at.names) {
            SqlStmt(m_db,
                QStringLiteral(
                    "DELETE FROM \"vm$col_privs\" WHERE owner = ? AND table_name = ? AND column_name = ?"))
                .bindAll(owner, rel->name, column)
                .run();
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$lobs\" WHERE object_id = ? AND column_name = ?"))
                .bindAll(rel->objectId, column)
                .run();
        }
        break;
    case AlterTable::DropConstraint:
        dropConstraint(*rel, at.names.first(), at.cascade);
        break;
    case AlterTable::EnableConstraint:
    case AlterTable::DisableConstraint:
        setConstraintState(*rel, at.names.first(), at.action == AlterTable::EnableConstraint, at.validate);
        [[fallthrough]];
    case AlterTable::RelyConstraint:
        if (at.rely) {
            SqlStmt(m_db,
                QStringLiteral(
                    "UPDATE \"vm$constraints\" SET rely = ? WHERE owner = ? AND constraint_name = ? AND "
                    "table_id = ?"))
                .bindAll(*at.rely ? QVariant(QStringLiteral("RELY")) : QVariant(), owner, at.names.first(),
                    rel->objectId)
                .run();
            if (sqlite3_changes(m_db) == 0)
                fail(2430,
                    QStringLiteral("cannot enable constraint (%1) - no such constraint")
                        .arg(at.names.first()));
        }
        break;
    case AlterTable::RenameConstraint:
        renameConstraint(*rel, at.names[0], at.names[1]);
        break;
    default:
        alterTableOptions(*rel, at);
        break;
    }
    SqlStmt(m_db, QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ? WHERE object_id = ?"))
        .bindAll(catalogTime(), rel->objectId)
        .run();
    m_relations.clear();
}

// ALTER TABLE ... ADD (columns and constraints): each column with its constraints, added as ADD
// CONSTRAINT would, then the list's own constraints.
void LocalCatalog::addColumns(const RelationInfo &rel, const AlterTable &at)
{
    const QString storage = rel.storage;
    for (const ColumnDef &cd : at.columns) {
        for (const ColumnInfo &ci : rel.columns)
            if (ci.name == cd.name)
                fail(1430, QStringLiteral("column being added already exists in table"));
        const int pos = int(queryValue(m_db,
            QStringLiteral("SELECT coalesce(max(column_id), 0) + 1 FROM \"vm$columns\" WHERE object_id = ?"),
            {rel.objectId})
                                .toLongLong());
        QString dflt;
        if (cd.defaultExpr)
            dflt = translateColumnExpression(*cd.defaultExpr, {}, *this, nullptr, cd.defaultText);
        bool notNullCol = false;
        for (const ConstraintDef &c : cd.constraints)
            notNullCol
                = notNullCol || c.kind == ConstraintDef::NotNull || c.kind == ConstraintDef::PrimaryKey;
        if (notNullCol && dflt.isEmpty()
            && queryValue(m_db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoteIdent(storage)))
                   .isValid())
            fail(1758, QStringLiteral("table must be empty to add mandatory (NOT NULL) column"));
        const ColumnExtras x = columnExtras(rel.objectId, rel.owner, cd, rel.columns);
        const OraType &t = cd.virtualExpr ? x.virtualType : cd.type;
        // The shorter form of the type's attributes, as ADD COLUMN has always recorded them.
        ColumnRow row(rel.objectId, pos, cd.name, t);
        row.dataLength = t.isNumeric()                       ? 22
            : t.kind == OraType::Date                        ? 7
            : t.kind == OraType::Timestamp || t.isInterval() ? dataLengthOf(t)
                                                             : t.length;
        if (t.precision >= 0)
            row.precision = t.precision;
        if (t.scale != -1)
            row.scale = t.scale;
        if (t.kind == OraType::Timestamp) // the fraction's digits, as CREATE TABLE records them
            row.scale = t.precision < 0 ? 6 : t.precision;
        else if (t.isInterval())
            row.scale = std::max(t.scale, 0);
        if (t.isCharacter())
            row.charUsed = t.lengthInCharacters() ? QStringLiteral("C") : QStringLiteral("B");
        if (x.notNull && dflt.isEmpty() && x.virtualSql.isEmpty()
            && queryValue(m_db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoteIdent(storage)))
                   .isValid())
            fail(1758, QStringLiteral("table must be empty to add mandatory (NOT NULL) column"));
        row.nullable = !notNullCol && !x.notNull;
        row.oracleDefault = x.oracleDefault.isEmpty() ? cd.defaultText : x.oracleDefault;
        row.sqliteDefault = x.oracleDefault.isEmpty() ? dflt : x.sqliteDefault;
        insertColumnRow(m_db, row);
        const QString extra = !x.virtualSql.isEmpty()
            ? QStringLiteral(" GENERATED ALWAYS AS (%1) VIRTUAL").arg(x.virtualSql)
            : dflt.isEmpty() ? QString()
                             : QStringLiteral(" DEFAULT (%1)").arg(dflt);
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4")
                 .arg(quoteIdent(storage), quoteIdent(cd.name), affinity(t), extra));
        m_relations.clear();
        for (const ConstraintDef &c : cd.constraints) {
            AlterTable add;
            add.table = at.table;
            add.action = AlterTable::AddConstraint;
            ConstraintDef copy = shallowCopy(c);
            if (copy.columns.isEmpty())
                copy.columns = QStringList {cd.name};
            add.constraints.push_back(std::move(copy));
            alterTable(add);
        }
    }
    recordLobStorage(rel.objectId, at.lobs);
    // The out-of-line constraints of the list, once its columns are there.
    if (!at.constraints.empty()) {
        m_relations.clear();
        const auto now = relationByName(rel.owner, rel.name);
        addConstraints(*now, at.constraints);
    }
}

// The LOB storage clauses of a table: one row of vm$lobs a column they name, which must be a
// LOB column of the table. What a clause leaves out, ALL_LOBS shows as Oracle's default.
void LocalCatalog::recordLobStorage(qint64 tableId, const std::vector<LobStorageDef> &lobs)
{
    for (const LobStorageDef &lob : lobs)
        for (const QString &column : lob.columns) {
            const QVariant type = queryValue(m_db,
                QStringLiteral(
                    "SELECT data_type FROM \"vm$columns\" WHERE object_id = ? AND column_name = ?"),
                {tableId, column});
            if (!type.isValid())
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(column));
            if (!QStringList {QStringLiteral("CLOB"), QStringLiteral("NCLOB"), QStringLiteral("BLOB")}
                     .contains(type.toString()))
                fail(22853, QStringLiteral("invalid LOB storage option specification"));
            const auto orNull = [](const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); };
            SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$lobs\" VALUES (?,?,?,?,?,?,?,?,?)"))
                .bind(1, tableId)
                .bind(2, column)
                .bind(3, orNull(lob.segment))
                .bind(4, orNull(lob.tablespace))
                .bind(5, lob.chunk > 0 ? QVariant(lob.chunk) : QVariant())
                .bind(6, orNull(lob.inRow))
                .bind(7, orNull(lob.cache))
                .bind(8,
                    lob.kind.isEmpty()
                        ? QVariant()
                        : QVariant(lob.kind == QLatin1String("SECUREFILE") ? QStringLiteral("YES")
                                                                           : QStringLiteral("NO")))
                .bind(9, orNull(lob.logging))
                .run();
        }
}

LocalCatalog::ColumnExtras LocalCatalog::columnExtras(
    qint64 tableId, const QString &owner, const ColumnDef &cd, const QList<ColumnInfo> &cols)
{
    ColumnExtras x;
    QString sequence;
    if (!cd.identity.isEmpty()) {
        if (!cd.type.isNumeric())
            fail(30675, QStringLiteral("identity column must be a numeric type"));
        if (queryValue(m_db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$column_attrs\" WHERE object_id = ? AND identity IS NOT NULL"),
                {tableId})
                .isValid())
            fail(30669, QStringLiteral("table can have only one identity column"));
        // The identity's own sequence, named after the table's object number as Oracle names it.
        sequence = QStringLiteral("ISEQ$$_%1").arg(tableId);
        CreateSequence cs = *cd.identityOptions;
        cs.name = ObjectName {owner, sequence, {}};
        cs.alter = false;
        cs.startLimitValue = false;
        createSequence(cs);
        x.oracleDefault = QStringLiteral("\"%1\".\"%2\".nextval").arg(owner, sequence);
        x.sqliteDefault
            = QStringLiteral("ora_nextval(%1)").arg(quoteText(owner + QLatin1Char('.') + sequence));
        x.notNull = true;
    }
    if (cd.defaultOnNull)
        x.notNull = true;
    if (cd.virtualExpr) {
        if (cd.defaultExpr)
            fail(54025, QStringLiteral("Virtual Columns cannot have a default value"));
        x.virtualSql
            = translateColumnExpression(*cd.virtualExpr, cols, *this, &x.virtualType, cd.virtualText);
        if (x.virtualType.kind == OraType::Unknown)
            x.virtualType = OraType::number();
        if (cd.hasType)
            x.virtualType = cd.type;
        x.oracleDefault = cd.virtualText;
    }
    if (!cd.identity.isEmpty() || cd.defaultOnNull || cd.virtualExpr || cd.visibility == 2)
        SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$column_attrs\" VALUES (?,?,?,?,?,?,?)"))
            .bind(1, tableId)
            .bind(2, cd.name)
            .bind(3, cd.identity.isEmpty() ? QVariant() : QVariant(cd.identity))
            .bind(4, sequence.isEmpty() ? QVariant() : QVariant(sequence))
            .bind(5,
                QString::fromLatin1(
                    cd.defaultOnNull || cd.identity.endsWith(QLatin1String("ON NULL")) ? "Y" : "N"))
            .bind(6, x.virtualSql.isEmpty() ? QVariant() : QVariant(x.virtualSql))
            .bind(7, QString::fromLatin1(cd.visibility == 2 ? "Y" : "N"))
            .run();
    return x;
}

// ALTER TABLE ... MODIFY c GENERATED ... AS IDENTITY (options): the generation and the sequence
// change; START WITH LIMIT VALUE moves the sequence past the column's highest value.
void LocalCatalog::modifyIdentity(const RelationInfo &rel, const ColumnDef &cd)
{
    const QString sequence = queryValue(m_db,
        QStringLiteral(
            "SELECT sequence_name FROM \"vm$column_attrs\" WHERE object_id = ? AND column_name = ? "
            "AND identity IS NOT NULL"),
        {rel.objectId, cd.name})
                                 .toString();
    if (sequence.isEmpty())
        fail(30673, QStringLiteral("column to be modified is not an identity column"));
    SqlStmt(m_db,
        QStringLiteral(
            "UPDATE \"vm$column_attrs\" SET identity = ?, default_on_null = ? WHERE object_id = ? AND "
            "column_name = ?"))
        .bindAll(cd.identity, QString::fromLatin1(cd.identity.endsWith(QLatin1String("ON NULL")) ? "Y" : "N"),
            rel.objectId, cd.name)
        .run();
    CreateSequence cs = *cd.identityOptions;
    cs.name = ObjectName {rel.owner, sequence, {}};
    cs.alter = true;
    createSequence(cs);
    std::optional<double> restart = cs.start;
    if (cs.startLimitValue) {
        const double inc = queryValue(m_db,
            QStringLiteral("SELECT increment_by FROM \"vm$sequences\" WHERE owner = ? AND sequence_name = ?"),
            {rel.owner, sequence})
                               .toDouble();
        const QVariant limit = queryValue(m_db,
            QStringLiteral("SELECT %1(%2) FROM %3")
                .arg(inc > 0 ? QStringLiteral("max") : QStringLiteral("min"), quoteIdent(cd.name),
                    quoteIdent(rel.storage)));
        if (limit.isValid() && !limit.isNull())
            restart = limit.toDouble() + inc;
    }
    if (restart) {
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$sequences\" SET start_with = ? WHERE owner = ? AND sequence_name = ?"))
            .bindAll(*restart, rel.owner, sequence)
            .run();
        // The numbers handed out so far are forgotten: the next starts at the new value.
        m_session.m_instance->dropSequenceCache(rel.owner + QLatin1Char('.') + sequence);
    }
}

void LocalCatalog::comment(const CommentStatement &c)
{
    const QString owner = ownerOf(c.table);
    auto rel = relationByName(owner, c.table.name);
    if (!rel)
        fail(942, QStringLiteral("table or view does not exist"));
    requireOwnOr(owner, "COMMENT ANY TABLE");
    if (c.onColumn)
        requireColumn(rel->columns, c.column);
    SqlStmt(m_db,
        QStringLiteral("DELETE FROM \"vm$comments\" WHERE owner = ? AND table_name = ? AND column_name IS ?"))
        .bind(1, owner)
        .bind(2, c.table.name)
        .bind(3, c.onColumn ? QVariant(c.column) : QVariant())
        .run();
    SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$comments\" VALUES (?,?,?,?)"))
        .bind(1, owner)
        .bind(2, c.table.name)
        .bind(3, c.onColumn ? QVariant(c.column) : QVariant())
        .bind(4, c.text.isEmpty() ? QVariant() : QVariant(c.text))
        .run();
}

void LocalCatalog::requireWritable(const RelationInfo &rel)
{
    if (rel.readOnly)
        fail(12081,
            QStringLiteral("update operation not allowed on table \"%1\".\"%2\"").arg(rel.owner, rel.name));
}

void LocalCatalog::truncate(const ObjectName &table)
{
    const QString owner = ownerOf(table);
    auto rel = relationByName(owner, table.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    requireOwnOr(owner, "DROP ANY TABLE");
    requireWritable(*rel);
    if (queryValue(m_db,
            QStringLiteral(
                "SELECT 1 FROM \"vm$constraints\" c JOIN \"vm$constraints\" p ON p.owner = c.r_owner "
                "AND p.constraint_name = c.r_constraint_name WHERE p.table_id = ? AND c.table_id <> ? AND "
                "c.status = 'ENABLED'"),
            {rel->objectId, rel->objectId})
            .isValid())
        fail(2266, QStringLiteral("unique/primary keys in table referenced by enabled foreign keys"));
    // TRUNCATE removes rows without firing the row checks of referencing tables.
    exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(rel->storage)));
}

// Makes a table's SQLite storage anew from the catalog: its columns with their NOT NULL, the
// enabled primary, unique and check constraints, the triggers of its enabled foreign keys (as
// child and as parent), and its other indexes and triggers as they were. Rows keep their rowids,
// so ROWIDs stay valid. Rows that break a constraint being enabled fail the statement with
// Oracle's "cannot validate" error and leave everything as it was.
void LocalCatalog::rebuildStorage(qint64 tableId)
{
    m_relations.clear();
    const QString owner
        = queryValue(m_db, QStringLiteral("SELECT owner FROM \"vm$tables\" WHERE object_id = ?"), {tableId})
              .toString();
    const QString table = queryValue(
        m_db, QStringLiteral("SELECT table_name FROM \"vm$tables\" WHERE object_id = ?"), {tableId})
                              .toString();
    auto rel = relationByName(owner, table);
    if (!rel)
        fail(942, QStringLiteral("table or view does not exist"));
    const QString storage = rel->storage;
    const QString fresh = storage + QStringLiteral("$rebuild");

    // Column definitions.
    QStringList defs, names;
    for (const ColumnInfo &c : rel->columns) {
        defs << quoteIdent(c.name) + QLatin1Char(' ') + affinity(c.type)
                + (c.virtualSql.isEmpty()
                        ? QString()
                        : QStringLiteral(" GENERATED ALWAYS AS (%1) VIRTUAL").arg(c.virtualSql))
                + (c.nullable ? QString() : QStringLiteral(" NOT NULL"));
        if (c.virtualSql.isEmpty())
            names << quoteIdent(c.name);
    }
    const QList<ConstraintRow> cons = constraintsOf(owner, table);
    QSet<QString> managedIndexes;
    for (const ConstraintRow &c : cons) {
        const QString tag = quoteIdent(owner + QLatin1Char('.') + c.name);
        managedIndexes.insert(owner + QLatin1Char('.') + c.name);
        if (!c.indexName.isEmpty())
            managedIndexes.insert(owner + QLatin1Char('.') + c.indexName);
        if (!c.enabled())
            continue;
        if (c.type == QLatin1String("P"))
            defs << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(tag, joinQuoted(c.columns));
        else if (c.type == QLatin1String("U"))
            defs << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(tag, joinQuoted(c.columns));
        else if (c.type == QLatin1String("C") && !c.search.isEmpty()
            && !(c.columns.size() == 1 && isNotNullCheck(c.type, c.search, c.columns.first()))) {
            const Statement probe = parseStatement(QStringLiteral("SELECT 1 FROM DUAL WHERE ") + c.search);
            defs << QStringLiteral("CONSTRAINT %1 CHECK (%2)")
                        .arg(tag,
                            translateColumnExpression(
                                *probe.select->where, rel->columns, *this, nullptr, c.search));
        }
    }

    // What hangs on the table and is not made from constraints: kept as it is.
    QStringList keep;
    SqlStmt extra(m_db,
        QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger') "
            "AND sql IS NOT NULL"));
    extra.bind(1, storage);
    while (extra.step()) {
        const QString name = extra.text(0);
        if (managedIndexes.contains(name) || name.startsWith(QLatin1String("ck$"))
            || name.startsWith(QLatin1String("nn$")) || name.startsWith(QLatin1String("fk$")))
            continue;
        keep << extra.text(1);
    }

    execSql(m_db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(fresh)));
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(fresh), defs.join(QStringLiteral(", "))));
        try {
            exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
                     .arg(quoteIdent(fresh), names.join(QStringLiteral(", ")), quoteIdent(storage)));
        } catch (const EngineError &e) {
            // Name the constraint the rows break, as Oracle does when it validates one.
            static const QRegularExpression named(
                QStringLiteral("(UNIQUE|CHECK) constraint failed: (?:index ')?([^' \\],]+)"));
            const auto m = named.match(e.text());
            exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(fresh)));
            if (e.text().contains(QLatin1String("NOT NULL")))
                fail(2296, QStringLiteral("cannot enable (%1.) - null values found").arg(owner));
            if (m.hasMatch() && m.captured(1) == QLatin1String("CHECK"))
                fail(2293,
                    QStringLiteral("cannot validate (%1) - check constraint violated").arg(m.captured(2)));
            if (m.hasMatch()) {
                QString which = m.captured(2);
                for (const ConstraintRow &c : cons)
                    if (c.type == QLatin1String("P") && which.startsWith(owner + QLatin1Char('.') + c.name))
                        fail(2437,
                            QStringLiteral("cannot validate (%1.%2) - primary key violated")
                                .arg(owner, c.name));
                for (const ConstraintRow &c : cons)
                    if (c.type == QLatin1String("U") && which.startsWith(owner + QLatin1Char('.') + c.name))
                        fail(2299,
                            QStringLiteral("cannot validate (%1.%2) - duplicate keys found")
                                .arg(owner, c.name));
                fail(2299, QStringLiteral("cannot validate (%1) - duplicate keys found").arg(which));
            }
            throw;
        }
        exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(storage)));
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(fresh), quoteIdent(storage)));
        for (const QString &sql : std::as_const(keep))
            exec(sql);
        remakeForeignKeyTriggers(owner, table, cons);
    } catch (...) {
        execSql(m_db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    execSql(m_db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    m_relations.clear();
}

void LocalCatalog::modifyColumns(const RelationInfo &rel, const std::vector<ColumnDef> &columns)
{
    for (const ColumnDef &cd : columns) {
        const ColumnInfo *old = nullptr;
        for (const ColumnInfo &ci : rel.columns)
            if (ci.name == cd.name)
                old = &ci;
        if (!old)
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(cd.name));
        if (!cd.identity.isEmpty()) {
            modifyIdentity(rel, cd);
            continue;
        }
        const QString col = quoteIdent(cd.name);
        const bool hasRows = queryValue(m_db,
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL LIMIT 1").arg(quoteIdent(rel.storage), col))
                                 .isValid();
        if (cd.hasType) {
            const OraType &t = cd.type;
            const OraType &o = old->type;
            const bool sameFamily = (t.isNumeric() && o.isNumeric())
                || (t.isCharacter() && o.isCharacter() && t.kind != OraType::Clob && o.kind != OraType::Clob)
                || t.kind == o.kind;
            if (!sameFamily && hasRows)
                fail(1439, QStringLiteral("column to be modified must be empty to change datatype"));
            if (t.isCharacter() && t.length > 0 && hasRows
                && queryValue(m_db,
                    QStringLiteral("SELECT 1 FROM %1 WHERE length(%2) > ? LIMIT 1")
                        .arg(quoteIdent(rel.storage), col),
                    {t.length})
                       .isValid())
                fail(1441, QStringLiteral("cannot decrease column length because some value is too big"));
            if (t.isNumeric() && o.isNumeric() && hasRows
                && ((t.precision > 0 && (o.precision <= 0 || t.precision < o.precision))
                    || (t.scale >= 0 && t.scale < o.scale)))
                fail(1440,
                    QStringLiteral("column to be modified must be empty to decrease precision or scale"));
            int dataLength = t.length;
            if (t.isNumeric())
                dataLength = 22;
            else if (t.kind == OraType::Date)
                dataLength = 7;
            SqlStmt(m_db,
                QStringLiteral(
                    "UPDATE \"vm$columns\" SET data_type = ?, data_length = ?, data_precision = ?, "
                    "data_scale = ?, "
                    "char_used = ?, char_length = ?, type_text = ? WHERE object_id = ? AND column_name = ?"))
                .bind(1, t.name())
                .bind(2, dataLength)
                .bind(
                    3, t.precision >= 0 && t.kind != OraType::Timestamp ? QVariant(t.precision) : QVariant())
                .bind(4, t.kind == OraType::Number && t.scale != -1 ? QVariant(t.scale) : QVariant())
                .bind(5,
                    t.isCharacter() && t.kind != OraType::Clob && t.kind != OraType::Long
                        ? QVariant(t.lengthInCharacters() ? QStringLiteral("C") : QStringLiteral("B"))
                        : QVariant())
                .bind(6, t.isCharacter() ? t.length : 0)
                .bind(7, t.sqlText())
                .bind(8, rel.objectId)
                .bind(9, cd.name)
                .run();
        }
        if (cd.defaultExpr) {
            const QString dflt
                = translateColumnExpression(*cd.defaultExpr, {}, *this, nullptr, cd.defaultText);
            SqlStmt(m_db,
                QStringLiteral("UPDATE \"vm$columns\" SET data_default = ?, default_sqlite = ? WHERE "
                               "object_id = ? AND column_name = ?"))
                .bindAll(cd.defaultText, dflt, rel.objectId, cd.name)
                .run();
        }
        bool notNull = false;
        for (const ConstraintDef &c : cd.constraints) {
            if (c.kind == ConstraintDef::NotNull) {
                notNull = true;
                if (!old->nullable)
                    fail(1442, QStringLiteral("column to be modified to NOT NULL is already NOT NULL"));
                recordConstraint(rel.owner, constraintName(c), c, rel.objectId, rel.name);
            } else {
                recordConstraint(rel.owner, constraintName(c), c, rel.objectId, rel.name);
            }
        }
        if (notNull)
            SqlStmt(m_db,
                QStringLiteral(
                    "UPDATE \"vm$columns\" SET nullable = 'N' WHERE object_id = ? AND column_name = ?"))
                .bindAll(rel.objectId, cd.name)
                .run();
        if (cd.explicitNull) {
            if (old->nullable)
                fail(1451, QStringLiteral("column to be modified to NULL cannot be modified to NULL"));
            for (const ConstraintRow &c : constraintsOf(rel.owner, rel.name))
                if (c.type == QLatin1String("P") && c.columns.contains(cd.name) && c.enabled())
                    fail(1451, QStringLiteral("column to be modified to NULL cannot be modified to NULL"));
            SqlStmt(m_db,
                QStringLiteral("DELETE FROM \"vm$cons_columns\" WHERE owner = ? AND constraint_name IN "
                               "(SELECT constraint_name FROM "
                               "\"vm$constraints\" WHERE owner = ? AND table_id = ? AND constraint_type = "
                               "'C' AND search_condition = ?)"))
                .bindAll(rel.owner, rel.owner, rel.objectId, QString(col + QStringLiteral(" IS NOT NULL")))
                .run();
            SqlStmt(m_db,
                QStringLiteral("DELETE FROM \"vm$constraints\" WHERE owner = ? AND table_id = ? AND "
                               "constraint_type = 'C' AND search_condition = ?"))
                .bindAll(rel.owner, rel.objectId, QString(col + QStringLiteral(" IS NOT NULL")))
                .run();
            SqlStmt(m_db,
                QStringLiteral(
                    "UPDATE \"vm$columns\" SET nullable = 'Y' WHERE object_id = ? AND column_name = ?"))
                .bindAll(rel.objectId, cd.name)
                .run();
        }
    }
    rebuildStorage(rel.objectId);
}

void LocalCatalog::dropColumns(const RelationInfo &rel, const QStringList &names, bool cascade)
{
    for (const QString &name : names) {
        bool found = false;
        for (const ColumnInfo &ci : rel.columns)
            found = found || ci.name == name;
        if (!found)
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(name));
    }
    if (names.size() >= rel.columns.size())
        fail(12983, QStringLiteral("cannot drop all columns in a table"));
    for (ConstraintRow c : constraintsOf(rel.owner, rel.name)) {
        if (c.type == QLatin1String("C") && c.columns.isEmpty() && !c.search.isEmpty()) {
            // A check names its columns in its condition.
            const Statement probe = parseStatement(QStringLiteral("SELECT 1 FROM DUAL WHERE ") + c.search);
            std::function<void(const Expr *)> collect = [&](const Expr *e) {
                if (!e)
                    return;
                if (e->kind == Expr::Column && !e->parts.isEmpty() && !c.columns.contains(e->parts.last()))
                    c.columns << e->parts.last();
                for (const auto &a : e->args)
                    collect(a.get());
                collect(e->elseExpr.get());
            };
            collect(probe.select->where.get());
        }
        bool uses = false;
        for (const QString &n : names)
            uses = uses || c.columns.contains(n);
        if (!uses)
            continue;
        bool all = true;
        for (const QString &col : c.columns)
            all = all && names.contains(col);
        if (!all)
            fail(12991, QStringLiteral("column is referenced in a multi-column constraint"));
        if ((c.type == QLatin1String("P") || c.type == QLatin1String("U")) && !cascade
            && queryValue(m_db,
                QStringLiteral("SELECT 1 FROM \"vm$constraints\" WHERE constraint_type = 'R' AND r_owner = ? "
                               "AND r_constraint_name = ?"),
                {rel.owner, c.name})
                   .isValid())
            fail(12992, QStringLiteral("cannot drop parent key column"));
        dropConstraintRows(rel.owner, c.name, true);
    }
    // Indexes on a dropped column go with it.
    SqlStmt ix(m_db,
        QStringLiteral("SELECT DISTINCT i.object_id, i.owner, i.index_name FROM \"vm$indexes\" i JOIN "
                       "\"vm$ind_columns\" c "
                       "ON c.index_id = i.object_id WHERE i.table_id = ? AND c.column_name IN (SELECT value "
                       "FROM json_each(?))"));
    ix.bindAll(rel.objectId, jsonList(names));
    QList<QPair<qint64, QString>> indexes;
    while (ix.step())
        indexes << qMakePair(ix.integer(0), ix.text(1) + QLatin1Char('.') + ix.text(2));
    for (const auto &i : std::as_const(indexes)) {
        exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(i.second)));
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE object_id = ?"))
            .bind(1, i.first)
            .run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?"))
            .bind(1, i.first)
            .run();
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?"))
            .bind(1, i.first)
            .run();
    }
    for (const QString &name : names) {
        SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ? AND column_name = ?"))
            .bindAll(rel.objectId, name)
            .run();
        SqlStmt(m_db,
            QStringLiteral(
                "DELETE FROM \"vm$comments\" WHERE owner = ? AND table_name = ? AND column_name = ?"))
            .bindAll(rel.owner, rel.name, name)
            .run();
    }
    invalidateDependents(rel.objectId);
    // Column numbers close up, as Oracle shows them after a drop.
    exec(QStringLiteral("UPDATE \"vm$columns\" SET column_id = -column_id WHERE object_id = %1")
             .arg(rel.objectId));
    exec(QStringLiteral("UPDATE \"vm$columns\" SET column_id = (SELECT count(*) FROM \"vm$columns\" c2 WHERE "
                        "c2.object_id = \"vm$columns\".object_id "
                        "AND c2.column_id >= \"vm$columns\".column_id) WHERE object_id = %1")
             .arg(rel.objectId));
    rebuildStorage(rel.objectId);
}

void LocalCatalog::alterTableOptions(const RelationInfo &rel, const AlterTable &at)
{
    if (alterPartition(rel, at))
        return;
    if (at.action == AlterTable::EnableAllTriggers || at.action == AlterTable::DisableAllTriggers) {
        setTableTriggersEnabled(m_db, rel.owner, rel.name, at.action == AlterTable::EnableAllTriggers);
        return;
    }
    // Physical attributes, storage, logging, parallel ... of the table itself.
    const QString oldText = queryValue(
        m_db, QStringLiteral("SELECT options FROM \"vm$tables\" WHERE object_id = ?"), {rel.objectId})
                                .toString();
    const OptionList merged = mergeOptions(readOptions(oldText), externalChanges(rel, at.options));
    const QString ts = optionOf(at.options, QStringLiteral("TABLESPACE"));
    SqlStmt(m_db,
        QStringLiteral("UPDATE \"vm$tables\" SET options = ?, tablespace_name = coalesce(?, tablespace_name) "
                       "WHERE object_id = ?"))
        .bindAll(writeOptions(merged), ts.isEmpty() ? QVariant() : QVariant(ts), rel.objectId)
        .run();
}

// The changes of an ALTER TABLE with an external table's DEFAULT DIRECTORY, LOCATION or ACCESS
// PARAMETERS written into its EXTERNAL definition, the other parts kept; READ ONLY checked
// against the kind of table.
OptionList LocalCatalog::externalChanges(const RelationInfo &rel, const OptionList &changes)
{
    SqlStmt t(m_db,
        QStringLiteral("SELECT ora_opt(options, 'ORGANIZATION', NULL) = 'EXTERNAL', temporary, "
                       "ora_external(options, 'TYPE'), ora_external(options, 'DEFAULT DIRECTORY'), "
                       "ora_external(options, 'ACCESS PARAMETERS'), ora_external(options, 'LOCATION') "
                       "FROM \"vm$tables\" WHERE object_id = ?"));
    t.bind(1, rel.objectId);
    t.step();
    const bool external = t.integer(0) == 1;
    QString directory = t.text(3), access = t.text(4), location = t.text(5);
    OptionList out;
    bool rewritten = false;
    for (const auto &c : changes) {
        if (c.first == QLatin1String("READ_ONLY") || c.first == QLatin1String("READ_WRITE")) {
            if (external)
                fail(30657, QStringLiteral("operation not supported on external organized table"));
            if (t.text(1) == QLatin1String("Y"))
                fail(14451, QStringLiteral("unsupported feature with temporary table"));
        }
        const bool part = c.first == QLatin1String("DEFAULT DIRECTORY")
            || c.first == QLatin1String("LOCATION") || c.first == QLatin1String("ACCESS PARAMETERS");
        if (!part) {
            out << c;
            continue;
        }
        if (!external)
            fail(1735, QStringLiteral("invalid ALTER TABLE option"));
        rewritten = true;
        if (c.first == QLatin1String("DEFAULT DIRECTORY"))
            directory = c.second;
        else if (c.first == QLatin1String("LOCATION"))
            location = c.second.mid(1).chopped(1).trimmed();
        else
            access = c.second.mid(1).chopped(1).trimmed();
    }
    if (rewritten) {
        QString def = QStringLiteral("(TYPE ") + t.text(2);
        if (!directory.isEmpty())
            def += QStringLiteral(" DEFAULT DIRECTORY ") + directory;
        if (!access.isEmpty())
            def += QStringLiteral(" ACCESS PARAMETERS (") + access + QLatin1Char(')');
        if (!location.isEmpty())
            def += QStringLiteral(" LOCATION (") + location + QLatin1Char(')');
        out << qMakePair(QStringLiteral("EXTERNAL"), def + QLatin1Char(')'));
    }
    return out;
}

void LocalCatalog::analyze(
    const QString &kind, const ObjectName &name, const QString &partition, const QString &action)
{
    const QString owner = ownerOf(name);
    if (kind == QLatin1String("INDEX")) {
        const QVariant id = queryValue(m_db,
            QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE owner = ? AND index_name = ?"),
            {owner, name.name});
        if (!id.isValid())
            fail(1418, QStringLiteral("specified index does not exist"));
        requireOwnOr(owner, "ANALYZE ANY");
        if (action == QLatin1String("DELETE"))
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$index_stats\" WHERE object_id = ?"))
                .bindAll(id)
                .run();
        else if (action != QLatin1String("VALIDATE"))
            analyzeIndex(id.toLongLong());
        return;
    }
    if (kind != QLatin1String("TABLE")) {
        // Cluster statistics are not kept; the cluster must exist all the same.
        if (!queryValue(m_db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
                {owner, name.name, kind})
                 .isValid())
            fail(kind == QLatin1String("INDEX") ? 1418 : 942,
                kind == QLatin1String("INDEX") ? QStringLiteral("specified index does not exist")
                                               : QStringLiteral("table or view does not exist"));
        return;
    }
    auto rel = relationByName(owner, name.name);
    if (!rel || rel->kind != RelationInfo::Table)
        fail(942, QStringLiteral("table or view does not exist"));
    requireOwnOr(owner, "ANALYZE ANY");
    if (action == QLatin1String("VALIDATE"))
        return;
    QString where;
    if (!partition.isEmpty()) {
        where = partitionCondition(*rel, partition);
        if (where.isEmpty())
            where = QStringLiteral("1");
    }
    if (action == QLatin1String("DELETE")) {
        if (partition.isEmpty()) {
            SqlStmt(m_db, QStringLiteral("DELETE FROM \"vm$table_stats\" WHERE object_id = ?"))
                .bind(1, rel->objectId)
                .run();
            SqlStmt(m_db,
                QStringLiteral("DELETE FROM \"vm$index_stats\" WHERE object_id IN (SELECT object_id FROM "
                               "\"vm$indexes\" WHERE table_id = ?)"))
                .bind(1, rel->objectId)
                .run();
        } else
            SqlStmt(m_db,
                QStringLiteral("UPDATE \"vm$partitions\" SET num_rows = NULL, last_analyzed = NULL WHERE "
                               "object_id = ? AND partition_name = ?"))
                .bindAll(rel->objectId, partition)
                .run();
        return;
    }
    // Rows and their average length (the bytes of every value plus Oracle's row and column
    // overhead); blocks as 8 KB blocks filled to PCTFREE 10.
    QStringList lengths;
    for (const ColumnInfo &c : rel->columns)
        lengths << QStringLiteral("coalesce(length(CAST(%1 AS BLOB)), 0) + 1").arg(quoteIdent(c.name));
    SqlStmt st(m_db,
        QStringLiteral("SELECT count(*), avg(%1) FROM %2%3")
            .arg(lengths.isEmpty() ? QStringLiteral("0") : lengths.join(QStringLiteral(" + ")),
                quoteIdent(rel->storage), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    st.step();
    const qint64 rows = st.integer(0);
    const qint64 avgLen = rows ? qint64(st.value(1).toDouble() + 3.5) : 0;
    const qint64 blocks = rows ? (rows * avgLen) / 7372 + 1 : 0;
    if (!partition.isEmpty()) {
        SqlStmt(m_db,
            QStringLiteral("UPDATE \"vm$partitions\" SET num_rows = ?, last_analyzed = ? WHERE object_id = ? "
                           "AND partition_name = ?"))
            .bindAll(rows, catalogTime(), rel->objectId, partition)
            .run();
        return;
    }
    SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$table_stats\" VALUES (?,?,?,?,?,?,?)"))
        .bindAll(rel->objectId, rows, blocks, 0, avgLen, rows, catalogTime())
        .run();
    // ANALYZE TABLE analyzes the table's indexes as well, as Oracle's does.
    SqlStmt indexes(m_db, QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE table_id = ?"));
    indexes.bind(1, rel->objectId);
    QList<qint64> ids;
    while (indexes.step())
        ids << indexes.integer(0);
    for (qint64 id : std::as_const(ids))
        analyzeIndex(id);
}

// An index's statistics from its table's rows: the entries (rows whose key is not all NULL),
// distinct keys, and leaf blocks of 8 KB holding the keys with Oracle's entry overhead; one
// branch level once the leaves need more than one block.
void LocalCatalog::analyzeIndex(qint64 indexId)
{
    SqlStmt t(m_db,
        QStringLiteral("SELECT o.owner, o.object_name FROM \"vm$indexes\" i JOIN \"vm$objects\" o ON "
                       "o.object_id = i.table_id WHERE i.object_id = ?"));
    t.bind(1, indexId);
    if (!t.step())
        return; // the index of a cluster: no rows of its own
    const auto rel = relationByName(t.text(0), t.text(1));
    if (!rel)
        return;
    QStringList keys;
    SqlStmt c(m_db,
        QStringLiteral(
            "SELECT column_name FROM \"vm$ind_columns\" WHERE index_id = ? ORDER BY column_position"));
    c.bind(1, indexId);
    while (c.step())
        for (const ColumnInfo &ci : rel->columns)
            if (ci.name == c.text(0))
                keys << quoteIdent(ci.name);
    qint64 rows = 0, distinct = 0, keyBytes = 0;
    if (!keys.isEmpty()) {
        QStringList notNull, lengths;
        for (const QString &k : std::as_const(keys)) {
            notNull << k + QStringLiteral(" IS NOT NULL");
            lengths << QStringLiteral("coalesce(length(CAST(%1 AS BLOB)), 0) + 1").arg(k);
        }
        const QString from = QStringLiteral("FROM %1 WHERE %2")
                                 .arg(quoteIdent(rel->storage), notNull.join(QStringLiteral(" OR ")));
        SqlStmt st(m_db,
            QStringLiteral(
                "SELECT count(*), coalesce(sum(%1), 0), (SELECT count(*) FROM (SELECT DISTINCT %2 %3)) %3")
                .arg(lengths.join(QStringLiteral(" + ")), keys.join(QStringLiteral(", ")), from));
        st.step();
        rows = st.integer(0);
        keyBytes = st.integer(1);
        distinct = st.integer(2);
    }
    const qint64 leaves = rows ? (keyBytes + rows * 12) / 7200 + 1 : 0;
    const qint64 tableBlocks = queryValue(
        m_db, QStringLiteral("SELECT blocks FROM \"vm$table_stats\" WHERE object_id = ?"), {rel->objectId})
                                   .toLongLong();
    SqlStmt(m_db, QStringLiteral("INSERT OR REPLACE INTO \"vm$index_stats\" VALUES (?,?,?,?,?,?,?,?)"))
        .bindAll(indexId, leaves > 1 ? 1 : 0, leaves, distinct,
            rows ? std::max<qint64>(1, std::min(rows, tableBlocks)) : 0, rows, rows, catalogTime())
        .run();
}

} // namespace engine
