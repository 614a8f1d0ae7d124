// velmora-cli: Velmora's core on the command line.
#include "app/CliCommands.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args);
}
