// The key picker's rules: the key under the pointer named in Label1, Shift
// taken at the next move, and a click that appends the key text to the panel's
// key box.
#pragma once
#include <string>

#include "editor/action_panel.h"
#include "keyboard/key_areas.h"
#include "platform/types.h"

namespace orvo {

class KeyPicker {
 public:
  explicit KeyPicker(ActionPanel& panel) : panel_(panel) {}

  // ChkShift: read at the next mouse move, as the label only changes then.
  void SetShift(bool on) { shift_ = on; }
  bool Shift() const { return shift_; }
  // The pointer at a point of the picture (twips). True over a key.
  bool MouseMove(int x, int y);
  // A click on the picture: true when a key text was appended and the picker closes.
  bool Click();

  const std::string& Label() const { return label_; }  // Label1
  const std::string& Key() const { return key_; }      // the key under the mouse

 private:
  ActionPanel& panel_;
  bool shift_ = false;
  std::string label_;
  std::string key_;
};

// The picker's top-left corner in pixels: its top 2580 twips below the main
// window's top, its right edge 210 twips left of the main window's right edge.
Point KeyPickerPlace(const Rect& mainWindow, int dpi);

}  // namespace orvo
