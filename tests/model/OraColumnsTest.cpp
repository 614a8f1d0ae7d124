// Columns and physical attributes: the CREATE and ALTER texts written out in full, the column
// clause of CREATE TABLE, the type texts, and the column query and DROP COLUMN against LOCAL.
#include "model/OraColumns.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the SQL text written for columns and storage attributes, first as literal strings in
// memory, then by running the statements on LOCAL and reading the dictionary back. The
// table-driven tests start from a baseline record or a fresh column, let a lambda change a few
// fields and compare the result character by character, CRLFs and padding included. The attribute
// values set here are the ones that the CREATE clause leaves out and against which the ALTER cases
// differ. The database tests create tables through run(), whose empty result means success, and
// set Session, Owner and TableName on a column list before calling Load.
TPhsicalAttributes defaults()
{
    TPhsicalAttributes a;
    a.PctFree = QStringLiteral("10");
    a.PctUsed = QStringLiteral("10");
    a.IniTrans = QStringLiteral("2");
    a.MaxTrans = QStringLiteral("255");
    a.InitialExtent = QStringLiteral("65536");
    a.MinExtents = QStringLiteral("1");
    a.MaxExtents = QStringLiteral("2147483645");
    return a;
}

TEST(PhysicalAttributes, ComparedAsTexts)
{
    TPhsicalAttributes a = defaults();
    TPhsicalAttributes b = defaults();
    EXPECT_EQ(a, b);
    // The number is the same as in "10" but the text is not, and equality goes by the text, so the
    // two records differ.
    b.PctFree = QStringLiteral("010");
    EXPECT_FALSE(a == b);
    // Copying a back first removes the PctFree difference, which leaves the buffer pool as the one
    // field that can make the next comparison fail.
    b = a;
    b.BufferPool = bpKeep;
    EXPECT_FALSE(a == b);
}

// A value is left out of the CREATE clause for three separate reasons: it is empty, it equals the
// default, or it is "0". When nothing remains, the result is empty, without even a bare STORAGE (
// ) around it.
TEST(PhysicalAttributesClause, DefaultsEmptyAndZeroWriteNothing)
{
    EXPECT_EQ(GetPhysicalAttributesClause(TPhsicalAttributes()), QString());
    EXPECT_EQ(GetPhysicalAttributesClause(defaults()), QString());
    // The fields not named here stay empty. Leaving out "0" is a rule of the CREATE text; the
    // ALTER script further down does write PCTINCREASE 0, because there the old value decides.
    TPhsicalAttributes zeros;
    zeros.PctFree = zeros.PctUsed = zeros.NextExtent = zeros.PctIncrease = zeros.FreeLists
        = QStringLiteral("0");
    EXPECT_EQ(GetPhysicalAttributesClause(zeros), QString());
}

// The rows also fix the line breaks. Attributes outside STORAGE open with a CRLF, so PctUsed "40"
// gives "\r\n   PCTUSED   40\r\n", while a clause holding nothing but STORAGE starts directly with
// its three blanks.
TEST(PhysicalAttributesClause, Golden)
{
    struct Case
    {
        const char *what;
        // Edits a record already filled by defaults(), so a row names just the fields it changes
        // and the rest are suppressed as defaults.
        std::function<void(TPhsicalAttributes &)> edit;
        const char *expected;
    } cases[] = {
        {"tablespace, pctfree and initial",
            [](TPhsicalAttributes &a) {
                a.Tablespace = QStringLiteral("USERS");
                a.PctFree = QStringLiteral("20");
                a.InitialExtent = QStringLiteral("131072");
            },
            "\r\n   TABLESPACE  USERS\r\n   PCTFREE   20\r\n"
            "   STORAGE ( \r\n            INITIAL     131072\r\n           )\r\n"},
        {"pctused 40 is not the default", [](TPhsicalAttributes &a) { a.PctUsed = QStringLiteral("40"); },
            "\r\n   PCTUSED   40\r\n"},
        {"maxextents one below the default",
            [](TPhsicalAttributes &a) { a.MaxExtents = QStringLiteral("2147483644"); },
            "   STORAGE ( \r\n            MAXEXTENTS  2147483644\r\n           )\r\n"},
        {"keep pool inside storage", [](TPhsicalAttributes &a) { a.BufferPool = bpKeep; },
            "   STORAGE ( \r\n            BUFFER_POOL KEEP\r\n           )\r\n"},
        {"text comparison, no numeric normalisation",
            [](TPhsicalAttributes &a) { a.PctFree = QStringLiteral("010"); }, "\r\n   PCTFREE   010\r\n"},
        {"every storage item in order",
            [](TPhsicalAttributes &a) {
                // These ten values all differ from the baseline, so none is suppressed. INITRANS
                // and MAXTRANS stand outside the parentheses and the other eight inside, in the
                // order of the expected text. PctFree and PctUsed keep their "10" and therefore do
                // not appear.
                a.IniTrans = QStringLiteral("4");
                a.MaxTrans = QStringLiteral("100");
                a.InitialExtent = QStringLiteral("1024");
                a.MinExtents = QStringLiteral("2");
                a.NextExtent = QStringLiteral("2048");
                a.MaxExtents = QStringLiteral("50");
                a.PctIncrease = QStringLiteral("5");
                a.BufferPool = bpRecycle;
                a.FreeLists = QStringLiteral("3");
                a.FreeListGroups = QStringLiteral("2");
            },
            "\r\n   INITRANS  4\r\n   MAXTRANS  100\r\n"
            "   STORAGE ( \r\n"
            "            INITIAL     1024\r\n"
            "            MINEXTENTS  2\r\n"
            "            NEXT        2048\r\n"
            "            MAXEXTENTS  50\r\n"
            "            PCTINCREASE 5\r\n"
            "            BUFFER_POOL RECYCLE\r\n"
            "            FREELISTS 3\r\n"
            "            FREELIST GROUPS 2\r\n"
            "           )\r\n"},
    };
    for (const Case &c : cases) {
        TPhsicalAttributes a = defaults();
        c.edit(a);
        // All rows share this assertion, so the streamed description is what tells which row
        // failed.
        EXPECT_EQ(GetPhysicalAttributesClause(a), QString::fromLatin1(c.expected)) << c.what;
    }
}

