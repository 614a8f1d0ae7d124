// Privileges on single columns and the object privileges beyond the classic seven: what GRANT
// and REVOKE record in the dictionary and what the grantee may then do.
#include "LocalTestDb.h"

#include <gtest/gtest.h>

namespace {

// Grants are made in scott's session and tried out in hr's, so the tests need two live sessions.
// The fixture's contract is that a table named colgrant_t exists when a test ends, whatever the
// test did to it in between.
class ColumnPrivileges : public LocalTestDb
{
protected:
    void SetUp() override
    {
        scott = connect();
        hr = connect(QStringLiteral("HR"), QStringLiteral("HR"));
        scott->execute(QStringLiteral("create table colgrant_t (id number primary key, name varchar2(20), "
                                      "sal number, note varchar2(20))"));
        scott->execute(QStringLiteral("insert into colgrant_t values (1, 'a', 10, null)"));
        // The row is committed so that hr, a session of its own, finds it and no open transaction
        // of scott holds it.
        scott->execute(QStringLiteral("commit"));
    }
    // The drop goes by the fixed name, so a test that renames or drops the table has to bring the
    // name back.
    void TearDown() override { scott->execute(QStringLiteral("drop table colgrant_t")); }
    std::unique_ptr<LocalSession> scott, hr;
};

TEST_F(ColumnPrivileges, ColumnGrantIsKeptPerColumnAndNeverWidensToTheTable)
{
    // A column list belongs to the privilege just before it: UPDATE yields two dictionary rows and
    // REFERENCES one, which with the two of the next INSERT grant makes the five counted below.
    scott->execute(QStringLiteral("grant update (name, sal), references (id) on colgrant_t to hr"));
    // The grant option covers this statement's two columns alone; the rows of the grant above stay
    // GRANTABLE = NO.
    scott->execute(QStringLiteral("grant insert (id, name) on colgrant_t to hr with grant option"));
    EXPECT_EQ(
        rows(*scott,
            QStringLiteral("select grantor, grantee, table_schema, column_name, privilege, grantable from "
                           "all_col_privs where table_name = 'COLGRANT_T' order by privilege, column_name")),
        (QList<QStringList> {{"SCOTT", "HR", "SCOTT", "ID", "INSERT", "YES"},
            {"SCOTT", "HR", "SCOTT", "NAME", "INSERT", "YES"},
            {"SCOTT", "HR", "SCOTT", "ID", "REFERENCES", "NO"},
            {"SCOTT", "HR", "SCOTT", "NAME", "UPDATE", "NO"},
            {"SCOTT", "HR", "SCOTT", "SAL", "UPDATE", "NO"}}));
    // A row here would mean that a column grant had been recorded as a grant on the whole table.
    EXPECT_EQ(
        value(*scott, QStringLiteral("select count(*) from all_tab_privs where table_name = 'COLGRANT_T'")),
        QStringLiteral("0"));
    // The grantee reads them as received, the owner as made.
    EXPECT_EQ(
        value(*hr, QStringLiteral("select count(*) from user_col_privs where table_name = 'COLGRANT_T'")),
        QStringLiteral("5"));
    EXPECT_EQ(
        value(*hr, QStringLiteral("select count(*) from all_col_privs_recd where table_name = 'COLGRANT_T'")),
        QStringLiteral("5"));
    EXPECT_EQ(value(*scott,
                  QStringLiteral("select count(*) from all_col_privs_made where table_name = 'COLGRANT_T'")),
        QStringLiteral("5"));
    // The DBA view spans the schemas, hence the filters on owner and grantee.
    auto system = connect(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    EXPECT_EQ(value(*system,
                  QStringLiteral("select count(*) from dba_col_privs where owner = 'SCOTT' and table_name = "
                                 "'COLGRANT_T' and grantee = 'HR'")),
        QStringLiteral("5"));
}

TEST_F(ColumnPrivileges, GranteeChangesOnlyTheColumnsGranted)
{
    // SELECT takes no column list and so covers the whole table; it also lets hr read sal in the
    // expression sal + 1.
    scott->execute(QStringLiteral("grant select, update (name, sal) on colgrant_t to hr"));
    scott->execute(QStringLiteral("grant insert (id, name) on colgrant_t to hr"));
    EXPECT_EQ(errorCode(*hr, QStringLiteral("update scott.colgrant_t set name = 'b', sal = sal + 1")), 0);
    EXPECT_EQ(errorCode(*hr, QStringLiteral("update scott.colgrant_t set note = 'x'")), 1031);
    // One column outside the grant refuses the whole statement, so name stays 'b' and does not
    // become 'c'.
    EXPECT_EQ(errorCode(*hr, QStringLiteral("update scott.colgrant_t set name = 'c', note = 'x'")), 1031);
    EXPECT_EQ(errorCode(*hr, QStringLiteral("insert into scott.colgrant_t (id, name) values (2, 'b')")), 0);
    // Column lists are kept per privilege: sal may be updated by hr but not inserted.
    EXPECT_EQ(errorCode(*hr, QStringLiteral("insert into scott.colgrant_t (id, sal) values (3, 1)")), 1031);
    // Without a column list the insert writes all four columns, and sal and note are not granted
    // for INSERT.
    EXPECT_EQ(errorCode(*hr, QStringLiteral("insert into scott.colgrant_t values (4, 'd', 1, null)")), 1031);
    EXPECT_EQ(errorCode(*hr, QStringLiteral("delete from scott.colgrant_t")), 1031);
    hr->execute(QStringLiteral("commit"));
    // Row 1 went from 'a', 10 to 'b', 11; row 2 has NULL in the columns its insert left out.
    // Nothing of the refused statements shows.
    EXPECT_EQ(rows(*scott, QStringLiteral("select id, name, sal, note from colgrant_t order by id")),
        (QList<QStringList> {{"1", "b", "11", "NULL"}, {"2", "b", "NULL", "NULL"}}));
}

// REFERENCES without a column list points at the parent's primary key, so id is the column whose
// privilege counts. The same statement is tried with no grant, with a grant on the wrong column
// and with the right one.
TEST_F(ColumnPrivileges, ForeignKeyNeedsReferencesOnTheKeyColumns)
{
    EXPECT_EQ(
        errorCode(*hr, QStringLiteral("create table colgrant_child (p number references scott.colgrant_t)")),
        1031);
    scott->execute(QStringLiteral("grant references (name) on colgrant_t to hr"));
    EXPECT_EQ(
        errorCode(*hr, QStringLiteral("create table colgrant_child (p number references scott.colgrant_t)")),
        1031);
    scott->execute(QStringLiteral("grant references (id) on colgrant_t to hr"));
    EXPECT_EQ(
        errorCode(*hr, QStringLiteral("create table colgrant_child (p number references scott.colgrant_t)")),
        0);
    // The child goes before TearDown, since Oracle refuses to drop a table whose key a foreign key
    // still references.
    hr->execute(QStringLiteral("drop table colgrant_child"));
}

TEST_F(ColumnPrivileges, RevokeTakesThePrivilegeFromTheTableAndItsColumns)
{
    scott->execute(QStringLiteral("grant update (name) on colgrant_t to hr"));
    scott->execute(QStringLiteral("grant update, select on colgrant_t to hr"));
    // A column list is allowed when granting UPDATE but not when revoking it: the privilege is
    // taken back for the table as a whole.
    EXPECT_EQ(errorCode(*scott, QStringLiteral("revoke update (name) on colgrant_t from hr")), 1750);
    // This one statement has to clear both forms, the column grant made first and the table grant
    // made after it.
    scott->execute(QStringLiteral("revoke update on colgrant_t from hr"));
    EXPECT_EQ(
        value(*scott,
            QStringLiteral("select count(*) from all_col_privs where table_name = 'COLGRANT_T' union all "
                           "select count(*) from all_tab_privs where table_name = 'COLGRANT_T' and "
                           "privilege = 'UPDATE'")),
        QStringLiteral("0"));
    EXPECT_EQ(errorCode(*hr, QStringLiteral("update scott.colgrant_t set name = 'z'")), 1031);
    // Nothing is left to take back, which is an error and not a silent success.
    EXPECT_EQ(errorCode(*scott, QStringLiteral("revoke update on colgrant_t from hr")), 1927);
    // What the user received still goes when the table does.
    scott->execute(QStringLiteral("grant insert (id) on colgrant_t to hr"));
    scott->execute(QStringLiteral("drop table colgrant_t"));
    // The new table has the old name but must not inherit the old grants; it also gives TearDown
    // something to drop.
    scott->execute(QStringLiteral("create table colgrant_t (id number primary key)"));
    EXPECT_EQ(
        value(*scott, QStringLiteral("select count(*) from all_col_privs where table_name = 'COLGRANT_T'")),
        QStringLiteral("0"));
}

TEST_F(ColumnPrivileges, GrantsFollowRenamesAndGoWithTheirColumn)
{
    scott->execute(QStringLiteral("grant select, update (sal, note) on colgrant_t to hr"));
    scott->execute(QStringLiteral("alter table colgrant_t rename column sal to salary"));
    scott->execute(QStringLiteral("alter table colgrant_t rename to colgrant_t2"));
    // The second branch puts the privilege in the place of the column name, so 'SELECT' stands for
    // the table grant and the other two rows are columns under their new names.
    EXPECT_EQ(rows(*scott,
                  QStringLiteral(
                      "select table_name, column_name from user_col_privs order by column_name union all "
                      "select table_name, privilege from user_tab_privs where grantee = 'HR' and "
                      "table_name like 'COLGRANT%'")),
        (QList<QStringList> {{"COLGRANT_T2", "NOTE"}, {"COLGRANT_T2", "SALARY"}, {"COLGRANT_T2", "SELECT"}}));
    EXPECT_EQ(errorCode(*hr, QStringLiteral("update scott.colgrant_t2 set salary = 1")), 0);
    // The update is undone before scott alters the table, so that no open change of hr stands in
    // the way of the DDL.
    hr->execute(QStringLiteral("rollback"));
    scott->execute(QStringLiteral("alter table colgrant_t2 drop column note"));
    // Of the two UPDATE columns the dropped one took its grant along, leaving SALARY.
    EXPECT_EQ(value(*scott, QStringLiteral("select count(*) from user_col_privs")), QStringLiteral("1"));
    scott->execute(QStringLiteral("alter table colgrant_t2 rename to colgrant_t"));
}

TEST_F(ColumnPrivileges, ColumnGrantWithGrantOptionPassesOnForItsColumns)
{
    scott->execute(QStringLiteral("grant select on colgrant_t to hr"));
    scott->execute(QStringLiteral("grant update (name) on colgrant_t to hr with grant option"));
    EXPECT_EQ(errorCode(*hr, QStringLiteral("grant update (name) on scott.colgrant_t to system")), 0);
    EXPECT_EQ(errorCode(*hr, QStringLiteral("grant update (sal) on scott.colgrant_t to system")), 1031);
    // Holding the option for one column does not let hr grant the privilege on the whole table.
    EXPECT_EQ(errorCode(*hr, QStringLiteral("grant update on scott.colgrant_t to system")), 1031);
    // The grantor on record is HR, who passed the privilege on, not the owner of the table.
    EXPECT_EQ(rows(*scott,
                  QStringLiteral("select grantor, grantee, column_name from all_col_privs where table_name = "
                                 "'COLGRANT_T' and grantee = 'SYSTEM'")),
        (QList<QStringList> {{"HR", "SYSTEM", "NAME"}}));
}

TEST_F(ColumnPrivileges, WrongColumnGrantsAreRefused)
{
    struct Case
    {
        const char *sql;
        int code;
    };
    // INSERT, UPDATE and REFERENCES are the privileges that take a column list, so SELECT and
    // DELETE fail on syntax (969). The other cases name an unknown column (904), user (1917) and
    // table (942).
    const Case cases[] = {
        {"grant select (name) on colgrant_t to hr", 969},
        {"grant delete (name) on colgrant_t to hr", 969},
        {"grant update (nosuch) on colgrant_t to hr", 904},
        {"grant update (name) on colgrant_t to nosuchuser", 1917},
        {"grant update (name) on nosuch_table to hr", 942},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*scott, QString::fromLatin1(c.sql)), c.code) << c.sql;
    EXPECT_EQ(
        value(*scott, QStringLiteral("select count(*) from all_col_privs where table_name = 'COLGRANT_T'")),
        QStringLiteral("0"));
}

TEST_F(ColumnPrivileges, FurtherObjectPrivilegesAreRecorded)
{
    // Privilege names may be several words long, and ON begins both "on commit refresh" and the
    // table clause, so the list cannot be ended at the first ON.
    scott->execute(
        QStringLiteral("grant on commit refresh, query rewrite, debug, flashback, read on colgrant_t to hr"));
    EXPECT_EQ(rows(*scott,
                  QStringLiteral("select privilege from all_tab_privs where table_name = 'COLGRANT_T' and "
                                 "grantee = 'HR' order by privilege")),
        (QList<QStringList> {{"DEBUG"}, {"FLASHBACK"}, {"ON COMMIT REFRESH"}, {"QUERY REWRITE"}, {"READ"}}));
    // Five privileges less these two leave three.
    scott->execute(QStringLiteral("revoke query rewrite, read on colgrant_t from hr"));
    EXPECT_EQ(
        value(*scott, QStringLiteral("select count(*) from all_tab_privs where table_name = 'COLGRANT_T'")),
        QStringLiteral("3"));
}

} // namespace
