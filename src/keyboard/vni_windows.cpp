#include "keyboard/vni_windows.h"

#include <array>
#include <map>
#include <utility>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"

namespace orvo {
namespace {

// Mark bytes by tone (index 0: no tone; 1-5: acute, grave, hook, tilde, dot
// below), lower-case forms; the capital forms are 0x20 lower ("ù" 0xF9 and
// "Ù" 0xD9), drawn higher by the font to clear a capital.
constexpr std::array<unsigned char, 6> kToneMarks = {0, 0xF9, 0xF8, 0xFB, 0xF5, 0xEF};
constexpr std::array<unsigned char, 6> kCircumflexMarks = {0xE2, 0xE1, 0xE0, 0xE5, 0xE3, 0xE4};
constexpr std::array<unsigned char, 6> kBreveMarks = {0xEA, 0xE9, 0xE8, 0xFA, 0xFC, 0xEB};
// Under y the dot below has a glyph of its own.
constexpr unsigned char kDotBelowY = 0xEE;
// The toned i is a single byte: í ì ỉ ĩ ị.
constexpr std::array<unsigned char, 6> kToneI = {'i', 0xED, 0xEC, 0xE6, 0xF3, 0xF2};
constexpr unsigned char kDStroke = 0xF1;  // ñ: đ
constexpr unsigned char kOHorn = 0xF4;    // ô: ơ
constexpr unsigned char kUHorn = 0xF6;    // ö: ư
constexpr unsigned char kCaseShift = 0x20;

constexpr char16_t kAcute = 0x0301, kGrave = 0x0300, kHook = 0x0309, kTilde = 0x0303,
                   kDotBelow = 0x0323, kCircumflex = 0x0302, kBreve = 0x0306;
constexpr std::array<char16_t, 6> kCombiningTones = {0, kAcute, kGrave, kHook, kTilde, kDotBelow};

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
char ToLower(char c) { return IsUpper(c) ? char(c + ('a' - 'A')) : c; }
unsigned char InCase(unsigned char lowerByte, bool upper) {
  return upper ? static_cast<unsigned char>(lowerByte - kCaseShift) : lowerByte;
}

// The VNI bytes of a typing key ("o71" -> "ôù", "I5" -> "Ò").
std::string VniOfKey(const std::string& key) {
  const bool upper = IsUpper(key[0]);
  const char base = ToLower(key[0]);
  if (base == 'd') return std::string(1, char(InCase(kDStroke, upper)));
  char vowelMark = key.size() >= 2 && (key[1] == '6' || key[1] == '7' || key[1] == '8') ? key[1] : 0;
  char last = key.back();
  int tone = last >= '1' && last <= '5' ? last - '0' : 0;

  if (base == 'i') return std::string(1, char(InCase(kToneI[tone], upper)));
  std::string out;
  if (vowelMark == '7') {
    out += char(InCase(base == 'o' ? kOHorn : kUHorn, upper));
  } else {
    out += key[0];
  }
  if (vowelMark == '6') {
    out += char(InCase(kCircumflexMarks[tone], upper));
  } else if (vowelMark == '8') {
    out += char(InCase(kBreveMarks[tone], upper));
  } else if (tone == 5 && base == 'y') {
    out += char(InCase(kDotBelowY, upper));
  } else if (tone > 0) {
    out += char(InCase(kToneMarks[tone], upper));
  }
  return out;
}

struct Tables {
  std::map<char16_t, std::string> encode;                           // letter -> bytes
  std::map<std::pair<unsigned char, unsigned char>, char16_t> twoByte;  // base + mark
  std::map<unsigned char, char16_t> oneByte;                        // single-byte letters
  std::map<unsigned char, std::u16string> strayMark;                // mark with no letter
};

Tables BuildTables() {
  Tables t;
  for (const auto& [key, letter] : WordTypingTable()) {
    std::string bytes = VniOfKey(key);
    t.encode[letter] = bytes;
    auto b0 = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1) {
      t.oneByte[b0] = letter;
    } else {
      t.twoByte[{b0, static_cast<unsigned char>(bytes[1])}] = letter;
    }
  }
  // Tolerated spellings: a mark of the other case, the plain dot below under
  // y, and a toned i written as i + tone mark. They never replace a table form.
  std::map<std::pair<unsigned char, unsigned char>, char16_t> alternates;
  for (const auto& [pair, letter] : t.twoByte) {
    alternates[{pair.first, static_cast<unsigned char>(pair.second ^ kCaseShift)}] = letter;
  }
  for (bool upper : {false, true}) {
    char16_t y5 = t.twoByte.at({upper ? 'Y' : 'y', InCase(kDotBelowY, upper)});
    for (bool markUpper : {false, true}) {
      alternates[{upper ? 'Y' : 'y', InCase(kToneMarks[5], markUpper)}] = y5;
    }
    for (int tone = 1; tone <= 5; ++tone) {
      char16_t toned = t.oneByte.at(InCase(kToneI[tone], upper));
      for (bool markUpper : {false, true}) {
        alternates[{upper ? 'I' : 'i', InCase(kToneMarks[tone], markUpper)}] = toned;
      }
    }
  }
  for (const auto& entry : alternates) t.twoByte.insert(entry);

