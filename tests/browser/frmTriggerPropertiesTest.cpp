// The trigger dialog and pane on LOCAL: the header read back from the dictionary by whole words,
// a trigger composed in the dialog that fires, an unchanged dialog that re-creates the same
// trigger, the events each timing and target allow, and the pane's source, script and drop.
#include "ObjectPanesTestSupport.h"

#include "browser/BrowserQueries.h"
#include "browser/triggers/frmTriggerProperties.h"
#include "model/OraTriger.h"

#include <QTextEdit>

using namespace browsertest;

namespace {

class TriggerPaneTest : public ObjectPaneTest
{
protected:
    // The dictionary's account of a trigger, to compare before and after a re-create.
    QString dictionaryRow(const QString &name)
    {
        return value(
            QStringLiteral("select trigger_type || '|' || triggering_event || '|' || base_object_type || '|' "
                           "|| table_name || '|' || referencing_names || '|' || status from all_triggers "
                           "where trigger_name = '")
            + name + QLatin1Char('\''));
    }
};

TEST(TriggerHeaderTest, EventsAndUpdateColumnsAreReadByWholeWords)
{
    struct Case
    {
        QString Type, Event, Description;
        QString Timing;
        bool Row;
        QStringList Events, Columns;
    };
    const Case cases[] = {
        {QStringLiteral("BEFORE EACH ROW"), QStringLiteral("INSERT OR UPDATE OR DELETE"),
            QStringLiteral("SCOTT.T\r\nBEFORE INSERT OR UPDATE OF SAL,COMM OR DELETE\r\nON SCOTT.EMP"),
            QStringLiteral("BEFORE"), true,
            {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")},
            {QStringLiteral("SAL"), QStringLiteral("COMM")}},
        {QStringLiteral("AFTER STATEMENT"), QStringLiteral("UPDATE"),
            QStringLiteral("scott.t after update of ename on scott.emp"), QStringLiteral("AFTER"), false,
            {QStringLiteral("UPDATE")}, {QStringLiteral("ENAME")}},
        {QStringLiteral("AFTER EVENT"), QStringLiteral("NOAUDIT"),
            QStringLiteral("SCOTT.T AFTER NOAUDIT ON SCOTT.SCHEMA"), QStringLiteral("AFTER"), false,
            {QStringLiteral("NOAUDIT")}, {}},
        {QStringLiteral("BEFORE EVENT"), QStringLiteral("DISASSOCIATE STATISTICS OR DDL"),
            QStringLiteral("SCOTT.T BEFORE DISASSOCIATE STATISTICS OR DDL ON SCOTT.SCHEMA"),
            QStringLiteral("BEFORE"), false,
            {QStringLiteral("DISASSOCIATE STATISTICS"), QStringLiteral("DDL")}, {}},
        {QStringLiteral("INSTEAD OF"), QStringLiteral("INSERT"),
            QStringLiteral("SCOTT.T INSTEAD OF INSERT ON SCOTT.V"), QStringLiteral("INSTEAD OF"), true,
            {QStringLiteral("INSERT")}, {}},
    };
    for (const Case &c : cases) {
        const TTriggerHeader h = ParseTriggerHeader(c.Type, c.Event, c.Description);
        EXPECT_EQ(h.Timing, c.Timing) << c.Description.toStdString();
        EXPECT_EQ(h.RowLevel, c.Row) << c.Description.toStdString();
        EXPECT_EQ(h.Events, c.Events) << c.Description.toStdString();
        EXPECT_EQ(h.UpdateColumns, c.Columns) << c.Description.toStdString();
    }
}

TEST_F(TriggerPaneTest, ATriggerMadeInTheDialogFiresAndReCreatesItselfUnchanged)
{
    ASSERT_TRUE(exec(QStringLiteral("create table TRG_LOG (deptno number, what varchar2(10))")));
    TTrigger trigger;
    trigger.Session = browser->Session();
    trigger.Owner = QStringLiteral("SCOTT");
    trigger.TableOwner = QStringLiteral("SCOTT");
    trigger.BaseObjectType = QStringLiteral("TABLE");
    {
        TTriggerDetailFrm d(&trigger);
        setText(&d, "edtTriggerName", QStringLiteral("TRG_DEPT"));
        d.ObjectBox()->setCurrentText(QStringLiteral("DEPT"));
        d.SetFireWhen(false);
        d.EventBox(QStringLiteral("INSERT"))->setChecked(true);
        d.EventBox(QStringLiteral("UPDATE"))->setChecked(true);
        d.EventBox(QStringLiteral("DELETE"))->setChecked(true);
        d.SetUpdateColumns({QStringLiteral("DNAME"), QStringLiteral("LOC")});
        EXPECT_EQ(d.CheckedUpdateColumns(), (QStringList {QStringLiteral("DNAME"), QStringLiteral("LOC")}));
        d.SetBody(QStringLiteral(
            "BEGIN\n  INSERT INTO trg_log VALUES (nvl(:NEW.deptno, :OLD.deptno), 'fired');\nEND;"));
        d.Pages()->setCurrentIndex(d.Pages()->count() - 1);
        // OF goes with UPDATE, not after the whole event list.
        EXPECT_TRUE(d.DDLText().contains(QStringLiteral("AFTER INSERT OR UPDATE OF DNAME,LOC OR DELETE")))
            << d.DDLText().toStdString();
        EXPECT_TRUE(d.Execute());
        EXPECT_TRUE(runnerMessages.empty() || runnerMessages.back().Icon != QMessageBox::Critical)
            << runnerMessages.back().Text.toStdString();
    }
    ASSERT_TRUE(exec(QStringLiteral("insert into dept (deptno, dname) values (77, 'X')")));
    ASSERT_TRUE(exec(QStringLiteral("update dept set loc = 'Y' where deptno = 77")));
    ASSERT_TRUE(exec(QStringLiteral("update dept set deptno = 78 where deptno = 77")));
    // Insert and the update of LOC fired; the update of DEPTNO alone is not in the OF list.
    EXPECT_EQ(value(QStringLiteral("select count(*) from trg_log")), QStringLiteral("2"));
    ASSERT_TRUE(exec(QStringLiteral("delete from dept where deptno = 78")));

    const QString before = dictionaryRow(QStringLiteral("TRG_DEPT"));
    ASSERT_FALSE(before.isEmpty());
    const QString columnsSql
        = QStringLiteral("select count(*) from all_trigger_cols where trigger_name = 'TRG_DEPT'");
    const QString columnsBefore = value(columnsSql);
    TTrigger loaded;
    loaded.Session = browser->Session();
    loaded.Owner = QStringLiteral("SCOTT");
    loaded.Name = QStringLiteral("TRG_DEPT");
    ASSERT_TRUE(loaded.Load());
    {
        TTriggerDetailFrm d(&loaded);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Alter Trigger TRG_DEPT"));
        EXPECT_TRUE(d.EventBox(QStringLiteral("DELETE"))->isChecked());
        EXPECT_EQ(d.CheckedUpdateColumns(), (QStringList {QStringLiteral("DNAME"), QStringLiteral("LOC")}));
        EXPECT_TRUE(d.Execute());
    }
    EXPECT_EQ(dictionaryRow(QStringLiteral("TRG_DEPT")), before);
    EXPECT_EQ(value(columnsSql), columnsBefore);
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.Description.contains(QStringLiteral("UPDATE OF DNAME,LOC OR DELETE")))
        << loaded.Description.toStdString();
}

TEST_F(TriggerPaneTest, OnlyTheEventsTheTimingAndTargetAllowAreOffered)
{
    TTrigger trigger;
    trigger.Session = browser->Session();
    trigger.Owner = QStringLiteral("SCOTT");
    TTriggerDetailFrm d(&trigger);
    struct Case
    {
        TTriggerDetailFrm::TTriggerOn On;
        bool Before;
        QStringList Enabled, Disabled;
    };
    const Case cases[] = {
        {TTriggerDetailFrm::onSchema, false,
            {QStringLiteral("LOGON"), QStringLiteral("SERVERERROR"), QStringLiteral("SUSPEND")},
            {QStringLiteral("STARTUP"), QStringLiteral("LOGOFF"), QStringLiteral("SHUTDOWN")}},
        {TTriggerDetailFrm::onSchema, true, {QStringLiteral("LOGOFF")},
            {QStringLiteral("SUSPEND"), QStringLiteral("SHUTDOWN"), QStringLiteral("LOGON")}},
        {TTriggerDetailFrm::onDatabase, false, {QStringLiteral("STARTUP"), QStringLiteral("SUSPEND")},
            {QStringLiteral("SHUTDOWN")}},
        {TTriggerDetailFrm::onDatabase, true, {QStringLiteral("SHUTDOWN"), QStringLiteral("LOGOFF")},
            {QStringLiteral("STARTUP"), QStringLiteral("SUSPEND")}},
    };
    for (const Case &c : cases) {
        d.SetTriggerOn(c.On);
        d.SetFireWhen(c.Before);
        for (const QString &e : c.Enabled)
            EXPECT_TRUE(d.EventBox(e)->isEnabled()) << e.toStdString() << " on " << int(c.On) << c.Before;
        for (const QString &e : c.Disabled)
            EXPECT_FALSE(d.EventBox(e)->isEnabled()) << e.toStdString() << " on " << int(c.On) << c.Before;
    }
    // A ticked box that the timing no longer allows is not written.
    QStringList warnings;
    d.SetMessageBox([&](QWidget *, QMessageBox::Icon, const QString &text) { warnings << text; });
    setText(&d, "edtTriggerName", QStringLiteral("TRG_SUSP"));
    d.SetTriggerOn(TTriggerDetailFrm::onSchema);
    setText(&d, "lcbSchema", QStringLiteral("SCOTT"));
    d.SetFireWhen(false);
    d.EventBox(QStringLiteral("SUSPEND"))->setChecked(true);
    d.SetFireWhen(true);
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(warnings, QStringList {QStringLiteral("Select at least one event to fire the trigger on")});
}

TEST_F(TriggerPaneTest, ThePaneShowsTheTriggerAndDropsIt)
{
    ASSERT_TRUE(exec(QStringLiteral("create table TRG_T (n number)")));
    ASSERT_TRUE(exec(QStringLiteral("create or replace trigger TRG_SHOW before insert on TRG_T for each row "
                                    "begin :new.n := :new.n + 1; end;")));
    browser->RefreshKind(okTriggers);
    auto *pane = show<TTriggerPropertiesFrm>(okTriggers, QStringLiteral("TRG_SHOW"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->FieldText("edtObjectName"), QStringLiteral("TRG_T"));
    EXPECT_EQ(pane->FieldText("edtTriggeringEvent"), QStringLiteral("INSERT"));
    EXPECT_TRUE(pane->SourceText().contains(QStringLiteral(":new.n := :new.n + 1")));
    EXPECT_TRUE(pane->ScriptText().startsWith(QStringLiteral("CREATE OR REPLACE TRIGGER SCOTT.TRG_SHOW")))
        << pane->ScriptText().toStdString();
    answerCommand();
    pane->Command("btnDisableTrigger")->trigger();
    EXPECT_EQ(commandSeen.Caption, QStringLiteral("Disable Triggers"));
    EXPECT_EQ(value(QStringLiteral("select status from all_triggers where trigger_name = 'TRG_SHOW'")),
        QStringLiteral("DISABLED"));
    pane = qobject_cast<TTriggerPropertiesFrm *>(browser->CurrentPane.data());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->FieldText("edtStatus"), QStringLiteral("DISABLED"));
    answerCommand();
    pane->Command("btnDropTrigger")->trigger();
    EXPECT_TRUE(
        value(QStringLiteral("select status from all_triggers where trigger_name = 'TRG_SHOW'")).isEmpty());
    EXPECT_FALSE(inTree(okTriggers, QStringLiteral("TRG_SHOW")));
}

} // namespace
