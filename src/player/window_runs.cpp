#include "player/window_runs.h"

#include <algorithm>
#include <mutex>

#include "actions/screen_executor.h"
#include "actions/window_executor.h"
#include "keyboard/ansi.h"
#include "keyboard/typing.h"
#include "options/ui_text.h"
#include "platform/profile_cache.h"
#include "platform/win_constants.h"
#include "player/action_gate.h"
#include "player/file_script_runner.h"
#include "player/ping_gate.h"
#include "player/row_executor.h"
#include "player/targeted_routes.h"
#include "script/cell_number.h"

namespace orvo {
namespace {

// A run's clock: the desktop's time, but no pump. The user-interface thread
// pumps its own queue; a run's thread has no windows, and what the pump does
// (dialogs, deferred view updates) belongs to the interface.
class RunClock final : public ClockOps {
 public:
  explicit RunClock(ClockOps& inner) : inner_(inner) {}
  uint32_t TickCount() override { return inner_.TickCount(); }
  uint64_t Microseconds() override { return inner_.Microseconds(); }
  void Sleep(uint32_t ms) override { inner_.Sleep(ms); }
  void Yield() override { inner_.Yield(); }
  void PumpMessages() override {}
  // The interface's run holds the fine timer for all of them.
  void BeginFineTimer() override {}
  void EndFineTimer() override {}

 private:
  ClockOps& inner_;
};

// A run asks nothing: what would have been a box goes to the trace.
class QuietDialogs final : public DialogOps {
 public:
  int32_t MessageBox(Hwnd, const std::u16string& text, const std::u16string&, uint32_t,
                     Hwnd) override {
    TraceWarning(UnicodeToAnsi(text));
    return win::IDOK;
  }
  int32_t MessageBoxIndirect(Hwnd, const std::u16string& text, const std::u16string&) override {
    TraceWarning(UnicodeToAnsi(text));
    return win::IDOK;
  }
};

class LockedRandom final : public RandomSource {
 public:
  LockedRandom(RandomSource& inner, SpinLock& lock) : inner_(inner), lock_(lock) {}
  double Uniform() override {
    std::lock_guard<SpinLock> hold(lock_);
    return inner_.Uniform();
  }

 private:
  RandomSource& inner_;
  SpinLock& lock_;
};

// The program's profile cache is one: a run keeps its own in front of it, and
// reaches it one at a time.
class LockedProfiles final : public ProfileOps {
 public:
  LockedProfiles(ProfileOps& inner, SpinLock& lock) : inner_(inner), lock_(lock) {}
  std::string GetString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& defaultValue, uint32_t bufferSize) override {
    std::lock_guard<SpinLock> hold(lock_);
    return inner_.GetString(file, section, key, defaultValue, bufferSize);
  }
  bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) override {
    std::lock_guard<SpinLock> hold(lock_);
    return inner_.WriteString(file, section, key, value);
  }

 private:
  ProfileOps& inner_;
  SpinLock& lock_;
};

// A run's companion: as the program's, but its thread input is attached to its
// window's thread directly, without OrvoLib's raise of the window to the top.
// Runs side by side would otherwise pull their windows in front of each other,
// and of the user, at every row, for nothing that a posted message needs.
class RunCompanion final : public CompanionLibrary {
 public:
  RunCompanion(CompanionLibrary& library, Desktop& desktop) : library_(library), desktop_(desktop) {}
  int32_t SendKeys(const std::string& text, Hwnd window) override { return library_.SendKeys(text, window); }
  Colour GetPixel(int32_t x, int32_t y, Hwnd window) override { return library_.GetPixel(x, y, window); }
  int32_t AttachThreadInput(Hwnd window, int32_t flag) override {
    // A window keeps its thread: asked once for each window (a row attaches and
    // lets go, two asks a row otherwise).
    if (window != threadOf_) {
      uint32_t process = 0;
      thread_ = desktop_.windows.WindowThreadProcessId(window, &process);
      threadOf_ = thread_ != 0 ? window : kNoWindow;
    }
    const uint32_t theirs = thread_;
    const uint32_t ours = desktop_.windows.CurrentThreadId();
    if (theirs == 0 || theirs == ours) return 1;
    // A hung window's thread is not joined: the attach would wait on it.
    if (flag == 1 && !desktop_.messages.SendNullWithTimeout(window, kAttachAnswerMs)) return 1;
    desktop_.windows.AttachThreadInput(ours, theirs, flag == 1);
    return 1;
  }
  int32_t SetActiveWindow(Hwnd window) override { return library_.SetActiveWindow(window); }
  bool Available() override { return library_.Available(); }

