// The one place that decides what a played row does once its wait is over: act
// on the screen, find its window and act there, skip it on its colour test, or
// only wait. Both players (the grid's run and the file-script runner) call it,
// each with its own rules where the two have always differed, and get the row's
// report back.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "actions/screen_executor.h"
#include "platform/colour_read.h"
#include "platform/companion.h"
#include "platform/desktop.h"
#include "player/desktop_lock.h"
#include "player/run_controller.h"
#include "script/played_row.h"
#include "script/settings.h"
#include "targeting/window_targeting.h"
#include "trace/row_report.h"

namespace orvo {

// The grid player tests colours, takes the picked window and the root rule, and
// plays on while the run is RUN. The file player keeps the older window variant
// and its browser fix, and plays on until a Stop.
enum class PlayerKind { Grid, File };

// How a player finds and drives a row's window.
struct WindowHooks {
  std::function<Hwnd(const std::string& selector, SelectorMiss* miss)> find;
  std::function<std::string(Hwnd)> className;
  std::function<bool(Hwnd)> hung;  // empty: no hung test
  std::function<Hwnd(Hwnd)> root;  // empty: no root rule
  std::function<void(Hwnd, const PlayedRow&)> act;
};

class RowPlayer {
 public:
  // The companion reads colours; a player that tests none may give none.
  RowPlayer(Desktop& desktop, const Settings& settings, RunController& controller,
            CompanionLibrary* companion, ScreenExecutor& screen)
      : desktop_(desktop),
        settings_(settings),
        controller_(controller),
        companion_(companion),
        screen_(screen) {}

  // Acts for the row and fills the report's outcome, reason and facts.
  void Act(const PlayedRow& row, PlayerKind kind, const WindowHooks& hooks, Hwnd picked,
           RowReport& report);
  // Runs side by side share it: a row that needs the real desktop holds it.
  DesktopLock* desktopLock = nullptr;

  bool KeepGoing(PlayerKind kind) const {
    return kind == PlayerKind::Grid ? controller_.State() == RunState::Run
                                    : controller_.Signal() != StopSignal::Stop;
  }

 private:
  // LeftMinimised: the window is minimised and the settings leave it alone.
  enum class ColourVerdict { Go, Skip, Interrupted, LeftMinimised };
  ColourVerdict ColourTest(int32_t x, int32_t y, Hwnd window, int32_t expected, RowReport& report);
  void ScreenRow(const PlayedRow& row, PlayerKind kind, bool colourTest, RowReport& report);
  void WindowRow(const PlayedRow& row, PlayerKind kind, const WindowHooks& hooks, Hwnd picked,
                 RowReport& report);
  // The window's process runs above ORVO's level (one answer kept per window).
  bool RunsAboveUs(Hwnd window);
  void NoteWindow(Hwnd window, const std::string& className, bool readCaption, RowReport& report);

  Desktop& desktop_;
  const Settings& settings_;
  RunController& controller_;
  CompanionLibrary* companion_;
  ScreenExecutor& screen_;

  bool colourByLibrary_ = false;  // a colour read of the present row went to OrvoLib
  Hwnd levelWindow_ = kNoWindow;
  bool levelAbove_ = false;
  Hwnd captionWindow_ = kNoWindow;
  std::string caption_;
};

// Fills the outcome from what the system took: input it refused is never done.
void SettleInput(const InputTally& tally, RowReport& report);

}  // namespace orvo
