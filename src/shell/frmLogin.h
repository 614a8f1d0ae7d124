// The login dialog: collects the parameters of a connection, connects a session with them,
// remembers the connection in the saved list "ConnectionList.prm" and hands the connected
// session back to the main window. Execute is the one entry the program uses; tests build the
// dialog themselves with their own files and drive it through the click handlers.
//
// Saved passwords are kept protected by SecretStore, never in the clear; a value that cannot be
// unprotected (another user's key, a damaged text) reads back empty.
#pragma once

#include "platform/RecordTable.h"
#include "platform/SecretStore.h"
#include "platform/oracle/OraHomes.h"
#include "shell/LoginParams.h"
#include "shell/MessageBox.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// A server text of direct mode, host:port:SID, in its three parts.
struct TServerParts
{
    QString Host;
    QString Port;
    QString SID;
};

// Splits host:port:SID. A text without ':' is all host; without a second ':' the rest is the
// port. A non-empty port is normalised through an integer ("01521" gives "1521"); when it is not
// an integer the split fails with "Invalid port" in *error.
bool SplitServerText(const QString &text, TServerParts *parts, QString *error = nullptr);
// host:port:SID, host:port, host alone, or host::SID when only the port is empty.
QString ComposeServerText(const TServerParts &parts);

// Where the dialog reads and writes: the saved list, the key of the protected passwords and the
// Oracle environment the home and server lists come from.
struct TLoginFiles
{
    QString listFile = QStringLiteral("ConnectionList.prm"); // the current working directory
    QString keyFile = SecretStore::defaultKeyFile();
    OraEnvironment env = OraEnvironment::fromSystem();
};

class TLoginFrm : public QDialog
{
    Q_OBJECT
public:
    // Shows a message box; tests replace it to read the text without a modal loop.
    using MessageBoxFn = TMessageBoxFn;
    // Panel 2 of the main window's status bar: the text and whether the busy icon shows.
    using StatusFn = std::function<void(const QString &text, bool busy)>;

    explicit TLoginFrm(QWidget *parent = nullptr, TLoginFiles files = TLoginFiles());
    ~TLoginFrm() override;

    // Shows the dialog modally and returns its parameters; a cancelled or failed dialog returns
    // empty parameters (Session null).
    static TLoginParams Execute(QWidget *parent = nullptr);
    // The main window routes the connect progress to its status bar through this.
    static void SetStatusSink(StatusFn sink);

    // Everything Execute does between creating the dialog and showing it: the home and server
    // lists, the details layout for the current state and the saved list.
    void Prepare();
    void SetMessageBox(MessageBoxFn fn) { m_messageBox = std::move(fn); }
    // Yes/No questions (tests answer them); unset, a message box asks.
    using QuestionFn = std::function<bool(QWidget *parent, const QString &text)>;
    void SetQuestion(QuestionFn fn) { m_question = std::move(fn); }

    const TLoginParams &LoginParams() const { return m_params; }
    RecordTable *vConnectionList() const { return m_list.get(); }

    // Event handlers, public so that tests drive the dialog as a user would.
    void btnConnectClick();
    void btnCancelClick();
    void cbNetClick();
    void cbDetailClick();
    void vConnectionListAfterScroll();

private:
    void buildControls();
    void applyLanguageAndVisualOptions(); // the hook for the interface language and visual options
    void fillHomes();
    void fillServerLists();
    void applyDetailsLayout(bool details);
    bool splitIntoDetails();
    void composeFromDetails();
    void loadList();
    void saveConnection();
    void refreshGrid();
    void gridRowChanged(int row);
    void prefillNewcomer();
    QString serverText() const;
    void setStatus(const QString &text, bool busy);
    void showMessage(QMessageBox::Icon icon, const QString &text);

    TLoginFiles m_files;
    SecretStore m_secrets;
    std::unique_ptr<RecordTable> m_list;
    TLoginParams m_params;
    MessageBoxFn m_messageBox;
    QuestionFn m_question;
    bool m_listDamaged = false; // a damaged list file is reported once and never overwritten
    bool m_syncing = false; // the grid and the table are being brought in line

    QGroupBox *gbConnectionInfo = nullptr;
    QLabel *lblServer = nullptr;
    QLabel *lblHome = nullptr;
    QLabel *lblSID = nullptr;
    QLabel *lblUserName = nullptr;
    QLabel *lblPassword = nullptr;
    QComboBox *cboxServer = nullptr;
    QComboBox *cboxHome = nullptr;
    QComboBox *cboxHost = nullptr;
    QComboBox *cboxPort = nullptr;
    QComboBox *cboxSID = nullptr;
    QComboBox *cboxConnectMode = nullptr;
    QLineEdit *edtUserName = nullptr;
    QLineEdit *edtPassword = nullptr;
    QCheckBox *cbNet = nullptr;
    QCheckBox *cbDetail = nullptr;
    QCheckBox *cboxSavePassword = nullptr;
    QTableWidget *grdConnectionList = nullptr;
    QPushButton *btnConnect = nullptr;
    QPushButton *btnCancel = nullptr;
};
