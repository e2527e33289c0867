#include "platform/win32/owned_handle.h"

#include <cwchar>

namespace orvo::win32 {
namespace {

// Where another process finds the count: a small named section per process.
struct SharedCounts {
  volatile LONG gdi;
  volatile LONG user;
};

void SectionName(DWORD processId, wchar_t (&name)[64]) {
  std::swprintf(name, 64, L"Local\\ORVO.LiveHandles.%lu", static_cast<unsigned long>(processId));
}

SharedCounts* Counts() {
  // Made at the first handle an owner takes and kept for the process's life; if
  // the section cannot be made, the count stays private.
  static SharedCounts local{};
  static SharedCounts* const counts = []() -> SharedCounts* {
    wchar_t name[64];
    SectionName(::GetCurrentProcessId(), name);
    HANDLE section = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          sizeof(SharedCounts), name);
    if (!section) return &local;
    void* view = ::MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(SharedCounts));
    return view ? static_cast<SharedCounts*>(view) : &local;
  }();
  return counts;
}

}  // namespace

void CountHandle(HandleKind kind, long delta) noexcept {
  SharedCounts* c = Counts();
  ::InterlockedExchangeAdd(kind == HandleKind::Gdi ? &c->gdi : &c->user, static_cast<LONG>(delta));
}

LiveHandleCounts LiveHandles() {
  const SharedCounts* c = Counts();
  return LiveHandleCounts{c->gdi, c->user};
}

bool ReadLiveHandles(DWORD processId, LiveHandleCounts* out) {
  wchar_t name[64];
  SectionName(processId, name);
  HANDLE section = ::OpenFileMappingW(FILE_MAP_READ, FALSE, name);
  if (!section) return false;
  const void* view = ::MapViewOfFile(section, FILE_MAP_READ, 0, 0, sizeof(SharedCounts));
  if (view) {
    const auto* c = static_cast<const SharedCounts*>(view);
    *out = LiveHandleCounts{c->gdi, c->user};
    ::UnmapViewOfFile(view);
  }
  ::CloseHandle(section);
  return view != nullptr;
}

}  // namespace orvo::win32
