// Plays a script file straight from disk, line by line, as a hotkey asks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "actions/screen_executor.h"
#include "actions/window_executor.h"
#include "platform/desktop.h"
#include "player/row_player.h"
#include "player/run_controller.h"
#include "script/played_row.h"
#include "script/settings.h"
#include "storage/script_file.h"
#include "targeting/window_targeting.h"
#include "trace/trace.h"

namespace orvo {

// A file line as the file player reads it: its wait counts by a range's first
// number, and it has no variables, prefix values or colour test.
PlayedRow ReadFileRow(const RowCells& cells, int32_t number);

class FileScriptRunner {
 public:
  FileScriptRunner(Desktop& desktop, const Settings& settings, RunController& controller,
                   ScreenExecutor& screen, WindowExecutor& window, WindowTargeting& targeting);

  void RunScriptFile(const std::string& path);
  void ExecuteFileLine(const RowCells& cells);
  // Plays the line as row `number` of the file and says what it did.
  RowReport PlayLine(const RowCells& cells, int32_t number);
  // As the player's sleep, but only a Stop cuts it short.
  void StopAwareSleep(int64_t ms);

  // Where the reports go; none: nowhere.
  Trace* trace = nullptr;
  // Plays the file's rows in place of the line loop (one run per matching
  // window); false when it does not apply and the lines play here as usual.
  std::function<bool(const std::vector<RowCells>& rows)> playInstead;
  // The library the lines type through, so a report can tell when it is missing.
  void UseCompanion(CompanionLibrary& companion) { player_.SetCompanion(&companion); }

 private:
  bool Stopped() const { return controller_.Signal() == StopSignal::Stop; }

  Desktop& desktop_;
  const Settings& settings_;
  RunController& controller_;
  RowPlayer player_;
  WindowHooks hooks_;
  WindowExecutor& window_;
};

}  // namespace orvo
