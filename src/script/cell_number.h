// The cell number rule: how a cell or setting text reads as a number.
#pragma once
#include <cstdint>
#include <string_view>

namespace orvo {

// The leading decimal number of the text (sign, digits, point and digits, exponent),
// skipping spaces, tabs and line feeds wherever they stand; 0 when there is none.
// Hexadecimal and octal prefixes are not read ("&H10" gives 0).
double CellNumber(std::string_view text);

// Whole numbers: rounded to the nearest integer, halves to even. Values beyond the
// range saturate at the range's ends, so "99999999999" gives INT32_MAX.
int32_t CellWhole(std::string_view text);
int16_t CellSmall(std::string_view text);

// Flag settings: on when the cell number is not 0.
bool CellFlag(std::string_view text);

// Round half to even, saturated to the 32-bit or 16-bit range.
int32_t RoundToInt32(double v);
int16_t RoundToInt16(double v);

// Is v inside the 16-bit range once rounded (the repeat count's test)?
bool FitsInt16(double v);

}  // namespace orvo
