// Clusters (see CodeDdl.h): CREATE CLUSTER with its key columns and index or hash options,
// CREATE INDEX ... ON CLUSTER, DROP CLUSTER [INCLUDING TABLES], and the key columns a clustered
// table records (ALL_CLUSTERS, ALL_CLU_COLUMNS, ALL_CLUSTER_HASH_EXPRESSIONS). Storage options
// are checked and recorded; rows are not stored together.
#include "engine/ddl/CodeDdlInternal.h"

#include "engine/catalog/LocalCatalog.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/SqliteUtil.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/sql/SqlStatement.h"

#include <QSet>

namespace engine {
namespace codeddl {

namespace {

// Option text as the table code records it ("PCTFREE 20 STORAGE (INITIAL 64K NEXT 1M)"), size
// units checked as Oracle checks them.
QString optionText(const Lexed &lx, size_t from, size_t to)
{
    const auto &t = lx.tokens();
    QString out;
    for (size_t i = from; i < to; ++i) {
        const Token &k = t[i];
        const bool unit
            = k.type == Token::Ident && i > from && t[i - 1].type == Token::Number && !k.spaceBefore;
        if (unit
            && !(k.isWord("K") || k.isWord("M") || k.isWord("G") || k.isWord("T") || k.isWord("P")
                || k.isWord("E")))
            fail(922, QStringLiteral("missing or invalid option"));
        if (!out.isEmpty() && !unit && !k.isOp(")") && !(i > from && t[i - 1].isOp("(")))
            out += QLatin1Char(' ');
        out += k.text;
    }
    return out;
}

// The options that end the expression of HASH IS.
const QSet<QString> &hashExpressionEnds()
{
    static const QSet<QString> s = {QStringLiteral("SIZE"), QStringLiteral("TABLESPACE"),
        QStringLiteral("PCTFREE"), QStringLiteral("PCTUSED"), QStringLiteral("INITRANS"),
        QStringLiteral("MAXTRANS"), QStringLiteral("STORAGE"), QStringLiteral("HASHKEYS"),
        QStringLiteral("LOGGING"), QStringLiteral("NOLOGGING"), QStringLiteral("CACHE"),
        QStringLiteral("NOCACHE"), QStringLiteral("PARALLEL"), QStringLiteral("NOPARALLEL")};
    return s;
}

qint64 nextPrime(qint64 n)
{
    auto prime = [](qint64 v) {
        if (v < 2)
            return false;
        for (qint64 d = 2; d * d <= v; ++d)
            if (v % d == 0)
                return false;
        return true;
    };
    while (!prime(n))
        ++n;
    return n;
}

qint64 sizeBytes(const QString &text)
{
    QString s = text.toUpper();
    qint64 mult = 1;
    static const char units[] = {'K', 'M', 'G', 'T'};
    for (int i = 0; i < 4; ++i)
        if (s.endsWith(QLatin1Char(units[i]))) {
            mult = qint64(1) << (10 * (i + 1));
            s.chop(1);
        }
    return s.toLongLong() * mult;
}

void dropClusterIndex(sqlite3 *db, qint64 clusterId)
{
    SqlStmt idx(db,
        QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE table_id = ? AND index_type = 'CLUSTER'"));
    idx.bindAll(clusterId);
    QList<qint64> ids;
    while (idx.step())
        ids << idx.integer(0);
    for (qint64 i : ids) {
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?")).bindAll(i).run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE object_id = ?")).bindAll(i).run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(i).run();
    }
}

} // namespace

void createCluster(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    requireCreate(x, owner, QStringLiteral("CLUSTER"));
    if (nameTaken(db, owner, d.name))
        fail(955, QStringLiteral("name is already used by an existing object"));
    Lexed lx(d.text);
    TokenCursor c(lx.tokens());
    c.seek(2);
    QString o, n;
    ownerAndName(c, o, n);
    if (!c.acceptOp("("))
        fail(906, QStringLiteral("missing left parenthesis"));
    struct Col
    {
        QString name;
        OraType type;
    };
    QList<Col> cols;
    do {
        Col col;
        col.name = c.name();
        for (const Col &other : cols)
            if (other.name == col.name)
                fail(957, QStringLiteral("duplicate column name"));
        const size_t from = c.index();
        skipTo(c, [](const TokenCursor &k) { return k.op(",") || k.op(")") || k.word("SORT"); });
        col.type = parseOraType(joinTokens(lx.tokens(), from, c.index()).toUpper());
        if (col.type.kind == OraType::Unknown)
            fail(902, QStringLiteral("invalid datatype"));
        c.acceptWord("SORT");
        cols << col;
    } while (c.acceptOp(","));
    if (!c.acceptOp(")"))
        fail(907, QStringLiteral("missing right parenthesis"));
    if (cols.size() > 32)
        fail(1794, QStringLiteral("maximum number of cluster columns is 32"));
    QString tablespace, hashExpr;
    qint64 keySize = -1, hashKeys = -1;
    bool index = false, single = false;
    QStringList options;
    static const QStringList numeric = {QStringLiteral("PCTFREE"), QStringLiteral("PCTUSED"),
        QStringLiteral("INITRANS"), QStringLiteral("MAXTRANS")};
    static const QStringList flags = {QStringLiteral("LOGGING"), QStringLiteral("NOLOGGING"),
        QStringLiteral("CACHE"), QStringLiteral("NOCACHE"), QStringLiteral("NOPARALLEL"),
        QStringLiteral("ROWDEPENDENCIES"), QStringLiteral("NOROWDEPENDENCIES")};
    while (!c.atEnd() && !c.op(";")) {
        const size_t from = c.index();
        const QString w = c.peek().type == Token::Ident ? c.peek().str() : QString();
        if (numeric.contains(w)) {
            c.next();
            if (c.peek().type != Token::Number)
                fail(922, QStringLiteral("missing or invalid option"));
            c.next();
            options << optionText(lx, from, c.index());
        } else if (w == QLatin1String("SIZE")) {
            c.next();
            if (c.peek().type != Token::Number)
                fail(922, QStringLiteral("missing or invalid option"));
            c.next();
            if (c.peek().type == Token::Ident && !c.peek().spaceBefore)
                c.next();
            keySize = sizeBytes(optionText(lx, from + 1, c.index()));
        } else if (w == QLatin1String("TABLESPACE")) {
            c.next();
            tablespace = c.name();
            options << QStringLiteral("TABLESPACE ") + tablespace;
        } else if (w == QLatin1String("STORAGE")) {
            c.next();
            if (!c.op("("))
                fail(906, QStringLiteral("missing left parenthesis"));
            c.next();
            skipTo(c, [](const TokenCursor &k) { return k.op(")"); });
            if (!c.acceptOp(")"))
                fail(907, QStringLiteral("missing right parenthesis"));
            options << optionText(lx, from, c.index());
        } else if (w == QLatin1String("INDEX")) {
            c.next();
            index = true;
        } else if (w == QLatin1String("SINGLE")) {
            c.next();
            c.expectWord("TABLE", 922, "missing or invalid option");
            single = true;
        } else if (w == QLatin1String("HASHKEYS")) {
            c.next();
            if (c.peek().type != Token::Number)
                fail(922, QStringLiteral("missing or invalid option"));
            hashKeys = c.next().str().toLongLong();
        } else if (w == QLatin1String("HASH")) {
            c.next();
            c.expectWord("IS", 922, "missing or invalid option");
            const size_t e = c.index();
            skipTo(c, [](const TokenCursor &k) {
                return k.op(";")
                    || (k.peek().type == Token::Ident && hashExpressionEnds().contains(k.peek().str()));
            });
            if (c.index() == e)
                fail(936, QStringLiteral("missing expression"));
            hashExpr = c.source(lx.text, e, c.index()).toString();
        } else if (w == QLatin1String("PARALLEL")) {
            c.next();
            if (c.peek().type == Token::Number)
                c.next();
            options << optionText(lx, from, c.index());
        } else if (flags.contains(w)) {
            c.next();
            options << w;
        } else {
            fail(922, QStringLiteral("missing or invalid option"));
        }
    }
    c.endOfStatement(922, "missing or invalid option");
    if ((index && hashKeys >= 0) || ((single || !hashExpr.isEmpty()) && hashKeys < 0) || hashKeys == 0)
        fail(922, QStringLiteral("missing or invalid option"));
    if (!hashExpr.isEmpty() && cols.size() > 1)
        fail(2455, QStringLiteral("The number of cluster key column must be 1"));
    if (tablespace.isEmpty())
        tablespace = queryValue(
            db, QStringLiteral("SELECT default_tablespace FROM \"vm$users\" WHERE username = ?"), {owner})
                         .toString();
    if (tablespace.isEmpty())
        tablespace = QStringLiteral("USERS");
    const bool hash = hashKeys > 0;
    QString function;
    if (hash) {
        const QString expr = hashExpr.trimmed().toUpper();
        function = hashExpr.isEmpty()   ? QStringLiteral("DEFAULT2")
            : expr == cols.first().name ? QStringLiteral("COLUMN")
                                        : QStringLiteral("HASH EXPRESSION");
    }
    const qint64 id = recordNewObject(db, owner, d.name, QStringLiteral("CLUSTER"));
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$clusters\" VALUES (?,?,?,?,?,?,?,?,?)"))
        .bind(1, id)
        .bind(2, tablespace)
        .bind(3, hash ? QStringLiteral("HASH") : QStringLiteral("INDEX"))
        .bind(4, nullIfEmpty(function))
        .bind(5, hash ? nextPrime(hashKeys) : 0)
        .bind(6, keySize < 0 ? QVariant() : QVariant(keySize))
        .bind(7, single ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(8, nullIfEmpty(hashExpr))
        .bind(9, options.join(QLatin1Char(' ')))
        .run();
    for (int i = 0; i < cols.size(); ++i) {
        const OraType &t = cols[i].type;
        SqlStmt(db,
            QStringLiteral(
                "INSERT INTO \"vm$columns\" (object_id, column_id, column_name, data_type, data_length, "
                "data_precision, "
                "data_scale, nullable, char_used, char_length, type_text) VALUES (?,?,?,?,?,?,?,'Y',?,?,?)"))
            .bind(1, id)
            .bind(2, i + 1)
            .bind(3, cols[i].name)
            .bind(4, t.name())
            .bind(5,
                t.isNumeric()                 ? 22
                    : t.kind == OraType::Date ? 7
                                              : t.length)
            .bind(6, t.precision >= 0 && t.kind != OraType::Timestamp ? QVariant(t.precision) : QVariant())
            .bind(7, t.kind == OraType::Number && t.scale != -1 ? QVariant(t.scale) : QVariant())
            .bind(8,
                t.isCharacter() ? QVariant(t.charSemantics ? QStringLiteral("C") : QStringLiteral("B"))
                                : QVariant())
            .bind(9, t.isCharacter() ? t.length : 0)
            .bind(10, t.sqlText())
            .run();
    }
}

