// Tables: the CREATE script of each kind and the ALTER script written out in full, round trips
// through a LOCAL instance (script -> fresh schema -> load -> the same script), ALTER scripts run
// on LOCAL, the table actions, and the query texts checked against the dictionary corpus.
#include "model/OraTable.h"

#include "common/TestSupport.h"
#include "dbaccess/Util.h"
#include "model/ModelTestDb.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Appends a column to the table and returns a borrowed pointer, so a test can go on to set a
// default or a comment. The table owns the column. One length argument serves both kinds of type:
// NUMBER with 10 gives Length 10 and Precision 10 and is scripted as NUMBER(10), while VARCHAR2
// with 30 keeps Precision 0 and is scripted as VARCHAR2(30).
TColumn *addColumn(
    TTable &t, const QString &name, const QString &type, int length = 0, int scale = 0, bool notNull = false)
{
    auto c = std::make_unique<TColumn>();
    c->Name = name;
    c->DataType = type;
    c->Length = length;
    c->Precision = type == QLatin1String("NUMBER") ? length : 0;
    c->Scale = scale;
    c->NotNull = notNull;
    // Taken before the move: once c has been handed to Columns it is null, and this pointer is the
    // only way left to return the new column.
    TColumn *raw = c.get();
    t.Columns->Add(std::move(c));
    return raw;
}

// SCOTT.T1 (ID NUMBER(10) NOT NULL, NAME VARCHAR2(30)) in USERS.
std::unique_ptr<TTable> plainTable()
{
    // Each call builds a new table, so a test may edit its copy freely. The expected texts lean on
    // these exact values: changing a column here means changing kColumns too, and changing the
    // tablespace means changing the TABLESPACE lines spelled out in the tests. No Session is set,
    // so what the tests do with it offline works on the fields alone.
    auto t = std::make_unique<TTable>();
    t->Owner = QStringLiteral("SCOTT");
    t->Name = QStringLiteral("T1");
    addColumn(*t, QStringLiteral("ID"), QStringLiteral("NUMBER"), 10, 0, true);
    addColumn(*t, QStringLiteral("NAME"), QStringLiteral("VARCHAR2"), 30);
    t->PhysicalAttributes.Tablespace = QStringLiteral("USERS");
    return t;
}

// Column names are padded to the longest one: ID gets three spaces and NAME one, so both types
// start in the same place. A test that adds or renames a column in plainTable can't reuse this
// text, because the padding may shift on the other lines as well.
const char *const kColumns = "(\r\n  ID   NUMBER(10) NOT NULL,\r\n  NAME VARCHAR2(30)\r\n)\r\n";
// What follows the CREATE statement of a table without indexes, constraints, synonyms, grants
// and comments: the separators of those sections.
const char *const kEmptySections = "\r\n\r\n\r\n\r\n\r\n\r\n";

// Turns a literal into a QString so that the shared pieces can be joined with + into one expected
// script. The comparison is then on the whole text, which makes one missing line break fail the
// test.
QString golden(const char *text)
{
    return QString::fromLatin1(text);
}

// The base case: the storage lines are followed by the semicolon on a line of its own, then by the
// line breaks of the sections that have nothing to write. Other tests reuse that tail, so a change
// of the separators shows up in all of them.
TEST(TableScript, StandardTableKeepsTheSeparatorsOfEmptySections)
{
    auto t = plainTable();
    // Makes sure no next extent is written among the storage lines. OptionLinesAndParallel expects
    // the same TABLESPACE line without this step, so the default value isn't expected to write one
    // either.
    t->PhysicalAttributes.NextExtent.clear();
    EXPECT_EQ(t->GetCreateScript(),
        golden("CREATE TABLE SCOTT.T1\r\n") + golden(kColumns) + golden("\r\n   TABLESPACE  USERS\r\n;")
            + golden(kEmptySections));
}

// Each case edits a fresh table, and its option lines must land between the TABLESPACE line and
// the semicolon. Degree and instances are text, because the word DEFAULT has to fit in the same
// fields as a number.
TEST(TableScript, OptionLinesAndParallel)
{
    struct Case
    {
        // Printed when the comparison fails; without it a failure in the loop would not say which
        // case it belongs to.
        const char *what;
        std::function<void(TTable &)> edit;
        // The exact option lines, each with its line break, since they are pasted straight in
        // front of the semicolon. A case that expects no line leaves this empty.
        const char *options;
    } cases[] = {
        {"degree 1: no PARALLEL line", [](TTable &t) { t.Degree = QStringLiteral("1"); }, ""},
        {"degree DEFAULT is written as it stands",
            [](TTable &t) {
                // DEFAULT is kept inside the parentheses here because there are instances to write
                // beside it. The later case with the same degree and cleared instances shrinks to
                // the bare word PARALLEL.
                t.Degree = QStringLiteral("DEFAULT");
                t.Instances = QStringLiteral("1");
            },
            "  PARALLEL ( DEGREE DEFAULT INSTANCES 1 )\r\n"},
        {"instances of 0 are left out: Oracle refuses INSTANCES 0",
            [](TTable &t) {
                // The 0 only drops the INSTANCES part. Degree 4 is still written, giving PARALLEL
                // ( DEGREE 4 ), so a bad instance count doesn't cost the table its degree.
                t.Degree = QStringLiteral("4");
                t.Instances = QStringLiteral("0");
            },
            "  PARALLEL ( DEGREE 4 )\r\n"},
        {"the server's degree without instances is bare PARALLEL",
            [](TTable &t) {
                t.Degree = QStringLiteral("DEFAULT");
                t.Instances.clear();
            },
            "  PARALLEL\r\n"},
        {"degree 0: no PARALLEL line, never DEGREE 0",
            [](TTable &t) {
                // With degree 0 the usable instance count of 2 is dropped as well, and the CREATE
                // script has no PARALLEL line at all. GetAlterScript treats the same pair
                // differently: ParallelNeverWritesZero expects DEGREE DEFAULT INSTANCES 2 there.
                t.Degree = QStringLiteral("0");
                t.Instances = QStringLiteral("2");
            },
            ""},
        {"every option, in order",
            [](TTable &t) {
                // All options are set together so that their order is fixed by the comparison:
                // logging, parallel, row movement, cache, monitoring. The cases above set only the
                // parallel values and could not catch two swapped lines.
                t.Logging = lmNoLogging;
                t.Degree = QStringLiteral("4");
                t.Instances = QStringLiteral("2");
                t.RowMovement = QStringLiteral("ENABLED");
                t.Cache = true;
                t.Monitoring = true;
            },
            "  NOLOGGING\r\n  PARALLEL ( DEGREE 4 INSTANCES 2 )\r\n  ENABLE ROW MOVEMENT\r\n  CACHE\r\n  "
            "MONITORING\r\n"},
    };
    for (const Case &c : cases) {
        auto t = plainTable();
        c.edit(*t);
        EXPECT_EQ(t->GetCreateScript(),
            golden("CREATE TABLE SCOTT.T1\r\n") + golden(kColumns) + golden("\r\n   TABLESPACE  USERS\r\n")
                + golden(c.options) + golden(";") + golden(kEmptySections))
            << c.what;
    }
}

// Monitoring is switched on so that there is an option line in front of the partition clause;
// otherwise the test could not tell whether the clause comes before or after the options.
TEST(TableScript, PartitionClauseBetweenMonitoringAndTheSemicolon)
{
    auto t = plainTable();
    t->Monitoring = true;
    t->IsPartitioned = true;
    t->PartitionNaming = QStringLiteral("User Named");
    auto p = std::make_unique<TIndexPartition>();
    p->Name = QStringLiteral("P1");
    p->HighValue = QStringLiteral("100");
    // This is the one place in the test that names ID as a partitioning key, so the column list in
    // PARTITION BY RANGE (ID) has to come from the key columns kept with the partition. The bound
    // 100 is given twice, here for the key column and above in HighValue for the partition as a
    // whole.
    p->AddKeyColumn({QStringLiteral("ID"), QString(), QStringLiteral("100")});
    t->Partitions->Add(std::move(p));
    EXPECT_EQ(t->GetCreateScript(),
        golden("CREATE TABLE SCOTT.T1\r\n") + golden(kColumns)
            + golden("\r\n   TABLESPACE  USERS\r\n  MONITORING\r\n"
                     "\r\n PARTITION BY RANGE (ID)\r\n (\r\n   PARTITION P1 VALUES LESS THAN  (100)\r\n )"
                     ";")
            + golden(kEmptySections));
    // A list or hash table, as the dictionary says it is, is written as such.
    t->IsListPartitioned = true;
    EXPECT_TRUE(t->GetCreateScript().contains(
        QStringLiteral(" PARTITION BY LIST (ID)\r\n (\r\n   PARTITION P1 VALUES  (100)")));
    // The list flag and PartitionMethod are separate fields, so the flag has to be cleared before
    // the hash method is tried. A hash partition has no bound: P1 still carries HighValue 100, yet
    // the expected line is just its name.
    t->IsListPartitioned = false;
    t->PartitionMethod = pmHash;
    EXPECT_TRUE(t->GetCreateScript().contains(
        QStringLiteral(" PARTITION BY HASH (ID)\r\n (\r\n  PARTITION P1\r\n )")));
}

// plainTable puts the table in USERS, and the expected script has no TABLESPACE line: the storage
// lines are left out because of the kind of table, not because they are empty. The ON COMMIT line
// takes their place before the semicolon.
TEST(TableScript, GlobalTemporaryTableHasNoStorage)
{
    auto t = plainTable();
    t->Kind = tkTemporary;
    t->PreserveRows = true;
    EXPECT_EQ(t->GetCreateScript(),
        golden("CREATE GLOBAL TEMPORARY TABLE SCOTT.T1\r\n") + golden(kColumns)
            + golden("ON COMMIT PRESERVE ROWS\r\n;") + golden(kEmptySections));
    t->PreserveRows = false;
    EXPECT_TRUE(t->GetCreateScript().contains(QStringLiteral("ON COMMIT DELETE ROWS\r\n;")));
}

