// Oracle's built-in functions as the translator calls them: through a real in-memory SQLite
// connection with the functions registered, one SELECT per case.
#include "engine/functions/SqlFunctions.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using engine::SessionEnv;

// Failures show texts as texts.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Runs SQL text through a real SQLite connection and compares the first value that comes back, as
// text, with an expected string. GoogleTest builds a new fixture for each test, so SetUp opens an
// empty in-memory database and registers the functions with a pointer to env, and TearDown closes
// it. Table-driven tests go from checkAll to check to eval, which prepares, steps once and turns a
// value or an error into one comparable string. Window queries use column instead, because they
// need all the rows. Since the functions hold the address of env, a test can change env between
// two statements and see the effect.
class SqlFunctions : public ::testing::Test
{
protected:
    // A fatal assertion here makes GoogleTest skip the test body but still run TearDown. The open
    // has to come before the registration, which needs the connection.
    void SetUp() override
    {
        // These fixed values are what the expected strings are built on: ora_user gives SCOTT,
        // ora_uid gives 42 and ora_userenv('SID') gives 7. Changing one means changing the cases
        // that name it.
        env.user = QStringLiteral("SCOTT");
        env.schema = QStringLiteral("SCOTT");
        env.uid = 42;
        env.sid = 7;
        // The 123 milliseconds separate the two kinds of time: ora_systimestamp shows them as
        // .123000, while ora_sysdate and ora_current_date stop at the second.
        env.statementTime = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 45, 123));
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        QString error;
        // The address of env is passed, not a snapshot, so env must stay alive as long as the
        // connection can run statements. It does, because TearDown closes db before the fixture's
        // members are destroyed.
        ASSERT_TRUE(engine::registerOracleFunctions(db, &env, &error)) << error.toStdString();
    }

    // sqlite3_close refuses to close a connection that still has unfinalized statements, which is
    // why eval and column finalize what they prepared before they return.
    void TearDown() override { sqlite3_close(db); }

    // The first column of the first row as text: "NULL", the number as SQLite shows it, the text,
    // or the error message.
    QString eval(const QString &sql)
    {
        sqlite3_stmt *stmt = nullptr;
        // The UTF-8 bytes need a named variable, as the pointer from constData is valid only while
        // the array lives. The -1 below makes SQLite read up to the terminating zero.
        const QByteArray utf8 = sql.toUtf8();
        // SQLite leaves stmt null when preparing fails, so there is nothing to finalize on this
        // path. The prefix keeps errors found while compiling, such as a wrong argument count,
        // apart from errors a function raises while running.
        if (sqlite3_prepare_v2(db, utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QStringLiteral("prepare failed: ") + QString::fromUtf8(sqlite3_errmsg(db));
        QString result;
        // One step is enough for the first row. An error raised inside a function surfaces here
        // rather than in the prepare call, and so does one raised by an aggregate.
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            // The type is asked for before any value is read, because sqlite3_column_text may
            // convert the value and make the type meaningless afterwards.
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_NULL:
                // An empty string would come back as "", so a case expecting NULL also proves that
                // the function returned SQL NULL and not empty text. The text 'NULL' itself would
                // look the same as a real NULL.
                result = QStringLiteral("NULL");
                break;
            case SQLITE_BLOB:
                // Bytes are shown as lower-case hex, so a blob holding the single byte 10 reads
                // x'0a' and cannot be mistaken for text.
                result = QStringLiteral("x'%1'").arg(QString::fromLatin1(QByteArray(
                    static_cast<const char *>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0))
                                                                             .toHex()));
                break;
            default:
                // Integers, reals and text all arrive here. SQLite writes a whole-valued real with
                // a decimal point, 5.0, so an expected "5" also shows that the function returned
                // an integer. Reals carry 15 significant digits, hence 1.66666666666667. The text
                // is copied into the QString because finalizing the statement invalidates the
                // pointer.
                result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            }
        } else if (rc != SQLITE_DONE) {
            // The message belongs to the connection's most recent call, so it is taken before
            // sqlite3_finalize. A query that ends without a row skips this branch and leaves the
            // result empty.
            result = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
        return result;
    }

    // Decodes the literal as UTF-8, so cases with letters such as é reach SQLite with the bytes
    // they have in the source.
    QString eval(const char *sql) { return eval(QString::fromUtf8(sql)); }

    // Collects the first column of the whole result in row order. When preparing fails, the error
    // text becomes the only element, so it shows up in the failed comparison.
    QStringList column(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        QStringList values;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return {QString::fromUtf8(sqlite3_errmsg(db))};
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            // sqlite3_column_text returns a null pointer for SQL NULL, which must not reach the
            // string conversion as a value. It is spelled NULL here, as in eval.
            values << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        sqlite3_finalize(stmt);
        return values;
    }

    // Runs several statements separated by semicolons in one call. The fatal assertion leaves only
    // this helper, so a calling test goes on after a failure; the macro also requires the function
    // to return void.
    void exec(const char *sql)
    {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }

    // The pointers are not owned. They must stay valid until check has returned, which string
    // literals do by themselves but converted strings do not.
    struct Case
    {
        const char *sql; // the expression after SELECT
        // The result in the spelling eval produces, so NULL is written as the word and numbers as
        // SQLite prints them.
        const char *expected;
    };

    // An expected value that starts with "ORA-" compares the error code only.
    void check(const Case &c)
    {
        // Only the keyword is put in front, so a case may carry its own FROM and WHERE after the
        // expression, as the aggregate cases do.
        const QString actual = eval(QStringLiteral("SELECT ") + QString::fromUtf8(c.sql));
        const QString expected = QString::fromUtf8(c.expected);
        // Nine characters are "ORA-" and five digits. For an expected ORA-01428, only the first
        // nine characters of "ORA-01428: argument '-4' is out of range" are compared. A longer
        // expected text is compared in full, even if it starts the same way.
        if (expected.startsWith(QLatin1String("ORA-")) && expected.size() == 9)
            EXPECT_EQ(actual.left(9), expected) << c.sql << " gave " << actual.toStdString();
        else
            EXPECT_EQ(actual, expected) << c.sql;
    }

    // Taking the array by reference lets the compiler deduce N, so a table can grow without a
    // count to maintain. The checks are non-fatal, so one wrong case does not hide the ones after
    // it.
    template<size_t N>
    void checkAll(const Case (&cases)[N])
    {
        for (const Case &c : cases)
            check(c);
    }

    // Read by the registered functions through the pointer given in SetUp.
    SessionEnv env;
    // Starts null, so TearDown passes sqlite3_close a null pointer, which it ignores, if opening
    // never produced a handle.
    sqlite3 *db = nullptr;
};

