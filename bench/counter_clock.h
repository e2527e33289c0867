// The performance counter: the clock every benchmark here times with.
#pragma once
#include <windows.h>

#include <cstdint>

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

}  // namespace bench
