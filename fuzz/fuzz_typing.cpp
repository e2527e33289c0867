// Fuzzes the interface text converters with arbitrary bytes: as ANSI typing
// notation, as VNI-Windows bytes and as UTF-16 code units.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "keyboard/vni_windows.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Conversions only ever join characters.
  std::u16string typed = orvo::TypingToUnicode(bytes);
  Check(typed.size() <= size && 3 * typed.size() >= size);  // a letter takes two digits at most
  std::u16string wide = orvo::AnsiToUnicode(bytes);
  Check(wide.size() == size);
  Check(orvo::UnicodeToAnsi(wide) == bytes);  // 1252 round trip is lossless
  std::u16string words = orvo::WordTypingToUnicode(wide);
  Check(words.size() <= size);

  // VNI: at most two bytes per letter, at most two marks per floating byte.
  std::u16string vni = orvo::VniToUnicode(bytes);
  Check(vni.size() <= 2 * size);
  std::string reencoded = orvo::UnicodeToVni(vni);
  (void)orvo::VniToUnicode(reencoded);

  // The same bytes as UTF-16, lone surrogates included.
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
  std::u16string inPlace = units;
  orvo::TypingToUnicode(inPlace);
  Check(inPlace.size() <= units.size());
  (void)orvo::WordTypingToUnicode(units);
  (void)orvo::UnicodeToVni(units);
  (void)orvo::UnicodeToAnsi(units);
  (void)orvo::Utf16ToUtf8(units);
  return 0;
}
