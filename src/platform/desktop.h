// The desktop interfaces: every contact of the core with the desktop goes through
// one of these areas. The product implements them with the Windows API
// (platform/win32), the unit tests with the simulated desktop (platform/sim).
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace orvo {

// Synthetic input and keyboard state.
class InputOps {
 public:
  virtual ~InputOps() = default;
  virtual bool SetCursorPos(int32_t x, int32_t y) = 0;
  virtual Point GetCursorPos() = 0;
  // One mouse event through SendInput: button flags; coordinates and data as
  // given. Returns how many events the system took (SendInput's count: 1 or 0).
  virtual uint32_t MouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data) = 0;
  // One key event through SendInput: virtual key, scan code, flags
  // (KEYEVENTF_KEYUP...). Returns how many events the system took.
  virtual uint32_t KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) = 0;
  virtual int16_t VkKeyScan(char c) = 0;
  virtual int16_t GetKeyState(int32_t vk) = 0;
  virtual int16_t GetAsyncKeyState(int32_t vk) = 0;
  virtual void GetKeyboardState(uint8_t state[256]) = 0;
  virtual void SetKeyboardState(const uint8_t state[256]) = 0;
  virtual std::string KeyboardLayoutName() = 0;
  // MapVirtualKeyA with the current layout.
  virtual uint32_t MapVirtualKey(uint32_t code, uint32_t mapType) = 0;
  // MapVirtualKeyExA with the keyboard layout of a thread (GetKeyboardLayout).
  virtual uint32_t MapVirtualKeyForThread(uint32_t code, uint32_t mapType, uint32_t threadId) {
    return MapVirtualKey(code, mapType);
  }
};

// One display monitor: its rectangle in physical pixels of the virtual screen (the
// primary one has its top-left corner at 0,0; others may lie left of or above it,
// at negative coordinates) and its scale in dots per inch (96 is 100 %).
struct Monitor {
  Rect rect;
  int32_t dpi = 96;
  bool primary = false;
  // Where windows go: the rectangle less the taskbar and docked bars; empty
  // when not known, and then the whole rectangle.
  Rect work{};
  bool operator==(const Monitor& o) const {
    return rect == o.rect && dpi == o.dpi && primary == o.primary && work == o.work;
  }
};

inline Rect WorkArea(const Monitor& m) {
  return m.work.Width() > 0 && m.work.Height() > 0 ? m.work : m.rect;
}

// The smallest rectangle holding every monitor: the virtual screen.
inline Rect VirtualScreen(const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return Rect{};
  Rect all = monitors.front().rect;
  for (const Monitor& m : monitors) {
    all.left = std::min(all.left, m.rect.left);
    all.top = std::min(all.top, m.rect.top);
    all.right = std::max(all.right, m.rect.right);
    all.bottom = std::max(all.bottom, m.rect.bottom);
  }
  return all;
}

// The monitor that holds the point, else the nearest one; nullptr for no monitor.
// (Inline: the simulated desktop uses it too, and links no core library.)
inline const Monitor* MonitorNearest(const std::vector<Monitor>& monitors, Point p) {
  const auto outside = [](int64_t v, int32_t from, int32_t to) -> int64_t {
    return v < from ? from - v : v >= to ? v - (to - 1) : 0;
  };
  const Monitor* best = nullptr;
  int64_t bestDistance = 0;
  for (const Monitor& m : monitors) {
    const int64_t dx = outside(p.x, m.rect.left, m.rect.right);
    const int64_t dy = outside(p.y, m.rect.top, m.rect.bottom);
    const int64_t d = dx * dx + dy * dy;
    if (!best || d < bestDistance) {
      best = &m;
      bestDistance = d;
    }
  }
  return best;
}

