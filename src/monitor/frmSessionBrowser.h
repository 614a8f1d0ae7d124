// The session browser: the user sessions of the instance behind one connection, with ten detail
// pages for the selected one (general data, current statement with its plan, open cursors,
// statistics, waits, events, I/O, server process, locks, objects accessed), a refresh on demand
// or on a timer, and kill or disconnect of the selected session.
//
// The window reads on a session of its own, on a worker thread, so a slow view never freezes the
// program and an explain never touches the user's transaction. A refresh finds the selected
// session again by SID and SERIAL#, never by its place in the list.
#pragma once

#include "monitor/OraSessions.h"
#include "shell/MessageBox.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class OraSession;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class QTreeWidget;
class TBarConnection;
class TMainFrm;
class TMonitorGrid;

class TSessionBrowserFrm : public QWidget
{
    Q_OBJECT
public:
    using TConfirmFn = std::function<bool(QWidget *parent, const QString &text)>;

    explicit TSessionBrowserFrm(QWidget *parent = nullptr);
    ~TSessionBrowserFrm() override;

    // Opens the window's session, takes the caption server + "/" + user + " - Session Browser",
    // enters the main window's window list and refreshes. nullptr when the session failed (the
    // reason was shown).
    QMdiSubWindow *Init(TBarConnection *connection, TMainFrm *mainForm);

    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }
    void SetConfirm(TConfirmFn fn) { m_confirm = std::move(fn); }

    void Refresh();
    // Kill ("Kill Session (Immediate)") or disconnect ("Kill Session (Post Transactional)") the
    // selected session after a question that names its SID and SERIAL#.
    void KillSession(bool immediate);
    void SetAutoRefresh(bool on, int seconds);
    void SetFilter(const QString &text);
    // Selects the listed session with this SID; false when it is not listed.
    bool SelectSession(const QString &sid);
    void ShowPage(const QString &pageName);
    void ShowInnerPage(const QString &pageName); // of "Current Statement" or "Open Cursors"

    TMonitorGrid *Sessions() const { return m_users; }
    TMonitorGrid *DetailGrid(const QString &pageName) const;
    QTreeWidget *DetailsList() const { return m_details; }
    QTreeWidget *PlanTree() const { return m_plan; }
    QTreeWidget *InformationList() const { return m_information; }
    QTextEdit *StatementText() const { return m_sqlText; }
    QListWidget *Cursors() const { return m_cursors; }
    QString StatusText(int panel) const;
    QString SelectedSID() const;
    QString SelectedSerial() const;
    OraSession *Session() const { return m_session.get(); }
    QTimer *RefreshTimer() const { return m_timer; }
    bool Busy() const { return m_busy > 0; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *newGridPage(const QString &pageName, const QString &gridName, const QStringList &columns);
    void buildToolBar(QWidget *bar);
    QWidget *buildGeneralPage();
    QWidget *buildStatementPage();
    QWidget *buildCursorsPage();
    void loadActivePage();
    void loadGeneral();
    void loadStatement();
    void loadStatementInformation(const QString &sid);
    void loadCursors();
    void loadCursorDetail();
    void explainInto(const QString &text);
    QString statementText(const QString &hash, const QString &user, const QString &sid);
    void applyFilter();
    void showError(const QString &text);
    void listFieldsClick();
    bool beginWork();
    void endWork();
    void guarded(const std::function<void()> &work);

    QPointer<TBarConnection> m_connection;
    QPointer<TMainFrm> m_mainForm;
    std::shared_ptr<OraSession> m_session;
    TMessageBoxFn m_messageBox;
    TConfirmFn m_confirm;
    int m_busy = 0;
    bool m_again = false;
    bool m_closePending = false;
    bool m_loadingList = false;

    TMonitorGrid *m_users = nullptr;
    QTabWidget *m_pages = nullptr;
    QTabWidget *m_statementPages = nullptr;
    QTabWidget *m_cursorPages = nullptr;
    QTreeWidget *m_details = nullptr;
    QTextEdit *m_sqlText = nullptr;
    QTreeWidget *m_plan = nullptr;
    QTreeWidget *m_information = nullptr;
    QListWidget *m_cursors = nullptr;
    std::unique_ptr<class OraQuery> m_openCursors;
    QTextEdit *m_cursorText = nullptr;
    QTreeWidget *m_cursorPlan = nullptr;
    QTreeWidget *m_cursorInformation = nullptr;
    QLabel *m_cursorCount = nullptr;
    QList<QLabel *> m_generalValues;
    QStringList m_generalFields;
    QSpinBox *m_refreshSeconds = nullptr;
    QAction *m_autoRefresh = nullptr;
    QLineEdit *m_filter = nullptr;
    QTimer *m_timer = nullptr;
    QLabel *m_status[2] = {};
};
