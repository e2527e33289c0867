// The companion library over the simulated desktop: pixels come from the scene,
// the other calls are logged in the desktop's readable log.
#pragma once
#include <string>
#include <vector>

#include "platform/companion.h"
#include "platform/sim/sim_desktop.h"

namespace orvo::sim {

class SimCompanion : public CompanionLibrary {
 public:
  explicit SimCompanion(SimDesktop& desktop) : desktop_(desktop) {}

  int32_t SendKeys(const std::string& text, Hwnd window) override;
  Colour GetPixel(int32_t x, int32_t y, Hwnd window) override;
  int32_t AttachThreadInput(Hwnd window, int32_t flag) override;
  int32_t SetActiveWindow(Hwnd window) override;

  struct Call {
    std::string what;
    std::string text;
    Hwnd window = kNoWindow;
    int32_t a = 0;
    int32_t b = 0;
  };
  const std::vector<Call>& Calls() const { return calls_; }
  int PixelReads() const { return pixelReads_; }
  // As a program whose OrvoLib.dll could not be loaded: calls do nothing.
  void SetMissing(bool missing) { missing_ = missing; }
  bool Available() override { return !missing_; }

 private:
  SimDesktop& desktop_;
  std::vector<Call> calls_;
  int pixelReads_ = 0;
  bool missing_ = false;
};

}  // namespace orvo::sim
