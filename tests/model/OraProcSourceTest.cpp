// Stored code: templates and scripts written out in full, the source of a package with spec and
// body read from LOCAL, scripted under its owner, dropped and made again from another session, with
// its compile actions (a package body is compiled through its package).
#include "model/OraProcSource.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

// Leaves Session and the source texts unset, so a test built on this alone can only check text
// generation and never reaches the database.
std::unique_ptr<TProcSource> code(TCodeType type)
{
    auto s = std::make_unique<TProcSource>();
    s->Owner = QStringLiteral("SCOTT");
    s->Name = QStringLiteral("X");
    s->CodeType = type;
    return s;
}

TEST(ProcSourceScript, Templates)
{
    // The comparison covers every character: CRLF line ends, the space after IS and the closing
    // slash line are all part of the template.
    EXPECT_EQ(code(ctProcedure)->GetNewTemplate(),
        QStringLiteral(
            "CREATE OR REPLACE PROCEDURE SCOTT.X IS \r\ntmpVar NUMBER;\r\nBEGIN\r\n  tmpVar := 0;\r\n  "
            "EXCEPTION\r\n  WHEN NO_DATA_FOUND THEN\r\n    NULL;\r\n  WHEN OTHERS THEN\r\n    RAISE;\r\nEND "
            "X;\r\n/\r\n"));
    EXPECT_EQ(code(ctPackage)->GetNewTemplate(),
        QStringLiteral("CREATE OR REPLACE PACKAGE SCOTT.X\r\nAS\r\nEND X;\r\n/\r\n"));
    // The body template is a second call on the same ctPackage object. An object of type
    // ctPackageBody gives an empty string from both calls, as the loop below checks.
    EXPECT_EQ(code(ctPackage)->GetNewBodyTemplate(),
        QStringLiteral("CREATE OR REPLACE PACKAGE BODY SCOTT.X\r\nAS \r\nEND X;\r\n/\r\n"));
    EXPECT_EQ(code(ctFunction)->GetNewTemplate(),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION SCOTT.X RETURN NUMBER IS \r\ntmpVar NUMBER;\r\nBEGIN\r\n  tmpVar "
            ":= 0;\r\n  RETURN tmpVar;\r\n  EXCEPTION\r\n  WHEN NO_DATA_FOUND THEN\r\n    NULL;\r\n  WHEN "
            "OTHERS THEN\r\n    RAISE;\r\nEND X;\r\n/\r\n"));
    EXPECT_EQ(code(ctType)->GetNewTemplate(),
        QStringLiteral(
            "CREATE OR REPLACE TYPE SCOTT.X AS OBJECT \r\n(\r\n  NewAttribute VARCHAR2(255), \r\n  MEMBER "
            "FUNCTION MyFunction(Param1 IN NUMBER) RETURN NUMBER, \r\n  MEMBER PROCEDURE "
            "MyProcedure(Param1 IN NUMBER) \r\n); \r\n/\r\n"));
    // The enum value is streamed as an int so that a failure tells which of the two types broke.
    for (TCodeType t : {ctPackageBody, ctTrigger}) {
        EXPECT_EQ(code(t)->GetNewTemplate(), QString()) << int(t);
        EXPECT_EQ(code(t)->GetNewBodyTemplate(), QString()) << int(t);
    }
}

TEST(ProcSourceScript, SourceIsWrittenUnderItsOwner)
{
    auto p = code(ctPackage);
    TProcSource &s = *p;
    // Stored source starts at the unit's keyword, without CREATE OR REPLACE and without a schema.
    // The script adds both: "PACKAGE x" becomes "CREATE OR REPLACE PACKAGE SCOTT.x". The name is
    // the lower-case x from the source, not the Name field's X, and the plain line feeds stay as
    // they are.
    s.Source = QStringLiteral("PACKAGE x AS\n  n NUMBER;\nEND;\n");
    s.BodySource = QStringLiteral("PACKAGE BODY x AS\nEND;\n");
    EXPECT_EQ(
        s.GetCreateScript(), QStringLiteral("CREATE OR REPLACE PACKAGE SCOTT.x AS\n  n NUMBER;\nEND;\n"));
    EXPECT_EQ(s.GetBodyCreateScript(), QStringLiteral("CREATE OR REPLACE PACKAGE BODY SCOTT.x AS\nEND;\n"));
    // A name that already carries a schema keeps it: HR.x is not turned into SCOTT.x, although
    // Owner is still SCOTT.
    s.Source = QStringLiteral("PACKAGE HR.x AS\nEND;\n");
    EXPECT_EQ(s.GetCreateScript(), QStringLiteral("CREATE OR REPLACE PACKAGE HR.x AS\nEND;\n"));
    // A type's body is written as one; a package or type without a body gives no body script.
    s.CodeType = ctType;
    // Source still holds the package text at this point, so the expected result also shows that
    // the body script is made from BodySource.
    s.BodySource = QStringLiteral("TYPE BODY x AS\nEND;\n");
    EXPECT_EQ(s.GetBodyCreateScript(), QStringLiteral("CREATE OR REPLACE TYPE BODY SCOTT.x AS\nEND;\n"));
    s.BodySource.clear();
    EXPECT_EQ(s.GetBodyCreateScript(), QString());
}

