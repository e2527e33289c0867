// The window manager (FrmProcess, modeless) and the title editor (FrmSetTitle,
// modal): a tree of the application windows with their programs' icons and a
// context menu. What is listed and what the commands do is in aids/window_list.h.
#pragma once
#include <functional>

#include "options/ui_text.h"
#include "platform/desktop.h"
#include "platform/win32/windows_include.h"
#include "targeting/window_targeting.h"

namespace orvo::aids {

// Window classes, for the tests to find the forms by.
constexpr const wchar_t* kProcessFormClass = L"OrvoFrmProcess";
constexpr const wchar_t* kSetTitleFormClass = L"OrvoFrmSetTitle";

struct WindowFormContext {
  Desktop& desktop;
  WindowTargeting& targeting;
  Language language;
  HFONT font;  // may be null
};

// Shows the window manager without blocking; onClosed runs when it has closed.
// Returns the form's window, null when it could not be made.
HWND ShowProcessForm(HWND mainWindow, const WindowFormContext& context,
                     std::function<void()> onClosed);

// Shows the title editor modally over owner.
void ShowSetTitleForm(HWND owner, const WindowFormContext& context);

}  // namespace orvo::aids
