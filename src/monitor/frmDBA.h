// The DBA browser: ten groups of pages over the dynamic performance views and the dictionary
// (System, Top, Memory, Waits, Storage, I/O, Undo, Redo, Temp, Control), each subpage built from
// its entry in OraDBA: its lists, its chart and the detail subpages of its current row. A page is
// read when it is shown or refreshed, on a session of the window's own and on a worker thread;
// nothing is kept between loads.
#pragma once

#include "monitor/OraDBA.h"
#include "shell/MessageBox.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class OraQuery;
class OraSession;
class QAction;
class QComboBox;
class QLabel;
class QLineSeries;
class QMdiSubWindow;
class QTabWidget;
class QTreeWidget;
class TBarConnection;
class TMainFrm;
class TMonitorGrid;
class QChartView;

class TDBAfrm : public QWidget
{
    Q_OBJECT
public:
    // Opens the parameter dialog for "Change Parameter" (a test answers in its place): mode 1 or
    // 2, name, session, SYS_MODIFIABLE, SES_MODIFIABLE, value, deferred.
    using TParameterDialogFn = std::function<bool(QWidget *, int, const QString &, OraSession *,
        const QString &, const QString &, const QString &, bool)>;

    explicit TDBAfrm(QWidget *parent = nullptr);
    ~TDBAfrm() override;

    QMdiSubWindow *Init(TBarConnection *connection, TMainFrm *mainForm);
    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }
    void SetParameterDialog(TParameterDialogFn fn) { m_parameterDialog = std::move(fn); }

    // Shows a group's subpage (which loads it) and loads the detail subpage named, if any.
    void ShowPage(const QString &group, const QString &page, const QString &detail = QString());
    void RefreshClick(); // "Refresh" of the group shown
    void ChangeParameterClick();
    bool ChangeParameterEnabled() const;

    // The views of a page: its grids and lists in the order of its entry, then its details'.
    TMonitorGrid *Grid(const QString &name) const;
    QTreeWidget *List(const QString &name) const;
    QWidget *View(const QString &name) const;
    QChartView *Chart(const QString &group, const QString &page) const;
    QComboBox *Combo(const QString &name) const;
    QString RefreshedText(const QString &group) const;
    QLineSeries *SessionsSeries() const { return m_sessionsSeries; }
    OraSession *Session() const { return m_session.get(); }
    QString LastError() const { return m_lastError; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct TPageView;
    struct TGroupView;
    QWidget *buildGroup(const OraDBA::TGroup &group, TGroupView &view);
    QWidget *buildPage(const OraDBA::TGroup &group, const OraDBA::TPage &page, TGroupView &groupView);
    QWidget *buildView(const OraDBA::TList &list, QWidget *parent, TPageView &page);
    QWidget *buildSystemChart(QWidget *parent);
    void loadGroupPage(int group);
    void loadPage(TPageView &page);
    void loadDetail(TPageView &page);
    QString loadList(const OraDBA::TList &list, const QString &sql, QWidget *view, const QVariantList &binds,
        TPageView &page);
    void fillChart(TPageView &page);
    void fillCards(TPageView &page);
    void feedSystemChart();
    void updateChangeParameter();
    QVariantList pageBinds(const TPageView &page) const;
    TPageView *currentPage();
    bool beginWork();
    void endWork();

    QPointer<TBarConnection> m_connection;
    QPointer<TMainFrm> m_mainForm;
    std::shared_ptr<OraSession> m_session;
    std::unique_ptr<OraQuery> qTemp;
    TMessageBoxFn m_messageBox;
    TParameterDialogFn m_parameterDialog;
    QString m_lastError;
    int m_busy = 0;
    bool m_again = false;
    bool m_closePending = false;
    QTabWidget *m_groups = nullptr;
    std::vector<std::unique_ptr<TGroupView>> m_groupViews;
    QAction *m_changeParameter = nullptr;
    bool m_sessionParameterFocused = false;
    QLineSeries *m_sessionsSeries = nullptr;
    QLineSeries *m_callsSeries = nullptr;
    QChartView *m_systemChart = nullptr;
    qint64 m_lastCalls = -1;
    qint64 m_lastCallsAt = 0;
    int m_ticks = 0;
};
