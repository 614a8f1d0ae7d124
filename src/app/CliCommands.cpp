/*
 * Picks the subcommand named by the first argument, passes it the remaining arguments and returns
 * its exit status. Help and version requests are answered here without a connection. The
 * subcommands share two helpers: one writes UTF-8 text to a stream, the other opens a session and
 * reports a failed logon. Output goes to the streams in CliOutput, so a caller can redirect it.
 */
#include "app/CliCommands.h"

#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <QString>

void cliPut(std::FILE *f, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
}

bool cliConnect(OraSession &session, const QString &connectString, ConnectMode mode, const CliOutput &io)
{
    session.setConnectString(connectString);
    session.setConnectMode(mode);
    // The server can be tested only after the connect string has been set. With none given, LOCAL
    // is filled in before connecting.
    if (session.server().isEmpty())
        session.setServer(QStringLiteral("LOCAL"));
    // Only OraError becomes a message and false; other exceptions pass to the caller.
    try {
        session.connect();
    } catch (const OraError &e) {
        cliPut(io.err, e.message() + QLatin1Char('\n'));
        return false;
    }
    return true;
}

namespace {

void print(std::FILE *f, const QString &text)
{
    cliPut(f, text);
}

QString usage()
{
    return QStringLiteral(
        "Usage: velmora-cli <command> [arguments]\n"
        "\n"
        "Velmora's command-line client: the same core as the desktop program.\n"
        "\n"
        "Commands:\n"
        "  sql USER/PASSWORD@SERVER [-f FILE | -c TEXT] [--csv] [--stop-on-error]\n"
        "              run SQL statements and PL/SQL blocks (sql --help for more)\n"
        "  ddl USER/PASSWORD@SERVER OWNER.NAME\n"
        "              print the CREATE script of a table with its indexes, constraints and grants\n"
        "  diff FILE1 FILE2 [--ignore-case] [--ignore-blanks] [-o FILE]\n"
        "              compare two text files and write the difference report\n"
        "\n"
        "Options:\n"
        "  --help      show this text\n"
        "  --version   show the version\n");
}

} // namespace

int runCli(const QStringList &args, const CliOutput &io)
{
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")
        || args.first() == QLatin1String("help")) {
        // A missing command is a usage error, so the text goes to the error stream with status 2.
        // A request for help is a success: standard output and status 0.
        print(args.isEmpty() ? io.err : io.out, usage());
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        print(io.out, QStringLiteral("velmora-cli %1\n").arg(QStringLiteral(VELMORA_VERSION)));
        return 0;
    }
    if (args.first() == QLatin1String("sql"))
        return runSql(args.mid(1), io);
    if (args.first() == QLatin1String("ddl"))
        return runDdl(args.mid(1), io);
    if (args.first() == QLatin1String("diff"))
        return runDiff(args.mid(1), io);
    print(io.err, QStringLiteral("velmora-cli: unknown command '%1'\n\n").arg(args.first()) + usage());
    return 2;
}
