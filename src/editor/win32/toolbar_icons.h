// The 16 x 16 pictures of the main window's toolbar buttons, drawn from small
// character maps, so that they scale cleanly with the display.
#pragma once
#include "platform/win32/windows_include.h"

namespace orvo::editor {

enum class ToolIcon {
  New,
  Open,
  Save,
  Import,
  Variable,
  Options,
  FlagVietnam,
  FlagUk,
  Keyboard,
  Hide,
  TaskManager,
  Exit,
  Run,
  Pause,
  Stop,
  Repeat,
  Record,
  Insert,
  InsertBelow,
  StoreRow,
  DeleteRow,
  Up,
  Down,
};

// Draws the icon with its top-left corner at (x, y), each picture pixel as a
// square of scale device pixels; a disabled icon is drawn faded and grey.
void DrawToolIcon(HDC dc, ToolIcon icon, int x, int y, int scale, bool enabled);
// The same picture drawn size x size device pixels (16 at 96 dots per inch,
// 20 at 120, 24 at 144).
void DrawToolIconSized(HDC dc, ToolIcon icon, int x, int y, int size, bool enabled);

}  // namespace orvo::editor
