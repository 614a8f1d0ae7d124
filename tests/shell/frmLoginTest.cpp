// The login dialog driven as a user drives it, against a LOCAL instance in a temporary folder:
// typing, clicking, reading the message boxes, and the saved list file it writes.
#include "shell/frmLogin.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Icon and text of one box raised by the dialog, recorded in place of showing it.
struct Message
{
    QMessageBox::Icon icon;
    QString text;
};

// The login database is shared by the suite, while the list file and key live in a folder that
// belongs to one test. A test builds a dialog with dialog(), fills it with type() and logs in with
// connectOk(). A further dialog() in the same test reads the list the first one wrote, which is
// how a program restart is played.
class LoginFrmTest : public ::testing::Test
{
protected:
    // Created once before the first test, so the database is seeded by the first login and reused
    // by the later ones.
    static void SetUpTestSuite() { s_dbDir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the database file with its folder.
        delete s_dbDir;
        s_dbDir = nullptr;
    }

    // One LOCAL database for the suite (seeding it is the slow part); each test has its own
    // saved list and key.
    static QString localServer()
    {
        return QStringLiteral("LOCAL:") + s_dbDir->filePath(QStringLiteral("login.db"));
    }

    TLoginFiles files(const QString &keyName = QStringLiteral("secret.key")) const
    {
        TLoginFiles f;
        // The list path does not depend on the key name. Two dialogs with different key names
        // therefore read the same saved rows, which the test with other.key needs.
        f.listFile = dir.filePath(QStringLiteral("ConnectionList.prm"));
        f.keyFile = dir.filePath(keyName);
        f.env = OraEnvironment(); // reads and writes nothing of the machine's
        return f;
    }

    // Builds a dialog as the program's start would show it, but without blocking: show() returns
    // at once, so the test can drive the controls itself. The caller owns the dialog and may keep
    // several open.
    std::unique_ptr<TLoginFrm> dialog(const QString &keyName = QStringLiteral("secret.key"))
    {
        auto d = std::make_unique<TLoginFrm>(nullptr, files(keyName));
        // Both hooks are set before Prepare, because a list that cannot be used is reported while
        // the dialog starts. A hook set later would let a real box open and wait.
        d->SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
            messages.push_back({icon, text});
        });
        d->SetQuestion([this](QWidget *, const QString &text) {
            questions << text;
            // Read when the question is asked, so a test can change createAnswer between two
            // clicks on the same dialog.
            return createAnswer;
        });
        d->Prepare();
        d->show();
        return d;
    }

    // Finds a control by type and object name and reports the name when there is none. EXPECT is
    // used because a function with a return value cannot contain ASSERT.
    template<typename T>
    static T *child(TLoginFrm &d, const char *name)
    {
        T *w = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Fills the three login fields and leaves the connect mode and the save box as they are.
    static void type(TLoginFrm &d, const QString &server, const QString &user, const QString &password)
    {
        child<QComboBox>(d, "cboxServer")->setCurrentText(server);
        child<QLineEdit>(d, "edtUserName")->setText(user);
        child<QLineEdit>(d, "edtPassword")->setText(password);
    }

    // Connects with the fields as typed and checks that it worked.
    void connectOk(TLoginFrm &d)
    {
        // No box may have been recorded up to this point, including before the click. A test that
        // expects one earlier has to clear messages first.
        child<QPushButton>(d, "btnConnect")->click();
        ASSERT_TRUE(messages.empty()) << messages.front().text.toStdString();
        // A failed ASSERT here ends this helper only; the calling test goes on.
        ASSERT_NE(d.LoginParams().Session, nullptr);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }

    // The fields of a saved list, in order.
    static QList<FieldDef> listFields()
    {
        // The order counts. writeList fills rows by position, and the test with a renamed field
        // relies on DATABASE_NAME being at index 2. PASSWORD is much wider than the others, since
        // the value saved is the protected form and not the typed text.
        return {{QStringLiteral("USER_NAME"), FieldType::String, 30},
            {QStringLiteral("PASSWORD"), FieldType::String, 200},
            {QStringLiteral("DATABASE_NAME"), FieldType::String, 30},
            {QStringLiteral("LAST_CONNECTION_TIME"), FieldType::String, 30},
            {QStringLiteral("CONNECT_MODE"), FieldType::String, 30}};
    }

    // A saved list of the given rows, in field order.
    void writeList(const QList<QVariantList> &rows) const
    {
        // Builds the table in memory with the fields set before it is opened and rows are added.
        // Each row needs its values in the order of listFields.
        RecordTable t;
        t.setFieldDefs(listFields());
        t.open();
        for (const QVariantList &row : rows)
            t.appendRecord(row);
        ASSERT_TRUE(t.saveToFile(files().listFile));
    }

    // The raw file content, so a test can check what is on disk without going through the table
    // reader.
    QByteArray listBytes() const { return testsupport::readAll(files().listFile); }

    static QTemporaryDir *s_dbDir;
    // One folder per test, removed with the fixture, so no saved row or key reaches another test.
    QTemporaryDir dir;
    std::vector<Message> messages;
    // The texts of the yes/no questions, kept apart from messages because they need an answer.
    QStringList questions;
    bool createAnswer = true; // to "Create a new database there?"
};

