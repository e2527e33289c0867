#include "keyboard/key_names.h"

#include "platform/win_constants.h"

namespace orvo {
namespace {

// The key names of screen input, found whatever their case. The window executor
// keeps a table of its own (actions/window_executor.cpp), compared exactly and
// without the virtual-key names: scripts of each kind rely on their own table,
// so the two stay apart.
std::vector<KeyEntry> BuildTable() {
  std::vector<KeyEntry> t;
  auto token = [&](const std::string& name, uint8_t vk) {
    t.push_back({"{" + name + "}", vk, KeyEntryKind::Token});
  };
  // Group 1: the virtual-key names.
  const std::pair<const char*, uint8_t> names[] = {
      {"ADD", 0x6B},      {"ATTN", 0xF6},      {"BACK", 0x08},     {"CANCEL", 0x03},
      {"CAPITAL", 0x14},  {"CLEAR", 0x0C},     {"CONTROL", 0x11},  {"CRSEL", 0xF7},
      {"DECIMAL", 0x6E},  {"DELETE", 0x2E},    {"DIVIDE", 0x6F},   {"DOWN", 0x28},
      {"END", 0x23},      {"EREOF", 0xF9},     {"ESCAPE", 0x1B},   {"EXECUTE", 0x2B},
      {"EXSEL", 0xF8},
  };
  for (const auto& [name, vk] : names) token(name, vk);
  for (int i = 1; i <= 24; ++i) token("F" + std::to_string(i), uint8_t(0x70 + i - 1));
  const std::pair<const char*, uint8_t> more[] = {
      {"HELP", 0x2F},     {"HOME", 0x24},      {"INSERT", 0x2D},   {"LBUTTON", 0x01},
      {"LCONTROL", 0xA2}, {"LEFT", 0x25},      {"LMENU", 0xA4},    {"LSHIFT", 0xA0},
      {"MBUTTON", 0x04},  {"MULTIPLY", 0x6A},  {"NEXT", 0x22},     {"NONAME", 0xFC},
      {"NUMLOCK", 0x90},
  };
  for (const auto& [name, vk] : more) token(name, vk);
  for (int i = 0; i <= 9; ++i) token("NUMPAD" + std::to_string(i), uint8_t(0x60 + i));
  const std::pair<const char*, uint8_t> rest[] = {
      {"OEM_CLEAR", 0xFE}, {"PA1", 0xFD},      {"PAUSE", 0x13},    {"PLAY", 0xFA},
      {"PRINT", 0x2A},     {"PRIOR", 0x21},    {"RBUTTON", 0x02},  {"RCONTROL", 0xA3},
      {"RETURN", 0x0D},    {"RIGHT", 0x27},    {"RMENU", 0xA5},    {"RSHIFT", 0xA1},
      {"SELECT", 0x29},    {"SEPARATOR", 0x6C}, {"SHIFT", 0x10},   {"SNAPSHOT", 0x2C},
      {"SPACE", 0x20},     {"SUBTRACT", 0x6D}, {"TAB", 0x09},      {"UP", 0x26},
      {"ZOOM", 0xFB},
  };
  for (const auto& [name, vk] : rest) token(name, vk);
  // Group 2: the friendly names of the key picker and the on-screen keyboard.
  const std::pair<const char*, uint8_t> friendly[] = {
      {"ESC", 27},        {"ENTER", 13},       {"BACKSPACE", 8},   {"CAPSLOCK", 20},
      {"SCROLLLOCK", 145}, {"PRINTSCREEN", 42}, {"PAGEUP", 33},    {"PAGEDOWN", 34},
      {"NUMPAD/", 111},   {"NUMPAD*", 106},    {"NUMPAD-", 109},   {"NUMPAD+", 107},
      {"NUMPAD.", 110},   {"NUMPADENTER", 108}, {"LCTRL", 17},     {"RCTRL", 17},
      {"LALT", 18},       {"RALT", 18},        {"LWINDOW", 91},    {"RWINDOW", 92},
      {"MENU", 93},       {"SPACEBAR", 32},
  };
  for (const auto& [name, vk] : friendly) token(name, vk);
  // Group 3: punctuation on the keys of the US layout.
  const struct { char plain; char shifted; uint8_t vk; } pairs[] = {
      {';', ':', 186}, {'/', '?', 191}, {'`', '~', 192}, {'[', '{', 219},
      {'\\', '|', 220}, {']', '}', 221}, {'\'', '"', 222}, {'.', '>', 190},
      {',', '<', 188}, {'=', '+', 187}, {'-', '_', 189},
  };
  for (const auto& p : pairs) {
    t.push_back({std::string(1, p.plain), p.vk, KeyEntryKind::Punctuation});
    t.push_back({std::string(1, p.shifted), p.vk, KeyEntryKind::ShiftedPunctuation});
  }
  const char digitsShifted[] = ")!@#$%^&*(";
  for (int d = 1; d <= 10; ++d) {
    const int digit = d % 10;
    t.push_back({std::string(1, digitsShifted[digit]), uint8_t('0' + digit),
                 KeyEntryKind::ShiftedPunctuation});
  }
  return t;
}

}  // namespace

const std::vector<KeyEntry>& KeyNameTable() {
  static const std::vector<KeyEntry> table = BuildTable();
  return table;
}

char AnsiUpper(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return char(u - 32);
  // Windows-1252 letters: à-þ but ÷ go to À-Þ; š, œ, ž, ÿ have their capitals elsewhere.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return char(u - 32);
  if (u == 0x9A) return char(0x8A);
  if (u == 0x9C) return char(0x8C);
  if (u == 0x9E) return char(0x8E);
  if (u == 0xFF) return char(0x9F);
  return c;
}

std::string AnsiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AnsiUpper(c);
  return out;
}

