// The parameters of one connection, as the login dialog fills them and the main window keeps
// them with the connection it registers. Copied by value; the session is shared.
#pragma once

#include "platform/oracle/OraSession.h"

#include <QString>

#include <memory>

struct TLoginParams {
    QString Server;        // a TNS alias, host:port:SID in direct mode, LOCAL or LOCAL:<file>
    QString UserName;      // as typed
    QString Password;      // as typed; never written anywhere in the clear
    QString ConnectString; // UserName + "/" + Password + "@" + Server
    QString HomeName;      // the text of the Oracle home selector
    QString ConnectMode;   // "Normal", "SysDBA" or "SysOper"
    std::shared_ptr<OraSession> Session; // connected; empty when the login was cancelled or failed
};
