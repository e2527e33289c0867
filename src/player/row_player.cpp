#include "player/row_player.h"

#include "platform/win_constants.h"

namespace orvo {
namespace {

// A warning never hides what came before it; an outcome's reason replaces one.
void Warn(RowReport& r, RowReason reason) {
  if (r.reason == RowReason::None) r.reason = reason;
}

void End(RowReport& r, RowOutcome outcome, RowReason reason) {
  r.outcome = outcome;
  r.reason = reason;
}

constexpr uint32_t kAccessDenied = 5;

bool HasPoint(Action a) {
  switch (a) {
    case Action::None:
    case Action::KeyBoardChar:
    case Action::KeyBoardDown:
    case Action::KeyBoardUp:
    case Action::KeyBoardDownUp:
    case Action::KeyBoardDownUpAndChar:
    case Action::KeyBoardSystemDown:
    case Action::KeyBoardSystemUp:
    case Action::KeyBoardSystemChar:
    case Action::KeyBoardAutoIT:
    case Action::KeyPress:
    case Action::FControlMove:
    case Action::FAppMove:
    case Action::FSleepScript:
    case Action::WheelDown:
    case Action::WheelUp:
    case Action::LeftClickUp:
    case Action::RightClickUp:
    case Action::MiddleUp:
    case Action::DragAndDrop:
    case Action::Other:
      return false;
    case Action::LeftClick:
    case Action::LeftDoubleClick:
    case Action::LeftClickDown:
    case Action::RightClick:
    case Action::RightDoubleClick:
    case Action::RightClickDown:
    case Action::MiddleClick:
    case Action::MiddleDoubleClick:
    case Action::MiddleDown:
    case Action::Move:
    case Action::MouseMove:
      return true;
  }
  return false;
}

}  // namespace

void SettleInput(const InputTally& tally, RowReport& report) {
  if (report.outcome != RowOutcome::Done || !tally.Refused()) return;
  if (tally.eventsTaken < tally.eventsGiven) {
    End(report, RowOutcome::Failed, RowReason::InputRefused);
    report.detail = std::to_string(tally.eventsTaken) + " of " + std::to_string(tally.eventsGiven) +
                    " input events taken";
    return;
  }
  // Windows refuses a post across integrity levels with an access error.
  const bool elevated = tally.lastPostError == kAccessDenied;
  End(report, RowOutcome::Failed, elevated ? RowReason::TargetElevated : RowReason::PostRefused);
  report.detail = std::to_string(tally.postsRefused) + " of " + std::to_string(tally.postsGiven) +
                  " posts refused, error " + std::to_string(tally.lastPostError);
}

bool RowPlayer::RunsAboveUs(Hwnd window) {
  if (window == levelWindow_) return levelAbove_;
  uint32_t pid = 0;
  desktop_.windows.WindowThreadProcessId(window, &pid);
  levelWindow_ = window;
  levelAbove_ = pid != 0 && desktop_.processes.RunsAboveUs(pid);
  return levelAbove_;
}

void RowPlayer::NoteWindow(Hwnd window, const std::string& className, bool readCaption,
                           RowReport& report) {
  report.window = window;
  report.windowClass = className;
  // The caption costs a call to the system: read again only for a new window or
  // a row that did not go as it should.
  if (readCaption || window != captionWindow_) {
    caption_ = desktop_.windows.WindowText(window);
    captionWindow_ = window;
  }
  report.windowCaption = caption_;
}

RowPlayer::ColourVerdict RowPlayer::ColourTest(int32_t x, int32_t y, Hwnd window, int32_t expected,
                                               RowReport& report) {
  if (!settings_.checkColor || expected == -2 || !companion_) return ColourVerdict::Go;
  const Colour wanted = static_cast<Colour>(expected);
  report.colourPoint = {x, y};
  report.colourExpected = wanted;
  // One capture bitmap serves every read of the row and goes with it.
  const CaptureScope capture(desktop_.pixels);
  const BackgroundRead mode = BackgroundReadFromSetting(settings_.backgroundRead);
  auto read = [&] {
    const ColourRead r = ReadColour(desktop_, *companion_, x, y, window, mode);
    report.colourRead = r.colour;
    report.colourWay = r.way;
    report.colourCovered = r.covered;
    // A window found minimised stays named, though a read restored it.
    report.colourMinimised = report.colourMinimised || r.minimised;
    report.colourCaptureEmpty = r.captureEmpty;
    colourByLibrary_ = colourByLibrary_ || r.byLibrary;
    if (r.minimised) Warn(report, RowReason::WindowMinimised);
    ++report.colourReads;
    return r.way != ColourWay::None && report.colourRead == wanted;
  };
  bool matched = false;
  for (int64_t i = 1;;) {
    if (read()) {
      matched = true;
      break;
    }
    if (report.colourWay == ColourWay::None) return ColourVerdict::LeftMinimised;
    if (!settings_.checkUnlimited) {
      if (settings_.checkNumber < i) break;
      ++i;
    }
    controller_.SleepWhileRunning(500);
    if (!KeepGoing(PlayerKind::Grid)) return ColourVerdict::Interrupted;
  }
  if (!settings_.ignoreClick) {
    if (!matched) Warn(report, RowReason::ColourWaitEnded);
    return ColourVerdict::Go;
  }
  if (read()) return ColourVerdict::Go;
  return report.colourWay == ColourWay::None ? ColourVerdict::LeftMinimised : ColourVerdict::Skip;
}

void RowPlayer::Act(const PlayedRow& row, PlayerKind kind, const WindowHooks& hooks, Hwnd picked,
                    RowReport& report) {
  ActionGate* gate = controller_.Gate();
  if (gate) gate->BeginTally();
  colourByLibrary_ = false;
  const PlayMode mode = PlayModeFromSetting(settings_.controlHandle);
  const bool windowRow = mode == PlayMode::Window && row.handle;
  const bool acts = mode != PlayMode::WaitOnly;
  DesktopLockScope hold(desktopLock, desktop_.clock,
                        desktopLock && acts && NeedsRealDesktop(row, settings_, windowRow));
  switch (mode) {
    case PlayMode::Screen:
      ScreenRow(row, kind, kind == PlayerKind::Grid, report);
      break;
    case PlayMode::Window:
      if (row.handle) {
        WindowRow(row, kind, hooks, picked, report);
      } else {
        ScreenRow(row, kind, false, report);
      }
      break;
    case PlayMode::WaitOnly:
      Warn(report, RowReason::WaitOnly);
      break;
  }
  if (gate) report.input = gate->Tally();
  // Without OrvoLib its calls did nothing: the row did not do what it says. A
  // colour read from the screen or by capture did not need it.
  const bool usedLibrary = report.input.libraryCalls > 0 || colourByLibrary_;
  if (usedLibrary && companion_ && !companion_->Available() &&
      report.outcome != RowOutcome::Stopped) {
    End(report, RowOutcome::Failed, RowReason::LibraryMissing);
    return;
  }
  SettleInput(report.input, report);
  // A post refused because its window closed during the row says so.
  if (report.reason == RowReason::PostRefused && report.window != kNoWindow &&
      !desktop_.windows.IsWindow(report.window)) {
    report.reason = RowReason::WindowGone;
  }
}

void RowPlayer::ScreenRow(const PlayedRow& row, PlayerKind kind, bool colourTest,
                          RowReport& report) {
  if (colourTest) {
    const ColourVerdict verdict = ColourTest(row.x, row.y, kNoWindow, row.colour, report);
    if (verdict == ColourVerdict::Interrupted) return End(report, RowOutcome::Stopped, RowReason::StoppedByUser);
    if (verdict == ColourVerdict::Skip) return End(report, RowOutcome::Skipped, RowReason::ColourDiffers);
  }
  // Real input goes to the window under the point, or keys to the one in front.
  const Hwnd receiver = HasPoint(row.action) ? desktop_.windows.WindowFromPoint({row.x, row.y})
                                             : desktop_.windows.GetForegroundWindow();
  if (receiver != kNoWindow && RunsAboveUs(receiver)) {
    NoteWindow(receiver, desktop_.windows.ClassName(receiver), true, report);
    return End(report, RowOutcome::Failed, RowReason::TargetElevated);
  }
  // A Pause or Stop during one of the row's step waits let go of the keys it
  // held; cut before its mouse action, it plays again, whole, when the run resumes.
  if (!screen_.Execute(row, [this, kind] { return KeepGoing(kind); })) {
    End(report, RowOutcome::Stopped, RowReason::StoppedByUser);
  }
}

void RowPlayer::WindowRow(const PlayedRow& row, PlayerKind kind, const WindowHooks& hooks,
                          Hwnd picked, RowReport& report) {
  const bool grid = kind == PlayerKind::Grid;
  SelectorMiss miss;
  Hwnd window = hooks.find ? hooks.find(row.selector, &miss) : kNoWindow;
  if (grid && settings_.runWindowsSelected && picked != kNoWindow) window = picked;
  if (grid && settings_.clickRootWindows && settings_.sendkeyRootWindows && hooks.root) {
    window = hooks.root(window);
  }
  if (window == kNoWindow) {
    report.failedStep = miss.step;
    report.failedStepText = miss.step ? miss.element : "(no selector)";
    return End(report, RowOutcome::Failed, RowReason::WindowNotFound);
  }

  std::string className = hooks.className(window);
  if (settings_.checkWindowLag && hooks.hung) {
    while (hooks.hung(window)) {
      desktop_.clock.PumpMessages();
      className = hooks.className(window);
      if (className.empty()) break;  // the window is gone
      if (!KeepGoing(kind)) {
        NoteWindow(window, className, true, report);
        return End(report, RowOutcome::Stopped, RowReason::WindowHung);
      }
    }
  }

  // A point taken against the window's outer corner, played as a client point: a
  // classic frame's border (4) and caption (30) put it back where it was taken. A
  // few window classes need it without FIX_DEVIATION_XY (see fixDeviationXY).
  PlayedRow adjusted = row;
  const bool deviation =
      grid ? settings_.screenToClient == 0 && (settings_.fixDeviationXY || className == "Crazy Arcade")
           : className == "MozillaWindowClass" || className == "Crazy Arcade";
  if (deviation) {
    adjusted.px -= 4;
    adjusted.py -= 30;
  }

  if (grid) {
    // The colour test reads the point of the cells, before the deviation fix.
    const ColourVerdict verdict = ColourTest(row.px, row.py, window, row.colour, report);
    if (verdict == ColourVerdict::Interrupted) {
      NoteWindow(window, className, true, report);
      return End(report, RowOutcome::Stopped, RowReason::StoppedByUser);
    }
    if (!className.empty() && verdict == ColourVerdict::Skip) {
      NoteWindow(window, className, true, report);
      return End(report, RowOutcome::Skipped, RowReason::ColourDiffers);
    }
    if (verdict == ColourVerdict::LeftMinimised) {
      NoteWindow(window, className, true, report);
      return End(report, RowOutcome::Skipped, RowReason::WindowMinimised);
    }
  }
  if (className.empty()) {
    report.window = window;
    return End(report, RowOutcome::Failed, RowReason::WindowGone);
  }
  if (RunsAboveUs(window)) {
    NoteWindow(window, className, true, report);
    return End(report, RowOutcome::Failed, RowReason::TargetElevated);
  }
  if (hooks.act) hooks.act(window, adjusted);
  NoteWindow(window, className, false, report);
}

}  // namespace orvo