// Walks one table through three scripts: as a standard table with an index, as an index-organized
// table with a named key, and with an unnamed key and an explicit overflow segment. The object
// table at the end is a separate one, built from plainTable again.
TEST(TableScript, IndexOrganizedTableKeepsItsIndexesAndObjectTableLeavesThemOut)
{
    auto t = plainTable();
    auto ix = std::make_unique<TTableIndex>();
    // The owner of the index and the owner of its table are two fields. Both are set, as an index
    // may belong to another schema than its table.
    ix->Owner = ix->TableOwner = QStringLiteral("SCOTT");
    ix->Name = QStringLiteral("T1_IX");
    ix->TableName = QStringLiteral("T1");
    t->Indexes->Add(std::move(ix));
    // Checked while the table is still a standard one, to show that the index is scripted at all
    // before the kind changes. The index has no columns, which is why the full script further down
    // ends its ON line right after the table name.
    EXPECT_TRUE(t->GetCreateScript().contains(QStringLiteral("CREATE  INDEX SCOTT.T1_IX")));

    t->Kind = tkIndexOrganized;
    t->IotPrimaryKeyName = QStringLiteral("T1_PK");
    t->IotPrimaryKeyColumns = QStringLiteral("ID");
    t->PctThreshold = 20;
    // IotOverflow is not set yet, and OVERFLOW is expected all the same: INCLUDING names the last
    // column kept in the index part, and the columns after it go to the overflow segment, so the
    // two words belong together.
    t->IncludingColumn = QStringLiteral("NAME");
    // A loaded index-organized table gets its primary key back; its segment attributes come
    // before OVERFLOW, which would make them the overflow segment's; its secondary indexes stay.
    EXPECT_EQ(t->GetCreateScript(),
        golden(
            "CREATE TABLE SCOTT.T1\r\n(\r\n  ID   NUMBER(10) NOT NULL,\r\n  NAME VARCHAR2(30),\r\n"
            "  CONSTRAINT T1_PK PRIMARY KEY (ID)\r\n) \r\n"
            "ORGANIZATION INDEX\r\n   TABLESPACE  USERS\r\n  PCTTHRESHOLD 20 INCLUDING NAME OVERFLOW\r\n;\r\n"
            "CREATE  INDEX SCOTT.T1_IX\r\n   ON SCOTT.T1 \r\n   NOPARALLEL;\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
    // Oracle's name of the key is left to Oracle; an overflow segment without INCLUDING stays.
    t->IotPrimaryKeyName.clear();
    t->IncludingColumn.clear();
    // With the INCLUDING column cleared, nothing else would say that there is an overflow segment,
    // so this flag has to bring the word OVERFLOW by itself.
    t->IotOverflow = true;
    t->IotCompress = 1;
    // Without a tablespace there are no storage lines, and the options move up onto the
    // ORGANIZATION INDEX line: ORGANIZATION INDEX PCTTHRESHOLD 20 COMPRESS 1 OVERFLOW. In the
    // script above they stood on a line of their own after TABLESPACE.
    t->PhysicalAttributes.Tablespace.clear();
    EXPECT_TRUE(t->GetCreateScript().startsWith(golden(
        "CREATE TABLE SCOTT.T1\r\n(\r\n  ID   NUMBER(10) NOT NULL,\r\n  NAME VARCHAR2(30),\r\n"
        "  PRIMARY KEY (ID)\r\n) \r\nORGANIZATION INDEX PCTTHRESHOLD 20 COMPRESS 1 OVERFLOW\r\n;\r\n")))
        << t->GetCreateScript().toStdString();

    // The two columns from plainTable must not appear: the type after OF defines the columns of an
    // object table. Its script also ends with four line breaks after the semicolon instead of the
    // six in kEmptySections, so that constant can't be used here.
    auto o = plainTable();
    o->ColumnSource = csObjectTable;
    o->TypeOwner = QStringLiteral("SCOTT");
    o->TypeName = QStringLiteral("PERSON_T");
    o->PhysicalAttributes.Tablespace.clear();
    EXPECT_EQ(
        o->GetCreateScript(), golden("CREATE TABLE SCOTT.T1\r\nOF SCOTT.PERSON_T\r\n;\r\n\r\n\r\n\r\n"));
}

// Everything after AS is read as the query, so tablespace and logging have to be written in front
// of it. The column list is left out even though plainTable supplies two columns, since the query
// determines them.
TEST(TableScript, QueryTableWritesItsAttributesBeforeAs)
{
    auto t = plainTable();
    t->ColumnSource = csDefineQuery;
    t->AsQuery = QStringLiteral("select * from emp");
    t->Logging = lmNoLogging;
    EXPECT_EQ(t->GetCreateScript(),
        golden("CREATE TABLE SCOTT.T1\r\n\r\n   TABLESPACE  USERS\r\n  NOLOGGING\r\nAS \r\nselect * from "
               "emp\r\n;")
            + golden(kEmptySections));
}

// A queue table is made by a package call, so logging, monitoring, cache and the parallel degree
// are set here only to show that they leave no trace in the script. The tablespace does survive,
// as text inside the storage_clause argument.
TEST(TableScript, QueueTableIsOneCallWithNothingAfterItsEnd)
{
    auto t = plainTable();
    t->Kind = tkQueue;
    // The text goes into a PL/SQL string literal, so its apostrophe must come out doubled, as
    // 'it''s a queue'. A single one would end the literal early and break the whole block.
    t->Comment = QStringLiteral("it's a queue");
    t->SortList = QStringLiteral("ENQ_TIME");
    t->Logging = lmLogging;
    t->Monitoring = true;
    t->Cache = true;
    t->Degree = QStringLiteral("4");
    // Written as compatible => '8.1'. QueueTableScriptMakesAQueueTableOnLocal runs a script with
    // the same setting and reads the value back from the dictionary, where it shows as 8.1.3.
    t->Compatible81 = true;
    EXPECT_EQ(t->GetCreateScript(),
        golden("BEGIN\r\nsys.dbms_aqadm.create_queue_table (\r\nqueue_table          => 'SCOTT.T1'\r\n"
               ", queue_payload_type => 'RAW'\r\n, sort_list          => 'ENQ_TIME'\r\n, comment            "
               "=> 'it''s a queue'\r\n"
               ", multiple_consumers => FALSE \r\n, message_grouping   => DBMS_AQADM.NONE \r\n"
               ", storage_clause     => '\r\n   TABLESPACE  USERS\r\n'\r\n, compatible         => '8.1'\r\n"
               ", primary_instance   => '0' \r\n, secondary_instance => '0'); \r\nCOMMIT; \r\nEND ;")
            + golden(kEmptySections));
}

// A clustered table is stored in its cluster, so the USERS tablespace from plainTable must not be
// written. The external table leaves it out too, as its data lies in files outside the database.
TEST(TableScript, ClusteredAndExternalTables)
{
    auto c = plainTable();
    c->Kind = tkClustered;
    c->ClusterName = QStringLiteral("EMP_DEPT_CLU");
    c->ClusterColumns = QStringLiteral("ID");
    EXPECT_EQ(c->GetCreateScript(),
        golden("CREATE TABLE SCOTT.T1\r\n") + golden(kColumns) + golden("CLUSTER EMP_DEPT_CLU( ID)\r\n;")
            + golden(kEmptySections));

    auto e = plainTable();
    e->Kind = tkExternal;
    e->ExternalType = QStringLiteral("ORACLE_LOADER");
    e->DefaultDirectory = QStringLiteral("DATA_PUMP_DIR");
    e->AccessParameters = QStringLiteral("RECORDS DELIMITED BY NEWLINE");
    // The quotes are part of the value: Location is pasted between the parentheses as it stands.
    // That lets the same field hold several files or a directory in front of a file name, as in
    // 'a.csv', APP_EXPORT_DIR:'b.csv'.
    e->Location = QStringLiteral("'t1.csv'");
    e->RejectLimit = QStringLiteral("UNLIMITED");
    // A number of its own, apart from the text fields Degree and Instances. The CREATE script
    // writes it as DEGREE 2 INSTANCES DEFAULT, while the ALTER script in ExternalTableChanges
    // writes only DEGREE 2.
    e->ExternalDegree = 2;
    EXPECT_EQ(e->GetCreateScript(),
        golden("CREATE TABLE SCOTT.T1\r\n") + golden(kColumns)
            + golden("ORGANIZATION EXTERNAL\r\n(TYPE ORACLE_LOADER\r\n DEFAULT DIRECTORY DATA_PUMP_DIR\r\n"
                     " ACCESS PARAMETERS \r\n ( \r\nRECORDS DELIMITED BY NEWLINE )\r\n LOCATION "
                     "('t1.csv')\r\n ) \r\n"
                     "REJECT LIMIT UNLIMITED\r\nPARALLEL ( DEGREE 2 INSTANCES DEFAULT )\r\n;")
            + golden(kEmptySections));
}

// Clauses a loaded table writes only where Oracle takes them, and the kinds of table that are not
// scripted as plain tables.
TEST(TableScript, ClausesWhereOracleTakesThem)
{
    // These cases look for pieces instead of comparing the whole script, so each can stay short.
    // The price is that a case says nothing about the rest of the script; the full texts are
    // pinned by the tests above.
    struct Case
    {
        const char *what;
        std::function<void(TTable &)> set;
        const char *has; // a piece the script holds
        const char *hasNot; // a piece it must not hold ("" for none)
    } cases[] = {
        {"temporary table takes no logging",
            [](TTable &t) {
                t.Kind = tkTemporary;
                t.Logging = lmLogging;
            },
            "ON COMMIT DELETE ROWS\r\n;", "LOGGING"},
        {"external table takes no logging or monitoring",
            [](TTable &t) {
                t.Kind = tkExternal;
                t.RejectLimit = QStringLiteral("5");
                // The forbidden piece LOGGING is also part of NOLOGGING, so the one search rules
                // out both forms.
                t.Logging = lmNoLogging;
                t.Monitoring = true;
            },
            "REJECT LIMIT 5\r\n;", "LOGGING"},
        {"clustered table keeps the cluster's owner and takes no logging",
            [](TTable &t) {
                t.Kind = tkClustered;
                t.ClusterOwner = QStringLiteral("HR");
                // Mixed case is what forces the quotes: the cluster is written as HR."Clu", with
                // the owner left bare because HR is a plain upper-case name. Each part of a
                // qualified name is quoted for itself.
                t.ClusterName = QStringLiteral("Clu");
                t.ClusterColumns = QStringLiteral("ID");
                t.Logging = lmLogging;
            },
            "CLUSTER HR.\"Clu\"( ID)\r\n;", "LOGGING"},
        {"compress and row dependencies",
            [](TTable &t) {
                t.Compression = QStringLiteral("ENABLED");
                t.Dependencies = QStringLiteral("ENABLED");
            },
            "  COMPRESS\r\n  ROWDEPENDENCIES\r\n;", ""},
        {"read only comes last",
            [](TTable &t) {
                // A comment is set along with the flag so that there is something to come before
                // it. The expected piece spans both statements, which pins READ ONLY after COMMENT
                // ON TABLE and not merely somewhere in the script.
                t.ReadOnly = true;
                t.Comment = QStringLiteral("c");
            },
            "COMMENT ON TABLE SCOTT.T1 IS 'c';\r\nALTER TABLE SCOTT.T1 READ ONLY;\r\n", ""},
        {"materialized view container", [](TTable &t) { t.MaterializedViewName = QStringLiteral("T1"); },
            "-- SCOTT.T1 is the container table of materialized view SCOTT.T1; script the materialized view "
            "instead.\r\n",
            "CREATE TABLE"},
        {"materialized view log", [](TTable &t) { t.MaterializedViewLogMaster = QStringLiteral("EMP"); },
            "-- SCOTT.T1 is the materialized view log of SCOTT.EMP; script the log instead.\r\n",
            "CREATE TABLE"},
        {"queue table with an object payload",
            [](TTable &t) {
                t.Kind = tkQueue;
                t.QueuePayloadObject = true;
                t.QueuePayloadType = QStringLiteral("SCOTT.MSG_T");
            },
            ", queue_payload_type => 'SCOTT.MSG_T'\r\n", "'RAW'"},
        {"lob storage",
            [](TTable &t) {
                // The values are positional: column, segment, tablespace, chunk, then four flags.
                // In this row the two YES flags in the middle give ENABLE STORAGE IN ROW and
                // SECUREFILE, and the outer two NO flags give NOCACHE and NOLOGGING. All are
                // strings, so swapping fields in the struct would still compile and only show in
                // the script. The segment name is Oracle's own and must be left out.
                t.Lobs.push_back({QStringLiteral("NAME"), QStringLiteral("SYS_LOB0000073C00002$$"),
                    QStringLiteral("USERS"), QStringLiteral("8192"), QStringLiteral("NO"),
                    QStringLiteral("YES"), QStringLiteral("YES"), QStringLiteral("NO")});
                // The opposite of the row above: a segment name given by the user is kept, the
                // missing tablespace and chunk leave no words behind, and the lower-case column
                // name is quoted. CACHE stands without any logging word.
                t.Lobs.push_back({QStringLiteral("doc"), QStringLiteral("DOC_SEG"), QString(), QString(),
                    QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("NO"),
                    QStringLiteral("YES")});
            },
            "  LOB (NAME) STORE AS SECUREFILE (TABLESPACE USERS ENABLE STORAGE IN ROW CHUNK 8192 NOCACHE "
            "NOLOGGING)\r\n  LOB (\"doc\") STORE AS BASICFILE DOC_SEG (DISABLE STORAGE IN ROW CACHE)\r\n",
            "SYS_LOB"},
        {"quoted table name", [](TTable &t) { t.Name = QStringLiteral("MixedTab"); },
            "CREATE TABLE SCOTT.\"MixedTab\"\r\n", ""},
    };
    for (const Case &c : cases) {
        auto t = plainTable();
        c.set(*t);
        // Kept in a variable because a failed search prints the entire script. For a materialized
        // view container or log, that script is only a line pointing to the object to be scripted
        // instead, so CREATE TABLE must be missing from it.
        const QString script = t->GetCreateScript();
        EXPECT_TRUE(script.contains(QString::fromLatin1(c.has))) << c.what << "\n" << script.toStdString();
        // An empty piece is found in any string, so searching for it would fail each case that
        // forbids nothing.
        if (*c.hasNot) {
            EXPECT_FALSE(script.contains(QString::fromLatin1(c.hasNot))) << c.what << "\n"
                                                                         << script.toStdString();
        }
    }
}

// Partitionings the range, list and hash heads do not describe, and partitions that are not part
// of the definition.
TEST(TableScript, ReferenceSystemAndIntervalPartitioning)
{
    // Builds a table with two range-like partitions, P1 and SYS_P77, and leaves the special method
    // to the caller. The tablespace is cleared so that the partition clause directly follows the
    // column list or the options.
    const auto partitioned = [](const char *method) {
        auto t = plainTable();
        t->PhysicalAttributes.Tablespace.clear();
        t->IsPartitioned = true;
        t->PartitionNaming = UserNamedPartitions();
        t->Partitions->SpecialMethod = QString::fromLatin1(method);
        // SYS_P77 looks like a name Oracle generated. In the system-partitioned script it is
        // expected as a bare PARTITION without a name, so that the database running the script can
        // choose its own, while P1 keeps the name it was given.
        for (const char *name : {"P1", "SYS_P77"}) {
            auto p = std::make_unique<TIndexPartition>();
            p->Name = QString::fromLatin1(name);
            p->ParentKind = pkTable;
            p->HighValue = QStringLiteral("10");
            // Uses p->HighValue for the key column as well, which has to happen before the
            // partition is moved into the list.
            p->AddKeyColumn({QStringLiteral("ID"), QString(), p->HighValue});
            t->Partitions->Add(std::move(p));
        }
        return t;
    };
    // Both partitions carry the bound 10, but rows of a system-partitioned table are placed by the
    // statement that inserts them, so the script must list the partitions without bounds and
    // without key columns.
    auto system = partitioned("SYSTEM");
    EXPECT_TRUE(system->GetCreateScript().contains(
        QStringLiteral("\r\n PARTITION BY SYSTEM\r\n (\r\n   PARTITION P1,\r\n   PARTITION\r\n );")))
        << system->GetCreateScript().toStdString();

    auto reference = partitioned("REFERENCE");
    // Holds only the name. The foreign key itself is built below and added to Constraints under
    // the same name, and that match lets the script move it into the CREATE TABLE.
    reference->Partitions->ReferenceConstraint = QStringLiteral("T1_FK");
    auto fk = std::make_unique<TConstraint>();
    fk->Name = QStringLiteral("T1_FK");
    fk->Owner = QStringLiteral("SCOTT");
    fk->TableName = QStringLiteral("T1");
    fk->ConstraintKind = ckForeignKey;
    // The dictionary's mark for a name chosen by the user, as opposed to GENERATED NAME. It is why
    // CONSTRAINT T1_FK is written out; PARTITION BY REFERENCE refers to that name, so it can't be
    // left to Oracle.
    fk->Generated = QStringLiteral("USER NAME");
    fk->Status = QStringLiteral("ENABLED");
    fk->RefOwner = QStringLiteral("SCOTT");
    fk->RefName = QStringLiteral("ORDERS");
    // Add creates the item and hands it back, so the name can be set in place. Referencing and
    // referenced columns are held in two lists, with one entry in each for this key.
    fk->Columns->Add()->Name = QStringLiteral("ID");
    fk->RefColumns->Add()->Name = QStringLiteral("ID");
    reference->Constraints->Add(std::move(fk));
    const QString r = reference->GetCreateScript();
    // The key the partitioning follows is part of the CREATE TABLE, not an ALTER after it.
    EXPECT_TRUE(
        r.contains(QStringLiteral("  NAME VARCHAR2(30),\r\n  CONSTRAINT T1_FK FOREIGN KEY (ID) REFERENCES "
                                  "SCOTT.ORDERS (ID)\r\n)\r\n")))
        << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral(" PARTITION BY REFERENCE (T1_FK)\r\n (\r\n   PARTITION P1,")));
    // Searches the entire script, so the key can't also turn up a second time as a statement of
    // its own after the CREATE TABLE.
    EXPECT_FALSE(r.contains(QStringLiteral("ALTER TABLE"))) << r.toStdString();

    auto interval = partitioned("");
    interval->Partitions->Interval = QStringLiteral("NUMTOYMINTERVAL(1,'MONTH')");
    // Item 1 is SYS_P77. Marked as added by the interval, it must vanish from the partition list,
    // leaving P1 alone: Oracle creates such partitions itself as rows arrive, so they are not part
    // of the definition.
    interval->Partitions->Items(1)->IntervalAdded = true;
    const QString i = interval->GetCreateScript();
    EXPECT_TRUE(i.contains(
        QStringLiteral(" PARTITION BY RANGE (ID)\r\nINTERVAL (NUMTOYMINTERVAL(1,'MONTH'))\r\n (\r\n"
                       "   PARTITION P1 VALUES LESS THAN  (10)\r\n )")))
        << i.toStdString();
}

