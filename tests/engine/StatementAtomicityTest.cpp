// A statement that fails or is broken off undoes its own work only: the transaction it ran in,
// the statements before it and their locks stay, and COMMIT and ROLLBACK go on working.
#include "DdlSessionTest.h"

#include <atomic>
#include <thread>

namespace {

// A statement that writes many rows of BIG (200,000 rows, V = ID).
struct LongWrite
{
    const char *name;
    const char *sql;
};

const LongWrite kLongWrites[] = {
    {"update", "UPDATE big SET v = v + 1"},
    {"delete", "DELETE FROM big WHERE v > 0"},
    {"insert select", "INSERT INTO big SELECT id + 1000000, v FROM big"},
    {"merge",
        "MERGE INTO big b USING (SELECT id, v FROM big) s ON (b.id = s.id) WHEN MATCHED THEN UPDATE SET b.v "
        "= s.v + 1 "
        "WHEN NOT MATCHED THEN INSERT (id, v) VALUES (s.id, s.v)"},
};

} // namespace

class StatementAtomicity : public DdlSessionTest
{
protected:
    void SetUp() override
    {
        DdlSessionTest::SetUp();
        run(QStringLiteral("CREATE TABLE big (id NUMBER PRIMARY KEY, v NUMBER)"));
        run(QStringLiteral("INSERT INTO big SELECT level, level FROM dual CONNECT BY level <= 200000"));
        run(QStringLiteral("CREATE TABLE marks (n NUMBER)"));
        run(QStringLiteral("COMMIT"));
    }
    QString bigSum() { return rows(QStringLiteral("SELECT count(*) || ':' || sum(v) FROM big")).value(0); }
    QString marks() { return rows(QStringLiteral("SELECT count(*) FROM marks")).value(0); }

    // Runs sql while another thread breaks the session again and again, until the call returns.
    int brokenOff(const QString &sql)
    {
        std::atomic<bool> done = false;
        std::thread breaker([&] {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                m_session.interrupt();
            }
        });
        const int code = errorOf(sql);
        done = true;
        breaker.join();
        return code;
    }
};

TEST_F(StatementAtomicity, BreakUndoesTheStatementOnlyAndTheTransactionGoesOn)
{
    const QString before = bigSum();
    for (const LongWrite &w : kLongWrites) {
        SCOPED_TRACE(w.name);
        run(QStringLiteral("INSERT INTO marks VALUES (1)"));
        ASSERT_TRUE(m_session.inTransaction());
        EXPECT_EQ(brokenOff(QString::fromLatin1(w.sql)), 1013);
        // The broken statement left nothing behind; the earlier insert is still there, in the
        // same transaction.
        EXPECT_EQ(bigSum(), before);
        EXPECT_EQ(marks(), QStringLiteral("1"));
        EXPECT_TRUE(m_session.inTransaction());
        // The transaction still ends either way.
        EXPECT_EQ(errorOf(QStringLiteral("ROLLBACK")), 0);
        EXPECT_EQ(marks(), QStringLiteral("0"));
        run(QStringLiteral("INSERT INTO marks VALUES (2)"));
        EXPECT_EQ(brokenOff(QString::fromLatin1(w.sql)), 1013);
        EXPECT_EQ(errorOf(QStringLiteral("COMMIT")), 0);
        EXPECT_FALSE(m_session.inTransaction());
        EXPECT_EQ(marks(), QStringLiteral("1"));
        run(QStringLiteral("DELETE FROM marks"));
        run(QStringLiteral("COMMIT"));
    }
}