// The script is built from the differences between two records, not from a fixed set of defaults.
// The kind decides whether a change can go in a plain ALTER or has to travel with a MOVE or
// REBUILD, and one edit can therefore produce several statements.
TEST(AlterPhysicalAttributes, Golden)
{
    // The statement head is copied as it stands in front of each generated statement, its line
    // break included. The index rows use the same ALTER TABLE head, which shows that the kind is
    // taken from the argument and not read from this text.
    const QString prefix = QStringLiteral("ALTER TABLE SCOTT.T\r\n");
    struct Case
    {
        const char *what;
        // With 0 a new tablespace is written as MOVE and with 2 as REBUILD. With 1 a tablespace
        // change writes nothing, and INITIAL stays in an ordinary STORAGE statement.
        quint8 kind;
        std::function<void(TPhsicalAttributes &)> edit;
        const char *expected;
    } cases[] = {
        {"identical records", 0, [](TPhsicalAttributes &) {}, ""},
        {"next from empty", 0, [](TPhsicalAttributes &a) { a.NextExtent = QStringLiteral("1048576"); },
            "ALTER TABLE SCOTT.T\r\n STORAGE (  NEXT 1048576 );\r\n\r\n"},
        {"tablespace of a table moves it", 0,
            [](TPhsicalAttributes &a) { a.Tablespace = QStringLiteral("TOOLS"); },
            "ALTER TABLE SCOTT.T\r\n MOVE TABLESPACE TOOLS;\r\n\r\n"},
        {"tablespace of an index rebuilds it", 2,
            [](TPhsicalAttributes &a) { a.Tablespace = QStringLiteral("TOOLS"); },
            "ALTER TABLE SCOTT.T\r\n REBUILD TABLESPACE TOOLS;\r\n\r\n"},
        {"tablespace of another kind writes nothing", 1,
            [](TPhsicalAttributes &a) { a.Tablespace = QStringLiteral("TOOLS"); }, ""},
        {"table attributes and storage", 0,
            [](TPhsicalAttributes &a) {
                // Attributes and storage items are split into two statements. PctIncrease "0" is
                // written here because the old value is empty, so "0" counts as a change.
                a.PctFree = QStringLiteral("20");
                a.PctUsed = QStringLiteral("50");
                a.IniTrans = QStringLiteral("3");
                a.MaxTrans = QStringLiteral("100");
                a.MaxExtents = QStringLiteral("99");
                a.PctIncrease = QStringLiteral("0");
                a.BufferPool = bpKeep;
                a.FreeLists = QStringLiteral("2");
                a.FreeListGroups = QStringLiteral("1");
            },
            "ALTER TABLE SCOTT.T\r\n PCTFREE 20 PCTUSED 50 INITRANS 3 MAXTRANS 100;\r\n\r\n"
            "ALTER TABLE SCOTT.T\r\n STORAGE (  MAXEXTENTS 99 PCTINCREASE 0 BUFFER_POOL KEEP FREELISTS 2 "
            "FREELIST GROUPS 1 );"
            "\r\n\r\n"},
        // Oracle rejects INITIAL and MINEXTENTS in ALTER TABLE ... STORAGE: the segment is rebuilt.
        {"initial of a table needs a move", 0,
            [](TPhsicalAttributes &a) {
                // Three storage edits become two statements: INITIAL and MINEXTENTS go into the
                // MOVE, and NEXT follows in an ALTER of its own. The MOVE comes first.
                a.InitialExtent = QStringLiteral("131072");
                a.MinExtents = QStringLiteral("2");
                a.NextExtent = QStringLiteral("8192");
            },
            "ALTER TABLE SCOTT.T\r\n MOVE STORAGE (  INITIAL 131072 MINEXTENTS 2 );\r\n\r\n"
            "ALTER TABLE SCOTT.T\r\n STORAGE (  NEXT 8192 );\r\n\r\n"},
        {"initial with a new tablespace is one move", 0,
            [](TPhsicalAttributes &a) {
                // Both changes need the segment rebuilt, so they share one MOVE; two statements
                // would copy the table's data twice.
                a.Tablespace = QStringLiteral("TOOLS");
                a.InitialExtent = QStringLiteral("131072");
            },
            "ALTER TABLE SCOTT.T\r\n MOVE TABLESPACE TOOLS STORAGE (  INITIAL 131072 );\r\n\r\n"},
        // An index takes PCTFREE, INITRANS, INITIAL and MINEXTENTS only on REBUILD, PCTUSED never.
        {"index attributes", 2,
            [](TPhsicalAttributes &a) {
                // Six edits give three statements. The REBUILD gathers PCTFREE, INITRANS and
                // INITIAL, MAXTRANS follows alone, and PCTINCREASE goes into a STORAGE statement.
                // The changed PctUsed leaves no trace in the text.
                a.PctFree = QStringLiteral("5");
                a.PctUsed = QStringLiteral("40");
                a.IniTrans = QStringLiteral("4");
                a.MaxTrans = QStringLiteral("10");
                a.InitialExtent = QStringLiteral("131072");
                a.PctIncrease = QStringLiteral("1");
            },
            "ALTER TABLE SCOTT.T\r\n REBUILD PCTFREE 5 INITRANS 4 STORAGE (  INITIAL 131072 );\r\n\r\n"
            "ALTER TABLE SCOTT.T\r\n MAXTRANS 10;\r\n\r\n"
            "ALTER TABLE SCOTT.T\r\n STORAGE (  PCTINCREASE 1 );\r\n\r\n"},
        {"index tablespace and pctfree are one rebuild", 2,
            [](TPhsicalAttributes &a) {
                a.Tablespace = QStringLiteral("TOOLS");
                a.PctFree = QStringLiteral("5");
            },
            "ALTER TABLE SCOTT.T\r\n REBUILD TABLESPACE TOOLS PCTFREE 5;\r\n\r\n"},
        {"other kinds keep initial in storage", 1,
            [](TPhsicalAttributes &a) { a.InitialExtent = QStringLiteral("131072"); },
            "ALTER TABLE SCOTT.T\r\n STORAGE (  INITIAL 131072 );\r\n\r\n"},
        {"a cleared value writes no bare keyword", 0,
            [](TPhsicalAttributes &a) {
                // The old record holds "10" and USERS, so clearing them is a real difference.
                // Writing it would produce PCTFREE or MOVE TABLESPACE with no value after it,
                // which Oracle cannot parse, so an empty new value is skipped.
                a.PctFree.clear();
                a.Tablespace.clear();
            },
            ""},
        {"pool back to default", 0, [](TPhsicalAttributes &a) { a.BufferPool = bpDefault; }, ""},
    };
    for (const Case &c : cases) {
        TPhsicalAttributes before = defaults();
        // defaults() leaves the tablespace empty. Giving the old record one lets the tablespace
        // rows test a move from USERS to TOOLS, and gives the cleared-value row something to
        // clear.
        before.Tablespace = QStringLiteral("USERS");
        // Copying the finished old record makes the lambda's edits the sole differences between
        // the two.
        TPhsicalAttributes after = before;
        c.edit(after);
        EXPECT_EQ(
            GetAlterPhysicalAttributesScript(c.kind, prefix, before, after), QString::fromLatin1(c.expected))
            << c.what;
    }
    // The loop's old record has no KEEP pool, so the way back to the default pool needs its own
    // pair. Here BUFFER_POOL DEFAULT has to be written out, although the CREATE clause omits the
    // default pool; without it the segment would stay in KEEP.
    TPhsicalAttributes keep = defaults();
    keep.BufferPool = bpKeep;
    EXPECT_EQ(GetAlterPhysicalAttributesScript(0, prefix, keep, defaults()),
        QStringLiteral("ALTER TABLE SCOTT.T\r\n STORAGE (  BUFFER_POOL DEFAULT );\r\n\r\n"));
}

