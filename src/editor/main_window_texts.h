// The main window's texts per language, with no window: the tooltip of each
// control, the window text of the picture buttons (what a screen reader reads),
// the controls that take the pointer file, and the relabelling after a
// language switch, step by step, through the MainWindowLabels a view gives.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options/ui_text.h"
#include "script/script_grid.h"
#include "script/settings.h"

namespace orvo {

// The tooltip of a main window control, by its name ("CmdNew", "PicColor"...),
// as the balloon shows it; nullopt for a control that has none (ChkHotKey,
// chkCtrl, chkShift, chkAlt and every name not in the table).
std::optional<std::u16string> MainWindowTooltip(Language language, std::string_view control);

// Every control of the tooltip table, in the table's order.
const std::vector<std::string_view>& MainWindowTooltipControls();

// The window text of a toolbar or picture button: the first line of its
// tooltip ("Insert command line" for CmdInsert, "Run script" for CmdRun);
// "" for a control without a tooltip.
std::u16string MainWindowButtonText(Language language, std::string_view control);

// The controls whose tools ResetMainWindowTooltips removes, in its order.
const std::vector<std::string_view>& ResetTooltipControls();

// Whether harrow.cur, when present, is the control's pointer: every toolbar
// button, the action list, the four check boxes of the keys and the handle,
// the hotkey box and the panel's four small buttons.
bool TakesPointerFile(std::string_view control);

// The toolbar buttons, file and tool toolbar first, each left to right.
const std::vector<std::string_view>& ToolbarButtons();

// What the relabelling sets on a main window. Menu items are named as in the
// window ("mnuFile", "mnuNewScript"...); their captions arrive in typing
// notation for the menu bar conversion that follows.
class MainWindowLabels {
 public:
  virtual ~MainWindowLabels() = default;
  virtual void SetStatusText(int panel, const std::u16string& text) = 0;
  virtual void SetMenuCaption(std::string_view item, const std::u16string& text) = 0;
  // The action panel's own texts: lblMilliseconds, ChkHandle and ChkHotKey,
  // the action list keeping its selection.
  virtual void ApplyPanelLanguage(Language language) = 0;
  // Shows CmdUK and hides CmdVN (English) or the reverse.
  virtual void ShowLanguageFlag(Language language) = 0;
  // The grid has new headers and Actions cells: draw it again.
  virtual void GridRelabelled(Language language) = 0;
  // The window texts of the picture buttons.
  virtual void SetButtonText(std::string_view control, const std::u16string& text) = 0;
  // Turns every item text of the menu bar from typing notation into Unicode.
  virtual void ConvertMenuBar() = 0;
};

// Panel 1 of the status bar: "KB:"/"ST:" and the script name.
std::u16string ScriptStatusText(Language language, const std::string& scriptName);
// Panel 2: "Line:" (VNI "Doøng:" in Vietnamese), StartRow minus 1, "/" and
// the number of script rows, each number with a leading blank.
std::u16string LineStatusText(Language language, int32_t startRow, int32_t scriptRows);

// ApplyMainWindowLanguage: status texts, the Build item, the menu captions,
// the panel, the flags, the grid header row, every Actions cell from its
// ActionCodes cell, the buttons' window texts, and last the menu bar
// conversion.
void ApplyMainWindowLanguage(Language language, const std::string& scriptName, int32_t startRow,
                             ScriptGrid& grid, MainWindowLabels& labels);

// The flag buttons: LANGUAGE is written ("EN" from CmdVN, "VN" from CmdUK)
// and read back into the settings, so a write that fails leaves the language
// as it was. Returns the language now in force.
Language SwitchLanguage(SettingsStore& store, Settings& settings, bool toEnglish);

}  // namespace orvo
