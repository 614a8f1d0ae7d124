// Everyday queries on the demo schemas, by feature group, with the rows Oracle returns; and the
// clauses LOCAL cannot carry out, refused with Oracle's error rather than read past.
#include "LocalTestDb.h"

namespace {

struct QueryCase
{
    const char *sql;
    QList<QStringList> expected;
};

QList<QStringList> one(const QString &v)
{
    return {QStringList {v}};
}

} // namespace

class EverydayQueries : public LocalTestDb
{
protected:
    void check(const QueryCase *cases, size_t n)
    {
        auto s = connect();
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(cases[i].sql);
            try {
                EXPECT_EQ(rows(*s, QString::fromLatin1(cases[i].sql)), cases[i].expected);
            } catch (const EngineError &e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
};

TEST_F(EverydayQueries, OrderedAggregates)
{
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

TEST_F(EverydayQueries, ClausesThatCannotBeCarriedOutAreRefused)
{
    auto s = connect();
    struct Case
    {
        const char *sql;
        int code;
    };
    const Case cases[] = {
        {"SELECT listagg(rpad('x', 1000, 'x'), ',') WITHIN GROUP (ORDER BY empno) FROM emp", 1489},
        {"SELECT min(sal) KEEP (DENSE_RANK FIRST ORDER BY hiredate) FROM emp", 3001},
        {"SELECT first_value(comm IGNORE NULLS) OVER (ORDER BY empno) FROM emp", 3001},
        {"SELECT first_value(comm) IGNORE NULLS OVER (ORDER BY empno) FROM emp", 3001},
        {"SELECT listagg(ename, ',', 'x') WITHIN GROUP (ORDER BY ename) FROM emp", 909},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code);
    }
}
