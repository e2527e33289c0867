// The SendKeys engine: turns a text in the SendKeys notation into keyboard input.
// With no window it is screen input (keybd_event) for the focused window. With a
// window the keys are posted to it, and the input threads are attached for the
// call so that the keyboard state array the engine sets is the one the target
// reads its modifiers from.
//
// Everything here is allocation-free, so the DLL's exports cannot fail on memory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "orvolib/library_platform.h"
#include "orvolib/precise_delay.h"
#include "orvolib/sendkeys_parser.h"
#include "orvolib/sendkeys_tables.h"
#include "platform/win_constants.h"

namespace orvo::orvolib {

// What outlives a call: the dead keys, and the threads of the call's attachment.
struct SendKeysProcessState {
  DeadKeyTable deadKeys;
  uint32_t foregroundThread = 0;
  uint32_t targetThread = 0;
};

using ModifierFlags = uint32_t;
namespace modifier {
constexpr ModifierFlags kAltOnce = 0x001;
constexpr ModifierFlags kShiftOnce = 0x002;
constexpr ModifierFlags kCtrlOnce = 0x004;
constexpr ModifierFlags kLWinOnce = 0x008;
constexpr ModifierFlags kAltHeld = 0x010;
constexpr ModifierFlags kShiftHeld = 0x020;
constexpr ModifierFlags kCtrlHeld = 0x040;
constexpr ModifierFlags kLWinHeld = 0x080;
constexpr ModifierFlags kRWinHeld = 0x100;
constexpr ModifierFlags kHeldBits = 0x1F0;
}  // namespace modifier

class SendKeysEngine {
 public:
  static constexpr int32_t kKeyDelayMs = 5;      // after a key-up, a release, a toggle
  static constexpr int32_t kKeyDownDelayMs = 1;  // between down and up, after a press

  // Set-up: scan codes of the modifiers, and the dead keys this layout can type.
  SendKeysEngine(LibraryPlatform& platform, SendKeysProcessState& state, Hwnd window)
      : p_(platform),
        state_(state),
        window_(window),
        lastWaitEndUs_(platform.CounterMicroseconds()) {
    scanCtrl_ = Scan(win::VK_CONTROL);
    scanAlt_ = Scan(win::VK_MENU);
    scanShift_ = Scan(win::VK_SHIFT);
    scanLWin_ = Scan(win::VK_LWIN);
    UpdateDeadKeys();
  }

  // The whole call, from the attachment to the detachment.
  void Send(std::string_view text) {
    lastWaitEndUs_ = p_.CounterMicroseconds();
    if (window_ != kNoWindow) AttachThreads();
    const bool capsWasOn = SetToggleKey(win::VK_CAPITAL, false);
    SendKeysParser parser(text);
    SendKeysToken token;
    while (parser.Next(&token)) {
      switch (token.kind) {
        case SendKeysToken::Kind::OneShot:
          modifiers_ |= OneShotOf(token.character);
          break;
        case SendKeysToken::Kind::KeyName:
          HandleKeyName(token.name, token.argument);
          ClearOneShots();
          break;
        case SendKeysToken::Kind::Character:
          SendCharacter(token.character, 1);
          ClearOneShots();
          break;
      }
    }
    RestoreCapsLock(capsWasOn);
    if (window_ != kNoWindow) DetachThreads();
  }

  // The end of the Caps Lock guard. A Caps Lock that the text left held down does
  // not toggle when it is pressed again, so it is let go first.
  void RestoreCapsLock(bool wasOn) {
    if (IsKeyDown(win::VK_CAPITAL)) {
      SendKeyUp(win::VK_CAPITAL, false);
      Delay(kKeyDelayMs);
    }
    SetToggleKey(win::VK_CAPITAL, wasOn);
  }

  ModifierFlags Modifiers() const { return modifiers_; }