// Adds nothing to the fixture; it only gives the tests that need a database a suite name of their
// own.
class ProcSourceDb : public ModelTestDb
{
};

TEST_F(ProcSourceDb, ProcedureSourceJoinsItsLines)
{
    ASSERT_EQ(
        run(QStringLiteral("CREATE OR REPLACE PROCEDURE PS_P (a IN NUMBER, b OUT VARCHAR2) IS\nBEGIN\n  b := "
                           "TO_CHAR(a);\nEND;\n/\n")),
        QString());
    // CodeType is not assigned here, yet the messages expected below have to say PROCEDURE.
    TProcSource p;
    p.Session = session();
    p.Owner = QStringLiteral("SCOTT");
    p.Name = QStringLiteral("PS_P");
    ASSERT_TRUE(p.Load());
    // ALL_SOURCE has one row for each source line, and the text of a row keeps its own line feed.
    // Joining with an empty string therefore gives back the source, provided the rows come in line
    // order. This procedure has four: the header, BEGIN, the assignment and END.
    const QStringList lines = rows(
        QStringLiteral("select text from all_source where owner = 'SCOTT' and name = 'PS_P' order by line"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(p.Source, lines.join(QString()));
    // One record for each parameter, a and b.
    auto arguments = p.GetArguments();
    EXPECT_EQ(arguments->recordCount(), 2);
    EXPECT_EQ(p.Compile(), 1);
    // Messages pile up in call order, so Compile's is at 0 and Drop's at 1. QList::value gives an
    // empty string for a missing index, which turns a lost message into a failed comparison
    // instead of an out-of-range access.
    EXPECT_EQ(ui.infos.value(0), QStringLiteral("PROCEDURE PS_P has been compiled."));
    EXPECT_EQ(p.Drop(), 1);
    EXPECT_EQ(ui.infos.value(1), QStringLiteral("PROCEDURE PS_P has been dropped."));
}

TEST_F(ProcSourceDb, PackageRoundTripFromAnotherSession)
{
    // The slash lines end the two PL/SQL units, whose own semicolons belong to their text; the
    // GRANT ends at its semicolon.
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE OR REPLACE PACKAGE PS_PK AS\n  FUNCTION twice(n NUMBER) RETURN NUMBER;\nEND "
                  "PS_PK;\n/\n"
                  "CREATE OR REPLACE PACKAGE BODY PS_PK AS\n  FUNCTION twice(n NUMBER) RETURN NUMBER IS\n  "
                  "BEGIN\n    RETURN n * 2;\n  END;\nEND PS_PK;\n/\n"
                  "GRANT EXECUTE ON PS_PK TO HR;\n")),
        QString());
    const QString sourceSql = QStringLiteral("select type, line, text from all_source where owner = 'SCOTT' "
                                             "and name = 'PS_PK' order by type, line");
    const QString objectsSql = QStringLiteral("select object_type, status from all_objects where owner = "
                                              "'SCOTT' and object_name = 'PS_PK' order by 1");
    // Snapshots from before the drop. Both queries sort their rows, so the lists can be compared
    // directly after the package is made again.
    const QStringList source = rows(sourceSql);
    const QStringList objects = rows(objectsSql);
    ASSERT_EQ(objects.size(), 2);

    // Declared before p and b, which are handed only the bare pointer, so the session is destroyed
    // after them.
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    TProcSource p;
    p.Session = system.get();
    p.Owner = QStringLiteral("SCOTT");
    p.Name = QStringLiteral("PS_PK");
    p.CodeType = ctPackage;
    ASSERT_TRUE(p.Load());
    EXPECT_FALSE(p.BodySource.isEmpty());
    // Both scripts are kept as strings before the drop, because afterwards the dictionary has no
    // source left to read.
    const QString spec = p.GetCreateScript();
    const QString body = p.GetBodyCreateScript();
    EXPECT_TRUE(spec.startsWith(QStringLiteral("CREATE OR REPLACE PACKAGE SCOTT.PS_PK AS")))
        << spec.toStdString();

    EXPECT_EQ(p.Drop(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    // A single Drop has to remove both rows, the package and its body.
    EXPECT_TRUE(rows(objectsSql).isEmpty());
    // The spec goes first, since a body cannot compile without its package.
    EXPECT_EQ(p.ExecuteCreate(spec), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.ExecuteCreate(body), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    // The rows have to match exactly, so neither the added owner nor a changed line end may show
    // up in the stored text.
    EXPECT_EQ(rows(sourceSql), source);
    EXPECT_EQ(rows(objectsSql), objects);
    // These statements ran in SYSTEM's session, where a CREATE without a schema would have made
    // the package under SYSTEM. A count of 0 shows that the owner in the script was used.
    EXPECT_EQ(value(QStringLiteral(
                        "select count(*) from all_objects where owner = 'SYSTEM' and object_name = 'PS_PK'"),
                  system.get()),
        QStringLiteral("0"));

    // This object is never loaded: owner, name and type are enough for Compile and GetErrors.
    TProcSource b;
    b.Session = system.get();
    b.Owner = QStringLiteral("SCOTT");
    b.Name = QStringLiteral("PS_PK");
    b.CodeType = ctPackageBody;
    // Needed because the whole message list is compared below, and the drop and the creates have
    // run on the same ui.
    ui.clear();
    EXPECT_EQ(b.Compile(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.infos, QStringList(QStringLiteral("PACKAGE BODY PS_PK has been compiled.")));
    EXPECT_EQ(b.GetErrors()->recordCount(), 0);
    EXPECT_EQ(rows(objectsSql), objects);
    EXPECT_EQ(p.Drop(), 1);
}

} // namespace

namespace {

// A unit that does not compile is stored INVALID with its error at its line; once mended it
// compiles VALID with no error left.
TEST_F(ProcSourceDb, CompileErrorsAreListedAtTheirLine)
{
    TProcSource p;
    p.Session = session();
    p.Owner = QStringLiteral("SCOTT");
    p.Name = QStringLiteral("PS_BAD");
    p.CodeType = ctProcedure;
    // The result is not asserted; the test looks at what the database stored, since Oracle keeps a
    // unit that fails to compile.
    p.ExecuteCreate(
        QStringLiteral("CREATE OR REPLACE PROCEDURE SCOTT.PS_BAD IS\n  n NUMBER;\nBEGIN\n  n := ;\nEND;\n"));
    EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'PS_BAD'")),
        QStringLiteral("INVALID"));
    auto errors = p.GetErrors();
    // One syntax error can produce several rows, hence at least one. It is an ASSERT because the
    // first row is read next.
    ASSERT_GE(errors->recordCount(), 1);
    errors->first();
    // Lines count from the PROCEDURE header: header 1, declaration 2, BEGIN 3, and the broken
    // assignment 4.
    EXPECT_EQ(errors->value(QStringLiteral("LINE")).toInt(), 4);
    EXPECT_TRUE(errors->value(QStringLiteral("TEXT")).toString().startsWith(QStringLiteral("PLS-")))
        << errors->value(QStringLiteral("TEXT")).toString().toStdString();

    ui.clear();
    EXPECT_EQ(p.ExecuteCreate(QStringLiteral(
                  "CREATE OR REPLACE PROCEDURE SCOTT.PS_BAD IS\n  n NUMBER;\nBEGIN\n  n := 1;\nEND;\n")),
        1)
        << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'PS_BAD'")),
        QStringLiteral("VALID"));
    // The errors are fetched again, as the earlier result was read before the unit was mended.
    EXPECT_EQ(p.GetErrors()->recordCount(), 0);
    EXPECT_EQ(p.Drop(), 1);
}

} // namespace