// The text is compared with the end of the script, so nothing may follow the table comment, not
// even a line break. Column comments come before the table's, and the apostrophes in the text are
// doubled.
TEST(TableScript, CommentsComeLast)
{
    auto t = plainTable();
    t->Comment = QStringLiteral("O'Brien's table");
    t->Columns->Items(0)->Comment = QStringLiteral("key");
    EXPECT_TRUE(t->GetCreateScript().endsWith(QStringLiteral(
        "\r\nCOMMENT ON COLUMN SCOTT.T1.ID IS 'key';\r\nCOMMENT ON TABLE SCOTT.T1 IS 'O''Brien''s table';")));
}

// Starts with two equal tables, which must give an empty script, and then collects many edits in
// one comparison. The statements run through the columns in order, followed by the options of the
// table and last its comment.
TEST(TableAlter, ColumnsOptionsCommentsAndPartitions)
{
    auto o = plainTable();
    auto n = plainTable();
    EXPECT_EQ(TTable::GetAlterScript(*o, *n), QString());

    // The second column of both tables is treated as the same column despite the new name, so the
    // result is RENAME COLUMN and not a drop and an add. The rename has to precede the MODIFY,
    // which already uses FULL_NAME; the other way round Oracle would not know the column.
    n->Columns->Items(1)->Name = QStringLiteral("FULL_NAME");
    n->Columns->Items(1)->Length = 60;
    n->Columns->Items(1)->DefaultValue = QStringLiteral("'x'");
    // Lifting the constraint has to be spelled out as NULL: a MODIFY that just leaves out NOT NULL
    // would keep the column mandatory.
    n->Columns->Items(0)->NotNull = false;
    n->Columns->Items(0)->Comment = QStringLiteral("the key");
    TColumn *added = addColumn(*n, QStringLiteral("CREATED"), QStringLiteral("DATE"), 0, 0, true);
    // The default matters for a NOT NULL column: a table that already has rows can take it only if
    // there is a value to fill in. In the expected ADD the DEFAULT stands before NOT NULL, as
    // Oracle's syntax wants it.
    added->DefaultValue = QStringLiteral("SYSDATE");
    added->Comment = QStringLiteral("when");
    n->Logging = lmNoLogging;
    n->RowMovement = QStringLiteral("ENABLED");
    n->Comment = QStringLiteral("t");
    // The head shared by the ALTER TABLE statements. Comments are statements of their own, so
    // their expected texts go without it.
    const QString p = QStringLiteral("ALTER TABLE SCOTT.T1\r\n");
    EXPECT_EQ(TTable::GetAlterScript(*o, *n),
        p + QStringLiteral("MODIFY (ID NUMBER(10) NULL);\r\n\r\n")
            + QStringLiteral(" COMMENT ON COLUMN SCOTT.T1.ID IS 'the key';\r\n\r\n") + p
            + QStringLiteral("RENAME COLUMN NAME TO FULL_NAME;\r\n\r\n") + p
            + QStringLiteral("MODIFY (FULL_NAME VARCHAR2(60) DEFAULT 'x');\r\n\r\n") + p
            + QStringLiteral(" ADD (CREATED DATE DEFAULT SYSDATE NOT NULL);\r\n\r\n")
            + QStringLiteral(" COMMENT ON COLUMN SCOTT.T1.CREATED IS 'when';\r\n\r\n") + p
            + QStringLiteral(" NOLOGGING ENABLE ROW MOVEMENT;\r\n\r\n")
            + QStringLiteral("COMMENT ON TABLE SCOTT.T1 IS 't';\r\n"));

    // A default taken away is set back to NULL.
    auto d = plainTable();
    // The default is on the old side this time, and o is still the unedited table. Oracle has no
    // clause to remove a default, so leaving it out of the MODIFY would change nothing; DEFAULT
    // NULL has to be written.
    d->Columns->Items(1)->DefaultValue = QStringLiteral("'x'");
    EXPECT_EQ(TTable::GetAlterScript(*d, *o),
        p + QStringLiteral("MODIFY (NAME VARCHAR2(30) DEFAULT NULL);\r\n\r\n"));
}

