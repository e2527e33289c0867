// Record and replay: xdotool clicks into target.exe and types words there, with
// irregular pauses, while the recorder (the core classes ORVO.exe records with,
// in this process) turns the input into rows. The script is saved, and ORVO.exe
// plays it back into a fresh target. The gap before each row's first message, as
// the target saw it, is compared between the recording and the replay: wanted
// within 2 ms at p99. Beside it, the same script with its waits taken from the
// hook events' tick count (GetTickCount, 16 ms steps under Wine); and once more by
// `ORVO.exe /play: /trace:` (its window up), whose trace gives each row's first
// event where ORVO sends it, beside the floor: the same messages posted by a plain
// loop at the recorded gaps. Asserts nothing.
//
//   record_replay_bench.exe [--actions N] [--rows]
//
// --rows adds a table of every row: the recorded gap, the row's wait, the
// replay's and the floor's gaps against the recording, the first event's
// lateness at ORVO's side and how long the previous row's action went on after
// its first event (which the next wait, counted from the action's end, adds).
//
// Needs ORVO.exe, OrvoLib.dll and target.exe beside it.
#include "platform/win32/win32_desktop.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "aids/recorder.h"
#include "counter_clock.h"
#include "e2e_support.h"
#include "editor_recording.h"
#include "host_input.h"
#include "log_bench_support.h"
#include "orvo_bench_support.h"
#include "script/script_grid.h"
#include "storage/script_file.h"

