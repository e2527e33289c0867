// Plain value types shared by the core and the desktop layers.
#pragma once
#include <cstdint>

namespace orvo {

// Window handles are 32-bit values in the core: the product is a 32-bit program.
using Hwnd = uint32_t;
constexpr Hwnd kNoWindow = 0;

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// A colour as GetPixel gives it: red in the low byte.
using Colour = uint32_t;
constexpr Colour kInvalidColour = 0xFFFFFFFFu;  // CLR_INVALID
constexpr Colour Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// Top-left corner that centres a box of rectangle box over the rectangle main
// (only box's size counts); halves round to the even neighbour.
Point CentreOver(const Rect& main, const Rect& box);

}  // namespace orvo
