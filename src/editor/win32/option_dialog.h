// FrmOption: the settings of ORVO.ini in one modal dialog.
#pragma once
#include "editor/session.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

// Shows the dialog modally over owner. Save writes every key and loads the
// session's Settings again, so the next played row uses them.
void ShowOptionDialog(HWND owner, Session& session, HFONT font);

}  // namespace orvo::editor
