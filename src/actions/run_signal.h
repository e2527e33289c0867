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

// A thread attachment that the window executor keeps from one row to the next
// while they go to one window with nothing in between; whoever plays the rows
// lets it go before anything else may act (a wait, a screen row, the run's end).
class KeptAttachment {
 public:
  virtual ~KeptAttachment() = default;
  // Detaches now, or at the end of the row being played.
  virtual void ReleaseAttachment() = 0;
};

}  // namespace orvo
