// Runs velmora-cli's commands in the test process and captures what they print.
#pragma once

#include "app/CliCommands.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace clitest {

struct CliRun
{
    int status = 0;
    QString out, err;
};

inline CliRun Capture(const QStringList &args)
{
    char *outBuf = nullptr, *errBuf = nullptr;
    size_t outLen = 0, errLen = 0;
    std::FILE *out = open_memstream(&outBuf, &outLen);
    std::FILE *err = open_memstream(&errBuf, &errLen);
    CliRun r;
    r.status = ::runCli(args, CliOutput {out, err});
    std::fclose(out);
    std::fclose(err);
    r.out = QString::fromUtf8(outBuf, qsizetype(outLen));
    r.err = QString::fromUtf8(errBuf, qsizetype(errLen));
    std::free(outBuf);
    std::free(errBuf);
    return r;
}

} // namespace clitest
