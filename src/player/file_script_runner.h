// Plays a script file straight from disk, line by line, as a hotkey asks.
#pragma once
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

// Plays a script file's rows in place of the line loop (one run per matching
// window); false when it does not apply and the lines play as usual.
class FileRunInstead {
 public:
  virtual ~FileRunInstead() = default;
  virtual bool PlayFileInstead(const std::vector<RowCells>& rows) = 0;
};

class FileScriptRunner {
 public:
  // The lines type through the companion, so a report can tell when it is
  // missing. The reports of RunScriptFile go to the trace; none: nowhere.
  FileScriptRunner(Desktop& desktop, const Settings& settings, RunController& controller,
                   ScreenExecutor& screen, WindowExecutor& window, WindowTargeting& targeting,
                   CompanionLibrary& companion, FileRunInstead& instead, Trace* trace);

  void RunScriptFile(const std::string& path);
  void ExecuteFileLine(const RowCells& cells);
  // Plays the line as row `number` of the file and says what it did.
  RowReport PlayLine(const RowCells& cells, int32_t number);
  // As the player's sleep, but only a Stop cuts it short.
  void StopAwareSleep(int64_t ms);


 private:
  bool Stopped() const { return controller_.Signal() == StopSignal::Stop; }

  Desktop& desktop_;
  const Settings& settings_;
  RunController& controller_;
  FileRunInstead& instead_;
  Trace* const trace_;
  RowPlayer player_;
  WindowHooks hooks_;
  WindowExecutor& window_;
};

}  // namespace orvo
