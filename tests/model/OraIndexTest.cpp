// Indexes: CREATE and ALTER INDEX texts written out in full, indexes read back from a LOCAL
// instance (function-based, bitmap, local partitioned), and the actions run on it.
#include "model/OraIndex.h"

#include "common/TestSupport.h"
#include "model/ModelTestDb.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds TTableIndex objects on SCOTT.EMP with this helper and checks the texts of GetCreateScript
// and of the static GetAlterScript, which takes an old and a new index and writes statements for
// the differences. The IndexDb tests load indexes by Session, Owner and Name, or by table through
// TIndexList. They also run the texts with ExecuteCreate and ExecuteAlter and then read the
// dictionary again, so that the database and not the edited object has the last word. Messages and
// errors gather in ui until it is cleared.
std::unique_ptr<TTableIndex> index(const QString &name, const QStringList &columns)
{
    auto i = std::make_unique<TTableIndex>();
    i->Owner = QStringLiteral("SCOTT");
    i->Name = name;
    i->TableOwner = QStringLiteral("SCOTT");
    i->TableName = QStringLiteral("EMP");
    for (const QString &c : columns) {
        auto col = std::make_unique<TColumn>();
        col->Name = c;
        i->Columns->Add(std::move(col));
    }
    return i;
}

// UNIQUE or BITMAP would stand between the two blanks; with neither, both blanks stay. Logging at
// its default writes nothing, while an index that is not parallel says NOPARALLEL outright.
TEST(IndexScript, PlainIndexHasTwoBlanksBetweenCreateAndIndex)
{
    auto i = index(QStringLiteral("EMP_X"), {QStringLiteral("ENAME"), QStringLiteral("JOB")});
    EXPECT_EQ(i->GetCreateScript(),
        QStringLiteral("CREATE  INDEX SCOTT.EMP_X\r\n   ON SCOTT.EMP (ENAME,JOB)\r\n   NOPARALLEL;"));
}

TEST(IndexScript, EveryAttributeInItsPlace)
{
    auto i = index(QStringLiteral("EMP_X"), {QStringLiteral("ENAME")});
    i->IsUnique = true;
    i->Bitmap = true; // unique wins
    i->Logging = lmNoLogging;
    i->ComputeStatistics = true;
    i->Degree = QStringLiteral("4");
    i->Instances = QStringLiteral("1");
    // With this flag set, INSTANCES 1 is written too, though a value of 1 does not by itself count
    // as parallel.
    i->Parallel = true;
    i->Compress = true;
    i->PrefixLength = 1;
    i->NoSort = true;
    i->Reverse = true;
    i->PhysicalAttributes.Tablespace = QStringLiteral("USERS");
    EXPECT_EQ(i->GetCreateScript(),
        QStringLiteral("CREATE UNIQUE INDEX SCOTT.EMP_X\r\n   ON SCOTT.EMP (ENAME)\r\n"
                       "   NOLOGGING\r\n   COMPUTE STATISTICS\r\n"
                       "   PARALLEL( DEGREE 4   INSTANCES 1 ) \r\n   COMPRESS 1\r\n"
                       "   NOSORT \r\n   REVERSE \r\n   TABLESPACE  USERS\r\n;"));
}

TEST(IndexScript, BitmapAndFunctionExpression)
{
    // A name like SYS_NC00009$ is what Oracle gives the hidden column behind a function-based key.
    // The script must write Expression in its place, as the hidden name means nothing when the
    // index is made anew.
    auto i = index(QStringLiteral("EMP_B"), {QStringLiteral("SYS_NC00009$")});
    i->Bitmap = true;
    i->FunctionBased = true;
    i->Expression = QStringLiteral("UPPER(ENAME)");
    i->Logging = lmLogging;
    EXPECT_EQ(i->GetCreateScript(),
        QStringLiteral("CREATE BITMAP INDEX SCOTT.EMP_B\r\n   ON SCOTT.EMP (UPPER(ENAME))\r\n   LOGGING\r\n  "
                       " NOPARALLEL;"));
}

