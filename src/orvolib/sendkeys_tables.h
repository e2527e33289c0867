// The SendKeys engine's fixed tables: its key names, the keys that carry the
// extended flag, the dead keys and the accent compositions of the characters
// 128 to 255.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvo::orvolib {

// Names with rules of their own; ordinary names map to a virtual key.
enum class SpecialKey : uint8_t {
  None,
  Alt,
  NumpadEnter,
  CtrlDown,
  CtrlUp,
  AltDown,
  AltUp,
  ShiftDown,
  ShiftUp,
  LWinDown,
  LWinUp,
  RWinDown,
  RWinUp,
  Asc,
};

struct SendKeysName {
  std::string_view name;
  uint8_t vk;  // 0 for the special names
  SpecialKey special;
};

// The library's 93 names. Ctrl and Shift alone have no name on purpose: {SHIFT}
// types the letter S.
inline constexpr SendKeysName kSendKeysNames[] = {
    {"BACKSPACE", 8, SpecialKey::None},      {"BS", 8, SpecialKey::None},
    {"DEL", 46, SpecialKey::None},           {"DELETE", 46, SpecialKey::None},
    {"DOWN", 40, SpecialKey::None},          {"UP", 38, SpecialKey::None},
    {"LEFT", 37, SpecialKey::None},          {"RIGHT", 39, SpecialKey::None},
    {"END", 35, SpecialKey::None},           {"HOME", 36, SpecialKey::None},
    {"ENTER", 13, SpecialKey::None},         {"ESC", 27, SpecialKey::None},
    {"ESCAPE", 27, SpecialKey::None},        {"F1", 112, SpecialKey::None},
    {"F2", 113, SpecialKey::None},           {"F3", 114, SpecialKey::None},
    {"F4", 115, SpecialKey::None},           {"F5", 116, SpecialKey::None},
    {"F6", 117, SpecialKey::None},           {"F7", 118, SpecialKey::None},
    {"F8", 119, SpecialKey::None},           {"F9", 120, SpecialKey::None},
    {"F10", 121, SpecialKey::None},          {"F11", 122, SpecialKey::None},
    {"F12", 123, SpecialKey::None},          {"INS", 45, SpecialKey::None},
    {"INSERT", 45, SpecialKey::None},        {"PGDN", 34, SpecialKey::None},
    {"PGUP", 33, SpecialKey::None},          {"SPACE", 32, SpecialKey::None},
    {"TAB", 9, SpecialKey::None},            {"PRINTSCREEN", 44, SpecialKey::None},
    {"LWIN", 91, SpecialKey::None},          {"RWIN", 92, SpecialKey::None},
    {"APPSKEY", 93, SpecialKey::None},       {"SCROLLLOCK", 145, SpecialKey::None},
    {"NUMLOCK", 144, SpecialKey::None},      {"CAPSLOCK", 20, SpecialKey::None},
    {"CTRLBREAK", 3, SpecialKey::None},      {"PAUSE", 19, SpecialKey::None},
    {"NUMPAD0", 96, SpecialKey::None},       {"NUMPAD1", 97, SpecialKey::None},
    {"NUMPAD2", 98, SpecialKey::None},       {"NUMPAD3", 99, SpecialKey::None},
    {"NUMPAD4", 100, SpecialKey::None},      {"NUMPAD5", 101, SpecialKey::None},
    {"NUMPAD6", 102, SpecialKey::None},      {"NUMPAD7", 103, SpecialKey::None},
    {"NUMPAD8", 104, SpecialKey::None},      {"NUMPAD9", 105, SpecialKey::None},
    {"NUMPADMULT", 106, SpecialKey::None},   {"NUMPADADD", 107, SpecialKey::None},
    {"NUMPADSUB", 109, SpecialKey::None},    {"NUMPADDOT", 110, SpecialKey::None},
    {"NUMPADDIV", 111, SpecialKey::None},    {"LCTRL", 162, SpecialKey::None},
    {"RCTRL", 163, SpecialKey::None},        {"LALT", 164, SpecialKey::None},
    {"RALT", 165, SpecialKey::None},         {"LSHIFT", 160, SpecialKey::None},
    {"RSHIFT", 161, SpecialKey::None},       {"SLEEP", 95, SpecialKey::None},
    {"BROWSER_BACK", 166, SpecialKey::None}, {"BROWSER_FORWARD", 167, SpecialKey::None},
    {"BROWSER_REFRESH", 168, SpecialKey::None}, {"BROWSER_STOP", 169, SpecialKey::None},
    {"BROWSER_SEARCH", 170, SpecialKey::None},  {"BROWSER_FAVORTIES", 171, SpecialKey::None},
    {"BROWSER_HOME", 172, SpecialKey::None}, {"VOLUME_MUTE", 173, SpecialKey::None},
    {"VOLUME_DOWN", 174, SpecialKey::None},  {"VOLUME_UP", 175, SpecialKey::None},
    {"MEDIA_NEXT", 176, SpecialKey::None},   {"MEDIA_PREV", 177, SpecialKey::None},
    {"MEDIA_STOP", 178, SpecialKey::None},   {"MEDIA_PLAY_PAUSE", 179, SpecialKey::None},
    {"LAUNCH_MAIL", 180, SpecialKey::None},  {"LAUNCH_MEDIA", 181, SpecialKey::None},
    {"LAUNCH_APP1", 182, SpecialKey::None},  {"LAUNCH_APP2", 183, SpecialKey::None},
    {"ALT", 0, SpecialKey::Alt},             {"NUMPADENTER", 0, SpecialKey::NumpadEnter},
    {"CTRLDOWN", 0, SpecialKey::CtrlDown},   {"CTRLUP", 0, SpecialKey::CtrlUp},
    {"ALTDOWN", 0, SpecialKey::AltDown},     {"ALTUP", 0, SpecialKey::AltUp},
    {"SHIFTDOWN", 0, SpecialKey::ShiftDown}, {"SHIFTUP", 0, SpecialKey::ShiftUp},
    {"LWINDOWN", 0, SpecialKey::LWinDown},   {"LWINUP", 0, SpecialKey::LWinUp},
    {"RWINDOWN", 0, SpecialKey::RWinDown},   {"RWINUP", 0, SpecialKey::RWinUp},
    {"ASC", 0, SpecialKey::Asc},
};
inline constexpr size_t kSendKeysNameCount = sizeof(kSendKeysNames) / sizeof(kSendKeysNames[0]);
static_assert(kSendKeysNameCount == 93);

