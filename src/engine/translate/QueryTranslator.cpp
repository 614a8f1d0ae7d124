// The translator's queries: name resolution of tables and columns, query blocks, set operators,
// ORDER BY, ROWNUM limits, and the conditions the query blocks share.
#include "engine/translate/TranslatorBase.h"

#include <QRegularExpression>

#include <functional>

namespace engine::translator_impl {

void splitConjuncts(const Expr *e, std::vector<const Expr *> &out)
{
    if (e->kind == Expr::Binary && e->op == ExprOp::And) {
        splitConjuncts(e->args[0].get(), out);
        splitConjuncts(e->args[1].get(), out);
    } else {
        out.push_back(e);
    }
}

bool hasOuterJoinMark(const Expr *e)
{
    if (e->kind == Expr::Column)
        return e->outerJoin;
    if (e->kind == Expr::Subquery || e->kind == Expr::Exists)
        return false;
    for (const auto &a : e->args)
        if (hasOuterJoinMark(a.get()))
            return true;
    return e->elseExpr && hasOuterJoinMark(e->elseExpr.get());
}

void collectOuterJoinAliases(const Expr *e, QStringList &marked, QStringList &plain)
{
    if (e->kind == Expr::Column) {
        const QString qual = e->parts.size() >= 2 ? e->parts[e->parts.size() - 2] : QString();
        QStringList &into = e->outerJoin ? marked : plain;
        if (!into.contains(qual))
            into << qual;
        return;
    }
    if (e->kind == Expr::Subquery || e->kind == Expr::Exists)
        return;
    for (const auto &a : e->args)
        collectOuterJoinAliases(a.get(), marked, plain);
    if (e->elseExpr)
        collectOuterJoinAliases(e->elseExpr.get(), marked, plain);
}

bool containsKind(const Expr *e, Expr::Kind kind)
{
    if (!e)
        return false;
    if (e->kind == kind)
        return true;
    for (const auto &a : e->args)
        if (containsKind(a.get(), kind))
            return true;
    return containsKind(e->elseExpr.get(), kind);
}

bool isAggregateName(const QString &n);

// The column references of an expression outside aggregate calls and subqueries.
void collectBareColumns(const Expr *e, std::vector<const Expr *> &out)
{
    if (!e)
        return;
    if (e->kind == Expr::Column) {
        out.push_back(e);
        return;
    }
    if (e->kind == Expr::Subquery || e->kind == Expr::Exists
        || (e->kind == Expr::In && e->select && e->args.empty()))
        return;
    if (e->kind == Expr::Function && !e->over && isAggregateName(e->text))
        return;
    for (const auto &a : e->args)
        collectBareColumns(a.get(), out);
    collectBareColumns(e->elseExpr.get(), out);
}

bool containsOver(const Expr *e)
{
    if (!e)
        return false;
    if (e->over)
        return true;
    for (const auto &a : e->args)
        if (containsOver(a.get()))
            return true;
    return containsOver(e->elseExpr.get());
}

bool isAggregateName(const QString &n)
{
    static const QStringList aggs = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
        QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("STDDEV"), QStringLiteral("VARIANCE"),
        QStringLiteral("MEDIAN"), QStringLiteral("LISTAGG"), QStringLiteral("JSON_ARRAYAGG"),
        QStringLiteral("PERCENTILE_CONT"), QStringLiteral("PERCENTILE_DISC"),
        QStringLiteral("JSON_OBJECTAGG"), QStringLiteral("CORR"), QStringLiteral("COVAR_POP"),
        QStringLiteral("COVAR_SAMP"), QStringLiteral("STATS_MODE"), QStringLiteral("APPROX_COUNT_DISTINCT"),
        QStringLiteral("VAR_POP"), QStringLiteral("VAR_SAMP"), QStringLiteral("STDDEV_POP"),
        QStringLiteral("STDDEV_SAMP")};
    return aggs.contains(n) || n.startsWith(QLatin1String("REGR_"));
}

// ---------------------------------------------------------------- resolution

RelationInfo Translator::resolveTable(const ObjectName &name)
{
    if (!name.dblink.isEmpty())
        fail(2019, QStringLiteral("connection description for remote database not found"));
    auto rel = m_catalog.findRelation(name.owner, name.name);
    if (!rel)
        fail(942, QStringLiteral("table or view does not exist"));
    if (rel->kind == RelationInfo::Table && !m_tables.contains(rel->objectId))
        m_tables << rel->objectId;
    return *rel;
}

// PIVOT and UNPIVOT written out as the query they stand for, in Oracle SQL, once the columns of
// their source are known: PIVOT groups by every column it does not name, one aggregate of a
// CASE per value; UNPIVOT is a UNION ALL of one query per column.
QString Translator::pivotQuery(const PivotClause &p, Scope &scope)
{
    const QString source = QStringLiteral("(SELECT * FROM ") + p.sourceText + QLatin1Char(')');
    const Statement probe = parseStatement(QStringLiteral("SELECT * FROM ") + p.sourceText);
    QList<ResultColumn> cols;
    query(*probe.select, scope.parent, &cols);
    QStringList names;
    for (const ResultColumn &c : cols)
        names << c.name;
    auto column = [&](const QString &n) {
        if (!names.contains(n))
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(n));
        return quoteIdent(n);
    };
    if (p.unpivot) {
        QStringList rest = names;
        for (const QString &c : p.values)
            rest.removeAll(c);
        QStringList parts;
        for (int i = 0; i < p.values.size(); ++i) {
            const QString label = p.valueAliases[i].isEmpty() ? quoteText(p.values[i]) : p.valueAliases[i];
            QStringList items;
            for (const QString &r : std::as_const(rest))
                items << quoteIdent(r);
            items << label + QLatin1Char(' ') + quoteIdent(p.forColumn)
                  << column(p.values[i]) + QLatin1Char(' ') + quoteIdent(p.valueColumn);
            parts << QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                    + source
                    + (p.includeNulls ? QString()
                                      : QStringLiteral(" WHERE ") + column(p.values[i])
                                + QStringLiteral(" IS NOT NULL"));
        }
        return parts.join(QStringLiteral(" UNION ALL "));
    }
    // The columns an aggregate reads, found by their names in its text.
    QStringList used {p.forColumn};
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_$#]*"));
    for (const QString &a : p.aggregates)
        for (auto it = word.globalMatch(a); it.hasNext();)
            used << it.next().captured().toUpper();
    column(p.forColumn);
    QStringList group, items;
    for (const QString &n : std::as_const(names))
        if (!used.contains(n)) {
            group << quoteIdent(n);
            items << quoteIdent(n);
        }
    for (int v = 0; v < p.values.size(); ++v) {
        const QString valueName = p.valueAliases[v].isEmpty() ? p.values[v] : p.valueAliases[v];
        for (int a = 0; a < p.aggregates.size(); ++a) {
            const QString &agg = p.aggregates[a];
            const qsizetype open = agg.indexOf(QLatin1Char('('));
            if (open < 0 || !agg.endsWith(QLatin1Char(')')))
                fail(56902, QStringLiteral("expect aggregate function inside pivot operation"));
            QString arg = agg.mid(open + 1).chopped(1).trimmed();
            if (arg == QLatin1String("*"))
                arg = QStringLiteral("1");
            QString colName = valueName;
            if (!p.aggregateAliases[a].isEmpty())
                colName += QLatin1Char('_') + p.aggregateAliases[a];
            else if (p.aggregates.size() > 1)
                fail(918, QStringLiteral("column ambiguously defined"));
            items << agg.left(open) + QStringLiteral("(CASE WHEN ") + quoteIdent(p.forColumn)
                    + QStringLiteral(" = ") + p.values[v] + QStringLiteral(" THEN ") + arg
                    + QStringLiteral(" END) ") + quoteIdent(colName.toUpper());
        }
    }
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + source
        + (group.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", ")));
}

