#include "aids/grid_record_sink.h"

#include "keyboard/key_names.h"
#include "script/action_code.h"
#include "script/cell_number.h"
#include "script/row_colour.h"

namespace orvo {
namespace {

// Entries 1 to 13 of the action list: the mouse-button and wheel-down actions,
// which carry no keys.
bool IsButtonPosition(int position) { return position >= 1 && position <= 13; }

}  // namespace

void GridRecordSink::AppendRow() {
  const int32_t r = grid_.Rows();
  grid_.AddRow();
  const PanelFields& p = panel_;
  grid_.SetTextMatrix(r, kColNumber, FormatRowNumber(r));
  grid_.SetTextMatrix(r, kColActions, actionName ? actionName(p.action) : p.action);
  grid_.SetTextMatrix(r, kColValues, p.keys);
  grid_.SetTextMatrix(r, kColX, p.handle ? p.px : p.x);
  grid_.SetTextMatrix(r, kColY, p.handle ? p.py : p.y);
  grid_.SetTextMatrix(r, kColMouseX, p.x);
  grid_.SetTextMatrix(r, kColMouseY, p.y);
  grid_.SetTextMatrix(r, kColPosX, p.px);
  grid_.SetTextMatrix(r, kColPosY, p.py);
  grid_.SetTextMatrix(r, kColWait, p.delay);
  grid_.SetTextMatrix(r, kColCtrl, p.ctrl ? "1" : "0");
  grid_.SetTextMatrix(r, kColShift, p.shift ? "1" : "0");
  grid_.SetTextMatrix(r, kColAlt, p.alt ? "1" : "0");
  grid_.SetTextMatrix(r, kColMouseEvent, p.action);
  grid_.SetTextMatrix(r, kColSyntax, p.selector);
  grid_.SetTextMatrix(r, kColHandle, p.handle ? "1" : "0");
  grid_.SetTextMatrix(r, kColColor, p.color);
  ColourRow(grid_, r);
  grid_.SelectWholeRow(r);
  if (rowChanged) rowChanged(r);
}

void GridRecordSink::InsertMouseClick(const std::string& action, int64_t wait, Point point) {
  const Hwnd window = targeting_.WindowAtPoint(point.x, point.y);
  if (recorderWindows.count(window)) return;
  Rect rect;
  if (!desktop_.windows.GetWindowRect(window, &rect)) rect = Rect{};
  PanelFields& p = panel_;
  p.delay = std::to_string(wait);
  p.selector = targeting_.BuildWindowSelector(window);
  p.x = std::to_string(point.x);
  p.y = std::to_string(point.y);
  p.px = std::to_string(point.x - rect.left);
  p.py = std::to_string(point.y - rect.top);
  p.keys.clear();
  p.action = action;
  if (settings_.autoGetColor) {
    const Colour c = p.handle ? companion_.GetPixel(point.x - rect.left, point.y - rect.top, window)
                              : companion_.GetPixel(point.x, point.y, kNoWindow);
    p.color = std::to_string(c);
  }
  // The Ctrl, Shift, Alt and handle boxes keep their state.
  AppendRow();
}

void GridRecordSink::InsertKeyboards(const std::string& text, int64_t wait, bool shift,
                                     bool ctrl) {
  if (text.empty()) return;
  PanelFields& p = panel_;
  const std::string& keyAction = settings_.recordKeyEvent;
  // The list shows "None" for a code it does not hold; a button action there is
  // switched to "None" by the key box's own rule once keys are in it.
  int position = ActionPosition(keyAction);
  if (IsButtonPosition(position)) position = 0;
  p.action = PanelActionCode(position);
  p.keys = shift ? AnsiUpper(text) : text;
  p.delay = std::to_string(wait);
  p.ctrl = ctrl;

  const int32_t last = grid_.Rows() - 1;
  const bool merge = grid_.Rows() > 2 && grid_.TextMatrix(last, kColSyntax) == p.selector &&
                     grid_.TextMatrix(last, kColMouseEvent) == keyAction &&
                     CellWhole(grid_.TextMatrix(last, kColCtrl)) == (p.ctrl ? 1 : 0);
  if (merge) {
    // The merged key's wait is dropped: the row keeps the wait before its first key.
    grid_.SetTextMatrix(last, kColValues, grid_.Text(last, kColValues) + p.keys);
    if (rowChanged) rowChanged(last);
    return;
  }
  AppendRow();
}

}  // namespace orvo
