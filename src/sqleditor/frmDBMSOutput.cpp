// The DBMS output window. The enable and disable blocks go through ExecSQLAndWait, so only their
// errors reach the user; the polling call runs directly on the connection's session.
#include "sqleditor/frmDBMSOutput.h"

#include "dbaccess/DBQuery.h"
#include "platform/FormSetup.h"
#include "platform/oracle/OraSession.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"
#include "sqleditor/DBMSOutputPanel.h"
#include "sqleditor/EditorIcons.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Only the first caption of the form. Init reads the caption again after PrepareForm, so a
// translated title replaces this one.
const QString kWindowName = QStringLiteral("DBMS Output");

} // namespace

TDBMSOutputFrm::TDBMSOutputFrm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DBMSOutputFrm"));
    setWindowTitle(kWindowName);
    setWindowIcon(EditorIcon(QStringLiteral("utilities-terminal")));

    m_panel = new TDBMSOutputPanel(this);
    m_panel->setObjectName(QStringLiteral("pnlDBMSOutput"));
    // Both functions read m_session and m_messageBox when they are called, not now, so the panel
    // can be wired here although Init and SetMessageBox run later.
    m_panel->SetRunFunction([this](const QString &sql) { ExecSQLAndWait(sql, QString(), m_session.get()); });
    m_panel->SetErrorFunction([this](const QString &text) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, QStringLiteral("Error"), text);
    });
    QToolBar *bar = m_panel->ToolBar();
    bar->addSeparator();
    QAction *close = bar->addAction(EditorIcon(QStringLiteral("window-close")), QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QAction::triggered, this, &TDBMSOutputFrm::btnCloseClick);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("sbDBMSOutput"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusConnection = new QLabel(m_statusBar);
    m_statusConnection->setObjectName(QStringLiteral("pnlConnection"));
    m_statusBar->addWidget(m_statusConnection, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel, 1);
    layout->addWidget(m_statusBar);
}

TDBMSOutputFrm::~TDBMSOutputFrm()
{
    // The panel is a child widget and is deleted only after this class's members, m_session among
    // them, are gone. Stopping the timer first keeps a poll from running in between.
    m_panel->Timer()->stop();
}

QMdiSubWindow *TDBMSOutputFrm::Init(TBarConnection *connection, TMainFrm *mainForm)
{
    PrepareForm(this);
    // Without a session nothing is stored or registered, and the caller gets nullptr. It gets
    // nullptr as well when there is no main form, so that result alone does not mean failure.
    if (!connection || !connection->Session)
        return nullptr;
    // This window shares ownership of the session, while the panel is handed the bare pointer. The
    // shared pointer must therefore be kept for as long as the panel can poll.
    m_session = connection->Session;
    m_panel->SetSession(m_session.get());
    // The form's own caption, as the language has just made it, names the window.
    const QString windowName = windowTitle();
    const QString serverUser = m_session->server() + QLatin1Char('/') + m_session->userName();
    setWindowTitle(serverUser + QStringLiteral(" - ") + windowName);
    m_statusConnection->setText(serverUser);
    QMdiSubWindow *frame = nullptr;
    if (mainForm) {
        // Disconnect leaves this window open; it does not count as a user of the connection.
        frame = mainForm->RegisterConnectionWindow(this, connection, windowName, false);
        frame->setWindowIcon(windowIcon());
        frame->resize(640, 420);
    }
    return frame;
}

QString TDBMSOutputFrm::StatusText() const
{
    return m_statusConnection->text();
}

void TDBMSOutputFrm::btnCloseClick()
{
    // The disable block runs while the window still holds the session, and the call waits for it
    // before the close begins.
    ExecSQLAndWait(TDBMSOutputPanel::DisableSQL(), QString(), m_session.get());
    // Inside the MDI area the frame is the window to close, and it passes the close on to this
    // widget. Without a main form this widget is closed directly.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TDBMSOutputFrm::closeEvent(QCloseEvent *event)
{
    // A closed widget may live on for a while, so polling ends here and does not wait for the
    // destructor.
    m_panel->Timer()->stop();
    QWidget::closeEvent(event);
}
