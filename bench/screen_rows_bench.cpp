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
// Then rows of one and the same key with the 5 ms wait (--one-key-rows, 1,000),
// played by ORVO.exe in turn with the floor of the desktop (--one-key-rounds
// each, 2): a loop that sends that key, down and up in one SendInput call, each
// wait after the previous call returned (high-resolution clock; Sleep(1) while
// more than 2 ms are left, then Sleep(0)), and nothing else. Wanted: ORVO's p99
// error at most 1.25x the floor's, its drift at most the floor's + 1 %.
// --one-key-only runs just that.
//
//   screen_rows_bench.exe [--quick] [--rows N] [--slow-rows N] [--zero-rows N]
//                         [--no-xdotool] [--trace-cost | --trace-only]
//                         [--trace-rows N] [--trace-pairs N]
//                         [--one-key-rows N] [--one-key-rounds N] [--one-key-only]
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
  int oneKeyRows = 1000;
  int oneKeyRounds = 2;
  bool oneKeyOnly = false;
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
      o.oneKeyRows = 100;
      o.oneKeyRounds = 1;
    } else if (a == "--one-key-rows" && i + 1 < argc) {
      o.oneKeyRows = std::max(0, atoi(argv[++i]));
    } else if (a == "--one-key-only") {
      o.oneKeyOnly = true;
    } else if (a == "--one-key-rounds" && i + 1 < argc) {
      o.oneKeyRounds = std::max(1, atoi(argv[++i]));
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

// p99 of the interval error (ms) and drift (% of the waits) of a series.
struct SeriesFigures {
  double p99 = 0;
  double driftPercent = 0;
  bool ok = false;
};

SeriesFigures FiguresOf(const Series& s) {
  SeriesFigures f;
  if (s.us.size() < 2 || s.nominalMs <= 0) return f;
  std::vector<double> errors;
  for (size_t i = 1; i < s.us.size(); ++i) {
    errors.push_back(static_cast<double>(s.us[i] - s.us[i - 1]) / 1000.0 - s.nominalMs);
  }
  const double intervals = static_cast<double>(s.us.size() - 1);
  const double spanMs = static_cast<double>(s.us.back() - s.us.front()) / 1000.0;
  f.p99 = Percentile(errors, 99);
  f.driftPercent = 100.0 * (spanMs - intervals * s.nominalMs) / (intervals * s.nominalMs);
  f.ok = true;
  return f;
}

// The floor of the desktop for rows with a wait: the same key, down and up in one
// SendInput call, each `waitMs` after the previous call returned, timed on the
// high-resolution clock (Sleep(1) while more than 2 ms are left, then Sleep(0)),
// and nothing else: no pump, no player, no window of ours.
void DesktopFloorKeys(BYTE vk, int count, int waitMs) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[0].ki.wScan = in[1].ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  const double perMs = bench::CounterPerMs();
  const int64_t waitTicks = static_cast<int64_t>(waitMs * perMs);
  const int64_t spinTicks = static_cast<int64_t>(2 * perMs);
  int64_t from = bench::CounterNow();
  for (int i = 0; i < count; ++i) {
    const int64_t due = from + waitTicks;
    for (int64_t now = bench::CounterNow(); now < due; now = bench::CounterNow()) {
      Sleep(due - now > spinTicks ? 1 : 0);
    }
    SendInput(2, in, sizeof(INPUT));
    from = bench::CounterNow();
  }
}