 private:
  static constexpr uint32_t kAttachAnswerMs = 5000;  // as OrvoLib's own attach
  CompanionLibrary& library_;
  Desktop& desktop_;
  Hwnd threadOf_ = kNoWindow;
  uint32_t thread_ = 0;
};

// One window's own settings: its prefix value alone, no hiding, no boxes.
Settings RunSettings(const Settings& shared, uint16_t index) {
  Settings s = shared;
  s.runScriptHide = 0;
  s.orvoMsg = 0;
  s.runWindowsSelected = false;
  s.prefixList.clear();
  if (index >= 1 && index <= shared.prefixList.size()) {
    s.prefixList.push_back(shared.prefixList[index - 1u]);
  }
  return s;
}

}  // namespace

namespace {

// A bound row's first selector step names the windows; rows not bound, or bound
// with no selector, name none.
bool FirstStepOfBoundRow(const std::string& handle, const std::string& syntax,
                         SelectorStep* step) {
  if (!CellIsOn(handle)) return false;
  const std::vector<SelectorStep> steps = ParseSelector(syntax);
  if (steps.empty()) return false;
  if (step) *step = steps.front();
  return true;
}

}  // namespace

bool WindowFamily(const ScriptGrid& grid, SelectorStep* step) {
  for (int32_t row = 1; row < grid.Rows(); ++row) {
    if (FirstStepOfBoundRow(grid.Text(row, kColHandle), grid.Text(row, kColSyntax), step)) return true;
  }
  return false;
}

