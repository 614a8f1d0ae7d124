// The calls of built-in procedures, the argument helpers the packages share, and the registry
// of the packages.
#include "engine/plsql/BuiltinPackage.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/plsql/BlockRunner.h"
#include "engine/session/SessionCore.h"
#include "engine/sql/SqlStatement.h"

#include <QLatin1String>
#include <QStringList>

#include <iterator>

namespace engine {

// Wraps one call of a built-in procedure so that its handler can read arguments and write OUT
// values without knowing the block's structure. Arguments stay expressions until a handler asks
// for a value or text, and each request evaluates the expression again. A ProcedureCall holds
// references to the session, the call and the binds, so all three must outlive it. The helpers
// after it reject bad arguments with PLS-00306, and the registry at the end leads from a package
// name to the package, whose table gives the handler.
ProcedureCall::ProcedureCall(SessionCore &session, const BlockCall &call, std::vector<EngineBind> &binds)
    : m_session(session)
    , m_call(call)
    , m_binds(binds)
{ }

QString ProcedureCall::procedure() const
{
    return m_call.name.last();
}

size_t ProcedureCall::argumentCount() const
{
    return m_call.args.size();
}

const Expr *ProcedureCall::argument(size_t i) const
{
    return i < m_call.args.size() ? m_call.args[i].get() : nullptr;
}

QVariant ProcedureCall::value(size_t i) const
{
    const Expr *e = argument(i);
    return e ? evaluateArgument(m_session, *e, m_binds) : QVariant();
}

QString ProcedureCall::text(size_t i) const
{
    return textOf(argument(i));
}

// A missing argument and one that evaluates to NULL both come back as an empty string, so a
// handler that must tell them apart has to test the expression pointer.
QString ProcedureCall::textOf(const Expr *e) const
{
    const QVariant v = e ? evaluateArgument(m_session, *e, m_binds) : QVariant();
    if (v.typeId() == QMetaType::Double)
        return formatNumber(v.toDouble(), QString(), m_session.env());
    return v.toString();
}

// Each actual argument is assigned a slot: its own position, or the index of the formal it names.
// With formals QUEUE_TABLE, FORCE, AUTO_COMMIT, the call ('Q', AUTO_COMMIT => TRUE) gives {'Q',
// null, TRUE}. Names are compared case-sensitively.
std::vector<const Expr *> ProcedureCall::formalArguments(std::initializer_list<const char *> formals) const
{
    std::vector<const Expr *> out(formals.size(), nullptr);
    for (size_t i = 0; i < m_call.args.size(); ++i) {
        const QString named = m_call.argNames.value(qsizetype(i));
        size_t slot = i;
        if (!named.isEmpty()) {
            slot = 0;
            for (const char *f : formals) {
                if (named == QLatin1String(f))
                    break;
                ++slot;
            }
        }
        // An unknown name leaves slot equal to the number of formals, so this one test catches it
        // together with surplus positional arguments and a slot already filled.
        if (slot >= out.size() || out[slot])
            wrongArguments(procedure());
        out[slot] = m_call.args[i].get();
    }
    return out;
}

// The index is not checked here, so a handler must verify argumentCount first.
void ProcedureCall::setOut(size_t i, const QVariant &value) const
{
    setBind(m_binds, *m_call.args[i], value);
}

void wrongArguments(const QString &procedure)
{
    fail(6550,
        QStringLiteral("line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to '%1'")
            .arg(procedure));
}

bool booleanArgument(const Expr *e, bool byDefault, const QString &procedure)
{
    if (!e)
        return byDefault;
    // TRUE and FALSE reach this point as one-part column references, since the expression tree has
    // no literal for them here.
    if (e->kind == Expr::Column && e->parts.size() == 1) {
        if (e->parts[0].compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (e->parts[0].compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
    }
    wrongArguments(procedure);
}

QString packageConstant(const Expr *e, const QString &package)
{
    if (!e || e->kind != Expr::Column)
        return QString();
    QStringList parts = e->parts;
    // SYS is dropped only from a three-part name: SYS.DBMS_AQADM.NONE becomes DBMS_AQADM.NONE and
    // yields NONE.
    if (parts.size() == 3 && parts[0].compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() != 2 || parts[0].compare(package, Qt::CaseInsensitive) != 0)
        return QString();
    return parts[1].toUpper();
}

BuiltinPackage::BuiltinPackage(const char *name, std::initializer_list<BuiltinProcedure> procedures)
    : m_name(QString::fromLatin1(name))
    , m_procedures(procedures)
{ }

ProcedureHandler BuiltinPackage::find(const QString &procedure) const
{
    for (const BuiltinProcedure &p : m_procedures)
        if (procedure == QLatin1String(p.name))
            return p.run;
    return nullptr;
}

const BuiltinPackage *findBuiltinPackage(const QString &name)
{
    // Built on the first lookup; the entries are addresses, so each package must live as long as
    // the program.
    static const BuiltinPackage *const packages[] = {
        &dbmsOutputPackage(),
        &dbmsAqadmPackage(),
        &dbmsLockPackage(),
        &dbmsSessionPackage(),
        &dbmsMviewPackage(),
        &dbmsApplicationInfoPackage(),
    };
    for (const BuiltinPackage *p : packages)
        if (p->name() == name)
            return p;
    return nullptr;
}

} // namespace engine
