#include "editor/win32/locate_form.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "editor/coordinate_picker.h"
#include "editor/win32/modal_loop.h"
#include "editor/win32/ui_font.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/win32_desktop.h"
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
  LocateForm() = default;
  ~LocateForm() {
    // A window the modal loop left (the program's end) goes before the surface it shows.
    win32::DestroyOwnWindow(window_);
    // The bitmap leaves the surface before both go (the members, in reverse order).
    if (surface_ && oldBitmap_) ::SelectObject(surface_.get(), oldBitmap_);
  }
  LocateForm(const LocateForm&) = delete;
  LocateForm& operator=(const LocateForm&) = delete;

  bool Create(HWND owner) {
    win32::RegisterWindowClassFor<LocateForm>(kClassName, ::LoadCursorW(nullptr, IDC_ARROW),
                                              nullptr);
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // Every monitor, in physical pixels: some may lie left of or above the
    // primary one.
    monitors_ = win32::Win32Windows().Monitors();
    cover_ = PickerCover(monitors_);
    rulers_ = PickerRulers(monitors_);
    width_ = cover_.Width();
    height_ = cover_.Height();
    // Owned by the main window: no taskbar button.
    window_ = ::CreateWindowExW(WS_EX_LAYERED, kClassName, L"FrmLocate", WS_POPUP, cover_.left,
                                cover_.top, width_, height_, owner, nullptr, instance, this);
    if (!window_) return false;
    {
      win32::WindowDc screen(window_);
      surface_.reset(::CreateCompatibleDC(screen.get()));
      bitmap_.reset(::CreateCompatibleBitmap(screen.get(), width_, height_));
    }
    oldBitmap_ = ::SelectObject(surface_.get(), bitmap_.get());

    ::SetWindowLongA(window_, GWL_EXSTYLE, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(window_, 0, kOpacity, LWA_ALPHA);
    // Without its Close item Alt+F4 cannot end the pick.
    if (HMENU system = ::GetSystemMenu(window_, FALSE)) ::DeleteMenu(system, 6, MF_BYPOSITION);
    POINT p{};
    ::GetCursorPos(&p);
    Draw({p.x, p.y});
    ::SetWindowPos(window_, HWND_TOPMOST, cover_.left, cover_.top, width_, height_,
                   SWP_SHOWWINDOW);
    ::SetForegroundWindow(window_);
    ::SetTimer(window_, kTimer1, 10, nullptr);
    return true;
  }

  HWND Window() const { return window_; }
  std::optional<Point> Picked() const { return picked_; }

 private:
  // The label font at a monitor's scale, made once.
  HFONT FontFor(int dpi) {
    auto it = fonts_.find(dpi);
    if (it == fonts_.end()) it = fonts_.emplace(dpi, win32::OwnedFont(CreateUiFont(12, dpi))).first;
    return it->second.get();
  }

  SIZE TextSize(const std::wstring& text) {
    SIZE size{};
    ::GetTextExtentPoint32W(surface_.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }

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
    for (const RulerTick& t : rulers_) {
      Line(t.from.x, t.from.y, t.to.x, t.to.y);
      if (t.label.empty()) continue;
      ::SelectObject(surface_.get(), FontFor(t.dpi));
      const std::wstring label(t.label.begin(), t.label.end());
      const SIZE size = TextSize(label);
      if (t.leftRuler) {
        Text(t.labelAt.x, std::max<int>(t.labelFrom, t.labelAt.y - size.cy / 2), label);
      } else {
        Text(std::max<int>(t.labelFrom, t.labelAt.x - size.cx / 2), t.labelAt.y, label);
      }
    }
  }

  // The pointer at a screen point.
  void Draw(Point pointer) {
    const int mx = pointer.x - cover_.left, my = pointer.y - cover_.top;
    RECT all{0, 0, width_, height_};
    ::FillRect(surface_.get(), &all, win32::OwnedBrush(::CreateSolidBrush(kBackground)).get());
    HGDIOBJ oldFont = ::GetCurrentObject(surface_.get(), OBJ_FONT);
    ::SetBkMode(surface_.get(), TRANSPARENT);
    DrawRulers();

    {
      win32::OwnedPen cross(::CreatePen(PS_DASHDOTDOT, 1, kInk));
      win32::Selected inCross(surface_.get(), cross.get());
      Line(0, my, width_, my);
      Line(mx, 0, mx, height_);
    }

    const Monitor* on = MonitorNearest(monitors_, pointer);
    ::SelectObject(surface_.get(), FontFor(on ? on->dpi : 96));
    const SIZE digit = TextSize(L"0");
    const CrossLabels at = PlaceCrossLabels(monitors_, pointer, {digit.cx, digit.cy});
    ::SetTextColor(surface_.get(), kInk);
    Text(at.xText.x, at.xText.y, std::to_wstring(pointer.x));
    Text(at.yText.x, at.yText.y, std::to_wstring(pointer.y));
    ::SelectObject(surface_.get(), oldFont);
  }

  // A point of a mouse message, on the screen.
  Point ScreenPoint(LPARAM lParam) const {
    return PickerToScreen(monitors_, {static_cast<short>(LOWORD(lParam)),
                                      static_cast<short>(HIWORD(lParam))});
  }

  void End(Point at) {
    picked_ = at;
    pressed_ = false;
    ::ReleaseCapture();
    ::KillTimer(window_, kTimer1);
    ::DestroyWindow(window_);
  }

  friend LRESULT CALLBACK win32::WindowProcFor<LocateForm>(HWND, UINT, WPARAM, LPARAM) noexcept;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;  // still there after WM_NCDESTROY clears window_
    switch (message) {
      case WM_TIMER:
        if (wParam == kTimer1) ::SetLayeredWindowAttributes(window, 0, kOpacity, LWA_ALPHA);
        return 0;
      case WM_MOUSEMOVE:
        Draw(ScreenPoint(lParam));
        ::InvalidateRect(window, nullptr, FALSE);
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        ::BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                 ps.rcPaint.bottom - ps.rcPaint.top, surface_.get(), ps.rcPaint.left, ps.rcPaint.top,
                 SRCCOPY);
        ::EndPaint(window, &ps);
        return 0;
      }
      case WM_LBUTTONDOWN:
        // The press carries its own point: a pointer that jumped onto the spot
        // and clicked at once, with no move message first, picks that spot.
        pressed_ = true;
        pressAt_ = ScreenPoint(lParam);
        Draw(pressAt_);
        ::InvalidateRect(window, nullptr, FALSE);
        ::SetCapture(window);
        return 0;
      case WM_LBUTTONUP:
        // The release ends the pick, so it does not reach the window below. A
        // release whose press this window did not see is a click all the same:
        // the button that opened the picker acted on its own release.
        End(pressed_ ? pressAt_ : ScreenPoint(lParam));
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

  std::vector<Monitor> monitors_;
  Rect cover_;
  std::vector<RulerTick> rulers_;
  std::map<int, win32::OwnedFont> fonts_;
  HWND window_ = nullptr;
  int width_ = 0, height_ = 0;
  win32::OwnedMemoryDc surface_;
  win32::OwnedBitmap bitmap_;
  HGDIOBJ oldBitmap_ = nullptr;
  bool pressed_ = false;
  Point pressAt_;
  std::optional<Point> picked_;
};

}  // namespace

std::optional<Point> ShowLocateForm(HWND owner) {
  LocateForm form;
  if (!form.Create(owner)) return std::nullopt;
  RunModal(form.Window(), owner);
  return form.Picked();
}

}  // namespace orvo::editor