// The monitor that shows most of the rectangle, else the one nearest to its
// centre (as MonitorFromRect with MONITOR_DEFAULTTONEAREST); nullptr for none.
inline const Monitor* MonitorOfRect(const std::vector<Monitor>& monitors, const Rect& r) {
  const Monitor* best = nullptr;
  int64_t bestArea = 0;
  for (const Monitor& m : monitors) {
    const int64_t w = int64_t(std::min(r.right, m.rect.right)) - std::max(r.left, m.rect.left);
    const int64_t h = int64_t(std::min(r.bottom, m.rect.bottom)) - std::max(r.top, m.rect.top);
    if (w <= 0 || h <= 0 || w * h <= bestArea) continue;
    best = &m;
    bestArea = w * h;
  }
  if (best) return best;
  const Point centre{int32_t((int64_t(r.left) + r.right) / 2), int32_t((int64_t(r.top) + r.bottom) / 2)};
  return MonitorNearest(monitors, centre);
}

// Window queries and control.
class WindowOps {
 public:
  virtual ~WindowOps() = default;
  // FindWindowA: an empty optional matches any class or any title.
  virtual Hwnd FindWindow(const std::optional<std::string>& className,
                          const std::optional<std::string>& title) = 0;
  virtual Hwnd GetWindow(Hwnd w, uint32_t cmd) = 0;  // GW_* commands
  virtual Hwnd GetParent(Hwnd w) = 0;
  // GWL_* fields; GWL_HWNDPARENT gives the handle, and the fields that hold
  // addresses (the instance, the window procedure, the user data) read 0.
  virtual int32_t GetWindowLong(Hwnd w, int32_t index) = 0;
  virtual std::string ClassName(Hwnd w) = 0;
  virtual std::string WindowText(Hwnd w) = 0;
  virtual bool SetWindowText(Hwnd w, const std::string& text) = 0;
  // The caption as the window holds it (GetWindowTextW, SetWindowTextW), for
  // what is shown to the user: the ANSI read turns what code page 1252 lacks
  // (Vietnamese letters) into '?'.
  virtual std::u16string WindowTextUnicode(Hwnd w) = 0;
  virtual bool SetWindowTextUnicode(Hwnd w, const std::u16string& text) = 0;
  virtual Hwnd WindowFromPoint(Point p) = 0;
  virtual bool GetWindowRect(Hwnd w, Rect* r) = 0;
  virtual bool ScreenToClient(Hwnd w, Point* p) = 0;
  virtual bool IsWindow(Hwnd w) = 0;
  virtual bool IsWindowVisible(Hwnd w) = 0;
  virtual bool IsIconic(Hwnd w) = 0;
  virtual bool IsZoomed(Hwnd w) = 0;
  virtual bool ShowWindow(Hwnd w, int32_t cmd) = 0;
  virtual bool MoveWindow(Hwnd w, int32_t x, int32_t y, int32_t cx, int32_t cy, bool repaint) = 0;
  virtual bool SetWindowPos(Hwnd w, Hwnd after, int32_t x, int32_t y, int32_t cx, int32_t cy,
                            uint32_t flags) = 0;
  virtual Hwnd GetForegroundWindow() = 0;
  virtual bool SetForegroundWindow(Hwnd w) = 0;
  virtual bool BringWindowToTop(Hwnd w) = 0;
  virtual Hwnd SetActiveWindow(Hwnd w) = 0;
  virtual bool AttachThreadInput(uint32_t fromThread, uint32_t toThread, bool attach) = 0;
  // GetWindowThreadProcessId: returns the thread id, stores the process id.
  virtual uint32_t WindowThreadProcessId(Hwnd w, uint32_t* processId) = 0;
  virtual uint32_t CurrentThreadId() = 0;
  virtual bool SetLayeredWindowAttributes(Hwnd w, Colour key, uint8_t alpha, uint32_t flags) = 0;
  virtual Point ScreenSize() = 0;  // pixels of the primary monitor
  // Every monitor, the primary one first.
  virtual std::vector<Monitor> Monitors() {
    const Point size = ScreenSize();
    return {Monitor{Rect{0, 0, size.x, size.y}, 96, true}};
  }
  // The window manager's highlight frame, drawn with an inverting pen: drawing it
  // twice restores the screen.
  virtual void DrawHighlightFrame(Hwnd w, int32_t thickness) {}
};

