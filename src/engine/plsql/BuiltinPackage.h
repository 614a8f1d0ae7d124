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

class SessionCore;

// Where a call's arguments come from: the interpreter evaluates them only when asked.
class CallArguments
{
public:
    virtual ~CallArguments() = default;
    virtual size_t count() const = 0;
    virtual QString formal(size_t i) const = 0; // "name => value": the name, else empty
    virtual QVariant value(size_t i) = 0; // NULL: invalid
    virtual QString text(size_t i) = 0; // as PL/SQL converts the value to text
    virtual void setOut(size_t i, const QVariant &value) = 0; // PLS-00363 when not a variable
    // The argument written as PACKAGE.NAME (or SYS.PACKAGE.NAME), upper case; else empty.
    virtual QString writtenName(size_t i) const = 0;
};

// One call of a built-in procedure or function.
class ProcedureCall
{
public:
    ProcedureCall(SessionCore &session, const QString &procedure, CallArguments &args);

    SessionCore &session() const { return m_session; }
    QString procedure() const { return m_procedure; } // the name it was called by, for PLS-00306
    size_t argumentCount() const { return m_args.count(); }
    bool given(size_t i) const { return i < m_args.count(); }

    // An argument's value, invalid when not given or NULL.
    QVariant value(size_t i) const;
    QVariant valueOf(int i) const { return i < 0 ? QVariant() : value(size_t(i)); }
    // An argument as text; a number as TO_CHAR writes it.
    QString text(size_t i) const;
    QString textOf(int i) const { return i < 0 ? QString() : text(size_t(i)); }
    QString writtenName(int i) const { return i < 0 ? QString() : m_args.writtenName(size_t(i)); }

    // The actual parameters in the order of the procedure's formal ones, positional ones first,
    // then those given by name: the index of each argument, -1 where the call leaves a
    // parameter to its default. PLS-00306 for a name the procedure does not have or a
    // parameter given twice.
    std::vector<int> formalArguments(std::initializer_list<const char *> formals) const;

    // Writes value into the variable given as the i-th argument (an OUT parameter).
    void setOut(size_t i, const QVariant &value) const;

    // A function's result.
    void setResult(const QVariant &value)
    {
        m_result = value;
        m_hasResult = true;
    }
    QVariant result() const { return m_result; }
    bool hasResult() const { return m_hasResult; }

private:
    SessionCore &m_session;
    QString m_procedure;
    CallArguments &m_args;
    QVariant m_result;
    bool m_hasResult = false;
};

// PLS-00306: wrong number or types of arguments in call to the procedure.
[[noreturn]] void wrongArguments(const QString &procedure);

// A BOOLEAN argument (index from formalArguments, -1 not given): byDefault when not given;
// PLS-00306 when it is no BOOLEAN.
bool booleanArgument(const ProcedureCall &call, int i, bool byDefault);

// A package constant written as PACKAGE.NAME (or SYS.PACKAGE.NAME): its name, else empty.
QString packageConstant(const ProcedureCall &call, int i, const QString &package);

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

// The exception a handler is running for, as DBMS_UTILITY reports it: "ORA-nnnnn: text" lines
// and the "ORA-06512: at ..." lines of where it was raised. Empty outside handlers.
struct HandledError
{
    QString stack;
    QString backtrace;
};
HandledError &currentHandledError();

// The built-in package of that name (upper case, without SYS), null when there is none.
const BuiltinPackage *findBuiltinPackage(const QString &name);

// The packages, one function each, listed by the registry.
const BuiltinPackage &dbmsUtilityPackage();
const BuiltinPackage &dbmsRandomPackage();
const BuiltinPackage &dbmsLobPackage();
const BuiltinPackage &utlRawPackage();
const BuiltinPackage &dbmsStatsPackage();
const BuiltinPackage &dbmsOutputPackage();
const BuiltinPackage &dbmsAqadmPackage();
const BuiltinPackage &dbmsLockPackage();
const BuiltinPackage &dbmsSessionPackage();
const BuiltinPackage &dbmsMviewPackage();
const BuiltinPackage &dbmsApplicationInfoPackage();

} // namespace engine
