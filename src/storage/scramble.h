// The reversible character scrambling of script cells, old script lines and build data.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvo {

// Fixed keys: every script, old script line and build data file ever saved was
// scrambled with these, so a new key would make them unreadable. The scrambling
// only keeps the cells from reading plainly: it is no protection.
constexpr std::string_view kCellKey = "8357";
constexpr std::string_view kLegacyLineKey = "WUXELDI";
constexpr std::string_view kBuildKey = "BRONTELAX";

// Each byte as two upper-case hexadecimal digits, each digit shifted by the next key character.
std::string ScrambleText(std::string_view text, std::string_view key);

// The reverse; nothing when the text was not made by ScrambleText with this key
// (odd length, a code below the key character, a pair that is not hexadecimal).
std::optional<std::string> DescrambleText(std::string_view text, std::string_view key);

}  // namespace orvo
