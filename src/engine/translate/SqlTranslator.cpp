// Oracle queries and DML to SQLite, with Oracle's name resolution, typing and conversions.
#include "engine/translate/SqlTranslator.h"
#include "engine/core/EngineError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace engine {

QString quoteIdent(const QString &name)
{
    // Called for every name the translator writes: a name without quotes in it, nearly all of
    // them, is copied once between the two quotes.
    if (!name.contains(QLatin1Char('"')))
        return QLatin1Char('"') + name + QLatin1Char('"');
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteText(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

namespace {

struct Frag {
    QString sql;
    OraType type;
    bool aggregate = false;
};

OraType numberType()
{
    return OraType::number();
}

OraType charType(int length = 4000)
{
    return OraType::varchar2(length > 0 ? length : 4000);
}

// One row source of a query block: a table, view, inline view or common table.
struct Source {
    QString alias;  // the Oracle name it is known by (alias, or table name)
    QString tableName, owner;
    QString sqlAlias; // the SQLite alias
    QList<ColumnInfo> columns;
    qint64 objectId = 0;
    bool hasRowid = false;
    bool hierarchy = false; // the CONNECT BY result: LEVEL and ROWID columns of its own
    QHash<const Expr *, QString> hierarchyColumns; // SYS_CONNECT_BY_PATH / CONNECT_BY_ROOT
};

struct Scope {
    Scope *parent = nullptr;
    std::vector<Source> sources;
    // Select-list names for ORDER BY (name -> 1-based position).
    QHash<QString, int> outputNames;
    bool allowOutputNames = false;
    Source *hierarchy = nullptr;
    QString levelExpr; // what LEVEL reads here, when not the hierarchy's own column
    QHash<QString, Frag> merged; // columns of USING joins: one column for both sides
    bool rownumAsRowNumber = true;
};

class Translator
{
public:
    Translator(CatalogResolver &catalog, const QString &source) : m_catalog(catalog), m_source(source) {}

    Translation run(const Select &select);
    Translation runDml(const Statement &st);
    Frag expression(const Expr &e, Scope &scope);
    QStringList binds() const { return m_binds; }

    // A query as SQLite text with its columns. positional: name the outputs C1, C2, ...
    QString query(const Select &s, Scope *outer, QList<ResultColumn> *columns, bool positional = false);

private:
    QString block(const Select &s, Scope *outer, QList<ResultColumn> *columns, bool positional);
    QString hierarchicalBlock(const Select &s, Scope &scope, const QString &fromSql, QList<ResultColumn> *columns,
                              bool positional);
    QString connectCondition(const Expr &e, Scope &prior, Scope &child);
    void addSource(const TableRef &ref, Scope &scope, QString *sql, std::vector<const Expr *> *joinConds);
    QString fromClause(const Select &s, Scope &scope, std::vector<const Expr *> &whereConjuncts);
    QString tableSql(const TableRef &ref, Scope &scope, const QString &sqlAlias, Source *src);
    Frag column(const Expr &e, Scope &scope);
    Frag function(const Expr &e, Scope &scope);
    Frag binary(const Expr &e, Scope &scope);
    QString condition(const Expr &e, Scope &scope)
    {
        requireCondition(e);
        return expression(e, scope).sql;
    }
    // Where a condition must stand, a bare expression (a column, a function's value) is
    // ORA-00920, as in Oracle, rather than a test of its truth as SQLite would make it.
    static void requireCondition(const Expr &e)
    {
        switch (e.kind) {
        case Expr::Binary:
            if (e.op == ExprOp::And || e.op == ExprOp::Or) {
                for (const auto &a : e.args)
                    requireCondition(*a);
                return;
            }
            if (isComparison(e.op))
                return;
            break;
        case Expr::Unary:
            if (e.op == ExprOp::Not) {
                requireCondition(*e.args[0]);
                return;
            }
            break;
        case Expr::IsNull:
        case Expr::Like:
        case Expr::In:
        case Expr::Between:
        case Expr::Exists:
        case Expr::Quantified:
            return;
        case Expr::Function:
            if (e.text == QLatin1String("REGEXP_LIKE") || e.text == QLatin1String("LNNVL"))
                return;
            break;
        default:
            break;
        }
        fail(920, QStringLiteral("invalid relational operator"));
    }
    QString orderBy(const std::vector<OrderItem> &items, Scope &scope, const QList<ResultColumn> *outputs);
    QString overClause(const Expr::Over &over, Scope &scope);
    QString headingOf(const Expr &e) const;
    QString nextAlias() { return QStringLiteral("s%1").arg(++m_aliasCounter); }
    void noteBind(const QString &name)
    {
        if (!m_binds.contains(name))
            m_binds << name;
    }
    QString store(const ColumnInfo &col, const QString &valueSql, const OraType &valueType, const RelationInfo &table);
    void takeBindStores(Translation &out);
    struct StoreCandidate {
        BindStore store;
        QString sql; // the store function call written around the bind
    };
    std::vector<StoreCandidate> m_storeCandidates;
    RelationInfo resolveTable(const ObjectName &name);

    CatalogResolver &m_catalog;
    const QString &m_source;
    QStringList m_binds;
    int m_aliasCounter = 0;
    int m_exprDepth = 0;
    QHash<QString, std::pair<QString, QList<ResultColumn>>> m_ctes; // visible common tables
};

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
    if (e->kind == Expr::Subquery || e->kind == Expr::Exists || (e->kind == Expr::In && e->select && e->args.empty()))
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
    static const QStringList aggs = {QStringLiteral("COUNT"),   QStringLiteral("SUM"),      QStringLiteral("AVG"),
                                     QStringLiteral("MIN"),     QStringLiteral("MAX"),      QStringLiteral("STDDEV"),
                                     QStringLiteral("VARIANCE"), QStringLiteral("MEDIAN"),  QStringLiteral("LISTAGG")};
    return aggs.contains(n);
}

// ---------------------------------------------------------------- resolution

RelationInfo Translator::resolveTable(const ObjectName &name)
{
    if (!name.dblink.isEmpty())
        fail(2019, QStringLiteral("connection description for remote database not found"));
    auto rel = m_catalog.findRelation(name.owner, name.name);
    if (!rel)
        fail(942, QStringLiteral("table or view does not exist"));
    return *rel;
}

QString Translator::tableSql(const TableRef &ref, Scope &scope, const QString &sqlAlias, Source *src)
{
    if (ref.kind == TableRef::Subquery) {
        QList<ResultColumn> cols;
        const QString sub = query(*ref.select, scope.parent, &cols);
        src->alias = ref.alias;
        for (const ResultColumn &c : cols)
            src->columns << ColumnInfo{c.name, c.type, true, {}};
        return QLatin1Char('(') + sub + QStringLiteral(") AS ") + sqlAlias;
    }
    if (ref.kind == TableRef::TableFunction)
        fail(22905, QStringLiteral("cannot access rows from a non-nested table item"));
    // A common table of the WITH clause?
    if (ref.owner.isEmpty() && m_ctes.contains(ref.name)) {
        const auto &cte = m_ctes[ref.name];
        src->alias = ref.alias.isEmpty() ? ref.name : ref.alias;
        src->tableName = ref.name;
        for (const ResultColumn &c : cte.second)
            src->columns << ColumnInfo{c.name, c.type, true, {}};
        return quoteIdent(cte.first) + QStringLiteral(" AS ") + sqlAlias;
    }
    const RelationInfo rel = resolveTable(ObjectName{ref.owner, ref.name, ref.dblink});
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
            conds << leftAlias + QLatin1Char('.') + quoteIdent(c) + QStringLiteral(" = ") + r.sqlAlias + QLatin1Char('.')
                    + quoteIdent(c);
            OraType type;
            for (const ColumnInfo &ci : r.columns)
                if (ci.name == c)
                    type = ci.type;
            scope.merged.insert(c, Frag{QStringLiteral("coalesce(%1.%2, %3.%2)").arg(leftAlias, quoteIdent(c), r.sqlAlias), type});
        }
        *sql += QStringLiteral(" ON ") + conds.join(QStringLiteral(" AND "));
    }
}

