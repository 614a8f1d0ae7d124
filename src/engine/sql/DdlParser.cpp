// The recursive-descent parser of the LOCAL instance's Oracle SQL. It builds the tree of
// SqlAst.h / SqlStatement.h and reports syntax errors with the codes Oracle uses for them
// (ORA-00933 for text after a complete statement, ORA-00936 for a missing expression, ...).
#include "engine/ddl/CodeDdl.h"
#include "engine/core/EngineError.h"
#include "engine/sql/SqlLexer.h"
#include "engine/sql/SqlStatement.h"
#include "engine/sql/TokenCursor.h"
#include "engine/ddl/MviewDdl.h"
#include "engine/ddl/StorageDdl.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace engine {

namespace {

// Words that end an expression or a table reference where an alias could stand.
bool isReserved(QStringView w)
{
    static const QSet<QStringView> reserved = {
        QStringLiteral("SELECT"),  QStringLiteral("FROM"),     QStringLiteral("WHERE"),   QStringLiteral("GROUP"),
        QStringLiteral("HAVING"),  QStringLiteral("ORDER"),    QStringLiteral("UNION"),   QStringLiteral("INTERSECT"),
        QStringLiteral("MINUS"),   QStringLiteral("CONNECT"),  QStringLiteral("START"),   QStringLiteral("JOIN"),
        QStringLiteral("INNER"),   QStringLiteral("LEFT"),     QStringLiteral("RIGHT"),   QStringLiteral("FULL"),
        QStringLiteral("CROSS"),   QStringLiteral("NATURAL"),  QStringLiteral("ON"),      QStringLiteral("USING"),
        QStringLiteral("AND"),     QStringLiteral("OR"),       QStringLiteral("NOT"),     QStringLiteral("AS"),
        QStringLiteral("INTO"),    QStringLiteral("VALUES"),   QStringLiteral("SET"),     QStringLiteral("FOR"),
        QStringLiteral("WITH"),    QStringLiteral("BY"),       QStringLiteral("IS"),      QStringLiteral("IN"),
        QStringLiteral("LIKE"),    QStringLiteral("BETWEEN"),  QStringLiteral("CASE"),    QStringLiteral("WHEN"),
        QStringLiteral("THEN"),    QStringLiteral("ELSE"),     QStringLiteral("END"),     QStringLiteral("DISTINCT"),
        QStringLiteral("ALL"),     QStringLiteral("ANY"),      QStringLiteral("SOME"),    QStringLiteral("NULL"),
        QStringLiteral("PRIOR"),   QStringLiteral("OFFSET"),   QStringLiteral("FETCH"),   QStringLiteral("RETURNING"),
        QStringLiteral("RETURN"),  QStringLiteral("LOG"),      QStringLiteral("PARTITION"), QStringLiteral("MODEL"),
        QStringLiteral("WINDOW"),  QStringLiteral("EXCEPT"),   QStringLiteral("PIVOT"),   QStringLiteral("UNPIVOT"),
        QStringLiteral("SAMPLE"),  QStringLiteral("OUTER"),
    };
    return reserved.contains(w);
}

// The comparison an operator token spells; None for any other operator. The lexer reads ^= and
// ~= as <>.
ExprOp comparisonOp(const Token &t)
{
    static const struct {
        const char *text;
        ExprOp op;
    } comparisons[] = {
        {"=", ExprOp::Eq}, {"<>", ExprOp::Ne}, {"!=", ExprOp::Ne}, {"<", ExprOp::Lt},
        {"<=", ExprOp::Le}, {">", ExprOp::Gt}, {">=", ExprOp::Ge},
    };
    for (const auto &c : comparisons)
        if (t.textIs(c.text))
            return c.op;
    return ExprOp::None;
}

class Parser : public TokenCursor
{
public:
    Parser(const QString &sql, const std::vector<Token> &tokens) : TokenCursor(tokens), m_sql(sql) {}

    Statement parse();

private:
    ObjectName objectName()
    {
        ObjectName n;
        n.name = name();
        if (acceptOp(".")) {
            n.owner = n.name;
            n.name = name();
        }
        if (acceptOp("@")) {
            QString link = name();
            while (acceptOp("."))
                link += QLatin1Char('.') + name();
            n.dblink = link;
        }
        return n;
    }
    QString textBetween(int pos, int end) const { return m_sql.mid(pos, end - pos).trimmed(); }

    // ---- queries ----
    std::shared_ptr<Select> query();
    std::shared_ptr<Select> queryTerm();
    std::shared_ptr<Select> queryBlock();
    void withClause(std::vector<CommonTable> &out);
    void orderByClause(std::vector<OrderItem> &out);
    std::unique_ptr<TableRef> tableRef();
    std::unique_ptr<TableRef> tablePrimary();
    void tableAlias(TableRef &ref);

    // ---- expressions ----
    ExprPtr expr() { return orExpr(); }
    ExprPtr orExpr();
    ExprPtr andExpr();
    ExprPtr notExpr();
    ExprPtr comparison();
    ExprPtr additive();
    ExprPtr multiplicative();
    ExprPtr unary();
    ExprPtr primary();
    ExprPtr functionCall(QStringList qualifiers, const QString &fname, int pos);
    ExprPtr caseExpr(int pos);
    void overClause(Expr &e);
    std::vector<ExprPtr> exprList();
    ExprPtr make(Expr::Kind kind, int pos)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }
    ExprPtr finish(ExprPtr e)
    {
        e->end = lastEnd();
        return e;
    }
    // l op r, spanning from l's start to the last token read.
    ExprPtr binaryNode(ExprOp op, ExprPtr l, ExprPtr r)
    {
        auto e = make(Expr::Binary, l->pos);
        e->op = op;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return finish(std::move(e));
    }

    // ---- statements ----
    std::shared_ptr<engine::Insert> insertStatement();
    std::shared_ptr<engine::Update> updateStatement();
    std::shared_ptr<engine::Delete> deleteStatement();
    std::shared_ptr<engine::Merge> mergeStatement();
    void returningClause(std::vector<ExprPtr> &exprs, QStringList &into);
    Statement createStatement();
    Statement materializedView(MviewStatement::Verb verb);
    void mviewOptions(MviewStatement &m);
    void refreshClause(MviewStatement &m);
    void mviewLogOptions(MviewStatement &m);
    Statement alterStatement();
    Statement dropStatement();
    Statement analyzeStatement();
    Statement grantStatement(bool revoke);
    Statement explainStatement();
    Statement blockStatement();
    void blockBody(std::vector<BlockCall> &calls, const QStringList &records);
    std::shared_ptr<engine::CreateTable> createTable(bool globalTemporary);
    ColumnDef columnDef(bool requireType);
    ConstraintDef outOfLineConstraint();
    void inlineConstraints(ColumnDef &col);
    void constraintState(ConstraintDef &c);
    void referencesClause(ConstraintDef &c);
    QStringList nameList();
    void skipOptions(OptionList &options);
    void rejectInitialStorage(const OptionList &options);
    QString optionValue();
    QString sizeValue();
    QString integerValue();
    QString storageClause();
    std::shared_ptr<PartitionSpec> partitionClause(bool index);
    PartitionDef partitionDef(const QString &method, bool sub);
    QStringList storeIn();
    QString m_subMethod; // of the partitioning clause being read
    std::shared_ptr<engine::CreateSequence> sequenceOptions(std::shared_ptr<engine::CreateSequence> s);
    void userOptions(engine::CreateUser &u);

    const QString &m_sql;
    bool m_orderSiblings = false;
    int m_depth = 0;      // nested expressions
    int m_queryDepth = 0; // nested query blocks

    // Deeply nested text would exhaust the stack of the parser and of the translator after it
    // (statements run on worker threads with smaller stacks); Oracle refuses it too.
    struct Nesting {
        Nesting(int &depth, int limit, int code, const char *text) : m_depth(depth)
        {
            if (++m_depth > limit) {
                --m_depth;
                fail(code, QString::fromLatin1(text));
            }
        }
        ~Nesting() { --m_depth; }
        int &m_depth;
    };
};

// ============================================================ queries

std::shared_ptr<Select> Parser::query()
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
        left->fetchFirst = expr();
        if (!acceptWord("ROWS"))
            expectWord("ROW");
        expectWord("ONLY");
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
        else if (acceptWord("WAIT"))
            next();
        else if (acceptWord("SKIP"))
            expectWord("LOCKED");
    }
    if (!with.empty())
        left->with = std::move(with);
    left->end = lastEnd();
    return left;
}

std::shared_ptr<Select> Parser::queryTerm()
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

void Parser::withClause(std::vector<CommonTable> &out)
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
        out.push_back(std::move(ct));
    } while (acceptOp(","));
}

void Parser::orderByClause(std::vector<OrderItem> &out)
{
    expectWord("ORDER");
    if (acceptWord("SIBLINGS")) {
        // recorded by the caller through orderSiblings
        m_orderSiblings = true;
    }
    expectWord("BY");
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

std::shared_ptr<Select> Parser::queryBlock()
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
            } else if ((peek().type == Token::Ident && !isReserved(peek().text)) || peek().type == Token::QuotedIdent) {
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
            s->groupBy.push_back(expr());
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

void Parser::tableAlias(TableRef &ref)
{
    if (acceptWord("AS")) // Oracle refuses AS before a table alias
        fail(933, QStringLiteral("SQL command not properly ended"));
    if ((peek().type == Token::Ident && !isReserved(peek().text)) || peek().type == Token::QuotedIdent)
        ref.alias = name();
}

std::unique_ptr<TableRef> Parser::tablePrimary()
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
    if (word("LATERAL") && peek(1).isOp("(")) {
        skip();
        return tablePrimary();
    }
    ref->kind = TableRef::Table;
    const ObjectName n = objectName();
    ref->owner = n.owner;
    ref->name = n.name;
    ref->dblink = n.dblink;
    if (word("PARTITION") && peek(1).isOp("(")) { // partition extension: the whole table here
        skip(2);
        name();
        expectOp(")");
    }
    if (word("SAMPLE")) {
        skip();
        acceptWord("BLOCK");
        expectOp("(");
        expr();
        expectOp(")");
    }
    tableAlias(*ref);
    return ref;
}

std::unique_ptr<TableRef> Parser::tableRef()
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
            type = w == QLatin1String("LEFT") ? TableRef::Left : w == QLatin1String("RIGHT") ? TableRef::Right : TableRef::Full;
            acceptWord("OUTER");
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

// ============================================================ expressions

ExprPtr Parser::orExpr()
{
    Nesting guard(m_depth, 200, 3095, "expression level is too deep, maximum 200");
    auto l = andExpr();
    while (word("OR")) {
        skip();
        l = binaryNode(ExprOp::Or, std::move(l), andExpr());
    }
    return l;
}

