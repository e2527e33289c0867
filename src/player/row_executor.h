// Carries out one row of the grid for the run controller.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "actions/screen_executor.h"
#include "platform/companion.h"
#include "platform/desktop.h"
#include "player/run_controller.h"
#include "script/script_grid.h"
#include "script/settings.h"

namespace orvo {

// A row's working values after substitution.
struct RowValues {
  std::string value;
  int32_t x = 0, y = 0, px = 0, py = 0;
  int32_t wait = 0;
  std::string ctrl, shift, alt;
  std::string code;
  std::string selector;
  std::string handle;
  int32_t colour = -2;  // -2: no colour test
};

class RowExecutor {
 public:
  RowExecutor(Desktop& desktop, const Settings& settings, const SettingsStore& store,
              ScriptGrid& grid, RunController& controller, PlayerView& view,
              CompanionLibrary& companion, ScreenExecutor& screen);

  // Done (true), or not done when a Pause or Stop cut a wait short.
  bool ExecuteRow(int32_t row);

  // Reads and substitutes a row's cells, drawing random numbers as needed.
  RowValues ReadRow(int32_t row);

  // Window targeting and the window-message executor.
  std::function<Hwnd(const std::string& selector)> findWindowBySelector;
  std::function<Hwnd(Hwnd)> rootWindow;
  std::function<bool(Hwnd)> isWindowHung;
  std::function<void(Hwnd window, const RowValues& row)> executeInWindow;

  // The window last picked with the coordinate picker.
  Hwnd pickedWindow = kNoWindow;

 private:
  bool PlayRow(int32_t row);
  enum class ColourVerdict { Go, Skip, Interrupted };
  ColourVerdict ColourTest(int32_t x, int32_t y, Hwnd window, int32_t expected);
  bool Running() const { return controller_.State() == RunState::Run; }
  bool ExecuteInWindowMode(const RowValues& row, int32_t cellPx, int32_t cellPy);
  int32_t RandomWait(const std::string& waitText);

  Desktop& desktop_;
  const Settings& settings_;
  const SettingsStore& store_;
  ScriptGrid& grid_;
  RunController& controller_;
  PlayerView& view_;
  CompanionLibrary& companion_;
  ScreenExecutor& screen_;
};

}  // namespace orvo
