// The connection button: the session setup of a connect and the attaching of a session that the
// login dialog connected.
#include "shell/OraBarConn.h"

#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <exception>

namespace {

// Only the three texts of the login dialog change the mode; anything else keeps the session's.
void applyConnectMode(OraSession &session, const QString &mode)
{
    if (mode == QLatin1String("Normal"))
        session.setConnectMode(ConnectMode::Normal);
    else if (mode == QLatin1String("SysDBA"))
        session.setConnectMode(ConnectMode::SysDBA);
    else if (mode == QLatin1String("SysOper"))
        session.setConnectMode(ConnectMode::SysOper);
}

// Connects the session; the error text, or an empty text on success.
QString connectSession(OraSession &session)
{
    try {
        session.setLoginPrompt(false);
        session.connect();
        return QString();
    } catch (const OraError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

} // namespace

TBarConnection::TBarConnection(QWidget *parent)
    : QToolButton(parent)
    , Session(std::make_shared<OraSession>())
{
    setCheckable(true);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

TBarConnection::~TBarConnection() = default;

int TBarConnection::Connect(const TLoginParams &params)
{
    LoginParams = params;
    LastError.clear();
    if (!Session)
        Session = std::make_shared<OraSession>();
    Session->setServer(params.Server);
    Session->setUserName(params.UserName);
    Session->setPassword(params.Password);
    // An empty connect string would blank the parts just set.
    if (!params.ConnectString.isEmpty())
        Session->setConnectString(params.ConnectString);
    Session->setHomeName(params.HomeName);
    applyConnectMode(*Session, params.ConnectMode);
    LastError = connectSession(*Session);
    return LastError.isEmpty() ? 0 : 1;
}

void TBarConnection::AttachSession(std::shared_ptr<OraSession> session)
{
    Session = std::move(session);
    if (Session && !Session->connected())
        LastError = connectSession(*Session);
}
