#include "keyboard/vietnamese.h"

#include <cstdint>
#include <map>

#include "keyboard/ansi.h"

namespace orvo {
namespace {

// The keys and codes are kept as the two lists the label widget was built
// with; everything else (the pair rules of TypingToUnicode included) is derived
// from them, so there is one source for the letters.
constexpr char kWordTypingKeys[] =
    "a1,a2,a3,a4,a5,a8,a81,a82,a83,a84,a85,a6,a61,a62,a63,a64,a65,"
    "e1,e2,e3,e4,e5,e6,e61,e62,e63,e64,e65,"
    "i1,i2,i3,i4,i5,"
    "o1,o2,o3,o4,o5,o6,o61,o62,o63,o64,o65,o7,o71,o72,o73,o74,o75,"
    "u1,u2,u3,u4,u5,u7,u71,u72,u73,u74,u75,"
    "y1,y2,y3,y4,y5,d9,"
    "A1,A2,A3,A4,A5,A8,A81,A82,A83,A84,A85,A6,A61,A62,A63,A64,A65,"
    "E1,E2,E3,E4,E5,E6,E61,E62,E63,E64,E65,"
    "I1,I2,I3,I4,I5,"
    "O1,O2,O3,O4,O5,O6,O61,O62,O63,O64,O65,O7,O71,O72,O73,O74,O75,"
    "U1,U2,U3,U4,U5,U7,U71,U72,U73,U74,U75,"
    "Y1,Y2,Y3,Y4,Y5,D9";

constexpr char kWordTypingCodes[] =
    "00E1,00E0,1EA3,00E3,1EA1,0103,1EAF,1EB1,1EB3,1EB5,1EB7,00E2,1EA5,1EA7,1EA9,1EAB,1EAD,"
    "00E9,00E8,1EBB,1EBD,1EB9,00EA,1EBF,1EC1,1EC3,1EC5,1EC7,"
    "00ED,00EC,1EC9,0129,1ECB,"
    "00F3,00F2,1ECF,00F5,1ECD,00F4,1ED1,1ED3,1ED5,1ED7,1ED9,01A1,1EDB,1EDD,1EDF,1EE1,1EE3,"
    "00FA,00F9,1EE7,0169,1EE5,01B0,1EE9,1EEB,1EED,1EEF,1EF1,"
    "00FD,1EF3,1EF7,1EF9,1EF5,0111,"
    "00C1,00C0,1EA2,00C3,1EA0,0102,1EAE,1EB0,1EB2,1EB4,1EB6,00C2,1EA4,1EA6,1EA8,1EAA,1EAC,"
    "00C9,00C8,1EBA,1EBC,1EB8,00CA,1EBE,1EC0,1EC2,1EC4,1EC6,"
    "00CD,00CC,1EC8,0128,1ECA,"
    "00D3,00D2,1ECE,00D5,1ECC,00D4,1ED0,1ED2,1ED4,1ED6,1ED8,01A0,1EDA,1EDC,1EDE,1EE0,1EE2,"
    "00DA,00D9,1EE6,0168,1EE4,01AF,1EE8,1EEA,1EEC,1EEE,1EF0,"
    "00DD,1EF2,1EF6,1EF8,1EF4,0110";

std::vector<std::string> SplitCommas(std::string_view list) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    parts.emplace_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return parts;
}

std::vector<std::pair<std::string, char16_t>> BuildWordTypingTable() {
  std::vector<std::string> keys = SplitCommas(kWordTypingKeys);
  std::vector<std::string> codes = SplitCommas(kWordTypingCodes);
  std::vector<std::pair<std::string, char16_t>> table;
  for (size_t i = 0; i < keys.size() && i < codes.size(); ++i) {
    table.emplace_back(keys[i], char16_t(std::stoul(codes[i], nullptr, 16)));
  }
  return table;
}

// A letter (or letter with a vowel mark) followed by a digit.
using Pair = std::pair<char16_t, char16_t>;

// The rule pairs of TypingToUnicode: a two-character key is a pair as it
// stands; a three-character key pairs the letter of its first two characters
// with its tone digit ("a61": â + 1 -> ấ).
std::map<Pair, char16_t> BuildPairRules() {
  std::map<std::string, char16_t> byKey(WordTypingTable().begin(), WordTypingTable().end());
  std::map<Pair, char16_t> rules;
  for (const auto& [key, letter] : WordTypingTable()) {
    if (key.size() == 2) {
      rules[{char16_t(key[0]), char16_t(key[1])}] = letter;
    } else {
      rules[{byKey.at(key.substr(0, 2)), char16_t(key[2])}] = letter;
    }
  }
  return rules;
}

const std::map<Pair, char16_t>& PairRules() {
  static const std::map<Pair, char16_t> rules = BuildPairRules();
  return rules;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void ConvertPass(std::u16string& text) {
  const size_t n = text.size();
  // 1-based positions j = 2..n of the current text, as the notation is read.
  for (size_t j = 2; j <= n; ++j) {
    if (j > text.size()) break;  // the text got shorter than the pass's length
    char16_t c = text[j - 1];
    if (!IsDigit(c)) continue;
    auto rule = PairRules().find({text[j - 2], c});
    if (rule == PairRules().end()) continue;
    // The character behind the pair moves to position j and is not looked at
    // again in this pass.
    text.replace(j - 2, 2, 1, rule->second);
  }
}

// A whole word that is a decimal number (optional sign, digits with an
// optional point, optional exponent) is left alone by the label converter.
bool ReadsAsNumber(std::u16string_view word) {
  size_t i = 0;
  if (i < word.size() && (word[i] == u'+' || word[i] == u'-')) ++i;
  size_t digits = 0;
  while (i < word.size() && IsDigit(word[i])) ++i, ++digits;
  if (i < word.size() && word[i] == u'.') {
    ++i;
    while (i < word.size() && IsDigit(word[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < word.size() && (word[i] == u'e' || word[i] == u'E')) {
    ++i;
    if (i < word.size() && (word[i] == u'+' || word[i] == u'-')) ++i;
    size_t expDigits = 0;
    while (i < word.size() && IsDigit(word[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == word.size();
}

const std::map<std::u16string, char16_t>& WordKeys() {
  static const std::map<std::u16string, char16_t> keys = [] {
    std::map<std::u16string, char16_t> m;
    for (const auto& [key, letter] : WordTypingTable()) m[AnsiToUnicode(key)] = letter;
    return m;
  }();
  return keys;
}

bool IsOnlySpaces(std::u16string_view text) {
  return text.find_first_not_of(u' ') == std::u16string_view::npos;
}

// One word. The rest of a word after a key is converted as a word of its own;
// that is done in a loop rather than by recursion so a long word cannot
// exhaust the stack (the rest holds no space, so trimming it changes nothing).
std::u16string ConvertWord(std::u16string_view word) {
  std::u16string out;
  while (!word.empty()) {
    size_t d = 0;
    while (d < word.size() && !IsDigit(word[d])) ++d;
    if (d == word.size() || d == 0 || ReadsAsNumber(word)) {
      out += word;
      break;
    }
    size_t keyEnd = d + 1;
    while (keyEnd < word.size() && IsDigit(word[keyEnd])) ++keyEnd;
    out += word.substr(0, d - 1);
    std::u16string key(word.substr(d - 1, keyEnd - (d - 1)));
    auto found = WordKeys().find(key);
    if (found == WordKeys().end()) {
      out += key;
    } else {
      out += found->second;
    }
    word.remove_prefix(keyEnd);
  }
  return out;
}

// Depth beyond which a menu is not followed further: real menus are a few
// levels deep, and a menu that contains itself must not recurse forever.
constexpr int kMaxMenuDepth = 32;

void ConvertMenuAtDepth(MenuAccess& menus, uint32_t menu, int depth) {
  if (depth > kMaxMenuDepth) return;
  int count = menus.ItemCount(menu);
  for (int pos = 0; pos < count; ++pos) {
    menus.SetItemTextW(menu, pos, TypingToUnicode(menus.ItemTextA(menu, pos)));
    uint32_t sub = menus.SubMenu(menu, pos);
    if (sub != 0) ConvertMenuAtDepth(menus, sub, depth + 1);
  }
}

}  // namespace

std::u16string& TypingToUnicode(std::u16string& text) {
  ConvertPass(text);
  ConvertPass(text);
  return text;
}

std::u16string TypingToUnicode(std::string_view ansiText) {
  std::u16string text = AnsiToUnicode(ansiText);
  return TypingToUnicode(text);
}

std::u16string WordTypingToUnicode(std::u16string_view text) {
  if (IsOnlySpaces(text)) return std::u16string(text);
  std::u16string out;
  size_t start = 0;
  while (true) {
    size_t space = text.find(u' ', start);
    size_t end = space == std::u16string_view::npos ? text.size() : space;
    out += ConvertWord(text.substr(start, end - start));
    out += u' ';
    if (space == std::u16string_view::npos) break;
    start = space + 1;
  }
  out.pop_back();  // the space after the last word
  return out;
}

const std::vector<std::pair<std::string, char16_t>>& WordTypingTable() {
  static const std::vector<std::pair<std::string, char16_t>> table = BuildWordTypingTable();
  return table;
}

std::string_view WordTypingKeyList() { return kWordTypingKeys; }
std::string_view WordTypingCodeList() { return kWordTypingCodes; }

void ConvertMenu(MenuAccess& menus, uint32_t menu) { ConvertMenuAtDepth(menus, menu, 0); }

void ConvertMenuBar(MenuAccess& menus, uint32_t menuBar) {
  if (menuBar == 0) return;  // a window without a menu bar
  ConvertMenu(menus, menuBar);
}

const char16_t kProgramTitle[] = u"ORVO";

int32_t CentredMessageBox(DialogOps& dialogs, Hwnd mainWindow, std::string_view text,
                          std::string_view caption, uint32_t flags, Hwnd owner) {
  return dialogs.MessageBox(owner, TypingToUnicode(text), TypingToUnicode(caption), flags,
                            mainWindow);
}

int32_t UnicodeMessageBox(DialogOps& dialogs, std::u16string_view text,
                          std::u16string_view caption, Hwnd owner) {
  std::u16string shownCaption = caption.empty() ? std::u16string(kProgramTitle)
                                                : std::u16string(caption);
  return dialogs.MessageBoxIndirect(owner, std::u16string(text), shownCaption);
}

}  // namespace orvo
