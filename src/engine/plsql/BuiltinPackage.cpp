// The calls of built-in procedures, the argument helpers the packages share, and the registry
// of the packages.
#include "engine/plsql/BuiltinPackage.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/session/SessionCore.h"

#include <QLatin1String>
#include <QStringList>

#include <iterator>

namespace engine {

ProcedureCall::ProcedureCall(SessionCore &session, const QString &procedure, CallArguments &args)
    : m_session(session)
    , m_procedure(procedure)
    , m_args(args)
{ }

// An index past the last argument gives an invalid QVariant, which is also how a NULL arrives; a
// handler that must tell the two apart asks given() or argumentCount().
QVariant ProcedureCall::value(size_t i) const
{
    return i < m_args.count() ? m_args.value(i) : QVariant();
}

QString ProcedureCall::text(size_t i) const
{
    return i < m_args.count() ? m_args.text(i) : QString();
}

// Slots follow the order of formals and hold indexes into the actual arguments. With formals A, B,
// C, the call (x, C => y) gives {0, -1, 1}.
std::vector<int> ProcedureCall::formalArguments(std::initializer_list<const char *> formals) const
{
    std::vector<int> out(formals.size(), -1);
    for (size_t i = 0; i < m_args.count(); ++i) {
        const QString named = m_args.formal(i);
        size_t slot = i;
        if (!named.isEmpty()) {
            // A name that matches no formal leaves slot equal to formals.size(), so the range
            // check below rejects it together with surplus positional arguments.
            slot = 0;
            for (const char *f : formals) {
                if (named == QLatin1String(f))
                    break;
                ++slot;
            }
        }
        if (slot >= out.size() || out[slot] >= 0)
            wrongArguments(procedure());
        out[slot] = int(i);
    }
    return out;
}

void ProcedureCall::setOut(size_t i, const QVariant &value) const
{
    if (i >= m_args.count())
        wrongArguments(procedure());
    m_args.setOut(i, value);
}

void wrongArguments(const QString &procedure)
{
    // Must not return: booleanArgument ends in this call without a return value of its own.
    fail(6550,
        QStringLiteral("line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to '%1'")
            .arg(procedure));
}

bool booleanArgument(const ProcedureCall &call, int i, bool byDefault)
{
    if (i < 0)
        return byDefault;
    // Only an omitted argument takes the default. An explicit NULL is an invalid QVariant, not a
    // Bool, and so ends in PLS-00306, as a number or text does.
    const QVariant v = call.value(size_t(i));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    wrongArguments(call.procedure());
}

QString packageConstant(const ProcedureCall &call, int i, const QString &package)
{
    // Works on the name as written and evaluates nothing: SYS.DBMS_AQADM.NONE loses its SYS and
    // yields NONE. An omitted argument (i of -1) splits into one empty part and yields an empty
    // string.
    QStringList parts = call.writtenName(i).split(QLatin1Char('.'));
    if (parts.size() == 3 && parts[0] == QLatin1String("SYS"))
        parts.removeFirst();
    if (parts.size() != 2 || parts[0] != package)
        return QString();
    return parts[1];
}

BuiltinPackage::BuiltinPackage(const char *name, std::initializer_list<BuiltinProcedure> procedures)
    : m_name(QString::fromLatin1(name))
    , m_procedures(procedures)
{ }

ProcedureHandler BuiltinPackage::find(const QString &procedure) const
{
    // The comparison is exact, so both the table's names and the name looked up have to be in
    // upper case.
    for (const BuiltinProcedure &p : m_procedures)
        if (procedure == QLatin1String(p.name))
            return p.run;
    return nullptr;
}

const BuiltinPackage *findBuiltinPackage(const QString &name)
{
    static const BuiltinPackage *const packages[] = {
        &dbmsOutputPackage(),
        &dbmsAqadmPackage(),
        &dbmsLockPackage(),
        &dbmsSessionPackage(),
        &dbmsMviewPackage(),
        &dbmsApplicationInfoPackage(),
        &dbmsUtilityPackage(),
        &dbmsRandomPackage(),
        &dbmsLobPackage(),
        &utlRawPackage(),
        &dbmsStatsPackage(),
    };
    for (const BuiltinPackage *p : packages)
        if (p->name() == name)
            return p;
    return nullptr;
}

} // namespace engine
