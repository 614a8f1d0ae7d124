// Interface languages: finding the language file, translating a window from its section,
// harvesting a window into a new file, the [Resourcestring] lookups and damaged files.
#include "shell/Languages.h"

#include "SettingsTestSupport.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using settingstest::SettingsFixture;

// A window with one component of every kind a language file reaches.
struct TestForm : QDialog
{
    // The name becomes the object name, which decides the section of the language file. A test
    // passes "TestFrm_1" to act as a second copy of the form.
    explicit TestForm(const QString &name = QStringLiteral("TestFrm"))
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("Test Window"));
        // Installs itself as the form's layout, which add() relies on, so it must come before the
        // first add().
        new QVBoxLayout(this);
        lblName = add(new QLabel(QStringLiteral("Name :")), "lblName");
        // A component without text: it is not harvested, and a text for it in the file is not
        // applied.
        lblEmpty = add(new QLabel(QString()), "lblEmpty");
        btnOK = add(new QPushButton(QStringLiteral("OK")), "btnOK");
        btnOK->setToolTip(QStringLiteral("Closes the window"));
        gbOptions = add(new QGroupBox(QStringLiteral("Options")), "gbOptions");
        // Sits inside the group box and not directly on the form, to show that nested components
        // are reached. It does not go through add(), which would move it into the form's own
        // layout.
        cbSave = new QCheckBox(QStringLiteral("Save Password"), gbOptions);
        cbSave->setObjectName(QStringLiteral("cbSave"));
        // Without an object name there is no key for it, so its text must not turn up in a
        // harvested file.
        add(new QLabel(QStringLiteral("No name")), "");
        tabs = add(new QTabWidget, "pcPages");
        auto *first = new QWidget;
        // The text belongs to the tab, but the language file knows it by the object name of the
        // page: tsFirst.Caption, not pcPages.
        first->setObjectName(QStringLiteral("tsFirst"));
        tabs->addTab(first, QStringLiteral("First Page"));
        tree = add(new QTreeWidget, "tvKinds");
        // The two trees stand for two cases. This one hides its header, and its nodes are
        // translated; lvFiles shows its header, and only the headings are, while its rows stay as
        // data.
        tree->setHeaderHidden(true);
        list = add(new QTreeWidget, "lvFiles");
        list->setHeaderLabels({QStringLiteral("Language"), QStringLiteral("File")});
        new QTreeWidgetItem(list, QStringList {QStringLiteral("German"), QStringLiteral("de.ini")});
        auto *tables = new QTreeWidgetItem(tree, QStringList {QStringLiteral("Tables")});
        new QTreeWidgetItem(tables, QStringList {QStringLiteral("Columns")});
        new QTreeWidgetItem(tree, QStringList {QStringLiteral("Views")});
        grid = add(new QTableWidget(0, 2), "grdList");
        grid->setHorizontalHeaderLabels({QStringLiteral("User Name"), QStringLiteral("Mode")});
        // It gets no tooltip of its own. Qt then derives one from the text, "Run", and that must
        // not be harvested as a hint. miStop has a real one and is the counterpart.
        miRun = new QAction(QStringLiteral("&Run"), this);
        miRun->setObjectName(QStringLiteral("miRun"));
        miStop = new QAction(QStringLiteral("Stop..."), this);
        miStop->setObjectName(QStringLiteral("miStop"));
        miStop->setToolTip(QStringLiteral("Stops the statement"));
        mnuFile = new QMenu(QStringLiteral("&File"), this);
        mnuFile->setObjectName(QStringLiteral("mnuFile"));
    }

    // Returns the widget in its own type, so that it can be created, named, placed and stored in a
    // single statement. Adding it to the layout makes the form its parent.
    template<typename T>
    T *add(T *w, const char *name)
    {
        w->setObjectName(QLatin1String(name));
        layout()->addWidget(w);
        return w;
    }

    QStringList nodes() const
    {
        // Parent before child, then the next top node: Tables, Columns, Views. The comma list in
        // the language file has the same order.
        return {tree->topLevelItem(0)->text(0), tree->topLevelItem(0)->child(0)->text(0),
            tree->topLevelItem(1)->text(0)};
    }
    QStringList headers() const
    {
        return {grid->horizontalHeaderItem(0)->text(), grid->horizontalHeaderItem(1)->text()};
    }

    // Plain pointers without a delete: each of these objects has the form or one of its children
    // as parent and goes with it.
    QLabel *lblName, *lblEmpty;
    QPushButton *btnOK;
    QGroupBox *gbOptions;
    QCheckBox *cbSave;
    QTabWidget *tabs;
    QTreeWidget *tree, *list;
    QTableWidget *grid;
    QAction *miRun, *miStop;
    QMenu *mnuFile;
};

