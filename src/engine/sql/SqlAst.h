// The syntax tree of the LOCAL instance's Oracle SQL front end: what the parser builds and the
// translator turns into SQLite. Names are kept as Oracle reads them (unquoted names upper-cased).
#pragma once

#include "engine/core/EngineTypes.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum Kind {
        Null,
        Number,     // text
        String,     // text
        Column,     // parts: [owner.][table.]column; outerJoin for (+)
        Bind,       // text = name
        Star,       // parts = qualifier (empty for *)
        Unary,      // op: "-", "+", "NOT", "PRIOR", "CONNECT_BY_ROOT"
        Binary,     // op: + - * / || = <> < <= > >= AND OR
        Function,   // text = name (parts = package/owner qualifiers), args; distinct; star (COUNT(*)); over
        Case,       // args: [operand] then when/then pairs, elseExpr
        Subquery,   // select (scalar)
        Exists,     // select
        In,         // args[0] IN (args[1..]) or args[0] IN (select); negated
        Between,    // args[0] BETWEEN args[1] AND args[2]; negated
        Like,       // args[0] LIKE args[1] [ESCAPE args[2]]; negated; op "LIKE" (or LIKEC...)
        IsNull,     // args[0] IS [NOT] NULL; negated
        RowNum,
        Level,
        SeqValue,   // parts = [owner,] sequence; text = NEXTVAL or CURRVAL
        Cast,       // args[0] AS type
        Extract,    // text = field, args[0]
        Trim,       // text = LEADING|TRAILING|BOTH, args: [char,] source (char absent: size 1)
        Row,        // (a, b) tuple: args
        Quantified, // args[0] op ANY/ALL (args[1..] or select); text = ANY or ALL, op = comparison
        Interval,   // INTERVAL 'n' DAY etc: text = literal, op = unit
        CursorExpr, // CURSOR(select)
        Default,    // DEFAULT in INSERT/UPDATE
    };
    Kind kind = Null;
    QString text;
    QString op;
    QStringList parts;
    std::vector<ExprPtr> args;
    ExprPtr elseExpr;
    std::shared_ptr<Select> select;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool outerJoin = false; // column marked (+)
    bool parenthesised = false;
    bool niladic = false;     // SYSDATE, USER ...: a function written without parentheses
    bool ansiLiteral = false; // DATE '...' / TIMESTAMP '...'
    OraType castType;
    // Analytic clause of a function: OVER (PARTITION BY ... ORDER BY ... [window])
    struct Over;
    std::shared_ptr<Over> over;
    // WITHIN GROUP (ORDER BY ...) of LISTAGG and the like
    std::shared_ptr<std::vector<struct OrderItem>> withinGroup;
    int pos = 0, end = 0; // source text span, for column headings and messages

    // Every statement parsed builds and frees hundreds of nodes: they come from a per-thread
    // list of free nodes rather than from the general heap.
    static void *operator new(std::size_t size);
    static void operator delete(void *p, std::size_t size) noexcept;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
    int nulls = 0; // 0 default, 1 NULLS FIRST, 2 NULLS LAST
};

struct Expr::Over {
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
    QString window; // the window frame as written ("ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW")
};

struct SelectItem {
    ExprPtr expr;
    QString alias; // empty when none
    bool quotedAlias = false;
};

struct TableRef {
    enum Kind { Table, Subquery, Join, TableFunction };
    Kind kind = Table;
    // Table
    QString owner, name, dblink;
    // Subquery (and TABLE(...) / the inline view of a join)
    std::shared_ptr<Select> select;
    std::shared_ptr<Expr> tableExpr; // TABLE(expression)
    QString alias;
    // Join
    enum JoinType { Inner, Left, Right, Full, Cross, Natural };
    JoinType joinType = Inner;
    std::unique_ptr<TableRef> left, right;
    ExprPtr on;
    QStringList usingColumns;
};

struct CommonTable {
    QString name;
    QStringList columns;
    std::shared_ptr<Select> select;
};

struct Select {
    enum Kind { Block, SetOp };
    Kind kind = Block;
    std::vector<CommonTable> with;
    // Block
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<std::unique_ptr<TableRef>> from;
    ExprPtr where;
    ExprPtr startWith, connectBy;
    bool noCycle = false;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    // SetOp: UNION, UNION ALL, INTERSECT, MINUS
    QString setOp;
    std::shared_ptr<Select> left, right;
    // Both
    std::vector<OrderItem> orderBy;
    bool orderSiblings = false;
    ExprPtr offset, fetchFirst; // OFFSET n ROWS FETCH FIRST m ROWS ONLY
    bool forUpdate = false;
    bool forUpdateNoWait = false;
    bool fromParens = false; // written inside parentheses
    int pos = 0, end = 0;
};

struct ObjectName {
    QString owner; // empty: the current schema
    QString name;
    QString dblink;
    bool isEmpty() const { return name.isEmpty(); }
    QString qualified(const QString &defaultOwner) const
    {
        return (owner.isEmpty() ? defaultOwner : owner) + QLatin1Char('.') + name;
    }
};

struct Insert {
    ObjectName table;
    QString alias;
    QStringList columns;
    std::vector<std::vector<ExprPtr>> values; // one row for VALUES
    std::shared_ptr<Select> select;
    std::vector<ExprPtr> returning;
    QStringList returningInto; // bind names
};

struct Assignment {
    QStringList columns; // one, or several for (a, b) = (subquery)
    ExprPtr value;
};

struct Update {
    ObjectName table;
    QString alias;
    std::vector<Assignment> set;
    ExprPtr where;
    std::vector<ExprPtr> returning;
    QStringList returningInto;
};

struct Delete {
    ObjectName table;
    QString alias;
    ExprPtr where;
    std::vector<ExprPtr> returning;
    QStringList returningInto;
};

struct Merge {
    ObjectName target;
    QString targetAlias;
    std::unique_ptr<TableRef> source;
    ExprPtr on;
    std::vector<Assignment> updateSet;
    ExprPtr updateWhere, deleteWhere;
    QStringList insertColumns;
    std::vector<ExprPtr> insertValues;
    ExprPtr insertWhere;
};

} // namespace engine
