#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// Macros of windows.h that are also method names of the platform interface.
#undef MapVirtualKey
#undef VkKeyScan
#undef Yield

#include "orvolib/dll/win32_platform.h"
#include "platform/win32/window_handle.h"

namespace orvo::orvolib {
namespace {

using win32::FromHwnd;
using win32::ToHwnd;

// A window's device context (GetDC, or GetWindowDC for the whole window with its
// frame; the screen's for no window), given back with ReleaseDC when it goes. The
// library keeps no count of its handles: it holds one context at a time, for one
// read, and has none of the program's Win32 layer.
class WindowDc {
 public:
  WindowDc(HWND window, bool whole)
      : window_(window), dc_(whole ? ::GetWindowDC(window) : ::GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  Colour Pixel(int32_t x, int32_t y) const {
    return dc_ == nullptr ? kInvalidColour : static_cast<Colour>(::GetPixel(dc_, x, y));
  }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace

Win32Platform::Win32Platform() {
  LARGE_INTEGER f;
  if (::QueryPerformanceFrequency(&f) && f.QuadPart > 0) frequency_ = uint64_t(f.QuadPart);
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL ok = ::GetVersionExA(&info);
#pragma GCC diagnostic pop
  // The Windows 9x scheduler tick is 55 ms; anything NT has a finer one.
  if (ok && info.dwPlatformId != VER_PLATFORM_WIN32_NT) spinThresholdMs_ = 55;
}

void Win32Platform::KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) {
  ::keybd_event(vk, scan, flags, 0);
}

int16_t Win32Platform::VkKeyScan(char c) { return ::VkKeyScanA(c); }

uint32_t Win32Platform::MapVirtualKey(uint32_t code, uint32_t mapType) {
  return ::MapVirtualKeyA(code, mapType);
}

int16_t Win32Platform::GetKeyState(int32_t vk) { return ::GetKeyState(vk); }
int16_t Win32Platform::GetAsyncKeyState(int32_t vk) { return ::GetAsyncKeyState(vk); }

void Win32Platform::GetKeyboardState(uint8_t state[256]) {
  if (!::GetKeyboardState(state)) {
    for (int i = 0; i < 256; ++i) state[i] = 0;
  }
}

void Win32Platform::SetKeyboardState(const uint8_t state[256]) {
  BYTE copy[256];
  for (int i = 0; i < 256; ++i) copy[i] = state[i];
  ::SetKeyboardState(copy);
}

std::string Win32Platform::KeyboardLayoutName() {
  char name[KL_NAMELENGTH] = {};
  if (!::GetKeyboardLayoutNameA(name)) return std::string();
  return std::string(name);
}

bool Win32Platform::PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
  // 32 bits of key flags, unsigned in a 64-bit LPARAM as the system's own key-ups.
  const LPARAM flags = static_cast<LPARAM>(static_cast<uint32_t>(lParam));
  return ::PostMessageA(ToHwnd(w), msg, wParam, flags) != FALSE;
}

bool Win32Platform::SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutA(ToHwnd(w), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

bool Win32Platform::IsWindow(Hwnd w) { return w != 0 && ::IsWindow(ToHwnd(w)) != FALSE; }
Hwnd Win32Platform::GetForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }
Hwnd Win32Platform::FindWindowByClass(const char* className) {
  return FromHwnd(::FindWindowA(className, nullptr));
}
bool Win32Platform::IsIconic(Hwnd w) { return ::IsIconic(ToHwnd(w)) != FALSE; }
bool Win32Platform::ShowWindow(Hwnd w, int32_t cmd) { return ::ShowWindow(ToHwnd(w), cmd) != FALSE; }
bool Win32Platform::SetForegroundWindow(Hwnd w) {
  return ::SetForegroundWindow(ToHwnd(w)) != FALSE;
}
bool Win32Platform::BringWindowToTop(Hwnd w) { return ::BringWindowToTop(ToHwnd(w)) != FALSE; }
Hwnd Win32Platform::TopWindow() {
  for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (::IsWindowVisible(w) && !(::GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
      return FromHwnd(w);
    }
  }
  return kNoWindow;
}

Hwnd Win32Platform::TopLevelOf(Hwnd w) {
  HWND root = ::GetAncestor(ToHwnd(w), GA_ROOT);
  return root ? FromHwnd(root) : w;
}
bool Win32Platform::IsWindowVisible(Hwnd w) { return ::IsWindowVisible(ToHwnd(w)) != FALSE; }

bool Win32Platform::WindowRect(Hwnd w, Rect* r) {
  RECT rc{};
  if (!::GetWindowRect(ToHwnd(w), &rc)) return false;
  *r = Rect{rc.left, rc.top, rc.right, rc.bottom};
  return true;
}

Hwnd Win32Platform::SetActiveWindow(Hwnd w) { return FromHwnd(::SetActiveWindow(ToHwnd(w))); }

bool Win32Platform::AttachThreadInput(uint32_t fromThread, uint32_t toThread, bool attach) {
  return ::AttachThreadInput(fromThread, toThread, attach ? TRUE : FALSE) != FALSE;
}

uint32_t Win32Platform::WindowThread(Hwnd w) {
  return w == 0 ? 0 : ::GetWindowThreadProcessId(ToHwnd(w), nullptr);
}

uint32_t Win32Platform::CurrentThreadId() { return ::GetCurrentThreadId(); }

Colour Win32Platform::ScreenPixel(int32_t x, int32_t y) { return WindowDc(nullptr, false).Pixel(x, y); }

Colour Win32Platform::WindowPixel(Hwnd w, int32_t x, int32_t y) {
  return WindowDc(ToHwnd(w), true).Pixel(x, y);
}

bool Win32Platform::HasPerformanceCounter() { return frequency_ != 0; }

uint64_t Win32Platform::CounterMicroseconds() {
  if (frequency_ == 0) return uint64_t(::GetTickCount()) * 1000;
  LARGE_INTEGER c;
  ::QueryPerformanceCounter(&c);
  const uint64_t count = uint64_t(c.QuadPart);
  // Split so that count * 1000000 cannot overflow.
  return (count / frequency_) * 1000000 + (count % frequency_) * 1000000 / frequency_;
}

void Win32Platform::Sleep(uint32_t ms) { ::Sleep(ms); }
void Win32Platform::Yield() { ::Sleep(0); }

uint32_t Win32Platform::SpinThresholdMs() { return spinThresholdMs_; }

}  // namespace orvo::orvolib
