// FrmRepeat: how many passes a run makes, or no limit.
#pragma once
#include "platform/desktop.h"
#include "platform/win32/windows_include.h"
#include "player/run_controller.h"
#include "script/settings.h"

namespace orvo::editor {

// Shows the dialog modally over owner. Its texts follow LANGUAGE as the ini
// file holds it now; OK stores the choice in the controller.
void ShowRepeatDialog(HWND owner, RunController& controller, const SettingsStore& store,
                      DialogOps& dialogs, HFONT font);

}  // namespace orvo::editor