  // Handles the text between braces: a name and its argument.
  void HandleKeyName(std::string_view name, std::string_view argument) {
    const KeyArgument arg = ParseKeyArgument(argument);
    const SendKeysName* entry = FindSendKeysName(name);
    if (entry == nullptr) {
      HandleUnknownName(name, arg);
    } else if (entry->special == SpecialKey::None) {
      HandleOrdinaryName(entry->vk, arg);
    } else {
      HandleSpecialName(entry->special, arg, argument);
    }
  }

  // Types one character n times, with the modifiers the layout asks for.
  void SendCharacter(char c, int32_t n) {
    if (c == '\0') return;  // the empty name "{}": nothing to type
    const int16_t k = KeyScan(c);
    if (k == -1) {
      SendUntypeable(c);
      return;
    }
    PrepareModifiers(k);
    PressModifiers();
    const uint8_t vk = uint8_t(k & 0xFF);
    for (int32_t i = 0; i < n; ++i) SendKeyTap(vk, false);
    ReleaseModifiers();
  }

  // Taps a virtual key n times with the one-shot modifiers.
  void SendVirtualKey(uint8_t vk, int32_t n) {
    PrepareModifiers(0);
    PressModifiers();
    for (int32_t i = 0; i < n; ++i) SendKeyTap(vk, false);
    ReleaseModifiers();
  }

  void PrepareModifiers(int16_t keyScan) {
    using namespace modifier;
    const uint8_t wants = uint8_t(uint16_t(keyScan) >> 8);
    if (wants & 0x01) modifiers_ |= kShiftOnce;
    if (wants & 0x02) modifiers_ |= kCtrlOnce;
    if (wants & 0x04) modifiers_ |= kAltOnce;
    // A modifier the text holds is down already.
    if (Held(kAltHeld)) modifiers_ &= ~kAltOnce;
    if (Held(kShiftHeld)) modifiers_ &= ~kShiftOnce;
    if (Held(kCtrlHeld)) modifiers_ &= ~kCtrlOnce;
    if (Held(kLWinHeld)) modifiers_ &= ~kLWinOnce;

    if (window_ != kNoWindow) {
      uint8_t keys[256];
      p_.GetKeyboardState(keys);
      if (!Held(kCtrlHeld)) keys[win::VK_CONTROL] = 0;
      if (!Held(kAltHeld)) keys[win::VK_MENU] = 0;
      if (!Held(kShiftHeld)) keys[win::VK_SHIFT] = 0;
      if (!Held(kLWinHeld)) keys[win::VK_LWIN] = 0;
      p_.SetKeyboardState(keys);
      return;
    }
    // A modifier the user holds physically is let go, so it does not change the key.
    const struct { uint8_t vk; ModifierFlags held; } keys[] = {
        {win::VK_CONTROL, kCtrlHeld}, {win::VK_MENU, kAltHeld},
        {win::VK_SHIFT, kShiftHeld}, {win::VK_LWIN, kLWinHeld}};
    for (const auto& k : keys) {
      if (IsKeyDown(k.vk) && !Held(k.held)) {
        SendKeyUp(k.vk, false);
        Delay(kKeyDelayMs);
      }
    }
  }

  void PressModifiers() {
    using namespace modifier;
    if (window_ == kNoWindow) {
      if (Once(kLWinOnce)) p_.KeybdEvent(win::VK_LWIN, scanLWin_, 0);
      if (Once(kShiftOnce)) p_.KeybdEvent(win::VK_SHIFT, scanShift_, 0);
      if (Once(kCtrlOnce)) p_.KeybdEvent(win::VK_CONTROL, scanCtrl_, 0);
      if (Once(kAltOnce)) p_.KeybdEvent(win::VK_MENU, scanAlt_, 0);
      Delay(kKeyDownDelayMs);
      return;
    }
    uint8_t keys[256];
    p_.GetKeyboardState(keys);
    if (Once(kLWinOnce)) keys[win::VK_LWIN] |= 0x80;
    if (Once(kShiftOnce)) keys[win::VK_SHIFT] |= 0x80;
    if (Once(kCtrlOnce)) keys[win::VK_CONTROL] |= 0x80;
    if (Once(kAltOnce)) keys[win::VK_MENU] |= 0x80;
    p_.SetKeyboardState(keys);
    if (Once(kLWinOnce)) Post(win::WM_KEYDOWN, win::VK_LWIN, Down(scanLWin_));
    if (Once(kShiftOnce)) Post(win::WM_KEYDOWN, win::VK_SHIFT, Down(scanShift_));
    if (Once(kCtrlOnce)) Post(win::WM_KEYDOWN, win::VK_CONTROL, Down(scanCtrl_));
    if (Once(kAltOnce)) {
      if (Once(kCtrlOnce)) {
        Post(win::WM_KEYDOWN, win::VK_MENU, Down(scanAlt_));
      } else {
        Post(win::WM_SYSKEYDOWN, win::VK_MENU, Down(scanAlt_) | kContextBit);
      }
    }
    Delay(kKeyDownDelayMs);
  }

