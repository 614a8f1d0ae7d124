// The statement parser on its own: which statement each first word starts, which opcode each
// operator becomes, and Oracle's error for each missing word or operator (the token cursor's
// table). Parsing needs no instance, so these run on the text alone.
#include "engine/core/EngineError.h"
#include "engine/sql/SqlStatement.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The Oracle code parsing the text gives, 0 when it parses.
int parseError(const char *sql)
{
    // Only EngineError is turned into a code. An exception of another type leaves the helper, and
    // gtest reports the test as failed. The parsed statement is thrown away, since the error cases
    // look at the code alone.
    try {
        parseStatement(QString::fromLatin1(sql));
    } catch (const EngineError &e) {
        return e.code();
    }
    // No row of the error table expects 0, so a text that parses when it should not fails its
    // case.
    return 0;
}

TEST(SqlParserTest, FirstWordChoosesTheStatement)
{
    // The first word is not always the statement's name: WITH and an opening parenthesis both
    // start a Query, and REVOKE shares the Grant kind. After SET the second word decides,
    // CONSTRAINTS or TRANSACTION.
    const struct
    {
        const char *sql;
        Statement::Kind kind;
    } cases[] = {
        {"SELECT 1 FROM dual", Statement::Query},
        {"WITH q AS (SELECT 1 a FROM dual) SELECT a FROM q", Statement::Query},
        {"(SELECT 1 FROM dual)", Statement::Query},
        {"INSERT INTO t VALUES (1)", Statement::Insert},
        {"UPDATE t SET a = 1", Statement::Update},
        {"DELETE FROM t", Statement::Delete},
        {"MERGE INTO t USING s ON (t.a = s.a) WHEN MATCHED THEN UPDATE SET b = 1", Statement::Merge},
        {"CREATE TABLE t (a NUMBER)", Statement::CreateTable},
        {"DROP TABLE t", Statement::Drop},
        {"GRANT SELECT ON t TO scott", Statement::Grant},
        {"REVOKE SELECT ON t FROM scott", Statement::Grant},
        {"COMMIT WORK", Statement::Commit},
        {"ROLLBACK TO SAVEPOINT s", Statement::Rollback},
        {"SAVEPOINT s", Statement::Savepoint},
        {"SET CONSTRAINTS ALL DEFERRED", Statement::SetConstraints},
        {"SET TRANSACTION READ ONLY", Statement::SetTransaction},
        {"LOCK TABLE t IN ROW SHARE MODE NOWAIT", Statement::LockTable},
        {"RENAME a TO b", Statement::Rename},
        {"TRUNCATE TABLE t", Statement::Truncate},
        {"COMMENT ON COLUMN t.a IS 'x'", Statement::Comment},
        {"EXPLAIN PLAN FOR SELECT 1 FROM dual", Statement::ExplainPlan},
        {"BEGIN NULL; END;", Statement::Block},
    };
    // The trace adds the SQL text to a failure message, and EXPECT_EQ lets the loop go on to the
    // remaining rows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(parseStatement(QString::fromLatin1(c.sql)).kind, c.kind);
    }
}

