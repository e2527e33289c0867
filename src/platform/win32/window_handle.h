// Window and menu handles between the Windows API and the core, which keeps them
// as 32-bit values (platform/types.h). The program, OrvoLib.dll and the tests all
// convert here.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

#include "platform/types.h"

namespace orvo::win32 {

// Safe on 64-bit Windows: window and menu handles are indexes into the system's
// one table of user objects and are 32-bit significant, which is how 32-bit and
// 64-bit programs share them. So the low 32 bits are the whole handle; it is
// widened again by sign extension, as the system's LongToHandle does (the
// HWND_TOPMOST and HWND_NOTOPMOST of SetWindowPos are -1 and -2). No other
// handle or pointer goes through a 32-bit value.
inline void* HandleFrom32(uint32_t value) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int32_t>(value)));
}
inline uint32_t HandleTo32(const void* handle) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

inline HWND ToHwnd(Hwnd h) { return static_cast<HWND>(HandleFrom32(h)); }
inline Hwnd FromHwnd(HWND h) { return HandleTo32(h); }

}  // namespace orvo::win32
