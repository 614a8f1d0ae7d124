// The statement parser's expressions, by precedence from OR down to the primaries: literals,
// columns, binds, function calls with their analytic clauses, CASE, CAST and the like.
#include "engine/core/Interval.h"
#include "engine/sql/ParserBase.h"

#include <QRegularExpression>

namespace engine {

namespace {

// The comparison an operator token spells; None for any other operator. The lexer reads ^= and
// ~= as <>.
ExprOp comparisonOp(const Token &t)
{
    static const struct
    {
        const char *text;
        ExprOp op;
    } comparisons[] = {
        {"=", ExprOp::Eq},
        {"<>", ExprOp::Ne},
        {"!=", ExprOp::Ne},
        {"<", ExprOp::Lt},
        {"<=", ExprOp::Le},
        {">", ExprOp::Gt},
        {">=", ExprOp::Ge},
    };
    for (const auto &c : comparisons)
        if (t.textIs(c.text))
            return c.op;
    return ExprOp::None;
}

} // namespace

ExprPtr SqlParser::orExpr()
{
    Nesting guard(m_depth, 200, 3095, "expression level is too deep, maximum 200");
    auto l = andExpr();
    while (word("OR")) {
        skip();
        l = binaryNode(ExprOp::Or, std::move(l), andExpr());
    }
    return l;
}

ExprPtr SqlParser::andExpr()
{
    auto l = notExpr();
    while (word("AND")) {
        skip();
        l = binaryNode(ExprOp::And, std::move(l), notExpr());
    }
    return l;
}

ExprPtr SqlParser::notExpr()
{
    if (word("NOT")) {
        Nesting guard(m_depth, 200, 3095, "expression level is too deep, maximum 200");
        const int pos = next().pos;
        auto e = make(Expr::Unary, pos);
        e->op = ExprOp::Not;
        e->args.push_back(notExpr());
        return finish(std::move(e));
    }
    return comparison();
}

ExprPtr SqlParser::comparison()
{
    const int pos = peek().pos;
    if (word("EXISTS")) {
        skip();
        auto e = make(Expr::Exists, pos);
        expectOp("(");
        e->select = query();
        expectOp(")");
        return finish(std::move(e));
    }
    auto l = additive();
    for (;;) {
        const Token &t = peek();
        const ExprOp cmpOp = t.type == Token::Op ? comparisonOp(t) : ExprOp::None;
        if (cmpOp != ExprOp::None) {
            skip();
            if (word("ANY") || word("SOME") || word("ALL")) {
                auto q = make(Expr::Quantified, pos);
                q->text = next().text == QLatin1String("ALL") ? QStringLiteral("ALL") : QStringLiteral("ANY");
                q->op = cmpOp;
                q->args.push_back(std::move(l));
                expectOp("(");
                if (word("SELECT") || word("WITH"))
                    q->select = query();
                else
                    for (auto &a : exprList())
                        q->args.push_back(std::move(a));
                expectOp(")");
                l = finish(std::move(q));
                continue;
            }
            auto e = make(Expr::Binary, pos);
            e->op = cmpOp;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            l = finish(std::move(e));
            continue;
        }
        bool negated = false;
        if (word("NOT")
            && (peek(1).isWord("IN") || peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN")
                || peek(1).isWord("LIKEC") || peek(1).isWord("LIKE2") || peek(1).isWord("LIKE4"))) {
            skip();
            negated = true;
        }
        if (acceptWord("IN")) {
            auto e = make(Expr::In, pos);
            e->negated = negated;
            e->args.push_back(std::move(l));
            expectOp("(");
            if (word("SELECT") || word("WITH")) {
                e->select = query();
            } else {
                for (auto &a : exprList())
                    e->args.push_back(std::move(a));
            }
            expectOp(")");
            l = finish(std::move(e));
            continue;
        }
        if (word("LIKE") || word("LIKEC") || word("LIKE2") || word("LIKE4")) {
            skip();
            auto e = make(Expr::Like, pos);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            if (acceptWord("ESCAPE"))
                e->args.push_back(additive());
            l = finish(std::move(e));
            continue;
        }
        if (acceptWord("BETWEEN")) {
            auto e = make(Expr::Between, pos);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            expectWord("AND");
            e->args.push_back(additive());
            l = finish(std::move(e));
            continue;
        }
        if (negated)
            fail(905, QStringLiteral("missing keyword"));
        if (word("IS")) {
            skip();
            auto e = make(Expr::IsNull, pos);
            e->negated = acceptWord("NOT");
            if (acceptWord("NULL")) {
                e->args.push_back(std::move(l));
                l = finish(std::move(e));
                continue;
            }
            if (acceptWord("JSON")) {
                // IS [NOT] JSON [FORMAT JSON] [STRICT | LAX] [WITH | WITHOUT UNIQUE KEYS]
                e->text = QStringLiteral("JSON");
                if (acceptWord("FORMAT"))
                    expectWord("JSON");
                if (!acceptWord("STRICT"))
                    acceptWord("LAX");
                if (acceptWord("WITH") || acceptWord("WITHOUT")) {
                    expectWord("UNIQUE");
                    expectWord("KEYS");
                }
                e->args.push_back(std::move(l));
                l = finish(std::move(e));
                continue;
            }
            fail(908, QStringLiteral("missing NULL keyword"));
        }
        break;
    }
    return l;
}

ExprPtr SqlParser::additive()
{
    auto l = multiplicative();
    while (op("+") || op("-") || op("||")) {
        const ExprOp o = op("+") ? ExprOp::Add : op("-") ? ExprOp::Sub : ExprOp::Concat;
        skip();
        l = binaryNode(o, std::move(l), multiplicative());
    }
    return l;
}

ExprPtr SqlParser::multiplicative()
{
    auto l = unary();
    while (op("*") || op("/")) {
        const ExprOp o = op("*") ? ExprOp::Mul : ExprOp::Div;
        skip();
        l = binaryNode(o, std::move(l), unary());
    }
    return l;
}

ExprPtr SqlParser::unary()
{
    const int pos = peek().pos;
    if (op("-") || op("+")) {
        Nesting guard(m_depth, 200, 3095, "expression level is too deep, maximum 200");
        const bool plus = next().isOp("+");
        auto inner = unary();
        if (plus)
            return inner;
        if (inner->kind == Expr::Number && !inner->text.startsWith(QLatin1Char('-'))) {
            inner->text.prepend(QLatin1Char('-'));
            inner->pos = pos;
            return inner;
        }
        auto e = make(Expr::Unary, pos);
        e->op = ExprOp::Neg;
        e->args.push_back(std::move(inner));
        return finish(std::move(e));
    }
    if (word("PRIOR") || word("CONNECT_BY_ROOT")) {
        Nesting guard(m_depth, 200, 3095, "expression level is too deep, maximum 200");
        auto e = make(Expr::Unary, pos);
        e->op = next().isWord("PRIOR") ? ExprOp::Prior : ExprOp::ConnectByRoot;
        e->args.push_back(unary());
        return finish(std::move(e));
    }
    auto value = primary();
    // value AT TIME ZONE zone | value AT LOCAL
    while (word("AT") && (peek(1).isWord("TIME") || peek(1).isWord("LOCAL"))) {
        skip();
        auto e = make(Expr::AtTimeZone, pos);
        e->args.push_back(std::move(value));
        if (!acceptWord("LOCAL")) {
            expectWord("TIME");
            expectWord("ZONE");
            e->args.push_back(primary());
        }
        value = finish(std::move(e));
    }
    return value;
}

std::vector<ExprPtr> SqlParser::exprList()
{
    std::vector<ExprPtr> out;
    do
        out.push_back(expr());
    while (acceptOp(","));
    return out;
}

ExprPtr SqlParser::primary()
{
    const Token &t = peek();
    const int pos = t.pos;
    switch (t.type) {
    case Token::Number: {
        skip();
        auto e = make(Expr::Number, pos);
        e->text = t.str();
        if (e->text.endsWith(QLatin1Char('f'), Qt::CaseInsensitive)
            || e->text.endsWith(QLatin1Char('d'), Qt::CaseInsensitive))
            e->text.chop(1);
        return finish(std::move(e));
    }
    case Token::String: {
        skip();
        auto e = make(t.text.isEmpty() ? Expr::Null : Expr::String, pos); // '' is NULL
        e->text = t.str();
        return finish(std::move(e));
    }
    case Token::Bind: {
        skip();
        auto e = make(Expr::Bind, pos);
        e->text = t.str();
        if (acceptWord("INDICATOR") || peek().type == Token::Bind) {
            if (peek().type == Token::Bind)
                skip();
        }
        return finish(std::move(e));
    }
    case Token::Op:
        if (t.text == QLatin1String("(")) {
            skip();
            if (word("SELECT") || word("WITH")) {
                auto e = make(Expr::Subquery, pos);
                e->select = query();
                expectOp(")");
                return finish(std::move(e));
            }
            auto first = expr();
            if (acceptOp(",")) {
                auto row = make(Expr::Row, pos);
                row->args.push_back(std::move(first));
                for (auto &a : exprList())
                    row->args.push_back(std::move(a));
                expectOp(")");
                return finish(std::move(row));
            }
            expectOp(")");
            first->pos = pos;
            first->end = lastEnd();
            first->parenthesised = true;
            return first;
        }
        if (t.text == QLatin1String("*"))
            fail(936, QStringLiteral("missing expression"));
        if (t.text == QLatin1String(")") || t.text == QLatin1String(",") || t.text == QLatin1String(";"))
            fail(936, QStringLiteral("missing expression"));
        fail(936, QStringLiteral("missing expression"));
    case Token::End:
        fail(936, QStringLiteral("missing expression"));
    case Token::Ident:
    case Token::QuotedIdent:
        break;
    }

    if (t.type == Token::Ident) {
        const QString w = t.str();
        if (w == QLatin1String("NULL")) {
            skip();
            return finish(make(Expr::Null, pos));
        }
        if (w == QLatin1String("CASE")) {
            skip();
            return caseExpr(pos);
        }
        if (w == QLatin1String("ROWNUM")) {
            skip();
            return finish(make(Expr::RowNum, pos));
        }
        if (w == QLatin1String("LEVEL")) {
            skip();
            return finish(make(Expr::Level, pos));
        }
        if (w == QLatin1String("DEFAULT")) {
            skip();
            return finish(make(Expr::Default, pos));
        }
        if ((w == QLatin1String("DATE") || w == QLatin1String("TIMESTAMP"))
            && peek(1).type == Token::String) {
            // ANSI literals: DATE '2024-01-31', TIMESTAMP '2024-01-31 10:00:00'
            skip(2);
            auto e = make(Expr::Function, pos);
            e->text = w == QLatin1String("DATE") ? QStringLiteral("TO_DATE") : QStringLiteral("TO_TIMESTAMP");
            auto lit = make(Expr::String, pos);
            lit->text = peek(-1).str();
            // TIMESTAMP '2024-01-31 10:00:00 Europe/Oslo' (or +02:00): FROM_TZ of the timestamp.
            static const QRegularExpression zoned(QStringLiteral(
                "^\\s*(\\S+\\s+[0-9:.]+)\\s*([+-]\\d{1,2}:\\d{2}|[A-Za-z][A-Za-z0-9_/+-]*)\\s*$"));
            if (const QRegularExpressionMatch m = zoned.match(lit->text);
                m.hasMatch() && w == QLatin1String("TIMESTAMP")) {
                lit->text = m.captured(1);
                auto zone = make(Expr::String, pos);
                zone->text = m.captured(2);
                e->args.push_back(std::move(lit));
                auto fmt = make(Expr::String, pos);
                fmt->text = QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF");
                e->args.push_back(std::move(fmt));
                e->ansiLiteral = true;
                auto tz = make(Expr::Function, pos);
                tz->text = QStringLiteral("FROM_TZ");
                tz->args.push_back(finish(std::move(e)));
                tz->args.push_back(std::move(zone));
                return finish(std::move(tz));
            }
            e->args.push_back(std::move(lit));
            auto fmt = make(Expr::String, pos);
            fmt->text = w == QLatin1String("DATE") ? QStringLiteral("YYYY-MM-DD")
                                                   : QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF");
            e->args.push_back(std::move(fmt));
            e->ansiLiteral = true;
            return finish(std::move(e));
        }
        if (w == QLatin1String("INTERVAL") && peek(1).type == Token::String) {
            skip(2);
            auto e = make(Expr::Interval, pos);
            e->text = peek(-1).str();
            // castType is the literal's type: the leading field's precision (2 unless given)
            // and the fractional seconds (6 unless given, after SECOND).
            int leading = 2, fraction = 6;
            auto precision = [this](int &into) {
                const Token &t = next();
                if (t.type != Token::Number)
                    fail(1867, QStringLiteral("the interval is invalid"));
                into = t.text.toInt();
            };
            e->parts << name();
            if (acceptOp("(")) {
                precision(leading);
                if (e->parts.first() == QLatin1String("SECOND") && acceptOp(","))
                    precision(fraction);
                expectOp(")");
            }
            if (acceptWord("TO")) {
                e->parts << name();
                if (e->parts.last() == QLatin1String("SECOND") && acceptOp("(")) {
                    precision(fraction);
                    expectOp(")");
                }
            }
            const IntervalUnit unit = intervalUnitOf(e->parts.first());
            if (unit == IntervalUnit::None)
                fail(1867, QStringLiteral("the interval is invalid"));
            if (leading > 9 || fraction > 9)
                fail(30088, QStringLiteral("datetime/interval precision is out of range"));
            e->castType = OraType::interval(
                yearToMonth(unit) ? OraType::IntervalYM : OraType::IntervalDS, leading, fraction);
            return finish(std::move(e));
        }
        if (w == QLatin1String("CURSOR") && peek(1).isOp("(")) {
            skip(2);
            auto e = make(Expr::CursorExpr, pos);
            e->select = query();
            expectOp(")");
            return finish(std::move(e));
        }
    }

    // A name: column, owner.table.column, function call, sequence.NEXTVAL, package.function(...)
    QStringList parts;
    parts << name();
    bool star = false;
    while (op(".")) {
        skip();
        if (op("*")) {
            skip();
            star = true;
            break;
        }
        parts << name();
    }
    if (star) {
        auto e = make(Expr::Star, pos);
        e->parts = parts;
        return finish(std::move(e));
    }
    if (op("(") && !(peek(1).isOp("+") && peek(2).isOp(")"))) {
        const QString fname = parts.takeLast();
        return functionCall(parts, fname, pos);
    }
    const QString last = parts.last();
    if (parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))
        && t.type == Token::Ident) {
        auto e = make(Expr::SeqValue, pos);
        e->text = parts.takeLast();
        e->parts = parts;
        return finish(std::move(e));
    }
    // Functions called without parentheses.
    if (parts.size() == 1 && t.type == Token::Ident) {
        static const QStringList niladic
            = {QStringLiteral("SYSDATE"), QStringLiteral("SYSTIMESTAMP"), QStringLiteral("USER"),
                QStringLiteral("UID"), QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIMESTAMP"),
                QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("SESSIONTIMEZONE"),
                QStringLiteral("DBTIMEZONE"), QStringLiteral("ROWID"), QStringLiteral("CONNECT_BY_ISLEAF"),
                QStringLiteral("CONNECT_BY_ISCYCLE"), QStringLiteral("ORA_ROWSCN")};
        if (niladic.contains(last) && last != QLatin1String("ROWID")) {
            auto e = make(Expr::Function, pos);
            e->text = last;
            e->niladic = true;
            return finish(std::move(e));
        }
    }
    auto e = make(Expr::Column, pos);
    e->parts = parts;
    if (op("(+)")) {
        skip();
        e->outerJoin = true;
    } else if (op("(") && peek(1).isOp("+") && peek(2).isOp(")")) {
        skip(3);
        e->outerJoin = true;
    }
    return finish(std::move(e));
}

