// Short waits met on the performance counter: a 1 ms wait is 1 ms and not one
// scheduler tick, which is what keeps typing at its intended speed.
#pragma once
#include <cstdint>

#include "orvolib/library_platform.h"

namespace orvo::orvolib {

// Waits until ms have passed since startUs on the counter (a spun wait), or
// sleeps ms. A spun wait always turns at least once.
inline void PreciseDelayFrom(LibraryPlatform& p, uint64_t startUs, int32_t ms) {
  if (ms < 0) return;
  if (ms == 0) {
    p.Sleep(0);
    return;
  }
  const bool spin = uint32_t(ms) < p.SpinThresholdMs() && p.HasPerformanceCounter();
  if (!spin) {
    p.Sleep(uint32_t(ms));
    return;
  }
  const uint64_t wanted = uint64_t(ms) * 1000;
  do {
    p.Yield();
  } while (p.CounterMicroseconds() - startUs < wanted);
}

inline void PreciseDelay(LibraryPlatform& p, int32_t ms) {
  PreciseDelayFrom(p, p.CounterMicroseconds(), ms);
}

}  // namespace orvo::orvolib
