// The playback trace on its own: 1,000,000 reports of a realistic mix (rows bound
// to a few windows with captions, screen rows, some failures and warnings) added
// to a Trace. Prints the ns per Add and the bytes a row (the trace's own count
// and the heap it really holds), beside the floor measured in the same run: a
// plain vector of the same entries, pushed back into storage reserved
// once. Rounds alternate trace, floor and a switched-off trace after one warm-up
// round of each; medians are printed. Asserts nothing.
//
//   trace_add_bench [rows] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

#include "trace/trace.h"

namespace {

size_t g_live = 0;

struct Header {
  size_t size;
  size_t pad;
};

}  // namespace

// Live heap, so the trace's own count can be checked against what it holds.
void* operator new(size_t n) {
  auto* h = static_cast<Header*>(std::malloc(n + sizeof(Header)));
  if (!h) throw std::bad_alloc();
  h->size = n;
  g_live += n;
  return h + 1;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  g_live -= h->size;
  std::free(h);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

using Clock = std::chrono::steady_clock;

class BenchClock final : public orvo::ClockOps {
 public:
  uint32_t TickCount() override { return static_cast<uint32_t>(Microseconds() / 1000); }
  uint64_t Microseconds() override {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
  }
  void Sleep(uint32_t) override {}
  void Yield() override {}
  void PumpMessages() override {}
  void BeginFineTimer() override {}
  void EndFineTimer() override {}
};

// 100 reports, cycled: what a mixed script of bound and screen rows gives.
std::vector<orvo::RowReport> ReportMix() {
  struct Window {
    orvo::Hwnd hwnd;
    const char* cls;
    const char* caption;
  };
  const Window windows[] = {
      {0x000A01F2, "Edit", ""},
      {0x000A01F4, "Button", "Save [x] (1)"},
      {0x000B0330, "OrvoTarget", "ORVO Target"},
      {0x000C0112, "Notepad", "Untitled - Notepad"},
      {0x000D0456, "#32770", "Save As"},
      {0x000E0778, "Chrome_WidgetWin_1", "Inbox (3) - someone@example.com - Mail - Google Chrome"},
  };
  std::vector<orvo::RowReport> mix;
  for (int i = 0; i < 100; ++i) {
    orvo::RowReport r;
    r.row = i + 1;
    r.dueUs = 1000u * static_cast<uint64_t>(i);
    r.input.sent = true;
    r.input.firstEventUs = r.dueUs + 150 + static_cast<uint64_t>(i % 7) * 40;
    if (i < 55) {  // a LeftClick bound to a window: two posts
      const Window& w = windows[i % 6];
      r.action = 1;
      r.window = w.hwnd;
      r.windowClass = w.cls;
      r.windowCaption = w.caption;
      r.input.postsGiven = 2;
    } else if (i < 85) {  // a key typed on the screen: down and up
      r.action = 0;
      r.input.eventsGiven = r.input.eventsTaken = 2;
    } else if (i < 90) {  // the selector's second step matched nothing
      r.action = 1;
      r.outcome = orvo::RowOutcome::Failed;
      r.reason = orvo::RowReason::WindowNotFound;
      r.failedStep = 2;
      r.failedStepText = "[\"Window\"](\"Edit\",\"\",1)";
      r.input = {};
    } else if (i < 95) {  // the colour test read another colour
      r.action = 1;
      r.outcome = orvo::RowOutcome::Skipped;
      r.reason = orvo::RowReason::ColourDiffers;
      r.colourPoint = {160, 195};
      r.colourExpected = 0x0000FF;
      r.colourRead = 0x00FF00;
      r.colourReads = 1;
      r.input = {};
    } else if (i < 98) {  // the ping gate gave up; acted anyway
      r.action = 0;
      r.reason = orvo::RowReason::HostNoAnswer;
      r.pingHost = "192.168.1.20";
      r.pingTries = 3;
      r.pingRoundTripMs = 1000;
      r.input.eventsGiven = r.input.eventsTaken = 2;
    } else {  // the system took one event of two
      r.action = 0;
      r.outcome = orvo::RowOutcome::Failed;
      r.reason = orvo::RowReason::InputRefused;
      r.input.eventsGiven = 2;
      r.input.eventsTaken = 1;
    }
    mix.push_back(r);
  }
  return mix;
}

// The floor's entries: what Add stores for each report, text ids included.
std::vector<orvo::TraceEntry> EntriesOf(const std::vector<orvo::RowReport>& mix) {
  BenchClock clock;
  orvo::Trace trace(clock);
  for (const auto& r : mix) trace.Add(r);
  std::vector<orvo::TraceEntry> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) trace.Get(trace.First() + i, &out[i]);
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Sample {
  double nsEach = 0;
  size_t bytesUsed = 0;  // the trace's own count
  size_t heap = 0;       // live heap it holds
  size_t kept = 0;
  size_t notable = 0;
};

Sample AddToTrace(std::vector<orvo::RowReport>& mix, size_t rows, bool enabled) {
  BenchClock clock;
  Sample s;
  const size_t before = g_live;
  {
    orvo::Trace trace(clock);
    trace.SetEnabled(enabled);
    const auto t0 = Clock::now();
    for (size_t i = 0; i < rows; ++i) {
      orvo::RowReport& r = mix[i % mix.size()];
      r.row = static_cast<int32_t>(i + 1);
      r.dueUs += 1000;
      r.input.firstEventUs += 1000;
      trace.Add(r);
    }
    s.nsEach = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / double(rows);
    s.bytesUsed = trace.BytesUsed();
    s.heap = g_live - before;
    s.kept = static_cast<size_t>(trace.End() - trace.First());
    s.notable = static_cast<size_t>(trace.NotableCount());
  }
  return s;
}

// Into storage reserved once and kept across rounds, as the trace's blocks are
// reused from the heap after the first round: the cost of storing an entry.
Sample PushBack(std::vector<orvo::TraceEntry>& store, const std::vector<orvo::TraceEntry>& entries,
                size_t rows) {
  Sample s;
  store.clear();
  const auto t0 = Clock::now();
  for (size_t i = 0; i < rows; ++i) {
    orvo::TraceEntry e = entries[i % entries.size()];
    e.row = static_cast<int32_t>(i + 1);
    e.timeUs = 1000u * i;
    store.push_back(e);
  }
  s.nsEach = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / double(rows);
  s.bytesUsed = s.heap = store.capacity() * sizeof(orvo::TraceEntry);
  s.kept = store.size();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // The heap keeps what a round's trace freed, as the program's does for the one
  // trace it holds all session: without this, glibc hands the freed blocks back to
  // the system at the end of each round and every round pays their page faults.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  const size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
  std::vector<orvo::RowReport> mix = ReportMix();
  const std::vector<orvo::TraceEntry> entries = EntriesOf(mix);

  std::vector<orvo::TraceEntry> store;
  store.reserve(rows);
  // A first round of each, untimed: the heap is fresh once, in both.
  const double coldNs = AddToTrace(mix, rows, true).nsEach;
  PushBack(store, entries, rows);
  std::vector<double> traceNs, floorNs, offNs;
  Sample on, floor;
  for (int round = 0; round < rounds; ++round) {
    on = AddToTrace(mix, rows, true);
    traceNs.push_back(on.nsEach);
    floor = PushBack(store, entries, rows);
    floorNs.push_back(floor.nsEach);
    offNs.push_back(AddToTrace(mix, rows, false).nsEach);
  }

  std::printf("trace_add rows=%zu rounds=%d (mix of 100: 55 bound clicks over 6 windows, 30 keys,\n"
              "  5 window not found, 5 colour differs, 3 host did not answer, 2 input refused)\n",
              rows, rounds);
  std::printf("%-40s %10s %12s %12s %12s\n", "", "ns/row", "bytes/row", "heap B/row", "rows kept");
  std::printf("%-40s %10.1f %12.2f %12.2f %12zu\n", "Trace::Add (default capacity)", Median(traceNs),
              double(on.bytesUsed) / double(on.kept), double(on.heap) / double(on.kept), on.kept);
  std::printf("%-40s %10.1f %12.2f %12.2f %12zu\n", "floor: vector<TraceEntry>::push_back",
              Median(floorNs), double(floor.bytesUsed) / double(rows),
              double(floor.heap) / double(rows), floor.kept);
  std::printf("%-40s %10.1f\n", "Trace::Add, trace off ([TRACE] ROWS=0)", Median(offNs));
  std::printf("%-40s %10.1f\n", "Trace::Add, first round (fresh heap)", coldNs);
  std::printf("  Add / floor %.2fx; notable rows kept %zu (their index 2 B each)\n",
              Median(traceNs) / Median(floorNs), on.notable);
  std::printf("  every round, ns/row: trace");
  for (double v : traceNs) std::printf(" %.1f", v);
  std::printf("; floor");
  for (double v : floorNs) std::printf(" %.1f", v);
  std::printf("\n  wanted: at most 64 bytes a row\n");

  // Bytes a kept row at other lengths: the last block is allocated whole; past
  // the capacity the oldest blocks go.
  std::printf("%-12s %12s %12s\n", "rows added", "bytes/row", "heap B/row");
  for (size_t n : {size_t(10001), size_t(100000), size_t(2000000)}) {
    const Sample s = AddToTrace(mix, n, true);
    std::printf("%-12zu %12.2f %12.2f   (%zu kept)\n", n, double(s.bytesUsed) / double(s.kept),
                double(s.heap) / double(s.kept), s.kept);
  }
  return 0;
}
