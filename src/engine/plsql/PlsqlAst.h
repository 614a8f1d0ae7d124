// The syntax tree of a PL/SQL unit as the compiler (PlsqlParser.cpp) leaves it for the
// interpreter (PlsqlRunner.cpp). Names of variables are resolved while parsing: a reference
// carries how many frames up its declaring block lies and its slot there, so running a loop
// never looks a name up. Embedded SQL keeps its text with the places where PL/SQL names stand,
// which become bind variables when the statement runs.
#pragma once

#include "engine/core/EngineTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace engine::plsql {

struct PlExpr;
struct PlStmt;
struct PlBlock;
struct Subprogram;
using PlExprPtr = std::unique_ptr<PlExpr>;
using PlStmtPtr = std::unique_ptr<PlStmt>;

// Where a construct starts in the unit's source: 1-based line and column.
struct SourcePos
{
    int line = 1;
    int column = 1;
};

struct TypeSpec;
using TypePtr = std::shared_ptr<const TypeSpec>;

struct TypeSpec
{
    enum Kind { Scalar, Boolean, Integer, Record, Collection, RefCursor, Exception };
    enum CollectionKind { Associative, NestedTable, Varray };
    Kind kind = Scalar;
    OraType ora; // Scalar
    QString name; // the type's name as declared (records, collections), for messages
    bool notNull = false;
    // Record
    QStringList fieldNames;
    std::vector<TypePtr> fieldTypes;
    std::vector<std::shared_ptr<const PlExpr>> fieldDefaults; // beside fieldTypes, null for none
    // Collection
    CollectionKind collection = Associative;
    TypePtr element;
    bool stringKeys = false;
    int limit = 0; // VARRAY(n)
    // A record that is an object type of the schema: its methods are in its type body.
    bool objectType = false;
    QString owner;
};

// A variable's place: frames up from the one running, and the slot in it.
struct VarRef
{
    int up = -1;
    int slot = -1;
    bool valid() const { return slot >= 0; }
};

// A query or DML statement as written, with the PL/SQL names inside it.
struct SqlText
{
    QString text; // the statement, without its INTO clause
    struct Ref
    {
        int from = 0, to = 0; // offsets in text
        QString word; // the name as written (a column of the same name wins over the variable)
        PlExprPtr expr; // the variable, record field or host bind it stands for
    };
    std::vector<Ref> refs;
    SourcePos pos;
    // Filled on first run: the text with binds in place of the names that are variables.
    struct Prepared
    {
        bool ready = false;
        QString text;
        std::vector<int> refs; // the refs bound, in bind order (bind :VMB<n> for refs[n])
        QStringList bindNames;
    };
    mutable Prepared prepared;
};

struct PlExpr
{
    enum Kind {
        Literal, // value
        Var, // ref
        Field, // args[0].name
        Index, // args[0](args[1])
        Method, // args[0].name(args[1..]): COUNT, FIRST, EXISTS ...
        HostBind, // :name, name
        Unary, // name "-" or "+", args[0]
        Binary, // name: + - * / || = <> < > <= >= **, args[0], args[1]
        And,
        Or,
        Not,
        IsNull, // negated: IS NOT NULL
        Between, // args[0] BETWEEN args[1] AND args[2]
        InList, // args[0] IN (args[1..])
        Like, // args[0] LIKE args[1] [ESCAPE args[2]]
        Case, // args: [subject] when then ... ; elseExpr; simple: has subject
        CursorAttr, // args[0] the cursor, name FOUND/NOTFOUND/ISOPEN/ROWCOUNT
        SqlAttr, // SQL%name
        Call, // path (dotted name), args, argNames
        SqlCode,
        SqlErrm, // args[0] optional
        NewOld, // trigger :NEW.col / :OLD.col: name NEW/OLD, field
    };
    Kind kind = Literal;
    SourcePos pos;
    QVariant value;
    QString name;
    QString field;
    QStringList path;
    VarRef ref;
    std::vector<PlExprPtr> args;
    QStringList argNames; // beside args of a Call: the formal of "name => value", else empty
    PlExprPtr elseExpr;
    bool negated = false;
    bool simpleCase = false;
    std::shared_ptr<SqlText> sql; // a Call of VM$SQL: the expression as SQL text
    TypePtr type; // a Call of VM$CONSTRUCT: the collection type
    // Call, resolved on first run
    mutable const Subprogram *local = nullptr; // a subprogram declared in an enclosing block
    mutable int localUp = -1;
};

// An expression that is a condition by its form alone (a comparison, AND, IS NULL, LIKE ...).
inline bool isConditionForm(const PlExpr &e)
{
    switch (e.kind) {
    case PlExpr::And:
    case PlExpr::Or:
    case PlExpr::Not:
    case PlExpr::IsNull:
    case PlExpr::Between:
    case PlExpr::InList:
    case PlExpr::Like:
        return true;
    case PlExpr::Binary:
        return e.name == QLatin1String("=") || e.name == QLatin1String("<>") || e.name == QLatin1String("!=")
            || e.name == QLatin1String("~=") || e.name == QLatin1String("^=") || e.name == QLatin1String("<")
            || e.name == QLatin1String(">") || e.name == QLatin1String("<=") || e.name == QLatin1String(">=");
    default:
        return false;
    }
}