// Rows of one and the same key with a short wait, played by ORVO.exe, beside the
// desktop floor of the same key and wait, in turn (ORVO, floor, ORVO, floor...),
// each after a click into the emptied Edit. Wanted: ORVO's p99 error at most 1.25x
// the floor's, its drift at most the floor's + 1 %.
void RunOneKeyRows(const Options& o, const std::string& folder, const e2e::Target& target,
                   HWND main, HWND edit) {
  if (o.oneKeyRows < 2) return;
  const char key = 'j';
  const BYTE vk = LOBYTE(VkKeyScanA(key));
  RECT r;
  GetWindowRect(edit, &r);
  std::vector<std::string> lines = {
      e2e::Line17("LeftClick", "", r.left + 20, r.top + 5, "100", "", "0")};
  for (int i = 0; i < o.oneKeyRows; ++i) {
    lines.push_back(e2e::Line17("None", std::string(1, key), 0, 0, std::to_string(o.fastWaitMs), "", "0"));
  }
  const std::string script = e2e::JoinPath(folder, "one_key_rows.txt");
  if (!e2e::WriteScriptFile(script, lines)) {
    Say("the one-key script could not be written\n");
    return;
  }
  Say("\nRows of one key ('%c'), %d ms wait, %d of them: ORVO.exe and the desktop floor in turn, "
      "%d rounds...\n", key, o.fastWaitMs, o.oneKeyRows, o.oneKeyRounds);
  bench::LogLineCounter counter(target.LogPath(), "WM_KEYDOWN ");
  const DWORD stall = e2e::StartTimeoutMs();
  const auto empty = [edit] { SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); };
  // ORVO.exe with the script as its argument plays it before its window is first
  // shown; with /play: its window is up (the grid and the status bar repaint
  // while the rows play), as when a user runs a script.
  struct Round {
    size_t orvoFrom = 0, orvoTo = 0, playFrom = 0, playTo = 0, floorFrom = 0, floorTo = 0;
  };
  bench::PlaceOrvoAside(e2e::JoinPath(folder, "ORVO.ini"));
  std::vector<Round> rounds;
  const size_t n = static_cast<size_t>(o.oneKeyRows);
  timeBeginPeriod(1);
  for (int i = 0; i < o.oneKeyRounds; ++i) {
    Round rd;
    empty();
    rd.orvoFrom = counter.Count();
    e2e::Process orvo;
    if (!orvo.Start(e2e::JoinPath(folder, "ORVO.exe"), "\"" + script + "\"", folder)) {
      Say("  ORVO.exe did not start\n");
      break;
    }
    rd.orvoTo = bench::WaitForLines(counter, rd.orvoFrom + n, stall, "ORVO one-key rows", "key-downs");
    if (!e2e::WaitForProcessWindow(orvo, kMainClass)) Say("  ORVO.exe showed no window\n");
    orvo.End();
    Sleep(e2e::Scaled(300));
    empty();
    rd.playFrom = counter.Count();
    e2e::Process played;
    if (!played.Start(e2e::JoinPath(folder, "ORVO.exe"), "/play:" + e2e::Quoted(script), folder)) {
      Say("  ORVO.exe /play: did not start\n");
      break;
    }
    rd.playTo = bench::WaitForLines(counter, rd.playFrom + n, stall, "ORVO /play: rows", "key-downs");
    DWORD code = 0;
    if (!played.WaitExit(e2e::Scaled(60000), &code)) played.End();
    Sleep(e2e::Scaled(300));
    empty();
    ClickInto(main, edit);
    rd.floorFrom = counter.Count();
    DesktopFloorKeys(vk, o.oneKeyRows, o.fastWaitMs);
    rd.floorTo = bench::WaitForLines(counter, rd.floorFrom + n, stall, "floor keys", "key-downs");
    rounds.push_back(rd);
  }
  timeEndPeriod(1);
  const std::vector<e2e::InputRecord> log = target.Log();
  std::vector<Series> series;
  for (size_t i = 0; i < rounds.size(); ++i) {
    const Round& rd = rounds[i];
    const std::string round = " (" + std::to_string(i + 1) + ")";
    series.push_back({"ORVO, one key" + round, n, double(o.fastWaitMs),
                      KeyDownTimes(log, rd.orvoFrom, std::min(n, rd.orvoTo - rd.orvoFrom))});
    series.push_back({"ORVO /play:, window up" + round, n, double(o.fastWaitMs),
                      KeyDownTimes(log, rd.playFrom, std::min(n, rd.playTo - rd.playFrom))});
    series.push_back({"floor: SendInput loop" + round, n, double(o.fastWaitMs),
                      KeyDownTimes(log, rd.floorFrom, std::min(n, rd.floorTo - rd.floorFrom))});
  }
  Say("\n");
  PrintHeader();
  for (const Series& s : series) PrintSeries(s);
  Say("\n%-30s %12s %12s %10s %12s %12s %10s\n", "round", "ORVO p99", "floor p99", "ratio",
      "ORVO drift", "floor drift", "diff");
  for (size_t i = 0; i + 2 < series.size(); i += 3) {
    const SeriesFigures f = FiguresOf(series[i + 2]);
    for (size_t k = 0; k < 2; ++k) {
      const SeriesFigures a = FiguresOf(series[i + k]);
      if (!a.ok || !f.ok) continue;
      Say("%zu %-28s %9.3f ms %9.3f ms %9.2fx %11.2f%% %11.2f%% %+9.2f%%\n", i / 3 + 1,
          k == 0 ? "ORVO, window not yet shown" : "ORVO /play:, window up", a.p99, f.p99,
          f.p99 > 0 ? a.p99 / f.p99 : 0.0, a.driftPercent, f.driftPercent,
          a.driftPercent - f.driftPercent);
    }
  }
  Say("wanted: ORVO's p99 <= 1.25x the floor's p99; ORVO's drift <= the floor's drift + 1 %%\n");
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
  if (o.oneKeyOnly) {
    RunOneKeyRows(o, folder, target, main, edit);
    target.process().End();
    return 0;
  }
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
  RunOneKeyRows(o, folder, target, main, edit);
  if (o.traceCost) RunTraceCost(o, folder, target, edit);
  target.process().End();
  return 0;
}
