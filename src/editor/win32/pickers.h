// The panel's two picker buttons: the coordinate picker with the main window
// hidden, the key picker beside the panel.
#pragma once
#include <string>

#include "editor/script_editor.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

// CmdLocate: hides the main window, lets the user click a point, fills the
// panel from it and shows the main window again.
void PickCoordinates(HWND mainWindow, ScriptEditor& editor);

// CmdKeyboard: the key picker, appending to the panel's key box.
void PickKey(HWND mainWindow, ScriptEditor& editor, Language language, const std::string& cursorFile);

}  // namespace orvo::editor