TEST(IndexScript, ParallelValues)
{
    // One value that asks for parallel work is enough, as in 4/1. Empty, 0 and 1 do not ask for
    // it, DEFAULT does, and blanks around a value are ignored, so a 1 with a leading blank is
    // still 1.
    struct Case
    {
        const char *degree, *instances;
        bool parallel;
    } cases[] = {{"1", "1", false}, {"0", "", false}, {"", "", false}, {"4", "1", true},
        {"DEFAULT", "DEFAULT", true}, {" 1", "1 ", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsParallelValue(QString::fromLatin1(c.degree))
                || IsParallelValue(QString::fromLatin1(c.instances)),
            c.parallel)
            << c.degree << "/" << c.instances;
    // DEGREE DEFAULT is written back as the dictionary gives it.
    auto i = index(QStringLiteral("EMP_P"), {QStringLiteral("SAL")});
    i->Degree = QStringLiteral("DEFAULT");
    i->Instances = QStringLiteral("DEFAULT");
    i->Parallel = true;
    EXPECT_EQ(i->GetCreateScript(),
        QStringLiteral("CREATE  INDEX SCOTT.EMP_P\r\n   ON SCOTT.EMP (SAL)\r\n   PARALLEL( DEGREE DEFAULT   "
                       "INSTANCES DEFAULT ) ;"));
}

// A function-based key is the typed expression once, however many columns it reads.
TEST(IndexScript, ExpressionOverSeveralColumnsWrittenOnce)
{
    auto i = index(QStringLiteral("EMP_F"), {QStringLiteral("ENAME"), QStringLiteral("JOB")});
    i->FunctionBased = true;
    i->Expression = QStringLiteral("ENAME || JOB");
    EXPECT_EQ(i->GetCreateScript(),
        QStringLiteral("CREATE  INDEX SCOTT.EMP_F\r\n   ON SCOTT.EMP (ENAME || JOB)\r\n   NOPARALLEL;"));
}

// Oracle refuses DEGREE 0 and INSTANCES 0: they are left out, and a clause without either is the
// bare PARALLEL.
TEST(IndexScript, ZeroDegreeAndInstancesLeftOut)
{
    struct TCase
    {
        // An empty Alter marks the cases in which GetAlterScript may not produce a PARALLEL
        // clause.
        const char *Degree, *Instances, *Create, *Alter;
    } cases[] = {
        {"0", "0", "   PARALLEL;", ""},
        {"", "", "   PARALLEL;", ""},
        {"4", "0", "   PARALLEL( DEGREE 4 ) ;", " PARALLEL ( DEGREE 4 );\r\n"},
        {"0", "2", "   PARALLEL( INSTANCES 2 ) ;", " PARALLEL ( INSTANCES 2 );\r\n"},
        {"2", "3", "   PARALLEL( DEGREE 2   INSTANCES 3 ) ;", " PARALLEL ( DEGREE 2 INSTANCES 3 );\r\n"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Create);
        auto i = index(QStringLiteral("EMP_P"), {QStringLiteral("SAL")});
        // With Parallel set the clause is written even when neither number is usable: 0/0 gives
        // the bare PARALLEL, whereas 4/0 gives DEGREE 4 alone.
        i->Parallel = true;
        i->Degree = QLatin1String(c.Degree);
        i->Instances = QLatin1String(c.Instances);
        EXPECT_EQ(i->GetCreateScript(),
            QStringLiteral("CREATE  INDEX SCOTT.EMP_P\r\n   ON SCOTT.EMP (SAL)\r\n")
                + QLatin1String(c.Create));
        auto o = index(QStringLiteral("EMP_P"), {QStringLiteral("SAL")});
        // The old index is serial, so a new degree of 4, 2 or even 0 counts as a change. For 0/2
        // that leads to PARALLEL ( INSTANCES 2 ), with the degree left out.
        o->Degree = QStringLiteral("1");
        const QString alter = TTableIndex::GetAlterScript(*o, *i);
        // Looks at the first character, that is, whether a text is expected at all. ALTER spaces
        // its clause differently from CREATE, with a blank before the parenthesis and one blank,
        // not three, between the two values.
        if (*c.Alter)
            EXPECT_EQ(alter, QStringLiteral("ALTER INDEX SCOTT.EMP_P\r\n") + QLatin1String(c.Alter));
        else // nothing asks for parallel work
            EXPECT_TRUE(alter.isEmpty() || alter.contains(QStringLiteral("NOPARALLEL")))
                << alter.toStdString();
    }
}

// The partitions an editor adds carry no parent kind of their own: the index's kind decides.
TEST(IndexScript, PartitionClauseOfEditedIndexes)
{
    // The bound goes both into HighValue and into the key column SAL, and the name is given even
    // where the script will not write it.
    const auto partition = [](const char *name, const char *bound, const char *tablespace) {
        auto p = std::make_unique<TIndexPartition>();
        p->Name = QLatin1String(name);
        p->HighValue = QLatin1String(bound);
        p->AddKeyColumn({QStringLiteral("SAL"), QStringLiteral("NUMBER"), QLatin1String(bound)});
        p->PhysicalAttributes.Tablespace = QLatin1String(tablespace);
        return p;
    };
    const QString head
        = QStringLiteral("CREATE  INDEX SCOTT.EMP_PX\r\n   ON SCOTT.EMP (SAL)\r\n   NOPARALLEL");

    // Local, the partitions named.
    auto i = index(QStringLiteral("EMP_PX"), {QStringLiteral("SAL")});
    // A local index follows the bounds of its table, so 1000 and MAXVALUE do not appear in the
    // text, just names and storage.
    i->PartitionKind = ipLocal;
    i->PartitionRange = true;
    i->Partitions->Add(partition("P1", "1000", ""));
    i->Partitions->Add(partition("P2", "MAXVALUE", "USERS"));
    EXPECT_EQ(i->GetCreateScript(),
        head
            + QStringLiteral("\r\nLOCAL \r\n (\r\n   PARTITION P1,\r\n   PARTITION P2\r\n   TABLESPACE  "
                             "USERS\r\n\r\n );"));

    // Local without partitions of its own: the table's.
    i->Partitions->Clear();
    EXPECT_EQ(i->GetCreateScript(), head + QStringLiteral("\r\nLOCAL;"));
    // Every partition dropped in the editor leaves the same.
    i->Partitions->Add(partition("P1", "1000", ""));
    // A partition marked as dropped no longer counts for the script; otherwise P1 would still be
    // listed.
    i->Partitions->MarkDropped(QStringLiteral("P1"));
    EXPECT_EQ(i->GetCreateScript(), head + QStringLiteral("\r\nLOCAL;"));

    // Global by hash, system named: the number, then where they go.
    auto g = index(QStringLiteral("EMP_PX"), {QStringLiteral("SAL")});
    g->PartitionKind = ipGlobal;
    // False selects HASH. Hash partitions have no bounds, hence the empty bound arguments below.
    g->PartitionRange = false;
    // With system names the script gives a count in place of EMP_PX_HP0 and EMP_PX_HP1, and lists
    // one tablespace for each partition, in order.
    g->PartitionNaming = QStringLiteral("System Named");
    g->Partitions->Add(partition("EMP_PX_HP0", "", "USERS"));
    g->Partitions->Add(partition("EMP_PX_HP1", "", "SYSTEM"));
    EXPECT_EQ(g->GetCreateScript(),
        head
            + QStringLiteral("\r\n GLOBAL PARTITION BY HASH (SAL)\r\n PARTITIONS 2 STORE IN  (\r\n"
                             "            USERS,\r\n            SYSTEM\r\n );"));
    // Without a tablespace for each, the number alone.
    g->Partitions->Items(1)->PhysicalAttributes.Tablespace.clear();
    EXPECT_EQ(
        g->GetCreateScript(), head + QStringLiteral("\r\n GLOBAL PARTITION BY HASH (SAL)\r\n PARTITIONS 2;"));
    // User named: each partition by its name.
    g->PartitionNaming = QStringLiteral("User Named");
    EXPECT_EQ(g->GetCreateScript(),
        head
            + QStringLiteral("\r\n GLOBAL PARTITION BY HASH (SAL)\r\n (\r\n  PARTITION EMP_PX_HP0  "
                             "TABLESPACE USERS,\r\n  PARTITION EMP_PX_HP1\r\n );"));
}

// The same pair, o for the old state and n for the new, is changed step by step, so each expected
// text depends on the assignments before it.
TEST(IndexAlter, StatementsInOrder)
{
    auto o = index(QStringLiteral("EMP_X"), {QStringLiteral("ENAME")});
    auto n = index(QStringLiteral("EMP_X"), {QStringLiteral("ENAME")});
    EXPECT_EQ(TTableIndex::GetAlterScript(*o, *n), QString());

    // A new tablespace needs a REBUILD, since that is how Oracle moves an existing index. An empty
    // line follows this statement, while the others end with a single line break.
    n->PhysicalAttributes.Tablespace = QStringLiteral("TOOLS");
    EXPECT_EQ(TTableIndex::GetAlterScript(*o, *n),
        QStringLiteral("ALTER INDEX SCOTT.EMP_X\r\n REBUILD TABLESPACE TOOLS;\r\n\r\n"));

    n->PhysicalAttributes.Tablespace.clear();
    // Parallel is not set on n here, so GetAlterScript goes by the degree itself. The parallel
    // statement precedes the logging one, each as an ALTER INDEX of its own.
    n->Degree = QStringLiteral("4");
    n->Instances = QStringLiteral("2");
    n->Logging = lmNoLogging;
    EXPECT_EQ(TTableIndex::GetAlterScript(*o, *n),
        QStringLiteral("ALTER INDEX SCOTT.EMP_X\r\n PARALLEL ( DEGREE 4 INSTANCES 2 );\r\n"
                       "ALTER INDEX SCOTT.EMP_X\r\n NOLOGGING;\r\n"));
    o->Degree = QStringLiteral("4");
    // Going from 4 to 1 is a return to serial work, written as NOPARALLEL and not as DEGREE 1.
    n->Degree = QStringLiteral("1");
    n->Instances = QStringLiteral("1");
    n->Logging = lmDefault; // back to the default: nothing to write
    EXPECT_EQ(
        TTableIndex::GetAlterScript(*o, *n), QStringLiteral("ALTER INDEX SCOTT.EMP_X\r\n NOPARALLEL;\r\n"));
    n->Degree = QStringLiteral("4");
    n->Instances = QStringLiteral("8"); // instances alone write nothing
    EXPECT_EQ(TTableIndex::GetAlterScript(*o, *n), QString());
}

TEST(IndexList, EachScriptFollowedByABlankLine)
{
    TIndexList list;
    EXPECT_EQ(list.GetCreateScript(), QString());
    for (const char *n : {"A_IX", "B_IX", "C_IX"})
        list.Add(index(QString::fromLatin1(n), {QStringLiteral("ENAME")}));
    // The script of one index ends at its semicolon, so both line breaks come from the list: one
    // ends the line, the other leaves the blank line, after the last index too.
    const QString one
        = QStringLiteral("CREATE  INDEX SCOTT.%1\r\n   ON SCOTT.EMP (ENAME)\r\n   NOPARALLEL;\r\n\r\n");
    EXPECT_EQ(list.GetCreateScript(),
        one.arg(QStringLiteral("A_IX")) + one.arg(QStringLiteral("B_IX")) + one.arg(QStringLiteral("C_IX")));
}

// Adds nothing to ModelTestDb; it gives the index tests a suite of their own with the session, the
// ui record and the helpers of the base.
class IndexDb : public ModelTestDb
{
};

TEST_F(IndexDb, LoadsSeedIndexes)
{
    TTableIndex fn;
    fn.Session = session();
    fn.Owner = QStringLiteral("SCOTT");
    fn.Name = QStringLiteral("EMP_UPPER_ENAME_IX");
    fn.Load();
    EXPECT_TRUE(fn.FunctionBased);
    EXPECT_EQ(fn.TableName, QStringLiteral("EMP"));
    ASSERT_EQ(fn.Columns->Count(), 1);
    // The SYS_NC column is replaced by its expression.
    EXPECT_FALSE(fn.Columns->Items(0)->Name.startsWith(QStringLiteral("SYS_")));
    // Looser than an exact match, because Oracle stores the expression in its own form, typically
    // with the column in double quotes.
    EXPECT_TRUE(fn.Columns->Items(0)->Name.contains(QStringLiteral("ENAME"), Qt::CaseInsensitive))
        << fn.Columns->Items(0)->Name.toStdString();
    EXPECT_EQ(fn.IndexRows->recordCount(), 1);
    EXPECT_EQ(fn.ColumnRows->recordCount(), 1);

    TTableIndex bix;
    bix.Session = session();
    bix.Owner = QStringLiteral("SCOTT");
    bix.Name = QStringLiteral("EMP_JOB_BIX");
    bix.Load();
    EXPECT_TRUE(bix.Bitmap);
    EXPECT_FALSE(bix.IsUnique);
    EXPECT_EQ(bix.PhysicalAttributes.Tablespace, QStringLiteral("USERS"));
    // Only the beginning is compared, since the rest depends on the storage the instance gave the
    // index.
    EXPECT_TRUE(bix.GetCreateScript().startsWith(
        QStringLiteral("CREATE BITMAP INDEX SCOTT.EMP_JOB_BIX\r\n   ON SCOTT.EMP (JOB)")))
        << bix.GetCreateScript().toStdString();

    TTableIndex local;
    local.Session = session();
    local.Owner = QStringLiteral("SCOTT");
    local.Name = QStringLiteral("SALES_HISTORY_DATE_IX");
    local.Load();
    EXPECT_EQ(local.PartitionKind, ipLocal);
    EXPECT_TRUE(local.PartitionRange);
    EXPECT_EQ(local.PartitionNaming, QStringLiteral("User Named"));
    EXPECT_EQ(local.Partitions->Count(), 3);
    EXPECT_EQ(local.PartitionRows->recordCount(), 3);
    EXPECT_TRUE(
        local.GetCreateScript().contains(QStringLiteral("\r\nLOCAL \r\n (\r\n   PARTITION SALES_2023")))
        << local.GetCreateScript().toStdString();

    // The index of a cluster is made again on the cluster, not as an index of a table by that name.
    TTableIndex cluster;
    cluster.Session = session();
    cluster.Owner = QStringLiteral("SCOTT");
    cluster.Name = QStringLiteral("EMP_DEPT_CLU_IDX");
    cluster.Load();
    // OnCluster changes the target from a table with a column list to ON CLUSTER with a name only,
    // as a cluster index takes its key from the cluster.
    EXPECT_TRUE(cluster.OnCluster);
    EXPECT_TRUE(cluster.GetCreateScript().startsWith(
        QStringLiteral("CREATE  INDEX SCOTT.EMP_DEPT_CLU_IDX\r\n   ON CLUSTER SCOTT.EMP_DEPT_CLU \r\n")))
        << cluster.GetCreateScript().toStdString();
}

TEST_F(IndexDb, IndexOfAnotherSchemaIsReadUnderItsOwner)
{
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    // The index lies in SYSTEM while its table lies in SCOTT. The Owner of the list below is the
    // owner of the table, so the index has to bring its own for the script to name SYSTEM.
    ASSERT_EQ(
        run(QStringLiteral("create index system.emp_sal_sys on scott.emp (sal)"), system.get()), QString());
    TIndexList list;
    list.Session = system.get(); // a DBA sees every index of the table
    list.Owner = QStringLiteral("SCOTT");
    list.TableName = QStringLiteral("EMP");
    list.Load();
    // Points at an object the list holds, so it may be used only while the list lives.
    const TTableIndex *found = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Name == QLatin1String("EMP_SAL_SYS"))
            found = list.Items(i);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Owner, QStringLiteral("SYSTEM"));
    EXPECT_TRUE(found->GetCreateScript().startsWith(
        QStringLiteral("CREATE  INDEX SYSTEM.EMP_SAL_SYS\r\n   ON SCOTT.EMP (SAL)")))
        << found->GetCreateScript().toStdString();
    // EMP is a seeded table that other tests read, so the extra index is taken off it again.
    ASSERT_EQ(run(QStringLiteral("drop index system.emp_sal_sys"), system.get()), QString());
}