// The type text depends on the shape found for the type name. A name with no shape, such as
// lower-case "varchar2" or "TIMESTAMP(6)", is written unchanged and its length, precision and
// scale are ignored, so TIMESTAMP(6) does not get a second pair of parentheses.
TEST(ColumnType, ShapeAndText)
{
    struct Case
    {
        const char *type;
        // Numbers that the type does not print may still be filled: DATE carries length 7 and CLOB
        // 4000, yet both come out bare. A length of 0 also drops the parentheses, so VARCHAR2 with
        // 0 stays VARCHAR2.
        int length, precision, scale;
        // "C" prints CHAR and "B" prints BYTE, but just for VARCHAR2 and CHAR. NVARCHAR2 and NCHAR
        // carry a letter here as well and still print the bare length, since Oracle accepts no
        // unit on them.
        const char *charUsed;
        // In these rows 1001 goes with a length and a unit, 1000 with a length alone, 0110 with
        // precision and scale, and 0000 with the bare name. UROWID is the exception: it has the
        // shape 1000 but prints no length, even with 4000 set.
        const char *shape;
        const char *text;
    } cases[] = {
        {"VARCHAR2", 20, 0, 0, "C", "1001", "VARCHAR2(20 CHAR)"},
        {"CHAR", 3, 0, 0, "C", "1001", "CHAR(3 CHAR)"},
        {"NVARCHAR2", 10, 0, 0, "C", "1000", "NVARCHAR2(10)"},
        {"NCHAR", 5, 0, 0, "B", "1000", "NCHAR(5)"},
        {"VARCHAR2", 20, 0, 0, "B", "1001", "VARCHAR2(20 BYTE)"},
        {"VARCHAR2", 0, 0, 0, "B", "1001", "VARCHAR2"},
        {"RAW", 16, 0, 0, "", "1000", "RAW(16)"},
        {"FLOAT", 22, 0, 0, "", "1000", "FLOAT(22)"},
        {"NUMBER", 0, 0, 0, "", "0110", "NUMBER"},
        {"NUMBER", 10, 10, 0, "", "0110", "NUMBER(10)"},
        {"NUMBER", 7, 7, 2, "", "0110", "NUMBER(7,2)"},
        {"DECIMAL", 5, 5, -2, "", "0110", "DECIMAL(5,-2)"},
        {"DATE", 7, 0, 0, "", "0000", "DATE"},
        {"CLOB", 4000, 0, 0, "", "0000", "CLOB"},
        {"UROWID", 4000, 0, 0, "", "1000", "UROWID"},
        {"NATIONAL CHARACTER VARYING", 10, 0, 0, "", "1000", "NATIONAL CHARACTER VARYING(10)"},
        {"varchar2", 20, 0, 0, "B", "", "varchar2"},
        {"TIMESTAMP(6)", 11, 0, 6, "", "", "TIMESTAMP(6)"},
        {"INTERVAL DAY(2) TO SECOND(6)", 11, 0, 6, "", "", "INTERVAL DAY(2) TO SECOND(6)"},
    };
    for (const Case &c : cases) {
        TColumn col;
        col.DataType = QString::fromLatin1(c.type);
        col.Length = c.length;
        col.Precision = c.precision;
        // HasScale is not touched in this loop. That is why NUMBER with precision 0 and scale 0
        // comes out as plain NUMBER and not as NUMBER(*,0).
        col.Scale = c.scale;
        col.CharUsed = QString::fromLatin1(c.charUsed);
        EXPECT_EQ(GetDataTypeShape(col.DataType), QString::fromLatin1(c.shape)) << c.type;
        EXPECT_EQ(GetColumnTypeText(col), QString::fromLatin1(c.text)) << c.type;
    }
    // A scale without a precision is the dictionary's NUMBER(*,s); no scale at all is NUMBER.
    struct ScaleCase
    {
        int scale;
        // The integer alone cannot tell a scale of 0 from a missing one. With the flag, 0 gives
        // NUMBER(*,0), which holds whole numbers; without it the same 0 gives NUMBER, which keeps
        // fractions.
        bool hasScale;
        const char *text;
    } scales[] = {{0, true, "NUMBER(*,0)"}, {5, true, "NUMBER(*,5)"}, {0, false, "NUMBER"}};
    for (const ScaleCase &c : scales) {
        TColumn col;
        col.DataType = QStringLiteral("NUMBER");
        col.Scale = c.scale;
        col.HasScale = c.hasScale;
        EXPECT_EQ(GetColumnTypeText(col), QString::fromLatin1(c.text));
    }
}

// Oracle folds an unquoted name to upper case, so MixedTab written bare would be looked up as
// MIXEDTAB. A name stays bare when it starts with an ASCII capital, goes on with capitals, digits,
// _, $ or #, and is not a reserved word. 1ST and _X fail on their first character, A-B on the
// hyphen, and SELECT because it is reserved. An empty name stays empty and does not become a pair
// of quotes.
TEST(Names, QuotedExactlyWhenOracleWouldReadThemOtherwise)
{
    struct Case
    {
        const char *name;
        const char *written;
    } cases[] = {
        {"EMP", "EMP"},
        {"EMP_NO$#1", "EMP_NO$#1"},
        {"MixedTab", "\"MixedTab\""},
        {"lower col", "\"lower col\""},
        {"SELECT", "\"SELECT\""},
        {"LEVEL", "\"LEVEL\""},
        {"1ST", "\"1ST\""},
        {"_X", "\"_X\""},
        {"A-B", "\"A-B\""},
        {"ÄPFEL", "\"ÄPFEL\""},
        {"", ""},
    };
    // These literals need fromUtf8 because of ÄPFEL: read as Latin-1, the two bytes of Ä would
    // turn into two characters. The other tables in these tests hold plain ASCII, where fromLatin1
    // gives the same result.
    for (const Case &c : cases)
        EXPECT_EQ(QuoteName(QString::fromUtf8(c.name)), QString::fromUtf8(c.written)) << c.name;
    // Owner and name are quoted separately. Quotes around the whole would name a single object
    // with a dot in its name.
    EXPECT_EQ(QualifiedName(QStringLiteral("SCOTT"), QStringLiteral("MixedTab")),
        QStringLiteral("SCOTT.\"MixedTab\""));
    // Without an owner the dot goes too, which leaves a name that resolves in the current schema.
    EXPECT_EQ(QualifiedName(QString(), QStringLiteral("EMP")), QStringLiteral("EMP"));
    EXPECT_EQ(QuoteNames({QStringLiteral("A"), QStringLiteral("b")}), QStringLiteral("A,\"b\""));
}

