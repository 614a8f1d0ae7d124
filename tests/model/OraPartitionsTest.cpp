// Partition lists: the partitioning clause written out in full for the layouts that matter, and
// the lists read back from a LOCAL instance.
#include "model/OraPartitions.h"

#include "common/TestSupport.h"
#include "model/ModelTestDb.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds partition lists in memory and compares the clause that TIndexPartitionList writes for
// them, then loads real lists from the dictionary. This helper makes a partition with one key
// column, whose bound repeats the partition's high value, and its result is handed over to a list
// through Add. List-wide settings such as kind, method and subpartition columns choose the
// clause's frame, while the partitions supply names, bounds and storage. Further tests cover
// lookup, deletion, dropped marks and clones, which share their partitions with the source list.
std::unique_ptr<TIndexPartition> partition(const QString &name, const QString &high, quint8 parentKind,
    const QString &tablespace = QStringLiteral("USERS"), const QString &key = QStringLiteral("ID"))
{
    auto p = std::make_unique<TIndexPartition>();
    p->Name = name;
    p->HighValue = high;
    p->ParentKind = parentKind;
    p->PhysicalAttributes.Tablespace = tablespace;
    p->AddKeyColumn({key, QString(), high});
    return p;
}

// One row of the layout table. The texts are plain literals, so the static array needs no QString
// construction; the test converts them when it runs.
struct ClauseCase
{
    const char *what;
    quint8 kind;
    quint8 method;
    bool isList;
    // Decides how hash partitions are written: "User Named" lists them by name, while "System
    // Named" gives their number and a STORE IN list.
    const char *naming;
    const char *subColumns;
    // The second partition gets none, so a single row shows a partition with subpartitions next to
    // one without.
    int subpartitionsOfFirst; // subpartitions given to the first partition
    bool dropFirst;
    const char *expected;
};

class PartitionClause : public ::testing::TestWithParam<ClauseCase>
{
};

// Builds the same two-partition list for each row, P1 then P2, and varies only what the row asks
// for. The whole clause is compared, including the blank lines and the comma between partitions.
TEST_P(PartitionClause, WritesTheClause)
{
    const ClauseCase &c = GetParam();
    TIndexPartitionList list;
    list.Kind = c.kind;
    list.Method = c.method;
    list.IsList = c.isList;
    list.PartitionNaming = QString::fromLatin1(c.naming);
    list.SubpartitionColumns = QString::fromLatin1(c.subColumns);
    const quint8 parent = c.kind;
    // The bounds have to suit the layout: value lists 'A', 'B' and DEFAULT for a list table, upper
    // limits 10 and MAXVALUE otherwise. A hash or local index clause leaves them out although they
    // are set.
    list.Add(partition(
        QStringLiteral("P1"), c.isList ? QStringLiteral("'A', 'B'") : QStringLiteral("10"), parent));
    list.Add(partition(
        QStringLiteral("P2"), c.isList ? QStringLiteral("DEFAULT") : QStringLiteral("MAXVALUE"), parent));
    // Names count from 1, so a count of 2 adds P1_S1 and P1_S2. The empty third value means that
    // the subpartitions have no bound of their own.
    for (int i = 0; i < c.subpartitionsOfFirst; ++i)
        list.Items(0)->AddSubpartition(
            {QStringLiteral("P1_S%1").arg(i + 1), QStringLiteral("USERS"), QString()});
    // The partition is marked and stays in the list; the clause must skip it and also drop the
    // comma that would have followed it.
    if (c.dropFirst)
        list.MarkDropped(QStringLiteral("P1"));
    EXPECT_EQ(list.GetPartitionClause(), QString::fromLatin1(c.expected)) << c.what;
}

