// View updates that wait for the next pump point.
//
// A run changes the selected row and the status texts at every row. Each change
// made at once costs calls into the system right between a row's wait and its
// action, and a repaint at every row; deferred, the change is applied at the next
// pump (inside the next wait) and repaints come at most once a display frame. What
// the user sees is the same: windows repaint only when messages are pumped anyway.
#pragma once
#include <functional>

namespace orvo::win32 {

// Keeps update (one per owner; a later one replaces it) until the next flush.
void DeferUpdate(const void* owner, std::function<void()> update);
// Drops the owner's pending update (a window that goes away).
void ForgetUpdate(const void* owner);
// Applies the pending updates. Throttled (the pumps of a run): only when a display
// frame has passed since the last flush; the rest wait for a later one. True when
// it applied any.
bool FlushUpdates(bool throttled);

}  // namespace orvo::win32
