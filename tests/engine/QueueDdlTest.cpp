// Queue tables through DBMS_AQADM: the call the table dialog scripts, its arguments by name and
// by position, what the dictionary shows afterwards and the errors of a bad call.
#include "DdlSessionTest.h"

using QueueDdl = DdlSessionTest;

namespace {
// The scripts break their lines with carriage return and line feed, so the block parser has to
// accept both characters as white space.
const QString kCrlf = QStringLiteral("\r\n");

// Builds the PL/SQL block around one create_queue_table call with all its arguments given by name.
// Each arg() applies to its own literal before the parts are joined, so a percent sign in one
// value cannot disturb another. The values land between single quotes as they are, so callers must
// pass text without quotes.
QString dialogScript(const QString &name, const QString &sortList, const QString &storage)
{
    return QStringLiteral("BEGIN") + kCrlf + QStringLiteral("sys.dbms_aqadm.create_queue_table (") + kCrlf
        + QStringLiteral("queue_table          => '%1'").arg(name) + kCrlf
        + QStringLiteral(", queue_payload_type => 'RAW'") + kCrlf
        + QStringLiteral(", sort_list          => '%1'").arg(sortList) + kCrlf
        + QStringLiteral(", comment            => 'Orders to ship'") + kCrlf
        + QStringLiteral(", multiple_consumers => TRUE ") + kCrlf
        + QStringLiteral(", message_grouping   => DBMS_AQADM.TRANSACTIONAL ") + kCrlf
        + QStringLiteral(", storage_clause     => '%1'").arg(storage) + kCrlf
        + QStringLiteral(", compatible         => '8.1'") + kCrlf
        + QStringLiteral(", primary_instance   => '0' ") + kCrlf
        + QStringLiteral(", secondary_instance => '0'); ") + kCrlf + QStringLiteral("COMMIT; ") + kCrlf
        + QStringLiteral("END ");
}
} // namespace

// Runs the dialog's block and checks the queue table from two sides, as an entry in
// ALL_QUEUE_TABLES and as an ordinary table with storage, columns and a key.
TEST_F(QueueDdl, DialogScriptMakesATableTheDictionaryShows)
{
    run(dialogScript(QStringLiteral("SCOTT.ORDERS_QT"), QStringLiteral("PRIORITY,ENQ_TIME"),
                     QStringLiteral("PCTFREE 20 INITRANS 3 TABLESPACE USERS")));
    // Some arguments come back normalized: ENQ_TIME reads ENQUEUE_TIME and '8.1' reads 8.1.3.
    // OBJECT_TYPE is empty for a RAW payload. The WHERE clause leaves out ORDER_EVENTS_QT, which
    // the demo schema already holds.
    EXPECT_EQ(rows(QStringLiteral("SELECT owner, queue_table, type, object_type, sort_order, recipients, message_grouping, "
                                  "compatible, primary_instance, secondary_instance, user_comment, secure FROM all_queue_tables "
                                  "WHERE queue_table <> 'ORDER_EVENTS_QT'")),
              QStringList{QStringLiteral("SCOTT|ORDERS_QT|RAW||PRIORITY, ENQUEUE_TIME|MULTIPLE|TRANSACTIONAL|8.1.3|0|0|Orders to ship|NO")});
    // An ordinary table besides, with the storage the call gave and the payload column.
    EXPECT_EQ(rows(QStringLiteral("SELECT tablespace_name, pct_free, ini_trans FROM user_tables WHERE table_name = 'ORDERS_QT'")),
              QStringList{QStringLiteral("USERS|20|3")});
    // A RAW payload is stored in the column USER_DATA as a BLOB.
    EXPECT_EQ(rows(QStringLiteral("SELECT data_type FROM user_tab_columns WHERE table_name = 'ORDERS_QT' AND column_name = 'USER_DATA'")),
              QStringList{QStringLiteral("BLOB")});
    EXPECT_EQ(rows(QStringLiteral("SELECT constraint_type FROM user_constraints WHERE table_name = 'ORDERS_QT' "
                                  "AND constraint_type = 'P'")),
              QStringList{QStringLiteral("P")});
}

TEST_F(QueueDdl, DemoSchemaHasAQueueTable)
{
    // The inner join returns a row only if the seeded queue table is listed as a plain table as
    // well.
    EXPECT_EQ(rows(QStringLiteral("SELECT q.sort_order, t.tablespace_name, t.pct_free FROM all_queue_tables q "
                                  "JOIN all_tables t ON t.owner = q.owner AND t.table_name = q.queue_table "
                                  "WHERE q.owner = 'SCOTT' AND q.queue_table = 'ORDER_EVENTS_QT'")),
              QStringList{QStringLiteral("PRIORITY, ENQUEUE_TIME|USERS|10")});
}

// Shows how arguments are bound to parameters and which values stand in for those left out.
TEST_F(QueueDdl, ArgumentsByPositionAndDefaults)
{
    // Positional arguments fill the formal parameters in order; the rest keep their defaults.
    run(QStringLiteral("begin dbms_aqadm.create_queue_table('events_qt', 'raw'); end;"));
    // Name and payload type are passed in lower case and come back as EVENTS_QT and a working RAW
    // table. The remaining columns show the defaults, with an empty comment after the last bar.
    EXPECT_EQ(rows(QStringLiteral("SELECT queue_table, sort_order, recipients, message_grouping, compatible, user_comment "
                                  "FROM user_queue_tables WHERE queue_table <> 'ORDER_EVENTS_QT'")),
              QStringList{QStringLiteral("EVENTS_QT|ENQUEUE_TIME|SINGLE|NONE|10.0.0|")});
    // Mixed: positional first, then by name, in any order.
    run(QStringLiteral("begin dbms_aqadm.create_queue_table('audit_qt', 'RAW', compatible => '8.0', sort_list => 'priority'); end;"));
    // The named arguments come in the reverse of the dialog's order, compatible before sort_list,
    // and both still reach their own column. '8.0' is shown as 8.0.3.
    EXPECT_EQ(rows(QStringLiteral("SELECT sort_order, compatible FROM user_queue_tables WHERE queue_table = 'AUDIT_QT'")),
              QStringList{QStringLiteral("PRIORITY|8.0.3")});
}

