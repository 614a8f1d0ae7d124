// The translator of the LOCAL instance's Oracle SQL to SQLite, shared by the files that hold
// its parts: expressions and the entry points (SqlTranslator.cpp), queries (QueryTranslator.cpp), outer joins
// and CONNECT BY (JoinTranslator.cpp) and DML (DmlTranslator.cpp). Private to the translator: the rest of the
// engine calls the functions of SqlTranslator.h.
#pragma once

#include "engine/core/EngineError.h"
#include "engine/translate/SqlTranslator.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace engine::translator_impl {

struct Frag
{
    QString sql;
    OraType type;
    bool aggregate = false;
};

inline OraType numberType()
{
    return OraType::number();
}

inline OraType charType(int length = 4000)
{
    return OraType::varchar2(length > 0 ? length : 4000);
}

// One row source of a query block: a table, view, inline view or common table.
struct Source
{
    QString alias; // the Oracle name it is known by (alias, or table name)
    QString tableName, owner;
    QString sqlAlias; // the SQLite alias
    QList<ColumnInfo> columns;
    qint64 objectId = 0;
    bool hasRowid = false;
    bool hierarchy = false; // the CONNECT BY result: LEVEL and ROWID columns of its own
    QHash<const Expr *, QString> hierarchyColumns; // SYS_CONNECT_BY_PATH / CONNECT_BY_ROOT
    QHash<QString, QString> columnSql; // columns read through an expression (JSON_TABLE's)
    QString columnRef(const QString &name) const
    {
        const auto it = columnSql.constFind(name);
        return it != columnSql.constEnd() ? *it : sqlAlias + QLatin1Char('.') + quoteIdent(name);
    }
};

struct Scope
{
    Scope *parent = nullptr;
    std::vector<Source> sources;
    // Select-list names for ORDER BY (name -> 1-based position).
    QHash<QString, int> outputNames;
    bool allowOutputNames = false;
    Source *hierarchy = nullptr;
    QString levelExpr; // what LEVEL reads here, when not the hierarchy's own column
    QHash<QString, Frag> merged; // columns of USING joins: one column for both sides
    bool rownumAsRowNumber = true;
};

class Translator
{
public:
    Translator(CatalogResolver &catalog, const QString &source)
        : m_catalog(catalog)
        , m_source(source)
    { }

    Translation run(const Select &select);
    Translation runDml(const Statement &st);
    Frag expression(const Expr &e, Scope &scope);
    QStringList binds() const { return m_binds; }
    QList<qint64> tables() const { return m_tables; }

