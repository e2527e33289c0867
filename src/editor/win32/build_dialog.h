// FrmBuild: the list of scripts and hotkey scripts, and the package for the
// separate runner (the rules are in editor/build_package.h).
#pragma once
#include "options/ui_text.h"
#include "platform/desktop.h"
#include "platform/win32/windows_include.h"
#include "script/settings.h"

namespace orvo::editor {

// Shows the dialog modally over owner, centred on it, in the given language.
void ShowBuildDialog(HWND owner, Desktop& desktop, SettingsStore& store, Language language,
                     HFONT font);

}  // namespace orvo::editor
