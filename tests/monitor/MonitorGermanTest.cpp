// The German language file speaks for the monitor windows too: every text of the session
// browser, the DBA browser, the parameter dialog and the status window, and every message key
// of the monitor's code, has its German line.
#include "MonitorTestSupport.h"

#include "monitor/frmDBA.h"
#include "monitor/frmDBASystemParameters.h"
#include "monitor/frmDatabaseStatus.h"
#include "monitor/frmSessionBrowser.h"
#include "platform/FormSetup.h"
#include "platform/IniFile.h"
#include "shell/Languages.h"
#include "shell/SettingsFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// VELMORA_SOURCE_DIR is pasted in at compile time, so the tests read the language file in the
// source tree, not a copy beside the program.
const QString kGermanFile = QStringLiteral(VELMORA_SOURCE_DIR "/data/lang/German.ini");
// A window added to openEveryWindow() needs its section named here too, or its harvested texts are
// never compared with the German file.
const char *const kSections[]
    = {"SessionBrowserFrm", "DBAfrm", "DatabaseStatusFrm", "DBASystemParametersFrm"};

class MonitorGermanTest : public montest::MonitorTest
{
protected:
    // Both hooks are set through free functions and outlive the fixture, so they are cleared
    // before the next test builds its windows.
    void TearDown() override
    {
        SetPrepareFormFunction(nullptr);
        SetTranslateFunction(nullptr);
        MonitorTest::TearDown();
    }
    void writeSettings(const QByteArray &text)
    {
        // The local QFile closes, and so flushes, when it goes out of scope: the text is on disk
        // once the call returns.
        QFile file(SettingsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void openEveryWindow()
    {
        EXPECT_NE(OpenSessionBrowser(mainFrm.get()), nullptr);
        EXPECT_NE(OpenDBABrowser(mainFrm.get()), nullptr);
        EXPECT_NE(OpenDatabaseStatus(mainFrm.get()), nullptr);
        // This dialog is constructed but not shown; the harvest test counts on its texts being
        // taken by then.
        TDBASystemParametersFrm parameters;
    }
};

TEST_F(MonitorGermanTest, EveryTextOfEveryMonitorWindowIsTranslated)
{
    const QString harvest = montest::folder().filePath(QStringLiteral("harvest.ini"));
    // The harvest starts from no file, so what is read back below was written by the windows just
    // opened.
    QFile::remove(harvest);
    writeSettings("[Language Options]\nDefaultLanguage=Harvest\n[Language Files]\nHarvest=harvest.ini\n");
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    openEveryWindow();
    const IniFile harvested(harvest);
    const IniFile german(kGermanFile);
    ASSERT_EQ(german.skippedLines(), 0);
    QStringList missing;
    for (const char *section : kSections) {
        // A section that was not harvested yields no lines, and the loop below would then pass
        // without comparing anything.
        EXPECT_TRUE(harvested.sectionExists(QLatin1String(section))) << section;
        for (const QString &line : harvested.sectionValues(QLatin1String(section))) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            if (german.readString(QLatin1String(section), key).trimmed().isEmpty())
                missing << QLatin1Char('[') + QLatin1String(section) + QStringLiteral("] ") + line;
        }
    }
    // The settings lie in the folder shared by the whole test program, so the Harvest language
    // must not stay chosen there.
    writeSettings("");
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MonitorGermanTest, EveryMessageKeyOfTheMonitorIsTranslated)
{
    const IniFile german(kGermanFile);
    // A capital must follow "str": the literal "strNoRows" is taken as a key, "string" is not.
    const QRegularExpression key(QStringLiteral("\"(str[A-Z]\\w*)\""));
    QStringList missing;
    int keys = 0;
    // Without a subdirectories flag the iterator reads just the .cpp files lying directly in
    // src/monitor.
    QDirIterator it(
        QStringLiteral(VELMORA_SOURCE_DIR "/src/monitor"), {QStringLiteral("*.cpp")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = key.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            ++keys;
            if (german.readString(QStringLiteral("Resourcestring"), name).trimmed().isEmpty())
                missing << it.fileName() + QStringLiteral(": ") + name;
        }
    }
    // Guards against a pattern or folder that finds nothing, which would leave the list of missing
    // keys empty and the test green.
    EXPECT_GE(keys, 3);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MonitorGermanTest, SessionBrowserSpeaksGerman)
{
    InstallShippedLanguages();
    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("German")));
    // The hook has to be in place before the window is opened, because a form gets its texts while
    // it is being prepared.
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    TSessionBrowserFrm *w = OpenSessionBrowser(mainFrm.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - Sitzungs-Browser")))
        << w->windowTitle().toStdString();
    EXPECT_EQ(w->findChild<QToolButton *>(QStringLiteral("btnSession"))->text(), QStringLiteral("Sitzung"));
    writeSettings("");
}

} // namespace
