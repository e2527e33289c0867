// Numeric values of the Windows API that the core passes through the desktop
// interfaces. The core has no <windows.h>; these are the documented values.
#pragma once
#include <cstdint>

namespace orvo::win {

// Messages
constexpr uint32_t WM_NULL = 0x0000;
// These names are macros in windows.h, which would replace them with bare numbers here or at each
// use. A source file can therefore not use this header together with windows.h.
constexpr uint32_t WM_SETTEXT = 0x000C;
constexpr uint32_t WM_GETTEXT = 0x000D;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
// The SYS forms replace the plain key messages while Alt is held, or when no window has the
// keyboard focus.
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_VSCROLL = 0x0115;
// Goes in the low word of wParam of WM_VSCROLL.
constexpr uint32_t SB_LINEUP = 0;
constexpr uint32_t SB_LINEDOWN = 1;

// mouse_event flags
constexpr uint32_t MOUSEEVENTF_MOVE = 0x0001;
// These flags are single bits and can be combined: 0x0002 | 0x0004 is a press and release of the
// left button in one call.
constexpr uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
constexpr uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr uint32_t MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr uint32_t MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr uint32_t MOUSEEVENTF_MIDDLEUP = 0x0040;
// With this flag the data argument carries the wheel movement, 120 for one notch and negative
// towards the user.
constexpr uint32_t MOUSEEVENTF_WHEEL = 0x0800;

// keybd_event flags
constexpr uint32_t KEYEVENTF_EXTENDEDKEY = 0x0001;
// Without this bit the event is a key press.
constexpr uint32_t KEYEVENTF_KEYUP = 0x0002;

// MapVirtualKey types
constexpr uint32_t MAPVK_VK_TO_VSC = 0;
constexpr uint32_t MAPVK_VSC_TO_VK = 1;
constexpr uint32_t MAPVK_VK_TO_CHAR = 2;

// Virtual keys
constexpr uint8_t VK_BACK = 0x08;
constexpr uint8_t VK_TAB = 0x09;
constexpr uint8_t VK_RETURN = 0x0D;
constexpr uint8_t VK_SHIFT = 0x10;
constexpr uint8_t VK_CONTROL = 0x11;
// The Alt key. This code and those of Shift and Control stand for either side; the codes from 0xA0
// on tell left from right.
constexpr uint8_t VK_MENU = 0x12;
constexpr uint8_t VK_CAPITAL = 0x14;
constexpr uint8_t VK_ESCAPE = 0x1B;
constexpr uint8_t VK_SPACE = 0x20;
constexpr uint8_t VK_LWIN = 0x5B;
constexpr uint8_t VK_LSHIFT = 0xA0;
constexpr uint8_t VK_RSHIFT = 0xA1;
constexpr uint8_t VK_LCONTROL = 0xA2;
constexpr uint8_t VK_RCONTROL = 0xA3;
constexpr uint8_t VK_LMENU = 0xA4;
constexpr uint8_t VK_RMENU = 0xA5;

// GetWindow commands
constexpr uint32_t GW_HWNDFIRST = 0;
constexpr uint32_t GW_HWNDLAST = 1;
constexpr uint32_t GW_HWNDNEXT = 2;
constexpr uint32_t GW_HWNDPREV = 3;
constexpr uint32_t GW_OWNER = 4;
constexpr uint32_t GW_CHILD = 5;

// GetWindowLong indices
constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;
// Pointer-sized in a 64-bit program, where windows.h names it only GWLP_HINSTANCE, with the same
// number.
constexpr int32_t GWL_HINSTANCE = -6;
constexpr int32_t GWL_ID = -12;
constexpr int32_t GWL_HWNDPARENT = -8;  // the parent of a child, the owner of a top-level window

// ShowWindow commands
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_RESTORE = 9;

// SetWindowPos flags
constexpr uint32_t SWP_NOSIZE = 0x0001;
// The SWP_NO flags make SetWindowPos ignore the matching arguments: SWP_NOSIZE | SWP_NOMOVE,
// 0x0003, leaves just the place in the Z order to change.
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_NOZORDER = 0x0004;
constexpr uint32_t SWP_NOACTIVATE = 0x0010;

// Message box flags and results
constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_YESNOCANCEL = 0x00000003;
constexpr uint32_t MB_ICONERROR = 0x00000010;
constexpr uint32_t MB_ICONQUESTION = 0x00000020;
// The icons are values of one hexadecimal digit, not separate bits: 0x30 equals 0x10 | 0x20, so
// compare under the mask 0xF0. Together with buttons, a question with Yes, No and Cancel is 0x03 |
// 0x20 = 0x23.
constexpr uint32_t MB_ICONEXCLAMATION = 0x00000030;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

// Window styles, SetWindowPos places and flags of the window manager
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008u;
constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080u;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000u;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
// Kept in the 32-bit form of the core's handles. HandleFrom32 sign-extends it to -1 in a 64-bit
// program; widened with zeros it would no longer be the special value.
constexpr uint32_t HWND_TOPMOST = 0xFFFFFFFFu;    // (HWND)-1
constexpr uint32_t HWND_NOTOPMOST = 0xFFFFFFFEu;  // (HWND)-2
constexpr int32_t COLOR_WINDOW = 5;

}  // namespace orvo::win
