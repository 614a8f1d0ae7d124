// The German language file that comes with the program: every text of every window is in it,
// and the main window and the login speak German when it is chosen.
#include "SettingsTestSupport.h"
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

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace {

using settingstest::SettingsFixture;

const QString kGermanFile = QStringLiteral(VELMORA_SOURCE_DIR "/data/lang/German.ini");

class GermanLanguageTest : public SettingsFixture
{
protected:
    TLoginFiles loginFiles() const
    {
        TLoginFiles f;
        f.listFile = path(QStringLiteral("ConnectionList.prm"));
        f.keyFile = path(QStringLiteral("secret.key"));
        f.env = OraEnvironment();
        return f;
    }
    // Every window there is, each created once with the language applied.
    void openEveryWindow()
    {
        TMainFrm main;
        TLoginFrm login(nullptr, loginFiles());
        PrepareForm(&login);
        TFindInDBFrm search;
        TVisualOptionsFrm visual;
        TEnvironmentOptionsFrm environment;
        TAddLanguageFrm addLanguage;
        TDiffMainFrm compare(nullptr, path(QStringLiteral("compare.ini")));
        compare.setAttribute(Qt::WA_DeleteOnClose, false);
        TFindForm find;
        TReplaceForm replace;
    }
};

TEST_F(GermanLanguageTest, EveryTextOfEveryWindowIsTranslated)
{
    writeSettings("[Language Options]\nDefaultLanguage=Harvest\n[Language Files]\nHarvest=harvest.ini\n");
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    openEveryWindow();

    const IniFile harvested(path(QStringLiteral("harvest.ini")));
    const IniFile german(kGermanFile);
    ASSERT_EQ(german.skippedLines(), 0);
    for (const char *section :
        {"MainFrm", "LoginFrm", "FindInDBFrm", "VisualOptionsFrm", "EnvironmentOptionsFrm", "AddLanguageFrm",
            "DiffMainFrm", "FilesFrame", "FoldersFrame", "FindForm", "ReplaceForm"})
        EXPECT_TRUE(harvested.sectionExists(QLatin1String(section))) << section;
    QStringList missing;
    for (const QString &section : harvested.sections())
        for (const QString &line : harvested.sectionValues(section)) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            if (german.readString(section, key).trimmed().isEmpty())
                missing << QLatin1Char('[') + section + QStringLiteral("] ") + line;
        }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GermanLanguageTest, MainWindowAndLoginSpeakGermanAndBackAgain)
{
    InstallShippedLanguages();
    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("German")));
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    TMainFrm main;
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
    EXPECT_EQ(
        TranslateString(QStringLiteral("strLoginHost"), QStringLiteral("Host :")), QStringLiteral("Host :"));
    SetTranslateFunction(&LookupResourceString);
    EXPECT_EQ(TranslateString(QStringLiteral("strLoginHost"), QStringLiteral("Host :")),
        QStringLiteral("Rechner :"));

    // The Environment Options dialog chooses English again: the main window follows at once.
    main.SetOptionsDialogFunctions(
        nullptr, [](QWidget *) { return SetDefaultLanguage(QStringLiteral("English")); });
    main.EnvironmentOptionsClick();
    EXPECT_EQ(main.menuBar()->actions().first()->text(), QStringLiteral("&Database"));
    EXPECT_EQ(action("miConnect"), QStringLiteral("Connect"));
}

} // namespace