  for (bool upper : {false, true}) {
    for (int tone = 1; tone <= 5; ++tone) {
      t.strayMark[InCase(kToneMarks[tone], upper)] = std::u16string(1, kCombiningTones[tone]);
    }
    // Marks in canonical order: the dot below goes before the mark above.
    for (int tone = 0; tone <= 5; ++tone) {
      std::u16string circumflex(1, kCircumflex), breve(1, kBreve);
      if (tone == 5) {
        circumflex.insert(circumflex.begin(), kDotBelow);
        breve.insert(breve.begin(), kDotBelow);
      } else if (tone > 0) {
        circumflex += kCombiningTones[tone];
        breve += kCombiningTones[tone];
      }
      t.strayMark[InCase(kCircumflexMarks[tone], upper)] = circumflex;
      t.strayMark[InCase(kBreveMarks[tone], upper)] = breve;
    }
    t.strayMark[InCase(kDotBelowY, upper)] = std::u16string(1, kDotBelow);
  }
  // A combining mark in the text to encode is written as the floating mark.
  for (int tone = 1; tone <= 5; ++tone) t.encode[kCombiningTones[tone]] = std::string(1, char(kToneMarks[tone]));
  t.encode[kCircumflex] = std::string(1, char(kCircumflexMarks[0]));
  t.encode[kBreve] = std::string(1, char(kBreveMarks[0]));
  return t;
}

const Tables& VniTables() {
  static const Tables tables = BuildTables();
  return tables;
}

// The text one byte gives when it stands alone.
std::u16string DecodeAlone(unsigned char byte) {
  const Tables& t = VniTables();
  if (auto one = t.oneByte.find(byte); one != t.oneByte.end()) return std::u16string(1, one->second);
  if (auto mark = t.strayMark.find(byte); mark != t.strayMark.end()) return mark->second;
  return AnsiToUnicode(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

}  // namespace

std::u16string VniToUnicode(std::string_view vniBytes) {
  const Tables& t = VniTables();
  std::u16string out;
  out.reserve(vniBytes.size());
  for (size_t i = 0; i < vniBytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(vniBytes[i]);
    if (i + 1 < vniBytes.size()) {
      auto next = static_cast<unsigned char>(vniBytes[i + 1]);
      if (auto joined = t.twoByte.find({byte, next}); joined != t.twoByte.end()) {
        out += joined->second;
        ++i;
        continue;
      }
    }
    out += DecodeAlone(byte);
  }
  return out;
}

std::string UnicodeToVni(std::u16string_view text) {
  const Tables& t = VniTables();
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    if (auto letter = t.encode.find(c); letter != t.encode.end()) {
      out += letter->second;
      continue;
    }
    std::string ansi = UnicodeToAnsi(std::u16string_view(&c, 1));
    auto byte = static_cast<unsigned char>(ansi[0]);
    // A 1252 byte that VNI reads as something else cannot carry the character.
    bool sameInVni = DecodeAlone(byte) == std::u16string(1, c);
    out += sameInVni ? ansi[0] : '?';
  }
  return out;
}

}  // namespace orvo
