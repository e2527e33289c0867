/*
 * Works out geometry over a list of monitors: the rectangle that bounds them all, and the monitor
 * a point lies on or closest to. Distances stay squared and in 64 bits, since only their order
 * matters. An empty list gives a default rectangle or null.
 */
#include <algorithm>
#include <cstdint>

#include "platform/desktop.h"

namespace orvo {
namespace {

// How far the point lies outside the rectangle, squared (0 inside).
int64_t DistanceSquared(const Rect &r, Point p) {
  // The right edge is exclusive, so distance counts from right - 1: with right 1920, x 1919 gives
  // 0 and x 1920 gives 1.
  const int64_t dx = p.x < r.left     ? int64_t(r.left) - p.x
                     : p.x >= r.right ? int64_t(p.x) - (r.right - 1)
                                      : 0;
  const int64_t dy = p.y < r.top       ? int64_t(r.top) - p.y
                     : p.y >= r.bottom ? int64_t(p.y) - (r.bottom - 1)
                                       : 0;
  return dx * dx + dy * dy;
}

} // namespace

Rect VirtualScreen(const std::vector<Monitor> &monitors) {
  if (monitors.empty())
    return Rect{};
  Rect all = monitors.front().rect;
  for (const Monitor &m : monitors) {
    all.left = std::min(all.left, m.rect.left);
    all.top = std::min(all.top, m.rect.top);
    all.right = std::max(all.right, m.rect.right);
    all.bottom = std::max(all.bottom, m.rect.bottom);
  }
  return all;
}

const Monitor *MonitorNearest(const std::vector<Monitor> &monitors, Point p) {
  const Monitor *best = nullptr;
  int64_t bestDistance = 0;
  for (const Monitor &m : monitors) {
    const int64_t d = DistanceSquared(m.rect, p);
    if (!best || d < bestDistance) {
      best = &m;
      bestDistance = d;
    }
  }
  return best;
}

} // namespace orvo
