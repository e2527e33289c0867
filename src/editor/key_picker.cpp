#include "editor/key_picker.h"

namespace orvo {
namespace {
int TwipsToPixels(int twips, int dpi) {
  const int64_t scaled = int64_t(twips) * dpi;
  return static_cast<int>((scaled + (scaled >= 0 ? 720 : -720)) / 1440);
}
}  // namespace

bool KeyPicker::MouseMove(int x, int y) {
  const auto hit = HitKey(KeyPickerAreas(), x, y, shift_);
  label_ = hit ? hit->label : std::string();
  key_ = hit ? hit->piece : std::string();
  return hit.has_value();
}

bool KeyPicker::Click() {
  if (key_.empty()) return false;
  panel_.SetKeys(panel_.Keys() + key_);
  return true;
}

Point KeyPickerPlace(const Rect& mainWindow, int dpi) {
  const int width = TwipsToPixels(7560, dpi);
  return {mainWindow.right - width - TwipsToPixels(210, dpi),
          mainWindow.top + TwipsToPixels(2580, dpi)};
}

}  // namespace orvo
