// A soak of unlimited runs: ORVO.exe repeats a 20-row script without end (screen
// clicks and typing, rows bound to target.exe's windows by selector, typing
// through OrvoLib.dll, a colour test) for a number of minutes, while this program
// samples ORVO's private bytes, its USER and GDI object counts as the system gives
// them, and the handles ORVO's own owners hold (the count it publishes: under Wine
// GetGuiResources gives 0 for every process, so that is the only GDI count there
// and covers only the handles kept by owners). Then Stop, and
// the time until the Run button is enabled again, and the trace window opened and
// closed a few times. Wanted: growth under 1 MB and no new objects after the first
// minute; Stop within 100 ms; at rest after Stop, the handles held before the run
// (and the font the hidden trace window keeps).
//
// Hooks under load: ORVO's hotkey hook is on (its box ticked) for the whole soak,
// and halfway through, with this program's own hotkey hook and recorder hooks
// installed too, xdotool types a burst of keys into the target. Wanted: every key
// of the burst seen by the hooks and received by the target, in order. The script
// holds Alt down now and then (its modifier rows), and a key typed in that moment
// is Alt+key, a WM_SYSKEYDOWN and WM_SYSCHAR: it counts, and is counted apart.
// Prints a table; asserts nothing.
//
//   soak_bench.exe [--minutes N] [--interval SECONDS] [--burst KEYS] [--quick]
//                  [--no-hotkey-box] [--no-hooks] [--no-attach] [--log-hook-only]
//   (--quick: one minute; --burst 0: no burst; the others leave ORVO's hook, this
//   program's hooks, the bound rows' thread attach, or this program's hotkey and
//   recorder hooks out, to tell what a slow or lost key is owed to)
//
// Needs ORVO.exe, OrvoLib.dll and target.exe beside it (the product build's folder).
#include "platform/win32/win32_desktop.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <cctype>
#include <string>
#include <vector>

#include "actions/window_executor.h"
#include "aids/hotkeys.h"
#include "aids/recorder.h"
#include "counter_clock.h"
#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "editor_recording.h"
#include "log_bench_support.h"
#include "orvo_bench_support.h"
#include "platform/win32/owned_handle.h"
#include "script/settings.h"
#include "script_lines.h"
#include "targeting/window_targeting.h"

namespace {

using bench::Say;

using e2e::kMainClass;
// The main window's command ids and its run toolbar frame.
constexpr int kIdFrame1 = 102;
constexpr int kCmdRun = 300;
constexpr int kCmdStop = 302;
constexpr int kCmdRepeat = 303;
constexpr int kIdUnlimited = 1002;

struct Options {
  double minutes = 10;
  int intervalSeconds = 10;
  int burst = 500;
  bool hotkeyBox = true;  // --no-hotkey-box: ORVO's hotkey hook stays off
  bool hooks = true;      // --no-hooks: the burst with no hook of this program
  bool attach = true;     // --no-attach: bound rows without OrvoLib's thread attach
  bool aids = true;       // --log-hook-only: the burst's logging hook alone
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--minutes") && i + 1 < argc) o.minutes = std::atof(argv[++i]);
    if (!std::strcmp(argv[i], "--interval") && i + 1 < argc) o.intervalSeconds = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--burst") && i + 1 < argc) o.burst = std::max(0, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--quick")) o.minutes = 1;
    if (!std::strcmp(argv[i], "--no-hotkey-box")) o.hotkeyBox = false;
    if (!std::strcmp(argv[i], "--no-hooks")) o.hooks = false;
    if (!std::strcmp(argv[i], "--no-attach")) o.attach = false;
    if (!std::strcmp(argv[i], "--log-hook-only")) o.aids = false;
  }
  o.intervalSeconds = std::max(1, o.intervalSeconds);
  return o;
}

// The Linux process that runs ORVO.exe under Wine, found by its script argument:
// Wine keeps no private-bytes or object counts of its own, the kernel does.
std::string UnixStatusPath(const std::string& scriptName) {
  const std::string pidFile = "/tmp/orvo-soak-pid-" + std::to_string(GetCurrentProcessId());
  if (!e2e::RunUnix("pgrep -n -f '" + scriptName + "' > " + pidFile)) return {};
  std::string dos = "Z:" + pidFile;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  std::string pid = e2e::ReadWholeFile(dos);
  DeleteFileA(dos.c_str());
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == '\r')) pid.pop_back();
  if (pid.empty()) return {};
  return "Z:\\proc\\" + pid + "\\status";
}