// Positions count characters from 1 and a negative one counts from the end: -3 in 'ABCDEFG' is E,
// so two characters give EF. Position 0 acts as 1 in ora_substr, but ora_instr finds nothing from
// it. Where nothing is left of a text, the result is NULL rather than an empty string.
TEST_F(SqlFunctions, CharacterFunctions)
{
    // In 'CORPORATE FLOOR', OR stands at 2, 5 and 14. The second one from position 3 is 14; going
    // backwards from the third-last character, 13, it is 2. Matches may overlap, so the second
    // 'AA' in 'AAA' is at 2. The letter é is two UTF-8 bytes, 195 and 169, and 195 * 256 + 169 is
    // the 50089 of ora_ascii and ora_chr. ora_translate drops characters that have no counterpart:
    // with 'abc' to 'x', b and c vanish from 'abcabc', leaving xx.
    const Case cases[] = {
        {"ora_substr('ABCDEFG', 3, 4)", "CDEF"},
        {"ora_substr('ABCDEFG', -3, 2)", "EF"},
        {"ora_substr('ABCDEFG', 0, 2)", "AB"},
        {"ora_substr('ABC', 5)", "NULL"},
        {"ora_substr('ABC', -5)", "NULL"},
        {"ora_substr('ABC', 2, 0)", "NULL"},
        {"ora_substr('ABC', 1.9)", "ABC"},
        {"ora_substr('héllo wörld', 2, 3)", "éll"},
        {"ora_substr(12345, 2, 2)", "23"},
        {"ora_substr('ABC', '2')", "BC"},
        {"ora_instr('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
        {"ora_instr('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
        {"ora_instr('ABC', 'D')", "0"},
        {"ora_instr('AAA', 'AA', 1, 2)", "2"},
        {"ora_instr('ABC', 'B', 0)", "0"},
        {"ora_instr('ABC', 'B', 1, 0)", "ORA-01428"},
        {"ora_instr('héllo', 'l')", "3"},
        {"ora_length('héllo')", "5"},
        {"ora_lengthb('héllo')", "6"},
        {"ora_length(12.5)", "4"},
        {"ora_upper('éa strasse')", "ÉA STRASSE"},
        {"ora_lower('ÀB')", "àb"},
        {"ora_initcap('hello wORLD o''neil-smith')", "Hello World O'Neil-Smith"},
        {"ora_lpad('abc', 6, 'xy')", "xyxabc"},
        {"ora_lpad('abcdef', 3)", "abc"},
        {"ora_rpad('abc', 5)", "abc  "},
        {"ora_rpad('abc', 6, 'é')", "abcééé"},
        {"ora_lpad('abc', 0)", "NULL"},
        {"ora_lpad('abc', 5, NULL)", "NULL"},
        {"ora_ltrim('xxabcxx', 'x')", "abcxx"},
        {"ora_rtrim('  abc  ')", "  abc"},
        {"ora_ltrim('xyxzab', 'xyz')", "ab"},
        {"ora_ltrim('xxx', 'x')", "NULL"},
        {"ora_trim('BOTH', NULL, '  abc  ')", "abc"},
        {"ora_trim('LEADING', 'x', 'xxaxx')", "axx"},
        {"ora_trim('TRAILING', 'x', 'xxaxx')", "xxa"},
        {"ora_trim('BOTH', 'x', 'xxx')", "NULL"},
        {"ora_trim('BOTH', 'xy', 'a')", "ORA-30001"},
        {"ora_replace('abcabc', 'b', 'XY')", "aXYcaXYc"},
        {"ora_replace('abc', 'b')", "ac"},
        {"ora_replace('abc', 'b', NULL)", "ac"},
        {"ora_replace('abc', NULL, 'x')", "abc"},
        {"ora_replace('b', 'b')", "NULL"},
        {"ora_translate('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
         "'9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX')",
            "9XXX999"},
        {"ora_translate('abcabc', 'abc', 'x')", "xx"},
        {"ora_chr(65)", "A"},
        {"ora_chr(50089)", "é"},
        {"ora_ascii('A')", "65"},
        {"ora_ascii('é')", "50089"},
        {"ora_concat('a', NULL)", "a"},
        {"ora_concat(NULL, NULL)", "NULL"},
        {"ora_concat('x', 0.5)", "x.5"},
        {"ora_concat(1, 2)", "12"},
        {"ora_concat('sum ', 0.1 + 0.2)", "sum .3"},
        {"ora_concat('raw ', x'0aff')", "raw 0AFF"},
        {"ora_reverse('abé')", "éba"},
        {"ora_soundex('Robert')", "R163"},
        {"ora_soundex('Rupert')", "R163"},
        {"ora_soundex('Tymczak')", "T522"},
        {"ora_soundex('Pfister')", "P236"},
        {"ora_soundex('Ashcraft')", "A261"},
        {"ora_soundex('Lee')", "L000"},
        {"ora_soundex('123')", "NULL"},
    };
    checkAll(cases);
}

// With contradicting flags the last one counts, so 'ic' is case-sensitive. Without 'm', $ matches
// only at the very end, not before a trailing newline, and without 'n' the dot does not match a
// newline. Most functions here give NULL for a NULL pattern, but ora_regexp_replace returns its
// source.
TEST_F(SqlFunctions, RegularExpressions)
{
    // Backslashes are doubled for C++, so '[\\]' reaches SQL as a bracket holding one backslash,
    // which is literal there. Groups are numbered by their opening parentheses: in
    // (123)(4(56)(78)) the fourth is 78. The second b of 'abcabc' is at 5, and return option 1
    // asks for the position after the match, 6. Replacement touches every match from the start
    // position unless an occurrence is given: 'aaa' gives abb from position 2, but aba for
    // occurrence 2.
    const Case cases[] = {
        {"ora_regexp_like('Steven', '^Ste(v|ph)en$')", "1"},
        {"ora_regexp_like('steven', '^STEVEN$')", "0"},
        {"ora_regexp_like('steven', '^STEVEN$', 'i')", "1"},
        {"ora_regexp_like('steven', '^STEVEN$', 'ic')", "0"},
        {"ora_regexp_like('A1', '^[[:alpha:]][[:digit:]]$')", "1"},
        {"ora_regexp_like('a\\b', '[\\]')", "1"},
        {"ora_regexp_like('ab' || char(10), 'b$')", "0"},
        {"ora_regexp_like('ab' || char(10) || 'c', 'b$', 'm')", "1"},
        {"ora_regexp_like('a' || char(10) || 'b', 'a.b')", "0"},
        {"ora_regexp_like('a' || char(10) || 'b', 'a.b', 'n')", "1"},
        {"ora_regexp_like('abc', 'a b c', 'x')", "1"},
        {"ora_regexp_like('abc', NULL)", "NULL"},
        {"ora_regexp_like('a', '(a')", "ORA-12725"},
        {"ora_regexp_like('a', '[a')", "ORA-12726"},
        {"ora_regexp_like('a', 'a', 'z')", "ORA-01760"},
        {"ora_regexp_substr('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,')", ", Redwood Shores,"},
        {"ora_regexp_substr('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4)", "78"},
        {"ora_regexp_substr('abc', 'x')", "NULL"},
        {"ora_regexp_substr('a1b22c333', '[0-9]+', 1, 3)", "333"},
        {"ora_regexp_substr('a1b22c333', '[0-9]+', 4)", "22"},
        {"ora_regexp_substr('abc', 'b', 0)", "ORA-01428"},
        {"ora_regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6)", "37"},
        {"ora_regexp_instr('abcabc', 'b', 1, 2, 1)", "6"},
        {"ora_regexp_instr('héllo', 'l')", "3"},
        {"ora_regexp_instr('abc', 'x')", "0"},
        {"ora_regexp_replace('500   Oracle     Parkway', '( ){2,}', ' ')", "500 Oracle Parkway"},
        {"ora_regexp_replace('John Smith', '(\\w+) (\\w+)', '\\2, \\1')", "Smith, John"},
        {"ora_regexp_replace('aaa', 'a', 'b', 1, 2)", "aba"},
        {"ora_regexp_replace('aaa', 'a', 'b', 2)", "abb"},
        {"ora_regexp_replace('abc', NULL)", "abc"},
        {"ora_regexp_replace('abc', 'abc')", "NULL"},
        {"ora_regexp_replace('a.b', '[.]', '\\\\')", "a\\b"},
        {"ora_regexp_count('ababab', 'ab')", "3"},
        {"ora_regexp_count('ababab', 'ab', 3)", "2"},
        {"ora_regexp_count('AbAB', 'ab', 1, 'i')", "2"},
    };
    checkAll(cases);
}

TEST_F(SqlFunctions, NumberFunctions)
{
    // ora_mod takes the sign of the dividend, so -11 and 4 give -3. ora_remainder subtracts the
    // nearest multiple: 11 - 3 * 4 is -1, and for 10 / 4 = 2.5 the tie goes to the even 2, giving
    // 2. A zero divisor returns the dividend in ora_mod but is an error in ora_div and
    // ora_remainder. The first argument of ora_greatest decides the comparison: 10 against '9'
    // compares numbers and gives 10, '10' against 9 compares texts and gives 9.
    const Case cases[] = {
        {"ora_div(1, 4)", "0.25"},
        {"ora_div(10, 2)", "5"},
        {"typeof(ora_div(10, 2))", "integer"},
        {"ora_div(0.3, 0.1)", "3"},
        {"typeof(ora_div(0.3, 0.1))", "integer"},
        {"ora_div('10', '4')", "2.5"},
        {"ora_to_char_number(ora_div(1, 3))", ".333333333333333"},
        {"ora_div(1, 0)", "ORA-01476"},
        {"ora_div(1.5, 0.0)", "ORA-01476"},
        {"ora_round(2.675, 2)", "2.68"},
        {"ora_round(-2.5)", "-3"},
        {"ora_round(1234.5678, -2)", "1200"},
        {"ora_round(15, -1)", "20"},
        {"ora_round(0.1 + 0.2, 1)", "0.3"},
        {"typeof(ora_round(2.5))", "integer"},
        {"ora_trunc(2.679, 2)", "2.67"},
        {"ora_trunc(-2.5)", "-2"},
        {"ora_trunc(1234.5, -2)", "1200"},
        {"ora_mod(11, 4)", "3"},
        {"ora_mod(-11, 4)", "-3"},
        {"ora_mod(11, 0)", "11"},
        {"ora_mod(0.3, 0.1)", "0"},
        {"ora_mod(5.5, 2)", "1.5"},
        {"ora_mod(-7.5, 2)", "-1.5"},
        {"ora_mod(1e30, 7)", "1"},
        {"ora_mod(2.5, 1e30)", "2.5"},
        {"ora_remainder(11, 4)", "-1"},
        {"ora_remainder(10, 4)", "2"},
        {"ora_remainder(5.5, 2)", "-0.5"},
        {"ora_remainder(-5.5, 2)", "0.5"},
        {"ora_remainder(-10, 4)", "-2"},
        {"ora_remainder(1e30, 7)", "1"},
        {"ora_remainder(1, 0)", "ORA-01476"},
        {"ora_ceil(1.2)", "2"},
        {"ora_ceil(-1.2)", "-1"},
        {"ora_floor(-1.2)", "-2"},
        {"ora_floor(1.2)", "1"},
        {"ora_floor(0.7 + 0.1 + 0.2)", "1"},
        {"ora_abs(-5)", "5"},
        {"ora_abs(-2.5)", "2.5"},
        {"ora_sign(-0.1)", "-1"},
        {"ora_sign(0)", "0"},
        {"ora_power(2, 10)", "1024"},
        {"ora_power(1.1, 2)", "1.21"},
        {"ora_power(-8, 0.5)", "ORA-01428"},
        {"ora_power(10, 400)", "ORA-01426"},
        {"ora_sqrt(16)", "4"},
        {"ora_sqrt(-1)", "ORA-01428"},
        {"ora_exp(0)", "1"},
        {"ora_ln(0)", "ORA-01428"},
        {"ora_log(10, 1000)", "3"},
        {"ora_log(2, 8)", "3"},
        {"ora_log(1, 8)", "ORA-01428"},
        {"ora_bitand(6, 3)", "2"},
        {"ora_greatest(1, 5, 3)", "5"},
        {"ora_greatest('apple', 'banana')", "banana"},
        {"ora_greatest(10, '9')", "10"},
        {"ora_greatest('10', 9)", "9"},
        {"ora_least(3, 1.5, 2)", "1.5"},
        {"ora_least(1, NULL)", "NULL"},
        {"ora_greatest(1, 'x')", "ORA-01722"},
        {"ora_nvl2(NULL, 'a', 'b')", "b"},
        {"ora_nvl2(0, 'a', 'b')", "a"},
        {"ora_num('  12.5 ')", "12.5"},
        {"ora_num('1e3')", "1000"},
        {"typeof(ora_num('1e3'))", "integer"},
        {"ora_num(2.0)", "2"},
        {"ora_num('abc')", "ORA-01722"},
        {"ora_num('1,5')", "ORA-01722"},
        {"ora_num(x'01')", "ORA-00932"},
        {"ora_num(NULL)", "NULL"},
    };
    checkAll(cases);
}

// These go through eval directly, because check would stop at the nine-character code and miss a
// change in the wording.
TEST_F(SqlFunctions, ErrorsCarryTheWholeOracleMessage)
{
    EXPECT_EQ(eval("SELECT ora_num('abc')"), QStringLiteral("ORA-01722: invalid number"));
    EXPECT_EQ(eval("SELECT ora_div(1, 0)"), QStringLiteral("ORA-01476: divisor is equal to zero"));
    EXPECT_EQ(eval("SELECT ora_to_date('2023-13-01', 'YYYY-MM-DD')"),
        QStringLiteral("ORA-01843: not a valid month"));
    EXPECT_EQ(eval("SELECT ora_to_date('x', 'YYYY')"),
        QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected"));
    // The offending value is part of this message, so the number has to be formatted into it.
    EXPECT_EQ(eval("SELECT ora_sqrt(-4)"), QStringLiteral("ORA-01428: argument '-4' is out of range"));
    EXPECT_EQ(eval("SELECT ora_to_char_number(1, '9X9')"),
        QStringLiteral("ORA-01481: invalid number format model"));
}

// The text form carries the type: without a fraction it is a date, with one a timestamp.
// ora_extract therefore refuses HOUR for '2024-08-17 14:40:31' but gives 14 once .250000 follows.
// ora_date_add returns a date, so the fraction of its input is dropped.
TEST_F(SqlFunctions, DateArithmetic)
{
    // Divisors are written 24.0 and 86400.0 because SQLite's integer division would make 1 / 24
    // zero. The last day of a month stays the last day: 29 February plus one month is 31 March.
    // Months between 2 February and 1 January are 1 + 1/31 = 1.03225806451613, while two month
    // ends give a whole number. The day after 4 October 1582 is the 15th, where the calendar
    // changed. ora_next_day is strictly later, so from Friday 15 March 'fri' gives the 22nd.
    const Case cases[] = {
        {"ora_sysdate()", "2024-03-15 10:30:45"},
        {"ora_current_date()", "2024-03-15 10:30:45"},
        {"ora_systimestamp()", "2024-03-15 10:30:45.123000"},
        {"ora_date_add('2024-01-31 00:00:00', 1)", "2024-02-01 00:00:00"},
        {"ora_date_add('2024-01-01 00:00:00', 1 / 24.0)", "2024-01-01 01:00:00"},
        {"ora_date_add('2024-01-01 00:00:00', 0.5)", "2024-01-01 12:00:00"},
        {"ora_date_add('2024-01-01 00:00:00', -1.5)", "2023-12-30 12:00:00"},
        {"ora_date_add('2024-01-01 00:00:00', 1 / 86400.0)", "2024-01-01 00:00:01"},
        {"ora_date_add(1, '2024-01-01 00:00:00')", "2024-01-02 00:00:00"},
        {"ora_date_add('2024-01-01 10:00:00.750000', 1)", "2024-01-02 10:00:00"},
        {"ora_date_add('1582-10-04 00:00:00', 1)", "1582-10-15 00:00:00"},
        {"ora_date_add('9999-12-31 00:00:00', 1)", "ORA-01841"},
        {"ora_date_add('05-JAN-24', 1)", "2024-01-06 00:00:00"},
        {"ora_date_add(5, 1)", "ORA-00932"},
        {"ora_date_diff('2024-01-02 12:00:00', '2024-01-01 00:00:00')", "1.5"},
        {"ora_date_diff('2024-03-01 00:00:00', '2024-02-01 00:00:00')", "29"},
        {"typeof(ora_date_diff('2024-03-01 00:00:00', '2024-02-01 00:00:00'))", "integer"},
        {"ora_date_diff('2024-01-01 00:00:00', '2024-01-01 06:00:00')", "-0.25"},
        {"ora_add_months('2024-01-31 10:00:00', 1)", "2024-02-29 10:00:00"},
        {"ora_add_months('2024-02-29 00:00:00', 1)", "2024-03-31 00:00:00"},
        {"ora_add_months('2024-01-15 00:00:00', -13)", "2022-12-15 00:00:00"},
        {"ora_add_months('2023-01-30 00:00:00', 1)", "2023-02-28 00:00:00"},
        {"ora_add_months('2024-01-15 00:00:00', 1.9)", "2024-02-15 00:00:00"},
        {"ora_add_months('9999-12-01 00:00:00', 1)", "ORA-01841"},
        {"ora_months_between('2024-03-31 00:00:00', '2024-02-29 00:00:00')", "1"},
        {"ora_months_between('1995-02-02 00:00:00', '1995-01-01 00:00:00')", "1.03225806451613"},
        {"ora_months_between('2024-01-01 00:00:00', '2024-03-01 00:00:00')", "-2"},
        {"ora_months_between('2024-01-16 12:00:00', '2024-01-01 00:00:00')", "0.5"},
        {"ora_last_day('2024-02-10 08:00:00')", "2024-02-29 08:00:00"},
        {"ora_last_day('2023-02-10 08:00:00')", "2023-02-28 08:00:00"},
        {"ora_next_day('2024-03-15 10:00:00', 'MONDAY')", "2024-03-18 10:00:00"},
        {"ora_next_day('2024-03-15 10:00:00', 'fri')", "2024-03-22 10:00:00"},
        {"ora_next_day('2024-03-15 10:00:00', 'Tuesdays')", "2024-03-19 10:00:00"},
        {"ora_next_day('2024-03-15 10:00:00', 'xyz')", "ORA-01846"},
        {"ora_extract('YEAR', '2024-08-17 14:40:31')", "2024"},
        {"ora_extract('month', '2024-08-17 14:40:31')", "8"},
        {"ora_extract('HOUR', '2024-08-17 14:40:31')", "ORA-30076"},
        {"ora_extract('HOUR', '2024-08-17 14:40:31.250000')", "14"},
        {"ora_extract('SECOND', '2024-08-17 14:40:31.250000')", "31.25"},
        {"ora_extract('DAY', '2024-08-17 14:40:31.250000')", "17"},
        {"ora_extract('minute', '2024-08-17 14:40:31.250000')", "40"},
        {"ora_extract('SECOND', '2024-08-17 14:40:31')", "ORA-30076"},
        {"ora_extract('WEEK', '2024-08-17 14:40:31.250000')", "ORA-30076"},
    };
    checkAll(cases);
}

// Rounding picks the nearer of two unit starts, with rules that differ per unit: years turn on 1
// July, months on the 16th, quarters on the 16th of their middle month, and days at noon.
TEST_F(SqlFunctions, RoundAndTruncOfDates)
{
    // One instant is checked against the start of its unit and the rounded start. For W, weeks
    // begin on the weekday of the 1st, so this one starts on 15 August; 2.6 days in is less than
    // half a week, so rounding stays there. For IW, Monday the 12th is 5.6 days back, so it rounds
    // up to the 19th. IYYY rounds to 30 December 2024, the Monday on which ISO year 2025 begins.
    struct Unit
    {
        const char *format;
        const char *truncated;
        const char *rounded;
    } units[] = {
        // 17 August 2024 14:40:31 is a Saturday.
        {"YEAR", "2024-01-01 00:00:00", "2025-01-01 00:00:00"},
        {"YYYY", "2024-01-01 00:00:00", "2025-01-01 00:00:00"},
        {"Q", "2024-07-01 00:00:00", "2024-10-01 00:00:00"},
        {"MM", "2024-08-01 00:00:00", "2024-09-01 00:00:00"},
        {"MONTH", "2024-08-01 00:00:00", "2024-09-01 00:00:00"},
        {"DD", "2024-08-17 00:00:00", "2024-08-18 00:00:00"},
        {"HH", "2024-08-17 14:00:00", "2024-08-17 15:00:00"},
        {"HH24", "2024-08-17 14:00:00", "2024-08-17 15:00:00"},
        {"MI", "2024-08-17 14:40:00", "2024-08-17 14:41:00"},
        {"IW", "2024-08-12 00:00:00", "2024-08-19 00:00:00"},
        {"DAY", "2024-08-11 00:00:00", "2024-08-18 00:00:00"},
        {"WW", "2024-08-12 00:00:00", "2024-08-19 00:00:00"},
        {"W", "2024-08-15 00:00:00", "2024-08-15 00:00:00"},
        {"CC", "2001-01-01 00:00:00", "2001-01-01 00:00:00"},
        {"IYYY", "2024-01-01 00:00:00", "2024-12-30 00:00:00"},
    };
    for (const Unit &u : units) {
        // qPrintable points into a temporary that lives until the end of the full expression, so
        // the Case is built inside the call. Keeping it in a variable first would leave its sql
        // pointer dangling by the time check reads it.
        check(
            {qPrintable(
                 QStringLiteral("ora_trunc_date('2024-08-17 14:40:31', '%1')").arg(QLatin1String(u.format))),
                u.truncated});
        check(
            {qPrintable(
                 QStringLiteral("ora_round_date('2024-08-17 14:40:31', '%1')").arg(QLatin1String(u.format))),
                u.rounded});
    }
    // These sit on both sides of the turning points: 11:59:59 stays and 12:00:00 moves to the next
    // day, 15 February falls back to January and the 16th goes on to April. Without a format the
    // unit is the day. SS is refused with a different code from a format that is not recognized.
    const Case cases[] = {
        {"ora_trunc_date('2024-08-17 14:40:31')", "2024-08-17 00:00:00"},
        {"ora_round_date('2024-08-17 11:59:59')", "2024-08-17 00:00:00"},
        {"ora_round_date('2024-08-17 12:00:00')", "2024-08-18 00:00:00"},
        {"ora_round_date('2024-06-30 23:59:59', 'YEAR')", "2024-01-01 00:00:00"},
        {"ora_round_date('2024-02-15 00:00:00', 'Q')", "2024-01-01 00:00:00"},
        {"ora_round_date('2024-02-16 00:00:00', 'Q')", "2024-04-01 00:00:00"},
        {"ora_round_date('2051-01-01 00:00:00', 'CC')", "2101-01-01 00:00:00"},
        {"ora_trunc_date('2024-08-17 14:40:31.999000', 'MI')", "2024-08-17 14:40:00"},
        {"ora_trunc_date('2024-08-17 14:40:31', 'SS')", "ORA-01899"},
        {"ora_trunc_date('2024-08-17 14:40:31', 'XYZ')", "ORA-01821"},
    };
    checkAll(cases);
}

// The results keep the padding: a place is reserved for the sign, so 42 under '0000' is " 0042",
// and a number too wide for '999' becomes four # characters. FM removes the padding, and with B a
// zero leaves nothing at all, which is NULL.
TEST_F(SqlFunctions, ToCharOfNumbers)
{
    // Quotes are doubled inside the SQL literal, so the NLS value reads ',.', making the comma the
    // decimal mark and the dot the group mark: 1.234,50. The value 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so it would come out changed if integers passed through one. The
    // 21-digit text is there for the same reason. A text argument without a format is returned as
    // it is, and only a format forces it to be a number.
    const Case cases[] = {
        {"ora_to_char_number(1234.5, '9,990.00')", " 1,234.50"},
        {"ora_to_char_number(12.5, 'FM999.99')", "12.5"},
        {"ora_to_char_number(1234.5, '$99,999.99')", "  $1,234.50"},
        {"ora_to_char_number(42, '0000')", " 0042"},
        {"ora_to_char_number(-42, 'S9999')", "  -42"},
        {"ora_to_char_number(-42, '9999MI')", "  42-"},
        {"ora_to_char_number(12345.678, '99.99EEEE')", "  1.23E+04"},
        {"ora_to_char_number(255, 'XXXX')", "   FF"},
        {"ora_to_char_number(12345, '999')", "####"},
        {"ora_to_char_number(0.1 + 0.2)", ".3"},
        {"ora_to_char_number(-0.5)", "-.5"},
        {"ora_to_char_number(12.50)", "12.5"},
        {"ora_to_char_number(1e40)", "1.0000000000000000000000000000000000E+40"},
        {"ora_to_char_number(9007199254740993)", "9007199254740993"},
        {"ora_to_char_number('12345678901234567890.5', '99999999999999999999.9')", " 12345678901234567890.5"},
        {"ora_to_char_number(1234.5, '9G990D00', 'NLS_NUMERIC_CHARACTERS = '',.''')", " 1.234,50"},
        {"ora_to_char_number(5, 'FML9', 'NLS_CURRENCY = ''EUR''')", "EUR5"},
        {"ora_to_char_number(5, '9', 'NLS_SPEED = FAST')", "ORA-12702"},
        {"ora_to_char_number(5, 'FMU9', 'NLS_DUAL_CURRENCY = ''CHF''')", "CHF5"},
        {"ora_to_char_number(5, 'FMC9', 'NLS_ISO_CURRENCY = ''JAPAN''')", "JPY5"},
        {"ora_to_char_number(5, 'FMC9', 'NLS_ISO_CURRENCY = ''ATLANTIS''')", "ORA-12702"},
        {"ora_to_char_number(5, 'FML9', 'NLS_CURRENCY = ''ELEVENCHARS''')", "ORA-12702"},
        {"ora_to_char_number(5, '9', 'NLS_NUMERIC_CHARACTERS = ''..''')", "ORA-12702"},
        {"ora_to_char_number(5, '9', 'nls_calendar = gregorian nls_language = english')", " 5"},
        {"ora_to_char_number(5, '9', 'NLS_CALENDAR = ''PERSIAN''')", "ORA-12702"},
        {"ora_to_char_number('abc')", "abc"},
        {"ora_to_char_number('abc', '999')", "ORA-01722"},
        {"ora_to_char_number(5, NULL)", "NULL"},
        {"ora_to_char_number(0, 'FMB999')", "NULL"},
    };
    checkAll(cases);
}

// Without a format, dates are written and read with a two-digit year, where 23 means 2023 and 99
// means 1999. An ISO text is accepted there too, but its time is dropped and the result is
// midnight.
TEST_F(SqlFunctions, DateConversions)
{
    // FF fits only timestamps and gives ORA-01821 for dates, in both directions. A date passed to
    // ora_to_char_timestamp has a zero fraction, so FF3 prints .000. ora_rawtohex and ora_hextoraw
    // read text as hex digits and put a 0 before an odd count, so 'abc' becomes 0ABC. Both '12-'
    // with MI and '<12>' with PR mean -12.
    const Case cases[] = {
        {"ora_to_char_date('2023-01-05 13:04:09')", "05-JAN-23"},
        {"ora_to_char_date('2023-01-05 13:04:09', 'Dy DD Mon YYYY HH24:MI')", "Thu 05 Jan 2023 13:04"},
        {"ora_to_char_date('2023-01-05 13:04:09', 'DD', 'NLS_DATE_LANGUAGE = AMERICAN')", "05"},
        {"ora_to_char_date('2023-01-05 13:04:09', 'DD', 'NLS_DATE_LANGUAGE = KLINGON')", "ORA-12702"},
        {"ora_to_char_date('2023-01-05 13:04:09', 'FF')", "ORA-01821"},
        {"ora_to_char_date('2023-01-05 13:04:09', 'FMDDTH \"of\" Month')", "5TH of January"},
        {"ora_to_char_timestamp('2023-01-05 13:04:09.123456')", "05-JAN-23 01.04.09.123456 PM"},
        {"ora_to_char_timestamp('2023-01-05 13:04:09', 'HH24:MI:SS.FF3')", "13:04:09.000"},
        {"ora_to_date('05-JAN-23')", "2023-01-05 00:00:00"},
        {"ora_to_date('05-JAN-99')", "1999-01-05 00:00:00"},
        {"ora_to_date(20230105, 'YYYYMMDD')", "2023-01-05 00:00:00"},
        {"ora_to_date('2023-01-05 13:04:09', 'YYYY-MM-DD HH24:MI:SS')", "2023-01-05 13:04:09"},
        {"ora_to_date('2023-01-05 13:04:09')", "2023-01-05 00:00:00"},
        {"ora_to_date('January 5, 2023', 'Month DD, YYYY')", "2023-01-05 00:00:00"},
        {"ora_to_date('2023-01-05', 'YYYY-MM-DD', 'NLS_DATE_LANGUAGE = GERMAN')", "ORA-12702"},
        {"ora_to_date('2023-02-30', 'YYYY-MM-DD')", "ORA-01839"},
        {"ora_to_date('05-JAN-2023 extra')", "ORA-01830"},
        {"ora_to_date('5', 'YYYY-MM-DD HH:MI:SS.FF')", "ORA-01821"},
        {"ora_to_timestamp('2023-01-05 13:04:09.5', 'YYYY-MM-DD HH24:MI:SS.FF')",
            "2023-01-05 13:04:09.500000"},
        {"ora_to_timestamp('05-JAN-23 01.04.09.123456 PM')", "2023-01-05 13:04:09.123456"},
        {"ora_to_number('1,234.50', '9,999.99')", "1234.5"},
        {"ora_to_number('$1,234', '$9,999')", "1234"},
        {"ora_to_number('FF', 'XX')", "255"},
        {"ora_to_number('12-', '99MI')", "-12"},
        {"ora_to_number('<12>', '99PR')", "-12"},
        {"ora_to_number('1,5', '9D9', 'NLS_NUMERIC_CHARACTERS = '',.''')", "1.5"},
        {"ora_to_number('12345', '999')", "ORA-01722"},
        {"ora_to_number('1.5e3')", "1500"},
        {"ora_to_number(7)", "7"},
        {"ora_rawtohex(x'0aff')", "0AFF"},
        {"ora_rawtohex('abc')", "0ABC"},
        {"hex(ora_hextoraw('ABC'))", "0ABC"},
        {"ora_hextoraw('XY')", "ORA-01465"},
        {"hex(ora_to_blob('0102'))", "0102"},
        {"ora_to_clob(12.5)", "12.5"},
        {"ora_to_clob(x'01')", "ORA-00932"},
    };
    checkAll(cases);
}

// Names are matched without regard to case. An unknown USERENV parameter is an error, a known one
// without a value is NULL, and so is anything asked of another namespace. A third argument cuts
// the result to that length.
TEST_F(SqlFunctions, SessionEnvironment)
{
    const Case cases[] = {
        {"ora_user()", "SCOTT"},
        {"ora_uid()", "42"},
        {"ora_userenv('SID')", "7"},
        {"ora_userenv('LANGUAGE')", "AMERICAN_AMERICA.AL32UTF8"},
        {"ora_userenv('BOGUS')", "ORA-02003"},
        {"ora_sys_context('USERENV', 'CURRENT_SCHEMA')", "SCOTT"},
        {"ora_sys_context('userenv', 'session_user')", "SCOTT"},
        {"ora_sys_context('USERENV', 'INSTANCE_NAME')", "LOCAL"},
        {"ora_sys_context('USERENV', 'INSTANCE_NAME', 3)", "LOC"},
        {"ora_sys_context('USERENV', 'NLS_DATE_FORMAT')", "DD-MON-RR"},
        {"ora_sys_context('USERENV', 'IP_ADDRESS')", "NULL"},
        {"ora_sys_context('USERENV', 'NOPE')", "ORA-02003"},
        {"ora_sys_context('MY_CTX', 'ANYTHING')", "NULL"},
        {"length(ora_sys_guid())", "16"},
        {"typeof(ora_sys_guid())", "blob"},
    };
    checkAll(cases);
    // Two separate statements must give different identifiers, which rules out a constant result.
    EXPECT_NE(eval("SELECT hex(ora_sys_guid())"), eval("SELECT hex(ora_sys_guid())"));

    // Functions read the environment when they run, not when they were registered.
    env.user = QStringLiteral("HR");
    // Expected times can be exact because ora_sysdate takes this field and not the system clock.
    env.statementTime = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    EXPECT_EQ(eval("SELECT ora_user()"), QStringLiteral("HR"));
    EXPECT_EQ(eval("SELECT ora_sysdate()"), QStringLiteral("2025-01-01 00:00:00"));
}

// Converts row numbers to 18-character rowids and back, then checks two spellings by hand so that
// the layout itself cannot change unnoticed.
TEST_F(SqlFunctions, RowidTextRoundTripsTheRowid)
{
    // Each character holds six bits. The values sit on the edges of the layout: 4095 and 4096
    // around the 12 bits of the row part, 2^48 where those 12 bits and a six-character block are
    // full, and 2^54 where the last nine characters can hold no more. Negative numbers use the top
    // bit, so they need the characters before those too.
    const qint64 rowids[]
        = {0, 1, 4095, 4096, 123456789, (qint64(1) << 48) - 1, qint64(1) << 48, (qint64(1) << 54) - 1,
            qint64(1) << 54, -1, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (qint64 r : rowids) {
        // The object number 73645 only fills the leading characters; ora_rowid_row gives back the
        // row number alone.
        const QString rowid = eval(QStringLiteral("SELECT ora_rowid(73645, %1)").arg(r));
        EXPECT_EQ(rowid.size(), 18) << r;
        EXPECT_EQ(eval(QStringLiteral("SELECT ora_rowid_row('%1')").arg(rowid)), QString::number(r))
            << rowid.toStdString();
    }
    EXPECT_EQ(eval("SELECT ora_rowid(1, 1)"), QStringLiteral("AAAAABAABAAAAAAAAB"));
    // 73645 is 17 * 4096 + 62 * 64 + 45, which spells R+t. The row number 5000 is 1 * 4096 + 904,
    // so the block part ends in B, and 904 = 14 * 64 + 8 gives OI.
    EXPECT_EQ(eval("SELECT ora_rowid(73645, 5000)"), QStringLiteral("AAAR+tAABAAAAABAOI"));
    // Malformed rowids give NULL instead of an error: too short, with a character outside the
    // alphabet, with AAA where ora_rowid writes AAB, or not a text at all.
    const Case malformed[] = {
        {"ora_rowid_row('short')", "NULL"},
        {"ora_rowid_row('AAAAAB*ABAAAAAAAAB')", "NULL"},
        {"ora_rowid_row('AAAAABAAAAAAAAAAAB')", "NULL"},
        {"ora_rowid_row(12)", "NULL"},
        {"ora_rowid_row(NULL)", "NULL"},
    };
    checkAll(malformed);
}

TEST_F(SqlFunctions, Aggregates)
{
    // Group 1 has four values and a NULL, group 2 a single value and group 3 only a NULL. No row
    // has g = 4, which gives an aggregate over no rows.
    exec("CREATE TABLE t(g, x); INSERT INTO t VALUES (1, 1), (1, 2), (1, 3), (1, 4), (1, NULL), (2, 7), (3, "
         "NULL);");
    // The variance divides by n - 1: for 1 to 4 the squared distances from 2.5 add up to 5, and 5
    // / 3 is 1.66666666666667. A single value gives 0 instead of dividing by zero. NULLs are
    // skipped, and a group without values gives NULL.
    const Case cases[] = {
        {"ora_variance(x) FROM t WHERE g = 1", "1.66666666666667"},
        {"ora_stddev(x) FROM t WHERE g = 1", "1.29099444873581"},
        {"ora_median(x) FROM t WHERE g = 1", "2.5"},
        {"ora_median(x) FROM t WHERE x < 4", "2"},
        {"ora_listagg(x, ',') FROM t WHERE g = 1", "1,2,3,4"},
        {"ora_listagg(x) FROM t WHERE g = 1", "1234"},
        {"ora_variance(x) FROM t WHERE g = 2", "0"},
        {"ora_stddev(x) FROM t WHERE g = 2", "0"},
        {"ora_variance(x) FROM t WHERE g = 3", "NULL"},
        {"ora_median(x) FROM t WHERE g = 4", "NULL"},
        {"ora_listagg(x, ',') FROM t WHERE g = 3", "NULL"},
        {"ora_median(x) FROM (SELECT 'a' AS x)", "ORA-01722"},
    };
    checkAll(cases);
    // A sliding frame makes SQLite take rows out of an aggregate as well as add them. The step
    // from 1-2 to 2-3 shows that the oldest value left and the order of the rest was kept.
    EXPECT_EQ(column("SELECT ora_listagg(x, '-') OVER (ORDER BY x ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
                     "FROM t WHERE x IS NOT NULL ORDER BY x"),
        (QStringList {QStringLiteral("1"), QStringLiteral("1-2"), QStringLiteral("2-3"),
            QStringLiteral("3-4"), QStringLiteral("4-7")}));
    // The last frame holds 4 and 7, whose median is 5.5; a value that had not been removed would
    // shift it.
    EXPECT_EQ(column("SELECT ora_median(x) OVER (ORDER BY x ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
                     "FROM t WHERE x IS NOT NULL ORDER BY x"),
        (QStringList {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2.5"),
            QStringLiteral("3.5"), QStringLiteral("5.5")}));
    // Two neighbours one apart give 0.5. For 4 and 7 the squared distances from 5.5 are 2.25 each,
    // and their sum over n - 1 = 1 is 4.5.
    EXPECT_EQ(column("SELECT ora_variance(x) OVER (ORDER BY x ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
                     "FROM t WHERE x IS NOT NULL ORDER BY x"),
        (QStringList {QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("0.5"),
            QStringLiteral("0.5"), QStringLiteral("4.5")}));
    // A thousand times five characters plus 999 separators make 5999 bytes, beyond the 4000 that
    // Oracle allows for the result.
    EXPECT_EQ(eval("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                   "SELECT ora_listagg('abcde', ',') FROM n")
                  .left(9),
        QStringLiteral("ORA-01489"));
}

// One NULL argument is enough here even when the others are valid. Functions that treat NULL
// differently, such as ora_concat, have their cases in the tests above.
TEST_F(SqlFunctions, NullInNullOut)
{
    // Two entries need their exact arguments. A NULL set in ora_trim means blanks, so it is the
    // NULL source that gives NULL, and ora_nvl2 returns its third argument, which has to be NULL
    // itself.
    const char *const calls[] = {
        "ora_substr(NULL, 1)",
        "ora_instr(NULL, 'a')",
        "ora_instr('a', NULL)",
        "ora_length(NULL)",
        "ora_upper(NULL)",
        "ora_initcap(NULL)",
        "ora_lpad(NULL, 3)",
        "ora_rpad('a', NULL)",
        "ora_ltrim('a', NULL)",
        "ora_trim('BOTH', NULL, NULL)",
        "ora_translate('a', NULL, 'b')",
        "ora_chr(NULL)",
        "ora_ascii(NULL)",
        "ora_reverse(NULL)",
        "ora_regexp_substr(NULL, 'a')",
        "ora_regexp_count('a', NULL)",
        "ora_regexp_replace(NULL, 'a')",
        "ora_div(1, NULL)",
        "ora_round(NULL, 2)",
        "ora_round(1.5, NULL)",
        "ora_mod(NULL, 2)",
        "ora_power(2, NULL)",
        "ora_greatest(NULL, 1)",
        "ora_date_add(NULL, 1)",
        "ora_add_months('2024-01-01 00:00:00', NULL)",
        "ora_months_between(NULL, NULL)",
        "ora_last_day(NULL)",
        "ora_next_day(NULL, 'MON')",
        "ora_trunc_date(NULL)",
        "ora_round_date('2024-01-01 00:00:00', NULL)",
        "ora_extract('YEAR', NULL)",
        "ora_to_char_number(NULL)",
        "ora_to_char_date(NULL, 'YYYY')",
        "ora_to_date(NULL, 'YYYY')",
        "ora_to_timestamp(NULL)",
        "ora_to_number(NULL, '99')",
        "ora_rawtohex(NULL)",
        "ora_hextoraw(NULL)",
        "ora_sys_context('USERENV', NULL)",
        "ora_rowid(NULL, 1)",
        "ora_nvl2(NULL, 1, NULL)",
        "ora_num(NULL)",
        "ora_sqrt(NULL)",
    };
    // The call is added to the failure message because the expected value is the same throughout
    // and would not show which one failed.
    for (const char *call : calls)
        EXPECT_EQ(eval(QStringLiteral("SELECT ") + QLatin1String(call)), QStringLiteral("NULL")) << call;
}

TEST_F(SqlFunctions, RegistersEveryArityAndRejectsOthers)
{
    // SQLite checks the argument count against the registered forms while compiling, so the error
    // comes from the prepare call and not from the function.
    EXPECT_TRUE(eval("SELECT ora_substr('a')").startsWith(QLatin1String("prepare failed")));
    EXPECT_TRUE(eval("SELECT ora_lpad('a', 1, 'b', 'c')").startsWith(QLatin1String("prepare failed")));
    // ora_concat and ora_greatest take more arguments than the two or three used in the tests
    // above.
    EXPECT_EQ(eval("SELECT ora_concat('a', 'b', 'c')"), QStringLiteral("abc"));
    EXPECT_EQ(eval("SELECT ora_greatest(1, 2, 3, 4, 5, 6, 7, 8)"), QStringLiteral("8"));
}

} // namespace
