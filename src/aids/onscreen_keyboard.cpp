#include "aids/onscreen_keyboard.h"

#include "keyboard/key_names.h"
#include "platform/win_constants.h"

namespace orvo {

void OnScreenKeyboard::Open(Hwnd own) {
  own_ = own;
  shift_ = ctrl_ = alt_ = false;
  label_.clear();
  key_.clear();
}

void OnScreenKeyboard::Timer() {
  const Hwnd f = desktop_.windows.GetForegroundWindow();
  if (desktop_.windows.IsWindow(f) && f != own_ && f != target_) target_ = f;
}

bool OnScreenKeyboard::MouseMove(int x, int y) {
  const auto hit = HitKey(OnScreenKeyGrid(), x, y, shift_);
  label_ = hit ? hit->label : std::string();
  key_ = hit ? hit->piece : std::string();
  return hit.has_value();
}

void OnScreenKeyboard::MouseDown() {
  if (key_.empty()) return;
  if (key_ == "{LSHIFT}" || key_ == "{RSHIFT}") {
    shift_ = !shift_;
    return;
  }
  if (key_ == "{LCTRL}" || key_ == "{RCTRL}") {
    ctrl_ = !ctrl_;
    return;
  }
  if (key_ == "{LALT}" || key_ == "{RALT}") {
    alt_ = !alt_;
    return;
  }
  if (target_ == kNoWindow) return;
  targeting_.FocusRootAndType(target_, "", typer_);
  if (ctrl_) SendKey(desktop_, win::VK_LCONTROL, false);
  if (alt_) SendKey(desktop_, win::VK_LMENU, false);
  typer_.TapKey(key_);
  if (alt_) SendKey(desktop_, win::VK_LMENU, true);
  if (ctrl_) SendKey(desktop_, win::VK_LCONTROL, true);
  alt_ = shift_ = ctrl_ = false;
  // The keyboard is not brought back to the front here: a window reads its key
  // events from the input queue only when it gets to them, and a keyboard in
  // front by then would take the key-ups, leaving the keys held down in the
  // target. The keyboard stays on top and is clicked without being activated.
}

void OnScreenKeyboard::MouseUp() {
  if (!key_.empty() && desktop_.windows.IsWindow(target_)) {
    desktop_.windows.SetForegroundWindow(target_);
  }
}

}  // namespace orvo
