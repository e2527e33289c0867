// Where recorded events become rows: the main window's InsertMouseClick and
// InsertKeyboards. The recorder and the Ctrl+Shift+I hotkey use only this.
#pragma once
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace orvo {

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // A mouse row for the window under the point (where the cursor was at the
  // press); nothing when that window is one of the recorder's own.
  virtual void InsertMouseClick(const std::string& action, int64_t wait, Point point) = 0;
  // One recorded key: a new key row or more text on the last one. shift and ctrl:
  // the modifiers held at the key press.
  virtual void InsertKeyboards(const std::string& text, int64_t wait, bool shift, bool ctrl) = 0;
};

}  // namespace orvo