void createClusterIndex(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QString clusterOwner = d.clusterOwner.isEmpty() ? x.env.schema : d.clusterOwner;
    const QVariant cluster = objectId(db, clusterOwner, d.clusterName, QStringLiteral("CLUSTER"));
    if (!cluster.isValid())
        fail(943, QStringLiteral("cluster does not exist"));
    requireUser(x, owner);
    if ((owner != x.env.user || clusterOwner != x.env.user)
        && !x.catalog.hasSystemPrivilege(QStringLiteral("CREATE ANY INDEX")))
        fail(1031, QStringLiteral("insufficient privileges"));
    if (queryValue(
            db, QStringLiteral("SELECT cluster_type FROM \"vm$clusters\" WHERE object_id = ?"), {cluster})
            .toString()
        == QLatin1String("HASH"))
        fail(2034, QStringLiteral("cannot create an index on a hash cluster"));
    if (queryValue(db,
            QStringLiteral("SELECT 1 FROM \"vm$indexes\" WHERE table_id = ? AND index_type = 'CLUSTER'"),
            {cluster})
            .isValid())
        fail(2033, QStringLiteral("a cluster index for this cluster already exists"));
    if (objectId(db, owner, d.name, QStringLiteral("INDEX")).isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
    Lexed lx(d.text);
    TokenCursor c(lx.tokens());
    while (!c.atEnd() && !c.word("CLUSTER"))
        c.next();
    c.next();
    QString o, n;
    ownerAndName(c, o, n);
    const size_t from = c.index();
    QString tablespace;
    while (!c.atEnd() && !c.op(";")) {
        if (c.acceptWord("TABLESPACE"))
            tablespace = c.name();
        else
            c.next();
    }
    const size_t to = c.index();
    c.endOfStatement();
    if (tablespace.isEmpty())
        tablespace = queryValue(
            db, QStringLiteral("SELECT tablespace_name FROM \"vm$clusters\" WHERE object_id = ?"), {cluster})
                         .toString();
    const qint64 id = recordNewObject(db, owner, d.name, QStringLiteral("INDEX"));
    SqlStmt(db,
        QStringLiteral("INSERT INTO \"vm$indexes\" (object_id, owner, index_name, table_owner, table_name, "
                       "table_id, uniqueness, "
                       "index_type, tablespace_name, options, generated) VALUES "
                       "(?,?,?,?,?,?,'NONUNIQUE','CLUSTER',?,?,'N')"))
        .bindAll(
            id, owner, d.name, clusterOwner, d.clusterName, cluster, tablespace, optionText(lx, from, to))
        .run();
    SqlStmt cols(db,
        QStringLiteral(
            "SELECT column_id, column_name FROM \"vm$columns\" WHERE object_id = ? ORDER BY column_id"));
    cols.bindAll(cluster);
    while (cols.step())
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$ind_columns\" VALUES (?, ?, ?, NULL, 'ASC')"))
            .bindAll(id, cols.integer(0), cols.text(1))
            .run();
}

