// A top-level window of the test program in one colour, which it paints on
// WM_PAINT and, as standard controls do, on WM_PRINTCLIENT: a cover to put over
// another window, or a window of known pixels to capture.
#pragma once
#include <windows.h>

namespace e2e {

inline LRESULT CALLBACK SolidWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto fill = [w](HDC dc) {
    RECT r;
    GetClientRect(w, &r);
    HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(w, GWLP_USERDATA)));
    FillRect(dc, &r, b);
    DeleteObject(b);
  };
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      fill(BeginPaint(w, &ps));
      EndPaint(w, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      fill(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(w, msg, wParam, lParam);
  }
}

// A popup without a taskbar button at the screen rectangle, on top; activated
// (it takes the foreground) unless told not to.
inline HWND SolidWindow(const RECT& at, COLORREF colour, bool activate = true) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = SolidWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvoSolidWindow";
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, L"OrvoSolidWindow", L"Cover", WS_POPUP, at.left, at.top,
                           at.right - at.left, at.bottom - at.top, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(w, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
  if (activate) {
    ShowWindow(w, SW_SHOW);
    SetForegroundWindow(w);
    BringWindowToTop(w);
  } else {
    ShowWindow(w, SW_SHOWNOACTIVATE);
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  UpdateWindow(w);
  return w;
}

}  // namespace e2e