// Changes of several options are gathered into a single ALTER TABLE. Going from degree 4 to degree
// 1 is written as NOPARALLEL, not as DEGREE 1.
TEST(TableAlter, ParallelCacheAndMonitoring)
{
    auto o = plainTable();
    auto n = plainTable();
    o->Degree = QStringLiteral("4");
    n->Degree = QStringLiteral("1");
    n->Cache = true;
    n->Monitoring = true;
    EXPECT_EQ(TTable::GetAlterScript(*o, *n),
        QStringLiteral("ALTER TABLE SCOTT.T1\r\n NOPARALLEL CACHE MONITORING;\r\n\r\n"));
    // Reverses the direction, so that the table with cache and monitoring on is now the old one
    // and both must be switched off by NOCACHE and NOMONITORING. The degrees are then set anew for
    // the opposite change, from 1 to 8.
    std::swap(o, n);
    o->Degree = QStringLiteral("1");
    n->Degree = QStringLiteral("8");
    n->Instances = QStringLiteral("1");
    EXPECT_EQ(TTable::GetAlterScript(*o, *n),
        QStringLiteral(
            "ALTER TABLE SCOTT.T1\r\n PARALLEL ( DEGREE 8 INSTANCES 1 ) NOCACHE NOMONITORING;\r\n\r\n"));
}

// Oracle refuses DEGREE 0 (ORA-12813) and INSTANCES 0 (ORA-12815); a change of the instances
// alone is a change too.
TEST(TableAlter, ParallelNeverWritesZero)
{
    // Each row gives the old pair, the new pair and the clause expected. In the first, degree 0
    // with instances 2 becomes DEGREE DEFAULT INSTANCES 2, which keeps the instance count. In the
    // last, the degree stays 4 and only the instances go from 1 to 2; a comparison of the degree
    // alone would miss it.
    const struct
    {
        const char *OldDegree, *OldInstances, *NewDegree, *NewInstances, *Statement;
    } cases[] = {
        {"1", "1", "0", "2", " PARALLEL ( DEGREE DEFAULT INSTANCES 2 )"},
        {"1", "1", "4", "0", " PARALLEL ( DEGREE 4 )"},
        {"1", "1", "DEFAULT", "", " PARALLEL"},
        {"4", "1", "4", "2", " PARALLEL ( DEGREE 4 INSTANCES 2 )"},
    };
    for (const auto &c : cases) {
        auto o = plainTable();
        auto n = plainTable();
        o->Degree = QLatin1String(c.OldDegree);
        o->Instances = QLatin1String(c.OldInstances);
        n->Degree = QLatin1String(c.NewDegree);
        n->Instances = QLatin1String(c.NewInstances);
        EXPECT_EQ(TTable::GetAlterScript(*o, *n),
            QStringLiteral("ALTER TABLE SCOTT.T1\r\n") + QLatin1String(c.Statement)
                + QStringLiteral(";\r\n\r\n"))
            << c.NewDegree << " " << c.NewInstances;
    }
}

// Combines a changed default with a move. MOVE gives the rows new rowids and leaves the indexes
// unusable, so a rebuild must follow it for each index.
TEST(TableAlter, MoveRebuildsTheIndexesAndNamesAreQuoted)
{
    auto o = plainTable();
    o->Name = QStringLiteral("MixedTab");
    o->Columns->Items(1)->Name = QStringLiteral("lower col");
    // C stands for character semantics in the dictionary. The MODIFY repeats the type, so without
    // this the expected text would read VARCHAR2(30) and the length would be taken in the
    // session's default unit.
    o->Columns->Items(1)->CharUsed = QStringLiteral("C");
    for (const char *name : {"T1_IX", "Mixed ix"}) {
        auto ix = std::make_unique<TTableIndex>();
        ix->Owner = ix->TableOwner = QStringLiteral("SCOTT");
        ix->Name = QString::fromLatin1(name);
        o->Indexes->Add(std::move(ix));
    }
    auto local = std::make_unique<TTableIndex>();
    local->Owner = local->TableOwner = QStringLiteral("SCOTT");
    local->Name = QStringLiteral("T1_LOCAL");
    // Oracle refuses to rebuild a partitioned index as a whole. For this index the script
    // therefore has one REBUILD PARTITION for P1 and one for P2 instead of a single REBUILD.
    local->PartitionKind = ipLocal;
    for (const char *name : {"P1", "P2"}) {
        auto p = std::make_unique<TIndexPartition>();
        p->Name = QString::fromLatin1(name);
        local->Partitions->Add(std::move(p));
    }
    o->Indexes->Add(std::move(local));
    auto n = plainTable();
    // Name, column and semantics are copied from the old table so that the default and the
    // tablespace are the only differences left. No indexes are added here: the expected rebuilds
    // are taken from the index list of the old table.
    n->Name = o->Name;
    n->Columns->Items(1)->Name = o->Columns->Items(1)->Name;
    n->Columns->Items(1)->CharUsed = QStringLiteral("C");
    n->Columns->Items(1)->DefaultValue = QStringLiteral("'x'");
    n->PhysicalAttributes.Tablespace = QStringLiteral("TOOLS");
    // Only the default changed: the type is written as it stands, its CHAR semantics included.
    EXPECT_EQ(TTable::GetAlterScript(*o, *n),
        QStringLiteral(
            "ALTER TABLE SCOTT.\"MixedTab\"\r\nMODIFY (\"lower col\" VARCHAR2(30 CHAR) DEFAULT 'x');\r\n\r\n"
            "ALTER TABLE SCOTT.\"MixedTab\"\r\n MOVE TABLESPACE TOOLS;\r\n\r\n"
            "ALTER INDEX SCOTT.T1_IX REBUILD;\r\n\r\nALTER INDEX SCOTT.\"Mixed ix\" REBUILD;\r\n\r\n"
            "ALTER INDEX SCOTT.T1_LOCAL REBUILD PARTITION P1;\r\n\r\n"
            "ALTER INDEX SCOTT.T1_LOCAL REBUILD PARTITION P2;\r\n\r\n"));
}

// Each property of an external table is altered by a statement of its own. Their order in the
// script is reject limit, directory, parallel, location and access parameters, whatever the order
// in which the fields are set below.
TEST(TableAlter, ExternalTableChanges)
{
    auto o = plainTable();
    o->Kind = tkExternal;
    o->AccessParameters = QStringLiteral("RECORDS DELIMITED BY NEWLINE\r\nFIELDS TERMINATED BY ','");
    auto n = plainTable();
    n->Kind = tkExternal;
    // The same text as the old one with the line break taken out and nothing put in its place, so
    // NEWLINE and FIELDS run together. The comparison has to drop the line breaks, not turn them
    // into blanks, to find the two equal.
    n->AccessParameters = QStringLiteral("RECORDS DELIMITED BY NEWLINEFIELDS TERMINATED BY ','");
    EXPECT_EQ(TTable::GetAlterScript(*o, *n), QString()); // line breaks alone are no change
    n->AccessParameters = QStringLiteral("RECORDS FIXED 80");
    n->RejectLimit = QStringLiteral("10");
    n->DefaultDirectory = QStringLiteral("D2");
    n->ExternalDegree = 2;
    n->Location = QStringLiteral("'b.csv'");
    const QString p = QStringLiteral("ALTER TABLE SCOTT.T1\r\n");
    EXPECT_EQ(TTable::GetAlterScript(*o, *n),
        p + QStringLiteral("REJECT LIMIT 10;\r\n") + p + QStringLiteral("DEFAULT DIRECTORY  D2;\r\n") + p
            + QStringLiteral(" PARALLEL ( DEGREE 2 ); \r\n") + p + QStringLiteral(" LOCATION ('b.csv');\r\n")
            + p + QStringLiteral(" ACCESS PARAMETERS ( \r\nRECORDS FIXED 80\r\n );\r\n"));
}

// Covers what differs between range, list and hash when a partition is added: VALUES LESS THAN
// (20), VALUES (20), and no bound at all. The storage lines after it are the same for the three.
TEST(TableAlter, DroppedAndAddedPartitions)
{
    auto make = [](bool list, quint8 method) {
        auto t = plainTable();
        t->IsPartitioned = true;
        t->IsListPartitioned = list;
        // The list case passes pmRange together with the list flag and still expects VALUES
        // without LESS THAN, so the flag wins over the method.
        t->PartitionMethod = method;
        auto p = std::make_unique<TIndexPartition>();
        p->Name = QStringLiteral("P1");
        p->HighValue = QStringLiteral("10");
        t->Partitions->Add(std::move(p));
        return t;
    };
    const QString p = QStringLiteral("ALTER TABLE SCOTT.T1\r\n");
    struct Case
    {
        bool list;
        quint8 method;
        const char *added;
    } cases[] = {
        {false, pmRange,
            "ADD PARTITION P2 VALUES LESS THAN  (20)\r\n\r\n   NOLOGGING\r\n   TABLESPACE  USERS\r\n;\r\n"},
        {true, pmRange, "ADD PARTITION P2 VALUES  (20)\r\n\r\n   NOLOGGING\r\n   TABLESPACE  USERS\r\n;\r\n"},
        {false, pmHash, "ADD PARTITION P2\r\n\r\n   NOLOGGING\r\n   TABLESPACE  USERS\r\n;\r\n"},
    };
    for (const Case &c : cases) {
        auto o = make(c.list, c.method);
        auto n = make(c.list, c.method);
        // A drop is recorded on the old table's partition list. It can't be worked out by
        // comparing the two tables here, because the new one still holds its own P1 from make. The
        // DROP is written before the ADD.
        o->Partitions->MarkDropped(QStringLiteral("P1"));
        auto p2 = std::make_unique<TIndexPartition>();
        p2->Name = QStringLiteral("P2");
        p2->HighValue = QStringLiteral("20");
        p2->Logging = lmNoLogging;
        p2->PhysicalAttributes.Tablespace = QStringLiteral("USERS");
        n->Partitions->Add(std::move(p2));
        EXPECT_EQ(TTable::GetAlterScript(*o, *n),
            p + QStringLiteral("DROP PARTITION P1;\r\n\r\n") + p + QString::fromLatin1(c.added));
    }
}

// The texts are pinned to the character, unusual spacing included. ReadersTextsAreInTheCorpus
// looks up the table list query as a complete line of the corpus, so a blank added there has to be
// added to the corpus as well.
TEST(TableQueries, FreeTexts)
{
    EXPECT_EQ(GetTableListQuery(QStringLiteral("O'X")),
        QStringLiteral(" select * from sys.ALL_All_tables  where OWNER = 'O''X'order by TABLE_NAME "));
    // The table comes first and the owner second, unlike most calls in this file. The alias x is
    // needed because Oracle does not take a bare * next to another selected column such as ROWID.
    EXPECT_EQ(GetTableDataQuery(QStringLiteral("EMP"), QStringLiteral("SCOTT")),
        QStringLiteral("select ROWID, x.* from SCOTT.EMP x "));
}

// ---- Against LOCAL ----

