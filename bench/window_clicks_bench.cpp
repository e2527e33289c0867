// How fast ORVO.exe plays rows bound to a window: 10,000 "LeftClick" rows with
// no wait, bound by selector to an Edit of target.exe, counted where they arrive
// (the us field of the target's log). Beside them, in the same run and into the
// same Edit: a raw PostMessage loop of the same clicks from this program (the
// limit: how fast the target takes clicks in), the floor of a bound row's work
// (for each click the class of every top-level window and of every child of the
// target, two SendMessageTimeout(WM_NULL) round trips, the button down and up
// posted) and `xdotool click --repeat N --delay 0` at the same point. Wanted:
// ORVO at least half the limit and at least 0.8x the floor of a bound row's work.
//
// Every row looks its window up again by selector, so this also times one
// FindWindowBySelector on the real desktop, its steps, and the other calls a
// bound row makes (the hung test, OrvoLib's thread attach), which says where a
// row's time goes. Prints a table; asserts nothing.
//
// --trace-cost adds what the playback trace costs: 10,000 of the same rows
// played by `ORVO.exe /play:` with the trace on and off, alternated
// (--trace-pairs runs each way), then once with /trace: to count the saved
// trace's row lines against the rows played; and the same rows played from a
// file by the file-script runner (a hotkey), timed and counted the same way
// (--file-pairs runs each way, 0: none). --trace-only runs just that.
//
//   window_clicks_bench.exe [--quick] [--clicks N] [--no-xdotool] [--child <role>]
//                           [--trace-cost | --trace-only] [--trace-rows N]
//                           [--trace-pairs N] [--file-pairs N]
//
// Needs ORVO.exe, OrvoLib.dll and target.exe beside it (the product build's
// folder); xdotool runs from the Linux side (/usr/bin/xdotool, on Wine's display).
// The Windows headers come first, through the product's Win32 layer (winsock2.h
// must precede windows.h).
#include "platform/win32/win32_desktop.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "log_bench_support.h"
#include "actions/window_executor.h"
#include "keyboard/typing.h"
#include "orvolib/win32/dll_companion.h"
#include "orvo_bench_support.h"
#include "orvolib/win32/orvolib_api.h"
#include "script/settings.h"
#include "script_lines.h"
#include "targeting/window_targeting.h"
#include "counter_clock.h"
#include "trace_cost.h"

namespace {

using bench::Percentile;
using bench::Say;
using bench::StartUnixProgram;

using bench::kXdotool;
using e2e::kMainClass;
// The bound child by default: the first Edit of the target's main window.
// --child names another (edit2, button3...): a row that found a different
// control than the one its selector was built for shows in the "elsewhere" column.
constexpr const char* kChildRole = "edit1";
constexpr int kClientX = 20;
constexpr const char* kBoundFloor = "floor: a bound row's plain calls";
constexpr int kClientY = 10;

struct Options {
  int clicks = 10000;
  int lookups = 500;
  bool xdotool = true;
  std::string child = kChildRole;
  bool traceCost = false;
  bool traceOnly = false;
  int traceRows = 10000;
  int tracePairs = 5;
  int filePairs = 2;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--quick") {
      o.clicks = 500;
      o.lookups = 50;
      o.traceRows = 500;
      o.tracePairs = 2;
      o.filePairs = 1;
    } else if (a == "--clicks" && i + 1 < argc) {
      o.clicks = std::max(2, atoi(argv[++i]));
    } else if (a == "--no-xdotool") {
      o.xdotool = false;
    } else if (a == "--child" && i + 1 < argc) {
      o.child = argv[++i];
    } else if (a == "--trace-cost") {
      o.traceCost = true;
    } else if (a == "--trace-only") {
      o.traceCost = o.traceOnly = true;
    } else if (a == "--trace-rows" && i + 1 < argc) {
      o.traceRows = std::max(2, atoi(argv[++i]));
    } else if (a == "--trace-pairs" && i + 1 < argc) {
      o.tracePairs = std::max(1, atoi(argv[++i]));
    } else if (a == "--file-pairs" && i + 1 < argc) {
      o.filePairs = std::max(0, atoi(argv[++i]));
    } else {
      std::printf("unknown option %s\n", a.c_str());
    }
  }
  return o;
}


