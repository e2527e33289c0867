// FrmKeyboard: the key picker. A borderless yellow window with the keyboard
// picture; a click on a key appends its text to the panel's key box.
#pragma once
#include <string>

#include "editor/action_panel.h"
#include "options/ui_text.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

// Shows the picker modally over owner (placed by the panel's rule) and returns
// when a key is chosen or the picker is closed; cursorFile names the optional
// pointer file.
void ShowKeyPickerForm(HWND owner, ActionPanel& panel, Language language,
                       const std::string& cursorFile);

}  // namespace orvo::editor