bool WindowFamily(const std::vector<RowCells>& rows, SelectorStep* step) {
  for (const RowCells& cells : rows) {
    if (FirstStepOfBoundRow(cells[kColHandle], cells[kColSyntax], step)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- one window's run

// A run of one window plays its own rows: nothing plays in its place.
class PlaysHere final : public RunInstead, public FileRunInstead {
 public:
  bool PlayInstead(bool) override { return false; }
  bool PlayFileInstead(const std::vector<RowCells>&) override { return false; }
};

class WindowRuns::Run final : public PlayerView, public RowRunner {
 public:
  Run(WindowRuns& owner, Hwnd window, uint16_t index, uint16_t traceRun, const SelectorStep& family)
      : owner_(owner),
        window_(window),
        index_(index),
        traceRun_(traceRun),
        settings_(RunSettings(owner.settings_, index)),
        grid_(owner.grid_),
        clock_(owner.desktop_.clock),
        random_(owner.desktop_.random, owner.shared_),
        lockedProfiles_(owner.desktop_.profiles, owner.shared_),
        profiles_(lockedProfiles_, owner.desktop_.files),
        store_(profiles_, owner.store_.ProgramFolder()),
        desktop_{owner.desktop_.input, owner.desktop_.windows, owner.desktop_.messages,
                 owner.desktop_.pixels, owner.desktop_.hooks, owner.desktop_.processes,
                 profiles_, owner.desktop_.files, owner.desktop_.shell, owner.desktop_.network,
                 clock_, dialogs_, random_},
        pingGate_(desktop_, settings_),
        controller_(desktop_, settings_, grid_, *this, *this, pingGate_, playsHere_, &gate_),
        gate_(clock_),
        gatedInput_(desktop_.input, gate_),
        gatedMessages_(desktop_.messages, gate_),
        gatedCompanion_(owner.companion_, gate_),
        playerDesktop_{gatedInput_, desktop_.windows, gatedMessages_, desktop_.pixels,
                       desktop_.hooks, desktop_.processes, profiles_, desktop_.files,
                       desktop_.shell, desktop_.network, clock_, dialogs_, random_},
        runCompanion_(gatedCompanion_, playerDesktop_),
        focus_(targeting_, typer_),
        typer_(playerDesktop_, settings_, focus_),
        screen_(playerDesktop_, settings_, typer_),
        targeting_(desktop_, settings_),
        windowExecutor_(playerDesktop_, settings_, targeting_, typer_, runCompanion_, controller_),
        rowWindows_(targeting_, windowExecutor_),
        rows_(desktop_, settings_, store_, grid_, controller_, *this, owner.companion_, screen_,
              rowWindows_, nullptr),
        fileRunner_(desktop_, settings_, controller_, screen_, windowExecutor_, targeting_,
                    owner.companion_, playsHere_, nullptr) {
    controller_.quietNotice = [](const std::string&) {};
    controller_.SetRepeat(owner.controller_.RepeatCount(), owner.controller_.RepeatUnlimited());
    controller_.SetStartRow(owner.controller_.StartRow());
    targeting_.PinTopLevel(family, window);
    rows_.Player().desktopLock = &owner.lock_;
    // The copy is the run's own: no view hears of what its rows select.
    grid_.SetObserver(nullptr);
  }
  ~Run() override { gate_.ReleaseHeld(); }

  // On the run's own thread.
  void Body() {
    controller_.Run();
    // A Pause or Stop from the interface only set the state: the rest of the
    // command is done here, on the thread that owns the run.
    const RunState asked = asked_.load();
    if (asked == RunState::Stop || controller_.State() == RunState::Stop) {
      controller_.Stop();
      ended_ = true;
    } else if (asked == RunState::Pause) {
      controller_.Pause();
    }
    playing_ = false;
  }

  // On the run's own thread: a script file's rows, as the file player plays them.
  void FileBody(const std::vector<RowCells>& rows) {
    controller_.SetStopSignal(StopSignal::Run);
    int32_t number = 0;
    for (const RowCells& cells : rows) {
      if (!desktop_.windows.IsWindow(window_)) {
        WindowClosed(number + 1, cells[kColMouseEvent]);
        break;
      }
      const RowReport report = fileRunner_.PlayLine(cells, ++number);
      if (owner_.trace_) owner_.trace_->Add(report, traceRun_);
      if (controller_.Signal() == StopSignal::Stop) break;
    }
    gate_.ReleaseHeld();
    ended_ = true;
    playing_ = false;
  }

  // From the interface thread, while a file's run goes: only a Stop ends it.
  void StopFile() { controller_.SetStopSignal(StopSignal::Stop); }

  // From the interface thread, while the run's thread goes.
  void Interrupt(RunState to) {
    asked_ = to;
    controller_.Interrupt(to);
  }

  // Before the thread starts (again): the grid as it is now, and a fresh request.
  void Prepare() {
    grid_ = owner_.grid_;
    grid_.SetObserver(nullptr);
    asked_ = RunState::Run;
    playing_ = true;
  }

  WindowRunInfo Info() const {
    WindowRunInfo info;
    info.window = window_;
    info.index = index_;
    info.traceRun = traceRun_;
    info.playing = playing_.load();
    info.ended = ended_.load();
    info.windowClosed = closed_.load();
    info.state = controller_.State();
    if (!info.playing) {
      info.passCount = controller_.PassCount();
      info.startRow = controller_.StartRow();
    }
    return info;
  }
  bool Playing() const { return playing_.load(); }
  bool Ended() const { return ended_.load(); }
  void EndUnstarted() {
    playing_ = false;
    ended_ = true;
  }

  // PlayerView: nothing of the window is a run's to change.
  Hwnd MainWindow() override { return kNoWindow; }
  void SetCommandEnabled(Command, bool) override {}
  void SetStatusText(int, const std::u16string&) override {}
  void MinimizeToTray() override {}
  void RestoreFromTray() override {}

 private:
  // The run's rows: its trace column, and the end of the run when its window closes.
  bool ExecuteRow(int32_t row) override {
    if (!desktop_.windows.IsWindow(window_)) return WindowClosed(row, grid_.Text(row, kColMouseEvent));
    const bool done = rows_.ExecuteRow(row);
    RowReport report = rows_.LastReport();
    if (owner_.trace_) owner_.trace_->Add(report, traceRun_);
    if (report.NotDone() && !desktop_.windows.IsWindow(window_)) WindowClosed(0, "");
    return done;
  }

  // The run's window is gone: the row that was to play (none: 0) is not done, and
  // the run ends with a warning that says why.
  bool WindowClosed(int32_t row, const std::string& code) {
    if (row > 0 && owner_.trace_) {
      PlayedRow played;
      played.SetCode(code);
      RowReport report;
      report.row = row;
      report.action = static_cast<uint8_t>(played.action);
      report.dueUs = desktop_.clock.Microseconds();
      report.outcome = RowOutcome::Failed;
      report.reason = RowReason::WindowGone;
      report.window = window_;
      owner_.trace_->Add(report, traceRun_);
    }
    if (!closed_.exchange(true) && owner_.trace_) {
      owner_.trace_->Warn("window " + std::to_string(index_) + " of the run closed: its run ends (" +
                   HexHandle(window_) + ")",
                   traceRun_);
    }
    controller_.Interrupt(RunState::Stop);
    controller_.SetStopSignal(StopSignal::Stop);
    asked_ = RunState::Stop;
    return false;
  }

  static std::string HexHandle(Hwnd w) {
    static const char* digits = "0123456789ABCDEF";
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i, w >>= 4) s[size_t(i)] = digits[w & 15];
    return s;
  }

  WindowRuns& owner_;
  const Hwnd window_;
  const uint16_t index_;
  const uint16_t traceRun_;
  Settings settings_;
  ScriptGrid grid_;
  RunClock clock_;
  QuietDialogs dialogs_;
  LockedRandom random_;
  LockedProfiles lockedProfiles_;
  CachedProfiles profiles_;
  SettingsStore store_;
  Desktop desktop_;
  PlaysHere playsHere_;
  DesktopPingGate pingGate_;
  RunController controller_;
  ActionGate gate_;
  GatedInput gatedInput_;
  GatedMessages gatedMessages_;
  GatedCompanion gatedCompanion_;
  Desktop playerDesktop_;
  RunCompanion runCompanion_;
  // Before the typer, which takes it built; it keeps the typer and the
  // targeting for when it is used.
  TargetedRootFocus focus_;
  Typer typer_;
  ScreenExecutor screen_;
  WindowTargeting targeting_;
  WindowExecutor windowExecutor_;
  TargetedRowWindows rowWindows_;
  RowExecutor rows_;
  FileScriptRunner fileRunner_;

  std::atomic<RunState> asked_{RunState::Run};
  std::atomic<bool> playing_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> closed_{false};
};

// ---------------------------------------------------------------- the runs together

WindowRuns::WindowRuns(Desktop& desktop, const Settings& settings, const SettingsStore& store,
                       ScriptGrid& grid, RunController& controller, PlayerView& view,
                       CompanionLibrary& companion, Trace* trace)
    : desktop_(desktop),
      settings_(settings),
      store_(store),
      grid_(grid),
      controller_(controller),
      view_(view),
      companion_(companion),
      trace_(trace) {}

WindowRuns::~WindowRuns() {
  for (RunList* runs : {&runs_, &fileRuns_}) {
    for (auto& run : *runs) {
      if (!run->Playing()) continue;
      run->Interrupt(RunState::Stop);
      run->StopFile();
    }
  }
  if (threads) threads->JoinAll();
}

WindowRuns::RunList WindowRuns::Build(const SelectorStep& family, bool fileRun) {
  RunList runs;
  WindowTargeting targeting(desktop_, settings_);
  std::vector<Hwnd> windows = targeting.MatchingTopLevels(family);
  if (windows.size() > kMaxWindowRuns) {
    const std::string text = std::to_string(windows.size()) +
                             " windows match the script's first window; the first " +
                             std::to_string(kMaxWindowRuns) + " play";
    if (trace_) trace_->Warn(text);
    windows.resize(kMaxWindowRuns);
  }
  uint16_t index = 0;
  for (Hwnd w : windows) {
    const uint16_t traceRun = nextTraceRun_;
    nextTraceRun_ = nextTraceRun_ + 1 >= TraceEntry::kFileRun ? 2 : uint16_t(nextTraceRun_ + 1);
    ++index;
    if (trace_) trace_->NoteRunWindow(traceRun, w, index, fileRun);
    runs.push_back(std::make_unique<Run>(*this, w, index, traceRun, family));
  }
  return runs;
}

void WindowRuns::StartThreads(RunList& runs, const std::vector<RowCells>* fileRows) {
  // The library is bound here, once, before any run's thread may call it.
  companion_.Available();
  for (auto& run : runs) {
    if (run->Ended()) continue;
    run->Prepare();
    Run* r = run.get();
    const bool started = fileRows ? threads->Start([r, fileRows] { r->FileBody(*fileRows); })
                                  : threads->Start([r] { r->Body(); });
    if (!started) {
      if (trace_) trace_->Warn("a window's run could not get a thread of its own");
      r->EndUnstarted();
    }
  }
}

void WindowRuns::Watch(RunList& runs, bool fileRun) {
  bool passedOn = false;
  std::u16string shown;
  for (;;) {
    const std::u16string text = StatusOf(runs);
    if (text != shown) {
      view_.SetStatusText(2, text);
      shown = text;
    }
    if (PlayingOf(runs) == 0) break;
    const RunState state = controller_.State();
    const bool stop = fileRun ? controller_.Signal() == StopSignal::Stop : state != RunState::Run;
    if (stop && !passedOn) {
      for (auto& run : runs) {
        if (!run->Playing()) continue;
        if (fileRun) {
          run->StopFile();
        } else {
          run->Interrupt(state);
        }
      }
      passedOn = true;
    }
    desktop_.clock.Sleep(1);
    desktop_.clock.PumpMessages();
  }
  threads->JoinAll();
  view_.SetStatusText(2, StatusOf(runs));
}

bool WindowRuns::Applies() const {
  // Only rows bound to a window have a window of their own: in screen mode
  // (CONTROL_HANDLE 0) every row is a screen row, and one run plays them.
  return settings_.everyWindow && PlayModeFromSetting(settings_.controlHandle) == PlayMode::Window && threads;
}

bool WindowRuns::Play(bool resuming) {
  if (!Applies()) return false;
  // A Run nested in a pump of this one (a hotkey's script file that resumes the
  // grid): the outer runs have paused; this call plays them on.
  if (depth_ > 0) {
    for (auto& run : runs_) {
      if (run->Playing()) run->Interrupt(RunState::Pause);
    }
    threads->JoinAll();
  }
  const bool resume = resuming && !runs_.empty() &&
                      std::any_of(runs_.begin(), runs_.end(), [](const auto& r) { return !r->Ended(); });
  if (!resume) {
    runs_.clear();
    SelectorStep family;
    if (WindowFamily(grid_, &family)) runs_ = Build(family, false);
  }
  if (runs_.empty()) return false;
  ++depth_;
  StartThreads(runs_, nullptr);
  Watch(runs_, false);
  --depth_;
  return true;
}

bool WindowRuns::PlayFile(const std::vector<RowCells>& rows) {
  if (!Applies()) return false;
  SelectorStep family;
  if (!WindowFamily(rows, &family)) return false;
  // A grid run of several windows has paused for the file (a hotkey): its
  // threads are let go before the file's start.
  for (auto& run : runs_) {
    if (run->Playing()) run->Interrupt(RunState::Pause);
  }
  threads->JoinAll();
  RunList runs = Build(family, true);
  if (runs.empty()) return false;
  ++depth_;
  StartThreads(runs, &rows);
  Watch(runs, true);
  --depth_;
  fileRuns_ = std::move(runs);
  return true;
}

std::vector<WindowRunInfo> WindowRuns::Runs() const {
  std::vector<WindowRunInfo> infos;
  for (const auto& run : runs_) infos.push_back(run->Info());
  return infos;
}

std::vector<WindowRunInfo> WindowRuns::FileRuns() const {
  std::vector<WindowRunInfo> infos;
  for (const auto& run : fileRuns_) infos.push_back(run->Info());
  return infos;
}

size_t WindowRuns::PlayingOf(const RunList& runs) {
  return size_t(std::count_if(runs.begin(), runs.end(), [](const auto& r) { return r->Playing(); }));
}

size_t WindowRuns::EndedOf(const RunList& runs) {
  return size_t(std::count_if(runs.begin(), runs.end(), [](const auto& r) { return r->Ended(); }));
}

size_t WindowRuns::Playing() const { return PlayingOf(runs_); }
size_t WindowRuns::Ended() const { return EndedOf(runs_); }

std::u16string WindowRuns::StatusOf(const RunList& runs) const {
  return MultiRunStatusText(LanguageFromSetting(settings_.language), PlayingOf(runs), EndedOf(runs));
}

}  // namespace orvo
