// One colour read for a row's colour test, the action panel's "Get color" and
// the coordinate picker: the screen's point, or a window's point read the way
// that gives the window's own pixel without taking the user's screen.
#pragma once
#include <cstdint>

#include "platform/companion.h"
#include "platform/desktop.h"

namespace orvo {

// [COLOR] BACKGROUND_READ: 0 reads as the library always did; 1 (the default)
// reads a covered point by capture; 2 also leaves a minimised window where it
// is and reads nothing.
enum class BackgroundRead : uint8_t { Off = 0, Covered = 1, LeaveMinimised = 2 };
BackgroundRead BackgroundReadFromSetting(int32_t value);

// Which way the pixel was read; kept in two bits of a trace entry.
enum class ColourWay : uint8_t {
  Screen = 0,   // GetDC(0) at a screen point
  Window = 1,   // the library's read of the window's context
  Capture = 2,  // the window printed itself into a bitmap
  None = 3,     // nothing read: a minimised window left where it was
};
const char* ColourWayName(ColourWay way);  // "screen", "window", "capture", "none"

struct ColourRead {
  Colour colour = kInvalidColour;
  ColourWay way = ColourWay::Screen;
  bool covered = false;       // another window is in front of the point
  bool minimised = false;     // the window (or its top-level window) is minimised
  bool captureEmpty = false;  // the capture printed nothing: read as the library does
  bool byLibrary = false;     // the read went to the library (its result counts)
};

// The pixel at (x, y): of the screen with window 0, else of the window's frame.
// A visible point nothing covers is read by the library exactly as before; a
// covered one by capture (falling back to the library's read when the capture
// gives nothing); a minimised window by the library, which restores it and brings
// it to the front, unless the mode leaves it alone. The capture's bitmap is kept
// for the next read: let it go with a CaptureScope around the reads of one row.
// Without the library (OrvoLib.dll not loaded) its plain reads (the screen's
// context, the window's context) are made here, the same way; only a read that
// needs its restoring and raising goes to it, and reads nothing.
ColourRead ReadColour(Desktop& desktop, CompanionLibrary& companion, int32_t x, int32_t y,
                      Hwnd window, BackgroundRead mode);

// Lets go of the capture's bitmap when the reads of one row or command are over.
class CaptureScope {
 public:
  explicit CaptureScope(PixelOps& pixels) : pixels_(pixels) {}
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;
  ~CaptureScope() { pixels_.ReleaseCapture(); }

 private:
  PixelOps& pixels_;
};

}  // namespace orvo
