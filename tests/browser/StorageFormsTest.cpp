// The tablespace, data file and rollback segment dialogs and the materialized view and log
// dialogs on LOCAL, driven as a user does: each storage kind is created through its dialog, read
// back from the dictionary, altered, read back again and dropped from its pane; a materialized
// view made in its dialog returns rows; every dialog refuses missing input before it sends
// anything, and keeps its input when the server refuses the statement.
#include "ObjectPanesTestSupport.h"

#include "browser/BrowserQueries.h"
#include "browser/mviews/frmMaterializedViewDetail.h"
#include "browser/mviews/frmMaterializedViewLogDetail.h"
#include "browser/storage/frmDataFile.h"
#include "browser/storage/frmRollbackSegmentDetail.h"
#include "browser/storage/frmStorageProperties.h"
#include "browser/storage/frmTablespaceDetail.h"
#include "model/OraMaterializedView.h"
#include "model/OraMaterializedViewLog.h"
#include "model/OraRollbackSegment.h"
#include "model/OraTablespace.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>

using namespace browsertest;

namespace {

// Every test here runs with the storage privileges lent to SCOTT for its duration. The helpers
// that fill dialogs are static, so the lambdas of the case tables can call them without capturing
// the fixture.
class StorageFormsTest : public ObjectPaneTest
{
protected:
    void SetUp() override
    {
        // A failed grant ends SetUp at this line, so no pane is opened without the privileges.
        // gtest then skips the test body but still calls TearDown.
        ASSERT_TRUE(
            asSystem(QStringLiteral("grant ") + QLatin1String(kStorageRights) + QStringLiteral(" to scott")));
        ObjectPaneTest::SetUp();
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse: the base class first, the privileges last, so they are
        // still held while the base class puts its own things away.
        ObjectPaneTest::TearDown();
        EXPECT_TRUE(asSystem(
            QStringLiteral("revoke ") + QLatin1String(kStorageRights) + QStringLiteral(" from scott")));
    }

    // The text goes unchanged into both the grant and the revoke, so it must stay a plain
    // comma-separated list of system privileges. A privilege added here is given and taken back
    // without any other change. The literals are joined as they stand, so the space before each
    // break counts.
    static constexpr const char *kStorageRights
        = "create tablespace, alter tablespace, drop tablespace, create rollback segment, alter rollback "
          "segment, drop rollback segment, create materialized view";

    // A file of the test folder: the name a data file gets.
    static QString file(const char *name) { return folder().filePath(QLatin1String(name)); }

    // Fills the data file dialog that open shows (as "Add DataFile..." or "Edit DataFile..." do).
    static void throughFileDialog(
        const std::function<void()> &open, const QString &name, const QString &sizeKb)
    {
        // Set by the timer's handler and checked after open returns, which tells a dialog that was
        // filled from one that did not come up.
        bool shown = false;
        // open does not return while the modal file dialog is up, so the dialog is filled from a
        // timer that fires inside the dialog's own event loop. The timer must therefore be started
        // before open is called.
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, &shown, name, sizeKb] {
            // Another modal window may be on top, such as the tablespace dialog that a pane's
            // command opened. The cast then gives null and the next tick, 10 ms later, looks
            // again.
            auto *f = qobject_cast<TDataFileFrm *>(QApplication::activeModalWidget());
            if (!f)
                return;
            // Stopped before the fields are filled, so that no second tick fills the dialog again
            // if something below processes events.
            timer->stop();
            // The handler runs inside the timer's own signal, so the timer is left for the event
            // loop to delete and is not deleted on the spot.
            timer->deleteLater();
            shown = true;
            setText(f, "edtFileName", name);
            setText(f, "edtFileSize", sizeKb);
            // Accepting the dialog is what lets open return; a refusal shows up here as a failure.
            EXPECT_TRUE(f->Ok());
        });
        timer->start();
        open();
        EXPECT_TRUE(shown);
    }
    static void addFile(TTablespaceDetailFrm *d, const QString &name, const QString &sizeKb)
    {
        // The size is typed in kilobytes, as the statement writes it with a K: "4096" becomes SIZE
        // 4096K.
        throughFileDialog([d] { d->AddDataFile(); }, name, sizeKb);
    }

    // The script is the dialog's last page, so it is found by count and not by a fixed index.
    // Tests that read the script without executing it come here first.
    static void toDDL(TObjectDetailDlg *d) { d->Pages()->setCurrentIndex(d->Pages()->count() - 1); }

    // Picks by position, so the case tables depend on the order of the box's entries. A missing
    // box fails the test and returns from this helper alone; the caller carries on. Choosing the
    // entry that is already current emits no change signal.
    static void choose(QWidget *parent, const char *name, int index)
    {
        auto *box = child<QComboBox>(parent, name);
        ASSERT_NE(box, nullptr) << name;
        box->setCurrentIndex(index);
    }

    // Streamed into failure messages, so that a refused statement shows the server's answer. The
    // check for empty is needed because back() on an empty container is undefined.
    QString lastRunnerText() const { return runnerMessages.empty() ? QString() : runnerMessages.back().Text; }
};

