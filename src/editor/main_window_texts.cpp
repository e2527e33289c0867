#include "editor/main_window_texts.h"

#include <algorithm>

#include "editor/script_editor.h"
#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "script/settings_table.h"

namespace orvo {
namespace {

// A control's tooltip: a row of the string table, or a fixed text in typing
// notation that reads the same in both languages.
struct TooltipRow {
  std::string_view control;
  int uiString;
  const char* fixedTyping;
};

constexpr TooltipRow kTooltips[] = {
    {"CmdNew", 1, nullptr},
    {"CmdOpen", 2, nullptr},
    {"CmdSave", 3, nullptr},
    {"CmdImport", 4, nullptr},
    {"CmdRun", 5, nullptr},
    {"CmdPause", 6, nullptr},
    {"CmdStop", 7, nullptr},
    {"CmdRecorder", 8, nullptr},
    {"CmdRepeat", 9, nullptr},
    {"CmdHide", 10, nullptr},
    {"CmdExit", 11, nullptr},
    {"PictureLocationX", 12, nullptr},
    {"PictureLocationY", 13, nullptr},
    {"CmdKeyboard", 55, nullptr},
    {"CmdOSK", 56, nullptr},
    {"CmdChangeProcess", 58, nullptr},
    {"PicColor", 63, nullptr},
    {"CmdVN", 0, "D9o63i giao die65n tie61ng anh"},
    {"CmdLocate", 14, nullptr},
    {"PictureWaiting", 18, nullptr},
    {"ChkHandle", 19, nullptr},
    {"PictureMouse", 21, nullptr},
    {"PictureCtrlShiftAlt", 22, nullptr},
    {"PictureKeyboard", 23, nullptr},
    {"CmdInsert", 24, nullptr},
    {"CmdInsertBelow", 25, nullptr},
    {"CmdEdit", 26, nullptr},
    {"CmdDelete", 27, nullptr},
    {"CmdUp", 28, nullptr},
    {"CmdDown", 29, nullptr},
    {"CmdOptionTool", 30, nullptr},
    {"CmdVariable", 60, nullptr},
    {"CmdChangeAllDelayTimes", 61, nullptr},
    {"CmdUpdateColor", 62, nullptr},
    {"CmdUK", 0, "Vietnamese Language"},
    // The run toolbar's choice: the script on every matching window.
    {"ChkEveryWindow", 900, nullptr},
};

const TooltipRow* FindTooltip(std::string_view control) {
  for (const auto& row : kTooltips) {
    if (row.control == control) return &row;
  }
  return nullptr;
}

// Menu items and their rows of the string table (the Build item has its own).
struct MenuRow {
  std::string_view item;
  int uiString;
};
constexpr MenuRow kMenuCaptions[] = {
    {"mnuFile", 34},          {"mnuNewScript", 35},  {"mnuOpenScript", 36},
    {"mnuImportScript", 37},  {"mnuSaveScript", 38}, {"mnuSaveAs", 39},
    {"mnuShortCutDesktop", 40}, {"mnuExit", 41},     {"mnuHelp", 42},
    {"mnuHomePage", 43},      {"mnuHelpOffline", 44}, {"mnuTools", 46},
    {"mnuWindowsManager", 47}, {"mnuOptions", 51},   {"mnuHotKy", 59},
};

// Str$ of a number: a leading blank where the sign would stand.
std::string NumberWithSign(int64_t n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

bool IsButton(std::string_view control) {
  return control.substr(0, 3) == "Cmd" || control.substr(0, 3) == "Pic";
}

}  // namespace

std::optional<std::u16string> MainWindowTooltip(Language language, std::string_view control) {
  const TooltipRow* row = FindTooltip(control);
  if (!row) return std::nullopt;
  if (row->fixedTyping) return TypingToUnicode(std::string_view(row->fixedTyping));
  return UiString(language, row->uiString);
}

const std::vector<std::string_view>& MainWindowTooltipControls() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const auto& row : kTooltips) v.push_back(row.control);
    return v;
  }();
  return names;
}

std::u16string MainWindowButtonText(Language language, std::string_view control) {
  const std::optional<std::u16string> tip = MainWindowTooltip(language, control);
  if (!tip) return {};
  const size_t end = tip->find_first_of(u"\r\n");
  return end == std::u16string::npos ? *tip : tip->substr(0, end);
}