TEST_F(StatementAtomicity, BreakKeepsTheTransactionsSavepointsAndLocks)
{
    run(QStringLiteral("INSERT INTO marks VALUES (1)"));
    run(QStringLiteral("SAVEPOINT a"));
    run(QStringLiteral("INSERT INTO marks VALUES (2)"));
    EXPECT_EQ(brokenOff(QStringLiteral("UPDATE big SET v = v * 2")), 1013);
    // Another session still waits for this one's transaction to end.
    engine::LocalSession other;
    other.login(m_dir.filePath(QStringLiteral("local.db")), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    EXPECT_EQ(rowsOf(other, QStringLiteral("SELECT count(*) FROM marks")), QStringList {QStringLiteral("0")});
    try {
        other.execute(QStringLiteral("INSERT INTO marks VALUES (9)"));
        ADD_FAILURE() << "a second writer got in";
    } catch (const engine::EngineError &e) {
        EXPECT_EQ(e.code(), 54);
    }
    run(QStringLiteral("ROLLBACK TO a"));
    EXPECT_EQ(marks(), QStringLiteral("1"));
    run(QStringLiteral("COMMIT"));
    EXPECT_EQ(rowsOf(other, QStringLiteral("SELECT count(*) FROM marks")), QStringList {QStringLiteral("1")});
}

TEST_F(StatementAtomicity, ViolationInTheMiddleUndoesTheStatementOnly)
{
    run(QStringLiteral("CREATE TABLE capped (id NUMBER CONSTRAINT capped_pk PRIMARY KEY, v NUMBER CONSTRAINT "
                       "capped_v CHECK (v < 150000))"));
    run(QStringLiteral("INSERT INTO capped SELECT id, v FROM big WHERE id <= 1000"));
    run(QStringLiteral("COMMIT"));
    struct Case
    {
        const char *sql;
        int code;
    };
    const Case cases[] = {
        {"INSERT INTO capped SELECT id + 1000, v FROM big", 2290}, // row 149,000 of 200,000 breaks the check
        {"INSERT INTO capped SELECT 1001 + mod(id, 5000), v FROM big", 1}, // row 5,001 repeats a key
        {"UPDATE capped SET v = v + 149500", 2290}, // row 501 of 1,000
        {"UPDATE capped SET id = 500 WHERE id >= 499", 1},
        {"DELETE FROM capped WHERE 1 / (id - 700) > -1", 1476}, // division by zero at row 700
        {"MERGE INTO capped c USING (SELECT id, v FROM big WHERE id <= 2000) s ON (c.id = s.id) WHEN MATCHED "
         "THEN "
         "UPDATE SET c.v = s.v + 1 WHEN NOT MATCHED THEN INSERT (id, v) VALUES (s.id, s.v * 100)",
            2290},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        run(QStringLiteral("INSERT INTO marks VALUES (1)"));
        EXPECT_EQ(errorOf(QString::fromLatin1(c.sql)), c.code);
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) || ':' || sum(v) FROM capped")).value(0),
            QStringLiteral("1000:500500"));
        EXPECT_EQ(marks(), QStringLiteral("1"));
        EXPECT_TRUE(m_session.inTransaction());
        EXPECT_EQ(errorOf(QStringLiteral("ROLLBACK")), 0);
        EXPECT_EQ(marks(), QStringLiteral("0"));
    }
}

// SELECT ... FOR UPDATE takes the lock a writer takes, and waits for it as the query says.
TEST_F(StatementAtomicity, ForUpdateLocksAndWaitsAsTold)
{
    engine::LocalSession other;
    other.login(m_dir.filePath(QStringLiteral("local.db")), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    run(QStringLiteral("UPDATE marks SET n = 1"));
    auto failure = [&](const char *sql) {
        try {
            rowsOf(other, QString::fromLatin1(sql));
        } catch (const engine::EngineError &e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(failure("SELECT * FROM big WHERE id = 1 FOR UPDATE NOWAIT"), 54);
    EXPECT_EQ(failure("SELECT * FROM big WHERE id = 1 FOR UPDATE WAIT 1"), 30006);
    EXPECT_EQ(failure("SELECT * FROM big WHERE id = 1"), 0); // a plain reader never waits
    EXPECT_FALSE(other.inTransaction());
    run(QStringLiteral("COMMIT"));
    EXPECT_EQ(rowsOf(other, QStringLiteral("SELECT v FROM big WHERE id = 1 FOR UPDATE NOWAIT")),
        QStringList {QStringLiteral("1")});
    EXPECT_TRUE(other.inTransaction());
    // Now this session's writer is the one kept out.
    EXPECT_EQ(errorOf(QStringLiteral("UPDATE big SET v = 0 WHERE id = 1")), 54);
    other.rollback();
    EXPECT_EQ(errorOf(QStringLiteral("UPDATE big SET v = 0 WHERE id = 1")), 0);
    EXPECT_EQ(errorOf(QStringLiteral("SELECT * FROM big FOR UPDATE SKIP LOCKED")), 3001);
    run(QStringLiteral("ROLLBACK"));
}

// An anonymous block is one statement: a break or an error leaving it undoes what it changed,
// and only that.
TEST_F(StatementAtomicity, BlockIsUndoneAsOneStatement)
{
    const QString loop = QStringLiteral("BEGIN FOR r IN (SELECT id FROM big) LOOP EXECUTE IMMEDIATE 'INSERT "
                                        "INTO marks VALUES (' || r.id || ')'; END "
                                        "LOOP; END;");
    run(QStringLiteral("INSERT INTO marks VALUES (-1)"));
    EXPECT_EQ(brokenOff(loop), 1013);
    EXPECT_EQ(marks(), QStringLiteral("1"));
    EXPECT_TRUE(m_session.inTransaction());
    // An error raised after the block's first changes takes them back too.
    EXPECT_NE(errorOf(QStringLiteral("BEGIN INSERT INTO marks VALUES (1); INSERT INTO marks VALUES (2); "
                                     "INSERT INTO nosuch VALUES (3); END;")),
        0);
    EXPECT_EQ(marks(), QStringLiteral("1"));
    run(QStringLiteral("ROLLBACK"));
    // A block that began the transaction takes it away whole.
    EXPECT_NE(
        errorOf(QStringLiteral("BEGIN INSERT INTO marks VALUES (1); INSERT INTO marks VALUES (1 / 0); END;")),
        0);
    EXPECT_EQ(marks(), QStringLiteral("0"));
    EXPECT_FALSE(m_session.inTransaction());
}
