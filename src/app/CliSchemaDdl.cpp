// velmora-cli ddl --type KIND OWNER.NAME and ddl --schema OWNER: the script of one object of any
// kind, or of a whole schema in an order that runs on an empty schema.
#include "app/CliCommands.h"

#include "dbaccess/Util.h"
#include "model/SchemaScript.h"
#include "platform/DataSet.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

namespace {

QString schemaDdlUsage()
{
    return QStringLiteral(
               "Usage: velmora-cli ddl USER/PASSWORD@SERVER --type KIND OWNER.NAME\n"
               "       velmora-cli ddl USER/PASSWORD@SERVER --schema OWNER\n"
               "\n"
               "--type prints the script of one object of KIND; users, tablespaces, rollback segments and\n"
               "directories are named without an owner. KIND is one of: ")
        + ScriptableKinds().join(QStringLiteral(", "))
        + QStringLiteral(
            " (words may be joined with '_').\n"
            "--schema prints every object of OWNER in an order that runs on an empty schema.\n"
            "Names are taken in upper case unless they are written in double quotes. Lines end with CR LF.\n"
            "Exit status: 0, 1 when the object does not exist, an object could not be read or the\n"
            "connection could not be made, 2 for arguments it cannot read.\n");
}

// These kinds belong to no schema, so runSchemaDdl hands the answer to cliObjectName along with
// the name. The comparison is case-sensitive and expects the spelling that ScriptableKind returns,
// with a blank in ROLLBACK SEGMENT.
bool needsNoOwner(const QString &kind)
{
    return kind == QLatin1String("USER") || kind == QLatin1String("TABLESPACE")
        || kind == QLatin1String("ROLLBACK SEGMENT") || kind == QLatin1String("DIRECTORY");
}

// Returns the exit status as well as printing, so a caller can assign it and leave. The reason and
// the usage go to the error stream, which keeps them out of a script redirected to a file.
int badArguments(const QString &why, const CliOutput &io)
{
    cliPut(io.err, QStringLiteral("velmora-cli ddl: ") + why + QStringLiteral("\n\n") + schemaDdlUsage());
    return 2;
}

} // namespace

// The result tells whether the arguments were meant for this form of the command, not whether it
// worked. False means that neither option was given and status is untouched, which is also the
// case for --help alone; true means that status holds the outcome.
bool runSchemaDdl(const QStringList &args, const CliOutput &io, int &status)
{
    const qsizetype typeAt = args.indexOf(QStringLiteral("--type"));
    const qsizetype schemaAt = args.indexOf(QStringLiteral("--schema"));
    if (typeAt < 0 && schemaAt < 0)
        return false;
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        cliPut(io.out, schemaDdlUsage());
        status = 0;
        return true;
    }
    QStringList rest = args;
    QString kind, owner, name;
    const bool schema = schemaAt >= 0;
    if (typeAt >= 0 && schema) {
        status = badArguments(QStringLiteral("--type and --schema do not go together"), io);
        return true;
    }
    const qsizetype at = schema ? schemaAt : typeAt;
    if (at + 1 >= rest.size()) {
        status = badArguments(
            schema ? QStringLiteral("--schema needs an owner") : QStringLiteral("--type needs a kind"), io);
        return true;
    }
    // The option and its value are cut out together, so they may stand before or after the other
    // words. With USER/PASSWORD@SERVER --type TABLE SCOTT.EMP, at is 1, value is TABLE, and rest
    // keeps the connect string at 0 and the object name at 1.
    const QString value = rest.at(at + 1);
    rest.remove(at, 2);
    if (schema) {
        if (rest.size() != 1 || !cliNamePart(value, owner)) {
            status = badArguments(QStringLiteral("--schema OWNER takes no object name"), io);
            return true;
        }
    } else {
        kind = ScriptableKind(value);
        if (kind.isEmpty()) {
            status = badArguments(QStringLiteral("'%1' is not a kind of object").arg(value), io);
            return true;
        }
        // The size test has to come first, because rest.at(1) needs a second word. The message
        // below repeats the test for the same reason.
        if (rest.size() != 2 || !cliObjectName(rest.at(1), owner, name, needsNoOwner(kind))) {
            status = badArguments(rest.size() == 2 ? QStringLiteral("'%1' is not OWNER.NAME").arg(rest.at(1))
                                                   : QStringLiteral("one object name, please"),
                io);
            return true;
        }
    }

    OraSession session;
    if (!cliConnect(session, rest.at(0), ConnectMode::Normal, io)) {
        status = 1;
        return true;
    }
    status = 0;
    try {
        QString script;
        if (schema) {
            QStringList warnings;
            script = ScriptSchema(&session, owner, &warnings);
            for (const QString &w : warnings)
                cliPut(io.err, QStringLiteral("velmora-cli ddl: left out ") + w + QLatin1Char('\n'));
            // A schema script with objects left out is still printed below, so status 1 is what
            // tells the caller that it is incomplete.
            status = warnings.isEmpty() ? 0 : 1;
        } else {
            QString error;
            if (!ScriptObject(&session, kind, owner, name, script, &error)) {
                cliPut(io.err, QStringLiteral("velmora-cli ddl: ") + error + QLatin1Char('\n'));
                status = 1;
            }
        }
        if (status == 0 || schema) {
            // An empty script stays empty, and one that ends in CR LF already passes the test for
            // LF.
            if (!script.isEmpty() && !script.endsWith(QLatin1Char('\n')))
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
    // Reached after success and after both handlers, since they set status and do not return.
    session.disconnect();
    return true;
}
