// The exports of OrvoLib.dll: undecorated names, the Windows API calling
// convention (the callee removes the arguments), 32-bit arguments and results.
// The DLL defines them; the program and the tests bind them by name.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

extern "C" {
using OrvoSendKeysProc = int32_t(WINAPI*)(const char* text, HWND window);
using OrvoGetPixelProc = uint32_t(WINAPI*)(int32_t x, int32_t y, HWND window);
using OrvoPaintProc = int32_t(WINAPI*)(HWND window);
using OrvoAttachThreadInputProc = int32_t(WINAPI*)(HWND window, int32_t flag);
using OrvoSetActiveWindowProc = int32_t(WINAPI*)(HWND window);
}

namespace orvo::orvolib {
inline constexpr char kLibraryFile[] = "OrvoLib.dll";
inline constexpr wchar_t kLibraryFileW[] = L"OrvoLib.dll";
}  // namespace orvo::orvolib
