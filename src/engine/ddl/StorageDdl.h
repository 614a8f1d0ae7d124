// The storage and security objects of the LOCAL instance: tablespaces with their data and temp
// files, rollback segments, directories, database links, roles and profiles. Their DDL is parsed
// here from the statement's tokens as strictly as Oracle's grammar, recorded in catalog tables of
// their own (vm$tablespaces, vm$datafiles, vm$rollback_segs, vm$directories, vm$db_links,
// vm$role_passwords, vm$profiles, vm$system_privilege_map) and read back through the dictionary
// views of dictionary/StorageViews.cpp. Storage and file options cannot act physically; they are
// recorded. One unit a kind of object carries out the statements (see StorageDdlInternal.h).
#pragma once

#include "engine/sql/SqlLexer.h"
#include "engine/sql/SqlStatement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;

namespace engine {

class LocalCatalog;
struct SessionEnv;

// One file of a DATAFILE / TEMPFILE clause, or of ALTER DATABASE DATAFILE.
struct FileSpec
{
    QString name;
    std::optional<qint64> size; // bytes
    bool reuse = false;
    std::optional<bool> autoextend;
    std::optional<qint64> next; // bytes
    std::optional<qint64> maxSize; // bytes; -1: UNLIMITED
};

// STORAGE ( ... ) of rollback segments and DEFAULT STORAGE of tablespaces.
struct StorageClause
{
    std::optional<qint64> initial, next, minExtents, maxExtents, pctIncrease,
        optimal; // maxExtents -1: UNLIMITED
    bool optimalNull = false;
};

struct StorageStatement
{
    enum Object {
        Tablespace,
        DataFile,
        RollbackSegment,
        Directory,
        DatabaseLink,
        Role,
        Profile,
        DefaultRole
    };
    enum Verb { Create, Alter, Drop };
    Object object = Tablespace;
    Verb verb = Create;
    QString name;
    bool isPublic = false, orReplace = false, shared = false;

    // Tablespaces
    bool bigfile = false;
    QString contents = QStringLiteral("PERMANENT"); // TEMPORARY, UNDO
    bool tempFiles = false; // TEMPFILE rather than DATAFILE
    std::vector<FileSpec> files;
    std::optional<qint64> blockSize;
    QString logging; // LOGGING, NOLOGGING
    std::optional<bool> forceLogging;
    QString status; // ONLINE, OFFLINE, READ ONLY, READ WRITE
    QString extentManagement; // LOCAL, DICTIONARY
    QString allocationType; // SYSTEM, UNIFORM
    std::optional<qint64> uniformSize;
    QString segmentSpace; // AUTO, MANUAL
    QString compression; // ENABLED, DISABLED
    QString retention; // GUARANTEE, NOGUARANTEE
    std::optional<StorageClause> storage;
    // ALTER TABLESPACE / ALTER DATABASE DATAFILE / ALTER ROLLBACK SEGMENT: what else it does
    QString action; // ADD FILE, RENAME, BEGIN BACKUP, END BACKUP, COALESCE, RESIZE, SHRINK, DROP FILE
    QString newName;
    bool includingContents = false, andDatafiles = false, cascadeConstraints = false;

    // Rollback segments, directories, links
    QString tablespace;
    QString path; // directory path
    QString connectUser; // empty: none; CURRENT_USER for CONNECT TO CURRENT_USER
    std::optional<QString> password; // links and roles: IDENTIFIED BY
    QString host; // USING '...'
    bool notIdentified = false;

    // Profiles: resource name and limit text (UNLIMITED, DEFAULT, a number, a function name)
    QList<QPair<QString, QString>> limits;
    bool cascade = false;

    // ALTER USER ... DEFAULT ROLE
    bool allRoles = false, noRoles = false;
    QStringList roles; // the roles named, or the exceptions of ALL EXCEPT
};

// Parses a statement of this unit's kinds starting at tokens[i]; false (i untouched) when the
// statement is of another kind. On success i stands after the statement's last token.
bool parseStorageStatement(const std::vector<Token> &tokens, size_t &i, Statement &st);

// The DEFAULT ROLE clause of ALTER USER, after DEFAULT ROLE has been read.
void parseDefaultRoleClause(const std::vector<Token> &tokens, size_t &i, CreateUser &u);

// Runs a parsed statement inside the caller's write transaction; throws EngineError.
void runStorageStatement(
    sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const StorageStatement &s);

// CREATE USER / ALTER USER: the profile, tablespaces and default roles it names must exist
// (ORA-02380, ORA-00959, ORA-01919); applies DEFAULT ROLE. Runs after the user row is written.
void applyUserStorageOptions(sqlite3 *db, const CreateUser &u);

// DROP USER: the user's private database links go with CASCADE (ORA-01922 without it).
void dropUserStorageObjects(sqlite3 *db, const QString &user, bool cascade);

// Creates this unit's catalog tables and fixed rows when missing (files of older builds too),
// then its dictionary views.
void installStorageDictionary(sqlite3 *db, qint64 &nextId);

} // namespace engine
