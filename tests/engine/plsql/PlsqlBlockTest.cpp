// Anonymous PL/SQL blocks on LOCAL: each case a block with the DBMS_OUTPUT lines it puts, or the
// error it ends with, as Oracle writes it (ORA-06550 with the PLS- error and its line and column
// for a block that does not compile, the error with its ORA-06512 lines for one that fails).
#include "engine/LocalTestDb.h"
#include "engine/plsql/PlsqlRunner.h"

#include "common/TestSupport.h"

#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Runs anonymous PL/SQL blocks in a local session and compares the DBMS_OUTPUT lines, or the error
// message, with what is expected. Tests pass tables of block and result to check, which runs them
// one after another through run in the same session. Cases therefore share tables, open
// transactions and earlier changes, and several results hold only in the order written. Where
// output lines are not enough, tests query the tables afterwards, compare error codes, read host
// binds or call the block checker directly.
class PlsqlBlock : public LocalTestDb
{
protected:
    // The block's output lines, or its error message when it fails.
    static QStringList run(LocalSession &s, const QString &block)
    {
        // Throws away what an earlier block left in the buffer. A block that puts a line and then
        // fails returns only its error, so without this its line would show up in the next case's
        // output.
        s.takeOutput(100000);
        try {
            // A null size asks for an unlimited buffer. Output has to be enabled before the block
            // runs, or its put_line calls would leave nothing to collect.
            s.execute(QStringLiteral("begin dbms_output.enable(null); end;"));
            s.execute(block);
        } catch (const EngineError &e) {
            // The whole message is one list entry, line breaks included. An expected error is thus
            // a single string with \n before its ORA-06512 lines, while output has one string per
            // line.
            return {e.message()};
        }
        return s.takeOutput(100000);
    }

    // One block and the exact list run must return for it. An empty list means that the block
    // succeeds and puts no line.
    struct Case
    {
        const char *block;
        QStringList output;
    };

    // Runs the cases in the order given, in one session, so a case may rely on rows written by
    // those before it. EXPECT lets the later cases run after a failure, though they may then fail
    // as a consequence of it.
    static void check(LocalSession &s, std::initializer_list<Case> cases)
    {
        for (const Case &c : cases)
            EXPECT_EQ(run(s, QString::fromUtf8(c.block)), c.output) << c.block;
    }

    // Builds the expected list from UTF-8 literals, so a case can hold letters outside ASCII.
    static QStringList lines(std::initializer_list<const char *> l)
    {
        QStringList out;
        for (const char *x : l)
            out << QString::fromUtf8(x);
        return out;
    }
};

// Covers declarations, loops, branches, labels and scalar functions. These blocks touch no table,
// so unlike those of the SQL tests they do not depend on each other's order.
TEST_F(PlsqlBlock, DeclarationsAndControlFlow)
{
    auto s = connect();
    // Some results follow from steps easily missed. The WHILE loop tests i before adding 2, so i
    // goes 0, 2, 4, 6 and 6 is printed. EXIT OUTER at i = 2, j = 2 leaves both loops, so 21 is the
    // last line. GOTO SKIP passes over the addition for i = 2 and gives 1 + 3 = 4. A null BOOLEAN
    // satisfies neither b nor NOT b and reaches ELSE. NUMBER(5,2) rounds 3.14159 to 3.14, and 1/4
    // prints as .25 with no leading zero.
    check(*s,
        {
            {"declare x number := 1; y varchar2(10) default 'a'; c constant pls_integer := 3; begin "
             "dbms_output.put_line(x || y || c); end;",
                lines({"1a3"})},
            {"declare x number; begin x := 0; for i in 1..10 loop x := x + i; end loop; "
             "dbms_output.put_line(x); end;",
                lines({"55"})},
            {"begin for i in reverse 1..3 loop dbms_output.put_line(i); end loop; end;",
                lines({"3", "2", "1"})},
            {"declare i pls_integer := 0; begin loop i := i + 1; exit when i >= 3; end loop; "
             "dbms_output.put_line(i); "
             "end;",
                lines({"3"})},
            {"declare i pls_integer := 0; begin while i < 5 loop i := i + 2; end loop; "
             "dbms_output.put_line(i); end;",
                lines({"6"})},
            {"begin for i in 1..5 loop continue when mod(i, 2) = 0; dbms_output.put_line(i); end loop; end;",
                lines({"1", "3", "5"})},
            {"begin <<outer>> for i in 1..3 loop for j in 1..3 loop exit outer when j = 2 and i = 2; "
             "dbms_output.put_line(i || j); end loop; end loop; end;",
                lines({"11", "12", "13", "21"})},
            {"declare g varchar2(1) := 'B'; begin if g = 'A' then dbms_output.put_line('a'); elsif g = 'B' "
             "then "
             "dbms_output.put_line('b'); else dbms_output.put_line('c'); end if; end;",
                lines({"b"})},
            {"declare n number := 2; begin case n when 1 then dbms_output.put_line('one'); when 2 then "
             "dbms_output.put_line('two'); end case; dbms_output.put_line(case when n > 1 then 'big' else "
             "'small' "
             "end); end;",
                lines({"two", "big"})},
            {"declare b boolean := null; begin if b then dbms_output.put_line('t'); elsif not b then "
             "dbms_output.put_line('f'); else dbms_output.put_line('null'); end if; end;",
                lines({"null"})},
            {"declare x number := 10; begin declare x number := 20; begin dbms_output.put_line(x); end; "
             "dbms_output.put_line(x); end;",
                lines({"20", "10"})},
            {"declare s varchar2(20); begin s := 'x'; s := s || null || 'y'; dbms_output.put_line(s); "
             "dbms_output.put_line(length(s) || upper(s) || nvl(null, 'n')); end;",
                lines({"xy", "2XYn"})},
            {"declare n number(5,2); begin n := 3.14159; dbms_output.put_line(n); n := 1/4; "
             "dbms_output.put_line(n); end;",
                lines({"3.14", ".25"})},
            {"begin dbms_output.put_line(to_char(to_date('2024-03-05', 'YYYY-MM-DD'), 'DD.MM.YYYY')); "
             "dbms_output.put_line(substr('abcdef', 2, 3) || instr('abc', 'c') || lpad('7', 3, '0')); end;",
                lines({"05.03.2024", "bcd3007"})},
            {"declare x number := 0; begin for i in 1..3 loop if i = 2 then goto skip; end if; x := x + i; "
             "<<skip>> "
             "null; end loop; dbms_output.put_line(x); end;",
                lines({"4"})},
            {"begin null; end;", {}},
            {"begin dbms_output.put('a'); dbms_output.put('b'); dbms_output.new_line; end;", lines({"ab"})},
            {"declare subtype small is number(2); v small := 5; begin dbms_output.put_line(v * 2); end;",
                lines({"10"})},
        });
}

