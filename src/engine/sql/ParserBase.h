// The statement parser of the LOCAL instance's Oracle SQL, shared by the files that hold its
// parts: expressions (ExprParser.cpp), queries (QueryParser.cpp), DML (DmlParser.cpp), tables
// (TableParser.cpp), other DDL (DdlParser.cpp) and the statement itself, transaction control,
// blocks and EXPLAIN PLAN (StatementParser.cpp). Private to the parser: the rest of the engine
// calls parseStatement (SqlStatement.h).
#pragma once

#include "engine/core/EngineError.h"
#include "engine/ddl/MviewDdl.h"
#include "engine/sql/SqlLexer.h"
#include "engine/sql/SqlStatement.h"
#include "engine/sql/TokenCursor.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace engine {

// Words that end an expression or a table reference where an alias could stand.
bool isReserved(QStringView w);
// Whether t (and t1 after it) start an out-of-line constraint in a table's element list.
bool startsConstraint(const Token &t, const Token &t1);

class SqlParser : public TokenCursor
{
public:
    // Reads tokens, which were read from sql; both must outlive the parser.
    SqlParser(const QString &sql, const std::vector<Token> &tokens)
        : TokenCursor(tokens)
        , m_sql(sql)
    { }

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
    // The rest of an interval type after its INTERVAL: YEAR [(p)] TO MONTH or DAY [(p)] TO
    // SECOND [(s)]; the type's whole text from tpos.
    QString intervalTypeRest(int tpos)
    {
        auto precision = [this] {
            if (acceptOp("(")) {
                next();
                expectOp(")");
            }
        };
        const bool yearMonth = acceptWord("YEAR");
        if (!yearMonth)
            expectWord("DAY");
        precision();
        expectWord("TO");
        expectWord(yearMonth ? "MONTH" : "SECOND");
        if (!yearMonth)
            precision();
        return textBetween(tpos, lastEnd());
    }

    // ---- queries ----
    std::shared_ptr<Select> query();
    std::shared_ptr<Select> queryTerm();
    std::shared_ptr<Select> queryBlock();
    void withClause(std::vector<CommonTable> &out);
    void orderByClause(std::vector<OrderItem> &out);
    void orderItems(std::vector<OrderItem> &out);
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
    Statement blockOnly();
    Statement commitStatement();
    Statement rollbackStatement();
    Statement savepointStatement();
    Statement setStatement();
    Statement lockStatement();
    Statement renameStatement();
    Statement truncateStatement();
    Statement commentStatement();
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
    LobStorageDef lobStorage();
    void rejectInitialStorage(const OptionList &options);
    QString optionValue();
    QString sizeValue();
    QString integerValue();
    QString storageClause();
    std::shared_ptr<PartitionSpec> partitionClause(bool index);
    PartitionDef partitionDef(const QString &method, bool sub);
    QStringList storeIn();
    QString m_subMethod; // of the partitioning clause being read
    std::vector<LobStorageDef> m_lobs; // the LOB storage clauses skipOptions has read
    std::shared_ptr<engine::CreateSequence> sequenceOptions(std::shared_ptr<engine::CreateSequence> s);
    void generatedColumn(ColumnDef &col);
    bool jsonFunction(Expr &e);
    ExprPtr groupingElement();
    std::unique_ptr<TableRef> tableItem();
    std::shared_ptr<JsonTable> jsonTable();
    void jsonTableBody(JsonTable &jt);
    std::shared_ptr<PivotClause> pivotClause(const QString &source);
    void userOptions(engine::CreateUser &u);

    const QString &m_sql;
    bool m_orderSiblings = false;
    int m_depth = 0; // nested expressions
    int m_queryDepth = 0; // nested query blocks

    // Deeply nested text would exhaust the stack of the parser and of the translator after it
    // (statements run on worker threads with smaller stacks); Oracle refuses it too.
    struct Nesting
    {
        Nesting(int &depth, int limit, int code, const char *text)
            : m_depth(depth)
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

} // namespace engine
