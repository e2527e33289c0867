// How exactly ORVO.exe keeps the waits of screen rows, timed where the keys
// arrive: a script of one click into the target's Edit, then rows that each type
// one character: 200 with no wait (the row's own work alone), 1,000 with a 5 ms
// wait, 50 with a 100 ms wait, played by ORVO.exe into target.exe. From the
// target's receive times (the us field of its log) come each wait's error (the
// interval between two received key-downs less the row's wait: the row's own
// work, the row selection, the status text and the key events, counts in) and
// the drift over each block. Beside them, in the same run and into the same
// Edit, `xdotool type --delay 5` (and --delay 100) of the same text. Wanted: p99
// error at most 1 ms for the 5 ms rows, drift at most 0.1 % for the 100 ms rows.
// Prints a table; asserts nothing.
//
// --trace-cost adds what the playback trace costs: a script of 10,000 zero-wait
// rows of one key each, played by `ORVO.exe /play:` with the trace on and off,
// alternated (--trace-pairs runs each way), then once with /trace: to count the
// saved trace's row lines against the rows played. --trace-only runs just that.
//
//   screen_rows_bench.exe [--quick] [--rows N] [--slow-rows N] [--zero-rows N]
//                         [--no-xdotool] [--trace-cost | --trace-only]
//                         [--trace-rows N] [--trace-pairs N]
//
// Needs ORVO.exe, OrvoLib.dll and target.exe beside it (the product build's
// folder); xdotool runs from the Linux side (/usr/bin/xdotool, on Wine's display).
// The product's Win32 layer first: winsock2.h must precede windows.h.
#include "platform/win32/win32_desktop.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "log_bench_support.h"
#include "orvo_bench_support.h"
#include "player/interruptible_sleep.h"
#include "script_lines.h"
#include "counter_clock.h"
#include "trace_cost.h"

namespace {

using bench::Percentile;
using bench::Say;
using bench::StartUnixProgram;

using bench::kXdotool;
using e2e::kMainClass;

struct Options {
  int zeroRows = 200;
  int fastRows = 1000;
  int fastWaitMs = 5;
  int slowRows = 50;
  int slowWaitMs = 100;
  bool xdotool = true;
  bool traceCost = false;
  bool traceOnly = false;
  int traceRows = 10000;
  int tracePairs = 5;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--quick") {
      o.zeroRows = 50;
      o.fastRows = 100;
      o.slowRows = 20;
      o.traceRows = 500;
      o.tracePairs = 2;
    } else if (a == "--rows" && i + 1 < argc) {
      o.fastRows = std::max(2, atoi(argv[++i]));
    } else if (a == "--slow-rows" && i + 1 < argc) {
      o.slowRows = std::max(1, atoi(argv[++i]));
    } else if (a == "--zero-rows" && i + 1 < argc) {
      o.zeroRows = std::max(0, atoi(argv[++i]));
    } else if (a == "--no-xdotool") {
      o.xdotool = false;
    } else if (a == "--trace-cost") {
      o.traceCost = true;
    } else if (a == "--trace-only") {
      o.traceCost = o.traceOnly = true;
    } else if (a == "--trace-rows" && i + 1 < argc) {
      o.traceRows = std::max(2, atoi(argv[++i]));
    } else if (a == "--trace-pairs" && i + 1 < argc) {
      o.tracePairs = std::max(1, atoi(argv[++i]));
    } else {
      std::printf("unknown option %s\n", a.c_str());
    }
  }
  return o;
}


// Lower-case letters only: one key each, no Shift, on ORVO's side and xdotool's.
std::string Letters(int count, int offset) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('a' + (i + offset) % 26);
  return s;
}


// Clicks into the window (real input), so that it has the keyboard focus and the
// X pointer rests over it: typed X events go where the pointer is.
void ClickInto(HWND main, HWND control) {
  SetForegroundWindow(main);
  BringWindowToTop(main);
  RECT r;
  GetWindowRect(control, &r);
  SetCursorPos(r.left + 20, r.top + (r.bottom - r.top) / 2);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Sleep(e2e::Scaled(300));
}