// Covers records, the three kinds of collection and the anchored types %ROWTYPE and %TYPE. The
// expected names and counts come from the dept and emp rows, such as three employees in department
// 10.
TEST_F(PlsqlBlock, RecordsCollectionsAndTypes)
{
    auto s = connect();
    // Assigning a record copies it, so q.x stays 1 after p.x becomes 9. An associative array is
    // walked in key order and not in order of insertion: a(3) is set first but printed last, and
    // 'b' comes before 'x'. Such an array needs no constructor, whereas EXTEND on a nested table
    // that was never constructed gives ORA-06531. EXTEND past a VARRAY's limit gives ORA-06532;
    // here the second EXTEND would make a third element where two are allowed.
    check(*s,
        {
            {"declare r dept%rowtype; begin select * into r from dept where deptno = 10; "
             "dbms_output.put_line(r.dname || '/' || r.loc); end;",
                lines({"ACCOUNTING/NEW YORK"})},
            {"declare n emp.ename%type; begin select ename into n from emp where empno = 7839; "
             "dbms_output.put_line(n); end;",
                lines({"KING"})},
            {"declare type pt is record (x number := 7, y varchar2(3) default 'ab'); p pt; begin "
             "dbms_output.put_line(p.x || p.y); end;",
                lines({"7ab"})},
            {"declare type pt is record (x number, y number); p pt; q pt; begin p.x := 1; p.y := 2; q := p; "
             "p.x := 9; "
             "dbms_output.put_line(q.x || ',' || q.y || ',' || p.x); end;",
                lines({"1,2,9"})},
            {"declare type t is table of varchar2(10) index by pls_integer; a t; i pls_integer; begin a(3) "
             ":= 'c'; "
             "a(1) := 'a'; a(2) := 'b'; i := a.first; while i is not null loop dbms_output.put_line(i || "
             "a(i)); "
             "i := a.next(i); end loop; dbms_output.put_line(a.count || a.last); a.delete(2); "
             "dbms_output.put_line(a.count); end;",
                lines({"1a", "2b", "3c", "33", "2"})},
            {"declare type t is table of number index by varchar2(10); a t; k varchar2(10); begin a('x') := "
             "1; "
             "a('b') := 2; k := a.first; dbms_output.put_line(k || a(k)); dbms_output.put_line(case when "
             "a.exists('x') then 'y' else 'n' end); end;",
                lines({"b2", "y"})},
            {"declare type nt is table of number; v nt := nt(10, 20, 30); begin v.extend; v(4) := 40; "
             "v.trim; dbms_output.put_line(v.count || ':' || v(3)); end;",
                lines({"3:30"})},
            {"declare type va is varray(2) of number; v va := va(1); begin v.extend; v(2) := 2; v.extend; "
             "end;",
                lines({"ORA-06532: Subscript outside of limit\nORA-06512: at line 1"})},
            {"declare type nt is table of number; v nt; begin v.extend; end;",
                lines({"ORA-06531: Reference to uninitialized collection\nORA-06512: at line 1"})},
            {"declare type t is table of emp%rowtype index by pls_integer; a t; begin select * bulk collect "
             "into a "
             "from emp where deptno = 10 order by empno; dbms_output.put_line(a.count || a(1).ename); end;",
                lines({"3CLARK"})},
        });
}