// The FROM clause; Oracle's (+) conditions of the WHERE clause turn into LEFT JOINs and are
// removed from whereConjuncts.
QString Translator::fromClause(const Select &s, Scope &scope, std::vector<const Expr *> &whereConjuncts)
{
    // Which sources are outer-joined through (+)?
    QHash<QString, std::vector<const Expr *>> outerConds; // alias -> conditions
    std::vector<const Expr *> rest;
    for (const Expr *c : whereConjuncts) {
        if (!hasOuterJoinMark(c)) {
            rest.push_back(c);
            continue;
        }
        QStringList marked, plain;
        collectOuterJoinAliases(c, marked, plain);
        if (marked.isEmpty()) {
            rest.push_back(c);
            continue;
        }
        if (marked.size() > 1)
            fail(1468, QStringLiteral("a predicate may reference only one outer-joined table"));
        outerConds[*marked.begin()].push_back(c);
    }
    if (outerConds.isEmpty()) {
        QString sql;
        for (size_t i = 0; i < s.from.size(); ++i) {
            if (i)
                sql += QStringLiteral(", ");
            addSource(*s.from[i], scope, &sql, nullptr);
        }
        return sql;
    }
    // Build every source first, then order them: plain sources, then outer-joined ones whose
    // preserved side is already placed.
    struct Item {
        QString sql;
        size_t sourceIndex;
        QString name;
    };
    std::vector<Item> items;
    for (const auto &ref : s.from) {
        if (ref->kind == TableRef::Join) {
            Item it;
            it.sourceIndex = scope.sources.size();
            addSource(*ref, scope, &it.sql, nullptr);
            items.push_back(std::move(it));
            continue;
        }
        Item it;
        it.sourceIndex = scope.sources.size();
        addSource(*ref, scope, &it.sql, nullptr);
        it.name = scope.sources.back().alias;
        items.push_back(std::move(it));
    }
    // An inline view without an alias is named here by its place, which no qualifier can be,
    // so that an unqualified (+) column of it still finds it.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name.isEmpty())
            items[i].name = QStringLiteral("#%1").arg(i);
    auto sourceFor = [&](const QString &qual) -> int {
        for (size_t i = 0; i < items.size(); ++i) {
            if (!qual.isEmpty() && items[i].name == qual)
                return int(i);
        }
        return -1;
    };
    // Resolve an unqualified (+) column to its source.
    QHash<QString, std::vector<const Expr *>> byItem;
    for (auto it = outerConds.begin(); it != outerConds.end(); ++it) {
        QString key = it.key();
        if (key.isEmpty() || sourceFor(key) < 0) {
            // find the column's source by name
            for (const Expr *c : it.value()) {
                std::function<void(const Expr *)> find = [&](const Expr *e) {
                    if (e->kind == Expr::Column && e->outerJoin) {
                        const QString col = e->parts.last();
                        for (size_t i = 0; i < items.size(); ++i)
                            for (const ColumnInfo &ci : scope.sources[items[i].sourceIndex].columns)
                                if (ci.name == col)
                                    key = items[i].name;
                    }
                    for (const auto &a : e->args)
                        find(a.get());
                };
                find(c);
            }
        }
        if (sourceFor(key) < 0)
            fail(904, QStringLiteral("invalid outer join"));
        for (const Expr *c : it.value())
            byItem[key].push_back(c);
    }
    std::vector<bool> placed(items.size(), false);
    QString sql;
    int placedCount = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (byItem.contains(items[i].name))
            continue;
        sql += (placedCount++ ? QStringLiteral(", ") : QString()) + items[i].sql;
        placed[i] = true;
    }
    bool progress = true;
    while (progress) {
        progress = false;
        for (size_t i = 0; i < items.size(); ++i) {
            if (placed[i])
                continue;
            // Preserved sides: every other source named in its conditions must be placed.
            bool ready = true;
            for (const Expr *c : byItem[items[i].name]) {
                QStringList marked, plain;
                collectOuterJoinAliases(c, marked, plain);
                for (const QString &q : plain) {
                    const int k = sourceFor(q);
                    if (k >= 0 && !placed[size_t(k)] && size_t(k) != i)
                        ready = false;
                }
            }
            if (!ready && placedCount > 0)
                continue;
            QStringList conds;
            for (const Expr *c : byItem[items[i].name])
                conds << condition(*c, scope);
            if (placedCount == 0)
                fail(1417, QStringLiteral("a table may be outer joined to at most one other table"));
            sql += QStringLiteral(" LEFT JOIN ") + items[i].sql + QStringLiteral(" ON ") + conds.join(QStringLiteral(" AND "));
            placed[i] = true;
            ++placedCount;
            progress = true;
        }
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (!placed[i])
            fail(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
    whereConjuncts = rest;
    return sql;
}

Frag Translator::column(const Expr &e, Scope &scope)
{
    const QString col = e.parts.last();
    const QString qual = e.parts.size() >= 2 ? e.parts[e.parts.size() - 2] : QString();
    const QString owner = e.parts.size() >= 3 ? e.parts[e.parts.size() - 3] : QString();
    for (Scope *sc = &scope; sc; sc = sc->parent) {
        if (qual.isEmpty() && sc->merged.contains(col))
            return sc->merged.value(col);
        const Source *found = nullptr;
        const ColumnInfo *foundCol = nullptr;
        for (const Source &src : sc->sources) {
            if (!qual.isEmpty()) {
                const bool nameMatches = src.alias == qual || (!owner.isEmpty() && src.tableName == qual && src.owner == owner);
                if (!nameMatches)
                    continue;
            }
            if (col == QLatin1String("ROWID") && (src.hasRowid || src.hierarchy) && !qual.isEmpty()) {
                return Frag{src.hierarchy ? src.sqlAlias + QStringLiteral(".\"__ROWID\"")
                                          : QStringLiteral("ora_rowid(%1, %2.rowid)").arg(src.objectId).arg(src.sqlAlias),
                            OraType{OraType::RowId, 18, -1, -1, false}};
            }
            for (const ColumnInfo &ci : src.columns) {
                if (ci.name != col)
                    continue;
                if (found && found != &src)
                    fail(918, QStringLiteral("column ambiguously defined"));
                found = &src;
                foundCol = &ci;
            }
        }
        if (found)
            return Frag{found->sqlAlias + QLatin1Char('.') + quoteIdent(col), foundCol->type};
        if (qual.isEmpty() && col == QLatin1String("ROWID")) {
            const Source *only = nullptr;
            for (const Source &src : sc->sources)
                if (src.hasRowid || src.hierarchy) {
                    if (only)
                        fail(918, QStringLiteral("column ambiguously defined"));
                    only = &src;
                }
            if (only)
                return Frag{only->hierarchy ? only->sqlAlias + QStringLiteral(".\"__ROWID\"")
                                            : QStringLiteral("ora_rowid(%1, %2.rowid)").arg(only->objectId).arg(only->sqlAlias),
                            OraType{OraType::RowId, 18, -1, -1, false}};
        }
        if (qual.isEmpty() && sc->allowOutputNames && sc->outputNames.contains(col))
            return Frag{QString::number(sc->outputNames.value(col)), OraType{}};
    }
    if (!qual.isEmpty())
        fail(904, QStringLiteral("\"%1\".\"%2\": invalid identifier").arg(qual, col));
    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(col));
}

// ---------------------------------------------------------------- expressions

// The operands of a left-deep chain of operators from ops (a + b - c + d), left to right, and
// the operator before each but the first. Chains are written flat: nested parentheses, one
// level per operator, would overflow SQLite's parser on long generated conditions.
// ops: one operator, or two (op and alsoOp).
static void chain(const Expr &e, ExprOp op, std::vector<const Expr *> &operands, QStringList &operators,
                  ExprOp alsoOp = ExprOp::None)
{
    std::vector<std::pair<QString, const Expr *>> rights;
    const Expr *cur = &e;
    while (cur->kind == Expr::Binary && (cur->op == op || (alsoOp != ExprOp::None && cur->op == alsoOp)) && cur->args.size() == 2) {
        rights.emplace_back(opText(cur->op), cur->args[1].get());
        cur = cur->args[0].get();
    }
    operands.push_back(cur);
    for (auto it = rights.rbegin(); it != rights.rend(); ++it) {
        operators << it->first;
        operands.push_back(it->second);
    }
}