// Starting from a single NUMBER column called C, these rows fix the order of the parts after the
// type: default, identity or virtual expression first, NOT NULL last.
TEST(ColumnClause, LoadedColumnsWriteWhatTheDictionaryKeeps)
{
    struct Case
    {
        const char *what;
        std::function<void(TColumn &)> set;
        const char *line;
    } cases[] = {
        {"quoted name", [](TColumn &c) { c.Name = QStringLiteral("lower col"); },
            "  \"lower col\" NUMBER\r\n"},
        {"default on null",
            [](TColumn &c) {
                // DefaultOnNull adds the words ON NULL between DEFAULT and the value; the value
                // itself stays in DefaultValue.
                c.DefaultValue = QStringLiteral("0");
                c.DefaultOnNull = true;
                c.NotNull = true;
            },
            "  C NUMBER DEFAULT ON NULL 0 NOT NULL\r\n"},
        {"identity",
            [](TColumn &c) {
                // The field holds just the middle words. GENERATED and AS IDENTITY are put around
                // them when the line is written.
                c.Identity = QStringLiteral("BY DEFAULT");
                c.NotNull = true;
            },
            "  C NUMBER GENERATED BY DEFAULT AS IDENTITY NOT NULL\r\n"},
        {"virtual", [](TColumn &c) { c.VirtualExpression = QStringLiteral("A * 2"); },
            "  C NUMBER GENERATED ALWAYS AS (A * 2) VIRTUAL\r\n"},
        {"named not null",
            [](TColumn &c) {
                c.NotNull = true;
                // A constraint name follows the same quoting rule as a column name, so the
                // lower-case c_nn is written in quotes.
                c.NotNullConstraintName = QStringLiteral("c_nn");
            },
            "  C NUMBER CONSTRAINT \"c_nn\" NOT NULL\r\n"},
        {"not null by the key",
            [](TColumn &c) {
                c.NotNull = true;
                // This flag overrides NotNull. The primary key already forbids nulls, so the line
                // ends after the type and the copy gets no extra NOT NULL constraint.
                c.NotNullByKey = true;
            },
            "  C NUMBER\r\n"},
    };
    for (const Case &c : cases) {
        TColumnList list;
        TColumn *col = list.Add();
        col->Name = QStringLiteral("C");
        col->DataType = QStringLiteral("NUMBER");
        c.set(*col);
        EXPECT_EQ(
            list.GetColumnsClause(QStringLiteral("SCOTT"), QStringLiteral("T")), QString::fromLatin1(c.line))
            << c.what;
    }
}

// Several of these lists are read by position, so their order is part of the contract: a name
// inserted in the middle would shift the ones after it. Checking the size as well catches an entry
// added at the end, which the positions alone would miss.
TEST(NameTables, SizesAndValues)
{
    EXPECT_EQ(ObjectKindNames().size(), 22);
    EXPECT_EQ(ObjectKindNames().at(10), QStringLiteral("Public Synonyms"));
    EXPECT_EQ(ObjectKindNames().at(21), QStringLiteral("Constraints"));
    EXPECT_EQ(ObjectActionNames().size(), 17);
    EXPECT_EQ(ObjectActionNames().at(15), QStringLiteral("Take OffLine"));
    EXPECT_EQ(BufferPoolName(bpKeep), QStringLiteral("KEEP"));
    EXPECT_EQ(ConstraintKindName(ckForeignKey), QStringLiteral("FOREIGN KEY"));
    EXPECT_EQ(ConstraintKindName(ckNone), QStringLiteral("NONE"));
    // The enumerator serves as the index, so the enum and the list of names have to keep the same
    // order.
    EXPECT_EQ(LoggingModeNames().at(lmNoLogging), QStringLiteral("No Logging"));
    EXPECT_EQ(PartitionMethodNames(), QStringList({QStringLiteral("Hash"), QStringLiteral("Range")}));
    EXPECT_EQ(StoredCodeTypeNames().at(2), QStringLiteral("PACKAGE BODY"));
    EXPECT_EQ(BufferPoolFromText(QStringLiteral("RECYCLE")), bpRecycle);
    // The match is case-sensitive, and a text that is not recognised falls back to the default
    // pool, as an empty one does.
    EXPECT_EQ(BufferPoolFromText(QStringLiteral("keep")), bpDefault);
    EXPECT_EQ(BufferPoolFromText(QString()), bpDefault);
    EXPECT_EQ(LoggingModeFromText(QStringLiteral("YES")), lmLogging);
    EXPECT_EQ(LoggingModeFromText(QStringLiteral("NO")), lmNoLogging);
    // NONE begins with NO but must not be taken for it, so the whole text is compared. What is
    // neither YES nor NO becomes lmDefault.
    EXPECT_EQ(LoggingModeFromText(QStringLiteral("NONE")), lmDefault);
}

// ---- The column list ----

TColumn *addColumn(
    TColumnList &list, const char *name, const char *type, int length = 0, TConstraintKind kind = ckNone)
{
    TColumn *c = list.Add();
    c->Name = QString::fromLatin1(name);
    c->DataType = QString::fromLatin1(type);
    c->Length = length;
    // The same number goes into Length and Precision, so one argument serves both families of
    // types: 10 gives NUMBER(10) and 20 gives VARCHAR2(20). With 0 the type is written bare.
    c->Precision = length;
    c->ConstraintKind = kind;
    return c;
}

TEST(ColumnList, IndexOfAndKinds)
{
    TColumnList list;
    addColumn(list, "ID", "NUMBER", 0, ckPrimaryKey);
    addColumn(list, "CODE", "CHAR", 2, ckPrimaryKey);
    addColumn(list, "Name", "VARCHAR2", 20, ckCheck);
    EXPECT_EQ(list.IndexOf(QStringLiteral("CODE")), 1);
    // The search respects case, because NAME and "Name" are two different columns to Oracle. A
    // name that is not found gives -1.
    EXPECT_EQ(list.IndexOf(QStringLiteral("NAME")), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Name")), 2);
    // Columns 0 and 1 both belong to the key, and the later one is returned.
    EXPECT_EQ(list.LastIndexOfKind(ckPrimaryKey), 1);
    EXPECT_EQ(list.LastIndexOfKind(ckForeignKey), -1);
    TColumnList copy;
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 3);
    // Renaming in the copy shows whether Assign made new columns; with shared pointers the
    // original would change as well.
    copy.Items(2)->Name = QStringLiteral("RENAMED");
    EXPECT_EQ(list.Items(2)->Name, QStringLiteral("Name")); // a copy, not the same column
    EXPECT_EQ(copy.Items(1)->DataType, QStringLiteral("CHAR"));
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // An empty list gives an empty text from each of the three writers, not an empty pair of
    // parentheses or a CONSTRAINT without columns.
    EXPECT_EQ(list.GetColumnsClause(QStringLiteral("S"), QStringLiteral("T")), QString());
    EXPECT_EQ(list.GetColumnNameList(QStringLiteral("S"), QStringLiteral("T")), QString());
    EXPECT_EQ(list.GetPrimaryKeyClause(QStringLiteral("S"), QStringLiteral("T")), QString());
}

