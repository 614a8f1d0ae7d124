// Views: the CREATE OR REPLACE script written out in full, and round trips on LOCAL (a view with a
// column list, a named check option, comments, a grant and a synonym made, scripted, dropped and
// made again from the script, the dictionary rows compared), with rename, compile and the view's
// INSTEAD OF triggers switched off and on.
#include "model/OraView.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

// Builds the script from fields set in memory, with no Session, and compares it character for
// character, down to the CRLF line ends and trailing blanks. Any change to the layout
// GetCreateScript writes needs the matching change in the expected texts here.
TEST(ViewScript, Golden)
{
    struct Case
    {
        // Only a label, printed when its row fails.
        const char *what;
        bool force, checkOption, readOnly;
        // An empty string leaves the clause or statement out. The line ends around it stay:
        // without a comment the query is followed by five CRLFs, with one there are two before
        // COMMENT and four after it.
        const char *constraint, *comment;
        bool columns;
        const char *expected;
    } cases[] = {
        {"plain: two blanks between the words without FORCE", false, false, false, "", "", false,
            "CREATE OR REPLACE  VIEW SCOTT.V\r\nAS \r\nselect 1 a from dual;\r\n\r\n\r\n\r\n\r\n"},
        {"forced, with a column list and a comment", true, false, false, "", "it's", true,
            "CREATE OR REPLACE FORCE VIEW SCOTT.V\r\n(\r\nA,B\r\n)\r\nAS \r\nselect 1 a from dual;\r\n\r\n"
            "COMMENT ON TABLE SCOTT.V IS 'it''s';\r\n\r\n\r\n\r\n"},
        {"named check option", false, true, false, "V_CHK", "", false,
            "CREATE OR REPLACE  VIEW SCOTT.V\r\nAS \r\nselect 1 a from dual\r\nWITH CHECK OPTION \r\n"
            "CONSTRAINT V_CHK;\r\n\r\n\r\n\r\n\r\n"},
        {"read only", false, false, true, "", "", false,
            "CREATE OR REPLACE  VIEW SCOTT.V\r\nAS \r\nselect 1 a from dual\r\nWITH READ "
            "ONLY;\r\n\r\n\r\n\r\n\r\n"},
    };
    // A new TView for each row, so that columns and flags of the row before cannot leak into the
    // next script.
    for (const Case &c : cases) {
        TView v;
        v.Owner = QStringLiteral("SCOTT");
        v.Name = QStringLiteral("V");
        v.QueryText = QStringLiteral("select 1 a from dual");
        v.Force = c.force;
        v.CheckOption = c.checkOption;
        v.ReadOnly = c.readOnly;
        v.CheckConstraint = QString::fromLatin1(c.constraint);
        v.Comment = QString::fromLatin1(c.comment);
        // The bracketed list is written only when Columns holds something: A and B give "A,B" on a
        // line of its own, while the other rows go straight from the name to AS.
        if (c.columns) {
            v.Columns->Add()->Name = QStringLiteral("A");
            v.Columns->Add()->Name = QStringLiteral("B");
        }
        EXPECT_EQ(v.GetCreateScript(), QString::fromLatin1(c.expected)) << c.what;
    }
}

class ViewDb : public ModelTestDb
{
};

// Load has to take the restriction out of the query text and turn it into a flag. GetCreateScript
// writes the clause from the flag, so a copy left in QueryText would put it into the script twice.
TEST_F(ViewDb, LoadStripsTheRestrictionClauses)
{
    // run returns the error text, empty on success, so comparing with an empty QString prints the
    // reason of a failure.
    ASSERT_EQ(
        run(QStringLiteral("CREATE VIEW RO_V AS SELECT deptno, dname FROM dept WITH READ ONLY;")), QString());
    TView v;
    v.Session = session();
    v.Owner = QStringLiteral("SCOTT");
    v.Name = QStringLiteral("RO_V");
    ASSERT_TRUE(v.Load());
    EXPECT_TRUE(v.ReadOnly);
    EXPECT_FALSE(v.CheckOption);
    EXPECT_FALSE(v.QueryText.contains(QStringLiteral("READ ONLY"), Qt::CaseInsensitive));
    // The line end before WITH and the semicolon after ONLY show that the clause was put back as
    // the end of the statement.
    EXPECT_TRUE(v.GetCreateScript().contains(QStringLiteral("\r\nWITH READ ONLY;\r\n")));
    EXPECT_EQ(v.Drop(), 1);
    TView none;
    none.Session = session();
    none.Name = QStringLiteral("RO_V");
    EXPECT_FALSE(none.Load()); // no owner: nothing is read
}