// The window's top-level window: up through the parents of child windows only,
// as GetParent gives an owner for a popup (a window with no style at all is one
// of the simulated desktop's older scenes, whose children carry none).
Hwnd TopLevelOf(WindowOps& windows, Hwnd w);

// Posted and sent messages.
class MessageOps {
 public:
  virtual ~MessageOps() = default;
  virtual bool PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) = 0;
  virtual bool PostMessageW(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) = 0;
  // The system's error code of the last post that failed (5: access denied).
  virtual uint32_t LastPostError() { return 0; }
  // SendMessageTimeoutA with WM_NULL: true when the window answered in time.
  virtual bool SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) = 0;
  // InvalidateRect of the client area's first pixel: the window's loop takes the
  // WM_PAINT that follows only once nothing posted to it is waiting.
  virtual bool InvalidatePixel(Hwnd w) { return false; }
  // GetUpdateRect: the window has something left to paint.
  virtual bool HasUpdateRegion(Hwnd w) { return false; }
};

// Pixels.
class PixelOps {
 public:
  virtual ~PixelOps() = default;
  virtual Colour ScreenPixel(int32_t x, int32_t y) = 0;               // GetDC(0)
  virtual Colour WindowPixel(Hwnd w, int32_t x, int32_t y) = 0;       // GetWindowDC(w)
  // The window's own pixel at (x, y) of its frame, whatever covers it: the window
  // prints itself (PrintWindow with PW_RENDERFULLCONTENT, then WM_PRINT) into a
  // memory bitmap sized to it. CLR_INVALID when it printed nothing there (a
  // minimised or hidden window, or a system that cannot print it). Nothing moves
  // and the foreground stays. The bitmap is kept for the next capture of the same
  // window until ReleaseCapture.
  virtual Colour CapturePixel(Hwnd w, int32_t x, int32_t y) { return kInvalidColour; }
  virtual void ReleaseCapture() {}
};

// What a low-level hook saw; handed on at once, handled later in order.
struct KeyboardHookEvent {
  uint32_t message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP
  uint32_t vk = 0;
  uint32_t scan = 0;
  uint32_t flags = 0;
  uint32_t time = 0;
  // Taken inside the hook procedure, because the event is handled later: the
  // high-resolution clock and GetAsyncKeyState of VK_SHIFT and VK_CONTROL.
  uint64_t timeUs = 0;
  bool shift = false;
  bool ctrl = false;
};
struct MouseHookEvent {
  uint32_t message = 0;  // WM_LBUTTONDOWN...
  Point point;
  int32_t mouseData = 0;
  uint32_t time = 0;
  uint64_t timeUs = 0;  // the high-resolution clock inside the hook procedure
};

class HookOps {
 public:
  virtual ~HookOps() = default;
  using KeyboardProc = std::function<void(const KeyboardHookEvent&)>;
  using MouseProc = std::function<void(const MouseHookEvent&)>;
  // Low-level, system-wide hooks. Returns a hook id, 0 on failure.
  virtual uint32_t InstallKeyboardHook(KeyboardProc proc) = 0;
  virtual uint32_t InstallMouseHook(MouseProc proc) = 0;
  virtual bool RemoveHook(uint32_t id) = 0;
};

// Processes.
class ProcessOps {
 public:
  virtual ~ProcessOps() = default;
  // Creation time (FILETIME ticks) of a process, 0 when it cannot be read.
  virtual uint64_t CreationTime(uint32_t processId) = 0;
  virtual std::string ModuleFileName(uint32_t processId) = 0;
  // Full path of the process's executable, "" when it cannot be read. Unlike
  // ModuleFileName this reads 64-bit processes from a 32-bit one too.
  virtual std::string ExecutablePath(uint32_t processId) { return ModuleFileName(processId); }
  // The process runs at a higher integrity level than this one (elevated while
  // ORVO is not): Windows drops ORVO's input to it without a word.
  virtual bool RunsAboveUs(uint32_t processId) {
    (void)processId;
    return false;
  }
};

