// The performance counter: the clock every benchmark here times with.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

inline int64_t CounterNow() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

inline double CounterPerMs() {
  static const double perMs = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  return perMs;
}

inline double CounterMs(int64_t ticks) { return static_cast<double>(ticks) / CounterPerMs(); }

// Says which build is timed and whether its code runs emulated (run_wine.sh sets
// ORVO_E2E_EMULATED): figures of emulated code are not measurements.
inline void PrintBuild() {
  char emulated[8] = "";
  GetEnvironmentVariableA("ORVO_E2E_EMULATED", emulated, sizeof emulated);
  const bool slow = std::strcmp(emulated, "1") == 0;
  std::printf("build timed: %s, %s\n",
              sizeof(void*) == 8 ? "x86-64 (PE32+)" : "32-bit deliverable (PE32, i386)",
              slow ? "EMULATED by qemu-user: the figures below are NOT measurements of ORVO"
                   : "running natively under Wine");
  std::fflush(stdout);
}

}  // namespace bench
