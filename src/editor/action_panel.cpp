#include "editor/action_panel.h"

#include "script/action_code.h"

namespace orvo {

void ActionPanel::Changed() {
  if (batch_ > 0) {
    pending_ = true;
    return;
  }
  if (observer_) observer_->OnPanelChanged();
}

void ActionPanel::SetX(const std::string& text) {
  if (text == x_) return;
  x_ = text;
  Changed();
}

void ActionPanel::SetY(const std::string& text) {
  if (text == y_) return;
  y_ = text;
  Changed();
}

void ActionPanel::SetPX(const std::string& text) {
  if (text == px_) return;
  px_ = text;
  Changed();
}

void ActionPanel::SetPY(const std::string& text) {
  if (text == py_) return;
  py_ = text;
  Changed();
}

int ActionPanel::RecordKeyPosition() const {
  const int position = ActionListPosition(settings_.recordKeyEvent);
  return IsButtonAction(position) ? 0 : position;
}

void ActionPanel::SelectAction(int position) {
  if (position < -1 || position >= kActionListSize) position = -1;
  // A list raises its Click only when the selection really changes.
  if (position == action_) return;
  Batch batch(*this);
  action_ = position;
  Changed();
  // A button or wheel-down action carries no keys.
  if (IsButtonAction(position)) SetKeys("");
}

void ActionPanel::SetKeys(const std::string& text) {
  if (text == keys_) return;
  Batch batch(*this);
  keys_ = text;
  Changed();
  if (KeysTurnIntoKeyAction(action_) && !keys_.empty()) SelectAction(RecordKeyPosition());
}

void ActionPanel::SetColour(const std::string& text) {
  if (text == colour_) return;
  colour_ = text;
  Changed();
}

void ActionPanel::SetCtrl(bool on) {
  if (on == ctrl_) return;
  ctrl_ = on;
  Changed();
}

void ActionPanel::SetShift(bool on) {
  if (on == shift_) return;
  shift_ = on;
  Changed();
}

void ActionPanel::SetAlt(bool on) {
  if (on == alt_) return;
  alt_ = on;
  Changed();
}

void ActionPanel::SetDelay(const std::string& text) {
  if (text == delay_) return;
  delay_ = text;
  Changed();
}

void ActionPanel::SetHandle(bool on) {
  Batch batch(*this);
  if (on != handle_) {
    handle_ = on;
    Changed();
  }
  if (windowBoxesShown_ != handle_) {
    windowBoxesShown_ = handle_;
    Changed();
  }
}

void ActionPanel::SetSyntax(const std::string& text) {
  if (text == syntax_) return;
  syntax_ = text;
  Changed();
}

void ActionPanel::SetHotKey(bool on) {
  if (on == hotKey_) return;
  hotKey_ = on;
  Changed();
}

void ActionPanel::FillRow(ScriptGrid& grid, int32_t row, Language language) const {
  const auto flag = [](bool on) { return on ? "1" : "0"; };
  const bool redraw = grid.Redraw();
  grid.SetRedraw(false);
  grid.SetTextMatrix(row, kColActions, action_ >= 0 ? ActionListName(language, action_) : "");
  grid.SetTextMatrix(row, kColValues, keys_);
  grid.SetTextMatrix(row, kColX, handle_ ? px_ : x_);
  grid.SetTextMatrix(row, kColY, handle_ ? py_ : y_);
  grid.SetTextMatrix(row, kColMouseX, x_);
  grid.SetTextMatrix(row, kColMouseY, y_);
  grid.SetTextMatrix(row, kColPosX, px_);
  grid.SetTextMatrix(row, kColPosY, py_);
  grid.SetTextMatrix(row, kColWait, delay_);
  grid.SetTextMatrix(row, kColCtrl, flag(ctrl_));
  grid.SetTextMatrix(row, kColShift, flag(shift_));
  grid.SetTextMatrix(row, kColAlt, flag(alt_));
  grid.SetTextMatrix(row, kColMouseEvent, action_ >= 0 ? PanelActionCode(action_) : std::string());
  grid.SetTextMatrix(row, kColSyntax, syntax_);
  grid.SetTextMatrix(row, kColHandle, flag(handle_));
  grid.SetTextMatrix(row, kColColor, colour_);
  grid.SetRedraw(redraw);
}

void ActionPanel::LoadFromRow(const ScriptGrid& grid, int32_t row) {
  Batch batch(*this);
  const std::string keys = grid.Text(row, kColValues);
  if (keys != keys_) {
    keys_ = keys;
    Changed();
  }
  SetX(grid.Text(row, kColMouseX));
  SetY(grid.Text(row, kColMouseY));
  SetPX(grid.Text(row, kColPosX));
  SetPY(grid.Text(row, kColPosY));
  SetDelay(grid.Text(row, kColWait));
  SetCtrl(CellIsOn(grid.TextMatrix(row, kColCtrl)));
  SetShift(CellIsOn(grid.TextMatrix(row, kColShift)));
  SetAlt(CellIsOn(grid.TextMatrix(row, kColAlt)));
  const int position = ActionListPosition(grid.Text(row, kColMouseEvent));
  if (position != action_) {
    action_ = position;
    Changed();
  }
  SetSyntax(grid.Text(row, kColSyntax));
  // Setting the box runs its Click only on a change; the rule is run once more
  // here either way, so the right pair of boxes shows.
  SetHandle(CellIsOn(grid.TextMatrix(row, kColHandle)));
  SetColour(grid.Text(row, kColColor));
  SetHandle(handle_);
}

}  // namespace orvo
