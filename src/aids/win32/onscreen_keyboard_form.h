// FrmOnscreenKeyboard: the always-on-top keyboard that types into the window
// that was in front before it.
#pragma once
#include <string>

#include "aids/onscreen_keyboard.h"
#include "platform/win32/windows_include.h"

namespace orvo::aids {

// Shows the keyboard modally, centred on owner, until panel 5 of its status
// bar or its close box ends it; cursorFile names the optional pointer file.
void ShowOnScreenKeyboard(HWND owner, OnScreenKeyboard& keyboard, const std::string& cursorFile);

}  // namespace orvo::aids
