// The statement parser's queries: query blocks, set operators, WITH, ORDER BY, row limiting and
// FOR UPDATE, START WITH / CONNECT BY, FROM items and joins.
#include "engine/sql/ParserBase.h"

#include <QSet>

namespace engine {

bool isReserved(QStringView w)
{
    static const QSet<QStringView> reserved = {
        QStringLiteral("SELECT"),
        QStringLiteral("FROM"),
        QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),
        QStringLiteral("HAVING"),
        QStringLiteral("ORDER"),
        QStringLiteral("UNION"),
        QStringLiteral("INTERSECT"),
        QStringLiteral("MINUS"),
        QStringLiteral("CONNECT"),
        QStringLiteral("START"),
        QStringLiteral("JOIN"),
        QStringLiteral("INNER"),
        QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),
        QStringLiteral("FULL"),
        QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"),
        QStringLiteral("ON"),
        QStringLiteral("USING"),
        QStringLiteral("AND"),
        QStringLiteral("OR"),
        QStringLiteral("NOT"),
        QStringLiteral("AS"),
        QStringLiteral("INTO"),
        QStringLiteral("VALUES"),
        QStringLiteral("SET"),
        QStringLiteral("FOR"),
        QStringLiteral("WITH"),
        QStringLiteral("BY"),
        QStringLiteral("IS"),
        QStringLiteral("IN"),
        QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"),
        QStringLiteral("CASE"),
        QStringLiteral("WHEN"),
        QStringLiteral("THEN"),
        QStringLiteral("ELSE"),
        QStringLiteral("END"),
        QStringLiteral("DISTINCT"),
        QStringLiteral("ALL"),
        QStringLiteral("ANY"),
        QStringLiteral("SOME"),
        QStringLiteral("NULL"),
        QStringLiteral("PRIOR"),
        QStringLiteral("OFFSET"),
        QStringLiteral("FETCH"),
        QStringLiteral("RETURNING"),
        QStringLiteral("RETURN"),
        QStringLiteral("LOG"),
        QStringLiteral("PARTITION"),
        QStringLiteral("MODEL"),
        QStringLiteral("WINDOW"),
        QStringLiteral("EXCEPT"),
        QStringLiteral("PIVOT"),
        QStringLiteral("UNPIVOT"),
        QStringLiteral("SAMPLE"),
        QStringLiteral("OUTER"),
    };
    return reserved.contains(w);
}

std::shared_ptr<Select> SqlParser::query()
{
    Nesting guard(m_queryDepth, 255, 1778, "maximum subquery nesting level exceeded");
    std::vector<CommonTable> with;
    const int pos = peek().pos;
    if (word("WITH"))
        withClause(with);
    auto left = queryTerm();
    while (word("UNION") || word("INTERSECT") || word("MINUS") || word("EXCEPT")) {
        QString setOp = next().str();
        if (setOp == QLatin1String("EXCEPT"))
            setOp = QStringLiteral("MINUS");
        if (setOp == QLatin1String("UNION") && acceptWord("ALL"))
            setOp = QStringLiteral("UNION ALL");
        auto right = queryTerm();
        auto s = std::make_shared<Select>();
        s->kind = Select::SetOp;
        s->setOp = setOp;
        s->left = left;
        s->right = right;
        s->pos = pos;
        // ORDER BY binds to the whole compound query, not to its last branch.
        if (!right->orderBy.empty() && right->kind == Select::Block && !right->fromParens) {
            s->orderBy = std::move(right->orderBy);
            right->orderBy.clear();
        }
        left = s;
    }
    if (word("ORDER"))
        orderByClause(left->orderBy);
    if (acceptWord("OFFSET")) {
        left->offset = expr();
        if (!acceptWord("ROWS"))
            expectWord("ROW");
    }
    if (acceptWord("FETCH")) {
        if (!acceptWord("FIRST"))
            expectWord("NEXT");
        // FETCH FIRST ROW ONLY: one row.
        if (!word("ROW") && !word("ROWS")) {
            left->fetchFirst = expr();
            left->fetchPercent = acceptWord("PERCENT");
        } else {
            auto one = make(Expr::Number, peek().pos);
            one->text = QStringLiteral("1");
            left->fetchFirst = std::move(one);
        }
        if (!acceptWord("ROWS"))
            expectWord("ROW");
        if (acceptWord("WITH")) {
            expectWord("TIES");
            left->fetchTies = true;
        } else {
            expectWord("ONLY");
        }
    }
    if (acceptWord("FOR")) {
        expectWord("UPDATE");
        left->forUpdate = true;
        if (acceptWord("OF")) {
            do
                expr();
            while (acceptOp(","));
        }
        if (acceptWord("NOWAIT"))
            left->forUpdateNoWait = true;
        else if (acceptWord("WAIT")) {
            if (peek().type != Token::Number)
                fail(30005, QStringLiteral("missing or invalid WAIT interval"));
            left->forUpdateWait = next().text.toInt();
        } else if (acceptWord("SKIP")) {
            // Rows are locked by the file here: skipping the locked ones would skip them all.
            fail(3001, QStringLiteral("unimplemented feature"));
        }
    }
    if (!with.empty())
        left->with = std::move(with);
    left->end = lastEnd();
    return left;
}

