// What ORVO.exe's playback trace costs a run, for the benchmarks that play rows
// into target.exe: the same script played by `ORVO.exe /play:` with the trace on
// and with [TRACE] ROWS=0, alternated in one run, each run timed on ORVO's side
// (its first event at the target to the moment the process ended: it exits as
// soon as the last row is played) and on the target's (first to last event
// received). And whether every played row is in the saved trace: a run with
// /trace:, its row lines counted against the rows played.
#pragma once
// The product's Win32 layer first: winsock2.h must precede windows.h.
#include "platform/win32/win32_desktop.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "counter_clock.h"
#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "log_bench_support.h"
#include "script_lines.h"
#include "trace/trace.h"

namespace bench {

inline int64_t CounterUs() { return static_cast<int64_t>(1000.0 * CounterMs(CounterNow())); }

// The target's log clock against ours (target us = our us + offset): messages
// posted to its idle main window, each marked, and the least difference between
// posting and logging taken (the rest is the post's own latency).
inline bool TargetClockOffsetUs(const e2e::Target& target, int64_t* offset) {
  HWND main = target.Window("main");
  static WPARAM mark = 0x100;
  std::map<WPARAM, int64_t> posted;
  for (int i = 0; i < 5; ++i) {
    const WPARAM w = ++mark << 16;
    posted[w] = CounterUs();
    PostMessageA(main, WM_MOUSEHWHEEL, w, 0);
    Sleep(20);
  }
  bool found = false;
  for (int tries = 0; tries < 40 && !found; ++tries) {
    Sleep(50);
    for (const auto& r : target.Log()) {
      if (r.name != "WM_MOUSEHWHEEL") continue;
      const auto it = posted.find(r.wParam);
      if (it == posted.end()) continue;
      const int64_t d = r.us - it->second;
      if (!found || d < *offset) *offset = d;
      found = true;
    }
  }
  return found;
}

struct TraceCostPlay {
  std::string folder;
  std::string ini;
  std::string script;      // the rows to time
  // The same script cut to its first rows (two events): what ORVO.exe takes from its first
  // event to its end without the rows (its exit, mostly), subtracted.
  std::string shortScript;
  size_t shortEvents = 2;
  std::string eventName;   // the target's log line of one row: "WM_KEYDOWN"...
  uint32_t eventHwnd = 0;  // only those received by this window; 0 any
  size_t events = 0;       // one a row
  std::function<void()> beforeRun;  // the target made ready (an Edit emptied...)
  std::function<void()> whilePlaying;  // called every 50 ms or so during a run
  orvo::RowReport typical;  // what one of its rows reports, for Add timed alone
};

struct TraceCostRun {
  bool on = false;
  bool ok = false;
  double orvoMs = 0;    // first event at the target to ORVO's exit
  double targetMs = 0;  // first to last event at the target
  double medianGapUs = 0;  // between two events at the target: little disturbed by spikes
  size_t events = 0;
  DWORD exitCode = 0;
};

// ORVO's window right of and below the target's: /play: shows it before the rows
// play, and a click row must not land on it.
inline void PlaceOrvoAside(const std::string& ini) {
  e2e::IniSet(ini, "CONFIG", "ORVOLEFT", "13500");
  e2e::IniSet(ini, "CONFIG", "ORVOTOP", "4500");
}

inline void SetTraceRows(const std::string& ini, bool on) {
  e2e::IniSet(ini, "TRACE", "ROWS", on ? "1000000" : "0");
}

// As WaitForLines, with the target tended to meanwhile.
inline void WaitForEvents(LogLineCounter& counter, size_t want, const std::function<void()>& tend) {
  size_t last = counter.Count();
  ULONGLONG lastChange = GetTickCount64();
  while (last < want && GetTickCount64() - lastChange < e2e::StartTimeoutMs()) {
    Sleep(50);
    if (tend) tend();
    const size_t now = counter.Count();
    if (now != last) last = now, lastChange = GetTickCount64();
  }
  if (last < want) Say("  stalled at %zu of %zu events\n", last, want);
}

// The Linux side's load average, read through Wine's Z: drive.
inline std::string LoadAverage() {
  std::string text = e2e::ReadWholeFile("Z:\\proc\\loadavg");
  const size_t end = text.find(' ', text.find(' ', text.find(' ') + 1) + 1);
  return end == std::string::npos ? "(unknown)" : text.substr(0, end);
}

inline double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The events of the run: those logged after the first `before` of their kind.
inline std::vector<int64_t> EventTimes(const e2e::Target& target, const TraceCostPlay& p,
                                       size_t before) {
  std::vector<int64_t> us;
  size_t seen = 0;
  for (const auto& r : target.Log()) {
    if (r.name != p.eventName || (p.eventHwnd && r.hwnd != p.eventHwnd)) continue;
    if (seen++ >= before) us.push_back(r.us);
  }
  return us;
}

// One `ORVO.exe /play:` of the script (or its short form, `events` events); with
// traceFile, the trace is saved there.
inline TraceCostRun PlayTraced(const e2e::Target& target, LogLineCounter& counter,
                               TraceCostPlay p, bool on, const std::string& traceFile = "",
                               bool shortForm = false) {
  if (shortForm) {
    p.script = p.shortScript;
    p.events = p.shortEvents;
  }
  TraceCostRun run;
  run.on = on;
  SetTraceRows(p.ini, on);
  if (p.beforeRun) p.beforeRun();
  int64_t offset = 0;
  if (!TargetClockOffsetUs(target, &offset)) {
    Say("  the target's clock could not be read\n");
    return run;
  }
  const size_t before = counter.Count();
  std::string arguments = "/play:" + e2e::Quoted(p.script);
  if (!traceFile.empty()) arguments += " /trace:" + e2e::Quoted(traceFile);
  e2e::Process orvo;
  if (!orvo.Start(e2e::JoinPath(p.folder, "ORVO.exe"), arguments, p.folder)) {
    Say("  ORVO.exe did not start\n");
    return run;
  }
  const ULONGLONG limit = GetTickCount64() + e2e::Scaled(600000);
  bool ended = false;
  while (!(ended = orvo.WaitExit(50, &run.exitCode)) && GetTickCount64() < limit) {
    if (p.whilePlaying) p.whilePlaying();
  }
  const int64_t exitUs = CounterUs() + offset;
  if (!ended) {
    Say("  ORVO.exe did not end in time\n");
    orvo.End();
    return run;
  }
  WaitForEvents(counter, before + p.events, p.whilePlaying);
  const std::vector<int64_t> us = EventTimes(target, p, before);
  run.events = us.size();
  if (us.size() < 2) return run;
  run.orvoMs = static_cast<double>(exitUs - us.front()) / 1000.0;
  run.targetMs = static_cast<double>(us.back() - us.front()) / 1000.0;
  std::vector<double> gaps;
  for (size_t i = 1; i < us.size(); ++i) gaps.push_back(static_cast<double>(us[i] - us[i - 1]));
  run.medianGapUs = MedianOf(gaps);
  run.ok = true;
  return run;
}

// Trace::Add of `count` copies of a report (row numbers and times moving on), into
// a fresh trace each of five rounds: the median ns of one.
inline double AddCostNs(orvo::RowReport report, int count) {
  orvo::win32::Win32Clock clock;
  std::vector<double> ns;
  for (int round = 0; round < 5; ++round) {
    orvo::Trace trace(clock);
    const int64_t t0 = CounterNow();
    for (int i = 0; i < count; ++i) {
      report.row = i + 1;
      report.dueUs += 1000;
      report.input.firstEventUs += 1000;
      trace.Add(report);
    }
    ns.push_back(1e6 * CounterMs(CounterNow() - t0) / count);
  }
  return MedianOf(ns);
}

// `pairs` runs each way, on and off alternated, then the table.
inline void CompareTraceCost(const char* what, const e2e::Target& target, LogLineCounter& counter,
                             const TraceCostPlay& p, int pairs) {
  Say("\nTrace cost: %s, `ORVO.exe /play:`, trace on (ROWS=1000000) and off (ROWS=0)\n"
      "alternated, %d runs each; ORVO ms: its first event at the target to its exit, less the\n"
      "same for the script cut to two events; target ms: first to last event received.\n",
      what, pairs);
  std::vector<double> fixed;
  if (!p.shortScript.empty()) {
    for (int i = 0; i < 4; ++i) {
      const TraceCostRun r = PlayTraced(target, counter, p, i % 2 == 0, "", true);
      if (r.ok) fixed.push_back(r.orvoMs);
    }
    Say("  the script cut to two events, 4 runs (on, off, on, off): ORVO ms");
    for (double ms : fixed) Say(" %.1f", ms);
    Say("; their median is taken off the ORVO side below\n");
  }
  const double fixedMs = MedianOf(fixed);
  Say("  load average before: %s\n", LoadAverage().c_str());
  // Pairs in turn on-off and off-on, so that neither way always goes first.
  std::vector<TraceCostRun> runs;
  for (int i = 0; i < 2 * pairs; ++i) {
    const bool on = (i % 2 == 0) == ((i / 2) % 2 == 0);
    runs.push_back(PlayTraced(target, counter, p, on));
    TraceCostRun& r = runs.back();
    r.orvoMs -= fixedMs;
    Say("  run %2d trace %-3s ORVO %9.1f ms  target %9.1f ms  gap %7.1f us  events %zu of %zu  "
        "exit %lu%s\n", i + 1, on ? "on" : "off", r.orvoMs, r.targetMs, r.medianGapUs, r.events,
        p.events, r.exitCode, r.ok ? "" : "  (not counted)");
  }
  Say("  load average after: %s\n", LoadAverage().c_str());
  std::vector<double> orvoOn, orvoOff, targetOn, targetOff, gapOn, gapOff, pairOrvo, pairTarget,
      pairGap;
  for (size_t i = 0; i + 1 < runs.size(); i += 2) {
    const bool onFirst = runs[i].on;
    const TraceCostRun& on = onFirst ? runs[i] : runs[i + 1];
    const TraceCostRun& off = onFirst ? runs[i + 1] : runs[i];
    if (on.ok) orvoOn.push_back(on.orvoMs), targetOn.push_back(on.targetMs);
    if (off.ok) orvoOff.push_back(off.orvoMs), targetOff.push_back(off.targetMs);
    if (on.ok) gapOn.push_back(on.medianGapUs);
    if (off.ok) gapOff.push_back(off.medianGapUs);
    if (on.ok && off.ok && off.medianGapUs > 0) {
      pairGap.push_back(100.0 * (on.medianGapUs - off.medianGapUs) / off.medianGapUs);
    }
    if (on.ok && off.ok) {
      pairOrvo.push_back(100.0 * (on.orvoMs - off.orvoMs) / off.orvoMs);
      pairTarget.push_back(100.0 * (on.targetMs - off.targetMs) / off.targetMs);
    }
  }
  const auto percent = [](double on, double off) { return off > 0 ? 100.0 * (on - off) / off : 0.0; };
  Say("%-28s %12s %12s %10s %16s\n", "median", "trace on", "trace off", "on-off %",
      "median of pairs");
  Say("%-28s %12.1f %12.1f %+9.2f%% %+15.2f%%\n", "ORVO side, ms", MedianOf(orvoOn),
      MedianOf(orvoOff), percent(MedianOf(orvoOn), MedianOf(orvoOff)), MedianOf(pairOrvo));
  Say("%-28s %12.1f %12.1f %+9.2f%% %+15.2f%%\n", "target side, ms", MedianOf(targetOn),
      MedianOf(targetOff), percent(MedianOf(targetOn), MedianOf(targetOff)), MedianOf(pairTarget));
  Say("%-28s %12.1f %12.1f %+9.2f%% %+15.2f%%\n", "median gap at the target, us", MedianOf(gapOn),
      MedianOf(gapOff), percent(MedianOf(gapOn), MedianOf(gapOff)), MedianOf(pairGap));
  // Other programs only ever add time: the fastest run of each way is the least
  // disturbed.
  const auto fastest = [](const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
  };
  Say("%-28s %12.1f %12.1f %+9.2f%%\n", "fastest, ORVO side, ms", fastest(orvoOn),
      fastest(orvoOff), percent(fastest(orvoOn), fastest(orvoOff)));
  // What the trace adds to a row is one Add: timed here alone, in this build and on
  // this desktop, it needs no other program to be quiet.
  const double addNs = AddCostNs(p.typical, 10000);
  const double rowUs = MedianOf(orvoOff) * 1000.0 / static_cast<double>(p.events);
  Say("%-28s %9.0f ns a row, %.3f %% of a row's %.0f us (trace off, median)\n",
      "Trace::Add of such a row", addNs, rowUs > 0 ? 100.0 * addNs / 1000.0 / rowUs : 0.0, rowUs);
  Say("wanted: tracing costs at most 2 %% of the run's time\n");
}

// The saved trace: its row lines by action and by outcome, and its warnings.
struct TraceFileCount {
  bool header = false;
  size_t rows = 0;
  size_t warnings = 0;
  std::map<std::string, size_t> byAction;
  std::map<std::string, size_t> byOutcome;
  std::vector<std::string> warningTexts;
  // The first lines of each action, and the first rows not plainly done.
  std::map<std::string, std::vector<std::string>> samples;
  std::vector<std::string> notable;
};

inline TraceFileCount CountTraceFile(const std::string& path) {
  TraceFileCount c;
  std::istringstream in(e2e::ReadWholeFile(path));
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first) {
      c.header = line.rfind("time\trow\taction\toutcome\t", 0) == 0;
      first = false;
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) f.push_back(field);
    f.resize(12);
    if (f[1].empty()) {
      ++c.warnings;
      if (c.warningTexts.size() < 5) c.warningTexts.push_back(f[7]);
      continue;
    }
    ++c.rows;
    ++c.byAction[f[2]];
    ++c.byOutcome[f[3]];
    if (c.samples[f[2]].size() < 3) c.samples[f[2]].push_back(line);
    if ((f[3] != "done" || !f[4].empty()) && c.notable.size() < 5) c.notable.push_back(line);
  }
  return c;
}

