// One script on every matching window: 16 copies of target.exe, 1,000 zero-wait
// LeftClick rows bound to the main window, played by `ORVO.exe /play:` on all 16
// at once (/windows:all) against the same script on one copy alone, in the same
// run: first with only that copy up (its floor: the same runs' code with one
// window, and the single run of /windows:first), then with the 16 up and only the
// first played (/windows:first: a single run's lookups among 16 like windows).
// Beside them the plainest loop of ours that does the 16 windows' desktop work
// and nothing else: 16 threads of this program, one per copy, each posting its
// 1,000 clicks (button down, up) with the hung test and the attach round trip of
// a bound row. Every copy's log is read back: each must hold every click, in
// order. Goal: all 16 in at most twice the time of one alone. Prints a table;
// asserts nothing.
//
// The time of a run is taken from the messages' own post times (GetMessageTime
// in each copy's log: one clock for all of them), first click down to last up.
//
//   every_window_bench.exe [--quick] [--instances N] [--rows N] [--pairs N]
//
// Needs ORVO.exe, OrvoLib.dll and target.exe beside it (the product build's folder).
#include "platform/win32/win32_desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "counter_clock.h"
#include "e2e_support.h"
#include "log_bench_support.h"
#include "orvo_bench_support.h"
#include "script_lines.h"

namespace {

using bench::Say;

constexpr const char* kMainSelector = "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)";
constexpr uint32_t kDown = 0x0201, kUp = 0x0202;

struct Options {
  int instances = 16;
  int rows = 1000;
  int pairs = 2;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](int fallback) { return i + 1 < argc ? std::atoi(argv[++i]) : fallback; };
    if (a == "--quick") {
      o.instances = 4;
      o.rows = 200;
      o.pairs = 1;
    } else if (a == "--instances") {
      o.instances = std::max(1, next(o.instances));
    } else if (a == "--rows") {
      o.rows = std::max(1, next(o.rows));
    } else if (a == "--pairs") {
      o.pairs = std::max(1, next(o.pairs));
    }
  }
  return o;
}

// Row r (from 1) clicks the main window's client point (1 + (r - 1) % 600, 300 + (r - 1) / 600).
uint32_t RowLParam(int row) {
  const uint32_t x = 1 + uint32_t(row - 1) % 600, y = 300 + uint32_t(row - 1) / 600;
  return (y << 16) | x;
}

// What one run left in a copy's log after `from` records: the clicks, whether they
// are every row's in order, and their first and last post times.
struct Received {
  size_t clicks = 0;
  bool complete = false;
  int32_t firstMs = 0, lastMs = 0;
};

Received Read(const e2e::Target& t, size_t from, int rows, size_t* total) {
  const std::vector<e2e::InputRecord> log = t.Log();
  *total = log.size();
  Received r;
  std::vector<std::pair<uint32_t, uint32_t>> got;
  for (size_t i = from; i < log.size(); ++i) {
    const auto& rec = log[i];
    if (rec.id != 0 || (rec.msg != kDown && rec.msg != kUp)) continue;
    if (got.empty()) r.firstMs = rec.time;
    r.lastMs = rec.time;
    got.emplace_back(rec.msg, rec.lParam);
  }
  r.clicks = got.size() / 2;
  if (got.size() != size_t(rows) * 2) return r;
  r.complete = true;
  for (int row = 1; row <= rows; ++row) {
    const size_t k = size_t(row - 1) * 2;
    if (got[k] != std::make_pair(kDown, RowLParam(row)) || got[k + 1] != std::make_pair(kUp, RowLParam(row))) {
      r.complete = false;
      break;
    }
  }
  return r;
}

struct Job {
  HWND window;
  int rows;
};