TEST(ColumnList, ColumnsClauseGolden)
{
    {
        SCOPED_TRACE("plain columns, widths aligned");
        TColumnList list;
        // Names are padded to the longest one plus a blank. ENAME has 5 letters, so ID is followed
        // by 4 blanks and D by 5, which puts the types in one column. The last line has no comma
        // but does end with a CRLF.
        addColumn(list, "ID", "NUMBER", 10)->NotNull = true;
        TColumn *name = addColumn(list, "ENAME", "VARCHAR2", 20);
        name->CharUsed = QStringLiteral("B");
        name->DefaultValue = QStringLiteral("'X'");
        name->Unique = true;
        addColumn(list, "D", "DATE");
        EXPECT_EQ(list.GetColumnsClause(QStringLiteral("S"), QStringLiteral("T")),
            QStringLiteral("  ID    NUMBER(10) NOT NULL,\r\n"
                           "  ENAME VARCHAR2(20 BYTE) DEFAULT 'X' UNIQUE,\r\n"
                           "  D     DATE\r\n"));
    }
    {
        SCOPED_TRACE("a single primary key column");
        TColumnList list;
        // The constraint follows the columns, so the line for ID takes a comma although it is the
        // last column. A text that ends with the key has no closing CRLF, so a caller's closing
        // parenthesis lands on the same line.
        TColumn *id = addColumn(list, "ID", "NUMBER", 0, ckPrimaryKey);
        id->ConstraintName = QStringLiteral("PK_T");
        EXPECT_EQ(list.GetColumnsClause(QStringLiteral("S"), QStringLiteral("T")),
            QStringLiteral("  ID NUMBER,\r\n  CONSTRAINT PK_T PRIMARY KEY (ID)"));
    }
    {
        SCOPED_TRACE("checks, a two-column key and two foreign keys with options");
        TColumnList list;
        TColumn *a = addColumn(list, "A", "NUMBER", 0, ckPrimaryKey);
        // The name and options of a multi-column key come from its last column. A name set on an
        // earlier key column is dropped, so this one appears nowhere in the expected text.
        a->ConstraintName = QStringLiteral("IGNORED");
        TColumn *b = addColumn(list, "B", "NUMBER", 0, ckPrimaryKey);
        b->ConstraintName = QStringLiteral("PK_T");
        // Options are stored in mixed case and translated when written: this one becomes
        // DEFERRABLE INITIALLY DEFERRED, "Disable" becomes DISABLE and "No Validate" becomes the
        // single word NOVALIDATE. They go on indented lines below their constraint.
        b->Deferrable = QStringLiteral("Initially Deferred");
        TColumn *c1 = addColumn(list, "C1", "NUMBER", 0, ckCheck);
        c1->ConstraintName = QStringLiteral("CK_1");
        c1->CheckCondition = QStringLiteral("C1 > 0");
        c1->ConstraintStatus = QStringLiteral("Disable");
        c1->Validation = QStringLiteral("No Validate");
        TColumn *c2 = addColumn(list, "C2", "NUMBER", 0, ckCheck);
        c2->ConstraintName = QStringLiteral("CK_2");
        c2->CheckCondition = QStringLiteral("C2 IN (1,2)");
        // Table constraints are grouped by kind, not by column position. The checks of C1 and C2
        // come first, then the key of A and B, then the foreign keys, although the key columns
        // stand first in the list.
        TColumn *f1 = addColumn(list, "F1", "NUMBER", 0, ckForeignKey);
        f1->ConstraintName = QStringLiteral("FK_1");
        f1->RefTable = QStringLiteral("SCOTT.DEPT");
        f1->RefColumns = QStringLiteral("DEPTNO");
        f1->DeleteRule = QStringLiteral("On Delete Cascade");
        TColumn *f2 = addColumn(list, "F2", "NUMBER", 0, ckForeignKey);
        f2->ConstraintName = QStringLiteral("FK_2");
        f2->RefTable = QStringLiteral("SCOTT.EMP");
        f2->RefColumns = QStringLiteral("EMPNO");
        f2->DeleteRule = QStringLiteral("On Delete Set Null");
        f2->Deferrable = QStringLiteral("Initially Immediate");
        f2->Validation = QStringLiteral("Validate");
        // A unique column is written inline from the Unique flag. Its constraint kind adds no
        // CONSTRAINT line of its own.
        addColumn(list, "U", "NUMBER", 0, ckUnique)->Unique = true;
        EXPECT_EQ(list.GetColumnsClause(QStringLiteral("S"), QStringLiteral("T")),
            QStringLiteral("  A  NUMBER,\r\n"
                           "  B  NUMBER,\r\n"
                           "  C1 NUMBER,\r\n"
                           "  C2 NUMBER,\r\n"
                           "  F1 NUMBER,\r\n"
                           "  F2 NUMBER,\r\n"
                           "  U  NUMBER UNIQUE,\r\n"
                           "  CONSTRAINT CK_1 CHECK ( C1 > 0)\r\n    DISABLE\r\n    NOVALIDATE,\r\n"
                           "  CONSTRAINT CK_2 CHECK ( C2 IN (1,2)),\r\n"
                           "  CONSTRAINT PK_T PRIMARY KEY (A,B)\r\n    DEFERRABLE INITIALLY DEFERRED,\r\n"
                           "  CONSTRAINT FK_1 FOREIGN KEY(F1) REFERENCES SCOTT.DEPT(DEPTNO) \r\n"
                           "    ON DELETE CASCADE,\r\n"
                           "  CONSTRAINT FK_2 FOREIGN KEY(F2) REFERENCES SCOTT.EMP(EMPNO) \r\n"
                           "    ON DELETE SET NULL\r\n    DEFERRABLE INITIALLY IMMEDIATE\r\n    VALIDATE"));
        // Asked for by itself, the key clause leaves out the DEFERRABLE option that B carries and
        // ends without a line break.
        EXPECT_EQ(list.GetPrimaryKeyClause(QStringLiteral("S"), QStringLiteral("T")),
            QStringLiteral("  CONSTRAINT PK_T PRIMARY KEY (A,B)"));
        EXPECT_EQ(list.GetColumnNameList(QStringLiteral("S"), QStringLiteral("T")),
            QStringLiteral("\r\n(\r\nA,B,C1,C2,F1,F2,U\r\n)"));
    }
    {
        SCOPED_TRACE("a last check column before nothing else");
        TColumnList list;
        addColumn(list, "X", "NUMBER");
        // When a check is the last constraint, the text ends with a CRLF, unlike the texts above
        // that end with a primary or foreign key.
        TColumn *c = addColumn(list, "Y", "NUMBER", 0, ckCheck);
        c->ConstraintName = QStringLiteral("CK_Y");
        c->CheckCondition = QStringLiteral("Y <> 0");
        EXPECT_EQ(list.GetColumnsClause(QStringLiteral("S"), QStringLiteral("T")),
            QStringLiteral("  X NUMBER,\r\n  Y NUMBER,\r\n  CONSTRAINT CK_Y CHECK ( Y <> 0)\r\n"));
    }
}