void dropCluster(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QString &kind = d.objectType;
    const QVariant id = objectId(db, owner, d.name, kind);
    if (!id.isValid())
        fail(943, QStringLiteral("cluster does not exist"));
    requireOwnOr(x, owner, QStringLiteral("DROP ANY CLUSTER"));
    SqlStmt tabs(db,
        QStringLiteral(
            "SELECT DISTINCT table_name FROM \"vm$clu_columns\" WHERE owner = ? AND cluster_name = ?"));
    tabs.bindAll(owner, d.name);
    QStringList tables;
    while (tabs.step())
        tables << tabs.text(0);
    if (!tables.isEmpty() && !d.includingTables)
        fail(951, QStringLiteral("cluster not empty"));
    for (const QString &t : tables) {
        if (objectId(db, owner, t, QStringLiteral("TABLE")).isValid()) {
            DropStatement ds;
            ds.objectType = QStringLiteral("TABLE");
            ds.name = ObjectName {owner, t, {}};
            ds.cascade = d.cascadeConstraints;
            x.catalog.drop(ds);
            dropTableTriggers(db, owner, t);
            invalidateDependents(db, owner, t);
        }
    }
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$clu_columns\" WHERE owner = ? AND cluster_name = ?"))
        .bindAll(owner, d.name)
        .run();
    dropClusterIndex(db, id.toLongLong());
    clearObject(db, id.toLongLong(), false);
}

} // namespace codeddl

