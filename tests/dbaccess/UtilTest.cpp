/*
 * Pins down the exact results of the SQL text helpers, the record copying functions and the SQL
 * colouring, mostly by comparing whole strings. Text cases sit in tables of input and expected
 * output, and the input is printed on failure. Dataset tests fill a RecordTable through makeTable,
 * call the function and flatten the result with rowTexts, which moves the cursor, so cursor checks
 * on the same table come before it. Export tests run under a German default locale held by a
 * LocaleGuard. Colouring tests load a document, run ColorizeSQL and probe single characters at
 * positions found by searching the same text.
 */
#include "dbaccess/Util.h"

#include "platform/RecordTable.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTime>

#include <gtest/gtest.h>

// Readable failure messages for the Qt values compared below.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// QColor::name() gives #rrggbb without alpha, so two colours that differ only in alpha fail the
// comparison but print alike.
static void PrintTo(const QColor &colour, std::ostream *os)
{
    *os << colour.name().toStdString();
}

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Pins the default locale for one test and restores the previous one afterwards.
class LocaleGuard
{
public:
    // m_saved is default-constructed before this body runs, and a default-constructed QLocale
    // takes the current default. The old locale is therefore already stored when setDefault
    // replaces it; assigning m_saved after the call would save the wrong one.
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_saved); }
    // A copy would restore the saved locale a second time, possibly while another guard is in
    // force.
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    QLocale m_saved;
};

// ---- classification ----

