#include "script/cell_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace orvo {
namespace {

struct NumberCase {
  const char* text;
  double number;
  int32_t whole;
};

TEST(CellNumberRule, ReadsTheLeadingDecimalNumber) {
  const NumberCase cases[] = {
      {"12abc", 12, 12},
      {"", 0, 0},
      {"1 000", 1000, 1000},
      {"abc", 0, 0},
      {"2.5", 2.5, 2},     // halves go to the even neighbour
      {"3.5", 3.5, 4},
      {"-2.5", -2.5, -2},
      {"-3.5", -3.5, -4},
      {"0.5", 0.5, 0},
      {"1.5", 1.5, 2},
      {"2.51", 2.51, 3},
      {"  42  ", 42, 42},
      {"\t-\n7", -7, -7},  // skipped wherever they stand, between sign and digits too
      {"+8", 8, 8},
      {"1e3", 1000, 1000},
      {"1E+2x", 100, 100},
      {"2e", 2, 2},        // an exponent without digits is not part of the number
      {"2e+", 2, 2},
      {".5", 0.5, 0},
      {"5.", 5, 5},
      {"1.2.3", 1.2, 1},
      {"-", 0, 0},
      {"&H10", 0, 0},      // no hexadecimal prefixes
      {"0x1F", 0, 0},
      {"100;200", 100, 100},
      {"-2", -2, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(CellNumber(c.text), c.number);
    EXPECT_EQ(CellWhole(c.text), c.whole);
  }
}

TEST(CellNumberRule, NumbersBeyondThirtyTwoBitsSaturate) {
  EXPECT_EQ(CellWhole("2147483647"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CellWhole("2147483648"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CellWhole("99999999999999999999999"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CellWhole("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(CellWhole("-9e99"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(CellWhole("1e999"), std::numeric_limits<int32_t>::max());  // infinity
  EXPECT_EQ(CellWhole(std::string(300, '9')), std::numeric_limits<int32_t>::max());
}

TEST(CellNumberRule, SmallNumbersSaturateAtSixteenBits) {
  EXPECT_EQ(CellSmall("32767"), 32767);
  EXPECT_EQ(CellSmall("32768"), 32767);
  EXPECT_EQ(CellSmall("-40000"), -32768);
  EXPECT_EQ(CellSmall("1.5"), 2);
  EXPECT_TRUE(FitsInt16(32767.4));
  EXPECT_FALSE(FitsInt16(32767.5));  // rounds to 32768
  EXPECT_TRUE(FitsInt16(-32768));
  EXPECT_FALSE(FitsInt16(-32769));
}

TEST(CellNumberRule, FlagIsOnWhenTheNumberIsNotZero) {
  for (const char* on : {"1", "-1", "2", "0.5", "3abc"}) EXPECT_TRUE(CellFlag(on)) << on;
  for (const char* off : {"0", "", "true", "yes", "-0"}) EXPECT_FALSE(CellFlag(off)) << off;
}

}  // namespace
}  // namespace orvo
