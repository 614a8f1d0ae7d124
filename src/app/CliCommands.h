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

class OraSession;
enum class ConnectMode;

// Writes the text as UTF-8.
void cliPut(std::FILE *f, const QString &text);
// Connects the session to USER/PASSWORD@SERVER (LOCAL when no server is given); on failure the
// server's message goes to io.err and the result is false.
bool cliConnect(OraSession &session, const QString &connectString, ConnectMode mode, const CliOutput &io);

// One part of an object name as Oracle reads it: upper case unless written in double quotes;
// false for an empty part or a stray double quote.
bool cliNamePart(const QString &part, QString &name);
// OWNER.NAME split at the dot outside double quotes; a name alone is taken (owner empty) only
// where ownerOptional.
bool cliObjectName(const QString &text, QString &owner, QString &name, bool ownerOptional);

int runSql(const QStringList &args, const CliOutput &io);
int runDiff(const QStringList &args, const CliOutput &io);
int runDdl(const QStringList &args, const CliOutput &io);
// ddl --type KIND and ddl --schema OWNER; false (nothing done) when neither is given.
bool runSchemaDdl(const QStringList &args, const CliOutput &io, int &status);
