// DDL statements of the LOCAL instance's syntax tree that the statement parser reads itself:
// tables with their columns, constraints and partitions, indexes, sequences, synonyms, views,
// users, grants, DROP and COMMENT. Stored code, storage, materialized views and queues have
// trees of their own beside their DDL.
#pragma once

#include "engine/sql/SqlAst.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace engine {

// Storage, logging and other options the instance records but cannot act on physically:
// keyword (upper case) and value as written, in order.
using OptionList = QList<QPair<QString, QString>>;

struct ConstraintDef
{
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
    bool rely = false;
    // USING INDEX name, or the name of USING INDEX (CREATE [UNIQUE] INDEX name ...): the key's
    // index goes by that name; empty: by the constraint's.
    QString indexName;
    bool indexCreate = false; // USING INDEX (CREATE INDEX ...): made with the key
    bool indexUnique = true; // that CREATE INDEX said UNIQUE
    OptionList indexOptions; // the index's TABLESPACE, storage and other attributes
    const Expr *checkSource = nullptr; // the condition of a copy whose owner keeps check
};

struct CreateSequence;

struct ColumnDef
{
    QString name;
    OraType type;
    bool hasType = true; // false in CREATE TABLE ... AS SELECT column lists
    ExprPtr defaultExpr;
    QString defaultText; // as written, for the dictionary's DATA_DEFAULT
    std::vector<ConstraintDef> constraints; // inline ones, NOT NULL included
    bool explicitNull = false; // NULL written (ALTER TABLE ... MODIFY c NULL)
    bool defaultOnNull = false; // DEFAULT ON NULL: a NULL stored takes the default
    // GENERATED ... AS IDENTITY: "ALWAYS", "BY DEFAULT" or "BY DEFAULT ON NULL", with its options
    QString identity;
    std::shared_ptr<CreateSequence> identityOptions;
    ExprPtr virtualExpr; // [GENERATED ALWAYS] AS (expr) [VIRTUAL]
    QString virtualText;
    int visibility = 0; // 0 not written, 1 VISIBLE, 2 INVISIBLE
};

// One partition or subpartition of a partitioning clause.
struct PartitionDef
{
    QString name; // empty: the engine names it SYS_Pnnn / SYS_SUBPnnn
    QString highValue; // VALUES LESS THAN (...) or VALUES (...), the text inside the parentheses
    OptionList options; // TABLESPACE, physical attributes, LOGGING ...
    std::vector<PartitionDef> subpartitions;
    int subpartitionCount = 0; // SUBPARTITIONS n of this partition
};

struct PartitionSpec
{
    QString method; // RANGE, LIST, HASH, REFERENCE, SYSTEM; empty for an index's LOCAL
    QStringList columns;
    QString referenceConstraint; // PARTITION BY REFERENCE (constraint)
    QString interval; // the expression of INTERVAL (...) of a range partitioning, as written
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

// LOB (col, ...) STORE AS [SECUREFILE | BASICFILE] [segment] [(parameters)]: how the LOB
// columns named are stored. Empty fields take Oracle's defaults.
struct LobStorageDef
{
    QStringList columns;
    QString kind; // SECUREFILE or BASICFILE
    QString segment;
    QString tablespace;
    QString inRow; // YES or NO
    int chunk = 0;
    QString cache; // YES, NO or CACHEREADS
    QString logging; // YES or NO
};

struct CreateTable
{
    ObjectName name;
    bool globalTemporary = false;
    bool onCommitPreserveRows = false;
    std::vector<ColumnDef> columns;
    std::vector<ConstraintDef> constraints;
    std::shared_ptr<Select> asSelect;
    OptionList options;
    std::vector<LobStorageDef> lobs;
    std::shared_ptr<PartitionSpec> partitioning;
    ObjectName ofType; // CREATE TABLE ... OF type
};

struct AlterTable
{
    ObjectName table;
    enum Action {
        AddConstraint,
        AddColumns,
        ModifyColumns,
        DropColumns,
        RenameColumn,
        RenameTo,
        DropConstraint,
        EnableConstraint,
        DisableConstraint,
        RelyConstraint, // MODIFY CONSTRAINT c RELY | NORELY, without a new state
        RenameConstraint,
        AddPartition,
        DropPartition,
        TruncatePartition,
        Move,
        EnableAllTriggers,
        DisableAllTriggers,
        Other
    };
    Action action = Other;
    std::vector<ConstraintDef> constraints;
    std::vector<ColumnDef> columns;
    QStringList names; // columns to drop, constraint names, old and new names
    bool cascade = false;
    std::optional<bool> rely; // MODIFY CONSTRAINT c RELY or NORELY
    OptionList options;
    std::vector<LobStorageDef> lobs; // of the columns ADD adds
    std::vector<PartitionDef> partitions; // ADD PARTITION
    bool validate = true; // ENABLE/DISABLE [NO]VALIDATE CONSTRAINT
};

struct IndexColumn
{
    ExprPtr expr;
    QString text; // the column name, or the expression as written
    bool desc = false;
};

struct CreateIndex
{
    ObjectName name;
    ObjectName table;
    bool unique = false;
    bool bitmap = false;
    std::vector<IndexColumn> columns;
    OptionList options;
    std::shared_ptr<PartitionSpec> partitioning;
};

struct CreateSequence
{
    ObjectName name;
    bool alter = false;
    std::optional<double> start, increment, minValue, maxValue;
    bool noMinValue = false, noMaxValue = false;
    std::optional<bool> cycle, order;
    std::optional<int> cache; // 0 for NOCACHE
    bool startLimitValue = false; // START WITH LIMIT VALUE
};

struct CreateSynonym
{
    ObjectName name;
    bool isPublic = false;
    bool orReplace = false;
    ObjectName target;
};

struct CreateView
{
    ObjectName name;
    bool orReplace = false;
    bool force = false;
    QStringList columns;
    std::shared_ptr<Select> select;
    QString selectText; // the query as written
    bool readOnly = false;
    bool checkOption = false;
    QString restrictionName; // the CONSTRAINT name of WITH CHECK OPTION or WITH READ ONLY
};

struct CreateUser
{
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

struct GrantStatement
{
    bool revoke = false;
    QStringList privileges; // system privileges, roles, or object privileges (ALL for ALL PRIVILEGES)
    std::vector<QStringList> columns; // beside privileges: the columns of a column privilege, else empty
    ObjectName object; // empty for system privileges and roles
    QStringList grantees;
    bool withAdminOption = false;
    bool withGrantOption = false;
};

struct DropStatement
{
    QString objectType; // TABLE, VIEW, INDEX, SEQUENCE, SYNONYM, USER, ROLE ...
    ObjectName name;
    bool isPublic = false;
    bool cascade = false; // CASCADE CONSTRAINTS for tables, CASCADE for users
    bool purge = false;
};

struct CommentStatement
{
    bool onColumn = false;
    ObjectName table;
    QString column;
    QString text;
};

} // namespace engine
