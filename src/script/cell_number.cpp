#include "script/cell_number.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace orvo {
namespace {

bool IsSkippedSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text with every skipped space removed, up to a sensible bound: a number
// never needs more than a few hundred characters.
std::string Squeeze(std::string_view text) {
  std::string out;
  out.reserve(text.size() < 512 ? text.size() : 512);
  for (char c : text) {
    if (IsSkippedSpace(c)) continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace

double CellNumber(std::string_view text) {
  const std::string s = Squeeze(text);
  size_t i = 0;
  const size_t n = s.size();
  std::string number;
  if (i < n && (s[i] == '+' || s[i] == '-')) number.push_back(s[i++]);
  bool anyDigit = false;
  while (i < n && IsDigit(s[i])) {
    number.push_back(s[i++]);
    anyDigit = true;
  }
  if (i + 1 < n && s[i] == '.' && IsDigit(s[i + 1])) {
    number.push_back(s[i++]);
    while (i < n && IsDigit(s[i])) number.push_back(s[i++]);
    anyDigit = true;
  } else if (i < n && s[i] == '.' && anyDigit) {
    ++i;  // "5." reads as 5
  }
  if (!anyDigit) return 0.0;
  // Exponent: only when digits follow it.
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < n && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
    if (j < n && IsDigit(s[j])) {
      while (j < n && IsDigit(s[j])) exponent.push_back(s[j++]);
      number += exponent;
    }
  }
  const double v = std::strtod(number.c_str(), nullptr);
  if (std::isnan(v)) return 0.0;
  return v;
}

int32_t RoundToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::nearbyint(v));
}

int16_t RoundToInt16(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 32767.0) return std::numeric_limits<int16_t>::max();
  if (v <= -32768.0) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(std::nearbyint(v));
}

bool FitsInt16(double v) {
  if (std::isnan(v)) return false;
  const double r = std::nearbyint(v);
  return r >= -32768.0 && r <= 32767.0;
}

int32_t CellWhole(std::string_view text) { return RoundToInt32(CellNumber(text)); }
int16_t CellSmall(std::string_view text) { return RoundToInt16(CellNumber(text)); }
bool CellFlag(std::string_view text) { return CellNumber(text) != 0.0; }

}  // namespace orvo
