// The on-screen keyboard's rules: the key under the pointer, the sticky Shift,
// Ctrl and Alt toggles, the window that receives the keys, and the typing of a
// clicked key into it. Lives as long as the main window, so the target window is
// remembered from one opening to the next.
#pragma once
#include <string>

#include "keyboard/key_areas.h"
#include "keyboard/typing.h"
#include "platform/desktop.h"
#include "targeting/window_targeting.h"

namespace orvo {

class OnScreenKeyboard {
 public:
  OnScreenKeyboard(Desktop& desktop, WindowTargeting& targeting, Typer& typer)
      : desktop_(desktop), targeting_(targeting), typer_(typer) {}

  // A new opening: the toggles start cleared; own is the keyboard's window.
  void Open(Hwnd own);
  // Every 100 ms: the window in front becomes the target unless it is the keyboard.
  void Timer();
  // The pointer at a point of the picture (twips). True over a key.
  bool MouseMove(int x, int y);
  // A press on the picture: a toggle key flips its toggle; any other key is typed
  // into the target, brought to the front, with the held modifiers, then every
  // toggle clears. The target stays in front.
  void MouseDown();
  // The release: the target comes to the front again.
  void MouseUp();

  bool Shift() const { return shift_; }
  bool Ctrl() const { return ctrl_; }
  bool Alt() const { return alt_; }
  // Panel 4: the label of the key under the pointer.
  const std::string& Label() const { return label_; }
  // sKey: the piece of the key under the pointer.
  const std::string& Key() const { return key_; }
  Hwnd Target() const { return target_; }

 private:
  Desktop& desktop_;
  WindowTargeting& targeting_;
  Typer& typer_;
  Hwnd own_ = kNoWindow;
  Hwnd target_ = kNoWindow;  // OnScreenTarget
  bool shift_ = false, ctrl_ = false, alt_ = false;
  std::string label_;
  std::string key_;
};

}  // namespace orvo