TEST(Classification, FirstWord)
{
    const struct {
        const char *text;
        const char *word;
    } cases[] = {
        {"   select * from dual", "select"},
        {"(select 1 from dual)", "select"},
        {"-- count the rows\nselect count(*) from emp", "--"},
        {"COMMIT", "COMMIT"},
        {"\t\r\n COMMIT;\r\n", "COMMIT"},
        {"", ""},
        {" \t\r\n", ""},
        {"/* note */ drop table t", "note"},
        {"--comment\nselect 1", "--comment"},
        {"sys_context('USERENV', 'x')", "sys_context"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstWord(S(c.text)), S(c.word)) << c.text;
}

TEST(Classification, QueryAndScriptStatements)
{
    // Unlike FirstWord, this classification looks past leading comments of both kinds, even with
    // an apostrophe inside one. A text that is nothing but a comment, or whose block comment never
    // closes, belongs to neither class. "into outfile" in any case rules out both classes, and so
    // does plain DML such as insert.
    const struct {
        const char *text;
        bool query;
        bool script;
    } cases[] = {
        {"select * from dual", true, false},
        {"  SeLeCt 1 from dual", true, false},
        {"(select 1 from dual) union (select 2 from dual)", true, false},
        {"desc emp", true, false},
        {"SHOW ERRORS", true, false},
        {"with q as (select 1 x from dual) select x from q", true, false},
        {"-- today's list\nselect * from emp", true, false},
        {"/* the plan */ /*+ full(e) */\n  -- and a note\nselect * from emp e", true, false},
        {"-- only a comment", false, false},
        {"/* never closed select 1 from dual", false, false},
        {"-- a note\ninsert into t values (1)", false, false},
        {"select * into outfile '/tmp/x' from emp", false, false},
        {"SELECT * Into OutFile '/tmp/x' FROM emp", false, false},
        {"create table t (id number)", false, true},
        {"  DROP INDEX i", false, true},
        {"Alter session set x = 1", false, true},
        {"grant select on emp to hr", false, true},
        {"create table t into outfile 'x'", false, false},
        {"insert into t values (1)", false, false},
        {"begin null; end;", false, false},
        {"", false, false},
    };
    // Both predicates run on the same text, so a change that moves a statement from one class to
    // the other fails twice. No row expects true for both.
    for (const auto &c : cases) {
        EXPECT_EQ(IsQueryStatement(S(c.text)), c.query) << c.text;
        EXPECT_EQ(IsScriptStatement(S(c.text)), c.script) << c.text;
    }
}

// ---- literals and small texts ----

TEST(Literals, QuotingAndSmallTexts)
{
    EXPECT_EQ(QuoteLiteral(S("O'Brien")), S("'O''Brien'"));
    EXPECT_EQ(QuoteLiteral(S("")), S("''"));
    // Each of the two quotes is doubled to make four, and the enclosing pair brings the total to
    // six.
    EXPECT_EQ(QuoteLiteral(S("''")), S("''''''"));
    EXPECT_EQ(DateLiteral(S("31.12.2024")), S("to_date('31.12.2024', 'dd.mm.yyyy')"));
    // The text is not checked for being a date; it is only quoted like any other literal before it
    // goes into to_date.
    EXPECT_EQ(DateLiteral(S("1'2")), S("to_date('1''2', 'dd.mm.yyyy')"));
    EXPECT_EQ(CRLF(), S("\r\n"));
    EXPECT_EQ(EmptyToZero(S("")), S("0"));
    EXPECT_EQ(EmptyToZero(S("64")), S("64"));
}

TEST(Literals, ToProperCase)
{
    // Each underscore turns into one space, so "A__B" keeps two spaces and "_LEADING" starts with
    // one. Letters after the first of a word are lowered, which is why "mIXED" becomes "Mixed".
    const struct {
        const char *text;
        const char *proper;
    } cases[] = {
        {"TABLE_NAME", "Table Name"},
        {"DB_BLOCK_SIZE", "Db Block Size"},
        {"owner", "Owner"},
        {"mIXED case TEXT", "Mixed Case Text"},
        {"_LEADING", " Leading"},
        {"A__B", "A  B"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToProperCase(S(c.text)), S(c.proper)) << c.text;
}

TEST(Literals, IsSetAndDiffers)
{
    // Empty text and "0" both count as not set, whatever the default is. The rest is an exact text
    // comparison: "abc" differs from "ABC", and "00" is neither "0" nor "10", so it counts as set
    // and different.
    const struct {
        const char *value;
        const char *defaultValue;
        bool expected;
    } texts[] = {
        {"", "10", false},  {"0", "10", false},   {"10", "10", false},
        {"20", "10", true}, {"abc", "ABC", true}, {"00", "10", true},
    };
    for (const auto &c : texts)
        EXPECT_EQ(IsSetAndDiffers(S(c.value), S(c.defaultValue)), c.expected)
            << c.value << " / " << c.defaultValue;

    // The numeric forms treat zero as not set, so 0 against a default of 5 is false although the
    // values differ. The order of arguments matters: 5 against a default of 0 is true.
    EXPECT_FALSE(IsSetAndDiffersInt(0, 5));
    EXPECT_FALSE(IsSetAndDiffersInt(5, 5));
    EXPECT_TRUE(IsSetAndDiffersInt(5, 0));
    EXPECT_TRUE(IsSetAndDiffersInt(-1, 1));
    EXPECT_FALSE(IsSetAndDiffersFloat(0.0, 1.5));
    EXPECT_FALSE(IsSetAndDiffersFloat(2.5, 2.5));
    EXPECT_TRUE(IsSetAndDiffersFloat(2.5, 1.0));
}

TEST(Literals, SameTextIgnoringLineBreaks)
{
    // Line breaks are removed, not turned into spaces, so "*\r\nfrom" matches "*from" and would
    // not match "* from". Lone carriage returns and lone line feeds go as well, while blanks, tabs
    // and letter case still count.
    EXPECT_TRUE(SameTextIgnoringLineBreaks(S("select *\r\nfrom emp"), S("select *from emp")));
    EXPECT_TRUE(SameTextIgnoringLineBreaks(S("a\rb\n"), S("a\nb")));
    EXPECT_TRUE(SameTextIgnoringLineBreaks(S(""), S("\r\n\r\n")));
    EXPECT_FALSE(SameTextIgnoringLineBreaks(S("Select"), S("select")));
    EXPECT_FALSE(SameTextIgnoringLineBreaks(S("a b"), S("ab")));
    EXPECT_FALSE(SameTextIgnoringLineBreaks(S("a\tb"), S("ab")));
}

TEST(Literals, BoolToTextLeavesUnknownKindsToTheCaller)
{
    EXPECT_EQ(BoolToText(true, S("YN")), S("Yes"));
    EXPECT_EQ(BoolToText(false, S("YN")), S("No"));
    EXPECT_EQ(BoolToText(true, S("TF")), S("True"));
    EXPECT_EQ(BoolToText(false, S("TF")), S("False"));
    // An unknown kind gives nullopt and no default text, which lets the caller keep its own value
    // through value_or, as the next check does.
    EXPECT_EQ(BoolToText(true, S("10")), std::nullopt);
    EXPECT_EQ(BoolToText(false, S("")).value_or(S("unchanged")), S("unchanged"));
}

TEST(Literals, TypeEditFlags)
{
    // A known type with no flag set gives "0000", while an unknown type gives an empty string, so
    // callers can tell the two apart. The whole name has to match: "TIMESTAMP(6)" with its
    // precision counts as unknown.
    const struct {
        const char *type;
        const char *flags;
    } cases[] = {
        {"VARCHAR2", "1001"},
        {"CHAR", "1001"},
        {"NVARCHAR2", "1000"},
        {"CHAR VARYING", "1000"},
        {"FLOAT", "1000"},
        {"UROWID", "1000"},
        {"NUMBER", "0110"},
        {"NUMERIC", "0110"},
        {"DATE", "0000"},
        {"LONG RAW", "0000"},
        {"DOUBLE PRECISION", "0000"},
        {"XMLTYPE", ""},
        {"TIMESTAMP(6)", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeEditFlags(S(c.type)), S(c.flags)) << c.type;
}

TEST(Literals, LiteralForType)
{
    // There are three outcomes: a quoted or converted literal, the value passed through as it is,
    // or nullopt for a type that is not handled. Binary types give NULL and drop their value. The
    // exact upper-case text NULL is taken as the SQL null before the type matters, so it works
    // even for XMLTYPE, whereas lower-case "null" in a VARCHAR2 is ordinary text and gets quotes.
    const struct {
        const char *type;
        const char *value;
        std::optional<const char *> literal;
    } cases[] = {
        {"VARCHAR2", "O'Brien", "'O''Brien'"},
        {"NCHAR", "", "''"},
        {"DATE", "01.02.2024", "to_date('01.02.2024', 'dd.mm.yyyy')"},
        {"NUMBER", "12.5", "12.5"},
        {"CHAR VARYING", "abc", "abc"},
        {"LONG", "abc", "abc"},
        {"BLOB", "ff00", "NULL"},
        {"RAW", "ff00", "NULL"},
        {"VARCHAR2", "NULL", "NULL"},
        {"VARCHAR2", "null", "'null'"},
        {"XMLTYPE", "NULL", "NULL"},
        {"XMLTYPE", "<a/>", std::nullopt},
        {"TIMESTAMP", "01.02.2024", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<QString> got = LiteralForType(S(c.type), S(c.value));
        // Dereferencing and converting to QString makes this a text comparison; the table itself
        // holds only C string pointers.
        if (c.literal)
            EXPECT_EQ(got, S(*c.literal)) << c.type << " " << c.value;
        else
            EXPECT_EQ(got, std::nullopt) << c.type << " " << c.value;
    }
}

// ---- datasets ----

RecordTable *makeTable(RecordTable &t, const QList<FieldDef> &defs, const QList<QVariantList> &rows)
{
    t.setFieldDefs(defs);
    t.open();
    for (const QVariantList &row : rows)
        t.appendRecord(row);
    // Leaves every table on its first row, so a test that needs another position has to set it
    // explicitly.
    t.first();
    return &t;
}

// Turns each row into one string with cells joined by "|", so a whole table compares as a list. It
// walks the dataset from first() to the end and leaves it there, so any check of the current row
// has to come earlier.
QStringList rowTexts(DataSet &ds)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        // A null gets its own marker because toString() on a null value would look the same as an
        // empty string. Dates come out in ISO form, such as 2024-03-07.
        for (int i = 0; i < ds.fieldCount(); ++i)
            cells << (ds.isNull(i) ? S("<null>") : ds.value(i).toString());
        out << cells.join(S("|"));
    }
    return out;
}

TEST(CopyDataSet, CopiesRowsWithoutRawAndLobFieldsAndRewindsTheSource)
{
    RecordTable source;
    makeTable(source,
              {{S("NAME"), FieldType::String, 30},
               {S("LOB"), FieldType::OraBlob},
               {S("N"), FieldType::Integer},
               {S("CL"), FieldType::OraClob},
               {S("VB"), FieldType::VarBytes},
               {S("GR"), FieldType::Graphic},
               {S("TB"), FieldType::TypedBinary},
               {S("TXT"), FieldType::Memo},
               {S("BORN"), FieldType::Date},
               {S("BIN"), FieldType::Blob}},
              {{S("EMP"), QByteArray("x"), 1, S("c"), QByteArray("v"), QByteArray("g"), QByteArray("t"),
                S("memo 1"), QDate(2024, 3, 7), QByteArray("b1")},
               {QVariant(), QVariant(), 2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant()}});
    // Parks the source on its last row, so a copy that started from the current position would
    // lose the first record.
    source.last();

    RecordTable target;
    // The target starts open with another layout and three rows, so the checks below also prove
    // that old fields and old data are gone.
    makeTable(target, {{S("OLD"), FieldType::Integer}}, {{7}, {8}, {9}});

    CopyDataSet(source, target);

    ASSERT_TRUE(target.isActive());
    // Ten source fields lose LOB, CL, VB, GR and TB, which leaves five. A plain Blob and a Memo
    // stay; only the Oracle LOB types and the three raw binary types are dropped.
    ASSERT_EQ(target.fieldCount(), 5);
    const QList<FieldDef> expected = {{S("NAME"), FieldType::String, 30},
                                      {S("N"), FieldType::Integer, 0},
                                      {S("TXT"), FieldType::Memo, 0},
                                      {S("BORN"), FieldType::Date, 0},
                                      {S("BIN"), FieldType::Blob, 0}};
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(target.fieldDef(i).name, expected[i].name);
        EXPECT_EQ(target.fieldDef(i).type, expected[i].type) << i;
        EXPECT_EQ(target.fieldDef(i).size, expected[i].size) << i;
    }
    // The second source row is null except for N, which shows that nulls arrive as nulls and that
    // the values still line up after fields were skipped in between.
    EXPECT_EQ(rowTexts(target),
              (QStringList{S("EMP|1|memo 1|2024-03-07|b1"), S("<null>|2|<null>|<null>|<null>")}));
    EXPECT_EQ(source.currentRow(), 0);
    EXPECT_FALSE(source.eof());
}

TEST(CopyDataSet, ClosedSourceLeavesTheTargetAlone)
{
    RecordTable source;
    makeTable(source, {{S("NAME"), FieldType::String, 30}}, {{S("EMP")}});
    // Closing comes after the row was added, so the source has a layout and data but is not
    // active. The copy must then return before it clears or redefines the target.
    source.close();

    RecordTable target;
    makeTable(target, {{S("OLD"), FieldType::Integer}}, {{7}, {8}});

    CopyDataSet(source, target);

    EXPECT_TRUE(target.isActive());
    ASSERT_EQ(target.fieldCount(), 1);
    EXPECT_EQ(target.fieldDef(0).name, S("OLD"));
    EXPECT_EQ(rowTexts(target), (QStringList{S("7"), S("8")}));
}

TEST(CopyDataSet, EmptySourceGivesAnOpenEmptyTable)
{
    RecordTable source;
    makeTable(source, {{S("NAME"), FieldType::String, 30}}, {});
    // This target has neither fields nor an open state, so the copy has to define and open it even
    // though there is no row to add.
    RecordTable target;

    CopyDataSet(source, target);

    EXPECT_TRUE(target.isActive());
    EXPECT_EQ(target.fieldCount(), 1);
    EXPECT_EQ(target.recordCount(), 0);
}

TEST(InsertCopyOfCurrentRecord, DuplicatesTheCurrentRowAtItsPosition)
{
    RecordTable t;
    makeTable(
        t, {{S("ID"), FieldType::Integer}, {S("NAME"), FieldType::String, 20}, {S("SEEN"), FieldType::Date}},
        {{1, S("a"), QDate(2024, 1, 1)}, {2, QVariant(), QDate(2024, 2, 2)}, {3, S("c"), QVariant()}});
    // Row 1 is the middle record with ID 2 and a null name, so both the insert position and the
    // copying of nulls become visible.
    t.setCurrentRow(1);

    InsertCopyOfCurrentRecord(t);

    // State and position are read before rowTexts moves the cursor. Browse means the new record
    // was posted, not left in insert mode.
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(t.currentRow(), 1);
    EXPECT_EQ(rowTexts(t), (QStringList{S("1|a|2024-01-01"), S("2|<null>|2024-02-02"),
                                        S("2|<null>|2024-02-02"), S("3|c|<null>")}));
}

TEST(InsertCopyOfCurrentRecord, CopiesPendingEdits)
{
    RecordTable t;
    makeTable(t, {{S("ID"), FieldType::Integer}, {S("NAME"), FieldType::String, 20}},
              {{1, S("a")}, {2, S("b")}});
    t.setCurrentRow(1);
    // The edit is deliberately not posted here. "edited" must then appear in both the original and
    // the copy, so the pending change has to be kept, not cancelled, when the insert begins.
    t.edit();
    t.setValue(1, S("edited"));

    InsertCopyOfCurrentRecord(t);

    EXPECT_EQ(rowTexts(t), (QStringList{S("1|a"), S("2|edited"), S("2|edited")}));
}

// ---- INSERT export ----

// A German locale shows decimal commas and two-digit years in the grid; the export must not follow.
class InsertExport : public ::testing::Test
{
protected:
    // As a fixture member the guard is built before each test body and destroyed after it, so the
    // old locale returns even when an ASSERT ends the test early.
    LocaleGuard locale{QLocale(QLocale::German, QLocale::Germany)};
};

TEST_F(InsertExport, StatementWithEveryKindOfValueAndRowIdFirst)
{
    // Some values are picked for their edges. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so a detour through floating point would change the last digit. 0.1 + 0.2 is slightly
    // above 0.3 in binary and must still print as 0.3. 14:05:09 becomes 02:05:09 PM, and 00:30
    // becomes 12:30 AM, because the format mask uses a twelve-hour clock.
    RecordTable t;
    makeTable(t,
              {{S("ROWID"), FieldType::String, 18},
               {S("ID"), FieldType::Integer},
               {S("NAME"), FieldType::String, 30},
               {S("NOTE"), FieldType::WideString, 30},
               {S("PRICE"), FieldType::Float},
               {S("BIG"), FieldType::LargeInt},
               {S("COST"), FieldType::Currency},
               {S("BORN"), FieldType::Date},
               {S("SEEN"), FieldType::DateTime},
               {S("STAMP"), FieldType::Timestamp},
               {S("AT"), FieldType::Time},
               {S("MEMO"), FieldType::Memo},
               {S("DOC"), FieldType::OraBlob},
               {S("TXT"), FieldType::OraClob},
               {S("OK"), FieldType::Boolean}},
              {{S("AAAR3sAAEAAAACXAAA"), -42, S("It's"), QVariant(), 1234.5, Q_INT64_C(9007199254740993),
                0.1 + 0.2, QDate(2024, 3, 7), QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)),
                QDateTime(QDate(1999, 12, 31), QTime(0, 30, 0)), QTime(8, 15, 42), S("long text"),
                QByteArray("\x01"), S("clob text"), true}});

    ASSERT_EQ(t.text(S("PRICE")), S("1234,5")); // the grid's text, which the export must not use
    EXPECT_EQ(BuildInsertStatement(S("SCOTT.T1"), t),
              S("INSERT INTO SCOTT.T1\r\n"
                "  ( ID, NAME, NOTE, PRICE, BIG, COST, BORN, SEEN, STAMP, AT, MEMO, DOC, TXT, OK ) \r\n"
                "VALUES \r\n"
                "  ( -42, 'It''s', NULL, 1234.5, 9007199254740993, 0.3, to_date('07.03.2024', 'dd.mm.yyyy'), "
                "to_date('07.03.2024 02:05:09 PM', 'dd.mm.yyyy HH:MI:SS AM'), "
                "to_date('31.12.1999 12:30:00 AM', 'dd.mm.yyyy HH:MI:SS AM'), 08:15, NULL, NULL, NULL, NULL "
                "); \r\n"));
}

