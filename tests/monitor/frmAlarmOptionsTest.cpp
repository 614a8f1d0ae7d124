// The alert options dialog: what it shows, what OK stores and what "Clear Alert Log" does.
#include "AlarmTestSupport.h"

#include "monitor/frmAlarmOptions.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using alarmtest::AlarmFixture;

// Fixture that replaces everything the options dialog would open, namely message, question, file
// chooser and maintenance dialog, with recorders or canned replies. Tests write an ini text with
// writeSettings, call open, work the widgets, and read the outcome through ReadAlarmOptions or
// from the files themselves.
class OptionsTest : public AlarmFixture
{
protected:
    std::unique_ptr<TAlarmOptionsFrm> open()
    {
        auto d = std::make_unique<TAlarmOptionsFrm>();
        // The icon's number is put before the text, so an Information box, number 1, saying "done"
        // is kept as "1 done". That is why the tests match with contains or endsWith.
        d->SetMessageBoxFunction([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
            messages << QString::number(int(icon)) + QLatin1Char(' ') + text;
        });
        d->SetQuestionFunction([this](QWidget *, const QString &text) {
            questions << text;
            return answer;
        });
        // The chooser returns whatever browsed holds when the button is clicked, so a test sets it
        // after open and before the click.
        d->SetFileDialogFunction([this](QWidget *, const QString &) { return browsed; });
        d->SetMaintenanceFunction([this](QWidget *) { ++maintenanceRuns; });
        d->LoadOptions();
        return d;
    }

    QStringList messages;
    QStringList questions;
    bool answer = true;
    QString browsed;
    int maintenanceRuns = 0;
};

TEST_F(OptionsTest, ShowsTheSettingsAndOKStoresThem)
{
    writeSettings("[Alarm Options]\nUseLogFile=0\nLogFile=old.log\nRefreshInterval=45\nSentToMail=1\n");
    auto d = open();
    EXPECT_TRUE(d->rbNoLog->isChecked());
    // The file name is shown even while logging is off; only editing it is blocked until rbLog is
    // chosen.
    EXPECT_FALSE(d->edtLogFile->isEnabled());
    EXPECT_EQ(d->edtLogFile->text(), QStringLiteral("old.log"));
    EXPECT_EQ(d->edtRefreshInterval->value(), 45);
    EXPECT_TRUE(d->cbSentToMail->isChecked());

    d->rbLog->setChecked(true);
    EXPECT_TRUE(d->edtLogFile->isEnabled());
    EXPECT_TRUE(d->btnBrowse->isEnabled());
    browsed = path(QStringLiteral("chosen.log"));
    d->btnBrowse->click();
    EXPECT_EQ(d->edtLogFile->text(), browsed);
    d->edtRefreshInterval->setValue(5);
    // The desktop box must be on once the tray box is ticked, but it remains a separate choice:
    // unticked afterwards, it is stored as off while the tray icon is stored as on.
    d->cbShowSystemTrayIcon->setChecked(true);
    EXPECT_TRUE(d->cbNotifyDesktop->isChecked());
    d->cbNotifyDesktop->setChecked(false);
    d->btnMaintenance->click();
    EXPECT_EQ(maintenanceRuns, 1);
    d->btnOK->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // SentToMail was never touched after loading, so its value here shows that OK carries the
    // loaded 1 through.
    const TAlarmOptions o = ReadAlarmOptions();
    EXPECT_TRUE(o.UseLogFile);
    EXPECT_EQ(o.LogFile, browsed);
    EXPECT_EQ(o.RefreshInterval, 5);
    EXPECT_TRUE(o.ShowSystemTrayIcon);
    EXPECT_TRUE(o.SentToMail);
    EXPECT_FALSE(o.NotifyDesktop);
}

