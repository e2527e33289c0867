// Threads for the players that drive several windows at once. The core starts
// them only through this, so the simulated desktop can run them one at a time in
// a fixed order on its virtual clock, and the product on the system's threads.
#pragma once
#include <functional>

namespace orvo {

class ThreadStarter {
 public:
  virtual ~ThreadStarter() = default;
  // Runs body on a thread of its own; false when none could be made (body then
  // never runs).
  virtual bool Start(std::function<void()> body) = 0;
  // Waits for every thread started so far to end.
  virtual void JoinAll() = 0;
};

}  // namespace orvo
