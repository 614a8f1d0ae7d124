// Expressions of the LOCAL instance's syntax tree: one node type, Expr, whose kind says what it
// is and whose opcode says which operator an operator node applies. Names are kept as Oracle
// reads them (unquoted names upper-cased).
#pragma once

#include "engine/core/EngineTypes.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// The operator of a Unary, Binary or Quantified node, and the form of a Case. Comparisons keep
// this order (isComparison, mirrored).
enum class ExprOp : unsigned char {
    None,
    Or,
    And,
    Eq,
    Ne, // <>, != and ^= alike
    Lt,
    Le,
    Gt,
    Ge,
    Add,
    Sub,
    Mul,
    Div,
    Concat,
    Not,
    Neg,
    Prior,
    ConnectByRoot,
    SimpleCase, // CASE operand WHEN value ...: args[0] is the operand
};

// The operator as Oracle and SQLite both write it ("=", "<>", "AND", "||", "PRIOR"); empty for
// None and SimpleCase.
QLatin1String opText(ExprOp op);
inline bool isComparison(ExprOp op)
{
    return op >= ExprOp::Eq && op <= ExprOp::Ge;
}
// The comparison with its operands swapped (a < b is b > a).
ExprOp mirrored(ExprOp op);

// A copy of an expression tree; subqueries and analytic clauses are shared with the original.
std::unique_ptr<struct Expr> cloneExpr(const struct Expr &e);

struct Expr
{
    enum Kind {
        Null,
        Number, // text
        String, // text
        Column, // parts: [owner.][table.]column; outerJoin for (+)
        Bind, // text = name
        Star, // parts = qualifier (empty for *)
        Unary, // op: Neg, Not, Prior, ConnectByRoot
        Binary, // op: Add Sub Mul Div Concat, a comparison, And, Or
        Function, // text = name (parts = package/owner qualifiers), args; distinct; star (COUNT(*)); over
        Case, // args: [operand (op SimpleCase)] then when/then pairs, elseExpr
        Subquery, // select (scalar)
        Exists, // select
        In, // args[0] IN (args[1..]) or args[0] IN (select); negated
        Between, // args[0] BETWEEN args[1] AND args[2]; negated
        Like, // args[0] LIKE args[1] [ESCAPE args[2]]; negated (LIKEC, LIKE2, LIKE4 alike)
        IsNull, // args[0] IS [NOT] NULL; negated; text JSON for IS [NOT] JSON
        RowNum,
        Level,
        SeqValue, // parts = [owner,] sequence; text = NEXTVAL or CURRVAL
        Cast, // args[0] AS type
        Extract, // text = field, args[0]
        Trim, // text = LEADING|TRAILING|BOTH, args: [char,] source (char absent: size 1)
        Row, // (a, b) tuple: args
        Quantified, // args[0] op ANY/ALL (args[1..] or select); text = ANY or ALL, op = comparison
        Interval, // INTERVAL 'n' DAY etc: text = literal, parts = unit [, unit after TO]
        AtTimeZone, // args[0] AT TIME ZONE args[1]; AT LOCAL: args[0] alone
        CursorExpr, // CURSOR(select)
        Default, // DEFAULT in INSERT/UPDATE
    };
    Kind kind = Null;
    QString text;
    ExprOp op = ExprOp::None;
    QStringList parts;
    std::vector<ExprPtr> args;
    ExprPtr elseExpr;
    std::shared_ptr<Select> select;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool outerJoin = false; // column marked (+)
    bool parenthesised = false;
    bool niladic = false; // SYSDATE, USER ...: a function written without parentheses
    bool ansiLiteral = false; // DATE '...' / TIMESTAMP '...'
    OraType castType;
    // Analytic clause of a function: OVER (PARTITION BY ... ORDER BY ... [window])
    struct Over;
    std::shared_ptr<Over> over;
    // WITHIN GROUP (ORDER BY ...) of LISTAGG and the like
    std::shared_ptr<std::vector<struct OrderItem>> withinGroup;
    // LISTAGG's ON OVERFLOW: 0 ERROR, 1 TRUNCATE, 2 TRUNCATE WITH COUNT, with its indicator
    int overflow = 0;
    QString overflowIndicator;
    // KEEP (DENSE_RANK FIRST | LAST ORDER BY ...): 1 FIRST, 2 LAST, the order in withinGroup
    int keep = 0;
    int pos = 0, end = 0; // source text span, for column headings and messages

    // Every statement parsed builds and frees hundreds of nodes: they come from a per-thread
    // list of free nodes rather than from the general heap.
    static void *operator new(std::size_t size);
    static void operator delete(void *p, std::size_t size) noexcept;
};

struct OrderItem
{
    ExprPtr expr;
    bool desc = false;
    int nulls = 0; // 0 default, 1 NULLS FIRST, 2 NULLS LAST
};

struct Expr::Over
{
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
    // The window frame: ROWS or RANGE, from start to end (end CurrentRow for a frame of one bound).
    struct Bound
    {
        enum Kind { UnboundedPreceding, Preceding, CurrentRow, Following, UnboundedFollowing };
        Kind kind = CurrentRow;
        ExprPtr offset; // of Preceding and Following
    };
    bool framed = false, range = false;
    Bound start, end;
};

} // namespace engine
