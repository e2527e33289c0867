#include "platform/busy_wait.h"

namespace orvo {

void BusyWait(ClockOps& clock, int64_t ms) {
  if (ms <= 0) return;
  const bool pump = ms >= 1000;
  const uint64_t t0 = clock.Microseconds();
  const uint64_t wanted = static_cast<uint64_t>(ms) * 1000u;
  while (clock.Microseconds() - t0 < wanted) {
    clock.Yield();
    if (pump) clock.PumpMessages();
  }
}

}  // namespace orvo