double UsSince(int64_t t0) { return 1000.0 * bench::CounterMs(bench::CounterNow() - t0); }



// One way of clicking, and the button-up lines (from which index) it gave.
struct Phase {
  std::string name;
  size_t from = 0;
  size_t to = 0;
  bool ran = false;
};

struct Rate {
  size_t onChild = 0;
  size_t elsewhere = 0;
  double seconds = 0;
  double perSecond = 0;
  double msEach = 0;  // between two clicks wherever they landed
};

Rate RateOf(const std::vector<e2e::InputRecord>& log, const Phase& p, uint32_t child) {
  Rate r;
  int64_t first = -1, last = -1, firstAny = -1, lastAny = -1;
  size_t index = 0;
  for (const auto& rec : log) {
    if (rec.name != "WM_LBUTTONUP") continue;
    const size_t i = index++;
    if (i < p.from || i >= p.to) continue;
    if (firstAny < 0) firstAny = rec.us;
    lastAny = rec.us;
    if (rec.hwnd != child) {
      ++r.elsewhere;
      continue;
    }
    ++r.onChild;
    if (first < 0) first = rec.us;
    last = rec.us;
  }
  r.seconds = static_cast<double>(last - first) / 1e6;
  if (r.onChild > 1 && r.seconds > 0) r.perSecond = static_cast<double>(r.onChild - 1) / r.seconds;
  const size_t all = r.onChild + r.elsewhere;
  if (all > 1) {
    r.msEach = static_cast<double>(lastAny - firstAny) / 1e3 / static_cast<double>(all - 1);
  }
  return r;
}

// Microseconds a call: median and mean of `calls` timed calls.
struct CallCost {
  double p50 = 0;
  double mean = 0;
};
CallCost Time(int calls, const std::function<void()>& op) {
  std::vector<double> us;
  double sum = 0;
  for (int i = 0; i < calls; ++i) {
    const int64_t t0 = bench::CounterNow();
    op();
    us.push_back(UsSince(t0));
    sum += us.back();
  }
  return {Percentile(us, 50), calls ? sum / calls : 0};
}

void PrintCost(const char* name, const CallCost& c, const char* note = "") {
  Say("%-46s %10.1f %10.1f  %s\n", name, c.p50, c.mean, note);
}

BOOL CALLBACK CountWindow(HWND, LPARAM) { return TRUE; }

// The target's window in front, as after the user clicked it: OrvoLib's attach
// raises the bound window's top-level window at every row unless it is the active
// one on top already (1.5 ms a raise here), so each ORVO phase starts from the
// same state. A real click on an empty spot of its main window, right of its
// buttons; the click is logged to the main window, not to the bound child.
void TargetInFront(HWND main, bench::LogLineCounter& counter) {
  SetForegroundWindow(main);
  BringWindowToTop(main);
  POINT at{550, 20};
  ClientToScreen(main, &at);
  SetCursorPos(at.x, at.y);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Sleep(e2e::Scaled(300));
  counter.Count();
  Say("  in front: %s\n", GetForegroundWindow() == main ? "the target" : "another window");
}