// Some rows differ by a single setting, so that its effect stands out. With IsList set the clause
// says LIST even though the method is pmRange, and subpartition columns without a subpartition
// flag give HASH. One such hash subpartition is not written out, but two are. The comma follows
// the line end after a plain partition, and follows the closing parenthesis directly after a
// subpartition list.
const ClauseCase kClauses[] = {
    {"range table, two blanks before the bound's parenthesis", pkTable, pmRange, false, "User Named", "", 0,
        false,
        "\r\n PARTITION BY RANGE (ID)\r\n (\r\n"
        "   PARTITION P1 VALUES LESS THAN  (10)\r\n   TABLESPACE  USERS\r\n,\r\n"
        "   PARTITION P2 VALUES LESS THAN  (MAXVALUE)\r\n   TABLESPACE  USERS\r\n\r\n )"},
    {"list table", pkTable, pmRange, true, "User Named", "", 0, false,
        "\r\n PARTITION BY LIST (ID)\r\n (\r\n"
        "   PARTITION P1 VALUES  ('A', 'B')\r\n   TABLESPACE  USERS\r\n,\r\n"
        "   PARTITION P2 VALUES  (DEFAULT)\r\n   TABLESPACE  USERS\r\n\r\n )"},
    {"one subpartition is not listed", pkTable, pmRange, false, "User Named", "REGION", 1, false,
        "\r\n PARTITION BY RANGE (ID)\r\nSUBPARTITION BY HASH (REGION)\r\n (\r\n"
        "   PARTITION P1 VALUES LESS THAN  (10)\r\n   TABLESPACE  USERS\r\n,\r\n"
        "   PARTITION P2 VALUES LESS THAN  (MAXVALUE)\r\n   TABLESPACE  USERS\r\n\r\n )"},
    {"two subpartitions are", pkTable, pmRange, false, "User Named", "REGION", 2, false,
        "\r\n PARTITION BY RANGE (ID)\r\nSUBPARTITION BY HASH (REGION)\r\n (\r\n"
        "   PARTITION P1 VALUES LESS THAN  (10)\r\n   TABLESPACE  USERS\r\n\r\n    (\r\n"
        "       SUBPARTITION P1_S1  TABLESPACE USERS  ,\r\n       SUBPARTITION P1_S2  TABLESPACE USERS  \r\n "
        "   ),\r\n"
        "   PARTITION P2 VALUES LESS THAN  (MAXVALUE)\r\n   TABLESPACE  USERS\r\n\r\n )"},
    {"hash, named partitions", pkTable, pmHash, false, "User Named", "", 0, false,
        "\r\n PARTITION BY HASH (ID)\r\n (\r\n  PARTITION P1  TABLESPACE USERS,\r\n  PARTITION P2  "
        "TABLESPACE USERS\r\n )"},
    {"hash, system named: the number of partitions, then where they are stored", pkTable, pmHash, false,
        "System Named", "", 0, false,
        "\r\n PARTITION BY HASH (ID)\r\n PARTITIONS 2 STORE IN  (\r\n            USERS,\r\n            "
        "USERS\r\n )"},
    {"global range index", pkGlobalIndex, pmRange, false, "User Named", "", 0, false,
        "\r\n GLOBAL PARTITION BY RANGE (ID)\r\n (\r\n"
        "   PARTITION P1 VALUES LESS THAN  (10)\r\n   TABLESPACE  USERS\r\n,\r\n"
        "   PARTITION P2 VALUES LESS THAN  (MAXVALUE)\r\n   TABLESPACE  USERS\r\n\r\n )"},
    {"local index: names without bounds", pkLocalIndex, pmRange, false, "User Named", "", 0, false,
        "\r\nLOCAL \r\n (\r\n   PARTITION P1\r\n   TABLESPACE  USERS\r\n,\r\n   PARTITION P2\r\n   "
        "TABLESPACE  USERS\r\n\r\n )"},
    {"local index of a hash table, system named: STORE IN alone", pkLocalIndex, pmHash, false, "", "", 0,
        false, "\r\nLOCAL \r\n STORE IN  (\r\n            USERS,\r\n            USERS\r\n )"},
    {"a dropped partition leaves no stray comma", pkTable, pmRange, false, "User Named", "", 0, true,
        "\r\n PARTITION BY RANGE (ID)\r\n (\r\n   PARTITION P2 VALUES LESS THAN  (MAXVALUE)\r\n   TABLESPACE "
        " USERS\r\n\r\n )"},
};

// Each row becomes its own test, numbered by its position in the array, so inserting a row in the
// middle renumbers those after it. The text in what identifies a failing row more reliably.
INSTANTIATE_TEST_SUITE_P(Layouts, PartitionClause, ::testing::ValuesIn(kClauses));