  void ReleaseModifiers() {
    using namespace modifier;
    if (window_ == kNoWindow) {
      if (Once(kAltOnce)) p_.KeybdEvent(win::VK_MENU, scanAlt_, win::KEYEVENTF_KEYUP);
      if (Once(kCtrlOnce)) p_.KeybdEvent(win::VK_CONTROL, scanCtrl_, win::KEYEVENTF_KEYUP);
      if (Once(kShiftOnce)) p_.KeybdEvent(win::VK_SHIFT, scanShift_, win::KEYEVENTF_KEYUP);
      if (Once(kLWinOnce)) p_.KeybdEvent(win::VK_LWIN, scanLWin_, win::KEYEVENTF_KEYUP);
      Delay(kKeyDelayMs);
      return;
    }
    uint8_t keys[256];
    p_.GetKeyboardState(keys);
    if (Once(kAltOnce)) {
      if (Once(kCtrlOnce)) {
        Post(win::WM_KEYUP, win::VK_MENU, Up(scanAlt_));
      } else {
        Post(win::WM_SYSKEYUP, win::VK_MENU, Up(scanAlt_) | kContextBit);
      }
    }
    if (Once(kCtrlOnce)) Post(win::WM_KEYUP, win::VK_CONTROL, Up(scanCtrl_));
    if (Once(kShiftOnce)) Post(win::WM_KEYUP, win::VK_SHIFT, Up(scanShift_));
    if (Once(kLWinOnce)) Post(win::WM_KEYUP, win::VK_LWIN, Up(scanLWin_));
    // Cleared rather than flipped: a bit that something else cleared meanwhile
    // must not come back as a stuck modifier.
    if (Once(kAltOnce)) keys[win::VK_MENU] &= 0x7F;
    if (Once(kCtrlOnce)) keys[win::VK_CONTROL] &= 0x7F;
    if (Once(kShiftOnce)) keys[win::VK_SHIFT] &= 0x7F;
    if (Once(kLWinOnce)) keys[win::VK_LWIN] &= 0x7F;
    p_.SetKeyboardState(keys);
    Delay(kKeyDelayMs);
  }

  void SendKeyDown(uint8_t vk, bool extended) { SendKey(vk, extended, false); }
  void SendKeyUp(uint8_t vk, bool extended) { SendKey(vk, extended, true); }

  void SendKeyTap(uint8_t vk, bool extended) {
    SendKeyDown(vk, extended);
    Delay(kKeyDownDelayMs);
    SendKeyUp(vk, extended);
    Delay(kKeyDelayMs);
  }

  // Toggles are always screen input. Gives the state before.
  bool SetToggleKey(uint8_t vk, bool wanted) {
    const bool on = (p_.GetKeyState(vk) & 1) != 0;
    if (on == wanted) return on;
    const uint8_t scan = Scan(vk);
    p_.KeybdEvent(vk, scan, 0);
    Delay(kKeyDownDelayMs);
    p_.KeybdEvent(vk, scan, win::KEYEVENTF_KEYUP);
    Delay(kKeyDelayMs);
    return on;
  }

 private:
  static constexpr uint32_t kExtendedBit = 0x01000000;
  static constexpr uint32_t kContextBit = 0x20000000;  // Alt is down
  static constexpr uint32_t kUpBits = 0xC0000001;      // previous state and transition, repeat 1

