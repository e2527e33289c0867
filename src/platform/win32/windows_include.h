// The Windows headers, for the Win32 layer only. winsock2.h must come before
// windows.h. The A/W switch macros whose names are also method names of the
// desktop interfaces are removed, so those methods keep their names; this layer
// calls the A or W function it means explicitly.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <iphlpapi.h>
#include <icmpapi.h>
#include <mmsystem.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <objbase.h>

#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef FindWindow
#undef GetWindowLong
#undef MapVirtualKey
#undef MessageBox
#undef MessageBoxIndirect
#undef SetWindowText
#undef ShellExecute
#undef VkKeyScan
#undef Yield

#include <cstdint>
#include <string>

#include "platform/types.h"
#include "platform/win32/window_handle.h"

namespace orvo::win32 {

// UTF-16 texts of the core as the W functions take them (wchar_t is 16-bit here).
inline const wchar_t* Wide(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}
inline std::u16string FromWide(const wchar_t* s, size_t n) {
  return std::u16string(reinterpret_cast<const char16_t*>(s), n);
}

// The header of a 32-bit bitmap of width x height whose rows run top down, as
// CreateDIBSection takes it.
inline BITMAPINFO TopDown32BitInfo(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The signed client coordinates of a mouse message.
inline int MouseX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
inline int MouseY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

}  // namespace orvo::win32