Frag Translator::binary(const Expr &e, Scope &scope)
{
    const ExprOp op = e.op;
    // (a, b) = (SELECT x, y ...): a row compared with a query of as many columns.
    if ((op == ExprOp::Eq || op == ExprOp::Ne) && e.args.size() == 2
        && e.args[0]->kind == Expr::Row && e.args[1]->kind == Expr::Subquery) {
        const Frag row = expression(*e.args[0], scope);
        QList<ResultColumn> cols;
        const QString sub = query(*e.args[1]->select, &scope, &cols);
        if (size_t(cols.size()) != e.args[0]->args.size())
            fail(size_t(cols.size()) < e.args[0]->args.size() ? 947 : 913,
                 size_t(cols.size()) < e.args[0]->args.size() ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
        return Frag{row.sql + (op == ExprOp::Eq ? QStringLiteral(" = (") : QStringLiteral(" <> (")) + sub + QLatin1Char(')'),
                    numberType(), row.aggregate};
    }
    if (op == ExprOp::And || op == ExprOp::Or) {
        std::vector<const Expr *> operands;
        QStringList operators;
        chain(e, op, operands, operators);
        QStringList parts;
        bool agg = false;
        for (const Expr *x : operands) {
            const Frag f = expression(*x, scope);
            agg = agg || f.aggregate;
            parts << QLatin1Char('(') + f.sql + QLatin1Char(')');
        }
        return Frag{QLatin1Char('(') + parts.join(QLatin1Char(' ') + opText(op) + QLatin1Char(' ')) + QLatin1Char(')'), numberType(), agg};
    }
    if (op == ExprOp::Concat) {
        std::vector<const Expr *> operands;
        QStringList operators;
        chain(e, ExprOp::Concat, operands, operators);
        QStringList parts;
        bool agg = false;
        for (const Expr *x : operands) {
            const Frag f = expression(*x, scope);
            agg = agg || f.aggregate;
            if (f.type.kind == OraType::Date)
                parts << QStringLiteral("ora_to_char_date(%1)").arg(f.sql);
            else if (f.type.kind == OraType::Timestamp)
                parts << QStringLiteral("ora_to_char_timestamp(%1)").arg(f.sql);
            else
                parts << f.sql;
        }
        return Frag{QStringLiteral("ora_concat(%1)").arg(parts.join(QStringLiteral(", "))), charType(), agg};
    }
    if (op == ExprOp::Add || op == ExprOp::Sub || op == ExprOp::Mul) {
        // Plain numbers flat; a chain with a date in it takes the typed path below, step by step.
        std::vector<const Expr *> operands;
        QStringList operators;
        if (op == ExprOp::Mul)
            chain(e, ExprOp::Mul, operands, operators);
        else
            chain(e, ExprOp::Add, operands, operators, ExprOp::Sub);
        if (operands.size() > 2) {
            std::vector<Frag> frags;
            bool dates = false, agg = false;
            for (const Expr *x : operands) {
                frags.push_back(expression(*x, scope));
                dates = dates || frags.back().type.isDateTime();
                agg = agg || frags.back().aggregate;
            }
            if (!dates) {
                QString sql = QStringLiteral("(");
                for (size_t i = 0; i < frags.size(); ++i) {
                    if (i)
                        sql += QLatin1Char(' ') + operators[qsizetype(i - 1)] + QLatin1Char(' ');
                    const QString v = frags[i].type.isCharacter() ? QStringLiteral("ora_num(%1)").arg(frags[i].sql) : frags[i].sql;
                    sql += QLatin1Char('(') + v + QLatin1Char(')');
                }
                return Frag{sql + QLatin1Char(')'), numberType(), agg};
            }
        }
    }
    Frag a = expression(*e.args[0], scope);
    Frag b = expression(*e.args[1], scope);
    const bool agg = a.aggregate || b.aggregate;
    if (op == ExprOp::Add || op == ExprOp::Sub) {
        const bool ad = a.type.isDateTime(), bd = b.type.isDateTime();
        if (ad && bd) {
            if (op == ExprOp::Add)
                fail(975, QStringLiteral("date + date not allowed"));
            return Frag{QStringLiteral("ora_date_diff(%1, %2)").arg(a.sql, b.sql), numberType(), agg};
        }
        if (ad || bd) {
            const Frag &d = ad ? a : b;
            const Frag &n = ad ? b : a;
            if (bd && op == ExprOp::Sub)
                fail(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
            return Frag{QStringLiteral("ora_date_add(%1, %2%3)").arg(d.sql, op == ExprOp::Sub ? QStringLiteral("-") : QString(),
                                                                    QLatin1Char('(') + n.sql + QLatin1Char(')')),
                        OraType::date(), agg};
        }
        auto num = [](const Frag &f) { return f.type.isCharacter() ? QStringLiteral("ora_num(%1)").arg(f.sql) : f.sql; };
        return Frag{QLatin1Char('(') + num(a) + QLatin1Char(' ') + opText(op) + QLatin1Char(' ') + num(b) + QLatin1Char(')'),
                    numberType(), agg};
    }
    if (op == ExprOp::Mul) {
        auto num = [](const Frag &f) { return f.type.isCharacter() ? QStringLiteral("ora_num(%1)").arg(f.sql) : f.sql; };
        return Frag{QLatin1Char('(') + num(a) + QStringLiteral(" * ") + num(b) + QLatin1Char(')'), numberType(), agg};
    }
    if (op == ExprOp::Div)
        return Frag{QStringLiteral("ora_div(%1, %2)").arg(a.sql, b.sql), numberType(), agg};

    // Comparisons: Oracle converts the text side to the other side's type.
    auto convert = [](Frag &text, const Frag &other) {
        if (!text.type.isCharacter() || other.type.isCharacter() || other.type.kind == OraType::Unknown)
            return;
        if (other.type.kind == OraType::Date)
            text.sql = QStringLiteral("ora_to_date(%1)").arg(text.sql);
        else if (other.type.kind == OraType::Timestamp)
            text.sql = QStringLiteral("ora_to_timestamp(%1)").arg(text.sql);
        else if (other.type.isNumeric())
            text.sql = QStringLiteral("ora_num(%1)").arg(text.sql);
    };
    convert(a, b);
    convert(b, a);
    return Frag{QLatin1Char('(') + a.sql + QLatin1Char(' ') + opText(op) + QLatin1Char(' ') + b.sql + QLatin1Char(')'),
                numberType(), agg};
}

QString Translator::overClause(const Expr::Over &over, Scope &scope)
{
    QStringList parts;
    if (!over.partitionBy.empty()) {
        QStringList p;
        for (const auto &x : over.partitionBy)
            p << expression(*x, scope).sql;
        parts << QStringLiteral("PARTITION BY ") + p.join(QStringLiteral(", "));
    }
    if (!over.orderBy.empty())
        parts << orderBy(over.orderBy, scope, nullptr);
    if (!over.window.isEmpty())
        parts << over.window;
    return QStringLiteral(" OVER (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

Frag Translator::function(const Expr &e, Scope &scope)
{
    const QString &n = e.text;
    if (!e.parts.isEmpty())
        fail(904, QStringLiteral("\"%1\": invalid identifier").arg(e.parts.join(QLatin1Char('.')) + QLatin1Char('.') + n));
    std::vector<Frag> a;
    bool agg = false;
    for (const auto &x : e.args) {
        a.push_back(expression(*x, scope));
        agg = agg || a.back().aggregate;
    }
    auto args = [&](size_t from = 0) {
        QStringList out;
        for (size_t i = from; i < a.size(); ++i)
            out << a[i].sql;
        return out.join(QStringLiteral(", "));
    };
    auto need = [&](size_t lo, size_t hi) {
        if (a.size() < lo || a.size() > hi)
            fail(909, QStringLiteral("invalid number of arguments"));
    };
    auto call = [&](const char *fn, const OraType &t) { return Frag{QString::fromLatin1(fn) + QLatin1Char('(') + args() + QLatin1Char(')'), t, agg}; };

    // Aggregates and analytic functions.
    if (isAggregateName(n) || e.over) {
        QString inner = e.star ? QStringLiteral("*") : (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + args();
        QString fn = n;
        OraType type = numberType();
        if (n == QLatin1String("COUNT")) {
            fn = QStringLiteral("count");
        } else if (n == QLatin1String("MIN") || n == QLatin1String("MAX")) {
            need(1, 1);
            type = a[0].type;
            fn = n.toLower();
        } else if (n == QLatin1String("SUM") || n == QLatin1String("AVG")) {
            need(1, 1);
            fn = n.toLower();
        } else if (n == QLatin1String("STDDEV") || n == QLatin1String("VARIANCE") || n == QLatin1String("MEDIAN")) {
            fn = QStringLiteral("ora_") + n.toLower();
        } else if (n == QLatin1String("LISTAGG")) {
            fn = QStringLiteral("ora_listagg");
            type = charType();
            if (e.withinGroup && !e.withinGroup->empty())
                inner += QLatin1Char(' ') + orderBy(*e.withinGroup, scope, nullptr);
        } else if (n == QLatin1String("ROW_NUMBER") || n == QLatin1String("RANK") || n == QLatin1String("DENSE_RANK")
                   || n == QLatin1String("NTILE") || n == QLatin1String("PERCENT_RANK") || n == QLatin1String("CUME_DIST")) {
            fn = n.toLower();
        } else if (n == QLatin1String("LAG") || n == QLatin1String("LEAD") || n == QLatin1String("FIRST_VALUE")
                   || n == QLatin1String("LAST_VALUE") || n == QLatin1String("NTH_VALUE")) {
            fn = n.toLower();
            if (!a.empty())
                type = a[0].type;
        } else if (e.over) {
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(n));
        }
        QString sql = fn + QLatin1Char('(') + inner + QLatin1Char(')');
        if (e.over)
            return Frag{sql + overClause(*e.over, scope), type, agg};
        return Frag{sql, type, true};
    }

    if (n == QLatin1String("SYSDATE") || n == QLatin1String("CURRENT_DATE"))
        return Frag{QStringLiteral("ora_sysdate()"), OraType::date()};
    if (n == QLatin1String("SYSTIMESTAMP") || n == QLatin1String("CURRENT_TIMESTAMP") || n == QLatin1String("LOCALTIMESTAMP"))
        return Frag{QStringLiteral("ora_systimestamp()"), OraType{OraType::Timestamp, 0, 6, -1, false}};
    if (n == QLatin1String("USER"))
        return Frag{QStringLiteral("ora_user()"), charType(128)};
    if (n == QLatin1String("UID"))
        return Frag{QStringLiteral("ora_uid()"), numberType()};
    if (n == QLatin1String("SESSIONTIMEZONE") || n == QLatin1String("DBTIMEZONE"))
        return Frag{QStringLiteral("'+00:00'"), charType(6)};
    if (n == QLatin1String("CONNECT_BY_ISLEAF") || n == QLatin1String("CONNECT_BY_ISCYCLE")) {
        if (!scope.hierarchy)
            fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
        return Frag{scope.hierarchy->sqlAlias + (n == QLatin1String("CONNECT_BY_ISLEAF") ? QStringLiteral(".\"__ISLEAF\"")
                                                                                        : QStringLiteral(".\"__ISCYCLE\"")),
                    numberType()};
    }
    if (n == QLatin1String("SYS_CONNECT_BY_PATH")) {
        if (!scope.hierarchy || !scope.hierarchy->hierarchyColumns.contains(&e))
            fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
        return Frag{scope.hierarchy->sqlAlias + QLatin1Char('.') + quoteIdent(scope.hierarchy->hierarchyColumns.value(&e)),
                    charType()};
    }

    if (n == QLatin1String("DECODE")) {
        if (a.size() < 3)
            fail(938, QStringLiteral("not enough arguments for function"));
        QString sql = QStringLiteral("CASE");
        size_t i = 1;
        for (; i + 1 < a.size(); i += 2)
            sql += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(a[0].sql, a[i].sql, a[i + 1].sql);
        if (i < a.size())
            sql += QStringLiteral(" ELSE ") + a[i].sql;
        sql += QStringLiteral(" END");
        return Frag{sql, a[2].type, agg};
    }
    if (n == QLatin1String("NVL")) {
        need(2, 2);
        return Frag{QStringLiteral("coalesce(%1, %2)").arg(a[0].sql, a[1].sql), a[0].type.kind ? a[0].type : a[1].type, agg};
    }
    if (n == QLatin1String("COALESCE")) {
        if (a.size() < 2)
            fail(938, QStringLiteral("not enough arguments for function"));
        return Frag{QStringLiteral("coalesce(") + args() + QLatin1Char(')'), a[0].type, agg};
    }
    if (n == QLatin1String("NULLIF")) {
        need(2, 2);
        return Frag{QStringLiteral("nullif(") + args() + QLatin1Char(')'), a[0].type, agg};
    }
    if (n == QLatin1String("NVL2")) {
        need(3, 3);
        return Frag{QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(a[0].sql, a[1].sql, a[2].sql), a[1].type, agg};
    }
    if (n == QLatin1String("TO_CHAR")) {
        need(1, 3);
        if (a[0].type.kind == OraType::Date)
            return call("ora_to_char_date", charType());
        if (a[0].type.kind == OraType::Timestamp)
            return call("ora_to_char_timestamp", charType());
        if (a[0].type.isCharacter() && a.size() == 1)
            return Frag{a[0].sql, a[0].type, agg};
        return call("ora_to_char_number", charType());
    }
    if (n == QLatin1String("TO_DATE")) {
        need(1, 3);
        // A date given to TO_DATE is first written as text in the session's format, as Oracle
        // converts it implicitly; the format model then reads that text.
        if (a[0].type.isDateTime()) {
            a[0].sql = QStringLiteral("%1(%2)").arg(a[0].type.kind == OraType::Timestamp ? QStringLiteral("ora_to_char_timestamp")
                                                                                          : QStringLiteral("ora_to_char_date"),
                                                    a[0].sql);
            a[0].type = charType();
        }
        return call("ora_to_date", OraType::date());
    }
    if (n == QLatin1String("TO_TIMESTAMP")) {
        need(1, 3);
        return call("ora_to_timestamp", OraType{OraType::Timestamp, 0, 6, -1, false});
    }
    if (n == QLatin1String("TO_NUMBER")) {
        need(1, 3);
        return call("ora_to_number", numberType());
    }
    if (n == QLatin1String("ROUND") || n == QLatin1String("TRUNC")) {
        need(1, 2);
        if (a[0].type.isDateTime())
            return call(n == QLatin1String("ROUND") ? "ora_round_date" : "ora_trunc_date", OraType::date());
        return call(n == QLatin1String("ROUND") ? "ora_round" : "ora_trunc", numberType());
    }
    if (n == QLatin1String("CONCAT")) {
        need(2, 2);
        Expr fake;
        return Frag{QStringLiteral("ora_concat(%1, %2)").arg(a[0].sql, a[1].sql), charType(), agg};
    }
    struct Simple {
        const char *name;
        const char *fn;
        int minArgs, maxArgs;
        int result; // 0 number, 1 text, 2 date, 3 first argument's type
    };
    static const Simple simple[] = {
        {"SUBSTR", "ora_substr", 2, 3, 1},      {"SUBSTRB", "ora_substr", 2, 3, 1},   {"INSTR", "ora_instr", 2, 4, 0},
        {"LENGTH", "ora_length", 1, 1, 0},      {"LENGTHB", "ora_lengthb", 1, 1, 0},   {"UPPER", "ora_upper", 1, 1, 1},
        {"LOWER", "ora_lower", 1, 1, 1},        {"INITCAP", "ora_initcap", 1, 1, 1},   {"LPAD", "ora_lpad", 2, 3, 1},
        {"RPAD", "ora_rpad", 2, 3, 1},          {"LTRIM", "ora_ltrim", 1, 2, 1},       {"RTRIM", "ora_rtrim", 1, 2, 1},
        {"REPLACE", "ora_replace", 2, 3, 1},    {"TRANSLATE", "ora_translate", 3, 3, 1}, {"CHR", "ora_chr", 1, 1, 1},
        {"ASCII", "ora_ascii", 1, 1, 0},        {"REVERSE", "ora_reverse", 1, 1, 1},   {"SOUNDEX", "ora_soundex", 1, 1, 1},
        {"REGEXP_LIKE", "ora_regexp_like", 2, 3, 0}, {"REGEXP_SUBSTR", "ora_regexp_substr", 2, 6, 1},
        {"REGEXP_INSTR", "ora_regexp_instr", 2, 6, 0}, {"REGEXP_REPLACE", "ora_regexp_replace", 2, 6, 1},
        {"REGEXP_COUNT", "ora_regexp_count", 2, 4, 0}, {"MOD", "ora_mod", 2, 2, 0},    {"CEIL", "ora_ceil", 1, 1, 0},
        {"FLOOR", "ora_floor", 1, 1, 0},        {"ABS", "ora_abs", 1, 1, 0},           {"SIGN", "ora_sign", 1, 1, 0},
        {"POWER", "ora_power", 2, 2, 0},        {"SQRT", "ora_sqrt", 1, 1, 0},         {"EXP", "ora_exp", 1, 1, 0},
        {"LN", "ora_ln", 1, 1, 0},              {"LOG", "ora_log", 2, 2, 0},           {"BITAND", "ora_bitand", 2, 2, 0},
        {"REMAINDER", "ora_remainder", 2, 2, 0}, {"GREATEST", "ora_greatest", 1, 255, 3}, {"LEAST", "ora_least", 1, 255, 3},
        {"ADD_MONTHS", "ora_add_months", 2, 2, 2}, {"MONTHS_BETWEEN", "ora_months_between", 2, 2, 0},
        {"LAST_DAY", "ora_last_day", 1, 1, 2},  {"NEXT_DAY", "ora_next_day", 2, 2, 2}, {"USERENV", "ora_userenv", 1, 1, 1},
        {"SYS_CONTEXT", "ora_sys_context", 2, 3, 1}, {"SYS_GUID", "ora_sys_guid", 0, 0, 4}, {"RAWTOHEX", "ora_rawtohex", 1, 1, 1},
        {"HEXTORAW", "ora_hextoraw", 1, 1, 4},  {"TO_CLOB", "ora_to_clob", 1, 1, 1},   {"TO_BLOB", "ora_to_blob", 1, 1, 4},
        {"TO_NCHAR", "ora_to_char_number", 1, 3, 1}, {"VSIZE", "ora_lengthb", 1, 1, 0},
    };
    for (const Simple &f : simple) {
        if (n != QLatin1String(f.name))
            continue;
        if (int(a.size()) < f.minArgs)
            fail(938, QStringLiteral("not enough arguments for function"));
        if (int(a.size()) > f.maxArgs)
            fail(939, QStringLiteral("too many arguments for function"));
        OraType t;
        switch (f.result) {
        case 0: t = numberType(); break;
        case 1: t = charType(); break;
        case 2: t = OraType::date(); break;
        case 3: t = a[0].type; break;
        default: t = OraType{OraType::Raw, 2000, -1, -1, false}; break;
        }
        QStringList conv;
        for (size_t i = 0; i < a.size(); ++i) {
            // Dates given to text functions are written as TO_CHAR writes them.
            if (f.result == 1 && a[i].type.kind == OraType::Date && i == 0)
                conv << QStringLiteral("ora_to_char_date(%1)").arg(a[i].sql);
            else
                conv << a[i].sql;
        }
        return Frag{QString::fromLatin1(f.fn) + QLatin1Char('(') + conv.join(QStringLiteral(", ")) + QLatin1Char(')'), t, agg};
    }
    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(n));
}

Frag Translator::expression(const Expr &e, Scope &scope)
{
    // Long operator chains (a + b + c ...) are flat in the parser but deep here.
    struct Depth {
        int &d;
        explicit Depth(int &depth) : d(depth)
        {
            if (++d > 2000) {
                --d;
                fail(3095, QStringLiteral("expression level is too deep, maximum 2000"));
            }
        }
        ~Depth() { --d; }
    } depth(m_exprDepth);
    switch (e.kind) {
    case Expr::Null:
        return Frag{QStringLiteral("NULL"), OraType{}};
    case Expr::Number:
        return Frag{e.text.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + e.text
                    : e.text.startsWith(QLatin1String("-.")) ? QStringLiteral("-0") + e.text.mid(1)
                                                              : e.text,
                    numberType()};
    case Expr::String:
        return Frag{quoteText(e.text), OraType{OraType::Char, int(e.text.size()), -1, -1, false}};
    case Expr::Column:
        return column(e, scope);
    case Expr::Bind:
        noteBind(e.text);
        return Frag{QLatin1Char(':') + e.text, OraType{}};
    case Expr::Star:
        fail(936, QStringLiteral("missing expression"));
    case Expr::Unary: {
        if (e.op == ExprOp::Prior)
            fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
        if (e.op == ExprOp::ConnectByRoot) {
            if (!scope.hierarchy || !scope.hierarchy->hierarchyColumns.contains(&e))
                fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
            const Frag inner = expression(*e.args[0], scope);
            return Frag{scope.hierarchy->sqlAlias + QLatin1Char('.') + quoteIdent(scope.hierarchy->hierarchyColumns.value(&e)),
                        inner.type};
        }
        Frag inner = expression(*e.args[0], scope);
        if (e.op == ExprOp::Not)
            return Frag{QStringLiteral("(NOT ") + inner.sql + QLatin1Char(')'), numberType(), inner.aggregate};
        return Frag{QStringLiteral("(-") + inner.sql + QLatin1Char(')'), numberType(), inner.aggregate};
    }
    case Expr::Binary:
        return binary(e, scope);
    case Expr::Function:
        return function(e, scope);
    case Expr::Case: {
        QString sql = QStringLiteral("CASE");
        size_t i = 0;
        OraType type;
        bool agg = false;
        if (e.op == ExprOp::SimpleCase) {
            const Frag op = expression(*e.args[0], scope);
            sql += QLatin1Char(' ') + op.sql;
            agg = op.aggregate;
            i = 1;
        }
        for (; i + 1 < e.args.size(); i += 2) {
            const Frag w = expression(*e.args[i], scope);
            const Frag t = expression(*e.args[i + 1], scope);
            if (type.kind == OraType::Unknown)
                type = t.type;
            agg = agg || w.aggregate || t.aggregate;
            sql += QStringLiteral(" WHEN ") + w.sql + QStringLiteral(" THEN ") + t.sql;
        }
        if (e.elseExpr) {
            const Frag el = expression(*e.elseExpr, scope);
            if (type.kind == OraType::Unknown)
                type = el.type;
            sql += QStringLiteral(" ELSE ") + el.sql;
        }
        return Frag{sql + QStringLiteral(" END"), type, agg};
    }
    case Expr::Subquery: {
        QList<ResultColumn> cols;
        const QString sub = query(*e.select, &scope, &cols);
        if (cols.size() != 1)
            fail(913, QStringLiteral("too many values"));
        return Frag{QLatin1Char('(') + sub + QLatin1Char(')'), cols.first().type};
    }
    case Expr::Exists: {
        QList<ResultColumn> cols;
        return Frag{QStringLiteral("EXISTS (") + query(*e.select, &scope, &cols) + QLatin1Char(')'), numberType()};
    }
    case Expr::In: {
        const Frag lhs = expression(*e.args[0], scope);
        QString sql = lhs.sql + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
        if (e.select) {
            QList<ResultColumn> cols;
            sql += query(*e.select, &scope, &cols);
        } else {
            QStringList items;
            for (size_t i = 1; i < e.args.size(); ++i) {
                Frag f = expression(*e.args[i], scope);
                if (f.type.isCharacter() && lhs.type.kind == OraType::Date)
                    f.sql = QStringLiteral("ora_to_date(%1)").arg(f.sql);
                else if (f.type.isCharacter() && lhs.type.isNumeric())
                    f.sql = QStringLiteral("ora_num(%1)").arg(f.sql);
                items << f.sql;
            }
            sql += items.join(QStringLiteral(", "));
        }
        return Frag{QLatin1Char('(') + sql + QStringLiteral("))"), numberType(), lhs.aggregate};
    }
    case Expr::Between: {
        Frag v = expression(*e.args[0], scope);
        Frag lo = expression(*e.args[1], scope);
        Frag hi = expression(*e.args[2], scope);
        for (Frag *b : {&lo, &hi}) {
            if (b->type.isCharacter() && v.type.kind == OraType::Date)
                b->sql = QStringLiteral("ora_to_date(%1)").arg(b->sql);
            else if (b->type.isCharacter() && v.type.isNumeric())
                b->sql = QStringLiteral("ora_num(%1)").arg(b->sql);
        }
        return Frag{QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(v.sql, e.negated ? QStringLiteral("NOT ") : QString(), lo.sql, hi.sql),
                    numberType(), v.aggregate};
    }
    case Expr::Like: {
        const Frag v = expression(*e.args[0], scope);
        const QString value = v.type.kind == OraType::Date ? QStringLiteral("ora_to_char_date(%1)").arg(v.sql) : v.sql;
        QString sql = QStringLiteral("(%1 %2LIKE %3").arg(value, e.negated ? QStringLiteral("NOT ") : QString(),
                                                         expression(*e.args[1], scope).sql);
        if (e.args.size() > 2)
            sql += QStringLiteral(" ESCAPE ") + expression(*e.args[2], scope).sql;
        return Frag{sql + QLatin1Char(')'), numberType(), v.aggregate};
    }
    case Expr::IsNull: {
        const Frag v = expression(*e.args[0], scope);
        return Frag{QStringLiteral("(%1 IS %2NULL)").arg(v.sql, e.negated ? QStringLiteral("NOT ") : QString()), numberType(),
                    v.aggregate};
    }
    case Expr::RowNum:
        return Frag{QStringLiteral("row_number() OVER ()"), numberType()};
    case Expr::Level:
        for (Scope *sc = &scope; sc; sc = sc->parent)
            if (!sc->levelExpr.isEmpty())
                return Frag{sc->levelExpr, numberType()};
        if (!scope.hierarchy)
            fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
        return Frag{scope.hierarchy->sqlAlias + QStringLiteral(".\"__LEVEL\""), numberType()};
    case Expr::SeqValue: {
        const QString owner = e.parts.size() >= 2 ? e.parts[0] : QString();
        const auto key = m_catalog.findSequence(owner, e.parts.last());
        if (!key)
            fail(2289, QStringLiteral("sequence does not exist"));
        return Frag{QStringLiteral("%1(%2)").arg(e.text == QLatin1String("NEXTVAL") ? QStringLiteral("ora_nextval")
                                                                                     : QStringLiteral("ora_currval"),
                                                 quoteText(*key)),
                    numberType()};
    }
    case Expr::Cast: {
        const Frag v = expression(*e.args[0], scope);
        const OraType &t = e.castType;
        if (t.isNumeric())
            return Frag{v.type.isNumeric() ? v.sql : QStringLiteral("ora_num(%1)").arg(v.sql), t};
        if (t.kind == OraType::Date)
            return Frag{v.type.isDateTime() ? QStringLiteral("substr(%1, 1, 19)").arg(v.sql) : QStringLiteral("ora_to_date(%1)").arg(v.sql), t};
        if (t.kind == OraType::Timestamp)
            return Frag{v.type.isDateTime() ? v.sql : QStringLiteral("ora_to_timestamp(%1)").arg(v.sql), t};
        if (t.isCharacter()) {
            QString s = v.type.kind == OraType::Date ? QStringLiteral("ora_to_char_date(%1)").arg(v.sql)
                : v.type.isNumeric()                 ? QStringLiteral("ora_to_char_number(%1)").arg(v.sql)
                                                     : v.sql;
            return Frag{s, t};
        }
        return Frag{v.sql, t};
    }
    case Expr::Extract: {
        const Frag v = expression(*e.args[0], scope);
        return Frag{QStringLiteral("ora_extract(%1, %2)").arg(quoteText(e.text), v.sql), numberType(), v.aggregate};
    }
    case Expr::Trim: {
        const Frag src = expression(*e.args.back(), scope);
        const QString ch = e.args.size() > 1 ? expression(*e.args[0], scope).sql : QStringLiteral("NULL");
        return Frag{QStringLiteral("ora_trim(%1, %2, %3)").arg(quoteText(e.text), ch, src.sql), charType(), src.aggregate};
    }
    case Expr::Row: {
        QStringList items;
        for (const auto &x : e.args)
            items << expression(*x, scope).sql;
        return Frag{QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')'), OraType{}};
    }
    case Expr::Quantified: {
        const Frag lhs = expression(*e.args[0], scope);
        const bool all = e.text == QLatin1String("ALL");
        if (e.select) {
            QList<ResultColumn> cols;
            const QString sub = query(*e.select, &scope, &cols, true);
            if (all)
                return Frag{QStringLiteral("(NOT EXISTS (SELECT 1 FROM (%1) AS q WHERE NOT (%2 %3 q.\"C1\")))")
                                .arg(sub, lhs.sql, opText(e.op)),
                            numberType()};
            return Frag{QStringLiteral("(EXISTS (SELECT 1 FROM (%1) AS q WHERE %2 %3 q.\"C1\"))").arg(sub, lhs.sql, opText(e.op)),
                        numberType()};
        }
        QStringList parts;
        for (size_t i = 1; i < e.args.size(); ++i)
            parts << QStringLiteral("%1 %2 %3").arg(lhs.sql, opText(e.op), expression(*e.args[i], scope).sql);
        return Frag{QLatin1Char('(') + parts.join(all ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + QLatin1Char(')'),
                    numberType()};
    }
    case Expr::Interval: {
        bool ok = false;
        const double v = e.text.trimmed().toDouble(&ok);
        if (!ok)
            fail(1867, QStringLiteral("the interval is invalid"));
        const QString unit = e.parts.value(0);
        double days = v;
        if (unit == QLatin1String("HOUR"))
            days = v / 24;
        else if (unit == QLatin1String("MINUTE"))
            days = v / 1440;
        else if (unit == QLatin1String("SECOND"))
            days = v / 86400;
        else if (unit != QLatin1String("DAY"))
            fail(1867, QStringLiteral("the interval is invalid"));
        return Frag{QString::number(days, 'g', 17), numberType()};
    }
    case Expr::CursorExpr:
        fail(22902, QStringLiteral("CURSOR expression not allowed"));
    case Expr::Default:
        fail(936, QStringLiteral("missing expression"));
    }
    fail(936, QStringLiteral("missing expression"));
}

QString Translator::orderBy(const std::vector<OrderItem> &items, Scope &scope, const QList<ResultColumn> *outputs)
{
    QStringList parts;
    for (const OrderItem &item : items) {
        QString sql;
        if (item.expr->kind == Expr::Number && outputs) {
            const int pos = item.expr->text.toInt();
            if (pos < 1 || pos > outputs->size())
                fail(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            sql = QString::number(pos);
        } else if (item.expr->kind == Expr::Column && item.expr->parts.size() == 1 && outputs
                   && scope.outputNames.contains(item.expr->parts.first()) && scope.allowOutputNames) {
            sql = QString::number(scope.outputNames.value(item.expr->parts.first()));
        } else {
            const bool saved = scope.allowOutputNames;
            scope.allowOutputNames = false;
            sql = expression(*item.expr, scope).sql;
            scope.allowOutputNames = saved;
        }
        // Oracle sorts NULL as the largest value: last ascending, first descending.
        const int nulls = item.nulls ? item.nulls : (item.desc ? 1 : 2);
        parts << sql + (item.desc ? QStringLiteral(" DESC") : QString())
                + (nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
    return QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(", "));
}

QString Translator::headingOf(const Expr &e) const
{
    if (e.kind == Expr::Column)
        return e.parts.last();
    // Oracle names an expression column by its text, upper-cased, blanks outside quotes removed.
    const QString text = m_source.mid(e.pos, e.end - e.pos);
    QString out;
    bool inQuote = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (!inQuote && c.isSpace())
            continue;
        out += inQuote ? c : c.toUpper();
    }
    return out.left(128);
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
            const QString body = query(*ct.select, outer, &cols);
            if (!ct.columns.isEmpty()) {
                if (ct.columns.size() != cols.size())
                    fail(32039, QStringLiteral("number of WITH clause column names does not match number of elements in select list"));
                for (int i = 0; i < cols.size(); ++i)
                    cols[i].name = ct.columns[i];
            }
            const QString sqlName = QStringLiteral("w_") + ct.name;
            QStringList names;
            for (const ResultColumn &c : cols)
                names << quoteIdent(c.name);
            parts << quoteIdent(sqlName) + QLatin1Char('(') + names.join(QStringLiteral(", ")) + QStringLiteral(") AS (") + body
                    + QLatin1Char(')');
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
        sql = QStringLiteral("SELECT * FROM (") + l + QStringLiteral(") ") + op + QStringLiteral(" SELECT * FROM (") + r
            + QLatin1Char(')');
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
                    fail(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            sql += QLatin1Char(' ') + orderBy(s.orderBy, scope, columns);
        }
        if (s.fetchFirst || s.offset) {
            Scope scope;
            sql += QStringLiteral(" LIMIT ") + (s.fetchFirst ? expression(*s.fetchFirst, scope).sql : QStringLiteral("-1"));
            if (s.offset)
                sql += QStringLiteral(" OFFSET ") + expression(*s.offset, scope).sql;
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
                else if (op == ExprOp::Gt || (op == ExprOp::Ge && r->text != QLatin1String("1")) || op == ExprOp::Eq)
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
    if (s.connectBy)
        return hierarchicalBlock(s, scope, fromSql, columns, positional);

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
                    if (c.name.startsWith(QLatin1String("__")))
                        continue;
                    items << src.sqlAlias + QLatin1Char('.') + quoteIdent(c.name);
                    columns->append(ResultColumn{c.name, c.type});
                }
            }
            if (!any)
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(qual));
            continue;
        }
        const Frag f = expression(*item.expr, scope);
        aggregate = aggregate || f.aggregate;
        items << f.sql;
        columns->append(ResultColumn{item.alias.isEmpty() ? headingOf(*item.expr) : item.alias, f.type});
    }
    for (int i = 0; i < items.size(); ++i) {
        const QString alias = positional ? QStringLiteral("C%1").arg(i + 1) : (*columns)[i].name;
        items[i] += QStringLiteral(" AS ") + quoteIdent(alias);
        scope.outputNames.insert((*columns)[i].name, i + 1);
    }
    QString sql = QStringLiteral("SELECT ") + (s.distinct ? QStringLiteral("DISTINCT ") : QString())
        + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fromSql;
    if (!where.empty()) {
        QStringList conds;
        for (const Expr *c : where)
            conds << condition(*c, scope);
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    }
    QStringList groupSql;
    for (const auto &x : s.groupBy)
        groupSql << expression(*x, scope).sql;
    if (!groupSql.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groupSql.join(QStringLiteral(", "));
    QString havingSql;
    if (s.having) {
        const Frag h = expression(*s.having, scope);
        havingSql = h.sql;
        aggregate = aggregate || h.aggregate;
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
            if ((e.kind == Expr::Function || e.kind == Expr::Binary || e.kind == Expr::Unary || e.kind == Expr::Case
                 || e.kind == Expr::Cast)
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
                    fail(groupSql.isEmpty() ? 937 : 979, groupSql.isEmpty() ? QStringLiteral("not a single-group group function")
                                                                            : QStringLiteral("not a GROUP BY expression"));
            }
        };
        for (const SelectItem &item : s.items)
            if (item.expr->kind != Expr::Star)
                check(*item.expr);
            else
                fail(groupSql.isEmpty() ? 937 : 979, groupSql.isEmpty() ? QStringLiteral("not a single-group group function")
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
                innerCols << src.sqlAlias + QLatin1Char('.') + quoteIdent(c.name) + QStringLiteral(" AS ")
                        + quoteIdent(src.sqlAlias + QLatin1Char('.') + c.name);
            if (src.hasRowid)
                innerCols << src.sqlAlias + QStringLiteral(".rowid AS ") + quoteIdent(src.sqlAlias + QStringLiteral(".__rowid"));
        }
        QString inner = QStringLiteral("SELECT ") + innerCols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fromSql;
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
        return QStringLiteral("WITH %1 AS MATERIALIZED (%2) ").arg(quoteIdent(cte), inner) + head + QStringLiteral(" FROM ")
            + quoteIdent(cte) + QStringLiteral(" AS q") + rest;
    }
    if (!order.isEmpty())
        sql += QLatin1Char(' ') + order;
    if (s.fetchFirst || s.offset) {
        Scope empty;
        sql += QStringLiteral(" LIMIT ") + (s.fetchFirst ? expression(*s.fetchFirst, empty).sql : QStringLiteral("-1"));
        if (s.offset)
            sql += QStringLiteral(" OFFSET ") + expression(*s.offset, empty).sql;
    }
    return sql;
}