class LanguagesTest : public SettingsFixture
{
protected:
    // The current language is "Test", in test.ini.
    void useTestLanguage(const QByteArray &languageFile)
    {
        // A null array leaves test.ini uncreated, while "" gives an array that is empty but not
        // null and creates an empty file. Tests of the harvest use the second, the one with an
        // unreadable file the first.
        writeSettings("[Language Options]\nDefaultLanguage=Test\n[Language Files]\nTest=test.ini\n");
        if (!languageFile.isNull())
            write(QStringLiteral("test.ini"), languageFile);
    }
    // Opens the file anew at each call, so it shows what the code under test has written up to
    // now.
    IniFile languageFile() const { return IniFile(path(QStringLiteral("test.ini"))); }
};

// An entry fits when it contains the language name anywhere. "English" is in both entries of the
// first case, so the later one gives uk.ini; "English (UK)" is in one entry only, and the order
// does not matter.
TEST(LanguageFileTest, TheLastEntryContainingTheNameWins)
{
    // Besides the order, the cases fix that quotes around a file name are removed and that an
    // empty language name finds nothing, although an empty text is contained in every entry.
    struct Case
    {
        const char *language;
        QStringList list;
        const char *file;
    } cases[] = {
        {"English", {QStringLiteral("English=en.ini"), QStringLiteral("English (UK)=uk.ini")}, "uk.ini"},
        {"English (UK)", {QStringLiteral("English (UK)=uk.ini"), QStringLiteral("English=en.ini")}, "uk.ini"},
        {"German", {QStringLiteral("English=en.ini")}, ""},
        {"German", {QStringLiteral("German=\"lang/my german.ini\"")}, "lang/my german.ini"},
        // The test is made on the whole entry, file name included.
        {"de", {QStringLiteral("German=lang/de.ini"), QStringLiteral("French=fr.ini")}, "lang/de.ini"},
        {"", {QStringLiteral("English=en.ini")}, ""},
    };
    for (const Case &c : cases) {
        // No window is needed for the search: it works on the name and the list alone.
        TMultiLanguages finder(nullptr);
        finder.LanguageName = QLatin1String(c.language);
        finder.LanguageList = c.list;
        EXPECT_EQ(finder.FindLanguageFile(), QLatin1String(c.file)) << c.language;
    }
}

TEST(LanguageFileTest, SectionIsTheNameUpToItsFirstUnderscore)
{
    EXPECT_EQ(TMultiLanguages::SectionName(QStringLiteral("LoginFrm")), QStringLiteral("LoginFrm"));
    EXPECT_EQ(TMultiLanguages::SectionName(QStringLiteral("LoginFrm_1")), QStringLiteral("LoginFrm"));
    // The cut is at the first underscore, not the last, so "Diff_Main_2" gives "Diff". A form
    // whose own name has an underscore shares its section with others that start alike.
    EXPECT_EQ(TMultiLanguages::SectionName(QStringLiteral("Diff_Main_2")), QStringLiteral("Diff"));
}

TEST(CommaTextTest, ListsSurviveTheRoundTrip)
{
    // The third list holds what an unquoted item would lose or change: a comma, quotes, an empty
    // item and blanks at the ends.
    const QList<QStringList> lists {
        {QStringLiteral("Tables"), QStringLiteral("Views")},
        {QStringLiteral("User Name"), QStringLiteral("Database Name")},
        {QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QString(), QStringLiteral(" padded ")},
        {QStringLiteral("one")},
    };
    for (const QStringList &l : lists)
        EXPECT_EQ(FromCommaText(ToCommaText(l)), l) << ToCommaText(l).toStdString();
    // What a translator types by hand: blanks inside an unquoted item stay.
    EXPECT_EQ(FromCommaText(QStringLiteral("Benutzer Name, Modus")),
        (QStringList {QStringLiteral("Benutzer Name"), QStringLiteral("Modus")}));
    // Writing puts quotes around an item with a blank, though reading manages without them, as the
    // line above shows.
    EXPECT_EQ(ToCommaText({QStringLiteral("my file.ini")}), QStringLiteral("\"my file.ini\""));
    // Empty text means no items, not a list with one empty item.
    EXPECT_TRUE(FromCommaText(QString()).isEmpty());
}

