// The keys of ORVO.ini that the Settings hold: one row a key, with its section,
// the default a missing key takes, how its text is read and the member it fills.
// The loader reads the rows; the options dialog finds its controls' keys and
// defaults, and the keys its Save writes, through the members they bind.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "script/settings.h"

namespace orvo {

enum class SettingKind : uint8_t {
  Text,           // the value as read
  TextOrDefault,  // as read; an empty value takes the default
  Whole,          // the cell number, as a 32-bit integer
  Small,          // the cell number, as a 16-bit integer
  Flag,           // on when the cell number is not 0
};

// The member a key fills; its type goes with the kind (Text: std::string,
// Whole: int32_t, Small: int16_t, Flag: bool), which the table is checked for.
using SettingMember = std::variant<std::string Settings::*, int32_t Settings::*, int16_t Settings::*,
                                   bool Settings::*>;

struct SettingKey {
  const char* section;
  const char* key;  // the file's spelling, which older files rely on
  const char* defaultValue;
  SettingKind kind;
  SettingMember member;
};

// Every key the loader reads, in its order.
const std::vector<SettingKey>& SettingKeys();

// The row of a member; nullptr for a member no key fills (the prefix list).
const SettingKey* FindSettingKey(const SettingMember& member);
// The row of a member the table holds (a missing one is a fault of the code).
const SettingKey& SettingKeyOf(const SettingMember& member);

// Reads one key into its member, with its default and conversion.
void LoadSettingKey(const SettingsStore& store, const SettingKey& row, Settings& settings);

// A member's key as the file holds it now (its default when missing), for the
// few read again at the moment of use; and the key written.
std::string ReadSettingText(const SettingsStore& store, const SettingMember& member);
bool WriteSettingText(SettingsStore& store, const SettingMember& member, const std::string& value);

}  // namespace orvo
