// The balloon tooltip widget: one per form, owned by that form's window, with
// at most one tool per control. Forms register a control's tool on a mouse move
// over it, so a language switch only has to remove the tools.
#pragma once
#include <string>

#include "platform/win32/owned_handle.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

enum class TooltipIcon : int { None = 0, Info = 1, Warning = 2, Error = 3 };

class BalloonTooltip {
 public:
  BalloonTooltip() = default;
  BalloonTooltip(const BalloonTooltip&) = delete;
  BalloonTooltip& operator=(const BalloonTooltip&) = delete;

  // Creates the widget for the form; again after Destroy. False when the
  // system has no tooltip class (the form then goes on without tooltips).
  bool Create(HWND owner);
  void Destroy();

  // Sets the control's tool: its text (CR LF breaks lines), the title and the
  // icon. A control that has a tool gets its text and title replaced.
  void AddTool(HWND control, HWND container, const std::u16string& text,
               const std::u16string& title, TooltipIcon icon = TooltipIcon::Info);
  void RemoveToolTip(HWND control);
  bool HasTool(HWND control) const;

  HWND Window() const { return tip_.get(); }

 private:
  win32::OwnedWindow tip_;  // gone already when the form's window went first
  HWND owner_ = nullptr;
};

}  // namespace orvo::editor