namespace {

using bench::Percentile;
using bench::Say;

// One event the recorder saw, as the logging hook saw it.
struct Seen {
  bool mouse = false;
  uint32_t message = 0;
  uint32_t vk = 0;
  uint32_t tick = 0;
};

// The messages a row's action starts with or ends on: presses and characters
// (a key row bound to a window replays as characters).
struct Primary {
  std::string what;  // "L201" (button down in the control 201), "K201:104"
  int64_t us = 0;
};

std::vector<Primary> Primaries(const std::vector<e2e::InputRecord>& log) {
  std::vector<Primary> out;
  for (const auto& r : log) {
    if (r.name == "WM_LBUTTONDOWN") out.push_back({"L" + std::to_string(r.id), r.us});
    if (r.name == "WM_CHAR") {
      out.push_back({"K" + std::to_string(r.id) + ":" + std::to_string(r.wParam), r.us});
    }
  }
  return out;
}

// Gaps before each row's first message: a row starts at each press, and at the
// first key after a press.
std::vector<double> RowGaps(const std::vector<Primary>& p) {
  std::vector<double> gaps;
  for (size_t i = 1; i < p.size(); ++i) {
    const bool press = p[i].what[0] == 'L';
    const bool firstKey = p[i].what[0] == 'K' && p[i - 1].what[0] == 'L';
    if (press || firstKey) gaps.push_back(double(p[i].us - p[i - 1].us) / 1000.0);
  }
  return gaps;
}

// Plays a script with ORVO.exe into a fresh target; the target's primaries. With
// traceFile, `ORVO.exe /play: /trace:` (its window up) saves the trace there.
std::vector<Primary> Replay(const std::string& folder, const std::string& script,
                            size_t expected, const std::string& traceFile = "") {
  for (const char* file : {"ORVO.exe", "OrvoLib.dll"}) {
    e2e::CopyInto(e2e::JoinPath(e2e::ProgramFolder(), file), folder);
  }
  const std::string ini = e2e::JoinPath(folder, "ORVO.ini");
  e2e::IniSet(ini, "CONFIG", "LANGUAGE", "EN");
  e2e::IniSet(ini, "CONFIG", "TICKER", "0");
  e2e::IniSet(ini, "CONFIG", "CONTROL_HANDLE", "1");
  e2e::IniSet(ini, "CONFIG", "SLEEP_KEY_DOWN_AND_UP", "0");
  const std::string path = e2e::JoinPath(folder, "recorded.txt");
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return {};
  fwrite(script.data(), 1, script.size(), f);
  fclose(f);
  e2e::Target target;
  if (!target.Start(folder)) return {};
  e2e::Process orvo;
  const std::string arguments = traceFile.empty()
                                    ? e2e::Quoted(path)
                                    : "/play:" + e2e::Quoted(path) + " /trace:" + e2e::Quoted(traceFile);
  orvo.Start(e2e::JoinPath(folder, "ORVO.exe"), arguments, folder);
  e2e::WaitUntil([&] { return Primaries(target.Log()).size() >= expected; }, e2e::Scaled(120000));
  Sleep(500);
  auto out = Primaries(target.Log());
  DWORD code = 0;
  if (traceFile.empty() || !orvo.WaitExit(e2e::Scaled(30000), &code)) orvo.End();
  target.process().End();
  return out;
}

void PrintDifferences(const char* what, const std::vector<double>& a, const std::vector<double>& b,
                      const char* wanted);

// The floor of a replay: the same messages posted by a plain loop into a fresh
// target, each row's first one at the recorded gap after the previous row's first
// (high-resolution clock; Sleep(1) while more than 2 ms are left, then Sleep(0)),
// the rest of the row right after it: a press as the button down and up posted to
// its control, a key as its character.
std::vector<Primary> FloorReplay(const std::string& folder, const std::vector<Primary>& recorded) {
  e2e::Target target;
  if (!target.Start(folder)) return {};
  HWND main = target.Window("main");
  const std::vector<double> gaps = RowGaps(recorded);
  const double perMs = bench::CounterPerMs();
  size_t row = 0;
  int64_t lastStart = 0;
  for (size_t i = 0; i < recorded.size(); ++i) {
    const Primary& p = recorded[i];
    const bool press = p.what[0] == 'L';
    const bool starts = i == 0 || press || (p.what[0] == 'K' && recorded[i - 1].what[0] == 'L');
    if (starts && i > 0 && row < gaps.size()) {
      const int64_t due = lastStart + static_cast<int64_t>(gaps[row++] * perMs);
      for (int64_t now = bench::CounterNow(); now < due; now = bench::CounterNow()) {
        Sleep(static_cast<double>(due - now) / perMs > 2.0 ? 1 : 0);
      }
    }
    const int id = atoi(p.what.c_str() + 1);
    HWND control = GetDlgItem(main, id);
    if (starts) lastStart = bench::CounterNow();
    if (press) {
      PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 8));
      PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(20, 8));
    } else {
      PostMessageA(control, WM_CHAR, static_cast<WPARAM>(atoi(p.what.c_str() + p.what.find(':') + 1)), 0);
    }
  }
  e2e::WaitUntil([&] { return Primaries(target.Log()).size() >= recorded.size(); }, e2e::Scaled(30000));
  Sleep(300);
  auto out = Primaries(target.Log());
  target.process().End();
  return out;
}

// One row of the trace: when its wait was to end, and its first event against it.
struct TracedRow {
  double dueUs = 0;
  double lateUs = 0;
};

// The rows of a saved trace that sent something.
std::vector<TracedRow> ReadTrace(const std::string& traceFile) {
  std::vector<TracedRow> rows;
  const std::string text = e2e::ReadWholeFile(traceFile);
  size_t start = 0;
  bool header = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> f;
    size_t a = 0;
    for (size_t tab; (tab = line.find('\t', a)) != std::string::npos; a = tab + 1) f.push_back(line.substr(a, tab - a));
    f.push_back(line.substr(a));
    if (f.size() < 6 || f[1].empty() || f[5].empty()) continue;
    rows.push_back({atof(f[0].c_str()) * 1e6, atof(f[5].c_str())});
  }
  return rows;
}