// JSON_TABLE over SQLite's json_each, joined to the FROM items before it: one row an element of
// the row path's array (or one row for a path to anything else), its columns read out of the
// element's JSON as JSON_VALUE, JSON_QUERY (FORMAT JSON) and JSON_EXISTS read them. A NESTED
// PATH is a json_each of its own over the parent's element, LEFT JOINed: a parent without nested
// rows still gives its row, with NULL nested columns.
QString Translator::jsonTableSql(const JsonTable &jt, Scope &scope, const QString &sqlAlias, Source *src)
{
    const Frag doc = expression(*jt.document, scope);
    const QString d = doc.type.isBinary() ? QStringLiteral("CAST(%1 AS TEXT)").arg(doc.sql) : doc.sql;
    const QString valid = jt.errorOnError ? QStringLiteral("ora_json_required(%1)").arg(d)
                                          : QStringLiteral("CASE WHEN json_valid(%1) THEN %1 END").arg(d);
    QString joins;
    const QString from = jsonTableLevel(jt, valid, sqlAlias, src, joins);
    return from + joins;
}

// One level of JSON_TABLE's rows over input (JSON text): its json_each, and in joins the LEFT
// JOINs of its nested levels; its columns go to src.
QString Translator::jsonTableLevel(
    const JsonTable &jt, const QString &input, const QString &sqlAlias, Source *src, QString &joins)
{
    // The rows of a path over a JSON text: an array's elements, or one row for anything else.
    auto rowsOf = [](const QString &json, const QString &path) {
        return path.endsWith(QLatin1String("[*]"))
            ? QStringLiteral("json_each(%1, %2)").arg(json, quoteText(path.chopped(3)))
            : QStringLiteral("json_each(json_array(json_extract(%1, %2)))").arg(json, quoteText(path));
    };
    const QString from = rowsOf(input, jt.rowPath);
    const QString element
        = QStringLiteral("CASE WHEN %1.type IN ('object', 'array') THEN %1.value END").arg(sqlAlias);
    std::vector<const JsonTable *> nested;
    for (const JsonTableColumn &c : jt.columns) {
        if (c.nested) {
            nested.push_back(c.nested.get());
            continue;
        }
        OraType t = c.typeText.isEmpty() ? OraType::number() : parseOraType(c.typeText);
        if (t.kind == OraType::Unknown)
            fail(902, QStringLiteral("invalid datatype"));
        for (const ColumnInfo &other : std::as_const(src->columns))
            if (other.name == c.name)
                fail(957, QStringLiteral("duplicate column name"));
        QString sql;
        if (c.ordinality) {
            sql = QStringLiteral("(%1.key + 1)").arg(sqlAlias);
        } else if (c.exists) {
            // A nested level without rows (its json_each LEFT JOINed to nothing) has NULL here.
            sql = QStringLiteral(
                "CASE WHEN %5.type IS NULL THEN NULL WHEN json_type(%1, %2) IS NOT NULL THEN %3 "
                "ELSE %4 END")
                      .arg(element, quoteText(c.path),
                          t.isNumeric() ? QStringLiteral("1") : QStringLiteral("'true'"),
                          t.isNumeric() ? QStringLiteral("0") : QStringLiteral("'false'"), sqlAlias);
        } else if (c.formatJson) {
            sql = QStringLiteral(
                "CASE WHEN json_type(%1, %2) IN ('object', 'array') THEN json_extract(%1, %2) END")
                      .arg(element, quoteText(c.path));
        } else if (c.errorOnError) {
            // The value found must be a scalar the column's type takes.
            const QString found = c.path == QLatin1String("$")
                ? QStringLiteral(
                    "CASE WHEN %1.type IN ('object', 'array') THEN %1.value ELSE json_quote(%1.atom) END")
                      .arg(sqlAlias)
                : QStringLiteral("(%1 -> %2)").arg(element, quoteText(c.path));
            sql = QStringLiteral("ora_json_column(%1, %2)")
                      .arg(found, t.isNumeric() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (c.path == QLatin1String("$")) {
            sql = QStringLiteral("CASE WHEN %1.type NOT IN ('object', 'array', 'null') THEN %1.atom END")
                      .arg(sqlAlias);
        } else {
            sql = QStringLiteral("ora_json_scalar(%1 -> %2, %3)")
                      .arg(element, quoteText(c.path),
                          t.isNumeric() ? QStringLiteral("1") : QStringLiteral("0"));
        }
        if (t.isNumeric() && (c.path == QLatin1String("$") || c.formatJson) && !c.errorOnError)
            sql = QStringLiteral("ora_num(%1)").arg(sql);
        src->columns << ColumnInfo::plain(c.name, t);
        src->columnSql.insert(c.name, sql);
    }
    if (nested.size() == 1) {
        const QString alias = sqlAlias + QStringLiteral("_n");
        QString inner;
        const QString level = jsonTableLevel(*nested.front(), element, alias, src, inner);
        joins += QStringLiteral(" LEFT JOIN ") + level + QStringLiteral(" ON 1") + inner;
    } else if (nested.size() > 1) {
        // Sibling NESTED PATHs give the union of their rows, each with the others' columns NULL: a
        // row of branch numbers picks, for each parent row, the branches that have rows (the first
        // alone when none has), and each branch joins under its number only.
        const QString branch = sqlAlias + QStringLiteral("_b");
        QStringList numbers, has, cases;
        for (size_t i = 0; i < nested.size(); ++i) {
            const QString path = nested[i]->rowPath;
            numbers << QString::number(i + 1);
            has << (path.endsWith(QLatin1String("[*]"))
                    ? QStringLiteral("EXISTS (SELECT 1 FROM %1)").arg(rowsOf(element, path))
                    : QStringLiteral("json_type(%1, %2) IS NOT NULL").arg(element, quoteText(path)));
            cases << QStringLiteral("WHEN %1 THEN %2").arg(numbers.last(), has.last());
        }
        joins += QStringLiteral(
            " JOIN json_each('[%1]') AS %2 ON (CASE %2.value %3 END OR (%2.value = 1 AND NOT (%4)))")
                     .arg(numbers.join(QLatin1Char(',')), branch, cases.join(QLatin1Char(' ')),
                         has.join(QStringLiteral(" OR ")));
        for (size_t i = 0; i < nested.size(); ++i) {
            const QString alias = sqlAlias + QStringLiteral("_n%1").arg(i + 1);
            QString inner;
            const QString level = jsonTableLevel(*nested[i], element, alias, src, inner);
            joins
                += QStringLiteral(" LEFT JOIN %1 ON %2.value = %3").arg(level, branch, numbers[qsizetype(i)])
                + inner;
        }
    }
    return from + QStringLiteral(" AS ") + sqlAlias;
}

// A LATERAL inline view (and CROSS or OUTER APPLY's): SQLite's FROM subqueries cannot read the
// items before them, but a scalar subquery in a table function's argument can. The view's rows
// go out as one JSON array of arrays per left row, json_each gives them back one a row, and the
// columns are read out of each by position.
QString Translator::lateralSql(const TableRef &ref, Scope &scope, const QString &sqlAlias, Source *src)
{
    QList<ResultColumn> cols;
    const QString sub = query(*ref.select, &scope, &cols, true);
    QStringList members;
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].type.isBinary()) // JSON holds no bytes
            fail(3001, QStringLiteral("unimplemented feature"));
        members << QStringLiteral("l.\"C%1\"").arg(i + 1);
        src->columns << ColumnInfo::plain(cols[i].name, cols[i].type);
        src->columnSql.insert(
            cols[i].name, QStringLiteral("json_extract(%1.value, '$[%2]')").arg(sqlAlias).arg(i));
    }
    src->alias = ref.alias;
    return QStringLiteral("json_each((SELECT json_group_array(json_array(%1)) FROM (%2) AS l)) AS %3")
        .arg(members.join(QStringLiteral(", ")), sub, sqlAlias);
}