TEST_F(IndexDb, CreatedScriptRunsAndReadsBackTheSame)
{
    // Oracle stores unquoted names in upper case, so the objects below say IX_RT, A and B.
    ASSERT_EQ(run(QStringLiteral("create table ix_rt (a number, b varchar2(10), c date)")), QString());
    auto i = index(QStringLiteral("IX_RT_AB"), {QStringLiteral("A"), QStringLiteral("B")});
    i->TableName = QStringLiteral("IX_RT");
    i->IsUnique = true;
    i->Session = session();
    i->PhysicalAttributes.Tablespace = QStringLiteral("USERS");
    i->PhysicalAttributes.PctFree = QStringLiteral("20");
    i->Logging = lmNoLogging;
    // Kept for the comparison after loading. Of the storage, only tablespace and PCTFREE are set,
    // so the script of the loaded index may not add values that were not given here.
    const QString script = i->GetCreateScript();
    ASSERT_EQ(i->ExecuteCreate(script), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.infos.value(0), QStringLiteral("Index IX_RT_AB has been created."));

    TTableIndex back;
    back.Session = session();
    back.Owner = QStringLiteral("SCOTT");
    back.Name = QStringLiteral("IX_RT_AB");
    back.Load();
    EXPECT_EQ(back.GetCreateScript(), script);

    // ALTER between the loaded index and an edited copy, run, gives the edited index.
    TTableIndex edited;
    // Loaded a second time and not shared with back, so the two differ only by the assignments
    // that follow.
    edited.Session = session();
    edited.Owner = QStringLiteral("SCOTT");
    edited.Name = QStringLiteral("IX_RT_AB");
    edited.Load();
    edited.Logging = lmLogging;
    edited.PhysicalAttributes.Tablespace = QStringLiteral("SYSTEM");
    // Oracle takes these of an existing index only when it rebuilds it.
    edited.PhysicalAttributes.PctFree = QStringLiteral("30");
    edited.PhysicalAttributes.InitialExtent = QStringLiteral("131072");
    edited.PhysicalAttributes.MaxExtents = QStringLiteral("500");
    // Old state first, wanted state second. Had the edits been made on back itself, there would be
    // no difference left to write.
    const QString alter = TTableIndex::GetAlterScript(back, edited);
    ASSERT_EQ(back.ExecuteAlter(alter), 1)
        << alter.toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    TTableIndex after;
    after.Session = session();
    after.Owner = QStringLiteral("SCOTT");
    after.Name = QStringLiteral("IX_RT_AB");
    after.Load();
    EXPECT_EQ(after.GetCreateScript(), edited.GetCreateScript());
}

