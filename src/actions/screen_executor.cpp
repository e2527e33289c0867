#include "actions/screen_executor.h"

#include <tuple>

#include "keyboard/key_names.h"
#include "platform/busy_wait.h"
#include "platform/win_constants.h"
#include "script/action_code.h"
#include "script/script_grid.h"

namespace orvo {

void ScreenExecutor::Step() { HeldWait(settings_.sleepMouseDownAndUp); }

void ScreenExecutor::HeldWait(int64_t ms) {
  if (cut_) return;
  BusyWait(desktop_.clock, ms);
  if (keepGoing_ && !(*keepGoing_)()) cut_ = true;
}

void ScreenExecutor::Button(uint32_t flag) {
  if (cut_) return;
  desktop_.input.MouseEvent(flag, 0, 0, 0);
  reached_ = true;
}

void ScreenExecutor::To(int32_t x, int32_t y) {
  if (cut_) return;
  desktop_.input.SetCursorPos(x, y);
}

void ScreenExecutor::MouseAction(Action action, int32_t x, int32_t y) {
  using namespace win;
  auto click = [&](uint32_t down, uint32_t up) {
    Button(down);
    Step();
    Button(up);
    Step();
  };
  switch (action) {
    case Action::Move:
    case Action::MouseMove:
      To(x, y);
      reached_ = true;
      Step();
      return;
    case Action::LeftClickDown:
      To(x, y);
      Step();
      Button(MOUSEEVENTF_LEFTDOWN);
      Step();
      return;
    case Action::LeftClickUp:
      Button(MOUSEEVENTF_LEFTUP);
      Step();
      return;
    case Action::RightClickDown:
      To(x, y);
      Step();
      Button(MOUSEEVENTF_RIGHTDOWN);
      Step();
      return;
    case Action::RightClickUp:
      Button(MOUSEEVENTF_RIGHTUP);
      Step();
      return;
    case Action::LeftClick: {
      const Point saved = desktop_.input.GetCursorPos();
      To(x, y);
      Step();
      click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
      // Also after a Pause mid-click: the user gets the cursor back.
      desktop_.input.SetCursorPos(saved.x, saved.y);
      return;
    }
    case Action::LeftDoubleClick:
      To(x, y);
      Step();
      click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
      click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
      return;
    case Action::RightClick:
      To(x, y);
      Step();
      click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
      return;
    case Action::RightDoubleClick:
      To(x, y);
      Step();
      click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
      click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
      return;
    case Action::DragAndDrop:
      Button(MOUSEEVENTF_LEFTDOWN);
      Step();
      To(x, y);
      Step();
      Button(MOUSEEVENTF_LEFTUP);
      Step();
      return;
    case Action::MiddleClick:
      To(x, y);
      Step();
      click(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
      return;
    case Action::MiddleDoubleClick:
      To(x, y);
      Step();
      click(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
      click(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
      return;
    case Action::MiddleDown:
      To(x, y);
      Step();
      Button(MOUSEEVENTF_MIDDLEDOWN);
      return;
    case Action::MiddleUp:
      Button(MOUSEEVENTF_MIDDLEUP);
      return;
    // No mouse action on the screen: their values are typed like any row's.
    case Action::None:
    case Action::WheelDown:
    case Action::WheelUp:
    case Action::KeyBoardChar:
    case Action::KeyBoardDown:
    case Action::KeyBoardUp:
    case Action::KeyBoardDownUp:
    case Action::KeyBoardDownUpAndChar:
    case Action::KeyBoardSystemDown:
    case Action::KeyBoardSystemUp:
    case Action::KeyBoardSystemChar:
    case Action::KeyBoardAutoIT:
    case Action::FControlMove:
    case Action::FAppMove:
    case Action::FSleepScript:
    case Action::KeyPress:
    case Action::Other:
      return;
  }
}

void ScreenExecutor::ExecuteOnScreen(const std::string& code, int32_t x, int32_t y,
                                     const std::string& value, const std::string& ctrl,
                                     const std::string& shift, const std::string& alt) {
  Execute(RowOfCells(code, value, x, y, ctrl, shift, alt));
}

bool ScreenExecutor::Execute(const PlayedRow& row, const std::function<bool()>& keepGoing) {
  const bool c = row.ctrl, s = row.shift, a = row.alt;
  const bool held = c || s || a;
  // A run resumed inside one of this row's waits plays rows of its own there.
  const auto outer = std::make_tuple(keepGoing_, cut_, reached_);
  keepGoing_ = held && keepGoing ? &keepGoing : nullptr;
  cut_ = false;
  reached_ = false;
  const bool played = Play(row, held);
  std::tie(keepGoing_, cut_, reached_) = outer;
  return played;
}

bool ScreenExecutor::Play(const PlayedRow& row, bool held) {
  const bool c = row.ctrl, s = row.shift, a = row.alt;
  if (c) SendKey(desktop_, win::VK_LCONTROL, false);
  if (s) SendKey(desktop_, win::VK_LSHIFT, false);
  if (a) SendKey(desktop_, win::VK_LMENU, false);

  const std::string& value = row.value;
  const std::vector<std::string> pieces = SplitPieces(value);
  if (held) {
    if (!value.empty()) {
      for (const auto& p : pieces) PressKeyByName(desktop_, p);
      HeldWait(settings_.sleepMouseAndKeyboard);
    }
    const Action action = row.action;
    const bool heldMouse = action == Action::Move || action == Action::MouseMove ||
                           action == Action::LeftClick || action == Action::RightClick ||
                           action == Action::MiddleClick;
    if (heldMouse && !cut_) MouseAction(action, row.x, row.y);
    // The Pause or Stop let go of the row's keys: none goes down or up again here.
    if (cut_) return reached_ || !heldMouse;
    if (!value.empty()) {
      for (const auto& p : pieces) ReleaseKeyByName(desktop_, p);
    }
  } else {
    if (!row.code.empty() && row.action != Action::None) MouseAction(row.action, row.x, row.y);
    for (const auto& p : pieces) typer_.TapKey(p);
  }

  if (a) SendKey(desktop_, win::VK_LMENU, true);
  if (s) SendKey(desktop_, win::VK_LSHIFT, true);
  if (c) SendKey(desktop_, win::VK_LCONTROL, true);
  return true;
}

}  // namespace orvo
