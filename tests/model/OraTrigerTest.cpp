// Triggers: the CREATE OR REPLACE script written out in full (WHEN framed, the head under its
// owner, a disabled trigger's DISABLE after the "/" line), and round trips on LOCAL for triggers
// of every timing with WHEN and REFERENCING, made from another user's session.
#include "model/OraTriger.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

TEST(TriggerScript, Golden)
{
    // The description is the head as the dictionary keeps it: the name, the event and the table,
    // mostly with a closing line feed. In the expected texts a lone \n comes from that head, while
    // \r\n is added by the script. So an empty WHEN after a closing \n leaves a blank line, and a
    // head without one gets \r\n before its WHEN.
    struct Case
    {
        const char *what;
        const char *description, *when, *status;
        const char *expected;
    } cases[] = {
        {"enabled without WHEN", "SCOTT.T\nBEFORE INSERT ON SCOTT.EMP\n", "", "ENABLED",
            "CREATE OR REPLACE TRIGGER SCOTT.T\nBEFORE INSERT ON SCOTT.EMP\n\r\nBEGIN NULL; END;\r\n"},
        {"bare WHEN condition framed", "SCOTT.T\nBEFORE UPDATE ON SCOTT.EMP\nFOR EACH ROW\n", "new.sal > 0",
            "ENABLED",
            "CREATE OR REPLACE TRIGGER SCOTT.T\nBEFORE UPDATE ON SCOTT.EMP\nFOR EACH ROW\nWHEN (new.sal > "
            "0)\r\nBEGIN NULL; END;\r\n"},
        {"a condition already framed stays", "SCOTT.T\nFOR EACH ROW\n", "WHEN (new.sal > 0)", "ENABLED",
            "CREATE OR REPLACE TRIGGER SCOTT.T\nFOR EACH ROW\nWHEN (new.sal > 0)\r\nBEGIN NULL; END;\r\n"},
        {"the ON object of another name is kept", "SCOTT.T\nBEFORE INSERT ON EMPLOYEES\n", "", "ENABLED",
            "CREATE OR REPLACE TRIGGER SCOTT.T\nBEFORE INSERT ON EMPLOYEES\n\r\nBEGIN NULL; END;\r\n"},
        {"unqualified one-line head", "t before insert on emp for each row", "new.x = 1", "ENABLED",
            "CREATE OR REPLACE TRIGGER SCOTT.t before insert on SCOTT.emp for each row\r\nWHEN (new.x = "
            "1)\r\nBEGIN "
            "NULL; END;\r\n"},
        {"quoted name", "\"My T\"\nAFTER DELETE ON EMP\n", "", "ENABLED",
            "CREATE OR REPLACE TRIGGER SCOTT.\"My T\"\nAFTER DELETE ON SCOTT.EMP\n\r\nBEGIN NULL; END;\r\n"},
        {"disabled: the body ends at the slash", "SCOTT.T\nAFTER DELETE ON SCOTT.EMP\n", "", "DISABLED",
            "CREATE OR REPLACE TRIGGER SCOTT.T\nAFTER DELETE ON SCOTT.EMP\n\r\nBEGIN NULL; END;\r\n/\r\n\r\n"
            "ALTER TRIGGER SCOTT.T DISABLE;"},
    };
    // The table is EMP for every case. The ON object gets the owner only when it is that table, in
    // either letter case: emp becomes SCOTT.emp, while EMPLOYEES, which merely starts with the
    // same letters, stays as it is.
    for (const Case &c : cases) {
        TTrigger t;
        t.Owner = QStringLiteral("SCOTT");
        // The head takes the name from the description, not from here, as the quoted "My T" case
        // shows. The DISABLE statement does name SCOTT.T.
        t.Name = QStringLiteral("T");
        t.TableOwner = QStringLiteral("SCOTT");
        t.TableName = QStringLiteral("EMP");
        t.Description = QString::fromLatin1(c.description);
        t.WhenClause = QString::fromLatin1(c.when);
        t.Status = QString::fromLatin1(c.status);
        // The body has no line break at its end. The script adds one, so that the slash of a
        // disabled trigger stands on its own line.
        t.TriggerBody = QStringLiteral("BEGIN NULL; END;");
        EXPECT_EQ(t.GetCreateScript(), QString::fromLatin1(c.expected)) << c.what;
    }
}