  static uint32_t Down(uint8_t scan) { return (uint32_t(scan) << 16) | 1; }
  static uint32_t Up(uint8_t scan) { return (uint32_t(scan) << 16) | kUpBits; }

  static ModifierFlags OneShotOf(char mark) {
    switch (mark) {
      case '!': return modifier::kAltOnce;
      case '+': return modifier::kShiftOnce;
      case '^': return modifier::kCtrlOnce;
      default: return modifier::kLWinOnce;  // '#'
    }
  }

  // The fixed delays set the cadence: each counts from the end of the previous
  // wait, so the work between two waits (layout look-ups, the state array,
  // posting) lies inside the next wait instead of adding to it. Where that work
  // costs nothing, this is a plain wait after each step.
  void Delay(int32_t ms) {
    PreciseDelayFrom(p_, lastWaitEndUs_, ms);
    lastWaitEndUs_ = p_.CounterMicroseconds();
  }

  bool Held(ModifierFlags bit) const { return (modifiers_ & bit) != 0; }
  bool Once(ModifierFlags bit) const { return (modifiers_ & bit) != 0; }
  void ClearOneShots() { modifiers_ &= modifier::kHeldBits; }

  // VkKeyScanA, asked once a character per call: the layout is read once at
  // set-up, and the call is slow on some systems (over a millisecond under Wine
  // when emulated), which would eat into the typing speed.
  int16_t KeyScan(char c) {
    const uint8_t i = uint8_t(c);
    if (!keyScanKnown_[i]) {
      keyScan_[i] = p_.VkKeyScan(c);
      keyScanKnown_[i] = true;
    }
    return keyScan_[i];
  }

  uint8_t Scan(uint8_t vk) { return uint8_t(p_.MapVirtualKey(vk, win::MAPVK_VK_TO_VSC) & 0xFF); }

  bool IsKeyDown(uint8_t vk) {
    return p_.GetAsyncKeyState(vk) < 0 || (uint16_t(p_.GetKeyState(vk)) & 0x8000) != 0;
  }

  void Post(uint32_t message, uint8_t vk, uint32_t lParam) {
    p_.PostMessageA(window_, message, vk, int32_t(lParam));
  }

  // Lock keys are never posted: their state lives in the system, not the window.
  static bool IsLockKey(uint8_t vk) { return vk == 20 || vk == 144 || vk == 145; }

  void SendKey(uint8_t vk, bool extended, bool up) {
    using namespace modifier;
    const uint8_t scan = Scan(vk);
    const bool x = extended || IsExtendedKey(vk);
    if (window_ != kNoWindow && !IsLockKey(vk)) {
      uint32_t lParam = up ? Up(scan) : Down(scan);
      if (x) lParam |= kExtendedBit;
      const bool system = Once(kAltOnce) && !Once(kCtrlOnce);
      if (system) lParam |= kContextBit;
      const uint32_t message = system ? (up ? win::WM_SYSKEYUP : win::WM_SYSKEYDOWN)
                                      : (up ? win::WM_KEYUP : win::WM_KEYDOWN);
      Post(message, vk, lParam);
      return;
    }
    uint32_t flags = x ? win::KEYEVENTF_EXTENDEDKEY : 0;
    if (up) flags |= win::KEYEVENTF_KEYUP;
    p_.KeybdEvent(vk, scan, flags);
  }

  void UpdateDeadKeys() {
    const std::string layout = p_.KeyboardLayoutName();
    const std::string_view l =
        std::string_view(layout).substr(layout.size() >= 2 ? layout.size() - 2 : 0);
    char* keys = state_.deadKeys.keys;
    for (int i = 1; i <= 7; ++i) {
      if (keys[i] == ' ') continue;
      // English layouts type these characters as plain keys, not dead keys.
      if (l == "09" || KeyScan(keys[i]) == -1) keys[i] = ' ';
    }
    if (l == "07") {
      keys[4] = ' ';
    } else if (l == "10") {
      keys[3] = ' ';
    }
  }

