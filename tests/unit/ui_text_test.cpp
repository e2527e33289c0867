#include "options/ui_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "keyboard/vni_windows.h"

namespace orvo {
namespace {

constexpr Language kVN = Language::Vietnamese;
constexpr Language kEN = Language::English;

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }
// VNI texts spelled as the Windows-1252 characters of their bytes.
std::string Vni(std::u16string_view spelled) { return UnicodeToAnsi(spelled); }

// The string numbers the interface fetches: tooltips of the main window and
// the options dialog, status bar prefixes, menu captions, option check boxes,
// the hotkey editor's and the key picker's labels.
const std::vector<int> kNumbersTheInterfaceUses = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 18, 19, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 46, 47, 51, 55, 56, 58, 59, 60, 61, 62, 63, 105, 106, 108, 116, 119, 301,
    350, 351, 352, 353, 354, 900, 901, 902, 903,
};

// The picker's codes, in its order.
const std::vector<std::string> kPickerCodes = {
    "None", "LeftClick", "LeftDoubleClick", "LeftClickDown", "LeftClickUp", "RightClick",
    "RightDoubleClick", "RightClickDown", "RightClickUp", "MiddleClick", "MiddleDoubleClick",
    "MiddleDown", "MiddleUp", "WheelDown", "WheelUp", "MouseMove", "KeyBoardChar",
    "KeyBoardDown", "KeyBoardUp", "KeyBoardDownUp", "KeyBoardDownUpAndChar",
    "KeyBoardSystemDown", "KeyBoardSystemUp", "KeyBoardSystemChar", "KeyBoardAutoIT",
    "FControlMove", "FAppMove", "FSleepScript",
};

// Letters a Vietnamese interface text may hold once decoded: ASCII and the
// precomposed Vietnamese letters (no floating marks, no foreign letters).
bool IsVietnameseText(std::u16string_view text) {
  static const std::set<char16_t> letters = [] {
    std::set<char16_t> s;
    for (const auto& entry : WordTypingTable()) s.insert(entry.second);
    return s;
  }();
  return std::all_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= 0x20 && c < 0x7F) || c == u'\r' || c == u'\n' || letters.count(c) > 0;
  });
}

TEST(UiLanguage, OnlyExactlyVNIsVietnamese) {
  EXPECT_EQ(LanguageFromSetting("VN"), kVN);
  for (const char* other : {"EN", "vn", "Vn", "", "VN ", " VN", "VIETNAM"}) {
    EXPECT_EQ(LanguageFromSetting(other), kEN) << '"' << other << '"';
  }
}

TEST(UiString, EveryNumberTheInterfaceUsesExistsInBothLanguages) {
  std::vector<int> table = UiStringNumbers();
  for (int number : kNumbersTheInterfaceUses) {
    EXPECT_TRUE(std::binary_search(table.begin(), table.end(), number)) << number;
    EXPECT_FALSE(UiStringStored(kVN, number).empty()) << number;
    EXPECT_FALSE(UiStringStored(kEN, number).empty()) << number;
    EXPECT_FALSE(UiString(kVN, number).empty()) << number;
    EXPECT_FALSE(UiString(kEN, number).empty()) << number;
  }
  EXPECT_EQ(table, kNumbersTheInterfaceUses) << "a row nobody uses, or a number listed twice";
}

TEST(UiString, ZeroAndUnknownNumbersAreEmpty) {
  for (int number : {0, 1000, -1, 15, 45, 355}) {
    for (Language language : {kVN, kEN}) {
      EXPECT_EQ(UiString(language, number), u"") << number;
      EXPECT_EQ(UiStringStored(language, number), "") << number;
    }
  }
}

TEST(UiString, ShowsEachRowInTheFormOfItsGroup) {
  struct Case {
    Language language;
    int number;
    const char* shown;  // UTF-8
  };
  const Case cases[] = {
      // Tooltips and check boxes: converted from the typing notation.
      {kVN, 1, "Tạo kịch bản mới\r\nPhím tắt: Ctrl + N"},
      {kVN, 7, "Dừng kịch bản\r\nPhím tắt: Ctrl + X"},
      {kVN, 10, "Ẩn chương trình ORVO"},
      {kVN, 56, "Sử dụng bàn phím ảo\r\n(OSK - On Screen Keyboard)"},
      {kVN, 116, "Kiểm tra cửa sổ bị 'treo'"},
      {kEN, 1, "Create new script\r\nShortcut: Ctrl + N"},
      {kEN, 56, "On Screen Keyboard"},
      {kEN, 116, "Check window 'lag'"},
      // Status bar prefixes.
      {kVN, 32, "KB:"},
      {kVN, 33, "Dòng:"},
      {kEN, 32, "ST:"},
      {kEN, 33, "Line:"},
      // Menu captions stay in typing notation for the menu bar conversion.
      {kVN, 34, "He65 tho61ng"},
      {kVN, 43, "Trang chu3 Orvo"},
      {kEN, 39, "Save script As"},
      // VNI labels, decoded.
      {kVN, 108, "(1000 = 1 giây)"},
      {kVN, 301, "Kích chuột để chọn phím: "},
      {kVN, 350, "Chạy kịch bản với phím: "},
      {kVN, 354, "Thời gian chờ: "},
      {kEN, 108, "ms "},
      {kEN, 354, "Waiing run scrpts: "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(UiString(c.language, c.number)), c.shown) << c.number;
  }
}

