// Partitionings beyond plain range, list and hash: interval partitions that rows bring, composite
// partitioning with a subpartition template, and partitioning by reference and by system, as the
// dictionary shows them.
#include "DdlSessionTest.h"

#include <gtest/gtest.h>

namespace {

// Creates tables with interval, composite, reference and system partitioning and compares what the
// dictionary views report with expected row texts. Rows are then inserted or updated where they
// should add partitions or be refused. Cells of a row are joined by '|', and a null shows as an
// empty cell. Tables of statement and error code cover the definitions that must be refused.
class PartitionDdl : public DdlSessionTest
{
protected:
    // Gives one text per partition in position order, as name|bound|position|interval|subpartition
    // count. The table name is compared as it stands, so callers pass it in upper case, the way
    // the dictionary keeps unquoted names.
    QStringList partitions(const char *table)
    {
        return rows(QStringLiteral(
            "select partition_name, high_value, partition_position, interval, subpartition_count "
            "from user_tab_partitions where table_name = '%1' order by partition_position")
                        .arg(QLatin1String(table)));
    }
};

TEST_F(PartitionDdl, RowsPastTheRangeAddIntervalPartitions)
{
    run(QStringLiteral("create table t_iv (id number, d date) partition by range (d) interval "
                       "(numtoyminterval(1,'MONTH')) (partition p0 values less than (date '2020-01-01'))"));
    // The count reads 1048575 although p0 is the one partition so far, so it can't serve to count
    // the partitions that exist.
    EXPECT_EQ(rows(QStringLiteral("select partitioning_type, interval, partition_count from user_part_tables "
                                  "where table_name = 'T_IV'")),
        QStringList {QStringLiteral("RANGE|numtoyminterval(1,'MONTH')|1048575")});
    // March 15 lies past p0 and brings the partition that ends on April 1. The 2019 row after it
    // fits p0 and adds nothing.
    run(QStringLiteral("insert into t_iv values (1, date '2020-03-15')"));
    run(QStringLiteral("insert into t_iv values (2, date '2019-03-15')"));
    // Levels 1 and 2 give January 2 and 3, which share one new partition ending on February 1. It
    // is made after the April one but must be listed before it.
    run(QStringLiteral(
        "insert into t_iv select level, date '2020-01-01' + level from dual connect by level < 3"));
    // Bounds are exclusive, so March 1 belongs to the partition ending on April 1, which already
    // exists.
    run(QStringLiteral("insert into t_iv values (3, date '2020-03-01')"));
    const QString feb = QStringLiteral(
        "TO_DATE(' 2020-02-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS', 'NLS_CALENDAR=GREGORIAN')");
    const QString apr = QStringLiteral(
        "TO_DATE(' 2020-04-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS', 'NLS_CALENDAR=GREGORIAN')");
    QStringList got = partitions("T_IV");
    // p0, February and April make three; no row fell in February, so no partition ends on March 1.
    // ASSERT stops here on a wrong size, before the indexing below.
    ASSERT_EQ(got.size(), 3);
    // p0 keeps its bound as the CREATE wrote it, while partitions brought by rows show theirs as a
    // full TO_DATE call.
    EXPECT_EQ(got[0], QStringLiteral("P0|date '2020-01-01'|1|NO|0"));
    // Named as Oracle names them, placed by their bounds whatever order the rows came in.
    EXPECT_TRUE(got[1].startsWith(QStringLiteral("SYS_P"))) << got[1].toStdString();
    EXPECT_TRUE(got[1].endsWith(QLatin1Char('|') + feb + QStringLiteral("|2|YES|0"))) << got[1].toStdString();
    EXPECT_TRUE(got[2].endsWith(QLatin1Char('|') + apr + QStringLiteral("|3|YES|0"))) << got[2].toStdString();
    // An update that moves a row past the last bound adds its partition too.
    run(QStringLiteral("update t_iv set d = date '2021-01-10' where id = 2"));
    // Two rows have id 2, one from the VALUES insert and one from level 2 of the select. Both move
    // to January 2021 and share a single new partition.
    EXPECT_EQ(partitions("T_IV").size(), 4);
    // Numbers step by the number, and added partitions take the subpartition template.
    run(QStringLiteral(
        "create table t_ivn (id number) partition by range (id) interval (10) subpartition by hash (id) "
        "subpartition template (subpartition a, subpartition b) (partition p0 values less than (100))"));
    // The values are 102, 109, 116 and 123. The first two fall below 110, the others below 120 and
    // 130, so three partitions join p0.
    run(QStringLiteral("insert into t_ivn select 95 + level * 7 from dual connect by level < 5"));
    got = partitions("T_IVN");
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0], QStringLiteral("P0|100|1|NO|2"));
    EXPECT_TRUE(got[1].endsWith(QStringLiteral("|110|2|YES|2"))) << got[1].toStdString();
    EXPECT_TRUE(got[3].endsWith(QStringLiteral("|130|4|YES|2"))) << got[3].toStdString();
    // Three added partitions with two subpartitions each give 6. The two under p0 don't count, as
    // their names aren't generated.
    EXPECT_EQ(
        rows(QStringLiteral("select count(*) from user_tab_subpartitions where table_name = 'T_IVN' and "
                            "subpartition_name like 'SYS_SUBP%'")),
        QStringList {QStringLiteral("6")});
}

