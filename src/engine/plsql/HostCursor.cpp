// Cursor values in host binds, and the client's cursor over their rows.
#include "engine/plsql/HostCursor.h"

namespace engine {

namespace plsql {

EngineBind *findHostBind(std::vector<EngineBind> &binds, const QString &name)
{
    for (auto b = binds.rbegin(); b != binds.rend(); ++b)
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return &*b;
    return nullptr;
}

namespace {

HostCursorRef boxOf(const QVariant &v)
{
    return isRefCursor(v) ? v.value<HostCursorRef>() : nullptr;
}

} // namespace

Value &hostCursorPlace(EngineBind &bind)
{
    if (HostCursorRef box = boxOf(bind.value))
        return box->value;
    auto box = std::make_shared<HostCursor>();
    auto c = std::make_shared<Composite>();
    c->kind = Composite::Cursor;
    c->cursor = std::make_shared<CursorState>();
    box->value.c = c;
    bind.value = QVariant::fromValue(box);
    return box->value;
}

Value hostValue(const EngineBind &bind)
{
    if (HostCursorRef box = boxOf(bind.value))
        return box->value;
    return {bind.value, nullptr};
}

void setHostValue(EngineBind &bind, const Value &v)
{
    if (!v.c || v.c->kind != Composite::Cursor) {
        bind.value = v.v;
        return;
    }
    auto box = std::make_shared<HostCursor>();
    box->value.c = v.c; // cursor variables share their cursor, as PL/SQL assigns them
    bind.value = QVariant::fromValue(box);
}

} // namespace plsql

namespace {

// Reads the shared cursor's rows from where the block stopped, and moves it on as it goes, so
// a block that is handed the cursor back continues after the client's rows.
class RefCursorRows : public EngineCursor
{
public:
    explicit RefCursorRows(std::shared_ptr<plsql::CursorState> state) : m_state(std::move(state)) {}
    const QList<ResultColumn> &columns() const override { return m_state->columns; }
    bool fetch(int max, std::vector<std::vector<QVariant>> *rows) override
    {
        plsql::CursorState &st = *m_state;
        if (!st.open)
            throw EngineError(1001, QStringLiteral("invalid cursor"));
        for (int i = 0; i < max && st.next < st.rows.size(); ++i) {
            rows->push_back(st.rows[st.next++]);
            ++st.rowcount;
        }
        return st.next < st.rows.size();
    }

private:
    std::shared_ptr<plsql::CursorState> m_state;
};

} // namespace

bool isRefCursor(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<HostCursorRef>();
}

std::unique_ptr<EngineCursor> openRefCursor(const QVariant &value)
{
    const HostCursorRef box = isRefCursor(value) ? value.value<HostCursorRef>() : nullptr;
    const plsql::Composite *c = box ? box->value.c.get() : nullptr;
    if (!c || c->kind != plsql::Composite::Cursor || !c->cursor)
        throw EngineError(24338, QStringLiteral("statement handle not executed"));
    const plsql::CursorState &st = *c->cursor;
    // CLOSE keeps the columns an OPEN gave: a cursor with none was never opened.
    if (!st.open)
        throw st.columns.isEmpty() ? EngineError(24338, QStringLiteral("statement handle not executed"))
                                   : EngineError(1001, QStringLiteral("invalid cursor"));
    return std::make_unique<RefCursorRows>(c->cursor);
}

} // namespace engine