// Covers SQL statements in blocks: implicit and explicit cursors, dynamic SQL, FORALL, RETURNING
// and savepoints. Its cases form one sequence over pb_t, so adding, removing or moving one can
// change the counts and names expected further down.
TEST_F(PlsqlBlock, SqlInsideBlocks)
{
    auto s = connect();
    // The primary key is what makes the closing insert of id 1 raise DUP_VAL_ON_INDEX.
    s->execute(QStringLiteral("create table pb_t (id number primary key, name varchar2(20))"));
    // The length limit and the NOT NULL give the FORALL cases two different ways to fail a row.
    // These failures are kept out of pb_t, whose row count later cases depend on.
    s->execute(QStringLiteral("create table pb_chk (id number, name varchar2(20) not null)"));
    // The state of pb_t runs through the list. Rows 1 and 2 are inserted as one and two, then put
    // in upper case, and row 1 later becomes uno. FORALL adds 10 and 11, which is why the later
    // UPDATE without a WHERE returns 4 ids. Rows 7 and 8 are each deleted by the block that
    // inserts them. In the SAVE EXCEPTIONS case iterations 1 and 3 succeed and 2 and 4 fail, hence
    // "2 2"; SQLERRM gets only a code there, so the names and sizes in its messages are empty.
    check(*s,
        {
            {"declare v_id number := 1; begin insert into pb_t values (v_id, 'one'); insert into pb_t (id, "
             "name) "
             "values (v_id + 1, 'two'); dbms_output.put_line(sql%rowcount); update pb_t set name = "
             "upper(name); "
             "dbms_output.put_line(sql%rowcount); end;",
                lines({"1", "2"})},
            {"declare id number := 99; n number; begin select count(*) into n from pb_t where id = id; "
             "dbms_output.put_line(n); end;",
                lines({"2"})}, // the column wins over the variable of the same name
            {"declare v varchar2(20); begin select name into v from pb_t where id = 5; end;",
                lines({"ORA-01403: no data found\nORA-06512: at line 1"})},
            {"declare v varchar2(20); begin select name into v from pb_t; end;",
                lines({"ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at "
                       "line 1"})},
            {"declare v varchar2(20); begin\n  select name into v from pb_t where id = 5;\nexception\n  when "
             "no_data_found then dbms_output.put_line('none ' || sql%rowcount);\nend;",
                lines({"none 0"})},
            {"begin delete from pb_t where id = 42; if sql%notfound then dbms_output.put_line('nothing'); "
             "end if; "
             "end;",
                lines({"nothing"})},
            {"declare cursor c(p number) is select id, name from pb_t where id >= p order by id; r "
             "c%rowtype; begin "
             "open c(1); loop fetch c into r; exit when c%notfound; dbms_output.put_line(r.id || r.name); "
             "end loop; "
             "dbms_output.put_line(c%rowcount); close c; end;",
                lines({"1ONE", "2TWO", "2"})},
            {"begin for r in (select id, name from pb_t order by id desc) loop dbms_output.put_line(r.name); "
             "end "
             "loop; end;",
                lines({"TWO", "ONE"})},
            {"declare cursor c is select name from pb_t order by 1; begin for r in c loop "
             "dbms_output.put_line(r.name); end loop; end;",
                lines({"ONE", "TWO"})},
            {"declare n number; t varchar2(30) := 'pb_t'; begin execute immediate 'select count(*) from ' || "
             "t into "
             "n; dbms_output.put_line(n); execute immediate 'update pb_t set name = :a where id = :b' using "
             "'uno', "
             "1; dbms_output.put_line(sql%rowcount); end;",
                lines({"2", "1"})},
            {"declare n number; begin execute immediate 'begin :x := :y + 1; end;' using out n, in 5; "
             "dbms_output.put_line(n); end;",
                lines({"6"})},
            // By position: in a statement the same name twice takes two values, in a block one.
            {"declare n number; begin execute immediate 'select count(*) from pb_t where id = :a or id = :a' "
             "into n using 1, 2; dbms_output.put_line(n); end;",
                lines({"2"})},
            {"declare n number; begin execute immediate 'begin :x := :y + :y; end;' using out n, 4; "
             "dbms_output.put_line(n); end;",
                lines({"8"})},
            {"declare n number; begin execute immediate 'select count(*) from pb_t where id = :a or id = :a' "
             "into n using 1; end;",
                lines({"ORA-01008: not all variables bound\nORA-06512: at line 1"})},
            {"begin execute immediate 'update pb_t set name = :a where id = 99' using 'x', 1; end;",
                lines({"ORA-01006: bind variable does not exist\nORA-06512: at line 1"})},
            {"declare rc sys_refcursor; n number; begin open rc for 'select count(*) from pb_t where id in "
             "(:a, "
             ":a)' using 1, 2; fetch rc into n; close rc; dbms_output.put_line(n); end;",
                lines({"2"})},
            {"declare rc sys_refcursor; v varchar2(20); begin open rc for select name from pb_t where id = "
             "1; fetch "
             "rc into v; close rc; dbms_output.put_line(v); end;",
                lines({"uno"})},
            {"declare type t is table of number index by pls_integer; ids t; begin ids(1) := 10; ids(2) := "
             "11; "
             "forall i in 1..ids.count insert into pb_t values (ids(i), 'f'); "
             "dbms_output.put_line(sql%rowcount); "
             "end;",
                lines({"2"})},
            // SAVE EXCEPTIONS: the failing rows are listed by iteration, the others stay.
            {"declare type t is table of varchar2(50) index by pls_integer; v t; errors exception; pragma "
             "exception_init(errors, -24381); begin v(1) := 'ok1'; v(2) := 'much too long for the name "
             "column'; "
             "v(3) := 'ok3'; v(4) := null; forall i in 1..4 save exceptions insert into pb_chk values (i, "
             "v(i)); "
             "exception when errors then dbms_output.put_line(sql%rowcount || ' ' || "
             "sql%bulk_exceptions.count); "
             "for j in 1..sql%bulk_exceptions.count loop "
             "dbms_output.put_line(sql%bulk_exceptions(j).error_index "
             "|| ': ' || sqlerrm(-sql%bulk_exceptions(j).error_code)); end loop; end;",
                lines({"2 2", "2: ORA-12899: value too large for column  (actual: , maximum: )",
                    "4: ORA-01400: cannot insert NULL into ()"})},
            {"begin forall i in 1..2 save exceptions insert into pb_chk values (10 + i, null); end;",
                lines({"ORA-24381: error(s) in array DML\nORA-06512: at line 1"})},
            {"begin forall i in 1..2 insert into pb_chk values (20 + i, decode(i, 1, 'a')); exception when "
             "others "
             "then dbms_output.put_line(sqlcode || ' ' || sql%bulk_exceptions.count); end;",
                lines({"-1400 0"})},
            {"begin dbms_output.put_line(sql%bulk_exceptions(1).error_code); end;",
                lines({"ORA-06533: Subscript beyond count\nORA-06512: at line 1"})},
            {"declare n varchar2(20); i number; begin insert into pb_t (id, name) values (7, 'seven') "
             "returning "
             "name, id * 2 into n, i; dbms_output.put_line(n || i); delete from pb_t where id = 7; end;",
                lines({"seven14"})},
            {"declare n varchar2(20); type t is table of number index by pls_integer; ids t; begin update "
             "pb_t set "
             "name = name || '+' where id = 1 returning name into n; dbms_output.put_line(n || "
             "sql%rowcount); "
             "update pb_t set name = rtrim(name, '+') returning id bulk collect into ids; "
             "dbms_output.put_line(ids.count); insert into pb_t values (8, 'eight'); delete from pb_t where "
             "id = 8 "
             "returning name into n; dbms_output.put_line(n); end;",
                lines({"uno+1", "4", "eight"})},
            {"begin insert into pb_t values (1, 'dup'); exception when dup_val_on_index then "
             "dbms_output.put_line('dup ' || sqlcode); end;",
                lines({"dup -1"})},
        });
    // Savepoints and rollback inside a block.
    check(*s,
        {
            {"begin savepoint a; delete from pb_t; rollback to a; commit; end;", {}},
        });
    // Rows 1, 2, 10 and 11 are still there. ROLLBACK TO undoes the DELETE before the COMMIT, so
    // the commit keeps the rows as they stood at the savepoint.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from pb_t")), QStringLiteral("4"));
    // Host binds are read and written.
    std::vector<EngineBind> binds {
        {QStringLiteral("N"), qint64(5), {}, false}, {QStringLiteral("R"), {}, {}, true}};
    // N goes in as 5 and is not marked as assigned by the block. R goes in with neither value nor
    // type and takes both from the assignment.
    s->execute(QStringLiteral("begin :r := :n * 2; end;"), binds);
    // Read through toLongLong, so the test does not depend on which numeric type the value comes
    // back in.
    EXPECT_EQ(binds[1].value.toLongLong(), 10);
}