const std::vector<std::string_view>& ResetTooltipControls() {
  static const std::vector<std::string_view> names = {
      "CmdNew",        "CmdOpen",           "CmdSave",          "CmdImport",
      "CmdRun",        "CmdPause",          "CmdStop",          "CmdRecorder",
      "CmdRepeat",     "CmdHide",           "CmdExit",          "CmdLocate",
      "chkCtrl",       "chkShift",          "chkAlt",           "ChkHandle",
      "ChkHotKey",     "CmdOSK",            "PictureMouse",     "PictureCtrlShiftAlt",
      "PictureLocationX", "PictureLocationY", "PictureKeyboard", "PictureWaiting",
      "PicColor",      "CmdKeyboard",       "CmdInsert",        "CmdInsertBelow",
      "CmdDelete",     "CmdEdit",           "CmdDown",          "CmdUp",
      "CmdUK",         "CmdOptionTool",     "CmdVariable",      "CmdChangeProcess",
      "CmdChangeAllDelayTimes", "CmdUpdateColor", "ChkEveryWindow",
  };
  return names;
}

const std::vector<std::string_view>& ToolbarButtons() {
  static const std::vector<std::string_view> names = {
      "CmdNew",     "CmdOpen",   "CmdSave",   "CmdImport",     "CmdVariable", "CmdOptionTool",
      "CmdVN",      "CmdUK",     "CmdOSK",    "CmdHide",       "CmdChangeProcess", "CmdExit",
      "CmdRun",     "CmdPause",  "CmdStop",   "CmdRepeat",     "CmdRecorder", "CmdInsert",
      "CmdInsertBelow", "CmdEdit", "CmdDelete", "CmdUp",       "CmdDown",
      "ChkEveryWindow",
  };
  return names;
}

bool TakesPointerFile(std::string_view control) {
  const auto& toolbar = ToolbarButtons();
  if (std::find(toolbar.begin(), toolbar.end(), control) != toolbar.end()) return true;
  static constexpr std::string_view kPanel[] = {
      "CobMouseEvent", "ChkCtrl",   "ChkShift",    "ChkAlt",
      "ChkHandle",     "ChkHotKey", "CmdLocate",   "CmdKeyboard",
      "CmdChangeAllDelayTimes",     "CmdUpdateColor",
  };
  return std::find(std::begin(kPanel), std::end(kPanel), control) != std::end(kPanel);
}

std::u16string ScriptStatusText(Language language, const std::string& scriptName) {
  return UiString(language, 32) + AnsiToUnicode(scriptName);
}

std::u16string LineStatusText(Language language, int32_t startRow, int32_t scriptRows) {
  return UiString(language, 33) +
         AnsiToUnicode(NumberWithSign(int64_t(startRow) - 1) + "/" + NumberWithSign(scriptRows));
}

void ApplyMainWindowLanguage(Language language, const std::string& scriptName, int32_t startRow,
                             ScriptGrid& grid, MainWindowLabels& labels) {
  // 1. Status bar.
  labels.SetStatusText(1, ScriptStatusText(language, scriptName));
  labels.SetStatusText(2, LineStatusText(language, startRow, grid.Rows() - 1));

  // 2. The Build item, 3. the menu captions, in typing notation (the trace item last).
  const bool vietnamese = language == Language::Vietnamese;
  labels.SetMenuCaption("mnuBuild", vietnamese ? u"Ta5o ta65p tin EXE" : u"Build");
  for (const auto& m : kMenuCaptions) labels.SetMenuCaption(m.item, UiString(language, m.uiString));
  labels.SetMenuCaption("mnuTrace", vietnamese ? u"Nha65t ky1 cha5y" : u"Playback trace");

  // 4-6. The panel's label, check boxes and action list.
  labels.ApplyPanelLanguage(language);

  // 7. The flag of the other language is the one shown.
  labels.ShowLanguageFlag(language);

  // 8. Header row; column 16 keeps its header.
  grid.SetRedraw(false);
  for (int c = 0; c < kGridColumns; ++c) {
    if (const auto header = GridHeaderAtLanguageSwitch(language, c)) {
      grid.SetTextMatrix(0, c, *header);
    }
  }
  // 9. Every Actions cell from the row's ActionCodes cell.
  ApplyActionNames(grid, language);
  grid.SetRedraw(true);
  labels.GridRelabelled(language);

  // The picture buttons are read by their window texts.
  for (const auto& row : kTooltips) {
    if (IsButton(row.control)) {
      labels.SetButtonText(row.control, MainWindowButtonText(language, row.control));
    }
  }

  // 10. The menu bar from typing notation to Unicode.
  labels.ConvertMenuBar();
}

Language SwitchLanguage(SettingsStore& store, Settings& settings, bool toEnglish) {
  WriteSettingText(store, &Settings::language, toEnglish ? "EN" : "VN");
  LoadSettingKey(store, SettingKeyOf(&Settings::language), settings);
  return LanguageFromSetting(settings.language);
}

}  // namespace orvo
