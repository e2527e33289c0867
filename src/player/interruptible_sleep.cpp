#include "player/interruptible_sleep.h"

namespace orvo {

void InterruptibleSleep(ClockOps& clock, int64_t ms, const std::function<bool()>& keepGoing) {
  if (ms <= 0) return;
  InterruptibleSleepFrom(clock, clock.Microseconds(), ms, keepGoing);
}

void InterruptibleSleepFrom(ClockOps& clock, uint64_t t0, int64_t ms,
                            const std::function<bool()>& keepGoing) {
  if (ms <= 0) return;
  // GetTickCount moves in 16 ms steps under Wine and 15.6 ms steps on a stock Windows:
  // elapsed time comes from the high-resolution clock instead.
  const uint64_t wanted = static_cast<uint64_t>(ms) * 1000u;
  constexpr uint64_t kSpinMicros = 2000;
  do {
    const uint64_t elapsed = clock.Microseconds() - t0;
    if (elapsed >= wanted) return;
    if (wanted - elapsed > kSpinMicros) {
      clock.Sleep(1);
    } else {
      clock.Yield();
    }
    clock.PumpMessages();
  } while (keepGoing());
}

}  // namespace orvo
