// The coordinate picker's drawing rules. Its window covers the whole virtual
// screen, every monitor, which may lie left of or above the primary one at
// negative coordinates. Each monitor gets rulers of its own along its left and
// top edges, at its own scale, labelled with screen coordinates; the
// crosshair's labels keep clear of the edges of the monitor the pointer is on.
// Everything is in physical pixels of the picker's window, whose top-left
// corner is the virtual screen's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace orvo {

struct RulerTick {
  bool leftRuler = false;  // along a monitor's left edge (a horizontal tick), else its top
  Point from, to;
  std::string label;  // "" for none
  // Left ruler: the label's left edge and vertical centre; top ruler: its
  // horizontal centre and top edge.
  Point labelAt;
  // Where the monitor starts along the ruler: a label does not reach before it.
  int32_t labelFrom = 0;
  int32_t dpi = 96;  // the monitor's, for the label's font
};

// The picker window's rectangle on the screen: the virtual screen.
Rect PickerCover(const std::vector<Monitor>& monitors);

// One tick every 10 pixels of screen coordinates, every fifth (a multiple of 50)
// twice as long and, at 100 %, labelled; at a larger scale only every 100 (150 at
// 200 %...) is labelled, so that labels keep apart. No label where a monitor's
// two rulers meet.
std::vector<RulerTick> PickerRulers(const std::vector<Monitor>& monitors);

struct CrossLabels {
  Point xText;  // top-left corner of the text of the pointer's x
  Point yText;  // of its y
  int32_t dpi = 96;
};

// Where the crosshair's two numbers stand for the pointer at a screen point:
// the x above the horizontal line (below it near the monitor's top edge), the y
// left of the vertical line (right of it near the monitor's left edge). digit:
// the size of the text "0" in the label font of that monitor.
CrossLabels PlaceCrossLabels(const std::vector<Monitor>& monitors, Point pointer, Point digit);

// The screen point of a point of the picker's window.
Point PickerToScreen(const std::vector<Monitor>& monitors, Point window);

}  // namespace orvo
