// FrmLocate: the translucent window over the whole virtual screen (every
// monitor) with pixel rulers and a crosshair through the pointer. Only a click
// ends it.
#pragma once
#include <optional>

#include "platform/types.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

// Shows the picker modally and returns after the click that closes it, with the
// screen point the click was taken at (nothing when the window could not open).
std::optional<Point> ShowLocateForm(HWND owner);

}  // namespace orvo::editor
