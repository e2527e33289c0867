// FrmHotkey: the modal editor of the HOTKEY section and of WAIT_RUN_SCRIPTS.
#pragma once
#include "platform/desktop.h"
#include "platform/win32/windows_include.h"
#include "script/settings.h"

namespace orvo::aids {

// Control ids, for the tests that drive the dialog from outside.
enum HotkeyDialogId : int {
  kCobHotkeyRun = 1101,
  kCobHotkeyPause,
  kCobHotkeyStop,
  kCobHotkeyAddNew,
  kCmdSelectScripts,
  kList1,
  kCmdRemove,
  kTxtWaiting,
  kCmdOK,
  kCmdClose,
  kLblHKRS,
  kLblHKPS,
  kLblHKSS,
  kLblHKAS,
  kLblWaiting,
  kLblMiliSecond,
};

// Shows the editor over the owner and returns when it closes.
void ShowHotkeyDialog(HWND owner, SettingsStore& store, DialogOps& dialogs, HFONT font);

}  // namespace orvo::aids