// The CONNECT BY condition between a row (PRIOR, read in prior) and a candidate child (read in
// child): comparisons and their AND, OR and NOT.
QString Translator::connectCondition(const Expr &e, Scope &prior, Scope &child)
{
    if (e.kind == Expr::Binary && (e.op == ExprOp::And || e.op == ExprOp::Or))
        return QLatin1Char('(') + connectCondition(*e.args[0], prior, child) + QLatin1Char(' ') + opText(e.op) + QLatin1Char(' ')
            + connectCondition(*e.args[1], prior, child) + QLatin1Char(')');
    if (e.kind == Expr::Unary && e.op == ExprOp::Not)
        return QStringLiteral("(NOT ") + connectCondition(*e.args[0], prior, child) + QLatin1Char(')');
    if (e.kind == Expr::Binary && e.args.size() == 2) {
        auto side = [&](const Expr &x) {
            if (x.kind == Expr::Unary && x.op == ExprOp::Prior)
                return expression(*x.args[0], prior);
            return expression(x, child);
        };
        return QLatin1Char('(') + side(*e.args[0]).sql + QLatin1Char(' ') + opText(e.op) + QLatin1Char(' ') + side(*e.args[1]).sql
            + QLatin1Char(')');
    }
    return expression(e, child).sql;
}

