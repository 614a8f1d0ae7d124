// libFuzzer target for the LOCAL instance's PL/SQL front end. The input, read as UTF-8 text, is
// compiled as an anonymous block and as a stored subprogram without a catalog: the answer to a
// malformed unit is a message with its PLS- error; any exception, a crash or a sanitizer
// report is a finding.
#include "engine/plsql/PlsqlParser.h"
#include "engine/plsql/PlsqlRunner.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    engine::checkAnonymousBlock(text);
    try {
        engine::plsql::parseStoredSubprogram(text, 0, engine::plsql::ParseOptions());
    } catch (const engine::plsql::CompileError &) { }
    return 0;
}
