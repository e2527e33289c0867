/*
 * Implements the desktop interfaces on Win32 calls: input, windows, messages, pixels, processes,
 * profiles, files and random numbers, gathered into one desktop object at the end. Window handles
 * pass through ToHwnd on the way in and FromHwnd on the way out. A failed call is reported in the
 * return value, as false, zero, an empty string or no value, and where a process or a coordinate
 * can be asked about in two ways the second is tried first. Little is kept between calls: the last
 * post error of each thread, system functions looked up once, our own integrity level, the pixel
 * capture and the random engine.
 */
#include "platform/win32/win32_desktop.h"

#include <algorithm>
#include <vector>

#include "platform/win32/owned_handle.h"

namespace orvo::win32 {

// ---------------------------------------------------------------- input

bool Win32Input::SetCursorPos(int32_t x, int32_t y) { return ::SetCursorPos(x, y) != FALSE; }

Point Win32Input::GetCursorPos() {
  POINT p{};
  // A failed read gives (0, 0), the same value as a cursor in the primary monitor's top-left
  // corner.
  if (!::GetCursorPos(&p)) return Point{};
  return Point{p.x, p.y};
}

// SendInput says how many events it took: the row's report counts them. It takes
// the same fields as mouse_event and keybd_event did.
uint32_t Win32Input::MouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  // The flags decide how dx and dy are read: as a relative motion, or with MOUSEEVENTF_ABSOLUTE as
  // a position from 0 to 65535 across the screen.
  in.mi.dx = dx;
  in.mi.dy = dy;
  // The cast keeps the bits of a negative wheel step: -120 goes in as 0xFFFFFF88, which the system
  // reads as signed again.
  in.mi.mouseData = static_cast<DWORD>(data);
  in.mi.dwFlags = flags;
  return ::SendInput(1, &in, sizeof in);
}

uint32_t Win32Input::KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  // Both codes are filled in; with KEYEVENTF_SCANCODE among the flags the system goes by the scan
  // code and ignores the virtual key.
  in.ki.wVk = vk;
  in.ki.wScan = scan;
  in.ki.dwFlags = flags;
  return ::SendInput(1, &in, sizeof in);
}

// The low byte is the virtual key and the high byte the shift state, so 'A' on a US layout gives
// 0x0141. A character the layout cannot type gives -1.
int16_t Win32Input::VkKeyScan(char c) { return static_cast<int16_t>(::VkKeyScanA(c)); }

int16_t Win32Input::GetKeyState(int32_t vk) { return static_cast<int16_t>(::GetKeyState(vk)); }

// Reads the key as it is now, while GetKeyState follows the messages this thread has already taken
// from its queue. In both, a negative result means the key is down.
int16_t Win32Input::GetAsyncKeyState(int32_t vk) {
  return static_cast<int16_t>(::GetAsyncKeyState(vk));
}

void Win32Input::GetKeyboardState(uint8_t state[256]) {
  // On failure the caller gets every key up and every toggle off instead of an array left unset.
  if (!::GetKeyboardState(state)) std::fill(state, state + 256, uint8_t{0});
}

void Win32Input::SetKeyboardState(const uint8_t state[256]) {
  // The system call wants a pointer to non-const bytes, so it is given a copy.
  BYTE copy[256];
  std::copy(state, state + 256, copy);
  ::SetKeyboardState(copy);
}

// The name is the layout's identifier as eight hex digits, such as 00000409 for US English, and
// KL_NAMELENGTH counts its terminator too.
std::string Win32Input::KeyboardLayoutName() {
  char name[KL_NAMELENGTH] = {};
  if (!::GetKeyboardLayoutNameA(name)) return {};
  return name;
}

uint32_t Win32Input::MapVirtualKey(uint32_t code, uint32_t mapType) {
  return ::MapVirtualKeyA(code, mapType);
}

// Maps with the layout of the given thread, which can differ from ours: the same scan code may be
// another letter there. Thread 0 stands for the calling thread.
uint32_t Win32Input::MapVirtualKeyForThread(uint32_t code, uint32_t mapType, uint32_t threadId) {
  return ::MapVirtualKeyExA(code, mapType, ::GetKeyboardLayout(threadId));
}