TEST(UiStringStored, GivesTheTextsAsKept) {
  EXPECT_EQ(UiStringStored(kVN, 1), "Ta5o ki5ch ba3n mo71i\r\nPhi1m ta81t: Ctrl + N");
  EXPECT_EQ(UiStringStored(kVN, 56), "Su73 du5ng ba2n phi1m a3o\r\n(OSK - On Screen Keyboard)");
  EXPECT_EQ(UiStringStored(kVN, 33), "Do\xF8ng:");
  EXPECT_EQ(UiStringStored(kVN, 350), Vni(u"Chaïy kòch baûn vôùi phím: "));
  EXPECT_EQ(UiStringStored(kVN, 34), "He65 tho61ng");
  EXPECT_EQ(UiStringStored(kEN, 5), "Run script\r\nShortcut: Ctrl + R");
}

TEST(UiString, EveryVietnameseRowReadsAsVietnameseWithNoMarkDigitLeft) {
  for (int number : UiStringNumbers()) {
    // Menu rows are converted later by the menu bar; convert them here the same
    // way (the other rows hold no letter-digit pair left to convert).
    std::u16string converted = UiString(kVN, number);
    TypingToUnicode(converted);
    if (number == 108) continue;  // "(1000 = 1 giây)" holds digits of its own
    EXPECT_TRUE(IsVietnameseText(converted)) << number << ": " << Utf8(converted);
    EXPECT_EQ(converted.find_first_of(u"0123456789"), std::u16string::npos)
        << number << ": " << Utf8(converted);
  }
  EXPECT_TRUE(IsVietnameseText(UiString(kVN, 108)));
}

TEST(ActionNames, ListTextsByPositionInBothLanguages) {
  EXPECT_EQ(ActionListName(kEN, 0), "None");
  EXPECT_EQ(ActionListName(kEN, 16), "Keyboard: Enter characters text");
  EXPECT_EQ(ActionListName(kEN, 27), "Sleep script (s)");
  EXPECT_EQ(ActionListName(kVN, 0), Vni(u"Khoâng duøng chuoät"));
  EXPECT_EQ(ActionListName(kVN, 27), Vni(u"Taïm döøng kòch baûn (soá giaây)"));
  for (int position : {-1, 28, 1000}) {
    EXPECT_EQ(ActionListName(kEN, position), "") << position;
    EXPECT_EQ(ActionListName(kVN, position), "") << position;
  }
  for (int position = 0; position < kActionListSize; ++position) {
    std::u16string shown = StoredTextToUnicode(kVN, ActionListName(kVN, position));
    EXPECT_TRUE(IsVietnameseText(shown)) << position << ": " << Utf8(shown);
    EXPECT_FALSE(ActionListName(kEN, position).empty());
  }
}

TEST(ActionNames, PositionOfACodeIsExactAndZeroWhenUnknown) {
  ASSERT_EQ(kPickerCodes.size(), size_t(kActionListSize));
  for (int position = 0; position < kActionListSize; ++position) {
    EXPECT_EQ(ActionListPosition(kPickerCodes[position]), position) << kPickerCodes[position];
  }
  for (const char* other : {"", "leftclick", "LeftClick ", "Move", "KeyPress", "DragAndDrop"}) {
    EXPECT_EQ(ActionListPosition(other), 0) << other;
  }
}

