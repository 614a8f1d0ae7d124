// libFuzzer target for the LOCAL instance's PL/SQL front end. The input, read as UTF-8 text, is
// compiled as an anonymous block, as a stored subprogram without a catalog, and as the body of a
// procedure and of an object type the way CREATE lists its errors (going on past each): the
// answer to a malformed unit is a message with its PLS- error; any exception, a crash or a
// sanitizer report is a finding.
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
    engine::plsql::ParseOptions listing;
    listing.storedName = [](const QString &name) { return name.size() % 2 == 0; };
    engine::plsql::compileStoredUnit(QStringLiteral("PROCEDURE"),
        QStringLiteral("PROCEDURE fz IS\n  n NUMBER;\nBEGIN\n") + text + QStringLiteral("\nEND;"), QString(),
        listing);
    auto self = std::make_shared<engine::plsql::TypeSpec>();
    self->kind = engine::plsql::TypeSpec::Record;
    self->objectType = true;
    self->fieldNames << QStringLiteral("X");
    self->fieldTypes.push_back(std::make_shared<engine::plsql::TypeSpec>());
    try {
        engine::plsql::parseTypeBody(self,
            QStringLiteral("TYPE BODY fz AS MEMBER PROCEDURE p IS BEGIN\n") + text
                + QStringLiteral("\nEND; END;"),
            listing);
    } catch (const engine::plsql::CompileError &) { }
    return 0;
}
