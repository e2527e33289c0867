// The build dialog FrmBuild and the package it writes for the separate runner:
// the list of scripts (named scripts and hotkey scripts), its list file, and the
// "Build" folder (AUTOCONFIG.ini, the scrambled data copies, the pointer file and
// the runner Kestrun.exe).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/cell_edit.h"
#include "editor/text_table.h"
#include "options/ui_text.h"
#include "platform/desktop.h"
#include "script/settings.h"

namespace orvo::editor {

// Columns of the build list.
enum BuildColumn : int32_t {
  kBuildNumberCol = 0,  // "000"
  kBuildNameCol = 1,    // script name, or the key name of a hotkey script
  kBuildKindCol = 2,    // "R" or "H" (hidden)
  kBuildPathCol = 3,    // full path of the script file
};
constexpr int32_t kBuildListCols = 4;

constexpr const char* kKindScript = "R";
constexpr const char* kKindHotkey = "H";

// The list's inline editor: every column but the row number, Enter and Escape
// do not end an edit.
constexpr CellEditRules kBuildCellEditRules{1, 3, 1, 3, false};

// Column widths in twips; 0 hides the kind.
constexpr std::array<int, kBuildListCols> kBuildListWidths = {470, 3000, 0, 6500};

// A header as stored (VNI-Windows bytes in Vietnamese) and as shown.
std::string BuildListHeaderStored(Language language, int32_t col);
std::u16string BuildListHeader(Language language, int32_t col);

// The buttons of the dialog, left to right.
enum class BuildButton { New, Open, Save, Exe, AddHotkey, SelectScripts, Remove };
constexpr int kBuildButtonCount = 7;
// English as it stands; Vietnamese from the typing notation.
std::u16string BuildButtonCaption(Language language, BuildButton button);

// The entries of CobHotkeyAddNew: "", "F1" to "F12", "0" to "9".
const std::vector<std::string>& HotkeyChoices();

// The name a script gets in the list: its file name without the path and
// without its last four characters (the ".txt"); a file name shorter than four
// characters is kept whole.
std::string ListNameOfScript(const std::string& path);

// The name of a listed script's data copy: the part of the path after its last
// backslash or slash. Nothing for a name that is empty, "." or "..": such a name
// would put the copy outside the data folder.
std::optional<std::string> DataFileName(const std::string& path);

// The data file of every list row (index 0 for the header row, which has
// none): the script's own file name, unless an earlier row's script of another
// folder has that name (letter case aside, as Windows compares names); then the
// name with " (2)", " (3)"... before its extension, one no other row uses. A
// script listed twice shares its copy. Nothing for a row without a file name.
std::vector<std::optional<std::string>> DataFileNames(const TextTable& list);

// The list file: each row's four cells joined by "<#>" and CR LF, then one more
// CR LF.
std::string SerializeBuildList(const TextTable& list);
// Appends the rows of a list file below the list's rows; lines of more than four
// fields are skipped. Returns the number of rows added.
int32_t AppendBuildListText(const std::string& text, TextTable& list);

// A data file: every line of the script (empty lines too) scrambled with the
// build key and ended by CR LF.
std::string ScrambleForBuild(const std::string& scriptText);
// CopyScrambled: nothing when either path is empty (true); false when the source
// cannot be read or the target cannot be written.
bool CopyScrambled(FileOps& files, const std::string& source, const std::string& target);

// What a build could not do, for the user.
struct BuildOutcome {
  struct RefusedRow {
    int32_t row = 0;
    std::string path;  // column 3, or the key name for a hotkey row without one
    bool noKeyName = false;
  };
  std::vector<RefusedRow> refused;
  std::vector<std::string> unreadable;  // scripts that could not be read
  std::vector<std::string> unwritten;   // package files that could not be written
  std::string runnerPath;               // Build\Kestrun.exe
  bool runnerCopied = false;

  bool Complete() const { return refused.empty() && unreadable.empty() && unwritten.empty(); }
};

// The "EXE" command: writes the package below the program folder from the list,
// in grid order. The rows that could be built are built whatever else failed.
BuildOutcome BuildPackage(FileOps& files, SettingsStore& store, const TextTable& list);

// The message after a build: "OK! " and the runner's path when everything was
// written; otherwise what was refused and which files failed.
std::u16string BuildOutcomeMessage(Language language, const BuildOutcome& outcome);

// The dialog's commands over the list, with the file dialogs and message boxes
// of the desktop. The view forwards its button clicks here.
class BuildDialogModel {
 public:
  BuildDialogModel(Desktop& desktop, SettingsStore& store, Language language);

  TextTable& List() { return list_; }
  const TextTable& List() const { return list_; }
  Language Lang() const { return language_; }
  // The window the file dialogs and the messages belong to.
  void SetOwner(Hwnd owner) { owner_ = owner; }

  // CmdSelectScripts: a script offered by the runner, chosen in the open dialog.
  void SelectScripts();
  // cmdAddHotkey with the key CobHotkeyAddNew shows: true when a row was added
  // (the list then shows "" again).
  bool AddHotkeyScript(const std::string& key);
  // cmdRemove.
  void Remove();
  // CmdNew.
  void New();
  // CmdSave: the list file, then "OK" (or why it could not be written).
  void Save();
  // CmdOpen: the list file's rows appended.
  void Open();
  // CmdBuild ("EXE"), then its message.
  BuildOutcome Build();

 private:
  void Tell(const std::u16string& text, bool problem);

  Desktop& desktop_;
  SettingsStore& store_;
  Language language_;
  Hwnd owner_ = kNoWindow;
  TextTable list_{kBuildListCols};
};

}  // namespace orvo::editor
