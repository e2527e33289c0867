#include "script/settings.h"

#include <algorithm>
#include <utility>

#include "script/cell_number.h"
#include "trace/trace.h"

namespace orvo {

PlayMode PlayModeFromSetting(int32_t controlHandle) {
  switch (controlHandle) {
    case 0: return PlayMode::Screen;
    case 1: return PlayMode::Window;
    default: return PlayMode::WaitOnly;
  }
}

SettingsStore::SettingsStore(ProfileOps& profiles, std::string programFolder)
    : profiles_(profiles), folder_(std::move(programFolder)) {}

std::string SettingsStore::InFolder(const std::string& name) const {
  if (!folder_.empty() && folder_.back() == '\\') return folder_ + name;
  return folder_ + "\\" + name;
}

std::string SettingsStore::ReadSetting(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) const {
  return ReadIni(IniPath(), section, key, defaultValue);
}

bool SettingsStore::WriteSetting(const std::string& section, const std::string& key,
                                 const std::string& value) {
  return WriteIni(IniPath(), section, key, value);
}

std::string SettingsStore::ReadIni(const std::string& file, const std::string& section,
                                   const std::string& key, const std::string& defaultValue) const {
  return profiles_.GetString(file, section, key, defaultValue, kProfileBuffer);
}

bool SettingsStore::WriteIni(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& value) {
  if (profiles_.WriteString(file, section, key, value)) return true;
  TraceWarning("could not write [" + section + "] " + key + " to " + file);
  return false;
}

std::string SettingsStore::ReadVariable(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) const {
  return ReadIni(VariablesPath(), section, key, defaultValue);
}

bool SettingsStore::WriteVariable(const std::string& section, const std::string& key,
                                  const std::string& value) {
  return WriteIni(VariablesPath(), section, key, value);
}

namespace {

bool OnlySpaces(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

// Lines of a text file, CR LF or LF ended.
std::vector<std::string> Lines(const std::string& data) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    size_t stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    lines.emplace_back(data, start, stop - start);
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> BuildPrefixList(const Settings& s, FileOps& files) {
  std::vector<std::string> list;
  if (s.prefixFrom < s.prefixTo) {
    // A hand-edited range of billions would exhaust memory: keep its first entries.
    const int64_t last = std::min<int64_t>(s.prefixTo, int64_t(s.prefixFrom) + kMaxPrefixRange - 1);
    list.reserve(static_cast<size_t>(last - s.prefixFrom + 1));
    for (int64_t i = s.prefixFrom; i <= last; ++i) {
      list.push_back(s.prefixValue + std::to_string(i));
    }
  }
  if (!s.prefixFile.empty() && files.FileExists(s.prefixFile)) {
    if (auto data = files.ReadFile(s.prefixFile)) {
      for (auto& line : Lines(*data)) {
        if (!OnlySpaces(line)) list.push_back(std::move(line));
      }
    }
  }
  return list;
}

void LoadSettings(const SettingsStore& store, FileOps& files,
                  const std::function<std::string(const std::string&)>& resolveHost,
                  Settings& s) {
  auto text = [&](const char* section, const char* key, const char* def) {
    return store.ReadSetting(section, key, def);
  };
  auto whole = [&](const char* section, const char* key, const char* def) {
    return CellWhole(text(section, key, def));
  };
  auto small = [&](const char* section, const char* key, const char* def) {
    return CellSmall(text(section, key, def));
  };
  auto flag = [&](const char* section, const char* key, const char* def) {
    return CellFlag(text(section, key, def));
  };
  const char* C = "CONFIG";
  const char* K = "COLOR";

  s.ticker = whole(C, "TICKER", "0");
  s.language = text(C, "LANGUAGE", "VN");
  s.orvoTop = whole(C, "ORVOTOP", "0");
  s.orvoMsg = small(C, "ORVOMSG", "0");
  s.runScriptHide = small(C, "RUN_SCRIPT_HIDE", "0");
  s.screenToClient = small(C, "SCREENTOCLIENT", "0");
  s.sleepMouseDownAndUp = whole(C, "SLEEP_MOUSE_DOWN_AND_UP", "0");
  s.sleepKeyDownAndUp = whole(C, "SLEEP_KEY_DOWN_AND_UP", "1");
  s.sleepBetweenKeys = whole(C, "SPEEP_KEYBOARD", "0");
  s.sleepMouseAndKeyboard = whole(C, "SLEEP_MOUSE_And_KEYBOARD", "1");
  s.controlHandle = small(C, "CONTROL_HANDLE", "1");
  s.controlCaption = small(C, "CONTROL_CAPTION", "1");
  s.showWindowMin = small(C, "SHOW_WINDOW_MIN", "0");
  s.waitWindowExists = whole(C, "WAIT_WINDOW_EXISTS", "0");
  s.checkWindowLag = flag(C, "CHECK_WINDOW_LAG", "1");
  s.waitRunScripts = whole(C, "WAIT_RUN_SCRIPTS", "0");
  s.fixDeviationXY = flag(C, "FIX_DEVIATION_XY", "0");
  s.autoGetColor = flag(K, "AUTO_GET_COLOR", "0");
  s.checkColor = flag(K, "CHECK_COLOR", "0");
  s.checkNumber = whole(K, "CHECK_NUMBER", "7");
  s.checkUnlimited = flag(K, "CHECK_UNLIMITED", "0");
  s.ignoreClick = flag(K, "IGNORE_CLICK", "0");
  s.recordKeyEvent = text(C, "RECORD_KEY_EVENT", "None");
  if (s.recordKeyEvent.empty()) s.recordKeyEvent = "None";
  s.keyboardCtrl = flag(C, "KEYBOARD_CTRL", "1");
  s.keyboardShift = flag(C, "KEYBOARD_SHIFT", "1");
  s.keyboardAlt = flag(C, "KEYBOARD_ALT", "0");
  s.keyboardWindow = flag(C, "KEYBOARD_WINDOW", "1");
  s.keyUp = flag(C, "KEY_UP", "0");
  s.clickRootWindows = flag(C, "CLICK_ROOT_WINDOWS", "0");
  s.sendkeyRootWindows = flag(C, "SENDKEY_ROOT_WINDOWS", "0");
  s.moveMouseClick = flag(C, "MOVE_MOUSE_CLICK", "0");
  s.runWindowsSelected = flag(C, "RUN_WINDOWS_SELECTED", "0");
  s.wParamLMouse = whole(C, "WParamLMouse", "0");
  s.wParamRMouse = whole(C, "WParamRMouse", "0");
  s.wParamMMouse = whole(C, "WParamMMouse", "0");
  s.attachThreadInput = flag(C, "AttachThreadInput", "1");
  s.setActiveWindow = flag(C, "SetActiveWindow", "0");

  const char* P = "PRIFIX";
  s.prefixOn = flag(P, "PRIFIX", "0");
  s.prefixRandom = flag(P, "USE_RND_VALUE", "0");
  s.prefixValue = text(P, "VALUE", "");
  s.prefixFrom = whole(P, "FROM", "0");
  s.prefixTo = whole(P, "TO", "0");
  s.prefixFile = text(P, "FILE", "");
  if (s.prefixOn) s.prefixList = BuildPrefixList(s, files);

  s.traceRows = whole("TRACE", "ROWS", "1000000");
  s.backgroundRead = whole(K, "BACKGROUND_READ", "1");
  s.everyWindow = flag(C, "EVERY_WINDOW", "0");

  const char* G = "PING";
  s.ping = flag(G, "PING", "0");
  s.pingServer = text(G, "SERVER", "");
  s.pingValue = whole(G, "VALUE", "50");
  s.pingNumber = whole(G, "NUMBER", "1");
  if (s.ping && resolveHost) {
    std::string address = resolveHost(s.pingServer);
    if (!address.empty()) s.pingServer = std::move(address);
  }
}

}  // namespace orvo
