#include "script/settings_table.h"

#include <cstdlib>

#include "script/cell_number.h"

namespace orvo {
namespace {

using S = Settings;
using K = SettingKind;
constexpr const char* C = "CONFIG";
constexpr const char* L = "COLOR";
constexpr const char* P = "PRIFIX";  // the section and its keys keep the file's spelling
constexpr const char* G = "PING";

constexpr SettingKey kKeys[] = {
    {C, "TICKER", "0", K::Whole, &S::ticker},
    {C, "LANGUAGE", "VN", K::Text, &S::language},
    {C, "ORVOTOP", "0", K::Whole, &S::orvoTop},
    {C, "ORVOMSG", "0", K::Small, &S::orvoMsg},
    {C, "RUN_SCRIPT_HIDE", "0", K::Small, &S::runScriptHide},
    {C, "SCREENTOCLIENT", "0", K::Small, &S::screenToClient},
    {C, "SLEEP_MOUSE_DOWN_AND_UP", "0", K::Whole, &S::sleepMouseDownAndUp},
    {C, "SLEEP_KEY_DOWN_AND_UP", "1", K::Whole, &S::sleepKeyDownAndUp},
    {C, "SPEEP_KEYBOARD", "0", K::Whole, &S::sleepBetweenKeys},
    {C, "SLEEP_MOUSE_And_KEYBOARD", "1", K::Whole, &S::sleepMouseAndKeyboard},
    {C, "CONTROL_HANDLE", "1", K::Small, &S::controlHandle},
    {C, "CONTROL_CAPTION", "1", K::Small, &S::controlCaption},
    {C, "SHOW_WINDOW_MIN", "0", K::Small, &S::showWindowMin},
    {C, "WAIT_WINDOW_EXISTS", "0", K::Whole, &S::waitWindowExists},
    {C, "CHECK_WINDOW_LAG", "1", K::Flag, &S::checkWindowLag},
    {C, "WAIT_RUN_SCRIPTS", "0", K::Whole, &S::waitRunScripts},
    {C, "FIX_DEVIATION_XY", "0", K::Flag, &S::fixDeviationXY},
    {L, "AUTO_GET_COLOR", "0", K::Flag, &S::autoGetColor},
    {L, "CHECK_COLOR", "0", K::Flag, &S::checkColor},
    {L, "CHECK_NUMBER", "7", K::Whole, &S::checkNumber},
    {L, "CHECK_UNLIMITED", "0", K::Flag, &S::checkUnlimited},
    {L, "IGNORE_CLICK", "0", K::Flag, &S::ignoreClick},
    {C, "RECORD_KEY_EVENT", "None", K::TextOrDefault, &S::recordKeyEvent},
    {C, "KEYBOARD_CTRL", "1", K::Flag, &S::keyboardCtrl},
    {C, "KEYBOARD_SHIFT", "1", K::Flag, &S::keyboardShift},
    {C, "KEYBOARD_ALT", "0", K::Flag, &S::keyboardAlt},
    {C, "KEYBOARD_WINDOW", "1", K::Flag, &S::keyboardWindow},
    {C, "KEY_UP", "0", K::Flag, &S::keyUp},
    {C, "CLICK_ROOT_WINDOWS", "0", K::Flag, &S::clickRootWindows},
    {C, "SENDKEY_ROOT_WINDOWS", "0", K::Flag, &S::sendkeyRootWindows},
    {C, "MOVE_MOUSE_CLICK", "0", K::Flag, &S::moveMouseClick},
    {C, "RUN_WINDOWS_SELECTED", "0", K::Flag, &S::runWindowsSelected},
    {C, "WParamLMouse", "0", K::Whole, &S::wParamLMouse},
    {C, "WParamRMouse", "0", K::Whole, &S::wParamRMouse},
    {C, "WParamMMouse", "0", K::Whole, &S::wParamMMouse},
    {C, "AttachThreadInput", "1", K::Flag, &S::attachThreadInput},
    {C, "SetActiveWindow", "0", K::Flag, &S::setActiveWindow},
    {P, "PRIFIX", "0", K::Flag, &S::prefixOn},
    {P, "USE_RND_VALUE", "0", K::Flag, &S::prefixRandom},
    {P, "VALUE", "", K::Text, &S::prefixValue},
    {P, "FROM", "0", K::Whole, &S::prefixFrom},
    {P, "TO", "0", K::Whole, &S::prefixTo},
    {P, "FILE", "", K::Text, &S::prefixFile},
    {"TRACE", "ROWS", "1000000", K::Whole, &S::traceRows},
    {L, "BACKGROUND_READ", "1", K::Whole, &S::backgroundRead},
    {C, "EVERY_WINDOW", "0", K::Flag, &S::everyWindow},
    {G, "PING", "0", K::Flag, &S::ping},
    {G, "SERVER", "", K::Text, &S::pingServer},
    {G, "VALUE", "50", K::Whole, &S::pingValue},
    {G, "NUMBER", "1", K::Whole, &S::pingNumber},
};

// The member's type in the order of SettingMember's alternatives.
constexpr size_t MemberIndexOf(SettingKind kind) {
  switch (kind) {
    case K::Text:
    case K::TextOrDefault: return 0;
    case K::Whole: return 1;
    case K::Small: return 2;
    case K::Flag: return 3;
  }
  return size_t(-1);
}

constexpr bool EveryKindFitsItsMember() {
  for (const SettingKey& row : kKeys) {
    if (row.member.index() != MemberIndexOf(row.kind)) return false;
  }
  return true;
}
static_assert(EveryKindFitsItsMember(), "a key's kind and the type of its member differ");

}  // namespace

const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys(std::begin(kKeys), std::end(kKeys));
  return keys;
}

const SettingKey* FindSettingKey(const SettingMember& member) {
  for (const SettingKey& row : SettingKeys()) {
    if (row.member == member) return &row;
  }
  return nullptr;
}

const SettingKey& SettingKeyOf(const SettingMember& member) {
  const SettingKey* row = FindSettingKey(member);
  if (!row) std::abort();
  return *row;
}

void LoadSettingKey(const SettingsStore& store, const SettingKey& row, Settings& s) {
  const std::string text = store.ReadSetting(row.section, row.key, row.defaultValue);
  switch (row.kind) {
    case K::Text:
      s.*std::get<std::string S::*>(row.member) = text;
      return;
    case K::TextOrDefault:
      s.*std::get<std::string S::*>(row.member) = text.empty() ? row.defaultValue : text;
      return;
    case K::Whole:
      s.*std::get<int32_t S::*>(row.member) = CellWhole(text);
      return;
    case K::Small:
      s.*std::get<int16_t S::*>(row.member) = CellSmall(text);
      return;
    case K::Flag:
      s.*std::get<bool S::*>(row.member) = CellFlag(text);
      return;
  }
}

std::string ReadSettingText(const SettingsStore& store, const SettingMember& member) {
  const SettingKey& row = SettingKeyOf(member);
  return store.ReadSetting(row.section, row.key, row.defaultValue);
}

bool WriteSettingText(SettingsStore& store, const SettingMember& member, const std::string& value) {
  const SettingKey& row = SettingKeyOf(member);
  return store.WriteSetting(row.section, row.key, value);
}

}  // namespace orvo
