// One open database connection: a two-state button of the main window's connections bar that
// carries the connection's session and the login parameters that produced it. The pressed button
// is the active connection; every connection-bound window is opened for it and remembers the
// button's name (user name + a run-wide counter, e.g. SCOTT1) to find its connection again.
#pragma once

#include "shell/LoginParams.h"

#include <QString>
#include <QToolButton>

#include <memory>

class OraSession;

class TBarConnection : public QToolButton
{
    Q_OBJECT
public:
    explicit TBarConnection(QWidget *parent = nullptr);
    ~TBarConnection() override;

    // Sets the session up from the parameters and connects it. 0 on success; 1 with the error
    // text in LastError otherwise. Never throws.
    int Connect(const TLoginParams &params);
    // Makes the session the connection's own and connects it when it is not yet connected; a
    // failure goes to LastError.
    void AttachSession(std::shared_ptr<OraSession> session);

    std::shared_ptr<OraSession> Session; // shared with the windows that use it
    QString LastError; // of the last failed connect, empty after a good one
    TLoginParams LoginParams; // as given to Connect or registered by the main window
    int UseCount = 0; // connection-bound windows opened for this connection

    // The bar item's settings the registry gives every connection button: all of them share
    // one group, so pressing one releases the others.
    int Category = 2;
    int GroupIndex = 9;
};