TEST(QualifyObjectHead, Cases)
{
    // The owner goes in front of the first name after the kind words, which match in either letter
    // case. A name that already has an owner is kept, even if it is another one, as with HR.T. An
    // empty kind means the text starts with the name itself, as a trigger description does. The
    // name ends at a bracket too: f(a NUMBER) becomes SCOTT.f(a NUMBER).
    struct Case
    {
        const char *text, *kind, *expected;
    } cases[] = {
        {"PROCEDURE p IS", "PROCEDURE", "PROCEDURE SCOTT.p IS"},
        {"procedure  scott.p is", "PROCEDURE", "procedure  scott.p is"},
        {"PACKAGE BODY pk AS", "PACKAGE BODY", "PACKAGE BODY SCOTT.pk AS"},
        {"package body \"Pk\" as", "PACKAGE BODY", "package body SCOTT.\"Pk\" as"},
        {"FUNCTION f(a NUMBER) RETURN NUMBER", "FUNCTION", "FUNCTION SCOTT.f(a NUMBER) RETURN NUMBER"},
        {"TYPE t AS OBJECT (a NUMBER)", "TYPE", "TYPE SCOTT.t AS OBJECT (a NUMBER)"},
        {"HR.T\nBEFORE INSERT", "", "HR.T\nBEFORE INSERT"},
        {"PACKAGE pk AS", "PACKAGE BODY", "PACKAGE pk AS"}, // not the kind asked for: kept
    };
    // The owner passed is SCOTT each time, so a text that comes back unchanged was left alone
    // because of its own form.
    for (const Case &c : cases)
        EXPECT_EQ(QualifyObjectHead(
                      QString::fromLatin1(c.text), QStringLiteral("SCOTT"), QString::fromLatin1(c.kind)),
            QString::fromLatin1(c.expected))
            << c.text;
}

class TriggerDb : public ModelTestDb
{
};

TEST_F(TriggerDb, RoundTripOfEveryTimingFromAnotherSession)
{
    // Run in the default session, which belongs to SCOTT. The three triggers differ on purpose: a
    // row trigger with renamed NEW and OLD and a WHEN, a disabled statement trigger, and an
    // INSTEAD OF trigger on a view. The slash lines end the PL/SQL blocks, whose bodies hold
    // semicolons of their own.
    ASSERT_EQ(
        run(QStringLiteral("CREATE TABLE TRG_T (ID NUMBER, SAL NUMBER, NOTE VARCHAR2(30));\n"
                           "CREATE VIEW TRG_V AS SELECT ID, SAL FROM TRG_T;\n"
                           "CREATE OR REPLACE TRIGGER TRG_BR BEFORE INSERT OR UPDATE OF SAL ON TRG_T "
                           "REFERENCING NEW AS N OLD "
                           "AS O FOR EACH ROW WHEN (N.SAL > 0)\nBEGIN\n  :N.NOTE := 'x';\nEND;\n/\n"
                           "CREATE OR REPLACE TRIGGER TRG_AS AFTER DELETE ON TRG_T\nBEGIN\n  NULL;\nEND;\n/\n"
                           "ALTER TRIGGER TRG_AS DISABLE;\n"
                           "CREATE OR REPLACE TRIGGER TRG_IO INSTEAD OF INSERT ON TRG_V FOR EACH "
                           "ROW\nBEGIN\n  NULL;\nEND;\n/\n")),
        QString());
    // Status is among the columns, so TRG_AS must come back disabled, not merely exist. The sort
    // makes the lists comparable whatever order the triggers are made in.
    const QString rowsSql = QStringLiteral(
        "select trigger_name, trigger_type, triggering_event, table_owner, base_object_type, table_name, "
        "referencing_names, when_clause, status, action_type from all_triggers where owner = 'SCOTT' and "
        "trigger_name like 'TRG_%' order by 1");
    const QStringList before = rows(rowsSql);
    ASSERT_EQ(before.size(), 3);

    // SYSTEM scripts SCOTT's triggers and runs the scripts in its own session: they must come
    // back in SCOTT's schema.
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    QStringList scripts;
    for (const char *name : {"TRG_AS", "TRG_BR", "TRG_IO"}) {
        TTrigger t;
        t.Session = system.get();
        // The session belongs to SYSTEM, so the owner must be named for Load to find SCOTT's
        // trigger.
        t.Owner = QStringLiteral("SCOTT");
        t.Name = QString::fromLatin1(name);
        ASSERT_TRUE(t.Load()) << name;
        // Scripted before the drop, since the text is built from what Load read. The script of
        // TRG_AS holds two statements, the trigger and its ALTER ... DISABLE.
        scripts << t.GetCreateScript();
        EXPECT_EQ(t.Drop(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    }
    // Read through SCOTT's session while the drops ran in SYSTEM's. DDL commits, so they are
    // visible here at once.
    EXPECT_TRUE(rows(rowsSql).isEmpty());
    for (const QString &script : scripts) {
        TTrigger t;
        t.Session = system.get();
        t.Owner = QStringLiteral("SCOTT");
        // A name found in none of the scripts: what gets created must follow from the text alone.
        t.Name = QStringLiteral("ANY");
        EXPECT_EQ(t.ExecuteCreate(script), 1)
            << script.toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    }
    // An unqualified head would have created the trigger in the schema of the session that ran it,
    // so this count shows that every head got its owner.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from all_triggers where owner = 'SYSTEM' and trigger_name like "
                             "'TRG_%'"),
            system.get()),
        QStringLiteral("0"));
    EXPECT_EQ(rows(rowsSql), before);
}