// One FindWindowBySelector on the real desktop and its steps, then the other
// calls a bound row makes. Returns the median of the whole lookup, us.
double PrintLookupCosts(const std::string& selector, HWND child, HWND main, int calls,
                        const std::string& folder) {
  orvo::win32::Win32Desktop real;
  orvo::Settings settings;  // ORVO.ini's defaults: caption mode, no extra wait
  orvo::WindowTargeting targeting(real.desktop(), settings);
  orvo::WindowOps& ops = real.desktop().windows;
  const orvo::Hwnd want = orvo::win32::FromHwnd(child);
  const orvo::Hwnd top = orvo::win32::FromHwnd(main);

  int found = 0;
  const CallCost lookup = Time(calls, [&] {
    if (targeting.FindWindowBySelector(selector) == want) ++found;
  });
  int topLevels = 0;
  for (orvo::Hwnd w = ops.FindWindow(std::nullopt, std::nullopt); w != orvo::kNoWindow;
       w = ops.GetWindow(w, GW_HWNDNEXT)) {
    ++topLevels;
  }
  int children = 0;
  for (orvo::Hwnd c = ops.GetWindow(top, GW_CHILD); c != orvo::kNoWindow;
       c = ops.GetWindow(c, GW_HWNDNEXT)) {
    ++children;
  }

  Say("\nselector: %s\n", selector.c_str());
  Say("found the bound window in %d of %d lookups; %d top-level windows, %d children\n\n", found,
      calls, topLevels, children);
  Say("%-46s %10s %10s\n", "one call on this desktop", "p50 us", "mean us");
  PrintCost("FindWindowBySelector (the whole lookup)", lookup);
  PrintCost("  top-level walk (FindWindow, GW_HWNDNEXT...)", Time(calls, [&] {
              for (orvo::Hwnd w = ops.FindWindow(std::nullopt, std::nullopt);
                   w != orvo::kNoWindow; w = ops.GetWindow(w, GW_HWNDNEXT)) {
              }
            }));
  PrintCost("  the walk with the class of each", Time(calls, [&] {
              for (orvo::Hwnd w = ops.FindWindow(std::nullopt, std::nullopt);
                   w != orvo::kNoWindow; w = ops.GetWindow(w, GW_HWNDNEXT)) {
                targeting.ClassOf(w);
              }
            }));
  PrintCost("  EnumWindows (the same list, one call)", Time(calls, [] {
              EnumWindows(CountWindow, 0);
            }));
  PrintCost("  class of one window", Time(calls, [&] { targeting.ClassOf(top); }));
  PrintCost("  caption of one window", Time(calls, [&] { targeting.CaptionOf(top); }));
  PrintCost("  process creation time of one window", Time(calls, [&] {
              targeting.CreationSeconds(top);
            }));
  PrintCost("  child walk with the class of each", Time(calls, [&] {
              for (orvo::Hwnd c = ops.GetWindow(top, GW_CHILD); c != orvo::kNoWindow;
                   c = ops.GetWindow(c, GW_HWNDNEXT)) {
                targeting.ClassOf(c);
              }
            }));
  PrintCost("  pump of an empty queue", Time(calls, [&] { real.clock.PumpMessages(); }));

  // The rest of a bound row: the variable lookups of its point and wait cells, the
  // class read, the hung test, OrvoLib's attach and detach around the two posts.
  const std::string variables = e2e::JoinPath(folder, "Variables.ini");
  PrintCost("profile read (Variables.ini), 5 a row", Time(calls, [&] {
              char value[255];
              GetPrivateProfileStringA("VARIABLES", "20", "", value, sizeof value,
                                       variables.c_str());
            }));
  PrintCost("class read of the found window", Time(calls, [&] { ops.ClassName(want); }));
  PrintCost("hung test (SendMessageTimeout WM_NULL)",
            Time(calls, [&] { targeting.IsWindowHung(want); }));
  HMODULE lib = LoadLibraryA(orvo::orvolib::kLibraryFile);
  auto attach = lib ? reinterpret_cast<OrvoAttachThreadInputProc>(
                          GetProcAddress(lib, "Orvo_AttachThreadInput"))
                    : nullptr;
  if (attach) {
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // this thread gets an input queue
    PrintCost("Orvo_AttachThreadInput 1 then 0", Time(calls, [&] {
                attach(child, 1);
                attach(child, 0);
              }));
    // Its steps: a hung test of the window, the attach and detach, and the
    // window's top-level window brought to the top after each.
    const DWORD thread = GetWindowThreadProcessId(child, nullptr);
    PrintCost("  AttachThreadInput TRUE then FALSE", Time(calls, [&] {
                AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
                AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
              }));
    HWND root = GetAncestor(child, GA_ROOT);
    PrintCost("  BringWindowToTop of its top-level window",
              Time(calls, [&] { BringWindowToTop(root); }));
  } else {
    Say("OrvoLib.dll or its Orvo_AttachThreadInput could not be loaded\n");
  }
  return lookup.p50;
}