TEST_F(IndexDb, Actions)
{
    ASSERT_EQ(run(QStringLiteral("create table ix_act (a number); create index ix_act_a on ix_act (a)")),
        QString());
    // This object is not loaded: session, owner and name are enough for the actions below.
    TTableIndex i;
    i.Session = session();
    i.Owner = QStringLiteral("SCOTT");
    i.Name = QStringLiteral("IX_ACT_A");
    // The steps run in this order on the same index, so Drop has to stay last. The three forms of
    // Analyze share one message, which therefore does not tell them apart.
    struct Step
    {
        std::function<int()> action;
        const char *message;
    } steps[] = {
        {[&] { return i.Rebuild(); }, "Index IX_ACT_A has been rebuilt."},
        {[&] { return i.Coalesce(); }, "Index IX_ACT_A has been Coalesced."},
        {[&] { return i.Analyze(0); }, "Index IX_ACT_A has been analyzed."},
        {[&] { return i.Analyze(1, 20, true); }, "Index IX_ACT_A has been analyzed."},
        {[&] { return i.Analyze(2); }, "Index IX_ACT_A has been analyzed."},
        {[&] { return i.Drop(); }, "Index IX_ACT_A has been dropped."},
    };
    for (const Step &s : steps) {
        // Makes the first message that of the current step. If a step leaves none, value(0) gives
        // an empty string, so the comparison fails without reading past the end.
        ui.clear();
        EXPECT_EQ(s.action(), 1) << s.message << " " << ui.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui.infos.value(0), QString::fromLatin1(s.message));
    }
    ui.clear();
    EXPECT_EQ(i.Drop(), 0); // gone now: the server's error is shown
    EXPECT_EQ(ui.errors.size(), 1);
    TTableIndex unnamed;
    unnamed.Session = session();
    // Since ui was not cleared, the count below stays at the one error left by the failed drop
    // above; a call without a name adds none.
    EXPECT_EQ(unnamed.Drop(), 0);
    EXPECT_EQ(ui.errors.size(), 1); // nothing ran
}

} // namespace

