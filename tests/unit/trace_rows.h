// The played rows a trace keeps, oldest first, without its warnings.
#pragma once
#include <vector>

#include "trace/trace.h"

namespace orvo::test {

inline std::vector<TraceEntry> TraceRows(const Trace& trace) {
  std::vector<TraceEntry> out;
  TraceEntry e;
  for (uint64_t n = trace.First(); n < trace.End(); ++n) {
    if (trace.Get(n, &e) && !e.IsWarning()) out.push_back(e);
  }
  return out;
}

}  // namespace orvo::test
