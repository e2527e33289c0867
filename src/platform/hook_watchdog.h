// Keeps a low-level hook alive. Windows removes a low-level hook that answers
// late (LowLevelHooksTimeout) without a word to its program; the hotkeys and the
// recorder would then stop in the middle of a long run. The watchdog of each
// hook decides when to test it with a probe (an input event carrying ORVO's mark
// in dwExtraInfo, which the hook must see and which goes no further) and when to
// install it again. Both desktops (Win32 and the simulated one) drive it from the
// thread of their hooks.
//
// A hook can only be dropped when it was called for an event, so a probe is sent
// only when there is a reason to doubt the hook: it was entered late, or the
// system took input that the hook did not see. A desktop without input gets no
// probe: injected input counts as the user's, and a probe a second would keep
// the screen saver and the lock from ever starting.
#pragma once
#include <cstdint>

namespace orvo {

// The mark of a probe in an event's extra information: "OR" and the low half of
// the process id, so that two ORVOs each eat only their own probes.
constexpr uint32_t kHookProbeFamily = 0x4F520000u;
constexpr uint32_t HookProbeMark(uint32_t processId) { return kHookProbeFamily | (processId & 0xFFFFu); }
constexpr bool IsHookProbeMark(uint32_t extraInfo) { return (extraInfo & 0xFFFF0000u) == kHookProbeFamily; }

// The keyboard probe releases this key: unassigned, never down, so a probe that
// reaches a program (our hook being gone) presses and releases nothing. The
// mouse probe is a move by zero pixels.
constexpr uint8_t kHookProbeKey = 0xE8;

class HookWatchdog {
 public:
  static constexpr uint32_t kCheckEveryMs = 25;    // the hook thread's timer
  static constexpr uint32_t kProbeEveryMs = 1000;  // at most one probe a second
  static constexpr uint32_t kQuietMs = 200;        // no input for this long before a probe
  static constexpr uint32_t kAnswerMs = 50;        // a probe unseen by then: the hook is gone
  // A hook procedure entered this long after its event's time stamp may have
  // kept the system waiting past its time-out (300 ms on a stock Windows).
  static constexpr uint32_t kLateMs = 100;

  enum class Action { None, Probe, Reinstall };
  // What an event the hook procedure saw is.
  enum class Event {
    Input,       // for the subscribers, and passed on
    OwnProbe,    // ours: eaten, no program and no subscriber gets it
    OtherProbe,  // another ORVO's: passed on, to no subscriber
  };

  explicit HookWatchdog(uint32_t ownMark) : ownMark_(ownMark) {}

  // The hook was installed (again); times are GetTickCount milliseconds, the
  // system's last input as GetLastInputInfo gives it.
  void Installed(uint32_t nowMs, uint32_t lastInputMs);
  // In the hook procedure, for each event: its extra information, its time
  // stamp and the tick at which the procedure was entered.
  Event Seen(uint32_t extraInfo, uint32_t eventMs, uint32_t enteredMs);
  // On the hook thread's timer: what to do now. After a Reinstall the caller
  // installs the hook and calls Installed.
  Action Check(uint32_t nowMs, uint32_t lastInputMs);

  // The hook could not be installed again: Check asks again a second later.
  void InstallFailed(uint32_t nowMs);
  // After a Reinstall: whether the hook is in again. Gives the trace's line, or
  // null when it has nothing new to say (a failure is said once, until the hook
  // is in again).
  const char* Reinstalled(bool keyboard, bool ok, uint32_t nowMs, uint32_t lastInputMs);

 private:
  static bool AtLeast(uint32_t later, uint32_t earlier, uint32_t ms) {
    return static_cast<int32_t>(later - earlier) >= static_cast<int32_t>(ms);
  }

  uint32_t ownMark_;
  uint32_t seen_ = 0;          // events the hook saw, probes included
  uint32_t checkedSeen_ = 0;   // seen_ at the previous check
  uint32_t checkedInput_ = 0;  // the system's last input at the previous check
  bool doubt_ = false;
  bool doubtLate_ = false;
  bool lastDoubtLate_ = false;
  bool probing_ = false;
  bool probeSeen_ = false;
  bool probeLate_ = false;
  bool probedBefore_ = false;
  uint32_t probeMs_ = 0;
  bool broken_ = false;  // gone, and the last install failed
  bool failureSaid_ = false;
  uint32_t brokenMs_ = 0;
};

// The trace's lines: a hook found gone and installed again, or not.
const char* HookReinstalledWarning(bool keyboard, bool late);
const char* HookReinstallFailedWarning(bool keyboard);

}  // namespace orvo
