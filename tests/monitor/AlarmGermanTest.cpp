// The German language file speaks for the alert windows too: every text they show has its German
// line, and the windows take them. (The shell's language test checks the message keys of the code.)
#include "AlarmTestSupport.h"

#include "monitor/frmAlarmHistory.h"
#include "monitor/frmAlarmMaintenance.h"
#include "monitor/frmAlarmOptions.h"
#include "platform/FormSetup.h"
#include "platform/IniFile.h"
#include "shell/Languages.h"

#include <QLabel>
#include <QMdiSubWindow>

namespace {

using alarmtest::AlarmFixture;

// Taken from the source tree, so the test reads the file as it is edited there.
const QString kGermanFile = QStringLiteral(VELMORA_SOURCE_DIR "/data/lang/German.ini");

class AlarmGermanTest : public AlarmFixture
{
protected:
    // Both hooks are shared by the whole program: left set, they would go on translating the forms
    // of later tests.
    void TearDown() override
    {
        SetPrepareFormFunction(nullptr);
        SetTranslateFunction(nullptr);
        AlarmFixture::TearDown();
    }
    // The options and maintenance windows only need to be built for the hook to see their texts,
    // and are gone when the method returns. The history window stays, attached to the main window
    // by Init.
    void openEveryWindow()
    {
        openMain();
        TAlarmOptionsFrm options;
        TAlarmMaintenanceFrm maintenance;
        auto *history = new TAlarmHistoryFrm;
        history->Init(mainFrm->ActiveConnection(), mainFrm.get());
    }
};

// With a language whose file does not exist yet, ApplyLanguage writes down the texts of each form
// it is given. The keys collected that way are then looked up in the German file.
TEST_F(AlarmGermanTest, EveryTextOfTheAlertWindowsIsTranslated)
{
    writeSettings("[Language Options]\nDefaultLanguage=Harvest\n[Language Files]\nHarvest=harvest.ini\n");
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    openEveryWindow();

    const IniFile harvested(path(QStringLiteral("harvest.ini")));
    const IniFile german(kGermanFile);
    ASSERT_EQ(german.skippedLines(), 0);
    QStringList missing;
    for (const char *section : {"AlarmOptionsFrm", "AlarmMaintenanceFrm", "AlarmHistoryFrm"}) {
        // Without this check a window that was never collected would have no lines to go through
        // and would pass.
        EXPECT_TRUE(harvested.sectionExists(QLatin1String(section))) << section;
        for (const QString &line : harvested.sectionValues(QLatin1String(section))) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            // A translation made of blanks counts as missing. The lines are gathered first, so one
            // run names them all.
            if (german.readString(QLatin1String(section), key).trimmed().isEmpty())
                missing << QLatin1Char('[') + QLatin1String(section) + QStringLiteral("] ") + line;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AlarmGermanTest, TheHistoryWindowSpeaksGerman)
{
    InstallShippedLanguages();
    ASSERT_TRUE(SetDefaultLanguage(QStringLiteral("German")));
    // The hooks must be set before the windows are built, as the titles and labels are checked
    // right after.
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    SetTranslateFunction(&LookupResourceString);
    openMain();
    auto *history = new TAlarmHistoryFrm;
    QMdiSubWindow *frame = history->Init(mainFrm->ActiveConnection(), mainFrm.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Alarmverlauf für ") + server());
    EXPECT_EQ(history->lblFrom->text(), QStringLiteral("Alarme von :"));
    // Called by hand, so the test does not wait for the timer.
    history->TimerTick();
    EXPECT_TRUE(history->LastRefreshText().startsWith(QStringLiteral("Zuletzt aktualisiert : ")))
        << history->LastRefreshText().toStdString();
    TAlarmOptionsFrm options;
    EXPECT_EQ(options.windowTitle(), QStringLiteral("Alarmoptionen"));
}

} // namespace
