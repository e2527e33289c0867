// GoogleTest's customisation point, found before GoogleTest's own empty one.
// Debian's i686-w64-mingw32-g++ uses the win32 thread model, whose libstdc++
// (GCC 12) has no std::mutex or std::condition_variable. GoogleTest's Windows
// port uses its own Win32 locks, and only its Notification (for its own thread
// tests) needs those two: it is given here on Win32 calls instead.
#ifndef ORVO_GTEST_CUSTOM_GTEST_PORT_H_
#define ORVO_GTEST_CUSTOM_GTEST_PORT_H_

#if defined(__MINGW32__) && !defined(_GLIBCXX_HAS_GTHREADS)
#include <atomic>

extern "C" __declspec(dllimport) void __stdcall Sleep(unsigned long milliseconds);

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : notified_(false) {}
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;
  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) Sleep(1);
  }

 private:
  std::atomic<bool> notified_;
};

}  // namespace internal
}  // namespace testing

#define GTEST_HAS_NOTIFICATION_ 1
#endif

#endif  // ORVO_GTEST_CUSTOM_GTEST_PORT_H_
