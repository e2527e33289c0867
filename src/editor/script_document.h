// The script file commands of the main window: New, Open, Import, Save, Save As and
// the script named on the command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "options/ui_text.h"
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

// The question before the grid is thrown away, and the texts of its box.
std::u16string SaveChangesQuestion(Language language, const std::string& scriptName);

class ScriptDocument {
 public:
  ScriptDocument(Desktop& desktop, const Settings& settings, SettingsStore& store, ScriptGrid& grid,
                 RunController& controller, PlayerView& view);

  void NewScript();
  void SaveScript();
  void SaveScriptAs();
  // The rows are replaced only once a file was chosen and read: a cancelled
  // dialog or an unreadable file leaves the grid and the path as they were.
  void OpenScript();
  // Appends a file's rows; the script being edited stays the one Save writes.
  void ImportScript();
  // Loads the script at start-up without a dialog; ScriptPath stays empty.
  // False when the file could not be read.
  bool OpenScriptFromCommandLine(const std::string& path);

  // The grid differs from the script as it was last opened, saved or begun
  // (New): a row added, removed or moved, or any cell changed but the row
  // numbers and the action names, which follow from the other cells.
  bool Changed() const;
  // Before a command throws the grid away (New, Open, Exit, closing, the end of
  // the Windows session): when it changed, "Save changes to <script name>?" with
  // Yes, No and Cancel. True when the command may go on: nothing changed, No,
  // or Yes and the script was saved. Cancel, and a Yes whose save did not
  // happen, leave everything as it was. A run from the command line, and a
  // caller that says the user is not there (unattended), ask nothing.
  bool OfferToSaveChanges(bool unattended = false);

  const std::string& ScriptPath() const { return scriptPath_; }
  const std::string& ScriptName() const { return scriptName_; }

  // Status panel 1: UiString(32) and the script name.
  void ShowScriptName();

 private:
  void Save(bool askForName);
  // The open dialog, then the file read whole; nothing when either fails.
  std::optional<std::pair<std::string, std::string>> ChooseAndReadFile();
  std::optional<std::string> ReadScriptText(const std::string& path);
  void AppendRows(const std::string& path, const std::string& text);
  // After any load: the player starts from the first row; both status panels.
  void AfterLoad();
  // The grid as it now stands is the script as opened or saved.
  void MarkUnchanged();
  // english as it stands; vietnamese already shown (notation converted, names not).
  void Tell(const std::string& english, const std::u16string& vietnamese);

  Desktop& desktop_;
  const Settings& settings_;
  SettingsStore& store_;
  ScriptGrid& grid_;
  RunController& controller_;
  PlayerView& view_;
  std::string scriptPath_;
  std::string scriptName_;  // txtScriptName
  uint64_t savedFingerprint_ = 0;
};

}  // namespace orvo
