// One lock for the rows of runs side by side that use what all of them share: the
// real mouse, the keyboard, the screen and the window in front. Rows bound to a
// window by posted messages need none of it and never wait for it.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/desktop.h"
#include "script/played_row.h"
#include "script/settings.h"

namespace orvo {

class DesktopLock {
 public:
  // Waits its turn, first come first served, sleeping on the caller's clock (a run
  // on the simulated desktop hands on its turn there).
  void Take(ClockOps& clock);
  void Give();
  // The most rows that held it at once: 1 when it did its work.
  int MostHolders() const { return most_.load(); }
  uint32_t Taken() const { return serving_.load(); }

 private:
  std::atomic<uint32_t> next_{0};
  std::atomic<uint32_t> serving_{0};
  std::atomic<int> holders_{0};
  std::atomic<int> most_{0};
};

// Whether the row, once its wait is over, needs the shared desktop: a screen row,
// or a window row that moves the cursor, brings a window to the front, holds a
// modifier on the keyboard or types through the companion library.
bool NeedsRealDesktop(const PlayedRow& row, const Settings& settings, bool windowRow);

// Holds the lock for one row when the row needs it and there is a lock.
class DesktopLockScope {
 public:
  DesktopLockScope(DesktopLock* lock, ClockOps& clock, bool needed)
      : lock_(needed ? lock : nullptr) {
    if (lock_) lock_->Take(clock);
  }
  ~DesktopLockScope() {
    if (lock_) lock_->Give();
  }
  DesktopLockScope(const DesktopLockScope&) = delete;
  DesktopLockScope& operator=(const DesktopLockScope&) = delete;

 private:
  DesktopLock* lock_;
};

}  // namespace orvo