// What Oracle named or made by itself stays out of the clause, and the subpartition method
// comes from the dictionary.
TEST(PartitionList, OracleNamesTemplatesAndSubpartitionMethods)
{
    struct Case
    {
        const char *what;
        // Changes the common starting list in place, so a row states only how it differs from two
        // user-named range partitions P1 and P2 in a table.
        std::function<void(TIndexPartitionList &)> set;
        // A fragment that must occur somewhere in the clause. It is chosen to reach past the
        // interesting spot, for example up to the comma or the closing parenthesis, so that
        // separators are checked too.
        const char *has;
    } cases[] = {
        {"range partitions Oracle named are written without names",
            [](TIndexPartitionList &l) { l.Items(0)->Name = QStringLiteral("SYS_P12"); },
            "   PARTITION VALUES LESS THAN  (10)\r\n   TABLESPACE  USERS\r\n,\r\n   PARTITION P2 "},
        {"hash partitions Oracle named are written as their number",
            [](TIndexPartitionList &l) {
                // Both partitions get system names here. The list is still set to user naming, so
                // it is the names that turn the output into PARTITIONS 2 with a STORE IN list.
                l.Method = pmHash;
                l.Items(0)->Name = QStringLiteral("SYS_P12");
                l.Items(1)->Name = QStringLiteral("SYS_P13");
            },
            "\r\n PARTITION BY HASH (ID)\r\n PARTITIONS 2 STORE IN  (\r\n            USERS,\r\n            "
            "USERS\r\n )"},
        {"quoted names", [](TIndexPartitionList &l) { l.Items(0)->Name = QStringLiteral("p one"); },
            "   PARTITION \"p one\" VALUES LESS THAN  (10)"},
        {"a hash subpartition template",
            [](TIndexPartitionList &l) {
                l.SubpartitionColumns = QStringLiteral("REGION");
                l.SubpartitionIsHash = true;
                // The template text goes between the parentheses as it stands, including its own
                // indentation and line ends.
                l.SubpartitionTemplate = QStringLiteral("  SUBPARTITION S1,\r\n  SUBPARTITION S2");
            },
            "SUBPARTITION BY HASH (REGION)\r\nSUBPARTITION TEMPLATE\r\n(\r\n  SUBPARTITION S1,\r\n  "
            "SUBPARTITION S2\r\n)"},
        {"range subpartitions with their bounds",
            [](TIndexPartitionList &l) {
                // The range flag replaces the default HASH. A single subpartition is written here,
                // unlike in the hash case, because its bound would otherwise be lost; with no
                // tablespace, nothing but two blanks follows the bound.
                l.SubpartitionColumns = QStringLiteral("D");
                l.SubpartitionIsRange = true;
                l.Items(0)->AddSubpartition({QStringLiteral("S1"), QString(), QStringLiteral("5")});
            },
            "SUBPARTITION BY RANGE (D)\r\n (\r\n   PARTITION P1 VALUES LESS THAN  (10)\r\n   TABLESPACE  "
            "USERS\r\n\r\n"
            "    (\r\n       SUBPARTITION S1 VALUES LESS THAN (5)  \r\n    )"},
        {"hash subpartitions Oracle named are written as their number",
            [](TIndexPartitionList &l) {
                // Two subpartitions with system names shrink to SUBPARTITIONS 2 after the
                // tablespace line, with the comma directly behind the number.
                l.SubpartitionColumns = QStringLiteral("REGION");
                l.Items(0)->AddSubpartition(
                    {QStringLiteral("SYS_SUBP1"), QStringLiteral("USERS"), QString()});
                l.Items(0)->AddSubpartition(
                    {QStringLiteral("SYS_SUBP2"), QStringLiteral("USERS"), QString()});
            },
            "   PARTITION P1 VALUES LESS THAN  (10)\r\n   TABLESPACE  USERS\r\n    SUBPARTITIONS 2,\r\n"},
        {"partitions an interval added are not part of the definition",
            [](TIndexPartitionList &l) {
                // P2 counts as created by the interval, so only P1 is written and no comma follows
                // it. Oracle creates such partitions itself as rows arrive.
                l.Interval = QStringLiteral("1000");
                l.Items(1)->IntervalAdded = true;
            },
            "INTERVAL (1000)\r\n (\r\n   PARTITION P1 VALUES LESS THAN  (10)\r\n   TABLESPACE  USERS\r\n\r\n "
            ")"},
    };
    for (const Case &c : cases) {
        TIndexPartitionList list;
        list.Kind = pkTable;
        list.Method = pmRange;
        list.PartitionNaming = UserNamedPartitions();
        list.Add(partition(QStringLiteral("P1"), QStringLiteral("10"), pkTable));
        list.Add(partition(QStringLiteral("P2"), QStringLiteral("MAXVALUE"), pkTable));
        // The change runs after both partitions are added, because several of the functions reach
        // into Items(0) or Items(1).
        c.set(list);
        const QString clause = list.GetPartitionClause();
        // A failed search for a fragment says little by itself, so the full clause is printed with
        // it.
        EXPECT_TRUE(clause.contains(QString::fromLatin1(c.has))) << c.what << "\n" << clause.toStdString();
    }
}