// B has no comment and gets no statement. The apostrophe in "owner's" is doubled because the text
// ends up inside an SQL string literal, where a single one would close it early.
TEST(ColumnList, CommentsScriptQuotesTheText)
{
    TColumnList list;
    addColumn(list, "A", "NUMBER")->Comment = QStringLiteral("the owner's key");
    addColumn(list, "B", "NUMBER");
    addColumn(list, "C", "NUMBER")->Comment = QStringLiteral("plain");
    EXPECT_EQ(list.GetColumnCommentsScript(QStringLiteral("SCOTT"), QStringLiteral("T")),
        QStringLiteral("COMMENT ON COLUMN SCOTT.T.A IS 'the owner''s key';\r\n"
                       "COMMENT ON COLUMN SCOTT.T.C IS 'plain';\r\n"));
}

// The same query exists in two forms: one with the bind variables :pTable and :pOwner, and one
// with the names written in as literals. The texts are compared exactly, runs of blanks included.
TEST(ColumnQueries, Texts)
{
    EXPECT_EQ(ColumnsQueryText(),
        QStringLiteral(
            "SELECT cols.*,       ( select comments from all_col_comments WHERE owner = cols.owner AND "
            "table_name = cols.table_name AND column_name = cols.column_name) comments      FROM "
            "ALL_tab_columns cols     WHERE cols.table_name = :pTable       and COLS.OWNER = :pOwner  "
            "ORDER BY column_id "));
    // The literal form folds table and owner to upper case, so emp and scott match the way the
    // dictionary stores unquoted names.
    EXPECT_EQ(GetColumnsQuery(QStringLiteral("emp"), QStringLiteral("scott")),
        QStringLiteral(
            "SELECT cols.*,       ( SELECT comments FROM SYS.all_col_comments WHERE owner = cols.owner "
            "AND table_name = cols.table_name AND column_name = cols.column_name) comments      FROM "
            "SYS.ALL_tab_columns cols     WHERE cols.table_name = 'EMP'      and COLS.OWNER = "
            "'SCOTT' ORDER BY column_id "));
    // Apostrophes are doubled in all three arguments, so o'k becomes 'O''K' and the literal stays
    // closed. The condition on the column name is added when the third argument is given.
    EXPECT_EQ(GetColumnsQuery(QStringLiteral("o'k"), QStringLiteral("scott"), QStringLiteral("A'B")),
        QStringLiteral(
            "SELECT cols.*,       ( SELECT comments FROM SYS.all_col_comments WHERE owner = cols.owner "
            "AND table_name = cols.table_name AND column_name = cols.column_name) comments      FROM "
            "SYS.ALL_tab_columns cols     WHERE cols.table_name = 'O''K'      and COLS.OWNER = "
            "'SCOTT'  and cols.column_name = 'A''B' ORDER BY column_id "));
}

// ---- Against LOCAL ----

class ColumnListDb : public ModelTestDb
{
};

TEST_F(ColumnListDb, LoadReadsTypesDefaultsAndComments)
{
    // run() takes several statements in one script. ASSERT ends the test here if one fails, since
    // the checks below would otherwise report a missing table as wrong columns.
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE COLS_T (ID NUMBER(10) NOT NULL, AMOUNT NUMBER(7,2), "
                                 "NAME VARCHAR2(20 BYTE) DEFAULT 'x', CODE CHAR(3 CHAR), D DATE, R RAW(16), "
                                 "F FLOAT, N NUMBER, G FLOAT(10));\n"
                                 "COMMENT ON COLUMN COLS_T.NAME IS 'it''s the name';")),
        QString());
    TColumnList list;
    list.Session = session();
    list.Owner = QStringLiteral("SCOTT");
    list.TableName = QStringLiteral("COLS_T");
    list.Load();
    // The checks below index into the list up to column 3, so a wrong count has to stop the test
    // first.
    ASSERT_EQ(list.Count(), 9);
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts << list.Items(i)->Name + QLatin1Char(' ') + GetColumnTypeText(*list.Items(i));
    // The texts come in the order of creation because the query sorts by column_id. Oracle records
    // a precision for FLOAT too, 126 when none is given, yet F has to come back as plain FLOAT
    // while G keeps its 10.
    EXPECT_EQ(texts,
        QStringList({QStringLiteral("ID NUMBER(10)"), QStringLiteral("AMOUNT NUMBER(7,2)"),
            QStringLiteral("NAME VARCHAR2(20 BYTE)"), QStringLiteral("CODE CHAR(3 CHAR)"),
            QStringLiteral("D DATE"), QStringLiteral("R RAW(16)"), QStringLiteral("F FLOAT"),
            QStringLiteral("N NUMBER"), QStringLiteral("G FLOAT(10)")}));
    EXPECT_TRUE(list.Items(0)->NotNull);
    EXPECT_FALSE(list.Items(1)->NotNull);
    // For a NUMBER, Length holds the precision. The dictionary's own data length for a NUMBER is
    // 22 bytes, so a direct copy of that value would give 22 here.
    EXPECT_EQ(list.Items(1)->Length, 7);
    EXPECT_EQ(list.Items(1)->Scale, 2);
    // The dictionary keeps a default as it was typed, which can include trailing blanks, so the
    // text is trimmed before the comparison.
    EXPECT_EQ(list.Items(2)->DefaultValue.trimmed(), QStringLiteral("'x'"));
    EXPECT_EQ(list.Items(2)->Comment, QStringLiteral("it's the name"));
    EXPECT_EQ(list.Items(0)->Comment, QString());
    EXPECT_EQ(list.Items(3)->CharUsed, QStringLiteral("C"));
    // Oracle stores NOT NULL as a check constraint, but Load reports it through the NotNull flag
    // and leaves the constraint kind at ckNone.
    EXPECT_EQ(list.Items(0)->ConstraintKind, ckNone);
    EXPECT_EQ(list.ColumnRows->recordCount(), 9);
    EXPECT_TRUE(list.ColumnRows->hasField(QStringLiteral("COMMENTS")));
    EXPECT_TRUE(list.ColumnRows->hasField(QStringLiteral("DATA_PRECISION")));

    // Load appends; an empty table name reads nothing.
    list.Load();
    // Nine columns from the first call and nine from the second. To refresh a list that is already
    // filled, a caller has to clear it before loading again.
    EXPECT_EQ(list.Count(), 18);
    TColumnList none;
    // The session is set, so the missing table name is what keeps the list empty, not a missing
    // connection.
    none.Session = session();
    none.Load();
    EXPECT_EQ(none.Count(), 0);
}

