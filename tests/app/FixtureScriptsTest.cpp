// The install scripts of the demo schemas, in the shape public sample schemas have, run through
// velmora-cli on a fresh LOCAL file: no error, and every key, check, index and view they
// declare is there and holds.
#include "app/CliCommands.h"

#include "app/CliTestSupport.h"
#include "engine/DdlSessionTest.h"

#include <gtest/gtest.h>

namespace {

// Gives the Oracle error number, or 0 when the statement succeeds, so a breach that is wrongly
// accepted shows up as 0 against the expected code. Other exceptions pass through and fail the
// test. Nothing is committed here; a statement that succeeds stays in the session's open
// transaction.
int failureOf(engine::LocalSession &s, const QString &sql)
{
    try {
        s.execute(sql);
    } catch (const engine::EngineError &e) {
        return e.code();
    }
    return 0;
}

// Adds nothing to its base, which supplies the temporary directory m_dir; it only gives these
// tests a suite name of their own.
class FixtureScripts : public DdlSessionTest
{
};

TEST_F(FixtureScripts, ShopInstallsOnAFreshFileWithEveryKeyCheckAndView)
{
    // No run has used this file before, so whatever is found in it later comes from the seeding or
    // from the install script.
    const QString file = m_dir.filePath(QStringLiteral("shop.db"));
    const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/app/fixtures/shop/shop_install.sql");
    // The script runs as SYSTEM, while the checks below log in as SHOP, an account that must
    // therefore exist once it has finished.
    const clitest::CliRun r = clitest::Capture({QStringLiteral("sql"),
        QStringLiteral("SYSTEM/MANAGER@LOCAL:") + file, QStringLiteral("-f"), script});
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("SHOP installed.")));

    // This is a session of its own, so it sees only what the script committed.
    engine::LocalSession s;
    s.login(file, QStringLiteral("SHOP"), QStringLiteral("SHOP"));
    // Keys and checks, by kind, as the scripts declare them (NOT NULL checks aside).
    EXPECT_EQ(
        rowsOf(s,
            QStringLiteral("SELECT constraint_type, count(*) FROM user_constraints WHERE constraint_name NOT "
                           "LIKE 'SYS%' GROUP BY constraint_type ORDER BY 1")),
        (QStringList {
            QStringLiteral("C|4"), QStringLiteral("P|7"), QStringLiteral("R|9"), QStringLiteral("U|4")}));
    // USER_INDEXES also lists the indexes that enforce primary and unique keys, so the count
    // covers those as well as the ones created by name.
    EXPECT_EQ(
        rowsOf(s, QStringLiteral("SELECT count(*) FROM user_indexes")), QStringList {QStringLiteral("16")});
    EXPECT_EQ(rowsOf(s, QStringLiteral("SELECT view_name FROM user_views ORDER BY 1")),
        (QStringList {QStringLiteral("CUSTOMER_ORDER_PRODUCTS"), QStringLiteral("PRODUCT_CATALOGUE"),
            QStringLiteral("PRODUCT_SIZES"), QStringLiteral("STORE_ORDERS")}));
    // The kind of identity matters further down: INVENTORY is ALWAYS and refuses an explicit id,
    // while the BY DEFAULT tables accept one.
    EXPECT_EQ(
        rowsOf(
            s, QStringLiteral("SELECT table_name, generation_type FROM user_tab_identity_cols ORDER BY 1")),
        (QStringList {QStringLiteral("CUSTOMERS|BY DEFAULT"), QStringLiteral("INVENTORY|ALWAYS"),
            QStringLiteral("ORDERS|BY DEFAULT"), QStringLiteral("PRODUCTS|BY DEFAULT"),
            QStringLiteral("SHIPMENTS|BY DEFAULT"), QStringLiteral("STORES|BY DEFAULT")}));

    // The views read the rows loaded.
    EXPECT_EQ(
        rowsOf(
            s, QStringLiteral("SELECT order_id, order_total, items FROM customer_order_products ORDER BY 1")),
        (QStringList {QStringLiteral("1|66.95|Wool Jumper, Socks"), QStringLiteral("2|89.5|Rain Coat"),
            QStringLiteral("3|8.5|Socks")}));
    // Columns are joined by a bar and a null is empty, so GRAND TOTAL|||3 has neither store nor
    // status. The figures agree with each other: the stores give 1 + 2 and the statuses 1 + 1 + 1,
    // both 3.
    EXPECT_EQ(rowsOf(s,
                  QStringLiteral("SELECT total, store_name, order_status, order_count FROM store_orders "
                                 "WHERE total IS NOT NULL ORDER BY 1, 2, 3")),
        (QStringList {QStringLiteral("GRAND TOTAL|||3"), QStringLiteral("STATUS TOTAL||COMPLETE|1"),
            QStringLiteral("STATUS TOTAL||OPEN|1"), QStringLiteral("STATUS TOTAL||SHIPPED|1"),
            QStringLiteral("STORE TOTAL|Harbour Street||1"), QStringLiteral("STORE TOTAL|Online||2")}));
    EXPECT_EQ(
        rowsOf(s, QStringLiteral("SELECT product_name, colour, sizes FROM product_catalogue ORDER BY 1")),
        (QStringList {QStringLiteral("Rain Coat|Yellow|[\"M\",\"L\",\"XL\"]"),
            QStringLiteral("Socks|Grey|[\"M\"]"), QStringLiteral("Wool Jumper|Green|[\"S\",\"M\",\"L\"]")}));

    // The view turns each JSON array of sizes into numbered rows: ["M","L","XL"] of the Rain Coat
    // becomes 1 M, 2 L and 3 XL, in the order of the array.
    EXPECT_EQ(rowsOf(s,
                  QStringLiteral(
                      "SELECT product_name, size_no, size_code FROM product_sizes WHERE product_id IN (2, 3) "
                      "ORDER BY 1, 2")),
        (QStringList {QStringLiteral("Rain Coat|1|M"), QStringLiteral("Rain Coat|2|L"),
            QStringLiteral("Rain Coat|3|XL"), QStringLiteral("Socks|1|M")}));

    // The identities go on past the rows loaded, and every key and check holds.
    s.execute(
        QStringLiteral("INSERT INTO customers (email_address, full_name) VALUES ('dee@example.com', 'Dee')"));
    // An identity that had not moved past the loaded ids would have run into the primary key
    // instead of giving 4.
    EXPECT_EQ(rowsOf(s, QStringLiteral("SELECT customer_id FROM customers WHERE full_name = 'Dee'")),
        QStringList {QStringLiteral("4")});
    const struct
    {
        const char *sql;
        int code;
    } breaches[] = {
        {"INSERT INTO customers (email_address, full_name) VALUES ('ann.lee@example.com', 'Ann Again')", 1},
        {"INSERT INTO stores (store_name) VALUES ('Nowhere')", 2290},
        {"INSERT INTO products (product_name, product_details) VALUES ('Bad', UTL_RAW.CAST_TO_RAW('no "
         "json'))",
            2290},
        {"INSERT INTO orders (order_tms, customer_id, order_status, store_id) VALUES (SYSTIMESTAMP, 99, "
         "'OPEN', 1)",
            2291},
        {"INSERT INTO orders (order_tms, customer_id, order_status, store_id) VALUES (SYSTIMESTAMP, 1, "
         "'LOST', 1)",
            2290},
        {"INSERT INTO order_items (order_id, line_item_id, product_id, unit_price, quantity) VALUES (1, 1, "
         "2, 1, 1)",
            1},
        {"INSERT INTO order_items (order_id, line_item_id, product_id, unit_price, quantity) VALUES (1, 3, "
         "1, 1, 1)",
            1},
        {"INSERT INTO inventory (inventory_id, store_id, product_id, product_inventory) VALUES (9, 2, 1, 1)",
            32795},
        {"INSERT INTO inventory (store_id, product_id, product_inventory) VALUES (1, 1, 1)", 1},
        {"DELETE FROM customers WHERE customer_id = 1", 2292},
        {"UPDATE order_items SET line_total = 0", 54017},
    };
    // A failed statement undoes only its own work, so the transaction stays usable and the cases
    // do not depend on each other.
    for (const auto &b : breaches) {
        SCOPED_TRACE(b.sql);
        EXPECT_EQ(failureOf(s, QString::fromLatin1(b.sql)), b.code);
    }
    // Takes back the customer Dee, which was never committed.
    s.rollback();
}

} // namespace
