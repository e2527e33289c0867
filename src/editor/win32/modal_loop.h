// A plain window shown as a modal one: its owner is disabled and messages are
// pumped until the window is gone, or the program ends (then the window's
// object, which owns it, destroys it).
#pragma once
#include "platform/win32/windows_include.h"

namespace orvo::editor {

void RunModal(HWND window, HWND owner);

}  // namespace orvo::editor
