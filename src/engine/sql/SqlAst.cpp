// What the syntax tree needs at run time: the texts of the operators, and the pool the
// expression nodes come from.
#include "engine/sql/SqlAst.h"

#include <iterator>
#include <new>

namespace engine {

namespace {

// Freed nodes of this thread, linked through their first word. Plain thread-local values, so
// they stay readable while the thread's other thread-local objects are destroyed.
thread_local void *t_freeNodes = nullptr;
thread_local std::size_t t_freeCount = 0;
thread_local bool t_poolClosed = false;
constexpr std::size_t kKeptNodes = 4096;

struct PoolCleanup
{
    ~PoolCleanup()
    {
        while (t_freeNodes) {
            void *next = *static_cast<void **>(t_freeNodes);
            ::operator delete(t_freeNodes);
            t_freeNodes = next;
        }
        t_freeCount = 0;
        t_poolClosed = true;
    }
};
thread_local PoolCleanup t_poolCleanup;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false; // let the address sanitizer see every node's life
#else
constexpr bool kPooled = true;
#endif

} // namespace

QLatin1String opText(ExprOp op)
{
    // Indexed by the opcode: keep in the enum's order.
    static constexpr const char *texts[] = {"", "OR", "AND", "=", "<>", "<", "<=", ">", ">=", "+", "-", "*",
        "/", "||", "NOT", "-", "PRIOR", "CONNECT_BY_ROOT", ""};
    static_assert(std::size(texts) == size_t(ExprOp::SimpleCase) + 1);
    return QLatin1String(texts[size_t(op)]);
}

ExprOp mirrored(ExprOp op)
{
    switch (op) {
    case ExprOp::Lt:
        return ExprOp::Gt;
    case ExprOp::Gt:
        return ExprOp::Lt;
    case ExprOp::Le:
        return ExprOp::Ge;
    case ExprOp::Ge:
        return ExprOp::Le;
    default:
        return op;
    }
}

ExprPtr cloneExpr(const Expr &e)
{
    auto c = std::make_unique<Expr>();
    c->kind = e.kind;
    c->text = e.text;
    c->op = e.op;
    c->parts = e.parts;
    for (const ExprPtr &a : e.args)
        c->args.push_back(a ? cloneExpr(*a) : nullptr);
    if (e.elseExpr)
        c->elseExpr = cloneExpr(*e.elseExpr);
    c->select = e.select;
    c->negated = e.negated;
    c->distinct = e.distinct;
    c->star = e.star;
    c->outerJoin = e.outerJoin;
    c->parenthesised = e.parenthesised;
    c->niladic = e.niladic;
    c->ansiLiteral = e.ansiLiteral;
    c->castType = e.castType;
    c->over = e.over;
    c->withinGroup = e.withinGroup;
    c->overflow = e.overflow;
    c->overflowIndicator = e.overflowIndicator;
    c->keep = e.keep;
    c->pos = e.pos;
    c->end = e.end;
    return c;
}

void *Expr::operator new(std::size_t size)
{
    if (kPooled && size == sizeof(Expr) && t_freeNodes) {
        void *p = t_freeNodes;
        t_freeNodes = *static_cast<void **>(p);
        --t_freeCount;
        return p;
    }
    return ::operator new(size);
}

void Expr::operator delete(void *p, std::size_t size) noexcept
{
    if (kPooled && size == sizeof(Expr) && !t_poolClosed && t_freeCount < kKeptNodes) {
        (void)&t_poolCleanup; // registers the cleanup of this thread's list
        *static_cast<void **>(p) = t_freeNodes;
        t_freeNodes = p;
        ++t_freeCount;
        return;
    }
    ::operator delete(p);
}

} // namespace engine
