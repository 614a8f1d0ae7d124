// What the units of the storage and security DDL share behind StorageDdl.h: the parser of
// their statements and the runner that carries them out. Both are one class each, declared
// here; StorageDdl.cpp holds the dispatch and the parts every kind uses, and each kind of
// object has a unit of its own for its grammar and its execution (TablespaceDdl.cpp,
// RollbackSegmentDdl.cpp, DirectoryDdl.cpp, DbLinkDdl.cpp, RoleDdl.cpp, ProfileDdl.cpp).
#pragma once

#include "engine/ddl/StorageDdl.h"

#include "engine/catalog/CatalogStamps.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/sql/SqlLexer.h"
#include "engine/sql/SqlStatement.h"
#include "engine/sql/TokenCursor.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <vector>

struct sqlite3;

namespace engine {

struct SessionEnv;

namespace storageddl {

// ---------------------------------------------------------------- parser

// The parser reads through the one token cursor; its own rules are the end of a statement (the
// end or ";"), ORA-00905 for any missing keyword, and the error each clause gives for what it
// cannot take (setBad, bad).
class StorageParser : public TokenCursor
{
public:
    StorageParser(const std::vector<Token> &t, size_t i)
        : TokenCursor(t, i)
    { }

    bool parse(StorageStatement &s);
    void defaultRoles(CreateUser &u);

private:
    bool atStatementEnd() const { return atEnd() || op(";"); }
    void expect(const char *w) { expectWord(w, 905, "missing keyword"); }
    [[noreturn]] void bad() const { fail(m_badCode, m_badText); }
    void setBad(int code, const char *text)
    {
        m_badCode = code;
        m_badText = QString::fromLatin1(text);
    }
    void end()
    {
        if (!atStatementEnd())
            bad();
    }

    QString objectName(int code, const char *text, int maxLength = 128);
    QString linkName();
    QString stringLiteral();
    qint64 integer();
    qint64 size();
    FileSpec fileSpec(bool withSize);
    void autoextend(FileSpec &f);
    StorageClause storageClause();
    void fileList(StorageStatement &s);

    // One parser a kind (TablespaceDdl.cpp, DirectoryDdl.cpp ...): each looks at the words after
    // the verb and, when the statement is of its kind, reads it to its end and returns true.
    bool tablespace(StorageStatement &s);
    bool directory(StorageStatement &s);
    bool rollbackSegment(StorageStatement &s);
    bool databaseLink(StorageStatement &s);
    bool role(StorageStatement &s);
    bool profile(StorageStatement &s);

    bool createTablespace(StorageStatement &s);
    void alterTablespace(StorageStatement &s);
    bool alterDatabase(StorageStatement &s);
    void dropTablespace(StorageStatement &s);
    void defaultClause(StorageStatement &s, bool compressFor);
    void rollbackSegmentClauses(StorageStatement &s);
    void linkClauses(StorageStatement &s);
    void containerClause();

    int m_badCode = 922;
    QString m_badText = QStringLiteral("missing or invalid option");
};

// ---------------------------------------------------------------- execution

class StorageRunner
{
public:
    StorageRunner(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env)
        : m_db(db)
        , m_catalog(catalog)
        , m_env(env)
    { }

    void run(const StorageStatement &s);

private:
    void need(const char *privilege)
    {
        if (!m_catalog.hasSystemPrivilege(QString::fromLatin1(privilege)))
            fail(1031, QStringLiteral("insufficient privileges"));
    }
    QVariant value(const QString &sql, const QVariantList &binds = {})
    {
        return queryValue(m_db, sql, binds);
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        SqlStmt st(m_db, sql);
        for (int i = 0; i < binds.size(); ++i)
            st.bind(i + 1, binds[i]);
        st.run();
    }
    qint64 newObjectId() { return engine::newObjectId(m_db); }
    void recordObject(qint64 id, const QString &owner, const QString &name, const QString &type)
    {
        const QString t = catalogTime();
        exec(QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, "
                            "created, last_ddl_time, timestamp) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, owner, name, type, t, t, t});
    }
    QString tablespaceContents(const QString &name)
    {
        const QVariant c = value(
            QStringLiteral("SELECT contents FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {name});
        if (!c.isValid())
            fail(959, QStringLiteral("tablespace '%1' does not exist").arg(name));
        return c.toString();
    }
    // The number a new rollback segment takes, and the first data file of a tablespace.
    qint64 nextRollbackSegmentId()
    {
        return value(QStringLiteral("SELECT coalesce(max(segment_id), 0) + 1 FROM \"vm$rollback_segs\""))
            .toLongLong();
    }
    QVariant firstDataFile(const QString &tablespace)
    {
        return value(
            QStringLiteral(
                "SELECT min(file_id) FROM \"vm$datafiles\" WHERE tablespace_name = ? AND file_type = 'DATA'"),
            {tablespace});
    }
    void addFile(const QString &tablespace, const FileSpec &f, bool temp, bool bigfile);

    void tablespace(const StorageStatement &s);
    void createTablespace(const StorageStatement &s);
    void alterTablespace(const StorageStatement &s);
    void dropTablespace(const StorageStatement &s);
    void dataFile(const StorageStatement &s);
    void rollbackSegment(const StorageStatement &s);
    void directory(const StorageStatement &s);
    void databaseLink(const StorageStatement &s);
    void role(const StorageStatement &s);
    void profile(const StorageStatement &s);

    sqlite3 *m_db;
    LocalCatalog &m_catalog;
    const SessionEnv &m_env;
};

// The DEFAULT profile's limits, written when missing (ProfileDdl.cpp).
void installProfileDefaults(sqlite3 *db);
// SYSTEM_PRIVILEGE_MAP's rows, written when missing (RoleDdl.cpp).
void installSystemPrivilegeMap(sqlite3 *db);

} // namespace storageddl
} // namespace engine
