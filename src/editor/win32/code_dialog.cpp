#include "editor/win32/code_dialog.h"

#include "editor/win32/ui_font.h"
#include "platform/win32/dialog_template.h"

namespace orvo::editor {

INT_PTR RunCodeDialog(HWND owner, DLGPROC proc, LPARAM param, DWORD style) {
  win32::DialogTemplate t;
  t.Header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | style, 100, 50);
  return t.Run(owner, proc, param);
}

HWND CreateControl(HWND dialog, const wchar_t* className, int id, const TwipRect& place,
                   DWORD style, DWORD exStyle, int dpi, HFONT font) {
  HWND control = ::CreateWindowExW(
      exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, TwipsToPixels(place.left, dpi),
      TwipsToPixels(place.top, dpi), TwipsToPixels(place.width, dpi),
      TwipsToPixels(place.height, dpi), dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      ::GetModuleHandleW(nullptr), nullptr);
  if (control && font) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

void SizeAndCentre(HWND dialog, int widthTwips, int heightTwips, int dpi) {
  RECT want{0, 0, TwipsToPixels(widthTwips, dpi), TwipsToPixels(heightTwips, dpi)};
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE));
  ::AdjustWindowRectEx(&want, style, FALSE, exStyle);
  const int width = want.right - want.left;
  const int height = want.bottom - want.top;
  RECT over{};
  HWND owner = ::GetWindow(dialog, GW_OWNER);
  if (!owner || !::GetWindowRect(owner, &over)) {
    over = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  const Point at = CentreOver(Rect{over.left, over.top, over.right, over.bottom},
                              Rect{0, 0, width, height});
  // Kept on the work area: a dialog larger than the owner must not start off screen.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = at.x, y = at.y;
  if (x + width > work.right) x = work.right - width;
  if (y + height > work.bottom) y = work.bottom - height;
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  ::SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetUnicodeText(HWND window, const std::u16string& text) {
  ::SetWindowTextW(window, win32::Wide(text));
}

std::u16string UnicodeText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int n = ::GetWindowTextW(window, &text[0], length + 1);
  return win32::FromWide(text.c_str(), n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace orvo::editor
