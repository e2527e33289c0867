// The interface texts in both languages: the numbered UI string table, the
// action names of the picker and the grid, the grid headers, the tooltip title
// and the named label texts. Pure look-ups; the language is passed in, read by
// the caller from the LANGUAGE setting at the moment of the call.
//
// Vietnamese texts are kept in one of two stored forms: typing notation (ASCII,
// marks as digits, converted by TypingToUnicode) or VNI-Windows bytes. The
// functions returning std::string give the stored bytes; those returning
// std::u16string give what a Unicode display shows.
#pragma once
#include <optional>
#include <string>

#include "script/script_grid.h"  // kGridColumns
#include <string_view>
#include <vector>

namespace orvo {

enum class Language { Vietnamese, English };

// Exactly "VN" (case matters) is Vietnamese; anything else, "EN" included, English.
Language LanguageFromSetting(const std::string& value);

// A numbered text exactly as stored: typing notation (tooltips, check boxes,
// menu captions), VNI-Windows bytes (status prefixes, labels) or English.
// Number 0 and numbers not in the table give "".
std::string UiStringStored(Language language, int number);

// A numbered text as shown: typing-notation rows converted (the "(OSK - On
// Screen Keyboard)" line of 56 is appended unconverted), menu captions kept in
// typing notation for the menu bar conversion, VNI rows decoded to Unicode.
std::u16string UiString(Language language, int number);

// Every number of the table, ascending.
std::vector<int> UiStringNumbers();

constexpr int kActionListSize = 28;

// The action list text of a picker position 0-27 (VNI bytes in Vietnamese);
// another position gives "".
std::string ActionListName(Language language, int position);

// The picker position of an ActionCode, compared exactly; 0 for a code that is
// not in the list.
int ActionListPosition(const std::string& code);

// The Actions column text of a row with this ActionCode after a language
// switch: the grid's own name where it has one ("Move" and "KeyPress" too),
// else the list text; "" for a code in neither table.
std::string ActionGridName(Language language, const std::string& code);

// Title of every tooltip: "Guide" / "Hu7o7ng da64n" converted.
std::u16string TooltipTitle(Language language);
// The status bar while a script plays on several windows: "Windows: 8 playing, 0 ended".
std::u16string MultiRunStatusText(Language language, size_t playing, size_t ended);

// Texts of named controls: "lblMilliseconds". The Vietnamese text stays in
// typing notation because the Unicode label converts it itself (word-wise).
// Any other name gives "".
std::u16string NamedUiText(Language language, const std::string& name);

// Header of a grid column as the grid is created (VNI bytes in Vietnamese);
// "" outside 0-16.
std::string GridHeaderAtCreation(Language language, int column);

// Header of a grid column as a language switch sets it: column 13 reads
// "ActionCodes" there, and column 16 keeps whatever header it has (nullopt,
// as for a column outside 0-16).
std::optional<std::string> GridHeaderAtLanguageSwitch(Language language, int column);

// A stored action name or header as a Unicode display shows it: VNI-Windows
// decoded in Vietnamese, Windows-1252 in English.
std::u16string StoredTextToUnicode(Language language, std::string_view stored);

}  // namespace orvo
