// The script file commands of the main window: New, Open, Import, Save, Save As and
// the script named on the command line.
#pragma once
#include <string>

#include "platform/desktop.h"
#include "player/run_controller.h"
#include "script/script_grid.h"
#include "script/settings.h"
#include "storage/script_file.h"

namespace orvo {

constexpr const char* kSaveFilter = "Text Files (*.txt)|*.txt";
constexpr const char* kOpenFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// The part of a path after its last backslash.
std::string ScriptNameOf(const std::string& path);

// A command-line path without the quotes around it.
std::string UnquotePath(std::string path);

class ScriptDocument {
 public:
  ScriptDocument(Desktop& desktop, const Settings& settings, SettingsStore& store, ScriptGrid& grid,
                 RunController& controller, PlayerView& view);

  void NewScript();
  void SaveScript();
  void SaveScriptAs();
  void OpenScript();
  void ImportScript();
  // Loads the script at start-up without a dialog; ScriptPath stays empty.
  // False when the file could not be read.
  bool OpenScriptFromCommandLine(const std::string& path);

  const std::string& ScriptPath() const { return scriptPath_; }
  const std::string& ScriptName() const { return scriptName_; }

  // Status panel 1: UiString(32) and the script name.
  void ShowScriptName();

 private:
  void Save(bool askForName);
  bool LoadScriptFile();
  bool ReadIntoGrid(const std::string& path);
  // After any load: the player starts from the first row; both status panels.
  void AfterLoad();
  void Tell(const std::string& english, const std::string& vietnamese);

  Desktop& desktop_;
  const Settings& settings_;
  SettingsStore& store_;
  ScriptGrid& grid_;
  RunController& controller_;
  PlayerView& view_;
  std::string scriptPath_;
  std::string scriptName_;  // txtScriptName
};

}  // namespace orvo
