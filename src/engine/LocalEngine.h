// The LOCAL instance as the rest of the program sees it: an Oracle-dialect database kept in one
// SQLite file, its sessions, their binds and cursors, and the one error they throw.
//
// One LocalInstance object exists per database file in a process; sessions on the same file
// share it. Every session has its own SQLite connection (WAL), so sessions see only each
// other's committed work, as Oracle sessions do. Sequences live in a companion file
// ("<file>-seq") with a connection of their own: NEXTVAL is never undone by a rollback and
// never waits on another session's transaction, as in Oracle.
//
// This is the engine's only public header. The syntax tree, the translator, the catalog and
// SQLite stay behind it: the instance and the session keep their workings in InstanceCore and
// SessionCore (session/), which the engine's own code and its tests use directly.
#pragma once

#include "engine/core/EngineError.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/SessionEnv.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace engine {

class InstanceCore;
class SessionCore;

class LocalInstance
{
public:
    // The instance of a file, created (catalog, SYS, seed scripts) when the file is new.
    static std::shared_ptr<LocalInstance> open(const QString &path);
    ~LocalInstance();

    QString path() const;
    static QString defaultPath(); // the user's data folder
    static QString versionText(); // V$VERSION's banner
    // Process-wide SQLite settings the instance runs with (no memory statistics, so no global
    // lock on every allocation). Takes effect only before the process's first SQLite call;
    // open() calls it, and a program that opens SQLite itself first calls it earlier.
    static void configureSqlite();

    // The engine's own side of the instance: sequences and the sessions' shared state.
    InstanceCore &core() const { return *m_core; }

private:
    explicit LocalInstance(const QString &path);

    std::unique_ptr<InstanceCore> m_core;
};

struct EngineBind
{
    QString name; // upper case, without the colon
    QVariant value;
    OraType type; // Unknown: from the value
    bool out = false;
};

class EngineCursor
{
public:
    virtual ~EngineCursor() = default;
    virtual const QList<ResultColumn> &columns() const = 0;
    virtual bool fetch(int max, std::vector<std::vector<QVariant>> *rows) = 0; // false once done
};

// A REF CURSOR a block hands back through a host bind: a bind it OPENs FOR a query, assigns a
// cursor variable to, or passes as a SYS_REFCURSOR OUT argument comes back holding a cursor
// value (a HostCursorRef in the QVariant). LOCAL reads a cursor's rows at OPEN, so the value
// carries the rows the block has not fetched.
struct HostCursor;
using HostCursorRef = std::shared_ptr<HostCursor>;
bool isRefCursor(const QVariant &value);
// The rows of a cursor value, fetched from where the block left off. Throws ORA-24338 for a
// value that holds no cursor or one never opened, ORA-01001 for a cursor closed already.
std::unique_ptr<EngineCursor> openRefCursor(const QVariant &value);

class LocalSession
{
public:
    enum class Mode { Normal, SysDba, SysOper };

    LocalSession();
    ~LocalSession();
    LocalSession(const LocalSession &) = delete;
    LocalSession &operator=(const LocalSession &) = delete;

    // Throws EngineError: ORA-01017 for a wrong user or password, ORA-28000 for a locked
    // account, ORA-01031 for SYSDBA/SYSOPER without the privilege.
    void login(const QString &path, const QString &user, const QString &password, Mode mode = Mode::Normal);
    void logout();
    bool loggedIn() const;
    QString user() const;
    SessionEnv &env();
    const SessionEnv &env() const;

    // Runs one statement; a query returns its cursor (fetching on demand), anything else
    // returns null and sets *rows. OUT binds are written back. Throws EngineError.
    std::unique_ptr<EngineCursor> execute(
        const QString &sql, std::vector<EngineBind> &binds, qint64 *rows = nullptr);
    std::unique_ptr<EngineCursor> execute(const QString &sql);
    void commit();
    void rollback();
    bool inTransaction() const; // any thread
    void interrupt(); // any thread

    // DBMS_OUTPUT of this session.
    QStringList takeOutput(int max);

    // The engine's own side of the session (its connection, catalog, statement cache), for the
    // engine's tests.
    SessionCore &core() { return *m_core; }

private:
    std::unique_ptr<SessionCore> m_core;
};

} // namespace engine

Q_DECLARE_METATYPE(engine::HostCursorRef)
