#include "keyboard/vni_windows.h"

#include <gtest/gtest.h>

#include <string>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"

namespace orvo {
namespace {

// VNI texts are written as the Windows-1252 characters of their bytes, the way
// they look in a non-VNI font ("Thao taùc").
std::string Vni(std::u16string_view spelled) { return UnicodeToAnsi(spelled); }
std::string Decoded(std::u16string_view spelled) { return Utf16ToUtf8(VniToUnicode(Vni(spelled))); }

struct VniCase {
  const char16_t* vni;
  const char* unicode;  // UTF-8
};

TEST(VniToUnicode, DecodesTheInterfaceTextsIntoVietnameseWords) {
  const VniCase cases[] = {
      // Action names, list and grid.
      {u"Khoâng duøng chuoät", "Không dùng chuột"},
      {u"Kích chuoät traùi", "Kích chuột trái"},
      {u"Kích chuoät traùi 2 laàn", "Kích chuột trái 2 lần"},
      {u"Kích giöõ chuoät traùi", "Kích giữ chuột trái"},
      {u"Kích thaû chuoät traùi", "Kích thả chuột trái"},
      {u"Kích chuoät phaûi", "Kích chuột phải"},
      {u"Kích chuoät phaûi 2 laàn", "Kích chuột phải 2 lần"},
      {u"Kích giöõ chuoät phaûi", "Kích giữ chuột phải"},
      {u"Kích thaû chuoät phaûi", "Kích thả chuột phải"},
      {u"Kích chuoät giöõa", "Kích chuột giữa"},
      {u"Kích chuoät giöõa 2 laàn", "Kích chuột giữa 2 lần"},
      {u"Kích giöõ chuoät giöõa", "Kích giữ chuột giữa"},
      {u"Kích thaû chuoät giöõa", "Kích thả chuột giữa"},
      {u"Chuoät giöõa laên xuoáng", "Chuột giữa lăn xuống"},
      {u"Chuoät giöõa laên leân", "Chuột giữa lăn lên"},
      {u"Di chuyeån chuoät", "Di chuyển chuột"},
      {u"Goõ kyù töï vaên baûn", "Gõ ký tự văn bản"},
      {u"Nhaán giöõ phím thöôøng", "Nhấn giữ phím thường"},
      {u"Thaû phím ñang nhaán", "Thả phím đang nhấn"},
      {u"Nhaán/Thaû phím thöôøng", "Nhấn/Thả phím thường"},
      {u"Nhaán/Thaû/Chöõ thöông", "Nhấn/Thả/Chữ thương"},
      {u"Nhaán phím heä thoáng xuoáng", "Nhấn phím hệ thống xuống"},
      {u"Thaû phím heä thoáng ra", "Thả phím hệ thống ra"},
      {u"Goõ chöõ heä thoáng", "Gõ chữ hệ thống"},
      {u"Goõ phím AutoIT", "Gõ phím AutoIT"},
      {u"Di chuyeån cöûa soå", "Di chuyển cửa sổ"},
      {u"Di chuyeån chöông trình", "Di chuyển chương trình"},
      {u"Taïm döøng kòch baûn (soá giaây)", "Tạm dừng kịch bản (số giây)"},
      {u"Thaû chuoät traùi ra", "Thả chuột trái ra"},
      {u"Thaû chuoät phaûi ra", "Thả chuột phải ra"},
      {u"Thaû chuoät giöõa", "Thả chuột giữa"},
      // Grid headers, status bar and labels.
      {u"Thao taùc", "Thao tác"},
      {u"Giaù trò", "Giá trị"},
      {u"Chôø", "Chờ"},
      {u"Maøu", "Màu"},
      {u"Doøng:", "Dòng:"},
      {u"(1000 = 1 giaây)", "(1000 = 1 giây)"},
      {u"Kích chuoät ñeå choïn phím: ", "Kích chuột để chọn phím: "},
      {u"Chaïy kòch baûn vôùi phím: ", "Chạy kịch bản với phím: "},
      {u"Thôøi gian chôø: ", "Thời gian chờ: "},
      // Other dialogs.
      {u"Khoâng giôùi haïn", "Không giới hạn"},
      {u"Ñoàng yù", "Đồng ý"},
      {u"(laàn)", "(lần)"},
      {u"Teân bieán", "Tên biến"},
      {u"Gía trò bieán", "Gía trị biến"},
      {u"Teân kòch baûn/Phím taét", "Tên kịch bản/Phím tắt"},
      {u"Kieåu", "Kiểu"},
      {u"Ñöôøng daãn kòch baûn", "Đường dẫn kịch bản"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.vni), c.unicode) << Utf16ToUtf8(c.vni);
}

TEST(VniToUnicode, DecodesCapitalsAndTheSingleByteLetters) {
  const VniCase cases[] = {
      {u"AÙO AØO AÛO AÕO AÏO", "ÁO ÀO ẢO ÃO ẠO"},
      {u"AÂ AÁ AÀ AÅ AÃ AÄ", "Â Ấ Ầ Ẩ Ẫ Ậ"},
      {u"AÊ AÉ AÈ AÚ AÜ AË", "Ă Ắ Ằ Ẳ Ẵ Ặ"},
      {u"aê aé aè aú aü aë", "ă ắ ằ ẳ ẵ ặ"},
      {u"ÑOÄNG ÔÛ ÖÙ", "ĐỘNG Ở Ứ"},
      {u"í ì æ ó ò Í Ì Æ Ó Ò", "í ì ỉ ĩ ị Í Ì Ỉ Ĩ Ị"},
      {u"yù yø yû yõ yî YÎ", "ý ỳ ỷ ỹ ỵ Ỵ"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.vni), c.unicode) << Utf16ToUtf8(c.vni);
}

TEST(VniToUnicode, ToleratesMarksOfTheOtherCaseAndOtherCommonSpellings) {
  const VniCase cases[] = {
      {u"Aù Oâ", "Á Ô"},      // a small mark on a capital
      {u"aÙ", "á"},
      {u"yï Yï", "ỵ Ỵ"},      // plain dot below under y
      {u"iù Iø", "í Ì"},      // toned i written with a mark byte
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.vni), c.unicode) << Utf16ToUtf8(c.vni);
}

TEST(VniToUnicode, KeepsAsciiAndReadsOtherBytesAsWindows1252) {
  EXPECT_EQ(Decoded(u"Hello, World 123 (a=b) ~!@#"), "Hello, World 123 (a=b) ~!@#");
  EXPECT_EQ(Decoded(u""), "");
  EXPECT_EQ(Utf16ToUtf8(VniToUnicode("\x80 \xDF \xA9 \xE7 \xFF")), "€ ß © ç ÿ");
  // A mark with no letter to sit on stays a floating mark.
  EXPECT_EQ(VniToUnicode(Vni(u"bù")), u"b\u0301");
  EXPECT_EQ(VniToUnicode(Vni(u"ä")), u"\u0323\u0302");
  EXPECT_EQ(VniToUnicode(Vni(u"ù")), u"\u0301");
}

TEST(UnicodeToVni, EveryTypingLetterRoundTrips) {
  ASSERT_EQ(WordTypingTable().size(), 134u);
  for (const auto& [key, letter] : WordTypingTable()) {
    std::u16string text(1, letter);
    std::string bytes = UnicodeToVni(text);
    EXPECT_GE(bytes.size(), 1u);
    EXPECT_LE(bytes.size(), 2u);
    EXPECT_EQ(VniToUnicode(bytes), text) << key;
  }
}

TEST(UnicodeToVni, WritesLettersAsTheInterfaceTextsStoreThem) {
  const VniCase cases[] = {
      {u"aù", "á"}, {u"aø", "à"}, {u"aû", "ả"}, {u"aï", "ạ"},
      {u"aâ", "â"}, {u"aá", "ấ"}, {u"aà", "ầ"}, {u"aã", "ẫ"}, {u"aä", "ậ"},
      {u"aê", "ă"}, {u"aé", "ắ"},
      {u"eâ", "ê"}, {u"eá", "ế"}, {u"eå", "ể"}, {u"eä", "ệ"},
      {u"í", "í"},  {u"ì", "ì"},  {u"ò", "ị"},
      {u"oâ", "ô"}, {u"oá", "ố"}, {u"oà", "ồ"}, {u"oå", "ổ"}, {u"oä", "ộ"},
      {u"oï", "ọ"}, {u"oõ", "õ"},
      {u"ô", "ơ"},  {u"ôù", "ớ"}, {u"ôø", "ờ"},
      {u"uø", "ù"}, {u"ö", "ư"},  {u"öø", "ừ"}, {u"öû", "ử"}, {u"öõ", "ữ"}, {u"öï", "ự"},
      {u"yù", "ý"}, {u"ñ", "đ"},  {u"Ñ", "Đ"},
  };
  for (const auto& c : cases) {
    std::u16string letter = VniToUnicode(Vni(c.vni));
    EXPECT_EQ(Utf16ToUtf8(letter), c.unicode);
    EXPECT_EQ(UnicodeToVni(letter), Vni(c.vni)) << c.unicode;
  }
}

TEST(UnicodeToVni, EncodesWholeTextsAndMarksWhatVniCannotCarry) {
  std::u16string sentence = u"Tiếng Việt: ĐƯỜNG đường, Ỵ ỵ, 100% (OK)";
  EXPECT_EQ(VniToUnicode(UnicodeToVni(sentence)), sentence);
  EXPECT_EQ(UnicodeToVni(u"Chạy kịch bản với phím: "), Vni(u"Chaïy kòch baûn vôùi phím: "));
  EXPECT_EQ(UnicodeToVni(u"€ ß ç"), "\x80 \xDF \xE7");  // same meaning in VNI
  EXPECT_EQ(UnicodeToVni(u"ü ñ Ö 中"), "? ? ? ?");      // those bytes mean other letters
  EXPECT_EQ(UnicodeToVni(u"a\u0301"), Vni(u"aù"));     // a combining mark joins its letter
}

}  // namespace
}  // namespace orvo