TEST_F(LanguagesTest, NewFileReceivesEveryCaptionAndHintOfTheWindow)
{
    // The file exists but has no section for the window, which is what starts the harvest.
    useTestLanguage("");
    TestForm form;
    ApplyLanguage(&form);

    const IniFile file = languageFile();
    EXPECT_EQ(file.sections(), QStringList {QStringLiteral("TestFrm")});
    // Keys are the object name with .Caption or .Hint, the form itself included. Just as important
    // is what is absent: the empty label, the label without a name, a line for pcPages and a hint
    // for miRun.
    const QStringList expected {
        QStringLiteral("TestFrm.Caption=Test Window"),
        QStringLiteral("lblName.Caption=Name :"),
        QStringLiteral("btnOK.Caption=OK"),
        QStringLiteral("btnOK.Hint=Closes the window"),
        QStringLiteral("gbOptions.Caption=Options"),
        QStringLiteral("cbSave.Caption=Save Password"),
        QStringLiteral("tsFirst.Caption=First Page"),
        QStringLiteral("tvKinds.Caption=Tables,Columns,Views"),
        QStringLiteral("lvFiles.Caption=Language,File"),
        QStringLiteral("grdList.Caption=\"User Name\",Mode"),
        QStringLiteral("miRun.Caption=&Run"),
        QStringLiteral("miStop.Caption=Stop..."),
        QStringLiteral("miStop.Hint=Stops the statement"),
        QStringLiteral("mnuFile.Caption=&File"),
    };
    QStringList lines = file.sectionValues(QStringLiteral("TestFrm"));
    QStringList sortedExpected = expected;
    // Both lists are sorted because the order of the lines in the section is not part of the rule.
    lines.sort();
    sortedExpected.sort();
    EXPECT_EQ(lines, sortedExpected);
    // The texts stay as they were.
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Name :"));
}

TEST_F(LanguagesTest, SectionTranslatesTheWindow)
{
    // Names are compared without regard to case, so LBLNAME is a second entry for lblName and,
    // being later, wins; cbSave.caption works as well. Lines with an unknown component, without a
    // dot or with an unknown property are passed over without disturbing the rest.
    useTestLanguage("[TestFrm]\n"
                    "TestFrm.Caption=Testfenster\n"
                    "lblName.Caption=Name :\n"
                    "LBLNAME.Caption=Benutzer :\n"
                    "lblEmpty.Caption=must stay empty\n"
                    "btnOK.Hint=Schliesst das Fenster\n"
                    "cbSave.caption=Kennwort speichern\n"
                    "tsFirst.Caption=Erste Seite\n"
                    "tvKinds.Caption=Tabellen,Spalten\n"
                    "lvFiles.Caption=Sprache,Datei\n"
                    "grdList.Caption=Benutzer Name,Modus,Extra\n"
                    "miRun.Caption=&Ausfuehren\n"
                    "miRun.Hint=no hint of its own\n"
                    "mnuFile.Caption=&Datei\n"
                    "lblMissing.Caption=no such component\n"
                    "no dot here=ignored\n"
                    "btnOK.Colour=ignored\n");
    TestForm form;
    ApplyLanguage(&form);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Testfenster"));
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Benutzer :"));
    EXPECT_EQ(form.lblEmpty->text(), QString());
    // The file has only a hint for this button, so its caption keeps the built-in text: the two
    // are translated independently.
    EXPECT_EQ(form.btnOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.btnOK->toolTip(), QStringLiteral("Schliesst das Fenster"));
    EXPECT_EQ(form.cbSave->text(), QStringLiteral("Kennwort speichern"));
    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("Erste Seite"));
    // As far as both lists reach.
    EXPECT_EQ(form.nodes(),
        (QStringList {QStringLiteral("Tabellen"), QStringLiteral("Spalten"), QStringLiteral("Views")}));
    // The file gives three headings for two columns, and the surplus "Extra" is dropped. "Benutzer
    // Name" stays one item without quotes.
    EXPECT_EQ(form.headers(), (QStringList {QStringLiteral("Benutzer Name"), QStringLiteral("Modus")}));
    EXPECT_EQ(form.list->headerItem()->text(1), QStringLiteral("Datei"));
    EXPECT_EQ(form.list->topLevelItem(0)->text(0), QStringLiteral("German")); // rows are data
    EXPECT_EQ(form.miRun->text(), QStringLiteral("&Ausfuehren"));
    // The hint in the file is not used, as the action has none of its own. The tooltip is the one
    // Qt derives from the new caption, without the ampersand.
    EXPECT_EQ(form.miRun->toolTip(), QStringLiteral("Ausfuehren"));
    EXPECT_EQ(form.mnuFile->title(), QStringLiteral("&Datei"));
    // A section that has lines is not harvested again.
    EXPECT_FALSE(languageFile().valueExists(QStringLiteral("TestFrm"), QStringLiteral("gbOptions.Caption")));
}