// A table of another schema shows its own comments, not those of the user's table of that name.
TEST_F(ColumnListDb, CommentsComeFromTheTablesOwner)
{
    // A second connection, as HR, creates a table of the same name in another schema. The grant in
    // its script is what lets SCOTT see that table in the ALL_ views.
    auto hr = connect(QStringLiteral("hr"), QStringLiteral("hr"));
    ASSERT_EQ(
        run(QStringLiteral("CREATE TABLE COLS_SAME (A NUMBER);\nCOMMENT ON COLUMN COLS_SAME.A IS 'hr side';\n"
                           "GRANT SELECT ON COLS_SAME TO SCOTT;"),
            hr.get()),
        QString());
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE TABLE COLS_SAME (A NUMBER);\nCOMMENT ON COLUMN COLS_SAME.A IS 'scott side';")),
        QString());
    for (const char *owner : {"HR", "SCOTT"}) {
        TColumnList list;
        list.Session = session();
        list.Owner = QString::fromLatin1(owner);
        list.TableName = QStringLiteral("COLS_SAME");
        list.Load();
        ASSERT_EQ(list.Count(), 1) << owner;
        EXPECT_EQ(list.Items(0)->Comment,
            QString::fromLatin1(owner) == QLatin1String("HR") ? QStringLiteral("hr side")
                                                              : QStringLiteral("scott side"));
        // The query selects the comment last, so the joined row has to end with it. This checks
        // that the literal query agrees with Load for both owners.
        EXPECT_EQ(rows(GetColumnsQuery(QStringLiteral("cols_same"), QString::fromLatin1(owner)))
                      .first()
                      .endsWith(list.Items(0)->Comment),
            true);
    }
}

TEST_F(ColumnListDb, LiteralQueryFindsOneColumn)
{
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE COLS_Q (A NUMBER, B DATE)")), QString());
    // Names given in lower case still find the table, and the third argument narrows its two
    // columns to one.
    EXPECT_EQ(
        rows(GetColumnsQuery(QStringLiteral("cols_q"), QStringLiteral("scott"), QStringLiteral("B"))).size(),
        1);
    EXPECT_EQ(rows(GetColumnsQuery(QStringLiteral("cols_q"), QStringLiteral("scott"))).size(), 2);
}

TEST_F(ColumnListDb, DropColumnRunsAndReports)
{
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE COLS_D (A NUMBER, B NUMBER)")), QString());
    TColumnList list;
    list.Session = session();
    list.Owner = QStringLiteral("SCOTT");
    list.TableName = QStringLiteral("COLS_D");
    // The list is filled by hand and not loaded. DropColumn works from the columns in the list and
    // the table name, and its result counts the columns dropped.
    addColumn(list, "B", "NUMBER");
    EXPECT_EQ(list.DropColumn(), 1);
    EXPECT_EQ(ui.infos, QStringList {QStringLiteral("Column B has been dropped.")});
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM user_tab_columns WHERE table_name = 'COLS_D'")),
        QStringLiteral("1"));

    // Messages add up in ui, so they are cleared before each call; otherwise the earlier "dropped"
    // message would mix with what the next call reports.
    ui.clear();
    EXPECT_EQ(list.DropColumn(), 0); // gone already: the server's error is shown
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors.first().startsWith(QLatin1String("ORA-"))) << ui.errors.first().toStdString();

    ui.clear();
    // B is still in the list, so the empty table name alone stops the call. It returns 0 silently,
    // with neither an error nor a message.
    list.TableName.clear();
    EXPECT_EQ(list.DropColumn(), 0);
    EXPECT_TRUE(ui.errors.isEmpty() && ui.infos.isEmpty());
}

} // namespace

namespace {

class PhysicalAttributesDb : public ModelTestDb
{
protected:
    // The name goes into the query as given, so it has to be spelled as the dictionary stores it,
    // in upper case for an unquoted table.
    static TPhsicalAttributes tableAttributes(const QString &name)
    {
        const QStringList r
            = rows(QStringLiteral("SELECT tablespace_name, pct_free, pct_used, ini_trans, max_trans, "
                                  "initial_extent, min_extents, max_extents FROM user_tables WHERE "
                                  "table_name = '%1'")
                       .arg(name));
        // A row arrives as one text with its values joined by |, so the positions below have to
        // follow the SELECT list exactly. value() gives an empty string for a missing row or
        // field, which turns an unknown table into an empty record instead of a crash.
        const QStringList v = r.value(0).split(QLatin1Char('|'));
        // NextExtent, PctIncrease, BufferPool and the free list fields are not read. They keep
        // their initial values in the old and the new record alike, so the ALTER script sees no
        // difference in them.
        TPhsicalAttributes a;
        a.Tablespace = v.value(0);
        a.PctFree = v.value(1);
        a.PctUsed = v.value(2);
        a.IniTrans = v.value(3);
        a.MaxTrans = v.value(4);
        a.InitialExtent = v.value(5);
        a.MinExtents = v.value(6);
        a.MaxExtents = v.value(7);
        return a;
    }
    // Indexes have no PCTUSED, so from ini_trans on the positions are one lower than in the table
    // version.
    static TPhsicalAttributes indexAttributes(const QString &name)
    {
        const QStringList v
            = rows(QStringLiteral("SELECT tablespace_name, pct_free, ini_trans, max_trans, initial_extent "
                                  "FROM user_indexes WHERE index_name = '%1'")
                       .arg(name))
                  .value(0)
                  .split(QLatin1Char('|'));
        TPhsicalAttributes a;
        a.Tablespace = v.value(0);
        a.PctFree = v.value(1);
        a.IniTrans = v.value(2);
        a.MaxTrans = v.value(3);
        a.InitialExtent = v.value(4);
        return a;
    }
};

// The ALTER statements, run on LOCAL, give the segment the new attributes.
TEST_F(PhysicalAttributesDb, AlterScriptsApply)
{
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE PA_T (A NUMBER) TABLESPACE USERS;\nCREATE INDEX PA_I ON PA_T "
                                 "(A) TABLESPACE USERS;")),
        QString());
    const TPhsicalAttributes before = tableAttributes(QStringLiteral("PA_T"));
    // This also catches a failed read, which would leave the tablespace empty and make the script
    // below start from wrong old values.
    ASSERT_EQ(before.Tablespace, QStringLiteral("USERS"));
    // Copying the record as read keeps the unread and unchanged fields equal, so the script holds
    // the four edits below and nothing else.
    TPhsicalAttributes after = before;
    after.Tablespace = QStringLiteral("APP_DATA");
    after.PctFree = QStringLiteral("25");
    after.IniTrans = QStringLiteral("4");
    after.InitialExtent = QStringLiteral("131072");
    const QString script = GetAlterPhysicalAttributesScript(
        pakTable, QStringLiteral("ALTER TABLE SCOTT.PA_T\r\n"), before, after);
    ASSERT_EQ(run(script), QString()) << script.toStdString();
    const TPhsicalAttributes moved = tableAttributes(QStringLiteral("PA_T"));
    EXPECT_EQ(moved.Tablespace, QStringLiteral("APP_DATA"));
    EXPECT_EQ(moved.PctFree, QStringLiteral("25"));
    EXPECT_EQ(moved.IniTrans, QStringLiteral("4"));
    EXPECT_EQ(moved.InitialExtent, QStringLiteral("131072"));

    // The index is read after its table has moved, so the old values describe its present state.
    // Moving a table can leave its indexes unusable, and the REBUILD written below makes this one
    // usable again.
    const TPhsicalAttributes ibefore = indexAttributes(QStringLiteral("PA_I"));
    TPhsicalAttributes iafter = ibefore;
    iafter.Tablespace = QStringLiteral("APP_INDEX");
    iafter.PctFree = QStringLiteral("5");
    iafter.IniTrans = QStringLiteral("3");
    // MAXTRANS is the one index edit here that does not go into the REBUILD, so this also runs a
    // second statement on the same index.
    iafter.MaxTrans = QStringLiteral("100");
    const QString iscript = GetAlterPhysicalAttributesScript(
        pakIndex, QStringLiteral("ALTER INDEX SCOTT.PA_I\r\n"), ibefore, iafter);
    ASSERT_EQ(run(iscript), QString()) << iscript.toStdString();
    const TPhsicalAttributes rebuilt = indexAttributes(QStringLiteral("PA_I"));
    EXPECT_EQ(rebuilt.Tablespace, QStringLiteral("APP_INDEX"));
    EXPECT_EQ(rebuilt.PctFree, QStringLiteral("5"));
    EXPECT_EQ(rebuilt.IniTrans, QStringLiteral("3"));
    EXPECT_EQ(rebuilt.MaxTrans, QStringLiteral("100"));
}

} // namespace

