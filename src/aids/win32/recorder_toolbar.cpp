#include "aids/win32/recorder_toolbar.h"

#include <algorithm>

#include "editor/win32/toolbar_icons.h"
#include "editor/win32/ui_font.h"
#include "platform/win32/owned_handle.h"

namespace orvo::aids {
namespace {

constexpr int kButtonPixels = 36;  // at 96 dots per inch; wide enough for the title

// The class stays registered after the toolbar closes, so a later Open finds it here; registering
// the same name twice would fail.
bool RegisterToolbarClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  if (::GetClassInfoExW(instance, kRecorderClass, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ::DefWindowProcW;  // replaced per window
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kRecorderClass;
  return ::RegisterClassExW(&wc) != 0;
}

}  // namespace

RecorderToolbar::~RecorderToolbar() { win32::DestroyOwnWindow(window_); }

bool RecorderToolbar::Open(HWND owner) {
  if (window_) return true;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!RegisterToolbarClass(instance)) return false;
  scale_ = std::max(1, editor::SystemDpi() / 96);
  const int button = kButtonPixels * scale_;
  // A fixed tool window without control box: only the caption and the buttons.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  RECT rc{0, 0, 3 * button, button};
  ::AdjustWindowRectEx(&rc, style, FALSE, exStyle);
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  // Owned by no window, so the hidden main window does not take it out of view.
  window_ = ::CreateWindowExW(exStyle, kRecorderClass, L"Mouse & Keyboard", style, 0, 0, width,
                              height, nullptr, nullptr, instance, nullptr);
  if (!window_) return false;
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(window_, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&win32::WindowProcFor<RecorderToolbar>));
  auto makeButton = [&](int id, int index) {
    return ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                             index * button, 0, button, button, window_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  start_ = makeButton(kCmdStart, 0);
  pause_ = makeButton(kCmdRecPause, 1);
  stop_ = makeButton(kCmdRecStop, 2);
  ::EnableWindow(pause_, FALSE);
  ::EnableWindow(stop_, FALSE);

  // Top edge of ORVO's monitor, flush with its right edge, above every other window.
  const Point corner = recorder_.ToolbarCorner(win32::FromHwnd(owner), width);
  ::SetWindowPos(window_, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Recording from the first moment the toolbar can be seen.
  Start();
  ::ShowWindow(window_, SW_SHOWNOACTIVATE);
  return true;
}

std::vector<HWND> RecorderToolbar::Windows() const {
  if (!window_) return {};
  return {window_, start_, pause_, stop_};
}

// Runs from Open while the window is still hidden, and later from the Start button. The window is
// put on top again without taking the activation from the recorded program.
void RecorderToolbar::Start() {
  ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  recorder_.Start();
  ApplyButtons();
}

void RecorderToolbar::Pause() {
  recorder_.Pause();
  ApplyButtons();
}

void RecorderToolbar::Stop() {
  recorder_.Stop();
  start_ = pause_ = stop_ = nullptr;
  win32::DestroyOwnWindow(window_);
  if (onClosed_) onClosed_();
}

void RecorderToolbar::ApplyButtons() {
  const RecorderButtons b = recorder_.Buttons();
  ::EnableWindow(start_, b.start);
  ::EnableWindow(pause_, b.pause);
  ::EnableWindow(stop_, b.stop);
}

void RecorderToolbar::DrawButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rc = item.rcItem;
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  ::DrawEdge(dc, &rc, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  // The Start button keeps this default; the two tests below replace it for the others.
  editor::ToolIcon icon = editor::ToolIcon::Record;
  if (item.CtlID == kCmdRecPause) icon = editor::ToolIcon::Pause;
  if (item.CtlID == kCmdRecStop) icon = editor::ToolIcon::Stop;
  const int size = 16 * scale_;
  // Centres the icon and moves it one pixel right and down while pressed: in a 36 pixel button a
  // 16 pixel icon starts at 10, or at 11 when pressed.
  const int x = rc.left + (rc.right - rc.left - size) / 2 + (pressed ? 1 : 0);
  const int y = rc.top + (rc.bottom - rc.top - size) / 2 + (pressed ? 1 : 0);
  editor::DrawToolIcon(dc, icon, x, y, scale_, enabled);
}

LRESULT RecorderToolbar::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return 0;
      switch (LOWORD(wParam)) {
        case kCmdStart: Start(); break;
        case kCmdRecPause: Pause(); break;
        case kCmdRecStop: Stop(); break;
        default: break;
      }
      return 0;
    case WM_DRAWITEM:
      DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MOUSEACTIVATE:
      // A click on the toolbar leaves the focus in the program being recorded.
      return MA_NOACTIVATE;
    case WM_CLOSE:
      return 0;  // only Stop closes it
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace orvo::aids
