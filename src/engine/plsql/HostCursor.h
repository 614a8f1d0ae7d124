// Cursor variables in host binds. A block reads and writes a client's bind as a scalar
// QVariant; a REF CURSOR cannot live in one, so a bind that takes a cursor holds a box with the
// cursor variable's value instead, and the client opens it with openRefCursor (LocalEngine.h).
// The box is shared, so OPEN, FETCH and CLOSE on :name act on the same cursor the client sees.
#pragma once

#include "engine/plsql/PlsqlValue.h"

namespace engine {

struct HostCursor
{
    plsql::Value value; // a Cursor composite
};

namespace plsql {

// The bind of that name, the last one given when a name repeats; null when none is.
EngineBind *findHostBind(std::vector<EngineBind> &binds, const QString &name);
// The bind as a cursor variable: a bind that holds none yet becomes an unopened cursor.
Value &hostCursorPlace(EngineBind &bind);
// The bind's value as a block reads it: its cursor when it holds one.
Value hostValue(const EngineBind &bind);
// Stores v into the bind: a cursor in a box, a scalar as itself.
void setHostValue(EngineBind &bind, const Value &v);

} // namespace plsql
} // namespace engine