TEST_F(InsertExport, RowIdLastLeavesNoTrailingSeparator)
{
    RecordTable t;
    // The row id column is spelled in mixed case, so it must be recognised regardless of case.
    // Being last, it would leave a comma after NAME and 'x' if separators were written before the
    // column is skipped.
    makeTable(
        t,
        {{S("ID"), FieldType::Integer}, {S("NAME"), FieldType::String, 30}, {S("RowId"), FieldType::String}},
        {{7, S("x"), S("AAAR3sAAEAAAACXAAB")}});

    EXPECT_EQ(BuildInsertStatement(S("T"), t), S("INSERT INTO T\r\n"
                                                 "  ( ID, NAME ) \r\n"
                                                 "VALUES \r\n"
                                                 "  ( 7, 'x' ); \r\n"));
}

TEST_F(InsertExport, ScriptLocatesEachKeyAndRepeatsTheCurrentRowForAMissingOne)
{
    RecordTable t;
    makeTable(t, {{S("ID"), FieldType::Integer}, {S("NAME"), FieldType::String, 30}},
              {{1, S("one")}, {2, S("two")}, {3, S("three")}});

    const QString three = S("INSERT INTO T\r\n  ( ID, NAME ) \r\nVALUES \r\n  ( 3, 'three' ); \r\n");
    const QString one = S("INSERT INTO T\r\n  ( ID, NAME ) \r\nVALUES \r\n  ( 1, 'one' ); \r\n");
    // Statements follow the order of the keys, not of the table, so 3 comes before 1. Key 9
    // matches no ID and the cursor stays on the row found for key 3, which is why that statement
    // appears twice.
    EXPECT_EQ(BuildInsertScript(S("T"), t, {S("3"), S("9"), S("1")}), three + three + one);
    EXPECT_EQ(BuildInsertScript(S("T"), t, {}), S(""));
}