// A cursor loop whose body changes the table it reads sees the rows as they were when it
// began, through batches and past commits and rollbacks in its body.
TEST_F(PlsqlBlock, ACursorLoopReadsItsRowsAsTheyWereAtItsStart)
{
    auto s = connect();
    // The date column lets the cases check that values other than numbers and strings also survive
    // in the rows a cursor keeps.
    s->execute(QStringLiteral("create table pb_many (id number, v varchar2(10), d date)"));
    // Row i has id i and a date i days after 2020-01-01, so the last row, 1300, has 2023-07-24.
    // The ids add up to 1300 * 1301 / 2 = 845650. The commit fixes these rows, so the rollbacks in
    // the cases below cannot take them away.
    s->execute(QStringLiteral("begin for i in 1..1300 loop insert into pb_many values (i, 'v' || i, date "
                              "'2020-01-01' + i); end loop; commit; end;"));
    // The first block inserts a copy under id + 10000 and marks the next row 'x' on each turn, yet
    // still counts 1300 rows. It commits at 400, 800 and 1200, so its last 100 copies stay
    // uncommitted. The second finds 'x' in 1299 rows, as nothing precedes row 1 to mark it. The
    // OPEN case deletes from the far end: from row 651 on, each row is already deleted when it is
    // fetched. With LIMIT 450 the rounds end at ids 450, 900 and 1300, which gives 3 rounds and a
    // total of 2650.
    check(*s,
        {
            {"declare n number := 0; s number := 0; last_d date; begin for r in (select id, v, d from "
             "pb_many "
             "order by id) loop n := n + 1; s := s + r.id; last_d := r.d; insert into pb_many values (r.id + "
             "10000, r.v, r.d); update pb_many set v = 'x' where id = r.id + 1; if mod(r.id, 400) = 0 then "
             "commit; end if; end loop; dbms_output.put_line(n || ' ' || s || ' ' || to_char(last_d, "
             "'yyyy-mm-dd')); end;",
                lines({"1300 845650 2023-07-24"})},
            {"declare n number := 0; begin for r in (select id, v from pb_many where id <= 1300 order by id) "
             "loop "
             "if r.v = 'x' then n := n + 1; end if; savepoint sp; delete from pb_many where id = r.id; "
             "rollback "
             "to sp; end loop; dbms_output.put_line(n); end;",
                lines({"1299"})},
            {"declare n number := 0; begin for r in (select id from pb_many) loop exit when n = 700; n := n "
             "+ 1; "
             "delete from pb_many where id = r.id; end loop; dbms_output.put_line(n); rollback; end;",
                lines({"700"})},
            // OPEN and FETCH: one row at a time and in bulk, past the batches, as the rows were at OPEN.
            {"declare cursor c is select id, d from pb_many where id <= 1300 order by id; id number; d date; "
             "n "
             "number := 0; s number := 0; begin open c; loop fetch c into id, d; exit when c%notfound; n := "
             "n + 1; "
             "s := s + id; delete from pb_many where id = 1301 - n; end loop; dbms_output.put_line(n || ' ' "
             "|| s "
             "|| ' ' || c%rowcount || ' ' || to_char(d, 'yyyy-mm-dd')); close c; rollback; end;",
                lines({"1300 845650 1300 2023-07-24"})},
            {"declare type ids_t is table of number index by pls_integer; ids ids_t; rc sys_refcursor; total "
             "number := 0; rounds number := 0; begin open rc for select id from pb_many where id <= 1300 "
             "order by "
             "id; loop fetch rc bulk collect into ids limit 450; exit when ids.count = 0; rounds := rounds + "
             "1; "
             "total := total + ids(ids.count); end loop; close rc; dbms_output.put_line(rounds || ' ' || "
             "total); "
             "open rc for select id from pb_many where id <= 1300; fetch rc bulk collect into ids; close rc; "
             "dbms_output.put_line(ids.count); end;",
                lines({"3 2650", "1300"})},
        });
    // The last block's rollback took what came after the first block's last commit (at row 1200).
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from pb_many")), QStringLiteral("2500"));
    // Leaves the session with no open transaction after the count has been read.
    s->rollback();
}

