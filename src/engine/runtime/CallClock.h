// The call clock: the time calls take, for the statistics, read at the start and end of every call
// and fetch. The steady clock costs tens of nanoseconds under a hypervisor, a noticeable part of a
// single-row insert; where the processor's time-stamp counter runs at a constant rate it is read
// instead, at a rate measured against the steady clock once.
#pragma once

#include <QtGlobal>

namespace engine {

namespace callclock {
qint64 now(); // an opaque reading
qint64 microseconds(qint64 t); // a difference of two readings, in microseconds
} // namespace callclock

} // namespace engine