// ---------------------------------------------------------------- windows

Hwnd Win32Windows::FindWindow(const std::optional<std::string>& className,
                              const std::optional<std::string>& title) {
  // An absent class or title becomes null, which matches anything; an empty title is passed on as
  // a string and so is a condition of its own.
  return FromHwnd(::FindWindowA(className ? className->c_str() : nullptr,
                                title ? title->c_str() : nullptr));
}

Hwnd Win32Windows::GetWindow(Hwnd w, uint32_t cmd) { return FromHwnd(::GetWindow(ToHwnd(w), cmd)); }

// For a child window this is the parent, for an owned top-level window the owner; a window with
// neither gives kNoWindow.
Hwnd Win32Windows::GetParent(Hwnd w) { return FromHwnd(::GetParent(ToHwnd(w))); }

int32_t Win32Windows::GetWindowLong(Hwnd w, int32_t index) {
  // The pointer-sized fields are read whole: 64-bit Windows refuses them to
  // GetWindowLongA. The parent or owner is a window handle, which fits; a child's
  // id is the small number given at its creation.
  switch (index) {
    // The GWLP_ indexes have the same values as the older GWL_ ones (-8, -12, -6, -4 and -21 in
    // the order used here), so a caller's 32-bit index reaches the right case.
    case GWLP_HWNDPARENT:
      return static_cast<int32_t>(
          FromHwnd(reinterpret_cast<HWND>(::GetWindowLongPtrA(ToHwnd(w), index))));
    case GWLP_ID:
      return static_cast<int32_t>(::GetWindowLongPtrA(ToHwnd(w), index));
    case GWLP_HINSTANCE:
    case GWLP_WNDPROC:
    case GWLP_USERDATA:
      return 0;  // addresses, which no 32-bit value holds
    default:
      // Styles keep their bits but may turn negative: one with WS_POPUP, 0x80000000, does.
      return static_cast<int32_t>(::GetWindowLongA(ToHwnd(w), index));
  }
}

std::string Win32Windows::ClassName(Hwnd w) {
  char name[257] = {};
  const int n = ::GetClassNameA(ToHwnd(w), name, 256);
  return n > 0 ? std::string(name, static_cast<size_t>(n)) : std::string();
}

std::string Win32Windows::WindowText(Hwnd w) {
  // One call for the usual caption (a lookup by selector reads one at every row);
  // only a longer one is measured first.
  char shortText[256];
  const int got = ::GetWindowTextA(ToHwnd(w), shortText, sizeof shortText);
  // The call cuts a long caption at 255 characters, so 255 may mean more text and goes on to the
  // measured read, while 254 is known to be whole. A failure counts as 0 and gives an empty string
  // here.
  if (got >= 0 && got < static_cast<int>(sizeof shortText) - 1) {
    return std::string(shortText, static_cast<size_t>(got));
  }
  const int length = ::GetWindowTextLengthA(ToHwnd(w));
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(length) + 2, '\0');
  const int n = ::GetWindowTextA(ToHwnd(w), buffer.data(), static_cast<int>(buffer.size()));
  // The count of this second read decides, not the measured length: the caption may have changed
  // in between, and the measure may be larger than the text.
  return std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

bool Win32Windows::SetWindowText(Hwnd w, const std::string& text) {
  return ::SetWindowTextA(ToHwnd(w), text.c_str()) != FALSE;
}