TEST(ActionNames, GridTextsUseTheGridNameOrElseTheListText) {
  struct Case {
    Language language;
    const char* code;
    std::string grid;
  };
  const Case cases[] = {
      {kEN, "LeftClick", "Left click"},
      {kEN, "MiddleUp", "Middle click up"},
      {kEN, "KeyBoardChar", "Keyboard: Enter characters text"},
      {kEN, "FSleepScript", "Sleep script (s)"},
      {kEN, "Move", "Move mouse"},
      {kEN, "KeyPress", "Keypress AutoIT"},
      {kVN, "LeftClick", Vni(u"Kích chuoät traùi")},
      {kVN, "LeftClickUp", Vni(u"Thaû chuoät traùi ra")},
      {kVN, "RightClickUp", Vni(u"Thaû chuoät phaûi ra")},
      {kVN, "MiddleUp", Vni(u"Thaû chuoät giöõa")},
      {kVN, "KeyBoardChar", Vni(u"Goõ kyù töï vaên baûn")},
      {kVN, "Move", Vni(u"Di chuyeån chuoät")},
      {kVN, "KeyPress", Vni(u"Goõ phím AutoIT")},
      {kEN, "DragAndDrop", ""},
      {kVN, "DragAndDrop", ""},
      {kEN, "leftclick", ""},
      {kVN, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ActionGridName(c.language, c.code), c.grid) << c.code;

  // Only the three release actions have Vietnamese grid texts of their own.
  int differing = 0;
  for (int position = 0; position < kActionListSize; ++position) {
    const std::string& code = kPickerCodes[position];
    std::string grid = ActionGridName(kVN, code);
    EXPECT_TRUE(IsVietnameseText(StoredTextToUnicode(kVN, grid))) << code;
    if (grid != ActionListName(kVN, position)) ++differing;
  }
  EXPECT_EQ(differing, 3);
}

TEST(TooltipTitle, IsGuideOrItsVietnameseConversion) {
  EXPECT_EQ(TooltipTitle(kEN), u"Guide");
  EXPECT_EQ(Utf8(TooltipTitle(kVN)), "Hương dẫn");
}

TEST(NamedUiText, MillisecondsLabelKeepsTypingNotationForTheUnicodeLabel) {
  EXPECT_EQ(NamedUiText(kEN, "lblMilliseconds"), u"(milliseconds)");
  EXPECT_EQ(NamedUiText(kVN, "lblMilliseconds"), u"(1000 = 1 gia6y)");
  EXPECT_EQ(Utf8(WordTypingToUnicode(NamedUiText(kVN, "lblMilliseconds"))), "(1000 = 1 giây)");
  for (const char* other : {"", "lblmilliseconds", "lblMiliSecond", "CmdRun"}) {
    EXPECT_EQ(NamedUiText(kVN, other), u"") << other;
    EXPECT_EQ(NamedUiText(kEN, other), u"") << other;
  }
}

TEST(GridHeaders, CreationAndLanguageSwitchDifferOnlyInColumns13And16) {
  const std::vector<std::string> english = {
      "No.", "Actions", "Values", "X", "Y", "MouseX", "MouseY", "Pos X", "Pos Y",
      "Wait", "Ctrl", "Shift", "Alt", "Mouseevent", "Syntax", "Handle", "Color"};
  const std::vector<std::string> vietnamese = {
      "STT", Vni(u"Thao taùc"), Vni(u"Giaù trò"), "X", "Y", "MouseX", "MouseY", "Pos X",
      "Pos Y", Vni(u"Chôø"), "Ctrl", "Shift", "Alt", "Mouseevent", "Syntax", "Handle",
      Vni(u"Maøu")};
  ASSERT_EQ(int(english.size()), kGridColumns);
  for (int column = 0; column < kGridColumns; ++column) {
    EXPECT_EQ(GridHeaderAtCreation(kEN, column), english[column]) << column;
    EXPECT_EQ(GridHeaderAtCreation(kVN, column), vietnamese[column]) << column;
    auto switchedEn = GridHeaderAtLanguageSwitch(kEN, column);
    auto switchedVn = GridHeaderAtLanguageSwitch(kVN, column);
    if (column == 16) {
      EXPECT_FALSE(switchedEn.has_value());  // the colour column keeps its header
      EXPECT_FALSE(switchedVn.has_value());
    } else if (column == 13) {
      EXPECT_EQ(switchedEn, "ActionCodes");
      EXPECT_EQ(switchedVn, "ActionCodes");
    } else {
      EXPECT_EQ(switchedEn, english[column]) << column;
      EXPECT_EQ(switchedVn, vietnamese[column]) << column;
    }
  }
  EXPECT_EQ(Utf8(StoredTextToUnicode(kVN, GridHeaderAtCreation(kVN, 1))), "Thao tác");
  EXPECT_EQ(Utf8(StoredTextToUnicode(kVN, GridHeaderAtCreation(kVN, 16))), "Màu");
  for (int column : {-1, 17}) {
    EXPECT_EQ(GridHeaderAtCreation(kVN, column), "");
    EXPECT_FALSE(GridHeaderAtLanguageSwitch(kEN, column).has_value());
  }
}

}  // namespace
}  // namespace orvo
