// How exactly the player waits: the error of SleepWhileRunning for waits of 1, 5, 20,
// 100 and 1000 ms beside a plain GetTickCount + Sleep(1) loop, and how soon a
// running sleep returns after a Pause or a Stop. Prints a table; asserts nothing.
//
// The real RunController runs on the real desktop: the waits are measured from
// inside a run (a one-row grid whose row executor does the measuring), so
// SleepWhileRunning sees RunState "RUN" and the system timer is at 1 ms, as in a
// script. Pause and Stop arrive as a message posted by a second thread; its
// handler calls the command, as a button or hotkey handler would.
#include <algorithm>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/win32_desktop.h"
#include "player/run_controller.h"
#include "script/script_grid.h"
#include "script/settings.h"
#include "counter_clock.h"

namespace {

using orvo::RunController;

using bench::CounterMs;
using bench::CounterNow;

struct Stats {
  double p50 = 0, p99 = 0, max = 0;
};
Stats Summarize(std::vector<double> v) {
  Stats s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
  };
  s.p50 = at(0.50);
  s.p99 = at(0.99);
  s.max = v.back();
  return s;
}

class BenchView final : public orvo::PlayerView {
 public:
  explicit BenchView(HWND w) : window_(w) {}
  orvo::Hwnd MainWindow() override { return orvo::win32::FromHwnd(window_); }
  void SetCommandEnabled(orvo::Command, bool) override {}
  void SetStatusText(int, const std::u16string&) override {}
  void MinimizeToTray() override {}
  void RestoreFromTray() override {}

 private:
  HWND window_;
};

// The command message: wParam 1 = Pause, 2 = Stop.
constexpr UINT kCommandMessage = WM_APP + 1;
RunController* g_controller = nullptr;
volatile int64_t g_handledAt = 0;

LRESULT CALLBACK BenchProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kCommandMessage && g_controller) {
    g_handledAt = CounterNow();
    if (wParam == 1) g_controller->Pause();
    if (wParam == 2) g_controller->Stop();
    return 0;
  }
  return DefWindowProcW(w, msg, wParam, lParam);
}

struct Poster {
  HWND window;
  DWORD delayMs;
  WPARAM command;
  int64_t postedAt;
};

DWORD WINAPI PostLater(void* p) {
  Poster* poster = static_cast<Poster*>(p);
  Sleep(poster->delayMs);
  poster->postedAt = CounterNow();
  PostMessageW(poster->window, kCommandMessage, poster->command, 0);
  return 0;
}

// The loop a player without a high-resolution clock would use.
void PlainTickWait(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    Sleep(1);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  } while (GetTickCount() - start < ms);
}

struct WaitRow {
  int ms;
  int reps;
  std::vector<double> orvo;
  std::vector<double> plain;
};

struct Interruption {
  std::vector<double> fromPost;
  std::vector<double> fromHandler;
};

