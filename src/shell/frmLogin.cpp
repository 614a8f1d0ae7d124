// The login dialog. The saved list is an in-memory table written whole after every successful
// connection; the grid shows its rows and moving between them copies a row into the fields.
#include "shell/frmLogin.h"

#include "dbaccess/Translate.h"
#include "platform/FormSetup.h"
#include "platform/oracle/OraDriver.h"
#include "platform/oracle/OraError.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// A loaded list file must hold every one of these names or hasListFields turns it down, so
// renaming one makes the lists users already have count as damaged.
const QString fUserName = QStringLiteral("USER_NAME");
const QString fPassword = QStringLiteral("PASSWORD");
const QString fDatabaseName = QStringLiteral("DATABASE_NAME");
const QString fLastConnectionTime = QStringLiteral("LAST_CONNECTION_TIME");
const QString fConnectMode = QStringLiteral("CONNECT_MODE");

// The password field holds the protected text, so it needs far more room than the 20
// characters of a password itself.
constexpr int ProtectedPasswordSize = 200;
// Minimum heights of the group box in pixels; the details layout gets 27 more for its SID row.
constexpr int GroupHeight = 110;
constexpr int GroupHeightDetails = 137;

// The sink is shared by all dialogs, because it is set before a dialog exists and outlives each
// one. Returning a reference lets SetStatusSink assign to it and setStatus call it. It is empty
// until set.
TLoginFrm::StatusFn &statusSink()
{
    static TLoginFrm::StatusFn sink;
    return sink;
}

// The one definition of the table's layout: the constructor sets it up, hasListFields checks
// loaded files against it, and loadList falls back to it after a bad file.
QList<FieldDef> listFields()
{
    return {
        {fUserName, FieldType::String, 30},
        {fPassword, FieldType::String, ProtectedPasswordSize},
        {fDatabaseName, FieldType::String, 30},
        {fLastConnectionTime, FieldType::String, 30},
        {fConnectMode, FieldType::String, 30},
    };
}

// Only missing fields count. Extra fields or another field order pass, since the dialog reaches
// its values by field name.
bool hasListFields(const RecordTable &table)
{
    for (const FieldDef &f : listFields())
        if (!table.hasField(f.name))
            return false;
    return true;
}