QTemporaryDir *LoginFrmTest::s_dbDir = nullptr;

TEST_F(LoginFrmTest, ControlsCarryTheirNamesAndCaptions)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Login Database"));
    const struct
    {
        const char *name;
        const char *caption;
    } captions[] = {
        {"cbNet", "Net :"},
        {"cbDetail", "Connection Details :"},
        {"cboxSavePassword", "Save Password :"},
    };
    for (const auto &c : captions)
        EXPECT_EQ(child<QCheckBox>(*d, c.name)->text(), QString::fromLatin1(c.caption)) << c.name;
    EXPECT_EQ(child<QLabel>(*d, "lblServer")->text(), QStringLiteral("Server :"));
    EXPECT_EQ(child<QLabel>(*d, "lblHome")->text(), QStringLiteral("Home :"));
    EXPECT_EQ(child<QLabel>(*d, "lblSID")->text(), QStringLiteral("SID :"));
    EXPECT_EQ(child<QGroupBox>(*d, "gbConnectionInfo")->title(), QStringLiteral("Connection Info"));
    EXPECT_EQ(child<QPushButton>(*d, "btnConnect")->text(), QStringLiteral("Connect"));
    EXPECT_EQ(child<QPushButton>(*d, "btnCancel")->text(), QStringLiteral("Cancel"));

    auto *mode = child<QComboBox>(*d, "cboxConnectMode");
    // Asserted before the items are read by index.
    ASSERT_EQ(mode->count(), 3);
    EXPECT_EQ(mode->itemText(0), QStringLiteral("Normal"));
    EXPECT_EQ(mode->itemText(1), QStringLiteral("SysDBA"));
    EXPECT_EQ(mode->itemText(2), QStringLiteral("SysOper"));
    EXPECT_EQ(mode->currentText(), QStringLiteral("Normal"));
    EXPECT_EQ(child<QComboBox>(*d, "cboxHome")->itemText(0), QStringLiteral("Default"));
    // The detail lists are refilled from the known servers: LOCAL splits into a host alone.
    EXPECT_EQ(child<QComboBox>(*d, "cboxPort")->count(), 0);
    ASSERT_EQ(child<QComboBox>(*d, "cboxHost")->count(), 1);
    EXPECT_EQ(child<QComboBox>(*d, "cboxHost")->itemText(0), QStringLiteral("LOCAL"));
    EXPECT_EQ(child<QComboBox>(*d, "cboxServer")->itemText(0), QStringLiteral("LOCAL"));

    EXPECT_FALSE(child<QCheckBox>(*d, "cbNet")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*d, "cbDetail")->isChecked());
    // The details box can be ticked only after "Net :" is, so it starts disabled and not just
    // unticked.
    EXPECT_FALSE(child<QCheckBox>(*d, "cbDetail")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(*d, "cboxSavePassword")->isChecked());
    EXPECT_EQ(child<QLineEdit>(*d, "edtPassword")->echoMode(), QLineEdit::Password);
    // isHidden tells whether the control itself was hidden, whatever the state of its parents.
    // These controls belong to the details layout.
    for (const char *hidden : {"cboxHost", "cboxPort", "cboxSID", "lblSID"})
        EXPECT_TRUE(child<QWidget>(*d, hidden)->isHidden()) << hidden;

    auto *grid = child<QTableWidget>(*d, "grdConnectionList");
    const char *headers[] = {"User Name", "Database Name", "Last Connection", "Connection Mode"};
    // A saved row has five fields but the grid shows four: the password has no column.
    ASSERT_EQ(grid->columnCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid->horizontalHeaderItem(i)->text(), QString::fromLatin1(headers[i]));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// With no list file the fields are filled with a working login. The record count of 0 shows that