// One storage kind's round trip through its pane's commands.
struct TStorageCase
{
    const char *Label;
    // One of the ok... constants; it selects the branch that is refreshed, shown and searched in
    // the tree.
    int Kind;
    QString Seed; // an object of the kind the pane is first shown on
    // Must be the name that FillCreate types and the queries look for, in upper case as the
    // dictionary stores it.
    QString Name;
    // The name under which the pane's Command finds the action; the same holds for the alter and
    // drop commands.
    const char *CreateCommand;
    // Receives the open dialog as its base type and fills it; the test itself calls Execute
    // afterwards.
    std::function<void(TObjectDetailDlg *)> FillCreate;
    // CreatedSql runs twice: after the create it must give CreatedValue, and after the drop it
    // must give nothing. It therefore has to select a row of the object itself, as a count(*)
    // would still answer "0" once the object is gone.
    QString CreatedSql, CreatedValue;
    const char *AlterCommand;
    std::function<void(TObjectDetailDlg *)> FillAlter;
    // Runs once, while the object still exists, so a count(*) will do here.
    QString AlteredSql, AlteredValue;
    const char *DropCommand;
};

// The steps of a case build on each other: the alter needs the node that the create put in the
// tree, and the drop at the end frees the name for another run.
TEST_F(StorageFormsTest, EachStorageKindIsCreatedAlteredAndDropped)
{
    const TStorageCase cases[] = {
        {"permanent tablespace", okTablespaces, QStringLiteral("USERS"), QStringLiteral("TS_DLG_P"),
            "btnCreateTablespace",
            [](TObjectDetailDlg *d) {
                setText(d, "edtName", QStringLiteral("TS_DLG_P"));
                // Entry 2 of the logging box is NOLOGGING, as the value read back shows. Force
                // logging is left alone here and reads NO, so the YES after the alter can come
                // from the alter alone.
                choose(d, "icbLogging", 2);
                // The handler is typed on the base class, but the create command of this pane
                // opens a tablespace dialog, which the cast relies on. 10240 K is 10 MB.
                addFile(
                    static_cast<TTablespaceDetailFrm *>(d), file("ts_dlg_p1.dbf"), QStringLiteral("10240"));
            },
            QStringLiteral("select contents || '/' || logging || '/' || force_logging from dba_tablespaces "
                           "where tablespace_name = 'TS_DLG_P'"),
            QStringLiteral("PERMANENT/NOLOGGING/NO"), "btnAlterTablespace",
            [](TObjectDetailDlg *d) { tick(d, "cbForceLogging", true); },
            QStringLiteral("select force_logging from dba_tablespaces where tablespace_name = 'TS_DLG_P'"),
            QStringLiteral("YES"), "btnDropTablespace"},
        {"temporary tablespace", okTablespaces, QStringLiteral("USERS"), QStringLiteral("TS_DLG_T"),
            "btnCreateTablespace",
            [](TObjectDetailDlg *d) {
                setText(d, "edtName", QStringLiteral("TS_DLG_T"));
                // The contents are chosen before the file is added. Files of a temporary
                // tablespace are listed in dba_temp_files, not dba_data_files, so both queries of
                // this case read that view.
                choose(d, "icbContents", tcTemporary);
                addFile(
                    static_cast<TTablespaceDetailFrm *>(d), file("ts_dlg_t1.dbf"), QStringLiteral("8192"));
            },
            QStringLiteral("select file_name from dba_temp_files where tablespace_name = 'TS_DLG_T'"),
            file("ts_dlg_t1.dbf"), "btnAlterTablespace",
            [](TObjectDetailDlg *d) {
                // A second file raises the count from the one file of the create to 2, which is
                // the altered value.
                addFile(
                    static_cast<TTablespaceDetailFrm *>(d), file("ts_dlg_t2.dbf"), QStringLiteral("4096"));
            },
            QStringLiteral("select count(*) from dba_temp_files where tablespace_name = 'TS_DLG_T'"),
            QStringLiteral("2"), "btnDropTablespace"},
        {"undo tablespace", okTablespaces, QStringLiteral("USERS"), QStringLiteral("TS_DLG_U"),
            "btnCreateTablespace",
            [](TObjectDetailDlg *d) {
                setText(d, "edtName", QStringLiteral("TS_DLG_U"));
                choose(d, "icbContents", tcUndo);
                // Entry 1 of the retention box gives NOGUARANTEE, the second half of the value
                // read back.
                choose(d, "icbRetention", 1);
                addFile(
                    static_cast<TTablespaceDetailFrm *>(d), file("ts_dlg_u1.dbf"), QStringLiteral("20480"));
            },
            QStringLiteral("select contents || '/' || retention from dba_tablespaces where tablespace_name = "
                           "'TS_DLG_U'"),
            QStringLiteral("UNDO/NOGUARANTEE"), "btnAlterTablespace",
            [](TObjectDetailDlg *d) { choose(d, "icbStatus", tsOffline); },
            QStringLiteral("select status from dba_tablespaces where tablespace_name = 'TS_DLG_U'"),
            QStringLiteral("OFFLINE"), "btnDropTablespace"},
        {"rollback segment", okRollbackSegments, QStringLiteral("RBS01"), QStringLiteral("RBS_DLG"),
            "btnCreateRollbackSegment",
            [](TObjectDetailDlg *d) {
                setText(d, "edtName", QStringLiteral("RBS_DLG"));
                setText(d, "lcTablespace", QStringLiteral("RBS_DATA"));
                // Oracle leaves a new rollback segment offline, so ONLINE in the dictionary shows
                // that the tick led to a statement of its own effect and did not just match the
                // default.
                tick(d, "chkOnline", true);
                // The extents are typed in kilobytes and the dictionary holds bytes: 128 * 1024 =
                // 131072 for the initial extent and 64 * 1024 = 65536 for the next.
                setText(d, "edtInitialExtend", QStringLiteral("128"));
                setText(d, "edtNextExtend", QStringLiteral("64"));
            },
            QStringLiteral("select status || '/' || initial_extent || '/' || next_extent from "
                           "dba_rollback_segs where segment_name = 'RBS_DLG'"),
            QStringLiteral("ONLINE/131072/65536"), "btnAlterRollbackSegment",
            [](TObjectDetailDlg *d) {
                tick(d, "chkOnline", false);
                // 256 * 1024 = 262144 bytes, the second half of the altered value; the first half,
                // OFFLINE, comes from the cleared tick.
                setText(d, "edtNextExtend", QStringLiteral("256"));
            },
            QStringLiteral("select status || '/' || next_extent from dba_rollback_segs where segment_name = "
                           "'RBS_DLG'"),
            QStringLiteral("OFFLINE/262144"), "btnDropRollbackSegment"},
    };
    for (const TStorageCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // The branch is read again before the seed is looked up, so the tree matches the database
        // at the start of each case.
        browser->RefreshKind(c.Kind);
        auto *pane = show<TObjectPropertiesFrm>(c.Kind, c.Seed);
        ASSERT_NE(pane, nullptr);
        // The handler is set before the command is triggered, because trigger does not return
        // until the dialog has closed.
        onDialog<TObjectDetailDlg>([this, &c](TObjectDetailDlg *d) {
            c.FillCreate(d);
            EXPECT_TRUE(d->Execute()) << messages.size();
            // Execute returning true does not prove that the server took the statement, as it also
            // returns true for a refused one. The closed dialog is the proof, so the failure text
            // carries the server's message and the script.
            EXPECT_FALSE(d->isVisible()) << lastRunnerText().toStdString() << "\n"
                                         << d->DDLText().toStdString();
        });
        pane->Command(c.CreateCommand)->trigger();
        // The checks inside the handler count for nothing if no dialog came up; driven catches
        // that.
        EXPECT_TRUE(driven);
        EXPECT_EQ(value(c.CreatedSql), c.CreatedValue);
        // The rest of the case needs the node of the new object, so a missing one ends the test
        // here.
        ASSERT_TRUE(inTree(c.Kind, c.Name));

        // The pane was on the seed until now; it has to show the new object, as the alter and drop
        // commands work on the object shown.
        pane = show<TObjectPropertiesFrm>(c.Kind, c.Name);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->FieldText("edtName"), c.Name);
        EXPECT_TRUE(pane->ScriptText().contains(c.Name)) << pane->ScriptText().toStdString();
        onDialog<TObjectDetailDlg>([this, &c](TObjectDetailDlg *d) {
            // Create and alter share one dialog class, so the title tells which of the two modes
            // the command chose.
            EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Alter ")))
                << d->windowTitle().toStdString();
            // The name identifies the object to alter, so it cannot be changed in this mode.
            EXPECT_FALSE(child<QLineEdit>(d, "edtName")->isEnabled());
            c.FillAlter(d);
            EXPECT_TRUE(d->Execute());
            EXPECT_FALSE(d->isVisible()) << lastRunnerText().toStdString() << "\n"
                                         << d->DDLText().toStdString();
        });
        pane->Command(c.AlterCommand)->trigger();
        EXPECT_TRUE(driven);
        EXPECT_EQ(value(c.AlteredSql), c.AlteredValue);

        // Shown again after the alter, so that the drop starts from a pane fetched anew and not
        // from the earlier pointer.
        pane = show<TObjectPropertiesFrm>(c.Kind, c.Name);
        ASSERT_NE(pane, nullptr);
        // The answer has to be in place before the trigger, since the command asks while trigger
        // is still running.
        answerCommand();
        pane->Command(c.DropCommand)->trigger();
        // No row means that the object has left the dictionary; the message of the runner says why
        // if it has not.
        EXPECT_TRUE(value(c.CreatedSql).isEmpty()) << lastRunnerText().toStdString();
        EXPECT_FALSE(inTree(c.Kind, c.Name));
    }
}

