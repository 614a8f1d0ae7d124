// Stored procedures, functions and packages on LOCAL: compile errors listed at their lines,
// calls with IN, OUT and IN OUT parameters, defaults and named notation, package state that
// lives as long as the session, and errors that name the unit and line they came from.
#include "engine/LocalTestDb.h"

#include "common/TestSupport.h"

namespace {

// Creates PL/SQL units in a LOCAL session, then checks what the catalog says of them and what
// happens when they are called. The two helpers turn a statement's outcome into a plain value: the
// message of its error, or the lines it printed. Tests that need to see what one session keeps
// from another open a second one with connect(). Within a test the order of statements matters,
// because later units and calls depend on whether earlier ones exist and are valid.
class StoredCodeRun : public LocalTestDb
{
protected:
    // An empty result means the statement succeeded, so comparing with QString() asserts success.
    // Only EngineError is turned into text; another exception would leave the helper and fail the
    // test.
    static QString error(LocalSession &s, const QString &sql)
    {
        try {
            s.execute(sql);
        } catch (const EngineError &e) {
            return e.message();
        }
        return QString();
    }
    // Output is enabled anew before each block, with null for no buffer limit, so callers need no
    // setup of their own. An error in the block is not caught here: it passes to the test, and the
    // lines printed before it are not fetched.
    static QStringList output(LocalSession &s, const QString &block)
    {
        s.execute(QStringLiteral("begin dbms_output.enable(null); end;"));
        s.execute(block);
        return s.takeOutput(1000);
    }
};

TEST_F(StoredCodeRun, CompileErrorsAreListedAtTheirLines)
{
    auto s = connect();
    // Every error the compiler can go on from is listed, each after the line that says what it
    // passed over; a grammar error ends the list.
    const struct
    {
        const char *ddl;
        // In upper case, as the catalog stores unquoted names; it is bound to :n in the queries
        // below.
        const char *name;
        QStringList errors; // line:position:the text begins so
    } cases[] = {
        {"create or replace procedure sc_bad1 is\nbegin\n  x := 1;\nend;", "SC_BAD1",
            {QStringLiteral("3:3:PL/SQL: Statement ignored"),
                QStringLiteral("3:3:PLS-00201: identifier 'X' must be declared")}},
        {"create or replace procedure sc_bad2 is\n  v number\nbegin\n  null;\nend;", "SC_BAD2",
            {QStringLiteral("3:1:PLS-00103: Encountered the symbol \"BEGIN\"")}},
        {"create or replace function sc_bad3 return number is\n  c constant number := 1;\nbegin\n  c := 2;\n "
         " "
         "return c;\nend;",
            "SC_BAD3", {QStringLiteral("4:3:PL/SQL: Statement ignored"), QStringLiteral("4:3:PLS-00363")}},
        {"create or replace procedure sc_bad4 is\n  r dept%rowtype;\nbegin\n  r.nothing := 1;\nend;",
            "SC_BAD4",
            {QStringLiteral("4:3:PL/SQL: Statement ignored"),
                QStringLiteral("4:3:PLS-00302: component 'NOTHING' must be declared")}},
        {"create or replace procedure sc_bad5 is\n  a number;\n  b no_such_type;\n  c varchar2(10) := 1 = "
         "1;\nbegin\n  a := nosuch + 1;\n  if a > 0 then\n    d := 5;\n  end if;\n  a := b + nosuch2;\n  "
         "while a loop null; end loop;\n  if a > 'x' and 1 then null; end if;\n  sc_no_proc(a);\n  "
         "sc_bad1;\nend;",
            "SC_BAD5",
            {QStringLiteral("3:3:PL/SQL: Item ignored"),
                QStringLiteral("3:5:PLS-00201: identifier 'NO_SUCH_TYPE' must be declared"),
                QStringLiteral("4:3:PL/SQL: Item ignored"),
                QStringLiteral("4:23:PLS-00382: expression is of wrong type"),
                QStringLiteral("6:3:PL/SQL: Statement ignored"),
                QStringLiteral("6:8:PLS-00201: identifier 'NOSUCH' must be declared"),
                QStringLiteral("8:5:PL/SQL: Statement ignored"),
                QStringLiteral("8:5:PLS-00201: identifier 'D' must be declared"),
                QStringLiteral("10:3:PL/SQL: Statement ignored"),
                QStringLiteral("10:12:PLS-00201: identifier 'NOSUCH2' must be declared"),
                QStringLiteral("11:3:PL/SQL: Statement ignored"),
                QStringLiteral("11:9:PLS-00382: expression is of wrong type"),
                QStringLiteral("12:3:PL/SQL: Statement ignored"),
                QStringLiteral("12:18:PLS-00382: expression is of wrong type"),
                QStringLiteral("13:3:PL/SQL: Statement ignored"),
                QStringLiteral("13:3:PLS-00201: identifier 'SC_NO_PROC' must be declared"),
                QStringLiteral("14:3:PL/SQL: Statement ignored"),
                QStringLiteral("14:3:PLS-00905: object SCOTT.SC_BAD1 is invalid")}},
        // The grammar is read first: its error comes alone.
        {"create or replace procedure sc_bad6 is\nbegin\n  x := 1;\n  y := ;\n  z := 2;\nend;", "SC_BAD6",
            {QStringLiteral("4:8:PLS-00103: Encountered the symbol \";\"")}},
        {"create or replace package body sc_pkg is\n  procedure p is\n  begin\n    nosuch3 := 1;\n  end;\n  "
         "function f return number is\n  begin\n    return nosuch4;\n  end;\nend;",
            "SC_PKG",
            {QStringLiteral("4:5:PL/SQL: Statement ignored"),
                QStringLiteral("4:5:PLS-00201: identifier 'NOSUCH3' must be declared"),
                QStringLiteral("8:5:PL/SQL: Statement ignored"),
                QStringLiteral("8:12:PLS-00201: identifier 'NOSUCH4' must be declared")}},
    };
    // The body among the cases needs this specification first. It also puts a second, valid object
    // named SC_PKG into the catalog, which is why the queries below leave out type PACKAGE.
    s->execute(QStringLiteral(
        "create or replace package sc_pkg is\n  procedure p;\n  function f return number;\nend;"));
    // The cases must run in this order: sc_bad5 calls sc_bad1 and expects PLS-00905, which needs
    // sc_bad1 to exist already and to be invalid. Were it absent, the error would be PLS-00201, as
    // for sc_no_proc.
    for (const auto &c : cases) {
        // ORA-24344 reports that the unit was created with compilation errors. The unit is stored
        // all the same, so its errors and its status can be queried afterwards. Nine characters
        // are just the code without its text.
        EXPECT_EQ(error(*s, QString::fromLatin1(c.ddl)).left(9), QStringLiteral("ORA-24344")) << c.ddl;
        const auto r = rows(*s,
            QStringLiteral(
                "select line || ':' || position || ':' || text, attribute from user_errors where name = "
                ":n and type <> 'PACKAGE' order by sequence"),
            {{QStringLiteral("N"), QString::fromLatin1(c.name), {}, false}});
        // A row that begins with the expected text is replaced by that text, so lists with
        // shortened messages can be compared as a whole. For sc_bad3 a row starting
        // "4:3:PLS-00363" is entered as exactly that; a row that differs goes in with its full
        // text and shows up in the failure.
        QStringList got;
        for (const QStringList &row : r) {
            EXPECT_EQ(row[1], QStringLiteral("ERROR"));
            const qsizetype i = got.size();
            // The size check guards the index when more errors come than expected. The surplus
            // rows are added as they are, make the list longer and so fail the comparison.
            got << (i < c.errors.size() && row[0].startsWith(c.errors[i]) ? c.errors[i] : row[0]);
        }
        EXPECT_EQ(got, c.errors) << c.ddl;
        // The filter on the type leaves one row even for SC_PKG, where the specification is VALID
        // and the body is not.
        EXPECT_EQ(value(*s,
                      QStringLiteral("select status from user_objects where object_name = :n and object_type "
                                     "<> 'PACKAGE'"),
                      {{QStringLiteral("N"), QString::fromLatin1(c.name), {}, false}}),
            QStringLiteral("INVALID"));
    }
    // Calling an invalid unit fails as Oracle says it.
    EXPECT_EQ(error(*s, QStringLiteral("begin sc_bad1; end;")),
        QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00905: object SCOTT.SC_BAD1 is invalid"));
    // Mended, it is valid and its errors are gone.
    s->execute(QStringLiteral("create or replace procedure sc_bad1 is\nbegin\n  null;\nend;"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from user_errors where name = 'SC_BAD1'")),
        QStringLiteral("0"));
    EXPECT_EQ(value(*s, QStringLiteral("select status from user_objects where object_name = 'SC_BAD1'")),
        QStringLiteral("VALID"));
}

TEST_F(StoredCodeRun, CallsAreResolvedWhenTheUnitCompiles)
{
    // Calls are checked against the headings of what they name, so the callees have to be in place
    // before the callers in the table compile.
    auto s = connect();
    // Only the specification of cc_pkg is created here. CC_OK comes before the package body in the
    // table and must still be VALID, which shows that a caller needs just the specification to
    // compile.
    for (const char *ddl : {
             "create or replace procedure cc_p(a number, b varchar2 default 'x') is begin null; end;",
             "create or replace function cc_f(n number) return number is begin return n; end;",
             "create or replace package cc_pkg is\n  g_count number := 0;\n  procedure put(v number);\n  "
             "function get return number;\n  procedure two(a number);\n  procedure two(a number, b "
             "number);\nend;",
         })
        s->execute(QString::fromLatin1(ddl));
    // This function and the package after it are left invalid on purpose. They exist by name, so
    // CC_BAD gets PLS-00905 for them instead of the "must be declared" it gets for names that are
    // not there.
    EXPECT_EQ(error(*s,
                  QStringLiteral("create or replace function cc_badf(n number) return number is begin "
                                 "return nosuch; end;"))
                  .left(9),
        QStringLiteral("ORA-24344"));
    EXPECT_EQ(
        error(*s,
            QStringLiteral("create or replace package cc_badpkg is\n  procedure p(a no_such_type);\nend;"))
            .left(9),
        QStringLiteral("ORA-24344"));
    // The position is that of the part at fault, not always the start of the statement. In "  x :=
    // cc_pkg.f_none;" the statement starts at column 3, the package at 8 and the missing component
    // at 15, so the two errors stand at 5:3 and 5:15. An argument may be left out only if it has a
    // default: cc_p(1) compiles, while a bare cc_p lacks a.
    const struct
    {
        const char *ddl;
        const char *name;
        // Unlike the table in the test before, these texts are compared whole, not by how they
        // begin.
        QStringList errors; // line:position:text; none: the unit is VALID
    } cases[] = {
        {"create or replace procedure cc_ok is\n  x number;\nbegin\n  cc_p(1);\n  cc_p(b => 'y', a => 2);\n  "
         "x := cc_f(3) + cc_pkg.get;\n  cc_pkg.put(x);\n  cc_pkg.g_count := cc_pkg.g_count + 1;\n  "
         "cc_pkg.two(1, 2);\n  scott.cc_p(1, 'z');\n  scott.cc_pkg.put(1);\n  "
         "dbms_output.put_line(upper('a'));\n  sys.dbms_output.put_line(x);\n  cc_ok;\n  <<blk>>\n  "
         "declare\n    procedure q(n number) is "
         "begin null; end;\n  begin\n    blk.q(1);\n  end;\n  "
         "if dbms_aqadm.transactional is null then null; end if;\nend;",
            "CC_OK", {}},
        // A body calls its own members, private ones too, bare or by the package's name.
        {"create or replace package body cc_pkg is\n  procedure priv(n number) is begin g_count := n; end;\n "
         " "
         "procedure put(v number) is begin cc_pkg.priv(v); priv(v); end;\n  function get return number is "
         "begin return g_count; end;\n  procedure two(a number) is begin null; end;\n  procedure two(a "
         "number, b number) is begin null; end;\nend;",
            "CC_PKG", {}},
        {"create or replace procedure cc_bad is\n  x number;\nbegin\n  cc_missing(1);\n  x := "
         "cc_pkg.f_none;\n  cc_p;\n  cc_p(1, c => 2);\n  x := cc_f(1, 2);\n  cc_pkg.two(1, 2, 3);\n  "
         "no_pkg.p(1);\n  dbms_output.put_lin('x');\n  x := cc_badf(1);\n  cc_p(1, 'a', 'b');\n  "
         "cc_badpkg.p(1);\n  x := cc_badpkg.g;\nend;",
            "CC_BAD",
            {QStringLiteral("4:3:PL/SQL: Statement ignored"),
                QStringLiteral("4:3:PLS-00201: identifier 'CC_MISSING' must be declared"),
                QStringLiteral("5:3:PL/SQL: Statement ignored"),
                QStringLiteral("5:15:PLS-00302: component 'F_NONE' must be declared"),
                QStringLiteral("6:3:PL/SQL: Statement ignored"),
                QStringLiteral("6:3:PLS-00306: wrong number or types of arguments in call to 'CC_P'"),
                QStringLiteral("7:3:PL/SQL: Statement ignored"),
                QStringLiteral("7:3:PLS-00306: wrong number or types of arguments in call to 'CC_P'"),
                QStringLiteral("8:3:PL/SQL: Statement ignored"),
                QStringLiteral("8:8:PLS-00306: wrong number or types of arguments in call to 'CC_F'"),
                QStringLiteral("9:3:PL/SQL: Statement ignored"),
                QStringLiteral("9:3:PLS-00306: wrong number or types of arguments in call to 'TWO'"),
                QStringLiteral("10:3:PL/SQL: Statement ignored"),
                QStringLiteral("10:3:PLS-00201: identifier 'NO_PKG.P' must be declared"),
                QStringLiteral("11:3:PL/SQL: Statement ignored"),
                QStringLiteral("11:15:PLS-00302: component 'PUT_LIN' must be declared"),
                QStringLiteral("12:3:PL/SQL: Statement ignored"),
                QStringLiteral("12:8:PLS-00905: object SCOTT.CC_BADF is invalid"),
                QStringLiteral("13:3:PL/SQL: Statement ignored"),
                QStringLiteral("13:3:PLS-00306: wrong number or types of arguments in call to 'CC_P'"),
                QStringLiteral("14:3:PL/SQL: Statement ignored"),
                QStringLiteral("14:3:PLS-00905: object SCOTT.CC_BADPKG is invalid"),
                QStringLiteral("15:3:PL/SQL: Statement ignored"),
                QStringLiteral("15:8:PLS-00905: object SCOTT.CC_BADPKG is invalid")}},
        // The unit's own subprograms are held to their headings too.
        {"create or replace procedure cc_local(depth number default 0) is\n  procedure inner(a number, b "
         "number default 0) is begin null; end;\n  function twice(n number) return number is begin return n "
         "* 2; end;\nbegin\n  inner(1);\n  inner(1, 2, 3);\n  inner(b => 1);\n  if twice(1, 2) > 0 then "
         "null; end if;\n  cc_local(depth + 1);\n  cc_local(1, 2);\nend;",
            "CC_LOCAL",
            {QStringLiteral("6:3:PL/SQL: Statement ignored"),
                QStringLiteral("6:3:PLS-00306: wrong number or types of arguments in call to 'INNER'"),
                QStringLiteral("7:3:PL/SQL: Statement ignored"),
                QStringLiteral("7:3:PLS-00306: wrong number or types of arguments in call to 'INNER'"),
                QStringLiteral("8:3:PL/SQL: Statement ignored"),
                QStringLiteral("8:6:PLS-00306: wrong number or types of arguments in call to 'TWICE'"),
                QStringLiteral("10:3:PL/SQL: Statement ignored"),
                QStringLiteral("10:3:PLS-00306: wrong number or types of arguments in call to 'CC_LOCAL'")}},
    };
    for (const auto &c : cases) {
        // A unit that compiles gives an empty string here, and left(9) of that is still empty, so
        // one comparison serves both the good and the bad cases.
        const QString failed = error(*s, QString::fromLatin1(c.ddl));
        EXPECT_EQ(failed.left(9), c.errors.isEmpty() ? QString() : QStringLiteral("ORA-24344")) << c.ddl;
        const std::vector<EngineBind> name {{QStringLiteral("N"), QString::fromLatin1(c.name), {}, false}};
        QStringList got;
        for (const QStringList &row : rows(*s,
                 QStringLiteral("select line || ':' || position || ':' || text from user_errors where name = "
                                ":n and type <> 'PACKAGE' order by sequence"),
                 name))
            got << row[0];
        EXPECT_EQ(got, c.errors) << c.ddl;
        EXPECT_EQ(value(*s,
                      QStringLiteral("select status from user_objects where object_name = :n and object_type "
                                     "<> 'PACKAGE'"),
                      name),
            c.errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
    }
    // A subprogram named by its block's label runs.
    EXPECT_EQ(
        output(*s,
            QStringLiteral("<<blk>> declare procedure q(n number) is begin dbms_output.put_line(n); end; "
                           "begin blk.q(7); end;")),
        QStringList {QStringLiteral("7")});
    // Once what it calls is there, the unit compiles again where it runs.
    EXPECT_EQ(error(*s, QStringLiteral("create or replace procedure cc_later is begin cc_missing(1); end;"))
                  .left(9),
        QStringLiteral("ORA-24344"));
    // cc_missing must not exist before this point, since both CC_BAD and cc_later count on its
    // absence for their errors.
    s->execute(QStringLiteral("create or replace procedure cc_missing(n number) is begin null; end;"));
    // No ALTER ... COMPILE comes before the call: running the block is what compiles cc_later
    // again, and the empty string says that it then ran without an error.
    EXPECT_EQ(error(*s, QStringLiteral("begin cc_later; end;")), QString());
    EXPECT_EQ(value(*s, QStringLiteral("select status from user_objects where object_name = 'CC_LATER'")),
        QStringLiteral("VALID"));
    // The units called are its dependencies, as before.
    EXPECT_EQ(value(*s,
                  QStringLiteral("select count(distinct referenced_name) from user_dependencies where name = "
                                 "'CC_OK' and referenced_name in ('CC_P', 'CC_F', 'CC_PKG')")),
        QStringLiteral("3"));
}

TEST_F(StoredCodeRun, ParametersDefaultsAndNamedNotation)
{
    // The four parameters cover each mode: a is read, b is written, c is read and written, d may
    // be left out.
    auto s = connect();
    s->execute(QStringLiteral("create or replace procedure sc_calc(a in number, b out number, c in out "
                              "varchar2, d in number default 100) "
                              "is\nbegin\n  b := a + d;\n  c := c || '!';\nend sc_calc;"));
    s->execute(QStringLiteral(
        "create or replace function sc_twice(n number) return number is begin return n * 2; end;"));
    // The first call takes d as 100, so x is 1 + 100 = 101 and t becomes "hi!". The second names
    // its arguments out of order and sets d to 0, so x is 5; t still holds the earlier result and
    // gains another mark, "hi!!". The nested call gives 3 * 2 * 2 = 12.
    EXPECT_EQ(output(*s,
                  QStringLiteral("declare x number; t varchar2(10) := 'hi'; begin sc_calc(1, x, t); "
                                 "dbms_output.put_line(x || t); sc_calc(c => t, b => x, a => 5, d => 0); "
                                 "dbms_output.put_line(x || t); dbms_output.put_line(sc_twice(sc_twice(3))); "
                                 "dbms_output.put_line(scott.sc_twice(1)); end;")),
        (QStringList {
            QStringLiteral("101hi!"), QStringLiteral("5hi!!"), QStringLiteral("12"), QStringLiteral("2")}));
    // Host binds as OUT arguments, as the procedure runner's generated call block passes them.
    std::vector<EngineBind> binds {
        {QStringLiteral("B"), {}, {}, true}, {QStringLiteral("C"), QStringLiteral("x"), {}, true}};
    // The last field of both binds is true, unlike that of the input binds in the queries above,
    // and their values are read back from the same vector after the call. C also carries a value
    // in, so its "x" comes back as "x!".
    s->execute(QStringLiteral("begin sc_calc(a => 2, b => :b, c => :c); end;"), binds);
    // d is not passed, so b is 2 + 100.
    EXPECT_EQ(binds[0].value.toLongLong(), 102);
    EXPECT_EQ(binds[1].value.toString(), QStringLiteral("x!"));
    // b and c have no defaults, so a call with a alone does not fit the heading.
    EXPECT_TRUE(error(*s, QStringLiteral("begin sc_calc(1); end;")).contains(QStringLiteral("PLS-00306")));
    // The count of arguments is right this time, but the literals 2 and 'a' stand where the
    // procedure writes its results, and a literal cannot be assigned to.
    EXPECT_TRUE(
        error(*s, QStringLiteral("begin sc_calc(1, 2, 'a'); end;")).contains(QStringLiteral("PLS-00363")));
}

TEST_F(StoredCodeRun, TheProcedureRunnersBlockRuns)
{
    // sc_hire does not commit; the block that calls it does, so the test covers the transaction as
    // well as the call.
    auto s = connect();
    s->execute(QStringLiteral(
        "create or replace procedure sc_hire(p_name varchar2, p_hired date, p_dept number) is "
        "begin insert into emp (empno, ename, hiredate, deptno) values (9500, p_name, p_hired, "
        "p_dept); end;"));
    // The runner's block as it builds it: declarations with the dictionary's types, literals, the
    // call, COMMIT, lines joined by CRLF.
    const QString crlf = QStringLiteral("\r\n");
    // P_NAME is declared as VARCHAR2 without a length, and the block has to run like that. The
    // doubled quote in 'O''Hara' is one quote in the stored name. The date reads day first, so
    // 01.02.2006 must come back as the first of February, not the second of January.
    const QString block = QStringLiteral("DECLARE") + crlf + QStringLiteral("  P_NAME VARCHAR2;") + crlf
        + QStringLiteral("  P_HIRED DATE;") + crlf + QStringLiteral("  P_DEPT NUMBER(22);") + crlf
        + QStringLiteral("BEGIN") + crlf + QStringLiteral("  P_NAME := 'O''Hara';") + crlf
        + QStringLiteral("  P_HIRED := to_date('01.02.2006', 'dd.mm.yyyy');") + crlf
        + QStringLiteral("  P_DEPT := 10;") + crlf
        + QStringLiteral("  SCOTT.SC_HIRE(  P_NAME,  P_HIRED,  P_DEPT);") + crlf + QStringLiteral("  COMMIT;")
        + crlf + QStringLiteral("END;");
    s->execute(block);
    EXPECT_EQ(rows(*s, QStringLiteral("select ename, hiredate, deptno from emp where empno = 9500")),
        (QList<QStringList> {
            {QStringLiteral("O'Hara"), QStringLiteral("2006-02-01 00:00:00"), QStringLiteral("10")}}));
    // The insert opened a transaction, and the COMMIT inside the block must have closed it for the
    // session as well.
    EXPECT_FALSE(s->inTransaction());
    // A function called as a statement is refused.
    EXPECT_TRUE(error(*s, QStringLiteral("BEGIN\r\n  SCOTT.DEPT_HEADCOUNT(  10);\r\n  COMMIT;\r\nEND;"))
                    .contains(QStringLiteral("PLS-00221")));
    // The block committed its row, so a rollback could not remove it; deleting it takes a commit
    // of its own to keep emp as it was.
    s->execute(QStringLiteral("delete from emp where empno = 9500"));
    s->commit();
}

TEST_F(StoredCodeRun, PackageStateLivesForTheSession)
{
    auto s = connect();
    // hits is declared in the specification, so callers can read and write it directly, while
    // started belongs to the body alone.
    s->execute(
        QStringLiteral("create or replace package sc_counter as\n  hits number := 0;\n  procedure bump(n "
                       "number default 1);\n  function total return number;\nend sc_counter;"));
    // The statements after the last function run once per session, when the package is first used.
    // They replace the 0 from the specification with 10, which is the base of the totals below.
    s->execute(
        QStringLiteral("create or replace package body sc_counter as\n  started varchar2(10);\n  procedure "
                       "bump(n number default 1) is\n  begin\n    hits := hits + n;\n  end;\n  function "
                       "total return number is\n  begin\n    return hits;\n  end;\nbegin\n  hits := 10;\n  "
                       "started := 'yes';\nend sc_counter;"));
    // 10 from the initialization, 1 from the default of bump and 5 from the second call make 16.
    EXPECT_EQ(output(*s,
                  QStringLiteral("begin sc_counter.bump; sc_counter.bump(5); "
                                 "dbms_output.put_line(sc_counter.total); end;")),
        QStringList {QStringLiteral("16")});
    // This is a separate block, yet it goes on from 16: the state outlives the call that made it,
    // and an assignment from outside is seen by total.
    EXPECT_EQ(output(*s,
                  QStringLiteral("begin sc_counter.hits := sc_counter.hits + 1; "
                                 "dbms_output.put_line(sc_counter.total); end;")),
        QStringList {QStringLiteral("17")});
    // Another session has a state of its own.
    auto other = connect();
    // The second session runs the initialization for itself and gets 10, untouched by the 17 in
    // the first.
    EXPECT_EQ(output(*other, QStringLiteral("begin dbms_output.put_line(scott.sc_counter.total); end;")),
        QStringList {QStringLiteral("10")});
    // The seeded package works on the demo data.
    EXPECT_EQ(output(*s, QStringLiteral("begin dbms_output.put_line(emp_mgmt.get_salary(7839)); end;")),
        QStringList {QStringLiteral("5000")});
}

TEST_F(StoredCodeRun, UnhandledErrorsNameTheUnitAndLine)
{
    auto s = connect();
    s->execute(
        QStringLiteral("create or replace procedure sc_inner is\nbegin\n  raise_application_error(-20010, "
                       "'inner failed');\nend;"));
    s->execute(QStringLiteral("create or replace procedure sc_outer is\nbegin\n  null;\n  sc_inner;\nend;"));
    EXPECT_EQ(error(*s, QStringLiteral("begin\n  sc_outer;\nend;")),
        QStringLiteral("ORA-20010: inner failed\nORA-06512: at \"SCOTT.SC_INNER\", line 3\nORA-06512: at "
                       "\"SCOTT.SC_OUTER\", line 4\nORA-06512: at line 2"));
    // A handler in the caller sees the error with its code.
    EXPECT_EQ(
        output(*s,
            QStringLiteral("begin sc_outer; exception when others then dbms_output.put_line(sqlcode); end;")),
        QStringList {QStringLiteral("-20010")});
    // Recursion without end stops with an error, the session goes on.
    s->execute(QStringLiteral(
        "create or replace function sc_loop(n number) return number is begin return sc_loop(n + "
        "1); end;"));
    // Each call makes another with n + 1 and nothing ends the chain, so the engine has to stop it
    // by a limit and report an error before the process runs out of stack. Just the start of the
    // message is compared.
    EXPECT_TRUE(error(*s, QStringLiteral("declare x number; begin x := sc_loop(1); end;"))
                    .startsWith(QStringLiteral("ORA-06500: PL/SQL: storage error")));
    // A plain query afterwards shows that the session can still be used.
    EXPECT_EQ(value(*s, QStringLiteral("select 1 from dual")), QStringLiteral("1"));
}

} // namespace

namespace {

TEST_F(StoredCodeRun, FunctionsAreCalledFromQueries)
{
    // The functions are called both in the select list and in the WHERE clause, alone, within a
    // package and with the owner's name in front.
    auto s = connect();
    s->execute(QStringLiteral(
        "create or replace function sc_bonus(p_sal number) return number deterministic is begin "
        "return p_sal * 0.1; end;"));
    s->execute(QStringLiteral(
        "create or replace package sc_fmt as function label(n varchar2) return varchar2; end;"));
    s->execute(QStringLiteral(
        "create or replace package body sc_fmt as function label(n varchar2) return varchar2 is "
        "begin return '<' || n || '>'; end; end;"));
    // KING earns 5000, so sc_bonus gives 500 and passes the test for more than 400; a salary must
    // be above 4000 to be listed.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral("select ename, sc_bonus(sal), sc_fmt.label(ename), scott.dept_headcount(deptno) "
                           "from emp where sc_bonus(sal) > 400 order by 1")),
        (QList<QStringList> {
            {QStringLiteral("KING"), QStringLiteral("500"), QStringLiteral("<KING>"), QStringLiteral("3")}}));
    // An error in the function fails the query with the function's lines.
    s->execute(
        QStringLiteral("create or replace function sc_fails return number is begin\n  return 1 / 0;\nend;"));
    // The helper error() returns only the message, while this check needs the numeric code too, so
    // the exception is caught here.
    try {
        rows(*s, QStringLiteral("select sc_fails from dual"));
        // Reached only if the query succeeds; without it a missing error would let the test pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const EngineError &e) {
        // The code is the number without sign or prefix: 1476 is ORA-01476, division by zero.
        EXPECT_EQ(e.code(), 1476);
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-06512: at \"SCOTT.SC_FAILS\", line 2")))
            << e.message().toStdString();
    }
}

} // namespace

