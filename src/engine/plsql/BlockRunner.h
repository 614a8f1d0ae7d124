// The runner of anonymous blocks: the calls of a block (built-in package procedures, COMMIT and
// ROLLBACK, EXECUTE IMMEDIATE of a text, cursor FOR loops) run one after another in the session
// that runs the block. A procedure of a built-in package is found in the registry
// (BuiltinPackage.h); the runner knows none of them by name.
#pragma once

#include "engine/LocalEngine.h"

#include <QVariant>

#include <vector>

namespace engine {

struct BlockCall;
struct Expr;
class SessionCore;

// Runs the calls in order; OUT arguments are written into binds. Throws EngineError.
void runBlock(SessionCore &session, const std::vector<BlockCall> &calls, std::vector<EngineBind> &binds);

// The value of an expression of a block argument: binds given, no table.
QVariant evaluateArgument(SessionCore &session, const Expr &e, std::vector<EngineBind> &binds);

// Writes value into the bind variable an OUT argument names: PLS-00363 when the argument is
// not a bind variable, ORA-01008 when no bind of that name was given.
void setBind(std::vector<EngineBind> &binds, const Expr &target, const QVariant &value);

} // namespace engine