// The trace's cost and count: zero-wait LeftClick rows bound to the child by
// its selector, played by the grid player, then by the file-script runner.
void RunTraceCost(const Options& o, const std::string& folder, const e2e::Target& target,
                  HWND child, const std::string& selector) {
  std::vector<std::string> lines;
  for (int i = 0; i < o.traceRows; ++i) {
    lines.push_back(e2e::Line17("LeftClick", "", kClientX, kClientY, "0", selector, "1"));
  }
  bench::TraceCostPlay p;
  p.folder = folder;
  p.ini = e2e::JoinPath(folder, "ORVO.ini");
  bench::PlaceOrvoAside(p.ini);
  p.script = e2e::JoinPath(folder, "trace_clicks.txt");
  if (!e2e::WriteScriptFile(p.script, lines)) {
    Say("the script could not be written\n");
    return;
  }
  p.shortScript = e2e::JoinPath(folder, "trace_clicks_short.txt");
  if (!e2e::WriteScriptFile(p.shortScript, {lines[0], lines[1]})) p.shortScript.clear();
  p.eventName = "WM_LBUTTONUP";
  // A click posted to the bound Edit: its window, class and caption, two posts.
  p.typical.action = 1;
  p.typical.window = orvo::win32::FromHwnd(child);
  p.typical.windowClass = "Edit";
  p.typical.input.postsGiven = 2;
  p.typical.input.sent = true;
  p.eventHwnd = orvo::win32::FromHwnd(child);
  p.events = lines.size();
  bench::LogLineCounter counter(target.LogPath(), "WM_LBUTTONUP ");
  bench::CompareTraceCost((std::to_string(o.traceRows) + " zero-wait LeftClick rows bound to " +
                           o.child).c_str(), target, counter, p, o.tracePairs);
  bench::CountGridRowsInTrace(target, counter, p, lines.size());
  if (o.filePairs > 0) bench::FileRunnerTraceCost(target, counter, p, lines.size(), o.filePairs);
  bench::SetTraceRows(p.ini, true);
}

}  // namespace