// Takes a snapshot of the dictionary, loads the view, keeps its script, drops everything, runs the
// script and takes the snapshot again. The order matters: the snapshot and the script must both
// exist before the drop.
TEST_F(ViewDb, RoundTripThroughTheDictionary)
{
    // The column names differ from those of EMP, so a lost column list would show up as EMPNO,
    // ENAME and SAL. The doubled quote is stored as a single one and has to be doubled again in
    // the script.
    ASSERT_EQ(run(QStringLiteral("CREATE VIEW RT_V (NO, NAME, PAY) AS SELECT empno, ename, sal FROM emp "
                                 "WHERE deptno = 10 WITH CHECK "
                                 "OPTION CONSTRAINT RT_V_CHK;\n"
                                 "COMMENT ON TABLE RT_V IS 'Department ten''s staff';\n"
                                 "COMMENT ON COLUMN RT_V.PAY IS 'Monthly';\n"
                                 "GRANT SELECT, UPDATE ON RT_V TO HR;\n"
                                 "CREATE SYNONYM RT_VS FOR RT_V;")),
        QString());
    // Each query reads one part the script has to restore. Those that return several rows are
    // sorted, because the lists are compared by position; GENERATED tells a constraint named by
    // the user from one named by the system.
    const QStringList queries = {
        QStringLiteral("select text from all_views where owner = 'SCOTT' and view_name = 'RT_V'"),
        QStringLiteral(
            "select constraint_name, constraint_type, generated from all_constraints where owner = "
            "'SCOTT' and table_name = 'RT_V'"),
        QStringLiteral(
            "select column_id, column_name, data_type from all_tab_columns where owner = 'SCOTT' and "
            "table_name = 'RT_V' order by column_id"),
        QStringLiteral("select comments from all_tab_comments where owner = 'SCOTT' and table_name = 'RT_V'"),
        QStringLiteral(
            "select column_name, comments from all_col_comments where owner = 'SCOTT' and table_name = "
            "'RT_V' and comments is not null"),
        QStringLiteral(
            "select grantee, privilege from all_tab_privs where table_name = 'RT_V' order by 1, 2"),
        QStringLiteral("select synonym_name, table_owner from all_synonyms where table_name = 'RT_V'"),
    };
    // before[i] belongs to queries[i]; the last loop relies on both keeping the same order.
    std::vector<QStringList> before;
    for (const QString &q : queries)
        before.push_back(rows(q));

    TView v;
    v.Session = session();
    v.Owner = QStringLiteral("SCOTT");
    v.Name = QStringLiteral("RT_V");
    ASSERT_TRUE(v.Load());
    EXPECT_TRUE(v.CheckOption);
    EXPECT_EQ(v.CheckConstraint, QStringLiteral("RT_V_CHK"));
    EXPECT_EQ(v.Comment, QStringLiteral("Department ten's staff"));
    EXPECT_EQ(v.Columns->Count(), 3);
    const auto reads = v.GetDependencies();
    // Stops the test here if the count is wrong, since the lines below read fields of that one
    // row.
    ASSERT_EQ(reads->recordCount(), 1);
    EXPECT_EQ(reads->text(QStringLiteral("OBJECT_NAME")), QStringLiteral("EMP"));
    // The lookup names two columns OBJECT_TYPE: the dependent's and the one it reads.
    EXPECT_EQ(reads->text(QStringLiteral("OBJECT_TYPE")), QStringLiteral("VIEW"));
    // The second column of the same name is reached with _1 added to it.
    EXPECT_EQ(reads->text(QStringLiteral("OBJECT_TYPE_1")), QStringLiteral("TABLE"));
    // Kept as text, because it has to outlive the drop of the view it was read from.
    const QString script = v.GetCreateScript();
    // The blank after 10 is the one that stood before WITH in the statement above: cutting the
    // clause leaves it there. Only the start is compared as text; the comments, grants and synonym
    // that follow are checked through the dictionary.
    EXPECT_TRUE(
        script.startsWith(QStringLiteral("CREATE OR REPLACE  VIEW SCOTT.RT_V\r\n(\r\nNO,NAME,PAY\r\n)\r\nAS "
                                         "\r\nSELECT empno, ename, sal FROM emp WHERE deptno = 10 \r\n"
                                         "WITH CHECK OPTION \r\nCONSTRAINT RT_V_CHK;\r\n")))
        << script.toStdString();

    // Dropping a view leaves its synonyms behind. If this one stayed, the synonym query would
    // match even when the script made none.
    ASSERT_EQ(run(QStringLiteral("DROP SYNONYM RT_VS;")), QString());
    EXPECT_EQ(v.Drop(), 1);
    // Proves the view is gone, so that the rows compared below can only come from the script.
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_views where view_name = 'RT_V'")),
        QStringLiteral("0"));
    EXPECT_EQ(v.ExecuteCreate(script), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < queries.size(); ++i)
        EXPECT_EQ(rows(queries[i]), before[std::size_t(i)]) << queries[i].toStdString();
}

