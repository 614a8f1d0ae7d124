// A parsed statement of the LOCAL instance: queries and DML (SqlAst.h), DDL (SqlDdl.h),
// transaction control, session settings and PL/SQL blocks.
#pragma once

#include "engine/sql/SqlAst.h"
#include "engine/sql/SqlDdl.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace engine {

struct CodeDdl; // stored code, types, triggers, clusters: CodeDdl.h

struct SessionSetting
{
    QString name; // upper case
    QString value;
};

struct StorageStatement; // StorageDdl.h
struct MviewStatement; // MviewDdl.h
struct QueueTableCall; // QueueDdl.h

// An anonymous block: the calls it makes, in order (DBMS_OUTPUT and the like), EXECUTE IMMEDIATE
// of a text, and cursor FOR loops over a query whose record fields the loop's statements read.
struct BlockCall
{
    enum Kind { Call, ExecuteImmediate, ForLoop };
    Kind kind = Call;
    QStringList name; // Call: package, procedure
    std::vector<ExprPtr> args; // Call: the arguments; ExecuteImmediate: the statement text
    QStringList argNames; // Call, beside args: the formal name of "name => value", else empty
    QString record; // ForLoop: the record's name, upper case
    QString queryText; // ForLoop: the query as written
    std::vector<BlockCall> body; // ForLoop: the statements of the loop
};

struct Statement
{
    enum Kind {
        Query,
        Insert,
        Update,
        Delete,
        Merge,
        CreateTable,
        AlterTable,
        CreateIndex,
        CreateSequence,
        CreateSynonym,
        CreateView,
        CreateUser,
        Grant,
        Drop,
        Comment,
        Truncate,
        Commit,
        Rollback,
        Savepoint,
        SetTransaction,
        LockTable,
        AlterSession,
        AlterSystem,
        ExplainPlan,
        Block,
        Analyze,
        Rename,
        AlterView,
        AlterIndex,
        CodeDdl,
        StorageDdl,
        MviewDdl,
        QueueDdl,
        SetConstraints, // words: [owner.]name of each, none for ALL; constraintsDeferred
    };
    Kind kind = Query;
    QString text; // the statement as given
    std::shared_ptr<Select> select;
    std::shared_ptr<engine::Insert> insert;
    std::shared_ptr<engine::Update> update;
    std::shared_ptr<engine::Delete> del;
    std::shared_ptr<engine::Merge> merge;
    std::shared_ptr<engine::CreateTable> createTable;
    std::shared_ptr<engine::AlterTable> alterTable;
    std::shared_ptr<engine::CreateIndex> createIndex;
    std::shared_ptr<engine::CreateSequence> createSequence;
    std::shared_ptr<engine::CreateSynonym> createSynonym;
    std::shared_ptr<engine::CreateView> createView;
    std::shared_ptr<engine::CreateUser> createUser;
    std::shared_ptr<GrantStatement> grant;
    std::shared_ptr<DropStatement> drop;
    std::shared_ptr<CommentStatement> comment;
    std::shared_ptr<engine::CodeDdl> codeDdl;
    std::shared_ptr<engine::StorageStatement> storage; // tablespaces, rollback segments, links, roles ...
    std::shared_ptr<engine::MviewStatement> mview; // materialized views and their logs
    std::shared_ptr<engine::QueueTableCall> queue; // DBMS_AQADM's queue tables
    ObjectName target; // TRUNCATE, LOCK TABLE, ANALYZE (words: TABLE or INDEX, then
                       // COMPUTE/ESTIMATE/DELETE/VALIDATE)
    QString savepoint;
    QList<SessionSetting> settings; // ALTER SESSION SET
    QStringList words; // ALTER SYSTEM: the rest, as words and strings
    bool constraintsDeferred = false; // SET CONSTRAINTS ... DEFERRED
    // EXPLAIN PLAN
    QString statementId;
    ObjectName planTable;
    std::shared_ptr<Statement> explained;
    // Block
    std::vector<BlockCall> calls;
};

// Parses one statement (a trailing ";" is allowed for SQL, a block keeps its own). Throws
// EngineError with Oracle's code for a syntax error.
Statement parseStatement(const QString &sql);

} // namespace engine