// ORVO's side of a replay, from its trace: each row's first event against its due
// time (late_us), and the gaps between two rows' first events against the
// recording's gaps at the target.
void PrintTraceSide(const std::vector<TracedRow>& traced, const std::vector<Primary>& recorded) {
  if (traced.empty()) {
    Say("  ORVO's side: no rows in the trace\n");
    return;
  }
  // The first row has nothing before it to learn its preparation from (and the
  // run's first lookup finds nothing warm): shown apart.
  std::vector<double> rest;
  for (size_t i = 1; i < traced.size(); ++i) rest.push_back(std::fabs(traced[i].lateUs));
  double max = 0;
  for (double v : rest) max = std::max(max, v);
  Say("  %-44s %7.3f ms\n", "ORVO's side: the first row's first event late", traced[0].lateUs / 1000);
  Say("  %-44s %3zu rows: p50 %7.3f ms, p99 %7.3f ms, max %7.3f ms   (wanted: p99 <= 0.5 ms)\n",
      "ORVO's side: the others', against due time", rest.size(), Percentile(rest, 50) / 1000,
      Percentile(rest, 99) / 1000, max / 1000);
  std::vector<double> sent;
  for (size_t i = 1; i < traced.size(); ++i) {
    sent.push_back((traced[i].dueUs + traced[i].lateUs - traced[i - 1].dueUs - traced[i - 1].lateUs) / 1000.0);
  }
  PrintDifferences("ORVO's side: gap sent - recording's gap", sent, RowGaps(recorded), "");
}

// Row by row: where each gap at the target comes from. A row's wait counts from
// the end of the previous row's action (the trace's due time less the wait), so
// what that action did after its first event ("after") adds to the next gap.
void PrintRowTable(const std::vector<Primary>& recorded, const std::vector<Primary>& played,
                   const std::vector<Primary>& floor, const std::vector<double>& waits,
                   const std::vector<TracedRow>& traced) {
  const auto rec = RowGaps(recorded);
  const auto rep = RowGaps(played);
  const auto flo = RowGaps(floor);
  Say("  row  recorded   wait  rec-wait  replay-rec  floor-rec   late_us  after_ms\n");
  for (size_t i = 0; i < rec.size(); ++i) {
    const size_t row = i + 1;  // the trace's row of this gap's second first-event (0-based)
    const double replay = i < rep.size() ? rep[i] - rec[i] : NAN;
    const double fl = i < flo.size() ? flo[i] - rec[i] : NAN;
    const double wait = i < waits.size() ? waits[i] : NAN;
    double late = NAN, after = NAN;
    if (row < traced.size()) {
      late = traced[row].lateUs;
      const double waitStart = traced[row].dueUs - wait * 1000;
      after = (waitStart - traced[row - 1].dueUs - traced[row - 1].lateUs) / 1000;
    }
    Say("  %3zu %9.2f %6.0f %9.2f %11.2f %10.2f %9.0f %9.2f\n", row + 1, rec[i], wait, rec[i] - wait,
        replay, fl, late, after);
  }
}

// |a - b| at p50, p99 and max.
void PrintDifferences(const char* what, const std::vector<double>& a, const std::vector<double>& b,
                      const char* wanted) {
  std::vector<double> diff;
  double sum = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    diff.push_back(std::fabs(a[i] - b[i]));
    sum += a[i] - b[i];
  }
  double max = 0;
  for (double d : diff) max = std::max(max, d);
  Say("  %-44s %3zu gaps: p50 %7.2f ms, p99 %7.2f ms, max %7.2f ms, mean signed %+7.2f ms%s\n",
      what, diff.size(), Percentile(diff, 50), Percentile(diff, 99), max,
      diff.empty() ? 0.0 : sum / double(diff.size()), wanted);
}

// The waits of rows 2 onwards, in ms.
std::vector<double> RowWaits(const orvo::ScriptGrid& grid) {
  std::vector<double> waits;
  for (int32_t r = 2; r < grid.Rows(); ++r) waits.push_back(atof(grid.Text(r, orvo::kColWait).c_str()));
  return waits;
}

