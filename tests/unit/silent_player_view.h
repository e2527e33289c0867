// A player view for tests that look at what a run does, not at what it shows.
#pragma once
#include <string>

#include "player/run_controller.h"

namespace orvo::testing_support {

class SilentPlayerView : public PlayerView {
 public:
  Hwnd MainWindow() override { return main; }
  void SetCommandEnabled(Command, bool) override {}
  void SetStatusText(int, const std::u16string&) override {}
  void MinimizeToTray() override {}
  void RestoreFromTray() override {}
  Hwnd main = kNoWindow;
};

}  // namespace orvo::testing_support