TEST_F(QueueDdl, ObjectPayload)
{
    // The type must exist before the queue table names it as payload. An unknown type name fails
    // with 902, as the cases of bad calls show.
    run(QStringLiteral("CREATE TYPE msg_t AS OBJECT (id NUMBER, body VARCHAR2(200))"));
    run(QStringLiteral("begin dbms_aqadm.create_queue_table(queue_table => 'MSG_QT', queue_payload_type => 'MSG_T'); end;"));
    // The payload type was given without an owner and is recorded with the schema in front, as
    // SCOTT.MSG_T.
    EXPECT_EQ(rows(QStringLiteral("SELECT type, object_type FROM user_queue_tables WHERE queue_table = 'MSG_QT'")),
              QStringList{QStringLiteral("OBJECT|SCOTT.MSG_T")});
}

// Checks that each wrong call gives its own error number and leaves neither a queue table nor a
// plain table behind.
TEST_F(QueueDdl, BadCallsFailWithOraclesErrors)
{
    // Q1 has to exist first: the duplicate create (24001) and the refused DROP TABLE (24005) both
    // depend on it.
    run(QStringLiteral("begin dbms_aqadm.create_queue_table('Q1', 'RAW'); end;"));
    // The failing creates can share the name Q2 because none of them may make it. The four cases
    // with 6550 are errors of the call itself: a missing argument, an unknown parameter, a
    // positional argument after a named one, and text where a BOOLEAN is expected.
    const struct {
        const char *sql;
        int code;
    } cases[] = {
        {"begin dbms_aqadm.create_queue_table('Q1', 'RAW'); end;", 24001},
        {"begin dbms_aqadm.create_queue_table('Q2', 'RAW', sort_list => 'PRIORITY,PRIORITY'); end;", 24009},
        {"begin dbms_aqadm.create_queue_table('Q2', 'RAW', sort_list => 'CORRID'); end;", 24009},
        {"begin dbms_aqadm.create_queue_table('Q2', 'NO_SUCH_TYPE'); end;", 902},
        {"begin dbms_aqadm.create_queue_table('Q2', 'RAW', compatible => 'x'); end;", 24000},
        {"begin dbms_aqadm.create_queue_table('A_QUEUE_TABLE_NAME_TOO_LONG', 'RAW'); end;", 24019},
        {"begin dbms_aqadm.create_queue_table('Q2'); end;", 6550},
        {"begin dbms_aqadm.create_queue_table('Q2', 'RAW', no_such_parameter => 1); end;", 6550},
        {"begin dbms_aqadm.create_queue_table(queue_table => 'Q2', 'RAW'); end;", 6550},
        {"begin dbms_aqadm.create_queue_table('Q2', 'RAW', multiple_consumers => 'yes'); end;", 6550},
        {"DROP TABLE q1", 24005},
        {"begin dbms_aqadm.drop_queue_table('NO_SUCH_QT'); end;", 24002},
    };
    // The statement is added to the failure message, since the cases share one assertion.
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(QString::fromLatin1(c.sql)), c.code) << c.sql;
    // Nothing of the failed calls was left behind.
    EXPECT_EQ(rows(QStringLiteral("SELECT queue_table FROM user_queue_tables ORDER BY 1")),
              (QStringList{QStringLiteral("ORDER_EVENTS_QT"), QStringLiteral("Q1")}));
    // A queue table is also an ordinary table, so USER_TABLES is checked for leftovers too.
    EXPECT_TRUE(rows(QStringLiteral("SELECT table_name FROM user_tables WHERE table_name = 'Q2'")).isEmpty());
}

TEST_F(QueueDdl, DropQueueTableTakesTheTable)
{
    run(QStringLiteral("begin dbms_aqadm.create_queue_table('Q1', 'RAW'); end;"));
    // The drop is written with the sys prefix and a lower-case 'scott.q1', and it still has to
    // find the table created as Q1.
    run(QStringLiteral("begin sys.dbms_aqadm.drop_queue_table(queue_table => 'scott.q1', force => TRUE); end;"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT queue_table FROM user_queue_tables WHERE queue_table = 'Q1'")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT table_name FROM user_tables WHERE table_name = 'Q1'")).isEmpty());
}

// Transaction control inside an anonymous block must act on the session's open transaction,
// including changes made before the block began.
TEST_F(QueueDdl, CommitInABlockEndsTheTransaction)
{
    run(QStringLiteral("UPDATE emp SET sal = sal + 1 WHERE empno = 7369"));
    run(QStringLiteral("begin rollback; end;"));
    // The salary is back at 800 and not 801, so the rollback in the block undid the update that
    // was made outside it.
    EXPECT_EQ(rows(QStringLiteral("SELECT sal FROM emp WHERE empno = 7369")), QStringList{QStringLiteral("800")});
    run(QStringLiteral("UPDATE emp SET sal = 900 WHERE empno = 7369"));
    run(QStringLiteral("begin commit; end;"));
    // Comes after the commit in the block and has nothing left to undo. If that commit had no
    // effect, the salary would fall back to 800 here.
    run(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(rows(QStringLiteral("SELECT sal FROM emp WHERE empno = 7369")), QStringList{QStringLiteral("900")});
}
