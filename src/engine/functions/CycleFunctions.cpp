// Cycles of recursive queries (SqlFunctions.h). The cycle keys of a recursive WITH's CYCLE clause:
// ora_cycle_key(v, ...) is
// one row's keys as a text that no other keys give, each value tagged with its storage class and
// the whole closed by a separator, so that a row's ancestors' keys, written one after another,
// contain it exactly when an ancestor has the same keys.
#include "engine/functions/FunctionSupport.h"

namespace engine::builtin {

namespace {

void fnCycleKey(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    std::string out;
    for (int i = 0; i < argc; ++i) {
        const int t = typeOf(argv[i]);
        // NULL equals NULL here, as Oracle's cycle detection compares them.
        out += t == SQLITE_NULL ? 'N' : t == SQLITE_BLOB ? 'B' : t == SQLITE_TEXT ? 'T' : 'D';
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
            out += std::to_string(sqlite3_value_double(argv[i]));
        else if (t == SQLITE_BLOB)
            out += hexOf(argv[i]).toStdString();
        else if (t == SQLITE_TEXT)
            out += std::string(utf8Of(argv[i]));
        out += '\x1f';
    }
    out += '\x1e';
    resultUtf8(ctx, out);
}

// ora_connect_by_loop(position): true while a CONNECT BY walk without NOCYCLE has not met a row
// among its own ancestors (position 0); ORA-01436 when it has.
void fnConnectByLoop(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (integerArg(ctx, argv[0]) != 0)
        fail(1436, QStringLiteral("CONNECT BY loop in user data"));
    sqlite3_result_int(ctx, 1);
}

constexpr ScalarDef kFunctions[] = {
    {"ora_cycle_key", 1, -1, loose<fnCycleKey>, true},
    {"ora_connect_by_loop", 1, 1, strict<fnConnectByLoop>, true},
};

} // namespace

std::span<const ScalarDef> cycleFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
