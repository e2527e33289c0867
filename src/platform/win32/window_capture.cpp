#include "platform/win32/window_capture.h"

namespace orvo::win32 {
namespace {

int32_t g_alive = 0;
uint32_t g_made = 0;

// Two marks tell a window that printed nothing at the point from one whose pixel
// there happens to be the first mark's colour.
constexpr Colour kFirstMark = RGB(1, 2, 3);
constexpr Colour kSecondMark = RGB(254, 253, 252);
// PW_RENDERFULLCONTENT, which the headers give only for Windows 8.1 and later.
constexpr UINT kRenderFullContent = 0x00000002;

bool OwnProcess(HWND window) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  return pid == ::GetCurrentProcessId();
}

}  // namespace

int32_t WindowCapture::ObjectsAlive() { return g_alive; }
uint32_t WindowCapture::ObjectsMade() { return g_made; }

void WindowCapture::Release() {
  // The bitmap leaves the context before both go.
  if (dc_ && previous_) ::SelectObject(dc_.get(), previous_);
  g_alive -= (dc_ ? 1 : 0) + (bitmap_ ? 1 : 0);
  dc_.reset();
  bitmap_.reset();
  bits_ = nullptr;
  previous_ = nullptr;
  window_ = nullptr;
  width_ = height_ = 0;
}

// A 32-bit top-down DIB section in a memory context of its own: no screen
// context is taken from the system's cache, and a pixel is read from memory.
bool WindowCapture::Prepare(HWND window, int32_t width, int32_t height) {
  if (dc_ && window == window_ && width == width_ && height == height_) return true;
  Release();
  dc_.reset(::CreateCompatibleDC(nullptr));
  if (!dc_) return false;
  ++g_alive;
  ++g_made;
  const BITMAPINFO info = TopDown32BitInfo(width, height);
  void* bits = nullptr;
  bitmap_.reset(::CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap_) {
    ++g_alive;
    ++g_made;
  }
  if (!bitmap_ || !bits) {
    Release();
    return false;
  }
  bits_ = static_cast<uint32_t*>(bits);
  previous_ = ::SelectObject(dc_.get(), bitmap_.get());
  window_ = window;
  width_ = width;
  height_ = height;
  return true;
}

Colour WindowCapture::At(int32_t x, int32_t y) const {
  const uint32_t p = bits_[size_t(y) * size_t(width_) + size_t(x)];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void WindowCapture::Mark(int32_t x, int32_t y, Colour c) {
  bits_[size_t(y) * size_t(width_) + size_t(x)] =
      (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

Colour WindowCapture::PrintOver(HWND window, int32_t x, int32_t y, Colour mark) {
  ::GdiFlush();
  Mark(x, y, mark);
  // PW_RENDERFULLCONTENT takes what the compositor keeps for the window (Windows
  // 8.1 on); older systems refuse the flag and print as before.
  if (!::PrintWindow(window, dc_.get(), kRenderFullContent) && !::PrintWindow(window, dc_.get(), 0)) {
    return kInvalidColour;
  }
  ::GdiFlush();
  Colour c = At(x, y);
  // A context is no use in another process: WM_PRINT only reaches our own windows.
  if (c == mark && OwnProcess(window)) {
    ::SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc_.get()),
                   PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    ::GdiFlush();
    c = At(x, y);
  }
  return c;
}

Colour WindowCapture::Pixel(HWND window, int32_t x, int32_t y) {
  RECT r{};
  if (!::GetWindowRect(window, &r) || !::IsWindowVisible(window)) return kInvalidColour;
  const HWND root = ::GetAncestor(window, GA_ROOT);
  // A minimised window has nothing to print; printing waits for the window's
  // thread, so a hung window would hold the run.
  if (::IsIconic(root) || ::IsHungAppWindow(root)) return kInvalidColour;
  const int32_t width = r.right - r.left;
  const int32_t height = r.bottom - r.top;
  if (x < 0 || y < 0 || x >= width || y >= height) return kInvalidColour;
  if (!Prepare(window, width, height)) return kInvalidColour;
  const Colour first = PrintOver(window, x, y, kFirstMark);
  if (first != kFirstMark) return first;
  const Colour second = PrintOver(window, x, y, kSecondMark);
  return second == kSecondMark ? kInvalidColour : second;
}

}  // namespace orvo::win32