// Mail, SMS and a tray icon are not carried out, so their boxes are not shown; what the settings
// file holds for them survives OK.
TEST_F(OptionsTest, OptionsWithNoBehaviourAreNotOfferedButKept)
{
    writeSettings("[Alarm Options]\nShowSystemTrayIcon=1\nSentToMail=1\nSentToSMS=1\n");
    auto d = open();
    // isVisible is false for every child of a window that is not shown. Without this call the
    // checks on the three boxes would pass for the wrong reason and the one on cbNotifyDesktop
    // would fail.
    d->show();
    for (QCheckBox *box : {d->cbShowSystemTrayIcon, d->cbSentToMail, d->cbSentToSMS})
        EXPECT_FALSE(box->isVisible()) << box->objectName().toStdString();
    EXPECT_TRUE(d->cbNotifyDesktop->isVisible());
    d->btnOK->click();
    const TAlarmOptions o = ReadAlarmOptions();
    EXPECT_TRUE(o.ShowSystemTrayIcon);
    EXPECT_TRUE(o.SentToMail);
    EXPECT_TRUE(o.SentToSMS);
}

TEST_F(OptionsTest, CancelStoresNothingAndADamagedSettingsFileIsNotWrittenOver)
{
    auto d = open();
    d->edtRefreshInterval->setValue(7);
    d->btnCancel->click();
    // No settings file existed at the start, so this also shows that merely loading the options
    // does not create one.
    EXPECT_FALSE(QFileInfo::exists(SettingsFileName()));

    // The valid line before the broken one is still read, hence the 9 below, but OK must refuse to
    // save because rewriting would drop the line it could not understand.
    const QByteArray damaged = "[Alarm Options]\nRefreshInterval=9\nthis is no ini line\n";
    writeSettings(damaged);
    auto again = open();
    EXPECT_EQ(again->edtRefreshInterval->value(), 9);
    again->btnOK->click();
    EXPECT_NE(again->result(), QDialog::Accepted);
    // One message in total for loading and OK together, and it has to name the file so the user
    // can find it.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(SettingsFileName()));
    EXPECT_EQ(testsupport::readAll(SettingsFileName()), damaged);
}

TEST_F(OptionsTest, ClearAlertLogAsksThenRemovesTheFileTheBoxNames)
{
    // The rows cover a file named in the box, an empty box that stands for the default log file,
    // and a named file where the user answers no.
    const struct
    {
        bool named;
        bool answer;
        bool removed;
    } cases[] = {{true, true, true}, {false, true, true}, {true, false, false}};
    for (const auto &c : cases) {
        // The recorders belong to the fixture and would otherwise carry texts over from the
        // previous case.
        messages.clear();
        questions.clear();
        const QString file = c.named ? path(QStringLiteral("named.log")) : DefaultAlertLogFileName();
        // The file has to exist beforehand, or the check that it is gone would prove nothing.
        ASSERT_TRUE(testsupport::writeAll(file, "{}"));
        auto d = open();
        d->edtLogFile->setText(c.named ? file : QString());
        answer = c.answer;
        d->btnClearLog->click();
        EXPECT_EQ(questions, QStringList {QStringLiteral("Are you sure you want to clear alert logs ?")});
        EXPECT_EQ(QFileInfo::exists(file), !c.removed) << file.toStdString();
        // Only a removal is announced; answering no ends without a message.
        EXPECT_EQ(messages.size(), c.removed ? 1 : 0);
        if (c.removed) {
            EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Alert Log file has been cleared")));
        }
    }
}

TEST_F(OptionsTest, ALogThatCannotBeRemovedIsNotReportedAsCleared)
{
    // A folder under the log's name makes the removal fail whatever rights the test runs with,
    // whereas a permission bit would not stop an administrator.
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/a.log"))); // a folder QFile cannot remove
    auto d = open();
    d->edtLogFile->setText(folder + QStringLiteral("/a.log"));
    d->btnClearLog->click();
    // The answer is yes by default, so the removal really is attempted. Exactly one message means
    // the failure text replaces the success text and is not added to it.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("cannot be removed"))) << messages[0].toStdString();
}

} // namespace
