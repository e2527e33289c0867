// target.exe: the program the end-to-end tests drive. It shows known windows,
// known colours at known points, and logs every input message it receives.
//
// Command line:
//   target.exe --log <path> [--title <title>] [--hwnds <path>] [--owned 1] [--hang-ms <n>]
//              [--client <w>x<h>]
//
// Windows (all coordinates are client coordinates of the main window, pixels):
//   Main window, class "OrvoTarget", caption <title> (default "ORVO Target"),
//   client area 640 x 480, placed at screen (40, 40) unless the system moves it.
//     Button  id 101  "Save [x] (1)"   10, 10, 110 x 26
//     Button  id 102  "Open"          130, 10, 110 x 26
//     Button  id 103  "Close"         250, 10, 110 x 26
//     Edit    id 201  ""               10, 46, 200 x 22   (has the focus at start)
//     Edit    id 202  "second"        220, 46, 200 x 22
//   Colour quadrants, painted on the main window's client area:
//     red    (255,0,0)    x   0..319, y 100..289   sample point (160, 195)
//     green  (0,255,0)    x 320..639, y 100..289   sample point (480, 195)
//     blue   (0,0,255)    x   0..319, y 290..479   sample point (160, 385)
//     yellow (255,255,0)  x 320..639, y 290..479   sample point (480, 385)
//   Client rows 0..99 outside the controls are grey (192,192,192).
//   --client <w>x<h> makes the client area larger (never smaller than 640 x 480);
//   what lies beyond the quadrants is grey too.
//   The main window answers WM_PRINTCLIENT with the same picture, as standard
//   controls do, so PrintWindow and WM_PRINT give its own pixels when covered.
//   Second top-level window, class "OrvoTargetAux", caption "Target Aux (2)",
//   client 300 x 120 at screen (720, 40), with Button id 301 "OK" and Button id 302
//   "Cancel" (10, 10 and 130, 10, 110 x 26).
//
// Input log (--log): one line per message, written and flushed as it arrives
// (shown here on two lines):
//   <name> msg=0x<4 hex> wParam=0x<8 hex> lParam=0x<8 hex> time=<decimal> id=<decimal>
//     hwnd=0x<8 hex> us=<decimal>
// wParam and lParam are written whole: in the 64-bit build a value with any of its
// upper 32 bits set has 16 hex digits (an input message carries 32 bits; more is
// the sender's fault, and shows).
// <name> is the message's name (WM_LBUTTONDOWN...); id is the receiving window's
// control id (0 for a top-level window); time is GetMessageTime(); us is when the
// line was written, in microseconds of the performance counter since the program
// started (GetMessageTime moves in steps of a tick, too coarse to time waits). Logged
// messages: WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_DEADCHAR, WM_SYSKEYDOWN, WM_SYSKEYUP,
// WM_SYSCHAR, WM_MOUSEMOVE, WM_[LRMX]BUTTON{DOWN,UP,DBLCLK}, WM_MOUSEWHEEL,
// WM_MOUSEHWHEEL. The child controls are subclassed, so their messages appear with
// their own id. The first line is "start pid=<decimal>", the last "exit".
// The message loop calls TranslateMessage, as any Windows program does: a posted
// WM_KEYDOWN of a character key is followed by a WM_CHAR of its own.
//
// Window list (--hwnds, default "<log>.hwnds"): written once all windows exist,
// through a temporary file renamed into place, so a reader that sees the file
// sees all of it. One window a line:
//   <role> hwnd=0x<8 hex> id=<decimal> class=<class> text=<caption>
// Roles: main, button1, button2, button3, edit1, edit2, aux, auxok, auxcancel.
// With --owned 1, also "owned": an owned popup window of the main window, class
// "OrvoTargetOwned", caption "Target Owned", client 240 x 80 at screen (720, 220)
// (a dialog as a program shows one: no taskbar button of its own).
// The same lines go to stdout.
//
// Hang (--hang-ms <n>): a WM_CHAR of '!' to any of its windows, typed or posted,
// makes the user-interface thread sleep n milliseconds, so the program stops
// answering messages as a hung program does. The log gets "hang ms=<n>" before
// the sleep and "hang over" after it.
//
// The program ends on WM_CLOSE of the main window (the aux window goes with it).
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;
constexpr int kColourTop = 100;
constexpr int kColourMiddle = 290;

