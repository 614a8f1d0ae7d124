// REF CURSORs handed to the client through host binds: OPEN :rc FOR in a block, a procedure's
// SYS_REFCURSOR OUT parameter and a function's result arrive with their columns and rows; a
// cursor never opened or closed before it left fails as Oracle's does.
#include "engine/LocalTestDb.h"

namespace {

// Runs PL/SQL blocks that leave a REF CURSOR in a host bind, then reads that cursor outside the
// block and compares its columns, its rows or the error it gives. In the usual path cursorOf
// executes the block and returns the bind's value, and rowsOf or openError turns that value into
// something a test can compare. The stored routines made in the suite set-up are shared by the
// tests, which call them by name from sessions of their own. The tests only read dept and emp, so
// their order does not matter.
class HostCursors : public LocalTestDb
{
protected:
    static void SetUpTestSuite()
    {
        LocalTestDb::SetUpTestSuite();
        auto s = connect();
        s->execute(QStringLiteral("create or replace procedure rc_depts(p_min in number, p_rc out sys_refcursor) is\n"
                                  "begin\n"
                                  "  open p_rc for select deptno, dname from dept where deptno >= p_min order by deptno;\n"
                                  "end;"));
        s->execute(QStringLiteral("create or replace function rc_emps(p_dept number) return sys_refcursor is\n"
                                  "  c sys_refcursor;\n"
                                  "begin\n"
                                  "  open c for select ename, hiredate from emp where deptno = p_dept order by ename;\n"
                                  "  return c;\n"
                                  "end;"));
        // p_rc is never assigned, so the caller gets a cursor that was never opened. That is a
        // different state, with a different error code, from the opened and closed one of
        // rc_closed.
        s->execute(QStringLiteral("create or replace procedure rc_unopened(p_rc out sys_refcursor) is\n"
                                  "begin\n"
                                  "  null;\n"
                                  "end;"));
        s->execute(QStringLiteral("create or replace procedure rc_closed(p_rc out sys_refcursor) is\n"
                                  "begin\n"
                                  "  open p_rc for select * from dept;\n"
                                  "  close p_rc;\n"
                                  "end;"));
    }

    // Runs the block with one bind :rc and gives the bind's value back.
    static QVariant cursorOf(LocalSession &s, const QString &block)
    {
        // The bind is named in upper case though the blocks write :rc. It starts without a value,
        // and the last field is true because the block assigns it.
        std::vector<EngineBind> binds {{QStringLiteral("RC"), QVariant(), engine::OraType(), true}};
        s.execute(block, binds);
        return binds[0].value;
    }

    // Drains the cursor and gives its rows as text. When columns is given, it also receives one
    // entry such as "DEPTNO NUMBER" for each column.
    static QList<QStringList> rowsOf(const QVariant &cursor, QStringList *columns = nullptr)
    {
        auto c = engine::openRefCursor(cursor);
        if (columns)
            for (const engine::ResultColumn &rc : c->columns())
                *columns << rc.name + QLatin1Char(' ') + rc.type.name();
        std::vector<std::vector<QVariant>> data;
        // Two rows at a time, so the four departments need several fetches. The rows gather in
        // data until fetch returns false.
        while (c->fetch(2, &data)) { }
        QList<QStringList> out;
        for (const auto &r : data) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (v.isValid() ? v.toString() : QStringLiteral("NULL"));
            out << cells;
        }
        return out;
    }

    // Gives the code of the error met while opening the cursor or fetching from it, or 0 when both
    // succeed. The fetch is inside the try so that an error raised only on reading counts too.
    static int openError(const QVariant &cursor)
    {
        try {
            auto c = engine::openRefCursor(cursor);
            std::vector<std::vector<QVariant>> data;
            c->fetch(10, &data);
        } catch (const EngineError &e) {
            return e.code();
        }
        return 0;
    }
};