// Measures first for every caption, without the quick read of WindowText, so it costs two calls
// for any text that is not empty.
std::u16string Win32Windows::WindowTextUnicode(Hwnd w) {
  const int length = ::GetWindowTextLengthW(ToHwnd(w));
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 2, L'\0');
  const int n = ::GetWindowTextW(ToHwnd(w), buffer.data(), static_cast<int>(buffer.size()));
  return FromWide(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

bool Win32Windows::SetWindowTextUnicode(Hwnd w, const std::u16string& text) {
  return ::SetWindowTextW(ToHwnd(w), Wide(text)) != FALSE;
}

Hwnd Win32Windows::WindowFromPoint(Point p) {
  return FromHwnd(::WindowFromPoint(POINT{p.x, p.y}));
}

bool Win32Windows::GetWindowRect(Hwnd w, Rect* r) {
  RECT rc{};
  // On failure the caller's rectangle is left as it was.
  if (!::GetWindowRect(ToHwnd(w), &rc)) return false;
  *r = Rect{rc.left, rc.top, rc.right, rc.bottom};
  return true;
}

namespace {

// The DPI awareness functions of Windows 10 1607 on, looked up once.
struct DpiAwareness {
  using Context = HANDLE;
  Context(WINAPI* windowContext)(HWND) = nullptr;
  Context(WINAPI* threadContext)() = nullptr;
  Context(WINAPI* setThreadContext)(Context) = nullptr;
  BOOL(WINAPI* equal)(Context, Context) = nullptr;
  BOOL(WINAPI* physicalToLogical)(HWND, POINT*) = nullptr;
  bool Available() const {
    // All or nothing: a system with only some of them, such as Windows 8.1, which has
    // physicalToLogical but no thread contexts, takes the plain path in ScreenToClient.
    return windowContext && threadContext && setThreadContext && equal && physicalToLogical;
  }
};

// F is deduced from the field that receives the pointer. The step through void* avoids compiler
// warnings about casts between unlike function types; a name the module does not export leaves
// null.
template <typename F>
void Find(HMODULE module, const char* name, F* out) {
  *out = reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

const DpiAwareness& Awareness() {
  static const DpiAwareness a = [] {
    DpiAwareness d;
    // Takes no reference and needs none: the program calls user32 directly, so it stays loaded as
    // long as the pointers are used.
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (!user32) return d;
    Find(user32, "GetWindowDpiAwarenessContext", &d.windowContext);
    Find(user32, "GetThreadDpiAwarenessContext", &d.threadContext);
    Find(user32, "SetThreadDpiAwarenessContext", &d.setThreadContext);
    Find(user32, "AreDpiAwarenessContextsEqual", &d.equal);
    Find(user32, "PhysicalToLogicalPointForPerMonitorDPI", &d.physicalToLogical);
    return d;
  }();
  return a;
}

}  // namespace

// In the window's own client coordinates, which its posted mouse messages are
// read in: a window that is not per-monitor aware sees a desktop the system
// scales for it, while this program sees physical pixels.
bool Win32Windows::ScreenToClient(Hwnd w, Point* p) {
  HWND window = ToHwnd(w);
  POINT pt{p->x, p->y};
  const DpiAwareness& a = Awareness();
  if (a.Available()) {
    const DpiAwareness::Context own = a.windowContext(window);
    // Contexts are opaque values, and two different ones can mean the same awareness, so they are
    // compared by the system's function and not with ==. When they are equal the plain conversion
    // below is already right.
    if (own && !a.equal(own, a.threadContext())) {
      // Converted in a copy, so that pt still holds physical pixels for the plain conversion if a
      // step here fails.
      POINT logical = pt;
      if (a.physicalToLogical(window, &logical)) {
        // ScreenToClient answers in the coordinates of the calling thread's context, so the thread
        // borrows the window's for this one call. For a window scaled to 200 % with its client
        // corner at physical (400, 200), the point (500, 300) becomes logical (250, 150), the
        // corner (200, 100) and the result (50, 50).
        const DpiAwareness::Context before = a.setThreadContext(own);
        const BOOL ok = ::ScreenToClient(window, &logical);
        // Put back before ok is looked at, so the thread leaves with its own context whether the
        // conversion worked or not.
        if (before) a.setThreadContext(before);
        if (ok) {
          *p = Point{logical.x, logical.y};
          return true;
        }
      }
    }
  }
  if (!::ScreenToClient(window, &pt)) return false;
  *p = Point{pt.x, pt.y};
  return true;
}

bool Win32Windows::IsWindow(Hwnd w) { return ::IsWindow(ToHwnd(w)) != FALSE; }
bool Win32Windows::IsWindowVisible(Hwnd w) { return ::IsWindowVisible(ToHwnd(w)) != FALSE; }
bool Win32Windows::IsIconic(Hwnd w) { return ::IsIconic(ToHwnd(w)) != FALSE; }
bool Win32Windows::IsZoomed(Hwnd w) { return ::IsZoomed(ToHwnd(w)) != FALSE; }
// True means the window was visible before the call, not that the call succeeded.
bool Win32Windows::ShowWindow(Hwnd w, int32_t cmd) { return ::ShowWindow(ToHwnd(w), cmd) != FALSE; }

bool Win32Windows::MoveWindow(Hwnd w, int32_t x, int32_t y, int32_t cx, int32_t cy, bool repaint) {
  return ::MoveWindow(ToHwnd(w), x, y, cx, cy, repaint) != FALSE;
}

bool Win32Windows::SetWindowPos(Hwnd w, Hwnd after, int32_t x, int32_t y, int32_t cx, int32_t cy,
                                uint32_t flags) {
  // HWND_TOPMOST and HWND_NOTOPMOST are -1 and -2: the 32-bit value carries them.
  return ::SetWindowPos(ToHwnd(w), ToHwnd(after), x, y, cx, cy, flags) != FALSE;
}

Hwnd Win32Windows::GetForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }
bool Win32Windows::SetForegroundWindow(Hwnd w) {
  return ::SetForegroundWindow(ToHwnd(w)) != FALSE;
}
bool Win32Windows::BringWindowToTop(Hwnd w) { return ::BringWindowToTop(ToHwnd(w)) != FALSE; }
// Returns the window that was active before, so kNoWindow can also mean that there was none.
Hwnd Win32Windows::SetActiveWindow(Hwnd w) { return FromHwnd(::SetActiveWindow(ToHwnd(w))); }

// Joined threads share focus, active window and key state until the same pair is passed again with
// attach false, so each successful attach needs its detach.
bool Win32Windows::AttachThreadInput(uint32_t fromThread, uint32_t toThread, bool attach) {
  return ::AttachThreadInput(fromThread, toThread, attach) != FALSE;
}

uint32_t Win32Windows::WindowThreadProcessId(Hwnd w, uint32_t* processId) {
  // The system leaves this alone when the window is gone, so the caller then reads process 0 along
  // with thread 0.
  DWORD pid = 0;
  const DWORD thread = ::GetWindowThreadProcessId(ToHwnd(w), &pid);
  if (processId) *processId = pid;
  return thread;
}

uint32_t Win32Windows::CurrentThreadId() { return ::GetCurrentThreadId(); }

// The flags choose whether key, alpha or both apply, and the window must already have the
// WS_EX_LAYERED style. Colour has the byte order of COLORREF, so key passes unchanged.
bool Win32Windows::SetLayeredWindowAttributes(Hwnd w, Colour key, uint8_t alpha, uint32_t flags) {
  return ::SetLayeredWindowAttributes(ToHwnd(w), key, alpha, flags) != FALSE;
}

// The primary monitor only; Monitors gives the others.
Point Win32Windows::ScreenSize() {
  return Point{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

namespace {

// GetDpiForMonitor (shcore, Windows 8.1 on), looked up once: older systems
// scale every monitor alike, at the system's dots per inch.
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

GetDpiForMonitorFn DpiForMonitorFunction() {
  static const GetDpiForMonitorFn fn = [] {
    // The library is never freed, because the function pointer is kept for the life of the
    // process.
    HMODULE shcore = ::LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  return fn;
}

int32_t SystemDpi() {
  WindowDc screen(nullptr);
  // 96 dots per inch is a scale of 100 %, taken when the screen gives no context or no usable
  // value.
  const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 96;
  return dpi > 0 ? dpi : 96;
}

// Called by the system once for each monitor, with data pointing to the vector in Monitors. It is
// noexcept because no exception may pass through the system's own frames.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) noexcept {
  auto* out = reinterpret_cast<std::vector<Monitor>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A monitor that cannot be described is left out; TRUE keeps the enumeration going to the next
  // one.
  if (!::GetMonitorInfoW(monitor, &info)) return TRUE;
  Monitor m;
  m.rect = Rect{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right,
                info.rcMonitor.bottom};
  m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  m.work = Rect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  // The system's value stands unless the monitor gives its own, for example 144 for one at 150 %.
  m.dpi = SystemDpi();
  UINT dx = 0, dy = 0;
  if (GetDpiForMonitorFn fn = DpiForMonitorFunction()) {
    if (fn(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dx, &dy) == S_OK && dx > 0) m.dpi = int32_t(dx);
  }
  out->push_back(m);
  return TRUE;
}

}  // namespace

// Physical pixels: the program is per-monitor aware.
std::vector<Monitor> Win32Windows::Monitors() {
  std::vector<Monitor> out;
  ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&out));
  // With no monitor listed, the base class's answer is used.
  if (out.empty()) return WindowOps::Monitors();
  // Puts the primary monitor first and keeps the others in the system's order: B, A, C with A
  // primary becomes A, B, C.
  std::stable_partition(out.begin(), out.end(), [](const Monitor& m) { return m.primary; });
  return out;
}

// Draws straight onto the window, which knows nothing of it. A second call with the same thickness
// erases the frame only if the window has not been resized or repainted since the first.
void Win32Windows::DrawHighlightFrame(Hwnd w, int32_t thickness) {
  HWND window = ToHwnd(w);
  if (!::IsWindow(window)) return;
  WindowDc frame(window, WindowDc::Whole);
  if (!frame) return;
  HDC dc = frame.get();
  // The thickness counts in system border widths: where a border is 1 pixel, 3 gives 3 pixels.
  const int cx = ::GetSystemMetrics(SM_CXBORDER) * thickness;
  const int cy = ::GetSystemMetrics(SM_CYBORDER) * thickness;
  // Inverting: the same frame drawn twice leaves the screen as it was.
  OwnedPen pen(::CreatePen(PS_INSIDEFRAME, cx, RGB(0, 0, 0)));
  // Declared after the pen, so destroyed before it: the old pen is back in the context by the time
  // ours is deleted, as GDI cannot delete a pen that is still selected.
  Selected inPen(dc, pen.get());
  // Without the hollow brush, Rectangle would invert the whole inside of the window too.
  Selected hollow(dc, ::GetStockObject(NULL_BRUSH));
  const int oldMix = ::SetROP2(dc, R2_NOT);
  // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
  // ERROR for a window with no region of its own, which then gets a rectangle.
  OwnedRegion region(::CreateRectRgn(0, 0, 0, 0));
  if (region && ::GetWindowRgn(window, region.get()) != ERROR) {
    OwnedBrush hatch(::CreateHatchBrush(HS_DIAGCROSS, ::GetSysColor(COLOR_WINDOWFRAME)));
    ::FrameRgn(dc, region.get(), hatch.get(), cx, cy);
  } else if (::IsZoomed(window)) {
    ::Rectangle(dc, ::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME),
                ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  } else {
    // The context starts at the window's own corner, so only the size counts: a window from (300,
    // 200) to (900, 600) is framed from (0, 0) to (600, 400).
    RECT rc{};
    ::GetWindowRect(window, &rc);
    ::Rectangle(dc, 0, 0, rc.right - rc.left, rc.bottom - rc.top);
  }
  ::SetROP2(dc, oldMix);
}

// ---------------------------------------------------------------- messages

// The lParam of an input message is 32 bits of flags or a packed point. A 64-bit
// LPARAM takes them unsigned, as MAKELPARAM and the system's own messages do: a
// key-up is 0x00000000C0xxxxxx there, not sign-extended.
namespace {
LPARAM InputLParam(int32_t lParam) { return static_cast<LPARAM>(static_cast<uint32_t>(lParam)); }
// Each thread's own: the runs of several windows post side by side.
thread_local uint32_t t_lastPostError = 0;
}  // namespace

// To be read on the thread that posted, straight after a post returned false: a later successful
// post does not clear it.
uint32_t Win32Messages::LastPostError() { return t_lastPostError; }

bool Win32Messages::PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
  if (::PostMessageA(ToHwnd(w), msg, wParam, InputLParam(lParam))) return true;
  // Taken at once, before another system call can overwrite it.
  t_lastPostError = ::GetLastError();
  return false;
}

