// Translation of parsed Oracle queries and DML into SQLite text for the LOCAL instance.
//
// Names are resolved through the catalog (CatalogResolver): a table OWNER.NAME is stored as
// the SQLite table "OWNER.NAME"; its columns keep their Oracle names. Expressions are typed as
// Oracle types them, which decides the implicit conversions Oracle makes (a text compared with
// a DATE is read with the session's date format, a date in || is written with it) and how
// results come back. Oracle's own semantics that SQLite lacks are spelled out: (+) outer joins
// become LEFT JOINs, CONNECT BY a recursive common table expression, ROWNUM limits a LIMIT,
// NULL ordering Oracle's (nulls last ascending), division a decimal division, and values bound
// for a column go through the store functions that check lengths and precision as Oracle does.
#pragma once

#include "engine/core/EngineTypes.h"
#include "engine/sql/SqlStatement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace engine {

struct ColumnInfo
{
    QString name;
    OraType type;
    bool nullable = true;
    QString defaultSql; // the default as SQLite text (translated when the column was defined)
    bool identityAlways = false; // GENERATED ALWAYS AS IDENTITY: never given a value
    bool defaultOnNull = false; // a NULL stored takes the default (DEFAULT ON NULL, BY DEFAULT ON NULL)
    QString virtualSql; // a virtual column's expression as SQLite text; empty for a stored column
    bool hidden = false; // INVISIBLE: left out of * and of an INSERT without a column list

    static ColumnInfo plain(
        const QString &name, const OraType &type, bool nullable = true, const QString &defaultSql = {})
    {
        ColumnInfo c;
        c.name = name;
        c.type = type;
        c.nullable = nullable;
        c.defaultSql = defaultSql;
        return c;
    }
};

struct RelationInfo
{
    enum Kind { Table, View, Dual, Dictionary };
    Kind kind = Table;
    QString owner, name;
    QString storage; // the SQLite table or view name, unquoted
    qint64 objectId = 0; // for ROWID texts
    QList<ColumnInfo> columns;
    bool hasRowid = true;
    bool readOnly = false; // views WITH READ ONLY and dictionary views
};

class CatalogResolver
{
public:
    virtual ~CatalogResolver() = default;
    virtual QString currentSchema() const = 0;
    // owner empty: the current schema, then a private synonym, then a public synonym. Null when
    // the object does not exist or the current user may not see it (ORA-00942 for the caller).
    virtual std::optional<RelationInfo> findRelation(const QString &owner, const QString &name) = 0;
    // The sequence's catalog key ("OWNER.NAME"), null when there is none (ORA-02289).
    virtual std::optional<QString> findSequence(const QString &owner, const QString &name) = 0;
    // A stored PL/SQL function a query may call, written [owner.][package.]name: its key for
    // the interpreter ("OWNER.NAME" or "OWNER.PACKAGE.NAME"), null when there is none.
    virtual std::optional<QString> findStoredFunction(const QStringList &) { return std::nullopt; }
};

// A bind variable written straight into a column. Its value is checked and converted by the
// store rules as it is bound (LocalInstance), in place of a store function around it in the
// SQL: the common INSERT ... VALUES (:a, :b) is spared a function call per value.
struct BindStore
{
    QString bind; // upper case, without the colon
    OraType type; // the column's type: a NUMBER or a character type
    QString column; // "OWNER"."TABLE"."COLUMN", for the error text
};

struct Translation
{
    QStringList sql; // SQLite statements to run in order (one but for MERGE)
    QList<ResultColumn> columns; // a query's result columns
    QStringList binds; // bind names, upper-cased, in order of first appearance
    std::optional<RelationInfo> target; // the table a DML statement changes
    QList<RelationInfo> otherTargets; // the further tables of INSERT ALL
    std::vector<BindStore> bindStores; // binds whose store rules run as they are bound
    QList<qint64> tables; // the object ids of the tables the statement reads or changes
    bool singleRowValues = false; // INSERT ... VALUES of one row
};

// Each throws EngineError with Oracle's code (ORA-00904, ORA-00942, ORA-00918, ...).
Translation translateQuery(const Select &select, CatalogResolver &catalog, const QString &sourceText);
Translation translateDml(const Statement &statement, CatalogResolver &catalog);

// An expression over one table's columns (DEFAULT values, CHECK conditions, index
// expressions), as SQLite text; columns are written bare and quoted.
QString translateColumnExpression(const Expr &expr, const QList<ColumnInfo> &columns,
    CatalogResolver &catalog, OraType *type = nullptr, const QString &sourceText = QString());

// "name" quoted for SQLite.
QString quoteIdent(const QString &name);
QString quoteText(const QString &text);

} // namespace engine
