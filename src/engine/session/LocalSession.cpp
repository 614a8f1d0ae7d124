// LocalSession, the session the rest of the program holds: each call goes on to the session's
// SessionCore, which the engine's own code uses directly.
#include "engine/LocalEngine.h"
#include "engine/session/SessionCore.h"

namespace engine {

// Holds one SessionCore from construction to destruction, so the forwarding calls need no null
// check. Nothing is stored, locked or caught at this level: results and exceptions pass through as
// they come. Both forms of env() hand out a reference into the core, which must not be used after
// this object is gone.
LocalSession::LocalSession()
    : m_core(std::make_unique<SessionCore>())
{ }

// Defaulted here, where SessionCore is a complete type, which the unique_ptr needs in order to
// delete it.
LocalSession::~LocalSession() = default;

void LocalSession::login(const QString &path, const QString &user, const QString &password, Mode mode)
{
    m_core->login(path, user, password, mode);
}

void LocalSession::logout()
{
    m_core->logout();
}

bool LocalSession::loggedIn() const
{
    return m_core->loggedIn();
}

QString LocalSession::user() const
{
    return m_core->user();
}

SessionEnv &LocalSession::env()
{
    return m_core->env();
}

const SessionEnv &LocalSession::env() const
{
    return m_core->env();
}

std::unique_ptr<EngineCursor> LocalSession::execute(
    const QString &sql, std::vector<EngineBind> &binds, qint64 *rows)
{
    return m_core->execute(sql, binds, rows);
}

std::unique_ptr<EngineCursor> LocalSession::execute(const QString &sql)
{
    return m_core->execute(sql);
}

void LocalSession::commit()
{
    m_core->commit();
}

bool LocalSession::inTransaction() const
{
    return m_core->inTransaction();
}

void LocalSession::rollback()
{
    m_core->rollback();
}

void LocalSession::interrupt()
{
    m_core->interrupt();
}

QStringList LocalSession::takeOutput(int max)
{
    return m_core->takeOutput(max);
}

} // namespace engine