ExprPtr Parser::andExpr()
{
    auto l = notExpr();
    while (word("AND")) {
        skip();
        l = binaryNode(ExprOp::And, std::move(l), notExpr());
    }
    return l;
}

ExprPtr Parser::notExpr()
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

ExprPtr Parser::comparison()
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
        if (word("NOT") && (peek(1).isWord("IN") || peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN")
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
            fail(908, QStringLiteral("missing NULL keyword"));
        }
        break;
    }
    return l;
}

ExprPtr Parser::additive()
{
    auto l = multiplicative();
    while (op("+") || op("-") || op("||")) {
        const ExprOp o = op("+") ? ExprOp::Add : op("-") ? ExprOp::Sub : ExprOp::Concat;
        skip();
        l = binaryNode(o, std::move(l), multiplicative());
    }
    return l;
}

ExprPtr Parser::multiplicative()
{
    auto l = unary();
    while (op("*") || op("/")) {
        const ExprOp o = op("*") ? ExprOp::Mul : ExprOp::Div;
        skip();
        l = binaryNode(o, std::move(l), unary());
    }
    return l;
}

ExprPtr Parser::unary()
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
    return primary();
}

std::vector<ExprPtr> Parser::exprList()
{
    std::vector<ExprPtr> out;
    do
        out.push_back(expr());
    while (acceptOp(","));
    return out;
}

