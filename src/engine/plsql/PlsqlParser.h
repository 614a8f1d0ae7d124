// The PL/SQL compiler's front end: the engine's SQL tokenizer and token cursor read the text,
// this parser builds the tree of PlsqlAst.h and resolves the names of variables as it goes.
// A fault in the text is a CompileError with the line and column Oracle would point at.
#pragma once

#include "engine/plsql/PlsqlAst.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {
class LocalCatalog;
}

namespace engine::plsql {

struct CompileError
{
    SourcePos pos;
    QString text; // "PLS-00103: ..."
};

// The columns of a table or view for %TYPE and %ROWTYPE: names and types, nullopt when there
// is no such relation. Without one, such types are left open (any value).
// What a called name (a dotted path, as written) names among the stored units of the schema and
// the built-in packages, for the compile step. Unchecked where the name may stand for something
// the compiler cannot see (a synonym, an object type, another schema's object).
struct StoredCall
{
    enum Status { Unchecked, Missing, NoMember, Invalid, Found };
    Status status = Unchecked;
    QString object; // OWNER.NAME of an INVALID unit
    int component = 0; // the part of the path a package does not have (NoMember)
    // Each overload's parameters: the name and whether it has a default. None: not checked.
    std::vector<std::vector<std::pair<QString, bool>>> overloads;
};

using ColumnLookup = std::function<std::optional<std::vector<std::pair<QString, OraType>>>(
    const QString &owner, const QString &name)>;

struct ParseOptions
{
    ColumnLookup columns;
    bool trigger = false; // :NEW and :OLD are the row's
    // The names REFERENCING gave the new and the old row (:N.SAL for :NEW.SAL).
    QString newAlias = QStringLiteral("NEW");
    QString oldAlias = QStringLiteral("OLD");
    // Set, the parse lists every error it can go on from here, each with the "PL/SQL: Statement
    // ignored" or "PL/SQL: Item ignored" line Oracle writes beside it, and throws none of them; a
    // grammar error still ends the parse (and is thrown).
    std::vector<CompileError> *errors = nullptr;
    // Set, a bare name the unit calls that is no variable, no subprogram of its own and no
    // built-in must name a stored object (true when it does), else PLS-00201 at compile time.
    std::function<bool(const QString &)> storedName;
    // Set, a call of a stored unit or package member is checked at compile time: the unit and
    // member must exist (PLS-00201, PLS-00302), be valid (PLS-00905) and take the arguments
    // given (PLS-00306).
    // called is false for a name that stands bare as a value (a package's variable or constant).
    std::function<StoredCall(const QStringList &path, bool called)> storedCall;
    // A type of the schema (CREATE TYPE): an object type as a record of its attributes, a
    // collection type as a nested table or VARRAY; null when there is none.
    std::function<TypePtr(const QString &owner, const QString &name)> schemaType;
};

// Takes the row names of a trigger's REFERENCING clause ("REFERENCING NEW AS N OLD AS O", or
// the trigger's whole heading) into the options; names not given stay NEW and OLD.
void applyReferencing(const QString &text, ParseOptions &options);

// Options whose %TYPE and %ROWTYPE read the catalog; names without an owner are unitOwner's
// first (a stored unit's), then the session's.
ParseOptions catalogOptions(LocalCatalog &catalog, const QString &unitOwner);

// An anonymous block ("DECLARE ... BEGIN ... END;" or "BEGIN ... END;"). Throws CompileError.
std::shared_ptr<PlBlock> parseAnonymousBlock(const QString &source, const ParseOptions &options);

// "PROCEDURE name ... IS ... END;" or "FUNCTION ...", the text after CREATE [OR REPLACE].
std::shared_ptr<Subprogram> parseStoredSubprogram(
    const QString &source, int from, const ParseOptions &options);

// A package: its header's declarations and its body's (subprograms, and the
// initialisation section as the block's statements) in one block, whose frame is the package's
// state. bodySource may be empty (a package without a body). Throws CompileError, with
// inBody telling which text it points into.
struct PackageError
{
    CompileError error;
    bool inBody = false;
};
std::shared_ptr<PlBlock> parsePackage(
    const QString &headerSource, const QString &bodySource, const ParseOptions &options);

// An object type's body: its member and static subprograms in one block, each member taking its
// object as a first parameter SELF (selfType) and naming the object's attributes bare. Throws
// CompileError.
std::shared_ptr<PlBlock> parseTypeBody(
    const TypePtr &selfType, const QString &bodySource, const ParseOptions &options);

// The compile check of stored code (kind PROCEDURE, FUNCTION, PACKAGE or PACKAGE BODY, the
// source as ALL_SOURCE keeps it; headerSource for a body): every error it lists, in the order of
// their lines and columns; none when it compiles.
std::vector<CompileError> compileStoredUnit(
    const QString &kind, const QString &source, const QString &headerSource, const ParseOptions &options);

// Text as the compiler's messages write a line and column: "line 3, column 5:".
QString positionText(const SourcePos &pos);

} // namespace engine::plsql