TEST_F(TriggerDb, ActionsAndTheObjectTriggersQuery)
{
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE TABLE TRA_T (ID NUMBER);\n"
                  "CREATE OR REPLACE TRIGGER TRA_1 BEFORE INSERT ON TRA_T\nBEGIN\n  NULL;\nEND;\n/\n")),
        QString());
    // HR's trigger on SCOTT's table is listed under the table's owner.
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    // Made through SYSTEM, because the trigger belongs to one schema and its table to another.
    ASSERT_EQ(run(QStringLiteral("CREATE OR REPLACE TRIGGER HR.TRA_HR AFTER INSERT ON SCOTT.TRA_T\nBEGIN\n  "
                                 "NULL;\nEND;\n/\n"),
                  system.get()),
        QString());
    // pOwner is the owner of the table, not of the trigger. Asking for SCOTT must therefore give
    // HR.TRA_HR as well as SCOTT.TRA_1.
    OraQuery q(system.get());
    q.setSQL(ObjectTriggersQueryText());
    q.setParam(QStringLiteral("pName"), QStringLiteral("TRA_T"));
    q.setParam(QStringLiteral("pType"), QStringLiteral("TABLE"));
    q.setParam(QStringLiteral("pOwner"), QStringLiteral("SCOTT"));
    q.open();
    q.fetchAll();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.text(QStringLiteral("OWNER")) + QLatin1Char('.') + q.text(QStringLiteral("TRIGGER_NAME"));
    // Sorted here so that the check does not depend on the order in which the query returns its
    // rows.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("HR.TRA_HR"), QStringLiteral("SCOTT.TRA_1")}));

    // From here on the owner's own session is used, and no Load comes first: the actions need just
    // the session, the owner and the name.
    TTrigger t;
    t.Session = session();
    t.Owner = QStringLiteral("SCOTT");
    t.Name = QStringLiteral("TRA_1");
    EXPECT_EQ(t.Disable(), 1);
    EXPECT_EQ(value(QStringLiteral("select status from user_triggers where trigger_name = 'TRA_1'")),
        QStringLiteral("DISABLED"));
    EXPECT_EQ(t.Enable(), 1);
    EXPECT_EQ(t.Compile(), 1);
    // Compares the complete list, so each action must report exactly once, in the order called,
    // and nothing before them may have left a message.
    EXPECT_EQ(ui.infos,
        QStringList({QStringLiteral("Trigger TRA_1 has been disabled."),
            QStringLiteral("Trigger TRA_1 has been enabled."),
            QStringLiteral("Trigger TRA_1 has been compiled.")}));
    // Only the end of the text is checked. VALID depends on the trigger having just been compiled
    // without errors.
    EXPECT_TRUE(t.GetStatusText().endsWith(QStringLiteral("Status: VALID )")))
        << t.GetStatusText().toStdString();
    EXPECT_EQ(t.GetErrors()->recordCount(), 0);
    EXPECT_EQ(t.Drop(), 1);
    // An object without a name finds nothing: Load returns false, and Drop returns 0 where a
    // completed drop returns 1.
    TTrigger none;
    none.Session = session();
    none.Owner = QStringLiteral("SCOTT");
    EXPECT_FALSE(none.Load());
    EXPECT_EQ(none.Drop(), 0);
}

} // namespace