// ---------------------------------------------------------------- for the table code

using namespace codeddl;

void recordClusterTable(sqlite3 *db, const QString &owner, const QString &cluster, const QString &table,
    const QStringList &tableColumns)
{
    SqlStmt cl(db,
        QStringLiteral("SELECT o.object_id, c.single_table FROM \"vm$objects\" o JOIN \"vm$clusters\" c ON "
                       "c.object_id = o.object_id "
                       "WHERE o.owner = ? AND o.object_name = ? AND o.object_type = 'CLUSTER'"));
    cl.bindAll(owner, cluster);
    if (!cl.step())
        fail(943, QStringLiteral("cluster does not exist"));
    const qint64 id = cl.integer(0);
    if (cl.text(1) == QLatin1String("Y")
        && queryValue(db,
            QStringLiteral(
                "SELECT 1 FROM \"vm$clu_columns\" WHERE owner = ? AND cluster_name = ? AND table_name <> ?"),
            {owner, cluster, table})
               .isValid())
        fail(25136, QStringLiteral("this cluster can contain only one table"));
    SqlStmt key(
        db, QStringLiteral("SELECT column_name FROM \"vm$columns\" WHERE object_id = ? ORDER BY column_id"));
    key.bindAll(id);
    QStringList keyColumns;
    while (key.step())
        keyColumns << key.text(0);
    if (keyColumns.size() != tableColumns.size())
        fail(944, QStringLiteral("insufficient number of clustered columns"));
    SqlStmt(db,
        QStringLiteral(
            "DELETE FROM \"vm$clu_columns\" WHERE owner = ? AND cluster_name = ? AND table_name = ?"))
        .bindAll(owner, cluster, table)
        .run();
    for (int i = 0; i < keyColumns.size(); ++i)
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$clu_columns\" VALUES (?, ?, ?, ?, ?, ?)"))
            .bindAll(owner, cluster, keyColumns[i], table, tableColumns[i], i + 1)
            .run();
}

} // namespace engine