TEST_F(PartitionDdl, WrongIntervalsAreRefused)
{
    struct Case
    {
        const char *sql;
        int code;
    };
    // Code 14752 stands for an interval that doesn't suit the key: a number for a date, months for
    // a number, or 'DAY', which numtoyminterval doesn't take. A MAXVALUE bound leaves nothing
    // above it to add (14761), and an interval allows one key column (14750). The cases can share
    // a table name because no table should result.
    const Case cases[] = {
        {"create table t_ivx (d date) partition by range (d) interval (10) (partition p0 values less than "
         "(date "
         "'2020-01-01'))",
            14752},
        {"create table t_ivx (n number) partition by range (n) interval (numtoyminterval(1,'MONTH')) "
         "(partition p0 "
         "values less than (10))",
            14752},
        {"create table t_ivx (n number) partition by range (n) interval (10) (partition p0 values less than "
         "(maxvalue))",
            14761},
        {"create table t_ivx (n number, m number) partition by range (n, m) interval (10) (partition p0 "
         "values less "
         "than (10, 10))",
            14750},
        {"create table t_ivx (d date) partition by range (d) interval (numtoyminterval(1,'DAY')) (partition "
         "p0 values "
         "less than (date '2020-01-01'))",
            14752},
    };
    for (const Case &c : cases) {
        // Adds the statement to a failure message, since the cases share one EXPECT line.
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorOf(QString::fromLatin1(c.sql)), c.code);
    }
}

TEST_F(PartitionDdl, CompositeRangeRangeKeepsItsTemplate)
{
    run(QStringLiteral(
        "create table t_rr (id number, d number) partition by range (id) subpartition by range (d) "
        "subpartition template (subpartition lo values less than (5), subpartition hi values less than "
        "(maxvalue) tablespace users) (partition p1 values less than (10), partition p2 values less than "
        "(20))"));
    EXPECT_EQ(
        rows(QStringLiteral("select partitioning_type, subpartitioning_type, def_subpartition_count from "
                            "user_part_tables where table_name = 'T_RR'")),
        QStringList {QStringLiteral("RANGE|RANGE|2")});
    // A template entry without a tablespace shows an empty cell, and the names here lack the
    // partition prefix.
    EXPECT_EQ(rows(QStringLiteral(
                  "select subpartition_name, subpartition_position, high_bound, tablespace_name from "
                  "user_subpartition_templates where table_name = 'T_RR' order by 2")),
        (QStringList {QStringLiteral("LO|1|5|"), QStringLiteral("HI|2|MAXVALUE|USERS")}));
    // The template is applied to both partitions, giving four subpartitions named
    // partition_template with the same bounds under each.
    EXPECT_EQ(rows(QStringLiteral(
                  "select partition_name, subpartition_name, high_value from user_tab_subpartitions "
                  "where table_name = 'T_RR' order by partition_name, subpartition_position")),
        (QStringList {QStringLiteral("P1|P1_LO|5"), QStringLiteral("P1|P1_HI|MAXVALUE"),
            QStringLiteral("P2|P2_LO|5"), QStringLiteral("P2|P2_HI|MAXVALUE")}));
}

