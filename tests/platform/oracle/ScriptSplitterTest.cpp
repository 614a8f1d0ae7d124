#include "platform/oracle/ScriptSplitter.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char *name;
    const char *script;
    std::vector<const char *> statements;
};

TEST(ScriptSplitter, SplitsAsSqlPlusDoes)
{
    const SplitCase cases[] = {
        {"two statements", "create table a (x number);\ncreate table b (y number);",
         {"create table a (x number)", "create table b (y number)"}},
        {"no terminator", "select * from dual", {"select * from dual"}},
        {"semicolon in a string", "insert into t values ('a;b');\nselect 1 from dual;",
         {"insert into t values ('a;b')", "select 1 from dual"}},
        {"doubled quote", "select 'it''s;' from dual; select 2 from dual",
         {"select 'it''s;' from dual", "select 2 from dual"}},
        {"q quote", "select q'[a;']b]' from dual; select 3 from dual",
         {"select q'[a;']b]' from dual", "select 3 from dual"}},
        {"quoted identifier", "select 1 \"A;B\" from dual;", {"select 1 \"A;B\" from dual"}},
        {"comments", "-- a; comment\nselect 1 from dual /* ; */;\n", {"-- a; comment\nselect 1 from dual /* ; */"}},
        {"anonymous block", "begin\n  null;\n  dbms_output.put_line('x;');\nend;\n/\nselect 1 from dual;",
         {"begin\n  null;\n  dbms_output.put_line('x;');\nend;", "select 1 from dual"}},
        {"declare block to the end", "declare\n  n number;\nbegin\n  n := 1;\nend;",
         {"declare\n  n number;\nbegin\n  n := 1;\nend;"}},
        {"stored code", "create or replace procedure p is\nbegin\n  null;\nend;\n/\ngrant execute on p to hr;",
         {"create or replace procedure p is\nbegin\n  null;\nend;", "grant execute on p to hr"}},
        {"package body", "CREATE OR REPLACE PACKAGE BODY pk AS\n  x number;\nEND pk;\n/\n",
         {"CREATE OR REPLACE PACKAGE BODY pk AS\n  x number;\nEND pk;"}},
        {"slash ends sql without semicolon", "update t set x = 1\n/\ncommit;", {"update t set x = 1", "commit"}},
        {"slash inside a line is division", "select 4/2 from dual;", {"select 4/2 from dual"}},
        {"blank and empty", " ;\n;\n  \n", {}},
        {"create table is not plsql", "create table t (x number);\nbegin null; end;\n/", {"create table t (x number)", "begin null; end;"}},
        {"comment before block", "/* header */\nbegin null; end;\n/", {"/* header */\nbegin null; end;"}},
        {"sqlplus commands take their line", "set serveroutput on\nbegin\n  null;\nend;\n/\nprompt done; really\nselect 1 from dual;",
         {"set serveroutput on", "begin\n  null;\nend;", "prompt done; really", "select 1 from dual"}},
        {"set transaction is sql", "set transaction read only;\ncommit;", {"set transaction read only", "commit"}},
        {"unterminated quote runs to end", "select 'abc from dual; select 1 from dual", {"select 'abc from dual; select 1 from dual"}},
    };
    for (const SplitCase &c : cases) {
        const QList<ScriptStatement> got = SplitScript(QString::fromUtf8(c.script));
        QStringList texts;
        for (const ScriptStatement &st : got)
            texts << st.text;
        QStringList want;
        for (const char *w : c.statements)
            want << QString::fromUtf8(w);
        EXPECT_EQ(texts, want) << c.name;
    }
}

TEST(ScriptSplitter, ReportsStartLinesAndKinds)
{
    const QList<ScriptStatement> got =
        SplitScript(QStringLiteral("select 1 from dual;\n\n  begin\n null;\nend;\n/\n'x'\n;select 2 from dual"));
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0].line, 1);
    EXPECT_FALSE(got[0].plsql);
    EXPECT_EQ(got[1].line, 3);
    EXPECT_TRUE(got[1].plsql);
    EXPECT_EQ(got[2].line, 7);
    EXPECT_EQ(got[3].line, 8);
}

TEST(ScriptSplitter, RecognisesPlSql)
{
    struct {
        const char *text;
        bool plsql;
    } cases[] = {
        {"BEGIN dbms_output.get_line(:LINE, :STATUS); END;", true},
        {"  -- c\n declare x number; begin null; end;", true},
        {"create function f return number is begin return 1; end;", true},
        {"create or replace editionable trigger t before insert on x begin null; end;", true},
        {"create type t as object (a number)", true},
        {"create or replace view v as select 1 x from dual", false},
        {"create table begin_x (a number)", false},
        {"select * from dual", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsPlSqlStatement(QString::fromLatin1(c.text)), c.plsql) << c.text;
}

} // namespace