// Collection and object types of the schema serve as the types of variables and parameters,
// with their constructors.
TEST_F(PlsqlBlock, SchemaTypesServeAsVariableTypes)
{
    // The schema types are created in order of dependence, and the cases then use them in blocks
    // just as types declared locally. The type body is installed twice: first a broken one to see
    // its errors, then the working one the method cases need.
    auto s = connect();
    s->execute(QStringLiteral("create or replace type pb_nums as table of number"));
    // The limit of 3 is used by two cases: an EXTEND beyond it while running, and a constructor
    // call with four elements.
    s->execute(QStringLiteral("create or replace type pb_names as varray(3) of varchar2(10)"));
    // The attribute order x, y, label is also the argument order of the constructor that comes
    // with the type.
    s->execute(
        QStringLiteral("create or replace type pb_point as object (x number, y number, label varchar2(20))"));
    // Has to follow pb_point, which it names as its element type.
    s->execute(QStringLiteral("create or replace type pb_points as table of pb_point"));
    // Kept in a variable because it is installed only after the broken body has been tried.
    // Methods reach attributes both bare and through SELF, as move does with x and self.y. In the
    // constructor, label alone means the parameter, so the attribute has to be written self.label.
    // That constructor takes one argument and stands beside the one with three; origin calls it,
    // so the static function also tests a call from one part of the body to another.
    const QString pointBody = QStringLiteral(
        "create or replace type body pb_point as\n  member function dist return number is\n  begin\n    "
        "return "
        "sqrt(x * x + y * y);\n  end;\n  member function scaled(f number) return pb_point is\n  begin\n    "
        "return pb_point(x * f, y * f, label);\n  end;\n  member procedure move(dx number, dy number) is\n  "
        "begin\n    x := x + dx;\n    self.y := self.y + dy;\n  end;\n  member function describe return "
        "varchar2 is\n  begin\n    return label || ' at ' || x || ',' || y;\n  end;\n  constructor function "
        "pb_point(label varchar2) return self as result is\n  begin\n    self.label := label;\n    x := 0;\n "
        "   "
        "y := 0;\n    return;\n  end;\n  static function origin return pb_point is\n  begin\n    return "
        "pb_point('o');\n  end;\nend;");
    // Takes the schema type as a parameter, so passing it a block's variable shows that both sides
    // mean the same type.
    s->execute(
        QStringLiteral("create or replace function pb_sum(l pb_nums) return number is\n  s number := "
                       "0;\nbegin\n  for i in 1..l.count loop\n    s := s + l(i);\n  end loop;\n  return "
                       "s;\nend;"));
    // A body that names what its type does not have is INVALID, its errors listed.
    EXPECT_EQ(
        errorCode(*s,
            QStringLiteral("create or replace type body pb_point as\n  member function bad return number "
                           "is\n  begin\n    return z;\n  end;\nend;")),
        24344);
    // Line and position count from the start of the CREATE statement. The fourth line is "
    // return z;", so RETURN stands at column 5 and z at 12. The statement's own error comes first,
    // then its cause, in sequence order.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral("select line || ':' || position || ' ' || text from user_errors where name = "
                           "'PB_POINT' and type = 'TYPE BODY' order by sequence")),
        (QList<QStringList> {{QStringLiteral("4:5 PL/SQL: Statement ignored")},
            {QStringLiteral("4:12 PLS-00201: identifier 'Z' must be declared")}}));
    // Replaces the invalid body. Without this step the calls to dist, move and the other methods
    // below would have no working body to run.
    s->execute(QString(pointBody));
    // MOVE changes the object it is called on, even one inside a collection: ps(1) goes from 0,2
    // to 5,2. An unset object reads its attributes as null, but assigning an attribute gives
    // ORA-06530 and calling a method gives ORA-30625. The four-element pb_names constructor fails
    // while the variable is being declared, and its expected message has no ORA-06512 line. The
    // error for p.nothing points at column 52, where the component starts, and not at column 50,
    // where p stands.
    check(*s,
        {
            {"declare l pb_nums := pb_nums(1, 2, 3); begin l.extend; l(4) := 10; "
             "dbms_output.put_line(pb_sum(l) "
             "|| ' ' || l.count); end;",
                lines({"16 4"})},
            {"declare a pb_names := pb_names('a', 'b'); begin a.extend; a(3) := 'c'; "
             "dbms_output.put_line(a.count "
             "|| a(2) || a(3)); a.extend; end;",
                lines({"ORA-06532: Subscript outside of limit\nORA-06512: at line 1"})},
            {"declare a pb_names := pb_names('a', 'b', 'c', 'd'); begin null; end;",
                lines({"ORA-06532: Subscript outside of limit"})},
            {"declare p pb_point := pb_point(3, 4, 'p'); begin p.x := p.x * 2; dbms_output.put_line(p.x || "
             "',' || "
             "p.y || ' ' || p.label); end;",
                lines({"6,4 p"})},
            {"declare ps pb_points := pb_points(pb_point(1, 2, 'a'), pb_point(3, 4, 'b')); begin "
             "dbms_output.put_line(ps.count || ' ' || ps(2).label || ' ' || (ps(1).x + ps(2).y)); end;",
                lines({"2 b 5"})},
            // Methods: a member function reads SELF's attributes, a member procedure changes them.
            {"declare p pb_point := pb_point(3, 4, 'p'); begin dbms_output.put_line(p.dist || ' ' || "
             "p.dist() || ' ' || p.scaled(2).x); p.move(1, 1); dbms_output.put_line(p.x || ',' || p.y || ' ' "
             "|| p.describe); end;",
                lines({"5 5 6", "4,5 p at 4,5"})},
            {"declare ps pb_points := pb_points(pb_point(0, 2, 'a')); begin ps(1).move(5, 0); "
             "dbms_output.put_line(ps(1).describe); end;",
                lines({"a at 5,2"})},
            {"declare p pb_point := pb_point(1, 2, 'q'); begin p.nothing; end;",
                lines({"ORA-06550: line 1, column 52:\nPLS-00302: component 'NOTHING' must be declared"})},
            // A constructor of the body, and a static function.
            {"declare p pb_point := pb_point('c'); q pb_point; begin q := pb_point.origin; "
             "dbms_output.put_line(p.describe || ' / ' || q.describe); q := pb_point.origin(); end;",
                lines({"c at 0,0 / o at 0,0"})},
            // Not given a value, an object is atomically null.
            {"declare p pb_point; begin dbms_output.put_line(case when p is null then 'null' end || ' [' || "
             "p.x || "
             "']'); p := pb_point(1, 1, 'n'); dbms_output.put_line(case when p is not null then p.describe "
             "end); "
             "end;",
                lines({"null []", "n at 1,1"})},
            {"declare p pb_point; begin p.x := 1; end;",
                lines({"ORA-06530: Reference to uninitialized composite\nORA-06512: at line 1"})},
            {"declare p pb_point; begin dbms_output.put_line(p.dist); end;",
                lines({"ORA-30625: method dispatch on NULL SELF argument is disallowed\nORA-06512: at line "
                       "1"})},
            {"declare p pb_point := pb_point(1, 2); begin null; end;",
                lines({"ORA-06550: line 1, column 23:\nPLS-00306: wrong number or types of arguments in call "
                       "to "
                       "'PB_POINT'"})},
        });
}