// Checks the enabled boxes and the script for each value of the contents box. Nothing is executed,
// so neither TS_KIND nor its file comes into being.
TEST_F(StorageFormsTest, EachTablespaceKindOffersWhatItsStatementTakes)
{
    struct Case
    {
        int Contents;
        // Logging stands for two controls, the logging box and the force logging tick, which are
        // enabled and disabled together.
        bool BlockSize, Status, Logging, Retention;
        // Only a temporary tablespace takes TEMPFILE; the permanent and undo kinds take DATAFILE.
        const char *FileKeyword;
        QStringList Absent;
    };
    const Case cases[] = {
        {tcPermanent, true, true, true, false, "DATAFILE", {QStringLiteral("TEMPFILE")}},
        {tcTemporary, false, false, false, false, "TEMPFILE",
            {QStringLiteral("BLOCKSIZE"), QStringLiteral("ONLINE"), QStringLiteral("LOGGING")}},
        {tcUndo, false, false, false, true, "DATAFILE",
            {QStringLiteral("BLOCKSIZE"), QStringLiteral("ONLINE"), QStringLiteral("LOGGING")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Contents);
        // A new tablespace and dialog for each kind, so that no choice of one pass reaches the
        // next.
        TTablespace t;
        t.Session = browser->Session();
        TTablespaceDetailFrm d(&t);
        // The title ends with the tablespace's name, which is still empty, hence the space at the
        // end.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Create Tablespace "));
        setText(&d, "edtName", QStringLiteral("TS_KIND"));
        // Typed before the contents are chosen, while the box still takes it. For the temporary
        // and undo kinds this leaves a value in a disabled box, and the script must leave it out
        // all the same.
        setText(&d, "edtBlockSize", QStringLiteral("8192"));
        choose(&d, "icbContents", c.Contents);
        EXPECT_EQ(child<QLineEdit>(&d, "edtBlockSize")->isEnabled(), c.BlockSize);
        EXPECT_EQ(child<QComboBox>(&d, "icbStatus")->isEnabled(), c.Status);
        EXPECT_EQ(child<QComboBox>(&d, "icbLogging")->isEnabled(), c.Logging);
        EXPECT_EQ(child<QCheckBox>(&d, "cbForceLogging")->isEnabled(), c.Logging);
        EXPECT_EQ(child<QComboBox>(&d, "icbRetention")->isEnabled(), c.Retention);
        addFile(&d, file("ts_kind.dbf"), QStringLiteral("1024"));
        toDDL(&d);
        const QString ddl = d.DDLText();
        EXPECT_TRUE(ddl.contains(QLatin1String(c.FileKeyword))) << ddl.toStdString();
        for (const QString &word : c.Absent)
            EXPECT_FALSE(ddl.contains(QStringLiteral("\r\n") + word))
                << word.toStdString() << ddl.toStdString();
    }
}

// Altering works with two sets of files, those loaded from the dictionary and those added in the
// dialog. The grid shows both, but the script may name just the added ones.
TEST_F(StorageFormsTest, AlteringATablespaceAddsOnlyTheNewFiles)
{
    TTablespace t;
    t.Session = browser->Session();
    t.Name = QStringLiteral("APP_DATA");
    ASSERT_TRUE(t.Load());
    ASSERT_GT(t.Count(), 0);
    // Set after loading and before the dialog is built, as the dialog's title already depends on
    // it.
    t.AlterMode = true;
    TTablespaceDetailFrm d(&t);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Alter Tablespace APP_DATA"));
    QTableWidget *grid = d.Files();
    ASSERT_EQ(grid->rowCount(), t.Count());
    auto *edit = child<QPushButton>(&d, "btnEditDataFile");
    auto *remove = child<QPushButton>(&d, "btnDeleteDataFile");
    // The buttons follow the current row, so a row has to be selected before their state means
    // anything. Row 0 is a loaded file.
    grid->setCurrentCell(0, 0);
    // Column 10 holds the state of the file: OLD for one that the tablespace already has, NEW for
    // one added in this dialog.
    EXPECT_EQ(grid->item(0, 10)->text(), QStringLiteral("OLD"));
    // A loaded file can be neither edited nor removed here; the buttons come on for NEW rows.
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    addFile(&d, file("app_data_new.dbf"), QStringLiteral("2048"));
    // A new file goes to the end of the grid: with n loaded files its row is n.
    const int added = grid->rowCount() - 1;
    // The new row becomes the current one, which the edit and delete calls further down rely on.
    EXPECT_EQ(grid->currentRow(), added);
    EXPECT_EQ(grid->item(added, 10)->text(), QStringLiteral("NEW"));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    // Editing an added file must leave it NEW. Were it marked OLD, it would drop out of the
    // script.
    throughFileDialog([&d] { d.EditDataFile(); }, file("app_data_new.dbf"), QStringLiteral("4096"));
    EXPECT_EQ(grid->item(added, 1)->text(), QStringLiteral("4096"));
    EXPECT_EQ(grid->item(added, 10)->text(), QStringLiteral("NEW"));
    toDDL(&d);
    // The whole script is compared, so one more clause for a loaded file would fail. The size is
    // the edited 4096, not the 2048 first typed.
    EXPECT_EQ(d.DDLText(),
        QStringLiteral("\nALTER TABLESPACE APP_DATA ADD DATAFILE   '%1' SIZE 4096K")
            .arg(file("app_data_new.dbf")));
    // The given tablespace is only read: its files are as loaded.
    EXPECT_EQ(t.IndexOf(file("app_data_new.dbf")), -1);
    // Back from the script to the page of the files; the added row is still current there, so the
    // delete takes that row.
    d.Pages()->setCurrentIndex(1);
    d.DeleteDataFile();
    EXPECT_EQ(grid->rowCount(), t.Count());
    // The grid still shows the loaded files while the edited copy counts none: the copy holds just
    // the files that are to be added.
    EXPECT_EQ(d.EditedCopy()->Count(), 0);
}

TEST_F(StorageFormsTest, EveryDialogRefusesMissingInputBeforeItSendsAnything)
{
    struct Case
    {
        const char *Label;
        // Builds a new dialog for each case. The model objects are captured as shared pointers,
        // because the dialogs receive raw pointers and the models must outlive them.
        std::function<std::unique_ptr<QDialog>()> Make;
        std::function<void(QDialog *)> Fill;
        // Either Execute or Ok, depending on the dialog; both return false when they refuse the
        // input.
        std::function<bool(QDialog *)> Press;
        QString Warning;
    };
    OraSession *session = browser->Session();
    auto tablespace = std::make_shared<TTablespace>();
    tablespace->Session = session;
    auto segment = std::make_shared<TRollbackSegment>();
    segment->Session = session;
    auto view = std::make_shared<TMaterializedView>();
    view->Session = session;
    view->Owner = QStringLiteral("SCOTT");
    auto log = std::make_shared<TMaterializedViewLog>();
    log->Session = session;
    log->Owner = QStringLiteral("SCOTT");
    // Shared by the three data file cases, which works because a refused dialog writes nothing
    // into it; the last line of the test checks that.
    auto record = std::make_shared<DataFile>();
    const auto execute = [](QDialog *d) { return static_cast<TObjectDetailDlg *>(d)->Execute(); };
    const auto ok = [](QDialog *d) { return static_cast<TDataFileFrm *>(d)->Ok(); };
    const auto tablespaceDialog
        = [tablespace] { return std::make_unique<TTablespaceDetailFrm>(tablespace.get()); };
    const auto fileDialog = [record] { return std::make_unique<TDataFileFrm>(record.get()); };
    const Case cases[] = {
        {"tablespace without a name", tablespaceDialog, [](QDialog *) {}, execute,
            QStringLiteral("Tablespace Name must be specified")},
        {"temporary tablespace without a file", tablespaceDialog,
            [](QDialog *d) {
                // With the name given, the check for a name passes and the missing file is what
                // remains to be refused.
                setText(d, "edtName", QStringLiteral("TS_NONE"));
                choose(d, "icbContents", tcTemporary);
            },
            execute, QStringLiteral("Required Data File")},
        {"data file without a name", fileDialog,
            [](QDialog *d) { setText(d, "edtFileSize", QStringLiteral("10")); }, ok,
            QStringLiteral("Data File Name must be specified")},
        {"data file of size 0", fileDialog,
            [](QDialog *d) { setText(d, "edtFileName", QStringLiteral("/tmp/a.dbf")); }, ok,
            QStringLiteral("Initial size must be supplied.")},
        {"data file with an empty size", fileDialog,
            [](QDialog *d) {
                setText(d, "edtFileName", QStringLiteral("/tmp/a.dbf"));
                // An emptied box is refused with the same message as a size of 0.
                setText(d, "edtFileSize", QString());
            },
            ok, QStringLiteral("Initial size must be supplied.")},
        {"rollback segment without a name",
            [segment] { return std::make_unique<TRollbackSegmentDetailFrm>(segment.get()); },
            [](QDialog *d) { setText(d, "lcTablespace", QStringLiteral("RBS_DATA")); }, execute,
            QStringLiteral("Rollback Segment Name must be specified")},
        {"materialized view without a name",
            [view] { return std::make_unique<TMaterializedViewDetailFrm>(view.get()); },
            [](QDialog *d) {
                // A valid query, so the missing name is the one reason left for a refusal.
                child<QPlainTextEdit>(d, "edtSQLQuery")->setPlainText(QStringLiteral("select 1 from dual"));
            },
            execute, QStringLiteral("MaterializedView Name must be specified")},
        {"materialized view without a query",
            [view] { return std::make_unique<TMaterializedViewDetailFrm>(view.get()); },
            [](QDialog *d) { setText(d, "edtViewName", QStringLiteral("MV_NONE")); }, execute,
            QStringLiteral("SQL Query must be specified")},
        {"materialized view log without a master table",
            [log] { return std::make_unique<TMaterializedViewLogDetailFrm>(log.get()); }, [](QDialog *) {},
            execute, QStringLiteral("Master Table Name must be specified")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        std::unique_ptr<QDialog> d = c.Make();
        QStringList warnings;
        // Stands in for the real message box, which would wait for a click. It records the text
        // and checks that the message is a warning.
        const TMessageBoxFn box = [&warnings](QWidget *, QMessageBox::Icon icon, const QString &text) {
            EXPECT_EQ(icon, QMessageBox::Warning);
            warnings << text;
        };
        // The table holds plain QDialog pointers, and SetMessageBox has to be called on the
        // concrete dialog type. What is not a TObjectDetailDlg is a data file dialog in this
        // table.
        if (auto *detail = qobject_cast<TObjectDetailDlg *>(d.get()))
            detail->SetMessageBox(box);
        else
            static_cast<TDataFileFrm *>(d.get())->SetMessageBox(box);
        c.Fill(d.get());
        // Taken after filling and just before pressing, so that a message from the press alone can
        // change the count.
        const size_t sent = runnerMessages.size();
        EXPECT_FALSE(c.Press(d.get()));
        // Exactly one warning: a dialog that went on to its next check after the first refusal
        // would fail here.
        EXPECT_EQ(warnings, QStringList {c.Warning});
        EXPECT_EQ(runnerMessages.size(), sent);
    }
    // Two of the cases typed a file name before they were refused, and none of it may have reached
    // the caller's record.
    EXPECT_TRUE(record->FileName.isEmpty());
}

TEST_F(StorageFormsTest, AFailedStatementKeepsTheDialogOpenWithItsInput)
{
    struct Case
    {
        const char *Label;
        // Returns the dialog already filled, so each case differs just in its input and the
        // expected error.
        std::function<std::unique_ptr<TObjectDetailDlg>()> Make;
        // The name of the line edit that must still hold Typed after the failure.
        const char *Box;
        QString Typed;
        QString Error;
    };
    OraSession *session = browser->Session();
    auto tablespace = std::make_shared<TTablespace>();
    tablespace->Session = session;
    auto segment = std::make_shared<TRollbackSegment>();
    segment->Session = session;
    auto view = std::make_shared<TMaterializedView>();
    view->Session = session;
    view->Owner = QStringLiteral("SCOTT");
    // The path differs from server to server, so the name of a file that is surely in use is read
    // from the dictionary.
    const QString usersFile
        = value(QStringLiteral("select file_name from dba_data_files where tablespace_name = 'USERS'"));
    // With an empty name the file dialog itself would refuse, and the statement would not get as
    // far as the server.
    ASSERT_FALSE(usersFile.isEmpty());
    const Case cases[] = {
        {"a tablespace on a file in use",
            [tablespace, usersFile] {
                auto d = std::make_unique<TTablespaceDetailFrm>(tablespace.get());
                setText(d.get(), "edtName", QStringLiteral("TS_TAKEN"));
                addFile(d.get(), usersFile, QStringLiteral("1024"));
                return std::unique_ptr<TObjectDetailDlg>(std::move(d));
            },
            "edtName", QStringLiteral("TS_TAKEN"), QStringLiteral("ORA-01537")},
        {"a rollback segment in a temporary tablespace",
            [segment] {
                auto d = std::make_unique<TRollbackSegmentDetailFrm>(segment.get());
                setText(d.get(), "edtName", QStringLiteral("RBS_TEMP"));
                // The box is filled, so the dialog has no objection; it is the server that does
                // not accept a rollback segment in TEMP.
                setText(d.get(), "lcTablespace", QStringLiteral("TEMP"));
                return std::unique_ptr<TObjectDetailDlg>(std::move(d));
            },
            "edtName", QStringLiteral("RBS_TEMP"), QStringLiteral("ORA-02195")},
        {"a materialized view over a missing table",
            [view] {
                auto d = std::make_unique<TMaterializedViewDetailFrm>(view.get());
                setText(d.get(), "edtViewName", QStringLiteral("MV_MISSING"));
                // The query is not empty, which is what the dialog checks; that the table does not
                // exist is found by the server.
                child<QPlainTextEdit>(d.get(), "edtSQLQuery")
                    ->setPlainText(QStringLiteral("select * from no_such_table"));
                return std::unique_ptr<TObjectDetailDlg>(std::move(d));
            },
            "edtViewName", QStringLiteral("MV_MISSING"), QStringLiteral("ORA-00942")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        std::unique_ptr<TObjectDetailDlg> d = c.Make();
        // Shown explicitly, because a dialog that was not shown is invisible anyway and the check
        // for staying open would say nothing.
        d->show();
        // True although the server refuses: the result tells that the input was complete and the
        // statement was sent. Missing input gives false.
        EXPECT_TRUE(d->Execute());
        EXPECT_TRUE(d->isVisible());
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_TRUE(lastRunnerText().contains(c.Error)) << lastRunnerText().toStdString();
        // The typed text must survive, so that the user can correct it and execute again.
        EXPECT_EQ(child<QLineEdit>(d.get(), c.Box)->text(), c.Typed);
        EXPECT_FALSE(d->DDLText().isEmpty());
    }
}

// The refresh dates are written for the statement's 'dd.mm.yyyy hh24:mi:ss' mask whatever the
// user's locale shows in the boxes.
TEST_F(StorageFormsTest, RefreshDatesFollowTheStatementsMaskUnderEveryLocale)
{
    // A QLocale built without arguments takes the current default, so this keeps it for the end of
    // the test.
    const QLocale saved;
    for (const QLocale::Language language : {QLocale::German, QLocale::English, QLocale::C}) {
        SCOPED_TRACE(QLocale(language).name().toStdString());
        // English is pinned to the United States, where the month comes first and the clock has 12
        // hours. The default is set before the dialog is built, as its widgets take their locale
        // from it.
        QLocale::setDefault(
            QLocale(language, language == QLocale::English ? QLocale::UnitedStates : QLocale::AnyTerritory));
        TMaterializedView view;
        view.Session = browser->Session();
        view.Owner = QStringLiteral("SCOTT");
        TMaterializedViewDetailFrm d(&view);
        setText(&d, "edtViewName", QStringLiteral("MV_DATES"));
        child<QPlainTextEdit>(&d, "edtSQLQuery")->setPlainText(QStringLiteral("select * from dept"));
        // Entry 1 is the first method after "Never" and turns on the refresh options used below.
        choose(&d, "cboxMethod", 1);
        tick(&d, "chkStartOn", true);
        tick(&d, "chkNext", true);
        // Day and month are both below 13, so a swapped pair would go unnoticed by the server and
        // is caught here: 01.02. must not become 02.01. The time 9:05:07 needs leading zeros.
        child<QDateEdit>(&d, "dedtOnThisDate")->setDate(QDate(2027, 2, 1));
        child<QTimeEdit>(&d, "tedtOnThisTime")->setTime(QTime(9, 5, 7));
        child<QDateEdit>(&d, "dedtOnNextDate")->setDate(QDate(2027, 12, 31));
        // 23:00 tells a 24-hour clock from a 12-hour one, which would write 11.
        child<QTimeEdit>(&d, "tedtOnNextTime")->setTime(QTime(23, 0, 0));
        toDDL(&d);
        EXPECT_TRUE(d.DDLText().contains(
            QStringLiteral("START WITH TO_DATE('01.02.2027 09:05:07','dd.mm.yyyy hh24:mi:ss')")))
            << d.DDLText().toStdString();
        EXPECT_TRUE(d.DDLText().contains(
            QStringLiteral("NEXT TO_DATE('31.12.2027 23:00:00','dd.mm.yyyy hh24:mi:ss')")))
            << d.DDLText().toStdString();
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(saved);
}

TEST_F(StorageFormsTest, AMaterializedViewAndItsLogMadeInTheDialogsUnderAGermanLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The actions are looked up by object name in the popup menu for tables, so the dialogs open
    // the way a user opens them.
    QAction *createView
        = browser->PopupTable()->findChild<QAction *>(QStringLiteral("miCreateMaterializedView"));
    QAction *createLog
        = browser->PopupTable()->findChild<QAction *>(QStringLiteral("miCreateMaterializedViewLog"));
    ASSERT_NE(createView, nullptr);
    ASSERT_NE(createLog, nullptr);

    onDialog<TMaterializedViewDetailFrm>([this](TMaterializedViewDetailFrm *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Create Materialized View"));
        EXPECT_EQ(child<QComboBox>(d, "lcViewSchema")->currentText(), QStringLiteral("SCOTT"));
        // "Never" is the first choice and leaves the refresh options off.
        EXPECT_FALSE(child<QCheckBox>(d, "chkStartOn")->isEnabled());
        setText(d, "edtViewName", QStringLiteral("MV_DLG"));
        child<QPlainTextEdit>(d, "edtSQLQuery")
            ->setPlainText(QStringLiteral("select deptno, dname from dept"));
        // Has the query checked without creating anything; the outcome arrives as a runner message
        // and the dialog stays open for the rest of the input.
        d->TestSQL();
        EXPECT_EQ(lastRunnerText(), QStringLiteral("Query parsed OK."));
        choose(d, "cboxMethod", 1);
        tick(d, "chkStartOn", true);
        // The date box comes on with its tick, so it is checked before a date is set.
        EXPECT_TRUE(child<QDateEdit>(d, "dedtOnThisDate")->isEnabled());
        child<QDateEdit>(d, "dedtOnThisDate")->setDate(QDate(2027, 2, 1));
        child<QTimeEdit>(d, "tedtOnThisTime")->setTime(QTime(10, 0, 0));
        EXPECT_TRUE(d->Execute());
        EXPECT_FALSE(d->isVisible()) << lastRunnerText().toStdString() << "\n" << d->DDLText().toStdString();
    });
    createView->trigger();
    EXPECT_TRUE(driven);
    // COMPLETE is what entry 1 of the method box stands for.
    EXPECT_EQ(value(QStringLiteral("select refresh_method from all_mviews where mview_name = 'MV_DLG'")),
        QStringLiteral("COMPLETE"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from MV_DLG")),
        value(QStringLiteral("select count(*) from dept")));
    // Equal counts would also hold for two empty tables, so zero is ruled out separately.
    EXPECT_NE(value(QStringLiteral("select count(*) from MV_DLG")), QStringLiteral("0"));
    // Oracle keeps the rows of a materialized view in a table of the same name, so it appears
    // under the tables.
    EXPECT_TRUE(inTree(okTables, QStringLiteral("MV_DLG")));

    onDialog<TMaterializedViewLogDetailFrm>([this](TMaterializedViewLogDetailFrm *d) {
        // Naming the master table fills the grid of available columns, which the next steps draw
        // on.
        setText(d, "lcMasterTable", QStringLiteral("EMP"));
        auto *available = child<QTableWidget>(d, "gridAvailableColumns");
        auto *selected = child<QTableWidget>(d, "gridSelectedColumns");
        ASSERT_GT(available->rowCount(), 2);
        // Adding and removing move columns between the two grids, so their row counts must add up
        // to this number throughout.
        const int all = available->rowCount();
        d->AddAllColumns();
        EXPECT_EQ(selected->rowCount(), all);
        EXPECT_EQ(available->rowCount(), 0);
        d->RemoveAllColumns();
        EXPECT_EQ(available->rowCount(), all);
        // The row is found by its text, since the columns need not come back in their first order.
        // If ENAME were missing, the check of the selected grid would fail.
        for (int r = 0; r < available->rowCount(); ++r)
            if (available->item(r, 0)->text() == QLatin1String("ENAME"))
                available->setCurrentCell(r, 0);
        d->AddColumn();
        ASSERT_EQ(selected->rowCount(), 1);
        EXPECT_EQ(selected->item(0, 0)->text(), QStringLiteral("ENAME"));
        tick(d, "chkPrimaryKey", true);
        choose(d, "cbNewValues", 1);
        EXPECT_TRUE(d->Execute());
        EXPECT_FALSE(d->isVisible()) << lastRunnerText().toStdString() << "\n" << d->DDLText().toStdString();
    });
    createLog->trigger();
    EXPECT_TRUE(driven);
    // The three values answer the three inputs: the primary key tick, the selected column ENAME,
    // which is not part of the key, and entry 1 of the new values box.
    EXPECT_EQ(value(QStringLiteral("select primary_key || '/' || filter_columns || '/' || include_new_values "
                                   "from all_mview_logs where master = 'EMP'")),
        QStringLiteral("YES/YES/YES"));
    // The log belongs to EMP, which other tests use too, so it is removed along with the view.
    EXPECT_TRUE(exec(QStringLiteral("drop materialized view log on emp")));
    EXPECT_TRUE(exec(QStringLiteral("drop materialized view MV_DLG")));
    QLocale::setDefault(saved);
}

} // namespace

namespace {

TEST_F(StorageFormsTest, TheTablespacePaneListsItsSegmentsAndFreeSpaceWhenShown)
{
    auto *pane = show<TTablespacePropertiesFrm>(okTablespaces, QStringLiteral("USERS"));
    ASSERT_NE(pane, nullptr);
    const QStringList captions = [pane] {
        QStringList out;
        for (int i = 0; i < pane->Tabs()->count(); ++i)
            out << pane->Tabs()->tabText(i);
        return out;
    }();
    // The captions are compared letter for letter. Their order matters as well, as the pages are
    // opened below by index: 2 is "Objects" and 3 is "Framentation".
    EXPECT_EQ(captions,
        (QStringList {QStringLiteral("Properties"), QStringLiteral("Data Files"), QStringLiteral("Objects"),
            QStringLiteral("Framentation"), QStringLiteral("Scripts")}));
    // The grid of segments stays empty until its page is opened, so the query is not run for a
    // user who does not look at it.
    EXPECT_EQ(pane->Grid("gridObjects")->model()->rowCount(), 0);
    pane->Tabs()->setCurrentIndex(2);
    EXPECT_TRUE(gridColumn(pane->Grid("gridObjects"), QStringLiteral("Segment Name"))
                    .contains(QStringLiteral("EMP")));
    pane->Tabs()->setCurrentIndex(3);
    const QStringList free = gridColumn(pane->Grid("gridFreeSpace"), QStringLiteral("Free Bytes"));
    // first() needs a list that is not empty, so the test stops here otherwise.
    ASSERT_FALSE(free.isEmpty());
    EXPECT_GT(free.first().toDouble(), 0);
}

} // namespace
