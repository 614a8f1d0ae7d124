// A parsed statement of the LOCAL instance: queries and DML (SqlAst.h), DDL, transaction
// control, session settings and PL/SQL blocks.
#pragma once

#include "engine/sql/SqlAst.h"

#include <QList>
#include <QPair>

#include <optional>

namespace engine {

struct CodeDdl; // stored code, types, triggers, clusters: CodeDdl.h

struct ConstraintDef {
    enum Kind { PrimaryKey, Unique, Check, ForeignKey, NotNull };
    Kind kind = Check;
    QString name; // empty: the engine names it SYS_Cnnnnnn
    QStringList columns;
    ExprPtr check;
    QString checkText; // the condition as written
    ObjectName refTable;
    QStringList refColumns;
    enum OnDelete { NoAction, Cascade, SetNull };
    OnDelete onDelete = NoAction;
    bool deferrable = false;
    bool initiallyDeferred = false;
    bool enabled = true;
    bool validate = true;
    const Expr *checkSource = nullptr; // the condition of a copy whose owner keeps check
};

struct ColumnDef {
    QString name;
    OraType type;
    bool hasType = true; // false in CREATE TABLE ... AS SELECT column lists
    ExprPtr defaultExpr;
    QString defaultText; // as written, for the dictionary's DATA_DEFAULT
    std::vector<ConstraintDef> constraints; // inline ones, NOT NULL included
    bool explicitNull = false;              // NULL written (ALTER TABLE ... MODIFY c NULL)
};

// Storage, logging and other options the instance records but cannot act on physically:
// keyword (upper case) and value as written, in order.
using OptionList = QList<QPair<QString, QString>>;

// One partition or subpartition of a partitioning clause.
struct PartitionDef {
    QString name;        // empty: the engine names it SYS_Pnnn / SYS_SUBPnnn
    QString highValue;   // VALUES LESS THAN (...) or VALUES (...), the text inside the parentheses
    OptionList options;  // TABLESPACE, physical attributes, LOGGING ...
    std::vector<PartitionDef> subpartitions;
    int subpartitionCount = 0; // SUBPARTITIONS n of this partition
};

struct PartitionSpec {
    QString method; // RANGE, LIST, HASH; empty for an index's LOCAL
    QStringList columns;
    QString interval; // INTERVAL (...) of a range partitioning, as written
    QString subMethod;
    QStringList subColumns;
    int subpartitionCount = 0; // SUBPARTITIONS n
    QStringList subStoreIn;
    std::vector<PartitionDef> subTemplate;
    int partitionCount = 0; // PARTITIONS n
    QStringList storeIn;
    std::vector<PartitionDef> partitions;
    bool local = false, global = false; // an index's
};

struct CreateTable {
    ObjectName name;
    bool globalTemporary = false;
    bool onCommitPreserveRows = false;
    std::vector<ColumnDef> columns;
    std::vector<ConstraintDef> constraints;
    std::shared_ptr<Select> asSelect;
    OptionList options;
    std::shared_ptr<PartitionSpec> partitioning;
    ObjectName ofType; // CREATE TABLE ... OF type
};

struct AlterTable {
    ObjectName table;
    enum Action { AddConstraint, AddColumns, ModifyColumns, DropColumns, RenameColumn, RenameTo,
                  DropConstraint, EnableConstraint, DisableConstraint, RenameConstraint, AddPartition, DropPartition,
                  TruncatePartition, Move, EnableAllTriggers, DisableAllTriggers, Other };
    Action action = Other;
    std::vector<ConstraintDef> constraints;
    std::vector<ColumnDef> columns;
    QStringList names; // columns to drop, constraint names, old and new names
    bool cascade = false;
    OptionList options;
    std::vector<PartitionDef> partitions; // ADD PARTITION
    bool validate = true;                 // ENABLE/DISABLE [NO]VALIDATE CONSTRAINT
};

struct IndexColumn {
    ExprPtr expr;
    QString text; // the column name, or the expression as written
    bool desc = false;
};

struct CreateIndex {
    ObjectName name;
    ObjectName table;
    bool unique = false;
    bool bitmap = false;
    std::vector<IndexColumn> columns;
    OptionList options;
    std::shared_ptr<PartitionSpec> partitioning;
};

struct CreateSequence {
    ObjectName name;
    bool alter = false;
    std::optional<double> start, increment, minValue, maxValue;
    bool noMinValue = false, noMaxValue = false;
    std::optional<bool> cycle, order;
    std::optional<int> cache; // 0 for NOCACHE
};

struct CreateSynonym {
    ObjectName name;
    bool isPublic = false;
    bool orReplace = false;
    ObjectName target;
};

struct CreateView {
    ObjectName name;
    bool orReplace = false;
    bool force = false;
    QStringList columns;
    std::shared_ptr<Select> select;
    QString selectText; // the query as written
    bool readOnly = false;
    bool checkOption = false;
};

struct CreateUser {
    bool alter = false;
    QString name;
    std::optional<QString> password;
    QString defaultTablespace, temporaryTablespace, profile;
    QList<QPair<QString, QString>> quotas; // tablespace, size text ("UNLIMITED", "10M")
    std::optional<bool> locked;
    bool expire = false;
    // ALTER USER ... DEFAULT ROLE: NONE, ALL [EXCEPT roles], or the roles listed
    bool defaultRole = false, defaultRoleAll = false, defaultRoleNone = false;
    QStringList defaultRoles;
};

struct GrantStatement {
    bool revoke = false;
    QStringList privileges; // system privileges, roles, or object privileges (ALL for ALL PRIVILEGES)
    ObjectName object;      // empty for system privileges and roles
    QStringList grantees;
    bool withAdminOption = false;
    bool withGrantOption = false;
};

struct DropStatement {
    QString objectType; // TABLE, VIEW, INDEX, SEQUENCE, SYNONYM, USER, ROLE ...
    ObjectName name;
    bool isPublic = false;
    bool cascade = false; // CASCADE CONSTRAINTS for tables, CASCADE for users
    bool purge = false;
};

struct CommentStatement {
    bool onColumn = false;
    ObjectName table;
    QString column;
    QString text;
};

struct SessionSetting {
    QString name; // upper case
    QString value;
};

struct StorageStatement; // StorageDdl.h
struct MviewStatement;   // MviewDdl.h
struct QueueTableCall;   // QueueDdl.h

// An anonymous block: the calls it makes, in order (DBMS_OUTPUT and the like), EXECUTE IMMEDIATE
// of a text, and cursor FOR loops over a query whose record fields the loop's statements read.
struct BlockCall {
    enum Kind { Call, ExecuteImmediate, ForLoop };
    Kind kind = Call;
    QStringList name;          // Call: package, procedure
    std::vector<ExprPtr> args; // Call: the arguments; ExecuteImmediate: the statement text
    QStringList argNames;      // Call, beside args: the formal name of "name => value", else empty
    QString record;            // ForLoop: the record's name, upper case
    QString queryText;         // ForLoop: the query as written
    std::vector<BlockCall> body; // ForLoop: the statements of the loop
};

struct Statement {
    enum Kind {
        Query, Insert, Update, Delete, Merge,
        CreateTable, AlterTable, CreateIndex, CreateSequence, CreateSynonym, CreateView, CreateUser,
        Grant, Drop, Comment, Truncate,
        Commit, Rollback, Savepoint, SetTransaction, LockTable,
        AlterSession, AlterSystem, ExplainPlan, Block, Analyze, Rename, AlterView, AlterIndex, CodeDdl, StorageDdl, MviewDdl, QueueDdl,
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
    std::shared_ptr<engine::MviewStatement> mview;      // materialized views and their logs
    std::shared_ptr<engine::QueueTableCall> queue;      // DBMS_AQADM's queue tables
    ObjectName target; // TRUNCATE, LOCK TABLE, ANALYZE (words: TABLE or INDEX, then COMPUTE/ESTIMATE/DELETE/VALIDATE)
    QString savepoint;
    QList<SessionSetting> settings; // ALTER SESSION SET
    QStringList words;              // ALTER SYSTEM: the rest, as words and strings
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