// Covers raising, handling and passing on errors, the line numbers reported for them, and calls to
// local subprograms. Blocks with \n in them are laid out so that the failing statement falls on a
// known line.
TEST_F(PlsqlBlock, ExceptionsAndBacktraces)
{
    auto s = connect();
    check(*s,
        {
            {"declare e exception; begin raise e; exception when e then dbms_output.put_line(sqlcode || ' ' "
             "|| "
             "sqlerrm); end;",
                lines({"1 User-Defined Exception"})},
            {"declare e exception; pragma exception_init(e, -20001); begin raise_application_error(-20001, "
             "'custom "
             "text'); exception when e then dbms_output.put_line(sqlerrm); end;",
                lines({"ORA-20001: custom text"})},
            {"begin\n  raise_application_error(-20500, 'broken');\nend;",
                lines({"ORA-20500: broken\nORA-06512: at line 2"})},
            {"declare x number; begin x := 1 / 0; exception when zero_divide then dbms_output.put_line('zd ' "
             "|| "
             "sqlcode); end;",
                lines({"zd -1476"})},
            {"declare x number; begin x := 'abc'; exception when value_error then "
             "dbms_output.put_line(sqlerrm); end;",
                lines({"ORA-06502: PL/SQL: numeric or value error: character to number conversion error"})},
            {"declare s varchar2(2); begin s := 'abc'; end;",
                lines({"ORA-06502: PL/SQL: numeric or value error: character string buffer too "
                       "small\nORA-06512: at "
                       "line 1"})},
            {"declare e exception; begin\n  begin\n    raise e;\n  end;\nend;",
                lines({"ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 3"})},
            {"begin\n  begin\n    raise no_data_found;\n  exception\n    when others then\n      "
             "dbms_output.put_line('inner');\n      raise;\n  end;\nexception\n  when no_data_found then "
             "dbms_output.put_line('outer');\nend;",
                lines({"inner", "outer"})},
            {"declare\n  procedure p is\n  begin\n    raise_application_error(-20002, 'deep');\n  "
             "end;\nbegin\n  "
             "p;\nend;",
                lines({"ORA-20002: deep\nORA-06512: at line 4\nORA-06512: at line 7"})},
            {"begin\n  raise program_error;\nexception\n  when others then\n    "
             "dbms_output.put_line(dbms_utility.format_error_backtrace);\nend;",
                lines({"ORA-06512: at line 2\n"})},
            {"declare n number not null := 1; begin n := null; end;",
                lines({"ORA-06502: PL/SQL: numeric or value error: NULL value assigned to NOT "
                       "NULL\nORA-06512: at "
                       "line 1"})},
            {"declare x number := 3; begin case x when 1 then null; end case; end;",
                lines({"ORA-06592: CASE not found while executing CASE statement\nORA-06512: at line 1"})},
            {"declare function f(n number) return number is begin return n * 2; end; begin "
             "dbms_output.put_line(f(21)); end;",
                lines({"42"})},
            {"declare procedure p(a in number, b out number, c in out number, d number default 5) is begin b "
             ":= a + "
             "d; c := c * 2; end; x number; y number := 4; begin p(1, x, y); dbms_output.put_line(x || ',' "
             "|| y); "
             "p(b => x, a => 2, c => y, d => 0); dbms_output.put_line(x || ',' || y); end;",
                lines({"6,8", "2,16"})},
            {"declare function fact(n number) return number is begin if n <= 1 then return 1; end if; return "
             "n * "
             "fact(n - 1); end; begin dbms_output.put_line(fact(10)); end;",
                lines({"3628800"})},
        });
}

