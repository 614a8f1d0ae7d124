// Users. See OraUser.h.
#include "model/OraUser.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "platform/oracle/OraSession.h"

// Reads one account from the dictionary, writes the SQL that creates it or turns it into an edited
// copy, and runs such SQL. Load fills the plain fields first, then gives Session and the name to
// fresh role, privilege and quota lists and loads those. The script methods build text, joining
// the account's own clauses with what the three lists render. ExecuteCreate and ExecuteAlter run
// the text the caller hands them, but check the Password field first, so it must still hold the
// password written into that script.
QString UserListQueryText()
{
    return QStringLiteral("select * from sys.all_users order by username ");
}

// PUBLIC can receive grants but is no user, so ALL_USERS does not list it and the UNION adds it.
// ORDER BY 1 sorts the joined rows by their single column.
QString GranteeListQueryText()
{
    return QStringLiteral(
        "SELECT username name FROM all_users UNION SELECT 'PUBLIC' FROM DUAL ORDER BY 1 asc ");
}

QString UserQueryText()
{
    return QStringLiteral("Select * FROM dba_users WHERE USERNAME = :pName ");
}

TUser::TUser()
    : Roles(std::make_unique<TRoleList>())
    , Privileges(std::make_unique<TPrivList>())
    , Quotas(std::make_unique<TQuotaList>())
{ }

TUser::~TUser() = default;

// The name is compared exactly, so scott finds nothing when the dictionary holds SCOTT. A false
// result leaves the fields as they were, because they are written after the row is found.
bool TUser::Load()
{
    if (Name.isEmpty())
        return false;
    {
        OraQuery q(Session);
        OpenQuery(q, UserQueryText(), {{QStringLiteral("pName"), Name}});
        if (q.isEmpty())
            return false;
        Name = q.text(QStringLiteral("USERNAME"));
        UserId = q.text(QStringLiteral("USER_ID"));
        // A password typed before a reload is dropped, so GetAlterScript does not write IDENTIFIED
        // BY for it again.
        Password.clear();
        AccountStatus = q.text(QStringLiteral("ACCOUNT_STATUS"));
        LockDate = q.text(QStringLiteral("LOCK_DATE"));
        ExpiryDate = q.text(QStringLiteral("EXPIRY_DATE"));
        DefaultTablespace = q.text(QStringLiteral("DEFAULT_TABLESPACE"));
        TemporaryTablespace = q.text(QStringLiteral("TEMPORARY_TABLESPACE"));
        Created = q.text(QStringLiteral("CREATED"));
        Profile = q.text(QStringLiteral("PROFILE"));
        ConsumerGroup = q.text(QStringLiteral("INITIAL_RSRC_CONSUMER_GROUP"));
        ExternalName = q.text(QStringLiteral("EXTERNAL_NAME"));
    }
    // New lists keep the entries of an earlier Load out. Pointers taken from the old lists are
    // dead from here on.
    Roles = std::make_unique<TRoleList>();
    Privileges = std::make_unique<TPrivList>();
    Quotas = std::make_unique<TQuotaList>();
    Roles->Session = Privileges->Session = Quotas->Session = Session;
    Roles->UserName = Privileges->UserName = Quotas->UserName = Name;
    Roles->Load();
    Privileges->Load();
    Quotas->Load();
    return true;
}

bool TUser::IsLocked() const
{
    return AccountStatus.contains(QLatin1String("LOCKED"));
}

namespace {

// Nothing is escaped here: a quoted Oracle identifier cannot contain a double quote, and
// passwordAccepted refuses such a password before a script is run. Example: a b#1 becomes "a b#1".
QString quotedPassword(const QString &password)
{
    return QLatin1Char('"') + password + QLatin1Char('"');
}

} // namespace