  void AttachThreads() {
    const uint32_t c = p_.CurrentThreadId();
    state_.foregroundThread = p_.WindowThread(p_.GetForegroundWindow());
    state_.targetThread = p_.WindowThread(window_);
    p_.AttachThreadInput(c, state_.foregroundThread, true);
    p_.AttachThreadInput(state_.foregroundThread, state_.targetThread, true);
    p_.AttachThreadInput(c, state_.targetThread, true);
  }

  void DetachThreads() {
    const uint32_t c = p_.CurrentThreadId();
    p_.AttachThreadInput(c, state_.targetThread, false);
    p_.AttachThreadInput(state_.foregroundThread, state_.targetThread, false);
    p_.AttachThreadInput(c, state_.foregroundThread, false);
  }

  void HandleUnknownName(std::string_view name, const KeyArgument& arg) {
    const char first = name.empty() ? '\0' : name.front();
    switch (arg.form) {
      case KeyForm::Down:
      case KeyForm::Up: {
        if (first == '\0') return;
        const int16_t k = KeyScan(first);
        if (k == -1) return;  // no key types it: there is nothing to hold down
        if (arg.form == KeyForm::Down) {
          SendKeyDown(uint8_t(k & 0xFF), false);
        } else {
          SendKeyUp(uint8_t(k & 0xFF), false);
        }
        return;
      }
      case KeyForm::On:
      case KeyForm::Off:
        SendCharacter(first, 1);
        return;
      case KeyForm::Count:
        SendCharacter(first, arg.count);
        return;
    }
  }

  void HandleOrdinaryName(uint8_t vk, const KeyArgument& arg) {
    switch (arg.form) {
      case KeyForm::Down: SendKeyDown(vk, false); return;
      case KeyForm::Up: SendKeyUp(vk, false); return;
      case KeyForm::On: SetToggleKey(vk, true); return;
      case KeyForm::Off: SetToggleKey(vk, false); return;
      case KeyForm::Count: SendVirtualKey(vk, arg.count); return;
    }
  }

  // The held-modifier names: only a change of state sends anything.
  void HoldModifier(ModifierFlags held, uint8_t vk, bool down) {
    if (Held(held) == down) return;
    if (down) {
      modifiers_ |= held;
      SendKeyDown(vk, false);
    } else {
      modifiers_ &= ~held;
      SendKeyUp(vk, false);
    }
  }

  void HandleSpecialName(SpecialKey special, const KeyArgument& arg, std::string_view argument) {
    using namespace modifier;
    switch (special) {
      case SpecialKey::None:
        return;
      case SpecialKey::Alt:
        if (Held(kAltHeld)) return;
        modifiers_ |= kAltOnce;
        if (arg.form == KeyForm::Down) {
          SendKeyDown(win::VK_MENU, false);
        } else if (arg.form == KeyForm::Up) {
          SendKeyUp(win::VK_MENU, false);
        } else {
          SendKeyTap(win::VK_MENU, false);
        }
        return;
      case SpecialKey::NumpadEnter:
        if (arg.form == KeyForm::Down) {
          SendKeyDown(win::VK_RETURN, false);
        } else if (arg.form == KeyForm::Up) {
          SendKeyUp(win::VK_RETURN, false);
        } else {
          SendKeyTap(win::VK_RETURN, true);
        }
        return;
      case SpecialKey::CtrlDown: HoldModifier(kCtrlHeld, win::VK_CONTROL, true); return;
      case SpecialKey::CtrlUp: HoldModifier(kCtrlHeld, win::VK_CONTROL, false); return;
      case SpecialKey::ShiftDown: HoldModifier(kShiftHeld, win::VK_SHIFT, true); return;
      case SpecialKey::ShiftUp: HoldModifier(kShiftHeld, win::VK_SHIFT, false); return;
      case SpecialKey::LWinDown: HoldModifier(kLWinHeld, win::VK_LWIN, true); return;
      case SpecialKey::LWinUp: HoldModifier(kLWinHeld, win::VK_LWIN, false); return;
      case SpecialKey::RWinDown: HoldModifier(kRWinHeld, kVkRWin, true); return;
      case SpecialKey::RWinUp: HoldModifier(kRWinHeld, kVkRWin, false); return;
      case SpecialKey::AltDown:
        if (Held(kAltHeld)) return;
        modifiers_ |= kAltHeld | kAltOnce;
        SendKeyDown(win::VK_MENU, false);
        return;
      case SpecialKey::AltUp:
        if (!Held(kAltHeld)) return;
        modifiers_ = (modifiers_ & ~kAltHeld) | kAltOnce;
        SendKeyUp(win::VK_MENU, false);
        return;
      case SpecialKey::Asc:
        SendAltCode(argument);
        return;
    }
  }

