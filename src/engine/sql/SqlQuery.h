// Queries of the LOCAL instance's syntax tree: query blocks and set operations, their select
// lists, FROM items and joins, common tables, hierarchical clauses; and the name of a schema
// object as a statement writes it.
#pragma once

#include "engine/sql/SqlExpr.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace engine {

struct SelectItem
{
    ExprPtr expr;
    QString alias; // empty when none
    bool quotedAlias = false;
};

// PIVOT and UNPIVOT of a FROM item, kept as the texts they are made of: the translator writes
// the grouped (or unioned) query they stand for once it knows the columns of the source.
struct PivotClause
{
    bool unpivot = false;
    bool includeNulls = false; // UNPIVOT INCLUDE NULLS
    QString sourceText; // the FROM item as written, alias included
    QStringList aggregates, aggregateAliases; // PIVOT: "sum(sal)", its alias or empty
    QString forColumn; // PIVOT's FOR column; UNPIVOT's name column
    QString valueColumn; // UNPIVOT's value column
    QStringList values, valueAliases; // IN (...): PIVOT's values; UNPIVOT's columns and labels
};

// JSON_TABLE (document, 'row path' COLUMNS (...)) of a FROM item.
struct JsonTable;

struct JsonTableColumn
{
    QString name;
    QString typeText; // empty for FOR ORDINALITY
    QString path; // '$.NAME' when not written
    bool ordinality = false, exists = false, formatJson = false;
    bool errorOnError = false; // ERROR ON ERROR: a value the column cannot take fails the query
    std::shared_ptr<JsonTable> nested; // NESTED PATH: path is the nested row path, no name
};

struct JsonTable
{
    std::shared_ptr<Expr> document; // null for a NESTED PATH's
    QString rowPath;
    std::vector<JsonTableColumn> columns;
    bool errorOnError = false; // ERROR ON ERROR: a document that is not JSON fails the query
};

struct TableRef
{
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
    std::shared_ptr<PivotClause> pivot;
    std::shared_ptr<JsonTable> jsonTable; // a TableFunction
    bool lateral = false; // LATERAL, CROSS APPLY, OUTER APPLY: a Subquery that reads the FROM items before it
};

struct CommonTable
{
    QString name;
    QStringList columns;
    std::shared_ptr<Select> select;
    // Of a recursive one: SEARCH DEPTH | BREADTH FIRST BY ... SET searchColumn, and CYCLE
    // cycleKeys SET cycleColumn TO cycleMark DEFAULT noCycleMark.
    bool searchDepth = false;
    std::vector<OrderItem> searchBy; // empty: no SEARCH clause
    QString searchColumn;
    QStringList cycleKeys; // empty: no CYCLE clause
    QString cycleColumn;
    std::shared_ptr<Expr> cycleMark, noCycleMark;
};

struct Select
{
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
    bool fetchPercent = false; // FETCH FIRST m PERCENT ROWS
    bool fetchTies = false; // ... WITH TIES
    bool forUpdate = false;
    bool forUpdateNoWait = false;
    int forUpdateWait = -1; // FOR UPDATE WAIT n: seconds; -1 when not written
    bool fromParens = false; // written inside parentheses
    int pos = 0, end = 0;
};

struct ObjectName
{
    QString owner; // empty: the current schema
    QString name;
    QString dblink;
    bool isEmpty() const { return name.isEmpty(); }
    QString qualified(const QString &defaultOwner) const
    {
        return (owner.isEmpty() ? defaultOwner : owner) + QLatin1Char('.') + name;
    }
};

} // namespace engine