// CONNECT BY over one row source, as a recursive common table walked depth first: a row's
// children come right after it, as Oracle returns them. ORDER SIBLINGS BY orders the children
// of each row; a row already on the path is not visited again, which is NOCYCLE's behaviour
// (Oracle raises ORA-01436 without NOCYCLE; here the walk simply stops there).
QString Translator::hierarchicalBlock(const Select &s, Scope &scope, const QString &fromSql, QList<ResultColumn> *columns,
                                      bool positional)
{
    if (scope.sources.size() != 1)
        fail(1437, QStringLiteral("cannot have join with CONNECT BY"));
    Source &src = scope.sources.front();
    const QString a = src.sqlAlias;
    QStringList cols;
    for (const ColumnInfo &c : src.columns)
        cols << a + QLatin1Char('.') + quoteIdent(c.name);
    const QString rowidExpr = src.hasRowid ? QStringLiteral("ora_rowid(%1, %2.rowid)").arg(src.objectId).arg(a)
                                           : QStringLiteral("NULL");
    // A row is known on the walk by its rowid; a view's or an inline view's row by its values.
    QString key = a + QStringLiteral(".rowid");
    if (!src.hasRowid) {
        QStringList parts;
        for (const ColumnInfo &c : src.columns)
            parts << QStringLiteral("quote(%1.%2)").arg(a, quoteIdent(c.name));
        key = parts.isEmpty() ? QStringLiteral("''") : QLatin1Char('(') + parts.join(QStringLiteral(" || ',' || ")) + QLatin1Char(')');
    }

    // Expressions carried down the walk: SYS_CONNECT_BY_PATH and CONNECT_BY_ROOT of the select list.
    std::vector<const Expr *> carried;
    std::function<void(const Expr *)> findCarried = [&](const Expr *e) {
        if (!e)
            return;
        if ((e->kind == Expr::Function && e->text == QLatin1String("SYS_CONNECT_BY_PATH"))
            || (e->kind == Expr::Unary && e->op == ExprOp::ConnectByRoot))
            carried.push_back(e);
        for (const auto &x : e->args)
            findCarried(x.get());
        findCarried(e->elseExpr.get());
    };
    for (const SelectItem &item : s.items)
        findCarried(item.expr.get());

    // Within the walk the source's columns are read from alias a; PRIOR reads the parent row h.
    Scope walk;
    walk.parent = scope.parent;
    walk.sources.push_back(src);
    walk.levelExpr = QStringLiteral("(h.\"__LEVEL\" + 1)"); // the level the candidate child gets
    Scope parentScope;
    parentScope.parent = scope.parent;
    Source parentSrc = src;
    parentSrc.sqlAlias = QStringLiteral("h");
    parentScope.sources.push_back(parentSrc);

    const QString cond = connectCondition(*s.connectBy, parentScope, walk);
    // Oracle watches for loops only through PRIOR; "CONNECT BY LEVEL <= n" generates rows.
    std::function<bool(const Expr *)> hasPrior = [&](const Expr *e) {
        if (!e)
            return false;
        if (e->kind == Expr::Unary && e->op == ExprOp::Prior)
            return true;
        for (const auto &x : e->args)
            if (hasPrior(x.get()))
                return true;
        return hasPrior(e->elseExpr.get());
    };
    const bool loopCheck = hasPrior(s.connectBy.get());

    QStringList rootExtra, stepExtra, names;
    for (size_t i = 0; i < carried.size(); ++i) {
        const Expr *e = carried[i];
        const QString name = QStringLiteral("__C%1").arg(i + 1);
        names << quoteIdent(name);
        src.hierarchyColumns.insert(e, name);
        if (e->kind == Expr::Function) {
            if (e->args.size() != 2)
                fail(909, QStringLiteral("invalid number of arguments"));
            const QString v = expression(*e->args[0], walk).sql;
            const QString sep = expression(*e->args[1], walk).sql;
            rootExtra << QStringLiteral("ora_concat(%1, %2)").arg(sep, v);
            stepExtra << QStringLiteral("ora_concat(ora_concat(h.%1, %2), %3)").arg(quoteIdent(name), sep, v);
        } else {
            rootExtra << expression(*e->args[0], walk).sql;
            stepExtra << QStringLiteral("h.") + quoteIdent(name);
        }
    }
    QString siblingOrder;
    if (s.orderSiblings) {
        QStringList keys;
        for (const OrderItem &item : s.orderBy)
            keys << expression(*item.expr, walk).sql + (item.desc ? QStringLiteral(" DESC") : QString());
        siblingOrder = QStringLiteral(", ") + keys.join(QStringLiteral(", "));
    }
    QStringList colNames;
    for (const ColumnInfo &c : src.columns)
        colNames << quoteIdent(c.name);
    const QString cteCols = colNames.join(QStringLiteral(", ")) + QStringLiteral(", \"__ROWID\", \"__LEVEL\", \"__PATH\"")
        + (names.isEmpty() ? QString() : QStringLiteral(", ") + names.join(QStringLiteral(", ")));
    Scope rootScope;
    rootScope.parent = scope.parent;
    rootScope.sources.push_back(src);
    rootScope.levelExpr = QStringLiteral("1");
    const QString startWhere = s.startWith ? QStringLiteral(" WHERE ") + condition(*s.startWith, rootScope) : QString();
    QString cte = QStringLiteral("WITH RECURSIVE \"h_%1\"(%2) AS (SELECT %3, %4, 1, '/' || %5 || '/'%6 FROM %7%8 UNION ALL "
                                 "SELECT %3, %4, h.\"__LEVEL\" + 1, %12%9 FROM \"h_%1\" AS h JOIN %7 ON %10 "
                                 "%13 ORDER BY 2 DESC%11) ")
                      .arg(a, cteCols, cols.join(QStringLiteral(", ")), rowidExpr, key,
                           rootExtra.isEmpty() ? QString() : QStringLiteral(", ") + rootExtra.join(QStringLiteral(", ")),
                           fromSql, startWhere,
                           stepExtra.isEmpty() ? QString() : QStringLiteral(", ") + stepExtra.join(QStringLiteral(", ")), cond,
                           siblingOrder)
                      .arg(loopCheck ? QStringLiteral("h.\"__PATH\" || %1 || '/'").arg(key) : QStringLiteral("h.\"__PATH\""),
                           loopCheck ? QStringLiteral("AND instr(h.\"__PATH\", '/' || %1 || '/') = 0").arg(key) : QString());
    // "ORDER BY 2 DESC" above must name the level column: SQLite numbers the CTE's own columns.
    const int levelPos = int(src.columns.size()) + 2;
    cte.replace(QStringLiteral("ORDER BY 2 DESC"), QStringLiteral("ORDER BY %1 DESC").arg(levelPos));

    // The outer block reads the walk through the same alias.
    Scope outerScope;
    outerScope.parent = scope.parent;
    Source h = src;
    h.hierarchy = true;
    h.hasRowid = false;
    outerScope.sources.push_back(h);
    outerScope.hierarchy = &outerScope.sources.front();

    // CONNECT_BY_ISLEAF: no row of the source is a child of this one.
    // Built only when the query asks for it.
    auto leafExpr = [&]() -> QString {
        Scope childScope;
        childScope.parent = scope.parent;
        childScope.levelExpr = a + QStringLiteral(".\"__LEVEL\" + 1");
        Source child = src;
        child.sqlAlias = QStringLiteral("c");
        childScope.sources.push_back(child);
        Scope selfScope;
        selfScope.parent = scope.parent;
        Source self = src;
        self.sqlAlias = QStringLiteral("h2");
        selfScope.sources.push_back(self);
        QString fromChild = fromSql;
        fromChild.replace(QStringLiteral(" AS ") + a, QStringLiteral(" AS c"));
        QString fromSelf = fromSql;
        fromSelf.replace(QStringLiteral(" AS ") + a, QStringLiteral(" AS h2"));
        return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1 JOIN %2 ON %3 WHERE %4 = %5.\"__ROWID\") THEN 0 ELSE 1 END")
                       .arg(fromSelf, fromChild, connectCondition(*s.connectBy, selfScope, childScope),
                            src.hasRowid ? QStringLiteral("ora_rowid(%1, h2.rowid)").arg(src.objectId) : QStringLiteral("NULL"), a);
    };

    QStringList items;
    columns->clear();
    for (const SelectItem &item : s.items) {
        if (item.expr->kind == Expr::Star) {
            for (const ColumnInfo &c : src.columns) {
                items << a + QLatin1Char('.') + quoteIdent(c.name);
                columns->append(ResultColumn{c.name, c.type});
            }
            continue;
        }
        Frag f = expression(*item.expr, outerScope);
        if (f.sql.contains(a + QStringLiteral(".\"__ISLEAF\"")))
            f.sql.replace(a + QStringLiteral(".\"__ISLEAF\""), QLatin1Char('(') + leafExpr() + QLatin1Char(')'));
        f.sql.replace(a + QStringLiteral(".\"__ISCYCLE\""), QStringLiteral("0"));
        items << f.sql;
        columns->append(ResultColumn{item.alias.isEmpty() ? headingOf(*item.expr) : item.alias, f.type});
    }
    for (int i = 0; i < items.size(); ++i) {
        items[i] += QStringLiteral(" AS ") + quoteIdent(positional ? QStringLiteral("C%1").arg(i + 1) : (*columns)[i].name);
        outerScope.outputNames.insert((*columns)[i].name, i + 1);
    }
    QString sql = cte + QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM \"h_") + a
        + QStringLiteral("\" AS ") + a;
    std::vector<const Expr *> where;
    if (s.where)
        splitConjuncts(s.where.get(), where);
    if (!where.empty()) {
        QStringList conds;
        for (const Expr *c : where) {
            QString cond = expression(*c, outerScope).sql;
            if (cond.contains(a + QStringLiteral(".\"__ISLEAF\"")))
                cond.replace(a + QStringLiteral(".\"__ISLEAF\""), QLatin1Char('(') + leafExpr() + QLatin1Char(')'));
            conds << cond;
        }
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    }
    if (!s.orderBy.empty() && !s.orderSiblings) {
        outerScope.allowOutputNames = true;
        sql += QLatin1Char(' ') + orderBy(s.orderBy, outerScope, columns);
    }
    return sql;
}