void Compare(const char* what, const std::vector<Primary>& recorded,
             const std::vector<Primary>& replayed, const orvo::ScriptGrid& grid) {
  Say(" %s:\n", what);
  PrintDifferences("replayed gap - row's wait (the player)", RowGaps(replayed), RowWaits(grid), "");
  PrintDifferences("recording's gap - row's wait (the recorder)", RowGaps(recorded), RowWaits(grid), "");
  bool same = recorded.size() == replayed.size();
  for (size_t i = 0; same && i < recorded.size(); ++i) same = recorded[i].what == replayed[i].what;
  const auto a = RowGaps(recorded);
  const auto b = RowGaps(replayed);
  std::vector<double> diff;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) diff.push_back(std::fabs(a[i] - b[i]));
  double max = 0;
  for (double d : diff) max = std::max(max, d);
  Say("  messages the replay target received: %s (%zu vs %zu)\n", same ? "identical" : "DIFFER",
      recorded.size(), replayed.size());
  Say("  %-44s %3zu gaps: p50 %7.2f ms, p99 %7.2f ms, max %7.2f ms   (wanted: p99 <= 2 ms)\n",
      "replay - recording, as the target saw them", diff.size(), Percentile(diff, 50),
      Percentile(diff, 99), max);
}

}  // namespace

