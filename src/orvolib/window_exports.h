// The library's window and pixel functions: reading a pixel of the screen or of
// a window (bringing the window to the front when its pixel cannot be read
// otherwise), attaching to a window's input thread, activating a window.
#pragma once
#include <cstdint>

#include "orvolib/library_platform.h"
#include "platform/win_constants.h"

namespace orvo::orvolib {

// The threads that the pixel read attaches, kept from its attaching to its
// detaching; separate from the SendKeys engine's.
struct PixelAttachState {
  uint32_t foregroundThread = 0;
  uint32_t windowThread = 0;
};

inline constexpr uint32_t kHungTimeoutMs = 5000;

// Brings the window to the front even when the system would refuse the request
// of a background process.
inline void ForceForeground(LibraryPlatform& p, Hwnd window) {
  Hwnd front = p.GetForegroundWindow();
  if (front == kNoWindow) front = p.FindWindowByClass("Shell_TrayWnd");
  if (window == front) return;
  if (p.IsIconic(window)) p.ShowWindow(window, win::SW_RESTORE);
  if (p.SetForegroundWindow(window)) return;

  const uint32_t c = p.CurrentThreadId();
  const uint32_t t = p.WindowThread(window);
  const uint32_t g = p.WindowThread(front);
  p.AttachThreadInput(c, t, true);
  p.AttachThreadInput(c, g, true);
  p.AttachThreadInput(g, t, true);
  if (!p.SetForegroundWindow(window)) {
    // An Alt press counts as user input, after which the system lets the
    // foreground change.
    const uint8_t scan = uint8_t(p.MapVirtualKey(win::VK_MENU, win::MAPVK_VK_TO_VSC) & 0xFF);
    for (int i = 0; i < 2; ++i) {
      p.KeybdEvent(win::VK_MENU, scan, 0);
      p.KeybdEvent(win::VK_MENU, scan, win::KEYEVENTF_KEYUP);
    }
    p.SetForegroundWindow(window);
  }
  p.AttachThreadInput(c, t, false);
  p.AttachThreadInput(c, g, false);
  p.AttachThreadInput(g, t, false);
}

// The pixel at (x, y) of a child window's frame, read through its top-level
// window's context; CLR_INVALID for a top-level window, a hidden child or a point
// outside the child.
inline Colour ReadThroughTopLevel(LibraryPlatform& p, Hwnd window, int32_t x, int32_t y) {
  const Hwnd top = p.TopLevelOf(window);
  if (top == kNoWindow || top == window || !p.IsWindowVisible(window)) return kInvalidColour;
  Rect child, outer;
  if (!p.WindowRect(window, &child) || !p.WindowRect(top, &outer)) return kInvalidColour;
  if (x < 0 || y < 0 || x >= child.Width() || y >= child.Height()) return kInvalidColour;
  return p.WindowPixel(top, int32_t(int64_t(x) + child.left - outer.left),
                       int32_t(int64_t(y) + child.top - outer.top));
}

// The body of Orvo_GetPixel: screen coordinates with no window, else coordinates
// from the window's top-left frame corner. CLR_INVALID when nothing could be read.
inline Colour OrvoGetPixel(LibraryPlatform& p, PixelAttachState& state, int32_t x, int32_t y,
                           Hwnd window) {
  if (window == kNoWindow) return p.ScreenPixel(x, y);
  const Colour first = p.WindowPixel(window, x, y);
  if (first != kInvalidColour) return first;
  // A handle that is no window cannot come to the front: no attaching, no Alt taps.
  if (!p.IsWindow(window)) return kInvalidColour;
  // Some systems (Wine) read nothing through a child window's own context while
  // its top-level window's context shows the same screen point: read it there
  // before anything takes the user's focus.
  const Colour viaTop = ReadThroughTopLevel(p, window, x, y);
  if (viaTop != kInvalidColour) return viaTop;

  const uint32_t c = p.CurrentThreadId();
  state.foregroundThread = p.WindowThread(p.GetForegroundWindow());
  state.windowThread = p.WindowThread(window);
  p.AttachThreadInput(c, state.foregroundThread, true);
  p.AttachThreadInput(state.foregroundThread, state.windowThread, true);
  p.AttachThreadInput(c, state.windowThread, true);
  ForceForeground(p, window);
  const Colour second = p.WindowPixel(window, x, y);
  p.AttachThreadInput(c, state.windowThread, false);
  p.AttachThreadInput(state.foregroundThread, state.windowThread, false);
  p.AttachThreadInput(c, state.foregroundThread, false);
  return second;
}

// The body of Orvo_AttachThreadInput: flag 1 attaches the calling thread to the
// window's thread unless the window hangs; any other flag detaches. The window's
// top-level window comes to the top either way: raising a child itself would
// reorder it among its siblings, and selectors number controls in that order,
// so the next row would find a different control. Always 1.
inline int32_t OrvoAttachThreadInput(LibraryPlatform& p, Hwnd window, int32_t flag) {
  const uint32_t t = p.WindowThread(window);
  const uint32_t c = p.CurrentThreadId();
  if (flag == 1) {
    if (p.SendNullWithTimeout(window, kHungTimeoutMs)) p.AttachThreadInput(c, t, true);
  } else {
    p.AttachThreadInput(c, t, false);
  }
  // Raising a window that is already the active one on top changes nothing, and
  // costs a round trip to its thread and the window manager at every row.
  const Hwnd top = p.TopLevelOf(window);
  if (top != kNoWindow && p.GetForegroundWindow() == top && p.TopWindow() == top) return 1;
  p.BringWindowToTop(top);
  return 1;
}

// The body of Orvo_SetActiveWindow. Always 1.
inline int32_t OrvoSetActiveWindow(LibraryPlatform& p, Hwnd window) {
  p.SetActiveWindow(window);
  return 1;
}

}  // namespace orvo::orvolib
