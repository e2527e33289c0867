#include "player/run_controller.h"

#include <algorithm>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "keyboard/vni_windows.h"
#include "options/ui_text.h"
#include "platform/win_constants.h"
#include "player/interruptible_sleep.h"
#include "script/cell_number.h"

namespace orvo {

const char* RunStateText(RunState s) {
  switch (s) {
    case RunState::Run: return "RUN";
    case RunState::Pause: return "PAUSE";
    case RunState::Stop: return "STOP";
  }
  return "STOP";
}

RunController::RunController(Desktop& desktop, const Settings& settings, ScriptGrid& grid,
                             PlayerView& view, RowRunner& rows, BeforeRowGate& beforeRow,
                             RunInstead& instead, ActionGate* gate)
    : desktop_(desktop),
      settings_(settings),
      grid_(grid),
      view_(view),
      rows_(rows),
      beforeRow_(beforeRow),
      instead_(instead),
      gate_(gate) {}

void RunController::Reset() {
  state_ = RunState::Stop;
  stopSignal_ = StopSignal::Run;
  startRow_ = 1;
  passCount_ = 0;
  repeatCount_ = 0;
  repeatUnlimited_ = false;
}

void RunController::ShowInformation(const char* english, const char* vietnamese) {
  if (quietNotice) return quietNotice(english);
  const bool vn = LanguageFromSetting(settings_.language) == Language::Vietnamese;
  const Hwnd main = view_.MainWindow();
  CentredMessageBox(desktop_.dialogs, main, vn ? vietnamese : english,
                    vn ? "Tho6ng ba1o" : "Information", win::MB_ICONINFORMATION, main);
}

void RunController::EnableCommands(RunState state) {
  switch (state) {
    case RunState::Run:
      view_.SetCommandEnabled(Command::Insert, false);
      view_.SetCommandEnabled(Command::Edit, false);
      view_.SetCommandEnabled(Command::Delete, false);
      view_.SetCommandEnabled(Command::Run, false);
      view_.SetCommandEnabled(Command::Pause, true);
      view_.SetCommandEnabled(Command::Stop, true);
      return;
    case RunState::Pause:
      view_.SetCommandEnabled(Command::Pause, false);
      view_.SetCommandEnabled(Command::Insert, true);
      view_.SetCommandEnabled(Command::Delete, true);
      view_.SetCommandEnabled(Command::Run, true);
      view_.SetCommandEnabled(Command::Stop, true);
      view_.SetCommandEnabled(Command::Edit, true);
      return;
    case RunState::Stop:
      view_.SetCommandEnabled(Command::Pause, false);
      view_.SetCommandEnabled(Command::Stop, false);
      view_.SetCommandEnabled(Command::Insert, true);
      view_.SetCommandEnabled(Command::Delete, true);
      view_.SetCommandEnabled(Command::Run, true);
      view_.SetCommandEnabled(Command::Edit, true);
      return;
  }
}

void RunController::Run() {
  ranToEnd_ = false;
  if (grid_.Rows() < 2) {
    ShowInformation("You have not chosen scripting", "Ba5n chu7a ta5o ki5ch ba3n");
    return;
  }
  stopSignal_ = StopSignal::Run;
  const bool hide = settings_.runScriptHide == 1;
  if (hide) view_.MinimizeToTray();
  const bool resuming = state_ == RunState::Pause;
  if (state_ == RunState::Stop) startRow_ = 1;
  state_ = RunState::Run;
  EnableCommands(RunState::Run);
  if (passCount_ >= repeatCount_) passCount_ = 0;
  if (settings_.prefixOn) prefixIndex_ = 0;
  desktop_.clock.BeginFineTimer();
  MarkActionEnd();
  if (instead_.PlayInstead(resuming)) {
    AfterLoop();
  } else {
    RepeatLoop();
  }
  // A row may hold a button it never let go (LeftClickDown): not past its run.
  if (gate_) gate_->ReleaseHeld();
  ReleaseAttachment();
  desktop_.clock.EndFineTimer();
  if (hide) view_.RestoreFromTray();
}

void RunController::RepeatLoop() {
  const auto& prefixes = settings_.prefixList;
  do {
    if (settings_.prefixOn && !prefixes.empty()) {
      prefixIndex_ = prefixIndex_ < static_cast<int32_t>(prefixes.size()) ? prefixIndex_ + 1 : 1;
    }
    if (state_ != RunState::Run) return;
    desktop_.clock.PumpMessages();
    if (startRow_ >= grid_.Rows()) startRow_ = 1;
    RunPass();
    // A pass cut short by Pause counts; one cut short by Stop does not, so the
    // Stop's reset of the count stands and the next Run does every pass again.
    if (!repeatUnlimited_ && state_ != RunState::Stop) {
      passCount_ = static_cast<int16_t>(passCount_ + 1);
    }
  } while (repeatUnlimited_ || passCount_ < repeatCount_);
  AfterLoop();
}

void RunController::AfterLoop() {
  ranToEnd_ = state_ == RunState::Run;
  ReleaseAttachment();

  if (settings_.orvoMsg == 1) ShowInformation("Finished!", "D9a4 cha5y xong ki5ch ba3n");
  if (state_ == RunState::Run) Stop();
}

void RunController::RunPass() {
  // Row numbers of a pass are 16-bit: rows 1 to 32767.
  const int32_t first = startRow_;
  const int32_t last = grid_.Rows() - 1 > 32767 ? 32767 : grid_.Rows() - 1;
  for (int32_t j = first; j <= last; ++j) {
    desktop_.clock.PumpDuringRun(0);
    if (state_ != RunState::Run) return;
    if (settings_.ping) ReleaseAttachment();
    lastPing = beforeRow_.BeforeRow();
    // The gate's hold is not the row's wait.
    if (settings_.ping) MarkActionEnd();
    const bool done = rows_.ExecuteRow(j);
    const Language lang = LanguageFromSetting(settings_.language);
    std::u16string status = UiString(lang, 33);
    status += AnsiToUnicode(std::to_string(j) + "/" + std::to_string(grid_.Rows() - 1));
    view_.SetStatusText(2, status);
    if (done) startRow_ = j + 1;
  }
}

void RunController::Pause() {
  state_ = RunState::Pause;
  if (gate_) gate_->ReleaseHeld();
  ReleaseAttachment();
  EnableCommands(RunState::Pause);
}

void RunController::Stop() {
  state_ = RunState::Stop;
  if (gate_) gate_->ReleaseHeld();
  ReleaseAttachment();
  stopSignal_ = StopSignal::Stop;
  startRow_ = 1;
  passCount_ = 0;
  EnableCommands(RunState::Stop);
}

void RunController::RunScripts() {
  if (state_ != RunState::Run) Run();
}

void RunController::StopScripts() {
  if (state_ != RunState::Stop) Stop();
}

void RunController::PauseScripts() {
  if (state_ == RunState::Run) Pause();
}

void RunController::SetRepeat(int16_t count, bool unlimited) {
  repeatCount_ = count;
  repeatUnlimited_ = unlimited;
}

void RunController::SleepWhileRunning(int64_t ms) {
  InterruptibleSleep(desktop_.clock, ms, [this] { return state_ == RunState::Run; });
}

void RunController::RowWait(int64_t ms) {
  const auto running = [this] { return state_ == RunState::Run; };
  const uint64_t waitUs = ms > 0 ? static_cast<uint64_t>(ms) * 1000u : 0;
  const uint64_t dueUs = waitFromUs_ + waitUs;
  dueUs_ = dueUs;
  if (!gate_) {
    InterruptibleSleepFrom(desktop_.clock, waitFromUs_, ms, running);
    return;
  }
  InterruptibleSleepUntil(desktop_.clock, dueUs - std::min(gate_->LeadUs(), waitUs), running);
  gate_->Arm(desktop_.clock.Microseconds(), dueUs);
}

void RunController::MarkActionEnd() {
  if (gate_) gate_->Disarm();
  waitFromUs_ = desktop_.clock.Microseconds();
}

RepeatDialogTexts RepeatTexts(const std::string& language) {
  RepeatDialogTexts t;
  if (LanguageFromSetting(language) == Language::Vietnamese) {
    t.title = TypingToUnicode(std::string_view("Ki5ch ba3n la65p la5i"));
    t.unlimited = VniToUnicode("Kho\xE2ng gi\xF4\xF9i ha\xEFn");
    t.ok = VniToUnicode("\xD1o\xE0ng y\xF9");
    t.label = VniToUnicode("(la\xE0n)");
  } else {
    t.title = TypingToUnicode(std::string_view("Script repeat"));
    t.unlimited = u"Unlimited";
    t.ok = u"OK";
    t.label = u"(times)";
  }
  return t;
}

bool ApplyRepeatChoice(RunController& controller, const std::string& numberText, bool unlimited) {
  if (unlimited) {
    controller.SetRepeat(0, true);
    return true;
  }
  const double n = CellNumber(numberText);
  if (!FitsInt16(n)) {
    controller.SetRepeat(controller.RepeatCount(), false);
    return false;
  }
  controller.SetRepeat(RoundToInt16(n), false);
  return true;
}

}  // namespace orvo
