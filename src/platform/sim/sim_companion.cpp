#include "platform/sim/sim_companion.h"

namespace orvo::sim {

int32_t SimCompanion::SendKeys(const std::string& text, Hwnd window) {
  calls_.push_back({"SendKeys", text, window, 0, 0});
  return missing_ ? 0 : 1;
}

Colour SimCompanion::GetPixel(int32_t x, int32_t y, Hwnd window) {
  ++pixelReads_;
  calls_.push_back({"GetPixel", "", window, x, y});
  if (missing_) return kInvalidColour;
  return window == kNoWindow ? desktop_.ScreenPixel(x, y) : desktop_.WindowPixel(window, x, y);
}

int32_t SimCompanion::AttachThreadInput(Hwnd window, int32_t flag) {
  calls_.push_back({"AttachThreadInput", "", window, flag, 0});
  return missing_ ? 0 : 1;
}

int32_t SimCompanion::SetActiveWindow(Hwnd window) {
  calls_.push_back({"SetActiveWindow", "", window, 0, 0});
  return missing_ ? 0 : 1;
}

}  // namespace orvo::sim
