// The statement parser's DML: INSERT, UPDATE, DELETE and MERGE, with RETURNING.
#include "engine/sql/ParserBase.h"

namespace engine {

// Optional tail shared by the single-table INSERT, UPDATE and DELETE. With neither keyword present
// it returns without touching the two lists, so a caller can invoke it unconditionally once the
// rest of its statement is read.
void SqlParser::returningClause(std::vector<ExprPtr> &exprs, QStringList &into)
{
    if (!acceptWord("RETURNING") && !acceptWord("RETURN"))
        return;
    exprs = exprList();
    expectWord("INTO");
    // Targets must be bind tokens, and their text is appended in source order: RETURNING id, name
    // INTO :a, :b gives two expressions and two entries in into.
    do {
        if (peek().type != Token::Bind)
            fail(936, QStringLiteral("missing expression"));
        into << next().str();
    } while (acceptOp(","));
}

// Expects the INSERT keyword to be consumed already. FIRST or ALL selects the multi-table form,
// which fills conditions and all and returns early without a RETURNING clause; otherwise one
// target is read with either a VALUES row or a query.
std::shared_ptr<engine::Insert> SqlParser::insertStatement()
{
    auto ins = std::make_shared<engine::Insert>();
    if (word("FIRST") || word("ALL")) {
        // INSERT ALL INTO ... | INSERT {ALL | FIRST} WHEN c THEN INTO ... [ELSE INTO ...]: the
        // branches, then the rows they are fed.
        ins->first = next().isWord("FIRST");
        // Decided once, before the loop, because WHEN and ELSE are accepted as branch starters
        // only in the conditional form. FIRST has no unconditional form.
        const bool conditional = word("WHEN");
        if (ins->first && !conditional)
            fail(905, QStringLiteral("missing keyword"));
        if (!conditional && !word("INTO"))
            fail(925, QStringLiteral("missing INTO keyword"));
        // Index into ins->conditions of the WHEN in force. It outlives an iteration so that
        // several INTOs can share one WHEN: WHEN a THEN INTO t1 INTO t2 WHEN b THEN INTO t3 ELSE
        // INTO t4 gives the branches 0, 0, 1 and -1.
        int condition = -1;
        bool elseBranch = false;
        while (true) {
            if (conditional && acceptWord("WHEN")) {
                if (elseBranch)
                    fail(905, QStringLiteral("missing keyword"));
                ins->conditions.push_back(expr());
                condition = int(ins->conditions.size()) - 1;
                expectWord("THEN");
                if (!word("INTO"))
                    fail(925, QStringLiteral("missing INTO keyword"));
            } else if (conditional && acceptWord("ELSE")) {
                if (elseBranch)
                    fail(905, QStringLiteral("missing keyword"));
                elseBranch = true;
                if (!word("INTO"))
                    fail(925, QStringLiteral("missing INTO keyword"));
            }
            // A token that is not INTO ends the branch list. The earlier INTO checks ensure that
            // at least one branch exists by then, which the all.front() call after the loop
            // depends on.
            if (!acceptWord("INTO"))
                break;
            auto branch = std::make_shared<engine::Insert>();
            // An unconditional branch also carries -1, so elseBranch is what tells an ELSE target
            // from one that has no condition.
            branch->condition = elseBranch ? -1 : condition;
            branch->elseBranch = elseBranch;
            branch->table = objectName();
            // The words that may follow the table name are excluded by hand, so that none of them
            // is swallowed as an alias.
            if (peek().type == Token::Ident && !isReserved(peek().text) && !word("VALUES") && !word("INTO")
                && !word("WHEN") && !word("ELSE"))
                branch->alias = name();
            if (acceptOp("(")) {
                branch->columns = nameList();
                expectOp(")");
            }
            // VALUES is optional per branch; without it the branch keeps an empty values list and
            // the rows come from the query that follows all branches.
            if (acceptWord("VALUES")) {
                expectOp("(");
                branch->values.push_back(exprList());
                expectOp(")");
            }
            ins->all.push_back(std::move(branch));
        }
        if (!(word("SELECT") || word("WITH") || op("(")))
            fail(928, QStringLiteral("missing SELECT keyword"));
        ins->select = query();
        // The outer statement takes the first branch's table as its own, so table is filled in for
        // the multi-table form too.
        ins->table = ins->all.front()->table;
        return ins;
    }
    expectWord("INTO");
    ins->table = objectName();
    if (peek().type == Token::Ident && !isReserved(peek().text) && !word("VALUES"))
        ins->alias = name();
    // A parenthesis here can open a column list or a query, and one more token of lookahead
    // decides: t (a, b) is a list, while t (SELECT ...) is left unread for the query branch below.
    if (op("(") && !(peek(1).isWord("SELECT") || peek(1).isWord("WITH"))) {
        skip();
        ins->columns = nameList();
        // A name straight after the list means two columns without a comma, as in (a b), and gets
        // its own error instead of the one for a missing parenthesis.
        if (isName(peek()))
            fail(917, QStringLiteral("missing comma"));
        expectOp(")");
    }
    if (acceptWord("VALUES")) {
        expectOp("(");
        // values holds rows, and this form adds exactly one.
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

std::shared_ptr<engine::Update> SqlParser::updateStatement()
{
    auto upd = std::make_shared<engine::Update>();
    upd->table = objectName();
    // The reserved-word test has to keep SET from being read as the alias in UPDATE t SET. A
    // quoted name skips that test, since it cannot be a keyword.
    if (peek().type == Token::Ident && !isReserved(peek().text))
        upd->alias = name();
    else if (peek().type == Token::QuotedIdent)
        upd->alias = name();
    expectWord("SET");
    do {
        // One Assignment pairs a list of columns with a single value. SET (a, b) = (SELECT x, y
        // ...) makes one entry with two columns, and SET a = 1, b = 2 makes two entries with one
        // column each.
        Assignment a;
        if (acceptOp("(")) {
            a.columns = nameList();
            expectOp(")");
            expectOp("=");
            expectOp("(");
            // The opening parenthesis is already consumed, so the node's position is that of the
            // subquery's first token.
            auto sub = make(Expr::Subquery, peek().pos);
            sub->select = query();
            expectOp(")");
            a.value = finish(std::move(sub));
        } else {
            QString col = name();
            // Only the last part of a qualified name is kept: e.sal = 5 stores sal.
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

std::shared_ptr<engine::Delete> SqlParser::deleteStatement()
{
    auto del = std::make_shared<engine::Delete>();
    // FROM is optional, so DELETE t and DELETE FROM t parse alike.
    acceptWord("FROM");
    del->table = objectName();
    if ((peek().type == Token::Ident && !isReserved(peek().text)) || peek().type == Token::QuotedIdent)
        del->alias = name();
    if (acceptWord("WHERE"))
        del->where = expr();
    returningClause(del->returning, del->returningInto);
    return del;
}

// Reads target, source and join condition in that fixed order, then the WHEN arms in whichever
// order they come. Both arms write into the same Merge object: the matched one fills the update
// and delete fields, the other the insert fields.
std::shared_ptr<engine::Merge> SqlParser::mergeStatement()
{
    auto m = std::make_shared<engine::Merge>();
    expectWord("INTO");
    m->target = objectName();
    if ((peek().type == Token::Ident && !isReserved(peek().text)) || peek().type == Token::QuotedIdent)
        m->targetAlias = name();
    expectWord("USING");
    m->source = tablePrimary();
    expectWord("ON");
    // The parentheses around the join condition are mandatory; they also mark where it ends before
    // the first WHEN.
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
            // DELETE is recognised only after the SET list and its optional WHERE, and it must
            // bring a condition of its own, kept apart from updateWhere.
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
            // A flat list holding one row, unlike the list of rows in Insert.
            m->insertValues = exprList();
            expectOp(")");
            if (acceptWord("WHERE"))
                m->insertWhere = expr();
        }
    }
    return m;
}

} // namespace engine
