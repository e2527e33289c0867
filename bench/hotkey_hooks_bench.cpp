// The low-level hooks under a burst of real keys: with the hotkey hook and both
// recorder hooks installed (the same core classes ORVO.exe uses, in this
// process), xdotool types 1,000 keys at 1 ms intervals into target.exe. Prints
// whether the target received every key in order, and how long each call of the
// hook procedures took (timed inside the procedure on the performance counter):
// wanted under 1 ms at p99. Asserts nothing.
//
//   hotkey_hooks_bench.exe [--keys N]
//
// Needs target.exe beside it; xdotool runs from the Linux side on Wine's display.
#include "platform/win32/win32_desktop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "aids/hotkeys.h"
#include "aids/recorder.h"
#include "counter_clock.h"
#include "e2e_support.h"
#include "editor_recording.h"
#include "log_bench_support.h"
#include "orvo_bench_support.h"
#include "script/script_grid.h"

namespace {

using bench::Percentile;
using bench::Say;

// Preallocated: the probe runs inside the hook procedures, on the hook thread.
struct Durations {
  std::vector<uint64_t> keyboard;
  std::vector<uint64_t> mouse;
  std::atomic<size_t> keyboardCount{0};
  std::atomic<size_t> mouseCount{0};
};
Durations g_durations;

void Probe(bool keyboard, uint64_t us) {
  auto& v = keyboard ? g_durations.keyboard : g_durations.mouse;
  auto& n = keyboard ? g_durations.keyboardCount : g_durations.mouseCount;
  if (n < v.size()) v[n] = us;
  ++n;
}

void PrintFigures(const char* what, std::vector<uint64_t> v, size_t calls) {
  v.resize(std::min(v.size(), calls));
  std::vector<double> d(v.begin(), v.end());
  if (d.empty()) {
    Say("  %-28s no calls\n", what);
    return;
  }
  double max = 0;
  for (double x : d) max = std::max(max, x);
  Say("  %-28s calls %6zu  p50 %7.1f us  p99 %7.1f us  max %8.1f us   (wanted: p99 < 1000 us)\n",
      what, calls, Percentile(d, 50), Percentile(d, 99), max);
}

}  // namespace

int main(int argc, char** argv) {
  size_t keys = 1000;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--keys" && i + 1 < argc) keys = std::strtoul(argv[++i], nullptr, 10);
  }
  bench::PrintBuild();
  Say("hotkey and recorder hooks under %zu keys typed by xdotool at 1 ms intervals\n", keys);

  const std::string folder = e2e::FreshWorkFolder("hotkey_hooks_bench");
  e2e::Target target;
  if (!bench::StartTarget(target, folder)) return 1;

  orvo::win32::Win32Desktop real;
  orvo::Desktop& d = real.desktop();
  orvo::SettingsStore store(d.profiles, folder);
  store.WriteSetting("HOTKEY", "F5", "HOTKEY_RUN");  // a binding the burst never presses
  bench::EditorRecording rec(d, folder);
  rec.StartupPanel();
  const orvo::ScriptGrid& grid = rec.session.grid;
  bench::CountingHotkeyTarget commands;
  orvo::HotkeyHook hotkeys(d, store, commands);
  orvo::Recorder recorder(d, rec.session.settings, rec.sink);

  g_durations.keyboard.assign(keys * 4 + 1000, 0);
  g_durations.mouse.assign(10000, 0);
  hotkeys.SetEnabled(true);
  recorder.Start();
  Say("hooks: hotkey %s, recorder mouse %s, recorder keyboard %s\n",
      hotkeys.Installed() ? "installed" : "MISSING", recorder.MouseHookInstalled() ? "installed" : "MISSING",
      recorder.KeyboardHookInstalled() ? "installed" : "MISSING");
  orvo::win32::SetHookDurationProbe(&Probe);

  // A real click gives the target's first edit box the keyboard (and is recorded).
  RECT r{};
  GetWindowRect(target.Window("edit1"), &r);
  bench::StartUnixProgram(bench::kXdotool, "mousemove " + std::to_string(r.left + 20) +
                                                  " " + std::to_string(r.top + 8) + " click 1");
  bench::PumpFor(1500);

  std::string text;
  const char* words[] = {"quick", "brown", "fox", "jumps", "over", "lazy", "dog", "hook", "key"};
  for (size_t i = 0; text.size() < keys; ++i) text += words[i % std::size(words)];
  text.resize(keys);
  const size_t before = g_durations.keyboardCount;
  const int64_t t0 = bench::CounterNow();
  bench::StartUnixProgram(bench::kXdotool, "type --delay 1 " + text);

  // Pump while the keys arrive: the hooks run on this thread.
  bench::LogLineCounter chars(target.LogPath(), "WM_CHAR ");
  ULONGLONG lastChange = GetTickCount64();
  size_t last = 0;
  while (true) {
    bench::PumpFor(100);
    const size_t now = chars.Count();
    if (now >= keys) break;
    if (now != last) {
      last = now;
      lastChange = GetTickCount64();
    } else if (GetTickCount64() - lastChange > 15000) {
      Say("  stalled at %zu of %zu characters\n", now, keys);
      break;
    }
  }
  bench::PumpFor(500);
  const double elapsed = bench::CounterMs(bench::CounterNow() - t0);
  orvo::win32::SetHookDurationProbe(nullptr);

  std::string received;
  for (const auto& rec : target.Log()) {
    if (rec.name == "WM_CHAR" && rec.id == 201) received.push_back(char(rec.wParam));
  }
  std::string recorded;
  for (int32_t row = 1; row < grid.Rows(); ++row) recorded += grid.Text(row, orvo::kColValues);
  Say("burst of %zu keys took %.0f ms\n", keys, elapsed);
  Say("target received %zu of %zu characters, %s\n", received.size(), keys,
      received == text ? "all in order" : "NOT the typed sequence");
  Say("recorder: %d rows, recorded text %s the typed text\n", grid.Rows() - 1,
      recorded == text ? "equals" : "DIFFERS from");
  Say("hotkey actions triggered: %d (expected 0)\n", commands.actions);
  Say("hook procedure durations (inside the procedure, performance counter):\n");
  PrintFigures("keyboard (1 system hook)", g_durations.keyboard, g_durations.keyboardCount);
  PrintFigures("mouse (1 system hook)", g_durations.mouse, g_durations.mouseCount);
  Say("keyboard calls during the burst: %zu (2 per key expected)\n",
      g_durations.keyboardCount - before);
  recorder.Stop();
  hotkeys.Remove();
  return 0;
}