TEST_F(LanguagesTest, FormCreatedTwiceSharesOneSection)
{
    useTestLanguage("");
    TestForm first;
    ApplyLanguage(&first);
    // Plays the translator: the harvested file gets one changed line, which must be saved before
    // the second form reads it.
    IniFile file = languageFile();
    file.writeString(
        QStringLiteral("TestFrm"), QStringLiteral("lblName.Caption"), QStringLiteral("Benutzer :"));
    ASSERT_TRUE(file.save());

    TestForm second(QStringLiteral("TestFrm_1"));
    ApplyLanguage(&second);
    EXPECT_EQ(second.lblName->text(), QStringLiteral("Benutzer :"));
    EXPECT_EQ(second.windowTitle(), QStringLiteral("Test Window"));
    // The second form must not add a section TestFrm_1 of its own.
    EXPECT_EQ(languageFile().sections(), QStringList {QStringLiteral("TestFrm")});
}

TEST_F(LanguagesTest, ChoosingTheBuiltInLanguageAgainBringsTheBuiltInTextsBack)
{
    useTestLanguage("[TestFrm]\nlblName.Caption=Benutzer :\ntvKinds.Caption=Tabellen\n");
    TestForm form;
    ApplyLanguage(&form);
    ASSERT_EQ(form.lblName->text(), QStringLiteral("Benutzer :"));

    // English has no entry in the list and therefore no file. The same window is translated back,
    // so its built-in texts must have been kept when German words replaced them.
    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("English")));
    ApplyLanguage(&form);
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Name :"));
    EXPECT_EQ(form.nodes().first(), QStringLiteral("Tables"));
}

TEST_F(LanguagesTest, WithoutALanguageFileNothingIsTranslatedOrHarvested)
{
    // The chosen language has no entry in the list, so no file is found. The file of the other
    // language must not be created in its place.
    writeSettings("[Language Options]\nDefaultLanguage=Klingon\n[Language Files]\nTest=test.ini\n");
    TestForm form;
    ApplyLanguage(&form);
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Name :"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("test.ini"))));
    // The name is returned as it stands in the settings, whether or not a file belongs to it.
    // English is the answer only when the settings name no language.
    EXPECT_EQ(DefaultLanguage(), QStringLiteral("Klingon"));
    writeSettings("");
    EXPECT_EQ(DefaultLanguage(), QStringLiteral("English"));
}

