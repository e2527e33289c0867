// The descrambler on its own, over arbitrary bytes with each of the fixed keys:
// scrambled cells, old whole lines and build data all come from files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "storage/scramble.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

int Upper(int c) { return c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string_view key : {orvo::kCellKey, orvo::kLegacyLineKey, orvo::kBuildKey}) {
    const std::optional<std::string> plain = orvo::DescrambleText(text, key);
    if (size % 2 != 0) Check(!plain);
    if (plain) {
      Check(plain->size() == size / 2);
      // Scrambling it again gives the text back, but for the letter case of the
      // hexadecimal digits the text was made of.
      const std::string again = orvo::ScrambleText(*plain, key);
      Check(again.size() == size);
      for (size_t i = 0; i < size; ++i) {
        const int k = static_cast<unsigned char>(key[i % key.size()]);
        const int digit = static_cast<unsigned char>(text[i]) - k;
        Check(static_cast<unsigned char>(again[i]) - k == Upper(digit));
      }
    }

    // Whatever is scrambled descrambles to itself.
    const std::string scrambled = orvo::ScrambleText(text, key);
    Check(scrambled.size() == 2 * size);
    Check(orvo::DescrambleText(scrambled, key) == std::optional<std::string>(std::string(text)));
    if (key == orvo::kCellKey) {
      // A scrambled cell can never hold the field separator.
      for (char c : scrambled) Check(c >= 96 && c <= 127);
    }
  }
  return 0;
}