// The player's clock without its pump, for the floor: it waits exactly as a row
// does, and does nothing else.
class NoPumpClock final : public orvo::ClockOps {
 public:
  uint32_t TickCount() override { return clock_.TickCount(); }
  uint64_t Microseconds() override { return clock_.Microseconds(); }
  void Sleep(uint32_t ms) override { clock_.Sleep(ms); }
  void Yield() override { clock_.Yield(); }
  void PumpMessages() override {}
  void BeginFineTimer() override { clock_.BeginFineTimer(); }
  void EndFineTimer() override { clock_.EndFineTimer(); }

 private:
  orvo::win32::Win32Clock clock_;
};

struct Series {
  std::string name;
  size_t expected = 0;
  double nominalMs = 0;
  std::vector<int64_t> us;  // receive times of the key-downs, in order
};


void PrintHeader() {
  Say("%-30s %6s %6s %8s %9s %9s %9s %9s %10s %8s\n", "series", "keys", "of", "wait ms",
      "err p50", "err p99", "err max", "mean ms", "drift ms", "drift %");
}

void PrintSeries(const Series& s) {
  if (s.us.size() < 2) {
    Say("%-30s %6zu %6zu %8.0f %9s\n", s.name.c_str(), s.us.size(), s.expected, s.nominalMs,
        "(too few keys arrived)");
    return;
  }
  std::vector<double> errors;
  for (size_t i = 1; i < s.us.size(); ++i) {
    errors.push_back(static_cast<double>(s.us[i] - s.us[i - 1]) / 1000.0 - s.nominalMs);
  }
  double sum = 0;
  for (double e : errors) sum += e;
  const double intervals = static_cast<double>(s.us.size() - 1);
  const double spanMs = static_cast<double>(s.us.back() - s.us.front()) / 1000.0;
  const double driftMs = spanMs - intervals * s.nominalMs;
  char percent[32] = "-";
  if (s.nominalMs > 0) {
    std::snprintf(percent, sizeof percent, "%.2f%%", 100.0 * driftMs / (intervals * s.nominalMs));
  }
  Say("%-30s %6zu %6zu %8.0f %9.3f %9.3f %9.3f %9.3f %10.1f %8s\n", s.name.c_str(),
      s.us.size(), s.expected, s.nominalMs, Percentile(errors, 50), Percentile(errors, 99),
      *std::max_element(errors.begin(), errors.end()), s.nominalMs + sum / intervals, driftMs,
      percent);
}

// The key-downs logged from record index `from`, at most `count` of them.
std::vector<int64_t> KeyDownTimes(const std::vector<e2e::InputRecord>& log, size_t from,
                                  size_t count) {
  std::vector<int64_t> out;
  size_t seen = 0;
  for (const auto& r : log) {
    if (r.name != "WM_KEYDOWN") continue;
    if (seen++ < from) continue;
    if (out.size() == count) break;
    out.push_back(r.us);
  }
  return out;
}

// What a row is made of on this desktop: the player sleeps 1 ms at a time (with
// the 1 ms timer) until 2 ms are left, then spins on Sleep(0), pumping messages
// after each; before the wait it asks Variables.ini whether each of the row's
// value, point and wait cells names a variable (six profile reads here); the
// typed key is a key-down and a key-up event. The key events go to the target,
// so this runs after its log has been read.
void PrintDesktopCosts(int calls, const std::string& variables) {
  auto measure = [&](const std::function<void()>& op) {
    std::vector<double> us;
    for (int i = 0; i < calls; ++i) {
      const int64_t t0 = bench::CounterNow();
      op();
      us.push_back(1000.0 * bench::CounterMs(bench::CounterNow() - t0));
    }
    return us;
  };
  timeBeginPeriod(1);
  Say("\n%-40s %10s %10s %10s\n", "operation on this desktop", "p50 us", "p99 us", "max us");
  const struct {
    const char* name;
    std::function<void()> op;
  } ops[] = {
      {"QueryPerformanceCounter", [] {
         LARGE_INTEGER t;
         QueryPerformanceCounter(&t);
       }},
      {"Sleep(0)", [] { Sleep(0); }},
      {"Sleep(1), 1 ms timer", [] { Sleep(1); }},
      {"PeekMessage, empty queue", [] {
         MSG m;
         PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
       }},
      {"GetPrivateProfileStringA, Variables.ini", [&variables] {
         char value[255];
         GetPrivateProfileStringA("VARIABLES", "a", "", value, sizeof value, variables.c_str());
       }},
      {"keybd_event down and up (F24)", [] {
         keybd_event(VK_F24, 0, 0, 0);
         keybd_event(VK_F24, 0, KEYEVENTF_KEYUP, 0);
       }},
  };
  for (const auto& o : ops) {
    const std::vector<double> us = measure(o.op);
    Say("%-40s %10.1f %10.1f %10.1f\n", o.name, Percentile(us, 50), Percentile(us, 99),
        *std::max_element(us.begin(), us.end()));
  }
  timeEndPeriod(1);
}

