// The database search window ("Find in DB"): looks for a text in object names, column names and
// stored source across the schemas the user selects. The query comes from
// BuildDatabaseSearchSQL and runs as a statement job on the connection's session, so the window
// (and every other) stays responsive while the dictionary is searched; the rows appear in the
// result grid, an error in an error box, and the window stays open either way.
#pragma once

#include "shell/MessageBox.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class OraQuery;
class OraSession;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QPushButton;
class QStatusBar;
class QTableView;
class TBarConnection;
class TDataSetModel;
class TDBQuery;
class TMainFrm;

class TFindInDBFrm : public QWidget
{
    Q_OBJECT
public:
    // Shows a message box; tests replace it to read the text without a modal loop.
    using MessageBoxFn = TMessageBoxFn;

    explicit TFindInDBFrm(QWidget *parent = nullptr);
    ~TFindInDBFrm() override;

    // The initialiser: keeps the connection's session and name, takes the caption
    // server + "/" + user + " - Find in DB", enters the main window's window list and fills the
    // schema list from the session. Returns the window's frame in the main window's area.
    QMdiSubWindow *Init(TBarConnection *connection, TMainFrm *mainForm);

    void SetMessageBox(MessageBoxFn fn) { m_messageBox = std::move(fn); }

    // Event handlers, public so that tests drive the window as a user would.
    void btnSearchClick();
    void btnCloseClick();

    bool Searching() const { return m_job != nullptr; }
    QString ConnectionName() const { return m_connectionName; }
    TDataSetModel *ResultModel() const { return m_model; }
    OraSession *Session() const { return m_session.get(); }

Q_SIGNALS:
    void searchFinished(); // after the rows or the error of a search were shown

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void fillSchemaList();
    void searchDone();
    void connectionChanged(bool connected);
    void fitColumns();
    void showRowCount();
    void showMessage(QMessageBox::Icon icon, const QString &text);

    std::shared_ptr<OraSession> m_session;
    QString m_connectionName;
    QString m_windowName; // the caption in the interface language
    std::unique_ptr<TDBQuery> m_job;
    std::unique_ptr<OraQuery> m_result; // qResult: the rows the grid shows
    MessageBoxFn m_messageBox;

    QLineEdit *edtSearchText = nullptr;
    QGroupBox *gbObjectOptions = nullptr;
    QCheckBox *chkObjectNames = nullptr;
    QCheckBox *chkColomnNames = nullptr;
    QCheckBox *chkProcedureSource = nullptr;
    QComboBox *cbTextPositions = nullptr;
    QListWidget *lboxSchema = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnClose = nullptr;
    QGroupBox *gbResult = nullptr;
    QTableView *grdResult = nullptr;
    TDataSetModel *m_model = nullptr;
    QStatusBar *sbFind = nullptr;
    QLabel *m_statusConnection = nullptr;
    QLabel *m_statusSearch = nullptr;
};
