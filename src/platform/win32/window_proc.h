// The window procedure of a class whose windows each belong to one object: the
// object is CreateWindowExW's creation parameter (or is put in GWLP_USERDATA
// after creation), keeps its window in window_ and handles the messages in
// Handle(message, wParam, lParam). The class befriends its own instance:
//   friend LRESULT CALLBACK win32::WindowProcFor<Form>(HWND, UINT, WPARAM, LPARAM) noexcept;
#pragma once
#include "platform/win32/windows_include.h"
#include "platform/warnings.h"

namespace orvo::win32 {

template <class T>
LRESULT CALLBACK WindowProcFor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (auto* creator = static_cast<T*>(create->lpCreateParams)) {
        creator->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creator));
      }
    }
    // An object that let its window go (GWLP_USERDATA cleared, window_ changed)
    // gets no more of its messages.
    auto* self = reinterpret_cast<T*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->window_ == window) return self->Handle(message, wParam, lParam);
  } catch (...) {
    // Nothing may leave a window procedure; the message is simply not handled.
    TraceCaught("window procedure");
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Registers the program's window class name for T's windows, once: true when
// it is there.
template <class T>
bool RegisterWindowClassFor(const wchar_t* name, HCURSOR cursor, HBRUSH background,
                            UINT style = 0) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (::GetClassInfoExW(instance, name, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = WindowProcFor<T>;
  wc.hInstance = instance;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return ::RegisterClassExW(&wc) != 0;
}

// The dialog procedure of a modal dialog run over a Context, which comes as the
// WM_INITDIALOG parameter and stays in DWLP_USER: Init(dialog, context) sets the
// dialog up, Handle(dialog, context, message, wParam, lParam) takes every later
// message (FALSE: not handled).
template <class Context, void (*Init)(HWND, Context&),
          INT_PTR (*Handle)(HWND, Context&, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK DialogProcFor(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    if (message == WM_INITDIALOG) {
      auto* context = reinterpret_cast<Context*>(lParam);
      ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
      Init(dialog, *context);
      return TRUE;
    }
    auto* context = reinterpret_cast<Context*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    return context ? Handle(dialog, *context, message, wParam, lParam) : FALSE;
  } catch (...) {
    // Nothing may leave a dialog procedure; the message is simply not handled.
    TraceCaught("dialog procedure");
    return FALSE;
  }
}

}  // namespace orvo::win32
