// DROP USER ... CASCADE takes every object of the user: its stored code, types, triggers and
// clusters as well as its tables, views, sequences and synonyms; without CASCADE it is refused
// while the user has any.
#include "DdlSessionTest.h"

namespace {

class DropUserCascade : public DdlSessionTest
{
};

TEST_F(DropUserCascade, TakesCodeTypesTriggersAndClusters)
{
    engine::LocalSession system;
    system.login(
        m_dir.filePath(QStringLiteral("local.db")), QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    system.execute(
        QStringLiteral("CREATE USER DU IDENTIFIED BY du DEFAULT TABLESPACE USERS QUOTA UNLIMITED ON USERS"));
    system.execute(QStringLiteral("GRANT CONNECT, RESOURCE TO DU"));
    engine::LocalSession du;
    du.login(m_dir.filePath(QStringLiteral("local.db")), QStringLiteral("DU"), QStringLiteral("DU"));
    for (const char *sql : {
             "CREATE OR REPLACE TYPE DU_T AS OBJECT (a NUMBER)",
             "CREATE OR REPLACE PROCEDURE DU_P IS\nBEGIN\n  NULL;\nEND;",
             "CREATE OR REPLACE PACKAGE DU_K AS\n  n NUMBER;\nEND;",
             "CREATE OR REPLACE PACKAGE BODY DU_K AS\nEND;",
             "CREATE CLUSTER DU_C (K NUMBER) SIZE 256",
             "CREATE INDEX DU_C_IX ON CLUSTER DU_C",
             "CREATE TABLE DU_IN_C (K NUMBER, V VARCHAR2(10)) CLUSTER DU_C (K)",
             "CREATE TABLE DU_TAB (ID NUMBER)",
             "CREATE OR REPLACE TRIGGER DU_TRG BEFORE INSERT ON DU_TAB\nBEGIN\n  NULL;\nEND;",
         })
        du.execute(QString::fromLatin1(sql));
    const QString objects
        = QStringLiteral("SELECT object_type || ' ' || object_name FROM dba_objects WHERE owner = "
                         "'DU' ORDER BY 1");
    ASSERT_EQ(rowsOf(system, objects).size(), 9);

    // Code alone is enough to need CASCADE.
    system.execute(QStringLiteral("DROP TABLE DU.DU_TAB"));
    system.execute(QStringLiteral("DROP CLUSTER DU.DU_C INCLUDING TABLES"));
    try {
        system.execute(QStringLiteral("DROP USER DU"));
        FAIL() << "DROP USER without CASCADE";
    } catch (const engine::EngineError &e) {
        EXPECT_EQ(e.code(), 1922);
    }
    EXPECT_EQ(rowsOf(system, objects).size(), 4); // the type, the procedure and the package with its body

    system.execute(QStringLiteral("DROP USER DU CASCADE"));
    EXPECT_TRUE(rowsOf(system, objects).isEmpty());
    EXPECT_TRUE(rowsOf(system, QStringLiteral("SELECT name FROM dba_source WHERE owner = 'DU'")).isEmpty());
    EXPECT_TRUE(
        rowsOf(system, QStringLiteral("SELECT type_name FROM dba_types WHERE owner = 'DU'")).isEmpty());

    // A user made again under the same name starts empty.
    system.execute(QStringLiteral("CREATE USER DU IDENTIFIED BY du"));
    EXPECT_TRUE(rowsOf(system, objects).isEmpty());
}

TEST_F(DropUserCascade, ClustersWithTheirTablesGoToo)
{
    engine::LocalSession system;
    system.login(
        m_dir.filePath(QStringLiteral("local.db")), QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    system.execute(QStringLiteral("DROP USER SCOTT CASCADE"));
    EXPECT_TRUE(rowsOf(system, QStringLiteral("SELECT object_name FROM dba_objects WHERE owner = 'SCOTT'"))
                    .isEmpty());
    EXPECT_TRUE(rowsOf(system, QStringLiteral("SELECT cluster_name FROM dba_clusters WHERE owner = 'SCOTT'"))
                    .isEmpty());
}

} // namespace
