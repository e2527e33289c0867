#include "storage/scramble.h"

namespace orvo {
namespace {

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string ScrambleText(std::string_view text, std::string_view key) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  if (key.empty()) return out;
  out.reserve(text.size() * 2);
  size_t k = 0;
  auto emit = [&](char digit) {
    out.push_back(static_cast<char>(static_cast<unsigned char>(digit) +
                                    static_cast<unsigned char>(key[k])));
    k = (k + 1) % key.size();
  };
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    emit(kDigits[u >> 4]);
    emit(kDigits[u & 0x0F]);
  }
  return out;
}

std::optional<std::string> DescrambleText(std::string_view text, std::string_view key) {
  if (key.empty() || text.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 2);
  size_t k = 0;
  auto next = [&](char c) {
    const int v = HexValue(static_cast<int>(static_cast<unsigned char>(c)) -
                           static_cast<int>(static_cast<unsigned char>(key[k])));
    k = (k + 1) % key.size();
    return v;
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = next(text[i]);
    const int low = next(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return out;
}

}  // namespace orvo
