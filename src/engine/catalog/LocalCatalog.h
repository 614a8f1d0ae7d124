// The catalog of the LOCAL instance: the tables (vm$...) that record users, objects, columns,
// constraints, indexes, sequences, synonyms, views, privileges and comments, read by the
// translator through CatalogResolver and written by the DDL statements. One class, defined in
// several files: catalog/ holds the tables, privileges and name resolution, ddl/ the DDL of
// each kind of object (TableDdl.cpp, ConstraintDdl.cpp, IndexDdl.cpp ...). A table OWNER.NAME is
// stored as the SQLite table "OWNER.NAME" with its constraints enforced by SQLite; lengths and
// precision are checked by the store functions the translator puts around every value.
#pragma once

#include "engine/sql/SqlStatement.h"
#include "engine/translate/SqlTranslator.h"

#include <QHash>
#include <QSet>

struct sqlite3;

namespace engine {

class SessionCore;

// Creates the catalog tables and SYS in a new database.
void bootstrapCatalog(sqlite3 *db);
// Adds the catalog tables later builds brought to a database made by an earlier one.
void upgradeCatalog(sqlite3 *db);
// Changes whenever upgradeCatalog has something new to do.
QString catalogUpgradeStamp();

// Password hashing (salted, iterated SHA-256); LOCAL compares passwords without regard to
// case, as an Oracle instance with SEC_CASE_SENSITIVE_LOGON = FALSE does.
QString hashPassword(const QString &password, const QString &salt);
QString newSalt();

class LocalCatalog : public CatalogResolver
{
public:
    LocalCatalog(sqlite3 *db, SessionCore &session);
    sqlite3 *db() const { return m_db; }

    QString currentSchema() const override;
    std::optional<RelationInfo> findRelation(const QString &owner, const QString &name) override;
    std::optional<QString> findSequence(const QString &owner, const QString &name) override;
    std::optional<QString> findStoredFunction(const QStringList &path) override;

    // Privileges: system privileges through roles (DBA holds them all), object privileges
    // granted to the user, PUBLIC or the user's roles.
    bool hasSystemPrivilege(const QString &privilege);
    bool hasObjectPrivilege(const QString &owner, const QString &name, const QString &privilege);
    // The privilege on the table, or on each of the columns (GRANT UPDATE (col) ...).
    bool hasColumnPrivilege(
        const QString &owner, const QString &name, const QString &privilege, const QStringList &columns);
    QStringList rolesOf(const QString &grantee);
    // Whether the current user may see an object in ALL_ views: owns it, holds a privilege on it,
    // or may read any table. name empty: any object of that owner.
    bool isVisible(const QString &owner, const QString &name);

    // Deferrable constraints: whether "OWNER.NAME" names one (nullopt: no such constraint), and
    // whether the rows now break a foreign key of that name.
    std::optional<bool> isDeferrable(const QString &tag);
    bool foreignKeyBroken(const QString &tag);

    // DDL; each runs inside the caller's transaction and throws EngineError.
    void createTable(const CreateTable &ct, const QString &sourceText);
    void alterTable(const AlterTable &at);
    void createIndex(const CreateIndex &ci);
    void createSequence(const CreateSequence &cs);
    void createSynonym(const CreateSynonym &cs);
    void createView(const CreateView &cv, const QString &sourceText);
    void createUser(const CreateUser &cu);
    void grant(const GrantStatement &g);
    void drop(const DropStatement &d);
    void comment(const CommentStatement &c);
    void truncate(const ObjectName &table);
    // RENAME: a table, view, sequence or private synonym of the current schema.
    void rename(const QString &from, const QString &to);
    void alterView(const ObjectName &view, bool compile);
    // ALTER INDEX, in the shape of an ALTER TABLE: Move is REBUILD, RenameTo, RenameConstraint
    // a partition's new name, Other options or the word in names (COALESCE, UNUSABLE ...).
    void alterIndex(const AlterTable &at);
    void recreateUnderName(const char *type, const QString &oldKey, const QString &newKey);
    // Views that read a relation become INVALID when it goes or changes its columns.
    void invalidateDependents(qint64 objectId);
    // ANALYZE: kind TABLE or INDEX, action COMPUTE, ESTIMATE, DELETE or VALIDATE.
    void analyze(
        const QString &kind, const ObjectName &name, const QString &partition, const QString &action);

    // The tables and views the statement being compiled has resolved so far.
    QList<RelationInfo> relationsRead() const { return m_relations.values(); }
    void invalidate()
    {
        m_relations.clear();
        m_visible.clear();
        m_roles.clear();
    }

    // A row of vm$sequences for NEXTVAL.
    struct SequenceDef
    {
        double minValue = 1, maxValue = 1e28, increment = 1, start = 1;
        bool cycle = false;
        int cache = 20;
    };

private:
    // Helpers every DDL file shares (LocalCatalog.cpp).
    QString ownerOf(const ObjectName &n) const;
    void exec(const QString &sql);
    void requireFreeName(const QString &owner, const QString &name);
    void requireCreatePrivilege(const QString &owner, const char *privilege);
    // ORA-01031 unless the object is the current user's or the user holds anyPrivilege.
    void requireOwnOr(const QString &owner, const char *anyPrivilege);
    // Name resolution (NameResolution.cpp).
    std::optional<RelationInfo> relationByName(const QString &owner, const QString &name);

