// The players' sleep: elapsed time on the high-resolution clock, a pump every turn,
// ended early when the caller's run is interrupted.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/desktop.h"

namespace orvo {

// Sleeps ms milliseconds; after each turn, stops when keepGoing says no. Sleep(1) can
// overshoot by a millisecond or more, so the last stretch spins, still pumping.
void InterruptibleSleep(ClockOps& clock, int64_t ms, const std::function<bool()>& keepGoing);

// The same, counted from startUs (the clock's Microseconds) instead of from now:
// returns at once when that time is already past.
void InterruptibleSleepFrom(ClockOps& clock, uint64_t startUs, int64_t ms,
                            const std::function<bool()>& keepGoing);

// The same, until the clock reads untilUs.
void InterruptibleSleepUntil(ClockOps& clock, uint64_t untilUs,
                             const std::function<bool()>& keepGoing);

}  // namespace orvo
