// Users with their roles, system privileges and quotas: the CREATE and ALTER scripts written out in
// full, and a round trip on LOCAL (a user made, scripted, dropped and made again from the script,
// the dictionary rows compared), with an alter that opens with a REVOKE and a password that holds a
// semicolon.
#include "model/OraUser.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

// An entry can stand for a role the user does not have, as Granted tells them apart. The grantee
// is copied from the user's name, so the name has to be set before this is called. The list takes
// over ownership of the entry.
void addRole(TUser &u, const char *role, bool granted, bool admin, bool isDefault)
{
    auto r = std::make_unique<Role>();
    r->Grantee = u.Name;
    r->RoleName = QString::fromLatin1(role);
    r->Granted = granted;
    r->AdminOption = admin;
    r->DefaultRole = isDefault;
    u.Roles->Add(std::move(r));
}

// Works like addRole, without a default flag, because system privileges have none.
void addPriv(TUser &u, const char *privilege, bool granted, bool admin)
{
    auto p = std::make_unique<Priv>();
    p->Grantee = u.Name;
    p->PrivilegeName = QString::fromLatin1(privilege);
    p->Granted = granted;
    p->AdminOption = admin;
    u.Privileges->Add(std::move(p));
}

// The amount counts only when unlimited is false. An amount of 0 stands for no quota.
void addQuota(TUser &u, const char *tablespace, bool unlimited, int amount, const char *unit)
{
    auto q = std::make_unique<Quota>();
    q->UserName = u.Name;
    q->TablespaceName = QString::fromLatin1(tablespace);
    q->Unlimited = unlimited;
    q->QuotaAmount = amount;
    q->QuotaUnit = QString::fromLatin1(unit);
    u.Quotas->Add(std::move(q));
}

// The common starting point. Two users made here are equal, so an alter script between them shows
// just what a test changed. The semicolon in the password has to stay inside the quotes and must
// not end the statement.
std::unique_ptr<TUser> newUser()
{
    auto u = std::make_unique<TUser>();
    u->Name = QStringLiteral("U");
    u->Password = QStringLiteral("se;cret");
    u->DefaultTablespace = QStringLiteral("USERS");
    u->AccountStatus = QStringLiteral("OPEN");
    return u;
}

TEST(UserScript, CreateGolden)
{
    auto u = newUser();
    // No temporary tablespace or profile is set, so their clauses are missing. The role and
    // privilege parts each leave a line break even when empty, which gives the breaks at the end,
    // while an empty quota part adds nothing.
    EXPECT_EQ(u->GetCreateScript(),
        QStringLiteral("CREATE USER U IDENTIFIED BY \"se;cret\"\r\nDEFAULT TABLESPACE USERS\r\nACCOUNT "
                       "UNLOCK ;\r\n\r\n\r\n"));

    addRole(*u, "CONNECT", true, false, true);
    addRole(*u, "DBA", false, true, true); // ticked options of a role not granted write nothing
    addRole(*u, "RESOURCE", true, true, true);
    addPriv(*u, "CREATE TABLE", true, true);
    addPriv(*u, "CREATE VIEW", false, true);
    addQuota(*u, "USERS", true, 10, "MB"); // unlimited wins over the amount
    addQuota(*u, "APP_DATA", false, 10, "MB");
    addQuota(*u, "APP_INDEX", false, 512, "KB");
    // In a create script a quota of 0 writes nothing, as a new user has no quota to take away.
    addQuota(*u, "SYSTEM", false, 0, "");
    u->TemporaryTablespace = QStringLiteral("TEMP");
    u->Profile = QStringLiteral("DEFAULT");
    // Any status that contains LOCKED has to give ACCOUNT LOCK, also when it is combined with an
    // expired password.
    u->AccountStatus = QStringLiteral("EXPIRED & LOCKED");
    // The DEFAULT ROLE line lists the roles that are both granted and marked as default, so DBA is
    // missing from it. Units lose their B: 10 MB becomes 10M and 512 KB becomes 512K.
    EXPECT_EQ(u->GetCreateScript(),
        QStringLiteral(
            "CREATE USER U IDENTIFIED BY \"se;cret\"\r\nDEFAULT TABLESPACE USERS\r\nTEMPORARY TABLESPACE "
            "TEMP\r\nPROFILE DEFAULT\r\nACCOUNT LOCK ;\r\n"
            "\r\nGRANT CONNECT TO U;\r\nGRANT RESOURCE TO U WITH ADMIN OPTION ;\r\nALTER USER U DEFAULT ROLE "
            "CONNECT,RESOURCE;\r\n"
            "\r\nGRANT CREATE TABLE TO U WITH ADMIN OPTION ;\r\n"
            "\r\nALTER USER U QUOTA UNLIMITED ON USERS;\r\nALTER USER U QUOTA 10M ON APP_DATA;\r\nALTER USER "
            "U "
            "QUOTA 512K ON APP_INDEX;"));

    auto loaded = newUser();
    // A user read from the dictionary has no password, so the script carries a placeholder in its
    // place, written without quotes.
    loaded->Password.clear();
    EXPECT_TRUE(
        loaded->GetCreateScript().startsWith(QStringLiteral("CREATE USER U IDENTIFIED BY <password>\r\n")));
}