TEST_F(PartitionDdl, ReferencePartitioningFollowsTheParent)
{
    run(QStringLiteral(
        "create table t_par (id number primary key, r varchar2(1)) partition by list (r) (partition pa "
        "values ('A'), partition pb values (default))"));
    // The foreign key names no column of t_par, so it refers to the primary key. pid has to be NOT
    // NULL, as the first refused case below shows.
    run(QStringLiteral(
        "create table t_chi (id number, pid number not null, constraint t_chi_fk foreign key (pid) "
        "references t_par) partition by reference (t_chi_fk)"));
    EXPECT_EQ(rows(QStringLiteral("select partitioning_type, ref_ptn_constraint_name, partition_count from "
                                  "user_part_tables where table_name = 'T_CHI'")),
        QStringList {QStringLiteral("REFERENCE|T_CHI_FK|2")});
    // Without a partition list the child takes the parent's partition names, and its bounds are
    // empty because the parent decides the placement.
    EXPECT_EQ(
        partitions("T_CHI"), (QStringList {QStringLiteral("PA||1|NO|0"), QStringLiteral("PB||2|NO|0")}));
    // A list may rename the partitions, one entry for each partition of the parent.
    run(QStringLiteral(
        "create table t_chi2 (id number, pid number not null, constraint t_chi2_fk foreign key (pid) "
        "references t_par) partition by reference (t_chi2_fk) (partition c1, partition c2)"));
    EXPECT_EQ(
        partitions("T_CHI2"), (QStringList {QStringLiteral("C1||1|NO|0"), QStringLiteral("C2||2|NO|0")}));
    // An unpartitioned parent, needed for the 14653 case.
    run(QStringLiteral("create table t_plain (id number primary key)"));
    struct Case
    {
        const char *sql;
        int code;
    };
    // In order: a nullable foreign key column, a constraint name that doesn't exist, a parent
    // without partitions, and one partition listed where the parent has two.
    const Case cases[] = {
        {"create table t_chix (pid number, constraint t_chix_fk foreign key (pid) references t_par) "
         "partition by "
         "reference (t_chix_fk)",
            14652},
        {"create table t_chix (pid number not null, constraint t_chix_fk foreign key (pid) references t_par) "
         "partition "
         "by reference (nosuch_fk)",
            14655},
        {"create table t_chix (pid number not null, constraint t_chix_fk foreign key (pid) references "
         "t_plain) "
         "partition by reference (t_chix_fk)",
            14653},
        {"create table t_chix (pid number not null, constraint t_chix_fk foreign key (pid) references t_par) "
         "partition "
         "by reference (t_chix_fk) (partition only_one)",
            14654},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorOf(QString::fromLatin1(c.sql)), c.code);
    }
    run(QStringLiteral("insert into t_par values (1, 'A')"));
    run(QStringLiteral("insert into t_chi values (10, 1)"));
    // Parent 1 exists and parent 2 doesn't, so the missing parent is reported as a plain foreign
    // key violation.
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_chi values (11, 2)")), 2291);
}

TEST_F(PartitionDdl, SystemPartitioningHasPartitionsWithoutBounds)
{
    run(QStringLiteral(
        "create table t_sys (id number) partition by system (partition a tablespace users, partition b)"));
    run(QStringLiteral("create table t_sys3 (id number) partition by system partitions 3"));
    // System partitioning has no key columns, hence the 0; both the named list and the bare number
    // set the partition count.
    EXPECT_EQ(rows(QStringLiteral(
                  "select table_name, partitioning_type, partition_count, partitioning_key_count from "
                  "user_part_tables where table_name like 'T_SYS%' order by 1")),
        (QStringList {QStringLiteral("T_SYS|SYSTEM|2|0"), QStringLiteral("T_SYS3|SYSTEM|3|0")}));
    EXPECT_EQ(partitions("T_SYS"), (QStringList {QStringLiteral("A||1|NO|0"), QStringLiteral("B||2|NO|0")}));
    // Oracle takes rows only into a partition the statement names.
    EXPECT_EQ(errorOf(QStringLiteral("insert into t_sys values (1)")), 14701);
}

} // namespace