inline void PrintTraceFileCount(const TraceFileCount& c) {
  Say("  trace file: header %s, %zu row lines, %zu warnings\n", c.header ? "ok" : "MISSING", c.rows,
      c.warnings);
  for (const auto& a : c.byAction) Say("    action %-12s %zu\n", a.first.c_str(), a.second);
  for (const auto& o : c.byOutcome) Say("    outcome %-11s %zu\n", o.first.c_str(), o.second);
  for (const auto& w : c.warningTexts) Say("    warning: %s\n", w.c_str());
  for (const auto& n : c.notable) Say("    not plainly done: %s\n", n.c_str());
}

// The grid player: one traced run with /trace:, its row lines against the rows
// of the script (`scriptRows`, all of them played once).
inline void CountGridRowsInTrace(const e2e::Target& target, LogLineCounter& counter,
                                 const TraceCostPlay& p, size_t scriptRows) {
  const std::string file = e2e::JoinPath(p.folder, "grid_trace.txt");
  DeleteFileA(file.c_str());
  Say("\nEvery row of the grid player in the trace: `ORVO.exe /play: /trace:` of %zu rows...\n",
      scriptRows);
  const TraceCostRun r = PlayTraced(target, counter, p, true, file);
  const TraceFileCount c = CountTraceFile(file);
  PrintTraceFileCount(c);
  Say("  rows played %zu, events at the target %zu of %zu, exit code %lu: %s\n", scriptRows,
      r.events, p.events, r.exitCode,
      c.rows == scriptRows ? "every played row is in the trace" : "ROWS MISSING FROM THE TRACE");
}

