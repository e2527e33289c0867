// The companion library's operations over the program's desktop interfaces, so the
// library's logic runs against the simulated desktop in the unit tests and the
// fuzz target. Every method is virtual: a test overrides one to give another
// keyboard layout or a failing call.
#pragma once
#include <optional>
#include <string>

#include "orvolib/library_platform.h"
#include "platform/desktop.h"
#include "platform/win_constants.h"

namespace orvo::orvolib {

class DesktopPlatform : public LibraryPlatform {
 public:
  explicit DesktopPlatform(Desktop& desktop) : d_(desktop) {}

  void KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) override {
    d_.input.KeybdEvent(vk, scan, flags);
  }
  int16_t VkKeyScan(char c) override { return d_.input.VkKeyScan(c); }
  uint32_t MapVirtualKey(uint32_t code, uint32_t mapType) override {
    return d_.input.MapVirtualKey(code, mapType);
  }
  int16_t GetKeyState(int32_t vk) override { return d_.input.GetKeyState(vk); }
  int16_t GetAsyncKeyState(int32_t vk) override { return d_.input.GetAsyncKeyState(vk); }
  void GetKeyboardState(uint8_t state[256]) override { d_.input.GetKeyboardState(state); }
  void SetKeyboardState(const uint8_t state[256]) override { d_.input.SetKeyboardState(state); }
  std::string KeyboardLayoutName() override { return d_.input.KeyboardLayoutName(); }

  bool PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override {
    return d_.messages.PostMessageA(w, msg, wParam, lParam);
  }
  bool SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) override {
    return d_.messages.SendNullWithTimeout(w, timeoutMs);
  }

  bool IsWindow(Hwnd w) override { return d_.windows.IsWindow(w); }
  Hwnd GetForegroundWindow() override { return d_.windows.GetForegroundWindow(); }
  Hwnd FindWindowByClass(const char* className) override {
    return d_.windows.FindWindow(std::string(className), std::nullopt);
  }
  bool IsIconic(Hwnd w) override { return d_.windows.IsIconic(w); }
  bool IsWindowVisible(Hwnd w) override { return d_.windows.IsWindowVisible(w); }
  bool ShowWindow(Hwnd w, int32_t cmd) override { return d_.windows.ShowWindow(w, cmd); }
  bool SetForegroundWindow(Hwnd w) override { return d_.windows.SetForegroundWindow(w); }
  bool BringWindowToTop(Hwnd w) override { return d_.windows.BringWindowToTop(w); }
  Hwnd TopWindow() override {
    for (Hwnd w = d_.windows.FindWindow(std::nullopt, std::nullopt); w != kNoWindow;
         w = d_.windows.GetWindow(w, win::GW_HWNDNEXT)) {
      const auto ex = static_cast<uint32_t>(d_.windows.GetWindowLong(w, win::GWL_EXSTYLE));
      if (d_.windows.IsWindowVisible(w) && !(ex & win::WS_EX_TOPMOST)) return w;
    }
    return kNoWindow;
  }
  Hwnd TopLevelOf(Hwnd w) override {
    for (Hwnd parent = d_.windows.GetParent(w); parent != kNoWindow; parent = d_.windows.GetParent(w)) {
      w = parent;
    }
    return w;
  }
  bool WindowRect(Hwnd w, Rect* r) override { return d_.windows.GetWindowRect(w, r); }
  Hwnd SetActiveWindow(Hwnd w) override { return d_.windows.SetActiveWindow(w); }
  bool AttachThreadInput(uint32_t fromThread, uint32_t toThread, bool attach) override {
    return d_.windows.AttachThreadInput(fromThread, toThread, attach);
  }
  uint32_t WindowThread(Hwnd w) override { return d_.windows.WindowThreadProcessId(w, nullptr); }
  uint32_t CurrentThreadId() override { return d_.windows.CurrentThreadId(); }

  Colour ScreenPixel(int32_t x, int32_t y) override { return d_.pixels.ScreenPixel(x, y); }
  Colour WindowPixel(Hwnd w, int32_t x, int32_t y) override {
    return d_.pixels.WindowPixel(w, x, y);
  }

  bool HasPerformanceCounter() override { return true; }
  uint64_t CounterMicroseconds() override { return d_.clock.Microseconds(); }
  void Sleep(uint32_t ms) override { d_.clock.Sleep(ms); }
  void Yield() override { d_.clock.Yield(); }
  uint32_t SpinThresholdMs() override { return 10; }

 protected:
  Desktop& d_;
};

}  // namespace orvo::orvolib