QString Translator::tableSql(const TableRef &ref, Scope &scope, const QString &sqlAlias, Source *src)
{
    // An inline view, or the query a PIVOT or UNPIVOT stands for.
    const Statement pivoted = ref.pivot ? parseStatement(pivotQuery(*ref.pivot, scope)) : Statement();
    if (ref.lateral && ref.kind == TableRef::Subquery && !ref.pivot)
        return lateralSql(ref, scope, sqlAlias, src);
    if (ref.pivot || ref.kind == TableRef::Subquery) {
        QList<ResultColumn> cols;
        const QString sub = query(ref.pivot ? *pivoted.select : *ref.select, scope.parent, &cols);
        src->alias = ref.alias;
        for (const ResultColumn &c : cols)
            src->columns << ColumnInfo::plain(c.name, c.type);
        return QLatin1Char('(') + sub + QStringLiteral(") AS ") + sqlAlias;
    }
    if (ref.kind == TableRef::TableFunction && ref.jsonTable) {
        src->alias = ref.alias;
        return jsonTableSql(*ref.jsonTable, scope, sqlAlias, src);
    }
    if (ref.kind == TableRef::TableFunction) {
        // TABLE() over the collection constructors SQL knows, SYS.ODCINUMBERLIST and
        // SYS.ODCIVARCHAR2LIST: one row a value, in order, as COLUMN_VALUE.
        const Expr *e = ref.tableExpr.get();
        const bool list = e && e->kind == Expr::Function
            && (e->text == QLatin1String("ODCINUMBERLIST") || e->text == QLatin1String("ODCIVARCHAR2LIST"))
            && (e->parts.isEmpty() || e->parts == QStringList {QStringLiteral("SYS")});
        if (!list)
            fail(22905, QStringLiteral("cannot access rows from a non-nested table item"));
        const bool numbers = e->text == QLatin1String("ODCINUMBERLIST");
        src->alias = ref.alias;
        src->columns << ColumnInfo::plain(
            QStringLiteral("COLUMN_VALUE"), numbers ? OraType::number() : OraType::varchar2(4000));
        if (e->args.empty())
            return QStringLiteral("(SELECT NULL AS \"COLUMN_VALUE\" WHERE 0) AS ") + sqlAlias;
        QStringList rows;
        for (const auto &a : e->args) {
            const Frag f = expression(*a, scope);
            rows << QStringLiteral("SELECT %1 AS \"COLUMN_VALUE\"")
                        .arg(numbers ? QStringLiteral("ora_num(%1)").arg(f.sql) : f.sql);
        }
        return QLatin1Char('(') + rows.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") AS ")
            + sqlAlias;
    }
    // A common table of the WITH clause?
    if (ref.owner.isEmpty() && m_ctes.contains(ref.name)) {
        const auto &cte = m_ctes[ref.name];
        src->alias = ref.alias.isEmpty() ? ref.name : ref.alias;
        src->tableName = ref.name;
        for (const ResultColumn &c : cte.second)
            src->columns << ColumnInfo::plain(c.name, c.type);
        return quoteIdent(cte.first) + QStringLiteral(" AS ") + sqlAlias;
    }
    const RelationInfo rel = resolveTable(ObjectName {ref.owner, ref.name, ref.dblink});
    src->alias = ref.alias.isEmpty() ? ref.name : ref.alias;
    src->tableName = rel.name;
    src->owner = rel.owner;
    src->columns = rel.columns;
    src->objectId = rel.objectId;
    src->hasRowid = rel.hasRowid;
    if (rel.kind == RelationInfo::Dual)
        return QStringLiteral("(SELECT 'X' AS \"DUMMY\") AS ") + sqlAlias;
    return quoteIdent(rel.storage) + QStringLiteral(" AS ") + sqlAlias;
}

void Translator::addSource(const TableRef &ref, Scope &scope, QString *sql, std::vector<const Expr *> *)
{
    if (ref.kind != TableRef::Join) {
        Source src;
        src.sqlAlias = nextAlias();
        *sql += tableSql(ref, scope, src.sqlAlias, &src);
        scope.sources.push_back(std::move(src));
        return;
    }
    addSource(*ref.left, scope, sql, nullptr);
    const size_t leftCount = scope.sources.size();
    QString right;
    addSource(*ref.right, scope, &right, nullptr);
    switch (ref.joinType) {
    case TableRef::Inner:
        *sql += QStringLiteral(" JOIN ");
        break;
    case TableRef::Left:
        *sql += QStringLiteral(" LEFT JOIN ");
        break;
    case TableRef::Right:
        *sql += QStringLiteral(" RIGHT JOIN ");
        break;
    case TableRef::Full:
        *sql += QStringLiteral(" FULL JOIN ");
        break;
    case TableRef::Cross:
        *sql += QStringLiteral(" CROSS JOIN ");
        break;
    case TableRef::Natural:
        *sql += QStringLiteral(" NATURAL JOIN ");
        break;
    }
    *sql += right;
    if (ref.joinType == TableRef::Left && ref.right->lateral && !ref.on)
        *sql += QStringLiteral(" ON 1"); // OUTER APPLY
    if (ref.on) {
        *sql += QStringLiteral(" ON ") + condition(*ref.on, scope);
    } else if (!ref.usingColumns.isEmpty()) {
        QStringList conds;
        const Source &r = scope.sources.back();
        for (const QString &c : ref.usingColumns) {
            QString leftAlias;
            for (size_t i = 0; i < leftCount; ++i)
                for (const ColumnInfo &ci : scope.sources[i].columns)
                    if (ci.name == c)
                        leftAlias = scope.sources[i].sqlAlias;
            if (leftAlias.isEmpty())
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
            conds << leftAlias + QLatin1Char('.') + quoteIdent(c) + QStringLiteral(" = ") + r.sqlAlias
                    + QLatin1Char('.') + quoteIdent(c);
            OraType type;
            for (const ColumnInfo &ci : r.columns)
                if (ci.name == c)
                    type = ci.type;
            scope.merged.insert(c,
                Frag {QStringLiteral("coalesce(%1.%2, %3.%2)").arg(leftAlias, quoteIdent(c), r.sqlAlias),
                    type});
        }
        *sql += QStringLiteral(" ON ") + conds.join(QStringLiteral(" AND "));
    }
}