// The file-script runner: F7 bound to the script file `p.script` (its rows bound
// to a window, so no focus is needed), pressed from outside (xdotool) while
// `ORVO.exe /play: /trace:` waits in the one row of its main script; the hotkey
// box is ticked through the action panel. Each run's file rows are timed at the
// target (first to last event) and counted in the saved trace. Ticks the box
// and binds F7 in ORVO.ini: run it after the rest.
inline void FileRunnerTraceCost(const e2e::Target& target, LogLineCounter& counter,
                                const TraceCostPlay& p, size_t fileRows, int pairs) {
  const std::string main = e2e::JoinPath(p.folder, "file_runner_main.txt");
  // The main script's wait leaves time to start and to press the key; once the
  // file has played, what is left of it is short or gone.
  const DWORD waitMs = e2e::Scaled(8000);
  if (!e2e::WriteScriptFile(main, {e2e::Line17("None", "", 0, 0, std::to_string(waitMs), "", "0")})) {
    Say("the file runner's main script could not be written\n");
    return;
  }
  e2e::IniSet(p.ini, "HOTKEY", "F7", p.script);
  e2e::IniSet(p.ini, "CONFIG", "WAIT_RUN_SCRIPTS", "0");
  Say("\nThe file-script runner: F7 plays %zu rows from a file during `ORVO.exe /play: /trace:`\n"
      "of a script of one %lu ms wait row; trace on and off alternated, %d runs each; target ms:\n"
      "first to last of the file's events received.\n", fileRows, waitMs, pairs);
  std::vector<double> on, off, pairsPercent;
  double lastOn = -1;
  for (int i = 0; i < 2 * pairs; ++i) {
    const bool traced = i % 2 == 0;
    SetTraceRows(p.ini, traced);
    if (p.beforeRun) p.beforeRun();
    const std::string file = e2e::JoinPath(p.folder, "file_runner_trace.txt");
    DeleteFileA(file.c_str());
    const size_t before = counter.Count();
    e2e::Process orvo;
    if (!orvo.Start(e2e::JoinPath(p.folder, "ORVO.exe"),
                    "/play:" + e2e::Quoted(main) + " /trace:" + e2e::Quoted(file), p.folder)) {
      Say("  ORVO.exe did not start\n");
      return;
    }
    HWND window = e2e::WaitForProcessWindow(orvo, e2e::kMainClass);
    HWND panel = window ? GetDlgItem(window, orvo::editor::kIdActionPanel) : nullptr;
    HWND box = panel ? GetDlgItem(panel, orvo::editor::kChkHotKey) : nullptr;
    if (!box) {
      Say("  ORVO.exe showed no hotkey box\n");
      orvo.End();
      return;
    }
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(orvo::editor::kChkHotKey, BN_CLICKED),
                 reinterpret_cast<LPARAM>(box));
    Sleep(e2e::Scaled(500));
    e2e::Xdo("key F7");
    WaitForLines(counter, before + fileRows, e2e::StartTimeoutMs(), "file runner rows", "events");
    DWORD code = 0;
    const bool ended = orvo.WaitExit(e2e::Scaled(600000), &code);
    if (!ended) orvo.End();
    const std::vector<int64_t> us = EventTimes(target, p, before);
    const double ms = us.size() > 1 ? static_cast<double>(us.back() - us.front()) / 1000.0 : 0;
    Say("  run %2d trace %-3s target %9.1f ms  events %zu of %zu  exit %lu%s\n", i + 1,
        traced ? "on" : "off", ms, us.size(), fileRows, code, ended ? "" : " (did not end)");
    const bool ok = ended && us.size() == fileRows;
    if (traced) {
      const TraceFileCount c = CountTraceFile(file);
      const size_t fileLines = c.byAction.count("LeftClick") ? c.byAction.at("LeftClick") : 0;
      Say("    trace: %zu row lines (%zu of the file's LeftClick rows, %zu of the main script), "
          "%zu warnings: %s\n", c.rows, fileLines, c.rows - fileLines, c.warnings,
          fileLines == us.size() && fileLines == fileRows ? "every played row is in the trace"
                                                           : "ROWS MISSING FROM THE TRACE");
      if (fileLines != fileRows) PrintTraceFileCount(c);
      for (const auto& a : c.samples) {
        if (a.first == "LeftClick") continue;
        for (const auto& line : a.second) Say("    main script: %s\n", line.c_str());
      }
      if (ok) on.push_back(ms);
      lastOn = ok ? ms : -1;
    } else {
      if (ok) off.push_back(ms);
      if (ok && lastOn > 0) pairsPercent.push_back(100.0 * (lastOn - ms) / ms);
    }
  }
  const double mOn = MedianOf(on), mOff = MedianOf(off);
  Say("%-28s %12s %12s %10s %16s\n", "median", "trace on", "trace off", "on-off %",
      "median of pairs");
  Say("%-28s %12.1f %12.1f %+9.2f%% %+15.2f%%\n", "target side, ms", mOn, mOff,
      mOff > 0 ? 100.0 * (mOn - mOff) / mOff : 0.0, MedianOf(pairsPercent));
  e2e::IniSet(p.ini, "HOTKEY", "F7", "");
}

}  // namespace bench
