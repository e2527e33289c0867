// The five exports of OrvoLib.dll. The library does nothing when it is loaded or
// unloaded: its process-wide state is constant-initialised data, and each export
// builds what it needs on the stack. No exception ever leaves an export.
// The portable headers come first: windows.h defines the Windows constants they
// name (VK_MENU, WM_KEYDOWN...) as macros.
#include "orvolib/dll/win32_platform.h"
#include "orvolib/sendkeys_engine.h"
#include "orvolib/window_exports.h"

#include "orvolib/win32/orvolib_api.h"
#include "platform/win32/window_handle.h"

namespace {

// Lives for the life of the process: the dead keys and the two attachments.
orvo::orvolib::SendKeysProcessState sendKeysState;
orvo::orvolib::PixelAttachState pixelState;

using orvo::win32::FromHwnd;

}  // namespace

extern "C" {

int32_t WINAPI Orvo_SendKeys(const char* text, HWND window) noexcept {
  try {
    orvo::orvolib::Win32Platform platform;
    return orvo::orvolib::OrvoSendKeys(platform, sendKeysState, text, FromHwnd(window));
  } catch (...) {
    return 1;
  }
}

uint32_t WINAPI Orvo_GetPixel(int32_t x, int32_t y, HWND window) noexcept {
  try {
    orvo::orvolib::Win32Platform platform;
    return orvo::orvolib::OrvoGetPixel(platform, pixelState, x, y, FromHwnd(window));
  } catch (...) {
    return orvo::kInvalidColour;
  }
}

// Validates the window's update region; the program itself never calls it.
int32_t WINAPI Orvo_Paint(HWND window) noexcept {
  PAINTSTRUCT ps;
  if (::BeginPaint(window, &ps) != nullptr) ::EndPaint(window, &ps);
  return 1;
}

int32_t WINAPI Orvo_AttachThreadInput(HWND window, int32_t flag) noexcept {
  try {
    orvo::orvolib::Win32Platform platform;
    return orvo::orvolib::OrvoAttachThreadInput(platform, FromHwnd(window), flag);
  } catch (...) {
    return 1;
  }
}

int32_t WINAPI Orvo_SetActiveWindow(HWND window) noexcept {
  try {
    orvo::orvolib::Win32Platform platform;
    return orvo::orvolib::OrvoSetActiveWindow(platform, FromHwnd(window));
  } catch (...) {
    return 1;
  }
}

}  // extern "C"