int main(int argc, char** argv) {
  int actions = 50;
  bool perRow = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--actions" && i + 1 < argc) actions = atoi(argv[++i]);
    if (std::string(argv[i]) == "--rows") perRow = true;
  }
  bench::PrintBuild();
  Say("record %d clicks and words from xdotool with irregular pauses, replay with ORVO.exe\n",
      actions);
  const std::string root = e2e::FreshWorkFolder("record_replay_bench");
  const std::string recFolder = e2e::JoinPath(root, "recording");
  CreateDirectoryA(recFolder.c_str(), nullptr);

  e2e::Target target;
  if (!bench::StartTarget(target, recFolder)) return 1;
  orvo::win32::Win32Desktop real;
  orvo::Desktop& d = real.desktop();
  bench::EditorRecording rec(d, recFolder);
  rec.session.settings.controlHandle = 1;
  rec.StartupPanel();
  const orvo::ScriptGrid& grid = rec.session.grid;
  orvo::Recorder recorder(d, rec.session.settings, rec.sink);

  // A log of what the recorder sees, with the hook's tick count.
  std::vector<Seen> seen;
  seen.reserve(10000);
  const uint32_t keyLog = d.hooks.InstallKeyboardHook([&](const orvo::KeyboardHookEvent& e) {
    if (recorder.State() == orvo::RecorderState::Run && e.message == WM_KEYDOWN)
      seen.push_back({false, e.message, e.vk, e.time});
  });
  const uint32_t mouseLog = d.hooks.InstallMouseHook([&](const orvo::MouseHookEvent& e) {
    if (recorder.State() == orvo::RecorderState::Run && e.message == WM_LBUTTONDOWN)
      seen.push_back({true, e.message, 0, e.time});
  });

  // Irregular pauses from a fixed sequence, 40 to 400 ms; clicks alternate
  // between the two edit boxes, each followed by a word.
  const char* words[] = {"alpha", "bravo", "charlie", "delta", "echo", "fox", "golf"};
  RECT e1{}, e2{};
  GetWindowRect(target.Window("edit1"), &e1);
  GetWindowRect(target.Window("edit2"), &e2);
  std::string script;
  unsigned seed = 12345;
  auto pause = [&] {
    seed = seed * 1103515245u + 12345u;
    const int ms = 40 + int((seed >> 16) % 361);
    char s[32];
    snprintf(s, sizeof s, "sleep 0.%03d; ", ms);
    return std::string(s);
  };
  for (int i = 0; i < actions / 2; ++i) {
    const RECT& r = (i % 2) ? e2 : e1;
    script += "xdotool mousemove " + std::to_string(r.left + 20 + i % 7) + " " +
              std::to_string(r.top + 8) + " click 1; " + pause();
    script += std::string("xdotool type --delay 50 ") + words[i % std::size(words)] + "; " + pause();
  }
  const std::string done = e2e::JoinPath(root, "input.done");
  script += "touch '" + e2e::HostPath(done) + "'";

  recorder.Start();
  bench::PumpFor(300);
  bench::StartUnixProgram("/bin/sh", "-c \"" + script + "\"");
  const ULONGLONG limit = GetTickCount64() + 180000;
  while (!e2e::FileExists(done) && GetTickCount64() < limit) bench::PumpFor(50);
  bench::PumpFor(500);
  recorder.Stop();
  d.hooks.RemoveHook(keyLog);
  d.hooks.RemoveHook(mouseLog);
  const auto recordedPrimaries = Primaries(target.Log());
  target.process().End();
  Say("recorded %d rows from %zu presses and keys; the target saw %zu presses and keys\n",
      grid.Rows() - 1, seen.size(), recordedPrimaries.size());

  // The same rows with waits from the tick count: each row's first event minus
  // the recorded event before it.
  orvo::ScriptGrid tickGrid;
  tickGrid.SetRows(1);
  for (int32_t r = 1; r < grid.Rows(); ++r) {
    tickGrid.AddRow();
    for (int c = 0; c < orvo::kGridColumns; ++c) tickGrid.SetTextMatrix(r, c, grid.Text(r, c));
  }
  int32_t row = 1;
  for (size_t i = 0; i < seen.size() && row < tickGrid.Rows(); ++i) {
    const bool starts = seen[i].mouse || (i > 0 && seen[i - 1].mouse);
    if (!starts) continue;
    if (i > 0) tickGrid.SetTextMatrix(row, orvo::kColWait, std::to_string(seen[i].tick - seen[i - 1].tick));
    ++row;
  }
  if (row != tickGrid.Rows()) Say("  (tick waits: %d of %d rows matched)\n", row - 1, tickGrid.Rows() - 1);

  const std::string hiFolder = e2e::JoinPath(root, "replay_performance_counter");
  const std::string tickFolder = e2e::JoinPath(root, "replay_tick_count");
  CreateDirectoryA(hiFolder.c_str(), nullptr);
  CreateDirectoryA(tickFolder.c_str(), nullptr);
  const std::string playFolder = e2e::JoinPath(root, "replay_play_traced");
  const std::string floorFolder = e2e::JoinPath(root, "replay_floor");
  CreateDirectoryA(playFolder.c_str(), nullptr);
  CreateDirectoryA(floorFolder.c_str(), nullptr);
  const auto hi = Replay(hiFolder, orvo::SerializeScript(grid), recordedPrimaries.size());
  const auto tick = Replay(tickFolder, orvo::SerializeScript(tickGrid), recordedPrimaries.size());
  const std::string traceFile = e2e::JoinPath(playFolder, "replay_trace.txt");
  const auto played = Replay(playFolder, orvo::SerializeScript(grid), recordedPrimaries.size(), traceFile);
  const auto floor = FloorReplay(floorFolder, recordedPrimaries);
  Say("row gaps, replay against recording (both as the target received them):\n");
  Compare("waits on the performance counter", recordedPrimaries, hi, grid);
  Compare("waits on the tick count", recordedPrimaries, tick, tickGrid);
  Compare("`ORVO.exe /play: /trace:`, its window up", recordedPrimaries, played, grid);
  const auto traced = ReadTrace(traceFile);
  PrintTraceSide(traced, recordedPrimaries);
  Say(" the floor: the same messages posted by a plain loop at the recorded gaps:\n");
  {
    const auto a = RowGaps(recordedPrimaries);
    const auto b = RowGaps(floor);
    PrintDifferences("floor - recording, as the target saw them", b, a, "");
  }
  if (perRow) {
    Say(" row by row (the traced replay; ms unless named):\n");
    PrintRowTable(recordedPrimaries, played, floor, RowWaits(grid), traced);
  }
  Say("wanted: at ORVO's side each row's first event within 0.5 ms of its due time at p99;\n"
      "at the target, replay - recording within the floor's p99\n");
  return 0;
}