namespace {

TEST_F(StoredCodeRun, ADroppedTableInvalidatesItsUnitsUntilItIsBack)
{
    // The function depends on the table twice, by the %rowtype of its variable and by its query.
    auto s = connect();
    s->execute(QStringLiteral("create table sc_dep (id number, name varchar2(10))"));
    s->execute(QStringLiteral("insert into sc_dep values (1, 'one')"));
    s->execute(QStringLiteral(
        "create or replace function sc_dep_name(p number) return varchar2 is r sc_dep%rowtype; "
        "begin select * into r from sc_dep where id = p; return r.name; end;"));
    // A successful call first, so that the INVALID found after the drop can only come from the
    // drop.
    EXPECT_EQ(value(*s, QStringLiteral("select sc_dep_name(1) from dual")), QStringLiteral("one"));
    s->execute(QStringLiteral("drop table sc_dep"));
    EXPECT_EQ(value(*s, QStringLiteral("select status from user_objects where object_name = 'SC_DEP_NAME'")),
        QStringLiteral("INVALID"));
    // The block itself is refused when it compiles. Column 36 is where sc_dep_name begins in the
    // text, after "declare v varchar2(10); begin v := ".
    EXPECT_EQ(error(*s, QStringLiteral("declare v varchar2(10); begin v := sc_dep_name(1); end;")),
        QStringLiteral("ORA-06550: line 1, column 36:\nPLS-00905: object SCOTT.SC_DEP_NAME is invalid"));
    // The table back, the next call compiles the function again and runs it.
    s->execute(QStringLiteral("create table sc_dep (id number, name varchar2(10))"));
    // The new row says "again" instead of "one", so a result kept from the old table would be
    // noticed.
    s->execute(QStringLiteral("insert into sc_dep values (1, 'again')"));
    EXPECT_EQ(output(*s, QStringLiteral("begin dbms_output.put_line(sc_dep_name(1)); end;")),
        QStringList {QStringLiteral("again")});
    // Compiled at its call, it is VALID again; the others see it so once the session's
    // transaction, which the catalog's change joined, is committed.
    EXPECT_EQ(value(*s, QStringLiteral("select status from user_objects where object_name = 'SC_DEP_NAME'")),
        QStringLiteral("VALID"));
    s->commit();
    // A session opened after the commit sees the catalog as others do, not through the transaction
    // of s.
    EXPECT_EQ(
        value(*connect(), QStringLiteral("select status from all_objects where object_name = 'SC_DEP_NAME'")),
        QStringLiteral("VALID"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from user_errors where name = 'SC_DEP_NAME'")),
        QStringLiteral("0"));
    // A package body that uses the table likewise, called from a query.
    s->execute(QStringLiteral("create or replace package sc_dep_pkg as\n  function n return number;\nend;"));
    // Only the body uses the table; the specification does not mention it. The status queries
    // below therefore ask for PACKAGE BODY by type.
    s->execute(
        QStringLiteral("create or replace package body sc_dep_pkg as\n  function n return number is\n    "
                       "c number;\n  begin\n    select count(*) into c from sc_dep;\n    return c;\n  "
                       "end;\nend;"));
    s->execute(QStringLiteral("drop table sc_dep"));
    // The new table has no name column. That is enough for count(*), but sc_dep_name reads r.name,
    // so its checks have to be finished before this point.
    s->execute(QStringLiteral("create table sc_dep (id number)"));
    // Creating the table again does not make the body valid by itself; it stays INVALID until it
    // is next used.
    EXPECT_EQ(value(*s,
                  QStringLiteral("select status from user_objects where object_name = 'SC_DEP_PKG' and "
                                 "object_type = 'PACKAGE BODY'")),
        QStringLiteral("INVALID"));
    // The query makes the body compile again, and the new table is empty, so the count is 0.
    EXPECT_EQ(value(*s, QStringLiteral("select sc_dep_pkg.n from dual")), QStringLiteral("0"));
    EXPECT_EQ(value(*s,
                  QStringLiteral("select status from user_objects where object_name = 'SC_DEP_PKG' and "
                                 "object_type = 'PACKAGE BODY'")),
        QStringLiteral("VALID"));
}

// A stateful package compiled again while a session holds its state: the session's next call
// fails with ORA-04068 and the one after starts with fresh state. A package without state
// goes on silently.
TEST_F(StoredCodeRun, RecompilingAPackageDiscardsTheStateSessionsHold)
{
    // Both sessions are opened before the packages are compiled again, so each can hold a state of
    // its own when that happens.
    auto s = connect();
    auto other = connect();
    // The variable n is what gives this package a state; sc_pure below declares no variables and
    // has nothing to lose.
    s->execute(
        QStringLiteral("create or replace package sc_state as\n  n number := 0;\n  function next_n return "
                       "number;\nend;"));
    s->execute(
        QStringLiteral("create or replace package body sc_state as\n  function next_n return number is\n  "
                       "begin\n    n := n + 1;\n    return n;\n  end;\nend;"));
    s->execute(QStringLiteral(
        "create or replace package sc_pure as\n  function twice(x number) return number;\nend;"));
    s->execute(
        QStringLiteral("create or replace package body sc_pure as\n  function twice(x number) return number "
                       "is\n  begin\n    return x * 2;\n  end;\nend;"));
    // One block calls both packages, so a single line shows the counter of sc_state next to the
    // constant 4 of sc_pure.
    const QString call
        = QStringLiteral("begin dbms_output.put_line(sc_state.next_n || ' ' || sc_pure.twice(2)); end;");
    EXPECT_EQ(output(*s, call), QStringList {QStringLiteral("1 4")});
    EXPECT_EQ(output(*s, call), QStringList {QStringLiteral("2 4")});
    // replace() changes the string it is called on, so it works on a copy of call; it puts the
    // owner before both package names.
    EXPECT_EQ(output(*other, QString(call).replace(QLatin1String("sc_"), QLatin1String("scott.sc_"))),
        QStringList {QStringLiteral("1 4")});
    // Only the body is compiled, which is why the expected message speaks of a package body. The
    // command runs in s, yet it must reach the state held by the other session too.
    s->execute(QStringLiteral("alter package sc_state compile body"));
    s->execute(QStringLiteral("alter package sc_pure compile"));
    const QString discarded = QStringLiteral(
        "ORA-04068: existing state of packages has been discarded\nORA-04061: existing state of package body "
        "\"SCOTT.SC_STATE\" has been invalidated\nORA-04065: not executed, altered or dropped package body "
        "\"SCOTT.SC_STATE\"\nORA-06508: PL/SQL: could not find program unit being called: "
        "\"SCOTT.SC_STATE\"\n"
        "ORA-06512: at line 1");
    // Order matters within each round: the first call fails and uses up the notice, and the second
    // starts again from n = 0 and prints 1. The session that gave the ALTER command is treated no
    // differently from the other. sc_pure was compiled as well, but the message names sc_state
    // alone.
    for (LocalSession *session : {s.get(), other.get()}) {
        EXPECT_EQ(error(*session, QString(call).replace(QLatin1String("sc_"), QLatin1String("scott.sc_"))),
            QString(discarded));
        EXPECT_EQ(output(*session, call), QStringList {QStringLiteral("1 4")});
    }
    // A package only read from is recompiled under it without a word.
    s->execute(QStringLiteral("alter package sc_pure compile"));
    // The session has used sc_pure before, and this first call after the recompile must already
    // succeed, with no ORA-04068 in between.
    EXPECT_EQ(output(*s, QStringLiteral("begin dbms_output.put_line(sc_pure.twice(5)); end;")),
        QStringList {QStringLiteral("10")});
}

} // namespace