TEST_F(HostCursors, EachWayOfHandingOutACursorGivesItsColumnsAndRows)
{
    auto s = connect();
    const struct
    {
        const char *block;
        const char *columns;
        int rows;
        // Only the start of the first row, cells joined by a bar: "CLARK|" leaves the hire date
        // unchecked.
        const char *firstRow;
    } cases[] = {
        {"begin open :rc for select deptno, dname from dept order by deptno; end;", "DEPTNO NUMBER|DNAME VARCHAR2",
            4, "10|ACCOUNTING"},
        {"begin rc_depts(30, :rc); end;", "DEPTNO NUMBER|DNAME VARCHAR2", 2, "30|SALES"},
        {"begin :rc := rc_emps(10); end;", "ENAME VARCHAR2|HIREDATE DATE", 3, "CLARK|"},
        {"declare c sys_refcursor; begin open c for select 1 as one from dual; :rc := c; end;", "ONE NUMBER", 1,
            "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.block);
        const QVariant v = cursorOf(*s, QString::fromUtf8(c.block));
        ASSERT_TRUE(engine::isRefCursor(v));
        QStringList columns;
        const auto rows = rowsOf(v, &columns);
        EXPECT_EQ(columns.join(QLatin1Char('|')), QString::fromUtf8(c.columns));
        // ASSERT stops the test on a wrong count, so first() below is not called on an empty list.
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_TRUE(rows.first().join(QLatin1Char('|')).startsWith(QString::fromUtf8(c.firstRow)))
            << rows.first().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(HostCursors, TheClientGetsTheRowsTheBlockDidNotFetch)
{
    auto s = connect();
    const QVariant v = cursorOf(*s,
        QStringLiteral("declare n number; begin open :rc for select deptno from dept order by deptno;"
                       " fetch :rc into n; end;"));
    // The block itself took department 10, which leaves 20, 30 and 40 for the client.
    const auto rows = rowsOf(v);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.first().first(), QStringLiteral("20"));
}

TEST_F(HostCursors, ACursorBoundBackIntoABlockGoesOnWhereItStood)
{
    auto s = connect();
    std::vector<EngineBind> binds {{QStringLiteral("RC"), QVariant(), engine::OraType(), true},
        {QStringLiteral("N"), QVariant(), engine::OraType(), true}};
    s->execute(QStringLiteral("begin open :rc for select deptno from dept order by deptno; end;"), binds);
    // The same vector goes into both calls, so the cursor left in RC by the first block is the
    // input of the second, which fetches 10 and closes it.
    s->execute(QStringLiteral("begin fetch :rc into :n; close :rc; end;"), binds);
    EXPECT_EQ(binds[1].value.toString(), QStringLiteral("10"));
    EXPECT_EQ(openError(binds[0].value), 1001);
}

TEST_F(HostCursors, CursorsNeverOpenedOrClosedFailAsOracleFailsThem)
{
    auto s = connect();
    const struct
    {
        const char *block;
        int code;
    } cases[] = {
        {"begin rc_unopened(:rc); end;", 24338},
        {"begin rc_closed(:rc); end;", 1001},
        {"begin open :rc for select * from dept; close :rc; end;", 1001},
        {"begin null; end;", 24338},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(openError(cursorOf(*s, QString::fromUtf8(c.block))), c.code);
    }
    // A value that is no cursor at all is reported like a cursor never opened.
    EXPECT_EQ(openError(QVariant(QStringLiteral("not a cursor"))), 24338);
}

TEST_F(HostCursors, FetchingAClosedHostCursorInsideTheBlockIsAnInvalidCursor)
{
    auto s = connect();
    std::vector<EngineBind> binds {{QStringLiteral("RC"), QVariant(), engine::OraType(), true}};
    try {
        s->execute(QStringLiteral("declare n number; begin fetch :rc into n; end;"), binds);
        FAIL() << "fetch from an unopened cursor succeeded";
    } catch (const EngineError &e) {
        // Inside a block even a cursor that was never opened gives 1001; 24338 is what the client
        // side gets for it.
        EXPECT_EQ(e.code(), 1001);
    }
}

} // namespace
