// A window's own pixels, whatever covers it: the window prints itself into a
// memory bitmap sized to it, which is kept for the next capture of the same
// window until Release. Used by the program's pixel operations and the capture
// benchmark.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/windows_include.h"

namespace orvo::win32 {

class WindowCapture {
 public:
  WindowCapture() = default;
  WindowCapture(const WindowCapture&) = delete;
  WindowCapture& operator=(const WindowCapture&) = delete;
  ~WindowCapture() { Release(); }

  // The pixel at (x, y) of the window's frame as the window prints it;
  // CLR_INVALID when it printed nothing there (minimised, hidden, hung, or a
  // system that cannot print it, as Wine cannot another process's window).
  Colour Pixel(HWND window, int32_t x, int32_t y);
  // Deletes the bitmap and its memory context.
  void Release();

  // The memory contexts and bitmaps made by every capture and not yet deleted:
  // GetGuiResources counts nothing under Wine, so the capture counts its own.
  static int32_t ObjectsAlive();
  static uint32_t ObjectsMade();

 private:
  bool Prepare(HWND window, int32_t width, int32_t height);
  // The pixel after one print over a marked pixel.
  Colour PrintOver(HWND window, int32_t x, int32_t y, Colour mark);
  Colour At(int32_t x, int32_t y) const;
  void Mark(int32_t x, int32_t y, Colour c);

  HWND window_ = nullptr;
  OwnedMemoryDc dc_;
  OwnedBitmap bitmap_;
  uint32_t* bits_ = nullptr;  // the bitmap's pixels, rows top down
  HGDIOBJ previous_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace orvo::win32