TEST(PartitionList, LoggingAndStorageOfAPartition)
{
    // The method is left unset, and the clause still comes out as RANGE.
    TIndexPartitionList list;
    list.Kind = pkTable;
    // An empty tablespace suppresses the TABLESPACE line, which leaves the logging, PCTFREE and
    // STORAGE lines to be checked. Of the storage settings, INITIAL alone is filled, so it is the
    // one line inside the parentheses.
    auto p = partition(QStringLiteral("P1"), QStringLiteral("100"), pkTable, QString());
    p->Logging = lmNoLogging;
    p->PhysicalAttributes.PctFree = QStringLiteral("20");
    p->PhysicalAttributes.InitialExtent = QStringLiteral("131072");
    // The list takes over the partition and p is empty afterwards, so its attributes must be set
    // before this call.
    list.Add(std::move(p));
    EXPECT_EQ(list.GetPartitionClause(),
        QStringLiteral("\r\n PARTITION BY RANGE (ID)\r\n (\r\n"
                       "   PARTITION P1 VALUES LESS THAN  (100)\r\n   NOLOGGING\r\n"
                       "   PCTFREE   20\r\n   STORAGE ( \r\n            INITIAL     131072\r\n"
                       "           )\r\n\r\n )"));
}

TEST(PartitionList, ListSubpartitionsAreWrittenWithTheirValues)
{
    TIndexPartitionList list;
    list.Kind = pkTable;
    list.SubpartitionColumns = QStringLiteral("REGION");
    list.SubpartitionIsList = true;
    list.Add(partition(QStringLiteral("P1"), QStringLiteral("10"), pkTable));
    // One subpartition per partition is enough to be listed here, since its values 'N' and DEFAULT
    // are part of the definition. Both partitions have one, which also shows the comma after the
    // first list and its absence after the last.
    list.Items(0)->AddSubpartition({QStringLiteral("P1_N"), QStringLiteral("USERS"), QStringLiteral("'N'")});
    list.Add(partition(QStringLiteral("P2"), QStringLiteral("MAXVALUE"), pkTable));
    list.Items(1)->AddSubpartition(
        {QStringLiteral("P2_ALL"), QStringLiteral("USERS"), QStringLiteral("DEFAULT")});
    EXPECT_EQ(list.GetPartitionClause(),
        QStringLiteral("\r\n PARTITION BY RANGE (ID)\r\nSUBPARTITION BY LIST (REGION)\r\n (\r\n"
                       "   PARTITION P1 VALUES LESS THAN  (10)\r\n   TABLESPACE  USERS\r\n\r\n    (\r\n"
                       "       SUBPARTITION P1_N VALUES ('N')  TABLESPACE USERS  \r\n    ),\r\n"
                       "   PARTITION P2 VALUES LESS THAN  (MAXVALUE)\r\n   TABLESPACE  USERS\r\n\r\n    (\r\n"
                       "       SUBPARTITION P2_ALL VALUES (DEFAULT)  TABLESPACE USERS  \r\n    )\r\n )"));
    // The flag has to survive cloning, or the copy would describe the subpartitions as HASH.
    EXPECT_TRUE(list.Clone()->SubpartitionIsList);
}

TEST(PartitionList, EmptyListWritesNothing)
{
    TIndexPartitionList list;
    list.Kind = pkTable;
    // With no partitions there is no key column to name, so even the PARTITION BY line is left
    // out.
    EXPECT_EQ(list.GetPartitionClause(), QString());
}

TEST(PartitionList, IndexOfDeleteAndMarkDropped)
{
    TIndexPartitionList list;
    list.Add(partition(QStringLiteral("P1"), QStringLiteral("1"), pkTable));
    list.Add(partition(QStringLiteral("P2"), QStringLiteral("2"), pkTable));
    // Positions start at 0 and the name must match in case: P2 is found at 1, while p2 gives -1.
    EXPECT_EQ(list.IndexOf(QStringLiteral("P2")), 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("p2")), -1);
    // An unknown name leaves both partitions unmarked and raises no error.
    list.MarkDropped(QStringLiteral("NONE"));
    EXPECT_FALSE(list.Items(0)->Dropped || list.Items(1)->Dropped);
    // Later partitions move up, so P2 is now at index 0.
    list.Delete(0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Name, QStringLiteral("P2"));
    list.Delete(5); // out of range: nothing
    EXPECT_EQ(list.Count(), 1);
}