std::shared_ptr<Select> SqlParser::queryTerm()
{
    if (op("(")) {
        skip();
        auto s = query();
        expectOp(")");
        s->fromParens = true;
        return s;
    }
    return queryBlock();
}

void SqlParser::withClause(std::vector<CommonTable> &out)
{
    expectWord("WITH");
    do {
        CommonTable ct;
        ct.name = name();
        if (acceptOp("(")) {
            ct.columns = nameList();
            expectOp(")");
        }
        expectWord("AS");
        expectOp("(");
        ct.select = query();
        expectOp(")");
        if (acceptWord("SEARCH")) {
            ct.searchDepth = acceptWord("DEPTH");
            if (!ct.searchDepth)
                expectWord("BREADTH");
            expectWord("FIRST");
            expectWord("BY");
            orderItems(ct.searchBy);
            expectWord("SET");
            ct.searchColumn = name();
        }
        if (acceptWord("CYCLE")) {
            ct.cycleKeys = nameList();
            expectWord("SET");
            ct.cycleColumn = name();
            expectWord("TO");
            ct.cycleMark = std::shared_ptr<Expr>(primary().release());
            expectWord("DEFAULT");
            ct.noCycleMark = std::shared_ptr<Expr>(primary().release());
        }
        out.push_back(std::move(ct));
    } while (acceptOp(","));
}

void SqlParser::orderByClause(std::vector<OrderItem> &out)
{
    expectWord("ORDER");
    if (acceptWord("SIBLINGS")) {
        // recorded by the caller through orderSiblings
        m_orderSiblings = true;
    }
    expectWord("BY");
    orderItems(out);
}

// The items after ORDER BY (or SEARCH ... FIRST BY): expression [ASC | DESC] [NULLS FIRST | LAST], ...
void SqlParser::orderItems(std::vector<OrderItem> &out)
{
    do {
        OrderItem item;
        item.expr = expr();
        if (acceptWord("DESC"))
            item.desc = true;
        else
            acceptWord("ASC");
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST"))
                item.nulls = 1;
            else {
                expectWord("LAST");
                item.nulls = 2;
            }
        }
        out.push_back(std::move(item));
    } while (acceptOp(","));
}

