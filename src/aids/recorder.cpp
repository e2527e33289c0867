#include "aids/recorder.h"

#include <algorithm>

#include "platform/win_constants.h"
#include "trace/trace.h"

namespace orvo {
namespace {

// Lower case of a Windows-1252 character.
char AnsiLower(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return char(u + 32);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return char(u + 32);
  if (u == 0x8A) return char(0x9A);
  if (u == 0x8C) return char(0x9C);
  if (u == 0x8E) return char(0x9E);
  if (u == 0x9F) return char(0xFF);
  return c;
}

const char* const kNavigation[] = {"{PAGEUP}", "{PAGEDOWN}", "{END}",  "{HOME}",
                                   "{LEFT}",   "{UP}",       "{RIGHT}", "{DOWN}"};
const char* const kSystem[] = {"{SELECT}", "{PRINTSCREEN}", "{EXECUTE}", "{SNAPSHOT}",
                               "{INSERT}", "{DELETE}",      "{HELP}"};
const char* const kKeypad[] = {"{NUMPAD*}", "{NUMPAD+}", "{NUMPADENTER}",
                               "{NUMPAD-}", "{NUMPAD.}", "{NUMPAD/}"};
const char kShiftedDigits[] = ")!@#$%^&*(";
// 186 to 192 and 219 to 222: plain, shifted.
const char kOem1[][2] = {{';', ':'}, {'=', '+'}, {',', '<'}, {'-', '_'},
                         {'.', '>'}, {'/', '?'}, {'`', '~'}};
const char kOem2[][2] = {{'[', '{'}, {'\\', '|'}, {']', '}'}, {'\'', '"'}};

// The character a layout gives, "" when none (dead keys carry a flag in the top bit).
std::string LayoutText(uint32_t layoutChar, bool lower) {
  const char c = static_cast<char>(layoutChar & 0xFF);
  if (c == 0) return "";
  return std::string(1, lower ? AnsiLower(c) : c);
}

}  // namespace

const char* RecorderStateText(RecorderState s) {
  switch (s) {
    case RecorderState::Run: return "RUN";
    case RecorderState::Pause: return "PAUSE";
    case RecorderState::Stop: return "STOP";
  }
  return "STOP";
}

std::string RecordedKeyText(uint32_t vk, bool shifted, uint32_t layoutChar) {
  switch (vk) {
    case 8: return "{BACKSPACE}";
    case 9: return "{TAB}";
    case 12: return "{CLEAR}";
    case 13: return "{ENTER}";
    case 16: return "{LSHIFT}";
    case 17: return "{LCTRL}";
    case 18: return "{LALT}";
    case 19: return "{PAUSE}";
    case 20: return "{CAPSLOCK}";
    case 27: return "{ESC}";
    case 32: return " ";
    case 91: return "{LWINDOW}";
    case 92: return "{RWINDOW}";
    case 144: return "{NUMLOCK}";
    default: break;
  }
  if (vk >= 33 && vk <= 40) return kNavigation[vk - 33];
  if (vk >= 41 && vk <= 47) return kSystem[vk - 41];
  if (vk >= 48 && vk <= 57) {
    return std::string(1, shifted ? kShiftedDigits[vk - 48] : char(vk));
  }
  if (vk >= 65 && vk <= 90) return LayoutText(layoutChar, true);
  if (vk >= 96 && vk <= 105) return "{NUMPAD" + std::to_string(vk - 96) + "}";
  if (vk >= 106 && vk <= 111) return kKeypad[vk - 106];
  if (vk >= 112 && vk <= 127) return "{F" + std::to_string(vk - 111) + "}";
  if (vk >= 186 && vk <= 192) return std::string(1, kOem1[vk - 186][shifted ? 1 : 0]);
  if (vk >= 219 && vk <= 222) return std::string(1, kOem2[vk - 219][shifted ? 1 : 0]);
  // Keys with no character in the layout (the sided Shift, Ctrl and Alt codes,
  // the application key) record nothing: a code-0 character replays as nothing.
  return LayoutText(layoutChar, false);
}

uint32_t ForegroundLayoutChar(Desktop& desktop, uint32_t vk) {
  const Hwnd foreground = desktop.windows.GetForegroundWindow();
  const uint32_t thread = desktop.windows.WindowThreadProcessId(foreground, nullptr);
  return desktop.input.MapVirtualKeyForThread(vk, win::MAPVK_VK_TO_CHAR, thread);
}

void Recorder::Start() {
  if (mouseHook_ == 0) {
    mouseHook_ = desktop_.hooks.InstallMouseHook([this](const MouseHookEvent& e) { OnMouseEvent(e); });
    if (mouseHook_ == 0) TraceWarning("the recorder's mouse hook could not be installed: no click is recorded");
  }
  if (keyboardHook_ == 0) {
    keyboardHook_ =
        desktop_.hooks.InstallKeyboardHook([this](const KeyboardHookEvent& e) { OnKeyboardEvent(e); });
    if (keyboardHook_ == 0) TraceWarning("the recorder's keyboard hook could not be installed: no key is recorded");
  }
  lastEventUs_ = desktop_.clock.Microseconds();
  state_ = RecorderState::Run;
  buttons_ = RecorderButtons{false, true, true};
}

Point RecorderToolbarCorner(const Rect& mainWindow, const std::vector<Monitor>& monitors,
                            int32_t toolbarWidth) {
  const Monitor* m = MonitorOfRect(monitors, mainWindow);
  const Rect screen = m ? m->rect : Rect{};
  return Point{screen.right - toolbarWidth, screen.top};
}

Point Recorder::ToolbarCorner(Hwnd mainWindow, int32_t toolbarWidth) {
  Rect r;
  const std::vector<Monitor> monitors = desktop_.windows.Monitors();
  if (!desktop_.windows.GetWindowRect(mainWindow, &r) && !monitors.empty()) r = monitors.front().rect;
  return RecorderToolbarCorner(r, monitors, toolbarWidth);
}

void Recorder::Pause() {
  RemoveHooks();
  state_ = RecorderState::Pause;
  buttons_ = RecorderButtons{true, false, true};
}

void Recorder::Stop() {
  state_ = RecorderState::Stop;
  RemoveHooks();
  buttons_ = RecorderButtons{};
}

void Recorder::RemoveHooks() {
  if (mouseHook_ != 0) desktop_.hooks.RemoveHook(mouseHook_);
  if (keyboardHook_ != 0) desktop_.hooks.RemoveHook(keyboardHook_);
  mouseHook_ = 0;
  keyboardHook_ = 0;
}

int64_t Recorder::WaitSinceLast(uint64_t eventUs) const {
  // An event taken before the last Start (still queued then) counts as at once.
  if (eventUs <= lastEventUs_) return 0;
  return static_cast<int64_t>((eventUs - lastEventUs_ + 500) / 1000);
}

void Recorder::OnMouseEvent(const MouseHookEvent& e) {
  if (state_ != RecorderState::Run) return;
  const char* action = nullptr;
  switch (e.message) {
    case win::WM_LBUTTONDOWN: action = "LeftClick"; break;
    case win::WM_RBUTTONDOWN: action = "RightClick"; break;
    case win::WM_MBUTTONDOWN: action = "MiddleClick"; break;
    default: return;  // moves, releases, wheel, extra buttons
  }
  const int64_t wait = WaitSinceLast(e.timeUs);
  sink_.InsertMouseClick(action, wait, e.point);
  // Renewed also when the press was on the toolbar and made no row. The event's
  // own time: the next wait is the user's pace, not the time rows took to insert.
  lastEventUs_ = std::max(lastEventUs_, e.timeUs);
}

void Recorder::OnKeyboardEvent(const KeyboardHookEvent& e) {
  if (state_ != RecorderState::Run || e.message != win::WM_KEYDOWN) return;
  const uint32_t vk = e.vk & 0xFFFF;
  const std::string text = RecordedKeyText(vk, e.shift, ForegroundLayoutChar(desktop_, vk));
  // A key that gives no text is no recorded event: the next row's wait still
  // counts from the previous one.
  if (text.empty()) return;
  const int64_t wait = WaitSinceLast(e.timeUs);
  sink_.InsertKeyboards(text, wait, e.shift, e.ctrl);
  lastEventUs_ = std::max(lastEventUs_, e.timeUs);
}

}  // namespace orvo
