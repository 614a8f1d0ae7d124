// The German language file that comes with the program: every text of every window is in it,
// and the main window and the login speak German when it is chosen.
#include "SettingsTestSupport.h"
#include "ShellTestSupport.h"
#include "compare/FileView.h"
#include "compare/FindReplace.h"
#include "compare/FolderView.h"
#include "compare/frmDiffMain.h"
#include "platform/IniFile.h"
#include "shell/frmAddLanguage.h"
#include "shell/frmEnvironmentOptions.h"
#include "shell/frmFindInDB.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "shell/frmVisualOptions.h"
#include "sqleditor/FindDialog.h"
#include "sqleditor/SQLEditorCommands.h"
#include "sqleditor/frmDBMSOutput.h"
#include "sqleditor/frmSQLEditor.h"
#include "sqleditor/frmSQLEditorFrame.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

using settingstest::SettingsFixture;

// Execute runs in the background: wait for the statement's end.
void executeAndWait(TSQLEditorFrm *editor)
{
    TSQLEditorFrameFrm *page = editor->ActivePage();
    editor->ExecuteClick();
    QEventLoop loop;
    // The connection is made before Running() is asked. A run that is over by then does not enter
    // the loop, which would otherwise wait for a signal already sent; one still going ends the
    // loop when its runFinished arrives.
    QObject::connect(page, &TSQLEditorFrameFrm::runFinished, &loop, &QEventLoop::quit);
    if (page->Running())
        loop.exec();
}

// Joined from string literals at compile time, so the tests read the file in the source tree
// itself, not a copy in the fixture's temporary folder.
const QString kGermanFile = QStringLiteral(VELMORA_SOURCE_DIR "/data/lang/German.ini");