TEST_F(LanguagesTest, ResourceStringFallsBackToTheDefaultText)
{
    // The %s goes through unchanged, as filling it in is not the lookup's work. An empty text in
    // the file counts like a missing key, so a half-finished translation shows the built-in text
    // and not a blank.
    useTestLanguage("[Resourcestring]\nstrColumnDrop=Spalte %s wurde entfernt.\nstrEmpty=\n");
    struct Case
    {
        const char *key;
        const char *expected;
    } cases[] = {
        {"strColumnDrop", "Spalte %s wurde entfernt."},
        {"strEmpty", "built-in"},
        {"strMissing", "built-in"},
        {"", "built-in"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            LookupResourceString(QLatin1String(c.key), QStringLiteral("built-in")), QLatin1String(c.expected))
            << c.key;

    // Through the hook the layers below the shell use.
    SetTranslateFunction(&LookupResourceString);
    EXPECT_EQ(TranslateString(QStringLiteral("strColumnDrop"), QStringLiteral("x")),
        QStringLiteral("Spalte %s wurde entfernt."));
    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("English")));
    // The hook is still set, but English has no language file, so each question gets its own
    // default back.
    EXPECT_EQ(TranslateString(QStringLiteral("strColumnDrop"), QStringLiteral("Column %s has been dropped.")),
        QStringLiteral("Column %s has been dropped."));
}

// Lookups keep the language file read between questions; a changed file, or another default
// language, must still be seen at the next question.
TEST_F(LanguagesTest, ResourceStringsFollowChangesToTheLanguageFileAndTheSettings)
{
    useTestLanguage("[Resourcestring]\nstrModified=Geaendert\n");
    EXPECT_EQ(LookupResourceString(QStringLiteral("strModified"), QStringLiteral("Modified")),
        QStringLiteral("Geaendert"));
    // Written behind the back of the lookup, with no call that tells it so: the next question has
    // to notice by itself.
    write(QStringLiteral("test.ini"), "[Resourcestring]\nstrModified=Bearbeitet und geaendert\n");
    EXPECT_EQ(LookupResourceString(QStringLiteral("strModified"), QStringLiteral("Modified")),
        QStringLiteral("Bearbeitet und geaendert"));
    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("English")));
    EXPECT_EQ(LookupResourceString(QStringLiteral("strModified"), QStringLiteral("Modified")),
        QStringLiteral("Modified"));
    // Coming back to the first language must give its latest text, not the one read at the very
    // start.
    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("Test")));
    EXPECT_EQ(LookupResourceString(QStringLiteral("strModified"), QStringLiteral("Modified")),
        QStringLiteral("Bearbeitet und geaendert"));
}

TEST_F(LanguagesTest, DamagedLanguageFileTranslatesWhatItCanAndIsLeftAlone)
{
    // Good lines lie between broken ones. The length 12 is given because the binary line contains
    // zero bytes, at which a plain literal would end. The empty [] opens no new section:
    // btnOK.Caption after it still counts for TestFrm.
    const QByteArray damaged
        = QByteArray("\x01\x02garbage without equals\n[TestFrm]\nlblName.Caption=Benutzer :\n"
                     "=no key\n[]\n")
        + QByteArray("\xff\xfe\x00\x00 binary\n", 12) + QByteArray("btnOK.Caption=Gut\n");
    useTestLanguage(damaged);
    TestForm form;
    ApplyLanguage(&form);
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Benutzer :"));
    EXPECT_EQ(form.btnOK->text(), QStringLiteral("Gut"));
    // Byte for byte as before: writing the file back would lose the lines that could not be read.
    EXPECT_EQ(read(QStringLiteral("test.ini")), damaged);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains(QStringLiteral("damaged"))) << problems.first().toStdString();

    // A damaged file without the window's section is not harvested into either.
    TestForm other(QStringLiteral("OtherFrm"));
    // OtherFrm has no section, which in a sound file would start a harvest. Here it must not,
    // since adding a section means writing the whole file again.
    ApplyLanguage(&other);
    EXPECT_EQ(read(QStringLiteral("test.ini")), damaged);
    EXPECT_EQ(problems.size(), 1); // reported once per file
}

TEST_F(LanguagesTest, UnreadableLanguageFileKeepsTheBuiltInTexts)
{
    // The null array keeps test.ini from being written, so that the name is free for the folder.
    useTestLanguage(QByteArray());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("test.ini"))); // a folder where the file should be
    TestForm form;
    ApplyLanguage(&form);
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Name :"));
    EXPECT_EQ(
        LookupResourceString(QStringLiteral("strX"), QStringLiteral("default")), QStringLiteral("default"));
    EXPECT_FALSE(problems.isEmpty());
}

