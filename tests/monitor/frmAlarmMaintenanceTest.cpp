// The alert maintenance dialog, driven as the user drives it; its boxes are recorded.
#include "AlarmTestSupport.h"

#include "monitor/frmAlarmMaintenance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

using alarmtest::AlarmFixture;
using alarmtest::probeDefinition;
using alarmtest::TDefinition;

// Fixture that swaps the dialog's warning and question boxes for recorders, so a test runs through
// without a modal window waiting for a click. A test prepares the definitions file or leaves it
// absent, calls open, drives the widgets, and then compares the recorded texts, the dialog result
// and what is on disk.
class MaintenanceTest : public AlarmFixture
{
protected:
    std::unique_ptr<TAlarmMaintenanceFrm> open()
    {
        // Both callbacks have to be in place before LoadDefinitions, because loading can already
        // raise a warning, as it does for a damaged file. They capture the fixture, so the dialog
        // must not outlive the test.
        auto d = std::make_unique<TAlarmMaintenanceFrm>();
        d->SetMessageBoxFunction(
            [this](QWidget *, QMessageBox::Icon, const QString &text) { warnings << text; });
        // The reply is read from answer at the moment of the question, so a test may change it
        // after open.
        d->SetQuestionFunction([this](QWidget *, const QString &text) {
            questions << text;
            return answer;
        });
        d->LoadDefinitions();
        return d;
    }
    // Add, then type the name in the list and fill the properties.
    static void addDefinition(TAlarmMaintenanceFrm &d, const QString &name, const QString &sql)
    {
        d.btnAdd->click();
        QTreeWidgetItem *item = d.lvAlerts->currentItem();
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_NE(item, nullptr);
        auto *editor = qobject_cast<QLineEdit *>(d.NameEditor(item));
        ASSERT_NE(editor, nullptr);
        editor->setText(name);
        // Level 1 is the warning level: the first test reads these three settings back as
        // WARNING_STATUS 1, WARNING_IF ">=" and WARNING_VALUE 70.
        d.Levels[1].Active->setChecked(true);
        d.Levels[1].If->setCurrentText(QStringLiteral(">="));
        d.Levels[1].Value->setValue(70);
        d.edtSQL->setPlainText(sql);
    }
    // Joins the type in column 0 and the name in column 1 of each row, giving for example "USER
    // Sessions", so one comparison covers order, type and name.
    static QStringList names(const TAlarmMaintenanceFrm &d)
    {
        QStringList out;
        for (int i = 0; i < d.lvAlerts->topLevelItemCount(); ++i)
            out << d.lvAlerts->topLevelItem(i)->text(0) + QLatin1Char(' ')
                    + d.lvAlerts->topLevelItem(i)->text(1);
        return out;
    }

    QStringList warnings;
    QStringList questions;
    bool answer = true;
};

