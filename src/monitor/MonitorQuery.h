// What every monitor window stands on: a session of its own, opened with the login of the
// connection it was opened for (so its reads never wait on, or take part in, the user's
// transaction), and statements run on a worker thread while the window waits in a local event
// loop (other windows and timers go on meanwhile).
//
// A query opened here is fetched to its last row on the worker, so a grid over it never goes
// back to the server from the user-interface thread. Grids are detached from a query while it
// runs: a dataset signals its changes on the thread that changes it.
#pragma once

#include "shell/MessageBox.h"

#include <QString>

#include <functional>
#include <memory>

class OraQuery;
class OraSession;
class TBarConnection;

// A new session with the connection's login, connected; nullptr with the reason in *error.
std::shared_ptr<OraSession> OpenMonitorSession(const TBarConnection *connection, QString *error);

// Runs work on a worker thread and waits for it in a local event loop. An OraError (or any other
// exception) thrown by work comes back as its message; empty on success.
QString RunOnWorker(const std::function<void()> &work);

// Opens the query (its text and binds already set) and fetches every row, on a worker.
QString OpenOnWorker(OraQuery &query);
// Runs one statement without result set on the session, on a worker.
QString ExecuteOnWorker(OraSession *session, const QString &sql);

// Where the monitor windows show a message when the window has no function of its own: the
// installed one (a test's recorder), else a modal box.
void SetMonitorMessageBox(TMessageBoxFn fn);
void ShowMonitorMessage(
    const TMessageBoxFn &own, QWidget *parent, QMessageBox::Icon icon, const QString &text);