Translation Translator::run(const Select &select)
{
    Translation t;
    t.sql << query(select, nullptr, &t.columns);
    t.binds = m_binds;
    return t;
}

// ---------------------------------------------------------------- DML

// A value on its way into a column: converted, checked and rounded as Oracle stores it.
QString Translator::store(const ColumnInfo &col, const QString &valueSql, const OraType &valueType, const RelationInfo &table)
{
    const QString column = QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(table.owner, table.name, col.name);
    const QString where = quoteText(column);
    const OraType &t = col.type;
    const bool bareBind = valueSql.size() > 1 && valueSql.front() == QLatin1Char(':') && valueType.kind == OraType::Unknown
        && m_binds.contains(valueSql.mid(1));
    if (bareBind && (t.isNumeric() || t.kind == OraType::Varchar2 || t.kind == OraType::NVarchar2 || t.blankPadded())) {
        QString sql = t.isNumeric()
            ? QStringLiteral("ora_store_number(%1, %2, %3, %4)").arg(valueSql).arg(t.precision).arg(t.scale).arg(where)
            : QStringLiteral("ora_store_char(%1, %2, %3, %4, %5)")
                  .arg(valueSql)
                  .arg(t.length)
                  .arg(t.lengthInCharacters() ? 1 : 0)
                  .arg(t.blankPadded() ? 1 : 0)
                  .arg(where);
        m_storeCandidates.push_back({BindStore{valueSql.mid(1), t, column}, sql});
        return sql;
    }
    if (t.isNumeric())
        return QStringLiteral("ora_store_number(%1, %2, %3, %4)").arg(valueSql).arg(t.precision).arg(t.scale).arg(where);
    if (t.kind == OraType::Date) {
        if (valueType.kind == OraType::Date)
            return valueSql;
        return QStringLiteral("ora_store_date(%1)").arg(valueSql);
    }
    if (t.kind == OraType::Timestamp)
        return QStringLiteral("ora_store_timestamp(%1, %2)").arg(valueSql).arg(t.precision < 0 ? 6 : t.precision);
    if (t.kind == OraType::Varchar2 || t.kind == OraType::NVarchar2 || t.blankPadded()) {
        QString v = valueSql;
        if (valueType.kind == OraType::Date)
            v = QStringLiteral("ora_to_char_date(%1)").arg(v);
        return QStringLiteral("ora_store_char(%1, %2, %3, %4, %5)")
            .arg(v)
            .arg(t.length)
            .arg(t.lengthInCharacters() ? 1 : 0)
            .arg(t.blankPadded() ? 1 : 0)
            .arg(where);
    }
    if (t.isCharacter())
        return QStringLiteral("ora_store_char(%1, 0, 1, 0, %2)").arg(valueSql, where);
    if (t.kind == OraType::Raw)
        return QStringLiteral("ora_store_raw(%1, %2, %3)").arg(valueSql).arg(t.length).arg(where);
    return valueSql;
}

