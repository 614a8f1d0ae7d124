// Deferrable foreign keys: checked at COMMIT while deferred, at once while immediate; SET
// CONSTRAINTS switches them for one transaction, and a breach found at COMMIT takes the whole
// transaction back.
#include "DdlSessionTest.h"

class DeferredConstraint : public DdlSessionTest
{
protected:
    void SetUp() override
    {
        DdlSessionTest::SetUp();
        run(QStringLiteral("CREATE TABLE orders (id NUMBER PRIMARY KEY)"));
        run(QStringLiteral("CREATE TABLE lines (order_id NUMBER, CONSTRAINT lines_late FOREIGN KEY (order_id) REFERENCES orders "
                           "DEFERRABLE INITIALLY DEFERRED)"));
        run(QStringLiteral("CREATE TABLE notes (order_id NUMBER, CONSTRAINT notes_soon FOREIGN KEY (order_id) REFERENCES orders "
                           "DEFERRABLE INITIALLY IMMEDIATE)"));
        run(QStringLiteral("CREATE TABLE marks (order_id NUMBER, CONSTRAINT marks_fixed FOREIGN KEY (order_id) REFERENCES orders)"));
    }
    QString count(const QString &table) { return rows(QStringLiteral("SELECT count(*) FROM ") + table).value(0); }
};

TEST_F(DeferredConstraint, DictionaryShowsTheModes)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT constraint_name, deferrable, deferred FROM user_constraints "
                                  "WHERE constraint_type = 'R' AND table_name IN ('LINES', 'NOTES', 'MARKS') ORDER BY 1")),
              (QStringList{QStringLiteral("LINES_LATE|DEFERRABLE|DEFERRED"), QStringLiteral("MARKS_FIXED|NOT DEFERRABLE|IMMEDIATE"),
                           QStringLiteral("NOTES_SOON|DEFERRABLE|IMMEDIATE")}));
    // INITIALLY DEFERRED alone makes a constraint deferrable; with NOT DEFERRABLE it is refused.
    run(QStringLiteral("CREATE TABLE t1 (a NUMBER CONSTRAINT t1_fk REFERENCES orders INITIALLY DEFERRED)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT deferrable, deferred FROM user_constraints WHERE constraint_name = 'T1_FK'")),
              QStringList{QStringLiteral("DEFERRABLE|DEFERRED")});
    EXPECT_EQ(errorOf(QStringLiteral("CREATE TABLE t2 (a NUMBER REFERENCES orders INITIALLY DEFERRED NOT DEFERRABLE)")), 2447);
}

TEST_F(DeferredConstraint, DeferredKeyIsCheckedAtCommit)
{
    // A child before its parent is fine once the parent is there by COMMIT.
    run(QStringLiteral("INSERT INTO lines VALUES (1)"));
    run(QStringLiteral("INSERT INTO orders VALUES (1)"));
    run(QStringLiteral("COMMIT"));
    EXPECT_EQ(count(QStringLiteral("lines")), QStringLiteral("1"));

    // An orphan at COMMIT takes the whole transaction back, the good rows with it.
    run(QStringLiteral("INSERT INTO orders VALUES (2)"));
    run(QStringLiteral("INSERT INTO lines VALUES (99)"));
    EXPECT_EQ(errorOf(QStringLiteral("COMMIT")), 2091);
    EXPECT_EQ(count(QStringLiteral("orders")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("lines")), QStringLiteral("1"));

    // The parent may go first when its children go before COMMIT.
    run(QStringLiteral("DELETE FROM orders WHERE id = 1"));
    run(QStringLiteral("DELETE FROM lines WHERE order_id = 1"));
    run(QStringLiteral("COMMIT"));
    EXPECT_EQ(count(QStringLiteral("orders")), QStringLiteral("0"));

    // DDL commits first, with the same check.
    run(QStringLiteral("INSERT INTO lines VALUES (7)"));
    EXPECT_EQ(errorOf(QStringLiteral("CREATE TABLE t3 (a NUMBER)")), 2091);
    EXPECT_EQ(count(QStringLiteral("lines")), QStringLiteral("0"));
}

TEST_F(DeferredConstraint, SetConstraintsForOneTransaction)
{
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO notes VALUES (5)")), 2291);
    run(QStringLiteral("SET CONSTRAINT notes_soon DEFERRED"));
    run(QStringLiteral("INSERT INTO notes VALUES (5)"));
    // Back to immediate while the orphan is there: refused, and the constraint stays deferred.
    EXPECT_EQ(errorOf(QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE")), 2291);
    run(QStringLiteral("INSERT INTO notes VALUES (6)"));
    run(QStringLiteral("INSERT INTO orders VALUES (5)"));
    run(QStringLiteral("INSERT INTO orders VALUES (6)"));
    run(QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"));
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO lines VALUES (8)")), 2291); // ALL reaches the initially deferred one too
    run(QStringLiteral("COMMIT"));
    EXPECT_EQ(count(QStringLiteral("notes")), QStringLiteral("2"));
    // The modes ended with the transaction.
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO notes VALUES (9)")), 2291);
    run(QStringLiteral("INSERT INTO lines VALUES (9)"));
    run(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(count(QStringLiteral("lines")), QStringLiteral("0"));
    run(QStringLiteral("SET CONSTRAINTS ALL DEFERRED"));
    run(QStringLiteral("INSERT INTO notes VALUES (9)"));
    run(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO notes VALUES (9)")), 2291);
}

TEST_F(DeferredConstraint, BadSetConstraints)
{
    const struct {
        const char *sql;
        int code;
    } cases[] = {
        {"SET CONSTRAINT marks_fixed DEFERRED", 2447},
        {"SET CONSTRAINT no_such_constraint DEFERRED", 2448},
        {"SET CONSTRAINTS ALL LATER", 905},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(QString::fromLatin1(c.sql)), c.code) << c.sql;
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO marks VALUES (1)")), 2291);
}

TEST_F(DeferredConstraint, KeysAddedOrRebuiltKeepTheirMode)
{
    run(QStringLiteral("CREATE TABLE tags (order_id NUMBER)"));
    run(QStringLiteral("ALTER TABLE tags ADD CONSTRAINT tags_fk FOREIGN KEY (order_id) REFERENCES orders DEFERRABLE INITIALLY DEFERRED"));
    run(QStringLiteral("INSERT INTO tags VALUES (3)"));
    EXPECT_EQ(errorOf(QStringLiteral("COMMIT")), 2091);
    // A change of the table's columns rebuilds its storage and its keys' triggers.
    run(QStringLiteral("ALTER TABLE lines ADD (qty NUMBER)"));
    run(QStringLiteral("INSERT INTO lines VALUES (4, 1)"));
    run(QStringLiteral("INSERT INTO orders VALUES (4)"));
    run(QStringLiteral("COMMIT"));
    EXPECT_EQ(count(QStringLiteral("lines")), QStringLiteral("1"));
}
