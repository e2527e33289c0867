/*
 * Covers the primary screen with a translucent window that shows rulers and a crosshair at the
 * pointer until the left button is clicked. All drawing goes into a memory bitmap: Create fills it
 * before the window appears, a mouse move redraws it whole and invalidates the window, and
 * WM_PAINT only copies the part asked for. The window starts at the screen's origin, so its client
 * coordinates and screen coordinates agree.
 */
#include "editor/win32/locate_form.h"

#include <string>

#include "editor/win32/modal_loop.h"
#include "editor/win32/ui_font.h"
#include "platform/win32/window_proc.h"

namespace orvo::editor {
namespace {

constexpr wchar_t kClassName[] = L"OrvoFrmLocate";
constexpr UINT_PTR kTimer1 = 1;
// Out of 255, so the window is about 39 percent opaque and the screen below shows through.
constexpr BYTE kOpacity = 100;
// &HFFCCCC: blue 255, green 204, red 204.
constexpr COLORREF kBackground = RGB(204, 204, 255);
constexpr COLORREF kInk = RGB(255, 0, 0);

class LocateForm {
 public:
  LocateForm() : dpi_(SystemDpi()) {}
  ~LocateForm() {
    // A bitmap cannot be deleted while it is selected into a device context, so the first one is
    // put back before bitmap_ goes.
    if (surface_) {
      ::SelectObject(surface_, oldBitmap_);
      ::DeleteObject(bitmap_);
      ::DeleteDC(surface_);
    }
    if (font_) ::DeleteObject(font_);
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
    HDC screen = ::GetDC(window_);
    surface_ = ::CreateCompatibleDC(screen);
    // Made from the window's context, not from surface_: a new memory context holds a monochrome
    // bitmap, and one compatible with it would have no colours.
    bitmap_ = ::CreateCompatibleBitmap(screen, width_, height_);
    ::ReleaseDC(window_, screen);
    oldBitmap_ = ::SelectObject(surface_, bitmap_);
    font_ = CreateUiFont(12, dpi_);

    ::SetWindowLongA(window_, GWL_EXSTYLE, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(window_, 0, kOpacity, LWA_ALPHA);
    // Without its Close item Alt+F4 cannot end the pick.
    if (HMENU system = ::GetSystemMenu(window_, FALSE)) ::DeleteMenu(system, 6, MF_BYPOSITION);
    POINT p{};
    ::GetCursorPos(&p);
    // The first picture must be in the bitmap before the window is shown, since WM_PAINT copies
    // whatever surface_ holds.
    Draw(p.x, p.y);
    ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, width_, height_, SWP_SHOWWINDOW);
    ::SetForegroundWindow(window_);
    ::SetTimer(window_, kTimer1, 10, nullptr);
    return true;
  }

  HWND Window() const { return window_; }

 private:
  // Twips to pixels, rounded to the nearest: at 96 dots per inch 100 twips give 7 pixels and 50
  // give 3.
  int Tw(int twips) const { return ::MulDiv(twips, dpi_, 1440); }

  void Text(int left, int top, const std::wstring& text) {
    ::TextOutW(surface_, left, top, text.c_str(), static_cast<int>(text.size()));
  }

  void Line(int x1, int y1, int x2, int y2) {
    ::MoveToEx(surface_, x1, y1, nullptr);
    ::LineTo(surface_, x2, y2);
  }

  // Uses the font and the transparent background mode that Draw has already selected. For i = 5
  // the left ruler gets a long tick at y = 50 with the label 50, for i = 6 a short one at 60. Zero
  // has a tick but no label.
  void DrawRulers() {
    ::SetTextColor(surface_, RGB(0, 0, 0));
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = ::SelectObject(surface_, pen);
    SIZE digit{};
    ::GetTextExtentPoint32W(surface_, L"0", 1, &digit);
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
        // The label's own width is measured to centre it under its tick, since 50 and 1500 differ
        // in length.
        SIZE size{};
        ::GetTextExtentPoint32W(surface_, label.c_str(), static_cast<int>(label.size()), &size);
        Text(x - size.cx / 2, Tw(100), label);
      }
    }
    ::SelectObject(surface_, old);
    ::DeleteObject(pen);
  }