inline constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// The entry of a name, compared without regard to case; nullptr when none.
inline const SendKeysName* FindSendKeysName(std::string_view name) {
  for (const SendKeysName& entry : kSendKeysNames) {
    if (EqualsIgnoringCase(entry.name, name)) return &entry;
  }
  return nullptr;
}

// Keys whose messages and events carry the extended-key flag.
inline constexpr bool IsExtendedKey(uint32_t vk) {
  return (vk >= 33 && vk <= 40) || vk == 45 || vk == 46 || (vk >= 91 && vk <= 93) || vk == 95 ||
         vk == 111 || vk == 163 || vk == 165 || (vk >= 166 && vk <= 183);
}

// The dead keys by index; a space means no dead key at that index. The library
// keeps one copy for the life of the process: an entry once cleared stays clear.
struct DeadKeyTable {
  char keys[8] = {' ', ' ', '\xB4', '^', '~', '\xA8', '`', ' '};
};

// The base letters of a composition code's low four bits.
inline constexpr char kBaseLetters[17] = " aAeEiIoOuUyYnN ";

// The AccentTable entry of a character 128 to 255: a composition code (32 to
// 127: dead key index in the high four bits, base letter in the low four), else a
// code sent as Alt with keypad digits.
inline constexpr uint8_t AccentEntry(uint8_t c) {
  switch (c) {
    case 0xA7: return 0x15;  // section sign: OEM code 21
    case 0xB6: return 0x14;  // pilcrow: OEM code 20
    case 0xC0: return 0x62;  // grave
    case 0xC8: return 0x64;
    case 0xCC: return 0x66;
    case 0xD2: return 0x68;
    case 0xD9: return 0x6A;
    case 0xC1: return 0x22;  // acute
    case 0xCD: return 0x26;
    case 0xD3: return 0x28;
    case 0xDA: return 0x2A;
    case 0xDD: return 0x2C;
    case 0xFD: return 0x2B;
    case 0xC2: return 0x32;  // circumflex
    case 0xCA: return 0x34;
    case 0xCE: return 0x36;
    case 0xD4: return 0x38;
    case 0xDB: return 0x3A;
    case 0xC3: return 0x42;  // tilde
    case 0xD5: return 0x48;
    case 0xE3: return 0x41;
    case 0xF5: return 0x47;
    case 0xCB: return 0x54;  // diaeresis
    case 0xCF: return 0x56;
    default: return c;
  }
}

struct AccentTable {
  uint8_t entries[128];
};

inline constexpr AccentTable MakeAccentTable() {
  AccentTable t{};
  for (int i = 0; i < 128; ++i) t.entries[i] = AccentEntry(uint8_t(128 + i));
  return t;
}
inline constexpr AccentTable kAccentTable = MakeAccentTable();

}  // namespace orvo::orvolib
