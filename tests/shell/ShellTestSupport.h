// What the shell's window tests share: the parameters the login dialog hands the main window
// after connecting a user to a LOCAL instance.
#pragma once

#include "platform/oracle/OraSession.h"
#include "shell/LoginParams.h"

#include <exception>

namespace shelltest {

// A connected session in Session, or a null one when the login failed.
inline TLoginParams LocalLogin(const QString &server, const QString &user, const QString &password)
{
    TLoginParams p;
    p.Server = server;
    p.UserName = user;
    p.Password = password;
    p.ConnectString = user + QLatin1Char('/') + password + QLatin1Char('@') + server;
    p.ConnectMode = QStringLiteral("Normal");
    p.Session = std::make_shared<OraSession>();
    p.Session->setConnectString(p.ConnectString);
    try {
        p.Session->connect();
    } catch (const std::exception &) {
        p.Session.reset();
    }
    return p;
}

} // namespace shelltest
