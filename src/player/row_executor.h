// The grid's player of one row: reads the row once into its typed value, waits
// its wait, hands it to the row player and puts the report in the trace.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "actions/screen_executor.h"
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

class RowExecutor {
 public:
  RowExecutor(Desktop& desktop, const Settings& settings, const SettingsStore& store,
              ScriptGrid& grid, RunController& controller, PlayerView& view,
              CompanionLibrary& companion, ScreenExecutor& screen);

  // Done (true), or not done when a Pause or Stop cut a wait short.
  bool ExecuteRow(int32_t row);
  // Plays the row and says what it did.
  RowReport Play(int32_t row);
  const RowReport& LastReport() const { return last_; }
  RowPlayer& Player() { return player_; }

  // Reads and substitutes a row's cells, drawing random numbers as needed.
  RowValues ReadRow(int32_t row);

  // Window targeting and the window-message executor. findWindow also names the
  // selector step that matched nothing; without it findWindowBySelector serves.
  std::function<Hwnd(const std::string& selector, SelectorMiss* miss)> findWindow;
  std::function<Hwnd(const std::string& selector)> findWindowBySelector;
  std::function<Hwnd(Hwnd)> rootWindow;
  std::function<bool(Hwnd)> isWindowHung;
  std::function<void(Hwnd window, const RowValues& row)> executeInWindow;

  // The window last picked with the coordinate picker.
  Hwnd pickedWindow = kNoWindow;
  // Where the reports go; none: nowhere.
  Trace* trace = nullptr;

 private:
  bool Running() const { return controller_.State() == RunState::Run; }
  int32_t RandomWait(const std::string& waitText);

  Desktop& desktop_;
  const Settings& settings_;
  const SettingsStore& store_;
  ScriptGrid& grid_;
  RunController& controller_;
  PlayerView& view_;
  RowPlayer player_;
  WindowHooks hooks_;
  RowReport last_;
};

// The report's facts of the ping gate that held the row.
void NotePing(const PingOutcome& ping, RowReport& report);

}  // namespace orvo
