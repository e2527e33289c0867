#include "platform/win32/deferred_updates.h"

#include <utility>
#include <vector>

#include "platform/win32/windows_include.h"

namespace orvo::win32 {
namespace {

struct Pending {
  const void* owner;
  std::function<void()> update;
};

std::vector<Pending>& Queue() {
  static std::vector<Pending> queue;
  return queue;
}

LARGE_INTEGER& LastFlush() {
  static LARGE_INTEGER last{};
  return last;
}

bool FramePassed() {
  static const LONGLONG perFrame = [] {
    LARGE_INTEGER f{};
    ::QueryPerformanceFrequency(&f);
    return f.QuadPart / 60;
  }();
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  return now.QuadPart - LastFlush().QuadPart >= perFrame;
}

}  // namespace

void DeferUpdate(const void* owner, std::function<void()> update) {
  for (Pending& p : Queue()) {
    if (p.owner == owner) {
      p.update = std::move(update);
      return;
    }
  }
  Queue().push_back({owner, std::move(update)});
}

void ForgetUpdate(const void* owner) {
  auto& q = Queue();
  for (size_t i = 0; i < q.size(); ++i) {
    if (q[i].owner == owner) {
      q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

bool FlushUpdates(bool throttled) {
  if (Queue().empty()) return false;
  if (throttled && !FramePassed()) return false;
  // An update may defer another: take the queue first.
  std::vector<Pending> due;
  due.swap(Queue());
  for (Pending& p : due) p.update();
  ::QueryPerformanceCounter(&LastFlush());
  return true;
}

}  // namespace orvo::win32