// A field of /proc/<pid>/status in kB ("VmRSS", "RssAnon"); 0 when absent.
size_t StatusKb(const std::string& status, const char* field) {
  const std::string key = std::string("\n") + field + ":";
  const size_t at = status.find(key);
  if (at == std::string::npos) return 0;
  return static_cast<size_t>(std::strtoull(status.c_str() + at + key.size(), nullptr, 10));
}

struct Sample {
  double seconds = 0;
  size_t rssAnonKb = 0;  // the kernel's count, when the Linux process was found
  size_t privateBytes = 0;
  size_t workingSet = 0;
  DWORD user = 0;
  DWORD gdi = 0;
  // The handles ORVO's owners hold (platform/win32/owned_handle.h); -1: not published.
  long ownedUser = -1;
  long ownedGdi = -1;
  size_t clicks = 0;
};

Sample Take(HANDLE process, DWORD processId, const std::string& statusPath, double seconds,
            size_t clicks) {
  Sample s;
  s.seconds = seconds;
  if (!statusPath.empty()) s.rssAnonKb = StatusKb(e2e::ReadWholeFile(statusPath), "RssAnon");
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof pmc;
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) {
    s.privateBytes = pmc.PrivateUsage;
    s.workingSet = pmc.WorkingSetSize;
  }
  s.user = GetGuiResources(process, GR_USEROBJECTS);
  s.gdi = GetGuiResources(process, GR_GDIOBJECTS);
  orvo::win32::LiveHandleCounts owned;
  if (orvo::win32::ReadLiveHandles(processId, &owned)) {
    s.ownedUser = owned.user;
    s.ownedGdi = owned.gdi;
  }
  s.clicks = clicks;
  return s;
}

// The handles ORVO's owners hold once it has handled what it was sent; -1: not published.
orvo::win32::LiveHandleCounts OwnedAtRest(HWND main, DWORD processId) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  Sleep(200);
  SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  orvo::win32::LiveHandleCounts c{-1, -1};
  orvo::win32::ReadLiveHandles(processId, &c);
  return c;
}

// The playback trace window opened from its menu item and closed, times over: false
// when it did not show or did not hide.
bool OpenAndCloseTraceWindow(HWND main, DWORD processId, int times) {
  for (int i = 0; i < times; ++i) {
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(orvo::editor::kMnuTrace, 0), 0);
    HWND trace = nullptr;
    if (!e2e::WaitUntil([&] {
          for (HWND w : e2e::TopLevelWindowsOfProcess(processId)) {
            if (e2e::ClassOf(w) == "ORVOTraceWindow" && IsWindowVisible(w)) trace = w;
          }
          return trace != nullptr;
        }, 10000)) {
      return false;
    }
    PostMessageA(trace, WM_CLOSE, 0, 0);
    if (!e2e::WaitUntil([&] { return !IsWindowVisible(trace); }, 10000)) return false;
  }
  return true;
}

// The repeat dialog of ORVO's process, once it is up.
HWND FindRepeatDialog(DWORD processId) {
  for (HWND w : e2e::TopLevelWindowsOfProcess(processId)) {
    if (e2e::ClassOf(w) == "#32770" && IsWindowVisible(w) && GetDlgItem(w, kIdUnlimited)) return w;
  }
  return nullptr;
}

// Unlimited repeat through the real dialog: the command, the box, OK.
bool ChooseUnlimited(HWND main, DWORD processId) {
  PostMessageA(main, WM_COMMAND, MAKEWPARAM(kCmdRepeat, BN_CLICKED), 0);
  HWND dialog = nullptr;
  if (!e2e::WaitUntil([&] { return (dialog = FindRepeatDialog(processId)) != nullptr; },
                      e2e::StartTimeoutMs())) {
    return false;
  }
  HWND box = GetDlgItem(dialog, kIdUnlimited);
  if (SendMessageA(box, BM_GETCHECK, 0, 0) != BST_CHECKED) SendMessageA(box, BM_CLICK, 0, 0);
  SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  return e2e::WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); },
                        e2e::StartTimeoutMs());
}

