#include "engine/sql/SqlAst.h"

#include <new>

namespace engine {

namespace {

// Freed nodes of this thread, linked through their first word. Plain thread-local values, so
// they stay readable while the thread's other thread-local objects are destroyed.
thread_local void *t_freeNodes = nullptr;
thread_local std::size_t t_freeCount = 0;
thread_local bool t_poolClosed = false;
constexpr std::size_t kKeptNodes = 4096;

struct PoolCleanup {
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