TEST(SqlParserTest, OperatorsBecomeOpcodes)
{
    // The checks compare the root of the WHERE tree, so a row with several operators tests
    // precedence. In a = 1 OR b = 2 AND c = 3 the root is OR because AND binds tighter, and in a +
    // b * c = 1 it is the comparison. The three spellings of "not equal" share Ne, whose text is
    // <>.
    const struct
    {
        const char *condition;
        Expr::Kind kind;
        ExprOp op;
        const char *text;
    } cases[] = {
        {"a = 1", Expr::Binary, ExprOp::Eq, "="},
        {"a <> 1", Expr::Binary, ExprOp::Ne, "<>"},
        {"a != 1", Expr::Binary, ExprOp::Ne, "<>"},
        {"a ^= 1", Expr::Binary, ExprOp::Ne, "<>"},
        {"a < 1", Expr::Binary, ExprOp::Lt, "<"},
        {"a <= 1", Expr::Binary, ExprOp::Le, "<="},
        {"a > 1", Expr::Binary, ExprOp::Gt, ">"},
        {"a >= 1", Expr::Binary, ExprOp::Ge, ">="},
        {"a = 1 OR b = 2 AND c = 3", Expr::Binary, ExprOp::Or, "OR"},
        {"a = 1 AND b = 2", Expr::Binary, ExprOp::And, "AND"},
        {"NOT a = 1", Expr::Unary, ExprOp::Not, "NOT"},
        {"a + b * c = 1", Expr::Binary, ExprOp::Eq, "="},
        {"a > ANY (1, 2)", Expr::Quantified, ExprOp::Gt, ">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        const Statement st
            = parseStatement(QStringLiteral("SELECT 1 FROM t WHERE ") + QLatin1String(c.condition));
        // This refers into the tree reached through st, so st has to stay a named local until the
        // checks are done.
        const Expr &where = *st.select->where;
        EXPECT_EQ(where.kind, c.kind);
        EXPECT_EQ(where.op, c.op);
        EXPECT_EQ(opText(where.op), QLatin1String(c.text));
    }

    // Arithmetic, concatenation and the unary operators, in the select list.
    const struct
    {
        const char *expr;
        ExprOp op;
    } values[] = {
        {"a + b", ExprOp::Add},
        {"a - b", ExprOp::Sub},
        {"a * b", ExprOp::Mul},
        {"a / b", ExprOp::Div},
        {"a || b", ExprOp::Concat},
        {"a - b * c", ExprOp::Sub},
        {"-a", ExprOp::Neg},
        {"PRIOR a", ExprOp::Prior},
        {"CONNECT_BY_ROOT a", ExprOp::ConnectByRoot},
        {"CASE a WHEN 1 THEN 2 END", ExprOp::SimpleCase},
        {"CASE WHEN a = 1 THEN 2 END", ExprOp::None},
    };
    // Again the root operator is compared, here of the first select item: a - b * c gives Sub, not
    // Mul. A CASE with an operand is SimpleCase, while one that goes straight to WHEN keeps None.
    for (const auto &v : values) {
        SCOPED_TRACE(v.expr);
        const Statement st
            = parseStatement(QStringLiteral("SELECT ") + QLatin1String(v.expr) + QStringLiteral(" FROM t"));
        EXPECT_EQ(st.select->items.at(0).expr->op, v.op);
    }
}

TEST(SqlParserTest, IntervalKeepsItsUnits)
{
    // The unit names go into parts in order, without the TO between them and without the quoted
    // number.
    const Statement st = parseStatement(QStringLiteral("SELECT INTERVAL '1' DAY TO SECOND FROM dual"));
    const Expr &e = *st.select->items.at(0).expr;
    EXPECT_EQ(e.kind, Expr::Interval);
    EXPECT_EQ(e.parts, QStringList({QStringLiteral("DAY"), QStringLiteral("SECOND")}));
}

TEST(SqlParserTest, MissingWordsAndOperatorsGiveOraclesErrors)
{
    // An optional alias decides where the parser notices the gap. In SELECT a b c the b is taken
    // as an alias, so FROM is missed at c. In SELECT a FROM t x y the x names the table and y is
    // left over, which gives 933.
    const struct
    {
        const char *sql;
        int code;
    } cases[] = {
        {"SELECT a b c", 923}, // FROM
        {"INSERT t VALUES (1)", 925}, // INTO
        {"UPDATE t x a = 1", 971}, // SET
        {"SELECT a FROM t ORDER a", 924}, // BY
        {"SELECT (a FROM t", 907}, // )
        {"SELECT a FROM t WHERE a IN 1", 906}, // (
        {"UPDATE t SET a 1", 927}, // =
        {"SELECT a FROM t x y", 933}, // text after the statement
        {"LOCK TABLE t ROW SHARE MODE", 905}, // IN
        {"SELECT", 936}, // nothing to select
        {"SELECT a FROM", 936}, // no table
        {"FOO", 900}, // no statement starts so
        {"SET x", 900}, // nor so
        {"BEGIN NULL; END; x", 6550}, // text after a block
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(parseError(c.sql), c.code);
    }
}

} // namespace