class TableDb : public ModelTestDb
{
protected:
    // Loads a table that is expected to exist. It returns a value, so it can't use ASSERT_TRUE,
    // which works only in void functions: after a failed load the test goes on with an incomplete
    // table and may report further failures. The session is borrowed and has to outlive the table.
    static std::unique_ptr<TTable> load(const QString &owner, const QString &name, OraSession *on)
    {
        auto t = std::make_unique<TTable>();
        t->Session = on;
        t->Owner = owner;
        t->Name = name;
        EXPECT_TRUE(t->Load()) << owner.toStdString() << "." << name.toStdString();
        return t;
    }
    // Keeps one SYSTEM session for all the tests that ask for it, since connecting each time is
    // wasteful. It is opened on first use.
    static OraSession *system()
    {
        static std::unique_ptr<OraSession> s;
        // The session belongs to the database path it was opened on. When s_path has changed
        // since, the old session is replaced; otherwise a test would work on a database that its
        // other session doesn't see.
        if (!s || s_systemPath != s_path) {
            s = connect(QStringLiteral("system"), QStringLiteral("manager"));
            s_systemPath = s_path;
        }
        return s.get();
    }
    inline static QString s_systemPath;
};

// Sets up the table by hand because the load helper expects success. A failed load must return
// false and leave the column list empty, so a caller can't take it for a table without
// differences.
TEST_F(TableDb, UnknownTableLoadsNothing)
{
    TTable t;
    t.Session = session();
    t.Owner = QStringLiteral("SCOTT");
    t.Name = QStringLiteral("NO_SUCH_TABLE");
    EXPECT_FALSE(t.Load());
    EXPECT_EQ(t.Columns->Count(), 0);
}

TEST_F(TableDb, EmpWithKeysIndexesSynonymsGrantsAndComments)
{
    // run returns the error text, so an empty string means that all the statements went through.
    // Asserted, because the checks below make no sense without these objects.
    ASSERT_EQ(run(QStringLiteral("grant select, update on emp to hr;\n"
                                 "create synonym emp_syn for scott.emp;\n"
                                 "comment on table emp is 'Employees';\n"
                                 "comment on column emp.ename is 'Name';\n")),
        QString());
    auto t = load(QStringLiteral("SCOTT"), QStringLiteral("EMP"), session());
    EXPECT_EQ(t->Kind, tkStandard);
    EXPECT_EQ(t->Comment, QStringLiteral("Employees"));
    const QString s = t->GetCreateScript();
    // The expected text stops inside the type of ENAME, which keeps this test independent of the
    // unit that follows the length.
    EXPECT_TRUE(s.startsWith(
        QStringLiteral("CREATE TABLE SCOTT.EMP\r\n(\r\n  EMPNO    NUMBER(4),\r\n  ENAME    VARCHAR2(10")))
        << s.toStdString();
    // Only the presence of each piece is checked, not the order. The two privileges given to HR in
    // one grant must come back as one statement with both names joined.
    for (const char *piece :
        {"CREATE UNIQUE INDEX SCOTT.PK_EMP", "PRIMARY KEY", "FK_DEPTNO", "REFERENCES SCOTT.DEPT",
            "CREATE SYNONYM SCOTT.EMP_SYN FOR SCOTT.EMP;", "GRANT SELECT,UPDATE on SCOTT.EMP TO HR;",
            "COMMENT ON COLUMN SCOTT.EMP.ENAME IS 'Name';", "COMMENT ON TABLE SCOTT.EMP IS 'Employees';"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(piece))) << piece << "\n" << s.toStdString();
}

// Reads a table that LOCAL brings along, so these values depend on how that database is set up.
TEST_F(TableDb, IndexOrganizedTableKeepsItsKeyAndOverflow)
{
    auto t = load(QStringLiteral("SCOTT"), QStringLiteral("EMP_SKILLS"), session());
    EXPECT_EQ(t->Kind, tkIndexOrganized);
    EXPECT_EQ(t->PctThreshold, 20);
    EXPECT_EQ(t->IncludingColumn, QStringLiteral("LEVEL_"));
    EXPECT_EQ(t->IotPrimaryKeyName, QStringLiteral("EMP_SKILLS_PK"));
    EXPECT_EQ(t->IotPrimaryKeyColumns, QStringLiteral("EMPNO,SKILL"));
    // EMPNO and SKILL are scripted without NOT NULL, since being in the primary key already makes
    // them mandatory. The comparison covers the beginning only: what follows OVERFLOW is left
    // open.
    EXPECT_TRUE(t->GetCreateScript().startsWith(
        QStringLiteral("CREATE TABLE SCOTT.EMP_SKILLS\r\n(\r\n  EMPNO  NUMBER(4),\r\n  SKILL  "
                       "VARCHAR2(30 BYTE),\r\n"
                       "  LEVEL_ NUMBER(1),\r\n  NOTES  VARCHAR2(400 BYTE),\r\n  CONSTRAINT EMP_SKILLS_PK "
                       "PRIMARY KEY (EMPNO,SKILL)\r\n) \r\n"
                       "ORGANIZATION INDEX\r\n   TABLESPACE  USERS\r\n   INITRANS  1\r\n"
                       "  PCTTHRESHOLD 20 INCLUDING LEVEL_ OVERFLOW\r\n")))
        << t->GetCreateScript().toStdString();
}

TEST_F(TableDb, ExternalTableReadsItsFilesAndDirectories)
{
    // The first file names no directory and lies in the default one; the second names its own. The
    // loaded location must show that difference, with no prefix for a.csv and APP_EXPORT_DIR in
    // front of b.csv, in capitals because Oracle folds unquoted names.
    ASSERT_EQ(
        run(QStringLiteral(
            "create table ext_two (a number) organization external (type oracle_loader default directory "
            "data_pump_dir access parameters (records delimited by newline) "
            "location ('a.csv', app_export_dir:'b.csv'))")),
        QString());
    struct Case
    {
        const char *table;
        const char *location;
    } cases[] = {{"EMP_LOAD", "'emp_load.csv'"}, {"EXT_TWO", "'a.csv', APP_EXPORT_DIR:'b.csv'"}};
    for (const Case &c : cases) {
        auto t = load(QStringLiteral("SCOTT"), QString::fromLatin1(c.table), session());
        EXPECT_EQ(t->Kind, tkExternal);
        EXPECT_EQ(t->DefaultDirectory, QStringLiteral("DATA_PUMP_DIR"));
        EXPECT_EQ(t->Location, QString::fromLatin1(c.location));
        EXPECT_TRUE(t->GetCreateScript().contains(
            QStringLiteral(" LOCATION (") + QString::fromLatin1(c.location) + QStringLiteral(")\r\n")));
    }
}

// What the dictionary holds of one table, owner and Oracle's own names aside: table attributes,
// columns, constraints with their states and columns, indexes with their options and columns,
// partitions and subpartitions with their bounds, external table and queue table rows,
// comments and grants. Two tables made alike give the same lines.
QStringList dictionaryRows(const QString &owner, const QString &table, OraSession *on)
{
    QStringList out;
    // Owner and table are spliced into the query texts as quoted literals. Names such as MixedTab
    // are therefore compared in exactly the case the dictionary holds.
    const QString o = QuoteLiteral(owner);
    const QString t = QuoteLiteral(table);
    // Runs one query and appends a line per row, starting with a label so that a difference shows
    // which query it came from. Queries whose rows have no dependable order ask for sorting, as
    // two equal tables could otherwise list the same rows differently.
    const auto add = [&](const char *what, const QString &sql, bool sorted = false) {
        QStringList got;
        OraQuery q(on);
        q.setSQL(sql);
        q.open();
        q.fetchAll();
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("NULL") : q.text(i).trimmed());
            // NULL is written as a word, which keeps it apart from a value that is blank after
            // trimming. With the label, a row reads like: column comment N|It's n.
            QString line = QLatin1String(what) + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
            // Oracle's names (SYS_C..., SYS_P...) differ between two tables made alike.
            static const QRegularExpression system(QStringLiteral("\\bSYS_(C|P|SUBP|IL|LOB|NC)[0-9A-Z$]*"));
            // SYS_P77 turns into SYS_*. A user's name that begins alike is shortened too:
            // SYS_CUSTOM_CK becomes SYS_*_CK, because the pattern stops at the next underscore. As
            // this happens to both tables, equal names stay equal.
            line.replace(system, QStringLiteral("SYS_*"));
            // The owner may also occur inside values, for example in a bound, a condition or an
            // index owner, so it is replaced throughout the line and not just left out of the
            // queries.
            got << line.replace(owner, QStringLiteral("<OWNER>"));
        }
        // Sorting comes after the names have been replaced. Sorted earlier, the rows would be
        // ordered by generated names, which differ between the two schemas.
        if (sorted)
            got.sort();
        out << got;
    };
    // For views that call the owner column owner. Several others use table_owner, table_schema or
    // user_name and therefore spell out their own condition.
    const QString byTable = QStringLiteral(" where owner = ") + o + QStringLiteral(" and table_name = ") + t;
    add("table",
        QStringLiteral(
            "select tablespace_name, pct_free, pct_used, ini_trans, max_trans, initial_extent, next_extent, "
            "min_extents, max_extents, pct_increase, logging, degree, cache, partitioned, iot_type, "
            "temporary, duration, row_movement, compression, dependencies, read_only, buffer_pool, "
            "cluster_name, cluster_owner from all_tables")
            + byTable);
    // The default of an identity column refers to a sequence that Oracle generates, and its name
    // differs from table to table, so it is blanked. The settings of the identity are compared by
    // the next query instead.
    add("column",
        QStringLiteral(
            "select column_id, column_name, data_type, data_length, data_precision, data_scale, nullable, "
            "case when identity_column = 'YES' then null else data_default end, char_used, char_length, "
            "identity_column, default_on_null, virtual_column, hidden_column from all_tab_columns")
            + byTable + QStringLiteral(" order by column_id, column_name"));
    add("identity",
        QStringLiteral("select column_name, generation_type, identity_options from all_tab_identity_cols")
            + byTable);
    // Generated names become a dash, since they can't agree. The referenced key is represented by
    // the name of its table for the same reason. With the names gone, the count of columns helps
    // to tell similar constraints apart, and the rows have to be sorted.
    add("constraint",
        QStringLiteral(
            "select c.constraint_type, case when c.generated = 'GENERATED NAME' then '-' else "
            "c.constraint_name end, c.search_condition, c.status, c.deferrable, c.deferred, c.validated, "
            "c.delete_rule, c.rely, c.index_name, (select r.table_name from all_constraints r where r.owner "
            "= c.r_owner and "
            "r.constraint_name = c.r_constraint_name), (select count(*) from all_cons_columns cc where "
            "cc.owner = c.owner and cc.constraint_name = c.constraint_name) from all_constraints c where "
            "c.owner = ")
            + o + QStringLiteral(" and c.table_name = ") + t,
        true);
    add("constraint column",
        QStringLiteral(
            "select c.constraint_type, case when c.generated = 'GENERATED NAME' then '-' else "
            "c.constraint_name end, cc.column_name, cc.position from all_constraints c, all_cons_columns "
            "cc where cc.owner = c.owner and cc.constraint_name = c.constraint_name and c.owner = ")
            + o + QStringLiteral(" and c.table_name = ") + t,
        true);
    // Only generated index names are hidden. An index named by the user must come back under the
    // same name, together with its compression, visibility and the include column of an
    // index-organized table.
    add("index",
        QStringLiteral(
            "select case when generated = 'Y' then '-' else index_name end, index_type, uniqueness, "
            "compression, prefix_length, tablespace_name, pct_threshold, include_column, logging, "
            "partitioned, visibility from all_indexes where table_owner = ")
            + o + QStringLiteral(" and table_name = ") + t,
        true);
    add("index column",
        QStringLiteral(
            "select case when i.generated = 'Y' then '-' else i.index_name end, c.column_name, "
            "c.column_position, c.descend from all_indexes i, all_ind_columns c where c.index_owner = "
            "i.owner and c.index_name = i.index_name and i.table_owner = ")
            + o + QStringLiteral(" and i.table_name = ") + t,
        true);
    add("index partition",
        QStringLiteral(
            "select case when i.generated = 'Y' then '-' else i.index_name end, p.partition_position, "
            "p.partition_name, p.high_value, p.tablespace_name from all_indexes i, all_ind_partitions p "
            "where p.index_owner = i.owner and p.index_name = i.index_name and i.table_owner = ")
            + o + QStringLiteral(" and i.table_name = ") + t,
        true);
    // Compares the synonym's owner as well. A private synonym in SCOTT matches one in the new
    // schema because both owners have been replaced by the same mark.
    add("synonym",
        QStringLiteral("select owner, synonym_name from all_synonyms where table_owner = ") + o
            + QStringLiteral(" and table_name = ") + t,
        true);
    add("partitioning",
        QStringLiteral("select partitioning_type, subpartitioning_type, partition_count, interval, "
                       "ref_ptn_constraint_name, partitioning_key_count from all_part_tables")
            + byTable);
    add("subpartition template",
        QStringLiteral("select subpartition_position, subpartition_name, high_bound, tablespace_name from "
                       "all_subpartition_templates where user_name = ")
            + o + QStringLiteral(" and table_name = ") + t
            + QStringLiteral(" order by subpartition_position"));
    add("partition",
        QStringLiteral(
            "select partition_position, partition_name, high_value, subpartition_count, tablespace_name, "
            "interval from all_tab_partitions where table_owner = ")
            + o + QStringLiteral(" and table_name = ") + t + QStringLiteral(" order by partition_position"));
    add("subpartition",
        QStringLiteral("select partition_name, subpartition_position, subpartition_name, high_value from "
                       "all_tab_subpartitions where table_owner = ")
            + o + QStringLiteral(" and table_name = ") + t
            + QStringLiteral(" order by partition_name, subpartition_position"));
    // Segment names are compared too: one chosen by the user has to survive the round trip, while
    // Oracle's own are reduced to SYS_* before the comparison.
    add("lob",
        QStringLiteral("select column_name, segment_name, tablespace_name, chunk, cache, logging, in_row, "
                       "securefile from all_lobs")
            + byTable + QStringLiteral(" order by column_name"));
    add("external",
        QStringLiteral("select type_name, default_directory_name, reject_limit, access_parameters from "
                       "all_external_tables")
            + byTable);
    add("location", QStringLiteral("select location, directory_name from all_external_locations") + byTable);
    add("queue",
        QStringLiteral(
            "select type, object_type, sort_order, recipients, message_grouping, compatible, user_comment "
            "from all_queue_tables where owner = ")
            + o + QStringLiteral(" and queue_table = ") + t);
    add("comment", QStringLiteral("select comments from all_tab_comments") + byTable);
    add("column comment",
        QStringLiteral("select column_name, comments from all_col_comments") + byTable
            + QStringLiteral(" and comments is not null order by column_name"));
    // The grantor is not selected. Only what each grantee holds, and whether it may be passed on,
    // has to agree.
    add("grant",
        QStringLiteral("select grantee, privilege, grantable from all_tab_privs where table_schema = ") + o
            + QStringLiteral(" and table_name = ") + t,
        true);
    add("column grant",
        QStringLiteral("select grantee, column_name, privilege, grantable from all_col_privs where "
                       "table_schema = ")
            + o + QStringLiteral(" and table_name = ") + t,
        true);
    // The lines stand in the order of the queries above, and the caller compares the lists
    // position by position, so one extra row also shifts those behind it in a failure message.
    return out;
}

