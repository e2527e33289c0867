// The record sink of a main window: recorded presses and keys go through the
// editor's InsertMouseClick and InsertKeyboards, which fill the action panel and
// append or extend rows by the panel's rules.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "aids/record_sink.h"
#include "editor/script_editor.h"

namespace orvo {

class EditorRecordSink final : public RecordSink {
 public:
  explicit EditorRecordSink(ScriptEditor& editor) : editor_(editor) {}

  void InsertMouseClick(const std::string& action, int64_t wait, Point point) override {
    editor_.InsertMouseClick(action, Wait(wait), point);
  }
  void InsertKeyboards(const std::string& text, int64_t wait, bool shift, bool ctrl) override {
    editor_.InsertKeyboards(text, Wait(wait), shift, ctrl);
  }

 private:
  // The panel's wait is 32-bit; a recorder left idle for weeks waits the longest it can.
  static int32_t Wait(int64_t ms) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(ms, 0, std::numeric_limits<int32_t>::max()));
  }

  ScriptEditor& editor_;
};

}  // namespace orvo
