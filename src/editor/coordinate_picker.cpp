#include "editor/coordinate_picker.h"

#include <algorithm>

namespace orvo {
namespace {

// Twips at a monitor's scale (MulDiv rounding).
int32_t Tw(int32_t twips, int32_t dpi) {
  const int64_t n = int64_t(twips) * dpi;
  return static_cast<int32_t>((n + (n >= 0 ? 720 : -720)) / 1440);
}

// The first multiple of 10 at or after v.
int32_t FirstTen(int32_t v) {
  const int32_t r = v % 10;
  if (r == 0) return v;
  return r > 0 ? v + (10 - r) : v - r;
}

// Labels every 50 pixels at 100 %; above it a label is wider than that, and
// every 100 pixels (150 from 200 %...) keeps them apart.
int32_t LabelStep(int32_t dpi) { return 50 * std::max<int32_t>(1, (dpi + 95) / 96); }

void AddRuler(std::vector<RulerTick>& out, const Monitor& m, const Rect& cover, bool left) {
  const int32_t step = LabelStep(m.dpi);
  const int32_t start = left ? m.rect.top : m.rect.left;
  const int32_t end = left ? m.rect.bottom : m.rect.right;
  const int32_t edge = left ? m.rect.left - cover.left : m.rect.top - cover.top;
  for (int32_t v = FirstTen(start); v < end; v += 10) {
    const bool fifth = v % 50 == 0;
    const int32_t along = v - (left ? cover.top : cover.left);
    const int32_t length = Tw(fifth ? 100 : 50, m.dpi);
    RulerTick t;
    t.leftRuler = left;
    t.dpi = m.dpi;
    t.labelFrom = start - (left ? cover.top : cover.left);
    if (left) {
      t.from = {edge, along};
      t.to = {edge + length, along};
      t.labelAt = {edge + Tw(100, m.dpi) + 4, along};
    } else {
      t.from = {along, edge};
      t.to = {along, edge + length};
      t.labelAt = {along, edge + Tw(100, m.dpi)};
    }
    if (v % step == 0 && v != start) t.label = std::to_string(v);
    out.push_back(t);
  }
}

}  // namespace

Rect PickerCover(const std::vector<Monitor>& monitors) { return VirtualScreen(monitors); }

std::vector<RulerTick> PickerRulers(const std::vector<Monitor>& monitors) {
  const Rect cover = PickerCover(monitors);
  std::vector<RulerTick> out;
  for (const Monitor& m : monitors) {
    AddRuler(out, m, cover, true);
    AddRuler(out, m, cover, false);
  }
  return out;
}

CrossLabels PlaceCrossLabels(const std::vector<Monitor>& monitors, Point pointer, Point digit) {
  const Rect cover = PickerCover(monitors);
  const Monitor* m = MonitorNearest(monitors, pointer);
  const int32_t dpi = m ? m->dpi : 96;
  const Rect screen = m ? m->rect : cover;
  const int32_t mx = pointer.x - cover.left, my = pointer.y - cover.top;
  const int32_t top = screen.top - cover.top, left = screen.left - cover.left;
  CrossLabels c;
  c.dpi = dpi;
  const int32_t above = my - Tw(600, dpi);
  c.xText = {mx - static_cast<int32_t>(digit.y / 1.19),
             above - top < Tw(600, dpi) ? my + Tw(400, dpi) : above};
  const int32_t before = mx - Tw(1000, dpi);
  c.yText = {before - left < Tw(600, dpi) ? mx + Tw(400, dpi) : before,
             my - static_cast<int32_t>(digit.x / 0.9)};
  return c;
}

Point PickerToScreen(const std::vector<Monitor>& monitors, Point window) {
  const Rect cover = PickerCover(monitors);
  return {window.x + cover.left, window.y + cover.top};
}

}  // namespace orvo
