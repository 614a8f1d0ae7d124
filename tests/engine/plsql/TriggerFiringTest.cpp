// Table triggers on LOCAL: every timing in Oracle's firing order, :NEW and :OLD, a BEFORE ROW
// trigger assigning :NEW before the row is written and its constraints checked, WHEN, the event
// predicates, disabled triggers, a failing trigger that fails its statement and undoes the
// statement's work, and the mutating table a row trigger may not touch.
#include "engine/LocalTestDb.h"

#include "common/TestSupport.h"

namespace {

// Fixture for the trigger tests. It adds two helpers to LocalTestDb: one turns a query's rows into
// a flat list of strings, the other runs a table of statements and compares error codes. Each test
// opens its own session through connect(), builds its tables and triggers with SQL, then judges
// the triggers by what they leave behind: rows in a log table, values in the target table or the
// error text.
class TriggerFiring : public LocalTestDb
{
protected:
    // Joins the columns of each row with '|', so a whole result compares against one QStringList:
    // ename 'NEG' with sal 0 becomes "NEG|0". A query of one column gives the bare values.
    static QStringList column(LocalSession &s, const QString &sql)
    {
        QStringList out;
        for (const QStringList &r : rows(s, sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }
    // Each statement in order with the error code it ends with (0: it runs).
    struct Outcome
    {
        // Read with QString::fromLatin1 before it runs, so the text has to stay within Latin-1.
        const char *sql;
        int error;
    };
    // The cases share one session and run in list order, so a later statement sees the rows that
    // earlier ones left. A wrong code is reported with its SQL text, and the remaining cases still
    // run because EXPECT_EQ does not stop the test.
    static void expectOutcomes(LocalSession &s, std::initializer_list<Outcome> cases)
    {
        for (const Outcome &c : cases)
            EXPECT_EQ(errorCode(s, QString::fromLatin1(c.sql)), c.error) << c.sql;
    }
};

// Creates one trigger for each of the four timings, all with the same body, which logs the
// trigger's name, a letter for the event and, for row triggers, the old and new value. The log's
// order then is the firing order.
TEST_F(TriggerFiring, TimingsFireInOrderWithOldAndNewValues)
{
    auto s = connect();
    s->execute(QStringLiteral("create table tf_t (id number, v varchar2(10))"));
    s->execute(QStringLiteral("create table tf_log (n number, what varchar2(100))"));
    // Numbers the log entries as they are written. A query without ORDER BY promises no order, so
    // the firing order is read back by sorting on this number.
    s->execute(QStringLiteral("create sequence tf_seq"));
    const char *timings[][2] = {{"tf_bs", "before insert or update or delete on tf_t"},
        {"tf_br", "before insert or update or delete on tf_t for each row"},
        {"tf_ar", "after insert or update or delete on tf_t for each row"},
        {"tf_as", "after insert or update or delete on tf_t"}};
    for (const auto &t : timings) {
        // Only a row trigger may name :old and :new, so the text that logs them is added just for
        // timings that contain "row". For the two statement triggers %3 becomes empty and the log
        // entry ends after the event letter.
        const bool row = QString::fromLatin1(t[1]).contains(QLatin1String("row"));
        // For tf_br the logged expression becomes 'tf_br ' || e || ' ' || :old.v || '>' || :new.v.
        // The arguments are given to one arg() call, which fills both uses of %1 with the
        // trigger's name.
        s->execute(QStringLiteral(
            "create or replace trigger %1 %2\ndeclare\n  e varchar2(1);\nbegin\n  if inserting "
            "then e := 'I'; elsif updating then e := 'U'; elsif deleting then e := 'D'; end "
            "if;\n  insert into tf_log values (tf_seq.nextval, '%1 ' || e%3);\nend;")
                       .arg(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]),
                           row ? QStringLiteral(" || ' ' || :old.v || '>' || :new.v") : QString()));
    }
    // An insert has no old row, so :old.v is null and adds nothing to the text: the row triggers
    // log "I >a".
    s->execute(QStringLiteral("insert into tf_t values (1, 'a')"));
    qint64 n = 0;
    std::vector<EngineBind> none;
    s->execute(QStringLiteral("update tf_t set v = 'b'"), none, &n);
    // The count is that of the one row updated in tf_t; the four rows the triggers insert into
    // tf_log during the statement must not add to it.
    EXPECT_EQ(n, 1);
    s->execute(QStringLiteral("delete from tf_t"));
    // Three statements on one row with four triggers each give twelve entries. The delete mirrors
    // the insert: :new.v is null, so its row entries end in "b>".
    EXPECT_EQ(column(*s, QStringLiteral("select what from tf_log order by n")),
        (QStringList {QStringLiteral("tf_bs I"), QStringLiteral("tf_br I >a"), QStringLiteral("tf_ar I >a"),
            QStringLiteral("tf_as I"), QStringLiteral("tf_bs U"), QStringLiteral("tf_br U a>b"),
            QStringLiteral("tf_ar U a>b"), QStringLiteral("tf_as U"), QStringLiteral("tf_bs D"),
            QStringLiteral("tf_br D b>"), QStringLiteral("tf_ar D b>"), QStringLiteral("tf_as D")}));
    // Disabled, a trigger stays silent.
    s->execute(QStringLiteral("delete from tf_log"));
    // The log was emptied first, so a single entry from the next insert would show that a disabled
    // trigger still fired. Were they enabled, that insert would add four.
    for (const auto &t : timings)
        s->execute(QStringLiteral("alter trigger %1 disable").arg(QString::fromLatin1(t[0])));
    s->execute(QStringLiteral("insert into tf_t values (2, 'c')"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from tf_log")), QStringLiteral("0"));
}

// Checks both halves of a conditional BEFORE ROW trigger, on insert and on update, and then a
// trigger that assigns :NEW for each row of an INSERT ... SELECT.
TEST_F(TriggerFiring, BeforeRowTriggerAssignsNewAndWhenChoosesRows)
{
    auto s = connect();
    // The demo schema's EMP_BIU: a negative salary becomes 0, only WHEN (NEW.SAL < 0).
    s->execute(QStringLiteral("insert into emp (empno, ename, sal, deptno) values (9001, 'NEG', -5, 10)"));
    // 7 is not below zero, so WHEN is false, the body is skipped and the salary is stored as
    // given.
    s->execute(QStringLiteral("insert into emp (empno, ename, sal, deptno) values (9002, 'POS', 7, 10)"));
    EXPECT_EQ(column(*s, QStringLiteral("select ename, sal from emp where empno > 9000 order by empno")),
        (QStringList {QStringLiteral("NEG|0"), QStringLiteral("POS|7")}));
    // The same trigger has to act on updates too: the salary goes from 7 to -1 in the statement
    // and to 0 in the table.
    s->execute(QStringLiteral("update emp set sal = -1 where empno = 9002"));
    EXPECT_EQ(value(*s, QStringLiteral("select sal from emp where empno = 9002")), QStringLiteral("0"));
    s->execute(QStringLiteral("create table tf_keys (id number not null, created date, note varchar2(20))"));
    // The trigger fires on inserts only, so updating('NOTE') is false whenever it runs. The test
    // is that the predicate with a column name compiles and evaluates here without an error.
    s->execute(
        QStringLiteral("create or replace trigger tf_keys_bi before insert on tf_keys for each row\nbegin\n  "
                       ":new.note := upper(:new.note);\n  if updating('NOTE') then null; end if;\nend;"));
    // The limit on empno keeps out the two employees added above, which are in department 10 as
    // well; that leaves the department's three demo rows.
    s->execute(
        QStringLiteral("insert into tf_keys (id, note) select empno, ename from emp where deptno = 10 and "
                       "empno < 9000"));
    // A row whose note stayed null would not be counted, since null = null is not true in SQL, so
    // 3 also shows that the notes were filled.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from tf_keys where note = upper(note)")),
        QStringLiteral("3"));
    s->rollback();
}

// REFERENCING renames the rows: the body writes :N and :O, WHEN writes N and O.
TEST_F(TriggerFiring, ReferencingNamesTheRows)
{
    auto s = connect();
    s->execute(QStringLiteral("create table tf_ref (id number, sal number, note varchar2(40))"));
    // UPDATE OF sal limits the trigger to updates that set that column, and WHEN is judged for
    // each row before the body runs.
    s->execute(QStringLiteral(
        "create or replace trigger tf_ref_br before update of sal on tf_ref referencing new as n old as o "
        "for each row when (n.sal > o.sal)\nbegin\n  :n.note := 'raised from ' || :o.sal;\nend;"));
    s->execute(QStringLiteral("insert into tf_ref values (1, 100, null)"));
    s->execute(QStringLiteral("insert into tf_ref values (2, 100, null)"));
    // Row 1 goes from 100 to 150, so n.sal > o.sal holds and the note is written. Row 2 goes from
    // 100 to 50, WHEN is false and its note stays null, which the query below shows as "2:".
    s->execute(QStringLiteral("update tf_ref set sal = case id when 1 then 150 else 50 end"));
    EXPECT_EQ(column(*s, QStringLiteral("select id || ':' || note from tf_ref order by id")),
        (QStringList {QStringLiteral("1:raised from 100"), QStringLiteral("2:")}));
    // Unquoted names are stored in upper case, hence the spelling of the object name in the
    // dictionary query.
    EXPECT_EQ(value(*s, QStringLiteral("select status from user_objects where object_name = 'TF_REF_BR'")),
        QStringLiteral("VALID"));
}

// Shows how far a trigger's error reaches: the statement that fired it is undone as a whole, while
// earlier work in the same transaction stays and can be committed.
TEST_F(TriggerFiring, AFailingTriggerFailsItsStatementOnly)
{
    auto s = connect();
    s->execute(QStringLiteral("create table tf_guard (id number)"));
    s->execute(QStringLiteral(
        "create or replace trigger tf_guard_ai after insert on tf_guard for each row\nbegin\n  "
        "if :new.id > 10 then\n    raise_application_error(-20100, 'too big');\n  end if;\nend;"));
    // This row passes the guard and is the one that must still be there after the next statement
    // fails.
    s->execute(QStringLiteral("insert into tf_guard values (1)"));
    QString message;
    try {
        // Levels 1 to 10 pass the trigger and level 11 raises, so the statement fails with ten
        // good rows behind it. Those must go as well.
        s->execute(QStringLiteral("insert into tf_guard select level from dual connect by level <= 12"));
    } catch (const EngineError &e) {
        message = e.message();
    }
    // The text is compared whole: the trigger's own error first, then the place, then the
    // trigger's name. Lines count from the start of the trigger's body, so "begin" is 1, "if" is 2
    // and the raise is 3. Had nothing been thrown, message would be empty and the comparison would
    // fail.
    EXPECT_EQ(message,
        QStringLiteral(
            "ORA-20100: too big\nORA-06512: at \"SCOTT.TF_GUARD_AI\", line 3\nORA-04088: error during "
            "execution of trigger 'SCOTT.TF_GUARD_AI'"));
    // A trigger may not end the transaction of the statement that fired it.
    s->execute(QStringLiteral("create table tf_commits (id number)"));
    // Creating the trigger succeeds; the COMMIT is refused with ORA-04092 only when an insert
    // makes the body run.
    s->execute(QStringLiteral(
        "create or replace trigger tf_commits_ai after insert on tf_commits\nbegin\n  commit;\nend;"));
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into tf_commits values (1)")), 4092);
    // DDL commits implicitly, so running CREATE TABLE from the body meets the same refusal as a
    // plain COMMIT.
    s->execute(
        QStringLiteral("create or replace trigger tf_commits_ai after insert on tf_commits\nbegin\n  execute "
                       "immediate 'create table tf_never (x number)';\nend;"));
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into tf_commits values (1)")), 4092);
    s->execute(QStringLiteral("drop trigger tf_commits_ai"));
    // The failed statement's rows are gone, the earlier one stays, the transaction goes on.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from tf_guard")), QStringLiteral("1"));
    s->commit();
    // Counting again after the commit shows that the kept row was made permanent and that none of
    // the undone ones came back.
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from tf_guard")), QStringLiteral("1"));
}

// A trigger with a compile error is still created. It is stored as INVALID, its errors can be
// queried, and it blocks the inserts it should fire on until it is dropped.
TEST_F(TriggerFiring, ATriggerThatDoesNotCompileIsInvalidAndStopsItsTable)
{
    auto s = connect();
    s->execute(QStringLiteral("create table tf_bad (id number)"));
    QString message;
    try {
        s->execute(QStringLiteral(
            "create or replace trigger tf_bad_bi before insert on tf_bad for each row\nbegin\n  "
            "no_such_variable := 1;\nend;"));
    } catch (const EngineError &e) {
        message = e.message();
    }
    // ORA-24344 reports success with compilation errors, so the exception here does not mean that
    // the trigger is absent.
    EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-24344"))) << message.toStdString();
    EXPECT_EQ(rows(*s,
                  QStringLiteral(
                      "select line, position, substr(text, 1, 9) from user_errors where name = 'TF_BAD_BI'")),
        (QList<QStringList> {{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("PL/SQL: S")},
            {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("PLS-00201")}}));
    EXPECT_EQ(value(*s, QStringLiteral("select status from user_objects where object_name = 'TF_BAD_BI'")),
        QStringLiteral("INVALID"));
    // The insert makes the engine try the trigger, which still does not compile, so ORA-04098
    // stops the statement and the table stays empty.
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into tf_bad values (1)")), 4098);
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from tf_bad")), QStringLiteral("0"));
    // With the trigger gone, the same insert that was refused above goes through.
    s->execute(QStringLiteral("drop trigger tf_bad_bi"));
    s->execute(QStringLiteral("insert into tf_bad values (1)"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from tf_bad")), QStringLiteral("1"));
}

// A trigger left INVALID by a table it uses is compiled again as it fires and is VALID again.
TEST_F(TriggerFiring, AnInvalidTriggerThatCompilesAsItFiresIsValidAgain)
{
    auto s = connect();
    s->execute(QStringLiteral("create table tf_src (id number)"));
    s->execute(QStringLiteral("create table tf_copy (id number)"));
    s->execute(
        QStringLiteral("create or replace trigger tf_src_ai after insert on tf_src for each row\nbegin\n  "
                       "insert into tf_copy values (:new.id);\nend;"));
    const QString status = QStringLiteral("select status from user_objects where object_name = 'TF_SRC_AI'");
    // The trigger's body inserts into tf_copy, so dropping that table invalidates the trigger
    // although tf_src, the table it fires on, is untouched.
    s->execute(QStringLiteral("drop table tf_copy"));
    EXPECT_EQ(value(*s, status), QStringLiteral("INVALID"));
    s->execute(QStringLiteral("create table tf_copy (id number)"));
    // Firing compiles the body against the new tf_copy. The 7 found there proves that the trigger
    // ran within this very statement, not merely that its status changed.
    s->execute(QStringLiteral("insert into tf_src values (7)"));
    EXPECT_EQ(value(*s, QStringLiteral("select id from tf_copy")), QStringLiteral("7"));
    EXPECT_EQ(value(*s, status), QStringLiteral("VALID"));
    s->rollback();
}

// The view's full_name is an expression over two columns, so the engine cannot write through it by
// itself. The INSTEAD OF trigger translates each change of the view into one on tf_people.
TEST_F(TriggerFiring, InsteadOfTriggersMakeAViewTakeChanges)
{
    auto s = connect();
    s->execute(
        QStringLiteral("create table tf_people (id number primary key, first_name varchar2(20), last_name "
                       "varchar2(20))"));
    s->execute(QStringLiteral(
        "create view tf_names as select id, first_name || ' ' || last_name full_name from tf_people"));
    // Without a trigger the view refuses changes.
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into tf_names values (1, 'Ada Lovelace')")), 1732);
    // The name is split at its first blank. In 'Ada Lovelace' instr gives 4, so the first name is
    // characters 1 to 3 and the last name starts at 5. The update branch writes only the last
    // name, and both update and delete find the row through :old.id, so a view row must carry the
    // table's key.
    s->execute(QStringLiteral("create or replace trigger tf_names_io instead of insert or update or delete "
                              "on tf_names for each row\n"
                              "begin\n"
                              "  if inserting then\n"
                              "    insert into tf_people values (:new.id, substr(:new.full_name, 1, "
                              "instr(:new.full_name, ' ') - 1), "
                              "substr(:new.full_name, instr(:new.full_name, ' ') + 1));\n"
                              "  elsif updating then\n"
                              "    update tf_people set last_name = substr(:new.full_name, "
                              "instr(:new.full_name, ' ') + 1) where id = :old.id;\n"
                              "  else\n"
                              "    delete from tf_people where id = :old.id;\n"
                              "  end if;\n"
                              "end;"));
    qint64 n = 0;
    // The bind is named NAME, without the colon and in upper case, while the statement writes
    // :name.
    std::vector<EngineBind> binds {{QStringLiteral("NAME"), QStringLiteral("Alan Turing"), {}, false}};
    s->execute(QStringLiteral("insert into tf_names values (1, 'Ada Lovelace')"));
    // The columns are listed in another order than the view declares them, so the values must
    // reach :new by column name. The view row counts as one inserted row, although the trigger
    // does the writing.
    s->execute(QStringLiteral("insert into tf_names (full_name, id) values (:name, 2)"), binds, &n);
    EXPECT_EQ(n, 1);
    // From 'Ada Byron' the trigger takes 'Byron' as the last name. The condition on id picks the
    // view row, and the trigger's own UPDATE then changes the table.
    s->execute(QStringLiteral("update tf_names set full_name = 'Ada Byron' where id = 1"));
    EXPECT_EQ(column(*s, QStringLiteral("select id, first_name, last_name from tf_people order by id")),
        (QStringList {QStringLiteral("1|Ada|Byron"), QStringLiteral("2|Alan|Turing")}));
    // The filter works on the computed name 'Alan Turing', which no column of tf_people holds. The
    // matching view row hands its id, 2, to the trigger as :old.id.
    s->execute(QStringLiteral("delete from tf_names where full_name like 'Alan%'"), binds, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from tf_people")), QStringLiteral("1"));
    s->rollback();
}

// What a BEFORE ROW trigger gives :NEW is what the table's NOT NULL, check and key
// constraints see; a row it leaves breaking one fails the statement with the constraint's error.
TEST_F(TriggerFiring, BeforeRowTriggersRunBeforeTheRowIsWritten)
{
    auto s = connect();
    s->execute(QStringLiteral("create sequence tf_bk_seq"));
    s->execute(
        QStringLiteral("create table tf_bk (id number primary key, name varchar2(20) not null, qty number "
                       "check (qty >= 0), created date not null)"));
    // The trigger repairs three things: a missing id, a missing date and a negative quantity. With
    // the name 'NONE' it does the opposite and sets a NOT NULL column to null, so that the
    // constraint must fail on a value the statement itself never gave.
    s->execute(QStringLiteral(
        "create or replace trigger tf_bk_bi before insert or update on tf_bk for each row\nbegin\n  if "
        ":new.id is null then :new.id := tf_bk_seq.nextval; end if;\n  :new.created := nvl(:new.created, "
        "date '2020-01-02');\n  if :new.qty < 0 then :new.qty := 0; end if;\n  if :new.name = 'NONE' then "
        ":new.name := null; end if;\nend;"));
    // The order matters because ids come from the sequence: a gets 1, b gets 2 and the three c
    // rows get 3 to 5. A null in a NOT NULL column is ORA-01400 for an insert and ORA-01407 for an
    // update. The 'dup' row brings its own id, 1, so the trigger leaves it alone and the primary
    // key refuses it with ORA-00001.
    expectOutcomes(*s,
        {
            {"insert into tf_bk (name, qty) values ('a', 5)", 0},
            {"insert into tf_bk (name, qty) values ('b', -3)", 0}, // the check sees 0
            {"insert into tf_bk (name, qty) select 'c' || level, level from dual connect by level <= 3", 0},
            {"insert into tf_bk (name, qty) values ('NONE', 1)", 1400},
            {"update tf_bk set qty = -7 where name = 'a'", 0},
            {"update tf_bk set name = 'NONE' where name = 'b'", 1407},
            {"insert into tf_bk (id, name, qty) values (1, 'dup', 1)", 1},
            {"update tf_bk set created = null where name = 'c1'", 0}, // filled again
        });
    // Row a ends at 0 because its update to -7 was raised by the trigger, and b keeps its name
    // because the update to 'NONE' was undone.
    EXPECT_EQ(
        column(*s,
            QStringLiteral("select id, name, qty, to_char(created, 'yyyy-mm-dd') from tf_bk order by id")),
        (QStringList {QStringLiteral("1|a|0|2020-01-02"), QStringLiteral("2|b|0|2020-01-02"),
            QStringLiteral("3|c1|1|2020-01-02"), QStringLiteral("4|c2|2|2020-01-02"),
            QStringLiteral("5|c3|3|2020-01-02")}));
    // The rows counted are those written.
    qint64 n = 0;
    std::vector<EngineBind> none;
    // Ids 3, 4 and 5 match, so three rows are counted even though the BEFORE trigger handles each
    // of them first.
    s->execute(QStringLiteral("update tf_bk set qty = qty + 1 where id > 2"), none, &n);
    EXPECT_EQ(n, 3);
    s->execute(QStringLiteral("delete from tf_bk where id < 3"), none, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from tf_bk")), QStringLiteral("3"));
    // A virtual column is the table's to compute; the AFTER trigger sees it from the BEFORE one's :NEW.
    s->execute(
        QStringLiteral("create table tf_virt (a number, b number generated always as (a * 2) virtual)"));
    s->execute(QStringLiteral("create table tf_virt_log (b number)"));
    s->execute(
        QStringLiteral("create or replace trigger tf_virt_bi before insert on tf_virt for each row\nbegin\n  "
                       ":new.a := nvl(:new.a, 5);\nend;"));
    // This trigger writes nothing but :new.b, so the log shows whether the virtual column was
    // computed from the final value of a.
    s->execute(
        QStringLiteral("create or replace trigger tf_virt_ai after insert on tf_virt for each row\nbegin\n  "
                       "insert into tf_virt_log values (:new.b);\nend;"));
    // Both rows arrive with a null; the BEFORE trigger makes it 5, and b follows as 5 * 2 = 10 in
    // the table and in the log.
    s->execute(QStringLiteral("insert into tf_virt (a) select null from dual connect by level <= 2"));
    EXPECT_EQ(column(*s, QStringLiteral("select a || ':' || b from tf_virt")),
        (QStringList {QStringLiteral("5:10"), QStringLiteral("5:10")}));
    EXPECT_EQ(column(*s, QStringLiteral("select b from tf_virt_log")),
        (QStringList {QStringLiteral("10"), QStringLiteral("10")}));
    s->rollback();
}

// A row trigger may not read or change its own table while its statement changes it: ORA-04091
// through the trigger's lines, the statement undone. A one-row INSERT ... VALUES is the
// exception Oracle makes; statement triggers see the table freely.
TEST_F(TriggerFiring, ARowTriggerMayNotTouchItsMutatingTable)
{
    auto s = connect();
    s->execute(QStringLiteral("create table tf_mut (id number, total number)"));
    s->execute(QStringLiteral("create table tf_mut_log (what varchar2(60))"));
    s->execute(QStringLiteral("insert into tf_mut values (1, 10)"));
    // One trigger serves inserts and updates, so the same SELECT is allowed or refused purely by
    // the kind of statement that fires it.
    s->execute(QStringLiteral(
        "create or replace trigger tf_mut_br before insert or update on tf_mut for each row\ndeclare\n  n "
        "number;\nbegin\n  select count(*) into n from tf_mut;\n  insert into tf_mut_log values ('saw ' || "
        "n);\nend;"));
    s->execute(QStringLiteral(
        "create or replace trigger tf_mut_as after update on tf_mut\ndeclare\n  n number;\nbegin\n  select "
        "sum(total) into n from tf_mut;\n  insert into tf_mut_log values ('sum ' || n);\nend;"));
    // The one-row VALUES insert may read the table and logs 'saw 1', as the new row is not written
    // yet when the trigger counts. INSERT ... SELECT is refused even though it yields a single
    // row: the form of the statement decides, not the number of rows.
    expectOutcomes(*s,
        {
            {"insert into tf_mut values (2, 20)", 0},
            {"insert into tf_mut select 3, 30 from dual", 4091},
            {"update tf_mut set total = total + 1", 4091},
        });
    QString message;
    try {
        s->execute(QStringLiteral("update tf_mut set total = 0 where id = 1"));
    } catch (const EngineError &e) {
        message = e.message();
    }
    EXPECT_EQ(message,
        QStringLiteral(
            "ORA-04091: table SCOTT.TF_MUT is mutating, trigger/function may not see it\nORA-06512: "
            "at \"SCOTT.TF_MUT_BR\", line 4\nORA-04088: error during execution of trigger "
            "'SCOTT.TF_MUT_BR'"));
    // Totals of 10 and 20 show that neither refused update left a change, and that row 3 was never
    // kept.
    EXPECT_EQ(column(*s, QStringLiteral("select id || ':' || total from tf_mut order by id")),
        (QStringList {QStringLiteral("1:10"), QStringLiteral("2:20")}));
    s->execute(QStringLiteral("drop trigger tf_mut_br"));
    // Without the row trigger the update succeeds: 10 and 20 become 20 and 40, and the statement
    // trigger reads their sum, 60, from the table just changed.
    s->execute(QStringLiteral("update tf_mut set total = total * 2"));
    EXPECT_EQ(column(*s, QStringLiteral("select what from tf_mut_log")),
        (QStringList {QStringLiteral("saw 1"), QStringLiteral("sum 60")}));
    // Changing the table from its own row trigger is refused as well.
    s->execute(
        QStringLiteral("create or replace trigger tf_mut_ad after delete on tf_mut for each row\nbegin\n  "
                       "delete from tf_mut where id = :old.id + 1;\nend;"));
    // Deleting row 1 makes the trigger try to delete row 2 from the same table. The refusal undoes
    // the outer delete too, so both rows remain.
    EXPECT_EQ(errorCode(*s, QStringLiteral("delete from tf_mut where id = 1")), 4091);
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from tf_mut")), QStringLiteral("2"));
    s->rollback();
}

// A function a query calls may read but not change data; called from DML it may.
TEST_F(TriggerFiring, AFunctionCalledFromAQueryMayNotChangeData)
{
    auto s = connect();
    s->execute(QStringLiteral("create table tf_fn_log (n number)"));
    // The function both logs its argument and returns twice its value, so a caller's result and
    // the side effect can be checked apart.
    s->execute(QStringLiteral("create or replace function tf_fn_logs(x number) return number is\nbegin\n  "
                              "insert into tf_fn_log values (x);\n  return x * 2;\nend;"));
    s->execute(
        QStringLiteral("create or replace function tf_fn_reads return number is\n  n number;\nbegin\n  "
                       "select count(*) into n from tf_fn_log;\n  return n;\nend;"));
    QString message;
    try {
        rows(*s, QStringLiteral("select tf_fn_logs(1) from dual"));
    } catch (const EngineError &e) {
        message = e.message();
    }
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("ORA-14551: cannot perform a DML operation inside a query\n")))
        << message.toStdString();
    // The reading function is allowed in a query, and its 0 also shows that the refused call left
    // no row in the log.
    EXPECT_EQ(value(*s, QStringLiteral("select tf_fn_reads from dual")), QStringLiteral("0"));
    s->execute(QStringLiteral("create table tf_fn_out (n number)"));
    // Called from an INSERT the function may write: it logs 4 and returns 8, so tf_fn_out holds 8
    // and the log then has one row.
    s->execute(QStringLiteral("insert into tf_fn_out values (tf_fn_logs(4))"));
    EXPECT_EQ(value(*s, QStringLiteral("select n from tf_fn_out")), QStringLiteral("8"));
    EXPECT_EQ(value(*s, QStringLiteral("select tf_fn_reads from dual")), QStringLiteral("1"));
    // A block that queries first and changes data after is no query.
    EXPECT_EQ(errorCode(*s,
                  QStringLiteral("declare n number; begin select tf_fn_reads into n from dual; n := "
                                 "tf_fn_logs(n); end;")),
        0);
    s->rollback();
}

// Triggers on the schema's DDL see the event and its object; a BEFORE trigger that fails stops
// the statement, and an AFTER one that fails undoes it.
TEST_F(TriggerFiring, SchemaTriggersFireAroundDdl)
{
    auto s = connect();
    s->execute(QStringLiteral("create table tf_ddl_log (what varchar2(100))"));
    // Logs event, object type, owner and name for each DDL statement that completes, which gives
    // the list compared further down.
    s->execute(QStringLiteral(
        "create or replace trigger tf_ddl_after after ddl on schema\nbegin\n  insert into tf_ddl_log values "
        "(ora_sysevent || ' ' || ora_dict_obj_type || ' ' || ora_dict_obj_owner || '.' || "
        "ora_dict_obj_name);\nend;"));
    // Refuses DROP and TRUNCATE for names that start with TF_KEEP and lets other objects through.
    // CREATE is not among its events, so making tf_keep and the view tf_keep_v is allowed.
    s->execute(QStringLiteral(
        "create or replace trigger tf_ddl_guard before drop or truncate on schema\ndeclare\n  e varchar2(30) "
        ":= ora_sysevent;\nbegin\n  if ora_dict_obj_name like 'TF_KEEP%' then\n    "
        "raise_application_error(-20042, e || ' of ' || ora_dict_obj_name || ' refused');\n  end if;\nend;"));
    expectOutcomes(*s,
        {
            {"create table tf_gone (id number)", 0},
            {"create index tf_gone_ix on tf_gone (id)", 0},
            {"drop table tf_gone", 0},
            {"create table tf_keep (id number)", 0},
            {"drop table tf_keep", 20042},
            {"truncate table tf_keep", 20042},
            {"create or replace view tf_keep_v as select * from tf_keep", 0},
        });
    // The first entry is the creation of the guard, since the logging trigger already existed by
    // then. The refused DROP and TRUNCATE have no entry, and tf_gone's index disappears with its
    // table without one of its own.
    EXPECT_EQ(column(*s, QStringLiteral("select what from tf_ddl_log")),
        (QStringList {QStringLiteral("CREATE TRIGGER SCOTT.TF_DDL_GUARD"),
            QStringLiteral("CREATE TABLE SCOTT.TF_GONE"), QStringLiteral("CREATE INDEX SCOTT.TF_GONE_IX"),
            QStringLiteral("DROP TABLE SCOTT.TF_GONE"), QStringLiteral("CREATE TABLE SCOTT.TF_KEEP"),
            QStringLiteral("CREATE VIEW SCOTT.TF_KEEP_V")}));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from user_tables where table_name = 'TF_KEEP'")),
        QStringLiteral("1"));
    // A failing AFTER trigger undoes the statement.
    s->execute(QStringLiteral("create or replace trigger tf_ddl_after after create on schema\nbegin\n  if "
                              "ora_dict_obj_name = 'TF_NEVER' then\n    raise_application_error(-20043, "
                              "'no');\n  end if;\nend;"));
    // The trigger runs once the table has been created, so its error must take the new table away
    // again, as the dictionary query confirms.
    EXPECT_EQ(errorCode(*s, QStringLiteral("create table tf_never (id number)")), 20043);
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from user_tables where table_name = 'TF_NEVER'")),
        QStringLiteral("0"));
    s->execute(QStringLiteral("drop trigger tf_ddl_after"));
    // The guard has to go before tf_keep, whose drop it would refuse. Its own name does not match
    // the pattern, so it does not stop its own removal.
    s->execute(QStringLiteral("drop trigger tf_ddl_guard"));
    s->execute(QStringLiteral("drop table tf_keep"));
}

// AFTER LOGON triggers run as a session starts, BEFORE LOGOFF ones as it ends; a failing logon
// trigger refuses the logon, except to a user who may administer database triggers.
TEST_F(TriggerFiring, LogonAndLogoffTriggersFire)
{
    // This session starts before the triggers exist and stays open while the log is read, so it
    // adds no entries of its own.
    auto system = connect(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    system->execute(QStringLiteral("create user tf_plain identified by plain"));
    // Without this right the logon would be refused for lack of privilege and the trigger's
    // refusal would not be tested.
    system->execute(QStringLiteral("grant create session to tf_plain"));
    system->execute(QStringLiteral("create table system.tf_logons (who varchar2(30), what varchar2(10))"));
    // The triggers' statements run with the rights of the session's user here.
    system->execute(QStringLiteral("grant select, insert on system.tf_logons to public"));
    // The row is inserted before the error is raised, so a refused logon also shows whether the
    // trigger's own work is undone.
    system->execute(QStringLiteral(
        "create or replace trigger system.tf_on_logon after logon on database\nbegin\n  insert into "
        "system.tf_logons values (ora_login_user, ora_sysevent);\n  if ora_login_user = 'TF_PLAIN' then\n    "
        "raise_application_error(-20050, 'not today');\n  end if;\nend;"));
    system->execute(
        QStringLiteral("create or replace trigger system.tf_on_logoff before logoff on database\nbegin\n "
                       " insert into system.tf_logons values (ora_login_user, ora_sysevent);\nend;"));
    // A CALL trigger runs its call.
    system->execute(
        QStringLiteral("create or replace procedure system.tf_note(p_what varchar2) is\nbegin\n  insert "
                       "into system.tf_logons values (user, p_what);\nend;"));
    system->execute(QStringLiteral("grant execute on system.tf_note to public"));
    // ON SCHEMA ties the trigger to SYSTEM's sessions, unlike the two ON DATABASE ones, so SCOTT's
    // logon leaves no CALL entry.
    system->execute(
        QStringLiteral("create or replace trigger system.tf_call_logon after logon on schema call "
                       "system.tf_note('CALL')"));
    connect().reset(); // SCOTT comes and goes
    // reset() destroys the session at once, which ends it and fires the logoff trigger before the
    // next step.
    connect(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER")).reset();
    QString refused;
    try {
        connect(QStringLiteral("TF_PLAIN"), QStringLiteral("plain"));
    } catch (const EngineError &e) {
        refused = e.message();
    }
    // Only the start is compared, because the lines naming the trigger follow the error.
    EXPECT_TRUE(refused.startsWith(QStringLiteral("ORA-20050: not today\n"))) << refused.toStdString();
    // No TF_PLAIN entry may appear: its LOGON row was undone with the refusal, and a session that
    // never started has no logoff.
    EXPECT_EQ(column(*system, QStringLiteral("select who || ' ' || what from system.tf_logons")),
        (QStringList {QStringLiteral("SCOTT LOGON"), QStringLiteral("SCOTT LOGOFF"),
            QStringLiteral("SYSTEM LOGON"), QStringLiteral("SYSTEM CALL"), QStringLiteral("SYSTEM LOGOFF")}));
    // The call trigger is dropped before the procedure it calls, and all the triggers before the
    // table they write to, so no later logon or logoff meets a trigger whose objects are gone.
    system->execute(QStringLiteral("drop trigger system.tf_call_logon"));
    system->execute(QStringLiteral("drop procedure system.tf_note"));
    system->execute(QStringLiteral("drop trigger system.tf_on_logon"));
    system->execute(QStringLiteral("drop trigger system.tf_on_logoff"));
    system->execute(QStringLiteral("drop table system.tf_logons"));
    system->execute(QStringLiteral("drop user tf_plain"));
}

} // namespace