// Overloads are told apart by the types of the arguments, as declared or as written; two that
// take a call equally well make it ambiguous.
TEST_F(PlsqlBlock, OverloadsAreChosenByTheArgumentsTypes)
{
    // Each overload returns or prints its own name, so the output shows directly which one was
    // chosen.
    auto s = connect();
    // The two procedures differ in the type of a and in the name of their second parameter. As
    // that one has a default in both, a call with a single argument has to be decided by the
    // argument's type alone.
    s->execute(QStringLiteral("create or replace package pb_over as\n  function f(x number) return "
                              "varchar2;\n  function f(x varchar2) "
                              "return varchar2;\n  function f(x date) return varchar2;\n  function f(x "
                              "boolean) return varchar2;\n  "
                              "procedure p(a number, b varchar2 default 'b');\n  procedure p(a varchar2, c "
                              "number default 0);\nend;"));
    // The body repeats the headings of the specification in full, defaults included, so that each
    // implementation can be matched to its declaration.
    s->execute(QStringLiteral("create or replace package body pb_over as\n  function f(x number) return "
                              "varchar2 is begin return 'number'; "
                              "end;\n  function f(x varchar2) return varchar2 is begin return 'varchar2'; "
                              "end;\n  function f(x date) "
                              "return varchar2 is begin return 'date'; end;\n  function f(x boolean) return "
                              "varchar2 is begin return "
                              "'boolean'; end;\n  procedure p(a number, b varchar2 default 'b') is begin "
                              "dbms_output.put_line('p1'); "
                              "end;\n  procedure p(a varchar2, c number default 0) is begin "
                              "dbms_output.put_line('p2'); end;\nend;"));
    // The variables n, v and d are never set, so the choice rests on their declared types and not
    // on their values. Expressions count by their result: 1 = 1 is a BOOLEAN and 'a' || 'b' a
    // string. A bare NULL has no type and fits the four versions of f equally well, so the block
    // does not compile. Naming c in pb_over.p('x', c => 5) leaves one candidate, because the other
    // procedure has no such parameter.
    check(*s,
        {
            {"begin dbms_output.put_line(pb_over.f(1)); dbms_output.put_line(pb_over.f('a')); "
             "dbms_output.put_line(pb_over.f(sysdate)); dbms_output.put_line(pb_over.f(true)); end;",
                lines({"number", "varchar2", "date", "boolean"})},
            {"declare n number; v varchar2(5); d date; begin dbms_output.put_line(pb_over.f(n) || ' ' || "
             "pb_over.f(v) || ' ' || pb_over.f(d) || ' ' || pb_over.f(1 = 1) || ' ' || pb_over.f(2 + 3) || ' "
             "' || "
             "pb_over.f('a' || 'b') || ' ' || pb_over.f(date '2020-01-01')); end;",
                lines({"number varchar2 date boolean number varchar2 date"})},
            {"begin pb_over.p(1); pb_over.p('x'); pb_over.p(a => 1, b => 'y'); pb_over.p('x', c => 5); end;",
                lines({"p1", "p2", "p1", "p2"})},
            {"begin dbms_output.put_line(pb_over.f(null)); end;",
                lines({"ORA-06550: line 1, column 28:\nPLS-00307: too many declarations of 'F' match this "
                       "call"})},
            {"declare\n  function g(x pls_integer) return varchar2 is begin return 'int'; end;\n  function "
             "g(x "
             "varchar2) return varchar2 is begin return 'text'; end;\nbegin\n  dbms_output.put_line(g(7) || "
             "g('7'));\nend;",
                lines({"inttext"})},
        });
}

TEST_F(PlsqlBlock, BuiltinPackagesAsFunctionsAndProcedures)
{
    auto s = connect();
    // DBMS_LOB.SUBSTR takes the amount before the offset, the reverse of SQL's SUBSTR: 2
    // characters from position 3 of 'abcdef' are cd. INSTR looks for the second c in 'abcabc' and
    // gives 6. Random numbers and the clock are checked by range or length, because fixed values
    // would tie the test to one generator or moment. The error stack ends with a line break, which
    // RTRIM removes before the comparison.
    check(*s,
        {
            {"begin dbms_output.put_line(dbms_lob.getlength('abcd') || dbms_lob.substr('abcdef', 2, 3) || "
             "dbms_lob.instr('abcabc', 'c', 1, 2)); end;",
                lines({"4cd6"})},
            {"declare c clob := 'ab'; begin dbms_lob.append(c, 'cd'); dbms_output.put_line(c); end;",
                lines({"abcd"})},
            {"begin dbms_output.put_line(utl_raw.cast_to_varchar2(utl_raw.cast_to_raw('héllo'))); end;",
                lines({"héllo"})},
            {"declare v number; begin dbms_random.seed(42); v := dbms_random.value(5, 6); if v >= 5 and v < "
             "6 then "
             "dbms_output.put_line('in'); end if; dbms_output.put_line(length(dbms_random.string('U', 8))); "
             "end;",
                lines({"in", "8"})},
            {"begin raise_application_error(-20001, 'x'); exception when others then "
             "dbms_output.put_line(rtrim(dbms_utility.format_error_stack, chr(10))); end;",
                lines({"ORA-20001: x"})},
            {"declare t number; begin t := dbms_utility.get_time; dbms_output.put_line(case when t >= 0 then "
             "'ok' "
             "end); end;",
                lines({"ok"})},
        });
    s->execute(QStringLiteral("create table pb_stats (id number)"));
    // Inserts seven rows and gathers the statistics in the same block, so the count has to include
    // rows the session has only just written.
    s->execute(
        QStringLiteral("begin for i in 1..7 loop insert into pb_stats values (i); end loop; "
                       "dbms_stats.gather_table_stats(ownname => 'SCOTT', tabname => 'PB_STATS'); end;"));
    // NUM_ROWS is a stored statistic and not a live count, so 7 shows that the gathering took
    // place. The time of the analysis differs from run to run, so only its presence is compared.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral("select num_rows, case when last_analyzed is null then 'no' else 'yes' end from "
                           "user_tables where table_name = 'PB_STATS'")),
        (QList<QStringList> {{QStringLiteral("7"), QStringLiteral("yes")}}));
}

