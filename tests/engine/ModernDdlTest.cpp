// The DDL that install scripts send: keys added in lists by ALTER TABLE ADD ( ... ), and what
// the dictionary then shows of them.
#include "DdlSessionTest.h"

// Checks on two related tables that keys added through ALTER TABLE ADD lists appear in the
// dictionary and are enforced on rows. The statements build on each other: the key of regions has
// to exist before the foreign key of countries can point at it, and the rows come after the
// constraints they try. A third table shows that a list is made whole or not at all.
class ModernDdl : public DdlSessionTest
{
};

TEST_F(ModernDdl, ConstraintListsOfAlterTableAddAreAllMade)
{
    run(QStringLiteral("CREATE TABLE regions (region_id NUMBER CONSTRAINT region_id_nn NOT NULL, region_name "
                       "VARCHAR2(25))"));
    // This index already has the name and the column of the primary key added next, so that key
    // has to be accepted beside it.
    run(QStringLiteral("CREATE UNIQUE INDEX reg_id_pk ON regions (region_id)"));
    run(QStringLiteral("ALTER TABLE regions ADD ( CONSTRAINT reg_id_pk PRIMARY KEY (region_id) )"));
    run(QStringLiteral(
        "CREATE TABLE countries (country_id CHAR(2) NOT NULL, country_name VARCHAR2(40), region_id NUMBER)"));
    run(QStringLiteral("ALTER TABLE countries ADD ( CONSTRAINT country_pk PRIMARY KEY (country_id), "
                       "CONSTRAINT countr_reg_fk "
                       "FOREIGN KEY (region_id) REFERENCES regions (region_id), CONSTRAINT country_name_u "
                       "UNIQUE (country_name), "
                       "CONSTRAINT country_id_c CHECK (country_id = upper(country_id)) )"));
    // Columns and constraints in one list: the columns first, then the keys over them.
    run(QStringLiteral(
        "ALTER TABLE countries ADD ( CONSTRAINT country_code_u UNIQUE (iso_code), iso_code CHAR(3) )"));
    // The SYS filter drops the generated name of the NOT NULL on country_id. COUNTR_REG_FK sorts
    // last because '_' comes after 'Y'.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT owner, constraint_name, constraint_type, r_constraint_name FROM user_constraints "
                  "WHERE table_name = 'COUNTRIES' AND constraint_name NOT LIKE 'SYS%' ORDER BY 2")),
        (QStringList {QStringLiteral("SCOTT|COUNTRY_CODE_U|U|"), QStringLiteral("SCOTT|COUNTRY_ID_C|C|"),
            QStringLiteral("SCOTT|COUNTRY_NAME_U|U|"), QStringLiteral("SCOTT|COUNTRY_PK|P|"),
            QStringLiteral("SCOTT|COUNTR_REG_FK|R|REG_ID_PK")}));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT owner, column_name FROM user_cons_columns WHERE constraint_name = 'REG_ID_PK'")),
        QStringList {QStringLiteral("SCOTT|REGION_ID")});
    // And they hold.
    run(QStringLiteral("INSERT INTO regions VALUES (1, 'Europe')"));
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO regions VALUES (1, 'Europe')")), 1);
    // 'XX' passes the upper-case check and region 9 has no parent row, so the foreign key alone
    // objects.
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO countries VALUES ('XX', 'Nowhere', 9, NULL)")), 2291);
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO countries VALUES ('xx', 'Nowhere', 1, NULL)")), 2290);
    run(QStringLiteral("INSERT INTO countries VALUES ('BE', 'Belgium', 1, 'BEL')"));
    // The key is new but the name repeats, which breaks country_name_u; the next row repeats only
    // the code BEL.
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO countries VALUES ('BX', 'Belgium', 1, NULL)")), 1);
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO countries VALUES ('BX', 'Bx', 1, 'BEL')")), 1);
    // A failing key of the list leaves none of the list behind.
    run(QStringLiteral("CREATE TABLE pairs (a NUMBER, b NUMBER)"));
    run(QStringLiteral("INSERT INTO pairs VALUES (1, 1)"));
    run(QStringLiteral("INSERT INTO pairs VALUES (1, 2)"));
    // Column b holds 1 and 2, so its key could be made; a holds 1 twice and fails with 2299.
    EXPECT_EQ(
        errorOf(QStringLiteral(
            "ALTER TABLE pairs ADD ( CONSTRAINT pairs_b_u UNIQUE (b), CONSTRAINT pairs_a_u UNIQUE (a) )")),
        2299);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM user_constraints WHERE table_name = 'PAIRS'")),
        QStringList {QStringLiteral("0")});
}
