// Owners of GDI and USER handles: each frees its handle when it goes, so no path
// out of a function (an early return, an exception) leaks one. The owners count
// the handles they hold, by kind, and publish the count where another process
// can read it (the soak benchmark): under Wine GetGuiResources gives 0 for every
// process, so this count is the only measure of a GDI leak there.
#pragma once
#include <utility>

#include "platform/win32/windows_include.h"

namespace orvo::win32 {

enum class HandleKind { Gdi, User };

struct LiveHandleCounts {
  long gdi = 0;
  long user = 0;
};

// The handles the owners of this process hold now.
LiveHandleCounts LiveHandles();
// Another process's count, as it publishes it; false when it publishes none
// (not ORVO, or no owner has held a handle there yet).
bool ReadLiveHandles(DWORD processId, LiveHandleCounts* out);
// One handle more (delta 1) or fewer (-1) of a kind.
void CountHandle(HandleKind kind, long delta) noexcept;

template <class Traits>
class Owned {
 public:
  using Handle = typename Traits::Handle;

  Owned() = default;
  explicit Owned(Handle handle) { reset(handle); }
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Frees the handle held, then holds this one.
  void reset(Handle handle = nullptr) {
    if (handle_) {
      Traits::Free(handle_);
      CountHandle(Traits::kKind, -1);
    }
    handle_ = handle;
    if (handle_) CountHandle(Traits::kKind, 1);
  }
  // Hands the handle to a new owner outside (a control that frees it itself).
  Handle release() {
    if (handle_) CountHandle(Traits::kKind, -1);
    return std::exchange(handle_, nullptr);
  }

 private:
  Handle handle_ = nullptr;
};

// What an owner frees its handle with, and which count the handle is in.
template <class H, HandleKind Kind, auto kFree>
struct HandleTraits {
  using Handle = H;
  static constexpr HandleKind kKind = Kind;
  static void Free(H h) { kFree(h); }
};
template <class H>
using GdiObjectTraits = HandleTraits<H, HandleKind::Gdi, &::DeleteObject>;

using OwnedFont = Owned<GdiObjectTraits<HFONT>>;
using OwnedBrush = Owned<GdiObjectTraits<HBRUSH>>;
using OwnedPen = Owned<GdiObjectTraits<HPEN>>;
using OwnedBitmap = Owned<GdiObjectTraits<HBITMAP>>;
using OwnedRegion = Owned<GdiObjectTraits<HRGN>>;
// CreateCompatibleDC's.
using OwnedMemoryDc = Owned<HandleTraits<HDC, HandleKind::Gdi, &::DeleteDC>>;
using OwnedIcon = Owned<HandleTraits<HICON, HandleKind::User, &::DestroyIcon>>;
// A loaded cursor, not a shared system one.
using OwnedCursor = Owned<HandleTraits<HCURSOR, HandleKind::User, &::DestroyCursor>>;
// A menu no window holds.
using OwnedMenu = Owned<HandleTraits<HMENU, HandleKind::User, &::DestroyMenu>>;
// An image list holds its bitmaps: it counts as one GDI handle.
using OwnedImageList = Owned<HandleTraits<HIMAGELIST, HandleKind::Gdi, &::ImageList_Destroy>>;

// A window no object of ours handles (a tooltip, a message-only window). Its
// owner window takes it down with itself, so it may be gone already: destroyed
// only while it is there. Freed on the thread that made it.
inline BOOL DestroyWindowIfThere(HWND window) {
  return ::IsWindow(window) ? ::DestroyWindow(window) : FALSE;
}
using OwnedWindow = Owned<HandleTraits<HWND, HandleKind::User, &DestroyWindowIfThere>>;

// A window's device context (GetDC, or GetWindowDC for the whole window with its
// frame; the screen's for no window), given back with ReleaseDC.
class WindowDc {
 public:
  enum Area { Client, Whole };
  explicit WindowDc(HWND window, Area area = Client)
      : window_(window), dc_(area == Whole ? ::GetWindowDC(window) : ::GetDC(window)) {
    if (dc_) CountHandle(HandleKind::Gdi, 1);
  }
  ~WindowDc() {
    if (!dc_) return;
    ::ReleaseDC(window_, dc_);
    CountHandle(HandleKind::Gdi, -1);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context for a scope; the one it replaced
// goes back at the end. A null object selects nothing.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? ::SelectObject(dc, object) : nullptr) {}
  ~Selected() {
    if (old_) ::SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The two ends of an object's window (an object whose window procedure is
// WindowProcFor, which stops its messages once window_ no longer names the window).
// From the object's destructor: the window goes without a word to the object.
inline void DestroyOwnWindow(HWND& window) {
  HWND gone = std::exchange(window, nullptr);
  if (!gone) return;
  ::SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
  ::DestroyWindow(gone);
}
// At WM_NCDESTROY, the last message: the object forgets its window.
inline LRESULT ForgetOwnWindow(HWND& window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND gone = std::exchange(window, nullptr);
  ::SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
  return ::DefWindowProcW(gone, message, wParam, lParam);
}

}  // namespace orvo::win32
