#include "player/interruptible_sleep.h"

namespace orvo {

void InterruptibleSleep(ClockOps& clock, int64_t ms, const std::function<bool()>& keepGoing) {
  if (ms <= 0) return;
  InterruptibleSleepFrom(clock, clock.Microseconds(), ms, keepGoing);
}

void InterruptibleSleepFrom(ClockOps& clock, uint64_t t0, int64_t ms,
                            const std::function<bool()>& keepGoing) {
  if (ms <= 0) return;
  InterruptibleSleepUntil(clock, t0 + static_cast<uint64_t>(ms) * 1000u, keepGoing);
}

void InterruptibleSleepUntil(ClockOps& clock, uint64_t untilUs,
                             const std::function<bool()>& keepGoing) {
  // GetTickCount moves in 16 ms steps under Wine and 15.6 ms steps on a stock Windows:
  // elapsed time comes from the high-resolution clock instead.
  constexpr uint64_t kSpinMicros = 2000;
  do {
    const uint64_t now = clock.Microseconds();
    if (now >= untilUs) return;
    if (untilUs - now > kSpinMicros) {
      clock.Sleep(1);
    } else {
      clock.Spin();
    }
    clock.PumpDuringRun(untilUs);
  } while (keepGoing());
}

}  // namespace orvo
