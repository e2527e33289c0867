// The grid's player of one row: reads the row once into its typed value, waits
// its wait, hands it to the row player and puts the report in the trace.
#pragma once
#include <cstdint>
#include <string>

#include "actions/screen_executor.h"
#include "actions/window_executor.h"
#include "platform/companion.h"
#include "platform/desktop.h"
#include "player/row_player.h"
#include "player/run_controller.h"
#include "script/played_row.h"
#include "script/script_grid.h"
#include "script/settings.h"
#include "trace/trace.h"

namespace orvo {

// A row's working values after substitution.
using RowValues = PlayedRow;

// How the grid's rows find and drive their windows.
class RowWindows {
 public:
  virtual ~RowWindows() = default;
  // The window the selector names; miss, when given, names the step that
  // matched nothing.
  virtual Hwnd FindWindow(const std::string& selector, SelectorMiss* miss) = 0;
  virtual Hwnd RootWindow(Hwnd window) = 0;
  virtual bool IsWindowHung(Hwnd window) = 0;
  // Plays a window-message row on the window.
  virtual void ExecuteInWindow(Hwnd window, const RowValues& row) = 0;
};

class RowExecutor final : public RowRunner {
 public:
  // The reports go to the trace; none: nowhere.
  RowExecutor(Desktop& desktop, const Settings& settings, const SettingsStore& store,
              ScriptGrid& grid, RunController& controller, PlayerView& view,
              CompanionLibrary& companion, ScreenExecutor& screen, RowWindows& windows,
              Trace* trace);

  // Done (true), or not done when a Pause or Stop cut a wait short.
  bool ExecuteRow(int32_t row) override;
  // Plays the row and says what it did.
  RowReport Play(int32_t row);
  const RowReport& LastReport() const { return last_; }
  RowPlayer& Player() { return player_; }

  // Reads and substitutes a row's cells, drawing random numbers as needed.
  RowValues ReadRow(int32_t row);

  // The window last picked with the coordinate picker.
  Hwnd pickedWindow = kNoWindow;
  // Lets the window executor keep its attachment from one row to the next: this
  // player and the run controller let it go before every wait a user could act
  // in, every row that is not one more post to the same window, and the run's end.
  void KeepAttachmentOf(WindowExecutor& window);
  // Waits shorter than this keep the attachment.
  static constexpr int64_t kAttachedWaitMs = 20;

 private:
  bool Running() const { return controller_.State() == RunState::Run; }
  // The row goes on posting to a window with no wait the user could act in.
  bool MayStayAttached(const RowValues& v) const;
  int32_t RandomWait(const std::string& waitText);

  Desktop& desktop_;
  const Settings& settings_;
  const SettingsStore& store_;
  ScriptGrid& grid_;
  RunController& controller_;
  PlayerView& view_;
  Trace* const trace_;
  RowPlayer player_;
  WindowHooks hooks_;
  RowReport last_;
  KeptAttachment* attachment_ = nullptr;
};

// The report's facts of the ping gate that held the row.
void NotePing(const PingOutcome& ping, RowReport& report);

}  // namespace orvo
