// Everyday queries on the demo schemas, by feature group, with the rows Oracle returns; and the
// clauses LOCAL cannot carry out, refused with Oracle's error rather than read past.
#include "LocalTestDb.h"

namespace {

// A statement and the rows it must return, in order. Cells are compared as texts, so numbers are
// written as they print ("2943.75") and an SQL NULL is expected as the text "NULL". A query whose
// order is not fixed by its data needs an ORDER BY.
struct QueryCase
{
    const char *sql;
    QList<QStringList> expected;
};

// Pairs a statement with the error it must raise. Code 0 lets a table of refusals also hold a
// statement that has to succeed, such as SET TIME_ZONE = LOCAL.
struct ErrorCase
{
    const char *sql;
    int code; // the ORA- error's number; 0: runs
};

// A result of one row with one cell. Naming QStringList for the inner braces makes them a row of
// the result.
QList<QStringList> one(const QString &v)
{
    return {QStringList {v}};
}

// One row of several cells. The cells are read as Latin-1, so a text with characters beyond that
// has to be built with fromUtf8, as UnicodeEscapes does.
QStringList row(std::initializer_list<const char *> cells)
{
    QStringList r;
    for (const char *c : cells)
        r << QString::fromLatin1(c);
    return r;
}

} // namespace

// The two helpers differ in the session they use: check opens a new one, checkErrors works in the
// caller's. What a test set up without committing, or set with ALTER SESSION, therefore counts for
// checkErrors but not for check.
class EverydayQueries : public LocalTestDb
{
protected:
    // Runs the cases one after another in a single session and compares the rows of each. The
    // array decays to a pointer here, so the caller passes its length with std::size.
    void check(const QueryCase *cases, size_t n)
    {
        // This session sees what the caller has committed and starts with default settings, so a
        // test that fills its own table must commit before it calls check.
        auto s = connect();
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(cases[i].sql);
            // The error is caught per case, so a statement that fails is reported with its message
            // and the cases after it still run. Left uncaught, it would end the test at the first
            // one.
            try {
                EXPECT_EQ(rows(*s, QString::fromLatin1(cases[i].sql)), cases[i].expected);
            } catch (const EngineError &e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
    // Uses the caller's session on purpose: SessionTimeZone goes on to test the zone that these
    // statements leave behind, and tables filled earlier in the test are in reach.
    void checkErrors(LocalSession &s, const ErrorCase *cases, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(cases[i].sql);
            EXPECT_EQ(errorCode(s, QString::fromLatin1(cases[i].sql)), cases[i].code);
        }
    }
};

// One session moves through several zones while the stored row stays the same, so a difference
// between the steps comes from the session's zone alone. The test then turns to storing under a
// zone, to refused zones, and to a second session that must be unaffected.
TEST_F(EverydayQueries, SessionTimeZone)
{
    auto s = connect();
    // The two column types behave differently: "seen" is an instant that is shown in the zone of
    // the reading session, while "at" keeps the zone it was stored with.
    s->execute(QStringLiteral("CREATE TABLE shifts (id NUMBER, seen TIMESTAMP WITH LOCAL TIME ZONE, at "
                              "TIMESTAMP WITH TIME ZONE)"));
    // Stored in a UTC session: 08:00 UTC.
    s->execute(QStringLiteral("INSERT INTO shifts VALUES (1, TIMESTAMP '2024-07-01 08:00:00', NULL)"));
    // The setting is spliced into ALTER SESSION as it stands, so it carries its own quotes;
    // DBTIMEZONE is a bare keyword and has none.
    struct Step
    {
        const char *setting; // the TIME_ZONE to set, then the query's rows in it
        const char *sql;
        QList<QStringList> expected;
    };
    // Examples of the conversions: the stored 08:00 UTC shows as 10:00 in Oslo's summer time
    // (+02:00). 10:00 at +05:30 is 04:30 UTC and so 13:30 in Tokyo. 10:00 at +01:00 is 09:00 UTC
    // and 14:00 at +05:00. SESSIONTIMEZONE gives the region in its usual spelling whatever case
    // was typed, while TZR prints it in capitals, and '-3:30' comes back padded to -03:30.
    const Step steps[] = {
        {"'+02:00'",
            "SELECT SESSIONTIMEZONE, SYS_CONTEXT('USERENV', 'SESSION_TIMEZONE'), DBTIMEZONE FROM dual",
            {row({"+02:00", "+02:00", "+00:00"})}},
        {"'-3:30'", "SELECT SESSIONTIMEZONE, TZ_OFFSET(SESSIONTIMEZONE) FROM dual",
            {row({"-03:30", "-03:30"})}},
        {"'europe/oslo'", "SELECT SESSIONTIMEZONE, to_char(seen, 'YYYY-MM-DD HH24:MI TZR') FROM shifts",
            {row({"Europe/Oslo", "2024-07-01 10:00 EUROPE/OSLO"})}},
        {"'Asia/Tokyo'",
            "SELECT to_char(TIMESTAMP '2024-01-01 10:00:00 +05:30' AT LOCAL, 'YYYY-MM-DD HH24:MI TZR'), "
            "to_char(TO_TIMESTAMP_TZ('2024-01-01 10:00', 'YYYY-MM-DD HH24:MI'), 'HH24:MI TZH:TZM'), "
            "SYS_EXTRACT_UTC(TO_TIMESTAMP_TZ('2024-01-01 10:00', 'YYYY-MM-DD HH24:MI')) FROM dual",
            {row({"2024-01-01 13:30 ASIA/TOKYO", "10:00 +09:00", "2024-01-01 01:00:00"})}},
        // CURRENT_TIMESTAMP is the same instant as SYSTIMESTAMP, in the session's zone;
        // LOCALTIMESTAMP its local time.
        {"'Asia/Tokyo'",
            "SELECT to_char(CURRENT_TIMESTAMP, 'TZR'), EXTRACT(TIMEZONE_HOUR FROM CURRENT_TIMESTAMP), "
            "round((CAST(LOCALTIMESTAMP AS DATE) - CAST(SYS_EXTRACT_UTC(SYSTIMESTAMP) AS DATE)) * 24, 1) "
            "FROM "
            "dual",
            {row({"ASIA/TOKYO", "9", "9"})}},
        {"'+05:00'",
            "SELECT to_char(CAST(TIMESTAMP '2024-07-01 10:00:00' AS TIMESTAMP WITH TIME ZONE), 'HH24:MI "
            "TZR'), "
            "to_char(CAST(TIMESTAMP '2024-07-01 10:00:00 +01:00' AS TIMESTAMP WITH LOCAL TIME ZONE), "
            "'HH24:MI') "
            "FROM dual",
            {row({"10:00 +05:00", "14:00"})}},
        // A time without a zone is one of the session's zone where it meets one with a zone.
        {"'Europe/Oslo'",
            "SELECT SYS_EXTRACT_UTC(TIMESTAMP '2024-07-01 10:00:00'), count(*) FROM shifts WHERE seen = "
            "TIMESTAMP '2024-07-01 10:00:00' AND seen < TIMESTAMP '2024-07-01 10:00:00 +01:00' AND "
            "FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'UTC') > TIMESTAMP '2024-07-01 11:00:00'",
            {row({"2024-07-01 08:00:00", "1"})}},
        {"DBTIMEZONE", "SELECT SESSIONTIMEZONE, to_char(seen, 'HH24:MI') FROM shifts",
            {row({"+00:00", "08:00"})}},
        {"'UTC'", "SELECT SESSIONTIMEZONE, to_char(seen, 'HH24:MI') FROM shifts", {row({"UTC", "08:00"})}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.sql);
        try {
            // The zone is set before the query of the same step; a refused setting lands in the
            // catch below and fails this step without stopping the others.
            s->execute(
                QStringLiteral("ALTER SESSION SET TIME_ZONE = %1").arg(QString::fromLatin1(step.setting)));
            EXPECT_EQ(rows(*s, QString::fromLatin1(step.sql)), step.expected);
        } catch (const EngineError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }

    // A time without a zone stored in a -05:00 session is a time of that zone.
    s->execute(QStringLiteral("ALTER SESSION SET TIME_ZONE = '-05:00'"));
    // Both columns get the same zoneless 08:00. "seen" turns it into an instant, 13:00 UTC, and
    // "at" records it together with the session's -05:00.
    s->execute(QStringLiteral("INSERT INTO shifts VALUES (2, TIMESTAMP '2024-07-01 08:00:00', TIMESTAMP "
                              "'2024-07-01 08:00:00')"));
    // Reading from another zone is what tells the columns apart: in the -05:00 session both would
    // show 08:00.
    s->execute(QStringLiteral("ALTER SESSION SET TIME_ZONE = 'UTC'"));
    EXPECT_EQ(rows(*s,
                  QStringLiteral("SELECT to_char(seen, 'HH24:MI'), to_char(at, 'HH24:MI TZR') FROM shifts "
                                 "WHERE id = 2")),
        QList<QStringList> {row({"13:00", "08:00 -05:00"})});

    // A zone that is none leaves the session's zone as it was.
    const ErrorCase errors[] = {
        {"ALTER SESSION SET TIME_ZONE = 'Mars/Base'", 1882},
        {"ALTER SESSION SET TIME_ZONE = '+15:00'", 1874},
        {"ALTER SESSION SET TIME_ZONE = '+2'", 1857},
        {"ALTER SESSION SET TIME_ZONE = '02-00'", 1857},
        {"ALTER SESSION SET TIME_ZONE = ''", 1882},
        {"ALTER SESSION SET TIME_ZONE = LOCAL", 0},
    };
    // 1882 stands for a region that is not known, 1874 for an hour beyond the permitted offsets,
    // and 1857 for text that does not have the form of an offset, such as '+2' without minutes.
    // LOCAL ends the list as the one setting that is accepted.
    checkErrors(*s, errors, std::size(errors));
    // A zone other than a new session's +00:00 is set first, so that a reset caused by the refused
    // statement would show.
    s->execute(QStringLiteral("ALTER SESSION SET TIME_ZONE = '+01:00'"));
    EXPECT_EQ(errorCode(*s, QStringLiteral("ALTER SESSION SET TIME_ZONE = 'Nowhere/Land'")), 1882);
    EXPECT_EQ(rows(*s, QStringLiteral("SELECT SESSIONTIMEZONE FROM dual")), one(QStringLiteral("+01:00")));
    // SESSIONTIMEZONE inside stored code has to read the zone of the calling session, not one
    // fixed when the function was created.
    s->execute(QStringLiteral("CREATE OR REPLACE FUNCTION zone_now RETURN VARCHAR2 IS BEGIN RETURN "
                              "SESSIONTIMEZONE; END;"));
    EXPECT_EQ(rows(*s, QStringLiteral("SELECT zone_now FROM dual")), one(QStringLiteral("+01:00")));
    s->execute(QStringLiteral("DROP FUNCTION zone_now"));
    // Each session has its own zone.
    EXPECT_EQ(
        rows(*connect(), QStringLiteral("SELECT SESSIONTIMEZONE FROM dual")), one(QStringLiteral("+00:00")));
    s->execute(QStringLiteral("DROP TABLE shifts"));
}

// LISTAGG in its grouped, DISTINCT and analytic forms, with the order of the values set inside the
// aggregate. The queries read the demo tables, so nothing has to be created or committed first.
TEST_F(EverydayQueries, OrderedAggregates)
{
    // The overflow cases work against a limit of 4,000 bytes. Three values and two commas make
    // 3,002; a fourth value with its comma would reach 4,003. After the cut come ",~" and "(11)",
    // the 14 - 3 values left out. The substring from 2995 thus shows eight x and the tail. Without
    // a count and with the default "..." the length is 3,002 + 1 + 3 = 3,006.
    const QueryCase cases[] = {
        {"SELECT listagg(ename, ',') WITHIN GROUP (ORDER BY ename) FROM emp WHERE deptno = 10",
            one(QStringLiteral("CLARK,KING,MILLER"))},
        {"SELECT deptno, listagg(DISTINCT job, ',') WITHIN GROUP (ORDER BY job DESC) FROM emp GROUP BY "
         "deptno ORDER BY 1",
            {{QStringLiteral("10"), QStringLiteral("PRESIDENT,MANAGER,CLERK")},
                {QStringLiteral("20"), QStringLiteral("MANAGER,CLERK,ANALYST")},
                {QStringLiteral("30"), QStringLiteral("SALESMAN,MANAGER,CLERK")}}},
        // Ties keep the later key's order; NULL commissions sort last ascending.
        {"SELECT listagg(ename, ' ') WITHIN GROUP (ORDER BY comm, ename) FROM emp WHERE deptno = 30",
            one(QStringLiteral("TURNER ALLEN WARD MARTIN BLAKE JAMES"))},
        {"SELECT listagg(ename, ' ') WITHIN GROUP (ORDER BY comm DESC NULLS LAST) FROM emp WHERE deptno = 30 "
         "AND comm IS "
         "NOT NULL",
            one(QStringLiteral("MARTIN WARD ALLEN TURNER"))},
        {"SELECT listagg(ename) WITHIN GROUP (ORDER BY empno) FROM emp WHERE deptno = 10",
            one(QStringLiteral("CLARKKINGMILLER"))},
        {"SELECT DISTINCT listagg(ename, ';') WITHIN GROUP (ORDER BY hiredate) OVER (PARTITION BY deptno) "
         "FROM emp WHERE "
         "deptno = 10",
            one(QStringLiteral("CLARK;KING;MILLER"))},
        // Overflow: 14 values of 1,000 bytes; three fit with room for the indicator and count.
        {"SELECT substr(listagg(rpad('x', 1000, 'x'), ',' ON OVERFLOW TRUNCATE '~' WITH COUNT) WITHIN GROUP "
         "(ORDER BY "
         "empno), 2995) FROM emp",
            one(QStringLiteral("xxxxxxxx,~(11)"))},
        {"SELECT length(listagg(rpad('x', 1000, 'x'), ',' ON OVERFLOW TRUNCATE WITHOUT COUNT) WITHIN GROUP "
         "(ORDER BY "
         "empno)) FROM emp",
            one(QStringLiteral("3006"))},
        {"SELECT listagg(ename, ',' ON OVERFLOW ERROR) WITHIN GROUP (ORDER BY ename) FROM emp WHERE deptno = "
         "10",
            one(QStringLiteral("CLARK,KING,MILLER"))},
    };
    check(cases, std::size(cases));
}

// Covers grouping extensions, recursive WITH, PIVOT and UNPIVOT, percentiles, KEEP and collection
// tables. GROUPING_ID reads its arguments as bits, the first one highest: a department's subtotal
// has only job rolled up, giving 01 = 1, and the grand total has both, giving 11 = 3.
TEST_F(EverydayQueries, GroupingSetsRecursiveWithAndPivots)
{
    // HAVING filters the subtotal rows as well: in GROUPING SETS department 10 with 8750 falls
    // under 9000, while the total of 29025 stays. GROUP BY deptno, ROLLUP (job) makes no grand
    // total, because deptno is outside the ROLLUP. PERCENTILE_CONT(0.25) over 14 salaries
    // descending falls at 0.25 * 13 = 3.25, a quarter of the way from the fourth, 2975, to the
    // fifth, 2850: 2943.75. PERCENTILE_DISC picks a real salary, 1500, where the median averages
    // 1500 and 1600.
    const QueryCase cases[] = {
        {"SELECT deptno, job, count(*), grouping(deptno), grouping_id(deptno, job) FROM emp WHERE deptno = "
         "10 "
         "GROUP BY ROLLUP (deptno, job) ORDER BY 1, 2",
            {row({"10", "CLERK", "1", "0", "0"}), row({"10", "MANAGER", "1", "0", "0"}),
                row({"10", "PRESIDENT", "1", "0", "0"}), row({"10", "NULL", "3", "0", "1"}),
                row({"NULL", "NULL", "3", "1", "3"})}},
        {"SELECT deptno, job, count(*) FROM emp WHERE deptno IN (10, 20) AND job IN ('CLERK', 'MANAGER') "
         "GROUP BY CUBE "
         "(deptno, job) ORDER BY 1, 2",
            {row({"10", "CLERK", "1"}), row({"10", "MANAGER", "1"}), row({"10", "NULL", "2"}),
                row({"20", "CLERK", "2"}), row({"20", "MANAGER", "1"}), row({"20", "NULL", "3"}),
                row({"NULL", "CLERK", "3"}), row({"NULL", "MANAGER", "2"}), row({"NULL", "NULL", "5"})}},
        {"SELECT deptno, sum(sal) FROM emp GROUP BY GROUPING SETS (deptno, ()) HAVING sum(sal) > 9000 ORDER "
         "BY 1",
            {row({"20", "10875"}), row({"30", "9400"}), row({"NULL", "29025"})}},
        {"SELECT deptno, count(*) FROM emp GROUP BY deptno, ROLLUP (job) HAVING count(*) > 3 ORDER BY 1, 2",
            {row({"20", "5"}), row({"30", "4"}), row({"30", "6"})}},
        {"WITH f (n, fact) AS (SELECT 1, 1 FROM dual UNION ALL SELECT n + 1, fact * (n + 1) FROM f WHERE n < "
         "5) "
         "SELECT n, fact FROM f ORDER BY n DESC FETCH FIRST 1 ROWS ONLY",
            {row({"5", "120"})}},
        {"WITH chain (empno, path) AS (SELECT empno, ename FROM emp WHERE mgr IS NULL UNION ALL SELECT "
         "e.empno, c.path || "
         "'/' || e.ename FROM emp e JOIN chain c ON e.mgr = c.empno) SELECT path FROM chain WHERE path LIKE "
         "'%FORD%' "
         "ORDER BY 1",
            {row({"KING/JONES/FORD"}), row({"KING/JONES/FORD/SMITH"})}},
        {"SELECT * FROM (SELECT job, deptno, sal FROM emp) PIVOT (sum(sal) FOR deptno IN (10 AS d10, 20 AS "
         "d20, 30 AS d30)) "
         "WHERE job = 'CLERK'",
            {row({"CLERK", "1300", "1900", "950"})}},
        {"SELECT * FROM (SELECT deptno, job FROM emp) PIVOT (count(*) FOR job IN ('CLERK' clerks, "
         "'MANAGER')) ORDER BY 1",
            {row({"10", "1", "1"}), row({"20", "2", "1"}), row({"30", "1", "1"})}},
        {"SELECT quarter, amount FROM (SELECT 10 q1, 20 q2, NULL q3 FROM dual) UNPIVOT (amount FOR quarter "
         "IN (q1 AS 'Q1', "
         "q2 AS 'Q2', q3 AS 'Q3')) ORDER BY 1",
            {row({"Q1", "10"}), row({"Q2", "20"})}},
        {"SELECT count(*) FROM (SELECT 10 q1, NULL q2 FROM dual) UNPIVOT INCLUDE NULLS (amount FOR quarter "
         "IN (q1, q2))",
            {row({"2"})}},
        {"SELECT median(sal), percentile_cont(0.5) WITHIN GROUP (ORDER BY sal), percentile_disc(0.5) WITHIN "
         "GROUP (ORDER "
         "BY sal), percentile_cont(0.25) WITHIN GROUP (ORDER BY sal DESC) FROM emp",
            {row({"1550", "1550", "1500", "2943.75"})}},
        {"SELECT deptno, percentile_disc(0) WITHIN GROUP (ORDER BY sal) FROM emp GROUP BY deptno ORDER BY 1",
            {row({"10", "1300"}), row({"20", "800"}), row({"30", "950"})}},
        {"SELECT ename, round(ratio_to_report(sal) OVER (PARTITION BY deptno), 4) FROM emp WHERE deptno = 10 "
         "ORDER BY 1",
            {row({"CLARK", "0.28"}), row({"KING", "0.5714"}), row({"MILLER", "0.1486"})}},
        {"SELECT CASE WHEN ora_hash('abc') = ora_hash('abc') THEN 1 END, CASE WHEN ora_hash('abc', 9) "
         "BETWEEN 0 AND 9 "
         "THEN 1 END, rawtohex(standard_hash('abc', 'SHA256')) FROM dual",
            {row({"1", "1", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"})}},
        {"SELECT min(sal) KEEP (DENSE_RANK FIRST ORDER BY hiredate), max(ename) KEEP (DENSE_RANK LAST ORDER "
         "BY sal), "
         "count(*) KEEP (DENSE_RANK FIRST ORDER BY deptno), sum(sal) KEEP (DENSE_RANK LAST ORDER BY deptno) "
         "FROM emp",
            {row({"800", "KING", "3", "9400"})}},
        {"SELECT deptno, min(ename) KEEP (DENSE_RANK FIRST ORDER BY sal DESC) FROM emp GROUP BY deptno ORDER "
         "BY 1",
            {row({"10", "KING"}), row({"20", "FORD"}), row({"30", "BLAKE"})}},
        {"SELECT ename, max(sal) KEEP (DENSE_RANK FIRST ORDER BY hiredate) OVER (PARTITION BY deptno) FROM "
         "emp WHERE "
         "deptno = 10 ORDER BY 1",
            {row({"CLARK", "2450"}), row({"KING", "2450"}), row({"MILLER", "2450"})}},
        {"SELECT column_value FROM TABLE(sys.odcinumberlist(3, 1, 2))", {row({"3"}), row({"1"}), row({"2"})}},
        {"SELECT e.ename FROM TABLE(sys.odcivarchar2list('KING', 'FORD')) t JOIN emp e ON e.ename = "
         "t.column_value "
         "ORDER BY 1",
            {row({"FORD"}), row({"KING"})}},
        {"SELECT count(*) FROM emp WHERE empno IN (SELECT column_value FROM TABLE(sys.odcinumberlist(7369, "
         "7499)))",
            {row({"2"})}},
        {"SELECT utl_raw.cast_to_varchar2(utl_raw.cast_to_raw('abc')), CASE WHEN dbms_random.value(5, 6) "
         "BETWEEN 5 AND 6 "
         "THEN 'in' END FROM dual",
            {row({"abc", "in"})}},
    };
    // Rows are compared in order. The query on odcinumberlist(3, 1, 2) has no ORDER BY and expects
    // the elements as they stand in the collection.
    check(cases, std::size(cases));
}

// Intervals are taken through literals, conversion functions, arithmetic, comparison and columns,
// and then through the combinations that must fail. The table serves both halves, so it is dropped
// after the error cases.
TEST_F(EverydayQueries, IntervalsInExpressionsAndColumns)
{
    auto s = connect();
    // YEAR(3) is needed for the 100 years stored below, as the default leading precision is two
    // digits. "short" has a precision of its own on both ends, to show that a column's declaration
    // governs what is stored and printed.
    s->execute(
        QStringLiteral("CREATE TABLE spans (id NUMBER, ds INTERVAL DAY TO SECOND, ym INTERVAL YEAR(3) TO "
                       "MONTH, short INTERVAL DAY(3) TO SECOND(2))"));
    // The last value is plain text that becomes an interval because of the column's type; its .891
    // seconds are stored as .89.
    s->execute(QStringLiteral("INSERT INTO spans VALUES (1, INTERVAL '1 02:03:04.123456' DAY TO SECOND, "
                              "INTERVAL '100-5' YEAR(3) TO MONTH, '4 05:06:07.891')"));
    // 90 minutes come back as 01:30:00 with zero days, and the NULLs show that interval columns
    // may stay empty.
    s->execute(QStringLiteral("INSERT INTO spans VALUES (2, NUMTODSINTERVAL(90, 'MINUTE'), NULL, NULL)"));
    // check reads through another session, so the two rows have to be committed.
    s->execute(QStringLiteral("COMMIT"));
    // The printed width tells where a value came from: a literal shows the precision of its type
    // ("+01-02"), while the conversion functions show nine digits ("+000000001-02"). Worked
    // values: 1.5 days is 1 day 12 hours, 14 months are 1-2, three times 1-1 is 39 months or 3-3,
    // and the sum over "ds" is 1 02:03:04.123456 plus 01:30:00, which gives 1 03:33:04.123456.
    const QueryCase cases[] = {
        {"SELECT INTERVAL '1-2' YEAR TO MONTH, INTERVAL '3 04:05:06.7' DAY TO SECOND, INTERVAL '90' MINUTE, "
         "INTERVAL '123' DAY(3), INTERVAL '-0-3' YEAR TO MONTH FROM dual",
            {{QStringLiteral("+01-02"), QStringLiteral("+03 04:05:06.700000"),
                QStringLiteral("+00 01:30:00.000000"), QStringLiteral("+123 00:00:00.000000"),
                QStringLiteral("-00-03")}}},
        {"SELECT NUMTODSINTERVAL(1.5, 'DAY'), NUMTOYMINTERVAL(14, 'MONTH'), TO_DSINTERVAL('1 02:03:04'), "
         "TO_DSINTERVAL('PT36H'), TO_YMINTERVAL('P1Y2M') FROM dual",
            {{QStringLiteral("+000000001 12:00:00.000000000"), QStringLiteral("+000000001-02"),
                QStringLiteral("+000000001 02:03:04.000000000"),
                QStringLiteral("+000000001 12:00:00.000000000"), QStringLiteral("+000000001-02")}}},
        // A timestamp difference is an interval; a date difference stays a number of days.
        {"SELECT TIMESTAMP '2024-01-02 02:03:04' - TIMESTAMP '2024-01-01 00:00:00', DATE '2024-01-02' - "
         "DATE '2024-01-01' FROM dual",
            {{QStringLiteral("+000000001 02:03:04.000000"), QStringLiteral("1")}}},
        {"SELECT DATE '2024-01-31' + INTERVAL '1' DAY, DATE '2024-01-15' + INTERVAL '1-1' YEAR TO MONTH, "
         "TIMESTAMP '2024-03-01 00:00:00' - INTERVAL '1' SECOND, DATE '2024-01-01' + INTERVAL '36' HOUR FROM "
         "dual",
            {{QStringLiteral("2024-02-01 00:00:00"), QStringLiteral("2025-02-15 00:00:00"),
                QStringLiteral("2024-02-29 23:59:59"), QStringLiteral("2024-01-02 12:00:00")}}},
        {"SELECT INTERVAL '1' DAY * 2.5, 3 * INTERVAL '1-1' YEAR TO MONTH, INTERVAL '2' HOUR / 4, -INTERVAL "
         "'1' "
         "HOUR, INTERVAL '1' DAY + INTERVAL '1' HOUR FROM dual",
            {{QStringLiteral("+02 12:00:00.000000"), QStringLiteral("+03-03"),
                QStringLiteral("+00 00:30:00.000000"), QStringLiteral("-00 01:00:00.000000"),
                QStringLiteral("+01 01:00:00.000000")}}},
        {"SELECT count(*) FROM dual WHERE INTERVAL '90' MINUTE > INTERVAL '1' HOUR AND INTERVAL '1' DAY = "
         "INTERVAL '24' HOUR AND INTERVAL '1' HOUR < '0 01:00:01'",
            one(QStringLiteral("1"))},
        {"SELECT EXTRACT(DAY FROM INTERVAL '3 04:05:06.7' DAY TO SECOND), EXTRACT(HOUR FROM INTERVAL '3 "
         "04:05:06.7' DAY TO SECOND), EXTRACT(SECOND FROM INTERVAL '3 04:05:06.7' DAY TO SECOND), "
         "EXTRACT(YEAR "
         "FROM INTERVAL '5-3' YEAR TO MONTH), EXTRACT(MONTH FROM INTERVAL '-5-3' YEAR TO MONTH) FROM dual",
            {{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6.7"), QStringLiteral("5"),
                QStringLiteral("-3")}}},
        {"SELECT 'took ' || INTERVAL '1' HOUR, TO_CHAR(INTERVAL '1-2' YEAR TO MONTH), CAST('1 00:00:00' AS "
         "INTERVAL DAY TO SECOND), CAST(INTERVAL '5' DAY AS VARCHAR2(30)) FROM dual",
            {{QStringLiteral("took +00 01:00:00.000000"), QStringLiteral("+01-02"),
                QStringLiteral("+01 00:00:00.000000"), QStringLiteral("+05 00:00:00.000000")}}},
        // Columns keep their precisions: SECOND(2) rounds the fraction.
        {"SELECT ds, ym, short FROM spans ORDER BY id",
            {{QStringLiteral("+01 02:03:04.123456"), QStringLiteral("+100-05"),
                 QStringLiteral("+004 05:06:07.89")},
                {QStringLiteral("+00 01:30:00.000000"), QStringLiteral("NULL"), QStringLiteral("NULL")}}},
        {"SELECT sum(ds), max(ds), min(ds) FROM spans",
            {{QStringLiteral("+000000001 03:33:04.123456"), QStringLiteral("+01 02:03:04.123456"),
                QStringLiteral("+00 01:30:00.000000")}}},
        {"SELECT id FROM spans WHERE ds > INTERVAL '2' HOUR", one(QStringLiteral("1"))},
        {"SELECT column_name, data_type, data_length, data_precision, data_scale FROM user_tab_columns WHERE "
         "table_name = 'SPANS' AND column_id > 1 ORDER BY column_id",
            {{QStringLiteral("DS"), QStringLiteral("INTERVAL DAY(2) TO SECOND(6)"), QStringLiteral("11"),
                 QStringLiteral("2"), QStringLiteral("6")},
                {QStringLiteral("YM"), QStringLiteral("INTERVAL YEAR(3) TO MONTH"), QStringLiteral("5"),
                    QStringLiteral("3"), QStringLiteral("0")},
                {QStringLiteral("SHORT"), QStringLiteral("INTERVAL DAY(3) TO SECOND(2)"),
                    QStringLiteral("11"), QStringLiteral("3"), QStringLiteral("2")}}},
    };
    check(cases, std::size(cases));
    // Two different limits raise 1873: INTERVAL '123' DAY breaks the literal's default of two
    // digits, whereas '100' DAY(3) is a good literal that does not fit the DAY(2) column. 1843 and
    // 1850 reject 12 months and 25 hours, since a field below the leading one must stay within its
    // own range. Mixing day and month intervals, or intervals and plain numbers, is a type error
    // (932).
    const ErrorCase errors[] = {
        {"SELECT INTERVAL '123' DAY FROM dual", 1873},
        {"SELECT INTERVAL '1-12' YEAR TO MONTH FROM dual", 1843},
        {"SELECT INTERVAL '1 25:00:00' DAY TO SECOND FROM dual", 1850},
        {"SELECT INTERVAL 'x' DAY FROM dual", 1867},
        {"SELECT TO_DSINTERVAL('1-2') FROM dual", 1867},
        // Jan 31 plus a month is no date: unlike ADD_MONTHS, the interval does not clamp.
        {"SELECT DATE '2024-01-31' + INTERVAL '1' MONTH FROM dual", 1839},
        {"SELECT INTERVAL '1' DAY + INTERVAL '1' MONTH FROM dual", 932},
        {"SELECT INTERVAL '1' DAY - DATE '2024-01-01' FROM dual", 30081},
        {"SELECT INTERVAL '1' DAY * INTERVAL '1' DAY FROM dual", 30081},
        {"SELECT count(*) FROM spans WHERE ds > 5", 932},
        {"INSERT INTO spans (id, ds) VALUES (3, 5)", 932},
        {"INSERT INTO spans (id, ds) VALUES (3, INTERVAL '100' DAY(3))", 1873},
        {"INSERT INTO spans (id, ym) VALUES (3, INTERVAL '1' DAY)", 932},
    };
    // The refused inserts use the same session as the table's creation and store nothing, so no
    // rollback is needed before the drop.
    checkErrors(*s, errors, std::size(errors));
    s->execute(QStringLiteral("DROP TABLE spans"));
}

// Tests zoned values themselves, where SessionTimeZone tests the session's setting. The session
// here keeps its default, so a time without a zone is read as +00:00.
TEST_F(EverydayQueries, TimeZonesThroughRegionsAndOffsets)
{
    auto s = connect();
    // The same kind of value goes into both columns, so the test can compare what each keeps: "at"
    // the local time with its region, "seen" the instant.
    s->execute(QStringLiteral("CREATE TABLE meetings (id NUMBER, at TIMESTAMP WITH TIME ZONE, seen TIMESTAMP "
                              "WITH LOCAL TIME ZONE)"));
    // 10:00 in Oslo in July is 08:00 UTC. "at" later prints 10:00 EUROPE/OSLO and "seen" prints
    // 08:00 in a session at +00:00.
    s->execute(QStringLiteral("INSERT INTO meetings VALUES (1, FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', "
                              "'Europe/Oslo'), FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'Europe/Oslo'))"));
    // The region stands inside the literal here. It is a winter time at -05:00, so 09:30 is 14:30
    // UTC and 23:30 in Tokyo, as a case below expects.
    s->execute(
        QStringLiteral("INSERT INTO meetings VALUES (2, TIMESTAMP '2024-01-15 09:30:00 America/New_York', "
                       "NULL)"));
    // Needed for the cases on this table, which check runs in its own session.
    s->execute(QStringLiteral("COMMIT"));
    // More of the arithmetic: 10:00 in Oslo in January is 09:00 UTC and 04:00 in New York; 23:00
    // UTC is 01:00 of the next day at +02:00. Oslo's 10:00 minus 10:00 UTC gives minus two hours,
    // because instants and not clock readings are subtracted. Adding an interval keeps the region,
    // so one hour more is 11:00 EUROPE/OSLO. In the sorted pair 'oslo' is 08:00 UTC and 'lima'
    // 14:30 UTC, although Lima's clock shows the earlier time.
    const QueryCase cases[] = {
        // Region names in any case; summer and winter offsets of one region.
        {"SELECT to_char(FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'europe/oslo'), 'YYYY-MM-DD HH24:MI "
         "TZH:TZM "
         "TZR TZD'), to_char(FROM_TZ(TIMESTAMP '2024-01-01 10:00:00', 'Europe/Oslo'), 'TZH:TZM TZD') FROM "
         "dual",
            {{QStringLiteral("2024-07-01 10:00 +02:00 EUROPE/OSLO CEST"), QStringLiteral("+01:00 CET")}}},
        {"SELECT to_char(FROM_TZ(TIMESTAMP '2024-01-01 10:00:00', 'Europe/Oslo') AT TIME ZONE "
         "'America/New_York', 'YYYY-MM-DD HH24:MI TZR'), to_char(TIMESTAMP '2024-01-01 10:00:00 +05:30' AT "
         "LOCAL, 'HH24:MI TZR'), to_char(TIMESTAMP '2024-01-01 23:00:00' AT TIME ZONE '+02:00', 'YYYY-MM-DD "
         "HH24:MI TZR') FROM dual",
            {{QStringLiteral("2024-01-01 04:00 AMERICA/NEW_YORK"), QStringLiteral("04:30 +00:00"),
                QStringLiteral("2024-01-02 01:00 +02:00")}}},
        {"SELECT SYS_EXTRACT_UTC(FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'Europe/Oslo')), "
         "SYS_EXTRACT_UTC(TIMESTAMP '2024-07-01 10:00:00 -03:00') FROM dual",
            {{QStringLiteral("2024-07-01 08:00:00"), QStringLiteral("2024-07-01 13:00:00")}}},
        {"SELECT TZ_OFFSET('Asia/Kolkata'), TZ_OFFSET('-03:00'), TZ_OFFSET(SESSIONTIMEZONE) FROM dual",
            {{QStringLiteral("+05:30"), QStringLiteral("-03:00"), QStringLiteral("+00:00")}}},
        // EXTRACT reads a zoned value in UTC; the difference of two is of their instants.
        {"SELECT EXTRACT(HOUR FROM FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'Europe/Oslo')), "
         "FROM_TZ(TIMESTAMP "
         "'2024-07-01 10:00:00', 'Europe/Oslo') - FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'UTC'), "
         "to_char(FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'Europe/Oslo') + INTERVAL '1' HOUR, 'HH24:MI "
         "TZR') "
         "FROM dual",
            {{QStringLiteral("8"), QStringLiteral("-000000000 02:00:00.000000"),
                QStringLiteral("11:00 EUROPE/OSLO")}}},
        // The zoned column keeps its zone, the local one the session's time.
        {"SELECT id, to_char(at, 'YYYY-MM-DD HH24:MI TZR'), to_char(seen, 'HH24:MI') FROM meetings ORDER BY "
         "id",
            {{QStringLiteral("1"), QStringLiteral("2024-07-01 10:00 EUROPE/OSLO"), QStringLiteral("08:00")},
                {QStringLiteral("2"), QStringLiteral("2024-01-15 09:30 AMERICA/NEW_YORK"),
                    QStringLiteral("NULL")}}},
        {"SELECT to_char(at AT TIME ZONE 'Asia/Tokyo', 'MM-DD HH24:MI') FROM meetings WHERE id = 2",
            one(QStringLiteral("01-15 23:30"))},
        {"SELECT to_char(TO_TIMESTAMP_TZ('2024-01-01 10:00:00 +02:00', 'YYYY-MM-DD HH24:MI:SS TZH:TZM'), "
         "'HH24:MI "
         "TZR'), to_char(TO_TIMESTAMP_TZ('2024-07-01 10:00 Europe/Oslo', 'YYYY-MM-DD HH24:MI TZR'), 'TZH:TZM "
         "TZD'), "
         "SYS_EXTRACT_UTC(TO_TIMESTAMP_TZ('2024-01-01 10:00:00 -0530', 'YYYY-MM-DD HH24:MI:SS TZHTZM')), "
         "to_char(TO_TIMESTAMP_TZ('01-JUL-24 10.00.00.000000 AM -05:00'), 'HH24:MI TZR') FROM dual",
            {{QStringLiteral("10:00 +02:00"), QStringLiteral("+02:00 CEST"),
                QStringLiteral("2024-01-01 15:30:00"), QStringLiteral("10:00 -05:00")}}},
        // Zoned values compare and sort as instants: 10:00 in Oslo is 08:00 UTC, before 09:00 UTC.
        {"SELECT count(*) FROM dual WHERE FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'Europe/Oslo') < "
         "TIMESTAMP "
         "'2024-07-01 09:00:00' AND FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'Europe/Oslo') = TIMESTAMP "
         "'2024-07-01 04:00:00 America/New_York'",
            one(QStringLiteral("1"))},
        {"SELECT n FROM (SELECT 'oslo' n, FROM_TZ(TIMESTAMP '2024-07-01 10:00:00', 'Europe/Oslo') t FROM "
         "dual "
         "UNION ALL SELECT 'lima', TIMESTAMP '2024-07-01 09:30:00 -05:00' FROM dual) ORDER BY t",
            {{QStringLiteral("oslo")}, {QStringLiteral("lima")}}},
        // SYSTIMESTAMP is a TIMESTAMP WITH TIME ZONE, of the database's zone.
        {"SELECT to_char(SYSTIMESTAMP, 'TZH:TZM TZR'), EXTRACT(TIMEZONE_HOUR FROM SYSTIMESTAMP) FROM dual",
            {{QStringLiteral("+00:00 +00:00"), QStringLiteral("0")}}},
        {"SELECT EXTRACT(TIMEZONE_HOUR FROM at), EXTRACT(TIMEZONE_MINUTE FROM at), EXTRACT(TIMEZONE_REGION "
         "FROM "
         "at), EXTRACT(TIMEZONE_ABBR FROM at), to_char(CAST(at AS TIMESTAMP), 'HH24:MI'), to_char(CAST(at AS "
         "DATE), 'HH24:MI') FROM meetings WHERE id = 1",
            {{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("EUROPE/OSLO"), QStringLiteral("CEST"),
                QStringLiteral("10:00"), QStringLiteral("10:00")}}},
    };
    check(cases, std::size(cases));
    // The cursor hands a zoned value out as its local time in that zone.
    const auto cursor = rows(*s, QStringLiteral("SELECT at FROM meetings WHERE id = 1"));
    // Neither the region nor the UTC reading of 08:00 appears: the cell is the plain local time,
    // so a caller who needs the zone has to select it with TO_CHAR or EXTRACT.
    EXPECT_EQ(cursor, one(QStringLiteral("2024-07-01 10:00:00")));
    // The first two cases show that an unknown region gives the same 1882 from TZ_OFFSET and from
    // parsing with TZR. An offset of +15:00 is out of range (1874). The last two ask a timestamp
    // without a zone for its zone, which is an error in a format (1821) and in EXTRACT (30076).
    const ErrorCase errors[] = {
        {"SELECT TZ_OFFSET('Mars/Base') FROM dual", 1882},
        {"SELECT TO_TIMESTAMP_TZ('2024-01-01 10:00:00 Nowhere/Land', 'YYYY-MM-DD HH24:MI:SS TZR') FROM dual",
            1882},
        {"SELECT FROM_TZ(TIMESTAMP '2024-01-01 10:00:00', '+15:00') FROM dual", 1874},
        // 02:30 on the night Oslo moves its clocks forward never happens there.
        {"SELECT FROM_TZ(TIMESTAMP '2024-03-31 02:30:00', 'Europe/Oslo') FROM dual", 1878},
        {"SELECT FROM_TZ(12, 'UTC') FROM dual", 932},
        {"SELECT to_char(TIMESTAMP '2024-01-01 10:00:00', 'TZR') FROM dual", 1821},
        {"SELECT EXTRACT(TIMEZONE_HOUR FROM TIMESTAMP '2024-01-01 00:00:00') FROM dual", 30076},
    };
    checkErrors(*s, errors, std::size(errors));
    s->execute(QStringLiteral("DROP TABLE meetings"));
}

// The same kind of input goes through four column types, and the fraction of a second is kept,
// rounded or dropped according to the column.
TEST_F(EverydayQueries, TimestampColumnsKeepTheirFractionToTheirPrecision)
{
    auto s = connect();
    s->execute(
        QStringLiteral("CREATE TABLE stamps (t TIMESTAMP(6), t2 TIMESTAMP(2), t0 TIMESTAMP(0), d DATE)"));
    // TIMESTAMP(2) turns .126 into .13. TIMESTAMP(0) rounds 23:59:59.6 up to midnight, which
    // carries through minute, day, month and year. DATE drops the fraction of the same input
    // instead and stays on 23:59:59.
    s->execute(
        QStringLiteral("INSERT INTO stamps VALUES (TIMESTAMP '2024-01-01 10:00:00.123456', TIMESTAMP "
                       "'2024-01-01 10:00:00.126', TIMESTAMP '2024-12-31 23:59:59.6', TIMESTAMP '2024-12-31 "
                       "23:59:59.6')"));
    // The comparison below runs in another session and needs the committed row.
    s->execute(QStringLiteral("COMMIT"));
    // Microseconds are kept; TIMESTAMP(p) rounds to p digits, into the next year if need be.
    const QueryCase cases[] = {
        {"SELECT to_char(t, 'HH24:MI:SS.FF6'), to_char(t2, 'HH24:MI:SS.FF6'), to_char(t0, 'YYYY-MM-DD "
         "HH24:MI:SS.FF3'), to_char(d, 'YYYY-MM-DD HH24:MI:SS') FROM stamps",
            {{QStringLiteral("10:00:00.123456"), QStringLiteral("10:00:00.130000"),
                QStringLiteral("2025-01-01 00:00:00.000"), QStringLiteral("2024-12-31 23:59:59")}}},
    };
    check(cases, std::size(cases));
    s->execute(QStringLiteral("DROP TABLE stamps"));
}

// Random values cannot be compared with fixed texts, so the first half counts the rows that
// satisfy the bounds and expects the number of rows generated. The second half compares draws with
// each other after equal and unequal seeds.
TEST_F(EverydayQueries, DbmsRandomInSqlRepeatsAfterASeed)
{
    auto s = connect();
    // Within range and of the asked character class; NORMAL and RANDOM without parentheses.
    const QueryCase cases[] = {
        {"SELECT count(*) FROM (SELECT dbms_random.value(5, 6) v, dbms_random.value w, dbms_random.random r, "
         "dbms_random.normal n FROM dual CONNECT BY level <= 200) WHERE v >= 5 AND v < 6 AND w >= 0 AND w < "
         "1 "
         "AND r BETWEEN -2147483648 AND 2147483647 AND abs(n) < 10",
            one(QStringLiteral("200"))},
        {"SELECT count(*) FROM (SELECT dbms_random.string('U', 12) u, dbms_random.string('l', 12) l, "
         "sys.dbms_random.string('X', 12) x, dbms_random.string('p', 12) p FROM dual CONNECT BY level <= 50) "
         "WHERE regexp_like(u, '^[A-Z]{12}$') AND regexp_like(l, '^[a-z]{12}$') AND regexp_like(x, "
         "'^[A-Z0-9]{12}$') AND length(p) = 12",
            one(QStringLiteral("50"))},
        {"SELECT nvl(dbms_random.string('A', 0), 'empty') FROM dual", one(QStringLiteral("empty"))},
        {"SELECT count(DISTINCT dbms_random.value) FROM dual CONNECT BY level <= 20",
            one(QStringLiteral("20"))},
    };
    // These draws happen in another session, before the first seed is set in this one.
    check(cases, std::size(cases));
    // VALUE, STRING and RANDOM are joined in one text over five rows, so a repeated result shows
    // that the seed governs all three functions and the order in which they are called.
    const QString draw = QStringLiteral(
        "SELECT listagg(to_char(dbms_random.value) || dbms_random.string('x', 4) || dbms_random.random, ';') "
        "WITHIN GROUP (ORDER BY level) FROM dual CONNECT BY level <= 5");
    // Seeding comes right before each draw that is compared, because a draw moves the sequence on.
    s->execute(QStringLiteral("BEGIN dbms_random.seed(42); END;"));
    const QString first = value(*s, draw);
    // Without this second seed the draw would continue where the first one stopped and give
    // another text.
    s->execute(QStringLiteral("BEGIN dbms_random.seed(42); END;"));
    EXPECT_EQ(value(*s, draw), first);
    // A seed may also be text. It must start a sequence other than that of 42, and the same one
    // again when it is repeated, so both are tested: a seed that was ignored or reduced to a
    // constant would fail one of them.
    s->execute(QStringLiteral("BEGIN dbms_random.seed('velmora'); END;"));
    const QString byText = value(*s, draw);
    EXPECT_NE(byText, first);
    s->execute(QStringLiteral("BEGIN dbms_random.seed('velmora'); END;"));
    EXPECT_EQ(value(*s, draw), byText);
    // STRING needs the kind and the length, and VALUE takes either no argument or both bounds, so
    // one argument is a wrong count for both.
    EXPECT_EQ(errorCode(*s, QStringLiteral("SELECT dbms_random.string('A') FROM dual")), 909);
    EXPECT_EQ(errorCode(*s, QStringLiteral("SELECT dbms_random.value(1) FROM dual")), 909);
}

// Row limits with ties, in percent and after an offset. The WITH TIES queries on salary order by
// that column alone: a unique second key such as empno would leave no two rows equal and hide the
// ties.
TEST_F(EverydayQueries, FetchWithTiesAndPercent)
{
    auto s = connect();
    // Builds a result of one column, a row per argument; one() covers the case of a single row.
    auto col = [](std::initializer_list<const char *> cells) {
        QList<QStringList> out;
        for (const char *c : cells)
            out << QStringList {QString::fromLatin1(c)};
        return out;
    };
    // Ties are looked for after the last row taken. With OFFSET 2 the rows of 800 and 950 are
    // skipped, ADAMS (1100) and WARD (1250) are taken, and MARTIN follows as he earns 1250 too. A
    // share is rounded up: 10 percent of 14 rows is 1.4, giving two rows, and 25 percent of the
    // nine rows of the UNION is 2.25, giving three. Zero percent gives no rows at all.
    const QueryCase cases[] = {
        // SCOTT and FORD share the second salary: the third row brings its tie along.
        {"SELECT ename FROM emp ORDER BY sal DESC, empno FETCH FIRST 2 ROWS ONLY", col({"KING", "SCOTT"})},
        {"SELECT ename FROM emp ORDER BY sal DESC FETCH FIRST 2 ROWS WITH TIES",
            col({"KING", "SCOTT", "FORD"})},
        {"SELECT count(*) FROM (SELECT ename FROM emp ORDER BY sal DESC FETCH FIRST 3 ROWS WITH TIES)",
            one(QStringLiteral("3"))},
        {"SELECT ename FROM emp ORDER BY sal OFFSET 2 ROWS FETCH NEXT 2 ROWS WITH TIES",
            col({"ADAMS", "WARD", "MARTIN"})},
        // 20 percent of 14 rows is 2.8: three rows.
        {"SELECT ename FROM emp ORDER BY sal DESC, ename FETCH FIRST 20 PERCENT ROWS ONLY",
            col({"KING", "FORD", "SCOTT"})},
        {"SELECT ename FROM emp ORDER BY 1 FETCH FIRST 10 PERCENT ROWS WITH TIES", col({"ADAMS", "ALLEN"})},
        {"SELECT deptno, count(*) c FROM emp GROUP BY deptno ORDER BY c DESC FETCH FIRST ROW WITH TIES",
            {{QStringLiteral("30"), QStringLiteral("6")}}},
        {"SELECT job FROM emp UNION SELECT dname FROM dept ORDER BY 1 FETCH FIRST 25 PERCENT ROWS ONLY",
            col({"ACCOUNTING", "ANALYST", "CLERK"})},
        {"SELECT ename FROM emp ORDER BY hiredate FETCH FIRST ROW ONLY", col({"SMITH"})},
        {"SELECT ename FROM emp ORDER BY sal FETCH FIRST 0 PERCENT ROWS ONLY", {}},
        // ROLLUP's rows are fetched from too.
        {"SELECT deptno, job FROM emp GROUP BY ROLLUP (deptno, job) ORDER BY 1, 2 FETCH FIRST 2 ROWS ONLY",
            {{QStringLiteral("10"), QStringLiteral("CLERK")},
                {QStringLiteral("10"), QStringLiteral("MANAGER")}}},
    };
    check(cases, std::size(cases));
}

// One query feeds three tables by condition. Each variant is counted inside its transaction and
// rolled back, so the next one starts from empty tables.
TEST_F(EverydayQueries, ConditionalMultitableInserts)
{
    auto s = connect();
    // The branches go to tables of the same shape, so a row that took a wrong branch is still
    // stored and shows up in the counts.
    for (const char *t : {"low_paid", "mid_paid", "rest_paid"})
        s->execute(QStringLiteral("CREATE TABLE %1 (empno NUMBER, sal NUMBER)").arg(QLatin1String(t)));
    // Reads the three counts in one row as "low mid rest". It must use the inserting session,
    // because the rows are counted before they are rolled back.
    auto counts = [&] {
        return rows(*s,
            QStringLiteral("SELECT (SELECT count(*) FROM low_paid), (SELECT count(*) FROM mid_paid), "
                           "(SELECT count(*) FROM rest_paid) FROM dual"))
            .value(0)
            .join(QLatin1Char(' '));
    };
    // Receives the number of rows stored over all target tables, not the number of rows the query
    // returned.
    qint64 inserted = 0;
    std::vector<EngineBind> none;
    // FIRST: a row goes under its first true condition only; a NULL condition is not true (KING,
    // SCOTT and FORD have no commission).
    s->execute(
        QStringLiteral("INSERT FIRST WHEN sal < 1500 THEN INTO low_paid VALUES (empno, sal) WHEN sal < "
                       "3000 OR comm > 0 THEN INTO mid_paid VALUES (empno, sal) INTO mid_paid (empno) "
                       "VALUES (empno) ELSE INTO rest_paid VALUES (empno, sal) SELECT empno, sal, comm FROM "
                       "emp"),
        none, &inserted);
    // Six of the 14 employees earn under 1500. Of the others five earn under 3000, and since two
    // INTO clauses follow that WHEN, they make ten rows. KING, SCOTT and FORD go to the ELSE
    // branch.
    EXPECT_EQ(counts(), QStringLiteral("6 10 3"));
    // 6 + 10 + 3 rows from 14 employees.
    EXPECT_EQ(inserted, 19);
    s->execute(QStringLiteral("ROLLBACK"));
    // ALL: every true condition's branches; ELSE when none holds.
    s->execute(QStringLiteral(
        "INSERT ALL WHEN sal < 1500 THEN INTO low_paid VALUES (empno, sal) WHEN sal < 3000 "
        "THEN INTO mid_paid VALUES (empno, sal) ELSE INTO rest_paid VALUES (empno, sal) SELECT "
        "empno, sal FROM emp"));
    // With ALL the six low salaries also meet the second condition, so mid_paid gets 6 + 5 = 11
    // rows. The ELSE branch still gets three, the rows for which neither condition held.
    EXPECT_EQ(counts(), QStringLiteral("6 11 3"));
    s->execute(QStringLiteral("ROLLBACK"));
    // In order: FIRST without a WHEN, a THEN without INTO, a second ELSE, and a condition on a
    // column that the query does not return.
    const ErrorCase errors[] = {
        {"INSERT FIRST INTO low_paid VALUES (empno, sal) SELECT empno, sal FROM emp", 905},
        {"INSERT ALL WHEN sal > 1 THEN VALUES (1, 2) SELECT sal FROM emp", 925},
        {"INSERT ALL WHEN sal > 1 THEN INTO low_paid VALUES (1, 2) ELSE INTO mid_paid VALUES (1, 2) ELSE "
         "INTO "
         "rest_paid VALUES (1, 2) SELECT sal FROM emp",
            905},
        {"INSERT FIRST WHEN nosuch > 1 THEN INTO low_paid VALUES (1, 2) SELECT sal FROM emp", 904},
    };
    checkErrors(*s, errors, std::size(errors));
    // The tables were empty after the rollback, so the zeros show that the refused statements
    // stored nothing.
    EXPECT_EQ(counts(), QStringLiteral("0 0 0"));
    for (const char *t : {"low_paid", "mid_paid", "rest_paid"})
        s->execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
}

// A view in FROM that reads columns of the table to its left has to be evaluated once per row of
// that table. The cases combine this with row limits, aggregates and outer rows, where computing
// the view once for the whole query would give other results.
TEST_F(EverydayQueries, LateralInlineViewsAndApply)
{
    // Hides the file's row() within this test, since nearly all rows here have two cells; the
    // single-cell result goes through one().
    auto row = [](const char *a, const char *b) {
        return QStringList {QString::fromLatin1(a), QString::fromLatin1(b)};
    };
    // CROSS APPLY drops OPERATIONS because its view returns no row. The LATERAL sum keeps it with
    // NULL, because an aggregate without GROUP BY returns one row even for no input. In RESEARCH,
    // FORD and SCOTT both earn 3000, so the order by ename decides for FORD. The last query has no
    // aliases: the inner condition reaches the outer table by its plain name.
    const QueryCase cases[] = {
        // The best paid of each department: the view reads the department's row.
        {"SELECT d.dname, e.ename FROM dept d CROSS APPLY (SELECT ename FROM emp e WHERE e.deptno = d.deptno "
         "ORDER "
         "BY sal DESC, ename FETCH FIRST 1 ROW ONLY) e ORDER BY 1",
            {row("ACCOUNTING", "KING"), row("RESEARCH", "FORD"), row("SALES", "BLAKE")}},
        // OUTER APPLY keeps OPERATIONS, which has no one.
        {"SELECT d.dname, e.ename FROM dept d OUTER APPLY (SELECT ename FROM emp e WHERE e.deptno = d.deptno "
         "ORDER "
         "BY hiredate FETCH FIRST 1 ROW ONLY) e ORDER BY 1",
            {row("ACCOUNTING", "CLARK"), row("OPERATIONS", "NULL"), row("RESEARCH", "SMITH"),
                row("SALES", "ALLEN")}},
        {"SELECT d.dname, x.total FROM dept d, LATERAL (SELECT sum(sal) total FROM emp e WHERE e.deptno = "
         "d.deptno) x ORDER BY 1",
            {row("ACCOUNTING", "8750"), row("OPERATIONS", "NULL"), row("RESEARCH", "10875"),
                row("SALES", "9400")}},
        // Dates keep their type through the view.
        {"SELECT to_char(x.first_hire, 'YYYY-MM-DD') FROM dept d CROSS APPLY (SELECT min(hiredate) "
         "first_hire "
         "FROM emp e WHERE e.deptno = d.deptno) x WHERE d.deptno = 10",
            one(QStringLiteral("1981-06-09"))},
        {"SELECT dname, ename FROM dept CROSS APPLY (SELECT ename FROM emp WHERE emp.deptno = dept.deptno "
         "AND sal "
         "> 2900) ORDER BY 1, 2",
            {row("ACCOUNTING", "KING"), row("RESEARCH", "FORD"), row("RESEARCH", "JONES"),
                row("RESEARCH", "SCOTT")}},
    };
    check(cases, std::size(cases));
}

// Covers the order a recursive WITH returns (SEARCH) and its protection against loops (CYCLE). The
// employee tree serves for the first, and a small graph with a loop for the second.
TEST_F(EverydayQueries, RecursiveWithSearchAndCycle)
{
    auto s = connect();
    s->execute(QStringLiteral("CREATE TABLE edges (a NUMBER, b NUMBER)"));
    // mod(n, 4) + 1 maps 1 to 2, 2 to 3, 3 to 4 and 4 back to 1, which closes the loop.
    s->execute(QStringLiteral("INSERT INTO edges SELECT column_value, mod(column_value, 4) + 1 FROM "
                              "TABLE(sys.odcinumberlist(1, 2, 3, 4))"));
    // A second edge out of 2 leads to 9, where no edge begins. It gives the walk a branch that
    // ends by itself, next to the one that runs into the loop.
    s->execute(QStringLiteral("INSERT INTO edges VALUES (2, 9)"));
    // The cycle cases read this table from the session that check opens.
    s->execute(QStringLiteral("COMMIT"));
    // Each argument is a whole row with its cells separated by blanks, so a cell must not contain
    // a blank itself.
    auto col = [](std::initializer_list<const char *> cells) {
        QList<QStringList> out;
        for (const char *c : cells)
            out << QString::fromLatin1(c).split(QLatin1Char(' '));
        return out;
    };
    // The WITH clause shared by both orders. It stops before SEARCH, so that each query can add
    // its own clause and final SELECT to the same recursion.
    const char *tree
        = "WITH t (empno, ename, lvl) AS (SELECT empno, ename, 1 FROM emp WHERE mgr IS NULL UNION ALL "
          "SELECT e.empno, e.ename, t.lvl + 1 FROM emp e JOIN t ON e.mgr = t.empno) ";
    const QString depth = QString::fromLatin1(tree)
        + QStringLiteral(
            "SEARCH DEPTH FIRST BY ename SET ord SELECT ename FROM t WHERE lvl <= 3 ORDER BY ord");
    // DESC applies to the names within a level and leaves the levels in order: KING comes first,
    // then JONES, CLARK and BLAKE.
    const QString breadth = QString::fromLatin1(tree)
        + QStringLiteral("SEARCH BREADTH FIRST BY ename DESC SET ord SELECT ename, lvl FROM t WHERE lvl <= 2 "
                         "ORDER BY ord");
    // Depth first: each manager before his people, siblings by name.
    EXPECT_EQ(rows(*s, depth),
        col({"KING", "BLAKE", "ALLEN", "JAMES", "MARTIN", "TURNER", "WARD", "CLARK", "MILLER", "JONES",
            "FORD", "SCOTT"}));
    EXPECT_EQ(rows(*s, breadth), col({"KING 1", "JONES 2", "CLARK 2", "BLAKE 2"}));
    // Node 2 has two edges, so the path 1>2 appears twice. Ordered by b, the edge to 3 is followed
    // to its end first, taking numbers 2 to 5, and the edge to 9 gets number 6. The second query
    // starts at 3 and collects 3-4, 4-1, 1-2, 2-3 and 2-9, then meets 3-4 again: six rows, one of
    // them marked.
    const QueryCase cases[] = {
        // 1 > 2 > 3 > 4 > 1 closes a cycle: the row that meets 1 again is marked and not followed.
        {"WITH p (a, b, path) AS (SELECT a, b, to_char(a) FROM edges WHERE a = 1 UNION ALL SELECT e.a, e.b, "
         "p.path || '>' || e.a FROM edges e JOIN p ON e.a = p.b) SEARCH DEPTH FIRST BY b SET s CYCLE a SET "
         "looped "
         "TO 'Y' DEFAULT 'N' SELECT path, looped, s FROM p ORDER BY s",
            col({"1 N 1", "1>2 N 2", "1>2>3 N 3", "1>2>3>4 N 4", "1>2>3>4>1 Y 5", "1>2 N 6"})},
        {"WITH p (a, b) AS (SELECT a, b FROM edges WHERE a = 3 UNION ALL SELECT e.a, e.b FROM edges e, p "
         "WHERE e.a = "
         "p.b) CYCLE a, b SET c TO 1 DEFAULT 0 SELECT count(*), sum(c) FROM p",
            col({"6 1"})},
        // The marks are columns of the query; the hidden ones stay out of *.
        {"WITH p (a) AS (SELECT 1 FROM dual UNION ALL SELECT a + 1 FROM p WHERE a < 3) SEARCH DEPTH FIRST BY "
         "a SET "
         "o SELECT * FROM p ORDER BY o",
            col({"1 1", "2 2", "3 3"})},
    };
    check(cases, std::size(cases));
    // SEARCH on a WITH that does not refer to itself gives 32040; the other two name a column that
    // is not in the column list of the WITH.
    const ErrorCase errors[] = {
        {"WITH p (a) AS (SELECT 1 FROM dual) SEARCH DEPTH FIRST BY a SET o SELECT * FROM p", 32040},
        {"WITH p (a) AS (SELECT 1 FROM dual UNION ALL SELECT a + 1 FROM p WHERE a < 3) SEARCH DEPTH FIRST BY "
         "x "
         "SET o SELECT * FROM p",
            904},
        {"WITH p (a) AS (SELECT 1 FROM dual UNION ALL SELECT a + 1 FROM p WHERE a < 3) CYCLE z SET c TO 1 "
         "DEFAULT "
         "0 SELECT * FROM p",
            904},
    };
    checkErrors(*s, errors, std::size(errors));
    // The statement text runs again alike: the recursive member is left as it was written.
    EXPECT_EQ(rows(*s, breadth), col({"KING 1", "JONES 2", "CLARK 2", "BLAKE 2"}));
    s->execute(QStringLiteral("DROP TABLE edges"));
}

// Moving frames over dates and numbers, measured in rows or by the distance between key values.
// The expected sums come from few enough rows to be added up by hand.
TEST_F(EverydayQueries, AnalyticWindowsByRowsAndRanges)
{
    auto s = connect();
    // Builds rows of two cells, the employee and the value of the window function.
    auto pairs = [](std::initializer_list<std::pair<const char *, const char *>> cells) {
        QList<QStringList> out;
        for (const auto &[a, b] : cells)
            out << QStringList {QString::fromLatin1(a), QString::fromLatin1(b)};
        return out;
    };
    // In the first case JONES was hired 106 days after SMITH, so SMITH has left the 100-day frame:
    // 1600 + 1250 + 2975 = 5825. FORD and JAMES share a hire date; a RANGE frame includes rows
    // with an equal key, so both count 3. With a span of 100 on either side of 1250, salaries from
    // 1150 to 1350 are added: 1250 + 1250 + 1300 = 3800. A frame without rows sums to NULL, as for
    // MILLER, who has no row before him.
    const QueryCase cases[] = {
        // Dates measured in days, DAY TO SECOND and YEAR TO MONTH intervals.
        {"SELECT ename, sum(sal) OVER (ORDER BY hiredate RANGE BETWEEN 100 PRECEDING AND CURRENT ROW) FROM "
         "emp "
         "WHERE hiredate < DATE '1981-06-01' ORDER BY hiredate",
            pairs({{"SMITH", "800"}, {"ALLEN", "2400"}, {"WARD", "3650"}, {"JONES", "5825"},
                {"BLAKE", "8675"}})},
        {"SELECT ename, count(*) OVER (ORDER BY hiredate RANGE INTERVAL '30' DAY PRECEDING) FROM emp WHERE "
         "hiredate BETWEEN DATE '1981-11-01' AND DATE '1982-12-31' ORDER BY hiredate, ename",
            pairs({{"KING", "1"}, {"FORD", "3"}, {"JAMES", "3"}, {"MILLER", "1"}})},
        {"SELECT ename, count(*) OVER (ORDER BY hiredate RANGE BETWEEN INTERVAL '3' MONTH PRECEDING AND "
         "CURRENT "
         "ROW) FROM emp WHERE hiredate < DATE '1981-06-01' ORDER BY hiredate",
            pairs({{"SMITH", "1"}, {"ALLEN", "2"}, {"WARD", "3"}, {"JONES", "3"}, {"BLAKE", "4"}})},
        {"SELECT ename, count(*) OVER (ORDER BY hiredate DESC RANGE BETWEEN CURRENT ROW AND INTERVAL '1' "
         "YEAR "
         "FOLLOWING) FROM emp WHERE hiredate > DATE '1981-11-01' ORDER BY hiredate DESC, ename",
            pairs({{"ADAMS", "2"}, {"SCOTT", "1"}, {"MILLER", "4"}, {"FORD", "3"}, {"JAMES", "3"},
                {"KING", "1"}})},
        // Numbers, by value and by rows.
        {"SELECT ename, sum(sal) OVER (ORDER BY sal RANGE BETWEEN 100 PRECEDING AND 100 FOLLOWING) FROM emp "
         "WHERE "
         "sal BETWEEN 1200 AND 1600 ORDER BY sal, ename",
            pairs({{"MARTIN", "3800"}, {"WARD", "3800"}, {"MILLER", "3800"}, {"TURNER", "3100"},
                {"ALLEN", "3100"}})},
        {"SELECT ename, sum(sal) OVER (ORDER BY sal, ename ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM "
         "emp WHERE "
         "deptno = 10 ORDER BY sal",
            pairs({{"MILLER", "3750"}, {"CLARK", "8750"}, {"KING", "7450"}})},
        {"SELECT ename, sum(sal) OVER (ORDER BY sal ROWS BETWEEN 2.7 PRECEDING AND 1 PRECEDING) FROM emp "
         "WHERE deptno "
         "= 10 ORDER BY sal",
            pairs({{"MILLER", "NULL"}, {"CLARK", "1300"}, {"KING", "3750"}})},
        {"SELECT ename, sum(sal) OVER (ORDER BY sal ROWS UNBOUNDED PRECEDING) FROM emp WHERE deptno = 10 "
         "ORDER BY "
         "sal",
            pairs({{"MILLER", "1300"}, {"CLARK", "3750"}, {"KING", "8750"}})},
    };
    check(cases, std::size(cases));
    // The offset must suit the sort key: an interval cannot be measured on a number, nor a text on
    // a date (932). A numeric RANGE offset allows only one sort key, and a frame may not end
    // before it starts (30486). A negative offset is out of range (1428), and a frame cannot begin
    // at UNBOUNDED FOLLOWING, which fails as syntax (905).
    const ErrorCase errors[] = {
        {"SELECT sum(sal) OVER (ORDER BY sal RANGE BETWEEN INTERVAL '1' DAY PRECEDING AND CURRENT ROW) FROM "
         "emp",
            932},
        {"SELECT sum(sal) OVER (ORDER BY sal, ename RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM emp",
            30486},
        {"SELECT sum(sal) OVER (ORDER BY sal ROWS BETWEEN UNBOUNDED FOLLOWING AND CURRENT ROW) FROM emp",
            905},
        {"SELECT sum(sal) OVER (ORDER BY hiredate RANGE BETWEEN 10 PRECEDING AND 'x' FOLLOWING) FROM emp",
            932},
        {"SELECT sum(sal) OVER (ORDER BY sal ROWS BETWEEN CURRENT ROW AND 2 PRECEDING) FROM emp", 30486},
        {"SELECT sum(sal) OVER (ORDER BY sal RANGE 2 FOLLOWING) FROM emp", 30486},
        {"SELECT sum(sal) OVER (ORDER BY sal ROWS -1 PRECEDING) FROM emp", 1428},
    };
    checkErrors(*s, errors, std::size(errors));
}

// Walks the employee tree, a row generator and a small loop. Where the order matters, ORDER
// SIBLINGS BY sorts the children of one parent and keeps them below it, which a plain ORDER BY
// would not do.
TEST_F(EverydayQueries, HierarchicalQueries)
{
    // PRIOR sal + 1 is the manager's salary plus one, so FORD shows 2975 + 1 = 2976. WHERE level =
    // 3 is applied after the walk, which is why the paths still contain the rows of levels 1 and
    // 2. Splitting 'a,b,c' stops at level 4, where the fourth part is NULL.
    const QueryCase cases[] = {
        // PRIOR in the select list reads the parent row; a root has none.
        {"SELECT ename, PRIOR ename, PRIOR sal + 1, level FROM emp START WITH ename = 'JONES' CONNECT BY "
         "PRIOR "
         "empno = mgr ORDER SIBLINGS BY ename",
            {row({"JONES", "NULL", "NULL", "1"}), row({"FORD", "JONES", "2976", "2"}),
                row({"SMITH", "FORD", "3001", "3"}), row({"SCOTT", "JONES", "2976", "2"}),
                row({"ADAMS", "SCOTT", "3001", "3"})}},
        // Below level 3 the condition holds for no child: FORD and SCOTT are leaves of this walk.
        {"SELECT SYS_CONNECT_BY_PATH(ename, '/'), CONNECT_BY_ROOT ename, CONNECT_BY_ISLEAF FROM emp WHERE "
         "level = "
         "3 START WITH mgr IS NULL CONNECT BY PRIOR empno = mgr AND level <= 3 ORDER BY 1",
            {row({"/KING/BLAKE/ALLEN", "KING", "1"}), row({"/KING/BLAKE/JAMES", "KING", "1"}),
                row({"/KING/BLAKE/MARTIN", "KING", "1"}), row({"/KING/BLAKE/TURNER", "KING", "1"}),
                row({"/KING/BLAKE/WARD", "KING", "1"}), row({"/KING/CLARK/MILLER", "KING", "1"}),
                row({"/KING/JONES/FORD", "KING", "1"}), row({"/KING/JONES/SCOTT", "KING", "1"})}},
        {"SELECT regexp_substr('a,b,c', '[^,]+', 1, level) FROM dual CONNECT BY regexp_substr('a,b,c', "
         "'[^,]+', 1, "
         "level) IS NOT NULL",
            {row({"a"}), row({"b"}), row({"c"})}},
        // The row generator: PRIOR SYS_GUID() differs each time, so the same row may follow itself.
        {"SELECT deptno, level FROM dept WHERE deptno <= 20 CONNECT BY level <= 2 AND PRIOR deptno = deptno "
         "AND "
         "PRIOR sys_guid() IS NOT NULL ORDER BY 1, 2",
            {row({"10", "1"}), row({"10", "2"}), row({"20", "1"}), row({"20", "2"})}},
    };
    check(cases, std::size(cases));
    // 1 > 2 > 3 > 1 is a loop: NOCYCLE stops at it and marks the row that leads back.
    auto s = connect();
    s->execute(QStringLiteral("CREATE TABLE loopy (id NUMBER, parent NUMBER)"));
    // The decode gives row 1 the parent 3, row 4 the parent 2, and the others the number before
    // their own. So 2 has two children: 3, which leads back to 1, and 4, where the walk ends.
    s->execute(
        QStringLiteral("INSERT INTO loopy SELECT column_value, decode(column_value, 1, 3, 4, 2, column_value "
                       "- 1) FROM TABLE(sys.odcinumberlist(1, 2, 3, 4))"));
    // Row 3 carries the cycle mark because its child 1 is already on the path, and it is not a
    // leaf, since that child exists. Row 4 is the true leaf. The table is read in the session that
    // filled it, so no commit is needed.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral("SELECT id, level, CONNECT_BY_ISCYCLE, CONNECT_BY_ISLEAF FROM loopy START WITH "
                           "id = 1 CONNECT BY NOCYCLE PRIOR id = parent ORDER SIBLINGS BY id")),
        (QList<QStringList> {row({"1", "1", "0", "0"}), row({"2", "2", "0", "0"}), row({"3", "3", "1", "0"}),
            row({"4", "3", "0", "1"})}));
    // Without NOCYCLE the same walk is an error (1436) and does not return the rows found up to
    // the loop.
    EXPECT_EQ(
        errorCode(*s, QStringLiteral("SELECT id FROM loopy START WITH id = 1 CONNECT BY PRIOR id = parent")),
        1436);
    s->execute(QStringLiteral("DROP TABLE loopy"));
}

// Statistics over the demo salaries, rounded in SQL where the result has many digits. Pairs with a
// NULL on either side do not count, which leaves four employees for the functions of sal and comm.
TEST_F(EverydayQueries, StatisticalFunctions)
{
    auto s = connect();
    // The regression by hand: the averages are 550 and 1400, SXX is 1090000 and SXY is -225000, so
    // the slope is -0.206422 and the intercept 1400 + 0.206422 * 550 = 1513.5321. WIDTH_BUCKET
    // cuts 0 to 5000 into steps of 1000: 1300 is in bucket 2, and 5000, at the excluded upper end,
    // lands in the extra bucket 6. With the bounds reversed the numbering runs down from 5000. In
    // the first frame ALLEN and WARD give COVAR_POP = -350 * 22 / 4 = -1925.
    const QueryCase cases[] = {
        // Ties of STATS_MODE go to the smallest value: CLERK and SALESMAN are four each.
        {"SELECT STATS_MODE(deptno), STATS_MODE(job), round(CORR(sal, comm), 6), round(COVAR_POP(sal, "
         "deptno), "
         "4), round(COVAR_SAMP(sal, deptno), 4), APPROX_COUNT_DISTINCT(job) FROM emp",
            {row({"30", "CLERK", "-0.69921", "-3978.3163", "-4284.3407", "5"})}},
        {"SELECT CORR(sal, sal), COVAR_SAMP(sal, sal), CORR(sal, 1) FROM emp WHERE empno = 7369",
            {row({"NULL", "NULL", "NULL"})}},
        // The pairs with a commission: (300, 1600), (500, 1250), (1400, 1250), (0, 1500).
        {"SELECT REGR_COUNT(sal, comm), round(REGR_SLOPE(sal, comm), 6), round(REGR_INTERCEPT(sal, comm), "
         "4), "
         "round(REGR_R2(sal, comm), 6), REGR_AVGX(sal, comm), REGR_AVGY(sal, comm), REGR_SXX(sal, comm), "
         "REGR_SYY(sal, comm), REGR_SXY(sal, comm) FROM emp",
            {row({"4", "-0.206422", "1513.5321", "0.488894", "550", "1400", "1090000", "95000", "-225000"})}},
        {"SELECT REGR_COUNT(sal, comm), REGR_SLOPE(sal, comm) FROM emp WHERE 1 = 0", {row({"0", "NULL"})}},
        // One row: VARIANCE gives 0, VAR_SAMP and STDDEV_SAMP nothing.
        {"SELECT round(VAR_POP(sal), 4), round(VAR_SAMP(sal), 4), round(STDDEV_POP(sal), 4), "
         "round(STDDEV_SAMP(sal), "
         "4) FROM emp",
            {row({"1298434.3112", "1398313.8736", "1139.4886", "1182.5032"})}},
        {"SELECT VAR_SAMP(sal), VARIANCE(sal), VAR_POP(sal), STDDEV_SAMP(sal) FROM emp WHERE empno = 7369",
            {row({"NULL", "0", "0", "NULL"})}},
        {"SELECT ename, WIDTH_BUCKET(sal, 0, 5000, 5), WIDTH_BUCKET(sal, 5000, 0, 5), WIDTH_BUCKET(NULL, 0, "
         "1, 2) "
         "FROM emp WHERE deptno = 10 ORDER BY sal",
            {row({"MILLER", "2", "4", "NULL"}), row({"CLARK", "3", "3", "NULL"}),
                row({"KING", "6", "1", "NULL"})}},
        // As window functions, taking rows back out of a moving frame.
        {"SELECT ename, STATS_MODE(sal) OVER (ORDER BY empno ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING), "
         "COVAR_POP(sal, empno) OVER (ORDER BY empno ROWS BETWEEN CURRENT ROW AND 1 FOLLOWING) FROM emp "
         "WHERE "
         "deptno = 30 AND empno < 7700 ORDER BY empno",
            {row({"ALLEN", "1250", "-1925"}), row({"WARD", "1250", "0"}), row({"MARTIN", "1250", "17600"}),
                row({"BLAKE", "1250", "0"})}},
    };
    check(cases, std::size(cases));
    // The number of buckets has to be positive.
    EXPECT_EQ(errorCode(*s, QStringLiteral("SELECT WIDTH_BUCKET(1, 0, 10, 0) FROM dual")), 30494);
    EXPECT_EQ(errorCode(*s, QStringLiteral("SELECT CORR(sal) FROM emp")), 909);
    // An unknown function of the REGR_ family counts as an unknown name (904), not as a known
    // function called wrongly (909).
    EXPECT_EQ(errorCode(*s, QStringLiteral("SELECT REGR_FOO(sal, comm) FROM emp")), 904);
}

TEST_F(EverydayQueries, UnicodeEscapes)
{
    auto s = connect();
    // C++ halves the backslashes, so SQL reads \00e9, a doubled backslash and the surrogate pair
    // \d83d\de00, which UNISTR joins into one character, U+1F600. ASCIISTR goes the other way with
    // capital hex digits and escapes the backslash itself as \005C. Text and expectation go
    // through fromUtf8 because Latin-1 cannot hold U+1F600.
    EXPECT_EQ(rows(*s,
                  QString::fromUtf8(
                      "SELECT UNISTR('caf\\00e9 \\\\ \\d83d\\de00'), ASCIISTR('café \\ ü') FROM dual")),
        (QList<QStringList> {
            {QString::fromUtf8("café \\ \U0001F600"), QStringLiteral("caf\\00E9 \\005C \\00FC")}}));
    // A backslash in UNISTR must be followed by four hex digits or by another backslash.
    EXPECT_EQ(errorCode(*s, QStringLiteral("SELECT UNISTR('\\zz') FROM dual")), 30186);
}

// A clause that was skipped without a word would return plausible but wrong rows, so the test
// insists on an error code.
TEST_F(EverydayQueries, ClausesThatCannotBeCarriedOutAreRefused)
{
    auto s = connect();
    struct Case
    {
        const char *sql;
        int code;
    };
    // Code 3001 marks clauses that are valid in Oracle but not carried out here, such as SAMPLE,
    // IGNORE NULLS or PIVOT XML. The other codes are errors of the statement itself: 14 values of
    // 1,000 bytes overflow LISTAGG (1489), and 1.5 lies outside a percentile's 0 to 1 (30493).
    // NLS_SORT = BINARY must pass, which shows that the sort order and not the setting as such is
    // refused.
    const Case cases[] = {
        {"SELECT listagg(rpad('x', 1000, 'x'), ',') WITHIN GROUP (ORDER BY empno) FROM emp", 1489},
        {"SELECT median(sal) KEEP (DENSE_RANK FIRST ORDER BY hiredate) FROM emp", 3001},
        {"SELECT first_value(comm IGNORE NULLS) OVER (ORDER BY empno) FROM emp", 3001},
        {"SELECT first_value(comm) IGNORE NULLS OVER (ORDER BY empno) FROM emp", 3001},
        {"SELECT listagg(ename, ',', 'x') WITHIN GROUP (ORDER BY ename) FROM emp", 909},
        {"SELECT * FROM emp PARTITION (p1)", 3001},
        {"SELECT count(*) FROM emp SAMPLE (10)", 3001},
        {"ALTER SESSION SET NLS_SORT = GERMAN", 3001},
        {"ALTER SESSION SET NLS_COMP = LINGUISTIC", 3001},
        {"ALTER SESSION SET NLS_SORT = BINARY", 0},
        {"SELECT percentile_cont(1.5) WITHIN GROUP (ORDER BY sal) FROM emp", 30493},
        {"SELECT standard_hash('x', 'SHA3') FROM dual", 45776},
        {"SELECT * FROM emp PIVOT XML (count(*) FOR deptno IN (ANY))", 3001},
        {"SELECT deptno, count(*) FROM emp WHERE rownum < 5 GROUP BY ROLLUP (deptno)", 3001},
        // A month and a day apart in one RANGE: no one numeric key measures both.
        {"SELECT count(*) OVER (ORDER BY hiredate RANGE BETWEEN INTERVAL '1' MONTH PRECEDING AND 3 "
         "FOLLOWING) "
         "FROM emp",
            3001},
        {"SELECT ename FROM emp START WITH mgr IS NULL CONNECT BY PRIOR empno = mgr FETCH FIRST 2 ROWS WITH "
         "TIES",
            3001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code);
    }
}

// JSON held as text and as bytes, with the same functions reading both. One row fills "doc" and
// the other "bin", so several queries also show how a NULL document is treated.
TEST_F(EverydayQueries, JsonInTextAndBlobColumns)
{
    auto s = connect();
    // A check constraint accepts a NULL, for which IS JSON is neither true nor false, so each row
    // may leave one of the two columns empty.
    s->execute(QStringLiteral(
        "CREATE TABLE docs (id NUMBER, doc VARCHAR2(4000) CONSTRAINT docs_json CHECK (doc IS JSON), "
        "bin BLOB CONSTRAINT docs_bin_json CHECK (bin IS JSON))"));
    s->execute(QStringLiteral(
        "INSERT INTO docs (id, doc) VALUES (1, '{\"name\":\"Ann\",\"tags\":[\"a\",\"b\"],\"age\":42,"
        "\"ok\":true,\"addr\":{\"city\":\"Oslo\"}}')"));
    // The document is bound as bytes because the column is a BLOB. The bind is named "B" in
    // capitals for the placeholder :b, as an unquoted name in Oracle is folded to upper case.
    std::vector<EngineBind> blob {
        {QStringLiteral("B"), QByteArray("{\"name\":\"Bo\",\"age\":7}"), {}, false}};
    s->execute(QStringLiteral("INSERT INTO docs (id, bin) VALUES (2, :b)"), blob);
    // The check refuses the row with 2290, the error of a violated check constraint, and not with
    // an error of the JSON functions.
    EXPECT_EQ(errorCode(*s, QStringLiteral("INSERT INTO docs (id, doc) VALUES (3, 'not json')")), 2290);
    // An array that breaks off after a comma, so a look at the first byte is not enough to reject
    // it.
    std::vector<EngineBind> bad {{QStringLiteral("B"), QByteArray("[1,"), {}, false}};
    // The statement needs a bind, so it is run directly and not through errorCode. ADD_FAILURE
    // covers the case in which no error is raised; without it the test would pass unnoticed.
    try {
        s->execute(QStringLiteral("INSERT INTO docs (id, bin) VALUES (4, :b)"), bad);
        ADD_FAILURE() << "a BLOB that is not JSON got past its check";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), 2290);
    }
    // Leaves exactly the rows 1 and 2 for the session that check opens.
    s->execute(QStringLiteral("COMMIT"));
    // JSON_VALUE returns scalars and JSON_QUERY objects or arrays; asked for the other kind, each
    // gives NULL, unless a wrapper makes an array of the scalar. The filter doc IS NOT JSON OR bin
    // IS JSON finds one row: in row 1 the first part is false and the second unknown, in row 2 the
    // second is true. For NULL members the defaults differ: JSON_ARRAY and JSON_ARRAYAGG leave
    // them out, JSON_OBJECT and JSON_OBJECTAGG write null.
    const QueryCase cases[] = {
        {"SELECT id, json_value(coalesce(doc, to_char(id)), '$.name'), json_value(doc, '$.age' RETURNING "
         "NUMBER) + 1, "
         "json_value(doc, '$.ok'), json_value(doc, '$.addr') FROM docs WHERE id = 1",
            {{QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("43"), QStringLiteral("true"),
                QStringLiteral("NULL")}}},
        {"SELECT json_value(bin, '$.name'), json_value(bin, '$.age' RETURNING NUMBER) * 2 FROM docs WHERE id "
         "= 2",
            {{QStringLiteral("Bo"), QStringLiteral("14")}}},
        {"SELECT json_query(doc, '$.tags'), json_query(doc, '$.name' WITH WRAPPER), json_query(doc, '$.addr' "
         "WITH "
         "CONDITIONAL WRAPPER), json_query(doc, '$.addr' WITH WRAPPER), json_query(doc, '$.name') FROM docs "
         "WHERE id = 1",
            {{QStringLiteral("[\"a\",\"b\"]"), QStringLiteral("[\"Ann\"]"),
                QStringLiteral("{\"city\":\"Oslo\"}"), QStringLiteral("[{\"city\":\"Oslo\"}]"),
                QStringLiteral("NULL")}}},
        {"SELECT id FROM docs WHERE json_exists(doc, '$.addr.city') OR json_exists(bin, '$.age') ORDER BY id",
            {{QStringLiteral("1")}, {QStringLiteral("2")}}},
        {"SELECT count(*) FROM docs WHERE doc IS NOT JSON OR bin IS JSON", one(QStringLiteral("1"))},
        {"SELECT json_value('{\"s\":\"a\\\"b\",\"n\":\"12\",\"t\":true}', '$.s'), "
         "json_value('{\"n\":\"12\"}', '$.n' "
         "RETURNING NUMBER) + 1, nvl(to_char(json_value('{\"t\":true}', '$.t' RETURNING NUMBER)), 'none') "
         "FROM dual",
            {{QStringLiteral("a\"b"), QStringLiteral("13"), QStringLiteral("none")}}},
        // Not JSON: NULL by default.
        {"SELECT nvl(json_value('{bad', '$.a'), 'none') FROM dual", one(QStringLiteral("none"))},
        {"SELECT json_object('a' VALUE 1, 'b' : 'x', KEY 'c' VALUE json_array(1, NULL, 'z')) FROM dual",
            one(QStringLiteral("{\"a\":1,\"b\":\"x\",\"c\":[1,\"z\"]}"))},
        {"SELECT json_array(1, NULL, 'q' NULL ON NULL) FROM dual", one(QStringLiteral("[1,null,\"q\"]"))},
        {"SELECT json_arrayagg(ename) FROM emp WHERE deptno = 10",
            one(QStringLiteral("[\"CLARK\",\"KING\",\"MILLER\"]"))},
        {"SELECT json_objectagg(ename VALUE sal) FROM emp WHERE deptno = 10",
            one(QStringLiteral("{\"CLARK\":2450,\"KING\":5000,\"MILLER\":1300}"))},
        {"SELECT json_arrayagg(comm) FROM emp WHERE deptno = 10", one(QStringLiteral("NULL"))},
        {"SELECT d.id, j.line, j.tag, j.has_city FROM docs d, JSON_TABLE(d.doc, '$.tags[*]' COLUMNS (line "
         "FOR ORDINALITY, "
         "tag VARCHAR2(5) PATH '$', has_city VARCHAR2(5) EXISTS PATH '$.city')) j ORDER BY 1, 2",
            {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("false")},
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("false")}}},
        {"SELECT j.name, j.age, j.addr FROM docs d, JSON_TABLE(d.doc, '$' COLUMNS (name VARCHAR2(10) PATH "
         "'$.name', age NUMBER PATH "
         "'$.age', addr VARCHAR2(50) FORMAT JSON PATH '$.addr')) j WHERE d.id = 1",
            {{QStringLiteral("Ann"), QStringLiteral("42"), QStringLiteral("{\"city\":\"Oslo\"}")}}},
        {"SELECT sum(n) FROM JSON_TABLE('[1, 2, 3.5]', '$[*]' COLUMNS (n NUMBER PATH '$'))",
            one(QStringLiteral("6.5"))},
        // ORDER BY inside the aggregate; ABSENT ON NULL (JSON_ARRAYAGG's default) and NULL ON NULL.
        {"SELECT json_arrayagg(ename ORDER BY ename DESC), json_arrayagg(comm ORDER BY empno NULL ON NULL) "
         "FROM "
         "emp WHERE deptno = 30 AND empno < 7700",
            {{QStringLiteral("[\"WARD\",\"MARTIN\",\"BLAKE\",\"ALLEN\"]"),
                QStringLiteral("[300,500,1400,null]")}}},
        {"SELECT json_arrayagg(comm ORDER BY empno), json_arrayagg(comm NULL ON NULL) FROM emp WHERE deptno "
         "= 30",
            {{QStringLiteral("[300,500,1400,0]"), QStringLiteral("[300,500,1400,null,0,null]")}}},
        {"SELECT json_object('d' VALUE json_arrayagg(ename ORDER BY sal)) FROM emp WHERE deptno = 10",
            one(QStringLiteral("{\"d\":[\"MILLER\",\"CLARK\",\"KING\"]}"))},
        {"SELECT json_object('a' VALUE NULL, 'b' VALUE 1 ABSENT ON NULL), json_object('a' VALUE NULL, 'b' "
         "VALUE "
         "json_array(1, 2) NULL ON NULL), json_object('a' VALUE NULL) FROM dual",
            {{QStringLiteral("{\"b\":1}"), QStringLiteral("{\"a\":null,\"b\":[1,2]}"),
                QStringLiteral("{\"a\":null}")}}},
        {"SELECT json_objectagg(ename VALUE comm ABSENT ON NULL), json_objectagg(ename VALUE comm) FROM emp "
         "WHERE "
         "deptno = 30 AND empno < 7700",
            {{QStringLiteral("{\"ALLEN\":300,\"WARD\":500,\"MARTIN\":1400}"),
                QStringLiteral("{\"ALLEN\":300,\"WARD\":500,\"MARTIN\":1400,\"BLAKE\":null}")}}},
        // NESTED PATH: a parent without nested rows keeps its row, with NULL nested columns.
        {"SELECT j.* FROM JSON_TABLE('{\"orders\":[{\"id\":1,\"items\":[{\"sku\":\"a\",\"q\":2},"
         "{\"sku\":\"b\"}]},{\"id\":2,\"items\":[]}]}', '$.orders[*]' COLUMNS (rn FOR ORDINALITY, id NUMBER "
         "PATH '$.id', NESTED PATH '$.items[*]' COLUMNS (n FOR ORDINALITY, sku VARCHAR2(5) PATH '$.sku', q "
         "NUMBER "
         "PATH '$.q', has_q VARCHAR2(5) EXISTS PATH '$.q'))) j",
            {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("a"),
                 QStringLiteral("2"), QStringLiteral("true")},
                {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("b"),
                    QStringLiteral("NULL"), QStringLiteral("false")},
                {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                    QStringLiteral("NULL"), QStringLiteral("NULL")}}},
        {"SELECT d.id, t.tag FROM docs d, JSON_TABLE(d.doc, '$' COLUMNS (name PATH '$.name', NESTED PATH "
         "'$.tags[*]' COLUMNS (tag VARCHAR2(5) PATH '$'))) t WHERE d.id = 1 ORDER BY 2",
            {{QStringLiteral("1"), QStringLiteral("a")}, {QStringLiteral("1"), QStringLiteral("b")}}},
        // Sibling NESTED PATHs: the union of their rows, one parent row when neither has any.
        {"SELECT id, x, xo, y FROM "
         "JSON_TABLE('[{\"id\":1,\"a\":[1,2],\"b\":[3]},{\"id\":2,\"a\":[],\"b\":[]},"
         "{\"id\":3,\"a\":[5],\"b\":[]}]', '$[*]' COLUMNS (id PATH '$.id', NESTED PATH '$.a[*]' COLUMNS (x "
         "PATH '$', xo FOR ORDINALITY), NESTED PATH '$.b[*]' COLUMNS (y PATH '$')))",
            {row({"1", "1", "1", "NULL"}), row({"1", "2", "2", "NULL"}), row({"1", "NULL", "NULL", "3"}),
                row({"2", "NULL", "NULL", "NULL"}), row({"3", "5", "1", "NULL"})}},
        {"SELECT a, b FROM JSON_TABLE('{\"a\":\"12\"}', '$' ERROR ON ERROR COLUMNS (a NUMBER PATH '$.a' "
         "ERROR "
         "ON ERROR, b PATH '$.b' ERROR ON ERROR))",
            {{QStringLiteral("12"), QStringLiteral("NULL")}}},
    };
    check(cases, std::size(cases));
    // By default a bad document or value turns into NULL; ERROR ON ERROR makes the cause visible.
    // 40441 is text that is not JSON, 40456 an object where a column wants a scalar, and 1722 the
    // text "zz" for a NUMBER column. DEFAULT ... ON ERROR is refused with 3001 both in JSON_VALUE
    // and in a JSON_TABLE column.
    const struct
    {
        const char *sql;
        int code;
    } errors[] = {
        {"SELECT json_value('{bad', '$.a' ERROR ON ERROR) FROM dual", 40441},
        {"SELECT json_value(doc, '$.a' DEFAULT 'x' ON ERROR) FROM docs", 3001},
        {"SELECT * FROM JSON_TABLE('{bad', '$' ERROR ON ERROR COLUMNS (a PATH '$.a'))", 40441},
        {"SELECT * FROM JSON_TABLE('{\"a\":{\"x\":1}}', '$' COLUMNS (a VARCHAR2(10) PATH '$.a' ERROR ON "
         "ERROR))",
            40456},
        {"SELECT * FROM JSON_TABLE('{\"a\":\"zz\"}', '$' COLUMNS (a NUMBER PATH '$.a' ERROR ON ERROR))",
            1722},
        {"SELECT * FROM JSON_TABLE('{}', '$' COLUMNS (a PATH '$.a' DEFAULT 'x' ON ERROR))", 3001},
    };
    // The array has an unnamed type that checkErrors cannot take, so the loop repeats its steps:
    // trace the statement, run it, compare the code.
    for (const auto &c : errors) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code);
    }
    s->execute(QStringLiteral("DROP TABLE docs"));
}
