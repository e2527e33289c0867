// The companion library's operations with the Windows API. The DLL builds one on
// the stack in each export, so nothing runs when it is loaded; it reads the
// counter frequency and the platform once, when it is built.
#pragma once
#include "orvolib/library_platform.h"

namespace orvo::orvolib {

class Win32Platform final : public LibraryPlatform {
 public:
  Win32Platform();

  void KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) override;
  int16_t VkKeyScan(char c) override;
  uint32_t MapVirtualKey(uint32_t code, uint32_t mapType) override;
  int16_t GetKeyState(int32_t vk) override;
  int16_t GetAsyncKeyState(int32_t vk) override;
  void GetKeyboardState(uint8_t state[256]) override;
  void SetKeyboardState(const uint8_t state[256]) override;
  std::string KeyboardLayoutName() override;

  bool PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override;
  bool SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) override;

  bool IsWindow(Hwnd w) override;
  Hwnd GetForegroundWindow() override;
  Hwnd FindWindowByClass(const char* className) override;
  bool IsIconic(Hwnd w) override;
  bool ShowWindow(Hwnd w, int32_t cmd) override;
  bool SetForegroundWindow(Hwnd w) override;
  bool BringWindowToTop(Hwnd w) override;
  Hwnd TopLevelOf(Hwnd w) override;
  bool WindowRect(Hwnd w, Rect* r) override;
  bool IsWindowVisible(Hwnd w) override;
  Hwnd TopWindow() override;
  Hwnd SetActiveWindow(Hwnd w) override;
  bool AttachThreadInput(uint32_t fromThread, uint32_t toThread, bool attach) override;
  uint32_t WindowThread(Hwnd w) override;
  uint32_t CurrentThreadId() override;

  Colour ScreenPixel(int32_t x, int32_t y) override;
  Colour WindowPixel(Hwnd w, int32_t x, int32_t y) override;

  bool HasPerformanceCounter() override;
  uint64_t CounterMicroseconds() override;
  void Sleep(uint32_t ms) override;
  void Yield() override;
  uint32_t SpinThresholdMs() override;

 private:
  uint64_t frequency_ = 0;  // counts a second; 0 without a performance counter
  uint32_t spinThresholdMs_ = 10;
};

}  // namespace orvo::orvolib
