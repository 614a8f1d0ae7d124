// Directory objects. See OraDirectory.h.
#include "model/OraDirectory.h"

#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraSynonym.h"
#include "platform/oracle/OraSession.h"

#include <QHash>

// Loads a directory object and its grants from the DBA_ views, and writes the statements that
// recreate both. Load has to run before GetGrantScript, which works only from the Grants list
// filled there. Create and drop go through RunObjectAction, which reports the outcome.
QString DirectoryListQueryText()
{
    return QStringLiteral("select * from SYS.DBA_DIRECTORIES  order by DIRECTORY_NAME ");
}

QString DirectoryQueryText()
{
    return QStringLiteral("Select *  from DBA_DIRECTORIES WHERE DIRECTORY_NAME = :pName ");
}

TDBDirectory::TDBDirectory()
    : Grants(std::make_unique<TGrantList>())
{ }

TDBDirectory::~TDBDirectory() = default;

bool TDBDirectory::Load()
{
    // Owner must be set although the lookup uses only Name, as directory names are unique across
    // the database.
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    OraQuery q(Session);
    OpenQuery(q, DirectoryQueryText(), {{QStringLiteral("pName"), Name}});
    if (q.isEmpty())
        return false;
    Name = q.text(QStringLiteral("DIRECTORY_NAME"));
    Path = q.text(QStringLiteral("DIRECTORY_PATH"));
    // The grant list is reused between loads, so it is emptied first, and its session, owner and
    // object name must be set before its own Load runs.
    Grants->Clear();
    Grants->Session = Session;
    Grants->Owner = QStringLiteral("SYS");
    Grants->ObjectName = Name;
    Grants->Load();
    return true;
}

QString TDBDirectory::GetCreateScript() const
{
    return QStringLiteral("CREATE OR REPLACE DIRECTORY ") + Name + QStringLiteral(" AS ")
        + QuoteLiteral(Path);
}

QString TDBDirectory::GetGrantScript() const
{
    // Grantee and grant option in the order first met, each with its privileges.
    QList<QPair<QString, bool>> keys;
    // The hash keeps no order of its own, so keys records the order in which the statements are
    // written.
    QHash<QPair<QString, bool>, QStringList> privileges;
    for (int i = 0; i < Grants->Count(); ++i) {
        const Grant &g = *Grants->Items(i);
        if (g.Grantor == QLatin1String("SYS"))
            continue;
        // WITH GRANT OPTION covers a whole statement, so a grantee's privileges with and without
        // it can't share one. READ and WRITE for HR, with only WRITE grantable, give two GRANT
        // statements.
        const QPair<QString, bool> key(g.Grantee, g.Grantable == QLatin1String("YES"));
        if (!privileges.contains(key))
            keys << key;
        // The same privilege can come from several grantors; it is written once per statement.
        if (!privileges[key].contains(g.Privilege))
            privileges[key] << g.Privilege;
    }
    QString text;
    for (const auto &key : keys)
        text += QStringLiteral("GRANT ") + privileges.value(key).join(QLatin1Char(','))
            + QStringLiteral(" ON DIRECTORY ") + Name + QStringLiteral(" TO ") + key.first
            + (key.second ? QStringLiteral(" WITH GRANT OPTION;") : QStringLiteral(";")) + CRLF();
    return text;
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
