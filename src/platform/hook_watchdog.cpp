#include "platform/hook_watchdog.h"

namespace orvo {

void HookWatchdog::Installed(uint32_t nowMs, uint32_t lastInputMs) {
  (void)nowMs;
  checkedSeen_ = seen_;
  checkedInput_ = lastInputMs;
  doubt_ = false;
  doubtLate_ = false;
  probing_ = false;
  probeSeen_ = false;
  broken_ = false;
}

void HookWatchdog::InstallFailed(uint32_t nowMs) {
  broken_ = true;
  brokenMs_ = nowMs;
}

const char* HookWatchdog::Reinstalled(bool keyboard, bool ok, uint32_t nowMs, uint32_t lastInputMs) {
  if (ok) {
    Installed(nowMs, lastInputMs);
    failureSaid_ = false;
    return HookReinstalledWarning(keyboard, lastDoubtLate_);
  }
  InstallFailed(nowMs);
  if (failureSaid_) return nullptr;
  failureSaid_ = true;
  return HookReinstallFailedWarning(keyboard);
}

HookWatchdog::Event HookWatchdog::Seen(uint32_t extraInfo, uint32_t eventMs, uint32_t enteredMs) {
  // Any event proves the hook was still called, another ORVO's probe too.
  ++seen_;
  if (AtLeast(enteredMs, eventMs, kLateMs)) {
    doubt_ = true;
    doubtLate_ = true;
  }
  if (!IsHookProbeMark(extraInfo)) return Event::Input;
  if (extraInfo != ownMark_) return Event::OtherProbe;
  probeSeen_ = true;
  probeLate_ = AtLeast(enteredMs, eventMs, kLateMs);
  return Event::OwnProbe;
}

HookWatchdog::Action HookWatchdog::Check(uint32_t nowMs, uint32_t lastInputMs) {
  if (broken_) return AtLeast(nowMs, brokenMs_, kProbeEveryMs) ? Action::Reinstall : Action::None;
  if (probing_) {
    if (!probeSeen_ && !AtLeast(nowMs, probeMs_, kAnswerMs)) return Action::None;
    probing_ = false;
    const bool gone = !probeSeen_;
    lastDoubtLate_ = doubtLate_;
    // A probe answered late leaves the doubt: that very call may have been
    // the one the system gave up on.
    doubt_ = !gone && probeLate_;
    doubtLate_ = doubt_;
    if (gone) {
      // An unseen probe went on to the programs and counts as input; the
      // reinstalled hook starts from here.
      checkedSeen_ = seen_;
      checkedInput_ = lastInputMs;
      return Action::Reinstall;
    }
  }
  // The system took input since the last check and the hook saw nothing.
  if (lastInputMs != checkedInput_ && seen_ == checkedSeen_) doubt_ = true;
  checkedInput_ = lastInputMs;
  checkedSeen_ = seen_;
  if (!doubt_) return Action::None;
  // Never in the middle of the user's input.
  if (!AtLeast(nowMs, lastInputMs, kQuietMs)) return Action::None;
  if (probedBefore_ && !AtLeast(nowMs, probeMs_, kProbeEveryMs)) return Action::None;
  probing_ = true;
  probeSeen_ = false;
  probeLate_ = false;
  probedBefore_ = true;
  probeMs_ = nowMs;
  return Action::Probe;
}

const char* HookReinstalledWarning(bool keyboard, bool late) {
  if (keyboard) {
    return late ? "the keyboard hook had stopped receiving input after it answered late; it is installed again"
                : "the keyboard hook had stopped receiving input; it is installed again";
  }
  return late ? "the mouse hook had stopped receiving input after it answered late; it is installed again"
              : "the mouse hook had stopped receiving input; it is installed again";
}

const char* HookReinstallFailedWarning(bool keyboard) {
  return keyboard ? "the keyboard hook had stopped receiving input and could not be installed again: "
                    "the hotkeys and the recorder miss keys until it is"
                  : "the mouse hook had stopped receiving input and could not be installed again: "
                    "the recorder misses clicks until it is";
}

}  // namespace orvo
