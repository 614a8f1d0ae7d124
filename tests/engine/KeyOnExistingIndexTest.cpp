// A primary or unique key added to a table that already has a unique index on the key's
// columns, as every generated table script does (the index first, then the constraint).
#include "engine/LocalTestDb.h"

#include "common/TestSupport.h"

namespace {

class KeyOnExistingIndex : public LocalTestDb
{
};

TEST_F(KeyOnExistingIndex, ConstraintTakesTheIndexOfTheSameName)
{
    auto s = connect();
    s->execute(QStringLiteral("create table ki_t (id number(6) not null, v varchar2(20))"));
    s->execute(QStringLiteral("create unique index ki_t_pk on ki_t (id)"));
    s->execute(QStringLiteral("create index ki_t_uk on ki_t (v)"));
    s->execute(QStringLiteral("insert into ki_t values (1, 'a')"));
    EXPECT_EQ(
        errorCode(*s, QStringLiteral("alter table ki_t add constraint ki_t_pk primary key (id) using index")),
        0);
    EXPECT_EQ(errorCode(*s, QStringLiteral("alter table ki_t add constraint ki_t_uk unique (v)")), 0);
    // One index each, as before, and the keys hold.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral(
                "select index_name, uniqueness from user_indexes where table_name = 'KI_T' order by 1")),
        (QList<QStringList> {{QStringLiteral("KI_T_PK"), QStringLiteral("UNIQUE")},
            {QStringLiteral("KI_T_UK"), QStringLiteral("NONUNIQUE")}}));
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into ki_t values (1, 'b')")), 1);
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into ki_t values (2, 'a')")), 1);
    EXPECT_EQ(errorCode(*s, QStringLiteral("insert into ki_t values (2, 'b')")), 0);
}

TEST_F(KeyOnExistingIndex, DuplicateRowsStillFailTheKey)
{
    auto s = connect();
    s->execute(QStringLiteral("create table ki_d (id number)"));
    s->execute(QStringLiteral("create index ki_d_pk on ki_d (id)"));
    s->execute(QStringLiteral("insert into ki_d values (1)"));
    s->execute(QStringLiteral("insert into ki_d values (1)"));
    EXPECT_EQ(
        errorCode(*s, QStringLiteral("alter table ki_d add constraint ki_d_pk primary key (id)")), 2437);
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from user_constraints where table_name = 'KI_D'")),
        QStringLiteral("0"));
    EXPECT_EQ(value(*s, QStringLiteral("select count(*) from user_indexes where table_name = 'KI_D'")),
        QStringLiteral("1"));
}

} // namespace
