#include "actions/window_executor.h"

#include <optional>

#include "keyboard/key_names.h"
#include "platform/busy_wait.h"
#include "platform/win_constants.h"
#include "script/action_code.h"
#include "script/cell_number.h"
#include "script/script_grid.h"

namespace orvo {
namespace {

struct NamedCode {
  const char* name;
  int32_t code;
};

// The key names of a window-bound row, compared exactly (case and all, first
// match), as saved scripts spell them. It is not the screen's table
// (keyboard/key_names.cpp) on purpose: that one ignores case and also knows the
// virtual-key names ({ADD}, {SNAPSHOT}...), so "{enter}" is a key on the screen
// and seven characters posted to a window. Each executor's scripts rely on its
// own table; one merged table would change what old scripts do.
const NamedCode* FindNamedCode(std::string_view text) {
  static const NamedCode table[] = {
      {"{NUMPAD0}", 96},  {"{NUMPAD1}", 97},   {"{NUMPAD2}", 98},   {"{NUMPAD3}", 99},
      {"{NUMPAD4}", 100}, {"{NUMPAD5}", 101},  {"{NUMPAD6}", 102},  {"{NUMPAD7}", 103},
      {"{NUMPAD8}", 104}, {"{NUMPAD9}", 105},  {"{F1}", 112},       {"{F2}", 113},
      {"{F3}", 114},      {"{F4}", 115},       {"{F5}", 116},       {"{F6}", 117},
      {"{F7}", 118},      {"{F8}", 119},       {"{F9}", 120},       {"{F10}", 121},
      {"{F11}", 122},     {"{F12}", 123},      {"{ESC}", 27},       {"{PRINTSCREEN}", 42},
      {"{SCROLLLOCK}", 145}, {"{BACKSPACE}", 8}, {"{BS}", 8},       {"{INSERT}", 45},
      {"{HOME}", 36},     {"{PAGEUP}", 33},    {"{NUMLOCK}", 144},  {"{NUMPAD/}", 111},
      {"{NUMPAD*}", 106}, {"{NUMPAD-}", 109},  {"{TAB}", 9},        {"{NUMPAD+}", 107},
      {"{DELETE}", 46},   {"{END}", 35},       {"{PAGEDOWN}", 34},  {"{CAPSLOCK}", 20},
      {"{ENTER}", 13},    {"{LSHIFT}", 160},   {"{RSHIFT}", 161},   {"{UP}", 38},
      {"{NUMPADENTER}", 108}, {"{LCTRL}", 17}, {"{LWINDOW}", 91},   {"{LALT}", 18},
      {"{RALT}", 18},     {"{RWINDOW}", 92},   {"{MENU}", 93},      {"{RCTRL}", 17},
      {"{LEFT}", 37},     {"{RIGHT}", 39},     {"{DOWN}", 40},      {"{NUMPAD.}", 110},
      {"`", 192},         {"-", 189},          {"=", 187},          {"\\", 220},
      {"[", 219},         {"]", 221},          {";", 186},          {"'", 222},
      {",", 188},         {".", 190},          {"/", 191},
  };
  for (const auto& n : table) {
    if (text == n.name) return &n;
  }
  return nullptr;
}

bool IsSystemKey(Action exact) {
  return exact == Action::KeyBoardSystemDown || exact == Action::KeyBoardSystemUp ||
         exact == Action::KeyBoardSystemChar;
}

enum class Button { Left, Right, Middle };
enum class ButtonStep { Click, DoubleClick, Down, Up };
struct ButtonAction {
  Button button;
  ButtonStep step;
};

// The button actions: every code with one button's down, up or both.
std::optional<ButtonAction> ButtonActionOf(Action a) {
  switch (a) {
    case Action::LeftClick: return ButtonAction{Button::Left, ButtonStep::Click};
    case Action::LeftDoubleClick: return ButtonAction{Button::Left, ButtonStep::DoubleClick};
    case Action::LeftClickDown: return ButtonAction{Button::Left, ButtonStep::Down};
    case Action::LeftClickUp: return ButtonAction{Button::Left, ButtonStep::Up};
    case Action::RightClick: return ButtonAction{Button::Right, ButtonStep::Click};
    case Action::RightDoubleClick: return ButtonAction{Button::Right, ButtonStep::DoubleClick};
    case Action::RightClickDown: return ButtonAction{Button::Right, ButtonStep::Down};
    case Action::RightClickUp: return ButtonAction{Button::Right, ButtonStep::Up};
    case Action::MiddleClick: return ButtonAction{Button::Middle, ButtonStep::Click};
    case Action::MiddleDoubleClick: return ButtonAction{Button::Middle, ButtonStep::DoubleClick};
    case Action::MiddleDown: return ButtonAction{Button::Middle, ButtonStep::Down};
    case Action::MiddleUp: return ButtonAction{Button::Middle, ButtonStep::Up};
    default: return std::nullopt;
  }
}

struct ButtonMessages {
  uint32_t down, up, doubleClick;
};

ButtonMessages MessagesOf(Button b) {
  switch (b) {
    case Button::Left: return {win::WM_LBUTTONDOWN, win::WM_LBUTTONUP, win::WM_LBUTTONDBLCLK};
    case Button::Right: return {win::WM_RBUTTONDOWN, win::WM_RBUTTONUP, win::WM_RBUTTONDBLCLK};
    case Button::Middle: return {win::WM_MBUTTONDOWN, win::WM_MBUTTONUP, win::WM_MBUTTONDBLCLK};
  }
  return {};
}

}  // namespace

int32_t KeyTokenCode(std::string_view text) {
  const NamedCode* n = FindNamedCode(text);
  return n ? n->code : -1;
}

int32_t KeyCodeOf(std::string_view text) {
  if (const NamedCode* n = FindNamedCode(text)) return n->code;
  if (text.empty()) return 0;
  return static_cast<unsigned char>(AnsiUpper(text[0]));
}

WindowExecutor::ClientPoint WindowExecutor::ResolvePoint(Hwnd window, int32_t px, int32_t py,
                                                         bool bringToFront, bool setForegroundOnly) {
  ClientPoint p;
  if (settings_.screenToClient != 1) {
    p.point = {px, py};
    if (bringToFront && settings_.showWindowMin == 1) targeting_.BringToFront(window);
    return p;
  }
  p.restoreCursor = true;
  p.savedCursor = desktop_.input.GetCursorPos();
  Rect r;
  desktop_.windows.GetWindowRect(window, &r);
  Point screen{int32_t(int64_t(px) + r.left), int32_t(int64_t(py) + r.top)};
  if (setForegroundOnly) {
    desktop_.windows.SetForegroundWindow(window);
  } else if (bringToFront) {
    targeting_.BringToFront(window);
  }
  desktop_.input.SetCursorPos(screen.x, screen.y);
  desktop_.windows.ScreenToClient(window, &screen);
  p.point = screen;
  return p;
}

void WindowExecutor::RestoreCursor(const ClientPoint& p) {
  if (p.restoreCursor) desktop_.input.SetCursorPos(p.savedCursor.x, p.savedCursor.y);
}

void WindowExecutor::MoveWindowTo(Hwnd window, Point p) {
  Rect r;
  if (!desktop_.windows.GetWindowRect(window, &r)) return;
  desktop_.windows.MoveWindow(window, p.x, p.y, r.Width(), r.Height(), true);
}

void WindowExecutor::SleepScript(const std::string& value) {
  const int16_t n = CellSmall(value);
  for (int16_t i = 0; i < n; ++i) {
    BusyWait(desktop_.clock, 1000);
    if (!run_.IsRunning()) return;
    desktop_.clock.PumpMessages();
  }
}

void WindowExecutor::Wheel(Hwnd window, uint32_t wParam, uint32_t scroll, int32_t lParam,
                           int32_t notches) {
  for (int32_t i = 0; i < notches; ++i) {
    Post(window, win::WM_MOUSEWHEEL, wParam, lParam);
    Post(window, win::WM_VSCROLL, scroll, 0);
  }
}

void WindowExecutor::PostKey(Hwnd target, Action exact, uint32_t k) {
  using namespace win;
  const int32_t lk = IsSystemKey(exact) ? kSysKeyLParam : kKeyLParam;
  const uint32_t s = settings_.sleepKeyDownAndUp > 0 ? uint32_t(settings_.sleepKeyDownAndUp) : 0;
  switch (exact) {
    case Action::KeyBoardChar: Post(target, WM_CHAR, k, 0); return;
    case Action::KeyBoardDown: Post(target, WM_KEYDOWN, k, lk); return;
    case Action::KeyBoardUp: Post(target, WM_KEYUP, k, lk); return;
    case Action::KeyBoardDownUp:
      Post(target, WM_KEYDOWN, k, lk);
      if (s > 0) desktop_.clock.Sleep(s);
      Post(target, WM_KEYUP, k, lk);
      return;
    case Action::KeyBoardDownUpAndChar:
      Post(target, WM_KEYDOWN, k, lk);
      Post(target, WM_CHAR, k, 0);
      if (s > 0) desktop_.clock.Sleep(s);
      Post(target, WM_KEYUP, k, lk);
      return;
    case Action::KeyBoardSystemDown: Post(target, WM_SYSKEYDOWN, k, lk); return;
    case Action::KeyBoardSystemUp: Post(target, WM_SYSKEYUP, k, lk); return;
    case Action::KeyBoardSystemChar: Post(target, WM_SYSCHAR, k, lk); return;
    default: return;  // no key message
  }
}

void WindowExecutor::KeyMessages(Hwnd target, Action exact, const std::string& value) {
  const bool charCodes = exact == Action::KeyBoardChar || exact == Action::KeyBoardDownUpAndChar;
  for (const std::string& piece : SplitPieces(value)) {
    const int32_t k = KeyTokenCode(piece);
    if (k != -1) {
      PostKey(target, exact, uint32_t(k));
      continue;
    }
    for (char c : piece) {
      const uint8_t code8 = static_cast<uint8_t>(charCodes ? c : AnsiUpper(c));
      PostKey(target, exact, code8);
      if (piece.size() > 1) BusyWait(desktop_.clock, settings_.sleepBetweenKeys);
    }
  }
}

void WindowExecutor::PostButton(Hwnd window, int button, int step, int32_t lParam,
                                uint32_t downWParam, bool fullDoubleClick) {
  const ButtonMessages m = MessagesOf(static_cast<Button>(button));
  switch (static_cast<ButtonStep>(step)) {
    case ButtonStep::Click:
      Post(window, m.down, downWParam, lParam);
      BusyWait(desktop_.clock, settings_.sleepMouseDownAndUp);
      Post(window, m.up, 0, lParam);
      return;
    case ButtonStep::DoubleClick:
      if (fullDoubleClick) {
        Post(window, m.down, downWParam, lParam);
        Post(window, m.up, 0, lParam);
      }
      Post(window, m.doubleClick, fullDoubleClick ? downWParam : 0, lParam);
      if (fullDoubleClick) Post(window, m.up, 0, lParam);
      return;
    case ButtonStep::Down: Post(window, m.down, downWParam, lParam); return;
    case ButtonStep::Up: Post(window, m.up, 0, lParam); return;
  }
}

void WindowExecutor::PlainPath(Hwnd window, const PlayedRow& row) {
  using namespace win;
  const std::string& value = row.value;
  const ClientPoint cp = ResolvePoint(window, row.px, row.py, /*bringToFront=*/true, false);
  const int32_t l = MakeLParam(cp.point.x, cp.point.y);
  const uint32_t L = uint32_t(settings_.wParamLMouse), R = uint32_t(settings_.wParamRMouse),
                 M = uint32_t(settings_.wParamMMouse);
  const Hwnd target = settings_.sendkeyRootWindows ? targeting_.RootWindow(window) : window;
  const Action action = row.action;

  if (const auto b = ButtonActionOf(action)) {
    const uint32_t wParams[3] = {L, R, M};
    const uint32_t w = wParams[static_cast<int>(b->button)];
    // A mouse move goes first, when asked, before clicks and double clicks.
    const bool click = b->step == ButtonStep::Click || b->step == ButtonStep::DoubleClick;
    if (click && settings_.moveMouseClick) Post(window, WM_MOUSEMOVE, L, l);
    PostButton(window, static_cast<int>(b->button), static_cast<int>(b->step), l, w, true);
    RestoreCursor(cp);
    return;
  }

  switch (action) {
    case Action::WheelDown:
      Wheel(window, kWheelDown, SB_LINEDOWN, l, int32_t(CellSmall(value)) + 1);
      break;
    case Action::WheelUp:
      Wheel(window, kWheelUp, SB_LINEUP, l, int32_t(CellSmall(value)) + 1);
      break;
    case Action::KeyBoardAutoIT:
    case Action::KeyPress:
      companion_.SendKeys(value, target);
      break;
    case Action::Move:
    case Action::MouseMove: Post(window, WM_MOUSEMOVE, L, l); break;
    case Action::FControlMove: MoveWindowTo(window, cp.point); break;
    case Action::FAppMove: MoveWindowTo(targeting_.RootWindow(window), cp.point); break;
    case Action::None:
      for (const auto& piece : SplitPieces(value)) typer_.PostKeyToWindow(target, piece);
      break;
    case Action::FSleepScript: SleepScript(value); break;
    case Action::LeftClick:
    case Action::LeftDoubleClick:
    case Action::LeftClickDown:
    case Action::LeftClickUp:
    case Action::RightClick:
    case Action::RightDoubleClick:
    case Action::RightClickDown:
    case Action::RightClickUp:
    case Action::MiddleClick:
    case Action::MiddleDoubleClick:
    case Action::MiddleDown:
    case Action::MiddleUp:
      break;  // posted above
    case Action::KeyBoardChar:
    case Action::KeyBoardDown:
    case Action::KeyBoardUp:
    case Action::KeyBoardDownUp:
    case Action::KeyBoardDownUpAndChar:
    case Action::KeyBoardSystemDown:
    case Action::KeyBoardSystemUp:
    case Action::KeyBoardSystemChar:
    case Action::DragAndDrop:
    case Action::Other:
      if (!value.empty()) KeyMessages(target, row.exactAction, value);
      break;
  }
  RestoreCursor(cp);
}

void WindowExecutor::PostModifierKeyDown(Hwnd window, const std::string& value, bool altNumber) {
  if (value.empty()) return;
  const int32_t k = KeyCodeOf(value);
  const bool alt = altNumber;
  const int32_t lParam = k == 18 ? kMenuKeyLParam : (alt ? kSysKeyLParam : kKeyLParam);
  Post(window, alt ? win::WM_SYSKEYDOWN : win::WM_KEYDOWN, uint32_t(k), lParam);
}

void WindowExecutor::ModifierPath(Hwnd window, const PlayedRow& row) {
  using namespace win;
  const std::string& value = row.value;
  const bool ctrl = row.ctrl, shift = row.shift, alt = row.alt;
  if (settings_.showWindowMin == 1) targeting_.BringToFront(window);
  struct Modifier { bool held; bool byKeyboard; uint8_t vk; };
  const Modifier mods[3] = {{ctrl, settings_.keyboardCtrl, VK_LCONTROL},
                            {shift, settings_.keyboardShift, VK_LSHIFT},
                            {alt, settings_.keyboardAlt, VK_LMENU}};
  for (const Modifier& m : mods) {
    if (!m.held) continue;
    if (m.byKeyboard) {
      SendKey(desktop_, m.vk, false);
    } else {
      Post(window, WM_SYSKEYDOWN, m.vk, kHeldModifierDown);
    }
  }

  const ClientPoint cp = ResolvePoint(window, row.px, row.py, /*bringToFront=*/false, false);
  const int32_t l = MakeLParam(cp.point.x, cp.point.y);
  const Action action = row.action;
  // Button messages carry wParam 0 here, and a double click is its one message.
  if (const auto b = ButtonActionOf(action)) {
    PostButton(window, static_cast<int>(b->button), static_cast<int>(b->step), l, 0, false);
  }
  switch (action) {
    case Action::None:
    case Action::KeyBoardChar:
    case Action::KeyBoardDown:
    case Action::KeyBoardUp:
    case Action::KeyBoardDownUp:
    case Action::KeyBoardDownUpAndChar:
      PostModifierKeyDown(window, value, row.altNumber);
      break;
    case Action::LeftClick:
    case Action::RightClick:
    case Action::MiddleClick:
    case Action::LeftDoubleClick:
    case Action::RightDoubleClick:
    case Action::MiddleDoubleClick:
    case Action::LeftClickDown:
    case Action::LeftClickUp:
    case Action::RightClickDown:
    case Action::RightClickUp:
    case Action::MiddleDown:
    case Action::MiddleUp:
      break;  // posted above
    case Action::WheelDown: Wheel(window, kWheelDown, SB_LINEDOWN, l, 1); break;
    case Action::WheelUp: Wheel(window, kWheelUp, SB_LINEUP, l, 1); break;
    case Action::Move:
    case Action::MouseMove: Post(window, WM_MOUSEMOVE, 0, l); break;
    case Action::KeyBoardSystemDown:
    case Action::KeyBoardSystemUp:
    case Action::KeyBoardSystemChar:
      if (!value.empty()) Post(window, WM_SYSKEYDOWN, uint32_t(KeyCodeOf(value)), kSysKeyLParam);
      break;
    case Action::KeyBoardAutoIT: companion_.SendKeys(value, window); break;
    case Action::FControlMove: MoveWindowTo(window, cp.point); break;
    case Action::FAppMove: MoveWindowTo(targeting_.RootWindow(window), cp.point); break;
    case Action::FSleepScript:
    case Action::KeyPress:
    case Action::DragAndDrop:
    case Action::Other:
      break;
  }

  for (int i = 2; i >= 0; --i) {
    const Modifier& m = mods[i];
    if (!m.held) continue;
    BusyWait(desktop_.clock, settings_.sleepKeyDownAndUp);
    if (m.byKeyboard) {
      SendKey(desktop_, m.vk, true);
    } else {
      Post(window, WM_SYSKEYUP, m.vk, kHeldModifierUp);
    }
  }
  RestoreCursor(cp);
}

bool WindowExecutor::MayKeepAttachment(Hwnd window, const PlayedRow& row) {
  // The row's own hung test proved the thread answers just now; without it
  // only the library's attach tests it, at every row.
  if (!keepBetweenRows_ || releaseAfterRow_ || !settings_.attachThreadInput ||
      !settings_.checkWindowLag || !companion_.Available()) {
    return false;
  }
  switch (row.action) {
    // The send-keys engine and the typing attach and detach threads of their
    // own, and a script sleep lasts seconds.
    case Action::KeyPress:
    case Action::KeyBoardAutoIT:
    case Action::None:
    case Action::FSleepScript:
      return false;
    default:
      break;
  }
  // Held modifiers typed as real keys are the user's keyboard for a moment.
  if ((row.ctrl && settings_.keyboardCtrl) || (row.shift && settings_.keyboardShift) ||
      (row.alt && settings_.keyboardAlt)) {
    return false;
  }
  return window != kNoWindow;
}

bool WindowExecutor::KeptAttachmentServes(Hwnd window, const PlayedRow& row) {
  // A window that left the front is raised again by a fresh attach, as every
  // row did before it was kept.
  return held_ == window && MayKeepAttachment(window, row) &&
         desktop_.windows.GetForegroundWindow() == heldTop_;
}

void WindowExecutor::ReleaseAttachment() {
  if (inRow_) {
    releaseAfterRow_ = true;
    return;
  }
  if (held_ == kNoWindow) return;
  const Hwnd window = held_;
  held_ = heldTop_ = kNoWindow;
  companion_.AttachThreadInput(window, 0);
}

void WindowExecutor::Execute(Hwnd window, const PlayedRow& row) {
  const bool attach = settings_.attachThreadInput;
  const bool kept = held_ != kNoWindow && KeptAttachmentServes(window, row);
  if (held_ != kNoWindow && !kept) ReleaseAttachment();
  if (attach && !kept) companion_.AttachThreadInput(window, 1);
  inRow_ = true;
  if (settings_.setActiveWindow) companion_.SetActiveWindow(window);
  if (!row.code.empty()) {
    if (!row.ctrl && !row.shift && !row.alt) {
      PlainPath(window, row);
    } else {
      ModifierPath(window, row);
    }
  }
  inRow_ = false;
  if (attach && MayKeepAttachment(window, row) && (kept || HoldAttachment(window))) return;
  releaseAfterRow_ = false;
  held_ = heldTop_ = kNoWindow;
  if (attach) companion_.AttachThreadInput(window, 0);
}

bool WindowExecutor::HoldAttachment(Hwnd window) {
  WindowOps& ops = desktop_.windows;
  // The hung test asks the window's parent: it speaks for the attached thread
  // only when both are the same thread.
  Hwnd tested = static_cast<Hwnd>(ops.GetWindowLong(window, win::GWL_HWNDPARENT));
  if (tested == kNoWindow) tested = window;
  const uint32_t thread = ops.WindowThreadProcessId(window, nullptr);
  if (thread == 0 || ops.WindowThreadProcessId(tested, nullptr) != thread) return false;
  const Hwnd top = TopLevelOf(ops, window);
  if (ops.GetForegroundWindow() != top) return false;
  held_ = window;
  heldTop_ = top;
  return true;
}

void WindowExecutor::ExecuteInWindow(Hwnd window, const std::string& code, const std::string& value,
                                     int32_t px, int32_t py, const std::string& ctrl,
                                     const std::string& shift, const std::string& alt) {
  Execute(window, RowOfCells(code, value, px, py, ctrl, shift, alt));
}

void WindowExecutor::ExecuteInWindowFromFile(Hwnd window, const std::string& code,
                                             const std::string& value, int32_t px, int32_t py,
                                             const std::string& ctrl, const std::string& shift,
                                             const std::string& alt) {
  ExecuteFromFile(window, RowOfCells(code, value, px, py, ctrl, shift, alt));
}

void WindowExecutor::OlderMouseAction(Hwnd window, Action action, int32_t px, int32_t py) {
  using namespace win;
  const ClientPoint cp = ResolvePoint(window, px, py, false, /*setForegroundOnly=*/true);
  const int32_t l = MakeLParam(cp.point.x, cp.point.y);
  if (const auto b = ButtonActionOf(action)) {
    PostButton(window, static_cast<int>(b->button), static_cast<int>(b->step), l, 0, true);
  }
  if (action == Action::Move) Post(window, WM_MOUSEMOVE, 0, l);
  RestoreCursor(cp);
}

void WindowExecutor::ExecuteFromFile(Hwnd window, const PlayedRow& row) {
  using namespace win;
  const std::string& value = row.value;
  const int32_t px = row.px, py = row.py;
  if (settings_.showWindowMin == 1) targeting_.BringToFront(window);
  const bool c = row.ctrl, s = row.shift, a = row.alt;
  const bool held = c || s || a;
  if (c) SendKey(desktop_, VK_LCONTROL, false);
  if (s) SendKey(desktop_, VK_LSHIFT, false);
  if (a) {
    if (settings_.keyboardAlt) {
      SendKey(desktop_, VK_LMENU, false);
    } else {
      Post(window, WM_SYSKEYDOWN, VK_LMENU, kHeldModifierDown);
    }
  }
  const Action action = row.action;
  const bool mouseCode = !row.code.empty() && action != Action::None;
  ClientPoint cp;
  if (held) {
    PostModifierKeyDown(window, value, row.altNumber);
    if (mouseCode) {
      cp = ResolvePoint(window, px, py, false, false);
      const int32_t l = MakeLParam(cp.point.x, cp.point.y);
      // The older runner knows moves, single clicks and the left and right double clicks.
      const auto b = ButtonActionOf(action);
      const bool known = b && (b->step == ButtonStep::Click ||
                               (b->step == ButtonStep::DoubleClick && b->button != Button::Middle));
      if (known) PostButton(window, static_cast<int>(b->button), static_cast<int>(b->step), l, 0, false);
      if (action == Action::Move) Post(window, WM_MOUSEMOVE, 0, l);
    }
  } else {
    if (mouseCode && action != Action::KeyPress) OlderMouseAction(window, action, px, py);
    if (!value.empty()) {
      if (action == Action::KeyPress) {
        companion_.SendKeys(value, window);
      } else {
        for (const auto& piece : SplitPieces(value)) typer_.PostKeyToWindow(window, piece);
      }
    }
  }
  if (a) {
    BusyWait(desktop_.clock, settings_.sleepKeyDownAndUp);
    if (settings_.keyboardAlt) {
      SendKey(desktop_, VK_LMENU, true);
    } else {
      Post(window, WM_KEYUP, VK_LMENU, kHeldModifierUp);
    }
  }
  if (s) {
    BusyWait(desktop_.clock, settings_.sleepKeyDownAndUp);
    SendKey(desktop_, VK_LSHIFT, true);
  }
  if (c) {
    BusyWait(desktop_.clock, settings_.sleepKeyDownAndUp);
    SendKey(desktop_, VK_LCONTROL, true);
  }
  RestoreCursor(cp);
}

}  // namespace orvo