    // GRANT and REVOKE of object privileges (ddl/UserDdl.cpp).
    void grantObjectPrivileges(const GrantStatement &g, const QString &owner, const QString &type);
    // Tables (ddl/TableDdl.cpp).
    void addColumns(const RelationInfo &rel, const AlterTable &at);
    void analyzeIndex(qint64 indexId);
    // ORA-12081 for a table made READ ONLY.
    void requireWritable(const RelationInfo &rel);
    OptionList externalChanges(const RelationInfo &rel, const OptionList &changes);
    void recordLobStorage(qint64 tableId, const std::vector<LobStorageDef> &lobs);
    // What an identity, DEFAULT ON NULL, virtual or invisible column adds to its definition:
    // recorded in vm$column_attrs (and the identity's sequence made) by columnExtras.
    struct ColumnExtras
    {
        QString oracleDefault, sqliteDefault; // empty: the column's own
        bool notNull = false;
        QString virtualSql;
        OraType virtualType; // the expression's, for a virtual column written without a type
    };
    ColumnExtras columnExtras(
        qint64 tableId, const QString &owner, const ColumnDef &cd, const QList<ColumnInfo> &cols);
    void modifyIdentity(const RelationInfo &rel, const ColumnDef &cd);
    // The dictionary's row of the index a primary or unique key makes (named as the key).
    void recordKeyIndex(const QString &owner, const QString &name, const QString &table, qint64 tableId,
        const QStringList &columns, const QString &tablespace, bool generated, bool unique = true,
        const OptionList &options = {});
    void rebuildStorage(qint64 tableId);
    void modifyColumns(const RelationInfo &rel, const std::vector<ColumnDef> &columns);
    void dropColumns(const RelationInfo &rel, const QStringList &names, bool cascade);
    void alterTableOptions(const RelationInfo &rel, const AlterTable &at);
    // Constraints (ddl/ConstraintDdl.cpp).
    struct ConstraintRow;
    QString constraintName(const ConstraintDef &c);
    // indexName: the key's index when it is not the one c names or the constraint's own.
    void recordConstraint(const QString &owner, const QString &name, const ConstraintDef &c, qint64 tableId,
        const QString &tableName, const QString &indexName = {});
    QStringList referencedColumns(const QString &rOwner, const ConstraintDef &c);
    void addConstraints(const RelationInfo &rel, const std::vector<ConstraintDef> &constraints);
    void remakeForeignKeyTriggers(
        const QString &owner, const QString &table, const QList<ConstraintRow> &cons);
    QList<ConstraintRow> constraintsOf(const QString &owner, const QString &table);
    QStringList keyColumns(const QString &owner, const QString &constraint);
    void dropConstraintRows(const QString &owner, const QString &name, bool cascade);
    void dropConstraint(const RelationInfo &rel, const QString &name, bool cascade);
    void setConstraintState(const RelationInfo &rel, const QString &name, bool enable, bool validate);
    void renameConstraint(const RelationInfo &rel, const QString &from, const QString &to);
    // Partitions (ddl/PartitionDdl.cpp).
    void recordPartitions(qint64 objectId, const QString &objectType, const PartitionSpec &spec,
        const OptionList &defaults, const QStringList &tableColumns);
    void addPartitionRows(qint64 objectId, const PartitionDef &p, int position, const PartitionSpec &spec,
        const OptionList &defaults);
    QString partitionCondition(const RelationInfo &rel, const QString &partition);
    void checkInterval(qint64 objectId, const PartitionSpec &spec);
    PartitionSpec referencePartitioning(const PartitionSpec &spec,
        const std::vector<ConstraintDef> &constraints, const QSet<QString> &notNull, const QString &owner);

public:
    // After rows went into an interval-partitioned table: the partitions they need (SYS_Pn).
    // afterRowid > 0: only rows past it are new (an INSERT's), else every row is looked at.
    void addIntervalPartitions(const RelationInfo &rel, qint64 afterRowid = 0);

private:
    void partitionIndex(qint64 indexId, const RelationInfo &table, const CreateIndex &ci);
    bool alterPartition(const RelationInfo &rel, const AlterTable &at);
    // DROP of each kind, given the owner the statement names (ddl/DropDdl.cpp and the kind's file).
    void dropUser(const DropStatement &d, const QString &owner);
    void dropRole(const DropStatement &d, const QString &owner);
    void dropSynonym(const DropStatement &d, const QString &owner);
    void dropSequence(const DropStatement &d, const QString &owner);
    void dropIndex(const DropStatement &d, const QString &owner);
    void dropRelation(const DropStatement &d, const QString &owner);

    sqlite3 *m_db;
    SessionCore &m_session;
    QHash<QString, RelationInfo> m_relations; // resolved this statement
    QHash<QString, bool> m_visible;
    QStringList m_roles; // the current user's roles, PUBLIC's included; empty until asked
};

} // namespace engine
