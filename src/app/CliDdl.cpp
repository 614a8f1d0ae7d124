// velmora-cli ddl: the complete CREATE script of one table (storage, partitions, indexes, named
// constraints, synonyms, grants and comments), as the schema browser's DDL page shows it, for a
// DBA who scripts a metadata export.
#include "app/CliCommands.h"

#include "dbaccess/Util.h"
#include "model/OraColumns.h"
#include "model/OraTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <QString>

#include <cstdio>

namespace {

QString ddlUsage()
{
    return QStringLiteral(
        "Usage: velmora-cli ddl USER/PASSWORD@SERVER OWNER.NAME\n"
        "\n"
        "Prints the CREATE script of the table OWNER.NAME on SERVER (LOCAL, LOCAL:/path/file.db, a TNS\n"
        "alias or host:port:SID): the table with its storage and partitions, its indexes, named\n"
        "constraints, synonyms, grants and comments. Names are taken in upper case unless they are\n"
        "written in double quotes (SCOTT.\"MixedTab\"; quote them for the shell). Lines end with CR LF,\n"
        "as the schema browser writes them.\n"
        "Exit status: 0, or 1 when the table does not exist or the connection could not be made.\n");
}

// One part of OWNER.NAME as Oracle reads it: upper case, unless it is written in double quotes.
// False for an empty part, or one with a double quote anywhere but around it (Oracle's names
// never hold one).
bool objectNamePart(const QString &part, QString &name)
{
    const bool quoted
        = part.size() >= 2 && part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"'));
    name = quoted ? part.mid(1, part.size() - 2) : part.toUpper();
    return !name.isEmpty() && !name.contains(QLatin1Char('"'));
}

} // namespace

bool cliNamePart(const QString &part, QString &name)
{
    return objectNamePart(part, name);
}

bool cliObjectName(const QString &text, QString &owner, QString &name, bool ownerOptional)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (text[i] == QLatin1Char('.') && !quoted)
            return objectNamePart(text.left(i), owner) && objectNamePart(text.mid(i + 1), name);
    }
    owner.clear();
    return ownerOptional && objectNamePart(text, name);
}

int runDdl(const QStringList &args, const CliOutput &io)
{
    if (int status = 0; runSchemaDdl(args, io, status))
        return status;
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        cliPut(io.out, ddlUsage());
        return 0;
    }
    QString owner, name;
    if (args.size() != 2 || !cliObjectName(args[1], owner, name, false)) {
        cliPut(io.err,
            (args.size() == 2 ? QStringLiteral("velmora-cli ddl: '%1' is not OWNER.NAME\n\n").arg(args[1])
                              : QString())
                + ddlUsage());
        return 2;
    }

    OraSession session;
    if (!cliConnect(session, args[0], ConnectMode::Normal, io))
        return 1;

    int status = 0;
    try {
        TTable table;
        table.Session = &session;
        table.Owner = owner;
        table.Name = name;
        if (!table.Load()) {
            cliPut(io.err,
                QStringLiteral("velmora-cli ddl: table %1 does not exist, or you may not see it\n")
                    .arg(QualifiedName(owner, name)));
            status = 1;
        } else {
            QString script = table.GetCreateScript();
            if (!script.endsWith(QLatin1Char('\n')))
                script += CRLF();
            cliPut(io.out, script);
        }
    } catch (const OraError &e) {
        cliPut(io.err, e.message() + QLatin1Char('\n'));
        status = 1;
    } catch (const DataSetError &e) {
        cliPut(io.err, e.message() + QLatin1Char('\n'));
        status = 1;
    }
    session.disconnect();
    return status;
}