std::shared_ptr<Select> SqlParser::queryBlock()
{
    auto s = std::make_shared<Select>();
    s->pos = peek().pos;
    if (!acceptWord("SELECT")) {
        if (atEnd())
            fail(936, QStringLiteral("missing expression"));
        fail(928, QStringLiteral("missing SELECT keyword"));
    }
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        s->distinct = true;
    else
        acceptWord("ALL");
    do {
        SelectItem item;
        const int pos = peek().pos;
        if (op("*")) {
            skip();
            item.expr = finish(make(Expr::Star, pos));
        } else {
            item.expr = expr();
            if (acceptWord("AS")) {
                item.quotedAlias = peek().type == Token::QuotedIdent;
                item.alias = name();
            } else if ((peek().type == Token::Ident && !isReserved(peek().text))
                || peek().type == Token::QuotedIdent) {
                item.quotedAlias = peek().type == Token::QuotedIdent;
                item.alias = name();
            }
        }
        s->items.push_back(std::move(item));
    } while (acceptOp(","));
    if (word("INTO"))
        fail(905, QStringLiteral("missing keyword")); // SELECT INTO belongs to PL/SQL
    expectWord("FROM");
    do
        s->from.push_back(tableRef());
    while (acceptOp(","));
    if (acceptWord("WHERE"))
        s->where = expr();
    // START WITH and CONNECT BY come in either order, before GROUP BY.
    for (int k = 0; k < 2; ++k) {
        if (word("START") && peek(1).isWord("WITH")) {
            skip(2);
            s->startWith = expr();
        } else if (word("CONNECT") && peek(1).isWord("BY")) {
            skip(2);
            if (acceptWord("NOCYCLE"))
                s->noCycle = true;
            s->connectBy = expr();
        }
    }
    if (word("GROUP") && peek(1).isWord("BY")) {
        skip(2);
        do
            s->groupBy.push_back(groupingElement());
        while (acceptOp(","));
    }
    if (acceptWord("HAVING"))
        s->having = expr();
    if (word("ORDER")) {
        m_orderSiblings = false;
        orderByClause(s->orderBy);
        s->orderSiblings = m_orderSiblings;
    }
    s->end = lastEnd();
    return s;
}

void SqlParser::tableAlias(TableRef &ref)
{
    if (acceptWord("AS")) // Oracle refuses AS before a table alias
        fail(933, QStringLiteral("SQL command not properly ended"));
    if ((word("PIVOT") && (peek(1).isOp("(") || peek(1).isWord("XML")))
        || (word("UNPIVOT") && (peek(1).isOp("(") || peek(1).isWord("INCLUDE") || peek(1).isWord("EXCLUDE"))))
        return;
    if ((peek().type == Token::Ident && !isReserved(peek().text)) || peek().type == Token::QuotedIdent)
        ref.alias = name();
}

std::unique_ptr<TableRef> SqlParser::tablePrimary()
{
    const int start = peek().pos;
    auto ref = tableItem();
    if (word("PIVOT") || word("UNPIVOT")) {
        ref->pivot = pivotClause(textBetween(start, lastEnd()));
        ref->alias.clear();
        tableAlias(*ref);
    }
    return ref;
}

// PIVOT [XML] (agg [[AS] alias], ... FOR column IN (value [[AS] alias], ...)) or
// UNPIVOT [INCLUDE | EXCLUDE NULLS] (value FOR name IN (column [AS label], ...)).
std::shared_ptr<PivotClause> SqlParser::pivotClause(const QString &source)
{
    auto p = std::make_shared<PivotClause>();
    p->sourceText = source;
    p->unpivot = next().isWord("UNPIVOT");
    auto alias = [this]() -> QString {
        const bool as = acceptWord("AS");
        if (peek().type == Token::String)
            return QLatin1Char('\'') + next().str() + QLatin1Char('\'');
        if (as || (peek().type == Token::Ident && !word("FOR")) || peek().type == Token::QuotedIdent)
            return name();
        return QString();
    };
    if (p->unpivot) {
        if (acceptWord("INCLUDE")) {
            expectWord("NULLS");
            p->includeNulls = true;
        } else if (acceptWord("EXCLUDE")) {
            expectWord("NULLS");
        }
        expectOp("(");
        p->valueColumn = name();
        expectWord("FOR");
        p->forColumn = name();
        expectWord("IN");
        expectOp("(");
        do {
            p->values << name();
            p->valueAliases << alias();
        } while (acceptOp(","));
        expectOp(")");
        expectOp(")");
        return p;
    }
    if (word("XML"))
        fail(3001, QStringLiteral("unimplemented feature"));
    expectOp("(");
    do {
        const int pos = peek().pos;
        expr();
        p->aggregates << textBetween(pos, lastEnd());
        p->aggregateAliases << alias();
    } while (acceptOp(","));
    expectWord("FOR");
    if (op("("))
        fail(3001, QStringLiteral("unimplemented feature")); // several FOR columns
    p->forColumn = name();
    expectWord("IN");
    expectOp("(");
    do {
        const int pos = peek().pos;
        expr();
        p->values << textBetween(pos, lastEnd());
        p->valueAliases << alias();
    } while (acceptOp(","));
    expectOp(")");
    expectOp(")");
    return p;
}