// One feature a row: the table is made in SCOTT, scripted, the script run in a fresh schema,
// and the two tables must read the same from the dictionary.
struct RoundTripCase
{
    // Also becomes part of the schema name and the test name: "range hash" gives RT_RANGE_HASH and
    // range_hash. It has to be unique and made of letters, digits and blanks only, or creating the
    // user or registering the test fails.
    const char *feature;
    const char *table; // as the dictionary names it
    const char *setup; // statements run as SYSTEM before the table is scripted
    const char *shows; // a piece the script must hold, so the row tests what it is named after
    const char *freshSchema = ""; // what the script needs in the new schema, written for SCOTT
};

class TableRoundTrip : public TableDb, public ::testing::WithParamInterface<RoundTripCase>
{
};

// Takes one table from SCOTT through its script into an empty schema and compares what the
// dictionary says of both. Each step that prepares something is asserted, because the final
// comparison is only meaningful if the script really ran.
TEST_P(TableRoundTrip, ScriptRunInAFreshSchemaGivesTheSameDictionaryRows)
{
    const RoundTripCase &c = GetParam();
    if (*c.setup) {
        ASSERT_EQ(run(QString::fromLatin1(c.setup), system()), QString());
    }
    const QString table = QString::fromLatin1(c.table);
    // Each case gets a schema of its own, so leftovers of one can't hide an object that the script
    // of another forgot to create.
    const QString schema = QStringLiteral("RT_")
        + QString::fromLatin1(c.feature).toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
    // The quota is needed for tables to be stored in USERS, the default tablespace of the new
    // user.
    ASSERT_EQ(run(QStringLiteral(
                      "create user %1 identified by rt default tablespace users quota unlimited on users;\n"
                      "grant connect, resource to %1;\n")
                      .arg(schema),
                  system()),
        QString());
    // Moves a script to the new schema by replacing the text SCOTT. with its dot. The search is
    // case-sensitive, so the freshSchema texts have to write SCOTT in capitals; the lower-case
    // scott of the setup texts would stay and the statement would run in the wrong schema.
    const auto moved = [&schema](QString script) {
        return script.replace(QStringLiteral("SCOTT."), schema + QLatin1Char('.'))
            .replace(QStringLiteral("'SCOTT."), QLatin1Char('\'') + schema + QLatin1Char('.'));
    };
    // Has to run before the script, which refers to these objects: the parent of a
    // reference-partitioned table, for instance, or the cluster of a clustered one.
    if (*c.freshSchema) {
        ASSERT_EQ(run(moved(QString::fromLatin1(c.freshSchema)), system()), QString());
    }
    const QString original = load(QStringLiteral("SCOTT"), table, system())->GetCreateScript();
    // Guards against a row that passes without testing anything: if the feature were lost already
    // while loading, this check would name it directly.
    EXPECT_TRUE(original.contains(QString::fromLatin1(c.shows))) << c.shows << "\n" << original.toStdString();
    // A foreign key to DEPT needs its parent in the new schema.
    if (original.contains(QLatin1String("REFERENCES SCOTT.DEPT"))) {
        // The parent goes in by way of its own generated script, so the key that the foreign key
        // refers to comes along. This covers EMP and any other table with a reference to DEPT,
        // without a freshSchema text.
        ASSERT_EQ(
            run(moved(load(QStringLiteral("SCOTT"), QStringLiteral("DEPT"), system())->GetCreateScript()),
                system()),
            QString());
    }
    const QString script = moved(original);
    ASSERT_EQ(run(script, system()), QString()) << script.toStdString();
    const QStringList before = dictionaryRows(QStringLiteral("SCOTT"), table, system());
    const QStringList after = dictionaryRows(schema, table, system());
    // On a mismatch the script is printed along with the rows, since the missing clause is easiest
    // to find there.
    EXPECT_EQ(after, before) << script.toStdString();
}

