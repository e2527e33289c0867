#include "keyboard/vietnamese.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "keyboard/ansi.h"

namespace orvo {
namespace {

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }

std::string Typed(std::string_view ascii) { return Utf8(TypingToUnicode(ascii)); }

std::string WordTyped(std::string_view ascii) {
  return Utf8(WordTypingToUnicode(AnsiToUnicode(ascii)));
}

struct TextCase {
  const char* input;
  const char* expected;  // UTF-8
};

// ---------------------------------------------------------------- TypingToUnicode

TEST(TypingToUnicode, ConvertsInterfaceTextsAndOddWords) {
  const TextCase cases[] = {
      {"Tho6ng ba1o", "Thông báo"},
      {"D9a4 cha5y xong ki5ch ba3n", "Đã chạy xong kịch bản"},
      {"Guide", "Guide"},
      {"Video1", "Videó"},  // any letter of the table followed by its digit
      {"", ""},
      {"a", "a"},
      {"1a", "1a"},
      {"  A1  D9  ", "  Á  Đ  "},
      {"Ctrl + N", "Ctrl + N"},
      {"Phi1m ta81t: Ctrl + N", "Phím tắt: Ctrl + N"},
  };
  for (const auto& c : cases) EXPECT_EQ(Typed(c.input), c.expected) << c.input;
}

TEST(TypingToUnicode, PairsAreCaseSensitiveAndLimitedToTheirLetters) {
  const TextCase cases[] = {
      {"A1 a1 E6 e6 U7 u7 A8 a8 D9 d9", "Á á Ê ê Ư ư Ă ă Đ đ"},
      {"b1 x2 q5", "b1 x2 q5"},      // consonants take no tone
      {"i6 u6 y6 a7 e7 y7", "i6 u6 y6 a7 e7 y7"},  // vowel marks only where the table has them
      {"e8 o8 u8 b9 D8", "e8 o8 u8 b9 D8"},
      {"a0 e0", "a0 e0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Typed(c.input), c.expected) << c.input;
}

TEST(TypingToUnicode, SecondPassPutsTheToneOnAMarkedVowel) {
  const TextCase cases[] = {
      {"u7o7ng", "ương"},     // both marks fall in the first pass
      {"u7o72ng", "ường"},    // the tone needs the second pass
      {"Vie65t", "Việt"},
      {"VIE65T", "VIỆT"},
      {"a61", "ấ"},
      {"Vie56t", "Viẹ6t"},    // a tone first blocks the vowel mark
      {"a16", "á6"},
      {"a651", "ậ1"},         // only two passes: the third digit stays
      {"Hu7o71ng da64n", "Hướng dẫn"},
  };
  for (const auto& c : cases) EXPECT_EQ(Typed(c.input), c.expected) << c.input;
}

TEST(TypingToUnicode, ConvertsInPlaceAndReturnsTheSameText) {
  std::u16string text = u"Tie61ng Vie65t";
  std::u16string& result = TypingToUnicode(text);
  EXPECT_EQ(&result, &text);
  EXPECT_EQ(Utf8(text), "Tiếng Việt");
}

TEST(TypingToUnicode, AnsiTextIsWidenedAsWindows1252First) {
  EXPECT_EQ(Typed("\xE2" "1"), "ấ");        // â from the ANSI byte, then its tone
  EXPECT_EQ(Typed("Caf\xE9 \x80" "5"), "Café €5");
}

// ------------------------------------------------------------ WordTypingToUnicode

TEST(WordTypingToUnicode, ConvertsKeysWordByWord) {
  const TextCase cases[] = {
      {"To61c d9o65 go4 phi1m:", "Tốc độ gõ phím:"},  // d9o65: d9, then the rest o65
      {"(1000 = 1 gia6y)", "(1000 = 1 giây)"},
      {"Vie65t Nam", "Việt Nam"},                   // e65 is one key
      {"u7o7ng", "ương"},
      {"e65e61", "ệế"},
      {"Video1", "Videó"},
      {"Guide", "Guide"},
      {"a16", "a16"},          // not a key: kept whole
      {"a1b2c", "áb2c"},       // b2 is not a key either
      {"1a1", "1a1"},          // first digit first: the word stays
      {"-5 +1.5 .5e3", "-5 +1.5 .5e3"},  // numbers stay
      {"x1.5", "x1.5"},
      {"A1 D9 Y5", "Á Đ Ỵ"},
  };
  for (const auto& c : cases) EXPECT_EQ(WordTyped(c.input), c.expected) << c.input;
}

TEST(WordTypingToUnicode, KeepsEverySpace) {
  const TextCase cases[] = {
      {"", ""},
      {" ", " "},
      {"   ", "   "},
      {"a1  a2", "á  à"},   // two spaces stay two
      {" a1", " á"},        // a leading space stays
      {"a1 ", "á "},        // the space the converter appends after the last word is dropped
  };
  for (const auto& c : cases) EXPECT_EQ(WordTyped(c.input), c.expected) << '"' << c.input << '"';
}

TEST(WordTypingToUnicode, LongWordsAndManyDigitsAreHandled) {
  std::string longWord;
  for (int i = 0; i < 20000; ++i) longWord += "a1";
  std::u16string result = WordTypingToUnicode(AnsiToUnicode(longWord));
  EXPECT_EQ(result, std::u16string(20000, u'\u00E1'));
  EXPECT_EQ(WordTyped("a" + std::string(500, '1')), "a" + std::string(500, '1'));
}

// ------------------------------------------------------------- the 134-key table

// Canonical compositions of Unicode (first character + combining mark), the
// ones Vietnamese letters are made of; generated from the Unicode character
// database by tools/vietnamese_tables.py pairs.
struct Composition {
  char16_t first, mark, composed;
};
constexpr Composition kCompositions[] = {
    {0x0041, 0x0300, 0x00C0},  // À
    {0x0041, 0x0301, 0x00C1},  // Á
    {0x0041, 0x0302, 0x00C2},  // Â
    {0x0041, 0x0303, 0x00C3},  // Ã
    {0x0045, 0x0300, 0x00C8},  // È
    {0x0045, 0x0301, 0x00C9},  // É
    {0x0045, 0x0302, 0x00CA},  // Ê
    {0x0049, 0x0300, 0x00CC},  // Ì
    {0x0049, 0x0301, 0x00CD},  // Í
    {0x004F, 0x0300, 0x00D2},  // Ò
    {0x004F, 0x0301, 0x00D3},  // Ó
    {0x004F, 0x0302, 0x00D4},  // Ô
    {0x004F, 0x0303, 0x00D5},  // Õ
    {0x0055, 0x0300, 0x00D9},  // Ù
    {0x0055, 0x0301, 0x00DA},  // Ú
    {0x0059, 0x0301, 0x00DD},  // Ý
    {0x0061, 0x0300, 0x00E0},  // à
    {0x0061, 0x0301, 0x00E1},  // á
    {0x0061, 0x0302, 0x00E2},  // â
    {0x0061, 0x0303, 0x00E3},  // ã
    {0x0065, 0x0300, 0x00E8},  // è
    {0x0065, 0x0301, 0x00E9},  // é
    {0x0065, 0x0302, 0x00EA},  // ê
    {0x0069, 0x0300, 0x00EC},  // ì
    {0x0069, 0x0301, 0x00ED},  // í
    {0x006F, 0x0300, 0x00F2},  // ò
    {0x006F, 0x0301, 0x00F3},  // ó
    {0x006F, 0x0302, 0x00F4},  // ô
    {0x006F, 0x0303, 0x00F5},  // õ
    {0x0075, 0x0300, 0x00F9},  // ù
    {0x0075, 0x0301, 0x00FA},  // ú
    {0x0079, 0x0301, 0x00FD},  // ý
    {0x0041, 0x0306, 0x0102},  // Ă
    {0x0061, 0x0306, 0x0103},  // ă
    {0x0049, 0x0303, 0x0128},  // Ĩ
    {0x0069, 0x0303, 0x0129},  // ĩ
    {0x0055, 0x0303, 0x0168},  // Ũ
    {0x0075, 0x0303, 0x0169},  // ũ
    {0x004F, 0x031B, 0x01A0},  // Ơ
    {0x006F, 0x031B, 0x01A1},  // ơ
    {0x0055, 0x031B, 0x01AF},  // Ư
    {0x0075, 0x031B, 0x01B0},  // ư
    {0x0041, 0x0323, 0x1EA0},  // Ạ
    {0x0061, 0x0323, 0x1EA1},  // ạ
    {0x0041, 0x0309, 0x1EA2},  // Ả
    {0x0061, 0x0309, 0x1EA3},  // ả
    {0x00C2, 0x0301, 0x1EA4},  // Ấ
    {0x00E2, 0x0301, 0x1EA5},  // ấ
    {0x00C2, 0x0300, 0x1EA6},  // Ầ
    {0x00E2, 0x0300, 0x1EA7},  // ầ
    {0x00C2, 0x0309, 0x1EA8},  // Ẩ
    {0x00E2, 0x0309, 0x1EA9},  // ẩ
    {0x00C2, 0x0303, 0x1EAA},  // Ẫ
    {0x00E2, 0x0303, 0x1EAB},  // ẫ
    {0x1EA0, 0x0302, 0x1EAC},  // Ậ
    {0x1EA1, 0x0302, 0x1EAD},  // ậ
    {0x0102, 0x0301, 0x1EAE},  // Ắ
    {0x0103, 0x0301, 0x1EAF},  // ắ
    {0x0102, 0x0300, 0x1EB0},  // Ằ
    {0x0103, 0x0300, 0x1EB1},  // ằ
    {0x0102, 0x0309, 0x1EB2},  // Ẳ
    {0x0103, 0x0309, 0x1EB3},  // ẳ
    {0x0102, 0x0303, 0x1EB4},  // Ẵ
    {0x0103, 0x0303, 0x1EB5},  // ẵ
    {0x1EA0, 0x0306, 0x1EB6},  // Ặ
    {0x1EA1, 0x0306, 0x1EB7},  // ặ
    {0x0045, 0x0323, 0x1EB8},  // Ẹ
    {0x0065, 0x0323, 0x1EB9},  // ẹ
    {0x0045, 0x0309, 0x1EBA},  // Ẻ
    {0x0065, 0x0309, 0x1EBB},  // ẻ
    {0x0045, 0x0303, 0x1EBC},  // Ẽ
    {0x0065, 0x0303, 0x1EBD},  // ẽ
    {0x00CA, 0x0301, 0x1EBE},  // Ế
    {0x00EA, 0x0301, 0x1EBF},  // ế
    {0x00CA, 0x0300, 0x1EC0},  // Ề
    {0x00EA, 0x0300, 0x1EC1},  // ề
    {0x00CA, 0x0309, 0x1EC2},  // Ể
    {0x00EA, 0x0309, 0x1EC3},  // ể
    {0x00CA, 0x0303, 0x1EC4},  // Ễ
    {0x00EA, 0x0303, 0x1EC5},  // ễ
    {0x1EB8, 0x0302, 0x1EC6},  // Ệ
    {0x1EB9, 0x0302, 0x1EC7},  // ệ
    {0x0049, 0x0309, 0x1EC8},  // Ỉ
    {0x0069, 0x0309, 0x1EC9},  // ỉ
    {0x0049, 0x0323, 0x1ECA},  // Ị
    {0x0069, 0x0323, 0x1ECB},  // ị
    {0x004F, 0x0323, 0x1ECC},  // Ọ
    {0x006F, 0x0323, 0x1ECD},  // ọ
    {0x004F, 0x0309, 0x1ECE},  // Ỏ
    {0x006F, 0x0309, 0x1ECF},  // ỏ
    {0x00D4, 0x0301, 0x1ED0},  // Ố
    {0x00F4, 0x0301, 0x1ED1},  // ố
    {0x00D4, 0x0300, 0x1ED2},  // Ồ
    {0x00F4, 0x0300, 0x1ED3},  // ồ
    {0x00D4, 0x0309, 0x1ED4},  // Ổ
    {0x00F4, 0x0309, 0x1ED5},  // ổ
    {0x00D4, 0x0303, 0x1ED6},  // Ỗ
    {0x00F4, 0x0303, 0x1ED7},  // ỗ
    {0x1ECC, 0x0302, 0x1ED8},  // Ộ
    {0x1ECD, 0x0302, 0x1ED9},  // ộ
    {0x01A0, 0x0301, 0x1EDA},  // Ớ
    {0x01A1, 0x0301, 0x1EDB},  // ớ
    {0x01A0, 0x0300, 0x1EDC},  // Ờ
    {0x01A1, 0x0300, 0x1EDD},  // ờ
    {0x01A0, 0x0309, 0x1EDE},  // Ở
    {0x01A1, 0x0309, 0x1EDF},  // ở
    {0x01A0, 0x0303, 0x1EE0},  // Ỡ
    {0x01A1, 0x0303, 0x1EE1},  // ỡ
    {0x01A0, 0x0323, 0x1EE2},  // Ợ
    {0x01A1, 0x0323, 0x1EE3},  // ợ
    {0x0055, 0x0323, 0x1EE4},  // Ụ
    {0x0075, 0x0323, 0x1EE5},  // ụ
    {0x0055, 0x0309, 0x1EE6},  // Ủ
    {0x0075, 0x0309, 0x1EE7},  // ủ
    {0x01AF, 0x0301, 0x1EE8},  // Ứ
    {0x01B0, 0x0301, 0x1EE9},  // ứ
    {0x01AF, 0x0300, 0x1EEA},  // Ừ
    {0x01B0, 0x0300, 0x1EEB},  // ừ
    {0x01AF, 0x0309, 0x1EEC},  // Ử
    {0x01B0, 0x0309, 0x1EED},  // ử
    {0x01AF, 0x0303, 0x1EEE},  // Ữ
    {0x01B0, 0x0303, 0x1EEF},  // ữ
    {0x01AF, 0x0323, 0x1EF0},  // Ự
    {0x01B0, 0x0323, 0x1EF1},  // ự
    {0x0059, 0x0300, 0x1EF2},  // Ỳ
    {0x0079, 0x0300, 0x1EF3},  // ỳ
    {0x0059, 0x0323, 0x1EF4},  // Ỵ
    {0x0079, 0x0323, 0x1EF5},  // ỵ
    {0x0059, 0x0309, 0x1EF6},  // Ỷ
    {0x0079, 0x0309, 0x1EF7},  // ỷ
    {0x0059, 0x0303, 0x1EF8},  // Ỹ
    {0x0079, 0x0303, 0x1EF9},  // ỹ
};

// Combining classes of the marks (U+031B horn 216, U+0323 dot below 220, the
// marks above 230).
int CombiningClass(char16_t mark) {
  if (mark == 0x031B) return 216;
  if (mark == 0x0323) return 220;
  return 230;
}

// Normalisation form C of a letter followed by marks: canonical ordering, then
// canonical composition with blocking.
std::u16string ComposeNfc(char16_t base, std::u16string marks) {
  std::stable_sort(marks.begin(), marks.end(),
                   [](char16_t a, char16_t b) { return CombiningClass(a) < CombiningClass(b); });
  char16_t starter = base;
  std::u16string uncomposed;
  int lastClass = -1;
  for (char16_t mark : marks) {
    int cls = CombiningClass(mark);
    bool blocked = !uncomposed.empty() && lastClass >= cls;
    const Composition* pair = std::find_if(std::begin(kCompositions), std::end(kCompositions),
                                           [&](const Composition& c) {
                                             return c.first == starter && c.mark == mark;
                                           });
    if (!blocked && pair != std::end(kCompositions)) {
      starter = pair->composed;
    } else {
      uncomposed += mark;
      lastClass = cls;
    }
  }
  return std::u16string(1, starter) + uncomposed;
}

// The mark each digit stands for.
char16_t MarkOfDigit(char digit) {
  switch (digit) {
    case '1': return 0x0301;  // acute
    case '2': return 0x0300;  // grave
    case '3': return 0x0309;  // hook above
    case '4': return 0x0303;  // tilde
    case '5': return 0x0323;  // dot below
    case '6': return 0x0302;  // circumflex
    case '7': return 0x031B;  // horn
    case '8': return 0x0306;  // breve
  }
  return 0;
}

TEST(WordTypingTable, EachCodeIsTheNfcCompositionOfItsLetterAndMarks) {
  ASSERT_EQ(WordTypingTable().size(), 134u);
  for (const auto& [key, code] : WordTypingTable()) {
    if (key == "d9" || key == "D9") {
      // The stroke is no combining mark: đ has no canonical decomposition.
      EXPECT_EQ(code, key == "d9" ? u'\u0111' : u'\u0110');
      continue;
    }
    std::u16string marks;
    for (char digit : key.substr(1)) {
      ASSERT_NE(MarkOfDigit(digit), 0) << key;
      marks += MarkOfDigit(digit);
    }
    std::u16string nfc = ComposeNfc(char16_t(key[0]), marks);
    ASSERT_EQ(nfc.size(), 1u) << key << " does not compose to one letter";
    EXPECT_EQ(code, nfc[0]) << key;
  }
}

TEST(WordTypingTable, KeysComeInTheStoredOrderLowerCaseThenCapitals) {
  auto startsWith = [](std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
  };
  auto endsWith = [](std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
  };
  EXPECT_TRUE(startsWith(WordTypingKeyList(), "a1,a2,a3,a4,a5,a8,a81,a82,a83,a84,a85,a6,a61,"));
  EXPECT_TRUE(endsWith(WordTypingKeyList(), ",Y1,Y2,Y3,Y4,Y5,D9"));
  EXPECT_TRUE(startsWith(WordTypingCodeList(), "00E1,00E0,1EA3,00E3,1EA1,0103,"));
  EXPECT_TRUE(endsWith(WordTypingCodeList(), ",00DD,1EF2,1EF6,1EF8,1EF4,0110"));

  const auto& table = WordTypingTable();
  ASSERT_EQ(table.size(), 134u);
  std::vector<std::string> lower;
  for (char v : std::string("aeiouy")) {
    for (char tone = '1'; tone <= '5'; ++tone) lower.push_back({v, tone});
    std::vector<std::string> marks;
    if (v == 'a') marks = {"8", "6"};
    if (v == 'e') marks = {"6"};
    if (v == 'o') marks = {"6", "7"};
    if (v == 'u') marks = {"7"};
    for (const std::string& mark : marks) {
      lower.push_back(std::string(1, v) + mark);
      for (char tone = '1'; tone <= '5'; ++tone) lower.push_back(std::string(1, v) + mark + tone);
    }
  }
  lower.push_back("d9");
  ASSERT_EQ(lower.size(), 67u);
  for (size_t i = 0; i < lower.size(); ++i) {
    std::string capital = lower[i];
    capital[0] = char(capital[0] - 'a' + 'A');
    EXPECT_EQ(table[i].first, lower[i]);
    EXPECT_EQ(table[i + 67].first, capital);
  }
  std::set<char16_t> codes;
  for (const auto& entry : table) codes.insert(entry.second);
  EXPECT_EQ(codes.size(), 134u) << "every key has a letter of its own";
}

TEST(WordTypingTable, BothConvertersAgreeOnEveryKey) {
  for (const auto& [key, code] : WordTypingTable()) {
    EXPECT_EQ(TypingToUnicode(key), std::u16string(1, code)) << key;
    EXPECT_EQ(WordTypingToUnicode(AnsiToUnicode(key)), std::u16string(1, code)) << key;
  }
}

// --------------------------------------------------------------- menu conversion

// A menu tree as the Win32 menus keep it: one text per item, read back through
// the 8-bit interface as Windows would narrow a Unicode text.
class FakeMenus : public MenuAccess {
 public:
  struct Item {
    std::u16string text;
    uint32_t sub = 0;
  };
  std::map<uint32_t, std::vector<Item>> menus;
  std::vector<std::string> log;

  void Add(uint32_t menu, const std::string& ansi, uint32_t sub = 0) {
    menus[menu].push_back({AnsiToUnicode(ansi), sub});
  }
  int ItemCount(uint32_t menu) override {
    auto it = menus.find(menu);
    return it == menus.end() ? -1 : int(it->second.size());
  }
  std::string ItemTextA(uint32_t menu, int pos) override {
    return UnicodeToAnsi(menus.at(menu).at(pos).text);
  }
  void SetItemTextW(uint32_t menu, int pos, const std::u16string& text) override {
    log.push_back(std::to_string(menu) + ":" + std::to_string(pos) + "=" + Utf8(text));
    menus.at(menu).at(pos).text = text;
  }
  uint32_t SubMenu(uint32_t menu, int pos) override { return menus.at(menu).at(pos).sub; }
};

TEST(ConvertMenuBar, ConvertsItemsOfEveryDepthAndKeepsEmptyOnes) {
  FakeMenus fake;
  fake.Add(1, "He65 tho61ng", 2);
  fake.Add(1, "Co6ng cu5", 3);
  fake.Add(2, "Ta5o ki5ch ba3n mo71i");
  fake.Add(2, "");  // separator
  fake.Add(2, "Ga62n d9a6y", 4);
  fake.Add(3, "Tu2y cho5n...");
  fake.Add(4, "Ki5ch ba3n 1");
  fake.Add(4, "", 5);  // an empty item with an empty submenu
  fake.menus[5];

  ConvertMenuBar(fake, 1);

  const std::vector<std::string> expected = {
      "1:0=Hệ thống", "2:0=Tạo kịch bản mới", "2:1=", "2:2=Gần đây", "4:0=Kịch bản 1",
      "4:1=", "1:1=Công cụ", "3:0=Tùy chọn...",
  };
  EXPECT_EQ(fake.log, expected);
}

TEST(ConvertMenuBar, SecondConversionNeedsTheTypingCaptionsBack) {
  FakeMenus fake;
  fake.Add(1, "He65 tho61ng");
  ConvertMenuBar(fake, 1);
  ConvertMenuBar(fake, 1);  // read back as ANSI, the converted letters are lost
  EXPECT_EQ(fake.log.back(), "1:0=H? th?ng");

  fake.menus[1][0].text = u"He65 tho61ng";
  ConvertMenuBar(fake, 1);
  EXPECT_EQ(fake.log.back(), "1:0=Hệ thống");
}

TEST(ConvertMenuBar, NoMenuOrAMenuInsideItselfEnds) {
  FakeMenus fake;
  ConvertMenuBar(fake, 0);
  ConvertMenu(fake, 7);  // unknown menu: no items
  EXPECT_TRUE(fake.log.empty());

  fake.Add(9, "a1", 9);
  ConvertMenuBar(fake, 9);
  EXPECT_FALSE(fake.log.empty());
  EXPECT_LT(fake.log.size(), 100u);
}

// ------------------------------------------------------------------ message boxes

class FakeDialogs : public DialogOps {
 public:
  struct Call {
    std::string kind;
    Hwnd owner;
    std::string text, caption;
    uint32_t flags;
    Hwnd centreOver;
  };
  std::vector<Call> calls;
  int32_t result = 6;  // IDYES

  int32_t MessageBox(Hwnd owner, const std::u16string& text, const std::u16string& caption,
                     uint32_t flags, Hwnd centreOver) override {
    calls.push_back({"MessageBoxW", owner, Utf8(text), Utf8(caption), flags, centreOver});
    return result;
  }
  int32_t MessageBoxIndirect(Hwnd owner, const std::u16string& text,
                             const std::u16string& caption) override {
    calls.push_back({"MessageBoxIndirectW", owner, Utf8(text), Utf8(caption), 0, 0});
    return result;
  }
};

TEST(CentredMessageBox, ConvertsBothTextsAndCentresOverTheMainWindowWhateverTheOwner) {
  FakeDialogs dialogs;
  const Hwnd mainWindow = 0x100, otherOwner = 0x200;
  int32_t answer = CentredMessageBox(dialogs, mainWindow, "D9a4 cha5y xong ki5ch ba3n",
                                     "Tho6ng ba1o", 0x40, otherOwner);
  EXPECT_EQ(answer, 6);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  const auto& call = dialogs.calls[0];
  EXPECT_EQ(call.kind, "MessageBoxW");
  EXPECT_EQ(call.owner, otherOwner);
  EXPECT_EQ(call.centreOver, mainWindow);
  EXPECT_EQ(call.text, "Đã chạy xong kịch bản");
  EXPECT_EQ(call.caption, "Thông báo");
  EXPECT_EQ(call.flags, 0x40u);
}

TEST(UnicodeMessageBox, ShowsTextsUnconvertedAndTheProgramTitleForNoCaption) {
  FakeDialogs dialogs;
  dialogs.result = 1;
  EXPECT_EQ(UnicodeMessageBox(dialogs, u"Ping a1", u"Tho6ng ba1o", 0x300), 1);
  EXPECT_EQ(UnicodeMessageBox(dialogs, u"12 ms", u"", 0), 1);
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[0].kind, "MessageBoxIndirectW");
  EXPECT_EQ(dialogs.calls[0].owner, 0x300u);
  EXPECT_EQ(dialogs.calls[0].text, "Ping a1");
  EXPECT_EQ(dialogs.calls[0].caption, "Tho6ng ba1o");
  EXPECT_EQ(dialogs.calls[1].owner, 0u);
  EXPECT_EQ(dialogs.calls[1].caption, "ORVO");
}

}  // namespace
}  // namespace orvo