// Differs from PostMessageA for character messages: there the wParam of WM_CHAR is a code of the
// ANSI code page, here a UTF-16 unit.
bool Win32Messages::PostMessageW(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
  if (::PostMessageW(ToHwnd(w), msg, wParam, InputLParam(lParam))) return true;
  t_lastPostError = ::GetLastError();
  return false;
}

// WM_NULL does nothing, so true only says that the window's thread answered within the time.
// Messages posted earlier may still be waiting, since sent ones are handled ahead of them.
bool Win32Messages::SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutA(ToHwnd(w), WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

// Makes a paint due at the cost of one pixel, in the client area's corner and without erasing the
// background. The mark stays until the window validates it, normally by painting, and
// HasUpdateRegion shows whether it is still there.
bool Win32Messages::InvalidatePixel(Hwnd w) {
  const RECT pixel{0, 0, 1, 1};
  return ::InvalidateRect(ToHwnd(w), &pixel, FALSE) != 0;
}

// With no rectangle to fill the call only asks, and FALSE keeps it from having the background
// erased.
bool Win32Messages::HasUpdateRegion(Hwnd w) { return ::GetUpdateRect(ToHwnd(w), nullptr, FALSE) != 0; }

// ---------------------------------------------------------------- pixels

Colour Win32Pixels::ScreenPixel(int32_t x, int32_t y) {
  WindowDc dc(nullptr);
  return dc ? ::GetPixel(dc.get(), x, y) : kInvalidColour;
}

// Here x and y count from the window's outer corner, title bar and frame included. A point outside
// the context gives CLR_INVALID from GetPixel, which equals kInvalidColour, so both failures look
// alike.
Colour Win32Pixels::WindowPixel(Hwnd w, int32_t x, int32_t y) {
  WindowDc dc(ToHwnd(w), WindowDc::Whole);
  return dc ? ::GetPixel(dc.get(), x, y) : kInvalidColour;
}

Colour Win32Pixels::CapturePixel(Hwnd w, int32_t x, int32_t y) {
  return capture_.Pixel(ToHwnd(w), x, y);
}

// ---------------------------------------------------------------- processes

uint64_t Win32Processes::CreationTime(uint32_t processId) {
  // 0 stands for a time that could not be read. The system reuses process ids, so an id names one
  // process for certain only together with its creation time.
  HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
  if (!process) return 0;
  FILETIME created{}, exited{}, kernel{}, user{};
  uint64_t ticks = 0;
  if (::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    ticks = (uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  }
  ::CloseHandle(process);
  return ticks;
}

std::string Win32Processes::ModuleFileName(uint32_t processId) {
  char path[MAX_PATH + 1] = {};
  HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (process) {
    // A null module means the process's main executable.
    const DWORD n = ::GetModuleFileNameExA(process, nullptr, path, MAX_PATH);
    ::CloseHandle(process);
    if (n > 0) return std::string(path, n);
  }
  // Without the right to read the process's memory the image name still tells.
  process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return {};
  // Goes in as the room in the buffer and comes back as the length without the terminator.
  DWORD size = MAX_PATH;
  const BOOL ok = ::QueryFullProcessImageNameA(process, 0, path, &size);
  ::CloseHandle(process);
  return ok ? std::string(path, size) : std::string();
}

namespace {

// The integrity level of a process's token (its mandatory label's last
// sub-authority: 0x2000 medium, 0x3000 high); -1 when it cannot be read.
int64_t IntegrityLevel(HANDLE process) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return -1;
  // This first call is expected to fail: it only reports how many bytes the label and its SID
  // need.
  DWORD size = 0;
  ::GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
  int64_t level = -1;
  if (size > 0) {
    std::vector<unsigned char> buffer(size);
    if (::GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) {
      const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
      const PSID sid = label->Label.Sid;
      if (sid && ::IsValidSid(sid)) {
        const UCHAR count = *::GetSidSubAuthorityCount(sid);
        // The label S-1-16-8192 has one sub-authority, so index 0 is read and gives 0x2000.
        if (count > 0) level = *::GetSidSubAuthority(sid, count - 1u);
      }
    }
  }
  ::CloseHandle(token);
  return level;
}

}  // namespace

bool Win32Processes::RunsAboveUs(uint32_t processId) {
  // Read once, as it is the same for every question. GetCurrentProcess gives a pseudo handle,
  // which needs no closing.
  static const int64_t ours = IntegrityLevel(::GetCurrentProcess());
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  // Unknown is not above: a protected process (a game's, often) refuses even
  // this right at our own level, and its rows must still play.
  if (!process) return false;
  const int64_t theirs = IntegrityLevel(process);
  ::CloseHandle(process);
  // An unreadable level is -1 on either side and gives false: ours is tested, and theirs can then
  // never be the greater. 0x3000 against our 0x2000 is above; equal levels are not.
  return ours >= 0 && theirs > ours;
}

// Asks the same two sources as ModuleFileName in the opposite order: the image name comes first
// because its limited right is granted for more processes.
std::string Win32Processes::ExecutablePath(uint32_t processId) {
  char path[MAX_PATH + 1] = {};
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process) {
    DWORD size = MAX_PATH;
    const BOOL ok = ::QueryFullProcessImageNameA(process, 0, path, &size);
    ::CloseHandle(process);
    if (ok && size > 0) return std::string(path, size);
  }
  // Where the image name cannot be asked for, the main module's name still tells.
  process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (!process) return {};
  const DWORD n = ::GetModuleFileNameExA(process, nullptr, path, MAX_PATH);
  ::CloseHandle(process);
  return n > 0 ? std::string(path, n) : std::string();
}