struct Decl
{
    enum Kind { Variable, Constant, ExceptionDecl, Cursor, TypeDecl, Pragma, SubprogramDecl };
    Kind kind = Variable;
    QString name;
    SourcePos pos;
    TypePtr type;
    PlExprPtr init;
    int slot = -1;
    // Exception: ORA code given by PRAGMA EXCEPTION_INIT, 0 for a user exception
    // Cursor
    std::shared_ptr<SqlText> query;
    std::vector<int> paramSlots; // the cursor's parameters, slots in the declaring block
    std::vector<TypePtr> paramTypes;
    std::vector<PlExprPtr> paramDefaults;
    QStringList paramNames;
    std::shared_ptr<Subprogram> subprogram;
};

// A named exception: its ORA code (user exceptions get one of their own below zero until
// PRAGMA EXCEPTION_INIT binds them to a code) and the text it raises.
struct ExceptionRef
{
    int code = 0; // 0 for OTHERS
    VarRef ref; // a user-declared exception: its slot holds its code
    QString name;
};

struct Handler
{
    std::vector<ExceptionRef> exceptions; // empty: WHEN OTHERS
    std::vector<PlStmtPtr> body;
};

struct PlBlock
{
    QString label;
    SourcePos pos;
    std::vector<Decl> decls;
    int slotCount = 0;
    std::vector<PlStmtPtr> body;
    std::vector<Handler> handlers;
    bool hasHandlers = false;
};

struct Parameter
{
    QString name;
    enum Mode { In, Out, InOut };
    Mode mode = In;
    TypePtr type;
    QString typeText;
    PlExprPtr defaultValue;
    int slot = -1;
};

struct Subprogram
{
    QString name; // upper case
    bool isFunction = false;
    std::vector<Parameter> params;
    TypePtr returnType;
    std::shared_ptr<PlBlock> block; // null for a declaration without body (package header)
    SourcePos pos;
    bool autonomous = false;
    bool isStatic = false; // a STATIC method of an object type: no SELF
    bool constructor = false; // a CONSTRUCTOR: returns SELF, a new object in selfSlot
    int selfSlot = -1;
};

struct PlStmt
{
    enum Kind {
        Null,
        Assign, // target := expr
        If, // conditions[i] -> branches[i]; elseBody
        CaseStmt, // subject optional; conditions/branches; elseBody (hasElse)
        Loop, // body
        While, // expr, body
        ForRange, // slot (loop variable), expr..expr2, reverse, body
        ForCursor, // slot (record), cursor (explicit: target Var) or sql; body
        Exit, // label, expr (WHEN)
        Continue,
        Return, // expr optional
        Raise, // exception (code / ref), empty: re-raise
        Block, // block
        CallStmt, // expr (a Call)
        Sql, // sql (DML, SELECT INTO with targets, transaction control)
        Open, // target: cursor var; args; or sql/expr for OPEN FOR
        Fetch, // target: cursor; targets; bulk, expr limit
        Close,
        ExecImmediate, // expr text; targets (INTO); args with argModes (USING); bulk
        ForAll, // slot, expr..expr2, body[0] is the SQL statement
        Goto,
        Label,
        PipeRow,
    };
    Kind kind = Null;
    SourcePos pos;
    QString label;
    PlExprPtr target;
    PlExprPtr expr, expr2;
    std::vector<PlExprPtr> targets;
    std::vector<PlExprPtr> args;
    std::vector<int> argModes; // USING: Parameter::Mode
    std::vector<PlExprPtr> conditions;
    std::vector<std::vector<PlStmtPtr>> branches;
    std::vector<PlStmtPtr> body;
    std::vector<PlStmtPtr> elseBody;
    bool hasElse = false;
    bool reverse = false;
    bool saveExceptions = false; // FORALL ... SAVE EXCEPTIONS
    bool bulk = false;
    int slot = -1;
    std::shared_ptr<SqlText> sql;
    std::shared_ptr<PlBlock> block;
    ExceptionRef exception;
    bool isQuery = false; // Sql: a SELECT INTO
    QString returning; // Sql: the expressions of DML's RETURNING ... INTO targets
};

// A compiled unit: an anonymous block, a stored subprogram, a package or a trigger body.
struct Unit
{
    QString owner, name, type; // type: empty for an anonymous block
    QString source;
    std::shared_ptr<PlBlock> block; // anonymous block, trigger body, package initialisation
    std::vector<std::shared_ptr<Subprogram>> subprograms; // stored subprogram or package members
    int lineOffset = 0; // lines before the unit's text in its source (CREATE ... line)
};

} // namespace engine::plsql
