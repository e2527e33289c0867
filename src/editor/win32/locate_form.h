// FrmLocate: the translucent window over the whole screen with pixel rulers and
// a crosshair through the pointer. Only a click ends it.
#pragma once
#include "platform/win32/windows_include.h"

namespace orvo::editor {

// Shows the picker modally and returns after the click that closes it; the
// cursor then stands on the chosen point.
void ShowLocateForm(HWND owner);

}  // namespace orvo::editor