// The SQL/JSON functions, whose arguments carry clauses of their own. The returned type goes to
// castType; overflow has 1 for ERROR ON ERROR (else NULL ON ERROR) and 2 for an unconditional
// wrapper; distinct marks WITH WRAPPER of JSON_QUERY, and ABSENT ON NULL of the constructors (their NULL ON
// NULL leaves it clear). args of JSON_OBJECT and JSON_OBJECTAGG alternate names and values. False for another
// name.
bool SqlParser::jsonFunction(Expr &e)
{
    const QString &fname = e.text;
    const bool query = fname == QLatin1String("JSON_VALUE") || fname == QLatin1String("JSON_QUERY")
        || fname == QLatin1String("JSON_EXISTS");
    const bool object = fname == QLatin1String("JSON_OBJECT") || fname == QLatin1String("JSON_OBJECTAGG");
    const bool array = fname == QLatin1String("JSON_ARRAY") || fname == QLatin1String("JSON_ARRAYAGG");
    if (!query && !object && !array)
        return false;
    auto unimplemented = [] { fail(3001, QStringLiteral("unimplemented feature")); };
    auto formatJson = [this] {
        if (acceptWord("FORMAT"))
            expectWord("JSON");
    };
    e.distinct = array; // JSON_ARRAY and JSON_ARRAYAGG leave NULLs out unless told otherwise
    if (query) {
        e.args.push_back(expr());
        formatJson();
        expectOp(",");
        e.args.push_back(expr());
    } else if (!op(")")) {
        do {
            if ((word("NULL") && peek(1).isWord("ON")) || word("ABSENT") || word("RETURNING"))
                break;
            if (object) {
                acceptWord("KEY");
                e.args.push_back(expr());
                if (!acceptOp(":"))
                    expectWord("VALUE");
            }
            e.args.push_back(expr());
            formatJson();
            if (fname == QLatin1String("JSON_ARRAYAGG") && word("ORDER")) {
                e.withinGroup = std::make_shared<std::vector<OrderItem>>();
                orderByClause(*e.withinGroup);
            }
        } while (fname != QLatin1String("JSON_OBJECTAGG") && fname != QLatin1String("JSON_ARRAYAGG")
            && acceptOp(","));
    }
    while (!op(")") && !atEnd()) {
        if (acceptWord("RETURNING")) {
            const int tpos = peek().pos;
            QString typeText = name();
            if (acceptOp("(")) {
                while (!acceptOp(")") && !atEnd())
                    skip();
                typeText = textBetween(tpos, lastEnd());
            }
            e.castType = parseOraType(typeText);
            if (e.castType.kind == OraType::Unknown)
                fail(902, QStringLiteral("invalid datatype"));
        } else if (acceptWord("WITH")) {
            const bool conditional = acceptWord("CONDITIONAL");
            if (!conditional)
                acceptWord("UNCONDITIONAL");
            acceptWord("ARRAY");
            if (acceptWord("UNIQUE")) {
                expectWord("KEYS");
                continue;
            }
            expectWord("WRAPPER");
            e.distinct = true;
            if (!conditional)
                e.overflow |= 2; // objects and arrays are wrapped too
        } else if (acceptWord("WITHOUT")) {
            acceptWord("ARRAY");
            expectWord("WRAPPER");
        } else if (word("NULL") || word("ERROR") || word("FALSE")) {
            const bool error = word("ERROR");
            skip();
            expectWord("ON");
            if (acceptWord("NULL")) {
                e.distinct = false; // NULL ON NULL of a constructor
            } else if (acceptWord("ERROR")) {
                e.overflow = (e.overflow & 2) | (error ? 1 : 0);
            } else {
                expectWord("EMPTY");
                if (error)
                    unimplemented();
            }
        } else if (acceptWord("ABSENT")) {
            expectWord("ON");
            expectWord("NULL");
            e.distinct = true;
        } else if (acceptWord("STRICT")) {
        } else {
            unimplemented(); // DEFAULT ... ON ERROR, TRUE ON ERROR, PRETTY, ASCII and the rest
        }
    }
    expectOp(")");
    return true;
}

