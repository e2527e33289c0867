// How fast OrvoLib.dll types: characters a second of Orvo_SendKeys for plain
// lower-case text, posted to a window and typed on the screen (no window), with
// the library's fixed delays (1 ms key-down, 5 ms key; 12 ms a character, so at
// most about 83 characters a second). Also how exactly the library's short waits
// last and what one call of each desktop operation on the typing path costs,
// which says where any gap comes from. Prints a table; asserts nothing.
//
// Needs OrvoLib.dll and target.exe beside it (the product build's folder).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "orvolib/dll/win32_platform.h"
#include "orvolib/precise_delay.h"
#include "orvolib/win32/orvolib_api.h"
#include "counter_clock.h"

namespace {

using bench::CounterMs;
using bench::CounterNow;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  return p.substr(0, p.find_last_of("\\/"));
}

// target.exe with its window list; ended by WM_CLOSE when the bench is done.
struct Target {
  PROCESS_INFORMATION process{};
  HWND main = nullptr;
  HWND edit = nullptr;

  bool Start() {
    const std::string folder = ProgramFolder();
    const std::string log = folder + "\\sendkeys_bench_target.log";
    const std::string list = log + ".hwnds";
    DeleteFileA(list.c_str());
    std::string command = "\"" + folder + "\\target.exe\" --log \"" + log + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &si, &process)) {
      return false;
    }
    for (int i = 0; i < 3000 && GetFileAttributesA(list.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) {
      Sleep(100);
    }
    FILE* f = std::fopen(list.c_str(), "r");
    if (!f) return false;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      char role[32] = "";
      unsigned long hwnd = 0;
      if (std::sscanf(line, "%31s hwnd=0x%lx", role, &hwnd) != 2) continue;
      HWND w = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(hwnd)));
      if (std::string(role) == "main") main = w;
      if (std::string(role) == "edit1") edit = w;
    }
    std::fclose(f);
    return main && edit;
  }

  void End() {
    if (main) PostMessageA(main, WM_CLOSE, 0, 0);
    if (process.hProcess) {
      if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
      }
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
  }
};

void ClearEdit(HWND edit) {
  SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""), SMTO_BLOCK, 5000,
                      nullptr);
}

// Characters a second of one call typing `text` (median of the runs).
double CharsPerSecond(OrvoSendKeysProc sendKeys, const std::string& text, HWND window,
                      HWND edit, int runs) {
  std::vector<double> rates;
  for (int i = 0; i < runs; ++i) {
    if (edit) ClearEdit(edit);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    Sleep(200);  // let the target settle before the timed call
    const int64_t start = CounterNow();
    sendKeys(text.c_str(), window);
    const double ms = CounterMs(CounterNow() - start);
    rates.push_back(1000.0 * static_cast<double>(text.size()) / ms);
  }
  return Median(rates);
}

template <typename F>
double MicrosecondsPerCall(int calls, F f) {
  const int64_t start = CounterNow();
  for (int i = 0; i < calls; ++i) f();
  return 1000.0 * CounterMs(CounterNow() - start) / calls;
}

}  // namespace

int main(int argc, char** argv) {
  bench::PrintBuild();
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const int runs = quick ? 1 : 5;
  const int chars = quick ? 20 : 60;

  HMODULE lib = LoadLibraryA(orvo::orvolib::kLibraryFile);
  auto sendKeys =
      lib ? reinterpret_cast<OrvoSendKeysProc>(GetProcAddress(lib, "Orvo_SendKeys")) : nullptr;
  if (!sendKeys) {
    std::printf("OrvoLib.dll or its Orvo_SendKeys could not be loaded\n");
    return 1;
  }

  std::printf("OrvoLib SendKeys benchmark (%d characters a call, median of %d)\n\n", chars, runs);

  // The library's short waits, spun on the performance counter.
  orvo::orvolib::Win32Platform platform;
  std::printf("%-34s %10s %10s %10s\n", "wait", "asked ms", "p50 ms", "max ms");
  for (int ms : {1, 5}) {
    std::vector<double> took;
    for (int i = 0; i < (quick ? 20 : 100); ++i) {
      const int64_t start = CounterNow();
      orvo::orvolib::PreciseDelay(platform, ms);
      took.push_back(CounterMs(CounterNow() - start));
    }
    std::printf("%-34s %10d %10.3f %10.3f\n", "PreciseDelay", ms, Median(took),
                *std::max_element(took.begin(), took.end()));
  }

  Target target;
  if (!target.Start()) {
    std::printf("target.exe did not start\n");
    target.End();
    return 1;
  }
  SetForegroundWindow(target.main);
  BringWindowToTop(target.main);
  Sleep(1000);

  // One call of each operation a character needs, to tell the delays from the rest.
  std::printf("\n%-34s %10s\n", "operation", "us a call");
  const int calls = quick ? 50 : 200;
  std::printf("%-34s %10.1f\n", "Sleep(0)", MicrosecondsPerCall(calls, [] { Sleep(0); }));
  std::printf("%-34s %10.1f\n", "QueryPerformanceCounter", MicrosecondsPerCall(calls, [] {
                LARGE_INTEGER c;
                QueryPerformanceCounter(&c);
              }));
  std::printf("%-34s %10.1f\n", "VkKeyScanA", MicrosecondsPerCall(calls, [] { VkKeyScanA('q'); }));
  std::printf("%-34s %10.1f\n", "MapVirtualKeyA",
              MicrosecondsPerCall(calls, [] { MapVirtualKeyA('Q', MAPVK_VK_TO_VSC); }));
  std::printf("%-34s %10.1f\n", "GetKeyboardState+SetKeyboardState",
              MicrosecondsPerCall(calls, [] {
                BYTE keys[256];
                GetKeyboardState(keys);
                SetKeyboardState(keys);
              }));
  HWND main = target.main;
  std::printf("%-34s %10.1f\n", "PostMessageA (WM_NULL, other process)",
              MicrosecondsPerCall(calls, [main] { PostMessageA(main, WM_NULL, 0, 0); }));
  std::printf("%-34s %10.1f\n", "GetAsyncKeyState",
              MicrosecondsPerCall(calls, [] { GetAsyncKeyState(VK_SHIFT); }));

  std::string text;
  for (int i = 0; i < chars; ++i) text += static_cast<char>('a' + i % 26);
  const double bound = 1000.0 / 12.0;
  std::printf("\n%-34s %10s %10s\n", "Orvo_SendKeys, plain letters", "chars/s", "of bound");
  const double toWindow = CharsPerSecond(sendKeys, text, target.edit, target.edit, runs);
  std::printf("%-34s %10.1f %9.0f%%\n", "to a window (posted)", toWindow, 100 * toWindow / bound);
  SetForegroundWindow(target.main);
  Sleep(500);
  const double toScreen = CharsPerSecond(sendKeys, text, nullptr, target.edit, runs);
  std::printf("%-34s %10.1f %9.0f%%\n", "no window (screen input)", toScreen, 100 * toScreen / bound);
  // A window of this thread that reads nothing: the library's own cost, without
  // a busy target competing for the processor.
  HWND sink = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr);
  const double toSink = CharsPerSecond(sendKeys, text, sink, nullptr, runs);
  std::printf("%-34s %10.1f %9.0f%%\n", "to a window that reads nothing", toSink,
              100 * toSink / bound);
  std::printf("%-34s %10.1f\n", "bound of the fixed delays", bound);
  DestroyWindow(sink);

  target.End();
  return 0;
}