namespace {

class ColumnRoundTripDb : public ModelTestDb
{
protected:
    static std::unique_ptr<TColumnList> loaded(const QString &table)
    {
        // Each call makes a fresh list, because Load appends to what is already there. Session,
        // owner and table name have to be set before it.
        auto list = std::make_unique<TColumnList>();
        list->Session = session();
        list->Owner = QStringLiteral("SCOTT");
        list->TableName = table;
        list->Load();
        return list;
    }
};

// A table made from the column clause of a loaded table has the same columns: the clause read
// back from the copy is the same text, comments included.
TEST_F(ColumnRoundTripDb, CreateFromTheClauseAndLoadAgain)
{
    // The columns mix types with a length, with precision and scale, and with neither, plus
    // defaults with and without NOT NULL. The apostrophe in O'Brien tests the doubling on the way
    // out and back in.
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE TABLE RT_A (ID NUMBER(10) NOT NULL, AMOUNT NUMBER(9,2) DEFAULT 0, "
                  "NAME VARCHAR2(30 BYTE) DEFAULT 'none' NOT NULL, CODE CHAR(2), NOTE NVARCHAR2(40), "
                  "BIN RAW(8), F FLOAT(20), N NUMBER, D DATE DEFAULT SYSDATE, C CLOB, B BLOB, "
                  "TS TIMESTAMP(6));\n"
                  "COMMENT ON COLUMN RT_A.ID IS 'key';\nCOMMENT ON COLUMN RT_A.NOTE IS 'O''Brien';")),
        QString());
    auto first = loaded(QStringLiteral("RT_A"));
    const QString clause = first->GetColumnsClause(QStringLiteral("SCOTT"), QStringLiteral("RT_A"));
    // The clause brings its own indentation and closing line break but no parentheses, so they are
    // added here.
    ASSERT_EQ(
        run(QStringLiteral("CREATE TABLE SCOTT.RT_B\r\n(\r\n") + clause + QStringLiteral(")\r\n")), QString())
        << clause.toStdString();
    // Comments are not part of the column clause and need a script of their own. The arguments
    // decide which table it names, so a list loaded from RT_A can write comments for RT_B.
    ASSERT_EQ(
        run(first->GetColumnCommentsScript(QStringLiteral("SCOTT"), QStringLiteral("RT_B"))), QString());
    auto second = loaded(QStringLiteral("RT_B"));
    EXPECT_EQ(second->GetColumnsClause(QStringLiteral("SCOTT"), QStringLiteral("RT_B")), clause);
    // Both scripts are written for RT_A on purpose: the table name is part of the text, and
    // different names would make equal comments look different.
    EXPECT_EQ(second->GetColumnCommentsScript(QStringLiteral("SCOTT"), QStringLiteral("RT_A")),
        first->GetColumnCommentsScript(QStringLiteral("SCOTT"), QStringLiteral("RT_A")));
}

// A new table with its constraints declared on the columns, as the table editor fills them.
TEST_F(ColumnRoundTripDb, InlineConstraintsCreateTheTable)
{
    TColumnList list;
    TColumn *id = list.Add();
    id->Name = QStringLiteral("ID");
    id->DataType = QStringLiteral("NUMBER");
    id->ConstraintKind = ckPrimaryKey;
    id->ConstraintName = QStringLiteral("RT_C_PK");
    TColumn *dept = list.Add();
    dept->Name = QStringLiteral("DEPTNO");
    dept->DataType = QStringLiteral("NUMBER");
    // Length and Precision are both 2, as Load would fill them for a NUMBER(2).
    dept->Precision = dept->Length = 2;
    dept->ConstraintKind = ckForeignKey;
    dept->ConstraintName = QStringLiteral("RT_C_FK");
    // The referenced table is given with its owner and goes into the REFERENCES text as it stands.
    dept->RefTable = QStringLiteral("SCOTT.DEPT");
    dept->RefColumns = QStringLiteral("DEPTNO");
    dept->DeleteRule = QStringLiteral("On Delete Set Null");
    TColumn *qty = list.Add();
    qty->Name = QStringLiteral("QTY");
    qty->DataType = QStringLiteral("NUMBER");
    qty->ConstraintKind = ckCheck;
    qty->ConstraintName = QStringLiteral("RT_C_CK");
    qty->CheckCondition = QStringLiteral("QTY > 0");
    qty->ConstraintStatus = QStringLiteral("Disable");
    TColumn *code = list.Add();
    code->Name = QStringLiteral("CODE");
    code->DataType = QStringLiteral("VARCHAR2");
    code->Length = 10;
    code->Unique = true;
    // Neither this NOT NULL nor the unique flag has a constraint name, so Oracle makes up names
    // for both.
    code->NotNull = true;
    const QString sql = QStringLiteral("CREATE TABLE SCOTT.RT_C\r\n(\r\n")
        + list.GetColumnsClause(QStringLiteral("SCOTT"), QStringLiteral("RT_C")) + QStringLiteral(")\r\n");
    ASSERT_EQ(run(sql), QString()) << sql.toStdString();
    // The name filter keeps the three named constraints and leaves out the generated names, which
    // differ from run to run. Sorting by name gives CK, FK, PK, and a null delete rule is shown as
    // the text NULL.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT constraint_name, constraint_type, status, delete_rule FROM user_constraints "
                  "WHERE table_name = 'RT_C' AND constraint_name LIKE 'RT_C%' ORDER BY 1")),
        QStringList({QStringLiteral("RT_C_CK|C|DISABLED|NULL"), QStringLiteral("RT_C_FK|R|ENABLED|SET NULL"),
            QStringLiteral("RT_C_PK|P|ENABLED|NULL")}));
    // The unique constraint has a generated name, so it is counted by its type instead of being
    // looked up by name.
    EXPECT_EQ(
        value(QStringLiteral(
            "SELECT count(*) FROM user_constraints WHERE table_name = 'RT_C' AND constraint_type = 'U'")),
        QStringLiteral("1"));
}

} // namespace
