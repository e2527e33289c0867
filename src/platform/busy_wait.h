// The short spin wait between input steps.
#pragma once
#include <cstdint>

#include "platform/desktop.h"

namespace orvo {

// Holds the thread for ms milliseconds on the high-resolution clock; pumps messages
// on every turn only for waits of a second or more. Does not look at the run state.
void BusyWait(ClockOps& clock, int64_t ms);

}  // namespace orvo