TEST_F(ViewDb, RenameCompileAndTriggerSwitches)
{
    // The slash on its own line ends the trigger, whose body has semicolons of its own.
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE VIEW RN_V AS SELECT deptno, dname FROM dept;\n"
                  "CREATE OR REPLACE TRIGGER RN_V_IO INSTEAD OF INSERT ON RN_V FOR EACH ROW\nBEGIN\n  "
                  "NULL;\nEND;\n/\n")),
        QString());
    TView v;
    v.Session = session();
    v.Owner = QStringLiteral("SCOTT");
    v.Name = QStringLiteral("RN_V");
    EXPECT_EQ(v.DisableAllTriggers(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(value(QStringLiteral("select status from user_triggers where trigger_name = 'RN_V_IO'")),
        QStringLiteral("DISABLED"));
    EXPECT_EQ(v.EnableAllTriggers(), 1);
    EXPECT_EQ(value(QStringLiteral("select status from user_triggers where trigger_name = 'RN_V_IO'")),
        QStringLiteral("ENABLED"));
    // ui is not cleared between the two calls, so its list also shows their order.
    EXPECT_EQ(
        ui.infos, QStringList({QStringLiteral("Triggers Disabled"), QStringLiteral("Triggers Enabled")}));
    ASSERT_EQ(run(QStringLiteral("DROP TRIGGER RN_V_IO;")), QString());
    EXPECT_EQ(v.DisableAllTriggers(), 0); // no trigger: nothing to run, and the user is told
    // Reads the last entry only. With an empty list, value() gives an empty string and the check
    // fails instead of reading out of range.
    EXPECT_EQ(ui.errors.value(ui.errors.size() - 1), QStringLiteral("View RN_V has no triggers."));

    // From here the message lists hold nothing but what the rename reports.
    ui.clear();
    EXPECT_EQ(v.Rename(QStringLiteral("RN_V2")), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.infos, QStringList(QStringLiteral("View RN_V2 has been renamed.")));
    // The pattern matches the old name as well as the new one, so a single row also proves that
    // RN_V is gone. The trigger RN_V_IO would match too, which is why it had to be dropped before.
    EXPECT_EQ(
        rows(QStringLiteral("select object_name, status from user_objects where object_name like 'RN_V%'")),
        QStringList(QStringLiteral("RN_V2|VALID")));
    // v was not loaded again: Compile, CountRows and the last Drop find the view only because
    // Rename also changed the name v holds.
    EXPECT_EQ(v.Compile(), 1);
    // The view has no WHERE clause, so this is the number of rows in DEPT.
    EXPECT_EQ(v.CountRows(), 4);

    // Another schema's view: RENAME cannot name it, so it is refused before anything runs.
    auto hr = connect(QStringLiteral("hr"), QStringLiteral("hr"));
    TView other;
    other.Session = hr.get();
    other.Owner = QStringLiteral("SCOTT");
    other.Name = QStringLiteral("RN_V2");
    ui.clear();
    EXPECT_EQ(other.Rename(QStringLiteral("X")), 0);
    EXPECT_EQ(ui.errors,
        QStringList(
            QStringLiteral("View SCOTT.RN_V2 belongs to another schema: only its owner can rename it.")));
    // Works only if the refused rename left the view under its name RN_V2.
    EXPECT_EQ(v.Drop(), 1);
}

} // namespace
