// Shared by the benchmarks that drive target.exe from this program: the work
// folder with the product in it, the target started, and a companion library
// for the core's aids that never plays anything.
#pragma once
#include <functional>
#include <string>

#include "e2e_support.h"
#include "log_bench_support.h"
#include "platform/companion.h"
#include "script_lines.h"

namespace bench {

constexpr const char* kXdotool = "/usr/bin/xdotool";

// Waits until `done` says so or `timeoutMs` pass, pumping this thread's
// messages: the low-level hooks a benchmark installs run in its queue.
inline void PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  MSG msg;
  while (!done() && GetTickCount64() < end) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// A fresh work folder holding ORVO.exe and OrvoLib.dll; empty, and said, when they
// could not be copied.
inline std::string OrvoBenchFolder(const std::string& name) {
  const std::string folder = e2e::OrvoWorkFolder(name);
  if (folder.empty()) Say("ORVO.exe and OrvoLib.dll could not be copied into a work folder\n");
  return folder;
}

// target.exe started with its log in the folder; said when it did not start.
inline bool StartTarget(e2e::Target& target, const std::string& folder) {
  if (target.Start(folder)) return true;
  Say("target.exe did not start\n");
  return false;
}

// The recorder's sink asks for a companion library; these benchmarks play nothing.
class NoCompanion final : public orvo::CompanionLibrary {
 public:
  int32_t SendKeys(const std::string&, orvo::Hwnd) override { return 0; }
  orvo::Colour GetPixel(int32_t, int32_t, orvo::Hwnd) override { return 0; }
  int32_t AttachThreadInput(orvo::Hwnd, int32_t) override { return 0; }
  int32_t SetActiveWindow(orvo::Hwnd) override { return 0; }
};

}  // namespace bench
