// The statement parser's entry: the first word of a statement chooses what reads it. Transaction
// control, LOCK TABLE, anonymous blocks and EXPLAIN PLAN are read here too.
#include "engine/sql/ParserBase.h"

#include "engine/ddl/CodeDdl.h"
#include "engine/ddl/StorageDdl.h"

#include <functional>

namespace engine {

Statement SqlParser::explainStatement()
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
    SqlParser inner(m_sql, tokens());
    inner.seek(index());
    auto explained = std::make_shared<Statement>(inner.parse());
    explained->text = m_sql.mid(pos).trimmed();
    st.explained = explained;
    seek(tokens().size() - 1);
    return st;
}

Statement SqlParser::blockStatement()
{
    // Anonymous blocks made of procedure calls and NULL statements; the PL/SQL interpreter
    // proper takes over the rest.
    Statement st;
    st.kind = Statement::Block;
    if (acceptWord("DECLARE")) {
        if (!word("BEGIN"))
            fail(6550,
                QStringLiteral("line 1, column 1:\nPLS-00103: declarations are not supported here yet"));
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
void SqlParser::blockBody(std::vector<BlockCall> &calls, const QStringList &records)
{
    const auto expectSemicolon = [this]() {
        if (!acceptOp(";"))
            fail(6550,
                QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\" when expecting "
                               "one of the following: ;")
                    .arg(peek().pos + 1)
                    .arg(peek().text));
    };
    while (!word("END")) {
        if (atEnd())
            fail(6550,
                QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"end-of-file\"")
                    .arg(peek().pos + 1));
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
                    e.text = QStringLiteral("VMREC_") + e.parts[0].toUpper() + QLatin1Char('_')
                        + e.parts[1].toUpper();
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
                fail(6550,
                    QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\" when "
                                   "expecting one of the following: (")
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
                fail(6550,
                    QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"end-of-file\"")
                        .arg(peek().pos + 1));
            call.queryText = m_sql.mid(tokens()[open + 1].pos, peek().pos - tokens()[open + 1].pos);
            skip();
            expectWord("LOOP");
            blockBody(call.body, QStringList(records) << call.record);
            expectWord("END");
            if (!acceptWord("LOOP"))
                fail(6550,
                    QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\" when "
                                   "expecting one of the following: loop")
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
                        fail(6550,
                            QStringLiteral("line 1, column %1:\nPLS-00312: a positional parameter "
                                           "association may not follow a named association")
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

namespace {

// A statement of kind whose tree is in field.
template<typename T>
Statement statementOf(Statement::Kind kind, std::shared_ptr<T> Statement::*field, std::shared_ptr<T> tree)
{
    Statement st;
    st.kind = kind;
    st.*field = std::move(tree);
    return st;
}

} // namespace

Statement SqlParser::parse()
{
    const Token &t = peek();
    if (t.type == Token::End)
        fail(900, QStringLiteral("invalid SQL statement"));
    Statement st;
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

    // What each first word starts. A reader with ownEnd checks what may follow the statement
    // itself; the others end where the statement ends.
    struct Start
    {
        const char *word;
        Statement (*read)(SqlParser &p);
        bool ownEnd = false;
    };
    static const Start starts[] = {
        {"SELECT", [](SqlParser &p) { return statementOf(Statement::Query, &Statement::select, p.query()); },
            false},
        {"WITH", [](SqlParser &p) { return statementOf(Statement::Query, &Statement::select, p.query()); },
            false},
        {"INSERT",
            [](SqlParser &p) {
                p.skip();
                return statementOf(Statement::Insert, &Statement::insert, p.insertStatement());
            },
            false},
        {"UPDATE",
            [](SqlParser &p) {
                p.skip();
                return statementOf(Statement::Update, &Statement::update, p.updateStatement());
            },
            false},
        {"DELETE",
            [](SqlParser &p) {
                p.skip();
                return statementOf(Statement::Delete, &Statement::del, p.deleteStatement());
            },
            false},
        {"MERGE",
            [](SqlParser &p) {
                p.skip();
                return statementOf(Statement::Merge, &Statement::merge, p.mergeStatement());
            },
            false},
        {"CREATE", [](SqlParser &p) { return p.createStatement(); }, false},
        {"ALTER", [](SqlParser &p) { return p.alterStatement(); }, false},
        {"DROP", [](SqlParser &p) { return p.dropStatement(); }, false},
        {"GRANT", [](SqlParser &p) { return p.grantStatement(false); }, false},
        {"REVOKE", [](SqlParser &p) { return p.grantStatement(true); }, false},
        {"ANALYZE", [](SqlParser &p) { return p.analyzeStatement(); }, false},
        {"COMMIT", [](SqlParser &p) { return p.commitStatement(); }, false},
        {"ROLLBACK", [](SqlParser &p) { return p.rollbackStatement(); }, false},
        {"SAVEPOINT", [](SqlParser &p) { return p.savepointStatement(); }, false},
        {"SET", [](SqlParser &p) { return p.setStatement(); }, false},
        {"LOCK", [](SqlParser &p) { return p.lockStatement(); }, false},
        {"RENAME", [](SqlParser &p) { return p.renameStatement(); }, false},
        {"TRUNCATE", [](SqlParser &p) { return p.truncateStatement(); }, false},
        {"COMMENT", [](SqlParser &p) { return p.commentStatement(); }, false},
        {"EXPLAIN", [](SqlParser &p) { return p.explainStatement(); }, true},
        {"BEGIN", [](SqlParser &p) { return p.blockOnly(); }, true},
        {"DECLARE", [](SqlParser &p) { return p.blockOnly(); }, true},
    };
    for (const Start &s : starts) {
        if (!t.textIs(s.word))
            continue;
        st = s.read(*this);
        if (!s.ownEnd)
            endOfStatement();
        return st;
    }
    fail(900, QStringLiteral("invalid SQL statement"));
}

// A block and nothing after it but the "/" that ends it in a script.
Statement SqlParser::blockOnly()
{
    Statement st = blockStatement();
    if (!atEnd() && !op("/"))
        fail(6550,
            QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\"")
                .arg(peek().pos + 1)
                .arg(peek().text));
    return st;
}

Statement SqlParser::commitStatement()
{
    Statement st;
    skip();
    acceptWord("WORK");
    st.kind = Statement::Commit;
    return st;
}

Statement SqlParser::rollbackStatement()
{
    Statement st;
    skip();
    acceptWord("WORK");
    st.kind = Statement::Rollback;
    if (acceptWord("TO")) {
        acceptWord("SAVEPOINT");
        st.savepoint = name();
    }
    return st;
}

Statement SqlParser::savepointStatement()
{
    Statement st;
    skip();
    st.kind = Statement::Savepoint;
    st.savepoint = name();
    return st;
}

// SET CONSTRAINT(S) and SET TRANSACTION; SET alone starts no statement.
Statement SqlParser::setStatement()
{
    Statement st;
    if (peek(1).isWord("CONSTRAINT") || peek(1).isWord("CONSTRAINTS")) {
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
        return st;
    }
    if (peek(1).isWord("TRANSACTION")) {
        st.kind = Statement::SetTransaction;
        while (!atEnd() && !op(";"))
            skip();
        return st;
    }
    fail(900, QStringLiteral("invalid SQL statement"));
}

Statement SqlParser::lockStatement()
{
    Statement st;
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
    return st;
}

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
    SqlParser p(sql, tokens.tokens);
    Statement st;
    try {
        st = p.parse();
    } catch (EngineError &e) {
        if (e.offset() < 0)
            e.setOffset(p.peek().pos); // the token the parser stopped at
        throw;
    }
    st.text = sql;
    return st;
}

} // namespace engine
