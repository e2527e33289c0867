/*
 * Serves rows in ticket order: Take draws a number and sleeps until serving_ reaches it, and Give,
 * due exactly once per Take, moves serving_ on; NeedsRealDesktop decides which rows must queue.
 */
#include "player/desktop_lock.h"

#include "keyboard/key_names.h"

namespace orvo {

void DesktopLock::Take(ClockOps& clock) {
  const uint32_t ticket = next_.fetch_add(1);
  while (serving_.load() != ticket) clock.Sleep(1);
  const int now = holders_.fetch_add(1) + 1;
  int most = most_.load();
  // A failed exchange reloads most, so the loop ends once a count as high is stored.
  while (now > most && !most_.compare_exchange_weak(most, now)) {
  }
}

void DesktopLock::Give() {
  // Counted out before the next ticket is served; the other way round, the next holder could be
  // counted as a second one.
  holders_.fetch_sub(1);
  serving_.fetch_add(1);
}

namespace {

// Pieces the typing can only give as real keys, through the window in front.
bool TypesOnScreen(const std::string& value) {
  const std::string upper = AnsiUpper(value);
  for (const char* token : {"{LSHIFT}", "{RSHIFT}", "{LWINDOW}", "{RWINDOW}"}) {
    if (upper.find(token) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

bool NeedsRealDesktop(const PlayedRow& row, const Settings& s, bool windowRow) {
  if (!windowRow) return true;
  if (s.screenToClient == 1 || s.showWindowMin == 1 || s.setActiveWindow) return true;
  if (row.ctrl || row.shift || row.alt) return true;
  switch (row.action) {
    case Action::KeyBoardAutoIT:
    case Action::KeyPress:
      return true;
    case Action::None:
      return TypesOnScreen(row.value);
    default:
      return false;
  }
}

}  // namespace orvo
