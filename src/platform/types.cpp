#include "platform/types.h"

namespace orvo {
namespace {

// Round half to even of numerator / 2.
int32_t HalfToEven(int64_t twice) {
  int64_t floor = twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
  bool isHalf = (twice % 2) != 0;
  if (isHalf && (floor % 2) != 0) ++floor;
  if (floor > INT32_MAX) return INT32_MAX;  // only for absurd rectangles
  if (floor < INT32_MIN) return INT32_MIN;
  return int32_t(floor);
}

}  // namespace

Point CentreOver(const Rect& main, const Rect& box) {
  // x = M.left + M.width / 2 - B.width / 2, kept exact as twice its value.
  int64_t twiceX = 2 * int64_t(main.left) + (int64_t(main.right) - main.left) -
                   (int64_t(box.right) - box.left);
  int64_t twiceY = 2 * int64_t(main.top) + (int64_t(main.bottom) - main.top) -
                   (int64_t(box.bottom) - box.top);
  return Point{HalfToEven(twiceX), HalfToEven(twiceY)};
}

}  // namespace orvo