TEST(DmlTemplates, LobColumnsGetEmptyLocatorsAndRowIdIsLeftOut)
{
    // Only the Oracle LOB types are replaced by empty locator calls; the plain Blob PIC stays a
    // bind parameter like ID and NAME. The lower-case rowid is left out of the column lists, and
    // the update and delete find their row through :OLD_ROWID instead.
    const QList<FieldDef> fields
        = {{S("rowid"), FieldType::String}, {S("ID"), FieldType::Integer}, {S("DOC"), FieldType::OraBlob},
           {S("TXT"), FieldType::OraClob},  {S("PIC"), FieldType::Blob},   {S("NAME"), FieldType::String}};

    EXPECT_EQ(BuildInsertTemplate(S("SCOTT.T"), fields),
              S("INSERT INTO SCOTT.T\r\n"
                "  ( ID, DOC, TXT, PIC, NAME ) \r\n"
                "VALUES \r\n"
                "  ( :ID,  empty_blob() ,  empty_clob() , :PIC, :NAME ) "));
    EXPECT_EQ(BuildUpdateTemplate(S("SCOTT.T"), fields),
              S("UPDATE SCOTT.T\r\n"
                "SET \r\n"
                "ID = :ID, DOC = empty_blob() , TXT = empty_clob() , PIC = :PIC, NAME = :NAME\r\n"
                " WHERE ROWID = :OLD_ROWID \r\n"));
    EXPECT_EQ(BuildDeleteTemplate(S("SCOTT.T")), S("DELETE SCOTT.T\r\n WHERE ROWID = :OLD_ROWID \r\n"));
}

