// Plays a script file straight from disk, line by line, as a hotkey asks.
#pragma once
#include <string>

#include "actions/screen_executor.h"
#include "actions/window_executor.h"
#include "platform/desktop.h"
#include "player/run_controller.h"
#include "script/settings.h"
#include "storage/script_file.h"
#include "targeting/window_targeting.h"

namespace orvo {

class FileScriptRunner {
 public:
  FileScriptRunner(Desktop& desktop, const Settings& settings, RunController& controller,
                   ScreenExecutor& screen, WindowExecutor& window, WindowTargeting& targeting)
      : desktop_(desktop),
        settings_(settings),
        controller_(controller),
        screen_(screen),
        window_(window),
        targeting_(targeting) {}

  void RunScriptFile(const std::string& path);
  void ExecuteFileLine(const RowCells& cells);
  // As the player's sleep, but only a Stop cuts it short.
  void StopAwareSleep(int64_t ms);

 private:
  bool Stopped() const { return controller_.Signal() == StopSignal::Stop; }

  Desktop& desktop_;
  const Settings& settings_;
  RunController& controller_;
  ScreenExecutor& screen_;
  WindowExecutor& window_;
  WindowTargeting& targeting_;
};

}  // namespace orvo