int main(int argc, char** argv) {
  bench::PrintBuild();
  const Options o = ParseOptions(argc, argv);
  Say("Window-bound clicks into target.exe: %d a way\n", o.clicks);

  const std::string folder = bench::OrvoBenchFolder("window_clicks_bench");
  if (folder.empty()) return 1;
  const std::string ini = e2e::JoinPath(folder, "ORVO.ini");
  e2e::IniSet(ini, "CONFIG", "LANGUAGE", "EN");
  e2e::IniSet(ini, "CONFIG", "CONTROL_HANDLE", "1");

  e2e::Target target;
  if (!bench::StartTarget(target, folder)) return 1;
  HWND main = target.Window("main");
  HWND child = target.Window(o.child);
  if (!child) {
    Say("target.exe has no window %s\n", o.child.c_str());
    return 1;
  }
  const uint32_t childId = orvo::win32::FromHwnd(child);
  const LPARAM point = MAKELPARAM(kClientX, kClientY);

  // The selector as the editor stores it for this window.
  std::string selector;
  {
    orvo::win32::Win32Desktop real;
    orvo::Settings settings;
    orvo::WindowTargeting targeting(real.desktop(), settings);
    selector = targeting.BuildWindowSelector(static_cast<orvo::Hwnd>(childId));
  }

  if (o.traceOnly) {
    RunTraceCost(o, folder, target, child, selector);
    target.process().End();
    return 0;
  }

  bench::LogLineCounter counter(target.LogPath(), "WM_LBUTTONUP ");
  const DWORD stall = e2e::StartTimeoutMs();
  std::vector<Phase> phases;

  // 1. The limit: the same clicks posted as fast as this program can.
  {
    Phase p{"raw PostMessage loop (the limit)"};
    Say("\n%s...\n", p.name.c_str());
    p.from = counter.Count();
    const int64_t t0 = bench::CounterNow();
    for (int i = 0; i < o.clicks; ++i) {
      // A full queue refuses a message: wait for the target to take some.
      while (!PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, point)) Sleep(1);
      while (!PostMessageA(child, WM_LBUTTONUP, 0, point)) Sleep(1);
    }
    const double postSeconds = UsSince(t0) / 1e6;
    Say("  posted in %.2f s (%.0f clicks/s on this side)\n", postSeconds, o.clicks / postSeconds);
    p.to = bench::WaitForLines(counter, p.from + o.clicks, stall, p.name.c_str(), "clicks");
    p.ran = true;
    phases.push_back(p);
  }

  // 2. ORVO.exe: zero-wait LeftClick rows bound to the Edit by selector.
  {
    Phase p{"ORVO LeftClick rows"};
    std::vector<std::string> lines;
    for (int i = 0; i < o.clicks; ++i) {
      lines.push_back(e2e::Line17("LeftClick", "", kClientX, kClientY, "0", selector, "1"));
    }
    const std::string script = e2e::JoinPath(folder, "clicks.txt");
    if (!e2e::WriteScriptFile(script, lines)) {
      Say("the script could not be written\n");
      return 1;
    }
    Say("\nORVO.exe plays %d rows...\n", o.clicks);
    TargetInFront(main, counter);
    e2e::Process orvo;
    p.from = counter.Count();
    if (orvo.Start(e2e::JoinPath(folder, "ORVO.exe"), "\"" + script + "\"", folder)) {
      p.to = bench::WaitForLines(counter, p.from + o.clicks, stall, p.name.c_str(), "clicks");
      if (!e2e::WaitForProcessWindow(orvo, kMainClass)) Say("  ORVO.exe showed no window\n");
      orvo.End();
      p.to = counter.Count();
      p.ran = true;
    } else {
      Say("  ORVO.exe did not start\n");
    }
    phases.push_back(p);
  }

  // 2'. The same rows with ORVO's window up, as a user runs them: `ORVO.exe /play:`
  // shows the window (aside, clear of the target) before the rows play, and its
  // grid and status bar follow the rows.
  {
    Phase p{"ORVO /play:, window up"};
    const std::string script = e2e::JoinPath(folder, "clicks.txt");
    bench::PlaceOrvoAside(ini);
    Say("\nORVO.exe /play: plays %d rows...\n", o.clicks);
    TargetInFront(main, counter);
    e2e::Process orvo;
    p.from = counter.Count();
    if (orvo.Start(e2e::JoinPath(folder, "ORVO.exe"), "/play:" + e2e::Quoted(script), folder)) {
      p.to = bench::WaitForLines(counter, p.from + o.clicks, stall, p.name.c_str(), "clicks");
      DWORD code = 0;
      if (!orvo.WaitExit(e2e::Scaled(60000), &code)) orvo.End();
      p.to = counter.Count();
      p.ran = true;
    } else {
      Say("  ORVO.exe did not start\n");
    }
    phases.push_back(p);
  }

  // 2a. The floor of a bound row's work, in plain calls: for each click, the class
  // of every top-level window and of every child of the target's window (what a
  // selector lookup reads), two SendMessageTimeout(WM_NULL) round trips to the
  // bound window (the hung test, the thread attach's) and the button down and up
  // posted. Wanted: ORVO's rows at least 0.8x this.
  {
    Phase p{kBoundFloor};
    Say("\n%s...\n", p.name.c_str());
    p.from = counter.Count();
    for (int i = 0; i < o.clicks; ++i) {
      char name[256];
      for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        GetClassNameA(w, name, sizeof name);
      }
      for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        GetClassNameA(c, name, sizeof name);
      }
      DWORD_PTR result = 0;
      SendMessageTimeoutA(child, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result);
      SendMessageTimeoutA(child, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result);
      while (!PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, point)) Sleep(1);
      while (!PostMessageA(child, WM_LBUTTONUP, 0, point)) Sleep(1);
    }
    p.to = bench::WaitForLines(counter, p.from + o.clicks, stall, p.name.c_str(), "clicks");
    p.ran = true;
    phases.push_back(p);
  }

  // 2b. The work a bound row must do, without the player around it: the same
  // lookup by selector, class read, hung test and ExecuteInWindow (OrvoLib's
  // attach, the posts, the detach) that ORVO.exe runs for each row, called
  // from here in a plain loop. ORVO.exe's rows less this are the player's own
  // share (reading the row, its waits, pumps and views).
  {
    Phase p{"the row's work alone (no player)"};
    Say("\n%s...\n", p.name.c_str());
    orvo::win32::Win32Desktop real;
    orvo::Settings settings;  // ORVO.ini's defaults, as ORVO.exe runs them here
    orvo::WindowTargeting targeting(real.desktop(), settings);
    // The rows measured here press no Shift or Windows key.
    struct : orvo::RootFocusTyping {
      void FocusRootAndType(orvo::Hwnd, const std::string&) override {}
    } noFocus;
    orvo::Typer typer(real.desktop(), settings, noFocus);
    orvo::win32::DllCompanion companion;
    struct AlwaysRunning final : orvo::RunSignal {
      bool IsRunning() const override { return true; }
      void SleepWhileRunning(int64_t ms) override { Sleep(static_cast<DWORD>(ms)); }
    } run;
    orvo::WindowExecutor executor(real.desktop(), settings, targeting, typer, companion, run);
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // this thread gets an input queue
    p.from = counter.Count();
    for (int i = 0; i < o.clicks; ++i) {
      const orvo::Hwnd w = targeting.FindWindowBySelector(selector);
      if (w == orvo::kNoWindow) continue;
      if (real.desktop().windows.ClassName(w).empty()) continue;
      while (settings.checkWindowLag && targeting.IsWindowHung(w)) real.clock.PumpMessages();
      executor.ExecuteInWindow(w, "LeftClick", "", kClientX, kClientY, "0", "0", "0");
    }
    p.to = bench::WaitForLines(counter, p.from + o.clicks, stall, p.name.c_str(), "clicks");
    p.ran = true;
    phases.push_back(p);
  }

  // 3. xdotool: real clicks at the same point, from the Linux side.
  if (o.xdotool) {
    Phase p{"xdotool click --repeat N --delay 0"};
    POINT at{kClientX, kClientY};
    ClientToScreen(child, &at);
    Say("\n%s at %ld,%ld...\n", p.name.c_str(), at.x, at.y);
    SetForegroundWindow(main);
    BringWindowToTop(main);
    Sleep(e2e::Scaled(200));
    p.from = counter.Count();
    if (StartUnixProgram(kXdotool, "mousemove " + std::to_string(at.x) + " " +
                                       std::to_string(at.y) + " click --repeat " +
                                       std::to_string(o.clicks) + " --delay 0 1")) {
      p.to = bench::WaitForLines(counter, p.from + o.clicks, stall, p.name.c_str(), "clicks");
      p.ran = true;
    }
    phases.push_back(p);
  }

  // Last: the attach calls raise the target's window over and over, and the
  // target repaints, which would slow the clicks timed above.
  const double lookupUs = PrintLookupCosts(selector, child, main, o.lookups, folder);

  const std::vector<e2e::InputRecord> log = target.Log();

  Say("\nClicks received by %s (WM_LBUTTONUP), timed by the target (performance counter);\n"
      "elsewhere: clicks that reached another of its windows.\n\n", o.child.c_str());
  Say("%-36s %8s %8s %9s %9s %10s %9s\n", "way", "clicks", "of", "elsewhere", "seconds",
      "clicks/s", "of limit");
  double limit = 0, orvoRate = 0, playRate = 0, floorRate = 0;
  for (const Phase& p : phases) {
    if (!p.ran) {
      Say("%-36s %8s\n", p.name.c_str(), "(did not run)");
      continue;
    }
    const Rate r = RateOf(log, p, childId);
    if (limit == 0) limit = r.perSecond;
    if (p.name == "ORVO LeftClick rows") orvoRate = r.perSecond;
    if (p.name.rfind("ORVO /play:", 0) == 0) playRate = r.perSecond;
    if (p.name == kBoundFloor) floorRate = r.perSecond;
    Say("%-36s %8zu %8d %9zu %9.2f %10.1f %8.2fx\n", p.name.c_str(), r.onChild, o.clicks,
        r.elsewhere, r.seconds, r.perSecond, limit > 0 ? r.perSecond / limit : 0.0);
    if (p.name.rfind("ORVO", 0) == 0 && r.msEach > 0) {
      Say("%-36s %.2f ms a row, of which the selector lookup is about %.2f ms\n", "", r.msEach,
          lookupUs / 1000.0);
    }
  }
  Say("\nORVO rows against the floor of a bound row's work: %.2fx (window not yet shown), "
      "%.2fx (/play:, window up)\n", floorRate > 0 ? orvoRate / floorRate : 0.0,
      floorRate > 0 ? playRate / floorRate : 0.0);
  Say("wanted: ORVO rows >= 0.5x the limit, and >= 0.8x the floor of a bound row's work\n");
  if (o.traceCost) RunTraceCost(o, folder, target, child, selector);
  target.process().End();
  return 0;
}