ExprPtr SqlParser::functionCall(QStringList qualifiers, const QString &fname, int pos)
{
    expectOp("(");
    auto e = make(Expr::Function, pos);
    e->text = fname;
    e->parts = qualifiers;
    if (qualifiers.isEmpty()) {
        if (fname == QLatin1String("CAST")) {
            e->kind = Expr::Cast;
            e->args.push_back(expr());
            expectWord("AS");
            const int tpos = peek().pos;
            QString typeText = name();
            if (typeText == QLatin1String("INTERVAL"))
                typeText = intervalTypeRest(tpos);
            while (peek().type == Token::Ident && !op(")")) // DOUBLE PRECISION, LONG RAW
                typeText += QLatin1Char(' ') + name();
            if (acceptOp("(")) {
                int depth = 1;
                while (depth > 0 && !atEnd()) {
                    if (op("("))
                        ++depth;
                    else if (op(")"))
                        --depth;
                    skip();
                }
                typeText = textBetween(tpos, lastEnd());
            }
            e->castType = parseOraType(typeText);
            if (e->castType.kind == OraType::Unknown)
                fail(902, QStringLiteral("invalid datatype"));
            expectOp(")");
            return finish(std::move(e));
        }
        if (fname.startsWith(QLatin1String("JSON_")))
            if (jsonFunction(*e))
                return finish(std::move(e));
        if (fname == QLatin1String("EXTRACT")) {
            e->kind = Expr::Extract;
            e->text = name();
            expectWord("FROM");
            e->args.push_back(expr());
            expectOp(")");
            return finish(std::move(e));
        }
        if (fname == QLatin1String("TRIM")) {
            e->kind = Expr::Trim;
            e->text = QStringLiteral("BOTH");
            if (word("LEADING") || word("TRAILING") || word("BOTH"))
                e->text = next().str();
            if (acceptWord("FROM")) {
                e->args.push_back(expr());
            } else {
                auto first = expr();
                if (acceptWord("FROM")) {
                    e->args.push_back(std::move(first));
                    e->args.push_back(expr());
                } else {
                    e->args.push_back(std::move(first));
                }
            }
            expectOp(")");
            return finish(std::move(e));
        }
    }
    if (op(")")) {
        skip();
    } else if (op("*")) {
        skip();
        e->star = true;
        expectOp(")");
    } else {
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            e->distinct = true;
        else
            acceptWord("ALL");
        for (;;) {
            // Named notation (name => value) of PL/SQL calls: keep the value.
            if (isName(peek()) && peek(1).isOp("=>"))
                skip(2);
            e->args.push_back(expr());
            if (word("IGNORE"))
                fail(3001, QStringLiteral("unimplemented feature"));
            if (acceptWord("RESPECT"))
                expectWord("NULLS");
            if (fname == QLatin1String("LISTAGG") && acceptWord("ON")) {
                // ON OVERFLOW ERROR | TRUNCATE ['indicator'] [WITH | WITHOUT COUNT]
                expectWord("OVERFLOW");
                if (!acceptWord("ERROR")) {
                    expectWord("TRUNCATE");
                    e->overflow = 2;
                    e->overflowIndicator = QStringLiteral("...");
                    if (peek().type == Token::String)
                        e->overflowIndicator = next().str();
                    if (acceptWord("WITHOUT"))
                        e->overflow = 1;
                    else
                        acceptWord("WITH");
                    if (previous().isWord("WITH") || previous().isWord("WITHOUT"))
                        expectWord("COUNT");
                }
            }
            if (!acceptOp(","))
                break;
        }
        expectOp(")");
    }
    if (word("WITHIN") && peek(1).isWord("GROUP")) {
        skip(2);
        expectOp("(");
        e->withinGroup = std::make_shared<std::vector<OrderItem>>();
        m_orderSiblings = false;
        orderByClause(*e->withinGroup);
        expectOp(")");
    }
    if (acceptWord("KEEP")) {
        expectOp("(");
        expectWord("DENSE_RANK");
        if (acceptWord("FIRST")) {
            e->keep = 1;
        } else {
            expectWord("LAST");
            e->keep = 2;
        }
        e->withinGroup = std::make_shared<std::vector<OrderItem>>();
        m_orderSiblings = false;
        orderByClause(*e->withinGroup);
        expectOp(")");
    }
    // IGNORE NULLS changes what the function returns: refused rather than read past.
    if (word("IGNORE"))
        fail(3001, QStringLiteral("unimplemented feature"));
    if (acceptWord("RESPECT"))
        expectWord("NULLS");
    if (word("OVER"))
        overClause(*e);
    return finish(std::move(e));
}