TEST(UserScript, AlterGolden)
{
    // What counts is whether the account is locked, not the exact status text. LOCKED(TIMED) to
    // LOCKED is therefore no change, and just the two breaks of the empty role and privilege parts
    // remain.
    struct Case
    {
        const char *what;
        const char *oldStatus, *newStatus;
        const char *expected;
    } cases[] = {
        {"lock only", "OPEN", "LOCKED", "ALTER USER U\r\nACCOUNT LOCK ;\r\n\r\n\r\n"},
        {"unlock", "LOCKED(TIMED)", "OPEN", "ALTER USER U\r\nACCOUNT UNLOCK ;\r\n\r\n\r\n"},
        {"a timed lock kept is no change", "LOCKED(TIMED)", "LOCKED(TIMED)", "\r\n\r\n"},
        {"locked and timed-locked are both locked", "LOCKED(TIMED)", "LOCKED", "\r\n\r\n"},
    };
    for (const Case &c : cases) {
        auto before = newUser();
        auto after = newUser();
        before->AccountStatus = QString::fromLatin1(c.oldStatus);
        after->AccountStatus = QString::fromLatin1(c.newStatus);
        // Empty, as after a load, so the script has no IDENTIFIED BY and the account clause stands
        // alone.
        after->Password.clear();
        EXPECT_EQ(after->GetAlterScript(*before), QString::fromLatin1(c.expected)) << c.what;
    }

    // A revoked role, a new default role and a revoked privilege; a role the user keeps is left.
    auto before = newUser();
    addRole(*before, "CONNECT", true, false, true);
    addRole(*before, "RESOURCE", true, false, true);
    addPriv(*before, "CREATE TABLE", true, false);
    auto after = newUser();
    after->Password = QStringLiteral("new pw");
    after->DefaultTablespace = QStringLiteral("APP_DATA");
    // A revoke shows as an entry that is still in the list but no longer granted. RESOURCE is the
    // same on both sides and gets no GRANT, yet it returns in the DEFAULT ROLE line, because that
    // statement replaces the whole set.
    addRole(*after, "CONNECT", false, false, false);
    addRole(*after, "RESOURCE", true, false, true);
    addRole(*after, "APP_READER", true, false, true);
    addPriv(*after, "CREATE TABLE", false, false);
    addPriv(*after, "CREATE VIEW", true, false);
    addQuota(*after, "APP_DATA", false, 5, "MB");
    addQuota(*before, "USERS", true, 0, ""); // given up in the edit
    addQuota(*before, "APP_DATA", false, 2, "MB");
    // Unlike in a create script, 0 is written here, because the old state had a quota on USERS
    // that must be taken away.
    addQuota(*after, "USERS", false, 0, "");
    // Password and tablespace share one ALTER USER, and the unchanged account status adds no
    // clause. In the role and privilege parts the revoke comes before the grants.
    EXPECT_EQ(after->GetAlterScript(*before),
        QStringLiteral("ALTER USER U\r\n IDENTIFIED BY \"new pw\"\r\nDEFAULT TABLESPACE APP_DATA;\r\n"
                       "\r\nREVOKE CONNECT FROM U;\r\nGRANT APP_READER TO U;\r\nALTER USER U DEFAULT ROLE "
                       "RESOURCE,APP_READER;\r\n"
                       "\r\nREVOKE CREATE TABLE FROM U;\r\nGRANT CREATE VIEW TO U;\r\n"
                       "\r\nALTER USER U QUOTA 5M ON APP_DATA;\r\nALTER USER U QUOTA 0 ON USERS;"));
}