// The comparison is exact in case, so "orcl" and "ORCL" become two entries.
void addUnique(QComboBox *box, const QString &item)
{
    if (box->findText(item, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        box->addItem(item);
}

// A check box whose caption stands left of the box, as the captions ending in " :" expect.
QCheckBox *captionLeftCheckBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// NoInsert keeps Enter in an editable box from adding the typed text to its list; the lists hold
// only what the code puts there.
QComboBox *comboBox(const QString &name, bool editable, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

QLabel *label(const QString &name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// With "dbhost:01521:ORCL" the first colon is at 6, the rest is "01521:ORCL" with its colon at 5,
// and the parts are dbhost, 1521 and ORCL. Everything after the second colon goes to SID, further
// colons included. On failure Host and SID may already be filled, so callers look at the result
// before using the parts.
bool SplitServerText(const QString &text, TServerParts *parts, QString *error)
{
    *parts = TServerParts();
    if (text.isEmpty())
        return true;
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    // A name without a colon, such as LOCAL or a TNS alias, travels whole in Host, and
    // ComposeServerText gives it back unchanged.
    if (first < 0) {
        parts->Host = text;
        return true;
    }
    parts->Host = text.left(first);
    const QString rest = text.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char(':'));
    QString port = second < 0 ? rest : rest.left(second);
    if (second >= 0)
        parts->SID = rest.mid(second + 1);
    // An empty port is valid and stays empty, which is how host::SID keeps its two colons on the
    // way back.
    if (!port.isEmpty()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok) {
            if (error)
                *error = TranslateString(QStringLiteral("strInvalidPort"), QStringLiteral("Invalid port"));
            return false;
        }
        port = QString::number(number);
    }
    parts->Port = port;
    return true;
}

// Built from the right, adding a colon only when something follows it. Host h with SID ORCL and no
// port grows ":ORCL", then "::ORCL", then "h::ORCL"; with port 1521 and no SID it becomes
// "h:1521"; a host alone gets no colon.
QString ComposeServerText(const TServerParts &parts)
{
    QString text = parts.SID;
    if (!text.isEmpty())
        text.prepend(QLatin1Char(':'));
    text.prepend(parts.Port);
    if (!text.isEmpty())
        text.prepend(QLatin1Char(':'));
    return parts.Host + text;
}

// m_secrets reads its path from m_files, not from the moved-out argument, so m_files must stay
// declared before m_secrets in the class.
TLoginFrm::TLoginFrm(QWidget *parent, TLoginFiles files)
    : QDialog(parent)
    , m_files(std::move(files))
    , m_secrets(m_files.keyFile)
    , m_list(std::make_unique<RecordTable>())
{
    setObjectName(QStringLiteral("LoginFrm"));
    setWindowTitle(QStringLiteral("Login Database"));
    m_list->setObjectName(QStringLiteral("vConnectionList"));
    m_list->setFieldDefs(listFields());
    buildControls();
    // Connected last, because the handler writes into widgets that buildControls creates.
    connect(m_list.get(), &DataSet::currentChanged, this, &TLoginFrm::vConnectionListAfterScroll);
}

TLoginFrm::~TLoginFrm() = default;

// Creates the widgets, lays them out and connects the signals at the very end, so that setting
// initial values does not run the handlers on a half-built dialog.
void TLoginFrm::buildControls()
{
    gbConnectionInfo = new QGroupBox(QStringLiteral("Connection Info"), this);
    gbConnectionInfo->setObjectName(QStringLiteral("gbConnectionInfo"));
    gbConnectionInfo->setMinimumHeight(GroupHeight);

    lblServer = label(QStringLiteral("lblServer"), QStringLiteral("Server :"), gbConnectionInfo);
    lblHome = label(QStringLiteral("lblHome"), QStringLiteral("Home :"), gbConnectionInfo);
    lblSID = label(QStringLiteral("lblSID"), QStringLiteral("SID :"), gbConnectionInfo);
    lblUserName = label(QStringLiteral("lblUserName"), QStringLiteral("User / Schema :"), gbConnectionInfo);
    lblPassword = label(QStringLiteral("lblPassword"), QStringLiteral("Password :"), gbConnectionInfo);

    cboxServer = comboBox(QStringLiteral("cboxServer"), true, gbConnectionInfo);
    cboxHome = comboBox(QStringLiteral("cboxHome"), true, gbConnectionInfo);
    cboxHost = comboBox(QStringLiteral("cboxHost"), true, gbConnectionInfo);
    cboxPort = comboBox(QStringLiteral("cboxPort"), true, gbConnectionInfo);
    cboxSID = comboBox(QStringLiteral("cboxSID"), true, gbConnectionInfo);
    cboxConnectMode = comboBox(QStringLiteral("cboxConnectMode"), false, gbConnectionInfo);
    // These texts are data as well as captions: the chosen one is stored in the saved row, looked
    // up again when the row is shown, and turned into the session's mode by connectModeFromText.
    // Index 0 is the fallback for a stored text that is not found.
    cboxConnectMode->addItems(
        {QStringLiteral("Normal"), QStringLiteral("SysDBA"), QStringLiteral("SysOper")});
    // This item must stay at index 0: fillHomes rewrites its text and adds the installed homes
    // after it, and Prepare counts on that offset.
    cboxHome->addItem(QStringLiteral("Default"));
    // Oracle's usual listener port. As the first item of an empty box it also becomes the current
    // text, which fillServerLists keeps when it rebuilds the list.
    cboxPort->addItem(QStringLiteral("1521"));

    edtUserName = new QLineEdit(gbConnectionInfo);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtPassword = new QLineEdit(gbConnectionInfo);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    lblUserName->setBuddy(edtUserName);
    lblPassword->setBuddy(edtPassword);

    cbNet = captionLeftCheckBox(QStringLiteral("cbNet"), QStringLiteral("Net :"), gbConnectionInfo);
    cbDetail = captionLeftCheckBox(
        QStringLiteral("cbDetail"), QStringLiteral("Connection Details :"), gbConnectionInfo);
    // Details belong to direct mode, so the box stays disabled until cbNetClick sees Net ticked.
    cbDetail->setEnabled(false);
    cboxSavePassword = captionLeftCheckBox(
        QStringLiteral("cboxSavePassword"), QStringLiteral("Save Password :"), gbConnectionInfo);

    // Server (or host) and home (or port) share their cells with the detail fields; only one
    // of each pair is visible. The SID row exists only in the details layout.
    auto *grid = new QGridLayout(gbConnectionInfo);
    grid->addWidget(lblServer, 0, 0);
    grid->addWidget(cboxServer, 0, 1);
    grid->addWidget(cboxHost, 0, 1);
    grid->addWidget(lblHome, 1, 0);
    grid->addWidget(cboxHome, 1, 1);
    grid->addWidget(cboxPort, 1, 1);
    grid->addWidget(lblSID, 2, 0);
    grid->addWidget(cboxSID, 2, 1);
    grid->addWidget(lblUserName, 0, 2);
    grid->addWidget(edtUserName, 0, 3);
    grid->addWidget(lblPassword, 1, 2);
    grid->addWidget(edtPassword, 1, 3);
    grid->addWidget(cboxConnectMode, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 170);
    grid->setColumnMinimumWidth(3, 140);

    auto *options = new QHBoxLayout;
    options->addWidget(cbNet);
    options->addWidget(cbDetail);
    options->addStretch();
    options->addWidget(cboxSavePassword);
    grid->addLayout(options, 3, 0, 1, 4);

    // Four columns for five fields: the password is left out. The column order must match the
    // fields array in refreshGrid.
    grdConnectionList = new QTableWidget(0, 4, this);
    grdConnectionList->setObjectName(QStringLiteral("grdConnectionList"));
    grdConnectionList->setHorizontalHeaderLabels(
        {QStringLiteral("User Name"), QStringLiteral("Database Name"), QStringLiteral("Last Connection"),
            QStringLiteral("Connection Mode")});
    grdConnectionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConnectionList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdConnectionList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdConnectionList->verticalHeader()->hide();
    grdConnectionList->horizontalHeader()->setStretchLastSection(true);
    // One line a login; a long LOCAL path keeps its start and its file name in view.
    grdConnectionList->setWordWrap(false);
    grdConnectionList->setTextElideMode(Qt::ElideMiddle);
    grdConnectionList->setMinimumHeight(140);

    btnConnect = new QPushButton(QStringLiteral("Connect"), this);
    btnConnect->setObjectName(QStringLiteral("btnConnect"));
    // Enter in one of the fields presses Connect.
    btnConnect->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnConnect);
    buttons->addWidget(btnCancel);

    auto *main = new QVBoxLayout(this);
    main->addWidget(gbConnectionInfo);
    main->addWidget(grdConnectionList, 1);
    main->addLayout(buttons);

    applyDetailsLayout(false);

    connect(btnConnect, &QPushButton::clicked, this, &TLoginFrm::btnConnectClick);
    connect(btnCancel, &QPushButton::clicked, this, &TLoginFrm::btnCancelClick);
    connect(cbNet, &QCheckBox::toggled, this, &TLoginFrm::cbNetClick);
    connect(cbDetail, &QCheckBox::toggled, this, &TLoginFrm::cbDetailClick);
    // Only the new row matters here; the signal also comes when just the column changes, and then
    // the same row is set again.
    connect(grdConnectionList, &QTableWidget::currentCellChanged, this,
        [this](int row, int, int, int) { gridRowChanged(row); });
    // The first click of the double click has already made the row current and copied it into the
    // fields, so this connects with the row under the mouse.
    connect(
        grdConnectionList, &QTableWidget::cellDoubleClicked, this, [this](int, int) { btnConnectClick(); });
}

// The outcome of exec is not needed: the parameters are filled only after a successful connection,
// so a cancelled dialog returns them empty. They are copied out before the dialog on the stack
// goes away.
TLoginParams TLoginFrm::Execute(QWidget *parent)
{
    TLoginFrm dialog(parent);
    dialog.applyLanguageAndVisualOptions();
    dialog.Prepare();
    dialog.exec();
    return dialog.LoginParams();
}

// An empty function switches the progress messages off again.
void TLoginFrm::SetStatusSink(StatusFn sink)
{
    statusSink() = std::move(sink);
}

void TLoginFrm::applyLanguageAndVisualOptions()
{
    // Before the lists are filled: the translated captions are in place when the details
    // layout is chosen.
    PrepareForm(this);
}

// The order matters: the server list depends on the chosen home, so the homes come first, and the
// saved list comes last because its current row overwrites the server, user and password fields.
// Meant to run once for a dialog, since fillHomes appends to the list.
void TLoginFrm::Prepare()
{
    // The Oracle client library is loaded by the first connection through it, so a missing
    // client shows in that connection's error box rather than here.
    fillHomes();
    // A new dialog starts with details off, so this applies only when the box was ticked before
    // Prepare ran.
    if (cbDetail->isChecked())
        splitIntoDetails();
    // The installed homes follow the "Default" item, so home i is item i + 1.
    const QList<OraHome> homes = OracleHomes(m_files.env);
    // While the box shows its default entry, no home normally has that name and index 0 stays
    // selected.
    for (int i = 0; i < homes.size(); ++i)
        if (homes.at(i).name.compare(cboxHome->currentText(), Qt::CaseInsensitive) == 0)
            cboxHome->setCurrentIndex(i + 1);
    fillServerLists();
    applyDetailsLayout(cbDetail->isChecked());
    loadList();
}

// Item 0 shows which home the default stands for, in the form "Default [name]"; without a default
// home it stays plain "Default". While it is selected, this whole text, brackets included, is what
// btnConnectClick passes on as the home name.
void TLoginFrm::fillHomes()
{
    const QString defaultHome = DefaultHomeName(m_files.env);
    if (!defaultHome.isEmpty())
        cboxHome->setItemText(0, QStringLiteral("Default [") + defaultHome + QLatin1Char(']'));
    for (const OraHome &h : OracleHomes(m_files.env))
        cboxHome->addItem(h.name);
}

void TLoginFrm::fillServerLists()
{
    // Refilling the list must not replace what the user typed.
    const QString typed = cboxServer->currentText();
    // Clearing an editable box also empties its edit field, and the first item added becomes
    // current, hence the text saved above and put back below.
    cboxServer->clear();
    cboxServer->addItems(KnownServers(m_files.env, cboxHome->currentText(), cbNet->isChecked()));
    cboxServer->setCurrentText(typed);

    // The same saving and restoring for the three detail boxes; all three texts must be read
    // before the first clear.
    const QString host = cboxHost->currentText();
    const QString port = cboxPort->currentText();
    const QString sid = cboxSID->currentText();
    cboxSID->clear();
    cboxPort->clear();
    cboxHost->clear();
    // The detail lists are taken from the server list by splitting each entry. The servers
    // db1:1521:A and db1:1521:B give one host db1, one port 1521 and the SIDs A and B.
    for (int i = 0; i < cboxServer->count(); ++i) {
        TServerParts parts;
        QString error;
        if (!SplitServerText(cboxServer->itemText(i), &parts, &error)) {
            showMessage(QMessageBox::Critical, error);
            // One entry that does not split ends the loop, so the user sees a single message. The
            // entries before it stay listed, and the typed texts are still restored below.
            break;
        }
        // Unlike the host and port, an empty SID is added too, which offers a blank choice when a
        // known server has none.
        addUnique(cboxSID, parts.SID);
        if (!parts.Port.isEmpty())
            addUnique(cboxPort, parts.Port);
        if (!parts.Host.isEmpty())
            addUnique(cboxHost, parts.Host);
    }
    cboxHost->setCurrentText(host);
    cboxPort->setCurrentText(port);
    cboxSID->setCurrentText(sid);
}

// Changes only what is visible and how it is labelled; it moves no values. Callers pair it with
// splitIntoDetails or composeFromDetails. lblServer and lblHome serve both layouts and so change
// their captions.
void TLoginFrm::applyDetailsLayout(bool details)
{
    cboxServer->setVisible(!details);
    cboxHome->setVisible(!details);
    cboxHost->setVisible(details);
    cboxPort->setVisible(details);
    cboxSID->setVisible(details);
    lblSID->setVisible(details);
    lblServer->setText(details ? TranslateString(QStringLiteral("strLoginHost"), QStringLiteral("Host :"))
                               : TranslateString(QStringLiteral("strLoginServer"), QStringLiteral("Server :")));
    lblHome->setText(details ? TranslateString(QStringLiteral("strLoginPort"), QStringLiteral("Port :"))
                             : TranslateString(QStringLiteral("strLoginHome"), QStringLiteral("Home :")));
    gbConnectionInfo->setMinimumHeight(details ? GroupHeightDetails : GroupHeight);
}

// On failure the message has been shown and the detail fields keep their old contents; false tells
// cbDetailClick to stay in the simple layout.
bool TLoginFrm::splitIntoDetails()
{
    TServerParts parts;
    QString error;
    if (!SplitServerText(cboxServer->currentText(), &parts, &error)) {
        showMessage(QMessageBox::Critical, error);
        return false;
    }
    cboxHost->setCurrentText(parts.Host);
    cboxPort->setCurrentText(parts.Port);
    cboxSID->setCurrentText(parts.SID);
    return true;
}

// The reverse of splitIntoDetails. It writes to cboxServer because that is the one place
// serverText reads.
void TLoginFrm::composeFromDetails()
{
    cboxServer->setCurrentText(
        ComposeServerText({cboxHost->currentText(), cboxPort->currentText(), cboxSID->currentText()}));
}

void TLoginFrm::cbDetailClick()
{
    const bool details = cbDetail->isChecked();
    // A server text that does not split stays as typed, and so does the layout.
    if (details && !splitIntoDetails()) {
        // Without the blocker, unticking would run this handler again as if the user had left the
        // details, and composeFromDetails would replace the typed server text with the old detail
        // fields.
        const QSignalBlocker quiet(cbDetail);
        cbDetail->setChecked(false);
        return;
    }
    applyDetailsLayout(details);
    if (!details)
        composeFromDetails();
}

// Net switches between a server found through an Oracle home and a direct host:port:SID, so the
// home box and the details box are enabled in turn.
void TLoginFrm::cbNetClick()
{
    const bool net = cbNet->isChecked();
    cbDetail->setEnabled(net);
    cboxHome->setEnabled(!net);
    // Done before the refill: leaving the details composes the server text, and fillServerLists
    // then keeps that text.
    if (!net)
        cbDetail->setChecked(false); // relayouts through its own handler
    // The server list depends on the mode: TNS aliases, or the remembered direct servers.
    fillServerLists();
}

// While the details are shown this text can lag behind the detail fields, so composeFromDetails
// has to run before it is read.
QString TLoginFrm::serverText() const
{
    return cboxServer->currentText();
}

// A missing file is no error: the table opens empty and the newcomer's values are filled in. A
// file that cannot be read or lacks a field is reported, and the dialog goes on with an empty
// table.
void TLoginFrm::loadList()
{
    m_list->close();
    if (QFile::exists(m_files.listFile)) {
        QString error;
        // Quiet while it loads: the list raises row changes as soon as it holds rows, and what
        // answers them reads fields that a file of other fields does not have. The current
        // row is shown below, once the fields are known to be there.
        const QSignalBlocker quiet(m_list.get());
        if (!m_list->loadFromFile(m_files.listFile, &error) || !hasListFields(*m_list)) {
            // Keeps saveConnection from writing the list file for the life of this dialog, so the
            // damaged file stays as it was found.
            m_listDamaged = true;
            // The expected layout must be back before the table opens, because the code below
            // reads its fields by name.
            m_list->setFieldDefs(listFields());
            showMessage(QMessageBox::Critical,
                (error.isEmpty() ? TranslateString(
                     QStringLiteral("strUnexpectedFields"), QStringLiteral("Unexpected fields"))
                                 : error)
                    + QStringLiteral(": ") + m_files.listFile);
        }
    }
    m_list->open();
    refreshGrid();
    if (m_list->isEmpty())
        prefillNewcomer();
    else
        m_list->first();
    // Called directly because the table's signals were blocked while it loaded. With no current
    // row it returns at once and leaves the prefilled values alone.
    vConnectionListAfterScroll();
}

// Plain LOCAL also passes btnConnectClick without the question about creating a file. The user is
// the one of Oracle's traditional sample schema.
void TLoginFrm::prefillNewcomer()
{
    // With nothing saved yet, the embedded instance is one click away.
    cboxServer->setCurrentText(QStringLiteral("LOCAL"));
    edtUserName->setText(QStringLiteral("SCOTT"));
    edtPassword->setText(QStringLiteral("TIGER"));
}

void TLoginFrm::refreshGrid()
{
    // Resizing the grid and setting its current cell raise currentCellChanged; the flag keeps
    // gridRowChanged from moving the table in answer.
    m_syncing = true;
    grdConnectionList->setRowCount(m_list->recordCount());
    // Looked up once for all rows, in the order of the column headers set in buildControls.
    const int fields[] = {m_list->fieldIndex(fUserName), m_list->fieldIndex(fDatabaseName),
        m_list->fieldIndex(fLastConnectionTime), m_list->fieldIndex(fConnectMode)};
    for (int row = 0; row < m_list->recordCount(); ++row)
        for (int col = 0; col < 4; ++col)
            grdConnectionList->setItem(row, col, new QTableWidgetItem(m_list->rowText(row, fields[col])));
    // Each column as wide as its texts, but a long LOCAL path may not push the columns after it
    // out of sight; the dialog widens (within the screen) so that every column shows.
    grdConnectionList->resizeColumnsToContents();
    // The width of 24 letters M is the most a column may take; longer texts are elided in the
    // middle.
    const int widest = grdConnectionList->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24;
    // Starts with what the grid needs besides its columns. With a frame of 1, a scroll bar of 16
    // and columns of 100, 150, 180 and 90 pixels it comes to 18 + 520 = 538. A screen 1920 wide
    // allows 1728, so 538 becomes the minimum; one only 500 wide allows 450, and the grid scrolls
    // sideways.
    int needed
        = grdConnectionList->frameWidth() * 2 + grdConnectionList->verticalScrollBar()->sizeHint().width();
    for (int col = 0; col < 4; ++col) {
        grdConnectionList->setColumnWidth(col, qMin(grdConnectionList->columnWidth(col), widest));
        needed += grdConnectionList->columnWidth(col);
    }
    const QScreen *screen = this->screen();
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : needed;
    grdConnectionList->setMinimumWidth(qMin(needed, room));
    if (m_list->currentRow() >= 0)
        grdConnectionList->setCurrentCell(m_list->currentRow(), 0);
    m_syncing = false;
}

// Passes a row chosen in the grid on to the table, whose currentChanged signal then fills the
// fields. Ignored while the code itself moves the grid, when the grid has no current row, and
// while a row is being edited or appended.
void TLoginFrm::gridRowChanged(int row)
{
    if (m_syncing || row < 0 || m_list->state() != DataSetState::Browse)
        return;
    m_list->setCurrentRow(row);
}

// Copies the current row into the fields and moves the grid to it. It does nothing while a save or
// a grid refresh is under way, so half-written rows never reach the fields.
void TLoginFrm::vConnectionListAfterScroll()
{
    if (m_syncing || m_list->state() != DataSetState::Browse || m_list->currentRow() < 0)
        return;
    edtUserName->setText(m_list->text(fUserName));
    // A stored password that cannot be unprotected comes back empty, and the user types it again.
    edtPassword->setText(m_secrets.unprotect(m_list->text(fPassword)));
    cboxServer->setCurrentText(m_list->text(fDatabaseName));
    // A long server text (a LOCAL path) shows from its start, where it says what it is.
    if (QLineEdit *edit = cboxServer->lineEdit())
        edit->setCursorPosition(0);
    const int mode = cboxConnectMode->findText(m_list->text(fConnectMode));
    cboxConnectMode->setCurrentIndex(mode < 0 ? 0 : mode);
    // Stops the grid's answer to this move from coming back through gridRowChanged.
    m_syncing = true;
    // The user's column is kept; currentColumn is -1 when the grid has no current cell, and qMax
    // turns that into the first column.
    grdConnectionList->setCurrentCell(m_list->currentRow(), qMax(0, grdConnectionList->currentColumn()));
    m_syncing = false;
}

// Collects the parameters, asks before making a new LOCAL file, connects and, on success, saves
// the row and closes the dialog. The connection is made in this call, so the window does not
// respond until it succeeds or fails. After a failure or a refused question the dialog stays open
// for another try.
void TLoginFrm::btnConnectClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Dropped first, so that a failed attempt leaves empty parameters behind.
    m_params = TLoginParams();
    if (cbDetail->isChecked())
        composeFromDetails();

    const QString server = serverText();
    TLoginParams params;
    params.Server = server;
    params.UserName = edtUserName->text();
    params.Password = edtPassword->text();
    params.ConnectMode = cboxConnectMode->currentText();
    // Takes the form user/password@server, for example scott/pw@db1:1521:ORCL.
    params.ConnectString = params.UserName + QLatin1Char('/') + params.Password + QLatin1Char('@') + server;
    params.HomeName = cboxHome->currentText();

    // A LOCAL file that does not exist is made and seeded by the first login: a typing slip in
    // the path must not make a new database unasked. (Plain LOCAL, the default file, is made at
    // once: that is how a newcomer starts.)
    const QString localFile = localServerFile(server);
    // "LOCAL" has 5 characters, so a longer text names a path of its own. An empty localFile skips
    // the question too.
    if (!localFile.isEmpty() && server.trimmed().size() > 5 && !QFileInfo::exists(localFile)) {
        // Override cursors stack, so each one set needs its own restore. It is lifted while the
        // question is open and set again only if the answer is yes.
        QApplication::restoreOverrideCursor();
        const QString question = TranslateString(QStringLiteral("strCreateLocalDatabase"),
            QStringLiteral("The LOCAL database file %1 does not exist. Create a new database there?"))
                                     .arg(QDir::toNativeSeparators(localFile));
        if (!(m_question ? m_question(this, question)
                         : QMessageBox::question(this, windowTitle(), question,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                        == QMessageBox::Yes))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }

    // Stays disabled during the attempt; the failure branch and the success path each enable it
    // again.
    btnConnect->setEnabled(false);
    setStatus(TranslateString(QStringLiteral("strConnectingTo"), QStringLiteral("Connecting to ")) + server
            + QLatin1Char('[') + params.UserName + QStringLiteral("]..."),
        true);

    auto session = std::make_shared<OraSession>();
    session->setServer(params.Server);
    session->setUserName(params.UserName);
    session->setPassword(params.Password);
    session->setHomeName(params.HomeName);
    session->setConnectMode(connectModeFromText(params.ConnectMode));
    QString lastError;
    // Both kinds of exception are reduced to one text, which the check below uses to tell failure
    // from success.
    try {
        session->connect();
    } catch (const OraError &e) {
        lastError = e.message();
    } catch (const std::exception &e) {
        lastError = QString::fromLocal8Bit(e.what());
    }

    if (!lastError.isEmpty()) {
        QApplication::restoreOverrideCursor();
        showMessage(QMessageBox::Critical,
            TranslateString(QStringLiteral("strConnectFailed"),
                QStringLiteral("Could not establish connection! Details:\n"))
                + lastError);
        setStatus(
            TranslateString(QStringLiteral("strConnectinError"), QStringLiteral("Connectin error")), true);
        btnConnect->setEnabled(true);
        return;
    }

    // Only from here on does LoginParams return something: the session is shared with the caller
    // and outlives the dialog.
    params.Session = std::move(session);
    m_params = params;
    setStatus(TranslateString(QStringLiteral("strLoginReady"), QStringLiteral("Ready.")), false);
    // Direct servers are remembered so that the server list can offer them the next time Net is
    // ticked. LOCAL is not one of them.
    if (cbNet->isChecked() && !isLocalServer(server))
        RememberDirectServer(m_files.env, server);
    saveConnection();
    btnConnect->setEnabled(true);
    QApplication::restoreOverrideCursor();
    accept();
}

// Updates the current row when it is the same login, otherwise appends one, then writes the whole
// table to the list file.
void TLoginFrm::saveConnection()
{
    const QString server = serverText();
    const QString user = edtUserName->text();
    // Only the current row is compared, exactly as typed: a lower-case name of a saved upper-case
    // user makes a new row.
    const bool sameRow = m_list->currentRow() >= 0 && m_list->text(fUserName) == user
        && m_list->text(fDatabaseName) == server;
    // Set before the edit or append: moving to a new, empty row would otherwise copy it into the
    // fields, and the password and mode are still read from them below.
    m_syncing = true;
    if (sameRow)
        m_list->edit();
    else
        m_list->append();
    m_list->setValue(fUserName, user.toUpper());
    QString protectError;
    // With the box unticked the field is not touched: an updated row keeps the password it had,
    // and a new row gets none.
    if (cboxSavePassword->isChecked())
        m_list->setValue(fPassword, m_secrets.protect(edtPassword->text(), &protectError));
    m_list->setValue(fDatabaseName, server);
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    // Written in the user's own locale for display; as plain text it does not sort by time.
    const QString when = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), QLocale::LongFormat);
    m_list->setValue(fLastConnectionTime, when);
    m_list->setValue(fConnectMode, cboxConnectMode->currentText());
    m_list->post();
    m_syncing = false;
    // refreshGrid sets and clears the same flag itself, so it runs after the flag is released and
    // after post has finished the row.
    refreshGrid();

    // Without a usable key the row is kept with an empty password rather than not at all.
    if (!protectError.isEmpty())
        showMessage(QMessageBox::Warning, protectError);
    QString error;
    // After a damaged file the new row lives only in this dialog's table and grid.
    if (!m_listDamaged && !m_list->saveToFile(m_files.listFile, &error))
        showMessage(QMessageBox::Warning, error);
}

void TLoginFrm::btnCancelClick()
{
    // m_params is empty at this point, as it is filled only just before accept, so Execute returns
    // a cancelled login.
    reject();
}

void TLoginFrm::setStatus(const QString &text, bool busy)
{
    if (statusSink())
        statusSink()(text, busy);
}

void TLoginFrm::showMessage(QMessageBox::Icon icon, const QString &text)
{
    ShowMessageBox(m_messageBox, this, icon, windowTitle(), text);
}