TEST_F(LanguagesTest, DamagedSettingsFileIsReadButNotWrittenOver)
{
    const QByteArray damaged(
        "[Language Options]\nDefaultLanguage=Test\nthis line is damaged\n[Language Files]\n"
        "Test=test.ini\n");
    // One line without an equals sign is enough to make the settings count as damaged. The
    // language and its file are still read from the good lines around it.
    writeSettings(damaged);
    write(QStringLiteral("test.ini"), "[TestFrm]\nlblName.Caption=Benutzer :\n");
    TestForm form;
    ApplyLanguage(&form);
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Benutzer :"));

    QString problem;
    // Both ways of writing must refuse, give the reason, and leave the file as it was; otherwise
    // the damaged line would be gone for good.
    EXPECT_FALSE(SetDefaultLanguage(QStringLiteral("English"), &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("damaged")));
    EXPECT_FALSE(WriteLanguageFileList({QStringLiteral("German=de.ini")}, &problem));
    EXPECT_EQ(settings(), damaged);
}

TEST_F(LanguagesTest, LanguageListIsWrittenWithQuotedFileNames)
{
    writeSettings("[Language Options]\nDefaultLanguage=English\n[Language Files]\nOld=old.ini\n");
    // The new list replaces the old one completely, so Old disappears, and "no pair" is dropped
    // because it has no equals sign. Quotes stay around a file name with blanks or a comma.
    ASSERT_TRUE(WriteLanguageFileList({QStringLiteral("German=lang/German.ini"),
        QStringLiteral("My Language=\"my files/lang, one.ini\""), QStringLiteral("no pair")}));
    EXPECT_EQ(LanguageFileList(),
        (QStringList {QStringLiteral("German=lang/German.ini"),
            QStringLiteral("My Language=\"my files/lang, one.ini\"")}));
    ASSERT_TRUE(AddLanguage(QStringLiteral("French"), QStringLiteral("fr.ini")));
    EXPECT_EQ(LanguageFileList().last(), QStringLiteral("French=fr.ini"));

    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("My Language")));
    // The quotes are gone from the path, and a relative file name is taken from the fixture's
    // folder.
    EXPECT_EQ(CurrentLanguageFilePath(), path(QStringLiteral("my files/lang, one.ini")));
}

TEST_F(LanguagesTest, ShippedLanguagesAreListedOnTheFirstStartOnly)
{
    InstallShippedLanguages();
    EXPECT_EQ(LanguageFileList(), QStringList {QStringLiteral("German=lang/German.ini")});
    // Kept to compare with later: the same bytes must come back after the user's file has been
    // removed.
    const QByteArray shipped = read(QStringLiteral("lang/German.ini"));
    EXPECT_TRUE(shipped.contains("[Resourcestring]"));

    // The user's own changes survive the next start; a language the user removed stays removed.
    write(QStringLiteral("lang/German.ini"), "[MainFrm]\nmiExit.Caption=Raus\n");
    // The user's empty list has to be told apart from a first start, or German would be entered
    // again.
    ASSERT_TRUE(WriteLanguageFileList({}));
    InstallShippedLanguages();
    EXPECT_TRUE(LanguageFileList().isEmpty());
    EXPECT_EQ(read(QStringLiteral("lang/German.ini")), QByteArray("[MainFrm]\nmiExit.Caption=Raus\n"));

    // A listed file that went missing comes back.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("lang/German.ini"))));
    // The list is empty at this point, and the file is restored all the same, with the shipped
    // content and not the user's.
    InstallShippedLanguages();
    EXPECT_EQ(read(QStringLiteral("lang/German.ini")), shipped);
}

TEST_F(LanguagesTest, PrepareFormAppliesTheLanguageThroughTheHook)
{
    useTestLanguage("[TestFrm]\nlblName.Caption=Benutzer :\n");
    // Sets the function that PrepareForm calls. The window is not given to ApplyLanguage here, so
    // a translated label proves the connection.
    InstallLanguagesAndVisualOptions();
    TestForm form;
    PrepareForm(&form);
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Benutzer :"));
    // The settings written above name no font, so 8 points is the size applied without one. It
    // shows that the visual options run through the same hook.
    EXPECT_EQ(form.font().pointSize(), 8);
}

} // namespace
