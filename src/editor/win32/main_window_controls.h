// The main window's controls by name: the ids of main_window_ids.h matched to
// the names the texts and the pointer rule use, the search for a control at
// any depth (the panel's controls sit in the panel's frame), and the balloon
// tooltips, registered at the first mouse move over a control.
#pragma once
#include <string_view>

#include "editor/win32/balloon_tooltip.h"
#include "options/ui_text.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

// "CmdNew" for kCmdNew...; nullptr for an id that is not a named control.
const char* ControlName(int id);
// The id of a named control; 0 when there is none.
int ControlId(std::string_view name);

// The control with the id among root's descendants; nullptr when it does not
// exist (yet).
HWND FindControl(HWND root, int id);
HWND FindControl(HWND root, std::string_view name);

// The named control a window belongs to: the window itself or its nearest
// named ancestor below root (a combo box's edit belongs to its combo box).
// nullptr when none.
HWND NamedControlAt(HWND root, HWND window, const char** name);

class MainWindowTips {
 public:
  bool Create(HWND owner) { owner_ = owner; return tip_.Create(owner); }
  // A mouse move over a control of the window: its tool in the language,
  // with the title and the information icon, when it has none yet.
  void OnMouseMove(HWND control, const char* name, Language language);
  // ResetMainWindowTooltips: the tools of the listed controls are removed,
  // so that the next mouse move makes them again in the new language. The
  // title is the widget's, shared by the tools that stay (CmdVN's).
  void Reset(Language language);

 private:
  BalloonTooltip tip_;
  HWND owner_ = nullptr;
};

}  // namespace orvo::editor