// One row for each feature. Rows without setup rely on tables LOCAL already has, such as
// EMP_SKILLS or SALES_HISTORY. The table name must be in the dictionary's form: a table created as
// scott.rt_iot is looked up as RT_IOT, while a quoted one keeps its case, as MixedTab does. A new
// row needs a table name that no other setup uses, because they are all created in SCOTT.
const RoundTripCase kRoundTrips[] = {
    {"keys and grants", "EMP",
        "grant select on scott.emp to hr;\ncomment on table scott.emp is 'Employees';\ncreate synonym "
        "scott.emp_rt_syn for scott.emp;",
        "REFERENCES SCOTT.DEPT(DEPTNO)"},
    {"quoted names", "MixedTab",
        "create table scott.\"MixedTab\" (\"lower col\" varchar2(10), \"select\" number constraint "
        "\"Mixed_ck\" "
        "check (\"select\" > 0), \"1st\" date);\n"
        "create index scott.\"mixed ix\" on scott.\"MixedTab\" (\"lower col\");\n"
        "comment on column scott.\"MixedTab\".\"lower col\" is 'lower';\n"
        "comment on table scott.\"MixedTab\" is 'mixed';\n"
        "grant select on scott.\"MixedTab\" to hr;",
        "CREATE  INDEX SCOTT.\"mixed ix\"\r\n   ON SCOTT.\"MixedTab\" (\"lower col\")"},
    {"system named constraints", "RT_SYSNAMED",
        "create table scott.rt_sysnamed (id number primary key, code varchar2(5) unique, n number check (n > "
        "0), "
        "deptno number(2) references scott.dept, v number constraint sys_custom_ck check (v < 9));",
        "  PRIMARY KEY (ID),\r\n  UNIQUE (CODE),\r\n  CHECK (n > 0)\r\n)"},
    {"self reference", "RT_TREE",
        "create table scott.rt_tree (id number constraint rt_tree_pk primary key, parent number constraint "
        "rt_tree_fk references scott.rt_tree(id));",
        "REFERENCES SCOTT.RT_TREE(ID)"},
    {"constraint states", "RT_STATES",
        "create table scott.rt_states (id number constraint rt_states_pk primary key, p number, q number, r "
        "number, "
        "constraint rt_states_fk foreign key (p) references scott.rt_states (id) on delete cascade "
        "deferrable "
        "initially deferred, check (q > 0) disable novalidate, foreign key (r) references scott.rt_states "
        "(id) on "
        "delete set null, unique (q) deferrable, constraint rt_states_ck check (r < 100) disable);",
        "  CHECK (q > 0) DISABLE NOVALIDATE\r\n)"},
    {"named not null", "RT_NN",
        "create table scott.rt_nn (a number constraint rt_nn_a not null, b number not null, c number);",
        "A NUMBER CONSTRAINT RT_NN_A NOT NULL"},
    {"column types", "RT_TYPES",
        "create table scott.rt_types (vc varchar2(10 char), vb varchar2(10 byte), ch char(3 char), i "
        "number(*,0), "
        "s number(*,5), p number(8,2), nc nchar(5), nv nvarchar2(10), ur urowid, r raw(16), f float(10), "
        "d date default sysdate);",
        "UR UROWID"},
    {"identity virtual and invisible columns", "RT_MODERN",
        "create table scott.rt_modern (id number generated by default on null as identity (start with 10 "
        "increment by 5 cache 50), a number default on null 7, b number, v number generated always as (b * "
        "2) "
        "virtual, h number invisible, ns number(7,-2));\n"
        "create index scott.rt_modern_ix on scott.rt_modern (b) invisible;",
        "AS IDENTITY (START WITH 10 INCREMENT BY 5 CACHE 50)"},
    {"index options", "RT_IX",
        "create table scott.rt_ix (a number, b varchar2(10), c number);\n"
        "create index scott.rt_ix_desc on scott.rt_ix (a desc, b);\n"
        "create index scott.rt_ix_rev on scott.rt_ix (b) reverse;\n"
        "create unique index scott.rt_ix_comp on scott.rt_ix (c, a) compress 1;",
        "   REVERSE "},
    {"index organized", "RT_IOT",
        "create table scott.rt_iot (id number, b varchar2(10), c varchar2(100), primary key (id, b), "
        "constraint "
        "rt_iot_ck check (id > 0)) organization index compress 1 pctthreshold 30 including c overflow;\n"
        "create index scott.rt_iot_c on scott.rt_iot (c);",
        "PCTTHRESHOLD 30 COMPRESS 1 INCLUDING C OVERFLOW"},
    {"iot key named", "EMP_SKILLS", "", "PCTTHRESHOLD 20 INCLUDING LEVEL_ OVERFLOW"},
    {"range hash", "SALES_HISTORY", "", "SUBPARTITION BY HASH (REGION)"},
    {"list", "CUSTOMERS_BY_REGION", "", "PARTITION BY LIST (REGION)"},
    {"hash named", "RT_HASHED",
        "create table scott.rt_hashed (id number(6) constraint rt_hashed_pk primary key, v varchar2(20)) "
        "partition by hash (id) (partition h1 tablespace users, partition h2 tablespace users);",
        "PARTITION BY HASH (ID)"},
    {"hash by number", "RT_HASH_N",
        "create table scott.rt_hash_n (id number) partition by hash (id) partitions 3;", " PARTITIONS 3"},
    {"interval", "RT_INTERVAL",
        "create table scott.rt_interval (id number, d date) partition by range (d) interval "
        "(numtoyminterval(1,'MONTH')) (partition p0 values less than (date '2020-01-01'));",
        "INTERVAL (numtoyminterval(1,'MONTH'))"},
    {"range range", "RT_RANGE_RANGE",
        "create table scott.rt_range_range (id number, d number) partition by range (id) subpartition by "
        "range (d) "
        "(partition p1 values less than (10) (subpartition s1 values less than (5), subpartition s2 values "
        "less "
        "than (maxvalue)));",
        "SUBPARTITION BY RANGE (D)"},
    {"range list", "RT_RANGE_LIST",
        "create table scott.rt_range_list (id number, region varchar2(5)) partition by range (id) "
        "subpartition by list (region) (partition p1 values less than (100) (subpartition p1_s values ('S', "
        "'W'), "
        "subpartition p1_n values ('N'), subpartition p1_a_all values (default)), partition p2 values less "
        "than "
        "(maxvalue) (subpartition p2_all values (default)));",
        "SUBPARTITION P1_S VALUES ('S', 'W')"},
    {"list hash", "RT_LIST_HASH",
        "create table scott.rt_list_hash (id number, region varchar2(5)) partition by list (region) "
        "subpartition by hash (id) (partition l1 values ('N') (subpartition l1_a, subpartition l1_b), "
        "partition l2 values (default) (subpartition l2_a, subpartition l2_b));",
        "SUBPARTITION L1_B"},
    {"unnamed partitions", "RT_UNNAMED",
        "create table scott.rt_unnamed (a number) partition by range (a) (partition values less than (10), "
        "partition values less than (maxvalue));",
        "   PARTITION VALUES LESS THAN  (10)"},
    {"external", "EMP_LOAD", "", "LOCATION ('emp_load.csv')"},
    {"external files", "RT_FILES",
        "create table scott.rt_files (a number, b varchar2(10)) organization external (type oracle_loader "
        "default directory data_pump_dir access parameters (records delimited by newline) location ('a.csv', "
        "app_export_dir:'b.csv')) reject limit 5;",
        "REJECT LIMIT 5\r\n;"},
    {"queue table", "ORDER_EVENTS_QT", "", "sys.dbms_aqadm.create_queue_table (\r\n"},
    {"temporary delete", "REPORT_SCRATCH", "", "ON COMMIT DELETE ROWS\r\n"},
    {"temporary preserve", "SESSION_SCRATCH", "", "ON COMMIT PRESERVE ROWS\r\n"},
    {"storage", "RT_STORED",
        "create table scott.rt_stored (id number, n varchar2(10) default 'x' not null, constraint "
        "rt_stored_uk unique (n), constraint rt_stored_ck check (id > 0)) tablespace users pctfree 20 "
        "initrans 4 "
        "storage (initial 131072 next 2m maxextents 1000 buffer_pool keep) nologging cache;\n"
        "comment on column scott.rt_stored.n is 'It''s n';",
        "NEXT        2097152"},
    {"table options", "RT_OPTIONS",
        "create table scott.rt_options (a number, b varchar2(10)) compress rowdependencies enable row "
        "movement;",
        "  COMPRESS\r\n"},
    {"lob storage", "RT_LOBS",
        "create table scott.rt_lobs (id number, c clob, b blob, n nclob) lob (c) store as securefile "
        "rt_lobs_c "
        "(tablespace users disable storage in row chunk 16384 cache) lob (b) store as basicfile (nocache "
        "nologging);",
        "  LOB (C) STORE AS SECUREFILE RT_LOBS_C (TABLESPACE USERS DISABLE STORAGE IN ROW CHUNK 16384 "
        "CACHE)\r\n"},
    {"column grants", "RT_COLGRANTS",
        "create table scott.rt_colgrants (id number, name varchar2(10), sal number);\n"
        "grant select, update (name, sal) on scott.rt_colgrants to hr;\n"
        "grant insert (id) on scott.rt_colgrants to hr with grant option;\n"
        "grant references (id) on scott.rt_colgrants to hr;",
        "GRANT UPDATE (NAME,SAL) on SCOTT.RT_COLGRANTS TO HR;"},
    {"key on a named index and rely", "RT_KEYIX",
        "create table scott.rt_keyix (id number, v number, constraint rt_keyix_pk primary key (id) using "
        "index "
        "(create unique index scott.rt_keyix_ix on scott.rt_keyix (id)), constraint rt_keyix_ck check (v > "
        "0) "
        "rely);",
        "MODIFY CONSTRAINT RT_KEYIX_CK RELY;"},
    {"read only", "RT_READ_ONLY",
        "create table scott.rt_read_only (a number);\nalter table scott.rt_read_only read only;",
        "ALTER TABLE SCOTT.RT_READ_ONLY READ ONLY;"},
    {"external altered", "RT_EXT_ALTERED",
        "create table scott.rt_ext_altered (a number) organization external (type oracle_loader default "
        "directory "
        "data_pump_dir location ('a.csv'));\n"
        "alter table scott.rt_ext_altered default directory app_export_dir;\n"
        "alter table scott.rt_ext_altered location ('x.csv', data_pump_dir:'y.csv');\n"
        "alter table scott.rt_ext_altered access parameters (records delimited by newline nologfile);",
        " DEFAULT DIRECTORY APP_EXPORT_DIR"},
    {"range range template", "RT_RR_TEMPLATE",
        "create table scott.rt_rr_template (id number, d number) partition by range (id) subpartition by "
        "range (d) "
        "subpartition template (subpartition lo values less than (5), subpartition hi values less than "
        "(maxvalue) "
        "tablespace users) (partition p1 values less than (10), partition p2 values less than (maxvalue));",
        "SUBPARTITION TEMPLATE\r\n(\r\n  SUBPARTITION LO VALUES LESS THAN (5),\r\n"},
    {"interval with template", "RT_INTERVAL_HASH",
        "create table scott.rt_interval_hash (id number, d date) partition by range (d) interval "
        "(numtodsinterval(7,'DAY')) subpartition by hash (id) subpartition template (subpartition h1, "
        "subpartition h2) (partition p0 values less than (date '2024-01-01'));",
        "INTERVAL (numtodsinterval(7,'DAY'))"},
    {"reference partitioning", "RT_REF_CHILD",
        "create table scott.rt_ref_parent (id number primary key, r varchar2(1)) partition by list (r) "
        "(partition pa values ('A'), partition pb values (default));\n"
        "create table scott.rt_ref_child (id number, pid number not null, constraint rt_ref_fk foreign key "
        "(pid) references scott.rt_ref_parent) partition by reference (rt_ref_fk);",
        " PARTITION BY REFERENCE (RT_REF_FK)",
        "create table SCOTT.rt_ref_parent (id number primary key, r varchar2(1)) partition by list (r) "
        "(partition pa values ('A'), partition pb values (default));"},
    {"system partitioning", "RT_SYSTEM",
        "create table scott.rt_system (id number) partition by system (partition a tablespace users, "
        "partition "
        "b);",
        " PARTITION BY SYSTEM"},
    {"clustered", "RT_CLUSTERED",
        "create cluster scott.rt_cl (k number);\n"
        "create table scott.rt_clustered (k number, v varchar2(5)) cluster scott.rt_cl (k);",
        "CLUSTER SCOTT.RT_CL( K)", "create cluster SCOTT.rt_cl (k number);"},
};

