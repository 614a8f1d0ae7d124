// Anonymous blocks that loop over a query and run statements they build from its rows: the
// form DBAs and the schema browser use to act on every constraint or trigger of a table.
#include "engine/LocalTestDb.h"

#include "common/TestSupport.h"

namespace {

class BlockLoop : public LocalTestDb
{
};

TEST_F(BlockLoop, ExecuteImmediateForEveryRowOfACursorLoop)
{
    auto s = connect();
    // Both constraints are named, so the expected rows are known in advance. Unquoted names are
    // stored in upper case, which is why later lookups use 'BL_T'.
    s->execute(QStringLiteral("create table bl_t (id number constraint bl_t_pk primary key, v number "
                              "constraint bl_t_ck check (v > 0))"));
    // %1 is filled by QString::arg, so one block serves both directions. For the primary key the
    // loop builds ALTER TABLE SCOTT.BL_T MODIFY CONSTRAINT BL_T_PK DISABLE.
    const QString block
        = QStringLiteral("begin  for cur in (select owner, constraint_name , table_name     from "
                         "all_constraints     where owner = 'SCOTT' and "
                         "    TABLE_NAME = 'BL_T') loop "
                         "    execute immediate 'ALTER TABLE '||cur.owner||'.'||cur.table_name||' MODIFY "
                         "CONSTRAINT '||cur.constraint_name||' %1'; "
                         "   end loop; end; ");
    s->execute(block.arg(QStringLiteral("DISABLE")));
    EXPECT_EQ(
        rows(*s,
            QStringLiteral(
                "select constraint_name, status from user_constraints where table_name = 'BL_T' order by 1")),
        (QList<QStringList> {{QStringLiteral("BL_T_CK"), QStringLiteral("DISABLED")},
            {QStringLiteral("BL_T_PK"), QStringLiteral("DISABLED")}}));
    // Enabling runs on constraints just shown to be disabled, so a count of 2 proves that this
    // loop changed both.
    s->execute(block.arg(QStringLiteral("ENABLE")));
    EXPECT_EQ(
        value(*s,
            QStringLiteral(
                "select count(*) from user_constraints where table_name = 'BL_T' and status = 'ENABLED'")),
        QStringLiteral("2"));
}

TEST_F(BlockLoop, NestedLoopsCallsAndAnEmptyQuery)
{
    auto s = connect();
    s->execute(QStringLiteral("create table bl_log (a varchar2(20), b varchar2(20))"));
    // Inside the literal, '' stands for one quote, so the first pass runs insert into bl_log
    // values ('ACCOUNTING', 'KING'). Two departments times one president give two rows. The last
    // loop has no rows; if its body ran even once, bl_log would be gone and the query below would
    // fail.
    s->execute(
        QStringLiteral("begin\n"
                       "  for d in (select dname from dept where deptno in (10, 20) order by deptno) loop\n"
                       "    for e in (select ename from emp where deptno = 10 and job = 'PRESIDENT') loop\n"
                       "      execute immediate 'insert into bl_log values (''' || d.dname || ''', ''' || "
                       "e.ename || ''')';\n"
                       "    end loop;\n"
                       "    null;\n"
                       "  end loop;\n"
                       "  for x in (select * from dept where 1 = 2) loop\n"
                       "    execute immediate 'drop table bl_log';\n"
                       "  end loop;\n"
                       "end;"));
    EXPECT_EQ(rows(*s, QStringLiteral("select a, b from bl_log order by a")),
        (QList<QStringList> {{QStringLiteral("ACCOUNTING"), QStringLiteral("KING")},
            {QStringLiteral("RESEARCH"), QStringLiteral("KING")}}));
}

TEST_F(BlockLoop, ErrorsAreOracleErrors)
{
    // 942 is Oracle's missing table or view, expected both from the dynamic statement and from the
    // loop's own query. 6550 is the PL/SQL compilation error, here for a query without brackets, a
    // loop closed by a bare end, a null statement text and a block that breaks off. All cases
    // share one session, so it must stay usable after each failure.
    auto s = connect();
    struct Case
    {
        const char *block;
        int code;
    } cases[] = {
        {"begin execute immediate 'drop table no_such_table'; end;", 942},
        {"begin for r in (select * from no_such_view) loop null; end loop; end;", 942},
        {"begin for r in select 1 from dual loop null; end loop; end;", 6550},
        {"begin for r in (select 1 from dual) loop null; end; end;", 6550},
        {"begin execute immediate null; end;", 6550},
        {"begin for r in (select 1 from dual", 6550},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.block)), c.code) << c.block;
}

} // namespace
