// The database status window of a connection: a one-row summary of the instance (name, version,
// start, sessions, locks, blocked sessions, log mode, sizes) and a pie chart of the SGA's parts,
// read on a session of the window's own.
#pragma once

#include "shell/MessageBox.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class OraQuery;
class OraSession;
class QChart;
class QChartView;
class QLabel;
class QMdiSubWindow;
class QPieSeries;
class QTreeWidget;
class TBarConnection;
class TMainFrm;

class TDatabaseStatusFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TDatabaseStatusFrm(QWidget *parent = nullptr);
    ~TDatabaseStatusFrm() override;

    QMdiSubWindow *Init(TBarConnection *connection, TMainFrm *mainForm);
    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }
    void Refresh();

    QTreeWidget *Details() const { return m_details; }
    QPieSeries *Pie() const { return m_pie; }
    QChartView *ChartView() const { return m_chartView; }
    QString StatusText(int panel) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<TBarConnection> m_connection;
    QPointer<TMainFrm> m_mainForm;
    std::shared_ptr<OraSession> m_session;
    std::unique_ptr<OraQuery> qTemp;
    std::unique_ptr<OraQuery> qStatus;
    TMessageBoxFn m_messageBox;
    bool m_busy = false;
    bool m_closePending = false;
    QTreeWidget *m_details = nullptr;
    QChartView *m_chartView = nullptr;
    QPieSeries *m_pie = nullptr;
    QLabel *m_status[2] = {};
};
