// Typing the pieces of a row's key text: as screen input, or posted to a window.
#pragma once
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "script/settings.h"

namespace orvo {

// Where the Shift and Windows keys of a text posted to a window go: a posted
// message cannot press them, so the window's root comes to the front and they
// are tapped on the screen.
class RootFocusTyping {
 public:
  virtual ~RootFocusTyping() = default;
  virtual void FocusRootAndType(Hwnd window, const std::string& piece) = 0;
};

class Typer {
 public:
  Typer(Desktop& desktop, const Settings& settings, RootFocusTyping& focus)
      : desktop_(desktop), settings_(settings), focus_(focus) {}

  // Types one piece with keybd_event; capital letters always with Shift.
  void TapKey(std::string_view piece);
  // Posts one piece to a window as key and character messages. After a key the
  // target turns into a character (Return, Tab, Backspace...) it waits until the
  // target has taken everything posted, so the characters posted next come after
  // that character.
  void PostKeyToWindow(Hwnd window, std::string_view piece);

 private:
  void TapVirtualKey(uint8_t vk, bool withShift, bool pauseBetweenShiftAndKey);
  void PostCharacter(Hwnd window, char c);
  // After a posted key that becomes a character: a SendMessageTimeout round
  // trip, then the window's next paint, waited for up to a second.
  void LetTargetTakeKey(Hwnd window);
  // The window would paint while this thread waits for it.
  bool PaintsNow(Hwnd window);

  Desktop& desktop_;
  const Settings& settings_;
  RootFocusTyping& focus_;
};

// lParam of the posted key-down of the function and editing keys that carry a
// scan code: one fixed value (scan code 0x1C) for all of them, as the window
// executor's kKeyLParam, because targets that read it have always seen that one.
constexpr int32_t kPostedScanLParam = 0x001C0001;

}  // namespace orvo
