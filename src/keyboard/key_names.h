// The key names of a row's key text ("{ENTER}", "{F5}", punctuation) and the
// pressing and releasing of keys by name on the screen.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop.h"

namespace orvo {

enum class KeyEntryKind {
  Token,           // groups 1 and 2: a name in braces
  Punctuation,     // group 3, typed without Shift
  ShiftedPunctuation,  // group 3, typed with Shift
};

struct KeyEntry {
  std::string text;  // upper case
  uint8_t vk = 0;
  KeyEntryKind kind = KeyEntryKind::Token;
};

// The table in lookup order.
const std::vector<KeyEntry>& KeyNameTable();

// The entry whose text equals the upper-cased text, if any.
const KeyEntry* FindKeyEntry(std::string_view text);

// The virtual key of any single character that is no entry: its upper-cased code.
uint8_t CharacterKey(char c);

// The virtual key of a text: an entry's key, or a single character's key.
std::optional<uint8_t> KeyOfText(std::string_view text);

// Upper case of an ANSI (Windows-1252) character, as the system upper-cases it.
char AnsiUpper(char c);
std::string AnsiUpper(std::string_view text);

// Key events carry the key's scan code and never the extended flag.
void SendKey(Desktop& desktop, uint8_t vk, bool up);

// Pauses between the characters of a run pressed or released by name.
constexpr uint32_t kNamedKeyPauseMs = 70;

void PressKeyByName(Desktop& desktop, std::string_view text);
void ReleaseKeyByName(Desktop& desktop, std::string_view text);

}  // namespace orvo
