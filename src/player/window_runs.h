// One script on every top-level window that the first step of its rows' selectors
// matches: a run per window, each on a thread of its own with its own run
// controller (pass and repeat counts, start row, prefix value), row executor,
// executors and trace column. Rows bound to a window post to it and go side by
// side; rows that need the real desktop take one lock in turn. The user-interface
// thread keeps pumping, passes Pause and Stop on to every run and shows how many
// play.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/companion.h"
#include "platform/desktop.h"
#include "platform/threads.h"
#include "player/desktop_lock.h"
#include "player/file_script_runner.h"
#include "player/run_controller.h"
#include "storage/script_file.h"
#include "script/script_grid.h"
#include "script/settings.h"
#include "targeting/window_targeting.h"
#include "trace/trace.h"

namespace orvo {

// The first step of the first bound row's selector: what every run's window is
// one of. False when no row is bound to a window.
bool WindowFamily(const ScriptGrid& grid, SelectorStep* step);
bool WindowFamily(const std::vector<RowCells>& rows, SelectorStep* step);

// The most windows one script plays on at once; the others are left, with a warning.
constexpr size_t kMaxWindowRuns = 64;

// Where a run of one window stands, as the status bar and the tests see it.
struct WindowRunInfo {
  Hwnd window = kNoWindow;
  uint16_t index = 0;     // its place among the matching windows, from 1
  uint16_t traceRun = 0;  // the run number of its rows in the trace
  bool playing = false;   // its thread is going
  bool ended = false;     // done: all passes played, stopped, or its window closed
  bool windowClosed = false;
  RunState state = RunState::Stop;
  int16_t passCount = 0;
  int32_t startRow = 1;
};

class WindowRuns final : public RunInstead, public FileRunInstead {
 public:
  WindowRuns(Desktop& desktop, const Settings& settings, const SettingsStore& store,
             ScriptGrid& grid, RunController& controller, PlayerView& view,
             CompanionLibrary& companion, Trace* trace);
  ~WindowRuns() override;
  WindowRuns(const WindowRuns&) = delete;
  WindowRuns& operator=(const WindowRuns&) = delete;

  // The run controller's playInstead: plays the grid on every matching window
  // until all runs end or the controller is paused or stopped. False when the
  // choice is off, there are no threads, or no row names a window that is there:
  // then the run plays as usual.
  bool Play(bool resuming);

  // The file-script runner's playInstead: a script file's rows on every matching
  // window, as the file player plays them (only a Stop ends them), until each
  // run has played them all or its window closed.
  bool PlayFile(const std::vector<RowCells>& rows);

  bool PlayInstead(bool resuming) override { return Play(resuming); }
  bool PlayFileInstead(const std::vector<RowCells>& rows) override { return PlayFile(rows); }

  // How the runs started by the last Play stand.
  std::vector<WindowRunInfo> Runs() const;
  // The same for the last PlayFile.
  std::vector<WindowRunInfo> FileRuns() const;
  size_t Playing() const;
  size_t Ended() const;
  DesktopLock& Lock() { return lock_; }

  // Where the runs' threads come from; none: the choice plays as a single run.
  ThreadStarter* threads = nullptr;

 private:
  class Run;
  bool Applies() const;
  using RunList = std::vector<std::unique_ptr<Run>>;
  RunList Build(const SelectorStep& family, bool fileRun);
  void StartThreads(RunList& runs, const std::vector<RowCells>* fileRows);
  // Pumps and shows the count until the runs are over; Pause and Stop of the
  // grid's run (a file's runs hear only Stop) go on to every run.
  void Watch(RunList& runs, bool fileRun);
  static size_t PlayingOf(const RunList& runs);
  static size_t EndedOf(const RunList& runs);
  std::u16string StatusOf(const RunList& runs) const;

  Desktop& desktop_;
  const Settings& settings_;
  const SettingsStore& store_;
  ScriptGrid& grid_;
  RunController& controller_;
  PlayerView& view_;
  CompanionLibrary& companion_;
  Trace* trace_;

  DesktopLock lock_;
  SpinLock shared_;  // the desktop's profile cache and random source
  RunList runs_;
  RunList fileRuns_;
  uint16_t nextTraceRun_ = 2;
  int depth_ = 0;
};

}  // namespace orvo