std::unique_ptr<TableRef> SqlParser::tableItem()
{
    auto ref = std::make_unique<TableRef>();
    if (op("(")) {
        // An inline view, or a parenthesised join.
        const size_t save = index();
        skip();
        if (word("SELECT") || word("WITH") || op("(")) {
            seek(save + 1);
            ref->kind = TableRef::Subquery;
            ref->select = query();
            expectOp(")");
            tableAlias(*ref);
            return ref;
        }
        auto inner = tableRef();
        expectOp(")");
        return inner;
    }
    if (word("TABLE") && peek(1).isOp("(")) {
        skip(2);
        ref->kind = TableRef::TableFunction;
        auto e = expr();
        expectOp(")");
        ref->name = QStringLiteral("TABLE");
        ref->tableExpr = std::shared_ptr<Expr>(e.release());
        tableAlias(*ref);
        return ref;
    }
    if (word("JSON_TABLE") && peek(1).isOp("(")) {
        skip(2);
        ref->kind = TableRef::TableFunction;
        ref->name = QStringLiteral("JSON_TABLE");
        ref->jsonTable = jsonTable();
        tableAlias(*ref);
        return ref;
    }
    if (word("LATERAL") && peek(1).isOp("(")) {
        skip();
        auto lateral = tablePrimary();
        lateral->lateral = true;
        return lateral;
    }
    ref->kind = TableRef::Table;
    const ObjectName n = objectName();
    ref->owner = n.owner;
    ref->name = n.name;
    ref->dblink = n.dblink;
    if (word("PARTITION") || word("SUBPARTITION")) // a partition's rows alone: not carried out
        fail(3001, QStringLiteral("unimplemented feature"));
    if (word("SAMPLE") && (peek(1).isOp("(") || peek(1).isWord("BLOCK"))) // a sample is not taken here
        fail(3001, QStringLiteral("unimplemented feature"));
    tableAlias(*ref);
    return ref;
}

std::unique_ptr<TableRef> SqlParser::tableRef()
{
    auto left = tablePrimary();
    for (;;) {
        TableRef::JoinType type;
        if (word("JOIN") || (word("INNER") && peek(1).isWord("JOIN"))) {
            acceptWord("INNER");
            type = TableRef::Inner;
        } else if ((word("LEFT") || word("RIGHT") || word("FULL"))
            && (peek(1).isWord("JOIN") || (peek(1).isWord("OUTER") && peek(2).isWord("JOIN")))) {
            const QString w = next().str();
            type = w == QLatin1String("LEFT") ? TableRef::Left
                : w == QLatin1String("RIGHT") ? TableRef::Right
                                              : TableRef::Full;
            acceptWord("OUTER");
        } else if ((word("CROSS") || word("OUTER")) && peek(1).isWord("APPLY")) {
            // CROSS APPLY: the rows the right side gives for each left row; OUTER APPLY keeps a
            // left row without any, as a LEFT JOIN does.
            const bool outer = next().isWord("OUTER");
            skip();
            auto j = std::make_unique<TableRef>();
            j->kind = TableRef::Join;
            j->joinType = outer ? TableRef::Left : TableRef::Cross;
            j->left = std::move(left);
            j->right = tablePrimary();
            j->right->lateral = true;
            left = std::move(j);
            continue;
        } else if (word("CROSS") && peek(1).isWord("JOIN")) {
            skip();
            type = TableRef::Cross;
        } else if (word("NATURAL")) {
            skip();
            acceptWord("INNER");
            type = TableRef::Natural;
        } else {
            break;
        }
        expectWord("JOIN");
        auto j = std::make_unique<TableRef>();
        j->kind = TableRef::Join;
        j->joinType = type;
        j->left = std::move(left);
        j->right = tablePrimary();
        if (type != TableRef::Cross && type != TableRef::Natural) {
            if (acceptWord("ON")) {
                j->on = expr();
            } else if (acceptWord("USING")) {
                expectOp("(");
                j->usingColumns = nameList();
                expectOp(")");
            } else {
                fail(905, QStringLiteral("missing keyword"));
            }
        }
        left = std::move(j);
    }
    return left;
}

