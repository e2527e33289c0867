// FrmVariable: lists, adds, changes and deletes the variables of Variables.ini.
#pragma once
#include "editor/session.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

// Shows the dialog modally over owner; the file is rewritten when it closes.
void ShowVariableDialog(HWND owner, Session& session, HFONT font);

}  // namespace orvo::editor
