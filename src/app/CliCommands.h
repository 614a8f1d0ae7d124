// velmora-cli: the subcommands of the command-line client. Each takes its own arguments and
// returns the process exit status.
#pragma once

#include <QStringList>

#include <cstdio>

struct CliOutput {
    std::FILE *out = stdout;
    std::FILE *err = stderr;
};

int runCli(const QStringList &args, const CliOutput &io = {});
int runSql(const QStringList &args, const CliOutput &io);
int runDiff(const QStringList &args, const CliOutput &io);
