// Clusters: the list queries, the CREATE CLUSTER script, and a round trip on LOCAL of an index
// cluster with its index and a hash cluster, compared through the dictionary.
#include "model/OraCluster.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

TEST(ClusterScript, QueriesAndGolden)
{
    // An empty cluster type leaves the cluster_type condition out. The double space before "where"
    // belongs to the expected text.
    EXPECT_EQ(GetClusterListQuery(QStringLiteral("SCOTT"), QString()),
        QStringLiteral("SELECT * FROM sys.all_clusters  where OWNER = 'SCOTT'"));
    EXPECT_EQ(GetClusterListQuery(QStringLiteral("SCOTT"), QStringLiteral("HASH")),
        QStringLiteral("SELECT * FROM sys.all_clusters  where OWNER = 'SCOTT' and cluster_type = 'HASH'"));
    EXPECT_EQ(GetClusterColumnsQuery(QStringLiteral("SCOTT"), QStringLiteral("C1")),
        QStringLiteral("SELECT * FROM sys.all_tab_columns WHERE owner = 'SCOTT'  and table_name = 'C1' ORDER "
                       "BY column_id"));

    // No session is set: the script comes from the fields alone, so this test needs no database.
    TCluster c;
    c.Owner = QStringLiteral("SCOTT");
    c.Name = QStringLiteral("C1");
    c.ClusterType = QStringLiteral("INDEX");
    c.KeySize = QStringLiteral("512");
    c.PhysicalAttributes.Tablespace = QStringLiteral("USERS");
    TColumn *k = c.Columns->Add();
    k->Name = QStringLiteral("DNO");
    k->DataType = QStringLiteral("NUMBER");
    k->Length = 2;
    k->Precision = 2;
    c.IndexNames << QStringLiteral("SCOTT.C1_IDX");
    // KeySize 512 becomes SIZE 512 and Precision 2 gives NUMBER(2). The entry in IndexNames adds a
    // second statement after the cluster's own semicolon, and lines end in CR LF.
    EXPECT_EQ(c.GetCreateScript(),
        QStringLiteral(
            "CREATE CLUSTER SCOTT.C1 (DNO NUMBER(2))\r\n   SIZE 512\r\n   TABLESPACE  USERS\r\n;\r\nCREATE "
            "INDEX SCOTT.C1_IDX ON CLUSTER SCOTT.C1;\r\n"));
}

// A fixture class of its own makes this a separate suite, which gets a fresh instance file from
// SetUpTestSuite.
class ClusterDb : public ModelTestDb
{
};

TEST_F(ClusterDb, RoundTrip)
{
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE CLUSTER RT_C (DNO NUMBER(2), CODE VARCHAR2(5)) SIZE 1024 TABLESPACE USERS;\n"
                  "CREATE INDEX RT_C_IDX ON CLUSTER RT_C;\n"
                  "CREATE CLUSTER RT_H (K NUMBER) HASHKEYS 100 SIZE 256;")),
        QString());
    // The escaped underscore is literal and the last one in 'RT\__' stands for one character, so
    // RT_C and RT_H match but RT_C_IDX does not. Rows are compared as ordered lists, hence the
    // order by where several are expected.
    const QStringList queries = {
        QStringLiteral(
            "select cluster_name, tablespace_name, key_size, cluster_type, hashkeys from all_clusters where "
            "owner = 'SCOTT' and cluster_name like 'RT\\_%' escape '\\' order by 1"),
        QStringLiteral(
            "select table_name, column_name, data_type, data_precision, data_length from all_tab_columns "
            "where owner = 'SCOTT' and table_name like 'RT\\__' escape '\\' order by 1, column_id"),
        QStringLiteral("select index_name, table_name, table_type from all_indexes where owner = 'SCOTT' and "
                       "table_name like 'RT\\__' escape '\\'"),
    };
    std::vector<QStringList> before;
    for (const QString &q : queries)
        before.push_back(rows(q));
    // Without this guard, empty snapshots would let the later comparisons pass with nothing
    // tested.
    ASSERT_EQ(before[0].size(), 2);
    QStringList scripts;
    for (const char *name : {"RT_C", "RT_H"}) {
        TCluster c;
        c.Session = session();
        c.Owner = QStringLiteral("SCOTT");
        c.Name = QString::fromLatin1(name);
        ASSERT_TRUE(c.Load()) << name;
        // The script has to be taken before the drop, because Load reads the cluster from the
        // dictionary.
        scripts << c.GetCreateScript();
        EXPECT_EQ(c.Drop(true), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    }
    // Proves that both clusters are gone; otherwise the final comparison could be reading the
    // originals.
    EXPECT_TRUE(rows(queries[0]).isEmpty());
    for (const QString &s : scripts)
        EXPECT_EQ(run(s), QString()) << s.toStdString();
    // The snapshots were pushed in the order of queries, so the same index pairs each query with
    // its earlier rows.
    for (qsizetype i = 0; i < queries.size(); ++i)
        EXPECT_EQ(rows(queries[i]), before[std::size_t(i)]) << queries[i].toStdString();
}

} // namespace