// A bind that appears once in the statement, as the whole value of a column, is bound with
// the store rules applied: its store function call comes out of the SQL.
void Translator::takeBindStores(Translation &out)
{
    for (const StoreCandidate &c : m_storeCandidates) {
        const QString bind = QLatin1Char(':') + c.store.bind;
        int uses = 0;
        for (const QString &sql : std::as_const(out.sql)) {
            for (qsizetype at = sql.indexOf(bind); at >= 0; at = sql.indexOf(bind, at + 1)) {
                const qsizetype after = at + bind.size();
                const QChar next = after < sql.size() ? sql.at(after) : QChar();
                if (!(next.isLetterOrNumber() || next == QLatin1Char('_') || next == QLatin1Char('$') || next == QLatin1Char('#')))
                    ++uses;
            }
        }
        if (uses != 1)
            continue;
        for (QString &sql : out.sql)
            sql.replace(c.sql, bind);
        out.bindStores.push_back(c.store);
    }
    m_storeCandidates.clear();
}

Translation Translator::runDml(const Statement &st)
{
    Translation out;
    auto targetScope = [&](const ObjectName &name, const QString &alias, Scope &scope) -> RelationInfo {
        RelationInfo rel = resolveTable(name);
        if (rel.readOnly || rel.kind == RelationInfo::Dictionary || rel.kind == RelationInfo::Dual)
            fail(1031, QStringLiteral("insufficient privileges"));
        if (rel.kind == RelationInfo::View)
            fail(1732, QStringLiteral("data manipulation operation not legal on this view"));
        Source src;
        src.alias = alias.isEmpty() ? rel.name : alias;
        src.tableName = rel.name;
        src.owner = rel.owner;
        src.columns = rel.columns;
        src.objectId = rel.objectId;
        src.hasRowid = rel.hasRowid;
        src.sqlAlias = QStringLiteral("t");
        scope.sources.push_back(src);
        return rel;
    };
    auto findColumn = [](const RelationInfo &rel, const QString &name) -> const ColumnInfo & {
        for (const ColumnInfo &c : rel.columns)
            if (c.name == name)
                return c;
        fail(904, QStringLiteral("\"%1\": invalid identifier").arg(name));
    };

    if (st.kind == Statement::Insert) {
        const engine::Insert &ins = *st.insert;
        Scope scope;
        const RelationInfo rel = targetScope(ins.table, ins.alias, scope);
        Scope valueScope; // VALUES cannot name the target's columns
        QList<const ColumnInfo *> cols;
        if (ins.columns.isEmpty()) {
            for (const ColumnInfo &c : rel.columns)
                cols << &c;
        } else {
            for (const QString &c : ins.columns) {
                const ColumnInfo *ci = &findColumn(rel, c);
                if (cols.contains(ci))
                    fail(957, QStringLiteral("duplicate column name"));
                cols << ci;
            }
        }
        // Columns left out get their defaults, as Oracle fills them.
        QList<const ColumnInfo *> defaults;
        for (const ColumnInfo &c : rel.columns)
            if (!cols.contains(&c) && !c.defaultSql.isEmpty())
                defaults << &c;
        QStringList names;
        for (const ColumnInfo *c : cols)
            names << quoteIdent(c->name);
        for (const ColumnInfo *c : defaults)
            names << quoteIdent(c->name);
        QString sql = QStringLiteral("INSERT INTO ") + quoteIdent(rel.storage) + QStringLiteral(" (") + names.join(QStringLiteral(", "))
            + QStringLiteral(") ");
        if (!ins.values.empty()) {
            const auto &row = ins.values.front();
            if (int(row.size()) < cols.size())
                fail(947, QStringLiteral("not enough values"));
            if (int(row.size()) > cols.size())
                fail(913, QStringLiteral("too many values"));
            QStringList vals;
            for (int i = 0; i < cols.size(); ++i) {
                if (row[size_t(i)]->kind == Expr::Default) {
                    vals << (cols[i]->defaultSql.isEmpty() ? QStringLiteral("NULL") : cols[i]->defaultSql);
                    continue;
                }
                const Frag f = expression(*row[size_t(i)], valueScope);
                vals << store(*cols[i], f.sql, f.type, rel);
            }
            for (const ColumnInfo *c : defaults)
                vals << c->defaultSql;
            sql += QStringLiteral("VALUES (") + vals.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            QList<ResultColumn> qcols;
            const QString sub = query(*ins.select, nullptr, &qcols, true);
            if (qcols.size() < cols.size())
                fail(947, QStringLiteral("not enough values"));
            if (qcols.size() > cols.size())
                fail(913, QStringLiteral("too many values"));
            QStringList vals;
            for (int i = 0; i < cols.size(); ++i)
                vals << store(*cols[i], QStringLiteral("q.\"C%1\"").arg(i + 1), qcols[i].type, rel);
            for (const ColumnInfo *c : defaults)
                vals << c->defaultSql;
            // "WHERE true" keeps SQLite from reading a following ON as an upsert clause.
            sql += QStringLiteral("SELECT ") + vals.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + sub
                + QStringLiteral(") AS q WHERE true");
        }
        out.sql << sql;
        out.target = rel;
    } else if (st.kind == Statement::Update) {
        const engine::Update &upd = *st.update;
        Scope scope;
        const RelationInfo rel = targetScope(upd.table, upd.alias, scope);
        QStringList sets;
        for (const Assignment &a : upd.set) {
            if (a.columns.size() == 1) {
                const ColumnInfo &c = findColumn(rel, a.columns.first());
                if (a.value->kind == Expr::Default) {
                    sets << quoteIdent(c.name) + QStringLiteral(" = ") + (c.defaultSql.isEmpty() ? QStringLiteral("NULL") : c.defaultSql);
                    continue;
                }
                const Frag f = expression(*a.value, scope);
                sets << quoteIdent(c.name) + QStringLiteral(" = ") + store(c, f.sql, f.type, rel);
            } else {
                QStringList names;
                for (const QString &n : a.columns)
                    names << quoteIdent(findColumn(rel, n).name);
                QList<ResultColumn> qcols;
                const QString sub = query(*a.value->select, &scope, &qcols);
                if (qcols.size() != a.columns.size())
                    fail(qcols.size() < a.columns.size() ? 947 : 913,
                         qcols.size() < a.columns.size() ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
                sets << QLatin1Char('(') + names.join(QStringLiteral(", ")) + QStringLiteral(") = (") + sub + QLatin1Char(')');
            }
        }
        QString sql = QStringLiteral("UPDATE ") + quoteIdent(rel.storage) + QStringLiteral(" AS t SET ") + sets.join(QStringLiteral(", "));
        if (upd.where)
            sql += QStringLiteral(" WHERE ") + condition(*upd.where, scope);
        out.sql << sql;
        out.target = rel;
    } else if (st.kind == Statement::Delete) {
        const engine::Delete &del = *st.del;
        Scope scope;
        const RelationInfo rel = targetScope(del.table, del.alias, scope);
        QString sql = QStringLiteral("DELETE FROM ") + quoteIdent(rel.storage) + QStringLiteral(" AS t");
        if (del.where)
            sql += QStringLiteral(" WHERE ") + condition(*del.where, scope);
        out.sql << sql;
        out.target = rel;
    } else if (st.kind == Statement::Merge) {
        const engine::Merge &m = *st.merge;
        // The matched rows are updated first, then the unmatched source rows inserted.
        Scope scope;
        const RelationInfo rel = targetScope(m.target, m.targetAlias, scope);
        Scope srcScope;
        srcScope.parent = &scope;
        QString sourceSql;
        Source src;
        src.sqlAlias = QStringLiteral("m");
        sourceSql = tableSql(*m.source, srcScope, src.sqlAlias, &src);
        srcScope.sources.push_back(src);
        const QString on = condition(*m.on, srcScope);
        if (!m.updateSet.empty()) {
            QStringList sets;
            for (const Assignment &a : m.updateSet) {
                const ColumnInfo &c = findColumn(rel, a.columns.first());
                const Frag f = expression(*a.value, srcScope);
                sets << quoteIdent(c.name) + QStringLiteral(" = (SELECT ") + store(c, f.sql, f.type, rel) + QStringLiteral(" FROM ")
                        + sourceSql + QStringLiteral(" WHERE ") + on + QStringLiteral(" LIMIT 1)");
            }
            QString where = QStringLiteral("EXISTS (SELECT 1 FROM ") + sourceSql + QStringLiteral(" WHERE ") + on;
            if (m.updateWhere)
                where += QStringLiteral(" AND ") + condition(*m.updateWhere, srcScope);
            where += QLatin1Char(')');
            out.sql << QStringLiteral("UPDATE ") + quoteIdent(rel.storage) + QStringLiteral(" AS t SET ") + sets.join(QStringLiteral(", "))
                    + QStringLiteral(" WHERE ") + where;
            if (m.deleteWhere)
                out.sql << QStringLiteral("DELETE FROM ") + quoteIdent(rel.storage) + QStringLiteral(" AS t WHERE EXISTS (SELECT 1 FROM ")
                        + sourceSql + QStringLiteral(" WHERE ") + on + QStringLiteral(" AND ") + condition(*m.deleteWhere, srcScope)
                        + QLatin1Char(')');
        }
        if (!m.insertValues.empty()) {
            QList<const ColumnInfo *> cols;
            if (m.insertColumns.isEmpty())
                for (const ColumnInfo &c : rel.columns)
                    cols << &c;
            else
                for (const QString &c : m.insertColumns)
                    cols << &findColumn(rel, c);
            if (int(m.insertValues.size()) != cols.size())
                fail(int(m.insertValues.size()) < cols.size() ? 947 : 913,
                     int(m.insertValues.size()) < cols.size() ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
            Scope insScope;
            insScope.sources.push_back(src);
            QStringList names, vals;
            for (int i = 0; i < cols.size(); ++i) {
                names << quoteIdent(cols[i]->name);
                const Frag f = expression(*m.insertValues[size_t(i)], insScope);
                vals << store(*cols[i], f.sql, f.type, rel);
            }
            QString where = QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + quoteIdent(rel.storage) + QStringLiteral(" AS t WHERE ") + on
                + QLatin1Char(')');
            if (m.insertWhere)
                where += QStringLiteral(" AND ") + condition(*m.insertWhere, insScope);
            out.sql << QStringLiteral("INSERT INTO ") + quoteIdent(rel.storage) + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                    + QStringLiteral(") SELECT ") + vals.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + sourceSql
                    + QStringLiteral(" WHERE ") + where;
        }
        out.target = rel;
    }
    out.binds = m_binds;
    takeBindStores(out);
    return out;
}

} // namespace

Translation translateQuery(const Select &select, CatalogResolver &catalog, const QString &sourceText)
{
    Translator t(catalog, sourceText);
    return t.run(select);
}

Translation translateDml(const Statement &statement, CatalogResolver &catalog)
{
    Translator t(catalog, statement.text);
    return t.runDml(statement);
}

QString translateColumnExpression(const Expr &expr, const QList<ColumnInfo> &columns, CatalogResolver &catalog, OraType *type,
                                  const QString &sourceText)
{
    Translator t(catalog, sourceText);
    Scope scope;
    Source src;
    src.alias = QStringLiteral("__COLUMNS");
    src.sqlAlias = QStringLiteral("__bare");
    src.columns = columns;
    scope.sources.push_back(src);
    const Frag f = t.expression(expr, scope);
    if (!t.binds().isEmpty())
        throw EngineError(1027, QStringLiteral("bind variables not allowed for data definition operations"));
    if (type)
        *type = f.type;
    QString sql = f.sql;
    sql.replace(QStringLiteral("__bare."), QString());
    return sql;
}

} // namespace engine
