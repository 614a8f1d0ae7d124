// Directory objects. See OraDirectory.h.
#include "model/OraDirectory.h"

#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraSynonym.h"
#include "platform/oracle/OraSession.h"

QString DirectoryListQueryText()
{
    return QStringLiteral("select * from SYS.DBA_DIRECTORIES  order by DIRECTORY_NAME ");
}

QString DirectoryQueryText()
{
    return QStringLiteral("Select *  from DBA_DIRECTORIES WHERE DIRECTORY_NAME = :pName ");
}

bool TDBDirectory::Load()
{
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    OraQuery q(Session);
    OpenQuery(q, DirectoryQueryText(), {{QStringLiteral("pName"), Name}});
    if (q.isEmpty())
        return false;
    Name = q.text(QStringLiteral("DIRECTORY_NAME"));
    Path = q.text(QStringLiteral("DIRECTORY_PATH"));
    return true;
}

QString TDBDirectory::GetCreateScript() const
{
    return QStringLiteral("CREATE OR REPLACE DIRECTORY ") + Name + QStringLiteral(" AS ")
        + QuoteLiteral(Path);
}

QString TDBDirectory::GetStatusText() const
{
    return GetObjectStatusText(Session, QStringLiteral("SYS"), Name, QStringLiteral("DIRECTORY"));
}

int TDBDirectory::ExecuteCreate(const QString &script)
{
    return RunObjectAction(
        Session, Name, script, "strDBDirectoryCreated", "Directory %s has been created.", Name);
}

int TDBDirectory::Drop()
{
    return RunObjectAction(Session, Name, QStringLiteral("drop DIRECTORY ") + Name, "strDBDirectoryDropped",
        "Directory %s has been dropped.", Name);
}
