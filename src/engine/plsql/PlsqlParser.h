// The PL/SQL compiler's front end: the engine's SQL tokenizer and token cursor read the text,
// this parser builds the tree of PlsqlAst.h and resolves the names of variables as it goes.
// A fault in the text is a CompileError with the line and column Oracle would point at.
#pragma once

#include "engine/plsql/PlsqlAst.h"

#include <functional>
#include <optional>

namespace engine::plsql {

struct CompileError
{
    SourcePos pos;
    QString text; // "PLS-00103: ..."
};

// The columns of a table or view for %TYPE and %ROWTYPE: names and types, nullopt when there
// is no such relation. Without one, such types are left open (any value).
using ColumnLookup
    = std::function<std::optional<std::vector<std::pair<QString, OraType>>>(const QString &owner, const QString &name)>;

struct ParseOptions
{
    ColumnLookup columns;
    bool trigger = false; // :NEW and :OLD are the row's
    // Names declared outside the unit (a package's own declarations): looked up after the
    // unit's own scopes, frames up from its outermost block.
    const std::vector<std::pair<QString, Decl *>> *outer = nullptr;
};

// An anonymous block ("DECLARE ... BEGIN ... END;" or "BEGIN ... END;"). Throws CompileError.
std::shared_ptr<PlBlock> parseAnonymousBlock(const QString &source, const ParseOptions &options);

// "PROCEDURE name ... IS ... END;" or "FUNCTION ...", the text after CREATE [OR REPLACE].
std::shared_ptr<Subprogram> parseStoredSubprogram(const QString &source, int from, const ParseOptions &options);

// Text as the compiler's messages write a line and column: "line 3, column 5:".
QString positionText(const SourcePos &pos);

} // namespace engine::plsql
