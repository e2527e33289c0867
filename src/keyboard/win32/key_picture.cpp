#include "keyboard/win32/key_picture.h"

#include <algorithm>
#include <string>

namespace orvo::win32 {
namespace {

// The edge of a face: its first and last twip both belong to the key, so the
// drawn rectangle ends one pixel past the last twip's pixel.
int Edge(int twips, int dpi) { return ::MulDiv(twips, dpi, 1440); }

std::wstring Widen(const std::string& s) {
  // The labels are ASCII.
  return std::wstring(s.begin(), s.end());
}

// What a key's cap shows: the short names of real keyboards where the full
// label (shown beside the picture) would not fit on the key.
std::wstring Caption(const std::string& label) {
  static const struct {
    const char* label;
    const wchar_t* caption;
  } shortNames[] = {
      {"Print Screen", L"Prt Sc"}, {"Scroll Lock", L"Scr Lk"}, {"Pause", L"Pau"},
      {"Bacspase", L"Back"},       {"Insert", L"Ins"},         {"Home", L"Hm"},
      {"Page Up", L"Pg Up"},       {"Page Down", L"Pg Dn"},    {"Delete", L"Del"},
      {"End", L"End"},             {"Num Lock", L"Num"},       {"Caps Lock", L"Caps"},
      {"Left Shift", L"Shift"},    {"Right Shift", L"Shift"},  {"Left Ctrl", L"Ctrl"},
      {"Right Ctrl", L"Ctrl"},     {"Left Alt", L"Alt"},       {"Right Alt", L"Alt"},
      {"Left Window", L"Win"},     {"Right Window", L"Win"},   {"Nemu", L"Menu"},
      {"Space Bar", L""},          {"Up", L"\x2191"},          {"Down", L"\x2193"},
      {"Left", L"\x2190"},         {"Right", L"\x2192"},       {"Numpad Enter", L"Ent"},
  };
  for (const auto& n : shortNames) {
    if (label == n.label) return n.caption;
  }
  // The keypad: its digit or sign alone.
  if (label.rfind("Numpad ", 0) == 0) return Widen(label.substr(7));
  return Widen(label);
}

}  // namespace

void DrawKeyPicture(HDC dc, int left, int top, const std::vector<KeyArea>& areas, bool shift,
                    int dpi, COLORREF background) {
  RECT all{left, top, left + Edge(kKeyPictureWidth, dpi), top + Edge(kKeyPictureHeight, dpi)};
  {
    OwnedBrush back(::CreateSolidBrush(background));
    ::FillRect(dc, &all, back.get());
  }

  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(7, dpi, 72);
  lf.lfWeight = FW_NORMAL;
  ::lstrcpyW(lf.lfFaceName, L"Arial");
  OwnedFont font(::CreateFontIndirectW(&lf));
  OwnedBrush face(::CreateSolidBrush(RGB(245, 245, 240)));
  OwnedPen edge(::CreatePen(PS_SOLID, 1, RGB(70, 70, 70)));
  Selected inFont(dc, font.get());
  Selected inFace(dc, face.get());
  Selected inEdge(dc, edge.get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(20, 20, 20));
  for (const KeyFace& f : KeyFaces(areas)) {
    RECT r{left + Edge(f.left, dpi), top + Edge(f.top, dpi), left + Edge(f.right, dpi) + 1,
           top + Edge(f.bottom, dpi) + 1};
    ::RoundRect(dc, r.left, r.top, r.right, r.bottom, 4, 4);
    std::wstring text = shift && !f.shifted.empty() ? Widen(f.shifted) : Caption(f.label);
    RECT inner = r;
    ::InflateRect(&inner, -1, -1);
    // Two words on two lines when the key is narrow; one line when it fits.
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    UINT flags = DT_CENTER | DT_NOPREFIX;
    if (size.cx <= inner.right - inner.left) {
      flags |= DT_VCENTER | DT_SINGLELINE;
    } else {
      RECT measure = inner;
      ::DrawTextW(dc, text.c_str(), -1, &measure, flags | DT_WORDBREAK | DT_CALCRECT);
      const int h = measure.bottom - measure.top;
      inner.top += std::max<LONG>(0, ((inner.bottom - inner.top) - h) / 2);
      flags |= DT_WORDBREAK;
    }
    ::DrawTextW(dc, text.c_str(), -1, &inner, flags);
  }
}

}  // namespace orvo::win32

namespace orvo::win32 {
namespace {
constexpr wchar_t kPictureClass[] = L"OrvoKeyPicture";
}

HWND KeyPictureControl::Create(HWND parent, int x, int y, int dpi,
                               const std::vector<KeyArea>& areas, COLORREF background) {
  // One class for both keyboards.
  RegisterWindowClassFor<KeyPictureControl>(kPictureClass, nullptr, nullptr);
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  areas_ = &areas;
  dpi_ = dpi;
  background_ = background;
  window_ = ::CreateWindowExW(0, kPictureClass, L"", WS_CHILD | WS_VISIBLE, x, y,
                              Edge(kKeyPictureWidth, dpi) + 1, Edge(kKeyPictureHeight, dpi) + 1,
                              parent, nullptr, instance, this);
  return window_;
}

HCURSOR KeyPictureControl::LoadKeyCursor(const std::string& file) {
  if (!file.empty() && ::GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
    keyCursor_.reset(::LoadCursorFromFileA(file.c_str()));
  }
  return keyCursor_.get();
}

void KeyPictureControl::SetShift(bool shift) {
  if (shift == shift_) return;
  shift_ = shift;
  if (window_) ::InvalidateRect(window_, nullptr, FALSE);
}

LRESULT KeyPictureControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_;  // still there after WM_NCDESTROY clears window_
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(window, &ps);
      RECT client;
      ::GetClientRect(window, &client);
      // Drawn off screen first, so a Shift change does not flicker.
      {
        OwnedMemoryDc memory(::CreateCompatibleDC(dc));
        OwnedBitmap bitmap(::CreateCompatibleBitmap(dc, client.right, client.bottom));
        Selected onBitmap(memory.get(), bitmap.get());
        DrawKeyPicture(memory.get(), 0, 0, *areas_, shift_, dpi_, background_);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
      }
      ::EndPaint(window, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(overKey_ && keyCursor_ ? keyCursor_.get() : ::LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE: {
      const int x = PictureTwips(static_cast<short>(LOWORD(lParam)), dpi_);
      const int y = PictureTwips(static_cast<short>(HIWORD(lParam)), dpi_);
      overKey_ = onMove ? onMove(x, y) : false;
      ::SetCursor(overKey_ && keyCursor_ ? keyCursor_.get() : ::LoadCursorW(nullptr, IDC_ARROW));
      return 0;
    }
    case WM_MOUSEACTIVATE:
      if (noActivate_) return MA_NOACTIVATE;
      break;
    case WM_LBUTTONDOWN:
      // The press carries its own point: a pointer that jumped onto a key
      // without a move message still presses that key.
      if (onMove) {
        overKey_ = onMove(PictureTwips(static_cast<short>(LOWORD(lParam)), dpi_),
                          PictureTwips(static_cast<short>(HIWORD(lParam)), dpi_));
      }
      pressed_ = true;
      if (onDown) onDown();
      return 0;
    case WM_LBUTTONUP: {
      const bool click = pressed_;
      pressed_ = false;
      if (onUp) onUp();
      // The handler may close the form: nothing of this object is used after it.
      if (click && onClick) onClick();
      return 0;
    }
    case WM_NCDESTROY:
      return ForgetOwnWindow(window_, message, wParam, lParam);
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace orvo::win32