namespace {

// The mended clauses run on LOCAL and the dictionary reads back what they asked for.
TEST_F(IndexDb, EditedPartitioningAndParallelRun)
{
    // The table has two range partitions, below 100 and below MAXVALUE, and the local case expects
    // to find the same two in its index.
    ASSERT_EQ(run(QStringLiteral(
                  "create table ix_part (id number, dt date) partition by range (id) "
                  "(partition p1 values less than (100), partition p2 values less than (maxvalue))")),
        QString());
    const auto make = [](const char *name, const QStringList &columns) {
        auto i = index(QLatin1String(name), columns);
        i->TableName = QStringLiteral("IX_PART");
        i->Session = session();
        return i;
    };
    struct TCase
    {
        const char *Name;
        std::function<void(TTableIndex &)> Edit;
        const char *Query; // what the dictionary holds afterwards
        QStringList Rows;
    };
    // IX_PART_LOCAL gets no partitions of its own, so the script says plain LOCAL and Oracle
    // follows the table, which gives LOCAL|RANGE|2.
    const TCase cases[] = {
        {"IX_PART_LOCAL", [](TTableIndex &i) { i.PartitionKind = ipLocal; },
            "select locality || '|' || partitioning_type || '|' || partition_count from user_part_indexes "
            "where "
            "index_name = 'IX_PART_LOCAL'",
            {"LOCAL|RANGE|2"}},
        {"IX_PART_GHASH",
            [](TTableIndex &i) {
                i.PartitionKind = ipGlobal;
                // Both partitions get a tablespace below, so the text is PARTITIONS 2 with USERS
                // listed twice in STORE IN; their names are not written. PartitionRange is left
                // untouched, which gives HASH.
                i.PartitionNaming = QStringLiteral("System Named");
                for (int n = 0; n < 2; ++n) {
                    auto p = std::make_unique<TIndexPartition>();
                    p->Name = QStringLiteral("IX_PART_GHASH_HP%1").arg(n);
                    p->AddKeyColumn({QStringLiteral("ID"), QStringLiteral("NUMBER"), QString()});
                    p->PhysicalAttributes.Tablespace = QStringLiteral("USERS");
                    i.Partitions->Add(std::move(p));
                }
            },
            "select locality || '|' || partitioning_type || '|' || partition_count from user_part_indexes "
            "where "
            "index_name = 'IX_PART_GHASH'",
            {"GLOBAL|HASH|2"}},
        {"IX_PART_PAR",
            [](TTableIndex &i) {
                i.Parallel = true;
                // Zero in both places comes out as the bare PARALLEL. The query shows that the
                // index exists and is not partitioned; it does not read the degree.
                i.Degree = QStringLiteral("0");
                i.Instances = QStringLiteral("0");
            },
            "select partitioned from user_indexes where index_name = 'IX_PART_PAR'", {"NO"}},
        {"IX_PART_FN",
            [](TTableIndex &i) {
                i.FunctionBased = true;
                // The key reads ID although the index is given the column DT: with FunctionBased
                // set, the expression takes the place of the column list.
                i.Expression = QStringLiteral("ID + 1");
            },
            "select count(*) from user_ind_expressions where index_name = 'IX_PART_FN'", {"1"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case indexes other columns: Oracle takes one index per column list.
        const QString name = QLatin1String(c.Name);
        // The end of the name picks the columns: LOCAL takes ID and DT, GHASH takes ID, the other
        // two DT. IX_PART_FN does not collide with IX_PART_PAR over DT, because its key is the
        // expression ID + 1.
        auto i = make(c.Name,
            name.endsWith(QLatin1String("LOCAL")) ? QStringList {QStringLiteral("ID"), QStringLiteral("DT")}
                : name.endsWith(QLatin1String("GHASH")) ? QStringList {QStringLiteral("ID")}
                                                        : QStringList {QStringLiteral("DT")});
        c.Edit(*i);
        const QString script = i->GetCreateScript();
        ui.errors.clear();
        EXPECT_EQ(i->ExecuteCreate(script), 1) << script.toStdString() << ui.errors.join('\n').toStdString();
        EXPECT_EQ(rows(QLatin1String(c.Query)), c.Rows) << script.toStdString();
    }
    // Dropping the table takes its indexes along, so they need no drops of their own.
    ASSERT_EQ(run(QStringLiteral("drop table ix_part")), QString());
}

} // namespace
