#include "platform/types.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(CentreOver, CentresOnTheMainWindowRoundingHalvesToEven) {
  struct Case {
    Rect main, box;
    Point expected;
  };
  const Case cases[] = {
      {{0, 0, 800, 600}, {0, 0, 200, 100}, {300, 250}},
      {{0, 0, 800, 600}, {500, 400, 700, 500}, {300, 250}},  // only the box's size counts
      {{100, 50, 901, 651}, {0, 0, 200, 100}, {400, 300}},   // 400.5 -> 400, 300.5 -> 300
      {{100, 50, 903, 653}, {0, 0, 200, 100}, {402, 302}},   // 401.5 -> 402, 301.5 -> 302
      {{0, 0, 100, 100}, {0, 0, 301, 201}, {-100, -50}},     // -100.5 -> -100, -50.5 -> -50
      {{-801, -3, 0, 0}, {0, 0, 0, 0}, {-400, -2}},          // -400.5 -> -400, -1.5 -> -2
  };
  for (const auto& c : cases) {
    Point p = CentreOver(c.main, c.box);
    EXPECT_EQ(p.x, c.expected.x) << c.main.left << "," << c.main.right;
    EXPECT_EQ(p.y, c.expected.y) << c.main.top << "," << c.main.bottom;
  }
}

}  // namespace
}  // namespace orvo