// The trace's cost and count: zero-wait rows of one key each into the Edit,
// after one click into it that gives it the keyboard.
void RunTraceCost(const Options& o, const std::string& folder, const e2e::Target& target,
                  HWND edit) {
  RECT r;
  GetWindowRect(edit, &r);
  std::vector<std::string> lines = {
      e2e::Line17("LeftClick", "", r.left + 20, r.top + 5, "100", "", "0")};
  const std::string text = Letters(o.traceRows, 5);
  for (char c : text) lines.push_back(e2e::Line17("None", std::string(1, c), 0, 0, "0", "", "0"));
  bench::TraceCostPlay p;
  p.folder = folder;
  p.ini = e2e::JoinPath(folder, "ORVO.ini");
  bench::PlaceOrvoAside(p.ini);
  p.script = e2e::JoinPath(folder, "trace_rows.txt");
  if (!e2e::WriteScriptFile(p.script, lines)) {
    Say("the script could not be written\n");
    return;
  }
  p.shortScript = e2e::JoinPath(folder, "trace_rows_short.txt");
  if (!e2e::WriteScriptFile(p.shortScript, {lines[0], lines[1], lines[2]})) p.shortScript.clear();
  p.eventName = "WM_KEYDOWN";
  // A key typed on the screen: down and up, both taken.
  p.typical.action = 1;
  p.typical.input.eventsGiven = p.typical.input.eventsTaken = 2;
  p.typical.input.sent = true;
  p.eventHwnd = orvo::win32::FromHwnd(edit);
  p.events = text.size();
  // The Edit emptied before each run and kept short during it: a single-line Edit
  // lays its whole text out again at each character, and ten thousand of them
  // would make the target, not ORVO, the busy program on the machine.
  p.beforeRun = [edit] { SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); };
  p.whilePlaying = [edit] {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""), SMTO_ABORTIFHUNG, 1000,
                        &result);
  };
  bench::LogLineCounter counter(target.LogPath(), "WM_KEYDOWN ");
  bench::CompareTraceCost((std::to_string(o.traceRows) + " zero-wait screen rows of one key").c_str(),
                          target, counter, p, o.tracePairs);
  bench::CountGridRowsInTrace(target, counter, p, lines.size());
  bench::SetTraceRows(p.ini, true);
}

}  // namespace

