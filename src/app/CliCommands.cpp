#include "app/CliCommands.h"

#include <QString>

namespace {

void print(std::FILE *f, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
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
        print(args.isEmpty() ? io.err : io.out, usage());
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        print(io.out, QStringLiteral("velmora-cli %1\n").arg(QStringLiteral(VELMORA_VERSION)));
        return 0;
    }
    if (args.first() == QLatin1String("sql"))
        return runSql(args.mid(1), io);
    if (args.first() == QLatin1String("diff"))
        return runDiff(args.mid(1), io);
    print(io.err, QStringLiteral("velmora-cli: unknown command '%1'\n\n").arg(args.first()) + usage());
    return 2;
}
