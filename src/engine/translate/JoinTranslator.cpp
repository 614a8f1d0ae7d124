// The translator's Oracle-only row sources: the FROM clause with (+) outer joins turned into
// LEFT JOINs, and CONNECT BY turned into a recursive common table expression.
#include "engine/translate/TranslatorBase.h"

#include <QHash>

#include <functional>

namespace engine::translator_impl {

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
    struct Item
    {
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
            sql += QStringLiteral(" LEFT JOIN ") + items[i].sql + QStringLiteral(" ON ")
                + conds.join(QStringLiteral(" AND "));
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

// The CONNECT BY condition between a row (PRIOR, read in prior) and a candidate child (read in
// child): comparisons and their AND, OR and NOT.
QString Translator::connectCondition(const Expr &e, Scope &prior, Scope &child)
{
    if (e.kind == Expr::Binary && (e.op == ExprOp::And || e.op == ExprOp::Or))
        return QLatin1Char('(') + connectCondition(*e.args[0], prior, child) + QLatin1Char(' ') + opText(e.op)
            + QLatin1Char(' ') + connectCondition(*e.args[1], prior, child) + QLatin1Char(')');
    if (e.kind == Expr::Unary && e.op == ExprOp::Not)
        return QStringLiteral("(NOT ") + connectCondition(*e.args[0], prior, child) + QLatin1Char(')');
    auto side = [&](const Expr &x) {
        if (x.kind == Expr::Unary && x.op == ExprOp::Prior)
            return expression(*x.args[0], prior);
        return expression(x, child);
    };
    if (e.kind == Expr::Binary && e.args.size() == 2)
        return QLatin1Char('(') + side(*e.args[0]).sql + QLatin1Char(' ') + opText(e.op) + QLatin1Char(' ')
            + side(*e.args[1]).sql + QLatin1Char(')');
    if (e.kind == Expr::IsNull && e.text.isEmpty()) // PRIOR x IS [NOT] NULL
        return QStringLiteral("(%1 IS %2NULL)")
            .arg(side(*e.args[0]).sql, e.negated ? QStringLiteral("NOT ") : QString());
    return expression(e, child).sql;
}

// CONNECT BY over one row source, as a recursive common table walked depth first: a row's
// children come right after it, as Oracle returns them. ORDER SIBLINGS BY orders the children
// of each row; a row already on the path is not visited again under NOCYCLE, and is ORA-01436
// without it, as in Oracle.
QString Translator::hierarchicalBlock(
    const Select &s, Scope &scope, const QString &fromSql, QList<ResultColumn> *columns, bool positional)
{
    if (scope.sources.size() != 1)
        fail(1437, QStringLiteral("cannot have join with CONNECT BY"));
    Source &src = scope.sources.front();
    const QString a = src.sqlAlias;
    QStringList cols;
    for (const ColumnInfo &c : src.columns)
        cols << a + QLatin1Char('.') + quoteIdent(c.name);
    const QString rowidExpr = src.hasRowid
        ? QStringLiteral("ora_rowid(%1, %2.rowid)").arg(src.objectId).arg(a)
        : QStringLiteral("NULL");
    // A row is known on the walk by its rowid; a view's or an inline view's row by its values.
    auto keyOf = [&src](const QString &alias) -> QString {
        if (src.hasRowid)
            return alias + QStringLiteral(".rowid");
        QStringList parts;
        for (const ColumnInfo &c : src.columns)
            parts << QStringLiteral("quote(%1.%2)").arg(alias, quoteIdent(c.name));
        return parts.isEmpty()
            ? QStringLiteral("''")
            : QLatin1Char('(') + parts.join(QStringLiteral(" || ',' || ")) + QLatin1Char(')');
    };
    const QString key = keyOf(a);

    // Expressions carried down the walk: SYS_CONNECT_BY_PATH, CONNECT_BY_ROOT and PRIOR of the select
    // list.
    std::vector<const Expr *> carried;
    std::function<void(const Expr *)> findCarried = [&](const Expr *e) {
        if (!e)
            return;
        if ((e->kind == Expr::Function && e->text == QLatin1String("SYS_CONNECT_BY_PATH"))
            || (e->kind == Expr::Unary && (e->op == ExprOp::ConnectByRoot || e->op == ExprOp::Prior)))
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
    // PRIOR SYS_GUID() (or a DBMS_RANDOM value) differs from row to row, so Oracle never sees a
    // loop in such a walk: the row generator "PRIOR id = id AND PRIOR SYS_GUID() IS NOT NULL".
    std::function<bool(const Expr *, bool)> volatilePrior = [&](const Expr *e, bool underPrior) {
        if (!e)
            return false;
        if (underPrior && e->kind == Expr::Function
            && (e->text == QLatin1String("SYS_GUID") || e->parts.contains(QLatin1String("DBMS_RANDOM"))))
            return true;
        if (underPrior && e->kind == Expr::Column && e->parts.contains(QLatin1String("DBMS_RANDOM")))
            return true;
        const bool prior = underPrior || (e->kind == Expr::Unary && e->op == ExprOp::Prior);
        for (const auto &x : e->args)
            if (volatilePrior(x.get(), prior))
                return true;
        return volatilePrior(e->elseExpr.get(), prior);
    };
    const bool loopCheck = hasPrior(s.connectBy.get()) && !volatilePrior(s.connectBy.get(), false);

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
        } else if (e->op == ExprOp::Prior) {
            // The parent's value; a root has no parent.
            rootExtra << QStringLiteral("NULL");
            stepExtra << expression(*e->args[0], parentScope).sql;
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
    const QString cteCols = colNames.join(QStringLiteral(", "))
        + QStringLiteral(", \"__ROWID\", \"__LEVEL\", \"__PATH\"")
        + (names.isEmpty() ? QString() : QStringLiteral(", ") + names.join(QStringLiteral(", ")));
    Scope rootScope;
    rootScope.parent = scope.parent;
    rootScope.sources.push_back(src);
    rootScope.levelExpr = QStringLiteral("1");
    const QString startWhere
        = s.startWith ? QStringLiteral(" WHERE ") + condition(*s.startWith, rootScope) : QString();
    QString cte
        = QStringLiteral(
            "WITH RECURSIVE \"h_%1\"(%2) AS (SELECT %3, %4, 1, '/' || %5 || '/'%6 FROM %7%8 UNION ALL "
            "SELECT %3, %4, h.\"__LEVEL\" + 1, %12%9 FROM \"h_%1\" AS h JOIN %7 ON %10 "
            "%13 ORDER BY 2 DESC%11) ")
              .arg(a, cteCols, cols.join(QStringLiteral(", ")), rowidExpr, key,
                  rootExtra.isEmpty() ? QString()
                                      : QStringLiteral(", ") + rootExtra.join(QStringLiteral(", ")),
                  fromSql, startWhere,
                  stepExtra.isEmpty() ? QString()
                                      : QStringLiteral(", ") + stepExtra.join(QStringLiteral(", ")),
                  cond, siblingOrder)
              .arg(loopCheck ? QStringLiteral("h.\"__PATH\" || %1 || '/'").arg(key)
                             : QStringLiteral("h.\"__PATH\""),
                  // Without NOCYCLE a row that is its own ancestor is ORA-01436, as in Oracle.
                  !loopCheck ? QString()
                      : s.noCycle
                      ? QStringLiteral("AND instr(h.\"__PATH\", '/' || %1 || '/') = 0").arg(key)
                      : QStringLiteral("AND ora_connect_by_loop(instr(h.\"__PATH\", '/' || %1 || '/'))")
                            .arg(key));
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

    // CONNECT_BY_ISLEAF: no row of the source is a child of this one; CONNECT_BY_ISCYCLE (of a
    // NOCYCLE walk): a child of this one is one of its ancestors. Built only when asked for.
    auto childExpr = [&](bool ancestor) -> QString {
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
        const QString cycle = ancestor ? QStringLiteral(" AND instr(%1.\"__PATH\", '/' || %2 || '/') > 0")
                                             .arg(a, keyOf(QStringLiteral("c")))
                                       : QString();
        return QStringLiteral(
            "CASE WHEN EXISTS (SELECT 1 FROM %1 JOIN %2 ON %3 WHERE %4 = %5.\"__ROWID\"%6) THEN %7 "
            "ELSE %8 END")
            .arg(fromSelf, fromChild, connectCondition(*s.connectBy, selfScope, childScope),
                src.hasRowid ? QStringLiteral("ora_rowid(%1, h2.rowid)").arg(src.objectId)
                             : QStringLiteral("NULL"),
                a, cycle, ancestor ? QStringLiteral("1") : QStringLiteral("0"),
                ancestor ? QStringLiteral("0") : QStringLiteral("1"));
    };
    auto leafExpr = [&] { return childExpr(false); };
    auto cycleExpr = [&] {
        return loopCheck && s.noCycle ? QLatin1Char('(') + childExpr(true) + QLatin1Char(')')
                                      : QStringLiteral("0");
    };

    QStringList items;
    columns->clear();
    for (const SelectItem &item : s.items) {
        if (item.expr->kind == Expr::Star) {
            for (const ColumnInfo &c : src.columns) {
                if (c.hidden)
                    continue;
                items << a + QLatin1Char('.') + quoteIdent(c.name);
                columns->append(ResultColumn {c.name, c.type});
            }
            continue;
        }
        Frag f = expression(*item.expr, outerScope);
        if (f.sql.contains(a + QStringLiteral(".\"__ISLEAF\"")))
            f.sql.replace(
                a + QStringLiteral(".\"__ISLEAF\""), QLatin1Char('(') + leafExpr() + QLatin1Char(')'));
        if (f.sql.contains(a + QStringLiteral(".\"__ISCYCLE\"")))
            f.sql.replace(a + QStringLiteral(".\"__ISCYCLE\""), cycleExpr());
        items << f.sql;
        columns->append(ResultColumn {item.alias.isEmpty() ? headingOf(*item.expr) : item.alias, f.type});
    }
    for (int i = 0; i < items.size(); ++i) {
        items[i] += QStringLiteral(" AS ")
            + quoteIdent(positional ? QStringLiteral("C%1").arg(i + 1) : (*columns)[i].name);
        outerScope.outputNames.insert((*columns)[i].name, i + 1);
    }
    QString sql = cte + QStringLiteral("SELECT ") + items.join(QStringLiteral(", "))
        + QStringLiteral(" FROM \"h_") + a + QStringLiteral("\" AS ") + a;
    std::vector<const Expr *> where;
    if (s.where)
        splitConjuncts(s.where.get(), where);
    if (!where.empty()) {
        QStringList conds;
        for (const Expr *c : where) {
            QString cond = expression(*c, outerScope).sql;
            if (cond.contains(a + QStringLiteral(".\"__ISLEAF\"")))
                cond.replace(
                    a + QStringLiteral(".\"__ISLEAF\""), QLatin1Char('(') + leafExpr() + QLatin1Char(')'));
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

} // namespace engine::translator_impl
