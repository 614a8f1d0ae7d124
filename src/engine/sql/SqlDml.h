// DML of the LOCAL instance's syntax tree: INSERT, UPDATE, DELETE and MERGE.
#pragma once

#include "engine/sql/SqlQuery.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace engine {

struct Insert
{
    ObjectName table;
    QString alias;
    QStringList columns;
    std::vector<std::vector<ExprPtr>> values; // one row for VALUES
    std::shared_ptr<Select> select;
    std::vector<ExprPtr> returning;
    QStringList returningInto; // bind names
    // INSERT ALL INTO ... INTO ... subquery: the branches (table, columns, one row of VALUES or
    // none), each fed every row of select.
    std::vector<std::shared_ptr<Insert>> all;
    // Conditional INSERT ALL / INSERT FIRST: the WHEN conditions in order; a branch names the
    // one it stands under (-1: none, ELSE under elseBranch). FIRST feeds a row to the branches
    // of its first true condition only.
    std::vector<ExprPtr> conditions;
    int condition = -1;
    bool elseBranch = false;
    bool first = false;
};

struct Assignment
{
    QStringList columns; // one, or several for (a, b) = (subquery)
    ExprPtr value;
};

struct Update
{
    ObjectName table;
    QString alias;
    std::vector<Assignment> set;
    ExprPtr where;
    std::vector<ExprPtr> returning;
    QStringList returningInto;
};

struct Delete
{
    ObjectName table;
    QString alias;
    ExprPtr where;
    std::vector<ExprPtr> returning;
    QStringList returningInto;
};

struct Merge
{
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
