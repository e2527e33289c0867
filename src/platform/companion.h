// The companion library OrvoLib, as the program calls it. The product binds it to
// OrvoLib.dll by name at the first call; the tests to the simulated desktop.
#pragma once
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace orvo {

class CompanionLibrary {
 public:
  virtual ~CompanionLibrary() = default;
  // Types text in the SendKeys notation, into window or (0) the focused window.
  virtual int32_t SendKeys(const std::string& text, Hwnd window) = 0;
  // The colour at (x, y) of the screen (window 0) or of the window's whole area.
  virtual Colour GetPixel(int32_t x, int32_t y, Hwnd window) = 0;
  virtual int32_t AttachThreadInput(Hwnd window, int32_t flag) = 0;
  virtual int32_t SetActiveWindow(Hwnd window) = 0;
  // The library and its functions could be loaded: without them every call does
  // nothing and gives a neutral result.
  virtual bool Available() { return true; }
};

}  // namespace orvo