INSTANTIATE_TEST_SUITE_P(Features, TableRoundTrip, ::testing::ValuesIn(kRoundTrips),
    [](const ::testing::TestParamInfo<RoundTripCase> &i) {
        std::string name = i.param.feature;
        // GoogleTest refuses blanks in the name of a parameterized test, so "keys and grants"
        // becomes keys_and_grants.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Checks on a real table what MoveRebuildsTheIndexesAndNamesAreQuoted checks as text. The index
// behind the primary key needs its rebuild just as much as the one created by hand.
TEST_F(TableDb, MoveToAnotherTablespaceRunsWithItsIndexRebuilds)
{
    ASSERT_EQ(
        run(QStringLiteral("create table mv_t (id number constraint mv_t_pk primary key, v varchar2(5)) "
                           "tablespace users;\ncreate index mv_t_v on mv_t (v);")),
        QString());
    auto old = load(QStringLiteral("SCOTT"), QStringLiteral("MV_T"), session());
    // The same table is loaded twice, one copy to keep and one to edit, so the script contains the
    // edited difference and nothing else.
    auto edited = load(QStringLiteral("SCOTT"), QStringLiteral("MV_T"), session());
    edited->PhysicalAttributes.Tablespace = QStringLiteral("APP_DATA");
    const QString alter = TTable::GetAlterScript(*old, *edited);
    EXPECT_TRUE(alter.contains(QStringLiteral("ALTER INDEX SCOTT.MV_T_V REBUILD;"))) << alter.toStdString();
    EXPECT_TRUE(alter.contains(QStringLiteral("ALTER INDEX SCOTT.MV_T_PK REBUILD;"))) << alter.toStdString();
    ASSERT_EQ(old->ExecuteAlter(alter), 1)
        << alter.toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(value(QStringLiteral("select tablespace_name from user_tables where table_name = 'MV_T'")),
        QStringLiteral("APP_DATA"));
    // VALID is the proof that the rebuilds ran: after a move without them, both would be reported
    // as UNUSABLE.
    EXPECT_EQ(
        rows(QStringLiteral("select index_name || ' ' || status from user_indexes where table_name = 'MV_T' "
                            "order by index_name")),
        QStringList({QStringLiteral("MV_T_PK VALID"), QStringLiteral("MV_T_V VALID")}));
}

// Edits a loaded table, runs the resulting script and loads the table again. Comparing the two
// CREATE scripts checks the edits all at once, including that nothing else changed on the way.
TEST_F(TableDb, AlterScriptRunOnLocalGivesTheEditedTable)
{
    ASSERT_EQ(run(QStringLiteral("create table alt_t (id number(5) not null, name varchar2(20), note "
                                 "varchar2(10)) tablespace users")),
        QString());
    auto old = load(QStringLiteral("SCOTT"), QStringLiteral("ALT_T"), session());
    auto edited = load(QStringLiteral("SCOTT"), QStringLiteral("ALT_T"), session());
    edited->Columns->Items(1)->Name = QStringLiteral("FULL_NAME");
    edited->Columns->Items(1)->Length = 40;
    edited->Columns->Items(1)->DefaultValue = QStringLiteral("'n/a'");
    edited->Columns->Items(2)->Comment = QStringLiteral("a note");
    TColumn *added = addColumn(*edited, QStringLiteral("CREATED"), QStringLiteral("DATE"));
    added->Comment = QStringLiteral("when");
    // Not covered by the offline ALTER tests above: only here is a storage value other than the
    // tablespace changed and read back.
    edited->PhysicalAttributes.PctFree = QStringLiteral("25");
    edited->Logging = lmNoLogging;
    edited->Cache = true;
    edited->Comment = QStringLiteral("altered");
    const QString alter = TTable::GetAlterScript(*old, *edited);
    ASSERT_EQ(old->ExecuteAlter(alter), 1)
        << alter.toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    // value(0) gives an empty string when there was no message at all, so the test then fails with
    // a readable difference instead of stopping on an index out of range.
    EXPECT_EQ(ui.infos.value(0), QStringLiteral("Table ALT_T has been altered."));
    EXPECT_EQ(load(QStringLiteral("SCOTT"), QStringLiteral("ALT_T"), session())->GetCreateScript(),
        edited->GetCreateScript());
}

// Runs the actions one after another on a single table, so their order matters. Copy comes while
// the table still has its two rows, Truncate after it, and Rename last because the steps before it
// address the table as ACT_T.
TEST_F(TableDb, Actions)
{
    ASSERT_EQ(run(QStringLiteral(
                  "create table act_t (id number constraint act_t_pk primary key, v varchar2(5));\n"
                  "insert into act_t values (1, 'a');\ninsert into act_t values (2, 'b');\ncommit;")),
        QString());
    // Not loaded on purpose: session, owner and name are enough for the actions below.
    TTable t;
    t.Session = session();
    t.Owner = QStringLiteral("SCOTT");
    t.Name = QStringLiteral("ACT_T");
    EXPECT_EQ(t.CountRows(), 2);
    EXPECT_TRUE(ui.infos.isEmpty()); // counting shows nothing
    struct Step
    {
        std::function<int()> action;
        const char *message;
    } steps[] = {
        {[&] { return t.Analyze(0); }, "Table ACT_T has been analyzed."},
        {[&] { return t.Analyze(1, 10, false); }, "Table ACT_T has been analyzed."},
        {[&] { return t.DisableAllConstraints(); }, "Constraints Disabled"},
        {[&] { return t.EnableAllConstraints(); }, "Constraints Enabled"},
        {[&] { return t.DisableAllTriggers(); }, "Triggers Disabled"},
        {[&] { return t.EnableAllTriggers(); }, "Triggers Enabled"},
        {[&] { return t.Copy(QStringLiteral("ACT_COPY"), QStringLiteral("SCOTT"), false); },
            "Table ACT_T has been copied to SCOTT.ACT_COPY"},
        {[&] { return t.Lock(1, true); }, "Table ACT_T has been locked."},
        {[&] { return t.Truncate(false); }, "Table ACT_T has been truncated."},
        {[&] { return t.Rename(QStringLiteral("ACT_T2")); }, "Table ACT_T has been renamed to SCOTT.ACT_T2"},
    };
    for (const Step &s : steps) {
        // Clears the messages of the previous step, so that the first one found belongs to this
        // step.
        ui.clear();
        EXPECT_EQ(s.action(), 1) << s.message << " " << ui.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui.infos.value(0), QString::fromLatin1(s.message));
    }
    // The table held two rows when it was copied, so an empty copy shows that the last argument,
    // false, leaves the rows out. The next check is for the truncation, read under the new name.
    EXPECT_EQ(value(QStringLiteral("select count(*) from act_copy")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from act_t2")), QStringLiteral("0"));
    // The key was disabled and enabled again by the steps above. Finding it enabled under ACT_T2
    // shows that the second of them took effect and that the rename kept the constraint.
    EXPECT_EQ(value(QStringLiteral("select constraint_name from user_constraints where table_name = 'ACT_T2' "
                                   "and status = 'ENABLED'")),
        QStringLiteral("ACT_T_PK"));

    t.Name = QStringLiteral("ACT_T2");
    ui.clear();
    EXPECT_EQ(t.Drop(true), 1);
    EXPECT_EQ(ui.infos.value(0), QStringLiteral("Table ACT_T2 has been dropped."));
    ui.clear();
    // The table is gone by now, so this attempt must return 0 and report exactly one error.
    EXPECT_EQ(t.Drop(false), 0);
    EXPECT_EQ(ui.errors.size(), 1);
    // The messages are not cleared from here on. Calls without a new name, or on a table without a
    // name, have to return 0 before sending anything; if one reached the database, the error count
    // checked at the end would no longer be 1.
    EXPECT_EQ(t.Rename(QString()), 0);
    EXPECT_EQ(t.Copy(QString(), QStringLiteral("SCOTT"), true), 0);
    TTable unnamed;
    unnamed.Session = session();
    EXPECT_EQ(unnamed.Truncate(true), 0);
    EXPECT_EQ(ui.errors.size(), 1); // nothing more ran
}

// Every text the table, index and partition readers send is in the dictionary corpus that the
// engine's tests run on LOCAL.
TEST(TableQueries, ReadersTextsAreInTheCorpus)
{
    // The path is built from the source directory set at compile time, so the test finds the
    // corpus whatever directory it is started from.
    QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/tests/engine/corpus/dictionary_queries.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // One query per line. Text mode turns Windows line ends into plain ones, so no stray carriage
    // return is left to spoil the exact comparison below.
    const QStringList corpus = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Queries that are built from arguments have to be called with the names used in the corpus,
    // since these are part of the text. The partition queries appear twice, with and without a
    // partition name, because the two calls give different texts. A new reader query belongs both
    // here and in the corpus file.
    const QStringList texts = {
        TableQueryText(),
        TableCommentsQueryText(),
        DependentObjectsQueryText(),
        GetTableListQuery(QStringLiteral("SCOTT")),
        TablePartitionsQuery(QStringLiteral("SCOTT"), QStringLiteral("SALES_HISTORY")),
        TablePartitionsQuery(
            QStringLiteral("SCOTT"), QStringLiteral("SALES_HISTORY"), QStringLiteral("SALES_2024")),
        IndexPartitionsQuery(QStringLiteral("SCOTT"), QStringLiteral("SALES_HISTORY_DATE_IX")),
        IndexPartitionsQuery(
            QStringLiteral("SCOTT"), QStringLiteral("SALES_HISTORY_DATE_IX"), QStringLiteral("SALES_2024")),
        TablePartitionKeyColumnsQueryText(),
        IndexPartitionKeyColumnsQueryText(),
        TableSubpartitionsQueryText(),
        IndexSubpartitionsQueryText(),
        SubpartitionKeyColumnsQueryText(),
        PartitionKeyColumnPositionsQueryText(),
        SubpartitionKeyColumnPositionsQueryText(),
        TablePartitionsByPositionQueryText(),
        TableSubpartitionsByPositionQueryText(),
        UserPartTablesQueryText(),
        GetIndexListQuery(QStringLiteral("SCOTT")),
        TableIndexColumnsQueryText(),
        IndexColumnsQueryText(),
        ForeignIndexColumnsQueryText(),
        TableIndexesQueryText(),
        IndexQueryText(),
        PartitionedIndexQueryText(),
        IndexExpressionQuery(QStringLiteral("SCOTT"), QStringLiteral("EMP_UPPER_ENAME_IX"),
            QStringLiteral("SCOTT"), QStringLiteral("EMP"), QStringLiteral("1")),
    };
    // Looks for an entire line equal to the text, not for a part of one, so a change of a single
    // blank in a query makes this fail.
    for (const QString &t : texts)
        EXPECT_TRUE(corpus.contains(t)) << t.toStdString();
}

} // namespace

// The counterpart of QueueTableIsOneCallWithNothingAfterItsEnd: here the block is executed, and
// the queue table is read back from the dictionary. The columns from plainTable play no part, as
// the package decides what a queue table contains.
TEST_F(TableDb, QueueTableScriptMakesAQueueTableOnLocal)
{
    auto t = plainTable();
    t->Session = session();
    t->Name = QStringLiteral("SHIPPING_QT");
    t->Kind = tkQueue;
    t->Comment = QStringLiteral("it's a queue");
    t->SortList = QStringLiteral("PRIORITY,ENQ_TIME");
    t->MultipleConsumers = true;
    t->Compatible81 = true;
    EXPECT_EQ(t->ExecuteCreate(t->GetCreateScript()), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    // The dictionary words things its own way: ENQ_TIME from the sort list is reported as
    // ENQUEUE_TIME, the flag for multiple consumers as MULTIPLE. The comment comes back with a
    // single apostrophe, which shows that the doubling was undone by the database.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT sort_order || '|' || recipients || '|' || compatible || '|' || user_comment "
                  "FROM user_queue_tables WHERE queue_table = 'SHIPPING_QT'")),
        QStringList {QStringLiteral("PRIORITY, ENQUEUE_TIME|MULTIPLE|8.1.3|it's a queue")});
    // Dropped the way Oracle wants it: through DBMS_AQADM, not DROP TABLE.
    EXPECT_EQ(t->Drop(false), 0);
    EXPECT_NE(ui.errors.join(QLatin1Char('\n')).indexOf(QStringLiteral("ORA-24005")), -1);
    // Also cleans up: the refused drop left the queue table in place, and going through the
    // package removes it.
    EXPECT_EQ(run(QStringLiteral("begin dbms_aqadm.drop_queue_table('SHIPPING_QT'); end;")), QString());
}
