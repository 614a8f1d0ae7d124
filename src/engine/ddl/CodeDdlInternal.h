// What the units of stored code, object types, triggers and clusters share behind CodeDdl.h:
// the statement's text with its tokens (read with sql/TokenCursor), the catalog helpers every
// kind of object uses, and the shapes the analysis of stored source fills in.
// CodeDdl.cpp parses the statements and routes them; StoredCodeDdl.cpp analyses and stores
// procedures, functions and packages; TypeDdl.cpp, TriggerDdl.cpp and ClusterDdl.cpp add what is
// particular to their kind.
#pragma once

#include "engine/core/EngineError.h"
#include "engine/ddl/CodeDdl.h"
#include "engine/sql/SqlLexer.h"
#include "engine/sql/TokenCursor.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <vector>

struct sqlite3;

namespace engine {

class LocalCatalog;
struct SessionEnv;

namespace codeddl {

// ---------------------------------------------------------------- tokens

// A text and its tokens, which point into it: never copied.
struct Lexed
{
    QString text;
    TokenList list;
    explicit Lexed(const QString &sql)
        : text(sql)
        , list(lex(text))
    { }
    Lexed(const Lexed &) = delete;
    Lexed &operator=(const Lexed &) = delete;
    const std::vector<Token> &tokens() const { return list.tokens; }

private:
    static TokenList lex(QString &text);
};

// owner.name or name at the cursor; owner is empty without one.
void ownerAndName(TokenCursor &c, QString &owner, QString &name);

// The kind word(s) at the cursor: "PACKAGE BODY", "TYPE BODY" or the single word.
QString codeKind(TokenCursor &c);

// Tokens [from, to) as one type text: "NUMBER(7,2)", "VARCHAR2(30 BYTE)", "SCOTT.EMP.SAL%TYPE".
QString joinTokens(const std::vector<Token> &t, size_t from, size_t to);

// Skips tokens to the first of the stop conditions at parenthesis depth 0; returns false at the end.
template<typename Stop>
bool skipTo(TokenCursor &c, Stop isStop)
{
    int depth = 0;
    while (!c.atEnd()) {
        if (depth == 0 && isStop(c))
            return true;
        if (c.op("("))
            ++depth;
        else if (c.op(")"))
            --depth;
        if (depth < 0)
            return true;
        c.next();
    }
    return false;
}

// ---------------------------------------------------------------- catalog

struct Ctx
{
    sqlite3 *db;
    LocalCatalog &catalog;
    const SessionEnv &env;
};

// Removes the rows the object keeps in this unit's catalog tables; with keepObjectRow false its
// vm$objects and vm$columns rows too.
void clearObject(sqlite3 *db, qint64 id, bool keepObjectRow);
// The object's id, or an invalid value when there is none of that type.
QVariant objectId(sqlite3 *db, const QString &owner, const QString &name, const QString &type);
QVariant nullIfEmpty(const QString &s);
QVariant nullIfNegative(int v);

// ORA-01918 when the owner is no user.
void requireUser(const Ctx &x, const QString &owner);
// CREATE <what> for one's own schema, CREATE ANY <what> for another's (ORA-01031).
void requireCreate(const Ctx &x, const QString &owner, const QString &what);
// The owner, or a holder of the privilege (ORA-01031).
void requireOwnOr(const Ctx &x, const QString &owner, const QString &privilege);
// Tables, views, sequences, synonyms, clusters, types and stored code share one namespace.
bool nameTaken(sqlite3 *db, const QString &owner, const QString &name, const QString &except = QString());
qint64 recordNewObject(sqlite3 *db, const QString &owner, const QString &name, const QString &type);
// A new LAST_DDL_TIME, and TIMESTAMP too when the declared header of the type or package changed.
void touch(sqlite3 *db, qint64 id, bool specChanged);
EngineError compilationError();

// ---------------------------------------------------------------- analysis of stored source

struct TypeInfo
{
    QString dataType, plsType, typeOwner, typeName, typeSubname, typeMod, charUsed;
    int length = -1, precision = -1, scale = -1;
};

struct Argument
{
    QString name; // empty: a function's return
    QString inOut = QStringLiteral("IN");
    bool defaulted = false;
    QString defaultText;
    TypeInfo type;
};

struct Subprogram
{
    QString name;
    bool function = false;
    QList<Argument> args; // a function's return first
    QStringList flags; // DETERMINISTIC, PIPELINED, PARALLEL_ENABLE, RESULT_CACHE, AGGREGATE
    // Methods of object types.
    QString methodType = QStringLiteral("PUBLIC"); // MAP, ORDER
    bool member = false, isStatic = false, constructor = false, final = false, instantiable = true,
         overriding = false;
};

struct CompileError
{
    int line = 1, position = 1;
    QString text;
    int number = 103;
};

// Raised inside the analysis at the token the compiler stops on.
struct CompileStop
{
    size_t token;
    QString text;
    int number;
};

struct TypeSpec
{
    bool present = false;
    QString typecode = QStringLiteral("OBJECT");
    bool incomplete = false, final = true, instantiable = true;
    QString superOwner, superName;
    QString collType;
    int upperBound = -1;
    TypeInfo elem;
    bool elemNotNull = false;
    struct Attr
    {
        QString name;
        TypeInfo type;
        bool inherited = false;
    };
    QList<Attr> attrs;
    int localAttributes = 0;
};

struct Dependency
{
    QString owner, name, type;
};

struct Analysis
{
    QList<Subprogram> subs;
    QList<CompileError> errors;
    TypeSpec type;
    QString authid = QStringLiteral("DEFINER");
    QList<Dependency> deps;
};

// "PLS-00103: Encountered the symbol "X" when expecting ...", as the compiler words it.
QString encountered(const Token &t, const QString &expecting);
[[noreturn]] void stop(const TokenCursor &c, const QString &expecting);

// A type text ("NUMBER(7,2)", "SCOTT.T_POINT", "REF T_POINT", "EMP.SAL%TYPE"): a data type
// of "UNDEFINED" when it names nothing known.
TypeInfo resolveType(const Ctx &x, const QString &owner, const QString &text);
// A type at the cursor, read to the first stop word or symbol at depth 0.
TypeInfo readType(
    TokenCursor &c, const Lexed &lx, const Ctx &x, const QString &owner, const QSet<QString> &stopWords);
// PROCEDURE|FUNCTION name [(params)] [RETURN type] [clauses], the kind word already read.
Subprogram subprogramHead(
    TokenCursor &c, const Lexed &lx, const Ctx &x, const QString &owner, bool function, Analysis *a);

// ---------------------------------------------------------------- object types (TypeDdl.cpp)

// The part of CREATE TYPE after its name: attributes, methods, collection element.
void typeSpec(
    TokenCursor &c, const Lexed &lx, const Ctx &x, const QString &owner, const QString &name, Analysis &a);
// The types that declaration names besides itself.
void typeDependencies(const QString &owner, const QString &name, Analysis &a);
// The vm$types, vm$type_attrs and vm$type_methods rows of an analysed type header.
void storeTypeSpec(sqlite3 *db, qint64 id, const Analysis &a);
// Types or tables built on the type (ORA-02303 for DROP and CREATE OR REPLACE).
bool typeHasDependents(sqlite3 *db, const QString &owner, const QString &name);

// ---------------------------------------------------------------- triggers (TriggerDdl.cpp)

struct TriggerDef
{
    QString timing; // BEFORE, AFTER, INSTEAD OF, COMPOUND
    QStringList events;
    QStringList updateColumns;
    bool dml = true;
    QString baseType; // TABLE, VIEW, SCHEMA, DATABASE
    QString tableOwner, tableName, nestedColumn;
    QString newName = QStringLiteral("NEW"), oldName = QStringLiteral("OLD"),
            parentName = QStringLiteral("PARENT");
    bool forEachRow = false;
    bool enabled = true;
    QString when;
    size_t nameToken = 0, descriptionEnd = 0, bodyStart = 0;
    int bodyPos = 0; // offset of the body in the lexed text
    bool call = false, compound = false;
};

// The head of CREATE TRIGGER from the name on (the cursor stands on it), checked as Oracle's
// SQL parser checks it: its faults fail the statement rather than the compilation.
TriggerDef triggerHead(const Ctx &x, TokenCursor &c, const Lexed &lx, const QString &triggerOwner,
    const QString &defaultTableOwner);
// CREATE TRIGGER before anything is written: the head, the privileges it needs, and what an
// existing trigger of the name allows.
// nameToken is the token the trigger's name, owner included, starts at.
TriggerDef checkTriggerCreate(const Ctx &x, const CodeDdl &d, const Lexed &lx, size_t nameToken,
    const QString &owner, const QVariant &existing);
// The vm$triggers and vm$trigger_cols rows of a created trigger; def is what the analysis of
// the stored source read.
void storeTrigger(sqlite3 *db, qint64 id, const QString &statement, const Lexed &lx, size_t nameToken,
    const TriggerDef &head, const TriggerDef &def, const QString &source);
std::optional<EngineError> alterTrigger(const Ctx &x, const CodeDdl &d);
void dropTrigger(const Ctx &x, const CodeDdl &d);

// ---------------------------------------------------------------- stored code (StoredCodeDdl.cpp)

std::optional<EngineError> createCode(const Ctx &x, const CodeDdl &d);
// Compiles a stored unit again from its source; false when it has errors.
bool recompile(const Ctx &x, qint64 id);
std::optional<EngineError> alterCode(const Ctx &x, const CodeDdl &d);
void dropCode(const Ctx &x, const CodeDdl &d);

// ---------------------------------------------------------------- clusters (ClusterDdl.cpp)

void createCluster(const Ctx &x, const CodeDdl &d);
void createClusterIndex(const Ctx &x, const CodeDdl &d);
void dropCluster(const Ctx &x, const CodeDdl &d);

} // namespace codeddl
} // namespace engine