  // The pointer at (mx, my) of the window, which lies on the screen's origin.
  void Draw(int mx, int my) {
    RECT all{0, 0, width_, height_};
    HBRUSH back = ::CreateSolidBrush(kBackground);
    ::FillRect(surface_, &all, back);
    ::DeleteObject(back);
    HGDIOBJ oldFont = ::SelectObject(surface_, font_);
    ::SetBkMode(surface_, TRANSPARENT);
    DrawRulers();

    HPEN cross = ::CreatePen(PS_DASHDOTDOT, 1, kInk);
    HGDIOBJ old = ::SelectObject(surface_, cross);
    Line(0, my, width_, my);
    Line(mx, 0, mx, height_);
    ::SelectObject(surface_, old);
    ::DeleteObject(cross);

    // The numbers shown are the cursor's screen position at this moment; the lines stand where the
    // caller's mx and my put them.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    SIZE digit{};
    ::GetTextExtentPoint32W(surface_, L"0", 1, &digit);
    ::SetTextColor(surface_, kInk);
    // Above the horizontal line, or below it near the top edge.
    const int xTop = my - Tw(600) < Tw(600) ? my + Tw(400) : my - Tw(600);
    // At 96 dots per inch Tw(600) is 40 and Tw(400) is 27. With the line at y = 70, 30 is below
    // 40, so the text starts at 97; at y = 300 it starts at 260.
    Text(mx - static_cast<int>(digit.cy / 1.19), xTop, std::to_wstring(cursor.x));
    // Left of the vertical line, or right of it near the left edge.
    const int yLeft = mx - Tw(1000) < Tw(600) ? mx + Tw(400) : mx - Tw(1000);
    // Tw(1000) is 67 at 96 dots per inch: x = 100 leaves 33, below 40, so the text starts at 127;
    // x = 500 puts it at 433.
    Text(yLeft, my - static_cast<int>(digit.cx / 0.9), std::to_wstring(cursor.y));
    ::SelectObject(surface_, oldFont);
  }

  friend LRESULT CALLBACK win32::WindowProcFor<LocateForm>(HWND, UINT, WPARAM, LPARAM) noexcept;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;  // still there after WM_NCDESTROY clears window_
    switch (message) {
      case WM_TIMER:
        if (wParam == kTimer1) ::SetLayeredWindowAttributes(window, 0, kOpacity, LWA_ALPHA);
        return 0;
      case WM_MOUSEMOVE:
        // LOWORD gives an unsigned value. While the mouse is captured the pointer can be left of
        // or above the window, and the cast turns 65535 back into -1.
        Draw(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        ::InvalidateRect(window, nullptr, FALSE);
        return 0;
      case WM_ERASEBKGND:
        // WM_PAINT covers the whole damaged area from the bitmap, so erasing first would only
        // flicker.
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        ::BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                 ps.rcPaint.bottom - ps.rcPaint.top, surface_, ps.rcPaint.left, ps.rcPaint.top,
                 SRCCOPY);
        ::EndPaint(window, &ps);
        return 0;
      }
      case WM_LBUTTONDOWN:
        // Only a press made in this window arms the release, so letting go of a button pressed
        // before the window opened does not end the pick. The capture brings the release here
        // wherever the pointer is.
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
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window_ = nullptr;
        break;
      default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  int dpi_;
  HWND window_ = nullptr;
  int width_ = 0, height_ = 0;
  HDC surface_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  HFONT font_ = nullptr;
  bool pressed_ = false;
};

}  // namespace

void ShowLocateForm(HWND owner) {
  LocateForm form;
  if (!form.Create(owner)) return;
  RunModal(form.Window(), owner);
}

}  // namespace orvo::editor