// One element of GROUP BY: an expression, ROLLUP (...) or CUBE (...) (read as functions),
// GROUPING SETS (...) (a function of that name) or () (an empty row), the last two in a
// GROUPING SETS list.
ExprPtr SqlParser::groupingElement()
{
    const int pos = peek().pos;
    if (word("GROUPING") && peek(1).isWord("SETS")) {
        skip(2);
        auto e = make(Expr::Function, pos);
        e->text = QStringLiteral("GROUPING SETS");
        expectOp("(");
        do
            e->args.push_back(groupingElement());
        while (acceptOp(","));
        expectOp(")");
        return finish(std::move(e));
    }
    if (op("(") && peek(1).isOp(")")) {
        skip(2);
        return finish(make(Expr::Row, pos));
    }
    return expr();
}

// JSON_TABLE's arguments after its "(": the document, the row path and the COLUMNS, to the
// closing ")". DEFAULT ... ON ERROR and the other error clauses than NULL and ERROR are refused.
std::shared_ptr<JsonTable> SqlParser::jsonTable()
{
    auto jt = std::make_shared<JsonTable>();
    jt->document = std::shared_ptr<Expr>(expr().release());
    if (acceptWord("FORMAT"))
        expectWord("JSON");
    expectOp(",");
    jsonTableBody(*jt);
    expectOp(")");
    return jt;
}

// The row path, its error clauses and its COLUMNS, of JSON_TABLE or of a NESTED PATH.
void SqlParser::jsonTableBody(JsonTable &jt)
{
    auto unimplemented = [] { fail(3001, QStringLiteral("unimplemented feature")); };
    auto path = [this] {
        if (peek().type != Token::String)
            fail(40597, QStringLiteral("JSON path expression syntax error"));
        return next().str();
    };
    // NULL ON ERROR, ERROR ON ERROR, NULL ON EMPTY; true when ERROR ON ERROR was among them.
    auto errorClauses = [&] {
        bool error = false;
        while ((word("NULL") || word("ERROR")) && peek(1).isWord("ON")) {
            const bool isError = word("ERROR");
            skip(2);
            if (acceptWord("ERROR")) {
                error = isError;
            } else {
                expectWord("EMPTY");
                if (isError)
                    unimplemented();
            }
        }
        if (word("ERROR") || word("DEFAULT") || word("TRUE") || word("FALSE"))
            unimplemented();
        return error;
    };
    jt.rowPath = path();
    jt.errorOnError = errorClauses();
    expectWord("COLUMNS");
    expectOp("(");
    do {
        JsonTableColumn c;
        if (acceptWord("NESTED")) {
            acceptWord("PATH");
            c.nested = std::make_shared<JsonTable>();
            jsonTableBody(*c.nested);
            jt.columns.push_back(std::move(c));
            continue;
        }
        c.name = name();
        if (acceptWord("FOR")) {
            expectWord("ORDINALITY");
            c.ordinality = true;
        } else {
            const int tpos = peek().pos;
            if (!word("PATH") && !word("EXISTS") && !word("FORMAT")) {
                name();
                while (peek().type == Token::Ident && !word("PATH") && !word("EXISTS") && !word("FORMAT")
                    && !word("NULL") && !word("ERROR"))
                    name();
                if (acceptOp("(")) {
                    while (!acceptOp(")") && !atEnd())
                        skip();
                }
                c.typeText = textBetween(tpos, lastEnd());
            }
            if (acceptWord("FORMAT")) {
                expectWord("JSON");
                c.formatJson = true;
            }
            c.exists = acceptWord("EXISTS");
            c.path = acceptWord("PATH") ? path() : QStringLiteral("$.") + c.name;
            c.errorOnError = errorClauses();
        }
        jt.columns.push_back(std::move(c));
    } while (acceptOp(","));
    expectOp(")");
}

} // namespace engine