    // A query as SQLite text with its columns. positional: name the outputs C1, C2, ...
    QString query(const Select &s, Scope *outer, QList<ResultColumn> *columns, bool positional = false);

private:
    QString block(const Select &s, Scope *outer, QList<ResultColumn> *columns, bool positional);
    QString hierarchicalBlock(
        const Select &s, Scope &scope, const QString &fromSql, QList<ResultColumn> *columns, bool positional);
    QString connectCondition(const Expr &e, Scope &prior, Scope &child);
    void addSource(const TableRef &ref, Scope &scope, QString *sql, std::vector<const Expr *> *joinConds);
    QString fromClause(const Select &s, Scope &scope, std::vector<const Expr *> &whereConjuncts);
    QString tableSql(const TableRef &ref, Scope &scope, const QString &sqlAlias, Source *src);
    QString lateralSql(const TableRef &ref, Scope &scope, const QString &sqlAlias, Source *src);
    Frag column(const Expr &e, Scope &scope);
    Frag function(const Expr &e, Scope &scope);
    Frag binary(const Expr &e, Scope &scope);
    Frag intervalBinary(ExprOp op, Frag a, Frag b, bool agg);
    QString condition(const Expr &e, Scope &scope)
    {
        requireCondition(e);
        return expression(e, scope).sql;
    }
    // Where a condition must stand, a bare expression (a column, a function's value) is
    // ORA-00920, as in Oracle, rather than a test of its truth as SQLite would make it.
    static void requireCondition(const Expr &e)
    {
        switch (e.kind) {
        case Expr::Binary:
            if (e.op == ExprOp::And || e.op == ExprOp::Or) {
                for (const auto &a : e.args)
                    requireCondition(*a);
                return;
            }
            if (isComparison(e.op))
                return;
            break;
        case Expr::Unary:
            if (e.op == ExprOp::Not) {
                requireCondition(*e.args[0]);
                return;
            }
            break;
        case Expr::IsNull:
        case Expr::Like:
        case Expr::In:
        case Expr::Between:
        case Expr::Exists:
        case Expr::Quantified:
            return;
        case Expr::Function:
            if (e.text == QLatin1String("REGEXP_LIKE") || e.text == QLatin1String("LNNVL")
                || e.text == QLatin1String("JSON_EXISTS"))
                return;
            break;
        default:
            break;
        }
        fail(920, QStringLiteral("invalid relational operator"));
    }
    QString orderBy(const std::vector<OrderItem> &items, Scope &scope, const QList<ResultColumn> *outputs);
    QString overClause(const Expr::Over &over, Scope &scope);
    QString windowFrame(const Expr::Over &over, Scope &scope, QStringList *orderBy);
    QString headingOf(const Expr &e) const;
    QString nextAlias() { return QStringLiteral("s%1").arg(++m_aliasCounter); }
    void noteBind(const QString &name)
    {
        if (!m_binds.contains(name))
            m_binds << name;
    }
    static void writable(const ColumnInfo &c, bool insert);
    std::optional<Frag> packageFunction(const Expr &e, Scope &scope);
    QString pivotQuery(const PivotClause &p, Scope &scope);
    QString jsonTableSql(const JsonTable &jt, Scope &scope, const QString &sqlAlias, Source *src);
    QString fetchByRank(
        const Select &s, const QString &inner, const QStringList &outputs, const QStringList &keys);
    QStringList searchedRecursiveWith(const CommonTable &ct, Scope *outer);
    QString limitClause(const Select &s);
    QString jsonTableLevel(
        const JsonTable &jt, const QString &input, const QString &sqlAlias, Source *src, QString &joins);
    std::vector<QStringList> groupingSets(const std::vector<ExprPtr> &groupBy, Scope &scope);
    QString resolveGrouping(QString sql, const QStringList &rolled);
    // A GROUPING or GROUPING_ID call: its placeholder in the SQL, resolved once the block knows
    // which of its arguments a row's grouping set rolls up.
    struct GroupingCall
    {
        QString placeholder;
        QStringList args;
    };
    std::vector<GroupingCall> m_groupingCalls;
    std::optional<Frag> jsonFunction(
        const Expr &e, const std::vector<Frag> &args, bool aggregate, Scope &scope);
    static QString onNull(const ColumnInfo &c, const QString &valueSql);
    QString store(
        const ColumnInfo &col, const QString &valueSql, const OraType &valueType, const RelationInfo &table);
    void takeBindStores(Translation &out);
    struct StoreCandidate
    {
        BindStore store;
        QString sql; // the store function call written around the bind
    };
    std::vector<StoreCandidate> m_storeCandidates;
    RelationInfo resolveTable(const ObjectName &name);

    CatalogResolver &m_catalog;
    const QString &m_source;
    QStringList m_binds;
    QList<qint64> m_tables; // the tables resolved, by object id
    int m_aliasCounter = 0;
    int m_exprDepth = 0;
    QHash<QString, std::pair<QString, QList<ResultColumn>>> m_ctes; // visible common tables
};

void splitConjuncts(const Expr *e, std::vector<const Expr *> &out);
bool hasOuterJoinMark(const Expr *e);
void collectOuterJoinAliases(const Expr *e, QStringList &marked, QStringList &plain);
bool containsKind(const Expr *e, Expr::Kind kind);
void collectBareColumns(const Expr *e, std::vector<const Expr *> &out);
bool containsOver(const Expr *e);
bool isAggregateName(const QString &n);

} // namespace engine::translator_impl