// ---------------------------------------------------------------- queries

QString Translator::query(const Select &s, Scope *outer, QList<ResultColumn> *columns, bool positional)
{
    // WITH: each common table becomes a SQLite common table of the same statement.
    QString withSql;
    const auto savedCtes = m_ctes;
    if (!s.with.empty()) {
        QStringList parts;
        for (const CommonTable &ct : s.with) {
            QList<ResultColumn> cols;
            QString body;
            const Select &cs = *ct.select;
            if (!ct.searchBy.empty() || !ct.cycleKeys.isEmpty()) {
                parts << searchedRecursiveWith(ct, outer);
                continue;
            }
            if (!ct.columns.isEmpty() && cs.kind == Select::SetOp && cs.setOp == QLatin1String("UNION ALL")
                && cs.orderBy.empty() && !cs.fetchFirst && !cs.offset) {
                // Recursive WITH: the anchor gives the columns their types, the recursive member
                // reads the table being made, and SQLite wants the two side by side.
                QList<ResultColumn> anchor;
                const QString left = query(*cs.left, outer, &anchor);
                if (anchor.size() != ct.columns.size())
                    fail(32039,
                        QStringLiteral("number of WITH clause column names does not match number of elements "
                                       "in select list"));
                for (int i = 0; i < anchor.size(); ++i)
                    anchor[i].name = ct.columns[i];
                m_ctes.insert(ct.name, {QStringLiteral("w_") + ct.name, anchor});
                QList<ResultColumn> recursive;
                const QString right = query(*cs.right, outer, &recursive);
                if (recursive.size() != anchor.size())
                    fail(1789, QStringLiteral("query block has incorrect number of result columns"));
                body = left + QStringLiteral(" UNION ALL ") + right;
                cols = anchor;
            } else {
                body = query(cs, outer, &cols);
            }
            if (!ct.columns.isEmpty()) {
                if (ct.columns.size() != cols.size())
                    fail(32039,
                        QStringLiteral("number of WITH clause column names does not match number of elements "
                                       "in select list"));
                for (int i = 0; i < cols.size(); ++i)
                    cols[i].name = ct.columns[i];
            }
            const QString sqlName = QStringLiteral("w_") + ct.name;
            QStringList names;
            for (const ResultColumn &c : cols)
                names << quoteIdent(c.name);
            parts << quoteIdent(sqlName) + QLatin1Char('(') + names.join(QStringLiteral(", "))
                    + QStringLiteral(") AS (") + body + QLatin1Char(')');
            m_ctes.insert(ct.name, {sqlName, cols});
        }
        withSql = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + QLatin1Char(' ');
    }
    QString sql;
    if (s.kind == Select::SetOp) {
        QList<ResultColumn> lc, rc;
        const QString l = query(*s.left, outer, &lc, positional);
        const QString r = query(*s.right, outer, &rc, positional);
        if (lc.size() != rc.size())
            fail(1789, QStringLiteral("query block has incorrect number of result columns"));
        const QString op = s.setOp == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : s.setOp;
        sql = QStringLiteral("SELECT * FROM (") + l + QStringLiteral(") ") + op
            + QStringLiteral(" SELECT * FROM (") + r + QLatin1Char(')');
        *columns = lc;
        if (!s.orderBy.empty()) {
            Scope scope;
            scope.parent = outer;
            for (int i = 0; i < lc.size(); ++i)
                scope.outputNames.insert(lc[i].name, i + 1);
            scope.allowOutputNames = true;
            // Only select-list names and positions may order a compound query.
            for (const OrderItem &item : s.orderBy)
                if (!(item.expr->kind == Expr::Number
                        || (item.expr->kind == Expr::Column && item.expr->parts.size() == 1
                            && scope.outputNames.contains(item.expr->parts.first()))))
                    fail(
                        1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            sql += QLatin1Char(' ') + orderBy(s.orderBy, scope, columns);
        }
        if (s.fetchTies || s.fetchPercent) {
            // The order names output columns only, by name or position.
            QStringList outputs, keys;
            for (int i = 0; i < lc.size(); ++i)
                outputs << (positional ? QStringLiteral("C%1").arg(i + 1) : lc[i].name);
            for (const OrderItem &item : s.orderBy) {
                int at = item.expr->kind == Expr::Number ? item.expr->text.toInt() - 1 : -1;
                for (int i = 0; at < 0 && i < lc.size(); ++i)
                    if (lc[i].name == item.expr->parts.first())
                        at = i;
                keys << quoteIdent(outputs.value(at));
            }
            const QString inner
                = s.orderBy.empty() ? sql : sql.left(sql.lastIndexOf(QStringLiteral(" ORDER BY ")));
            sql = fetchByRank(s, inner, outputs, keys);
        } else {
            sql += limitClause(s);
        }
    } else {
        sql = block(s, outer, columns, positional);
    }
    m_ctes = savedCtes;
    return withSql + sql;
}

QString Translator::block(const Select &s, Scope *outer, QList<ResultColumn> *columns, bool positional)
{
    Scope scope;
    scope.parent = outer;
    std::vector<const Expr *> where;
    if (s.where)
        splitConjuncts(s.where.get(), where);

    // ROWNUM <= n, ROWNUM < n and ROWNUM = 1 among the WHERE conditions make a LIMIT.
    QString limit;
    for (auto it = where.begin(); it != where.end();) {
        const Expr *c = *it;
        if (c->kind == Expr::Binary && c->args.size() == 2) {
            const Expr *l = c->args[0].get(), *r = c->args[1].get();
            ExprOp op = c->op;
            if (r->kind == Expr::RowNum && l->kind != Expr::RowNum) {
                std::swap(l, r);
                op = mirrored(op);
            }
            if (l->kind == Expr::RowNum && !containsKind(r, Expr::RowNum)
                && (r->kind == Expr::Number || r->kind == Expr::Bind)) {
                Scope empty;
                const QString n = expression(*r, empty).sql;
                if (r->kind == Expr::Bind)
                    noteBind(r->text);
                QString lim;
                if (op == ExprOp::Le)
                    lim = QStringLiteral("max(0, %1)").arg(n);
                else if (op == ExprOp::Lt)
                    lim = QStringLiteral("max(0, (%1) - 1)").arg(n);
                else if (op == ExprOp::Eq && r->kind == Expr::Number && r->text == QLatin1String("1"))
                    lim = QStringLiteral("1");
                else if (op == ExprOp::Gt || (op == ExprOp::Ge && r->text != QLatin1String("1"))
                    || op == ExprOp::Eq)
                    lim = QStringLiteral("0"); // ROWNUM > n never holds: no row ever gets past 1
                if (!lim.isEmpty()) {
                    limit = limit.isEmpty() ? lim : QStringLiteral("min(%1, %2)").arg(limit, lim);
                    it = where.erase(it);
                    continue;
                }
            }
        }
        ++it;
    }

    const QString fromSql = fromClause(s, scope, where);
    if (s.connectBy) {
        if (s.fetchTies || s.fetchPercent)
            fail(3001, QStringLiteral("unimplemented feature"));
        return hierarchicalBlock(s, scope, fromSql, columns, positional);
    }

    // Select list, stars expanded.
    QStringList items;
    columns->clear();
    bool aggregate = false;
    for (const SelectItem &item : s.items) {
        if (item.expr->kind == Expr::Star) {
            const QString qual = item.expr->parts.isEmpty() ? QString() : item.expr->parts.last();
            bool any = false;
            for (const Source &src : scope.sources) {
                if (!qual.isEmpty() && src.alias != qual)
                    continue;
                any = true;
                for (const ColumnInfo &c : src.columns) {
                    if (c.name.startsWith(QLatin1String("__")) || c.hidden) // INVISIBLE stays out of *
                        continue;
                    items << src.columnRef(c.name);
                    columns->append(ResultColumn {c.name, c.type});
                }
            }
            if (!any)
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(qual));
            continue;
        }
        const Frag f = expression(*item.expr, scope);
        aggregate = aggregate || f.aggregate;
        items << f.sql;
        columns->append(ResultColumn {item.alias.isEmpty() ? headingOf(*item.expr) : item.alias, f.type});
    }
    const bool ranked = s.fetchTies || s.fetchPercent;
    QStringList outputs;
    const QStringList itemSql = items;
    for (int i = 0; i < items.size(); ++i) {
        const QString alias = positional ? QStringLiteral("C%1").arg(i + 1) : (*columns)[i].name;
        items[i] += QStringLiteral(" AS ") + quoteIdent(alias);
        scope.outputNames.insert((*columns)[i].name, i + 1);
        outputs << alias;
    }
    // FETCH WITH TIES or PERCENT ranks the rows by the order in a step around this block: the
    // order's keys go out as hidden columns for it.
    QStringList rankKeys;
    if (ranked) {
        for (size_t k = 0; k < s.orderBy.size(); ++k) {
            const Expr &key = *s.orderBy[k].expr;
            int at = -1;
            if (key.kind == Expr::Number) {
                at = key.text.toInt() - 1;
                if (at < 0 || at >= itemSql.size())
                    fail(
                        1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            } else if (key.kind == Expr::Column && key.parts.size() == 1
                && scope.outputNames.contains(key.parts.first())) {
                at = scope.outputNames.value(key.parts.first()) - 1;
            }
            const QString name = QStringLiteral("__K%1").arg(k + 1);
            items << (at >= 0 ? itemSql[at] : expression(key, scope).sql) + QStringLiteral(" AS ")
                    + quoteIdent(name);
            rankKeys << quoteIdent(name);
        }
    }
    const QString head = QStringLiteral("SELECT ") + (s.distinct ? QStringLiteral("DISTINCT ") : QString());
    QString whereSql;
    if (!where.empty()) {
        QStringList conds;
        for (const Expr *c : where)
            conds << condition(*c, scope);
        whereSql = QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    }
    QString sql = head + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fromSql + whereSql;
    // GROUP BY: one set of expressions, or (ROLLUP, CUBE, GROUPING SETS) several; groupSql holds
    // every expression any set groups by.
    QStringList groupSql;
    std::vector<QStringList> sets = groupingSets(s.groupBy, scope);
    for (const QStringList &set : sets)
        for (const QString &g : set)
            if (!groupSql.contains(g))
                groupSql << g;
    const bool severalSets = sets.size() > 1;
    if (!severalSets && !groupSql.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groupSql.join(QStringLiteral(", "));
    QString havingSql;
    if (s.having) {
        const Frag h = expression(*s.having, scope);
        havingSql = h.sql;
        aggregate = aggregate || h.aggregate;
        if (!severalSets)
            sql += QStringLiteral(" HAVING ") + havingSql;
    }
    if (aggregate || !groupSql.isEmpty()) {
        // A grouped query may name a column outside an aggregate only as (part of) a GROUP BY
        // expression; SQLite would quietly take any row's value, Oracle refuses.
        // An expression passes when it is a GROUP BY expression, or is built only of such
        // expressions, aggregates and constants: TO_NUMBER(TO_CHAR(d, 'hh24')) under GROUP BY
        // TO_CHAR(d, 'hh24').
        std::function<void(const Expr &)> check = [&](const Expr &e) {
            if (groupSql.contains(expression(e, scope).sql))
                return;
            if ((e.kind == Expr::Function || e.kind == Expr::Binary || e.kind == Expr::Unary
                    || e.kind == Expr::Case || e.kind == Expr::Cast)
                && !(e.kind == Expr::Function && isAggregateName(e.text)) && !e.over) {
                for (const auto &a : e.args)
                    if (a)
                        check(*a);
                if (e.elseExpr)
                    check(*e.elseExpr);
                return;
            }
            std::vector<const Expr *> bare;
            collectBareColumns(&e, bare);
            for (const Expr *c : bare) {
                const QString cs = expression(*c, scope).sql;
                if (cs.startsWith(QLatin1Char('(')) || !cs.contains(QLatin1Char('.')))
                    continue; // an outer query's column or a select-list position
                if (!groupSql.contains(cs))
                    fail(groupSql.isEmpty() ? 937 : 979,
                        groupSql.isEmpty() ? QStringLiteral("not a single-group group function")
                                           : QStringLiteral("not a GROUP BY expression"));
            }
        };
        for (const SelectItem &item : s.items)
            if (item.expr->kind != Expr::Star)
                check(*item.expr);
            else
                fail(groupSql.isEmpty() ? 937 : 979,
                    groupSql.isEmpty() ? QStringLiteral("not a single-group group function")
                                       : QStringLiteral("not a GROUP BY expression"));
        if (s.having)
            check(*s.having);
    }
    QString order;
    if (!s.orderBy.empty()) {
        scope.allowOutputNames = true;
        order = orderBy(s.orderBy, scope, columns);
        scope.allowOutputNames = false;
    }
    if (severalSets) {
        // One grouped query a set, put together: what a set does not group by reads as NULL
        // in its select list and HAVING, and GROUPING() tells which it is.
        if (!limit.isEmpty() || ranked)
            fail(3001, QStringLiteral("unimplemented feature"));
        QStringList parts;
        for (const QStringList &set : sets) {
            QStringList rolled;
            for (const QString &g : std::as_const(groupSql))
                if (!set.contains(g))
                    rolled << g;
            auto nulled = [&](QString text) {
                text = resolveGrouping(text, rolled);
                for (const QString &g : std::as_const(rolled))
                    text.replace(g, QStringLiteral("NULL"));
                return text;
            };
            QString part = head + nulled(items.join(QStringLiteral(", "))) + QStringLiteral(" FROM ")
                + fromSql + whereSql;
            if (!set.isEmpty())
                part += QStringLiteral(" GROUP BY ") + set.join(QStringLiteral(", "));
            if (!havingSql.isEmpty())
                part += QStringLiteral(" HAVING ") + nulled(havingSql);
            parts << part;
        }
        sql = QStringLiteral("SELECT * FROM (") + parts.join(QStringLiteral(") UNION ALL SELECT * FROM ("))
            + QLatin1Char(')');
        if (!order.isEmpty()) {
            // The sets' rows are sorted together: only by what the select list shows.
            for (const Source &src : scope.sources)
                if (order.contains(src.sqlAlias + QStringLiteral(".")))
                    fail(3001, QStringLiteral("unimplemented feature"));
            sql += QLatin1Char(' ') + order;
        }
        return sql + limitClause(s);
    }
    sql = resolveGrouping(sql, {});
    if (ranked) {
        if (!limit.isEmpty())
            fail(3001, QStringLiteral("unimplemented feature"));
        return fetchByRank(s, sql, outputs, rankKeys);
    }
    if (!limit.isEmpty()) {
        // ROWNUM numbers the rows as the FROM and WHERE clauses produce them, before grouping,
        // DISTINCT, analytic functions and ORDER BY. The first rows are taken in a materialized
        // step of their own, so that no later clause changes which rows they are.
        bool hasOver = false;
        for (const SelectItem &item : s.items)
            hasOver = hasOver || containsOver(item.expr.get());
        const bool complex = aggregate || !s.groupBy.empty() || s.having || s.distinct || hasOver;
        if (!complex && order.isEmpty())
            return sql + QStringLiteral(" LIMIT ") + limit;
        QStringList innerCols;
        for (const Source &src : scope.sources) {
            for (const ColumnInfo &c : src.columns)
                innerCols << src.columnRef(c.name) + QStringLiteral(" AS ")
                        + quoteIdent(src.sqlAlias + QLatin1Char('.') + c.name);
            if (src.hasRowid)
                innerCols << src.sqlAlias + QStringLiteral(".rowid AS ")
                        + quoteIdent(src.sqlAlias + QStringLiteral(".__rowid"));
        }
        QString inner = QStringLiteral("SELECT ") + innerCols.join(QStringLiteral(", "))
            + QStringLiteral(" FROM ") + fromSql;
        if (!where.empty()) {
            QStringList conds;
            for (const Expr *c : where)
                conds << condition(*c, scope);
            inner += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        }
        inner += QStringLiteral(" LIMIT ") + limit;
        const QString cte = QStringLiteral("r$%1").arg(++m_aliasCounter);
        // The rest of the block reads the taken rows: this block's sN."COL" become q."sN.COL".
        QString outer = sql.mid(sql.indexOf(QStringLiteral("SELECT ")));
        const int fromAt = int(outer.indexOf(QStringLiteral(" FROM ") + fromSql));
        QString tail = outer.mid(fromAt + 6 + fromSql.size());
        // drop the WHERE of the original (it went into the inner step)
        if (!where.empty()) {
            const int groupAt = int(tail.indexOf(QStringLiteral(" GROUP BY ")));
            const int havingAt = int(tail.indexOf(QStringLiteral(" HAVING ")));
            int cut = groupAt >= 0 ? groupAt : havingAt >= 0 ? havingAt : int(tail.size());
            tail = tail.mid(cut);
        }
        QString head = outer.left(fromAt);
        QString rest = tail + (order.isEmpty() ? QString() : QLatin1Char(' ') + order);
        for (const Source &src : scope.sources) {
            const QRegularExpression col(QStringLiteral("\\b%1\\.\"((?:[^\"]|\"\")*)\"").arg(src.sqlAlias));
            const QString rep = QStringLiteral("q.\"%1.\\1\"").arg(src.sqlAlias);
            head.replace(col, rep);
            rest.replace(col, rep);
            const QRegularExpression rid(QStringLiteral("\\b%1\\.rowid\\b").arg(src.sqlAlias));
            head.replace(rid, QStringLiteral("q.\"%1.__rowid\"").arg(src.sqlAlias));
            rest.replace(rid, QStringLiteral("q.\"%1.__rowid\"").arg(src.sqlAlias));
        }
        return QStringLiteral("WITH %1 AS MATERIALIZED (%2) ").arg(quoteIdent(cte), inner) + head
            + QStringLiteral(" FROM ") + quoteIdent(cte) + QStringLiteral(" AS q") + rest;
    }
    if (!order.isEmpty())
        sql += QLatin1Char(' ') + order;
    return sql + limitClause(s);
}

// OFFSET ... FETCH ... ROWS ONLY as SQLite's LIMIT and OFFSET; empty without either.
QString Translator::limitClause(const Select &s)
{
    if (!s.fetchFirst && !s.offset)
        return QString();
    Scope empty;
    QString sql = QStringLiteral(" LIMIT ")
        + (s.fetchFirst ? expression(*s.fetchFirst, empty).sql : QStringLiteral("-1"));
    if (s.offset)
        sql += QStringLiteral(" OFFSET ") + expression(*s.offset, empty).sql;
    return sql;
}

namespace {

ExprPtr node(Expr::Kind kind, const QString &text = QString())
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->text = text;
    return e;
}

ExprPtr columnNode(const QString &qualifier, const QString &name)
{
    auto e = node(Expr::Column);
    e->parts = QStringList {qualifier, name};
    return e;
}

ExprPtr binaryNode(ExprOp op, ExprPtr l, ExprPtr r)
{
    auto e = node(Expr::Binary);
    e->op = op;
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return e;
}

// The name a query block's FROM reads the table called name by (its alias, or the name); empty
// when it does not read it.
QString readerOf(const TableRef &ref, const QString &name)
{
    if (ref.kind == TableRef::Join) {
        const QString l = readerOf(*ref.left, name);
        return l.isEmpty() ? readerOf(*ref.right, name) : l;
    }
    if (ref.kind == TableRef::Table && ref.owner.isEmpty() && ref.name == name)
        return ref.alias.isEmpty() ? ref.name : ref.alias;
    return QString();
}

// What the recursive member gets for one translation, taken back afterwards even when the
// translation fails: the parsed statement stays as it was written.
struct MemberExtras
{
    Select &member;
    size_t items;
    bool whereWrapped = false, whereAdded = false;
    explicit MemberExtras(Select &s)
        : member(s)
        , items(s.items.size())
    { }
    void addWhere(ExprPtr condition)
    {
        if (member.where) {
            member.where = binaryNode(ExprOp::And, std::move(member.where), std::move(condition));
            whereWrapped = true;
        } else {
            member.where = std::move(condition);
            whereAdded = true;
        }
    }
    ~MemberExtras()
    {
        member.items.resize(items);
        if (whereWrapped)
            member.where = std::move(member.where->args[0]);
        else if (whereAdded)
            member.where.reset();
    }
};

} // namespace

// A recursive WITH with SEARCH or CYCLE, as two SQLite common tables. The first is the
// recursion, with hidden columns: __LVL, the row's depth, by which (with the SEARCH keys) SQLite's
// recursion queue is ordered, deepest first for DEPTH FIRST and shallowest first for BREADTH
// FIRST; and for CYCLE __PATH, the cycle keys of the row and its ancestors, which marks a row
// whose keys an ancestor has, and stops the recursion below it. The second numbers the rows in
// the order the recursion gave them (the SEARCH column) and is what the query reads.
QStringList Translator::searchedRecursiveWith(const CommonTable &ct, Scope *outer)
{
    const Select &cs = *ct.select;
    if (ct.columns.isEmpty() || cs.kind != Select::SetOp || cs.setOp != QLatin1String("UNION ALL")
        || cs.right->kind != Select::Block || !cs.orderBy.empty() || cs.fetchFirst || cs.offset)
        fail(32040, QStringLiteral("recursive WITH clause must use a UNION ALL operation"));
    const bool cycle = !ct.cycleKeys.isEmpty(), search = !ct.searchBy.empty();
    auto position = [&](const QString &name) {
        const qsizetype at = ct.columns.indexOf(name);
        if (at < 0)
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(name));
        return at;
    };
    const QString recursionName = QStringLiteral("w_") + ct.name + QStringLiteral("$r");
    const QString finalName = QStringLiteral("w_") + ct.name;

    QList<ResultColumn> anchor;
    const QString anchorSql = query(*cs.left, outer, &anchor, true);
    if (anchor.size() != ct.columns.size())
        fail(32039,
            QStringLiteral(
                "number of WITH clause column names does not match number of elements in select list"));
    Scope none;
    const Frag mark = cycle ? expression(*ct.cycleMark, none) : Frag {};
    const Frag noMark = cycle ? expression(*ct.noCycleMark, none) : Frag {};
    QStringList anchorItems, names;
    QList<ResultColumn> recursionCols;
    for (int i = 0; i < anchor.size(); ++i) {
        anchorItems << QStringLiteral("q.\"C%1\"").arg(i + 1);
        names << quoteIdent(ct.columns[i]);
        recursionCols << ResultColumn {ct.columns[i], anchor[i].type};
    }
    anchorItems << QStringLiteral("1");
    names << QStringLiteral("\"__LVL\"");
    recursionCols << ResultColumn {QStringLiteral("__LVL"), numberType()};
    QStringList keys;
    for (const QString &k : ct.cycleKeys)
        keys << QStringLiteral("q.\"C%1\"").arg(position(k) + 1);
    if (cycle) {
        anchorItems << QStringLiteral("ora_cycle_key(%1)").arg(keys.join(QStringLiteral(", "))) << noMark.sql;
        names << QStringLiteral("\"__PATH\"") << quoteIdent(ct.cycleColumn);
        recursionCols << ResultColumn {QStringLiteral("__PATH"), charType()}
                      << ResultColumn {ct.cycleColumn, noMark.type};
    }

    // The recursive member reads the recursion under its own name for the table.
    Select &member = *cs.right;
    QString parent;
    for (const auto &ref : member.from)
        if (parent.isEmpty())
            parent = readerOf(*ref, ct.name);
    if (parent.isEmpty())
        fail(32042,
            QStringLiteral("recursive WITH clause must reference itself directly in one of the UNION ALL "
                           "branches"));
    MemberExtras extras(member);
    member.items.push_back(SelectItem {binaryNode(ExprOp::Add, columnNode(parent, QStringLiteral("__LVL")),
                                           [] {
                                               auto one = node(Expr::Number, QStringLiteral("1"));
                                               return one;
                                           }()),
        {}, false});
    if (cycle) {
        auto keyOfRow = [&] {
            auto f = node(Expr::Function, QStringLiteral("ORA$CYCLE_KEY"));
            for (const QString &k : ct.cycleKeys) {
                const Expr &item = *member.items[size_t(position(k))].expr;
                if (item.kind == Expr::Star)
                    fail(3001, QStringLiteral("unimplemented feature"));
                f->args.push_back(cloneExpr(item));
            }
            return f;
        };
        member.items.push_back(SelectItem {
            binaryNode(ExprOp::Concat, columnNode(parent, QStringLiteral("__PATH")), keyOfRow()), {}, false});
        auto seen = node(Expr::Function, QStringLiteral("INSTR"));
        seen->args.push_back(columnNode(parent, QStringLiteral("__PATH")));
        seen->args.push_back(keyOfRow());
        auto flag = node(Expr::Case);
        flag->args.push_back(
            binaryNode(ExprOp::Gt, std::move(seen), node(Expr::Number, QStringLiteral("0"))));
        flag->args.push_back(cloneExpr(*ct.cycleMark));
        flag->elseExpr = cloneExpr(*ct.noCycleMark);
        member.items.push_back(SelectItem {std::move(flag), {}, false});
        // A marked row is returned, but not followed.
        extras.addWhere(
            binaryNode(ExprOp::Eq, columnNode(parent, ct.cycleColumn), cloneExpr(*ct.noCycleMark)));
    }
    m_ctes.insert(ct.name, {recursionName, recursionCols});
    QList<ResultColumn> recursive;
    const QString memberSql = query(member, outer, &recursive, true);
    if (recursive.size() != recursionCols.size())
        fail(1789, QStringLiteral("query block has incorrect number of result columns"));

    // The recursion's ORDER BY names the anchor's result columns.
    for (qsizetype i = 0; i < anchorItems.size(); ++i)
        anchorItems[i] += QStringLiteral(" AS ") + names[i];
    QString body = QStringLiteral("SELECT %1 FROM (%2) AS q UNION ALL %3")
                       .arg(anchorItems.join(QStringLiteral(", ")), anchorSql, memberSql);
    if (search) {
        QStringList order {ct.searchDepth ? QStringLiteral("\"__LVL\" DESC") : QStringLiteral("\"__LVL\"")};
        for (const OrderItem &item : ct.searchBy) {
            if (item.expr->kind != Expr::Column || item.expr->parts.size() != 1)
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(headingOf(*item.expr)));
            position(item.expr->parts.first());
            const int nulls = item.nulls ? item.nulls : (item.desc ? 1 : 2);
            order << quoteIdent(item.expr->parts.first()) + (item.desc ? QStringLiteral(" DESC") : QString())
                    + (nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        }
        body += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    QStringList parts {quoteIdent(recursionName) + QLatin1Char('(') + names.join(QStringLiteral(", "))
        + QStringLiteral(") AS (") + body + QLatin1Char(')')};

    QList<ResultColumn> finalCols = recursionCols.mid(0, anchor.size());
    QStringList finalNames, finalItems;
    for (const ResultColumn &c : std::as_const(finalCols))
        finalNames << quoteIdent(c.name);
    if (cycle)
        finalCols << ResultColumn {ct.cycleColumn, mark.type.kind ? mark.type : noMark.type};
    if (search)
        finalCols << ResultColumn {ct.searchColumn, numberType()};
    finalItems = finalNames;
    if (cycle) {
        finalNames << quoteIdent(ct.cycleColumn);
        finalItems << quoteIdent(ct.cycleColumn);
    }
    if (search) {
        finalNames << quoteIdent(ct.searchColumn);
        finalItems << QStringLiteral("row_number() OVER ()");
    }
    parts << quoteIdent(finalName) + QLatin1Char('(') + finalNames.join(QStringLiteral(", "))
            + QStringLiteral(") AS MATERIALIZED (SELECT ") + finalItems.join(QStringLiteral(", "))
            + QStringLiteral(" FROM ") + quoteIdent(recursionName) + QLatin1Char(')');
    m_ctes.insert(ct.name, {finalName, finalCols});
    return parts;
}

// FETCH ... WITH TIES and FETCH ... PERCENT: inner's rows numbered, ranked and counted by the
// query's order (keys, columns of inner) in a step around it, and the fetch a filter on those.
// A row ranks at most n exactly when it is among the first n or ties with the n-th.
QString Translator::fetchByRank(
    const Select &s, const QString &inner, const QStringList &outputs, const QStringList &keys)
{
    QStringList order;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const OrderItem &item = s.orderBy[size_t(i)];
        const int nulls = item.nulls ? item.nulls : (item.desc ? 1 : 2);
        order << keys[i] + (item.desc ? QStringLiteral(" DESC") : QString())
                + (nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
    const QString over
        = order.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "));
    Scope empty;
    const QString offset = s.offset
        ? QStringLiteral("max(0, ora_trunc(%1))").arg(expression(*s.offset, empty).sql)
        : QStringLiteral("0");
    QString count = QStringLiteral("max(0, ora_trunc(%1))").arg(expression(*s.fetchFirst, empty).sql);
    if (s.fetchPercent)
        count = QStringLiteral("ora_ceil(max(0, %1) * q.\"__CNT\" / 100.0)")
                    .arg(expression(*s.fetchFirst, empty).sql);
    QStringList outs;
    for (const QString &o : outputs)
        outs << QStringLiteral("q.") + quoteIdent(o) + QStringLiteral(" AS ") + quoteIdent(o);
    return QStringLiteral("SELECT %1 FROM (SELECT *, row_number() OVER (%2) AS \"__RN\", rank() OVER (%2) AS "
                          "\"__RK\", count(*) OVER () AS \"__CNT\" FROM (%3)) AS q WHERE q.\"__RN\" > %4 AND "
                          "q.%5 <= %4 + %6 ORDER BY q.\"__RN\"")
        .arg(outs.join(QStringLiteral(", ")), over, inner, offset,
            s.fetchTies && !order.isEmpty() ? QStringLiteral("\"__RK\"") : QStringLiteral("\"__RN\""), count);
}

// The grouping sets of a GROUP BY: plain expressions belong to every set; ROLLUP (a, b) adds
// (a, b), (a) and (); CUBE every subset; GROUPING SETS its own list, () the empty set. A
// composite (a, b) counts as one element. Each set is given as its expressions' SQL.
std::vector<QStringList> Translator::groupingSets(const std::vector<ExprPtr> &groupBy, Scope &scope)
{
    auto elements = [&](const Expr &e) {
        QStringList out;
        if (e.kind == Expr::Row)
            for (const auto &a : e.args)
                out << expression(*a, scope).sql;
        else
            out << expression(e, scope).sql;
        return out;
    };
    std::vector<QStringList> sets {QStringList()};
    for (const auto &g : groupBy) {
        std::vector<QStringList> options;
        const bool construct = g->kind == Expr::Function && g->parts.isEmpty()
            && (g->text == QLatin1String("ROLLUP") || g->text == QLatin1String("CUBE")
                || g->text == QLatin1String("GROUPING SETS"));
        if (!construct) {
            options.push_back(elements(*g));
        } else if (g->text == QLatin1String("ROLLUP")) {
            for (size_t n = g->args.size() + 1; n-- > 0;) {
                QStringList o;
                for (size_t i = 0; i < n; ++i)
                    o << elements(*g->args[i]);
                options.push_back(o);
            }
        } else if (g->text == QLatin1String("CUBE")) {
            const size_t n = g->args.size();
            if (n > 12)
                fail(3001, QStringLiteral("unimplemented feature"));
            for (size_t mask = (size_t(1) << n); mask-- > 0;) {
                QStringList o;
                for (size_t i = 0; i < n; ++i)
                    if (mask & (size_t(1) << (n - 1 - i)))
                        o << elements(*g->args[i]);
                options.push_back(o);
            }
        } else {
            for (const auto &a : g->args)
                options.push_back(elements(*a));
        }
        std::vector<QStringList> product;
        for (const QStringList &have : sets)
            for (const QStringList &o : options) {
                QStringList set = have;
                for (const QString &x : o)
                    if (!set.contains(x))
                        set << x;
                product.push_back(set);
            }
        sets = std::move(product);
    }
    if (sets.size() == 1 && sets.front().isEmpty())
        sets.front().clear();
    return sets;
}

// GROUPING and GROUPING_ID calls of a block, made with the block's grouping expressions rolled up:
// 1 for an expression the row's set does not group by.
QString Translator::resolveGrouping(QString sql, const QStringList &rolled)
{
    for (const GroupingCall &g : m_groupingCalls) {
        if (!sql.contains(g.placeholder))
            continue;
        qint64 bits = 0;
        for (const QString &a : g.args)
            bits = bits * 2 + (rolled.contains(a) ? 1 : 0);
        sql.replace(g.placeholder, QString::number(bits));
    }
    return sql;
}

Translation Translator::run(const Select &select)
{
    Translation t;
    t.sql << query(select, nullptr, &t.columns);
    t.binds = m_binds;
    t.tables = m_tables;
    return t;
}

} // namespace engine::translator_impl