// Checks where the compiler puts its finger: each block has one error, and the line and column of
// the expected start are counted by hand from the block's text.
TEST_F(PlsqlBlock, MalformedBlocksFailToCompileWithTheirPosition)
{
    auto s = connect();
    const struct
    {
        // Columns count from 1. In "declare x number begin null; end;" the missing semicolon is
        // noticed at BEGIN, which starts at column 18. A text that stops too early is reported
        // just past its end, so the five letters of "begin" give column 6.
        const char *block;
        const char *start; // the message begins so
    } cases[] = {
        {"declare x number begin null; end;",
            "ORA-06550: line 1, column 18:\nPLS-00103: Encountered the symbol \"BEGIN\""},
        {"begin\n  x := 1;\nend;",
            "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'X' must be declared"},
        {"declare c constant number; begin null; end;", "ORA-06550: line 1, column 9:\nPLS-00322"},
        {"declare c constant number := 1; begin c := 2; end;", "ORA-06550: line 1, column 39:\nPLS-00363"},
        {"begin if 1 = 1 then null; end; end;",
            "ORA-06550: line 1, column 30:\nPLS-00103: Encountered the symbol \";\""},
        {"begin select 1 from dual; end;", "ORA-06550: line 1, column 7:\nPLS-00428"},
        {"begin raise no_such_thing; end;", "ORA-06550: line 1, column 13:\nPLS-00201"},
        {"begin loop null; end;", "ORA-06550: line 1, column 21:\nPLS-00103"},
        {"begin", "ORA-06550: line 1, column 6:\nPLS-00103: Encountered the symbol \"end-of-file\""},
        {"begin exit; end;", "ORA-06550: line 1, column 7:\nPLS-00376: illegal EXIT statement"},
        {"begin loop null; end loop; continue; end;",
            "ORA-06550: line 1, column 28:\nPLS-00376: illegal CONTINUE"},
        {"declare r dept%rowtype; begin r.nope := 1; end;", "ORA-06550: line 1, column 31:\nPLS-00302"},
        {"declare x no_such_table.col%type; begin null; end;", "ORA-06550: line 1, column 11:\nPLS-00201"},
    };
    for (const auto &c : cases) {
        const QStringList out = run(*s, QString::fromUtf8(c.block));
        // A block that wrongly compiles gives an empty list, as none of them prints. Stopping here
        // keeps first() from being called on it.
        ASSERT_EQ(out.size(), 1) << c.block;
        // Compares only the beginning, which holds the position and the PLS- code, so the cases
        // need not spell out the rest of a long message.
        EXPECT_TRUE(out.first().startsWith(QString::fromUtf8(c.start))) << c.block << "\n"
                                                                        << out.first().toStdString();
    }
}

// A second thread interrupts the session while this one is held in execute. The test then checks
// both the error of the stopped block and that the same session can still run a query.
TEST_F(PlsqlBlock, BreakEndsATightLoopAndTheSessionGoesOn)
{
    auto s = connect();
    // One block keeps computing and the other only waits, so the break has to reach both running
    // code and a sleep. The first has no exit and would never end by itself.
    for (const char *block :
        {"declare x number := 0; begin loop x := x + 1; end loop; end;", "begin dbms_lock.sleep(30); end;"}) {
        // Declared inside the loop so that the second block's thread starts with a fresh flag. It
        // is atomic because one thread writes it while the other polls it.
        std::atomic<bool> started {false};
        std::thread breaker([&] {
            while (!started)
                QThread::msleep(1);
            // The flag is set just before the call, not once the block is running. The pause gives
            // the block time to start, so that the interrupt meets it at work.
            QThread::msleep(100);
            s->interrupt();
        });
        started = true;
        // 1013 is Oracle's code for an operation cancelled at the user's request. EXPECT matters
        // here: an ASSERT that failed would return before join, and destroying a thread that can
        // still be joined ends the whole process.
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(block)), 1013) << block;
        // The thread refers to s and started, so it must end before they go. Waiting here also
        // makes sure that interrupt has returned before the next query starts.
        breaker.join();
        EXPECT_EQ(value(*s, QStringLiteral("select 1 from dual")), QStringLiteral("1"));
    }
}

// The checker works on text alone, with no session and nothing executed. In the deep cases 100000
// signs, brackets, BEGINs or NOTs would exhaust the stack of a parser that recursed for each one,
// so PLS-00123 is expected instead. The minus signs are written with a space after each, because
// two in a row would start a comment and hide the rest of the line.
TEST_F(PlsqlBlock, CheckerNeverThrowsOnGarbage)
{
    // Texts cut off or malformed at different places: in a declaration, a range, an expression, a
    // string or a block. The labelled block is well formed and is checked again at the end for its
    // result.
    const char *texts[]
        = {"begin", "declare", "begin end;", "begin ((((; end;", "declare type t is; begin null; end;",
            "begin for i in 1.. loop null; end loop; end;", "begin x(1)(2).y := 3; end;",
            "<<a>> begin null; end a;", "begin 'unterminated", "declare cursor c is; begin null; end;"};
    // The message is ignored, because the point is only that the call returns. An exception that
    // escaped would fail the test.
    for (const char *t : texts)
        engine::checkAnonymousBlock(QString::fromLatin1(t)); // returns a message, never throws or crashes
    // Nesting without end is refused, not followed down the stack.
    for (const QString &deep : QStringList {QStringLiteral("declare x number; begin x := ")
                 + QStringLiteral("- ").repeated(100000) + QStringLiteral("1; end;"),
             QStringLiteral("declare x number; begin x := ") + QStringLiteral("(").repeated(100000)
                 + QStringLiteral("1; end;"),
             QStringLiteral("begin ") + QStringLiteral("begin ").repeated(100000)
                 + QStringLiteral("null; end;"),
             QStringLiteral("begin if ") + QStringLiteral("not ").repeated(100000)
                 + QStringLiteral("true then null; end if; end;")})
        EXPECT_TRUE(engine::checkAnonymousBlock(deep).contains(QStringLiteral("PLS-00123")));
    // An empty message means the block compiles. This guards against a checker that passes the
    // cases above by refusing whatever it is given.
    EXPECT_TRUE(engine::checkAnonymousBlock(QStringLiteral("<<a>> begin null; end a;")).isEmpty());
}

} // namespace