// ---- colouring ----

const QColor kBlack(0, 0, 0);
// Together these make up the expected palette: teal for numbers, blue for keywords and
// punctuation, red for data types, maroon for quoted text, green italics for block comments and
// black for the rest.
const QColor kTeal(0, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);

// Returns the format of the single character at pos. QTextCursor::charFormat describes the
// character before the cursor, so the cursor has to end at pos + 1. Do not probe a line break: the
// cursor would then sit at the start of the next block and report that block's first character.
QTextCharFormat formatAt(QTextDocument &doc, qsizetype pos)
{
    QTextCursor c(&doc);
    c.setPosition(int(pos));
    c.setPosition(int(pos) + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

class Colorize : public ::testing::Test
{
protected:
    // m_text and doc have to hold the same text, because at() searches the string and formatAt()
    // uses the result as a document position. Each "\n" becomes a block boundary that also takes
    // one position, so the offsets agree across lines.
    void colour(const char *text)
    {
        m_text = S(text);
        doc.setPlainText(m_text);
        ColorizeSQL(&doc);
    }

    // Position of a character inside the n-th occurrence of a marker text.
    qsizetype at(const char *marker, qsizetype offset = 0, int occurrence = 1)
    {
        qsizetype pos = -1;
        for (int i = 0; i < occurrence; ++i)
            pos = m_text.indexOf(S(marker), pos + 1);
        // An EXPECT is used because gtest's fatal ASSERT macros work only in functions that return
        // void.
        EXPECT_GE(pos, 0) << marker;
        return pos + offset;
    }

    // Every probe also checks that the character is not bold and is italic only when asked for, so
    // stray formatting shows up in any colouring test.
    void expectColour(qsizetype pos, const QColor &colour, bool italic = false)
    {
        const QTextCharFormat f = formatAt(doc, pos);
        EXPECT_EQ(f.foreground().color(), colour)
            << "at " << pos << " '" << m_text.mid(pos, 12).toStdString() << "'";
        EXPECT_EQ(f.fontItalic(), italic) << "at " << pos;
        EXPECT_NE(f.fontWeight(), QFont::Bold) << "at " << pos;
    }

    QTextDocument doc;
    QString m_text;
};

TEST_F(Colorize, SampleDdl)
{
    // Places near misses beside real matches: 101 is just over the number limit, 007 has leading
    // zeros, and t1, my_table and x_5 contain a digit or a keyword inside a longer word.
    colour("CREATE TABLE t1 (\n"
           "  id number(10,2) DEFAULT 101,\n"
           "  name VarChar2(100) default 'It''s select',\n"
           "  doc LONG RAW, c CHAR VARYING(5), my_table x_5 007\n"
           ") tablespace \"My Space\" /* keep table 5 */ ;\n"
           "-- line comment 7\n"
           "/* open comment 8");

    expectColour(at("CREATE"), kBlue);
    expectColour(at("TABLE t1"), kBlue);
    expectColour(at("t1"), kBlack);
    expectColour(at("t1", 1), kBlack);
    expectColour(at(" ("), kBlack);
    expectColour(at("(\n"), kBlue);
    expectColour(at("number"), kRed);
    expectColour(at("10,2"), kTeal);
    expectColour(at("10,2", 1), kTeal);
    // The comma separates two numbers, so "10,2" is coloured teal, blue, teal and not as one unit.
    expectColour(at("10,2", 2), kBlue);
    expectColour(at("10,2", 3), kTeal);
    expectColour(at("101"), kBlack);
    expectColour(at("101", 2), kBlack);
    expectColour(at("VarChar2"), kRed);
    expectColour(at("VarChar2", 7), kRed);
    expectColour(at("(100)", 1), kTeal);
    expectColour(at("default '"), kBlue);
    // The doubled quote needs no special handling: 'It' and 's select' form two adjacent pairs,
    // which together cover the whole literal.
    expectColour(at("'It''s"), kMaroon);
    expectColour(at("'It''s", 3), kMaroon);
    expectColour(at("select'"), kMaroon);
    expectColour(at("select'", 6), kMaroon);
    expectColour(at("LONG RAW"), kRed);
    // Offset 4 is the space inside LONG RAW. It is red because the two words are matched as one
    // type name.
    expectColour(at("LONG RAW", 4), kRed);
    expectColour(at("VARYING"), kRed);
    expectColour(at("my_table"), kBlack);
    expectColour(at("my_table", 3), kBlack);
    expectColour(at("x_5", 2), kBlack);
    expectColour(at("007", 2), kBlack);
    expectColour(at("tablespace"), kBlue);
    expectColour(at("\"My Space\""), kMaroon);
    expectColour(at("\"My Space\"", 9), kMaroon);
    expectColour(at("/* keep"), kGreen, true);
    expectColour(at("table 5"), kGreen, true);
    expectColour(at("5 */"), kGreen, true);
    expectColour(at("5 */", 3), kGreen, true);
    expectColour(at("*/ ;", 3), kBlue);
    // Line comments are not comments here: their words and numbers keep their own colours.
    expectColour(at("-- line"), kBlue);
    expectColour(at("line comment"), kBlack);
    expectColour(at("comment 7", 0), kBlue);
    expectColour(at("comment 7", 8), kTeal);
    // An unclosed block comment is not coloured at all.
    expectColour(at("/* open"), kBlue);
    expectColour(at("open"), kBlack);
    expectColour(at("comment 8"), kBlue);
    expectColour(at("8"), kTeal);
}

TEST_F(Colorize, QuotesPairUpInOrderAndAnUnpairedQuoteStaysPunctuation)
{
    // The five quotes pair from the left: the first two enclose a, the next two enclose everything
    // from b to the quote before open, and the fifth has no partner. That is why "5 from" is
    // maroon although it looks like code.
    colour("select 'a' || 'b, 5 from x where c = 'open");
    expectColour(at("'a'"), kMaroon);
    expectColour(at("'a'", 2), kMaroon);
    expectColour(at(" || ", 1), kBlack);
    expectColour(at("'b"), kMaroon);
    expectColour(at("5 from"), kMaroon);
    expectColour(at("where c = '", 10), kMaroon);
    expectColour(at("open"), kBlack);
}

// Comments are coloured last, over quoted texts; a quote inside a comment still pairs with the
// next quote outside it.
TEST_F(Colorize, CommentsWinOverQuotes)
{
    colour("select '/* x */' from /* it's */ dual 'y'");
    expectColour(at("'/*"), kMaroon);
    expectColour(at("x */'"), kGreen, true);
    expectColour(at("*/'", 2), kMaroon);
    expectColour(at("from"), kBlue);
    expectColour(at("it's", 2), kGreen, true);
    expectColour(at("s */"), kGreen, true);
    expectColour(at(" dual", 1), kMaroon);
    expectColour(at("y'"), kBlack);
    expectColour(at("y'", 1), kBlue);
}

TEST_F(Colorize, NumbersUpToOneHundredAsWholeWords)
{
    // The range runs from 0 to 100 inclusive without leading zeros. A dot, a minus sign or a
    // dollar sign ends a word, so 1.5 counts as two numbers and the 10 in v$10 is coloured, while
    // t1 and 1t are single words and stay black.
    colour("0 1 99 100 101 1000 05 t1 1t 1.5 -3 v$10");
    expectColour(at("0 1"), kTeal);
    expectColour(at("1 99"), kTeal);
    expectColour(at("99"), kTeal);
    expectColour(at("100 "), kTeal);
    expectColour(at("100 ", 2), kTeal);
    expectColour(at("101"), kBlack);
    expectColour(at("1000"), kBlack);
    expectColour(at("1000", 3), kBlack);
    expectColour(at("05"), kBlack);
    expectColour(at("05", 1), kBlack);
    expectColour(at("t1", 1), kBlack);
    expectColour(at("1t"), kBlack);
    expectColour(at("1.5"), kTeal);
    expectColour(at("1.5", 1), kBlue);
    expectColour(at("1.5", 2), kTeal);
    expectColour(at("-3", 1), kTeal);
    expectColour(at("v$10", 2), kTeal);
}

TEST_F(Colorize, ResetsEarlierFormattingAndSetsFontAndNoWrap)
{
    // Fills the document directly, not through colour(), because the loud format has to be applied
    // between loading the text and colouring it.
    doc.setPlainText(S("ALTER TABLE emp"));
    QTextCursor c(&doc);
    c.select(QTextCursor::Document);
    QTextCharFormat loud;
    loud.setFontWeight(QFont::Bold);
    loud.setFontUnderline(true);
    loud.setForeground(QColor(Qt::magenta));
    c.mergeCharFormat(loud);
    // at() searches m_text, which colour() would normally have set.
    m_text = doc.toPlainText();

    ColorizeSQL(&doc);

    // Bold is ruled out inside expectColour; underline needs its own check below.
    expectColour(at("ALTER"), kBlue);
    expectColour(at("emp"), kBlack);
    EXPECT_FALSE(formatAt(doc, at("emp")).fontUnderline());
    EXPECT_EQ(formatAt(doc, at("emp")).font().family(), S("Courier New"));
    EXPECT_EQ(formatAt(doc, at("emp")).font().pointSize(), 10);
    EXPECT_EQ(doc.defaultFont().family(), S("Courier New"));
    EXPECT_EQ(doc.defaultTextOption().wrapMode(), QTextOption::NoWrap);
}

TEST_F(Colorize, KeywordsAndTypesIgnoreCaseButNotWordParts)
{
    // The marker search is case-sensitive, so "Date From" finds the type and not DATE_COL.
    // v_dates, sysdate and Tables each contain a type or keyword as part of a longer word and have
    // to stay black.
    colour("Create Or Replace View v_dates As Select DATE_COL, sysdate, Date From Tables");
    expectColour(at("Create"), kBlue);
    expectColour(at("Or "), kBlue);
    expectColour(at("Replace"), kBlue);
    expectColour(at("View"), kBlue);
    expectColour(at("v_dates", 2), kBlack);
    expectColour(at("DATE_COL"), kBlack);
    expectColour(at("sysdate", 3), kBlack);
    expectColour(at("Date From"), kRed);
    expectColour(at("From"), kBlue);
    expectColour(at("Tables"), kBlack);
}

} // namespace