const KeyEntry* FindKeyEntry(std::string_view text) {
  if (text.empty()) return nullptr;
  const std::string upper = AnsiUpper(text);
  for (const KeyEntry& e : KeyNameTable()) {
    if (e.text == upper) return &e;
  }
  return nullptr;
}

uint8_t CharacterKey(char c) { return static_cast<uint8_t>(AnsiUpper(c)); }

std::optional<uint8_t> KeyOfText(std::string_view text) {
  if (const KeyEntry* e = FindKeyEntry(text)) return e->vk;
  if (text.size() == 1) return CharacterKey(text[0]);
  return std::nullopt;
}

void SendKey(Desktop& desktop, uint8_t vk, bool up) {
  const uint8_t scan = static_cast<uint8_t>(desktop.input.MapVirtualKey(vk, win::MAPVK_VK_TO_VSC));
  desktop.input.KeybdEvent(vk, scan, up ? win::KEYEVENTF_KEYUP : 0);
}

void PressKeyByName(Desktop& desktop, std::string_view text) {
  if (const KeyEntry* e = FindKeyEntry(text)) {
    SendKey(desktop, e->vk, false);
    return;
  }
  if (text.size() == 1) {
    SendKey(desktop, CharacterKey(text[0]), false);
    return;
  }
  for (char c : text) {
    PressKeyByName(desktop, std::string_view(&c, 1));
    desktop.clock.Sleep(kNamedKeyPauseMs);
  }
}

void ReleaseKeyByName(Desktop& desktop, std::string_view text) {
  if (const KeyEntry* e = FindKeyEntry(text)) {
    SendKey(desktop, e->vk, true);
    return;
  }
  if (text.size() == 1) {
    SendKey(desktop, CharacterKey(text[0]), true);
    desktop.clock.Sleep(kNamedKeyPauseMs);
    return;
  }
  for (char c : text) {
    ReleaseKeyByName(desktop, std::string_view(&c, 1));
    desktop.clock.Sleep(kNamedKeyPauseMs);
  }
}

}  // namespace orvo
