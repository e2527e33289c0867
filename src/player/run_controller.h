// The run controller: Run, Pause and Stop, the repeat loop over the grid's rows,
// and the player's interruptible sleep.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "actions/run_signal.h"
#include "player/action_gate.h"
#include "player/ping_gate.h"
#include "platform/desktop.h"
#include "script/script_grid.h"
#include "script/settings.h"

namespace orvo {

enum class RunState { Run, Pause, Stop };
enum class StopSignal { Run, Stop };

// "RUN", "PAUSE", "STOP".
const char* RunStateText(RunState s);

// The buttons whose enabling the run commands change.
enum class Command { Run, Pause, Stop, Insert, Edit, Delete };

// What the run controller asks of the main window.
class PlayerView {
 public:
  virtual ~PlayerView() = default;
  virtual Hwnd MainWindow() = 0;
  virtual void SetCommandEnabled(Command command, bool enabled) = 0;
  // Status bar panels are numbered from 1.
  virtual void SetStatusText(int panel, const std::u16string& text) = 0;
  // Hide the window and put its icon in the notification area.
  virtual void MinimizeToTray() = 0;
  // Show the window again and remove the icon.
  virtual void RestoreFromTray() = 0;
};

// Plays one row of the grid: done (true), or not done (a Pause or Stop cut
// its wait short).
class RowRunner {
 public:
  virtual ~RowRunner() = default;
  virtual bool ExecuteRow(int32_t row) = 0;
};

// Plays a Run in place of the repeat loop (one run per matching window), told
// whether the Run resumes a Pause; false when it does not apply and the loop
// plays as usual. Pause and Stop reach it through the controller's State().
class RunInstead {
 public:
  virtual ~RunInstead() = default;
  virtual bool PlayInstead(bool resuming) = 0;
};

class RunController : public RunSignal {
 public:
  // The gate holds each row's first event until its wait is over (none: the
  // wait ends on time and the row's preparation follows it). The controller
  // keeps its pieces and uses none of them before the first Run.
  RunController(Desktop& desktop, const Settings& settings, ScriptGrid& grid, PlayerView& view,
                RowRunner& rows, BeforeRowGate& beforeRow, RunInstead& instead,
                ActionGate* gate);

  // What the ping gate did before the row that plays.
  PingOutcome lastPing;
  ActionGate* Gate() const { return gate_; }
  // A thread attachment the rows may keep between them (none: each row attaches
  // and detaches for itself): let go before the ping gate's wait, at Pause and
  // Stop, before the run's closing message and at its end.
  KeptAttachment* attachment = nullptr;
  // A run from the command line asks nothing: while set, what Run would show in
  // a message box ("Finished!", "You have not chosen scripting") comes here, in
  // English, instead.
  std::function<void(const std::string& text)> quietNotice;

  // Commands.
  void Run();
  void Pause();
  void Stop();
  void RunScripts();
  void StopScripts();
  void PauseScripts();
  // A Pause or Stop asked from another thread: the run's loops see it at their
  // next look, and the thread that plays the run does the rest of the command.
  void Interrupt(RunState to) { state_ = to; }

  // The player's interruptible sleep: returns within about a millisecond of a
  // Pause or Stop.
  void SleepWhileRunning(int64_t ms) override;

  // A row's own wait (its Wait cell and TICKER): as SleepWhileRunning, but counted from
  // the end of the previous row's action, so that what the player does between two
  // actions (status texts, pumping, reading the next row and its variables) runs
  // inside the wait instead of adding to it. Each Run, and a ping gate that holds
  // the pass, start the count afresh: a resumed row gets its whole wait. With an
  // action gate the wait ends early by the gate's lead, and the gate holds the
  // row's first event until the wait is over.
  void RowWait(int64_t ms);
  // The row's action is over: the next row's wait counts from here.
  void MarkActionEnd();
  // When the last RowWait was to end, on the high-resolution clock.
  uint64_t DueUs() const { return dueUs_; }

  // The repeat dialog's result.
  void SetRepeat(int16_t count, bool unlimited);

  RunState State() const { return state_; }
  // The last Run played all its passes: no Pause or Stop cut it short.
  bool RanToEnd() const { return ranToEnd_; }
  bool IsRunning() const override { return state_ == RunState::Run; }
  StopSignal Signal() const { return stopSignal_; }
  void SetStopSignal(StopSignal s) { stopSignal_ = s; }
  int32_t StartRow() const { return startRow_; }
  // After a script is loaded the player starts from the first row.
  void SetStartRow(int32_t row) { startRow_ = row; }
  int16_t PassCount() const { return passCount_; }
  int16_t RepeatCount() const { return repeatCount_; }
  bool RepeatUnlimited() const { return repeatUnlimited_; }
  int32_t PrefixIndex() const { return prefixIndex_; }
  void SetPrefixIndex(int32_t index) { prefixIndex_ = index; }

  // Back to the start-up state.
  void Reset();

 private:
  void RepeatLoop();
  void AfterLoop();
  void RunPass();
  void ReleaseAttachment() {
    if (attachment) attachment->ReleaseAttachment();
  }
  void ShowInformation(const char* english, const char* vietnamese);
  void EnableCommands(RunState state);

  Desktop& desktop_;
  const Settings& settings_;
  ScriptGrid& grid_;
  PlayerView& view_;
  RowRunner& rows_;
  BeforeRowGate& beforeRow_;
  RunInstead& instead_;
  ActionGate* const gate_;

  // Read by the runs of other threads when a script plays on several windows.
  std::atomic<RunState> state_{RunState::Stop};
  std::atomic<StopSignal> stopSignal_{StopSignal::Run};
  int32_t startRow_ = 1;
  int16_t passCount_ = 0;
  int16_t repeatCount_ = 0;
  bool repeatUnlimited_ = false;
  int32_t prefixIndex_ = 0;
  uint64_t waitFromUs_ = 0;
  uint64_t dueUs_ = 0;
  bool ranToEnd_ = false;
};

// The repeat dialog's logic.
struct RepeatDialogTexts {
  std::u16string title;
  std::u16string unlimited;
  std::u16string ok;
  std::u16string label;
};
RepeatDialogTexts RepeatTexts(const std::string& language);

// OK pressed: stores the choice and returns true, or returns false for a number
// outside the 16-bit range (the caller shows "Invalid value" and resets the box to "0").
bool ApplyRepeatChoice(RunController& controller, const std::string& numberText, bool unlimited);

}  // namespace orvo
