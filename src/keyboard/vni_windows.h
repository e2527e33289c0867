// The VNI-Windows encoding of Vietnamese: 8-bit text in which a letter is an
// ASCII base letter followed by a mark byte (tone, vowel mark, or both), with a
// few letters as single bytes (đ, ơ, ư and the toned i). Interface texts kept
// in this form were drawn with a "VNI-Times" font; converting them by the code
// table shows the same letters in any Unicode font.
#pragma once
#include <string>
#include <string_view>

namespace orvo {

// Decodes VNI-Windows bytes into precomposed Unicode. ASCII stays; a mark byte
// after a letter it applies to joins it (either case of the mark is taken); a
// mark byte standing alone becomes its combining marks, as the font would draw
// it floating; a byte with no VNI meaning is read as Windows-1252.
std::u16string VniToUnicode(std::string_view vniBytes);

// Encodes Unicode as VNI-Windows: each Vietnamese letter as the code table
// writes it (marks in the case of the letter), ASCII as it is, other
// characters as Windows-1252 where that byte means the same in VNI, else '?'.
std::string UnicodeToVni(std::u16string_view text);

}  // namespace orvo