TEST(PartitionList, CloneSharesThePartitionsAndOutlivesNothing)
{
    // Declared outside the block so that it lives on after the source list is destroyed at the
    // block's end.
    std::unique_ptr<TIndexPartitionList> clone;
    {
        TIndexPartitionList list;
        list.Kind = pkTable;
        list.Name = QStringLiteral("T");
        list.IsList = true;
        list.SubpartitionColumns = QStringLiteral("A,B");
        list.Add(partition(QStringLiteral("P1"), QStringLiteral("1"), pkTable));
        // The list's own settings are copied, but the partitions are the same objects. A mark set
        // through either list is therefore visible in both, and the partitions must stay alive as
        // long as one of the lists holds them.
        clone = list.Clone();
        clone->MarkDropped(QStringLiteral("P1"));
        EXPECT_TRUE(list.Items(0)->Dropped); // the editor's mark is seen through the source
        EXPECT_EQ(clone->Name, QStringLiteral("T"));
        EXPECT_TRUE(clone->IsList);
        EXPECT_EQ(clone->SubpartitionColumns, QStringLiteral("A,B"));
    }
    // The source is gone; the clone's partitions are still there.
    ASSERT_EQ(clone->Count(), 1);
    EXPECT_EQ(clone->Items(0)->Name, QStringLiteral("P1"));
}

class PartitionLoad : public ModelTestDb
{
};

TEST_F(PartitionLoad, RangeHashTableFromTheSeed)
{
    // Declared before the list, which keeps just the raw pointer, so the session is destroyed
    // after it.
    auto session = connect();
    TIndexPartitionList list;
    list.Session = session.get();
    list.Owner = QStringLiteral("SCOTT");
    list.Name = QStringLiteral("SALES_HISTORY");
    // Owner, name, kind and session must be in place before Load, which uses them to find the
    // partitions.
    list.Kind = pkTable;
    list.Load();
    // A wrong count stops the test here, before the fixed indexes 1 and 2 are used below.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.PartitionRows->recordCount(), 3);
    EXPECT_EQ(list.SubpartitionColumns, QStringLiteral("REGION"));
    const TIndexPartition &p = *list.Items(1);
    EXPECT_EQ(p.Name, QStringLiteral("SALES_2024"));
    // Position follows the dictionary and starts at 1, so the partition at index 1 has position 2.
    EXPECT_EQ(p.Position, 2);
    EXPECT_EQ(p.ParentKind, pkTable);
    EXPECT_EQ(p.PhysicalAttributes.Tablespace, QStringLiteral("USERS"));
    ASSERT_EQ(p.KeyColumnCount(), 1);
    EXPECT_EQ(p.KeyColumn(0).ColumnName, QStringLiteral("SALE_DATE"));
    // With a single key column, its bound is the partition's whole high value.
    EXPECT_EQ(p.KeyColumn(0).BoundValue, p.HighValue);
    // The bound is exclusive: SALES_2024 takes dates before 2025-01-01. Oracle stores it as a date
    // expression, so the test looks for the date inside the text.
    EXPECT_TRUE(p.HighValue.contains(QStringLiteral("2025-01-01"))) << p.HighValue.toStdString();
    EXPECT_EQ(p.SubpartitionCount(), 2);
    EXPECT_EQ(list.Items(2)->HighValue, QStringLiteral("MAXVALUE"));
}

TEST_F(PartitionLoad, LocalIndexPartitionsAndAMissingObject)
{
    auto session = connect();
    TIndexPartitionList list;
    list.Session = session.get();
    list.Owner = QStringLiteral("SCOTT");
    list.Name = QStringLiteral("SALES_HISTORY_DATE_IX");
    // The kind tells Load to look for an index's partitions, and each loaded partition carries it
    // on as its ParentKind. The partition names match those of the table, as with SALES_2023.
    list.Kind = pkLocalIndex;
    list.Load();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->ParentKind, pkLocalIndex);
    EXPECT_EQ(list.Items(0)->Name, QStringLiteral("SALES_2023"));

    // For EMP the load finds no partitions. The list stays empty without an error, and its clause
    // is empty too, so it adds nothing to a script.
    TIndexPartitionList none;
    none.Session = session.get();
    none.Owner = QStringLiteral("SCOTT");
    none.Name = QStringLiteral("EMP");
    none.Kind = pkTable;
    none.Load();
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.GetPartitionClause(), QString());
}

} // namespace