// these values are defaults and not a saved row.
TEST_F(LoginFrmTest, ANewcomerIsOneClickFromLocal)
{
    auto d = dialog();
    EXPECT_EQ(child<QComboBox>(*d, "cboxServer")->currentText(), QStringLiteral("LOCAL"));
    EXPECT_EQ(child<QLineEdit>(*d, "edtUserName")->text(), QStringLiteral("SCOTT"));
    EXPECT_EQ(child<QLineEdit>(*d, "edtPassword")->text(), QStringLiteral("TIGER"));
    EXPECT_EQ(d->vConnectionList()->recordCount(), 0);
}

TEST_F(LoginFrmTest, AWrongPasswordKeepsTheDialogOpen)
{
    auto d = dialog();
    type(*d, localServer(), QStringLiteral("SCOTT"), QStringLiteral("wrong"));
    std::vector<std::pair<QString, bool>> status;
    // The sink is static, shared by all dialogs, and this one refers to a local vector.
    TLoginFrm::SetStatusSink([&status](const QString &text, bool busy) { status.emplace_back(text, busy); });
    child<QPushButton>(*d, "btnConnect")->click();
    // Removed at once, before the vector goes out of scope; a later status report would otherwise
    // write to a dead object.
    TLoginFrm::SetStatusSink(nullptr);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(
        messages[0].text.startsWith(QStringLiteral("Could not establish connection! Details:\nORA-01017: ")))
        << messages[0].text.toStdString();
    EXPECT_TRUE(d->isVisible());
    // Rejected is also the value before any result is set, so the check that the dialog is still
    // visible is what proves it stayed open.
    EXPECT_EQ(d->result(), QDialog::Rejected); // not closed with a result
    EXPECT_EQ(d->LoginParams().Session, nullptr);
    // The parameters are filled by a successful login and stay empty after a failed one.
    EXPECT_TRUE(d->LoginParams().UserName.isEmpty());
    EXPECT_TRUE(child<QPushButton>(*d, "btnConnect")->isEnabled());
    EXPECT_FALSE(QFile::exists(files().listFile)); // no row saved
    // One report when the attempt starts and one when it fails. The size is asserted before the
    // entries are read by index.
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(
        status[0].first, QStringLiteral("Connecting to ") + localServer() + QStringLiteral("[SCOTT]..."));
    EXPECT_EQ(status[1], std::make_pair(QStringLiteral("Connectin error"), true));
}