// ORVO's "Allow use of hotkey" box, ticked by a click message: its handler
// installs the hotkey hook.
bool TickHotkeyBox(HWND orvoMain) {
  HWND panel = GetDlgItem(orvoMain, orvo::editor::kIdActionPanel);
  HWND box = panel ? GetDlgItem(panel, orvo::editor::kChkHotKey) : nullptr;
  if (!box) return false;
  if (SendMessageA(box, BM_GETCHECK, 0, 0) != BST_CHECKED) SendMessageA(box, BM_CLICK, 0, 0);
  return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Letters and digits the soak's own rows never type, so the target's log tells
// the burst's characters from the script's. The digits have hotkey names: each
// makes ORVO's hook look its binding up.
std::string BurstText(int keys) {
  const char* words[] = {"quest", "58", "wind", "helm", "3", "vigil", "tempus", "704", "drum"};
  std::string text;
  for (size_t i = 0; text.size() < size_t(keys); ++i) text += words[i % std::size(words)];
  text.resize(size_t(keys));
  return text;
}

// The editor's share of the user-interface thread while the burst runs: each
// recorded event's InsertMouseClick or InsertKeyboards, timed.
class TimedSink final : public orvo::RecordSink {
 public:
  explicit TimedSink(orvo::RecordSink& inner) : inner_(inner) {}
  void InsertMouseClick(const std::string& action, int64_t wait, orvo::Point point) override {
    const int64_t t0 = bench::CounterNow();
    inner_.InsertMouseClick(action, wait, point);
    Count(mouse, t0);
  }
  void InsertKeyboards(const std::string& text, int64_t wait, bool shift, bool ctrl) override {
    const int64_t t0 = bench::CounterNow();
    inner_.InsertKeyboards(text, wait, shift, ctrl);
    Count(keys, t0);
  }
  struct Figures {
    int events = 0;
    double totalMs = 0;
    double maxMs = 0;
  } mouse, keys;

 private:
  static void Count(Figures& f, int64_t t0) {
    const double ms = bench::CounterMs(bench::CounterNow() - t0);
    ++f.events;
    f.totalMs += ms;
    f.maxMs = std::max(f.maxMs, ms);
  }
  orvo::RecordSink& inner_;
};

struct BurstResult {
  bool ran = false;
  std::string hooked;    // key-downs from outside, as this program's hook saw them
  int withAlt = 0;       // of which came while the script held Alt down
  std::string received;  // the burst's characters as the target received them
  double ms = 0;          // until the hooks had seen every key
  double receivedMs = 0;  // until the target had received every key
};

// The burst, with this program's hotkey hook and both recorder hooks installed
// beside ORVO's hotkey hook, while ORVO's run goes on.
BurstResult TypeBurst(const std::string& folder, const e2e::Target& target,
                      const std::string& text, bool noHooks, bool aids) {
  BurstResult out;
  orvo::win32::Win32Desktop real;
  orvo::Desktop& d = real.desktop();
  orvo::SettingsStore store(d.profiles, folder);
  bench::EditorRecording rec(d, folder);
  rec.StartupPanel();
  bench::CountingHotkeyTarget commands;
  orvo::HotkeyHook hotkeys(d, store, commands);
  TimedSink timed(rec.sink);
  orvo::Recorder recorder(d, rec.session.settings, timed);
  if (!noHooks && aids) {
    hotkeys.SetEnabled(true);
    recorder.Start();
  }
  // Keys from outside only: ORVO's own key events carry the injected flag.
  const uint32_t log = noHooks ? 0 : d.hooks.InstallKeyboardHook([&](const orvo::KeyboardHookEvent& e) {
    if (e.flags & LLKHF_INJECTED) return;
    // A key typed while the script holds Alt down arrives as Alt+key.
    if (e.message == WM_KEYDOWN) out.hooked.push_back(char(e.vk));
    if (e.message == WM_SYSKEYDOWN && e.vk != VK_MENU && e.vk != VK_LMENU && e.vk != VK_RMENU) {
      out.hooked.push_back(char(e.vk));
      ++out.withAlt;
    }
  });
  if (noHooks) Say("burst: no hook of this program installed (--no-hooks)\n");
  else Say("burst: hooks hotkey %s, recorder mouse %s, recorder keyboard %s, log %s\n",
      hotkeys.Installed() ? "installed" : "MISSING",
      recorder.MouseHookInstalled() ? "installed" : "MISSING",
      recorder.KeyboardHookInstalled() ? "installed" : "MISSING", log ? "installed" : "MISSING");
  // A real click into the target first, as a user would: X gives the keyboard to
  // the window under it.
  RECT r{};
  GetWindowRect(target.Window("edit1"), &r);
  bench::StartUnixProgram(bench::kXdotool, "mousemove " + std::to_string(r.left + 20) + " " +
                                                  std::to_string(r.top + 8) + " click 1");
  bench::PumpFor(1500);
  const size_t before = target.Log().size();
  const int64_t t0 = bench::CounterNow();
  out.ran = bench::StartUnixProgram(bench::kXdotool, "type --delay 1 " + text);
  // With no hook of ours nothing counts the keys at the hooks.
  if (!noHooks) bench::PumpUntil([&] { return out.hooked.size() >= text.size(); }, 180000);
  out.ms = bench::CounterMs(bench::CounterNow() - t0);
  // Every key has passed the hooks: they go before the log is read, since the
  // reading takes this thread, and a hook waiting on it would hold ORVO's input.
  d.hooks.RemoveHook(log);
  recorder.Stop();
  hotkeys.Remove();
  Say("burst: the recorder's editor work: %d clicks, %.1f ms in all, longest %.1f ms; "
      "%d keys, %.1f ms in all, longest %.1f ms\n", timed.mouse.events, timed.mouse.totalMs,
      timed.mouse.maxMs, timed.keys.events, timed.keys.totalMs, timed.keys.maxMs);
  // The target's own receipt, read from its log until every key is in or three
  // minutes have passed.
  auto received = [&] {
    std::string chars;
    const std::vector<e2e::InputRecord> records = target.Log();
    for (size_t i = before; i < records.size(); ++i) {
      const auto& r = records[i];
      // The script's own rows post characters too, with the fixed key lParam of
      // posted keys (scan code 0x1C, which no letter or digit key has).
      const bool character = r.name == "WM_CHAR" || r.name == "WM_SYSCHAR";
      if (character && text.find(char(r.wParam)) != std::string::npos &&
          r.lParam != static_cast<uint32_t>(orvo::kKeyLParam)) {
        chars.push_back(char(r.wParam));
      }
    }
    return chars;
  };
  ULONGLONG nextRead = 0;
  bench::PumpUntil([&] {
    if (GetTickCount64() < nextRead) return false;
    nextRead = GetTickCount64() + 250;
    out.received = received();
    return out.received.size() >= text.size();
  }, 180000);
  out.receivedMs = bench::CounterMs(bench::CounterNow() - t0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  bench::PrintBuild();
  Say("Soak: %.1f minutes of unlimited runs of a 20-row script, a sample every %d s\n",
      o.minutes, o.intervalSeconds);

  const std::string folder = bench::OrvoBenchFolder("soak");
  if (folder.empty()) return 1;
  const std::string ini = e2e::JoinPath(folder, "ORVO.ini");
  // Rows with the handle flag go to their windows by messages, the others to the
  // screen. (With 0 every row went to the screen, at its window point taken as
  // screen coordinates: clicks in the display's corner, which left the pointer
  // over the root window, where X sends the keys of a burst.)
  e2e::IniSet(ini, "CONFIG", "CONTROL_HANDLE", "1");
  if (!o.attach) e2e::IniSet(ini, "CONFIG", "AttachThreadInput", "0");
  e2e::IniSet(ini, "COLOR", "CHECK_COLOR", "1");
  e2e::IniSet(ini, "COLOR", "CHECK_NUMBER", "0");
  e2e::IniSet(ini, "COLOR", "IGNORE_CLICK", "1");

  e2e::Target target;
  if (!bench::StartTarget(target, folder)) return 1;
  HWND main = target.Window("main");
  RECT r;
  GetWindowRect(target.Window("edit2"), &r);
  const POINT inEdit2{r.left + 20, r.top + 5};
  POINT red{160, 195};
  ClientToScreen(main, &red);

  std::string onMain, onButton1, onEdit1, onEdit2;
  {
    orvo::win32::Win32Desktop real;
    orvo::Settings settings;
    orvo::WindowTargeting targeting(real.desktop(), settings);
    auto selector = [&](HWND w) {
      return targeting.BuildWindowSelector(static_cast<orvo::Hwnd>(orvo::win32::FromHwnd(w)));
    };
    onMain = selector(main);
    onButton1 = selector(target.Window("button1"));
    onEdit1 = selector(target.Window("edit1"));
    onEdit2 = selector(target.Window("edit2"));
  }
  const std::string redColour = std::to_string(RGB(255, 0, 0));
  using e2e::Line17;
  // Text typed in goes out again, so the target's boxes stay small.
  const std::vector<std::string> rows = {
      Line17("LeftClick", "", inEdit2.x, inEdit2.y, "20", "", "0"),
      Line17("None", "ab", 0, 0, "20", "", "0"),
      Line17("KeyBoardDownUp", "{BACKSPACE}{BACKSPACE}", 0, 0, "20", "", "0"),
      Line17("None", "c", red.x, red.y, "20", "", "0", redColour),
      Line17("KeyBoardDownUp", "{BACKSPACE}", 0, 0, "20", "", "0"),
      Line17("LeftClick", "", 5, 5, "20", onButton1, "1"),
      Line17("LeftClick", "", 10, 5, "20", onEdit1, "1"),
      Line17("None", "xy", 0, 0, "20", onEdit1, "1"),
      Line17("KeyBoardDownUp", "{BACKSPACE}{BACKSPACE}", 0, 0, "20", onEdit1, "1"),
      Line17("KeyBoardAutoIT", "ok{BACKSPACE}{BACKSPACE}", 0, 0, "20", onEdit2, "1"),
      Line17("RightClick", "", 500, 400, "20", onMain, "1"),
      Line17("MouseMove", "", 300, 50, "20", onMain, "1"),
      Line17("WheelDown", "1", 100, 200, "20", onMain, "1"),
      Line17("WheelUp", "1", 100, 200, "20", onMain, "1"),
      Line17("LeftDoubleClick", "", 10, 5, "20", onEdit1, "1"),
      Line17("KeyBoardDown", "{SHIFT}", 0, 0, "20", onEdit1, "1"),
      Line17("KeyBoardUp", "{SHIFT}", 0, 0, "20", onEdit1, "1"),
      Line17("None", "z", red.x, red.y, "20", onEdit2, "1", redColour),
      Line17("KeyBoardDownUp", "{BACKSPACE}", 0, 0, "20", onEdit2, "1"),
      Line17("None", "", 0, 0, "20", "", "0"),
  };
  const std::string script = e2e::JoinPath(folder, "soak.txt");
  if (!e2e::WriteScriptFile(script, rows)) {
    Say("the script could not be written\n");
    return 1;
  }

  // The script runs once from the command line; then the window is up with it loaded.
  e2e::Process orvo;
  if (!orvo.Start(e2e::JoinPath(folder, "ORVO.exe"), "\"" + script + "\"", folder)) {
    Say("ORVO.exe did not start\n");
    return 1;
  }
  HWND orvoMain = e2e::WaitForProcessWindow(orvo, kMainClass);
  if (!orvoMain) {
    Say("ORVO.exe showed no window\n");
    return 1;
  }
  if (!ChooseUnlimited(orvoMain, orvo.Id())) {
    Say("the repeat dialog did not take the unlimited choice\n");
    return 1;
  }
  const bool hotkeyBox = o.hotkeyBox && TickHotkeyBox(orvoMain);
  Say("ORVO's hotkey hook: %s\n", hotkeyBox       ? "on (its box ticked)"
                                  : o.hotkeyBox ? "the box could NOT be ticked"
                                                : "off (--no-hotkey-box)");
  HWND runButton = GetDlgItem(GetDlgItem(orvoMain, kIdFrame1), kCmdRun);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, orvo.Id());
  if (!process) {
    Say("ORVO.exe could not be opened for its counters (%lu)\n", GetLastError());
    return 1;
  }

  const std::string statusPath = UnixStatusPath("soak\\.txt");
  if (statusPath.empty()) {
    Say("the Linux process of ORVO.exe was not found: no kernel counts\n");
  } else {
    std::string cmdline = e2e::ReadWholeFile(statusPath.substr(0, statusPath.size() - 6) + "cmdline");
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    Say("Linux process %s: %s\n", statusPath.c_str(), cmdline.c_str());
  }
  bench::LogLineCounter clicks(target.LogPath(), "WM_LBUTTONDOWN ");
  const orvo::win32::LiveHandleCounts restBefore = OwnedAtRest(orvoMain, orvo.Id());
  PostMessageA(orvoMain, WM_COMMAND, MAKEWPARAM(kCmdRun, BN_CLICKED), 0);
  e2e::WaitUntil([&] { return !IsWindowEnabled(runButton); }, e2e::StartTimeoutMs());

  std::vector<Sample> samples;
  const int64_t t0 = bench::CounterNow();
  auto seconds = [&] { return bench::CounterMs(bench::CounterNow() - t0) / 1000.0; };
  Say("\n%8s %12s %12s %12s %6s %6s %10s %10s %10s\n", "t (s)", "anon RSS KB", "private KB",
      "working KB", "USER", "GDI", "owned USER", "owned GDI", "clicks");
  const double total = o.minutes * 60;
  const std::string burstText = BurstText(o.burst);
  BurstResult burst;
  for (double next = 0; next <= total + 0.001; next += o.intervalSeconds) {
    while (seconds() < next) Sleep(50);
    if (!burst.ran && o.burst > 0 && next >= total / 2) {
      burst = TypeBurst(folder, target, burstText, !o.hooks, o.aids);
      continue;  // the next sample on its time
    }
    const Sample s = Take(process, orvo.Id(), statusPath, seconds(), clicks.Count());
    samples.push_back(s);
    Say("%8.1f %12zu %12zu %12zu %6lu %6lu %10ld %10ld %10zu\n", s.seconds, s.rssAnonKb,
        s.privateBytes / 1024, s.workingSet / 1024, s.user, s.gdi, s.ownedUser, s.ownedGdi,
        s.clicks);
    if (!orvo.Running()) {
      Say("ORVO.exe ended during the soak\n");
      break;
    }
  }

  // Stop, timed to the Run button coming back.
  const int64_t stopAt = bench::CounterNow();
  PostMessageA(orvoMain, WM_COMMAND, MAKEWPARAM(kCmdStop, BN_CLICKED), 0);
  const bool stopped = e2e::WaitUntil([&] { return IsWindowEnabled(runButton) != FALSE; }, 10000);
  const double stopMs = bench::CounterMs(bench::CounterNow() - stopAt);
  const orvo::win32::LiveHandleCounts restAfter = OwnedAtRest(orvoMain, orvo.Id());
  constexpr int kTraceOpenings = 5;
  const bool traceShown = OpenAndCloseTraceWindow(orvoMain, orvo.Id(), kTraceOpenings);
  const orvo::win32::LiveHandleCounts restTrace = OwnedAtRest(orvoMain, orvo.Id());

  if (samples.size() >= 2) {
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    // The reference after the first minute: the first sample at 60 s or later.
    const Sample* minute = &last;
    for (const Sample& s : samples) {
      if (s.seconds >= 60) {
        minute = &s;
        break;
      }
    }
    size_t maxAnon = 0;
    for (const Sample& s : samples) maxAnon = std::max(maxAnon, s.rssAnonKb);
    Say("\nanonymous resident memory (kernel): first %zu KB, at %.0f s %zu KB, last %zu KB, "
        "maximum %zu KB; growth after the first minute %+ld KB (wanted < 1024)\n",
        first.rssAnonKb, minute->seconds, minute->rssAnonKb, last.rssAnonKb, maxAnon,
        long(last.rssAnonKb) - long(minute->rssAnonKb));
    size_t maxPrivate = 0;
    DWORD maxUser = 0, maxGdi = 0;
    for (const Sample& s : samples) {
      maxPrivate = std::max(maxPrivate, s.privateBytes);
      maxUser = std::max(maxUser, s.user);
      maxGdi = std::max(maxGdi, s.gdi);
    }
    const double clicksPerSecond =
        last.seconds > first.seconds
            ? double(last.clicks - first.clicks) / (last.seconds - first.seconds)
            : 0;
    Say("\nfirst sample: %zu KB private, %lu USER, %lu GDI\n", first.privateBytes / 1024,
        first.user, first.gdi);
    Say("at %.0f s:     %zu KB private, %lu USER, %lu GDI\n", minute->seconds,
        minute->privateBytes / 1024, minute->user, minute->gdi);
    Say("last sample:  %zu KB private, %lu USER, %lu GDI (at %.0f s)\n", last.privateBytes / 1024,
        last.user, last.gdi, last.seconds);
    Say("maximum:      %zu KB private, %lu USER, %lu GDI\n", maxPrivate / 1024, maxUser, maxGdi);
    if (maxUser == 0 && maxGdi == 0) {
      Say("(Wine counts no USER or GDI objects per process: GetGuiResources gives 0 there)\n");
    }
    Say("growth after the first minute: %+.1f KB private (wanted < 1024), %+ld USER, %+ld GDI "
        "(wanted 0)\n",
        (double(last.privateBytes) - double(minute->privateBytes)) / 1024.0,
        long(last.user) - long(minute->user), long(last.gdi) - long(minute->gdi));
    if (last.ownedGdi >= 0 && minute->ownedGdi >= 0) {
      long maxOwnedUser = 0, maxOwnedGdi = 0;
      for (const Sample& s : samples) {
        maxOwnedUser = std::max(maxOwnedUser, s.ownedUser);
        maxOwnedGdi = std::max(maxOwnedGdi, s.ownedGdi);
      }
      Say("handles held by ORVO's owners: first %ld USER, %ld GDI; last %ld USER, %ld GDI; "
          "maximum %ld USER, %ld GDI; growth after the first minute %+ld USER, %+ld GDI "
          "(wanted 0)\n",
          first.ownedUser, first.ownedGdi, last.ownedUser, last.ownedGdi, maxOwnedUser,
          maxOwnedGdi, last.ownedUser - minute->ownedUser, last.ownedGdi - minute->ownedGdi);
    } else {
      Say("handles held by ORVO's owners: not published (no owner held a handle yet)\n");
    }
    Say("left button-downs received by the target: %.1f a second\n", clicksPerSecond);
  }
  Say("Stop: %s in %.1f ms (wanted <= 100)\n", stopped ? "run ended" : "run did NOT end", stopMs);
  // At rest the count is the handles ORVO keeps for its life (fonts, icons, its
  // hook thread's window) and nothing a run or a window took and left behind.
  Say("handles held by ORVO's owners at rest: before the run %ld USER, %ld GDI; after Stop %ld "
      "USER, %ld GDI (wanted: the same); after the trace window opened and closed %d times %ld "
      "USER, %ld GDI (wanted: one GDI more than after Stop, the font the hidden window "
      "keeps)%s\n",
      restBefore.user, restBefore.gdi, restAfter.user, restAfter.gdi, kTraceOpenings,
      restTrace.user, restTrace.gdi, traceShown ? "" : " (the trace window did NOT open and close)");
  if (burst.ran) {
    std::string expectedKeys;  // key-downs carry the virtual key: upper-case letters
    for (char c : burstText) expectedKeys.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    Say("burst of %zu keys from xdotool in %.0f ms, during the run:\n", burstText.size(), burst.ms);
    Say("  seen by the hooks: %zu key-downs, %s; %d of them with the script's Alt held (Alt+key)\n",
        burst.hooked.size(), burst.hooked == expectedKeys ? "all, in order" : "NOT the typed sequence",
        burst.withAlt);
    Say("  received by the target: %zu characters in %.0f ms, %s (wanted: all, in order)\n",
        burst.received.size(), burst.receivedMs,
        burst.received == burstText ? "all, in order" : "NOT the typed sequence");
  }

  CloseHandle(process);
  orvo.End();
  return 0;
}
