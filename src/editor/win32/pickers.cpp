#include "editor/win32/pickers.h"

#include "editor/win32/key_picker_form.h"
#include "editor/win32/locate_form.h"

namespace orvo::editor {

void PickCoordinates(HWND mainWindow, ScriptEditor& editor) {
  ::ShowWindow(mainWindow, SW_HIDE);
  // The point the click was taken at: the cursor may have moved on since.
  if (const auto picked = ShowLocateForm(mainWindow)) {
    editor.TakePickedPoint(*picked);
  } else {
    editor.TakePickedPoint();
  }
  ::ShowWindow(mainWindow, SW_SHOW);
  ::SetForegroundWindow(mainWindow);
}

void PickKey(HWND mainWindow, ScriptEditor& editor, Language language, const std::string& cursorFile) {
  ShowKeyPickerForm(mainWindow, editor.Panel(), language, cursorFile);
  ::SetForegroundWindow(mainWindow);
}

}  // namespace orvo::editor
