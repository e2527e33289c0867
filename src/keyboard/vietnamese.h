// Vietnamese interface texts written in the typing notation (tone and vowel
// marks as digits after the letter: "Tho6ng ba1o") turned into Unicode just
// before they reach a Unicode display: window texts, menus, message boxes and
// the Unicode label. Nothing typed into other programs passes through here.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/types.h"

namespace orvo {

// Converts every letter-digit pair of the notation (case-sensitive) into its
// precomposed letter, in place, and returns the text. Two passes: the first
// gives the vowel marks (6, 7, 8) and plain tones, the second the tone digit
// that followed a vowel mark ("Vie65t" -> "Viê5t" -> "Việt"). Letters of
// non-Vietnamese words are converted too ("Video1" -> "Videó").
std::u16string& TypingToUnicode(std::u16string& text);
// The same for an ANSI (Windows-1252) text.
std::u16string TypingToUnicode(std::string_view ansiText);

// The word-wise converter of the Unicode label: in each space-separated word,
// the letter before the first digit and the digits that follow it form a key
// of the 134-key table; the rest of the word is converted the same way. Words
// without digits, starting with a digit or reading as a number stay as they
// are, and so do the spaces.
std::u16string WordTypingToUnicode(std::u16string_view text);

// The 134 keys ("a1" ... "D9") with their letters, in the table's order.
const std::vector<std::pair<std::string, char16_t>>& WordTypingTable();
// The two stored lists the table is read from (comma-separated keys; the
// matching UTF-16 codes in hexadecimal).
std::string_view WordTypingKeyList();
std::string_view WordTypingCodeList();

// Converts the text of every item of the menu and of its submenus, at every
// depth. The items are read as ANSI, so their captions must be typing notation;
// a menu converted once must get its captions back before it is converted again.
void ConvertMenu(MenuAccess& menus, uint32_t menu);
// The same for a window's menu bar (GetMenu of the window).
void ConvertMenuBar(MenuAccess& menus, uint32_t menuBar);

// The program's title, used as caption of a Unicode message box without one.
extern const char16_t kProgramTitle[];

// A message box whose text and caption are typing notation: both converted,
// shown with MessageBoxW owned by owner and centred over mainWindow, whatever
// window owns it. Returns MessageBoxW's result.
int32_t CentredMessageBox(DialogOps& dialogs, Hwnd mainWindow, std::string_view text,
                          std::string_view caption, uint32_t flags, Hwnd owner);

// A box with an OK button and no icon showing text and caption as they are;
// an empty caption becomes the program's title. Owner 0 is resolved by the
// desktop layer (the active form of the program, if any).
int32_t UnicodeMessageBox(DialogOps& dialogs, std::u16string_view text,
                          std::u16string_view caption, Hwnd owner);

}  // namespace orvo
