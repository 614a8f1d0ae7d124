// What the dictionary tells about a table's organisation: the key index of an index-organized
// table (threshold and INCLUDING column), the files of an external table, and the freelist
// statistics columns of the table views.
#include "engine/LocalTestDb.h"

#include "common/TestSupport.h"

namespace {

// Each test creates or reuses tables in a session from connect(), queries the dictionary views and
// compares the whole result with a literal list of text rows. Row order and the spelling of nulls
// are therefore part of what is checked. Where a null matters, the query itself turns it into '-',
// which keeps it apart from a real 0.
class TableDictionary : public LocalTestDb
{
};

// TD_IOT names neither a threshold nor an INCLUDING column, so its key index shows the default 50
// and a null. TD_IOT_B, a second index on the same table, shows null for both: the values belong
// to the key index alone.
TEST_F(TableDictionary, KeyIndexOfAnIndexOrganizedTable)
{
    auto s = connect();
    s->execute(QStringLiteral("create table td_iot (a number, b varchar2(10), c varchar2(10), constraint "
                              "td_iot_pk primary key (a)) "
                              "organization index"));
    s->execute(QStringLiteral("create index td_iot_b on td_iot (b)"));
    // The list is exact, so one more index on EMP or EMP_SKILLS in the seed data changes this
    // result.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral(
                "select index_name, nvl(to_char(pct_threshold), '-'), nvl(to_char(include_column), '-') "
                "from user_indexes where table_name in ('EMP_SKILLS', 'TD_IOT', 'EMP') order by 1")),
        (QList<QStringList> {{QStringLiteral("EMP_JOB_BIX"), QStringLiteral("-"), QStringLiteral("-")},
            {QStringLiteral("EMP_SKILLS_PK"), QStringLiteral("20"), QStringLiteral("3")},
            {QStringLiteral("EMP_UPPER_ENAME_IX"), QStringLiteral("-"), QStringLiteral("-")},
            {QStringLiteral("PK_EMP"), QStringLiteral("-"), QStringLiteral("-")},
            {QStringLiteral("TD_IOT_B"), QStringLiteral("-"), QStringLiteral("-")},
            {QStringLiteral("TD_IOT_PK"), QStringLiteral("50"), QStringLiteral("-")}}));
}

// 'two.csv' names its own directory, while the files on either side of it fall back to the default
// directory.
TEST_F(TableDictionary, FilesOfAnExternalTable)
{
    auto s = connect();
    s->execute(QStringLiteral(
        "create table td_ext (a number) organization external (type oracle_loader default directory "
        "data_pump_dir access parameters (records delimited by newline) "
        "location ('one.csv', app_export_dir:'two.csv',  'three.csv'))"));
    // The sort is by table name alone, so the three TD_EXT rows are expected in the order of the
    // LOCATION clause.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral(
                "select table_name, location, directory_owner, directory_name from user_external_locations "
                "order by table_name")),
        (QList<QStringList> {{QStringLiteral("EMP_LOAD"), QStringLiteral("emp_load.csv"),
                                 QStringLiteral("SYS"), QStringLiteral("DATA_PUMP_DIR")},
            {QStringLiteral("TD_EXT"), QStringLiteral("one.csv"), QStringLiteral("SYS"),
                QStringLiteral("DATA_PUMP_DIR")},
            {QStringLiteral("TD_EXT"), QStringLiteral("two.csv"), QStringLiteral("SYS"),
                QStringLiteral("APP_EXPORT_DIR")},
            {QStringLiteral("TD_EXT"), QStringLiteral("three.csv"), QStringLiteral("SYS"),
                QStringLiteral("DATA_PUMP_DIR")}}));
    // Other users see the rows of the tables they may see, as ALL_ views do.
    auto hr = connect(QStringLiteral("HR"), QStringLiteral("HR"));
    EXPECT_EQ(value(*hr, QStringLiteral("select count(*) from all_external_locations where owner = 'SCOTT'")),
        QStringLiteral("0"));
}

// The table name is not selected: BONUS sorts before EMP, so the nulls are BONUS's and the zeros
// EMP's.
TEST_F(TableDictionary, FreelistStatisticsColumns)
{
    auto s = connect();
    EXPECT_EQ(
        rows(*s,
            QStringLiteral(
                "select nvl(to_char(avg_space_freelist_blocks), '-'), nvl(to_char(num_freelist_blocks), '-') "
                "from all_all_tables where owner = 'SCOTT' and table_name in ('EMP', 'BONUS') order by "
                "table_name")),
        (QList<QStringList> {
            {QStringLiteral("-"), QStringLiteral("-")}, {QStringLiteral("0"), QStringLiteral("0")}}));
}

} // namespace
