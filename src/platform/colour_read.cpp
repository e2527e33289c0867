#include "platform/colour_read.h"

#include "platform/win_constants.h"

namespace orvo {
namespace {

// What shows at the point belongs to another top-level window, or to none (the
// point is off every screen).
bool Covered(WindowOps& windows, Hwnd window, Hwnd top, int32_t x, int32_t y) {
  Rect r;
  if (!windows.GetWindowRect(window, &r)) return false;
  if (x < 0 || y < 0 || x >= r.Width() || y >= r.Height()) return false;
  const Point p{int32_t(int64_t(r.left) + x), int32_t(int64_t(r.top) + y)};
  const Hwnd shown = windows.WindowFromPoint(p);
  return shown == kNoWindow || TopLevelOf(windows, shown) != top;
}

}  // namespace

BackgroundRead BackgroundReadFromSetting(int32_t value) {
  switch (value) {
    case 0: return BackgroundRead::Off;
    case 2: return BackgroundRead::LeaveMinimised;
    default: return BackgroundRead::Covered;
  }
}

const char* ColourWayName(ColourWay way) {
  switch (way) {
    case ColourWay::Screen: return "screen";
    case ColourWay::Window: return "window";
    case ColourWay::Capture: return "capture";
    case ColourWay::None: return "none";
  }
  return "";
}

ColourRead ReadColour(Desktop& desktop, CompanionLibrary& companion, int32_t x, int32_t y,
                      Hwnd window, BackgroundRead mode) {
  ColourRead read;
  auto byLibrary = [&] {
    read.byLibrary = true;
    read.colour = companion.GetPixel(x, y, window);
    return read;
  };
  const bool library = companion.Available();
  if (window == kNoWindow) {
    if (library) return byLibrary();
    // The library's screen read is GetDC(0) and nothing more.
    read.colour = desktop.pixels.ScreenPixel(x, y);
    return read;
  }
  read.way = ColourWay::Window;
  WindowOps& windows = desktop.windows;
  if (!windows.IsWindow(window)) return byLibrary();
  const Hwnd top = TopLevelOf(windows, window);
  read.minimised = windows.IsIconic(top);
  if (read.minimised) {
    if (mode == BackgroundRead::LeaveMinimised) {
      read.way = ColourWay::None;
      return read;
    }
    return byLibrary();
  }
  read.covered = windows.IsWindowVisible(window) && Covered(windows, window, top, x, y);
  if (read.covered && mode != BackgroundRead::Off) {
    const Colour captured = desktop.pixels.CapturePixel(window, x, y);
    if (captured != kInvalidColour) {
      read.colour = captured;
      read.way = ColourWay::Capture;
      return read;
    }
    read.captureEmpty = true;
  }
  if (library) return byLibrary();
  // The library's first read is the window's context; only when that gives
  // nothing does it need its own restoring and raising.
  const Colour own = desktop.pixels.WindowPixel(window, x, y);
  if (own == kInvalidColour) return byLibrary();
  read.colour = own;
  return read;
}

}  // namespace orvo