  // Alt with keypad digits. Only digits have keypad keys: any other character of
  // the argument is skipped rather than sent as some unrelated key.
  void SendAltCode(std::string_view digits) {
    const bool altHeld = Held(modifier::kAltHeld);
    if (!altHeld) {
      p_.KeybdEvent(win::VK_MENU, scanAlt_, 0);
      Delay(kKeyDownDelayMs);
    }
    for (char c : digits) {
      if (c < '0' || c > '9') continue;
      SendKeyTap(uint8_t(c + 48), false);  // '0' + 48 is VK_NUMPAD0
    }
    if (!altHeld) {
      p_.KeybdEvent(win::VK_MENU, scanAlt_, win::KEYEVENTF_KEYUP);
      Delay(kKeyDelayMs);
    }
  }

  // The code as decimal digits, behind an optional leading "0" (which selects the
  // ANSI code page; without it the OEM code page).
  void SendAltCodeOf(uint32_t code, bool ansi) {
    char digits[8];
    int n = 0;
    if (ansi) digits[n++] = '0';
    char reversed[4];
    int r = 0;
    do {
      reversed[r++] = char('0' + code % 10);
      code /= 10;
    } while (code != 0 && r < 4);
    while (r > 0) digits[n++] = reversed[--r];
    SendAltCode(std::string_view(digits, size_t(n)));
  }

  // A character the layout has no key for: a dead key and a base letter where the
  // layout has that dead key, else Alt with the keypad digits of its code.
  void SendUntypeable(char c) {
    const uint8_t code = uint8_t(c);
    if (code < 128) {
      SendAltCodeOf(code, true);
      return;
    }
    const uint8_t entry = kAccentTable.entries[code - 128];
    if (entry >= 128) {
      SendAltCodeOf(entry, true);
      return;
    }
    if (entry < 32) {
      // The few entries below 32 are OEM codes (21 is the section sign in the OEM
      // code pages); with a leading 0 they would be ANSI control characters.
      SendAltCodeOf(entry, false);
      return;
    }
    const char deadKey = state_.deadKeys.keys[entry / 16];
    if (deadKey == ' ') {
      SendAltCodeOf(code, true);
      return;
    }
    SendCharacter(deadKey, 1);
    ClearOneShots();
    SendCharacter(kBaseLetters[entry % 16], 1);
    ClearOneShots();
  }

  static constexpr uint8_t kVkRWin = 0x5C;

  LibraryPlatform& p_;
  SendKeysProcessState& state_;
  Hwnd window_;
  ModifierFlags modifiers_ = 0;
  uint8_t scanCtrl_ = 0, scanAlt_ = 0, scanShift_ = 0, scanLWin_ = 0;
  uint64_t lastWaitEndUs_;
  int16_t keyScan_[256] = {};
  bool keyScanKnown_[256] = {};
};

// The body of Orvo_SendKeys. A null text or a handle that is no window sends
// nothing. Always 1.
inline int32_t OrvoSendKeys(LibraryPlatform& platform, SendKeysProcessState& state,
                            const char* text, Hwnd window) {
  if (text == nullptr) return 1;
  if (window != kNoWindow && !platform.IsWindow(window)) return 1;
  SendKeysEngine engine(platform, state, window);
  engine.Send(std::string_view(text));
  return 1;
}

}  // namespace orvo::orvolib