struct Quadrant {
  RECT rect;
  COLORREF colour;
};
const Quadrant kQuadrants[] = {
    {{0, kColourTop, 320, kColourMiddle}, RGB(255, 0, 0)},
    {{320, kColourTop, kClientWidth, kColourMiddle}, RGB(0, 255, 0)},
    {{0, kColourMiddle, 320, kClientHeight}, RGB(0, 0, 255)},
    {{320, kColourMiddle, kClientWidth, kClientHeight}, RGB(255, 255, 0)},
};

HANDLE g_log = INVALID_HANDLE_VALUE;
LARGE_INTEGER g_startCount{};
LARGE_INTEGER g_frequency{};
HWND g_main = nullptr;
HWND g_focusEdit = nullptr;
DWORD g_hangMs = 0;

const char* MessageName(UINT msg) {
  switch (msg) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_DEADCHAR: return "WM_DEADCHAR";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_SYSCHAR: return "WM_SYSCHAR";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    case WM_MBUTTONDBLCLK: return "WM_MBUTTONDBLCLK";
    case WM_XBUTTONDOWN: return "WM_XBUTTONDOWN";
    case WM_XBUTTONUP: return "WM_XBUTTONUP";
    case WM_XBUTTONDBLCLK: return "WM_XBUTTONDBLCLK";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    case WM_MOUSEHWHEEL: return "WM_MOUSEHWHEEL";
    default: return nullptr;
  }
}

// One WriteFile per line: a reader in another process sees whole lines at once.
void WriteLine(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(line, sizeof line - 2, format, args);
  va_end(args);
  if (n < 0) return;
  if (n > static_cast<int>(sizeof line) - 3) n = sizeof line - 3;
  line[n++] = '\r';
  line[n++] = '\n';
  if (g_log == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(g_log, line, static_cast<DWORD>(n), &written, nullptr);
  FlushFileBuffers(g_log);
}

// Microseconds of the performance counter since the program started.
long long MicrosecondsSinceStart() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const long long ticks = now.QuadPart - g_startCount.QuadPart;
  const long long f = g_frequency.QuadPart > 0 ? g_frequency.QuadPart : 1;
  // In two parts, so the product cannot overflow.
  return ticks / f * 1000000LL + ticks % f * 1000000LL / f;
}

void LogInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const char* name = MessageName(msg);
  if (!name) return;
  const long long us = MicrosecondsSinceStart();
  const int id = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) ? GetDlgCtrlID(hwnd) : 0;
  WriteLine("%s msg=0x%04X wParam=0x%08llX lParam=0x%08llX time=%ld id=%d hwnd=0x%08lX us=%lld",
            name, msg, static_cast<unsigned long long>(wParam),
            static_cast<unsigned long long>(static_cast<ULONG_PTR>(lParam)),
            GetMessageTime(), id, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)),
            us);
}

void HangOnBang(UINT msg, WPARAM wParam) {
  if (g_hangMs == 0 || msg != WM_CHAR || wParam != '!') return;
  WriteLine("hang ms=%lu", static_cast<unsigned long>(g_hangMs));
  Sleep(g_hangMs);
  WriteLine("hang over");
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
  LogInput(hwnd, msg, wParam, lParam);
  HangOnBang(msg, wParam);
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, ChildProc, 1);
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

int g_clientWidth = kClientWidth;
int g_clientHeight = kClientHeight;

