#include "script/row_colour.h"

#include "script/action_code.h"

namespace orvo {

Colour RowColour(std::string_view code) {
  switch (ActionFromCode(code, /*ignoreCase=*/false)) {
    case Action::None: return Rgb(255, 128, 192);
    case Action::LeftClick:
    case Action::RightClick:
    case Action::MiddleClick: return Rgb(255, 255, 255);
    case Action::LeftDoubleClick:
    case Action::RightDoubleClick:
    case Action::MiddleDoubleClick: return Rgb(128, 128, 0);
    case Action::LeftClickDown:
    case Action::RightClickDown:
    case Action::MiddleDown: return Rgb(255, 255, 0);
    case Action::LeftClickUp:
    case Action::RightClickUp:
    case Action::MiddleUp: return Rgb(0, 255, 0);
    case Action::WheelDown:
    case Action::WheelUp: return Rgb(120, 240, 120);
    case Action::Move:
    case Action::MouseMove: return Rgb(255, 0, 255);
    case Action::FControlMove:
    case Action::FAppMove:
    case Action::FSleepScript: return Rgb(255, 0, 0);
    case Action::KeyBoardSystemDown:
    case Action::KeyBoardSystemUp:
    case Action::KeyBoardSystemChar: return Rgb(64, 192, 192);
    case Action::KeyBoardChar:
    case Action::KeyBoardDownUp:
    case Action::KeyBoardDownUpAndChar: return Rgb(0, 128, 255);
    case Action::KeyBoardDown:
    case Action::KeyBoardUp: return Rgb(168, 168, 168);
    case Action::KeyBoardAutoIT: return Rgb(176, 176, 176);
    case Action::KeyPress:
    case Action::DragAndDrop:
    case Action::Other: return Rgb(255, 255, 255);
  }
  return Rgb(255, 255, 255);
}

void ColourRow(ScriptGrid& grid, int32_t row) {
  const bool redraw = grid.Redraw();
  grid.SetRedraw(false);
  grid.SetRow(row);
  const Colour c = RowColour(grid.TextMatrix(row, kColMouseEvent));
  for (int32_t col = 1; col < kGridColumns; ++col) {
    grid.SetCol(col);
    grid.SetCellBackColour(row, col, c);
  }
  grid.SetRedraw(redraw);
}

}  // namespace orvo