const char* WineVersion() {
  using Fn = const char*(CDECL*)();
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto fn = ntdll ? reinterpret_cast<Fn>(GetProcAddress(ntdll, "wine_get_version")) : nullptr;
  return fn ? fn() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  bench::PrintBuild();
  // "--quick" cuts the repetitions to a tenth (a smoke run of the benchmark itself).
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";

  WNDCLASSW wc{};
  wc.lpfnWndProc = BenchProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OrvoSleepBench";
  RegisterClassW(&wc);
  HWND window = CreateWindowW(L"OrvoSleepBench", L"sleep bench", WS_OVERLAPPED, 0, 0, 10, 10,
                              nullptr, nullptr, wc.hInstance, nullptr);

  orvo::win32::Win32Desktop real;
  orvo::Settings settings;
  settings.orvoMsg = 0;
  settings.runScriptHide = 0;
  orvo::ScriptGrid grid;
  grid.SetRows(2);  // the header and one row
  BenchView view(window);
  // The rows are the measuring loops below; no ping gate, nothing in place of the loop.
  struct : orvo::RowRunner {
    std::function<bool(int32_t)> play;
    bool ExecuteRow(int32_t row) override { return play(row); }
  } rowRunner;
  struct : orvo::BeforeRowGate {
    orvo::PingOutcome BeforeRow() override { return {}; }
  } noPing;
  struct : orvo::RunInstead {
    bool PlayInstead(bool) override { return false; }
  } playsHere;
  RunController controller(real.desktop(), settings, grid, view, rowRunner, noPing, playsHere,
                           nullptr);
  g_controller = &controller;

  std::vector<WaitRow> rows = {{1, 500}, {5, 300}, {20, 200}, {100, 100}, {1000, 15}};
  if (quick) {
    for (WaitRow& r : rows) r.reps = std::max(2, r.reps / 10);
  }

  // Accuracy: every wait from inside one run.
  bool sawRunState = true;
  rowRunner.play = [&](int32_t) {
    sawRunState = controller.State() == orvo::RunState::Run;
    for (WaitRow& r : rows) {
      for (int i = 0; i < r.reps; ++i) {
        int64_t t0 = CounterNow();
        controller.SleepWhileRunning(r.ms);
        r.orvo.push_back(CounterMs(CounterNow() - t0) - r.ms);
        t0 = CounterNow();
        PlainTickWait(static_cast<DWORD>(r.ms));
        r.plain.push_back(CounterMs(CounterNow() - t0) - r.ms);
      }
    }
    return true;
  };
  controller.Run();

  // Interruption: a run whose row sleeps 5 s; a second thread posts the command
  // after a varying delay; the row measures until SleepWhileRunning returns.
  const int interruptions = quick ? 5 : 40;
  Interruption pause, stop;
  for (WPARAM command : {WPARAM(1), WPARAM(2)}) {
    Interruption& out = command == 1 ? pause : stop;
    for (int i = 0; i < interruptions; ++i) {
      Poster poster{window, static_cast<DWORD>(20 + (i * 7) % 60), command, 0};
      rowRunner.play = [&](int32_t) {
        g_handledAt = 0;
        HANDLE thread = CreateThread(nullptr, 0, PostLater, &poster, 0, nullptr);
        controller.SleepWhileRunning(5000);
        const int64_t returned = CounterNow();
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        if (g_handledAt) {
          out.fromPost.push_back(CounterMs(returned - poster.postedAt));
          out.fromHandler.push_back(CounterMs(returned - g_handledAt));
        }
        return false;
      };
      controller.Run();
      if (controller.State() != orvo::RunState::Stop) controller.Stop();
    }
  }

  const char* wine = WineVersion();
  printf("ORVO sleep benchmark (%s; QueryPerformanceCounter at %.0f Hz; RunState during the "
         "waits: %s)\n\n",
         wine ? (std::string("Wine ") + wine).c_str() : "Windows", bench::CounterPerMs() * 1000.0,
         sawRunState ? "RUN" : "not RUN");
  printf("Error of a wait (ms, actual minus asked)\n");
  printf("%8s %6s | %28s | %28s\n", "", "", "SleepWhileRunning", "GetTickCount + Sleep(1)");
  printf("%8s %6s | %8s %8s %10s | %8s %8s %10s\n", "wait ms", "reps", "p50", "p99", "max",
         "p50", "p99", "max");
  for (const WaitRow& r : rows) {
    const Stats o = Summarize(r.orvo), p = Summarize(r.plain);
    printf("%8d %6d | %8.3f %8.3f %10.3f | %8.3f %8.3f %10.3f\n", r.ms, r.reps, o.p50, o.p99,
           o.max, p.p50, p.p99, p.max);
  }
  printf("\nFrom a command to the return of a running SleepWhileRunning(5000) (ms, %d each)\n",
         interruptions);
  printf("%8s | %28s | %28s\n", "", "from PostMessage", "from the command's handler");
  printf("%8s | %8s %8s %10s | %8s %8s %10s\n", "command", "p50", "p99", "max", "p50", "p99",
         "max");
  for (int c = 0; c < 2; ++c) {
    const Interruption& in = c == 0 ? pause : stop;
    const Stats a = Summarize(in.fromPost), b = Summarize(in.fromHandler);
    printf("%8s | %8.3f %8.3f %10.3f | %8.3f %8.3f %10.3f\n", c == 0 ? "Pause" : "Stop", a.p50,
           a.p99, a.max, b.p50, b.p99, b.max);
  }
  fflush(stdout);
  DestroyWindow(window);
  return 0;
}
