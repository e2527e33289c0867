#include "keyboard/typing.h"

#include <algorithm>

#include "keyboard/key_names.h"
#include "platform/busy_wait.h"
#include "platform/win_constants.h"

namespace orvo {
namespace {

constexpr uint8_t kRightShift = win::VK_RSHIFT;

bool IsCapitalLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Pieces posted as one WM_KEYDOWN, with or without the scan-code lParam. A third
// view of the key names, for typing into a window: "{NUMPADENTER}" posts 13 here,
// the virtual key of the real keypad Enter, where the two key tables give 108
// (VK_SEPARATOR), as the scripts of those tables have it.
struct PostedToken {
  const char* text;
  uint8_t vk;
  int32_t lParam;
};

const PostedToken* FindPostedToken(const std::string& upper) {
  static const PostedToken tokens[] = {
      {"{ESC}", 27, kPostedScanLParam},        {"{F1}", 0x70, kPostedScanLParam},
      {"{F2}", 0x71, kPostedScanLParam},       {"{F3}", 0x72, kPostedScanLParam},
      {"{F4}", 0x73, kPostedScanLParam},       {"{F5}", 0x74, kPostedScanLParam},
      {"{F6}", 0x75, kPostedScanLParam},       {"{F7}", 0x76, kPostedScanLParam},
      {"{F8}", 0x77, kPostedScanLParam},       {"{F9}", 0x78, kPostedScanLParam},
      {"{F10}", 0x79, kPostedScanLParam},      {"{F11}", 0x7A, kPostedScanLParam},
      {"{F12}", 0x7B, kPostedScanLParam},      {"{PRINTSCREEN}", 42, kPostedScanLParam},
      {"{SCROLLLOCK}", 145, kPostedScanLParam}, {"{BACKSPACE}", 8, kPostedScanLParam},
      {"{INSERT}", 0x2D, 0},   {"{HOME}", 0x24, 0},     {"{PAGEUP}", 33, 0},
      {"{NUMLOCK}", 0x90, 0},  {"{NUMPAD/}", 111, 0},   {"{NUMPAD*}", 106, 0},
      {"{NUMPAD-}", 109, 0},   {"{TAB}", 0x09, 0},      {"{NUMPAD+}", 107, 0},
      {"{DELETE}", 0x2E, 0},   {"{END}", 0x23, 0},      {"{PAGEDOWN}", 34, 0},
      {"{CAPSLOCK}", 20, 0},   {"{ENTER}", 13, 0},      {"{UP}", 0x26, 0},
      {"{LEFT}", 0x25, 0},     {"{RIGHT}", 0x27, 0},    {"{DOWN}", 0x28, 0},
      {"{NUMPAD0}", 0x60, 0},  {"{NUMPAD.}", 110, 0},   {"{PAUSE}", 0x13, 0},
      {"{SPACEBAR}", 32, 0},   {"{NUMPADENTER}", 13, 0}, {"{LCTRL}", 17, 0},
      {"{RCTRL}", 17, 0},      {"{LALT}", 18, 0},       {"{RALT}", 18, 0},
      {"{MENU}", 93, 0},
  };
  for (const auto& t : tokens) {
    if (upper == t.text) return &t;
  }
  return nullptr;
}

bool IsScreenOnlyToken(const std::string& upper) {
  return upper == "{LSHIFT}" || upper == "{RSHIFT}" || upper == "{LWINDOW}" ||
         upper == "{RWINDOW}";
}

// "{NUMPAD1}" to "{NUMPAD9}": the key, 0x61 to 0x69.
int KeypadDigitKey(const std::string& upper) {
  if (upper.size() == 9 && upper.compare(0, 7, "{NUMPAD") == 0 && upper[8] == '}' &&
      upper[7] >= '1' && upper[7] <= '9') {
    return 0x60 + (upper[7] - '0');
  }
  return -1;
}

// Keys whose posted key-down the target's TranslateMessage turns into a
// character: Backspace, Tab, Return, Escape, Space and the keypad's digits and
// signs (Num Lock on).
bool TurnsIntoCharacter(uint8_t vk) {
  switch (vk) {
    case 8: case 9: case 13: case 27: case 32:
    case 106: case 107: case 109: case 110: case 111:
      return true;
    default:
      return vk >= 0x60 && vk <= 0x69;
  }
}

// How long a posted key may hold the typing: the hung test's wait.
constexpr uint32_t kTakeKeyTimeoutMs = 1000;

}  // namespace

bool Typer::PaintsNow(Hwnd window) {
  // Hidden and minimised windows get no WM_PAINT, and a window of this thread
  // paints only when this loop pumps.
  if (!desktop_.windows.IsWindowVisible(window)) return false;
  if (desktop_.windows.WindowThreadProcessId(window, nullptr) == desktop_.windows.CurrentThreadId()) {
    return false;
  }
  Hwnd w = window;
  for (int depth = 0; w != kNoWindow && depth < 64; ++depth, w = desktop_.windows.GetParent(w)) {
    if (desktop_.windows.IsIconic(w)) return false;
  }
  return true;
}

void Typer::LetTargetTakeKey(Hwnd window) {
  // The character of a posted key-down is queued behind everything already
  // posted, and a sent message jumps that queue: the round trip only shows that
  // the target answers. Its paint comes once its loop has taken every posted
  // message, the character included; the next pieces are posted after that.
  if (!desktop_.messages.SendNullWithTimeout(window, kTakeKeyTimeoutMs)) return;
  if (!PaintsNow(window) || !desktop_.messages.InvalidatePixel(window)) return;
  const uint64_t start = desktop_.clock.Microseconds();
  while (desktop_.messages.HasUpdateRegion(window)) {
    if (desktop_.clock.Microseconds() - start >= uint64_t(kTakeKeyTimeoutMs) * 1000) return;
    desktop_.clock.Sleep(1);
  }
}

void Typer::TapVirtualKey(uint8_t vk, bool withShift, bool pauseBetweenShiftAndKey) {
  const uint32_t s = static_cast<uint32_t>(std::max<int32_t>(settings_.sleepKeyDownAndUp, 0));
  if (withShift) {
    SendKey(desktop_, kRightShift, false);
    if (pauseBetweenShiftAndKey) desktop_.clock.Sleep(s);
  }
  SendKey(desktop_, vk, false);
  desktop_.clock.Sleep(s);
  SendKey(desktop_, vk, true);
  if (withShift) SendKey(desktop_, kRightShift, true);
}

void Typer::TapKey(std::string_view piece) {
  if (const KeyEntry* e = FindKeyEntry(piece)) {
    TapVirtualKey(e->vk, e->kind == KeyEntryKind::ShiftedPunctuation,
                  e->kind == KeyEntryKind::ShiftedPunctuation);
    return;
  }
  if (piece.size() == 1) {
    const uint32_t k = static_cast<uint32_t>(std::max<int32_t>(settings_.sleepBetweenKeys, 0));
    desktop_.clock.Sleep(k);
    TapVirtualKey(CharacterKey(piece[0]), IsCapitalLetter(piece[0]), false);
    return;
  }
  for (size_t i = 0; i < piece.size(); ++i) {
    if (i > 0) BusyWait(desktop_.clock, settings_.sleepBetweenKeys);
    TapKey(piece.substr(i, 1));
  }
}

void Typer::PostCharacter(Hwnd window, char c) {
  const uint32_t code = static_cast<unsigned char>(c);
  if (!settings_.keyUp) {
    desktop_.messages.PostMessageA(window, win::WM_CHAR, code, 0);
    return;
  }
  const uint8_t vk = CharacterKey(c);
  desktop_.messages.PostMessageA(window, win::WM_KEYDOWN, vk, 0);
  desktop_.messages.PostMessageA(window, win::WM_CHAR, code, 0);
  desktop_.messages.PostMessageA(window, win::WM_KEYUP, vk, 0);
}

void Typer::PostKeyToWindow(Hwnd window, std::string_view piece) {
  const std::string upper = AnsiUpper(piece);
  if (const PostedToken* t = FindPostedToken(upper)) {
    desktop_.messages.PostMessageA(window, win::WM_KEYDOWN, t->vk, t->lParam);
    if (TurnsIntoCharacter(t->vk)) LetTargetTakeKey(window);
    return;
  }
  if (const int vk = KeypadDigitKey(upper); vk > 0) {
    desktop_.messages.PostMessageA(window, win::WM_KEYDOWN, uint32_t(vk), 0);
    if (settings_.keyUp) desktop_.messages.PostMessageA(window, win::WM_KEYUP, uint32_t(vk), 0);
    LetTargetTakeKey(window);
    return;
  }
  if (IsScreenOnlyToken(upper)) {
    focus_.FocusRootAndType(window, std::string(piece));
    return;
  }
  if (piece.size() == 1) {
    PostCharacter(window, piece[0]);
    return;
  }
  for (size_t i = 0; i < piece.size(); ++i) {
    if (i > 0) BusyWait(desktop_.clock, settings_.sleepBetweenKeys);
    PostKeyToWindow(window, piece.substr(i, 1));
  }
}

}  // namespace orvo