void SqlParser::overClause(Expr &e)
{
    expectWord("OVER");
    expectOp("(");
    e.over = std::make_shared<Expr::Over>();
    if (word("PARTITION")) {
        skip();
        expectWord("BY");
        e.over->partitionBy = exprList();
    }
    if (word("ORDER")) {
        m_orderSiblings = false;
        orderByClause(e.over->orderBy);
    }
    if (word("ROWS") || word("RANGE")) {
        // ROWS | RANGE {bound | BETWEEN bound AND bound}
        Expr::Over &o = *e.over;
        o.framed = true;
        o.range = next().isWord("RANGE");
        auto bound = [this](Expr::Over::Bound &b) {
            using B = Expr::Over::Bound;
            if (acceptWord("UNBOUNDED")) {
                b.kind = acceptWord("PRECEDING") ? B::UnboundedPreceding : B::UnboundedFollowing;
                if (b.kind == B::UnboundedFollowing)
                    expectWord("FOLLOWING");
            } else if (acceptWord("CURRENT")) {
                expectWord("ROW");
                b.kind = B::CurrentRow;
            } else {
                b.offset = additive();
                b.kind = acceptWord("PRECEDING") ? B::Preceding : B::Following;
                if (b.kind == B::Following)
                    expectWord("FOLLOWING");
            }
        };
        if (acceptWord("BETWEEN")) {
            bound(o.start);
            expectWord("AND");
            bound(o.end);
        } else {
            bound(o.start);
        }
    }
    expectOp(")");
}

ExprPtr SqlParser::caseExpr(int pos)
{
    auto e = make(Expr::Case, pos);
    if (!word("WHEN")) {
        e->op = ExprOp::SimpleCase;
        e->args.push_back(expr());
    }
    if (!word("WHEN"))
        fail(905, QStringLiteral("missing keyword"));
    while (acceptWord("WHEN")) {
        e->args.push_back(expr());
        expectWord("THEN");
        e->args.push_back(expr());
    }
    if (acceptWord("ELSE"))
        e->elseExpr = expr();
    expectWord("END");
    return finish(std::move(e));
}

} // namespace engine
