// The grants dialog's script on LOCAL: what the dictionary holds after "Execute", for the
// changes a DBA makes most: taking a privilege away, taking only its grant option away, and both
// with new grants to another user in the same run.
#include "ObjectPanesTestSupport.h"

#include "browser/grants/frmGrants.h"
#include "model/OraGrants.h"
#include "platform/oracle/OraError.h"

using namespace browsertest;

namespace {

// Each test gets a user of its own to grant to and an empty table, both removed afterwards.
class GrantsDialogTest : public ObjectPaneTest
{
protected:
    void SetUp() override
    {
        ObjectPaneTest::SetUp();
        ASSERT_TRUE(asSystem(QStringLiteral("create user GRANT_TAKER identified by taker")));
        ASSERT_TRUE(exec(QStringLiteral("create table GRANTED_T (id number)")));
    }
    void TearDown() override
    {
        // The results are not checked, because TearDown also runs after a SetUp that failed
        // halfway, when the table or the user may not exist.
        exec(QStringLiteral("drop table GRANTED_T"));
        asSystem(QStringLiteral("drop user GRANT_TAKER cascade"));
        ObjectPaneTest::TearDown();
    }
    // Reads the grants as they stand at the call, so the grants of a case must be made first. The
    // dialog gets a raw pointer to the list, which the caller has to keep alive.
    std::unique_ptr<TGrantList> loadGrants()
    {
        auto grants = std::make_unique<TGrantList>();
        grants->Session = browser->Session();
        grants->Owner = QStringLiteral("SCOTT");
        grants->ObjectName = QStringLiteral("GRANTED_T");
        grants->ObjectKind = 0;
        grants->Load();
        return grants;
    }
    // grantee:privilege:grantable of every grant on the table, in order.
    QStringList privileges()
    {
        OraQuery q(browser->Session());
        // Sorted by the joined text, so the expected lists must be in that order: INSERT before
        // UPDATE for the same grantee.
        q.setSQL(QStringLiteral("select grantee || ':' || privilege || ':' || grantable from all_tab_privs "
                                "where table_schema = 'SCOTT' and table_name = 'GRANTED_T' order by 1"));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.text(0);
        return out;
    }
};

TEST_F(GrantsDialogTest, TheGridsChangesReachTheDictionary)
{
    struct TCase
    {
        const char *Label;
        const char *Before; // granted before the dialog opens
        // The cell is NO for no privilege, YES for the plain one and GRANTABLE for one with the
        // grant option.
        QList<QStringList> Cells; // grantee, privilege, cell
        QStringList After;
    };
    const TCase cases[] = {
        {"the grant option taken away keeps the privilege",
            "grant select on GRANTED_T to PUBLIC with grant option", {{"PUBLIC", "SELECT", "YES"}},
            {"PUBLIC:SELECT:NO"}},
        {"a revoke first, then grants to another user", "grant select on GRANTED_T to PUBLIC",
            {{"PUBLIC", "SELECT", "NO"}, {"GRANT_TAKER", "INSERT", "YES"},
                {"GRANT_TAKER", "UPDATE", "GRANTABLE"}},
            {"GRANT_TAKER:INSERT:NO", "GRANT_TAKER:UPDATE:YES"}},
        {"the grant option given to a plain grant", "grant select on GRANTED_T to GRANT_TAKER",
            {{"GRANT_TAKER", "SELECT", "GRANTABLE"}}, {"GRANT_TAKER:SELECT:YES"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // The cases share one table, so what the last one left is revoked first. Oracle raises an
        // error when a grantee holds nothing, which is expected here and ignored.
        for (const char *who : {"PUBLIC", "GRANT_TAKER"})
            try {
                browser->Session()->executeStatement(
                    QStringLiteral("revoke all on GRANTED_T from %1").arg(QLatin1String(who)));
            } catch (const OraError &) {
                // nothing granted to that one
            }
        ASSERT_TRUE(privileges().isEmpty());
        ASSERT_TRUE(exec(QLatin1String(c.Before)));
        std::unique_ptr<TGrantList> grants = loadGrants();
        TGrantsFrm dialog(grants.get());
        for (const QStringList &cell : c.Cells)
            ASSERT_TRUE(dialog.SetCell(cell.at(0), cell.at(1), cell.at(2)));
        // Emptied so that a message found below can come from this Execute alone.
        runnerMessages.clear();
        EXPECT_TRUE(dialog.Execute());
        // The streamed text is evaluated when the expectation fails, which is when front() has a
        // message to return.
        EXPECT_TRUE(runnerMessages.empty()) << runnerMessages.front().Text.toStdString() << "\n"
                                            << dialog.DDLText().toStdString();
        // Oracle cannot revoke a grant option alone: the privilege has to be revoked and granted
        // again. PUBLIC:SELECT:NO thus shows that the second half was done too.
        EXPECT_EQ(privileges(), c.After) << dialog.DDLText().toStdString();
    }
}

} // namespace