ExprPtr Parser::primary()
{
    const Token &t = peek();
    const int pos = t.pos;
    switch (t.type) {
    case Token::Number: {
        skip();
        auto e = make(Expr::Number, pos);
        e->text = t.str();
        if (e->text.endsWith(QLatin1Char('f'), Qt::CaseInsensitive) || e->text.endsWith(QLatin1Char('d'), Qt::CaseInsensitive))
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
        if ((w == QLatin1String("DATE") || w == QLatin1String("TIMESTAMP")) && peek(1).type == Token::String) {
            // ANSI literals: DATE '2024-01-31', TIMESTAMP '2024-01-31 10:00:00'
            skip(2);
            auto e = make(Expr::Function, pos);
            e->text = w == QLatin1String("DATE") ? QStringLiteral("TO_DATE") : QStringLiteral("TO_TIMESTAMP");
            auto lit = make(Expr::String, pos);
            lit->text = peek(-1).str();
            e->args.push_back(std::move(lit));
            auto fmt = make(Expr::String, pos);
            fmt->text = w == QLatin1String("DATE") ? QStringLiteral("YYYY-MM-DD") : QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF");
            e->args.push_back(std::move(fmt));
            e->ansiLiteral = true;
            return finish(std::move(e));
        }
        if (w == QLatin1String("INTERVAL") && peek(1).type == Token::String) {
            skip(2);
            auto e = make(Expr::Interval, pos);
            e->text = peek(-1).str();
            e->parts << name();
            if (acceptOp("(")) {
                next();
                expectOp(")");
            }
            if (acceptWord("TO"))
                e->parts << name();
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
    if (parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL")) && t.type == Token::Ident) {
        auto e = make(Expr::SeqValue, pos);
        e->text = parts.takeLast();
        e->parts = parts;
        return finish(std::move(e));
    }
    // Functions called without parentheses.
    if (parts.size() == 1 && t.type == Token::Ident) {
        static const QStringList niladic = {
            QStringLiteral("SYSDATE"), QStringLiteral("SYSTIMESTAMP"), QStringLiteral("USER"), QStringLiteral("UID"),
            QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("LOCALTIMESTAMP"),
            QStringLiteral("SESSIONTIMEZONE"), QStringLiteral("DBTIMEZONE"), QStringLiteral("ROWID"),
            QStringLiteral("CONNECT_BY_ISLEAF"), QStringLiteral("CONNECT_BY_ISCYCLE"), QStringLiteral("ORA_ROWSCN")};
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

ExprPtr Parser::functionCall(QStringList qualifiers, const QString &fname, int pos)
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
            if (fname == QLatin1String("LISTAGG") && acceptWord("ON")) { // ON OVERFLOW ...
                while (!op(")") && !atEnd())
                    skip();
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
    if (word("KEEP")) { // KEEP (DENSE_RANK FIRST|LAST ORDER BY ...)
        skip();
        expectOp("(");
        int depth = 1;
        while (depth > 0 && !atEnd()) {
            if (op("("))
                ++depth;
            else if (op(")"))
                --depth;
            skip();
        }
    }
    if (word("IGNORE") || word("RESPECT")) {
        skip();
        expectWord("NULLS");
    }
    if (word("OVER"))
        overClause(*e);
    return finish(std::move(e));
}

void Parser::overClause(Expr &e)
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
        const int wpos = peek().pos;
        int depth = 0;
        while (!atEnd() && !(depth == 0 && op(")"))) {
            if (op("("))
                ++depth;
            else if (op(")"))
                --depth;
            skip();
        }
        e.over->window = textBetween(wpos, lastEnd());
    }
    expectOp(")");
}

ExprPtr Parser::caseExpr(int pos)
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

// ============================================================ DML

void Parser::returningClause(std::vector<ExprPtr> &exprs, QStringList &into)
{
    if (!acceptWord("RETURNING") && !acceptWord("RETURN"))
        return;
    exprs = exprList();
    expectWord("INTO");
    do {
        if (peek().type != Token::Bind)
            fail(936, QStringLiteral("missing expression"));
        into << next().str();
    } while (acceptOp(","));
}

std::shared_ptr<engine::Insert> Parser::insertStatement()
{
    auto ins = std::make_shared<engine::Insert>();
    expectWord("INTO");
    ins->table = objectName();
    if (peek().type == Token::Ident && !isReserved(peek().text) && !word("VALUES"))
        ins->alias = name();
    if (op("(") && !(peek(1).isWord("SELECT") || peek(1).isWord("WITH"))) {
        skip();
        ins->columns = nameList();
        if (isName(peek()))
            fail(917, QStringLiteral("missing comma"));
        expectOp(")");
    }
    if (acceptWord("VALUES")) {
        expectOp("(");
        ins->values.push_back(exprList());
        expectOp(")");
    } else if (word("SELECT") || word("WITH") || op("(")) {
        ins->select = query();
    } else {
        fail(926, QStringLiteral("missing VALUES keyword"));
    }
    returningClause(ins->returning, ins->returningInto);
    return ins;
}

std::shared_ptr<engine::Update> Parser::updateStatement()
{
    auto upd = std::make_shared<engine::Update>();
    upd->table = objectName();
    if (peek().type == Token::Ident && !isReserved(peek().text))
        upd->alias = name();
    else if (peek().type == Token::QuotedIdent)
        upd->alias = name();
    expectWord("SET");
    do {
        Assignment a;
        if (acceptOp("(")) {
            a.columns = nameList();
            expectOp(")");
            expectOp("=");
            expectOp("(");
            auto sub = make(Expr::Subquery, peek().pos);
            sub->select = query();
            expectOp(")");
            a.value = finish(std::move(sub));
        } else {
            QString col = name();
            if (acceptOp(".")) // alias.column
                col = name();
            a.columns << col;
            expectOp("=");
            a.value = expr();
        }
        upd->set.push_back(std::move(a));
    } while (acceptOp(","));
    if (acceptWord("WHERE"))
        upd->where = expr();
    returningClause(upd->returning, upd->returningInto);
    return upd;
}

std::shared_ptr<engine::Delete> Parser::deleteStatement()
{
    auto del = std::make_shared<engine::Delete>();
    acceptWord("FROM");
    del->table = objectName();
    if ((peek().type == Token::Ident && !isReserved(peek().text)) || peek().type == Token::QuotedIdent)
        del->alias = name();
    if (acceptWord("WHERE"))
        del->where = expr();
    returningClause(del->returning, del->returningInto);
    return del;
}

std::shared_ptr<engine::Merge> Parser::mergeStatement()
{
    auto m = std::make_shared<engine::Merge>();
    expectWord("INTO");
    m->target = objectName();
    if ((peek().type == Token::Ident && !isReserved(peek().text)) || peek().type == Token::QuotedIdent)
        m->targetAlias = name();
    expectWord("USING");
    m->source = tablePrimary();
    expectWord("ON");
    expectOp("(");
    m->on = expr();
    expectOp(")");
    while (acceptWord("WHEN")) {
        const bool matched = !acceptWord("NOT");
        expectWord("MATCHED");
        expectWord("THEN");
        if (matched) {
            expectWord("UPDATE");
            expectWord("SET");
            do {
                Assignment a;
                QString col = name();
                if (acceptOp("."))
                    col = name();
                a.columns << col;
                expectOp("=");
                a.value = expr();
                m->updateSet.push_back(std::move(a));
            } while (acceptOp(","));
            if (acceptWord("WHERE"))
                m->updateWhere = expr();
            if (acceptWord("DELETE")) {
                expectWord("WHERE");
                m->deleteWhere = expr();
            }
        } else {
            expectWord("INSERT");
            if (acceptOp("(")) {
                do {
                    QString col = name();
                    if (acceptOp("."))
                        col = name();
                    m->insertColumns << col;
                } while (acceptOp(","));
                expectOp(")");
            }
            expectWord("VALUES");
            expectOp("(");
            m->insertValues = exprList();
            expectOp(")");
            if (acceptWord("WHERE"))
                m->insertWhere = expr();
        }
    }
    return m;
}

// ============================================================ DDL

QStringList Parser::nameList()
{
    QStringList out;
    do
        out << name();
    while (acceptOp(","));
    return out;
}

QString Parser::optionValue()
{
    // One value of a storage option: a number with its size unit, a name, or a parenthesised list.
    const int pos = peek().pos;
    if (op("(")) {
        int depth = 0;
        do {
            if (op("("))
                ++depth;
            else if (op(")"))
                --depth;
            skip();
        } while (depth > 0 && !atEnd());
        return textBetween(pos, lastEnd());
    }
    if (peek().type == Token::Number)
        return sizeValue();
    if (isName(peek()) || peek().type == Token::String)
        return next().str();
    return {};
}

// A size: a whole number with an optional unit K, M, G or T, as bytes.
QString Parser::sizeValue()
{
    if (peek().type != Token::Number)
        fail(2017, QStringLiteral("integer value required"));
    const QString digits = next().str();
    bool ok = false;
    qint64 v = digits.toLongLong(&ok);
    if (!ok)
        fail(2017, QStringLiteral("integer value required"));
    if (peek().type == Token::Ident && !peek().spaceBefore) {
        const Token &unit = next();
        int shift = 0;
        if (unit.textIs("K"))
            shift = 10;
        else if (unit.textIs("M"))
            shift = 20;
        else if (unit.textIs("G"))
            shift = 30;
        else if (unit.textIs("T"))
            shift = 40;
        else
            fail(2180, QStringLiteral("invalid option for CREATE TABLE"));
        if (v > (qint64(1) << (62 - shift)))
            fail(1724, QStringLiteral("floating point precision is out of range (1 to 126)"));
        v <<= shift;
    }
    return QString::number(v);
}

QString Parser::integerValue()
{
    if (peek().type != Token::Number)
        fail(2017, QStringLiteral("integer value required"));
    bool ok = false;
    const qint64 v = peek().str().toLongLong(&ok);
    if (!ok)
        fail(2017, QStringLiteral("integer value required"));
    skip();
    return QString::number(v);
}

// STORAGE ( ... ), recorded as "(INITIAL 65536 NEXT 1048576 ...)" with sizes in bytes.
QString Parser::storageClause()
{
    expectOp("(");
    QStringList parts;
    do {
        if (acceptWord("INITIAL") || acceptWord("NEXT") || acceptWord("OPTIMAL")) {
            const QString key = previous().str();
            parts << key + QLatin1Char(' ') + (key == QLatin1String("OPTIMAL") && acceptWord("NULL") ? QStringLiteral("NULL") : sizeValue());
        } else if (acceptWord("MINEXTENTS") || acceptWord("PCTINCREASE") || acceptWord("FREELISTS")) {
            const QString key = previous().str();
            parts << key + QLatin1Char(' ') + integerValue();
        } else if (acceptWord("MAXEXTENTS")) {
            parts << QStringLiteral("MAXEXTENTS ") + (acceptWord("UNLIMITED") ? QStringLiteral("2147483645") : integerValue());
        } else if (acceptWord("FREELIST")) {
            expectWord("GROUPS");
            parts << QStringLiteral("FREELIST GROUPS ") + integerValue();
        } else if (acceptWord("BUFFER_POOL")) {
            if (!word("KEEP") && !word("RECYCLE") && !word("DEFAULT"))
                fail(922, QStringLiteral("missing or invalid option"));
            parts << QStringLiteral("BUFFER_POOL ") + next().str();
        } else if (acceptWord("MAXSIZE")) {
            parts << QStringLiteral("MAXSIZE ") + (acceptWord("UNLIMITED") ? QStringLiteral("UNLIMITED") : sizeValue());
        } else if (acceptWord("FLASH_CACHE") || acceptWord("CELL_FLASH_CACHE")) {
            const QString key = previous().str();
            parts << key + QLatin1Char(' ') + name();
        } else {
            fail(2143, QStringLiteral("invalid STORAGE option"));
        }
    } while (!op(")") && !atEnd());
    expectOp(")");
    if (parts.isEmpty())
        fail(2143, QStringLiteral("invalid STORAGE option"));
    return QLatin1Char('(') + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Records the physical and other options after a table's, index's or partition's definition,
// checked as Oracle's grammar has them, normalised (sizes in bytes, PARALLEL n INSTANCES m) so
// the dictionary reads each value back by its keyword. What is not an option ends the list.
// INITIAL and MINEXTENTS of an existing segment change only when the segment is rebuilt (MOVE,
// REBUILD); a plain ALTER ... STORAGE with them is refused as Oracle refuses it.
void Parser::rejectInitialStorage(const OptionList &options)
{
    static const QRegularExpression initial(QStringLiteral("\\b(INITIAL|MINEXTENTS)\\b"));
    for (const auto &o : options)
        if (o.first == QLatin1String("STORAGE") && initial.match(o.second).hasMatch())
            fail(2203, QStringLiteral("INITIAL storage options not allowed"));
}

void Parser::skipOptions(OptionList &options)
{
    auto add = [&](const QString &key, const QString &value = QString()) { options << qMakePair(key, value); };
    for (;;) {
        if (peek().type != Token::Ident)
            return;
        if (acceptWord("TABLESPACE")) {
            if (acceptWord("DEFAULT"))
                add(QStringLiteral("TABLESPACE"), QStringLiteral("DEFAULT"));
            else
                add(QStringLiteral("TABLESPACE"), name());
        } else if (acceptWord("PCTFREE") || acceptWord("PCTUSED") || acceptWord("INITRANS") || acceptWord("MAXTRANS")
                   || acceptWord("PCTTHRESHOLD") || acceptWord("PCTVERSION")) {
            const QString key = previous().str();
            const QString v = integerValue();
            if ((key.startsWith(QLatin1String("PCT")) && v.toInt() > 99) || (key == QLatin1String("PCTTHRESHOLD") && v.toInt() == 0))
                fail(key == QLatin1String("PCTFREE") ? 2211 : key == QLatin1String("PCTUSED") ? 2212 : 1491,
                     key == QLatin1String("PCTFREE")   ? QStringLiteral("invalid value for PCTFREE")
                         : key == QLatin1String("PCTUSED") ? QStringLiteral("invalid value for PCTUSED")
                                                           : QStringLiteral("CASCADE option not valid"));
            add(key, v);
        } else if (acceptWord("STORAGE")) {
            add(QStringLiteral("STORAGE"), storageClause());
        } else if (acceptWord("PARALLEL")) {
            if (acceptOp("(")) {
                QString degree = QStringLiteral("DEFAULT"), instances;
                do {
                    if (acceptWord("DEGREE"))
                        degree = acceptWord("DEFAULT") ? QStringLiteral("DEFAULT") : integerValue();
                    else if (acceptWord("INSTANCES"))
                        instances = acceptWord("DEFAULT") ? QStringLiteral("DEFAULT") : integerValue();
                    else
                        fail(922, QStringLiteral("missing or invalid option"));
                } while (!op(")") && !atEnd());
                expectOp(")");
                add(QStringLiteral("PARALLEL"), degree);
                if (!instances.isEmpty())
                    add(QStringLiteral("INSTANCES"), instances);
            } else {
                add(QStringLiteral("PARALLEL"), peek().type == Token::Number ? integerValue() : QStringLiteral("DEFAULT"));
            }
        } else if (word("ENABLE") || word("DISABLE")) {
            if (!peek(1).isWord("ROW"))
                return;
            const QString w = next().str();
            skip();
            expectWord("MOVEMENT");
            add(w + QStringLiteral(" ROW MOVEMENT"));
        } else if (acceptWord("COMPRESS")) {
            if (peek().type == Token::Number)
                add(QStringLiteral("COMPRESS"), integerValue());
            else if (acceptWord("FOR")) {
                QString what = name();
                while (peek().type == Token::Ident && (word("OPERATIONS") || word("OLTP") || word("DIRECT_LOAD") || word("ALL")))
                    what += QLatin1Char('_') + next().str();
                add(QStringLiteral("COMPRESS"), what);
            } else if (word("BASIC") || word("ADVANCED")) {
                add(QStringLiteral("COMPRESS"), next().str());
            } else
                add(QStringLiteral("COMPRESS"));
        } else if (acceptWord("ORGANIZATION")) {
            if (acceptWord("HEAP")) {
                add(QStringLiteral("ORGANIZATION"), QStringLiteral("HEAP"));
            } else if (acceptWord("INDEX")) {
                add(QStringLiteral("ORGANIZATION"), QStringLiteral("INDEX"));
            } else if (acceptWord("EXTERNAL")) {
                add(QStringLiteral("ORGANIZATION"), QStringLiteral("EXTERNAL"));
                if (!op("("))
                    fail(906, QStringLiteral("missing left parenthesis"));
                add(QStringLiteral("EXTERNAL"), optionValue());
            } else {
                fail(922, QStringLiteral("missing or invalid option"));
            }
        } else if (acceptWord("INCLUDING")) {
            add(QStringLiteral("INCLUDING"), name());
        } else if (acceptWord("OVERFLOW")) {
            add(QStringLiteral("OVERFLOW"));
            OptionList overflow;
            skipOptions(overflow);
            for (const auto &o : overflow)
                if (o.first == QLatin1String("TABLESPACE"))
                    add(QStringLiteral("OVERFLOW_TABLESPACE"), o.second);
        } else if (acceptWord("MAPPING")) {
            expectWord("TABLE");
            add(QStringLiteral("MAPPING TABLE"));
        } else if (acceptWord("REJECT")) {
            expectWord("LIMIT");
            add(QStringLiteral("REJECT LIMIT"), acceptWord("UNLIMITED") ? QStringLiteral("UNLIMITED") : integerValue());
        } else if (acceptWord("CLUSTER")) {
            const ObjectName c = objectName();
            expectOp("(");
            const QStringList cols = nameList();
            expectOp(")");
            add(QStringLiteral("CLUSTER"), c.owner.isEmpty() ? c.name : c.owner + QLatin1Char('.') + c.name);
            add(QStringLiteral("CLUSTER_COLUMNS"), cols.join(QLatin1Char(',')));
        } else if (acceptWord("SEGMENT")) {
            expectWord("CREATION");
            if (!word("IMMEDIATE") && !word("DEFERRED"))
                fail(922, QStringLiteral("missing or invalid option"));
            add(QStringLiteral("SEGMENT CREATION"), next().str());
        } else if (acceptWord("COMPUTE")) {
            expectWord("STATISTICS");
            add(QStringLiteral("COMPUTE STATISTICS"));
        } else if (acceptWord("LOB")) {
            // LOB (col, ...) STORE AS [name] [(options)]: recorded, not acted on.
            add(QStringLiteral("LOB"), optionValue());
            expectWord("STORE");
            expectWord("AS");
            if (isName(peek()) && !op("("))
                next();
            if (op("("))
                optionValue();
        } else if (word("LOGGING") || word("NOLOGGING") || word("CACHE") || word("NOCACHE") || word("MONITORING")
                   || word("NOMONITORING") || word("NOPARALLEL") || word("NOCOMPRESS") || word("ONLINE") || word("REVERSE")
                   || word("NOSORT") || word("ROWDEPENDENCIES") || word("NOROWDEPENDENCIES") || word("NOREVERSE")) {
            add(next().str());
        } else {
            return;
        }
    }
}

// PARTITION BY RANGE | LIST | HASH (columns) [SUBPARTITION BY ...] (partitions) | PARTITIONS n,
// and an index's LOCAL [(partitions)] or GLOBAL PARTITION BY ...
std::shared_ptr<PartitionSpec> Parser::partitionClause(bool index)
{
    auto spec = std::make_shared<PartitionSpec>();
    if (index && acceptWord("LOCAL")) {
        spec->local = true;
        if (acceptOp("(")) {
            // The partitions of a local index carry names and storage, never bounds.
            m_subMethod.clear();
            do
                spec->partitions.push_back(partitionDef(QString(), false));
            while (acceptOp(","));
            expectOp(")");
        } else if (word("STORE")) {
            spec->storeIn = storeIn();
        }
        return spec;
    }
    if (index) {
        expectWord("GLOBAL");
        spec->global = true;
    }
    expectWord("PARTITION");
    expectWord("BY");
    auto method = [this]() -> QString {
        if (word("RANGE") || word("LIST") || word("HASH"))
            return next().str();
        fail(922, QStringLiteral("missing or invalid option"));
    };
    spec->method = method();
    expectOp("(");
    spec->columns = nameList();
    expectOp(")");
    if (spec->method == QLatin1String("LIST") && spec->columns.size() > 1)
        fail(14304, QStringLiteral("List partitioning method expects a single partitioning column"));
    if (spec->method == QLatin1String("RANGE") && acceptWord("INTERVAL"))
        spec->interval = optionValue();
    if (acceptWord("SUBPARTITION")) {
        expectWord("BY");
        spec->subMethod = method();
        expectOp("(");
        spec->subColumns = nameList();
        expectOp(")");
        if (acceptWord("SUBPARTITIONS")) {
            spec->subpartitionCount = integerValue().toInt();
            if (spec->subpartitionCount < 1)
                fail(14152, QStringLiteral("invalid number of partitions specified in PARTITIONS clause"));
            if (word("STORE"))
                spec->subStoreIn = storeIn();
        } else if (acceptWord("SUBPARTITION")) {
            expectWord("TEMPLATE");
            expectOp("(");
            do
                spec->subTemplate.push_back(partitionDef(spec->subMethod, true));
            while (acceptOp(","));
            expectOp(")");
        }
    }
    if (spec->method == QLatin1String("HASH") && acceptWord("PARTITIONS")) {
        spec->partitionCount = integerValue().toInt();
        if (spec->partitionCount < 1 || spec->partitionCount > 1048575)
            fail(14152, QStringLiteral("invalid number of partitions specified in PARTITIONS clause"));
        if (word("STORE"))
            spec->storeIn = storeIn();
        return spec;
    }
    if (!op("("))
        fail(906, QStringLiteral("missing left parenthesis"));
    expectOp("(");
    m_subMethod = spec->subMethod;
    do
        spec->partitions.push_back(partitionDef(spec->method, false));
    while (acceptOp(","));
    expectOp(")");
    return spec;
}

// STORE IN (tablespace, ...)
QStringList Parser::storeIn()
{
    expectWord("STORE");
    expectWord("IN");
    expectOp("(");
    const QStringList names = nameList();
    expectOp(")");
    return names;
}

// One PARTITION (or SUBPARTITION) of a partitioning clause.
PartitionDef Parser::partitionDef(const QString &method, bool sub)
{
    PartitionDef p;
    expectWord(sub ? "SUBPARTITION" : "PARTITION");
    if (isName(peek()) && !word("VALUES") && !word("TABLESPACE"))
        p.name = name();
    if (method == QLatin1String("RANGE")) {
        expectWord("VALUES");
        expectWord("LESS");
        expectWord("THAN");
        if (!op("("))
            fail(906, QStringLiteral("missing left parenthesis"));
        p.highValue = optionValue().mid(1).chopped(1).trimmed();
    } else if (method == QLatin1String("LIST")) {
        expectWord("VALUES");
        if (!op("("))
            fail(906, QStringLiteral("missing left parenthesis"));
        p.highValue = optionValue().mid(1).chopped(1).trimmed();
    }
    // Keywords in a bound read back as Oracle writes them.
    static const QRegularExpression keyword(QStringLiteral("\\b(maxvalue|default|null)\\b"), QRegularExpression::CaseInsensitiveOption);
    for (auto m = keyword.globalMatch(p.highValue); m.hasNext();) {
        const auto hit = m.next();
        p.highValue.replace(hit.capturedStart(), hit.capturedLength(), hit.captured().toUpper());
    }
    skipOptions(p.options);
    if (!sub && acceptOp("(")) {
        do
            p.subpartitions.push_back(partitionDef(m_subMethod, true));
        while (acceptOp(","));
        expectOp(")");
    } else if (!sub && acceptWord("SUBPARTITIONS")) {
        p.subpartitionCount = integerValue().toInt();
        if (word("STORE"))
            storeIn();
    }
    return p;
}

void Parser::constraintState(ConstraintDef &c)
{
    // INITIALLY DEFERRED makes a constraint deferrable unless NOT DEFERRABLE says otherwise.
    bool notDeferrable = false;
    const auto settle = [&] {
        if (c.initiallyDeferred && notDeferrable)
            fail(2447, QStringLiteral("cannot defer a constraint that is not deferrable"));
        if (c.initiallyDeferred)
            c.deferrable = true;
    };
    for (;;) {
        if (acceptWord("ENABLE")) {
            c.enabled = true;
        } else if (acceptWord("DISABLE")) {
            c.enabled = false;
            c.validate = false;
        } else if (acceptWord("VALIDATE")) {
            c.validate = true;
        } else if (acceptWord("NOVALIDATE")) {
            c.validate = false;
        } else if (word("NOT") && peek(1).isWord("DEFERRABLE")) {
            skip(2);
            c.deferrable = false;
            notDeferrable = true;
        } else if (acceptWord("DEFERRABLE")) {
            c.deferrable = true;
        } else if (acceptWord("INITIALLY")) {
            if (acceptWord("DEFERRED"))
                c.initiallyDeferred = true;
            else {
                expectWord("IMMEDIATE");
                c.initiallyDeferred = false;
            }
        } else if (acceptWord("RELY") || acceptWord("NORELY")) {
        } else if (acceptWord("USING")) {
            expectWord("INDEX");
            if (op("(")) {
                optionValue();
            } else {
                OptionList ignored;
                if (isName(peek()) && !word("TABLESPACE") && !word("PCTFREE") && !word("STORAGE")
                    && !word("INITRANS") && !word("MAXTRANS") && !word("LOGGING") && !word("NOLOGGING")) {
                    objectName();
                }
                skipOptions(ignored);
            }
        } else if (acceptWord("EXCEPTIONS")) {
            expectWord("INTO");
            objectName();
        } else {
            settle();
            return;
        }
    }
}

void Parser::referencesClause(ConstraintDef &c)
{
    expectWord("REFERENCES");
    c.refTable = objectName();
    if (acceptOp("(")) {
        c.refColumns = nameList();
        expectOp(")");
    }
    if (acceptWord("ON")) {
        expectWord("DELETE");
        if (acceptWord("CASCADE")) {
            c.onDelete = ConstraintDef::Cascade;
        } else {
            expectWord("SET");
            expectWord("NULL");
            c.onDelete = ConstraintDef::SetNull;
        }
    }
}

void Parser::inlineConstraints(ColumnDef &col)
{
    for (;;) {
        ConstraintDef c;
        if (acceptWord("CONSTRAINT"))
            c.name = name();
        if (word("NOT") && peek(1).isWord("NULL")) {
            skip(2);
            c.kind = ConstraintDef::NotNull;
            c.columns << col.name;
        } else if (acceptWord("NULL")) {
            if (!c.name.isEmpty())
                fail(2253, QStringLiteral("constraint specification not allowed here"));
            col.explicitNull = true;
            continue;
        } else if (acceptWord("PRIMARY")) {
            expectWord("KEY");
            c.kind = ConstraintDef::PrimaryKey;
            c.columns << col.name;
        } else if (acceptWord("UNIQUE")) {
            c.kind = ConstraintDef::Unique;
            c.columns << col.name;
        } else if (acceptWord("CHECK")) {
            c.kind = ConstraintDef::Check;
            expectOp("(");
            const int pos = peek().pos;
            c.check = expr();
            c.checkText = textBetween(pos, lastEnd());
            expectOp(")");
        } else if (word("REFERENCES")) {
            c.kind = ConstraintDef::ForeignKey;
            c.columns << col.name;
            referencesClause(c);
        } else {
            if (!c.name.isEmpty())
                fail(2253, QStringLiteral("constraint specification not allowed here"));
            return;
        }
        constraintState(c);
        col.constraints.push_back(std::move(c));
    }
}

ColumnDef Parser::columnDef(bool requireType)
{
    ColumnDef col;
    col.name = name();
    const bool typeFollows = peek().type == Token::Ident && !word("DEFAULT") && !word("CONSTRAINT") && !word("NOT")
        && !word("NULL") && !word("PRIMARY") && !word("UNIQUE") && !word("CHECK") && !word("REFERENCES");
    if (typeFollows) {
        const int tpos = peek().pos;
        QString typeText = next().str();
        // Two- and three-word type names.
        static const QStringList second = {QStringLiteral("RAW"), QStringLiteral("PRECISION"), QStringLiteral("VARYING"),
                                           QStringLiteral("CHARACTER"), QStringLiteral("CHAR")};
        while (peek().type == Token::Ident && second.contains(peek().text))
            typeText += QLatin1Char(' ') + next().text;
        if (op("(")) {
            int depth = 0;
            do {
                if (op("("))
                    ++depth;
                else if (op(")"))
                    --depth;
                skip();
            } while (depth > 0 && !atEnd());
            typeText = textBetween(tpos, lastEnd());
        }
        if (typeText.startsWith(QLatin1String("TIMESTAMP")) && word("WITH")) {
            skip();
            acceptWord("LOCAL");
            expectWord("TIME");
            expectWord("ZONE");
        }
        col.type = parseOraType(typeText);
        if (col.type.kind == OraType::Unknown)
            fail(902, QStringLiteral("invalid datatype"));
        if ((col.type.kind == OraType::Varchar2 || col.type.kind == OraType::NVarchar2 || col.type.kind == OraType::Raw)
            && col.type.length == 0)
            fail(906, QStringLiteral("missing left parenthesis"));
        if (col.type.kind == OraType::Number && col.type.precision > 38)
            fail(1727, QStringLiteral("numeric precision specifier is out of range (1 to 38)"));
        if (col.type.kind == OraType::Varchar2 && col.type.length > 4000)
            fail(910, QStringLiteral("specified length too long for its datatype"));
    } else {
        if (requireType)
            fail(902, QStringLiteral("invalid datatype"));
        col.hasType = false;
    }
    if (acceptWord("DEFAULT")) {
        if (acceptWord("ON")) {
            expectWord("NULL");
        }
        const int pos = peek().pos;
        col.defaultExpr = expr();
        col.defaultText = textBetween(pos, lastEnd());
    }
    inlineConstraints(col);
    return col;
}

ConstraintDef Parser::outOfLineConstraint()
{
    ConstraintDef c;
    if (acceptWord("CONSTRAINT"))
        c.name = name();
    if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        c.kind = ConstraintDef::PrimaryKey;
        expectOp("(");
        c.columns = nameList();
        expectOp(")");
    } else if (acceptWord("UNIQUE")) {
        c.kind = ConstraintDef::Unique;
        expectOp("(");
        c.columns = nameList();
        expectOp(")");
    } else if (acceptWord("CHECK")) {
        c.kind = ConstraintDef::Check;
        expectOp("(");
        const int pos = peek().pos;
        c.check = expr();
        c.checkText = textBetween(pos, lastEnd());
        expectOp(")");
    } else if (acceptWord("FOREIGN")) {
        expectWord("KEY");
        c.kind = ConstraintDef::ForeignKey;
        expectOp("(");
        c.columns = nameList();
        expectOp(")");
        referencesClause(c);
    } else {
        fail(902, QStringLiteral("invalid datatype"));
    }
    constraintState(c);
    return c;
}

bool startsConstraint(const Token &t, const Token &t1)
{
    if (t.type != Token::Ident)
        return false;
    if (t.text == QLatin1String("CONSTRAINT") || t.text == QLatin1String("CHECK"))
        return true;
    if (t.text == QLatin1String("PRIMARY") && t1.isWord("KEY"))
        return true;
    if (t.text == QLatin1String("FOREIGN") && t1.isWord("KEY"))
        return true;
    return t.text == QLatin1String("UNIQUE") && t1.isOp("(");
}

std::shared_ptr<engine::CreateTable> Parser::createTable(bool globalTemporary)
{
    auto ct = std::make_shared<engine::CreateTable>();
    ct->globalTemporary = globalTemporary;
    ct->name = objectName();
    if (acceptWord("OF")) {
        // An object table: its columns are the type's attributes; constraints may follow.
        ct->ofType = objectName();
        if (acceptOp("(")) {
            do
                ct->constraints.push_back(outOfLineConstraint());
            while (acceptOp(","));
            expectOp(")");
        }
        if (acceptWord("OBJECT")) {
            expectWord("IDENTIFIER");
            expectWord("IS");
            if (acceptWord("PRIMARY"))
                expectWord("KEY");
            else {
                expectWord("SYSTEM");
                expectWord("GENERATED");
            }
            ct->options << qMakePair(QStringLiteral("OBJECT IDENTIFIER"), previous().textIs("KEY") ? QStringLiteral("PRIMARY_KEY")
                                                                                                     : QStringLiteral("SYSTEM_GENERATED"));
        }
    } else if (acceptOp("(")) {
        bool onlyNames = true;
        do {
            if (startsConstraint(peek(), peek(1))) {
                ct->constraints.push_back(outOfLineConstraint());
                onlyNames = false;
            } else {
                ColumnDef col = columnDef(false);
                if (col.hasType)
                    onlyNames = false;
                ct->columns.push_back(std::move(col));
            }
        } while (acceptOp(","));
        expectOp(")");
        if (!word("AS")) {
            for (const ColumnDef &c : ct->columns)
                if (!c.hasType)
                    fail(902, QStringLiteral("invalid datatype"));
        } else if (!onlyNames) {
            fail(1773, QStringLiteral("may not specify column datatypes in this CREATE TABLE"));
        }
    }
    if (globalTemporary && acceptWord("ON")) {
        expectWord("COMMIT");
        if (acceptWord("PRESERVE"))
            ct->onCommitPreserveRows = true;
        else
            expectWord("DELETE");
        expectWord("ROWS");
    }
    skipOptions(ct->options);
    if (word("PARTITION") && peek(1).isWord("BY")) {
        ct->partitioning = partitionClause(false);
        skipOptions(ct->options);
    }
    if (acceptWord("AS"))
        ct->asSelect = query();
    else if (ct->columns.empty() && ct->ofType.isEmpty())
        fail(906, QStringLiteral("missing left parenthesis"));
    return ct;
}

std::shared_ptr<engine::CreateSequence> Parser::sequenceOptions(std::shared_ptr<engine::CreateSequence> s)
{
    auto number = [this]() {
        bool neg = false;
        if (acceptOp("-"))
            neg = true;
        else
            acceptOp("+");
        if (peek().type != Token::Number)
            fail(1722, QStringLiteral("invalid number"));
        const double v = next().text.toDouble();
        return neg ? -v : v;
    };
    for (;;) {
        if (acceptWord("START")) {
            expectWord("WITH");
            s->start = number();
        } else if (acceptWord("INCREMENT")) {
            expectWord("BY");
            s->increment = number();
        } else if (acceptWord("MINVALUE")) {
            s->minValue = number();
        } else if (acceptWord("MAXVALUE")) {
            s->maxValue = number();
        } else if (acceptWord("NOMINVALUE")) {
            s->noMinValue = true;
        } else if (acceptWord("NOMAXVALUE")) {
            s->noMaxValue = true;
        } else if (acceptWord("CYCLE")) {
            s->cycle = true;
        } else if (acceptWord("NOCYCLE")) {
            s->cycle = false;
        } else if (acceptWord("ORDER")) {
            s->order = true;
        } else if (acceptWord("NOORDER")) {
            s->order = false;
        } else if (acceptWord("CACHE")) {
            s->cache = int(number());
        } else if (acceptWord("NOCACHE")) {
            s->cache = 0;
        } else {
            return s;
        }
    }
}

// The options of CREATE USER and ALTER USER; ALTER also takes IDENTIFIED BY and DEFAULT ROLE.
void Parser::userOptions(engine::CreateUser &u)
{
    for (;;) {
        if (u.alter && acceptWord("IDENTIFIED")) {
            expectWord("BY");
            u.password = peek().type == Token::String ? next().str() : name();
        } else if (acceptWord("DEFAULT")) {
            if (u.alter && acceptWord("ROLE")) {
                size_t i = index();
                parseDefaultRoleClause(tokens(), i, u);
                seek(i);
            } else {
                expectWord("TABLESPACE");
                u.defaultTablespace = name();
            }
        } else if (acceptWord("TEMPORARY")) {
            expectWord("TABLESPACE");
            u.temporaryTablespace = name();
        } else if (acceptWord("QUOTA")) {
            QString size = acceptWord("UNLIMITED") ? QStringLiteral("UNLIMITED") : optionValue();
            expectWord("ON");
            u.quotas << qMakePair(name(), size);
        } else if (acceptWord("PROFILE")) {
            u.profile = name();
        } else if (acceptWord("ACCOUNT")) {
            if (acceptWord("LOCK")) {
                u.locked = true;
            } else {
                expectWord("UNLOCK");
                u.locked = false;
            }
        } else if (acceptWord("PASSWORD")) {
            expectWord("EXPIRE");
            u.expire = true;
        } else {
            return;
        }
    }
}

Statement Parser::createStatement()
{
    Statement st;
    expectWord("CREATE");
    bool orReplace = false;
    if (acceptWord("OR")) {
        expectWord("REPLACE");
        orReplace = true;
    }
    if (acceptWord("MATERIALIZED"))
        return materializedView(MviewStatement::Create);
    if (acceptWord("GLOBAL")) {
        expectWord("TEMPORARY");
        expectWord("TABLE");
        st.kind = Statement::CreateTable;
        st.createTable = createTable(true);
        return st;
    }
    if (acceptWord("TABLE")) {
        st.kind = Statement::CreateTable;
        st.createTable = createTable(false);
        return st;
    }
    if (word("UNIQUE") || word("BITMAP") || word("INDEX")) {
        auto ci = std::make_shared<engine::CreateIndex>();
        if (acceptWord("UNIQUE"))
            ci->unique = true;
        else if (acceptWord("BITMAP"))
            ci->bitmap = true;
        expectWord("INDEX");
        ci->name = objectName();
        expectWord("ON");
        ci->table = objectName();
        expectOp("(");
        do {
            IndexColumn ic;
            const int pos = peek().pos;
            ic.expr = expr();
            ic.text = ic.expr->kind == Expr::Column && ic.expr->parts.size() == 1 ? ic.expr->parts.first()
                                                                                  : textBetween(pos, lastEnd());
            if (acceptWord("DESC"))
                ic.desc = true;
            else
                acceptWord("ASC");
            ci->columns.push_back(std::move(ic));
        } while (acceptOp(","));
        expectOp(")");
        skipOptions(ci->options);
        if (word("LOCAL") || word("GLOBAL")) {
            ci->partitioning = partitionClause(true);
            skipOptions(ci->options);
        }
        st.kind = Statement::CreateIndex;
        st.createIndex = ci;
        return st;
    }
    if (acceptWord("SEQUENCE")) {
        auto s = std::make_shared<engine::CreateSequence>();
        s->name = objectName();
        st.kind = Statement::CreateSequence;
        st.createSequence = sequenceOptions(s);
        return st;
    }
    if (word("PUBLIC") || word("SYNONYM")) {
        auto syn = std::make_shared<engine::CreateSynonym>();
        syn->orReplace = orReplace;
        if (acceptWord("PUBLIC"))
            syn->isPublic = true;
        expectWord("SYNONYM");
        syn->name = objectName();
        if (syn->isPublic && !syn->name.owner.isEmpty())
            fail(933, QStringLiteral("SQL command not properly ended"));
        expectWord("FOR");
        syn->target = objectName();
        st.kind = Statement::CreateSynonym;
        st.createSynonym = syn;
        return st;
    }
    if (word("FORCE") || word("NOFORCE") || word("VIEW")) {
        auto v = std::make_shared<engine::CreateView>();
        v->orReplace = orReplace;
        if (acceptWord("FORCE"))
            v->force = true;
        else
            acceptWord("NOFORCE");
        expectWord("VIEW");
        v->name = objectName();
        if (acceptOp("(")) {
            v->columns = nameList();
            expectOp(")");
        }
        expectWord("AS");
        const int pos = peek().pos;
        v->select = query();
        v->selectText = textBetween(pos, v->select->end);
        if (acceptWord("WITH")) {
            if (acceptWord("READ")) {
                expectWord("ONLY");
                v->readOnly = true;
            } else {
                expectWord("CHECK");
                expectWord("OPTION");
                v->checkOption = true;
            }
            if (acceptWord("CONSTRAINT"))
                name();
        }
        st.kind = Statement::CreateView;
        st.createView = v;
        return st;
    }
    if (acceptWord("USER")) {
        auto u = std::make_shared<engine::CreateUser>();
        u->name = name();
        st.kind = Statement::CreateUser;
        st.createUser = u;
        if (!acceptWord("IDENTIFIED"))
            fail(1935, QStringLiteral("missing user or role name")); // IDENTIFIED is required here
        expectWord("BY");
        u->password = peek().type == Token::String ? next().str() : name();
        userOptions(*u);
        return st;
    }
    fail(901, QStringLiteral("invalid CREATE command"));
}

// After CREATE, ALTER or DROP MATERIALIZED: a materialized view or a materialized view log.
Statement Parser::materializedView(MviewStatement::Verb verb)
{
    expectWord("VIEW");
    Statement st;
    st.kind = Statement::MviewDdl;
    auto m = std::make_shared<MviewStatement>();
    st.mview = m;
    m->verb = verb;
    if (acceptWord("LOG")) {
        m->log = true;
        expectWord("ON");
        m->name = objectName();
        if (verb != MviewStatement::Drop)
            mviewLogOptions(*m);
        return st;
    }
    m->name = objectName();
    if (verb == MviewStatement::Drop) {
        if (acceptWord("PRESERVE")) {
            expectWord("TABLE");
            m->preserveTable = true;
        }
        return st;
    }
    if (verb == MviewStatement::Alter) {
        if (acceptWord("COMPILE"))
            m->compile = true;
        else
            mviewOptions(*m);
        return st;
    }
    if (acceptWord("ON")) {
        expectWord("PREBUILT");
        expectWord("TABLE");
        m->buildMode = QStringLiteral("PREBUILT");
        if (acceptWord("WITH") || acceptWord("WITHOUT")) {
            expectWord("REDUCED");
            expectWord("PRECISION");
        }
    }
    mviewOptions(*m);
    expectWord("AS");
    const int pos = peek().pos;
    m->select = query();
    m->queryText = textBetween(pos, m->select->end);
    return st;
}

void Parser::mviewOptions(MviewStatement &m)
{
    for (;;) {
        skipOptions(m.options);
        if (acceptWord("BUILD")) {
            if (acceptWord("DEFERRED"))
                m.buildMode = QStringLiteral("DEFERRED");
            else
                expectWord("IMMEDIATE");
        } else if (word("USING") && peek(1).isWord("INDEX")) {
            skip(2);
            OptionList index;
            skipOptions(index);
            for (const auto &o : std::as_const(index))
                if (o.first == QLatin1String("TABLESPACE"))
                    m.indexTablespace = o.second;
        } else if (word("USING") && peek(1).isWord("NO")) {
            skip(2);
            expectWord("INDEX");
        } else if (acceptWord("NEVER")) {
            expectWord("REFRESH");
            m.refreshGiven = true;
            m.refreshMethod = QStringLiteral("NEVER");
        } else if (acceptWord("REFRESH")) {
            m.refreshGiven = true;
            refreshClause(m);
        } else if (acceptWord("FOR")) {
            expectWord("UPDATE");
            m.forUpdate = true;
        } else if ((word("ENABLE") || word("DISABLE")) && peek(1).isWord("QUERY")) {
            m.queryRewrite = next().str() == QLatin1String("ENABLE") ? 1 : 0;
            skip();
            expectWord("REWRITE");
        } else {
            return;
        }
    }
}

void Parser::refreshClause(MviewStatement &m)
{
    static const QStringList clauseWords = {QStringLiteral("FOR"),  QStringLiteral("ENABLE"), QStringLiteral("DISABLE"),
                                            QStringLiteral("AS"),   QStringLiteral("USING"),  QStringLiteral("START"),
                                            QStringLiteral("NEXT"), QStringLiteral("WITH"),   QStringLiteral("ON"),
                                            QStringLiteral("FAST"), QStringLiteral("COMPLETE"), QStringLiteral("FORCE")};
    for (;;) {
        if (word("FAST") || word("COMPLETE") || word("FORCE")) {
            m.refreshMethod = next().str();
        } else if (acceptWord("ON")) {
            if (acceptWord("DEMAND")) {
                m.refreshMode = QStringLiteral("DEMAND");
            } else {
                expectWord("COMMIT");
                m.refreshMode = QStringLiteral("COMMIT");
            }
        } else if (word("START") && peek(1).isWord("WITH")) {
            skip(2);
            const int pos = peek().pos;
            expr();
            m.startWith = textBetween(pos, lastEnd());
        } else if (acceptWord("NEXT")) {
            const int pos = peek().pos;
            expr();
            m.next = textBetween(pos, lastEnd());
        } else if (word("WITH") && (peek(1).isWord("PRIMARY") || peek(1).isWord("ROWID"))) {
            skip();
            if (acceptWord("ROWID")) {
                m.withKind = QStringLiteral("ROWID");
            } else {
                expectWord("PRIMARY");
                expectWord("KEY");
                m.withKind = QStringLiteral("PRIMARY KEY");
            }
        } else if (word("USING") && !peek(1).isWord("INDEX") && !peek(1).isWord("NO")) {
            // USING [DEFAULT] {MASTER | LOCAL} ROLLBACK SEGMENT [name]
            skip();
            const bool isDefault = acceptWord("DEFAULT");
            const bool master = acceptWord("MASTER");
            if (!master)
                expectWord("LOCAL");
            expectWord("ROLLBACK");
            expectWord("SEGMENT");
            QString segment;
            if (!isDefault && peek().type == Token::Ident && !clauseWords.contains(peek().text))
                segment = name();
            if (master)
                m.rollbackSegment = segment;
        } else {
            return;
        }
    }
}

void Parser::mviewLogOptions(MviewStatement &m)
{
    skipOptions(m.options);
    if (acceptWord("WITH")) {
        m.withGiven = true;
        do {
            if (acceptWord("ROWID")) {
                m.withRowid = true;
            } else if (acceptWord("SEQUENCE")) {
                m.withSequence = true;
            } else if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                m.withPrimaryKey = true;
            } else if (acceptWord("OBJECT")) {
                expectWord("ID");
                m.withObjectId = true;
            } else if (op("(")) {
                break;
            } else {
                fail(905, QStringLiteral("missing keyword"));
            }
        } while (acceptOp(","));
        if (acceptOp("(")) {
            m.filterColumns = nameList();
            expectOp(")");
        }
    }
    if (acceptWord("INCLUDING") || acceptWord("EXCLUDING")) {
        m.newValues = previous().str() == QLatin1String("INCLUDING") ? 1 : 0;
        expectWord("NEW");
        expectWord("VALUES");
    }
}

Statement Parser::alterStatement()
{
    Statement st;
    expectWord("ALTER");
    if (acceptWord("SESSION")) {
        st.kind = Statement::AlterSession;
        expectWord("SET");
        do {
            SessionSetting s;
            s.name = name();
            expectOp("=");
            const Token &v = next();
            if (v.type == Token::End)
                fail(922, QStringLiteral("missing or invalid option"));
            s.value = v.str();
            st.settings << s;
        } while (peek().type == Token::Ident);
        return st;
    }
    if (acceptWord("SYSTEM")) {
        st.kind = Statement::AlterSystem;
        while (!atEnd() && !op(";"))
            st.words << next().str();
        return st;
    }
    if (acceptWord("USER")) {
        auto u = std::make_shared<engine::CreateUser>();
        u->alter = true;
        u->name = name();
        userOptions(*u);
        st.kind = Statement::CreateUser;
        st.createUser = u;
        return st;
    }
    if (acceptWord("SEQUENCE")) {
        auto s = std::make_shared<engine::CreateSequence>();
        s->alter = true;
        s->name = objectName();
        sequenceOptions(s);
        if (s->start)
            fail(2283, QStringLiteral("cannot alter starting sequence number"));
        st.kind = Statement::CreateSequence;
        st.createSequence = s;
        return st;
    }
    if (acceptWord("MATERIALIZED"))
        return materializedView(MviewStatement::Alter);
    if (acceptWord("INDEX")) {
        // ALTER INDEX i REBUILD [PARTITION p] [ONLINE] [options] | COALESCE | RENAME TO n |
        // UNUSABLE | VISIBLE | INVISIBLE | MONITORING USAGE | NOMONITORING USAGE | options
        auto at = std::make_shared<engine::AlterTable>();
        at->table = objectName();
        st.kind = Statement::AlterIndex;
        st.alterTable = at;
        if (acceptWord("REBUILD")) {
            at->action = AlterTable::Move;
            if (acceptWord("PARTITION") || acceptWord("SUBPARTITION"))
                at->names << name();
            acceptWord("ONLINE");
            skipOptions(at->options);
            acceptWord("ONLINE");
            return st;
        }
        if (acceptWord("RENAME")) {
            if (acceptWord("PARTITION")) {
                at->action = AlterTable::RenameConstraint; // a partition: old and new name
                at->names << name();
                expectWord("TO");
                at->names << name();
                return st;
            }
            expectWord("TO");
            at->action = AlterTable::RenameTo;
            const ObjectName to = objectName();
            if (!to.owner.isEmpty())
                fail(14047, QStringLiteral("ALTER TABLE|INDEX RENAME may not be combined with other operations"));
            at->names << to.name;
            return st;
        }
        if (word("COALESCE") || word("UNUSABLE") || word("VISIBLE") || word("INVISIBLE") || word("COMPILE")) {
            at->action = AlterTable::Other;
            at->names << next().str();
            if (at->names.first() == QLatin1String("COALESCE"))
                acceptWord("CLEANUP");
            return st;
        }
        if (acceptWord("MONITORING") || acceptWord("NOMONITORING")) {
            at->action = AlterTable::Other;
            at->names << previous().str() + QStringLiteral(" USAGE");
            expectWord("USAGE");
            return st;
        }
        at->action = AlterTable::Other;
        skipOptions(at->options);
        if (at->options.isEmpty())
            fail(2243, QStringLiteral("invalid ALTER INDEX or ALTER MATERIALIZED VIEW option"));
        // Oracle sets an index's PCTFREE only when it rebuilds it, and never takes PCTUSED.
        for (const auto &o : at->options)
            if (o.first == QLatin1String("PCTFREE") || o.first == QLatin1String("PCTUSED"))
                fail(2243, QStringLiteral("invalid ALTER INDEX or ALTER MATERIALIZED VIEW option"));
        rejectInitialStorage(at->options);
        return st;
    }
    if (acceptWord("VIEW")) {
        // ALTER VIEW v COMPILE, and the constraint clauses of a view, accepted and recorded.
        st.kind = Statement::AlterView;
        st.target = objectName();
        if (acceptWord("COMPILE")) {
            st.words << QStringLiteral("COMPILE");
        } else if (word("ADD") || word("MODIFY") || word("DROP")) {
            while (!atEnd() && !op(";"))
                st.words << next().str();
        } else {
            fail(922, QStringLiteral("missing or invalid option"));
        }
        return st;
    }
    if (acceptWord("TABLE")) {
        auto at = std::make_shared<engine::AlterTable>();
        at->table = objectName();
        st.kind = Statement::AlterTable;
        st.alterTable = at;
        if (word("ADD") && peek(1).isWord("PARTITION")) {
            skip();
            at->action = AlterTable::AddPartition;
            m_subMethod.clear();
            // The bound decides the kind: VALUES LESS THAN for range, VALUES for list, none for hash.
            const int values = peek(1).isWord("VALUES") ? 1 : peek(2).isWord("VALUES") ? 2 : 0;
            const QString kind = values == 0                    ? QStringLiteral("HASH")
                : peek(values + 1).isWord("LESS") ? QStringLiteral("RANGE")
                                                  : QStringLiteral("LIST");
            at->partitions.push_back(partitionDef(kind, false));
            return st;
        }
        if ((word("DROP") || word("TRUNCATE")) && peek(1).isWord("PARTITION")) {
            at->action = word("DROP") ? AlterTable::DropPartition : AlterTable::TruncatePartition;
            skip(2);
            at->names << name();
            if (acceptWord("DROP") || acceptWord("REUSE"))
                expectWord("STORAGE");
            if (acceptWord("UPDATE") || acceptWord("INVALIDATE")) {
                if (previous().textIs("UPDATE"))
                    acceptWord("GLOBAL");
                expectWord("INDEXES");
            }
            return st;
        }
        if (acceptWord("MOVE")) {
            at->action = AlterTable::Move;
            if (acceptWord("PARTITION"))
                at->names << name();
            acceptWord("ONLINE");
            skipOptions(at->options);
            return st;
        }
        if (word("MODIFY") && peek(1).isWord("CONSTRAINT")) {
            skip(2);
            at->names << name();
            if (acceptWord("ENABLE"))
                at->action = AlterTable::EnableConstraint;
            else {
                expectWord("DISABLE");
                at->action = AlterTable::DisableConstraint;
            }
            if (acceptWord("NOVALIDATE"))
                at->validate = false;
            else
                acceptWord("VALIDATE");
            return st;
        }
        if (word("RENAME") && peek(1).isWord("CONSTRAINT")) {
            skip(2);
            at->action = AlterTable::RenameConstraint;
            at->names << name();
            expectWord("TO");
            at->names << name();
            return st;
        }
        if (acceptWord("ADD")) {
            if (startsConstraint(peek(), peek(1))) {
                at->action = AlterTable::AddConstraint;
                at->constraints.push_back(outOfLineConstraint());
                return st;
            }
            at->action = AlterTable::AddColumns;
            if (acceptOp("(")) {
                do {
                    if (startsConstraint(peek(), peek(1))) {
                        at->constraints.push_back(outOfLineConstraint());
                    } else {
                        at->columns.push_back(columnDef(true));
                    }
                } while (acceptOp(","));
                expectOp(")");
            } else {
                at->columns.push_back(columnDef(true));
            }
            return st;
        }
        if (acceptWord("MODIFY")) {
            at->action = AlterTable::ModifyColumns;
            const bool paren = acceptOp("(");
            do
                at->columns.push_back(columnDef(false));
            while (paren && acceptOp(","));
            if (paren)
                expectOp(")");
            return st;
        }
        if (acceptWord("DROP")) {
            if (acceptWord("CONSTRAINT")) {
                at->action = AlterTable::DropConstraint;
                at->names << name();
                at->cascade = acceptWord("CASCADE");
                return st;
            }
            at->action = AlterTable::DropColumns;
            if (acceptWord("COLUMN")) {
                at->names << name();
            } else {
                expectOp("(");
                at->names = nameList();
                expectOp(")");
            }
            if (acceptWord("CASCADE")) {
                expectWord("CONSTRAINTS");
                at->cascade = true;
            }
            return st;
        }
        if (acceptWord("RENAME")) {
            if (acceptWord("COLUMN")) {
                at->action = AlterTable::RenameColumn;
                at->names << name();
                expectWord("TO");
                at->names << name();
                return st;
            }
            expectWord("TO");
            at->action = AlterTable::RenameTo;
            at->names << name();
            return st;
        }
        if (word("ENABLE") || word("DISABLE")) {
            const bool enable = next().text == QLatin1String("ENABLE");
            if (acceptWord("ALL")) {
                expectWord("TRIGGERS");
                at->action = enable ? AlterTable::EnableAllTriggers : AlterTable::DisableAllTriggers;
                return st;
            }
            const size_t mark = index();
            if (acceptWord("NOVALIDATE"))
                at->validate = false;
            else
                acceptWord("VALIDATE");
            if (acceptWord("CONSTRAINT")) {
                at->action = enable ? AlterTable::EnableConstraint : AlterTable::DisableConstraint;
                at->names << name();
                return st;
            }
            seek(mark - 1);
        }
        at->action = AlterTable::Other;
        skipOptions(at->options);
        if (at->options.isEmpty())
            fail(1735, QStringLiteral("invalid ALTER TABLE option"));
        rejectInitialStorage(at->options);
        return st;
    }
    fail(940, QStringLiteral("invalid ALTER command"));
}

// ANALYZE TABLE | INDEX name [PARTITION (p)] COMPUTE | ESTIMATE | DELETE STATISTICS, or
// VALIDATE STRUCTURE.
Statement Parser::analyzeStatement()
{
    Statement st;
    st.kind = Statement::Analyze;
    expectWord("ANALYZE");
    if (!word("TABLE") && !word("INDEX") && !word("CLUSTER"))
        fail(905, QStringLiteral("missing keyword"));
    st.words << next().str();
    st.target = objectName();
    if (acceptWord("PARTITION") || acceptWord("SUBPARTITION")) {
        expectOp("(");
        st.savepoint = name(); // the partition
        expectOp(")");
    }
    if (acceptWord("COMPUTE")) {
        st.words << QStringLiteral("COMPUTE");
        expectWord("STATISTICS");
    } else if (acceptWord("ESTIMATE")) {
        st.words << QStringLiteral("ESTIMATE");
        expectWord("STATISTICS");
        if (acceptWord("SAMPLE")) {
            integerValue();
            if (!acceptWord("ROWS"))
                expectWord("PERCENT");
        }
    } else if (acceptWord("DELETE")) {
        st.words << QStringLiteral("DELETE");
        expectWord("STATISTICS");
    } else if (acceptWord("VALIDATE")) {
        st.words << QStringLiteral("VALIDATE");
        expectWord("STRUCTURE");
        acceptWord("CASCADE");
    } else {
        fail(905, QStringLiteral("missing keyword"));
    }
    // FOR TABLE / FOR ALL [INDEXED] COLUMNS [SIZE n] / FOR ALL INDEXES: accepted.
    while (acceptWord("FOR")) {
        while (!atEnd() && !op(";") && !word("FOR"))
            skip();
    }
    return st;
}

Statement Parser::dropStatement()
{
    Statement st;
    st.kind = Statement::Drop;
    expectWord("DROP");
    auto d = std::make_shared<DropStatement>();
    st.drop = d;
    if (acceptWord("MATERIALIZED"))
        return materializedView(MviewStatement::Drop);
    if (acceptWord("PUBLIC")) {
        d->isPublic = true;
        expectWord("SYNONYM");
        d->objectType = QStringLiteral("SYNONYM");
        d->name = objectName();
        if (!d->name.owner.isEmpty())
            fail(933, QStringLiteral("SQL command not properly ended"));
        acceptWord("FORCE");
        return st;
    }
    static const QStringList kinds = {QStringLiteral("TABLE"),    QStringLiteral("VIEW"),  QStringLiteral("INDEX"),
                                      QStringLiteral("SEQUENCE"), QStringLiteral("SYNONYM"), QStringLiteral("USER"),
                                      QStringLiteral("ROLE")};
    if (peek().type != Token::Ident || !kinds.contains(peek().text))
        fail(950, QStringLiteral("invalid DROP option"));
    d->objectType = next().str();
    if (d->objectType == QLatin1String("USER") || d->objectType == QLatin1String("ROLE"))
        d->name.name = name();
    else
        d->name = objectName();
    if (d->objectType == QLatin1String("TABLE")) {
        if (acceptWord("CASCADE")) {
            expectWord("CONSTRAINTS");
            d->cascade = true;
        }
        d->purge = acceptWord("PURGE");
    } else if (d->objectType == QLatin1String("USER")) {
        d->cascade = acceptWord("CASCADE");
    } else if (d->objectType == QLatin1String("SYNONYM")) {
        acceptWord("FORCE");
    } else if (d->objectType == QLatin1String("VIEW")) {
        if (acceptWord("CASCADE"))
            expectWord("CONSTRAINTS");
    }
    return st;
}

Statement Parser::grantStatement(bool revoke)
{
    Statement st;
    st.kind = Statement::Grant;
    auto g = std::make_shared<GrantStatement>();
    g->revoke = revoke;
    st.grant = g;
    skip(); // GRANT / REVOKE
    // A privilege is one or more words (CREATE ANY TABLE, SELECT, ALL PRIVILEGES, a role).
    do {
        QStringList words;
        while (isName(peek()) && !word("ON") && !word("TO") && !word("FROM"))
            words << next().str();
        if (words.isEmpty())
            fail(990, QStringLiteral("missing or invalid privilege"));
        QString priv = words.join(QLatin1Char(' '));
        if (priv == QLatin1String("ALL PRIVILEGES"))
            priv = QStringLiteral("ALL");
        if (acceptOp("(")) { // column privileges: recorded on the table
            nameList();
            expectOp(")");
        }
        g->privileges << priv;
    } while (acceptOp(","));
    if (acceptWord("ON")) {
        const bool directory = acceptWord("DIRECTORY");
        if (!directory)
            acceptWord("JAVA");
        g->object = objectName();
        if (directory && g->object.owner.isEmpty())
            g->object.owner = QStringLiteral("SYS"); // directories belong to SYS
    }
    if (revoke)
        expectWord("FROM");
    else if (!acceptWord("TO"))
        fail(905, QStringLiteral("missing keyword"));
    do
        g->grantees << name();
    while (acceptOp(","));
    if (!revoke && acceptWord("WITH")) {
        if (acceptWord("ADMIN"))
            g->withAdminOption = true;
        else {
            expectWord("GRANT");
            g->withGrantOption = true;
        }
        expectWord("OPTION");
    }
    if (revoke && acceptWord("CASCADE"))
        expectWord("CONSTRAINTS");
    return st;
}

Statement Parser::explainStatement()
{
    Statement st;
    st.kind = Statement::ExplainPlan;
    expectWord("EXPLAIN");
    expectWord("PLAN");
    if (acceptWord("SET")) {
        expectWord("STATEMENT_ID");
        expectOp("=");
        if (peek().type != Token::String)
            fail(905, QStringLiteral("missing keyword"));
        st.statementId = next().str();
    }
    if (acceptWord("INTO"))
        st.planTable = objectName();
    else
        st.planTable.name = QStringLiteral("PLAN_TABLE");
    expectWord("FOR");
    const int pos = peek().pos;
    Parser inner(m_sql, tokens());
    inner.seek(index());
    auto explained = std::make_shared<Statement>(inner.parse());
    explained->text = m_sql.mid(pos).trimmed();
    st.explained = explained;
    seek(tokens().size() - 1);
    return st;
}

Statement Parser::blockStatement()
{
    // Anonymous blocks made of procedure calls and NULL statements; the PL/SQL interpreter
    // proper takes over the rest.
    Statement st;
    st.kind = Statement::Block;
    if (acceptWord("DECLARE")) {
        if (!word("BEGIN"))
            fail(6550, QStringLiteral("line 1, column 1:\nPLS-00103: declarations are not supported here yet"));
    }
    expectWord("BEGIN");
    blockBody(st.calls, QStringList());
    expectWord("END");
    if (isName(peek()))
        skip();
    acceptOp(";");
    return st;
}

// The statements of a block or a loop, up to its END: calls, NULL, EXECUTE IMMEDIATE and cursor
// FOR loops. A loop record's fields (record.column) become binds named VMREC_RECORD_COLUMN,
// which the loop sets for every row.
void Parser::blockBody(std::vector<BlockCall> &calls, const QStringList &records)
{
    const auto expectSemicolon = [this]() {
        if (!acceptOp(";"))
            fail(6550, QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\" when expecting one of the following: ;")
                           .arg(peek().pos + 1)
                           .arg(peek().text));
    };
    while (!word("END")) {
        if (atEnd())
            fail(6550, QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"end-of-file\"").arg(peek().pos + 1));
        if (acceptWord("NULL")) {
            expectSemicolon();
            continue;
        }
        BlockCall call;
        if (word("EXECUTE") && peek(1).isWord("IMMEDIATE")) {
            skip(2);
            call.kind = BlockCall::ExecuteImmediate;
            call.args.push_back(expr());
            std::function<void(Expr &)> bindFields = [&](Expr &e) {
                if (e.kind == Expr::Column && e.parts.size() == 2 && records.contains(e.parts[0].toUpper())) {
                    e.kind = Expr::Bind;
                    e.text = QStringLiteral("VMREC_") + e.parts[0].toUpper() + QLatin1Char('_') + e.parts[1].toUpper();
                    e.parts.clear();
                }
                for (ExprPtr &a : e.args)
                    if (a)
                        bindFields(*a);
                if (e.elseExpr)
                    bindFields(*e.elseExpr);
            };
            bindFields(*call.args.front());
            expectSemicolon();
            calls.push_back(std::move(call));
            continue;
        }
        if (acceptWord("FOR")) {
            call.kind = BlockCall::ForLoop;
            call.record = name().toUpper();
            expectWord("IN");
            if (!op("("))
                fail(6550, QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\" when expecting one of the following: (")
                               .arg(peek().pos + 1)
                               .arg(peek().text));
            // The query as written, up to the parenthesis that closes it.
            const size_t open = index();
            int depth = 0;
            do {
                if (op("("))
                    ++depth;
                else if (op(")"))
                    --depth;
                if (depth > 0)
                    skip();
            } while (depth > 0 && !atEnd());
            if (atEnd())
                fail(6550, QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"end-of-file\"").arg(peek().pos + 1));
            call.queryText = m_sql.mid(tokens()[open + 1].pos, peek().pos - tokens()[open + 1].pos);
            skip();
            expectWord("LOOP");
            blockBody(call.body, QStringList(records) << call.record);
            expectWord("END");
            if (!acceptWord("LOOP"))
                fail(6550, QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\" when expecting one of the following: loop")
                               .arg(peek().pos + 1)
                               .arg(peek().text));
            expectSemicolon();
            calls.push_back(std::move(call));
            continue;
        }
        call.name << name();
        while (acceptOp("."))
            call.name << name();
        if (acceptOp("(")) {
            if (!op(")")) {
                for (;;) {
                    QString formal;
                    if (isName(peek()) && peek(1).isOp("=>")) {
                        formal = peek().str().toUpper();
                        skip(2);
                    } else if (!call.argNames.isEmpty() && !call.argNames.last().isEmpty()) {
                        fail(6550, QStringLiteral("line 1, column %1:\nPLS-00312: a positional parameter association may not follow a named association")
                                       .arg(peek().pos + 1));
                    }
                    call.argNames << formal;
                    call.args.push_back(expr());
                    if (!acceptOp(","))
                        break;
                }
            }
            expectOp(")");
        }
        expectSemicolon();
        calls.push_back(std::move(call));
    }
}

