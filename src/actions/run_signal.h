// What an executor needs of the run that plays it: whether the run is still going,
// and the player's sleep. The run controller gives it; the executors see nothing
// else of the controller.
#pragma once
#include <cstdint>

namespace orvo {

class RunSignal {
 public:
  virtual ~RunSignal() = default;
  // No Pause or Stop has come since the run started (RunState is "RUN").
  virtual bool IsRunning() const = 0;
  // The player's interruptible sleep: pumps messages on every turn and returns
  // within about a millisecond of a Pause or Stop.
  virtual void SleepWhileRunning(int64_t ms) = 0;
};

}  // namespace orvo
