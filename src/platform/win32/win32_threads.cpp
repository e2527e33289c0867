#include "platform/win32/win32_threads.h"

#include <memory>

#include "platform/warnings.h"

namespace orvo::win32 {
namespace {

DWORD WINAPI ThreadMain(LPVOID parameter) noexcept {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(parameter));
  try {
    (*body)();
  } catch (...) {
    TraceCaught("a window run's thread");
  }
  return 0;
}

}  // namespace

bool Win32Threads::Start(std::function<void()> body) {
  auto* owned = new std::function<void()>(std::move(body));
  HANDLE thread = ::CreateThread(nullptr, 0, ThreadMain, owned, 0, nullptr);
  if (thread == nullptr) {
    delete owned;
    return false;
  }
  threads_.push_back(thread);
  return true;
}

void Win32Threads::JoinAll() {
  for (HANDLE thread : threads_) {
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
  }
  threads_.clear();
}

}  // namespace orvo::win32
