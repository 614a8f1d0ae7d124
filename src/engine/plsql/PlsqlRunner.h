// The PL/SQL interpreter of the LOCAL instance: it runs the trees of PlsqlAst.h in a session.
// Variables live in frames, one a running block; embedded SQL goes through the session's own
// execute with the PL/SQL values as binds, as a client's statement would; errors unwind as
// PL/SQL exceptions and reach the caller as Oracle writes them, with the ORA-06512 lines.
#pragma once

#include "engine/LocalEngine.h"

#include <QString>

#include <vector>

struct sqlite3;

namespace engine {

class SessionCore;

// A text the session should hand to the interpreter: it starts with DECLARE, BEGIN or a label.
bool isPlsqlBlock(const QString &sql);

// Compiles and runs an anonymous block. Host binds (:name) are read and written in binds.
// Throws EngineError: ORA-06550 with the PLS- error for a block that does not compile, the
// unhandled error with its ORA-06512 lines otherwise.
void runAnonymousBlock(SessionCore &session, const QString &text, std::vector<EngineBind> &binds);

// A stored unit or trigger compiled again where it runs, without errors: VALID in the catalog,
// its errors gone.
void markValid(SessionCore &session, qint64 id);

// vm_plsql_call('OWNER.[PACKAGE.]NAME', args...): a stored function called from SQL, run in the
// session by the interpreter.
void registerPlsqlCall(sqlite3 *db, SessionCore &session);

// The compile check of an anonymous block's text without running it: empty when it compiles,
// else "line L, column C:\nPLS-nnnnn: ...". For the fuzz target and the tests.
QString checkAnonymousBlock(const QString &text);

} // namespace engine