// Profile (ini) files.
class ProfileOps {
 public:
  virtual ~ProfileOps() = default;
  // GetPrivateProfileStringA into a buffer of bufferSize characters.
  virtual std::string GetString(const std::string& file, const std::string& section,
                                const std::string& key, const std::string& defaultValue,
                                uint32_t bufferSize) = 0;
  virtual bool WriteString(const std::string& file, const std::string& section,
                           const std::string& key, const std::string& value) = 0;
  // Between these (they nest), a file's state is looked at once and answers for
  // every read that follows: what one row reads together comes from one state of
  // the file. Where reads look at no state, they do nothing.
  virtual void HoldFileStates() {}
  virtual void ReleaseFileStates() {}
};

// What tells one state of a file from another without reading it.
struct FileStamp {
  uint64_t lastWrite = 0;  // FILETIME, 100 ns units
  uint64_t size = 0;
  bool operator==(const FileStamp& o) const { return lastWrite == o.lastWrite && size == o.size; }
  bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// Files and folders (the scripting runtime's file system object and plain file I/O).
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  virtual bool CreateDirectory(const std::string& path) = 0;
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  // Last-write time and size; none when the file is not there.
  virtual std::optional<FileStamp> Stamp(const std::string& path) = 0;
  // Writes the whole file through a temporary file, so the old one survives a failure.
  virtual bool WriteFileAtomic(const std::string& path, const std::string& data) = 0;
  virtual bool CopyFile(const std::string& from, const std::string& to) = 0;
  // Folder of the running program, without a trailing backslash unless a root.
  virtual std::string ProgramFolder() = 0;
  // DeleteFileA: false when the file is not there or cannot be removed (and from
  // a file layer that deletes nothing).
  virtual bool DeleteFile(const std::string& path) {
    (void)path;
    return false;
  }
};

// The notification-area icon record of the main window.
struct TrayIcon {
  Hwnd window = kNoWindow;
  uint32_t id = 1;
  uint32_t flags = 7;             // NIF_MESSAGE | NIF_ICON | NIF_TIP
  uint32_t callbackMessage = 512;  // WM_MOUSEMOVE
  std::string tip;
};

class ShellOps {
 public:
  virtual ~ShellOps() = default;
  virtual bool ShellExecute(Hwnd owner, const std::string& verb, const std::string& file,
                            const std::string& parameters, const std::string& directory,
                            int32_t show) = 0;
  virtual bool NotifyIconAdd(const TrayIcon& icon) = 0;
  virtual bool NotifyIconDelete(const TrayIcon& icon) = 0;
  virtual std::string DesktopFolder() = 0;
  virtual bool CreateShortcut(const std::string& linkPath, const std::string& target,
                              const std::string& iconLocation, int32_t windowStyle) = 0;
  // The first small icon of a program file (ExtractIconExA, one icon) drawn at
  // kSmallIconSize x kSmallIconSize on a picture filled with background; rows top
  // down, RGB colours. Nothing when the file has no icon.
  static constexpr int kSmallIconSize = 16;
  virtual std::optional<std::vector<Colour>> SmallIconPicture(const std::string& path,
                                                              Colour background) {
    return std::nullopt;
  }
};

// ICMP echo and name resolution.
struct PingReply {
  bool socketsUnavailable = false;  // the sockets library could not be started
  bool sent = false;       // the request could be made at all
  bool replied = false;    // an echo reply with status success
  uint32_t status = 0;
  uint32_t roundTripMs = 0;
};
class NetworkOps {
 public:
  virtual ~NetworkOps() = default;
  // Dotted address of a host name, "" when it does not resolve.
  virtual std::string ResolveHost(const std::string& name) = 0;
  virtual PingReply Ping(const std::string& dottedAddress, uint32_t timeoutMs) = 0;
};

