#include "editor/win32/locate_form.h"

#include <string>

#include "editor/win32/modal_loop.h"
#include "editor/win32/ui_font.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/window_proc.h"

namespace orvo::editor {
namespace {

constexpr wchar_t kClassName[] = L"OrvoFrmLocate";
constexpr UINT_PTR kTimer1 = 1;
constexpr BYTE kOpacity = 100;
// &HFFCCCC: blue 255, green 204, red 204.
constexpr COLORREF kBackground = RGB(204, 204, 255);
constexpr COLORREF kInk = RGB(255, 0, 0);

class LocateForm {
 public:
  LocateForm() : dpi_(SystemDpi()) {}
  ~LocateForm() {
    // The bitmap leaves the surface before both go (the members, in reverse order).
    if (surface_ && oldBitmap_) ::SelectObject(surface_.get(), oldBitmap_);
  }

  bool Create(HWND owner) {
    win32::RegisterWindowClassFor<LocateForm>(kClassName, ::LoadCursorW(nullptr, IDC_ARROW),
                                              nullptr);
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    width_ = ::GetSystemMetrics(SM_CXSCREEN);
    height_ = ::GetSystemMetrics(SM_CYSCREEN);
    // Owned by the main window: no taskbar button.
    window_ = ::CreateWindowExW(WS_EX_LAYERED, kClassName, L"FrmLocate", WS_POPUP, 0, 0, width_,
                                height_, owner, nullptr, instance, this);
    if (!window_) return false;
    {
      win32::WindowDc screen(window_);
      surface_.reset(::CreateCompatibleDC(screen.get()));
      bitmap_.reset(::CreateCompatibleBitmap(screen.get(), width_, height_));
    }
    oldBitmap_ = ::SelectObject(surface_.get(), bitmap_.get());
    font_.reset(CreateUiFont(12, dpi_));

    ::SetWindowLongA(window_, GWL_EXSTYLE, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(window_, 0, kOpacity, LWA_ALPHA);
    // Without its Close item Alt+F4 cannot end the pick.
    if (HMENU system = ::GetSystemMenu(window_, FALSE)) ::DeleteMenu(system, 6, MF_BYPOSITION);
    POINT p{};
    ::GetCursorPos(&p);
    Draw(p.x, p.y);
    ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, width_, height_, SWP_SHOWWINDOW);
    ::SetForegroundWindow(window_);
    ::SetTimer(window_, kTimer1, 10, nullptr);
    return true;
  }

  HWND Window() const { return window_; }

 private:
  int Tw(int twips) const { return ::MulDiv(twips, dpi_, 1440); }

  void Text(int left, int top, const std::wstring& text) {
    ::TextOutW(surface_.get(), left, top, text.c_str(), static_cast<int>(text.size()));
  }

  void Line(int x1, int y1, int x2, int y2) {
    ::MoveToEx(surface_.get(), x1, y1, nullptr);
    ::LineTo(surface_.get(), x2, y2);
  }

  void DrawRulers() {
    ::SetTextColor(surface_.get(), RGB(0, 0, 0));
    win32::OwnedPen pen(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    win32::Selected inPen(surface_.get(), pen.get());
    SIZE digit{};
    ::GetTextExtentPoint32W(surface_.get(), L"0", 1, &digit);
    // Left edge: a tick every 10 pixels, every fifth longer and labelled.
    for (int i = 0; i <= height_ / 10; ++i) {
      const int y = i * 10;
      const bool fifth = i % 5 == 0;
      Line(0, y, Tw(fifth ? 100 : 50), y);
      if (fifth && i > 0) Text(Tw(100) + 4, y - digit.cy / 2, std::to_wstring(y));
    }
    for (int i = 0; i <= width_ / 10; ++i) {
      const int x = i * 10;
      const bool fifth = i % 5 == 0;
      Line(x, 0, x, Tw(fifth ? 100 : 50));
      if (fifth && i > 0) {
        const std::wstring label = std::to_wstring(x);
        SIZE size{};
        ::GetTextExtentPoint32W(surface_.get(), label.c_str(), static_cast<int>(label.size()),
                                &size);
        Text(x - size.cx / 2, Tw(100), label);
      }
    }
  }

  // The pointer at (mx, my) of the window, which lies on the screen's origin.
  void Draw(int mx, int my) {
    RECT all{0, 0, width_, height_};
    {
      win32::OwnedBrush back(::CreateSolidBrush(kBackground));
      ::FillRect(surface_.get(), &all, back.get());
    }
    win32::Selected inFont(surface_.get(), font_.get());
    ::SetBkMode(surface_.get(), TRANSPARENT);
    DrawRulers();

    {
      win32::OwnedPen cross(::CreatePen(PS_DASHDOTDOT, 1, kInk));
      win32::Selected inCross(surface_.get(), cross.get());
      Line(0, my, width_, my);
      Line(mx, 0, mx, height_);
    }

    POINT cursor{};
    ::GetCursorPos(&cursor);
    SIZE digit{};
    ::GetTextExtentPoint32W(surface_.get(), L"0", 1, &digit);
    ::SetTextColor(surface_.get(), kInk);
    // Above the horizontal line, or below it near the top edge.
    const int xTop = my - Tw(600) < Tw(600) ? my + Tw(400) : my - Tw(600);
    Text(mx - static_cast<int>(digit.cy / 1.19), xTop, std::to_wstring(cursor.x));
    // Left of the vertical line, or right of it near the left edge.
    const int yLeft = mx - Tw(1000) < Tw(600) ? mx + Tw(400) : mx - Tw(1000);
    Text(yLeft, my - static_cast<int>(digit.cx / 0.9), std::to_wstring(cursor.y));
  }

  friend LRESULT CALLBACK win32::WindowProcFor<LocateForm>(HWND, UINT, WPARAM, LPARAM) noexcept;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;  // still there after WM_NCDESTROY clears window_
    switch (message) {
      case WM_TIMER:
        if (wParam == kTimer1) ::SetLayeredWindowAttributes(window, 0, kOpacity, LWA_ALPHA);
        return 0;
      case WM_MOUSEMOVE:
        Draw(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        ::InvalidateRect(window, nullptr, FALSE);
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        ::BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                 ps.rcPaint.bottom - ps.rcPaint.top, surface_.get(), ps.rcPaint.left,
                 ps.rcPaint.top, SRCCOPY);
        ::EndPaint(window, &ps);
        return 0;
      }
      case WM_LBUTTONDOWN:
        pressed_ = true;
        ::SetCapture(window);
        return 0;
      case WM_LBUTTONUP:
        // The release ends the pick, so it does not reach the window below.
        if (pressed_) {
          ::ReleaseCapture();
          ::KillTimer(window, kTimer1);
          ::DestroyWindow(window);
        }
        return 0;
      case WM_CLOSE:
        // Escape and Alt+F4 do not cancel: only a click ends the pick.
        return 0;
      case WM_NCDESTROY:
        return win32::ForgetOwnWindow(window_, message, wParam, lParam);
      default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  int dpi_;
  HWND window_ = nullptr;
  int width_ = 0, height_ = 0;
  win32::OwnedMemoryDc surface_;
  win32::OwnedBitmap bitmap_;
  HGDIOBJ oldBitmap_ = nullptr;
  win32::OwnedFont font_;
  bool pressed_ = false;
};

}  // namespace

void ShowLocateForm(HWND owner) {
  LocateForm form;
  if (!form.Create(owner)) return;
  RunModal(form.Window(), owner);
}

}  // namespace orvo::editor
