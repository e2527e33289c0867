/*
 * Checks the reading of an executable image's header from its first bytes, and the message built
 * from it when the companion library has the wrong bitness. A small builder makes byte strings
 * with just the header fields in place, which the tests then cut, damage or point elsewhere. The
 * header tests ask what is read from them; the message tests pass the same kind of bytes with a
 * path and the program's own machine, and expect either the full sentence or nothing.
 */
#include "platform/pe_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvo {
namespace {

// Flag bits of the file header. The library bit alone decides isDll: the executable bit may be set
// beside it or missing.
constexpr uint16_t kDll = 0x2000;
constexpr uint16_t kExecutable = 0x0002;
// A valid machine that is neither of the two the message knows, used to show that it is read
// correctly yet gives no message.
constexpr uint16_t kArm64 = 0xAA64;

// Low byte first, as the format stores its numbers: 0x2000 is written as 00 20. Both bytes must
// already lie inside the string, because the index is not checked.
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}

void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The first bytes of an image as the linkers write them: the DOS header, the PE
// signature at peAt, the file header, then the start of an optional header.
std::string Image(uint16_t machine, uint16_t characteristics, uint32_t peAt = 0x80,
                  size_t size = 0x200) {
  std::string b(size, '\0');
  b[0] = 'M';
  b[1] = 'Z';
  // Offset 0x3C of the DOS header holds the position of the PE signature, so the string needs at
  // least 0x40 bytes.
  Put32(b, 0x3C, peAt);
  // 24 bytes are the 4 of the signature and the 20 of the file header. When they do not fit,
  // nothing is written there and the image keeps a pointer that leads outside, as the bad-pointer
  // cases want.
  if (size_t(peAt) + 24 <= size) {
    // The length is given because the literal contains null characters; without it the string
    // would end after "PE".
    b.replace(peAt, 4, std::string("PE\0\0", 4));
    Put16(b, peAt + 4, machine);
    // The characteristics are the last two bytes of the file header, 18 bytes after the machine
    // field.
    Put16(b, peAt + 4 + 18, characteristics);
  }
  return b;
}

// When isPe is false the last two fields are not looked at.
struct HeaderCase {
  const char* name;
  std::string bytes;
  bool isPe;
  uint16_t machine;
  bool isDll;
};

TEST(PeHeader, ReadsMachineAndKindOrNothingFromBadBytes) {
  const uint16_t i386 = uint16_t(PeMachine::kI386);
  const uint16_t amd64 = uint16_t(PeMachine::kAmd64);
  std::string notMz = Image(i386, kDll);
  notMz[0] = 'Z';
  std::string badSignature = Image(i386, kDll);
  // The signature starts at 0x80, so this spoils its second letter.
  badSignature[0x81] = 'X';
  // The cuts sit one byte from the limit: 0x3F bytes lack the last byte of the pointer, and 0x80 +
  // 23 the last byte of the file header, while 0x40 + 24 just fits. The pointers near 4 GiB test
  // the range check itself: in 32 bits 0xFFFFFFF0 + 24 wraps to 8 and would seem to lie inside.
  const HeaderCase cases[] = {
      {"i386 library", Image(i386, kDll | kExecutable), true, i386, true},
      {"x86-64 library", Image(amd64, kDll | kExecutable), true, amd64, true},
      {"x86-64 program", Image(amd64, kExecutable), true, amd64, false},
      {"ARM64 library", Image(kArm64, kDll), true, kArm64, true},
      {"file header ends at the last byte", Image(amd64, kDll, 0x40, 0x40 + 24), true, amd64, true},
      {"empty", std::string(), false, 0, false},
      {"text, not an image", std::string("<html>Not found</html>") + std::string(100, ' '), false, 0,
       false},
      {"no MZ", notMz, false, 0, false},
      {"no PE signature", badSignature, false, 0, false},
      {"cut before the pointer", Image(i386, kDll).substr(0, 0x3F), false, 0, false},
      {"cut inside the file header", Image(i386, kDll).substr(0, 0x80 + 23), false, 0, false},
      {"pointer beyond the bytes", Image(i386, kDll, 0x1000), false, 0, false},
      {"pointer at the end", Image(i386, kDll, 0x200), false, 0, false},
      {"pointer near 4 GiB", Image(i386, kDll, 0xFFFFFFF0u), false, 0, false},
      {"pointer 4 GiB minus one", Image(i386, kDll, 0xFFFFFFFFu), false, 0, false},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PeHeader> h = ReadPeHeader(c.bytes);
    ASSERT_EQ(h.has_value(), c.isPe);
    if (!h) continue;
    EXPECT_EQ(h->machine, c.machine);
    EXPECT_EQ(h->isDll, c.isDll);
  }
}