// ---------------------------------------------------------------- profile files

std::string Win32Profiles::GetString(const std::string& file, const std::string& section,
                                     const std::string& key, const std::string& defaultValue,
                                     uint32_t bufferSize) {
  // The size includes the terminator, so a value is cut to one character less: with 4, abcdef
  // comes back as abc. A size of 0 has room for nothing and is answered here.
  if (bufferSize == 0) return {};
  std::vector<char> buffer(bufferSize + 1, '\0');
  const DWORD n = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(),
                                             buffer.data(), bufferSize, file.c_str());
  return std::string(buffer.data(), n < bufferSize ? n : bufferSize);
}

// An empty value is stored as an empty value. The system deletes a key only for a null pointer,
// which c_str never gives.
bool Win32Profiles::WriteString(const std::string& file, const std::string& section,
                                const std::string& key, const std::string& value) {
  return ::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) !=
         FALSE;
}

// ---------------------------------------------------------------- files

namespace {

// A path that exists as the other kind gives false, just like one that is missing or cannot be
// read.
bool HasAttributes(const std::string& path, bool directory) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return false;
  return ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) == directory;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

bool WriteAll(HANDLE file, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const size_t left = data.size() - done;
    // WriteFile takes a 32-bit count, so long data goes in pieces of at most 1 GiB: 2.5 GiB takes
    // three writes or more.
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    // A write that succeeds with no bytes also ends the loop, which would otherwise never advance.
    if (!::WriteFile(file, data.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

bool Win32Files::FileExists(const std::string& path) { return HasAttributes(path, false); }
bool Win32Files::DirectoryExists(const std::string& path) { return HasAttributes(path, true); }

bool Win32Files::CreateDirectory(const std::string& path) {
  return ::CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

std::optional<FileStamp> Win32Files::Stamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA a{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return std::nullopt;
  // Only files have a stamp; a folder is answered like a missing path.
  if (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  const auto wide = [](DWORD high, DWORD low) { return (uint64_t(high) << 32) | low; };
  return FileStamp{wide(a.ftLastWriteTime.dwHighDateTime, a.ftLastWriteTime.dwLowDateTime),
                   wide(a.nFileSizeHigh, a.nFileSizeLow)};
}

std::optional<std::string> Win32Files::ReadFile(const std::string& path) {
  // Sharing for writing lets a file be read while another program has it open to write.
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  // Scripts and lists are small; a file beyond 1 GiB is not one of ours.
  constexpr LONGLONG kLargest = 1LL << 30;
  // The limit also keeps the byte count of each read below within a DWORD.
  if (!::GetFileSizeEx(file, &size) || size.QuadPart > kLargest) {
    ::CloseHandle(file);
    return std::nullopt;
  }
  std::string data(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    DWORD got = 0;
    if (!::ReadFile(file, &data[done], static_cast<DWORD>(data.size() - done), &got, nullptr)) {
      ok = false;
      break;
    }
    // The file became shorter after it was measured: what was read is kept, and the resize cuts
    // off the unused zeros. Bytes added since then are not read.
    if (got == 0) break;
    done += got;
  }
  ::CloseHandle(file);
  if (!ok) return std::nullopt;
  data.resize(done);
  return data;
}

// Writes a temporary file in the target's own folder and then renames it over the target, so a
// failed write leaves the old content in place. The same folder means the same volume, which the
// move needs as it is not allowed to copy.
bool Win32Files::WriteFileAtomic(const std::string& path, const std::string& data) {
  char temp[MAX_PATH + 1] = {};
  // With 0 as its number the call also creates the file, so each later failure has to delete it.
  if (!::GetTempFileNameA(FolderOf(path).c_str(), "orv", 0, temp)) return false;
  HANDLE file = ::CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ::DeleteFileA(temp);
    return false;
  }
  // Flushed before the rename, so that the final name is not given to data still waiting in the
  // cache. The handle is closed before the move because it shares the file with no one.
  const bool written = WriteAll(file, data) && ::FlushFileBuffers(file);
  ::CloseHandle(file);
  if (written &&
      ::MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  ::DeleteFileA(temp);
  return false;
}

// FALSE lets the copy replace an existing file.
bool Win32Files::CopyFile(const std::string& from, const std::string& to) {
  return ::CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool Win32Files::DeleteFile(const std::string& path) {
  return ::DeleteFileA(path.c_str()) != FALSE;
}

std::string Win32Files::ProgramFolder() {
  std::vector<char> path(MAX_PATH + 1, '\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    // A path that fills the buffer may have been cut, so the buffer doubles and the call is
    // repeated: 261, 522, 1044 and so on. The last try has 33,408 characters, more than the
    // longest Windows path, and after it the current folder is the answer.
    if (n < path.size() - 1) {
      return FolderOf(std::string(path.data(), n));
    }
    if (path.size() > 32768) return ".";
    path.assign(path.size() * 2, '\0');
  }
}

// ---------------------------------------------------------------- random

Win32Random::Win32Random() {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  // The process id sets apart two instances started in the same instant, whose clock values could
  // be equal.
  std::seed_seq seed{static_cast<uint32_t>(now.QuadPart), static_cast<uint32_t>(now.QuadPart >> 32),
                     static_cast<uint32_t>(::GetCurrentProcessId()),
                     static_cast<uint32_t>(::GetTickCount())};
  engine_.seed(seed);
}

// The result runs from 0 up to 4294967295 / 4294967296, about 0.9999999998; a double holds each of
// these values exactly.
double Win32Random::Uniform() {
  // 32 random bits over 2^32: never 1.0.
  return static_cast<double>(engine_()) / 4294967296.0;
}

// ---------------------------------------------------------------- the whole desktop

Win32Desktop::Win32Desktop()
    : desktop_{input, windows, messages, pixels, hooks, processes, cachedProfiles,
               files, shell,   network,  clock,  dialogs, random} {}

}  // namespace orvo::win32