TEST_F(LoginFrmTest, AGoodLoginReturnsAConnectedSessionAndSavesTheRow)
{
    auto d = dialog();
    type(*d, localServer(), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    // Without this tick the row would be saved with an empty password.
    child<QCheckBox>(*d, "cboxSavePassword")->setChecked(true);
    connectOk(*d);
    const TLoginParams &p = d->LoginParams();
    EXPECT_TRUE(p.Session->connected());
    EXPECT_EQ(p.Server, localServer());
    EXPECT_EQ(p.UserName, QStringLiteral("SCOTT"));
    EXPECT_EQ(p.Password, QStringLiteral("TIGER"));
    EXPECT_EQ(p.ConnectMode, QStringLiteral("Normal"));
    EXPECT_EQ(p.HomeName, QStringLiteral("Default"));
    // User, slash, password, at sign, server: for example SCOTT/TIGER@LOCAL:/tmp/abc/login.db.
    EXPECT_EQ(p.ConnectString, QStringLiteral("SCOTT/TIGER@") + localServer());
    EXPECT_FALSE(d->isVisible());

    const QByteArray bytes = listBytes();
    ASSERT_FALSE(bytes.isEmpty());
    // The bytes are upper-cased first, so the password is caught in any letter case.
    EXPECT_FALSE(bytes.toUpper().contains("TIGER")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("vs1:"));

    // The next start shows the saved row, its password given back.
    auto again = dialog();
    // The second dialog reads the same list with the same key, so it can restore the password.
    ASSERT_EQ(again->vConnectionList()->recordCount(), 1);
    EXPECT_EQ(child<QComboBox>(*again, "cboxServer")->currentText(), localServer());
    EXPECT_EQ(child<QLineEdit>(*again, "edtUserName")->text(), QStringLiteral("SCOTT"));
    EXPECT_EQ(child<QLineEdit>(*again, "edtPassword")->text(), QStringLiteral("TIGER"));
    // Column 1 is the database name, which holds the server text as it was typed.
    EXPECT_EQ(child<QTableWidget>(*again, "grdConnectionList")->item(0, 1)->text(), localServer());

    // A lower-case name is compared as typed, so it makes a second row, saved upper-cased.
    child<QLineEdit>(*again, "edtUserName")->setText(QStringLiteral("scott"));
    // The save box starts unticked in the second dialog, so this login saves its row without a
    // password, though the field was filled from the saved one.
    connectOk(*again);
    auto third = dialog();
    RecordTable *list = third->vConnectionList();
    ASSERT_EQ(list->recordCount(), 2);
    // Both names read SCOTT because a name is upper-cased when saved, while the lookup compared
    // "scott" as typed with "SCOTT" and found no match. The new row is added after the old one, at
    // index 1.
    EXPECT_EQ(list->rowText(0, list->fieldIndex(QStringLiteral("USER_NAME"))), QStringLiteral("SCOTT"));
    EXPECT_EQ(list->rowText(1, list->fieldIndex(QStringLiteral("USER_NAME"))), QStringLiteral("SCOTT"));
    EXPECT_EQ(list->rowText(1, list->fieldIndex(QStringLiteral("CONNECT_MODE"))), QStringLiteral("Normal"));
    EXPECT_TRUE(
        list->rowText(1, list->fieldIndex(QStringLiteral("PASSWORD"))).isEmpty()); // not asked to save
    EXPECT_FALSE(list->rowText(1, list->fieldIndex(QStringLiteral("LAST_CONNECTION_TIME"))).isEmpty());
}

TEST_F(LoginFrmTest, ReconnectingWithoutSavePasswordKeepsTheSavedOne)
{
    auto d = dialog();
    type(*d, localServer(), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    child<QCheckBox>(*d, "cboxSavePassword")->setChecked(true);
    connectOk(*d);

    auto again = dialog();
    // The box is unticked even though the row has a saved password. Connecting like this must not
    // be taken as a wish to erase it.
    ASSERT_FALSE(child<QCheckBox>(*again, "cboxSavePassword")->isChecked());
    connectOk(*again); // the same user and server: the row is edited

    auto third = dialog();
    // Still one row: same user and same server as typed means the existing row is updated, not
    // repeated.
    EXPECT_EQ(third->vConnectionList()->recordCount(), 1);
    EXPECT_EQ(child<QLineEdit>(*third, "edtPassword")->text(), QStringLiteral("TIGER"));

    // Under another key the protected value cannot be read: it comes back empty.
    auto stranger = dialog(QStringLiteral("other.key"));
    // The row itself stays readable under the other key; just the password is lost.
    EXPECT_EQ(child<QLineEdit>(*stranger, "edtUserName")->text(), QStringLiteral("SCOTT"));
    EXPECT_TRUE(child<QLineEdit>(*stranger, "edtPassword")->text().isEmpty());
}

// A saved login to a LOCAL file deep in a folder tree: every column of the list still shows
// (the long path does not push the others out), and the server text shows from its start.
TEST_F(LoginFrmTest, ALongLocalPathLeavesEveryColumnAndTheServerTextInView)
{
    const QString path
        = QStringLiteral("LOCAL:/home/a.developer/projects/billing/databases/scott_development_copy.db");
    // Values in the order of listFields: user, no password, server, time, mode. The path need not
    // exist, since the test shows the row and does not connect.
    writeList({{QStringLiteral("SCOTT"), QString(), path, QStringLiteral("2026-12-18 10:15:00"),
        QStringLiteral("Normal")}});
    auto d = dialog();
    // Lets the shown dialog lay itself out, as the column positions are measured next.
    QCoreApplication::processEvents();
    auto *grid = child<QTableWidget>(*d, "grdConnectionList");
    int right = 0;
    // Takes the furthest point that must be in view, counting at most 40 pixels of each column. A
    // column starting at 300 with a width of 120 counts as 340, which must not exceed the width of
    // the visible area.
    for (int col = 0; col < grid->columnCount(); ++col)
        right = qMax(right, grid->columnViewportPosition(col) + qMin(grid->columnWidth(col), 40));
    EXPECT_LE(right, grid->viewport()->width()); // the start of every column is on screen
    // A negative position would mean that the last column starts left of the visible area.
    EXPECT_GE(grid->columnViewportPosition(3), 0);
    auto *server = child<QComboBox>(*d, "cboxServer");
    EXPECT_EQ(server->currentText(), path);
    // A line edit scrolls to keep its cursor in view. With the cursor at the end a long path would
    // show its tail, at 0 it shows its start.
    EXPECT_EQ(server->lineEdit()->cursorPosition(), 0);
}

TEST_F(LoginFrmTest, MovingBetweenRowsCopiesTheRow)
{
    // Two rows that differ in each field the dialog copies. The first has its password in plain
    // text, the second has no connect mode.
    writeList({{QStringLiteral("HR"), QStringLiteral("not protected"), QStringLiteral("PROD"), QString(),
                   QStringLiteral("SysDBA")},
        {QStringLiteral("SCOTT"), QString(), QStringLiteral("TEST"), QString(), QString()}});

    auto d = dialog();
    auto *grid = child<QTableWidget>(*d, "grdConnectionList");
    ASSERT_EQ(grid->rowCount(), 2);
    // The first row is copied into the fields when the dialog opens, without any click.
    EXPECT_EQ(child<QLineEdit>(*d, "edtUserName")->text(), QStringLiteral("HR"));
    EXPECT_TRUE(child<QLineEdit>(*d, "edtPassword")->text().isEmpty()); // never read in the clear
    EXPECT_EQ(child<QComboBox>(*d, "cboxServer")->currentText(), QStringLiteral("PROD"));
    EXPECT_EQ(child<QComboBox>(*d, "cboxConnectMode")->currentText(), QStringLiteral("SysDBA"));

    // Moves the current cell as an arrow key or a click would; the fields must follow the row.
    grid->setCurrentCell(1, 0);
    EXPECT_EQ(child<QLineEdit>(*d, "edtUserName")->text(), QStringLiteral("SCOTT"));
    EXPECT_EQ(child<QComboBox>(*d, "cboxServer")->currentText(), QStringLiteral("TEST"));
    EXPECT_EQ(child<QComboBox>(*d, "cboxConnectMode")->currentText(), QStringLiteral("Normal")); // empty mode
    EXPECT_TRUE(messages.empty());
}

// A list the dialog cannot use (bytes of no table, or a table whose fields differ, say one
// renamed by an older build) is reported, left as it is, and the dialog starts with none.
TEST_F(LoginFrmTest, ADamagedListIsReportedAndLeftAlone)
{
    QList<FieldDef> fields = listFields();
    // Index 2 in listFields. One different name is enough to make the table unusable, although the
    // file itself is well formed.
    fields[2].name = QStringLiteral("SERVER_NAME"); // DATABASE_NAME renamed
    RecordTable renamed;
    renamed.setFieldDefs(fields);
    renamed.open();
    // One row with X in each field. It gives the file a record, so the count of 0 below shows that
    // nothing was taken over from it.
    renamed.appendRecord(QVariantList(renamed.fieldCount(), QStringLiteral("X")));
    // Written to a separate file, as the list file is overwritten anew for each case with the
    // bytes read back from here.
    const QString spare = dir.filePath(QStringLiteral("spare.prm"));
    ASSERT_TRUE(renamed.saveToFile(spare));
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"no table", "not a table"}, {"a field renamed", testsupport::readAll(spare)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        ASSERT_TRUE(testsupport::writeAll(files().listFile, c.bytes));
        auto d = dialog();
        ASSERT_EQ(messages.size(), 1u);
        // The message names the file at its end, so the user can find it.
        EXPECT_TRUE(messages[0].text.endsWith(files().listFile));
        EXPECT_EQ(d->vConnectionList()->recordCount(), 0);
        // connectOk demands an empty list, so the expected report has to be cleared first.
        messages.clear();
        type(*d, localServer(), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
        connectOk(*d);
        // A login normally saves its row. Here the bytes must be unchanged after a successful one,
        // so the user's old data is not overwritten.
        EXPECT_EQ(listBytes(), c.bytes);
    }
}

// A LOCAL file that does not exist is made only when the user says so: a slip in the path must
// not seed a new database. Plain LOCAL (the default file) is never asked about.
TEST_F(LoginFrmTest, ANewLocalFileIsMadeOnlyWhenTheUserSaysSo)
{
    const QString file = dir.filePath(QStringLiteral("typo.db"));
    const QString server = QStringLiteral("LOCAL:") + file;
    // The question shows the path with the platform's separators, so the expected text converts it
    // in the same way.
    const QString asked
        = QStringLiteral("The LOCAL database file %1 does not exist. Create a new database there?")
              .arg(QDir::toNativeSeparators(file));
    auto d = dialog();
    createAnswer = false;
    type(*d, server, QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    child<QPushButton>(*d, "btnConnect")->click();
    // Asked exactly once for one click.
    EXPECT_EQ(questions, QStringList {asked});
    EXPECT_FALSE(QFileInfo::exists(file));
    // Answering no ends the attempt before a session is made and before the file appears.
    EXPECT_EQ(d->LoginParams().Session, nullptr);
    EXPECT_TRUE(child<QPushButton>(*d, "btnConnect")->isEnabled());
    EXPECT_EQ(child<QComboBox>(*d, "cboxServer")->currentText(), server); // kept to mend

    questions.clear();
    createAnswer = true;
    // Same dialog, same text, now answered with yes. Because connectOk wants no recorded boxes, it
    // also proves that the earlier refusal raised no error message.
    connectOk(*d);
    EXPECT_EQ(questions, QStringList {asked});
    EXPECT_TRUE(QFileInfo::exists(file));

    // Once it exists nothing is asked.
    questions.clear();
    // A new dialog on the same path: the file made by the login above is enough to suppress the
    // question.
    auto again = dialog();
    type(*again, server, QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    connectOk(*again);
    EXPECT_TRUE(questions.isEmpty());
}

// Execute keeps the saved list in the working directory, as the program does; the test runs it
// in a folder of its own so that no list is read from or left in the checkout or the build tree.
TEST(LoginExecute, ACancelledDialogReturnsEmptyParameters)
{
    QTemporaryDir workDir;
    const QString previous = QDir::currentPath();
    // The old directory is kept so it can be restored. If the change failed, the test must stop,
    // or the list would be looked for in the real working directory.
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    // Execute blocks in a modal loop, so the click must be queued beforehand and runs once that
    // loop turns. The cast gives null if no login dialog is the active modal widget, and then
    // nothing is clicked.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<TLoginFrm *>(QApplication::activeModalWidget()))
            dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    const TLoginParams p = TLoginFrm::Execute();
    // Restored before the checks, and before the temporary folder is removed, since some platforms
    // cannot delete the current directory.
    QDir::setCurrent(previous);
    EXPECT_EQ(p.Session, nullptr);
    EXPECT_TRUE(p.Server.isEmpty());
    EXPECT_TRUE(p.UserName.isEmpty());
    EXPECT_TRUE(QDir(workDir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)); // a cancel saves nothing
}

TEST(LoginServerText, SplitsHostPortAndSid)
{
    // The text is cut at the first two colons and the rest is the SID, so "dbhost:1521:ORCL:x"
    // gives the SID "ORCL:x". A part may be empty. A port that is given must be a number and comes
    // back in plain form, 01521 as 1521; "15x21" is refused as a whole.
    const struct
    {
        const char *text;
        bool ok;
        const char *host, *port, *sid;
    } cases[] = {
        {"", true, "", "", ""},
        {"dbhost", true, "dbhost", "", ""},
        {":1521", true, "", "1521", ""},
        {"dbhost:1521", true, "dbhost", "1521", ""},
        {"dbhost:1521:ORCL", true, "dbhost", "1521", "ORCL"},
        {"dbhost::ORCL", true, "dbhost", "", "ORCL"},
        {"dbhost:01521:ORCL", true, "dbhost", "1521", "ORCL"},
        {":1521:ORCL", true, "", "1521", "ORCL"},
        {"dbhost:1521:ORCL:x", true, "dbhost", "1521", "ORCL:x"},
        {"dbhost:port:ORCL", false, "", "", ""},
        {"dbhost:15x21", false, "", "", ""},
    };
    for (const auto &c : cases) {
        TServerParts parts;
        QString error;
        EXPECT_EQ(SplitServerText(QString::fromLatin1(c.text), &parts, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(error, QStringLiteral("Invalid port")) << c.text;
            // After a refusal just the error text is checked; the parts are not looked at.
            continue;
        }
        EXPECT_EQ(parts.Host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(parts.Port, QString::fromLatin1(c.port)) << c.text;
        EXPECT_EQ(parts.SID, QString::fromLatin1(c.sid)) << c.text;
    }
}

TEST(LoginServerText, ComposesFromTheParts)
{
    // The reverse of the split. Empty parts at the end take their colons with them, but an empty
    // port before a SID keeps both: dbhost and ORCL give "dbhost::ORCL". Dropping one would make
    // the SID read as a port.
    const struct
    {
        const char *host, *port, *sid, *text;
    } cases[] = {
        {"dbhost", "1521", "ORCL", "dbhost:1521:ORCL"},
        {"dbhost", "1521", "", "dbhost:1521"},
        {"dbhost", "", "", "dbhost"},
        {"dbhost", "", "ORCL", "dbhost::ORCL"},
        {"", "1521", "", ":1521"},
        {"", "", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComposeServerText(
                      {QString::fromLatin1(c.host), QString::fromLatin1(c.port), QString::fromLatin1(c.sid)}),
            QString::fromLatin1(c.text))
            << c.text;
}

TEST_F(LoginFrmTest, TogglingTheDetailsRelayouts)
{
    auto d = dialog();
    auto *net = child<QCheckBox>(*d, "cbNet");
    auto *detail = child<QCheckBox>(*d, "cbDetail");
    auto *group = child<QGroupBox>(*d, "gbConnectionInfo");
    auto *server = child<QComboBox>(*d, "cboxServer");
    auto *home = child<QComboBox>(*d, "cboxHome");
    auto *host = child<QComboBox>(*d, "cboxHost");
    auto *port = child<QComboBox>(*d, "cboxPort");
    auto *sid = child<QComboBox>(*d, "cboxSID");
    // The height of the simple layout. The details layout needs 137, which is 27 more for its
    // extra line.
    EXPECT_EQ(group->minimumHeight(), 110);

    // click() is used and not setChecked(), because it sends the clicked signal as a user's click
    // does.
    net->click();
    EXPECT_TRUE(detail->isEnabled());
    EXPECT_FALSE(home->isEnabled());
    server->setCurrentText(QStringLiteral("dbhost:01521:ORCL"));
    detail->click();
    EXPECT_FALSE(server->isVisible());
    EXPECT_FALSE(home->isVisible());
    // The casts give the list one element type; the controls are of different classes.
    for (QWidget *w : {static_cast<QWidget *>(host), static_cast<QWidget *>(port),
             static_cast<QWidget *>(sid), static_cast<QWidget *>(child<QLabel>(*d, "lblSID"))})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    // The two labels are reused with new captions in the details layout, and just the SID has a
    // label of its own. Code that changes one layout has to put the captions back for the other.
    EXPECT_EQ(child<QLabel>(*d, "lblServer")->text(), QStringLiteral("Host :"));
    EXPECT_EQ(child<QLabel>(*d, "lblHome")->text(), QStringLiteral("Port :"));
    EXPECT_EQ(group->minimumHeight(), 137);
    EXPECT_EQ(host->currentText(), QStringLiteral("dbhost"));
    // The typed 01521 has passed through the split and lost its leading zero.
    EXPECT_EQ(port->currentText(), QStringLiteral("1521"));
    EXPECT_EQ(sid->currentText(), QStringLiteral("ORCL"));

    sid->setCurrentText(QString());
    detail->click();
    EXPECT_TRUE(server->isVisible());
    EXPECT_TRUE(home->isVisible());
    EXPECT_FALSE(host->isVisible());
    EXPECT_FALSE(child<QLabel>(*d, "lblSID")->isVisible());
    EXPECT_EQ(child<QLabel>(*d, "lblServer")->text(), QStringLiteral("Server :"));
    EXPECT_EQ(child<QLabel>(*d, "lblHome")->text(), QStringLiteral("Home :"));
    EXPECT_EQ(group->minimumHeight(), 110);
    // Going back composes the text from the parts as they now are. With the SID emptied,
    // "dbhost:01521:ORCL" has become "dbhost:1521".
    EXPECT_EQ(server->currentText(), QStringLiteral("dbhost:1521"));

    // Unchecking "Net :" takes the details away with it.
    detail->click();
    // The details were opened again just before, so this unticks "Net :" while they are showing.
    // The simple layout must return without a second click on the details box.
    net->click();
    EXPECT_FALSE(detail->isChecked());
    EXPECT_FALSE(detail->isEnabled());
    EXPECT_TRUE(home->isEnabled());
    EXPECT_TRUE(server->isVisible());
    EXPECT_EQ(group->minimumHeight(), 110);
    EXPECT_TRUE(messages.empty());

    // A port that is no number stops the split with "Invalid port".
    net->click();
    server->setCurrentText(QStringLiteral("dbhost:port:ORCL"));
    detail->click();
    // The refusal must come as a single box, although the details box is unticked again by the
    // program while its click is being handled.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Invalid port"));
    // Nothing switched: the box stays unticked, the server text as typed and in view.
    EXPECT_FALSE(detail->isChecked());
    EXPECT_TRUE(server->isVisible());
    EXPECT_EQ(group->minimumHeight(), 110);
    EXPECT_EQ(server->currentText(), QStringLiteral("dbhost:port:ORCL"));
    detail->click(); // asked again, refused again, still as typed
    // The first message was not cleared, so the second refusal brings the count to two.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(server->currentText(), QStringLiteral("dbhost:port:ORCL"));
}

TEST_F(LoginFrmTest, DirectConnectionsComposeTheServerText)
{
    auto d = dialog();
    child<QCheckBox>(*d, "cbNet")->click();
    child<QCheckBox>(*d, "cbDetail")->click();
    // Section 0 of LOCAL:/tmp/abc/login.db is LOCAL, the part before the first colon.
    child<QComboBox>(*d, "cboxHost")->setCurrentText(localServer().section(QLatin1Char(':'), 0, 0));
    child<QComboBox>(*d, "cboxPort")->setCurrentText(QString());
    // Everything after the first colon, further colons included, so a path with a drive letter
    // stays whole.
    child<QComboBox>(*d, "cboxSID")->setCurrentText(localServer().section(QLatin1Char(':'), 1));
    child<QLineEdit>(*d, "edtUserName")->setText(QStringLiteral("SCOTT"));
    child<QLineEdit>(*d, "edtPassword")->setText(QStringLiteral("TIGER"));
    // Host, an empty port and a SID compose to host::SID.
    child<QPushButton>(*d, "btnConnect")->click();
    // The server box is hidden in this layout, but connecting writes the composed text into it:
    // LOCAL, an empty port and the path give LOCAL::/tmp/abc/login.db.
    EXPECT_EQ(child<QComboBox>(*d, "cboxServer")->currentText(),
        QStringLiteral("LOCAL::") + localServer().section(QLatin1Char(':'), 1));
}

// Every visible control lies inside its parent and no two visible controls of the group overlap,
// in both layouts. With VELMORA_LOGIN_GRAB set to a folder the two layouts are written there as
// PNGs to look at.
TEST_F(LoginFrmTest, NothingIsClippedOrOverlapsInEitherLayout)
{
    // Two rows with long times and different modes, so the grid is laid out with real content.
    writeList({{QStringLiteral("SCOTT"), QString(), QStringLiteral("dbhost:1521:ORCL"),
                   QStringLiteral("12/16/26 8:36:01 AM UTC"), QStringLiteral("Normal")},
        {QStringLiteral("SYS"), QString(), QStringLiteral("LOCAL"), QStringLiteral("12/15/26 5:02:44 PM UTC"),
            QStringLiteral("SysDBA")}});
    auto d = dialog();
    child<QCheckBox>(*d, "cbNet")->click();
    // The simple layout is measured first. The details box is clicked just once, in the second
    // round, as another click would switch back.
    for (bool details : {false, true}) {
        if (details)
            child<QCheckBox>(*d, "cbDetail")->click();
        // Brings the dialog to its preferred size for the current layout; the size of the round
        // before would not test this one.
        d->adjustSize();
        const QImage image = d->grab().toImage();
        ASSERT_FALSE(image.isNull());
        const QString folder = qEnvironmentVariable("VELMORA_LOGIN_GRAB");
        if (!folder.isEmpty())
            image.save(
                folder + (details ? QStringLiteral("/login-details.png") : QStringLiteral("/login.png")));

        auto *group = child<QGroupBox>(*d, "gbConnectionInfo");
        QList<QWidget *> controls;
        // Direct children only. geometry() is relative to the parent, so the inner parts of a
        // combo box would be measured in other coordinates and reported as false overlaps.
        for (QWidget *w : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Controls of the other layout are hidden and may keep their old positions, so they
            // are left out.
            if (w->isVisible())
                controls << w;
        }
        for (QWidget *w : controls) {
            EXPECT_TRUE(group->contentsRect().contains(w->geometry())) << w->objectName().toStdString();
            // A control narrower than its minimum hint would cut off its text even while it lies
            // inside the group.
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            for (QWidget *other : controls) {
                if (other != w) {
                    // Each pair is compared from both sides. Rectangles that merely touch at an
                    // edge do not count as overlapping.
                    EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                        << w->objectName().toStdString() << " / " << other->objectName().toStdString();
                }
            }
        }
        // The same check one level up, for the parts that sit directly on the dialog.
        for (QWidget *w : d->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isVisible()) {
                EXPECT_TRUE(d->rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        }
    }
}

} // namespace