// The length is not zero, so the null pointer itself has to be noticed.
TEST(PeHeader, NullBytesAreNotAnImage) { EXPECT_FALSE(ReadPeHeader(nullptr, 100).has_value()); }

// Makes the text printable when a comparison fails. Each UTF-16 unit beyond ASCII becomes a
// question mark, so it cannot be used to check such characters.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
  return out;
}

TEST(WrongMachineText, NamesThePathAndBothBitnessesAndWhatIsNeeded) {
  const std::u16string path = u"C:\\Tools\\ORVO\\OrvoLib.dll";
  EXPECT_EQ(Narrow(WrongMachineText(path, Image(uint16_t(PeMachine::kI386), kDll),
                                    PeMachine::kAmd64)),
            "The companion library C:\\Tools\\ORVO\\OrvoLib.dll is a 32-bit (x86) library, and "
            "this ORVO is 64-bit (x64): it needs the 64-bit (x64) OrvoLib.dll in its folder.");
  EXPECT_EQ(Narrow(WrongMachineText(path, Image(uint16_t(PeMachine::kAmd64), kDll),
                                    PeMachine::kI386)),
            "The companion library C:\\Tools\\ORVO\\OrvoLib.dll is a 64-bit (x64) library, and "
            "this ORVO is 32-bit (x86): it needs the 32-bit (x86) OrvoLib.dll in its folder.");
}

TEST(WrongMachineText, KeepsCharactersBeyondAsciiInThePath) {
  const std::u16string path = u"D:\\Jürgen\\Автоматика\\OrvoLib.dll";
  const std::u16string text =
      WrongMachineText(path, Image(uint16_t(PeMachine::kI386), kDll), PeMachine::kAmd64);
  // Searched in the full text, since Narrow would turn these letters into question marks.
  EXPECT_NE(text.find(path), std::u16string::npos);
}

struct SilentCase {
  const char* name;
  std::string header;
  PeMachine program;
};

TEST(WrongMachineText, SaysNothingWhenTheHeaderDoesNotShowTheOtherMachine) {
  const std::u16string path = u"C:\\ORVO\\OrvoLib.dll";
  // A message needs a library for the other of the two known machines; each case here misses one
  // part of that. The cut at 0x60 falls before the signature at 0x80.
  const SilentCase cases[] = {
      {"same machine, 32-bit", Image(uint16_t(PeMachine::kI386), kDll), PeMachine::kI386},
      {"same machine, 64-bit", Image(uint16_t(PeMachine::kAmd64), kDll), PeMachine::kAmd64},
      {"a program, not a library", Image(uint16_t(PeMachine::kI386), kExecutable),
       PeMachine::kAmd64},
      {"a third machine", Image(kArm64, kDll), PeMachine::kAmd64},
      {"not an image", std::string(600, 'x'), PeMachine::kAmd64},
      {"cut short", Image(uint16_t(PeMachine::kI386), kDll).substr(0, 0x60), PeMachine::kAmd64},
      {"no bytes", std::string(), PeMachine::kI386},
  };
  for (const SilentCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Narrow(WrongMachineText(path, c.header, c.program)), "");
  }
}

TEST(WrongMachineText, NamesABareFileNameAsItIs) {
  // Without a folder the name is shown as given; nothing is put in front of it.
  const std::u16string text = WrongMachineText(
      u"OrvoLib.dll", Image(uint16_t(PeMachine::kAmd64), kDll), PeMachine::kI386);
  EXPECT_EQ(Narrow(text),
            "The companion library OrvoLib.dll is a 64-bit (x64) library, and this ORVO is 32-bit "
            "(x86): it needs the 32-bit (x86) OrvoLib.dll in its folder.");
}

}  // namespace
}  // namespace orvo
