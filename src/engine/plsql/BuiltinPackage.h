// The packages of SYS the engine carries out itself (DBMS_OUTPUT, DBMS_AQADM, ...), each a table
// of its procedures, and the registry the block runner finds them in by name. A procedure's
// handler gets the call: its arguments, evaluated only when asked for (DBMS_OUTPUT.PUT_LINE with
// the output disabled evaluates nothing), and the session it runs in.
//
// A new package is a file that defines its table and an entry in the registry's list
// (BuiltinPackage.cpp); the runner does not change.
#pragma once

#include "engine/LocalEngine.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <vector>

namespace engine {

struct BlockCall;
struct Expr;
class SessionCore;

// One call of a built-in procedure.
class ProcedureCall
{
public:
    ProcedureCall(SessionCore &session, const BlockCall &call, std::vector<EngineBind> &binds);

    SessionCore &session() const { return m_session; }
    QString procedure() const; // the name it was called by, for PLS-00306
    size_t argumentCount() const;
    const Expr *argument(size_t i) const; // null when the call gives no i-th argument

    // An argument's value, invalid when not given.
    QVariant value(size_t i) const;
    // An argument as text; a number as TO_CHAR writes it.
    QString text(size_t i) const;
    QString textOf(const Expr *e) const;

    // The actual parameters in the order of the procedure's formal ones, positional ones first,
    // then those given by name; null where the call leaves a parameter to its default.
    // PLS-00306 for a name the procedure does not have or a parameter given twice.
    std::vector<const Expr *> formalArguments(std::initializer_list<const char *> formals) const;

    // Writes value into the bind variable given as the i-th argument (an OUT parameter).
    void setOut(size_t i, const QVariant &value) const;

private:
    SessionCore &m_session;
    const BlockCall &m_call;
    std::vector<EngineBind> &m_binds;
};

// PLS-00306: wrong number or types of arguments in call to the procedure.
[[noreturn]] void wrongArguments(const QString &procedure);

// A BOOLEAN argument: TRUE or FALSE as written, byDefault when not given; PLS-00306 otherwise.
bool booleanArgument(const Expr *e, bool byDefault, const QString &procedure);

// A package constant written as PACKAGE.NAME (or SYS.PACKAGE.NAME): its name, else empty.
QString packageConstant(const Expr *e, const QString &package);

using ProcedureHandler = void (*)(ProcedureCall &call);

struct BuiltinProcedure
{
    const char *name; // upper case
    ProcedureHandler run;
};

class BuiltinPackage
{
public:
    BuiltinPackage(const char *name, std::initializer_list<BuiltinProcedure> procedures);

    QString name() const { return m_name; }
    // The handler of a procedure (upper case), null when the package has none of that name.
    ProcedureHandler find(const QString &procedure) const;

private:
    QString m_name;
    std::vector<BuiltinProcedure> m_procedures;
};

// The built-in package of that name (upper case, without SYS), null when there is none.
const BuiltinPackage *findBuiltinPackage(const QString &name);

// The packages, one function each, listed by the registry.
const BuiltinPackage &dbmsOutputPackage();
const BuiltinPackage &dbmsAqadmPackage();
const BuiltinPackage &dbmsLockPackage();
const BuiltinPackage &dbmsSessionPackage();
const BuiltinPackage &dbmsMviewPackage();
const BuiltinPackage &dbmsApplicationInfoPackage();

} // namespace engine