int main(int argc, char** argv) {
  bench::PrintBuild();
  const Options o = ParseOptions(argc, argv);
  // The script's blocks of rows, in order; each row types one letter.
  struct Block {
    int waitMs;
    std::string text;
    size_t firstKey = 0;  // index of its first key-down among ORVO's
  };
  std::vector<Block> blocks;
  if (o.zeroRows > 0) blocks.push_back({0, Letters(o.zeroRows, 3)});
  blocks.push_back({o.fastWaitMs, Letters(o.fastRows, 0)});
  blocks.push_back({o.slowWaitMs, Letters(o.slowRows, 7)});
  Say("Screen rows played by ORVO.exe into target.exe: %d rows of 0 ms, %d of %d ms, %d of %d ms\n",
      o.zeroRows, o.fastRows, o.fastWaitMs, o.slowRows, o.slowWaitMs);

  const std::string folder = bench::OrvoBenchFolder("screen_rows_bench");
  if (folder.empty()) return 1;
  // Screen mode; no pause inside a key, so a row's interval is its wait and its work.
  const std::string ini = e2e::JoinPath(folder, "ORVO.ini");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } keys[] = {{"CONFIG", "LANGUAGE", "EN"},           {"CONFIG", "CONTROL_HANDLE", "0"},
              {"CONFIG", "SLEEP_KEY_DOWN_AND_UP", "0"}, {"CONFIG", "SPEEP_KEYBOARD", "0"},
              {"CONFIG", "TICKER", "0"},              {"CONFIG", "SLEEP_MOUSE_DOWN_AND_UP", "0"},
              {"COLOR", "CHECK_COLOR", "0"}};
  for (const auto& k : keys) e2e::IniSet(ini, k.section, k.key, k.value);

  e2e::Target target;
  if (!bench::StartTarget(target, folder)) return 1;
  HWND main = target.Window("main");
  HWND edit = target.Window("edit1");
  if (o.traceOnly) {
    RunTraceCost(o, folder, target, edit);
    target.process().End();
    return 0;
  }
  RECT r;
  GetWindowRect(edit, &r);

  std::vector<std::string> lines = {
      e2e::Line17("LeftClick", "", r.left + 20, r.top + 5, "100", "", "0")};
  size_t orvoKeys = 0;
  for (Block& b : blocks) {
    b.firstKey = orvoKeys;
    orvoKeys += b.text.size();
    for (char c : b.text) {
      lines.push_back(
          e2e::Line17("None", std::string(1, c), 0, 0, std::to_string(b.waitMs), "", "0"));
    }
  }
  const std::string script = e2e::JoinPath(folder, "screen_rows.txt");
  if (!e2e::WriteScriptFile(script, lines)) {
    Say("the script could not be written\n");
    return 1;
  }

  bench::LogLineCounter counter(target.LogPath(), "WM_KEYDOWN ");
  const DWORD stall = e2e::StartTimeoutMs();

  // ORVO.exe plays the script once, before its window is first shown.
  Say("ORVO.exe plays %zu rows...\n", lines.size());
  {
    e2e::Process orvo;
    if (!orvo.Start(e2e::JoinPath(folder, "ORVO.exe"), "\"" + script + "\"", folder)) {
      Say("ORVO.exe did not start\n");
      return 1;
    }
    bench::WaitForLines(counter, orvoKeys, stall, "ORVO rows", "key-downs");
    if (!e2e::WaitForProcessWindow(orvo, kMainClass)) Say("  ORVO.exe showed no window\n");
    orvo.End();
  }
  const size_t afterOrvo = counter.Count();

  struct XdotoolRun {
    const Block* block;
    std::string name;
    size_t from = 0;
    size_t to = 0;
  };
  std::vector<XdotoolRun> runs;
  for (const Block& b : blocks) {
    if (o.xdotool && b.waitMs > 0) {
      runs.push_back({&b, "xdotool type --delay " + std::to_string(b.waitMs)});
    }
  }
  for (XdotoolRun& x : runs) {
    Say("%s of %zu characters...\n", x.name.c_str(), x.block->text.size());
    ClickInto(main, edit);
    x.from = counter.Count();
    const std::string args =
        "type --delay " + std::to_string(x.block->waitMs) + " " + x.block->text;
    if (!StartUnixProgram(kXdotool, args)) break;
    x.to = bench::WaitForLines(counter, x.from + x.block->text.size(), stall, x.name.c_str(),
                               "key-downs");
  }

  // The plain form of a row's wait, as a tick-count loop would do it: Sleep(1)
  // until GetTickCount has moved the wait's milliseconds, then the key, typed
  // by this program into the same Edit.
  std::vector<XdotoolRun> plain;
  for (const Block& b : blocks) {
    if (b.waitMs > 0) plain.push_back({&b, "GetTickCount+Sleep(1), " + std::to_string(b.waitMs) + " ms"});
  }
  for (XdotoolRun& x : plain) {
    Say("%s, %zu keys...\n", x.name.c_str(), x.block->text.size());
    ClickInto(main, edit);
    x.from = counter.Count();
    for (char c : x.block->text) {
      const DWORD t0 = GetTickCount();
      while (GetTickCount() - t0 < DWORD(x.block->waitMs)) Sleep(1);
      const BYTE vk = LOBYTE(VkKeyScanA(c));
      keybd_event(vk, 0, 0, 0);
      keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    }
    x.to = bench::WaitForLines(counter, x.from + x.block->text.size(), stall, x.name.c_str(),
                               "key-downs");
  }
  for (const XdotoolRun& x : plain) runs.push_back(x);

  // The floor of this desktop: the player's own wait (InterruptibleSleepUntil,
  // counted from the end of the previous key) and the same key events, with
  // nothing else between two keys: no pumping, no row to read, no view. What
  // this series misses by is Wine's and the target's share of every row's error,
  // which no player can remove.
  std::vector<XdotoolRun> floor;
  for (const Block& b : blocks) {
    if (b.waitMs > 0) floor.push_back({&b, "floor: exact wait + key, " + std::to_string(b.waitMs) + " ms"});
  }
  NoPumpClock clock;
  clock.BeginFineTimer();
  for (XdotoolRun& x : floor) {
    Say("%s, %zu keys...\n", x.name.c_str(), x.block->text.size());
    ClickInto(main, edit);
    x.from = counter.Count();
    const uint64_t waitUs = static_cast<uint64_t>(x.block->waitMs) * 1000u;
    uint64_t from = clock.Microseconds();
    for (char c : x.block->text) {
      const BYTE vk = LOBYTE(VkKeyScanA(c));
      orvo::InterruptibleSleepUntil(clock, from + waitUs, [] { return true; });
      keybd_event(vk, 0, 0, 0);
      keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
      from = clock.Microseconds();
    }
    x.to = bench::WaitForLines(counter, x.from + x.block->text.size(), stall, x.name.c_str(),
                               "key-downs");
  }
  clock.EndFineTimer();
  for (const XdotoolRun& x : floor) runs.push_back(x);

  const std::vector<e2e::InputRecord> log = target.Log();

  // A block after the first starts at the previous block's last key, so each of
  // its intervals holds one of its own waits. After rows with no wait the target
  // is still catching up, and that last key arrives late: such a block starts at
  // its own first key.
  std::vector<Series> series;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    const bool afterBacklog = i > 0 && blocks[i - 1].waitMs == 0;
    const size_t from = b.firstKey > 0 && !afterBacklog ? b.firstKey - 1 : b.firstKey;
    const size_t want = b.firstKey + b.text.size() - from;
    const size_t got = afterOrvo > from ? std::min(want, afterOrvo - from) : 0;
    series.push_back({"ORVO rows, " + std::to_string(b.waitMs) + " ms wait", want,
                      double(b.waitMs), KeyDownTimes(log, from, got)});
  }
  for (const XdotoolRun& x : runs) {
    if (x.to < x.from) continue;  // not started
    series.push_back({x.name, x.block->text.size(), double(x.block->waitMs),
                      KeyDownTimes(log, x.from, std::min(x.block->text.size(), x.to - x.from))});
  }

  Say("\nKey-downs received by the target's Edit, timed by the target (performance counter).\n"
      "err = interval between two key-downs less the wait, ms; drift = span less the waits.\n"
      "A block of rows is timed from the previous block's last key (after the 0 ms rows,\n"
      "which the target is still catching up with, from its own first key).\n\n");
  PrintHeader();
  for (const Series& s : series) PrintSeries(s);
  Say("\nwanted: %d ms rows p99 err <= 1 ms (the row's own work counted in); "
      "%d ms rows drift <= 0.1 %%\n"
      "xdotool's own pace is half its --delay (a quarter before the key-up, a quarter after):\n"
      "its error is measured against the --delay asked, as its mean shows.\n",
      o.fastWaitMs, o.slowWaitMs);
  PrintDesktopCosts(o.fastRows >= 1000 ? 200 : 50, e2e::JoinPath(folder, "Variables.ini"));
  if (o.traceCost) RunTraceCost(o, folder, target, edit);
  target.process().End();
  return 0;
}