Statement Parser::parse()
{
    Statement st;
    const Token &t = peek();
    if (t.type == Token::End)
        fail(900, QStringLiteral("invalid SQL statement"));
    if (t.type == Token::Op && t.text == QLatin1String("(")) {
        st.kind = Statement::Query;
        st.select = query();
        endOfStatement();
        return st;
    }
    if (t.type != Token::Ident)
        fail(900, QStringLiteral("invalid SQL statement"));
    size_t storageEnd = index();
    if (parseStorageStatement(tokens(), storageEnd, st)) {
        seek(storageEnd);
        endOfStatement();
        return st;
    }
    const QString w = t.str();
    if (w == QLatin1String("SELECT") || w == QLatin1String("WITH")) {
        st.kind = Statement::Query;
        st.select = query();
    } else if (w == QLatin1String("INSERT")) {
        skip();
        st.kind = Statement::Insert;
        st.insert = insertStatement();
    } else if (w == QLatin1String("UPDATE")) {
        skip();
        st.kind = Statement::Update;
        st.update = updateStatement();
    } else if (w == QLatin1String("DELETE")) {
        skip();
        st.kind = Statement::Delete;
        st.del = deleteStatement();
    } else if (w == QLatin1String("MERGE")) {
        skip();
        st.kind = Statement::Merge;
        st.merge = mergeStatement();
    } else if (w == QLatin1String("CREATE")) {
        st = createStatement();
    } else if (w == QLatin1String("ALTER")) {
        st = alterStatement();
    } else if (w == QLatin1String("DROP")) {
        st = dropStatement();
    } else if (w == QLatin1String("GRANT") || w == QLatin1String("REVOKE")) {
        st = grantStatement(w == QLatin1String("REVOKE"));
    } else if (w == QLatin1String("ANALYZE")) {
        st = analyzeStatement();
    } else if (w == QLatin1String("COMMIT")) {
        skip();
        acceptWord("WORK");
        st.kind = Statement::Commit;
    } else if (w == QLatin1String("ROLLBACK")) {
        skip();
        acceptWord("WORK");
        st.kind = Statement::Rollback;
        if (acceptWord("TO")) {
            acceptWord("SAVEPOINT");
            st.savepoint = name();
        }
    } else if (w == QLatin1String("SAVEPOINT")) {
        skip();
        st.kind = Statement::Savepoint;
        st.savepoint = name();
    } else if (w == QLatin1String("SET") && (peek(1).isWord("CONSTRAINT") || peek(1).isWord("CONSTRAINTS"))) {
        skip(2);
        st.kind = Statement::SetConstraints;
        if (!acceptWord("ALL")) {
            do {
                const ObjectName n = objectName();
                st.words << (n.owner.isEmpty() ? n.name : n.owner + QLatin1Char('.') + n.name);
            } while (acceptOp(","));
        }
        if (!acceptWord("IMMEDIATE")) {
            expectWord("DEFERRED");
            st.constraintsDeferred = true;
        }
        endOfStatement();
    } else if (w == QLatin1String("SET") && peek(1).isWord("TRANSACTION")) {
        st.kind = Statement::SetTransaction;
        while (!atEnd() && !op(";"))
            skip();
    } else if (w == QLatin1String("LOCK")) {
        skip();
        expectWord("TABLE");
        st.kind = Statement::LockTable;
        st.target = objectName();
        expectWord("IN");
        // ROW SHARE, ROW EXCLUSIVE, SHARE UPDATE, SHARE, SHARE ROW EXCLUSIVE, EXCLUSIVE
        if (acceptWord("ROW")) {
            if (!acceptWord("SHARE"))
                expectWord("EXCLUSIVE");
        } else if (acceptWord("SHARE")) {
            if (acceptWord("ROW"))
                expectWord("EXCLUSIVE");
            else
                acceptWord("UPDATE");
        } else if (!acceptWord("EXCLUSIVE")) {
            fail(905, QStringLiteral("missing keyword"));
        }
        expectWord("MODE");
        if (!acceptWord("NOWAIT") && acceptWord("WAIT"))
            integerValue();
    } else if (w == QLatin1String("RENAME")) {
        // RENAME old TO new: objects of the current schema only.
        skip();
        st.kind = Statement::Rename;
        const ObjectName from = objectName();
        if (!from.owner.isEmpty())
            fail(1765, QStringLiteral("specifying owner's name of the table is not allowed"));
        expectWord("TO");
        const ObjectName to = objectName();
        if (!to.owner.isEmpty())
            fail(1765, QStringLiteral("specifying owner's name of the table is not allowed"));
        st.target = from;
        st.words << to.name;
    } else if (w == QLatin1String("TRUNCATE")) {
        skip();
        expectWord("TABLE");
        st.kind = Statement::Truncate;
        st.target = objectName();
        while (word("DROP") || word("REUSE") || word("STORAGE"))
            skip();
    } else if (w == QLatin1String("COMMENT")) {
        skip();
        expectWord("ON");
        auto c = std::make_shared<CommentStatement>();
        if (acceptWord("COLUMN")) {
            c->onColumn = true;
            // [owner.]table.column
            QStringList parts;
            parts << name();
            while (acceptOp("."))
                parts << name();
            if (parts.size() < 2)
                fail(905, QStringLiteral("missing keyword"));
            c->column = parts.takeLast();
            c->table.name = parts.takeLast();
            if (!parts.isEmpty())
                c->table.owner = parts.takeLast();
        } else {
            if (!acceptWord("TABLE"))
                fail(905, QStringLiteral("missing keyword"));
            c->table = objectName();
        }
        expectWord("IS");
        if (peek().type != Token::String)
            fail(1780, QStringLiteral("string literal required"));
        c->text = next().str();
        st.kind = Statement::Comment;
        st.comment = c;
    } else if (w == QLatin1String("EXPLAIN")) {
        return explainStatement();
    } else if (w == QLatin1String("BEGIN") || w == QLatin1String("DECLARE")) {
        st = blockStatement();
        if (!atEnd() && !op("/"))
            fail(6550, QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\"").arg(peek().pos + 1).arg(peek().text));
        return st;
    } else {
        fail(900, QStringLiteral("invalid SQL statement"));
    }
    endOfStatement();
    return st;
}

} // namespace

Statement parseStatement(const QString &sql)
{
    if (auto code = parseCodeDdl(sql)) {
        Statement st;
        st.kind = Statement::CodeDdl;
        st.codeDdl = std::move(code);
        st.text = sql;
        return st;
    }
    const TokenList tokens = tokenize(sql);
    Parser p(sql, tokens.tokens);
    Statement st = p.parse();
    st.text = sql;
    return st;
}

} // namespace engine