void DrawQuadrants(HDC dc) {
  HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
  const RECT whole = {0, 0, g_clientWidth, g_clientHeight};
  FillRect(dc, &whole, grey);
  DeleteObject(grey);
  for (const Quadrant& q : kQuadrants) {
    HBRUSH brush = CreateSolidBrush(q.colour);
    FillRect(dc, &q.rect, brush);
    DeleteObject(brush);
  }
}

void PaintQuadrants(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  DrawQuadrants(dc);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LogInput(hwnd, msg, wParam, lParam);
  HangOnBang(msg, wParam);
  switch (msg) {
    case WM_PAINT:
      PaintQuadrants(hwnd);
      return 0;
    case WM_PRINTCLIENT:
      if (hwnd == g_main) {
        DrawQuadrants(reinterpret_cast<HDC>(wParam));
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_SETFOCUS:
      // Keep the Edit focused when the window is activated again.
      if (g_focusEdit) SetFocus(g_focusEdit);
      return 0;
    case WM_DESTROY:
      if (hwnd == g_main) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT CALLBACK AuxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LogInput(hwnd, msg, wParam, lParam);
  if (msg == WM_CLOSE) return 0;  // goes with the main window only
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Listed {
  std::string role;
  HWND hwnd;
};

HWND MakeChild(HWND parent, const wchar_t* cls, const wchar_t* text, int id, int x, int y,
               int w, int h, DWORD extraStyle, std::vector<Listed>& list, const char* role) {
  HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | extraStyle, x,
                               y, w, h, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
  if (child) {
    SetWindowSubclass(child, ChildProc, 1, 0);
    list.push_back({role, child});
  }
  return child;
}

HWND MakeTopLevel(const wchar_t* cls, const std::wstring& title, int x, int y, int clientW,
                  int clientH) {
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT r = {0, 0, clientW, clientH};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  return CreateWindowExW(0, cls, title.c_str(), style, x, y, r.right - r.left, r.bottom - r.top,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

std::string Narrow(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
  s.resize(static_cast<size_t>(n - 1));
  return s;
}

std::string DescribeWindow(const Listed& l) {
  wchar_t cls[128] = L"";
  wchar_t text[256] = L"";
  GetClassNameW(l.hwnd, cls, 128);
  GetWindowTextW(l.hwnd, text, 256);
  const int id = (GetWindowLongW(l.hwnd, GWL_STYLE) & WS_CHILD) ? GetDlgCtrlID(l.hwnd) : 0;
  char line[512];
  snprintf(line, sizeof line, "%s hwnd=0x%08lX id=%d class=%s text=%s", l.role.c_str(),
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(l.hwnd)), id,
           Narrow(cls).c_str(), Narrow(text).c_str());
  return line;
}

bool WriteWindowList(const std::wstring& path, const std::vector<Listed>& list) {
  std::string body;
  for (const Listed& l : list) body += DescribeWindow(l) + "\r\n";
  fputs(body.c_str(), stdout);
  fflush(stdout);
  const std::wstring temp = path + L".tmp";
  HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(f, body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
  CloseHandle(f);
  return ok && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

struct Options {
  std::wstring log;
  std::wstring hwnds;
  std::wstring title = L"ORVO Target";
  bool owned = false;
  DWORD hangMs = 0;
  int clientWidth = kClientWidth;
  int clientHeight = kClientHeight;
};

bool ParseOptions(Options& o) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring name = argv[i];
    if (name == L"--log") {
      o.log = argv[i + 1];
    } else if (name == L"--title") {
      o.title = argv[i + 1];
    } else if (name == L"--hwnds") {
      o.hwnds = argv[i + 1];
    } else if (name == L"--owned") {
      o.owned = std::wstring(argv[i + 1]) == L"1";
    } else if (name == L"--hang-ms") {
      o.hangMs = static_cast<DWORD>(wcstoul(argv[i + 1], nullptr, 10));
    } else if (name == L"--client") {
      wchar_t* end = nullptr;
      const long w = wcstol(argv[i + 1], &end, 10);
      const long h = end && (*end == L'x' || *end == L'X') ? wcstol(end + 1, nullptr, 10) : 0;
      if (w > kClientWidth && w < 10000) o.clientWidth = static_cast<int>(w);
      if (h > kClientHeight && h < 10000) o.clientHeight = static_cast<int>(h);
    }
  }
  LocalFree(argv);
  if (!o.log.empty() && o.hwnds.empty()) o.hwnds = o.log + L".hwnds";
  return true;
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.lpszClassName = L"OrvoTarget";
  if (!RegisterClassExW(&wc)) return false;
  wc.lpfnWndProc = AuxProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"OrvoTargetAux";
  if (!RegisterClassExW(&wc)) return false;
  wc.lpszClassName = L"OrvoTargetOwned";
  return RegisterClassExW(&wc) != 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  QueryPerformanceFrequency(&g_frequency);
  QueryPerformanceCounter(&g_startCount);
  Options options;
  if (!ParseOptions(options)) return 2;
  g_hangMs = options.hangMs;
  g_clientWidth = options.clientWidth;
  g_clientHeight = options.clientHeight;
  if (!options.log.empty()) {
    g_log = CreateFileW(options.log.c_str(), GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_log == INVALID_HANDLE_VALUE) return 3;
  }
  WriteLine("start pid=%lu", GetCurrentProcessId());

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterClasses(instance)) return 4;

  std::vector<Listed> list;
  g_main = MakeTopLevel(L"OrvoTarget", options.title, 40, 40, g_clientWidth, g_clientHeight);
  if (!g_main) return 5;
  list.push_back({"main", g_main});
  MakeChild(g_main, L"Button", L"Save [x] (1)", 101, 10, 10, 110, 26, BS_PUSHBUTTON, list,
            "button1");
  MakeChild(g_main, L"Button", L"Open", 102, 130, 10, 110, 26, BS_PUSHBUTTON, list, "button2");
  MakeChild(g_main, L"Button", L"Close", 103, 250, 10, 110, 26, BS_PUSHBUTTON, list, "button3");
  g_focusEdit = MakeChild(g_main, L"Edit", L"", 201, 10, 46, 200, 22,
                          WS_BORDER | ES_AUTOHSCROLL, list, "edit1");
  MakeChild(g_main, L"Edit", L"second", 202, 220, 46, 200, 22, WS_BORDER | ES_AUTOHSCROLL, list,
            "edit2");

  HWND aux = MakeTopLevel(L"OrvoTargetAux", L"Target Aux (2)", 720, 40, 300, 120);
  if (aux) {
    list.push_back({"aux", aux});
    MakeChild(aux, L"Button", L"OK", 301, 10, 10, 110, 26, BS_PUSHBUTTON, list, "auxok");
    MakeChild(aux, L"Button", L"Cancel", 302, 130, 10, 110, 26, BS_PUSHBUTTON, list,
              "auxcancel");
    ShowWindow(aux, SW_SHOWNOACTIVATE);
  }

  if (options.owned) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT r = {0, 0, 240, 80};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    HWND owned = CreateWindowExW(0, L"OrvoTargetOwned", L"Target Owned", style, 720, 220,
                                 r.right - r.left, r.bottom - r.top, g_main, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (owned) {
      list.push_back({"owned", owned});
      ShowWindow(owned, SW_SHOWNOACTIVATE);
    }
  }

  ShowWindow(g_main, SW_SHOW);
  UpdateWindow(g_main);
  SetForegroundWindow(g_main);
  BringWindowToTop(g_main);
  SetFocus(g_focusEdit);

  if (!options.hwnds.empty() && !WriteWindowList(options.hwnds, list)) return 6;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  WriteLine("exit");
  if (g_log != INVALID_HANDLE_VALUE) CloseHandle(g_log);
  return 0;
}
