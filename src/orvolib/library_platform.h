// The desktop operations the companion library uses, and nothing more. The DLL
// implements them with the Windows API (orvolib/dll); the tests and the fuzz
// target adapt the simulated desktop (orvolib/desktop_platform.h).
#pragma once
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace orvo::orvolib {

class LibraryPlatform {
 public:
  virtual ~LibraryPlatform() = default;

  // ---- keyboard (the calling thread's layout and key state) ----
  virtual void KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) = 0;
  virtual int16_t VkKeyScan(char c) = 0;                            // VkKeyScanA
  virtual uint32_t MapVirtualKey(uint32_t code, uint32_t mapType) = 0;  // MapVirtualKeyA
  virtual int16_t GetKeyState(int32_t vk) = 0;
  virtual int16_t GetAsyncKeyState(int32_t vk) = 0;
  virtual void GetKeyboardState(uint8_t state[256]) = 0;
  virtual void SetKeyboardState(const uint8_t state[256]) = 0;
  virtual std::string KeyboardLayoutName() = 0;  // eight hexadecimal digits

  // ---- messages ----
  virtual bool PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) = 0;
  // SendMessageTimeoutA(WM_NULL, SMTO_ABORTIFHUNG): true when the window answered.
  virtual bool SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) = 0;

  // ---- windows and threads ----
  virtual bool IsWindow(Hwnd w) = 0;
  virtual Hwnd GetForegroundWindow() = 0;
  virtual Hwnd FindWindowByClass(const char* className) = 0;  // FindWindowA(class, NULL)
  virtual bool IsIconic(Hwnd w) = 0;
  // IsWindowVisible: the window and all its parents show.
  virtual bool IsWindowVisible(Hwnd w) = 0;
  virtual bool ShowWindow(Hwnd w, int32_t cmd) = 0;
  virtual bool SetForegroundWindow(Hwnd w) = 0;
  virtual bool BringWindowToTop(Hwnd w) = 0;
  // GetAncestor(GA_ROOT): the top-level window a window belongs to (itself when top-level).
  virtual Hwnd TopLevelOf(Hwnd w) = 0;
  // GetWindowRect: the outer rectangle in screen coordinates.
  virtual bool WindowRect(Hwnd w, Rect* r) = 0;
  // The first top-level window in Z order that shows and is not topmost: the one
  // a window of the normal band is raised above. Hidden windows (tooltips, a
  // program's hidden main window) and always-on-top ones do not count.
  virtual Hwnd TopWindow() = 0;
  virtual Hwnd SetActiveWindow(Hwnd w) = 0;
  virtual bool AttachThreadInput(uint32_t fromThread, uint32_t toThread, bool attach) = 0;
  virtual uint32_t WindowThread(Hwnd w) = 0;  // GetWindowThreadProcessId, 0 when none
  virtual uint32_t CurrentThreadId() = 0;

  // ---- pixels ----
  virtual Colour ScreenPixel(int32_t x, int32_t y) = 0;          // GetDC(0)
  virtual Colour WindowPixel(Hwnd w, int32_t x, int32_t y) = 0;  // GetWindowDC(w)

  // ---- time ----
  virtual bool HasPerformanceCounter() = 0;
  virtual uint64_t CounterMicroseconds() = 0;  // the performance counter, in microseconds
  virtual void Sleep(uint32_t ms) = 0;
  virtual void Yield() = 0;  // Sleep(0): one turn of a spin
  // Waits shorter than this are spun on the counter: 10 ms on Windows NT, 55 ms on
  // the older platforms whose Sleep is that coarse.
  virtual uint32_t SpinThresholdMs() = 0;
};

}  // namespace orvo::orvolib
