// Text conversions between the core's ANSI bytes (Windows code page 1252) and
// UTF-16, the form the Unicode window functions take.
#pragma once
#include <string>
#include <string_view>

namespace orvo {

// Widens Windows-1252 bytes. Every byte has a code point; the five bytes that
// 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of
// the same value, as Windows does.
std::u16string AnsiToUnicode(std::string_view cp1252);

// Narrows to Windows-1252; a character 1252 cannot hold becomes '?' (a surrogate
// pair is one character and gives one '?').
std::string UnicodeToAnsi(std::u16string_view text);

// UTF-8 for readable test and log output; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace orvo
