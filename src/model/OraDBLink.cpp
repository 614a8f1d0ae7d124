// Database links. See OraDBLink.h.
#include "model/OraDBLink.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraSynonym.h"
#include "platform/oracle/OraSession.h"

// Loads a database link from ALL_DB_LINKS, writes its CREATE and drop-and-recreate text, and runs
// create, alter and drop. Load fills the fields that the text builders and actions use, but puts a
// placeholder where the password belongs. Each action first asks mayChange whether the session can
// act on the link's owner, and only then hands its statement to RunObjectAction. Public links take
// a different keyword throughout, decided in one place by isPublicLink.
QString GetDBLinkListQuery(const QString &owner)
{
    return QStringLiteral("select * from ALL_DB_LINKS  where OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral(" order by DB_LINK ");
}

QString DBLinkQueryText()
{
    return QStringLiteral("Select *  from ALL_DB_LINKS WHERE DB_LINK = :pName   AND OWNER = :pOwner ");
}

bool TDBLink::Load()
{
    // Both parts are needed, since links of the same name can exist under different owners. On
    // false, no field has been changed.
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    OraQuery q(Session);
    OpenQuery(q, DBLinkQueryText(), {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner}});
    if (q.isEmpty())
        return false;
    Name = q.text(QStringLiteral("DB_LINK"));
    UserName = q.text(QStringLiteral("USERNAME"));
    Host = q.text(QStringLiteral("HOST"));
    Owner = q.text(QStringLiteral("OWNER"));
    Created = q.text(QStringLiteral("CREATED"));
    // Being non-empty, the placeholder makes GetCreateScript write the CONNECT TO clause for a
    // link with a user name. The real password has to replace it before the script can recreate a
    // working link.
    Password = PasswordPlaceholder();
    IsPublic = Owner == QLatin1String("PUBLIC");
    return true;
}

bool TDBLink::isPublicLink() const
{
    // Either sign is enough: the dialog can set the flag while Owner holds something else, and an
    // owner of PUBLIC counts even if Load hasn't run.
    return IsPublic || Owner == QLatin1String("PUBLIC");
}

QString TDBLink::GetCreateScript() const
{
    QString text = (isPublicLink() ? QStringLiteral("CREATE PUBLIC DATABASE LINK ")
                                   : QStringLiteral("CREATE DATABASE LINK "))
        + Name + CRLF();
    // Oracle takes user and password together, so with either one missing the whole clause is left
    // out and the link connects as the current user.
    if (!Password.isEmpty() && !UserName.isEmpty())
        text += QStringLiteral("  CONNECT TO ") + UserName + CRLF() + QStringLiteral("  IDENTIFIED BY ")
            + Password + CRLF();
    if (!Host.isEmpty())
        text += QStringLiteral("  USING ") + QuoteLiteral(Host);
    return text + QLatin1Char(';');
}

QString TDBLink::GetAlterScript() const
{
    // The drop comes first because the name must be free before the link can be created again. The
    // result is two statements, each with its own semicolon.
    return (isPublicLink() ? QStringLiteral("DROP PUBLIC DATABASE LINK ")
                           : QStringLiteral("DROP DATABASE LINK "))
        + Name + QLatin1Char(';') + CRLF() + GetCreateScript();
}

QString TDBLink::GetStatusText() const
{
    return GetObjectStatusText(Session, Owner, Name, QStringLiteral("DATABASE LINK"));
}

bool TDBLink::mayChange() const
{
    // An empty Owner or a missing Session leaves nothing to compare, so the action goes ahead.
    // Otherwise a session of SCOTT may change a link owned by scott, but one owned by HR is
    // reported and refused.
    if (Owner.isEmpty() || isPublicLink() || !Session
        || Owner.compare(Session->userName(), Qt::CaseInsensitive) == 0)
        return true;
    ReportRunnerError(ObjectMessage("strDBLinkOtherSchema",
        "Database link %s belongs to another schema: only its owner can create or drop it.",
        Owner + QLatin1Char('.') + Name));
    return false;
}

int TDBLink::ExecuteCreate(const QString &script)
{
    if (Name.isEmpty() || !mayChange())
        return 0;
    return RunObjectAction(Session, Name, script, "strDBLinkCreated", "DB Link %s has been created.", Name);
}

int TDBLink::ExecuteAlter(const QString &script)
{
    if (Name.isEmpty() || !mayChange())
        return 0;
    return RunObjectAction(Session, Name, script, "strDBLinkAltered", "DB Link %s has been altered.", Name);
}

int TDBLink::Drop()
{
    if (Name.isEmpty() || !mayChange())
        return 0;
    // A single statement without the closing semicolon that the script texts carry.
    const QString sql = isPublicLink() ? QStringLiteral("drop PUBLIC DATABASE LINK ") + Name
                                       : QStringLiteral("drop DATABASE LINK ") + Name;
    return RunObjectAction(Session, Name, sql, "strDBLinkDropped", "DB Link %s has been dropped.", Name);
}
