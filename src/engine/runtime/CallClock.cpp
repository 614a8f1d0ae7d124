// The call clock (see CallClock.h): the processor's time-stamp counter where it is invariant,
// the steady clock elsewhere.
#include "engine/runtime/CallClock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

#include <algorithm>
#include <chrono>

namespace engine {

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Whether the time-stamp counter is invariant: the same rate in every power state and on
// every core (CPUID 0x80000007, EDX bit 8).
bool invariantTsc()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0x80000000, &a, &b, &c, &d) || a < 0x80000007)
        return false;
    __get_cpuid(0x80000007, &a, &b, &c, &d);
    return (d & (1u << 8)) != 0;
}

// Counter ticks per microsecond, measured over a millisecond; 0 when the counter is not used.
double tscPerMicrosecond()
{
    if (!invariantTsc())
        return 0;
    const auto t0 = std::chrono::steady_clock::now();
    const quint64 c0 = __rdtsc();
    auto t1 = t0;
    while (t1 - t0 < std::chrono::milliseconds(1))
        t1 = std::chrono::steady_clock::now();
    const quint64 c1 = __rdtsc();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    const double rate = double(c1 - c0) / us;
    return rate > 1 ? rate : 0; // a counter slower than 1 MHz is not worth trusting
}

#endif

// Measured on the first call that is timed, not when the program starts.
double tscRate()
{
#if defined(__x86_64__) || defined(__i386__)
    static const double rate = tscPerMicrosecond();
    return rate;
#else
    return 0;
#endif
}

} // namespace

namespace callclock {

qint64 now()
{
#if defined(__x86_64__) || defined(__i386__)
    if (tscRate() > 0)
        return qint64(__rdtsc());
#endif
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 microseconds(qint64 t)
{
    // A counter read on another core, or after the machine moved, may lag: never below zero.
    const double rate = tscRate();
    return std::max<qint64>(0, rate > 0 ? qint64(double(t) / rate) : t);
}

} // namespace callclock

} // namespace engine
