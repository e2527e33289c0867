// ORVO.ini: the profile-file operations and the settings loaded from it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace orvo {

// Reads and writes profile files in the program folder.
class SettingsStore {
 public:
  SettingsStore(ProfileOps& profiles, std::string programFolder);

  // "<folder>\<name>", with one backslash between.
  std::string InFolder(const std::string& name) const;
  std::string IniPath() const { return InFolder("ORVO.ini"); }
  std::string VariablesPath() const { return InFolder("Variables.ini"); }
  const std::string& ProgramFolder() const { return folder_; }

  std::string ReadSetting(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
  bool WriteSetting(const std::string& section, const std::string& key, const std::string& value);
  std::string ReadIni(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& defaultValue) const;
  bool WriteIni(const std::string& file, const std::string& section, const std::string& key,
                const std::string& value);
  std::string ReadVariable(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
  bool WriteVariable(const std::string& section, const std::string& key, const std::string& value);

  // What a row reads of its files, from one state of each (see ProfileOps).
  void HoldFileStates() const { profiles_.HoldFileStates(); }
  void ReleaseFileStates() const { profiles_.ReleaseFileStates(); }

 private:
  ProfileOps& profiles_;
  std::string folder_;
};

class FileStateHold {
 public:
  explicit FileStateHold(const SettingsStore& store) : store_(store) { store_.HoldFileStates(); }
  ~FileStateHold() { store_.ReleaseFileStates(); }
  FileStateHold(const FileStateHold&) = delete;
  FileStateHold& operator=(const FileStateHold&) = delete;

 private:
  const SettingsStore& store_;
};

// A profile read fills a buffer of 255 characters: values come back cut to 254.
constexpr uint32_t kProfileBuffer = 255;

// How the rows play, by CONTROL_HANDLE: 1 rows bound to a window act on it and the
// others on the screen; 0 every row acts on the screen; any other value (only a
// hand-edited file has one) no row acts, every row only waits.
enum class PlayMode : uint8_t { Screen, Window, WaitOnly };
PlayMode PlayModeFromSetting(int32_t controlHandle);

struct Settings {
  // CONFIG
  int32_t ticker = 0;
  std::string language = "VN";
  int32_t orvoTop = 0;
  int16_t orvoMsg = 0;
  int16_t runScriptHide = 0;
  int16_t screenToClient = 0;
  int32_t sleepMouseDownAndUp = 0;
  int32_t sleepKeyDownAndUp = 1;
  // SPEEP_KEYBOARD (the key keeps the file's spelling): milliseconds between the
  // characters of a typed text.
  int32_t sleepBetweenKeys = 0;
  int32_t sleepMouseAndKeyboard = 1;
  // CONTROL_HANDLE, as stored; the player reads it through PlayModeFromSetting.
  int16_t controlHandle = 1;
  int16_t controlCaption = 1;
  int16_t showWindowMin = 0;
  int32_t waitWindowExists = 0;
  bool checkWindowLag = true;
  int32_t waitRunScripts = 0;
  // Points taken against a window's outer corner but played as client
  // coordinates (SCREENTOCLIENT 0): the player moves them by (-4, -30), the border
  // and caption of a classic window frame, so they land where they were taken
  // (row_player.cpp, which also does so for a few window classes always).
  bool fixDeviationXY = false;
  // COLOR
  bool autoGetColor = false;
  bool checkColor = false;
  int32_t checkNumber = 7;
  bool checkUnlimited = false;
  bool ignoreClick = false;
  // CONFIG again
  std::string recordKeyEvent = "None";
  bool keyboardCtrl = true;
  bool keyboardShift = true;
  bool keyboardAlt = false;
  bool keyboardWindow = true;
  bool keyUp = false;
  bool clickRootWindows = false;
  bool sendkeyRootWindows = false;
  bool moveMouseClick = false;
  bool runWindowsSelected = false;
  int32_t wParamLMouse = 0;
  int32_t wParamRMouse = 0;
  int32_t wParamMMouse = 0;
  bool attachThreadInput = true;
  bool setActiveWindow = false;
  // PRIFIX (the section and its keys keep the file's spelling): a row whose value is
  // prefixValue plays an entry of prefixList instead, the pass's own or, with
  // prefixRandom, one drawn for the row.
  bool prefixOn = false;
  bool prefixRandom = false;
  std::string prefixValue;
  int32_t prefixFrom = 0;
  int32_t prefixTo = 0;
  std::string prefixFile;
  // PING
  bool ping = false;
  std::string pingServer;
  int32_t pingValue = 50;
  int32_t pingNumber = 1;

  // Built from the PRIFIX keys when the PRIFIX flag is on; kept otherwise.
  std::vector<std::string> prefixList;
  // [TRACE] ROWS: how many played rows the playback trace keeps (0: no trace).
  int32_t traceRows = 1000000;
  // [COLOR] BACKGROUND_READ: how a window's colour is read when the window is
  // covered or minimised (0 as the library reads it, 1 covered points by
  // capture, 2 also leave minimised windows alone); see BackgroundReadFromSetting.
  int32_t backgroundRead = 1;
  // [CONFIG] EVERY_WINDOW: a run plays the script on every top-level window that
  // the first step of its rows' selectors matches, each in a run of its own.
  bool everyWindow = false;
};

// The most entries a FROM..TO range gives.
constexpr int64_t kMaxPrefixRange = 1000000;

// The prefix values: VALUE followed by FROM..TO when FROM < TO, then every line of
// FILE that is not empty or only spaces.
std::vector<std::string> BuildPrefixList(const Settings& s, FileOps& files);

// Loads every key of SettingKeys() into settings (settings_table.h); the prefix list
// is rebuilt only when PRIFIX is on.
// resolveHost gives the dotted address of a host name, "" when it does not resolve.
void LoadSettings(const SettingsStore& store, FileOps& files,
                  const std::function<std::string(const std::string&)>& resolveHost,
                  Settings& settings);

}  // namespace orvo