TEST_F(MaintenanceTest, AnAddedDefinitionIsTheUsersOwnIsWrittenByOKAndCanBeDeleted)
{
    auto d = open();
    EXPECT_EQ(d->lvAlerts->topLevelItemCount(), 0);
    // With no definition to edit, the property fields are disabled as a group.
    EXPECT_FALSE(d->gbAlertProperties->isEnabled());
    addDefinition(*d, QStringLiteral("Sessions"), QStringLiteral("select count(*) from v$session"));
    // A level's operator box follows its Active tick: level 1 was ticked by addDefinition, level 0
    // was not.
    EXPECT_TRUE(d->Levels[1].If->isEnabled());
    EXPECT_FALSE(d->Levels[0].If->isEnabled());
    d->btnOKClick();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // Reading the file back separately shows what was written, not what the dialog still holds in
    // memory.
    RecordTable file;
    ASSERT_EQ(LoadAlertDefinitions(file), TAlertFileState::Loaded);
    ASSERT_EQ(file.recordCount(), 1);
    EXPECT_EQ(file.value(QStringLiteral("TYPE")).toString(), QStringLiteral("USER"));
    EXPECT_EQ(file.value(QStringLiteral("NAME")).toString(), QStringLiteral("Sessions"));
    EXPECT_EQ(file.value(QStringLiteral("WARNING_STATUS")).toInt(), 1);
    EXPECT_EQ(file.value(QStringLiteral("WARNING_IF")).toString(), QStringLiteral(">="));
    EXPECT_EQ(file.value(QStringLiteral("WARNING_VALUE")).toInt(), 70);
    EXPECT_EQ(file.value(QStringLiteral("CRITICAL_STATUS")).toInt(), 0);

    auto again = open();
    EXPECT_EQ(names(*again), QStringList {QStringLiteral("USER Sessions")});
    // The name can be typed only while a definition is new. Once loaded from the file its row is
    // not editable and NameEditor gives null.
    EXPECT_FALSE(again->lvAlerts->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(again->NameEditor(again->lvAlerts->topLevelItem(0)), nullptr);
    // No row is chosen first, so this relies on loading having made the first one current.
    again->btnDeleteClick();
    EXPECT_EQ(questions, QStringList {QStringLiteral("Are you sure you want to delete this alert ?")});
    EXPECT_TRUE(names(*again).isEmpty());
    again->btnOKClick();
    // Deleting the last definition must leave a file that still loads normally with zero records,
    // which differs from a missing or damaged one.
    ASSERT_EQ(LoadAlertDefinitions(file), TAlertFileState::Loaded);
    EXPECT_EQ(file.recordCount(), 0);
}

TEST_F(MaintenanceTest, ASystemDefinitionCannotBeDeletedAndNoKeepsAUserOne)
{
    TDefinition system = probeDefinition(QStringLiteral("Built in"));
    system.Type = QStringLiteral("SYSTEM");
    writeDefinitions({system, probeDefinition(QStringLiteral("Mine"))});
    auto d = open();
    // The first row, the SYSTEM one, is current after loading. The refusal comes before the
    // question, so questions stays empty.
    d->btnDeleteClick();
    EXPECT_EQ(warnings, QStringList {QStringLiteral("You cannot delete this alert.")});
    EXPECT_TRUE(questions.isEmpty());
    d->SelectDefinition(1);
    answer = false;
    d->btnDeleteClick();
    EXPECT_EQ(questions.size(), 1);
    // The extra parentheses keep the commas inside the braces from being taken as macro argument
    // separators.
    EXPECT_EQ(names(*d), (QStringList {QStringLiteral("SYSTEM Built in"), QStringLiteral("USER Mine")}));
}

TEST_F(MaintenanceTest, StoringChecksTheFieldsInOrderAndKeepsTheDefinitionChosen)
{
    writeDefinitions({probeDefinition(QStringLiteral("First"))});
    // Each row leaves later fields wrong as well, so the single expected warning proves the order
    // of the checks. The first row lacks a name, an operator and SQL, yet only the name is
    // reported. Levels 0, 1 and 2 are critical, warning and info; two blanks count as no SQL.
    const struct
    {
        const char *name;
        int activeWithoutOperator; // -1 for none
        const char *sql;
        const char *warning;
    } cases[] = {
        {"", 0, "", "Alert Name must be specified"},
        {"A", 0, "", "Critical alert if must be specified"},
        {"A", 1, "", "Warning alert if must be specified"},
        {"A", 2, "", "Info alert if must be specified"},
        {"A", -1, "  ", "SQL must be specified"},
    };
    for (const auto &c : cases) {
        warnings.clear();
        // A fresh dialog for each case starts from the file, which still holds only "First", so
        // the added definition is at index 1.
        auto d = open();
        d->btnAdd->click();
        d->lvAlerts->currentItem()->setText(1, QLatin1String(c.name));
        if (c.activeWithoutOperator >= 0) {
            d->Levels[c.activeWithoutOperator].Active->setChecked(true);
            // Entry 0 of the operator box is the empty choice, which makes an active level
            // incomplete.
            d->Levels[c.activeWithoutOperator].If->setCurrentIndex(0);
        }
        d->edtSQL->setPlainText(QLatin1String(c.sql));
        // Moving to another row first stores the one being left. When that fails, the selection
        // has to return to row 1, or the fields would show one definition while the list marks
        // another.
        d->lvAlerts->setCurrentItem(d->lvAlerts->topLevelItem(0)); // leave it
        EXPECT_EQ(warnings, QStringList {QLatin1String(c.warning)});
        EXPECT_EQ(d->CurrentDefinition(), 1) << c.warning;
        EXPECT_EQ(d->lvAlerts->currentItem(), d->lvAlerts->topLevelItem(1)) << c.warning;
        // OK stores the current definition through the same check, so the warning comes a second
        // time and the dialog stays unaccepted.
        d->btnOKClick();
        EXPECT_EQ(warnings.size(), 2);
        EXPECT_NE(d->result(), QDialog::Accepted);
    }
    RecordTable file;
    LoadAlertDefinitions(file);
    EXPECT_EQ(file.recordCount(), 1);
}

TEST_F(MaintenanceTest, CancelWritesNothingAndEditsStayWithTheirDefinition)
{
    writeDefinitions({probeDefinition(QStringLiteral("One")), probeDefinition(QStringLiteral("Two"))});
    // Comparing raw bytes also catches a rewrite that keeps the records but changes their layout.
    const QByteArray before = testsupport::readAll(AlertEventsFileName());
    auto d = open();
    EXPECT_EQ(d->CurrentDefinition(), 0);
    d->edtSQL->setPlainText(QStringLiteral("select 1 from dual"));
    // Leaving row 0 keeps its edited SQL in the dialog, and row 1 shows its own text from
    // probeDefinition. Going back must bring up the edit, not the text from the file.
    d->lvAlerts->setCurrentItem(d->lvAlerts->topLevelItem(1));
    EXPECT_EQ(d->edtSQL->toPlainText(), QStringLiteral("select v from alert_probe"));
    d->lvAlerts->setCurrentItem(d->lvAlerts->topLevelItem(0));
    EXPECT_EQ(d->edtSQL->toPlainText(), QStringLiteral("select 1 from dual"));
    d->reject();
    EXPECT_EQ(testsupport::readAll(AlertEventsFileName()), before);
}

TEST_F(MaintenanceTest, ADamagedFileIsReportedAndNotWrittenOver)
{
    const QByteArray damaged = "{ broken";
    ASSERT_TRUE(testsupport::writeAll(AlertEventsFileName(), damaged));
    auto d = open();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("damaged")));
    addDefinition(*d, QStringLiteral("New"), QStringLiteral("select 1 from dual"));
    // The new definition is complete, so the second warning is about the file and not about a
    // field. OK must refuse to write, because the damaged content would otherwise be lost.
    d->btnOKClick();
    EXPECT_EQ(warnings.size(), 2);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(testsupport::readAll(AlertEventsFileName()), damaged);
}

} // namespace