QString TUser::GetCreateScript() const
{
    QString text = QStringLiteral("CREATE USER ") + Name + QStringLiteral(" IDENTIFIED BY ")
        + (Password.isEmpty() ? PasswordPlaceholder() : quotedPassword(Password));
    if (!DefaultTablespace.isEmpty())
        text += CRLF() + QStringLiteral("DEFAULT TABLESPACE ") + DefaultTablespace;
    if (!TemporaryTablespace.isEmpty())
        text += CRLF() + QStringLiteral("TEMPORARY TABLESPACE ") + TemporaryTablespace;
    if (!Profile.isEmpty())
        text += CRLF() + QStringLiteral("PROFILE ") + Profile;
    if (!ExpiryDate.isEmpty())
        text += CRLF() + QStringLiteral("PASSWORD EXPIRE ");
    text += CRLF() + (IsLocked() ? QStringLiteral("ACCOUNT LOCK ") : QStringLiteral("ACCOUNT UNLOCK "));
    // The semicolon ends CREATE USER before the grants and quotas, which need the user to exist.
    return text + QLatin1Char(';') + CRLF() + Roles->GetCreateScript() + CRLF()
        + Privileges->GetCreateScript() + CRLF() + Quotas->GetCreateScript();
}

QString TUser::GetAlterScript(const TUser &oldUser) const
{
    QString clauses;
    if (!Password.isEmpty())
        clauses += CRLF() + QStringLiteral(" IDENTIFIED BY ") + quotedPassword(Password);
    // An emptied field counts as unchanged. Going from USERS to DATA writes DEFAULT TABLESPACE
    // DATA, while going from USERS to blank writes nothing.
    auto changed = [&](const QString &keyword, const QString &now, const QString &before) {
        if (!now.isEmpty() && now != before)
            clauses += CRLF() + keyword + now;
    };
    changed(QStringLiteral("DEFAULT TABLESPACE "), DefaultTablespace, oldUser.DefaultTablespace);
    changed(QStringLiteral("TEMPORARY TABLESPACE "), TemporaryTablespace, oldUser.TemporaryTablespace);
    changed(QStringLiteral("PROFILE "), Profile, oldUser.Profile);
    if (!ExpiryDate.isEmpty() && ExpiryDate != oldUser.ExpiryDate)
        clauses += CRLF() + QStringLiteral("PASSWORD EXPIRE ");
    // Locked or open is what counts: LOCKED(TIMED) against LOCKED is no change.
    if (IsLocked() != oldUser.IsLocked())
        clauses
            += CRLF() + (IsLocked() ? QStringLiteral("ACCOUNT LOCK ") : QStringLiteral("ACCOUNT UNLOCK "));
    QString text;
    // ALTER USER with a name and no clause is no valid statement, so it is left out when only
    // roles, privileges or quotas differ.
    if (!clauses.isEmpty())
        text = QStringLiteral("ALTER USER ") + Name + clauses + QLatin1Char(';') + CRLF();
    return text + Roles->GetAlterScript(*oldUser.Roles) + CRLF()
        + Privileges->GetAlterScript(*oldUser.Privileges) + CRLF() + Quotas->GetAlterScript(*oldUser.Quotas);
}

QString TUser::GetStatusText() const
{
    return Name + QStringLiteral(" ( Created: ") + Created + QStringLiteral(" )");
}

std::unique_ptr<RecordTable> TUser::GetProfiles() const
{
    return QueryIntoTable(Session, SqlProfiles());
}

std::unique_ptr<RecordTable> TUser::GetTemporaryTablespaces() const
{
    return QueryIntoTable(Session, SqlTemporaryTablespaces());
}

bool TUser::passwordAccepted() const
{
    if (!Password.contains(QLatin1Char('"')))
        return true;
    ReportRunnerError(
        ObjectMessage("strUserPasswordQuote", "A password cannot contain a double quote (\")."));
    return false;
}

int TUser::ExecuteCreate(const QString &script)
{
    if (Name.isEmpty() || !passwordAccepted())
        return 0;
    return RunScriptAction(Session, Name, script, "strUserCreated", "User %s has been created.", Name);
}

int TUser::ExecuteAlter(const QString &script)
{
    if (Name.isEmpty() || !passwordAccepted())
        return 0;
    return RunScriptAction(Session, Name, script, "strUserAltered", "User %s has been altered.", Name);
}

// Without CASCADE Oracle refuses to drop a user who still owns objects, and the result is then 0.
int TUser::Drop()
{
    return RunObjectAction(
        Session, Name, QStringLiteral("drop user ") + Name, "strUserDrop", "User %s has been dropped.", Name);
}