// Adds windows to the settings fixture. Its TearDown clears the prepare and translate functions,
// so a language chosen in one test does not reach the next.
class GermanLanguageTest : public SettingsFixture
{
protected:
    // The connection list and the key file lie in the fixture's temporary folder, so the login
    // dialog works on the test's own files.
    TLoginFiles loginFiles() const
    {
        TLoginFiles f;
        f.listFile = path(QStringLiteral("ConnectionList.prm"));
        f.keyFile = path(QStringLiteral("secret.key"));
        f.env = OraEnvironment();
        return f;
    }
    // The main window connected as SCOTT to a LOCAL file of the test's own, with the SQL editor's
    // commands on it, for the windows that need a connection.
    void connectMain(TMainFrm &main)
    {
        InstallSQLEditorCommands(&main);
        // Answers yes to confirmations in place of a message box, which would wait for a user.
        main.SetConfirmFunction([](QWidget *, const QString &) { return true; });
        const QString server = QStringLiteral("LOCAL:") + path(QStringLiteral("german.db"));
        // Stands in for the login dialog. The main window keeps this function after connectMain
        // has returned, so the server name is captured by value.
        main.SetLoginFunction([server](QWidget *) {
            return shelltest::LocalLogin(server, QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
        });
        main.ConnectClick();
        // A failed ASSERT leaves just this helper, not the test that called it; the caller goes on
        // with an unconnected window.
        ASSERT_NE(main.ActiveConnection(), nullptr);
    }
    // An SQL editor window with its first page, and its find dialog opened.
    static TSQLEditorFrm *openEditor(TMainFrm &main)
    {
        TSQLEditorFrm *editor = OpenSQLEditor(&main);
        // Triggering the command creates the find dialog, which SQLEditorSpeaksGerman later looks
        // up as a child of the editor. A null editor is handed back for the caller to check.
        if (editor)
            editor->Command(QStringLiteral("btnFindText"))->trigger();
        return editor;
    }
    // Every window there is, each created once with the language applied.
    void openEveryWindow()
    {
        // Declared before the main window and so destroyed after it; the windows never outlive the
        // data module.
        TdmGenel dm;
        TMainFrm main;
        connectMain(main);
        EXPECT_NE(openEditor(main), nullptr);
        EXPECT_NE(OpenDBMSOutput(&main), nullptr);
        TLoginFrm login(nullptr, loginFiles());
        PrepareForm(&login);
        TFindInDBFrm search;
        TVisualOptionsFrm visual;
        TEnvironmentOptionsFrm environment;
        TAddLanguageFrm addLanguage;
        TDiffMainFrm compare(nullptr, path(QStringLiteral("compare.ini")));
        // The window lives on the stack, so closing it must not make Qt delete it.
        compare.setAttribute(Qt::WA_DeleteOnClose, false);
        TFindForm find;
        TReplaceForm replace;
        main.close();
    }
};

TEST_F(GermanLanguageTest, EveryTextOfEveryWindowIsTranslated)
{
    // Harvest is a language whose file does not exist yet. Applying it to a window is expected to
    // write that window's texts into harvest.ini, which then serves as the list the German file is
    // checked against.
    writeSettings("[Language Options]\nDefaultLanguage=Harvest\n[Language Files]\nHarvest=harvest.ini\n");
    // Must be set before the windows are created, since they are prepared as they are built.
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    openEveryWindow();

    const IniFile harvested(path(QStringLiteral("harvest.ini")));
    const IniFile german(kGermanFile);
    // A line the parser had to skip would surface below as a missing translation, so a malformed
    // file stops the test here with the plainer cause.
    ASSERT_EQ(german.skippedLines(), 0);
    // Guards against an empty success: a window that wrote no section would have no texts to miss,
    // and the loop below would pass without having looked at it.
    for (const char *section : {"MainFrm", "LoginFrm", "FindInDBFrm", "VisualOptionsFrm",
             "EnvironmentOptionsFrm", "AddLanguageFrm", "DiffMainFrm", "FilesFrame", "FoldersFrame",
             "FindForm", "ReplaceForm", "SQLEditorFrm", "SQLEditorFrameFrm", "DBMSOutputFrm", "FindDialog"})
        EXPECT_TRUE(harvested.sectionExists(QLatin1String(section))) << section;
    QStringList missing;
    for (const QString &section : harvested.sections())
        for (const QString &line : harvested.sectionValues(section)) {
            // Takes what stands before the first equals sign, so a text that contains one itself
            // does no harm: "a=b=c" gives "a".
            const QString key = line.section(QLatin1Char('='), 0, 0);
            // A key with an empty or blank value counts as missing too.
            if (german.readString(section, key).trimmed().isEmpty())
                missing << QLatin1Char('[') + section + QStringLiteral("] ") + line;
        }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// Every message key the shell, the SQL editor and the monitor look up has its German text: a key the file
// lacks would show English in a German window without any test noticing.
TEST_F(GermanLanguageTest, EveryMessageKeyOfTheCodeIsTranslated)
{
    const IniFile german(kGermanFile);
    // Matches a whole quoted literal that starts with "str" and a capital: "strLoginHost" is
    // taken, "string" is not. A key put together at run time would not be found.
    const QRegularExpression key(QStringLiteral("\"(str[A-Z]\\w*)\""));
    QStringList missing;
    int keys = 0;
    for (const char *folder : {"shell", "sqleditor", "monitor"}) {
        // Without the Subdirectories flag the iterator stays in the folder itself; sources in a
        // folder below it are not searched.
        QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/src/") + QLatin1String(folder),
            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << it.filePath().toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = key.globalMatch(text); m.hasNext();) {
                const QString name = m.next().captured(1);
                // Counts occurrences, not distinct keys: a key used in two places adds two.
                ++keys;
                if (german.readString(QStringLiteral("Resourcestring"), name).trimmed().isEmpty())
                    missing << it.fileName() + QStringLiteral(": ") + name;
            }
        }
    }
    // A pattern or folder that finds nothing would leave the missing list empty, so a minimum
    // number of finds is asked for.
    EXPECT_GT(keys, 20);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GermanLanguageTest, MainWindowAndLoginSpeakGermanAndBackAgain)
{
    InstallShippedLanguages();
    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("German")));
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    TMainFrm main;
    // Looks the action up anew at each call, so the same lambda reads the German text now and the
    // English one after the switch.
    const auto action
        = [&main](const char *name) { return main.findChild<QAction *>(QLatin1String(name))->text(); };
    EXPECT_EQ(main.menuBar()->actions().first()->text(), QStringLiteral("&Datenbank"));
    EXPECT_EQ(action("miConnect"), QStringLiteral("Verbinden"));
    EXPECT_EQ(action("miEnvironmentOptions"), QStringLiteral("Umgebungsoptionen..."));

    TLoginFrm login(nullptr, loginFiles());
    PrepareForm(&login);
    login.Prepare();
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Anmeldung an der Datenbank"));
    EXPECT_EQ(login.findChild<QLabel *>(QStringLiteral("lblUserName"))->text(),
        QStringLiteral("Benutzer / Schema :"));
    // No translate function is installed yet, so the default passed in comes back. After the next
    // line the same call finds the German text.
    EXPECT_EQ(
        TranslateString(QStringLiteral("strLoginHost"), QStringLiteral("Host :")), QStringLiteral("Host :"));
    SetTranslateFunction(&LookupResourceString);
    EXPECT_EQ(TranslateString(QStringLiteral("strLoginHost"), QStringLiteral("Host :")),
        QStringLiteral("Rechner :"));

    // The Environment Options dialog chooses English again: the main window follows at once.
    main.SetOptionsDialogFunctions(
        nullptr, [](QWidget *) { return SetDefaultLanguage(QStringLiteral("English")); });
    // Runs the function set above instead of the dialog. It returns true for a changed language,
    // and the window already open must take the new texts without being built again.
    main.EnvironmentOptionsClick();
    EXPECT_EQ(main.menuBar()->actions().first()->text(), QStringLiteral("&Database"));
    EXPECT_EQ(action("miConnect"), QStringLiteral("Connect"));
}