DWORD WINAPI FloorThread(LPVOID p) {
  const Job& j = *static_cast<Job*>(p);
  DWORD_PTR answer = 0;
  for (int row = 1; row <= j.rows; ++row) {
    // The hung test and the attach's round trip of a bound row.
    SendMessageTimeoutA(j.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
    SendMessageTimeoutA(j.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    PostMessageA(j.window, WM_LBUTTONDOWN, MK_LBUTTON, LPARAM(RowLParam(row)));
    PostMessageA(j.window, WM_LBUTTONUP, 0, LPARAM(RowLParam(row)));
  }
  return 0;
}

struct Figure {
  double ms = 0;          // first click down to last up, over the copies that played
  double wallMs = 0;      // ORVO.exe's start to its exit (the floor loop: its threads)
  int played = 0;         // copies that got any click
  int complete = 0;       // copies with every click in order
};

class Bench {
 public:
  explicit Bench(const Options& o) : o_(o) {}

  bool Prepare(int instances) {
    folder_ = bench::OrvoBenchFolder("every_window_bench");
    if (folder_.empty()) return false;
    ini_ = e2e::JoinPath(folder_, "ORVO.ini");
    e2e::IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
    e2e::IniSet(ini_, "CONFIG", "ORVOLEFT", "13500");
    script_ = e2e::JoinPath(folder_, "script.txt");
    std::vector<std::string> lines;
    for (int row = 1; row <= o_.rows; ++row) {
      const uint32_t l = RowLParam(row);
      lines.push_back(e2e::Line17("LeftClick", "", int(l & 0xFFFF), int(l >> 16), "0", kMainSelector, "1"));
    }
    if (!e2e::WriteScriptFile(script_, lines)) return false;
    return StartTargets(instances);
  }

  bool StartTargets(int upTo) {
    for (int i = int(targets_.size()); i < upTo; ++i) {
      targets_.push_back(std::make_unique<e2e::Target>());
      const std::string own = e2e::FreshWorkFolder("every_window_bench_target" + std::to_string(i + 1));
      if (!bench::StartTarget(*targets_.back(), own)) return false;
      seen_.push_back(0);
    }
    return true;
  }

  Figure Orvo(const char* windows) {
    Figure f;
    e2e::Process orvo;
    const int64_t t0 = bench::CounterNow();
    if (!orvo.Start(e2e::JoinPath(folder_, "ORVO.exe"),
                    "/play:" + e2e::Quoted(script_) + " /windows:" + windows, folder_)) {
      Say("ORVO.exe did not start\n");
      return f;
    }
    DWORD code = 0;
    if (!orvo.WaitExit(e2e::Scaled(600000), &code)) Say("ORVO.exe did not end\n");
    f.wallMs = bench::CounterMs(bench::CounterNow() - t0);
    if (code != 0) Say("ORVO.exe exited %lu\n", static_cast<unsigned long>(code));
    Collect(f);
    return f;
  }

  // The plainest loop of the same desktop work: a thread per copy.
  Figure Floor() {
    Figure f;
    std::vector<Job> jobs;
    for (const auto& t : targets_) jobs.push_back({t->Window("main"), o_.rows});
    std::vector<HANDLE> threads;
    const int64_t t0 = bench::CounterNow();
    for (Job& job : jobs) {
      threads.push_back(CreateThread(nullptr, 0, FloorThread, &job, 0, nullptr));
    }
    WaitForMultipleObjects(DWORD(threads.size()), threads.data(), TRUE, INFINITE);
    f.wallMs = bench::CounterMs(bench::CounterNow() - t0);
    for (HANDLE h : threads) CloseHandle(h);
    Collect(f);
    return f;
  }

  int Instances() const { return o_.instances; }
  int Rows() const { return o_.rows; }

 private:
  void Collect(Figure& f) {
    // The copies' loops may still hold the last clicks: until every log stands still.
    std::vector<size_t> lengths(targets_.size(), SIZE_MAX);
    for (int still = 0; still < 3;) {
      Sleep(200);
      bool moved = false;
      for (size_t i = 0; i < targets_.size(); ++i) {
        const size_t now = targets_[i]->Log().size();
        if (now != lengths[i]) moved = true;
        lengths[i] = now;
      }
      still = moved ? 0 : still + 1;
    }
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (size_t i = 0; i < targets_.size(); ++i) {
      size_t total = 0;
      const Received r = Read(*targets_[i], seen_[i], o_.rows, &total);
      seen_[i] = total;
      if (r.clicks == 0) continue;
      ++f.played;
      if (r.complete) ++f.complete;
      first = std::min(first, r.firstMs);
      last = std::max(last, r.lastMs);
    }
    if (f.played > 0) f.ms = double(last - first);
  }

  Options o_;
  std::string folder_, ini_, script_;
  std::vector<std::unique_ptr<e2e::Target>> targets_;
  std::vector<size_t> seen_;
};

void Row(const char* what, const Figure& f, int rows) {
  const double perSecond = f.ms > 0 ? 1000.0 * rows * f.played / f.ms : 0;
  Say("  %-46s %9.0f ms %9.0f ms %9.0f %5d/%d complete\n", what, f.ms, f.wallMs, perSecond, f.complete,
      f.played);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  bench::PrintBuild();
  Bench b(o);
  if (!b.Prepare(1)) return 1;
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  Say("%d copies of target.exe, %d zero-wait bound LeftClick rows each, %lu processors\n",
      b.Instances(), b.Rows(), static_cast<unsigned long>(info.dwNumberOfProcessors));
  Say("  %-46s %12s %12s %9s %s\n", "", "clicks", "wall", "clicks/s", "logs in order");
  // One copy up alone: the floors.
  std::vector<Figure> aloneAll, aloneFirst;
  Say("one copy up\n");
  for (int pair = 1; pair <= o.pairs; ++pair) {
    aloneAll.push_back(b.Orvo("all"));
    Row("ORVO, the one copy (/windows:all): floor", aloneAll.back(), b.Rows());
    aloneFirst.push_back(b.Orvo("first"));
    Row("ORVO, the one copy (/windows:first)", aloneFirst.back(), b.Rows());
  }
  const Figure rawOne = b.Floor();
  Row("raw loop, 1 thread (same posts, round trips)", rawOne, b.Rows());
  if (!b.StartTargets(b.Instances())) return 1;
  char what[64];
  for (int pair = 1; pair <= o.pairs; ++pair) {
    Say("%d copies up, pass %d\n", b.Instances(), pair);
    const Figure all = b.Orvo("all");
    std::snprintf(what, sizeof what, "ORVO, all %d copies (/windows:all)", b.Instances());
    Row(what, all, b.Rows());
    const Figure first = b.Orvo("first");
    Row("ORVO, the first copy only (/windows:first)", first, b.Rows());
    const Figure floor = b.Floor();
    std::snprintf(what, sizeof what, "raw loop, %d threads (same posts, round trips)", b.Instances());
    Row(what, floor, b.Rows());
    const Figure& alone = aloneAll[size_t(pair - 1)];
    Say("  all %d against one alone: %.2fx (goal at most 2x); against /windows:first alone: %.2fx;"
        " against the raw loop of %d: %.2fx\n",
        b.Instances(), alone.ms > 0 ? all.ms / alone.ms : 0.0,
        aloneFirst[size_t(pair - 1)].ms > 0 ? all.ms / aloneFirst[size_t(pair - 1)].ms : 0.0,
        b.Instances(), floor.ms > 0 ? all.ms / floor.ms : 0.0);
  }
  return 0;
}
