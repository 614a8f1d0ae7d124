// The DBMS output window of a connection: switches the DBMS_OUTPUT buffer of the connection's
// own session on and off and polls it, so that the lines PL/SQL code writes on that session (run
// by the schema browser or the stored-code runner) appear here.
#pragma once

#include "shell/MessageBox.h"

#include <QWidget>

#include <memory>

class OraSession;
class QLabel;
class QMdiSubWindow;
class QStatusBar;
class TBarConnection;
class TDBMSOutputPanel;
class TMainFrm;

class TDBMSOutputFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TDBMSOutputFrm(QWidget *parent = nullptr);
    ~TDBMSOutputFrm() override;

    // Keeps the connection's session, takes the caption server + "/" + user + " - DBMS Output"
    // and enters the main window's window list.
    QMdiSubWindow *Init(TBarConnection *connection, TMainFrm *mainForm);

    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }

    // "Close": switches the output off on the session, then closes the window.
    void btnCloseClick();

    TDBMSOutputPanel *Output() const { return m_panel; }
    OraSession *Session() const { return m_session.get(); }
    QString StatusText() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::shared_ptr<OraSession> m_session;
    TMessageBoxFn m_messageBox;
    TDBMSOutputPanel *m_panel = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusConnection = nullptr;
};