// The texts the SQL editor sets in code as it goes (window name, page caption, the find
// dialog's title for either mode) follow the language too, not only the form's own captions.
TEST_F(GermanLanguageTest, SQLEditorSpeaksGerman)
{
    InstallShippedLanguages();
    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("German")));
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    // Set before the editor is opened, because texts such as the page caption are looked up in
    // code while the window is being made.
    SetTranslateFunction(&LookupResourceString);
    TdmGenel dm;
    TMainFrm main;
    connectMain(main);
    TSQLEditorFrm *editor = openEditor(main);
    ASSERT_NE(editor, nullptr);
    editor->SetQuestion([](QWidget *, const QString &) { return QMessageBox::No; });
    // Just the end is compared: the server name holds the path of the temporary folder, which
    // differs from run to run.
    EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral("/SCOTT - SQL-Editor")))
        << editor->windowTitle().toStdString();
    EXPECT_EQ(editor->Command(QStringLiteral("btnExecute"))->text(), QStringLiteral("Ausführen"));
    EXPECT_EQ(editor->Pages()->tabText(0), QStringLiteral("<Unbenannt>"));
    TSQLEditorFrameFrm *page = editor->ActivePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ResultPages()->tabText(0), QStringLiteral("Ergebnis"));
    // Called by hand so that the test need not wait for a timer. The seconds are left out of the
    // comparison, which holds during the first minute of the connection.
    editor->ConnectedTimeTick();
    EXPECT_TRUE(main.StatusText(1).startsWith(QStringLiteral("Verbunden: 00:00:")))
        << main.StatusText(1).toStdString();
    ASSERT_GT(editor->OutputList()->topLevelItemCount(), 0);
    EXPECT_EQ(editor->OutputList()->topLevelItem(0)->text(2), QStringLiteral("Neue Verbindung"));
    editor->RefreshObjectPalette();
    ASSERT_EQ(editor->ObjectTree()->topLevelItemCount(), 2);
    EXPECT_EQ(editor->ObjectTree()->topLevelItem(0)->text(0), QStringLiteral("Tabellen"));
    EXPECT_EQ(editor->ObjectFilter()->placeholderText(), QStringLiteral("Objektfilter"));
    // The grids take their German headings, each wide enough to read.
    QHeaderView *history = page->HistoryGrid()->horizontalHeader();
    EXPECT_EQ(
        history->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Verarbeitete Zeilen"));
    // A column keeping a width made for a shorter heading would cut the German one off, so each
    // must be at least as wide as its own size hint.
    for (int c = 0; c < history->count(); ++c)
        EXPECT_GE(history->sectionSize(c), history->sectionSizeHint(c)) << c;
    EXPECT_EQ(editor->RecallGrid()->model()->headerData(0, Qt::Horizontal).toString(),
        QStringLiteral("Ausgeführt"));
    page->SQLEditor()->insertPlainText(QStringLiteral("SELECT * FROM DUAL"));
    // The inserted statement has 18 characters, which leaves the cursor at column 19.
    EXPECT_EQ(editor->StatusText(0), QStringLiteral("Zeile:   1   Spalte:  19"));
    EXPECT_EQ(editor->StatusText(2), QStringLiteral("Geändert"));
    executeAndWait(editor);
    // DUAL has one row, hence row 1 of 1. The status can be read here because executeAndWait
    // returns after the run has ended.
    EXPECT_EQ(editor->StatusText(3), QStringLiteral("Zeile   1 von   1"));

    auto *find = editor->findChild<TFindDialog *>();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->windowTitle(), QStringLiteral("Suchen"));
    EXPECT_EQ(
        find->findChild<QLabel *>(QStringLiteral("lblFindText"))->text(), QStringLiteral("Suchen nach:"));
    editor->Command(QStringLiteral("btnReplace"))->trigger();
    // The same dialog object serves both modes, so its title has to change when the replace
    // command switches it.
    EXPECT_EQ(find->windowTitle(), QStringLiteral("Ersetzen"));

    TDBMSOutputFrm *output = OpenDBMSOutput(&main);
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->windowTitle().endsWith(QStringLiteral("/SCOTT - DBMS-Ausgabe")))
        << output->windowTitle().toStdString();

    // With VELMORA_SHOT_DIR set, the windows are saved as pictures for a translator to look at.
    const QString shots = qEnvironmentVariable("VELMORA_SHOT_DIR");
    if (!shots.isEmpty()) {
        // With the folder /tmp/x, the name "window" gives /tmp/x/german-sqleditor-window.png. The
        // folder must exist, as saving a picture does not create it.
        const auto shot = [&shots](QWidget *w, const char *name) {
            w->grab().save(
                shots + QStringLiteral("/german-sqleditor-") + QLatin1String(name) + QStringLiteral(".png"));
        };
        main.resize(1100, 760);
        main.show();
        page->SQLEditor()->setPlainText(QStringLiteral("SELECT * FROM EMP"));
        executeAndWait(editor);
        editor->ObjectPaletteDock()->show();
        editor->OutputDock()->show();
        editor->parentWidget()->showMaximized();
        // Lets the pending layout and show events run first; a picture grabbed at once could show
        // the old arrangement.
        QCoreApplication::processEvents();
        shot(&main, "window");
        editor->ObjectPaletteDock()->hide();
        editor->RecallDock()->show();
        // The pages are chosen by position, so the tab order must agree with the picture names: 3
        // is the history, 2 the DBMS output.
        page->ResultPages()->setCurrentIndex(3);
        QCoreApplication::processEvents();
        shot(&main, "recall-history");
        page->ResultPages()->setCurrentIndex(2);
        QCoreApplication::processEvents();
        shot(page, "page-dbms-output");
        shot(find, "replace");
        // Switches the dialog back from replace to find before its second picture.
        editor->Command(QStringLiteral("btnFindText"))->trigger();
        QCoreApplication::processEvents();
        shot(find, "find");
        output->parentWidget()->showNormal();
        QCoreApplication::processEvents();
        shot(output, "dbms-output");
    }
    // The unsaved text is named in the main window's one question, which lets it go.
    QString closeQuestion;
    // Keeps the question for the checks below and answers No, so that closing goes on without
    // saving and without a box on the screen.
    main.SetCloseQuestion([&closeQuestion](QWidget *, const QString &text) {
        closeQuestion = text;
        return QMessageBox::No;
    });
    main.close();
    EXPECT_TRUE(
        closeQuestion.startsWith(QStringLiteral("Diese Arbeit ginge beim Schließen von Velmora verloren:")))
        << closeQuestion.toStdString();
    // The unsaved page is named by its statement here, not by the "<Unbenannt>" caption it started
    // with.
    EXPECT_TRUE(
        closeQuestion.contains(QStringLiteral(": der Text von \"SELECT * FROM DUAL\" ist nicht gespeichert")))
        << closeQuestion.toStdString();
}

} // namespace