class UserDb : public ModelTestDb
{
};

TEST_F(UserDb, RoundTripThroughTheDictionary)
{
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    // APP_READER is granted but left out of the default roles, and APP_WRITER has the admin
    // option, so the comparison covers both flags. APP_DATA is unlimited and USERS limited to
    // cover both kinds of quota.
    ASSERT_EQ(run(QStringLiteral(
                      "CREATE USER RT_U IDENTIFIED BY \"Pw;1\" DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE "
                      "TEMP QUOTA 10M ON USERS QUOTA UNLIMITED ON APP_DATA ACCOUNT LOCK;\n"
                      "GRANT CONNECT, APP_READER TO RT_U;\n"
                      "GRANT APP_WRITER TO RT_U WITH ADMIN OPTION;\n"
                      "ALTER USER RT_U DEFAULT ROLE CONNECT, APP_WRITER;\n"
                      "GRANT CREATE TABLE TO RT_U WITH ADMIN OPTION;\n"
                      "GRANT CREATE SEQUENCE TO RT_U;"),
                  system.get()),
        QString());
    // The places are used below: 0 is the user's own row and 1 its roles. An empty result for 0 is
    // how the test sees that the user does not exist.
    const QStringList queries = {
        QStringLiteral(
            "select default_tablespace, temporary_tablespace, profile, account_status from dba_users where "
            "username = 'RT_U'"),
        QStringLiteral(
            "select granted_role, admin_option, default_role from dba_role_privs where grantee = 'RT_U' "
            "order by 1"),
        QStringLiteral("select privilege, admin_option from dba_sys_privs where grantee = 'RT_U' order by 1"),
        QStringLiteral(
            "select tablespace_name, max_bytes from dba_ts_quotas where username = 'RT_U' order by 1"),
    };
    std::vector<QStringList> before;
    for (const QString &q : queries)
        before.push_back(rows(q, system.get()));
    ASSERT_EQ(before[1].size(), 3);

    TUser u;
    u.Session = system.get();
    u.Name = QStringLiteral("RT_U");
    ASSERT_TRUE(u.Load());
    EXPECT_TRUE(u.Password.isEmpty());
    // Count covers the three granted roles. The full list for a grid is in Rows, checked further
    // down.
    EXPECT_EQ(u.Roles->Count(), 3);
    EXPECT_EQ(u.Privileges->Count(), 2);
    EXPECT_EQ(u.Quotas->Count(), 2);
    EXPECT_GT(u.Roles->Rows->recordCount(), 3); // every role, granted or not
    QString script = u.GetCreateScript();
    // Asserted, because the next steps rely on this script failing when it is run.
    ASSERT_TRUE(script.contains(TUser::PasswordPlaceholder())) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("ALTER USER RT_U QUOTA 10M ON USERS;")))
        << script.toStdString();

    // Clears the collected messages, so that an error shown on failure belongs to the drop.
    ui.clear();
    EXPECT_EQ(u.Drop(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rows(queries[0], system.get()).isEmpty());
    // Run as it stands, the placeholder fails and makes no user.
    EXPECT_EQ(u.ExecuteCreate(script), 0);
    EXPECT_TRUE(rows(queries[0], system.get()).isEmpty());
    // The object still holds all it loaded, although the user is dropped, so filling in the
    // password is enough for a complete script.
    u.Password = QStringLiteral("Pw;1");
    script = u.GetCreateScript();
    ui.clear();
    EXPECT_EQ(u.ExecuteCreate(script), 1)
        << script.toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.infos, QStringList(QStringLiteral("User RT_U has been created.")));
    // Compares all four results with those from before the drop. None of them shows the password,
    // which the logon below tests.
    for (qsizetype i = 0; i < queries.size(); ++i)
        EXPECT_EQ(rows(queries[i], system.get()), before[std::size_t(i)]) << queries[i].toStdString();
    // The user came back locked, as it was made, and a locked account cannot log on.
    ASSERT_EQ(run(QStringLiteral("ALTER USER RT_U ACCOUNT UNLOCK;"), system.get()), QString());
    // Succeeds only if the password, semicolon included, passed through the script unchanged.
    EXPECT_NO_THROW(connect(QStringLiteral("RT_U"), QStringLiteral("Pw;1")));

    // An alter that opens with a REVOKE runs statement by statement.
    TUser edited;
    edited.Session = system.get();
    edited.Name = QStringLiteral("RT_U");
    ASSERT_TRUE(edited.Load());
    // Loaded separately, because the edit below changes the role entry in place and the old state
    // must stay untouched.
    TUser old;
    old.Session = system.get();
    old.Name = QStringLiteral("RT_U");
    ASSERT_TRUE(old.Load());
    const int reader = edited.Roles->IndexOf(QStringLiteral("APP_READER"));
    // IndexOf must have found the role, since the result is used as an index on the next line.
    ASSERT_GE(reader, 0);
    edited.Roles->Items(reader)->Granted = false;
    // Here the quota entries are gone, not set to 0. GetAlterScript must find them in the old
    // state to write their QUOTA 0 statements.
    edited.Quotas->Clear();
    const QString alter = edited.GetAlterScript(old);
    // Nothing of the user itself changed, so there is no ALTER USER head and the text starts with
    // the break of the role part.
    EXPECT_TRUE(alter.startsWith(QStringLiteral("\r\nREVOKE APP_READER FROM RT_U;"))) << alter.toStdString();
    ui.clear();
    EXPECT_EQ(edited.ExecuteAlter(alter), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.infos, QStringList(QStringLiteral("User RT_U has been altered.")));
    // Three roles were granted and one is revoked, which leaves two.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from dba_role_privs where grantee = 'RT_U'"), system.get()),
        QStringLiteral("2"));
    // The quotas the edited user no longer has are taken away, not left as they were.
    EXPECT_EQ(value(QStringLiteral("select count(*) from dba_ts_quotas where username = 'RT_U' and "
                                   "max_bytes <> 0"),
                  system.get()),
        QStringLiteral("0"))
        << alter.toStdString();

    // The password is written between double quotes, so a quote inside would end it early.
    // ExecuteAlter must return 0 and give exactly this one message.
    edited.Password = QStringLiteral("bad\"pw");
    ui.clear();
    EXPECT_EQ(edited.ExecuteAlter(edited.GetAlterScript(old)), 0);
    EXPECT_EQ(ui.errors, QStringList(QStringLiteral("A password cannot contain a double quote (\").")));
    // The failed alter left the user in place. The object made at the start can still drop it,
    // since its session and name are unchanged.
    EXPECT_EQ(u.Drop(), 1);
    // Has neither a session nor a name, so both calls must return their failure values without
    // needing a connection.
    TUser none;
    EXPECT_FALSE(none.Load());
    EXPECT_EQ(none.Drop(), 0);
}

} // namespace