// Time and message pumping.
class ClockOps {
 public:
  virtual ~ClockOps() = default;
  virtual uint32_t TickCount() = 0;   // GetTickCount: elapsed as unsigned 32-bit differences
  virtual uint64_t Microseconds() = 0;  // high-resolution, monotonic
  virtual void Sleep(uint32_t ms) = 0;
  // One turn of a spin wait: Sleep(0) in the product. Every spin calls it, so the
  // simulated clock moves while a test spins.
  virtual void Yield() = 0;
  // One turn of the spin just before an event is due: it keeps the processor. A
  // turn given away on a busy machine can come back milliseconds later, past the
  // due time. Where several runs share the processor, a Yield.
  virtual void Spin() { Yield(); }
  // Processes every pending message of the user-interface thread and returns.
  virtual void PumpMessages() = 0;
  // A pump of a playing run whose next event is due at dueUs (Microseconds; 0: as
  // soon as it can go). What a run must answer (input, posted and sent messages)
  // goes through at once; where views cost the system calls, their updates and
  // repaints wait for a pump that leaves the due time alone, or, when no wait has
  // room for them, come at a bounded rate at the pumps with no due time.
  virtual void PumpDuringRun(uint64_t dueUs) { PumpMessages(); }
  // The system timer at 1 ms while a script runs.
  virtual void BeginFineTimer() = 0;
  virtual void EndFineTimer() = 0;
};

// Message boxes (flags as for MessageBoxW). Texts are UTF-16.
class DialogOps {
 public:
  virtual ~DialogOps() = default;
  // MessageBoxW owned by owner, centred over centreOver when that is a window.
  virtual int32_t MessageBox(Hwnd owner, const std::u16string& text, const std::u16string& caption,
                             uint32_t flags, Hwnd centreOver) = 0;
  // MessageBoxIndirectW with an OK button and no icon.
  virtual int32_t MessageBoxIndirect(Hwnd owner, const std::u16string& text,
                                     const std::u16string& caption) = 0;
  // The common open and save dialogs; filter as "Text Files (*.txt)|*.txt". The chosen
  // full path, or nothing when the user cancels.
  virtual std::optional<std::string> OpenFileName(Hwnd owner, const std::string& filter) {
    return std::nullopt;
  }
  virtual std::optional<std::string> SaveFileName(Hwnd owner, const std::string& filter) {
    return std::nullopt;
  }
};

// Access to a window's menus, as the Win32 layer gives it: menus are handles,
// items are addressed by position.
class MenuAccess {
 public:
  virtual ~MenuAccess() = default;
  virtual int ItemCount(uint32_t menu) = 0;
  // The item's text through the 8-bit interface (GetMenuItemInfoA with a
  // 255-character buffer); "" for separators and empty items.
  virtual std::string ItemTextA(uint32_t menu, int pos) = 0;
  // Writes the text as Unicode (SetMenuItemInfoW); the item keeps its type, so
  // a separator stays a separator.
  virtual void SetItemTextW(uint32_t menu, int pos, const std::u16string& text) = 0;
  // The item's submenu, 0 when it has none.
  virtual uint32_t SubMenu(uint32_t menu, int pos) = 0;
};

// Random numbers, uniform in [0, 1).
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double Uniform() = 0;
};

// The whole desktop, by area.
struct Desktop {
  InputOps& input;
  WindowOps& windows;
  MessageOps& messages;
  PixelOps& pixels;
  HookOps& hooks;
  ProcessOps& processes;
  ProfileOps& profiles;
  FileOps& files;
  ShellOps& shell;
  NetworkOps& network;
  ClockOps& clock;
  DialogOps& dialogs;
  RandomSource& random;
};

}  // namespace orvo
